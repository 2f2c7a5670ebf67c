// Arxivar: the external id, the documents' lines through the test connector, the libraries and
// entries that cannot be had, the credentials, and the program started as configured.

#include "base/errori.h"
#include "base/string_list.h"
#include "context/config/config_ditta.h"
#include "reports/archiving/archivi_esterni.h"
#include "reports/archiving/arxivar_manager.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "reports/archiving/stampa_arch_doc.h"
#include "archivi_esterni_prova.h"
#include "percorsi_prova.h"

#include <gtest/gtest.h>

namespace
{

// Runs f and returns the text of the EXError it throws, or an empty string when it ends normally,
// so one comparison covers both outcomes. Any other exception passes through and fails the test.
QString MessaggioDiArxivar(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

class Arxivar : public ArchivioEsterno {
protected:
    // File in which the test connector writes down the calls it receives; Registrati reads it
    // back. Tests delete it between steps to look at one run alone.
    QString RegistroArx;

    void SetUp() override
    {
        ArchivioEsterno::SetUp();
        RegistroArx = modelli.filePath(QStringLiteral("arx.txt"));
        // The connector is a library loaded at run time, so the file's path reaches it through the
        // environment rather than through a parameter.
        qputenv("KP7_ARX_REGISTRO", RegistroArx.toUtf8());
        Cfg(QStringLiteral("DDTV"), "03");
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a refusal or state left set here would
        // alter the tests that follow. A new variable read by the connector has to join this list.
        for (const char *v : {"KP7_ARX_REGISTRO", "KP7_ARX_RIFIUTA", "KP7_ARX_STATO", "KP7_ARX_ERRORE", "KP7_ARX_CREDENZIALI"})
            qunsetenv(v);
        ArchivioEsterno::TearDown();
    }
    // Writes the configuration that the expected records are built from. The Select runs with the
    // document's id as :Chiave and its columns fill the bracketed names: id 123 has Numero 101,
    // hence the title "DDT 101" and the line NUMERO=101 from [Chiavi]. The NONINVIATO line appears
    // in none of the expected records.
    void Cfg(const QString &tipo, const QByteArray &tipoDocumento)
    {
        ScriviFileProva(modelli.filePath(QStringLiteral("Archiviazione/Arxivar/") + tipo + QStringLiteral(".cfg")),
                        "[Dati]\nSelect=SELECT Numero, Cliente FROM Documenti WHERE Id = :Chiave\nTitolo=DDT [Numero]\n"
                        "NomeFile=DDT_[Numero].pdf\nTipoDocumento=" + tipoDocumento +
                            "\nEtichettaBarcode=[Cliente]\n[Chiavi]\nNUMERO=Numero\n[Arxivar]\nNONINVIATO=1\n");
    }
    // Builds a manager of class M on the fixture's database and gives it the two callbacks it asks
    // for document class and barcode. The constructor already loads the connector from cartella
    // and throws EXError if that fails, so a test of a missing library has to wrap this call
    // itself.
    template <class M = TArxManagerSDK>
    std::unique_ptr<M> Gestore(const QString &cartella = PercorsoProva(ppArchiviProva))
    {
        auto m = std::make_unique<M>(&db, cartella);
        // The two values come back in the records as ARX_CLASSEDOC and ARX_AZIENDA_AOO. The result
        // is true for DDTV alone, in upper or lower case.
        m->XArcGetParametriArchDoc = [](const QString &cfg, QString &tipo, QString &nomeDB) {
            tipo = QStringLiteral("CLASSE_DDT");
            nomeDB = QStringLiteral("AOO1");
            return cfg.compare(QLatin1String("DDTV"), Qt::CaseInsensitive) == 0;
        };
        // The type received is the two-digit TipoDocumento and not the configuration's name: "03"
        // and "123" give BC03123.
        m->XArcGetBarcode = [](const QString &t, const QString &id) -> QString { return QStringLiteral("BC") + t + id; };
        return m;
    }
    // The connector's records, each the entry and its arguments, the CR LF of the lines kept as "¶".
    QStringList Registrati()
    {
        QStringList r;
        // The join comes before the replacement, so a piece ending in CR and followed by the LF
        // put between the pieces also turns into a single ¶.
        for (const QStringList &c : Chiamate(0, RegistroArx))
            r << c.join(QLatin1Char('\n')).replace(QLatin1String("\r\n"), QStringLiteral("¶"));
        return r;
    }
};

} // namespace

// The id is "01.", the two-character type, a dot and the number padded with zeros to nine digits:
// 03 and 4521 give 01.03.000004521. The type's length is checked apart from its digits: "3" and
// "003" get the first message, while "X3" has the right length and gets the second. Zero is a
// valid number, -1 is not.
TEST_F(Arxivar, IdEsterno)
{
    auto m = Gestore();
    struct Caso {
        const char *TipoCfg;  // [Dati] TipoDocumento; null: no configuration file
        const char *Id;
        const char *Atteso;
    };
    const char *due = "TipoDocumento deve essere di 2 caratteri numerici! Impossibile costruire il codice barcode!";
    const char *valori = "Valori non validi per TipoDoc o IdDoc! Impossibile costruire il codice univoco!";
    const Caso casi[] = {
        {"03", "4521", "01.03.000004521"},
        {"03", "0", "01.03.000000000"},
        {"3", "4521", due},
        {"", "4521", due},
        {"003", "4521", due},
        {"03", "X1", valori},
        {"03", "-1", valori},
        {"X3", "1", valori},
        {nullptr, "1", "File di configurazione non esistente per il tipo di documento: DDTV"},
    };
    for (const Caso &c : casi) {
        // Removed for each case, so that the one without a configuration does not find the file of
        // the case before. The same manager serves all the cases, so it must read the file again
        // at each call.
        QFile::remove(modelli.filePath(QStringLiteral("Archiviazione/Arxivar/DDTV.cfg")));
        if (c.TipoCfg)
            Cfg(QStringLiteral("DDTV"), c.TipoCfg);
        QString r;
        const QString e = MessaggioDiArxivar([&] { r = m->IdEsterno(QStringLiteral("DDTV"), QString::fromUtf8(c.Id)); });
        // Compares the error if there was one, otherwise the id, so an unexpected exception shows
        // its text in the failure.
        EXPECT_EQ(e.isEmpty() ? r : e, QString::fromUtf8(c.Atteso)) << (c.TipoCfg ? c.TipoCfg : "-") << " " << c.Id;
    }
    // The customisation's file comes first.
    ScriviFileProva(modelli.filePath(QStringLiteral("custom/Archiviazione/DDTV.cfg")), "[Dati]\nTipoDocumento=07\n");
    EXPECT_EQ(m->IdEsterno(QStringLiteral("DDTV"), QStringLiteral("5")), QStringLiteral("01.07.000000005"));
}

TEST_F(Arxivar, DocumentiArchiviatiConIlConnettore)
{
    auto gestore = Gestore();
    // The plain pointer is taken before the move, which leaves gestore empty. From then on the
    // program's archiving object owns the manager, and m is good only as long as it keeps it.
    TArxManagerSDK *m = gestore.get();
    ArchiviazioneDocumentaleProgramma().SetArcManager(std::move(gestore));
    TXStampaArchDoc b;
    b.SetTipoDocumento(QStringLiteral("DDTV"));
    b.SetAttivo(true);
    b.SetPathPDF(modelli.path() + QLatin1Char('/'));
    b.AddDocumento(QStringLiteral("123"), QString(), 0);
    b.AddDocumento(QStringLiteral("124"), QString(), 1);
    // Tries to override a line the manager composes itself: the record expected for document 124
    // still has the title "DDT 102".
    b.GetDocByIndex(1)->ValoriCustom.Add(QStringLiteral("ARX_OGGETTO=sostituito"));
    m->ArchiviaDocumenti(&b);
    const QString dir = modelli.path() + QLatin1Char('/');
    // Each record is the entry's name, the lines sent and a final number, which is 0 for a PDF
    // already on disk, 1 for immediate scanning and 2 for deferred scanning. The [Chiavi] lines
    // come before the ARX_ ones.
    EXPECT_EQ(Registrati(),
              (QStringList{QStringLiteral("ARX_ArchiviaDocumento|NUMERO=101¶ARX_IDESTERNO=01.03.000000123¶ARX_OGGETTO=DDT "
                                          "101¶ARX_CLASSEDOC=CLASSE_DDT¶ARX_AZIENDA_AOO=AOO1¶ARX_NOMEFILE=DDT_101.pdf¶"
                                          "ARX_PATHPDF=") + dir + QStringLiteral("|0"),
                           QStringLiteral("ARX_ArchiviaDocumento|NUMERO=102¶ARX_IDESTERNO=01.03.000000124¶ARX_OGGETTO=DDT "
                                          "102¶ARX_CLASSEDOC=CLASSE_DDT¶ARX_AZIENDA_AOO=AOO1¶ARX_NOMEFILE=DDT_102.pdf¶"
                                          "ARX_PATHPDF=") + dir + QStringLiteral("|0")}));
    EXPECT_EQ(Testi(TTipoMessaggio::Informazione), QStringList{QStringLiteral("Documenti archiviati correttamente")});
    EXPECT_EQ(ui.ProgressoTitolo, QStringLiteral("Archiviazione..."));
    EXPECT_EQ(ui.ProgressoPassi, 2);

    // The second one refused: the run stops with the connector's error, the first stays archived.
    QFile::remove(RegistroArx);
    ui.Messaggi.clear();
    ui.ProgressoChiuso = false;
    // The first run gave documents 1 and 2, and deleting the record does not reset the count. In
    // the second run 123 is the third and 124 the fourth, so 124 is refused and 125 is never sent:
    // two records, not three.
    qputenv("KP7_ARX_RIFIUTA", "4");  // the connector counts every document it was given
    qputenv("KP7_ARX_ERRORE", "Classe documentale sconosciuta");
    b.AddDocumento(QStringLiteral("125"), QString(), 2);
    EXPECT_EQ(MessaggioDiArxivar([&] { m->ArchiviaDocumenti(&b); }), QStringLiteral("Classe documentale sconosciuta"));
    EXPECT_EQ(Registrati().size(), 2);
    // The progress window has to close also when the run is left through an exception.
    EXPECT_TRUE(ui.ProgressoChiuso);
    EXPECT_TRUE(Testi(TTipoMessaggio::Informazione).isEmpty());
    // An error text filling the whole buffer comes back cut, never read past it.
    qputenv("KP7_ARX_ERRORE", "lungo");
    EXPECT_EQ(m->UltimoErrore(), QString(2000, QLatin1Char('x')));
}

TEST_F(Arxivar, ScansioneDifferitaEDaFile)
{
    auto gestore = Gestore();
    TArxManagerSDK *m = gestore.get();
    ArchiviazioneDocumentaleProgramma().SetArcManager(std::move(gestore));
    // With 1 the scan goes ahead; with 0, tried at the end of the test, the call returns false
    // without throwing.
    BARCConfig.FlTipoAcquisizione = 1;
    BARCConfig.FlScanDifferita = 1;
    EXPECT_TRUE(m->ArchiviaDocumentoDaScanner(QStringLiteral("DDTV"), QStringLiteral("123"), QStringLiteral("1"), QString()));
    // The label joins the barcode from the callback and the text of EtichettaBarcode, here the
    // customer of document 123.
    EXPECT_EQ(Etichette, QStringList{QStringLiteral("BC03123|Rossi")});
    const QString dir = CartellaDocsTemp();
    // No file exists yet when scanning is deferred, so ARX_NOMEFILE is empty and the path is the
    // temporary folder. ARX_IDBARCODE, absent from the PDF records, is what ties the later scan to
    // the document.
    EXPECT_EQ(Registrati(), QStringList{QStringLiteral("ARX_ArchiviaDocumento|NUMERO=101¶ARX_IDESTERNO=01.03.000000123¶"
                                                       "ARX_IDBARCODE=BC03123¶ARX_OGGETTO=DDT 101¶ARX_CLASSEDOC=CLASSE_DDT¶"
                                                       "ARX_AZIENDA_AOO=AOO1¶ARX_NOMEFILE=¶ARX_PATHPDF=") +
                                        dir + QStringLiteral("|2")});
    EXPECT_EQ(Testi(TTipoMessaggio::Informazione), QStringList{QStringLiteral("Documento archiviato correttamente")});
    // Immediate scanning is the archive client's own.
    QFile::remove(RegistroArx);
    BARCConfig.FlScanDifferita = 0;
    EXPECT_TRUE(m->ArchiviaDocumentoDaScanner(QStringLiteral("DDTV"), QStringLiteral("124"), QString(), QString()));
    // value(0) gives an empty string if nothing was recorded, so the check fails instead of
    // reading outside the list.
    EXPECT_TRUE(Registrati().value(0).endsWith(QStringLiteral("|1")));
    BARCConfig.FlTipoAcquisizione = 0;
    EXPECT_FALSE(m->ArchiviaDocumentoDaScanner(QStringLiteral("DDTV"), QStringLiteral("124"), QString(), QString()));
}

TEST_F(Arxivar, StatoEVista)
{
    auto m = Gestore();
    // The first number is the state the connector answers, the second how many documents it found:
    // 3 becomes xsFirmato and 2 ends in trovati. Further down, 17 becomes xsErrore.
    qputenv("KP7_ARX_STATO", "3,2");
    int trovati = 0;
    EXPECT_EQ(m->CheckDocumento(QStringLiteral("DDTV"), QStringLiteral("123"), QStringLiteral("9"), trovati), xsFirmato);
    EXPECT_EQ(trovati, 2);
    qputenv("KP7_ARX_STATO", "17,1");
    EXPECT_EQ(m->CheckDocumento(QStringLiteral("DDTV"), QStringLiteral("123"), QString(), trovati), xsErrore);
    EXPECT_EQ(MessaggioDiArxivar([&] { m->CheckDocumento(QStringLiteral("DDTV"), QStringLiteral("X1"), QString(), trovati); }),
              QStringLiteral("Errore in controllo documento archiviato: Valori non validi per TipoDoc o IdDoc! "
                             "Impossibile costruire il codice univoco!"));
    EXPECT_TRUE(m->VisualizzaDocumento(QStringLiteral("DDTV"), QStringLiteral("123"), QString()));
    // Three records for four calls: the id X1 is rejected while the external id is being built,
    // before the connector is reached.
    EXPECT_EQ(Registrati(), (QStringList{QStringLiteral("ARX_CheckDocumento|01.03.000000123"),
                                         QStringLiteral("ARX_CheckDocumento|01.03.000000123"),
                                         QStringLiteral("ARX_VisualizzaDocumento|01.03.000000123")}));
}

TEST_F(Arxivar, LibrerieEVociMancanti)
{
    EXPECT_EQ(MessaggioDiArxivar([&] { Gestore("/nonexistent"); }),
              QStringLiteral("Libreria \"ArxivarSDKConnector\" non valida o non trovata."));
    // This folder does hold the SDK connector, but without the entry named in the message, so
    // loading succeeds and the search for the entry fails.
    EXPECT_EQ(MessaggioDiArxivar([&] { Gestore(PercorsoProva(ppArchiviParziali)); }),
              QStringLiteral("Funzione \"ARX_ArchiviaDocumento\" non trovata nella libreria \"ArxivarSDKConnector\"."));
    // Nothing of that name beside the program nor on the loader's path.
    EXPECT_EQ(MessaggioDiArxivar([&] { Gestore<TArxManagerWS>(PercorsoProva(ppArchiviParziali)); }),
              QStringLiteral("Libreria \"ArxivarWSConnector\" non valida o non trovata."));
    auto ws = Gestore<TArxManagerWS>();
    EXPECT_TRUE(ws->ImpostaCredenziali(QStringLiteral("mario"), QStringLiteral("pw"), QStringLiteral("http://ws"), true));
    auto rest = Gestore<TArxNextManagerREST>();
    // Makes the connector refuse. A refusal is returned as false, not thrown, and the call is
    // recorded all the same.
    qputenv("KP7_ARX_CREDENZIALI", "no");
    EXPECT_FALSE(rest->ImpostaCredenziali(QStringLiteral("mario"), QStringLiteral("pw"), QStringLiteral("id"),
                                          QStringLiteral("segreto"), QStringLiteral("https://arx")));
    EXPECT_EQ(Registrati(), (QStringList{QStringLiteral("ARX_ImpostaCredenziali|mario|pw|http://ws|1"),
                                         QStringLiteral("ARX_ImpostaCredenziali|mario|pw|id|segreto|https://arx")}));
}

TEST_F(Arxivar, ProgrammaAvviatoComeConfigurato)
{
    // The blank in the name is deliberate: a path split at blanks would not start.
    const QString programma = ProgrammaFinto(QStringLiteral("arxivar client"));
    auto m = Gestore();
    // A path with blanks, run alone.
    BARCConfig.PathExe = programma;
    m->RunGestore(QStringLiteral("ignorato"));
    // Stops the test if the first start left no trace, since the next check expects both starts in
    // order.
    ASSERT_EQ(Chiamate(1).size(), 1);
    // Beginning with a double quote: a command line, its arguments passed on.
    BARCConfig.PathExe = QLatin1Char('"') + programma + QStringLiteral("\" -profilo \"a b\"");
    m->RunGestore(QString());
    // The first start has no arguments, so the text given to RunGestore was not passed on. In the
    // second, "a b" arrives as one argument without its quotes.
    EXPECT_EQ(Chiamate(2), (QList<QStringList>{{}, {QStringLiteral("-profilo"), QStringLiteral("a b")}}));
    // An empty setting, a folder in place of a program, and a command line whose program does not
    // exist. The message quotes the setting whole, arguments and quotes included.
    for (const QString &p : {QString(), modelli.path(), QStringLiteral("\"/nonexistent/x\" -a")}) {
        BARCConfig.PathExe = p;
        EXPECT_EQ(MessaggioDiArxivar([&] { m->RunGestore(QString()); }),
                  QStringLiteral("Path eseguibile Arxivar non definita o non valida <") + p + QLatin1Char('>'));
    }
}

// ---------------------------------------------------------------- through the archiving data module

namespace
{

// Adds what TDMIBArc needs to choose and install a manager by itself: settings in the database, a
// user with Arxivar credentials, enabled modules and registered managers. The globals it replaces
// are saved when the fixture is built, before SetUp changes them.
class ModuloArxivar : public Arxivar {
protected:
    TXKP7Config Store{&db};
    TXKP7Config *Salvato = ConfigDitta;
    QString SalvaCartella = CartellaLibrerieArchivi();

    void SetUp() override
    {
        Arxivar::SetUp();
        db.ExecuteDirect(QStringLiteral("CREATE TABLE ADXUtenti (IdUtente SMALLINT NOT NULL PRIMARY KEY, "
                                        "AXIdUtente VARCHAR(50), AXPassword VARCHAR(100))"));
        // This name and password are the ones expected in the ARX_ImpostaCredenziali records of
        // the module's test.
        db.ExecuteDirect(QStringLiteral("INSERT INTO ADXUtenti VALUES (7, 'mario', 'segreta')"));
        ConfigDitta = &Store;
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BARC"), QStringLiteral("BARX"), QStringLiteral("BAOK")});
        RegistraArchiviEsterni();
        CartellaLibrerieArchivi() = PercorsoProva(ppArchiviProva);
    }
    void TearDown() override
    {
        CartellaLibrerieArchivi() = SalvaCartella;
        // Withdraws the managers by type number, the same numbers the cases give as
        // FlTipoApplicazione.
        for (int t : {1, 2, 4, 5})
            RegistraManagerArchiviazione(t, nullptr);
        // Store is a member and dies with the fixture, so the global pointer has to leave it
        // first.
        ConfigDitta = Salvato;
        Arxivar::TearDown();
    }
    // Rewrites the settings, each row holding Name=value lines: BARX 01 has those of the WS
    // connector and BARX 02 those of the REST one. The text of barc goes between SQL quotes as it
    // is, so it must contain no apostrophe.
    void Configura(const QString &barc)
    {
        db.ExecuteDirect(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo IN ('BARC', 'BARX')"));
        db.ExecuteDirect(QStringLiteral("INSERT INTO Configurazioni VALUES ('BARC', '01', '%1'), ('BARX', '01', "
                                        "'ServerWS=http://ws\nFlMantieniConnessione=1'), ('BARX', '02', "
                                        "'ClientID=cid\nClientSecret=cs\nBaseURL=https://arx')")
                             .arg(barc));
        // Comes after the rows are rewritten, so that nothing read for the previous case is used
        // in the next.
        Store.Clear();
    }
};

} // namespace

// Building the module reads the settings, installs the manager for FlTipoApplicazione and hands it
// the credentials, which the SDK one does not get. A missing library or entry leaves no manager
// and one message; refused credentials also give a message, but the REST manager stays installed.
TEST_F(ModuloArxivar, GestoriInstallatiDalModulo)
{
    struct Caso {
        const char *Barc;
        QString Cartella;
        const char *Credenziali;  // KP7_ARX_CREDENZIALI
        const char *Classe;       // the manager installed, "" none
        QStringList Messaggi;
        QStringList Registro;
    };
    const Caso casi[] = {
        {"FlTipoApplicazione=2", PercorsoProva(ppArchiviProva), "", "SDK", {}, {}},
        {"FlTipoApplicazione=4", PercorsoProva(ppArchiviProva), "", "WS", {}, {QStringLiteral("ARX_ImpostaCredenziali|mario|segreta|http://ws|1")}},
        {"FlTipoApplicazione=5", PercorsoProva(ppArchiviProva), "no", "REST",
         {QStringLiteral("Credenziali Arxivar non accettate: Utente sconosciuto")},
         {QStringLiteral("ARX_ImpostaCredenziali|mario|segreta|cid|cs|https://arx")}},
        {"FlTipoApplicazione=2", PercorsoProva(ppArchiviParziali), "", "",
         {QStringLiteral("Funzione \"ARX_ArchiviaDocumento\" non trovata nella libreria \"ArxivarSDKConnector\".")}, {}},
        {"FlTipoApplicazione=5", QStringLiteral("/nonexistent"), "", "", {QStringLiteral("Libreria \"ArxNextConnector\" non valida o non trovata.")}, {}},
        {"FlTipoApplicazione=1\nServerSQL=SRV", PercorsoProva(ppArchiviProva), "", "AOK", {}, {}},
    };
    // Set for all the cases, yet expected only where the credentials are refused, because only
    // there is the connector asked for its error.
    qputenv("KP7_ARX_ERRORE", "Utente sconosciuto");
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Barc);
        Configura(QString::fromUtf8(c.Barc));
        CartellaLibrerieArchivi() = c.Cartella;
        qputenv("KP7_ARX_CREDENZIALI", c.Credenziali);
        QFile::remove(RegistroArx);
        ui.Messaggi.clear();
        {
            // Lives in an inner block so that it is destroyed before the next case. The fourth
            // case expects no manager right after one that installed REST, so none may carry over.
            TDMIBArc modulo(&db, nullptr);
            TXArchiviazioneManager *m = ArchiviazioneDocumentaleProgramma().ArcManagerX();
            const QString classe = QString::fromUtf8(c.Classe);
            // typeid asks for exactly this class, where a dynamic_cast would also accept one
            // derived from it. If m is null, typeid(*m) throws std::bad_typeid and the test fails
            // without a crash.
            if (classe == QLatin1String("SDK"))
                EXPECT_EQ(typeid(*m), typeid(TArxManagerSDK));
            else if (classe == QLatin1String("WS"))
                EXPECT_NE(dynamic_cast<TArxManagerWS *>(m), nullptr);
            else if (classe == QLatin1String("REST"))
                EXPECT_NE(dynamic_cast<TArxNextManagerREST *>(m), nullptr);
            else if (classe == QLatin1String("AOK"))
                EXPECT_EQ(m ? m->CartellaCfgArchDoc() : QString(), QStringLiteral("ArchiviOK"));
            else
                EXPECT_EQ(m, nullptr);
            QStringList testi;
            for (const MessaggioRegistrato &r : ui.Messaggi)
                testi << r.testo;
            EXPECT_EQ(testi, c.Messaggi);
            EXPECT_EQ(Registrati(), c.Registro);
            // ServerSQL=SRV was given only through the settings, so finding it in the started
            // program's single argument, "SRV|X", proves the whole path from database to manager.
            // Unlike the Arxivar managers, this one does pass on the text given to RunGestore.
            if (classe == QLatin1String("AOK")) {
                // The module's parameters reach the manager.
                BARCConfig.PathExe = ProgrammaFinto();
                QString e = MessaggioDiArxivar([&] { m->RunGestore(QStringLiteral("X")); });
                EXPECT_EQ(e, QString());
                EXPECT_EQ(Chiamate(1).value(0), QStringList{QStringLiteral("SRV|X")});
            }
        }
    }
}
