/*
 * Builds a small SQLite company on disk, opens it and drives the delivery module over it, both
 * directly and through the interface that ServiziIdm returns. The module's owner lives in an inner
 * block, so that its end can be observed while the connection still exists.
 */
#include "accounting/dmib_idm.h"

#include "context/servizi_idm.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/script_sql.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The delivery module answers the context's services while it exists, on the company connection.
TEST(DMIBIdm, IndirizzoELookupAttraversoIlContesto)
{
    // Declared before the connection, so the folder is removed only after db has been destroyed.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("d.db"));
    CreaDatabaseSQLite(file, QStringLiteral(R"(
CREATE TABLE IDMCfgParametri (KConfigurazione INTEGER PRIMARY KEY, StampaModDefault SMALLINT);
INSERT INTO IDMCfgParametri VALUES (1, 2);
CREATE TABLE IDMTestiInvio (IdTesto VARCHAR(8) PRIMARY KEY, DsTesto VARCHAR(50));
INSERT INTO IDMTestiInvio VALUES ('STD', 'Testo standard');
CREATE TABLE IDMCliFor (IdContoTp VARCHAR(2), IdConto VARCHAR(8), IdDestinazione SMALLINT, FlTipoDocumento SMALLINT,
  Recapito VARCHAR(80));
INSERT INTO IDMCliFor VALUES ('CL', '00000001', 0, 1, 'a@b.it');
)"));
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("DittaIdm"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
    {
        QObject proprietario;
        TDMIBIdm *m = InizializzaDMIBIdm(&proprietario);
        m->SetDatabase(&db);
        EXPECT_EQ(DMIBIdm(), m);
        EXPECT_EQ(m->objectName(), QStringLiteral("DMIBIdm"));
        IServiziIdm *s = ServiziIdm();
        ASSERT_NE(s, nullptr);
        struct {
            const char *testo;
            bool atteso;
        } indirizzi[] = {{"", false}, {"ufficio", false}, {"a@", true}, {"@", true}, {"mario.rossi@ditta.it", true}};
        // As these cases show, an at sign is enough: a lone @ passes, and text without one, the
        // empty one included, does not.
        for (const auto &i : indirizzi)
            EXPECT_EQ(s->TestIndirizzo(QString::fromUtf8(i.testo)), i.atteso) << i.testo;

        TXlkTable *par = s->Lookup(QStringLiteral("lkCfgParametri"));
        ASSERT_NE(par, nullptr);
        ASSERT_TRUE(par->Locate(QStringLiteral("KConfigurazione"), 1, {}));
        EXPECT_EQ(par->FieldByName(QStringLiteral("StampaModDefault"))->AsInteger(), 2);
        TXlkTable *testi = m->lkIDMTestiInvio();
        EXPECT_TRUE(testi->Locate(QStringLiteral("IdTesto"), QStringLiteral("STD"), {}));
        // An apostrophe in the key must simply find nothing, not break the search.
        EXPECT_FALSE(testi->Locate(QStringLiteral("IdTesto"), QStringLiteral("X'Y"), {}));
        // The values follow the order of the names in the semicolon list, and all four must match
        // the row.
        EXPECT_TRUE(m->lkIDMCliFor()->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione;FlTipoDocumento"),
                                             QVariantList{QStringLiteral("CL"), QStringLiteral("00000001"), 0, 1}, {}));
        // An unknown name gives a null pointer, so callers have to test the result.
        EXPECT_EQ(s->Lookup(QStringLiteral("lkAltro")), nullptr);
    }
    // Gone with its owner: the services no longer answer for it.
    EXPECT_EQ(DMIBIdm(), nullptr);
    EXPECT_EQ(ServiziIdm(), nullptr);
}
