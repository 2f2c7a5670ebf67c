/*
 * Registers a handler that does in C++ the work of the procedure spCalcolaSaldiCliFor on SQLite:
 * it recomputes the balances of one account and stores them in its SaldiCliFor row. Flags in the
 * call choose the balances. Four come from the SQL lists supplied at registration, two from the
 * open instalments in Scadenze. Each result becomes an assignment in a list of columns, written by
 * a single UPDATE at the end, so balances not asked for keep their stored values.
 */
#include "crm/accounts/forms/saldi_conti_sqlite.h"

#include "base/errori.h"
#include "crm/accounts/analyses/analisi_saldi_regole.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"

#include <QSqlQuery>
#include <cmath>
#include <map>

namespace {

// The sign of each invoice kind, as the analysis shows its documents (a credit note's value taken
// away); none on a company without the kinds, whose lists carry no kind.
std::map<int, int> SegniTipiDocumento(TXDatabase &db)
{
    // An empty map is a valid result: Somma then counts every row as positive.
    std::map<int, int> segni;
    if (db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table', 'view') AND "
                                    "name = 'vTipiDocumentoFatture'"))
            .toInt() == 0)
        return segni;
    TXQuery q;
    q.SetDatabase(&db);
    q.UsaDizionario = false;
    q.SetSQL(QStringLiteral("SELECT FlTipoDocumento, FlSegno FROM vTipiDocumentoFatture"));
    q.Open();
    // A kind whose sign is null counts as 1.
    for (; !q.Eof(); q.Next())
        segni[q.Fields().at(0)->AsInteger()] = q.Fields().at(1)->IsNull() ? 1 : q.Fields().at(1)->AsInteger();
    q.Close();
    return segni;
}

// Adds up the Valore column over the rows of the query, each multiplied by its kind's sign: 100
// with sign 1 and 30 with sign -1 give 70. Parameters are bound only where the SQL names them. No
// rows, or no Valore column, give 0.
double Somma(TXDatabase &db, const QString &sql, const QString &tp, const QString &conto,
             const std::map<int, int> &segni = {})
{
    TXQuery q;
    q.SetDatabase(&db);
    q.SetSQL(sql);
    if (TParam *p = q.ParamByName(QStringLiteral("IdContoTp")))
        p->SetAsString(tp);
    if (TParam *p = q.ParamByName(QStringLiteral("IdConto")))
        p->SetAsString(conto);
    q.Open();
    double totale = 0;
    TField *valore = q.FindField(QStringLiteral("Valore"));
    TField *tipo = q.FindField(QStringLiteral("FlTipoDocumento"));
    for (; valore && !q.Eof(); q.Next()) {
        // A row without a kind, or with a kind missing from the map, is added as it is.
        int segno = 1;
        if (tipo && !tipo->IsNull())
            if (const auto s = segni.find(tipo->AsInteger()); s != segni.end())
                segno = s->second;
        totale += valore->IsNull() ? 0 : valore->AsFloat() * segno;
    }
    q.Close();
    return totale;
}

bool Flag(TChiamataProcedura &c, const char *nome) { return c.Valore(QLatin1String(nome)).toInt() != 0; }

} // namespace

void RegistraCalcoloSaldiSQLite(TListeSaldiConto Liste)
{
    // An empty function withdraws the procedure instead of registering it.
    if (!Liste) {
        RimuoviProceduraSQLite(QStringLiteral("spCalcolaSaldiCliFor"));
        return;
    }
    // The handler captures its own copy of Liste, which therefore outlives this call.
    RegistraProceduraSQLite(QStringLiteral("spCalcolaSaldiCliFor"), [Liste](TChiamataProcedura &c) {
        TXDatabase &db = c.Database;
        const QString tp = c.Valore(QStringLiteral("IdContoTp")).toString().trimmed();
        const QString conto = c.Valore(QStringLiteral("IdConto")).toString().trimmed();
        // Any kind other than FO, in upper or lower case, is treated as a customer.
        const bool fornitore = tp.compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0;
        const int decimali = c.Valore(QStringLiteral("Decimali")).toInt();
        // A negative count of decimals falls back to 2, while 0 rounds to whole units. With 2,
        // 10.126 becomes 1012.6, then 1013, then 10.13.
        const auto arrotonda = [decimali](double v) {
            const double f = std::pow(10.0, decimali < 0 ? 2 : decimali);
            return std::round(v * f) / f;
        };
        QStringList colonne;
        // The position here is the list number passed to Liste, so reordering these pairs would
        // store sums under the wrong columns.
        const std::pair<const char *, const char *> liste[] = {
            {"FlMonteOrdini", "MonteOrdini"}, {"FlDaFatturare", "DaFatturare"}, {"FlFatturato", "Fatturato"},
            {"FlScoperto", "Scoperto"}};
        // Each list adds up as the analysis shows it: a credit note's value taken away.
        std::map<int, int> segni;
        for (int i = 0; i < 4; ++i)
            if (Flag(c, liste[i].first)) {
                // Loaded at the first list requested; a call for instalments alone skips this
                // query.
                if (segni.empty())
                    segni = SegniTipiDocumento(db);
                colonne << QLatin1String(liste[i].second) + QStringLiteral(" = ") +
                               QString::number(arrotonda(Somma(db, Liste(i, fornitore), tp, conto, segni)), 'f', 6);
            }
        // Open instalments of the account: the kind of the customer's or the supplier's side.
        const QString rate = QStringLiteral("SELECT SUM(ISNULL(Dare, 0) - ISNULL(Avere, 0) + ISNULL(Esposizione, 0)) "
                                            "AS Valore FROM Scadenze WHERE IdContoTp = :IdContoTp AND IdConto = "
                                            ":IdConto AND FlStato = 0 AND TipoScadenza = ") +
                             (fornitore ? QStringLiteral("2") : QStringLiteral("1"));
        // The comparison is strict and floor drops the time of day, so an instalment due on the
        // working date is not yet overdue. When no instalment matches, SUM returns null and Somma
        // turns it into 0.
        if (Flag(c, "FlScaduto"))
            colonne << QStringLiteral("Scaduto = ") +
                           QString::number(arrotonda(Somma(db,
                                                           rate + QStringLiteral(" AND DataScadenza < ") +
                                                               db.FormatDataSQL(std::floor(UtenteCorrente().Data)),
                                                           tp, conto)),
                                           'f', 6);
        // Independent of the due date: the same open instalment can count in both Scaduto and
        // Insoluti.
        if (Flag(c, "FlInsoluto"))
            colonne << QStringLiteral("Insoluti = ") +
                           QString::number(arrotonda(Somma(db, rate + QStringLiteral(" AND EsitoEffetto > 1"), tp, conto)),
                                           'f', 6);
        const QString chiave = QStringLiteral(" WHERE IdContoTp = ") + QuotedStrN(tp) +
                               QStringLiteral(" AND IdConto = ") + QuotedStrN(conto);
        // The UPDATE below would silently change nothing if the account had no row, so its key is
        // inserted first.
        if (db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM SaldiCliFor") + chiave).toInt() == 0)
            db.ExecuteDirect(QStringLiteral("INSERT INTO SaldiCliFor (IdContoTp, IdConto) VALUES (") + QuotedStrN(tp) +
                             QStringLiteral(", ") + QuotedStrN(conto) + QStringLiteral(")"));
        // Added whatever the flags, so the SET list is not empty even when no balance was
        // requested.
        colonne << QStringLiteral("DataAgg = ") + db.FormatDataSQL(std::floor(UtenteCorrente().Data));
        db.ExecuteDirect(QStringLiteral("UPDATE SaldiCliFor SET ") + colonne.join(QStringLiteral(", ")) + chiave);
        // Reached only if no statement above raised.
        c.ImpostaUscita(QStringLiteral("Risultato"), 0);
    });
}

void RegistraCalcoloSaldiAnalisi()
{
    // The list number is cast straight to TSchedaSaldi, so that enum's values 0 to 3 must follow
    // the order of the pairs in the handler.
    RegistraCalcoloSaldiSQLite([](int Lista, bool Fornitore) {
        return SQLAnalisiSaldi(static_cast<TSchedaSaldi>(Lista), Fornitore, false);
    });
}
