// The demo's projects valued on a copy of the demo company with production and subcontracting on:
// every kind and every class has a value for some project, each source the demo gives its projects
// leaves detail rows, and the boiler offered for its production order is costed through its
// technical sheet, which is kept for the project.
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "demo_condivisa.h"
#include "documents/services/dmis_bas.h"
#include "projects/costi/dmis_dba.h"
#include "projects/distinta/espandi_distinta.h"
#include "projects/progetti/dmis_com.h"
#include "projects/progetti/scheda_tecnica_progetto.h"
#include "ui_scriptata.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/dmib_mag.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{
struct ValoriProgettiDemo : ProvaSuDemo<ValoriProgettiDemo> {
};
} // namespace

TEST_F(ValoriProgettiDemo, OgniGenereEClasseEOgniFonte)
{
    UiScriptata ui;
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), Demo->DBAzienda);
    db.SetPathDizionario(Demo->Dizionario);
    db.Open();
    QObject proprietario;
    auto *magazzino = CreaDataModule<TDMIBMag>(&proprietario);
    magazzino->SetDatabase(&db);
    auto *progetti = CreaDataModule<TDMISCom>(&proprietario);
    progetti->SetDatabase(&db);
    auto *cicli = CreaDataModule<TDMIBClv>(&proprietario);
    cicli->SetDatabase(&db);
    auto *documenti = CreaDataModule<TDMISBas>(&proprietario);
    documenti->SetDatabase(&db);
    QTemporaryDir lavoro;
    CreaDatabaseSQLite(lavoro.filePath(QStringLiteral("locale.db")), QStringLiteral("PRAGMA user_version = 0;"));
    TXDatabase locale;
    locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
    locale.SetTipoDataBase(tdbLocale);
    locale.Params().SetValues(QStringLiteral("Database"), lavoro.filePath(QStringLiteral("locale.db")));
    locale.SetPathDizionario(Demo->Dizionario);
    locale.Open();
    auto *costi = CreaDataModule<TDMISDba>(&proprietario);
    costi->SetDatabase(&db);
    costi->SetDatabaseLocale(&locale);
    InstallaEspandiDistintaBase();
    InstallaSchedeTecnicheProgetto();
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    // The demo company keeps its accounts in euro, as its start-up reads them.
    const TApplConfig config0 = ApplConfig;
    ApplConfig.FlMonetaConto = true;
    ApplConfig.DivisaEuro = QStringLiteral("EUR");
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SCOM"),
                                                      QStringLiteral("SCLV"), QStringLiteral("SPRB")});

    QSqlQuery vuota = db.Esegui(QStringLiteral("SELECT COUNT(*) FROM ValoriProgetti"));
    ASSERT_TRUE(vuota.next());
    EXPECT_EQ(vuota.value(0).toInt(), 0) << "the demo leaves the valuation to a run";
    QSqlQuery elenco = db.Esegui(QStringLiteral("SELECT IdProgetto FROM Progetti ORDER BY IdProgetto"));
    QStringList codici;
    while (elenco.next())
        codici << elenco.value(0).toString();
    ASSERT_FALSE(codici.isEmpty());
    for (const QString &codice : codici)
        EXPECT_TRUE(progetti->CalcolaValoriProgetto(false, false, false, false, true, codice, 0, nullptr, nullptr, false))
            << codice.toStdString();
    EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty())
        << (ui.MessaggiPersonalizzati.isEmpty() ? std::string() : ui.MessaggiPersonalizzati.first().testo.toStdString());

    // Each kind (forecast, actual, expected costs and revenues) and each class has a value somewhere.
    for (const char *genere : {"PC", "PR", "CC", "CR", "PrC", "PrR"}) {
        QStringList somme;
        for (const char *classe : {"Materiali", "Manodopera", "Lavorazioni", "Varie"})
            somme << QStringLiteral("SUM( ABS( Val%1%2 ) )").arg(QLatin1String(classe), QLatin1String(genere));
        QSqlQuery q = db.Esegui(QStringLiteral("SELECT ") + somme.join(QStringLiteral(" + ")) +
                                QStringLiteral(" FROM ValoriProgetti"));
        ASSERT_TRUE(q.next());
        EXPECT_GT(q.value(0).toDouble(), 0) << genere;
    }
    for (const char *classe : {"Materiali", "Manodopera", "Lavorazioni", "Varie"}) {
        QStringList somme;
        for (const char *genere : {"PC", "PR", "CC", "CR", "PrC", "PrR"})
            somme << QStringLiteral("SUM( ABS( Val%1%2 ) )").arg(QLatin1String(classe), QLatin1String(genere));
        QSqlQuery q = db.Esegui(QStringLiteral("SELECT ") + somme.join(QStringLiteral(" + ")) +
                                QStringLiteral(" FROM ValoriProgetti"));
        ASSERT_TRUE(q.next());
        EXPECT_GT(q.value(0).toDouble(), 0) << classe;
    }
    QSqlQuery f = db.Esegui(QStringLiteral("SELECT SUM( ValFatturato ) FROM ValoriProgetti"));
    ASSERT_TRUE(f.next());
    EXPECT_GT(f.value(0).toDouble(), 0);
    // Offers, customer orders, invoices (a credit note among them), supplier orders and invoices,
    // labour and manual movements; warehouse movements, subcontracting orders and external phases,
    // production deposits and the phase movement that left the chain.
    for (int fonte : {4, 2, 1, 12, 11, 90, 91, 99, 22, 23, 32, 199}) {
        QSqlQuery c = db.Esegui(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE FlTipoDocumento = %1").arg(fonte));
        ASSERT_TRUE(c.next());
        EXPECT_GT(c.value(0).toInt(), 0) << "fonte " << fonte;
    }
    QSqlQuery nc = db.Esegui(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE FlVoce = 12 AND Valore < 0"));
    ASSERT_TRUE(nc.next());
    EXPECT_EQ(nc.value(0).toInt(), 1);
    // A return from the site lowers the cost; the unconverted pro-forma is invoiced; the base copy of
    // the phase movement is not counted twice.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE FlTipoDocumento = 99 AND Valore < 0")).toInt(),
              1);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE FlVoce = 12 AND KRigoDoc = 951001")).toInt(), 1);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD D INNER JOIN MovMagazzino M ON M.KMovMag = "
                                          "D.KRigoDoc WHERE D.FlTipoDocumento = 99 AND M.FlTipoDocum = 199")).toInt(),
              0);
    // The boiler's offer row is costed through its preferred technical sheet (the project has no
    // production request for it): its forecast costs come from the sheet, which is kept for the
    // project with its rows. The demo's components carry no cost, so the sheet's figures are 0.
    EXPECT_GT(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE FlTipoDocumento = 4 AND KRigoDoc = 951001 "
                                          "AND FlCostoRicavo = 0")).toInt(),
              0);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM PRDValoriSKProgettoT WHERE IdProgetto = 'PRJ-CASEIF' AND "
                                          "IdProdotto = 'ZC-CAL24' AND IdAlternativa = 1 AND Quantita = 5")).toInt(),
              1);
    EXPECT_GT(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM PRDValoriSKProgettoD")).toInt(), 0);
    InstallaValorizzaSchedaTecnica({});
    ApplConfig = config0;
    contesto.reset();
    UtenteCorrente() = TUtenteCorrente();
}
