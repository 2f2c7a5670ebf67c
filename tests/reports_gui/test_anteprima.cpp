/*
 * Drives the print preview as a user would, with clicks, keys, wheel events and modal dialogs,
 * then checks the window, the files on disk and the recorded messages. The fixture gives each test
 * a scripted user, a login database for the export devices and a sample document shared by the
 * whole run. Modal calls block, so the action on a dialog is queued before the call that opens it.
 * The spool link, the device registry, the last export choice and the look settings outlive a
 * single window, so they are reset or put back around the tests that touch them.
 */
#include "login_prova.h"
#include "data/sql_testo.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/pipeline_report.h"
#include "reports/output/annullamento_stampa.h"
#include "reports/output/dialogo_esportazione.h"
#include "reports/output/anteprima_report.h"
#include "reports/output/collegamenti_stampa.h"
#include "reports/output/esportazione_report.h"
#include "ui/controls/risorse_immagini.h"
#include "reports/esempio_report.h"
#include "attesa.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include <QAction>
#include <QCheckBox>
#include <QSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
using A = TAzioneAnteprima;

// The spool's link as the spool installs it, answering with the file given; put back on leaving.
struct SpoolFinto {
    // The file name handed to the preview. When it is empty the link returns false, as if the user
    // had given up; a test may change it between two calls.
    QString Risposta;
    // Proposti and Apertura grow together, one entry per call: the name proposed, and true for
    // opening or false for saving.
    QStringList Proposti;
    QList<bool> Apertura;
    explicit SpoolFinto(QString risposta = {}) : Risposta(std::move(risposta))
    {
        // The lambda holds this, so the object must stay in place for as long as the link is
        // installed.
        FunzioneNomeFileSpool() = [this](QWidget *, const QString &proposto, bool apri, int, QString &file) {
            Proposti << proposto;
            Apertura << apri;
            file = Risposta;
            return !Risposta.isEmpty();
        };
    }
    // The link is cleared, not set back to an earlier one, so two of these objects must not
    // overlap: the first to go would take the link from the other.
    ~SpoolFinto() { FunzioneNomeFileSpool() = nullptr; }
};

// A login database named "DBLogon" whose export devices the first preview reads; without row 0
// there are none. The registry is freed again at the end.
struct LoginDispositivi {
    // Members are destroyed in reverse order, so Login goes before the folder it was opened with.
    QTemporaryDir Dir;
    TXDatabase Login;
    LoginDispositivi()
    {
        Login.SetDatabaseName(QStringLiteral("DBLogon"));
        ApriLoginProva(Dir, Login);
        // A registry filled in an earlier test would hide this database. Dropping it makes the
        // next preview read the devices again.
        TXPrintDevices::Distruggi();
    }
    ~LoginDispositivi() { TXPrintDevices::Distruggi(); }
    // Writes the device row, one library name per value. It has to run before the first preview of
    // the test opens, since that is when the devices are read.
    void RigaZero(const QStringList &librerie)
    {
        QStringList valori;
        for (const QString &l : librerie)
            valori << QuotedStr(l);
        // The insert names no columns, so the list must match the table in number and order. The
        // tests pass five names; an empty one goes in as an empty SQL text, not as a null.
        Login.ExecuteDirect(QStringLiteral("INSERT INTO ExportDevices VALUES (0, %1)").arg(valori.join(QLatin1Char(','))));
    }
};

// Ui and Dispositivi are built anew for each test, before SetUp runs, while Doc refers to one
// document that is generated once and is only read.
class Anteprima : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The export dialog keeps the last choice of the process: each test starts from the first.
        TFXPrintExport::VisualizzaPrecedente() = true;
        // The tests turn to the second page and look for text on a later one, so a shorter sample
        // would make them meaningless.
        ASSERT_GE(Doc.Pagine.size(), 3);
    }
    // Sets the first choice again for tests that run later without this fixture.
    void TearDown() override { TFXPrintExport::VisualizzaPrecedente() = true; }
    // Opens the sample in a window owned by the caller and waits until it is on screen, which the
    // clicks and picture grabs that follow rely on. The function returns nothing because the
    // ASSERT macros require it.
    void Apri(TppXPrintPreview &w, const TOpzioniAnteprima &o = {})
    {
        QString errore;
        ASSERT_TRUE(w.ApriDocumento(Doc, o, errore)) << errore.toStdString();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Writes the document as an archive inside dir and returns its path. The file goes when dir
    // does, so dir must outlive the window that shows it.
    static QString Archivio(const QTemporaryDir &dir, const TDocumentoReport &doc, const QString &nome)
    {
        const QString f = dir.filePath(nome);
        ScriviArchivio(doc, f);
        return f;
    }

    UiScriptata Ui;
    LoginDispositivi Dispositivi;
    const TDocumentoReport &Doc = Campione();

    // Made once, after the application.
    static const TDocumentoReport &Campione()
    {
        static const TDocumentoReport d = Esempio(90).doc;
        return d;
    }
};

// Runs `azione` on the next modal window once the event loop of a modal call starts.
template <class F> void AlProssimoModale(F azione)
{
    // A zero timer fires only once an event loop runs, here the one of the modal call made next.
    // Any loop started in between would run the action too early, with no modal window there.
    QTimer::singleShot(0, [azione] {
        QWidget *m = QApplication::activeModalWidget();
        ASSERT_NE(m, nullptr);
        // The keys go to the dialog, as on a desktop where it takes the focus.
        m->activateWindow();
        // Activation may take effect later than the call, so this waits for it before the action
        // starts typing.
        ASSERT_TRUE(Attendi([m] { return QApplication::activeWindow() == m; }));
        azione(m);
    });
}
}  // namespace

// Follows one full round of the zoom button. The list names the zoom in force, while the tooltip
// names the one the next click will give.
TEST_F(Anteprima, IlPulsanteDelloZoomPassaPerCentoPaginaInteraELarghezza)
{
    TppXPrintPreview w;
    Apri(w);
    QPrintPreviewWidget *p = w.Anteprima();
    QToolButton *zoom = w.Pulsante(A::Zoom);
    ASSERT_NE(zoom, nullptr);
    // Activation: page width, and the button offers 100 percent.
    EXPECT_EQ(p->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_EQ(w.ListaZoom()->currentText(), QStringLiteral("Larghezza della pagina"));
    EXPECT_EQ(zoom->toolTip(), QStringLiteral("100%"));

    // Each row is the state after one more click: the mode, the text of the list, the zoom offered
    // next and the number kept in the action. The first click gives 100% with number 4 and offers
    // the whole page.
    const struct {
        QPrintPreviewWidget::ZoomMode modo;
        const char *lista, *offerta;
        int numero;
    } passi[] = {
        {QPrintPreviewWidget::CustomZoom, "100%", "Pagina intera", 4},
        {QPrintPreviewWidget::FitInView, "Pagina intera", "Larghezza della pagina", 5},
        {QPrintPreviewWidget::FitToWidth, "Larghezza della pagina", "100%", 6},
    };
    for (const auto &s : passi) {
        QTest::mouseClick(zoom, Qt::LeftButton);
        EXPECT_EQ(p->zoomMode(), s.modo) << s.lista;
        EXPECT_EQ(w.ListaZoom()->currentText(), QString::fromLatin1(s.lista));
        EXPECT_EQ(zoom->toolTip(), QString::fromLatin1(s.offerta));
        EXPECT_EQ(w.Azione(A::Zoom)->data().toInt(), s.numero);
    }
    // The fourth click closes the round and is back at 100%, a factor of 1.0. This also sets the
    // starting point for the click on the page below.
    QTest::mouseClick(zoom, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(p->zoomFactor(), 1.0);

    // A click on the page acts as the button.
    QTest::mouseClick(w.AreaPagina()->viewport(), Qt::LeftButton);
    EXPECT_EQ(p->zoomMode(), QPrintPreviewWidget::FitInView);
}

TEST_F(Anteprima, PaginaInteraDallaListaEPoiIlPulsanteDaLaLarghezza)
{
    TppXPrintPreview w;
    Apri(w);
    QComboBox *lista = w.ListaZoom();
    lista->setFocus();
    // Down from "Larghezza della pagina" is "Pagina intera".
    QTest::keyClick(lista, Qt::Key_Down);
    ASSERT_EQ(lista->currentText(), QStringLiteral("Pagina intera"));
    EXPECT_EQ(w.Anteprima()->zoomMode(), QPrintPreviewWidget::FitInView);
    // A choice in the list hands the focus to the page area, so the page keys work at once. The
    // list needs the focus again before the next key is sent to it.
    EXPECT_TRUE(w.AreaPagina()->hasFocus());
    QTest::mouseClick(w.Pulsante(A::Zoom), Qt::LeftButton);
    EXPECT_EQ(w.Anteprima()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_EQ(lista->currentText(), QStringLiteral("Larghezza della pagina"));

    // A percentage sets that factor.
    lista->setFocus();
    // Home selects the first entry of the list, which is 200%, hence the factor 2.0.
    QTest::keyClick(lista, Qt::Key_Home);
    EXPECT_EQ(lista->currentText(), QStringLiteral("200%"));
    EXPECT_DOUBLE_EQ(w.Anteprima()->zoomFactor(), 2.0);
    EXPECT_EQ(w.Anteprima()->zoomMode(), QPrintPreviewWidget::CustomZoom);
}

// With Ctrl the keys turn pages, without it they scroll within the page area; the two halves of
// the test keep these apart.
TEST_F(Anteprima, ITastiEIPulsantiSfoglianoLePagine)
{
    TppXPrintPreview w;
    Apri(w);
    const int n = w.NumeroPagine();
    EXPECT_EQ(w.PaginaCorrente(), 1);
    EXPECT_FALSE(w.Azione(A::Prima)->isEnabled());
    QTest::keyClick(w.AreaPagina(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.PaginaCorrente(), n);
    // The pattern holds %1 twice and a single arg fills both, so with 5 pages it reads "Pagina 5
    // di 5".
    EXPECT_EQ(w.EtichettaPagina()->text(), QStringLiteral("Pagina %1 di %1").arg(n));
    QTest::keyClick(w.AreaPagina(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(w.PaginaCorrente(), n - 1);
    QTest::keyClick(w.AreaPagina(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w.PaginaCorrente(), 1);
    QTest::mouseClick(w.Pulsante(A::Successiva), Qt::LeftButton);
    EXPECT_EQ(w.PaginaCorrente(), 2);
    QTest::mouseClick(w.Pulsante(A::Ultima), Qt::LeftButton);
    EXPECT_EQ(w.PaginaCorrente(), n);
    EXPECT_FALSE(w.Azione(A::Successiva)->isEnabled());

    // The wheel and the pop-up's keys scroll the page area.
    QScrollBar *barra = w.AreaPagina()->verticalScrollBar();
    QTest::keyClick(w.AreaPagina(), Qt::Key_Home, Qt::ControlModifier);
    // The later checks compare with this value, not with 0, so they do not depend on where the bar
    // stands at the top of page 1.
    const int inizio = barra->value();
    // Sends one wheel event to the viewport and tells whether it was accepted. An angle of 120 is
    // one notch of a common wheel; a negative value scrolls down.
    auto ruota = [&](int passo) {
        const QPointF punto(50, 50);
        QWheelEvent e(punto, w.AreaPagina()->viewport()->mapToGlobal(punto), QPoint(), QPoint(0, passo), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.AreaPagina()->viewport(), &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(ruota(-120));
    const int giu = barra->value();
    EXPECT_GT(giu, inizio);
    EXPECT_TRUE(ruota(120));
    EXPECT_EQ(barra->value(), inizio);
    w.AreaPagina()->setFocus();
    QTest::keyClick(w.AreaPagina(), Qt::Key_PageDown);
    // The bar is back at inizio when the key is pressed, so this shows that one PageDown goes
    // further than one wheel notch.
    EXPECT_GT(barra->value(), giu);
    QTest::keyClick(w.AreaPagina(), Qt::Key_PageUp);
    EXPECT_EQ(barra->value(), inizio);
    QTest::keyClick(w.AreaPagina(), Qt::Key_Down);
    EXPECT_GT(barra->value(), inizio);
}

TEST_F(Anteprima, VaiAPaginaConLettereLasciaLaPagina)
{
    TppXPrintPreview w;
    Apri(w);
    const int n = w.NumeroPagine();
    // Queues the typing, then triggers the action, which returns only after Return has closed the
    // dialog, so the current page can be checked straight away. The text is captured by value
    // because the lambda runs later, and selectAll makes it replace the number already in the box.
    auto vai = [&](const QString &testo) {
        AlProssimoModale([testo](QWidget *m) {
            EXPECT_EQ(m->windowTitle(), QStringLiteral("Vai a pagina"));
            auto *edit = m->findChild<QLineEdit *>(QStringLiteral("edPagina"));
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, testo);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        w.Azione(A::VaiAPagina)->trigger();
    };
    vai(QStringLiteral("2"));
    EXPECT_EQ(w.PaginaCorrente(), 2);
    vai(QStringLiteral("abc"));
    EXPECT_EQ(w.PaginaCorrente(), 2);
    // A number past the end is brought back to the last page, unlike text that is no number, which
    // changes nothing.
    vai(QStringLiteral("999"));
    EXPECT_EQ(w.PaginaCorrente(), n);
    // "&Annulla" goes nowhere.
    AlProssimoModale([n](QWidget *m) {
        // The box opens with the current page, which is n after the step before. Writing 1 before
        // cancelling shows that the text typed is dropped.
        auto *edit = m->findChild<QLineEdit *>(QStringLiteral("edPagina"));
        EXPECT_EQ(edit->text(), QString::number(n));
        edit->setText(QStringLiteral("1"));
        QTest::mouseClick(m->findChild<QPushButton *>(QStringLiteral("btnAnnulla")), Qt::LeftButton);
    });
    w.Azione(A::VaiAPagina)->trigger();
    EXPECT_EQ(w.PaginaCorrente(), n);
}

TEST_F(Anteprima, EscChiudeEIlTemporaneoSparisceMaUnArchivioDellUtenteResta)
{
    // Filled by the modal action while the preview is open and read after it has closed, to
    // compare the same path before and after.
    QString temporaneo;
    AlProssimoModale([&](QWidget *m) {
        auto *w = qobject_cast<TppXPrintPreview *>(m);
        ASSERT_NE(w, nullptr);
        temporaneo = w->FileArchivio();
        EXPECT_TRUE(QFile::exists(temporaneo));
        EXPECT_TRUE(w->isMaximized());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Anteprima di stampa"));
        QTest::keyClick(w->AreaPagina(), Qt::Key_Escape);
    });
    EXPECT_TRUE(MostraAnteprimaReport(nullptr, Doc));
    EXPECT_FALSE(temporaneo.isEmpty());
    EXPECT_FALSE(QFile::exists(temporaneo));

    QTemporaryDir dir;
    // The same Esc now closes a preview opened on a file of the user's own. Only the archive the
    // preview made for itself may be deleted.
    const QString mio = Archivio(dir, Doc, QStringLiteral("mia.raf"));
    AlProssimoModale([](QWidget *m) {
        auto *w = qobject_cast<TppXPrintPreview *>(m);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->DaArchivio());
        QTest::keyClick(w->AreaPagina(), Qt::Key_Escape);
    });
    EXPECT_TRUE(MostraArchivioReport(nullptr, mio));
    EXPECT_TRUE(QFile::exists(mio));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(Anteprima, UnArchivioEstraneoOTroncatoESpiegatoSenzaAprireNulla)
{
    QTemporaryDir dir;
    const QString estraneo = dir.filePath(QStringLiteral("estraneo.raf"));
    {
        QFile f(estraneo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("non sono una stampa");
    }
    const QString troncato = Archivio(dir, Doc, QStringLiteral("troncato.raf"));
    // Half the file keeps the beginning and loses the end. It is thus recognised as a print and
    // reported as damaged, while the plain text above is reported as foreign.
    QFile::resize(troncato, QFileInfo(troncato).size() / 2);
    EXPECT_FALSE(MostraArchivioReport(nullptr, estraneo));
    EXPECT_FALSE(MostraArchivioReport(nullptr, troncato));
    EXPECT_FALSE(MostraArchivioReport(nullptr, dir.filePath(QStringLiteral("manca.raf"))));
    // One message per refused file, in the order of the calls: foreign, truncated, missing.
    ASSERT_EQ(Ui.Messaggi.size(), 3);
    EXPECT_TRUE(Ui.Messaggi.at(0).testo.contains(QStringLiteral("non è stata creata da KP7 Lirra")));
    EXPECT_TRUE(Ui.Messaggi.at(1).testo.contains(QStringLiteral("danneggiata o incompleta")));
    EXPECT_TRUE(Ui.Messaggi.at(2).testo.contains(QStringLiteral("non può essere aperta")));
}

TEST_F(Anteprima, ApriESalvaRestanoNascostiSenzaLoSpool)
{
    TppXPrintPreview w;
    Apri(w);
    EXPECT_FALSE(w.Azione(A::Apri)->isVisible());
    EXPECT_FALSE(w.Azione(A::SalvaConNome)->isVisible());
    // The link is installed after the first preview was opened and before the second is built, so
    // only the second is checked for the two actions.
    SpoolFinto spool;
    TppXPrintPreview con;
    Apri(con);
    EXPECT_TRUE(con.Azione(A::Apri)->isVisible());
    EXPECT_TRUE(con.Azione(A::SalvaConNome)->isVisible());
}

TEST_F(Anteprima, SalvaConNomeCopiaLArchivioEDiceQuandoNonPuo)
{
    QTemporaryDir dir;
    const QString dest = dir.filePath(QStringLiteral("salvata.raf"));
    {
        QFile f(dest);  // an older print of the same name is replaced
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A long filler: were the file overwritten without being cut first, the end of these bytes
        // would stay behind the new archive.
        f.write(QByteArray(10'000'000, 'x'));
    }
    SpoolFinto spool(dest);
    TppXPrintPreview w;
    Apri(w);
    w.Azione(A::SalvaConNome)->trigger();
    // The name proposed is the document's own, and false tells the link that a file is to be
    // saved.
    EXPECT_EQ(spool.Proposti, QStringList{QStringLiteral("Elenco clienti")});
    EXPECT_EQ(spool.Apertura, QList<bool>{false});
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    EXPECT_EQ(LeggiArchivio(dest).Pagine.size(), Doc.Pagine.size());

    // Saved on itself, the archive stays whole.
    spool.Risposta = w.FileArchivio();
    w.Azione(A::SalvaConNome)->trigger();
    EXPECT_EQ(LeggiArchivio(w.FileArchivio()).Pagine.size(), Doc.Pagine.size());

    // The folder "manca" was never created, so the copy cannot be written there.
    spool.Risposta = dir.filePath(QStringLiteral("manca/salvata.raf"));
    w.Azione(A::SalvaConNome)->trigger();
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_TRUE(Ui.Messaggi.at(0).testo.startsWith(
        QStringLiteral("Impossibile salvare la stampa '%1': ").arg(spool.Risposta)));
    // The message must be longer than its fixed beginning, which means that a reason follows the
    // file name.
    EXPECT_GT(Ui.Messaggi.at(0).testo.size(), QStringLiteral("Impossibile salvare la stampa '%1': ").arg(spool.Risposta).size());
}

TEST_F(Anteprima, ApriMostraLaStampaSceltaELEstraneaLasciaQuellaDiPrima)
{
    QTemporaryDir dir;
    const TDocumentoReport piccolo = Esempio(5).doc;
    const QString altro = Archivio(dir, piccolo, QStringLiteral("altra.raf"));
    SpoolFinto spool(altro);
    TppXPrintPreview w;
    Apri(w);
    // Kept now, because FileArchivio gives the chosen archive once another print has been opened.
    const QString temporaneo = w.FileArchivio();
    w.Azione(A::Apri)->trigger();
    EXPECT_EQ(spool.Apertura, QList<bool>{true});
    EXPECT_EQ(w.NumeroPagine(), piccolo.Pagine.size());
    EXPECT_EQ(w.Anteprima()->pageCount(), piccolo.Pagine.size());
    EXPECT_EQ(w.FileArchivio(), altro);
    EXPECT_TRUE(w.DaArchivio());
    // The temporary archive of the first print goes as soon as another takes its place, not only
    // when the window closes.
    EXPECT_FALSE(QFile::exists(temporaneo));

    // A failed opening must leave file and page count as they were, so both are compared with the
    // archive opened before.
    spool.Risposta = dir.filePath(QStringLiteral("non_esiste.raf"));
    w.Azione(A::Apri)->trigger();
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(w.FileArchivio(), altro);
    EXPECT_EQ(w.NumeroPagine(), piccolo.Pagine.size());
}

// RigaZero is not called here, so the registry finds no export device.
TEST_F(Anteprima, EsportaDisattivatoSenzaDispositivi)
{
    TppXPrintPreview w;
    Apri(w);
    EXPECT_FALSE(w.Azione(A::Esporta)->isEnabled());
    EXPECT_FALSE(w.Pulsante(A::Esporta)->isEnabled());
    // The disabled button shows the disabled picture.
    const QIcon icona = w.Pulsante(A::Esporta)->icon();
    EXPECT_NE(icona.pixmap(24, QIcon::Disabled).toImage(), icona.pixmap(24, QIcon::Normal).toImage());
    w.Azione(A::Esporta)->trigger();
    // The preview is modal itself, so it is still the active modal window if no export dialog came
    // up over it.
    EXPECT_EQ(QApplication::activeModalWidget(), &w);
}

TEST_F(Anteprima, LaRicercaTrovaIlTestoSoloSeIlReportLaConsente)
{
    {
        TppXPrintPreview w;
        Apri(w);
        EXPECT_FALSE(w.Azione(A::Ricerca)->isVisible());
    }
    TppXPrintPreview w;
    TOpzioniAnteprima o;
    o.RicercaTesto = true;
    o.MostraNomeDocumento = true;
    Apri(w, o);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Elenco clienti"));
    ASSERT_TRUE(w.Azione(A::Ricerca)->isVisible());
    EXPECT_FALSE(w.BarraRicerca()->isVisible());
    QTest::mouseClick(w.Pulsante(A::Ricerca), Qt::LeftButton);
    ASSERT_TRUE(w.BarraRicerca()->isVisible());
    // The 70th row is on the third page.
    int pagina = -1;
    // The page is looked up in the document rather than written as a fixed number. The loop counts
    // from 0 and pagina from 1, with -1 for not found.
    for (int p = 0; p < Doc.Pagine.size() && pagina < 0; ++p)
        for (const TTestoPagina &t : Doc.Pagine.at(p).Testi)
            if (t.Testo.startsWith(QStringLiteral("Città di Forlì n. 70 ")))
                pagina = p + 1;
    ASSERT_GT(pagina, 1);
    // The run found is highlighted on its page.
    auto evidenziati = [&] {
        const QImage img = w.AreaPagina()->viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.red() > 200 && c.green() > 180 && c.blue() < 160;
            }
        return n;
    };
    EXPECT_EQ(evidenziati(), 0);
    // Typed in capitals, accented letter included, while the document has "Forlì n. 70": the
    // search ignores case.
    QTest::keyClicks(w.EditRicerca(), QStringLiteral("FORLÌ N. 70 "));
    QTest::keyClick(w.EditRicerca(), Qt::Key_Return);
    EXPECT_EQ(w.PaginaCorrente(), pagina);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    EXPECT_GT(evidenziati(), 100);

    w.EditRicerca()->clear();
    QTest::keyClicks(w.EditRicerca(), QStringLiteral("Bologna"));
    QTest::keyClick(w.EditRicerca(), Qt::Key_Return);
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi.at(0).testo, QStringLiteral("Il testo \"Bologna\" non è stato trovato."));
    // A search without a hit leaves the reader on the page of the last one.
    EXPECT_EQ(w.PaginaCorrente(), pagina);
}

TEST(RicercaAnteprima, LaRicercaGiraIlDocumentoUnaVolta)
{
    TDocumentoReport d;
    d.Pagine.resize(3);
    // Page 1 is left without texts, so the search has to cross an empty page on its way from page
    // 0 to page 2.
    d.Pagine[0].Testi = {{{}, {}, 0, QStringLiteral("alfa")}, {{}, {}, 0, QStringLiteral("beta")}};
    d.Pagine[2].Testi = {{{}, {}, 0, QStringLiteral("Alfabeto")}};
    // Both are read and written: they hold the last hit, page and text counted from 0, and the
    // search goes on after it. An index of -1 stands before the first text, so text 0 can be the
    // first hit.
    int p = 0, i = -1;
    ASSERT_TRUE(CercaTestoDocumento(d, QStringLiteral("ALFA"), p, i));
    EXPECT_EQ(std::pair(p, i), std::pair(0, 0));
    // From page 0, text 0 the next text is "beta", page 1 has none, and "Alfabeto" on page 2
    // matches because part of a word is enough.
    ASSERT_TRUE(CercaTestoDocumento(d, QStringLiteral("alfa"), p, i));
    EXPECT_EQ(std::pair(p, i), std::pair(2, 0));
    // Round again to the first.
    ASSERT_TRUE(CercaTestoDocumento(d, QStringLiteral("alfa"), p, i));
    EXPECT_EQ(std::pair(p, i), std::pair(0, 0));
    // The only hit is found again from itself.
    p = 0, i = 1;
    ASSERT_TRUE(CercaTestoDocumento(d, QStringLiteral("beta"), p, i));
    EXPECT_EQ(std::pair(p, i), std::pair(0, 1));
    EXPECT_FALSE(CercaTestoDocumento(d, QStringLiteral("gamma"), p, i));
    // With no pages at all the search ends with false, whatever the starting position.
    EXPECT_FALSE(CercaTestoDocumento(TDocumentoReport(), QStringLiteral("alfa"), p, i));
}

// Takes the export through its dialog from a saved archive, which offers a page range; the next
// test shows that a generated report does not.
TEST_F(Anteprima, LEsportazioneDiUnArchivioOffreLeSuePagineEScriveLIntervallo)
{
    const QString q = QStringLiteral("Quillon4.dll");
    // Only the first and the last of the five fields name a library, which gives the two entries,
    // PDF and text, that the dialog is expected to list.
    Dispositivi.RigaZero({q, QString(), QString(), QString(), q});
    QTemporaryDir dir;
    const QString archivio = Archivio(dir, Doc, QStringLiteral("elenco.raf"));
    // The folder "uscite" does not exist yet, so the file can be read back only if the export
    // creates it.
    const QString uscita = dir.filePath(QStringLiteral("uscite/elenco.txt"));
    TppXPrintPreview w;
    w.ApriArchivio(archivio);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(w.Pulsante(A::Esporta)->isEnabled());
    const int n = w.NumeroPagine();
    AlProssimoModale([&](QWidget *m) {
        auto *d = qobject_cast<TFXPrintExport *>(m);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->ListaTipi()->count(), 2);
        EXPECT_EQ(d->ListaTipi()->itemText(1), QStringLiteral("File di testo"));
        EXPECT_TRUE(d->NomeFile().endsWith(QStringLiteral("/Elenco clienti.pdf")));
        ASSERT_TRUE(d->PagineVisibili());
        EXPECT_EQ(d->DaPagina(), 1);
        EXPECT_EQ(d->APagina(), n);
        EXPECT_EQ(d->EditA()->maximum(), n);
        d->ListaTipi()->setFocus();
        // Moves from the first type to entry 1, the text file. The path typed next replaces the
        // PDF name proposed.
        QTest::keyClick(d->ListaTipi(), Qt::Key_Down);
        d->EditFile()->selectAll();
        QTest::keyClicks(d->EditFile(), uscita);
        d->EditDa()->selectAll();
        QTest::keyClicks(d->EditDa(), QStringLiteral("2"));
        d->EditA()->selectAll();
        QTest::keyClicks(d->EditA(), QStringLiteral("2"));
        // QTest clicks the centre of a widget by default. The point near the left edge hits the
        // box itself, and the click clears it, so the finished file is not opened.
        QTest::mouseClick(d->CheckVisualizza(), Qt::LeftButton, {}, QPoint(5, d->CheckVisualizza()->height() / 2));
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
    });
    // The click returns only after the queued action has closed the dialog and the export has
    // ended.
    QTest::mouseClick(w.Pulsante(A::Esporta), Qt::LeftButton);
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Esportazione terminata")});
    EXPECT_TRUE(Ui.FileAperti.isEmpty());
    QFile f(uscita);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(f.readAll());
    // Page 2 only: rows past the first page, not the title.
    EXPECT_FALSE(testo.contains(QStringLiteral("Elenco dei clienti")));
    // The space after the number matters: without it "n. 1" would also match "n. 10" or "n. 19".
    EXPECT_FALSE(testo.contains(QStringLiteral("Forlì n. 1 ")));
    // The texts that must be absent would be absent from an empty file too; the footer's label
    // proves that a page was written.
    EXPECT_TRUE(testo.contains(QStringLiteral("Pagina:")));
    EXPECT_FALSE(testo.contains(QStringLiteral("Forlì n. 90 ")));
}

TEST_F(Anteprima, LEsportazioneDiUnReportGeneratoNonOffrePagineEApreIlFile)
{
    // The library name is spelt with other capitals than in the test above and must still be
    // recognised.
    Dispositivi.RigaZero({QStringLiteral("quillon4.DLL"), QString(), QString(), QString(), QString()});
    QTemporaryDir dir;
    const QString uscita = dir.filePath(QStringLiteral("elenco.pdf"));
    TppXPrintPreview w;
    Apri(w);
    AlProssimoModale([&](QWidget *m) {
        auto *d = qobject_cast<TFXPrintExport *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->PagineVisibili());
        EXPECT_TRUE(d->CheckVisualizza()->isChecked());
        d->SetNomeFile(uscita);
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
    });
    w.Azione(A::Esporta)->trigger();
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    // With the box left ticked the file is opened at the end, and this takes the place of the
    // message that the export has ended.
    EXPECT_EQ(Ui.FileAperti, QStringList{uscita});
    EXPECT_TRUE(QFile::exists(uscita));

    // Given up, nothing is written.
    AlProssimoModale([](QWidget *m) {
        QTest::mouseClick(m->findChild<QPushButton *>(QStringLiteral("btnAnnulla")), Qt::LeftButton);
    });
    // Removed first, so that a file found afterwards could only come from the export that was
    // cancelled.
    QFile::remove(uscita);
    w.Azione(A::Esporta)->trigger();
    EXPECT_FALSE(QFile::exists(uscita));
}

TEST_F(Anteprima, UnaLibreriaSbagliataEDettaUnaVoltaEIlPdfRegistratoPrimaResta)
{
    // The first library is valid and the second is not, so the reading fails after one device has
    // been registered.
    Dispositivi.RigaZero({QStringLiteral("Quillon4.dll"), QStringLiteral("Altro.dll"), QString(), QString(), QString()});
    TppXPrintPreview w;
    Apri(w);
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_TRUE(Ui.Messaggi.at(0).testo.startsWith(QStringLiteral("Errore durante l'inizializzazione del \"Print Devices\":")));
    EXPECT_TRUE(Ui.Messaggi.at(0).testo.endsWith(QStringLiteral("Libreria \"Altro.dll\" non valida o non trovata.")));
    // The PDF registered before the failure stays.
    EXPECT_TRUE(w.Azione(A::Esporta)->isEnabled());
    // A second preview in the same run must not repeat the message, so the count stays at 1.
    TppXPrintPreview altra;
    Apri(altra);
    EXPECT_EQ(Ui.Messaggi.size(), 1);
}

TEST_F(Anteprima, ConIlNuovoAspettoIPulsantiPrendonoLeImmaginiDelPacchetto)
{
    const QImage vecchia(QStringLiteral(":/kp7/anteprima/XRPT_CLOSE.png"));
    ASSERT_FALSE(vecchia.isNull());
    {
        TppXPrintPreview w;
        Apri(w);
        // The icon is asked for at the picture's own size and converted to its pixel format, so
        // the comparison is about the pixels alone.
        EXPECT_EQ(w.Pulsante(A::Chiudi)->icon().pixmap(vecchia.size()).toImage().convertToFormat(vecchia.format()), vecchia);
    }
    // Both settings belong to the whole process, so they are remembered here and put back at the
    // end of the test.
    const bool nuovoAspetto = NewLook().UseNewLook();
    const QString cartella = NewLook().ResourceFolder();
    NewLook().SetResourceFolder(PercorsoProva(ppXResources));
    NewLook().SetUseNewLook(true);
    {
        TppXPrintPreview w;
        Apri(w);
        QImage attesa;
        // Loads the expected picture straight from the package, to compare it with the one the
        // Close button shows.
        NewLook().Buttons().AssignTo(QStringLiteral("Anteprima/Close.E"), attesa);
        ASSERT_FALSE(attesa.isNull());
        for (A a : {A::Chiudi, A::Prima, A::Precedente, A::Successiva, A::Ultima, A::Stampa, A::Zoom, A::Ricerca,
                    A::Esporta})
            EXPECT_FALSE(w.Pulsante(a)->icon().isNull()) << int(a);
        EXPECT_EQ(w.Pulsante(A::Chiudi)->icon().pixmap(attesa.size()).toImage().convertToFormat(attesa.format()), attesa);
        EXPECT_NE(w.Pulsante(A::Chiudi)->icon().pixmap(vecchia.size()).toImage().convertToFormat(vecchia.format()), vecchia);
    }
    NewLook().SetUseNewLook(nuovoAspetto);
    NewLook().SetResourceFolder(cartella);
}

TEST_F(Anteprima, LaStampaReplicaLePagineScelteESiFerma)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("stampa.pdf"));
    // Runs an outside program on the PDF and returns what it prints: pdfinfo for "info", pdftotext
    // for anything else, where "-" sends the text to standard output. Both programs must be found
    // on the path.
    auto testoPdf = [&](const char *opzione) {
        QProcess p;
        p.start(QString::fromLatin1(opzione) == QLatin1String("info") ? QStringLiteral("pdfinfo") : QStringLiteral("pdftotext"),
                QString::fromLatin1(opzione) == QLatin1String("info") ? QStringList{pdf} : QStringList{pdf, QStringLiteral("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    QStringList progresso;
    {
        // The printer lives in a block of its own, so it is destroyed, and done with the file,
        // before the PDF is read.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // A range beyond the end is kept within the document.
        EXPECT_TRUE(StampaPagine(printer, Doc, 2, 99, [&](const QString &t) {
            progresso << t;
            return true;
        }));
    }
    const int n = int(Doc.Pagine.size());
    EXPECT_EQ(progresso.size(), n - 1);
    // The progress counts the pages being printed, not those of the document. The range 2 to 99
    // becomes 2 to n, which is n - 1 pages, and the first of them is reported as 1.
    EXPECT_EQ(progresso.value(0), QStringLiteral("Stampo la pagina 1 su %1").arg(n - 1));
    EXPECT_TRUE(testoPdf("info").contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(n - 1))));
    const QString testo = testoPdf("text");
    EXPECT_FALSE(testo.contains(QStringLiteral("Elenco dei clienti")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Forlì n. 90 ")));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("fermata.pdf")));
    int chiamate = 0;
    // The callback answers true on call 1 and false on call 2, so the print stops at its second
    // page and makes no third call.
    EXPECT_FALSE(StampaPagine(printer, Doc, 1, n, [&](const QString &) { return ++chiamate < 2; }));
    EXPECT_EQ(chiamate, 2);
}

// Generation and preview run in a single call here: the cancel dialog follows the generator and
// the preview opens only if it was not stopped.
TEST_F(Anteprima, LaGenerazioneSeguitaDallAnnullamentoMostraLePagineOSiFerma)
{
    TReport r;
    r.NomeDocumento = QStringLiteral("Righe");
    r.Pipeline = QStringLiteral("P");
    // Forty records 30 high make 1200 in all, which is enough for the more than three pages
    // expected below.
    r.Banda(TTipoBanda::Dettaglio)->Altezza = 30;
    r.Dettaglio->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("T"), QRectF(0, 0, 50, 6))->Campo = QStringLiteral("N");
    TPipelineJIT p;
    p.Nome = QStringLiteral("P");
    p.NomiCampi = {QStringLiteral("N")};
    p.NumeroRecord = 40;
    p.OnValore = [](int rec, const QString &) -> QVariant { return rec; };
    TGeneratoreReport g(r);
    g.AggiungiPipeline(&p);
    bool propria = false;
    // The assignment is also the result, so the hook notes that it ran and lets the generation go
    // on.
    g.OnProgresso = [&](const QString &) { return propria = true; };

    // The preview, once it is there, is looked at and closed (the cancel dialog is modal before it).
    QList<int> pagine;
    // A repeating timer is used because the moment the preview appears is not known. While another
    // window is the active modal one the cast gives null and the tick does nothing.
    QTimer guardia;
    QObject::connect(&guardia, &QTimer::timeout, [&] {
        if (auto *w = qobject_cast<TppXPrintPreview *>(QApplication::activeModalWidget())) {
            pagine << w->NumeroPagine();
            EXPECT_EQ(w->Documento().NomeDocumento, QStringLiteral("Righe"));
            w->close();
        }
    });
    guardia.start(10);
    EXPECT_TRUE(MostraAnteprimaGenerata(nullptr, g));
    ASSERT_EQ(pagine.size(), 1);
    EXPECT_GT(pagine.at(0), 3);
    EXPECT_TRUE(Ui.Domande.isEmpty());

    // Stopped at the first page's question: nothing is shown.
    Ui.Rispondi(TRispostaUi::Si);
    // The zero timer runs inside the dialog's own event loop. The answer was queued just above, so
    // the question raised by this click is confirmed at once.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TXCancelDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->PulsanteAnnulla(), Qt::LeftButton);
    });
    EXPECT_FALSE(MostraAnteprimaGenerata(nullptr, g));
    EXPECT_EQ(Ui.Domande.size(), 1);
    // The repeating timer is still running, so a preview opened by this second call would have
    // added an entry.
    EXPECT_EQ(pagine.size(), 1);
    // The generator's own hook is back.
    TDocumentoReport d;
    // Generated directly, without the dialog, the report must call the hook set at the start of
    // the test.
    g.Genera(d);
    EXPECT_TRUE(propria);
}
