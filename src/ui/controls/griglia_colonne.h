#pragma once
// What the data grid does without a screen: its columns, their column file, the restored
// defaults, the hide/show list, the rows copied as text, the find in a column and the colours of
// rows by selection state. The grid widget is a thin view over these.

#include "ui/controls/navigazione.h"

#include <QColor>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
class TField;
class TIniFile;

enum TKDBGrigliaOpzione { ogSalvaColonne = 1, ogNascondiScopri = 2, ogOrdinamento = 4, ogFiltro = 8 };
Q_DECLARE_FLAGS(TKDBGrigliaOpzioni, TKDBGrigliaOpzione)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKDBGrigliaOpzioni)

enum TKDBGrigliaEsportazione { egAppunti = 1, egExcel = 2 };
Q_DECLARE_FLAGS(TKDBGrigliaEsportazioni, TKDBGrigliaEsportazione)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKDBGrigliaEsportazioni)

// How F4 adds a row: the navigator's insert or append.
using TXNewRecordActionType = TNewRecordActionType;

// A column as designed, recorded once when the grid is loaded.
struct TKDBGridColumn {
    QString FieldName;
    int Width = 0;
    bool Visible = true;
};

// One column of the grid.
struct TColonnaGriglia {
    QString FieldName;
    QString Title;  // empty: the field's display label
    int Width = 64;
    bool Visible = true;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool ReadOnly = false;
    bool TitoloGrassetto = false;
    QColor ColoreTitolo;  // invalid: the header's own
};

constexpr int LarghezzaColonnaPredefinita = 64;

// The grid's columns in display order. With no column of its own the grid shows every visible
// field, rebuilt at each opening; adding or moving a column makes the list the grid's own.
class TColonneGriglia {
public:
    int Count() const { return FColonne.size(); }
    const TColonnaGriglia &operator[](int i) const { return FColonne.at(i); }
    TColonnaGriglia &Colonna(int i);
    bool Proprie() const { return FProprie; }

    // The first column added replaces the list made from the fields.
    TColonnaGriglia &Add(const QString &campo);
    // The list made from the fields becomes the grid's own, as it stands.
    void RendiProprie() { FProprie = true; }
    void Delete(int i);
    void Move(int da, int a);
    void Swap(int a, int b);
    // Back to no column of its own: every field shows again.
    void Clear();
    // The columns of every visible field of the dataset, unless the grid has its own.
    void Ricostruisci(TDataSet *ds);
    // Index of the first column of the field, ignoring case; -1 when none.
    int IndiceColonna(const QString &campo) const;
    // Titles and widths of the fields, when the column leaves them to the field.
    QString Titolo(int i, TDataSet *ds) const;

    // Called after every change of the list (the view refreshes its header).
    std::function<void()> OnCambio;

private:
    void Cambiato();
    QList<TColonnaGriglia> FColonne;
    bool FProprie = false;
};

// Default width of a field's column, from its display width in characters.
int LarghezzaCampo(const TField *campo);

// --- the grid's own column file: key per field, "position,width" (-1 width: hidden).
void SalvaColonneIni(const TColonneGriglia &colonne, TIniFile &ini, const QString &sezione);
void LeggiColonneIni(TColonneGriglia &colonne, const TIniFile &ini, const QString &sezione);

// The designed columns back: order, widths and visibility; fields in `nascosti` are skipped.
// Without defaults every column goes, so that every field shows again.
void RipristinaColonne(TColonneGriglia &colonne, const QList<TKDBGridColumn> &predefinite,
                       const QStringList &nascosti);

// --- the hide/show dialog's list
struct TVoceNascondiScopri {
    QString Campo;
    QString Testo;
    bool Spuntata = false;
};
// The fields the user may show or hide, in field order, without system columns and `nascosti`.
QList<TVoceNascondiScopri> VociNascondiScopri(const TColonneGriglia &colonne, TDataSet *ds,
                                              const QStringList &nascosti);
void ApplicaNascondiScopri(TColonneGriglia &colonne, TDataSet *ds, const QList<TVoceNascondiScopri> &voci);

// --- fields the dictionary marks as password: never shown nor copied in clear.
bool IsCampoPassword(TField *campo);
QString TestoMascherato(const QString &testo);

// --- copying rows as text
using TXOnEsportaRigo = std::function<void(TDataSet *ds, bool intestazione, const QString &separatore, QString &rigo)>;

constexpr int MassimoRigheExcel = 1000000;

struct TParametriCopia {
    bool Intestazione = true;
    bool PerExcel = false;
    bool Progresso = false;  // a progress window, cancellable
    TXOnEsportaRigo OnEsportaRigo;
};

// The exported columns: width above 0, never the row version, in grid order.
QList<int> ColonneEsportate(const TColonneGriglia &colonne);
// One exported value: the field's text without display format, quotes made single; for Excel a
// memo in one cell. Password fields give their mask.
QString ValoreEsportato(TField *campo, bool perExcel);

// The rows from the first, one line each, joined by CR LF. Reads every row in place: the cursor
// does not move and no event runs. False when the user cancelled the progress.
bool TestoCopia(TDataSet *ds, const TColonneGriglia &colonne, const TParametriCopia &parametri, QString &testo,
                int *righe = nullptr);

// --- the find in a column
struct TOpzioniRicerca {
    bool ParoleIntere = false;
    bool Maiuscole = false;  // match case
};
// Plain text: a leading "*" searches inside the value, otherwise the value starts with the text.
bool CorrispondeRicerca(const QString &valore, QString cercato, const TOpzioniRicerca &opzioni);

enum class TEsitoRicerca { Trovato, NonTrovato, Chiudi };
// One find-next from the row after the current one, asking to wrap at the end; `valore` reads the
// searched column of the current record. On a match the dataset stands on it; otherwise it goes
// back to where it was.
TEsitoRicerca TrovaSuccessivo(TDataSet *ds, const std::function<QString()> &valore, const QString &cercato,
                              const TOpzioniRicerca &opzioni);

// --- colours of rows by selection state (Windows colour values in the settings)
struct TXDBGridColors {
    QColor FSelezionato;
    QColor FParzialmenteSelezionato;
    QColor FNonSelezionabile;
};

class TXDBColoriGriglie {
public:
    TXDBColoriGriglie();
    TXDBGridColors FSfondo;
    TXDBGridColors FTesto;
    // The section "Colori Griglie" of the user's settings; missing keys keep the colour.
    void LeggiIni(const TIniFile &ini);
    void ScriviIni(TIniFile &ini) const;
};

// The process's colours, from start-up.
TXDBColoriGriglie &ColoriGriglie();

// A colour as Windows stores it (red in the low byte: 65535 is yellow) and back. A system colour
// (high byte 0xFF, its number in the low byte) is the application palette's matching role; back
// it comes as its plain value.
QColor ColoreDaWindows(int valore);
int ColoreAWindows(const QColor &c);
