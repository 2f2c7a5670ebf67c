#pragma once
// The document totals engine: from the header and rows of any document it values and groups the
// rows by VAT code, account, cost centre and agent, applies the header and payment discounts, taxes
// and spreads the expenses, and computes VAT, document total, instalments, stamp duties,
// withholding, split payment, counter-values and commissions, writing the header totals back.
// One engine serves the process: its result tables are fixed-size and reused by every calculation,
// so nothing is allocated per row, and two calculations must never overlap.
//
// The operations that take the parameter record by reference change the caller's record; those
// that take it as a const reference work as on a copy of their own (they copy it where they need
// to change it), so the caller never sees what they do to it.

#include "base/tdatetime.h"
#include "context/scadenze_pagamento.h"
#include "context/servizi_documenti.h"
#include "documents/totals/aliquote_totali.h"
#include "ui/forms/factory.h"

#include <QString>
#include <array>
#include <memory>

class TDataSet;
class TDatasetModulo;
class TXDatabase;
class TXQuery;
class TXSQLDataSet;
struct TScritturaDirettaTotali;
struct TLettureCostantiTotali;

// Capacities of the result tables; each array has one entry more.
inline constexpr int CapacitaIvaTotali = 50;
inline constexpr int CapacitaRicaviTotali = 200;
inline constexpr int CapacitaProvvTotali = 100;
inline constexpr int CapacitaRateTotali = 80;
inline constexpr int CapacitaCommesseTotali = 500;
inline constexpr int CapacitaRigheTotali = 4000;

// One VAT code of the document.
struct TKIva_TotaliDocs {
    QString IdIva;
    double Imponibile = 0;
    double Aliquota = 0;
    double AliquotaScorporo = 0; // the ventilation rate when the code has one, else its rate
    double ImportoIva = 0;
    double Omaggio = 0; // taxable amount of gift rows
    double NettoIva = 0;
    double ImpOmaggi = 0;
    double ImportoSpese = 0; // expenses charged under this code as their fixed code
    double CVImponibile = 0;
    double CVIva = 0;
    double CVOmaggi = 0;
    double CVImpOmaggi = 0;
    double ImportoNoSCT = 0; // part kept out of the header discounts
    double NettoIvaNoSCT = 0;
    int FlOmaggio = 0; // 2: the seller bears the gift's VAT
    bool FlRegistrato = false;
    int FlLiquidazione = 0;
    double Indetraibilita = 0;
    double ImportoIvaInd = 0;
    double CValoreIvaInd = 0;
    double ImpSpeseIvaInd = 0;
    double CVSpeseIvaInd = 0;
    double ImponibileTIK = 0;
    double ImportoIvaTIK = 0;
    double ImpArrotondamento = 0; // rounding kept out of the VAT base
    double CVArrotondamento = 0;
};

// One revenue or cost account and competence period.
struct TKRicavi_TotaliDocs {
    QString Conto;
    TDateTime DataInizio = 0;
    TDateTime DataFine = 0;
    double Importo = 0;
    double CValore = 0;
    double ImportoNoSCT = 0;
    bool FlRegistrato = false;
    int NRigo = 0;
    double ImportoTIK = 0;
};

// One agent's commission group.
struct TKProvv_TotaliDocs {
    QString IdAgente;
    int TipoProvv = 0;
    // Whether the payment, header and row discounts lower the commission base.
    int FlScontoPag = 0;
    int FlScontiTesta = 0;
    int FlScontiRigo = 0;
    double Perc = 0;
    double Imponibile = 0;
    double Provvigioni = 0;
    double ImportoNoSCT = 0;
    bool FlRegistrato = false;
};

// One cost centre of an account.
struct TKCommesse_TotaliDocs {
    QString IdConto;
    TDateTime DataInizio = 0;
    TDateTime DataFine = 0;
    QString IdContoCCR;
    double Importo = 0;
    double CValore = 0;
    double ImportoNoSCT = 0;
    bool FlRegistrato = false;
};

// One instalment.
struct TKRata_TotaliDocs {
    TDateTime Scadenza = 0;
    double Acconto = 0; // its share of the deductions
    double CVAcconto = 0;
    double Importo = 0;
    double CVImporto = 0;
};

// The results of one calculation; CV fields are the counter-values in the accounting currency of
// the fields without the prefix.
struct TKDati_TotaliDocs {
    std::array<TKIva_TotaliDocs, CapacitaIvaTotali + 1> VIva{};
    std::array<TKRicavi_TotaliDocs, CapacitaRicaviTotali + 1> VRicavi{};
    std::array<TKProvv_TotaliDocs, CapacitaProvvTotali + 1> VProvv{};
    std::array<TKRata_TotaliDocs, CapacitaRateTotali + 1> VRate{};
    std::array<TKCommesse_TotaliDocs, CapacitaCommesseTotali + 1> VCommesse{};
    std::array<double, CapacitaIvaTotali + 1> VSpeseImp{}; // spread expenses, by VIva index

    double TotaleMerce = 0;
    double TotaleRigheBollo = 0;
    double TotaleProdotti = 0;
    double TotaleNoProdotti = 0;
    double TotaleRicavi = 0;
    double TotaleOmaggi = 0;
    double TotaleCessioni = 0;

    double TotaleRigheRDA = 0;
    double TotaleImponibileRDA = 0;
    double TotaleRda = 0;
    double TotaleImponibileRDABase = 0;
    double TotaleRdaBase = 0;
    double TotaleImponibileRDAAgg = 0;
    double TotaleRdaAgg = 0;

    double TotaleMerceNoSCT = 0;
    double TotaleProdottiNoSCT = 0;
    double TotaleNoProdottiNoSCT = 0;
    double TotaleMerceIvaEsclusa = 0;
    double TotaleMerceLordo = 0;

    // The goods total after each header discount step and after the payment discount.
    std::array<double, 6> ImpNetto{};
    std::array<double, 6> ImpNettoIvaEsclusa{};
    std::array<double, 6> ImpLordo{};

    double SpeseTrasporto = 0;
    double CVSpeseTrasporto = 0;
    double SpeseImballo = 0;
    double CVSpeseImballo = 0;
    double SpeseVarie = 0;
    double CVSpeseVarie = 0;
    double SpeseArt15 = 0;
    double CVSpeseArt15 = 0;
    double SpeseIncasso = 0;   // spread over the goods
    double SpeseIncassoNR = 0; // under their own VAT code
    double CVSpeseIncassoNR = 0;
    double TotaleSpese = 0; // to spread
    double BolloEsenzione = 0;
    double CVBolloEsenzione = 0;

    double TotaleImponibile = 0;
    double CVTotaleImponibile = 0;
    double TotaleImponibileNoSCT = 0;
    double TotaleIva = 0;
    double CVTotaleIva = 0;
    double TotaleIvaRC = 0; // reverse charge
    double CVTotaleIvaRC = 0;
    double TotaleDocumento = 0;
    double CVTotaleDocumento = 0;

    double TotaleAcconti = 0;
    double CVTotaleAcconti = 0;
    double TotaleAbbuoni = 0;
    double CVTotaleAbbuoni = 0;
    double TotValoreVoucher = 0;
    double CVTotValoreVoucher = 0;
    double TotValoreArrotondamenti = 0;
    double CVTotValoreArrotondamenti = 0;
    double TotValoreScontoAPagare = 0;
    double CVTotValoreScontoAPagare = 0;
    double TotValoreContributo = 0;
    double CVTotValoreContributo = 0;

    double TotaleIvaOmaggi = 0;
    double CVTotaleIvaOmaggi = 0;
    double TotaleImpOmaggi = 0;
    double CVTotaleImpOmaggi = 0;

    // Per instalment: the withholding share, the split-payment VAT and its counter-value.
    std::array<double, CapacitaRateTotali + 1> VRateRDA{};
    std::array<double, CapacitaRateTotali + 1> VRateSplit{};
    std::array<double, CapacitaRateTotali + 1> VRateSplitCV{};

    // Non-deductible VAT borne by each expense.
    double SpeseTrasporto_IvaInd = 0;
    double CVSpeseTrasporto_IvaInd = 0;
    double SpeseImballo_IvaInd = 0;
    double CVSpeseImballo_IvaInd = 0;
    double SpeseVarie_IvaInd = 0;
    double CVSpeseVarie_IvaInd = 0;
    double SpeseIncasso_IvaInd = 0;
    double CVSpeseIncasso_IvaInd = 0;

    double TotaleManodoperaAss = 0;
    double IncassoTicket = 0; // meal-voucher takings and their share of taxable and VAT
    double TotaleDocumentoTIK = 0;
    double TotaleImponibileTIK = 0;
    double TotaleIvaTIK = 0;
    double TotaleIvaSplit = 0;
    double CVTotaleIvaSplit = 0;

    int MaxIva = 0;
    int MaxRicavi = 0;
    int MaxProvv = 0;
    int MaxRate = 0;
    int MaxCommesse = 0;

    bool FlDocEvaso = false; // nothing remains to be delivered
};

// One valued row.
struct TKRigheCalc {
    short TipoRigo = 0;
    QString IdProdotto;
    double Imponibile = 0;
    QString IdIva;
    QString IdAgente1;
    double PercProvv1 = 0;
    QString IdAgente2;
    double PercProvv2 = 0;
    QString IdAgente3;
    double PercProvv3 = 0;
    QString IdContoRC;
    double ImportoRC = 0;
    double ImponibilePR = 0;  // commission base after the row discounts
    double ImponibilePRL = 0; // before them
    QString IdContoCCR;
    TDateTime DataInizio = 0;
    TDateTime DataFine = 0;
    bool FlArrotondamento = false;
};

// One record of a document's totals table.
struct TKRigoTotali {
    short FlTipoDocumento = 0; // chooses table and key column; not stored
    int KDoc = 0;
    QString TipoRecord; // three letters
    int Progressivo = 0;
    QString Codice;
    double Importo1 = 0;
    double Importo2 = 0;
    double Importo3 = 0;
    double Controvalore1 = 0;
    double Controvalore2 = 0;
    double Controvalore3 = 0;
    TDateTime Data = 0;
    int NumRata = 0;
    TDateTime DataInizio = 0;
    TDateTime DataFine = 0;
};

// The tables whose capacity a document can exceed.
enum class TTabellaTotali { Iva, Ricavi, Commesse, Provvigioni };

// What the payment term gives the calculation: read at its start, read again for the
// alternative term, used by the expenses, instalments and withholding steps.
struct TDatiPagamentoTotali {
    QString IdTipoMovimento = QStringLiteral("RD");
    int NumeroRate = 1;
    int FlTrattamIva = 0; // 2: the first instalment carries the VAT only
    double SpeseIncasso = 0; // per instalment, in the term's currency
    QString IdDivisa;
    double ValoreMinimo = 0; // document total up to which the alternative term applies
    QString IdPagamentoAlt;
    double ScontoPagamento = 0;
    int NumRateSpeseIncasso = 0; // instalments bearing collection expenses
};

class TDMICalcoloTotaliDocs : public TXKP7DataModule {
    Q_OBJECT

    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatabase *FDatabase = nullptr;
    bool FInCalcolo = false;
    // The kept statements on the embedded engine's totals table (shared: the type is the writer's
    // own): they read a document's stored records, and write them while the direct writing is on.
    std::shared_ptr<TScritturaDirettaTotali> FDiretta;
    bool FScritturaDiretta = false;
    // Whether the record the writer is handed next is stored: 1 yes, 0 no, -1 unknown.
    int FRigoPresente = -1;
    // Whether its amounts come rounded as the table keeps them.
    bool FRigoArrotondato = false;
    // What the pass reads once, while it is on.
    std::shared_ptr<TLettureCostantiTotali> FCostanti;

public:
    Q_INVOKABLE explicit TDMICalcoloTotaliDocs(QObject *owner = nullptr);
    ~TDMICalcoloTotaliDocs() override;

    // The company connection: the one given (the tests'), else the company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    // With a client table as the totals dataset, the records go straight into its table through
    // statements prepared once, and the dataset itself is neither read nor moved: for a pass over
    // many documents whose totals nobody shows meanwhile.
    // Turning it off keeps the statements for the next time it is on.
    void SetScritturaDiretta(bool diretta) { FScritturaDiretta = diretta; }
    bool ScritturaDiretta() const { return FScritturaDiretta; }
    // For a pass over many documents in one transaction, during which nobody changes the company's
    // causals, customers, VAT codes, payment terms, accounts, stamp duty or fixed codes: each is read
    // once per code (and date), or the table once whole, and kept until the pass turns this off. Off, every calculation reads them afresh.
    void SetLettureCostanti(bool costanti);
    // The same with readings a previous pass of the same run made (and keeps making).
    void SetLettureCostanti(const std::shared_ptr<TLettureCostantiTotali> &letture);
    TLettureCostantiTotali *LettureCostanti() const { return FCostanti.get(); }

    // The datasets by name (work queries, supplier data, meal vouchers, e-invoice VAT, referred
    // invoice); null for an unknown name.
    TDataSet *DataSet(const QString &nome);
    TXQuery *QAppoProv();
    TXQuery *QAppoDef();
    TXQuery *QFunzioni();
    TXQuery *QFunzioniTMP();
    TXSQLDataSet *QDatiFornitore();
    TXSQLDataSet *QTotBuoniPasto();
    TXSQLDataSet *XSQLTotaliFatturaFE();
    TXSQLDataSet *XSQLTotaliFatturaFEA();
    TXSQLDataSet *XSQLValoriFatturaRif();

    // The virtual operations, in their slot order.
    virtual bool CalcolaTotali(TXParam_TotaliDocs &P, bool Flag);
    virtual bool VerificaScadenzeVariate(TDataSet *Testa, TXParam_TotaliDocs &P);
    virtual bool LeggiScadenzeTotali(int FlTipoDocumento, int KDoc, TXQuery *Query, TDataSet *Testa,
                                     TXParam_TotaliDocs &P);
    virtual void CreaScadenzario(TDataSet *Testa);
    virtual int AllineaScadenzario(TDataSet *Testa, TXParam_TotaliDocs &P);
    virtual void RiallineaImporti(const TXParam_TotaliDocs &P);
    virtual void AzzeraDati();
    virtual void LeggiDatiTesta(TXParam_TotaliDocs &P);
    virtual bool ScriviTotali(const TXParam_TotaliDocs &P, bool Flag);
    // The number of valued rows, -1 after an error was shown.
    virtual int CalcolaRighe(const TXParam_TotaliDocs &P, bool Flag);
    // False after a capacity warning.
    virtual bool TotalizzaRighe(const TXParam_TotaliDocs &P, int &NumRighe);
    // Values the current row at NumRighe and advances it; false when the table is full.
    virtual bool CalcolaRigo(const TXParam_TotaliDocs &P, int &NumRighe, bool Flag);
    virtual void InizializzaRigoTotali(const TXParam_TotaliDocs &P, TKRigoTotali &Rigo, const QString &TipoRecord,
                                       int Progressivo);
    virtual bool ScriviRigoTotali(const TXParam_TotaliDocs &P, const TKRigoTotali &Rigo, bool EliminaRecord,
                                  bool EliminaDaProgressivo);
    virtual bool ScriviScadenzeVariate(const TXParam_TotaliDocs &P);
    virtual void CalcolaIvaSpeseScorporo(const TXParam_TotaliDocs &P);
    virtual void CalcolaRitenutaAcconto(const TXParam_TotaliDocs &P, int NumRate);
    virtual void CalcolaSplitPayment(const TXParam_TotaliDocs &P, int NumRate);
    virtual void RegistraEventoTotali(const QString &Testo);
    virtual int LeggiDatiFornitoreUE(const QString &IdFornitore, const QString &IdIva, int FlTipoDocumento);
    virtual double ScorporaImportoIva(const QString &IdIva, int Decimali, double Importo);
    virtual bool TipoRigoNoScontiTesta(int TipoRigo, int Modo);
    virtual bool SPAR_CreaRigoTOA(QString &Messaggio, const TXParam_TotaliDocs &P);
    virtual bool SPAR_CreaRigoTCP(QString &Messaggio, const TXParam_TotaliDocs &P);
    virtual bool SPAR_CreaRigoTRA(QString &Messaggio, const TXParam_TotaliDocs &P);
    virtual bool SPAR_CreaRigoTNP(QString &Messaggio, const TXParam_TotaliDocs &P);
    virtual bool SPAR_CreaRigoPNS(const TXParam_TotaliDocs &P);
    virtual bool SPAR_LeggiCodiciIva(QString &Messaggio, const TXParam_TotaliDocs &P);
    virtual bool SPAR_AllineaTotImponibile(QString &Messaggio, const TXParam_TotaliDocs &P);
    virtual bool SPAR_AllineaScadenze(QString &Messaggio, const TXParam_TotaliDocs &P);
    virtual bool SPAR_AllineaTotali(TXParam_TotaliDocs &P);
    virtual double SPAR_CalcolaImportoNN(const TXParam_TotaliDocs &P);

    // The engine's fields, in their order.
    TKDati_TotaliDocs CDati;
    bool MovimentoInDivisa = false;
    QString ContoCRDef; // for rows without an account
    QString ContoOmaggi;
    QString IvaOmaggi; // receives the VAT borne on gifts
    QString ContoBolliVirtuali;
    std::array<double, CapacitaRateTotali + 1> VProvvImponibile{};
    std::array<double, CapacitaRateTotali + 1> VProvvImporto{};
    std::array<TKRigheCalc, CapacitaRigheTotali + 1> VCalc{};
    std::array<QString, CapacitaRateTotali + 1> VTTipi{}; // movement type of each instalment
    std::array<double, CapacitaRateTotali + 1> VTPerc{};  // percentage of each instalment
    QString RifDocumento; // put in front of every message
    QString vMessaggio;   // the last capacity warning
    bool FlGenProvvisoria = false;
    int FlTipoTotaliProForma = 0;
    QString NomeTabellaTotali;
    QString NomeTabellaTotaliTmp;
    QString NomeRifTeste;
    QString NomeOnorari;
    QString NomeSpese;
    QString NomeAnticipazioni;
    QString NomeBollo;
    QString NomeTotRa;
    QString NomeDsRA;
    QString NomeCP;
    QString NomeDsCP;
    QString NomeDsIVA;
    QString NomeNettoPagare;
    QString ChiaveTotali;
    QString ChiaveTotaliIVA;
    double Aliquota1 = 0;
    double Aliquota2 = 0;
    QString IdIva1;
    QString IdIva2;
    double ImponibileCPAssog = 0;
    double ImportoCP = 0;
    double ImponibileIva1 = 0;
    double ImponibileIva2 = 0;
    double ImportoIva1 = 0;
    double ImportoIva2 = 0;
    std::array<double, CapacitaRateTotali + 1> SPAR_VRate{};
    std::array<double, CapacitaRateTotali + 1> SPAR_VTPerc{};
    // Discount flags of the header agent being processed.
    int _FlScontoPag = 0;
    int _FlScontiTesta = 0;
    int _FlScontiRigo = 0;
    QString IdIvaRidottaRistr;
    QString IdIvaSpeseIncasso;
    QString IdIvaSpeseTrasporto;
    QString IdIvaSpeseImballo;
    QString IdIvaSpeseVarie;
    bool FlDocSoggettoBollo = false; // the header's exemption bears stamp duty

    // Working values of one calculation shared by its steps.
    TDatiPagamentoTotali Pagamento;
    double TotaleStimato = 0;      // the estimate of the alternative-term step
    double BaseControvalore = 0;   // taxable, article-15 and exempt duty converted, taken with the instalments
    TAliquoteTotali Aliquote;      // the VAT codes read, each once per calculation

    // True while a calculation runs: a second one would overwrite the results.
    bool InCalcolo() const { return FInCalcolo; }

    // Steps of the calculation and their local operations.

    // Payment term: the working values, VTPerc, VTTipi and MaxRate; false when the term is missing.
    bool LeggiPagamento(const TXParam_TotaliDocs &P);
    bool TipoMovConSpeseIncasso(const QString &IdTipoMovimento);
    double CalcolaBolloTratta(double Importo);
    // A small sales invoice may switch to the term's alternative (header and P follow it).
    void CalcolaPagamentoAlternativo(TXParam_TotaliDocs &P);
    // Bill duty, due dates, exempt-document duty and deductions per instalment.
    void CalcolaScadenzeBolli(const TXParam_TotaliDocs &P);

    // Fixed VAT codes of the expenses, stamp-duty liability, collection expenses and the VAT
    // entries of expenses with a fixed code; false when the VAT table is full.
    bool CalcolaSpeseIvaFissa(TXParam_TotaliDocs &P, bool Flag);
    // Header and payment discounts on entries, accounts, cost centres and row commissions.
    void CalcolaScontiTesta(const TXParam_TotaliDocs &P);
    // TotaleSpese and the shares VSpeseImp; P takes the collection expenses spread.
    void RipartisciSpese(TXParam_TotaliDocs &P);

    void CalcolaControvalori(const TXParam_TotaliDocs &P);
    void CalcolaProvvigioniTesta(const TXParam_TotaliDocs &P);
    // False when the accounts table is full.
    bool CalcolaIvaOmaggi(const TXParam_TotaliDocs &P);
    void CalcolaIvaIndetraibile(const TXParam_TotaliDocs &P);
    void ScriviTotaliTesta(TXParam_TotaliDocs &P);

    double LeggiIncassoBuoniPasto(const TXParam_TotaliDocs &P);
    // The current row's amount: net (true) or gross.
    double ValoreRigo(const TXParam_TotaliDocs &P, bool Netto);
    double ValoreResiduoRigo(const TXParam_TotaliDocs &P);

    // The capacity warning of a table: shown, kept in vMessaggio and logged.
    void AvvisoCapacita(TTabellaTotali Tabella);

    // The document's VAT: the reverse-charge VAT for an EU purchase, else the VAT.
    double IvaDocumento(const TXParam_TotaliDocs &P) const;
    // The VAT of one entry brought to the e-invoice hub's summary when they differ by a rounding.
    void AllineaIvaFatturaElettronica(const TXParam_TotaliDocs &P, TKIva_TotaliDocs &Iva);

    // payment terms, withholding, counter-values
    // Whether the last reading of the term found a usable one: without it no due dates are asked
    // for, so that a missing term is reported once.
    bool PagamentoTrovato = false;
    // The intervals of the term's rows as the last reading of the term found them, for the due
    // dates of the same calculation; forgotten at the start and end of every calculation.
    struct TDecorrenzeTotali {
        bool Lette = false;
        QString IdPagamento;
        int Righe = 0;
        TIntervalliRate Giorni{};
    } Decorrenze;

    // totals table, instalment text
    // Step 27: the totals stored (in one transaction unless the caller holds one) and the fee
    // alignment; false when a record could not be written, and then none is.
    bool MemorizzaTotali(TXParam_TotaliDocs &P, bool Flag);
    // The article-15 expenses and exempt-document duty into their fixed VAT code's entry; false
    // after the capacity warning when a new entry does not fit.
    bool MemorizzaIvaArt15();
    // VAT summary
    // The VAT summary the caller brought puts its figures into the computed entries where they differ.
    void ConfrontaRiepilogoIva(const TXParam_TotaliDocs &P);
};

// The labour total of the header's document.
double CalcolaTotaleManodopera(const TXParam_TotaliDocs &P);

// The process's engine, made on first use through the data-module registry.
TDMICalcoloTotaliDocs *IstanzaTotali();
// Frees the engine (before the company connections close); errors are swallowed.
void LiberaTotali();
bool CalcolaTotaliDocs(TXParam_TotaliDocs &Param, bool Flag);
int ImpostaScadenzario(TDataSet *Dataset, TXParam_TotaliDocs &Param);

// Registers the engine's class under its key.
void RegistraClassiTotali();
