#pragma once
// Process-wide hooks and settings of the control family. The main window points the hooks at its
// own services at start-up; tests point them at recorders.

#include <QColor>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>

class QWidget;

// --- errors inside event handlers: no exception may leave a Qt event handler.
using TProcEccezione = std::function<void(std::exception_ptr)>;
extern TProcEccezione ProcGestioneEccezioni;
// Passes the error to the hook; without one it is logged.
void GestisciEccezione(std::exception_ptr e);
// Every Qt event handler of the controls runs its work through this.
template <class F>
void ProteggiEvento(F &&f)
{
    try {
        f();
    } catch (...) {
        GestisciEccezione(std::current_exception());
    }
}

// --- beeps pass here, so that tests can count them; unset: the application's beep.
extern std::function<void()> ProcBeep;
void Beep();

// --- the hint of the focused control in the main window's status area (empty on exit).
extern std::function<void(const QString &)> ProcKHint;
void MostraKHint(const QString &testo);

// --- the four toolbar commands that follow the focused control.
struct TPulsantiControllo {
    bool Ricerca = false;
    bool Manutenzione = false;
    bool Aiuto = false;
    bool Navigazione = false;
};
extern std::function<void(const TPulsantiControllo &)> ProcAbilitaPulsanti;
void AbilitaPulsanti(const TPulsantiControllo &pulsanti);
inline void DisabilitaPulsanti() { AbilitaPulsanti(TPulsantiControllo()); }

// --- the main window's menu-choice entry (module, choice).
extern std::function<void(const QString &modulo, const QString &scelta)> ProcSceltaMenu;

// --- post-it memos of the main window: open (owner form, memo key, show, delete allowed), close.
extern std::function<void(QWidget *proprietario, int kPostIN, bool mostra, bool eliminabile)> ProcApriPostIN;
extern std::function<void(int kPostIN)> ProcChiudiPostIN;
void ApriPostIN(QWidget *proprietario, int kPostIN, bool mostra, bool eliminabile);
void ChiudiPostIN(int kPostIN);

// --- the key the maintenance form must show while it is being opened.
struct TkRecordCTRLK {
    QVariant Id;
    bool Flag = false;
};
extern TkRecordCTRLK RecordCTRLK;

// --- settings handed over by the main window (the user's options) and the company context.
extern int TipoFocus;           // 0 none, 1 coloured background, 2 coloured frame
extern QColor ColoreFocus;      // yellow
extern QColor ColoreReadOnly;   // silver
extern int TipoRicerca;         // the preferred search order: 0 by code, 1 by description
extern bool UsaRicercaEstesa;   // extended code search when a code field is left
// Start-up switch: searches receive the order asked; off, they get -1 (the search's own column).
extern bool RicercaConTipo;

// --- the exit routine of a control: write the value, validate; on failure report the error, select
// the text, keep the focus and answer false. Focus-out runs it; panels, page controls and forms
// call it before they move the focus.
class IUscitaControllo {
public:
    virtual ~IUscitaControllo() = default;
    virtual bool EseguiUscita() = 0;
};
// A window losing activation or a popup taking the focus for a while is no exit from a data control.
inline bool UscitaDaFocus(Qt::FocusReason r) { return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason; }
// The body every data control's exit routine shares: `scrivi` writes and validates the value; on
// failure `ripara` puts the control back in the user's hands before the error is reported. The
// flag keeps the routine from running again while it is under way (the error's own focus moves);
// such a nested call answers false.
template <class Scrivi, class Ripara>
bool UscitaProtetta(bool &inUscita, Scrivi &&scrivi, Ripara &&ripara)
{
    if (inUscita)
        return false;
    inUscita = true;
    bool ok = true;
    try {
        scrivi();
    } catch (...) {
        ok = false;
        ripara();
        GestisciEccezione(std::current_exception());
    }
    inUscita = false;
    return ok;
}
// Runs the exit routine of the control that holds the focus (the widget or one of its parents);
// true when there is none.
bool UscitaControlloAttivo(QWidget *focus);
