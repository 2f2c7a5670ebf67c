#include "reports/engine/funzioni_report.h"
#include "ui/applicazione.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <gtest/gtest.h>

// The report windows: a full application under the offscreen platform. Their settings go to Qt's
// test folders, never to the user's.
int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ImpostaTitoloApplicazione(QStringLiteral("KP7 Lirra"));
    RegistraFunzioniReport();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
