// The about box: distributor lines, the class panel of the active window, the links package, and
// its picture (written where KP7_FOTO_ABOUT says, under Xvfb for the documentation).

#include "base/errori.h"
#include "ui/applicazione.h"
#include "ui/controls/griglia.h"
#include "ui/forms/informazioni.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace prova {
// The chain prova::TForm to prova::TFNazioniCliente exists for its meta objects. Each level needs
// its own Q_OBJECT: without it the class would share its parent's staticMetaObject and its name
// would drop out of the list that ClassiPannello builds.
class TForm : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
class TXForm : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};
class TFDBChildBase : public TXForm {
    Q_OBJECT
public:
    using TXForm::TXForm;
};
class TFDBChild : public TFDBChildBase {
    Q_OBJECT
public:
    using TFDBChildBase::TFDBChildBase;
};
// Exactly five levels counting TForm, so this class fills the list and still ends on TForm.
class TFNazioni : public TFDBChild {
    Q_OBJECT
public:
    using TFDBChild::TFDBChild;
};
// A sixth level, which pushes TForm out of a list limited to five names.
class TFNazioniCliente : public TFNazioni {
    Q_OBJECT
public:
    using TFNazioni::TFNazioni;
};
}  // namespace prova

namespace {
TEST(About, DistributorLines)
{
    const struct {
        const char *testo;
        const char *righe[3];
    } casi[] = {
        {"Rossi srl|Via Roma 1|Milano | MI", {"Rossi srl", "Via Roma 1", "Milano | MI"}},
        {"Rossi srl|Via Roma 1", {"Rossi srl", "Via Roma 1", ""}},
        {"Rossi srl", {"Rossi srl", "", ""}},
        {"", {"", "", ""}},
    };
    for (const auto &c : casi) {
        const TRigheDistributore r = DividiDistributore(QString::fromUtf8(c.testo));
        // QString compares a null and an empty string as equal, so a part left unset passes
        // against "".
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r.Riga[i], QString::fromUtf8(c.righe[i])) << c.testo << " riga " << i;
    }
}

// The walk goes from the class towards its bases and ends at TForm or at five names, whichever
// comes first; QWidget and QObject never appear. The names come without the prova:: qualifier that
// moc puts into className().
TEST(About, ClassBoxesStopAfterTFormAtFive)
{
    EXPECT_EQ(ClassiPannello(&prova::TFNazioni::staticMetaObject),
              (QStringList{"TFNazioni", "TFDBChild", "TFDBChildBase", "TXForm", "TForm"}));
    EXPECT_EQ(ClassiPannello(&prova::TFDBChild::staticMetaObject),
              (QStringList{"TFDBChild", "TFDBChildBase", "TXForm", "TForm"}));
    // Six classes lead to TForm here: the fifth name is TXForm and the walk ends before reaching
    // TForm.
    EXPECT_EQ(ClassiPannello(&prova::TFNazioniCliente::staticMetaObject).size(), 5);
    EXPECT_EQ(ClassiPannello(&prova::TFNazioniCliente::staticMetaObject).last(), QStringLiteral("TXForm"));
}

// Main window with an MDI area, the place where the about box looks for an active data-entry
// window.
struct Principale {
    QMainWindow finestra;
    // Created without a parent; setCentralWidget in the constructor hands it to the window, which
    // deletes it.
    QMdiArea *area = new QMdiArea;
    Principale()
    {
        finestra.setCentralWidget(area);
        finestra.resize(800, 600);
    }
    // The area wraps the form in a QMdiSubWindow and owns both, so the test keeps no pointer. The
    // wrapped TFNazioni is the class that the panel has to report.
    void ApriFiglio() { area->addSubWindow(new prova::TFNazioni)->show(); }
};

TEST(About, BoxLayoutAndDistributor)
{
    const QString titolo = TitoloApplicazioneImpostato();
    ImpostaTitoloApplicazione(QStringLiteral("KP7 Lirra CRM"));
    Principale p;
    TAboutDlg about(&p.finestra);
    about.Versione = QStringLiteral("Versione 1.0");
    about.Distributore = QStringLiteral("Rossi srl|Via Roma 1");
    std::unique_ptr<TAboutFrm> f(about.CreaAboutFrm());
    // The title is global to the application, so it goes back before any check can fail. AppName
    // still shows the test title below because its text was set while the form was being created.
    ImpostaTitoloApplicazione(titolo);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Informazioni su..."));
    EXPECT_EQ(f->AppName->text(), QStringLiteral("KP7 Lirra CRM"));
    EXPECT_EQ(f->Versione->text(), QStringLiteral("Versione 1.0"));
    EXPECT_EQ(f->Distributore2->text(), QStringLiteral("Via Roma 1"));
    EXPECT_TRUE(f->Fondo2->isHidden());
    // QRect::bottom() is the last row inside the rectangle, so the +1 gives the first row below
    // it. With a panel ending at row 199, fondo is 200 and the button starts at 208; the same 8
    // pixels remain under the button.
    const int fondo = f->PannelloFondo->geometry().bottom() + 1;
    EXPECT_EQ(f->btOk->y(), fondo + 8);
    EXPECT_EQ(f->height(), f->btOk->geometry().bottom() + 1 + 8);
    EXPECT_EQ(f->btOk->statusTip(), QStringLiteral("Chiude la finestra"));
    // No data-entry window: a double click on the picture does nothing.
    f->show();
    QTest::mouseDClick(f->Image1, Qt::LeftButton);
    EXPECT_FALSE(f->VisualizzaPannello);
    EXPECT_TRUE(f->Pannello->isHidden());

    const QByteArray foto = qgetenv("KP7_FOTO_ABOUT");
    // An unset variable reads as empty, so ordinary runs skip the picture. The exposure check and
    // the short pause let the window finish painting before it is grabbed.
    if (!foto.isEmpty()) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        QTest::qWait(200);
        ASSERT_TRUE(f->grab().save(QString::fromLocal8Bit(foto), "PNG"));
    }
}

TEST(About, ClassPanelWithoutLinksPackage)
{
    UiScriptata ui;
    Principale p;
    p.ApriFiglio();
    TAboutDlg about(&p.finestra);
    std::unique_ptr<TAboutFrm> f(about.CreaAboutFrm());
    QTemporaryDir vuota;
    // Replaced before the double click, which is when the package is consulted. The folder is
    // empty, so the path leads to no package: the links row stays hidden and no message appears.
    f->Link = TPacchettoLink(vuota.filePath(QStringLiteral("Tessivo")));
    EXPECT_TRUE(f->VisualizzaPannello);
    f->show();
    QTest::mouseDClick(f->Image1, Qt::LeftButton);
    EXPECT_TRUE(f->Pannello->isVisible());
    EXPECT_EQ(f->Classe[0]->text(), QStringLiteral("TFNazioni"));
    EXPECT_EQ(f->Classe[4]->text(), QStringLiteral("TForm"));
    EXPECT_TRUE(f->Classe[4]->isVisible());
    EXPECT_TRUE(f->pLinkWEB->isHidden());
    EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty());
    // The panel ends 2 pixels above the line: with LineaFondo at y 200, its last row is 197.
    EXPECT_EQ(f->Pannello->geometry().bottom() + 1, f->LineaFondo->y() - 2);
    // The point is given because QTest otherwise clicks the centre of the widget.
    QTest::mouseDClick(f->Panel1, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(f->Pannello->isVisible());
}

TEST(About, LinksFromThePackage)
{
    UiScriptata ui;
    Principale p;
    p.ApriFiglio();
    TAboutDlg about(&p.finestra);
    std::unique_ptr<TAboutFrm> f(about.CreaAboutFrm());
    f->Link = TPacchettoLink(PercorsoProva(ppLinkProva, "/Tessivo"));
    f->show();
    QTemporaryDir dir;
    const QString aperto = dir.filePath(QStringLiteral("aperto.txt"));
    // The test package writes what it was asked to open into the file named here, so the variable
    // must be set before the link is followed.
    qputenv("KP7_LINK_APERTO", aperto.toLocal8Bit());
    QTest::mouseDClick(f->Image1, Qt::LeftButton);
    ASSERT_TRUE(f->pLinkWEB->isVisible());
    EXPECT_EQ(f->cbElencoLink->count(), 2);
    EXPECT_EQ(f->cbElencoLink->currentText(), QStringLiteral("Manuale di TFNazioni"));
    f->cbElencoLink->setCurrentIndex(1);
    QTest::mouseClick(f->sbGoToLink, Qt::LeftButton);
    QFile letto(aperto);
    ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
    // Class of the active window and zero-based position in the combo: the second entry gives
    // "TFNazioni;1".
    EXPECT_EQ(letto.readAll(), QByteArray("TFNazioni;1"));
    qunsetenv("KP7_LINK_APERTO");
}

// Unlike a package that is not there, one that loads but lacks its functions is reported, once.
// The class panel opens all the same, only without its links row.
TEST(About, PackageWithoutItsExportsIsNamedInItalian)
{
    UiScriptata ui;
    Principale p;
    p.ApriFiglio();
    TAboutDlg about(&p.finestra);
    std::unique_ptr<TAboutFrm> f(about.CreaAboutFrm());
    f->Link = TPacchettoLink(PercorsoProva(ppLinkVuota, "/Tessivo"));
    f->show();
    QTest::mouseDClick(f->Image1, Qt::LeftButton);
    EXPECT_TRUE(f->Pannello->isVisible());
    EXPECT_TRUE(f->pLinkWEB->isHidden());
    ASSERT_EQ(ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_TRUE(ui.MessaggiPersonalizzati[0].testo.contains(QStringLiteral("non contiene la funzione ElencoLink")));
}
TEST(About, MakerLinksRefusedWithoutFileSystem)
{
    UiScriptata ui;
    TAboutFrm f;
    // Global switch: while it is off both calls raise before reaching the browser or mail program.
    // The count of two below, after four calls, proves that the refused ones opened nothing.
    FileSystemAbilitato = false;
    EXPECT_THROW(f.ApriWEB(), EXError);
    EXPECT_THROW(f.ApriEMail(), EXError);
    FileSystemAbilitato = true;
    f.ApriEMail();
    f.ApriWEB();
    ASSERT_EQ(ui.UrlAperti.size(), 2);
    EXPECT_TRUE(ui.UrlAperti[0].startsWith(QStringLiteral("mailto:")));
}

TEST(About, StartUpWindows)
{
    Principale p;
    TAboutDlg about(&p.finestra);
    about.Versione = QStringLiteral("Versione 1.0");
    about.Distributore = QStringLiteral("Rossi srl|Via Roma 1|Milano");
    // The old window keeps the main window disabled until its timer closes it.
    about.NewInit = false;
    about.ExecuteInitFrm();
    ASSERT_TRUE(about.InitForm);
    EXPECT_TRUE(about.InitForm->isVisible());
    EXPECT_FALSE(p.finestra.isEnabled());
    // Shortened before the timer is enabled, so that the wait below takes milliseconds.
    about.InitForm->Timer->setInterval(10);
    about.AbilitaTimerInitForm();
    // qWaitFor runs the event loop, without which the timer could not fire. InitForm becoming null
    // is the sign that the window has closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !about.InitForm; }));
    EXPECT_TRUE(p.finestra.isEnabled());
    // The new one: the title shrinks until it fits, the distributor takes three lines.
    const QString titolo = TitoloApplicazioneImpostato();
    // Twenty-five of the widest letter overflow the label at the starting size, which forces the
    // shrinking to happen.
    ImpostaTitoloApplicazione(QString(25, QLatin1Char('W')));
    about.NewInit = true;
    about.ExecuteInitFrm();
    ImpostaTitoloApplicazione(titolo);
    ASSERT_TRUE(about.NewInitForm);
    QLabel *t = about.NewInitForm->Titolo;
    // Measured in the label's final font with 10 pixels to spare: a label 400 wide allows a title
    // of at most 390.
    EXPECT_LE(QFontMetrics(t->font()).horizontalAdvance(t->text()), t->width() - 10);
    EXPECT_LT(t->font().pointSize(), 24);
    auto *terza = about.NewInitForm->findChild<QLabel *>(QStringLiteral("lbDistributore3"));
    ASSERT_TRUE(terza);
    EXPECT_EQ(terza->text(), QStringLiteral("Milano"));
    about.ChiudiInitForm();
    EXPECT_FALSE(about.NewInitForm);
}
}  // namespace

#include "test_informazioni.moc"
