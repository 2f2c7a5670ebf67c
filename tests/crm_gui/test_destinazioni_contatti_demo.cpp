// The destinations and contact persons of the demo's accounts, opened by the account forms' internal
// choices: a destination added, the one-legal-seat question, closing refused while a destination is
// edited, the CRM card of a destination edited and saved, a supplier's origins; the persons of a
// customer with their CRM rows, opt-out dates, continuous entry, deletion and print.
// With KP7_SCHERMATE set to a folder, the forms are photographed there.

#include "crm/accounts/forms/contatti_form.h"
#include "crm/accounts/forms/destinazioni_form.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/dati_cfp.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "demo_crm_gui.h"

#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"
#include "ui/controls/pagine.h"
#include "ui/lookup/finestra_ricerca.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace
{

// Fixture shared by the tests of both forms. The navigator is driven by mouse clicks, while
// results are read from the datasets, from the database by SQL, and from the Errori, Ui and Scelte
// lists where messages, questions and started choices are collected.
struct DestinazioniContattiDemo : DemoCRMGui {
    void SetUp() override
    {
        // Both choices and both form classes are named here, so a test can open either form
        // without further preparation.
        Prepara({.Scelte = {QStringLiteral("WLRA0062F"), QStringLiteral("WLRA0075F")},
                 .Classi = {QStringLiteral("TFwlra0062f"), QStringLiteral("Tfwlra0075f")},
                 .Finestra = {1100, 750},
                 .AttendiAttiva = false});
    }
    // The key is the two-letter account kind followed directly by the account code: CL00000001 is
    // kind CL, code 00000001. The choice takes a leading underscore and the key after a semicolon;
    // the menu test opens WLRA0062F with neither.
    TFwlra0062f *Destinazioni(const QString &chiave)
    {
        return Apri<TFwlra0062f>(QStringLiteral("_WLRA0062F;") + chiave, "TFwlra0062f");
    }
    Tfwlra0075f *Contatti(const QString &chiave)
    {
        return Apri<Tfwlra0075f>(QStringLiteral("_WLRA0075F;") + chiave, "Tfwlra0075f");
    }
    static void Premi(TDBNavigatore *n, TNavigateBtn b) { QTest::mouseClick(n->Pulsante(b), Qt::LeftButton); }
    // Reads the field of the record, not the text of a control, so a match shows that the value
    // has reached the dataset.
    static QString Testo(TDataSet *ds, const char *campo) { return ds->FieldByName(QLatin1String(campo))->AsString(); }
};

TEST_F(DestinazioniContattiDemo, ANewDestinationOfACustomerIsNumberedAfterTheHighestAndSaved)
{
    TFwlra0062f *f = Destinazioni(QStringLiteral("CL00000001"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Destinazioni"));
    EXPECT_EQ(f->eHIdConto->text(), QStringLiteral("00000001"));
    // Other checks rest on these three demo rows: the next number is 4 here and in the menu test,
    // and the CRM card test expects its last destination to be number 3.
    EXPECT_EQ(f->tDestinazioni->RecordCount(), 3);
    EXPECT_EQ(f->cbFlTipo->itemText(1), QStringLiteral("Sede legale"));
    // isHidden tells whether the button itself was hidden, whatever its parents show, so the check
    // follows the FlAbilitaDD parameter alone.
    EXPECT_EQ(!f->btSchedaCRM->isHidden(), XCOM_Parametri().FlAbilitaDD);
    Fotografa(f, "destinazioni_cliente.png");

    Premi(f->Navigatore, nbInsert);
    ASSERT_EQ(f->tDestinazioni->State(), dsInsert) << Diagnosi().toStdString();
    EXPECT_EQ(f->tDestinazioni->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger(), 4);
    // The creation date is the day of the current user's working date with the time cut off, not
    // the clock of the machine.
    EXPECT_EQ(f->tDestinazioni->FieldByName(QStringLiteral("DataCreazione"))->AsDateTime(), DateOf(UtenteCorrente().Data));

    // The CRM card waits for the destination to exist.
    QTest::mouseClick(f->btSchedaCRM, Qt::LeftButton);
    EXPECT_TRUE(Errori.join(QLatin1Char('|')).contains(QStringLiteral("Salvare prima la destinazione")))
        << Diagnosi().toStdString();
    // The expected message is removed here, and the refusal to close further down likewise,
    // because the test ends by requiring an empty error list.
    Errori.clear();

    // The apostrophe is deliberate: the name must survive the save, and the count below doubles it
    // for SQL.
    Scrivi(f->eRagioneSociale, QStringLiteral("Magazzino D'Angelo"));
    Scrivi(f->eIndirizzo, QStringLiteral("Via Roma, 1"));
    // Only the postcode is typed; the town and the province must follow from it in the record,
    // 20121 giving Milano and MI.
    Scrivi(f->eIdCap, QStringLiteral("20121"));
    EXPECT_EQ(Testo(f->tDestinazioni, "Localita"), QStringLiteral("Milano"));
    EXPECT_EQ(Testo(f->tDestinazioni, "IdProvincia"), QStringLiteral("MI"));

    // Closing is refused while the destination is being inserted.
    f->close();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(Errori.join(QLatin1Char('|')).contains(QStringLiteral("prima di uscire"))) << Diagnosi().toStdString();
    Errori.clear();

    Premi(f->Navigatore, nbPost);
    EXPECT_EQ(f->tDestinazioni->State(), dsBrowse) << Diagnosi().toStdString();
    // The count goes to the table itself, so it proves that the row was stored and not merely left
    // in the form's dataset.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM Destinazioni WHERE IdContoTp = 'CL' AND IdConto = '00000001' "
                                    "AND IdDestinazione = 4 AND RagioneSociale = 'Magazzino D''Angelo' AND Localita = 'Milano'")),
              1);
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

// From the menu the form names no account: a dead end no more, its kind and code let the user
// choose one (F9 searches the accounts); from a customer's form it stays on that customer.
TEST_F(DestinazioniContattiDemo, FromTheMenuTheUserChoosesTheAccount)
{
    // The search procedure is a global pointer, so it is set for this test only. The destructor
    // clears it even when an ASSERT leaves the test early, and no later test inherits it.
    struct Ricerca {
        Ricerca() { ProcApriRicercaValori = ApriRicercaValori; }
        ~Ricerca() { ProcApriRicercaValori = nullptr; }
    } ricerca;
    auto *f = Apri<TFwlra0062f>(QStringLiteral("WLRA0062F"), "TFwlra0062f");
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_TRUE(f->cbHIdContoTp->isEnabled());
    EXPECT_FALSE(f->eHIdConto->ReadOnly());
    EXPECT_TRUE(f->tDestinazioni->IsEmpty());

    // The lambda receives the search window while it is open, and the row with IdConto 00000001 is
    // then chosen. Both the kind and the code must come back to the form, which loads the same
    // three destinations as the first test.
    const TEsitoRicercaF9 f9 = ScegliConF9(f->eHIdConto, QStringLiteral("IdConto"), QStringLiteral("00000001"),
                                           [](TFRicerca *r) { EXPECT_EQ(r->windowTitle(), QStringLiteral("Ricerca anagrafiche")); });
    ASSERT_TRUE(f9.Aperta) << Diagnosi().toStdString();
    EXPECT_EQ(f->Chiave().Tipo, QStringLiteral("CL")) << Diagnosi().toStdString();
    EXPECT_EQ(f->Chiave().Codice, QStringLiteral("00000001"));
    EXPECT_EQ(f->tDestinazioni->RecordCount(), 3);
    EXPECT_FALSE(f->eHRagioneSociale->text().isEmpty());
    // A destination can be added under the account chosen.
    Premi(f->Navigatore, nbInsert);
    EXPECT_EQ(f->tDestinazioni->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger(), 4);
    // The insertion is dropped before the account is changed, so the form is no longer editing and
    // number 4 is not stored.
    f->tDestinazioni->Cancel();

    // Another kind from the keyboard, then on to the code: the supplier 1, its origins.
    f->cbHIdContoTp->setFocus();
    // Six presses at most: if the entry is missing from the list the loop ends and the checks
    // below fail, instead of the test hanging.
    for (int i = 0; i < 6 && f->cbHIdContoTp->currentText() != QLatin1String("Fornitori"); ++i)
        QTest::keyClick(f->cbHIdContoTp, Qt::Key_Down);
    // The kind is checked once Tab has left the box. The code stays 00000001, so the same number
    // now names a supplier, and the title changes to match.
    QTest::keyClick(f->cbHIdContoTp, Qt::Key_Tab);
    EXPECT_EQ(f->Chiave().Tipo, QStringLiteral("FO")) << Diagnosi().toStdString();
    EXPECT_EQ(f->Chiave().Codice, QStringLiteral("00000001"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Provenienze"));

    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();

    // Opened from a customer's form the account is fixed.
    for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
        if (s->widget() == f)
            delete s;
    // Delivers the pending deferred deletions at once, so that they are done before the next form
    // is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TFwlra0062f *g = Destinazioni(QStringLiteral("CL00000002"));
    ASSERT_TRUE(g) << Diagnosi().toStdString();
    EXPECT_EQ(g->Chiave().Codice, QStringLiteral("00000002"));
    EXPECT_FALSE(g->cbHIdContoTp->isEnabled());
    EXPECT_TRUE(g->eHIdConto->ReadOnly());
}

TEST_F(DestinazioniContattiDemo, ASecondActiveLegalSeatIsAskedAboutAndNoKeepsItInEdit)
{
    TFwlra0062f *f = Destinazioni(QStringLiteral("CL00000001"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    Premi(f->Navigatore, nbInsert);
    Scrivi(f->eRagioneSociale, QStringLiteral("Nuova sede"));
    Scrivi(f->eIndirizzo, QStringLiteral("Via Verdi, 2"));
    Scrivi(f->eLocalita, QStringLiteral("Trapani"));
    // Type 1 is the legal seat, the entry "Sede legale" checked at index 1 in the first test.
    f->tDestinazioni->FieldByName(QStringLiteral("FlTipo"))->SetAsInteger(1);
    // The answer is queued before the click because the question is asked while the post is
    // running.
    Ui.Rispondi(TRispostaUi::No);
    Premi(f->Navigatore, nbPost);
    // No stops the post but keeps the insertion and its values, which the second post below
    // reuses.
    EXPECT_EQ(f->tDestinazioni->State(), dsInsert);
    ASSERT_FALSE(Ui.Domande.isEmpty());
    EXPECT_EQ(Ui.Domande.last().testo,
              QStringLiteral("Esiste già una sede legale attiva per il cliente < 00000001 >. Proseguo ? "));
    // The same seat, obsolete itself, goes without the question.
    const int domande = Ui.Domande.size();
    // Ticking the box fills DataObsoleto, which takes the new seat out of the active ones. The
    // unchanged number of questions then shows that the second post asked nothing.
    QTest::mouseClick(f->cbFlUtilizzo, Qt::LeftButton);
    EXPECT_FALSE(f->tDestinazioni->FieldByName(QStringLiteral("DataObsoleto"))->IsNull());
    Premi(f->Navigatore, nbPost);
    EXPECT_EQ(f->tDestinazioni->State(), dsBrowse) << Diagnosi().toStdString();
    EXPECT_EQ(Ui.Domande.size(), domande);
}

TEST_F(DestinazioniContattiDemo, TheCRMCardOfADestinationIsEditedAndSaved)
{
    TFwlra0062f *f = Destinazioni(QStringLiteral("CL00000001"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    ASSERT_FALSE(f->btSchedaCRM->isHidden());
    // The card belongs to the current destination, so the cursor goes to the last one, number 3,
    // which the final query looks for.
    f->tDestinazioni->Last();
    bool visto = false;
    // The click below opens a modal dialog and does not return until it closes. The work on the
    // dialog is therefore queued first and runs inside its event loop; if no dialog is active,
    // visto stays false and the test fails.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFWlraViewDDestinazioniCRM *>(QApplication::activeModalWidget());
        if (!d)
            return;
        visto = true;
        Fotografa(d, "scheda_crm_destinazione.png");
        TDataSet *riga = d->Frame->DatiCFP();
        // Either state will do: the destination may already have its CRM row, or be getting a new
        // one.
        EXPECT_TRUE(riga->State() == dsEdit || riga->State() == dsInsert);
        riga->FieldByName(QStringLiteral("xcomNote"))->SetAsString(QStringLiteral("Scarico solo al mattino"));
        QTest::mouseClick(d->btEsegui, Qt::LeftButton);
    });
    QTest::mouseClick(f->btSchedaCRM, Qt::LeftButton);
    EXPECT_TRUE(visto) << Diagnosi().toStdString();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCFP WHERE IdContoTp = 'CL' AND IdConto = "
                                    "'00000001' AND IdDestinazione = 3 AND xcomNote = 'Scarico solo al mattino'")),
              1)
        << Diagnosi().toStdString();
}

TEST_F(DestinazioniContattiDemo, ASuppliersOriginsHideAgentsAndRefuseASalesList)
{
    // Takes the lowest supplier code that has destinations, so the test is not tied to a fixed
    // code.
    const QString fornitore =
        Connessioni->Azienda->ValoreSQL(QStringLiteral("SELECT MIN(IdConto) FROM Destinazioni WHERE IdContoTp = 'FO'"))
            .toString();
    TFwlra0062f *f = Destinazioni(QStringLiteral("FO") + fornitore);
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Provenienze"));
    EXPECT_EQ(f->cbFlTipo->itemText(0), QStringLiteral("Provenienza merce"));
    EXPECT_TRUE(f->eIdAgente1->isHidden());
    EXPECT_TRUE(f->eIdZonaConsegna->isHidden());
    Scheda(f->Pagine, f->tsCommerciali);
    Premi(f->Navigatore, nbEdit);
    Scrivi(f->eIdListino, QStringLiteral("001"));
    // The refusal arrives as a user message and not in Errori, and the rejected code must not
    // remain in the record.
    EXPECT_TRUE(Ui.TestiMessaggi().contains(QStringLiteral("Tipo listino <V> non valido"))) << Diagnosi().toStdString();
    EXPECT_NE(Testo(f->tDestinazioni, "IdListino"), QStringLiteral("001"));
}

TEST_F(DestinazioniContattiDemo, AnAccountThatIsNotThereShowsNothingAndTakesNothing)
{
    // Three ways for an account to be missing: an unused code, an unknown kind, and a code with an
    // apostrophe, O'Hara under kind CL, which must not upset the queries. The form still opens,
    // but empty and not modifiable.
    for (const char *chiave : {"CL99999999", "ZZ00000001", "CLO'Hara"}) {
        TFwlra0062f *f = Destinazioni(QString::fromLatin1(chiave));
        ASSERT_TRUE(f) << chiave << Diagnosi().toStdString();
        EXPECT_TRUE(f->lkCliForD->IsEmpty()) << chiave;
        EXPECT_TRUE(f->tDestinazioni->IsEmpty()) << chiave;
        EXPECT_FALSE(f->tDestinazioni->CanModify()) << chiave;
        delete SottoFinestraForm(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window is deleted, deferred deletions are delivered and the instance held for the
        // class is cleared, so the next key starts with no form left from this turn.
        IstanzaScelta(QStringLiteral("TFwlra0062f")).clear();
    }
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(DestinazioniContattiDemo, PersonsOfACustomerKeepTheirCRMRows)
{
    // A customer with persons, one of them without its CRM row.
    const QString conto = Connessioni->Azienda
                              ->ValoreSQL(QStringLiteral(
                                  "SELECT MIN(C.IdConto) FROM Contatti C WHERE C.IdContoTp = 'CL' AND NOT EXISTS "
                                  "(SELECT 1 FROM xcom_DatiAggCont X WHERE X.IdContoTp = C.IdContoTp AND "
                                  "X.IdConto = C.IdConto AND X.Progressivo = C.Progressivo)"))
                              .toString();
    // With no matching customer MIN gives null, which becomes an empty string, and the test stops
    // here because it would have nothing to prove.
    ASSERT_FALSE(conto.isEmpty());
    const QString righeCRM =
        QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCont WHERE IdContoTp = 'CL' AND IdConto = '%1'").arg(conto);
    // Counted before the form opens, this is the reference for the rest of the test: CRM rows to
    // reach, numbers of the new persons, and persons left after the deletion.
    const int persone =
        Numero(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdContoTp = 'CL' AND IdConto = '%1'").arg(conto));

    Tfwlra0075f *f = Contatti(QStringLiteral("CL") + conto);
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->eHIdConto->text(), conto);
    // The table behind the account depends on its kind: PianoConti for this customer, xcom_lead
    // for the lead in the next test.
    EXPECT_EQ(f->lkAnagrafica->TableName(), QStringLiteral("PianoConti"));
    // The empty body is intended: moving through the persons is all the test does. At least one
    // lacked its CRM row beforehand, and by the end there must be as many rows as persons.
    for (f->tContatti->First(); !f->tContatti->Eof(); f->tContatti->Next()) {
    }
    EXPECT_EQ(Numero(righeCRM), persone) << Diagnosi().toStdString();
    Fotografa(f, "contatti_cliente.png");

    // A new person: numbered after the highest, its CRM row stamped, the mailing opt-out dated today.
    Premi(f->Navigatore, nbInsert);
    ASSERT_EQ(f->tContatti->State(), dsInsert) << Diagnosi().toStdString();
    // Highest plus one equals count plus one only while the customer's persons are numbered from 1
    // without gaps, as this check assumes.
    EXPECT_EQ(f->tContatti->FieldByName(QStringLiteral("Progressivo"))->AsInteger(), persone + 1);
    Scrivi(f->eRagioneSociale, QStringLiteral("Neri Anna"));
    Scheda(f->Pagine, f->tsDatiCRM);
    f->cbxcomFlMail->setCurrentIndex(1);
    // The field is set as well as the box, so the saved value does not depend on how the box
    // passes on a change made by code.
    f->TRSXcomDatiCont->FieldByName(QStringLiteral("xcomFlMail"))->SetAsInteger(1);
    Premi(f->Navigatore, nbPost);
    // Continuous entry: the next person is being inserted; cancelling ends the series.
    EXPECT_EQ(f->tContatti->State(), dsInsert) << Diagnosi().toStdString();
    EXPECT_EQ(f->tContatti->FieldByName(QStringLiteral("Progressivo"))->AsInteger(), persone + 2);
    Premi(f->Navigatore, nbCancel);
    EXPECT_EQ(f->tContatti->State(), dsBrowse);
    // The tail of a query, shared by the count after saving, which adds conditions to it, and the
    // count after deleting.
    const QString nuova = QStringLiteral("FROM xcom_DatiAggCont WHERE IdContoTp = 'CL' AND IdConto = '%1' AND "
                                         "Progressivo = %2")
                              .arg(conto)
                              .arg(persone + 1);
    // SQLite's 'now' is UTC, so 'localtime' is needed for the day to agree near midnight; date()
    // drops the time from the stamps. The row must also carry the current user's code.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) ") + nuova +
                     QStringLiteral(" AND xcomFlMail = 1 AND date(xcomDataMail) = date('now', 'localtime') "
                                    "AND xcomIdOperatore = %1 AND date(xcomDataCre) = date('now', 'localtime')")
                         .arg(UtenteCorrente().Codice)),
              1)
        << Diagnosi().toStdString();

    // Deleting the person deletes its CRM row.
    ASSERT_TRUE(f->tContatti->Locate(QStringLiteral("Progressivo"), persone + 1, TLocateOptions()));
    f->tContatti->Delete();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) ") + nuova), 0);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdContoTp = 'CL' AND IdConto = '%1'").arg(conto)),
              persone);

    // The print of a customer's contacts goes to the suite's report; a lead's has none.
    f->OnXStampa()(f, true);
    EXPECT_TRUE(Scelte.contains(QStringLiteral("BBAS|_BBAS0075D_A"))) << Scelte.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(DestinazioniContattiDemo, PersonsOfALeadAndOfASupplier)
{
    Tfwlra0075f *f = Contatti(QStringLiteral("LE00000001"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->lkAnagrafica->TableName(), QStringLiteral("xcom_lead"));
    EXPECT_EQ(f->eHRagioneSociale->text(), QStringLiteral("Centro Meccanica Soc. Coop."));
    f->OnXStampa()(f, false);
    // A lead's print starts no choice. The list is still empty afterwards, so the entry found at
    // the end can only come from the supplier's print.
    EXPECT_TRUE(Scelte.isEmpty());
    delete SottoFinestraForm(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    IstanzaScelta(QStringLiteral("Tfwlra0075f")).clear();

    const QString fornitore =
        Connessioni->Azienda->ValoreSQL(QStringLiteral("SELECT MIN(IdConto) FROM Contatti WHERE IdContoTp = 'FO'"))
            .toString();
    f = Contatti(QStringLiteral("FO") + fornitore);
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_FALSE(f->tContatti->IsEmpty());
    Fotografa(f, "contatti_fornitore.png");
    f->OnXStampa()(f, false);
    // The supplier's report ends in _S, where the customer's ends in _A.
    EXPECT_TRUE(Scelte.contains(QStringLiteral("BBAS|_BBAS0075D_S")));
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

} // namespace
