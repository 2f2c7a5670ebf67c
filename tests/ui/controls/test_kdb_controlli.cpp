/*
 * Drives the data-bound combo, check box, memo and lookup combo, and the labels that open a
 * control's maintenance, with real key and mouse events. The ControlliDB fixture ties one data
 * source to the Schede table and sends the process-wide hooks to its own counters and lists. A
 * test creates and binds its controls, calls Mostra to open the table and take the focus, and
 * often Esci to leave, the moment when an edited text has to be in the field. Checks then compare
 * what the control shows with the field and with the dataset's state. The last test builds its own
 * table and window, because its fields are created by hand before opening.
 */
#include "ui/controls/kdb_controlli.h"
#include "eccezioni_raccolte.h"

#include "azienda_schede.h"
#include "base/errori.h"
#include "ui/controls/edit_k.h"
#include "ui/controls/interruttori_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui_scriptata.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The hooks hold a pointer to the running fixture, so they must not outlive it: SetUp installs
// them and TearDown clears them, together with the global settings the tests change.
class ControlliDB : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ProcBeep = [this] { ++Beep; };
        // Errors that reach the application's handler are kept as texts in Errori, where a test
        // can compare them.
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        ProcKHint = [this](const QString &h) { Hint << h; };
        ProcAbilitaPulsanti = [this](const TPulsantiControllo &p) { Pulsanti = p; };
        // The table stays closed until Mostra, so the controls are bound first and meet their
        // field when it opens.
        Schede = Azienda.Tabella(QStringLiteral("Schede"));
        Sorgente.SetDataSet(Schede.get());
        Finestra.resize(400, 300);
        // Gives the focus somewhere to go, placed low in the window away from the controls under
        // test.
        Altro = new QLineEdit(&Finestra);
        Altro->move(10, 250);
    }
    void TearDown() override
    {
        ProcBeep = nullptr;
        ProcGestioneEccezioni = nullptr;
        ProcKHint = nullptr;
        ProcAbilitaPulsanti = nullptr;
        // Not set by SetUp, but single tests assign these two hooks with references to their own
        // locals, so they have to go as well.
        ProcSceltaMenu = nullptr;
        ProcRicercaControllo = nullptr;
        TipoFocus = 0;
        LabelManutenzioneAttive = true;
    }
    // To be called after the controls are bound. The ASSERT leaves this helper alone, so a window
    // that does not become active marks the test as failed without stopping it.
    void Mostra(QWidget *w)
    {
        Schede->Open();
        Finestra.show();
        QApplication::setActiveWindow(&Finestra);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Finestra));
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Moves the focus away as the Tab key would, which makes the control write its pending text.
    void Esci()
    {
        Altro->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Reads the field of the current record, not the control, to see what was really written.
    QString Valore(const char *campo) { return Schede->FieldByName(QString::fromLatin1(campo))->AsString(); }

    // Members are destroyed from the bottom up: the window with its controls, then the data
    // source, the table and the company, so a control does not outlive the data it is bound to.
    UiScriptata Ui;
    AziendaSchede Azienda;
    std::unique_ptr<TXTable> Schede;
    TDataSource Sorgente;
    QWidget Finestra;
    QLineEdit *Altro = nullptr;
    int Beep = 0;
    QStringList Errori, Hint;
    TPulsantiControllo Pulsanti;
};

TEST_F(ControlliDB, ComboValoriCodificatiDalDizionario)
{
    auto *c = new TKComboBox(&Finestra);
    // A list without an edit line: the user can pick a value but not type one.
    c->SetStyle(TKComboBox::csDropDownList);
    c->SetDataSource(&Sorgente);
    c->SetDataField(QStringLiteral("Stato"));
    c->SetKHint(QStringLiteral("Stato"));
    // Chooses the frame as the sign of focus. Set before Mostra, which gives the combo the focus.
    TipoFocus = 2;
    Mostra(c);
    // Neither list was set here; both come with the field. Items are what the user reads and
    // Values the codes stored in their place.
    EXPECT_EQ(c->Items(), (QStringList{QStringLiteral("Sì"), QStringLiteral("No")}));
    EXPECT_EQ(c->Values(), (QStringList{QStringLiteral("S"), QStringLiteral("N")}));
    EXPECT_EQ(c->currentText(), QStringLiteral("Sì"));
    EXPECT_EQ(c->Aiuto(), QStringLiteral("Stato della scheda"));
    EXPECT_EQ(Hint.value(0), QStringLiteral("Stato"));
    // This field has a help text but no search, maintenance or navigation, so the main window is
    // asked to enable the help button alone.
    EXPECT_TRUE(Pulsanti.Aiuto);
    EXPECT_FALSE(Pulsanti.Ricerca || Pulsanti.Manutenzione || Pulsanti.Navigazione);
    // The focus frame: on the parent, one pixel outside, letting the mouse through.
    QWidget *cornice = nullptr;
    // The frame is found by elimination: the visible direct child of the window that is neither
    // the combo nor the spare edit.
    for (QWidget *w : Finestra.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w != c && w != Altro && w->isVisible())
            cornice = w;
    ASSERT_NE(cornice, nullptr);
    EXPECT_EQ(cornice->geometry(), c->geometry().adjusted(-1, -1, 1, 1));
    EXPECT_TRUE(cornice->testAttribute(Qt::WA_TransparentForMouseEvents));

    // F4 belongs to the form: no edit starts.
    QTest::keyClick(c, Qt::Key_F4);
    EXPECT_EQ(Schede->State(), dsBrowse);
    // One step from the first item to the second is enough to put the dataset in edit.
    QTest::keyClick(c, Qt::Key_Down);
    EXPECT_EQ(Schede->State(), dsEdit);
    EXPECT_EQ(c->currentText(), QStringLiteral("No"));
    Esci();
    // The field receives the code N, not the text "No" that was shown.
    EXPECT_EQ(Valore("Stato"), QStringLiteral("N"));
    EXPECT_FALSE(cornice->isVisible());
    // Leaving the control sends an empty hint, which clears the previous one.
    EXPECT_EQ(Hint.last(), QString());

    // Esc gives back the field's value.
    c->setFocus();
    // The field already holds N from the exit above, so Esc has to come back to "No" and not to
    // the value the record had at first.
    QTest::keyClick(c, Qt::Key_Up);
    EXPECT_EQ(c->currentText(), QStringLiteral("Sì"));
    QTest::keyClick(c, Qt::Key_Escape);
    EXPECT_EQ(c->currentText(), QStringLiteral("No"));
    // Closes the edit before the move to another record, so the later check for dsBrowse starts
    // from a known state.
    Schede->Post();

    // A value outside the list selects nothing; without AutoEdit the arrows change nothing.
    Schede->Last();
    EXPECT_EQ(c->currentIndex(), -1);
    Sorgente.AutoEdit = false;
    QTest::keyClick(c, Qt::Key_Down);
    EXPECT_EQ(c->currentIndex(), -1);
    EXPECT_EQ(Schede->State(), dsBrowse);
}

TEST_F(ControlliDB, ComboModificabileScriveIlTesto)
{
    auto *c = new TKComboBox(&Finestra);
    c->SetDataSource(&Sorgente);
    // Nothing in this test asks for hidden characters: the password mode checked below comes with
    // the field.
    c->SetDataField(QStringLiteral("Segreto"));
    Mostra(c);
    // The default style has an edit line; without it the calls that follow would use a null
    // pointer.
    ASSERT_NE(c->lineEdit(), nullptr);
    EXPECT_EQ(c->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(c->currentText(), QStringLiteral("pw"));
    // A function key typed in the edit line reaches the form: no popup, no edit.
    struct Registro : QObject {
        // Keys seen by the window. A key arrives there only if the edit line and the combo have
        // left it unhandled.
        QList<int> Tasti;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress)
                Tasti << static_cast<QKeyEvent *>(e)->key();
            // Lets the event continue, so that recording it changes nothing.
            return false;
        }
    } registro;
    // Installed around a single key, so the list must hold exactly F4.
    Finestra.installEventFilter(&registro);
    QTest::keyClick(c->lineEdit(), Qt::Key_F4);
    Finestra.removeEventFilter(&registro);
    EXPECT_EQ(registro.Tasti, QList<int>{Qt::Key_F4});
    EXPECT_EQ(Schede->State(), dsBrowse);
    EXPECT_FALSE(c->view()->isVisible());
    // With the old text selected, the typed one replaces it instead of being added to it.
    c->lineEdit()->selectAll();
    QTest::keyClicks(c->lineEdit(), QStringLiteral("nuova"));
    EXPECT_EQ(Schede->State(), dsEdit);
    Esci();
    // There is no list of codes here, so the typed text itself goes into the field.
    EXPECT_EQ(Valore("Segreto"), QStringLiteral("nuova"));
}

TEST_F(ControlliDB, CheckBoxConValoriDelCampo)
{
    auto *c = new TKDBCheckBox(&Finestra);
    c->setText(QStringLiteral("Attivo"));
    // Two texts split by ";" for the checked state and one for the unchecked. A record that
    // matches neither side shows the box as partially checked, as the last one does below.
    c->SetValueChecked(QStringLiteral("S;Si"));
    c->SetValueUnchecked(QStringLiteral("N"));
    c->SetDataSource(&Sorgente);
    c->SetDataField(QStringLiteral("Attivo"));
    TipoFocus = 1;
    // Taken before the focus arrives, because TipoFocus 1 paints the background; it is compared
    // again after leaving.
    const QColor prima = c->palette().color(QPalette::Window);
    Mostra(c);
    EXPECT_EQ(c->palette().color(QPalette::Window), ColoreFocus);
    EXPECT_TRUE(c->autoFillBackground());
    // The box is made as wide as its text plus 22 pixels, so the focus colour covers no more than
    // that.
    EXPECT_EQ(c->width(), c->fontMetrics().horizontalAdvance(QStringLiteral("Attivo")) + 22);
    EXPECT_EQ(c->Aiuto(), QStringLiteral("Scheda attiva"));
    EXPECT_EQ(c->checkState(), Qt::Checked);
    // Space goes straight from checked to unchecked: the partial state is for unknown values and
    // is not a step of the cycle.
    QTest::keyClick(c, Qt::Key_Space);
    EXPECT_EQ(c->checkState(), Qt::Unchecked);
    EXPECT_EQ(Schede->State(), dsEdit);
    Esci();
    EXPECT_EQ(Valore("Attivo"), QStringLiteral("N"));
    EXPECT_EQ(c->palette().color(QPalette::Window), prima);
    EXPECT_FALSE(c->autoFillBackground());
    // Posted first, so the read-only check at the end finds the table in browse.
    Schede->Post();
    Schede->Last();
    EXPECT_EQ(c->checkState(), Qt::PartiallyChecked);

    // Read-only: no tab stop, and a click changes nothing.
    c->kSetReadOnly(true);
    EXPECT_FALSE(c->focusPolicy() & Qt::TabFocus);
    // Clicks near the left edge at half height, where the box is drawn, so a control that is not
    // read-only would react.
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, c->height() / 2));
    EXPECT_EQ(c->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Schede->State(), dsBrowse);
}

TEST_F(ControlliDB, MemoInSolaLetturaFinoAlPrimoTasto)
{
    auto *m = new TKDBMemo(&Finestra);
    m->setGeometry(10, 10, 200, 80);
    m->SetDataSource(&Sorgente);
    m->SetDataField(QStringLiteral("Note"));
    Mostra(m);
    EXPECT_EQ(m->toPlainText(), QStringLiteral("prima"));
    EXPECT_TRUE(m->isReadOnly());
    EXPECT_EQ(m->Aiuto(), QStringLiteral("Note libere"));
    // Moves the cursor to the end without starting an edit; otherwise the typed text would go in
    // at the beginning.
    QTest::keyClick(m, Qt::Key_End, Qt::ControlModifier);
    // The first key both opens the edit and is typed: the leading space must not get lost on the
    // way.
    QTest::keyClicks(m, QStringLiteral(" riga"));
    EXPECT_EQ(Schede->State(), dsEdit);
    EXPECT_EQ(m->toPlainText(), QStringLiteral("prima riga"));
    // Esc drops the change; a new one is written on exit.
    QTest::keyClick(m, Qt::Key_Escape);
    EXPECT_EQ(m->toPlainText(), QStringLiteral("prima"));
    QTest::keyClick(m, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(m, QStringLiteral("!"));
    Esci();
    // The single "!" shows that the text dropped with Esc did not come back on exit.
    EXPECT_EQ(Valore("Note"), QStringLiteral("prima!"));
    Schede->Post();

    // Without AutoEdit the keys do nothing.
    Sorgente.AutoEdit = false;
    // The memo is back in the read-only state, and with AutoEdit off a key cannot take it out.
    m->setFocus();
    QTest::keyClicks(m, QStringLiteral("zz"));
    EXPECT_EQ(m->toPlainText(), QStringLiteral("prima!"));
    EXPECT_EQ(Schede->State(), dsBrowse);
}

TEST_F(ControlliDB, LookupComboMostraScriveECerca)
{
    auto categorie = Azienda.Tabella(QStringLiteral("Categorie"));
    // A second data source for the list: the combo reads its choices from Categorie and writes the
    // chosen code into Schede.
    TDataSource lista;
    lista.SetDataSet(categorie.get());
    categorie->Open();
    auto *c = new TKDBLUCombo(&Finestra);
    c->SetListSource(&lista);
    // The key field is what gets stored and the list field what gets shown: the code VIT appears
    // as "Viti".
    c->SetKeyField(QStringLiteral("IdCategoria"));
    c->SetListField(QStringLiteral("Descrizione"));
    c->SetDataSource(&Sorgente);
    c->SetDataField(QStringLiteral("IdCategoria"));
    Mostra(c);
    EXPECT_EQ(c->count(), 3);
    EXPECT_EQ(c->currentText(), QStringLiteral("Viti"));
    // The search type, the maintenance choice and the protection level were not set by the test;
    // they arrive with the field.
    EXPECT_EQ(c->Ricerca()->Tipo, trLookUp);
    EXPECT_EQ(c->ManutenzioneS(), QStringLiteral("bbas0026f"));
    EXPECT_EQ(c->Protezione(), 1);
    EXPECT_TRUE(Pulsanti.Ricerca && Pulsanti.Manutenzione && Pulsanti.Aiuto);

    QTest::keyClick(c, Qt::Key_Up);
    EXPECT_EQ(c->currentText(), QStringLiteral("Dadi"));
    // The new code is in the field at once, while the focus is still on the combo.
    EXPECT_EQ(Valore("IdCategoria"), QStringLiteral("DAD"));

    // F9: the search of the field, in the preferred order once the switch passes it.
    int ordine = 99;
    TField *campo = nullptr;
    // Plays the part of the search window: it writes the chosen code into the field it is given
    // and returns true for a choice made.
    ProcRicercaControllo = [&](QWidget *, TRicerca &, TField *f, const QString &, const QString &, int o,
                               const TRicercaEvent &) {
        ordine = o;
        campo = f;
        f->SetAsString(QStringLiteral("BUL"));
        return true;
    };
    // With the switch on, plain F9 uses the preferred order and Ctrl+F9 the other one, here 1. It
    // is turned off straight after the key because TearDown does not reset it.
    RicercaConTipo = true;
    QTest::keyClick(c, Qt::Key_F9, Qt::ControlModifier);
    RicercaConTipo = false;
    EXPECT_EQ(ordine, 1);
    EXPECT_EQ(campo, c->Field());
    // The hook changed the field, not the combo, which has to follow it and show the matching
    // description.
    EXPECT_EQ(c->currentText(), QStringLiteral("Bulloni"));
    // Back to browse: the next case needs a dataset that is not already being edited.
    Schede->Post();

    // Not editable (no AutoEdit, browse): the lookup search only beeps.
    Sorgente.AutoEdit = false;
    QTest::keyClick(c, Qt::Key_F9);
    EXPECT_EQ(Beep, 1);
    Sorgente.AutoEdit = true;

    // Ctrl+W: the maintenance on the code.
    QString chiave;
    // The key is copied during the call, while RecordCTRLK holds it for the form being opened.
    ProcSceltaMenu = [&](const QString &, const QString &) { chiave = RecordCTRLK.Id.toString(); };
    QTest::keyClick(c, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(chiave, QStringLiteral("BUL"));

    // A code outside the list shows nothing.
    Schede->Last();
    EXPECT_EQ(c->currentIndex(), -1);
}

TEST_F(ControlliDB, LookupComboInvisibileNonMostraIlValore)
{
    auto categorie = Azienda.Tabella(QStringLiteral("Categorie"));
    TDataSource lista;
    lista.SetDataSet(categorie.get());
    categorie->Open();
    auto *c = new TKDBLUCombo(&Finestra);
    c->SetListSource(&lista);
    c->SetKeyField(QStringLiteral("IdCategoria"));
    c->SetListField(QStringLiteral("Descrizione"));
    c->SetDataSource(&Sorgente);
    c->SetDataField(QStringLiteral("IdCategoria"));
    // A fixed size, since the pictures taken below are compared as wholes.
    c->resize(150, 24);
    Mostra(c);
    const QImage viti = c->grab().toImage();
    Schede->Next();
    // Proves first that two records give two different pictures; without this the equality at the
    // end would mean nothing.
    EXPECT_NE(c->grab().toImage(), viti);

    // The form's protection level reaches the combo whose dictionary protects the field.
    ImpostaFormatiControlli(&Finestra, nullptr, 0);
    EXPECT_EQ(c->ProtCampo(), pNessuna);
    EXPECT_TRUE(c->isEnabled());
    // The level passed here acts on the combo because its field is protected: 0 leaves it free, 1
    // makes it read-only and 2 hides the value.
    ImpostaFormatiControlli(&Finestra, nullptr, 1);
    EXPECT_EQ(c->ProtCampo(), pReadOnly);
    EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(c->ReadOnly());
    ImpostaFormatiControlli(&Finestra, nullptr, 2);
    EXPECT_EQ(c->ProtCampo(), pInvisible);
    EXPECT_FALSE(c->isEnabled());
    const QImage dadi = c->grab().toImage();
    // The record changes and so does the value, yet the picture stays the same: nothing of the
    // value is painted.
    Schede->First();
    EXPECT_EQ(c->grab().toImage(), dadi);
}

TEST_F(ControlliDB, EtichettaApreLaManutenzioneDelSuoControllo)
{
    auto *e = new TKEdit(&Finestra);
    e->move(100, 10);
    // This edit is not bound to a field, so its text is the key that the maintenance receives.
    e->setText(QStringLiteral("C42"));
    e->SetManutenzioneS(QStringLiteral("bbas0026f"));
    auto *l = new TKLabel(QStringLiteral("Codice"), &Finestra);
    l->move(10, 10);
    // The label has no maintenance of its own and takes it from the control it is tied to.
    l->SetFocusControl(e);
    Mostra(e);
    EXPECT_TRUE(l->HaLink());
    EXPECT_EQ(l->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(l->toolTip(), QStringLiteral("Manutenzione (Ctrl+W)"));
    EXPECT_EQ(l->statusTip(), QStringLiteral("Esegue la manutenzione dell'archivio associato al campo"));
    EXPECT_EQ(l->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(l->font().underline());
    // Enter and leave events are sent by hand, so the result does not depend on where the real
    // pointer is.
    QEnterEvent dentro(QPointF(2, 2), QPointF(12, 12), QPointF(12, 12));
    QApplication::sendEvent(l, &dentro);
    EXPECT_TRUE(l->font().underline());
    QEvent fuori(QEvent::Leave);
    QApplication::sendEvent(l, &fuori);
    EXPECT_FALSE(l->font().underline());

    QStringList chiamate;
    // Joins the three things the main window receives. In the expected text the module "bbas" is
    // the first four characters of the choice.
    ProcSceltaMenu = [&](const QString &modulo, const QString &scelta) {
        chiamate << modulo + QLatin1Char(' ') + scelta + QLatin1Char(' ') + RecordCTRLK.Id.toString();
    };
    QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(chiamate, QStringList{QStringLiteral("bbas bbas0026f C42")});
    // Without the main window's entry: the message, no crash.
    ProcSceltaMenu = nullptr;
    QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Evento 'OnSceltaMenu' non assegnato!")});

    // A maintenance item wins; a control without maintenance gives no link.
    QAction voce;
    int cliccata = 0;
    QObject::connect(&voce, &QAction::triggered, [&] { ++cliccata; });
    // The edit still has its written choice as well, so the count shows which of the two is used.
    e->SetManutenzione(&voce);
    QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(cliccata, 1);
    auto *semplice = new TKEdit(&Finestra);
    auto *l2 = new TKLabel(QStringLiteral("Altro"), &Finestra);
    l2->SetFocusControl(semplice);
    // The window is already showing when this label is made, so the link is worked out by an
    // explicit call.
    l2->AggiornaLink();
    EXPECT_FALSE(l2->HaLink());
    EXPECT_TRUE(l2->toolTip().isEmpty());
    // The global switch turns links off even for a control that has a maintenance; TearDown sets
    // it back.
    LabelManutenzioneAttive = false;
    auto *l3 = new TKLabel(QStringLiteral("Spento"), &Finestra);
    l3->SetFocusControl(e);
    l3->AggiornaLink();
    EXPECT_FALSE(l3->HaLink());
}

TEST_F(ControlliDB, EtichettaDiUnCampoConManutenzioneDalDizionario)
{
    auto *e = new TKDBEdit(&Finestra);
    e->move(100, 10);
    e->SetDataSource(&Sorgente);
    // No maintenance is set in this test: it comes with the field once Mostra opens the table.
    e->SetDataField(QStringLiteral("IdCategoria"));
    auto *l = new TKLabel(QStringLiteral("Categoria"), &Finestra);
    l->SetFocusControl(e);
    Mostra(e);
    EXPECT_TRUE(l->HaLink());
    QString chiave;
    ProcSceltaMenu = [&](const QString &, const QString &scelta) {
        chiave = scelta + QLatin1Char(' ') + RecordCTRLK.Id.toString();
    };
    // The key is the code held by the field of the current record, VIT.
    QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(chiave, QStringLiteral("bbas0026f VIT"));
    // Released outside the label: nothing.
    chiave.clear();
    QTest::mousePress(l, Qt::LeftButton, {}, QPoint(3, 3));
    // The press was inside and the release is 20 pixels left of the label, so this is not a click.
    QTest::mouseRelease(l, Qt::LeftButton, {}, QPoint(-20, 3));
    EXPECT_TRUE(chiave.isEmpty());
}

TEST(ControlliDBLookup, LookupComboSuUnCampoDiLookupScriveLaChiave)
{
    UiScriptata ui;
    AziendaSchede azienda;
    auto categorie = azienda.Tabella(QStringLiteral("Categorie"));
    categorie->Open();
    auto schede = azienda.Tabella(QStringLiteral("Schede"));
    // Created by hand while the table is closed. IdCategoria has to be among them, as the lookup
    // field below uses it as its key.
    for (const char *nome : {"IdScheda", "Stato", "Attivo", "Note", "IdCategoria", "Segreto"}) {
        auto *f = new TXStringField(schede.get());
        f->SetFieldName(QString::fromLatin1(nome));
        f->SetDataSet(schede.get());
    }
    auto *ds = new TXStringField(schede.get());
    ds->SetFieldName(QStringLiteral("DsCategoria"));
    // A lookup field's value comes from another table: the IdCategoria of the card is searched in
    // Categorie and the Descrizione found there is the result.
    ds->SetFieldKind(fkLookup);
    ds->SetSize(40);
    ds->LookupDataSet = categorie.get();
    ds->LookupKeyFields = QStringLiteral("IdCategoria");
    ds->LookupResultField = QStringLiteral("Descrizione");
    ds->KeyFields = QStringLiteral("IdCategoria");
    // The field joins the table last, once its name, kind and lookup settings are complete.
    ds->SetDataSet(schede.get());
    TDataSource sorgente;
    sorgente.SetDataSet(schede.get());

    QWidget finestra;
    // No list source, key field or list field is given: the combo takes them from the lookup field
    // it is bound to.
    auto *c = new TKDBLUCombo(&finestra);
    c->SetDataSource(&sorgente);
    c->SetDataField(QStringLiteral("DsCategoria"));
    schede->Open();
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finestra));
    c->setFocus();
    EXPECT_EQ(c->count(), 3);
    EXPECT_EQ(c->currentText(), QStringLiteral("Viti"));
    // The search settings come from the key field; its column counts from the lookup's one.
    EXPECT_EQ(c->Ricerca()->Tipo, trLookUp);
    EXPECT_EQ(c->Ricerca()->Colonna, 2);
    // Home picks the first item of the list.
    QTest::keyClick(c, Qt::Key_Home);
    EXPECT_EQ(c->currentText(), QStringLiteral("Bulloni"));
    // The combo is bound to DsCategoria, but the choice is written as a code into the key field,
    // and the lookup field then follows from it.
    EXPECT_EQ(schede->FieldByName(QStringLiteral("IdCategoria"))->AsString(), QStringLiteral("BUL"));
    EXPECT_EQ(ds->AsString(), QStringLiteral("Bulloni"));
    // Cancelling restores the old code, and the combo has to go back with it without being
    // touched.
    schede->Cancel();
    EXPECT_EQ(c->currentText(), QStringLiteral("Viti"));
}

} // namespace

