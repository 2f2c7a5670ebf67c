/*
 * Runs the company context against SQLite files built from the demo schema and rows, and checks
 * the program-wide state it leaves behind. A test builds a company, creates the data module and
 * usually calls InitDatiDitta; it then reads globals such as ApplConfig, ContiFissi, DatiProtCont
 * and DefaultUtente(), the recorded shell calls and the scripted messages. The company is declared
 * before the module, so its connection is open when the module starts and is still there when the
 * module is destroyed. Because the globals outlive a single module, the fixture resets the user
 * and the shell services around its tests, and some tests check that no earlier value survives a
 * new initialisation.
 */
#include "context/dmi_base.h"
#include "percorsi_prova.h"

#include "base/errori.h"
#include "base/string_list.h"
#include "context/config/config_ditta.h"
#include "context/moduli.h"
#include "context/parametri_config_auto.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/tipi_documento.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace
{

// Reads a whole test resource as UTF-8. A file that cannot be opened is recorded as a non-fatal
// failure carrying its name, and an empty string is returned, so the caller goes on with an
// incomplete script and later failures may only be consequences of this one.
QString RisorsaBase(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, "/") + QString::fromLatin1(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return QString::fromUtf8(f.readAll());
}

// The demo company's tables and rows, with the test's own changes after them; the connection is
// the company alias the context's datasets use.
struct Azienda {
    // Declared before db so that it is destroyed after it: the connection goes first, then the
    // folder with the SQLite file is removed.
    QTemporaryDir dir;
    std::unique_ptr<TXDatabase> db;
    // The order of the script matters: schema, document types, company rows, three years from 2023
    // to 2025 with only 2023 closed, and the test's own sql last, so that it can update or delete
    // anything inserted before it.
    explicit Azienda(const QString &sql = QString(), const QString &nome = QStringLiteral("azienda.db"))
    {
        const QString file = dir.filePath(nome);
        CreaDatabaseSQLite(file, RisorsaBase("schema/azienda.sql") + QLatin1Char('\n') + RisorsaBase("demo/tipi_documento.sql") +
                                     QLatin1Char('\n') + RisorsaBase("demo/ditta.sql") + QLatin1Char('\n') +
                                     QStringLiteral("INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine, "
                                                    "EsercizioPrec, EsercizioSucc, FlChiusura) VALUES "
                                                    "(2023, '2023-01-01 00:00:00', '2023-12-31 00:00:00', 2022, 2024, 1),"
                                                    "(2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 2023, 2025, 0),"
                                                    "(2025, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 2024, 2026, 0);\n") +
                                     sql);
        db = std::make_unique<TXDatabase>();
        db->SetDatabaseName(QStringLiteral("GlobalDatabase"));
        db->SetTipoDataBase(tdbSQLite);
        db->Params().SetValues(QStringLiteral("Database"), file);
        db->Open();
    }
};

// What the shell is told: the termination requests and the main window's fields.
struct ServiziRegistrati : IServiziDitta {
    // Counts the requests instead of ending the process, so a test can tell a stopped
    // initialisation (1) from a completed one (0) and still examine the state left behind.
    int Terminazioni = 0;
    QString RagioneSociale, Esercizio;
    TDataSet *TabellaDitta = nullptr;
    void TerminaApplicazione() override { ++Terminazioni; }
    void ImpostaTabellaDitta(TDataSet *t) override { TabellaDitta = t; }
    void ImpostaRagioneSocialeDitta(const QString &r) override { RagioneSociale = r; }
    void ImpostaEsercizio(const QString &e) override { Esercizio = e; }
};

// The user set up here works for company DEMO with the single module BBAS. A test that needs
// another user state changes UtenteCorrente() itself before it calls InitDatiDitta.
struct Contesto : ::testing::Test {
    UiScriptata ui;
    ServiziRegistrati servizi;
    void SetUp() override
    {
        InstallaServiziDitta(&servizi);
        TUtenteCorrente &u = UtenteCorrente();
        // Starts from a blank record, so that nothing a previous test left in the global user is
        // carried into this one.
        u = TUtenteCorrente();
        u.Codice = 1;
        u.DatiDitta.Id = QStringLiteral("DEMO");
        u.Moduli = TStringList(QStringList{QStringLiteral("BBAS")});
        // 0.75 of a day is 18:00, and 15 June 2024 lies inside the 2024 year that Azienda inserts,
        // which is the one expected as EsercizioAttuale.
        u.Data = EncodeDate(2024, 6, 15) + 0.75; // a time of day must not matter
    }
    void TearDown() override
    {
        // The global pointer refers to a member of the fixture, so it is withdrawn before the
        // fixture is destroyed.
        InstallaServiziDitta(nullptr);
        UtenteCorrente() = TUtenteCorrente();
    }
    // Gives the texts alone, in the order they were collected, so a test can compare the whole
    // list at once. The kind of message is left out and has to be read from ui.Messaggi.
    QStringList Messaggi() const
    {
        QStringList r;
        for (const auto &m : ui.Messaggi)
            r << m.testo;
        return r;
    }
};

} // namespace

// Compares the table of dataset definitions with the module built from it: a definition must have
// a unique name and yield a closed dataset that belongs to the module and is found by that name.
// The totals are fixed figures, so adding a definition or changing one of the counted flags means
// updating them here.
TEST_F(Contesto, CreazioneDalRegistroConICentotrentaDatasetChiusi)
{
    Azienda a;
    // Held by a unique_ptr rather than as a local object, so that the reset at the end can show
    // what destruction does to the globals.
    std::unique_ptr<TDMIBase> m(CreaDataModule<TDMIBase>(nullptr));
    EXPECT_EQ(DMIBase, m.get());
    EXPECT_EQ(m->objectName(), QStringLiteral("DMIBase"));
    // The shell receives the company table as soon as the module exists, without waiting for
    // InitDatiDitta.
    EXPECT_EQ(servizi.TabellaDitta, m->DataSet(QStringLiteral("lkDitta")));
    ASSERT_NE(ConfigDitta, nullptr);

    const auto &def = DefinizioniDatasetDitta();
    EXPECT_EQ(def.size(), 130u);
    std::set<QString> nomi;
    int lookup = 0, ottimizzati = 0, senzaNoLock = 0;
    for (const TDefDataset &d : def) {
        const QString nome = QString::fromLatin1(d.Nome);
        // The set refuses a name it already holds and reports it through second, so two
        // definitions sharing a name fail here with that name in the output.
        EXPECT_TRUE(nomi.insert(nome).second) << d.Nome;
        TDataSet *ds = m->DataSet(nome);
        ASSERT_NE(ds, nullptr) << d.Nome;
        EXPECT_EQ(ds->parent(), m.get());
        EXPECT_EQ(m->findChild<TDataSet *>(nome), ds);
        EXPECT_FALSE(ds->Active()) << d.Nome;
        if (d.Classe == TClasseDataset::Lookup) {
            ++lookup;
            auto *lk = m->Lookup(nome);
            ASSERT_NE(lk, nullptr);
            EXPECT_EQ(lk->TableName(), QString::fromLatin1(d.Tabella));
            ottimizzati += lk->Ottimizza();
            // The negation adds 1 for a lookup that has NoLock switched off, so the 3 expected
            // below are the exceptions to the rule.
            senzaNoLock += !lk->NoLock();
        }
    }
    EXPECT_EQ(lookup, 105);
    EXPECT_EQ(ottimizzati, 59);
    EXPECT_EQ(senzaNoLock, 3);
    EXPECT_EQ(m->Lookup(QStringLiteral("lkAliquoteIva"))->TableName(), QStringLiteral("AliquoteIVA"));
    EXPECT_EQ(m->Query(QStringLiteral("QCambi"))->SQL(),
              (QStringList{QStringLiteral("SELECT Data, Cambio"), QStringLiteral("FROM Cambi"), QStringLiteral("ORDER BY Data")}));
    EXPECT_TRUE(m->Query(QStringLiteral("lkFormatiCampo"))->UsaDizionario);
    EXPECT_FALSE(m->Query(QStringLiteral("lkDivise"))->UsaDizionario);
    // Nothing in this test opens the dataset, so the field has to be found on a closed one.
    EXPECT_NE(m->Lookup(QStringLiteral("lkAccessi"))->FindField(QStringLiteral("DsProgramma")), nullptr);
    // An unknown name gives null and not an error; callers that pass a name of their own have to
    // check the result.
    EXPECT_EQ(m->DataSet(QStringLiteral("nessuno")), nullptr);

    // Destroying the module must also clear both globals, otherwise code that tests them for null
    // would follow a dangling pointer.
    m.reset();
    EXPECT_EQ(DMIBase, nullptr);
    EXPECT_EQ(ConfigDitta, nullptr);
}

// The longer numbers carry three parts, with the last four digits read as two pairs: 50405 gives
// 5, 04 and 05. The ones of four digits or fewer carry two parts: 1234 gives 12.34 and 540 gives
// 5.40. The first part is not padded, while the others keep their leading zero, so 0 becomes 0.00.
TEST(FormattaVersione, Casi)
{
    const std::vector<std::pair<int, const char *>> casi = {
        {50405, "5.04.05"}, {100405, "10.04.05"}, {1234, "12.34"}, {1000, "10.00"}, {540, "5.40"}, {0, "0.00"}, {999, "9.99"}};
    for (const auto &[n, atteso] : casi)
        EXPECT_EQ(FormattaVersione(n), QString::fromLatin1(atteso)) << n;
}

// A case fills Accessi with its own rows only and asks for one user's access to one program. The
// user decides first: a row of that user, even for a whole module, wins over a row of user 0 for
// the exact program. Among rows of the same user the order is program, module (WLRA, the first
// four letters of WLRA0013F), "*", then the empty program. With no matching row the type is 3 and
// the visibility 0.
TEST_F(Contesto, AccessiProgrammaPrecedenze)
{
    struct Caso {
        const char *righe; // rows of Accessi: (IdUtente, Programma, TipoAccesso)
        int utente;
        const char *programma;
        int tipoAtteso;
    };
    const std::vector<Caso> casi = {
        {"(5,'WLRA',1),(0,'WLRA0013F',2)", 5, "WLRA0013F", 1},    // the user's own row beats one for everyone
        {"(5,'WLRA',1),(5,'WLRA0013F',2)", 5, "wlra0013f", 2},    // program beats module
        {"(5,'*',1),(5,'WLRA',2)", 5, "WLRA0013F", 2},            // module beats "*"
        {"(5,'',1),(5,'*',2)", 5, "WLRA0013F", 2},                // "*" beats the empty program
        {"(0,'',1)", 5, "WLRA0013F", 1},                          // everyone's row
        {"(7,'WLRA',1)", 5, "WLRA0013F", 3},                      // another user's: none
        {"(5,'WLRA',1),(0,'*',2)", 0, "WLRA0013F", 2},            // user 0 reads only everyone's
        {"(5,'WLRB',1)", 5, "WLRA0013F", 3},                      // another module: none
        {"(5,'X'' OR 1=1 --',1)", 5, "X' OR 1=1 --", 1},          // a quote stays in the literal
    };
    for (const Caso &c : casi) {
        // The cases give three columns and the insert wants four, so the replacements add a
        // visibility tied to the type: (5,'WLRA',1) becomes (5,'WLRA',1,4), and type 2 gets 6.
        // Checking both outputs then shows that they were taken from the same row.
        Azienda a(QStringLiteral("DELETE FROM Accessi; INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, "
                                 "Visibilita) VALUES ") +
                  QString::fromLatin1(c.righe).replace(QStringLiteral(",1)"), QStringLiteral(",1,4)"))
                      .replace(QStringLiteral(",2)"), QStringLiteral(",2,6)")) +
                  QLatin1Char(';'));
        TDMIBase m;
        // -1 is not an expected result in these cases, so an output the method leaves unset cannot
        // pass for an answer.
        int vis = -1, tipo = -1;
        m.LeggiAccessiProgramma(m.Query(QStringLiteral("lkqAccessi")), c.utente, QString::fromLatin1(c.programma), vis,
                                tipo);
        EXPECT_EQ(tipo, c.tipoAtteso) << c.righe;
        EXPECT_EQ(vis, tipo == 1 ? 4 : tipo == 2 ? 6 : 0) << c.righe;
    }
}

// One complete initialisation on the unchanged demo company, which must end without a message or a
// termination request. The checks then sample what the various steps fill: company record,
// options, currencies, fixed accounts, years, payment types and user defaults.
TEST_F(Contesto, InitDatiDittaRiempieIRecordDellaDitta)
{
    Azienda a;
    TDMIBase m;
    m.InitDatiDitta(false);
    // The collected messages are printed on failure, because an initialisation that stops gives
    // its reason there.
    EXPECT_EQ(servizi.Terminazioni, 0) << Messaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Messaggi().isEmpty()) << Messaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ApplConfig.RagioneDitta, QStringLiteral("Lirra Dimostrativa S.r.l."));
    EXPECT_EQ(ApplConfig.RagioneDittaBollati, ApplConfig.RagioneDitta);
    EXPECT_EQ(servizi.RagioneSociale, QStringLiteral("Lirra Dimostrativa S.r.l. Ditta di prova"));
    EXPECT_EQ(ApplConfig.EsercizioAttuale, 2024);
    EXPECT_EQ(servizi.Esercizio, QStringLiteral("2024"));
    EXPECT_TRUE(ApplConfig.FlMonetaConto);
    EXPECT_EQ(ApplConfig.NumScontiR, 3);
    EXPECT_DOUBLE_EQ(ApplConfig.MinBolloItalia, 1.5);
    EXPECT_EQ(ApplConfig.MaxRecordApertura, 500);
    EXPECT_EQ(ApplConfig.DivisaLire, QStringLiteral("LIT"));
    EXPECT_EQ(ApplConfig.DivisaEuro, QStringLiteral("EUR"));
    EXPECT_EQ(ApplConfig.NazioneDef, QStringLiteral("IT"));
    EXPECT_DOUBLE_EQ(ApplConfig.CambioEURO, 1936.27);
    EXPECT_EQ(ApplConfig.MaxDiviseUE, 2);
    EXPECT_EQ(ApplConfig.MaxDecimaliPrezzo, 4);
    EXPECT_EQ(ApplConfig.DsMonetaConto, QStringLiteral("€"));
    EXPECT_EQ(ContiFissi.MaxConti, 6);
    EXPECT_EQ(LeggiContoFisso(QStringLiteral("idcontocassa")), QStringLiteral("0101"));
    EXPECT_EQ(NumDatiProtCont, 3);
    // The years are held in ascending order, so positions 0, 1 and 2 are 2023, 2024 and 2025. The
    // closing flag and the previous year are those of the rows inserted by Azienda.
    EXPECT_EQ(DatiProtCont[0].Esercizio, 2023);
    EXPECT_TRUE(DatiProtCont[0].FlChiusura);
    EXPECT_EQ(DatiProtCont[2].EsercizioP, 2024);
    // The inserted years name no currency, so this value does not come from that insert.
    EXPECT_EQ(DatiProtCont[1].IdDivisa, QStringLiteral("EUR"));
    EXPECT_EQ(TipoPagamentoMovimento(QStringLiteral("RB")), QStringLiteral("RB"));
    EXPECT_TRUE(TipoPagamentoMovimento(QStringLiteral("CO")).isEmpty()); // no due dates
    EXPECT_EQ(DefaultUtente().Values(QStringLiteral("IDNAZIONE")), QStringLiteral("IT"));
    EXPECT_EQ(DefaultUtente().Values(QStringLiteral("IDMAGAZZINO")), QStringLiteral("SED"));
    EXPECT_EQ(DefaultUtente().Values(QStringLiteral("NUMCOPIE")), QStringLiteral("2"));
    EXPECT_EQ(DefaultUtente().IndexOfName(QStringLiteral("SCONTO")), -1); // zero: no default
    EXPECT_NE(ValoriConfigForzati().IndexOf(QStringLiteral("SBAS.01.FLGESFATTURACLI=V1")), -1);
    ASSERT_NE(m.XElencoTipiDocContab, nullptr);
    ASSERT_NE(m.ParametriConfigAuto, nullptr);
    EXPECT_FALSE(m.ParametriConfigAuto->FlTorvaFattureAttivo);
    EXPECT_TRUE(ModuloAttivo(QStringLiteral("bbas")));
    // Only the datasets the steps use were left open, and none of the shared lookups.
    EXPECT_FALSE(m.DataSet(QStringLiteral("lkClienti"))->Active());
    EXPECT_FALSE(m.DataSet(QStringLiteral("lkVersione"))->Active());
}

// The row types read from a company go with its context: another context (another company, or
// a test's own) finds no cache until its initialisation makes one.
TEST_F(Contesto, ITipiRigoLettiFinisconoColContesto)
{
    // A second context that counts the requests for its row-type query. The count has to stay at
    // zero: installing a context must not by itself make the lookup read through it.
    struct : IContestoRigheDoc {
        TXQuery q;
        int Letture = 0;
        TXQuery &QTipiRigoDoc() override
        {
            ++Letture;
            return q;
        }
        TDataSet *LkDivise() override { return nullptr; }
        TXDatabase *DatabaseAzienda() override { return nullptr; }
        TXDatabase *DatabaseLocale() override { return nullptr; }
    } altro;
    Azienda a;
    {
        // The inner scope ends the module while the company stays open, so the empty result
        // further down is due to the end of the context and not to a closed connection.
        TDMIBase m;
        m.InitDatiDitta(false);
        // Shows that the row types really were loaded; without this, the null expected later would
        // prove nothing.
        ASSERT_NE(LeggiTipoRigoDoc(1, QString(), 1), nullptr);
    }
    InstallaContestoRigheDoc(&altro);
    EXPECT_EQ(LeggiTipoRigoDoc(1, QString(), 1), nullptr);
    EXPECT_EQ(altro.Letture, 0);
    // altro is a local object, so the global pointer to it must be withdrawn before the test
    // returns.
    InstallaContestoRigheDoc(nullptr);
}

// Without a row in Versione the initialisation gives one warning, asks once for termination and
// goes no further. The message shows N/D for the database and 5.04.05 for the program, the form
// FormattaVersione gives to 50405.
TEST_F(Contesto, SenzaRigaVersioneSiFermaConNDeLaVersioneDelProgramma)
{
    Azienda a(QStringLiteral("DELETE FROM Versione;"));
    TDMIBase m;
    // A leftover value from an earlier company: finding it empty afterwards shows that the record
    // is cleared even when the initialisation stops early.
    ApplConfig.RagioneDitta = QStringLiteral("precedente");
    m.InitDatiDitta(false);
    // Fatal on purpose, since the lines below read the first message by index.
    ASSERT_EQ(Messaggi().size(), 1);
    EXPECT_EQ(Messaggi()[0], QStringLiteral("La versione del database (N/D) non è allineata con quella richiesta dal "
                                            "programma (5.04.05). L'applicazione verrà terminata!"));
    EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
    EXPECT_EQ(servizi.Terminazioni, 1);
    EXPECT_TRUE(ApplConfig.RagioneDitta.isEmpty()); // stopped before the company record
}

TEST_F(Contesto, VersioneDiversaNonSiConfronta)
{
    Azienda a(QStringLiteral("UPDATE Versione SET VersionePGM = 40000;"));
    TDMIBase m;
    m.InitDatiDitta(false);
    EXPECT_EQ(servizi.Terminazioni, 0);
}

TEST_F(Contesto, SenzaModuliSiFermaConIlSuoMessaggio)
{
    Azienda a;
    // Has to come after SetUp, which grants BBAS, and before InitDatiDitta reads the modules.
    UtenteCorrente().Moduli.Clear();
    TDMIBase m;
    m.InitDatiDitta(false);
    EXPECT_EQ(Messaggi(), QStringList{QStringLiteral("Errore in lettura configurazione moduli")});
    EXPECT_EQ(servizi.Terminazioni, 1);
    // The company does have three years, so zero also shows that no count from an earlier
    // initialisation is left in the global.
    EXPECT_EQ(NumDatiProtCont, 0); // step 18 not reached
}

// A missing company row is not a reason to stop: the user is warned, a row with a provisional name
// is written for the current company id, and the initialisation completes.
TEST_F(Contesto, DittaMancanteVieneCreata)
{
    Azienda a(QStringLiteral("DELETE FROM Ditta;"));
    TDMIBase m;
    m.InitDatiDitta(false);
    EXPECT_EQ(Messaggi().value(0), QStringLiteral("Attenzione: ditta non esistente. Eseguire configurazione ditta"));
    EXPECT_EQ(ApplConfig.RagioneDitta, QStringLiteral("** Ditta non configurata **"));
    EXPECT_EQ(servizi.Terminazioni, 0);
    // A separate query reads the row back, so the check covers the database itself and not just
    // the copy in ApplConfig.
    TXQuery q;
    q.SetDatabase(a.db.get());
    q.SetSQL(QStringLiteral("SELECT RagioneSociale FROM Ditta WHERE IdDitta = 'DEMO'"));
    q.Open();
    EXPECT_EQ(q.Fields().at(0)->AsString(), QStringLiteral("** Ditta non configurata **"));
}

// Initialises twice with the same module and connection but two different files, so that anything
// the first company set has the chance to leak into the second.
TEST_F(Contesto, CambioDittaNonConservaNullaDellaPrecedente)
{
    // Gives the first company marks that the second will lack: a rate of 1900, a display format of
    // its own and an option named IdSoloPrima. Options are kept as one name=value pair per line.
    Azienda a(QStringLiteral("UPDATE Divise SET CambioEuro = 1900 WHERE IdDivisa = 'LIT';"
                             "UPDATE FormatiCampo SET FormatoDisplay = '#,##0.00000' WHERE IdFormato = 6;"
                             "UPDATE Configurazioni SET Opzioni = 'IdDivisa=EUR\nIdSoloPrima=X' WHERE Modulo = 'BBAS' AND NumConfig = '02';"));
    TDMIBase m;
    m.InitDatiDitta(false);
    EXPECT_DOUBLE_EQ(ApplConfig.CambioEURO, 1900);
    // The option is stored as IdSoloPrima and asked for in capitals, so the lookup must not depend
    // on how the name was written.
    EXPECT_EQ(DefaultUtente().Values(QStringLiteral("IDSOLOPRIMA")), QStringLiteral("X"));
    EXPECT_EQ(Formati().GetDisplay(fnCambio), QStringLiteral("#,##0.00000"));

    // The same connection moves to another company, as after a change of company.
    const QString seconda = a.dir.filePath(QStringLiteral("seconda.db"));
    // The second company starts from the same demo rows and is then stripped: zero rate, no format
    // 6, no option sets 02 and 03, no user preferences, a single year. What is missing has to fall
    // back to a default or to empty, not to the first company's value.
    CreaDatabaseSQLite(seconda, RisorsaBase("schema/azienda.sql") + QLatin1Char('\n') + RisorsaBase("demo/tipi_documento.sql") +
                                    QLatin1Char('\n') + RisorsaBase("demo/ditta.sql") +
                                    QStringLiteral("\nUPDATE Divise SET CambioEuro = 0 WHERE IdDivisa = 'LIT';"
                                                   "DELETE FROM FormatiCampo WHERE IdFormato = 6;"
                                                   "DELETE FROM Configurazioni WHERE Modulo = 'BBAS' AND NumConfig IN ('02', '03');"
                                                   "DELETE FROM PreferenzeUtenti; UPDATE Ditta SET RagioneSociale = 'Seconda';"
                                                   "INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine) VALUES "
                                                   "(2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00');"));
    // The connection object stays the same, so the module's datasets keep their link to it; only
    // the file underneath changes.
    a.db->Close();
    a.db->Params().SetValues(QStringLiteral("Database"), seconda);
    a.db->Open();
    ui.Messaggi.clear();
    m.InitDatiDitta(false);
    EXPECT_EQ(servizi.Terminazioni, 0) << Messaggi().join(QLatin1Char('|')).toStdString();
    // 1936.27 is the fixed lira to euro conversion rate, and it takes over when the row holds no
    // usable rate.
    EXPECT_DOUBLE_EQ(ApplConfig.CambioEURO, 1936.27); // neither the previous rate nor the row's 0
    // With option sets 02 and 03 gone, the user defaults, the fixed accounts and the lira code
    // must all be empty rather than inherited.
    EXPECT_EQ(DefaultUtente().Count(), 0);
    EXPECT_EQ(ContiFissi.MaxConti, 0);
    EXPECT_TRUE(ApplConfig.DivisaLire.isEmpty());
    EXPECT_EQ(NumDatiProtCont, 1);
    EXPECT_EQ(ApplConfig.RagioneDitta, QStringLiteral("Seconda"));
    EXPECT_NE(Formati().GetDisplay(fnCambio), QStringLiteral("#,##0.00000"));
}

// A second initialisation on the same company reads the company again: whatever changed in its
// tables since the first is seen, however much of the reading machinery stays in place between the two.
// (The company row and the schedule movement types are read from datasets that stay open until the
// connection is initialised again.)
TEST_F(Contesto, UnaSecondaInizializzazioneVedeIDatiCambiati)
{
    Azienda a;
    TDMIBase m;
    m.InitDatiDitta(false);
    ASSERT_EQ(servizi.Terminazioni, 0) << Messaggi().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(NumDatiProtCont, 3);
    // Type 20 is not known yet. An unknown type comes back as a record marked -1, so this sets the
    // starting point for the check after the second reading.
    ASSERT_EQ(m.XElencoTipiDocContab->GetTipoDocumento(20).FlTipoDocumento, -1);

    // The changes go through the connection that is already open, one statement per call, with the
    // module still alive. char(13) and char(10) start a new line in the options, so IdContoNuovo
    // becomes an entry of its own. The view is replaced by one that holds type 20 only.
    for (const char *sql :
         {"UPDATE Divise SET CambioEuro = 1900 WHERE IdDivisa = 'LIT'",
          "UPDATE FormatiCampo SET FormatoDisplay = '#,##0.00000' WHERE IdFormato = 6",
          "UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'IdContoNuovo=0909' "
          "WHERE Modulo = 'BBAS' AND NumConfig = '03'",
          "UPDATE Configurazioni SET Opzioni = replace(Opzioni, 'MaxRecDoc=500', 'MaxRecDoc=250') "
          "WHERE Modulo = 'BBAS' AND NumConfig = '07'",
          "INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine, EsercizioPrec) VALUES "
          "(2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 2025)",
          "DROP VIEW vTipiDocumentoContab",
          "CREATE VIEW vTipiDocumentoContab AS SELECT 20 AS FlTipoDocumento, 'Nuovo' AS DsTipoDocumento, "
          "1 AS FlFattura, 0 AS FlNotaCredito, 1 AS FlSegno, 0 AS FlDifferita, 0 AS FlSplitPay, 0 AS FlStorno, "
          "0 AS FlTrasformaIva"})
        a.db->Esegui(QString::fromLatin1(sql));

    m.InitDatiDitta(false);
    EXPECT_EQ(servizi.Terminazioni, 0) << Messaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(ApplConfig.CambioEURO, 1900);
    EXPECT_EQ(Formati().GetDisplay(fnCambio), QStringLiteral("#,##0.00000"));
    EXPECT_EQ(LeggiContoFisso(QStringLiteral("IdContoNuovo")), QStringLiteral("0909"));
    EXPECT_EQ(ApplConfig.MaxRecordApertura, 250);
    EXPECT_EQ(NumDatiProtCont, 4);
    // The added year is the latest, so it takes the position after 2023, 2024 and 2025.
    EXPECT_EQ(DatiProtCont[3].Esercizio, 2026);
    EXPECT_EQ(m.XElencoTipiDocContab->GetTipoDocumento(20).DsTipoDocumento, QStringLiteral("Nuovo"));
    // Type 1 is not in the new view, so -1 shows that the list was replaced and not merely
    // extended.
    EXPECT_EQ(m.XElencoTipiDocContab->GetTipoDocumento(1).FlTipoDocumento, -1);
}

// Looks up the year that contains a date, and works without InitDatiDitta having run. The first
// argument decides whether a closed year is refused.
TEST_F(Contesto, EsercizioDataMessaggi)
{
    Azienda a;
    TDMIBase m;
    // The end of the year is stored as midnight of 31 December, so the time of day has to be
    // ignored: compared as it stands, 0.99 of that day would fall after the end.
    EXPECT_EQ(m.EsercizioData(false, EncodeDate(2024, 12, 31) + 0.99), 2024);
    EXPECT_EQ(m.EsercizioData(false, EncodeDate(2023, 3, 1)), 2023);
    EXPECT_TRUE(Messaggi().isEmpty());
    // The same date gave 2023 silently just above; with true the closed year is refused with -1
    // and a message.
    EXPECT_EQ(m.EsercizioData(true, EncodeDate(2023, 3, 1)), -1);
    EXPECT_EQ(m.EsercizioData(false, EncodeDate(2030, 1, 1)), -1);
    // Two refused calls, two messages, in the order of the calls: 2023 is closed, and 2030 lies in
    // none of the years.
    EXPECT_EQ(Messaggi(),
              (QStringList{QStringLiteral("Esercizio già chiuso"),
                           QStringLiteral("Attenzione: la data inserita non appartiene ad alcun esercizio. \n\r Utilizzare "
                                          "l'apposita procedura 'Generazione esercizio' presente nel menù 'Servizi/Generali'")}));
}

TEST_F(Contesto, ControllaProtocolliDallUltimoEsercizio)
{
    // Latest first: 2025 open, 2024 closed (remembered), 2023 open and 2022 open are listed.
    Azienda a(QStringLiteral("UPDATE ProtContabili SET FlChiusura = CASE Esercizio WHEN 2024 THEN 1 ELSE 0 END;"
                             "INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine, FlChiusura) VALUES "
                             "(2022, '2022-01-01 00:00:00', '2022-12-31 00:00:00', 0);"));
    TDMIBase m;
    // An open year later than the closed one is normal, so 2025 is not mentioned. The open years
    // before 2024 are the ones reported, from the latest to the earliest.
    m.ControllaProtocolli(0);
    EXPECT_EQ(Messaggi(), QStringList{QStringLiteral("Protocolli contabili non corretti: \nEsercizio chiuso 2024\n"
                                                     "Esercizi aperti: \n2023\n2022")});
}

// For some documents the account is looked up under the name with For added, and then under the
// plain name. Here a last argument of 11, or a third argument of 4, selects the For name first,
// while 0 together with 1 or 23 goes straight to the plain name.
TEST_F(Contesto, ContoFissoDocumentoFornitoreEPoiIlNome)
{
    Azienda a(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'IdContoIva=1\nIdContoSpeseFor=\nIdContoSpese=7\n"
                             "IdContoBolloFor=9\nIdContoBollo=8' WHERE Modulo = 'BBAS' AND NumConfig = '03';"));
    TDMIBase m;
    m.InitDatiDitta(false);
    // IdContoSpeseFor exists but is empty, which counts as not set, so the result is the 7 of
    // IdContoSpese.
    EXPECT_EQ(LeggiContoFissoDoc(QStringLiteral("IdContoSpese"), QString(), 0, 11), QStringLiteral("7"));
    EXPECT_EQ(LeggiContoFissoDoc(QStringLiteral("IdContoBollo"), QString(), 0, 11), QStringLiteral("9"));
    EXPECT_EQ(LeggiContoFissoDoc(QStringLiteral("IdContoBollo"), QString(), 4, 1), QStringLiteral("9"));
    EXPECT_EQ(LeggiContoFissoDoc(QStringLiteral("IdContoBollo"), QString(), 0, 1), QStringLiteral("8"));
    EXPECT_EQ(LeggiContoFissoDoc(QStringLiteral("IdContoBollo"), QString(), 0, 23), QStringLiteral("8"));
}

// Supplies more rows than the fixed-size tables can take: 250 accounts plus one further option,
// and 40 currencies flagged as EU ones. The surplus has to be dropped without a fault, and the
// reading has to continue.
TEST_F(Contesto, CapacitaNonSuperate)
{
    QString conti, divise;
    for (int i = 0; i < 250; ++i)
        conti += QStringLiteral("Conto%1=%1\n").arg(i);
    for (int i = 0; i < 40; ++i)
        divise += QStringLiteral("INSERT INTO Divise (IdDivisa, FlMonetaUE, CambioEuro) VALUES ('U%1', 1, 2);").arg(i);
    // IdDivisaEuro is placed last, as the 251st option, so it is met when the accounts have
    // already reached their limit.
    Azienda a(QStringLiteral("UPDATE Configurazioni SET Opzioni = '") + conti +
              QStringLiteral("IdDivisaEuro=EUR' WHERE Modulo = 'BBAS' AND NumConfig = '03';") + divise);
    TDMIBase m;
    m.InitDatiDitta(false);
    EXPECT_EQ(ContiFissi.MaxConti, 201);
    EXPECT_EQ(ApplConfig.DivisaEuro, QStringLiteral("EUR")); // read past the room of the table
    // The 40 added currencies exceed the limit by themselves, whatever the demo rows contribute.
    EXPECT_EQ(ApplConfig.MaxDiviseUE, 31);
}
