// The page control's Tab walk and page keys, and the date dialog, with real key events.

#include "ui/controls/pagine.h"

#include "dati_prova.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/scala.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <stdexcept>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// A window with a field before the page control, three pages of two fields each, a field after.
class PagineProva : public ::testing::Test {
protected:
    // Creation order sets the Tab order: prima, the page control, dopo. A failed ASSERT here makes
    // the framework skip the test body, so no test runs with a window that can't hold the focus.
    void SetUp() override
    {
        auto *l = new QVBoxLayout(&finestra);
        prima = new QLineEdit(&finestra);
        l->addWidget(prima);
        pc = new TKPageControl(&finestra);
        l->addWidget(pc);
        for (int p = 0; p < 3; ++p) {
            // Created without a parent because addTab takes the page over; from then on it is
            // deleted with the window.
            auto *pagina = new QWidget;
            auto *lp = new QVBoxLayout(pagina);
            for (int c = 0; c < 2; ++c) {
                campi[p][c] = new QLineEdit(pagina);
                campi[p][c]->setObjectName(QStringLiteral("campo%1%2").arg(p).arg(c));
                lp->addWidget(campi[p][c]);
            }
            pc->addTab(pagina, QStringLiteral("Pagina %1").arg(p + 1));
        }
        dopo = new QLineEdit(&finestra);
        l->addWidget(dopo);
        pc->OnChange = [this](TKPageControl *) { ++cambi; };
        // ProcBeep is global and this closure holds the fixture's address, so TearDown must clear
        // it before the fixture is destroyed.
        ProcBeep = [this] { ++beep; };
        ASSERT_TRUE(MostraEAttiva(finestra));
    }
    void TearDown() override { ProcBeep = nullptr; }
    // The page comes first, since a field on a hidden page can't receive the focus. cambi is
    // zeroed last so that this switch doesn't count as a change made by the test; beep is not
    // reset and adds up over the whole test.
    void Vai(int pagina, int campo)
    {
        pc->setCurrentIndex(pagina);
        campi[pagina][campo]->setFocus();
        cambi = 0;
    }

    QWidget finestra;
    QLineEdit *prima = nullptr, *dopo = nullptr;
    TKPageControl *pc = nullptr;
    QLineEdit *campi[3][2] = {};
    int cambi = 0;
    int beep = 0;
};
}  // namespace

TEST_F(PagineProva, TabSullUltimoCampoPassaAllaPaginaSuccessiva)
{
    Vai(1, 1);
    QTest::keyClick(campi[1][1], Qt::Key_Tab);
    EXPECT_EQ(pc->currentIndex(), 2);
    EXPECT_TRUE(campi[2][0]->hasFocus());
    EXPECT_EQ(cambi, 1);
    // Within a page Tab walks the page's fields.
    QTest::keyClick(campi[2][0], Qt::Key_Tab);
    EXPECT_TRUE(campi[2][1]->hasFocus());
    // Shift+Tab on the first field goes back to the previous page's last field.
    campi[2][0]->setFocus();
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the test sends that form.
    QTest::keyClick(campi[2][0], Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(pc->currentIndex(), 1);
    EXPECT_TRUE(campi[1][1]->hasFocus());
}

TEST_F(PagineProva, OnChangingRifiutatoTienePagina)
{
    QList<QWidget *> lasciati;
    pc->OnPrimaDiUscire = [&](QWidget *w) { lasciati.append(w); };
    // The flag arrives by reference, and setting it to false vetoes the change. The Tab is still
    // used up: the field being left is announced once through OnPrimaDiUscire, then the focus
    // wraps to the first field of the same page.
    pc->OnChanging = [](TKPageControl *, bool &consenti) { consenti = false; };
    Vai(1, 1);
    QTest::keyClick(campi[1][1], Qt::Key_Tab);
    EXPECT_EQ(pc->currentIndex(), 1);
    EXPECT_TRUE(campi[1][0]->hasFocus());
    EXPECT_EQ(cambi, 0);
    EXPECT_EQ(lasciati, QList<QWidget *>{campi[1][1]});
    // A click on a tab asks too.
    QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {}, pc->tabBar()->tabRect(0).center());
    EXPECT_EQ(pc->currentIndex(), 1);
}

// An exception differs from a veto: the focus returns to the field that was left instead of
// wrapping to the page's first. From a key event the error goes to ProcGestioneEccezioni, as
// exceptions must not travel through Qt's event delivery, while a direct SelectNext call throws to
// its caller.
TEST_F(PagineProva, ErroreNelCambioPaginaRidaIlFuocoAlCampoLasciato)
{
    int errori = 0;
    ProcGestioneEccezioni = [&](std::exception_ptr) { ++errori; };
    pc->OnChanging = [](TKPageControl *, bool &) { throw std::runtime_error("no"); };
    Vai(0, 1);
    QTest::keyClick(campi[0][1], Qt::Key_Tab);
    EXPECT_EQ(errori, 1);
    EXPECT_EQ(pc->currentIndex(), 0);
    EXPECT_TRUE(campi[0][1]->hasFocus());
    EXPECT_THROW(pc->SelectNext(true), std::runtime_error);
    EXPECT_TRUE(campi[0][1]->hasFocus());
    // The handler is global and refers to the local errori, so it can't outlive this test.
    ProcGestioneEccezioni = nullptr;
}

// Covers where Tab goes from the last field of the last page. PrimaPAG decides which page is shown
// afterwards, CTRLSucc which control gets the focus; the two are independent, so the first page
// comes up even when the focus leaves the page control.
TEST_F(PagineProva, UltimaPaginaPrimaPAGECTRLSucc)
{
    pc->PrimaPAG = true;
    pc->SetCTRLSucc(dopo);
    Vai(2, 1);
    QTest::keyClick(campi[2][1], Qt::Key_Tab);
    EXPECT_EQ(pc->currentIndex(), 0);
    EXPECT_TRUE(dopo->hasFocus());
    // Without CTRLSucc the focus lands on the first field of the page then shown.
    pc->SetCTRLSucc(nullptr);
    Vai(2, 1);
    QTest::keyClick(campi[2][1], Qt::Key_Tab);
    EXPECT_EQ(pc->currentIndex(), 0);
    EXPECT_TRUE(campi[0][0]->hasFocus());
    // Without PrimaPAG the last page stays, and Shift+Tab on the very first field goes to CTRLPrec.
    pc->PrimaPAG = false;
    Vai(2, 1);
    QTest::keyClick(campi[2][1], Qt::Key_Tab);
    EXPECT_EQ(pc->currentIndex(), 2);
    EXPECT_TRUE(campi[2][0]->hasFocus());
    pc->SetCTRLPrec(prima);
    Vai(0, 0);
    QTest::keyClick(campi[0][0], Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(prima->hasFocus());
}

// Ctrl+digit counts tabs from 1, so Ctrl+3 shows index 2. A digit with no tab behind it, or one
// whose tab is hidden, only beeps and keeps the page.
TEST_F(PagineProva, TastiDellePagine)
{
    Vai(0, 0);
    QTest::keyClick(campi[0][0], Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(beep, 1);
    EXPECT_EQ(pc->currentIndex(), 0);
    QTest::keyClick(campi[0][0], Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(pc->currentIndex(), 2);
    pc->setTabVisible(1, false);
    campi[2][0]->setFocus();
    QTest::keyClick(campi[2][0], Qt::Key_2, Qt::ControlModifier);
    // Two in all: the beep for Ctrl+4 above and this one for the hidden second tab.
    EXPECT_EQ(beep, 2);
    // Page keys skip hidden tabs and wrap around.
    QTest::keyClick(campi[2][0], Qt::Key_PageDown);
    EXPECT_EQ(pc->currentIndex(), 0);
    campi[0][0]->setFocus();
    QTest::keyClick(campi[0][0], Qt::Key_PageUp);
    EXPECT_EQ(pc->currentIndex(), 2);
    // A form that gives the control its own menu keeps these keys.
    pc->setContextMenuPolicy(Qt::NoContextMenu);
    campi[2][0]->setFocus();
    QTest::keyClick(campi[2][0], Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(pc->currentIndex(), 2);
}

// The height is scaled from 23 and the fraction is cut, not rounded: 23 * 1.25 = 28.75 gives 28,
// and 23 * 1.5 = 34.5 gives 34.
TEST(PageControl, AltezzaTabEScala)
{
    TKPageControl pc;
    EXPECT_EQ(pc.TabHeight(), 23);
    pc.addTab(new QWidget, QStringLiteral("Uno"));
    EXPECT_EQ(pc.tabBar()->sizeHint().height(), 23);
    pc.ApplicaScala(100);
    EXPECT_EQ(pc.TabHeight(), 23);
    pc.ApplicaScala(125);
    EXPECT_EQ(pc.TabHeight(), 28);
    // On loading the form's scale applies once.
    SetFattoreScala(150);
    TKPageControl scalato;
    scalato.ensurePolished();
    // A second polish must not scale again; from 34 it would reach 51.
    scalato.ensurePolished();
    // The factor is global, so it returns to 100 before the check; the height was already fixed
    // while polishing.
    SetFattoreScala(100);
    EXPECT_EQ(scalato.TabHeight(), 34);
}

// ---------------------------------------------------------------- date dialog

namespace {
// Acts on the calendar once it is shown and closes it with the given button.
void AlCalendario(std::function<void(TfkdlgData *)> azione)
{
    // ApriCalendario blocks in the dialog's own event loop, so this must be queued before that
    // call and fires once the loop runs. The action is copied because this function has returned
    // by then; the callers' locals it refers to are still alive, as their test is waiting inside
    // ApriCalendario.
    QTimer::singleShot(0, [azione] {
        auto *dlg = qobject_cast<TfkdlgData *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // A dialog the action leaves open would hang the test: it is closed after a while.
        QTimer::singleShot(5000, dlg, [dlg] { dlg->done(-1); });
        azione(dlg);
    });
}
}  // namespace

// Page Up goes forward one month here and Page Down back. January 31 has no match in February, so
// the day is cut to the month's last, 29 in the leap year 2024. The time of day, 14:30, comes from
// the value passed in and survives the choice.
TEST(Calendario, PgUpSul31GennaioMostraLUltimoDiFebbraioETieneLOra)
{
    QWidget finestra;
    auto *campo = new QLineEdit(&finestra);
    ASSERT_TRUE(MostraEAttiva(finestra));
    TDateTime data = DataDaQDateTime(QDateTime(QDate(2024, 1, 31), QTime(14, 30)));
    QString titolo;
    AlCalendario([&](TfkdlgData *dlg) {
        titolo = dlg->windowTitle();
        // The calendar handles keys in an inner view, so they go to whichever child holds its
        // focus, or to the calendar itself if none does.
        QWidget *vista = dlg->Calendario->focusWidget() ? dlg->Calendario->focusWidget() : dlg->Calendario;
        QTest::keyClick(vista, Qt::Key_PageUp);
        EXPECT_EQ(dlg->Calendario->selectedDate(), QDate(2024, 2, 29));
        EXPECT_EQ(dlg->Calendario->monthShown(), 2);
        QTest::mouseClick(dlg->btnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(ApriCalendario(campo, data));
    EXPECT_EQ(titolo, QStringLiteral("Calendario"));
    EXPECT_EQ(QDateTimeDaData(data), QDateTime(QDate(2024, 2, 29), QTime(14, 30)));
}

TEST(Calendario, TastiDelGiornoEAnnulla)
{
    QWidget finestra;
    auto *campo = new QLineEdit(&finestra);
    ASSERT_TRUE(MostraEAttiva(finestra));
    const TDateTime inizio = DataDaQDate(QDate(2024, 3, 15));
    TDateTime data = inizio;
    QList<QDate> viste;
    AlCalendario([&](TfkdlgData *dlg) {
        QWidget *vista = dlg->Calendario->focusWidget() ? dlg->Calendario->focusWidget() : dlg->Calendario;
        // From March 15: a month back to February 15, up a week to the 8th, down twice to the
        // 22nd, left to the 21st, right twice to the 23rd.
        for (Qt::Key k : {Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                          Qt::Key_Right}) {
            QTest::keyClick(vista, k);
            viste.append(dlg->Calendario->selectedDate());
        }
        QTest::mouseClick(dlg->btnAnnulla, Qt::LeftButton);
    });
    // Cancel returns false and leaves the caller's value alone, although the selection inside the
    // dialog had moved to February 23.
    EXPECT_FALSE(ApriCalendario(campo, data));
    EXPECT_EQ(data, inizio);
    EXPECT_EQ(viste, (QList<QDate>{QDate(2024, 2, 15), QDate(2024, 2, 8), QDate(2024, 2, 15), QDate(2024, 2, 22),
                                   QDate(2024, 2, 21), QDate(2024, 2, 22), QDate(2024, 2, 23)}));
}

TEST(Calendario, InBassoADestraRestaDuePixelDentroLoSchermo)
{
    // Without a frame the window's geometry is also its outer edge, so the field really lies in
    // the screen's corner and both axes need clamping.
    QWidget finestra(nullptr, Qt::FramelessWindowHint);
    auto *campo = new QLineEdit(&finestra);
    const QRect schermo = finestra.screen()->availableGeometry();
    finestra.setGeometry(schermo.right() - 100, schermo.bottom() - 20, 100, 20);
    campo->setGeometry(0, 0, 100, 20);
    ASSERT_TRUE(MostraEAttiva(finestra));
    TDateTime data = DataDaQDate(QDate(2024, 1, 31));
    QRect posto;
    QDate scelto;
    AlCalendario([&](TfkdlgData *dlg) {
        posto = dlg->frameGeometry();
        // dlg is copied because it is a parameter of the enclosing lambda, gone by the time
        // finished is emitted.
        QObject::connect(dlg, &QDialog::finished, [&, dlg] { scelto = dlg->Calendario->selectedDate(); });
        // A double click on a day confirms as Ok does.
        auto *vista = dlg->Calendario->findChild<QAbstractItemView *>();
        ASSERT_NE(vista, nullptr);
        // A cell in the middle of the grid belongs to the shown month. Which day it holds depends
        // on the locale's first weekday, so the result is compared with the dialog's own
        // selection, not a fixed date.
        const QPoint giorno = vista->visualRect(vista->model()->index(3, 3)).center();
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, giorno);
        QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, giorno);
    });
    ASSERT_TRUE(ApriCalendario(campo, data));
    // right() is inclusive, so two free pixels remain between the dialog and the edge.
    EXPECT_EQ(posto.right(), schermo.right() - 2);
    EXPECT_EQ(posto.bottom(), schermo.bottom() - 2);
    EXPECT_TRUE(scelto.isValid());
    EXPECT_EQ(QDateDaData(data), scelto);
}

TEST(Calendario, UnaDataDigitataSiVedeComeScrittaESceglieIlGiorno)
{
    QWidget finestra;
    auto *campo = new QLineEdit(&finestra);
    ASSERT_TRUE(MostraEAttiva(finestra));
    TDateTime data = DataDaQDateTime(QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    QStringList mostrati;
    AlCalendario([&](TfkdlgData *dlg) {
        QWidget *vista = dlg->Calendario->focusWidget() ? dlg->Calendario->focusWidget() : dlg->Calendario;
        for (const QChar c : QStringLiteral("17/12/2026")) {
            QTest::keyClicks(vista, QString(c));
            mostrati << dlg->lbDigitato->text();
        }
        EXPECT_TRUE(dlg->lbDigitato->isVisible());
        // The calendar's own typing editor never shows up.
        EXPECT_FALSE(dlg->Calendario->isDateEditEnabled());
        EXPECT_EQ(dlg->Calendario->selectedDate(), QDate(2026, 12, 17));
        // The shortened text is no longer a complete date, but it doesn't undo the choice: Ok
        // still returns December 17.
        QTest::keyClick(vista, Qt::Key_Backspace);
        EXPECT_EQ(dlg->Digitato(), QStringLiteral("17/12/202"));
        QTest::mouseClick(dlg->btnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(ApriCalendario(campo, data));
    // Guards the indexing below: one entry per typed character, so entry 3 is the text after four
    // keys.
    ASSERT_EQ(mostrati.size(), 10);
    EXPECT_EQ(mostrati[3], QStringLiteral("Data: 17/1"));
    EXPECT_EQ(mostrati[4], QStringLiteral("Data: 17/12"));
    EXPECT_EQ(mostrati[9], QStringLiteral("Data: 17/12/2026"));
    EXPECT_EQ(QDateTimeDaData(data).date(), QDate(2026, 12, 17));
}

// The order is day, month, year, split by slashes or dots or written as eight digits without
// separators. Single-digit days and months pass, but the year needs four digits. An impossible day
// such as February 31 gives an invalid date and is not cut to the month's end as Page Up does.
TEST(Calendario, DateDigitate)
{
    const std::pair<const char *, QDate> casi[] = {
        {"17/12/2026", QDate(2026, 12, 17)}, {"1.2.2026", QDate(2026, 2, 1)}, {"17122026", QDate(2026, 12, 17)},
        {"17/12/202", QDate()},              {"17/1", QDate()},              {"31/02/2026", QDate()},
        {"", QDate()},                       {"//2026", QDate()}};
    for (const auto &[testo, atteso] : casi)
        EXPECT_EQ(TfkdlgData::DataDigitata(QLatin1String(testo)), atteso) << testo;
}
