/*
 * Gathers what an expense calculation needs from a document: the facts and amounts of its head and
 * totals datasets, and the list of expenses that apply to it. The parameter record is filled in
 * two independent steps, AssegnaParametriDoc for the codes, date and kind and AssegnaValoriDoc for
 * the amounts, which write different fields. Inizializza leaves the codes alone, so a reused
 * record holds those of the previous document until AssegnaParametriDoc runs. The list owns its
 * expenses and decides at insertion which ones stay.
 */
#include "documents/services/spese_doc.h"

#include "base/errori.h"
#include "context/routine_numeriche.h"
#include "data/formati.h"
#include "data/valori_campo.h"

namespace
{
double CampoNumerico(TDataSet *ds, const char *campo) { return NumeroCampo(ds, QLatin1String(campo)); }
} // namespace

void tParamCalcolaSpese::Inizializza()
{
    // Not 0, which is a real document kind.
    FlTipoDocumento = -1;
    IdDestinazione = 0;
    DataDocumento = 0;
    NumDecDivisa = Formati().GetDecimali(fnValoreIT);
    DocEvade = false;
    NumOrdineBase = 0;
    FlEliminaRigheSG = true;
    TotDocumento = TotImponibile = TotMerceLordo = TotMerceNetto = 0;
    CvlDocumento = CvlImponibile = CvlMerceLordo = CvlMerceNetto = 0;
    PesoLordo = PesoNetto = NumeroColli = TotaleVolume = 0;
}

void tParamCalcolaSpese::AssegnaParametriDoc(int ATipoDoc, int ANDecimali, TDataSet *ADsTesta, bool ADocEvade)
{
    if (!ADsTesta)
        throw EXError(QStringLiteral("Testata documento non indicata"));
    FlTipoDocumento = ATipoDoc;
    IdSpedizione = TestoCampo(ADsTesta, QStringLiteral("IdSpedizione1"));
    IdZonaConsegna = TestoCampo(ADsTesta, QStringLiteral("IdZonaConsegna"));
    IdContoTp = TestoCampo(ADsTesta, QStringLiteral("IdClienteTp"));
    IdConto = TestoCampo(ADsTesta, QStringLiteral("IdCliente"));
    IdDestinazione = InteroCampo(ADsTesta, QStringLiteral("IdDestinazione"));
    IdCausale = TestoCampo(ADsTesta, QStringLiteral("IdCausale"));
    DataDocumento = DataCampo(ADsTesta, QStringLiteral("DataDocumento"));
    NumDecDivisa = ANDecimali;
    DocEvade = ADocEvade;
}

void tParamCalcolaSpese::AssegnaValoriDoc(TDataSet *ADsTesta, TDataSet *ADsTotali)
{
    if (!ADsTesta || !ADsTotali)
        throw EXError(QStringLiteral("Testata o totali del documento non indicati"));
    TotDocumento = CampoNumerico(ADsTotali, "TotDocumento");
    TotImponibile = CampoNumerico(ADsTotali, "TotImponibile");
    TotMerceLordo = CampoNumerico(ADsTotali, "TotMerceLordo");
    TotMerceNetto = CampoNumerico(ADsTotali, "TotMerceNetto3");
    CvlDocumento = CampoNumerico(ADsTotali, "CvlDocumento");
    CvlImponibile = CampoNumerico(ADsTotali, "CvlImponibile");
    // Only the goods counter-values are worked out here; those of the document and of the taxable
    // amount come ready from the totals. They take the decimals of fnValoreIT, not NumDecDivisa:
    // with rate 1.1 and two decimals, 100.53 becomes 110.583 and then 110.58. A rate of 0 gives 0.
    const int decimali = Formati().GetDecimali(fnValoreIT);
    const double cambio = CampoNumerico(ADsTesta, "Cambio");
    CvlMerceLordo = Arrotonda(decimali, cambio * TotMerceLordo);
    CvlMerceNetto = Arrotonda(decimali, cambio * TotMerceNetto);
    PesoLordo = CampoNumerico(ADsTesta, "PesoLordo");
    PesoNetto = CampoNumerico(ADsTesta, "PesoNetto");
    NumeroColli = CampoNumerico(ADsTesta, "NumeroColli");
    TotaleVolume = CampoNumerico(ADsTesta, "TotaleVolume");
}

// --- one expense

TXSpesaDoc::TXSpesaDoc(QObject *owner) : TXFactoryObject(owner) { TXSpesaDoc::Clear(); }

// The constructor calls this version by its qualified name: an override in a derived class does
// not run while the base is being built.
void TXSpesaDoc::Clear()
{
    FFlTipoSpesa = -1;
    FFlForzaCalcolo = false;
    FFlForzaEvasi = false;
}

void TXSpesaDoc::SetByDataSet(TDataSet *ADataSet)
{
    FIdSpesa = TestoCampo(ADataSet, QStringLiteral("IdSpesa"));
    FFlTipoSpesa = InteroCampo(ADataSet, QStringLiteral("FlTipoSpesa"));
    FIdVoceSpesaGen = TestoCampo(ADataSet, QStringLiteral("IdVoceSpesaGen"));
    FFlForzaCalcolo = InteroCampo(ADataSet, QStringLiteral("FlForzaCalcolo")) == 1;
    FFlForzaEvasi = InteroCampo(ADataSet, QStringLiteral("FlDocDaEvasione")) == 1;
}

// --- the list

TXElencoSpeseDoc::TXElencoSpeseDoc(QObject *owner) : TXFactoryObject(owner) {}

TXElencoSpeseDoc::~TXElencoSpeseDoc() = default;

int TXElencoSpeseDoc::GetCount() const { return int(FList.size()); }

// The list keeps ownership; the pointer holds until that expense is deleted or the list is
// destroyed.
TXSpesaDoc *TXElencoSpeseDoc::GetSpesaDoc(int AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount())
        throw EXError(QStringLiteral("Indice di elenco fuori dai limiti (%1)").arg(AIndex));
    return FList[std::size_t(AIndex)].get();
}

// Takes ownership even of an expense it drops, which is destroyed on return. The order of the
// calls decides what stays: types 0, 9, 0, 9 leave the first 0 and both 9s. A null pointer is
// ignored.
void TXElencoSpeseDoc::Add(std::unique_ptr<TXSpesaDoc> ASpesaDoc)
{
    if (!ASpesaDoc)
        return;
    if (ASpesaDoc->FFlTipoSpesa != 9) {
        for (const auto &s : FList)
            if (s->FFlTipoSpesa != 9 && s->FFlTipoSpesa == ASpesaDoc->FFlTipoSpesa)
                return;
    }
    FList.push_back(std::move(ASpesaDoc));
}

void TXElencoSpeseDoc::Delete(int AIndex)
{
    // Called only for its range check: erasing outside the vector would be undefined behaviour.
    GetSpesaDoc(AIndex);
    FList.erase(FList.begin() + AIndex);
}
