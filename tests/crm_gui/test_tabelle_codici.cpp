// The CRM's code tables opened by their menu choices: every form over its table with its caption,
// key, number format and labels; columns not shown kept through an edit; a code typed, duplicated
// and saved with the keyboard; the rules of outcomes, competitor products, brands and objectives;
// the file store's categories through a recording store.

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/ditta_crm.h"
#include "crm/lists/tables/tabelle_codici.h"
#include "crm/lists/tables/tabelle_codici_con_regole.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include "base/tdatetime.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/formati.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/file_store.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// The choices the fixture grants to its user: one for each row of the facts table, plus WLRA0057F,
// whose form has no row there because it edits the file store's categories rather than a table.
// SetUp uses this list twice, for the access rows and for the user's list of choices.
QStringList TutteLeScelte()
{
    QStringList l;
    for (const TFattiTabellaCodici &f : TabelleCodici())
        l << f.Scelta;
    return l << QStringLiteral("WLRA0057F");
}

QString Unisci(const QStringList &l) { return l.join(QLatin1Char('|')); }

// A company database, a main window and a logged-on user for each test. The data modules work on
// Ditta.Db and the forms work on the modules, so TearDown takes them apart in that order: windows
// first, then Modulo, then Contesto; Ditta goes last, with the fixture itself.
struct TabelleCodiciCRM : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIXCOM> Modulo;
    // Messages of the exceptions that reached the application's handler, in order. They pile up
    // over the whole test, so a test that expects one clears the list before checking the next
    // step.
    QStringList Errori;

    void SetUp() override
    {
        // The rows belong to user 5, the same code given to the current user below; with different
        // codes the grants would belong to somebody else.
        for (const QString &s : TutteLeScelte())
            Ditta.Esegui(QStringLiteral("INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) "
                                        "VALUES (5, '%1', 0, 2);")
                             .arg(s));
        // The current user is a global shared by the whole test program, so what is set here is
        // wiped again in TearDown.
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 5;
        // A fixed working date, different from the computer's own. The objectives test relies on
        // the difference: a new objective must carry 5 March 2026, while a new competitor product
        // carries Date().
        u.Data = EncodeDate(2026, 3, 5);
        // The company code comes back in the store's recorded calls, as in "Get:DEMO".
        u.DatiDitta.Id = QStringLiteral("DEMO");
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(TutteLeScelte());
        // Starts from default parameters, as one test sets FlEmailInterna in this global and would
        // otherwise affect those after it.
        XCOM_Parametri() = TXCOM_Parametri();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo = std::make_unique<TDMIXCOM>();
        Modulo->SetDatabase(&Ditta.Db);
        AzzeraStatoScelte();
        RegistraClassiCRM();
        // The handler writes into this fixture's Errori, so it must be removed before the fixture
        // is destroyed; TearDown does that.
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Principale.show();
        // A widget holds the keyboard focus only while its window is active. The tests work by
        // setFocus followed by keys, so SetUp waits for activation and stops if it does not come.
        QApplication::setActiveWindow(&Principale);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Principale));
    }
    void TearDown() override
    {
        // The forms go while the modules they use still exist. subWindowList() returns a copy, so
        // deleting the windows inside the loop does not disturb the iteration.
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
            delete s;
        // Forms closed during the test are only queued for deletion, and no event loop runs here
        // to delete them; this delivers those deletions before the modules go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AzzeraStatoScelte();
        Modulo.reset();
        Contesto.reset();
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    // Opens a choice as the menu does and finds the resulting form by its class name. The result
    // is null when the opening failed, with the reason in Errori, and also when the instance is
    // not an F, so callers assert on it before use.
    template <class F = TFTabellaCodici> F *Scegli(const QString &scelta, const QString &classe)
    {
        // An exception raised while opening is passed to the application's handler, and so to
        // Errori, instead of ending the test here.
        ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), scelta); });
        return qobject_cast<F *>(IstanzaScelta(classe).data());
    }
    TFTabellaCodici *Scegli(const TFattiTabellaCodici &f) { return Scegli(f.Scelta, f.Classe); }
    // The class must be in the table: the lookup gives null for an unknown one and this
    // dereferences it without a check.
    const TFattiTabellaCodici &FattiDi(const char *classe) { return *FattiTabellaCodici(QLatin1String(classe)); }
    QString Valore(const QString &sql) { return Ditta.Valore(sql).toString(); }
    // Null when the field has no control or when its control is of another kind, such as a check
    // box.
    TKDBEdit *Edit(TFTabellaCodici *form, const char *campo)
    {
        return qobject_cast<TKDBEdit *>(form->Controllo(QLatin1String(campo)));
    }
    // The tests drive the record with the forms' own keys: F3 edits, F4 inserts, F5 deletes and
    // F10 saves. The focus is set first because the key is meant for a control of the form under
    // test.
    void Tasto(QWidget *w, Qt::Key k)
    {
        w->setFocus();
        QTest::keyClick(w, k);
    }
    // Ctrl+A selects the old text so that the first typed character replaces it. An empty text
    // types nothing and therefore leaves the old value selected but in place.
    void Scrivi(QWidget *w, const QString &testo)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, testo);
    }
    // The refusal of a field's change, as the application shows it.
    QString RifiutoCampo(TDataSet *t, const char *campo, const QString &valore)
    {
        // Assigning the value runs the field's change rules at once, with no Post needed. An empty
        // result means the value was accepted; an exception other than EXError is not caught here
        // and fails the test.
        try {
            t->FieldByName(QLatin1String(campo))->SetAsString(valore);
        } catch (const EXError &e) {
            return e.Message();
        }
        return {};
    }
};

} // namespace

// ---------------------------------------------------------------- the table of facts

TEST_F(TabelleCodiciCRM, OgniSceltaDelMenuApreLaSuaTabellaConTitoloChiaveFormatoEColonne)
{
    // The menu file is searched for ";code;" with both separators, so a code matches as a whole
    // field and not as part of a longer one.
    const QString menu = LeggiRisorsa(PercorsoProva(ppRisorse, "/demo/menu_crm.txt"));
    const QStringList nonRegistrate = RotteNonRegistrate();
    // Pins the size of the facts table: a form added or removed needs this number changed too, and
    // an emptied table cannot make the loop below pass without testing anything.
    ASSERT_EQ(TabelleCodici().size(), 29);
    for (const TFattiTabellaCodici &f : TabelleCodici()) {
        // Each failure inside the loop names the class it belongs to, as the checks themselves are
        // the same for all of them.
        SCOPED_TRACE(f.Classe.toStdString());
        EXPECT_TRUE(menu.contains(QLatin1Char(';') + f.Scelta + QLatin1Char(';')));
        EXPECT_FALSE(nonRegistrate.contains(f.Classe, Qt::CaseInsensitive));
        TFTabellaCodici *form = Scegli(f);
        ASSERT_TRUE(form) << Unisci(Errori).toStdString();
        EXPECT_EQ(QString::fromLatin1(form->metaObject()->className()), f.Classe);
        EXPECT_EQ(form->windowTitle(), f.Titolo);
        ASSERT_TRUE(form->tMain->Active());
        EXPECT_EQ(form->tMain->TableName(), f.Tabella);
        EXPECT_EQ(form->tMain->IndexFieldNames(), f.Chiave().Campo);
        // Every column shown or kept is one of the table's.
        for (const TColonnaCodice &c : f.Colonne) {
            // A Descrizione column is exempt, since it need not be a field of the form's own
            // table.
            if (c.Tipo != TTipoColonnaCodice::Descrizione) {
                EXPECT_TRUE(form->tMain->FindField(c.Campo)) << c.Campo.toStdString();
            }
        }
        // A hidden column must exist in the table and have no control, which is what keeps the
        // user from changing it.
        for (const QString &c : f.Nascoste) {
            EXPECT_TRUE(form->tMain->FindField(c)) << c.toStdString();
            EXPECT_FALSE(form->Controllo(c)) << c.toStdString();
        }
        // The Latin-1 bytes are a temporary that lasts until the end of this statement, long
        // enough because Edit keeps no pointer to them.
        TKDBEdit *chiave = Edit(form, f.Chiave().Campo.toLatin1().constData());
        ASSERT_TRUE(chiave);
        // Compares two yes-or-no answers, so it fails both when an integer key lacks the integer
        // format and when a text key has it.
        EXPECT_EQ(chiave->Formato() == fnIntero, f.Chiave().FormatoIntero);
        EXPECT_EQ(form->Etichetta(f.Chiave().Campo)->text(), f.Chiave().Etichetta);
        // A second choice brings the same form forward.
        EXPECT_EQ(Scegli(f), form);
        // The count confirms that the second choice opened no further window; it can be 1 on each
        // pass because the form is closed at the end of the one before.
        EXPECT_EQ(Principale.AreaMDI()->subWindowList().size(), 1);
        SottoFinestraForm(form)->close();
        // close() leaves the form waiting for deletion. Without delivering that deletion here the
        // instance could still be found on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(IstanzaScelta(f.Classe));
    }
    EXPECT_TRUE(Errori.isEmpty()) << Unisci(Errori).toStdString();
    EXPECT_TRUE(Ui.TestiMessaggi().isEmpty()) << Unisci(Ui.TestiMessaggi()).toStdString();

    // Spot checks of the table against the forms' own facts.
    const TFattiTabellaCodici &periodicita = FattiDi("TFwlra0060f");
    // The loop compares each form with the facts it was given, so a wrong fact would agree with
    // itself; these literals check some of the facts independently.
    EXPECT_EQ(periodicita.Tabella, QStringLiteral("xcom_TipoPeriodicita"));
    EXPECT_TRUE(periodicita.Chiave().FormatoIntero);
    EXPECT_EQ(periodicita.Colonne.last().Etichetta, QStringLiteral("Giorni Periodicità:"));
    EXPECT_FALSE(FattiDi("TFwlra0012f").Chiave().FormatoIntero);
    EXPECT_EQ(FattiDi("TFwlra0065f").Nascoste,
              (QStringList{"kPostIN", "FlUtilizzo", "FlStatoTrf", "kTrasferimento"}));
    // A class outside the table yields null rather than a default row.
    EXPECT_FALSE(FattiTabellaCodici(QStringLiteral("TFwlra9999f")));
}

TEST_F(TabelleCodiciCRM, LeColonneNonMostrateRestanoDopoUnaModifica)
{
    // The three columns without a control get different values other than zero, 7, 3 and 1, so a
    // column lost, reset or swapped by the save shows in the result.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Informazioni (IdInformazione, DsInformazione, FlUtilizzo, kPostIN, "
                                "kTrasferimento, FlStatoTrf) VALUES (5, 'Referenze', 0, 7, 3, 1);"));
    TFTabellaCodici *form = Scegli(FattiDi("TFwlra0069f"));
    ASSERT_TRUE(form) << Unisci(Errori).toStdString();
    TKDBEdit *ds = Edit(form, "DsInformazione");
    Tasto(ds, Qt::Key_F3);
    Scrivi(ds, QStringLiteral("Referenze bancarie"));
    auto *obsoleto = qobject_cast<TKDBCheckBox *>(form->Controllo(QStringLiteral("FlUtilizzo")));
    ASSERT_TRUE(obsoleto);
    EXPECT_EQ(obsoleto->text(), QStringLiteral("Obsoleto"));
    // Clicks near the left edge, on the box itself. The default click goes to the centre of the
    // control, which can fall beyond the box and its text when the control is wide.
    QTest::mouseClick(obsoleto, Qt::LeftButton, {}, QPoint(6, obsoleto->height() / 2));
    Tasto(ds, Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Unisci(Errori).toStdString();
    // Joining with || gives NULL as soon as one part is NULL, so a single comparison also catches
    // a hidden column that was emptied. The flag goes from 0 to 1 and the rest stays 7/3/1.
    EXPECT_EQ(Valore(QStringLiteral("SELECT DsInformazione || '/' || FlUtilizzo || '/' || kPostIN || '/' || "
                                    "kTrasferimento || '/' || FlStatoTrf FROM xcom_Informazioni")),
              QStringLiteral("Referenze bancarie/1/7/3/1"));
    // Cleared, the flag stores "0".
    Tasto(ds, Qt::Key_F3);
    QTest::mouseClick(obsoleto, Qt::LeftButton, {}, QPoint(6, obsoleto->height() / 2));
    Tasto(ds, Qt::Key_F10);
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlUtilizzo || '/' || kPostIN FROM xcom_Informazioni")), QStringLiteral("0/7"));
}

TEST_F(TabelleCodiciCRM, UnCodiceSiInserisceSiDuplicaESiSalvaDallaTastiera)
{
    TFTabellaCodici *form = Scegli(FattiDi("TFwlra0002f"));
    ASSERT_TRUE(form) << Unisci(Errori).toStdString();
    TKDBEdit *codice = Edit(form, "IdFonte");
    TKDBEdit *ds = Edit(form, "DsFonte");
    Tasto(codice, Qt::Key_F4);
    Scrivi(codice, QStringLiteral("12"));
    // The apostrophe is deliberate: it must reach the table as part of the text, and the query
    // further down has to double it.
    Scrivi(ds, QStringLiteral("Fiera d'autunno"));
    Tasto(ds, Qt::Key_F10);
    // Stops here on failure, because the duplicate below needs a saved record to copy from.
    ASSERT_TRUE(Errori.isEmpty()) << Unisci(Errori).toStdString();
    EXPECT_EQ(Valore(QStringLiteral("SELECT DsFonte FROM xcom_FontiAcq WHERE IdFonte = '12'")),
              QStringLiteral("Fiera d'autunno"));

    // The main window's duplicate: everything but the code copied.
    form->tMain->DuplicaRecord();
    // The copy is a new record still being inserted and not yet in the table, so the code can be
    // typed directly without another F4.
    EXPECT_EQ(form->tMain->State(), dsInsert);
    EXPECT_EQ(ds->text(), QStringLiteral("Fiera d'autunno"));
    Scrivi(codice, QStringLiteral("13"));
    Tasto(ds, Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Unisci(Errori).toStdString();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_FontiAcq WHERE DsFonte = 'Fiera d''autunno'")),
              QStringLiteral("2"));

    // A code taken twice is refused and the record stays to be corrected.
    Tasto(codice, Qt::Key_F4);
    Scrivi(codice, QStringLiteral("12"));
    Scrivi(ds, QStringLiteral("Doppione"));
    Tasto(ds, Qt::Key_F10);
    // The key violation comes from the save, and the handler receives it once. The insert stays
    // pending with what was typed, and the table keeps its two rows, 12 and 13.
    EXPECT_EQ(Errori.size(), 1);
    EXPECT_NE(form->tMain->State(), dsBrowse);
    EXPECT_EQ(ds->text(), QStringLiteral("Doppione"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_FontiAcq")), QStringLiteral("2"));
}

// ---------------------------------------------------------------- activity outcomes

TEST_F(TabelleCodiciCRM, UnEsitoUsatoNonSiEliminaEIlTestoDiChiusuraDeveEsistere)
{
    // One outcome is used by a movement and has a quote in its code, the other is free. The quote
    // makes sure that the search for movements handles the code as plain text.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_TestiInvio (IdTesto, DsTesto) VALUES ('CHIUS', 'Avviso di chiusura');
INSERT INTO xcom_Esiti (IdTipoEsito, DsEsito, IdTestoChiusura, FlTipoDestChiusura) VALUES ('A''B', 'Con apice', 'CHIUS', 2);
INSERT INTO xcom_Esiti (IdTipoEsito, DsEsito) VALUES ('LIB', 'Libero');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdTipoEsito) VALUES (1, 2026, 1, 'A''B');
)"));
    auto *form = Scegli<TFwlra0032f>(QStringLiteral("WLRA0032F"), QStringLiteral("TFwlra0032f"));
    ASSERT_TRUE(form) << Unisci(Errori).toStdString();
    ASSERT_TRUE(form->tMain->Locate(QStringLiteral("IdTipoEsito"), QStringLiteral("A'B"), {}));
    // The label is filled from the sending texts through the code CHIUS; the outcome's own row
    // does not hold this description.
    EXPECT_EQ(qobject_cast<QLabel *>(form->Controllo(QStringLiteral("_DsTestoChiusura")))->text(),
              QStringLiteral("Avviso di chiusura"));

    // The answer is queued before the key, because the confirmation is asked and answered while
    // the key is being handled.
    Ui.Rispondi(TRispostaUi::Si);
    Tasto(Edit(form, "DsEsito"), Qt::Key_F5);
    // Answering yes is not enough: the movement that uses A'B still blocks the deletion, and both
    // rows remain.
    EXPECT_EQ(Unisci(Errori), QStringLiteral("Esito gia utilizzato, operazione annullata !"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Esiti")), QStringLiteral("2"));
    Errori.clear();
    ASSERT_TRUE(form->tMain->Locate(QStringLiteral("IdTipoEsito"), QStringLiteral("LIB"), {}));
    Ui.Rispondi(TRispostaUi::Si);
    Tasto(Edit(form, "DsEsito"), Qt::Key_F5);
    EXPECT_TRUE(Errori.isEmpty()) << Unisci(Errori).toStdString();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Esiti")), QStringLiteral("1"));

    // The closing text: empty accepted, unknown refused, a quote only a character of the code.
    form->tMain->First();
    // After LIB was deleted, the first row is A'B, the one left. It is put in edit so that the
    // field can be assigned.
    form->tMain->Edit();
    EXPECT_EQ(RifiutoCampo(form->tMain, "IdTestoChiusura", QStringLiteral("NOPE")),
              QStringLiteral("Codice testo non trovato"));
    // Pasted as it is between quotes, this text would make the condition true for any row and the
    // code would pass. The refusal shows that it is compared as one value.
    EXPECT_EQ(RifiutoCampo(form->tMain, "IdTestoChiusura", QStringLiteral("X' OR '1'='1")),
              QStringLiteral("Codice testo non trovato"));
    EXPECT_EQ(RifiutoCampo(form->tMain, "IdTestoChiusura", QString()), QString());
    EXPECT_EQ(RifiutoCampo(form->tMain, "IdTestoChiusura", QStringLiteral("CHIUS")), QString());
    // CHIUS was the last value accepted, so the record saved has a valid closing text again.
    form->tMain->Post();
}

TEST_F(TabelleCodiciCRM, SenzaEmailInternaIControlliDellaChiusuraSonoNascostiEIValoriRestano)
{
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO xcom_TestiInvio (IdTesto, DsTesto) VALUES ('CHIUS', 'Avviso');"
        "INSERT INTO xcom_Esiti (IdTipoEsito, DsEsito, IdTestoChiusura, FlTipoDestChiusura) VALUES ('OK', 'Ok', 'CHIUS', 2);"));
    // With the parameter at 0 the closing controls are shown, with 1 they are hidden. Both passes
    // save the same row, so the second also shows that hidden controls do not empty their fields.
    for (int flag : {0, 1}) {
        // Set while no outcomes form is open, so the form built by the next call starts with this
        // value.
        XCOM_Parametri().FlEmailInterna = flag;
        auto *form = Scegli<TFwlra0032f>(QStringLiteral("WLRA0032F"), QStringLiteral("TFwlra0032f"));
        ASSERT_TRUE(form) << Unisci(Errori).toStdString();
        // isHidden() tells whether the control itself was hidden; isVisible() would also depend on
        // the windows around it.
        for (const char *c : {"IdTestoChiusura", "_DsTestoChiusura", "FlTipoDestChiusura"})
            EXPECT_EQ(form->Controllo(QLatin1String(c))->isHidden(), flag == 1) << c << flag;
        for (const char *c : {"IdTestoChiusura", "FlTipoDestChiusura"})
            EXPECT_EQ(form->Etichetta(QLatin1String(c))->isHidden(), flag == 1) << c << flag;
        // The recipient for the following activity is not part of the closing group and stays
        // whatever the parameter says.
        EXPECT_FALSE(form->Controllo(QStringLiteral("FlTipoDestAttSucc"))->isHidden());
        TKDBEdit *ds = Edit(form, "DsEsito");
        Tasto(ds, Qt::Key_F3);
        // A different text on each pass, "Ok 0" and then "Ok 1", proves that the row read back was
        // written by this pass.
        Scrivi(ds, QStringLiteral("Ok %1").arg(flag));
        Tasto(ds, Qt::Key_F10);
        EXPECT_TRUE(Errori.isEmpty()) << Unisci(Errori).toStdString();
        EXPECT_EQ(Valore(QStringLiteral("SELECT DsEsito || '/' || IdTestoChiusura || '/' || FlTipoDestChiusura "
                                        "FROM xcom_Esiti")),
                  QStringLiteral("Ok %1/CHIUS/2").arg(flag));
        // An open form would be brought forward by the next choice instead of being built again,
        // and would keep the controls of the previous pass.
        SottoFinestraForm(form)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---------------------------------------------------------------- competitor products

TEST_F(TabelleCodiciCRM, UnProdottoConcorrenteHaLeDateEICodiciControllati)
{
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Marchi (IdMarchio, DsMarchio) VALUES ('TP', 'Termopadana');
INSERT INTO Marchi (IdMarchio, DsMarchio, FlUtilizzo) VALUES ('OLD', 'Vecchio marchio', 1);
INSERT INTO xcom_Famiglie (IdFamiglia, DsFamiglia) VALUES (1, 'Caldaie');
INSERT INTO VMSettori (IdSettore, DsSettore) VALUES ('RIS', 'Riscaldamento');
)"));
    auto *form = Scegli<TFwlra0074f>(QStringLiteral("WLRA0074F"), QStringLiteral("TFwlra0074f"));
    ASSERT_TRUE(form) << Unisci(Errori).toStdString();
    TXTable *t = form->tMain;
    t->Insert();
    // The creation date is filled as soon as the insert starts, before any field is typed.
    EXPECT_EQ(t->FieldByName(QStringLiteral("DataCreazione"))->AsDateTime(), Date());
    t->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("CAL24"));
    // Every code checked against its table; empty accepted.
    const struct {
        // For each field a code that exists, one that does not, and the refusal expected. The
        // brand's bad code has a quote in it, so it also tests the way the lookup is written.
        const char *Campo, *Buono, *Cattivo, *Messaggio;
    } codici[] = {{"IdFamiglia", "1", "99", "Codice Famiglia non valido"},
                  {"IdMarchio", "TP", "X'Y", "Codice marchio non valido"},
                  {"IdSettore", "RIS", "ZZ", "Codice Settore non valido"}};
    // The order matters: the good code comes last and stays in the record, so the loop ends with
    // 1, TP and RIS, the values expected in the saved row.
    for (const auto &c : codici) {
        EXPECT_EQ(RifiutoCampo(t, c.Campo, QLatin1String(c.Cattivo)), QString::fromUtf8(c.Messaggio)) << c.Campo;
        EXPECT_EQ(RifiutoCampo(t, c.Campo, QString()), QString()) << c.Campo;
        EXPECT_EQ(RifiutoCampo(t, c.Campo, QLatin1String(c.Buono)), QString()) << c.Campo;
    }
    EXPECT_EQ(qobject_cast<QLabel *>(form->Controllo(QStringLiteral("_DsMarchio")))->text(), QStringLiteral("Termopadana"));
    EXPECT_EQ(qobject_cast<QLabel *>(form->Controllo(QStringLiteral("_DsFamiglia")))->text(), QStringLiteral("Caldaie"));
    // An obsolete brand asks first; No refuses it.
    Ui.Rispondi(TRispostaUi::No);
    // Refusing an obsolete brand gives the same message as an unknown one. The field goes back to
    // TP, as the saved row shows at the end.
    EXPECT_EQ(RifiutoCampo(t, "IdMarchio", QStringLiteral("OLD")), QStringLiteral("Codice marchio non valido"));
    // One question in all: TP, which is not obsolete, was accepted above without asking.
    EXPECT_EQ(Ui.Domande.size(), 1);

    // The obsolete flag stamps today, cleared the zero date.
    t->FieldByName(QStringLiteral("FlUtilizzo"))->SetAsInteger(1);
    EXPECT_EQ(t->FieldByName(QStringLiteral("DataObsoleto"))->AsDateTime(), Date());
    t->FieldByName(QStringLiteral("FlUtilizzo"))->SetAsInteger(0);
    EXPECT_EQ(t->FieldByName(QStringLiteral("DataObsoleto"))->AsDateTime(), 0);
    t->Post();
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdMarchio || '/' || IdFamiglia || '/' || IdSettore FROM xcom_Prodotti")),
              QStringLiteral("TP/1/RIS"));
}

// ---------------------------------------------------------------- brands

TEST_F(TabelleCodiciCRM, UnMarchioUsatoNonSiEliminaEObsoletoToglieDalWebSoloISuoiArticoli)
{
    // A'1 has one published article and one that is not; ALTRO has a published article that must
    // not be touched; CONC is used by a competitor product alone; LIB is used by nothing.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Marchi (IdMarchio, DsMarchio) VALUES ('A''1', 'Usato da articoli');
INSERT INTO Marchi (IdMarchio, DsMarchio) VALUES ('CONC', 'Usato dalla concorrenza');
INSERT INTO Marchi (IdMarchio, DsMarchio) VALUES ('LIB', 'Libero');
INSERT INTO Marchi (IdMarchio, DsMarchio) VALUES ('ALTRO', 'Altri articoli');
INSERT INTO Articoli (IdProdotto, IdMarchio, FlPubblicaWeb) VALUES ('ART1', 'A''1', 1);
INSERT INTO Articoli (IdProdotto, IdMarchio, FlPubblicaWeb) VALUES ('ART2', 'A''1', 0);
INSERT INTO Articoli (IdProdotto, IdMarchio, FlPubblicaWeb) VALUES ('ART3', 'ALTRO', 1);
INSERT INTO xcom_Prodotti (IdProdotto, IdMarchio) VALUES ('P1', 'CONC');
)"));
    auto *form = Scegli<Tfwlra0076f>(QStringLiteral("WLRA0076F"), QStringLiteral("Tfwlra0076f"));
    ASSERT_TRUE(form) << Unisci(Errori).toStdString();
    TXTable *t = form->tMain;
    TKDBEdit *ds = Edit(form, "DsMarchio");
    // Restano is the number of brands left after the attempt: 4 after the two refusals, 3 once LIB
    // is gone. The rows run in order on the same table, so moving LIB up would change the counts
    // after it.
    const struct {
        const char *Codice, *Errore;
        int Restano;
    } eliminazioni[] = {{"A'1", "Marchio utilizzato su prodotti KP7. Operazione impossibile", 4},
                        {"CONC", "Marchio utilizzato su prodotti concorrenza. Operazione impossibile", 4},
                        {"LIB", "", 3}};
    for (const auto &e : eliminazioni) {
        Errori.clear();
        ASSERT_TRUE(t->Locate(QStringLiteral("IdMarchio"), QLatin1String(e.Codice), {}));
        Ui.Rispondi(TRispostaUi::Si);
        Tasto(ds, Qt::Key_F5);
        // With no errors the joined list is an empty string, which matches the empty text of the
        // LIB row.
        EXPECT_EQ(Unisci(Errori), QLatin1String(e.Errore)) << e.Codice;
        EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Marchi")).toInt(), e.Restano) << e.Codice;
    }

    // Obsolete with a published article: No keeps the record in edit, nothing written.
    Errori.clear();
    ASSERT_TRUE(t->Locate(QStringLiteral("IdMarchio"), QStringLiteral("A'1"), {}));
    auto *obsoleto = qobject_cast<TKDBCheckBox *>(form->Controllo(QStringLiteral("FlUtilizzo")));
    Tasto(ds, Qt::Key_F3);
    QTest::mouseClick(obsoleto, Qt::LeftButton, {}, QPoint(6, obsoleto->height() / 2));
    // The deletions above may have left questions in the list, and the counts below start from
    // here.
    Ui.Domande.clear();
    Ui.Rispondi(TRispostaUi::No);
    Tasto(ds, Qt::Key_F10);
    // The silent cancellation: the application's handler shows nothing for it.
    EXPECT_EQ(Unisci(Errori), QStringLiteral("Operation aborted"));
    Errori.clear();
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande.last().testo,
              QStringLiteral("Esitono prodotti pubblicati sul Web associati al marchio obsoleto. Annullo pubblicazione ?"));
    // Still in edit with the box ticked, so the next F10 repeats the same save and just the answer
    // differs.
    EXPECT_EQ(t->State(), dsEdit);
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlUtilizzo FROM Marchi WHERE IdMarchio = 'A''1'")), QStringLiteral("0"));
    // Yes: exactly this brand's published articles leave the web.
    Ui.Rispondi(TRispostaUi::Si);
    Tasto(ds, Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Unisci(Errori).toStdString();
    EXPECT_EQ(t->State(), dsBrowse);
    // The inner query puts the articles in order, so that the joined text can be compared. ART1
    // goes from 1 to 0, ART2 was already 0 and ART3, of another brand, stays at 1.
    EXPECT_EQ(Valore(QStringLiteral("SELECT group_concat(IdProdotto || '=' || FlPubblicaWeb, ',') FROM "
                                    "(SELECT * FROM Articoli ORDER BY IdProdotto)")),
              QStringLiteral("ART1=0,ART2=0,ART3=1"));
    // Asked at every post of an obsolete brand, when something is still published.
    Ditta.Esegui(QStringLiteral("UPDATE Articoli SET FlPubblicaWeb = 1 WHERE IdProdotto = 'ART2';"));
    // The article was published again behind the form's back. This edit changes the description
    // and leaves the flag alone, yet the question must come up again.
    Tasto(ds, Qt::Key_F3);
    Scrivi(ds, QStringLiteral("Fuori produzione"));
    Ui.Rispondi(TRispostaUi::Si);
    Tasto(ds, Qt::Key_F10);
    // Three since the list was cleared: the No, the Yes, and this one.
    EXPECT_EQ(Ui.Domande.size(), 3);
    EXPECT_EQ(Valore(QStringLiteral("SELECT SUM(FlPubblicaWeb) FROM Articoli WHERE IdMarchio = 'A''1'")),
              QStringLiteral("0"));
}

// ---------------------------------------------------------------- objectives

TEST_F(TabelleCodiciCRM, UnObiettivoNuovoHaLaDataDiLavoro)
{
    auto *form = Scegli<TFwlra0077f>(QStringLiteral("WLRA0077F"), QStringLiteral("TFwlra0077f"));
    ASSERT_TRUE(form) << Unisci(Errori).toStdString();
    TKDBEdit *codice = Edit(form, "IdObiettivo");
    Tasto(codice, Qt::Key_F4);
    // This is the user's working date from SetUp, not the computer's date.
    EXPECT_EQ(form->tMain->FieldByName(QStringLiteral("DataCreazione"))->AsDateTime(), EncodeDate(2026, 3, 5));
    // Either way of locking the field is accepted: disabled, or enabled but read-only.
    EXPECT_FALSE(Edit(form, "DataCreazione")->isEnabled() && !Edit(form, "DataCreazione")->isReadOnly());
    Scrivi(codice, QStringLiteral("4"));
    Scrivi(Edit(form, "DsObiettivo"), QStringLiteral("Nuovi mercati"));
    Tasto(codice, Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Unisci(Errori).toStdString();
    // date() drops any time of day, so the comparison looks at the day alone.
    EXPECT_EQ(Valore(QStringLiteral("SELECT date(DataCreazione) FROM xcom_Obiettivi WHERE IdObiettivo = 4")),
              QStringLiteral("2026-03-05"));
}

// ---------------------------------------------------------------- file-store document categories

namespace
{

// A store kept in memory that plays three roles at once: the archiving service, its file engine
// and its attachment manager. It records the calls about categories in order, so a test can check
// what the form asked for and also when it asked for nothing. The remaining operations are empty
// answers that the interfaces require.
struct ArchivioRegistrato : TXFileStoreEngine, TFStoreBaseManager, IArchiviazioneDocumentale {
    // The store's content. Codes 0 and 1 are in the range the form reserves, while 5 is an
    // ordinary category.
    QList<QPair<int, QString>> Categorie{{0, QStringLiteral("Nessuna")}, {1, QStringLiteral("Generica")},
                                         {5, QStringLiteral("Contratti")}};
    QStringList Chiamate;
    QList<QPair<int, QString>> Scritte;

    // Fills the form's dataset with the stored categories. The same dataset comes back for a new
    // reading after a save, so it is closed and its field definitions cleared before they are
    // added again.
    void GetCategorieDataSet(const QString &ditta, TXCustomClientDataSet *dataset) override
    {
        TXCustomClientDataSet &ds = *dataset;
        Chiamate << QStringLiteral("Get:") + ditta;
        ds.Close();
        ds.FieldDefs.Clear();
        ds.FieldDefs.Add(QStringLiteral("IdCategoria"), ftInteger);
        ds.FieldDefs.Add(QStringLiteral("DsCategoria"), ftString, 60);
        ds.CreateDataSet();
        for (const auto &c : Categorie)
            ds.AppendRecord({c.first, c.second});
        // The rows just appended count as changes made by the user until they are merged. Merged,
        // they leave ChangeCount at 0, and the form can tell that there is nothing to save.
        ds.MergeChangeLog();
        // The order by code matters to both sides: SetCategorieDataSet needs equal codes next to
        // each other, and the test takes the last row to be the highest code.
        ds.SetIndexFieldNames(QStringLiteral("IdCategoria"));
        ds.First();
    }
    // Replaces the stored list with the dataset's rows, or refuses the whole of it when a code
    // appears twice. As the rows arrive in code order, comparing each with the one before is
    // enough: 0, 1, 5, 5 stops at the fourth row.
    void SetCategorieDataSet(const QString &ditta, TXCustomClientDataSet *dataset) override
    {
        TXCustomClientDataSet &ds = *dataset;
        Chiamate << QStringLiteral("Set:") + ditta;
        QList<QPair<int, QString>> righe;
        ds.First();
        while (!ds.Eof()) {
            const int codice = ds.FieldByName(QStringLiteral("IdCategoria"))->AsInteger();
            if (!righe.isEmpty() && righe.last().first == codice)
                throw EXError(QStringLiteral("Attenzione! E' stato utilizzato più volte il codice <%1>").arg(codice));
            righe.append({codice, ds.FieldByName(QStringLiteral("DsCategoria"))->AsString()});
            ds.Next();
        }
        // Reached only when all rows passed, so a refused save leaves the stored list as it was.
        Categorie = righe;
    }
    void GestioneAllegati(QWidget *, const QString &, const QString &, const QString &) override {}
    void VisualizzaAllegato(const QString &, const QString &, int) override {}
    void ArchiviaDocumenti(TXStampaArchDoc *) override {}
    bool VisualizzaDocumento(const QString &, const QString &, const QString &) override { return false; }
    bool ArchiviaDocumentoDaScanner(const QString &, const QString &, const QString &, const QString &) override
    {
        return false;
    }
    TXArcStatus CheckDocumento(const QString &, const QString &, const QString &, int &) override { return xsErrore; }
    void RunGestore(const QString &) override {}
    QString CartellaCfgArchDoc() const override { return QString(); }
    void CheckInitFSEngine() override { Chiamate << QStringLiteral("Init"); }
    void ApriDocumento(const QString &, const QString &, int) override {}
    // The object answers for itself, so the pointer is valid as long as the store is and must not
    // be deleted. The static_cast names the base wanted among several, and the const_cast is
    // needed because the method is const while its result is not.
    TXAllegatiManager *AllManager() const override
    {
        return const_cast<TFStoreBaseManager *>(static_cast<const TFStoreBaseManager *>(this));
    }
    TXFileStoreEngine *FSEngine() const override
    {
        return const_cast<TXFileStoreEngine *>(static_cast<const TXFileStoreEngine *>(this));
    }
    void ApriGestioneAllegati(QWidget *, const QString &, const QString &, TXDatabase *, const QString &) override {}
};

} // namespace

TEST_F(TabelleCodiciCRM, SenzaArchivioDocumentiLeCategorieNonSiAprono)
{
    InstallaArchiviazioneDocumentale(nullptr);
    // The opening fails with an exception that goes to Errori, and no form instance is left to
    // find.
    EXPECT_FALSE(Scegli<TFwlra0057f>(QStringLiteral("WLRA0057F"), QStringLiteral("TFwlra0057f")));
    EXPECT_EQ(Unisci(Errori), QStringLiteral("Gestore allegati non valido o non impostato"));
    // The window of the failed opening may still be waiting for deletion; it has to be gone before
    // the windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Principale.AreaMDI()->subWindowList().isEmpty());
}

TEST_F(TabelleCodiciCRM, LeCategorieRiservateENegativeSonoRifiutateESalvaScriveSoloLeModifiche)
{
    // The store lives on the stack and the program merely points to it, so it is uninstalled at
    // the end of the test, after the form has closed.
    ArchivioRegistrato archivio;
    InstallaArchiviazioneDocumentale(&archivio);
    auto *form = Scegli<TFwlra0057f>(QStringLiteral("WLRA0057F"), QStringLiteral("TFwlra0057f"));
    ASSERT_TRUE(form) << Unisci(Errori).toStdString();
    // The grid's changes stay in this dataset until OK is clicked; the store sees none of them
    // before that.
    TXCustomClientDataSet *cds = form->cdsCategorie;
    // Every reading and writing asks the store first: one that stopped answers its own message.
    EXPECT_EQ(archivio.Chiamate, (QStringList{"Init", "Init", "Get:DEMO"}));
    EXPECT_EQ(cds->RecordCount(), 3);
    // Nothing changed: the store is not contacted.
    QTest::mouseClick(form->btOk, Qt::LeftButton);
    EXPECT_EQ(archivio.Chiamate.size(), 3);

    // Reserved rows stay; new codes below 2 and negative ones are refused.
    cds->First();
    // The test calls the dataset directly, outside any event, so the exception is sent to the
    // handler by hand. The first row is code 0, one of the reserved ones.
    ProteggiEvento([&] { cds->Delete(); });
    EXPECT_EQ(Unisci(Ui.TestiMessaggi()), QStringLiteral("Questa categoria è riservata e non è possibile eliminarla"));
    EXPECT_EQ(Unisci(Errori), QStringLiteral("Operation aborted"));  // silent for the application
    EXPECT_EQ(cds->RecordCount(), 3);
    // A negative code has a message of its own, although it is below 2 as well, so that check must
    // win over the general one.
    const struct {
        int Codice;
        const char *Errore;
    } nuovi[] = {{-1, "Il codice non può assumere un valore negativo!"},
                 {1, "E' possibile inserire codici con valore 2 o superiore!"},
                 {0, "E' possibile inserire codici con valore 2 o superiore!"}};
    for (const auto &n : nuovi) {
        Errori.clear();
        // The block ends at the first step that throws, whether that is setting the code or the
        // Post, so the test does not depend on where the rule is applied.
        ProteggiEvento([&] {
            cds->Append();
            cds->FieldByName(QStringLiteral("IdCategoria"))->SetAsInteger(n.Codice);
            cds->FieldByName(QStringLiteral("DsCategoria"))->SetAsString(QStringLiteral("x"));
            cds->Post();
        });
        EXPECT_EQ(Unisci(Errori), QString::fromUtf8(n.Errore)) << n.Codice;
        // Drops the refused row; it stands outside the block because the exception skips what
        // follows inside it. Without it the next pass would begin with a row still pending.
        cds->Cancel();
    }
    // An existing row's code cannot be changed.
    cds->Last();
    // The last row is code 5, which is not reserved: its code is locked because the row already
    // exists.
    cds->Edit();
    EXPECT_TRUE(cds->FieldByName(QStringLiteral("IdCategoria"))->ReadOnly());
    cds->Cancel();

    // A code used twice: the store refuses, the rows stay in the grid.
    Errori.clear();
    cds->Append();
    // A second 5 satisfies the form's own rule of 2 or higher, so the duplicate is found by the
    // store. The row is not posted here: the click on OK does that, as the store receives it.
    cds->FieldByName(QStringLiteral("IdCategoria"))->SetAsInteger(5);
    cds->FieldByName(QStringLiteral("DsCategoria"))->SetAsString(QStringLiteral("Doppia"));
    QTest::mouseClick(form->btOk, Qt::LeftButton);
    EXPECT_EQ(Unisci(Errori), QStringLiteral("Attenzione! E' stato utilizzato più volte il codice <5>"));
    // Four rows in the grid against three in the store: nothing was written and nothing typed was
    // lost.
    EXPECT_EQ(cds->RecordCount(), 4);
    EXPECT_EQ(archivio.Categorie.size(), 3);
    // Corrected, the whole list is written and read again.
    Errori.clear();
    // Searched by description, because two rows now share code 5 and the code would not tell them
    // apart. The wrong row is then deleted and a new one takes its place with code 7, as an
    // existing row's code is locked.
    ASSERT_TRUE(cds->Locate(QStringLiteral("DsCategoria"), QStringLiteral("Doppia"), {}));
    cds->Edit();
    cds->FieldByName(QStringLiteral("DsCategoria"))->SetAsString(QStringLiteral("Preventivi"));
    cds->Post();
    cds->Delete();
    cds->Append();
    cds->FieldByName(QStringLiteral("IdCategoria"))->SetAsInteger(7);
    cds->FieldByName(QStringLiteral("DsCategoria"))->SetAsString(QStringLiteral("Preventivi"));
    QTest::mouseClick(form->btOk, Qt::LeftButton);
    EXPECT_TRUE(Errori.isEmpty()) << Unisci(Errori).toStdString();
    EXPECT_EQ(archivio.Categorie.size(), 4);
    EXPECT_EQ(archivio.Categorie.last(), qMakePair(7, QStringLiteral("Preventivi")));
    // Skips the three calls of the opening. The refused save is Init and Set with no reading after
    // it, which is why the rows stayed in the grid; the accepted one is followed by a fresh Init
    // and Get.
    EXPECT_EQ(archivio.Chiamate.mid(3), (QStringList{"Init", "Set:DEMO", "Init", "Set:DEMO", "Init", "Get:DEMO"}));
    // The new reading leaves no pending changes, so the question asked below can come just from
    // the row added next.
    EXPECT_EQ(cds->ChangeCount(), 0);

    // "&Annulla": unchanged it closes; with changes it asks, No stays.
    cds->Append();
    cds->FieldByName(QStringLiteral("IdCategoria"))->SetAsInteger(9);
    // Posted, the row counts as a change of the dataset and not as an insert still in progress.
    cds->Post();
    Ui.Rispondi(TRispostaUi::No);
    QTest::mouseClick(form->btAnnulla, Qt::LeftButton);
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande.last().testo, QStringLiteral("Conferma abbandono delle modifiche effettuate?"));
    // If No had closed the form by mistake, its deletion would still be waiting; delivering it
    // first makes the next check able to notice. The form pointer is used again after that check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(IstanzaScelta(QStringLiteral("TFwlra0057f")));
    Ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(form->btAnnulla, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IstanzaScelta(QStringLiteral("TFwlra0057f")));
    // Code 9 was abandoned with the form, and the store still holds 0, 1, 5 and 7.
    EXPECT_EQ(archivio.Categorie.size(), 4);
    InstallaArchiviazioneDocumentale(nullptr);
}
