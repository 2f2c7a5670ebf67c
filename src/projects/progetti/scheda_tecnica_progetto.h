#pragma once
// Forecast costs from technical sheets: a forecast row whose product has a preferred technical sheet
// is costed by the BOM costing module for the row's quantity, date and the alternative the project's
// production uses, and the costing sheet is spread over the forecast cost classes; in the stored mode
// the sheet is also kept per project and product (PRDValoriSKProgettoT/D). Installed into the
// valuation's seam (valori_progetto.h) at start-up.

#include "projects/costi/dmis_dba.h"
#include "projects/progetti/valori_progetto.h"

#include <functional>

class TXDatabase;

// What the costing sheet gives a forecast row, as the valuation is handed it.
enum TTipoCostoScheda { tcsMateriali, tcsRisorse, tcsOperatori, tcsLavorazioni, tcsCostiProduzione };

// The costing run over the record: the module's level-by-level run when scalare, else its plain
// one; false leaves the row without value. Replaceable so that the spreading can be shown on a sheet
// of known figures.
using TEseguiCostoScheda = std::function<bool(TValorizzaDB_Parametri &, bool scalare)>;

class TSchedaTecnicaProgetto {
public:
    // locale: the local work database of t_ValDBProgettiPRD; esegui: empty for the costing module's.
    TSchedaTecnicaProgetto(IValorizzazioneProgetto &valorizzazione, TXDatabase *locale,
                           TEseguiCostoScheda esegui = {});

    // Costs the row; false when the costing run gave nothing. A quantity that cannot be converted
    // raises.
    bool ValorizzaSchedaTecnica(const TRigaCostoPreventivo &riga);
    // Adds one cost of the sheet, with its detail row, to the class the kind belongs to.
    void AggiungiCostoPreventivo(TTipoCostoScheda tipo, const TRigaCostoPreventivo &riga, const QString &IdUm,
                                 double Quantita, double Prezzo, double Valore);
    // Keeps the sheet of the run for the project; false after a failure, whose rows are taken away
    // again and whose warning is shown. Never raises.
    bool SalvaValoriSchedaTecnica(const TValorizzaDB_Parametri &p);
    int TrovaAlternativaProgetto(const QString &IdProdotto, const QString &IdVariante, const QString &IdProgetto);
    // The alternative of the product's preferred technical sheet valid at the row's date; 0 when none.
    int AlternativaPreferita(const TRigaCostoPreventivo &riga);

    // The forecast class (0..3) of a kind of sheet cost, by the SPRC01 keys; -1 for none.
    static int Classe(TTipoCostoScheda tipo);

private:
    IValorizzazioneProgetto &FValorizzazione;
    TXDatabase *FLocale;
    TEseguiCostoScheda FEsegui;
};

// Installs the costing into the valuation's seam, over the costing module DMISDba() and the local
// work database it uses; esegui replaces the costing run (tests).
void InstallaSchedeTecnicheProgetto(TEseguiCostoScheda esegui = {});
