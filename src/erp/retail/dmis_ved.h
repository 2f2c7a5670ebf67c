#pragma once
// The retail point of sale's module (the suite's "DMISVed"): its datasets over the retail tables,
// the connection to the outside Access file its users attach their datasets to, and the till's
// rules the suite's till and posting forms call. Only its creation runs in this client: the other
// operations are the module's interface, replaceable by a class registered under "TDMISVed".

#include "base/tdatetime.h"
#include "context/dataset_modulo.h"
#include "context/record_condivisi.h"
#include "context/servizi_contabilita.h"
#include "ui/forms/registri_classi.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TConnessioneADO;
class TDataSet;
class TKFormati;
class TStringList;
class TXDatabase;
class TXSQLDataSet;

// What the till gives the voucher check: the code read, the sale head being entered (IdCliente,
// IdDivisa, DataDocumento), the decimals of the value comparison and the sale's amount (0: the
// voucher's minimum sale is not checked).
struct TTestVoucherParam {
    QString Barcode;
    TDataSet *dsTesta = nullptr;
    int NumDec = 0;
    double TotVendita = 0;
    void Inizializza() { *this = TTestVoucherParam(); }
};

// What the caller of the retail posting run gives it: the ranges of the sales to post and the
// accounts the groups' header rows go to.
struct TParamContabilizzaVendDett {
    bool FlDefinitiva = false;
    int AnnoDa = 0, AnnoA = 0;
    int SerieDa = -1, SerieA = -1;      // negative: no bound (series 0 is a bound)
    int NumeroDa = 0, NumeroA = 0;
    TDateTime DataDa = 0, DataA = 0;    // 0 or less: no bound
    QString IdCausaleDa, IdCausaleA;
    QString IdTipoMovimento;
    QString IdContoDa, IdContoA;
    int GesDateComp = 0;
    int FlTipoDoc = 0;
    QString Programma;
    bool FlRaggIncassi = false;
    QString IdContoCassa, IdContoAssegni, IdContoBancomat, IdContoCartaCredito, IdContoTicket;
    QString IdContoSospesi;
    QString IdContoCorrispettivi;
};

// The answer of the voucher check for a voucher whose value is used up.
constexpr int VoucherChiuso = -9999;

class TDMISVed : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISVed(QObject *owner = nullptr);
    ~TDMISVed() override;

    // The company connection: the one given (the tests'), else the company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }

    // Which accounting modules the postings feed, read once at creation.
    void XDataModuleCreate();
    bool GeneraPartite() const { return FGeneraPartite; }
    bool GeneraProvvigioni() const { return FGeneraProvvigioni; }

    // The outside Access file, closed until ConnettiDBVellum opens it.
    TConnessioneADO &DBVellum() { return *FDBVellum; }

    // Points DBVellum at the file and opens it; false (with the warning shown) for a path that is
    // empty or could change other parts of the connection, or a file that does not open.
    virtual bool ConnettiDBVellum(const QString &PathDati);
    // The total brought to the rounding valid at the date; false, the amount unchanged, when no
    // rounding starts on or before it.
    virtual bool GetValoreArrTotVendita(TDateTime DataRicerca, double &ValoreArr);
    // The highest closing number of the till in the date's year, among sales up to the date.
    virtual int LeggiUltimoNumChiusura(TDateTime ADataMov, int AIdCassa);
    // The highest receipt number of the till on the date.
    virtual int LeggiUltimoNumScontrino(TDateTime ADataMov, int AIdCassa);
    // The fiscal printers' number texts: with the given decimal separator, and as an integer of the
    // value scaled by the decimals ("005" for 0.05 at 2 decimals).
    virtual QString FormattaNumeroConSeparatore(double AValue, int ADecimali, QChar ASeparatore);
    virtual QString FormattaNumeroSenzaSeparatore(double AValue, int ADecimali);
    // The key of the voucher the code names when the sale may use it; 0 (not valid) or VoucherChiuso
    // (used up) with the reason in ErrMsg.
    virtual int TestVoucherValido(const TTestVoucherParam &AParam, QString &ErrMsg);
    // Whether the card on the sale head (its "_" columns) has a balance the sale may spend.
    virtual bool TesseraScalabile(TDataSet *ADsTesta);
    // Adds the loyalty bonuses the sale earns to the head's IncBonusP/IncBonusV and, with
    // AAssegnaBonus on a card that cannot be spent, grants value bonuses at once as Abbuono or
    // ScontoPagamento. AListaProdotti (product=quantity lines) or, when null, the rows give the
    // quantities; AFormati null: the company's formats. The head is written in its own edit state.
    virtual void CalcoliTessera(TDataSet *ADsTesta, TDataSet *ADsRighe, double ATotDocumento,
                                const TStringList *AListaProdotti, const TKFormati *AFormati, bool AAssegnaBonus);
    // Brings the sale to the amount collected (FlCfg 1 voucher rows per VAT rate, 2 the product rows'
    // prices lowered, else refused), the remainder to the allowance; the rows it changes are posted,
    // the head is left in edit. false with a message, nothing changed, when it cannot be done.
    virtual bool ModificaTotaleVendita(double TotIncasso, TDataSet *dsTesta, TDataSet *dsRighe, TDataSet *dsTotali,
                                       const TKFormati *nFormati, int FlCfg, bool FlRichiesta);
    // Whether the lottery code may be asked for the sale.
    virtual bool AbilitaCodiceLotteria(int ATipoFinestra, int AFlStampaScontrino, TDataSet *ADsTestaMovimento);

    // --- posting of the sales to accounting: the blocks the run calls for each group of sales. They
    // work on the posting datasets and the working fields below, which the run sets.
    TDatasetModulo &Datasets() { return *FDataSet; }

    // The common fields of the current row of tRigheCont; the row is not posted.
    virtual void InizializzaRigoContabile();
    // Commits, or cancels the sixteen posting tables and rolls back, the company connection's
    // transaction; true outside a transaction. Never raises: a failure is shown and answers false.
    virtual bool ChiudiTransazione(bool Commit);
    virtual void LeggiDatiIva(TDataSet *dsRigoIva, TDatiIva &Dati);
    // Whether the account exists in dsConti (opened when closed) with IdStato below StatoMax.
    // dsStati is part of the suite's call and is not read.
    virtual bool ContoValido(TDataSet *dsConti, TDataSet *dsStati, const QString &IdContoTp, const QString &IdConto,
                             int StatoMax);
    virtual void PreparaParametriAnalitica(TDataSet *dsVendita);
    virtual bool GeneraAnaliticaImporto(int GesDateComp, QStringList &Risultato, double Importo);

    // Marks the row as opening the open item of that year and protocol (the row left in edit).
    virtual void ImpostaPartitaRigo(TDataSet *DataSet, int EsercizioPart, int ProtocolloPart);
    // The open items of the mode (0 the sale's instalments with their commissions, 1 advance,
    // 2 allowance, 3 voucher, 4 discount to pay, 5 rounding), then the state of every instalment of
    // the sale; raises "Errore in generazione partite: " + the reason.
    virtual void GeneraScadenze(int Modo, TDataSet *dsVendita, TDataSet *dsRigo);
    virtual void InizializzaScadenza(TDataSet *dsVendita, TDataSet *dsRigo, int &DecValoreDivisa);
    virtual QString LeggiAgenteAddetto(int KVenditaDettT);
    virtual bool TestProvvigioni(int KVenditaDettT);

    // The collection rows of the group in qSel, by payment kind or in one block.
    virtual void ScriviRigheIncassi();
    // The analytic movement of the revenue row just posted in tRigheCont.
    virtual void GeneraAnaliticaRicavo();
    // Published BeforePost handler of TRSMovComm.
    void TRSMovCommBeforePost(TDataSet *DataSet);

    // Working fields of a posting run, declared with the datasets and set by the run.
    TDataSet *tRigheCont = nullptr;
    bool FlDef = true;
    QStringList Risultato;
    int Esercizio = 0;
    int ProtCont = 0;
    int EsercizioPrec = 0;
    bool FlCompetenza = false;
    QString IdCausale;
    QString DsRigo;
    int TipoRegistro = 0;
    int TipoDocumento = 0;
    int NumRegistro = 0;
    bool FlDare = true;
    bool FlAvere = false;
    bool FlCommesse = false;
    QString IdClienteTp;
    QString IdCliente;
    int DecValore = 2;
    int DecControValore = 2;
    int SezioneCont = 1;
    int SezioneComm = 1;
    TDatiIva DatiIva;
    TParametriGenAnalitica FParametriGenAnalitica;
    // The analytic buffer: grows with the centres of a revenue row.
    std::vector<TDatiCDC> CDCRigo;
    int MaxCDC = 0;
    // What the run's input and the group give the collection and analytic rows.
    bool FlRaggIncassi = false;
    QString IdContoSospesi;
    int GesDateComp = 0;
    QString ListaChiavi;              // the selected sales' keys, ", "-joined
    bool FlPartiteGruppo = false;     // the group opens an open item
    int EsercizioPartita = 0;
    int ProtocolloPartita = 0;
    double DiffIvaControValore = 0;   // the accounting-currency VAT difference still held

    // --- the posting run (dmis_ved_run.cpp): selection, reservations, groups, transaction, outputs.
    virtual bool ContabilizzaFatturaVenDett(const TParamContabilizzaVendDett &Parametri, TStringList &_Risultato,
                                            int &_Esercizio, int &_ProtDa, int &_ProtA, int &NumCont,
                                            QString &NumUltMovCon);
    // The run's statements, built from the parameters (the group query also from FGeneraPartite and
    // the retail settings); public for their tests.
    QString FiltroSelezione(const TParamContabilizzaVendDett &p) const;
    QStringList SqlSelezione(const TParamContabilizzaVendDett &p) const;
    QStringList SqlGruppi(const TParamContabilizzaVendDett &p, const QString &chiavi) const;
    QStringList SqlTotali() const;          // of the group on qSel, with ListaChiavi
    QStringList SqlMarcatura() const;       // as written, for SQL Server
    // Whether a totals row of the current code is left out by the zero-row rule (rigoIva: the "IVA"
    // rows test the three Importo columns, the others Importo1).
    bool SaltaRigoNullo(TDataSet *rigo, bool rigoIva) const;
    // Marks the group's sales with KMovconBase (definitive only); called right after the head row.
    void MarcaVenditeGruppo();
    // Appends the message to the result list and raises the silent abort of the group.
    [[noreturn]] void InterrompiGruppo(const QString &messaggio);

    // --- the entry of a group: journal rows (dmis_ved_righe.cpp) and receipts VAT entry
    // (dmis_ved_iva.cpp). The run calls them in this order; each reads qSel (the group), qTotali
    // (filtered by TipoRecord as it needs), lkCausaliContab and the working fields below, and aborts
    // a group with InterrompiGruppo or raises EXError for the group guard.
    // VAT protocol, series and receipts VAT account of the group: ProtIva (definitive: NumUltCorr + 1
    // written in the group's transaction), IdContoIva1, IdContoIva2 cleared.
    virtual void ProtocolloIvaGruppo();
    // The head row on the header account (open item and instalments when FlPartiteGruppo), posted; the
    // run marks the sales after it.
    virtual void ScriviRigoTesta();
    // The VAT-register entry of the group (definitive only; no head without rows).
    virtual void ScriviRegistroIva();
    // The VAT extraction and the VAT row; false when the totals have no "TII" row (the rest of the
    // group is left out).
    virtual bool ScriviRigoIva();
    // Revenue rows with their analytic rows (VAT difference on the first), then, definitive with
    // FlCommesse, PreparaParametriAnalitica(qSel).
    virtual void ScriviRigheRicavi();
    // Expense rows: every row of SPT, SPI, SPV, SPE in this order.
    virtual void ScriviRigheSpese();
    // The allowance, voucher, discount-to-pay and rounding pairs.
    virtual void ScriviRigheAggiustamento();
    // Published handlers of the posting datasets, connected at creation.
    void trsMovConBeforePost(TDataSet *DataSet);
    void tmpMovConBeforePost(TDataSet *DataSet);
    void tmpMovConNewRecord(TDataSet *DataSet);
    void TRSMovIvaBeforePost(TDataSet *DataSet);
    void TRSMovIvaAfterPost(TDataSet *DataSet);

    // Working fields of the run that the entry reads or sets.
    int ProtIva = 0;
    QString IdContoIva1;
    QString IdContoIva2;
    int Contatore = 0;               // last key given to a simulation row
    int ProtDa = 0, ProtA = 0;       // first and last journal protocol of the run
    int KMovconBase = 0;             // the group's head row
    bool TuttoOK = true;             // false once a row was refused (the handlers set it)
    bool ScritturaTesta = true;      // the journal head is still to be created
    bool PrimoRecord = true;         // the next VAT row is the group's first
    int SezioneIVA = 1;
    double TotDocumentoSegnato = 0;  // "TDC" Controvalore1 x the document type's sign, rounded
    bool FlPartite = false;          // the causal's FlPartite = 1 and FlMovPartite = 1
    QStringList ListaConti;          // header accounts of the definitive groups, type + code

    // --- what the entry's rows keep besides the run's fields (dmis_ved_righe.cpp, dmis_ved_iva.cpp).
    double DiffIvaDivisa = 0;        // the sale-currency VAT difference still held
    // The rows of qTotali of a record code, from its first; false when it has none.
    bool FiltraTotali(const char *TipoRecord);
    // The competence dates of a revenue, expense or adjustment row (none without GesDateComp).
    void DateCompetenzaRigo();
    // Connects the published handlers of trsMovCon, tmpMovCon and TRSMovIva at creation.
    void CollegaGestoriRighe();

private:
    // The posting run's own steps (dmis_ved_run.cpp).
    QHash<QString, QStringList> ChiaviPerGruppo(const TParamContabilizzaVendDett &p, const QString &chiavi);
    QString FirmaGruppo(const TParamContabilizzaVendDett &p) const;
    // Steps a to p of the group on qSel; false when the group was skipped or left out.
    bool ElaboraGruppo(const TParamContabilizzaVendDett &p, QString &NumUltMovCon);
    bool FRunInCorso = false;
    bool UscitaOK = true;

    int MassimoIntero(TXSQLDataSet *q);
    // The sale restriction, causal, date and one-sale lines of the group's statements.
    QStringList RestrizioneGruppo(const QString &alias) const;
    // Appends a journal row of the group with its common fields.
    void NuovoRigoContabile();
    void ScriviLato(bool dare, double base, double divisa);
    void ScriviRigoIncasso(const QString &conto, double divisa, double base, const QString &nota,
                           const char *erroreAnalitica, bool contoCliente);
    void ProvvigioniScadenza(TDataSet *dsVendita, TDataSet *rata, int DecValoreDivisa, QStringList &teste);
    bool FlNotaCredito() const;

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
    std::unique_ptr<TConnessioneADO> FDBVellum;
    bool FGeneraPartite = false;
    bool FGeneraProvvigioni = false;
};

// The module made at start-up; null before and after.
TDMISVed *DMISVed();

// The connection string with its "Data Source" part pointed at the file: parts split at ";" (at
// most 50), trimmed, empty ones dropped, joined by ";" without a final one.
QString RiscriviDataSourceDBVellum(const QString &stringa, const QString &PathDati);

// The table of the module's datasets.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetVendDett();
