// The report modules without windows: report id, document names, variant choice, file lookup,
// query override, template loading, printer defaults and their assignment, object tests.

#include "base/errori.h"
#include "base/tdatetime.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "platform/stampa_raw.h"
#include "reports/engine/modello_report.h"
#include "reports/engine/modello_xml.h"
#include "reports/printing/associazione_report.h"
#include "reports/printing/modulo_report.h"
#include "reports/printing/stampa_su.h"
#include "ui/dati_ini.h"

#include "login_prova.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A module of the class the test names (the report id is its name from the third character).
class ModuloProva : public TfKP7ReportB {
public:
    // The default class gives the report id "Listino", the IdReport used by most rows and template
    // files in these tests. Passing another class name, such as "Tr", exercises the edge cases of
    // the id.
    explicit ModuloProva(QString classe = QStringLiteral("TrListino")) : FClasse(std::move(classe))
    {
        // Fixed printer names stand in for the system's list, so results do not depend on the
        // machine. "Predefinita" and "Sparita", used further down, are deliberately not among
        // them.
        StampantiSistema = [] { return QStringList{QStringLiteral("Laser Ufficio"), QStringLiteral("Aghi Magazzino")}; };
        // The lambda keeps a pointer to this object, so a module must stay where it was built.
        // Each opening appends one whole list to Offerte, which makes Offerte.size() the number of
        // times the dialog was opened.
        OnSceltaVariante = [this](const QList<TVoceVariante> &voci) {
            Offerte << voci;
            // The answer is a Progressivo, not a position in the list. Every negative Scelta takes
            // the first entry, which needs a list that is not empty; 0 or more is returned as it
            // is, even if no entry has that progressive.
            return Scelta < 0 ? voci.first().Progressivo : Scelta;
        };
    }
    // A virtual call made while the base constructor runs cannot reach this override, so the id
    // has to be derived from the class name after construction.
    QString NomeClasse() const override { return FClasse; }
    QList<QList<TVoceVariante>> Offerte;
    int Scelta = -1;  // the progressive the dialog answers; -1 keeps the first

private:
    QString FClasse;
};

// Creates the missing parent folders, then replaces any previous content. ASSERT_TRUE leaves only
// this helper when the open fails: the failure is recorded, but the calling test goes on. The
// QFile destructor closes and flushes, so the content can be read as soon as the call returns.
void ScriviFile(const QString &file, const QByteArray &testo = "x")
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo);
}

// A login database "DBLogon", the user 2 of company DEMO with customisation and models folders in a
// temporary folder; the user, the application id and the current printer are put back afterwards.
class ModuloReport : public ::testing::Test {
protected:
    // Declared before login because members are destroyed in reverse order: the database object
    // goes first, and only then is the temporary folder removed.
    QTemporaryDir dir;
    TXDatabase login;
    // Collects the messages the modules would show. googletest builds a new fixture for each test,
    // so the counts of MessaggiPersonalizzati start from zero and cover the whole test.
    UiScriptata ui;
    // The saved values are copied by the member initialisers, which run before SetUp changes the
    // globals. Moving these copies into SetUp after the assignments would save the test values
    // instead.
    TUtenteCorrente salvaUtente = UtenteCorrente();
    int salvaApplicazione = DatiINI().IdApplicazione;
    QString salvaStampante = StampanteCorrente();
    TApplConfig salvaConfig = ApplConfig;

    void SetUp() override
    {
        // The tests' queries reach this connection by name, so the same "DBLogon" must be given to
        // each TXQuery.
        login.SetDatabaseName(QStringLiteral("DBLogon"));
        ApriLoginProva(dir, login);
        // Must agree with the 90 written as IdApplicazione in the rows the tests insert, otherwise
        // no variant or printer row would match.
        DatiINI().IdApplicazione = 90;
        // A reference to the shared user object: the assignments below are seen by the modules at
        // once, and TearDown has to undo them.
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 2;
        u.DatiDitta.Id = QStringLiteral("DEMO");
        // The trailing slash matters where folder and name are simply joined. Neither folder is
        // created here; a test that needs one makes it through ScriviFile or mkpath.
        u.Cartelle.Custom = dir.filePath(QStringLiteral("custom")) + QLatin1Char('/');
        u.Cartelle.Modelli = dir.filePath(QStringLiteral("modelli")) + QLatin1Char('/');
        // A name outside the module's printer list: if it is still current after a call, no
        // associated printer was applied.
        ImpostaStampanteCorrente(QStringLiteral("Predefinita"));
    }
    void TearDown() override
    {
        // googletest runs TearDown even after a fatal assertion in the test body, so the globals
        // are put back for the following tests in that case too.
        UtenteCorrente() = salvaUtente;
        DatiINI().IdApplicazione = salvaApplicazione;
        ImpostaStampanteCorrente(salvaStampante);
        ApplConfig = salvaConfig;
    }
    // Only composes the path, for writing a file or for comparing with the one a module found;
    // nothing is created.
    QString Reports(const QString &file) const { return dir.filePath(QStringLiteral("custom/Reports/") + file); }
    void Esegui(const QString &sql) { login.ExecuteDirect(sql); }
};

// ---------------------------------------------------------------- names

TEST(NomiReport, ReportIdDallaClasseEDocumentoPulito)
{
    // The first two characters are dropped without looking at them. A name of exactly two leaves
    // an empty id, and one of three leaves its last character.
    EXPECT_EQ(NomeReportDaClasse(QStringLiteral("TrListino")), QStringLiteral("Listino"));
    EXPECT_EQ(NomeReportDaClasse(QStringLiteral("Tr")), QString());
    EXPECT_EQ(NomeReportDaClasse(QStringLiteral("Trx")), QStringLiteral("x"));
    ModuloProva corto(QStringLiteral("Tr"));
    EXPECT_EQ(corto.GetNomeReport(), QString());
    // Without an override the class is the module's own.
    TfKP7ReportB base;
    EXPECT_EQ(base.GetNomeReport(), QStringLiteral("KP7ReportB"));

    // Each forbidden or control character becomes one hyphen, without merging neighbours: in
    // "riga\tuno\r\n" the tab gives one and CR and LF one each, hence "riga-uno--". Spaces,
    // accents, brackets and dots stay, so an extension survives.
    const struct {
        QString in, out;
    } casi[] = {
        {QStringLiteral("Listino prezzi"), QStringLiteral("Listino prezzi")},
        {QStringLiteral("Fatture: 1/2026"), QStringLiteral("Fatture- 1-2026")},
        {QStringLiteral("a\"b*c<d>e?f\\g|h"), QStringLiteral("a-b-c-d-e-f-g-h")},
        {QStringLiteral("riga\tuno\r\n"), QStringLiteral("riga-uno--")},
        {QStringLiteral("Città (2026).pdf"), QStringLiteral("Città (2026).pdf")},
    };
    for (const auto &c : casi)
        EXPECT_EQ(PulisciNomeDocumento(c.in), c.out) << c.in.toStdString();
}

TEST(NomiReport, ClasseSostituitaSoloSeRegistrata)
{
    const TClasseReport propria{QStringLiteral("TrListino"), {}};
    EXPECT_EQ(GetClasseReport(propria).Nome, QStringLiteral("TrListino"));
    // Registered in capitals on purpose: the lookup of "TrListino" must ignore case.
    RegistraSostituzioneReport(QStringLiteral("TRLISTINO"), TClasseReport{QStringLiteral("TrListinoCliente"), {}});
    EXPECT_EQ(GetClasseReport(propria).Nome, QStringLiteral("TrListinoCliente"));
    // The registrations outlive this test's objects. Emptying them both proves the fallback to the
    // module's own class and keeps the replacement out of later tests.
    SvuotaSostituzioniReport();
    EXPECT_EQ(GetClasseReport(propria).Nome, QStringLiteral("TrListino"));
}

// ---------------------------------------------------------------- file lookup

TEST(RicercaFileReport, DittaPoiReportsPoiModelli)
{
    QTemporaryDir dir;
    const QString base = dir.path() + QLatin1Char('/');
    // The members are, in order, the reports folder, the models folder and the company code, which
    // becomes a subfolder of the first.
    const TCartelleReport c{base + QStringLiteral("Reports/"), base + QStringLiteral("Modelli/"), QStringLiteral("DEMO")};
    struct Caso {
        const char *nome;
        QStringList file;  // made under base
        QString estensione, sottocartella;
        QString atteso;  // under base
    };
    // The order is company folder, reports folder, then the models subfolder if one is given. With
    // no file at all the answer is still a path: the models one when a subfolder is given, else
    // the plain reports one. Matching ignores case but the path keeps the spelling on disk, so
    // Listino.rtm finds REPORTS/demo/LISTINO.RTM. In the last row ScriviFile turns Listino.rtm
    // into a directory.
    const Caso casi[] = {
        {"company wins", {"Reports/DEMO/Listino.rtm", "Reports/Listino.rtm"}, ".rtm", "", "Reports/DEMO/Listino.rtm"},
        {"reports folder", {"Reports/Listino.rtm", "Reports/ALTRA/Listino.rtm"}, ".rtm", "", "Reports/Listino.rtm"},
        {"none: the plain candidate", {}, ".rtm", "", "Reports/Listino.rtm"},
        {"none with a subfolder: the models one", {}, ".rep", "ReportAghi", "Modelli/ReportAghi/Listino.rep"},
        {"reports before models", {"Reports/Listino.rep", "Modelli/ReportAghi/Listino.rep"}, ".rep", "ReportAghi",
         "Reports/Listino.rep"},
        {"case from Windows", {"REPORTS/demo/LISTINO.RTM"}, ".rtm", "", "REPORTS/demo/LISTINO.RTM"},
        {"models in another case", {"modelli/reportaghi/listino.REP"}, ".rep", "ReportAghi",
         "modelli/reportaghi/listino.REP"},
        {"a folder is no file", {"Reports/Listino.rtm/x"}, ".rtm", "", "Reports/Listino.rtm"},
    };
    for (const Caso &caso : casi) {
        // Files left by the previous row could win the search, so the tree is rebuilt each time.
        // removeRecursively also deletes base itself, hence the mkpath after it.
        QDir(base).removeRecursively();
        QDir().mkpath(base);
        for (const QString &f : caso.file)
            ScriviFile(base + f);
        EXPECT_EQ(CercaFileReport(c, QStringLiteral("Listino"), caso.estensione, caso.sottocartella), base + caso.atteso)
            << caso.nome;
    }
    // A company code that would climb out of the reports folder is not used as a folder.
    QDir(base).removeRecursively();
    // With the code "..", Reports/../Listino.rtm would lead to exactly this file. The expected
    // answer is the plain path in Reports, which does not exist, so the file written here must not
    // be found.
    ScriviFile(base + QStringLiteral("Listino.rtm"));
    const TCartelleReport fuori{base + QStringLiteral("Reports/"), base, QStringLiteral("..")};
    EXPECT_EQ(CercaFileReport(fuori, QStringLiteral("Listino"), QStringLiteral(".rtm")),
              base + QStringLiteral("Reports/Listino.rtm"));
}

// ---------------------------------------------------------------- variant choice

TEST_F(ModuloReport, VarianteDaReportsUtenti)
{
    struct Caso {
        const char *nome;
        // Each string holds IdDitta, IdUtente, Progressivo, NomeFile and DsReport, as SQL text. An
        // empty company and user 0 stand for everyone.
        QStringList righe;  // values of ReportsUtenti after IdApplicazione and IdReport 'Listino'
        int scelta;
        QString atteso;
        QStringList offerte;  // descriptions offered, when the dialog opens
    };
    // Only the rows of the most specific level count: company with user, then the company, then
    // the rest. A single row left is taken without asking. With progressives 7 and 3 for DEMO and
    // user 2, the dialog gets "Prima" (3) and "Seconda" (7), not the general row; the answer 7
    // gives "ListinoB". A NULL template name leaves the report's own name.
    const Caso casi[] = {
        {"no row", {}, -1, "Listino", {}},
        {"every company and user", {"'', 0, 1, 'ListinoTutti', 'Tutti'"}, -1, "ListinoTutti", {}},
        {"company and user hide the rest",
         {"'', 0, 1, 'ListinoTutti', 'Tutti'", "'DEMO', 0, 1, 'ListinoDitta', 'Ditta'", "'', 2, 1, 'ListinoUtente', 'U'",
          "'DEMO', 2, 1, 'ListinoMio', 'Mio'"},
         -1, "ListinoMio", {}},
        {"this company before this user", {"'', 2, 1, 'ListinoUtente', 'U'", "'DEMO', 0, 1, 'ListinoDitta', 'Ditta'"}, -1,
         "ListinoDitta", {}},
        {"others are not read", {"'ALTR', 2, 1, 'Altra', 'A'", "'DEMO', 3, 1, 'AltroUtente', 'B'"}, -1, "Listino", {}},
        {"two rows offered in progressive order",
         {"'DEMO', 2, 7, 'ListinoB', 'Seconda'", "'DEMO', 2, 3, 'ListinoA', 'Prima'", "'', 0, 1, 'ListinoTutti', 'T'"}, 7,
         "ListinoB", {"Prima", "Seconda"}},
        {"keeping the first", {"'DEMO', 2, 7, 'ListinoB', 'Seconda'", "'DEMO', 2, 3, 'ListinoA', 'Prima'"}, -1,
         "ListinoA", {"Prima", "Seconda"}},
        {"a row without template name", {"'DEMO', 2, 1, NULL, NULL"}, -1, "Listino", {}},
    };
    for (const Caso &caso : casi) {
        // The database lives for the whole test, so the rows of the previous case have to go
        // first.
        Esegui(QStringLiteral("DELETE FROM ReportsUtenti"));
        for (const QString &r : caso.righe)
            Esegui(QStringLiteral("INSERT INTO ReportsUtenti (IdApplicazione, IdReport, IdDitta, IdUtente, Progressivo,"
                                  " NomeFile, DsReport) VALUES (90, 'Listino', ") +
                   r + QLatin1Char(')'));
        // A new module for every case: one that has already resolved a name does not read the
        // table again for it.
        ModuloProva m;
        m.Scelta = caso.scelta;
        // Passed empty, it makes the module start from its own report id and comes back with the
        // template chosen.
        QString nome;
        m.GetVarianteReport(nome);
        EXPECT_EQ(nome, caso.atteso) << caso.nome;
        EXPECT_EQ(m.NomeOriginale, QStringLiteral("Listino")) << caso.nome;
        // All openings are flattened into one list, so a dialog opened twice would show up as
        // repeated descriptions.
        QStringList offerte;
        for (const auto &o : m.Offerte)
            for (const TVoceVariante &v : o)
                offerte << v.Descrizione;
        EXPECT_EQ(offerte, caso.offerte) << caso.nome;
    }
}

TEST_F(ModuloReport, StessoNomeNonRilegge)
{
    // Without a column list the values follow the table's column order: application, report,
    // company, user, progressive, template name, description. A column added to the table would
    // break these two inserts.
    Esegui(QStringLiteral("INSERT INTO ReportsUtenti VALUES (90, 'Listino', 'DEMO', 2, 1, 'ListinoA', 'Prima')"));
    Esegui(QStringLiteral("INSERT INTO ReportsUtenti VALUES (90, 'Listino', 'DEMO', 2, 2, 'ListinoB', 'Seconda')"));
    ModuloProva m;
    m.Scelta = 2;
    QString nome;
    m.GetVarianteReport(nome);
    EXPECT_EQ(nome, QStringLiteral("ListinoB"));
    // An arbitrary non-zero mark: if it survives the second call, the module kept its state
    // instead of starting over.
    m.TipoEmulazione = 4;
    // Nothing more is read: the table could be gone, the dialog does not open again.
    Esegui(QStringLiteral("DROP TABLE ReportsUtenti"));
    // The original name in another case still counts as the same report, and the variable receives
    // the variant already chosen, not the name passed in.
    nome = QStringLiteral("LISTINO");
    m.GetVarianteReport(nome);
    EXPECT_EQ(nome, QStringLiteral("ListinoB"));
    EXPECT_EQ(m.Offerte.size(), 1);
    EXPECT_EQ(m.TipoEmulazione, 4);
    // Another name is read, and fails: the warning, false, and the emulation forgotten.
    EXPECT_FALSE(m.ImpostaReport(QStringLiteral("Altro")));
    ASSERT_EQ(ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(ui.MessaggiPersonalizzati[0].titolo, QStringLiteral("Attenzione"));
    EXPECT_EQ(m.TipoEmulazione, 0);
    // The name whose lookup failed must not be recorded as the report in use.
    EXPECT_FALSE(m.NomeOriginale.compare(QStringLiteral("Altro"), Qt::CaseInsensitive) == 0);
}

// ---------------------------------------------------------------- query override

TEST_F(ModuloReport, SalvaQueryRilettaDaImpostaQuery)
{
    Esegui(QStringLiteral("INSERT INTO Utenti (IdUtente, DsUtente) VALUES (1, 'Zeta'), (2, 'Alfa'), (3, 'Beta')"));
    TXQuery principale, secondaria;
    principale.XSQLIndex = 0;
    // A group in braces holds an optional clause: XWHERE and XORDERBY are replaced by the text
    // given to ImpostaQuery, and an empty text removes the whole group. The clause may come with
    // its keyword or without: "WHERE IdUtente > 1" here and "IdUtente = 2" in the next test both
    // end up with a single WHERE.
    principale.SetXSQL({QStringLiteral("SELECT IdUtente, DsUtente FROM Utenti"), QStringLiteral("{WHERE XWHERE}"),
                        QStringLiteral("{ORDER BY XORDERBY}")});
    secondaria.XSQLIndex = 1;
    secondaria.SetXSQL({QStringLiteral("SELECT DsUtente FROM Utenti WHERE IdUtente = :Id"),
                        QStringLiteral("{AND XWHERE}")});
    // The file as "Salva query" writes it, in another case, and with the sections in reverse.
    QStringList righe;
    // Section 1 is written before section 0, so a section must be found by its number and not by
    // its position.
    righe << BloccoSezioneQuery(1, secondaria.XSQL()) << BloccoSezioneQuery(0, principale.XSQL());
    // Only the first element is lowered. Section 1 must still be found, and its SQL is expected
    // below with its capitals intact.
    righe[0] = righe[0].toLower();
    ScriviFile(Reports(QStringLiteral("DEMO/Listino.sql")), righe.join(QLatin1Char('\n')).toUtf8());

    ModuloProva m;
    TXQuery q;
    q.SetDatabaseName(QStringLiteral("DBLogon"));
    q.UsaDizionario = false;
    // On success the query is already open, which is why the loop below reads without calling
    // Open. On failure the first warning is printed with the assertion, as it holds the reason.
    ASSERT_TRUE(m.ImpostaQuery(&q, 0, QStringLiteral("WHERE IdUtente > 1"), QStringLiteral("ORDER BY DsUtente")))
        << (ui.MessaggiPersonalizzati.isEmpty() ? "" : ui.MessaggiPersonalizzati[0].testo.toStdString());
    EXPECT_EQ(m.StampaSu->XDEFFiles.SQL, Reports(QStringLiteral("DEMO/Listino.sql")));
    EXPECT_EQ(q.SQL(), (QStringList{QStringLiteral("SELECT IdUtente, DsUtente FROM Utenti"),
                                    QStringLiteral("WHERE IdUtente > 1"), QStringLiteral("ORDER BY DsUtente")}));
    QStringList letti;
    for (; !q.Eof(); q.Next())
        letti << q.FieldByName(QStringLiteral("DsUtente"))->AsString();
    // The filter drops user 1, "Zeta", and the order clause sorts the other two by name.
    EXPECT_EQ(letti, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta")}));

    // The parameters the form set stay; empty clauses take their groups away.
    TXQuery p;
    p.SetDatabaseName(QStringLiteral("DBLogon"));
    p.UsaDizionario = false;
    p.SetSQL(QStringLiteral("SELECT DsUtente FROM Utenti WHERE IdUtente = :Id"));
    // Set before ImpostaQuery, since this is what is being checked: replacing the SQL must not
    // lose the value. User 3 is "Beta", the name expected below.
    p.ParamByName(QStringLiteral("Id"))->SetAsInteger(3);
    ASSERT_TRUE(m.ImpostaQuery(&p, 1, QString(), QString()));
    // Section 1 has two lines, but the clause is empty, so the {AND XWHERE} line disappears
    // altogether and leaves no blank line.
    EXPECT_EQ(p.SQL(), QStringList{QStringLiteral("SELECT DsUtente FROM Utenti WHERE IdUtente = :Id")});
    EXPECT_EQ(p.FieldByName(QStringLiteral("DsUtente"))->AsString(), QStringLiteral("Beta"));

    // A section the file lacks: the warning names it, false, the query closed.
    TXQuery r;
    r.SetDatabaseName(QStringLiteral("DBLogon"));
    EXPECT_FALSE(m.ImpostaQuery(&r, 5, QString(), QString()));
    // Exactly one message for the whole test also proves that the two successful calls above gave
    // no warning.
    ASSERT_EQ(ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_TRUE(ui.MessaggiPersonalizzati[0].testo.contains(QStringLiteral("[SQL_5]")));
    EXPECT_FALSE(r.Active());
}

TEST_F(ModuloReport, SenzaFileLaQueryUsaIlSuoModello)
{
    Esegui(QStringLiteral("INSERT INTO Utenti (IdUtente, DsUtente) VALUES (1, 'Zeta'), (2, 'Alfa')"));
    ModuloProva m;
    TXQuery q;
    q.SetDatabaseName(QStringLiteral("DBLogon"));
    q.UsaDizionario = false;
    // The template now belongs to the query itself and is used because no .sql file is found for
    // the report.
    q.SetXSQL({QStringLiteral("SELECT DsUtente FROM Utenti"), QStringLiteral("{WHERE XWHERE}")});
    ASSERT_TRUE(m.ImpostaQuery(&q, 0, QStringLiteral("IdUtente = 2"), QString()));
    // The path is kept for "Salva query" though the file is missing.
    EXPECT_EQ(m.StampaSu->XDEFFiles.SQL, Reports(QStringLiteral("Listino.sql")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("DsUtente"))->AsString(), QStringLiteral("Alfa"));

    // No template: the SQL the form set stays.
    TXQuery s;
    s.SetDatabaseName(QStringLiteral("DBLogon"));
    s.UsaDizionario = false;
    s.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM Utenti"));
    ASSERT_TRUE(m.ImpostaQuery(&s, 0, QStringLiteral("IdUtente = 2"), QString()));
    // Both users are counted: the clause passed to ImpostaQuery is not added to plain SQL. Had it
    // been applied, the count would be 1.
    EXPECT_EQ(s.FieldByName(QStringLiteral("N"))->AsInteger(), 2);
}

// ---------------------------------------------------------------- template

TEST_F(ModuloReport, ModelloDellaDittaCaricatoSenzaModelloIlPredefinito)
{
    ModuloProva m;
    // No template: the built-in layout stays, and the descriptor is looked for under the models.
    TReport *predefinito = m.ppReport();
    ASSERT_TRUE(m.ImpostaReport());
    EXPECT_EQ(m.ppReport(), predefinito);
    EXPECT_EQ(m.StampaSu->XDEFFiles.Report, Reports(QStringLiteral("Listino.rtm")));
    EXPECT_EQ(m.StampaSu->XDEFFiles.Aghi, dir.filePath(QStringLiteral("modelli/ReportAghi/Listino.rep")));

    TReport modello;
    CostruisciReportBase(modello);
    // The colon is there to be cleaned: the document name expected after InitReport is "Listino-
    // personalizzato".
    modello.TrovaComponente(QStringLiteral("Titolo"))->Testo = QStringLiteral("Listino: personalizzato");
    QDir().mkpath(Reports(QStringLiteral("DEMO")));
    // Saved with a spelling unlike the "Listino" asked for, so the company lookup has to ignore
    // case here too. The path kept in XDEFFiles is the one on disk.
    SalvaModello(modello, Reports(QStringLiteral("DEMO/listino.RTM")));
    ModuloProva n;
    // Initialised once before loading, so that the EXPECT_FALSE on Inizializzato means something:
    // a newly loaded template must clear the flag, because title, company and print component have
    // to be set up again on the new report.
    n.InitReport(nullptr);
    ASSERT_TRUE(n.ImpostaReport(QStringLiteral("Listino")));
    EXPECT_FALSE(n.Inizializzato);
    // XReport has to follow the loaded report at once; the print component is checked only after
    // the second InitReport.
    EXPECT_EQ(n.XReport, n.ppReport());
    EXPECT_EQ(n.StampaSu->XDEFFiles.Report, Reports(QStringLiteral("DEMO/listino.RTM")));
    n.InitReport(nullptr);
    EXPECT_EQ(n.StampaSu->Report, n.ppReport());
    EXPECT_EQ(n.ppReport()->NomeDocumento, QStringLiteral("Listino- personalizzato"));

    // A file that is not a template of ours: the engine's message as a warning, the layout kept.
    ScriviFile(Reports(QStringLiteral("DEMO/Guasto.rtm")), "object ppReport: TppReport\nend\n");
    ModuloProva g;
    TReport *proprio = g.ppReport();
    EXPECT_FALSE(g.ImpostaReport(QStringLiteral("Guasto")));
    EXPECT_EQ(g.ppReport(), proprio);
    ASSERT_EQ(ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_TRUE(ui.MessaggiPersonalizzati[0].testo.contains(QStringLiteral("Guasto.rtm")))
        << ui.MessaggiPersonalizzati[0].testo.toStdString();
}

TEST_F(ModuloReport, InitReportDittaDocumentoEData)
{
    ApplConfig.RagioneDitta = QStringLiteral("Lirra S.r.l.");
    ApplConfig.DatiAggDitta = QStringLiteral("Forlì");
    // A fixed day whose day and month cannot be confused: 9 March 2026 must be printed as
    // 09/03/2026.
    UtenteCorrente().Data = DataDaQDate(QDate(2026, 3, 9));
    ModuloProva m;
    m.ppReport()->TrovaComponente(QStringLiteral("Titolo"))->Testo = QStringLiteral("Listino <2026>");
    // A null pointer means the module's own report. Title changes have to be made before this
    // call, because the document name is taken from the label here: "Listino <2026>" becomes
    // "Listino -2026-".
    m.InitReport(nullptr);
    EXPECT_TRUE(m.Inizializzato);
    // The company name and its additional data are joined with one space.
    EXPECT_EQ(m.ppReport()->TrovaComponente(QStringLiteral("RagSocDitta"))->Testo, QStringLiteral("Lirra S.r.l. Forlì"));
    EXPECT_EQ(m.ppReport()->NomeDocumento, QStringLiteral("Listino -2026-"));
    // The footer's date is the working date, not today's.
    TComponenteReport *data = m.ppReport()->TrovaComponente(QStringLiteral("Data"));
    ASSERT_TRUE(data->OnGetText);
    // Starts with a different date, so the check passes only if the handler really replaces the
    // text it receives.
    QString testo = QStringLiteral("15/12/2026");
    data->OnGetText(data, testo);
    EXPECT_EQ(testo, QStringLiteral("09/03/2026"));

    // A second report without a title: the class name from its third character, in upper case.
    TReport altro;
    // The module stores the address of the report passed in, in XReport and in the print
    // component. The caller still owns it and must keep it alive while the module prints it.
    m.InitReport(&altro);
    EXPECT_EQ(m.XReport, &altro);
    EXPECT_EQ(m.StampaSu->Report, &altro);
    EXPECT_EQ(altro.NomeDocumento, QStringLiteral("LISTINO"));
    // Without a title label the title the layout carries stays (a labels' layout): the file an
    // export proposes is named by it, not by the class.
    TReport etichette;
    // Must be set before InitReport, which falls back to "LISTINO" only when the report has
    // neither a title label nor a document name.
    etichette.NomeDocumento = QStringLiteral("Stampa etichette anagrafiche");
    m.InitReport(&etichette);
    EXPECT_EQ(etichette.NomeDocumento, QStringLiteral("Stampa etichette anagrafiche"));
}

// ---------------------------------------------------------------- printer defaults

TEST_F(ModuloReport, PredefinitiDiStampa)
{
    // Positional values: id, name, then the control sequences as hexadecimal text. The checks
    // below fix some positions: the first sequence is Reset, the fourth Set17CPI, the last
    // ResetSottolineato.
    Esegui(QStringLiteral("INSERT INTO Emulazioni VALUES (1, 'Epson', '1B40', '1B50', '1B4D', '0F', '1B45', '1B46',"
                          " '1B2D01', '1B2D00')"));
    struct Caso {
        const char *nome;
        // The order is IdDitta, IdUtente, NomePC, NomeStampante, FlAnteprima, NumeroCopie and
        // IdTipoEmulazione.
        QStringList righe;  // values after IdApplicazione, IdReport
        QString computer;
        int copie;
        bool anteprimaDEF, diretta;
        QString stampante;  // the current printer afterwards
        int emulazione;
    };
    // FlAnteprima 0 or NULL clears both flags, 1 asks for the preview, 2 for direct printing;
    // copies 0 or NULL become 1. An empty NomePC fits every computer. Company and user weigh more
    // than the computer: with a general row for PC1 and a DEMO, user 2 row for any computer, the
    // second wins, giving "Laser Ufficio" and no emulation. A printer not installed leaves the
    // current one, and an unknown emulation counts as 0.
    const Caso casi[] = {
        {"no row: flags unchanged, one copy", {}, "PC1", 1, true, true, "Predefinita", 0},
        {"copies 0 print one", {"'', 0, '', 'Laser Ufficio', 0, 0, NULL"}, "PC1", 1, false, false, "Laser Ufficio", 0},
        {"preview", {"'', 0, '', 'Laser Ufficio', 1, 2, NULL"}, "PC1", 2, true, false, "Laser Ufficio", 0},
        {"direct printing", {"'', 0, '', 'Laser Ufficio', 2, 3, NULL"}, "PC1", 3, false, true, "Laser Ufficio", 0},
        {"another computer's row ignored",
         {"'', 0, 'PC2', 'Aghi Magazzino', 2, 4, NULL", "'', 0, '', 'Laser Ufficio', 0, 1, NULL"}, "PC1", 1, false,
         false, "Laser Ufficio", 0},
        {"this computer first",
         {"'', 0, 'PC1', 'Aghi Magazzino', 0, 1, 1", "'DEMO', 2, '', 'Laser Ufficio', 0, 1, NULL"}, "PC1", 1, false,
         false, "Laser Ufficio", 0},
        {"the emulation joined", {"'DEMO', 2, 'PC1', 'Aghi Magazzino', 0, 1, 1"}, "PC1", 1, false, false,
         "Aghi Magazzino", 1},
        {"an unknown emulation and printer", {"'DEMO', 0, '', 'Sparita', 0, 1, 9"}, "PC1", 1, false, false,
         "Predefinita", 0},
        {"a row of NULLs", {"'', 0, '', NULL, NULL, NULL, NULL"}, "PC1", 1, false, false, "Predefinita", 0},
    };
    for (const Caso &caso : casi) {
        Esegui(QStringLiteral("DELETE FROM ReportsStampanti"));
        for (const QString &r : caso.righe)
            Esegui(QStringLiteral("INSERT INTO ReportsStampanti (IdApplicazione, IdReport, IdDitta, IdUtente, NomePC,"
                                  " NomeStampante, FlAnteprima, NumeroCopie, IdTipoEmulazione) VALUES (90, 'Listino', ") +
                   r + QLatin1Char(')'));
        // The previous case may have changed the current printer, which is global and not part of
        // the module.
        ImpostaStampanteCorrente(QStringLiteral("Predefinita"));
        ModuloProva m;
        m.NomePC = caso.computer;
        QString nome;
        // Leaves the module with NomeOriginale "Listino", the id under which the rows above are
        // stored.
        m.GetVarianteReport(nome);
        // Both flags start as true, so the case without rows shows them untouched and a row with
        // FlAnteprima 0 shows them cleared.
        m.StampaSu->FStampaDiretta = true;
        bool anteprimaDEF = true;
        m.ImpostaStampante(anteprimaDEF);
        EXPECT_EQ(m.NumeroCopie, caso.copie) << caso.nome;
        EXPECT_EQ(m.XReport->Copie, caso.copie) << caso.nome;
        EXPECT_EQ(anteprimaDEF, caso.anteprimaDEF) << caso.nome;
        EXPECT_EQ(m.StampaSu->FStampaDiretta, caso.diretta) << caso.nome;
        EXPECT_EQ(StampanteCorrente(), caso.stampante) << caso.nome;
        EXPECT_EQ(m.TipoEmulazione, caso.emulazione) << caso.nome;
        if (caso.emulazione == 1) {
            EXPECT_EQ(m.StampaSu->Emulazione.Reset, QStringLiteral("1B40")) << caso.nome;
            EXPECT_EQ(m.StampaSu->Emulazione.Set17CPI, QStringLiteral("0F")) << caso.nome;
            EXPECT_EQ(m.StampaSu->Emulazione.ResetSottolineato, QStringLiteral("1B2D00")) << caso.nome;
        } else {
            // Without a valid emulation the component must hold a default, empty set, not
            // sequences left over from somewhere else.
            EXPECT_EQ(m.StampaSu->Emulazione, TXEmulazione()) << caso.nome;
        }
    }
}

// A quote in a report id or computer name stays a value.
TEST_F(ModuloReport, AssociazioneScrittaELetta)
{
    // Inserted in reverse, so the list has to be sorted and not just returned in insertion order.
    Esegui(QStringLiteral("INSERT INTO Emulazioni VALUES (2, 'Zeta', '', '', '', '', '', '', '', '')"));
    Esegui(QStringLiteral("INSERT INTO Emulazioni VALUES (1, 'Alfa', '1B40', '', '', '', '', '', '', '')"));
    EXPECT_EQ(ElencoEmulazioni(), (QList<QPair<int, QString>>{{1, QStringLiteral("Alfa")}, {2, QStringLiteral("Zeta")}}));

    // Application, company and user come from the current globals; only report and computer are
    // passed. A quote pasted unescaped into SQL would end the literal early, so both texts contain
    // one.
    const TChiaveAssociazione chiave = ChiaveAssociazioneCorrente(QStringLiteral("L'elenco"), QStringLiteral("PC'1"));
    EXPECT_EQ(chiave.IdApplicazione, 90);
    EXPECT_EQ(chiave.IdDitta, QStringLiteral("DEMO"));
    EXPECT_EQ(chiave.IdUtente, 2);
    // The second argument is only the preview default for a missing row: true gives FlAnteprima 1,
    // false gives 0. Once the row exists the stored value wins, as the later read with false still
    // returns 1.
    TRigaAssociazione r = LeggiAssociazione(chiave, true);
    EXPECT_FALSE(r.Esiste);
    EXPECT_EQ(r.FlAnteprima, 1);
    EXPECT_EQ(LeggiAssociazione(chiave, false).FlAnteprima, 0);
    r.NomeStampante = QStringLiteral("Laser Ufficio");
    r.NumeroCopie = 2;
    ScriviAssociazione(chiave, r);
    r = LeggiAssociazione(chiave, false);
    EXPECT_TRUE(r.Esiste);
    EXPECT_EQ(r.FlAnteprima, 1);
    EXPECT_EQ(r.NumeroCopie, 2);
    r.FlAnteprima = 2;
    r.IdTipoEmulazione = 1;
    // The key is already there, so this write must update. The count of 1 below proves that no
    // second row was added, and with one row MAX simply returns its value.
    ScriviAssociazione(chiave, r);
    TXQuery q;
    q.SetDatabaseName(QStringLiteral("DBLogon"));
    q.UsaDizionario = false;
    q.SetSQL(QStringLiteral("SELECT COUNT(*) AS N, MAX(FlAnteprima) AS F, MAX(IdReport) AS R FROM ReportsStampanti"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("N"))->AsInteger(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("F"))->AsInteger(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("R"))->AsString(), QStringLiteral("L'elenco"));
}

TEST_F(ModuloReport, PredefinitoDalDialogoDiAssociazione)
{
    Esegui(QStringLiteral("INSERT INTO Emulazioni VALUES (1, 'Epson', '1B40', '1B50', '', '', '', '', '', '')"));
    ModuloProva m;
    QString nome;
    m.GetVarianteReport(nome);
    // Differs from the report's own single copy, so the first call shows that the number offered
    // comes from the module, while XReport->Copie stays 1 after the dialog is given up.
    m.NumeroCopie = 4;
    struct Chiamata {
        QString report, stampante;
        int emulazione, copie;
        bool anteprima, aghi;
    };
    QList<Chiamata> chiamate;
    // Captured by reference: assigning a new answer between calls changes what the dialog returns
    // next. As built here it means the dialog was cancelled.
    TEsitoAssociazione risposta;
    m.OnAssociazione = [&](const QString &report, const QString &stampante, int emulazione, int copie, bool anteprima,
                           bool aghi) {
        chiamate << Chiamata{report, stampante, emulazione, copie, anteprima, aghi};
        return risposta;
    };
    // Given up: nothing changes.
    m.StampaSuSalvaDefault(QStringLiteral("Laser Ufficio"), false);
    ASSERT_EQ(chiamate.size(), 1);
    EXPECT_EQ(chiamate[0].report, QStringLiteral("Listino"));
    EXPECT_EQ(chiamate[0].copie, 4);
    EXPECT_FALSE(chiamate[0].anteprima);
    EXPECT_EQ(m.XReport->Copie, 1);
    // In character mode one copy is offered; the new emulation's sequences go to the component.
    risposta = TEsitoAssociazione{true, 1, 1};
    m.StampaSuSalvaDefault(QStringLiteral("Aghi Magazzino"), true);
    EXPECT_EQ(chiamate[1].copie, 1);
    EXPECT_TRUE(chiamate[1].aghi);
    EXPECT_EQ(m.TipoEmulazione, 1);
    EXPECT_EQ(m.StampaSu->Emulazione.Set10CPI, QStringLiteral("1B50"));
    // OK with copies: the report's copies follow; an emulation that does not exist changes nothing.
    risposta = TEsitoAssociazione{true, 3, 7};
    m.StampaSuSalvaDefault(QStringLiteral("Laser Ufficio"), false);
    EXPECT_EQ(m.XReport->Copie, 3);
    EXPECT_EQ(m.TipoEmulazione, 1);
    EXPECT_EQ(m.StampaSu->Emulazione.Reset, QStringLiteral("1B40"));
    // The print component's button reaches the same routine.
    m.StampaSu->OnSalvaDefault(m.StampaSu, QStringLiteral("Laser Ufficio"), false);
    // Three direct calls plus the one raised through the component's event.
    EXPECT_EQ(chiamate.size(), 4);
}

TEST(ModuloReportIndirizzi, SelezioneEMailSostituisceSoloSuOk)
{
    // The function is shared by all modules, so it is saved and put back. The lambda installed
    // below refers to a local variable and must not remain in place after the test. Only EXPECT
    // checks are used, so a failed one does not skip the restore.
    const auto salva = TfKP7ReportB::FunzioneSelezioneEMail();
    ModuloProva m;
    QString email = QStringLiteral("a@b.it");
    // Not installed: the list stays.
    TfKP7ReportB::FunzioneSelezioneEMail() = nullptr;
    m.StampaSu->OnEMailA(m.StampaSu, email);
    EXPECT_EQ(email, QStringLiteral("a@b.it"));
    bool ok = false;
    // Writes the list even when it returns false, as a dialog edited and then cancelled would. The
    // module therefore has to hold back the change until the answer is true.
    TfKP7ReportB::FunzioneSelezioneEMail() = [&](QWidget *, QString &lista) {
        lista = QStringLiteral("x@y.it;z@y.it");
        return ok;
    };
    m.StampaSu->OnEMailCC(m.StampaSu, email);
    EXPECT_EQ(email, QStringLiteral("a@b.it"));
    ok = true;
    m.StampaSu->OnEMailCC(m.StampaSu, email);
    EXPECT_EQ(email, QStringLiteral("x@y.it;z@y.it"));
    TfKP7ReportB::FunzioneSelezioneEMail() = salva;
}

// ---------------------------------------------------------------- object tests

TEST(OggettiReport, TipiEAppartenenza)
{
    ModuloProva m;
    TReport *r = m.ppReport();
    TBandaReport *dettaglio = r->Banda(TTipoBanda::Dettaglio);
    auto *regione = dettaglio->Aggiungi(TTipoComponente::Regione, QStringLiteral("Regione"), QRectF(0, 0, 50, 5));
    auto *testo = dettaglio->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Nome"), QRectF(0, 0, 50, 5));
    auto *xtesto = dettaglio->Aggiungi(TTipoComponente::XDBText, QStringLiteral("Prezzo"), QRectF(0, 0, 50, 5));
    TOggettoReport *titolo = r->Trova(QStringLiteral("Titolo"));
    // An XDBText also counts as a DBText, but not the other way round. A region is not a band,
    // although it sits inside one, and a null pointer answers false to every question.
    const struct {
        TOggettoReport *o;
        bool regione, banda, dbtext, xdbtext, etichetta;
    } casi[] = {
        {nullptr, false, false, false, false, false},   {regione, true, false, false, false, false},
        {dettaglio, false, true, false, false, false},  {testo, false, false, true, false, false},
        {xtesto, false, false, true, true, false},      {titolo, false, false, false, false, true},
    };
    for (const auto &c : casi) {
        EXPECT_EQ(m.IsRegion(c.o), c.regione);
        EXPECT_EQ(m.IsBand(c.o), c.banda);
        EXPECT_EQ(m.IsDBText(c.o), c.dbtext);
        EXPECT_EQ(m.IsXDBText(c.o), c.xdbtext);
        EXPECT_EQ(m.IsLabel(c.o), c.etichetta);
    }
    TReport altro;
    TBandaReport *altraBanda = altro.Banda(TTipoBanda::Dettaglio);
    // Same name as the text in the module's own report, so membership must be decided by the
    // object itself and not by its name.
    auto *omonimo = altraBanda->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Nome"), QRectF(0, 0, 5, 5));
    // A null object belongs to nothing. A null report means the module's own, and bands count as
    // members as well as the components inside them.
    EXPECT_FALSE(m.CheckOggetto(nullptr, nullptr));
    EXPECT_TRUE(m.CheckOggetto(dettaglio, nullptr));
    EXPECT_TRUE(m.CheckOggetto(testo, r));
    EXPECT_FALSE(m.CheckOggetto(altraBanda, nullptr));
    EXPECT_FALSE(m.CheckOggetto(omonimo, nullptr));
    EXPECT_TRUE(m.CheckOggetto(omonimo, &altro));
    EXPECT_FALSE(m.CheckOggetto(testo, &altro));
}

}  // namespace
