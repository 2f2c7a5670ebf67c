/*
 * Raises a numeric counter by one and returns the new number, with an UPDATE followed by a SELECT
 * on the row whose key has the given value. Both run in one transaction: the caller's if it is
 * already open, otherwise one started and committed here. A missing row or a null counter ends in
 * an exception, so no number is returned.
 */
#include "accounting/protocolli.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/xdataset.h"

namespace Contabilita
{
// Names are joined in as text, while the value travels as a parameter called like the key column:
// T, N and K give "UPDATE T SET N = N + 1 WHERE K = :K".
QString IstruzioneIncrementoContatore(const QString &tabella, const QString &colonna, const QString &chiave)
{
    return QStringLiteral("UPDATE ") + tabella + QStringLiteral(" SET ") + colonna + QStringLiteral(" = ") + colonna +
           QStringLiteral(" + 1 WHERE ") + chiave + QStringLiteral(" = :") + chiave;
}

namespace
{
int Incrementa(TXDatabase &db, const QString &tabella, const QString &colonna, const QString &chiave, int valore)
{
    TXSQLDataSet q;
    q.SetSQLConnection(&db);
    q.SetCommandText(IstruzioneIncrementoContatore(tabella, colonna, chiave));
    q.Params.ParamByName(chiave).SetAsInteger(valore);
    const int righe = q.ExecSQL();
    if (righe == 0)
        throw EXError(QStringLiteral("Contatore %1 di %2 non trovato per <%3>").arg(colonna, tabella).arg(valore));
    TXSQLDataSet r;
    r.SetSQLConnection(&db);
    r.SetCommandText(QStringLiteral("SELECT ") + colonna + QStringLiteral(" FROM ") + tabella +
                     QStringLiteral(" WHERE ") + chiave + QStringLiteral(" = :") + chiave);
    r.Params.ParamByName(chiave).SetAsInteger(valore);
    r.Open();
    const bool trovato = !r.Eof() && !r.Fields().at(0)->IsNull();
    const int numero = trovato ? r.Fields().at(0)->AsInteger() : 0;
    r.Close();
    if (!trovato)
        throw EXError(QStringLiteral("Contatore %1 di %2 non trovato per <%3>").arg(colonna, tabella).arg(valore));
    return numero;
}
} // namespace

int IncrementaContatore(TXDatabase &db, const QString &tabella, const QString &colonna, const QString &chiave,
                        int valore)
{
    if (db.InTransaction())
        return Incrementa(db, tabella, colonna, chiave, valore);
    // Without a transaction the raise and the reading would be two: another client's raise could
    // fall between them and both would read the same number.
    db.StartTransaction();
    try {
        const int numero = Incrementa(db, tabella, colonna, chiave, valore);
        db.Commit();
        return numero;
    } catch (...) {
        // Undoes only the transaction started here. An error in the rollback itself is dropped, so
        // that the caller receives the original exception.
        if (db.InTransaction()) {
            try {
                db.Rollback();
            } catch (const std::exception &) {
            }
        }
        throw;
    }
}
} // namespace Contabilita
