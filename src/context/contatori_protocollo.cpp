/*
 * Takes the next number from a counter column by adding one and reading the result back inside a
 * single transaction, then brings the caller's dataset up to date. With the counter at 41, the
 * call stores 42 and returns 42. If the caller already has a transaction open, the work joins it,
 * and the number becomes final only when the caller commits.
 */
#include "context/contatori_protocollo.h"

#include "base/errori.h"
#include "context/routine_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/xdataset.h"

QString IstruzioneIncrementoContatore(const QString &Tabella, const QString &Colonna, const QString &CampoChiave)
{
    return QStringLiteral("UPDATE ") + Tabella + QStringLiteral(" SET ") + Colonna + QStringLiteral(" = ") + Colonna +
           QStringLiteral(" + 1 WHERE ") + CampoChiave + QStringLiteral(" = :") + CampoChiave;
}

int IncrementaProtocollo(TXDatabase &db, const QString &Tabella, const QString &Colonna, const QString &CampoChiave,
                         int Chiave, const QString &Errore, TDataSet *Riga)
{
    // Only a transaction started here is committed or rolled back here; one the caller opened is
    // left for the caller to end.
    const bool propria = !db.InTransaction();
    if (propria)
        db.StartTransaction();
    int numero = 0;
    try {
        // The UPDATE comes first: on a server it holds the row until the transaction ends, on
        // SQLite the transaction holds the write lock, so the value read back is this caller's.
        TXSQLDataSet u;
        u.SetSQLConnection(&db);
        u.SetCommandText(IstruzioneIncrementoContatore(Tabella, Colonna, CampoChiave));
        u.Params.ParamByName(CampoChiave).SetAsInteger(Chiave);
        // No row updated means the key does not exist: the caller's message is raised and no
        // counter row is created.
        if (u.ExecSQL() < 1)
            throw EXError(Errore);
        TXSQLDataSet r;
        r.SetSQLConnection(&db);
        r.SetCommandText(QStringLiteral("SELECT ") + Colonna + QStringLiteral(" FROM ") + Tabella +
                         QStringLiteral(" WHERE ") + CampoChiave + QStringLiteral(" = :") + CampoChiave);
        r.Params.ParamByName(CampoChiave).SetAsInteger(Chiave);
        r.Open();
        if (r.Eof())
            throw EXError(Errore);
        numero = r.Fields().at(0)->AsInteger();
        r.Close();
        if (propria)
            db.Commit();
    } catch (...) {
        if (propria && db.InTransaction()) {
            // A failing rollback is swallowed so that the caller receives the first error,
            // rethrown below.
            try {
                db.Rollback();
            } catch (const std::exception &) {
            }
        }
        throw;
    }
    // Runs after the commit of an own transaction, so an error while reloading no longer takes the
    // number back.
    if (Riga) {
        if (auto *t = dynamic_cast<TXClientTable *>(Riga)) {
            AnnullaChiudiDataSet(*t);
            t->Open();
            // Reopening loses the position, so the row is found again by its key.
            t->Locate(CampoChiave, Chiave, {});
        } else if (Riga->Active()) {
            Riga->Refresh();
        }
    }
    return numero;
}
