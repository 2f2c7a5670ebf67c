#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// The tile widgets and dialogs need a full application (offscreen under ctest).
int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
