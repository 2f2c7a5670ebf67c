#pragma once
// What the lookup wizard edits, without a widget: the tables and their joins, the selected columns,
// the criteria per column, the order, the SQL built from them and the descriptor text it writes
// and reads back.

#include "data/tipi_database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TXDatabase;

// The wizard's fixed capacities: relations (and pairs of one relation), items of a value list,
// rows of the criteria grid.
constexpr int MaxRelazioniWizard = 31;
constexpr int MaxVociListaWizard = 50;
constexpr int MaxRigheCriteriWizard = 500;

struct TRelCampi {
    QString Campo1;  // a key field of the joined table
    QString Campo2;  // the field of the linked table it equals
    bool operator==(const TRelCampi &) const = default;
};

// The join of one table after the first.
struct TRelazione {
    QString Tabella;
    QString JoinON;    // the table it is linked to
    int Indice = 0;    // position of the chosen index in the table's index list
    int TipoJoin = 0;  // 1 LEFT JOIN, anything else INNER JOIN
    int TipoRel = 0;   // 1 "Molti a Uno" (key partly linked), 0 "Uno a Uno"
    QList<TRelCampi> RelCampi;
    int MaxRelCampi() const { return int(RelCampi.size()); }
    bool operator==(const TRelazione &) const = default;
};

// The operators by position, as the criteria list shows them.
enum TOperazioneCriterio {
    ocNessuna, ocUguale, ocDiverso, ocMaggiore, ocMaggioreUguale, ocMinore, ocMinoreUguale, ocCompreso,
    ocSimile, ocNonSimile, ocLista, ocNonLista
};
const QStringList &OperazioniCriterio();
// -1 for a caption that is no operator.
int OperazioneDaCaption(const QString &caption);

QString TestoVisibilita(bool visibile);  // "Sì" / "No"

// One row of the criteria grid; the values are kept as typed.
struct TCriterio {
    QString Campo;  // "table.field"
    int Operazione = ocNessuna;
    bool Visibile = true;
    QString Valori;  // one value, "a;b" for a range, "x;y;z" for a list
    bool operator==(const TCriterio &) const = default;
};

// The values of one row split for its operator. Raises "Impossibile valutare l'espressione: manca
// un valore!" when a required value is missing, and a message when a list has too many items.
QStringList ValoriCriterio(int operazione, const QString &valori);

enum class TTipoValoreWizard { Testo, Numero, Data };
// The kind of a column's values, from its field in the database.
using TTipoCampoWizard = std::function<TTipoValoreWizard(const QString &tabella, const QString &campo)>;

// The three parts of the statement, kept apart so that no value can move the boundaries.
struct TSQLWizard {
    QString Select;  // columns and FROM with the joins, without "SELECT "
    QString Where;
    QString OrderBY;
    // The statement one part a line: "SELECT ", the columns, "FROM ...", joins, WHERE, ORDER BY.
    QStringList Righe;
};

// A column of the preview as the descriptor records it.
struct TColonnaWizard {
    QString Titolo;
    int Larghezza = 100;
    bool Visibile = true;
};

class TModelloWizard {
public:
    QStringList Tabelle;  // the first is the main table
    QStringList CampiSEL;  // "table.field", in column order
    QStringList OrderBY;
    QList<TRelazione> vRelazioni;  // relation i belongs to table i + 1
    QList<TCriterio> CriteriG;
    QStringList FileOrig;  // the lines the wizard does not manage
    QString NomeFileRicerca;
    QString CodiceRicerca;
    QString Descrizione;
    QString NomeRicerca;  // empty: the default variant
    bool RicercaPrivata = false;
    QStringList ParametriWHERE;

    int MaxRelazioni() const { return int(vRelazioni.size()); }

    // --- tables
    // The chooser's list: no leading "dbo.", no "sys..." and no "dtproperties".
    static QStringList FiltraTabelle(const QStringList &nomi);
    // The first table comes without relation; the others need theirs. Raises over the capacity.
    void AggiungiTabella(const QString &tabella, const TRelazione &relazione = TRelazione());
    // Only the last one: its columns, criteria, order and relation go with it.
    void EliminaUltimaTabella();
    // The relation of table i (none for the first).
    const TRelazione *Relazione(int tabella) const;
    void ImpostaRelazione(int tabella, const TRelazione &relazione);
    // The text of the "Relazione" memo.
    QString TestoRelazione(int tabella) const;

    // --- columns; a column already selected is not added twice
    void AggiungiCampo(const QString &tabella, const QString &campo);
    void EliminaCampo(int indice);
    void EliminaCampiTabella(const QString &tabella);
    void SpostaCampo(int da, int a);
    // The caption, width, visibility and descending flag of a column (";100;-1;0" for a new one).
    QString InfoCol(const QString &colonna) const;
    void ImpostaInfoCol(const QString &colonna, const QString &valore);
    // The column's caption in InfoCols; the field name when it has none.
    QString TitoloColonna(const QString &colonna) const;
    void ImpostaTitoloColonna(const QString &colonna, const QString &titolo);
    // Width in InfoCols, 100 when not a number.
    int LarghezzaColonna(const QString &colonna) const;

    // --- criteria and order
    // One row per selected column; columns still selected keep their criteria; columns no longer
    // selected leave the order.
    void RicostruisciCriteri();
    // Raises "Campo già in elenco ordinamento!".
    void AggiungiOrdine(const QString &colonna);

    // --- SQL; raises a message naming the column for a value that does not fit it
    TSQLWizard CostruisciSQL(const TTipoCampoWizard &tipoCampo, TTipoDataBase tipoDb);

    // --- the descriptor
    // Raises the reason as an Italian message (LeggiRicerca adds the file's name).
    void Leggi(const QStringList &righe, const QString &file, const QString &cartellaPrivata);
    QStringList TestoDescrittore(const TSQLWizard &sql, const QList<TColonnaWizard> &colonne) const;
    // The preview's columns as InfoCols and the criteria describe them.
    QList<TColonnaWizard> ColonneAnteprima() const;
    // The variant's file: the code, "_" and the cleaned name (none for the default), ".ric", in
    // the private or the customisation folder.
    static QString NomeFileVariante(const QString &codice, const QString &nome, const QString &cartella);
    // Each of " * / : < > ? \ | becomes "_"; cambiato tells whether any did.
    static QString PulisciNomeRicerca(const QString &nome, bool *cambiato = nullptr);
    static QString AvvisoNomeRicerca();

private:
    struct TInfoCol {
        QString Colonna;
        QString Valore;
    };
    QList<TInfoCol> InfoCols;
};

// The "Relazione" dialog without widgets: the index, its key fields, the linked table and, per key
// field, the field it is linked to.
class TModelloRelazione {
public:
    static QString Nessuno();  // "(Nessuno)"

    // `salvata` (may be null) is the relation the table has now.
    TModelloRelazione(const QString &tabella, const QStringList &indici, const QStringList &altreTabelle,
                      const TRelazione *salvata);

    QString Tabella;
    QStringList Indici;        // each index as its field list
    QStringList AltreTabelle;  // the tables it can be linked with
    int Indice = 0;
    QString JoinON;
    QStringList CampiCollegata;  // fields of the linked table
    QStringList Collegati;       // per key field its linked field, empty for "(Nessuno)"
    bool Stretta = true;         // "Estrai solo i record definiti dalla relazione": INNER JOIN

    // The fields of the chosen index, a leading "+" dropped.
    QStringList CampiChiave() const;
    void ScegliIndice(int indice);
    void ScegliTabella(const QString &tabella, const QStringList &campi);
    // Links the key field to a field of the linked table (empty or "(Nessuno)": none).
    void Collega(int campoChiave, const QString &campo);
    // Raises when no table is linked or the first key field is not linked (a join needs a pair).
    TRelazione Conferma() const;

private:
    void RicaricaCollegamenti();
    bool FHaSalvata = false;
    TRelazione FSalvata;
};

// The wizard's work without widgets: its own connection, the tables and fields of the database,
// reading and saving the variant.
class TWizardRicerca {
public:
    // The wizard's connection ("ZoomWiz") takes the server type, the parameters and the dictionary
    // folders of `connessione`; it opens when first needed.
    explicit TWizardRicerca(TXDatabase *connessione);
    ~TWizardRicerca();

    TModelloWizard Modello;

    TXDatabase &Database() { return *FDatabase; }
    // Closes and reopens the connection (reaching the last page).
    void Riconnetti();

    // The table chooser's list.
    QStringList ElencoTabelle();
    static QStringList FiltraTabelleServer(TTipoDataBase tipo, const QStringList &nomi);
    QStringList CampiTabella(const QString &tabella);
    QStringList IndiciTabella(const QString &tabella);
    TTipoValoreWizard TipoCampo(const QString &tabella, const QString &campo);
    TSQLWizard CostruisciSQL();

    QString CartellaCustom() const;
    QString CartellaPrivata() const;

    // Loads the variant through the store; on failure shows "Errore in lettura ricerca ..." and
    // returns false.
    bool LeggiRicerca(const QString &file, const QString &codice);
    // The file the variant goes to.
    QString NomeFileSalvataggio() const;
    // Writes the variant; false when the user did not confirm replacing one or the store refused
    // (the message is shown). The saved file name in nomeFile.
    bool Salva(const QList<TColonnaWizard> &colonne, QString &nomeFile);

private:
    std::unique_ptr<TXDatabase> FDatabase;
    QHash<QString, QHash<QString, TTipoValoreWizard>> FTipi;  // table and field in lower case
};
