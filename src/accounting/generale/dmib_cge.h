#pragma once
// The general-ledger module: the fiscal year of a date and the dates the journal can still take,
// the balances of the accounts and the customers' and suppliers' yearly VAT totals kept in step
// with journal and VAT rows, and the blocks the posting modules build their entries from (heads
// from the first row, deletion with balance reversal, row descriptions, open items under a bill,
// the causal's collection options, the invoice behind an entry). One instance is made at start-up
// (`DMIBCge()`); the other folders reach it through `IDMIBCge` of the context's accounting services.
//
// The rules are virtual operations in the order of the suite's own slots, so that a class
// registered in its place under "TDMIBCge" lines up with it. The module owns nothing but its
// datasets (one table of facts, DefinizioniDatasetCge): every operation reads the company or works
// on the caller's datasets, inside the caller's transaction. Amounts are doubles, stored as
// computed.

#include "context/dataset_modulo.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "context/servizi_contabilita.h"
#include "base/tdatetime.h"
#include "ui/forms/registri_classi.h"

#include <array>
#include <memory>
#include <vector>

class TXDatabase;
class TXElencoTipiDocContab;
struct TXTipoDocumentoContab;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetCge();

// The list CalcolaElencoEsercizi fills: at most 20 years.
using TElencoEsercizi = std::array<TDatiProtCont, 20>;

class TDMIBCge : public TXDataModule, public IDMIBCge {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBCge(QObject *owner = nullptr);
    ~TDMIBCge() override;

    // --- the rules, in slot order
    // One VAT line into the current ProgrCliFor record (put in edit), added or (FlSomma false)
    // taken out; the caller posts.
    virtual void AggiornaRecordProgrCliFor(TDataSet *TProg, TDataSet *TAliquoteIva, const TDatiIva &Dati,
                                           bool FlSomma, bool PrimoRecord);
    int ControlloDataMC(TDateTime vvData, QString &Msg, bool FlDataStGiornaleSi) override;
    // The registries' reading of the fiscal year of a date, with its messages.
    virtual int LeggiEsercizio(TDateTime vvData, bool FlCheck);
    bool LeggiDatiEsercizio(TDateTime vvData, TDatiProtCont &DatiEse, bool FlMessaggi) override;
    bool LeggiDatiNumEsercizio(int NumEse, TDatiProtCont &DatiEse) override;
    // The balance of an account for a year with the previous year's (not for kinds 3 and 4), each
    // converted to the working currency.
    virtual double LeggiSaldoConto(TDataSet *TPianoConti, TDataSet *TSaldi, TDataSet *TProtCont, const QString &Tipo,
                                   const QString &Conto, int Esercizio);
    bool AggiornaSaldiConti(TDataSet *TPianoConti, const QString &TipoNew, const QString &ContoNew,
                            const QString &TipoOld, const QString &ContoOld, int EsercizioNew, int EsercizioOld,
                            double DareNew, double AvereNew, double DareOld, double AvereOld, int FlTipoAgg) override;
    bool AggiornaProgrCliFor(TDataSet *TProg, TDataSet *TAliquoteIva, const TDatiIva &DatiOld, const TDatiIva &DatiNew,
                             int FlTipoAgg, bool PrimoRecord) override;
    bool RaggruppaPartiteContabili(int EsercizioNew, int ProtocolloNew, int TipoScadenza, int Esercizio,
                                   int Protocollo, bool AggProtocollo) override;
    // Rebuilds a year's ProgrCliFor into the caller's empty TProgCliFor from the VAT rows and
    // compares it with the stored one: 1 equal, 0 a difference, -1 failed (shown). With FlDef the
    // VAT rows are marked as counted. TDivise, MeseDa and MeseA take no part.
    virtual int RicalcoloProgressiviCliFor(bool FlDef, TDataSet *TMovIva, TDataSet *TProgCliFor, TDataSet *TDivise,
                                           TDataSet *TAliquote, int Anno, int MeseDa, int MeseA);
    bool CreaTestaMovimento(TDataSet *Testa, TDataSet *Rigo) override;
    bool CreaTestaMovimentoIva(TDataSet *Testa, TDataSet *Rigo, bool FlScrittura) override;
    // Deletes an entry (KMovcon a head key with RifTesta, else a row key) and reverses the balances
    // of its rows; true for a key that does not exist.
    virtual bool EliminaMovContabile(int KMovcon, TDataSet *tTeste, TDataSet *tRighe, TDataSet *tSaldi, bool RifTesta);
    void TrascodificaDescMovContabile(TDataSet *TMovCont) override;
    QString DecodificaDescMovContabile(const QString &FormatoRigo, TDataSet *TMovCon, TDataSet *TMovConT) override;
    // The single date of the opening entries of a year; 0 for none or several.
    virtual TDateTime TrovaDataApertura(int Esercizio);
    QString FormattaDsRigoCont(int TipoRegistro, int NumRegistro, int NRegistrazione, const QString &NumDocumento,
                               TDateTime DataDocumento, const QString &vFissoDOC, const QString &vFissoPR,
                               const QString &vFissoN, const QString &vFissoDEL) override;
    // Always true.
    virtual bool CalcolaDatiEserciziPeriodo(TDateTime DataInizio, TDateTime DataFine, TDatiEserciziRange &Parametri);
    // The years after the base year up to the one holding DataA; DataDa takes no part.
    virtual int CalcolaElencoEsercizi(TDateTime DataDa, TDateTime DataA, int EsercizioBase, TElencoEsercizi &VTDatiEse);
    // The sales (TipoOrigine 1) or purchase invoice an entry posted; TipoRicerca below 0 takes the
    // side from the entry's causal.
    virtual bool TrovaDocumentoDaPNota(int KMovConT, int Esercizio, int Protocollo, int TipoRicerca, int &TipoOrigine,
                                       int &KDocumento);
    bool LeggiOpzioniCausale(const QString &IdCausale, TXOpzioniCausaleContab &OpzioniCausale) override;
    // The calendar year printed for an accounting or warehouse fiscal year; raises when the year
    // is missing, -1 for a year 0.
    virtual int GetEsercizioStampa(int Esercizio, TDateTime DataTestDa, TDateTime DataTestA, bool IsContabile);
    // Raises when the account has journal rows.
    virtual void BCGE_CheckContoMovimentato(const QString &AIdContoTP, const QString &AIdConto);
    // Posts one simulated year-end adjustment (KMovSimT) as a journal entry with its analytic
    // movements, then deletes the simulation; false after a warning. The caller owns the datasets
    // and the transaction, and rolls back on false.
    virtual bool ContabilizzaRettifiche(TDataSet *TRSContiSaldi, TDataSet *TRSProtCont, TDataSet *RettificheT,
                                        TDataSet *RettificheR, TDataSet *MovConT, TDataSet *MovConR, int KMovSimT,
                                        const QString &IdCausale, TDateTime DataElab, TDataSet *TRSMovAnaliticaT,
                                        TDataSet *TRSMovAnaliticaR, TDataSet *TRSSaldiCommesse);
    // The fiscal year an entry of the causal in that year is competent for; raises for a missing
    // causal or year.
    virtual int AssegnaEsercizioCompetenza(const QString &IdCausale, int Esercizio);
    // The simulated analytic movements of a simulated row made real on the journal row KmovCon.
    virtual void AggAnaliticaRettifiche(int KMovSim, int KmovCon, TDataSet *TRigheCont, TDataSet *TRSMovAnaliticaT,
                                        TDataSet *TRSMovAnaliticaR, TDataSet *TRSSaldiComm);
    // Clears the references to a simulated entry that goes away: 1 on journal rows, 2 on the
    // simulated rows derived from it.
    virtual void AzzeraRifSimulazioneOrigine(int FlTipoOrigine, int KMovSimT);

    // --- the module's own
    int ProssimoProtocolloContabile(int Esercizio) override;
    TXlkTable *lkCausaliCont() override;

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    // The document types the VAT totals read: the company context's unless one is given (tests).
    void SetTipiDocumento(const TXElencoTipiDocContab *tipi) { FTipiDocumento = tipi; }
    TDataSet *DataSet(const QString &nome) { return FDataSet->DataSet(nome); }

private:
    // The fiscal year of a date (or of a number) read into QCercaEsercizio; true when a row came.
    bool CercaEsercizio(const QString &where);
    void LeggiRigaEsercizio(TDatiProtCont &DatiEse);
    const TXTipoDocumentoContab &TipoDocumento(int codice) const;
    bool EseguiAggiornaSaldiConti(TDataSet *TPianoConti, const QString &TipoNew, const QString &ContoNew,
                                  const QString &TipoOld, const QString &ContoOld, int EsercizioNew, int EsercizioOld,
                                  double DareNew, double AvereNew, double DareOld, double AvereOld, int FlTipoAgg);
    bool CreaTesta(TDataSet *Testa, TDataSet *Rigo, const QString &chiave);

    TXDatabase *FDatabase = nullptr;
    const TXElencoTipiDocContab *FTipiDocumento = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The process's module; null before it is made and after it is freed.
TDMIBCge *DMIBCge();
