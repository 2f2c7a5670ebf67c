// The work orders' statements as SQL Server receives them, through the tests' TDS stand-in: the
// planning run's updates in their order, the launch's and the cancelled launch's joined updates,
// the settlement's, as the suite's own texts.
#include "erp/production/dmis_prb.h"

#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
// Pairs a column name with its type tag, so a scripted answer can be written inline as a list of
// columns followed by a list of rows.
TServerTDSFinto::TColonna ColIPrb(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColTPrb(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }

// Fixed answers to the cycle services for the module under test. Every module switch reads as
// active and the lookups return 0, so the statements checked below depend only on the arguments
// and the scripted server answers.
struct CicliUltima : IServiziCicli {
    bool ModuloProduzione_Attivo() override { return true; }
    bool MagazzinoFasi_Attivo() override { return true; }
    bool Produzione_Attivo() override { return true; }
    int LeggiCicloPerProdotto(TXQuery *, TXTipoLetturaCiclo, const QString &, const QString &, TDateTime, int,
                              const QString &) override
    {
        return 0;
    }
    int TrovaAlternativa(const QString &, const QString &, TDateTime, const QString &) override { return 0; }
    // Any work order counts as the last phase, whatever its number; SaldoEStorno relies on this to
    // be the last-phase case.
    bool UltimaFaseODP(int) override { return true; }
};

// Each test gets its own fixture, and so its own server log and module. Declaration order matters:
// members are destroyed in reverse, so the server outlives the connection and the connection
// outlives the module that was given a pointer to it.
struct PrbSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISPrb> Modulo;
    CicliUltima Cicli;

    PrbSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaProduzioneTDS"));
        // The enabled modules live in the shared current user, not in the fixture. They are set
        // before the module is built, so they hold during its construction as well as during the
        // test.
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SPRB"), QStringLiteral("SPRP")});
        Modulo = std::make_unique<TDMISPrb>();
        Modulo->SetDatabase(&Db);
        // Only a pointer is handed over, and the fixture keeps ownership of the object. The
        // destructor therefore has to withdraw it before Cicli goes away.
        InstallaServiziCicli(&Cicli);
    }
    ~PrbSQLServer() override
    {
        // Cicli is the last member declared and so the first destroyed. Without this line the
        // global registration would point to a dead object.
        InstallaServiziCicli(nullptr);
        Modulo.reset();
        // Puts a default user back, so that the modules enabled here do not leak into later tests
        // of the same process.
        UtenteCorrente() = TUtenteCorrente();
    }
    // The texts that begin with the word, exactly as they arrived.
    QStringList Iniziano(const QString &parola) const
    {
        QStringList r;
        for (const QString &t : Server.Testi())
            if (t.startsWith(parola))
                r << t;
        return r;
    }
};
} // namespace

TEST_F(PrbSQLServer, PianificazioneNellOrdine)
{
    // The arguments go in as fulfilled, planned, unplanned, but the statements are expected in the
    // opposite order. Different numbers in each list show which one produced a text: 3 and 4 go to
    // state 0, 5 and 6 to state 1, 7 to state 4.
    const QStringList evasi{QStringLiteral("7")}, pian{QStringLiteral("5"), QStringLiteral("6")},
        anPian{QStringLiteral("3"), QStringLiteral("4")};
    ASSERT_TRUE(Modulo->GestionePianificazione(&evasi, &pian, &anPian)) << Ui.MessaggiPersonalizzati.size();
    // Joining two filtered lists puts the DELETE last here, although it does not arrive last. This
    // check pins the full texts; the real sequence is checked separately below.
    EXPECT_EQ(Iniziano(QStringLiteral("UPDATE")) + Iniziano(QStringLiteral("DELETE")),
              (QStringList{
                  QStringLiteral("UPDATE PRDODP SET FlStato = 0 WHERE KODP IN ( 3, 4 )"),
                  QStringLiteral("UPDATE PRDODLFasi SET FlStato = 0 WHERE KODP IN ( 3, 4 )"),
                  QStringLiteral("UPDATE MovImpegno SET FlStatoProvvisorio = 1 WHERE FlTipoDocumento IN ( 31, 32, 33 ) AND "
                                 "KTestaDoc IN ( 3, 4 )"),
                  QStringLiteral("UPDATE PRDODP SET FlStato = 1 WHERE KODP IN ( 5, 6 )"),
                  QStringLiteral("UPDATE PRDODLFasi SET FlStato = 1 WHERE KODP IN ( 5, 6 )"),
                  QStringLiteral("UPDATE MovImpegno SET FlStatoProvvisorio = 0 WHERE FlTipoDocumento IN ( 31, 32, 33 ) AND "
                                 "KTestaDoc IN ( 5, 6 )"),
                  QStringLiteral("UPDATE PRDODP SET FlStato = 4 WHERE KODP IN ( 7 )"),
                  QStringLiteral("UPDATE PRDODLFasi SET FlStato = 4 WHERE KODP IN ( 7 )"),
                  QStringLiteral("DELETE FROM PRDODLFasiSK WHERE FlSchedulato = 0 AND FlModManuale = 1 AND KODP IN ( 3, 4 )"),
              }));
    // The order of all of them: the unplanned orders' four, the planned ones', the fulfilled ones'.
    QStringList tutti;
    // One pass over the log keeps the arrival order across both verbs. Only the first two words
    // are kept, so "UPDATE PRDODP SET FlStato = 0 ..." becomes "UPDATE PRDODP" and the deletion
    // becomes "DELETE FROM".
    for (const QString &t : Server.Testi())
        if (t.startsWith(QStringLiteral("UPDATE")) || t.startsWith(QStringLiteral("DELETE")))
            tutti << t.section(QLatin1Char(' '), 0, 1);
    EXPECT_EQ(tutti.join(QLatin1Char(',')), QStringLiteral("UPDATE PRDODP,UPDATE PRDODLFasi,UPDATE MovImpegno,DELETE FROM,"
                                                           "UPDATE PRDODP,UPDATE PRDODLFasi,UPDATE MovImpegno,"
                                                           "UPDATE PRDODP,UPDATE PRDODLFasi"));
}

TEST_F(PrbSQLServer, LancioConAggiornamentiCongiunti)
{
    // Each answer is tied to a fragment of the query's text, which need not be its beginning, as
    // "FROM PRDUnitaProd" shows. The fragments must stay in step with the module's SELECTs.
    Server.Risultato(QStringLiteral("SELECT FlStato FROM PRDODLFasi"), {{ColIPrb("FlStato")}, {{1}}});
    // This 100 is the production order number that appears in the second expected update, since
    // LanciaODL is given only the work order, 1001.
    Server.Risultato(QStringLiteral("SELECT KODP"), {{ColIPrb("KODP")}, {{100}}});
    Server.Risultato(QStringLiteral("SELECT IdUnitaProd FROM PRDODP"), {{ColTPrb("IdUnitaProd")}, {{QStringLiteral("UP1")}}});
    // The unit is answered with FlVincolaLanciati at 1, the case in which the sixth update, the
    // one setting FlVincolata, is expected.
    Server.Risultato(QStringLiteral("FROM PRDUnitaProd"),
                     {{ColTPrb("IdUnitaProd"), ColIPrb("FlVincolaLanciati")}, {{QStringLiteral("UP1"), 1}}});
    Modulo->LanciaODL(1001, EncodeDate(2026, 12, 14));
    const QStringList u = Iniziano(QStringLiteral("UPDATE"));
    // Stops the test if the count differs, because the lines below index the list from 0 to 5.
    ASSERT_EQ(u.size(), 6) << u.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(u[0].startsWith(QStringLiteral("UPDATE PRDODLFasi SET FlStato = 2, DataLancio = ")));
    // Only the year is looked for, so the way the launch date is written in the statement is left
    // open.
    EXPECT_TRUE(u[0].contains(QStringLiteral("2026")));
    EXPECT_TRUE(u[0].endsWith(QStringLiteral(" WHERE FlFaseEsterna = 0 AND KODL = 1001")));
    // The condition on state 1 keeps a production order that has already moved on, for instance to
    // state 4, from being taken back to 2.
    EXPECT_EQ(u[1], QStringLiteral("UPDATE PRDODP SET FlStato = 2 WHERE FlStato = 1 AND KODP = 100"));
    // The resource's warehouse wins, then the department's. With 5 on the resource the result is
    // 5; with 0 there and 7 on the department it is 7. With 0 and NULL the CASE in the WHERE has
    // no ELSE and yields NULL, so the row is left untouched.
    EXPECT_EQ(u[2],
              QStringLiteral(
                  "UPDATE C     SET C.IdMagazzinoScarico = CASE WHEN R.IdMagazzinoWip <> 0 THEN R.IdMagazzinoWip ELSE "
                  "                CASE WHEN ISNULL( RE.IdMagazzinoWip, 0 ) <> 0 THEN RE.IdMagazzinoWip ELSE "
                  "                     C.IdMagazzinoImpegno END END FROM PRDODLComponenti C INNER JOIN PRDODLFasi F ON ( "
                  "F.KODL = C.KODL ) INNER JOIN PRDRisorse R ON ( R.IdRisorsa = F.IdRisorsa ) LEFT JOIN PRDReparti RE ON ( "
                  "RE.IdReparto = R.IdReparto ) WHERE C.FlSfrido = 0 AND C.FlMaterialeDaTerzista = 0 AND "
                  "C.FlArticoloSoloCosto = 0 AND R.IdRisorsa <> ''  AND ( ( CASE WHEN R.IdMagazzinoWip <> 0 THEN "
                  "R.IdMagazzinoWip ELSE               CASE WHEN ISNULL( RE.IdMagazzinoWip, 0 ) <> 0 THEN "
                  "RE.IdMagazzinoWip END END  ) <> 0 )  AND F.FlFaseEsterna = 0 AND F.KODL = 1001"));
    // Depends on two earlier updates: the first brings the phase to state 2, which selects
    // IdMagazzinoScarico, and the third has just filled that column. Run sooner, it would copy old
    // values.
    EXPECT_EQ(u[3], QStringLiteral("UPDATE M     SET M.IdMagazzino = CASE WHEN F.FlStato >= 2 THEN C.IdMagazzinoScarico ELSE "
                                   "C.IdMagazzinoImpegno END FROM MovImpegno M INNER JOIN PRDODLComponenti C ON ( C.KODLC = "
                                   "M.KDettaglio ) INNER JOIN PRDODLFasi F ON ( F.KODL = M.KRigoDoc ) WHERE C.FlSfrido = 0 "
                                   "AND C.FlMaterialeDaTerzista = 0 AND C.FlArticoloSoloCosto = 0 AND M.FlTipoDocumento = "
                                   "33  AND F.FlFaseEsterna = 0 AND M.KRigoDoc = 1001"));
    // Copies the state from PRDODLFasi, so it has to follow the update that sets it to 2.
    EXPECT_EQ(u[4], QStringLiteral("UPDATE S   SET S.FlStato = O.FlStato FROM PRDODLFasiSK S INNER JOIN PRDODLFasi O ON ( "
                                   "O.KODL = S.KODL ) WHERE O.FlFaseEsterna = 0 AND S.KODL = 1001"));
    EXPECT_EQ(u[5], QStringLiteral("UPDATE PRDODLFasiSK   SET FlVincolata = 1 WHERE FlSchedulato = 1 AND FlVincolata = 0 "
                                   "AND KODL = 1001"));
}

TEST_F(PrbSQLServer, AnnullamentoLanci)
{
    QString errore;
    // The trailing comma is deliberate input: the expected texts contain "IN ( 1001, 1002 )",
    // without it.
    Modulo->AnnullaLanci(QStringLiteral("1001, 1002,"), errore);
    EXPECT_TRUE(errore.isEmpty()) << errore.toStdString();
    // The whole list is compared, so an extra UPDATE would fail the test. The state goes back to 1
    // first, because the third statement copies it from PRDODLFasi to PRDODLFasiSK.
    EXPECT_EQ(Iniziano(QStringLiteral("UPDATE")),
              (QStringList{QStringLiteral("UPDATE PRDODLFasi SET FlStato = 1, DataLancio = NULL WHERE KODL IN ( 1001, 1002 )"),
                           QStringLiteral("UPDATE C     SET C.IdMagazzinoScarico = C.IdMagazzinoImpegno FROM "
                                          "PRDODLComponenti C INNER JOIN PRDODLFasi F ON ( F.KODL = C.KODL ) INNER JOIN "
                                          "PRDRisorse R ON ( R.IdRisorsa = F.IdRisorsa ) WHERE C.FlSfrido = 0 AND "
                                          "C.FlMaterialeDaTerzista = 0 AND R.IdRisorsa <> '' AND F.KODL IN ( 1001, 1002 )"),
                           QStringLiteral("UPDATE S   SET S.FlStato = O.FlStato FROM PRDODLFasiSK S INNER JOIN PRDODLFasi O "
                                          "ON ( O.KODL = S.KODL ) WHERE S.KODL IN ( 1001, 1002 )")}));
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("MATDettMatricole")),
              (QStringList{QStringLiteral("SELECT KTestaDoc FROM MATDettMatricole WHERE FlTipoDocumento = 133 AND KTestaDoc IN "
                                          "( 1001, 1002 )"),
                           QStringLiteral("DELETE MATDettMatricole WHERE FlTipoDocumento = 133 AND KTestaDoc IN ( 1001, 1002 )")}));
}

// The settlement of a last phase whose sequence is settled: the components, their details, the
// activities and the production order, as the suite writes them.
TEST_F(PrbSQLServer, SaldoEStorno)
{
    // Minimum and maximum both at 4 mean that no phase of the sequence is in another state, the
    // case in which the production order is expected to go to 4 as well.
    Server.Risultato(QStringLiteral("NumSequenza = "), {{ColIPrb("Minimo"), ColIPrb("Massimo")}, {{4, 4}}});
    Server.Risultato(QStringLiteral("SELECT MIN( FlStato )"), {{ColIPrb("Minimo"), ColIPrb("Massimo")}, {{4, 4}}});
    // No group holds the work order.
    Server.Risultato(QStringLiteral("Min( O.FlStato )"), {{ColIPrb("KODLRagg"), ColIPrb("FlStato"), ColIPrb("FlStatoODL")}, {}});
    // Columns without rows: the answer has its shape but is empty.
    Server.Risultato(QStringLiteral("FROM PRDODLFasiRagg"), {{ColIPrb("KODLRagg"), ColIPrb("FlStato")}, {}});
    TXCustomClientDataSet saldi, fasi;
    for (const char *c : {"KODL", "KODP", "IdOperatore"})
        saldi.FieldDefs.Add(QLatin1String(c), ftInteger);
    saldi.FieldDefs.Add(QStringLiteral("Data"), ftDateTime);
    saldi.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
    saldi.CreateDataSet();
    for (const char *c : {"KODL", "FlStato", "NumSequenza"})
        fasi.FieldDefs.Add(QLatin1String(c), ftInteger);
    for (const char *c : {"Quantita", "QuantitaRie", "QuantitaSal"})
        fasi.FieldDefs.Add(QLatin1String(c), ftFloat);
    fasi.FieldDefs.Add(QStringLiteral("DataLancio"), ftDateTime);
    fasi.CreateDataSet();
    // The values follow the order of the field definitions: order 5002, state 2, sequence 20,
    // quantities 10, 4 and 0, and a null launch date.
    fasi.AppendRecord({5002, 2, 20, 10.0, 4.0, 0.0, QVariant()});
    QString err;
    ASSERT_TRUE(Modulo->SaldoODL(&saldi, &fasi, false, 5002, 500, err)) << err.toStdString();
    // The same call with true reverses the settlement. Both run before the log is read, so the
    // first five expected updates belong to the settlement and the last five to the reversal.
    ASSERT_TRUE(Modulo->SaldoODL(&saldi, &fasi, true, 5002, 500, err)) << err.toStdString();
    // The number of decimals is read from the current formats instead of being fixed; with 2, the
    // text would end in "QuantitaUti, 2 )".
    const int n = Formati().GetDecimali(fnQuantita);
    const QString N = QString::number(n);
    // The differences are left to the server, so the 10 and 4 of the phase row do not appear in
    // the texts. On reversal PRDODLFasiSK returns to 3 if QuantitaRie is not zero, otherwise to 2.
    EXPECT_EQ(Iniziano(QStringLiteral("UPDATE")),
              (QStringList{
                  QStringLiteral("UPDATE PRDODLComponenti SET QuantitaSal = ROUND( Quantita - QuantitaUti, ") + N +
                      QStringLiteral(" ) WHERE FlManuale IN ( 0, 1 ) AND KODL = 5002"),
                  QStringLiteral("UPDATE D SET D.QuantitaSal = ROUND( D.Quantita - D.QuantitaUti, ") + N +
                      QStringLiteral(" ) FROM PRDODLComponentiD D INNER JOIN PRDODLComponenti C ON ( C.KODLC = D.KODLC ) "
                                     "WHERE C.FlManuale IN ( 0, 1 ) AND C.KODL = 5002"),
                  QStringLiteral("UPDATE S   SET S.FlStato = O.FlStato FROM PRDODLFasiSK S INNER JOIN PRDODLFasi O ON ( "
                                 "O.KODL = S.KODL ) WHERE O.FlStato = 4 AND S.KODL = 5002 AND S.FlStato <> O.FlStato"),
                  QStringLiteral("UPDATE PRDODP SET FlStato = 4 WHERE KODP = 500"),
                  QStringLiteral("UPDATE PRDODP SET FlStato = 4, QuantitaSal = ROUND( Quantita - QuantitaRie, ") + N +
                      QStringLiteral(" ) WHERE KODP = 500"),
                  QStringLiteral("UPDATE PRDODLComponenti SET QuantitaSal = 0 WHERE KODL = 5002"),
                  QStringLiteral("UPDATE D SET D.QuantitaSal = 0 FROM PRDODLComponentiD D INNER JOIN PRDODLComponenti C ON "
                                 "( C.KODLC = D.KODLC ) WHERE C.KODL = 5002"),
                  QStringLiteral("UPDATE PRDODLFasiSK   SET FlStato = CASE WHEN QuantitaRie <> 0 THEN 3 ELSE 2 END WHERE "
                                 "KODL = 5002"),
                  QStringLiteral("UPDATE PRDODP SET FlStato = 4 WHERE KODP = 500"),
                  QStringLiteral("UPDATE PRDODP SET QuantitaSal = 0 WHERE KODP = 500"),
              }));
    // The dataset started empty and must be empty again once the settlement has been reversed.
    EXPECT_EQ(saldi.RecordCount(), 0);
}
