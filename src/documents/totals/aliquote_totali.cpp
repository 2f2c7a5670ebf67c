#include "documents/totals/aliquote_totali.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/lookup_table.h"

TXlkTable *LkAliquoteTotali()
{
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QStringLiteral("lkAliquoteIva")) : nullptr;
    if (!lk)
        throw EXError(QStringLiteral("Tabella delle aliquote Iva non disponibile: nessuna ditta aperta."));
    if (!lk->Active())
        lk->Open();
    return lk;
}

bool TrovaAliquotaTotali(const QString &idIva)
{
    return !idIva.isEmpty() && LkAliquoteTotali()->Locate(QStringLiteral("IdIva"), idIva, {});
}

double NumeroAliquotaTotali(const char *campo)
{
    TField *f = LkAliquoteTotali()->FindField(QLatin1String(campo));
    return f ? f->AsFloat() : 0;
}

int InteroAliquotaTotali(const char *campo)
{
    TField *f = LkAliquoteTotali()->FindField(QLatin1String(campo));
    return f ? f->AsInteger() : 0;
}
