#pragma once
// The week planner: day columns side by side, the day cut in units of the time line, the items of
// each day placed by their start and end. Read-only for the user: items are chosen and opened, never
// moved, sized or deleted.

#include "ui/controls/planner_nucleo.h"

#include <QAbstractScrollArea>
#include <QFont>

#include <functional>

class TXNuvoTMSFNCPlanner : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TXNuvoTMSFNCPlanner(QWidget *parent = nullptr);

    // Register times to planner times (see CalcoloDataTime).
    static QDateTime CalcoloDataTime(double oraIni, const QDate &dataIni) { return ::CalcoloDataTime(oraIni, dataIni); }

    TPlannerNucleo &Nucleo() { return FNucleo; }
    const TPlannerNucleo &Nucleo() const { return FNucleo; }
    void BeginUpdate() { FNucleo.BeginUpdate(); }
    // Lays the items out and repaints.
    void EndUpdate();
    void ClearItems();
    int AddItem(TPlannerItem item) { return FNucleo.Aggiungi(std::move(item)); }
    int ItemCount() const { return FNucleo.Conta(); }
    TPlannerItem &Item(int i) { return FNucleo.Item(i); }

    // The settings a host gives the control; a change shows at the next repaint.
    int Posizioni = 7;
    QString FormatoIntestazione = QStringLiteral("dd/MM/yyyy");
    int DimensioneUnita = 25;
    int UnitaAttivaInizio = 16;
    int UnitaAttivaFine = 36;
    QColor Riempimento = QColor(237, 243, 248);
    QColor BordoTimeline = QColor(237, 243, 248);
    QColor BordoPosizioni = QColor(237, 243, 248);
    QColor BordoGruppi = QColor(237, 243, 248);
    QFont FontTimeline;
    QFont FontSottoUnita;
    QFont FontPosizioni;
    QFont FontGruppi;
    int MargineSinistro = 10;
    int MargineInferiore = 10;
    QColor ColoreAreeSpostamento = QColor(233, 170, 169);
    bool SolaLettura = true;
    void ImpostaMinutiUnita(int minuti);
    int MinutiUnita() const { return FNucleo.MinutiUnita; }

    // The first day shown and the time the view scrolls to (the time line's view start and the mode's
    // start time).
    void ImpostaInizio(const QDateTime &inizio);
    QDateTime Inizio() const { return FInizio; }
    QDate PrimoGiorno() const { return FInizio.date(); }

    int ItemSelezionato() const { return FSelezionato; }
    // Selects as a click would, raising OnItemSelected; -1 clears.
    void SelezionaItem(int i);

    // Where things are drawn, in viewport coordinates; an invalid rectangle when not shown.
    QRect RettangoloItem(int i) const;
    QRect RettangoloCella(const QDate &giorno, int unita) const;
    int ItemAlPunto(const QPoint &p) const;
    QString TestoIntestazione(int posizione) const;
    // The header as drawn in the column's width: the whole date when it fits, else without the
    // year, else the day alone; never a cut date.
    QString TestoIntestazioneVisibile(int posizione) const;

    std::function<void(int)> OnItemSelected;
    std::function<void(int)> OnItemDblClick;
    // Asked before an insertion on an empty cell; the control has no insertion dialog of its own,
    // so an allowed insertion is the host's to make in this handler. Answer false to refuse.
    std::function<bool(const QDateTime &inizio, const QDateTime &fine)> OnBeforeOpenInsertDialog;

    // Items painted by the last repaint (what a view costs does not grow with the items it hides).
    int ItemsDisegnati() const { return FDisegnati; }

protected:
    bool viewportEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int AltezzaIntestazione() const;
    int LarghezzaTimeline() const;
    int LarghezzaGiorno() const;
    double UnitaInCima() const;
    void AggiornaBarre();
    // Day column and unit under a point of the grid; false outside it.
    bool CellaAlPunto(const QPoint &p, QDate &giorno, int &unita) const;

    TPlannerNucleo FNucleo;
    QDateTime FInizio;
    int FSelezionato = -1;
    int FDisegnati = 0;
};
