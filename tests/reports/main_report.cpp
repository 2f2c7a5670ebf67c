#include "reports/engine/funzioni_report.h"

#include <QGuiApplication>
#include <QLocale>
#include <gtest/gtest.h>

// The report engine measures and draws text: it needs a GUI application (offscreen in the tests).
// Its expressions' functions are registered as the program's start-up does.
int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QGuiApplication app(argc, argv);
    RegistraFunzioniReport();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
