#pragma once
// What the families of generated document rows share (eco-tax, packaging contribution, withholding
// and expense rows): the document kinds they serve with their key fields, the row states of the
// work tables and the one removal rule, the link records, the callbacks a caller hands over, the
// placing of a generated row by NumOrdine, its default valuation and the frame every generation
// runs in. The families live in the document-services module and in the contribution module; this
// header holds no state of its own.

#include "context/servizi_documenti.h"
#include "data/dataset.h"

#include <QString>
#include <functional>
#include <set>

class TDMISBas;
class TXDatabase;
class TXQuery;
struct TKRigoDoc;

// --- callbacks a caller may supply: TXControllaRigheDoc (called on each generated row just before
// it is posted, with FlCheck true and CtrlBlk false; its answer is not looked at),
// TXCalcolaImportiRigoDoc (the row's valuation in place of the family's default one) and
// TXCalcolaTotMerceDoc (called once when a generation ends, also after a failure), declared with
// the interface the other folders call (context/servizi_documenti.h).

// --- document kinds

// One document kind served by the generated rows.
struct TTipoDocRigheGenerate {
    int FlTipoDocumento = 0;
    const char *CampoKTesta = "";
    const char *CampoKRigo = "";
    const char *CampoQuantita = "";
    const char *TabellaRighe = "";  // the company table of its rows
};

// The kind's facts; null for a kind outside the table (0, 1, 2, 4, 6, 10, 11, 12, 13, 21).
const TTipoDocRigheGenerate *TipoDocRigheGenerate(int FlTipoDocumento);
// Kinds 0 to 6 are sales (the party is IdClienteTp/IdCliente of the head), the others purchases
// (IdFornitoreTp/IdFornitore).
bool TipoDocVenditaRigheGenerate(int FlTipoDocumento);
QString CampoTipoContoRigheGenerate(int FlTipoDocumento);
QString CampoContoRigheGenerate(int FlTipoDocumento);
// Retail sales: every generated row is deleted outright and the numbers come from the rows themselves.
constexpr int TipoDocVenditaDettaglio = 6;

// --- row states of the work tables

constexpr int StatoRigoLetto = 0;       // in the stored document
constexpr int StatoRigoSalvato = 1;     // in the stored document
constexpr int StatoRigoNuovo = 2;       // added since the document was opened
constexpr int StatoRigoDaEliminare = 3; // deleted when the document is saved

// Removes the current row of ds by the row-state rule: at 3 it is left alone; below 2 it is edited
// to 3 and posted; at 2 (and every row of retail sales, or of a dataset without Stato) it is
// deleted. True when the row was deleted: the cursor is then on the row that followed it.
bool RimuoviRigoGenerato(TDataSet *ds, int FlTipoDocumento);

// --- link records

// One link of a generated row to the row it came from (KRigoDoc -1: a grouped row without a single source).
struct TLinkRigoGenerato {
    int FlTipoDocumento = 0;
    int KRigoDoc = 0;
    int KRigoGenerato = 0;  // KRigoRAE of RAEDatiDoc, KRigoCONAI of CPConaiDatiDoc
    int KTestaDoc = 0;
};
// Appends the link to the caller's link dataset (cdsRAEDati, cdsCONAIDati) or to a table of them;
// CampoGenerato names the generated row's key field.
void AggiungiLinkRigoGenerato(TDataSet *dsLink, const QString &CampoGenerato, const TLinkRigoGenerato &link);

// --- work-table names

// The table of a key-based client table (TXClientTable) or a dictionary table (TXTable); empty for
// any other dataset.
QString NomeTabellaRigheGenerate(TDataSet *ds);
// The same, raising "Oggetto tRigheDoc non corretto: impossibile determinare nome tabella" for the
// source rows and "Oggetto tabella non corretto: impossibile determinare nome tabella" for the
// dataset that receives the generated rows.
QString NomeTabellaRigheDoc(TDataSet *tRigheDoc);
QString NomeTabellaRigheApp(TDataSet *tRigheApp);
// The connection a dataset of the data layer reads; null for any other dataset.
TXDatabase *DatabaseRigheGenerate(TDataSet *ds);

// --- placing by NumOrdine

// The numbers in use in a document. A generated row takes the first number after its source row
// that is not in use, within 1024 of it; the numbers are kept ordered, so that the search walks
// only the run of taken numbers right after the source.
class TNumeriOrdineRighe {
public:
    static constexpr int Passo = 1024;

    void Svuota() { FNumeri.clear(); }
    void Aggiungi(int numero) { FNumeri.insert(numero); }
    bool Contiene(int numero) const { return FNumeri.count(numero) != 0; }
    int Conta() const { return int(FNumeri.size()); }
    // The highest number in use; 0 for none.
    int Massimo() const { return FNumeri.empty() ? 0 : *FNumeri.rbegin(); }
    // The first free number after Sorgente up to Sorgente + 1024, added to the set; -1 when all are taken.
    int Prossimo(int Sorgente);

    // Adds the numbers the statement reads (its first column) on the query's own connection; the
    // query is closed afterwards.
    void LeggiQuery(TXQuery *q, const QString &sql);
    // Adds the numbers the statement reads on a connection.
    void LeggiSql(TXDatabase *db, const QString &sql);
    // Adds the NumOrdine of every row of the dataset; its position is kept.
    void LeggiDataset(TDataSet *ds);

    // The numbers in use for a generation placed after the source rows: while editing, every
    // number of the work table of tRigheDoc ("SELECT NumOrdine FROM <table> ORDER BY 1" through
    // qLeggiNumOrdini, else on tRigheDoc's own connection); for retail sales, the rows of
    // tRigheApp; when generating, the rows of the document in the table of tRigheApp on its own
    // connection ("... WHERE <head key> = <value>"). Raises the two table-name messages.
    void Leggi(bool FlGenera, int FlTipoDocumento, TDataSet *tTesta, TDataSet *tRigheDoc, TDataSet *tRigheApp,
               TXQuery *qLeggiNumOrdini);

private:
    std::set<int> FNumeri;
};

// The message that ends a generation when no number is free after a source row.
QString ErroreNumOrdineRAE();   // "Errore in salvataggio rigo RAEE: "
QString ErroreNumOrdineCONAI(); // "Errore in salvataggio rigo CONAI: "

// --- valuation

// Fills the row-value record of a generated or edited row: quantity, price and row discounts of the
// row (the quantity of CampoQuantita, else "Quantita"), head discounts and payment discount of the
// head when ScontiTesta, currency, exchange rate and date of the head, the kind, the integer values
// of the two key fields, the product, the currencies of the company context, decimals -1.
void CaricaRigoGenerato(TDataSet *tTesta, TDataSet *tRigo, int FlTipoDocumento, const QString &CampoKTesta,
                        const QString &CampoKRigo, bool ScontiTesta, TKRigoDoc &rigo,
                        const QString &CampoQuantita = QString());

enum class TFamigliaRigheGenerate { RAE, CONAI, Spese };
// The default valuation of a generated row being edited, used when the caller supplies no
// TXCalcolaImportiRigoDoc: the amounts and counter-values by the family's table (for the
// contribution, FlGesScT of SCON 01 gives the three values, else all take the row discounts' one),
// the lump-sum flag the row's FlPrezzoForf for kinds 0 to 2. Fields the row lacks are skipped.
void ValutaRigoGenerato(TFamigliaRigheGenerate famiglia, int FlTipoDocumento, TDataSet *tTesta, TDataSet *tRigo);

// --- the shared steps of a generated row

// The place of a generated row's accounts: the family's own, or the counterpart of the row's
// revenue (sales) or cost (purchases) type when the family's counterpart setting is on.
struct TContiRigoGenerato {
    bool Contropartita = false;  // the family's FlGesContropart
    QString IdConto, IdContoCCR, IdVoceCR, IdCommessa;  // the family's own; an empty one is not written
    bool Storno = false;  // a credit note: the counterpart is the reversal's
};
// What follows the family's own fields on every eco-tax, contribution and withholding row: the
// head exemption's VAT code (through the module, when there is one), the valuation (callback or
// ValutaDefault), the accounts, the row's accounts service when IdConto is still empty, the
// row-check callback, post.
void CompletaRigoGenerato(TDMISBas *modulo, int FlTipoDocumento, TDataSet *tTesta, TDataSet *tRigo, const TContiRigoGenerato &conti,
                          const TXCalcolaImportiRigoDoc &fnCalcolaImporti, const std::function<void()> &ValutaDefault,
                          const TXControllaRigheDoc &fnControllaRighe);

// --- the frame of a generation

// Puts a dataset's OnNewRecord back when it ends. With an empty event nothing is swapped.
class TScambioNewRecord {
public:
    TScambioNewRecord(TDataSet *ds, const TDataSetNotifyEvent &evento);
    ~TScambioNewRecord();
    TScambioNewRecord(const TScambioNewRecord &) = delete;
    TScambioNewRecord &operator=(const TScambioNewRecord &) = delete;

private:
    TDataSet *FDataSet = nullptr;
    TDataSetNotifyEvent FPrecedente;
    bool FScambiato = false;
};

// The frame one generation runs in. At construction: the controls of tRigheDoc disabled and its
// first row current; EventoNewRecord (when supplied) installed on tRigheApp; when not generating
// and not retail sales (and ReapriApp), tRigheApp reopened so that it shows the rows as they are.
// At Termina, or at destruction after a failure: tRigheDoc refreshed when not generating and not
// retail sales (and RinfrescaRighe), its controls enabled as many times as they were disabled, the
// previous OnNewRecord put back, the goods-total callback called. Termina lets an error of these
// steps through; the destructor, running after another error, drops them so that the first one
// is the one the caller sees.
class TCorniceRigheGenerate {
public:
    TCorniceRigheGenerate(bool FlGenera, int FlTipoDocumento, TDataSet *tRigheDoc, TDataSet *tRigheApp,
                          TXCalcolaTotMerceDoc fnCalcolaTotMerce, const TDataSetNotifyEvent &EventoNewRecord,
                          bool ReapriApp = true, bool RinfrescaRighe = true);
    ~TCorniceRigheGenerate();
    TCorniceRigheGenerate(const TCorniceRigheGenerate &) = delete;
    TCorniceRigheGenerate &operator=(const TCorniceRigheGenerate &) = delete;

    // Disables the controls of tRigheDoc once more (each is undone at the end).
    void DisabilitaControlli();
    void Termina();
    bool InModifica() const { return !FGenera && FTipoDoc != TipoDocVenditaDettaglio; }

private:
    void Chiudi(bool silenzioso);
    bool FGenera = false;
    int FTipoDoc = 0;
    TDataSet *FRigheDoc = nullptr;
    TDataSet *FRigheApp = nullptr;
    TXCalcolaTotMerceDoc FTotMerce;
    TDataSetNotifyEvent FPrecedente;
    bool FScambiato = false;
    bool FRinfresca = true;
    int FDisabilitati = 0;
    bool FTerminata = false;
};
