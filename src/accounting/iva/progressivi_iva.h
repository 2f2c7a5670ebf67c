#pragma once
// The monthly VAT totals per code and register (ProgressiviIva) that the settlement, the register
// prints and the plafond read instead of scanning the VAT rows: kept in step with each VAT line
// written, changed or deleted, and rebuilt from the VAT rows of a range of months with a verdict
// on the stored ones.
//
// A line counts twice when its VAT competence month differs from its registration month: its
// registration amounts in the registration month's record, its competence amounts in a record of
// the competence month. Every operation works on the caller's datasets inside the caller's
// transaction; the general-ledger module fills TRegoleProgressiviIva from the company.

#include "base/tdatetime.h"
#include "context/record_condivisi.h"
#include "context/tipi_documento.h"

#include <QString>
#include <functional>

class TDataSet;
class TXDatabase;

struct TRegoleProgressiviIva {
    // BCGE01
    bool FlCompIvaAcqMesePrec = false;    // what the rebuild's lines carry
    bool LiquidazioneTrimestrale = false; // FlTipoLiqIva = 1
    bool FlIvaDifferitaAcquisti = false;  // purchases keep competence amounts too
    bool FlMultiAttIva = false;           // several VAT activities: records carry the register's
    // What the rebuild leaves out, being built by other procedures.
    bool FlCorrVentilati = false;
    bool IvaEditoria = false; // the company has publishing-VAT configurations
    bool FlTipoAziendaAgricola = false;
    QString IdIvaAgenzieViaggio; // the fixed code "IdIvaAgenzieViaggioL"
    bool FlRegimeMargine = false;
    int TipoRegistroLiq = 0;
    int DecimaliValore = 2;

    // The accounting document type of a code; the null type for a code missing from the list.
    std::function<TXTipoDocumentoContab(int FlTipoDocumento)> TipoDocumento;
    // Deferred VAT of a code that is settled at once all the same; false when not given.
    std::function<bool(const QString &IdIva, int TipoRegistro, double Aliquota, int FlLiquidazione,
                       double Indetraibilita)>
        IvaDifferitaIdIvaEscluso;
    // The line's VAT is paid by the customer (split payment); false when not given.
    std::function<bool(const TDatiIva &Dati, int FlOmaggio, double Aliquota, int FlLiquidazione)> IsCodiceSplitPayment;
    // The VAT activity of a register (AttivitaIvaD); "" when none.
    std::function<QString(int TipoRegistro, int NumRegistro)> AttivitaIva;
    // FlDetrazioneIva of a VAT head (MovIvaT by KRegivaT); 0 when missing.
    std::function<int(int KRegivaT)> DetrazioneIvaTesta;
};

// A month of a line; both 0 when its date is empty.
struct TPeriodoIva {
    int Anno = 0;
    int Mese = 0;
    bool operator==(const TPeriodoIva &) const = default;
};

// The period the line's VAT belongs to: its own competence (a month 1-12), else the registration
// month for the purchases register and EU invoices, else the document's month.
TPeriodoIva PeriodoCompetenzaProgrIva(const TDatiIva &Dati);
// The month the line is registered in: a purchase counted in the previous month takes its
// competence period.
TPeriodoIva PeriodoRegistrazioneProgrIva(const TRegoleProgressiviIva &R, const TDatiIva &Dati);
// A purchase line counted in the month before its registration.
bool AcquistoMesePrecedenteProgrIva(const TRegoleProgressiviIva &R, const TDatiIva &Dati);

// False for a purchase whose VAT is deducted in the annual return or not at all.
bool IvaInLiquidazionePeriodica(const TDatiIva &Dati);

// One line into the current record's six amounts, added (FlSomma) or taken out; FlCompetenza when
// its competence falls in the record's month too. The record is put in edit; the caller posts.
void AggiornaRecordProgrIva(const TRegoleProgressiviIva &R, TDataSet *TProgrIva, TDataSet *TAliquoteIva,
                            const TDatiIva &Dati, bool FlSomma, bool FlCompetenza);
// One line into the current record's competence amounts.
void AggiornaRecordProgrIvaComp(const TRegoleProgressiviIva &R, TDataSet *TProgrIva, TDataSet *TAliquoteIva,
                                const TDatiIva &Dati, bool FlSomma);

// Keeps TProgrIva in step with a VAT line inserted (FlTipoAgg 0), changed (1) or deleted (2); a
// hundred of 1 leaves the registration amounts alone, of 2 the competence records. A line whose
// registration date is outside DaData-AData (0: open) changes nothing. False, told, on failure.
bool AggiornaProgressiviIva(const TRegoleProgressiviIva &R, TDataSet *TProgrIva, TDataSet *TAliquoteIva,
                            const TDatiIva &DatiOld, const TDatiIva &DatiNew, int FlTipoAgg, TDateTime DaData,
                            TDateTime AData, bool FlDatiAnagrafici);

// Rebuilds months MeseDa-MeseA of Anno from the VAT rows into the caller's TProgIva and compares
// the stored totals of each month once it is rebuilt: 1 equal, 0 a difference, -1 failed (told).
// With FlDef the VAT rows are marked as counted.
int RicalcoloProgressiviIva(const TRegoleProgressiviIva &R, TXDatabase *db, bool FlDef, TDataSet *TMovIva,
                            TDataSet *TProgIva, TDataSet *TAliquote, int Anno, int MeseDa, int MeseA);
// The statement of the stored totals the rebuild compares, with the exclusions of the settings.
QString SQLProgressiviIvaDaConfrontare(const TRegoleProgressiviIva &R, int Anno, int MeseDa, int MeseA);
