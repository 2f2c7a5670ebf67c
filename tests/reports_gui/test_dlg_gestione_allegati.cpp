// The attachments dialog and the document information dialog, with real clicks, against our
// file-store server started by the tests.

#include "reports/archiving/dlg_gestione_allegati.h"

#include "base/string_list.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/file_store.h"
#include "reports/archiving/gestore_file_store.h"
#include "reports/archiving/scansione_documenti.h"
#include "server_fs_vero.h"
#include "ui/controls/griglia.h"
#include "ui/forms/form_base.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// With company "001", this class and key identify the one document whose attachments the tests
// list, add and delete.
const QString Classe = QStringLiteral("xcom_daticfp");
const QString Chiave = QStringLiteral("CL0001");

// Runs `f` on the modal dialog of type T once it is shown (the caller then opens it).
template <class T>
void Prova(std::function<void(T *)> f, std::shared_ptr<bool> vivo, int tentativi)
{
    // The flag is cleared either by the run that found the dialog or by the caller giving up; a
    // timer still pending then does nothing.
    if (!*vivo)
        return;
    if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget())) {
        *vivo = false;
        // Called while the dialog's own loop is running: f has to close the dialog, or the call
        // that opened it does not return.
        f(d);
        return;
    }
    // Either no modal window is open yet or the one in front is of another type, so it tries again
    // after 10 ms. 200 repeats make about two seconds, after which the wait ends without a failure
    // of its own.
    if (tentativi < 200)
        QTimer::singleShot(10, [f, vivo, tentativi] { Prova<T>(f, vivo, tentativi + 1); });
}

// Runs `f` on the modal dialog of type T once it is shown (the caller then opens it). The answer,
// set to false by the caller, stops the wait for a dialog that never came.
template <class T>
std::shared_ptr<bool> QuandoAperto(std::function<void(T *)> f)
{
    // Shared between the caller and the timers, each holding its own copy, so the flag remains
    // valid even when a test ignores the returned pointer.
    auto vivo = std::make_shared<bool>(true);
    QTimer::singleShot(0, [f, vivo] { Prova<T>(f, vivo, 0); });
    return vivo;
}

// Starts a real file-store server for each test and connects the program's document manager to it,
// with an SQLite file for the access rights. Dialogs find the store through program-wide objects,
// so SetUp installs them and TearDown takes them away again.
class Allegati : public ::testing::Test {
protected:
    UiScriptata ui;
    ServerFileStoreVero server;
    QTemporaryDir dir;
    TXDatabase db;
    // Copied while the fixture is being constructed, before SetUp overwrites the current user;
    // TearDown writes it back.
    TUtenteCorrente salvaUtente = UtenteCorrente();

    void SetUp() override
    {
        // User 7 is the one the dialogs act for. Documents archived with another number, such as
        // 9, count as someone else's.
        UtenteCorrente().Codice = 7;
        UtenteCorrente().Nome = QStringLiteral("Mario");
        UtenteCorrente().DatiDitta.Id = QStringLiteral("001");
        // Accessi starts without rows; the test on access rights fills it case by case.
        CreaDatabaseSQLite(dir.filePath(QStringLiteral("a.db")),
                           QStringLiteral("CREATE TABLE Accessi (IdUtente SMALLINT, Programma VARCHAR(15), "
                                          "TipoAccesso SMALLINT, Visibilita SMALLINT);"));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("a.db")));
        db.Open();
        // A scanning program that finds no scanner: "&Scansiona e salva" stays hidden.
        const QString scanner = File(QStringLiteral("nessuno_scanner.sh"), "#!/bin/sh\nprintf 0\n");
        // File writes the script without the right to execute it, so that is added before the path
        // is handed over as the scanning program.
        QFile::setPermissions(scanner, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ImpostaProgrammaScansione(scanner);
        // The categories first: the manager reads them when it connects.
        {
            // A separate engine used for the categories alone; the inner scope ends it before the
            // manager makes its own connection.
            TXFileStoreEngine m(QStringLiteral("127.0.0.1"), server.Porta);
            TXCustomClientDataSet c;
            // Reading first gives c its columns, which nothing else in this block defines, so that
            // AppendRecord has fields to fill.
            m.GetCategorieDataSet(QStringLiteral("001"), &c);
            for (const auto &[id, ds] : {std::pair{3, "Contratti"}, std::pair{1, "Offerte"}, std::pair{0, "Nessuna"}})
                c.AppendRecord({id, QString::fromUtf8(ds)});
            m.SetCategorieDataSet(QStringLiteral("001"), &c);
        }
        auto g = std::make_unique<TFStoreManager>(&db);
        const quint16 porta = server.Porta;
        // The port is captured by value from a local, so the callback kept by the manager does not
        // depend on the fixture object.
        g->XArcGetFStoreParameters = [porta](TFStoreParameters &p) {
            p.NomeServer = QStringLiteral("127.0.0.1");
            p.Port = porta;
        };
        // Taken before the move below: ownership passes to ArchiviazioneDocumentaleProgramma and
        // this plain pointer remains for the tests to use.
        Gestore = g.get();
        ArchiviazioneDocumentaleProgramma().SetAllManager(std::move(g));
        InstallaArchiviazioneDocumentale(&ArchiviazioneDocumentaleProgramma());
        // Comes last because connecting needs the server parameters and reads the categories
        // stored above.
        Gestore->CheckInitFSEngine();
    }
    // Undoes the program-wide settings made in SetUp; they would otherwise carry over into the
    // next test in the same process.
    void TearDown() override
    {
        ImpostaProgrammaScansione(QString());
        ArchiviazioneDocumentaleProgramma().Libera();
        InstallaArchiviazioneDocumentale(nullptr);
        UtenteCorrente() = salvaUtente;
    }

    // Not owned here: the program's archiving object holds the manager, so the pointer is not for
    // use once Libera has been called.
    TFStoreManager *Gestore = nullptr;

    // Stores a document directly through the engine, past the dialogs, so a test can choose owner
    // and category freely. Progressivo 0 is the main document; -1 lets the store pick the number,
    // which is 1 when just the main document exists.
    void Archivia(int progressivo, const QString &titolo, int categoria, int utente, const QByteArray &dati)
    {
        TXFileStoreElement e;
        e.IdDitta = QStringLiteral("001");
        e.Classe = Classe;
        e.IdDocumento = Chiave;
        e.Progressivo = progressivo;
        e.Titolo = titolo;
        e.IdCategoria = categoria;
        e.IdUtente = utente;
        e.ArchiviatoDa = QStringLiteral("Altri");
        e.NomeFile = titolo + QStringLiteral(".txt");
        e.Note = QStringLiteral("nota di ") + titolo;
        // QBuffer works on a non-const byte array, hence the copy of the const parameter.
        QByteArray copia = dati;
        QBuffer b(&copia);
        b.open(QIODevice::ReadOnly);
        FSEngine()->ArchiviaDocumento(e, &b);
    }
    // Creates a file in the temporary directory and returns its path. The local QFile is closed on
    // return, so the content is on disk when the caller uses it.
    QString File(const QString &nome, const QByteArray &dati)
    {
        const QString f = dir.filePath(nome);
        QFile file(f);
        file.open(QIODevice::WriteOnly);
        file.write(dati);
        return f;
    }
    // Reads the titles in the order and with the filter now in force. It moves the dialog's own
    // dataset to the end, so a test that acts on a particular row calls Vai afterwards.
    static QStringList Titoli(TFXDlgGestioneAllegati &d)
    {
        QStringList r;
        TXCustomClientDataSet &t = *d.tElencoDocs;
        for (t.First(); !t.Eof(); t.Next())
            r << t.FieldByName(QStringLiteral("Titolo"))->AsString();
        return r;
    }
    // Leaves the dataset on the first row with this title, which the buttons then act on. A
    // missing title is recorded as a failure, but the test goes on.
    static void Vai(TFXDlgGestioneAllegati &d, const QString &titolo)
    {
        TXCustomClientDataSet &t = *d.tElencoDocs;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName(QStringLiteral("Titolo"))->AsString() == titolo)
                return;
        ADD_FAILURE() << "riga assente: " << titolo.toStdString();
    }
    // Fetches the bytes from the store rather than from the dialog, so the checks see what was
    // really saved; the stored file name comes back through nome when a pointer is given.
    QByteArray Contenuto(int progressivo, QString *nome = nullptr)
    {
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        const QString n = FSEngine()->GetDocumento(QStringLiteral("001"), Classe, Chiave, progressivo, &b);
        if (nome)
            *nome = n;
        return b.data();
    }
};

} // namespace

TEST_F(Allegati, AggiuntoDaFileElencatoFiltratoOrdinatoVistoSalvatoEliminato)
{
    // Archived before InitDlg so that the first list already has a row.
    Archivia(0, QStringLiteral("Principale"), 0, 7, "principale");
    TFXDlgGestioneAllegati d;
    d.InitDlg(Classe, Chiave, QString(), true, false);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Documenti allegati"));
    // The filter: "(Tutte)" then every category alphabetically.
    QStringList filtro;
    for (int i = 0; i < d.cbCategoria->count(); ++i)
        filtro << d.cbCategoria->itemText(i);
    // The ids are 3 for Contratti, 0 for Nessuna and 1 for Offerte, so an order by id would give
    // Nessuna, Offerte, Contratti and fail here.
    EXPECT_EQ(filtro, (QStringList{"(Tutte)", "Contratti", "Nessuna", "Offerte"}));
    EXPECT_EQ(Titoli(d), QStringList{QStringLiteral("Principale")});

    // "Nuovo": the file chosen gives the title; a category, a note, then "&Salva".
    const QString file = File(QStringLiteral("Contratto firmato.pdf"), "contenuto del contratto");
    // Used later, inside the information dialog, when its file button is clicked.
    ui.RispondiFileApertura(file);
    // Has to be set up before the click on btNuovo, because that click returns only after the
    // information dialog has closed.
    QuandoAperto<TFXDlgGestioneAllegati_Info>([](TFXDlgGestioneAllegati_Info *i) {
        EXPECT_EQ(i->windowTitle(), QStringLiteral("Informazioni documento"));
        EXPECT_FALSE(i->btScansione->isVisible());
        // Only the categories above 0, alphabetically, the first selected.
        EXPECT_EQ(i->cbCategoria->count(), 2);
        EXPECT_EQ(i->cbCategoria->currentText(), QStringLiteral("Contratti"));
        EXPECT_FALSE(i->edDataRif->text().isEmpty());
        QTest::mouseClick(i->sbSelezionaAllegato, Qt::LeftButton);
        // The title is the file name without its extension, while the store keeps the full name,
        // as the check on nome further down shows.
        EXPECT_EQ(i->edTitolo->text(), QStringLiteral("Contratto firmato"));
        QTest::keyClicks(i->edNote, QStringLiteral("riga uno"));
        // In the notes Return starts a new line and does not press "&Salva"; the saved note
        // therefore has a line break between its two parts.
        QTest::keyClick(i->edNote, Qt::Key_Return);
        QTest::keyClicks(i->edNote, QStringLiteral("riga due"));
        QTest::mouseClick(i->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(d.btNuovo, Qt::LeftButton);
    EXPECT_TRUE(ui.Messaggi.isEmpty()) << (ui.Messaggi.isEmpty() ? "" : ui.Messaggi[0].testo.toStdString());
    ASSERT_EQ(Titoli(d), (QStringList{"Principale", "Contratto firmato"}));
    // The new row is the current one.
    EXPECT_EQ(d.ProgressivoCorrente(), 1);
    QString nome;
    EXPECT_EQ(Contenuto(1, &nome), QByteArray("contenuto del contratto"));
    EXPECT_EQ(nome, QStringLiteral("Contratto firmato.pdf"));
    EXPECT_EQ(d.tElencoDocs->FieldByName(QStringLiteral("Note"))->AsString(), QStringLiteral("riga uno\nriga due"));

    Archivia(-1, QStringLiteral("Anteprima offerta"), 1, 7, "offerta");
    // The document above went into the store without the dialog knowing, so the list has to be
    // read again to show it.
    d.CaricaElenco();
    // Filter by category, then all again.
    d.cbCategoria->setCurrentIndex(d.cbCategoria->findText(QStringLiteral("Offerte")));
    EXPECT_EQ(Titoli(d), QStringList{QStringLiteral("Anteprima offerta")});
    // Entry 0 is "(Tutte)", which takes the filter off and brings back all three rows.
    d.cbCategoria->setCurrentIndex(0);
    EXPECT_EQ(Titoli(d).size(), 3);
    // A click on the "Titolo" title sorts on it.
    QHeaderView *h = d.KDBGriglia->horizontalHeader();
    // Section 0 is the title column; the click lands 5 pixels inside its left edge, halfway down
    // the header.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
    EXPECT_EQ(Titoli(d), (QStringList{"Anteprima offerta", "Contratto firmato", "Principale"}));

    // View and save the current row.
    Vai(d, QStringLiteral("Contratto firmato"));
    QTest::mouseClick(d.btVisualizza, Qt::LeftButton);
    ASSERT_EQ(ui.FileAperti.size(), 1);
    // Viewing writes the document to the manager's temporary folder under its stored name and then
    // opens it; here the opening is recorded in FileAperti.
    EXPECT_EQ(ui.FileAperti[0], Gestore->ViewTmpPath() + QStringLiteral("Contratto firmato.pdf"));
    const QString copia = dir.filePath(QStringLiteral("copia.pdf"));
    // The answer for a save dialog; RispondiFileApertura, used earlier, is for dialogs that open a
    // file.
    ui.RispondiFile(copia);
    QTest::mouseClick(d.btSalva, Qt::LeftButton);
    QFile c(copia);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), QByteArray("contenuto del contratto"));

    // Delete: "No" keeps it, "Sì" removes it.
    Vai(d, QStringLiteral("Contratto firmato"));
    ui.Rispondi(TRispostaUi::No);
    QTest::mouseClick(d.btElimina, Qt::LeftButton);
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral(" Conferma eliminazione documento \"Contratto firmato\"?"));
    EXPECT_EQ(Titoli(d).size(), 3);
    // Titoli has just moved the dataset to its end, so the row must be selected again before the
    // second deletion.
    Vai(d, QStringLiteral("Contratto firmato"));
    ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(d.btElimina, Qt::LeftButton);
    // The list read again comes in the store's order.
    EXPECT_EQ(Titoli(d), (QStringList{"Principale", "Anteprima offerta"}));
    // Asks the store as well, since a row missing from the list alone would not prove that the
    // document is gone.
    EXPECT_FALSE(FSEngine()->CheckDocumento(QStringLiteral("001"), Classe, Chiave, 1));
}

TEST_F(Allegati, ModificaSoloDescrittoreEDocumentoPrincipale)
{
    Archivia(0, QStringLiteral("Principale"), 0, 7, "principale");
    // Owned by user 9 and in category 3, "Contratti"; with -1 it gets number 1, the next after the
    // main document.
    Archivia(-1, QStringLiteral("Di altri"), 3, 9, "dati originali");
    TFXDlgGestioneAllegati d;
    d.InitDlg(Classe, Chiave, QString(), true, false);
    d.show();
    // The main document cannot be changed.
    Vai(d, QStringLiteral("Principale"));
    QTest::mouseClick(d.btModifica, Qt::LeftButton);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Non è possibile modificare il documento principale."));
    // Emptied so that the later check for no messages concerns the second edit alone.
    ui.Messaggi.clear();

    // Another user's attachment: the privacy is not theirs to change; the title is.
    Vai(d, QStringLiteral("Di altri"));
    QuandoAperto<TFXDlgGestioneAllegati_Info>([](TFXDlgGestioneAllegati_Info *i) {
        // Braces mark the name of a file already in the store, as no new file has been picked.
        // "&Salva" accepts this and leaves the content alone.
        EXPECT_EQ(i->edAllegato->text(), QStringLiteral("{Di altri.txt}"));
        EXPECT_EQ(i->cbCategoria->currentText(), QStringLiteral("Contratti"));
        EXPECT_FALSE(i->ckDocPrivato->isEnabled());
        i->edTitolo->clear();
        QTest::keyClicks(i->edTitolo, QStringLiteral("Rinominato"));
        QTest::mouseClick(i->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(d.btModifica, Qt::LeftButton);
    EXPECT_TRUE(ui.Messaggi.isEmpty());
    EXPECT_EQ(Titoli(d), (QStringList{"Principale", "Rinominato"}));
    EXPECT_EQ(d.ProgressivoCorrente(), 1);
    // The edit makes user 7 the owner on record, where it was 9 before.
    EXPECT_EQ(d.tElencoDocs->FieldByName(QStringLiteral("IdUtente"))->AsInteger(), 7);
    QString nome;
    // Bytes and file name are those archived at the start: changing the title rewrote the
    // description and not the document.
    EXPECT_EQ(Contenuto(1, &nome), QByteArray("dati originali"));
    EXPECT_EQ(nome, QStringLiteral("Di altri.txt"));
}

TEST_F(Allegati, ControlliDellaSchedaInformazioni)
{
    TXFileStoreElement e;
    e.IdDitta = QStringLiteral("001");
    e.Classe = Classe;
    e.IdDocumento = Chiave;
    TFXDlgGestioneAllegati_Info i;
    // The dialog works on the caller's element through the pointer and writes the accepted values
    // back into it, so e has to live as long as the dialog.
    i.InitDlg(&e, true);
    i.show();
    // A new document has no other owner, so its privacy can be set, unlike that of user 9's
    // attachment in the test above.
    EXPECT_TRUE(i.ckDocPrivato->isEnabled());
    // No file.
    QTest::keyClicks(i.edTitolo, QStringLiteral("Titolo"));
    QTest::mouseClick(i.btOk, Qt::LeftButton);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Allegato non valido"));
    EXPECT_TRUE(i.isVisible());
    // A file but a blank title.
    ui.RispondiFileApertura(File(QStringLiteral("x.txt"), "x"));
    QTest::mouseClick(i.sbSelezionaAllegato, Qt::LeftButton);
    // Choosing a file is not enough: a title of spaces counts as missing.
    i.edTitolo->setText(QStringLiteral("   "));
    QTest::mouseClick(i.btOk, Qt::LeftButton);
    ASSERT_EQ(ui.Messaggi.size(), 2);
    EXPECT_EQ(ui.Messaggi[1].testo, QStringLiteral("Specificare un titolo"));
    EXPECT_TRUE(i.isVisible());
    // A character the store would turn into "?": refused, nothing stored.
    i.edTitolo->setText(QStringLiteral("Titolo \u4E2D"));
    QTest::mouseClick(i.btOk, Qt::LeftButton);
    ASSERT_EQ(ui.Messaggi.size(), 3);
    EXPECT_EQ(ui.Messaggi[2].testo,
              QStringLiteral("Il titolo o le note contengono caratteri non ammessi dall'archivio documenti"));
    // Number 1 is what a first attachment would receive, so its absence shows that none of the
    // three refused attempts reached the store. The same question is answered with true after the
    // accepted one.
    EXPECT_FALSE(FSEngine()->CheckDocumento(QStringLiteral("001"), Classe, Chiave, 1));
    // Line breaks and "€" are fine; an empty reference date stores none.
    i.edTitolo->setText(QStringLiteral("Costo 5 €"));
    i.edDataRif->clear();
    QTest::mouseClick(i.btOk, Qt::LeftButton);
    EXPECT_FALSE(i.isVisible());
    EXPECT_EQ(e.DataRif, 0.0);
    // The element keeps -1 even though the store has given the document number 1; the new number
    // is not written back here.
    EXPECT_EQ(e.Progressivo, -1);
    EXPECT_EQ(e.NomeFile, QStringLiteral("x.txt"));
    EXPECT_EQ(e.IdUtente, 7);
    EXPECT_TRUE(FSEngine()->CheckDocumento(QStringLiteral("001"), Classe, Chiave, 1));
    // A file gone between the choice and the store.
    TXFileStoreElement e2 = e;
    e2.Progressivo = -1;
    TFXDlgGestioneAllegati_Info j;
    j.InitDlg(&e2, true);
    j.show();
    const QString via = File(QStringLiteral("sparisce.txt"), "x");
    ui.RispondiFileApertura(via);
    QTest::mouseClick(j.sbSelezionaAllegato, Qt::LeftButton);
    // Removed after the choice, so the file is missing only when "&Salva" comes to read it. The
    // answer is the same message as for no file at all, and the dialog stays open.
    QFile::remove(via);
    ui.Messaggi.clear();
    QTest::mouseClick(j.btOk, Qt::LeftButton);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Allegato non valido"));
    EXPECT_TRUE(j.isVisible());
}

TEST_F(Allegati, DirittiDAccesso)
{
    // Righe holds the values inserted into Accessi: user, program, access type, visibility. Rows
    // for user 0 and program '*' apply to user 7 too. Without a row, or with type 3, the dialog is
    // refused; types 2 and 0 open it.
    struct Caso {
        const char *Righe;
        bool Aperto, Nuovo, Elimina;
    };
    const Caso casi[] = {
        {"", false, false, false},
        {"(0, '*', 3, 0)", false, false, false},
        {"(0, '*', 2, 0)", true, false, false},
        {"(0, '*', 0, 0)", true, false, false},  // not a form of the family: read-only all the same
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Righe);
        db.ExecuteDirect(QStringLiteral("DELETE FROM Accessi"));
        if (*c.Righe)
            db.ExecuteDirect(QStringLiteral("INSERT INTO Accessi VALUES ") + QString::fromUtf8(c.Righe));
        ui.Messaggi.clear();
        // Each starts at the opposite of what an opened dialog should give, so a callback that did
        // not run cannot pass unnoticed.
        bool aperto = false, nuovo = true, elimina = true;
        // The flag is kept because a refused dialog does not appear. Clearing it after the call
        // stops the timers, which would otherwise still hold references to this round's locals or
        // catch the next round's dialog.
        auto attesa = QuandoAperto<TFXDlgGestioneAllegati>([&](TFXDlgGestioneAllegati *d) {
            aperto = true;
            nuovo = d->btNuovo->isEnabled();
            elimina = d->btElimina->isEnabled();
            d->reject();
        });
        // A plain widget has no dataset to take rights from, so even type 0 gives neither adding
        // nor deleting.
        QWidget finestra;
        Gestore->GestioneAllegati(&finestra, Classe, Chiave, QString());
        *attesa = false;
        EXPECT_EQ(aperto, c.Aperto);
        if (aperto) {
            EXPECT_EQ(nuovo, c.Nuovo);
            EXPECT_EQ(elimina, c.Elimina);
        } else {
            // A refusal shows exactly one message and opens nothing.
            ASSERT_EQ(ui.Messaggi.size(), 1);
            EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Accesso non consentito al programma"));
        }
    }
}

// What a form of the family allows: its file-store dataset (or a data-entry form's main one) first,
// then the access type.
TEST(DirittiAllegati, DaDatasetDellaFormETipoDAccesso)
{
    // The first three fields are the input. The result is read-only when the table is or the
    // access type is 2; deletion needs a table that allows it, no read-only state and type 0. So a
    // deletable table with type 1 can be changed but not deleted from.
    struct Caso {
        bool TabellaSolaLettura, TabellaElimina;
        int TipoAccesso;
        bool SolaLettura, Elimina;
    };
    const Caso casi[] = {
        {false, true, 0, false, true},   {false, true, 1, false, false}, {false, true, 2, true, false},
        {false, false, 0, false, false}, {true, true, 0, true, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << c.TabellaSolaLettura << c.TabellaElimina << c.TipoAccesso);
        TXClientTable t;
        t.SetReadOnly(c.TabellaSolaLettura);
        t.CanDelete = c.TabellaElimina;
        TXForm f;
        // The form keeps a plain pointer to t, which is declared before f and so outlives it.
        f.XFileStore()->DataSet = &t;
        // Both start at the opposite of the expected values, so DirittiAllegati has to write each
        // of them for the case to pass.
        bool sola = !c.SolaLettura, elimina = !c.Elimina;
        DirittiAllegati(&f, c.TipoAccesso, sola, elimina);
        EXPECT_EQ(sola, c.SolaLettura);
        EXPECT_EQ(elimina, c.Elimina);
    }
    // A form of the family without a dataset the rights come from: read-only, no deletion.
    TXForm senza;
    // Access type 0 gives the widest rights in the table above, yet without a dataset both answers
    // must turn round from these starting values.
    bool sola = false, elimina = true;
    DirittiAllegati(&senza, 0, sola, elimina);
    EXPECT_TRUE(sola);
    EXPECT_FALSE(elimina);
}
