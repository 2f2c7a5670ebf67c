/*
 * Drives the spool dialog TfXDlgSpool with synthetic mouse and key events, both on its own and
 * through XGetNomeFileSpool and ApriStampaSpool, which block while it is modal. The fixture points
 * the global Spool() at two temporary folders, and Ui records the messages and file questions and
 * supplies the scripted answers. Tests that go through a blocking call queue their steps with
 * SulDialogo first. The others build the dialog on the stack, call Prepara and show(), and check
 * its state straight after a click.
 */
#include "login_prova.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/output/anteprima_report.h"
#include "reports/output/esportazione_report.h"
#include "reports/printing/dlg_spool.h"
#include "reports/printing/finestra_aghi.h"
#include "ui/spool.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// The file is closed after the write and reopened to set the time, so that a later flush of the
// content cannot replace the date just given. ReadWrite does not truncate, so the byte stays. An
// ASSERT that fails here leaves this helper but not the calling test.
void CreaFile(const QString &percorso, const QDateTime &data = {})
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    if (data.isValid()) {
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(data, QFileDevice::FileModificationTime));
    }
}

// The steps run on the dialog once its modal loop is going.
void SulDialogo(const std::function<void(TfXDlgSpool *)> &passi)
{
    // Queue this before the call that opens the dialog: a zero timer fires only when an event loop
    // runs, and here that is the dialog's own loop. The steps are captured by copy because the
    // caller's function object may be gone by then.
    QTimer::singleShot(0, [passi] {
        auto *d = qobject_cast<TfXDlgSpool *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        // Key events and focus depend on the active window, so the steps wait until the dialog is
        // the active one.
        QApplication::setActiveWindow(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        // An ASSERT that fails inside the steps returns from the steps alone, so control comes
        // back here and the dialog is still closed below.
        passi(d);
        // A failed step must not leave the modal loop waiting.
        if (d->isVisible())
            d->reject();
    });
}

// Reads the first column from top to bottom, so the result also carries the current sort order and
// not just the content.
QStringList Nomi(const QTreeWidget *lista)
{
    QStringList l;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        l << lista->topLevelItem(i)->text(0);
    return l;
}

// The match on the first column is exact and case sensitive. Null means that no such entry is
// listed, so callers have to check before using the item.
QTreeWidgetItem *Voce(const QTreeWidget *lista, const QString &nome)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(0) == nome)
            return lista->topLevelItem(i);
    return nullptr;
}

// The click goes to the viewport because visualItemRect gives viewport coordinates and the
// viewport is what receives mouse events in a scrolling view.
void ClickVoce(QTreeWidget *lista, const QString &nome)
{
    QTreeWidgetItem *item = Voce(lista, nome);
    ASSERT_TRUE(item) << nome.toStdString();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(item).center());
}

// Clicks 10 pixels inside the section's left edge and at half height: a column starting at x = 200
// is clicked at x = 210. On the border itself the press could start a resize instead of a sort.
void ClickIntestazione(QTreeWidget *lista, int colonna)
{
    QHeaderView *h = lista->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(colonna) + 10, h->height() / 2));
}

// Spool() and the two display functions are global, so whatever SetUp changes has to be put back
// in TearDown or it would leak into the next test. The folders and Ui belong to the fixture
// object, which gtest creates anew for each test.
class DlgSpool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Privata.isValid() && Pubblica.isValid());
        // With this trailing slash the comparisons with P() also catch a doubled separator: "dir/"
        // plus "x.raf" must come back as "dir/x.raf", not "dir//x.raf".
        Spool().PathPrivata = Privata.path() + QLatin1Char('/');
        Spool().PathPubblica = Pubblica.path();
        // Takes out the installed functions and leaves null in their place, so a test opens no
        // real print window unless it asks for one. The saved values serve TearDown and the test
        // that uses the real windows.
        FMostraAghi = std::exchange(FunzioneMostraStampaAghi(), nullptr);
        FMostraArchivio = std::exchange(FunzioneMostraArchivioReport(), nullptr);
    }
    void TearDown() override
    {
        // Assigning a default object resets all the spool settings at once, not just the two paths
        // changed in SetUp.
        Spool() = TXSpool();
        FunzioneMostraStampaAghi() = FMostraAghi;
        FunzioneMostraArchivioReport() = FMostraArchivio;
    }

    QString P(const char *nome) const { return Privata.filePath(QString::fromUtf8(nome)); }

    QTemporaryDir Privata;
    QTemporaryDir Pubblica;
    UiScriptata Ui;
    TMostraStampaSalvata FMostraAghi, FMostraArchivio;
};
}  // namespace

// Saving needs one definite kind, since the kind decides the extension, so tsTutte is refused
// there; 7 is refused even for opening. No steps are queued, so both calls have to return without
// entering a modal loop, or the test would hang.
TEST_F(DlgSpool, SalvataggioSenzaTipoORTipoIgnotoRifiutato)
{
    QString file;
    EXPECT_FALSE(XGetNomeFileSpool(nullptr, QStringLiteral("x"), false, tsTutte, file));
    EXPECT_FALSE(XGetNomeFileSpool(nullptr, QStringLiteral("x"), true, 7, file));
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList(2, QStringLiteral("parametri errati per la funzione XGetNomeFileSpool!")));
    EXPECT_TRUE(file.isEmpty());
}

// A document name with a slash is proposed with "_" and stored as ".raf" in the private folder.
TEST_F(DlgSpool, SalvaStampaLaserNellaCartellaPrivata)
{
    SulDialogo([](TfXDlgSpool *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Salva con nome"));
        EXPECT_TRUE(d->btPrivate->isChecked());
        EXPECT_EQ(d->edNomeFile->text(), QStringLiteral("Vendite 2024_01"));
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    // The steps above are already queued, and the call below returns once they have pressed OK.
    // The chosen path comes back through this variable.
    QString file;
    ASSERT_TRUE(XGetNomeFileSpool(nullptr, QStringLiteral("Vendite 2024/01"), false, tsLaser, file));
    EXPECT_EQ(file, P("Vendite 2024_01.raf"));
    // No file of that name exists in the fresh folder, so the overwrite question must not appear.
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

// OK is pressed twice on the same dialog. The first answer is No and has to leave it open with the
// name untouched; the second is Yes and lets the call return the path of the existing file.
TEST_F(DlgSpool, NomeEsistenteChiedeSovrascrittura)
{
    CreaFile(P("Etichette.kpa"));
    SulDialogo([this](TfXDlgSpool *d) {
        QTest::mouseClick(d->btOk, Qt::LeftButton);  // the script answers No by default
        // The size is asserted before element 0 is read, because the index would be out of range
        // if no question had been asked.
        ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
        const auto &m = Ui.MessaggiPersonalizzati[0];
        EXPECT_EQ(m.titolo, QStringLiteral("Salva con nome"));
        EXPECT_EQ(m.testo, QStringLiteral("File già esistente, si desidera sovrascriverlo?"));
        EXPECT_EQ(m.pulsanti, (QStringList{QStringLiteral("&Sì"), QStringLiteral("&No")}));
        // The index counts the buttons from 0, so 1 is "&No": pressing Enter by habit does not
        // overwrite. Index 0, scripted below, is "&Sì".
        EXPECT_EQ(m.predefinito, 1);
        EXPECT_TRUE(d->isVisible());
        Ui.RispondiIndice(0);
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QString file;
    ASSERT_TRUE(XGetNomeFileSpool(nullptr, QStringLiteral("Etichette"), false, tsAghi, file));
    EXPECT_EQ(file, P("Etichette.kpa"));
}

// Validation keeps the dialog open with its message; the folder checks follow the pressed button.
TEST_F(DlgSpool, ControlliDiOkLascianoApertoIlDialogo)
{
    // One row of the table: the public folder handed to Prepara, whether its button is pressed,
    // the mode (0 saves, 1 opens), the name typed and the single message expected.
    struct Caso {
        QString pubblica;
        bool premiPubbliche;
        int modo;
        QString nome;
        QString atteso;
    };
    // A path inside the temporary folder that is never created: well formed, yet not a directory.
    const QString manca = Pubblica.filePath(QStringLiteral("manca"));
    // In the first two rows "Vendite" does not exist either, but the message expected is the one
    // about the folder. The folder check therefore has to come before the file check and stop
    // there.
    const Caso casi[] = {
        {QString(), true, 1, QStringLiteral("Vendite"), QStringLiteral("E' necessario selezionare una directory!")},
        {manca, true, 1, QStringLiteral("Vendite"), QStringLiteral("Directory ") + manca + QStringLiteral(" non valida!")},
        {QString(), false, 0, QStringLiteral("a/b"),
         QStringLiteral("Il nome del file contiene caratteri non ammessi dal sistema operativo Windows (\\/:*?\"<>|)")},
        {QString(), false, 0, QString(), QStringLiteral("E' necessario indicare il nome per il file!")},
        {QString(), false, 1, QString(), QStringLiteral("E' necessario selezionare un file!")},
        {QString(), false, 1, QStringLiteral("Nessuna"), QStringLiteral("Il file selezionato è inesistente!")},
    };
    for (const Caso &c : casi) {
        // Ui lives for the whole test, so its records are emptied to keep the messages of the
        // previous row out of the comparison.
        Ui.Messaggi.clear();
        Ui.MessaggiPersonalizzati.clear();
        TfXDlgSpool d;
        d.Prepara(tsLaser, c.modo, QString(), c.pubblica, Spool().PathPrivata);
        d.show();
        if (c.premiPubbliche)
            QTest::mouseClick(d.btPubbliche, Qt::LeftButton);
        // Pressing the button takes over the path as it is, even when empty or invalid; the
        // refusal comes only with OK.
        EXPECT_EQ(d.vvPath, c.premiPubbliche ? c.pubblica : Spool().PathPrivata);
        d.edNomeFile->setText(c.nome);
        QTest::mouseClick(d.btOk, Qt::LeftButton);
        // Refusals may arrive as plain messages or as custom ones. Both are gathered in one list,
        // so comparing it with a single text also fails when a second message follows the first.
        QStringList testi = Ui.TestiMessaggi();
        for (const auto &m : Ui.MessaggiPersonalizzati) {
            testi << m.testo;
            EXPECT_EQ(m.titolo, c.modo == 0 ? QStringLiteral("Salva con nome") : QStringLiteral("Apri"));
            EXPECT_EQ(m.tipo, TTipoMessaggio::Errore);
        }
        EXPECT_EQ(testi, QStringList{c.atteso});
        EXPECT_TRUE(d.isVisible());
        // Zero is both the initial result and the Rejected one, so this check means something only
        // together with the visibility check above it.
        EXPECT_EQ(d.result(), 0);
    }
}

TEST_F(DlgSpool, OrdinamentoPerColonnaERovesciato)
{
    // The dates tell a sort by time from a sort by text. As text "31/12/2023" would come after
    // "01/01/2024" and "02/01/2024" and put Vecchia last, while by time it is the first.
    CreaFile(P("Nuova.raf"), QDateTime(QDate(2024, 1, 2), QTime(9, 0)));
    CreaFile(P("Vecchia.raf"), QDateTime(QDate(2023, 12, 31), QTime(9, 0)));
    CreaFile(P("Media.kpa"), QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    TfXDlgSpool d;
    d.Prepara(tsTutte, 1, QString(), QString(), Spool().PathPrivata);
    d.show();
    ClickIntestazione(d.Lista, 2);
    EXPECT_EQ(Nomi(d.Lista), (QStringList{"Vecchia", "Media", "Nuova"}));
    EXPECT_EQ(d.Lista->topLevelItem(2)->text(2), QStringLiteral("02/01/2024 09:00"));
    // A second click on the same column reverses the order instead of sorting ascending again.
    ClickIntestazione(d.Lista, 2);
    EXPECT_EQ(Nomi(d.Lista), (QStringList{"Nuova", "Media", "Vecchia"}));
    EXPECT_EQ(d.Lista->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Another column starts ascending again; the order survives a refill.
    ClickIntestazione(d.Lista, 1);
    // Media is the one .kpa among the three files, so checking the first name is enough and the
    // order of the two .raf files is left open.
    EXPECT_EQ(Nomi(d.Lista).first(), QStringLiteral("Media"));
    // Pressing the folder button reads the folder again, which is the refill the sort has to
    // survive.
    QTest::mouseClick(d.btPrivate, Qt::LeftButton);
    EXPECT_EQ(Nomi(d.Lista).first(), QStringLiteral("Media"));
    EXPECT_FALSE(d.ColumnOrderDesc);
}

// Del removes the selected print (with its definition file), not the one named in the edit.
TEST_F(DlgSpool, EliminaLaStampaSelezionata)
{
    // Three files but two prints: the .kpD is the definition that goes with the .kpa and does not
    // get an entry of its own.
    for (const char *n : {"Etichette.kpa", "Etichette.kpD", "Vendite.raf"})
        CreaFile(P(n));
    TfXDlgSpool d;
    d.Prepara(tsTutte, 1, QString(), QString(), Spool().PathPrivata);
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    ClickVoce(d.Lista, QStringLiteral("Etichette"));
    EXPECT_EQ(d.edNomeFile->text(), QStringLiteral("Etichette"));
    // The edit now names one print while the list still has the other selected, so a deletion
    // guided by the edit would remove Vendite and fail the checks below.
    d.edNomeFile->setText(QStringLiteral("Vendite"));
    d.Lista->setFocus();
    QTest::keyClick(d.Lista, Qt::Key_Delete);  // No by default
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].titolo, QStringLiteral("Conferma"));
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Eliminare la stampa selezionata?"));
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].predefinito, 1);
    EXPECT_TRUE(QFile::exists(P("Etichette.kpa")));
    // The scripted answer is used by the next question, so it has to be set before the key is
    // pressed.
    Ui.RispondiIndice(0);
    QTest::keyClick(d.Lista, Qt::Key_Delete);
    EXPECT_FALSE(QFile::exists(P("Etichette.kpa")));
    EXPECT_FALSE(QFile::exists(P("Etichette.kpD")));
    EXPECT_TRUE(QFile::exists(P("Vendite.raf")));
    EXPECT_EQ(Nomi(d.Lista), QStringList{QStringLiteral("Vendite")});
    // Nothing selected after the refill: Del asks nothing.
    QTest::keyClick(d.Lista, Qt::Key_Delete);
    // Still the two questions from before, the refused one and the confirmed one.
    EXPECT_EQ(Ui.MessaggiPersonalizzati.size(), 2);
}

// With every kind listed, the selected item's type gives the extension; ".kpr" cannot be reopened.
TEST_F(DlgSpool, AperturaPrendeLEstensioneDellaVoce)
{
    // The extensions differ in kind and in case. The list drops the known ones, whatever their
    // case, while "Vecchia.kpr" keeps its own as part of the shown name.
    for (const char *n : {"Etichette.kpa", "ORDINI.RAF", "Vecchia.kpr"})
        CreaFile(P(n));
    struct Caso {
        QString voce;
        QString atteso;  // empty: refused
    };
    // The expected path keeps the spelling found on disk: "ORDINI.RAF" must not become
    // "ORDINI.raf", which on a case-sensitive file system is another file.
    const Caso casi[] = {{QStringLiteral("Etichette"), P("Etichette.kpa")},
                         {QStringLiteral("ORDINI"), P("ORDINI.RAF")},
                         {QStringLiteral("Vecchia.kpr"), QString()}};
    for (const Caso &c : casi) {
        Ui.MessaggiPersonalizzati.clear();
        TfXDlgSpool d;
        d.Prepara(tsTutte, 1, QString(), QString(), Spool().PathPrivata);
        d.show();
        ClickVoce(d.Lista, c.voce);
        QTest::mouseClick(d.btOk, Qt::LeftButton);
        if (c.atteso.isEmpty()) {
            // A refused entry leaves the dialog open with one message, whereas an accepted one
            // closes it and leaves the full path in vvNomeFile.
            ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
            EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Il file selezionato è inesistente!"));
            EXPECT_TRUE(d.isVisible());
        } else {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.vvNomeFile, c.atteso);
        }
    }
}

TEST_F(DlgSpool, AltreStampe)
{
    // Save: the documents folder proposed, the chosen name takes the kind's extension.
    Ui.RispondiFile(QStringLiteral("/tmp/altrove/Etichette.txt"));
    // The button asks for a file through Ui, which returns the scripted path; the dialog then
    // closes by itself and no OK is needed.
    SulDialogo([](TfXDlgSpool *d) { QTest::mouseClick(d->btAltre, Qt::LeftButton); });
    QString file;
    ASSERT_TRUE(XGetNomeFileSpool(nullptr, QStringLiteral("Etichette"), false, tsAghi, file));
    // The extension chosen by the user is replaced, not extended: "Etichette.txt" becomes
    // "Etichette.kpa" and not "Etichette.txt.kpa".
    EXPECT_EQ(file, QStringLiteral("/tmp/altrove/Etichette.kpa"));
    ASSERT_EQ(Ui.DomandeFile.size(), 1);
    EXPECT_EQ(Ui.DomandeFile[0], QStringLiteral("Salva con nome|Stampe aghi (*.kpa);;Tutti i files (*.*)"));
    // The documents folder varies with the machine, so just the end of the proposed path is
    // compared.
    EXPECT_TRUE(Ui.FileProposti[0].endsWith(QStringLiteral("/Etichette.kpa")));
    // Open: a file of another kind is refused.
    Ui.RispondiFileApertura(QStringLiteral("/tmp/altrove/Vendite.raf"));
    SulDialogo([](TfXDlgSpool *d) { QTest::mouseClick(d->btAltre, Qt::LeftButton); });
    // Emptied because it still holds the path of the save above, and a refused opening must leave
    // it empty.
    file.clear();
    EXPECT_FALSE(XGetNomeFileSpool(nullptr, QString(), true, tsAghi, file));
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Il file selezionato non è di un tipo valido!")});
    EXPECT_TRUE(file.isEmpty());
}

// The main window's saved prints: each kind to its own window, the extension in any case.
TEST_F(DlgSpool, ApriStampaSpoolSceglieLaFinestra)
{
    CreaFile(P("Etichette.kpa"));
    CreaFile(P("ORDINI.RAF"));
    // The two functions below write here by reference instead of opening windows. They are called
    // before ApriStampaSpool returns, and TearDown replaces them once the test body is over.
    QStringList aperti;
    FunzioneMostraStampaAghi() = [&aperti](QWidget *, const QString &f) { aperti << QStringLiteral("aghi ") + f; };
    FunzioneMostraArchivioReport() = [&aperti](QWidget *, const QString &f) { aperti << QStringLiteral("laser ") + f; };
    for (const char *voce : {"Etichette", "ORDINI"}) {
        SulDialogo([voce](TfXDlgSpool *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Apri"));
            QTreeWidgetItem *item = Voce(d->Lista, QString::fromLatin1(voce));
            ASSERT_TRUE(item);
            // A user's double click: a press and release, then the second press.
            const QPoint p = d->Lista->visualItemRect(item).center();
            QTest::mouseClick(d->Lista->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(d->Lista->viewport(), Qt::LeftButton, {}, p);
        });
        ApriStampaSpool(nullptr);
    }

    EXPECT_EQ(aperti, (QStringList{QStringLiteral("aghi ") + P("Etichette.kpa"), QStringLiteral("laser ") + P("ORDINI.RAF")}));
}

// Left as installed, the saved prints open in their own windows: a report archive in the report
// preview, a character-mode print in its window.
TEST_F(DlgSpool, ApriStampaSpoolNelleFinestreVere)
{
    // Puts back the functions that SetUp took out, so the prints reach their real windows.
    FunzioneMostraStampaAghi() = FMostraAghi;
    FunzioneMostraArchivioReport() = FMostraArchivio;
    // The preview lists the export devices of the login database.
    TXDatabase login;
    login.SetDatabaseName(QStringLiteral("DBLogon"));
    ApriLoginProva(Pubblica, login);
    // Drops the shared device list so that it is built again from this login. It is dropped once
    // more at the end, because the login database is local to this test.
    TXPrintDevices::Distruggi();
    TDocumentoReport doc;
    doc.NomeDocumento = QStringLiteral("Vendite");
    // The same A4 page in two units: 210 x 297 here in millimetres and 595 x 842 below in points,
    // as 210 / 25.4 * 72 is about 595.
    doc.DimensionePagina = QSizeF(210, 297);
    TPaginaReport pagina;
    pagina.Dimensione = QSizeF(595, 842);
    {
        // The inner block ends the painter before the page is copied into the document, so the
        // drawing is complete when it is stored.
        QPainter p(&pagina.Disegno);
        p.drawText(QPointF(100, 100), QStringLiteral("Vendite di gennaio"));
    }
    doc.Pagine << pagina;
    ScriviArchivio(doc, P("Vendite.raf"));
    ScriviRigheTesto(P("Etichette.kpa"), {QStringLiteral("Mario Rossi")});
    // The character-mode window refuses a print without its definition file, so one with default
    // values is written beside the text.
    TDefinizioneStampaAghi().Scrivi(TDefinizioneStampaAghi::NomeFile(P("Etichette.kpa")));
    QStringList finestre;
    for (const char *voce : {"Vendite", "Etichette"}) {
        SulDialogo([voce, &finestre](TfXDlgSpool *d) {
            d->Lista->setCurrentItem(Voce(d->Lista, QString::fromLatin1(voce)));
            // The window that shows the print comes up modal once the dialog has closed.
            QTimer::singleShot(0, [&finestre] {
                // This timer is set while the dialog is still open and before OK is pressed. It
                // fires in the next event loop to run, which is that of the print window, and
                // closing that window lets ApriStampaSpool return.
                QWidget *w = QApplication::activeModalWidget();
                ASSERT_TRUE(w);
                finestre << QString::fromLatin1(w->metaObject()->className());
                w->close();
            });
            QTest::mouseClick(d->btOk, Qt::LeftButton);
        });
        ApriStampaSpool(nullptr);
    }
    TXPrintDevices::Distruggi();
    EXPECT_EQ(finestre, (QStringList{QStringLiteral("TppXPrintPreview"), QStringLiteral("TfXAntepAghi")}));
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
}
