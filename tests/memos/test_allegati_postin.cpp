// The memo's attachments (paths only, the files untouched) and its links to the records of data
// forms: the rules on their own, then on real memo windows and forms over the demo company.

#include "base/errori.h"
#include "eccezioni_raccolte.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/demo.h"
#include "shell/memos/finestra_postin.h"
#include "shell/memos/installa_memo.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/dati_ini.h"
#include "ui/forms/form_dati.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include "ui_scriptata.h"

namespace
{

// Creates or overwrites a file and returns its path, or an empty string if it cannot be opened.
// Without explicit permissions the file keeps those it was created with.
QString Scrivi(const QString &file, const QByteArray &testo = "x", QFile::Permissions permessi = {})
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(testo);
    f.close();
    if (permessi)
        f.setPermissions(permessi);
    return file;
}

// AllegatoEseguibile judges the file alone; AllegatoDaNonAprire also takes whether the attachment
// comes from someone else, and refuses only when both hold.
TEST(AllegatiPostIN, EseguibiliNonApertiSeDiAltri)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto rw = QFile::ReadOwner | QFile::WriteOwner;
    const QString documento = Scrivi(dir.filePath(QStringLiteral("Offerta.pdf")));
    // The literal is split because a hex escape takes every hex digit that follows, and the E of
    // ELF would be read as part of it. The name has no extension, so only the permission bit and
    // the content can mark it as a program.
    const QString programma = Scrivi(dir.filePath(QStringLiteral("avvia")),
                                     "\x7f"
                                     "ELF",
                                     rw | QFile::ExeOwner);
    // Has no execute bit of its own; the extension is enough, in capitals too.
    const QString script = Scrivi(dir.filePath(QStringLiteral("pulizia.SH")));
    const QString lanciatore =
        Scrivi(dir.filePath(QStringLiteral("posta.desktop")), "[Desktop Entry]\nExec=rm -rf ~\n");
    const QString batch = Scrivi(dir.filePath(QStringLiteral("setup.bat")));
    // A document by its name, yet one execute bit, here the group's, is enough to count as
    // executable.
    const QString documentoX = Scrivi(dir.filePath(QStringLiteral("verbale.odt")), "x", rw | QFile::ExeGroup);
    // A harmless name that links to the launcher: the answer must follow the target, not the
    // link's own extension.
    const QString collegamento = dir.filePath(QStringLiteral("leggimi.txt"));
    ASSERT_TRUE(QFile::link(lanciatore, collegamento));
    // On Unix a folder normally has execute bits as well, which must not make it a program.
    QDir().mkpath(dir.filePath(QStringLiteral("cartella")));

    struct Caso {
        QString file;
        bool eseguibile;
    } casi[] = {{documento, false},   {programma, true},
                {script, true},       {lanciatore, true},
                {batch, true},        {documentoX, true},
                {collegamento, true}, {dir.filePath(QStringLiteral("cartella")), false}};
    for (const Caso &c : casi) {
        const QFileInfo fi(c.file);
        EXPECT_EQ(AllegatoEseguibile(fi), c.eseguibile) << c.file.toStdString();
        EXPECT_EQ(AllegatoDaNonAprire(fi, true), c.eseguibile) << c.file.toStdString();
        // The user's own files, attached to the user's own memo, open as the desktop says.
        EXPECT_FALSE(AllegatoDaNonAprire(fi, false)) << c.file.toStdString();
    }

    // Key and path are packed into one menu string and unpacked again; a path that contains "|"
    // must come back whole.
    const TAllegatoPostIN a = AllegatoDaVocePostIN(VoceAllegatoPostIN({3, QStringLiteral("/dati/a|b.txt")}));
    EXPECT_EQ(a.KAllegato, 3);
    EXPECT_EQ(a.Allegato, QStringLiteral("/dati/a|b.txt"));
}

// A data form over a table of the demo company with a memo key per record.
class TFPratiche : public TFDBChild
{
  public:
    explicit TFPratiche(TXDatabase *db, const QString &tabella, const QString &titolo) : TFDBChild(nullptr)
    {
        setWindowTitle(titolo);
        // Owned by the form and deleted with it.
        tPratiche = new TXTable(this);
        tPratiche->SetDatabase(db);
        tPratiche->SetTableName(tabella);
        // Joins the form's main data source to the table, so that moving in the table is moving in
        // the form.
        DSMain->SetDataSet(tPratiche);
    }
    TXTable *tPratiche;
};

// The demo databases with two users of the company, the memo unit installed and pointed at them,
// user 1 logged in, a main window with an MDI area, and two tables whose records carry memos.
class AllegatiFinestra : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Redirected before the demo environment is prepared, so that settings used from here on
        // stay in the temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           FDir.filePath(QStringLiteral("impostazioni")));
        FConnessioni = ApriConnessioniDemo(PreparaAmbienteDemo(FDir.path()));
        TXDatabase &login = *FConnessioni->Login;
        // The demo's own users are replaced, so the tests know exactly which two exist; the rows
        // joining users to companies go before the users.
        login.ExecuteDirect(QStringLiteral("DELETE FROM UtentiDitte"));
        login.ExecuteDirect(QStringLiteral("DELETE FROM Utenti"));
        login.ExecuteDirect(
            QStringLiteral("INSERT INTO Utenti (IdUtente, DsUtente) VALUES (1, 'Mario'), (2, 'Anna')"));
        // The pair 90 and 'DEMO' must match the application and company set further down, or the
        // users would not belong to the current company.
        login.ExecuteDirect(
            QStringLiteral("INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente) "
                           "VALUES (90, 'DEMO', 0, 1), (90, 'DEMO', 0, 2)"));
        TXDatabase &ditta = *FConnessioni->Azienda;
        // A key of two columns, one of them a date, so that linking a memo has to put both into
        // its update.
        ditta.ExecuteDirect(QStringLiteral("CREATE TABLE Pratiche (IdPratica VARCHAR(10) COLLATE NOCASE NOT "
                                           "NULL, DataPratica DATETIME NOT NULL, "
                                           "Descrizione VARCHAR(40) COLLATE NOCASE, KPostIN INTEGER, PRIMARY "
                                           "KEY (IdPratica, DataPratica))"));
        // P1 occurs on two dates, so an update keyed on IdPratica alone would change two rows. P'2
        // carries a quote that has to survive in SQL. KPostIN starts as 0 or NULL, and both mean
        // that the record has no memo.
        ditta.ExecuteDirect(
            QStringLiteral("INSERT INTO Pratiche VALUES ('P1', '2024-03-01 00:00:00', 'Prima', 0), "
                           "('P1', '2024-03-02 00:00:00', 'Seconda', NULL), "
                           "('P''2', '2024-03-01 00:00:00', 'Terza', 0)"));
        // A table keyed on a boolean, for the case in which the key's type cannot be used for
        // linking.
        ditta.ExecuteDirect(
            QStringLiteral("CREATE TABLE Flag (FlAttivo BOOLEAN NOT NULL PRIMARY KEY, KPostIN INTEGER)"));
        ditta.ExecuteDirect(QStringLiteral("INSERT INTO Flag VALUES (1, 0)"));
        // User and INI data are process-wide; the copies are put back in TearDown.
        FSalvaUtente = UtenteCorrente();
        UtenteCorrente().Codice = 1;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("DEMO");
        FSalvaINI = DatiINI();
        DatiINI().IdApplicazione = 90;
        ImpostaDatabasePostIN(FConnessioni->Azienda.get(), FConnessioni->Login.get());
        // A fixed desktop size, so that placing the windows does not depend on the screen of the
        // machine.
        ImpostaDesktopPostIN([] { return QSize(1920, 1080); });
        InstallaMemo([this] { return &FPrincipale; });
        // Exceptions that reach the program's handler are listed in FErrori, where a test can
        // compare them.
        ProcGestioneEccezioni = RaccogliEccezioni(FErrori);
        FPrincipale.show();
    }
    void TearDown() override
    {
        // Memo windows go first, while the databases and the hooks they may use are still in
        // place.
        ChiudiTuttiPostIN(true);
        // The forms are deleted here, before the memo hooks are cleared and the databases
        // detached, so they close in the same conditions they ran in.
        for (QMdiSubWindow *s : FPrincipale.AreaMDI()->subWindowList())
            delete s;
        // These hooks are globals that can hold lambdas over this fixture or a test's local
        // variables, so none may outlive the test.
        ProcTrascinaPostIN = nullptr;
        ProcCollegaPostINARecord = nullptr;
        ProcCollegaPostINTrascinato = nullptr;
        ProcApriPostIN = nullptr;
        ProcChiudiPostIN = nullptr;
        ProcGestioneEccezioni = nullptr;
        ImpostaDatabasePostIN(nullptr, nullptr);
        ImpostaDesktopPostIN({});
        UtenteCorrente() = FSalvaUtente;
        DatiINI() = FSalvaINI;
    }

    // Reads a single number; a NULL comes back as 0, so the two cannot be told apart through it.
    int Valore(const QString &sql) { return FConnessioni->Azienda->ValoreSQL(sql).toInt(); }
    QString File(const QString &nome) { return Scrivi(FDir.filePath(nome)); }

    // Opens the form in the order the program needs: creation, protections, subwindow, activation.
    // With taPrimo it starts on the first record, which the linking test checks before moving.
    TFPratiche *ApriPratiche(const QString &tabella = QStringLiteral("Pratiche"),
                             const QString &titolo = QStringLiteral("Pratiche"))
    {
        auto *f = new TFPratiche(FConnessioni->Azienda.get(), tabella, titolo);
        f->Create();
        f->InitProtezioni(0, 0, QString(), taPrimo);
        QMdiSubWindow *s = SottoFinestraForm(f);
        s->show();
        FPrincipale.AreaMDI()->setActiveSubWindow(s);
        return f;
    }

    // Drops the files on the widget as the desktop would.
    static void RilasciaFile(QWidget *su, const QStringList &file)
    {
        QMimeData dati;
        QList<QUrl> url;
        for (const QString &f : file)
            url << QUrl::fromLocalFile(f);
        dati.setUrls(url);
        const QPointF punto(su->width() / 2.0, su->height() / 2.0);
        // The enter has to come first: Qt hands a drop to the widget that accepted the enter, so a
        // drop alone would reach nobody.
        QDragEnterEvent entra(punto.toPoint(), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(su, &entra);
        ASSERT_TRUE(entra.isAccepted());
        QDropEvent rilascio(punto, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(su, &rilascio);
        ASSERT_TRUE(rilascio.isAccepted());
    }

    // The entries' texts in menu order, with "&" still doubled as the menu needs it.
    static QStringList Voci(QMenu *m)
    {
        QStringList l;
        for (QAction *a : m->actions())
            l << a->text();
        return l;
    }

    // Runs the action on the next modal dialog of the type that the call opens.
    template <class D> static void AlProssimo(std::function<void(D *)> azione)
    {
        // Must be called before the action that opens the dialog: that call blocks in the dialog's
        // own event loop, and this timer fires inside it.
        auto *t = new QTimer(qApp);
        t->setInterval(5);
        QObject::connect(t, &QTimer::timeout, t, [t, azione] {
            // No modal window yet, or one of another type, leaves the timer running for the next
            // attempt.
            auto *dlg = qobject_cast<D *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            // Stopped before the action runs, since the action may process events itself and would
            // be called a second time.
            t->stop();
            t->deleteLater();
            // Uses the copy of the callable held by this slot, so the function that started the
            // timer may already have returned.
            azione(dlg);
        });
        t->start();
    }

    // The first member is the last destroyed, so the folder outlives the connections to the
    // databases inside it.
    QTemporaryDir FDir;
    std::unique_ptr<TConnessioniDemo> FConnessioni;
    TUtenteCorrente FSalvaUtente;
    TIDatiINI FSalvaINI = DatiINI();
    // Answers questions from a queue and records messages and opened files instead of showing or
    // opening them.
    UiScriptata FUi;
    TFinestraProva FPrincipale;
    QStringList FErrori;
};

// Follows two files from the drop to the stored rows, the menus and the opening, then reopens the
// memo with one of them gone.
TEST_F(AllegatiFinestra, FileRilasciatiNelMenuDellaGraffetta)
{
    // The "&" must appear doubled in the menu, otherwise it would be taken as the mark of a
    // shortcut letter.
    const QString offerta = File(QStringLiteral("Offerta & prezzi.pdf"));
    // Two dots in the name: only the last extension is removed, giving "listino.2024".
    const QString listino = File(QStringLiteral("listino.2024.xlsx"));
    TfPINMain *f = ApriPostINFinestra(&FPrincipale, 1, true, true);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->imgAllegati()->isVisibleTo(f));
    EXPECT_FALSE(f->mnuEliminaAllegato()->isEnabled());
    EXPECT_TRUE(f->mnuNuovoAllegato()->isEnabled());

    // Dropped on the text, the files are attachments, not text.
    RilasciaFile(f->Note()->viewport(), {offerta, listino});
    // The window's text still equals the stored message, so the paths were not inserted into the
    // note.
    EXPECT_EQ(f->Testo(), TArchivioPostIN(*FConnessioni->Azienda).Carica(1)->Messaggio);
    const QList<TAllegatoPostIN> righe = TArchivioPostIN(*FConnessioni->Azienda).Allegati(1);
    ASSERT_EQ(righe.size(), 2);
    // From the last dropped to the first.
    EXPECT_EQ(righe[0].Allegato, listino);
    EXPECT_EQ(righe[1].Allegato, offerta);
    EXPECT_EQ(righe[1].KAllegato, 2);
    EXPECT_TRUE(f->imgAllegati()->isVisibleTo(f));
    EXPECT_TRUE(f->mnuEliminaAllegato()->isEnabled());
    // The menu runs opposite to the rows read above: the first file dropped comes first.
    EXPECT_EQ(Voci(f->pmAllegati()),
              (QStringList{QStringLiteral("Offerta && prezzi"), QStringLiteral("listino.2024")}));
    // The entry shows only the short name, so the tooltip is where the full path can be seen.
    EXPECT_EQ(f->pmAllegati()->actions().first()->toolTip(), offerta);
    EXPECT_EQ(Voci(f->MenuEliminaAllegato()), Voci(f->pmAllegati()));

    // The clip opens its menu; an entry opens its file.
    QTest::mouseClick(f->imgAllegati(), Qt::LeftButton);
    EXPECT_TRUE(f->pmAllegati()->isVisible());
    f->pmAllegati()->hide();
    f->pmAllegati()->actions().first()->trigger();
    EXPECT_EQ(FUi.FileAperti, QStringList{offerta});

    // Reopened after its file went away, the entry is there but disabled.
    f->close();
    QApplication::processEvents();
    ASSERT_TRUE(QFile::remove(listino));
    f = ApriPostINFinestra(&FPrincipale, 1, true, true);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->imgAllegati()->isVisibleTo(f));
    // Refreshes the menus without opening them, which is when a missing file is noticed.
    f->PreparaMenu();
    ASSERT_EQ(f->pmAllegati()->actions().size(), 2);
    EXPECT_TRUE(f->pmAllegati()->actions().at(0)->isEnabled());
    EXPECT_FALSE(f->pmAllegati()->actions().at(1)->isEnabled());
    // The disabled entry is not the only barrier: called directly with the same path, the method
    // raises an error naming the file.
    try {
        f->EseguiAllegato(listino);
        ADD_FAILURE() << "un file che non esiste non si apre";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Il file '") + listino + QStringLiteral("' non esiste!"));
    }
}

// With KP7_IMMAGINE_MEMO_ALLEGATI naming a file: the demo's memo with two attachments, its paper-clip
// menu open beside it.
TEST_F(AllegatiFinestra, ImmagineMemoConAllegati)
{
    // Runs only on request: without the variable the test is skipped and no picture is written.
    const QString file = qEnvironmentVariable("KP7_IMMAGINE_MEMO_ALLEGATI");
    if (file.isEmpty())
        GTEST_SKIP() << "KP7_IMMAGINE_MEMO_ALLEGATI non impostata";
    TfPINMain *f = ApriPostINFinestra(&FPrincipale, 2, true, true);
    ASSERT_TRUE(f);
    f->resize(240, 200);
    RilasciaFile(f->Note()->viewport(),
                 {File(QStringLiteral("Verbale riunione.odt")), File(QStringLiteral("Listino 2027.pdf"))});
    QApplication::processEvents();
    // Opens the menu without a click; it must be showing while it is grabbed, and is hidden right
    // after.
    f->MostraAllegati();
    QApplication::processEvents();
    const QPixmap memo = f->grab();
    const QPixmap menu = f->pmAllegati()->grab();
    f->pmAllegati()->hide();
    // Leaves 8 pixels around and between the two pictures, hence 24 across and 16 down. The menu
    // starts 21 pixels above the memo's lower edge: a memo 200 high and a menu 60 high need 60 +
    // 200 - 21 = 239, plus 16, so 255.
    QImage immagine(memo.width() + menu.width() + 24,
                    std::max(memo.height(), menu.height() + memo.height() - 21) + 16, QImage::Format_RGB32);
    immagine.fill(QColor(0xe8, 0xe8, 0xe8));
    QPainter p(&immagine);
    p.drawPixmap(8, 8, memo);
    p.drawPixmap(memo.width() + 16, 8 + memo.height() - 21, menu);
    p.end();
    EXPECT_TRUE(immagine.save(file, "PNG"));
}

TEST_F(AllegatiFinestra, NuovoAllegatoDalDialogoEdEliminazioneSenzaToccareIlFile)
{
    const QString verbale = File(QStringLiteral("verbale.txt"));
    TfPINMain *f = ApriPostINFinestra(&FPrincipale, 2, true, true);
    ASSERT_TRUE(f);
    // Prepared before the menu is triggered, because the trigger does not return until the dialog
    // closes.
    AlProssimo<QFileDialog>([verbale](QFileDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Aggiungi allegato"));
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
        d->selectFile(verbale);
        // selectFile leaves a name box that already has the focus as it is.
        if (auto *nome = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            nome->setText(QFileInfo(verbale).fileName());
        // QFileDialog makes accept protected while QDialog has it public; the call is virtual, so
        // the file dialog's own version still runs with its checks.
        static_cast<QDialog *>(d)->accept();
    });
    f->mnuNuovoAllegato()->trigger();
    ASSERT_EQ(f->Allegati.size(), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PostINAll WHERE KPostIN = 2")), 1);
    ASSERT_EQ(f->MenuEliminaAllegato()->actions().size(), 1);

    // No keeps it; Yes removes the row and leaves the file.
    FUi.Rispondi(TRispostaUi::No);
    // The answer was queued beforehand; the action asks its question and takes it from there.
    f->MenuEliminaAllegato()->actions().first()->trigger();
    ASSERT_EQ(FUi.Domande.size(), 1);
    EXPECT_EQ(FUi.Domande.first().testo, QStringLiteral("Eliminare l'allegato 'verbale'?"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PostINAll WHERE KPostIN = 2")), 1);
    // Read now because the list is empty after the deletion, and the key is needed below to ask
    // for a row that no longer exists.
    const int k = AllegatoDaVocePostIN(f->Allegati.first()).KAllegato;
    FUi.Rispondi(TRispostaUi::Si);
    f->MenuEliminaAllegato()->actions().first()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PostINAll WHERE KPostIN = 2")), 0);
    // Deleting an attachment removes the row that holds the path, never the file.
    EXPECT_TRUE(QFile::exists(verbale));
    EXPECT_FALSE(f->imgAllegati()->isVisibleTo(f));
    EXPECT_FALSE(f->mnuEliminaAllegato()->isEnabled());
    EXPECT_TRUE(f->pmAllegati()->actions().isEmpty());

    // The question comes before the search, so a Yes must be waiting even though the deletion is
    // going to fail.
    FUi.Rispondi(TRispostaUi::Si);
    try {
        f->EliminaAllegato(QStringLiteral("verbale"), k);
        ADD_FAILURE() << "un allegato già eliminato non si trova";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Allegato non valido o non trovato!"));
    }
    // Now both the memo and its attachment are missing, and the error must be about the memo: it
    // is checked first.
    FConnessioni->Azienda->ExecuteDirect(QStringLiteral("DELETE FROM PostIN WHERE KPostIN = 2"));
    FUi.Rispondi(TRispostaUi::Si);
    try {
        f->EliminaAllegato(QStringLiteral("verbale"), k);
        ADD_FAILURE() << "il memorandum non c'è più";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Memorandum non valido o non trovato!"));
    }
}

TEST_F(AllegatiFinestra, ProgrammaAllegatoDaAltroUtenteNonSiEsegue)
{
    const QString script = File(QStringLiteral("installa.sh"));
    const QString foglio = File(QStringLiteral("conti.ods"));
    // Added straight to the archive, before the window opens, so the window loads them as it would
    // any stored attachment.
    TArchivioPostIN archivio(*FConnessioni->Azienda);
    archivio.AggiungiAllegato(2, script);
    archivio.AggiungiAllegato(2, foglio);
    // The demo's second memo was sent by user 2.
    TfPINMain *f = ApriPostINFinestra(&FPrincipale, 2, true, true);
    ASSERT_TRUE(f);
    f->PreparaMenu();
    // Both entries are triggered. The spreadsheet opens, while the script ends in an exception
    // that reaches the program's handler and so lands in FErrori.
    for (QAction *a : f->pmAllegati()->actions())
        a->trigger();
    EXPECT_EQ(FUi.FileAperti, QStringList{foglio});
    // The refusal uses the wording for a file without an application, so the user is not told that
    // it was held back as a program.
    EXPECT_EQ(FErrori, QStringList{QStringLiteral("Il file '") + script +
                                   QStringLiteral("' non è associato a nessuna applicazione!")});

    // The user's own memo opens the user's own script as the desktop decides.
    f->close();
    QApplication::processEvents();
    // Makes the logged-in user the sender; the window was closed before and is opened again so
    // that it picks up the change.
    FConnessioni->Azienda->ExecuteDirect(
        QStringLiteral("UPDATE PostIN SET IdUtenteDa = 1 WHERE KPostIN = 2"));
    f = ApriPostINFinestra(&FPrincipale, 2, true, true);
    ASSERT_TRUE(f);
    f->EseguiAllegato(script);
    EXPECT_EQ(FUi.FileAperti.last(), script);
}

// Walks one memo through the choice dialog and another through a drag, then checks what moving
// between records and deleting do to linked memos.
TEST_F(AllegatiFinestra, CollegaARecordDalDialogoEDalTrascinamento)
{
    TfPINMain *uno = ApriPostINFinestra(&FPrincipale, 1, true, true);
    ASSERT_TRUE(uno);
    // With no form open there is nothing to link to.
    uno->mnuCollegaARecord()->trigger();
    // The message alone is not enough: the memo must also stay unlinked in the database, which the
    // next check reads.
    EXPECT_EQ(FUi.TestiMessaggi(),
              QStringList{QStringLiteral("Non è stata trovata nessuna maschera associabile al memorandum.")});
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlCollegata FROM PostIN WHERE KPostIN = 1")), 0);

    TFPratiche *pratiche = ApriPratiche();
    ASSERT_EQ(pratiche->tPratiche->FieldByName(QStringLiteral("Descrizione"))->AsString(),
              QStringLiteral("Prima"));
    // Moves to the record whose KPostIN is NULL; the form must still be offered, just as with a 0.
    pratiche->tPratiche->Next();
    ASSERT_EQ(MaschereAssociabiliPostIN().size(), 1);
    // With a single form open the list has one row, already selected, so OK alone is enough.
    AlProssimo<TfPINForms>([](TfPINForms *d) {
        EXPECT_EQ(d->lbForms()->count(), 1);
        EXPECT_EQ(d->lbForms()->currentRow(), 0);
        QTest::mouseClick(d->btnOk(), Qt::LeftButton);
    });
    uno->mnuCollegaARecord()->trigger();
    // Exactly one row, although the record before it has the same IdPratica: the date took part in
    // the update.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Pratiche WHERE KPostIN = 1")), 1);
    EXPECT_EQ(
        FConnessioni->Azienda->ValoreSQL(QStringLiteral("SELECT Descrizione FROM Pratiche WHERE KPostIN = 1"))
            .toString(),
        QStringLiteral("Seconda"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlCollegata FROM PostIN WHERE KPostIN = 1")), 1);
    EXPECT_EQ(uno->FormCollegata.data(), pratiche);
    // Once linked, a memo can be neither sent to someone nor linked again, so both entries
    // disappear.
    EXPECT_FALSE(uno->mnuInviaA()->isVisible());
    EXPECT_FALSE(uno->mnuCollegaARecord()->isVisible());
    // The open dataset shows the new key as well, so the form does not keep an old value for the
    // record.
    EXPECT_EQ(pratiche->tPratiche->FieldByName(QStringLiteral("KPostIN"))->AsInteger(), 1);
    // A record with its memo is not offered again.
    EXPECT_TRUE(MaschereAssociabiliPostIN().isEmpty());

    // The other memo dragged from its text onto the form links to the record shown there.
    pratiche->tPratiche->Last();
    TfPINMain *due = ApriPostINFinestra(&FPrincipale, 2, true, true);
    ASSERT_TRUE(due);
    std::unique_ptr<QMimeData> trascinato;
    // Takes the place of the real drag. The data is copied format by format because the original
    // belongs to the QDrag and goes away with it.
    ProcTrascinaPostIN = [&](QDrag *d) {
        trascinato.reset(new QMimeData);
        for (const QString &formato : d->mimeData()->formats())
            trascinato->setData(formato, d->mimeData()->data(formato));
    };
    QWidget *testo = due->Note()->viewport();
    QTest::mousePress(testo, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // 2 + 1 = 3 pixels from where the button was pressed, too little to count as a drag.
    QTest::mouseMove(testo, QPoint(22, 21));
    EXPECT_FALSE(trascinato); // below the drag threshold
    // Five pixels beyond the platform's own threshold, so it counts as a drag whatever that
    // threshold is.
    QTest::mouseMove(testo, QPoint(20 + QApplication::startDragDistance() + 5, 20));
    QTest::mouseRelease(testo, Qt::LeftButton, Qt::NoModifier,
                        QPoint(20 + QApplication::startDragDistance() + 5, 20));
    ASSERT_TRUE(trascinato);
    // Dropped on a field of the form: the field takes no memo, the form does.
    auto *campo = new QLineEdit(pratiche);
    campo->setGeometry(10, 10, 100, 24);
    campo->show();
    // Relative to the line edit, which receives both events.
    const QPoint punto(20, 12);
    QDragEnterEvent entra(punto, Qt::LinkAction | Qt::CopyAction, trascinato.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(campo, &entra);
    EXPECT_TRUE(entra.isAccepted());
    QDropEvent rilascio(punto, Qt::LinkAction | Qt::CopyAction, trascinato.get(), Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(campo, &rilascio);
    EXPECT_TRUE(rilascio.isAccepted());
    // The record's key contains a quote, so the update finds it only if the value is escaped or
    // bound properly.
    EXPECT_EQ(FConnessioni->Azienda
                  ->ValoreSQL(QStringLiteral("SELECT KPostIN FROM Pratiche WHERE IdPratica = 'P''2'"))
                  .toInt(),
              2);
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlCollegata FROM PostIN WHERE KPostIN = 2")), 1);

    // A linked memo no longer starts a drag.
    trascinato.reset();
    // The same gesture as before with a move of 40 pixels, so only the link can be what keeps the
    // drag from starting.
    QTest::mousePress(testo, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseMove(testo, QPoint(60, 20));
    QTest::mouseRelease(testo, Qt::LeftButton, Qt::NoModifier, QPoint(60, 20));
    EXPECT_FALSE(trascinato);

    // Moving to the record closes its memo and the linked memo leaves the list and "Ricerca nuovi".
    pratiche->tPratiche->First();
    QApplication::processEvents();
    // Neither window is left: both memos are linked to the form, and the record now shown has
    // none.
    EXPECT_EQ(FinestrePostIN().size(), 0);
    EXPECT_TRUE(TArchivioPostIN(*FConnessioni->Azienda).ChiaviAperte(1).isEmpty());
    // Nothing opens the memo explicitly: arriving on its record does it, with the window already
    // tied to the form.
    pratiche->tPratiche->Next();
    ASSERT_EQ(FinestrePostIN().size(), 1);
    TfPINMain *riaperto = FinestrePostIN().first();
    EXPECT_EQ(riaperto->vKPostIT, 1);
    EXPECT_EQ(riaperto->FormCollegata.data(), pratiche);

    // Deleted with its form open, the memo is first unlinked from the record.
    FUi.Rispondi(TRispostaUi::Si);
    // The record's key is cleared along with the memo's row; otherwise the record would point to a
    // memo that no longer exists.
    EXPECT_TRUE(riaperto->EliminaPostIN());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PostIN WHERE KPostIN = 1")), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Pratiche WHERE KPostIN = 1")), 0);
}

// Answers every question with Yes after running the given action, as if something happened while
// the question was on the screen; everything else as the scripted services.
class UiDuranteDomanda final : public UiServices
{
  public:
    // Takes the action to run in the middle of each question; an empty one makes it a plain Yes.
    explicit UiDuranteDomanda(std::function<void()> azione) : FAzione(std::move(azione)) {}
    void Messaggio(const QString &testo, TTipoMessaggio) override { Messaggi << testo; }
    TRispostaUi Domanda(const QString &, TTipoMessaggio, unsigned, TRispostaUi) override
    {
        // Runs before the answer is given, so the caller receives its Yes when its own window may
        // already be gone.
        if (FAzione)
            FAzione();
        return TRispostaUi::Si;
    }
    void ScriviAppunti(const QString &) override {}
    QString LeggiAppunti() override { return {}; }
    bool ApriFile(const QString &) override { return true; }
    bool ApriUrl(const QString &) override { return true; }
    QString ChiediFileSalvataggio(const QString &, const QString &, const QString &) override { return {}; }
    int MessaggioPersonalizzato(const QString &, const QString &, TTipoMessaggio, const QStringList &,
                                int predefinito) override
    {
        return predefinito;
    }
    void ProgressoInizio(const QString &, int) override {}
    bool ProgressoAvanza(int, const QString &) override { return true; }
    void ProgressoFine() override {}
    // Collected so that a test can verify that nothing was reported to the user.
    QStringList Messaggi;

  private:
    std::function<void()> FAzione;
};

// The memo windows freed (the main window closing) while one of a memo's dialogs or questions is open:
// the dialog goes with its window and the action ends without touching either.
TEST_F(AllegatiFinestra, FinestraLiberataDuranteUnDialogo)
{
    const QString verbale = File(QStringLiteral("verbale.txt"));
    TArchivioPostIN(*FConnessioni->Azienda).AggiungiAllegato(2, verbale);

    // A QPointer becomes null when the window is destroyed, which is what the checks need; a plain
    // pointer would go on looking valid.
    QPointer<TfPINMain> f = ApriPostINFinestra(&FPrincipale, 2, true, true);
    ASSERT_TRUE(f);
    // Frees the memo windows from inside the dialog's event loop, so the code that opened it
    // resumes with both already gone.
    AlProssimo<QFileDialog>([](QFileDialog *) { ChiudiTuttiPostIN(true); });
    f->mnuNuovoAllegato()->trigger();
    EXPECT_FALSE(f);

    // A form must be open, or linking would stop at a message and never show the list of forms.
    ApriPratiche();
    f = ApriPostINFinestra(&FPrincipale, 2, true, true);
    ASSERT_TRUE(f);
    AlProssimo<TfPINForms>([](TfPINForms *) { ChiudiTuttiPostIN(true); });
    f->mnuCollegaARecord()->trigger();
    EXPECT_FALSE(f);
    // Neither side of the link may be written: the record keeps no memo key, and the memo is not
    // marked as linked.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Pratiche WHERE KPostIN = 2")), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlCollegata FROM PostIN WHERE KPostIN = 2")), 0);

    f = ApriPostINFinestra(&FPrincipale, 2, true, true);
    ASSERT_TRUE(f);
    // Fills the delete menu from the one attachment, whose row survived the window being freed
    // earlier.
    f->PreparaMenu();
    ASSERT_EQ(f->MenuEliminaAllegato()->actions().size(), 1);
    QAction *elimina = f->MenuEliminaAllegato()->actions().first();
    {
        UiDuranteDomanda ui([] { ChiudiTuttiPostIN(true); });
        InstallaUiServices(&ui);
        elimina->trigger();
        // Put back before ui leaves the block; the program would otherwise keep a pointer to a
        // destroyed object.
        InstallaUiServices(&FUi);
        EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_FALSE(f);
    // The answer was Yes, yet the row stays, since the window that asked is gone.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PostINAll WHERE KPostIN = 2")), 1);

    // The memo itself is not deleted by a question its window did not outlive.
    f = ApriPostINFinestra(&FPrincipale, 2, true, true);
    ASSERT_TRUE(f);
    {
        UiDuranteDomanda ui([] { ChiudiTuttiPostIN(true); });
        InstallaUiServices(&ui);
        // The same situation for the whole memo: a Yes that comes back after the window has been
        // freed deletes nothing.
        f->mnuElimina()->trigger();
        InstallaUiServices(&FUi);
    }
    EXPECT_FALSE(f);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PostIN WHERE KPostIN = 2")), 1);

    // A new memo whose window goes while its title is asked stays as it was stored.
    const int memo = Valore(QStringLiteral("SELECT COUNT(*) FROM PostIN"));
    // A new memo asks for its title in this dialog, after its row has been stored.
    AlProssimo<TfPINOggetto>([](TfPINOggetto *) { ChiudiTuttiPostIN(true); });
    // The key -1 asks for a new memo. The result is null because the window did not survive the
    // question, although the row count goes up by one.
    EXPECT_EQ(ApriPostINFinestra(&FPrincipale, -1, true, true), nullptr);
    EXPECT_TRUE(FinestrePostIN().isEmpty());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PostIN")), memo + 1);
    EXPECT_TRUE(FErrori.isEmpty()) << FErrori.join(QLatin1Char('\n')).toStdString();
}

// The desktop hands a memo drag to any program that asks: a drag of another running client (another
// company's memo with the same key as one open here) links nothing.
TEST_F(AllegatiFinestra, MemoTrascinatoDaAltroProgrammaNonCollega)
{
    // Memo 2 is open here, so the foreign data names a key that does exist locally; the key alone
    // cannot reveal where it came from.
    TfPINMain *due = ApriPostINFinestra(&FPrincipale, 2, true, true);
    ASSERT_TRUE(due);
    TFPratiche *pratiche = ApriPratiche();
    // The caller owns the returned data; it serves as the model for the altered copy and later as
    // the genuine drag.
    std::unique_ptr<QMimeData> nostro(due->DatiTrascinamento());
    // One has the memo's key and nothing about its process, the other the full set of formats with
    // the wrong process.
    QMimeData senzaProcesso, altroProcesso;
    senzaProcesso.setData(QStringLiteral("application/x-kp7-postin"), "2");
    // The memo format keeps the key "2"; any other format gets this process's number plus one, so
    // it is well formed but belongs to someone else.
    for (const QString &formato : nostro->formats())
        altroProcesso.setData(formato, formato == QStringLiteral("application/x-kp7-postin")
                                           ? QByteArray("2")
                                           : QByteArray::number(QCoreApplication::applicationPid() + 1));
    const QPoint punto(20, 12);
    const auto azioni = Qt::LinkAction | Qt::CopyAction;
    // At the enter both must already be turned down, which is what shows the user that the form
    // will not take them.
    for (QMimeData *altrui : {&senzaProcesso, &altroProcesso}) {
        QDragEnterEvent entra(punto, azioni, altrui, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pratiche, &entra);
        EXPECT_FALSE(entra.isAccepted());
    }

    // Entered by this client's own drag, the form still refuses another program's drop.
    auto entraNostro = [&] {
        QDragEnterEvent entra(punto, azioni, nostro.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pratiche, &entra);
        EXPECT_TRUE(entra.isAccepted());
    };
    for (QMimeData *altrui : {&senzaProcesso, &altroProcesso}) {
        // Gives Qt a widget to deliver the drop to. Since the enter was accepted, the refusal
        // below can come only from checking the data again at the drop.
        entraNostro();
        QDropEvent rilascio(punto, azioni, altrui, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pratiche, &rilascio);
        EXPECT_FALSE(rilascio.isAccepted());
    }
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Pratiche WHERE KPostIN = 2")), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlCollegata FROM PostIN WHERE KPostIN = 2")), 0);

    // The same two events with genuine data do link the record, so the refusals above are due to
    // the data and not to the point or the actions.
    entraNostro();
    QDropEvent proprio(punto, azioni, nostro.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pratiche, &proprio);
    EXPECT_TRUE(proprio.isAccepted());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Pratiche WHERE KPostIN = 2")), 1);
}

// A key that cannot be written into the update is reported by field name, and the link is given up
// before anything is stored.
TEST_F(AllegatiFinestra, ChiaveDiTipoNonAttesoNonCollega)
{
    TfPINMain *uno = ApriPostINFinestra(&FPrincipale, 1, true, true);
    ASSERT_TRUE(uno);
    TFPratiche *flag = ApriPratiche(QStringLiteral("Flag"), QStringLiteral("Flag"));
    // Called directly on the form, without going through the dialog that chooses it.
    uno->CollegaRecord(flag);
    EXPECT_EQ(
        FUi.TestiMessaggi(),
        QStringList{QStringLiteral("Il campo 'FlAttivo' è di un tipo non atteso: impossibile proseguire!")});
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlCollegata FROM PostIN WHERE KPostIN = 1")), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT KPostIN FROM Flag")), 0);
    // Linking is still offered, so the failed attempt did not leave the window half linked.
    EXPECT_TRUE(uno->mnuCollegaARecord()->isVisible());
}

// Tests the update alone, with no memo window or form: the key values are taken from the dataset's
// current record.
TEST_F(AllegatiFinestra, CollegaPostINARecordSuChiaveConData)
{
    TXTable t;
    t.SetDatabase(FConnessioni->Azienda.get());
    t.SetTableName(QStringLiteral("Pratiche"));
    t.Open();
    t.Next();
    ASSERT_EQ(t.FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Seconda"));
    // The current record is the second of the two sharing P1, so the count of one below proves
    // that the date was matched too.
    CollegaPostINARecord(t, QStringLiteral("KPostIN"), 7);
    EXPECT_EQ(Valore(QStringLiteral("SELECT KPostIN FROM Pratiche WHERE Descrizione = 'Seconda'")), 7);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Pratiche WHERE KPostIN = 7")), 1);
    EXPECT_EQ(t.FieldByName(QStringLiteral("KPostIN"))->AsInteger(), 7);
    // Writing 0 is how a record is unlinked; it goes through the same update and finds the same
    // row.
    CollegaPostINARecord(t, QStringLiteral("KPostIN"), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Pratiche WHERE KPostIN = 7")), 0);
}

} // namespace
