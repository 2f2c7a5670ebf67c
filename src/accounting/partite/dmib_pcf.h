#pragma once
// The open-items module: customers' and suppliers' open items (table Scadenze, one row per movement
// of an instalment), the numbering of open items, the amounts of a row from its movement's
// configuration, the state and balance of an instalment and the regrouping code of a bill's rows.
// One instance is made at start-up (`DMIBPCF()`); the other folders reach it through `IDMIBPCF` of
// the context's accounting services. It keeps no state between calls: every operation works on the
// module's datasets, inside the caller's transaction on the company connection.

#include "context/dataset_modulo.h"
#include "context/servizi_contabilita.h"
#include "base/tdatetime.h"
#include "ui/forms/registri_classi.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class TDataSet;
class TField;
class TXDatabase;
class TXlkTable;
class TXQuery;
class TXSQLDataSet;
class TXClientDataSet;
class TXElencoTipiDocContab;
class TXTable;
struct TContEffetti;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetPCF();

// Where the bills and the re-issue rows of the re-issue lists stand (record numbers): a bill by
// its number, the re-issue rows of a bill in their order, a re-issue row by its key.
struct TIndiciRiemissioni {
    QHash<QPair<int, int>, int> Effetti;
    QHash<QPair<int, int>, QList<int>> IncassiPerEffetto;
    QHash<int, int> IncassiPerChiave;
};
TIndiciRiemissioni IndiciRiemissioni(TDataSet *cdsEffetti, TDataSet *cdsIncassi);
// A row of a bill's detail, as the collected amounts read it (null values as 0).
struct TRigaDettaglioRS {
    enum TTipo : unsigned char { Altro, RS, AC, SC } Tipo = Altro;  // the movement's kind
    int EsercizioEP = 0, ProtocolloEP = 0, KScadenze = 0, FlScadenza = 0, FlLibero01 = 0, EsitoEffetto = 0,
        FlEffetto = 0;
    double Dare = 0, Avere = 0, DareDiv = 0, AvereDiv = 0;
    TDateTime DataMovimento = 0, DataScadenza = 0, DataEsito = 0;
};
// The columns of the bills' and the re-issue rows' lists the collected amounts are written into,
// and the re-issue rows' amounts.
struct TCampiListeRiemissioni {
    TDataSet *Effetti = nullptr, *Incassi = nullptr;
    TField *ImportoIncEffetto = nullptr, *CValoreIncEffetto = nullptr, *DataIncassoEffetto = nullptr,
           *FlTrattatoEffetto = nullptr;
    TField *ImportoIncRiga = nullptr, *CValoreIncRiga = nullptr, *DataIncassoRiga = nullptr, *FlTrattatoRiga = nullptr,
           *ImportoRiga = nullptr, *CValoreRiga = nullptr;
    // While a whole list is worked: its key columns, the bills' detail and where the detail's
    // columns stood at its last opening (-1 not yet found).
    TDataSet *Elenco = nullptr;
    TField *EsercizioEPElenco = nullptr, *ProtocolloEPElenco = nullptr, *KScadenzeElenco = nullptr;
    TXSQLDataSet *Dettaglio = nullptr;
    mutable std::array<int, 15> PosizioniDettaglio{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // A long list's bills' details read in one statement: a bill's rows stand together, in the
    // detail's order, found by the bill's number (first row, count). A bill not there is read alone.
    std::vector<TRigaDettaglioRS> Dettagli;
    QHash<QPair<int, int>, QPair<int, int>> DettaglioPerEffetto;
};

// The state of an instalment from the sums of its rows (null sums read as 0): settled when debit
// equals credit and no exposure is left, at 6 decimals.
struct TStatoRata {
    int FlStato = 0;
    int FlEsposizione = 0;
};
TStatoRata StatoDaTotali(double TotDare, double TotAvere, double TotEspos);

// The item kind a row of kind 3 (account) takes its configuration by, from the account's
// FlTipoConto: customer-like 1, supplier-like 2, any other 0.
int TipoPartitaDaTipoConto(int FlTipoConto);

// Clears Lista and adds each part of Testo between the separators, trimmed; the number of parts
// (an empty text has none).
int DividiInLista(const QString &Testo, const QString &Separatore, QStringList &Lista);

// The share of an invoice's withholding a payment carries: paid (with the discount taken) over the
// base less the company's Enasarco; 1 when the base or that divisor is 0 at 6 decimals.
double RapportoRitenuta(double Pagato, double Base, double EnasarcoDitta);

class TDMIBPCF : public TXDataModule, public IDMIBPCF {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBPCF(QObject *owner = nullptr);
    ~TDMIBPCF() override;

    // --- the operations, in slot order
    // Gives the caller's three client datasets the statements of the module's re-issue lists
    // (closed first; on the module's connection when they have none).
    void Riemissioni_ImpostaQuery(TXClientDataSet *cdsElenco, TXClientDataSet *cdsEffetti,
                                  TXClientDataSet *cdsIncassi) override;
    int CalcolaProtPartita(TDataSet *Tab, int TipoPartita, int Esercizio) override;
    void SetImportiScadenze(TDataSet *TScad, TDataSet *TCfg, double ImportoCvl, double ImportoDiv) override;
    void CalcoloStatoRata(int TipoScadenza, int Esercizio, int Protocollo, int NumRata, int &FlStato,
                          int &FlEsposizione) override;
    bool AggiornaStatoRata(int TipoScadenza, int Esercizio, int Protocollo, int NumRata, int FlStato,
                           int FlEsposizione, int EsitoEffetto) override;
    double CalcoloSaldoRata(int TipoScadenza, int Esercizio, int Protocollo, int NumRata, bool ImportiDivisa,
                            bool FlEsposizione) override;
    bool RaggruppaScadenze(int EsercizioNew, int ProtocolloNew, int RataNew, int TipoScadenza, int Esercizio,
                           int Protocollo, int NumRata) override;
    bool RipartizioneDoc(int KScadenze, int TipoPartita, int TipoAss, TDataSet *trsScadenze, TDataSet *trsScadenzeNew,
                         TDataSet *trsProvvT, TDataSet *trsProvvR, TDataSet *trsProvvTNew, TDataSet *trsProvvRNew,
                         const std::vector<double> &VImporti, int EsercizioBase, int ProtocolloBase,
                         int NumRataBase) override;
    // The exposure of an open item (NumRata 0: every instalment) in bills not settled, net of
    // withholding: posted bills in EspCvl/EspDiv, with GesNoCont the unposted ones apart.
    virtual void CalcolaEsposizione(int Esercizio, int Partita, int NumRata, TDateTime DataTest, TDateTime DataInizio,
                                    TDateTime DataFine, double &EspCvl, double &EspDiv, double &EspCvlNoCont,
                                    double &EspDivNoCont, bool GesNoCont, bool CalcoloAData);
    int CheckRiemissione(int Esercizio, int Protocollo) override;
    // Opens the open instalments of the customers listed ("|"-separated; keys ","-separated, none:
    // every open instalment of theirs) and their manual bills; true when both have rows.
    virtual bool EffettiManuali_LeggiScadenze(const QString &ListaClienti, const QString &ListaKScadenze);
    // Links the manual bills read by EffettiManuali_LeggiScadenze to the instalments through
    // re-issue rows appended to TScadenze (the caller's keyed table on Scadenze).
    virtual bool EffettiManuali_SalvaAssegnazione(int FlSetting, TDataSet *TScadenze, const QString &ListaClienti,
                                                  bool FlSelezioneManuale);
    // Opens XSQLInfoScadenza on the rows of a document's instalment (NumRata 0: every instalment);
    // true when it found one. The dataset stays open for the caller.
    virtual bool LeggiInfoScadenza(int TipoScadenza, const QString &Tipo, const QString &Codice,
                                   const QString &NumDocumento, TDateTime DataDocumento, int NumRata);
    int Riemissioni_Elabora(const QString &IdContoDa, const QString &IdContoA, TDateTime DataElaborazione,
                            TDateTime DataMinima, TXClientDataSet *cdsElenco, TXClientDataSet *cdsEffetti,
                            TXClientDataSet *cdsIncassi, bool FlTrattaTutto) override;
    // From how many rows of the re-issue list on Riemissioni_Elabora reads the bills' details in one
    // statement rather than one bill at a time.
    int RigheDettagliInBlocco = 16;
    // Follows the re-issues of the current row of Elenco and spreads the collections found over
    // cdsEffetti and cdsIncassi; true when something was collected.
    virtual bool Riemissioni_CalcolaIncassato(TDataSet *Rigo, int TipoCalcolo, int TipoControlloDate,
                                              TDateTime DataCalcolo, double &ImportoSaldo, TDateTime &DataSaldo,
                                              TXClientDataSet *cdsEffetti, TXClientDataSet *cdsIncassi);
    bool IsEffetto(const QString &IdTipoMovimento) override;
    // The journal entry of one bill at issue or at its outcome, into the record's tables inside the
    // caller's transaction; KMovcon the first row written (0 for none). False after a warning: the
    // rows already appended stay for the caller to roll back.
    virtual bool ContabEffetto(const TContEffetti &EFF, int &KMovcon);
    // True only under cash-basis accounting for a transit causal whose open-item kind is Tipo.
    virtual bool IsCausaleTransitoria(const QString &IdCausale, int Tipo);
    // Fills the local work table with the instalment rows of the condition (on "Scadenze S" and its
    // joins, written by the screen) grouped into provisional bills; false after a warning.
    virtual bool PreparaTempGenEff(const QString &IdTipoEffetto, const QString &XWHERE, TXTable *tDati,
                                   int FlRaggruppaEff, TDateTime vDataReg);
    // Turns the work table's bills into definitive bills: numbers, journal entries, bill rows and
    // regrouping in one transaction, rolled back whole on any stop.
    virtual bool GeneraEffetti(TDateTime DataMovimento, double ImportoMinimo);
    // The descriptions, notes, value date and key of journal row KMovCon onto the current row of
    // Scadenza; false when the row does not exist.
    virtual bool CopiaDatiMovContabile(int KMovCon, TDataSet *Scadenza, TDataSet *Movimenti);
    // The documents behind a bill or a payment, in qElencoDocEP.
    virtual bool ElencoDocumentiEffetto(int Esercizio, int Protocollo, int TipoScadenza);
    // The documents of a journal posting, in qElencoDocMC.
    virtual bool ElencoDocumentiKMovCon(int KMovCon);
    // Fills the caller's local work table with the payments of supplier payment list
    // EsercizioD/NumeroD (suppliers ContoDa..ContoA, empty for open; FlStampa -1 any, else the
    // required FlStDistintaEP); true when it has rows. Raises when the list does not exist.
    virtual bool LeggiPagamenti(int EsercizioD, int NumeroD, const QString &ContoDa, const QString &ContoA,
                                int FlStampa, TXTable *TDati);
    // The split-payment VAT recorded on an open item (its "AC" rows at sight); 0 when none.
    virtual double CalcolaIvaSplitPaymentDaScadenze(int ATipoScadenza, int AEsercizio, int AProtocollo);
    // --- public-contract references (module BNAP): a supplier subject to certification has its
    // posted invoices attached to a monthly reference, whose block stops the payment of their
    // instalments until the certificate arrives. Without module BNAP every answer is immediate.
    // True when the account must deliver a certificate (always without BNAP).
    virtual bool NAP_IsCliFor(const QString &IdContoTP, const QString &IdConto);
    // The reference of a document (0 and 0 when it has none); always true.
    virtual bool NAP_CercaKRifAppalto(int FlTipoDocumento, int KTesta, int &KRifAppalto, int &FlBloccato);
    // Attaches the journal entry KMovConT of a posted document (TipoChiamata 0 invoice, 1 journal
    // entry) to the supplier's reference of the period, in the caller's datasets on NAPMovimentiT
    // and NAPMovimentiD and inside the caller's transaction; blocks the entry's supplier instalments
    // when configured. Only an exception tells a failure.
    bool NAP_CreaRiferimentiFor(int TipoChiamata, const QString &IdContoTP, const QString &IdConto,
                                int FlTipoDocumento, int KTesta, int Anno, int Mese, int KMovConT,
                                TDataSet *tMovimentiT, TDataSet *tMovimentiD) override;
    // Detaches a document from its reference; the reference goes when nothing else is attached.
    virtual bool NAP_EliminaRiferimentiFor(int FlTipoDocumento, int KTesta);
    // Whether the supplier instalment row is blocked by its reference.
    virtual bool NAP_ScadenzaBloccata(int KScadenze);
    // The account's first contract not yet used; 0 for none.
    virtual int CercaContratto(const QString &IdContoTP, const QString &IdConto);
    // Replaces the accented letters, "&" and "\" the SEPA files do not take, in place; true when
    // what is left holds only the SEPA set's characters.
    virtual bool SEPATestStringaValida(QString &Stringa);

    // The calculated FlStato and FlEsposizione of QCalcolaStato.
    void QCalcolaStatoCalcFields(TDataSet *DataSet);
    // The bills' totals net of withholding tax (TotEffetto, TotEffettoDiv).
    void QRaggEffettiCalcFields(TDataSet *DataSet);
    // "Nota di credito" or "Fattura" in _TipoDoc.
    void qElencoDocEPCalcFields(TDataSet *DataSet);
    void qElencoDocMCCalcFields(TDataSet *DataSet);

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    TXlkTable *lkScadenze() override;
    TDataSet *DataSetPubblico(const QString &nome) override;
    // Any dataset of the module by name; null when it has none.
    TDataSet *DataSet(const QString &nome);
    TXQuery *QCalcolaStato();
    TXQuery *QCalcolaSaldo();
    // The document types the apportioning tells deferred VAT by: the ones given, else the
    // company's; none (nothing deferred) without either.
    void SetTipiDocumento(const TXElencoTipiDocContab *tipi) { FTipiDocumento = tipi; }
    const TXElencoTipiDocContab *TipiDocumento() const;
    // The general ledger the bills post through: the installed one unless set.
    void SetCge(IDMIBCge *cge) { FCge = cge; }
    IDMIBCge *Cge() const;
    // The local work database ("LocalDatabase").
    TXDatabase *DatabaseLocale() const;
    // The withholding module the payment lists ask for the Enasarco: the installed one unless set.
    void SetRda(IDMIBrda *rda) { FRda = rda; }
    IDMIBrda *Rda() const;

    // --- the statements the operations write
    // The instalment's sums and its flags' update take the instalment's numbers (and the flags) as
    // the parameters :TipoScadenza, :Esercizio, :Protocollo, :NumRata (:FlStato, :FlEsposizione,
    // :EsitoEffetto, the last only when the outcome is written): one text for every instalment, so
    // that its preparation is kept from one call to the next.
    static QStringList SQLTotaliRata(bool ImportiDivisa);
    static QStringList SQLAggStatoRata(bool ConEsitoEffetto);
    static QStringList SQLRaggruppa(int EsercizioNew, int ProtocolloNew, int TipoScadenza, int Esercizio,
                                    int Protocollo);
    // The conditions of the manual-bill datasets from the lists already split: keys as whole
    // numbers, codes as Unicode literals.
    static QString CondizioneScadenzeDaAss(const QList<qint64> &Chiavi, const QStringList &Clienti);
    static QString CondizioneEffettiManuali(const QStringList &Clienti);
    // The exposure statement's condition.
    QString CondizioneEsposizione(int Esercizio, int Partita, int NumRata, TDateTime DataTest, TDateTime DataInizio,
                                  TDateTime DataFine, bool CalcoloAData) const;
    // The balance condition of the apportioning.
    static QString CondizioneSaldiRate(int TipoScadenza, int Esercizio, int Protocollo, int KScadenze, int TipoAss,
                                       int NumRataBase);
    // The instalment rows a bill generation reads (the screen's condition appended as it comes).
    static QStringList SQLGenEffetti(const QString &XWHERE);
    // The rows of one bill of the work table.
    static QStringList SQLSelScadenze(int EsercizioEP, int ProtocolloEP);
    // The statements of a supplier payment list: the list, its paid instalments, the related
    // movements of the types listed, the payments' groups, the invoices' and the advances'
    // withholding of one payment.
    static QStringList SQLDistintePagamento(int Esercizio, int Numero);
    static QStringList SQLScadenzeDistinta(int KDistinta, const QString &ContoDa, const QString &ContoA, int FlStampa);
    static QStringList SQLSelNCDistinta(int KDistinta, const QString &ListaTipi);
    static QStringList SQLImportiDistinta(int KDistinta, const QString &ContoDa, const QString &ContoA);
    static QStringList SQLFatturePerc(int EsercizioEP, int ProtocolloEP);
    static QStringList SQLAnticipiPerc(int EsercizioEP, int ProtocolloEP);
    // The deletions of a document's reference details and of a reference left without details.
    static QString SQLNAPMovimentiDElimina(bool SQLite);
    static QString SQLNAPMovimentiTElimina(bool SQLite);

private:
    // The decimals of a currency's values (0 when the company does not know it).
    int DecimaliDivisa(const QString &IdDivisa);
    // Regroups the open item under the code and its journal rows with it; raises on failure.
    void RaggruppaPartita(int EsercizioNew, int ProtocolloNew, int TipoScadenza, int Esercizio, int Protocollo);
    // Puts the row on a new instalment of its own open item (the largest number + 1).
    void RinumeraRigo(TDataSet *Rigo);
    TXDatabase *FDatabase = nullptr;
    const TXElencoTipiDocContab *FTipiDocumento = nullptr;
    // The lists' indexes while Riemissioni_Elabora runs.
    const TIndiciRiemissioni *FIndiciRiemissioni = nullptr;
    // The lists' columns, found once while it runs.
    const TCampiListeRiemissioni *FCampiRiemissioni = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
    IDMIBCge *FCge = nullptr;
    // The payment lists' datasets, made at their first use.
    TDatasetModulo *DataSetDistinte();
    // The withholding of one payment's row 0 by list type (1 in proportion, 3 as recorded).
    void CalcolaRitenutePagamento(int TipoDistinta, int EsercizioEP, int ProtocolloEP, int FlSplitPayment,
                                  int Decimali, double &RDA, double &INPS, double &INAIL);
    std::unique_ptr<TDatasetModulo> FDataSetDistinte;
    IDMIBrda *FRda = nullptr;
};

// The process's module; null before it is made and after it is freed.
TDMIBPCF *DMIBPCF();
