// The activity analysis' reports and the memo's print on a small company, generated as the print
// component does, written to PDF and read back with pdftotext: groups on their own pages with the
// running number once per activity, the blocks each ordering shows, notes and summary only when
// asked, the synthetic list once per activity, an empty selection, the company's template and
// another company's, and the shipped templates matching the built-in layouts.

#include "crm/accounts/analyses/stampa_flusso_documenti.h"
#include "crm/activities/analyses/stampe_analisi.h"
#include "crm/activities/views/stampa_memo.h"
#include "crm/lists/tables/articoli_crm.h"
#include "crm/lists/imports/stampa_modelli_import.h"
#include "crm/lists/tables/recapiti_documenti.h"
#include "crm/ditta_crm.h"
#include "login_prova.h"
#include "ui_scriptata.h"

#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/utente_corrente.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_report.h"
#include "reports/engine/modello_xml.h"
#include "reports/printing/stampa_su.h"
#include "ui/dati_ini.h"
#include "modelli_spediti.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Runs pdftotext on the file and reads what it writes to standard output, which is what the "-"
// argument asks for. Pages count from 1, and 0 reads the whole document. If the tool cannot start,
// the result is an empty string, so checks that a text is absent would pass on it and the failure
// shows in the checks that a text is present.
QString TestoPaginaPdf(const QString &pdf, int pagina = 0)
{
    // The layout option keeps the printed columns on one line. The tests that look for a running
    // number followed by a description, such as "2   Prima attività", need this.
    QStringList argomenti{QStringLiteral("-layout")};
    if (pagina > 0)
        argomenti << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), argomenti << pdf << QStringLiteral("-"));
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Generates the module's report as the print component does.
TDocumentoReport Genera(TfKP7ReportB &m, const std::function<void(TGeneratoreReport &)> &prepara = {})
{
    // The memo test initialises its module itself and then generates twice, so a module that is
    // already initialised is left as it is.
    if (!m.Inizializzato)
        m.InitReport(nullptr);
    TGeneratoreReport g(*m.XReport);
    for (TPipelineReport *p : m.StampaSu->Pipeline)
        g.AggiungiPipeline(p);
    if (m.StampaSu->PreparaGeneratore)
        m.StampaSu->PreparaGeneratore(g);
    // The caller's hook runs after the module's own, so it can replace what the module set on the
    // generator. NoteComeConTuttiICampi depends on this order.
    if (prepara)
        prepara(g);
    TDocumentoReport d;
    // A fatal assertion cannot be used in a function that returns a value, so a failed generation
    // is recorded and the document is returned as it stands. Callers check the page count before
    // reading pages.
    EXPECT_TRUE(g.Genera(d));
    return d;
}

// Counts a case-sensitive piece of text wherever it occurs, even inside longer words, so a label
// that is part of another text would be counted with it.
int Conta(const QString &testo, const QString &parola)
{
    return int(testo.count(parola));
}

// The expected counts in the tests come from these rows. Activity 10 has two assignee rows with
// the same code 1, one of type 0 and one of type 1, so it reaches both Anna and Sala riunioni.
// Activities 13 and 11 have one assignee each, and 12 has no account, date or assignee. 10 and 13
// share account and day, so their relative order is not fixed.
const char *DatiProva = R"(
INSERT INTO Clienti (IdConto, RagioneSociale, Indirizzo, Localita, Telefono1, EMail)
  VALUES ('C1', 'Rossi Spa', 'Via Roma 1', 'Torino', '011 555', 'info@rossi.it'),
         ('C2', 'Bianchi Srl', 'Corso Asti 2', 'Asti', '0141 22', '');
INSERT INTO Agenti (IdAgente, DsAgente) VALUES ('A1', 'Agente Uno');
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'Anna'), (2, 'Bruno');
INSERT INTO xcom_Risorse (IdOperatore, DsRisorsa) VALUES (1, 'Sala riunioni');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAttivita) VALUES ('TEL', 'Telefonata', 1);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataInizio, IdContoTp, IdConto, IdTipoAttivita, FlStato,
  IdOperatore, IdAgente1, Descrizione, Note)
  VALUES (10, 2026, 1, '2026-03-02 00:00:00', '2026-03-02 00:00:00', 'CL', 'C1', 'TEL', 1, 2, 'A1', 'Prima attività',
          'Richiamare lunedì'),
         (13, 2026, 4, '2026-03-02 00:00:00', '2026-03-02 00:00:00', 'CL', 'C1', 'TEL', 0, 1, 'A1', 'Quarta attività', ''),
         (11, 2026, 2, '2026-03-03 00:00:00', '2026-03-03 00:00:00', 'CL', 'C2', 'TEL', 0, 1, '', 'Seconda attività', NULL),
         (12, 2026, 3, NULL, NULL, '', '', 'TEL', 0, 0, '', 'Senza conto', NULL);
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) VALUES (10, 1, 0), (10, 1, 1), (13, 2, 0), (11, 2, 0);
)";

// Fixture with a login database, a company filled with DatiProva and a one-record dataset of print
// choices. A test sets the choices with Imposta, then calls Stampa with a filter and an order and
// checks the text page by page.
struct StampeAnalisi : ::testing::Test {
    QTemporaryDir Dir;
    UiScriptata Ui;
    TXDatabase Login;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    // These three copies are taken when the fixture is built, before SetUp changes the shared
    // globals. TearDown puts them back, so a later test in the same process does not see this
    // company, user or date.
    TUtenteCorrente UtenteSalvato = UtenteCorrente();
    int ApplicazioneSalvata = DatiINI().IdApplicazione;
    TApplConfig ConfigSalvata = ApplConfig;
    // The choices the analysis form would supply. Range bounds that a test does not set stay
    // without a value.
    TXCustomClientDataSet Pars;
    QString Pdf;

    void SetUp() override
    {
        Login.SetDatabaseName(QStringLiteral("DBLogon"));
        ApriLoginProva(Dir, Login);
        Ditta.Esegui(QString::fromUtf8(DatiProva));
        DatiINI().IdApplicazione = 90;
        UtenteCorrente().Codice = 1;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("PROVA");
        // A fixed working date makes the heading "Stampa del 09/03/2026" the same whatever day the
        // tests run.
        UtenteCorrente().Data = EncodeDate(2026, 3, 9);
        // The custom folder lies inside the temporary one and starts without templates.
        // ModelloDellaDittaEDiUnAltraDitta writes its own under Reports, in a folder named after a
        // company id such as PROVA. The closing slash matters because paths are built by appending
        // to this string.
        UtenteCorrente().Cartelle.Custom = Dir.filePath(QStringLiteral("custom")) + QLatin1Char('/');
        ApplConfig.RagioneDitta = QStringLiteral("Ditta di Prova");
        ApplConfig.DatiAggDitta.clear();
        // The fields must be defined before CreateDataSet builds the dataset, and Append must come
        // before Imposta, which writes to the current record.
        for (const char *n : {"FlStampa", "FlOrdina", "FlNote", "FlStSelezioni"})
            Pars.FieldDefs.Add(QLatin1String(n), ftSmallint);
        for (const char *n : {"DaData", "AData"})
            Pars.FieldDefs.Add(QLatin1String(n), ftDateTime);
        Pars.FieldDefs.Add(QStringLiteral("IdContoTp"), ftString, 2);
        for (const char *n : {"DaIdConto", "AIdConto"})
            Pars.FieldDefs.Add(QLatin1String(n), ftString, 8);
        // The upper agent bound is spelled with an underscore, unlike AIdConto, and
        // NoteERiepilogoSoloSeChiesti looks it up by that exact name.
        for (const char *n : {"DaIdAgente", "A_IdAgente"})
            Pars.FieldDefs.Add(QLatin1String(n), ftString, 3);
        Pars.CreateDataSet();
        Pars.Append();
        Imposta(0, 0);
        Pdf = Dir.filePath(QStringLiteral("stampa.pdf"));
    }
    void TearDown() override
    {
        UtenteCorrente() = UtenteSalvato;
        DatiINI().IdApplicazione = ApplicazioneSalvata;
        ApplConfig = ConfigSalvata;
    }

    // With KP7_PDF_STAMPE set to a folder, the PDF just written is kept there, named after the test.
    void Conserva()
    {
        const QString cartella = qEnvironmentVariable("KP7_PDF_STAMPE");
        if (cartella.isEmpty())
            return;
        QDir().mkpath(cartella);
        // The counter tells apart several prints of one test:
        // ElencoSinteticoUnaVoltaPerAttivitaEdElencoPerDestinatario prints twice and leaves files
        // ending in _1 and _2.
        const QString nome = QDir(cartella).filePath(
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            QStringLiteral("_%1.pdf").arg(++FConservati));
        // QFile::copy refuses to overwrite, so without this removal a second run would leave the
        // old PDF in the folder.
        QFile::remove(nome);
        QFile::copy(Pdf, nome);
    }
    // GoogleTest builds a new fixture for each test, so the count starts again from zero.
    int FConservati = 0;

    // The first value picks the report: 0 the analysis, 1 the synthetic list, 2 the list with a
    // row per assignee. The second tells the report which ordering is in use: the tests pass 0 for
    // account, 2 for agent, 4 for user and 7 for date. It does not build the SQL order, so a test
    // must pass Stampa an order that agrees with it. Omitted notes and summary are switched off
    // again, even after a call that turned them on.
    void Imposta(int stampa, int ordina, int note = 0, int selezioni = 0)
    {
        Pars.FieldByName(QStringLiteral("FlStampa"))->SetAsInteger(stampa);
        Pars.FieldByName(QStringLiteral("FlOrdina"))->SetAsInteger(ordina);
        Pars.FieldByName(QStringLiteral("FlNote"))->SetAsInteger(note);
        Pars.FieldByName(QStringLiteral("FlStSelezioni"))->SetAsInteger(selezioni);
    }

    // The print of a choice to PDF: its pages' text, one entry per page.
    QStringList Stampa(const QString &W, const QString &O)
    {
        // Without a report the failure is recorded and an empty list returned, so the callers'
        // assertion on the page count stops them before they index into it.
        std::unique_ptr<TfKP7ReportB> m = PreparaStampaAnalisiMov(nullptr, nullptr, Pars, W, O);
        if (!m) {
            ADD_FAILURE() << "nessun report";
            return {};
        }
        const TDocumentoReport d = Genera(*m);
        EXPECT_TRUE(ScriviPdf(d, Pdf));
        Conserva();
        QStringList pagine;
        // pdftotext counts pages from 1 and the list from 0, so pagine[1] holds the text of the
        // second page.
        for (int i = 1; i <= d.Pagine.size(); ++i)
            pagine << TestoPaginaPdf(Pdf, i);
        return pagine;
    }
};

// The empty account sorts before C1 and C2, which is why the activity without an account is on the
// first page in the tests that print the whole selection.
const QString OrdineConti = QStringLiteral("T.IdContoTp, T.IdConto, T.IdDestinazione, T.DataInizio DESC");

} // namespace

// Four activities fall into three groups and the number runs on across them: 1 for Senza conto, 2
// and 3 for the Rossi activities, 4 for Bianchi. The assignee rows must not advance it.
TEST_F(StampeAnalisi, GruppiPerContoSuPagineProprieNumeratiUnaVoltaPerAttivita)
{
    const QStringList pagine = Stampa(QString(), OrdineConti);
    ASSERT_EQ(pagine.size(), 3) << pagine.join(QStringLiteral("\n----\n")).toStdString();
    for (const QString &p : pagine) {
        EXPECT_TRUE(p.contains(QStringLiteral("Analisi Movimenti Attività"))) << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral("Ditta di Prova")));
        EXPECT_TRUE(p.contains(QStringLiteral("Stampa del 09/03/2026")));
        EXPECT_FALSE(p.contains(QStringLiteral("Periodo")));
        EXPECT_FALSE(p.contains(QStringLiteral("Richiamare")));
        // No agent block for this ordering.
        EXPECT_FALSE(p.contains(QStringLiteral("Agente Uno")));
    }
    // The activity without account or assignee first, alone.
    EXPECT_TRUE(pagine[0].contains(QStringLiteral("Senza conto")));
    EXPECT_FALSE(pagine[0].contains(QStringLiteral("Rossi")));
    // The first account: two activities on the same day, the first with a user and a resource,
    // each printed once with its number; the kind's name in the account block.
    const QString &rossi = pagine[1];
    EXPECT_TRUE(rossi.contains(QStringLiteral("Cliente"))) << rossi.toStdString();
    EXPECT_TRUE(rossi.contains(QStringLiteral("Rossi Spa")));
    EXPECT_TRUE(rossi.contains(QStringLiteral("info@rossi.it")));
    EXPECT_EQ(Conta(rossi, QStringLiteral("Prima attività")), 1) << rossi.toStdString();
    EXPECT_EQ(Conta(rossi, QStringLiteral("Quarta attività")), 1);
    // Two assignees of Prima attività plus one of Quarta attività make three lines, while each
    // description above is still printed once.
    EXPECT_EQ(Conta(rossi, QStringLiteral("Rivolto a")), 3);
    EXPECT_TRUE(rossi.contains(QStringLiteral("Sala riunioni")));
    EXPECT_TRUE(rossi.contains(QStringLiteral("Inserito da")));
    EXPECT_TRUE(rossi.contains(QStringLiteral("Bruno")));
    EXPECT_TRUE(rossi.contains(QStringLiteral("Chiusa")));
    EXPECT_TRUE(rossi.contains(QStringLiteral("In uscita")));
    // Either activity may carry number 2, because both start on the same day and the order has no
    // further key. The word boundary keeps a number such as 12 from matching.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b2\\s+(Prima|Quarta) attività")).match(rossi).hasMatch())
        << rossi.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b3\\s+(Prima|Quarta) attività")).match(rossi).hasMatch());
    EXPECT_TRUE(pagine[2].contains(QStringLiteral("Bianchi Srl")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b4\\s+Seconda attività")).match(pagine[2]).hasMatch())
        << pagine[2].toStdString();
}

TEST_F(StampeAnalisi, NoteERiepilogoSoloSeChiesti)
{
    Imposta(0, 2, 1, 1);
    // These bounds are given for the summary's text, while the rows are chosen by the condition
    // passed to Stampa below. Some ends are left open on purpose, to see how the summary prints
    // them.
    Pars.FieldByName(QStringLiteral("DaData"))->SetAsDateTime(EncodeDate(2026, 3, 1));
    Pars.FieldByName(QStringLiteral("DaIdConto"))->SetAsString(QStringLiteral("C1"));
    Pars.FieldByName(QStringLiteral("A_IdAgente"))->SetAsString(QStringLiteral("A1"));
    const QStringList pagine = Stampa(QStringLiteral("T.IdConto = N'C1' "),
                                      QStringLiteral("T.IdContoTp, T.IdAgente1, T.IdConto, T.IdDestinazione, T.DataInizio DESC"));
    ASSERT_EQ(pagine.size(), 1);
    // pdftotext gives one blank for several.
    const QString p = pagine[0].simplified();
    // With no end date the period shows just its start, and the unset upper account leaves a bare
    // dash where code and name would be.
    EXPECT_TRUE(p.contains(QStringLiteral("Periodo : Dal :01/03/2026 Da Conto : C1 - Rossi Spa A Conto : -")))
        << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("A Agente : A1 - Agente Uno")));
    // Ordered by agent: the agent's block.
    EXPECT_TRUE(p.contains(QStringLiteral("Agente")));
    // Both activities of C1 print the label, although Quarta attività has empty notes.
    EXPECT_EQ(Conta(p, QStringLiteral("Note")), 2);
    EXPECT_TRUE(p.contains(QStringLiteral("Richiamare lunedì")));
}

// The notes' foot keeps only the notes of each activity, and prints as when every field was kept.
TEST_F(StampeAnalisi, NoteComeConTuttiICampi)
{
    Imposta(0, 0, 1, 0);
    const auto stampa = [&](const std::function<void(TGeneratoreReport &)> &prepara) {
        std::unique_ptr<TfKP7ReportB> m = PreparaStampaAnalisiMov(nullptr, nullptr, Pars, QString(), OrdineConti);
        return m ? Genera(*m, prepara) : TDocumentoReport();
    };
    const TDocumentoReport note = stampa({});
    // Puts the generator's default field text function in place of whatever the module's hook
    // installed, giving a second document to compare with the first.
    const TDocumentoReport tutti =
        stampa([](TGeneratoreReport &g) { g.TestoCampo = &TGeneratoreReport::TestoCampoPredefinito; });
    ASSERT_EQ(note.Pagine.size(), 3);
    ASSERT_EQ(tutti.Pagine.size(), note.Pagine.size());
    // Compares the page texts in the generated documents directly, without going through the PDF.
    // The page counts are asserted equal first, so the index is valid in both.
    for (int i = 0; i < note.Pagine.size(); ++i)
        EXPECT_EQ(note.Pagine[i].Testi, tutti.Pagine[i].Testi) << "pagina " << i + 1;
    QStringList testi;
    for (const TTestoPagina &t : note.Pagine[1].Testi)
        testi << t.Testo;
    // The first activity's notes under it, before the next activity of the account.
    const qsizetype nota = testi.indexOf(QStringLiteral("Richiamare lunedì"));
    ASSERT_GE(nota, 0) << testi.join(QLatin1Char('|')).toStdString();
    EXPECT_LT(testi.indexOf(QStringLiteral("Prima attività")), nota);
    EXPECT_EQ(testi.count(QStringLiteral("Note")), 2);
}

// Ordering by date puts the whole selection in one group on one page, so the account is repeated
// beside its activities: twice for Rossi, once for Bianchi, and not at all for Senza conto. The
// account block's details, such as the e-mail, are left out.
TEST_F(StampeAnalisi, PerDataUnGruppoConIlContoSuOgniAttivita)
{
    Imposta(0, 7);
    const QStringList pagine = Stampa(QString(), QStringLiteral("T.DataInizio "));
    ASSERT_EQ(pagine.size(), 1);
    const QString &p = pagine[0];
    EXPECT_TRUE(p.contains(QStringLiteral("Analisi Attività"))) << p.toStdString();
    EXPECT_FALSE(p.contains(QStringLiteral("Analisi Movimenti")));
    EXPECT_EQ(Conta(p, QStringLiteral("Cliente")), 3);
    EXPECT_EQ(Conta(p, QStringLiteral("Rossi Spa")), 2);
    EXPECT_EQ(Conta(p, QStringLiteral("Bianchi Srl")), 1);
    EXPECT_FALSE(p.contains(QStringLiteral("info@rossi.it")));
    EXPECT_TRUE(p.contains(QStringLiteral("Pagina:")));
}

TEST_F(StampeAnalisi, PerUtenteIlBloccoInseritoDa)
{
    Imposta(0, 4);
    // The condition drops activity 12, whose user is 0. Anna entered 13 and 11 and Bruno entered
    // 10, hence two pages.
    const QStringList pagine = Stampa(QStringLiteral("T.IdOperatore > 0 "),
                                      QStringLiteral("T.IdOperatore, T.DataInizio DESC, T.IdContoTp, T.IdConto, T.IdDestinazione "));
    // One page per user who entered activities, whatever the kinds of their assignees.
    ASSERT_EQ(pagine.size(), 2);
    EXPECT_TRUE(pagine[0].contains(QStringLiteral("Inserito da:"))) << pagine[0].toStdString();
    EXPECT_TRUE(pagine[0].contains(QStringLiteral("Anna")));
    EXPECT_TRUE(pagine[1].contains(QStringLiteral("Bruno")));
    EXPECT_FALSE(pagine[0].contains(QStringLiteral("Rivolto A ")));
}

TEST_F(StampeAnalisi, UnGruppoSuPiuPagineNumeraDiSeguito)
{
    QString sql;
    for (int i = 0; i < 40; ++i) {
        // Activities 100 to 139 all belong to C2. The day wraps after 28, so number 128 starts on
        // 1 January again, as 100 does, and the padding to two digits keeps the date valid.
        sql += QStringLiteral("INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataInizio, IdContoTp, IdConto, "
                              "IdTipoAttivita, Descrizione) VALUES (%1, 2025, %1, '2025-01-01 00:00:00', "
                              "'2025-01-%2 00:00:00', 'CL', 'C2', 'TEL', 'Giro %1');\n")
                   .arg(100 + i)
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        // Two assignees per activity give 80 detail rows for 40 activities, so a number that
        // advanced per row would be caught. The insert names no columns and relies on their order
        // in the table.
        sql += QStringLiteral("INSERT INTO xcom_MovimentiD VALUES (%1, 1, 0), (%1, 2, 0);\n").arg(100 + i);
    }
    Ditta.Esegui(sql);
    // The year keeps out the four activities of DatiProva, which are from 2026.
    const QStringList pagine = Stampa(QStringLiteral("T.Anno = 2025 "), OrdineConti);
    ASSERT_GE(pagine.size(), 2);
    const QString tutto = pagine.join(QLatin1Char('\n'));
    QList<int> numeri;
    // Captures the running number at the start of a line and not the one inside the description.
    // Comparing the whole list below also catches numbers that are skipped, repeated, out of order
    // or restarted on a new page.
    const QRegularExpression numero(QStringLiteral("(?m)^\\s*(\\d+)\\s+Giro \\d+"));
    for (auto it = numero.globalMatch(tutto); it.hasNext();)
        numeri << it.next().captured(1).toInt();
    QList<int> attesi;
    for (int i = 1; i <= 40; ++i)
        attesi << i;
    EXPECT_EQ(numeri, attesi) << tutto.toStdString();
    // The group's head prints once, on its first page.
    EXPECT_EQ(Conta(tutto, QStringLiteral("Bianchi Srl")), 1);
}

TEST_F(StampeAnalisi, ElencoSinteticoUnaVoltaPerAttivitaEdElencoPerDestinatario)
{
    Imposta(1, 0, 0, 1);
    QStringList pagine = Stampa(QString(), OrdineConti);
    ASSERT_EQ(pagine.size(), 3);
    EXPECT_TRUE(pagine[1].contains(QStringLiteral("Elenco sintetico movimenti attività")));
    EXPECT_TRUE(pagine[1].contains(QStringLiteral("Periodo :")));
    EXPECT_TRUE(pagine[1].contains(QStringLiteral("Rossi Spa"))) << pagine[1].toStdString();
    EXPECT_TRUE(pagine[1].contains(QStringLiteral("Cliente")));
    EXPECT_EQ(Conta(pagine[1], QStringLiteral("Prima attività")), 1);
    // The number must start the line and be followed by the date. It is 2 because Senza conto took
    // 1 on the page before.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("(?m)^\\s*2\\s+02/03/2026")).match(pagine[1]).hasMatch())
        << pagine[1].toStdString();
    EXPECT_TRUE(pagine[2].contains(QStringLiteral("Bianchi Srl")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("(?m)^\\s*4\\s+03/03/2026")).match(pagine[2]).hasMatch());

    Imposta(2, 0);
    pagine = Stampa(QString(), OrdineConti);
    ASSERT_EQ(pagine.size(), 3);
    EXPECT_TRUE(pagine[1].contains(QStringLiteral("Elenco Movimenti Attività")));
    // This report prints a row per assignee: two for Prima attività and one for Quarta attività,
    // so the town appears three times.
    EXPECT_EQ(Conta(pagine[1], QStringLiteral("Prima attività")), 2);
    EXPECT_EQ(Conta(pagine[1], QStringLiteral("Torino")), 3);
    EXPECT_FALSE(pagine[1].contains(QStringLiteral("Periodo")));
}

// For the three reports, a condition that is never true still gives one page with the company's
// name and the page number. The summary is asked for here, yet it does not print when there are no
// rows.
TEST_F(StampeAnalisi, SelezioneVuotaStampaTestataEPiede)
{
    for (int stampa : {0, 1, 2}) {
        Imposta(stampa, 0, 1, 1);
        const QStringList pagine = Stampa(QStringLiteral("1 = 0 "), OrdineConti);
        ASSERT_EQ(pagine.size(), 1) << stampa;
        EXPECT_TRUE(pagine[0].contains(QStringLiteral("Ditta di Prova"))) << stampa;
        EXPECT_TRUE(pagine[0].contains(QStringLiteral("Pagina:")));
        EXPECT_FALSE(pagine[0].contains(QStringLiteral("Periodo")));
    }
}

TEST_F(StampeAnalisi, ModelloDellaDittaEDiUnAltraDitta)
{
    Tfwlra0017s m;
    // This module serves just to write template files. Stampa creates its own, so the changed
    // title can reach the print only through a saved template.
    m.ppReport()->TrovaComponente(QStringLiteral("Titolo"))->Testo = QStringLiteral("Attività della ditta");
    QDir().mkpath(Dir.filePath(QStringLiteral("custom/Reports/ALTRA")));
    // The current company is PROVA, so a template in ALTRA's folder must leave the built-in title
    // in place.
    SalvaModello(*m.ppReport(), Dir.filePath(QStringLiteral("custom/Reports/ALTRA/wlra0017s.rtm")));
    // Another company's template is not this one's.
    QStringList pagine = Stampa(QStringLiteral("T.IdConto = N'C2' "), OrdineConti);
    ASSERT_EQ(pagine.size(), 1);
    EXPECT_TRUE(pagine[0].contains(QStringLiteral("Analisi Movimenti Attività")));

    QDir().mkpath(Dir.filePath(QStringLiteral("custom/Reports/PROVA")));
    SalvaModello(*m.ppReport(), Dir.filePath(QStringLiteral("custom/Reports/PROVA/wlra0017s.rtm")));
    Imposta(0, 0, 1, 1);
    pagine = Stampa(QStringLiteral("T.IdConto = N'C1' "), OrdineConti);
    ASSERT_EQ(pagine.size(), 1);
    EXPECT_TRUE(pagine[0].contains(QStringLiteral("Attività della ditta"))) << pagine[0].toStdString();
    // The module's settings reach the loaded layout too.
    EXPECT_TRUE(pagine[0].contains(QStringLiteral("Periodo")));
    EXPECT_TRUE(pagine[0].contains(QStringLiteral("Richiamare lunedì")));
    // Both of C1's activities are selected alone here, so the numbering starts at 1 and not at 2
    // as in the full print.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b1\\s+(Prima|Quarta) attività")).match(pagine[0]).hasMatch());
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

TEST_F(StampeAnalisi, MemoConTitoloEDueOPiuPagine)
{
    TfDlgMemo_s m;
    m.InitReport(nullptr);
    // A title whose single colon is at the end loses it in print, and an empty text still gives
    // one page.
    m.InitPars(QStringLiteral("Note Attività:"), QString());
    TDocumentoReport d = Genera(m);
    ASSERT_EQ(d.Pagine.size(), 1);
    ASSERT_TRUE(ScriviPdf(d, Pdf));
    QString testo = TestoPaginaPdf(Pdf).simplified();
    EXPECT_TRUE(testo.startsWith(QStringLiteral("Note Attività Stampa del 09/03/2026"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Ditta di Prova")));
    EXPECT_FALSE(testo.contains(QStringLiteral("Note Attività:")));

    QStringList righe;
    for (int i = 1; i <= 150; ++i)
        righe << QStringLiteral("Riga %1 delle note dell'attività").arg(i);
    // The same module is printed again with new values and no second initialisation. This title
    // has another colon inside, so it keeps the final one too. The 150 lines are there to run past
    // one page.
    m.InitPars(QStringLiteral("Note: varie:"), righe.join(QLatin1Char('\n')));
    d = Genera(m);
    ASSERT_GE(d.Pagine.size(), 2);
    ASSERT_TRUE(ScriviPdf(d, Pdf));
    Conserva();
    testo = TestoPaginaPdf(Pdf);
    // The text is read from the whole document, so one title per page makes the count equal to the
    // number of pages.
    EXPECT_EQ(Conta(testo, QStringLiteral("Note: varie:")), int(d.Pagine.size()));
    // The word after the number matters: "Riga 1" alone would also match Riga 10 or Riga 150.
    EXPECT_TRUE(testo.contains(QStringLiteral("Riga 1 delle")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Riga 150 delle")));
    EXPECT_EQ(m.XReport->NomeDocumento.isEmpty(), false);
}

// The templates shipped under resources/reports are the built-in layouts written out. With
// KP7_AGGIORNA_MODELLI set they are written again there.
TEST(ModelliStampeCRM, SpeditiComeIlLayoutPredefinito)
{
    // Pairs a template's file name with the function that builds its layout. A layout added or
    // renamed in the code needs its entry here to be compared.
    ControllaModelliSpediti({
        {"wlra0017s.rtm", CostruisciLayoutAnalisiMov},
        {"wlra0017s_A.rtm", CostruisciLayoutAnalisiAttivita},
        {"wlra0017s_002.rtm", CostruisciLayoutElencoSinteticoMov},
        {"wlra0017s_003.rtm", CostruisciLayoutElencoMov},
        {"wlra0016s.rtm", CostruisciReportFlusso},
        {"DlgMemo_s.rtm", [](TReport &r) {
             // The memo's layout is built on top of the base report, so the two calls must stay in
             // this order and are wrapped in one function.
             CostruisciReportBase(r);
             CostruisciLayoutMemo(r);
         }},
        {"wlra0067s.rtm", CostruisciLayoutRecapiti},
        {"wlra0102s.rtm", CostruisciLayoutSettori},
        {"wlra0105s.rtm", CostruisciLayoutCollezioni},
        {"wlra0200s.rtm", CostruisciLayoutModelliImport},
    });
}
