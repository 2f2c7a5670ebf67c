/*
 * Loads the two lists of document types through one template, which walks a view once and keys
 * each row by its code. Each list's constructor supplies the part that differs: a function that
 * finds the flag fields on the open dataset and returns another that fills them from the current
 * row. Lookups afterwards use only the map in memory.
 */
#include "context/tipi_documento.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/xdataset.h"

namespace
{

// Flags are true only at 1; a null or unreadable value is false.
bool Flag(TField *f)
{
    bool ok = false;
    const int v = f->AsVariant().toInt(&ok);
    return ok && v == 1;
}

// The fields are found once, after the opening: the rows are many, the lookups by name are not cheap.
TField *Campo(TDataSet &ds, const char *campo) { return ds.FieldByName(QLatin1String(campo)); }

// Prepara, given the open dataset, answers what fills one type from the current row.
template <class T, class F>
void Leggi(TXDatabase *db, const QString &vista, std::map<int, std::unique_ptr<T>> &tipi, F &&prepara)
{
    TXSQLDataSet ds;
    ds.SetSQLConnection(db);
    ds.SetCommandText(QStringLiteral("SELECT * FROM ") + vista);
    ds.Open();
    TField *tipoDocumento = Campo(ds, "FlTipoDocumento"), *descrizione = Campo(ds, "DsTipoDocumento"),
           *segno = Campo(ds, "FlSegno");
    // The returned function holds field pointers found on ds, so it must not outlive this call.
    const auto riempi = prepara(ds);
    for (; !ds.Eof(); ds.Next()) {
        auto t = std::make_unique<T>();
        t->FlTipoDocumento = tipoDocumento->AsInteger();
        t->DsTipoDocumento = descrizione->AsString();
        t->FlSegno = segno->AsInteger();
        riempi(*t);
        // Copied before the move: t is empty once the map has taken it, and the error message
        // still needs the code.
        const int codice = t->FlTipoDocumento;
        // emplace does not overwrite: a second row with code 5 leaves the first in place, returns
        // false and raises.
        if (!tipi.emplace(codice, std::move(t)).second)
            throw EXError(QStringLiteral("Il tipo documento %1 compare più volte in %2").arg(codice).arg(vista));
    }
}

} // namespace

TXElencoTipiDocContab::TXElencoTipiDocContab(TXDatabase *db)
{
    Leggi<TXTipoDocumentoContab>(db, QStringLiteral("vTipiDocumentoContab"), FTipi, [](TDataSet &ds) {
        return [fattura = Campo(ds, "FlFattura"), notaCredito = Campo(ds, "FlNotaCredito"),
                differita = Campo(ds, "FlDifferita"), splitPay = Campo(ds, "FlSplitPay"), storno = Campo(ds, "FlStorno"),
                trasformaIva = Campo(ds, "FlTrasformaIva")](TXTipoDocumentoContab &t) {
            t.FlFattura = Flag(fattura);
            t.FlNotaCredito = Flag(notaCredito);
            t.FlDifferita = Flag(differita);
            t.FlSplitPay = Flag(splitPay);
            t.FlStorno = Flag(storno);
            t.FlTrasformaIva = Flag(trasformaIva);
        };
    });
}

TXElencoTipiDocContab::~TXElencoTipiDocContab() = default;

// The reference points into the map or to FTipoNullo, so a listed type lasts only until Clear or
// the end of the list.
const TXTipoDocumentoContab &TXElencoTipiDocContab::GetTipoDocumento(int codice) const
{
    const auto i = FTipi.find(codice);
    return i == FTipi.end() ? FTipoNullo : *i->second;
}

// References to listed types given out earlier end here. Afterwards each code answers the null
// type, since only the constructor reads the view.
void TXElencoTipiDocContab::Clear() { FTipi.clear(); }

TXElencoTipiDocFatture::TXElencoTipiDocFatture(TXDatabase *db)
{
    Leggi<TXTipoDocumentoFatture>(db, QStringLiteral("vTipiDocumentoFatture"), FTipi, [](TDataSet &ds) {
        return [fattura = Campo(ds, "FlFattura"), notaCredito = Campo(ds, "FlNotaCredito"),
                notaDebito = Campo(ds, "FlNotaDebito"), differita = Campo(ds, "FlDifferita")](TXTipoDocumentoFatture &t) {
            t.FlFattura = Flag(fattura);
            t.FlNotaCredito = Flag(notaCredito);
            t.FlNotaDebito = Flag(notaDebito);
            t.FlDifferita = Flag(differita);
        };
    });
}

TXElencoTipiDocFatture::~TXElencoTipiDocFatture() = default;

const TXTipoDocumentoFatture &TXElencoTipiDocFatture::GetTipoDocumento(int codice) const
{
    const auto i = FTipi.find(codice);
    return i == FTipi.end() ? FTipoNullo : *i->second;
}

void TXElencoTipiDocFatture::Clear() { FTipi.clear(); }
