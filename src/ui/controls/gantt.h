#pragma once
// The Gantt chart control over its model (gantt_nucleo.h): the published properties, colours and
// fonts. The panes and bar windows draw what the model places.

#include "ui/controls/gantt_nucleo.h"

#include <QFont>
#include <QFrame>

class QMenu;
class TGantt;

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

// The stored fonts; the panes copy them at every paint, bars take Items when it is assigned.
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

using TGanttDataTitleEvent = std::function<void(TDateTime, QString &)>;
using TGanttItemEvent = std::function<void(TGanttRowItem *)>;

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

    std::function<void(TGantt *)> OnLeftSizeChanged;
    TGanttItemEvent OnItemSelectionChange;
    TGanttItemEvent OnItemDblClick;
    TGanttItemEvent OnItemAfterMoved;
    TGanttDataTitleEvent OnDataTitle;

    // Gives every bar the six item colours of the palette.
    void ApplyItemColors();

    // How many times the panes were laid out and repainted (what the model's changes asked for).
    int RidisegniPannelli() const { return FRidisegni; }

protected:
    void AggiornaAltezzeRighe() override;
    void RidisegnaTitoloDate() override;
    void RidisegnaClient() override;
    void RidisegnaTitoloColonne() override;
    void RidisegnaTutto() override;
    void BloccaDisegno(bool blocca) override;
    void BarraCreata(TGanttBarra *b) override;

private:
    friend class TGanttColors;
    friend class TGanttFonts;
    void Ridisegna();
    std::unique_ptr<TGanttColors> FColors;
    std::unique_ptr<TGanttFonts> FFonts;
    int FTitleHeight = 32;
    int FLeftWidth = 250;
    int FMinLeftWidth = 180;
    QString FDateFormat = QStringLiteral("dd/mm/yyyy");
    bool FShowGroupBars = false;
    int FItemsBorderWidth = 3;
    int FRidisegni = 0;
};
