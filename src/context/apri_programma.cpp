/*
 * Opens the form of a program, or brings forward the one already open, after checking the module
 * and the user's access. The program comes from the main window's last choice or, failing that,
 * from the form's class name. The result is true only when a new form was made; refused access and
 * an existing form both give false, while an inactive module or a missing company context throws.
 */
#include "context/apri_programma.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/messaggi.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace
{

// The hourglass while the form is made; the normal cursor however the opening ends.
class TCursoreAttesa {
public:
    // Qt stacks override cursors, so each set needs exactly one restore. That is why copying is
    // forbidden.
    TCursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursoreAttesa() { QApplication::restoreOverrideCursor(); }
    TCursoreAttesa(const TCursoreAttesa &) = delete;
    TCursoreAttesa &operator=(const TCursoreAttesa &) = delete;
};

void SvuotaScelta(IFinestraPrincipale *f)
{
    if (f) {
        f->SetUltimaScelta(QString());
        f->SetUltimaSceltaHelp(QString());
    }
}

void PortaAvanti(QWidget *form)
{
    QWidget *finestra = SottoFinestraForm(form);
    if (!finestra)
        finestra = form;
    // show() alone would leave a minimized window minimized.
    if (finestra->isMinimized())
        finestra->showNormal();
    finestra->show();
    if (auto *sotto = qobject_cast<QMdiSubWindow *>(finestra); sotto && sotto->mdiArea())
        sotto->mdiArea()->setActiveSubWindow(sotto);
    finestra->raise();
    finestra->activateWindow();
}

void Libera(QWidget *form)
{
    // The sub-window is the parent of the form it holds, so deleting it removes both and leaves no
    // empty frame.
    if (QMdiSubWindow *s = SottoFinestraForm(form))
        delete s;
    else
        delete form;
}

} // namespace

bool ApriProgramma(const QMetaObject &FormClass, QPointer<TFDBChildBase> &Form, TTipoApertura Apertura)
{
    IFinestraPrincipale *f = FinestraPrincipale();
    QString scelta = f ? f->kUltimaScelta() : QString();
    if (scelta.isEmpty()) {
        // The class name without its first two characters serves as the choice, and is stored so
        // that the main window holds the same one.
        scelta = QString::fromLatin1(FormClass.className()).mid(2);
        if (f)
            f->SetUltimaScelta(scelta);
    }
    // The program is the text before the first ';' and the module its first four characters:
    // "abcd01;x" gives "abcd01" and "abcd".
    const QString programma = scelta.section(QLatin1Char(';'), 0, 0);
    const QString modulo = programma.left(4);
    if (!ModuloAttivo(modulo))
        throw EXError(QStringLiteral("Il modulo \"") + modulo.toUpper() + QStringLiteral("\" non è attivo!"));
    if (!DMIBase)
        throw EXError(QStringLiteral("Contesto della ditta non inizializzato: impossibile aprire il programma ") +
                      programma);

    // Access starts at 3, the value refused below, so a reading that leaves it untouched denies
    // the opening.
    int visibilita = 0, tipoAccesso = 3;
    DMIBase->LeggiAccessiProgramma(DMIBase->Query(QStringLiteral("lkqAccessi")), UtenteCorrente().Codice, programma,
                                   visibilita, tipoAccesso);
    if (tipoAccesso == 3) {
        MostraMessaggio(QStringLiteral("Accesso non consentito al programma!"), mtWarning, mbOK);
        if (f && (!f->AreaMDI() || f->AreaMDI()->subWindowList().isEmpty()))
            f->MDIChildClose(nullptr);
        SvuotaScelta(f);
        return false;
    }

    bool creata = false;
    {
        TCursoreAttesa attesa;
        // The QPointer turns null when its form is destroyed, so a form closed and deleted since
        // then is created again.
        if (Form) {
            PortaAvanti(Form);
        } else {
            const QString help = f ? f->UltimaSceltaHelp() : QString();
            TXForm *fatta = CreaForm(FormClass);
            auto *nuova = qobject_cast<TFDBChildBase *>(fatta);
            // A form whose opening fails is not left half-protected on the screen.
            try {
                if (!nuova)
                    throw EXError(QStringLiteral("La classe ") + QString::fromLatin1(FormClass.className()) +
                                  QStringLiteral(" non è una finestra di dati"));
                nuova->InitProtezioni(tipoAccesso, visibilita, help, Apertura);
            } catch (...) {
                // Also frees a form of the wrong class, since fatta still points to it when the
                // cast has given null.
                Libera(fatta);
                throw;
            }
            // Set only after InitProtezioni succeeds, so a failed opening leaves the caller's
            // pointer null and the next call starts afresh.
            Form = nuova;
            PortaAvanti(nuova);
            creata = true;
        }
    }
    SvuotaScelta(f);
    return creata;
}
