// The demo's production: the company opens with production active without a message, its
// production orders, work orders, activities, groups, commitments and reserved serials tell one
// consistent story, and launching, settling and reversing its work orders keep it so.

#include "context/dmi_base.h"
#include "context/moduli.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "erp/production/dmis_prb.h"
#include "shell/avvio_ditta.h"
#include "shell/dati_ditta_login.h"
#include "shell/demo.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/stock/dmib_mag.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "demo_condivisa.h"
#include "stato_ditta.h"
#include "ui_scriptata.h"

namespace
{

// The production order's state its work orders give: all alike, that state; else 3 when the highest
// is 3 or 4, else the highest; none, 0.
int StatoDaiLavori(const std::set<int> &stati)
{
    // An empty set has no last element, so this test has to precede the rbegin below.
    if (stati.empty())
        return 0;
    // std::set keeps its values sorted, so the last one is the highest.
    const int alto = *stati.rbegin();
    if (stati.size() == 1)
        return alto;
    // Reached only with mixed states. {1, 2} gives 2, while {3, 4} and {1, 4} both give 3: an
    // order with one work order settled and another not is still in progress. Only {4} alone,
    // handled above, gives 4.
    return alto >= 3 ? 3 : alto;
}

// The helpers read the company's tables directly with SQL, so what a module wrote is checked
// without relying on that module's own view of it.
class ProduzioneDemo : public ProvaSuDemo<ProduzioneDemo>
{
  protected:
    void SetUp() override { Connessioni = ApriConnessioniDemo(*Demo); }
    void TearDown() override
    {
        Connessioni.reset();
        // The user is process-wide; a default one replaces it so that the modules switched on here
        // do not reach other tests.
        UtenteCorrente() = TUtenteCorrente();
    }
    // Gives the first column of the first row, or -1 when there is no row, which keeps a missing
    // row apart from a count of 0.
    qint64 Numero(const QString &sql)
    {
        QSqlQuery q = Connessioni->Azienda->Esegui(sql);
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    // The demo user with the modules the login gives him on the demo company.
    void UtenteConModuliDellaDitta()
    {
        // The user comes first; his modules are then filled in from the login database below.
        ImpostaUtenteDemo(*Demo, *Connessioni->Azienda);
        // The two tables are not joined on anything: each condition picks one row, so the result
        // is a single row with the company's module string and the application's.
        QSqlQuery q = Connessioni->Login->Esegui(
            QStringLiteral("SELECT D.Moduli, A.Moduli FROM Ditte D, Applicazioni A "
                           "WHERE D.IdDitta = 'DEMO' AND A.IdApplicazione = 90"));
        // A failed ASSERT leaves only this helper, not the test that called it, so callers that
        // depend on production check it again themselves.
        ASSERT_TRUE(q.next());
        ModuliDitta(90, q.value(0).toString(), q.value(1).toString(), UtenteCorrente().Moduli);
    }
    // The messages of the company context's opening.
    QStringList MessaggiApertura()
    {
        // Declared first, so it is destroyed last, after the context and the message recorder.
        StatoDittaSalvato statoDitta;
        // A recorder of its own, so that only the messages of this opening are collected.
        UiScriptata ui;
        std::unique_ptr<TDMIBase> m = CreaContestoDitta();
        // The opening has to succeed even when it has something to report, as it does for the
        // incomplete unit in the first test.
        EXPECT_TRUE(InizializzaContestoDitta(*m, false));
        QStringList testi;
        for (const auto &messaggio : ui.Messaggi)
            testi << messaggio.testo;
        return testi;
    }

    // Each production order's state against its work orders': the orders that differ.
    QStringList OrdiniFuoriRegola()
    {
        // The LEFT JOIN keeps production orders without work orders; they arrive as one row with a
        // null state.
        QSqlQuery q = Connessioni->Azienda->Esegui(
            QStringLiteral("SELECT O.KODP, O.FlStato, F.FlStato FROM PRDODP O LEFT JOIN PRDODLFasi F ON F.KODP = "
                           "O.KODP ORDER BY O.KODP"));
        // For each order, its own state and the set of distinct states of its work orders. Ten
        // work orders in state 2 leave just {2}, which is what the "all alike" case looks for.
        std::map<qint64, std::pair<int, std::set<int>>> ordini;
        while (q.next()) {
            auto &o = ordini[q.value(0).toLongLong()];
            o.first = q.value(1).toInt();
            // A null is no state at all; skipping it leaves the set empty, which the rule turns
            // into 0.
            if (!q.value(2).isNull())
                o.second.insert(q.value(2).toInt());
        }
        QStringList fuori;
        // Reports each order that breaks the rule as "number: stored state", so an empty list
        // means that all agree and a failure names the culprits.
        for (const auto &[kodp, o] : ordini)
            if (o.first != StatoDaiLavori(o.second))
                fuori << QStringLiteral("%1: %2").arg(kodp).arg(o.first);
        return fuori;
    }
    // The table and key names go into the SQL as they are, so they must be literals from the
    // tests. The row is expected to exist: a missing one gives -1, which is also a state that
    // orders can have.
    int Stato(const char *tabella, const char *chiave, int valore)
    {
        return static_cast<int>(Numero(QStringLiteral("SELECT FlStato FROM %1 WHERE %2 = %3")
                                           .arg(QLatin1String(tabella), QLatin1String(chiave))
                                           .arg(valore)));
    }

    std::unique_ptr<TConnessioniDemo> Connessioni;
};

TEST_F(ProduzioneDemo, LAperturaConLaProduzioneAttivaNonDiceNulla)
{
    UtenteConModuliDellaDitta();
    EXPECT_TRUE(ModuloAttivo(QStringLiteral("SPRB")));
    EXPECT_TRUE(ModuloAttivo(QStringLiteral("SPRP")));
    // Stops the test here, because silence at opening would prove nothing if production were not
    // active.
    ASSERT_TRUE(ModuloProduzioneAttivo());
    // With two units, the join below with the numbers 1 to 5 looks up ten warehouses: each number
    // selects one of a unit's five warehouse columns, and a row is counted when no such warehouse
    // exists.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM PRDUnitaProd")), 2);
    // Every warehouse of every unit is one of the company's.
    EXPECT_EQ(Numero(QStringLiteral(
                  "SELECT COUNT(*) FROM PRDUnitaProd U, (SELECT 1 AS N UNION SELECT 2 UNION SELECT 3 UNION SELECT 4 "
                  "UNION SELECT 5) K WHERE NOT EXISTS (SELECT 1 FROM Magazzini M WHERE M.IdMagazzino = CASE K.N "
                  "WHEN 1 THEN U.IdMagazzinoPF WHEN 2 THEN U.IdMagazzinoSL WHEN 3 THEN U.IdMagazzinoMP WHEN 4 THEN "
                  "U.IdMagazzinoSCA ELSE U.IdMagazzinoSCAREC END)")),
              0);
    // Exactly one of the two units binds its launched work orders and also has a calendar that
    // exists.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM PRDUnitaProd WHERE FlVincolaLanciati = 1 AND IdCalendario "
                                    "IN (SELECT IdCalendario FROM PRDCalendari)")),
              1);
    const QStringList messaggi = MessaggiApertura();
    EXPECT_TRUE(messaggi.isEmpty()) << messaggi.join(QLatin1Char('\n')).toStdString();

    // The same opening tells a unit without its scrap warehouse, so the silence above is the units'.
    Connessioni->Azienda->Esegui(QStringLiteral("UPDATE PRDUnitaProd SET IdMagazzinoSCA = 0 WHERE IdUnitaProd = 'UP2'"));
    const QStringList conUnitaIncompleta = MessaggiApertura();
    // No transaction is open in this test, so the warehouse is put back by hand, before the
    // comparison.
    Connessioni->Azienda->Esegui(QStringLiteral("UPDATE PRDUnitaProd SET IdMagazzinoSCA = 82 WHERE IdUnitaProd = 'UP2'"));
    EXPECT_EQ(conUnitaIncompleta,
              QStringList{QStringLiteral("Unità produttiva <UP2>: presenza di magazzini non definiti")});
}

TEST_F(ProduzioneDemo, GliStatiDegliOrdiniSonoQuelliDeiLoroOrdiniDiLavoro)
{
    EXPECT_EQ(OrdiniFuoriRegola(), QStringList());
    std::set<int> statiOrdini;
    for (QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral("SELECT FlStato FROM PRDODP")); q.next();)
        statiOrdini.insert(q.value(0).toInt());
    // Each state from -1 to 4 occurs at least once, so the agreement checked above is not the
    // trivial result of uniform data.
    EXPECT_EQ(statiOrdini, (std::set<int>{-1, 0, 1, 2, 3, 4}));

    // What follows the states: each count is of rows that break a rule.
    const struct {
        // Printed when the rule fails, so it should state what has to hold, not what was found.
        const char *regola;
        // Must count the offending rows, so that 0 means the rule holds. States compare as
        // numbers: a group whose members are at 3 and 4 has a minimum of 3 and must still be open.
        // In the serials rule, IS NOT 1 also catches the null left by a missing serial, which <>
        // would let through.
        const char *sql;
    } regole[] = {
        {"a launched work order has its launch date, one not launched none",
         "SELECT COUNT(*) FROM PRDODLFasi WHERE ( FlStato IN ( 2, 3, 4 ) AND FlFaseEsterna = 0 AND DataLancio IS NULL ) "
         "OR ( FlStato IN ( -1, 0, 1 ) AND DataLancio IS NOT NULL )"},
        {"activities follow their work order",
         "SELECT COUNT(*) FROM PRDODLFasiSK S INNER JOIN PRDODLFasi F ON F.KODL = S.KODL "
         "WHERE S.FlStato <> F.FlStato OR S.KODP <> F.KODP"},
        {"a group is closed exactly when its lowest member is settled",
         "SELECT COUNT(*) FROM PRDODLFasiRagg R WHERE R.FlStato <> CASE WHEN ( SELECT MIN( F.FlStato ) FROM "
         "PRDODLFasi F WHERE F.KODLRagg = R.KODLRagg ) > 3 THEN 1 ELSE 0 END"},
        {"a settled work order has its deposited quantity, one in progress some",
         "SELECT COUNT(*) FROM PRDODLFasi WHERE ( FlStato = 4 AND QuantitaRie + QuantitaSal < Quantita ) "
         "OR ( FlStato = 3 AND QuantitaRie = 0 )"},
        {"commitments are provisional exactly for orders not planned, and only of open orders",
         "SELECT COUNT(*) FROM MovImpegno M INNER JOIN PRDODP O ON O.KODP = M.KTestaDoc WHERE M.FlTipoDoc IN ( 31, "
         "32, 33 ) AND ( M.FlStatoProvvisorio <> CASE WHEN O.FlStato = 0 THEN 1 ELSE 0 END OR O.FlStato NOT IN "
         "( 0, 1, 2, 3 ) )"},
        {"a component's commitment is of its work order, in the warehouse its state gives",
         "SELECT COUNT(*) FROM MovImpegno M LEFT JOIN PRDODLComponenti C ON C.KODLC = M.KDettaglio LEFT JOIN "
         "PRDODLFasi F ON F.KODL = C.KODL WHERE M.FlTipoDoc = 33 AND ( F.KODL IS NULL OR M.KRigoDoc <> F.KODL OR "
         "M.KTestaDoc <> F.KODP OR M.IdProdotto <> C.IdComponente OR M.IdMagazzino <> CASE WHEN F.FlStato >= 2 THEN "
         "C.IdMagazzinoScarico ELSE C.IdMagazzinoImpegno END )"},
        {"a launched component is issued from its bench's, else its department's, work-in-progress warehouse",
         "SELECT COUNT(*) FROM PRDODLComponenti C INNER JOIN PRDODLFasi F ON F.KODL = C.KODL "
         "INNER JOIN PRDRisorse R ON R.IdRisorsa = F.IdRisorsa LEFT JOIN PRDReparti P ON P.IdReparto = R.IdReparto "
         "WHERE F.FlStato IN ( 2, 3, 4 ) AND F.FlFaseEsterna = 0 AND C.IdMagazzinoScarico <> CASE WHEN "
         "C.FlSfrido = 0 AND C.FlMaterialeDaTerzista = 0 AND C.FlArticoloSoloCosto = 0 AND R.IdMagazzinoWip <> 0 "
         "THEN R.IdMagazzinoWip WHEN C.FlSfrido = 0 AND C.FlMaterialeDaTerzista = 0 AND C.FlArticoloSoloCosto = 0 "
         "AND COALESCE( P.IdMagazzinoWip, 0 ) <> 0 THEN P.IdMagazzinoWip ELSE C.IdMagazzinoImpegno END"},
        {"serials of a work order are reserved, on a launched one, of one of its components",
         "SELECT COUNT(*) FROM MATDettMatricole D LEFT JOIN PRDODLComponenti C ON C.KODLC = D.KRigoDoc AND C.KODL = "
         "D.KTestaDoc AND C.IdComponente = D.IdProdotto LEFT JOIN PRDODLFasi F ON F.KODL = C.KODL LEFT JOIN "
         "MATMatricole M ON M.IdProdotto = D.IdProdotto AND M.IdMatricola = D.IdMatricola WHERE "
         "D.FlTipoDocumento = 133 AND ( F.FlStato NOT IN ( 2, 3 ) OR F.FlStato IS NULL OR M.FlPrenotato IS NOT 1 )"},
        {"an external work order sent out has its request and subcontractor order row",
         "SELECT COUNT(*) FROM PRDODLFasi F WHERE F.FlFaseEsterna = 1 AND F.FlStato IN ( 2, 3 ) AND NOT EXISTS "
         "( SELECT 1 FROM CLVRichiesteLav L INNER JOIN CLVOrdiniRighe R ON R.KOrdTR = L.KOrdTR WHERE L.FlTipoDoc = 32 "
         "AND L.KRigoDoc = F.KODL )"},
    };
    for (const auto &r : regole)
        EXPECT_EQ(Numero(QLatin1String(r.sql)), 0) << r.regola;

    // What the demo shows besides: the reserved serials, events on a launched work order, two work orders
    // sharing a sequence, a counter past the twelve numbered cycles.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM MATDettMatricole WHERE FlTipoDocumento = 133")), 3);
    // The join ties the events to work orders in state 2, so events on others do not count.
    EXPECT_GT(Numero(QStringLiteral("SELECT COUNT(*) FROM PRDEventiJob E INNER JOIN PRDODLFasi F ON F.KODL = E.KODL "
                                    "WHERE F.FlStato = 2")),
              0);
    // Counts the pairs of order and sequence number that occur more than once.
    EXPECT_GT(Numero(QStringLiteral("SELECT COUNT(*) FROM ( SELECT KODP, NumSequenza FROM PRDODLFasi GROUP BY KODP, "
                                    "NumSequenza HAVING COUNT(*) > 1 )")),
              0);
    EXPECT_EQ(Numero(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'PRDCicli_CP'")), 12);
    // The codes are zero-padded to eight digits, so comparing them as text follows their numeric
    // order. Twelve numbered cycles and TORN make 13, and the counter above stands at the last
    // number used.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM PRDCicli WHERE IdCiclo BETWEEN '00000001' AND '00000012' "
                                    "OR IdCiclo = 'TORN'")),
              13);
}

// The scheduling module's launch of Verona's planned assembly (its activity bound, the plant binds
// launches), settling and reversing the assembly in progress on bench 1, and cancelling the launch
// of the assembly that reserved the switches (released by the serials module, their rows gone),
// inside the caller's transaction: the production orders stay where the rule puts them.
TEST_F(ProduzioneDemo, LancioSaldoEStornoLascianoGliOrdiniNellaRegola)
{
    // The launch depends on the user's modules and date, so he is set up before any module is
    // created.
    UtenteConModuliDellaDitta();
    // Not named again after its database is set, but created before the production module and,
    // being declared earlier, destroyed after it.
    std::unique_ptr<TDMIBMag> magazzino(CreaDataModule<TDMIBMag>(nullptr));
    magazzino->SetDatabase(Connessioni->Azienda.get());
    std::unique_ptr<TDMIBClv> cicli(CreaDataModule<TDMIBClv>(nullptr));
    cicli->SetDatabase(Connessioni->Azienda.get());
    // The test never calls it directly, yet it has to be alive when AnnullaLanci runs, since it is
    // the serials module that releases the reserved switches.
    std::unique_ptr<TDMIBMat> matricole(CreaDataModule<TDMIBMat>(nullptr));
    matricole->SetDatabase(Connessioni->Azienda.get());
    std::unique_ptr<TDMISPrb> modulo(CreaDataModule<TDMISPrb>(nullptr));
    modulo->SetDatabase(Connessioni->Azienda.get());
    UiScriptata ui;
    // Opened before the first change and rolled back at the end, so the steps below build on one
    // another while the demo's data stay as they were.
    Connessioni->Azienda->StartTransaction();

    // Launching sets the state and the launch date together, and moves the production order and
    // the activity along with the work order.
    modulo->LanciaODL(989105, UtenteCorrente().Data);
    EXPECT_EQ(Stato("PRDODLFasi", "KODL", 989105), StatoPrd::Lanciato);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM PRDODLFasi WHERE KODL = 989105 AND DataLancio IS NOT NULL")), 1);
    EXPECT_EQ(Stato("PRDODP", "KODP", 989002), StatoPrd::Lanciato);
    // Two columns in one number: 21 is state 2, launched, with the bound flag at 1.
    EXPECT_EQ(Numero(QStringLiteral("SELECT FlStato * 10 + FlVincolata FROM PRDODLFasiSK WHERE KODLSK = 989402")), 21);
    EXPECT_EQ(OrdiniFuoriRegola(), QStringList());

    // Passed to SaldoODL with its columns defined and no rows; the test itself never adds one.
    TXCustomClientDataSet saldi;
    saldi.FieldDefs.Add(QStringLiteral("KODL"), ftInteger);
    saldi.FieldDefs.Add(QStringLiteral("KODP"), ftInteger);
    saldi.FieldDefs.Add(QStringLiteral("Data"), ftDateTime);
    saldi.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
    saldi.FieldDefs.Add(QStringLiteral("IdOperatore"), ftInteger);
    saldi.CreateDataSet();
    // The table belongs to the module, so it is only borrowed here. It is opened after the launch
    // and stays open for both calls to SaldoODL.
    TXClientTable *fasi = modulo->Datasets().TabellaClient(QStringLiteral("TRSPRDODLFasi"));
    fasi->Open();
    QString err;
    // With false as third argument the work order is settled; the same call with true, further
    // down, reverses it.
    ASSERT_TRUE(modulo->SaldoODL(&saldi, fasi, false, 989112, 989004, err)) << err.toStdString();
    EXPECT_EQ(Stato("PRDODLFasi", "KODL", 989112), StatoPrd::Saldato);
    // The settling records a quantity of 3, the part that was still to be deposited.
    EXPECT_EQ(Numero(QStringLiteral("SELECT QuantitaSal FROM PRDODLFasi WHERE KODL = 989112")), 3);
    // The order holds other work orders that are not settled, so its states are mixed and the
    // highest, 4, is brought back to 3.
    EXPECT_EQ(Stato("PRDODP", "KODP", 989004), StatoPrd::InCorso);
    // The group stays open, because it closes only when its lowest member is past state 3.
    EXPECT_EQ(Stato("PRDODLFasiRagg", "KODLRagg", 989901), 0);
    EXPECT_EQ(OrdiniFuoriRegola(), QStringList());

    // The reversal returns the work order to in progress, not to launched, and the production
    // order does not move.
    ASSERT_TRUE(modulo->SaldoODL(&saldi, fasi, true, 989112, 989004, err)) << err.toStdString();
    EXPECT_EQ(Stato("PRDODLFasi", "KODL", 989112), StatoPrd::InCorso);
    EXPECT_EQ(Stato("PRDODP", "KODP", 989004), StatoPrd::InCorso);
    // After settling and reversing, no row is left over in the dataset.
    EXPECT_EQ(saldi.RecordCount(), 0);
    EXPECT_EQ(OrdiniFuoriRegola(), QStringList());

    QString errore;
    // The work orders are passed as text, each number followed by a comma, even when there is only
    // one.
    modulo->AnnullaLanci(QStringLiteral("989108,"), errore);
    EXPECT_TRUE(errore.isEmpty()) << errore.toStdString();
    // State and date are tested in one query, because a work order that is not launched must have
    // no launch date.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM PRDODLFasi WHERE KODL = 989108 AND FlStato = 1 AND "
                                    "DataLancio IS NULL")),
              1);
    // The component is again issued from warehouse 1; the work-in-progress warehouse applies only
    // while its work order is launched.
    EXPECT_EQ(Numero(QStringLiteral("SELECT IdMagazzinoScarico FROM PRDODLComponenti WHERE KODLC = 989210")), 1);
    // All three reserved rows of the demo belonged to this launch, so none may remain.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM MATDettMatricole WHERE FlTipoDocumento = 133")), 0);
    // Removing the rows is not enough: the flag on the serials themselves has to be cleared too,
    // or the switches would stay reserved for nobody.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM MATMatricole WHERE IdProdotto = 'DIF-0425' AND FlPrenotato = 1")),
              0);
    // The activity follows its work order back to planned, as the rule on activities requires.
    EXPECT_EQ(Stato("PRDODLFasiSK", "KODLSK", 989405), StatoPrd::Pianificato);
    EXPECT_EQ(OrdiniFuoriRegola(), QStringList());
    // Covers every step since the recorder was created: none of them may have shown a message.
    EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();

    // The table is closed before the rollback withdraws the rows it was reading.
    fasi->Close();
    // Undoes the launch, the settling, the reversal and the cancellation together.
    Connessioni->Azienda->Rollback();
}

} // namespace
