/*
 * Builds the about box and two start-up windows, and calls an optional shared library that lists
 * and opens the links of a form class. TAboutDlg drives them: Execute runs the about box modally,
 * ExecuteInitFrm shows one of the start-up windows, and AbilitaTimerInitForm or ChiudiInitForm
 * ends it. While being built, the about box finds an MDI child of its owner and fills a hidden
 * panel with that child's class chain. A double click on the picture toggles the panel, and the
 * first toggle asks the library for the links of the first class. The chosen link goes back to the
 * library as a position, so the list must keep the library's order.
 */
#include "ui/forms/informazioni.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "ui/applicazione.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/scala.h"
#include "ui/forms/messaggi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace {
// The maker's lines: neutral values.
const QString kProduttore = QStringLiteral("Zentrova");
const QString kIndirizzo1 = QStringLiteral("Via dell'Esempio, 1");
const QString kIndirizzo2 = QStringLiteral("00000 Località (XX)");
const QString kEMail = QStringLiteral("info@example.com");
const QString kWEB = QStringLiteral("https://www.example.com");

// Keeps what follows the last "::", so "A::B::TForm" gives "TForm"; a name without a namespace
// comes back whole.
QString SenzaNamespace(const char *nome)
{
    const QString n = QString::fromLatin1(nome);
    const qsizetype p = n.lastIndexOf(QStringLiteral("::"));
    return p < 0 ? n : n.mid(p + 2);
}

QString Titolo() { return TitoloApplicazioneImpostato(); }

// Our own pictures: the program's mark on a blue gradient.
QPixmap Disegno(QSize dimensione, bool marchio, const QColor &da, const QColor &a)
{
    // A new QPixmap has undefined content; the gradient covers the whole rectangle, so no separate
    // clearing is needed.
    QPixmap p(dimensione);
    QPainter g(&p);
    QLinearGradient sfondo(0, 0, dimensione.width(), dimensione.height());
    sfondo.setColorAt(0, da);
    sfondo.setColorAt(1, a);
    g.fillRect(p.rect(), sfondo);
    if (marchio) {
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(255, 255, 255, 200), 3));
        // The circle takes two thirds of the shorter side, centred across and a third of the way
        // down the free height. For 108 x 240: side 72, left (108 - 72) / 2 = 18, top (240 - 72) /
        // 3 = 56, and letters 72 / 3 = 24 pixels high.
        const int lato = std::min(dimensione.width(), dimensione.height()) * 2 / 3;
        const QRect cerchio(QPoint(0, 0), QSize(lato, lato));
        g.drawEllipse(cerchio.translated((dimensione.width() - lato) / 2, (dimensione.height() - lato) / 3));
        QFont f = g.font();
        f.setBold(true);
        f.setPixelSize(lato / 3);
        g.setFont(f);
        g.setPen(Qt::white);
        g.drawText(cerchio.translated((dimensione.width() - lato) / 2, (dimensione.height() - lato) / 3),
                   Qt::AlignCenter, QStringLiteral("KP7"));
    }
    return p;
}

// The label belongs to its parent and is 16 pixels high whatever its font, so callers that set a
// larger font must resize it afterwards.
QLabel *Etichetta(QWidget *padre, const char *nome, const QString &testo, int x, int y, int w = 260)
{
    auto *l = new QLabel(testo, padre);
    l->setObjectName(QString::fromLatin1(nome));
    l->setGeometry(x, y, w, 16);
    return l;
}

using TFunzioneElenco = int (*)(const char *, void (*)(void *, const char *), void *);
using TFunzioneVai = int (*)(const char *, int);

// Called back by the library for an entry; the context is the QStringList that ElencoLink passed
// in. The text is copied into a QString, so the list doesn't depend on the library's memory after
// unloading.
void AggiungiVoce(void *contesto, const char *voce) { static_cast<QStringList *>(contesto)->append(QString::fromUtf8(voce)); }
}  // namespace

// Splits at the first two bars only, so a further bar stays in the last row: "A|B|C|D" gives "A",
// "B" and "C|D". With "A|B" the second search fails and the rest, "B", fills the second row; with
// no bar the whole text is the first row.
TRigheDistributore DividiDistributore(const QString &distributore)
{
    TRigheDistributore r;
    const qsizetype primo = distributore.indexOf(QLatin1Char('|'));
    if (primo < 0) {
        r.Riga[0] = distributore;
        return r;
    }
    r.Riga[0] = distributore.left(primo);
    const qsizetype secondo = distributore.indexOf(QLatin1Char('|'), primo + 1);
    if (secondo < 0) {
        r.Riga[1] = distributore.mid(primo + 1);
        return r;
    }
    // The length leaves out both bars: in "Ab|Cde|F" they are at 2 and 6, and 6 - 2 - 1 = 3
    // characters give "Cde".
    r.Riga[1] = distributore.mid(primo + 1, secondo - primo - 1);
    r.Riga[2] = distributore.mid(secondo + 1);
    return r;
}

// Walks from the class towards its ancestors and stops after TForm, which is included, or at five
// names, the number of labels in the panel. A TFDBChildDLG starts with TFDBChildDLG, TFDBChild,
// TFDBChildBase. A null class gives an empty list.
QStringList ClassiPannello(const QMetaObject *classe)
{
    QStringList r;
    for (const QMetaObject *m = classe; m && r.size() < 5; m = m->superClass()) {
        r << SenzaNamespace(m->className());
        if (r.last() == QLatin1String("TForm"))
            break;
    }
    return r;
}

// ---------------------------------------------------------------- links package

TPacchettoLink::TPacchettoLink(QString percorso)
    : FPercorso(percorso.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/Tessivo") : percorso)
{
}

// Looks for the path both with ".so" and as given, because QLibrary accepts a name without its
// suffix. This only tests that a file exists; loading can still fail, and ElencoLink reports that.
bool TPacchettoLink::Presente() const
{
    return QFile::exists(FPercorso + QStringLiteral(".so")) || QFile::exists(FPercorso);
}

// Loads the library, collects the entries through AggiungiVoce and unloads it again, all within
// the call. A failed load, a missing function or a result other than 0 becomes an EXError; entries
// gathered before a failing result are dropped.
QStringList TPacchettoLink::ElencoLink(const QString &classe) const
{
    QLibrary lib(FPercorso);
    if (!lib.load())
        throw EXError(QStringLiteral("Impossibile caricare la libreria dei collegamenti %1: %2")
                          .arg(FPercorso, lib.errorString()));
    auto f = reinterpret_cast<TFunzioneElenco>(lib.resolve("ElencoLink"));
    QStringList voci;
    if (!f) {
        lib.unload();
        throw EXError(QStringLiteral("La libreria dei collegamenti %1 non contiene la funzione ElencoLink.").arg(FPercorso));
    }
    // The UTF-8 temporary lives until the end of this statement, so the pointer is valid during
    // the call but not after it.
    const int esito = f(classe.toUtf8().constData(), AggiungiVoce, &voci);
    // Unloading comes before the result is tested so that success and failure both release the
    // library; QLibrary's destructor would leave it loaded.
    lib.unload();
    if (esito != 0)
        throw EXError(QStringLiteral("La libreria dei collegamenti non ha potuto elencare i collegamenti di %1 (errore %2).")
                          .arg(classe)
                          .arg(esito));
    return voci;
}

// The position counts from 0 in the list ElencoLink returned for the same class. The function is
// resolved again at each call, since a pointer kept from an earlier one would be invalid after the
// unload.
void TPacchettoLink::VaiALink(const QString &classe, int posizione) const
{
    QLibrary lib(FPercorso);
    if (!lib.load())
        throw EXError(QStringLiteral("Impossibile caricare la libreria dei collegamenti %1: %2")
                          .arg(FPercorso, lib.errorString()));
    auto f = reinterpret_cast<TFunzioneVai>(lib.resolve("VaiALink"));
    if (!f) {
        lib.unload();
        throw EXError(QStringLiteral("La libreria dei collegamenti %1 non contiene la funzione VaiALink.").arg(FPercorso));
    }
    const int esito = f(classe.toUtf8().constData(), posizione);
    lib.unload();
    if (esito != 0)
        throw EXError(QStringLiteral("Impossibile aprire il collegamento %1 di %2 (errore %3).")
                          .arg(posizione)
                          .arg(classe)
                          .arg(esito));
}

// ---------------------------------------------------------------- the box

TAboutFrm::TAboutFrm(QWidget *owner) : QDialog(owner)
{
    // Positions below are design values for a 420 x 360 box. ScalaForm is called once the controls
    // exist, so a new control belongs before that call.
    setObjectName(QStringLiteral("AboutFrm"));
    setWindowTitle(QStringLiteral("Informazioni su..."));
    // CustomizeWindowHint drops the default title bar buttons; only the title is asked for, and
    // the box is closed with Ok or the keyboard.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(420, 360);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 112, 244);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, 2, 108, 240);
    Image1->setPixmap(Disegno(Image1->size(), true, QColor(20, 60, 130), QColor(90, 150, 220)));
    // Both need the filter: the picture covers the panel except for a 2-pixel border, and a double
    // click on either must toggle the class panel.
    Panel1->installEventFilter(this);
    Image1->installEventFilter(this);

    QFont grande = font();
    grande.setPointSize(16);
    grande.setBold(true);
    // The grey copy is the title's shadow, 2 pixels right and down. It must be created before
    // AppName, because later siblings are stacked above earlier ones.
    AppName1 = Etichetta(this, "AppName1", Titolo(), 137, 11, 275);
    AppName1->setFont(grande);
    AppName1->setMinimumHeight(28);
    AppName1->resize(275, 28);
    QPalette ombra = AppName1->palette();
    ombra.setColor(QPalette::WindowText, QColor(170, 170, 170));
    AppName1->setPalette(ombra);
    AppName = Etichetta(this, "AppName", Titolo(), 135, 9, 275);
    AppName->setFont(grande);
    AppName->resize(275, 28);
    Versione = Etichetta(this, "Versione", QString(), 135, 42, 275);

    Etichetta(this, "lbProduttore", kProduttore, 135, 72)->setStyleSheet(QStringLiteral("font-weight: bold"));
    Etichetta(this, "lbIndirizzo1", kIndirizzo1, 135, 90);
    Etichetta(this, "lbIndirizzo2", kIndirizzo2, 135, 106);
    Etichetta(this, "lbTitoloEMail", QStringLiteral("E-Mail:"), 135, 128, 50);
    // The "#" target only makes the text clickable, so that the label emits linkActivated; the
    // address opened is taken from the constant in ApriEMail.
    lbEMail = Etichetta(this, "lbEMail", QStringLiteral("<a href=\"#\">%1</a>").arg(kEMail), 185, 128, 220);
    Etichetta(this, "lbTitoloWEB", QStringLiteral("WEB:"), 135, 146, 50);
    lbWEB = Etichetta(this, "lbWEB", QStringLiteral("<a href=\"#\">%1</a>").arg(kWEB), 185, 146, 220);
    // ApriEMail and ApriWEB can throw, and an exception must not travel through Qt's signal
    // delivery, so the calls go through ProteggiEvento.
    connect(lbEMail, &QLabel::linkActivated, this, [this] { ProteggiEvento([this] { ApriEMail(); }); });
    connect(lbWEB, &QLabel::linkActivated, this, [this] { ProteggiEvento([this] { ApriWEB(); }); });

    Etichetta(this, "lbDistribuito", QStringLiteral("Distribuito da:"), 135, 176)->setStyleSheet(
        QStringLiteral("font-weight: bold"));
    Distributore = Etichetta(this, "Distributore", QString(), 135, 194, 275);
    Distributore2 = Etichetta(this, "Distributore2", QString(), 135, 210, 275);
    Distributore3 = Etichetta(this, "Distributore3", QString(), 135, 226, 275);

    LineaFondo = new QFrame(this);
    LineaFondo->setObjectName(QStringLiteral("LineaFondo"));
    LineaFondo->setFrameShape(QFrame::HLine);
    LineaFondo->setFrameShadow(QFrame::Sunken);
    LineaFondo->setGeometry(0, 258, 420, 2);
    PannelloFondo = new QFrame(this);
    PannelloFondo->setObjectName(QStringLiteral("PannelloFondo"));
    PannelloFondo->setGeometry(0, 260, 420, 64);
    Fondo1 = new QLabel(PannelloFondo);
    Fondo1->setObjectName(QStringLiteral("Fondo1"));
    Fondo1->setGeometry(0, 0, 420, 32);
    Fondo1->setPixmap(Disegno(Fondo1->size(), false, QColor(90, 150, 220), QColor(230, 240, 250)));
    Fondo2 = new QLabel(PannelloFondo);
    Fondo2->setObjectName(QStringLiteral("Fondo2"));
    Fondo2->setGeometry(0, 32, 420, 32);
    Fondo2->setPixmap(Disegno(Fondo2->size(), false, QColor(230, 240, 250), QColor(90, 150, 220)));

    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setStatusTip(QStringLiteral("Chiude la finestra"));
    btOk->setGeometry(335, 330, 77, 25);
    btOk->setDefault(true);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);

    // Covers the upper part of the box when shown, so it fills its own background; otherwise the
    // controls beneath would show through.
    Pannello = new QFrame(this);
    Pannello->setObjectName(QStringLiteral("Pannello"));
    Pannello->setAutoFillBackground(true);
    Pannello->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Pannello->hide();
    for (int i = 0; i < 5; ++i) {
        Classe[i] = new QLabel(Pannello);
        Classe[i]->setObjectName(QStringLiteral("Classe%1").arg(i + 1));
        Classe[i]->setAlignment(Qt::AlignCenter);
        Classe[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        Classe[i]->setAutoFillBackground(true);
        QPalette bianco = Classe[i]->palette();
        bianco.setColor(QPalette::Window, Qt::white);
        bianco.setColor(QPalette::WindowText, Qt::black);
        Classe[i]->setPalette(bianco);
        Classe[i]->setGeometry(110, 12 + i * 40, 200, 22);
        Classe[i]->hide();
        if (i == 0) {
            QFont f = Classe[i]->font();
            f.setBold(true);
            Classe[i]->setFont(f);
        }
        if (i < 4) {
            Connettore[i] = new QFrame(Pannello);
            Connettore[i]->setObjectName(QStringLiteral("Connettore%1").arg(i + 1));
            Connettore[i]->setFrameShape(QFrame::VLine);
            Connettore[i]->setGeometry(209, 34 + i * 40, 2, 18);
            Connettore[i]->hide();
        }
    }
    pLinkWEB = new QFrame(Pannello);
    pLinkWEB->setObjectName(QStringLiteral("pLinkWEB"));
    pLinkWEB->setGeometry(10, 214, 400, 28);
    cbElencoLink = new QComboBox(pLinkWEB);
    cbElencoLink->setObjectName(QStringLiteral("cbElencoLink"));
    cbElencoLink->setGeometry(0, 2, 360, 22);
    sbGoToLink = new QToolButton(pLinkWEB);
    sbGoToLink->setObjectName(QStringLiteral("sbGoToLink"));
    sbGoToLink->setText(QStringLiteral("Vai"));
    sbGoToLink->setGeometry(366, 0, 30, 25);
    connect(sbGoToLink, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { VaiALink(); }); });
    pLinkWEB->hide();

    ScalaForm(this);
    AppName->setText(Titolo());
    AppName1->setText(Titolo());

    // The class panel: from the active data-entry window of the main window, when there is one.
    QMdiArea *area = owner ? owner->findChild<QMdiArea *>() : nullptr;
    // With no active subwindow, the first one in the area's list is used. With no subwindow at
    // all, VisualizzaPannello isn't set here and the panel isn't filled.
    QMdiSubWindow *attiva = area ? area->activeSubWindow() : nullptr;
    if (!attiva && area && !area->subWindowList().isEmpty())
        attiva = area->subWindowList().first();
    QWidget *figlio = attiva ? attiva->widget() : nullptr;
    if (figlio) {
        VisualizzaPannello = true;
        const QStringList classi = ClassiPannello(figlio->metaObject());
        // ClassiPannello returns at most five names, which keeps the index within Classe. The line
        // above a label appears with it, so three classes show two lines.
        for (int i = 0; i < classi.size(); ++i) {
            Classe[i]->setText(classi[i]);
            Classe[i]->show();
            if (i > 0)
                Connettore[i - 1]->show();
        }
    }
}

// Returning true consumes the double click; other events, and double clicks on other objects,
// follow the normal dialog path.
bool TAboutFrm::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick && (o == Panel1 || o == Image1)) {
        ProteggiEvento([this] { MostraNascondiPannello(); });
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Fills the link list for the class in the first label. The row is hidden at the start and shown
// again only when at least one link arrives, so a missing library or an empty list leaves the
// class panel without it.
void TAboutFrm::CaricaLink()
{
    // Set before any attempt, so a failure isn't retried and its warning isn't repeated at each
    // toggle of the same box.
    FLinkCaricati = true;
    pLinkWEB->hide();
    if (!Link.Presente())
        return;
    try {
        const QStringList voci = Link.ElencoLink(Classe[0]->text());
        cbElencoLink->clear();
        cbElencoLink->addItems(voci);
        if (!voci.isEmpty()) {
            cbElencoLink->setCurrentIndex(0);
            pLinkWEB->show();
        }
    } catch (const EXError &e) {
        // The box works without links: the row stays hidden, the user learns why.
        MostraMessaggio(e.Message(), mtWarning, mbOK, 0);
    }
}

// Does nothing when no child window was found. Links are loaded at the first toggle rather than at
// construction, so opening the box doesn't load the library.
void TAboutFrm::MostraNascondiPannello()
{
    if (!VisualizzaPannello)
        return;
    if (!FLinkCaricati)
        CaricaLink();
    // The size is worked out from the live controls because ScalaForm has run since the design
    // values were set. With those values the panel is 420 x 256 and the link row moves to 256 - 28
    // - 6 = 222.
    Pannello->setGeometry(0, 0, width(), LineaFondo->y() - 2);
    pLinkWEB->move(pLinkWEB->x(), Pannello->height() - pLinkWEB->height() - 6);
    Pannello->setVisible(!Pannello->isVisible());
    if (Pannello->isVisible())
        Pannello->raise();
}

void TAboutFrm::VaiALink()
{
    // The index is -1 when the list is empty; otherwise it equals the position in the library's
    // list, because CaricaLink adds the entries unsorted.
    if (cbElencoLink->currentIndex() < 0)
        return;
    try {
        Link.VaiALink(Classe[0]->text(), cbElencoLink->currentIndex());
    } catch (const EXError &) {
    }
}

void TAboutFrm::ApriEMail()
{
    // Checked before anything is opened; the exception goes to ProteggiEvento in the link's
    // connection. ApriWEB keeps the same rule.
    if (!FileSystemAbilitato)
        throw EXError(QStringLiteral("Le funzioni di accesso al file system sono disabilitate."));
    Ui().ApriUrl(QStringLiteral("mailto:") + kEMail);
}

void TAboutFrm::ApriWEB()
{
    if (!FileSystemAbilitato)
        throw EXError(QStringLiteral("Le funzioni di accesso al file system sono disabilitate."));
    Ui().ApriUrl(kWEB);
}

// ---------------------------------------------------------------- start-up windows

TInitForm::TInitForm(QWidget *owner, const QString &versione) : QDialog(owner)
{
    setObjectName(QStringLiteral("InitForm"));
    setWindowTitle(QString());
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(360, 140);
    auto *img = new QLabel(this);
    img->setGeometry(0, 0, 100, 140);
    img->setPixmap(Disegno(img->size(), true, QColor(20, 60, 130), QColor(90, 150, 220)));
    auto *t = Etichetta(this, "lbTitolo", Titolo(), 112, 30, 240);
    QFont f = t->font();
    f.setPointSize(14);
    f.setBold(true);
    t->setFont(f);
    t->resize(240, 26);
    Etichetta(this, "lbVersione", versione, 112, 70, 240);
    // Created stopped: the window stays until AbilitaTimerInitForm starts the timer, then closes
    // one second later. The timeout calls close so that closeEvent does the clean-up.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(1000);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, &QWidget::close);
}

// Undoes what ExecuteInitFrm did for this window: it enables the owner and removes one override
// cursor. Other ways of ending the window must therefore pass through close, or the application
// keeps the wait cursor.
void TInitForm::closeEvent(QCloseEvent *e)
{
    if (QWidget *w = parentWidget())
        w->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // Deletion is deferred because the window's own handler is still running; the object goes once
    // control returns to the event loop.
    deleteLater();
    QDialog::closeEvent(e);
}

TNewInitForm::TNewInitForm(QWidget *owner, const QString &versione, const QString &distributore, bool xpLogo)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("NewInitForm"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *sfondo = new QLabel(this);
    sfondo->setObjectName(xpLogo ? QStringLiteral("SfondoXP") : QStringLiteral("Sfondo"));
    sfondo->setGeometry(0, 0, 420, 200);
    sfondo->setPixmap(xpLogo ? Disegno(sfondo->size(), true, QColor(30, 110, 60), QColor(150, 210, 160))
                             : Disegno(sfondo->size(), true, QColor(20, 60, 130), QColor(90, 150, 220)));
    // The "::" is needed because the member Titolo hides the function of the same name inside this
    // class.
    Titolo = Etichetta(this, "lbTitolo", ::Titolo(), 20, 16, 380);
    QFont f = Titolo->font();
    f.setPointSize(24);
    f.setBold(true);
    // One point at a time until the title fits the label with a margin of 10.
    while (f.pointSize() > 6 && QFontMetrics(f).horizontalAdvance(Titolo->text()) > Titolo->width() - 10)
        f.setPointSize(f.pointSize() - 1);
    // The size doesn't go below 6 points, even if a very long title is still too wide. The label
    // then takes its height from the font, as Etichetta made it only 16 pixels high.
    Titolo->setFont(f);
    Titolo->resize(380, QFontMetrics(f).height() + 4);
    QPalette bianco = Titolo->palette();
    bianco.setColor(QPalette::WindowText, Qt::white);
    Titolo->setPalette(bianco);
    auto *v = Etichetta(this, "lbVersione", versione, 20, 130, 380);
    v->setPalette(bianco);
    const TRigheDistributore d = DividiDistributore(distributore);
    // The rows lie at 148, 164 and 180, so the last ends at 196, inside the 200-pixel picture that
    // sets the window's size. Missing rows give empty labels.
    for (int i = 0; i < 3; ++i) {
        auto *l = Etichetta(this, "lbDistributore", d.Riga[i], 20, 148 + i * 16, 380);
        l->setObjectName(QStringLiteral("lbDistributore%1").arg(i + 1));
        l->setPalette(bianco);
    }
    setFixedSize(sfondo->size());
}

// ---------------------------------------------------------------- the component

TAboutDlg::TAboutDlg(QWidget *owner) : QObject(owner), FOwner(owner) {}

// The start-up windows are parented to FOwner, not to this object, so Qt wouldn't delete them
// along with it.
TAboutDlg::~TAboutDlg()
{
    delete InitForm;
    delete NewInitForm;
}

// Returns a box ready to show, which the caller must delete; Execute holds it in a unique_ptr.
TAboutFrm *TAboutDlg::CreaAboutFrm() const
{
    auto *f = new TAboutFrm(FOwner);
    f->Versione->setText(Versione);
    const TRigheDistributore d = DividiDistributore(Distributore);
    f->Distributore->setText(d.Riga[0]);
    f->Distributore2->setText(d.Riga[1]);
    f->Distributore3->setText(d.Riga[2]);
    // One picture at the bottom: the panel shrinks by the other's height.
    f->Fondo2->hide();
    // With the design values the panel goes from 64 to 32 pixels and spans 260 to 291. QRect's
    // bottom is the last row inside, hence the + 1: the button goes to 291 + 1 + 8 = 300 and the
    // box becomes 300 + 25 + 8 = 333 high.
    f->PannelloFondo->resize(f->PannelloFondo->width(), f->PannelloFondo->height() - f->Fondo2->height());
    const int yOk = f->PannelloFondo->geometry().bottom() + 1 + 8;
    f->btOk->move(f->btOk->x(), yOk);
    f->setFixedSize(f->width(), yOk + f->btOk->height() + 8);
    return f;
}

// The wait cursor covers only the building of the box. It is restored on both paths, before exec
// or before the exception goes on, because each override must be matched by one restore.
void TAboutDlg::Execute()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TAboutFrm> f;
    try {
        f.reset(CreaAboutFrm());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    f->exec();
}

// NewInit chooses the window. The newer one leaves the owner enabled and the cursor alone; the
// other sets the wait cursor and disables the owner, and its closeEvent reverses both.
void TAboutDlg::ExecuteInitFrm()
{
    if (NewInit) {
        if (FOwner)
            FOwner->setEnabled(true);
        NewInitForm = new TNewInitForm(FOwner, Versione, Distributore, XPLogo);
        NewInitForm->show();
        // Paints at once instead of waiting for the event loop, which may not run while the
        // program is still starting.
        NewInitForm->repaint();
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        InitForm = new TInitForm(FOwner, Versione);
        if (FOwner)
            FOwner->setEnabled(false);
        InitForm->show();
        InitForm->repaint();
    }
}

// The two windows end differently: for InitForm this only starts the timer and returns, while for
// NewInitForm it waits 1.5 seconds and returns with the window closed. With neither open it does
// nothing.
void TAboutDlg::AbilitaTimerInitForm()
{
    if (InitForm) {
        InitForm->Timer->start();
        return;
    }
    if (NewInitForm) {
        // A local event loop keeps the window painted during the wait. Other events are handled
        // too, so other handlers can run before this method returns.
        QEventLoop attesa;
        QTimer::singleShot(1500, &attesa, &QEventLoop::quit);
        attesa.exec();
        ChiudiInitForm();
    }
}

// May be called with no start-up window open; it then only enables the owner. NewInitForm is
// deleted directly, while InitForm goes through close because its closeEvent must restore the
// cursor and schedule its deletion.
void TAboutDlg::ChiudiInitForm()
{
    if (NewInitForm) {
        NewInitForm->hide();
        delete NewInitForm;
    }
    if (InitForm)
        InitForm->close();
    if (FOwner)
        FOwner->setEnabled(true);
}
