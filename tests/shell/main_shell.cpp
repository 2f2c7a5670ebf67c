#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// The shell's tests open the main window: they need a full application (the offscreen platform
// under ctest, Xvfb for the documentation's pictures).
int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
