// The Gantt chart control's published properties: defaults, setters acting only on a change, the
// bar colours and border width reaching every bar.

#include "ui/controls/gantt.h"

#include <gtest/gtest.h>

// Checks the values of a fresh chart first, then uses the panels' redraw counter to tell a setter
// that acted from one that found nothing to do.
TEST(Gantt, ProprietaPredefiniteEAssegnazioni)
{
    TGantt g;
    EXPECT_EQ(g.TitleHeight(), 32);
    EXPECT_EQ(g.LeftWidth(), 250);
    EXPECT_EQ(g.MinLeftWidth(), 180);
    EXPECT_EQ(g.DateCellWidth(), 70);
    EXPECT_EQ(g.RowHeight(), 32);
    EXPECT_EQ(g.DateFormat(), "dd/mm/yyyy");
    EXPECT_FALSE(g.ShowGroupBars());
    EXPECT_FALSE(g.ShowStatus);
    EXPECT_EQ(g.LinkedRaiseOffset, 2);
    EXPECT_EQ(g.ItemsBorderWidth(), 3);
    EXPECT_TRUE(g.Fonts()->LeftTitle().bold());
    EXPECT_EQ(g.Colors()->BorderGrid(), QColor(128, 128, 128));
    EXPECT_EQ(g.Colors()->ClosedPeriod(), QColor(255, 0, 0));
    EXPECT_EQ(g.Colors()->StoppedPeriod(), QColor(192, 192, 192));
    EXPECT_EQ(g.Colors()->ItemsFinished(), QColor(0, 0, 128));
    EXPECT_EQ(g.Colors()->ItemsLinkedBorder(), QColor(166, 202, 240));
    EXPECT_EQ(g.Colors()->GroupsBackground(), QColor(160, 160, 164));

    // An equal value changes nothing.
    const int prima = g.RidisegniPannelli();
    g.SetRowHeight(32);
    g.SetDateCellWidth(70);
    g.Colors()->SetBorderGrid(QColor(128, 128, 128));
    EXPECT_EQ(g.RidisegniPannelli(), prima);
    g.SetRowHeight(40);
    EXPECT_EQ(g.RowHeight(), 40);
    EXPECT_GT(g.RidisegniPannelli(), prima);
}

TEST(Gantt, ColoriEBordoDelleBarre)
{
    TGantt g;
    g.SetFromDate(EncodeDate(2026, 12, 14));
    g.SetToDate(EncodeDate(2026, 12, 20));
    g.Colors()->SetItemsBackground(Qt::yellow);
    TGanttRow *r = g.Rows()->AddRow();
    r->FRowIndex = 0;
    TGanttRowItem *it = r->Items()->Add();
    EXPECT_EQ(it->Color(), QColor(Qt::yellow));   // a new bar takes the palette
    // A palette change also reaches bars that already exist.
    g.Colors()->SetItemsExternBorder(Qt::blue);
    EXPECT_EQ(it->Barra()->FExternBorderColor, QColor(Qt::blue));
    // Negative widths are raised to zero.
    g.SetItemsBorderWidth(-2);
    EXPECT_EQ(it->Barra()->FBorderWidth, 0);

    it->SetStartDate(EncodeDate(2026, 12, 14));
    it->SetStartValue(250);
    it->SetEndDate(EncodeDate(2026, 12, 14));
    it->SetEndValue(750);
    // The setter only acts on a change, and 100 differs from the default 70. Start and end values
    // work as thousandths of a day: in a cell 100 wide, 250 and 750 fall at 25 and 75, which gives
    // the width of 50. The left edge sits one pixel further on, at 26, with no whole days to add
    // because the chart starts on the same date.
    g.SetDateCellWidth(100);   // lays every bar out again
    EXPECT_EQ(it->Barra()->Left, 26);
    EXPECT_EQ(it->Barra()->Width, 50);
}
