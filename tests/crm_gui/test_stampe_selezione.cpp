// The selection wizards' prints on a small company, made to PDF and read back with pdftotext: the
// listing with its competitor data and a page per account kind, labels in columns with their
// copies, the phone book with and without contact persons, the lead listing and labels, and the
// dot-matrix labels written by the character-mode engine from the work table.

#include "crm/lists/selection/stampe_selezione.h"
#include "percorsi_prova.h"

#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/mail/stampe_liste.h"
#include "crm/lists/selection/condizione_selezione.h"
#include "data/campi.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "crm/ditta_crm.h"
#include "login_prova.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_report.h"
#include "reports/engine/modello_xml.h"
#include "reports/printing/documento_aghi.h"
#include "reports/printing/stampa_aghi.h"
#include "reports/printing/stampa_su.h"
#include "ui/dati_ini.h"
#include "ui_scriptata.h"
#include "modelli_spediti.h"
#include "pdf_stampe.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// The expected counts in the tests come from these rows. C1 has two competitor rows, one filled
// and one with zero quantity and value; C2 has status 5, while C1 and C3 have 0; C3 and L1 are in
// France; L2 has status 10. A new customer or competitor row changes label counts, page counts and
// text counts below.
const char *const kDati = R"(
INSERT INTO Clienti (IdConto, RagioneSociale, DatiAggiuntivi, Indirizzo, IdCap, Localita, IdProvincia, IdNazione,
                     Telefono1, TelFax, PartitaIVA, IdStato)
  VALUES ('C1', 'Alfa Srl', 'Divisione Nord', 'Via Roma 1', '10100', 'Torino', 'TO', 'IT', '011 111', '011 112', '01234567890', 0),
         ('C2', 'Beta Spa', '', 'Via Po 2', '20100', 'Milano', '', 'IT', '02 222', '', '', 5),
         ('C3', 'D''Amico Sas', '', 'Rue Lys 3', '75001', 'Parigi', '', 'FR', '', '', '', 0);
INSERT INTO Fornitori (IdConto, RagioneSociale, Localita, IdNazione) VALUES ('F1', 'Forniture Uno', 'Asti', 'IT');
INSERT INTO xcom_Concorrenti (IdConcorrente, DsConcorrente) VALUES (1, 'Rivale Spa');
INSERT INTO xcom_Famiglie (IdFamiglia, DsFamiglia) VALUES (7, 'Caldaie');
INSERT INTO xcom_Prodotti (IdProdotto, DsProdotto) VALUES ('P1', 'Caldaia 24 kW');
INSERT INTO xcom_DatiConcCFP (KDettaglio, IdContoTp, IdConto, IdFamiglia, IdConcorrente, IdProdotto, Quantita, Valore)
  VALUES (1, 'CL', 'C1', 7, 1, 'P1', 3, 1234.5), (2, 'CL', 'C1', 0, 1, '', 0, 0);
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, Telefono1, EMail)
  VALUES ('CL', 'C1', 1, 'Mario Rossi', '333 1', 'mario@alfa.it');
INSERT INTO xcom_Lead (IdContoTp, IdConto, RagioneSociale, Indirizzo, IdCap, Localita, IdNazione, IdStato)
  VALUES ('LE', 'L1', 'Lead Uno', 'Place 1', '69001', 'Lione', 'FR', 0), ('LE', 'L2', 'Lead Vecchio', '', '', '', 'IT', 10);
INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomIdFonte) VALUES ('LE', 'L1', 0, '');
)";

// Members are destroyed in reverse order, so Dir, declared first, outlives the databases and the
// PDF kept inside it. The fixture changes process-wide state (the CRM parameters, the current
// user, the application id and the print hook), and TearDown has to put each of these back.
struct StampeSelezione : ::testing::Test {
    QTemporaryDir Dir;
    UiScriptata Ui;
    TXDatabase Login;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    TXMemTable Pars;
    // Copied while the fixture is constructed, before SetUp overwrites the code, the company id
    // and the folder. The application id below is saved the same way.
    TUtenteCorrente UtenteSalvato = UtenteCorrente();
    int ApplicazioneSalvata = DatiINI().IdApplicazione;
    int Pagine = 0;
    // Text of the last print. Stampa empties it first, so an empty value after a call means that
    // no PDF was read back.
    QString Testo;

    void SetUp() override
    {
        // Reset here as well as in TearDown, so the test starts from default heights and margins
        // whatever ran before it.
        XCOM_Parametri() = TXCOM_Parametri();
        Ditta.Esegui(QString::fromUtf8(kDati));
        Login.SetDatabaseName(QStringLiteral("DBLogon"));
        ApriLoginProva(Dir, Login);
        DatiINI().IdApplicazione = 90;
        UtenteCorrente().Codice = 1;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("PROVA");
        // The trailing slash matters, because the tests append "Reports" and file names to this
        // path by plain concatenation.
        UtenteCorrente().Cartelle.Custom = Dir.filePath(QStringLiteral("custom")) + QLatin1Char('/');
        // QFile::copy does not create folders, so this one must exist before a test puts templates
        // or the dot-matrix descriptor into it.
        QDir().mkpath(UtenteCorrente().Cartelle.Custom + QStringLiteral("Reports"));
        Pars.SetDatabase(&Ditta.Db);
        Pars.SetTableName(QStringLiteral("xcom0022d"));
        Pars.Open();
        // Each print becomes a PDF read back.
        FunzioneStampaSelezione() = [this](TfKP7ReportB &m) {
            // The generator is built by hand so that the report's own pipelines are added before
            // Genera runs.
            TGeneratoreReport g(*m.XReport);
            for (TPipelineReport *p : m.StampaSu->Pipeline)
                g.AggiungiPipeline(p);
            TDocumentoReport d;
            g.Genera(d);
            Pagine = int(d.Pagine.size());
            const QString file = Dir.filePath(QStringLiteral("stampa.pdf"));
            // Inside the lambda a failed ASSERT leaves only the lambda: the test is marked as
            // failed, but StampaSelezione carries on and Testo stays empty.
            ASSERT_TRUE(ScriviPdf(d, file));
            Testo = TestoPdf(file);
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        FunzioneStampaSelezione() = nullptr;
        XCOM_Parametri() = TXCOM_Parametri();
        UtenteCorrente() = UtenteSalvato;
        DatiINI().IdApplicazione = ApplicazioneSalvata;
    }
    // Looks the field up again at each call, so it keeps working after a test closes Pars and
    // opens it on another table.
    TField *F(const char *nome) { return Pars.FieldByName(QLatin1String(nome)); }
    // Goes the wizard's way: the current row of Pars becomes the where clause, its FlOrdinamento
    // the sort order, and StampaSelezione then calls the hook with the finished report. Passing
    // laser as false asks for the dot-matrix labels. The result is that of StampaSelezione, so a
    // test that replaces the hook can still check it.
    bool Stampa(TTipoSelezione tipo = TTipoSelezione::Conti, bool contatti = false, bool laser = true)
    {
        Testo.clear();
        Pagine = 0;
        TContestoSelezione c;
        c.Tipo = tipo;
        c.Modo = 1;
        // The condition is built for SQLite because the test company's database is one.
        c.Server = tdbSQLite;
        const QString where = CondizioneSelezione(TRecordSelezione::DaDataset(&Pars), TMultiSelezioni(), c);
        return StampaSelezione(nullptr, tipo, &Pars, where, OrdinamentoSelezione(F("FlOrdinamento")->AsInteger()),
                               contatti, laser);
    }
    // Texts in the order shown. They pile up over several prints, so a test that compares the
    // whole list clears Ui.Messaggi first.
    QStringList Messaggi() const
    {
        QStringList m;
        for (const auto &x : Ui.Messaggi)
            m << x.testo;
        return m;
    }
};

} // namespace

TEST_F(StampeSelezione, TabulatoConUnaPaginaPerTipoEIDatiConcorrenza)
{
    F("FlFornitori")->SetAsInteger(1);
    F("FlConcorrenza")->SetAsInteger(1);
    ASSERT_TRUE(Stampa()) << Messaggi().join('\n').toStdString();
    // One page holds the three customers and one the single supplier.
    EXPECT_EQ(Pagine, 2);
    EXPECT_TRUE(Testo.contains("Tabulato Anagrafica"));
    EXPECT_TRUE(QRegularExpression("Tipo Anagrafica :\\s+Cliente").match(Testo).hasMatch()) << Testo.toStdString();
    EXPECT_TRUE(QRegularExpression("Tipo Anagrafica :\\s+Fornitori").match(Testo).hasMatch());
    EXPECT_LT(Testo.indexOf("Alfa Srl"), Testo.indexOf("Beta Spa"));
    EXPECT_LT(Testo.indexOf("Beta Spa"), Testo.indexOf("D'Amico Sas"));
    EXPECT_LT(Testo.indexOf("D'Amico Sas"), Testo.indexOf("Forniture Uno"));
    EXPECT_TRUE(Testo.contains("10100 Torino (TO)"));
    // The status shows only when set; the competitor headings once, under the account that has data.
    EXPECT_TRUE(QRegularExpression("C2\\s+Beta Spa").match(Testo).hasMatch());
    // The pattern wants the 5 at the start of a line, so that digits inside codes or phone numbers
    // do not count as C2's status. The next check uses the same form to show that the 0 of C1 and
    // C3 is not printed.
    EXPECT_TRUE(QRegularExpression("\\n\\s*5\\s").match(Testo).hasMatch()) << Testo.toStdString();
    EXPECT_FALSE(QRegularExpression("\\n\\s*0\\s").match(Testo).hasMatch());
    EXPECT_EQ(Testo.count("Concorrente"), 1);
    // Both of C1's competitor rows are printed under the single heading checked above.
    EXPECT_EQ(Testo.count("Rivale Spa"), 2);
    // The stored value 1234.5 comes out with Italian separators and two decimals, as 1.234,50.
    EXPECT_TRUE(QRegularExpression("Rivale Spa\\s+Caldaia 24 kW\\s+Caldaie\\s+3\\s+1.234,50").match(Testo).hasMatch())
        << Testo.toStdString();
    // The second competitor row has value 0, which must be left blank and not printed as 0,00.
    EXPECT_FALSE(Testo.contains("0,00"));

    F("FlConcorrenza")->SetAsInteger(0);
    ASSERT_TRUE(Stampa());
    EXPECT_TRUE(Testo.contains("Alfa Srl"));
    EXPECT_FALSE(Testo.contains("Rivale Spa"));
    EXPECT_FALSE(Testo.contains("Concorrente"));
}

TEST_F(StampeSelezione, EtichetteInColonneConLeLoroCopie)
{
    F("FlFormato")->SetAsInteger(1);
    // Three accounts with two copies each make the six labels expected in the message and in the
    // text.
    F("NumEtichette")->SetAsInteger(2);
    const struct {
        int bande;
        // The copies of an account follow one another and fill a line from left to right. With two
        // columns the first line is Alfa, Alfa; with three it is Alfa, Alfa, Beta.
        const char *accanto;  // two labels of one line, as pdftotext lays them out
    } casi[] = {{1, nullptr}, {2, "Alfa Srl\\s+Alfa Srl"}, {3, "Alfa Srl\\s+Alfa Srl\\s+Beta Spa"}};
    for (const auto &c : casi) {
        Ui.Messaggi.clear();
        F("NumBande")->SetAsInteger(c.bande);
        ASSERT_TRUE(Stampa()) << c.bande;
        EXPECT_EQ(Messaggi(), QStringList{"N. etichette da stampare: 6"});
        EXPECT_EQ(Pagine, 1);
        EXPECT_EQ(Testo.count("Alfa Srl") + Testo.count("Beta Spa") + Testo.count("D'Amico Sas"), 6) << c.bande;
        EXPECT_EQ(Testo.count("Divisione Nord"), 2);
        EXPECT_EQ(Testo.count("10100 Torino (TO)"), 2);
        EXPECT_EQ(Testo.count("Francia"), 2);
        // The \s+ of the pattern also crosses line ends, yet it cannot join two labels set one
        // above the other: between the two names stand "Divisione Nord" and the address. A match
        // therefore means that they are side by side.
        if (c.accanto)
            EXPECT_TRUE(QRegularExpression(c.accanto).match(Testo).hasMatch()) << c.bande << Testo.toStdString();
        else
            EXPECT_FALSE(QRegularExpression("Alfa Srl\\s+Alfa Srl").match(Testo).hasMatch());
    }
    // Out of range: told, nothing printed.
    const struct {
        const char *campo;
        int valore;
        const char *messaggio;
    } errati[] = {{"NumEtichette", 0, "Il numero di etichette deve essere compreso fra 1 e 9999"},
                  {"NumEtichette", 10000, "Il numero di etichette deve essere compreso fra 1 e 9999"},
                  {"NumBande", 0, "Il numero di bande deve essere compreso fra 1 e 3"},
                  {"NumBande", 4, "Il numero di bande deve essere compreso fra 1 e 3"}};
    for (const auto &e : errati) {
        // Both fields go back to a valid 1 before one of them is spoiled, so each message can come
        // only from the field under test.
        F("NumEtichette")->SetAsInteger(1);
        F("NumBande")->SetAsInteger(1);
        F(e.campo)->SetAsInteger(e.valore);
        Ui.Messaggi.clear();
        EXPECT_FALSE(Stampa());
        EXPECT_EQ(Messaggi(), QStringList{QString::fromUtf8(e.messaggio)});
        EXPECT_TRUE(Testo.isEmpty());
    }
}

TEST_F(StampeSelezione, AltezzaEMarginiDaiParametriSuOgniLayout)
{
    XCOM_Parametri().Altezza = 36;
    // With the margins flag at 0 the left margin of 12 set below must be ignored: the label region
    // stays at (5, 4), while the height of 36 still applies.
    XCOM_Parametri().FlMargini = 0;
    XCOM_Parametri().MargineSinistro = 12;
    F("FlFormato")->SetAsInteger(1);
    for (int bande : {1, 2, 3}) {
        F("NumBande")->SetAsInteger(bande);
        // Used after the print only to see whether the hook ran. The report belongs to
        // StampaSelezione, so whatever is needed from it, such as the template name, is copied
        // inside the hook.
        TfKP7ReportB *stampato = nullptr;
        QString modello;
        // Replaces the fixture's hook, so no PDF is made here and Testo stays empty. It captures
        // variables of this loop round by reference and is assigned anew in each round.
        FunzioneStampaSelezione() = [&](TfKP7ReportB &m) {
            stampato = &m;
            modello = static_cast<Tfwlra0022s_002 &>(m).NomeModello();
            EXPECT_DOUBLE_EQ(m.XReport->Banda(TTipoBanda::Dettaglio)->Altezza, 36);
            auto *regione = dynamic_cast<TComponenteReport *>(m.XReport->Trova("Etichetta"));
            ASSERT_TRUE(regione);
            EXPECT_EQ(regione->Posizione.topLeft(), QPointF(5, 4));
            EXPECT_EQ(m.XReport->NomeDocumento, "Stampa etichette anagrafiche");
        };
        ASSERT_TRUE(Stampa());
        ASSERT_TRUE(stampato);
        // One column has no suffix in its template name; two columns give wlra0022s_002_2 and
        // three give wlra0022s_002_3.
        EXPECT_EQ(modello, bande == 1 ? QString("wlra0022s_002") : QStringLiteral("wlra0022s_002_%1").arg(bande));
    }
}

TEST_F(StampeSelezione, RubricaConOSenzaContatti)
{
    F("FlFormato")->SetAsInteger(2);
    ASSERT_TRUE(Stampa(TTipoSelezione::Conti, true));
    EXPECT_TRUE(Testo.contains("Rubrica Telefonica"));
    // The initial stands alone on its line as a heading. A comes from Alfa Srl and D from D'Amico
    // Sas.
    EXPECT_TRUE(QRegularExpression("\\n\\s*A\\s*\\n").match(Testo).hasMatch()) << Testo.toStdString();
    EXPECT_TRUE(QRegularExpression("\\n\\s*D\\s*\\n").match(Testo).hasMatch());
    EXPECT_LT(Testo.indexOf("Alfa Srl"), Testo.indexOf("Beta Spa"));
    // Together with the next check this places the contact between its own account and the
    // following one.
    EXPECT_LT(Testo.indexOf("Mario Rossi"), Testo.indexOf("Beta Spa"));
    EXPECT_GT(Testo.indexOf("Mario Rossi"), Testo.indexOf("Alfa Srl"));
    EXPECT_TRUE(Testo.contains("mario@alfa.it"));
    EXPECT_TRUE(QRegularExpression("Telefono\\s+011 111\\s+Fax\\s+011 112").match(Testo).hasMatch());

    ASSERT_TRUE(Stampa(TTipoSelezione::Conti, false));
    EXPECT_TRUE(Testo.contains("Alfa Srl"));
    EXPECT_FALSE(Testo.contains("Mario Rossi"));
}

TEST_F(StampeSelezione, LeadTabulatoEtichetteENessunaRubrica)
{
    // The leads have their own parameter table, so Pars is closed before the name changes and F
    // then finds that table's fields.
    Pars.Close();
    Pars.SetTableName(QStringLiteral("xcom0030d"));
    Pars.Open();
    // The data has no competitor rows for leads, so this also checks that the listing prints with
    // the option on and nothing to show.
    F("FlConcorrenza")->SetAsInteger(1);
    ASSERT_TRUE(Stampa(TTipoSelezione::Lead)) << Messaggi().join('\n').toStdString();
    EXPECT_TRUE(Testo.contains("Tabulato Anagrafica Lead"));
    EXPECT_TRUE(Testo.contains("Lead Uno"));
    // Status 10 keeps this lead out, although the test sets no status condition.
    EXPECT_FALSE(Testo.contains("Lead Vecchio"));

    F("FlFormato")->SetAsInteger(1);
    ASSERT_TRUE(Stampa(TTipoSelezione::Lead));
    // One lead is left by the selection and the number of copies is not touched, which gives one
    // label.
    EXPECT_EQ(Messaggi().last(), "N. etichette da stampare: 1");
    // The nation's description is the label's last line.
    EXPECT_TRUE(QRegularExpression("Lead Uno\\s+Place 1\\s+69001 Lione\\s+Francia\\s*$").match(Testo).hasMatch())
        << Testo.toStdString();

    F("FlFormato")->SetAsInteger(2);
    Ui.Messaggi.clear();
    // A phone book asked for leads counts as success, but it prints nothing and shows no message.
    EXPECT_TRUE(Stampa(TTipoSelezione::Lead));
    EXPECT_TRUE(Testo.isEmpty());
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

// A query that fails is told and prints nothing: the report's warning for the listing and the
// phone book, the error itself for the labels' count (shown by the wizard's handler).
TEST_F(StampeSelezione, UnaQueryFallitaNonStampaNulla)
{
    // Handed straight to StampaSelezione, because Stampa would build a valid condition from Pars.
    // Testo is still empty from the fixture's start, so the checks below hold without clearing it.
    const QString errata = QStringLiteral("C.Inesistente = 1");
    for (int formato : {0, 2}) {
        F("FlFormato")->SetAsInteger(formato);
        Ui.MessaggiPersonalizzati.clear();
        EXPECT_FALSE(StampaSelezione(nullptr, TTipoSelezione::Conti, &Pars, errata, QString(), false, true)) << formato;
        EXPECT_TRUE(Testo.isEmpty()) << formato;
        EXPECT_EQ(Ui.MessaggiPersonalizzati.size(), 1) << formato;
    }
    F("FlFormato")->SetAsInteger(1);
    EXPECT_THROW(StampaSelezione(nullptr, TTipoSelezione::Conti, &Pars, errata, QString(), false, true), EXError);
    EXPECT_TRUE(Testo.isEmpty());
}

// The shipped templates in the company's reports folder take the built-in layouts' place and print
// the same: their components are found by name.
TEST_F(StampeSelezione, DaiModelliSpediti)
{
    const QString reports = UtenteCorrente().Cartelle.Custom + QStringLiteral("Reports/");
    for (const QString &f : QDir(PercorsoProva(ppRisorse, "/reports")).entryList({"wlra0022s*.rtm"}))
        ASSERT_TRUE(QFile::copy(PercorsoProva(ppRisorse, "/reports/") + f, reports + f));
    QString caricato;
    // Takes a copy of the fixture's hook. The new hook calls this copy after noting the template's
    // path; calling FunzioneStampaSelezione() there instead would call itself without end.
    const auto stampa = FunzioneStampaSelezione();
    FunzioneStampaSelezione() = [&](TfKP7ReportB &m) {
        caricato = m.StampaSu->XDEFFiles.Report;
        stampa(m);
    };
    F("FlConcorrenza")->SetAsInteger(1);
    ASSERT_TRUE(Stampa());
    EXPECT_TRUE(caricato.endsWith("wlra0022s.rtm")) << caricato.toStdString();
    EXPECT_EQ(Testo.count("Rivale Spa"), 2);
    EXPECT_TRUE(Testo.contains("10100 Torino (TO)"));
    EXPECT_FALSE(QRegularExpression("\\n\\s*0\\s").match(Testo).hasMatch());

    F("FlFormato")->SetAsInteger(1);
    F("NumBande")->SetAsInteger(2);
    ASSERT_TRUE(Stampa());
    EXPECT_TRUE(caricato.endsWith("wlra0022s_002_2.rtm")) << caricato.toStdString();
    // One copy for each account, so the two columns of the first line hold two different accounts.
    EXPECT_TRUE(QRegularExpression("Alfa Srl\\s+Beta Spa").match(Testo).hasMatch()) << Testo.toStdString();
    EXPECT_EQ(Testo.count("10100 Torino (TO)"), 1);

    F("FlFormato")->SetAsInteger(2);
    ASSERT_TRUE(Stampa(TTipoSelezione::Conti, true));
    EXPECT_TRUE(caricato.endsWith("wlra0022s_003.rtm")) << caricato.toStdString();
    EXPECT_TRUE(Testo.contains("Mario Rossi"));
}

// The dot-matrix labels: the work table of the local database holds NumBande accounts a row, and
// the shipped descriptor prints them side by side.
struct EtichetteAghi : StampeSelezione {
    QTemporaryDir DirLocale;
    TXDatabase Locale;
    QString File;
    // Stays at -1 until the hook has counted the rows, which tells a print that never got there
    // from an empty work table.
    int RigheLavoro = -1;
    void SetUp() override
    {
        // Must come first: it creates the Reports folder that receives the descriptor and sets the
        // PDF hook that is replaced below.
        StampeSelezione::SetUp();
        const QString file = DirLocale.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, QString());
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        QFile::copy(PercorsoProva(ppRisorse, "/reports/wlra0022s_002.rep"),
                    UtenteCorrente().Cartelle.Custom + QStringLiteral("Reports/wlra0022s_002.rep"));
        File = Dir.filePath(QStringLiteral("etichette.txt"));
        FunzioneStampaSelezione() = [this](TfKP7ReportB &m) {
            auto &e = dynamic_cast<Tfwlra0022s_002 &>(m);
            ASSERT_TRUE(e.StampaSu->FAghi);
            // A closed database is not handed over, which is how the last dot-matrix test leaves
            // the report without a work database.
            if (Locale.Connected())
                e.DatabaseLavoro = &Locale;
            // The order matters: the descriptor is set first, StampaDocumento then fills the work
            // table, the rows are counted, and EseguiStampa finally writes the labels to File.
            e.StampaAghi->SetDescrittore(e.StampaSu->XDEFFiles.Aghi);
            e.StampaAghi->StampaDocumento(e.StampaAghi);
            RigheLavoro = Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM t_StEtichetteCliFor")).toInt();
            e.StampaAghi->EseguiStampa(dsFile, File, TXEmulazione());
        };
        F("FlFormato")->SetAsInteger(1);
    }
};

TEST_F(EtichetteAghi, SetteContiSuTreBandeInTreRighe)
{
    Ditta.Esegui("INSERT INTO Clienti (IdConto, RagioneSociale, Localita) VALUES "
                 "('C4', 'Cliente 4', 'Alba'), ('C5', 'Cliente 5', 'Bra'), ('C6', 'Cliente 6', 'Cuneo'), "
                 "('C7', 'Cliente 7', 'Dronero')");
    F("NumBande")->SetAsInteger(3);
    ASSERT_TRUE(Stampa(TTipoSelezione::Conti, false, false)) << Messaggi().join('\n').toStdString();
    // Three accounts from the common data and four added here make seven; at three a row they take
    // rows of 3, 3 and 1.
    EXPECT_EQ(RigheLavoro, 3);
    const QStringList righe = LeggiRigheTesto(File);
    // Returns the first line that begins with the given text, or an empty string, which makes the
    // comparison fail instead of reading past the list.
    const auto riga = [&](const QString &inizio) {
        for (const QString &r : righe)
            if (r.startsWith(inizio))
                return r;
        return QString();
    };
    EXPECT_EQ(riga("Alfa Srl").simplified(), "Alfa Srl Beta Spa D'Amico Sas");
    // Each label takes 40 characters, so the three of a row start at 0, 40 and 80.
    EXPECT_EQ(riga("Alfa Srl").indexOf("Beta Spa"), 40);
    EXPECT_EQ(riga("Alfa Srl").indexOf("D'Amico Sas"), 80);
    EXPECT_EQ(riga("Cliente 4").simplified(), "Cliente 4 Cliente 5 Cliente 6");
    // The last row has a single account, and its other two places must print as blanks.
    EXPECT_EQ(riga("Cliente 7").trimmed(), "Cliente 7");
    // Only Alfa has a province, so TO appears once and nothing stands in the place of the missing
    // ones.
    EXPECT_EQ(riga("10100").simplified(), "10100 Torino TO 20100 Milano 75001 Parigi");
    EXPECT_EQ(riga("Italia").simplified(), "Italia Italia Francia");
}

TEST_F(EtichetteAghi, UnErroreNelCaricamentoNonStampaNulla)
{
    // A work table of another shape: its rows cannot be written.
    Locale.ExecuteDirect(QStringLiteral("CREATE TABLE T_STETICHETTECLIFOR (CONTATORE INTEGER NOT NULL)"));
    EXPECT_FALSE(Stampa(TTipoSelezione::Conti, false, false));
    // The loading error must stop the print before the output file is created.
    EXPECT_FALSE(QFile::exists(File));
    // An ASSERT and not an EXPECT, since the second message is read by index right after.
    ASSERT_EQ(Ui.Messaggi.size(), 2);
    EXPECT_TRUE(Ui.Messaggi[1].testo.startsWith("Errore nel caricamento delle etichette: "))
        << Ui.Messaggi[1].testo.toStdString();
}

TEST_F(EtichetteAghi, SenzaDatabaseDiLavoroNonStampaNulla)
{
    // Nothing may take the company's database for the work table's.
    Locale.Close();
    // The connection is closed and the name changed too, so that no open database answers to
    // LocalDatabase.
    Locale.SetDatabaseName(QStringLiteral("AltroDatabase"));
    EXPECT_FALSE(Stampa(TTipoSelezione::Conti, false, false));
    EXPECT_FALSE(QFile::exists(File));
    // LIKE ignores the case of ASCII letters in SQLite, so the table would be found in the
    // company's database under either spelling of its name.
    EXPECT_EQ(Ditta.Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 't_StEtichetteCliFor'"))
                  .toInt(),
              0);
    ASSERT_EQ(Ui.Messaggi.size(), 2);
    EXPECT_EQ(Ui.Messaggi[1].testo,
              QStringLiteral("Errore nel caricamento delle etichette: database di lavoro non disponibile!"));
}

// The templates shipped under resources/reports are the built-in layouts written out. With
// KP7_AGGIORNA_MODELLI set they are written again there.
TEST(ModelliStampeSelezione, SpeditiComeIlLayoutPredefinito)
{
    // Returns a builder for the given number of columns. The number is captured by value because
    // the builder is called after this lambda has returned.
    const auto etichette = [](int colonne) { return [colonne](TReport &r) { CostruisciEtichetteAnagrafiche(r, colonne); }; };
    // Accounts and leads share the label builder and differ only in file name, while their
    // listings differ in the title. The phone book has one template, as leads have none.
    ControllaModelliSpediti({
        {"wlra0022s.rtm", [](TReport &r) { CostruisciTabulatoAnagrafica(r, QStringLiteral("Tabulato Anagrafica")); }},
        {"wlra0030s.rtm", [](TReport &r) { CostruisciTabulatoAnagrafica(r, QStringLiteral("Tabulato Anagrafica Lead")); }},
        {"wlra0022s_003.rtm", CostruisciRubricaTelefonica},
        {"wlra0022s_002.rtm", etichette(1)},
        {"wlra0022s_002_2.rtm", etichette(2)},
        {"wlra0022s_002_3.rtm", etichette(3)},
        {"wlra0030s_002.rtm", etichette(1)},
        {"wlra0030s_002_2.rtm", etichette(2)},
        {"wlra0030s_002_3.rtm", etichette(3)},
    });
}
