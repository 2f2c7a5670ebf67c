// The measures of products and document rows: weight, volume and linear weight from the measure
// formula, and the move of a row's measure records to another row.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/errori.h"
#include "context/formula_prodotto.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/dataset.h"

#include <vector>

using namespace BbasComune;

// The dataset's tag (the component's free number, a dynamic property "Tag" here) is 1 while the
// records are moved: the dataset's own events know the writes are not the user's.

namespace
{

void ScriviNumero(TDataSet *ds, const char *campo, double valore)
{
    if (TField *f = ds->FindField(QLatin1String(campo)))
        f->SetAsFloat(valore);
}

// Writes a key field of a measure record whatever its read-only flag, which is set back.
void ScriviChiave(TDataSet *ds, const char *campo, int valore)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    const bool solaLettura = f->ReadOnly();
    f->SetReadOnly(false);
    try {
        f->SetAsInteger(valore);
    } catch (...) {
        f->SetReadOnly(solaLettura);
        throw;
    }
    f->SetReadOnly(solaLettura);
}

} // namespace

void TDMIBbas::CalcolaDatiFormulaMisure(bool FlAnagrafica, TDataSet *dsMisureArt)
{
    if (!dsMisureArt || (dsMisureArt->State() != dsEdit && dsMisureArt->State() != dsInsert))
        return;
    ScriviNumero(dsMisureArt, "PesoLineare", 0);
    ScriviNumero(dsMisureArt, "VolumeDm3", 0);
    ScriviNumero(dsMisureArt, "PesoKG", 0);
    const QString idFormula = Testo(dsMisureArt, QStringLiteral("IdFormula"));
    if (idFormula.isEmpty())
        return;
    const double pezzi = FlAnagrafica ? 1.0 : Numero(dsMisureArt, QStringLiteral("NrPezzi"));
    double peso = 0;
    {
        std::unique_ptr<TXFormulaProdotto> formula = CreaFormulaProdotto();
        formula->Database = Database();
        formula->InitDatiFormula(idFormula, QString(), dsMisureArt);
        peso = Arrotonda(6, pezzi * formula->CalcolaRisultato());
    }
    ScriviNumero(dsMisureArt, "PesoKG", peso);
    const double pesoSpecifico = Numero(dsMisureArt, QStringLiteral("PesoSpecifico"));
    if (pesoSpecifico != 0)
        ScriviNumero(dsMisureArt, "VolumeDm3", Arrotonda(6, peso / pesoSpecifico));
    // A record without its unit (FlUmMisure 0) has no length to divide by: the linear weight stays 0.
    const double lunghezza = Numero(dsMisureArt, QStringLiteral("Lunghezza"));
    const int unita = Intero(dsMisureArt, QStringLiteral("FlUmMisure"));
    if (lunghezza != 0 && unita != 0)
        ScriviNumero(dsMisureArt, "PesoLineare", Arrotonda(6, peso / (lunghezza / unita)));
}

bool TDMIBbas::AggiornaRiferimentiMisure(TDataSet *cdsDati, int OldTesta, int NewTesta, int OldRigo,
                                         int NewRigo, QString &MsgErr)
{
    MsgErr.clear();
    const bool cambiaTesta = NewTesta != 0 && NewTesta != OldTesta;
    const bool cambiaRigo = NewRigo != 0;
    // Nothing would move: the records would be written again unchanged (and, in the suite's loop,
    // forever).
    if (!cdsDati || (!cambiaTesta && !cambiaRigo))
        return true;
    bool ok = true;
    cdsDati->setProperty("Tag", 1);
    try {
        cdsDati->SetFilter(OldTesta != 0
                               ? QStringLiteral("KTestaDoc = %1 AND KRigoDoc = %2").arg(OldTesta).arg(OldRigo)
                               : QStringLiteral("KRigoDoc = %1").arg(OldRigo));
        cdsDati->SetFiltered(true);
        // The records found now, each visited once: one that still passes the filter once written
        // (a head moved while the filter names the row alone) is not taken again.
        std::vector<TBookmark> record;
        for (cdsDati->First(); !cdsDati->Eof(); cdsDati->Next())
            record.push_back(cdsDati->GetBookmark());
        for (const TBookmark b : record) {
            if (!cdsDati->BookmarkValid(b))
                continue;
            cdsDati->GotoBookmark(b);
            cdsDati->Edit();
            if (cambiaTesta)
                ScriviChiave(cdsDati, "KTestaDoc", NewTesta);
            if (cambiaRigo)
                ScriviChiave(cdsDati, "KRigoDoc", NewRigo);
            cdsDati->Post();
        }
    } catch (const std::exception &e) {
        MsgErr = QStringLiteral("Errore in aggiornamento dati misure prodotti ") + TestoEccezione(e);
        ok = false;
        try {
            if (cdsDati->State() == dsEdit || cdsDati->State() == dsInsert)
                cdsDati->Cancel();
        } catch (const std::exception &) {
        }
    }
    try {
        cdsDati->SetFilter(QString());
        cdsDati->SetFiltered(false);
    } catch (const std::exception &e) {
        if (ok)
            MsgErr = QStringLiteral("Errore in aggiornamento dati misure prodotti ") + TestoEccezione(e);
        ok = false;
    }
    cdsDati->setProperty("Tag", 0);
    return ok;
}
