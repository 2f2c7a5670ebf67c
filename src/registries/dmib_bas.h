#pragma once
// The base-registries rules module: the process-wide instance is created at start-up.
//
// Every rule is a virtual operation, declared below in the order of the suite's own slots so that a
// replacing class (registered under "TDMIBBAS") lines up with it. Where operations of the suite
// are not built yet, a comment names them at their place: an operation added later goes there.
// The module's datasets are one table of facts (DefinizioniDatasetBbas, dmib_bas_dataset.cpp),
// made as named children when the module is created and bound to their connection and opened when
// an operation first uses them.

#include "context/record_condivisi.h"
#include "context/servizi_registri.h"
#include "ui/forms/registri_classi.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QTextEdit;
class TDataSet;
class TField;
class TXClientTable;
class TXDatabase;
class TXElencoModificheListino;
class TXlkTable;
class TXQuery;
class TXSQLDataSet;
class TXStoredProc;

// The kinds of dataset the module declares.
enum class TGenereDatasetBbas { Lookup, Query, SQL, TabellaClient, Procedura };

// One dataset of the module, as declared: its name, kind, what it reads and on which connection.
struct TDefDatasetBbas {
    const char *Nome = "";
    TGenereDatasetBbas Genere = TGenereDatasetBbas::Query;
    const char *Tabella = "";     // lookups and client tables: the table; procedures: the procedure
    const char *Sql = "";         // queries and plain SQL: the statement, lines joined by '\n';
                                  // empty when the operation writes it at run time
    const char *Chiave = "";      // client tables: the key fields, ';'-separated
    const char *FiltroVuoto = ""; // client tables: the condition of the empty selection they open on
    const char *Parametri = "";   // procedures: "Name:Kind[:in|out|io|ret];..." (kinds S, I, H, D, F)
    const char *Alias = "GlobalDatabase"; // "GlobalDatabase", "LocalDatabase" or "DBLogon"
};
// The module's datasets in the order they are made.
const std::vector<TDefDatasetBbas> &DefinizioniDatasetBbas();

class TDMIBbas : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBbas(QObject *owner = nullptr);
    ~TDMIBbas() override;

    // Lives only while a price update runs; null otherwise. Not owned by the module.
    TXElencoModificheListino *ElencoListiniMod = nullptr;

    // The clock of the event log's entries; unset, the system's.
    std::function<TDateTime()> Orologio;

    // --- the rules, in slot order (SvuotaCache is the base's, not overridden)
    // (RegistraPrezziContratto, RegistraPrezziListinoSpeciale, RegistraPrezziListinoProdotto and
    // three private helpers: a document kind's name in a language, the lots of a subcontracting
    // row's production orders, the EU country of a private customer)

    // The account type ("CL", "FO", ...) of an account code: the only one there is, the one the
    // user chooses in the "ContiTipo" search when several exist (Controllo owns the window); empty
    // when there is none or the search is cancelled.
    virtual QString AssegnaTipoConto(QWidget *Controllo, const QString &IdConto);
    // Whether a row of NomeTabella holds Valore in NomeCampo. Valore is written into the statement
    // as it comes: the caller passes an SQL literal (texts through QuotedStrN). Names that are not
    // plain identifiers (letters, digits, "_", an optional "dbo.") give false without any SQL.
    virtual bool CodiceInUso(const QString &NomeCampo, const QString &NomeTabella, const QString &Valore);
    // Runs spCalcolaSaldiCliFor for the request when the company keeps the balances (TipoCFG above 1):
    // the procedure's Risultato; 0 without running; -1 after an information message on an error.
    virtual int CalcolaSaldiCF(const TCalcolaSaldiCF &ParamCalcolaSaldi, int TipoCFG);
    // The revenue (FlCR 0) or cost (FlCR 1) counterpart of a row of type TipoRicavo for the account
    // and warehouse: the most specific row of Contropartite or ContiCosto, the ledger group weighing
    // more than the activity and the activity more than the warehouse. Ricavo is the reversal
    // account when FlStorno. False when none applies, for another kind or FlCR, and on any error.
    virtual bool TrovaContropartita(const QString &TipoRicavo, const QString &ContoTp, const QString &Conto,
                                    int Magazzino, QString &Ricavo, QString &ContoCCR, QString &VoceCR,
                                    QString &Commessa, int FlCR, bool FlStorno);
    // The next value of a table's counter, IncrRitorno added when above 0; 0 for no table or no
    // counter row. The counter is only read.
    virtual int LeggiContatore(const QString &NomeTabella, int IncrRitorno);

    // The reference of a document as the company's formats lay it out for its type and causal
    // (the causal's own format, else the type's, else the one for every document), with the
    // series' description where the format asks for it; RifDocOri when the type is not a document
    // type of the dictionary, when no format applies or when it cannot be read.
    virtual QString ImpostaRiferimentoDoc(int TipoDoc, const QString &IdCausale, int Anno, int Serie, int Numero,
                                          const QString &RifDocOri, bool FormattaNumero);
    // Reopens a table of document heads: on FiltroW when given; else on FiltroWVuoto when the
    // company shows no documents on opening (MaxRecDoc below 0); else the latest MaxRecDoc heads in
    // the order FiltroO, limited to FiltroFisso when given. Only a TXTable is accepted.
    virtual void AttivaFiltroMovDoc(TDataSet *TabTesta, const QString &FiltroW, const QString &FiltroWVuoto,
                                    const QString &FiltroO, const QString &FiltroFisso);

    // (GeneraCodiceLotto, GeneraCodiceLottoDaCFG, GeneraCodiceLottoDaClasse, GeneraDettaglioAuto)

    // The key of a detail's balance in the work lists of quantities taken: the product, the phase,
    // the variant (IdVariante, else Variante; neither gives an empty key), the location and the lot,
    // each followed by the character 1, then the dimension when its field exists. With Indice above
    // 0 location, lot and dimension come from the fields numbered by it in two digits.
    virtual QString CreaChiaveXTmpProgressivi(const QString &IdProdotto, TDataSet *TDettaglio, int Indice,
                                              const QString &IdFase);

    // (CheckModDettQtaAuto, GetTitoloReport)

    // Whether the account (CodiceTp, Codice) of TConti may be used on a document of DataDoc: an
    // obsolete account (state 10) only with a date on or before its DataObsoleto, another state
    // only below FlagTest; refusals, and with the company's FlMostraStati the messages of states 1
    // to 6, are shown as warnings.
    virtual bool TestContoTp(TDataSet *TConti, TDataSet *TStato, const QString &Codice, const QString &CodiceTp,
                             int FlagTest, TDateTime DataDoc);
    // Whether the account is in the chart of accounts; with ChkStato a blocked or obsolete one
    // (state above 8) only when the user confirms.
    virtual bool TestCodiceConto(const QString &Tipo, const QString &Codice, bool ChkStato);

    // The rate of a currency at a date: its fixed euro parity at the date (with DataCambio the date
    // itself); else with TipoRic 0 the Cambi row of that very day, with any other kind the first row
    // of spCercaCambio. Both 0 when there is none or the reading fails.
    virtual void LeggiCambio(const QString &IdDivisa, TDateTime DataTest, int TipoRic, TDateTime &DataCambio,
                             double &Cambio);
    // An amount of the currency divided by its rate (CambioTest, or the day's rate when negative),
    // rounded at NumDec (below 0: the currency's value decimals, 2 for an unknown currency); 0 when
    // there is no rate or on any error.
    virtual double PariAEuro(double Importo, const QString &IdDivisa, TDateTime DataTest, double CambioTest,
                             int NumDec);
    // An amount times the rate (as PariAEuro takes it), rounded to units; 0 on any error.
    virtual double PariALire(double Importo, const QString &IdDivisa, TDateTime DataTest, double CambioTest);
    // An amount by the currency the company keeps its accounts in: accounts in euro give 0 for the
    // euro itself, in lire the euro goes to lire at the parity; any other currency into euro at the
    // given rate with 2 decimals.
    virtual double PariAImporto(double Importo, const QString &Divisa, TDateTime vvData, double Cambio);
    // An amount of one currency in another, at Decimali: through the accounting currency's factors
    // from DataA 1999-01-01, by the two rates before. An amount of 0 or equal currencies come back
    // as they are, unrounded; 0 when a factor or rate is 0.
    virtual double PariADivisa(TDateTime DataDa, TDateTime DataA, const QString &DivisaDa, const QString &DivisaA,
                               double Importo, double CambioDa, double CambioA, int Decimali);

    // (TestProdotto)

    // Whether a price-list code may be used (warnings on a refusal): empty accepted only with
    // AccettaNullo; TipoLis 0 refuses purchase lists ("A"), 1 sales lists ("V"), others any kind.
    virtual bool TestCodiceListino(const QString &Codice, int TipoLis, bool AccettaNullo);
    // Recomputes the stored balances of the account after a document of TipoDoc, as the company
    // keeps them; false when the recalculation failed.
    virtual bool AggiornaSaldiCF(const QString &Tipo, const QString &IdConto, int TipoDoc);
    // The accounting year of the date; -1 when there is none or, with FlCheck, when it is closed
    // (with FlMessaggi, after a warning).
    virtual int LeggiEsercizio(TDateTime vvData, bool FlCheck, bool FlMessaggi);

    // An amount of a year's accounting currency in euro (FlEuro) or in lire: the year of
    // DataMovimento when Esercizio is 0 (with its messages, closed years included); 0 on any error.
    virtual double ValLireEuro(double Importo, int Esercizio, TDateTime DataMovimento, bool FlEuro);

    // The fixed text Voce in the language (the base text when it has no translation); empty when
    // the text does not exist.
    virtual QString LeggiVoce(int Voce, int Lingua);

    // (AssegnaPrezzoRigoDoc, CercaContrattoCliFor, LeggiScontiSI, ScontiAssegnati, AssegnaSconti,
    // SerieMaxDocumenti)

    // FlTipo 1: the configured art. 8.2 code or a VAT code whose FlTipoEsportazione is 1; FlTipo 2:
    // FlTipoEsportazione 2 or the configured art. 41 code; any other kind false. A code the VAT
    // table lacks counts as no export.
    virtual bool CheckTipoEsportazione(const QString &IdIva, int FlTipo);

    // (CheckEsenzioneAcquisti, CercaProdotto)

    // Whether the field's agent exists (empty accepted with AccettaNullo) and, where the company
    // says so, is not an area manager; refusals shown as warnings.
    virtual bool TestCodiceAgente(TField *CampoAgente, bool AccettaNullo);

    // (MBASTestProdotto: answered by the services the module installs; VMTestStagione,
    // LeggiPrezzoSconti, ImpostaLabelPrezzo)

    // An entry of the application event log on this module's connection: the event's row created
    // when missing, then the lines as one text, each ended by CR LF; nothing for an empty event;
    // an error is shown as a warning, not raised.
    virtual void RegistraLogEventi(const QString &IdEvento, int FlStato, const QStringList &TestoLog);
    // The same, headed by the user, the time and the computer.
    virtual void RegistraLogEventiInfo(const QString &IdEvento, int FlStato, const QString &Messaggio);

    // (RegistraVariazioniPrezzi, AggiornaPrezziDaRegole, ScorporaIvaPrezzoDoc)

    // Whether the account's destination exists, is not obsolete on DataDoc (0: the working date)
    // and, with CtrlTipoDest 0 or more, is of that kind; each refusal shown as a warning.
    virtual bool TestDestinazione(TDataSet *TDestinazioni, const QString &CodiceTp, const QString &Codice,
                                  int IdDestinazione, TDateTime DataDoc, int CtrlTipoDest);

    // (TestUbicazione)

    // Whether any document module of that side manages cost/revenue counterparts: Tipo 1 sales,
    // 0 purchases, subcontracting and self-invoices; other values false.
    virtual bool CFG_TestTipoCostoRicavo(int Tipo);
    // Whether any document module manages measures.
    virtual bool CFG_TestGesMisure();
    // The credit position of the account with AValoreAggiuntivo more: 3 nothing outstanding, 1 no
    // credit limit, 2 over the limit, 0 within it; -1 when the company keeps no balances or the
    // account has none.
    virtual int TestStatoAmm(const QString &AIdContoTp, const QString &AIdConto, double AValoreAggiuntivo);
    // A unit price from one conversion factor to another: when the factors differ and the old one is
    // not 0 (at 6 decimals), the price per old unit rounded, times the new factor, rounded again.
    virtual double ConvPrezzoProdotto(double Prezzo, double OldFattConvProd, double NewFattConvProd, int DecPrezzo);

    // (AssegnaIdEsenzioneBase, AssegnaIdIvaBase, BBAS_LettIntentoValida, BBAS_ImpostaIdEsenzione,
    // BBAS_TestLetteraIntentoImporto, TestLetteraIntentoOpSpec, BBAS_CheckMultiEsenzione,
    // CalcolaTotLettIntento, BBAS_TestTipoLetteraIntento)

    // Runs a form's save with the form disabled: the focused control loses the focus first (so
    // that its pending edit is validated and posted), and gets it back afterwards (or the control
    // that took it meanwhile). The save's answer; its exceptions reach the caller, the form enabled.
    virtual bool Safe_SalvaDocumento(QWidget *F, const TXSalvaDocumento &SalvaDocumento);

    // (AggiornaSaldiCFDoc)

    // The tax classification of a customer ("CL") or supplier ("FO"); every result -1 when not
    // determined. False for another kind or a ledger not found (with a warning), or an account not
    // found (silently).
    virtual bool GetTipoCliFor(TXTipoCliFor &XTipoCliFor);
    // The revenue or cost account, cost/revenue centre account, cost item and job of the current
    // row of tRighe (a document of TipoDoc whose head is tTesta), from the sources the company's
    // ConfigContiCR orders. True with nothing computed unless the row is being edited or inserted,
    // and for description rows; false after a warning for a phase or product not found.
    virtual bool CalcolaContiRigo(int TipoDoc, TDataSet *tTesta, TDataSet *tRighe, QString &IdConto,
                                  QString &IdContoCCR, QString &IdVoceCR, QString &IdCommessa);
    // The fiscal year's position, from 1, in the company's fiscal-year table; 0 when absent.
    virtual int GetPosizioneEsercizio(int esercizio);

    // (ValidaIdEsenzione, ValidaIdIva)

    // Raise "<label> <value> non valida" when the field's customs tariff / nation does not exist
    // (empty accepted with AAccettaVuoto).
    virtual void ValidaTariffaDoganale(TField *ACampoCodice, bool AAccettaVuoto);
    virtual void ValidaNazione(TField *ACampoCodice, bool AAccettaVuoto);
    // The description of a code of a table in a language; empty when there is none.
    virtual QString LeggiDescrizioneLingua(const QString &Tabella, const QString &Codice, int IdLingua);
    // Only a record being inserted is filled (one is appended when the dataset is neither editing
    // nor inserting): the copyable registry fields of the customer ("CL") or supplier ("FO") that
    // the record also has; another kind or an unknown account copies nothing. A field that refuses
    // its value is left as it was. False with the error in ErrMsg.
    virtual bool CopiaAnagrafica(TDataSet *tAnagrafica, const QString &IdContoTp, const QString &IdConto,
                                 QString &ErrMsg);
    // The copies of an account's related rows to another account: destinations in use, contacts,
    // document recipients (Duplica: the same kind of account, else types follow the new kind),
    // recurring services, and the materials of a customer or subcontractor. Inside the caller's
    // transaction the rows already copied are the caller's to keep or undo; without one, a copy
    // runs in a transaction of its own and a failure leaves nothing. False with the error in
    // ErrMsg.
    virtual bool CopiaAnagraficaDestinazioni(const QString &IdContoTpDa, const QString &IdContoDa,
                                             const QString &IdContoTpA, const QString &IdContoA, QString &ErrMsg);
    virtual bool CopiaAnagraficaContatti(const QString &IdContoTpDa, const QString &IdContoDa,
                                         const QString &IdContoTpA, const QString &IdContoA, QString &ErrMsg);
    virtual bool CopiaAnagraficaRecapiti(const QString &IdContoTpDa, const QString &IdContoDa,
                                         const QString &IdContoTpA, const QString &IdContoA, bool Duplica,
                                         QString &ErrMsg);
    virtual bool CopiaAnagraficaPrestazioni(const QString &IdContoTpDa, const QString &IdContoDa,
                                            const QString &IdContoTpA, const QString &IdContoA, QString &ErrMsg);
    virtual bool CopiaMateriali(const QString &IdContoTpDa, const QString &IdContoDa, const QString &IdContoTpA,
                                const QString &IdContoA, QString &ErrMsg);

    // Whether the product has a special offer running on the date (its first and last day included).
    virtual bool CheckOfferteSpeciali(const QString &IdProdotto, TDateTime DataTest);
    // The price-list rate of a currency: its fixed euro parity at the date; else from ListiniCambi,
    // with TipoRic 0 that day's row only, otherwise the latest not after the date. Both 0 when none.
    virtual void LeggiCambioListini(const QString &IdDivisa, TDateTime DataTest, int TipoRic, TDateTime &DataCambio,
                                    double &Cambio);
    // A price from one currency to another through the accounting currency and the latest
    // price-list rates, rounded at each step (the price decimals, then the destination's); a
    // missing rate only rounds. Equal currencies (without case) give the price unchanged.
    virtual double CalcolaPrezzoCambioListini(const QString &IdDivisaOri, const QString &IdDivisaDest,
                                              TDateTime DataCambio, double ValoreOri);
    // The withholding parameters of a kind at a date: the company's percentages of the kind first
    // (kinds 1 and 2), then the latest AliquoteRDA row not after the date, which also gives the
    // ceiling, its kind and its date; without a row those three stay as the caller set them.
    virtual void RDAAttivaLeggiParametri(TDateTime DataRicerca, int TipoRicerca, double &PercAss, double &PercRit,
                                         double &Massimale, int &TipoCalcoloMassimale, TDateTime &ADataMassimale);
    // Caps the taxable amount of an invoice (its head in ADsTestaDoc) at what the year's other
    // invoices since ADataMassimale leave of the ceiling: of all customers (AFlTipoCalcMassimale 0)
    // or of the head's customer (1).
    virtual void RDACalcolaImponibile(int ATipoRDA, double AMassimale, int ANumDec, int AFlTipoCalcMassimale,
                                      TDataSet *ADsTestaDoc, double &TotaleImponibileRDA, int AFlSoggettoRda,
                                      int AFlTipoRda, TDateTime ADataMassimale);

    // (AssegnaMagazzinoRigo, ControllaMinQuantita,
    // ControllaMinQuantitaAcquistabile, EseguiControlliQuantitaMinima, ControllaQuantitaRighe,
    // BBAS_DataCompetenzaDoc, BBAS_AssegnaDateCompetenzaRigoDoc, InserisciNuovoLotto,
    // GetDataXLotti, FatturaXMLAttiva, GetRecapitoPA, CheckStatoFattureXML,
    // CheckStatoFattureCTXML, SetCaptionStatoFattureXML, SetColorStatoFattureXML)

    // The suite's customer-order form on the order (the subcontracting module's for its orders).
    virtual void EseguiGestioneOrdiniClienti(qint64 KTesta);
    // The suite's delivery-note form on the note: the subcontracting module's, else the sales one
    // to a customer or to a supplier.
    virtual void EseguiGestioneDdtClienti(qint64 KTesta);

    // Weight, volume and linear weight of the measures record being edited or inserted, from its
    // formula (IdFormula) and measures; one piece for a product's registry record (FlAnagrafica),
    // else the record's NrPezzi. All three 0 without a formula; a record in another state is left
    // alone.
    virtual void CalcolaDatiFormulaMisure(bool FlAnagrafica, TDataSet *dsMisureArt);
    // Moves the measure records of a document row (OldTesta 0: of the row alone) to another head
    // and row (a key of 0, or a head equal to the old one, stays). True at once when no key
    // changes; false with the reason in MsgErr when a record cannot be written.
    virtual bool AggiornaRiferimentiMisure(TDataSet *cdsDati, int OldTesta, int NewTesta, int OldRigo, int NewRigo,
                                           QString &MsgErr);

    // (GetIndirizzoStampa, VisualizzaGoogleMaps, SegnalaRigheCmpVariabili)

    // Enlarges the box's font by the form scale, when it is above 100 percent.
    virtual void ScalaRichEdit(QTextEdit *reCampo);

    // (AbilitaScontiOP, AbilitaQtaMaxOP, IsCodiceIsoCEE, DataInizioSplitPayment,
    // CheckDataInSplitPayment, AssegnaLettereIntentoMultiple, CalcolaImportoIntento,
    // CalcolaValoreIntentoAssegnatoOrdini, CalcolaValoreIntentoAssegnatoOrdiniFor)

    // Whether the text is an e-mail address (holds "@").
    virtual bool TestIndirizzoEMail(const QString &vCampo);
    // Whether the postcode suits the nation (an Italian one has five characters); empty nation or
    // postcode pass. The reason in ErrorMex; IsEsterna: the nation is the linked account's.
    virtual bool TestStrutturaCAP(const QString &IdNazione, const QString &IdCAP, QString &ErrorMex, bool IsEsterna);
    // The nation of an ISO code; empty when none.
    virtual QString CercaNazioneDaISO(const QString &AIdIso);

    // (LeggiSpeseOrdiniIntento, LeggiSpeseOrdiniForIntento)

    // Whether rows of the kind ignore the head discounts for withholdings (the company's
    // AliquoteDocs, read on first use and again while it has no rows); false when the company does
    // not compute withholdings on documents.
    virtual bool RitDocsTRScontiTesta(int ATipoRigo);

    // Raises "Impossibile eliminare conto utilizzato in KP7 CRM, sono presenti ..." when the
    // suite's CRM has commitments or opportunities of the account; else true.
    virtual bool CMT_CheckContoMovimentato(const QString &AIdContoTP, const QString &AIdConto);
    // Deletes the account's rows of the suite's CRM profiling tables. Without a transaction of the
    // caller the three go together or not at all; a failure raises "Errore in cancellazione
    // tabella ...".
    virtual void CMT_DeleteConto(const QString &AIdContoTP, const QString &AIdConto);
    // Writes a tax code back in upper case when it is not.
    virtual void ConvertiCodiceFiscale(TField *ACodFiscale);

    // (IsTipoRigoProvvisorio, OrdineXMLAttivo, CheckStatoOrdineXML, CheckStatoOrdineXMLStampa,
    // SetCaptionStatoOrdineXML, SetColorStatoOrdineXML, GetRecapitoOrdineXML, SetCampiIban,
    // CheckBarcodeObsoleto, AggiornaBarcode, AggiornaBarcodeVM, BLCCheckCausaleAttiva,
    // BLCTestCausaleDoc, BLCStatoProdottoLotto, BLCStatoProdotto, GetFiltroRicercaUtentiKP7,
    // ValidaUtenteKP7, GetDescrizioneUtenteKP7, MostraComboRegimeOSS, IsDataValidaOSS,
    // IsDataValidaIOSS, CalcolaTipoRegimeOSSDocumento, GetTipoRegimeOSSDocumento,
    // CheckIsDocumentoVendita, AssegnaIdIvaClientePrivatoUE, GetContoIvaOSS)

    // --- the frame
    // The heads shown on opening a document list (configuration BBAS 07, 100 when unset).
    static int MaxRecDoc();

    // The company connection: the one given, else the connections module's, else the company
    // context's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    // The login database ("DBLogon" of the session), looked up again while it is missing.
    TXDatabase *DatabaseLogon();

    // A dataset of the module by name, bound to its connection (a closed one follows the
    // connection in force); null when the module has none of that name.
    TDataSet *DataSet(const QString &nome);
    TXlkTable *Lookup(const QString &nome);
    TXQuery *Query(const QString &nome);
    TXSQLDataSet *SQL(const QString &nome);
    TXClientTable *TabellaClient(const QString &nome);
    TXStoredProc *Procedura(const QString &nome);

protected:
    // The events of the module's life: the work lists made and freed, the login database's
    // dataset moved to it.
    void XDataModuleCreate();
    void XDataModuleDestroy();

    // Row kind to its FlNoScontiTesta, by the suite's withholding rules; made with the module,
    // emptied at each company initialisation.
    std::unique_ptr<QHash<int, int>> FListaTRRitDocs;

public:
    // Empties the row kinds' cache: the company context calls it at each company initialisation.
    void SvuotaListaTRRitDocs();

private:
    struct TDatasetModulo {
        const TDefDatasetBbas *Def = nullptr;
        TDataSet *Ds = nullptr;
    };
    void CreaDataSet();
    TXDatabase *ConnessioneAlias(const QString &alias);
    void Collega(const TDatasetModulo &d);
    // The first column of the first row of the statement with its parameters, invalid for no row.
    QVariant Leggi(const QString &sql, const QVariantList &valori);
    // Appends to the target client table a copy of each row the source reads, the listed fields
    // the target has assigned by name (all but the first with campiTutti) and the target account
    // set by `completa`, in one transaction when the caller has none.
    struct TCopiaRighe;
    bool CopiaRighe(const TCopiaRighe &copia, QString &ErrMsg);

    std::vector<TDatasetModulo> FDataSet;
    QHash<QString, int> FIndice; // lower-case name -> position in FDataSet
    TXDatabase *FDatabase = nullptr;
    QPointer<TXDatabase> FDatabaseLogon;
};

// The process's module; null before InizializzaDMIBbas.
TDMIBbas *DMIBbas();
// Creates the module (of the class registered in its place, when there is one), owned by `owner`,
// and points the hooks of the lower layers at it.
TDMIBbas *InizializzaDMIBbas(QObject *owner);
