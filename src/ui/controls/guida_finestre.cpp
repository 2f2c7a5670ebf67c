/*
 * Holds the two help windows and the function that runs the mini help. TFCustomHelpBrowser is a
 * single free-standing window: Mostra creates it or reuses it, loads the page and remembers the
 * topic, which ApriGuidaStandard later hands back to MostraHelp. TFKMiniHelp is a modal popup that
 * opens no help itself: it only closes as accepted, and MostraMiniHelp then opens
 * HelpTopicCorrente once the popup is gone. Both windows are scaled by ScalaForm after their
 * children are in place.
 */
#include "ui/controls/guida_finestre.h"

#include "base/ui_services.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/guida.h"
#include "ui/controls/scala.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolTip>
#include <QVBoxLayout>

// --- TFCustomHelpBrowser

QPointer<TFCustomHelpBrowser> TFCustomHelpBrowser::FIstanza;

TFCustomHelpBrowser::TFCustomHelpBrowser() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("FCustomHelpBrowser"));
    // Closing frees the window, and FIstanza, being a QPointer, turns null by itself when that
    // happens, so the next Mostra builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    // It belongs to the main window: left open, it must not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Guida in linea"));
    resize(640, 480);

    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // Links are followed here: local pages in the window, anything else in the user's browser.
    FBrowser->setOpenLinks(false);
    connect(FBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl &u) { ProteggiEvento([&] { LinkCliccato(u); }); });

    FChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    FChiudi->setObjectName(QStringLiteral("btnChiudi"));
    FChiudi->setToolTip(QStringLiteral("Chiude l'help (Esc)"));
    FGuidaStandard = new QPushButton(QStringLiteral("Apri guida standard"), this);
    FGuidaStandard->setObjectName(QStringLiteral("btnGuidaStandard"));
    FGuidaStandard->setToolTip(QStringLiteral("Apre la guida standard (Ctrl+F1)"));
    connect(FChiudi, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { Chiudi(); }); });
    connect(FGuidaStandard, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ApriGuidaStandard(); }); });
    // A QShortcut works for the whole window by default, so Esc and Ctrl+F1 act even while the
    // text browser has the focus.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] { ProteggiEvento([&] { Chiudi(); }); });
    auto *ctrlF1 = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1), this);
    connect(ctrlF1, &QShortcut::activated, this, [this] { ProteggiEvento([&] { ApriGuidaStandard(); }); });

    auto *barra = new QHBoxLayout;
    barra->addWidget(FChiudi);
    barra->addWidget(FGuidaStandard);
    barra->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(FBrowser, 1);
    ScalaForm(this);
}

// Null while there is no window; it never creates one.
TFCustomHelpBrowser *TFCustomHelpBrowser::Istanza() { return FIstanza; }

TFCustomHelpBrowser *TFCustomHelpBrowser::Mostra(const QString &topic, const QString &pagina)
{
    if (!FIstanza)
        FIstanza = new TFCustomHelpBrowser;
    TFCustomHelpBrowser *w = FIstanza;
    // ApriGuidaStandard works from this topic, so it has to change together with the page when the
    // window is reused.
    w->FTopic = topic;
    w->Naviga(pagina);
    if (w->isMinimized())
        w->showNormal();
    else if (!w->isVisible())
        w->show();
    // A window that was already open may lie behind others, so showing it is not enough.
    w->raise();
    w->activateWindow();
    return w;
}

void TFCustomHelpBrowser::Naviga(const QString &pagina)
{
    const QUrl url = QUrl::fromLocalFile(pagina);
    // A page that is already shown is not loaded again, which keeps the reader's place in it. Case
    // is ignored in the comparison.
    if (FBrowser->source().toString().compare(url.toString(), Qt::CaseInsensitive) != 0)
        FBrowser->setSource(url);
}

void TFCustomHelpBrowser::LinkCliccato(const QUrl &url)
{
    if (url.isLocalFile() || url.isRelative())
        FBrowser->setSource(FBrowser->source().resolved(url));
    else
        Ui().ApriUrl(url.toString());
}

// Closing also frees the window, so a pointer taken from Mostra or Istanza must not be kept after
// this.
void TFCustomHelpBrowser::Chiudi() { close(); }

void TFCustomHelpBrowser::ApriGuidaStandard()
{
    // The copy keeps the argument unchanged even if FTopic is set again while MostraHelp runs. The
    // true passed with it skips the customised page, which would otherwise lead back to this
    // window.
    const QString topic = FTopic;
    MostraHelp(topic, true);
    close();
}

// --- TFKMiniHelp

namespace {
constexpr int LarghezzaTesto = 293;
constexpr int AltezzaTesto = 90;
constexpr int MargineTesto = 8;

// The application's hint colours, taken at the first mini help and kept.
const QPalette &PaletteSuggerimento()
{
    static const QPalette p = [] {
        QPalette r;
        r.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
        r.setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::ToolTipText));
        return r;
    }();
    return p;
}
}  // namespace

// The children are placed by hand in unscaled pixels, then the popup is scaled, and only then
// moved, because its position depends on the final size.
TFKMiniHelp::TFKMiniHelp(QWidget *controllo, const QString &testo, int helpContext)
    : QDialog(controllo, Qt::Popup | Qt::FramelessWindowHint), FHelpContext(helpContext)
{
    setObjectName(QStringLiteral("FKMiniHelp"));
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PaletteSuggerimento().color(QPalette::Window));
    pal.setColor(QPalette::WindowText, PaletteSuggerimento().color(QPalette::WindowText));
    setPalette(pal);
    setAutoFillBackground(true);

    auto *cornice = new QFrame(this);
    cornice->setFrameShape(QFrame::Box);
    FLabel = new QLabel(this);
    FLabel->setObjectName(QStringLiteral("lblHelp"));
    FLabel->setWordWrap(true);
    FLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // As plain text, a "<" in the help is shown as it is, and the line breaks made by
    // TestoMiniHelp are kept.
    FLabel->setTextFormat(Qt::PlainText);
    FLabel->setText(TestoMiniHelp(testo));
    FChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    FChiudi->setObjectName(QStringLiteral("btnChiudi"));
    FChiudi->setToolTip(QStringLiteral("Chiude la finestra di aiuto"));
    FAiuto = new QPushButton(QStringLiteral("&Aiuto"), this);
    FAiuto->setObjectName(QStringLiteral("btnAiuto"));
    FAiuto->setToolTip(QStringLiteral("Apre la guida di windows"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would press them.
    for (QPushButton *b : {FChiudi, FAiuto})
        b->setAutoDefault(false);
    connect(FChiudi, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { reject(); }); });
    connect(FAiuto, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { Aiuto(); }); });
    // No compiled help here, so the application has no help file to take a context to: only the
    // current topic can make help available.
    FAiuto->setEnabled(HelpDisponibile() && !HelpTopicCorrente.isEmpty());

    // The design: text 293 by 90 at 8 from the edges, the buttons under it; the whole popup is
    // then scaled like every form.
    const int altezzaBarra = FChiudi->sizeHint().height() + 2 * 4;
    FLabel->setGeometry(MargineTesto, MargineTesto, LarghezzaTesto, AltezzaTesto);
    // The label grows only when the wrapped text needs more than 90 pixels. With a bar of 32, a
    // text 130 high gives a popup of 130 + 16 + 32 + 10 = 188, while a short text keeps 90 + 16 +
    // 32 + 10 = 148.
    const int altezzaTesto = FLabel->heightForWidth(LarghezzaTesto);
    int altezza = AltezzaTesto + 2 * MargineTesto + altezzaBarra + 10;
    if (altezzaTesto > AltezzaTesto) {
        FLabel->resize(LarghezzaTesto, altezzaTesto);
        altezza = altezzaTesto + 2 * MargineTesto + altezzaBarra + 10;
    }
    const int larghezza = LarghezzaTesto + 2 * MargineTesto;
    const int yBarra = altezza - altezzaBarra - 5;
    // With buttons 75 wide and a popup of 309, the help button starts at 309 - 8 - 75 = 226 and
    // the close button at 309 - 8 - 150 - 6 = 145, which leaves 6 pixels between them.
    const int lb = qMax(FChiudi->sizeHint().width(), 75);
    FAiuto->setGeometry(larghezza - MargineTesto - lb, yBarra + 4, lb, FAiuto->sizeHint().height());
    FChiudi->setGeometry(larghezza - MargineTesto - 2 * lb - 6, yBarra + 4, lb, FChiudi->sizeHint().height());
    resize(larghezza, altezza);
    cornice->setGeometry(rect());
    ScalaForm(this);
    // The frame is fitted again because scaling may have changed the size of the popup.
    cornice->setGeometry(rect());

    if (controllo) {
        // The popup hangs from the control's bottom left corner. Without a control it is not moved
        // at all.
        const QPoint angolo = controllo->mapToGlobal(QPoint(0, controllo->height()));
        QScreen *schermo = controllo->screen();
        move(schermo ? PosizioneMiniHelp(angolo, size(), schermo->geometry()) : angolo);
    }
    // A disabled button cannot take the focus, so the close button gets it instead.
    if (FAiuto->isEnabled())
        FAiuto->setFocus();
    else
        FChiudi->setFocus();
}

void TFKMiniHelp::Aiuto()
{
    // The condition of the button is tested again because F1 arrives here even while the button is
    // disabled.
    if (HelpDisponibile() && !HelpTopicCorrente.isEmpty())
        accept();
    else
        Beep();
}

bool TFKMiniHelp::event(QEvent *e)
{
    // F1 and Esc are the popup's own, before any shortcut of the windows behind it.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_F1 || k->key() == Qt::Key_Escape) && k->modifiers() == Qt::NoModifier) {
            // Once the override is accepted Qt sends the key as an ordinary key press, which
            // keyPressEvent then handles.
            e->accept();
            return true;
        }
    }
    return QDialog::event(e);
}

void TFKMiniHelp::keyPressEvent(QKeyEvent *e)
{
    if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_F1) {
        ProteggiEvento([&] { Aiuto(); });
        return;
    }
    if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void MostraMiniHelp(QWidget *controllo, const QString &testo, int helpContext)
{
    // The popup is a child of the control, so it dies with it if the control is freed while exec
    // runs. The QPointer is then null and the delete below does nothing; WA_DeleteOnClose is off
    // so that the popup is freed in one place.
    QPointer<TFKMiniHelp> mini = new TFKMiniHelp(controllo, testo, helpContext);
    mini->setAttribute(Qt::WA_DeleteOnClose, false);
    const int esito = mini->exec();
    delete mini.data();
    // After a confirmed close the topic opens, customised help allowed.
    if (esito == QDialog::Accepted)
        MostraHelp(HelpTopicCorrente, false);
}
