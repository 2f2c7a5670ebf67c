#pragma once
// What the documents library answers the business folders that stand beside it: the variants'
// lookup of the document-services module and the document totals engine. The document-services
// module installs itself when it is created and takes itself away when destroyed; until then
// ServiziDocumenti() is null and the callers do without.

#include "base/tdatetime.h"

#include <QString>
#include <array>
#include <functional>

class TDataSet;
class TKFormati;
class TXDataSet;
class TXlkTable;
class TXQuery;
// The VAT summary a document brings to be compared with the computed one.
class TXDatiIvaTotDoc;

// One instalment entered by hand.
struct TElencoScadenze {
    QString IdTipoMov; // schedule movement type
    TDateTime Scadenza = 0;
    double Rata = 0;
    double Acconto = 0; // its share of the deductions
    double Netto = 0;
};

// What a caller hands the totals engine: the first seven fields are the caller's (with
// FlScadenzeVariabili, ElencoScadenze and DatiIvaDocumento, which it may preset); the engine's
// header reading fills the others from the header.
struct TXParam_TotaliDocs {
    int FlTipoDocumento = 0;
    TDataSet *DST = nullptr;      // header, positioned on the document
    TXDataSet *DSR = nullptr;     // rows of the document
    TDataSet *DSTotDoc = nullptr; // receives the header totals; null when none
    TDataSet *DSTotali = nullptr; // the document's totals table; null when the totals are not stored
    TXQuery *QAppo = nullptr;
    int TipoOperazione = 0;

    QString IdClienteTp;
    QString IdCliente;
    int IdDestinazione = 0;
    QString IdCausale;
    QString IdDivisa;
    double Cambio = 0;    // document currency to accounting currency
    double CambioDoc = 0; // as written in the header
    TDateTime DataDoc = 0;
    TDateTime DataDiv = 0; // the payment term runs from here
    QString IdPagamento;
    QString IdAgente1;
    double ProvvAgente1 = 0;
    QString IdAgente2;
    double ProvvAgente2 = 0;
    QString IdAgente3;
    double ProvvAgente3 = 0;
    // Percentages already carrying the company's discount sign.
    double Sconto1 = 0;
    double Sconto2 = 0;
    double Sconto3 = 0;
    double Sconto4 = 0;
    double Sconto5 = 0;
    double ScontoPag = 0;
    double SpeseTrasporto = 0;
    double SpeseImballo = 0;
    double SpeseVarie = 0;
    double SpeseArt15 = 0;
    double SpeseIncasso = 0;
    double Acconto = 0;
    double Abbuono = 0;
    double ValoreVoucher = 0;
    double Arrotondamenti = 0;
    double ScontoAPagare = 0;
    double ValoreContributo = 0;
    bool FlSpeseBolli = false;
    bool FlSpeseIncasso = false;
    bool FlSpeseBolliEse = false;
    QString IdListino;
    int FlTipoDoc = 0;
    int FlScadVariate = 0;
    double TotaleManodopera = 0;
    TDateTime DataRicerca = 0; // fixed codes are looked up at this date
    int FlDurata = 0;
    int FlTipoRdA = 0;
    double IncassoTicket = 0;
    int DecDivisa = 0;
    int DecLire = 0;
    bool FlProvvigioniRigo = false;
    bool FlAgentiRigo = false;
    bool FlScontoProvv = false;
    int TipoCalcoloProvv = 0;
    bool FlScadenzeVariabili = false;
    int FlTipoRipartizione = 0;
    int FlGesDateCompetenza = 0;
    int FlTipoIvaSpese = 0;
    double BolloEsenzione = 0;
    double MinBolloEsenzione = 0;
    bool Scorporo = false; // prices include VAT
    QString IdCausaleCont;
    bool FlIvaManodopera = false;
    bool FlNotaCredito = false;
    int TipoEmissione = 0;
    bool FlFatturaXML = false;
    bool CalcolaScontoSuImportoLordo = false;
    bool ArrotondaImportoScontoTesta = false;
    int FlFattCEE = 0; // 2 reverse charge
    QString IdEsclusione;
    QString IdRicavoCliente;
    int FlSoggettoRDA = 0;
    int FlRaggFattura = 0;
    std::array<TElencoScadenze, 81> ElencoScadenze{};
    int KFatturaXML = 0;
    TXDatiIvaTotDoc *DatiIvaDocumento = nullptr; // not owned
};

// A letter of intent as read for a document.
struct tLetteraIntento {
    TDateTime DataTest = 0;
    QString IdContoTp;
    QString IdConto;
    int KLettera = 0;
    QString NumLettIntento;
    double NumProtIntento = 0;
    TDateTime DataLettIntento = 0;
    TDateTime DataProtIntento = 0;
    QString ProtTelematico;
    QString ProtDocumento;
    TDateTime DataRicevuta = 0;

    void Inizializza() { *this = tLetteraIntento(); }
};

// The callbacks a caller hands the generation of document rows (an empty function: not supplied):
// the row check before each post, the row valuation in place of the default one, the goods total
// recomputed when a generation ends, the new-record event of the dataset receiving the rows.
using TXControllaRigheDoc = std::function<bool(TDataSet *DataSet, bool FlCheck, bool CtrlBlk)>;
using TXCalcolaImportiRigoDoc = std::function<void(TDataSet *dsTTesta, TDataSet *dsTRighe, bool FlDaCalcField)>;
using TXCalcolaTotMerceDoc = std::function<void()>;
using TDataSetNotifyEvent = std::function<void(TDataSet *)>;

// The document generator as the modules that import documents use it: its settings, its tables
// and the seven steps of each kind, run in the generator's own order (see ElaboraDocumenti).
class IGeneraDocumenti {
public:
    virtual ~IGeneraDocumenti() = default;
    virtual void InitVariabiliCFG() = 0;
    // The generator's tables by name (TRSBolleTC .. TRSProtMagazzino); null for a name it lacks.
    virtual TDataSet *DataSetModulo(const QString &nome) = 0;

    virtual bool CompletaTestaOFC(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT) = 0;
    virtual bool ControllaTestaOFC(TDataSet *dsTesta) = 0;
    virtual bool CompletaRigoOFC(TDataSet *dsTesta, TDataSet *dsRigo, bool AssegnaPrezzo) = 0;
    virtual bool ControllaRigoOFC(TDataSet *dsTesta, TDataSet *dsRigo) = 0;
    virtual bool AggiornaDatiTestaOFC(TDataSet *dsTesta) = 0;
    virtual bool AggiornaDatiRigheOFC(TDataSet *dsTesta, TDataSet *dsRigo) = 0;
    virtual bool AggiornaDatiDettagliOFC(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio) = 0;

    virtual bool CompletaTestaORC(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT) = 0;
    virtual bool ControllaTestaORC(TDataSet *dsTesta) = 0;
    virtual bool CompletaRigoORC(TDataSet *dsTesta, TDataSet *dsRigo, bool AssegnaPrezzo) = 0;
    virtual bool ControllaRigoORC(TDataSet *dsTesta, TDataSet *dsRigo) = 0;
    virtual bool AggiornaDatiTestaORC(TDataSet *dsTesta) = 0;
    virtual bool AggiornaDatiRigheORC(TDataSet *dsTesta, TDataSet *dsRigo) = 0;
    virtual bool AggiornaDatiDettagliORC(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio) = 0;

    virtual bool CompletaTestaDDT(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT) = 0;
    virtual bool ControllaTestaDDT(TDataSet *dsTesta) = 0;
    virtual bool CompletaRigoDDT(TDataSet *dsTesta, TDataSet *dsRigo, bool AssegnaPrezzo) = 0;
    virtual bool ControllaRigoDDT(TDataSet *dsTesta, TDataSet *dsRigo) = 0;
    virtual bool AggiornaDatiTestaDDT(TDataSet *dsTesta) = 0;
    virtual bool AggiornaDatiRigheDDT(TDataSet *dsTesta, TDataSet *dsRigo) = 0;
    virtual bool AggiornaDatiDettagliDDT(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio) = 0;

    virtual bool CompletaTestaFAT(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT) = 0;
    virtual bool ControllaTestaFAT(TDataSet *dsTesta, bool FlCtrlPIvaCFis) = 0;
    virtual bool CompletaRigoFAT(TDataSet *dsTesta, TDataSet *dsRigo, bool AssegnaPrezzo) = 0;
    virtual bool ControllaRigoFAT(TDataSet *dsTesta, TDataSet *dsRigo) = 0;
    virtual bool AggiornaDatiTestaFAT(TDataSet *dsTesta) = 0;
    virtual bool AggiornaDatiRigheFAT(TDataSet *dsTesta, TDataSet *dsRigo) = 0;
    virtual bool AggiornaDatiDettagliFAT(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio) = 0;

    virtual bool CompletaTestaMAG(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT) = 0;
    virtual bool ControllaTestaMAG(TDataSet *dsTesta) = 0;
    virtual bool CompletaRigoMAG(TDataSet *dsTesta, TDataSet *dsRigo) = 0;
    virtual bool ControllaRigoMAG(TDataSet *dsTesta, TDataSet *dsRigo) = 0;
    virtual bool AggiornaDatiTestaMAG(TDataSet *dsTesta) = 0;
    virtual bool AggiornaDatiRigheMAG(TDataSet *dsTesta, TDataSet *dsRigo) = 0;
    virtual bool AggiornaDatiDettagliMAG(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio) = 0;

    virtual bool ElaboraDocumenti(TDataSet *cdsDocumentiT, TDataSet *cdsDocumentiR, TDataSet *cdsDocumentiD) = 0;
};

class IServiziDocumenti {
public:
    virtual ~IServiziDocumenti() = default;
    // The one-row lookup of the product variants by IdVariante (DsVariante among its columns).
    virtual TXlkTable *LkVarianti() = 0;
    // The totals of a document (Flag: of what remains to be delivered); errors are raised. False
    // when the rows did not fit the engine's tables or the totals were not stored.
    virtual bool CalcolaTotaliDocs(TXParam_TotaliDocs &Param, bool Flag) = 0;
    // The header's instalment text brought in line with the instalments; answers the change code.
    virtual int ImpostaScadenzario(TDataSet *Dataset, TXParam_TotaliDocs &Param) = 0;
    // The generator's single instance (made on first call); null without the documents module.
    virtual IGeneraDocumenti *GeneraDocumentiInstance() { return nullptr; }
    // The sales module's one-row lookup of the stored totals of delivery notes (TipoDoc 0) or
    // invoices (1), located on the head key, "TipoRecord" and "Progressivo"; null for another type
    // or without the sales module.
    virtual TXlkTable *LkTotaliDocVendita(int /*TipoDoc*/) { return nullptr; }

    // --- document services
    // The competence date of a document date: kind 0 the date, any other the end of its month.
    virtual TDateTime DataCompetenzaDoc(int TipoData, TDateTime DataDoc, TDataSet *Tabella) = 0;
    // The next number of a document type, year and series over a dataset of ProtDocumenti: 0 when
    // the numbering row is missing, -1 on an error (shown).
    virtual int GetProtocolloDoc(TDataSet *Tabella, int TipoDoc, int Anno, int Serie) = 0;
    // Stores a registered number (TipoAgg 0) or the cancellation of the last one (TipoAgg 1), in
    // the caller's transaction; false after a warning.
    virtual bool SetProtocolloDoc(TDataSet *Tabella, int TipoDoc, int Anno, int Serie, int Numero, int TipoAgg,
                                  TDateTime DataDoc, bool FlControllaData) = 0;
    // Rewrites the totals of what a delivery note (0, 10), order (2, 12) or offer (4) still has to
    // deliver, from its header dataset; nothing for other types. Errors are raised.
    virtual void AggiornaTotDocDaEvadere(int TipoDoc, TDataSet *dsTesta) = 0;
    // The VAT code of a document row (a product's dataset, or its code, or neither).
    virtual QString GetIdIvaRigoDoc(int AFlTipoDocumento, int ATipoRigo, TDataSet *ADsTestaDoc, TDataSet *ADsArticolo,
                                    const QString &AIdProdotto, bool AFlProvvisorio) = 0;
    // The VAT code for a row kind (gift rows take the code's gift codes).
    virtual QString AssegnaCodiceIva(const QString &IdIva, int TipoRigo, int TipoDoc) = 0;
    // The accounts of the row being edited; false when they cannot be computed.
    virtual bool ImpostaContiRigoDoc(int TipoDoc, TDataSet *tTesta, TDataSet *tRighe) = 0;
    // The head's exemption from its account, letter of intent, destination and causal.
    virtual void ImpostaIdEsenzione(int FlTipoAnagrafica, TDataSet *Testa, TDateTime vvData, int FlTipoDocumento) = 0;
    // The reference as a row's description, its part beyond 60 characters also in the type's notes.
    virtual void AssegnaRiferimentoARigoDocumento(short TipoDoc, TDataSet *Righe, const QString &Riferimento) = 0;
    // The letter of intent of a document: by its key, else (dates up to 28 February 2017, or while
    // documents are generated) the account's first letter valid at DataTest; false when none.
    virtual bool LeggiLettIntento(tLetteraIntento &LetteraIntento, bool FlGenerazione) = 0;
    // Whether a customer is an Italian one: its country (IdIsoCli, read from the customer when it is
    // "XX") is "IT".
    virtual bool ProdottiAA_ClienteSoggetto(const QString &IdCliente, int IdDestinazione, const QString &IdIsoCli) = 0;

    // --- generated rows: eco-tax
    // Generates again the eco-tax rows of a document (FlGenera: straight into the company tables);
    // false after a warning.
    virtual bool RAEGestioneTasse(bool FlGenera, int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc,
                                  TDataSet *cdsRAEDati, TDataSet *tRigheApp, const TXControllaRigheDoc &fnControllaRighe,
                                  const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe,
                                  const TXCalcolaTotMerceDoc &fnCalcolaTotMerce,
                                  const TDataSetNotifyEvent &EventoNewRecord) = 0;
    // Carries the fulfilment state of a product row over to its stored tax rows: the rows written,
    // 0 without the eco-tax, -1 after a warning.
    virtual int RAEAggiornaRigheTasse(int TipoDoc, int KRigo, const QString &CampoStato, int ValoreStato, double QtaSpe,
                                      double ImpSpe, double CValSpe, double QtaSal) = 0;

    // --- generated rows: packaging contribution
    // Generates again the contribution rows of a document (FlGenera: straight into the company
    // tables); errors are raised as "Errore in creazione righe CONAI: " + their text. True with
    // nothing done while the contribution module does not exist.
    virtual bool CONAIGestione(bool FlGenera, int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc,
                               TDataSet *cdsCONAIDati, TDataSet *tRigheApp, const TKFormati *LocalFormati,
                               const TXControllaRigheDoc &fnControllaRighe,
                               const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe,
                               const TXCalcolaTotMerceDoc &fnCalcolaTotMerce, const TDataSetNotifyEvent &EventoNewRecord) = 0;
    // Carries the fulfilment state of a stored row to its contribution rows: the rows written, 0
    // without the contribution (or its module), -1 with the reason in ErrMsg.
    virtual int CONAIAggiornaRighe(int TipoDoc, int KRigo, const QString &CampoStato, int ValoreStato, QString &ErrMsg,
                                   double QtaSpe, double ImpSpe, double CValSpe, double QtaSal) = 0;
    // The head's payment replaced by the one its products' duration imposes (the sales rules
    // module's); with FlRichiedi the customer's payment is offered when the head's has none.
    virtual void ProdottiAA_CalcolaPagamento(TDataSet *Testa, bool FlRichiedi) = 0;
};

// Not owned; null removes them.
void InstallaServiziDocumenti(IServiziDocumenti *servizi);
IServiziDocumenti *ServiziDocumenti();
