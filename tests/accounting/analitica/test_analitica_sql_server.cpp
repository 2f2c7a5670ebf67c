// The analytic module's and the adjustments' statements as SQL Server receives them, through the
// tests' TDS stand-in: the split rules of an account at a date, the derived movements of a row, the
// simulation's reading, the counterparts, the simulated analytic heads and the final update. The
// caller's datasets stay on the small SQLite company.
#include "ditta_analitica.h"

#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
using TDS = TServerTDSFinto;

// Two databases side by side: Ditta keeps the caller's datasets, while Db talks to Server, which
// gives back the rows a test registers and remembers the requests received. A module set on Db
// sends its own statements to the server but writes through the datasets it is handed, so texts
// are checked on Server and results on Ditta. Members are destroyed in reverse order, so Db goes
// before the Server it was set up on.
struct AnaliticaSQLServer : ::testing::Test {
    DittaAnalitica Ditta;
    TDS Server;
    TXDatabase Db;
    AnaliticaSQLServer() { ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaAnaliticaTDS")); }
};

// Midnight of the given day, because the date columns of the answers are declared as date and
// time.
QDateTime Il(int a, int m, int g) { return QDateTime(QDate(a, m, g), QTime(0, 0)); }
} // namespace

// Generating from an expense row makes the module read the split rules; checking row 12 makes it
// read the derived movements. The answers are registered before the calls, because the module asks
// for them while it runs.
TEST_F(AnaliticaSQLServer, RegoleECollegamenti)
{
    TDMIBCan can;
    can.SetDatabase(&Db);
    // A single rule at 100 percent and without an item, so the 40 of the expense row goes whole to
    // PROD. The key is a fragment of the statement; the full text is compared further down.
    Server.Risultato(QStringLiteral("FROM RipContiCCR R"),
                     {{{QStringLiteral("IdContoCCR"), TDS::tcTesto}, {QStringLiteral("IdVoceCR"), TDS::tcTesto},
                       {QStringLiteral("Parametro"), TDS::tcDecimale}, {QStringLiteral("Percentuale"), TDS::tcDecimale}},
                      {{QStringLiteral("PROD"), QString(), 1.0, 100.0}}});
    // One derived movement with its rows present, which is what makes ControllaCollegamenti return
    // true below.
    Server.Risultato(QStringLiteral("FROM MovAnaliticaR RM"),
                     {{{QStringLiteral("DataMovimento"), TDS::tcDataOra}, {QStringLiteral("Esercizio"), TDS::tcIntero},
                       {QStringLiteral("Protocollo"), TDS::tcIntero}, {QStringLiteral("FlOriginario"), TDS::tcIntero},
                       {QStringLiteral("IdContoCCR"), TDS::tcTesto}},
                      {{Il(2025, 4, 30), 2025, 9, 2, QStringLiteral("SERV")}}});
    // The centre comes back with FlTransitorio 1, and the row written from it is expected with
    // FlRipartizione 1.
    Server.Risultato(QStringLiteral("FROM ContiCCR"),
                     {{{QStringLiteral("IdContoCCR"), TDS::tcTesto}, {QStringLiteral("FlTipo"), TDS::tcIntero},
                       {QStringLiteral("FlTransitorio"), TDS::tcIntero}},
                      {{QStringLiteral("PROD"), 0, 1}}});
    // The request's datasets belong to the SQLite company although the module works on Db, so the
    // generated row can be read back from Ditta.
    RichiestaAnalitica r(Ditta);
    r.RigoContabile(QStringLiteral("06020001"), 40, 0);
    ASSERT_TRUE(can.GeneraAnaliticaDaSpese(r.P, r.Risultato)) << r.Risultato.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Ditta.Righe(QStringLiteral("SELECT IdContoCCR, Dare, FlRipartizione FROM MovAnaliticaR")),
              QStringList{QStringLiteral("PROD 40 1")});
    // One request for one expense row. The two date conditions include both ends of the period, so
    // a rule still holds on its first and last day.
    const QList<TDS::TRichiesta> regole = Server.RichiesteUniformi(QStringLiteral("FROM RipContiCCR"));
    ASSERT_EQ(regole.size(), 1);
    EXPECT_EQ(regole[0].Testo, QStringLiteral("SELECT R.IdConto, R.IdPeriodo, R.IdContoCCR, R.IdVoceCR, R.Parametro, "
                                              "R.Percentuale, P.DataInizio, P.DataFine FROM RipContiCCR R INNER JOIN "
                                              "PeriodiRip P ON P.IdPeriodo = R.IdPeriodo WHERE R.IdConto = ? AND "
                                              "P.DataInizio <= ? AND P.DataFine >= ?"));
    ASSERT_EQ(regole[0].Parametri.size(), 3);
    EXPECT_EQ(regole[0].Parametri[0].toString(), QStringLiteral("06020001"));

    // With messages off the answer comes from the return value alone. The left joins keep row 12
    // in the result even when no head refers to it, with null columns, so a returned record does
    // not by itself prove that a derived movement exists.
    EXPECT_TRUE(can.ControllaCollegamenti(12, false));
    const QList<TDS::TRichiesta> legami = Server.RichiesteUniformi(QStringLiteral("FROM MovAnaliticaR RM"));
    ASSERT_EQ(legami.size(), 1);
    EXPECT_EQ(legami[0].Testo,
              QStringLiteral("SELECT DISTINCT TR.DataMovimento, TR.Esercizio, TR.FlTipoMovimento, TR.Protocollo, "
                             "RM.FlRibaltamento, RR.FlOriginario, RM.IdContoCCR FROM MovAnaliticaR RM INNER JOIN "
                             "MovAnaliticaT TM ON TM.KMovComT = RM.KMovComT LEFT JOIN MovAnaliticaT TR ON TR.KMovcomRif = "
                             "RM.KMovCom LEFT JOIN MovAnaliticaR RR ON RR.KMovComT = TR.KMovComT WHERE RM.KMovCom = ?"));
    EXPECT_EQ(legami[0].Parametri, QVariantList{12});
}

// Posts simulated entry 50 to the journal. The module reads from the server and writes to the
// SQLite company, so the keys 50, 501 and 502 have to agree on the two sides.
TEST_F(AnaliticaSQLServer, ContabilizzazioneDellaRettifica)
{
    // The same head and rows that the server answers with below, needed here because simT and simR
    // are opened on this company.
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO MovSimulazioneT VALUES (50, NULL, NULL, 2, 700);"
        "INSERT INTO MovSimulazione (KMovSim, KMovSimT, Dare, Avere) VALUES (501, 50, 300, 0), (502, 50, 0, 300);"));
    TDMIBCge cge;
    cge.SetDatabase(&Db);
    Server.Risultato(QStringLiteral("FROM CausaliContab"),
                     {{{QStringLiteral("IdCausale"), TDS::tcTesto}, {QStringLiteral("FlEsercizioPrec"), TDS::tcIntero},
                       {QStringLiteral("FlContCosto"), TDS::tcIntero}},
                      {{QStringLiteral("RR"), 0, 1}}});
    // The 8 answered here becomes the protocol of both journal rows. This text also contains the
    // broader fragment registered for ProtContabili below, so the two answers must be kept
    // distinct.
    Server.Risultato(QStringLiteral("SELECT Progressivo FROM ProtContabili"),
                     {{{QStringLiteral("Progressivo"), TDS::tcIntero}}, {{8}}});
    Server.Risultato(QStringLiteral("UPDATE ProtContabili"), {{}, {{}}});
    // The year 2025, which contains the rows' date of 31 December.
    Server.Risultato(QStringLiteral("FROM ProtContabili"),
                     {{{QStringLiteral("Esercizio"), TDS::tcIntero}, {QStringLiteral("DataStGiornale"), TDS::tcDataOra},
                       {QStringLiteral("DataInizio"), TDS::tcDataOra}, {QStringLiteral("DataFine"), TDS::tcDataOra},
                       {QStringLiteral("EsercizioPrec"), TDS::tcIntero}, {QStringLiteral("FlChiusura"), TDS::tcIntero}},
                      {{2025, QVariant(), Il(2025, 1, 1), Il(2025, 12, 31), 2024, 0}}});
    const QList<TDS::TColonna> simulate{
        {QStringLiteral("KMovSim"), TDS::tcIntero},      {QStringLiteral("KMovSimT"), TDS::tcIntero},
        {QStringLiteral("DataMovimento"), TDS::tcDataOra}, {QStringLiteral("EsercizioComp"), TDS::tcIntero},
        {QStringLiteral("Dare"), TDS::tcDecimale},       {QStringLiteral("Avere"), TDS::tcDecimale},
        {QStringLiteral("IdContoTp"), TDS::tcTesto},     {QStringLiteral("IdConto"), TDS::tcTesto},
        {QStringLiteral("FlOrigine"), TDS::tcIntero},    {QStringLiteral("KMovOrigine"), TDS::tcIntero}};
    // A balanced entry, 300 in debit on row 501 and 300 in credit on row 502. In the journal the
    // account of 501 becomes 01080002, while that of 502 stays as it is.
    Server.Risultato(QStringLiteral("INNER JOIN MovSimulazioneT"),
                     {simulate,
                      {{501, 50, Il(2025, 12, 31), 2025, 300.0, 0.0, QStringLiteral("SC"), QStringLiteral("01080001"), 2, 700},
                       {502, 50, Il(2025, 12, 31), 2025, 0.0, 300.0, QStringLiteral("SC"), QStringLiteral("06030001"), 2, 700}}});
    // The fragment fits the reading of either side, so both get the same account. That is why the
    // second journal row is expected with 06030001 as its own counterpart.
    Server.Risultato(QStringLiteral("SELECT IdContoTp, IdConto FROM MovSimulazione"),
                     {{{QStringLiteral("IdContoTp"), TDS::tcTesto}, {QStringLiteral("IdConto"), TDS::tcTesto}},
                      {{QStringLiteral("SC"), QStringLiteral("06030001")}}});
    // Head 60 belongs to row 502 and none is given for 501, so the requests that follow carry 502
    // alone.
    Server.Risultato(QStringLiteral("FROM MovAnaliticaT T"),
                     {{{QStringLiteral("KMovComT"), TDS::tcIntero}, {QStringLiteral("KMovSim"), TDS::tcIntero},
                       {QStringLiteral("Avere"), TDS::tcDecimale}},
                      {{60, 502, 300.0}}});
    // Columns but no records: the head is handled without analytic rows to go through.
    Server.Risultato(QStringLiteral("FROM MovAnaliticaR R"),
                     {{{QStringLiteral("KMovCom"), TDS::tcIntero}, {QStringLiteral("IdContoCCR"), TDS::tcTesto}}, {}});
    Server.Risultato(QStringLiteral("UPDATE T"), {{}, {{}}});

    // Opens a table on key = -1, which matches no row here, so the datasets start empty and the
    // module has to load what it needs.
    auto t = [this](const char *tabella, const char *chiave) {
        return Ditta.Tabella(QLatin1String(tabella), QLatin1String(chiave), QLatin1String(chiave) + QStringLiteral(" = -1"));
    };
    // Opened without the helper, whose condition is the key name followed by = -1 and cannot be
    // built from a key of several columns.
    auto saldi = Ditta.Tabella(QStringLiteral("ContiSaldi"), QStringLiteral("IdContoTp;IdConto;Esercizio"),
                               QStringLiteral("Esercizio = -1"));
    auto prot = t("ProtContabili", "Esercizio");
    auto simT = t("MovSimulazioneT", "KMovSimT");
    auto simR = t("MovSimulazione", "KMovSim");
    auto movT = t("MovContabiliT", "KMovConT");
    auto movR = t("MovContabili", "KMovCon");
    auto anT = t("MovAnaliticaT", "KMovComT");
    auto anR = t("MovAnaliticaR", "KMovCom");
    auto saldiCom = Ditta.Tabella(QStringLiteral("ContiCCRSaldi"), QStringLiteral("IdContoCCR;IdContoTp;IdConto;Esercizio;Mese"),
                                  QStringLiteral("Esercizio = -1"));
    // On failure the first message shown to the user is printed, since the return value alone
    // gives no reason.
    ASSERT_TRUE(cge.ContabilizzaRettifiche(saldi.get(), prot.get(), simT.get(), simR.get(), movT.get(), movR.get(), 50,
                                           QStringLiteral("RR"), 0, anT.get(), anR.get(), saldiCom.get()))
        << Ditta.Ui.MessaggiPersonalizzati.value(0).testo.toStdString();

    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("INNER JOIN MovSimulazioneT")),
              QStringList{QStringLiteral("SELECT R.*, T.DataInizioComp, T.DataFineComp, T.FlOrigine, T.KMovOrigine FROM "
                                         "MovSimulazione R INNER JOIN MovSimulazioneT T ON T.KMovSimT = R.KMovSimT WHERE "
                                         "T.KMovsimT = 50")});
    // Each side's counterparts read once for the entry.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("SELECT IdContoTp, IdConto FROM MovSimulazione")),
              (QStringList{QStringLiteral("SELECT IdContoTp, IdConto FROM MovSimulazione WHERE KMovsimT = 50 AND Dare = 0"),
                           QStringLiteral("SELECT IdContoTp, IdConto FROM MovSimulazione WHERE KMovsimT = 50 AND Avere = 0")}));
    // The rows with simulated analytic heads read at once; then, for each, its heads and the final
    // update of the derived ones.
    const QList<TDS::TRichiesta> teste = Server.RichiesteUniformi(QStringLiteral("FROM MovAnaliticaT T"));
    // Three, because the final UPDATE also contains this fragment. Heads with KMovComRif 0 are
    // read one row at a time; the derived ones, with a reference, are changed in place by a single
    // statement that turns FlTipo from 1 to 0.
    ASSERT_EQ(teste.size(), 3);
    EXPECT_EQ(teste[0].Testo, QStringLiteral("SELECT DISTINCT T.KMovSim FROM MovAnaliticaT T INNER JOIN MovSimulazione R ON "
                                             "R.KMovSim = T.KMovSim WHERE R.KMovSimT = ? AND T.KMovComRif = 0"));
    EXPECT_EQ(teste[0].Parametri, QVariantList{50});
    EXPECT_EQ(teste[1].Testo, QStringLiteral("SELECT T.* FROM MovAnaliticaT T WHERE T.KMovSim = ? AND T.KMovComRif = 0"));
    EXPECT_EQ(teste[1].Parametri, QVariantList{502});
    EXPECT_EQ(teste[2].Testo, QStringLiteral("UPDATE T SET T.FlTipo = 0 FROM MovAnaliticaT T WHERE T.KMovsim = ? AND "
                                             "T.FlTipo = 1 AND T.KMovComRif <> 0"));
    EXPECT_EQ(teste[2].Parametri, QVariantList{502});
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("FROM MovAnaliticaR R")),
              QStringList{QStringLiteral("SELECT R.* FROM MovAnaliticaR R WHERE R.KMovComT = ?")});
    // The journal on the company: one entry, the causal's own deferral account, the counterpart read
    // from the server.
    EXPECT_EQ(Ditta.Righe(QStringLiteral("SELECT Protocollo, NumOrdine, IdConto, IdContropartita FROM MovContabili ORDER BY "
                                         "NumOrdine")),
              (QStringList{QStringLiteral("8 1024 01080002 06030001"), QStringLiteral("8 2048 06030001 06030001")}));
}
