// The data forms on real windows: access levels and kinds of opening, the function keys, Esc,
// caption suffixes, Enter and arrows, closing with a pending edit, the grid and parameter forms.

#include "base/ui_services.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/xdataset.h"
#include "forme_prova/azienda_nazioni.h"
#include "forme_prova/forme_prova.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/dati_ini.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Everything a data form needs around it: scripted answers, a company database and a main window
// with an MDI area. Members are destroyed in reverse order, so the window goes before the database
// and the scripted interface goes last. Salvati copies the settings before a test can change them.
struct AmbienteForm {
    UiScriptata Ui;
    AziendaNazioni Azienda;
    TFinestraProva Principale;
    TIDatiINI Salvati = DatiINI();
    int Errori = 0;

    explicit AmbienteForm(bool areaUtente = false) : Azienda(areaUtente)
    {
        // Counts the exceptions that reach the global handler. The lambda holds this, so the
        // destructor has to remove it.
        ProcGestioneEccezioni = [this](std::exception_ptr) { ++Errori; };
        Principale.show();
        QApplication::setActiveWindow(&Principale);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Principale));
    }
    ~AmbienteForm()
    {
        // Forms still open are deleted here, while the database and the handler they may use still
        // exist. Only then are the globals put back. The list is a copy, so deleting while walking
        // it does no harm.
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
            delete s;
        DatiINI() = Salvati;
        RecordCTRLK = TkRecordCTRLK();
        ProcGestioneEccezioni = nullptr;
    }
    // Opens a form the way the program does and leaves the focus on its first control. The tag has
    // to be set before InitProtezioni, whose outcome depends on it: -2 allows navigation only, and
    // 99 with taNessuno leaves the table closed. A tag of 0 means the form keeps its own. The form
    // lives in its sub-window and is deleted with it.
    template <class T>
    T *Apri(int accesso = 0, TTipoApertura tipo = taPrimo, int tag = 0)
    {
        T *f = CreaForm<T>();
        if (tag)
            f->DSMain->Tag = tag;
        f->InitProtezioni(accesso, 0, QString(), tipo);
        QMdiSubWindow *s = SottoFinestraForm(f);
        s->show();
        Principale.AreaMDI()->setActiveSubWindow(s);
        ImpostaFuoco(f->PrimoControllo);
        return f;
    }
    // Reads the database directly, not the form's table, so it shows only what has really been
    // written. The result is empty when the nation does not exist.
    QString Nazione(const QString &id)
    {
        return Azienda.Db()
            .ValoreSQL(QStringLiteral("SELECT Descrizione FROM Nazioni WHERE IdNazione = ") + QuotedNazione(id))
            .toString();
    }
    static QString QuotedNazione(const QString &id) { return QLatin1Char('\'') + id + QLatin1Char('\''); }
};

// Sends the key to whatever has the focus, as a keyboard would, so its effect depends on where the
// previous step left the focus. A missing focus widget fails the test but leaves only this
// function.
void Tasto(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QWidget *w = QApplication::focusWidget();
    ASSERT_TRUE(w);
    QTest::keyClick(w, k, m);
}

// Typed as a user would: the field is entered first.
void Scrivi(QWidget *edit, const QString &testo)
{
    edit->setFocus();
    QTest::keyClicks(edit, testo);
}

void Libera()
{
    // The order matters: handling ordinary events may itself schedule deletions. Those are sent
    // explicitly, because a plain sendPostedEvents() does not deliver them outside an event loop.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(FormDati, LivelliDiAccesso)
{
    struct Caso {
        int Accesso;
        bool Elimina, SoloLettura;
    };
    // Level 0 may edit and delete, level 1 may edit but not delete, level 2 only reads, so F3
    // leaves its table in browse. Each level gets a fresh environment.
    for (const Caso &c : {Caso{0, true, false}, Caso{1, false, false}, Caso{2, false, true}}) {
        AmbienteForm a;
        auto *f = a.Apri<TFNazioni>(c.Accesso);
        EXPECT_EQ(f->tNazioni->CanDelete, c.Elimina) << c.Accesso;
        EXPECT_EQ(f->tNazioni->ReadOnly(), c.SoloLettura) << c.Accesso;
        EXPECT_TRUE(f->tNazioni->Active());
        Tasto(Qt::Key_F3);
        EXPECT_EQ(f->tNazioni->State(), c.SoloLettura ? dsBrowse : dsEdit) << c.Accesso;
    }
}

TEST(FormDati, TipiDiApertura)
{
    // The first and last keys come from a table opened separately, so the expectations do not
    // depend on which nations the sample data holds.
    AmbienteForm a;
    TXTable t;
    t.SetDatabase(&a.Azienda.Db());
    t.SetTableName(QStringLiteral("Nazioni"));
    t.Open();
    t.First();
    const QString primo = t.FieldByName(QStringLiteral("IdNazione"))->AsString();
    t.Last();
    const QString ultimo = t.FieldByName(QStringLiteral("IdNazione"))->AsString();
    auto id = [](TFNazioni *f) { return f->tNazioni->FieldByName(QStringLiteral("IdNazione"))->AsString(); };

    EXPECT_EQ(id(a.Apri<TFNazioni>(0, taPrimo)), primo);
    EXPECT_EQ(id(a.Apri<TFNazioni>(0, taUltimo)), ultimo);
    // A maintenance request: the key when it exists, else the kind of opening.
    RecordCTRLK.Id = QStringLiteral("FR");
    RecordCTRLK.Flag = true;
    EXPECT_EQ(id(a.Apri<TFNazioni>(0, taUltimo)), QStringLiteral("FR"));
    RecordCTRLK.Id = QStringLiteral("ZZ");
    EXPECT_EQ(id(a.Apri<TFNazioni>(0, taUltimo)), ultimo);
    // Clears the request so that the openings below start without one.
    RecordCTRLK = TkRecordCTRLK();

    auto *ins = a.Apri<TFNazioni>(0, taInserimento);
    EXPECT_EQ(ins->tNazioni->State(), dsInsert);
    EXPECT_EQ(ins->windowTitle(), QStringLiteral("Nazioni - [Inserimento]"));

    // With taNessuno the table is normally opened all the same; only the form tagged 99 leaves it
    // closed.
    auto *nessuno = a.Apri<TFNazioni>(0, taNessuno);
    EXPECT_TRUE(nessuno->tNazioni->Active());
    auto *chiuso = a.Apri<TFNazioni>(0, taNessuno, 99);
    EXPECT_FALSE(chiuso->tNazioni->Active());
}

// One form goes through its whole life here and each step builds on the one before: the record PT
// is inserted, edited, and finally deleted, so the blocks cannot be reordered.
TEST(FormDati, TastiFunzioneEDidascalie)
{
    AmbienteForm a;
    auto *f = a.Apri<TFNazioni>(0, taPrimo);
    // On opening, the main window has been told which commands to offer and which data source they
    // act on.
    EXPECT_EQ(a.Principale.Comandi, crTutti);
    EXPECT_EQ(a.Principale.Sorgente, f->DSMain);
    EXPECT_EQ(f->FUltimaScelta, QStringLiteral("bbas0001"));

    // F4 inserts, the focus goes to the first control, F10 posts.
    Tasto(Qt::Key_F4);
    EXPECT_EQ(f->tNazioni->State(), dsInsert);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Nazioni - [Inserimento]"));
    EXPECT_EQ(QApplication::focusWidget(), f->eIdNazione);
    Scrivi(f->eIdNazione, QStringLiteral("PT"));
    Scrivi(f->eDescrizione, QStringLiteral("Portogallo"));
    Tasto(Qt::Key_F10);
    EXPECT_EQ(f->tNazioni->State(), dsBrowse);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Nazioni"));
    // Read from the database: F10 has written the new record, not just left it in the form's
    // table.
    EXPECT_EQ(a.Nazione(QStringLiteral("PT")), QStringLiteral("Portogallo"));

    // F3 edits; Esc cancels and focuses the first control.
    f->eDescrizione->setFocus();
    Tasto(Qt::Key_F3);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Nazioni - [Modifica]"));
    Scrivi(f->eDescrizione, QStringLiteral("xx"));
    Tasto(Qt::Key_Escape);
    EXPECT_EQ(f->tNazioni->State(), dsBrowse);
    EXPECT_EQ(QApplication::focusWidget(), f->eIdNazione);
    EXPECT_EQ(a.Nazione(QStringLiteral("PT")), QStringLiteral("Portogallo"));

    // F5 asks; No keeps the record, Yes deletes it.
    a.Ui.Rispondi(TRispostaUi::No);
    // The answer is queued beforehand because the question is put while the key is still being
    // handled.
    Tasto(Qt::Key_F5);
    ASSERT_EQ(a.Ui.Domande.size(), 1);
    EXPECT_EQ(a.Ui.Domande[0].testo, QStringLiteral("Eliminare il record corrente?"));
    EXPECT_EQ(a.Nazione(QStringLiteral("PT")), QStringLiteral("Portogallo"));
    a.Ui.Rispondi(TRispostaUi::Si);
    Tasto(Qt::Key_F5);
    EXPECT_TRUE(a.Nazione(QStringLiteral("PT")).isEmpty());

    // Esc while browsing closes the form.
    QPointer<TFNazioni> p(f);
    Tasto(Qt::Key_Escape);
    Libera();
    EXPECT_TRUE(p.isNull());
    // The main window has to be told about the closing as well, through both calls.
    EXPECT_TRUE(a.Principale.Chiamate.contains(QStringLiteral("MDIChildClose")));
    EXPECT_TRUE(a.Principale.Chiamate.contains(QStringLiteral("ChiudiMdiChild")));
}

// The tag -2 restricts the form to navigation. The function keys must then neither change the
// state of the table nor ask anything.
TEST(FormDati, SoloNavigazioneIgnoraIComandiMaNonEsc)
{
    AmbienteForm a;
    auto *f = a.Apri<TFNazioni>(0, taPrimo, -2);
    EXPECT_EQ(a.Principale.Comandi, crSoloNavigazione);
    int domande = 0;
    for (Qt::Key k : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F10}) {
        Tasto(k);
        EXPECT_EQ(f->tNazioni->State(), dsBrowse) << k;
        domande += a.Ui.Domande.size();
    }
    EXPECT_EQ(domande, 0);
    // Esc still cancels an edit started otherwise, then closes.
    f->tNazioni->Edit();
    Tasto(Qt::Key_Escape);
    EXPECT_EQ(f->tNazioni->State(), dsBrowse);
    QPointer<TFNazioni> p(f);
    Tasto(Qt::Key_Escape);
    Libera();
    EXPECT_TRUE(p.isNull());
}

TEST(FormDati, InserimentoNonApplicatoRestaInserimento)
{
    AmbienteForm a;
    auto *f = a.Apri<TFNazioni>(0, taPrimo);
    // Without automatic applying, F10 posts the record to the table but leaves the insertion
    // pending. Editing it again is still part of that insertion, so F3 shows "Inserimento" and not
    // "Modifica".
    f->tNazioni->XAutoApply = false;
    Tasto(Qt::Key_F4);
    Scrivi(f->eIdNazione, QStringLiteral("GR"));
    Scrivi(f->eDescrizione, QStringLiteral("Grecia"));
    Tasto(Qt::Key_F10);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Nazioni"));
    Tasto(Qt::Key_F3);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Nazioni - [Inserimento]"));
    Tasto(Qt::Key_Escape);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Nazioni"));
}

TEST(FormDati, InvioEFrecce)
{
    AmbienteForm a;
    auto *f = a.Apri<TFNazioni>(0, taPrimo);
    DatiINI().TastoEnter = false;
    Tasto(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->eIdNazione);

    DatiINI().TastoEnter = true;
    Tasto(Qt::Key_Return);
    // After Return the posted events are delivered before the focus is checked; after an arrow the
    // focus is read straight away.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->eDescrizione);
    Tasto(Qt::Key_Return, Qt::ShiftModifier);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->eIdNazione);
    Tasto(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f->eDescrizione);
    Tasto(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f->eCodiceISO);
    Tasto(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f->eDescrizione);
}

TEST(FormDati, ChiusuraAnnullaLaModificaSenzaChiedere)
{
    AmbienteForm a;
    auto *f = a.Apri<TFNazioni>(0, taPrimo);
    // Key and description are noted before editing, so that the database can be compared after the
    // form is gone.
    const QString id = f->tNazioni->FieldByName(QStringLiteral("IdNazione"))->AsString();
    const QString prima = a.Nazione(id);
    f->eDescrizione->setFocus();
    Tasto(Qt::Key_F3);
    Scrivi(f->eDescrizione, QStringLiteral("cambiata"));
    QPointer<TFNazioni> p(f);
    // Closes through the sub-window, as its close button would, with the typed text still in the
    // control.
    SottoFinestraForm(f)->close();
    Libera();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(a.Nazione(id), prima);
    EXPECT_TRUE(a.Ui.Domande.isEmpty());
    // The control left by the closing has nothing more to write.
    EXPECT_EQ(a.Errori, 0);
}

// In a grid Down belongs to the records: from the first one it goes to record 2 instead of leaving
// the control. Esc still closes the form.
TEST(FormDati, GrigliaTieneInvioEChiudeConEsc)
{
    AmbienteForm a;
    DatiINI().TastoEnter = true;
    auto *f = a.Apri<TFNazioniGriglia>(0, taPrimo);
    ASSERT_EQ(f->PrimoControllo, f->DBGriglia);
    f->DBGriglia->setFocus();
    EXPECT_GT(f->DBGriglia->model()->rowCount(), 5);
    Tasto(Qt::Key_Down);
    EXPECT_EQ(f->tNazioni->RecNo(), 2);
    QPointer<TFNazioniGriglia> p(f);
    Tasto(Qt::Key_Escape);
    Libera();
    EXPECT_TRUE(p.isNull());
}

// The definition file is written before the form opens, because it describes the two fields used
// here. The form edits a memory table, so the main window offers no record commands and F10 runs
// the form's job instead of posting a record.
TEST(FormDati, ParametriF10EseguiInvioAvanti)
{
    AmbienteForm a;
    AziendaNazioni::Scrivi(a.Azienda.Dizionario() + QStringLiteral("ParametriProva.defm"),
                           QStringLiteral("_VERSIONE_=1\n"
                                          "DaCodice=0|10|0|1|1|0|||0|0|0|0|0|||||Da codice\n"
                                          "ACodice=0|10|0|1|1|0|||0|0|0|0|0|||||A codice\n"));
    DatiINI().TastoEnter = true;
    auto *f = a.Apri<TFParametriProva>(0, taNessuno);
    EXPECT_EQ(a.Principale.Comandi, crNessuno);
    EXPECT_FALSE(f->XPostIN.Utilizza);
    ASSERT_EQ(QApplication::focusWidget(), f->eDaCodice);
    Scrivi(f->eDaCodice, QStringLiteral("A"));
    Tasto(Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->eACodice);
    Scrivi(f->eACodice, QStringLiteral("Z"));
    Tasto(Qt::Key_F10);
    EXPECT_EQ(f->Esecuzioni, 1);
    // The last value typed is already in the table although the focus never left the control.
    EXPECT_EQ(f->mParametri->FieldByName(QStringLiteral("ACodice"))->AsString(), QStringLiteral("Z"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Parametri di prova"));
    // A memory table is always in edit: Esc closes the form.
    QPointer<TFParametriProva> p(f);
    // The focus is put on a control of the form again, as Tasto sends Esc to whatever holds it.
    f->eDaCodice->setFocus();
    Tasto(Qt::Key_Escape);
    Libera();
    EXPECT_TRUE(p.isNull());
}

// The customisation also reaches forms opened in the MDI area. The file has to exist before Apri,
// since it is applied while the form is being created.
TEST(FormDati, FontDaPersonalizzazione)
{
    AmbienteForm a;
    AziendaNazioni::Scrivi(a.Azienda.Custom() + QStringLiteral("Forms/TFNazioni.xml"),
                           QStringLiteral("<Form><FNazioni><lIdNazione Font.Size=\"17\" Font.Nome=\"x\"/>"
                                          "</FNazioni></Form>"));
    auto *f = a.Apri<TFNazioni>();
    EXPECT_EQ(f->findChild<QWidget *>(QStringLiteral("lIdNazione"))->font().pointSize(), 17);
}

// Passing true gives the company its extended fields, and the form then has a second page. One
// Locate must refresh the generated description box and the original control alike.
TEST(FormDati, DatiEstesiNellaFinestra)
{
    AmbienteForm a(true);
    auto *f = a.Apri<TFNazioni>(0, taPrimo);
    ASSERT_TRUE(f->XPagina2());
    EXPECT_TRUE(f->findChild<TKDBEdit *>(QStringLiteral("XUT_UT_Vicina")));
    // Every control, old and new, follows the record.
    f->tNazioni->Locate(QStringLiteral("IdNazione"), QStringLiteral("IT"), TLocateOptions());
    EXPECT_EQ(f->findChild<QLineEdit *>(QStringLiteral("XDS_UT_Vicina"))->text(), QStringLiteral("Francia"));
    EXPECT_EQ(f->eDescrizione->text(), QStringLiteral("Italia"));
}
