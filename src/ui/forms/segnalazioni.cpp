/*
 * Shows two kinds of modal message: a tabbed dialog of read-only texts to copy, and a maximised
 * one that closes on a single letter. For the first, a flat list of strings is split into caption
 * and text pairs that fill four prebuilt pages, and the dialog widens to its longest line before
 * it is shown. For the second, a panel filters the dialog's key events and raises the flag that
 * reject() checks.
 */
#include "ui/forms/segnalazioni.h"

#include "base/ui_services.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/pagine.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/registro_dialoghi.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

std::function<void(QTextEdit *)> ProcScalaRichEdit;

// With three texts the first page gets both of its own and shows; the second gets its caption from
// index 2 but has no text at index 3, so it stays hidden.
TPagineSegnalazioni PagineSegnalazioni(const QStringList &testi)
{
    TPagineSegnalazioni r;
    // Texts beyond the eighth are ignored; a page needs both texts of its pair.
    const int n = std::min<int>(int(testi.size()), 8);
    for (int i = 0; i < 4; ++i) {
        TPaginaSegnalazioni &p = r.Pagine[i];
        if (2 * i < n)
            p.Titolo = testi[2 * i];
        if (2 * i + 1 < n)
            p.Testo = testi[2 * i + 1];
        p.Visibile = !p.Testo.isEmpty() && n >= 2 * i + 2;
    }
    return r;
}

TfdlgSegnalazioni::TfdlgSegnalazioni(QWidget *owner) : TfdlgBaseICO(owner)
{
    setObjectName(QStringLiteral("fdlgSegnalazioni"));
    resize(436, 290);
    AppIcon->hide();
    pcSegnalazioni = new TKPageControl(this);
    pcSegnalazioni->setObjectName(QStringLiteral("pcSegnalazioni"));
    pcSegnalazioni->setGeometry(4, 4, 428, 248);
    QFont carattere(QStringLiteral("Tahoma"));
    carattere.setPixelSize(11);
    for (int i = 0; i < 4; ++i) {
        Pagine[i] = new QWidget;
        Pagine[i]->setObjectName(QStringLiteral("tsPagina%1").arg(i + 1));
        auto *l = new QVBoxLayout(Pagine[i]);
        l->setContentsMargins(0, 0, 0, 0);
        Testi[i] = new QTextEdit(Pagine[i]);
        Testi[i]->setObjectName(QStringLiteral("reTesto%1").arg(i + 1));
        Testi[i]->setReadOnly(true);
        Testi[i]->setAcceptRichText(false);
        Testi[i]->setLineWrapMode(QTextEdit::NoWrap);
        Testi[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Testi[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Testi[i]->setFont(carattere);
        l->addWidget(Testi[i]);
        pcSegnalazioni->addTab(Pagine[i], QString());
    }
    btOk->setText(QStringLiteral("&Appunti"));
    btOk->setToolTip(QStringLiteral("Copia in appunti"));
    btOk->setStatusTip(QStringLiteral("Copia il contenuto della segnalazione in appunti di Windows"));
    btOk->setGeometry(268, 258, 77, 25);
    btAnnulla->setGeometry(351, 258, 77, 25);
    btAnnulla->setDefault(true);
    // "&Appunti" copies and leaves the dialog open.
    disconnect(btOk, &QPushButton::clicked, nullptr, nullptr);
    // Connected after the click's earlier receivers are dropped; connected before, the copy would
    // be dropped with them.
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { CopiaInAppunti(); }); });
}

void TfdlgSegnalazioni::FormCreate()
{
    // The text boxes follow the rules module's scaling alone, not the dialog's.
    QFont originali[4];
    // Saved before the base class runs and put back after it, so that ProcScalaRichEdit starts
    // from the constructor's 11 pixels.
    for (int i = 0; i < 4; ++i)
        originali[i] = Testi[i]->font();
    TfdlgBaseICO::FormCreate();
    for (int i = 0; i < 4; ++i) {
        Testi[i]->setFont(originali[i]);
        if (ProcScalaRichEdit)
            ProcScalaRichEdit(Testi[i]);
    }
    try {
        NewLook().SetButtonImage(QStringLiteral("Altri/Note"), btOk, palette().color(QPalette::Button));
    } catch (const std::exception &) {
    }
}

void TfdlgSegnalazioni::ImpostaSegnalazioni(const QString &titolo, const QStringList &testi)
{
    setWindowTitle(titolo);
    const TPagineSegnalazioni p = PagineSegnalazioni(testi);
    for (int i = 0; i < 4; ++i) {
        pcSegnalazioni->setTabText(i, p.Pagine[i].Titolo);
        Testi[i]->setPlainText(p.Pagine[i].Testo);
        pcSegnalazioni->setTabVisible(i, p.Pagine[i].Visibile);
    }
    // Runs once the visibility of all the pages is settled, and opens the first one shown; with
    // none shown the current index is left alone.
    for (int i = 0; i < 4; ++i)
        if (p.Pagine[i].Visibile) {
            pcSegnalazioni->setCurrentIndex(i);
            break;
        }
    // Last, since it measures the texts of the pages now visible.
    AdattaLarghezza();
}

void TfdlgSegnalazioni::AdattaLarghezza()
{
    // A message is read line by line: the dialog grows to its longest line, within the screen, so
    // that nobody has to scroll sideways to read one.
    int larghezza = 0;
    for (int i = 0; i < 4; ++i) {
        if (!pcSegnalazioni->isTabVisible(i))
            continue;
        const QFontMetrics fm(Testi[i]->font());
        const QStringList righe = Testi[i]->toPlainText().split(QLatin1Char('\n'));
        for (const QString &r : righe)
            larghezza = std::max(larghezza, fm.horizontalAdvance(r));
    }
    // The text box's margins, its vertical scroll bar and the page control's frame.
    const int bordi = width() - pcSegnalazioni->width() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * 4 + 2 * 8 + 12;
    int massimo = 1024;
    if (const QScreen *s = screen())
        massimo = s->availableGeometry().width() * 9 / 10;
    // The current width is the floor on both sides, so the dialog never narrows. At 436 wide, a
    // need of 761 gives 761 and d is 325; a need of 2000 with a limit of 1728 gives 1728; a limit
    // of 360 still gives 436 and nothing moves.
    const int voluta = std::min(std::max(width(), larghezza + bordi), std::max(width(), massimo));
    const int d = voluta - width();
    if (d <= 0)
        return;
    // The pages take the extra width and the buttons keep to the right edge.
    if (minimumWidth() == maximumWidth())
        setFixedWidth(voluta);
    else
        resize(voluta, height());
    // These three have fixed coordinates, so each takes the same d to keep the gaps between them:
    // with d at 325, btOk goes from x 268 to 593.
    pcSegnalazioni->resize(pcSegnalazioni->width() + d, pcSegnalazioni->height());
    btOk->move(btOk->x() + d, btOk->y());
    btAnnulla->move(btAnnulla->x() + d, btAnnulla->y());
    // A dialog not yet shown was centred at its first width.
    if (!isVisible())
        move(x() - d / 2, y());
}

void TfdlgSegnalazioni::CopiaInAppunti()
{
    const int i = pcSegnalazioni->currentIndex();
    // Without a current page the index is negative and Testi must not be read; a hidden page
    // counts as none too, and the text is then empty.
    Ui().ScriviAppunti(i >= 0 && pcSegnalazioni->isTabVisible(i) ? Testi[i]->toPlainText() : QString());
    MostraMessaggio(QStringLiteral("Le informazioni sono state copiate negli appunti di Windows. Adesso possono "
                                   "essere copiate nell'applicazione desiderata."),
                    mtInformation, mbOK, 0);
}

void MostraSegnalazioni(QWidget *owner, const QString &titolo, const QStringList &testi)
{
    // Destroys the dialog when exec() returns or an exception leaves, instead of keeping it until
    // its owner goes.
    std::unique_ptr<TfdlgSegnalazioni> d(CreaDialogo<TfdlgSegnalazioni>(owner));
    d->ImpostaSegnalazioni(titolo, testi);
    d->exec();
}

// ---------------------------------------------------------------- letter-confirmed message

TDLGPanel::TDLGPanel(QWidget *owner) : TXZEVPanel(owner)
{
    setFrameShape(QFrame::NoFrame);
    // The owner must not be null. As its event filter, the panel sees the dialog's keys before the
    // dialog does, Esc included.
    owner->installEventFilter(this);
}

bool TDLGPanel::ConfermaConTasto(int tasto)
{
    // Qt's codes for letter keys equal the upper-case character, so "a" and "A" in FTasto both
    // match code 65, with or without Shift.
    if (tasto != FTasto.toUpper().unicode())
        return false;
    if (auto *f = qobject_cast<TfrmConfermaTasto *>(window())) {
        // Raised before accept(), so that a reject() arriving while the dialog closes is let
        // through.
        f->FConfermato = true;
        f->accept();
    } else {
        window()->close();
    }
    return true;
}

bool TDLGPanel::eventFilter(QObject *o, QEvent *e)
{
    // Every key of the window stops here: the letter closes it, the others do nothing.
    if (e->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as a KeyPress instead of firing a
        // shortcut with it.
        e->accept();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        ProteggiEvento([&] { ConfermaConTasto(k); });
        // Taken whether or not the letter matched, so QDialog's own handling of Esc and Enter does
        // not get the key.
        return true;
    }
    return TXZEVPanel::eventFilter(o, e);
}

TfrmConfermaTasto::TfrmConfermaTasto(const QString &testo, int tipo, QChar tasto, QWidget *owner)
    : QDialog(owner)
{
    // bounded(25) yields 0 to 24, and 24 gives "Y". Chosen first, because the panel and the prompt
    // must hold the same letter.
    if (tasto == QLatin1Char(' '))
        tasto = QChar(u'A' + QRandomGenerator::global()->bounded(25));
    const TAspettoMessaggio a = AspettoMessaggio(tipo, mbOK, 0);
    setWindowTitle(a.Didascalia);
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // back, so no close button is offered.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The dialog itself can take the keyboard focus, which brings the keys to the object TDLGPanel
    // filters.
    setFocusPolicy(Qt::StrongFocus);

    auto *corpo = new QHBoxLayout;
    // SP_CustomBase marks "no icon": kinds outside the switch show the text alone.
    QStyle::StandardPixmap icona = QStyle::SP_CustomBase;
    switch (tipo) {
    case mtWarning:
    case mtError: icona = QStyle::SP_MessageBoxWarning; break;
    case mtInformation: icona = QStyle::SP_MessageBoxInformation; break;
    case mtConfirmation: icona = QStyle::SP_MessageBoxQuestion; break;
    default: break;
    }
    if (icona != QStyle::SP_CustomBase) {
        auto *img = new QLabel(this);
        img->setPixmap(style()->standardIcon(icona).pixmap(32, 32));
        corpo->addWidget(img, 0, Qt::AlignTop);
    }
    auto *etichetta = new QLabel(testo, this);
    etichetta->setObjectName(QStringLiteral("Message"));
    etichetta->setTextFormat(Qt::PlainText);
    corpo->addWidget(etichetta, 1);

    Pannello = new TDLGPanel(this);
    Pannello->setObjectName(QStringLiteral("DLGPanel"));
    Pannello->FTasto = tasto;
    Pannello->setFixedHeight(28);
    auto *invito = new QLabel(QStringLiteral("Per proseguire premere ") + tasto + QStringLiteral(".   "), Pannello);
    invito->setObjectName(QStringLiteral("lbInvito"));
    invito->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *lp = new QHBoxLayout(Pannello);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(invito);

    auto *l = new QVBoxLayout(this);
    l->addLayout(corpo, 1);
    l->addWidget(Pannello);
    l->setContentsMargins(12, 12, 0, 0);
    adjustSize();
    // Takes 25 pixels off, but never goes below what the layout needs: 120 with a minimum of 100
    // becomes 100.
    resize(width(), std::max(height() - 25, minimumSizeHint().height()));
    if (QScreen *s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    setWindowState(Qt::WindowMaximized);
}

// A close request reaches a QDialog through reject(); as the dialog is still visible afterwards,
// QDialog ignores the close event.
void TfrmConfermaTasto::reject()
{
    // Neither Esc nor the window's close dismisses it: only the letter.
    if (FConfermato)
        QDialog::reject();
}

// Blocks until the letter is pressed. With no active window the dialog has no owner.
void ConfermaConTasto(const QString &testo, int tipo, QChar tasto)
{
    TfrmConfermaTasto f(testo, tipo, tasto, QApplication::activeWindow());
    f.exec();
}
