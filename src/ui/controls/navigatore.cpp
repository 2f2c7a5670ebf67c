/*
 * Builds a row of record buttons and turns their clicks and keys into calls on the dataset behind
 * a data source. TNavigatoreDL relays the dataset's notices, which end in AggiornaAbilitazione,
 * where a rule from navigazione.cpp picks the enabled buttons. Pressing a button moves the inner
 * focus, then the click goes through Premuto to BtnClick, which runs the form's handlers around
 * the command. Geometry takes its own path: changes of size, gaps or visible buttons end in
 * Disponi, which places the buttons by CalcolaLayoutNavigatore. The visible set is shared by that
 * layout and by the arrow keys.
 */
#include "ui/controls/navigatore.h"

#include "base/ui_services.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/interruttori_controlli.h"
#include "ui/controls/risorse_immagini.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QStyle>
#include <QToolButton>

void TNavigatoreDL::EditingChanged() { FNavigatore->EditingChanged(); }
void TNavigatoreDL::DataSetChanged() { FNavigatore->DataChanged(); }
void TNavigatoreDL::ActiveChanged() { FNavigatore->ActiveChanged(); }

// Tries three sources in turn: the new look's package, the program's resources, then the style's
// pixmaps. The button's value indexes the tables, so their order must follow TNavigateBtn.
QIcon GlifoNavigatore(TNavigateBtn b)
{
    static const char *const Nomi[NumeroPulsantiNav] = {"FIRST", "PRIOR",  "NEXT",    "LAST",
                                                        "INSERT", "DELETE", "EDIT",    "POST",
                                                        "CANCEL", "REFRESH", "APPLYUPDATES", "CANCELUPDATES"};
    static const char *const NomiNuovi[nbRefresh + 1] = {"Primo",  "Precedente", "Successivo", "Ultimo",
                                                         "Nuovo",  "Elimina",    "Modifica",   "Salva",
                                                         "Annulla", "Refresh"};
    // NomiNuovi ends at nbRefresh, so the range test also keeps the two update buttons from
    // reading past it.
    if (b <= nbRefresh && NewLook().UseNewLook()) {
        try {
            return NewLook().Navigator().Icona(QString::fromLatin1(NomiNuovi[b]));
        } catch (const std::exception &e) {
            // A missing or broken package leaves the program's own glyphs.
            qWarning("%s", e.what());
        }
    }
    QIcon icona = GlifoRisorsa(QString::fromLatin1(NavigatoreNuoveImmagini ? "KKDBN_" : "KDBN_") +
                               QString::fromLatin1(Nomi[b]));
    if (!icona.isNull())
        return icona;
    // Without the program's glyphs the style's standard pixmaps stand in; the style derives the
    // disabled state from them.
    static const QStyle::StandardPixmap Pixmap[NumeroPulsantiNav] = {
        QStyle::SP_MediaSkipBackward, QStyle::SP_ArrowLeft,          QStyle::SP_ArrowRight,
        QStyle::SP_MediaSkipForward,  QStyle::SP_FileIcon,           QStyle::SP_TrashIcon,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogApplyButton, QStyle::SP_DialogCancelButton,
        QStyle::SP_BrowserReload,     QStyle::SP_DialogSaveButton,   QStyle::SP_DialogDiscardButton,
    };
    return QApplication::style()->standardIcon(Pixmap[b]);
}

namespace {
// Searches nested layouts too, because a form may put the navigator in a row inside a column. An
// item that is a spacer has neither widget nor layout and is passed over.
bool LayoutContiene(const QLayout *layout, const QWidget *w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w)
            return true;
        if (item->layout() && LayoutContiene(item->layout(), w))
            return true;
    }
    return false;
}
}  // namespace

TDBNavigatore::TDBNavigatore(QWidget *parent) : QWidget(parent), FDataLink(std::make_unique<TNavigatoreDL>(this))
{
    setObjectName(QStringLiteral("TDBNavigatore"));
    setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < NumeroPulsantiNav; ++i) {
        const auto b = TNavigateBtn(i);
        auto *p = new QToolButton(this);
        p->setFocusPolicy(Qt::NoFocus);
        // The glyph is chosen once, here; this class does not read it again if the look changes
        // later.
        p->setIcon(GlifoNavigatore(b));
        p->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Holding Prior or Next down repeats the click, so the user can run through the rows; each
        // repeat passes the same checks as a single click.
        p->setAutoRepeat(b == nbPrior || b == nbNext);
        p->installEventFilter(this);
        // Qt emits pressed before clicked, so FFocus already names this button when its command
        // runs.
        connect(p, &QToolButton::pressed, this, [this, b] { ImpostaFocus(b); });
        connect(p, &QToolButton::clicked, this, [this, b] { Premuto(b); });
        FPulsanti[i] = p;
    }
    AggiornaTesti();
    resize(241, 25);
    Disponi();
    AggiornaAbilitazione();
}

TDBNavigatore::~TDBNavigatore() = default;

void TDBNavigatore::SetDataSource(TDataSource *ds)
{
    FDataLink->SetDataSource(ds);
    AggiornaAbilitazione();
}

void TDBNavigatore::SetCaptions(bool v)
{
    FCaptions = v;
    AggiornaTesti();
}

void TDBNavigatore::SetMuoviSuEdit(bool v)
{
    FMuoviSuEdit = v;
    AggiornaAbilitazione();
}

void TDBNavigatore::SetDistanzaBTN(int v)
{
    FDistanzaBTN = qMax(0, v);
    updateGeometry();
    Disponi();
}

void TDBNavigatore::SetVisibleButtons(TPulsantiNav v)
{
    // Bits that match no button are dropped, since the property accepts any unsigned value.
    FVisibili = v & TuttiIPulsantiNav;
    // The inner focus must not stay on a button just hidden: it goes to the first visible one.
    // With none visible it keeps its old value.
    if (!(FVisibili & (1u << FFocus)))
        for (int i = 0; i < NumeroPulsantiNav; ++i)
            if (FVisibili & (1u << i)) {
                FFocus = TNavigateBtn(i);
                break;
            }
    updateGeometry();
    Disponi();
}

void TDBNavigatore::SetFlat(bool v)
{
    FFlat = v;
    for (QToolButton *p : FPulsanti)
        p->setAutoRaise(v);
}

void TDBNavigatore::SetHints(const QStringList &h)
{
    FHints = h;
    AggiornaTesti();
}

QString TDBNavigatore::HintPulsante(TNavigateBtn b) const
{
    if (b < FHints.size() && !FHints[b].isEmpty())
        return FHints[b];
    return HintNavigatore(b);
}

// Hints are built here and stored in the buttons, so a later change of the function-key switch
// shows up only after this runs again.
void TDBNavigatore::AggiornaTesti()
{
    for (int i = 0; i < NumeroPulsantiNav; ++i) {
        const auto b = TNavigateBtn(i);
        QToolButton *p = FPulsanti[i];
        const QString hint = HintPulsante(b);
        // The part before the bar is the tooltip, the rest the status text: "Refresh|Riesegue la
        // lettura..." gives "Refresh" and "Riesegue la lettura...". A hint without a bar serves
        // for both.
        const int sep = hint.indexOf(QLatin1Char('|'));
        p->setToolTip(sep < 0 ? hint : hint.left(sep));
        p->setStatusTip(sep < 0 ? hint : hint.mid(sep + 1));
        p->setText(FCaptions ? DidascaliaNavigatore(b) : QString());
        p->setToolButtonStyle(FCaptions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    }
}

// True when the parent's layout manages this widget. The layout then owns the size, so Disponi
// must fit the buttons into it instead of resizing the navigator.
bool TDBNavigatore::Allineato() const
{
    const QWidget *p = parentWidget();
    return p && p->layout() && LayoutContiene(p->layout(), this);
}

void TDBNavigatore::SetBounds(int x, int y, int w, int h)
{
    const TLayoutNavigatore l = CalcolaLayoutNavigatore(w, h, FVisibili, FDistanzaBTN, Allineato());
    setGeometry(x, y, l.Larghezza, l.Altezza);
    // Qt holds back the resize event of a hidden widget, so the buttons are placed here without
    // waiting for it.
    Disponi();
}

void TDBNavigatore::Disponi()
{
    // The resize below can deliver resizeEvent at once, which calls back here; the flag stops that
    // inner call and the outer one places the buttons.
    if (FInDisposizione)
        return;
    FInDisposizione = true;
    const bool allineato = Allineato();
    const TLayoutNavigatore l = CalcolaLayoutNavigatore(width(), height(), FVisibili, FDistanzaBTN, allineato);
    if (!allineato && (l.Larghezza != width() || l.Altezza != height()))
        resize(l.Larghezza, l.Altezza);
    for (int i = 0; i < NumeroPulsantiNav; ++i) {
        FPulsanti[i]->setGeometry(l.Pulsanti[i]);
        FPulsanti[i]->setVisible(FVisibili & (1u << i));
    }
    FInDisposizione = false;
}

QSize TDBNavigatore::minimumSizeHint() const
{
    // Asking for a zero size makes the rule answer with its minimum for the visible buttons and
    // gaps.
    const TLayoutNavigatore l = CalcolaLayoutNavigatore(0, 0, FVisibili, FDistanzaBTN, true);
    return {l.Larghezza, l.Altezza};
}

QSize TDBNavigatore::sizeHint() const { return minimumSizeHint().expandedTo(QSize(241, 25)); }

void TDBNavigatore::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Disponi();
}

void TDBNavigatore::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    Disponi();
}

// Collects the state of widget and dataset and applies the rule to the buttons. Without an active
// dataset Attivo is not set and the rule answers with none enabled.
void TDBNavigatore::AggiornaAbilitazione()
{
    TStatoNavigatore s;
    s.Abilitato = isEnabled();
    s.MuoviSuEdit = FMuoviSuEdit;
    if (FDataLink->Active()) {
        const TDataSet *ds = FDataLink->DataSet();
        s.Attivo = true;
        s.Bof = ds->Bof();
        s.Eof = ds->Eof();
        s.Modificabile = ds->CanModify();
        // Inserting counts as editing: both leave a row to be saved or cancelled.
        s.InModifica = ds->State() == dsEdit || ds->State() == dsInsert;
        if (auto *x = dynamic_cast<const TXDataSource *>(FDataLink->DataSource()))
            s.OrdinamentoDESC = x->OrdinamentoDESC;
    }
    const TPulsantiNav abilitati = PulsantiNavAbilitati(s);
    for (int i = 0; i < NumeroPulsantiNav; ++i)
        FPulsanti[i]->setEnabled(abilitati & (1u << i));
}

void TDBNavigatore::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Disabling the navigator also disables its buttons explicitly, and Qt does not lift that when
    // the parent is enabled again, so the state has to be worked out anew.
    if (e->type() == QEvent::EnabledChange)
        AggiornaAbilitazione();
}

void TDBNavigatore::ImpostaFocus(TNavigateBtn b)
{
    FFocus = b;
    // The constructor sets Qt::NoFocus, so a click takes the keyboard focus only on forms that
    // give the navigator a tab policy.
    if (focusPolicy() & Qt::TabFocus)
        setFocus(Qt::MouseFocusReason);
    EvidenziaFocus();
}

void TDBNavigatore::EvidenziaFocus()
{
    // The focused button shows the highlight colour while the navigator has the focus; the
    // others take their parent's palette.
    for (int i = 0; i < NumeroPulsantiNav; ++i) {
        if (i == FFocus && hasFocus()) {
            QPalette p = palette();
            p.setColor(QPalette::Button, p.color(QPalette::Highlight).lighter(170));
            FPulsanti[i]->setPalette(p);
        } else {
            FPulsanti[i]->setPalette(QPalette());
        }
    }
}

void TDBNavigatore::Premuto(TNavigateBtn b)
{
    // BtnClick lets dataset errors through, and Qt does not support exceptions crossing its signal
    // delivery, so the slot goes through ProteggiEvento.
    ProteggiEvento([&] {
        // While a row is edited only saving and cancelling go through, unless the form allows moving.
        const TDataSet *ds = FDataLink->DataSet();
        const bool inModifica = ds && (ds->State() == dsEdit || ds->State() == dsInsert);
        if (FMuoviSuEdit || !FDataLink->DataSource() || !inModifica || b == nbPost || b == nbCancel)
            BtnClick(b);
    });
}

// Order matters: OnBeforeClick runs even without a dataset, BeforeAction and OnNavClick need an
// active one, and OnClick comes last. An exception from the dataset skips OnClick.
void TDBNavigatore::BtnClick(TNavigateBtn b)
{
    // Code can call this directly, bypassing Premuto, so the button's enabled state is what guards
    // the command here.
    if (!FPulsanti[b]->isEnabled())
        return;
    if (OnBeforeClick)
        OnBeforeClick(this, b);
    // Read after OnBeforeClick, so a handler that changes the data source is taken into account.
    TDataSource *sorgente = FDataLink->DataSource();
    TDataSet *ds = sorgente ? sorgente->DataSet() : nullptr;
    if (ds && ds->Active()) {
        if (BeforeAction)
            BeforeAction(this, b);
        if (auto *x = dynamic_cast<TXDataSource *>(sorgente)) {
            if (x->OnNavClick) {
                bool continua = true;
                x->OnNavClick(this, b, continua);
                // A veto ends the whole click: neither the command nor OnClick follows.
                if (!continua)
                    return;
            }
            // Swapped after the handlers above, which see the button pressed. In descending order
            // a click on nbFirst reaches them as nbFirst, then runs Last() and reaches OnClick as
            // nbLast.
            b = PulsanteNavEffettivo(b, x->OrdinamentoDESC);
        }
        switch (b) {
        case nbFirst: ds->First(); break;
        case nbPrior: ds->Prior(); break;
        case nbNext: ds->Next(); break;
        case nbLast: ds->Last(); break;
        case nbInsert:
            if (NewRecordActionType == atAppend)
                ds->Append();
            else
                ds->Insert();
            break;
        case nbDelete:
            // No is the default answer, and anything but Si keeps the row. OnClick still runs
            // after a refusal, so it does not prove that a row was deleted.
            if (!FConfirmDelete || Ui().Domanda(QStringLiteral("Eliminare il record corrente?"),
                                                TTipoMessaggio::Conferma, puSi | puNo,
                                                TRispostaUi::No) == TRispostaUi::Si)
                ds->Delete();
            break;
        case nbEdit: ds->Edit(); break;
        case nbPost: ds->Post(); break;
        case nbCancel: ds->Cancel(); break;
        case nbRefresh: ds->Refresh(); break;
        case nbApplyUpdates:
        case nbCancelUpdates: break;
        }
    }
    if (OnClick)
        OnClick(this, b);
}

void TDBNavigatore::keyPressEvent(QKeyEvent *e)
{
    ProteggiEvento([&] {
        switch (e->key()) {
        case Qt::Key_Space:
            if (FPulsanti[FFocus]->isEnabled())
                FPulsanti[FFocus]->click();
            break;
        case Qt::Key_Left:
            // Skips hidden buttons and stops at the end without wrapping: with only nbFirst and
            // nbNext visible, Left on nbNext goes to nbFirst, and a second Left does nothing.
            for (int i = FFocus - 1; i >= 0; --i)
                if (FVisibili & (1u << i)) {
                    ImpostaFocus(TNavigateBtn(i));
                    break;
                }
            break;
        case Qt::Key_Right:
            for (int i = FFocus + 1; i < NumeroPulsantiNav; ++i)
                if (FVisibili & (1u << i)) {
                    ImpostaFocus(TNavigateBtn(i));
                    break;
                }
            break;
        // Returns before accept(), leaving it to QWidget whether the key goes on to the parent.
        default: QWidget::keyPressEvent(e); return;
        }
        e->accept();
    });
}

void TDBNavigatore::mouseDoubleClickEvent(QMouseEvent *e)
{
    QWidget::mouseDoubleClickEvent(e);
    if (OnDblClick)
        ProteggiEvento([&] { OnDblClick(this); });
}

bool TDBNavigatore::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const bool r = QWidget::event(e);
        // Needed on both entering and leaving, since the highlight depends on hasFocus().
        EvidenziaFocus();
        return r;
    }
    case QEvent::ParentChange:
    // A new parent or a layout change can alter the answer of Allineato, and with it the sizing
    // rule.
    case QEvent::LayoutRequest: Disponi(); break;
    default: break;
    }
    return QWidget::event(e);
}

bool TDBNavigatore::eventFilter(QObject *o, QEvent *e)
{
    // A double click on a button is the navigator's.
    if (e->type() == QEvent::MouseButtonDblClick && OnDblClick)
        ProteggiEvento([&] { OnDblClick(this); });
    // The event is not consumed, so the button also treats the double click as another press:
    // OnDblClick comes in addition to the button's commands.
    return QWidget::eventFilter(o, e);
}
