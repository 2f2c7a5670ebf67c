#pragma once
// The rules of the menu views that need no widget: caption cutting, find order in a tree, the
// trees' favourite images, the names of the menu bar's entries and the organiser's working list.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TXMenuItem;
class TXMenuItems;

// One entry of the navigation panel: the item, its indentation level and its hint.
struct TVoceNavigazione {
    TXMenuItem *Voce = nullptr;
    int Livello = 0;
    QString Hint;
};

// The entries the navigation panel shows for a list: browsing, the folders from the root down to
// the list's own folder, then the list's items; searching (a text), the commands below the list
// whose description holds the text in either case, at level 0 with the path of their folders as
// hint, nothing below an item "::". Invisible items and separators are left out.
std::vector<TVoceNavigazione> VociNavigazione(const TXMenuItems &lista, const QString &ricerca);
// The descriptions of the item's folders, root first, joined by " > ".
QString PercorsoVoce(const TXMenuItem *voce);

// A caption too wide for `larghezza` gets "..." at its end and then loses the character before
// "..." one at a time while it is still too wide, down to "..." alone.
QString TagliaDidascalia(const QString &testo, int larghezza, const std::function<int(const QString &)> &misura);

// Find in a tree's captions listed in tree order: the first caption after the selected one that
// holds the text (either case), then from the first up to, not including, the selected one.
// -1 when none holds it; `selezionato` -1 searches from the first.
int TrovaDidascalia(const QStringList &didascalie, int selezionato, const QString &testo);

// The favourites tree's image for a command type: its first letter "M" 2, "G" 3, "R" 4, "A" 5,
// "S" 6, any other 7; -1 (none) for an empty type.
int IndiceImmagine(const QString &tipoComando);
// The image that runs nothing from the "&Esegui" button.
constexpr int ImmagineNonEseguibile = 7;

// Whether the text can be a component's name: a letter or "_" first, then letters, digits, "_".
bool NomeComponenteValido(const QString &nome);

// The commands of the menu bar whose text cannot be part of an entry's name, and the names.
class TListaVociMenu {
public:
    void Svuota() { FVoci.clear(); }
    int Count() const { return int(FVoci.size()); }
    // Appends the command upper-cased; its index.
    int AggiungiVoceMenu(const QString &comando);
    // None for an index out of the list.
    std::optional<QString> LeggiVoceMenu(int indice) const;
    // "mnu" + number + "_" + command, or "mnu" + number + "_IDX__" + index in the list when that
    // would not be a valid name.
    QString NomeVoce(int numero, const QString &comando);
    // The module and choice an entry of that name runs; none when the name holds no "_".
    std::optional<std::pair<QString, QString>> SceltaDaNome(const QString &nome) const;

private:
    QStringList FVoci;
};

// The organiser's working list: rows with the favourite they stand for, the caption being edited
// and the image; only the confirmation writes them back to the menu model.
struct TXMenuFavorite {
    TXMenuItem *MenuItem = nullptr;
    QString Description;
    int Immagine = -1;
};

struct TPulsantiPreferiti {
    bool Elimina = false;
    bool Rinomina = false;
    bool Su = false;
    bool Giu = false;
    bool operator==(const TPulsantiPreferiti &) const = default;
};

class TListaPreferiti {
public:
    std::vector<TXMenuFavorite> Righe;
    int Selezionata = -1;

    TPulsantiPreferiti Pulsanti() const;
    // Moving exchanges the selected row with its neighbour; the moved row stays selected.
    void SpostaSu();
    void SpostaGiu();
    // A row dropped on another goes just above it and is selected; a drop on itself or outside
    // any row changes nothing. False when nothing moved.
    bool Trascina(int da, int su);
    // Removes the selected row; the first row left is selected.
    void Elimina();
    void Rinomina(int riga, const QString &testo);
};
