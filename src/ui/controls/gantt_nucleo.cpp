/*
 * Keeps a Gantt chart's rows, groups, items and day calendars and works out where each item's bar
 * lies, leaving windows and painting to virtual calls such as BarraAggiornata. Rows own their
 * items while the chart owns the bars; item and bar point at each other, so they are made and
 * released together. A change of dates or caption passes through UpdateControl, which fills the
 * bar from CalcItemBounds and announces it. Both dates must be set before the first row, because a
 * row copies the range into its own calendar. The chart-wide calendar is derived from those and
 * decides which days take up width.
 */
#include "ui/controls/gantt_nucleo.h"

#include "base/formato.h"

#include <algorithm>

// ---- calendar

TGanttCalendar::TGanttCalendar(TGanttNucleo *gantt) : FGantt(gantt)
{
    // Both ends are included. The range is read once, here, so a row's calendar does not follow a
    // later change of dates; SetFromDate and SetToDate refuse one while rows exist.
    for (TDateTime d = gantt->FromDate(); d <= gantt->ToDate(); d += 1)
        Add(d);
}

TGanttDate *TGanttCalendar::Add(TDateTime d)
{
    FDate.push_back(std::make_unique<TGanttDate>(d));
    return FDate.back().get();
}

// Matches by exact equality, so a value with a different time of day is not found. A missing date
// throws rather than returning null, and callers use the result unchecked.
TGanttDate *TGanttCalendar::GetByDate(TDateTime d) const
{
    for (const auto &g : FDate)
        if (g->Date() == d)
            return g.get();
    // The message's date pattern is fixed: the chart's DateFormat is for the header only.
    throw EGanttException(QStringLiteral("La data %1 non è stata trovata sul Gantt.")
                              .arg(FormatDateTime(QStringLiteral("dd/mm/yyyy"), d)));
}

// ---- items

TGanttNucleo *TGanttRowItem::Gantt() const { return FRow->Collection()->Gantt(); }

void TGanttRowItem::UpdateControl() { Gantt()->UpdateControl(this); }

// An equal value stops here; otherwise the field is written first, because UpdateControl
// recomputes the whole bar from the item's fields. Setting start and end one after the other lays
// the bar out twice, and a start already past the old end just gets the default limits in between.
#define KP7_GANTT_SETTER(nome, tipo, campo)      \
    void TGanttRowItem::nome(tipo v)             \
    {                                            \
        if (campo == v)                          \
            return;                              \
        campo = v;                               \
        UpdateControl();                         \
    }
KP7_GANTT_SETTER(SetStartDate, TDateTime, FStartDate)
KP7_GANTT_SETTER(SetStartValue, int, FStartValue)
KP7_GANTT_SETTER(SetEndDate, TDateTime, FEndDate)
KP7_GANTT_SETTER(SetEndValue, int, FEndValue)
KP7_GANTT_SETTER(SetCaption, const QString &, FCaption)
KP7_GANTT_SETTER(SetHint, const QString &, FHint)
KP7_GANTT_SETTER(SetFinishedPercent, int, FFinishedPercent)
#undef KP7_GANTT_SETTER

void TGanttRowItem::SetMoveType(TGanttRowItemMoveType v)
{
    if (FMoveType == v)
        return;
    // When moves are not allowed the stored value ends up as mtNone, so repeating the request once
    // they are allowed is not mistaken for an unchanged value.
    FMoveType = v;
    // A bar can be dragged only when someone decides what the drop means.
    if (!Gantt()->CanMoveItems())
        FMoveType = mtNone;
}

void TGanttRowItem::SetVisible(bool v)
{
    if (FVisible == v)
        return;
    FVisible = v;
    // The item's own flag and its group's state are combined here exactly as in UpdateControl, so
    // showing an item of a collapsed group does not bring its bar up. The bounds do not depend on
    // visibility and are left alone.
    FBarra->Visible = v && FRow->IsVisible();
    Gantt()->BarraAggiornata(FBarra);
}

void TGanttRowItem::SetStatusColor(const QColor &c)
{
    if (FBarra->FStatusColor == c)
        return;
    // The colour is kept in the bar and not in the item, and it moves nothing, so a redraw is
    // enough.
    FBarra->FStatusColor = c;
    Gantt()->BarraRidisegna(FBarra);
}

void TGanttRowItem::SetColor(const QColor &c)
{
    if (FBarra->Color == c)
        return;
    FBarra->Color = c;
    Gantt()->BarraRidisegna(FBarra);
}

// Writes the fields directly, bypassing the setters, so the bar's bounds, text and hint are not
// recomputed here; UpdateControl does that. Row, visibility and linked state are not copied.
// FSelected is, but the chart's FSelectedItem is not changed, which MoveItemToNewRow does itself.
void TGanttRowItem::Assign(const TGanttRowItem &da)
{
    FStartDate = da.FStartDate;
    FStartValue = da.FStartValue;
    FEndDate = da.FEndDate;
    FEndValue = da.FEndValue;
    FCaption = da.FCaption;
    FHint = da.FHint;
    FMoveType = da.FMoveType;
    FFinishedPercent = da.FFinishedPercent;
    FData = da.FData;
    const TGanttBarra &b = *da.FBarra;
    FBarra->FSelected = b.FSelected;
    FBarra->Color = b.Color;
    FBarra->FFinishedPercentColor = b.FFinishedPercentColor;
    FBarra->FExternBorderColor = b.FExternBorderColor;
    FBarra->FUnselectedBorderColor = b.FUnselectedBorderColor;
    FBarra->FSelectedBorderColor = b.FSelectedBorderColor;
    FBarra->FLinkedBorderColor = b.FLinkedBorderColor;
    FBarra->FStatusColor = b.FStatusColor;
    FBarra->FBorderWidth = b.FBorderWidth;
    Gantt()->BarraRidisegna(FBarra);
}

TGanttRowItems::~TGanttRowItems() = default;

TGanttRowItem *TGanttRowItems::Add()
{
    TGanttNucleo *g = FRow->Collection()->Gantt();
    // The item starts without a bar because NuovaBarra needs its address. BarraCreata therefore
    // runs while the item's FBarra is still null and the item is not yet in the list, so an
    // override has to work from the bar it is given.
    auto item = std::make_unique<TGanttRowItem>(FRow, nullptr);
    TGanttBarra *b = g->NuovaBarra(item.get());
    item->FBarra = b;
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

void TGanttRowItems::Delete(TGanttRowItem *item)
{
    auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto &p) { return p.get() == item; });
    if (it == FItems.end())
        return;
    TGanttNucleo *g = FRow->Collection()->Gantt();
    // The bar is released while its item still exists, then the item leaves the linked list, and
    // the erase frees it last. Any pointer to the item held elsewhere dangles after this call.
    g->RilasciaBarra(item->Barra());
    auto &l = g->LinkedItemsModificabili();
    l.erase(std::remove(l.begin(), l.end(), item), l.end());
    FItems.erase(it);
}

// ---- rows

void TGanttCustomRow::SetColumnValues(int i, const QString &v)
{
    if (i < 0)
        return;
    // Fills the gap with empty strings: setting index 3 on an empty list leaves four entries, the
    // first three blank.
    while (FColumnValues.size() <= i)
        FColumnValues.append(QString());
    FColumnValues[i] = v;
    FCollection->Gantt()->AggiornaAltezzeRighe();
}

TGanttRow::TGanttRow(TGanttRows *collection)
    : TGanttCustomRow(collection), FItems(std::make_unique<TGanttRowItems>(this)),
      FCalendar(std::make_unique<TGanttCalendar>(collection->Gantt()))
{
}

bool TGanttRow::IsVisible() const { return !FGroup || FGroup->Expanded(); }

void TGanttRow::LayoutItems()
{
    for (int i = 0; i < FItems->Count(); ++i)
        FItems->Item(i)->UpdateControl();
}

TGanttRow *TGanttGroup::AddRow()
{
    // The row goes to the end of the whole collection, not after the group's last row, so a row
    // added elsewhere in between separates the group's rows.
    TGanttRow *r = FCollection->AddRow();
    r->FGroup = this;
    FList.push_back(r);
    return r;
}

void TGanttGroup::Toggle()
{
    // The flag has to flip first, since the rows' IsVisible reads it and LayoutItems copies the
    // answer into the bars.
    FExpanded = !FExpanded;
    FCollection->Gantt()->AggiornaAltezzeRighe();
    for (TGanttRow *r : FList)
        r->LayoutItems();
}

TGanttRows::~TGanttRows() = default;

int TGanttRows::VisibleCount() const
{
    return int(std::count_if(FList.begin(), FList.end(), [](const auto &r) { return r->IsVisible(); }));
}

// A date of 0 counts as not set. Run before a row or group is made, so that no row calendar is
// built from a missing range.
void TGanttRows::Controlla() const
{
    if (FGantt->FromDate() == 0 || FGantt->ToDate() == 0)
        throw EGanttException(QStringLiteral("Impossibile aggiungere le righe prima di avere impostato le date."));
}

TGanttRow *TGanttRows::AddRow() { return Insert(Count()); }

TGanttGroup *TGanttRows::AddGroup()
{
    Controlla();
    FList.push_back(std::make_unique<TGanttGroup>(this));
    auto *g = static_cast<TGanttGroup *>(FList.back().get());
    FGantt->AggiornaAltezzeRighe();
    return g;
}

TGanttRow *TGanttRows::Insert(int indice)
{
    Controlla();
    // Out-of-range positions are accepted: with three rows, -1 inserts at the front and 99 at the
    // end.
    indice = std::clamp(indice, 0, Count());
    auto r = std::make_unique<TGanttRow>(this);
    TGanttRow *p = r.get();
    FList.insert(FList.begin() + indice, std::move(r));
    FGantt->AggiornaAltezzeRighe();
    return p;
}

int TGanttRows::IndexOf(const TGanttCustomRow *row) const
{
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i].get() == row)
            return int(i);
    return -1;
}

void TGanttRows::DeleteRow(TGanttCustomRow *row)
{
    // Looked up by address before the row is read, so null or a row of another chart is simply
    // ignored.
    const int i = IndexOf(row);
    if (i < 0)
        return;
    if (auto *r = dynamic_cast<TGanttRow *>(row)) {
        // Checked before anything is changed, so a refused deletion leaves the row and its group
        // as they were.
        if (r->Items()->Count() > 0)
            throw EGanttException(QStringLiteral("Impossibile eliminare la riga perché contiene elementi."));
        if (r->FGroup) {
            auto &l = r->FGroup->FList;
            l.erase(std::remove(l.begin(), l.end(), r), l.end());
        }
    } else if (auto *g = dynamic_cast<TGanttGroup *>(row)) {
        // Its rows stay, now without a group, rather than pointing at a freed one.
        for (TGanttRow *r : g->FList)
            r->FGroup = nullptr;
    }
    FList.erase(FList.begin() + i);
    FGantt->AggiornaAltezzeRighe();
}

void TGanttRows::Clear()
{
    // Bars go first, so BarraRilasciata can still reach the items behind them. Until the next line
    // frees the rows, their items point at freed bars, so nothing that reads a bar may come
    // between the two.
    FGantt->SvuotaBarre();
    FList.clear();
}

// ---- columns

TGanttColumn &TGanttColumns::Add()
{
    FList.emplace_back();
    // Requested while the column still has its default values; fields written through the returned
    // reference ask for no redraw, unlike the setters below.
    FGantt->RidisegnaTitoloColonne();
    return FList.back();
}

void TGanttColumns::Clear()
{
    FList.clear();
    FGantt->RidisegnaTitoloColonne();
}

void TGanttColumns::SetWidth(int i, int w)
{
    FList[size_t(i)].Width = w;
    FGantt->RidisegnaTitoloColonne();
}

void TGanttColumns::SetCaption(int i, const QString &c)
{
    FList[size_t(i)].Caption = c;
    FGantt->RidisegnaTitoloColonne();
}

void TGanttColumns::SetAlignment(int i, TGanttAllineamento a)
{
    FList[size_t(i)].Alignment = a;
    FGantt->RidisegnaTitoloColonne();
}

// This is the total of the widths, not the largest: columns of 80 and 120 give 200.
int TGanttColumns::MaxWidth() const
{
    int w = 0;
    for (const TGanttColumn &c : FList)
        w += c.Width;
    return w;
}

// ---- chart

TGanttNucleo::TGanttNucleo()
    : FGlobalCalendar(std::make_unique<TGanttCalendar>(this)), FRows(std::make_unique<TGanttRows>(this)),
      FColumns(std::make_unique<TGanttColumns>(this))
{
}

TGanttNucleo::~TGanttNucleo()
{
    // The bars go without BarraRilasciata: a derived class is already destroyed at this point, so
    // its override could not run.
    FControls.clear();
    FLinkedItems.clear();
    FRows.reset();
}

void TGanttNucleo::SetFromDate(TDateTime d)
{
    if (FFromDate == d)
        return;
    if (FRows->Count() > 0)
        throw EGanttException(QStringLiteral("Impossibile modificare le date: esistono righe associate al Gantt."));
    FFromDate = d;
    // Waits until both dates are set and span at least one day, so they can be set in either
    // order. From 10 to 10 counts as 1 day and rebuilds; from 10 to 8 gives -1 and keeps the old
    // calendar.
    if (FFromDate > 0 && FToDate > 0 && int(FToDate - FFromDate + 1) > 0)
        RebuildGlobalCalendar();
    RidisegnaTitoloDate();
}

void TGanttNucleo::SetToDate(TDateTime d)
{
    if (FToDate == d)
        return;
    if (FRows->Count() > 0)
        throw EGanttException(QStringLiteral("Impossibile modificare le date: esistono righe associate al Gantt."));
    FToDate = d;
    if (FFromDate > 0 && FToDate > 0 && int(FToDate - FFromDate + 1) > 0)
        RebuildGlobalCalendar();
    RidisegnaTitoloDate();
}

void TGanttNucleo::SetExtraDate(TDateTime d)
{
    if (FExtraDate == d)
        return;
    FExtraDate = d;
    RidisegnaTitoloDate();
    RidisegnaClient();
}

// Updates do not nest: a second call is ignored and the first EndUpdate closes the update.
// ExpandAll and CollapseAll use the same pair, so calling them inside an open update ends it.
void TGanttNucleo::BeginUpdate()
{
    if (FUpdating)
        return;
    BloccaDisegno(true);
    FUpdating = true;
}

void TGanttNucleo::EndUpdate()
{
    if (!FUpdating)
        return;
    FUpdating = false;
    // Rebuilt while drawing is still blocked, so that the full redraw after the release already
    // sees the new set of visible days.
    RebuildGlobalCalendar();
    BloccaDisegno(false);
    RidisegnaTutto();
}

void TGanttNucleo::ExpandAll()
{
    BeginUpdate();
    for (int i = 0; i < FRows->Count(); ++i)
        if (auto *g = dynamic_cast<TGanttGroup *>(FRows->Row(i)))
            g->Expand();
    EndUpdate();
}

void TGanttNucleo::CollapseAll()
{
    BeginUpdate();
    for (int i = 0; i < FRows->Count(); ++i)
        if (auto *g = dynamic_cast<TGanttGroup *>(FRows->Row(i)))
            g->Collapse();
    EndUpdate();
}

// Returns the first match in the order the bars were made; null finds an item whose data is null.
TGanttRowItem *TGanttNucleo::FindByData(void *data) const
{
    for (const auto &b : FControls)
        if (b->FRowItem && b->FRowItem->Data() == data)
            return b->FRowItem;
    return nullptr;
}

TGanttRowItem *TGanttNucleo::MoveItemToNewRow(TGanttRowItem *item, TGanttRow *nuova)
{
    // Link position and selection are noted first because Delete clears both. The copy is made
    // before the deletion, as Assign reads the old item. The old pointer is invalid afterwards;
    // callers go on with the returned one.
    auto it = std::find(FLinkedItems.begin(), FLinkedItems.end(), item);
    const bool collegato = it != FLinkedItems.end();
    const auto posto = it - FLinkedItems.begin();
    const bool selezionato = FSelectedItem == item->Barra();
    TGanttRowItem *n = nuova->Items()->Add();
    n->Assign(*item);
    item->Row()->Items()->Delete(item);
    if (collegato) {
        // The old entry is already gone, so the same index restores the order: for A, X, B the
        // position is 1, the list is now A, B, and the new item lands between them. Assign leaves
        // out the linked state, hence the call that follows.
        FLinkedItems.insert(FLinkedItems.begin() + std::min<std::ptrdiff_t>(posto, FLinkedItems.size()), n);
        SetCollegata(n->Barra(), true);
    }
    if (selezionato)
        FSelectedItem = n->Barra();
    return n;
}

// A day is open as soon as one row has some time left on it, and closed otherwise, so with no rows
// each day is closed. Days are matched by index, which works because the row calendars start from
// the same FromDate.
void TGanttNucleo::RebuildGlobalCalendar()
{
    FGlobalCalendar->Clear();
    std::vector<TGanttRow *> righe;
    for (int r = 0; r < FRows->Count(); ++r)
        if (auto *row = dynamic_cast<TGanttRow *>(FRows->Row(r)))
            righe.push_back(row);
    int i = 0;
    for (TDateTime d = FFromDate; d <= FToDate; d += 1, ++i) {
        TGanttDate *g = FGlobalCalendar->Add(d);
        bool aperto = false;
        for (TGanttRow *row : righe) {
            const TGanttCalendar *c = row->Calendar();
            if (i < c->Count() && c->Date(i)->ClosedValue() < c->Date(i)->TotalValue()) {
                aperto = true;
                break;
            }
        }
        if (!aperto)
            g->SetClosedValue(g->TotalValue());
    }
}

// The index refers to the chart-wide calendar, even when the caller is walking a row's. A day
// closed for one row but open for another stays visible.
bool TGanttNucleo::IsDateVisible(int i) const
{
    if (ShowClosedDate)
        return true;
    if (i < 0 || i >= FGlobalCalendar->Count())
        return false;
    const TGanttDate *g = FGlobalCalendar->Date(i);
    return g->ClosedValue() < g->TotalValue();
}

int TGanttNucleo::VisibleDateCount() const
{
    int n = 0;
    for (int i = 0; i < FGlobalCalendar->Count(); ++i)
        n += IsDateVisible(i) ? 1 : 0;
    return n;
}

namespace {
// A day of no length has no room for a value: the point stays at the day's left edge.
int Scostamento(int valore, int w, int totale) { return totale == 0 ? 0 : int(qint64(valore) * w / totale); }
} // namespace

// Walks the days once, with i as the day index and g as the number of visible days passed. Take
// 24-pixel cells, days of 480, day 3 hidden, and an item from day 2 at 240 to day 4 at 120. Left
// is 24 * 1 + 1 + 12 = 37; at day 4 g is 2, so Width is 48 + 1 - 37 + 6 = 18.
TGanttLimiti TGanttNucleo::CalcItemBounds(const TGanttCalendar *cal, int startValue, TDateTime startDate,
                                          TDateTime endDate, int endValue) const
{
    TGanttLimiti r;
    if (cal->Count() == 0 || endDate < startDate || (endDate == startDate && endValue <= startValue))
        return r;
    const int w = FDateCellWidth;
    int i = 0, g = 0;
    const int n = cal->Count();
    if (cal->Date(0)->Date() > startDate) {
        r.Left = 0;
        r.StartClipped = true;
    } else {
        for (; i < n; ++i) {
            const TGanttDate *d = cal->Date(i);
            if (d->Date() == startDate) {
                r.Left = w * g + 1;
                // A hidden day has no width, so a start on one falls on the left edge of the next
                // visible day.
                if (IsDateVisible(i))
                    r.Left += Scostamento(startValue, w, d->TotalValue());
                break;
            }
            if (IsDateVisible(i))
                ++g;
        }
    }
    // Goes on from the start day with i and g untouched. That day is not yet counted in g, so an
    // item ending on the day it starts is measured from the same cell edge.
    for (; i < n; ++i) {
        const TGanttDate *d = cal->Date(i);
        if (d->Date() == endDate) {
            r.Width = w * g + 1 - r.Left;
            if (IsDateVisible(i))
                r.Width += Scostamento(endValue, w, d->TotalValue());
            return r;
        }
        if (IsDateVisible(i))
            ++g;
    }
    // The end lies beyond the calendar, so the bar stops one pixel short of the last visible
    // cell's edge: with 4 visible days of 24 and Left 37, Width is 58 and the bar ends at 95.
    r.Width = w * g - 1 - r.Left;
    r.EndClipped = true;
    return r;
}

void TGanttNucleo::UpdateControl(TGanttRowItem *item)
{
    TGanttBarra *b = item->Barra();
    TGanttRow *row = item->Row();
    // Leaves 4 pixels free above and below: row index 2 at height 24 spans 48 to 72 and its bar 52
    // to 68. A linked bar is shifted up by LinkedRaiseOffset. FRowIndex has to be current before
    // this runs.
    b->Top = row->FRowIndex * FRowHeight + 4 - (b->FLinked ? LinkedRaiseOffset : 0);
    b->Height = FRowHeight - 8;
    const TGanttLimiti l = CalcItemBounds(row->Calendar(), item->StartValue(), item->StartDate(),
                                          item->EndDate(), item->EndValue());
    b->Left = l.Left;
    b->Width = l.Width;
    b->Text = item->Caption();
    b->Hint = item->Hint();
    b->Visible = item->Visible() && row->IsVisible();
    BarraAggiornata(b);
}

// Finds the earliest start and latest end among the group's items, hidden ones included. Values
// become thousandths of their day, so rows with different day totals compare: 240 of 480 is 500,
// 100 of 400 is 250, and the earlier start is 250. A negative field means nothing found yet.
// GetByDate throws if a date it is asked for is not in the row's calendar.
TGanttRangeGruppo TGanttNucleo::CalcGroupRange(const TGanttGroup *group) const
{
    TGanttRangeGruppo r;
    for (TGanttRow *row : group->Rows()) {
        for (int k = 0; k < row->Items()->Count(); ++k) {
            const TGanttRowItem *it = row->Items()->Item(k);
            if (it->StartDate() <= r.StartDate || r.StartDate < 0) {
                // A strictly earlier day discards the value found for the later one; on the same
                // day the smaller value wins. The end mirrors this with the larger.
                if (it->StartDate() < r.StartDate)
                    r.StartValue = -1;
                r.StartDate = it->StartDate();
                const int v = Scostamento(it->StartValue(), 1000, row->Calendar()->GetByDate(it->StartDate())->TotalValue());
                r.StartValue = r.StartValue < 0 ? v : std::min(r.StartValue, v);
            }
            if (it->EndDate() >= r.EndDate || r.EndDate < 0) {
                if (it->EndDate() > r.EndDate)
                    r.EndValue = -1;
                r.EndDate = it->EndDate();
                const int v = Scostamento(it->EndValue(), 1000, row->Calendar()->GetByDate(it->EndDate())->TotalValue());
                r.EndValue = r.EndValue < 0 ? v : std::max(r.EndValue, v);
            }
        }
    }
    return r;
}

void TGanttNucleo::SetSelezionata(TGanttBarra *b)
{
    TGanttBarra *prima = FSelectedItem;
    // Set before the redraws, so they already see the new selection. Passing null just deselects.
    FSelectedItem = b;
    if (prima && prima != b && prima->FSelected) {
        prima->FSelected = false;
        BarraRidisegna(prima);
    }
    if (b && !b->FSelected) {
        b->FSelected = true;
        BarraRidisegna(b);
    }
}

// Changes the bar alone; the list of linked items is the caller's to keep. The layout is redone
// because the linked state shifts Top.
void TGanttNucleo::SetCollegata(TGanttBarra *b, bool v)
{
    if (b->FLinked == v)
        return;
    b->FLinked = v;
    if (b->FRowItem)
        UpdateControl(b->FRowItem);
    BarraRidisegna(b);
}

TGanttBarra *TGanttNucleo::NuovaBarra(TGanttRowItem *item)
{
    // Each bar is allocated separately, so the pointers held by items stay valid when the list
    // grows.
    FControls.push_back(std::make_unique<TGanttBarra>());
    TGanttBarra *b = FControls.back().get();
    b->FRowItem = item;
    BarraCreata(b);
    return b;
}

void TGanttNucleo::RilasciaBarra(TGanttBarra *b)
{
    if (FSelectedItem == b)
        FSelectedItem = nullptr;
    // The bar is still alive during this call and is freed by the erase below, so an override must
    // drop its pointer to it here.
    BarraRilasciata(b);
    FControls.erase(std::remove_if(FControls.begin(), FControls.end(), [&](const auto &p) { return p.get() == b; }),
                    FControls.end());
}

void TGanttNucleo::SvuotaBarre()
{
    // The last made first: each bar window then leaves with none above it.
    for (auto b = FControls.rbegin(); b != FControls.rend(); ++b)
        BarraRilasciata(b->get());
    FControls.clear();
    FLinkedItems.clear();
    FSelectedItem = nullptr;
}

// With 6 pixels a character and a width of 40, "Abcdefgh" needs 48 but has 33, so letters next to
// the dots are dropped until "Ab..." fits at 30. Right-aligned text keeps its end instead:
// "...gh".
QString EllipsisText(const QString &testo, int larghezza, TGanttAllineamento all, const TGanttLarghezzaTesto &misura)
{
    const QString puntini = QStringLiteral("...");
    // 7 is the text margin of 5 plus 2; a cell narrower than the dots shows the text whole.
    if (larghezza - 7 >= misura(testo) || misura(puntini) >= larghezza)
        return testo;
    const bool destra = all == TGanttAllineamento::Destra;
    QString r = destra ? puntini + testo : testo + puntini;
    // Stops when just the dots are left, even if they exceed the margin: at width 20 the limit is
    // 13, yet the 18-pixel dots are returned.
    while (larghezza - 7 < misura(r) && r.size() > puntini.size()) {
        if (destra)
            r.remove(puntini.size(), 1);
        else
            r.remove(r.size() - puntini.size() - 1, 1);
    }
    return r;
}

// For x 100, width 80 and a text of 30 the result is 105 on the left, 125 centred and 145 on the
// right. A text wider than the cell starts left of x when centred or right-aligned, so it should
// be shortened first.
int TextLeft(int x, const QString &testo, TGanttAllineamento all, int larghezza, const TGanttLarghezzaTesto &misura)
{
    switch (all) {
    case TGanttAllineamento::Destra:
        return x + larghezza - misura(testo) - 5;
    case TGanttAllineamento::Centro:
        return x + (larghezza - misura(testo)) / 2;
    default:
        return x + 5;
    }
}
