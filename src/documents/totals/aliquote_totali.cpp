/*
 * Reads the facts of a VAT code and remembers them while a calculation is open. Leggi is the way
 * in: between Apri and Chiudi it answers from FCodici and goes to the database only for a code not
 * yet met, otherwise it reads each time. The reading itself uses a prepared statement on SQLite
 * and the company's lookup on the other engines. A pass keeps FCodici across several Apri and
 * Chiudi pairs.
 */
#include "documents/totals/aliquote_totali.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/xdataset.h"

#include <QRegularExpression>
#include <cmath>

// Opens the lookup at its first use and never returns null, so the callers use the result
// unchecked.
TXlkTable *LkAliquoteTotali()
{
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QStringLiteral("lkAliquoteIva")) : nullptr;
    if (!lk)
        throw EXError(QStringLiteral("Tabella delle aliquote Iva non disponibile: nessuna ditta aperta."));
    if (!lk->Active())
        lk->Open();
    return lk;
}

namespace
{
// A lookup makes its fields anew at each search: they are read right after it. A column the
// company's table lacks reads as 0.
double NumeroAliquota(TXlkTable *lk, const char *campo)
{
    TField *f = lk->FindField(QLatin1String(campo));
    return f ? f->AsFloat() : 0;
}

int InteroAliquota(TXlkTable *lk, const char *campo)
{
    TField *f = lk->FindField(QLatin1String(campo));
    return f ? f->AsInteger() : 0;
}

TAliquotaTotali CercaAliquotaTotali(const QString &idIva)
{
    TAliquotaTotali a;
    if (idIva.isEmpty())
        return a;
    TXlkTable *lk = LkAliquoteTotali();
    if (!lk->Locate(QStringLiteral("IdIva"), idIva, {}))
        return a;
    a.Trovata = true;
    a.Aliquota = NumeroAliquota(lk, "Aliquota");
    a.AliqVentilaz = NumeroAliquota(lk, "AliqVentilaz");
    a.Indetraibilita = NumeroAliquota(lk, "Indetraibilita");
    a.FlOmaggio = InteroAliquota(lk, "FlOmaggio");
    a.FlLiquidazione = InteroAliquota(lk, "FlLiquidazione");
    a.FlBollo = InteroAliquota(lk, "FlBollo");
    a.FlStDicOmaggi = InteroAliquota(lk, "FlStDicOmaggi");
    return a;
}
} // namespace

TAliquoteTotali::TAliquoteTotali() = default;
TAliquoteTotali::~TAliquoteTotali() = default;

TAliquotaTotali TAliquoteTotali::LeggiConIstruzione(const QString &idIva)
{
    TXlkTable *lk = LkAliquoteTotali();
    // The lookup lends its connection and table name, so the statement reads the same table the
    // lookup would search.
    TXDatabase *db = lk->SQLConnection();
    // Elsewhere, and for a code no statement can take, the lookup searches as it always does.
    if (!db || !IsSQLite(db->TipoDataBase()) || idIva.contains(QChar(0)))
        return CercaAliquotaTotali(idIva);
    if (!FLettura) {
        FLettura = std::make_unique<TXSQLDataSet>();
        FLettura->MantieniPreparazione = true;
    }
    // Connection and text are checked at each read, because the lookup may by then belong to
    // another company. An equal text is left alone, so the prepared statement serves the next
    // code.
    FLettura->SetSQLConnection(db);
    const QString testo = QStringLiteral("SELECT * FROM ") + db->NormalizzaNomeTabella(lk->TableName()) +
                          QStringLiteral(" WHERE IdIva = :IdIva");
    if (FLettura->CommandText() != testo)
        FLettura->SetCommandText(testo);
    // Bound rather than written into the text: quotes in a code need no escaping and the text
    // stays the same for all codes.
    FLettura->Params.ParamByName(QStringLiteral("IdIva")).SetAsString(idIva);
    TFieldDefs colonne;
    TAliquotaTotali a;
    bool prima = true;
    // Only the first row counts; the callback ignores any that follow.
    FLettura->Leggi(colonne, [&](const QVariant *riga) {
        if (!prima)
            return;
        prima = false;
        // SELECT * returns the columns in the table's own order, so they are found by name. A
        // missing or null column ends as 0 in the two readers below.
        const auto colonna = [&](const char *nome) -> const QVariant * {
            for (int i = 0; i < colonne.Count(); ++i)
                if (colonne[i].Name.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                    return &riga[i];
            return nullptr;
        };
        // The database compares codes as its column says; the lookup then wants the row's own code
        // exactly as asked.
        const QVariant *codice = colonna("IdIva");
        // If the column compares without case, asking for "22a" may bring the row "22A": it is
        // refused and the code counts as not found.
        if (!codice || codice->isNull() || codice->toString() != idIva)
            return;
        const auto numero = [&](const char *nome) {
            const QVariant *v = colonna(nome);
            return v && !v->isNull() ? v->toDouble() : 0.0;
        };
        const auto intero = [&](const char *nome) {
            const QVariant *v = colonna(nome);
            return v && !v->isNull() ? v->toInt() : 0;
        };
        a.Trovata = true;
        a.Aliquota = numero("Aliquota");
        a.AliqVentilaz = numero("AliqVentilaz");
        a.Indetraibilita = numero("Indetraibilita");
        a.FlOmaggio = intero("FlOmaggio");
        a.FlLiquidazione = intero("FlLiquidazione");
        a.FlBollo = intero("FlBollo");
        a.FlStDicOmaggi = intero("FlStDicOmaggi");
    });
    return a;
}

// The open state is a single flag, not a counter: pairs do not nest, and the first Chiudi ends the
// calculation.
void TAliquoteTotali::Apri()
{
    if (!FPassaggio)
        FCodici.clear();
    FAperta = true;
}

void TAliquoteTotali::Chiudi()
{
    if (!FPassaggio)
        FCodici.clear();
    FAperta = false;
}

// Empties the codes at both switches: nothing read earlier enters the pass and nothing read during
// it outlives it.
void TAliquoteTotali::SetPassaggio(bool passaggio)
{
    FPassaggio = passaggio;
    FCodici.clear();
}

TAliquotaTotali TAliquoteTotali::Leggi(const QString &idIva)
{
    if (idIva.isEmpty())
        return {};
    // Holds during a pass too: outside Apri and Chiudi the remembered codes are not consulted.
    if (!FAperta)
        return LeggiConIstruzione(idIva);
    // Keyed on the code exactly as given: the lookup decides what matches it.
    auto it = FCodici.constFind(idIva);
    if (it != FCodici.constEnd())
        return it.value();
    const TAliquotaTotali a = LeggiConIstruzione(idIva);
    // A code that was not found is remembered as well, with Trovata false, so it costs one query
    // per calculation. A read that raises leaves nothing behind.
    FCodici.insert(idIva, a);
    return a;
}
