// The Gantt chart's model without a screen: calendars, the day axis, group ranges, moving bars
// between rows and the refusals.

#include "base/tdatetime.h"
#include "ui/controls/gantt_nucleo.h"

#include <gtest/gtest.h>

namespace {

// A Monday. TDateTime counts in days, so Lun + 2 is 16 December and Lun + 0.5 is noon of the 14th.
const TDateTime Lun = EncodeDate(2026, 12, 14);

// A chart over `giorni` days from Monday 14 December 2026.
struct Gantt : TGanttNucleo {
    // Both ends are included, hence the - 1: giorni 3 gives 14, 15 and 16 December. The dates go
    // in before any row, because a chart with rows refuses to change them.
    explicit Gantt(int giorni = 7)
    {
        SetFromDate(Lun);
        SetToDate(Lun + giorni - 1);
    }
};

// Runs f and returns the text of the EGanttException it throws. When nothing is thrown the fixed
// phrase comes back, so the comparison fails and shows why; an exception of another type passes
// through.
QString Messaggio(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EGanttException &e) {
        return e.Message();
    }
    return QStringLiteral("(nessuna eccezione)");
}

} // namespace

TEST(GanttNucleo, CalendariEGiorniChiusi)
{
    Gantt g(3);
    EXPECT_EQ(g.GlobalCalendar()->Count(), 3);
    // With no rows every day is closed, so hiding closed days leaves no column.
    g.BeginUpdate();
    // Nothing changes between the two calls: the pair is there to bring the chart's own calendar
    // in line with the rows before columns are counted.
    g.EndUpdate();
    g.ShowClosedDate = false;
    EXPECT_EQ(g.VisibleDateCount(), 0);
    g.ShowClosedDate = true;
    EXPECT_EQ(g.VisibleDateCount(), 3);

    TGanttRow *a = g.Rows()->AddRow();
    TGanttRow *b = g.Rows()->AddRow();
    ASSERT_EQ(a->Calendar()->Count(), 3);
    EXPECT_EQ(a->Calendar()->Date(2)->Date(), Lun + 2);
    // Day 1 ends up closed on both rows, days 0 and 2 on a only. The chart hides a day when no row
    // has it open, so of the three only day 1 goes.
    a->Calendar()->Date(1)->SetClosedValue(1000);
    b->Calendar()->Date(1)->SetClosedValue(2000);
    a->Calendar()->Date(2)->SetClosedValue(1000);   // still open on b
    a->Calendar()->Date(0)->SetTotalValue(-5);       // stored as 0: closed on a
    EXPECT_EQ(a->Calendar()->Date(0)->TotalValue(), 0);
    a->Calendar()->Date(0)->SetStoppedValue(-1);
    EXPECT_EQ(a->Calendar()->Date(0)->StoppedValue(), 0);
    g.BeginUpdate();
    g.EndUpdate();
    g.ShowClosedDate = false;
    EXPECT_TRUE(g.IsDateVisible(0));
    EXPECT_FALSE(g.IsDateVisible(1));
    EXPECT_TRUE(g.IsDateVisible(2));
    EXPECT_EQ(g.VisibleDateCount(), 2);
    EXPECT_EQ(g.GlobalCalendar()->Date(1)->ClosedValue(), 1000);

    // One day, and reversed dates giving empty calendars.
    Gantt uno(1);
    EXPECT_EQ(uno.Rows()->AddRow()->Calendar()->Count(), 1);
    TGanttNucleo rov;
    // The start is five days after the end. The dates are accepted and the row is made, but its
    // calendar has no days, so a bar on it gets Left -1 and Width 0.
    rov.SetFromDate(Lun + 5);
    rov.SetToDate(Lun);
    TGanttRow *r = rov.Rows()->AddRow();
    EXPECT_EQ(r->Calendar()->Count(), 0);
    TGanttRowItem *it = r->Items()->Add();
    it->SetStartDate(Lun);
    it->SetEndDate(Lun + 1);
    EXPECT_EQ(it->Barra()->Left, -1);
    EXPECT_EQ(it->Barra()->Width, 0);
}

// One bar and the place expected for it. sd and ed are days from Lun, sv and ev the values within
// those days; left -1 with width 0 means no bar, and sc and ec tell whether its start or end is
// cut off.
struct CasoLimiti {
    const char *nome;
    double sd;
    int sv;
    double ed;
    int ev;
    bool nascondiGiorno1;
    int left, width;
    bool sc, ec;
};

TEST(GanttNucleo, CalcItemBounds)
{
    const CasoLimiti casi[] = {
        {"stesso giorno", 0, 250, 0, 750, false, 18, 35, false, false},
        {"due giorni", 0, 500, 1, 500, false, 36, 70, false, false},
        {"inizia prima", -3, 0, 1, 500, false, 0, 106, true, false},
        {"finisce dopo", 2, 0, 9, 0, false, 141, 7 * 70 - 1 - 141, false, true},
        {"fine non dopo l'inizio", 1, 500, 1, 500, false, -1, 0, false, false},
        {"fine prima dell'inizio", 2, 0, 1, 900, false, -1, 0, false, false},
        {"giorno nascosto all'inizio", 1, 500, 2, 500, true, 71, 35, false, false},
        {"giorno nascosto alla fine", 0, 500, 1, 500, true, 36, 35, false, false},
    };
    // A day column is 70 wide and its first point is 1 pixel in, so a point is near column * 70 +
    // 1 + value * 70 / 1000. Day 0 at 500 to day 1 at 500 gives 36 and 106, width 70. A bar that
    // starts before the chart has Left 0; one that ends after it stops at 7 * 70 - 1 = 489.
    for (const CasoLimiti &c : casi) {
        SCOPED_TRACE(c.nome);
        Gantt g(7);
        TGanttRow *a = g.Rows()->AddRow();
        // With day 1 hidden, day 2 takes the second column. A start on day 1 moves to the left
        // edge of day 2, so the bar runs from 71 to 106; an end on day 1 falls on that same edge,
        // 36 to 71.
        if (c.nascondiGiorno1) {
            a->Calendar()->Date(1)->SetClosedValue(1000);
            g.BeginUpdate();
            g.EndUpdate();
            g.ShowClosedDate = false;
        }
        const TGanttLimiti l = g.CalcItemBounds(a->Calendar(), c.sv, Lun + c.sd, Lun + c.ed, c.ev);
        EXPECT_EQ(l.Left, c.left);
        EXPECT_EQ(l.Width, c.width);
        EXPECT_EQ(l.StartClipped, c.sc);
        EXPECT_EQ(l.EndClipped, c.ec);
    }
    // A day of no length: the offsets are 0, nothing divides by it.
    Gantt g(3);
    TGanttRow *a = g.Rows()->AddRow();
    a->Calendar()->Date(0)->SetTotalValue(0);
    const TGanttLimiti l = g.CalcItemBounds(a->Calendar(), 300, Lun, Lun + 1, 500);
    EXPECT_EQ(l.Left, 1);
    EXPECT_EQ(l.Width, 70 + 35);
}

TEST(GanttNucleo, UpdateControlEVisibilita)
{
    Gantt g(7);
    TGanttGroup *gr = g.Rows()->AddGroup();
    TGanttRow *r = gr->AddRow();
    r->FRowIndex = 1;
    TGanttRowItem *it = r->Items()->Add();
    it->SetStartDate(Lun);
    it->SetEndDate(Lun);
    it->SetStartValue(250);
    it->SetEndValue(750);
    it->SetCaption("Taglio");
    TGanttBarra *b = it->Barra();
    EXPECT_EQ(b->Left, 18);
    EXPECT_EQ(b->Width, 35);
    EXPECT_EQ(b->Top, 36);
    EXPECT_EQ(b->Height, 24);
    EXPECT_EQ(b->Text, "Taglio");
    g.SetCollegata(b, true);
    EXPECT_EQ(b->Top, 34);
    // A bar shows only when its group is open and its own item is visible. The item is hidden
    // while the group is collapsed, so expanding must not bring the bar back.
    gr->Collapse();
    EXPECT_FALSE(b->Visible);
    it->SetVisible(false);
    gr->Expand();
    EXPECT_FALSE(b->Visible);
    it->SetVisible(true);
    EXPECT_TRUE(b->Visible);
    EXPECT_EQ(g.Rows()->VisibleCount(), 2);
    g.CollapseAll();
    EXPECT_EQ(g.Rows()->VisibleCount(), 1);
    g.ExpandAll();
    EXPECT_EQ(g.Rows()->VisibleCount(), 2);

    // Without a handler for the drop a bar cannot be made movable.
    it->SetMoveType(mtAll);
    EXPECT_EQ(it->MoveType(), mtNone);
    // The handler must be assigned before SetMoveType, which otherwise stores mtNone. An empty
    // body is enough.
    g.OnItemMoved = [](TGanttRowItem *, TDateTime, int, TGanttRow *, bool &) {};
    it->SetMoveType(mtGroup);
    EXPECT_EQ(it->MoveType(), mtGroup);
}

TEST(GanttNucleo, GruppiRigheEColonne)
{
    Gantt g(3);
    TGanttRow *sciolta = g.Rows()->AddRow();
    TGanttGroup *gr = g.Rows()->AddGroup();
    TGanttRow *dopo = g.Rows()->AddRow();
    TGanttRow *delGruppo = gr->AddRow();
    // A group's row goes to the end of the chart, not under its group.
    EXPECT_EQ(g.Rows()->IndexOf(delGruppo), 3);
    EXPECT_EQ(delGruppo->Group(), gr);
    EXPECT_EQ(g.Rows()->Insert(0)->Group(), nullptr);
    EXPECT_EQ(g.Rows()->Count(), 5);
    (void)sciolta;
    (void)dopo;

    delGruppo->SetColumnValues(2, "Reparto");
    EXPECT_EQ(delGruppo->ColumnValues(0), "");
    EXPECT_EQ(delGruppo->ColumnValues(2), "Reparto");
    EXPECT_EQ(delGruppo->ColumnValues(7), "");

    // The group keeps its own list of rows, so deleting a row must take it out of there as well as
    // out of the chart.
    g.Rows()->DeleteRow(delGruppo);
    EXPECT_TRUE(gr->Rows().empty());
    g.Columns()->Add();
    g.Columns()->Add().Width = 80;
    EXPECT_EQ(g.Columns()->MaxWidth(), 200);
}

TEST(GanttNucleo, CalcGroupRange)
{
    Gantt g(5);
    TGanttGroup *gr = g.Rows()->AddGroup();
    TGanttRow *a = gr->AddRow();
    TGanttRow *b = gr->AddRow();
    // Days 1 and 3 last 480 on b, so its values need a common scale before they meet a's: 240 of
    // 480 is 500 per mille.
    b->Calendar()->Date(1)->SetTotalValue(480);
    b->Calendar()->Date(3)->SetTotalValue(480);
    auto barra = [](TGanttRow *r, int sd, int sv, int ed, int ev) {
        TGanttRowItem *it = r->Items()->Add();
        it->SetStartDate(Lun + sd);
        it->SetStartValue(sv);
        it->SetEndDate(Lun + ed);
        it->SetEndValue(ev);
    };
    barra(a, 2, 100, 3, 200);
    barra(b, 1, 240, 3, 240);   // 500 and 500 per mille
    barra(a, 1, 700, 2, 900);
    barra(a, 1, 600, 3, 400);
    // The earliest start and the latest end win, by date and then per mille. Starts on day 1 are
    // 500, 700 and 600; ends on day 3 are 200, 500 and 400. Raw values would pick a's 400 over b's
    // 240.
    const TGanttRangeGruppo r = g.CalcGroupRange(gr);
    EXPECT_EQ(r.StartDate, Lun + 1);
    EXPECT_EQ(r.StartValue, 500);
    EXPECT_EQ(r.EndDate, Lun + 3);
    EXPECT_EQ(r.EndValue, 500);

    // A bar on a day the row does not have: the fixed-pattern message.
    barra(b, 0, 0, 9, 0);
    EXPECT_EQ(Messaggio([&] { g.CalcGroupRange(gr); }),
              QStringLiteral("La data 23/12/2026 non è stata trovata sul Gantt."));
    TGanttGroup *vuoto = g.Rows()->AddGroup();
    EXPECT_EQ(g.CalcGroupRange(vuoto).StartDate, -1.0);
}

TEST(GanttNucleo, MoveItemToNewRowAssignEFindByData)
{
    Gantt g(3);
    TGanttRow *a = g.Rows()->AddRow();
    TGanttRow *b = g.Rows()->AddRow();
    int dati[3] = {};
    TGanttRowItem *primo = a->Items()->Add();
    TGanttRowItem *it = a->Items()->Add();
    TGanttRowItem *terzo = a->Items()->Add();
    // The second and third items share one pointer, so the search has a tie to settle: the one
    // created first is found.
    primo->SetData(&dati[0]);
    it->SetData(&dati[1]);
    terzo->SetData(&dati[1]);
    EXPECT_EQ(g.FindByData(&dati[1]), it);
    EXPECT_EQ(g.FindByData(&dati[2]), nullptr);

    it->SetStartDate(Lun);
    it->SetEndDate(Lun + 1);
    it->SetEndValue(300);
    it->SetCaption("Fase 10");
    it->SetFinishedPercent(40);
    it->SetColor(Qt::red);
    it->SetVisible(false);
    it->Barra()->FBorderWidth = 5;
    g.LinkedItemsModificabili() = {primo, it, terzo};
    g.SetCollegata(it->Barra(), true);
    g.SetSelezionata(it->Barra());

    // The move makes a new item on b and drops the old one, so the old pointer must not be used
    // afterwards. The bar count stays 3, the selection follows, and n takes the old place in the
    // linked list, between primo and terzo.
    TGanttRowItem *n = g.MoveItemToNewRow(it, b);
    EXPECT_EQ(a->Items()->Count(), 2);
    ASSERT_EQ(b->Items()->Count(), 1);
    EXPECT_EQ(n->Row(), b);
    EXPECT_EQ(n->EndValue(), 300);
    EXPECT_EQ(n->Caption(), "Fase 10");
    EXPECT_EQ(n->FinishedPercent(), 40);
    EXPECT_EQ(n->Color(), QColor(Qt::red));
    EXPECT_EQ(n->Barra()->FBorderWidth, 5);
    EXPECT_EQ(n->Data(), &dati[1]);
    EXPECT_TRUE(n->Visible());   // not copied
    EXPECT_TRUE(n->Barra()->FLinked);
    EXPECT_EQ(g.LinkedItems(), (std::vector<TGanttRowItem *>{primo, n, terzo}));
    EXPECT_EQ(g.SelectedItem(), n->Barra());
    EXPECT_EQ(g.NumeroBarre(), 3);
    // The moved bar is now the last window: the first match in creation order is the third item.
    EXPECT_EQ(g.FindByData(&dati[1]), terzo);

    // Deleting the selected bar leaves no selection and drops it from the linked list.
    b->Items()->Delete(n);
    EXPECT_EQ(g.SelectedItem(), nullptr);
    EXPECT_EQ(g.LinkedItems(), (std::vector<TGanttRowItem *>{primo, terzo}));

    g.Rows()->Clear();
    EXPECT_EQ(g.Rows()->Count(), 0);
    EXPECT_EQ(g.NumeroBarre(), 0);
    EXPECT_TRUE(g.LinkedItems().empty());
}

TEST(GanttNucleo, Rifiuti)
{
    TGanttNucleo g;
    EXPECT_EQ(Messaggio([&] { g.Rows()->AddRow(); }),
              QStringLiteral("Impossibile aggiungere le righe prima di avere impostato le date."));
    g.SetFromDate(Lun);
    EXPECT_EQ(Messaggio([&] { g.Rows()->AddGroup(); }),
              QStringLiteral("Impossibile aggiungere le righe prima di avere impostato le date."));
    EXPECT_EQ(Messaggio([&] { g.Rows()->Insert(0); }),
              QStringLiteral("Impossibile aggiungere le righe prima di avere impostato le date."));
    g.SetToDate(Lun + 2);
    TGanttRow *r = g.Rows()->AddRow();
    const QString date = QStringLiteral("Impossibile modificare le date: esistono righe associate al Gantt.");
    EXPECT_EQ(Messaggio([&] { g.SetFromDate(Lun - 1); }), date);
    EXPECT_EQ(Messaggio([&] { g.SetToDate(Lun + 9); }), date);
    g.SetToDate(Lun + 2);   // the same value: nothing to refuse
    EXPECT_EQ(g.ToDate(), Lun + 2);
    r->Items()->Add();
    EXPECT_EQ(Messaggio([&] { g.Rows()->DeleteRow(r); }),
              QStringLiteral("Impossibile eliminare la riga perché contiene elementi."));
    EXPECT_EQ(g.Rows()->Count(), 1);
    // Dates are matched with their time of day: noon of a day in the calendar is not found, though
    // the message prints the date alone.
    EXPECT_EQ(Messaggio([&] { r->Calendar()->GetByDate(Lun + 0.5); }),
              QStringLiteral("La data 14/12/2026 non è stata trovata sul Gantt."));
}

TEST(GanttNucleo, EllipsisTextETextLeft)
{
    const auto misura = [](const QString &t) { return int(t.size()) * 10; };
    using A = TGanttAllineamento;
    struct Caso {
        const char *testo;
        int larghezza;
        A all;
        const char *atteso;
    } casi[] = {
        {"Fresa", 57, A::Sinistra, "Fresa"},       // exactly fits: 57 - 7 = 50
        {"Fresatura", 67, A::Sinistra, "Fre..."},
        {"Fresatura", 67, A::Destra, "...ura"},
        {"Fresatura", 67, A::Centro, "Fre..."},
        {"Fresatura", 30, A::Sinistra, "Fresatura"},   // narrower than the dots: whole
        {"Fresatura", 35, A::Sinistra, "..."},
    };
    // The text has 7 pixels less than the width. At 67 that leaves 60, three letters and three
    // dots; right alignment keeps the end of the word, the others its start. At 35 only the dots
    // remain, while at 30 the text comes back uncut.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo);
        SCOPED_TRACE(c.larghezza);
        EXPECT_EQ(EllipsisText(c.testo, c.larghezza, c.all, misura), QString(c.atteso));
    }
    // The side margin is 5: 100 + 5 on the left, 100 + 70 - 30 - 5 on the right. Centred, the
    // spare 71 - 40 = 31 is halved and rounded down to 15.
    EXPECT_EQ(TextLeft(100, "abc", A::Sinistra, 70, misura), 105);
    EXPECT_EQ(TextLeft(100, "abc", A::Destra, 70, misura), 135);
    EXPECT_EQ(TextLeft(100, "abcd", A::Centro, 71, misura), 115);
}
