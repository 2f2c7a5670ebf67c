// The warehouse stands beside the registries: it reaches them only through the context's
// interfaces, never by their headers.
#include "percorsi_prova.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

TEST(ConfiniMagazzino, IlMagazzinoNonIncludeIRegistri)
{
    QDirIterator it(PercorsoProva(ppRisorse, "/../src/warehouse"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    int unita = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        ++unita;
        EXPECT_FALSE(f.readAll().contains("#include \"registries/")) << f.fileName().toStdString();
    }
    EXPECT_GT(unita, 10);
}
