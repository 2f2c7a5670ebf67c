#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// The modules' warnings go through the forms' message box: a full application under the offscreen
// platform.
int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
