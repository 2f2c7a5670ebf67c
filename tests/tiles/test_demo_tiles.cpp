#include "stampa_qt.h"

#include "data/connection.h"
#include "shell/demo.h"
#include "shell/tiles/dmi_tiles.h"
#include "shell/tiles/esecuzione_notifiche.h"
#include "shell/tiles/script_notifica.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every tile of the demo reads and runs on the demo company; user 1 has a layout.
TEST(DemoTiles, ScriptsRunOnTheDemoCompany)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    auto c = ApriConnessioniDemo(a);
    TDMITiles m;
    std::vector<TRigaTile> righe = m.RigheTiles();
    ASSERT_EQ(righe.size(), 6u);
    QList<int> aree;
    TNotificationBuilder b(c->Azienda.get());
    for (const TRigaTile &r : righe) {
        b.AddScript(r.IdTile, r.TileData);
        aree << r.IdTileArea;
    }
    EXPECT_EQ(aree, (QList<int>{3, 8, 4, 5, 2, 6}));
    for (const auto &r : b.Execute()) {
        EXPECT_EQ(r->FResultState, nrsCompleted) << r->FScript->FScriptID << ": " << r->FMessage;
        EXPECT_FALSE(r->FValue.isEmpty()) << r->FScript->FScriptID;
    }
    EXPECT_EQ(c->Login->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM UtentiDitte WHERE IdApplicazione = 1 AND "
                                                 "IdDitta = 'DEMO' AND Posizioni LIKE '[Ordered]%'"))
                  .toInt(),
              1);
}
