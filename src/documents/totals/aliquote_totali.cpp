#include "documents/totals/aliquote_totali.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/xdataset.h"

#include <QRegularExpression>
#include <cmath>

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

void TAliquoteTotali::Apri()
{
    FCodici.clear();
    FAperta = true;
}

void TAliquoteTotali::Chiudi()
{
    FCodici.clear();
    FAperta = false;
}

TAliquotaTotali TAliquoteTotali::Leggi(const QString &idIva)
{
    if (idIva.isEmpty())
        return {};
    if (!FAperta)
        return CercaAliquotaTotali(idIva);
    // Keyed on the code exactly as given: the lookup decides what matches it.
    auto it = FCodici.constFind(idIva);
    if (it != FCodici.constEnd())
        return it.value();
    const TAliquotaTotali a = CercaAliquotaTotali(idIva);
    FCodici.insert(idIva, a);
    return a;
}
