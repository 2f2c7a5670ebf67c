/*
 * Holds the rules of record navigation apart from the widgets: how wide the buttons are, which are
 * enabled, what their hints say and which command a key gives. The functions work on the values
 * passed in, apart from the function-key settings. Descending order is handled by mirrored pairs:
 * the enabling rule swaps the two ends of the dataset, and the two "Effettivo" functions swap the
 * commands, so the three must stay in agreement.
 */
#include "ui/controls/navigazione.h"

#include "ui/controls/interruttori_controlli.h"
#include "ui/controls/tasti_funzione.h"

#include <QKeySequence>

TLayoutNavigatore CalcolaLayoutNavigatore(int larghezza, int altezza, TPulsantiNav visibili, int distanza,
                                          bool allineato)
{
    TLayoutNavigatore l;
    distanza = qMax(0, distanza);
    int n = 0;
    for (int i = 0; i < NumeroPulsantiNav; ++i)
        if (visibili & (1u << i))
            ++n;
    // Avoids a division by zero when no button is visible.
    if (n == 0)
        n = 1;
    const int spazi = 3 * distanza;
    l.Larghezza = qMax(larghezza, n * LarghezzaMinimaPulsanteNav + spazi);
    l.Altezza = qMax(altezza, AltezzaMinimaPulsanteNav);
    l.LarghezzaPulsante = (l.Larghezza - spazi) / n;
    // Outside a layout the width shrinks to a whole number of equal buttons, leaving no remainder.
    // Inside one the width is kept and the spare pixels are shared out below.
    if (!allineato)
        l.Larghezza = n * l.LarghezzaPulsante + spazi;
    // The platform navigator's spreading of the remainder: a running counter from n/2 loses the
    // remainder at each button and pays one pixel whenever it goes below zero.
    const int avanzo = l.Larghezza - spazi - n * l.LarghezzaPulsante;
    // With 4 buttons, no gaps and 103 pixels, where the minimum allows 25 each, avanzo is 3 and
    // the counter starts at 2. The widths come out as 26, 25, 26, 26, which add up to 103.
    int contatore = n / 2;
    int x = 0;
    for (int i = 0; i < NumeroPulsantiNav; ++i) {
        if (visibili & (1u << i)) {
            int w = l.LarghezzaPulsante;
            contatore -= avanzo;
            if (contatore < 0) {
                ++w;
                contatore += n;
            }
            l.Pulsanti[i] = QRect(x, 0, w, l.Altezza);
            x += w;
            // These buttons close the groups, and the three gaps are the ones counted in spazi.
            if (i == nbLast || i == nbEdit || i == nbCancel)
                x += distanza;
        } else {
            // Hidden buttons are parked beyond the right edge.
            l.Pulsanti[i] = QRect(l.Larghezza + 1, 0, l.LarghezzaPulsante, l.Altezza);
        }
    }
    return l;
}

TPulsantiNav PulsantiNavAbilitati(const TStatoNavigatore &s)
{
    if (!s.Abilitato || !s.Attivo)
        return 0;
    TPulsantiNav r = 0;
    // In descending order the user's first row is the dataset's last, so Eof turns off nbFirst and
    // nbPrior, which BtnClick would run as Last and Next.
    const bool inizio = s.OrdinamentoDESC ? s.Eof : s.Bof;
    const bool fine = s.OrdinamentoDESC ? s.Bof : s.Eof;
    if (!inizio)
        r |= Pulsante(nbFirst) | Pulsante(nbPrior);
    if (!fine)
        r |= Pulsante(nbNext) | Pulsante(nbLast);
    if (s.Modificabile) {
        // Bof and Eof together mean an empty dataset: nothing to delete, though inserting stays
        // possible.
        if (!(s.Bof && s.Eof))
            r |= Pulsante(nbDelete);
        r |= Pulsante(nbInsert);
        if (s.InModifica)
            r |= Pulsante(nbPost) | Pulsante(nbCancel);
        else
            r |= Pulsante(nbEdit) | Pulsante(nbRefresh);
    }
    // Takes away the moves and row commands granted above, leaving Post and Cancel if the dataset
    // can be modified.
    if (s.InModifica && !s.MuoviSuEdit)
        r &= ~(Pulsante(nbFirst) | Pulsante(nbPrior) | Pulsante(nbNext) | Pulsante(nbLast) | Pulsante(nbInsert) |
               Pulsante(nbDelete) | Pulsante(nbEdit));
    return r;
}

// Applying the swap twice restores the original button, so it must be done once per click.
TNavigateBtn PulsanteNavEffettivo(TNavigateBtn b, bool ordinamentoDESC)
{
    if (!ordinamentoDESC)
        return b;
    switch (b) {
    case nbFirst: return nbLast;
    case nbLast: return nbFirst;
    case nbPrior: return nbNext;
    case nbNext: return nbPrior;
    default: return b;
    }
}

namespace {
struct TDescrizionePulsante {
    const char *Modello;
    const char *Didascalia;
    int Comando;  // in the function-key table; 0 none, -1 the fixed "Esc"
};
// Indexed by TNavigateBtn, so the rows must keep its order. The percent sign marks where the key's
// name goes, and the bar parts short hint from long.
const TDescrizionePulsante DescrizioniPulsanti[NumeroPulsantiNav] = {
    {"Primo%|Seleziona il primo record", "Primo", 0},
    {"Precedente%|Seleziona il record precedente", "Prec.", ctPrecedente},
    {"Successivo%|Seleziona il record successivo", "Succ.", ctSuccessivo},
    {"Ultimo%|Seleziona l'ultimo record", "Ultimo", 0},
    {"Nuovo%|Inserisce un nuovo record", "Nuovo", ctNuovo},
    {"Elimina%|Elimina il record corrente", "Elimina", ctEliminaConConferma},
    {"Modifica%|Modifica il record corrente", "Modifica", ctModifica},
    {"Salva%|Salva le modifiche apportate al record corrente", "Salva", ctSalva},
    {"Annulla%|Annulla le modifiche apportate al record corrente", "Annulla", -1},
    {"Refresh%|Riesegue la lettura dei dati della tabella corrente", "Refresh", 0},
    {"Apply updates", "Apply updates", 0},
    {"Cancel updates", "Cancel updates", 0},
};
}  // namespace

QString ModelloHintNavigatore(TNavigateBtn b) { return QString::fromUtf8(DescrizioniPulsanti[b].Modello); }

QString DidascaliaNavigatore(TNavigateBtn b) { return QString::fromUtf8(DescrizioniPulsanti[b].Didascalia); }

QString HintNavigatore(TNavigateBtn b)
{
    // With the function keys switched off the hints name no key.
    const int comando = TastiFunzioneAttivi ? DescrizioniPulsanti[b].Comando : 0;
    QString tasto;
    if (comando < 0)
        tasto = QStringLiteral("Esc");
    else if (comando > 0)
        tasto = NomeTastoComando(comando);
    // For nbCancel the percent sign becomes " (Esc)", giving "Annulla (Esc)|Annulla le
    // modifiche...". Without a key it vanishes, brackets included.
    return ModelloHintNavigatore(b).replace(QLatin1Char('%'),
                                            tasto.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(tasto));
}

// ---------------------------------------------------------------- keyboard data panel

TKDBPanelKey ComandoPannello(int tasto, Qt::KeyboardModifiers modificatori, bool prendeTab,
                             TNewRecordActionType nuovo)
{
    // Only Ctrl is tested in the switch below, so Ctrl+Shift+End still gives pkEnd.
    const bool ctrl = modificatori & Qt::ControlModifier;
    switch (tasto) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // pkNull leaves the key alone: Ctrl+Tab is not a field move, and a control may want Tab
        // for itself.
        if (ctrl || prendeTab)
            return pkNull;
        // Qt usually reports Shift+Tab as Key_Backtab, but Tab with Shift is accepted as well.
        return (tasto == Qt::Key_Backtab || (modificatori & Qt::ShiftModifier)) ? pkPriorTab : pkNextTab;
    case Qt::Key_Escape: return pkCancel;
    // Without Ctrl these keys return pkNull at once and never reach the function-key table, so
    // they stay free for moving and deleting inside the text.
    case Qt::Key_End: return ctrl ? pkEnd : pkNull;
    case Qt::Key_Home: return ctrl ? pkHome : pkNull;
    case Qt::Key_Up: return ctrl ? pkUp : pkNull;
    case Qt::Key_Down: return ctrl ? pkDown : pkNull;
    case Qt::Key_Delete: return ctrl ? pkDelete : pkNull;
    case Qt::Key_F7:
        if (ctrl)
            return pkExitInd;
        // Unlike the keys above, plain F7 and F8 go on to the function-key table, which may give
        // them a command.
        break;
    case Qt::Key_F8:
        if (ctrl)
            return pkExit;
        break;
    default: break;
    }
    switch (ComandoDaTasto(tasto, modificatori)) {
    case ctModifica: return pkEdit;
    case ctNuovo: return nuovo == atAppend ? pkAppend : pkInsert;
    case ctElimina: return pkDelete;
    case ctPrecedente: return pkUp;
    case ctSuccessivo: return pkDown;
    case ctSalva: return pkPost;
    default: return pkNull;
    }
}

// Mirrors the row moves for descending order: Ctrl+Home gives pkHome, which becomes pkEnd. Tab
// moves and editing commands do not depend on the order and pass unchanged.
TKDBPanelKey ComandoPannelloEffettivo(TKDBPanelKey k, bool ordinamentoDESC)
{
    if (!ordinamentoDESC)
        return k;
    switch (k) {
    case pkUp: return pkDown;
    case pkDown: return pkUp;
    case pkHome: return pkEnd;
    case pkEnd: return pkHome;
    default: return k;
    }
}
