// Prices and discounts of a document row: the price search of the company database and its
// conversion into the row's currency and unit, the contract and the account's discounts, the
// numbered discount fields, VAT taken out of a price, the label of a price's origin. On the embedded
// companies the three procedures of the search are stand-ins registered here.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"

#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

using namespace BbasComune;

namespace
{

// ----------------------------------------------------------------- the SQLite stand-ins

// A date parameter as the day it names, in the text the embedded database stores dates as.
QString GiornoSQLitePrz(const QVariant &v)
{
    // A QDateTime or QDate is converted to a day count; a value of another type is read as a
    // number that already is one, and a null reads as day 0.
    TDateTime d = 0;
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        d = DataDaQDateTime(v.toDateTime());
    else
        d = v.toDouble();
    // The floor drops the time of day: 45000.75 becomes 45000, and the text names midnight. The
    // fixed-width year-month-day text sorts like the dates themselves, so the statements below can
    // compare it with <= and >=, and an end date stored at midnight still includes its own day.
    return QDateTimeDaData(std::floor(d)).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

// Reads a date column of the embedded database, which may arrive as a date or as text. The result
// is invalid for a null or for text in neither format, so callers test isValid() before they use
// it.
QDateTime DataDaTestoPrz(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    QDateTime d = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The storage format is tried first; ISO text, such as a date without a time, is the second
    // chance.
    if (!d.isValid())
        d = QDateTime::fromString(v.toString(), Qt::ISODate);
    return d;
}

// Runs a statement with bound values; raises on an error.
QSqlQuery InterrogaPrz(TXDatabase &db, const QString &sql, const QVariantList &valori)
{
    // The values are bound by position: the list must follow the order of the question marks in
    // the statement, and a value used twice there is listed twice.
    QSqlQuery q(db.Connessione());
    if (!q.prepare(sql))
        throw EXError(db.MessaggioErrore(QStringLiteral("la ricerca dei prezzi"), q.lastError()));
    for (const QVariant &v : valori)
        q.addBindValue(v);
    if (!q.exec())
        throw EXError(db.MessaggioErrore(QStringLiteral("la ricerca dei prezzi"), q.lastError()));
    // The query comes back placed before its first row, so a caller has to call next() before
    // reading a column, and a false next() means nothing was found.
    return q;
}

// A column of the current row by name; invalid when the table has no such column.
QVariant ColonnaPrz(const QSqlQuery &q, const char *nome)
{
    // An invalid QVariant reads as 0 or as empty text, so the SELECT * callers below get a neutral
    // value for a column their table does not have instead of an error.
    const int i = q.record().indexOf(QLatin1String(nome));
    return i < 0 ? QVariant() : q.value(i);
}

// The table of an account kind.
QString TabellaContoPrz(const QString &tipo)
{
    // Case and surrounding blanks do not matter: " cl" names the same table as "CL".
    const QString t = tipo.trimmed().toUpper();
    if (t == QLatin1String("CL"))
        return QStringLiteral("Clienti");
    if (t == QLatin1String("FO"))
        return QStringLiteral("Fornitori");
    if (t == QLatin1String("CP"))
        return QStringLiteral("ClientiProvv");
    if (t == QLatin1String("FP"))
        return QStringLiteral("FornitoriProvv");
    // An unknown kind gives an empty name, which CercaContrattoPrz takes as no table to read. The
    // name is joined into the statement as text, so it has to be one of the fixed names above and
    // never the caller's own string.
    return {};
}

// The contract head valid at the day in the currency whose accounts name the account, else its
// agent, else its zone, else its activity; the lowest key among equals. 0 when none.
struct TContrattoTrovatoPrz {
    // 0 stands for no contract. The text fields repeat the keys of the ContrattiR row that
    // matched, so on a match by zone the account and agent are empty.
    int KContrattoT = 0;
    int FlQuantita = 0;
    QString IdContoTp, IdConto, IdZona, IdAttivita, IdAgente;
};
TContrattoTrovatoPrz CercaContrattoPrz(TXDatabase &db, const QString &divisa, const QString &contoTp,
                                 const QString &conto, const QString &agente, const QString &giorno)
{
    // Both stay empty when the account kind is unknown, the account is empty or its record is
    // missing; the zone and activity levels below are then skipped.
    QString zona, attivita;
    const QString tabella = TabellaContoPrz(contoTp);
    if (!tabella.isEmpty() && !conto.isEmpty()) {
        QSqlQuery a = InterrogaPrz(db, QStringLiteral("SELECT * FROM ") + tabella + QStringLiteral(" WHERE IdConto = ?"),
                                {conto});
        if (a.next()) {
            zona = ColonnaPrz(a, "IdZona").toString();
            attivita = ColonnaPrz(a, "IdAttivita").toString();
        }
    }
    // The text ends in AND because the condition of a level is appended to it. Both dates are
    // inclusive, and a contract head with a NULL start or end date does not match, unlike the
    // contract rows read later, where NULL means open.
    const QString base = QStringLiteral(
        "SELECT T.KContrattoT, T.FlQuantita, R.IdContoTp, R.IdConto, R.IdZona, R.IdAttivita, R.IdAgente "
        "FROM ContrattiT T INNER JOIN ContrattiR R ON R.KContrattoT = T.KContrattoT "
        "WHERE T.IdDivisa = ? AND T.DataInizio <= ? AND T.DataFine >= ? AND ");
    // The levels run from the most specific to the most general, and the first that finds a row
    // ends the search: contract 7 naming the account wins over contract 3 naming its zone. From
    // the second on, each level asks for the narrower columns to be empty, so a row that names an
    // agent and a zone is not taken as a rule for the whole zone.
    const struct {
        const char *condizione;
        QVariantList valori;
        bool usa;
    } livelli[] = {
        {"R.IdContoTp = ? AND R.IdConto = ?", {contoTp, conto}, !conto.isEmpty()},
        {"R.IdConto = '' AND R.IdAgente = ?", {agente}, !agente.isEmpty()},
        {"R.IdConto = '' AND R.IdAgente = '' AND R.IdZona = ?", {zona}, !zona.isEmpty()},
        {"R.IdConto = '' AND R.IdAgente = '' AND R.IdZona = '' AND R.IdAttivita = ?", {attivita}, !attivita.isEmpty()},
    };
    for (const auto &l : livelli) {
        // An empty code must not be searched: it would match the rows whose column is empty too,
        // which are meant for another level.
        if (!l.usa)
            continue;
        // Currency and the day twice come first, for the three marks of the shared text; the
        // level's own values follow, as its condition does.
        QVariantList valori{divisa, giorno, giorno};
        valori += l.valori;
        QSqlQuery q = InterrogaPrz(db, base + QLatin1String(l.condizione) + QStringLiteral(" ORDER BY T.KContrattoT LIMIT 1"),
                                valori);
        // The struct is filled by position, so the SELECT list above and the field order of
        // TContrattoTrovatoPrz have to change together.
        if (q.next())
            return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString()};
    }
    return {};
}

void RegistraCercaContrattoSQLitePrz()
{
    // spCercaContratto: at most one row, the contract head valid at the date in the currency whose
    // ContrattiR rows name the account, else its agent, else its zone, else its activity; ties to
    // the lowest KContrattoT.
    RegistraProceduraSQLite(QStringLiteral("spCercaContratto"), [](TChiamataProcedura &c) {
        // The order of the columns is the order of the values in AggiungiRiga below; FlQuantita
        // comes last here although it is second in the struct.
        c.AggiungiColonna(QStringLiteral("KContrattoT"), ftInteger);
        c.AggiungiColonna(QStringLiteral("IdContoTp"), ftString, 2);
        c.AggiungiColonna(QStringLiteral("IdConto"), ftString, 8);
        c.AggiungiColonna(QStringLiteral("IdZona"), ftString, 3);
        c.AggiungiColonna(QStringLiteral("IdAttivita"), ftString, 3);
        c.AggiungiColonna(QStringLiteral("IdAgente"), ftString, 3);
        c.AggiungiColonna(QStringLiteral("FlQuantita"), ftInteger);
        const TContrattoTrovatoPrz t =
            CercaContrattoPrz(c.Database, c.Valore(QStringLiteral("IdDivisa")).toString(),
                           c.Valore(QStringLiteral("IdContoTp")).toString(),
                           c.Valore(QStringLiteral("IdConto")).toString(),
                           c.Valore(QStringLiteral("IdAgente")).toString(), GiornoSQLitePrz(c.Valore(QStringLiteral("Data"))));
        // Without a contract the result has its columns but no row, which CercaContrattoCliFor
        // reads as contract 0.
        if (t.KContrattoT != 0)
            c.AggiungiRiga({t.KContrattoT, t.IdContoTp, t.IdConto, t.IdZona, t.IdAttivita, t.IdAgente, t.FlQuantita});
    });
}

void RegistraLeggiScontiSISQLitePrz()
{
    // spLeggiScontiSI: one row, the ScontiSI row of the account in the currency whose dates
    // (DataV..DataFine) and brackets (ScaglioneDa..ScaglioneA) hold the date and the value, the
    // highest bracket and latest start first; else the activity's row with an empty account;
    // FlTrovato 1, or 0 with no discounts.
    RegistraProceduraSQLite(QStringLiteral("spLeggiScontiSI"), [](TChiamataProcedura &c) {
        // The columns are the five discounts and then the flag, in the order in which the row is
        // built at the end.
        for (int i = 1; i <= 5; ++i)
            c.AggiungiColonna(QStringLiteral("Sconto%1").arg(i), ftFloat);
        c.AggiungiColonna(QStringLiteral("FlTrovato"), ftInteger);
        const QString giorno = GiornoSQLitePrz(c.Valore(QStringLiteral("Data")));
        const double valore = c.Valore(QStringLiteral("Valore")).toDouble();
        const QString divisa = c.Valore(QStringLiteral("IdDivisa")).toString();
        // The %1 takes the condition on the account or the one on the activity. It stands before
        // the other marks, so its values are bound first. Brackets include both ends: a value of
        // 1000 fits both 0 to 1000 and 1000 to 5000, and the descending order on ScaglioneDa picks
        // the second.
        const QString sql = QStringLiteral(
            "SELECT Sconto1, Sconto2, Sconto3, Sconto4, Sconto5 FROM ScontiSI WHERE %1 AND IdDivisa = ? "
            "AND DataV <= ? AND ( DataFine IS NULL OR DataFine >= ? ) AND ScaglioneDa <= ? AND ScaglioneA >= ? "
            "ORDER BY ScaglioneDa DESC, DataV DESC LIMIT 1");
        QSqlQuery q = InterrogaPrz(c.Database, sql.arg(QStringLiteral("IdContoTp = ? AND IdConto = ?")),
                                {c.Valore(QStringLiteral("IdContoTp")).toString(),
                                 c.Valore(QStringLiteral("IdConto")).toString(), divisa, giorno, giorno, valore,
                                 valore});
        bool trovato = q.next();
        // The activity is tried only when the account has no row for this currency, day and value.
        // The row found for the account wins even when its discounts are all 0.
        if (!trovato) {
            q = InterrogaPrz(c.Database, sql.arg(QStringLiteral("IdConto = '' AND IdAttivita = ?")),
                          {c.Valore(QStringLiteral("IdAttivita")).toString(), divisa, giorno, giorno, valore, valore});
            trovato = q.next();
        }
        // A row is added in both cases, with five zeros and flag 0 when nothing was found, so the
        // reader tells the cases apart by FlTrovato and not by an empty result.
        QVector<QVariant> riga;
        for (int i = 0; i < 5; ++i)
            riga << (trovato ? q.value(i).toDouble() : 0.0);
        riga << (trovato ? 1 : 0);
        c.AggiungiRiga(riga);
    });
}

// One price found by the stand-in.
struct TPrezzoTrovatoPrz {
    // The search steps below run while Trovato is false, so their order is the priority of the
    // price origins. TipoLis keeps the number of the step that found the price, and -1 means none
    // did.
    bool Trovato = false;
    double Prezzo = 0;
    double Sconti[5] = {};
    QString IdDivisa;
    QDateTime DataValid;
    QString IdUm;
    int TipoLis = -1;
    int KContratto = 0;
    int FlQuantita = 0;
};

// Takes from a row what the price tables name alike: the price and the discounts. Currency, start
// date and unit are left to the caller, since each table keeps them differently. A second call on
// the same p replaces price and discounts and keeps the rest, which the quantity steps of a
// contract rely on.
void LeggiRigaPrz(const QSqlQuery &q, TPrezzoTrovatoPrz &p, int tipo)
{
    p.Trovato = true;
    p.TipoLis = tipo;
    p.Prezzo = ColonnaPrz(q, "Prezzo").toDouble();
    // The temporary byte array lives until the end of the full expression, so the pointer holds
    // for the whole call; it must not be kept in a variable.
    for (int i = 0; i < 5; ++i)
        p.Sconti[i] = ColonnaPrz(q, QStringLiteral("Sconto%1").arg(i + 1).toLatin1().constData()).toDouble();
}

void RegistraLeggiPrezzoScontiSQLitePrz()
{
    // spLeggiPrezzoSconti, by FlClasse (1 and 5 sales, 2 purchases, 3 valuation without account):
    // the account's special price (ListiniCF, kind 1), the contract row of the product (4; by
    // quantity, the ContrattiQ step of the largest quantity not above the row's), the price list in
    // the requested currency, else in the accounting currency (2, the list of kind "V" or "A" by
    // class), the product's own price (3). Discounts from the same row, else the account's
    // category discounts (ScontiCM, kind 6). RetIdUm is the unit of the row found (IdUm1 for the
    // product's price). The last-price origins 7, 8 and 9 are not searched here.
    RegistraProceduraSQLite(QStringLiteral("spLeggiPrezzoSconti"), [](TChiamataProcedura &c) {
        TXDatabase &db = c.Database;
        const int classe = c.Valore(QStringLiteral("FlClasse")).toInt();
        const QString contoTp = c.Valore(QStringLiteral("IdContoTp")).toString();
        const QString conto = c.Valore(QStringLiteral("IdConto")).toString();
        const QString prodotto = c.Valore(QStringLiteral("IdProdotto")).toString();
        const QString divisa = c.Valore(QStringLiteral("IdDivisa")).toString();
        const QString divisaGes = c.Valore(QStringLiteral("IdDivisaGes")).toString();
        const QString listino = c.Valore(QStringLiteral("IdListino")).toString();
        const QString um = c.Valore(QStringLiteral("IdUm")).toString();
        const QString giorno = GiornoSQLitePrz(c.Valore(QStringLiteral("DataRicerca")));
        const double quantita = c.Valore(QStringLiteral("Quantita")).toDouble();
        // Class 3 ignores the account even when one is given: special prices, contracts and
        // category discounts are all skipped for it.
        const bool conConto = classe != 3 && !conto.isEmpty();
        TPrezzoTrovatoPrz p;

        if (conConto) {
            // Currency weighs more than unit and unit more than date: a price in the requested
            // currency for another unit comes before one in the accounting currency for the right
            // unit. The currency and unit are therefore bound again at the end, for the ORDER BY.
            QSqlQuery q = InterrogaPrz(
                db,
                QStringLiteral("SELECT * FROM ListiniCF WHERE IdContoTp = ? AND IdConto = ? AND IdProdotto = ? "
                               "AND DataValidita <= ? AND ( DataFine IS NULL OR DataFine >= ? ) AND IdDivisa IN ( ?, ? ) "
                               "ORDER BY CASE WHEN IdDivisa = ? THEN 0 ELSE 1 END, "
                               "CASE WHEN IdUm = ? THEN 0 ELSE 1 END, DataValidita DESC LIMIT 1"),
                {contoTp, conto, prodotto, giorno, giorno, divisa, divisaGes, divisa, um});
            if (q.next()) {
                LeggiRigaPrz(q, p, 1);
                p.IdDivisa = ColonnaPrz(q, "IdDivisa").toString();
                p.DataValid = DataDaTestoPrz(ColonnaPrz(q, "DataValidita"));
                p.IdUm = ColonnaPrz(q, "IdUm").toString();
            }
        }
        if (!p.Trovato && conConto) {
            const TContrattoTrovatoPrz k =
                CercaContrattoPrz(db, divisa, contoTp, conto, c.Valore(QStringLiteral("IdAgente")).toString(), giorno);
            if (k.KContrattoT != 0) {
                // A NULL start or end leaves that side open. SQLite sorts NULL lowest, so in
                // descending order a row with a start date goes before one without.
                QSqlQuery q = InterrogaPrz(db,
                                        QStringLiteral("SELECT * FROM ContrattiD WHERE KContrattoT = ? AND IdProdotto = ? "
                                                       "AND ( DataInizio IS NULL OR DataInizio <= ? ) "
                                                       "AND ( DataFine IS NULL OR DataFine >= ? ) "
                                                       "ORDER BY DataInizio DESC LIMIT 1"),
                                        {k.KContrattoT, prodotto, giorno, giorno});
                if (q.next()) {
                    LeggiRigaPrz(q, p, 4);
                    // The head was searched in the requested currency, so the price is in it and
                    // needs no exchange. IdUm is left empty, which LeggiPrezzoSconti sees as
                    // different from the row's unit, so it converts the price with FattConv.
                    p.IdDivisa = divisa;
                    p.DataValid = DataDaTestoPrz(ColonnaPrz(q, "DataInizio"));
                    p.KContratto = k.KContrattoT;
                    p.FlQuantita = k.FlQuantita;
                    // The price by quantity replaces the one just read. With steps at 10, 20 and
                    // 50, a quantity of 25 takes the step of 20; a quantity of 5 reaches none, and
                    // the price and discounts of the ContrattiD row stand.
                    if (k.FlQuantita != 0) {
                        QSqlQuery s = InterrogaPrz(db,
                                                QStringLiteral("SELECT * FROM ContrattiQ WHERE KContrattoD = ? AND "
                                                               "Quantita <= ? ORDER BY Quantita DESC LIMIT 1"),
                                                {ColonnaPrz(q, "KContrattoD"), quantita});
                        if (s.next())
                            LeggiRigaPrz(s, p, 4);
                    }
                }
            }
        }
        if (!p.Trovato && !listino.isEmpty()) {
            // Class 3 adds no condition on the kind, so either sort of list serves for a
            // valuation.
            QString tipo;
            if (classe == 2)
                tipo = QStringLiteral("AND T.FlTipoListino = 'A' ");
            else if (classe == 1 || classe == 5)
                tipo = QStringLiteral("AND T.FlTipoListino = 'V' ");
            // The list may exist in both currencies. As with the special prices, the requested
            // currency goes first, then the row's unit, then the latest start. DivisaListino is an
            // alias, so that the currency of the list head can be read beside all the columns of
            // D.
            QSqlQuery q = InterrogaPrz(
                db,
                QStringLiteral("SELECT D.*, L.IdDivisa AS DivisaListino FROM ListiniD D "
                               "INNER JOIN Listini L ON L.KListino = D.KListino "
                               "INNER JOIN TipiListino T ON T.IdListino = L.IdListino "
                               "WHERE L.IdListino = ? AND L.IdDivisa IN ( ?, ? ) AND D.IdProdotto = ? "
                               "AND ( D.DataInizio IS NULL OR D.DataInizio <= ? ) "
                               "AND ( D.DataFine IS NULL OR D.DataFine >= ? ) ") +
                    tipo +
                    QStringLiteral("ORDER BY CASE WHEN L.IdDivisa = ? THEN 0 ELSE 1 END, "
                                   "CASE WHEN D.IdUm = ? THEN 0 ELSE 1 END, D.DataInizio DESC LIMIT 1"),
                {listino, divisa, divisaGes, prodotto, giorno, giorno, divisa, um});
            if (q.next()) {
                LeggiRigaPrz(q, p, 2);
                p.IdDivisa = ColonnaPrz(q, "DivisaListino").toString();
                p.DataValid = DataDaTestoPrz(ColonnaPrz(q, "DataInizio"));
                p.IdUm = ColonnaPrz(q, "IdUm").toString();
            }
        }
        QString categoria;
        {
            // The product is read even when a price is already known, because its category is
            // needed for the discounts below. Its own price is the last resort and counts as found
            // even when it is 0.
            QSqlQuery a = InterrogaPrz(db, QStringLiteral("SELECT * FROM Articoli WHERE IdProdotto = ?"), {prodotto});
            if (a.next()) {
                categoria = ColonnaPrz(a, "IdCategoriaP").toString();
                if (!p.Trovato) {
                    LeggiRigaPrz(a, p, 3);
                    p.IdDivisa = divisaGes;
                    p.IdUm = ColonnaPrz(a, "IdUm1").toString();
                }
            }
        }
        int tipoSconti = -1;
        double sconti[5] = {};
        // One discount other than 0 is enough to keep the whole set of the price's row. A set of
        // zeros counts as no discounts and lets the category discounts in, so a price of kind 2
        // can come back with discounts of kind 6.
        if (p.Trovato && std::any_of(std::begin(p.Sconti), std::end(p.Sconti), [](double s) { return s != 0; })) {
            tipoSconti = p.TipoLis;
            std::copy(std::begin(p.Sconti), std::end(p.Sconti), sconti);
        } else if (conConto && !categoria.isEmpty()) {
            QSqlQuery q = InterrogaPrz(db,
                                    QStringLiteral("SELECT * FROM ScontiCM WHERE IdContoTp = ? AND IdConto = ? AND "
                                                   "IdCategoriaP = ? AND DataV <= ? AND ( DataFine IS NULL OR "
                                                   "DataFine >= ? ) ORDER BY DataV DESC LIMIT 1"),
                                    {contoTp, conto, categoria, giorno, giorno});
            if (q.next()) {
                tipoSconti = 6;
                for (int i = 0; i < 5; ++i)
                    sconti[i] = ColonnaPrz(q, QStringLiteral("Sconto%1").arg(i + 1).toLatin1().constData()).toDouble();
            }
        }
        // Without a price no output is written, not even category discounts that were found; the
        // parameters keep the values the caller put in them before the call.
        if (!p.Trovato)
            return;
        c.ImpostaUscita(QStringLiteral("RetDivisa"), p.IdDivisa);
        c.ImpostaUscita(QStringLiteral("RetPrezzo"), p.Prezzo);
        for (int i = 0; i < 5; ++i)
            c.ImpostaUscita(QStringLiteral("RetSconto%1").arg(i + 1), sconti[i]);
        // A product's own price has no start date, and the parameter then keeps the value set
        // before the call.
        if (p.DataValid.isValid())
            c.ImpostaUscita(QStringLiteral("RetDataValid"), p.DataValid);
        c.ImpostaUscita(QStringLiteral("RetTipoLis"), p.TipoLis);
        c.ImpostaUscita(QStringLiteral("RetTipoSc"), tipoSconti);
        c.ImpostaUscita(QStringLiteral("_KContratto"), p.KContratto);
        c.ImpostaUscita(QStringLiteral("_FlQuantita"), p.FlQuantita);
        c.ImpostaUscita(QStringLiteral("RetIdUm"), p.IdUm);
    });
}

// The company's number of head or row discounts, 5 at most.
int NumeroScontiPrz(bool testa)
{
    // The cap protects the arrays of five discounts that the count is used to index, whatever the
    // company's settings say.
    return std::min(testa ? ApplConfig.NumScontiT : ApplConfig.NumScontiR, 5);
}

// A date parameter's value as a day count; 0 when null.
TDateTime DataParametroPrz(const TParam &p)
{
    // The value a procedure gives back may be a date, a text or a number, according to the
    // database that answered; all of them become a day count here.
    const QVariant v = p.Value();
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return DataDaQDateTime(v.toDateTime());
    const QDateTime d = DataDaTestoPrz(v);
    // Only a text is taken as a written date. A number goes to the last line and is used as the
    // day count it already is.
    if (v.metaType().id() == QMetaType::QString && d.isValid())
        return DataDaQDateTime(d);
    return v.toDouble();
}

// A null dataset counts as not being edited.
bool InModificaPrz(const TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

} // namespace

// Gives the embedded companies the procedures that LeggiPrezzoSconti, CercaContrattoCliFor and
// LeggiScontiSI ask for by name. A name, parameter or column changed in one place has to be
// changed in the other.
void BbasComune::RegistraPrezziSQLite()
{
    RegistraCercaContrattoSQLitePrz();
    RegistraLeggiScontiSISQLitePrz();
    RegistraLeggiPrezzoScontiSQLitePrz();
}

// --------------------------------------------------------------------------- the price search

void TDMIBbas::LeggiPrezzoSconti(const TXParamLeggiPrezzoListino &AParamLeggiPrezzoListino, TDatiListino &DatiListino)
{
    const TXParamLeggiPrezzoListino &r = AParamLeggiPrezzoListino;
    // The result is reset before any check, so after an early return the caller finds a blank
    // result with the working date and not the data of the row priced before.
    DatiListino.Inizializza();
    DatiListino.DataListino = DataLavoro();
    int decValore = 0, decPrezzo = 0;
    TDataSet *divise = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDivise")) : nullptr;
    // An unknown currency ends the search at once: the decimals it would give are needed to round
    // the price. Of the two counts only decPrezzo is used below.
    if (!divise || !LeggiDecimaliDivisa(*divise, r.IdDivisa, decValore, decPrezzo)) {
        MostraAvviso(QStringLiteral("Codice divisa <%1> non valido").arg(r.IdDivisa));
        return;
    }
    // An error in the search is shown to the user and does not reach the caller, who has to judge
    // the outcome from DatiListino.
    try {
        TXStoredProc *sp = Procedura(QStringLiteral("spLeggiPrezzoSconti"));
        if (!sp->Database())
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        sp->Close();
        const auto testo = [sp](const char *nome, const QString &v) {
            // An empty code is a text like any other, never NULL.
            sp->ParamByName(QLatin1String(nome))->SetAsString(v.isNull() ? QStringLiteral("") : v);
        };
        const auto intero = [sp](const char *nome, int v) { sp->ParamByName(QLatin1String(nome))->SetAsInteger(v); };
        const auto reale = [sp](const char *nome, double v) { sp->ParamByName(QLatin1String(nome))->SetAsFloat(v); };
        testo("IdListino", r.IdListino);
        testo("IdContoTp", r.IdContoTp);
        testo("IdConto", r.IdConto);
        intero("IdDestinazione", r.IdDestinazione);
        testo("IdProdotto", r.IdProdotto);
        testo("IdUm", r.IdUm);
        reale("FattConv", r.FattConv);
        testo("IdDivisa", r.IdDivisa);
        // The search may fall back on prices in the accounting currency, so it gets that code
        // beside the row's own.
        testo("IdDivisaGes", IdMonetaConto(0));
        sp->ParamByName(QStringLiteral("DataRicerca"))->SetAsDateTime(r.DataTest);
        reale("Quantita", r.Quantita);
        testo("IdAgente", r.IdAgente);
        intero("FlClasse", r.FlClasse);
        intero("FlTipoRicerca", r.FlTipoRicerca);
        // The outputs are set before the call because a search that finds nothing may leave them
        // untouched. These values then read as no price: price 0 and kinds -1, since 0 is not used
        // for none in the kinds.
        sp->ParamByName(QStringLiteral("RetDivisa"))->Clear();
        reale("RetPrezzo", 0);
        for (const char *s : {"RetSconto1", "RetSconto2", "RetSconto3", "RetSconto4", "RetSconto5"})
            reale(s, 0);
        sp->ParamByName(QStringLiteral("RetDataValid"))->SetAsDateTime(0);
        intero("RetTipoLis", -1);
        intero("RetTipoSc", -1);
        intero("_KContratto", 0);
        intero("_FlQuantita", 0);
        intero("RetFlScontiCM", 0);
        intero("RetFlScontiCF", 0);
        intero("TipoDocRet", 0);
        intero("SerieDocRet", 0);
        intero("NumDocRet", 0);
        sp->ParamByName(QStringLiteral("DataDocRet"))->SetAsDateTime(0);
        sp->ParamByName(QStringLiteral("RetIdUm"))->Clear();
        sp->ExecProc();

        const auto leggi = [sp](const char *nome) { return sp->ParamByName(QLatin1String(nome)); };
        DatiListino.Prezzo = leggi("RetPrezzo")->AsFloat();
        DatiListino.Sconto1 = leggi("RetSconto1")->AsFloat();
        DatiListino.Sconto2 = leggi("RetSconto2")->AsFloat();
        DatiListino.Sconto3 = leggi("RetSconto3")->AsFloat();
        DatiListino.Sconto4 = leggi("RetSconto4")->AsFloat();
        DatiListino.Sconto5 = leggi("RetSconto5")->AsFloat();
        DatiListino.TipoListino = leggi("RetTipoLis")->AsInteger();
        DatiListino.TipoSconti = leggi("RetTipoSc")->AsInteger();
        // The working date set at the start is replaced by the start of validity of the price, or
        // by 0 when the search gave no date.
        DatiListino.DataListino = DataParametroPrz(*leggi("RetDataValid"));
        DatiListino.IdDivisa = leggi("RetDivisa")->IsNull() ? QString() : leggi("RetDivisa")->AsString();
        DatiListino.CodContratto = leggi("_KContratto")->AsInteger();
        DatiListino.FlQuantita = leggi("_FlQuantita")->AsInteger();
        DatiListino.FlScontiCM = leggi("RetFlScontiCM")->AsInteger();
        DatiListino.FlScontiCF = leggi("RetFlScontiCF")->AsInteger();
        DatiListino.TipoDocRet = leggi("TipoDocRet")->AsInteger();
        DatiListino.SerieDocRet = leggi("SerieDocRet")->AsInteger();
        DatiListino.NumDocRet = leggi("NumDocRet")->AsInteger();
        DatiListino.DataDocRet = DataParametroPrz(*leggi("DataDocRet"));
        DatiListino.IdUm = leggi("RetIdUm")->IsNull() ? QString() : leggi("RetIdUm")->AsString();

        // A product's own price is always in the accounting currency.
        QString divisaPrezzo = DatiListino.IdDivisa;
        if (DatiListino.TipoListino == 3)
            divisaPrezzo = IdMonetaConto(0);
        // True when the price already is in the row's currency. Blanks around the code and its
        // case are ignored, so "eur " and "EUR" do not cause an exchange.
        DatiListino.FlagDivisa = divisaPrezzo.trimmed().compare(r.IdDivisa.trimmed(), Qt::CaseInsensitive) == 0;
        if (!DatiListino.FlagDivisa) {
            // The price is divided by the factor: 100 in the accounting currency with a factor of
            // 1.25 becomes 80 in the row's. The comparison at 6 decimals keeps a factor of
            // practically 0 out of the division.
            const double fattore = FattoreCambioMonetaConto(r.IdDivisa, r.Cambio, r.DataTest);
            if (ConfrontaValori(6, fattore, 0) != 0) {
                DatiListino.Prezzo = DatiListino.Prezzo / fattore;
            } else {
                // Without a usable exchange rate the price becomes 0, because the figure in the
                // other currency would look like a valid one on the row. The discounts and the
                // kind of price stay as found.
                MostraInformazione(QStringLiteral("Attenzione prezzo in divisa con cambio a zero"));
                DatiListino.Prezzo = 0;
            }
        }
        // The price is rounded in the row's currency before the change of unit, which rounds again
        // with the same decimals.
        DatiListino.Prezzo = Arrotonda(decPrezzo, DatiListino.Prezzo);
        // After an exchange this still names the currency the price was found in, while Prezzo is
        // in the row's currency; FlagDivisa false tells the two cases apart.
        DatiListino.IdDivisa = divisaPrezzo;
        // A price found per base unit goes to the row's unit.
        if (DatiListino.Prezzo != 0 && !r.IdUm.trimmed().isEmpty() &&
            DatiListino.IdUm.trimmed().compare(r.IdUm.trimmed(), Qt::CaseInsensitive) != 0 && r.FattConv != 0)
            DatiListino.Prezzo = ConvPrezzoProdotto(DatiListino.Prezzo, 1, r.FattConv, decPrezzo);
    } catch (const std::exception &e) {
        // What was read before the error stays in DatiListino; nothing is reset here.
        MostraAvviso(TestoEccezione(e));
    }
}

bool TDMIBbas::CercaContrattoCliFor(const TXParamCercaContratto &AParamCercaContratto, int &KContratto,
                                   int &FlQuantita)
{
    // Zeroed first, so that a search without a result gives contract 0 and not the value the
    // caller passed in.
    KContratto = 0;
    FlQuantita = 0;
    try {
        // The cast gives null both for a missing dataset and for one that is not a stored
        // procedure; either way the search ends as failed.
        auto *sp = DMIBase ? dynamic_cast<TXStoredProc *>(DMIBase->DataSet(QStringLiteral("spCercaContratto")))
                           : nullptr;
        if (!sp)
            throw EXError(QStringLiteral("Ricerca contratti non disponibile: nessuna ditta aperta."));
        const TXParamCercaContratto &p = AParamCercaContratto;
        // The procedure is a shared dataset of DMIBase: it is closed before its parameters change,
        // so that Open runs it anew, and closed again after reading.
        sp->Close();
        sp->ParamByName(QStringLiteral("IdDivisa"))->SetAsString(p.IdDivisa);
        sp->ParamByName(QStringLiteral("IdContoTp"))->SetAsString(p.IdContoTp);
        sp->ParamByName(QStringLiteral("IdConto"))->SetAsString(p.IdConto);
        sp->ParamByName(QStringLiteral("IdDestinazione"))->SetAsInteger(p.IdDestinazione);
        sp->ParamByName(QStringLiteral("IdAgente"))->SetAsString(p.IdAgente);
        sp->ParamByName(QStringLiteral("Data"))->SetAsDateTime(p.DataDocumento);
        sp->Open();
        // Keys of several contracts added up would name none: the first row is the contract.
        if (!sp->IsEmpty()) {
            sp->First();
            KContratto = Intero(sp, QStringLiteral("KContrattoT"));
            FlQuantita = Intero(sp, QStringLiteral("FlQuantita"));
        }
        sp->Close();
        // True means that the search ran, even when it found nothing; the caller looks at
        // KContratto to know whether there is a contract.
        return true;
    } catch (const std::exception &) {
        // A failure is reported only by the return value, with no message. The outputs are cleared
        // again because the error may come after the first of them was read.
        KContratto = 0;
        FlQuantita = 0;
        return false;
    }
}

void TDMIBbas::LeggiScontiSI(const QString &IdAttivita, const QString &IdContoTp, const QString &IdConto,
                             const QString &IdDivisa, TDateTime DataTest, double Valore, int /*Decimali*/,
                             double &Sconto1, double &Sconto2, double &Sconto3, double &Sconto4, double &Sconto5,
                             int &FlTrovato)
{
    // All outputs are set before the search, so an empty result reads as no discounts and flag 0.
    Sconto1 = Sconto2 = Sconto3 = Sconto4 = Sconto5 = 0;
    FlTrovato = 0;
    try {
        auto *sp = DMIBase ? dynamic_cast<TXStoredProc *>(DMIBase->DataSet(QStringLiteral("spLeggiScontiSI")))
                           : nullptr;
        if (!sp)
            throw EXError(QStringLiteral("Ricerca sconti non disponibile: nessuna ditta aperta."));
        sp->Close();
        sp->ParamByName(QStringLiteral("IdAttivita"))->SetAsString(IdAttivita);
        sp->ParamByName(QStringLiteral("IdContoTp"))->SetAsString(IdContoTp);
        sp->ParamByName(QStringLiteral("IdConto"))->SetAsString(IdConto);
        sp->ParamByName(QStringLiteral("IdDivisa"))->SetAsString(IdDivisa);
        sp->ParamByName(QStringLiteral("Data"))->SetAsDateTime(DataTest);
        sp->ParamByName(QStringLiteral("Valore"))->SetAsFloat(Valore);
        sp->Open();
        if (!sp->IsEmpty()) {
            sp->First();
            Sconto1 = Numero(sp, QStringLiteral("Sconto1"));
            Sconto2 = Numero(sp, QStringLiteral("Sconto2"));
            Sconto3 = Numero(sp, QStringLiteral("Sconto3"));
            Sconto4 = Numero(sp, QStringLiteral("Sconto4"));
            Sconto5 = Numero(sp, QStringLiteral("Sconto5"));
            FlTrovato = Intero(sp, QStringLiteral("FlTrovato"));
        }
        sp->Close();
    } catch (const std::exception &) {
        Sconto1 = Sconto2 = Sconto3 = Sconto4 = Sconto5 = 0;
        // -1 tells a search that failed from one that found nothing, which gives 0. The discounts
        // are cleared so that a set read halfway is not applied.
        FlTrovato = -1;
    }
}

// --------------------------------------------------------------------------- discount fields

bool TDMIBbas::ScontiAssegnati(TDataSet *DS, const QString &Prefisso, bool FlTesta)
{
    // Only the discounts the company uses are looked at: with 3 of them, a value in the fourth
    // field does not count as assigned.
    const int n = NumeroScontiPrz(FlTesta);
    for (int i = 1; i <= n; ++i)
        if (DS->FieldByName(Prefisso + QString::number(i))->AsFloat() != 0)
            return true;
    return false;
}

void TDMIBbas::AssegnaSconti(TDataSet *DS, const QString &Prefisso, double Sconto1, double Sconto2, double Sconto3,
                             double Sconto4, double Sconto5, bool FlTesta)
{
    // The edit is not opened here: the caller decides when the record goes into edit, and gets an
    // exception if it has not done so.
    if (!InModificaPrz(DS))
        throw EXError(QStringLiteral("Impossibile assegnare gli sconti: i dati non sono in modifica"));
    const double sconti[5] = {Sconto1, Sconto2, Sconto3, Sconto4, Sconto5};
    // With 3 discounts in use the fourth and fifth values are dropped, and their fields, if
    // present, keep what they held.
    const int n = NumeroScontiPrz(FlTesta);
    for (int i = 0; i < n; ++i)
        DS->FieldByName(Prefisso + QString::number(i + 1))->SetAsFloat(sconti[i]);
}

// --------------------------------------------------------------------------- a row's price

bool TDMIBbas::AssegnaPrezzoRigoDoc(TDataSet *TTesta, TDataSet *TRighe, TDataSet *lkArticoli, int TipoDoc,
                                    int FlTipoAnagrafica, int TipoChiamata, int &KContratto, int &FlQuantita,
                                    TDatiListino &DatiListino)
{
    // What the row held, given back when the pricing fails halfway.
    struct TValore {
        TField *Campo;
        QVariant Valore;
    };
    // Filled only once the document type is known to be valid, so up to that point there is
    // nothing to give back.
    QList<TValore> prima;
    try {
        // The row is left in edit on every way out, errors included; posting or cancelling is up
        // to the caller.
        if (!InModificaPrz(TRighe))
            TRighe->Edit();
        QString conto, contoTp, divisa, agente, listino;
        int destinazione = 0, classe = 1;
        TDateTime data = 0;
        double cambio = 0, quantita = 0, fattConv = 1;
        // The switch only gathers the inputs of the search, from fields that differ by document
        // type; from there on all types take the same path. What a branch leaves alone keeps its
        // default, such as an empty agent or price list.
        switch (TipoDoc) {
        case 0:
        case 1:
        case 2:
        case 4:
        case 6:
        case 101:
            conto = Testo(TTesta, QStringLiteral("IdCliente"));
            contoTp = Testo(TTesta, QStringLiteral("IdClienteTp"));
            destinazione = Intero(TTesta, QStringLiteral("IdDestinazione"));
            divisa = Testo(TTesta, QStringLiteral("IdDivisa"));
            agente = Testo(TTesta, QStringLiteral("IdAgente1"));
            cambio = Numero(TTesta, QStringLiteral("Cambio"));
            // One setting decides whether the price list is chosen row by row or once on the
            // document's head.
            listino = Config(QStringLiteral("SBAS"), QStringLiteral("03"), QStringLiteral("FlGesListinoRigo"), 0) != 0
                          ? Testo(TRighe, QStringLiteral("IdListino"))
                          : Testo(TTesta, QStringLiteral("IdListino"));
            data = Data(TTesta, QStringLiteral("DataDocumento"));
            if (TipoDoc == 2 || TipoDoc == 4 || TipoDoc == 101) {
                quantita = Numero(TRighe, QStringLiteral("QuantitaOrd"));
            } else if (TipoDoc == 6) {
                const int reso = Config(QStringLiteral("SVED"), QStringLiteral("01"), QStringLiteral("TipoRigoReso"), -1);
                quantita = Numero(TRighe, QStringLiteral("Quantita"));
                // A row of the configured return kind is priced by the size of its quantity: -12
                // becomes 12 and can reach a contract step of 10, while the negative number would
                // lie below every positive step. The default of -1 applies when the setting is
                // missing.
                if (Intero(TRighe, QStringLiteral("TipoRigo")) == reso)
                    quantita = std::fabs(quantita);
            } else {
                quantita = Numero(TRighe, QStringLiteral("Quantita"));
            }
            // Type 101 does not use the row's conversion factor and goes on with 1.
            fattConv = TipoDoc == 101 ? 1.0 : Numero(TRighe, QStringLiteral("FattConvProd"));
            // The class chooses which prices are searched: 2 takes purchase price lists, 1 and 5
            // sales ones. Type 0 is a purchase when FlTipoAnagrafica is not 0, so the same
            // customer fields can lead to either.
            classe = TipoDoc == 6 ? 5 : (TipoDoc == 0 && FlTipoAnagrafica != 0 ? 2 : 1);
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 112:
            // No agent is read in this group, so a contract that names only an agent cannot be
            // found for these documents.
            conto = Testo(TTesta, QStringLiteral("IdFornitore"));
            contoTp = Testo(TTesta, QStringLiteral("IdFornitoreTp"));
            divisa = Testo(TTesta, QStringLiteral("IdDivisa"));
            listino = Testo(TTesta, QStringLiteral("IdListino"));
            cambio = Numero(TTesta, QStringLiteral("Cambio"));
            // Type 112 takes neither date nor destination from its head: it is priced at the
            // working date with destination 0.
            if (TipoDoc == 112) {
                data = DataLavoro();
                destinazione = 0;
            } else {
                data = Data(TTesta, QStringLiteral("DataDocumento"));
                destinazione = Intero(TTesta, QStringLiteral("IdDestinazione"));
            }
            quantita = (TipoDoc == 12 || TipoDoc == 14 || TipoDoc == 112) ? Numero(TRighe, QStringLiteral("QuantitaOrd"))
                                                                         : Numero(TRighe, QStringLiteral("Quantita"));
            fattConv = Numero(TRighe, QStringLiteral("FattConvProd"));
            classe = 2;
            break;
        case 1000:
            // The account comes from the row here, not from the head. The price is asked in euro
            // with exchange 1, the hours worked are the quantity, and no price list is passed.
            conto = Testo(TRighe, QStringLiteral("IdConto"));
            contoTp = Testo(TRighe, QStringLiteral("IdContoTp"));
            divisa = ApplConfig.DivisaEuro;
            data = Data(TTesta, QStringLiteral("DataMovimento"));
            cambio = 1;
            quantita = Numero(TRighe, QStringLiteral("OreLavoro"));
            fattConv = 1;
            classe = 1;
            break;
        default:
            // An unknown type is reported to the user but is not a failure: the result is true,
            // with price, discounts and DatiListino untouched.
            MostraInformazione(QStringLiteral("Tipo documento ") + QString::number(TipoDoc) +
                               QStringLiteral(" non valido per il calcolo del prezzo"));
            return true;
        }

        // The values are saved before the first write of the pricing. A row may have fewer than
        // five discount fields, so those that are missing are skipped.
        TField *campoPrezzo = TRighe->FieldByName(QStringLiteral("Prezzo"));
        prima.append({campoPrezzo, campoPrezzo->AsVariant()});
        for (int i = 1; i <= 5; ++i)
            if (TField *f = TRighe->FindField(QStringLiteral("Sconto%1").arg(i)))
                prima.append({f, f->AsVariant()});
        try {
            if (TipoChiamata == 0 && lkArticoli)
                AssegnaSconti(TRighe, QStringLiteral("Sconto"), Numero(lkArticoli, QStringLiteral("Sconto1")),
                              Numero(lkArticoli, QStringLiteral("Sconto2")), Numero(lkArticoli, QStringLiteral("Sconto3")),
                              Numero(lkArticoli, QStringLiteral("Sconto4")), Numero(lkArticoli, QStringLiteral("Sconto5")),
                              false);
            // The contract is both input and output: a key other than 0 is taken as already known
            // and saves the search, and the one found here goes back to the caller, who can pass
            // it again. FlQuantita then has to belong to that same contract.
            if (KContratto == 0) {
                TXParamCercaContratto pc;
                pc.Inizializza();
                pc.IdDivisa = divisa;
                pc.IdContoTp = contoTp;
                pc.IdConto = conto;
                pc.IdDestinazione = destinazione;
                pc.IdAgente = agente;
                pc.DataDocumento = data;
                // The return value is not needed: after a failed search the contract is 0 and the
                // pricing goes on with the other origins.
                CercaContrattoCliFor(pc, KContratto, FlQuantita);
            }
            TXParamLeggiPrezzoListino pl;
            pl.Inizializza();
            pl.IdListino = listino;
            pl.IdContoTp = contoTp;
            pl.IdConto = conto;
            pl.IdDestinazione = destinazione;
            pl.IdProdotto = Testo(TRighe, QStringLiteral("IdProdotto"));
            pl.IdDivisa = divisa;
            pl.DataTest = data;
            pl.Cambio = cambio;
            pl.FlClasse = classe;
            pl.FlTipoRicerca = 1;
            pl.Quantita = quantita;
            pl.IdAgente = agente;
            pl.IdUm = Testo(TRighe, QStringLiteral("IdUm"));
            pl.FattConv = fattConv;
            LeggiPrezzoSconti(pl, DatiListino);

            bool offertaOContratto = true;
            // Call type 1 touches the row only when a special offer holds for the product at that
            // date or the contract prices by quantity. In the other cases the row keeps its price,
            // although DatiListino has been filled.
            if (TipoChiamata == 1) {
                offertaOContratto = CheckOfferteSpeciali(pl.IdProdotto, data) || (KContratto != 0 && FlQuantita != 0);
                if (!offertaOContratto)
                    return true;
            }
            // Call type 2 is a plain enquiry: the caller gets DatiListino and the row's price
            // stays as it was.
            if (TipoChiamata == 2)
                return true;
            // Call type 0 writes whatever was found, even a price of 0; the others keep the row's
            // price when the search gave none.
            if (TipoChiamata == 0 || DatiListino.Prezzo != 0)
                campoPrezzo->SetAsFloat(DatiListino.Prezzo);
            // The same distinction for the discounts: outside call type 0 they are replaced only
            // when the search named an origin for them, so a TipoSconti of -1 leaves those of the
            // row.
            if ((TipoChiamata != 1 || offertaOContratto) && (TipoChiamata == 0 || DatiListino.TipoSconti > 0))
                AssegnaSconti(TRighe, QStringLiteral("Sconto"), DatiListino.Sconto1, DatiListino.Sconto2,
                              DatiListino.Sconto3, DatiListino.Sconto4, DatiListino.Sconto5, false);
            return true;
        } catch (...) {
            // The row keeps the price and discounts it had before this pricing.
            for (const TValore &v : prima) {
                // Each field is restored on its own, so one that refuses its old value does not
                // keep the others from getting theirs.
                try {
                    v.Campo->SetAsVariant(v.Valore);
                } catch (const std::exception &) {
                }
            }
            // The error goes on to the outer handler, which shows it and returns false.
            throw;
        }
    } catch (const std::exception &e) {
        MostraAvviso(TestoEccezione(e));
        return false;
    }
}

// --------------------------------------------------------------------------- VAT out of a price

void TDMIBbas::ScorporaIvaPrezzoDoc(int TipoDoc, TDataSet *tTesta, TDataSet *tDatiMod, TField *CampoPrezzo,
                                    const QString &IdIva, int NumDecPrezzo)
{
    // The head must be in edit: on a document that is only being viewed the price is not changed.
    if (!InModificaPrz(tTesta) || !CampoPrezzo)
        return;
    const QString causale = Testo(tTesta, QStringLiteral("IdCausale"));
    if (causale.trimmed().isEmpty())
        return;
    // True means that the price stays as it is. It is the starting value, so a document type not
    // listed below leaves the method without changes.
    bool conIva = true;
    const char *lookup = nullptr;
    switch (TipoDoc) {
    case 0: lookup = "lkCausBolleCli"; break;
    case 1: lookup = "lkCausFattCli"; break;
    case 2: lookup = "lkCausOrdCli"; break;
    case 4: lookup = "lkCausOffCli"; break;
    case 6: lookup = "lkCausaliVendita"; break;
    case 10: lookup = "lkCausBolleFor"; break;
    case 11: lookup = "lkCausFattFor"; break;
    // These types have no causal to look up and always have the VAT taken out, though the head
    // still needs a causal code to get this far.
    case 12:
    case 14:
    case 15: conIva = false; break;
    default: break;
    }
    if (lookup) {
        // A causal that is not found counts as working with VAT-inclusive prices.
        TXlkTable &lk = LookupDitta(QLatin1String(lookup));
        // Only a flag of exactly 1 leaves the price alone; with another value the causal works
        // with net prices and the VAT has to come out.
        if (lk.Locate(QStringLiteral("IdCausale"), causale, {}))
            conIva = Intero(&lk, QStringLiteral("FlScorporo")) == 1;
    }
    if (conIva)
        return;
    // A value typed in a control may not be in the record yet. UpdateRecord brings it in, so it
    // has to come before the price is read.
    if (InModificaPrz(tDatiMod))
        tDatiMod->UpdateRecord();
    const double prezzo = CampoPrezzo->AsFloat();
    // A price that is 0 at its own decimals, or a row without a VAT code, has nothing to take out.
    if (ConfrontaValori(NumDecPrezzo, prezzo, 0) == 0 || IdIva.trimmed().isEmpty())
        return;
    TXlkTable &iva = LookupDitta(QStringLiteral("lkAliquoteIva"));
    // With an unknown VAT code the price stays as it is, as it does below with a rate of 0.
    if (!iva.Locate(QStringLiteral("IdIva"), IdIva, {}))
        return;
    const double aliquota = Numero(&iva, QStringLiteral("Aliquota"));
    if (aliquota == 0)
        return;
    // The edit is opened only now, after all the early returns, so a row whose price does not
    // change is not put into edit.
    if (!InModificaPrz(tDatiMod))
        tDatiMod->Edit();
    double netto = 0, imposta = 0;
    // The rate is a percentage contained in the price: 122 at 22 splits into 100 net and 22 tax.
    // Only the net part is used here.
    ScorporaIvaImporto(NumDecPrezzo, netto, imposta, prezzo, aliquota);
    // A net amount that rounds to 0 is not written, so the price is not wiped out.
    if (ConfrontaValori(NumDecPrezzo, netto, 0) != 0)
        CampoPrezzo->SetAsFloat(netto);
}

// --------------------------------------------------------------------------- a price's label

void TDMIBbas::ImpostaLabelPrezzo(int FlClasse, const TDatiListino &DatiListino, QLabel *lblTipoPrezzo, int FlTipo)
{
    if (!lblTipoPrezzo)
        return;
    lblTipoPrezzo->clear();
    QString t;
    const int tipo = DatiListino.TipoListino;
    // Tested before FlTipo, so a price marked with -99 shows the same text in both numberings.
    if (tipo == -99) {
        t = QStringLiteral("(In modifica)");
    } else if (FlTipo == 1) {
        if (tipo == 1)
            t = QStringLiteral("(Listino)");
        else if (tipo == 2)
            t = QStringLiteral("(Prodotto)");
    } else {
        switch (tipo) {
        case 1: t = QStringLiteral("(Personalizzato)"); break;
        case 2: t = QStringLiteral("(Listino)"); break;
        case 3: t = QStringLiteral("(Prodotto)"); break;
        case 4: t = QStringLiteral("(Contratto)"); break;
        case 5: t = QStringLiteral("(Off. speciale)"); break;
        case 7:
            // The last price is named after the class: 1 a sale, 2 a purchase, and the rest, such
            // as 5 or 3, get the text that covers both.
            t = FlClasse == 1   ? QStringLiteral("(Ult. vendita)")
                : FlClasse == 2 ? QStringLiteral("(Ult. acquisto)")
                                : QStringLiteral("(Ult. ven/acq)");
            break;
        case 8: t = QStringLiteral("(Ult. Ordine)"); break;
        case 9: t = QStringLiteral("(Ultima RDO)"); break;
        // Kinds without a label, such as -1 for no price found, leave the text empty.
        default: break;
        }
    }
    lblTipoPrezzo->setText(t);
}
