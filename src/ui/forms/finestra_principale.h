#pragma once
// What the data forms ask of the main window, and the MDI sub-window that holds a form. The shell's
// main window implements the interface and installs itself at start-up; tests install their own.

#include <QMdiSubWindow>
#include <QSize>
#include <QString>

class QMdiArea;
class QWidget;
class TDataSource;
class TXDatabase;

// The record commands a form offers the main window's toolbar.
// crSalvaAnnulla: a form without records of its own that runs on the window's save and closes on
// its cancel.
enum TComandiRecord { crNessuno, crSoloNavigazione, crTutti, crSalvaAnnulla };

class IFinestraPrincipale {
public:
    virtual ~IFinestraPrincipale() = default;
    // The MDI client area the forms live in.
    virtual QMdiArea *AreaMDI() const = 0;
    // A form is being created (first step of its creation) and has been freed (after its closing).
    virtual void AttivaMdiChild(QWidget *form) = 0;
    virtual void ChiudiMdiChild(QWidget *form) = 0;
    // The form became active: its main data source (null for none) and the commands it allows.
    virtual void MDIGetFocus(QWidget *form, TDataSource *sorgente, TComandiRecord comandi) = 0;
    // The state or the record of the form's main data source changed.
    virtual void ChildStateChange(QWidget *form, TDataSource *sorgente) = 0;
    // The form is closing.
    virtual void MDIChildClose(QWidget *form) = 0;
    // The last menu choice (the code that opened the form being created, optionally followed by
    // ";" and a key) and its help key, handed on to the form opened for it.
    virtual QString kUltimaScelta() const = 0;
    virtual void SetUltimaScelta(const QString &) {}
    virtual QString UltimaSceltaHelp() const { return QString(); }
    virtual void SetUltimaSceltaHelp(const QString &) {}
    // The progress bar of long work started from a form.
    virtual void InizializzaProgressBar(int massimo, const QString &caption) = 0;
    virtual void PosizioneProgressBar(int posizione) { (void)posizione; }
    virtual void ChiudiProgressBar() = 0;
    // Whether the user asked to stop the work the bar shows.
    virtual bool ProgressoAnnullato() const { return false; }
    // The user confirmed leaving the program and the forms are being closed: a form asks its own
    // question, but does not turn a close into something else (going back a page).
    virtual bool UscitaInCorso() const { return false; }
    // The login database the session was opened on (its users, groups and companies); null when
    // the window has none.
    virtual TXDatabase *ConnessioneLogin() const { return nullptr; }
};

// The window installed (not owned); null when none, as in tests that build forms alone.
IFinestraPrincipale *FinestraPrincipale();
void ImpostaFinestraPrincipale(IFinestraPrincipale *finestra);

// The MDI sub-window of a form. Its maximise command does not maximise: it toggles the window
// between the whole MDI client area and the form's minimum size at the top left corner, which is
// also the smallest size the user can drag it to.
class TXSottoFinestra : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit TXSottoFinestra(QWidget *parent = nullptr);
    void SetForm(QWidget *form);
    QSize MinDimW() const { return FMinDimW; }
    void SetMinDimW(const QSize &s);
    bool Massimizzata() const { return FMassimizzata; }
    // The maximise command: fills the client area, or goes back to the minimum size.
    void AlternaMassimizzazione();

protected:
    bool event(QEvent *e) override;

private:
    void AggiornaMenuSistema();
    QWidget *FForm = nullptr;
    QSize FMinDimW;
    bool FMassimizzata = false;
    bool FRipristino = false;
};

// The sub-window holding a form, when it has one.
TXSottoFinestra *SottoFinestraForm(const QWidget *form);
// Puts the form in a sub-window of the installed main window's MDI area (hidden until shown);
// nothing without a main window or when it already has one.
TXSottoFinestra *InserisciInAreaMDI(QWidget *form);
