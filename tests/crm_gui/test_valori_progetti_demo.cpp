// The demo's projects valued on a copy of the demo company: every kind and every class has a value
// for some project, and each source the demo gives its projects leaves detail rows.
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "demo_condivisa.h"
#include "projects/progetti/dmis_com.h"
#include "ui_scriptata.h"
#include "warehouse/stock/dmib_mag.h"

#include <QSqlQuery>
#include <QSqlRecord>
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
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("SCOM")});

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
    // labour and manual movements.
    for (int fonte : {4, 2, 1, 12, 11, 90, 91}) {
        QSqlQuery c = db.Esegui(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE FlTipoDocumento = %1").arg(fonte));
        ASSERT_TRUE(c.next());
        EXPECT_GT(c.value(0).toInt(), 0) << "fonte " << fonte;
    }
    QSqlQuery nc = db.Esegui(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE FlVoce = 12 AND Valore < 0"));
    ASSERT_TRUE(nc.next());
    EXPECT_EQ(nc.value(0).toInt(), 1);
    contesto.reset();
    UtenteCorrente() = TUtenteCorrente();
}
