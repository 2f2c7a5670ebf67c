#include "ui/controls/gantt.h"

#include <QApplication>
#include <QPalette>

namespace {
QColor Evidenziato() { return QApplication::palette().color(QPalette::Highlight); }
QColor TitoloAttivo() { return QApplication::palette().color(QPalette::Highlight); }
} // namespace

TGanttColors::TGanttColors(TGantt *gantt)
    : FGantt(gantt), FBorderGrid(128, 128, 128), FLeftTitle(TitoloAttivo()), FRightTitle(TitoloAttivo()),
      FLeftBackground(Qt::white), FRightBackground(Qt::white), FRightExtraBackground(Qt::white),
      FClosedPeriod(255, 0, 0), FStoppedPeriod(192, 192, 192), FItemsFinished(0, 0, 128),
      FItemsBackground(Qt::white), FItemsExternBorder(Qt::black), FItemsUnselectedBorder(160, 160, 164),
      FItemsSelectedBorder(Evidenziato()), FItemsLinkedBorder(166, 202, 240), FGroupsBackground(160, 160, 164)
{
}

#define KP7_GANTT_SET(nome, azione)                       \
    void TGanttColors::Set##nome(const QColor &c)         \
    {                                                     \
        if (F##nome == c)                                 \
            return;                                       \
        F##nome = c;                                      \
        azione;                                           \
    }
KP7_GANTT_SET(BorderGrid, FGantt->Ridisegna())
KP7_GANTT_SET(LeftTitle, FGantt->Ridisegna())
KP7_GANTT_SET(RightTitle, FGantt->Ridisegna())
KP7_GANTT_SET(LeftBackground, FGantt->Ridisegna())
KP7_GANTT_SET(RightBackground, FGantt->Ridisegna())
KP7_GANTT_SET(RightExtraBackground, FGantt->Ridisegna())
KP7_GANTT_SET(ClosedPeriod, FGantt->Ridisegna())
KP7_GANTT_SET(StoppedPeriod, FGantt->Ridisegna())
KP7_GANTT_SET(GroupsBackground, FGantt->Ridisegna())
KP7_GANTT_SET(ItemsFinished, FGantt->ApplyItemColors())
KP7_GANTT_SET(ItemsBackground, FGantt->ApplyItemColors())
KP7_GANTT_SET(ItemsExternBorder, FGantt->ApplyItemColors())
KP7_GANTT_SET(ItemsUnselectedBorder, FGantt->ApplyItemColors())
KP7_GANTT_SET(ItemsSelectedBorder, FGantt->ApplyItemColors())
KP7_GANTT_SET(ItemsLinkedBorder, FGantt->ApplyItemColors())
#undef KP7_GANTT_SET

TGanttFonts::TGanttFonts(TGantt *gantt) : FGantt(gantt)
{
    FLeftTitle.setBold(true);
}

void TGanttFonts::SetLeftTitle(const QFont &f) { FLeftTitle = f; FGantt->Ridisegna(); }
void TGanttFonts::SetRightTitle(const QFont &f) { FRightTitle = f; FGantt->Ridisegna(); }
void TGanttFonts::SetLeft(const QFont &f) { FLeft = f; FGantt->Ridisegna(); }
void TGanttFonts::SetItems(const QFont &f)
{
    FItems = f;
    for (int i = 0; i < FGantt->NumeroBarre(); ++i)
        FGantt->BarraRidisegna(FGantt->Barra(i));
}

TGantt::TGantt(QWidget *parent)
    : QFrame(parent), FColors(std::make_unique<TGanttColors>(this)), FFonts(std::make_unique<TGanttFonts>(this))
{
    setFrameShape(QFrame::NoFrame);
}

TGantt::~TGantt()
{
    // The bars go before the widget parts they point at.
    Rows()->Clear();
}

void TGantt::Ridisegna()
{
    ++FRidisegni;
    update();
}

void TGantt::SetTitleHeight(int v)
{
    if (v == FTitleHeight)
        return;
    FTitleHeight = v;
    Ridisegna();
}

void TGantt::SetLeftWidth(int v)
{
    FLeftWidth = std::max(v, FMinLeftWidth);
    Ridisegna();
}

void TGantt::SetMinLeftWidth(int v)
{
    FMinLeftWidth = v;
    FLeftWidth = std::max(FLeftWidth, FMinLeftWidth);
    Ridisegna();
}

void TGantt::SetDateCellWidth(int v)
{
    if (v == FDateCellWidth)
        return;
    FDateCellWidth = v;
    Ridisegna();
    for (int i = 0; i < Rows()->Count(); ++i)
        if (auto *r = dynamic_cast<TGanttRow *>(Rows()->Row(i)))
            r->LayoutItems();
}

void TGantt::SetRowHeight(int v)
{
    if (v == FRowHeight)
        return;
    FRowHeight = v;
    // The bars move to their new bands at the next paint of the row pane.
    Ridisegna();
}

void TGantt::SetDateFormat(const QString &v)
{
    if (v == FDateFormat)
        return;
    FDateFormat = v;
    Ridisegna();
}

void TGantt::SetShowGroupBars(bool v)
{
    if (v == FShowGroupBars)
        return;
    FShowGroupBars = v;
    Ridisegna();
}

void TGantt::SetItemsBorderWidth(int v)
{
    if (v == FItemsBorderWidth)
        return;
    for (int i = 0; i < NumeroBarre(); ++i) {
        Barra(i)->FBorderWidth = std::max(v, 0);
        BarraRidisegna(Barra(i));
    }
    FItemsBorderWidth = v;
}

void TGantt::ApplyItemColors()
{
    for (int i = 0; i < NumeroBarre(); ++i) {
        TGanttBarra *b = Barra(i);
        b->Color = FColors->ItemsBackground();
        b->FFinishedPercentColor = FColors->ItemsFinished();
        b->FExternBorderColor = FColors->ItemsExternBorder();
        b->FUnselectedBorderColor = FColors->ItemsUnselectedBorder();
        b->FSelectedBorderColor = FColors->ItemsSelectedBorder();
        b->FLinkedBorderColor = FColors->ItemsLinkedBorder();
        BarraRidisegna(b);
    }
}

void TGantt::BarraCreata(TGanttBarra *b)
{
    b->Color = FColors->ItemsBackground();
    b->FFinishedPercentColor = FColors->ItemsFinished();
    b->FExternBorderColor = FColors->ItemsExternBorder();
    b->FUnselectedBorderColor = FColors->ItemsUnselectedBorder();
    b->FSelectedBorderColor = FColors->ItemsSelectedBorder();
    b->FLinkedBorderColor = FColors->ItemsLinkedBorder();
    b->FBorderWidth = std::max(FItemsBorderWidth, 0);
}

void TGantt::AggiornaAltezzeRighe() { Ridisegna(); }
void TGantt::RidisegnaTitoloDate() { Ridisegna(); }
void TGantt::RidisegnaClient() { Ridisegna(); }
void TGantt::RidisegnaTitoloColonne() { Ridisegna(); }
void TGantt::RidisegnaTutto() { Ridisegna(); }
void TGantt::BloccaDisegno(bool blocca) { setUpdatesEnabled(!blocca); }
