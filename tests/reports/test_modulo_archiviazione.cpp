// The archiving holder, the managers' common routines, the archiving data module's choice of
// managers and its document barcode, and the acquisition choice.

#include "context/servizi_contabilita.h"
#include "base/errori.h"
#include "base/string_list.h"
#include "context/dmi_base.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/dlg_acquisizione.h"
#include "reports/archiving/gestore_file_store.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "archiviazione_finta.h"
#include "ditta_report.h"

#include <gtest/gtest.h>

namespace
{

// Runs f and gives the message of the EXError it throws, or an empty string when it throws
// nothing. Exceptions of other types pass through and fail the test.
QString MessaggioDi(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

// An archive that counts its destructions, in either role.
int Distrutti = 0;
// Can fill both roles at once, as it derives from the attachments manager, which is an archiving
// manager too. The archive folder and the batches received are kept so that the tests can see
// which object the global functions reach.
struct ArchivioContato : ArchivioMuto<TXAllegatiManager> {
    QString Cartella = QStringLiteral("Contato");
    QStringList Archiviati;
    ~ArchivioContato() override { ++Distrutti; }
    // The batch pointer is ignored, which is why a test may pass null.
    void ArchiviaDocumenti(TXStampaArchDoc *) override { Archiviati << QStringLiteral("batch"); }
    QString CartellaCfgArchDoc() const override { return Cartella; }
    void GestioneAllegati(QWidget *, const QString &, const QString &, const QString &) override {}
    void VisualizzaAllegato(const QString &, const QString &, int) override {}
};
// Fills the archiving role only, so the holder has to find its attachments manager elsewhere.
struct SoloArchivio : ArchivioMuto<TXArchiviazioneManager> {
    ~SoloArchivio() override { ++Distrutti; }
};

} // namespace

TEST(ArchiviazioneDocumentale, UnoStessoGestoreNeiDueRuoliELiberatoUnaVolta)
{
    // The counter is shared by the tests of this file and also moves when their managers are
    // destroyed, so each sequence starts by resetting it.
    Distrutti = 0;
    {
        TXArchiviazioneDocumentale h;
        auto m = std::make_unique<ArchivioContato>();
        // The address is taken before the move so that the object can still be recognised; it is
        // valid as long as the holder owns it.
        ArchivioContato *p = m.get();
        h.SetArcManager(std::move(m));
        EXPECT_EQ(h.ArcManagerX(), p);
        EXPECT_EQ(h.AllManager(), p);
        // Setting the manager also connects the program's global functions: the folder and the
        // archiving function now lead to this object.
        EXPECT_EQ(CartellaCfgArchDocCorrente(), QStringLiteral("Contato"));
        ASSERT_TRUE(bool(FunzioneArchiviazioneDocumenti()));
        FunzioneArchiviazioneDocumenti()(nullptr);
        EXPECT_EQ(p->Archiviati, QStringList{QStringLiteral("batch")});
        // A second one of either role is refused and freed, the first stays.
        EXPECT_EQ(MessaggioDi([&] { h.SetArcManager(std::make_unique<SoloArchivio>()); }),
                  QStringLiteral("Manager archiviazione già impostato"));
        EXPECT_EQ(MessaggioDi([&] { h.SetAllManager(std::make_unique<ArchivioContato>()); }),
                  QStringLiteral("Manager allegati già impostato"));
        // The holder takes ownership even when it refuses, so both rejected objects are destroyed:
        // one SoloArchivio and one ArchivioContato.
        EXPECT_EQ(Distrutti, 2);
        EXPECT_EQ(h.ArcManagerX(), p);
        // Freeing the attachments role alone leaves the archiving manager in place.
        h.SetAllManager(nullptr);
        // The attachments role is still served by p because p is the archiving manager too;
        // removing the role by itself must not destroy an object still in use.
        EXPECT_EQ(h.AllManager(), p);
        EXPECT_EQ(Distrutti, 2);
    }
    // Leaving the block destroys p once although it had two roles: 2 refused plus 1 makes 3, and a
    // double release would give 4.
    EXPECT_EQ(Distrutti, 3);
    // The global function must not outlive the holder, or it would call a destroyed manager.
    EXPECT_FALSE(bool(FunzioneArchiviazioneDocumenti()));

    // Two objects: each freed, the attachments manager kept when the archiving one goes.
    Distrutti = 0;
    TXArchiviazioneDocumentale h;
    h.SetArcManager(std::make_unique<SoloArchivio>());
    auto all = std::make_unique<ArchivioContato>();
    ArchivioContato *pa = all.get();
    h.SetAllManager(std::move(all));
    // An archive that is also an attachments manager cannot come in over another attachments manager.
    h.SetArcManager(nullptr);
    // Only the SoloArchivio is gone; the separate attachments manager keeps its place.
    EXPECT_EQ(Distrutti, 1);
    EXPECT_EQ(h.AllManager(), pa);
    EXPECT_EQ(MessaggioDi([&] { h.SetArcManager(std::make_unique<ArchivioContato>()); }),
              QStringLiteral("Manager allegati già impostato"));
    // The refusal leaves no half-done change: the archiving role stays empty although it was free.
    // The rejected object brings the count to 2, and Libera then frees the attachments manager,
    // which makes 3.
    EXPECT_EQ(h.ArcManagerX(), nullptr);
    h.Libera();
    EXPECT_EQ(Distrutti, 3);
}

TEST(ArchiviazioneDocumentale, SostituisciCampiERisolviChiavi)
{
    // The list distinguishes a name with an empty value, "Vuoto=", from a name that is absent,
    // "Manca"; both turn into empty text.
    TStringList valori(QStringList{QStringLiteral("Numero=12"), QStringLiteral("Cliente=Rossi [SpA]"),
                                   QStringLiteral("Data=05/03/2026"), QStringLiteral("Vuoto=")});
    struct Caso {
        const char *Modello;
        const char *Atteso;
    };
    // In "a]b[[Numero]]c" the first "[" opens a name that ends at the next "]", which is
    // "[Numero". No value has that name, so it becomes empty and the remaining "]c" is copied,
    // giving "a]b]c".
    const Caso casi[] = {
        {"Fattura [Numero] del [Data]", "Fattura 12 del 05/03/2026"},
        {"[Cliente]-[Numero].pdf", "Rossi [SpA]-12.pdf"},  // values are not expanded again
        {"[Manca]x[Vuoto]y", "xy"},
        {"a[Numero", "aNumero"},                          // a "[" without "]" is dropped
        {"a]b[[Numero]]c", "a]b]c"},                       // the name runs to the first "]": "[Numero"
        {"", ""},
        {"senza campi", "senza campi"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(SostituisciCampi(QString::fromUtf8(c.Modello), valori), QString::fromUtf8(c.Atteso)) << c.Modello;

    SoloArchivio m;
    // The right side is the name of a value, unless it starts with "%" once trimmed: then the rest
    // is the value itself, so " %Fisso " gives "Fisso". Only the first "=" separates, so
    // "DUE=%a=b" gives "a=b".
    TStringList chiavi(QStringList{QStringLiteral("NUM=Numero"), QStringLiteral("COST= %Fisso "),
                                   QStringLiteral("PCT=%"), QStringLiteral("ASSENTE=Manca"),
                                   QStringLiteral("senza uguale"), QStringLiteral("DUE=%a=b")});
    // The keys are rewritten in place and keep their order; a line without "=" is left as it is.
    m.RisolviChiavi(chiavi, valori);
    EXPECT_EQ(chiavi.Lista(), (QStringList{QStringLiteral("NUM=12"), QStringLiteral("COST=Fisso"),
                                           QStringLiteral("PCT="), QStringLiteral("ASSENTE="),
                                           QStringLiteral("senza uguale"), QStringLiteral("DUE=a=b")}));
}

// ---------------------------------------------------------------- the data module on a company

namespace
{

// Runs the data module on a company database with its own configuration store. It replaces several
// program-wide objects, so TearDown has to restore them whatever the test did.
class ModuloArchiviazione : public DittaReport {
protected:
    TXKP7Config Store{&db};
    // Both globals are saved while the fixture is constructed, before SetUp replaces the first and
    // the data module can change the second.
    TXKP7Config *Salvato = ConfigDitta;
    TBARCConfig SalvaBarc = BARCConfig;

    void SetUp() override
    {
        DittaReport::SetUp();
        // NOCASE on the file name makes SQL comparisons ignore the case, so a document can be
        // looked up as "fatturav" when the row says "FATTURAV".
        db.ExecuteDirect(QStringLiteral(
            "CREATE TABLE ADCfgDocs (NomeFileCFG VARCHAR(50) COLLATE NOCASE NOT NULL PRIMARY KEY, "
            "TipoDocumento VARCHAR(2), NomeDB VARCHAR(50) NOT NULL DEFAULT '')"));
        db.ExecuteDirect(QStringLiteral("CREATE TABLE ADXUtenti (IdUtente SMALLINT NOT NULL PRIMARY KEY, "
                                        "AXIdUtente VARCHAR(50), AXPassword VARCHAR(100))"));
        db.ExecuteDirect(QStringLiteral("CREATE TABLE Documenti (Id INTEGER, Numero INTEGER, Data DATETIME, "
                                        "Scadenza DATETIME, Cliente VARCHAR(40))"));
        ConfigDitta = &Store;
        // The current user is number 7, which decides the row of ADXUtenti that counts as the
        // user's own in SceltaDeiGestori.
        UtenteCorrente().Codice = 7;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("001");
    }
    // Releases what points to this fixture before the fixture goes: the configuration pointer, the
    // managers created with its database, and the registered creation functions. Those functions
    // may hold references to local variables of a finished test.
    void TearDown() override
    {
        ConfigDitta = Salvato;
        BARCConfig = SalvaBarc;
        for (int t : {1, 2, 4, 5})
            RegistraManagerArchiviazione(t, nullptr);
        ArchiviazioneDocumentaleProgramma().Libera();
        InstallaArchiviazioneDocumentale(nullptr);
        DittaReport::TearDown();
    }
    // Replaces the enabled modules and the stored settings, and has to be called before a TDMIBArc
    // is built. The BARC text is placed directly between quotes in the SQL, so it must not contain
    // a single quote.
    void Configura(const QString &moduli, const QString &barc)
    {
        UtenteCorrente().Moduli = TStringList(moduli.split(QLatin1Char(','), Qt::SkipEmptyParts));
        db.ExecuteDirect(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo IN ('BARC', 'BAFS')"));
        db.ExecuteDirect(QStringLiteral("INSERT INTO Configurazioni VALUES ('BARC', '01', '%1')").arg(barc));
        // The file store's settings are written in every case, so whether it is used depends on
        // the module list and not on a missing row.
        db.ExecuteDirect(QStringLiteral("INSERT INTO Configurazioni VALUES ('BAFS', '01', "
                                        "'NomeServer=127.0.0.1\nPort=7331\nFlCompressione=1')"));
        // Comes after the inserts, so that the next reading starts from the new rows and not from
        // values of the previous configuration.
        Store.Clear();
    }
};

} // namespace

TEST_F(ModuloArchiviazione, SceltaDeiGestori)
{
    QList<TCredenzialiArchivio> credenziali;
    // Registers a creation function for one kind of archive. It notes the credentials received, so
    // the test can see both that the function ran and for which user.
    const auto registra = [&](int tipo) {
        RegistraManagerArchiviazione(tipo, [&, tipo](TXDatabase *, const TCredenzialiArchivio &c) {
            credenziali << c;
            auto m = std::make_unique<SoloArchivio>();
            return std::unique_ptr<TXArchiviazioneManager>(std::move(m));
        });
    };
    struct Caso {
        const char *Moduli;
        const char *Barc;
        const char *Utenti;  // ADXUtenti rows
        bool Registra;
        const char *Archivio;  // "FS", "altro", "" none
        bool AllegatiFS;
        const char *Credenziale;
    };
    // Without BARC nothing is chosen. Kind 3 takes the file store if BAFS is enabled. Kinds 4 and
    // 5 need BARX, a registered function and a row of credentials; kind 1 needs BAOK and a
    // registered function. BAFS also serves the attachments beside another archive, or with none.
    const Caso casi[] = {
        {"BBAS", "FlTipoApplicazione=3", "", false, "", false, ""},
        {"BARC,BAFS", "FlTipoApplicazione=3", "", false, "FS", true, ""},
        {"BARC", "FlTipoApplicazione=3", "", false, "", false, ""},
        {"BARC,BAFS,BARX", "FlTipoApplicazione=4", "", true, "", true, ""},
        {"BARC,BAFS,BARX", "FlTipoApplicazione=4", "(0,'tutti','p0')", true, "altro", true, "tutti"},
        {"BARC,BARX", "FlTipoApplicazione=5", "(0,'tutti','p0'),(7,'mio','p7')", true, "altro", false, "mio"},
        {"BARC,BAFS", "FlTipoApplicazione=4", "(7,'mio','p7')", true, "", true, ""},  // no BARX
        {"BARC,BAOK", "FlTipoApplicazione=1", "", false, "", false, ""},              // not built yet
        {"BARC,BAOK", "FlTipoApplicazione=1", "", true, "altro", false, ""},
        {"BARC,BAFS", "FlTipoApplicazione=0", "", false, "", true, ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.Moduli) + " " + c.Barc + " " + c.Utenti);
        Configura(QString::fromUtf8(c.Moduli), QString::fromUtf8(c.Barc));
        db.ExecuteDirect(QStringLiteral("DELETE FROM ADXUtenti"));
        // An empty text leaves the table without rows, which for kind 4 means no credentials and
        // so no archive.
        if (*c.Utenti)
            db.ExecuteDirect(QStringLiteral("INSERT INTO ADXUtenti VALUES ") + QString::fromUtf8(c.Utenti));
        credenziali.clear();
        for (int t : {1, 2, 4, 5}) {
            // Each registration is cleared first, so a case with Registra false does not find the
            // function left by the case before.
            RegistraManagerArchiviazione(t, nullptr);
            if (c.Registra)
                registra(t);
        }
        {
            // The constructor makes the whole choice, so settings, rows and registrations must be
            // ready by now. The inner block ends the module before the checks that follow it.
            TDMIBArc modulo(&db, nullptr);
            EXPECT_EQ(DMIBArc, &modulo);
            EXPECT_EQ(ArchiviazioneDocumentale(), &ArchiviazioneDocumentaleProgramma());
            TXArchiviazioneDocumentale &h = ArchiviazioneDocumentaleProgramma();
            const QString atteso = QString::fromUtf8(c.Archivio);
            if (atteso == QLatin1String("FS")) {
                ASSERT_NE(dynamic_cast<TFStoreManager *>(h.ArcManagerX()), nullptr);
                // Both sides are compared as the same base type, which proves that one file store
                // object fills the two roles.
                EXPECT_EQ(static_cast<TXArchiviazioneManager *>(h.AllManager()), h.ArcManagerX());
                EXPECT_EQ(CartellaCfgArchDocCorrente(), QStringLiteral("FileStore"));
            } else if (atteso == QLatin1String("altro")) {
                EXPECT_NE(dynamic_cast<SoloArchivio *>(h.ArcManagerX()), nullptr);
            } else {
                EXPECT_EQ(h.ArcManagerX(), nullptr);
            }
            // Checked apart from the archive: in the fifth case the archive is a registered one
            // while the file store keeps the attachments.
            EXPECT_EQ(dynamic_cast<TFStoreManager *>(h.AllManager()) != nullptr, c.AllegatiFS);
            if (h.ArcManagerX()) {
                // The data module's events are the manager's.
                QString tipo, nomeDB;
                // ADCfgDocs has no rows in this test, so the lookup answers false.
                EXPECT_FALSE(h.ArcManagerX()->GetParametriArchDoc(QStringLiteral("DDTV"), tipo, nomeDB));
                // No company number is configured, so the code is the one that
                // CodiceABarreDelDocumento expects for -1.
                EXPECT_EQ(h.ArcManagerX()->GetBarcode(QStringLiteral("01"), QStringLiteral("123")),
                          QStringLiteral("2010000001233"));
            }
            if (*c.Credenziale) {
                // One entry means that a single creation function ran. With rows for users 0 and 7
                // the user's own row wins, giving "mio"; with row 0 alone the shared "tutti" is
                // used.
                ASSERT_EQ(credenziali.size(), 1);
                EXPECT_EQ(credenziali[0].AXIdUtente, QString::fromUtf8(c.Credenziale));
            }
        }
        // Destroying the module clears the global pointers and empties the holder, so the next
        // case starts with no managers.
        EXPECT_EQ(DMIBArc, nullptr);
        EXPECT_EQ(ArchiviazioneDocumentale(), nullptr);
        EXPECT_EQ(ArchiviazioneDocumentaleProgramma().AllManager(), nullptr);
    }
}

TEST_F(ModuloArchiviazione, GestorePersonalizzatoERifiuti)
{
    // Kind 99 asks for a manager supplied from outside, which has to be in the holder before the
    // module is built.
    Configura(QStringLiteral("BARC,BAFS"), QStringLiteral("FlTipoApplicazione=99"));
    EXPECT_EQ(MessaggioDi([&] { TDMIBArc modulo(&db, nullptr); }),
              QStringLiteral("Manager archivizione custom non assegnato"));
    // The constructor threw, so no destructor of the module will run; the global holder pointer
    // must not stay set.
    EXPECT_EQ(ArchiviazioneDocumentale(), nullptr);

    // Installed before the module: kept, with the module's events; the file store serves attachments.
    ArchiviazioneDocumentaleProgramma().SetArcManager(std::make_unique<SoloArchivio>());
    {
        TDMIBArc modulo(&db, nullptr);
        TXArchiviazioneManager *m = ArchiviazioneDocumentaleProgramma().ArcManagerX();
        ASSERT_NE(dynamic_cast<SoloArchivio *>(m), nullptr);
        EXPECT_TRUE(bool(m->XArcGetBarcode));
        EXPECT_NE(dynamic_cast<TFStoreManager *>(ArchiviazioneDocumentaleProgramma().AllManager()), nullptr);
    }

    // A manager already there when the file store should come: refused with its message.
    Configura(QStringLiteral("BARC,BAFS"), QStringLiteral("FlTipoApplicazione=3"));
    // This is accepted only because the end of the previous module emptied the holder.
    ArchiviazioneDocumentaleProgramma().SetArcManager(std::make_unique<SoloArchivio>());
    EXPECT_EQ(MessaggioDi([&] { TDMIBArc modulo(&db, nullptr); }), QStringLiteral("Manager archiviazione già impostato"));
}

TEST_F(ModuloArchiviazione, CodiceABarreDelDocumento)
{
    struct Caso {
        int Ditta;  // IdBarcodeDitta, -1 none
        const char *Tipo;
        const char *Id;
        const char *Atteso;  // a code, or the message
    };
    // The length is checked first: "1" and "001" give the first message, while "X1" and "-1" have
    // two characters and fail later as values. The third message comes from a code of the wrong
    // length.
    const char *due = "TipoDocumento deve essere di 2 caratteri numerici! Impossibile costruire il codice barcode!";
    const char *valori = "Valori non validi per TipoDoc o IdDoc! Impossibile costruire il codice barcode!";
    const char *check = "Errore in calcolo checkdigit! Impossibile costruire il codice barcode!";
    // A code is "2", the two-digit type, the company digit if there is one, the id padded with
    // zeros to fill twelve digits, and the check digit. Without a company, "01" and "123" give
    // 201000000123. Weights 1 and 3 alternate from the left: 5 + 3 x 4 = 17, so the digit is 3.
    // With company 5 the sum is 32 and the digit 8.
    const Caso casi[] = {
        {-1, "01", "123", "2010000001233"},
        {5, "01", "123", "2015000001238"},
        {0, "99", "99999999", "2990999999998"},
        {-1, "1", "123", due},
        {-1, "001", "123", due},
        {-1, "X1", "123", valori},
        {-1, "01", "abc", valori},
        {-1, "01", "-5", valori},
        {-1, "-1", "5", valori},
        {10, "01", "123", check},          // would lose its last digit
        {-1, "01", "1234567890", check},   // an id longer than its nine digits
        {5, "01", "123456789", check},
    };
    for (const Caso &c : casi) {
        // A company of 0 is a real digit and appears in the code; -1 is the value that leaves it
        // out.
        Configura(QStringLiteral("BBAS"), QStringLiteral("IdBarcodeDitta=%1").arg(c.Ditta));
        TDMIBArc modulo(&db, nullptr);
        QString r;
        const QString errore = MessaggioDi([&] { r = modulo.ADGetBarcode(QString::fromUtf8(c.Tipo), QString::fromUtf8(c.Id)); });
        // Compares the message when the call threw and the code otherwise, so one column of the
        // table covers both outcomes.
        EXPECT_EQ(errore.isEmpty() ? r : errore, QString::fromUtf8(c.Atteso)) << c.Ditta << " " << c.Tipo << " " << c.Id;
    }
}

// With the barcode module installed the digit is its own (a class registered in its place
// included): the code is handed over with kind 1.
TEST_F(ModuloArchiviazione, CheckDigitDalModuloBarcode)
{
    // Stands for the barcode module: it records each request and appends a fixed digit. The other
    // methods exist only because the interface requires them.
    struct TPosFinto final : IDMIBPos {
        QStringList Chiesti;
        bool CalcoloCheckDigit(int tipo, QString &codice) override
        {
            // Recorded before the digit is added, so the list holds the twelve digits as they were
            // handed over.
            Chiesti << QString::number(tipo) + QLatin1Char(':') + codice;
            // The 7 differs from the 3 that the archiving module computes for the same code, so
            // the result shows which of the two supplied the digit.
            codice += QLatin1Char('7');
            return true;
        }
        QString CalcolaBarCode(int, const TXCheckUsatoLocale &) override { return {}; }
        int CalcolaBarcodeLiberi(int, int, QStringList &, const TXCheckUsatoLocale &) override { return 0; }
        bool GestioneBarcodeUM() override { return false; }
        QString LeggiUMBarcode(const QString &, const QString &, const QString &, const QString &, const QString &u) override
        {
            return u;
        }
    } pos;
    struct TServiziFinti final : IServiziContabilita {
        // Can be changed while the services stay installed, which lets the test take the barcode
        // module away without building another TDMIBArc.
        IDMIBPos *P = nullptr;
        IDMIBPos *Pos() override { return P; }
        IDMIBIdm *Idm() override { return nullptr; }
        IDMIEBAS *EBAS() override { return nullptr; }
        IDMIBPCF *PCF() override { return nullptr; }
    } servizi;
    servizi.P = &pos;
    // Kept for the last line, because pos and servizi are local and the global pointer must not
    // outlive them.
    IServiziContabilita *prima = ServiziContabilita();
    InstallaServiziContabilita(&servizi);
    Configura(QStringLiteral("BBAS"), QStringLiteral("IdBarcodeDitta=-1"));
    TDMIBArc modulo(&db, nullptr);
    EXPECT_EQ(modulo.ADGetBarcode(QStringLiteral("01"), QStringLiteral("123")), QStringLiteral("2010000001237"));
    EXPECT_EQ(pos.Chiesti, QStringList{QStringLiteral("1:201000000123")});
    // Installed but without the module: the archiving's own digit.
    servizi.P = nullptr;
    // The same modulo now gives 3 instead of 7, so the barcode module is looked up at each request
    // and not remembered from construction.
    EXPECT_EQ(modulo.ADGetBarcode(QStringLiteral("01"), QStringLiteral("123")), QStringLiteral("2010000001233"));
    InstallaServiziContabilita(prima);
}

TEST_F(ModuloArchiviazione, ParametriElencoDBEValoriDelDocumento)
{
    Configura(QStringLiteral("BBAS"), QString());
    db.ExecuteDirect(QStringLiteral("INSERT INTO ADCfgDocs VALUES ('DDTV', '00', 'Vendite'), ('FATTURAV', '01', "
                                    "'Vendite'), ('ORDINEA', '12', 'Acquisti')"));
    db.ExecuteDirect(QStringLiteral("INSERT INTO Documenti VALUES (5, 42, '2026-03-05 10:30:00', NULL, 'L''Ape')"));
    TDMIBArc modulo(&db, nullptr);
    // Three rows hold two different names: each is listed once, in alphabetical order, separated
    // by "|".
    EXPECT_EQ(modulo.GetElencoDB(), QStringLiteral("Acquisti|Vendite"));
    QString tipo, nomeDB;
    EXPECT_TRUE(modulo.GetParametriArchDoc(QStringLiteral("fatturav"), tipo, nomeDB));
    EXPECT_EQ(tipo + QLatin1Char('/') + nomeDB, QStringLiteral("01/Vendite"));
    EXPECT_FALSE(modulo.GetParametriArchDoc(QStringLiteral("RDA"), tipo, nomeDB));
    // The variables still held "01" and "Vendite" from the call before; a failed lookup has to
    // empty them.
    EXPECT_EQ(tipo + nomeDB, QString());
    // "ordinet" has no row in ADCfgDocs, so this number does not come from the table; an unknown
    // name gives 255.
    EXPECT_EQ(modulo.GetFlTipoDocumento(QStringLiteral("ordinet")), 22);
    EXPECT_EQ(modulo.GetFlTipoDocumento(QStringLiteral("boh")), 255);
    db.ExecuteDirect(QStringLiteral("DELETE FROM ADCfgDocs"));
    EXPECT_EQ(modulo.GetElencoDB(), QString());

    TFStoreManager m(&db);
    // The old entry shows that the list is replaced and not extended.
    TStringList valori(QStringList{QStringLiteral("vecchio=1")});
    const QString sql = QStringLiteral("SELECT Numero, Data, Scadenza, Cliente FROM Documenti WHERE Id = :Chiave");
    // The key is bound to :Chiave and the entries follow the order of the selected columns. A date
    // is written as day/month/year without its 10:30 time, and a NULL leaves the name with an
    // empty value.
    m.LeggiValoriDocumento(sql, QStringLiteral("5"), valori);
    EXPECT_EQ(valori.Lista(), (QStringList{QStringLiteral("Numero=42"), QStringLiteral("Data=05/03/2026"),
                                           QStringLiteral("Scadenza="), QStringLiteral("Cliente=L'Ape")}));
    m.LeggiValoriDocumento(sql, QStringLiteral("6"), valori);
    // No row has id 6, so the values of document 5 must not remain, or they could be taken for
    // those of another document.
    EXPECT_TRUE(valori.IsEmpty());
}

TEST(ArchiviazioneDocumentale, SceltaDellAcquisizione)
{
    // This test does not use the fixture, so it saves the global settings and puts them back
    // itself.
    const TBARCConfig salvato = BARCConfig;
    struct Caso {
        int Tipo, Differita;
        int Dialogo;  // what the dialog answers
        int Atteso;
        bool Chiesto;
    };
    // With type 1 the second number decides: 0 is the scanner, 1 the deferred acquisition, 2 asks
    // the user, and 7 gives none. Types 2 and 3 ask whatever that number is, and types 0 and 4
    // give none without asking. Where nobody is asked, the dialog's prepared answer differs from
    // the expected result, so using it by mistake would show.
    const Caso casi[] = {
        {1, 0, kAcquisizionePdf, kAcquisizioneScanner, false},
        {1, 1, kAcquisizionePdf, kAcquisizioneDifferita, false},
        {1, 2, kAcquisizionePdf, kAcquisizionePdf, true},
        {1, 7, kAcquisizionePdf, kAcquisizioneNessuna, false},
        {2, 0, kAcquisizioneNessuna, kAcquisizioneNessuna, true},
        {3, 1, kAcquisizioneScanner, kAcquisizioneScanner, true},
        {0, 0, kAcquisizioneScanner, kAcquisizioneNessuna, false},
        {4, 0, kAcquisizioneScanner, kAcquisizioneNessuna, false},
    };
    for (const Caso &c : casi) {
        BARCConfig.FlTipoAcquisizione = c.Tipo;
        BARCConfig.FlScanDifferita = c.Differita;
        bool chiesto = false;
        // Starts with an old name to prove that it is cleared even when the dialog is not opened.
        QString pdf = QStringLiteral("vecchio");
        // Replaces the dialog: it notes that it was called, supplies a file name and gives the
        // answer of the case.
        const int r = ScegliAcquisizione(pdf, [&](QString &f) {
            chiesto = true;
            f = QStringLiteral("/x/doc.pdf");
            return c.Dialogo;
        });
        EXPECT_EQ(r, c.Atteso) << c.Tipo << "/" << c.Differita;
        EXPECT_EQ(chiesto, c.Chiesto) << c.Tipo << "/" << c.Differita;
        // The name set by the dialog is kept whatever the answer, even in the case that ends with
        // no acquisition; callers have to go by the returned value.
        EXPECT_EQ(pdf, c.Chiesto ? QStringLiteral("/x/doc.pdf") : QString());
    }
    BARCConfig = salvato;
}
