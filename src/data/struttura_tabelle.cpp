/*
 * Reads the indexes of a table and keeps them per connection, so that a later opening can do
 * without the catalogue queries. IndiciTabella asks SchemaNoto whether the kept lists still hold,
 * answers from them if they do, and otherwise reads through LeggiIndiciTabella. NotaComando
 * empties the lists when a command looks like a schema change. Statements that others prepare on
 * the SQLite handle are registered in a process-wide table under a mutex, by the address of the
 * holder's pointer. ChiudiStruttura finalizes those and its own, so it has to run while the handle
 * is still open.
 */
#include "data/struttura_tabelle.h"

#include "data/connection.h"
#include "data/handle_sqlite.h"
#include "data/sql_testo.h"

#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <sqlite3.h>

namespace
{
// Null when the connection is closed or its driver is not SQLite's: the type name is compared
// before the variant's data is read as a sqlite3 pointer. The handle still belongs to the driver
// and must not be closed by the caller.
sqlite3 *Handle(QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(h.data());
    return nullptr;
}
} // namespace

namespace
{
// By connection, the statements others keep prepared on its handle. Never freed: a holder may be
// destroyed after the program's statics.
struct TIstruzioniEsterne {
    QMutex Mutex;
    QHash<const TXDatabase *, QList<sqlite3_stmt **>> Per;
};
TIstruzioniEsterne &IstruzioniEsterne()
{
    static auto *e = new TIstruzioniEsterne;
    return *e;
}
} // namespace

// Takes the address of the holder's pointer, not the statement, so the holder may prepare it later
// under the same registration. Registering twice keeps one entry. The pointer must outlive its
// entry, because ChiudiStruttura writes through it.
void RegistraIstruzioneSQLite(const TXDatabase *db, sqlite3_stmt **istruzione)
{
    TIstruzioniEsterne &e = IstruzioniEsterne();
    QMutexLocker blocco(&e.Mutex);
    QList<sqlite3_stmt **> &l = e.Per[db];
    if (!l.contains(istruzione))
        l << istruzione;
}

// Forgets the address without finalizing the statement. An unknown connection or pointer changes
// nothing.
void RimuoviIstruzioneSQLite(const TXDatabase *db, sqlite3_stmt **istruzione)
{
    TIstruzioniEsterne &e = IstruzioniEsterne();
    QMutexLocker blocco(&e.Mutex);
    const auto it = e.Per.find(db);
    if (it == e.Per.end())
        return;
    it->removeAll(istruzione);
    if (it->isEmpty())
        e.Per.erase(it);
}

void TXDatabase::SetOsservatoreIstruzioni(std::function<void(const char *)> osservatore)
{
    FOsservatoreIstruzioni = std::move(osservatore);
}

void TXDatabase::SvuotaCacheStruttura()
{
    if (!FStruttura)
        return;
    FStruttura->Indici.clear();
    FStruttura->Colonne.clear();
    // No real version is negative, so -1 makes the next SchemaNoto note the version afresh.
    FStruttura->VersioneSchema = -1;
}

void TXDatabase::ChiudiStruttura()
{
    {
        TIstruzioniEsterne &e = IstruzioniEsterne();
        QMutexLocker blocco(&e.Mutex);
        // take also removes the connection's entry, so a holder that prepares again must register
        // again. Finalizing a null pointer does nothing, and the null written back tells the
        // holder that its statement is gone.
        for (sqlite3_stmt **istruzione : e.Per.take(this)) {
            sqlite3_finalize(*istruzione);
            *istruzione = nullptr;
        }
    }
    if (!FStruttura)
        return;
    FStruttura->Preparate.clear();
    // Prepared on the driver's handle: it must go before the handle closes.
    if (FStruttura->Versione)
        sqlite3_finalize(FStruttura->Versione);
    FStruttura->Versione = nullptr;
    SvuotaCacheStruttura();
}

void TXDatabase::NotaComando(const QString &sql)
{
    // With nothing kept there is nothing to invalidate, and the pattern is not run. The underscore
    // counts as a word character, so RENAME alone would not match inside SP_RENAME: hence its own
    // alternative.
    if (!FStruttura || (FStruttura->Indici.isEmpty() && FStruttura->Colonne.isEmpty()))
        return;
    // Whatever may create, alter, drop or rename counts: a false alarm only costs a reading.
    static const QRegularExpression ddl(QStringLiteral("\\b(CREATE|ALTER|DROP|RENAME|SP_RENAME)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (ddl.match(sql).hasMatch())
        SvuotaCacheStruttura();
}

// True when the kept lists may be used and added to. FStruttura must exist already, as
// IndiciTabella sees to. For servers other than SQLite no version is asked: their lists last until
// NotaComando or a close empties them.
bool TXDatabase::SchemaNoto()
{
    if (!IsSQLite(FTipoDataBase))
        return true;
    // Another connection, or a statement that did not pass through here, may have changed the
    // schema: SQLite counts every change in the schema version.
    sqlite3 *h = Handle(FDb);
    if (!h)
        return false;
    TXStrutturaTabelle &s = *FStruttura;
    if (!s.Versione &&
        sqlite3_prepare_v3(h, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &s.Versione, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s.Versione);
        s.Versione = nullptr;
        return false;
    }
    const int versione = sqlite3_step(s.Versione) == SQLITE_ROW ? sqlite3_column_int(s.Versione, 0) : -1;
    // Without the reset the statement would stay active on its row, holding its read open, and the
    // next step would not start the query again.
    sqlite3_reset(s.Versione);
    if (versione < 0) {
        SvuotaCacheStruttura();
        return false;
    }
    // Lists read under version 7 are dropped when the engine answers 8; 8 is noted and the caller
    // reads the table again. The result is still true, as the emptied lists can be filled under
    // the new version.
    if (versione != s.VersioneSchema) {
        s.Indici.clear();
        s.Colonne.clear();
        s.VersioneSchema = versione;
    }
    return true;
}

QList<TIndexDef> TXDatabase::IndiciTabella(const QString &tabella)
{
    if (!FConnected)
        Open();
    if (!FStruttura)
        FStruttura = std::make_unique<TXStrutturaTabelle>();
    // The version is noted before the indexes are read: a change made during the reading then
    // shows as a newer version at the next opening.
    const bool noto = SchemaNoto();
    if (noto)
        if (const auto it = FStruttura->Indici.constFind(tabella); it != FStruttura->Indici.constEnd())
            return *it;
    bool completa = true;
    QList<TIndexDef> indici;
    try {
        LeggiIndiciTabella(tabella, indici);
    } catch (const EXError &) {
        // The list is as far as it got, and not kept: the next opening asks again.
        completa = false;
    }
    // A table without indexes is kept too, as an empty list, and is not asked about again. The key
    // is the name as given, so two spellings make two entries.
    if (noto && completa)
        FStruttura->Indici.insert(tabella, indici);
    return indici;
}

// Appends each index as it is found, so that after an exception the caller still has those read so
// far. For a server that is neither SQL Server nor SQLite the list stays as it was.
void TXDatabase::LeggiIndiciTabella(const QString &tabella, QList<TIndexDef> &indici)
{
    if (FTipoDataBase == tdbSQLServer) {
        QSqlQuery q = Esegui(
            QStringLiteral("SELECT I.name IndexName, C.Name ColumnName, ISNULL(OBJECTPROPERTY(OBJECT_ID(I.name), "
                           "'IsPrimaryKey'), 0) AS IsPrimaryKey, INDEXPROPERTY(OBJECT_ID(T.name), I.name, "
                           "'IsUnique') AS IsUnique FROM sysindexes I INNER JOIN sysobjects T ON T.id = I.id "
                           "INNER JOIN sysindexkeys SK ON SK.id = I.id AND SK.indid = I.indid INNER JOIN "
                           "syscolumns C ON C.id = I.id AND C.colid = SK.colid WHERE T.name = ") +
            QuotedStrN(tabella).mid(1) + QStringLiteral(" AND I.indid BETWEEN 1 AND 254 ") +
            QStringLiteral("ORDER BY T.name, I.indid, SK.keyno"));
        while (q.next()) {
            const QString nome = q.value(0).toString();
            // Rows of one index must be adjacent, which the ORDER BY ensures. Rows (IX1, A), (IX1,
            // B), (IX2, C) give IX1 with "A;B" and IX2 with "C".
            if (indici.isEmpty() || indici.last().Name != nome) {
                TIndexDef d;
                d.Name = nome;
                d.Fields = q.value(1).toString();
                d.Options = ixCaseInsensitive;
                if (q.value(2).toInt() != 0)
                    d.Options |= ixPrimary;
                if (q.value(3).toInt() != 0)
                    d.Options |= ixUnique;
                indici << d;
            } else {
                indici.last().Fields += QLatin1Char(';') + q.value(1).toString();
            }
        }
    } else if (IsSQLite(FTipoDataBase)) {
        const QString nome = QuotedStrN(tabella).mid(1);
        QSqlQuery info = Esegui(QStringLiteral("PRAGMA table_info(") + nome + QLatin1Char(')'));
        // Column 5 of table_info is the position within the primary key, from 1, or 0 outside it.
        // The map sorts by it: PRIMARY KEY (B, A) gives "B;A" whatever the order of the columns.
        QMap<int, QString> pk;
        while (info.next())
            if (info.value(5).toInt() > 0)
                pk.insert(info.value(5).toInt(), info.value(1).toString());
        if (!pk.isEmpty())
            indici << TIndexDef{QStringLiteral("PK_") + tabella, QStringList(pk.values()).join(QLatin1Char(';')),
                                QString(), QString(), TIndexOptions(ixPrimary) | ixUnique | ixCaseInsensitive};
        QSqlQuery lista = Esegui(QStringLiteral("PRAGMA index_list(") + nome + QLatin1Char(')'));
        QList<QPair<QString, bool>> elenco;
        // An index of origin "pk" backs the primary key, which was added above, and would appear
        // twice.
        while (lista.next())
            if (lista.value(3).toString() != QLatin1String("pk"))
                elenco << qMakePair(lista.value(1).toString(), lista.value(2).toInt() != 0);
        for (const auto &ix : elenco) {
            QSqlQuery campi = Esegui(QStringLiteral("PRAGMA index_info(") + QuotedStrN(ix.first).mid(1) + QLatin1Char(')'));
            QStringList nomi;
            while (campi.next())
                nomi << campi.value(2).toString();
            TIndexOptions o = ixCaseInsensitive;
            if (ix.second)
                o |= ixUnique;
            indici << TIndexDef{ix.first, nomi.join(QLatin1Char(';')), QString(), QString(), o};
        }
    }
}
