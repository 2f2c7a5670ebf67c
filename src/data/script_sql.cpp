#include "data/script_sql.h"

#include "base/errori.h"
#include "data/connection.h"

#include <QFile>
#include <QFileInfo>

QStringList DividiScriptSQL(const QString &script)
{
    QStringList istruzioni;
    QString corrente;
    const int n = script.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar chiusura = c == u'[' ? QChar(u']') : c;
            corrente += c;
            ++i;
            while (i < n) {
                corrente += script[i];
                if (script[i] == chiusura) {
                    if (chiusura != u']' && i + 1 < n && script[i + 1] == chiusura) {
                        corrente += script[++i];
                    } else {
                        break;
                    }
                }
                ++i;
            }
            continue;
        }
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            while (i < n && script[i] != u'\n')
                ++i;
            corrente += QLatin1Char('\n');
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const int fine = script.indexOf(QLatin1String("*/"), i + 2);
            i = fine < 0 ? n : fine + 1;
            corrente += QLatin1Char(' ');
            continue;
        }
        if (c == u';') {
            // A trigger's body holds statements of its own: it ends only at its END.
            const QString finora = corrente.simplified().toUpper();
            if ((finora.startsWith(QLatin1String("CREATE TRIGGER")) ||
                 finora.startsWith(QLatin1String("CREATE TEMP TRIGGER"))) &&
                !finora.endsWith(QLatin1String(" END"))) {
                corrente += c;
                continue;
            }
            if (!corrente.trimmed().isEmpty())
                istruzioni << corrente.trimmed();
            corrente.clear();
            continue;
        }
        corrente += c;
    }
    if (!corrente.trimmed().isEmpty())
        istruzioni << corrente.trimmed();
    return istruzioni;
}

void EseguiScriptSQL(TXDatabase &db, const QString &script)
{
    const QStringList istruzioni = DividiScriptSQL(script);
    db.StartTransaction();
    try {
        for (const QString &s : istruzioni) {
            try {
                db.ExecuteDirect(s);
            } catch (const EXError &e) {
                throw EDatabaseError(e.Message() + QStringLiteral("\nIstruzione: ") + s.left(200));
            }
        }
        db.Commit();
    } catch (...) {
        if (db.InTransaction())
            db.Rollback();
        throw;
    }
}

void CreaDatabaseSQLite(const QString &file, const QString &script)
{
    if (QFileInfo::exists(file))
        throw EXError(QStringLiteral("Il file di database '") + file + QStringLiteral("' esiste già!"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            throw EXError(QStringLiteral("Impossibile creare il file di database '") + file + QStringLiteral("'!"));
    }
    try {
        TXDatabase db;
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
        EseguiScriptSQL(db, script);
        db.Close();
    } catch (...) {
        QFile::remove(file);
        throw;
    }
}
