// The archiving data module's services to document forms: causal rules, the change and cancel
// policies, documents printed again, archiving while saving a movement and from file, the barcode
// fields of printed documents.

#include "base/errori.h"
#include "base/string_list.h"
#include "base/tdatetime.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/query.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "reports/engine/modello_report.h"
#include "archiviazione_finta.h"
#include "ditta_report.h"
#include "ui_scriptata.h"

#include <QMap>
#include <gtest/gtest.h>

namespace
{

// An archive whose documents are in the states a test sets; it records the archivings asked of it.
struct ArchivioConStati : ArchivioMuto<TXArchiviazioneManager> {
    // Keys compare case-sensitively, so a test has to store a state under the same spelling of the
    // type that it passes to the module.
    QMap<QString, QPair<TXArcStatus, int>> Stati;  // "type|id" -> state, matches
    QStringList Archiviati;                        // "type|id|FlScanDifferita"
    // The answer given to every later archiving request. It does not stop the request from being
    // recorded, so a test can check that the archive was asked even when it answers false.
    bool EsitoArchiviazione = true;
    TXArcStatus CheckDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &, int &Trovati) override
    {
        // A document no test has set counts as not archived with zero matches, so tests prepare
        // only the documents whose state matters.
        const auto s = Stati.value(TipoDocumento + QLatin1Char('|') + IdDoc, {xsNonArchiviato, 0});
        Trovati = s.second;
        return s.first;
    }
    bool ArchiviaDocumentoDaScanner(const QString &TipoDocumento, const QString &IdDoc, const QString &,
                                    const QString &) override
    {
        // The global deferred-scan flag is copied at the moment of the call. A caller that changes
        // it temporarily can thus be checked for the value in force during archiving, which would
        // be lost once the flag is put back.
        Archiviati << TipoDocumento + QLatin1Char('|') + IdDoc + QLatin1Char('|') + QString::number(BARCConfig.FlScanDifferita);
        return EsitoArchiviazione;
    }
};

// Runs the module against a company database, a scripted user interface and the recording archive
// above. Current user, global bar code configuration and archive states are the inputs; tests
// change them between calls and then look at answers, messages, questions, recorded archivings and
// table rows.
class ServiziArchiviazione : public DittaReport {
protected:
    UiScriptata ui;
    // Copied when the fixture is constructed, hence before SetUp overwrites the global; TearDown
    // puts it back so that settings do not leak into other tests.
    TBARCConfig SalvaBarc = BARCConfig;
    std::unique_ptr<TDMIBArc> Modulo;
    // Not owning: the program's archive manager holder owns the object after SetUp. The pointer is
    // valid only as long as that holder keeps this archive.
    ArchivioConStati *Archivio = nullptr;

    void SetUp() override
    {
        // The base fixture goes first because the statements below need its database.
        DittaReport::SetUp();
        for (const char *sql : {
                 "CREATE TABLE ADCfgDocs (NomeFileCFG VARCHAR(50) COLLATE NOCASE NOT NULL PRIMARY KEY, TipoDocumento "
                 "VARCHAR(2), NomeDB VARCHAR(50), FlCheckVarErrore SMALLINT, FlCheckVarArchiviazione SMALLINT, "
                 "FlCheckVarFirma SMALLINT, FlCheckVarPreparazione SMALLINT, FlCheckVarConservazione SMALLINT, "
                 "FlCheckCanErrore SMALLINT, FlCheckCanArchiviazione SMALLINT, FlCheckCanFirma SMALLINT, "
                 "FlCheckCanPreparazione SMALLINT, FlCheckCanConservazione SMALLINT)",
                 // Nullable, as an old company's table may be.
                 "CREATE TABLE ADCfgCausali (IdUtente SMALLINT, FlTipoMovimento SMALLINT, IdCausale VARCHAR(10), "
                 "FlTipoAggiornamento SMALLINT)",
                 "CREATE TABLE ADDocArcDaFile (FlTipoDocumento SMALLINT NOT NULL, KTestaDoc INTEGER NOT NULL, DataArc "
                 "DATETIME, OraArc FLOAT, IdOperatore SMALLINT, PRIMARY KEY (FlTipoDocumento, KTestaDoc))",
                 "CREATE TABLE ADXUtenti (IdUtente SMALLINT NOT NULL PRIMARY KEY, AXIdUtente VARCHAR(50), AXPassword "
                 "VARCHAR(100))"})
            db.ExecuteDirect(QString::fromUtf8(sql));
        // User 7 is the one the configuration rows inserted by the tests refer to; a test that
        // changes the code also changes which rows apply.
        UtenteCorrente().Codice = 7;
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BARC")});
        // Start from default values so that only the two switches set here are on, whatever ran
        // before.
        BARCConfig = TBARCConfig();
        BARCConfig.FlAbilita = true;
        BARCConfig.FlScanner = true;
        Modulo = std::make_unique<TDMIBArc>(&db, nullptr);
        auto a = std::make_unique<ArchivioConStati>();
        // The raw pointer must be taken before the move, which leaves the unique_ptr empty.
        Archivio = a.get();
        ArchiviazioneDocumentaleProgramma().SetArcManager(std::move(a));
    }
    void TearDown() override
    {
        // The module was built on the address of the database, so it is destroyed before the base
        // fixture cleans up.
        Modulo.reset();
        BARCConfig = SalvaBarc;
        DittaReport::TearDown();
    }
    // Setting the same type and id again replaces the earlier state, which lets the case loops
    // reuse one document.
    void Stato(const QString &tipo, const QString &id, TXArcStatus s, int trovati = 1) { Archivio->Stati[tipo + QLatin1Char('|') + id] = {s, trovati}; }
    // Flattens the recorded messages to "kind number:text" in the order shown. Comparing the whole
    // list therefore checks kind, wording, order and the absence of extra messages at once.
    QStringList Testi() const
    {
        QStringList r;
        for (const MessaggioRegistrato &m : ui.Messaggi)
            r << QStringLiteral("%1:%2").arg(int(m.tipo)).arg(m.testo);
        return r;
    }
    // Builds the expected entry in the same format as Testi; the two must change together.
    static QString Info(const QString &t) { return QStringLiteral("%1:").arg(int(TTipoMessaggio::Informazione)) + t; }
    static QString Avviso(const QString &t) { return QStringLiteral("%1:").arg(int(TTipoMessaggio::Avviso)) + t; }
};

} // namespace

// The lookup goes from specific to general. For user 7, delivery notes with BOLLA match their own
// row and give 0; ALTRA has no such row and falls back to the row with movement 0 and empty
// causal, giving 1. User 8 has only a general row, giving 2, and user 9 has no rows, giving 0.
TEST_F(ServiziArchiviazione, RegolaDellaCausale)
{
    db.ExecuteDirect(QStringLiteral("INSERT INTO ADCfgCausali VALUES (7, 0, '', 1), (7, 2, 'BOLLA', 0), (7, 4, 'X', NULL), "
                                    "(7, 5, NULL, 2), (8, 0, '', 2)"));
    struct Caso {
        int Utente;
        int Movimento;
        const char *Causale;
        int Atteso;
    };
    const Caso casi[] = {
        {7, tmDDTAcq, "BOLLA", 0},  // the particular causal of the delivery notes
        {7, tmDDTAcq, "ALTRA", 1},  // every other one follows the general row
        {7, tmPNContabile, "", 1},
        {7, tmFattAcq, "BOLLA", 1},
        {7, tmFattTerzista, "X", 0},    // the most specific row has no value: nothing decided
        {7, tmRientroTerzista, "", 1},  // a row without causal matches no causal
        {8, tmDDTAcq, "BOLLA", 2},
        {9, tmDDTAcq, "BOLLA", 0},
    };
    for (const Caso &c : casi) {
        // The same module serves every case, so the rule has to follow the user current at the
        // time of the call.
        UtenteCorrente().Codice = c.Utente;
        EXPECT_EQ(Modulo->TestCausaleArchDoc(c.Movimento, QString::fromUtf8(c.Causale)), c.Atteso)
            << c.Utente << " " << c.Movimento << " " << c.Causale;
    }
}

// The operation selects the group of columns and the document state the column within it. An
// archived document with operation 1 reads FlCheckVarArchiviazione, 0, and passes silently; with
// operation 2 it reads FlCheckCanArchiviazione, 2, and is refused with a warning.
TEST_F(ServiziArchiviazione, PoliticaSulloStatoDelDocumento)
{
    // Change: 0 allowed silently for archived, 1 with a message for prepared, 2 forbidden for signed,
    // NULL for preserved (with a message), 9 unknown for errors; cancellation: 2 for archived.
    db.ExecuteDirect(QStringLiteral("INSERT INTO ADCfgDocs VALUES ('DDTV', '00', 'A', 9, 0, 2, 1, NULL, 1, 2, 1, 1, 1)"));
    struct Caso {
        const char *Tipo;
        TXArcStatus Stato;
        int Trovati;
        // 1 is a change, 2 a cancellation; 3 corresponds to no column and shows the fallback.
        int Operazione;
        // With false no message is shown, but the answer and the returned text stay the same, as
        // the two signed cases for operation 1 show.
        bool FlMsg;
        bool Risposta;
        const char *Testo;
        QStringList Messaggi;
    };
    const QString firmato = QStringLiteral("Il documento è stato firmato.");
    // The lower-case "ddtv" case proves that the configuration row is found regardless of case:
    // without a row the policy would be 1 and the signed document would be allowed. The prepared
    // case has two matches, so the notice about several documents comes before the one about the
    // state. The error state with operation 1 meets the unknown value 9, which allows the change
    // and leaves the text empty.
    const Caso casi[] = {
        {"DDTV", xsNonArchiviato, 0, 1, true, true, "", {}},
        {"ddtv", xsFirmato, 1, 1, true, false, "Il documento è stato firmato.",
         {Avviso(firmato + QStringLiteral(" Impossibile proseguire "))}},
        {"DDTV", xsFirmato, 1, 1, false, false, "Il documento è stato firmato.", {}},
        {"DDTV", xsArchiviato, 1, 1, true, true, "", {}},
        {"DDTV", xsArchiviato, 1, 2, true, false, "Il documento è stato archiviato.",
         {Avviso(QStringLiteral("Il documento è stato archiviato. Impossibile proseguire "))}},
        {"DDTV", xsPreparato, 2, 1, true, true, "Il documento è stato preparato per la conservazione.",
         {Info(QStringLiteral("Attenzione: sono stati trovati più documenti archiviati associati al movimento")),
          Info(QStringLiteral("Il documento è stato preparato per la conservazione."))}},
        {"DDTV", xsConservato, 1, 1, true, true, "Il documento è stato conservato.",
         {Info(QStringLiteral("Il documento è stato conservato."))}},
        {"DDTV", xsErrore, 0, 1, true, true, "", {}},
        {"DDTV", xsErrore, 0, 2, true, true, "Errore in fase di ricerca documento archiviato.",
         {Info(QStringLiteral("Errore in fase di ricerca documento archiviato."))}},
        {"RDA", xsFirmato, 1, 1, true, true, "Il documento è stato firmato.", {Info(firmato)}},  // no row: 1
        {"DDTV", xsFirmato, 1, 3, true, true, "Il documento è stato firmato.", {Info(firmato)}},  // no column: 1
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(c.Tipo)).arg(int(c.Stato)).arg(c.Operazione).toStdString());
        ui.Messaggi.clear();
        Stato(QString::fromUtf8(c.Tipo), QStringLiteral("5"), c.Stato, c.Trovati);
        // A leftover value shows that the call overwrites the text even when it has nothing to
        // say; otherwise the cases expecting "" would fail.
        QString testo = QStringLiteral("vecchio");
        EXPECT_EQ(Modulo->TestStatoDocumento(QString::fromUtf8(c.Tipo), QStringLiteral("5"), QString(), c.Operazione,
                                             c.FlMsg, testo),
                  c.Risposta);
        EXPECT_EQ(testo, QString::fromUtf8(c.Testo));
        EXPECT_EQ(Testi(), c.Messaggi);
    }
}

// An archived document is refused for printing only if ADDocArcDaFile records it as coming from
// file or scanner. Number 12 has such a row and is refused; 13 is archived without one and may be
// printed again. Signed, prepared, preserved and error states are refused by the state alone.
TEST_F(ServiziArchiviazione, DocumentiDaStampareDiNuovo)
{
    db.ExecuteDirect(QStringLiteral("INSERT INTO ADDocArcDaFile VALUES (1, 12, '2026-03-05', 10.3, 7)"));
    TXCustomClientDataSet testa;
    testa.FieldDefs.Add(QStringLiteral("Anno"), ftInteger, 0);
    testa.FieldDefs.Add(QStringLiteral("IdCausale"), ftWideString, 10);
    testa.FieldDefs.Add(QStringLiteral("Numero"), ftInteger, 0);
    testa.CreateDataSet();
    // Values follow the order of the field definitions. Year, causal and number of this record
    // form the prefix "2026/FV/12" of the discard lines.
    testa.AppendRecord({2026, QStringLiteral("FV"), 12});
    struct Caso {
        const char *Id;
        TXArcStatus Stato;
        bool Risposta;
        // Null means that the document is accepted and no line is added to the discard list.
        const char *Scartato;
    };
    const Caso casi[] = {
        {"12", xsNonArchiviato, true, nullptr},
        {"13", xsArchiviato, true, nullptr},
        {"12", xsArchiviato, false, "2026/FV/12: documento già archiviato da file/scanner"},
        {"X", xsArchiviato, true, nullptr},  // not a number: key -1, never recorded
        {"12", xsErrore, false, "2026/FV/12: errore in archiviazione"},
        {"12", xsFirmato, false, "2026/FV/12: documento già firmato"},
        {"12", xsPreparato, false, "2026/FV/12: documento già preparato"},
        {"12", xsConservato, false, "2026/FV/12: documento già conservato"},
    };
    for (const Caso &c : casi) {
        Stato(QStringLiteral("FATTURAV"), QString::fromUtf8(c.Id), c.Stato);
        // A fresh list for each case, so that the comparison sees only the line added by this
        // call.
        TStringList scartati;
        EXPECT_EQ(Modulo->TestStatoDocumentoStampe(QStringLiteral("FATTURAV"), QString::fromUtf8(c.Id), QString(), &testa,
                                                   scartati),
                  c.Risposta)
            << c.Id << " " << c.Stato;
        EXPECT_EQ(scartati.Lista(), c.Scartato ? QStringList{QString::fromUtf8(c.Scartato)} : QStringList()) << c.Id;
    }
}

TEST_F(ServiziArchiviazione, ArchiviazioneAlSalvataggioDelMovimento)
{
    // User 7 gets no general row here, so a causal such as ZZ has nothing to fall back on and
    // counts as not configured.
    db.ExecuteDirect(QStringLiteral("INSERT INTO ADCfgCausali VALUES (7, 3, 'FA', 1), (7, 2, 'DDT', 2)"));
    // Causals not configured: the message of the movement kind, nothing archived.
    struct Caso {
        int Movimento;
        const char *Messaggio;
    };
    const Caso casi[] = {
        {tmPNContabile, "La causale contabile non è stata configurata per l'archiviazione documentale"},
        {tmDDTAcq, "La causale DDT non è stata configurata per l'archiviazione documentale"},
        {tmFattAcq, "La causale fattura non è stata configurata per l'archiviazione documentale"},
        {tmFattTerzista, "La causale fattura non è stata configurata per l'archiviazione documentale"},
        {tmRientroTerzista, "Il tipo movimento \"Rientro terzista\" non è stato configurato per l'archiviazione documentale"},
    };
    for (const Caso &c : casi) {
        ui.Messaggi.clear();
        // The last two arguments tell whether the movement is being edited and whether the call
        // comes from the archiving form. Both affect the result, as the calls further down show.
        Modulo->ADArchiviaDocumento(QStringLiteral("FATTURAA"), QStringLiteral("ZZ"), 5, 0, c.Movimento, true, false);
        EXPECT_EQ(Testi(), QStringList{Info(QString::fromUtf8(c.Messaggio))});
    }
    EXPECT_TRUE(Archivio->Archiviati.isEmpty());

    // Rule 1 on a new movement: archived without a question, its state not read.
    Stato(QStringLiteral("FATTURAA"), QStringLiteral("5"), xsArchiviato);
    Modulo->ADArchiviaDocumento(QStringLiteral("FATTURAA"), QStringLiteral("FA"), 5, 0, tmFattAcq, true, false);
    EXPECT_EQ(Archivio->Archiviati, QStringList{QStringLiteral("FATTURAA|5|0")});
    EXPECT_TRUE(ui.Domande.isEmpty());
    // Saved outside editing: the state is read and archiving again asked.
    ui.Rispondi(TRispostaUi::No);
    Modulo->ADArchiviaDocumento(QStringLiteral("FATTURAA"), QStringLiteral("FA"), 5, 0, tmFattAcq, false, false);
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral("Il documento risulta già archiviato, effettuare nuovamente l'archiviazione ? "));
    // Still the one archiving from the previous call: answering No added nothing.
    EXPECT_EQ(Archivio->Archiviati.size(), 1);
    // Rule 2: asked first; the archive answering nothing archived says so.
    ui.Domande.clear();
    ui.Messaggi.clear();
    ui.Rispondi(TRispostaUi::Si);
    // Stays false to the end of the test. The later checks on the recorded list still hold because
    // the archive records a request before answering it.
    Archivio->EsitoArchiviazione = false;
    Modulo->ADArchiviaDocumento(QStringLiteral("DDTA"), QStringLiteral("DDT"), 6, 0, tmDDTAcq, true, false);
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral("Archivio documento ? "));
    EXPECT_EQ(Testi(), QStringList{Info(QStringLiteral("Documento non archiviato"))});
    // From the archiving form itself an unconfigured causal archives all the same.
    Archivio->Archiviati.clear();
    Modulo->ADArchiviaDocumento(QStringLiteral("DDTA"), QStringLiteral("ZZ"), 7, 0, tmDDTAcq, true, true);
    EXPECT_EQ(Archivio->Archiviati, QStringList{QStringLiteral("DDTA|7|0")});
    // Without scanning on this computer nothing happens.
    BARCConfig.FlScanner = false;
    Modulo->ADArchiviaDocumento(QStringLiteral("DDTA"), QStringLiteral("ZZ"), 7, 0, tmDDTAcq, true, true);
    // The count is the one left by the previous call, so the archive was not asked again.
    EXPECT_EQ(Archivio->Archiviati.size(), 1);
}

TEST_F(ServiziArchiviazione, ArchiviazioneDaFileRegistrata)
{
    UtenteCorrente().Data = DataDaQDate(QDate(2026, 3, 5));
    // Set to a value other than the one expected during the call, so that both the switch to 0 and
    // the restoring can be seen.
    BARCConfig.FlScanDifferita = 1;
    ui.Rispondi(TRispostaUi::Si);
    Modulo->ADArchiviaDocumentoDaFile(QStringLiteral("FATTURAA"), 40, 13);
    EXPECT_EQ(ui.Domande.value(0).testo, QStringLiteral("Archivio documento ? "));
    // The deferred mode is off for the call and back afterwards.
    EXPECT_EQ(Archivio->Archiviati, QStringList{QStringLiteral("FATTURAA|40|0")});
    EXPECT_EQ(BARCConfig.FlScanDifferita, 1);
    // Mind the argument order: here the numeric document type comes before the key, while
    // ADArchiviaDocumentoDaFile takes the key first. Type 12 with the same key 40 is not found,
    // since a row is identified by both.
    EXPECT_TRUE(Modulo->ADCheckDocumentoArcDaFile(13, 40));
    EXPECT_FALSE(Modulo->ADCheckDocumentoArcDaFile(12, 40));

    // Archived already: asked again; the one row updated with the new date and user.
    Stato(QStringLiteral("FATTURAA"), QStringLiteral("40"), xsArchiviato);
    UtenteCorrente().Data = DataDaQDate(QDate(2026, 3, 9));
    UtenteCorrente().Codice = 8;
    ui.Domande.clear();
    ui.Rispondi(TRispostaUi::Si);
    Modulo->ADArchiviaDocumentoDaFile(QStringLiteral("FATTURAA"), 40, 13);
    EXPECT_EQ(ui.Domande.value(0).testo, QStringLiteral("Il documento risulta già archiviato, effettuare nuovamente l'archiviazione ? "));
    TXQuery q;
    q.SetDatabase(&db);
    // With a count of one, each MAX is simply the value of that row; the count also rules out a
    // second row added beside the first.
    q.SetSQL(QStringLiteral("SELECT COUNT(*), MAX(IdOperatore), MAX(DataArc), MAX(OraArc) FROM ADDocArcDaFile"));
    q.Open();
    EXPECT_EQ(q.Fields().at(0)->AsInteger(), 1);
    EXPECT_EQ(q.Fields().at(1)->AsInteger(), 8);
    EXPECT_TRUE(q.Fields().at(2)->AsString().startsWith(QStringLiteral("2026-03-09"))) << q.Fields().at(2)->AsString().toStdString();
    const double ora = q.Fields().at(3)->AsFloat();
    EXPECT_GE(ora, 0.0);
    // The fraction must stay below 0.60, which fits a time written as hours with minutes in the
    // decimals: 14:59 would be 14.59. A plain decimal hour, 14.98, would fail.
    EXPECT_LT(ora - int(ora), 0.60);
    q.Close();

    // "No": nothing archived; nothing archived: said, no row.
    ui.Rispondi(TRispostaUi::No);
    Modulo->ADArchiviaDocumentoDaFile(QStringLiteral("FATTURAA"), 41, 13);
    // The two archivings are those of document 40; the refusal for 41 added none.
    EXPECT_EQ(Archivio->Archiviati.size(), 2);
    ui.Messaggi.clear();
    Archivio->EsitoArchiviazione = false;
    ui.Rispondi(TRispostaUi::Si);
    Modulo->ADArchiviaDocumentoDaFile(QStringLiteral("FATTURAA"), 41, 13);
    EXPECT_EQ(Testi(), QStringList{Info(QStringLiteral("Documento non archiviato"))});
    EXPECT_FALSE(Modulo->ADCheckDocumentoArcDaFile(13, 41));

    // A row that cannot be written is told as a warning.
    ui.Messaggi.clear();
    // Key 42 has no row yet, so saving it needs an insert, which the trigger aborts. This makes
    // the write fail without touching the rest of the database.
    db.ExecuteDirect(QStringLiteral("CREATE TRIGGER NoScrittura BEFORE INSERT ON ADDocArcDaFile BEGIN SELECT "
                                    "RAISE(ABORT, 'sola lettura'); END"));
    Modulo->ADAggiornaTabellaArcDocDaFile(13, 42);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    // Only the beginning is compared because the rest of the text depends on the error reported.
    EXPECT_TRUE(ui.Messaggi[0].testo.startsWith(QStringLiteral("Errore in salvataggio dati archiviazione da file/scanner: ")));
    EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);

    // ADDocumentoArchiviato: not archived goes on; archived asks.
    EXPECT_TRUE(Modulo->ADDocumentoArchiviato(QStringLiteral("FATTURAA"), 41));
    // Document 40 still has the archived state set above, so this call asks, and No becomes false.
    // Document 41 never had a state set, so the call before it needed no answer.
    ui.Rispondi(TRispostaUi::No);
    EXPECT_FALSE(Modulo->ADDocumentoArchiviato(QStringLiteral("FATTURAA"), 40));
}

TEST_F(ServiziArchiviazione, CampiCodiceABarreDeiDocumenti)
{
    // Both components are reused across the cases, so the calls must also hide what an earlier
    // case made visible, not just show what is wanted.
    TComponenteReport lineare(TTipoComponente::Barcode), qr(TTipoComponente::Barcode);
    struct Caso {
        const char *Moduli;
        bool FlBarcodeDoc;
        int TipoBarcode;
        bool Lineare;
        bool QR;
    };
    // A bar code needs the BARC module and the document's own flag; then type 0 shows the linear
    // one, type 1 the QR one, and type 2 neither.
    const Caso casi[] = {
        {"BARC", true, 0, true, false}, {"BARC", true, 1, false, true}, {"BARC", false, 0, false, false},
        {"BBAS", true, 0, false, false}, {"BARC", true, 2, false, false},
    };
    for (const Caso &c : casi) {
        UtenteCorrente().Moduli = TStringList(QStringList{QString::fromUtf8(c.Moduli)});
        BARCConfig.FlTipoBarcode = c.TipoBarcode;
        Modulo->BARCImpostaEtichettaBC(&lineare, 1, 123, c.FlBarcodeDoc);
        Modulo->BARCImpostaEtichettaBC2D(&qr, 1, 123, c.FlBarcodeDoc);
        EXPECT_EQ(lineare.Visible, c.Lineare) << c.Moduli << c.FlBarcodeDoc << c.TipoBarcode;
        EXPECT_EQ(qr.Visible, c.QR) << c.Moduli << c.FlBarcodeDoc << c.TipoBarcode;
        if (c.Lineare) {
            // Type 1 and key 123 give twelve digits, 201000000123, plus the EAN-13 check digit.
            // With weights 1 and 3 alternating, the sum is 2 + 1 + 3 + 2 + 9 = 17, and 3 completes
            // it to 20. The QR code carries the same text. The text is compared only for a visible
            // component.
            EXPECT_EQ(lineare.Testo, QStringLiteral("2010000001233"));
        }
        if (c.QR) {
            EXPECT_EQ(qr.Testo, QStringLiteral("2010000001233"));
        }
    }
    // BAFS is enough without BARC while the archiving switch is still on from SetUp. With BARC
    // alone, turning that switch off gives false.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BAFS")});
    EXPECT_TRUE(Modulo->CheckArchiviazioneAndAllegati());
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BARC")});
    BARCConfig.FlAbilita = false;
    EXPECT_FALSE(Modulo->CheckArchiviazioneAndAllegati());
}
