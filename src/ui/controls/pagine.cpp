/*
 * Moves between the pages and fields of a multi-page form, and lets the user pick a date by
 * calendar or by typing it. The page changes made in TKPageControl's own code pass through
 * ChiediCambio before setCurrentIndex, so the OnChanging handler can refuse them. SelectNext walks
 * one tab-order list of the whole control and treats a wrap in it as the end of the page. In the
 * date dialog one event filter gets the keys first: they either extend the typed text or shift the
 * selected day, and ApriCalendario reads the calendar's selected day once the dialog is accepted.
 */
#include "ui/controls/pagine.h"

#include "ui/controls/controlli_comuni.h"
#include "ui/controls/scala.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
constexpr int AltezzaTabPredefinita = 23;

// The tab bar takes the page control's tab height.
class TBarraPagine : public QTabBar {
public:
    using QTabBar::QTabBar;
    // Zero leaves the height chosen by the style.
    int Altezza = 0;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize s = QTabBar::tabSizeHint(index);
        if (Altezza > 0)
            s.setHeight(Altezza);
        return s;
    }
};

// True for an item view or a direct child such as its viewport; TastoFiglio leaves Tab to these,
// so that it can move between cells.
bool InGriglia(const QWidget *w)
{
    return qobject_cast<const QAbstractItemView *>(w) ||
           (w->parentWidget() && qobject_cast<const QAbstractItemView *>(w->parentWidget()));
}

// Drops the keypad flag, so a digit or arrow from the numeric keypad still compares equal to
// Qt::NoModifier.
Qt::KeyboardModifiers Modificatori(const QKeyEvent *e)
{
    return e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}
}  // namespace

// ---------------------------------------------------------------- TKPageControl

TKPageControl::TKPageControl(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("TKPageControl"));
    auto *barra = new TBarraPagine(this);
    // The bar must be in place before any page is added, and before SetTabHeight, which casts
    // tabBar() to this class.
    setTabBar(barra);
    // Lets eventFilter see a click before the bar acts on it.
    barra->installEventFilter(this);
    SetTabHeight(AltezzaTabPredefinita);
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (OnChange)
            ProteggiEvento([&] { OnChange(this); });
    });
}

TKPageControl::~TKPageControl() = default;

void TKPageControl::SetTabHeight(int h)
{
    FTabHeight = h;
    // The static_cast holds only while the bar installed by the constructor stays in place.
    static_cast<TBarraPagine *>(tabBar())->Altezza = h;
    tabBar()->updateGeometry();
    updateGeometry();
}

void TKPageControl::ApplicaScala(int percento)
{
    // Integer arithmetic: a height of 23 at 150 percent becomes 3450 / 100 = 34. The result
    // replaces FTabHeight, so a second call would scale the already scaled value.
    if (percento > 100 && FTabHeight > 0)
        SetTabHeight(FTabHeight * percento / 100);
}

bool TKPageControl::event(QEvent *e)
{
    // Loading: the first polish, when the form's scale is known.
    if (e->type() == QEvent::Polish && !FCaricato) {
        // Polish can arrive more than once; the flag keeps the scale from compounding, as 23 to 34
        // to 51 at 150 percent.
        FCaricato = true;
        ApplicaScala(GetFattoreScala());
    }
    return QTabWidget::event(e);
}

int TKPageControl::PaginaDi(const QWidget *w) const
{
    // A page counts as holding itself as well as its descendants at any depth. The tab bar lies
    // outside the pages and gives -1.
    for (int i = 0; i < count(); ++i)
        if (widget(i) == w || widget(i)->isAncestorOf(w))
            return i;
    return -1;
}

bool TKPageControl::ChiediCambio()
{
    // Without a handler the change is allowed.
    bool consenti = true;
    if (OnChanging)
        OnChanging(this, consenti);
    return consenti;
}

bool TKPageControl::SelectPage(int pagina)
{
    if (!ChiediCambio())
        return false;
    setCurrentIndex(pagina);
    // setCurrentIndex ignores an index out of range, so the outcome is read back; a page that was
    // already active also gives true.
    return currentIndex() == pagina;
}

void TKPageControl::PaginaAdiacente(bool avanti)
{
    if (!ChiediCambio() || count() == 0)
        return;
    int i = currentIndex();
    for (int passi = 0; passi < count(); ++passi) {
        // Adding count() - 1 steps back without a negative remainder: with 5 pages, from page 0,
        // (0 + 4) % 5 = 4. Hidden pages are skipped, and count() steps at most bring the search
        // back to the starting page.
        i = (i + (avanti ? 1 : count() - 1)) % count();
        if (isTabVisible(i)) {
            setCurrentIndex(i);
            return;
        }
    }
}

void TKPageControl::ScegliPagina(int pagina)
{
    if (!ChiediCambio())
        return;
    // The index is zero-based, so Ctrl+3 arrives as 2; a page that is absent or hidden only beeps.
    if (pagina >= count() || !isTabVisible(pagina)) {
        Beep();
        return;
    }
    setCurrentIndex(pagina);
    if (currentIndex() != pagina)
        Beep();
}

// Gives the first or last field of a page that can take focus by Tab, or null when the page has
// none. The last one is found by reading the same tab order backwards.
QWidget *TKPageControl::CampoEstremo(int pagina, bool primo) const
{
    QList<QWidget *> lista = ListaTabOrder(this);
    if (!primo)
        std::reverse(lista.begin(), lista.end());
    for (QWidget *w : lista)
        if (PaginaDi(w) == pagina && PuoPrendereFuoco(w) && HaTabStop(w))
            return w;
    return nullptr;
}

void TKPageControl::SelectNext(bool avanti)
{
    QWidget *attivo = ControlloAttivo();
    if (!attivo || !isAncestorOf(attivo))
        return;
    const int pagina = PaginaDi(attivo);
    if (pagina < 0)
        return;
    // Runs before the search for the next field, so fields the handler enables or disables here
    // are already counted.
    if (OnPrimaDiUscire)
        OnPrimaDiUscire(attivo);
    QList<QWidget *> lista = ListaTabOrder(this);
    // Controls outside the pages are dropped, so each entry left in the list belongs to a page.
    lista.removeIf([this](QWidget *w) { return PaginaDi(w) < 0; });
    const int n = int(lista.size());
    int inizio = int(lista.indexOf(attivo));
    // An active control missing from the list starts just outside it: the first step forward then
    // lands on 0, the first step back on n - 1.
    if (inizio < 0)
        inizio = avanti ? n - 1 : 0;
    QWidget *trovato = nullptr;
    bool giro = false;
    for (int passi = 0, i = inizio; passi < n; ++passi) {
        i = (i + (avanti ? 1 : n - 1)) % n;
        QWidget *w = lista[i];
        if (PuoPrendereFuoco(w) && HaTabStop(w) && PaginaDi(w) == pagina) {
            trovato = w;
            // Reaching an index at or behind the start means the search wrapped: going forward
            // from 4 and finding 1 gives 1 <= 4, so the page is finished. Equality covers a page
            // with a single field, where the search returns to its own start.
            giro = avanti ? i <= inizio : i >= inizio;
            break;
        }
    }
    // The control that is left writes and validates its value first; a refusal keeps it.
    if (!UscitaControlloAttivo(attivo))
        return;
    QWidget *destinazione = trovato;
    if (giro) {
        // Gives the nearest visible page in one direction without wrapping, or -1 past the end.
        auto adiacente = [this](int da, int passo) {
            for (int i = da + passo; i >= 0 && i < count(); i += passo)
                if (isTabVisible(i))
                    return i;
            return -1;
        };
        try {
            const int altra = adiacente(pagina, avanti ? 1 : -1);
            if (altra < 0) {
                if (avanti && PrimaPAG) {
                    // Starting from -1 makes the scan begin at page 0. The form goes back to its
                    // first visible page while focus moves on to FCTRLSucc.
                    const int prima = adiacente(-1, 1);
                    if (prima >= 0 && prima != currentIndex())
                        SelectPage(prima);
                }
                destinazione = avanti ? FCTRLSucc.data() : FCTRLPrec.data();
            } else {
                SelectPage(altra);
                // Uses currentIndex() rather than `altra`: if OnChanging refused, the page is
                // unchanged and focus goes round to its own first or last field.
                destinazione = CampoEstremo(currentIndex(), avanti);
            }
        } catch (...) {
            // The control was already left, so focus returns to it before the error goes on to the
            // caller.
            attivo->setFocus();
            throw;
        }
    }
    // Covers a neighbour that cannot take focus as well as a search that found no field: focus
    // then stays within the active page.
    if (!PuoPrendereFuoco(destinazione))
        destinazione = CampoEstremo(currentIndex(), avanti);
    if (destinazione)
        destinazione->setFocus(avanti ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool TKPageControl::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    const Qt::KeyboardModifiers mod = Modificatori(e);
    const int tasto = e->key();
    // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift, and both go back. With
    // `verifica` set, the method only answers whether it would take the key and moves nothing.
    if ((tasto == Qt::Key_Tab || tasto == Qt::Key_Backtab) && !(mod & Qt::ControlModifier) && !InGriglia(figlio) &&
        PaginaDi(figlio) >= 0) {
        if (!verifica)
            ProteggiEvento([&] { SelectNext(tasto == Qt::Key_Tab && !(mod & Qt::ShiftModifier)); });
        return true;
    }
    // The page menu's shortcuts, when the form gave the control no menu of its own.
    if (contextMenuPolicy() != Qt::DefaultContextMenu)
        return false;
    if (mod == Qt::NoModifier && (tasto == Qt::Key_PageUp || tasto == Qt::Key_PageDown)) {
        if (!verifica)
            ProteggiEvento([&] { PaginaAdiacente(tasto == Qt::Key_PageDown); });
        return true;
    }
    if (mod == Qt::ControlModifier && tasto >= Qt::Key_1 && tasto <= Qt::Key_9) {
        if (!verifica)
            ProteggiEvento([&] { ScegliPagina(tasto - Qt::Key_1); });
        return true;
    }
    return false;
}

void TKPageControl::CreaMenu()
{
    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("MenuPagine"));
    // The shortcuts are shown here and taken from the children's keys (TastoFiglio).
    QAction *a = FMenu->addAction(QStringLiteral("Pagina precedente"), this, [this] {
        ProteggiEvento([&] { PaginaAdiacente(false); });
    });
    a->setShortcut(QKeySequence(Qt::Key_PageUp));
    a = FMenu->addAction(QStringLiteral("Pagina successiva"), this, [this] {
        ProteggiEvento([&] { PaginaAdiacente(true); });
    });
    a->setShortcut(QKeySequence(Qt::Key_PageDown));
    FMenu->addSeparator();
    // AggiornaMenu finds these by position: actions 0 and 1 are previous and next, 2 is the
    // separator, and 3 to 11 are the nine pages. A new entry placed above them would shift that
    // offset.
    for (int i = 0; i < 9; ++i) {
        a = FMenu->addAction(QStringLiteral("Pagina %1").arg(i + 1), this,
                             [this, i] { ProteggiEvento([&] { ScegliPagina(i); }); });
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
    }
}

void TKPageControl::AggiornaMenu()
{
    const QList<QAction *> azioni = FMenu->actions();
    for (int i = 0; i < 9; ++i) {
        // Page index 3 is action 6. Entries without a visible page are hidden rather than removed,
        // so the positions stay fixed.
        QAction *a = azioni[3 + i];
        const bool esiste = i < count() && isTabVisible(i);
        if (esiste)
            a->setText(tabText(i));
        a->setVisible(esiste);
    }
}

void TKPageControl::contextMenuEvent(QContextMenuEvent *e)
{
    // The menu is built at the first request, so MenuPagine() is null until then; captions and
    // visibility are refreshed at each opening.
    if (!FMenu)
        CreaMenu();
    AggiornaMenu();
    FMenu->popup(e->globalPos());
    e->accept();
}

bool TKPageControl::eventFilter(QObject *o, QEvent *e)
{
    // A click on a tab asks OnChanging as any other change of page.
    if (o == tabBar() && e->type() == QEvent::MouseButtonPress) {
        const int i = tabBar()->tabAt(static_cast<QMouseEvent *>(e)->position().toPoint());
        // A click on the active tab or on the empty part of the bar changes no page and asks
        // nothing. After a refusal, returning true withholds the press from the bar, so the tab
        // stays where it was.
        if (i >= 0 && i != currentIndex()) {
            bool consenti = true;
            ProteggiEvento([&] { consenti = ChiediCambio(); });
            if (!consenti)
                return true;
        }
    }
    return QTabWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- TfkdlgData

TfkdlgData::TfkdlgData(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("fkdlgData"));
    setWindowTitle(QStringLiteral("Calendario"));
    Calendario = new QCalendarWidget(this);
    Calendario->setObjectName(QStringLiteral("Calendario"));
    // The calendar's own typing editor shows garbage for a date typed halfway: the dialog takes
    // the typed keys itself and shows them as they are.
    Calendario->setDateEditEnabled(false);
    lbDigitato = new QLabel(this);
    lbDigitato->setObjectName(QStringLiteral("lbDigitato"));
    lbDigitato->hide();
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(btnOk);
    pulsanti->addWidget(btnAnnulla);
    auto *l = new QVBoxLayout(this);
    l->addWidget(Calendario);
    l->addWidget(lbDigitato);
    l->addLayout(pulsanti);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a day confirms (the calendar reports it as activated, as it does Enter).
    connect(Calendario, &QCalendarWidget::activated, this, &QDialog::accept);
    // The dialog's keys move the day before the calendar's own handling, which pages the other way.
    installEventFilter(this);
    // Keys go to whichever inner widget has focus, such as the calendar's day view, so each one is
    // filtered. This must come after all children exist, since later ones would not be covered.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TfkdlgData::Sposta(int mesi, int giorni)
{
    // addMonths shortens the day where needed, so 31 January plus one month gives the last day of
    // February; the days are added after that.
    const QDate d = Calendario->selectedDate().addMonths(mesi).addDays(giorni);
    Calendario->setSelectedDate(d);
    Calendario->setCurrentPage(d.year(), d.month());
}

bool TfkdlgData::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (Modificatori(k) != Qt::NoModifier)
        return QDialog::eventFilter(o, e);
    // A ShortcutOverride comes before its KeyPress. It is only accepted here, to keep the key from
    // being used as a shortcut, while Digita changes the text on the KeyPress alone; otherwise
    // each character would be entered twice.
    if (e->type() == QEvent::KeyPress ? Digita(k)
                                      : (k->key() == Qt::Key_Backspace || (!k->text().isEmpty() &&
                                                                           QStringLiteral("0123456789/.-").contains(k->text())))) {
        k->accept();
        return true;
    }
    int mesi = 0, giorni = 0;
    switch (k->key()) {
    case Qt::Key_PageUp: mesi = 1; break;
    case Qt::Key_PageDown: mesi = -1; break;
    case Qt::Key_Up: giorni = -7; break;
    case Qt::Key_Down: giorni = 7; break;
    case Qt::Key_Left: giorni = -1; break;
    case Qt::Key_Right: giorni = 1; break;
    default: return QDialog::eventFilter(o, e);
    }
    // Moving on the ShortcutOverride too would shift the day twice for one key.
    if (e->type() == QEvent::KeyPress)
        ProteggiEvento([&] { Sposta(mesi, giorni); });
    k->accept();
    return true;
}

QDate TfkdlgData::DataDigitata(const QString &testo)
{
    QString t = testo.trimmed();
    t.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('/'));
    // The slash test matters because "1/2/2026" is also 8 characters long; it must go on to the
    // split below.
    if (t.size() == 8 && !t.contains(QLatin1Char('/')))
        return QDate::fromString(t, QStringLiteral("ddMMyyyy"));
    const QStringList parti = t.split(QLatin1Char('/'));
    // The year whole: "17/12/2" is a date still being typed, not the year 2.
    if (parti.size() != 3 || parti[2].size() != 4)
        return QDate();
    bool okG = false, okM = false, okA = false;
    const int g = parti[0].toInt(&okG), m = parti[1].toInt(&okM), a = parti[2].toInt(&okA);
    // A day that does not exist, such as 31/02/2026, gives an invalid QDate, like text that is no
    // number.
    return okG && okM && okA ? QDate(a, m, g) : QDate();
}

bool TfkdlgData::Digita(const QKeyEvent *k)
{
    if (k->key() == Qt::Key_Backspace) {
        if (FDigitato.isEmpty())
            return false;
        FDigitato.chop(1);
    } else {
        const QString c = k->text();
        if (c.size() != 1 || !QStringLiteral("0123456789/.-").contains(c))
            return false;
        // Ten characters hold a full "17/12/2026". A further one is dropped but still reported as
        // handled, so it does not reach the calendar.
        if (FDigitato.size() >= 10)
            return true;
        FDigitato += c;
    }
    lbDigitato->setText(QStringLiteral("Data: ") + FDigitato);
    lbDigitato->setVisible(!FDigitato.isEmpty());
    const QDate d = DataDigitata(FDigitato);
    // Until the text makes a real day the calendar keeps its selection, and that is the day Ok
    // confirms.
    if (d.isValid()) {
        Calendario->setSelectedDate(d);
        Calendario->setCurrentPage(d.year(), d.month());
    }
    return true;
}

void TfkdlgData::PosizionaSotto(QWidget *controllo)
{
    FControllo = controllo;
    // The size must be settled first, because Posiziona uses it to keep the dialog on the screen.
    adjustSize();
    Posiziona();
}

void TfkdlgData::Posiziona()
{
    if (!FControllo)
        return;
    const QRect rc(FControllo->mapToGlobal(QPoint(0, 0)), FControllo->size());
    if (const QScreen *schermo = FControllo->screen())
        move(PosizioneCalendario(rc, frameGeometry().size(), schermo->availableGeometry()));
    else
        move(rc.left() - 2, rc.bottom() + 1);
}

void TfkdlgData::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The window frame's size is known only once the dialog is shown, and frameGeometry() includes
    // it, so the position is computed again.
    Posiziona();
}

QPoint PosizioneCalendario(const QRect &controllo, const QSize &dialogo, const QRect &schermo)
{
    QPoint p(controllo.left() - 2, controllo.bottom() + 1);
    // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide, a 300-pixel
    // dialog under a control at 1800 would start at 1798 and pass the edge, so it moves to 1920 -
    // 2 - 300 = 1618.
    if (p.x() + dialogo.width() > schermo.right() + 1)
        p.setX(schermo.right() + 1 - 2 - dialogo.width());
    if (p.y() + dialogo.height() > schermo.bottom() + 1)
        p.setY(schermo.bottom() + 1 - 2 - dialogo.height());
    return p;
}

bool ApriCalendario(QWidget *controllo, TDateTime &data)
{
    TfkdlgData dlg(controllo);
    // DataZero stands for an empty field and opens the calendar on today. `data` is written only
    // after confirmation, so cancelling leaves it as it was.
    const QDate giorno = data == DataZero ? QDate::currentDate() : QDateDaData(data);
    dlg.Calendario->setSelectedDate(giorno);
    dlg.Calendario->setCurrentPage(giorno.year(), giorno.month());
    dlg.PosizionaSotto(controllo);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The day changes, the time of day of a date-time field stays.
    data = DataDaQDateTime(QDateTime(dlg.Calendario->selectedDate(), QTimeDaData(data)));
    return true;
}
