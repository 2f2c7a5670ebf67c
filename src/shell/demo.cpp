#include "shell/demo.h"

#include "base/errori.h"
#include "data/script_sql.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString ConSeparatore(QString c)
{
    if (!c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return c;
}

void CreaCartella(const QString &c)
{
    if (!QDir().mkpath(c))
        throw EXError(QStringLiteral("Impossibile creare la cartella '") + c + QStringLiteral("'!"));
}
}  // namespace

QString RisorsaTesto(const QString &nome)
{
    QFile f(QStringLiteral(":/kp7/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Risorsa '") + nome + QStringLiteral("' mancante nel programma!"));
    return QString::fromUtf8(f.readAll());
}

TAmbienteDemo PreparaAmbienteDemo(const QString &radice)
{
    TAmbienteDemo a;
    QString base = radice;
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    a.Cartella = ConSeparatore(QDir(base).absolutePath()) + QStringLiteral("Demo/");
    a.Dizionario = a.Cartella + QStringLiteral("Dizionario/");
    a.Custom = a.Dizionario + QStringLiteral("Custom/");
    a.Modelli = a.Cartella + QStringLiteral("Modelli/");
    a.DBLogon = a.Cartella + QStringLiteral("DBLogon.db");
    a.DBAzienda = a.Cartella + QStringLiteral("Aziende/DEMO.db");

    for (const QString &c : QStringList{a.Cartella, a.Dizionario, a.Custom, a.Modelli, a.Cartella + QStringLiteral("Aziende/")})
        CreaCartella(c);

    // The standard dictionary is refreshed from the program; customisations are the user's.
    QDirIterator it(QStringLiteral(":/kp7/dictionary"), QDir::Files);
    while (it.hasNext()) {
        const QString sorgente = it.next();
        const QString dest = a.Dizionario + QFileInfo(sorgente).fileName();
        if (!QFileInfo::exists(dest)) {
            QFile::copy(sorgente, dest);
            QFile::setPermissions(dest, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }

    if (!QFileInfo::exists(a.DBLogon)) {
        CreaDatabaseSQLite(a.DBLogon, RisorsaTesto(QStringLiteral("schema/login.sql")));
        a.Creato = true;
    }
    if (!QFileInfo::exists(a.DBAzienda)) {
        CreaDatabaseSQLite(a.DBAzienda, RisorsaTesto(QStringLiteral("schema/azienda.sql")));
        a.Creato = true;
    }
    return a;
}
