#pragma once
// The record navigator: a row of record buttons over a data source, with Italian hints naming the
// function keys, optional captions, gaps between the button groups, insert or append, and the
// veto and descending-order swap of the system's data source.

#include "data/dataset.h"
#include "ui/controls/navigazione.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QIcon;
class QToolButton;
class TDBNavigatore;

// Tells the navigator when the dataset's state, data or activity change.
class TNavigatoreDL : public TDataLink {
public:
    explicit TNavigatoreDL(TDBNavigatore *navigatore) : FNavigatore(navigatore) {}

protected:
    void EditingChanged() override;
    void DataSetChanged() override;
    void ActiveChanged() override;

private:
    TDBNavigatore *FNavigatore;
};

class TDBNavigatore : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Captions READ Captions WRITE SetCaptions)
    Q_PROPERTY(bool MuoviSuEdit READ MuoviSuEdit WRITE SetMuoviSuEdit)
    Q_PROPERTY(int DistanzaBTN READ DistanzaBTN WRITE SetDistanzaBTN)
    Q_PROPERTY(unsigned VisibleButtons READ VisibleButtons WRITE SetVisibleButtons)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(QStringList Hints READ Hints WRITE SetHints)
    Q_PROPERTY(bool ConfirmDelete READ ConfirmDelete WRITE SetConfirmDelete)
    Q_PROPERTY(int NewRecordActionType READ NewRecordActionTypeInt WRITE SetNewRecordActionTypeInt)

public:
    using TNavClickEvent = std::function<void(TDBNavigatore *sender, TNavigateBtn pulsante)>;

    explicit TDBNavigatore(QWidget *parent = nullptr);
    ~TDBNavigatore() override;

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *ds);
    bool Captions() const { return FCaptions; }
    void SetCaptions(bool v);
    bool MuoviSuEdit() const { return FMuoviSuEdit; }
    void SetMuoviSuEdit(bool v);
    int DistanzaBTN() const { return FDistanzaBTN; }
    void SetDistanzaBTN(int v);
    TPulsantiNav VisibleButtons() const { return FVisibili; }
    void SetVisibleButtons(TPulsantiNav v);
    bool Flat() const { return FFlat; }
    void SetFlat(bool v);
    QStringList Hints() const { return FHints; }
    void SetHints(const QStringList &h);
    bool ConfirmDelete() const { return FConfirmDelete; }
    void SetConfirmDelete(bool v) { FConfirmDelete = v; }
    TNewRecordActionType NewRecordActionType = atInsert;

    TNavClickEvent BeforeAction, OnBeforeClick, OnClick;
    std::function<void(TDBNavigatore *sender)> OnDblClick;

    // Performs a button's command; errors of the dataset reach the caller.
    void BtnClick(TNavigateBtn b);
    // Sets the geometry, first corrected by the layout rule.
    void SetBounds(int x, int y, int w, int h);

    QToolButton *Pulsante(TNavigateBtn b) const { return FPulsanti[b]; }
    TNavigateBtn PulsanteFocus() const { return FFocus; }
    // The hint a button shows ("short|long"): a line of Hints or the built one.
    QString HintPulsante(TNavigateBtn b) const;

    // The three enabling rules, called by the data link and on enabling.
    void EditingChanged() { AggiornaAbilitazione(); }
    void DataChanged() { AggiornaAbilitazione(); }
    void ActiveChanged() { AggiornaAbilitazione(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool Allineato() const;
    void Disponi();
    void AggiornaAbilitazione();
    void AggiornaTesti();
    void ImpostaFocus(TNavigateBtn b);
    void EvidenziaFocus();
    void Premuto(TNavigateBtn b);

    std::unique_ptr<TNavigatoreDL> FDataLink;
    std::array<QToolButton *, NumeroPulsantiNav> FPulsanti{};
    TPulsantiNav FVisibili = PulsantiNavPredefiniti;
    TNavigateBtn FFocus = nbFirst;
    QStringList FHints;
    int FDistanzaBTN = 0;
    bool FCaptions = false;
    bool FMuoviSuEdit = false;
    bool FFlat = false;
    bool FConfirmDelete = true;
    bool FInDisposizione = false;
    int NewRecordActionTypeInt() const { return NewRecordActionType; }
    void SetNewRecordActionTypeInt(int v) { NewRecordActionType = TNewRecordActionType(v); }
};

// The glyph of a navigator button (Normal and Disabled).
QIcon GlifoNavigatore(TNavigateBtn b);
