#pragma once
// Plain records the business modules share (a VAT-register posting, a price-list answer, the
// commission settings of a document) with their neutral starting state, and two dates of the
// whole system.

#include "base/tdatetime.h"

#include <QString>

class TDataSet;

// The date that stands for an open end of a validity range (2100-12-31): on or after it, no end.
constexpr TDateTime DataMassima = 73415;
// The last day of the former letters-of-intent rules (2017-02-28).
constexpr TDateTime DataFineVecchieLettereIntento = 42794;

struct TDatiIva {
    int Anno = 0;
    int TipoRegistro = 0;
    int NumRegistro = 0;
    int AnnoCompetenza = 0;
    int MeseCompetenza = 0;
    TDateTime DataMovimento = 0;
    TDateTime DataDocumento = 0;
    QString IdIva;
    double Imponibile = 0;
    double Imposta = 0;
    QString IdDivisa;
    int FlTipoDocumento = 0;
    bool FlFatturaCEE = false;
    QString IdConto;
    QString IdContoTp;
    QString IdCausale;
    int KRegivaT = 0;
    int FlDetrazioneIva = 0;
    bool FlCompIvaAcqMesePrec = false;

    // Everything empty; the purchase-VAT setting is the company's (key FlCompIvaAcqMesePrec of
    // configuration BCGE 01), which the caller reads.
    void InitValori(bool compIvaAcqMesePrec);
};

struct TDatiListino {
    double Prezzo = 0;
    double Sconto1 = 0;
    double Sconto2 = 0;
    double Sconto3 = 0;
    double Sconto4 = 0;
    double Sconto5 = 0;
    int TipoListino = -1;
    bool FlagDivisa = false;
    TDateTime DataListino = 0;
    QString IdDivisa;
    int TipoSconti = -1;
    int CodContratto = 0;
    int FlQuantita = 0;
    int FlScontiCM = 2;
    int FlScontiCF = 2;
    int TipoDocRet = -1;
    int SerieDocRet = -1;
    int NumDocRet = 0;
    TDateTime DataDocRet = 0;
    QString IdUm;

    // No answer yet: the kinds -1 ("none found"), the discount flags 2, the rest empty.
    void Inizializza();
};

// What an in-store barcode holds once decoded, filled by the product search for its caller: the
// product code, the product's barcode or an account's item code (whichever the structure has),
// variant, storage location, lot, quantity, price and the barcode's own id.
struct TDatiBarcode {
    QString CodArticolo;
    QString BarcodeArticolo;
    QString ArticoloCliFor;
    QString IdVariante;
    QString IdGruppo;
    QString IdLotto;
    double Quantita = 0;
    double Prezzo = 0;
    QString IdBarcode;

    void Inizializza() { *this = TDatiBarcode(); }
};

// The request of a contract search: every field empty or 0 after Inizializza.
struct TXParamCercaContratto {
    QString IdDivisa;
    QString IdContoTp;
    QString IdConto;
    int IdDestinazione = 0;
    QString IdAgente;
    TDateTime DataDocumento = 0;

    void Inizializza();
};

// The request of a price-list price search: every field empty or 0 after Inizializza.
struct TXParamLeggiPrezzoListino {
    QString IdListino;
    QString IdContoTp;
    QString IdConto;
    int IdDestinazione = 0;
    QString IdProdotto;
    QString IdDivisa;
    TDateTime DataTest = 0;
    double Cambio = 0;
    int FlClasse = 0;
    int FlTipoRicerca = 0;
    double Quantita = 0;
    QString IdAgente;
    QString IdUm;
    double FattConv = 0;

    void Inizializza();
};

struct TAgenteInfo {
    bool FLValida = false;
    QString Codice;
    qint16 LivNazione = 0;
    qint16 LivZona = 0;
    qint16 LivCateg = 0;
    qint16 LivProdotto = 0;
    qint16 LivImporto = 0;
    qint16 LivSconto = 0;
    qint16 LivListino = 0;
    qint16 LivDivisa = 0;
    qint16 LivCliente = 0;
    qint16 LivAttivita = 0;
    qint16 LivGruppoPrv = 0;
    qint16 LivScontoT = 0;
    double PercProvv = 0;
    TDataSet *QProvv = nullptr;  // not owned
    double TotScR = 0;
    double TotScT = 0;
    double TotScG = 0;
    bool FlCalcola = false;

    void Inizializza();
};

struct TProvvInfo {
    bool FlProvvRigo = false;
    bool FlAgentiRigo = false;
    TAgenteInfo Agente1;
    TAgenteInfo Agente2;
    TAgenteInfo Agente3;

    void Inizializza();
};

// The tax classification of a customer ("CL") or supplier ("FO"): the account in, the results out,
// each -1 while it is not determined.
struct TXTipoCliFor {
    QString IdContoTp;
    QString IdConto;
    int FlTipoMastro = -1;
    int FlEstero = -1;
    int FlPrivato = -1;
    int FlCondominio = -1;
    int FlEntePubblico = -1;
    int FlPercipiente = -1;
    int FlSoggProcConc = -1;
};

// The request for the VAT code of a private customer's EU country: the customer and its
// destination, the product's customs tariff, the head's regime (0 none, 1 OSS, 2 IOSS) and date.
struct TParamAssegnaIdIvaClienteUE {
    QString IdCliente;
    int IdDestinazione = 0;
    QString IdTariffaDogana;
    int FlTipoRegimeOSS = 0;
    TDateTime DataDocumento = 0;
};

// The request to spread a document's value over the account's intent letters. dsLettereIntentoDoc
// is the document's own letter rows (KLettera, FlTipoDocumento, KTestaDoc, Importo), not owned;
// NomeTabLocale the local work table of letter rows still being edited.
struct tParamSelLettereIntento {
    int FlTipoDocumento = -1;
    QString IdContoTp;
    QString IdConto;
    TDateTime DataDocumento = 0;
    int Anno = -1;
    int FlDogana = 0;
    double ValoreDocumento = 0;
    TDataSet *dsLettereIntentoDoc = nullptr;
    int KTestaDoc = 0;
    int KLettera = 0;
    bool NotaCredito = false;
    int KFatturaRif = 0;
    int KProforma = 0;
    QString IdEsenzione;
    bool FlCheckResiduoLocale = false;
    QString NomeTabLocale;

    // Type and year -1, the other numbers, the date and the flags 0, the texts empty, no dataset.
    void Inizializza();
};

// The request and the answer of a new lot's code. The caller sets the product (or the class, which
// a product's own replaces only when empty), the date (0: the user's working date) and whether the
// yearly lot counter is to be advanced; the rules fill the progressive used (0 for none) and the
// code.
struct TXParamGeneraCodiceLotto {
    QString IdProdotto;
    QString IdClasseLotto;
    TDateTime DataCreazione = 0;
    bool FlAggProtocolli = true;
    int UltProtolloLotto = 0;
    QString IdLotto;

    // Everything empty or 0, the counter to be advanced.
    void Inizializza() { *this = TXParamGeneraCodiceLotto(); }
};

// A bill to post, as its caller fills it for the open-items module: the posting's date, causal,
// movement type and account, the bill's amounts and its open item, with the caller's journal-row,
// journal-head and balance tables the posting writes into.
struct TContEffetti {
    TDateTime DataMovimento = 0;
    QString IdCausale;
    QString IdTipoMovimento;
    QString IdContoTp;
    QString IdConto;
    QString IdDivisa;
    double Cambio = 0;
    TDateTime DataScadenza = 0;
    int EsercizioEP = 0;
    int ProtocolloEP = 0;
    double Importo = 0;
    double ImportoDiv = 0;
    int EsercizioPart = 0;
    int ProtocolloPart = 0;
    int NumRataPart = 0;
    int KEffetto = 0;
    QString IdAgente1;
    QString IdAgente2;
    int NumRegistro = 0;
    QString NumDocumento;
    TDateTime DataDocumento = 0;
    QString IdContoPres;
    bool FlEsitoEff = false;
    bool FlContabEffetto = false;
    double ImportoRit = 0;
    double CValoreRit = 0;
    double ImportoRitAgg = 0;
    double CValoreRitAgg = 0;
    TDataSet *tMovCon = nullptr;
    TDataSet *tMovConT = nullptr;
    TDataSet *tSaldiCon = nullptr;
};

// The fiscal years a period runs over: the years holding its first and its last day (-1 when
// none), the year before the first one and the last day of the year holding the period's end.
struct TDatiEserciziRange {
    int EseInizio = -1;
    int EseFine = -1;
    int EsePrec = -1;
    TDateTime DataFine = 0;
};

// How an accounting causal posts collections and payments: whether it posts them, and the kind
// of posting of each.
struct TXOpzioniCausaleContab {
    bool FlRegIncassi = false;
    bool FlRegPagamenti = false;
    int FlTipoContIncassi = 0;
    int FlTipoContPagamenti = 0;
};
