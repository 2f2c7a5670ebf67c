// The two cash-basis questions the documents and the postings ask before they touch an accounting
// causal: whether simplified accounting runs on a cash basis, and whether a causal moves a
// transitory account of an open-item kind.
#include "context/servizi_contabilita.h"

#include "context/config/config_bcsp01.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/lookup_table.h"

namespace
{
const TXKP7ConfigBCSP01 *ConfigCassaContesto() { return ConfigDitta ? &ConfigDitta->BCSP01() : nullptr; }

// The company context's causals; without a context (a headless caller) the general ledger's.
TXlkTable *CausaliCassaContesto()
{
    if (DMIBase)
        if (TXlkTable *lk = DMIBase->Lookup(QStringLiteral("lkCausContab")))
            return lk;
    IServiziContabilita *s = ServiziContabilita();
    IDMIBCge *cge = s ? s->Cge() : nullptr;
    return cge ? cge->lkCausaliCont() : nullptr;
}

int InteroCausaleCassa(TXlkTable *lk, const char *campo)
{
    TField *f = lk->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}
} // namespace

bool IsContabilitaSemplificataCassa()
{
    const TXKP7ConfigBCSP01 *c = ConfigCassaContesto();
    return c && c->FlTipoCont() == 2 && c->FlSemplificataCassa() == 1;
}

bool IsCausaleMovTransitorio(const QString &IdCausale, int TipoPartita, bool Flag)
{
    const TXKP7ConfigBCSP01 *c = ConfigCassaContesto();
    if (!c || c->FlTipoCont() == 0)
        return false;
    if (c->FlTipoCont() == 2 && (Flag || !IsContabilitaSemplificataCassa()))
        return false;
    TXlkTable *lk = CausaliCassaContesto();
    if (!lk)
        return false;
    if (!lk->Locate(QStringLiteral("IdCausale"), IdCausale, {}))
        return false;
    return InteroCausaleCassa(lk, "FlMovTransitorio") == 1 && InteroCausaleCassa(lk, "FlMovPartite") == TipoPartita;
}
