// The prices of a product's variant by size: one call of the company database's price procedure,
// brought into the document's currency and rounded at its price decimals.
#include "erp/apparel/dmis_mbas.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

#include <cmath>

namespace
{
// Reads a variant's prices by size through spVMGetPrezzi, converts them to the document's currency
// and rounds them to that currency's price decimals. VMLeggiPrezzi works directly on the caller's
// record, which carries both the request and the answer, and needs DMIBase's currency table.
// VMLeggiPrezzoDimensioneD runs it on a copy and picks one price by the size's position in the
// grid.
QString NomePrezzoMBas(int i) { return QStringLiteral("Prezzo%1").arg(i, 2, 10, QLatin1Char('0')); }

void TestoParametroMBas(TXStoredProc *sp, const char *nome, const QString &v)
{
    sp->ParamByName(QLatin1String(nome))->SetAsString(v);
}
}  // namespace

void TDMIMBas::VMLeggiPrezzi(TVMDatiPrezzi &VMDatiPrezzi)
{
    TVMDatiPrezzi &d = VMDatiPrezzi;
    const QString monetaConto = IdMonetaConto(0);
    TDataSet *divise = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDivise")) : nullptr;
    if (!divise)
        throw EXError(QStringLiteral("Tabella divise non disponibile"));
    if (!divise->Active())
        divise->Open();
    // Locate also puts the table on the currency whose DecPrezzo is read next. When it fails, the
    // method returns before changing the record, so Prezzi keep whatever the caller passed in.
    if (d.IdDivisa.isEmpty() || !divise->Locate(QStringLiteral("IdDivisa"), d.IdDivisa, {})) {
        MostraMessaggio(QStringLiteral("Codice divisa non valido"), mtInformation, mbOK);
        return;
    }
    const int decimali = InteroCampo(divise, QStringLiteral("DecPrezzo"));
    d.IdDivisaRet = monetaConto;
    d.Prezzi.fill(0);
    // These changes are made in the caller's record, not just in the parameters, so they are still
    // there after the call.
    if (d.IdContoTp.compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0 ||
        d.IdContoTp.compare(QLatin1String("FP"), Qt::CaseInsensitive) == 0) {
        d.IdUm.clear();
        d.Quantita = 0;
        d.FattConv = 1;
    }

    TXStoredProc *sp = Procedura(QStringLiteral("spVMGetPrezzi"));
    sp->Close();
    TestoParametroMBas(sp, "IdProdotto", d.IdProdotto);
    TestoParametroMBas(sp, "IdVariante", d.IdVariante);
    TestoParametroMBas(sp, "IdTaglia", d.IdTaglia);
    sp->ParamByName(QStringLiteral("DataDoc"))->SetAsDateTime(d.DataDoc);
    TestoParametroMBas(sp, "IdContoTp", d.IdContoTp);
    TestoParametroMBas(sp, "IdConto", d.IdConto);
    TestoParametroMBas(sp, "IdDivisaGes", monetaConto);
    TestoParametroMBas(sp, "IdDivisa", d.IdDivisa);
    TestoParametroMBas(sp, "IdListino", d.IdListino);
    sp->ParamByName(QStringLiteral("PrezzoBase"))->SetAsFloat(d.PrezzoBase);
    TestoParametroMBas(sp, "IdUm", d.IdUm);
    sp->ParamByName(QStringLiteral("Quantita"))->SetAsFloat(d.Quantita);
    sp->ParamByName(QStringLiteral("FattConv"))->SetAsFloat(d.FattConv);
    // The output parameters are reset too, so a value the procedure leaves unset reads as empty or
    // zero rather than as an earlier answer.
    TestoParametroMBas(sp, "RetDivisa", QString());
    for (int i = 1; i <= 20; ++i)
        sp->ParamByName(NomePrezzoMBas(i))->SetAsFloat(0);
    sp->ExecProc();
    d.IdDivisaRet = sp->ParamByName(QStringLiteral("RetDivisa"))->AsString();

    const bool altraDivisa = d.IdDivisaRet != d.IdDivisa;
    double fattore = 1;
    if (altraDivisa) {
        // The factor divides: a price of 10 with factor 1.25 becomes 8. An exception here leaves
        // the prices at the zeros set above.
        fattore = FattoreCambioMonetaConto(d.IdDivisa, d.Cambio, d.DataDoc);
        // A currency without a factor cannot be converted: the prices would become infinite.
        if (fattore == 0 || !std::isfinite(fattore))
            throw EXError(QStringLiteral("Cambio non disponibile per la divisa ") + d.IdDivisa);
    }
    for (int i = 1; i <= 20; ++i) {
        double prezzo = sp->ParamByName(NomePrezzoMBas(i))->AsFloat();
        if (altraDivisa)
            prezzo /= fattore;
        // Rounding applies even when no conversion was needed. Parameters count from 1 and the
        // array from 0, so Prezzo03 lands in Prezzi[2].
        d.Prezzi[size_t(i - 1)] = ArrotondaMultiplo(0, decimali, prezzo, 0);
    }
}

double TDMIMBas::VMLeggiPrezzoDimensioneD(const TVMDatiPrezzi &VMDatiPrezzi, const QString &IdDimensioneD)
{
    // VMLeggiPrezzi overwrites prices, currency and, for FO and FP, quantity and unit, so it must
    // not be given the caller's record.
    TVMDatiPrezzi copia = VMDatiPrezzi;
    VMLeggiPrezzi(copia);
    if (IdDimensioneD.isEmpty())
        return copia.Prezzi[0];
    const int posizione = VMGetPosizioneTaglia(copia.IdProdotto, copia.IdTaglia, IdDimensioneD);
    // The position counts from 0 and is -1 for a size not found; from 20 on, a size has no price
    // slot, and both cases answer 0.
    if (posizione < 0 || posizione >= 20)
        return 0;
    return copia.Prezzi[size_t(posizione)];
}
