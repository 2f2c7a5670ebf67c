/*
 * Creates the zero balances row of an account: one function writes the INSERT for the database's
 * dialect and the other binds the key, runs it and turns a std::exception into false.
 */
#include "crm/accounts/forms/saldi_fornitore.h"

#include "data/connection.h"
#include "data/parametri.h"
#include "data/query.h"

QStringList SQLInserisciSaldiCliFor(TTipoDataBase tipo, TDateTime data)
{
    const QString giorno = TXDatabase::FormatDataSQL(tipo, data);
    // Values pair with columns by position: six zeros from Fido to Insoluti, NULL for Note, the
    // date for both DataCreazione and DataAgg, then four zeros ending with Scaduto.
    return {QStringLiteral("INSERT INTO SaldiCliFor"),
            QStringLiteral("( IdContoTp, IdConto, Fido, MonteOrdini, DaFatturare, Fatturato, Scoperto, "),
            QStringLiteral("Insoluti, Note, DataCreazione, DataAgg, FlStatoTrf, kPostIN, kTrasferimento, Scaduto )"),
            QStringLiteral("VALUES( :IdContoTp, :IdConto, 0, 0, 0, 0, 0, 0, NULL, ") + giorno + QStringLiteral(", ") +
                giorno + QStringLiteral(", 0, 0, 0, 0 )")};
}

bool InserisciSaldiCliFor(TXDatabase &db, const QString &idContoTp, const QString &idConto, TDateTime data)
{
    try {
        TXQuery q;
        q.SetDatabase(&db);
        q.UsaDizionario = false;
        q.SetSQL(SQLInserisciSaldiCliFor(db.TipoDataBase(), data));
        q.ParamByName(QStringLiteral("IdContoTp"))->SetAsString(idContoTp);
        q.ParamByName(QStringLiteral("IdConto"))->SetAsString(idConto);
        q.ExecSQL();
        return true;
    } catch (const std::exception &) {
        // A row already there, or a company without the table: the supplier is stored all the same.
        return false;
    }
}
