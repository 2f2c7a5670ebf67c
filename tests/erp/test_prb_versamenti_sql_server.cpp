// The hourly bands, the deposit valuation and the simulation of deposits as SQL Server receives
// them, through the tests' TDS stand-in: the long-events check, the bands' three statements, the
// deposit's reads, the simulation's batch with its variables.
#include "erp/production/dmis_prb.h"

#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "magazzino_nullo.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
TServerTDSFinto::TColonna ColI(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColT(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }
TServerTDSFinto::TColonna ColD(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDecimale}; }
TServerTDSFinto::TColonna ColDT(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDataOra}; }
// Midnight of a day in January 2026; g must lie between 1 and 31, otherwise the QDateTime is
// invalid.
QDateTime Giorno(int g) { return QDateTime(QDate(2026, 1, g), QTime(0, 0)); }

// Replaces just the phase cost lookup and inherits everything else from the null warehouse, so the
// deposit valuation depends on two known rates.
struct CostiFissi : TMagazzinoNullo {
    // The arguments are ignored: whatever phase, resource or date the module asks about, it gets
    // the same costs. The two figures differ so that swapping resource and operator values would
    // fail the test.
    TCostiFase CostiFase(const QString &, const QString &, const QString &, TDateTime) override
    {
        TCostiFase c;
        c.FCostoRisorsa = 36;
        c.FCostoOperatori = 18;
        return c;
    }
};

// Each test gets its own server, connection and module. The warehouse services, the number formats
// and the current user live outside the fixture, so the destructor has to put them back or later
// tests would inherit them.
struct PrbVersamentiSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISPrb> Modulo;
    CostiFissi Costi;
    // Read by the member initializer, hence before the constructor body sets the decimals to 2;
    // moving the read after that call would save the wrong value.
    int DecimaliValore = Formati().GetDecimali(fnValoreIT);

    PrbVersamentiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaPrbVersamentiTDS"));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
        // Installs the address of a member, not a copy: the pointer is valid as long as the
        // fixture lives, and the destructor removes it before Costi is destroyed.
        InstallaServiziMagazzino(&Costi);
        // Fixes the decimals of this format so that the expected amounts do not depend on what an
        // earlier test left set.
        Formati().SetDecimali(fnValoreIT, 2);
    }
    ~PrbVersamentiSQLServer() override
    {
        Formati().SetDecimali(fnValoreIT, DecimaliValore);
        InstallaServiziMagazzino(nullptr);
        // Destroys the module while Db and Server are still alive; both are members and go away
        // after this body ends.
        Modulo.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // Lists, in the order the server returns them, the requests matching the fragment, each
    // followed by its bound values in brackets. A statement with no parameters stays bare.
    // Comparing whole lists therefore checks number, order, text and parameters at once.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            // Transaction requests are left out, so the expected lists hold statements alone.
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            // Date-times are cut to the ISO date, so a time of day in a parameter goes unchecked.
            // Null and empty strings both print as nothing, as in "TORN,CALD30,,1".
            for (const QVariant &v : q.Parametri)
                valori << (v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date().toString(Qt::ISODate)
                                                                      : v.toString());
            r << (valori.isEmpty() ? q.Testo
                                   : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
};

// The part shared by the three band statements, which differ in their select list and tail. It has
// three placeholders: the deposit key, then the operator twice, once for the empty test and once
// for the comparison. Operator OP1 on deposit 5 gives "5,OP1,OP1"; an empty operator would take in
// all operators.
const char *const Operatori =
    "FROM PRDEventiJob E INNER JOIN PRDEventiDef D ON ( D.IdEvento = E.IdEvento ) INNER JOIN PRDOperatori O ON ( "
    "O.IdOperatore = E.IdOperatore ) INNER JOIN PRDRisorse R ON ( R.IdRisorsa = E.IdRisorsa AND R.FlNonAssistita = 0 ) "
    "WHERE E.KMovimentiBM = ? AND ( ? = N'' OR E.IdOperatore = ? ) AND E.KODL <> 0 AND E.FlAddebitoODL = 1 AND "
    "E.FlRaggEvento <> 1 AND D.FlTipoEvento IN ( 0, 6 ) AND E.FlChiuso = 1 AND E.FlElaboratoOpe = 1";
} // namespace

TEST_F(PrbVersamentiSQLServer, FasceOrarie)
{
    // A count of zero means no event lasts longer than a day of 86400 seconds, so the calculation
    // goes on to the bands.
    Server.Risultato(QStringLiteral("E.TempoEvento > 86400"), {{ColI("N")}, {{0}}});
    // One activity type whose events all fall on 5 January; the type and date return as the
    // parameters of the band query, "T1,2026-01-05".
    Server.Risultato(QStringLiteral("MIN( E.DataMovimento )"),
                     {{ColT("IdTipoAttivita"), ColDT("DataInizio"), ColDT("DataFine")}, {{QStringLiteral("T1"), Giorno(5), Giorno(5)}}});
    // One band from 21600 to 50400 seconds, that is 06:00 to 14:00, lasting 28800 seconds at 20 an
    // hour. The surcharges are zero, so just the base rate counts.
    Server.Risultato(QStringLiteral("FROM PRDTipiAttivitaD"),
                     {{ColI("OrarioInizio"), ColI("OrarioFine"), ColD("CostoOrario"), ColD("CostoOrarioS"), ColD("CostoOrarioDF"),
                       ColD("PercMagS"), ColD("PercMagDF"), ColD("Durata"), ColI("FlGiorno")},
                      {{21600, 50400, 20.0, 0.0, 0.0, 0.0, 0.0, 28800.0, 0}}});
    // One event from 28800 to 43200 seconds, 08:00 to 12:00, entirely inside the band; its 14400
    // seconds are also the operator's time.
    Server.Risultato(QStringLiteral("SELECT E.DataMovimento, E.TempoSec"),
                     {{ColDT("DataMovimento"), ColI("TempoSec"), ColDT("DataChiusura"), ColI("TempoChiusura"), ColI("TempoEvento"),
                       ColI("TempoOperatore"), ColT("IdTipoAttivita")},
                      {{Giorno(5), 28800, Giorno(5), 43200, 14400, 14400, QStringLiteral("T1")}}});
    // Four hours at 20 an hour make 80.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaValoreOperatoriOrario(QStringLiteral("OP1"), 5), 80);
    EXPECT_EQ(Istruzioni(QStringLiteral("PRDEventiJob")),
              (QStringList{
                  QStringLiteral("SELECT COUNT( * ) ") + QLatin1String(Operatori) +
                      QStringLiteral(" AND E.TempoEvento > 86400 [5,OP1,OP1]"),
                  QStringLiteral("SELECT O.IdTipoAttivita, MIN( E.DataMovimento ) AS DataInizio, MAX( E.DataChiusura ) AS "
                                 "DataFine ") +
                      QLatin1String(Operatori) + QStringLiteral(" GROUP BY O.IdTipoAttivita ORDER BY 2 [5,OP1,OP1]"),
                  QStringLiteral("SELECT E.DataMovimento, E.TempoSec, E.DataChiusura, E.TempoChiusura, E.TempoEvento, "
                                 "E.TempoOperatore, O.IdTipoAttivita ") +
                      QLatin1String(Operatori) +
                      QStringLiteral(" ORDER BY O.IdTipoAttivita, E.DataMovimento, E.TempoSec [5,OP1,OP1]")}));
    // The band is read once for the single type and day. When the end hour is not after the start,
    // the duration runs past midnight and FlGiorno is 1: from 22 to 6 it is 21600 + (86400 -
    // 79200) = 28800 seconds. Equal hours give a full day.
    EXPECT_EQ(Istruzioni(QStringLiteral("PRDTipiAttivitaD")),
              QStringList{QStringLiteral(
                  "SELECT CAST( ( F.OraInizio * 3600 ) AS Integer ) AS OrarioInizio, CAST( ( F.OraFine * 3600 ) AS Integer ) "
                  "AS OrarioFine, A.DataInizio, A.DataFine, F.OraInizio, F.OraFine, A.CostoOrario, A.CostoOrarioS, "
                  "A.CostoOrarioDF, A.PercMagS, A.PercMagDF, CASE WHEN F.OraFine > F.OraInizio THEN ( ( F.OraFine * 3600 ) - "
                  "( F.OraInizio * 3600 ) ) ELSE ( ( F.OraFine * 3600 ) + ( 86400 - ( F.OraInizio * 3600 ) ) ) END AS Durata, "
                  "CASE WHEN F.OraFine > F.OraInizio THEN 0 ELSE 1 END AS FlGiorno FROM PRDTipiAttivitaD A INNER JOIN "
                  "PRDFasceOrarie F ON ( F.IdFasciaOraria = A.IdFasciaOraria ) WHERE A.IdTipoAttivita = ? AND "
                  "A.IdFasciaOraria <> 0 AND ? BETWEEN A.DataInizio AND A.DataFine ORDER BY A.DataInizio, F.OraInizio "
                  "[T1,2026-01-05]")});
}

TEST_F(PrbVersamentiSQLServer, VersamentoEDomande)
{
    Server.Risultato(QStringLiteral("SELECT E.IdOperatore"), {{ColT("IdOperatore")}, {{QStringLiteral("OP1")}}});
    // This row feeds the next read: its phase, product, empty variant and alternative 1 come back
    // as the first four parameters of the cycle query.
    Server.Risultato(QStringLiteral("FROM PRDODLFasi F"),
                     {{ColT("IdProdotto"), ColT("IdVariante"), ColT("IdFase"), ColD("LottoProduzione"), ColD("Quantita"),
                       ColD("TempoLavorazione"), ColD("TempoSetup"), ColI("IdAlternativa")},
                      {{QStringLiteral("CALD30"), QString(), QStringLiteral("TORN"), 10.0, 100.0, 36000.0, 0.0, 1}}});
    Server.Risultato(QStringLiteral("SELECT C.IdCiclo"), {{ColT("IdCiclo")}, {{QStringLiteral("CIC1")}}});
    Server.Risultato(QStringLiteral("GROUP BY E.IdRisorsa"), {{ColT("IdRisorsa")}, {{QStringLiteral("R1")}}});
    Server.Risultato(QStringLiteral("SELECT COUNT( * )"), {{ColI("N")}, {{2}}});
    Server.Risultato(QStringLiteral("SUM( E.Quantita"), {{ColD("Quantita")}, {{7.5}}});

    // The deposit is an in-memory row, so its values reach the module without a query; the fields
    // must be defined before CreateDataSet.
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const char *n : {"IdOperatore", "IdRisorsa"})
        ds->FieldDefs.Add(QLatin1String(n), ftString, 15, false);
    for (const char *n : {"KODL", "KMovimentiBM"})
        ds->FieldDefs.Add(QLatin1String(n), ftInteger, 0, false);
    ds->FieldDefs.Add(QStringLiteral("DataMovimento"), ftDateTime, 0, false);
    for (const char *n : {"TempoLavorazione", "TempoSetup", "QuantitaRie", "QuantitaRnl", "QuantitaSca", "QuantitaScaRec",
                          "QuantitaSal"})
        ds->FieldDefs.Add(QLatin1String(n), ftFloat, 0, false);
    ds->CreateDataSet();
    ds->Append();
    ds->FieldByName(QStringLiteral("IdOperatore"))->SetAsString(QStringLiteral("OP1"));
    ds->FieldByName(QStringLiteral("IdRisorsa"))->SetAsString(QStringLiteral("R1"));
    // The order key and the deposit key have different values, 10 and 3, so the parameter lists
    // show which one each statement received.
    ds->FieldByName(QStringLiteral("KODL"))->SetAsInteger(10);
    ds->FieldByName(QStringLiteral("KMovimentiBM"))->SetAsInteger(3);
    ds->FieldByName(QStringLiteral("DataMovimento"))->SetAsDateTime(EncodeDate(2026, 1, 5));
    // One hour of work in seconds. Setup time and the other quantities are left unset.
    ds->FieldByName(QStringLiteral("TempoLavorazione"))->SetAsFloat(3600);
    ds->FieldByName(QStringLiteral("QuantitaRie"))->SetAsFloat(5);
    ds->Post();
    TDatiVersamentiVal v;
    // Stops the test on failure, since v would then hold nothing worth comparing. With one hour
    // worked, the expected values equal the two fixed rates, 36 and 18.
    ASSERT_TRUE(Modulo->CalcolaValoriVersamento(ds.get(), v));
    EXPECT_DOUBLE_EQ(v.ValoreRisorsa, 36);
    EXPECT_DOUBLE_EQ(v.ValoreOperatori, 18);
    // The canned count of 2 open events makes the answer true.
    EXPECT_TRUE(Modulo->CheckEventiProdAperti(10, 2));
    // Zero as the second key lifts that filter, because the statement accepts "? = 0" as an
    // alternative to the match; the value is bound twice, giving "10,0,0".
    EXPECT_DOUBLE_EQ(Modulo->CalcolaQuantitaDaEventi(10, 0), 7.5);
    // The fragment gathers the statements of all three calls above: four from the valuation, then
    // the open-events count, then the quantity sum. Reordering the calls or the reads changes the
    // list.
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM PRD")),
              (QStringList{
                  QStringLiteral("SELECT E.IdOperatore FROM PRDEventiJob E INNER JOIN PRDEventiDef D ON ( D.IdEvento = "
                                 "E.IdEvento ) WHERE E.KMovimentiBM = ? AND E.FlRaggEvento <> 1 AND D.FlTipoEvento NOT IN ( "
                                 "2, 4 ) AND E.FlChiuso = 1 AND E.FlElaborato = 1 AND E.FlElaboratoOpe = 1 AND E.KODL <> 0 "
                                 "GROUP BY E.IdOperatore [3]"),
                  QStringLiteral("SELECT F.IdProdotto, F.IdVariante, F.IdFase, A.LottoProduzione, F.Quantita, "
                                 "F.TempoLavorazione, F.TempoSetup, ODP.IdAlternativa FROM PRDODLFasi F INNER JOIN PRDODP "
                                 "ODP ON ( ODP.KODP = F.KODP ) INNER JOIN Articoli A ON ( A.IdProdotto = F.IdProdotto ) "
                                 "WHERE F.KODL = ? [10]"),
                  QStringLiteral("SELECT C.IdCiclo FROM PRDArticoliSchedeT A INNER JOIN PRDSchedaTecnicaT S ON ( "
                                 "S.KSchedaTecT = A.KSchedaTecT ) INNER JOIN PRDCicliFasi C ON ( C.IdCiclo = S.IdCiclo AND "
                                 "C.IdFase = ? ) WHERE A.IdProdotto = ? AND A.IdVariante = ? AND A.IdAlternativa = ? AND ? "
                                 "BETWEEN A.DataInizio AND A.DataFine [TORN,CALD30,,1,2026-01-05]"),
                  QStringLiteral("SELECT E.IdRisorsa FROM PRDEventiJob E INNER JOIN PRDEventiDef D ON ( D.IdEvento = "
                                 "E.IdEvento ) WHERE E.KMovimentiBM = ? AND E.FlRaggEvento <> 1 AND D.FlTipoEvento NOT IN ( "
                                 "2, 4 ) AND E.FlChiuso = 1 AND E.FlElaborato = 1 AND E.FlElaboratoOpe = 1 AND E.KODL <> 0 "
                                 "AND E.IdRisorsa <> '' GROUP BY E.IdRisorsa [3]"),
                  QStringLiteral("SELECT COUNT( * ) FROM PRDEventiJob E INNER JOIN PRDEventiDef D ON ( D.IdEvento = "
                                 "E.IdEvento AND D.FlTipoEvento = 0 ) WHERE E.IdRisorsa <> '' AND E.FlChiuso = 0 AND E.KODL "
                                 "= ? AND E.KODLSK = ? [10,2]"),
                  QStringLiteral("SELECT SUM( E.Quantita + E.QuantitaSca + E.QuantitaScaRec ) AS Quantita FROM PRDEventiJob "
                                 "E INNER JOIN PRDEventiDef D ON ( D.IdEvento = E.IdEvento AND D.FlTipoEvento IN ( 0, 2 ) ) "
                                 "WHERE E.IdRisorsa <> '' AND E.FlChiuso = 1 AND E.KMovimentiBM >= 0 AND ( E.FlElaborato = "
                                 "0 OR E.FlElaboratoOpe = 0 OR E.KMovimentiBM = 0 OR ( E.KMovimentiBM > 0 AND NOT EXISTS ( "
                                 "SELECT V.KMovimentiBM FROM PRDVersamenti V WHERE V.KMovimentiBM = E.KMovimentiBM ) ) ) AND "
                                 "E.KODL = ? AND ( ? = 0 OR E.KODLSK = ? ) [10,0,0]")}));
}

// The simulation's batch: its variables set from the parameters, the calling form's condition in
// both SELECTs, no ordering added.
TEST_F(PrbVersamentiSQLServer, SimulazioneVersamenti)
{
    // Columns without rows: the simulation has nothing to value, and the test concentrates on the
    // text of the batch.
    Server.Risultato(QStringLiteral("DECLARE @IdClienteMagazzino"), {{ColI("KODL"), ColI("KODLSK")}, {}});
    TXCustomClientDataSet sim;
    for (const char *n : {"IdOperatore", "TempoSetup", "TempoLavorazione", "ValoreRisorsa", "ValoreOperatori", "CostoAggiuntivo"})
        sim.FieldDefs.Add(QLatin1String(n), ftString, 20, false);
    // The dataset is passed with field definitions but not opened; the checks after the call
    // expect it active and empty.
    Modulo->SimulaVersamentoNoQta(EncodeDate(2026, 1, 31), &sim, QStringLiteral("F.IdReparto = 'MEC'"));
    EXPECT_TRUE(sim.Active());
    EXPECT_TRUE(sim.IsEmpty());
    const QStringList testi = Istruzioni(QStringLiteral("DECLARE @IdClienteMagazzino"));
    // Everything must travel as one batch, because T-SQL variables do not outlive the batch that
    // declares them. The assertion also protects the call to first().
    ASSERT_EQ(testi.size(), 1);
    const QString t = testi.first();
    EXPECT_TRUE(t.startsWith(QStringLiteral(
        "DECLARE @IdClienteMagazzino NVarChar( 8 ) DECLARE @DsClienteMagazzino NVarChar( 60 ) DECLARE @DataElab DateTime "
        "SET @IdClienteMagazzino = ? SET @DsClienteMagazzino = ? SET @DataElab = ? SELECT E.KODL AS KODL, E.KODLSK AS KODLSK")))
        << t.toStdString();
    // Two occurrences, one for each SELECT of the union: a condition missing from either half
    // would let unwanted events through.
    EXPECT_EQ(t.count(QStringLiteral("AND E.DataChiusura <= @DataElab AND F.IdReparto = 'MEC'")), 2);
    // The variable stands in wherever the customer is null; being set once at the top, it needs a
    // single bound value however often it is used.
    EXPECT_EQ(t.count(QStringLiteral("ISNULL( T.IdCliente, @IdClienteMagazzino )")), 4);
    EXPECT_TRUE(t.contains(QStringLiteral("WHERE V.KVersamento IS NULL AND E.FlAddebitoODL = 1")));
    EXPECT_TRUE(t.contains(QStringLiteral(" UNION ALL SELECT ")));
    // Istruzioni appends the values after the text, so this one check covers both the closing
    // ORDER BY and the three parameters, in the order of the SET statements.
    EXPECT_TRUE(t.endsWith(QStringLiteral("ORDER BY E.KODL, E.KODLSK, E.DataMovimento, E.IdRisorsa [INTERNO,INTERNO,2026-01-31]")))
        << t.toStdString();
}
