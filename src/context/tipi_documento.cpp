#include "context/tipi_documento.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/xdataset.h"

namespace
{

// Flags are true only at 1; a null or unreadable value is false.
bool Flag(TDataSet &ds, const char *campo)
{
    bool ok = false;
    const int v = ds.FieldByName(QLatin1String(campo))->AsVariant().toInt(&ok);
    return ok && v == 1;
}

int Intero(TDataSet &ds, const char *campo) { return ds.FieldByName(QLatin1String(campo))->AsInteger(); }

template <class T, class F>
void Leggi(TXDatabase *db, const QString &vista, std::map<int, std::unique_ptr<T>> &tipi, F &&riempi)
{
    TXSQLDataSet ds;
    ds.SetSQLConnection(db);
    ds.SetCommandText(QStringLiteral("SELECT * FROM ") + vista);
    ds.Open();
    for (; !ds.Eof(); ds.Next()) {
        auto t = std::make_unique<T>();
        t->FlTipoDocumento = Intero(ds, "FlTipoDocumento");
        t->DsTipoDocumento = ds.FieldByName(QStringLiteral("DsTipoDocumento"))->AsString();
        t->FlSegno = Intero(ds, "FlSegno");
        riempi(ds, *t);
        const int codice = t->FlTipoDocumento;
        if (!tipi.emplace(codice, std::move(t)).second)
            throw EXError(QStringLiteral("Il tipo documento %1 compare più volte in %2").arg(codice).arg(vista));
    }
}

} // namespace

TXElencoTipiDocContab::TXElencoTipiDocContab(TXDatabase *db)
{
    Leggi<TXTipoDocumentoContab>(db, QStringLiteral("vTipiDocumentoContab"), FTipi,
                                 [](TDataSet &ds, TXTipoDocumentoContab &t) {
                                     t.FlFattura = Flag(ds, "FlFattura");
                                     t.FlNotaCredito = Flag(ds, "FlNotaCredito");
                                     t.FlDifferita = Flag(ds, "FlDifferita");
                                     t.FlSplitPay = Flag(ds, "FlSplitPay");
                                     t.FlStorno = Flag(ds, "FlStorno");
                                     t.FlTrasformaIva = Flag(ds, "FlTrasformaIva");
                                 });
}

TXElencoTipiDocContab::~TXElencoTipiDocContab() = default;

const TXTipoDocumentoContab &TXElencoTipiDocContab::GetTipoDocumento(int codice) const
{
    const auto i = FTipi.find(codice);
    return i == FTipi.end() ? FTipoNullo : *i->second;
}

void TXElencoTipiDocContab::Clear() { FTipi.clear(); }

TXElencoTipiDocFatture::TXElencoTipiDocFatture(TXDatabase *db)
{
    Leggi<TXTipoDocumentoFatture>(db, QStringLiteral("vTipiDocumentoFatture"), FTipi,
                                  [](TDataSet &ds, TXTipoDocumentoFatture &t) {
                                      t.FlFattura = Flag(ds, "FlFattura");
                                      t.FlNotaCredito = Flag(ds, "FlNotaCredito");
                                      t.FlNotaDebito = Flag(ds, "FlNotaDebito");
                                      t.FlDifferita = Flag(ds, "FlDifferita");
                                  });
}

TXElencoTipiDocFatture::~TXElencoTipiDocFatture() = default;

const TXTipoDocumentoFatture &TXElencoTipiDocFatture::GetTipoDocumento(int codice) const
{
    const auto i = FTipi.find(codice);
    return i == FTipi.end() ? FTipoNullo : *i->second;
}

void TXElencoTipiDocFatture::Clear() { FTipi.clear(); }
