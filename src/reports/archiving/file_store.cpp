#include "reports/archiving/file_store.h"

#include "base/errori.h"
#include "data/connection.h"
#include "reports/archiving/archiviazione_documentale.h"

#include <QRegularExpression>

TXFileStoreEngine *FSEngine()
{
    IArchiviazioneDocumentale *a = ArchiviazioneDocumentale();
    return a ? a->FSEngine() : nullptr;
}

namespace
{

bool NomeSemplice(const QString &nome)
{
    static const QRegularExpression semplice(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return semplice.match(nome).hasMatch();
}

} // namespace

QString TabellaFileStore(const TXDatabase &db, const QString &NomeDbFS, const QString &Tabella)
{
    if (NomeDbFS.trimmed().isEmpty())
        throw EXError(QStringLiteral("Nome del database dell'archivio documenti (NomeDbFS) non impostato"));
    QString nome = NomeDbFS;
    const bool sqlite = db.TipoDataBase() == tdbSQLite;
    if (!NomeSemplice(nome)) {
        // SQLite takes brackets too, but has no way to write a "]" inside them.
        if (sqlite)
            nome = QLatin1Char('"') + nome.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        else
            nome = QLatin1Char('[') + nome.replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']');
    }
    return nome + (sqlite ? QStringLiteral(".") : QStringLiteral(".dbo.")) + Tabella;
}
