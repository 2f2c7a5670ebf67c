#pragma once
// The purchasing module of supplier invoices, self-invoices and subcontractor invoices (the suite's
// "DMISAcq"): its datasets over the purchase documents and the accounting tables, and the state one
// posting run keeps between its steps. No form of this client calls it: its operations are the
// interface the suite's purchasing forms use, replaceable by a class registered under "TDMISAcq".

#include "base/string_list.h"
#include "context/dataset_modulo.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "ui/forms/registri_classi.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXClientDataSet;
class TXDatabase;
class TXlkTable;
class TXQuery;
struct TXParam_TotaliDocs;

// What a posting run is asked: the bounds of the selection and the datasets of the document kind.
// The head table, totals table and key name reach SQL only from the fixed triple of TipoDoc, never
// from these texts.
struct TParamContabilizzaAcq {
    bool FlDefinitiva = false;
    int AnnoDa = 0, AnnoA = 0;
    int SerieDa = -1, SerieA = -1;
    int NumeroDa = 0, NumeroA = 0;
    TDateTime DataDa = 0, DataA = 0;
    QString IdCausaleDa, IdCausaleA;
    QString IdTipoMovimento;
    QString IdContoDa, IdContoA;
    int GesDateComp = 0;
    QString Programma;
    int TipoDoc = 11;
    TDataSet *TTeste = nullptr;
    TXQuery *qSel = nullptr;
    TXQuery *qTotali = nullptr;
    TXQuery *qRate = nullptr;
    TXQuery *qRateS = nullptr;
    TXQuery *qDatiRigheF = nullptr;
    TXQuery *qRigheFCCR = nullptr;
    TDataSet *TRSFattureT = nullptr;
    QString KTesta;
    QString TabellaTesta, TabellaTotali;
    TXlkTable *LkTabellaTesta = nullptr;
    TXlkTable *LkTabellaCausali = nullptr;
    TXClientDataSet *cdsTotIvaInd = nullptr;
};

class TDMISAcq : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISAcq(QObject *owner = nullptr);
    ~TDMISAcq() override;

    // The company connection: the one given (the tests'), else the company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }
    TDatasetModulo &Datasets() { return *FDataSet; }

    // Whether the account exists in the accounts lookup (opened when closed) with IdStato below the
    // limit. The second lookup is part of the suite's call and is not read.
    virtual bool ContoValido(TDataSet *LkConti, TDataSet *LkConti2, const QString &IdContoTp, const QString &IdConto,
                             int LimiteStato);

    // ---- The posting run and what it calls of the entry, the open items and the accruals ----
    // The run (dmis_acq_run.cpp). A document's failure never stops the run: its line goes into the
    // result list and its transaction is rolled back. True when every selected document went
    // through, and when none was selected.
    virtual bool ContabilizzaFatturaAcq(const TParamContabilizzaAcq &Parametri, TStringList &_Risultato,
                                        int &_Esercizio, int &_ProtDa, int &_ProtA, int &NumCont,
                                        QString &NumUltMovCon);
    virtual bool ChiudiTransazione(bool Commit);
    // "Documento: " + year + "-" + causal + "-" + number of the document being posted: the prefix
    // of every line of the result list about it.
    QString PrefissoDocumento() const;
    // The chart of accounts the run and its rows check accounts on (opened when first read).
    TXlkTable *LkPianoContiAcq();

    // The journal and VAT rows (dmis_acq_righe.cpp). GeneraRigheContabili writes the entry of the
    // current document (supplier, VAT register, VAT, cost, non-deductible VAT, expense, split
    // payment, advance and allowance rows) and hands back the split-payment supplier row's key and
    // its amounts for the open items. Failures raise: EXError with the bare message (the run adds
    // the prefix and shows it), EAbort when the line is already in the result list.
    virtual void InizializzaRigoContabile();
    virtual void LeggiDatiIva(TDataSet *Rigo, TDataSet *Testa, TDatiIva &Dati);
    virtual bool TestAccontoCassa(TDataSet *Testa);
    virtual void LeggiIvaIndetraibileConto(const TParamContabilizzaAcq &Parametri, TDataSet *RigoTotali,
                                           double &IndBase, double &IndDiv);
    void GeneraRigheContabili(TDataSet *Testa, int &KMovconSplit, double &SplitBase, double &SplitDiv);
    void trsMovConBeforePost(TDataSet *DataSet);
    void tmpMovConBeforePost(TDataSet *DataSet);
    void tmpMovConNewRecord(TDataSet *DataSet);
    void TRSMovIvaBeforePost(TDataSet *DataSet);
    void TRSMovIvaAfterPost(TDataSet *DataSet);
    void TRSMovCommBeforePost(TDataSet *DataSet);

    // The open items and the credit notes (dmis_acq_scadenze.cpp). GeneraPartiteDocumento makes
    // the open items of the current document, its contract references, the links of the credit
    // notes referring to it and the assignment of the supplier's open credit notes and advances;
    // failures raise as above.
    virtual bool GeneraScadenze(TDataSet *Testa, TDataSet *Righe, int KMovconSplit, double SplitBase,
                                double SplitDiv);
    virtual bool CollegaNoteCreditoRiferite();
    virtual bool AssegnaNoteCreditoAnticipi(TDataSet *Testa, TDataSet *Righe);
    void GeneraPartiteDocumento(TDataSet *Testa, int KMovconSplit, double SplitBase, double SplitDiv);

    // The accruals and deferrals of a posted row (dmis_acq_ratei.cpp); failures raise as above.
    void GeneraRateiRisconti(TDataSet *Rigo, const QString &IdCausale);
    // The withholding movement of a payee's self-invoice and the transit movements of simplified
    // cash accounting (dmis_acq_transitori.cpp). MovimentoRitenutaAcq raises as the rows do.
    virtual bool GeneraMovimentiTransitori(const TParamContabilizzaAcq &Parametri, const QString &ContoIvaInd,
                                           double IndVAT, double IndVATDiv);
    void MovimentoRitenutaAcq(TDataSet *Testa);
    // ---- end of the posting run ----

    // ---- Supplier-order values and the allocation to open order lines (dmis_acq_ordini.cpp) ----
    // The value of the order lines the document rows fulfil: false with Valore -1 after a warning.
    virtual bool CalcolaTotaleValoreOrdiniFor(TDataSet *DsDocR, TDataSet *DsOrdR, int TipoEvasione, double &Valore);
    // The received quantity on the open lines of the selected orders (t_SelOrdForBT/BR through
    // qOrdiniTmp); tOrdiniTmpT and tOrdiniTmpR are part of the suite's call and are not read.
    virtual bool CheckOrdiniForBC(const QString &IdProdotto, double QtaEva, TStringList &ElencoRigheOrdini,
                                  TDataSet *tOrdiniTmpT, TDataSet *tOrdiniTmpR, TXQuery *qOrdiniTmp,
                                  int FlTipoDocumento, TStringList *ElencoTeste);
    // The same value restricted to orders under the intent letter, with expenses, contributions and
    // VAT; 0 after an information message on failure.
    virtual double CalcolaTotaleValoreOrdiniIntentoFor(int AKLettera, TDataSet *ADsDocR, TDataSet *ADsOrdR,
                                                       int ATipoEvasione);

    // ---- VAT checks, protocol realignment, competence dates, schedule text (dmis_acq_iva.cpp) ----
    virtual bool CheckDatiIvaModificati(int AFlTipoDocumento, TDataSet *ADsTestaDoc, TDataSet *ADsRigheLocale);
    virtual void AggiornaProtocolliIva(const QString &NomeTabella, TXQuery *qProtIva);
    virtual TDateTime CalcolaDataCompetenzaAcquisti(TDataSet *ATesta, int AFlFatturaCEE);
    virtual TDateTime DataCompetenzaDoc(int ATipoData, TDateTime ADataDoc, TDataSet *ATabella);
    virtual void FatturaAcq_SalvaScadenzario(TDataSet *ATTotali, const TXParam_TotaliDocs &AParam);

private:
    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;

    // ---- The journal and VAT rows' own state and steps (dmis_acq_righe.cpp) ----
    TDataSet *FTestaRighe = nullptr;       // the document head while its entry is written
    TXQuery *FTotaliRighe = nullptr;       // the document's totals rows
    int FKMovConTRighe = 0;                // the entry head of a real posting
    QString FContoIvaInd;                  // the non-deductible VAT account, when the company has one
    double FIvaInd = 0, FIvaIndDiv = 0;    // the document's non-deductible VAT
    double FIvaIndCEE = 0, FIvaIndCEEDiv = 0;  // its reverse-charge part
    double FTotaleDoc = 0, FTotaleDocDiv = 0;
    int FTipoPartitaRighe = 0, FEsercizioPartRighe = 0;  // the supplier rows' open item
    bool FPartiteRighe = false;
    void CollegaGestoriRighe();
    bool TotaleAcq(const QString &TipoRecord, int Progressivo);
    double TotaleAcqValore(const char *Campo) const;
    void NuovoRigoAcq(bool Incrementa = true);
    void ImportiRigoAcq(bool Dare, double Base, double Div);
    void PartitaRigoAcq();
    void PostaRigoAcq();
    void RigoFornitoreAcq();
    void RegistroIvaAcq(bool CEE);
    void RigheIvaAcq();
    void RigheCostoAcq(bool Sospesi);
    void RigheSpeseAcq();
    void RigheSplitPaymentAcq(int &KMovconSplit, double &SplitBase, double &SplitDiv);
    void RigheAccontoAbbuonoAcq();
    void DateCompetenzaAcq(bool DaTotali);
    void DopoRigoEconomicoAcq(int Genere);
    void RigoCostoAcq(const QString &Conto, double Base, double Div, bool DateDaTotali, int Genere);
    void SpostaLatiNegativiAcq(TDataSet *Rigo);
    void ControllaContoRigoAcq(TDataSet *Rigo);
    // ---- end of the journal and VAT rows' state ----

    // The state of one posting run, overwritten per run or per document.
    TDataSet *TRigheCont = nullptr;
    TParamContabilizzaAcq _Parametri;
    bool FlDef = false;
    int ProtCont = 0;
    int EsercizioPrec = 0;
    QString DsRigo;
    bool PrimoRecord = false;
    TDatiIva DatiIva;
    bool FlDare = false, FlAvere = false;
    bool FlCompetenza = false;
    QString IdFornitore, IdFornitoreTp;
    QString IdContoIva1, IdContoIva2, IdContoIva3, IdContoIva4;
    int DecValore = 0;
    int FlPartite = 0;
    int ProtocolloPart = 0;
    bool FlGenPartite = false;
    int KMovconBase = 0;
    int ProtIva = 0, ProtIvaCEE = 0;
    bool FlCommesse = false;
    int SezioneCont = 0, SezioneIVA = 0;
    bool FlPercipiente = false;
    bool FlRateiRisconti = false;
    bool FlCompBudget = false;
    bool TuttoOK = false, TuttiOK = false;
    TDatiProtCont DatiEsercizio;
    int TipoRegistro = 0, NumRegistro = 0;
    int TipoDocumento = 0;
    bool Scorporo = false;
    QString IdCausale;
    int Contatore = 0;
    int FlFatturaCEE = 0;
    int NumRegistroCEE = 0;
    TStringList Risultato;
    int Esercizio = 0, ProtDa = 0, ProtA = 0;
    TStringList ListaConti;

    // ---- The posting run's own state and steps (dmis_acq_run.cpp) ----
    bool FContabilizzazioneInCorso = false;
    bool FChiediRiutilizzo = true;  // the re-post question is still to be asked
    bool FRiutilizzaProtocollo = false;
    bool FDocumentoBloccato = false;  // a protocol-date check blocked the current document
    bool FSplitPayment = false;       // the current document falls under split payment
    bool FIvaMesePrecedente = false;  // its VAT entry takes the previous period
    bool FRiutilizzoDocumento = false;  // the current document takes its former protocols again
    std::unique_ptr<TDatasetModulo> FDatasetRun;
    TDatasetModulo &DatasetRun();
    void SvuotaTabellaSimulazione();
    void ImpostaSelezione();
    bool ContabilizzaDocumento(int &NumCont, QString &NumUltMovCon);
    bool ControlliDocumento(bool &Collegato, QString &NumUltMovCon);
    void NumeraProtocolli();
    void ControllaDateProtocolli();
    void AggiungiRisultato(const QString &Riga);
    QList<TDataSet *> TabelleContabilizzazione() const;
    // ---- end of the posting run's state ----

    // ---- The open items' own steps (dmis_acq_scadenze.cpp) ----
    // The tests set the run's state through it as the run would.
    friend struct TStatoAcqProva;
    QString FErrorePartite; // why the last linking or assignment failed
    // Whether the accounting document type of the current document is a credit note.
    bool NotaCreditoDocumento() const;
    // Appends and posts one open item of the current document from its supplier row (Rigo); the
    // new item's key.
    int ScriviScadenza(TDataSet *Testa, TDataSet *Rigo, int NumRata, const QString &IdTipoMovimento,
                       TDateTime DataScadenza, double ImportoDiv, double ImportoCvl, int KMovcon, bool ScadVista);
    // Spreads an open item over its item's instalments by the open-items setting; false on failure.
    bool RipartisciScadenza(int KScadenze, bool ConProvvigioni);
    // ---- end of the open items' own steps ----
};

// The module made at start-up; null before and after.
TDMISAcq *DMISAcq();

// The table of the module's datasets.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetAcq();
