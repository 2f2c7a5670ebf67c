#include "ui/forms/dialogo_base.h"

#include "base/errori.h"
#include "platform/cartelle_speciali.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/pagine.h"
#include "ui/controls/pannello_dati.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/scala.h"
#include "ui/dati_ini.h"
#include "ui/forms/posizioni_widget.h"

#include <utility>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {
// An Enter handed on to a combo box or a grid is theirs alone.
bool gInoltroInvio = false;
}  // namespace

QString SalvaImmagineFinestra(QWidget *finestra, bool interno)
{
    QPixmap immagine;
    // From the screen, as the user sees it; a platform without a screen to read gives the drawing.
    if (QScreen *s = finestra->screen()) {
        const QRect r = interno ? QRect(finestra->mapToGlobal(QPoint(0, 0)), finestra->size())
                                : finestra->frameGeometry();
        immagine = s->grabWindow(0, r.x() - s->geometry().x(), r.y() - s->geometry().y(), r.width(), r.height());
    }
    if (immagine.isNull())
        immagine = finestra->grab();
    const QString cartella = CartelleSpeciali().ApplData() + QStringLiteral("Bitmaps");
    QDir().mkpath(cartella);
    const QString file = cartella + QLatin1Char('/') + NomeClasseLayout(finestra).mid(2) + QStringLiteral(".png");
    if (!immagine.toImage().convertToFormat(QImage::Format_ARGB32).save(file, "PNG"))
        throw EXError(QStringLiteral("Impossibile salvare l'immagine della finestra in %1.").arg(file));
    return file;
}

TfdlgBase::TfdlgBase(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fdlgBase"));
    setWindowTitle(QStringLiteral("Dialogo"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("Tahoma")));
    setProperty("BordoDialogo", true);
    resize(333, 211);

    btOk = new QPushButton(QStringLiteral("&Esegui"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setGeometry(166, 180, 77, 25);
    btAnnulla = new QPushButton(QStringLiteral("&Chiudi"), this);
    btAnnulla->setObjectName(QStringLiteral("btAnnulla"));
    btAnnulla->setGeometry(248, 180, 77, 25);
    // Enter belongs to the fields: no button takes it unless a dialog makes one the default.
    btOk->setAutoDefault(false);
    btAnnulla->setAutoDefault(false);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { accept(); }); });
    connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    PopupBitmap = new QMenu(this);
    PopupBitmap->setObjectName(QStringLiteral("PopupBitmap"));
    mnuSalvabitmap = PopupBitmap->addAction(QStringLiteral("Salva immagine finestra"));
    mnuSalvabitmap->setObjectName(QStringLiteral("mnuSalvabitmap"));
    mnuSalvabitmap->setShortcut(QKeySequence(QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, Qt::Key_B)));
    mnuSalvaPngInterno = PopupBitmap->addAction(QStringLiteral("Salva immagine finestra (interno)"));
    mnuSalvaPngInterno->setObjectName(QStringLiteral("mnuSalvaPngInterno"));
    mnuSalvaPngInterno->setShortcut(QKeySequence(QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, Qt::Key_I)));
    // The menu is not offered on a right click: its commands live on their keys.
    addAction(mnuSalvabitmap);
    addAction(mnuSalvaPngInterno);
    connect(mnuSalvabitmap, &QAction::triggered, this,
            [this] { ProteggiEvento([this] { SalvaImmagineFinestra(this, false); }); });
    connect(mnuSalvaPngInterno, &QAction::triggered, this,
            [this] { ProteggiEvento([this] { SalvaImmagineFinestra(this, true); }); });
}

TfdlgBase::~TfdlgBase() = default;

void TfdlgBase::CompletaCreazione()
{
    if (FCreato)
        return;
    FCreato = true;
    FormCreate();
}

void TfdlgBase::FormCreate()
{
    ScalaForm(this);
    // The images are an ornament: a look package that cannot be read leaves the captions alone.
    try {
        NewLook().SetButtonImage(QStringLiteral("Vari/Esegui"), btOk, palette().color(QPalette::Button));
        NewLook().SetButtonImage(QStringLiteral("Vari/Uscita"), btAnnulla, palette().color(QPalette::Button));
    } catch (const std::exception &) {
    }
    CaricaLayoutForm(this);
    if (QScreen *s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

void TfdlgBase::showEvent(QShowEvent *e)
{
    ProteggiEvento([this] { CompletaCreazione(); });
    QDialog::showEvent(e);
    if (!std::exchange(FAdattatoAlContenuto, true))
        ProteggiEvento([this] { AdattaFormAlContenuto(this); });
}

void TfdlgBase::done(int r)
{
    try {
        SalvaLayoutForm(this);
    } catch (...) {
        GestisciEccezione(std::current_exception());
    }
    QDialog::done(r);
}

bool TfdlgBase::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    if (!figlio || gInoltroInvio)
        return false;
    const int k = e->key();
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    const bool invio = k == Qt::Key_Return || k == Qt::Key_Enter;
    // Lists and grids keep their arrows, combo boxes their Alt+Down.
    if ((k == Qt::Key_Up || k == Qt::Key_Down) && qobject_cast<QAbstractItemView *>(figlio))
        return false;
    if (k == Qt::Key_Down && m == Qt::AltModifier && qobject_cast<QComboBox *>(figlio))
        return false;
    // A focused button takes its Enter, as the platform's buttons do.
    if (invio && m == Qt::NoModifier)
        if (auto *pulsante = qobject_cast<QPushButton *>(figlio)) {
            if (!verifica)
                pulsante->click();
            return true;
        }
    if (invio && !DatiINI().TastoEnter)
        return false;
    bool avanti;
    if ((invio && m == Qt::NoModifier) || (k == Qt::Key_Down && m == Qt::NoModifier))
        avanti = true;
    else if ((invio && m == Qt::ShiftModifier) || (k == Qt::Key_Up && m == Qt::NoModifier))
        avanti = false;
    else
        return false;
    if (verifica)
        return true;
    // A combo box or a grid first takes a plain Enter itself (to close its list, to apply its
    // editor); the copy passes the containers by.
    if (invio && m == Qt::NoModifier &&
        (qobject_cast<QComboBox *>(figlio) || qobject_cast<QAbstractItemView *>(figlio))) {
        gInoltroInvio = true;
        QKeyEvent copia(QEvent::KeyPress, e->key(), e->modifiers(), e->text());
        QWidget *destinatario = QApplication::focusWidget() ? QApplication::focusWidget() : figlio;
        QCoreApplication::sendEvent(destinatario, &copia);
        gInoltroInvio = false;
    }
    // The nearest container of the control moves the focus: a data panel to its next field, a page
    // control to its next control, else the dialog to its next tab stop.
    for (QWidget *p = figlio->parentWidget(); p && p != this; p = p->parentWidget()) {
        if (auto *pannello = qobject_cast<TKDBPanel *>(p)) {
            ProteggiEvento([&] { pannello->SelectNextCTRL(avanti); });
            return true;
        }
        if (auto *pagine = qobject_cast<TKPageControl *>(p)) {
            ProteggiEvento([&] { pagine->SelectNext(avanti); });
            return true;
        }
    }
    focusNextPrevChild(avanti);
    return true;
}

TfdlgBaseICO::TfdlgBaseICO(QWidget *owner) : TfdlgBase(owner)
{
    AppIcon = new QLabel(this);
    AppIcon->setObjectName(QStringLiteral("AppIcon"));
    AppIcon->setGeometry(8, 8, 32, 32);
}

void TfdlgBaseICO::FormCreate()
{
    TfdlgBase::FormCreate();
    const QIcon icona = QApplication::windowIcon();
    if (!icona.isNull())
        AppIcon->setPixmap(icona.pixmap(AppIcon->size()));
}
