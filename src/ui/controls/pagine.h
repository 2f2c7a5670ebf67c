#pragma once
// The page control of multi-page forms (Tab walks the fields of the active page and crosses pages
// at its ends, Ctrl+1..9 and a context menu choose pages) and the date dialog the date fields open.

#include "base/tdatetime.h"
#include "ui/controls/contenitori_tasti.h"

#include <QDialog>
#include <QPointer>
#include <QTabWidget>
#include <functional>

class QCalendarWidget;
class QMenu;
class QPushButton;

class TKPageControl : public QTabWidget, public TContenitoreTasti {
    Q_OBJECT
    Q_PROPERTY(QWidget *CTRLPrec READ CTRLPrec WRITE SetCTRLPrec)
    Q_PROPERTY(QWidget *CTRLSucc READ CTRLSucc WRITE SetCTRLSucc)
    Q_PROPERTY(bool PrimaPAG MEMBER PrimaPAG)
    Q_PROPERTY(int TabHeight READ TabHeight WRITE SetTabHeight)

public:
    explicit TKPageControl(QWidget *parent = nullptr);
    ~TKPageControl() override;

    QWidget *CTRLPrec() const { return FCTRLPrec; }
    void SetCTRLPrec(QWidget *w) { FCTRLPrec = w; }
    QWidget *CTRLSucc() const { return FCTRLSucc; }
    void SetCTRLSucc(QWidget *w) { FCTRLSucc = w; }
    bool PrimaPAG = false;
    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int h);

    std::function<void(QWidget *controllo)> OnPrimaDiUscire;
    // Asked before the page changes; clearing `consenti` keeps the page.
    std::function<void(TKPageControl *sender, bool &consenti)> OnChanging;
    std::function<void(TKPageControl *sender)> OnChange;

    // Moves to the next or previous field of the active page, crossing pages at its ends; errors
    // while changing page reach the caller.
    void SelectNext(bool avanti);
    // Makes the page active when OnChanging allows it; false when refused.
    bool SelectPage(int pagina);
    // The tab height grows with a form scale above 100 percent.
    void ApplicaScala(int percento);
    // The page holding a control, -1 when none.
    int PaginaDi(const QWidget *w) const;
    QMenu *MenuPagine() const { return FMenu; }

    bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) override;

protected:
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    bool event(QEvent *e) override;

private:
    bool ChiediCambio();
    void PaginaAdiacente(bool avanti);
    void ScegliPagina(int pagina);
    void CreaMenu();
    void AggiornaMenu();
    QWidget *CampoEstremo(int pagina, bool primo) const;

    QPointer<QWidget> FCTRLPrec, FCTRLSucc;
    int FTabHeight = 0;
    QMenu *FMenu = nullptr;
    bool FCaricato = false;
};

// The calendar the date fields open.
class QLabel;
class QKeyEvent;

class TfkdlgData : public QDialog {
    Q_OBJECT

public:
    explicit TfkdlgData(QWidget *parent = nullptr);
    QCalendarWidget *Calendario;
    QPushButton *btnOk;
    QPushButton *btnAnnulla;
    // The shown day moves: months, weeks or days.
    void Sposta(int mesi, int giorni);
    // Places the dialog under the control, now and again once shown at its final size.
    void PosizionaSotto(QWidget *controllo);
    // What the user typed of a date so far, shown under the calendar while it is not empty.
    QLabel *lbDigitato;
    QString Digitato() const { return FDigitato; }
    // The day a typed text gives: "17/12/2026" (or with "." or "-"), "17122026"; invalid while
    // incomplete or no real day.
    static QDate DataDigitata(const QString &testo);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void Posiziona();
    // A key of a typed date: digits, separators and Backspace; false for any other key.
    bool Digita(const QKeyEvent *k);
    QPointer<QWidget> FControllo;
    QString FDigitato;
};

// Where the calendar opens: at the control's left edge minus 2 pixels, just below it, moved back
// to end 2 pixels inside the screen's right or bottom edge when it would pass it (screen coordinates).
QPoint PosizioneCalendario(const QRect &controllo, const QSize &dialogo, const QRect &schermo);

// Opens the calendar under a control; on confirmation the day changes and the time of day stays.
bool ApriCalendario(QWidget *controllo, TDateTime &data);
