// The positions of the causal flags and of the stock balance columns. The columns the rules name
// keep their places; the others take a place of their kind (quantities where a quantity is moved,
// values where a value is), and a flag always stands at its column's position:
//   1 CostoMercato (a price set by loads), 2 and 8 the accounts of the last and penultimate load,
//   5 and 20 the counts of loads and unloads, 14 AcquistiNonV and 17 CaricoLavNonV (quantities
//   loaded without a value), 18 and 19 the customer returns (ResiCliQta, ResiCliVal), 23 and 24
//   the sales (VenditeQta, VenditeVal), 25 the sales without a value, 26 and 27 the unloads to
//   production, 28 those without a value, 29 and 30 the returns to suppliers, 31 those without a
//   value.
#include "warehouse/stock/posizioni_saldi.h"

namespace
{
using T = TTrattamentoSaldo;
using L = TImportoLotto;
} // namespace

const std::array<TPosizioneSaldo, NumeroPosizioniSaldo> &PosizioniSaldo()
{
    static const std::array<TPosizioneSaldo, NumeroPosizioniSaldo> p = {{
        {0, "Esistenza", "FlEsistenza", T::Quantita, "Esistenza", L::Quantita},
        {1, "CostoMercato", "FlCostoMercato", T::Prezzo, "", L::Nessuno},
        {2, "IdContoUltCar", "FlIdContoUltCar", T::Conto, "", L::Nessuno},
        {3, "RIQuantita", "FlRIQuantita", T::Quantita, "RIQta", L::Quantita},
        {4, "RIValore", "FlRIValore", T::Valore, "RIValore", L::Valore},
        {5, "NumCarichi", "FlNumCarichi", T::Contatore, "", L::Nessuno},
        {6, "DataUltCarico", "FlDataUltCarico", T::DataUltCarico, "DataUltCarico", L::Data},
        {7, "PrezzoUltCar", "FlPrezzoUltCar", T::PrezzoUltCar, "PrezzoUltCarico", L::Prezzo},
        {8, "IdContoPenCar", "FlIdContoPenCar", T::Conto, "", L::Nessuno},
        {9, "DataPenCarico", "FlDataPenCarico", T::DataPenCarico, "", L::Nessuno},
        {10, "PrezzoPenCar", "FlPrezzoPenCar", T::PrezzoPenCar, "", L::Nessuno},
        {11, "AcquistiQta", "FlAcquistiQta", T::Quantita, "QtaCarico", L::Quantita},
        {12, "AcquistiVal", "FlAcquistiVal", T::Valore, "ProgrCaricoVal", L::Valore},
        {13, "PrezzoMedio", "FlPrezzoMedio", T::Nessuno, "", L::Nessuno},
        {14, "AcquistiNonV", "FlAcquistiNonV", T::Quantita, "", L::Nessuno},
        {15, "CaricoLavQta", "FlCaricoLavQta", T::Quantita, "QtaCarico", L::Quantita},
        {16, "CaricoLavVal", "FlCaricoLavVal", T::Valore, "ProgrCaricoVal", L::Valore},
        {17, "CaricoLavNonV", "FlCaricoLavNonV", T::Quantita, "", L::Nessuno},
        {18, "ResiCliQta", "FlResiCliQta", T::Quantita, "", L::Nessuno},
        {19, "ResiCliVal", "FlResiCliVal", T::Valore, "", L::Nessuno},
        {20, "NumScarichi", "FlNumScarichi", T::Contatore, "", L::Nessuno},
        {21, "DataUltScaric", "FlDataUltScaric", T::DataUltScaric, "", L::Nessuno},
        {22, "PrezzoScarico", "FlPrezzoScarico", T::PrezzoScarico, "", L::Nessuno},
        {23, "VenditeQta", "FlVenditeQta", T::Quantita, "QtaScarico", L::Quantita},
        {24, "VenditeVal", "FlVenditeVal", T::Valore, "ProgrScaricoVal", L::Valore},
        {25, "VenditeNonV", "FlVenditeNonV", T::Quantita, "", L::Nessuno},
        {26, "ScaricoLavQta", "FlScaricoLavQta", T::Quantita, "QtaScarico", L::Quantita},
        {27, "ScaricoLavVal", "FlScaricoLavVal", T::Valore, "ProgrScaricoVal", L::Valore},
        {28, "ScaricoLavNonV", "FlScaricoLavNonV", T::Quantita, "", L::Nessuno},
        {29, "ResiForQta", "FlResiForQta", T::Quantita, "QtaCarico", L::QuantitaSottratta},
        {30, "ResiForVal", "FlResiForVal", T::Valore, "ProgrCaricoVal", L::ValoreSottratto},
        {31, "ResiForNonV", "FlResiForNonV", T::Quantita, "", L::Nessuno},
        {32, "Libero1", "FlLibero1", T::Nessuno, "", L::Nessuno},
        {33, "Libero2", "FlLibero2", T::Nessuno, "", L::Nessuno},
        {34, "Libero3", "FlLibero3", T::Nessuno, "", L::Nessuno},
        {35, "Libero4", "FlLibero4", T::Nessuno, "", L::Nessuno},
        {36, "Libero5", "FlLibero5", T::Nessuno, "", L::Nessuno},
        {37, "Libero6", "FlLibero6", T::Nessuno, "", L::Nessuno},
        {38, "Libero7", "FlLibero7", T::Nessuno, "", L::Nessuno},
        {39, "Libero8", "FlLibero8", T::Nessuno, "", L::Nessuno},
        {40, "Libero9", "FlLibero9", T::Nessuno, "", L::Nessuno},
        {41, "Libero10", "FlLibero10", T::Nessuno, "", L::Nessuno},
    }};
    return p;
}
