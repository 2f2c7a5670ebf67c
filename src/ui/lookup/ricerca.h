#pragma once
// The search ("zoom") window without its widgets: a lookup descriptor loaded into columns, the
// SELECT built from it and from what the user typed, the state of the last run, the grid's columns,
// and the chosen row written back or located, all as dataset operations.

#include "data/tipi_database.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>

class TColonneGriglia;
class TDataSet;
class TField;
class TRicerca;
class TXDatabase;
class TXQuery;

// How a column's condition becomes SQL.
enum TRTipoCampo { tcNonDefinito, tcTesto, tcNumerico, tcData };

// One column of the window.
struct TRCampi {
    QString Nome; // from `Select`, possibly with its table prefix
    QString Caption;
    int Width = -1; // pixels; -1 the grid's own
    bool Visible = false;
    bool Desc = false;
    QString Where; // the search text the user gave for this column
    TRTipoCampo TipoCampo = tcNonDefinito;
    QString OriginalCaption; // the title before the window marks it
};

// What the window keeps of its request.
struct TFInfoRicerca {
    QString vDescrittore;   // the full file name of the variant in use
    QString vCodiceRicerca; // the search code
    int vTipoRicerca = -1;  // -1 the request's column, 0 the first visible, 1 the second
    int vColonna = 0;
    QPointer<TField> vField;
    TRicerca *vRicerca = nullptr;
    QString vTesto; // the control's text when the search started
};

// The wildcard of the LIKE patterns.
extern QString CarattereJolly;
// The row limit of a search; the company context sets it after the login.
extern int MaxRecordRicerca;

constexpr int MaxCampiRicerca = 100;

class TStatoRicerca
{
  public:
    // The query is the window's (`qFind`); the columns, when given, are the grid's.
    explicit TStatoRicerca(TXQuery *query, TColonneGriglia *colonne = nullptr);

    TXQuery *Query() const { return FQuery; }
    TXDatabase *Database() const;

    // Loads a descriptor: from `file` when given, else the dictionary's ".ric" of the code (the text
    // after "|") on the query's connection. Errors reach the caller.
    void InitRicerca(TField *campo, const QString &codice, const QString &parametri, const QString &file,
                     int ordine, int colonna);
    // The caller's condition, joined to the descriptor's `Where`.
    void AggiungiCondizione(const QString &condizione);

    // --- what the window hands in
    QString TestoRicerca; // the search box
    int SceltaFiltro = 0; // the filter choice

    enum TComando { cmEsegui, cmSinistra, cmDestra, cmAltro };
    enum TEsito {
        esNessuno,   // nothing changed since the last run
        esBeep,      // no column that way
        esEtichette, // a column switch without query: only the labels
        esEseguito,  // the query ran
        esFermato,   // the user said no, or the text was not valid for the column
        esErrore     // the query failed (already shown)
    };
    TEsito CambiaOrdine(TComando comando = cmEsegui);
    // Enter with a new text and "Applica filtro": the window fills itself from now on.
    TEsito Applica();
    // A click on a grid column's title; esBeep when it maps to no column.
    TEsito TitoloCliccato(int colonnaGriglia);
    // Every column's condition and the search box cleared, then a run.
    TEsito RimuoviFiltri();
    // The next run queries whatever it finds.
    void DimenticaUltimaEsecuzione() { OldiOrderBy = -999; }

    // The statement of a run for the state as it stands (conditions already set).
    QStringList TestoSQL(TTipoDataBase tipo) const;

    // --- what the window shows
    QString Titolo;           // the descriptor's caption
    QStringList ScelteFiltro; // empty: no filter choice
    bool AvvisoTop = false;   // the list stopped at the row limit
    bool OkAbilitato = false;
    QString Etichetta() const; // the search column's title and ":"
    QString TestoColonnaRicerca() const { return RCampi[iOrderBy].Where; }
    // The grid's columns after a run: titles marked, hidden columns at the end.
    const TColonneGriglia &Colonne() const { return *FColonne; }
    // The descriptor column shown by a grid column; -1 for none.
    int ColonnaDescrittore(int colonnaGriglia) const;
    // The column the descriptor's `OrderBY` sorts by first; -1 when it has none or it names no
    // column of the list.
    int ColonnaOrdineDescrittore() const;
    // Width of the window's list: the visible columns plus 40.
    int LarghezzaColonne() const;

    // --- the record of the window
    QStringList Opzioni;
    int MaxCampi = 0;
    std::array<TRCampi, MaxCampiRicerca> RCampi;
    std::array<int, MaxCampiRicerca> V{};
    QString vSelect, vWhere, vaddWHERE, vWhereOpen, vOrderBy, vFiltro, vDsFiltro;
    bool AutoOpen = true;
    bool AutoOpenDescrittore = true; // as the descriptor says, whatever the user did since
    bool AutoOrderBY = false;
    int iOrderBy = 0;
    int OldiOrderBy = -999;
    QString OldRicerca;
    bool OldAutoOpen = false;
    int OldOpzioni = -1;
    bool PrimaEsecuzione = true;
    TFInfoRicerca InfoRic;

  private:
    bool AssegnaTesto();
    // The search column becomes `colonna`, and the search text goes with it: the text typed for the
    // old column is the new column's condition, no longer the old one's.
    void SpostaColonnaRicerca(int colonna);
    void Disponi();
    QString CondizioneColonna(const TRCampi &c, TTipoDataBase tipo) const;
    TField *CampoColonna(int i) const;

    TXQuery *FQuery;
    TColonneGriglia *FColonne;
    std::unique_ptr<TColonneGriglia> FColonneProprie;
};

// The number a column condition reads, as SQL writes it; false when the text is no number.
bool NumeroRicerca(const QString &testo, QString &sql);

// --- the chosen row, as dataset operations on the window's query (its current record)

// The column of the search mapped to a field of the form by the "field=column" lines; the
// field's own name when no line maps it.
QString ColonnaAssociata(const QStringList &assocCampi, const QString &campo);

// Writes the chosen row into the form's dataset for a lookup search (edit mode first).
void ScriviSceltaRicerca(TXQuery &q, TField *campo, const QStringList &assocCampi);

// Locates the query, partially and without regard to case, on the values of the form's record
// (position search: every column that is a plain field of the form's dataset) or on the text
// (lookup); errors are ignored.
void PosizionaRicerca(TStatoRicerca &stato, TDataSet *formDataSet, TField *campo, const QString &testo,
                      bool lookup, const QStringList &assocCampi);
// The columns of the search that are plain fields of the form's dataset, and the form's values.
bool CampiPosizione(const TStatoRicerca &stato, TDataSet *formDataSet, QStringList &colonne,
                    QVariantList &valori);
