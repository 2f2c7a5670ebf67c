/*
 * Drives the save dialog, the management dialog and the recall menu of a form's parameter sets
 * with simulated mouse and key events, then checks the ParametriEsecuzione table and the form's
 * fields. The fixture connects TXComandiParametriSalvati to a manager, to the active form and to a
 * callback that records when the import command is enabled or disabled. The dialogs are modal, so
 * a test gives ConDialogo both the call that opens one and the actions to perform, and the actions
 * run from inside the dialog's event loop.
 */
#include "base/tdatetime.h"
#include "data/azienda_prova.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/controls/edit_k.h"
#include "ui/controls/griglia.h"
#include "ui/controls/navigatore.h"
#include "ui/forms/parametri_salvati_dlg.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A parameter form of the tests: a widget whose main dataset is a memory table.
class TFProvaParsForm : public QWidget {
    Q_OBJECT
};

const char *const DescrittoreDialogo = "_VERSIONE_=1\n"
                                "Nota=7|0|0|1|1|0|||0|0|0|0|0|||||Nota\n"
                                "Anno=2|0|0|1|1|0|||0|0|0|0|0|||||Anno\n"
                                "DataDa=6|0|0|1|1|0|||0|0|0|0|0||OGGI|||Dal\n";

class ParametriSalvatiGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        utentePrima = UtenteCorrente().Codice;
        UtenteCorrente().Codice = 5;
        const QString file = CreaAziendaDiProva(dir, QString());
        QDir().mkpath(dir.filePath(QStringLiteral("diz")));
        QFile f(dir.filePath(QStringLiteral("diz/ParGui.defm")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(DescrittoreDialogo);
        f.close();
        db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        db.SetTipoDataBase(tdbSQLite);
        db.SetPathDizionario(dir.filePath(QStringLiteral("diz")));
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
        mem.SetDatabase(&db);
        mem.SetTableName(QStringLiteral("ParGui"));
        mem.Open();
        ProcFormParametri = [this](QObject *o, TXFormParametri &p) {
            if (o != &form)
                return false;
            p.Form = &form;
            p.DataSet = &mem;
            return true;
        };
        comandi.LoadSaveParamsManager = CreaLoadSaveParamsManager();
        comandi.LoadSaveParamsManager->Initialize(&db);
        // The management click takes no argument, so the form whose sets it handles comes from
        // this callback.
        comandi.FormAttiva = [this] { return &form; };
        // Calls are appended, so comparing the whole vector checks both the value and that it was
        // reported exactly once.
        comandi.AbilitaImportaParametri = [this](bool a) { importa.push_back(a); };
        // The parent form owns the button and deletes it.
        pulsante = new QToolButton(&form);
        form.resize(200, 100);
        form.show();
    }
    void TearDown() override
    {
        ProcFormParametri = nullptr;
        UtenteCorrente().Codice = utentePrima;
    }
    TField *Campo(const char *nome) { return mem.FieldByName(QString::fromLatin1(nome)); }

    // Runs `azione` on the modal dialog that `apri` shows, once it is up.
    template <class D>
    void ConDialogo(const std::function<void()> &apri, const std::function<void(D *)> &azione)
    {
        bool fatto = false;
        // apri() blocks while the dialog is open, so the actions are queued first: a zero timer
        // fires only when an event loop runs, here the dialog's own. Capturing by reference is
        // valid because this frame stays alive until apri() returns.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only the lambda, not the test; fatto then stays false.
            ASSERT_NE(d, nullptr);
            azione(d);
            fatto = true;
            // Closes a dialog that the actions left open, otherwise apri() would not return.
            if (d->isVisible())
                d->reject();
        });
        apri();
        EXPECT_TRUE(fatto);
    }

    int utentePrima = 0;
    QTemporaryDir dir;
    TXDatabase db;
    TXMemTable mem;
    TFProvaParsForm form;
    QToolButton *pulsante = nullptr;
    // Declared after form, mem and db, so it is destroyed before the objects that its callbacks
    // and manager refer to.
    TXComandiParametriSalvati comandi;
    std::vector<bool> importa;
};

}  // namespace

TEST_F(ParametriSalvatiGui, SetSavedThroughTheDialogAndRecalledFromTheMenu)
{
    Campo("Nota")->SetAsString(QStringLiteral("riga uno\r\nriga due"));
    Campo("Anno")->SetAsInteger(2024);

    ConDialogo<TFDlgFormParamsSave>([&] { comandi.SalvaParametri(&form); }, [&](TFDlgFormParamsSave *d) {
        // The company starts with no sets; the dialog opens on the choice of a new set, with the
        // list of names disabled.
        EXPECT_TRUE(d->rbNuovo->isChecked());
        EXPECT_FALSE(d->DBGNomi->isEnabled());
        // No name yet: the dialog stays open.
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->edNome, Qt::LeftButton);
        QTest::keyClicks(d->edNome, QStringLiteral("Fine anno"));
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(importa, std::vector<bool>{true});
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT NomeSelezione FROM ParametriEsecuzione WHERE Programma = "
                                          "'TFPROVAPARSFORM' AND IdUtente = 5 AND Progressivo = 1"))
                  .toString(),
              QStringLiteral("Fine anno"));

    // Values other than the saved ones, so that the recall can be seen to bring those back.
    Campo("Nota")->SetAsString(QStringLiteral("altro"));
    Campo("Anno")->SetAsInteger(1999);
    comandi.MostraMenuElencoParametri(&form, pulsante);
    QMenu *menu = comandi.pmParametri();
    // The menu is shown without blocking, and the key events below need it on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    ASSERT_EQ(menu->actions().size(), 3);  // the set, the separator, the management item
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Fine anno"));
    // With no entry selected yet, Down moves to the first one, the saved set, and Return triggers
    // it.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(Campo("Nota")->AsString(), QStringLiteral("riga uno\r\nriga due"));
    EXPECT_EQ(Campo("Anno")->AsInteger(), 2024);

    // Shown again, the menu lists the sets once.
    comandi.MostraMenuElencoParametri(&form, pulsante);
    // A menu that was added to instead of rebuilt would hold six actions here.
    EXPECT_EQ(comandi.pmParametri()->actions().size(), 3);
    comandi.pmParametri()->hide();
}

TEST_F(ParametriSalvatiGui, DeletingTheLastSetDisablesTheImport)
{
    db.ExecuteDirect(QStringLiteral("INSERT INTO ParametriEsecuzione VALUES ('TFPROVAPARSFORM', 5, 1, 'Unico', 'Anno=1')"));
    ConDialogo<TFDlgFormParamsgGestione>([&] { comandi.mnuGestioneParametriSalvatiClick(); },
                                         [&](TFDlgFormParamsgGestione *d) {
                                             EXPECT_TRUE(d->btOk->isHidden());
                                             EXPECT_EQ(d->Tabella().RecordCount(), 1);
                                             // Lets the click delete at once, without a
                                             // confirmation that the test does not answer.
                                             d->Navigatore->SetConfirmDelete(false);
                                             QTest::mouseClick(d->Navigatore->Pulsante(nbDelete), Qt::LeftButton);
                                             EXPECT_EQ(d->Tabella().RecordCount(), 0);
                                         });
    // Once the last set is deleted there is nothing to recall, and the import command is told so
    // exactly once.
    EXPECT_EQ(importa, std::vector<bool>{false});
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ParametriEsecuzione")).toInt(), 0);
}

TEST_F(ParametriSalvatiGui, RenameTypedInTheManagementGridIsKeptOnClosing)
{
    db.ExecuteDirect(QStringLiteral("INSERT INTO ParametriEsecuzione VALUES ('TFPROVAPARSFORM', 5, 1, 'Vecchio', 'Anno=1')"));
    ConDialogo<TFDlgFormParamsgGestione>([&] { comandi.mnuGestioneParametriSalvatiClick(); },
                                         [&](TFDlgFormParamsgGestione *d) {
                                             // Edit without Post leaves the new name pending in
                                             // the row. Nothing in the test posts it, so only the
                                             // closing of the dialog can write it to the table.
                                             d->Tabella().Edit();
                                             d->Tabella().FieldByName(QStringLiteral("NomeSelezione"))
                                                 ->SetAsString(QStringLiteral("Nuovo nome"));
                                             // Escape is the cancelling way out of a QDialog, and
                                             // the pending rename must survive it too.
                                             QTest::keyClick(d, Qt::Key_Escape);
                                         });
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT NomeSelezione FROM ParametriEsecuzione")).toString(),
              QStringLiteral("Nuovo nome"));
}

#include "test_parametri_salvati_dlg.moc"
