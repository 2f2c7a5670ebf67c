#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Every test executable runs with a core application (timers, SQL drivers) under the Italian
// settings the client runs with.
int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
