/*
 * Exercises the character-mode print window TfXAntepAghi from its page keys to the bytes sent to
 * the printer. It is fed by saved prints, by output built by hand and, in the last test, by the
 * TXStampaAghi engine. The fixture replaces the print dialog with a function that answers with
 * Scelta, while Stampante collects the jobs in place of a printer. When a call blocks on a modal
 * window, the steps are queued before it is made.
 */
#include "reports/printing/dlg_spool.h"
#include "reports/printing/finestra_aghi.h"
#include "reports/printing/stampa_aghi.h"
#include "stampante_raw_finta.h"
#include "ui/spool.h"
#include "ui_scriptata.h"

#include "data/client_dataset.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Lines "P<page> R<row>" of a print of `pagine` pages of `righe` lines, the first of each page in bold.
QStringList Righe(int pagine, int righe, int ultime = -1)
{
    QStringList l;
    for (int p = 1; p <= pagine; ++p) {
        // A negative `ultime` means a full last page. Righe(3, 72, 6) gives 72 + 72 + 6 = 150
        // lines.
        const int n = p == pagine && ultime >= 0 ? ultime : righe;
        for (int r = 1; r <= n; ++r)
            l << (r == 1 ? QStringLiteral("<g>P%1 R%2</G>") : QStringLiteral("P%1 R%2")).arg(p).arg(r);
    }
    return l;
}

// Each sequence is written as hexadecimal text, two digits per byte: "1B40" is sent as the bytes
// 1B 40. The lower-case "1b45" has to give the same bytes as upper case would.
TXEmulazione Emulazione()
{
    TXEmulazione e;
    e.Reset = QStringLiteral("1B40");
    e.Set10CPI = QStringLiteral("1B50");
    e.Set12CPI = QStringLiteral("1B4D");
    e.Set17CPI = QStringLiteral("0F");
    e.SetGrassetto = QStringLiteral("1b45");
    e.ResetGrassetto = QStringLiteral("1B46");
    e.SetSottolineato = QStringLiteral("1B2D01");
    e.ResetSottolineato = QStringLiteral("1B2D00");
    return e;
}

// The spool, the current printer and the dialog function are global. TearDown resets them, and in
// particular removes the dialog function, which captures this fixture and must not outlive it.
class FinestraAghi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The private spool folder is the fixture's own folder, so a print saved through the
        // dialog can be looked up in Dir.
        Spool().PathPrivata = Dir.path();
        ImpostaStampanteCorrente(QStringLiteral("Aghi-Ufficio"));
        // Records the question as "current page/total pages" and then answers with Scelta. While
        // Scelta is empty the dialog counts as cancelled.
        FunzioneDialogoStampaAghi() = [this](QWidget *, int totale, int corrente, TSceltaStampaAghi &s) {
            Dialoghi << QStringLiteral("%1/%2").arg(corrente).arg(totale);
            if (!Scelta)
                return false;
            s = *Scelta;
            return true;
        };
    }
    void TearDown() override
    {
        Spool() = TXSpool();
        FunzioneDialogoStampaAghi() = nullptr;
        ImpostaStampanteCorrente(QString());
    }

    // A saved print: its lines and its definition file.
    QString Salvata(const char *nome, const QStringList &righe, int righePagina)
    {
        const QString file = Dir.filePath(QString::fromLatin1(nome));
        ScriviRigheTesto(file, righe);
        // The definition is stored beside the print and holds what the text alone cannot tell: the
        // rows per page, the pitch sequences and the printer's emulation.
        TDefinizioneStampaAghi d;
        d.Righe = righePagina;
        d.InizioFont = QStringLiteral("1B4D");
        d.FineFont = QStringLiteral("1B40");
        d.Emulazione = Emulazione();
        d.Scrivi(TDefinizioneStampaAghi::NomeFile(file));
        return file;
    }

    // The engine's output as the engine hands it over.
    TParametriUscitaAghi Uscita(const QStringList &righe, int righePagina, bool anteprima)
    {
        // Here the pitches are numbers looked up in the emulation, unlike the ready sequences of a
        // saved print. As the tests below show, 3 at the start gives 0F, and 1 at the end gives
        // the reset 1B 40 followed by 1B 50.
        TParametriUscitaAghi p;
        p.File = Dir.filePath(QStringLiteral("ksa.tmp"));
        ScriviRigheTesto(p.File, righe);
        p.Emulazione = Emulazione();
        p.RighePagina = righePagina;
        p.Anteprima = anteprima;
        p.InizioFont = 3;
        p.FineFont = 1;
        return p;
    }

    QTemporaryDir Dir;
    UiScriptata Ui;
    StampanteRawFinta Stampante;
    std::optional<TSceltaStampaAghi> Scelta;
    QStringList Dialoghi;
};

// Synthetic keys and shortcuts need an active window, so this waits until the window system has
// really activated it.
void Attiva(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// The steps run on the window once its modal loop is going.
void SullaFinestra(const std::function<void(TfXAntepAghi *)> &passi)
{
    // Has to be called before the function that opens the window, since the timer fires inside
    // that window's loop. If the steps leave the window open it is closed at the end, so the
    // blocking call can return.
    QTimer::singleShot(0, [passi] {
        auto *f = qobject_cast<TfXAntepAghi *>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        Attiva(f);
        passi(f);
        if (f->isVisible())
            f->reject();
    });
}
}  // namespace

// Page keys on the text itself move between pages and stop at the ends.
TEST_F(FinestraAghi, TastiDiPagina)
{
    TfXAntepAghi f;
    f.CaricaStampaSalvata(Salvata("Etichette.kpa", Righe(5, 3), 3));
    f.MostraPagina(1);
    Attiva(&f);
    f.Testo->setFocus();
    // The keys build on one another: starting from page 1 they lead to 2, 5, 5, 4, 1 and 1, with
    // the repeated numbers showing the stop at either end.
    const struct {
        Qt::Key tasto;
        int pagina;
    } passi[] = {{Qt::Key_PageDown, 2}, {Qt::Key_End, 5}, {Qt::Key_PageDown, 5}, {Qt::Key_PageUp, 4},
                 {Qt::Key_Home, 1},     {Qt::Key_PageUp, 1}};
    for (const auto &p : passi) {
        QTest::keyClick(f.Testo, p.tasto);
        EXPECT_EQ(f.Pagina, p.pagina) << p.tasto;
        EXPECT_EQ(f.lbPagina->text(), QStringLiteral("Pagina: %1 di 5").arg(p.pagina));
        EXPECT_EQ(f.Testo->toPlainText(), QStringLiteral("P%1 R1\nP%1 R2\nP%1 R3").arg(p.pagina));
        // The cursor returns to the start on every page change, so a new page is shown from its
        // top.
        EXPECT_EQ(f.Testo->textCursor().position(), 0);
    }
}

TEST_F(FinestraAghi, VaiAPagina)
{
    TfXAntepAghi f;
    f.CaricaStampaSalvata(Salvata("Etichette.kpa", Righe(5, 3), 3));
    f.MostraPagina(2);
    Attiva(&f);
    // Letters, numbers outside the print and a cancelled question keep the page.
    for (const char *risposta : {"tre", "0", "6", "-1", "2x"})
        Ui.RispondiTesto(QString::fromLatin1(risposta));
    // The sixth answer, a cancelled question. The loop below triggers the command six times to use
    // up all of them.
    Ui.RispondiTesto(std::nullopt);
    for (int i = 0; i < 6; ++i) {
        f.mnuVaiAPagina->trigger();
        EXPECT_EQ(f.Pagina, 2);
    }
    // Blanks around the number are accepted, while "2x" above was not.
    Ui.RispondiTesto(QStringLiteral(" 4 "));
    f.mnuVaiAPagina->trigger();
    EXPECT_EQ(f.Pagina, 4);
    EXPECT_EQ(f.lbPagina->text(), QStringLiteral("Pagina: 4 di 5"));
    EXPECT_EQ(Ui.DomandeTesto.size(), 7);
    EXPECT_EQ(Ui.DomandeTesto[0], QStringLiteral("Vai a pagina|Inserire il numero di pagina:"));
}

// A saved print opens modal and maximised on page 1, its last partial page kept; Esc closes it.
TEST_F(FinestraAghi, StampaSalvataModaleEdEsc)
{
    const QString file = Salvata("Lista.kpa", Righe(3, 72, 6), 72);
    // Set by the steps and checked after the call. Without it a window that never opened would
    // skip the checks inside the steps unnoticed.
    bool vista = false;
    SullaFinestra([&vista](TfXAntepAghi *f) {
        vista = true;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Anteprima di stampa"));
        EXPECT_TRUE(f->isModal());
        EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(f->lbPagina->text(), QStringLiteral("Pagina: 1 di 3"));
        EXPECT_TRUE(f->Testo->toPlainText().startsWith(QStringLiteral("P1 R1\nP1 R2\n")));
        QTest::keyClick(f->Testo, Qt::Key_End);
        const QStringList ultima = f->Testo->toPlainText().split(QLatin1Char('\n'));
        // The last page is filled up with empty rows to the full 72. Its six real rows take
        // indexes 0 to 5, and from index 6 on the text is empty.
        ASSERT_EQ(ultima.size(), 72);
        EXPECT_EQ(ultima[5], QStringLiteral("P3 R6"));
        EXPECT_EQ(ultima[6], QString());
        QTest::keyClick(f->Testo, Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
    });
    MostraStampaAghiSalvata(nullptr, file);
    EXPECT_TRUE(vista);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(FinestraAghi, DefinizioneMancanteONonValida)
{
    const QString senza = Dir.filePath(QStringLiteral("Senza.kpa"));
    ScriviRigheTesto(senza, {QStringLiteral("x")});
    // No steps are queued here, so the call has to report the problem and return without opening a
    // modal window.
    MostraStampaAghiSalvata(nullptr, senza);
    const QString zero = Salvata("Zero.kpa", {QStringLiteral("x")}, 72);
    // The valid definition written by Salvata is replaced by one with zero rows per page, which
    // cannot divide a print into pages and is told apart from a definition that is not there.
    QFile::remove(TDefinizioneStampaAghi::NomeFile(zero));
    {
        QFile d(TDefinizioneStampaAghi::NomeFile(zero));
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("[Definizione]\r\nRighe=0\r\n");
    }
    MostraStampaAghiSalvata(nullptr, zero);
    EXPECT_EQ(Ui.TestiMessaggi(), (QStringList{QStringLiteral("File di definizione della stampa non trovato!"),
                                               QStringLiteral("File di definizione della stampa non valido!")}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The engine's print from the preview: pages 2 to 2 of five go raw, with the pitch sequences around
// them and the markup turned into the printer's; the window closes afterwards.
TEST_F(FinestraAghi, StampaDiUnIntervallo)
{
    // The fields are the printer, the first page and the last page. The printer differs from the
    // current one, so the job shows which of the two was used.
    Scelta = TSceltaStampaAghi{QStringLiteral("Aghi-Magazzino"), 2, 2};
    bool stampato = false;
    SullaFinestra([&stampato](TfXAntepAghi *f) {
        EXPECT_EQ(f->lbPagina->text(), QStringLiteral("Pagina: 1 di 5"));
        QTest::keyClick(f->Testo, Qt::Key_PageDown);
        QTest::keyClick(f->Testo, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
        // Read right after the key: the print has already been sent and the window has closed
        // itself, before the closing done by SullaFinestra.
        stampato = !f->isVisible();
    });
    UscitaFinestraAghi(Uscita(Righe(5, 72), 72, true));
    EXPECT_TRUE(stampato);
    EXPECT_EQ(Dialoghi, QStringList{QStringLiteral("2/5")});
    ASSERT_EQ(Stampante.Lavori.size(), 1);
    const auto &l = Stampante.Lavori[0];
    EXPECT_EQ(l.stampante, QStringLiteral("Aghi-Magazzino"));
    EXPECT_EQ(l.documento, QStringLiteral("KP7Document"));
    // The opening pitch comes before the first row, outside its bold codes. The closing sequences
    // are attached to row 72 ahead of its line end, so no extra line is sent.
    QByteArray atteso = QByteArray("\x0F") + "\x1b\x45" "P2 R1" "\x1b\x46" "\r\n";
    for (int r = 2; r <= 72; ++r)
        atteso += "P2 R" + QByteArray::number(r) + (r == 72 ? QByteArray("\x1b\x40\x1b\x50") : QByteArray()) + "\r\n";
    EXPECT_EQ(l.dati, atteso);
}

// Without preview the print starts at once: on the current printer without dialog when asked so;
// a printer failure is told and nothing is reported as printed.
TEST_F(FinestraAghi, StampaSenzaAnteprimaEGuasto)
{
    TParametriUscitaAghi p = Uscita(Righe(2, 3), 3, false);
    p.StampaDefault = true;
    UscitaFinestraAghi(p);
    ASSERT_EQ(Stampante.Lavori.size(), 1);
    EXPECT_EQ(Stampante.Lavori[0].stampante, QStringLiteral("Aghi-Ufficio"));
    // Two pages of three rows make six line ends; the sequences around them add none.
    EXPECT_EQ(Stampante.Lavori[0].dati.count("\r\n"), 6);
    EXPECT_TRUE(Dialoghi.isEmpty());
    // Through the dialog: cancelled prints nothing.
    p.StampaDefault = false;
    // Scelta is still empty, so the dialog is asked once and cancelled, and the job count stays at
    // the one already printed.
    UscitaFinestraAghi(p);
    EXPECT_EQ(Dialoghi.size(), 1);
    EXPECT_EQ(Stampante.Lavori.size(), 1);

    Scelta = TSceltaStampaAghi{QStringLiteral("Aghi-Ufficio"), 0, 0};
    // The printer gives up at row 2, when the job has already begun. The window must stay open so
    // the user can try again, and the job must be cancelled instead of left half sent.
    Stampante.FallisciAllaRiga(2, QStringLiteral("stampante spenta"));
    TfXAntepAghi f;
    f.CaricaUscita(p);
    f.MostraPagina(1);
    Attiva(&f);
    EXPECT_FALSE(f.Stampa());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Ui.TestiMessaggi(),
              QStringList{QStringLiteral("Errore durante la stampa su 'Aghi-Ufficio': stampante spenta")});
    EXPECT_TRUE(Stampante.Lavori.last().annullato);
}

// "Salva con nome..." stores the print and its definition in the spool; reopened it shows the same
// pages and prints with the sequences it was saved with.
TEST_F(FinestraAghi, SalvaConNomeERiapri)
{
    TfXAntepAghi f;
    // Four rows and then one: five lines that take two pages of four.
    f.CaricaUscita(Uscita(Righe(2, 4, 1), 4, true));
    f.MostraPagina(1);
    Attiva(&f);
    // The key press below blocks while the save dialog is open, so the steps that fill it in must
    // be queued first.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TfXDlgSpool *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Salva con nome"));
        d->edNomeFile->setText(QStringLiteral("Copia"));
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        if (d->isVisible())
            d->reject();
    });
    QTest::keyClick(f.Testo, Qt::Key_F12, Qt::ShiftModifier);
    const QString file = Dir.filePath(QStringLiteral("Copia.kpa"));
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("Copia.kpD"))));

    // "&Apri" (Ctrl+F12) through the spool, character-mode prints only.
    TfXAntepAghi g;
    // This window starts with nothing loaded; everything checked below comes from the file
    // reopened through the spool.
    Attiva(&g);
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TfXDlgSpool *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Apri"));
        EXPECT_EQ(d->vvTipoStampa, int(tsAghi));
        d->edNomeFile->setText(QStringLiteral("Copia"));
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        if (d->isVisible())
            d->reject();
    });
    QTest::keyClick(&g, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(g.lbPagina->text(), QStringLiteral("Pagina: 1 di 2"));
    EXPECT_EQ(g.TotalePagine, 2);
    EXPECT_EQ(g.FRighe, 4);
    EXPECT_EQ(g.EEmulazione, Emulazione());
    // The pitches were numbers when the print was saved and are read back as the finished byte
    // sequences, with no need for the engine's parameters.
    EXPECT_EQ(g.FIFont, QByteArray("\x0F"));
    EXPECT_EQ(g.FFFont, QByteArray("\x1b\x40\x1b\x50"));
    // Two copies asked in the dialog: the pages twice in one job, each with its sequences.
    Scelta = TSceltaStampaAghi{QStringLiteral("Aghi-Ufficio"), 0, 0, 2};
    ASSERT_TRUE(g.Stampa());
    const QByteArray &dati = Stampante.Lavori[0].dati;
    // Zero for both pages prints them all. A copy is 2 pages of 4 rows, the last one filled with
    // empty rows, so 8 lines, and two copies make 16. The two halves must be identical byte for
    // byte.
    EXPECT_EQ(dati.count("\r\n"), 16);
    EXPECT_EQ(dati.left(dati.size() / 2), dati.mid(dati.size() / 2));
    EXPECT_TRUE(dati.startsWith("\x0F\x1b\x45P1 R1"));
    EXPECT_TRUE(dati.endsWith("\x1b\x40\x1b\x50\r\n"));
}

// The engine's preview goes to the window once it is installed: 150 rows at 72 a page show three
// pages, the last one holding the last six rows; printing it all sends the 216 lines with the
// engine's pitch sequences around them.
TEST_F(FinestraAghi, DalMotoreAllaFinestra)
{
    // Must come before the engine runs, since this is what sends its preview to the window. It is
    // undone at the end of the test because the installation is global.
    InstallaFinestraAghi();
    const QString rep = Dir.filePath(QStringLiteral("etichette.rep"));
    {
        QFile f(rep);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The body has one kind of row, made of a bold asterisk and a placeholder %1 filled from
        // the field in RC1. With "Forlì" in Nome it gives "* Forlì" on the screen.
        f.write("[Generale]\r\nRighePagina=72\r\nInizioFont=3\r\nFineFont=1\r\n[Corpo]\r\nMaxTipiRiga=1\r\n"
                "[Corpo.0]\r\nRighe=1\r\nRR00=|<G>*</G> %1\r\n[Corpo.Campi]\r\nRC1=Nome\r\n");
    }
    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("Nome"), ftWideString, 30);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("Nome"))->SetAsVariant(QStringLiteral("Forlì"));
    ds.Post();
    // Set before the engine runs, because the print dialog is asked while EseguiStampa is still
    // blocked on the preview.
    Scelta = TSceltaStampaAghi{QStringLiteral("Aghi-Ufficio"), 0, 0};
    SullaFinestra([](TfXAntepAghi *f) {
        EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(f->lbPagina->text(), QStringLiteral("Pagina: 1 di 3"));
        QTest::keyClick(f->Testo, Qt::Key_End);
        const QStringList ultima = f->Testo->toPlainText().split(QLatin1Char('\n'));
        ASSERT_EQ(ultima.size(), 72);
        EXPECT_EQ(ultima[5], QStringLiteral("* Forlì"));
        EXPECT_EQ(ultima[6], QString());
        QTest::keyClick(f->Testo, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    });
    {
        // The dataset and the layout are set before any row is printed. EseguiStampa returns once
        // the window has closed, and the inner block destroys the engine before the window is
        // uninstalled.
        TXStampaAghi s;
        s.DSRighe = &ds;
        s.SetDescrittore(rep);
        for (int i = 0; i < 150; ++i)
            s.StampaRiga(0);
        s.EseguiStampa(dsAnteprima, QString(), Emulazione());
    }
    RimuoviFinestraAghi();
    ASSERT_EQ(Stampante.Lavori.size(), 1);
    const QByteArray &dati = Stampante.Lavori[0].dati;
    // Three pages of 72 rows: the 66 empty rows that fill the last page are sent too, so the paper
    // ends at a page boundary.
    EXPECT_EQ(dati.count("\r\n"), 216);
    // The accented letter is sent as the single byte EC and not as the two bytes it takes in
    // UTF-8.
    EXPECT_TRUE(dati.startsWith("\x0F\x1b\x45*\x1b\x46 Forl\xEC\r\n"));
    // The last row is one of the empty ones, so the closing sequences stand alone between two line
    // ends.
    EXPECT_TRUE(dati.endsWith("\r\n\x1b\x40\x1b\x50\r\n"));
}
