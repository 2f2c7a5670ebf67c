#pragma once
// The rules of the record navigator and of the keyboard data panel, kept apart from their widgets:
// button layout and enabling, hints, the panel's key map.

#include "data/tipi_dataset.h"

#include <QRect>
#include <QString>
#include <array>

enum TNewRecordActionType { atInsert, atAppend };

constexpr int NumeroPulsantiNav = nbCancelUpdates + 1;
// A set of navigator buttons, one bit per TNavigateBtn.
using TPulsantiNav = unsigned;
constexpr TPulsantiNav Pulsante(TNavigateBtn b) { return 1u << b; }
constexpr TPulsantiNav TuttiIPulsantiNav = (1u << NumeroPulsantiNav) - 1;
constexpr TPulsantiNav PulsantiNavPredefiniti = TuttiIPulsantiNav & ~Pulsante(nbApplyUpdates) &
                                               ~Pulsante(nbCancelUpdates);
constexpr int LarghezzaMinimaPulsanteNav = 20;
constexpr int AltezzaMinimaPulsanteNav = 18;

struct TLayoutNavigatore {
    int Larghezza = 0;
    int Altezza = 0;
    int LarghezzaPulsante = 0;
    std::array<QRect, NumeroPulsantiNav> Pulsanti;
};

// Size and button places for a navigator of the given size. A navigator that is not aligned takes
// the width its buttons fill; an aligned one keeps its width and spreads the pixels left over.
TLayoutNavigatore CalcolaLayoutNavigatore(int larghezza, int altezza, TPulsantiNav visibili, int distanza,
                                          bool allineato);

struct TStatoNavigatore {
    bool Abilitato = true;  // the navigator itself
    bool Attivo = false;    // the data source has an open dataset
    bool Bof = true;
    bool Eof = true;
    bool Modificabile = false;
    bool InModifica = false;  // edit or insert
    bool MuoviSuEdit = false;
    bool OrdinamentoDESC = false;
};

TPulsantiNav PulsantiNavAbilitati(const TStatoNavigatore &s);

// With a descending order the navigator's buttons mean their mirror: first and last, prior and next.
TNavigateBtn PulsanteNavEffettivo(TNavigateBtn b, bool ordinamentoDESC);

// The hint template of a button ("%" stands for the key) and its caption.
QString ModelloHintNavigatore(TNavigateBtn b);
QString DidascaliaNavigatore(TNavigateBtn b);
// The built hint: the key's text between " (" and ")" in place of "%", nothing when there is no key.
QString HintNavigatore(TNavigateBtn b);

// ---------------------------------------------------------------- keyboard data panel

enum TKDBPanelKey {
    pkNull, pkPriorTab, pkNextTab, pkUp, pkDown, pkHome, pkEnd, pkInsert, pkAppend, pkDelete, pkCancel, pkPost,
    pkEdit, pkExit, pkExitInd
};

// The command of a key pressed in a control of the panel; `prendeTab`: the control takes Tab itself.
TKDBPanelKey ComandoPannello(int tasto, Qt::KeyboardModifiers modificatori, bool prendeTab,
                             TNewRecordActionType nuovo);
// With a descending order the row commands mean their mirror.
TKDBPanelKey ComandoPannelloEffettivo(TKDBPanelKey k, bool ordinamentoDESC);
