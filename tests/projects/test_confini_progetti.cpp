// The projects module stands beside the warehouse and the registries: it reaches them through the
// context's interfaces, never by their headers.
#include "percorsi_prova.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

TEST(ConfiniProgetti, IProgettiNonIncludonoMagazzinoERegistri)
{
    QDirIterator it(PercorsoProva(ppRisorse, "/../src/projects"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    int unita = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        ++unita;
        const QByteArray testo = f.readAll();
        EXPECT_FALSE(testo.contains("#include \"warehouse/")) << f.fileName().toStdString();
        EXPECT_FALSE(testo.contains("#include \"registries/")) << f.fileName().toStdString();
    }
    EXPECT_GE(unita, 4);
}
