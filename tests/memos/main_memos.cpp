#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// The memo windows need a full application (the offscreen platform under ctest).
int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
