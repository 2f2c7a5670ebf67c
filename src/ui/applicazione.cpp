/*
 * Holds the title the program gives itself and loads the Italian texts of Qt's own dialogs; an
 * empty title counts as none, so readers then get Qt's application name.
 */
#include "ui/applicazione.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
QString &Titolo()
{
    static QString t;
    return t;
}
}  // namespace

void ImpostaTitoloApplicazione(const QString &titolo) { Titolo() = titolo; }

QString TitoloApplicazioneImpostato()
{
    return Titolo().isEmpty() ? QCoreApplication::applicationName() : Titolo();
}

QTranslator *InstallaTraduzioniQt()
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    auto *t = new QTranslator(app);
    // The translator is installed only once its file has loaded; if either step fails it is
    // deleted here, not left to the application.
    if (!t->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(t)) {
        delete t;
        return nullptr;
    }
    return t;
}
