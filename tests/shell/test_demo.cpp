#include "data/connection.h"
#include "shell/demo.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AmbienteDemo, CreatoAlPrimoAvvioELasciatoPoi)
{
    QTemporaryDir dir;
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    EXPECT_TRUE(a.Creato);
    EXPECT_TRUE(QFileInfo(a.DBLogon).isFile());
    EXPECT_TRUE(QFileInfo(a.DBAzienda).isFile());
    EXPECT_TRUE(QFileInfo(a.Dizionario).isDir());
    EXPECT_TRUE(QFileInfo(a.Modelli).isDir());

    TXDatabase azienda;
    azienda.SetTipoDataBase(tdbSQLite);
    azienda.Params().SetValues(QStringLiteral("Database"), a.DBAzienda);
    azienda.Open();
    EXPECT_EQ(azienda.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ElencoView")).toInt(), 0);
    azienda.ExecuteDirect(QStringLiteral("INSERT INTO ElencoView (Tabella, NomeDB) VALUES ('X', 'Y')"));
    azienda.Close();

    const TAmbienteDemo b = PreparaAmbienteDemo(dir.path());
    EXPECT_FALSE(b.Creato);
    azienda.Open();
    EXPECT_EQ(azienda.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ElencoView")).toInt(), 1);
}

#include "base/errori.h"
#include "shell/gestore_errori.h"

TEST(GestoreErrori, ChiaveDuplicataAbortSilenziosoEAltriMessaggi)
{
    TXDatabase azienda;
    azienda.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    azienda.SetTipoDataBase(tdbSQLServer);
    EXPECT_EQ(MessaggioEccezione(EDatabaseError(QStringLiteral("tArticoli\r\rCannot insert duplicate key row"))),
              QStringLiteral("Chiave duplicata: impossibile salvare il record"));
    EXPECT_EQ(MessaggioEccezione(EAbort()), QString());
    EXPECT_EQ(MessaggioEccezione(EXError(QStringLiteral("Il campo \"Data\" non può contenere un valore nullo!"))),
              QStringLiteral("Il campo \"Data\" non può contenere un valore nullo!"));
    EXPECT_EQ(MessaggioEccezione(EDatabaseError(QStringLiteral("UNIQUE constraint failed: A.B"))),
              QStringLiteral("UNIQUE constraint failed: A.B"));  // not SQL Server's wording
}
