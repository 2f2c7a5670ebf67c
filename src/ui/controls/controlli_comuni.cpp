/*
 * Keeps the hooks and settings that the controls share across the process, and the functions that
 * call the hooks. An unset hook makes its function do nothing, except that a beep falls back to
 * the application's and an error goes to the log. UscitaControlloAttivo is the way to run a
 * control's exit routine without knowing its type.
 */
#include "ui/controls/controlli_comuni.h"

#include "base/errori.h"

#include <QApplication>
#include <QWidget>
#include <QtDebug>

TProcEccezione ProcGestioneEccezioni;
std::function<void()> ProcBeep;
std::function<void(const QString &)> ProcKHint;
std::function<void(const TPulsantiControllo &)> ProcAbilitaPulsanti;
// No function here tests this one before the call, and calling an empty std::function throws, so
// callers must check it first.
std::function<void(const QString &, const QString &)> ProcSceltaMenu;
std::function<void(QWidget *, int, bool, bool)> ProcApriPostIN;
std::function<void(int)> ProcChiudiPostIN;
TkRecordCTRLK RecordCTRLK;

int TipoFocus = 0;
QColor ColoreFocus = QColor(Qt::yellow);
QColor ColoreReadOnly = QColor(0xC0, 0xC0, 0xC0);
int TipoRicerca = 0;
bool UsaRicercaEstesa = false;
bool RicercaConTipo = false;

// Runs inside the catch blocks of event handlers, so an error thrown by the hook itself is logged
// and goes no further.
void GestisciEccezione(std::exception_ptr e)
{
    if (ProcGestioneEccezioni) {
        try {
            ProcGestioneEccezioni(e);
        } catch (...) {
            qWarning("Errore nel gestore delle eccezioni dei controlli");
        }
        return;
    }
    // Rethrown only to sort it by type: an EAbort ends silently, the others leave a warning. `e`
    // must hold an exception.
    try {
        std::rethrow_exception(e);
    } catch (const EAbort &) {
    } catch (const EXError &x) {
        qWarning().noquote() << x.Message();
    } catch (const std::exception &x) {
        qWarning("%s", x.what());
    } catch (...) {
        qWarning("Errore sconosciuto");
    }
}

void Beep()
{
    if (ProcBeep)
        ProcBeep();
    else
        QApplication::beep();
}

void MostraKHint(const QString &testo)
{
    if (ProcKHint)
        ProcKHint(testo);
}

void AbilitaPulsanti(const TPulsantiControllo &pulsanti)
{
    if (ProcAbilitaPulsanti)
        ProcAbilitaPulsanti(pulsanti);
}

void ApriPostIN(QWidget *proprietario, int kPostIN, bool mostra, bool eliminabile)
{
    if (ProcApriPostIN)
        ProcApriPostIN(proprietario, kPostIN, mostra, eliminabile);
}

void ChiudiPostIN(int kPostIN)
{
    if (ProcChiudiPostIN)
        ProcChiudiPostIN(kPostIN);
}

// The nearest ancestor with an exit routine decides, and the search ends at the window, which is
// itself tested. A false answer means the focus should stay where it is.
bool UscitaControlloAttivo(QWidget *focus)
{
    for (QWidget *w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto *c = dynamic_cast<IUscitaControllo *>(w))
            return c->EseguiUscita();
    return true;
}
