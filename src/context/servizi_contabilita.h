#pragma once
// What the accounting modules answer the other business folders: each module of src/accounting
// implements its abstract class here, and src/accounting installs the accessors at start-up. Until
// then (and for a module not created) the accessor answers null and the callers do without it.

#include "base/tdatetime.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <vector>
#include <memory>

class QWidget;
class TDataSet;
class TXClientDataSet;
class TXlkTable;
struct TDatiIva;
struct TDatiProtCont;
struct TXOpzioniCausaleContab;
class TXQuery;
class IDMIBPra; // context/servizi_provvigioni.h

// A caller's test of a barcode it has already given away in data not yet saved: true skips it.
using TXCheckUsatoLocale = std::function<bool(const QString &Barcode)>;

// The barcode module (`DMIBPos`).
class IDMIBPos {
public:
    virtual ~IDMIBPos() = default;
    // Completes (data length) or corrects (full length) the check digit of the kind in place; false
    // with the text unchanged for a wrong length or a non-digit among the data digits.
    virtual bool CalcoloCheckDigit(int TipoBarCode, QString &BarCode) = 0;
    // One new barcode of the kind from the company's prefixes; empty when none is free.
    virtual QString CalcolaBarCode(int TipoBarcode, const TXCheckUsatoLocale &fnCheckUsato) = 0;
    // Up to NumeroCodici new barcodes of the kind; the count found.
    virtual int CalcolaBarcodeLiberi(int TipoCodice, int NumeroCodici, QStringList &CodiciBarcode,
                                     const TXCheckUsatoLocale &fnCheckUsato) = 0;
    // Whether barcodes are bound to units of measure (module BPOS and its setting).
    virtual bool GestioneBarcodeUM() = 0;
    // The unit bound to a barcode or item code of a product; the current one when none differs.
    virtual QString LeggiUMBarcode(const QString &AContoTp, const QString &AConto, const QString &AProdotto,
                                   const QString &ABarcode, const QString &AIdUmAttuale) = 0;
};

// The document e-mail delivery module (`DMIBIdm`).
class IDMIBIdm {
public:
    virtual ~IDMIBIdm() = default;
    // Whether the text may be an e-mail address.
    virtual bool TestIndirizzo(const QString &vCampo) = 0;
    // The module's one-row lookups, on the company connection: "lkIDMCliFor", "lkIDMTestiInvio",
    // "lkCfgParametri", "lkIDMCfgUtenti"; null for any other name.
    virtual TXlkTable *Lookup(const QString &nome) = 0;
    // The address and the copy list a document of that type goes to; empty when none.
    virtual QString GetIndirizzoEMail(const QString &IdCliForTP, const QString &IdCliFor, int IdDestinazione,
                                      int TipoDocumento) = 0;
    virtual QString GetIndirizzoEMailCC(const QString &IdCliForTP, const QString &IdCliFor, int IdDestinazione,
                                        int TipoDocumento) = 0;
};

// One message of the web shops.
struct TEBASDatiInvio {
    QString IndirizzoA;   // recipients, ";"-separated
    QString IndirizzoCC;  // copy recipients, the same
    QString Oggetto;
    QString Messaggio;
    QString Allegato;     // attachment files, ";"-separated
    QString MessaggioErr; // why it was not sent
    QString ModuloEC;     // "EB2B" or "EB2C"
};

// The web-shop module (`DMIEBAS`).
class IDMIEBAS {
public:
    virtual ~IDMIEBAS() = default;
    // True when the message left; otherwise false with MessaggioErr set. Never shows a message.
    virtual bool EBAS_PreparaInvioEMail(TEBASDatiInvio &DatiInvio) = 0;
};

// The open-items module (`DMIBPCF`): open-item numbering, the amounts of an instalment row, the state
// and balance of an instalment, the regrouping code of a bill's rows. None of these starts or ends a
// transaction: they run inside the caller's on the company connection.
class IDMIBPCF {
public:
    virtual ~IDMIBPCF() = default;
    // The next protocol of an open item of kind TipoPartita (1 customers, 2 suppliers, 3 accounts) in
    // the year; 0 for another kind, a year without counters (with a warning) or a failed update. Tab
    // is the caller's keyed table on ProtPartite, left on the year's row as it now stands.
    virtual int CalcolaProtPartita(TDataSet *Tab, int TipoPartita, int Esercizio) = 0;
    // The six amounts of the current row of TScad from the movement's configuration (TCfg, the
    // CfgMovScadenze lookup); the row is left in edit for the caller to post.
    virtual void SetImportiScadenze(TDataSet *TScad, TDataSet *TCfg, double ImportoCvl, double ImportoDiv) = 0;
    virtual void CalcoloStatoRata(int TipoScadenza, int Esercizio, int Protocollo, int NumRata, int &FlStato,
                                  int &FlEsposizione) = 0;
    virtual bool AggiornaStatoRata(int TipoScadenza, int Esercizio, int Protocollo, int NumRata, int FlStato,
                                   int FlEsposizione, int EsitoEffetto) = 0;
    virtual double CalcoloSaldoRata(int TipoScadenza, int Esercizio, int Protocollo, int NumRata,
                                    bool ImportiDivisa, bool FlEsposizione) = 0;
    virtual bool RaggruppaScadenze(int EsercizioNew, int ProtocolloNew, int RataNew, int TipoScadenza,
                                   int Esercizio, int Protocollo, int NumRata) = 0;
    // True for movement types paid by bill.
    virtual bool IsEffetto(const QString &IdTipoMovimento) = 0;
    // The one-row lookup of an instalment row (located by "KScadenze" or "KMovcon"), on the company
    // connection.
    virtual TXlkTable *lkScadenze() = 0;
    // A dataset the module publishes ("lkvBancheCF", "lkProtPartite", "QMaxRata", ...); null for
    // another name.
    virtual TDataSet *DataSetPubblico(const QString &nome) = 0;
    // Spreads the document row KScadenze of trsScadenze over the open instalments of its open item
    // (TipoAss 1 equal shares, 2 in instalment order, 3 the amounts of VImporti by instalment
    // number on the base open item), with its commissions and withholding links; the rows go into
    // the caller's datasets inside the caller's transaction. False when the row is missing or a
    // step failed.
    virtual bool RipartizioneDoc(int KScadenze, int TipoPartita, int TipoAss, TDataSet *trsScadenze,
                                 TDataSet *trsScadenzeNew, TDataSet *trsProvvT, TDataSet *trsProvvR,
                                 TDataSet *trsProvvTNew, TDataSet *trsProvvRNew, const std::vector<double> &VImporti,
                                 int EsercizioBase, int ProtocolloBase, int NumRataBase) = 0;
    // 0 when the customer bill has no re-issue rows, else their smallest FlOrigine + 1.
    virtual int CheckRiemissione(int Esercizio, int Protocollo) = 0;
    // Attaches the journal entry KMovConT of a posted supplier document (TipoChiamata 0 invoice, 1
    // journal entry) to the supplier's public-contract reference of the period (module BNAP), in
    // the caller's datasets on NAPMovimentiT and NAPMovimentiD inside the caller's transaction.
    virtual bool NAP_CreaRiferimentiFor(int TipoChiamata, const QString &IdContoTP, const QString &IdConto,
                                        int FlTipoDocumento, int KTesta, int Anno, int Mese, int KMovConT,
                                        TDataSet *tMovimentiT, TDataSet *tMovimentiD) = 0;
    // The re-issue rows of the customers in the range with what was finally collected on each
    // (IncassatoRS, DataIncassoRS of cdsElenco); the number of rows.
    virtual int Riemissioni_Elabora(const QString &IdContoDa, const QString &IdContoA, TDateTime DataElaborazione,
                                    TDateTime DataMinima, TXClientDataSet *cdsElenco, TXClientDataSet *cdsEffetti,
                                    TXClientDataSet *cdsIncassi, bool FlTrattaTutto) = 0;
    virtual void Riemissioni_ImpostaQuery(TXClientDataSet *cdsElenco, TXClientDataSet *cdsEffetti,
                                          TXClientDataSet *cdsIncassi) = 0;
};

// The general-ledger module (`DMIBCge`): what the posting modules ask of it. The caller owns the
// datasets handed in and the transaction; the module never starts, commits or rolls one back.
class IDMIBCge {
public:
    virtual ~IDMIBCge() = default;
    // The fiscal year that may take an entry of that date, or -1 with the reason in Msg.
    virtual int ControlloDataMC(TDateTime vvData, QString &Msg, bool FlDataStGiornaleSi) = 0;
    // The fiscal year holding the date into DatiEse (its currency left alone); false when none.
    virtual bool LeggiDatiEsercizio(TDateTime vvData, TDatiProtCont &DatiEse, bool FlMessaggi) = 0;
    virtual bool LeggiDatiNumEsercizio(int NumEse, TDatiProtCont &DatiEse) = 0;
    // Keeps ContiSaldi in step with a journal row inserted (0), changed (1) or deleted (2).
    virtual bool AggiornaSaldiConti(TDataSet *TPianoConti, const QString &TipoNew, const QString &ContoNew,
                                    const QString &TipoOld, const QString &ContoOld, int EsercizioNew,
                                    int EsercizioOld, double DareNew, double AvereNew, double DareOld,
                                    double AvereOld, int FlTipoAgg) = 0;
    // Keeps ProgrCliFor in step with a VAT row, the same three ways.
    virtual bool AggiornaProgrCliFor(TDataSet *TProg, TDataSet *TAliquoteIva, const TDatiIva &DatiOld,
                                     const TDatiIva &DatiNew, int FlTipoAgg, bool PrimoRecord) = 0;
    virtual bool RaggruppaPartiteContabili(int EsercizioNew, int ProtocolloNew, int TipoScadenza, int Esercizio,
                                           int Protocollo, bool AggProtocollo) = 0;
    // The head of an entry appended and posted from its first row, which is left in edit.
    virtual bool CreaTestaMovimento(TDataSet *Testa, TDataSet *Rigo) = 0;
    virtual bool CreaTestaMovimentoIva(TDataSet *Testa, TDataSet *Rigo, bool FlScrittura) = 0;
    // The standard description of a row referring to a document or a VAT registration.
    virtual QString FormattaDsRigoCont(int TipoRegistro, int NumRegistro, int NRegistrazione,
                                       const QString &NumDocumento, TDateTime DataDocumento,
                                       const QString &vFissoDOC, const QString &vFissoPR, const QString &vFissoN,
                                       const QString &vFissoDEL) = 0;
    virtual void TrascodificaDescMovContabile(TDataSet *TMovCont) = 0;
    virtual QString DecodificaDescMovContabile(const QString &FormatoRigo, TDataSet *TMovCon, TDataSet *TMovConT) = 0;
    virtual bool LeggiOpzioniCausale(const QString &IdCausale, TXOpzioniCausaleContab &OpzioniCausale) = 0;
    // The next journal protocol of the fiscal year, taken by one statement: never the same number
    // twice, whoever posts at the same time. Raises when the year is missing.
    virtual int ProssimoProtocolloContabile(int Esercizio) = 0;
    // The accounting causals by "IdCausale".
    virtual TXlkTable *lkCausaliCont() = 0;
    // Keeps the monthly VAT totals in step with a VAT row inserted (0), changed (1) or deleted (2);
    // a hundred of 1 leaves the registration amounts alone, of 2 the competence records.
    virtual bool AggiornaProgressiviIva(TDataSet *TProgrIva, TDataSet *TDivise, TDataSet *TAliquoteIva,
                                        const TDatiIva &DatiOld, const TDatiIva &DatiNew, int FlTipoAgg,
                                        TDateTime DaData, TDateTime AData, bool FlDatiAnagrafici) = 0;
    // The VAT date and protocol checks of a registration (TTabGen on ProtIVABase, TTabProt on ProtIVA).
    virtual bool ControlloDataIva(TDataSet *TTabGen, TDataSet *TTabProt, TDateTime vvData, int Tipo, int Serie,
                                  QString &Msg, bool FlRichieste) = 0;
    virtual bool ControllaDataRegistrazioneIva(TDateTime DataReg, int TipoRegistro, int NumRegistro,
                                               TDateTime &DataMax) = 0;
    virtual int LeggiProtIva(TDataSet *TTabProt, TDateTime vvData, int Tipo, int Serie) = 0;
    // The VAT competence of a head or row being written.
    virtual void CalcolaDataCompetenzaIva(TDataSet *DataSet) = 0;
    virtual void CalcolaPeriodoCompetenzaIva(TDataSet *DataSet, int AnnoD, int MeseD) = 0;
    // The previous-period rules of purchases and the accounting competence dates.
    virtual bool TestAcquistoMesePrecedente(TDateTime DataDocumento, TDateTime DataMovimento, int AAnnoCompetenza,
                                            int AMeseCompetenza, int FlFatturaCEE) = 0;
    virtual bool TestAcquistoTrimestrePrecedente(TDateTime DataDocumento, TDateTime DataMovimento,
                                                 int AAnnoCompetenza, int AMeseCompetenza, int FlFatturaCEE) = 0;
    virtual bool TestAcquistoAnnoPrecedente(TDateTime DataDocumento, TDateTime DataMovimento) = 0;
    virtual TDateTime AssegnaDataCompetenzaAcquisti(TDateTime ADataDocumento, TDateTime ADataMovimento,
                                                    int AAnnoCompetenza, int AMeseCompetenza, int AFlFatturaCEE) = 0;
    virtual TDateTime AssegnaDataCompetenzaVendite(TDateTime ADataDocumento, TDateTime ADataMovimento,
                                                   int AAnnoCompetenza, int AMeseCompetenza) = 0;
    // Whether a VAT line of a document falls under split payment.
    virtual bool IsCodiceSplitPayment(const QString &IdContoTP, const QString &IdConto, TDateTime DataDocumento,
                                      const QString &IdCausaleFattura, const QString &IdCausaleContabile,
                                      const QString &NumDocumento, int KRegIvaT, int FlTipoDoc, int FlTipoDocumento,
                                      int FlOmaggio, double Aliquota, int FlLiquidazione) = 0;
    // The non-deductible VAT of a document from its totals, spread over the caller's per-code rows.
    virtual bool CalcolaIvaIndetraibileDocumento(int TipoDocumento, int DecValore, int ValoreChiave, int FlFatturaCEE,
                                                 double &IVA_Ind, double &IVA_IndDiv, double &IVARC_Ind,
                                                 double &IVARC_IndDiv, TDataSet *cdsTotaliIvaInd) = 0;
};

// The choice among an account's letters of intent valid at a document's date ("Selezione lettera di
// intento"), for the document services.
class ISelezioneLettereIntento {
public:
    virtual ~ISelezioneLettereIntento() = default;
    // How many letters apply; with exactly one, KLettera is already that one. No account or no
    // date: 0.
    virtual int InitPars(const QString &IdContoTp, const QString &IdConto, TDateTime vDataDoc, int Anno,
                         int FlDogana) = 0;
    // Shows the choice modally: true when a letter was chosen.
    virtual bool Mostra() = 0;
    // The chosen letter's key, 0 for none.
    virtual int KLettera() const = 0;
};

// One analytic share of an accounting amount: a centre, its item and project, the signed amount,
// and the split rule's parameter and percentage (0 when no rule applied).
struct TDatiCDC {
    QString IdContoCCR;
    QString IdVoceCR;
    QString IdCommessa;
    double Importo = 0;
    double Parametro = 0;
    double Percentuale = 0;
};

// The request of a generation of analytic movements. Document types are the suite's
// FlTipoDocumento codes (0 sales DDT, 1 sales invoice, 2 customer order, 6 retail sale, 10 purchase
// DDT, 11 purchase invoice, 13 self-invoice, 21 subcontracting invoice). An empty IdCausaleCont
// means the accounting row is a simulation's.
struct TParametriGenAnalitica {
    int TipoDoc = 0;
    int KTesta = 0;
    int Anno = 0;
    QString Causale;
    int Numero = 0;
    TDateTime DataDoc = 0;
    int GestioneDateComp = 0;
    QString IdCausaleCont;
    QString IdConto;
    TDateTime DataInizioComp = 0;
    TDateTime DataFineComp = 0;
    TXQuery *qDatiRighe = nullptr;    // the caller's document rows
    TDataSet *TRigheCont = nullptr;   // the accounting row being analysed
    TDataSet *TTesteCont = nullptr;   // its head
    TDataSet *cdsTotIvaInd = nullptr; // the caller's non-deductible VAT totals
    bool FlDefinitiva = false;
    bool Scorporo = false;
    bool FlAvere = false;
    double TotRicavo = 0;
    TDataSet *TRSSaldiCom = nullptr; // ContiCCRSaldi
    TDataSet *TRSMovComm = nullptr;  // MovAnaliticaR
    TDataSet *TRSMovComT = nullptr;  // MovAnaliticaT
};

// The analytic-accounting module (`DMIBCan`): what the postings and the documents ask of it. Like
// the general ledger it writes only into the caller's datasets (and its own protocol counter), never
// starting or ending a transaction.
class IDMIBCan {
public:
    virtual ~IDMIBCan() = default;
    // The analytic movement of the document rows posted to Param.IdConto; false after a refusal
    // (its line appended to Risultato) or an error.
    virtual bool GeneraAnaliticaDaRigheDocumenti(TParametriGenAnalitica &Param, QStringList &Risultato) = 0;
    // The analytic movement of one accounting row without document rows behind it.
    virtual bool GeneraAnaliticaDaSpese(TParametriGenAnalitica &Param, QStringList &Risultato) = 0;
    // Keeps ContiCCRSaldi in step: FlTipoAgg 0 adds the new amounts, 1 replaces old by new, 2
    // reverses the old.
    virtual bool AggiornaSaldiCommesse(TDataSet *TSaldiCommesse, const QString &TipoNew, const QString &ContoNew,
                                       const QString &TipoOld, const QString &ContoOld, const QString &ContoCCRNew,
                                       const QString &ContoCCROld, int EsercizioNew, int EsercizioOld, int MeseNew,
                                       int MeseOld, double DareNew, double AvereNew, double DareOld, double AvereOld,
                                       int FlTipoAgg) = 0;
    // The one-row lookups of centres, items and projects.
    virtual TXlkTable *lkContiCCR() = 0;
    virtual TXlkTable *lkVociCR() = 0;
    virtual TXlkTable *lkCommesse() = 0;
};

// One Intrastat row as its field management sees it.
struct TParamImpostaCampiIntra {
    QString TipoTransazione;       // the transaction type's code, empty when none
    int TipoIntra = 0;             // 1 sales, anything else purchases
    int TipoCodice = 0;            // 0 goods, anything else services
    TDateTime DataCompetenza = 0;  // the date of the period
};

// How each field of an Intrastat row is managed: 0 not used, 1 required, 2 optional.
struct TConfCampiIntra {
    int FlModoTrasporto = 0;
    int FlRegime = 0;
    int FlMassa = 0;
    int FlTransazione = 0;
    int FlTransazioneT = 0;
    int FlValoreStat = 0;
    int FlNomenclatura = 0;
    int FlIsoDes = 0;
    int FlIsoProv = 0;
    int FlProvv = 0;
    int FlImportoDivisa = 0;
    int FlRifFattura = 0;
    int FlModoErogazione = 0;
    int FlModoIncasso = 0;
    int FlIsoPagamento = 0;
    bool operator==(const TConfCampiIntra &) const = default;
};

// The Intrastat module (`DMIBMin`): what the Intrastat rows of documents and forms ask of it.
class IDMIBMin {
public:
    virtual ~IDMIBMin() = default;
    // Whether a period of that date falls under the rules of 2022 (two-level transaction types).
    virtual bool IsIntra2022(TDateTime ADataCompetenza) = 0;
    virtual void ImpostaCampiIntra(const TParamImpostaCampiIntra &AParamImpostaCampiIntra,
                                   TConfCampiIntra &Parametri) = 0;
    // The quantity in the supplementary unit; 0 without a unit.
    virtual double CalcolaMassaNettaUMAlt(const QString &IdUm, int TipoConvMN, double QtaDoc, double MassaNetta,
                                          double TarFC, double ArtFC) = 0;
    // The country code to declare.
    virtual QString ControllaPaeseOrigine(const QString &IdIso) = 0;
    // Raise with the reason when the code is not acceptable under that field management.
    virtual void ValidaTipoTransazioneT(const QString &AIdTransazioneT, int AFlGestioneCampo) = 0;
    virtual void ValidaTipoTransazioneD(const QString &AIdTransazioneT, const QString &AIdTransazioneD,
                                        int AFlGestioneCampo) = 0;
};

// The vehicles and public-contract references module (`DMIBNam`), for the documents and accounts.
class IDMIBNam {
public:
    virtual ~IDMIBNam() = default;
    // The text of the reference to print on a document: the current row of dsTabRiferimenti when
    // given, else the reference of that code; empty when references are not handled.
    virtual QString CreaRiferimentoCommessa(const QString &IdRiferimento, TDataSet *dsTabRiferimenti) = 0;
    // Driver and plate proposed on a document head being edited.
    virtual void ProponiDatiAutomezzoDoc(TDataSet *tTesta) = 0;
    // Whether the reference may be quoted on the current row of tTabella (a document head, or an
    // account row for TipoDoc 799 customers and 899 suppliers); the reasons are shown.
    virtual bool CheckRiferimento(int TipoDoc, const QString &IdRiferimento, TDataSet *tTabella) = 0;
};

// A supplier document's amounts from its withholding movements (in and out of
// IDMIBrda::CalcolaImportiDocumento).
struct TDatiDocumentoRit {
    QString IdFornitore;
    QString NumDocumento;
    TDateTime DataDocumento = 0;
    int TipoLettura = -1; // -1 every movement, else only the movements of that FlTipoMovimento
    double NettoDaPagare = 0;
    double TotaleDocumento = 0;
    double ImportoRDA = 0;
    double ImportoInpsC = 0; // the movements' company INPS less the Enasarco posted on the supplier
    double ImportoInailC = 0;
    double EnasarcoC = 0; // Enasarco posted on the supplier's account
    double EnasarcoA = 0; // Enasarco posted on accounts of kind 3
    bool FlEnasarco = false;
};

// The withholding module (`DMIBrda`): payees' yearly progressives, the net amount of a fee invoice,
// the Enasarco posted for a document and the minimum contribution's top-up. It starts and commits
// no transaction.
class IDMIBrda {
public:
    virtual ~IDMIBrda() = default;
    // Adds (Segno 1) or removes (-1) the movement tMov to the payee's progressives in the caller's
    // datasets on ProgrPercepente and ProgrINAIL; false after a warning.
    virtual bool AggiornaProgPerc(int Segno, TDataSet *tMov, TDataSet *tProgPerc, TDataSet *tProgInail) = 0;
    // Its lookups and queries by name (lkTipiCollab, lkCodiciTributo, qAliquotaInps ...); null when
    // it has none of that name.
    virtual TDataSet *DataSet(const QString &nome) = 0;
    // The fees subject to contributions so far in the year of the movement tRighe stands on.
    virtual double LeggiTotaleCompensi(TDataSet *tRighe) = 0;
    // Fills the amounts of DatiDoc; true when the net amount to pay is not 0.
    virtual bool CalcolaImportiDocumento(TDatiDocumentoRit &DatiDoc) = 0;
    // The Enasarco posted for a supplier's document: on the supplier (EnasarcoC) and on the cost
    // accounts (EnasarcoA); true when entries exist.
    virtual bool CalcolaImportoEnasarco(const QString &IdFornitore, const QString &NumDocumento,
                                        TDateTime DataDocumento, double &EnasarcoC, double &EnasarcoA) = 0;
    // The contribution still due to reach the minimum of the period closed by Mese; 0 when none.
    virtual double VerificaMinimale(const QString &IdConto, const QString &IdCodiceInps, int Anno, int Mese,
                                    double Compenso, double ImportoInpsC, double ImportoInpsA) = 0;
};

// The reclassified-balance module (`DMIBAbi`): an index's value, a formula's item codes and the
// print's work table.
class IDMIBAbi {
public:
    virtual ~IDMIBAbi() = default;
    // The codes between square brackets into the list; false after a warning without a list.
    virtual bool LeggiCodiciFormula(const QString &Formula, QStringList *ListaCodici) = 0;
    // Fills the local t_StBilancioRicl from a selection of item values and the print parameters;
    // false on any error.
    virtual bool PreparaStampaBilancio(int TipoST, TDataSet *tSelezione, TDataSet *tPars) = 0;
    // The value of an index of the model for the period (TipoValore 0 Saldo, 1 SaldoRet, 2
    // SaldoPre); 0 for an index that does not exist or cannot be evaluated.
    virtual double CalcolaValoreIndice(const QString &IdModello, const QString &IdPeriodo, int TipoValore,
                                       const QString &IdIndice) = 0;
};

// The courier module (`DMIBCor`): the courier movement of a delivery note. It writes into the
// caller's movement dataset inside the caller's transaction; only the year's movement number is
// drawn at once.
class IDMIBCor {
public:
    virtual ~IDMIBCor() = default;
    // Writes or updates the movement of the head's document; true also when none is due.
    virtual bool AggiornaMovCorrieri(TDataSet *TMov, TDataSet *TTesta, int TipoDocumento, double Totale) = 0;
    virtual bool EliminaMovCorrieri(TDataSet *TMov, TDataSet *TTesta, int TipoDocumento) = 0;
    // 0 no movement, 1 one not yet collected, 2 a collected one.
    virtual int TestMovCorrieri(int TipoDocumento, int Anno, int Serie, int Numero) = 0;
};

// The twenty yearly totals of an asset card, Totale01 to Totale20 (fiscal or civil).
using TXTotaliCespiti = std::array<double, 20>;
// The revaluations still deferred, by card key.
using TXRivalutazioniSchede = std::map<int, TXTotaliCespiti>;
// One posting row of an asset's sale or disposal.
struct TDatiVenScheda {
    QString IdCausale;
    double Importo = 0;  // fiscal
    double ImportoC = 0; // civil
};

// The fixed-assets module (`DMIBCes`): what the asset forms and procedures ask of it. The datasets
// handed in are the caller's, inside the caller's transaction.
class IDMIBCes {
public:
    virtual ~IDMIBCes() = default;
    // Posts (or with FlStorno reverses) the current movement of DsMovCes into its card's totals of
    // the year and into the card; false after a warning.
    virtual bool AggiornaTotaliSchede(bool FlStorno, TDataSet *DsMovCes, TDataSet *DsCausali, TDataSet *DsTotali,
                                      TDataSet *DsSchede) = 0;
    // The card's twenty totals summed over the years, civil with TipoCalcolo 1, else fiscal; false
    // when the card has no totals in them.
    virtual bool CalcolaTotali(int Scheda, int EsercizioDa, int EsercizioA, int TipoCalcolo,
                               TXTotaliCespiti &Totali) = 0;
    // The card's state in a fiscal year: 0 in use, 1 ceased in that year, 2 ceased before; false
    // after a warning.
    virtual bool LeggiStatoCespite(int EseCorr, int IdScheda, int &Stato) = 0;
    // Raises, with the reason, when the movement of that causal may not be made on the card.
    virtual void ControllaCausaleMovimentoCespite(const QString &AIdCausale, int AIdScheda,
                                                  TDateTime ADataControllo) = 0;
    // Whether a sale or disposal falls inside the required use of an asset bought with a tax credit.
    virtual bool VenditaCespiteConCreditoImpostaAttivo(const QString &AIdCausale, int AIdScheda,
                                                       TDateTime ADataControllo) = 0;
    // The rows of a sale (TipoVen 2) or disposal (6): at most 8, their number returned; Valori is
    // sized by the operation, a fund row of another TipoVen keeping the causal the caller put there.
    virtual int CalcoloVendita(int IdScheda, int EsercizioDa, int EsercizioA, int TipoVen, bool FlParziale,
                               double ValoreVen, double ValoreVenC, double ImportoVen,
                               std::vector<TDatiVenScheda> &Valori) = 0;
};

// The cash-basis module (`DMIBBcs`): how much of a customer's or supplier's document was collected
// or paid up to a date, in the document's currency (suppliers: or the company's) with the sign of
// the document type. Reads only; the fee-invoice totals borrow its lookups and scratch datasets.
class IDMIBBcs {
public:
    virtual ~IDMIBBcs() = default;
    // The re-issue analysis of the customers in the range up to DataA, kept for the next
    // CalcolaIncassatoClienti calls.
    virtual void InitCalcoloIncassatoRS(const QString &IdClienteDa, const QString &IdClienteA, TDateTime DataA) = 0;
    virtual double CalcolaIncassatoClienti(int EsercizioPart, int ProtocolloPart, int FlTipoDocumento,
                                           TDateTime DataIncassoA, TDateTime DataDocumento,
                                           const QString &NumDocumento) = 0;
    virtual double CalcolaIncassatoFornitori(bool FlInDivisa, int EsercizioPart, int ProtocolloPart,
                                             int FlTipoDocumento, TDateTime DataIncassoA, TDateTime DataDocumento,
                                             const QString &NumDocumento) = 0;
    // A dataset of the module ("lkDitta", "lkTipiPrestazioni", "tTipiPrestazioni", "qAppo",
    // "qAppoTmp", "XSQLAppo", ...); null for a name it lacks.
    virtual TDataSet *DataSet(const QString &nome) = 0;
};

// Simplified accounting run on a cash basis (BCSP 01: FlTipoCont 2 with FlSemplificataCassa 1).
bool IsContabilitaSemplificataCassa();
// Whether the accounting causal is a transitory movement of the open-item kind TipoPartita under
// the company's cash-basis settings; never reads the causal when those settings exclude it (Flag
// true excludes it under simplified accounting).
bool IsCausaleMovTransitorio(const QString &IdCausale, int TipoPartita, bool Flag);

class IServiziContabilita {
public:
    virtual ~IServiziContabilita() = default;
    // Each null while its module does not exist.
    virtual IDMIBPos *Pos() = 0;
    virtual IDMIBIdm *Idm() = 0;
    virtual IDMIEBAS *EBAS() = 0;
    virtual IDMIBPCF *PCF() = 0;
    virtual IDMIBCge *Cge() { return nullptr; }
    // The letter-of-intent choice for a form of the owner; null while the dialog is not available.
    virtual std::unique_ptr<ISelezioneLettereIntento> CreaSelezioneLettereIntento(QWidget * /*owner*/) { return nullptr; }
    virtual IDMIBCan *Can() { return nullptr; }
    virtual IDMIBMin *Min() { return nullptr; }
    virtual IDMIBNam *Nam() { return nullptr; }
    virtual IDMIBrda *Rda() { return nullptr; }
    virtual IDMIBAbi *Abi() { return nullptr; }
    virtual IDMIBCor *Cor() { return nullptr; }
    virtual IDMIBCes *Ces() { return nullptr; }
    virtual IDMIBPra *Pra() { return nullptr; }
    virtual IDMIBBcs *Bcs() { return nullptr; }
};

// Not owned; null removes them.
void InstallaServiziContabilita(IServiziContabilita *servizi);
// Null until src/accounting installs them.
IServiziContabilita *ServiziContabilita();
