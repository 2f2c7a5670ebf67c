#pragma once
// What the registry forms of definitive accounts (customers, suppliers) share, without widgets:
// the field rules with their messages and the fixed order in which they run again before a save,
// the new-record defaults, the search-filter rewrite, the positioning on a code, the datasets each
// page opens. A form is these pieces with its own settings (TImpostazioniConto).

#include "base/tdatetime.h"
#include "context/contatori_conti.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class TDataSet;
class TField;
class TXDatabase;
class TXTable;

// How one account form differs from the others.
struct TImpostazioniConto {
    QString Tabella;         // "Clienti"
    QString TipoConto;       // "CL"
    QString NomeConto;       // "cliente": the final-code information
    QString ChiaveContatore; // "Clienti_CP"
    QString LookupConti;     // the form's own accounts: "lkClienti"
    QString LookupRiferimento;       // the reference account's kind: "lkFornitori"
    QString MessaggioRiferimento;    // "Codice fornitore non valido"
    int MastroDa = 1, MastroA = 4;   // the master-account kinds allowed
    QList<int> MastriNazionali;      // kinds that set the default nation and the accounting currency
    QString ConfigMastro;            // BBAS 02 key of the default master account
    int TipoListino = 0;             // TestCodiceListino: 0 sales, 1 purchases
    bool CercaCodiceFiscaleDoppio = true;
    bool StatoIbanDaNazione = false; // an Italian nation sets IdStatoIBAN "IT"
    // The counterpart, the CEE accounts and the presentation bank account are checked; a bank
    // account number with its IBAN country needs the bank and the agency.
    bool ContiAcquisto = false;
    bool PagamentoUtente = true;     // a new record takes the user's default payment
    QString MessaggioEliminazione;
    // The fields whose rules run again before a save, in this order.
    QStringList OrdineSalvataggio;
    // --- what the registry form does with its accounts
    QString SuffissoUtente = QStringLiteral("Cli"); // the user's switches "FlListini...", "FlSaldi..."
    bool ControllaDestinazione = true;              // the default destination must exist
    bool RischioInsoluti = true;                    // "&Aggiorna" counts the unpaid bills
    bool RicercaSenzaLimite = true;                 // the code search applied lifts the row limit
};
TImpostazioniConto ImpostazioniClienti();
TImpostazioniConto ImpostazioniFornitori();

// What the rules read of the company and the user, taken once when the form is made.
struct TParametriConto {
    TDateTime DataLavoro = 0;          // the user's working date
    QString IdMastroDefault;           // BBAS 02 IdMastroCli / IdMastroFor
    QString IdNazioneDef;              // BBAS 03
    QString MonetaConto;               // the accounting currency of year 0
    int FlTipoCodificaCC = 0;          // BBAS 01: 2 pads bank account numbers to 12 digits
    QHash<QString, int> NumeroCopie;   // the record's NumCopie... fields and their BBAS 04 values
    int FlRaggFattura = 0;             // BBAS 02
    bool ModuloMBAS = false;           // lots printed on orders, delivery notes, invoices
    QString PagamentoUtente;           // the user default "IdPagamento"
    bool UtenteAgente = false;         // XCOM_Parametri.TipoUtente not 0
    QString AgenteUtente;              // the CRM user's own agent
    QString FiltroAgenti;              // the agents condition of an agent user
    int MaxRecZoom = 1000;             // BBAS 07
    int MaxRecAnagrafiche = 0;         // BBAS 07
};
// Read from the company context, the configuration store and the CRM user.
TParametriConto LeggiParametriConto(const TImpostazioniConto &Impostazioni);

// When a rule runs: the user or the form sets the field ("set"), the field's value changed
// ("changed"), the save checks ("save"), or only when the user sets it.
enum TInnescoRegola { irImposta = 1, irCambio = 2, irSalvataggio = 4, irSoloUtente = 8 };
// How a refusal ends: an error (the value or save refused with the message), a warning followed by
// a silent stop, a Yes/No question (No refuses), a warning that keeps the value, or none.
enum class TEsitoRegola { Errore, AvvisoStop, Domanda, Avviso, Nessuno };

class TXRegoleConto;
struct TRegolaCampo {
    QString Campo;
    int Innesco = 0;
    TEsitoRegola Esito = TEsitoRegola::Nessuno;
    QString Messaggio;  // the message as written (a text with "%1" completed at run time)
    std::function<void(TXRegoleConto &)> Esegui;
};

// What the rules need besides the record: the company context's lookups, the search window, the
// registries' checks. The form gives the live ones; the tests give their own.
class IAmbienteConto {
public:
    virtual ~IAmbienteConto() = default;
    // A lookup of the company context by name ("lkNazioni"); null when missing.
    virtual TDataSet *Lookup(const QString &Nome) = 0;
    // The postal-code search window on the field: true when a row was chosen (it wrote the
    // locality and province into the record).
    virtual bool RicercaCap(const QString &Cap) = 0;
    virtual bool TestCodiceListino(const QString &Codice, int TipoLis, bool AccettaNullo) = 0;
    virtual bool TestDestinazione(const QString &IdContoTp, int IdDestinazione, const QString &IdConto,
                                  TDateTime Data) = 0;
};

// The rules of one account form over its record.
class TXRegoleConto {
public:
    TXRegoleConto(const TImpostazioniConto &Impostazioni, const TParametriConto &Parametri, TDataSet &Record,
                  TXDatabase *Database, IAmbienteConto &Ambiente);

    const std::vector<TRegolaCampo> &Regole() const { return FRegole; }
    const TImpostazioniConto &Impostazioni() const { return FImp; }
    const TParametriConto &Parametri() const { return FPar; }
    TDataSet &Record() { return FRecord; }

    // The "set" rules of the field (the user set it when DallUtente): an EXError refuses the value
    // with the message; EAbort stops silently after the rule's own warning or question.
    void Imposta(const QString &Campo, bool DallUtente);
    // The "changed" rules of the field: they write other fields of the record.
    void Cambiato(const QString &Campo);
    // Every "save" rule in the settings' order, then the closing questions and dates.
    void ControlliSalvataggio();
    // The new record's defaults (the code is the caller's, from the counter).
    void NuovoRecord();

    // While the form writes the code itself its "already present" check keeps quiet.
    bool ImpostoCodiceAutomatico = false;
    // The postal-code rule is held while the search window is open on the field.
    bool RicercaCapInCorso = false;

    // --- helpers of the rules
    QString Testo(const QString &Campo);
    int Intero(const QString &Campo);
    void Scrivi(const QString &Campo, const QVariant &Valore);
    // The first row of a statement (empty list for none); values reach it as literals.
    QVariantList PrimaRiga(const QStringList &Righe);
    void Errore(const QString &Messaggio);  // throws EXError
    void AvvisoStop(const QString &Messaggio);  // warning, then EAbort
    void Domanda(const QString &Messaggio);  // Yes goes on, No throws EAbort
    // The code of the field found in the lookup (ValidaCampoLookup: an obsolete row asks), else the
    // error.
    void Lookup(const QString &Lookup, const QString &Campo, bool AccettaVuoto, const QString &Messaggio,
                const QString &CampoLookup = QString());

private:
    void Costruisci();
    void Aggiungi(const QString &Campo, int Innesco, TEsitoRegola Esito, const QString &Messaggio,
                  std::function<void(TXRegoleConto &)> Esegui);
    void EseguiRegole(const QString &Campo, int Innesco, bool DallUtente);

    TImpostazioniConto FImp;
    TParametriConto FPar;
    TDataSet &FRecord;
    TXDatabase *FDatabase;
    IAmbienteConto &FAmbiente;
    std::vector<TRegolaCampo> FRegole;
    bool FCambioInCorso = false;
};

// --- coded fields: the description beside each and the search of its edit

// One description shown beside a coded field, read from its code table.
struct TDescrizioneCodice {
    QString Descrizione; // the field added to the record: "_DsNazione"
    QString Campi;       // the record's coded fields, ";" between: "IdBanca;IdAgenzia"
    QString Tabella;     // the code table
    QString Chiavi;      // its key fields, in the order of Campi
    QString Risultato;   // its column shown
    bool ZeroValido = false; // 0 is a code (else it means none)
};
std::vector<TDescrizioneCodice> DescrizioniCodici(const TImpostazioniConto &Impostazioni);
// Each coded field's search descriptor (".ric"), by field.
QHash<QString, QString> RicercheCodici(const TImpostazioniConto &Impostazioni);
// Adds the descriptions to the table as calculated fields (they stay across openings), each read
// through a one-row lookup of its own: the rules' lookups keep their rows. A code that is empty or
// 0, not found, or a code table or column the company lacks shows nothing.
void AggiungiDescrizioniCodici(TDataSet &Tabella, TXDatabase *Database,
                               const std::vector<TDescrizioneCodice> &Descrizioni);

// The conditions the form adds to the searches of its coded edits (the code tables' names as the
// descriptors read them). The agencies of the record's bank:
QString FiltroRicercaAgenzie(int IdBanca);
// The master accounts of the form's kinds:
QString FiltroRicercaMastri(const TImpostazioniConto &Impostazioni);
// The account's destinations; the administrative one only among destinations of kind 2:
QString FiltroRicercaDestinazioni(const TImpostazioniConto &Impostazioni, const QString &IdConto,
                                  bool Amministrativa);

// --- the table's filters

// The search's filter of the code field, as the table's server filter: the base filter (the
// agents' condition) AND the code among the search's rows, the first MaxRecZoom of them in the
// search's order when MaxRecZoom is above 0; an empty search text gives back the base filter.
QString FiltroRicercaConti(const TImpostazioniConto &Impostazioni, const QString &FiltroBase,
                           const QString &TestoRicerca, const QString &OrdineRicerca, int MaxRecZoom);
// The table reopened on Filtro unless it already has it (without regard to case); a filter that
// cannot be opened falls back to FiltroBase, never to no filter. True when the table was reopened.
// SenzaLimite lifts the table's maximum row count first.
bool ApplicaFiltroConti(TXTable &Tabella, const QString &Filtro, const QString &FiltroBase, bool SenzaLimite = true);
// The positioning of the table on one code: the base filter AND that code (a literal).
QString FiltroPosizionamentoConto(const TImpostazioniConto &Impostazioni, const QString &FiltroBase,
                                  const QString &Codice);
// Positions the table on the code through its filter: true when the code was found; without a row
// the table is closed and reopened on FiltroBase.
bool PosizionaConto(TXTable &Tabella, const TImpostazioniConto &Impostazioni, const QString &FiltroBase,
                    const QString &Codice);

// --- pages and their datasets

struct TPaginaConto {
    QString Pagina;           // the tab's caption
    QStringList Riletti;      // read again when the page is shown
    QStringList Aperti;       // opened when closed
};
// Every page's datasets; a dataset of another page is closed when a page is shown.
const std::vector<TPaginaConto> &PagineConto();
// The datasets of every page (what a page closes when it is not theirs).
QStringList DatasetPagine();

// --- display helpers

// An end date on or after 31 December 2100 means no end date.
bool DataFineAperta(TDateTime Data);
// The barcode kind of the articles page.
QString DescrizioneTipoCodice(int TipoCodice);

// A contract row's values: the bracket's when the head is by quantity, else the row's.
struct TValoriContratto {
    double Prezzo = 0, Provvigione = 0;
    double Sconto[5] = {0, 0, 0, 0, 0};
    QString Codice, Descrizione;
};
// Row: the contract query's current row.
TValoriContratto ValoriContratto(TDataSet &Riga);
