/*
 * Models the chart as a tree of owners. TGanttNucleo owns the global calendar, the columns, the
 * row list and the bars; the row list owns rows and groups alike, and a row owns its items and a
 * calendar of its own. An item and its bar are tied by raw pointers in both directions, and group
 * membership, selection and links are raw pointers too, so whoever destroys an object has to clear
 * those first. Changes reach a screen through the virtual hooks of TGanttNucleo, whose bodies here
 * are empty.
 */
#pragma once
// The Gantt chart without its widgets: rows, groups, bars, the day calendars and where a point in
// time falls on the day axis. The control (gantt.h) derives from TGanttNucleo and draws what this
// answers; the bar state lives here (TGanttBarra) so every rule is checked without a screen.

#include "base/errori.h"
#include "base/tdatetime.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The values combine as bits: mtRow (1) | mtGroup (2) gives 3, which is mtAll, while mtNone has no
// bit set.
enum TGanttRowItemMoveType { mtNone = 0, mtRow = 1, mtGroup = 2, mtAll = 3 };

class EGanttException : public EXError {
public:
    using EXError::EXError;
};

class TGanttNucleo;
class TGanttRow;
class TGanttRows;
class TGanttRowItem;

class TGanttDate {
public:
    explicit TGanttDate(TDateTime d) : FDate(d) {}
    TDateTime Date() const { return FDate; }
    int TotalValue() const { return FTotalValue; }
    int ClosedValue() const { return FClosedValue; }
    int StoppedValue() const { return FStoppedValue; }
    // Negative values are stored as 0: a day never has a negative length or closed part.
    void SetTotalValue(int v) { FTotalValue = v < 0 ? 0 : v; }
    void SetClosedValue(int v) { FClosedValue = v < 0 ? 0 : v; }
    void SetStoppedValue(int v) { FStoppedValue = v < 0 ? 0 : v; }
    // Uses >= because nothing caps the closed part at the day's length. With a total of 1000, 400
    // closed leaves the day open, while 1000 or 1200 closes it; a day of total 0 is closed too,
    // since 0 >= 0.
    bool Chiuso() const { return FClosedValue >= FTotalValue; }

private:
    TDateTime FDate;
    int FTotalValue = 1000;
    int FClosedValue = 0;
    int FStoppedValue = 0;
};

class TGanttCalendar {
public:
    explicit TGanttCalendar(TGanttNucleo *gantt);
    int Count() const { return int(FDate.size()); }
    // The index is not checked: stay within 0 and Count() - 1, as -1 would turn into a huge
    // size_t. The calendar keeps ownership, and Clear destroys the day behind the returned
    // pointer.
    TGanttDate *Date(int i) const { return FDate[size_t(i)].get(); }
    TGanttDate *Add(TDateTime d);
    void Clear() { FDate.clear(); }
    TGanttDate *GetByDate(TDateTime d) const;

private:
    TGanttNucleo *FGantt;
    // Held by pointer so that a day keeps its address when the vector grows; a TGanttDate *
    // obtained earlier survives later additions.
    std::vector<std::unique_ptr<TGanttDate>> FDate;
};

// What a bar window holds: its place, texts, colours and state. The widget mirrors it.
struct TGanttBarra {
    // Back pointer to the item the bar stands for; the bar does not own it.
    TGanttRowItem *FRowItem = nullptr;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    QString Text, Hint;
    bool FSelected = false;
    bool FLinked = false;
    QColor Color = Qt::white;
    QColor FFinishedPercentColor = Qt::black;
    QColor FExternBorderColor = Qt::black;
    QColor FUnselectedBorderColor = QColor(160, 160, 164);
    // Starts as an invalid QColor, unlike the other border colours, until one is assigned.
    QColor FSelectedBorderColor;
    QColor FLinkedBorderColor = QColor(166, 202, 240);
    QColor FStatusColor = Qt::white;
    int FBorderWidth = 3;
    // Untyped, so this header needs no widget class; code that reads the pointer must cast it back
    // to the type that was stored.
    void *Widget = nullptr;   // the bar window drawing it, when there is a screen
};

class TGanttRowItem {
public:
    TGanttRowItem(TGanttRow *row, TGanttBarra *barra) : FRow(row), FBarra(barra) {}

    TDateTime StartDate() const { return FStartDate; }
    int StartValue() const { return FStartValue; }
    TDateTime EndDate() const { return FEndDate; }
    int EndValue() const { return FEndValue; }
    const QString &Caption() const { return FCaption; }
    const QString &Hint() const { return FHint; }
    bool Visible() const { return FVisible; }
    TGanttRowItemMoveType MoveType() const { return FMoveType; }
    int FinishedPercent() const { return FFinishedPercent; }
    // The two colours live in the bar, with no copy in the item, so these getters need a non-null
    // FBarra.
    QColor StatusColor() const { return FBarra->FStatusColor; }
    QColor Color() const { return FBarra->Color; }
    void *Data() const { return FData; }
    TGanttRow *Row() const { return FRow; }
    TGanttBarra *Barra() const { return FBarra; }

    void SetStartDate(TDateTime v);
    void SetStartValue(int v);
    void SetEndDate(TDateTime v);
    void SetEndValue(int v);
    void SetCaption(const QString &v);
    void SetHint(const QString &v);
    void SetFinishedPercent(int v);
    void SetMoveType(TGanttRowItemMoveType v);
    void SetVisible(bool v);
    void SetStatusColor(const QColor &c);
    void SetColor(const QColor &c);
    void SetData(void *d) { FData = d; }

    void Assign(const TGanttRowItem &da);
    void UpdateControl();

private:
    friend class TGanttRowItems;
    TGanttNucleo *Gantt() const;
    TGanttRow *FRow;
    TGanttBarra *FBarra;
    TDateTime FStartDate = 0, FEndDate = 0;
    int FStartValue = 0, FEndValue = 0;
    QString FCaption, FHint;
    bool FVisible = true;
    TGanttRowItemMoveType FMoveType = mtNone;
    int FFinishedPercent = 0;
    void *FData = nullptr;
};

class TGanttRowItems {
public:
    explicit TGanttRowItems(TGanttRow *row) : FRow(row) {}
    ~TGanttRowItems();
    int Count() const { return int(FItems.size()); }
    TGanttRowItem *Item(int i) const { return FItems[size_t(i)].get(); }
    TGanttRowItem *Add();
    void Delete(TGanttRowItem *item);

private:
    friend class TGanttRows;
    TGanttRow *FRow;
    // The items sit behind unique_ptr because bars (FRowItem) and the nucleus (FLinkedItems) keep
    // raw pointers to them: growing the vector must not move an item.
    std::vector<std::unique_ptr<TGanttRowItem>> FItems;
};

// Common base of rows and groups, which lets TGanttRows keep both in one vector.
class TGanttCustomRow {
public:
    explicit TGanttCustomRow(TGanttRows *collection) : FCollection(collection) {}
    // Needed because TGanttRows destroys rows and groups through pointers to this base.
    virtual ~TGanttCustomRow() = default;
    virtual bool IsVisible() const = 0;
    // Empty unless overridden: a row has items to lay out, while a group has none and inherits
    // this body.
    virtual void LayoutItems() {}

    // A missing value reads as an empty string, so a row may hold fewer texts than there are
    // columns: with two values stored, index 2 or -1 gives an empty string instead of failing.
    QString ColumnValues(int i) const { return i >= 0 && i < FColumnValues.size() ? FColumnValues[i] : QString(); }
    void SetColumnValues(int i, const QString &v);
    TGanttRows *Collection() const { return FCollection; }
    int FRowIndex = -1;

protected:
    TGanttRows *FCollection;
    QStringList FColumnValues;
};

class TGanttGroup : public TGanttCustomRow {
public:
    using TGanttCustomRow::TGanttCustomRow;
    // A collapsed group keeps its own line; FExpanded has no effect on the answer.
    bool IsVisible() const override { return true; }
    TGanttRow *AddRow();
    // Toggle flips the state whatever it is, so Expand and Collapse test FExpanded first;
    // expanding an open group changes nothing.
    void Expand() { if (!FExpanded) Toggle(); }
    void Collapse() { if (FExpanded) Toggle(); }
    void Toggle();
    bool Expanded() const { return FExpanded; }
    const std::vector<TGanttRow *> &Rows() const { return FList; }

private:
    friend class TGanttRows;
    // Members without ownership: the rows themselves belong to TGanttRows::FList, and a pointer
    // left here after its row is deleted would dangle.
    std::vector<TGanttRow *> FList;
    bool FExpanded = true;
};

class TGanttRow : public TGanttCustomRow {
public:
    explicit TGanttRow(TGanttRows *collection);
    bool IsVisible() const override;
    void LayoutItems() override;
    TGanttRowItems *Items() const { return FItems.get(); }
    TGanttCalendar *Calendar() const { return FCalendar.get(); }
    TGanttGroup *Group() const { return FGroup; }
    void *Data = nullptr;

private:
    friend class TGanttGroup;
    friend class TGanttRows;
    std::unique_ptr<TGanttRowItems> FItems;
    std::unique_ptr<TGanttCalendar> FCalendar;
    // Null for a row outside a group, which is how a row starts. It is the other half of the
    // group's FList, and the two must agree.
    TGanttGroup *FGroup = nullptr;
};

class TGanttRows {
public:
    explicit TGanttRows(TGanttNucleo *gantt) : FGantt(gantt) {}
    ~TGanttRows();
    int Count() const { return int(FList.size()); }
    int VisibleCount() const;
    // Returns the base type, as the position may hold a row or a group; a caller that needs one of
    // the two has to cast and check.
    TGanttCustomRow *Row(int i) const { return FList[size_t(i)].get(); }
    TGanttRow *AddRow();
    TGanttGroup *AddGroup();
    TGanttRow *Insert(int indice);
    void DeleteRow(TGanttCustomRow *row);
    void Clear();
    int IndexOf(const TGanttCustomRow *row) const;
    TGanttNucleo *Gantt() const { return FGantt; }

private:
    friend class TGanttGroup;
    void Controlla() const;
    TGanttNucleo *FGantt;
    std::vector<std::unique_ptr<TGanttCustomRow>> FList;
};

enum class TGanttAllineamento { Sinistra, Destra, Centro };

class TGanttColumns;

struct TGanttColumn {
    TGanttAllineamento Alignment = TGanttAllineamento::Sinistra;
    QString Caption;
    int Width = 120;
};

class TGanttColumns {
public:
    explicit TGanttColumns(TGanttNucleo *gantt) : FGantt(gantt) {}
    int Count() const { return int(FList.size()); }
    // The reference points into a vector of plain structs, so a further Add may reallocate and
    // invalidate it; fill the column before adding the next.
    TGanttColumn &Add();
    void Clear();
    const TGanttColumn &Column(int i) const { return FList[size_t(i)]; }
    void SetWidth(int i, int w);
    void SetCaption(int i, const QString &c);
    void SetAlignment(int i, TGanttAllineamento a);
    int MaxWidth() const;

private:
    TGanttNucleo *FGantt;
    std::vector<TGanttColumn> FList;
};

struct TGanttLimiti {
    int Left = -1, Width = 0;
    bool StartClipped = false, EndClipped = false;
};

struct TGanttRangeGruppo {
    // Starts at -1 rather than 0, because 0 is a value that real items can have: a new
    // TGanttRowItem has both dates and both values at 0.
    TDateTime StartDate = -1.0, EndDate = -1.0;
    int StartValue = -1, EndValue = -1;
};

// Signature of OnItemMoved: the caller accepts by setting AllowChanges and updating the item.
using TGanttControlMovedEvent =
    std::function<void(TGanttRowItem *, TDateTime, int, TGanttRow *, bool &)>;

class TGanttNucleo {
public:
    TGanttNucleo();
    virtual ~TGanttNucleo();

    TDateTime FromDate() const { return FFromDate; }
    TDateTime ToDate() const { return FToDate; }
    TDateTime ExtraDate() const { return FExtraDate; }
    void SetFromDate(TDateTime d);
    void SetToDate(TDateTime d);
    void SetExtraDate(TDateTime d);
    bool ShowClosedDate = true;

    TGanttRows *Rows() const { return FRows.get(); }
    TGanttColumns *Columns() const { return FColumns.get(); }
    TGanttCalendar *GlobalCalendar() const { return FGlobalCalendar.get(); }

    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return FUpdating; }
    void ExpandAll();
    void CollapseAll();
    TGanttRowItem *FindByData(void *data) const;
    TGanttRowItem *MoveItemToNewRow(TGanttRowItem *item, TGanttRow *nuova);
    void RebuildGlobalCalendar();
    bool IsDateVisible(int i) const;
    int VisibleDateCount() const;
    TGanttLimiti CalcItemBounds(const TGanttCalendar *cal, int startValue, TDateTime startDate,
                                TDateTime endDate, int endValue) const;
    void UpdateControl(TGanttRowItem *item);
    TGanttRangeGruppo CalcGroupRange(const TGanttGroup *group) const;

    int DateCellWidth() const { return FDateCellWidth; }
    int RowHeight() const { return FRowHeight; }
    int LinkedRaiseOffset = 2;

    TGanttBarra *SelectedItem() const { return FSelectedItem; }
    const std::vector<TGanttRowItem *> &LinkedItems() const { return FLinkedItems; }
    // Gives out the vector itself: adding or removing here leaves FLinked in the bars as it was,
    // since no code runs on the change.
    std::vector<TGanttRowItem *> &LinkedItemsModificabili() { return FLinkedItems; }
    void SetSelezionata(TGanttBarra *b);
    void SetCollegata(TGanttBarra *b, bool v);
    int NumeroBarre() const { return int(FControls.size()); }
    TGanttBarra *Barra(int i) const { return FControls[size_t(i)].get(); }

    TGanttControlMovedEvent OnItemMoved;
    // Moving is possible once a handler is assigned, since an empty std::function converts to
    // false.
    bool CanMoveItems() const { return bool(OnItemMoved); }

    // What the widgets do when the model changes; nothing without a screen.
    virtual void AggiornaAltezzeRighe() {}          // resize and repaint the panes
    // Called from the constructor or destructor of TGanttNucleo, these hooks reach the empty
    // bodies here, because the derived control does not exist at that point.
    virtual void RidisegnaTitoloDate() {}
    virtual void RidisegnaClient() {}
    virtual void RidisegnaTitoloColonne() {}        // column header and left-pane fit
    virtual void RidisegnaTutto() {}
    virtual void BloccaDisegno(bool /*blocca*/) {}
    virtual void BarraCreata(TGanttBarra *) {}
    virtual void BarraAggiornata(TGanttBarra *) {} // placed or texts changed
    virtual void BarraRidisegna(TGanttBarra *) {}
    virtual void BarraRilasciata(TGanttBarra *) {}

protected:
    friend class TGanttRowItems;
    friend class TGanttRows;
    TGanttBarra *NuovaBarra(TGanttRowItem *item);
    void RilasciaBarra(TGanttBarra *b);
    void SvuotaBarre();

    TDateTime FFromDate = 0, FToDate = 0, FExtraDate = 0;
    // Left to themselves, members are destroyed from the last to the first, so the bars in
    // FControls would go before the rows whose items point at them. Keep that in mind when
    // reordering these fields or changing the destructor.
    std::unique_ptr<TGanttCalendar> FGlobalCalendar;
    std::unique_ptr<TGanttRows> FRows;
    std::unique_ptr<TGanttColumns> FColumns;
    std::vector<TGanttRowItem *> FLinkedItems;
    TGanttBarra *FSelectedItem = nullptr;
    // A flag and not a counter: it cannot tell how many BeginUpdate calls are open.
    bool FUpdating = false;
    // Owner of the bars. Items and FSelectedItem refer to them by address, which unique_ptr keeps
    // fixed while the vector grows.
    std::vector<std::unique_ptr<TGanttBarra>> FControls;
    int FDateCellWidth = 70;
    int FRowHeight = 32;
};

// Text widths come from the caller (the paints pass QFontMetrics), so the rules hold without a screen.
using TGanttLarghezzaTesto = std::function<int(const QString &)>;
QString EllipsisText(const QString &testo, int larghezza, TGanttAllineamento all, const TGanttLarghezzaTesto &misura);
int TextLeft(int x, const QString &testo, TGanttAllineamento all, int larghezza, const TGanttLarghezzaTesto &misura);
