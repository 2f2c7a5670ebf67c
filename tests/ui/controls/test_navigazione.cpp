// The navigator's and the panel's rules without widgets.

#include "ui/controls/navigazione.h"

#include "ui/controls/interruttori_controlli.h"
#include "ui/controls/pagine.h"

#include <gtest/gtest.h>

namespace {
// Sets the low n bits: n = 4 gives (1 << 4) - 1 = 15, the four movement buttons, because nbInsert
// is the fifth. n must stay below the bit width of unsigned, since shifting by the full width is
// undefined.
TPulsantiNav Primi(int n) { return (1u << n) - 1; }
}  // namespace

TEST(LayoutNavigatore, NonAllineatoSiStringeAiPulsanti)
{
    // The three gaps take 15 of the 250 pixels and ten buttons share the other 235: 235 / 10 = 23,
    // with 5 left over. Unaligned, the control gives the rest up and shrinks to 10 * 23 + 15 =
    // 245.
    const TLayoutNavigatore l = CalcolaLayoutNavigatore(250, 25, PulsantiNavPredefiniti, 5, false);
    EXPECT_EQ(l.Larghezza, 245);
    EXPECT_EQ(l.Altezza, 25);
    EXPECT_EQ(l.LarghezzaPulsante, 23);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(l.Pulsanti[i].width(), 23) << i;
    // The gaps follow the last, edit and cancel buttons.
    EXPECT_EQ(l.Pulsanti[nbFirst].x(), 0);
    EXPECT_EQ(l.Pulsanti[nbInsert].x(), 4 * 23 + 5);
    EXPECT_EQ(l.Pulsanti[nbPost].x(), 7 * 23 + 10);
    EXPECT_EQ(l.Pulsanti[nbRefresh].x(), 9 * 23 + 15);
    // QRect::right() is the last pixel inside the rectangle, hence 245 - 1.
    EXPECT_EQ(l.Pulsanti[nbRefresh].right(), 244);
}

TEST(LayoutNavigatore, AllineatoDistribuisceIPixelAvanzati)
{
    // Aligned, the width has to stay 250, so the 5 spare pixels go one each to the buttons with an
    // odd index: 5 * 23 + 5 * 24 = 235, plus 15 of gaps.
    const TLayoutNavigatore l = CalcolaLayoutNavigatore(250, 25, PulsantiNavPredefiniti, 5, true);
    EXPECT_EQ(l.Larghezza, 250);
    int x = 0;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(l.Pulsanti[i].width(), i % 2 ? 24 : 23) << i;
        EXPECT_EQ(l.Pulsanti[i].x(), x) << i;
        // Rebuilds each position from the widths before it, so an overlap or a stray gap shows up
        // at the button where it starts.
        x += l.Pulsanti[i].width() + (i == nbLast || i == nbEdit || i == nbCancel ? 5 : 0);
    }
    EXPECT_EQ(x, 250);
}

TEST(LayoutNavigatore, MinimiEPulsantiNascosti)
{
    struct Caso {
        int larghezza, altezza;
        TPulsantiNav visibili;
        int distanza;
        int attesaL, attesaH, attesaPulsante;
    };
    // A request that is too small is raised to 20 pixels per visible button plus the gaps, and to
    // a height of 18: ten buttons with gaps of 4 need 10 * 20 + 3 * 4 = 212. In the last row 101 /
    // 4 = 25, so the control ends up 100 wide and drops the odd pixel.
    const Caso casi[] = {
        {10, 5, PulsantiNavPredefiniti, 0, 200, 18, 20},
        {10, 5, PulsantiNavPredefiniti, 4, 212, 18, 20},
        {0, 0, 0, 0, 20, 18, 20},            // no visible button counts as one
        {100, 30, Primi(4), 0, 100, 30, 25},
        {101, 30, Primi(4), 0, 100, 30, 25},
    };
    for (const Caso &c : casi) {
        const TLayoutNavigatore l = CalcolaLayoutNavigatore(c.larghezza, c.altezza, c.visibili, c.distanza, false);
        EXPECT_EQ(l.Larghezza, c.attesaL) << c.larghezza;
        EXPECT_EQ(l.Altezza, c.attesaH) << c.larghezza;
        EXPECT_EQ(l.LarghezzaPulsante, c.attesaPulsante) << c.larghezza;
    }
    const TLayoutNavigatore l = CalcolaLayoutNavigatore(100, 25, Primi(4), 0, false);
    // A hidden button still gets a rectangle, but one past the right edge, outside the control.
    EXPECT_GT(l.Pulsanti[nbInsert].x(), l.Larghezza);
    EXPECT_EQ(l.Pulsanti[nbLast].right(), 99);
}

// Bof switches off first and prior, Eof next and last; a descending order swaps the two pairs, so
// there Bof leaves first and prior on. Both flags together mean an empty dataset: nothing to move
// to or delete, yet insert and edit stay. A dataset that can't be modified loses refresh as well
// as the editing buttons. During an edit just post and cancel remain, unless MuoviSuEdit brings
// back movement, insert and delete.
TEST(AbilitazioneNavigatore, Regole)
{
    const TPulsantiNav movimento =
        Pulsante(nbFirst) | Pulsante(nbPrior) | Pulsante(nbNext) | Pulsante(nbLast);
    struct Caso {
        const char *nome;
        // Filled by position from eight bools, so a field added or moved in TStatoNavigatore
        // shifts the meaning of the rows below without a compile error.
        TStatoNavigatore s;
        TPulsantiNav attesi;
    };
    // Abilitato, Attivo, Bof, Eof, Modificabile, InModifica, MuoviSuEdit, OrdinamentoDESC
    const Caso casi[] = {
        {"disabilitato", {false, true, false, false, true, false, false, false}, 0},
        {"inattivo", {true, false, false, false, true, false, false, false}, 0},
        {"in mezzo", {true, true, false, false, true, false, false, false},
         movimento | Pulsante(nbInsert) | Pulsante(nbDelete) | Pulsante(nbEdit) | Pulsante(nbRefresh)},
        {"all'inizio", {true, true, true, false, true, false, false, false},
         Pulsante(nbNext) | Pulsante(nbLast) | Pulsante(nbInsert) | Pulsante(nbDelete) | Pulsante(nbEdit) |
             Pulsante(nbRefresh)},
        {"all'inizio discendente", {true, true, true, false, false, false, false, true},
         Pulsante(nbFirst) | Pulsante(nbPrior)},
        {"vuoto", {true, true, true, true, true, false, false, false},
         Pulsante(nbInsert) | Pulsante(nbEdit) | Pulsante(nbRefresh)},
        {"sola lettura", {true, true, false, false, false, false, false, false}, movimento},
        {"in modifica", {true, true, false, false, true, true, false, false}, Pulsante(nbPost) | Pulsante(nbCancel)},
        {"in modifica, muove", {true, true, false, false, true, true, true, false},
         movimento | Pulsante(nbInsert) | Pulsante(nbDelete) | Pulsante(nbPost) | Pulsante(nbCancel)},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(PulsantiNavAbilitati(c.s), c.attesi) << c.nome;
}

// The part before the bar is the short hint with its key in brackets, the part after it the long
// description. A button without a key gets no brackets, as nbFirst shows, and nbApplyUpdates has
// one text with no bar at all.
TEST(HintNavigatore, TastiDellaTabellaEdEsc)
{
    EXPECT_EQ(HintNavigatore(nbPrior), QStringLiteral("Precedente (F7)|Seleziona il record precedente"));
    EXPECT_EQ(HintNavigatore(nbDelete), QStringLiteral("Elimina (F5)|Elimina il record corrente"));
    EXPECT_EQ(HintNavigatore(nbPost), QStringLiteral("Salva (F10)|Salva le modifiche apportate al record corrente"));
    EXPECT_EQ(HintNavigatore(nbCancel),
              QStringLiteral("Annulla (Esc)|Annulla le modifiche apportate al record corrente"));
    EXPECT_EQ(HintNavigatore(nbFirst), QStringLiteral("Primo|Seleziona il primo record"));
    EXPECT_EQ(HintNavigatore(nbApplyUpdates), QStringLiteral("Apply updates"));
    EXPECT_EQ(DidascaliaNavigatore(nbPrior), QStringLiteral("Prec."));
    // With the function keys switched off the hints name no key.
    TastiFunzioneAttivi = false;
    EXPECT_EQ(HintNavigatore(nbPrior), QStringLiteral("Precedente|Seleziona il record precedente"));
    EXPECT_EQ(HintNavigatore(nbCancel), QStringLiteral("Annulla|Annulla le modifiche apportate al record corrente"));
    // The switch is global and later tests read it too. The checks above are EXPECT, which carry
    // on after a failure, so this line is still reached.
    TastiFunzioneAttivi = true;
}

// Modifiers are part of the match: F7 alone moves up while Ctrl+F7 leaves the panel, and Shift+F10
// is no command. The keypad flag is ignored, so Ctrl with the keypad's Down still moves. A control
// that takes Tab itself turns it into pkNull, and F4 inserts or appends according to the last
// argument.
TEST(TastiPannello, Mappa)
{
    struct Caso {
        int tasto;
        Qt::KeyboardModifiers mod;
        bool prendeTab;
        TNewRecordActionType nuovo;
        TKDBPanelKey atteso;
    };
    const auto no = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const Caso casi[] = {
        {Qt::Key_Tab, no, false, atInsert, pkNextTab},
        {Qt::Key_Tab, shift, false, atInsert, pkPriorTab},
        {Qt::Key_Backtab, shift, false, atInsert, pkPriorTab},
        {Qt::Key_Tab, ctrl, false, atInsert, pkNull},
        {Qt::Key_Tab, no, true, atInsert, pkNull},
        {Qt::Key_Escape, no, false, atInsert, pkCancel},
        {Qt::Key_End, ctrl, false, atInsert, pkEnd},
        {Qt::Key_End, no, false, atInsert, pkNull},
        {Qt::Key_Home, ctrl, false, atInsert, pkHome},
        {Qt::Key_Up, ctrl, false, atInsert, pkUp},
        {Qt::Key_Up, no, false, atInsert, pkNull},
        {Qt::Key_Down, ctrl | Qt::KeypadModifier, false, atInsert, pkDown},
        {Qt::Key_Delete, ctrl, false, atInsert, pkDelete},
        {Qt::Key_F7, ctrl, false, atInsert, pkExitInd},
        {Qt::Key_F8, ctrl, false, atInsert, pkExit},
        {Qt::Key_F3, no, false, atInsert, pkEdit},
        {Qt::Key_F4, no, false, atInsert, pkInsert},
        {Qt::Key_F4, no, false, atAppend, pkAppend},
        {Qt::Key_F5, no, false, atInsert, pkNull},  // the forms' delete with confirmation
        {Qt::Key_F6, no, false, atInsert, pkDelete},
        {Qt::Key_F7, no, false, atInsert, pkUp},
        {Qt::Key_F8, no, false, atInsert, pkDown},
        {Qt::Key_F10, no, false, atInsert, pkPost},
        {Qt::Key_F10, shift, false, atInsert, pkNull},
        {Qt::Key_A, no, false, atInsert, pkNull},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(ComandoPannello(c.tasto, c.mod, c.prendeTab, c.nuovo), c.atteso) << c.tasto << " " << int(c.mod);
    // With a descending order the movement commands are mirrored, so the key follows what the user
    // sees; commands that don't move, such as pkPost, pass unchanged.
    EXPECT_EQ(ComandoPannelloEffettivo(pkHome, true), pkEnd);
    EXPECT_EQ(ComandoPannelloEffettivo(pkUp, true), pkDown);
    EXPECT_EQ(ComandoPannelloEffettivo(pkPost, true), pkPost);
    EXPECT_EQ(ComandoPannelloEffettivo(pkHome, false), pkHome);
}

// The dialog opens 2 pixels left of the control and right below it: (100 - 2, 100 + 20). Where it
// would cross the screen's right or bottom edge it is pushed back, each axis on its own.
TEST(PosizioneCalendario, SottoIlControlloEDentroLoSchermo)
{
    const QRect schermo(0, 0, 1280, 800);
    const QSize dlg(250, 200);
    EXPECT_EQ(PosizioneCalendario(QRect(100, 100, 80, 20), dlg, schermo), QPoint(98, 120));
    // Bottom right: the dialog ends 2 pixels inside both edges.
    const QPoint p = PosizioneCalendario(QRect(1200, 770, 80, 20), dlg, schermo);
    // Unclamped this would be (1198, 790), and 1198 + 250 and 790 + 200 both pass the screen's
    // edges.
    EXPECT_EQ(p, QPoint(1280 - 2 - 250, 800 - 2 - 200));
    // A second screen to the right keeps its own edges.
    EXPECT_EQ(PosizioneCalendario(QRect(2500, 100, 80, 20), dlg, QRect(1280, 0, 1280, 1024)),
              QPoint(2560 - 2 - 250, 120));
}
