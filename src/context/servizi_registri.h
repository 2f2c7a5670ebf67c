#pragma once
// What the registries module answers the company context. The registries sit above the context:
// they install their services at start-up; until then (and in the tests that install nothing) the
// context takes every answer as no.

#include "base/tdatetime.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QWidget;
class TDataSet;
class TField;
class TXDatabase;
class TXQuery;
struct TDatiBarcode;
struct TDatiListino;
struct TParamAssegnaIdIvaClienteUE;
struct TXParamLeggiPrezzoListino;
class TXElencoModificheListino;

// A form's save, run by Safe_SalvaDocumento; true when it saved.
using TXSalvaDocumento = std::function<bool()>;

// The request of a balance recalculation of a customer or supplier.
struct TCalcolaSaldiCF {
    int FlTipoDoc = -1;
    bool FlMonteOrdini = false, FlDaFatturare = false, FlFatturato = false, FlScoperto = false,
         FlInsoluto = false, FlScaduto = false;
    QString IdContoTp;
    QString IdConto;
    bool FlDefinitivo = true;
};

// The areas of documents whose season the apparel module checks.
enum TXAreaDoc { ADVendite, ADAcquisti, ADOrdiniCli, ADOrdiniFor, ADMagazzino };

class IServiziRegistri {
public:
    virtual ~IServiziRegistri() = default;
    // The apparel-module product test: 0 the product belongs to a sector, 1 it also has its own
    // price management (priced by quantity details).
    virtual bool MBASTestProdotto(int tipoCtrl, const QString &idProdotto) = 0;
    // Whether a product code may be used on a document of DataDoc (refusals shown as warnings);
    // false without registries.
    virtual bool TestProdotto(TDataSet * /*TArticoli*/, const QString & /*Codice*/, TDateTime /*DataDoc*/,
                              bool /*FlProvvisorio*/)
    {
        return false;
    }
    // The product behind a code read on a document row, tried by the search kinds in the caller's
    // order (1 product code, 2 the account's item code, 3 a general or supplier barcode, 4 the
    // account's barcode; 0 none); DatiBarcode (may be null) receives a decoded in-store barcode.
    // QAppo is the caller's work query. The product found, else the code searched; without
    // registries the code searched.
    virtual QString CercaProdotto(TXQuery * /*QAppo*/, const QString &Prodotto, const QString & /*TipoConto*/,
                                  const QString & /*Conto*/, const std::array<int, 4> & /*OrdineRicerca*/,
                                  TDatiBarcode * /*DatiBarcode*/)
    {
        return Prodotto;
    }
    // The fiscal year's position (from 1) in the company's fiscal-year table; 0 when absent.
    virtual int GetPosizioneEsercizio(int) { return 0; }
    // How documents of an area check the season: 0 seasons not managed, 1 checked, 2 only shown;
    // 0 without registries.
    virtual int VMTestStagione(TXAreaDoc /*AreaDoc*/) { return 0; }
    // The row kinds without head discounts for withholdings, read for the company first asked:
    // emptied at each company initialisation.
    virtual void SvuotaListaTRRitDocs() {}
    // Whether a row kind is kept out of the header discounts for withholdings (only while the
    // company withholds on documents); false without registries.
    virtual bool RitDocsTRScontiTesta(int /*TipoRigo*/) { return false; }
    // The rate of a currency at a date (TipoRic 0: that day's row only); both 0 without registries.
    virtual void LeggiCambio(const QString & /*IdDivisa*/, TDateTime /*DataTest*/, int /*TipoRic*/,
                             TDateTime &DataCambio, double &Cambio)
    {
        DataCambio = 0;
        Cambio = 0;
    }
    // An amount of a year's accounting currency in euro or in lire; 0 without registries.
    virtual double ValLireEuro(double /*Importo*/, int /*Esercizio*/, TDateTime /*DataMovimento*/, bool /*FlEuro*/)
    {
        return 0;
    }
    // The reference text of a document laid out by the company's reference formats for its type
    // and causal; the default text when no format applies.
    virtual QString ImpostaRiferimentoDoc(int /*TipoDoc*/, const QString & /*IdCausale*/, int /*Anno*/, int /*Serie*/,
                                          int /*Numero*/, const QString &RifDocOri, bool /*FormattaNumero*/)
    {
        return RifDocOri;
    }
    // Reopens a table of document heads on its condition, or on the company's window of the latest
    // documents (order, row limit, fixed condition) when it has none.
    virtual void AttivaFiltroMovDoc(TDataSet * /*TabTesta*/, const QString & /*FiltroW*/,
                                    const QString & /*FiltroWVuoto*/, const QString & /*FiltroO*/,
                                    const QString & /*FiltroFisso*/)
    {
    }
    // Runs a form's save with the form disabled and its pending edit completed first, then gives the
    // focus back; the save's own answer.
    virtual bool Safe_SalvaDocumento(QWidget * /*F*/, const TXSalvaDocumento &SalvaDocumento)
    {
        return SalvaDocumento && SalvaDocumento();
    }
    // An entry of the application event log (an error shown as a warning, not raised).
    // Without the registries module, on the company connection.
    virtual void RegistraLogEventi(const QString &IdEvento, int FlStato, const QStringList &TestoLog);
    // Whether an account's destination may be used on a document of that date (0: the working
    // date) and, with CtrlTipoDest 0 or more, is of that kind; a refusal is shown as a warning.
    virtual bool TestDestinazione(TDataSet * /*TDestinazioni*/, const QString & /*CodiceTp*/,
                                  const QString & /*Codice*/, int /*IdDestinazione*/, TDateTime /*DataDoc*/,
                                  int /*CtrlTipoDest*/)
    {
        return false;
    }
    // Whether a row of the table holds the value (an SQL literal) in the column.
    virtual bool CodiceInUso(const QString & /*NomeCampo*/, const QString & /*NomeTabella*/,
                             const QString & /*Valore*/)
    {
        return false;
    }
    // The key of a detail's stock balance in the work lists of taken quantities: product, phase,
    // variant, location and lot, each followed by the character 1, then the dimension when the
    // detail has one (Indice above 0: the fields numbered by it); empty without registries.
    virtual QString CreaChiaveXTmpProgressivi(const QString & /*IdProdotto*/, TDataSet * /*TDettaglio*/,
                                              int /*Indice*/, const QString & /*IdFase*/)
    {
        return QString();
    }
    // A unit price moved from one conversion factor to another at DecPrezzo decimals.
    virtual double ConvPrezzoProdotto(double Prezzo, double OldFattConvProd, double NewFattConvProd, int DecPrezzo);
    // Rewrites the derived price lists from their rules for the changes of their source at the
    // exchange date; false after the registries' own warning. Nothing to rewrite without registries.
    virtual bool AggiornaPrezziDaRegole(TXElencoModificheListino * /*VElencoDL*/, TDateTime /*DataCambio*/)
    {
        return true;
    }
    // The price and discounts of a product for a request (the stock engine's valuation asks with
    // class 3); the answer as initialised (nothing found) without registries.
    virtual void LeggiPrezzoSconti(const TXParamLeggiPrezzoListino &Richiesta, TDatiListino &DatiListino);
    // Writes the first discount fields of a record being edited, as many as the company uses for
    // heads or rows; nothing without registries.
    virtual void AssegnaSconti(TDataSet * /*DS*/, const QString & /*Prefisso*/, double /*Sconto1*/,
                               double /*Sconto2*/, double /*Sconto3*/, double /*Sconto4*/, double /*Sconto5*/,
                               bool /*FlTesta*/)
    {
    }
    // The suite's customer-order and delivery-note forms on one document; nothing without registries.
    virtual void EseguiGestioneOrdiniClienti(qint64 /*KTesta*/) {}
    virtual void EseguiGestioneDdtClienti(qint64 /*KTesta*/) {}
    // Whether a price-list code may be used: TipoLis 0 refuses purchase lists, 1 sales lists
    // (with the registries' own warnings); accepted without registries.
    virtual bool TestCodiceListino(const QString & /*Codice*/, int /*TipoLis*/, bool /*AccettaNullo*/) { return true; }
    // Prices the current row of TRighe by the document's kind (TipoChiamata 0 price and discounts, 1
    // only special offers and contracts by quantity, 2 nothing); false after the registries' own
    // warning. Without registries the row stays as it is.
    virtual bool AssegnaPrezzoRigoDoc(TDataSet * /*TTesta*/, TDataSet * /*TRighe*/, TDataSet * /*lkArticoli*/,
                                      int /*TipoDoc*/, int /*FlTipoAnagrafica*/, int /*TipoChiamata*/, int &KContratto,
                                      int &FlQuantita, TDatiListino & /*DatiListino*/)
    {
        KContratto = 0;
        FlQuantita = 0;
        return true;
    }
    // Recomputes the stored balances of an account after a document of TipoDoc; false when the
    // recalculation failed. Nothing to recompute without registries.
    virtual bool AggiornaSaldiCF(const QString & /*Tipo*/, const QString & /*IdConto*/, int /*TipoDoc*/) { return true; }
    // The VAT account of the sales of an OSS or IOSS regime (1, 2) of the causal; the account given
    // for any other regime, and without registries.
    virtual QString GetContoIvaOSS(int /*AFlTipoRegime*/, const QString &AIdContoIva, const QString & /*AIdCausaleCont*/)
    {
        return AIdContoIva;
    }
    // The discounts of the discount rules for an account (or its business activity), a currency, a
    // date and an amount: five discounts and FlTrovato (0 when found); five zeros and FlTrovato -1
    // without registries.
    virtual void LeggiScontiSI(const QString & /*IdAttivita*/, const QString & /*IdContoTp*/,
                               const QString & /*IdConto*/, const QString & /*IdDivisa*/, TDateTime /*DataTest*/,
                               double /*Valore*/, int /*Decimali*/, double &Sconto1, double &Sconto2,
                               double &Sconto3, double &Sconto4, double &Sconto5, int &FlTrovato)
    {
        Sconto1 = Sconto2 = Sconto3 = Sconto4 = Sconto5 = 0;
        FlTrovato = -1;
    }
    // The balance recalculation of an account: its result (0 or more done, -1 failed after a
    // message); nothing is recomputed without registries.
    virtual int CalcolaSaldiCF(const TCalcolaSaldiCF & /*Parametri*/, int /*TipoCFG*/) { return 0; }
    // totals: withholding
    // The withholding parameters of a kind (1 base, 2 additional) valid at a date: share and rate as
    // percentages; ceiling, its kind and its date stay as the caller set them when no dated row
    // applies. Without registries nothing is changed.
    virtual void RDAAttivaLeggiParametri(TDateTime /*DataRicerca*/, int /*TipoRicerca*/, double & /*PercAss*/,
                                         double & /*PercRit*/, double & /*Massimale*/, int & /*TipoCalcoloMassimale*/,
                                         TDateTime & /*DataMassimale*/)
    {
    }
    // Lowers a withholding base to what the year's ceiling leaves after the invoices already issued
    // (0 when nothing is left); unchanged without registries.
    virtual void RDACalcolaImponibile(int /*TipoRDA*/, double /*Massimale*/, int /*NumDec*/, int /*FlTipoCalcMassimale*/,
                                      TDataSet * /*DsTestaDoc*/, double & /*TotaleImponibileRDA*/, int /*FlSoggettoRda*/,
                                      int /*FlTipoRda*/, TDateTime /*DataMassimale*/)
    {
    }
    // The expenses of an open customer order that count against a letter of intent; 0 without
    // registries.
    virtual double LeggiSpeseOrdiniIntento(int /*AKOrdineT*/) { return 0; }
    // The same for an open supplier order.
    virtual double LeggiSpeseOrdiniForIntento(int /*AKOrdineT*/) { return 0; }
    // Whether a VAT code is an export exemption of the kind: 1 needs a letter of intent, 2 the
    // intra-community kind; none without registries.
    virtual bool CheckTipoEsportazione(const QString & /*IdIva*/, int /*FlTipo*/) { return false; }
    // Fills a new account record from a customer ("CL") or supplier ("FO"), appending one when the
    // dataset is neither editing nor inserting. False with the reason in ErrMsg; without registries
    // nothing can be copied.
    virtual bool CopiaAnagrafica(TDataSet * /*tAnagrafica*/, const QString & /*IdContoTp*/,
                                 const QString & /*IdConto*/, QString &ErrMsg)
    {
        ErrMsg = QStringLiteral("Gestione anagrafiche di base non disponibile");
        return false;
    }
    // Copies an account's active destinations, or contacts, to another account, dated with the
    // working date; the caller's transaction decides whether they stay. False with ErrMsg.
    virtual bool CopiaAnagraficaDestinazioni(const QString & /*IdContoTpDa*/, const QString & /*IdContoDa*/,
                                             const QString & /*IdContoTpA*/, const QString & /*IdContoA*/,
                                             QString &ErrMsg)
    {
        ErrMsg = QStringLiteral("Gestione anagrafiche di base non disponibile");
        return false;
    }
    // Whether the product is kept by storage location (in the warehouse, when one is given);
    // FlArt 0 or more is the product's FlGesGruppi as the caller knows it, negative to read it.
    // No locations without registries.
    virtual bool TestUbicazione(const QString & /*IdProdotto*/, int /*IdMagazzino*/, int /*FlArt*/) { return false; }
    // Whether a VAT exemption code is one that purchases under a letter of intent use; no without
    // registries.
    virtual bool CheckEsenzioneAcquisti(const QString & /*IdIva*/) { return false; }
    virtual bool CopiaAnagraficaContatti(const QString & /*IdContoTpDa*/, const QString & /*IdContoDa*/,
                                         const QString & /*IdContoTpA*/, const QString & /*IdContoA*/,
                                         QString &ErrMsg)
    {
        ErrMsg = QStringLiteral("Gestione anagrafiche di base non disponibile");
        return false;
    }
    // The fiscal year containing the date, or -1 (with FlCheck a closed year too), after a warning
    // when FlMessaggi; -1 without registries.
    virtual int LeggiEsercizio(TDateTime /*vvData*/, bool /*FlCheck*/, bool /*FlMessaggi*/) { return -1; }
    // What documents of a kind (1 sales, 11 purchases...) took from a letter of intent, leaving out
    // KTestaDoc; nothing without registries.
    virtual double CalcolaTotLettIntento(int /*TipoDoc*/, int /*KLettera*/, int /*KTestaDoc*/,
                                         const QString & /*IdCliFor*/)
    {
        return 0;
    }
    // The title of a document for reports and descriptions (its type's name and reference); empty
    // without registries.
    virtual QString GetTitoloReport(int /*FlTipoDoc*/, TDataSet * /*TabTesta*/) { return QString(); }
    // An entry of the event log with who, when and where before the message; without the
    // registries module, the message alone on the company connection.
    virtual void RegistraLogEventiInfo(const QString &IdEvento, int FlStato, const QString &Messaggio)
    {
        RegistraLogEventi(IdEvento, FlStato, QStringList{Messaggio});
    }
    // Whether the account exists in the chart of accounts (and, with ChkStato, is not blocked or
    // its use confirmed); accepted without registries.
    virtual bool TestCodiceConto(const QString & /*Tipo*/, const QString & /*Codice*/, bool /*ChkStato*/) { return true; }
    // Whether the account is under split payment at that date; false without registries.
    virtual bool CheckDataInSplitPayment(const QString & /*IdContoTp*/, const QString & /*IdConto*/,
                                         TDateTime /*DataElab*/)
    {
        return false;
    }
    // --- totals: header reading
    // The e-invoice recipient code of an account's destination valid at the date; empty when there
    // is none, and without registries.
    virtual QString GetRecapitoPA(const QString & /*IdContoTp*/, const QString & /*IdConto*/, int /*IdDestinazione*/,
                                  TDateTime /*DataDocumento*/)
    {
        return QString();
    }
    // --- totals: fee invoices
    // A fixed text of the documents in the language (the base text when the language has none);
    // empty without registries.
    virtual QString LeggiVoce(int /*Voce*/, int /*Lingua*/) { return QString(); }

    // --- document services
    // The competence date of a document date: kind 0 the date, any other the last day of its
    // month; the registries' standard rule without registries.
    virtual TDateTime DataCompetenzaDoc(int TipoData, TDateTime DataDoc);
    // The empty competence dates of the row being edited, from the head (FlGestione 1) or from the
    // accounting competence date (2, the head's date when none); any other kind clears them. The
    // registries' standard rule without registries.
    virtual void AssegnaDateCompetenzaRigoDoc(int FlGestione, TDataSet *tTesta, TDataSet *tRighe,
                                              TDateTime ADataCompetenzaContabile);
    // The credit state of an account; -1 (not applicable) without registries.
    virtual int TestStatoAmm(const QString & /*IdContoTp*/, const QString & /*IdConto*/, double /*ValoreAggiuntivo*/)
    {
        return -1;
    }
    // Whether the type is one of the sales documents (0, 1, 2, 4, 6, 101).
    virtual bool CheckIsDocumentoVendita(int AFlTipoDocumento);
    // The head's OSS regime for sales invoices and retail sales (types 1 and 6); -1 for any other.
    virtual int GetTipoRegimeOSSDocumento(int ATipoDocumento, TDataSet *ADsTestaDoc);
    // The code of a gift row in place of IdIva; the code itself without registries.
    virtual QString AssegnaIdIvaBase(const QString &IdIva, int /*TipoRigo*/, int /*TipoDoc*/) { return IdIva; }
    // The VAT code of an exempt row from the exemption and the product; the exemption itself
    // without registries.
    virtual QString AssegnaIdEsenzioneBase(const QString &IdEsenzione, const QString & /*IdProdotto*/, int /*TipoRigo*/,
                                           int /*TipoDoc*/)
    {
        return IdEsenzione;
    }
    // The code of the EU private customer's country in place of AIdIva; left without registries.
    virtual void AssegnaIdIvaClientePrivatoUE(const TParamAssegnaIdIvaClienteUE & /*AParametri*/, QString & /*AIdIva*/) {}
    // The revenue (FlCR 0) or cost (FlCR 1) counterpart of a row type for the account and warehouse;
    // false (none) without registries.
    virtual bool TrovaContropartita(const QString & /*TipoRicavo*/, const QString & /*ContoTp*/,
                                    const QString & /*Conto*/, int /*Magazzino*/, QString & /*Ricavo*/,
                                    QString & /*ContoCCR*/, QString & /*VoceCR*/, QString & /*Commessa*/,
                                    int /*FlCR*/, bool /*FlStorno*/)
    {
        return false;
    }
    // The accounts of the current row of a document; false (none computed) without registries.
    virtual bool CalcolaContiRigo(int /*TipoDoc*/, TDataSet * /*tTesta*/, TDataSet * /*tRighe*/, QString & /*IdConto*/,
                                  QString & /*IdContoCCR*/, QString & /*IdVoceCR*/, QString & /*IdCommessa*/)
    {
        return false;
    }
    // The head's exemption from its account, letter, destination and causal; nothing without
    // registries.
    virtual void ImpostaIdEsenzione(int /*FlTipoAnagrafica*/, TDataSet * /*Testa*/, TDateTime /*vvData*/,
                                    int /*FlTipoDocumento*/)
    {
    }
    // The number of the account's letters of intent valid at the date; 0 without registries.
    virtual int CheckMultiEsenzione(const QString & /*IdContoTp*/, const QString & /*IdConto*/, TDateTime /*vDataDoc*/,
                                    int /*FlDogana*/)
    {
        return 0;
    }
    // --- document services: letters of intent
    // Whether the account row DsCli is positioned on needs no letter or has one valid at DataTest;
    // accepted without registries.
    virtual bool LettIntentoValida(TDateTime /*DataTest*/, TDataSet * /*DsCli*/, int /*FlTipoAnagrafica*/,
                                   int /*FlDogana*/)
    {
        return true;
    }
    // The key of the account's first letter valid at the date ("CL" customers, "FO" suppliers
    // without customs letters); 0 for none, and without registries.
    virtual int LetteraIntentoValida(const QString & /*IdContoTp*/, const QString & /*IdConto*/, TDateTime /*Data*/)
    {
        return 0;
    }
    // The letter's FlTipoOperazione; -1 when there is no such letter, and without registries.
    virtual int TestTipoLetteraIntento(int /*KLettera*/) { return -1; }
    // Whether the document's value and what other documents used stay within the letter (with
    // FlMessaggi the registries' warning or question beyond it); accepted without registries.
    virtual bool TestLetteraIntentoImporto(int /*TipoDoc*/, int /*KLettera*/, int /*KTestaDoc*/,
                                           const QString & /*IdCliFor*/, double /*CvlDocumento*/, bool /*FlMessaggi*/)
    {
        return true;
    }
    // The warehouse a document row takes from the user's rules, the causal's, the head's and the
    // product's warehouses, written into CampoMagazzino; nothing without registries.
    virtual void AssegnaMagazzinoRigo(int /*FlTipoDocumento*/, int /*IdUtente*/, const QString & /*IdCausale*/,
                                      int /*IdMagTesta*/, int /*IdMagCausale*/, int /*IdMagProdotto*/,
                                      TField * /*CampoMagazzino*/)
    {
    }
    // A new lot of the product (FlRegistra: posted at once); false without registries.
    virtual bool InserisciNuovoLotto(TDataSet * /*TabLotti*/, const QString & /*IdProdotto*/, const QString & /*IdLotto*/,
                                     const QString & /*FlTipoLotto*/, int /*FlTipoDocumento*/, TDateTime /*DataDocumento*/,
                                     TDateTime /*DataRegistrazione*/, bool /*FlRegistra*/)
    {
        return false;
    }
    // The date the lots of a document take; without registries the document's date.
    virtual TDateTime GetDataXLotti(int /*TipoData*/, int /*TipoDoc*/, TDataSet * /*dsTestaDoc*/, TDateTime DataDocNoTesta)
    {
        return DataDocNoTesta;
    }
    // The translation of a coded table's description in a language; empty without registries.
    virtual QString LeggiDescrizioneLingua(const QString & /*Tabella*/, const QString & /*Codice*/, int /*IdLingua*/)
    {
        return QString();
    }
    // Whether an account may be used on a document of DataDoc (FlagTest: the document kind's use
    // mark), refusals shown by the registries; accepted without registries.
    virtual bool TestContoTp(TDataSet * /*TConti*/, TDataSet * /*TStato*/, const QString & /*Codice*/,
                             const QString & /*CodiceTp*/, int /*FlagTest*/, TDateTime /*DataDoc*/)
    {
        return true;
    }
    // Whether the company's OSS (IOSS) start date is set and not after the date; false without
    // registries.
    virtual bool IsDataValidaOSS(TDateTime /*AData*/) { return false; }
    virtual bool IsDataValidaIOSS(TDateTime /*AData*/) { return false; }
    // The OSS regime of a document to the customer at the date (1 OSS, 2 IOSS); 0 without registries.
    virtual int CalcolaTipoRegimeOSSDocumento(const QString & /*AIdCliente*/, int /*AIdDestinazione*/,
                                              TDateTime /*ADataDocumento*/)
    {
        return 0;
    }
};

// Not owned; null removes them.
void InstallaServiziRegistri(IServiziRegistri *servizi);
IServiziRegistri *ServiziRegistri();

// False when no registries are installed.
bool MBASTestProdotto(int tipoCtrl, const QString &idProdotto);
// False when no registries are installed.
bool TestProdotto(TDataSet *TArticoli, const QString &Codice, TDateTime DataDoc, bool FlProvvisorio);
// 0 when no registries are installed.
int GetPosizioneEsercizio(int esercizio);
// 0 (seasons not managed) when no registries are installed.
int VMTestStagione(TXAreaDoc AreaDoc);
// The default text when no registries are installed.
QString ImpostaRiferimentoDoc(int TipoDoc, const QString &IdCausale, int Anno, int Serie, int Numero,
                              const QString &RifDocOri, bool FormattaNumero);
// Accepted when no registries are installed.
bool TestCodiceListino(const QString &Codice, int TipoLis, bool AccettaNullo);
// 0 (nothing recomputed) when no registries are installed.
int CalcolaSaldiCF(const TCalcolaSaldiCF &Parametri, int TipoCFG);
// Nothing happens when no registries are installed.
void AttivaFiltroMovDoc(TDataSet *TabTesta, const QString &FiltroW, const QString &FiltroWVuoto,
                        const QString &FiltroO, const QString &FiltroFisso);
// The save alone, as it is, when no registries are installed.
bool Safe_SalvaDocumento(QWidget *F, const TXSalvaDocumento &SalvaDocumento);
// False when no registries are installed.
bool TestDestinazione(TDataSet *TDestinazioni, const QString &CodiceTp, const QString &Codice, int IdDestinazione,
                      TDateTime DataDoc, int CtrlTipoDest);
// False when no registries are installed. Valore is an SQL literal: texts through QuotedStrN.
bool CodiceInUso(const QString &NomeCampo, const QString &NomeTabella, const QString &Valore);
// Computed here when no registries are installed: the rule is the registries' standard one.
double ConvPrezzoProdotto(double Prezzo, double OldFattConvProd, double NewFattConvProd, int DecPrezzo);
// Both 0 when no registries are installed.
void LeggiCambio(const QString &IdDivisa, TDateTime DataTest, int TipoRic, TDateTime &DataCambio, double &Cambio);
// 0 when no registries are installed.
double ValLireEuro(double Importo, int Esercizio, TDateTime DataMovimento, bool FlEuro);
// False (no locations) when no registries are installed.
bool TestUbicazione(const QString &IdProdotto, int IdMagazzino, int FlArt);
// Nothing happens when no registries are installed.
void EseguiGestioneOrdiniClienti(qint64 KTesta);
void EseguiGestioneDdtClienti(qint64 KTesta);
// Empty when no registries are installed.
QString GetRecapitoPA(const QString &IdContoTp, const QString &IdConto, int IdDestinazione, TDateTime DataDocumento);
