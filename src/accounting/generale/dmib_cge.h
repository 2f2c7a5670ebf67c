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

#include "accounting/iva/plafond_iva.h"
#include "accounting/iva/progressivi_iva.h"
#include "accounting/generale/iva_differita.h"
#include "context/dataset_modulo.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "context/servizi_contabilita.h"
#include "base/tdatetime.h"
#include "ui/forms/registri_classi.h"

#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class TXDatabase;
struct TImpostazioniProtIva;
struct TRegoleDateIva;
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
    // The previous-period rules of VAT dates (the pure rules of date_iva.h).
    virtual bool TestMesePrecedente(int AnnoSucc, int MeseSucc, int AnnoPrec, int MesePrec);
    virtual bool TestTrimestrePrecedente(int AnnoReg, int MeseReg, int AnnoOp, int MeseOp, TDateTime DataMovimento);
    virtual TDateTime DataLimiteTrimestre(int Anno, int Trimestre);
    int ControlloDataMC(TDateTime vvData, QString &Msg, bool FlDataStGiornaleSi) override;
    // The registries' reading of the fiscal year of a date, with its messages.
    virtual int LeggiEsercizio(TDateTime vvData, bool FlCheck);
    bool LeggiDatiEsercizio(TDateTime vvData, TDatiProtCont &DatiEse, bool FlMessaggi) override;
    bool LeggiDatiNumEsercizio(int NumEse, TDatiProtCont &DatiEse) override;
    // The VAT protocols and register checks (protocolli_iva.h) with the company's settings.
    bool ControlloDataIva(TDataSet *TTabGen, TDataSet *TTabProt, TDateTime vvData, int Tipo, int Serie, QString &Msg,
                          bool FlRichieste) override;
    int LeggiProtIva(TDataSet *TTabProt, TDateTime vvData, int Tipo, int Serie) override;
    virtual bool AggiornaProtIva(TDataSet *TTabProt, TDateTime vvData, int Tipo, int Serie, int Numero, bool FlRipristina);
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
    void CalcolaDataCompetenzaIva(TDataSet *DataSet) override;
    void CalcolaPeriodoCompetenzaIva(TDataSet *DataSet, int AnnoD, int MeseD) override;
    // The single date of the opening entries of a year; 0 for none or several.
    virtual TDateTime TrovaDataApertura(int Esercizio);
    QString FormattaDsRigoCont(int TipoRegistro, int NumRegistro, int NRegistrazione, const QString &NumDocumento,
                               TDateTime DataDocumento, const QString &vFissoDOC, const QString &vFissoPR,
                               const QString &vFissoN, const QString &vFissoDEL) override;
    virtual bool ControllaDocumentiRegistroIva(int Anno, int TipoRegistro, int NumRegistro, QStringList &NumDocs);
    bool ControllaDataRegistrazioneIva(TDateTime DataReg, int TipoRegistro, int NumRegistro, TDateTime &DataMax) override;
    // A code of the publishing regime: TipoControllo 0 either code of a configuration, 1 the
    // invoices' code, 2 the other; any other kind answers false.
    virtual bool IvaEditoria_ControllaIdIva(const QString &IdIva, int TipoControllo);
    // Always true.
    virtual bool CalcolaDatiEserciziPeriodo(TDateTime DataInizio, TDateTime DataFine, TDatiEserciziRange &Parametri);
    // The years after the base year up to the one holding DataA; DataDa takes no part.
    virtual int CalcolaElencoEsercizi(TDateTime DataDa, TDateTime DataA, int EsercizioBase, TElencoEsercizi &VTDatiEse);
    // The sales (TipoOrigine 1) or purchase invoice an entry posted; TipoRicerca below 0 takes the
    // side from the entry's causal.
    virtual bool TrovaDocumentoDaPNota(int KMovConT, int Esercizio, int Protocollo, int TipoRicerca, int &TipoOrigine,
                                       int &KDocumento);
    // Whether a movement of vvData may still enter the margin registers (TTabGen: ProtIVABase);
    // otherwise false with the reason in Msg.
    virtual bool ControlloDataRegimeMargine(TDataSet *TTabGen, TDateTime vvData, int Tipo, int RegimeScheda, QString &Msg);
    // A VAT code left out of the deferral; a negative Aliquota reads the code's own attributes.
    virtual bool IvaDifferitaIdIvaEscluso(const QString &IdIva, int TipoRegistro, double Aliquota, int FlLiquidazione,
                                          double Indetraibilita);
    // A customs supplier: by the causal's fixed account "IdBollDogana", else by the suppliers' flag.
    virtual bool IsFornitoreDogana(const QString &Conto, const QString &TipoConto, const QString &Causale,
                                   int TipoControllo);
    // Taxable, VAT and total of a deferred-VAT document, from its own lines and the deferred credit
    // notes set against its instalments (for a deferred credit note: what it still defers).
    virtual bool CalcoliFattureIvaDifferita(TXParam_IvaDifferitaCalcoloIncassi &Param);
    // The totals of the invoice a credit note settles; true when it has VAT lines that count.
    virtual bool CheckDatiFatturaAssociata(TXParam_IvaDifferitaCalcoloIncassi &Param);
    bool CalcolaIvaIndetraibileDocumento(int TipoDocumento, int DecValore, int ValoreChiave, int FlFatturaCEE,
                                         double &IVA_Ind, double &IVA_IndDiv, double &IVARC_Ind, double &IVARC_IndDiv,
                                         TDataSet *cdsTotaliIvaInd) override;
    bool LeggiOpzioniCausale(const QString &IdCausale, TXOpzioniCausaleContab &OpzioniCausale) override;
    // True when no margin movement is tied to the document (KOrigine) or to the listed head keys
    // (ListaKDoc, whole numbers separated by commas); otherwise false with the warning in Messaggio.
    virtual bool CheckMovMargine(int TipoOperazione, int TipoDocumento, int KOrigine, QString &Messaggio,
                                 const QString &ListaKDoc);
    bool IsCodiceSplitPayment(const QString &IdContoTP, const QString &IdConto, TDateTime DataDocumento,
                              const QString &IdCausaleFattura, const QString &IdCausaleContabile,
                              const QString &NumDocumento, int KRegIvaT, int FlTipoDoc, int FlTipoDocumento,
                              int FlOmaggio, double Aliquota, int FlLiquidazione) override;
    // A receipts-register VAT head posted from a customer invoice whose causal is a fiscal receipt.
    virtual bool CheckRicevutaFiscaleServizi(int KRegivaT);
    virtual bool CheckTorvaFiscaleLiquidazioniIva(int Anno, int Mese, bool FlRichieste, bool FlMsgBlk, bool FlCtrlProvv,
                                                  bool FlLiquidazione, QString &Messaggio);
    // The calendar year printed for an accounting or warehouse fiscal year; raises when the year
    // is missing, -1 for a year 0.
    virtual int GetEsercizioStampa(int Esercizio, TDateTime DataTestDa, TDateTime DataTestA, bool IsContabile);
    virtual QString ImpostaNumDocumentoIva(const QString &NumDocumento, int TipoControllo);
    bool TestAcquistoAnnoPrecedente(TDateTime DataDocumento, TDateTime DataMovimento) override;
    virtual QString FlDetrazioneIvaTesto(int FlDetrazioneIva);
    bool TestAcquistoMesePrecedente(TDateTime DataDocumento, TDateTime DataMovimento, int AAnnoCompetenza,
                                    int AMeseCompetenza, int FlFatturaCEE) override;
    virtual void ImpostaCompetenzaAcquistiPerDocumento(TDataSet *TTestaIva, TDateTime ADataMovimento);
    virtual TDateTime GetDataEffettuazioneOperazione(TDateTime ADataDocumento, TDateTime ADataMovimento,
                                                     int AAnnoCompetenza, int AMeseCompetenza);
    virtual bool ControllaDataLiquidazione(int AAnno, TDateTime ADataTest);
    virtual bool ControllaDataLiquidazione(int AAnno, int AAnnoCompetenza, int AMeseCompetenza);
    virtual TDateTime AssegnaDataEffettuazioneOperazione(TDateTime ADataDocumento, TDateTime ADataMovimento,
                                                         int AAnnoCompetenza, int AMeseCompetenza);
    TDateTime AssegnaDataCompetenzaAcquisti(TDateTime ADataDocumento, TDateTime ADataMovimento, int AAnnoCompetenza,
                                            int AMeseCompetenza, int AFlFatturaCEE) override;
    TDateTime AssegnaDataCompetenzaVendite(TDateTime ADataDocumento, TDateTime ADataMovimento, int AAnnoCompetenza,
                                           int AMeseCompetenza) override;
    bool TestAcquistoTrimestrePrecedente(TDateTime DataDocumento, TDateTime DataMovimento, int AAnnoCompetenza,
                                         int AMeseCompetenza, int FlFatturaCEE) override;
    // Raises when the account has journal rows.
    virtual void BCGE_CheckContoMovimentato(const QString &AIdContoTP, const QString &AIdConto);
    // The monthly VAT totals (ProgressiviIva) kept in step with a VAT line and rebuilt from the VAT
    // rows, with the company's settings; TDivise takes no part.
    bool AggiornaProgressiviIva(TDataSet *TProgrIva, TDataSet *TDivise, TDataSet *TAliquoteIva, const TDatiIva &DatiOld,
                                const TDatiIva &DatiNew, int FlTipoAgg, TDateTime DaData, TDateTime AData,
                                bool FlDatiAnagrafici) override;
    virtual void AggiornaRecordProgrIva(TDataSet *TProgrIva, TDataSet *TDivise, TDataSet *TAliquoteIva,
                                        const TDatiIva &Dati, bool FlSomma, bool FlCompetenza);
    virtual void AggiornaRecordProgrIvaComp(TDataSet *TProgrIva, TDataSet *TAliquoteIva, const TDatiIva &Dati,
                                            bool FlSomma);
    virtual bool IvaInLiquidazionePeriodica(const TDatiIva &Dati);
    virtual int RicalcoloProgressiviIva(bool FlDef, TDataSet *TMovIva, TDataSet *TProgIva, TDataSet *TDivise,
                                        TDataSet *TAliquote, int Anno, int MeseDa, int MeseA);
    // The plafond, the volume of business and the VAT credit set aside, from the monthly totals.
    virtual bool CalcolaPlafondParametri(int Anno, int Mese, int &TipoCalcolo, TDateTime &DataCalcolo);
    virtual double CalcolaPlafondDisponibile(int Anno, int Mese, int &TipoCalcolo, const QString &IdAttivitaIva,
                                             bool FlLiquidazione);
    virtual double CalcolaPlafondUtilizzato(int Anno, int MeseDa, int MeseA, const QString &IdAttivitaIva);
    virtual double CalcolaPlafondVendite(int AnnoDa, int MeseDa, int AnnoA, int MeseA, const QString &IdAttivitaIva);
    virtual double CalcolaVolumeAffari(int AnnoDa, int MeseDa, int AnnoA, int MeseA);
    virtual double CalcolaCreditoIvaEstromesso(int Anno, int MeseDa, int MeseA);
    virtual bool GIEsisteCfg();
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
    // The company's settings the monthly VAT totals and the plafond read.
    TRegoleProgressiviIva RegoleProgressiviIva() const;
    TImpostazioniPlafond ImpostazioniPlafond() const;
    // The company's settings and lookups the VAT rules read.
    TImpostazioniProtIva ImpostazioniProtIva() const;
    TRegoleDateIva RegoleDateIva();
    // The statements as the company receives them (tests).
    static QStringList SqlIvaDifferita(bool NotaDiCredito);
    static QString SqlIvaIndetraibile(int TipoDocumento, int ValoreChiave, const QString &TipoRecord);
    static QString SqlMovMargine(int TipoDocumento, bool Elenco, const QString &Chiavi);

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
