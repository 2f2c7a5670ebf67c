// The imports on the demo, each opened by its menu choice: the lead model's sample file read into
// the preview (new rows, a lead and a customer already there, a date that cannot be read), rows
// toggled with the mouse and the grid's menu, then F10 writing the kept rows and renaming the file;
// the provisional customers' fixed-width sample; the MailUp returns matched and processed from the
// page "Attività".

#include "crm/lists/imports/form_import_conti.h"
#include "crm/lists/imports/form_import_ritorni.h"
#include "crm/lists/imports/form_modelli_import.h"
#include "crm/lists/imports/import_conti.h"
#include "crm/lists/imports/stampa_modelli_import.h"
#include "crm/lists/mail/stampe_liste.h"
#include "demo_crm_gui.h"
#include "pdf_stampe.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/tabella.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/printing/stampa_su.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/rpt_param.h"
#include "ui/lookup/finestra_ricerca.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// Drives the import forms as a user would, with mouse, keys and menu actions, then checks the
// result in the preview dataset, the form's log and the company database. Dialogs are handled
// through Ui: an answer is queued before the step that asks, and what was shown is read from its
// records afterwards. Diagnosi() is attached to many checks so that a failure carries its
// explanation. The helpers below read the preview's row marks and toggle rows in the grid.
struct ImportazioniDemo : DemoCRMGui {
    void SetUp() override
    {
        // The two lists run in the same order: each menu code stands at the position of the form
        // class that the tests later pass to Apri with it.
        Prepara({.Scelte = {QStringLiteral("WLRA0201D"), QStringLiteral("WLRA0204D"), QStringLiteral("WLRA0203D"),
                            QStringLiteral("WLRA0200F")},
                 .Classi = {QStringLiteral("TFWlra0201d"), QStringLiteral("TFWlra0204d"), QStringLiteral("TFWlra0203d"),
                            QStringLiteral("Tfwlra0200f")},
                 .RegistraScelte = false});
    }
    // Returns FlSelez of every preview row in dataset order, so comparing it with a literal list
    // checks the number of rows, their order and their marks together. In these tests 1 is a row
    // to be written, 0 a row dropped by hand, and 3 a lead or customer found already there.
    QStringList Segni(TFWlra0201d *f)
    {
        QStringList s;
        // The walk ends past the last row, so the bookmark puts the dataset back where it was;
        // otherwise reading the marks would itself change the current row between two steps of a
        // test.
        const TBookmark b = f->cdsLead->GetBookmark();
        for (f->cdsLead->First(); !f->cdsLead->Eof(); f->cdsLead->Next())
            s << f->cdsLead->FieldByName(QStringLiteral("FlSelez"))->AsString();
        f->cdsLead->GotoBookmark(b);
        return s;
    }
    // The row number counts from zero and column 3 merely gives a cell to hit. visualRect answers
    // in viewport coordinates, hence the events go to the viewport and not to the grid itself. The
    // grid's page has to be in front first, which is why the callers go through Scheda.
    void DoppioClic(TKDBGriglia *g, int riga)
    {
        const QRect r = g->visualRect(g->model()->index(riga, 3));
        // A real double click is always preceded by a click on the same spot, so the grid receives
        // that one too.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
};

// The modal window of the given class a key or click opened, once it shows.
template <class T> T *Modale()
{
    // Meant to be called from a timer callback, while the dialog's own event loop is running. The
    // result is null if no modal window of class T shows up in time, and callers must test it
    // before use.
    T *f = nullptr;
    // Two hundred rounds of 5 ms give the window about one second. qWait keeps processing events
    // meanwhile, without which the window could not finish opening. A modal window of another
    // class casts to null and the wait goes on.
    for (int i = 0; i < 200 && !f; ++i) {
        f = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!f)
            QTest::qWait(5);
    }
    // Focus and typed keys depend on the active window, so the dialog is made active before the
    // caller works in it.
    if (f)
        QApplication::setActiveWindow(f);
    return f;
}

} // namespace

// Follows one file through the whole life of the form: reading, preview, changes of marks,
// writing, renaming, and the return to the starting state. The steps build on each other, since
// the marks left by one block are the input of the next.
TEST_F(ImportazioniDemo, LeadDalFileDiEsempioAllaScrittura)
{
    auto *form = Apri<TFWlra0201d>(QStringLiteral("WLRA0201D"), "TFWlra0201d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Importazione lead"));
    EXPECT_EQ(form->eIdModello->text(), QStringLiteral("LEA"));
    // The path comes from the form's parameters, so the test reads whatever file the model
    // proposes; it is kept because the form's state changes after the import and the rename is
    // checked against it.
    const QString file = form->tPars->FieldByName(QStringLiteral("NomeFile"))->AsString();
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString() << Diagnosi().toStdString();
    // Counted before anything is written, so the later check is a difference and does not depend
    // on how many leads the demo already has.
    const int leadPrima = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead"));

    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(form->cdsLead->RecordCount(), 5) << form->TestoLog().toStdString() << Diagnosi().toStdString();
    // Three new leads, one already a lead by its e-mail, one a customer.
    EXPECT_EQ(Segni(form), (QStringList{"1", "1", "1", "3", "3"}));
    const QString log = form->TestoLog();
    EXPECT_TRUE(log.startsWith(QStringLiteral("Importazione Lead - Ditta: "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Riga 4: valore non valido per xcomDataPrivacy (31/02/2025)")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Importati 5 lead")));
    EXPECT_EQ(form->pcPagine->currentWidget(), form->tsSegnalazioni);
    // With a preview loaded the import button is off, so a second reading cannot replace rows the
    // user is working on; it comes back when the form returns to its start.
    EXPECT_FALSE(form->btEsegui->isEnabled());
    // A note of two lines arrives as one field, with CR LF between the lines.
    form->cdsLead->First();
    EXPECT_EQ(form->cdsLead->FieldByName(QStringLiteral("Note01"))->AsString(),
              QStringLiteral("Fiera di Milano\r\nRichiede listino"));

    // The import left the log page in front; the grid's page must be shown before its cells can be
    // clicked.
    Scheda(form->pcPagine, form->tsAnagrafica);
    form->cdsLead->First();
    // The second row dropped with the mouse, the existing fourth toggled twice (0, then 1).
    DoppioClic(form->grTeste, 1);
    DoppioClic(form->grTeste, 3);
    EXPECT_EQ(Segni(form), (QStringList{"1", "0", "1", "0", "3"}));
    DoppioClic(form->grTeste, 3);
    EXPECT_EQ(Segni(form), (QStringList{"1", "0", "1", "1", "3"}));
    // Neither menu action touches the fifth row: its 3 survives both deselecting and selecting
    // everything, so the customer already there cannot be marked for writing this way. The fourth
    // follows along because the clicks above had already turned its 3 into 1.
    form->mDeselTutto->trigger();
    EXPECT_EQ(Segni(form), (QStringList{"0", "0", "0", "0", "3"}));
    form->mSelTutto->trigger();
    EXPECT_EQ(Segni(form), (QStringList{"1", "1", "1", "1", "3"}));
    // Drops the second row again after the select-all, leaving the marks 1, 0, 1, 1, 3.
    DoppioClic(form->grTeste, 1);

    // F10: the rows marked 1 are written and the file renamed.
    form->grTeste->setFocus();
    QTest::keyClick(form->grTeste, Qt::Key_F10);
    // Three marks are 1 (first, third and fourth row), so the count grows by exactly 3. The fourth
    // is the lead that was already there: once marked by hand it is written like the new ones.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead")), leadPrima + 3) << Diagnosi().toStdString();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE RagioneSociale = 'Verde Brianza S.n.c.'")), 0);
    // A lead's additional data sits in its own table, tied to the lead by account type and code
    // together. The join proves that both rows were written with the same key and that the budget
    // arrived as a number.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCFP D JOIN xcom_Lead L ON L.IdContoTp = D.IdContoTp "
                                    "AND L.IdConto = D.IdConto WHERE L.RagioneSociale = 'Officine Meridiane S.r.l.' "
                                    "AND D.xcomImportoBudget = 12500")),
              1);
    EXPECT_FALSE(QFileInfo::exists(file));
    // The old name being gone is not enough, as a deleted file would pass too; exactly one file
    // with the new name pattern must stand in the same folder.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList({QStringLiteral("lead_*.txt")}).size(), 1);
    // Back to the start: "&Importa" now stops on the file that is gone.
    EXPECT_TRUE(form->btEsegui->isEnabled());
    EXPECT_FALSE(form->cdsLead->Active());
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    EXPECT_TRUE(Diagnosi().contains(QStringLiteral("File import non esistente"))) << Diagnosi().toStdString();
}

// A workbook given for the model's text file is refused before its first line, said so, and the
// form is left ready for another file; a UTF-8 file without mark (as Linux editors and LibreOffice
// write it) then keeps its accented letters, and a short line is imported and said.
TEST_F(ImportazioniDemo, LeadFileNonDiTestoPoiUtf8SenzaMarca)
{
    // The same form is used for the refusal and for the good file that follows, so the second half
    // also proves that a refused file leaves nothing behind that hinders the next.
    auto *form = Apri<TFWlra0201d>(QStringLiteral("WLRA0201D"), "TFWlra0201d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    const QString file = form->tPars->FieldByName(QStringLiteral("NomeFile"))->AsString();
    const QString cartella = QFileInfo(file).absolutePath();
    const QString foglio = cartella + QStringLiteral("/lead.xlsx");
    {
        // The block closes the file before the form reads it, so the content is surely on disk.
        QFile f(foglio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the bytes contain zeros: built from the bare literal, the
        // array would stop at the first of them, after five bytes.
        f.write(QByteArray("PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00[Content_Types].xml", 32));
    }
    Scrivi(form->eNomeFile, foglio);
    // The typed path must have gone from the edit box into the parameter dataset; if it had not,
    // the click below would read the sample file and the refusal would never be put to the test.
    ASSERT_EQ(form->tPars->FieldByName(QStringLiteral("NomeFile"))->AsString(), foglio) << Diagnosi().toStdString();
    // Emptied here so that the message examined below can only come from the click that follows.
    Ui.Messaggi.clear();
    Ui.MessaggiPersonalizzati.clear();
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    // Told at once and kept in the log.
    ASSERT_FALSE(Ui.MessaggiPersonalizzati.isEmpty()) << Diagnosi().toStdString();
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.last().testo.contains(
        QStringLiteral("non è un file di testo con il tracciato del modello")))
        << Ui.MessaggiPersonalizzati.last().testo.toStdString();
    EXPECT_TRUE(form->TestoLog().contains(QStringLiteral("non è un file di testo con il tracciato del modello")))
        << form->TestoLog().toStdString();
    // The file is turned away as a whole; there must be no complaint about single characters,
    // which would mean its lines were being read.
    EXPECT_FALSE(form->TestoLog().contains(QStringLiteral("carattere nullo")));
    EXPECT_TRUE(form->btEsegui->isEnabled());
    EXPECT_TRUE(form->pnTesta->isEnabled());
    // A preview that is closed and one that is open but empty are both accepted here; what must
    // not happen is that rows came out of the workbook.
    EXPECT_FALSE(form->cdsLead->Active() && form->cdsLead->RecordCount() > 0);

    // The model's own file, written in UTF-8 without mark, one line of one field only.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // toUtf8 writes no byte order mark, so the form has to recognise the encoding from the
        // content. The header names ten columns, the first data line fills them with accented text
        // in several places, and the second holds a single value.
        f.write(QStringLiteral("RagioneSociale;Indirizzo;Cap;Citta;Prov;PIVA;Email;Budget;DataPrivacy;Note\r\n"
                               "Società Cantù S.r.l.;Via Forlì, 7;22063;Cantù;CO;;cantu@demo.it;1.000,00;01/02/2025;Perché sì\r\n"
                               "Solo un nome\r\n")
                    .toUtf8());
    }
    Scrivi(form->eNomeFile, file);
    Ui.Messaggi.clear();
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(form->cdsLead->RecordCount(), 2) << form->TestoLog().toStdString() << Diagnosi().toStdString();
    form->cdsLead->First();
    EXPECT_EQ(form->cdsLead->FieldByName(QStringLiteral("RagioneSociale"))->AsString(), QStringLiteral("Società Cantù S.r.l."));
    // The file calls this column Citta and the dataset Localita: the value gets across through the
    // model's associations, not through equal names.
    EXPECT_EQ(form->cdsLead->FieldByName(QStringLiteral("Localita"))->AsString(), QStringLiteral("Cantù"));
    EXPECT_EQ(form->cdsLead->FieldByName(QStringLiteral("Indirizzo"))->AsString(), QStringLiteral("Via Forlì, 7"));
    const QString log = form->TestoLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Riga 3: campi mancanti (1 di 10)"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("1 riga importata ha segnalazioni"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Nessun errore riscontrato"))) << log.toStdString();
}

// The file is renamed only once rows reached the tables: a file of only its header writes nothing
// and stays, and so does one whose write failed at its third row, which leaves no row behind.
TEST_F(ImportazioniDemo, LeadFileNonRinominatoSenzaScrittura)
{
    // Two attempts on the same form, first with a header alone and then with a write that breaks
    // halfway. Both must end with the tables and the folder as they were.
    auto *form = Apri<TFWlra0201d>(QStringLiteral("WLRA0201D"), "TFWlra0201d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    const QString file = form->tPars->FieldByName(QStringLiteral("NomeFile"))->AsString();
    const QDir cartella = QFileInfo(file).absoluteDir();
    // entryList sorts by name by default, so the listings taken later can be compared directly; a
    // renamed, added or missing file would make them differ.
    const QStringList primaFile = cartella.entryList(QDir::Files);
    // The sample is held in memory because the file on disk is first cut down to its header and
    // then restored for the second attempt.
    QByteArray esempio;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        esempio = f.readAll();
    }
    // The file is closed when the lambda returns, so its content is on disk before the next
    // import. An ASSERT in here leaves only the lambda, not the test.
    const auto riscrivi = [&](const QByteArray &b) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    };
    const int leadPrima = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead"));
    const int datiPrima = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCFP"));
    const auto scrivi = [&] {
        form->grTeste->setFocus();
        QTest::keyClick(form->grTeste, Qt::Key_F10);
    };

    // Keeps everything up to and including the first line feed, that is the header with its line
    // ending.
    riscrivi(esempio.left(esempio.indexOf('\n') + 1));
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    // A header without rows still gives an open preview, with zero records. F10 therefore has a
    // dataset to work on and goes through the same path as a normal save.
    ASSERT_TRUE(form->cdsLead->Active()) << form->TestoLog().toStdString();
    EXPECT_EQ(form->cdsLead->RecordCount(), 0);
    scrivi();
    EXPECT_EQ(cartella.entryList(QDir::Files), primaFile);
    // Nothing was written and nothing renamed, yet the form is back at its start, which the second
    // attempt below relies on.
    EXPECT_TRUE(form->btEsegui->isEnabled());

    riscrivi(esempio);
    // The trigger refuses one company name only, so the rows before it are inserted first. In
    // SQLite, RAISE(ABORT) undoes just the failing statement: the earlier rows disappear only if
    // the form rolls back a transaction around the whole save, and that is what the counts at the
    // end check.
    Connessioni->Azienda->Esegui(QStringLiteral("CREATE TRIGGER Guasto BEFORE INSERT ON xcom_Lead WHEN "
                                                "NEW.RagioneSociale = 'Tessiture Lariane S.p.A.' "
                                                "BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END"));
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(form->cdsLead->RecordCount(), 5) << form->TestoLog().toStdString();
    ASSERT_EQ(Segni(form), (QStringList{"1", "1", "1", "3", "3"}));
    scrivi();
    // Texts shown to the user are recorded in three places according to the kind of dialog. They
    // are gathered in one list so that the checks need not know which kind was used.
    QStringList visti;
    for (const auto &d : Ui.Domande)
        visti << d.testo;
    for (const auto &m : Ui.MessaggiPersonalizzati)
        visti << m.testo;
    visti << Ui.TestiMessaggi();
    // Both saves were asked for, and the second one's failure was told.
    EXPECT_EQ(visti.count(QStringLiteral("Conferma importazione definitiva ? ")), 2)
        << visti.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(visti.join(QLatin1Char('|')).contains(QStringLiteral("scrittura rifiutata")))
        << visti.join(QLatin1Char('|')).toStdString();
    // Leads and their additional data are counted separately, because a half-undone save could
    // leave rows in just one of the two tables.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead")), leadPrima);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCFP")), datiPrima);
    EXPECT_EQ(cartella.entryList(QDir::Files), primaFile);
}

TEST_F(ImportazioniDemo, ClientiProvvisoriAPosizioneFissa)
{
    // The same sequence as for leads, but the fields are cut from each line by position. It also
    // covers closing the form while a preview is loaded.
    auto *form = Apri<TFWlra0204d>(QStringLiteral("WLRA0204D"), "TFWlra0204d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Importazione Clienti Provvisori"));
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(form->cdsLead->RecordCount(), 3) << form->TestoLog().toStdString();
    EXPECT_EQ(Segni(form), (QStringList{"1", "1", "3"}));
    form->cdsLead->First();
    EXPECT_EQ(form->cdsLead->FieldByName(QStringLiteral("RagioneSociale"))->AsString(),
              QStringLiteral("Ceramiche del Sole S.r.l."));
    // The account type is the form's doing: rows of this import are provisional customers, code
    // CP.
    EXPECT_EQ(form->cdsLead->FieldByName(QStringLiteral("IdContoTp"))->AsString(), QStringLiteral("CP"));
    EXPECT_TRUE(form->TestoLog().contains(QStringLiteral("Importati 3 Clienti Provv.")));
    // Closing with a preview asks first; No keeps everything.
    Ui.RispondiIndice(1);
    // The close request goes to the widget that holds the form, as when the user closes the
    // window. Refusing it must leave the form visible with its three rows.
    form->parentWidget()->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->cdsLead->RecordCount(), 3);
}

TEST_F(ImportazioniDemo, RitorniMailUpEAttivita)
{
    // The returns take two steps: the import matches each line to an account, then the page of
    // activities processes the matched ones. That page is visible only between the two.
    auto *form = Apri<TFWlra0203d>(QStringLiteral("WLRA0203D"), "TFWlra0203d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_FALSE(form->pcPagine->isTabVisible(form->pcPagine->indexOf(form->tsAttivita)));
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(form->cdsLista->RecordCount(), 3) << form->TestoLog().toStdString() << Diagnosi().toStdString();
    // By account code, by a contact's e-mail, by nothing.
    QStringList segni, contatti;
    for (form->cdsLista->First(); !form->cdsLista->Eof(); form->cdsLista->Next()) {
        segni << form->cdsLista->FieldByName(QStringLiteral("FlSelez"))->AsString();
        contatti << form->cdsLista->FieldByName(QStringLiteral("Contatto"))->AsString();
    }
    // Here 2 marks a line for which no account was found. A match by account code leaves the
    // contact at 0, while a match by a contact's e-mail records that contact's number.
    EXPECT_EQ(segni, (QStringList{"1", "1", "2"}));
    EXPECT_EQ(contatti[0], "0");
    EXPECT_NE(contatti[1], "0");
    ASSERT_TRUE(form->pcPagine->isTabVisible(form->pcPagine->indexOf(form->tsAttivita)));
    EXPECT_TRUE(form->TestoLog().contains(QStringLiteral("Importati 3 dati")));

    Scheda(form->pcPagine, form->tsAttivita);
    // Only movements with this origin are counted, taken before processing, so that the check
    // after it is a difference.
    const int movimenti = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE FlOrigine = 2"));
    // Nothing chosen: refused.
    QTest::mouseClick(form->btElabora, Qt::LeftButton);
    EXPECT_TRUE(Diagnosi().contains(QStringLiteral("Nessun tipologia di elaborazione selezionata")));
    form->cbFlOperazione->setFocus();
    // The entry is picked by typing its text, and Tab leaves the box so that the choice is taken
    // over before the button is pressed.
    QTest::keyClicks(form->cbFlOperazione, QStringLiteral("Consenso"));
    QTest::keyClick(form->cbFlOperazione, Qt::Key_Tab);
    // The description appearing beside the code shows that the code was found, so a failure
    // further down is not due to a wrong activity type.
    Scrivi(form->eIdTipoAttivita, QStringLiteral("EMAIL"));
    EXPECT_EQ(form->eDescrizione->text(), QStringLiteral("E-mail")) << Diagnosi().toStdString();
    // Queued before the click, because processing asks for confirmation while the click is still
    // being handled; index 0 accepts.
    Ui.RispondiIndice(0);
    QTest::mouseClick(form->btElabora, Qt::LeftButton);
    // Two of the three lines carry mark 1, so two movements are added; the unmatched third gets
    // none.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE FlOrigine = 2")), movimenti + 2)
        << Diagnosi().toStdString();
    // The chosen operation also changes the account itself: its mail consent flag is set in the
    // additional data.
    EXPECT_EQ(Numero(QStringLiteral("SELECT xcomFlMail FROM xcom_DatiAggCFP WHERE IdContoTp = 'CL' AND IdConto = "
                                    "'00000001' AND IdDestinazione = 0")),
              1);
    // Back to ready: the page hidden again.
    EXPECT_FALSE(form->pcPagine->isTabVisible(form->pcPagine->indexOf(form->tsAttivita)));
}

TEST_F(ImportazioniDemo, ModelliUnoPerTipo)
{
    auto *form = Apri<Tfwlra0200f>(QStringLiteral("WLRA0200F"), "Tfwlra0200f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Modelli Importazioni"));
    ASSERT_FALSE(form->TMain->IsEmpty());
    // A model with its structure: the button in blue and bold.
    EXPECT_TRUE(form->BtnStruttura->font().bold());
    EXPECT_EQ(form->BtnStruttura->palette().color(QPalette::ButtonText), QColor(0, 0, 255));

    // A new model of a type that has one is refused, and so is one without type.
    form->TMain->Append();
    form->TMain->FieldByName(QStringLiteral("IdModello"))->SetAsString(QStringLiteral("NUO"));
    form->TMain->FieldByName(QStringLiteral("FlTipoImport"))->SetAsInteger(1);
    EXPECT_THROW(form->TMain->Post(), EXError);
    // A refused Post leaves the record in insertion, so the same record is corrected here instead
    // of starting another.
    form->TMain->FieldByName(QStringLiteral("FlTipoImport"))->SetAsInteger(0);
    // A try block instead of EXPECT_THROW because the message is checked too; the ADD_FAILURE line
    // is reached only if Post wrongly succeeds.
    try {
        form->TMain->Post();
        ADD_FAILURE() << "saved without type";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Inserire il tipo di importazione"));
    }
    // Without type the structure does not open.
    QTest::mouseClick(form->BtnStruttura, Qt::LeftButton);
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
    form->TMain->Cancel();
    // Cancel discarded the pending record, so the three models of the demo are all there is.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_ImModelli")), 3);
}

// "&Struttura" from the models form: read-only while the model is only shown, editing while it is
// changed (the text goes back into the model, which is saved only with it).
TEST_F(ImportazioniDemo, StrutturaDalModuloDeiModelli)
{
    auto *form = Apri<Tfwlra0200f>(QStringLiteral("WLRA0200F"), "Tfwlra0200f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    ASSERT_TRUE(form->TMain->Locate(QStringLiteral("IdModello"), QStringLiteral("LEA"), {}));
    // Kept to prove at the end that cancelling the model also cancels what the dialog changed.
    const QString prima = form->TMain->FieldByName(QStringLiteral("Struttura"))->AsString();
    bool vista = false;
    // The timer is armed before the click because the click does not return until the dialog is
    // closed: the callback runs inside the dialog's event loop and has to close it. The flag vista
    // tells whether it really met the dialog, since otherwise its checks would be skipped in
    // silence.
    QTimer::singleShot(0, [&] {
        auto *d = Modale<Tfwlra0200d>();
        if (!d)
            return;
        vista = true;
        EXPECT_TRUE(d->RO);
        EXPECT_TRUE(d->btChiudiRO->isVisible());
        EXPECT_FALSE(d->btOk->isVisible());
        EXPECT_EQ(d->ListaSeq->count(), 10);
        QTest::mouseClick(d->btChiudiRO, Qt::LeftButton);
    });
    QTest::mouseClick(form->BtnStruttura, Qt::LeftButton);
    ASSERT_TRUE(vista) << Diagnosi().toStdString();
    // Looking at the structure must not put the model into editing.
    EXPECT_EQ(form->TMain->State(), dsBrowse);

    // The state of the model's dataset decides how the dialog opens: with the record in editing,
    // the same button now gives a dialog that can be changed.
    form->TMain->Edit();
    vista = false;
    QTimer::singleShot(0, [&] {
        auto *d = Modale<Tfwlra0200d>();
        if (!d)
            return;
        vista = true;
        EXPECT_FALSE(d->RO);
        d->eSepMigliaia->clear();
        d->eSepMigliaia->setFocus();
        QTest::keyClicks(d->eSepMigliaia, QStringLiteral("'"));
        QTest::keyClick(d->eSepMigliaia, Qt::Key_F10);
        // If F10 did not close the dialog it is closed here; otherwise the click below would never
        // return and the test would hang instead of failing.
        if (d->isVisible())
            d->reject();
    });
    QTest::mouseClick(form->BtnStruttura, Qt::LeftButton);
    ASSERT_TRUE(vista);
    // The confirmed text is so far only in the record being edited, and the Cancel that follows
    // must bring back the original structure.
    EXPECT_TRUE(form->TMain->FieldByName(QStringLiteral("Struttura"))->AsString().contains(QStringLiteral("SepMigliaia='")))
        << Diagnosi().toStdString();
    form->TMain->Cancel();
    EXPECT_EQ(form->TMain->FieldByName(QStringLiteral("Struttura"))->AsString(), prima);
}

// The models' print: the range dialog from the form, and both kinds read back from PDF.
TEST_F(ImportazioniDemo, StampaModelli)
{
    auto *form = Apri<Tfwlra0200f>(QStringLiteral("WLRA0200F"), "Tfwlra0200f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    bool vista = false;
    // Armed before the print command for the same reason as in the structure test: the call
    // returns only after the range dialog has been closed.
    QTimer::singleShot(0, [&] {
        auto *d = Modale<TFdlgRptParam>();
        if (!d)
            return;
        vista = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Modelli Importazioni"));
        QStringList tipi;
        for (int i = 0; i < d->cbTipoStampa->count(); ++i)
            tipi << d->cbTipoStampa->itemText(i);
        EXPECT_EQ(tipi, (QStringList{QStringLiteral("Sintetica"), QStringLiteral("Analitica")}));
        d->reject();
    });
    form->XFormXStampa(true);
    ASSERT_TRUE(vista) << Diagnosi().toStdString();

    // Builds the report without its dialog, writes it to PDF and returns the text read back. It
    // returns a value, so ASSERT cannot be used inside; a missing report is recorded as a failure
    // and gives an empty string, on which the text checks then fail as well.
    const auto stampa = [&](bool analitica, const QString &da, const QString &a) {
        std::unique_ptr<TfKP7ReportB> m = PreparaStampaModelliImport(nullptr, nullptr, analitica,
                                                                     CondizioneStampaModelliImport(da, a),
                                                                     QStringLiteral("IdModello"));
        EXPECT_TRUE(m) << Diagnosi().toStdString();
        if (!m)
            return QString();
        // Both kinds use the same layout file, so the difference between them comes from the
        // report's settings and not from a second layout.
        EXPECT_TRUE(m->StampaSu->XDEFFiles.Report.endsWith(QStringLiteral("wlra0200s.rtm")))
            << m->StampaSu->XDEFFiles.Report.toStdString();
        const QString file = Dir.filePath(QStringLiteral("modelli.pdf"));
        EXPECT_TRUE(ScriviPdf(GeneraDocumento(*m), file));
        return TestoPdf(file);
    };
    // Two empty bounds mean no restriction: all three models are printed, and their positions in
    // the text show the order by code.
    QString t = stampa(false, QString(), QString());
    EXPECT_TRUE(t.contains(QStringLiteral("Modelli import"))) << t.toStdString();
    EXPECT_LT(t.indexOf(QStringLiteral("CPR")), t.indexOf(QStringLiteral("LEA")));
    EXPECT_LT(t.indexOf(QStringLiteral("LEA")), t.indexOf(QStringLiteral("MUP")));
    EXPECT_TRUE(t.contains(QStringLiteral("Lead da fiera (delimitato)")));
    EXPECT_TRUE(t.contains(QStringLiteral("1 - Lead")));
    EXPECT_TRUE(t.contains(QStringLiteral("50 - Ritorni Invii (MailUp)")));
    // The structure's text belongs to the analytic kind only.
    EXPECT_FALSE(t.contains(QStringLiteral("[Generale]")));
    // The analytic kind with a range: the structure under its model; a quote in a bound is a literal.
    t = stampa(true, QStringLiteral("CPR"), QStringLiteral("LEA"));
    EXPECT_FALSE(t.contains(QStringLiteral("MUP")));
    EXPECT_TRUE(t.contains(QStringLiteral("Struttura")));
    EXPECT_TRUE(t.contains(QStringLiteral("[Generale]")));
    // Taken as plain text, the bound sorts after CPR and before MUP, so CPR is left out. If its
    // quote ended the literal, the OR 1=1 would let every model through and CPR would appear.
    t = stampa(false, QStringLiteral("L' OR 1=1 --"), QString());
    EXPECT_TRUE(t.contains(QStringLiteral("MUP"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("CPR")));
}

// A structure of eighty fields prints whole in the analytic kind: the detail grows with it, goes on
// over the page, and the next model starts below its last line.
TEST_F(ImportazioniDemo, StampaModelliStrutturaLunga)
{
    // Four lines come before the first field, so field i stands at index i + 3 of the list; the
    // loop that looks for the lines further down counts on this.
    QStringList righe{QStringLiteral("[Generale]"), QStringLiteral("FlFormato=1"), QStringLiteral("FormatoDate=dd/mm/yyyy"),
                      QStringLiteral("[StrutturaFile]")};
    const int campi = 80;
    for (int i = 1; i <= campi; ++i)
        righe << QStringLiteral("Campo%1=%2|5").arg(i, 2, 10, QLatin1Char('0')).arg((i - 1) * 5);
    righe << QStringLiteral("[Associazioni]") << QStringLiteral("RagioneSociale=Campo01");
    // CPR is chosen because it prints first, so that another model, LEA, follows the long
    // structure and its position can be checked.
    Connessioni->Azienda->Esegui(QStringLiteral("UPDATE xcom_ImModelli SET Struttura = ") +
                                 QuotedStr(righe.join(QStringLiteral("\r\n"))) +
                                 QStringLiteral(" WHERE IdModello = 'CPR'"));
    std::unique_ptr<TfKP7ReportB> m =
        PreparaStampaModelliImport(nullptr, nullptr, true, QString(), QStringLiteral("IdModello"));
    ASSERT_TRUE(m) << Diagnosi().toStdString();
    // The laid-out document gives each text with its page and rectangle, which allows checks on
    // position that text taken from a PDF would not.
    const TDocumentoReport doc = GeneraDocumento(*m);
    // Where each structure line and the next model's code stand: page, then top and bottom.
    struct TPosto {
        int Pagina = -1;
        QRectF R;
    };
    QHash<QString, TPosto> posti;
    for (int p = 0; p < doc.Pagine.size(); ++p)
        for (const TTestoPagina &t : doc.Pagine[p].Testi)
            if (t.Testo.startsWith(QLatin1String("Campo")) || t.Testo == QLatin1String("LEA")) {
                // A line drawn twice, for instance at the foot of one page and again at the top of
                // the next, would be caught here.
                EXPECT_FALSE(posti.contains(t.Testo)) << t.Testo.toStdString();
                posti.insert(t.Testo, {p, t.Rettangolo});
            }
    for (int i = 1; i <= campi; ++i)
        EXPECT_TRUE(posti.contains(righe[i + 3])) << righe[i + 3].toStdString();
    ASSERT_TRUE(posti.contains(QStringLiteral("Campo80=395|5")));
    ASSERT_TRUE(posti.contains(QStringLiteral("LEA")));
    const TPosto ultimo = posti.value(QStringLiteral("Campo80=395|5")), lea = posti.value(QStringLiteral("LEA"));
    // Pages count from zero, so 1 is the second page.
    EXPECT_GE(ultimo.Pagina, 1) << "eighty lines of a memo do not fit under the header of one page";
    // The next model either starts on a later page or, on the same one, not above the bottom of
    // the last line. The hundredth allows for rounding in the coordinates.
    EXPECT_TRUE(lea.Pagina > ultimo.Pagina || (lea.Pagina == ultimo.Pagina && lea.R.top() >= ultimo.R.bottom() - 0.01))
        << lea.Pagina << " " << lea.R.top() << " / " << ultimo.Pagina << " " << ultimo.R.bottom();
    // Lines that went on to the next page start below its header, not over it.
    double testata = -1, prima = 1e9;
    for (const TTestoPagina &t : doc.Pagine[ultimo.Pagina].Testi) {
        if (t.Testo == QLatin1String("Descrizione"))
            testata = t.Rettangolo.bottom();
        else if (t.Testo.startsWith(QLatin1String("Campo")))
            prima = std::min(prima, t.Rettangolo.top());
    }
    EXPECT_GT(testata, 0);
    EXPECT_GE(prima, testata - 0.01);
    // And so the PDF reads.
    const QString file = Dir.filePath(QStringLiteral("modelli_lunghi.pdf"));
    ASSERT_TRUE(ScriviPdf(doc, file));
    const QString t = TestoPdf(file);
    EXPECT_TRUE(t.contains(QStringLiteral("Campo01=0|5"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Campo80=395|5"))) << t.toStdString();
    EXPECT_LT(t.indexOf(QStringLiteral("Campo80=395|5")), t.indexOf(QStringLiteral("Lead da fiera")));
}

// After every "&Importa" the form's number boxes give their formats to the preview's fields, which
// are new at each reading: a box over the lead preview's discount and one over the returns'
// contact number, each read twice.
TEST_F(ImportazioniDemo, FormatiAiCampiDopoOgniImporta)
{
    // Puts an extra number box on the page, bound to one field of the preview, then imports twice
    // and compares the field's formats with those of the box each time. The page is the box's
    // parent and so deletes it.
    const auto verifica = [&](TFDBChildPars *form, QPushButton *importa, TDataSet *anteprima,
                              TXDataSource *sorgente, QWidget *pagina, const char *campo, TFormatoNumero formato,
                              const std::function<void()> &reimposta) {
        auto *casella = new TKDBEdit(pagina);
        casella->SetDataSource(sorgente);
        casella->SetDataField(QLatin1String(campo));
        casella->SetFormato(formato);
        // The second round matters most: the first could pass with formats given once to the first
        // set of fields, which no longer exists after the next reading.
        for (int volta = 0; volta < 2; ++volta) {
            QTest::mouseClick(importa, Qt::LeftButton);
            ASSERT_GT(anteprima->RecordCount(), 0) << Diagnosi().toStdString();
            // Looked up again in each round, since the field belongs to the reading just made and
            // an earlier pointer must not be reused.
            auto *f = dynamic_cast<TNumericField *>(anteprima->FieldByName(QLatin1String(campo)));
            ASSERT_TRUE(f) << campo;
            EXPECT_EQ(f->DisplayFormat(), Formati().GetDisplay(formato)) << form->windowTitle().toStdString() << volta;
            EXPECT_EQ(f->EditFormat(), Formati().GetEdit(formato)) << form->windowTitle().toStdString() << volta;
            // Brings the form back to its start, so that the import button can be pressed in the
            // next round.
            reimposta();
        }
    };
    auto *lead = Apri<TFWlra0201d>(QStringLiteral("WLRA0201D"), "TFWlra0201d");
    ASSERT_TRUE(lead) << Diagnosi().toStdString();
    verifica(lead, lead->btEsegui, lead->cdsLead, lead->dsLead, lead->tsAnagrafica, "Sconto1", fnValoreIT,
             [&] { lead->Reimposta(); });
    auto *ritorni = Apri<TFWlra0203d>(QStringLiteral("WLRA0203D"), "TFWlra0203d");
    ASSERT_TRUE(ritorni) << Diagnosi().toStdString();
    verifica(ritorni, ritorni->btEsegui, ritorni->cdsLista, ritorni->dsLista, ritorni->tsDati, "Contatto", fnIntero,
             [&] { ritorni->Reimposta(); });
}

// The main window's save writes the preview, its cancel closes the form; the log saved as
// "ImpFattCli.txt" with CR LF in Windows-1252.
TEST_F(ImportazioniDemo, LeadSalvataggioDallaFinestraELog)
{
    auto *form = Apri<TFWlra0201d>(QStringLiteral("WLRA0201D"), "TFWlra0201d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    // Lets the pending activation events run, so that the main window has taken over the form's
    // commands and data source before they are checked.
    QApplication::processEvents();
    EXPECT_EQ(Principale.Comandi, crSalvaAnnulla);
    ASSERT_TRUE(Principale.Sorgente);
    TDataSet *pars = Principale.Sorgente->DataSet();
    // The main window saves and cancels through the form's parameter dataset and not through the
    // preview. It is kept in editing, so Post and Cancel on it are available at any moment and
    // stand for the two commands.
    EXPECT_EQ(pars, form->tPars);
    EXPECT_EQ(pars->State(), dsEdit);
    const QString file = form->tPars->FieldByName(QStringLiteral("NomeFile"))->AsString();
    const int leadPrima = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead"));

    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(form->cdsLead->RecordCount(), 5) << form->TestoLog().toStdString();
    const QString log = Dir.filePath(QStringLiteral("registro.txt"));
    // The file name is answered in advance, because the menu action asks for it while it runs.
    Ui.RispondiFile(log);
    form->mnuSalva->trigger();
    EXPECT_EQ(Ui.FileProposti.value(0), QStringLiteral("ImpFattCli.txt"));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray byte = f.readAll();
    EXPECT_TRUE(byte.startsWith("Importazione Lead - Ditta: ")) << byte.toStdString();
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(byte.count("\n"), byte.count("\r\n"));
    EXPECT_GE(byte.count("\r\n"), 4);
    QStringDecoder cp1252("Windows-1252");
    QString atteso = form->TestoLog();
    // Line ends are first reduced to a bare LF and then widened to CR LF; done in one step, those
    // already complete would come out as CR CR LF.
    atteso.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    EXPECT_EQ(QString(cp1252(byte)).trimmed(), atteso.trimmed());

    // The window's save: the kept rows written, the form ready again.
    Ui.RispondiIndice(0);
    ProteggiEvento([&] { pars->Post(); });
    // No mark was touched this time, so the three rows with 1 are written and the two with 3 are
    // not.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead")), leadPrima + 3) << Diagnosi().toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    // The parameter dataset goes straight back into editing after the save, ready for another
    // file.
    EXPECT_EQ(pars->State(), dsEdit);
    EXPECT_TRUE(form->btEsegui->isEnabled());
    // The window's cancel closes it.
    QPointer<TFWlra0201d> aperto(form);
    ProteggiEvento([&] { pars->Cancel(); });
    for (int i = 0; i < 50 && aperto && aperto->isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(!aperto || !aperto->isVisible());
}

// The searches of the two activity types list exactly the types of the typology set beside each,
// and every type without one.
TEST_F(ImportazioniDemo, RitorniRicercaCausaliPerTipologia)
{
    auto *form = Apri<TFWlra0203d>(QStringLiteral("WLRA0203D"), "TFWlra0203d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(form->cdsLista->RecordCount(), 3) << form->TestoLog().toStdString();
    Scheda(form->pcPagine, form->tsAttivita);
    // The program installs the search window at start; a test does it for itself.
    ProcRicercaControllo = RicercaControllo;
    // Clears the hook when the test ends, even if an ASSERT leaves it early, so that no other test
    // finds the search window installed.
    struct Ripristino {
        ~Ripristino() { ProcRicercaControllo = nullptr; }
    } ripristino;
    // Opens the search with F9 from the given box, collects all the codes it lists and rejects it,
    // so the box keeps its value. The codes are sorted, because only which types are listed
    // matters and not their order.
    const auto cerca = [&](TKDBEdit *e) {
        QStringList codici;
        bool vista = false;
        QTimer::singleShot(0, [&] {
            auto *f = Modale<TFRicerca>();
            if (!f)
                return;
            vista = true;
            TXQuery &q = *f->qFind;
            for (q.First(); !q.Eof(); q.Next())
                codici << q.FieldByName(QStringLiteral("IdTipoAttivita"))->AsString().trimmed();
            f->reject();
        });
        e->setFocus();
        QTest::keyClick(e, Qt::Key_F9);
        EXPECT_TRUE(vista) << Diagnosi().toStdString();
        // Offscreen, no window manager gives the form back its activation when the search closes.
        QApplication::setActiveWindow(form->window());
        codici.sort();
        return codici;
    };
    // The expected codes are read straight from the table with the same trimming and sorting, so
    // both lists can be compared as they are.
    const auto tipi = [&](const QString &condizione) {
        QStringList codici;
        QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral("SELECT IdTipoAttivita FROM xcom_TipoAttivita ") +
                                                   condizione);
        while (q.next())
            codici << q.value(0).toString().trimmed();
        codici.sort();
        return codici;
    };
    // Fixes the expected set for one typology by name; without it, a filter that returned nothing
    // on both sides would still compare as equal.
    ASSERT_EQ(tipi(QStringLiteral("WHERE IdTipologiaAtt = 4")),
              (QStringList{QStringLiteral("FIERA"), QStringLiteral("NEWS"), QStringLiteral("TM")}));
    const QStringList tutti = tipi(QString());
    EXPECT_EQ(cerca(form->eIdTipoAttivita), tutti);
    Scrivi(form->eIdTipologiaAtt, QStringLiteral("4"));
    ASSERT_EQ(form->eDsTipologia->text(), QStringLiteral("Marketing"));
    EXPECT_EQ(cerca(form->eIdTipoAttivita), tipi(QStringLiteral("WHERE IdTipologiaAtt = 4")));
    // The follow-up's search keeps to its own typology, not the first one's.
    EXPECT_EQ(cerca(form->eIdTipoAttivitaSucc), tutti);
    Scrivi(form->eIdTipologiaAttSucc, QStringLiteral("2"));
    ASSERT_EQ(form->eDsTipologiaSucc->text(), QStringLiteral("Assistenza"));
    EXPECT_EQ(cerca(form->eIdTipoAttivitaSucc), tipi(QStringLiteral("WHERE IdTipologiaAtt = 2")));
    // Asked again after the second typology was set, to show that the filters do not influence
    // each other in this direction either.
    EXPECT_EQ(cerca(form->eIdTipoAttivita), tipi(QStringLiteral("WHERE IdTipologiaAtt = 4")));
}

// The page "Attività": descriptions beside the codes.
TEST_F(ImportazioniDemo, RitorniDescrizioniAccantoAiCodici)
{
    auto *form = Apri<TFWlra0203d>(QStringLiteral("WLRA0203D"), "TFWlra0203d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(form->cdsLista->RecordCount(), 3) << form->TestoLog().toStdString();
    Scheda(form->pcPagine, form->tsAttivita);
    Scrivi(form->eIdTipologiaAtt, QStringLiteral("4"));
    EXPECT_EQ(form->eDsTipologia->text(), QStringLiteral("Marketing"));
    Scrivi(form->eIdTipoAttivita, QStringLiteral("FIERA"));
    EXPECT_EQ(form->eDescrizione->text(), QStringLiteral("Contatto in fiera"));
    // Choosing the activity type also fills in the follow-up's description, with nothing typed in
    // the follow-up itself.
    EXPECT_EQ(form->eDsAttSucc->text(), QStringLiteral("Telefonata"));
    // The outcome outranks the activity type for the follow-up: entered after it, VISF replaces
    // Telefonata with the visit. The order of these entries is therefore part of the test.
    Scrivi(form->eIdTipoEsito, QStringLiteral("VISF"));
    EXPECT_EQ(form->eDsEsito->text(), QStringLiteral("Fissata una visita"));
    EXPECT_EQ(form->eDsAttSucc->text(), QStringLiteral("Visita presso il cliente"));
    Scrivi(form->eIdObiettivo, QStringLiteral("2"));
    EXPECT_EQ(form->eDsObiettivo->text(), QStringLiteral("Fidelizzazione dei clienti attivi"));
    Scrivi(form->eIdTipologiaAttSucc, QStringLiteral("2"));
    EXPECT_EQ(form->eDsTipologiaSucc->text(), QStringLiteral("Assistenza"));
    // The descriptions are derived from the codes, so the user must not be able to type over them.
    for (TKDBEdit *d : {form->eDsTipologia, form->eDsEsito, form->eDsAttSucc, form->eDsTipologiaSucc, form->eDsObiettivo})
        EXPECT_TRUE(d->isReadOnly());
}

