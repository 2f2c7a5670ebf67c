/*
 * Drives the modal search window with keys and clicks, as a user would, and checks the rows
 * listed, the column searched and what goes back to the caller. The call that opens the window
 * returns only once it closes, so a test first queues its steps on a timer and then opens it; in
 * most tests a flag set by the steps proves that they ran. The fixture supplies a database, a
 * descriptor file and an edit control bound to a table, while the demo test builds its own
 * database from scripts. Hooks and settings shared by the whole program are set for a test and put
 * back afterwards.
 */
#include "azienda_articoli.h"
#include "eccezioni_raccolte.h"
#include "base/testo_ansi.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_edit.h"
#include "ui/lookup/finestra_ricerca.h"
#include "ui/lookup/zoom_config.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
// The window the search opened, once it is showing.
TFRicerca *FinestraAperta()
{
    TFRicerca *f = nullptr;
    // Up to 200 waits of 5 ms, about one second; after that the result is null.
    for (int i = 0; i < 200 && !f; ++i) {
        f = qobject_cast<TFRicerca *>(QApplication::activeModalWidget());
        if (!f)
            QTest::qWait(5);
    }
    if (f) {
        // A child takes the keyboard focus only in an active window, so activation comes first.
        QApplication::setActiveWindow(f);
        f->Ricerca->setFocus();
    }
    return f;
}

// While the modal window runs: `passi` acts on it.
void QuandoAperta(const std::function<void(TFRicerca *)> &passi)
{
    // `passi` is copied because this function returns before the timer fires; whatever it captured
    // by reference must live until the modal call ends. If the timer fires before the window
    // shows, `FinestraAperta` waits for it.
    QTimer::singleShot(0, [passi] {
        TFRicerca *f = FinestraAperta();
        // The steps are skipped without a failure here, so the caller has to notice through its
        // own checks, such as `vista`.
        if (!f)
            return;
        passi(f);
        // A window left open would keep the opening call from returning, and the test would hang.
        if (f->isVisible())
            f->reject();
    });
}

// Members are destroyed in reverse order: `Form` with its child control goes before the data
// source, then the table, and `Azienda` with the database after them.
struct ProvaFinestra : ::testing::Test {
    UiScriptata Ui;
    AziendaArticoli Azienda;
    std::unique_ptr<TXTable> Tabella;
    TDataSource Sorgente;
    QWidget Form;
    // Owned by `Form` as its Qt parent, so it isn't deleted by hand.
    TKDBEdit *Categoria = nullptr;
    // Handed to the exception handler in SetUp and required to be empty in TearDown, so an error
    // caught along the way still fails the test.
    QStringList Errori;

    void SetUp() override
    {
        // With these two the table holds BUL, DAD, VER and VIT; the record counts in the tests
        // depend on these four codes.
        Azienda.Db.Esegui(QStringLiteral("INSERT INTO Categorie VALUES ('VER', 'Vernici', 0)"));
        Azienda.Db.Esegui(QStringLiteral("INSERT INTO Categorie VALUES ('BUL', 'Bulloni', 0)"));
        // The file's base name is the search code, `Categorie`, by which the tests ask for it.
        QFile ric(Azienda.Cartella() + QStringLiteral("/diz/Categorie.ric"));
        // A failed ASSERT leaves SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(ric.open(QIODevice::WriteOnly));
        ric.write(CodificaWindows1252(QStringLiteral(
            "Descrizione=Categorie merceologiche\r\nSelect=C.IdCategoria, C.DsCategoria FROM Categorie C\r\n"
            "Campi=2\r\nCampo00=Codice;60;1;0\r\nCampo01=Descrizione;150;1;0\r\n")));
        ric.close();
        TXZoomConfig::CreateInstance(false, nullptr, 0);
        TXZoomConfig::SetConnessioneDizionario(&Azienda.Db);
        ProcRicercaControllo = RicercaControllo;
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Tabella = Azienda.Articoli();
        Sorgente.SetDataSet(Tabella.get());
        Tabella->Open();
        Form.resize(300, 100);
        Categoria = new TKDBEdit(&Form);
        Categoria->SetDataSource(&Sorgente);
        Categoria->SetDataField(QStringLiteral("IdCategoria"));
        Categoria->setGeometry(10, 10, 120, 22);
        Form.show();
        QApplication::setActiveWindow(&Form);
        // The activation must have arrived before the control is given the focus that F9 relies
        // on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
        Categoria->setFocus();
    }
    void TearDown() override
    {
        Form.close();
        // These settings outlive the fixture, so they are cleared while `Azienda.Db` and `Errori`
        // still exist.
        TXZoomConfig::SetConnessioneDizionario(nullptr);
        ProcRicercaControllo = nullptr;
        ProcGestioneEccezioni = nullptr;
        EXPECT_TRUE(Errori.isEmpty()) << Errori.join('\n').toStdString();
    }
    // Reads the table's current row, so the answer follows a preceding `Locate`.
    QString Campo(const char *nome) { return Tabella->FieldByName(QString::fromLatin1(nome))->AsString(); }
};
} // namespace

// F9 opens the window on the code; the typed text and Enter narrow the list, the second Enter
// confirms and writes the code and the associated description.
TEST_F(ProvaFinestra, F9DigitaInvioRestringeInvioConferma)
{
    // Without this flag a window that never opened would go unnoticed by the expectations in the
    // lambda, as none would run.
    bool vista = false;
    QuandoAperta([&](TFRicerca *f) {
        vista = true;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Categorie merceologiche"));
        EXPECT_EQ(f->Etichetta->text(), QStringLiteral("Codice:"));
        EXPECT_EQ(f->qFind->RecordCount(), 4);
        // Positioned on the control's code.
        EXPECT_EQ(f->qFind->FieldByName(QStringLiteral("IdCategoria"))->AsString(), QStringLiteral("DAD"));
        EXPECT_FALSE(f->btNew->isVisible());
        EXPECT_FALSE(f->cbOpzioni->isVisible());
        // Typing takes the default role away from OK, so the first Enter searches and leaves the
        // window open. The search gives the role back, and the last Enter confirms.
        QTest::keyClicks(f->Ricerca, QStringLiteral("v"));
        EXPECT_FALSE(f->btOk->isDefault());
        QTest::keyClick(f->Ricerca, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        // The lower-case `v` keeps VER and VIT out of the four codes.
        EXPECT_EQ(f->qFind->RecordCount(), 2);
        EXPECT_TRUE(f->btOk->isDefault());
        // Two asterisks and a bold title mark the column just searched.
        EXPECT_EQ(f->Griglia->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Codice**"));
        EXPECT_TRUE(f->Griglia->model()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(f->qFind->FieldByName(QStringLiteral("IdCategoria"))->AsString(), QStringLiteral("VER"));
        // Down is pressed in the search box yet moves the current row of `qFind`, so the focus
        // needn't leave the box.
        QTest::keyClick(f->Ricerca, Qt::Key_Down);
        EXPECT_EQ(f->qFind->FieldByName(QStringLiteral("IdCategoria"))->AsString(), QStringLiteral("VIT"));
        QTest::keyClick(f->Ricerca, Qt::Key_Right); // next column, no query; the text goes with it
        EXPECT_EQ(f->Etichetta->text(), QStringLiteral("Descrizione:"));
        EXPECT_EQ(f->Ricerca->text(), QStringLiteral("v"));
        QTest::keyClick(f->Ricerca, Qt::Key_Left);
        EXPECT_EQ(f->Ricerca->text(), QStringLiteral("v"));
        EXPECT_EQ(f->qFind->RecordCount(), 2);
        QTest::keyClick(f->Ricerca, Qt::Key_Return);
    });
    // Moves to the article whose category is DAD, the code on which the window must open.
    Tabella->Locate(QStringLiteral("IdArticolo"), QStringLiteral("A2"), {});
    // The modal loop runs inside the key handling, so `keyClick` returns after the window has
    // closed and the checks below see the final state.
    QTest::keyClick(Categoria, Qt::Key_F9);
    EXPECT_TRUE(vista);
    // Confirming leaves the record in edit, not posted: the new values are in its fields, and
    // saving them is a separate step.
    EXPECT_EQ(Tabella->State(), dsEdit);
    EXPECT_EQ(Campo("IdCategoria"), QStringLiteral("VIT"));
    EXPECT_EQ(Campo("Descrizione"), QStringLiteral("Viti"));
    EXPECT_EQ(Categoria->text(), QStringLiteral("VIT"));
}

// Esc closes the window and writes nothing.
TEST_F(ProvaFinestra, EscAnnulla)
{
    bool vista = false;
    QuandoAperta([&](TFRicerca *f) {
        vista = true;
        QTest::keyClicks(f->Ricerca, QStringLiteral("b"));
        QTest::keyClick(f->Ricerca, Qt::Key_Return);
        // The list is down to one row that isn't VIT, so a write on cancel would show in the
        // checks below.
        EXPECT_EQ(f->qFind->RecordCount(), 1);
        QTest::keyClick(f->Ricerca, Qt::Key_Escape);
        // Checked within the steps, because `QuandoAperta` closes a window that is still visible.
        EXPECT_FALSE(f->isVisible());
    });
    QTest::keyClick(Categoria, Qt::Key_F9);
    EXPECT_TRUE(vista);
    EXPECT_EQ(Tabella->State(), dsBrowse);
    EXPECT_EQ(Campo("IdCategoria"), QStringLiteral("VIT"));
    EXPECT_EQ(Campo("Descrizione"), QStringLiteral("Vite M6"));
}

// A code's search from code without control: the key column, and every column of the row.
TEST_F(ProvaFinestra, ApriRicercaValoriDaCodice)
{
    TRicerca ricerca;
    ricerca.DataBase = &Azienda.Db;
    ricerca.Descrittore = QStringLiteral("Categorie");
    // Equal to the number of rows, which is enough for the warning to appear. The limit is global.
    MaxRecordRicerca = 4;
    QuandoAperta([&](TFRicerca *f) {
        // The opening query has already run, so the limit can be raised again for what follows.
        MaxRecordRicerca = 1000;
        // All four rows: the list may have stopped at the limit.
        EXPECT_TRUE(f->pSelectTOP->isVisible());
        EXPECT_EQ(f->pSelectTOP->text(),
                  QStringLiteral(" Elenco limitato ai primi 4 record. Utilizzare il filtro per ridurre la selezione."));
        // Positioned on the given value, partially and without regard to case.
        EXPECT_EQ(f->qFind->FieldByName(QStringLiteral("IdCategoria"))->AsString(), QStringLiteral("DAD"));
        // `visualRect` gives viewport coordinates, so the clicks go to the viewport and not to the
        // grid itself.
        const QPoint riga0 = f->Griglia->visualRect(f->Griglia->model()->index(0, 0)).center();
        QTest::mouseClick(f->Griglia->viewport(), Qt::LeftButton, {}, riga0);
        EXPECT_EQ(f->qFind->FieldByName(QStringLiteral("IdCategoria"))->AsString(), QStringLiteral("BUL"));
        // The single click only moved the current row from DAD to BUL; the double click confirms
        // it.
        QTest::mouseDClick(f->Griglia->viewport(), Qt::LeftButton, {}, riga0);
    });
    QStringList valori;
    // Goes in as the text to position on, `da` for DAD, and comes out as the chosen key.
    QString valore = QStringLiteral("da");
    EXPECT_TRUE(
        ApriRicercaValori(&Form, ricerca, QStringLiteral("C.IdCategoria"), 0, &valori, QString(), valore));
    EXPECT_EQ(valore, QStringLiteral("BUL"));
    // The pairs carry bare field names, although the key was asked for as `C.IdCategoria`.
    EXPECT_EQ(valori, (QStringList{"IdCategoria=BUL", "DsCategoria=Bulloni"}));

    // An empty table that opens by itself is said so, without the window.
    Azienda.Db.Esegui(QStringLiteral("DELETE FROM Categorie"));
    // No steps are queued, since no window is expected; the message in `Ui` takes its place.
    EXPECT_FALSE(ApriRicerca(&Form, ricerca, QStringLiteral("IdCategoria"), 0, QString(), valore));
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi[0].testo,
              QStringLiteral("La tabella sulla quale stiamo effettuando la ricerca è vuota!"));
}

// The window on the demo's customers, opened as F9 on the code opens it: sorted by name, the text
// typed searches the name; a click on another column's title takes the text there and sorts by it.
// The marked title, the filter choice, only matching rows. With KP7_SCHERMATA_RICERCA set to a file
// name the window is photographed there (run under Xvfb with the xcb platform for the documentation).
TEST(FinestraRicercaDemo, ClientiConCondizioneDigitata)
{
    UiScriptata ui;
    QTemporaryDir dir;
    QString script;
    for (const char *nome : {"/schema/azienda.sql", "/demo/clienti.sql"}) {
        QFile f(PercorsoProva(ppRisorse) + QLatin1String(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        script += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    CreaDatabaseSQLite(file, script);
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    db.Open();
    TXZoomConfig::CreateInstance(false, nullptr, 0);
    TXZoomConfig::SetConnessioneDizionario(&db);

    TRicerca ricerca;
    ricerca.DataBase = &db;
    ricerca.Descrittore = QStringLiteral("Clienti");
    bool vista = false;
    QuandoAperta([&](TFRicerca *f) {
        vista = true;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Ricerca clienti"));
        EXPECT_TRUE(f->cbOpzioni->isVisible());
        EXPECT_EQ(f->cbOpzioni->currentText(), QStringLiteral("Solo clienti attivi"));
        EXPECT_EQ(f->Etichetta->text(), QStringLiteral("Ragione sociale:"));
        TXQuery &q = *f->qFind;
        // Walks all the rows and goes back to the first, because the grid follows the same query's
        // cursor. An empty result gives false, so a search that finds nothing can't pass.
        const auto tutteIniziano = [&q](const char *campo, const char *testo) {
            bool tutte = q.RecordCount() > 0;
            for (q.First(); !q.Eof(); q.Next())
                tutte = tutte && q.FieldByName(QLatin1String(campo))->AsString().startsWith(QLatin1String(testo),
                                                                                            Qt::CaseInsensitive);
            q.First();
            return tutte;
        };
        // The list is sorted by name and the name is what "Rossi" searches.
        QTest::keyClicks(f->Ricerca, QStringLiteral("Rossi"));
        QTest::keyClick(f->Ricerca, Qt::Key_Return);
        EXPECT_TRUE(tutteIniziano("RagioneSociale", "rossi"));
        // Another column's title: the text typed goes there and the list is sorted by it.
        QHeaderView *titoli = f->Griglia->horizontalHeader();
        // Selecting first makes the typed text replace the old one instead of adding to it.
        f->Ricerca->selectAll();
        QTest::keyClicks(f->Ricerca, QStringLiteral("bre"));
        // Ten pixels in from the section's left edge, as a press on the border would start a
        // resize.
        QTest::mouseClick(titoli->viewport(), Qt::LeftButton, {},
                          QPoint(titoli->sectionViewportPosition(2) + 10, titoli->height() / 2));
        EXPECT_EQ(f->Etichetta->text(), QStringLiteral("Località:"));
        EXPECT_EQ(f->Ricerca->text(), QStringLiteral("bre"));
        EXPECT_TRUE(tutteIniziano("Localita", "bre"));
        // The order clause is the last line of the statement.
        EXPECT_EQ(q.SQL().last(), QStringLiteral("ORDER BY Clienti.Localita"));
        EXPECT_EQ(f->Griglia->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Ragione sociale"));
        // Back on the name, whose order is the descriptor's: the text follows again.
        f->Ricerca->selectAll();
        QTest::keyClicks(f->Ricerca, QStringLiteral("ros"));
        QTest::mouseClick(titoli->viewport(), Qt::LeftButton, {},
                          QPoint(titoli->sectionViewportPosition(1) + 10, titoli->height() / 2));
        EXPECT_EQ(f->Etichetta->text(), QStringLiteral("Ragione sociale:"));
        EXPECT_TRUE(tutteIniziano("RagioneSociale", "ros"));
        EXPECT_EQ(q.SQL().last(), QStringLiteral("ORDER BY Clienti.RagioneSociale"));
        QAbstractItemModel *m = f->Griglia->model();
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Ragione sociale**"));
        EXPECT_TRUE(m->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Codice"));
        EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Località"));
        // The rows found stay below `MaxRecordRicerca`, so there is no warning.
        EXPECT_FALSE(f->pSelectTOP->isVisible());
        const QString foto = qEnvironmentVariable("KP7_SCHERMATA_RICERCA");
        if (!foto.isEmpty()) {
            // Leaves time for pending repaints before the window is grabbed.
            QTest::qWait(200);
            EXPECT_TRUE(f->grab().save(foto)) << foto.toStdString();
        }
    });
    QString valore;
    // The result is ignored: the steps never confirm, so `QuandoAperta` rejects the window.
    ApriRicerca(nullptr, ricerca, QStringLiteral("IdConto"), 0, QString(), valore);
    EXPECT_TRUE(vista);
    EXPECT_TRUE(ui.Messaggi.isEmpty());
    // `db` is a local, so the setting must let go of it before the scope ends.
    TXZoomConfig::SetConnessioneDizionario(nullptr);
}

// A variant chosen from the list (or saved by the wizard) replaces the one in use: its title, its
// condition beside the caller's.
TEST_F(ProvaFinestra, CambioDiVariante)
{
    // The text after the underscore names the variant; the search code is still `Categorie`.
    const QString variante = Azienda.Cartella() + QStringLiteral("/diz/Categorie_Solo V.ric");
    QFile ric(variante);
    ASSERT_TRUE(ric.open(QIODevice::WriteOnly));
    // The OR tests how this condition joins the caller's. Bracketed, (V% or BUL) and not BUL
    // leaves VER and VIT, 2 rows; with the caller's condition first and no brackets, AND would
    // bind tighter and BUL would come back as a third.
    ric.write("Descrizione=Solo V\r\nSelect=C.IdCategoria, C.DsCategoria FROM Categorie C\r\n"
              "Where=C.IdCategoria LIKE 'V%' OR C.IdCategoria = 'BUL'\r\n"
              "Campi=2\r\nCampo00=Codice;60;1;0\r\nCampo01=Descrizione;150;1;0\r\n");
    ric.close();
    QStringList chieste;
    // The hooks are global and the lambdas below refer to locals of this test, so the old values
    // are kept and restored at the end.
    const auto salvata = ProcScegliRicerca;
    const auto wizard = ProcApriWizardRicerca;
    // Stands in for the wizard: it names the standard descriptor as the file just saved, and true
    // makes the window load it.
    ProcApriWizardRicerca = [&](QWidget *, TXDatabase *, const QString &codice, const QString &file,
                                QString &salvato) {
        EXPECT_EQ(codice, QStringLiteral("Categorie"));
        EXPECT_EQ(file, variante);
        salvato = Azienda.Cartella() + QStringLiteral("/diz/Categorie.ric");
        return true;
    };
    // Each request is recorded, so the final comparison also proves that the choice was offered
    // exactly once.
    ProcScegliRicerca = [&](QWidget *, TXDatabase *db, const QString &codice, const QString &inUso) {
        EXPECT_EQ(db, &Azienda.Db);
        chieste << codice + QLatin1Char('|') + QFileInfo(inUso).fileName();
        return variante;
    };
    // The caller's condition must outlast a change of variant: it gives 3 rows of 4 with the
    // standard descriptor, before and after the switch.
    Categoria->OnRicerca = [](QObject *, QString &where) {
        where = QStringLiteral("C.IdCategoria <> 'BUL'");
    };
    bool vista = false;
    QuandoAperta([&](TFRicerca *f) {
        vista = true;
        EXPECT_TRUE(f->btApri->isVisible());
        EXPECT_TRUE(f->btModifica->isVisible());
        EXPECT_EQ(f->qFind->RecordCount(), 3);
        QTest::mouseClick(f->btApri, Qt::LeftButton);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Solo V"));
        EXPECT_EQ(f->qFind->RecordCount(), 2);
        EXPECT_EQ(f->Stato().InfoRic.vDescrittore, variante);
        // The wizard saved another variant: the window switches to it.
        QTest::mouseClick(f->btModifica, Qt::LeftButton);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Categorie merceologiche"));
        EXPECT_EQ(f->qFind->RecordCount(), 3);
    });
    QTest::keyClick(Categoria, Qt::Key_F9);
    ProcScegliRicerca = salvata;
    ProcApriWizardRicerca = wizard;
    EXPECT_TRUE(vista);
    EXPECT_EQ(chieste, QStringList{QStringLiteral("Categorie|Categorie.ric")});
}
