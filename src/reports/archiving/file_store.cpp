/*
 * Gives access to the file store's engine and lets statements on the company connection name the
 * store's tables. AttaccaIndiceFileStore links the index file to a SQLite connection, and
 * TabellaFileStore then builds the qualified table name for SQLite or SQL Server. On an open
 * SQLite connection the attachment must come first, or the name is refused with a message telling
 * why.
 */
#include "reports/archiving/file_store.h"
#include "base/errori_sqlite.h"

#include "base/errori.h"
#include "data/connection.h"
#include "reports/archiving/archiviazione_documentale.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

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

bool Attaccato(TXDatabase &db, const QString &nome)
{
    QSqlQuery q(db.Connessione());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA database_list")))
        return false;
    while (q.next())
        if (q.value(1).toString().compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString MessaggioNonAttaccato(const TXDatabase &db, const QString &nome)
{
    // Tells a parameter never set from a file that was not found, so the user knows which to
    // correct.
    const QString file = db.Params().Values(QString::fromLatin1(kParametroIndiceFileStore));
    if (file.trimmed().isEmpty())
        return QStringLiteral("Archivio documenti '") + nome +
               QStringLiteral("' non disponibile: indice del file store non indicato nei parametri di connessione (") +
               QString::fromLatin1(kParametroIndiceFileStore) + QStringLiteral(")");
    return QStringLiteral("Archivio documenti '") + nome + QStringLiteral("' non disponibile: indice del file store '") +
           file + QStringLiteral("' non trovato");
}

} // namespace

void AttaccaIndiceFileStore(TXDatabase &db, const QString &NomeDbFS)
{
    if (db.TipoDataBase() != tdbSQLite || NomeDbFS.trimmed().isEmpty() || !db.Connected())
        return;
    // SQLite refuses a second ATTACH under a name in use, so repeated calls stop here.
    if (Attaccato(db, NomeDbFS))
        return;
    const QString file = db.Params().Values(QString::fromLatin1(kParametroIndiceFileStore)).trimmed();
    // ATTACH would create a missing file, so its existence is checked first; the lack is reported
    // later by TabellaFileStore.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // Both the file and the name reach the statement as values or quoted identifiers only.
    QString nome = NomeDbFS;
    // Inner quotes are doubled: ar"ch becomes "ar""ch".
    nome = QLatin1Char('"') + nome.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    QSqlQuery q(db.Connessione());
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS ") + nome);
    q.addBindValue(file);
    if (!q.exec())
        throw EXError(QStringLiteral("Impossibile collegare l'indice del file store '") + file +
                      QStringLiteral("' alla ditta: ") + SpiegaErroreSqlite(q.lastError().text()));
}

QString TabellaFileStore(const TXDatabase &db, const QString &NomeDbFS, const QString &Tabella)
{
    if (NomeDbFS.trimmed().isEmpty())
        throw EXError(QStringLiteral("Nome del database dell'archivio documenti (NomeDbFS) non impostato"));
    QString nome = NomeDbFS;
    const bool sqlite = db.TipoDataBase() == tdbSQLite;
    if (sqlite && db.Connected() && !Attaccato(const_cast<TXDatabase &>(db), NomeDbFS))
        throw EXError(MessaggioNonAttaccato(db, NomeDbFS));
    if (!NomeSemplice(nome)) {
        // SQLite takes brackets too, but has no way to write a "]" inside them.
        if (sqlite)
            nome = QLatin1Char('"') + nome.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        else
            nome = QLatin1Char('[') + nome.replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']');
    }
    // Docs and FsElenco give Docs.FsElenco on SQLite and Docs.dbo.FsElenco elsewhere; a name with
    // a space, such as Arch 2, gives [Arch 2].dbo.FsElenco there.
    return nome + (sqlite ? QStringLiteral(".") : QStringLiteral(".dbo.")) + Tabella;
}
