// The demo's open items as the open-items module reads them: every instalment's flags are the state
// its rows give, the years' counters lie past the demo's protocols, and every document date has its
// fiscal year.

#include "accounting/partite/dmib_pcf.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "shell/demo.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "ui_scriptata.h"

namespace
{

// The demo is prepared once for the suite, since making it is shared work, while each test opens
// its own connections and its own module on it. The tests therefore see the same databases: a row
// changed by one could change the result of another, so they should only read.
class DemoPartite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Dir and Demo are static pointers because gtest makes a new fixture object for each test;
        // the folder has to exist first, as the demo is written inside it.
        Dir = new QTemporaryDir;
        // Redirected before the demo is prepared, because setPath has no effect on QSettings
        // objects that already exist. The path holds for the whole process.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir->filePath(QStringLiteral("impostazioni")));
        Demo = new TAmbienteDemo(PreparaAmbienteDemo(Dir->path()));
    }
    static void TearDownTestSuite()
    {
        // The demo's paths lie inside Dir, whose deletion removes the folder from disk, so Dir
        // goes last. By then each test has closed its connections.
        delete Demo;
        delete Dir;
    }
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        // The module works on the company connection through a plain pointer; Connessioni stays
        // the owner and must outlive it.
        Modulo = std::make_unique<TDMIBPCF>();
        Modulo->SetDatabase(Connessioni->Azienda.get());
    }
    void TearDown() override
    {
        // The module goes before the connections, or it would be left with a pointer to a closed
        // and deleted database.
        Modulo.reset();
        Connessioni.reset();
    }
    // Runs a query made to give one value. A NULL result becomes 0 through toInt(), which is why
    // the checks below count rows rather than read a field when they expect 0.
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }

    static QTemporaryDir *Dir;
    static TAmbienteDemo *Demo;
    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBPCF> Modulo;
};
QTemporaryDir *DemoPartite::Dir = nullptr;
TAmbienteDemo *DemoPartite::Demo = nullptr;

TEST_F(DemoPartite, OgniRataPortaLoStatoCheLeSueRigheDanno)
{
    TXQuery q;
    q.SetDatabase(Connessioni->Azienda.get());
    q.UsaDizionario = false;
    // One line per instalment, with the flags of its rows (all alike when the demo is right).
    q.SetSQL(QStringLiteral("SELECT TipoScadenza, Esercizio, Protocollo, NumRata, MIN(FlStato) AS S1, MAX(FlStato) "
                            "AS S2, MIN(FlEsposizione) AS E1, MAX(FlEsposizione) AS E2 FROM Scadenze GROUP BY "
                            "TipoScadenza, Esercizio, Protocollo, NumRata"));
    q.Open();
    int rate = 0, aperte = 0, esposte = 0;
    for (; !q.Eof(); q.Next()) {
        // Takes the query by reference, so the same lambda reads whichever instalment the loop has
        // reached.
        const auto i = [&q](const char *c) { return q.FieldByName(QLatin1String(c))->AsInteger(); };
        // Started at -1 so that an output the module left unset stands out in the failure text.
        int stato = -1, espos = -1;
        Modulo->CalcoloStatoRata(i("TipoScadenza"), i("Esercizio"), i("Protocollo"), i("NumRata"), stato, espos);
        const QString rata = QStringLiteral("%1/%2/%3/%4")
                                 .arg(i("TipoScadenza"))
                                 .arg(i("Esercizio"))
                                 .arg(i("Protocollo"))
                                 .arg(i("NumRata"));
        // The smallest and the largest flag must both equal the computed one, which holds only if
        // the rows agree. Rows with 0 and 1 would give S1 = 0 and S2 = 1, and one of the two
        // checks would fail whatever the module answers.
        EXPECT_EQ(i("S1"), stato) << rata.toStdString();
        EXPECT_EQ(i("S2"), stato) << rata.toStdString();
        EXPECT_EQ(i("E1"), espos) << rata.toStdString();
        EXPECT_EQ(i("E2"), espos) << rata.toStdString();
        ++rate;
        // The comparison adds 1 for each instalment in state 0; the exposure flag is summed as it
        // is, so the total is a count as long as the flag is 0 or 1.
        aperte += stato == 0;
        esposte += espos;
    }
    // Settled, open and presented instalments are all there to be shown.
    EXPECT_GT(rate, aperte);
    // The inequalities are strict, so the demo must have at least one exposed instalment, two in
    // state 0 and three in all.
    EXPECT_GT(aperte, esposte);
    EXPECT_GT(esposte, 0);
    // A collection row settles each paid instalment; every bill row is one.
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE IdTipoMovimento = 'AC'")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE FlEffetto = 1 AND IdTipoMovimento <> 'RB'"))
                  .toInt(),
              0);
    // Every movement the instalments use is configured for its kind and bill flag.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze S WHERE NOT EXISTS (SELECT 1 FROM CfgMovScadenze C "
                                    "WHERE C.IdTipoPagamento = S.IdTipoMovimento AND C.TipoPartita = S.TipoScadenza "
                                    "AND C.FlEffetto = S.FlEffetto)"))
                  .toInt(),
              0);
}

TEST_F(DemoPartite, ContatoriOltreIProtocolliEdEserciziDeiDocumenti)
{
    // The expected values are worked out from today's year, because the demo's dates move with the
    // day it is prepared.
    const int anno = QDate::currentDate().year();
    // Fiscal years from three years back, each with its journal counter; the documents' dates all
    // fall in one.
    EXPECT_EQ(Valore(QStringLiteral("SELECT MIN(Esercizio) FROM ProtContabili")).toInt(), anno - 3);
    // BETWEEN takes in both ends, so a document dated on the first or the last day of a fiscal
    // year is covered.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze S WHERE NOT EXISTS (SELECT 1 FROM ProtContabili P "
                                    "WHERE S.DataDocumento BETWEEN P.DataInizio AND P.DataFine)"))
                  .toInt(),
              0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM FattureCliTeste F WHERE NOT EXISTS (SELECT 1 FROM "
                                    "ProtContabili P WHERE F.DataDocumento BETWEEN P.DataInizio AND P.DataFine)"))
                  .toInt(),
              0);
    // The last day of the month before the previous one. On 15 May 2026: 1 May, back a month to 1
    // April, back a day to 31 March 2026.
    const QDate stampato = QDate(anno, QDate::currentDate().month(), 1).addMonths(-1).addDays(-1);
    const QVariant giornale =
        Valore(QStringLiteral("SELECT date(DataStGiornale) FROM ProtContabili WHERE Esercizio = %1").arg(anno));
    // In January and February that day falls in the previous year (on 10 February 2026 it is 31
    // December 2025), so this year's row must have no journal date yet.
    if (stampato.year() == anno)
        EXPECT_EQ(giornale.toString(), stampato.toString(Qt::ISODate));
    else
        EXPECT_TRUE(giornale.isNull());

    // The next open item of each kind lies past every protocol of the year.
    TDataSet *tab = Modulo->DataSet(QStringLiteral("TProtPartite"));
    for (int tipo : {1, 2}) {
        // The latest year that has items of this kind, so that the counter is tried against real
        // protocols.
        const int esercizio =
            Valore(QStringLiteral("SELECT MAX(Esercizio) FROM Scadenze WHERE TipoScadenza = %1").arg(tipo)).toInt();
        const int massimo = Valore(QStringLiteral("SELECT MAX(Protocollo) FROM Scadenze WHERE TipoScadenza = %1 AND "
                                                  "Esercizio = %2")
                                       .arg(tipo)
                                       .arg(esercizio))
                                .toInt();
        // If the highest protocol of that year is 40, the module must propose 41; a lower answer
        // would give a new item a number already taken.
        EXPECT_EQ(Modulo->CalcolaProtPartita(tab, tipo, esercizio), massimo + 1) << tipo;
    }
    // A year this far ahead must start its numbering from 1, and without a message to the user, as
    // the next check confirms.
    EXPECT_EQ(Modulo->CalcolaProtPartita(tab, 1, anno + 10), 1);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

TEST_F(DemoPartite, RicercheDelModulo)
{
    // The lowest key makes the choice of the bill row repeatable. With no bill rows the query
    // gives NULL, hence 0, and the Locate below stops the test.
    const int k = Valore(QStringLiteral("SELECT MIN(KScadenze) FROM Scadenze WHERE FlEffetto = 1")).toInt();
    // An ASSERT, because the two reads that follow take their fields from the record Locate has
    // moved to.
    ASSERT_TRUE(Modulo->lkScadenze()->Locate(QStringLiteral("KScadenze"), k, {}));
    EXPECT_EQ(Modulo->lkScadenze()->FieldByName(QStringLiteral("IdDivisa"))->AsString(), QStringLiteral("EUR"));
    EXPECT_EQ(Modulo->lkScadenze()->FieldByName(QStringLiteral("FlEsposizione"))->AsInteger(), 1);
    // The accounts' banks and the bill movements.
    const int banche = Valore(QStringLiteral("SELECT COUNT(*) FROM vBancheCF")).toInt();
    EXPECT_GT(banche, 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdContoEffetti FROM TipiMovScadenze WHERE IdTipoMovimento = 'RB'")).toString(),
              QStringLiteral("01030001"));
    // The options are a single text searched for the pair; the check after it makes sure that the
    // causal named there exists exactly once.
    EXPECT_TRUE(Valore(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'BBAS' AND NumConfig = '03'"))
                    .toString()
                    .contains(QStringLiteral("IdCausApertura=APE")));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM CausaliContab WHERE IdCausale = 'APE'")).toInt(), 1);
}
} // namespace
