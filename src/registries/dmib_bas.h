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

#include <QColor>
#include <QHash>
#include <array>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QTextEdit;
class TDataSet;
class TField;
class TKComboBox;
class TStringList;
class TXClientTable;
class TXDatabase;
class TXElencoModificheListino;
class TXlkTable;
class TXSQLDataSet;
class TXQuery;

class TXStoredProc;

// Where the sales invoice behind an electronic invoice comes from: the suite's sales, other
// sources, the accounting.
enum TXFlOrigineDocBFV { odKP7Ven = 0, odAltreFonti = 1, odKP7Con = 2 };

// The parts of an Italian IBAN as the registries keep them.
struct TIbanElementi {
    QString IdStatoIBAN;
    QString CkDgtIBAN;
    QString CIN;
    QString ABI;
    QString CAB;
    QString NumeroCC;

    void Inizializza() { *this = TIbanElementi(); }
};

// A colour of the states as the rules give it (red in the low byte, as the suite stores colours)
// turned into the forms' colour.
QColor ColoreDaTColor(int colore);

// The kind of a minimum-quantity check, as a document's causal asks it: none, a message handed
// back with the row accepted, the message raised.
enum TXTipoControlloQuantita { cqNessuno = 0, cqNonVincolante = 1, cqVincolante = 2 };

// The request of the minimum-purchasable check of one row: the document's type and causal, the
// row's product, unit, kind, quantity and factor to the product's first unit, and the supplier.
struct TParamCtrlMinimoAcq {
    int FlTipoDocumento = 0;
    QString IdCausale;
    QString IdProdotto;
    QString IdUmDoc;
    int TipoRigo = 0;
    double Quantita = 0;
    double FattConvProd = 0;
    QString IdFornitore;

    void Inizializza() { *this = TParamCtrlMinimoAcq(); }
};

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
    // The writers of agreed prices (dmib_bas_listini.cpp): the rows of dsDatiPre into the contract's
    // rows (and its accounts), into the accounts' special prices, into the product price lists.
    // Each closes the open price it replaces; any error is shown as a warning and gives false.
    virtual bool RegistraPrezziContratto(const QString &IdContratto, TDataSet *dsDatiPre);
    virtual bool RegistraPrezziListinoSpeciale(TDataSet *dsDatiPre);
    virtual bool RegistraPrezziListinoProdotto(TDataSet *dsDatiPre);
    // (two private helpers: the lots of a subcontracting row's production orders and the EU country
    // of a private customer, both protected below; the third, a document kind's name, is
    // NomeTipoDocumento)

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

    // A new lot's code (dmib_bas_lotti.cpp): by the product's lot class when it has one (and some
    // class is in use), else by the company's lot settings.
    virtual void GeneraCodiceLotto(TXParamGeneraCodiceLotto &ParamGeneraCodiceLotto);
    // By the settings SLOT 01: nothing with FlCalcoloLotto 0; the date parts CodLottoC1..3 and the
    // progressive of the yearly counter (1) or after the highest code with that beginning (other
    // values), padded to DimLottoProt. Database errors reach the caller.
    virtual void GeneraCodiceLottoDaCFG(TXParamGeneraCodiceLotto &ParamGeneraCodiceLotto);
    // By the parts of a class in use; a refused length or progressive and any database error are
    // shown as a warning and leave an empty code with progressive 0.
    virtual void GeneraCodiceLottoDaClasse(TXParamGeneraCodiceLotto &ParamGeneraCodiceLotto);
    // Spreads QtaTot of the current row of tRighe over the product's lot and location balances in
    // the company's order of priority, appending a detail row to tDetQta for each share; the
    // quantity left over, in the row's unit (dmib_bas_dettaglio_auto.cpp). tmpProgressivi, when
    // given, keeps across the rows of one document what each balance has already given. A unit
    // that cannot be converted raises, leaving the details appended so far.
    virtual double GeneraDettaglioAuto(int TipoDoc, TDataSet *tRighe, TDataSet *tDetQta, const QString &IdVariante,
                                       const QString &Gruppo, const QString &IdLotto, const QString &IdDimensioneD,
                                       double QtaTot, double QtaSaldo, int KDetOri, TDateTime DataElab,
                                       const QString &IdCausale, TStringList *tmpProgressivi, int KMovRie);

    // The key of a detail's balance in the work lists of quantities taken: the product, the phase,
    // the variant (IdVariante, else Variante; neither gives an empty key), the location and the lot,
    // each followed by the character 1, then the dimension when its field exists. With Indice above
    // 0 location, lot and dimension come from the fields numbered by it in two digits.
    virtual QString CreaChiaveXTmpProgressivi(const QString &IdProdotto, TDataSet *TDettaglio, int Indice,
                                              const QString &IdFase);

    // Keeps the one automatic quantity detail of the current row of TRigheDoc (a document of
    // FlTipoDoc whose head is TTestaDoc) in step with the row's quantity, in TDettQta: made when the
    // row has no detail, updated when its only detail is the automatic one (the base location, else
    // the base lot). True with nothing done for an apparel product, a type without managed details,
    // an unchanged quantity (against OldQtaDoc), a product with variants or with neither lots nor
    // locations. With FlCheck nothing is written: false when the row still needs its details by
    // hand (a new row, no product, no detail, or only the automatic one).
    virtual bool CheckModDettQtaAuto(int FlTipoDoc, bool FlCheck, bool GesVariante, bool GesGruppo, bool GesLotto,
                                     TDataSet *TTestaDoc, TDataSet *TRigheDoc, TDataSet *TDettQta, double OldQtaDoc);

    // The title of a document in its reports: the name of its kind (a fixed text, in the head's
    // language when the head has one), a blank and its number or reference, every "/" as "-".
    virtual QString GetTitoloReport(int FlTipoDoc, TDataSet *TabTesta);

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

    // Whether a product code may be used on a document of DataDoc: it exists in TArticoli, is not
    // obsolete from DataDoc or before, and (a provisional one) has not been defined yet. A product
    // running out or under revision passes with an information.
    virtual bool TestProdotto(TDataSet *TArticoli, const QString &Codice, TDateTime DataDoc, bool FlProvvisorio);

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

    // The highest series in use among the causals of a document type; 0 for a type without
    // causals of its own and when no causal is in use.
    virtual int SerieMaxDocumenti(int TipoDoc);
    // Prices and discounts of a document row (dmib_bas_prezzi.cpp).
    // Prices the current row of TRighe (head: the current row of TTesta) by the document's kind:
    // TipoChiamata 0 writes price and discounts, 1 only for a special offer or a contract by
    // quantity, 2 writes nothing. A kind outside the known ones answers true with nothing changed;
    // a failure is shown as a warning, leaves the row as it was and answers false.
    virtual bool AssegnaPrezzoRigoDoc(TDataSet *TTesta, TDataSet *TRighe, TDataSet *lkArticoli, int TipoDoc,
                                      int FlTipoAnagrafica, int TipoChiamata, int &KContratto, int &FlQuantita,
                                      TDatiListino &DatiListino);
    // The contract of the account at the date (spCercaContratto): its key and whether it is by
    // quantity, both 0 when there is none. False on any error.
    virtual bool CercaContrattoCliFor(const TXParamCercaContratto &AParamCercaContratto, int &KContratto,
                                      int &FlQuantita);
    // The discounts of the account (or of its activity) for an amount at a date (spLeggiScontiSI);
    // five zeros and FlTrovato -1 on any error.
    virtual void LeggiScontiSI(const QString &IdAttivita, const QString &IdContoTp, const QString &IdConto,
                               const QString &IdDivisa, TDateTime DataTest, double Valore, int Decimali,
                               double &Sconto1, double &Sconto2, double &Sconto3, double &Sconto4, double &Sconto5,
                               int &FlTrovato);
    // Whether any of the first N discount fields Prefisso1..PrefissoN is not exactly 0 (N: the
    // company's head or row discounts, 5 at most).
    virtual bool ScontiAssegnati(TDataSet *DS, const QString &Prefisso, bool FlTesta);
    // Writes the first N discount fields in order; the others are left alone.
    virtual void AssegnaSconti(TDataSet *DS, const QString &Prefisso, double Sconto1, double Sconto2,
                               double Sconto3, double Sconto4, double Sconto5, bool FlTesta);

    // FlTipo 1: the configured art. 8.2 code or a VAT code whose FlTipoEsportazione is 1; FlTipo 2:
    // FlTipoEsportazione 2 or the configured art. 41 code; any other kind false. A code the VAT
    // table lacks counts as no export.
    virtual bool CheckTipoEsportazione(const QString &IdIva, int FlTipo);

    // Whether the code is a purchases exemption: a VAT code within the yearly ceiling
    // (FlTipoPlafond), or the company's own code of configuration BBAS 05.
    virtual bool CheckEsenzioneAcquisti(const QString &IdIva);

    // The product behind a code typed or read on a document row. With DatiBarcode, an in-store
    // barcode is first decoded into it (product, quantity, price, lot...) and the code it holds is
    // searched. The four search kinds are tried in the caller's order: 1 the product code (its
    // latest revision with revisions managed), 2 the account's item code, 3 a general or supplier
    // barcode, 4 the account's barcode. The product found, else the code searched. QAppo is the
    // caller's work query; TArticoliCF is not used.
    virtual QString CercaProdotto(TDataSet *TArticoli, TDataSet *TArticoliCF, TXQuery *QAppo, const QString &Prodotto,
                                  const QString &TipoConto, const QString &Conto,
                                  const std::array<int, 4> &OrdineRicerca, TDatiBarcode *DatiBarcode);

    // Whether the field's agent exists (empty accepted with AccettaNullo) and, where the company
    // says so, is not an area manager; refusals shown as warnings.
    virtual bool TestCodiceAgente(TField *CampoAgente, bool AccettaNullo);

    // The apparel module's product test: TipoCTRL 0 the product belongs to a sector, 1 it also has
    // its own price management; false without the apparel module and for other kinds.
    virtual bool MBASTestProdotto(int TipoCTRL, const QString &IdProdotto);
    // How documents of an area check the season: 0 seasons not managed, 1 checked, 2 only shown
    // (also when the user may force the season).
    virtual int VMTestStagione(TXAreaDoc AreaDoc);

    // Price and discounts of one product (spLeggiPrezzoSconti), brought into the request's currency
    // and unit and rounded to the currency's price decimals. Problems are shown as warnings;
    // DatiListino keeps what was filled so far.
    virtual void LeggiPrezzoSconti(const TXParamLeggiPrezzoListino &AParamLeggiPrezzoListino,
                                   TDatiListino &DatiListino);
    // Where a price came from, on the label (FlTipo 1: the short texts of the product forms).
    virtual void ImpostaLabelPrezzo(int FlClasse, const TDatiListino &DatiListino, QLabel *lblTipoPrezzo, int FlTipo);

    // An entry of the application event log on this module's connection: the event's row created
    // when missing, then the lines as one text, each ended by CR LF; nothing for an empty event;
    // an error is shown as a warning, not raised.
    virtual void RegistraLogEventi(const QString &IdEvento, int FlStato, const QStringList &TestoLog);
    // The same, headed by the user, the time and the computer.
    virtual void RegistraLogEventiInfo(const QString &IdEvento, int FlStato, const QString &Messaggio);

    // Writes agreed prices (FlTipoAggPre 1 contract IdContrattoAgg, 2 special prices, 3 product
    // price list) in one transaction, then updates the price lists derived from the changed ones.
    // A writer's failure rolls back and raises; true otherwise.
    virtual bool RegistraVariazioniPrezzi(int FlTipoAggPre, const QString &IdContrattoAgg, TDataSet *dsDatiPre,
                                          TDateTime DataDocumento);
    // Recomputes, by their rules, the price lists derived from the list the changes belong to, one
    // transaction per derived list; shows what was updated and what was not found. False after a
    // warning when a list fails (the lists committed before it stay).
    virtual bool AggiornaPrezziDaRegole(TXElencoModificheListino *VElencoDL, TDateTime DataCambio);
    // Takes the VAT out of the price field when the document does not work with VAT-inclusive
    // prices (by its kind and causal).
    virtual void ScorporaIvaPrezzoDoc(int TipoDoc, TDataSet *tTesta, TDataSet *tDatiMod, TField *CampoPrezzo,
                                      const QString &IdIva, int NumDecPrezzo);

    // Whether the account's destination exists, is not obsolete on DataDoc (0: the working date)
    // and, with CtrlTipoDest 0 or more, is of that kind; each refusal shown as a warning.
    virtual bool TestDestinazione(TDataSet *TDestinazioni, const QString &CodiceTp, const QString &Codice,
                                  int IdDestinazione, TDateTime DataDoc, int CtrlTipoDest);

    // Whether storage locations apply to the product: FlArt 0 or more is its FlGesGruppi as the
    // caller knows it (then only the warehouse's FlUbicazioni is read, when a warehouse is given),
    // negative to read it; both must be 1.
    virtual bool TestUbicazione(const QString &IdProdotto, int IdMagazzino, int FlArt);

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

    // The VAT code of a row from the head's exemption and the product: the product's own code when
    // the exemption is missing, when a reduced-rate exemption meets a product excluded from it, or
    // (with SBAS01.FlUsaCodiceIvaAlZero) when the product's own code is at rate 0; the answer passes
    // through AssegnaIdIvaBase.
    virtual QString AssegnaIdEsenzioneBase(const QString &IdEsenzione, const QString &IdProdotto, int TipoRigo,
                                           int TipoDoc);
    // The code a gift row takes in place of IdIva (row classes 1 and 4: IdIvaOmaggioImp, 5:
    // IdIvaOmaggioImpIva) when the row kind of the document type says so; else IdIva.
    virtual QString AssegnaIdIvaBase(const QString &IdIva, int TipoRigo, int TipoDoc);
    // Whether the account, destination or customer row DsCli is positioned on either needs no letter
    // (its exemption asks for none) or has a letter valid at DataTest: in the history table, or
    // without history in its chart-of-accounts row.
    virtual bool BBAS_LettIntentoValida(TDateTime DataTest, TDataSet *DsCli, int FlTipoAnagrafica, int FlDogana);
    // Sets the head's exemption from its account, destination, invoiced account and causal, each
    // exemption asking for a letter only with a valid one; the head is written only on a change.
    virtual void BBAS_ImpostaIdEsenzione(int FlTipoAnagrafica, TDataSet *Testa, TDateTime vvData,
                                         int FlTipoDocumento);
    // Whether the document's value and what other documents used stay within the letter; beyond
    // it, with FlMessaggi, a warning (blocking setting) or a question that may accept it.
    virtual bool BBAS_TestLetteraIntentoImporto(int TipoDoc, int KLettera, int KTestaDoc, const QString &IdCliFor,
                                                double CvlDocumento, bool FlMessaggi);
    // Whether a single-operation letter is still free of other invoices and register entries.
    virtual bool TestLetteraIntentoOpSpec(int TipoDoc, int KLettera, int KTestaDoc);
    // The number of the account's letters valid at the date; 0 without the letters' history.
    virtual int BBAS_CheckMultiEsenzione(const QString &IdContoTp, const QString &IdConto, TDateTime vDataDoc,
                                         int FlDogana);
    // The amount of the letter that documents other than KTestaDoc (of the type TipoDoc) use.
    virtual double CalcolaTotLettIntento(int TipoDoc, int KLettera, int KTestaDoc, const QString &IdCliFor);
    // The letter's FlTipoOperazione; -1 when there is no such letter.
    virtual int BBAS_TestTipoLetteraIntento(int KLettera);
    // The key of the account's first letter valid at the date, in the order of its letters: "CL"
    // customers, "FO" suppliers (without customs letters); 0 for none or another kind.
    virtual int BBAS_LetteraIntentoValida(const QString &IdContoTp, const QString &IdConto, TDateTime DataTest);

    // Runs a form's save with the form disabled: the focused control loses the focus first (so
    // that its pending edit is validated and posted), and gets it back afterwards (or the control
    // that took it meanwhile). The save's answer; its exceptions reach the caller, the form enabled.
    virtual bool Safe_SalvaDocumento(QWidget *F, const TXSalvaDocumento &SalvaDocumento);

    // Recomputes the balances of a document's account, and with TipoOperazione 1 first those of the
    // account it had before (when another); each failure asks whether to try again. True only when
    // every update that ran succeeded.
    virtual bool AggiornaSaldiCFDoc(const QString &IdContoTp, const QString &IdConto, const QString &IdContoPre,
                                    int TipoDoc, int TipoOperazione);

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

    // Whether a head's exemption may be used (empty: yes); a code whose rate is not 0 is told to the
    // user as the company's check asks, and stays valid.
    virtual bool ValidaIdEsenzione(const QString &IdEsenzione, int FlTipoDocumento);
    // Whether the code is in dsIva and, with CrtlObs, not obsolete (or the user confirms it).
    virtual bool ValidaIdIva(TDataSet *dsIva, const QString &IdIva, bool CrtlObs);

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

    // Row checks (dmib_bas_controlli_righe.cpp).
    // Proposes the warehouse of a row into CampoMagazzino (only while its dataset is edited or
    // inserted): 0 when the company manages no warehouses; else by the levels of the selection row
    // of CfgSelMagazzino for the type and causal (the type alone, every type), used only when in
    // use; without one the product's, the head's, the causal's, then the fixed code "IdMagazzino".
    // The field is written only when the value changes.
    virtual void AssegnaMagazzinoRigo(int FlTipoDocumento, int IdUtente, const QString &IdCausale, int IdMagTesta,
                                      int IdMagCausale, int IdMagProdotto, TField *CampoMagazzino);
    // Whether the row's quantity reaches the product's minimum orderable quantity, when the
    // causal asks for the check. Below it: false with the reason in ErrMsg, raised when the check
    // binds. A quantity that cannot be brought into the product's first unit is told as an
    // information and gives false.
    virtual bool ControllaMinQuantita(int FlTipoDocumento, const QString &IdCausale, const QString &IdProdotto,
                                      const QString &IdUmDoc, int TipoRigo, double Quantita, double FattConvProd,
                                      bool FlControllaTipoRigo, QString &ErrMsg);
    // The same against the minimum purchasable quantity: the supplier's preferred-product row
    // first, else the product's own; a quantity that cannot be converted raises.
    virtual bool ControllaMinQuantitaAcquistabile(const TParamCtrlMinimoAcq &ARecord, bool FlControllaTipoRigo,
                                                  QString &ErrMsg);
    // Whether a minimum check applies to the row (customer and supplier orders and offers with
    // product and causal, row kinds that carry a product and treat quantities) and of which kind,
    // by the causal's FlMinOrdine or FlMinAcquisto.
    virtual bool EseguiControlliQuantitaMinima(int AFlTipoDocumento, const QString &AIdCausale,
                                               const QString &AIdProdotto, const QString &AIdUmDoc, int ATipoRigo,
                                               double AQuantita, double AFattConvProd, bool FlControllaTipoRigo,
                                               TXTipoControlloQuantita &ATipoControllo);
    // The minimum purchasable check of every row of ADatasetRighe from the first; on a refusal the
    // dataset stays on the refused row, which ErrMsg describes. True for no rows.
    virtual bool ControllaQuantitaRighe(int AFlTipoDocumento, const QString &AIdFornitore, const QString &AIdCausale,
                                        TDataSet *ADatasetRighe, bool FlControllaTipoRigo, QString &ErrMsg);
    // TipoData 0 the date itself, any other the last day of its month; 0 stays 0. Tabella is not used.
    virtual TDateTime BBAS_DataCompetenzaDoc(int TipoData, TDateTime DataDoc, TDataSet *Tabella);
    // Fills the empty accrual dates of the row being edited: FlGestione 1 from the head's, 2 from
    // the accounting date (the document's date without one), the month's first day given and its
    // last; any other management clears them.
    virtual void BBAS_AssegnaDateCompetenzaRigoDoc(int FlGestione, TDataSet *tTesta, TDataSet *tRighe,
                                                   TDateTime ADataCompetenzaContabile);
    // Fills a new lot of the product in TabLotti (with FlRegistra appended and posted): kind "A"
    // unless given, dated as SLOT 01 says, expiring on 31/12/2100 or after the product's days. A
    // failure is shown as a warning, leaves no pending record with FlRegistra and gives false.
    virtual bool InserisciNuovoLotto(TDataSet *TabLotti, const QString &IdProdotto, const QString &IdLotto,
                                     const QString &FlTipoLotto, int FlTipoDocumento, TDateTime DataDocumento,
                                     TDateTime DataRegistrazione, bool FlRegistra);
    // The date the lots of a document take, by the date kind and the document type, from its head
    // (DataDocNoTesta for the types without one).
    virtual TDateTime GetDataXLotti(int TipoData, int TipoDoc, TDataSet *dsTestaDoc, TDateTime DataDocNoTesta);

    // Whether electronic invoicing is in use: its module active and the company's hub detected.
    virtual bool FatturaXMLAttiva();
    // The recipient code of electronic invoices for the account's destination at the date; empty
    // when none.
    virtual QString GetRecapitoPA(const QString &IdContoTP, const QString &IdConto, int IdDestinazione,
                                  TDateTime DataDocumento);
    // The sending state of an invoice's XML (of that origin; with the hub's newer versions also as
    // one of the accounting invoices it was issued with): false, and the outputs -1, without one.
    virtual bool CheckStatoFattureXML(TXFlOrigineDocBFV AOrigine, int AKFattCliT, int &FlStatoFattura, int &FlInviata,
                                      int &FlTipoCliente);
    // The same for a self-invoice's XML.
    virtual bool CheckStatoFattureCTXML(int AKFattAutT, int &FlStatoFattura, int &FlInviata);
    // The caption and the colour (a TColor: red in the low byte) forms show for an invoice's state.
    virtual QString SetCaptionStatoFattureXML(int AStatoFattura, int AInviata);
    virtual int SetColorStatoFattureXML(int ATipoCliente, int AStatoFattura, int AInviata);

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

    // The town line of an address: postcode, town and the province in brackets when given.
    virtual QString GetIndirizzoStampa(const QString &IdCap, const QString &Localita, const QString &IdProvincia);
    // Opens the web map service on the address (the company's name, in brackets, last).
    virtual void VisualizzaGoogleMaps(const QString &RagioneSociale, const QString &Indirizzo, const QString &IdCap,
                                      const QString &Localita, const QString &IdProvincia, const QString &DsNazione);

    // Warns about the first row of the document's local work rows marked for a check of its
    // variable component and puts dsRighe on it: true then; false when no row is marked and for
    // types other than 0, 1, 2, 4, 10, 11, 12, 14, 21, 99, 101 and 199.
    virtual bool SegnalaRigheCmpVariabili(int FlTipoDocumento, TDataSet *dsRighe);

    // Enlarges the box's font by the form scale, when it is above 100 percent.
    virtual void ScalaRichEdit(QTextEdit *reCampo);

    // Whether order picking may apply discounts / maximum quantities: not when an e-commerce or
    // sales-force module is active.
    virtual bool AbilitaScontiOP();
    virtual bool AbilitaQtaMaxOP();

    // Whether the ISO code is Italy's or that of a member of the EU.
    virtual bool IsCodiceIsoCEE(const QString &IdIso);
    // The start of the customer's split-payment period containing the date; 0 when none.
    virtual TDateTime DataInizioSplitPayment(const QString &IdContoTp, const QString &IdConto, TDateTime DataElab);
    // Whether split payment applies: suppliers from the company's start date, customers within a
    // period of their own; any other kind never.
    virtual bool CheckDataInSplitPayment(const QString &IdContoTp, const QString &IdConto, TDateTime DataElab);
    // Spreads the document's value over the account's letters in date order (FlSimula: rows are
    // only appended, the remainder goes on a letter); the first letter used, 0 when none. What
    // cannot be placed is told in ErrMsg.
    virtual int AssegnaLettereIntentoMultiple(bool FlSimula, const tParamSelLettereIntento &ParamSelLettereIntento,
                                              QString &ErrMsg);
    // The part of the document's taxable amount under letters: from the totals record, else from the
    // document's stored VAT records (the company's, or the local work copy); 0 otherwise.
    virtual double CalcolaImportoIntento(int FlTipoDocumento, int KTesta, TDataSet *tTotali, TDataSet *ADsTesta,
                                         bool FlFattDef);
    // Writes into the field NomeCampoTotale of each order the value still to be delivered under its
    // letter (customer orders; supplier orders).
    virtual void CalcolaValoreIntentoAssegnatoOrdini(TDataSet *dsOrdiniT, const QString &NomeCampoTotale);
    virtual void CalcolaValoreIntentoAssegnatoOrdiniFor(TDataSet *dsOrdiniT, const QString &NomeCampoTotale);

    // Whether the text is an e-mail address (holds "@").
    virtual bool TestIndirizzoEMail(const QString &vCampo);
    // Whether the postcode suits the nation (an Italian one has five characters); empty nation or
    // postcode pass. The reason in ErrorMex; IsEsterna: the nation is the linked account's.
    virtual bool TestStrutturaCAP(const QString &IdNazione, const QString &IdCAP, QString &ErrorMex, bool IsEsterna);
    // The nation of an ISO code; empty when none.
    virtual QString CercaNazioneDaISO(const QString &AIdIso);

    // The expenses of an open order (customer; supplier); 0 when none or the order is not open.
    virtual double LeggiSpeseOrdiniIntento(int AKOrdineT);
    virtual double LeggiSpeseOrdiniForIntento(int AKOrdineT);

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

    // Whether rows of the kind are provisional products of an offer (customer offers 4, supplier
    // offers 14, by the offers module's settings).
    virtual bool IsTipoRigoProvvisorio(int TipoDoc, int TipoRigo);
    // Whether electronic ordering is in use: its module active and the company's hub detected.
    virtual bool OrdineXMLAttivo();
    // The state of an order's XML; FlRicevuto 1 for an order received. False, the outputs -1,
    // without one.
    virtual bool CheckStatoOrdineXML(int AKOrdiniCliT, int &FlStatoOrdine, int &FlInviato, int &FlRicevuto);
    // Whether an order passes a print selection by XML state: -5 none, -1 to send, -2 sent,
    // -3 without XML but with a recipient, -4 received, 0 or more sent in that state.
    virtual bool CheckStatoOrdineXMLStampa(int AKOrdiniCliT, int AStatoXML);
    virtual QString SetCaptionStatoOrdineXML(int AStatoOrdine, int AInviato, int ARicevuto);
    virtual int SetColorStatoOrdineXML(int AStatoOrdine, int AInviato, int ARicevuto);
    // The end-point id of electronic orders for the account's destination at the date; empty when none.
    virtual QString GetRecapitoOrdineXML(const QString &AIdContoTP, const QString &AIdConto, int AIdDestinazione,
                                         TDateTime ADataDocumento);
    // The IBAN from its parts, joined without separators.
    virtual QString SetCampiIban(const TIbanElementi &AParamDatiIban);
    // Switches the product's barcodes out of use when it becomes obsolete, back in use when it
    // leaves that state (the apparel variants' barcodes too with the apparel module); the answer
    // of the account barcodes' update, false for any other change.
    virtual bool CheckBarcodeObsoleto(int AOldStato, int ANewStato, const QString &IdProdotto);
    // Sets FlUtilizzo of every barcode of the product; whether the last one changed (false without
    // barcodes).
    virtual bool AggiornaBarcode(int AFlUtilizzo, const QString &AIdProdotto);
    virtual void AggiornaBarcodeVM(int AFlUtilizzo, const QString &AIdProdotto);
    // The lot traceability register: the movement kind of a warehouse causal (-1 when the causal is
    // not registered); whether a document's causal moves registered lots; the highest sending
    // state of the lots of a row or of one lot (-1 when the register is off, the product or lot is
    // empty, the causal does not count or no lot is registered).
    virtual int BLCCheckCausaleAttiva(const QString &AIdCausale);
    virtual bool BLCTestCausaleDoc(int ATipoDoc, const QString &AIdCausale);
    virtual int BLCStatoProdottoLotto(int ATipoDoc, const QString &AIdCausale, const QString &AIdLotto,
                                      const QString &AIdProdotto);
    virtual int BLCStatoProdotto(int ATipoDoc, int AKTesta, const QString &AIdCausale, const QString &AIdProdotto,
                                 int AKRigo);
    // The condition on the login database's Utenti of the users of the suite's ERP in the company.
    virtual QString GetFiltroRicercaUtentiKP7();
    // Raises unless the field holds a user of the suite's ERP in the company (0 only with
    // AAccettaZero).
    virtual void ValidaUtenteKP7(TField *ACampo, bool AAccettaZero);
    // The user's name; empty for 0, "*** Utente inesistente ***" for another company's or none.
    virtual QString GetDescrizioneUtenteKP7(int AIdUtente);

    // Shows the regime combo only when the company has an OSS or IOSS start date, without the
    // regime whose date is missing.
    virtual void MostraComboRegimeOSS(TKComboBox *AComboRegime);
    // Whether the company's OSS (IOSS) start date is set and not after the date.
    virtual bool IsDataValidaOSS(TDateTime AData);
    virtual bool IsDataValidaIOSS(TDateTime AData);
    // The regime of a document to a private customer of another EU country: 1 OSS, 2 IOSS, by the
    // dates in force; 0 for any other customer.
    virtual int CalcolaTipoRegimeOSSDocumento(const QString &AIdCliente, int AIdDestinazione, TDateTime ADataDocumento);
    // The head's regime for sales invoices and retail sales (types 1 and 6); -1 for any other type.
    virtual int GetTipoRegimeOSSDocumento(int ATipoDocumento, TDataSet *ADsTestaDoc);
    // Whether the type is one of the sales documents (0, 1, 2, 4, 6, 101).
    virtual bool CheckIsDocumentoVendita(int AFlTipoDocumento);
    // Replaces AIdIva with the code of the private customer's EU country for the regime and date,
    // when the country has one.
    virtual void AssegnaIdIvaClientePrivatoUE(const TParamAssegnaIdIvaClienteUE &AParametri, QString &AIdIva);
    // The VAT account of a regime's sales (the fixed OSS or IOSS account, the causal's first);
    // AIdContoIva without a regime.
    virtual QString GetContoIvaOSS(int AFlTipoRegime, const QString &AIdContoIva, const QString &AIdCausaleCont);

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
    // The EU country (other than Italy, in use) of a private customer, or of its destination when it
    // has one with a country; empty for any other customer.
    virtual QString NazioneClientePrivatoUE(const QString &IdCliente, int IdDestinazione);
    // The lots of the production orders behind a subcontracting order row (Tipo 1, KRigo the row),
    // when the company keeps them (SPRB 01.FlLottiODP): each but the base lot once, as an SQL
    // Unicode literal, joined by ", "; empty otherwise.
    virtual void LeggiLottiODPRigoCLV(int Tipo, int KRigo, QString &ElencoLotti);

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

    // The price tables' events: each row posted or deleted goes into ElencoListiniMod while it exists.
    void TRSListiniCFBeforeDelete(TDataSet *DataSet);
    void TRSListiniCFBeforePost(TDataSet *DataSet);
    void TRSListiniDBeforeDelete(TDataSet *DataSet);
    void TRSListiniDBeforePost(TDataSet *DataSet);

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
    std::map<QString, std::unique_ptr<TXSQLDataSet>> FLetture;  // Leggi's readers by statement
    // The name of a document kind in reports: its fixed text in the head's language (IdLingua, none
    // when the head has no such field).
    QString NomeTipoDocumento(int FlTipoDoc, TDataSet *TabTesta);
    // Fills Dati from an in-store barcode by its structure (the supplier's or the general kind);
    // false when there is no structure or the code is already a product's code, barcode or item code.
    bool DecodificaBarcode(const QString &Codice, const QString &TipoConto, const QString &Conto, TDatiBarcode &Dati);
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
