#pragma once
// The production costs the valuation of a bill of materials adds: the work cost of a bill or sheet
// and the production markups of a product or of a bill. The stock module asks them through this
// interface, which the production-cost rules answer once they are given to the module
// (TDMIBMag::SetCostiProduzioneDB); without them no cost is added.

#include "base/tdatetime.h"

#include <QString>

class ICostiProduzioneDB {
public:
    virtual ~ICostiProduzioneDB() = default;
    virtual double CalcolaCostoLavorazione(int KDistinta, TDateTime DataElab, double Quantita, int TipoCalcolo,
                                           const QString &IdFase) = 0;
    virtual double CalcolaRicarichiProduzioneProdotto(const QString &IdProdotto, const QString &IdVariante,
                                                      const QString &IdStabilimento, TDateTime DataElab,
                                                      double CostoBase, double QtaComposto, int FlValoreCosto) = 0;
    virtual double CalcolaRicarichiProduzioneKScheda(int KScheda, const QString &IdStabilimento, TDateTime DataElab,
                                                     double CostoBase, double QtaComposto, int FlValoreCosto) = 0;
};
