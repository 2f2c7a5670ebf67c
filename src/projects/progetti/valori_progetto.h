#pragma once
// What a project's valuation hands around: the detail record of one source row, and the seam
// through which a forecast row whose product has a preferred technical sheet is costed through
// that sheet. The sheet's costing (the BOM costing module's run, the costs spread over the classes,
// the sheet kept per project) installs itself there; until it does, such rows are valued at the
// configured prices like any other.

#include "base/tdatetime.h"

#include <QString>
#include <functional>

class TXDatabase;

// One detail row of ValoriProgettiD being written.
struct TRecordValoriProgettiD {
    int FlCostoRic = 0;  // 0 cost, 1 revenue
    int FlVoce = 0;      // 3 x class + kind; 12 invoiced
    int NumOrdine = 0;   // negative: the next free position
    int FlTipoDoc = 0;   // source kind
    QString RifDoc;
    TDateTime DataDoc = 0;
    QString IdProdotto;
    QString IdUm;
    double Qta = 0;
    double Prezzo = 0;
    double Valore = 0;
    int KRigoDoc = 0;
    int Serie = 0;
    int Numero = 0;
    QString IdCausale;
};

// A forecast row (of qPrevCosti) as the sheet's costing reads it.
struct TRigaCostoPreventivo {
    QString IdProdotto;
    QString IdVariante;
    TDateTime DataDocumento = 0;
    double Quantita = 0;    // the quantity detail's, 0 without one
    double QuantitaOrd = 0;
    QString IdUm;
    double FattConvProd = 1;
    int FlTipoDoc = 0;
    QString IdCausale;
    int Serie = 0;
    int Numero = 0;
    int KRigo = 0;
};

// What the sheet's costing may ask of the valuation running.
class IValorizzazioneProgetto {
public:
    virtual ~IValorizzazioneProgetto() = default;
    virtual bool Simulazione() const = 0;
    virtual const QString &IdProgetto() const = 0;
    // Adds a forecast cost of a class (0 materials, 1 labour, 2 processing, 3 miscellaneous;
    // others add nothing), unrounded, with its detail row for the forecast row.
    virtual void AggiungiCostoPreventivo(int Classe, const TRigaCostoPreventivo &Riga, const QString &IdUm,
                                         double Quantita, double Prezzo, double Valore) = 0;
    // The company connection the valuation writes on (inside its transaction in the stored mode).
    virtual TXDatabase *Database() const = 0;
    // The alternative of the project's production order for the product and variant, else of its
    // production request; 0 when neither names one.
    virtual int TrovaAlternativaProgetto(const QString &IdProdotto, const QString &IdVariante,
                                         const QString &IdProgetto) = 0;
};

// Costs the row through its product's technical sheet; false leaves the row without value.
using TValorizzaSchedaTecnica = std::function<bool(IValorizzazioneProgetto &, const TRigaCostoPreventivo &)>;
// Installed by the technical sheets' costing; an empty one takes it away.
void InstallaValorizzaSchedaTecnica(TValorizzaSchedaTecnica costing);
const TValorizzaSchedaTecnica &ValorizzaSchedaTecnicaInstallata();
