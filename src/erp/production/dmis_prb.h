#pragma once
// The production rules module (the suite's "DMISPrb"): production requests raised by customer
// orders, production orders and their work orders, cycles and technical sheets, job events and
// deposits, subcontractor orders of external phases. The suite's production forms and the
// scheduling module drive it; every rule is a virtual operation, replaceable by a class registered
// under "TDMISPrb".

#include "base/tdatetime.h"
#include "context/dataset_modulo.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDataSet;
class TField;
class TXCustomClientDataSet;
class TXDatabase;
struct TIstruzioniFasce;

// States (FlStato) of production orders (PRDODP), work orders (PRDODLFasi) and their scheduled
// activities.
namespace StatoPrd
{
constexpr int Annullato = -1;
constexpr int NonPianificato = 0;
constexpr int Pianificato = 1;
constexpr int Lanciato = 2;
constexpr int InCorso = 3;
constexpr int Saldato = 4;
} // namespace StatoPrd

// The document types production writes or reads.
namespace TipoDocPrd
{
constexpr int OrdineProduzione = 31;      // MovImpegno: KTestaDoc = KODP
constexpr int OrdineLavoro = 32;          // MovImpegno, CLVMovMagazzino, CLVRichiesteLav
constexpr int ComponentiOrdineLavoro = 33; // MovImpegno: KRigoDoc = KODL, KDettaglio = KODLC
constexpr int MatricoleOrdineLavoro = 133; // MATDettMatricole
constexpr int OrdineTerzista = 22;
constexpr int RientroTerzista = 23;       // CLVMovMagazzino
constexpr int DettagliOrdineTerzista = 97; // DettQtaDoc
} // namespace TipoDocPrd

// The settings the module reads, with their defaults when a company has not set them.
struct TImpostazioniPrb {
    // SPRB 01
    QString IdUnitaProd;
    bool FlUnitaProdMultiple = false;
    bool FlUPCollegate = false;
    QString IdCalendarioAzienda;
    QString IdClienteMagazzino;
    bool FlCostoOpOrario = false;
    // SPRB 02
    bool FlGesAlternative = false;
    bool FlTipoAltPref = false;
    bool FlAltDaOrdine = false;
    bool FlCodCicloAuto = false;
    bool FlCostoSetupTempo = false;
    // SPRB 03
    bool FlOrdiniAperti = false;
    int FlGesCostoForf = 0;
    // SLOT 01
    QString IdLottoBase;
};

// The settings of the company in force (the defaults without one).
TImpostazioniPrb LeggiImpostazioniPrb();

// The values of one work-order deposit.
struct TDatiVersamentiVal {
    QString IdOperatore; // empty when several operators worked
    double TempoLavorazione = 0; // seconds
    double TempoSetup = 0;       // seconds
    double CostoOperatori = 0;   // hourly
    double CostoRisorsa = 0;     // hourly
    double CostoForfait = 0;     // the flat-rate phase's value
    double CostoAggiuntivo = 0;  // the setup cost
    double ValoreOperatori = 0;
    double ValoreRisorsa = 0;    // the resource's time, or the flat-rate value
};

class TDMISPrb : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISPrb(QObject *owner = nullptr);
    ~TDMISPrb() override;

    // The company connection: the one given (the tests'), else the company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }
    TDatasetModulo &Datasets() { return *FDataSet; }

    // When the delivery times were last used, in milliseconds of the module's clock.
    qint64 FFTick = 0;

    // --- production requests from customer orders
    // Generates the requests of the order head in a transaction of its own; true also for head 0.
    // False after showing the failure, every request of the run rolled back.
    virtual bool GeneraRDPDaOrdineCliente(int KTestaOrdine);
    // Brings the requests of the head in dsDatiTesta (or of the row KRigoOrd) held by
    // TRSPRDRichieste in step with their order rows; the production orders of changed rows are
    // cancelled, the requests of rows that are gone deleted. False after showing the failure.
    virtual bool AggiornaPRDRichieste(TDataSet *TRSPRDRichieste, TDataSet *dsDatiTesta, int KRigoOrd);
    // Cancels the listed production orders ("k1, k2, ") of the order head; for an open order every
    // semi-finished open-order production order with its work orders, commitments, plans and
    // scheduled activities. Raises on failure, and on a list that is not one of keys.
    virtual void AggiornaDatiODP(const QString &ElencoODP, int KOrdineT);
    // How far production of an order row has gone: -1 no request, 0 requested, 1 in a production
    // order not started, 2 in production, 3 produced.
    virtual int RigoGenRDP(int KOrdineR, const QString &IdCausale, bool FlGenerico);
    // Cancels the production orders of the order row and deletes its requests; raises on failure.
    virtual void CancellaRDPDaOrdini(int KOrdineT, int KOrdineR);
    // Whether requests may have been raised for units linked to this one.
    virtual bool CheckUPCollegate(const QString &IdUnitaProdBase);
    // Deletes, in a transaction of its own, the requests the unit raised for other units that no
    // production order took yet. False after showing the failure.
    virtual bool EliminaRDPAltreUP(const QString &IdUnitaProd);

    // --- cycles, technical sheets and alternatives
    // The next revision of a sheet code (1 for a new code).
    virtual int CalcolaIndiceRevisioneSchedaT(const QString &IdScheda);
    // Whether the product is a semi-finished one at the date: used as a component, by the lowest use
    // of it; not used as one, by whether it has a sheet for its alternative.
    virtual bool IsSemilavorato(const QString &IdProdotto, const QString &IdVariante, TDateTime DataElaborazione);
    // The sheet of a product, variant and alternative at a date; 0 when none. The statement stays
    // open until the next search.
    virtual int CercaScheda(const QString &IdProdotto, const QString &IdVariante, TDateTime DataRicerca,
                            int IdAlternativa);
    // The alternative the work-cycle module gives the product; 0 when none.
    virtual int TrovaAlternativa(const QString &IdProdotto, const QString &IdVariante, TDateTime Data,
                                 const QString &IdCliente);
    // Copies a sheet into its next revision in the caller's datasets (the new cycle when given);
    // the new key, 0 with the failure in ErrMsg.
    virtual int DuplicaScheda(int KSchedaT, TDataSet *tPRDSchedaTecnicaT, TDataSet *tPRDSchedaTecnicaD,
                              const QString &IdNuovoCiclo, QString &ErrMsg);
    // Moves the old sheet's associations to the new one from DataInizio: one starting then or later
    // moves, one spanning the date ends the day before and a copy (with its placeholder rows)
    // starts on it. False with the failure in ErrMsg.
    virtual bool DuplicaAssociazioniSK(int KSchedaTO, int KSchedaTN, TDateTime DataInizio,
                                       TDataSet *tPRDArticoliSchedeT, TDataSet *tPRDArticoliSchedeTSP,
                                       QString &ErrMsg);
    // Copies a cycle with its phases and their details into the caller's datasets under a new code;
    // the code, empty when none is free. Raises when the base cycle does not exist.
    virtual QString CreaNuovoCiclo(const QString &IdCicloBase, TDataSet *TRSPRDCicli, TDataSet *TRSPRDCicliFasi,
                                   TDataSet *TRSPRDCicliFasiD);
    // A free code for a copy of a cycle: the automatic number with FlCodCicloAuto, else the base
    // code's first characters followed by the lowest free number; empty when none.
    virtual QString GetNewCodiceCiclo(const QString &IdCicloBase);
    // The lowest free automatic code after the counter "PRDCicli_CP" (made at 0 when missing); the
    // counter is not moved.
    virtual QString CalcolaCodiceCiclo();
    // Raises the automatic counter to Valore; it never goes down.
    virtual void SetContatoreCodiceCiclo(int Valore);
    // Raises when the field's product is unknown or of a kind a sheet may not produce.
    virtual void ValidaProdottoTipologia(TField *ACampo);
    // The condition of the sheets' product search.
    virtual QString RicercaProdottoTipologiaSK();
    // The quantity that counts for the time of a phase: the runs of a capacity phase, else AQuantita.
    virtual double CalcolaQtaPerTempo(int AFlFaseCapacita, double ACapacitaQta, double AQuantita);
    // The next free alternative of the product at the date; 0 when it has no association then.
    virtual int CalcolaMaxAlternativa(const QString &AIdProdotto, const QString &AIdVariante,
                                      TDateTime ADataRicerca);

    // --- subcontractor orders of work orders
    // Closes (settlement) or reopens (FlStorno) what the subcontractor still has to return on the
    // order row made for the work order KODL, held by the caller's datasets. A work order without
    // such a row, or a row the caller does not hold, is success with nothing done. False with the
    // failure in ErrMsg.
    virtual bool SaldoODLAggiornaDatiCLV(TDataSet *TRSOrdiniT, TDataSet *TRSOrdiniR, bool FlStorno, int KODL,
                                         QString &ErrMsg);
    // Removes the listed subcontractor order rows: their requests freed, their work orders back to
    // planned, their heads recomputed or, left without rows, deleted. Inside the caller's
    // transaction; false with the failure in ErrMsg.
    virtual bool EliminaOrdiniTerzisti(const QString &ListaKR, QString &ErrMsg);

    // Whether the activity KODLSK of the work order KODL has any job event; KODLSK 0 counts only
    // the events recorded without an activity.
    virtual bool CheckEventiJob(int KODL, int KODLSK);

    // --- work orders: planning, launch, settlement and states (in slot order among themselves)
    // Settles the work order KODL held in TRSODLFasi (a settlement row appended to TRSPRDSaldiOrd),
    // or reverses the settlement with FlStorno (that row deleted); the components, the activities,
    // the groups, the commitments and the production order's state follow. False with ErrMsg.
    virtual bool SaldoODL(TDataSet *TRSPRDSaldiOrd, TDataSet *TRSODLFasi, bool FlStorno, int KODL, int KODP,
                          QString &ErrMsg);
    // The production order of a work order; 0 when the work order does not exist.
    virtual int GetODPDaODL(int KODL);
    // Whether the unit's plan is valid (also for a unit that does not exist).
    virtual bool TestPianoValido(const QString &IdUnitaProd);
    // Marks the unit's plan to be computed again.
    virtual void InvalidaPiano(const QString &IdUnitaProd);
    // After a planning run: the listed production orders (keys as text; a null list is none)
    // become fulfilled, planned or not planned with their work orders. False after a warning.
    virtual bool GestionePianificazione(const QStringList *ListaODPEvasi, const QStringList *ListaODPPian,
                                        const QStringList *ListaODPAnPian);
    // "KODL/KODLSK" for an activity, else the work order's key.
    virtual QString VisualizzaRifODL(TDataSet *dsODL);
    // The work order a phase-warehouse movement (a deposit or a subcontractor's return) belongs to;
    // 0 when none.
    virtual int CalcolaKODLMovMagazzino(int KMovmag);
    // Closes the groups of the work order (or of the listed ones) whose work orders are all settled
    // and opens again those that are not. False with ErrMsg.
    virtual bool AllineaODLRaggruppati(int KODL, const QString &ListaKODL, QString &ErrMsg);
    // The production order's state from its work orders (StatoDerivatoODP).
    virtual void AggiornaStatoODP(int KODP);
    // Takes the listed work orders back to planned: components back to their commitment warehouse,
    // serial numbers released and removed, activities following. Errore empty on success.
    virtual void AnnullaLanci(const QString &ListaKODL, QString &Errore);
    // Whether every work order of the sequence is settled.
    virtual bool CheckODPFaseSaldata(int KODP, int NumSequenza);
    // Launches a planned work order whose production order has a unit; otherwise nothing.
    virtual void LanciaODL(int KODL, TDateTime DataLancio);
    // The state to show for the field's record: a launched one with job events shows as in progress.
    virtual int AssegnaValoreCampoStato(bool FlConsideraEventi, bool FlODL, TField *ACampoStato);

    // --- users and operators of production units
    // Whether the user is enabled on the unit.
    virtual bool TestUtenteXUnitaProd(int IdUtente, const QString &IdUnitaprod);
    // The unit to propose to the user: the default one, or with several units the user's own.
    virtual QString ProponiUnitaProdXUtente(int IdUtente);
    // Whether the operator is enabled on the unit.
    virtual bool TestOperatoreXUnitaProd(int IdOperatore, const QString &IdUnitaprod);
    // Whether the unit in the field exists (one out of use asks whether to go on) and the user is
    // enabled on it; false after a warning.
    virtual bool ValidaUnitaProdUtente(TField *FIdUnitaProd, int IdUtente);
    // Raises when the operator in the field is unknown, obsolete on the date or not enabled on the
    // unit; an empty code passes.
    virtual void ValidaOperatoreMov(TField *ACampo, const QString &AUnitaProd, TDateTime ADataMov);
    // The work-in-progress warehouse of the resource, else of its department; 0 when none exists.
    virtual int LeggiMagazzinoRisorsa(const QString &IdRisorsa);
    // Routing: TipoOp 0 finds the unit of the product in the warehouse (empty when none), TipoOp 1
    // checks that a rule routes it to IdUnitaProd. Whether a rule was found.
    virtual bool GestioneInstradamento(int TipoOp, int IdMagazzino, const QString &IdProdotto, QString &IdUnitaProd);
    // The production calendar of the unit (given or routed), else the company's.
    virtual QString LeggiCalendarioUP(const QString &IdProdotto, int IdMagazzino, const QString &IdUnitaProd);
    // The date production must end by for the delivery: the zone's days, else the customer
    // destination's, else the customer seat's, working days back in the calendar.
    virtual TDateTime CalcolaTempiConsegna(const QString &IdZonaConsegna, const QString &IdCliente,
                                           const QString &IdCalendario, int IdDestinazione, TDateTime DataConsegna);
    // Writes a production-log row of the fields of dsDati: TipoOp 0 and 2 every field holding
    // data, 1 the changed ones; nothing for other kinds or without lines. A failure is shown.
    virtual void RegistraLogProduzione(int TipoOp, TDataSet *dsDati, const QString &DSCLog);

    // --- barcodes of work orders: 13 digits, the number in characters 3 to 12
    // The number of a 13-digit barcode; any other text trimmed.
    virtual QString ControllaNumeroBarcode(const QString &NumDoc);
    // As ControllaNumeroBarcode, but "-1" for a text with anything but digits.
    virtual QString ControllaNumeroBarcodeODL(const QString &NumDoc);
    // As ControllaNumeroBarcodeODL; with the scheduling module, a barcode whose second digit is 1
    // names a scheduled activity: KODLSK its key and the result its work order's key (the trimmed
    // barcode when no scheduled activity has that key). KODLSK is 0 otherwise.
    virtual QString ControllaNumeroBarcodeODLSK(const QString &NumDoc, int &KODLSK);

    // --- job events and the valuation of deposits
    // Whether the movement's counted events were worked on more than one resource.
    virtual bool CheckMultiRisorsa(int KMovBM);
    // The values of the deposit row dsVersamento stands on; false, with the record partly filled,
    // when its work order does not exist. Database failures reach the caller.
    virtual bool CalcolaValoriVersamento(TDataSet *dsVersamento, TDatiVersamentiVal &DatiVersamentiVal);
    // Empties the caller's client dataset and fills it with one valued deposit per group of events
    // without quantity closed by DataElab; aWHERE is the calling form's extra condition on the
    // events (empty: none).
    virtual void SimulaVersamentoNoQta(TDateTime DataElab, TXCustomClientDataSet *dsVersamentoSim,
                                       const QString &aWHERE);
    // Whether an open production event exists on the activity.
    virtual bool CheckEventiProdAperti(int KODL, int KODLSK);
    // The quantity of the closed events not yet deposited (KODLSK 0: every activity); 0 for KODL 0.
    virtual double CalcolaQuantitaDaEventi(int KODL, int KODLSK);
    // The operator's (every operator's when empty) labour on the movement priced by the hourly
    // bands, rounded at the value decimals; 0 when an event of the movement lasts more than a day.
    virtual double CalcolaValoreOperatoriOrario(const QString &IdOperatore, int KMovimentiBM);

private:
    // Runs a text built by an operation through one of the module's statements.
    void EseguiTestoPrb(const char *statement, const QString &sql);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
    // The hourly bands' statements, prepared once for every valuation.
    std::unique_ptr<TIstruzioniFasce> FIstruzioniFasce;
};

// The module made at start-up; null before and after.
TDMISPrb *DMISPrb();

// The monotonic clock of the delivery times' cache, in milliseconds; an empty function puts back
// the system's.
void ImpostaOrologioPrb(std::function<qint64()> orologio);
qint64 OrologioPrb();
// How long the delivery times stay in memory.
constexpr qint64 DurataCacheTempiConsegnaMs = 5000;

// The table of the module's datasets.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetPrb();

// A production order's state from the lowest and highest state of its work orders: the common
// state when they agree, else in progress when the highest is in progress or settled, else the
// highest; not planned without work orders.
int StatoDerivatoODP(bool conOrdiniLavoro, int minimo, int massimo);

// --- key lists
// The text of "k1, k2, ..." from the keys; empty for none.
QString ElencoChiaviPrb(const std::vector<qint64> &chiavi);
// A received comma-separated key list made safe for an IN condition: blanks trimmed, a final ","
// dropped, every entry an integer, written back as "k1, k2". Nothing when an entry is not an
// integer (or empty); an empty or blank list gives an empty text.
std::optional<QString> ListaChiaviSQLPrb(const QString &lista);
// The message of a list that is not one of keys.
QString MessaggioListaNonValidaPrb(const QString &lista);

// --- statements written for each engine
// The text of a statement whose SQL Server batch declares variables (qInstradamento,
// XSQLLeggiOrdini, XSQLAggRDP) or deletes through a join (XSQLEliminaRDPNoOrd): the batch for SQL
// Server; for the embedded engine the SELECT with the named parameters in place of the variables,
// the delete through the keys of its SELECT.
QString TestoIstruzionePrb(TXDatabase *db, const char *nome);

// --- how the operations report their failures
// Operations with an error text: the text cleared first, a failure's message left in it, false.
bool EseguiConErrMsgPrb(QString &ErrMsg, const std::function<bool()> &operazione);
// The others: a failure shown as a warning with the OK button, false.
bool EseguiConAvvisoPrb(const std::function<bool()> &operazione);
