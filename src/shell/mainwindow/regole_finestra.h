#pragma once
// The main window's rules without widgets: which menu view answers the user's menu mode, which
// record commands the active form's dataset allows, how a hint takes its shortcut and how a text is
// shortened to a width. The window applies the answers to its buttons and actions.

#include <QRect>
#include <QString>

#include <functional>

class IVisteMenu;
class QFontMetrics;
class QMenuBar;
class TDataSource;

// The menu mode of the settings (`TipoOpenMenu`): 0-2 the tree window (opening as last used, the
// menu, the favourites), 3 the menu bar, 4 the navigation panel. An unknown value counts as 0.
int ModoMenuValido(int tipoOpenMenu);

// The two menu entries of "&File" and of the bar that open the tree window.
inline const QString VoceMenu = QStringLiteral("&Menù");
inline const QString VocePreferiti = QStringLiteral("Pre&feriti");

// What the menu mode leaves usable.
struct TStatoMenu {
    bool Menu = false;       // `sbMenu` enabled, "&Menù" visible
    bool Preferiti = false;  // `sbMenuP` usable, "Pre&feriti" visible
    bool Separatore = false; // `SepMenu`
    bool PreferitiAbilitati = false;  // the favourites entry and button enabled
};

// The menu-mode rules over the menu views; `LastMenu` is the entry last used to open the tree.
class TRegoleMenu {
public:
    // Null: the menu views installed when each rule runs.
    explicit TRegoleMenu(IVisteMenu *viste = nullptr) : FViste(viste) {}

    int Modo() const { return FModo; }
    void SetModo(int tipoOpenMenu) { FModo = ModoMenuValido(tipoOpenMenu); }
    QString LastMenu = VoceMenu;

    // Applies the mode: the tree is reloaded, hidden above mode 2, the menu tree becomes items of
    // the bar in mode 3 and leaves it otherwise (from `posizione` on).
    TStatoMenu ImpostaMenu(QMenuBar *barra, int posizione);
    // The favourites entry and button: only below mode 3 and with favourites.
    bool PreferitiAbilitati() const;

    enum TEsitoMenu { emNulla, emAlternaPannello, emMenuAlbero };
    // "&Menù" / `sbMenu` or "Pre&feriti" / `sbMenuP` in the free client area: the tree window on
    // its page in modes 0-2 (remembered as last used), the panel toggled in mode 4, nothing in 3.
    TEsitoMenu MenuClick(const QString &voce, const QRect &area);
    // The last child closed: what opens again (the tree window as last used in mode 0, the menu
    // in 1, the favourites in 2). True when the navigation panel must show (mode 4 with
    // `hideMenu`, while hidden).
    bool UltimoFiglioChiuso(const QRect &area, bool hideMenu, bool pannelloVisibile);
    // The window resized: the tree window follows in modes 0-2.
    void Ridimensiona(const QRect &area);

private:
    IVisteMenu &Viste() const;
    IVisteMenu *FViste;
    int FModo = 0;
};

// The dataset facts the record menu follows; the navigators' data sources decide each group.
struct TStatoRecord {
    bool SorgenteLettura = false;   // `DBMainNavRead` has a source
    bool SorgenteScrittura = false; // `DBMainNavWrite` has a source
    bool SorgentePost = false;      // `DBMainNavPost` has a source
    bool Aperto = false;
    bool Inizio = false;  // Bof
    bool Fine = false;    // Eof
    bool InModifica = false;  // edit or insert
    bool Modificabile = false;
    bool Vuoto = true;
    bool Duplicabile = false;  // a table that allows duplicating
};
// Reads the facts from the three navigators' sources (any may be null).
TStatoRecord StatoRecord(TDataSource *lettura, TDataSource *scrittura, TDataSource *post);

struct TAbilitazioniRecord {
    bool Primo = false, Precedente = false, Successivo = false, Ultimo = false;
    bool Nuovo = false, Elimina = false, Modifica = false, Salva = false, Annulla = false;
    bool Duplica = false;
};
TAbilitazioniRecord RegoleMenuRecord(const TStatoRecord &s);
// "R&ecord" is offered for a main source whose dataset is not a memory table.
bool MenuRecordVisibile(TDataSource *sorgente);

// The first "%" of a hint becomes " (" + shortcut + ")", or goes when there is no shortcut.
QString HintConTasto(const QString &hint, const QString &tasto);

// `valore` when narrower than `larghezza`; else the longest beginning that, followed by "...", is
// narrower ("..." alone when nothing is).
QString AggiustaTesto(const QFontMetrics &fm, int larghezza, const QString &valore);
