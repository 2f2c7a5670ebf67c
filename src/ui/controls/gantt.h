#pragma once
// The Gantt chart control over its model (gantt_nucleo.h): headers, the row pane and the chart pane
// side by side under a splitter, each pane in a scroll box that shares its vertical position with the
// other, and one small window per bar on the chart pane. The panes draw what the model places.

#include "ui/controls/gantt_nucleo.h"

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include <array>
#include <unordered_map>

class QMenu;
class QSplitter;
class TGantt;
class TGanttScrollBox;

// Every setter acts only on a change; what it repaints or reapplies is the chart's.
class TGanttColors {
public:
    explicit TGanttColors(TGantt *gantt);
#define KP7_GANTT_COLORE(nome)                      \
    QColor nome() const { return F##nome; }         \
    void Set##nome(const QColor &c);
    KP7_GANTT_COLORE(BorderGrid)
    KP7_GANTT_COLORE(LeftTitle)
    KP7_GANTT_COLORE(RightTitle)
    KP7_GANTT_COLORE(LeftBackground)
    KP7_GANTT_COLORE(RightBackground)
    KP7_GANTT_COLORE(RightExtraBackground)
    KP7_GANTT_COLORE(ClosedPeriod)
    KP7_GANTT_COLORE(StoppedPeriod)
    KP7_GANTT_COLORE(ItemsFinished)
    KP7_GANTT_COLORE(ItemsBackground)
    KP7_GANTT_COLORE(ItemsExternBorder)
    KP7_GANTT_COLORE(ItemsUnselectedBorder)
    KP7_GANTT_COLORE(ItemsSelectedBorder)
    KP7_GANTT_COLORE(ItemsLinkedBorder)
    KP7_GANTT_COLORE(GroupsBackground)
#undef KP7_GANTT_COLORE

private:
    TGantt *FGantt;
    QColor FBorderGrid, FLeftTitle, FRightTitle, FLeftBackground, FRightBackground, FRightExtraBackground,
        FClosedPeriod, FStoppedPeriod, FItemsFinished, FItemsBackground, FItemsExternBorder,
        FItemsUnselectedBorder, FItemsSelectedBorder, FItemsLinkedBorder, FGroupsBackground;
};

// The stored fonts; the panes copy them at every paint, bars take Items when created or assigned.
class TGanttFonts {
public:
    explicit TGanttFonts(TGantt *gantt);
    const QFont &LeftTitle() const { return FLeftTitle; }
    const QFont &RightTitle() const { return FRightTitle; }
    const QFont &Left() const { return FLeft; }
    const QFont &Items() const { return FItems; }
    QFont &LeftTitleModificabile() { return FLeftTitle; }
    QFont &RightTitleModificabile() { return FRightTitle; }
    QFont &LeftModificabile() { return FLeft; }
    QFont &ItemsModificabile() { return FItems; }
    void SetLeftTitle(const QFont &f);
    void SetRightTitle(const QFont &f);
    void SetLeft(const QFont &f);
    void SetItems(const QFont &f);
    // The platform's fonts carry their colour; a QFont does not, so it is kept beside each one.
    QColor LeftTitleColor = Qt::black, RightTitleColor = Qt::black, LeftColor = Qt::black, ItemsColor = Qt::black;

private:
    TGantt *FGantt;
    QFont FLeftTitle, FRightTitle, FLeft, FItems;
};

// The two group buttons, read from the program's resources on first use.
class TGanttImages {
public:
    const QImage &ExpandButton();
    const QImage &CollapseButton();

private:
    QImage FExpandButton, FCollapseButton;
};

struct TGanttGroupImage {
    QRect FImageRect;   // where the button was drawn, row-pane coordinates
    int FCellTop = 0;   // top of the group's row band
    TGanttGroup *FGroup = nullptr;
};

// Refilled by every paint of the row pane; the row-pane clicks read it.
class TGanttGroupImages {
public:
    void Add(const QRect &r, int cellTop, TGanttGroup *g) { FList.push_back({r, cellTop, g}); }
    void Clear() { FList.clear(); }
    int Count() const { return int(FList.size()); }
    const TGanttGroupImage &GroupImages(int i) const { return FList[size_t(i)]; }

private:
    std::vector<TGanttGroupImage> FList;
};

// A paint box: draws through the chart's paint routine and reports its clicks.
class TGanttPaintBox : public QWidget {
public:
    TGanttPaintBox(QWidget *parent, TGantt *gantt, int quale);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    TGantt *FGantt;
    int FQuale;
    bool FDopoDoppio = false;
};

class TGanttControl;

// Runs the auto-scroll of one scroll box while a bar is dragged.
class TGanttTimer : public QTimer {
public:
    explicit TGanttTimer(TGanttScrollBox *scrollBox);
    void Enable();
    void Disable();
    // One step of the auto-scroll (what every 100 ms runs).
    void Tick();

private:
    TGanttScrollBox *FScrollBox;
    QMetaObject::Connection FCollegamento;
};

class TGanttScrollBox : public QScrollArea {
public:
    TGanttScrollBox(QWidget *parent, TGantt *gantt);
    TGanttScrollBox *ScrollBox = nullptr;   // the other pane's, sharing the vertical position
    QWidget *Title = nullptr;               // the header following the horizontal position
    void EnableTimer() { FTimer->Enable(); }
    void DisableTimer() { FTimer->Disable(); }
    TGanttTimer *Timer() const { return FTimer; }
    // The cursor as the drag's mouse events last carried it, global coordinates.
    QPoint UltimaPosizione;
    TGanttControl *Trascinata = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    TGantt *FGantt;
    TGanttTimer *FTimer;
};

// The window holding the bars of one row, above the chart's paint box: as wide as the pane and as
// tall as the row's band, with no background (a click beside the bars is the paint box's). Qt clips
// every repainted window against its siblings above it, so the bars are kept a row's worth of
// siblings apart rather than all of the chart's. While one of its bars is dragged it spans the
// whole pane, on top of the other rows.
class TGanttFinestraRiga : public QWidget {
public:
    TGanttFinestraRiga(QWidget *pannello, QWidget *paintBox, const TGanttRow *riga);
    const TGanttRow *Riga;   // none once its last bar is gone
    int Barre = 0;           // the bars in it not yet released
    bool Allargata = false;  // spanning the pane for a drag

protected:
    void mousePressEvent(QMouseEvent *e) override { Inoltra(e); }
    void mouseReleaseEvent(QMouseEvent *e) override { Inoltra(e); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { Inoltra(e); }

private:
    void Inoltra(QMouseEvent *e);
    QWidget *FPaintBox;
};

// The window of one bar. Its state lives in the model's TGanttBarra; a released bar forgets it.
class TGanttControl : public QWidget {
public:
    TGanttControl(TGanttBarra *barra, TGanttScrollBox *scrollBox, TGantt *gantt);
    TGanttRowItem *RowItem() const { return FBarra ? FBarra->FRowItem : nullptr; }
    TGanttBarra *Barra() const { return FBarra; }
    void Rilascia() { FBarra = nullptr; }
    // Places the window where the model put it.
    void Applica();
    // The chart pane (the paint box's parent), whose coordinates the model's bars and the drag use;
    // the window's own parent is its row's window.
    QWidget *Pannello() const;
    QPoint PosizionePannello() const { return pos() + parentWidget()->pos(); }
    QRect GeometriaPannello() const { return QRect(PosizionePannello(), size()); }
    TGanttFinestraRiga *Finestra() const { return static_cast<TGanttFinestraRiga *>(parentWidget()); }
    // Gives the row back its band (a drag that ended without its release).
    void FineAllargamento();
    std::function<void(TGanttControl *)> OnSelect, OnMoved, OnDblClick;
    // The drag's step for a cursor position (global): clamped and snapped, then applied.
    void Trascina(const QPoint &globale);
    bool InTrascinamento() const { return FTrascinamento; }
    QPoint FStartDragPoint;
    QPointer<QMenu> FPopupMenu;   // the chart's ItemPopupMenu when the bar was made

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    TGanttBarra *FBarra;
    TGanttScrollBox *FScrollBox;
    TGantt *FGantt;
    bool FTrascinamento = false;
    QString FTesto;
    QPoint FCursoreIniziale;   // pane coordinates at the press
};

// Draws one bar of a width and height (platform rectangles: right and bottom excluded).
void DisegnaBarraGantt(QPainter &p, const TGanttBarra &b, int finishedPercent, bool showStatus, const QFont &font,
                       const QColor &coloreTesto);

using TGanttDataTitleEvent = std::function<void(TDateTime, QString &)>;
using TGanttNotifyItemEvent = std::function<void(TGanttRowItem *)>;
using TGanttExtendNotifyItemEvent = std::function<void(TGanttRowItem *, std::vector<TGanttRowItem *> &)>;
using TGanttControlAfterMovedEvent = std::function<void(TGanttRowItem *, TGanttRow *)>;

class TGantt : public QFrame, public TGanttNucleo {
public:
    explicit TGantt(QWidget *parent = nullptr);
    ~TGantt() override;

    int TitleHeight() const { return FTitleHeight; }
    void SetTitleHeight(int v);
    int LeftWidth() const { return FLeftWidth; }
    void SetLeftWidth(int v);
    int MinLeftWidth() const { return FMinLeftWidth; }
    void SetMinLeftWidth(int v);
    void SetDateCellWidth(int v);
    void SetRowHeight(int v);
    const QString &DateFormat() const { return FDateFormat; }
    void SetDateFormat(const QString &v);
    bool ShowGroupBars() const { return FShowGroupBars; }
    void SetShowGroupBars(bool v);
    bool ShowStatus = false;
    QMenu *ItemPopupMenu = nullptr;
    int ItemsBorderWidth() const { return FItemsBorderWidth; }
    void SetItemsBorderWidth(int v);
    TGanttColors *Colors() const { return FColors.get(); }
    TGanttFonts *Fonts() const { return FFonts.get(); }
    TGanttImages *Images() { return &FImages; }
    const TGanttGroupImages &GroupImages() const { return FGroupImages; }

    std::function<void(TGantt *)> OnLeftSizeChanged;
    TGanttExtendNotifyItemEvent OnItemSelectionChange;
    TGanttNotifyItemEvent OnItemDblClick;
    TGanttControlAfterMovedEvent OnItemAfterMoved;
    TGanttDataTitleEvent OnDataTitle;

    // Gives every bar the six item colours of the palette.
    void ApplyItemColors();
    void UpdateRowsHeight();
    void FitLeftWidth();

    // The bar window of a bar (none for a released one).
    TGanttControl *Controllo(const TGanttRowItem *item) const;
    void ItemSelected(TGanttControl *sender);
    void ItemDblClick(TGanttControl *sender);
    void ItemMoved(TGanttControl *sender);

    // The inner controls, for the hosts and the tests that look at them.
    QFrame *FContainerTitles = nullptr;
    QFrame *FPaintBoxContainerLeft = nullptr;
    TGanttPaintBox *FPaintBoxTitleLeft = nullptr;
    QFrame *FPaintBoxContainerClient = nullptr;
    TGanttPaintBox *FPaintBoxTitleClient = nullptr;
    QFrame *FContainer = nullptr;
    QFrame *FContainerLeft = nullptr;
    TGanttScrollBox *FScrollBoxLeft = nullptr;
    TGanttPaintBox *FPaintBoxLeft = nullptr;
    QSplitter *FSplitter = nullptr;
    QFrame *FContainerClient = nullptr;
    TGanttScrollBox *FScrollBoxClient = nullptr;
    QFrame *FScrollBoxContainerClient = nullptr;
    TGanttPaintBox *FPaintBoxClient = nullptr;
    int FVertScrollBarSize = 0;

    // The four paints, on any painter (the panes call them on their own).
    enum Pannello { TitoloColonne = 0, TitoloDate = 1, Sinistra = 2, Client = 3 };
    void DisegnaTitoloColonne(QPainter &p);
    void DisegnaTitoloDate(QPainter &p);
    void DisegnaSinistra(QPainter &p, const QRect &area = QRect());
    void DisegnaClient(QPainter &p, const QRect &area = QRect());
    // How many times each pane drew (a silenced paint does not count).
    int Disegni(Pannello p) const { return FDisegni[size_t(p)]; }
    // How many times the panes were laid out and repainted (what the model's changes asked for).
    int RidisegniPannelli() const { return FRidisegni; }
    int DisegniBarre() const { return FDisegniBarre; }
    // The row-pane clicks (row-pane coordinates).
    void ClickSinistra(const QPoint &p);
    void DoppioClickSinistra(const QPoint &p);
    void Disegna(int quale, QPainter &p, const QRect &area);

protected:
    void wheelEvent(QWheelEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void AggiornaAltezzeRighe() override;
    void RidisegnaTitoloDate() override;
    void RidisegnaClient() override;
    void RidisegnaTitoloColonne() override;
    void RidisegnaTutto() override;
    void BloccaDisegno(bool blocca) override;
    void BarraCreata(TGanttBarra *b) override;
    void BarraAggiornata(TGanttBarra *b) override;
    void BarraRidisegna(TGanttBarra *b) override;
    void BarraRilasciata(TGanttBarra *b) override;

private:
    // The window of a row's bars, made with its first bar.
    TGanttFinestraRiga *FinestraRiga(const TGanttRow *riga);
    // To the row's band (hidden while the row is), or over the whole pane during a drag.
    void PosizionaFinestra(TGanttFinestraRiga *f);
    void AllargaFinestra(TGanttFinestraRiga *f);
    void RestringiFinestra(TGanttFinestraRiga *f);
    friend class TGanttColors;
    friend class TGanttFonts;
    void Ridisegna();
    void ColoreSplitter();
    void AggiornaLarghezze();
    void SplitterSpostato();
    std::unique_ptr<TGanttColors> FColors;
    std::unique_ptr<TGanttFonts> FFonts;
    TGanttImages FImages;
    TGanttGroupImages FGroupImages;
    int FTitleHeight = 32;
    int FLeftWidth = 250;
    int FMinLeftWidth = 180;
    QString FDateFormat = QStringLiteral("dd/mm/yyyy");
    bool FShowGroupBars = false;
    int FItemsBorderWidth = 3;
    int FRidisegni = 0;
    std::array<int, 4> FDisegni{};
    TGanttControl *FInGestione = nullptr;   // the bar whose drop is being handled
    int FDisegniBarre = 0;
    std::unordered_map<const TGanttRow *, TGanttFinestraRiga *> FFinestreRighe;
    QPointer<TGanttFinestraRiga> FAllargata;   // the row window spread for a drag
    friend class TGanttControl;
};
