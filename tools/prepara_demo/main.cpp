// Makes the demo's databases at build time with the program's own creation code, for the first
// start to copy: prepara_demo <cartella>. The build runs it at every build: it makes them again
// only when the folder's are of another version or day, or older than this program.
#include "shell/demo.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: prepara_demo <cartella>\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The demo's files draw text (the file store's documents): fonts, but no screen at build time.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString cartella = QString::fromLocal8Bit(argv[1]);
    // This program is the creation code and the resources: a newer one may make another demo.
    const QFileInfo versione(cartella + QStringLiteral("/versione.ini"));
    if (DemoPreparataDiOggi(cartella) &&
        versione.lastModified() >= QFileInfo(QCoreApplication::applicationFilePath()).lastModified())
        return 0;
    // The making writes the local database's settings: the build's own, not the user's.
    QTemporaryDir impostazioni;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, impostazioni.path());
    try {
        ScriviDemoPreparata(cartella);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "prepara_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
