// The lead form opened by its menu choice on a copy of the demo: a new numbered lead warned about a
// customer's phone, "Trasforma" to a provisional customer through the dialog, the three
// maintenance buttons, the agent user, the postal-code search, the codes' descriptions. With
// KP7_SCHERMATE set, the pages and the dialog are photographed there.

#include "crm/accounts/forms/dlg_trasforma_lead.h"
#include "crm/accounts/forms/form_lead.h"

#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/dati_cfp.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "prospetto_demo.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/lookup/finestra_ricerca.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The tests update, delete and transform rows freely, so each relies on SetUp having prepared the
// demo again before it runs.
struct FormLeadDemo : ProspettoDemo {
    void SetUp() override
    {
        TOpzioniDemoCRM o;
        o.Scelte = {QStringLiteral("WLRA0027F")};
        o.Classi = {QStringLiteral("TFWlra0027f")};
        Prepara(o);
    }
    TFWlra0027f *ApriForm() { return Apri<TFWlra0027f>(QStringLiteral("WLRA0027F"), "TFWlra0027f"); }
};

} // namespace

TEST_F(FormLeadDemo, NuovoLeadConIlTelefonoDiUnCliente)
{
    // This query and the next use the same order, so the customer expected in the warning is the
    // one with the lowest code among those sharing the phone number.
    const QString telefono = Db(QStringLiteral("SELECT Telefono1 FROM Clienti WHERE Telefono1 <> '' ORDER BY IdConto"));
    const QString cliente = Db(QStringLiteral("SELECT IdConto FROM Clienti WHERE Telefono1 = '%1' ORDER BY IdConto").arg(telefono));
    ASSERT_FALSE(telefono.isEmpty());
    // Taken before the form opens, since both the new code and the final counter are derived from
    // it.
    const int ultimo = Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'xcom_Lead_LE'")).toInt();
    TFWlra0027f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Anagrafiche Lead"));
    EXPECT_TRUE(f->CalcolaCodice);
    EXPECT_TRUE(f->btTrasforma->isVisible());
    Fotografa(f, "lead_anagrafica.png");
    Scheda(f->KPageControl, f->tsCommerciale);
    Fotografa(f, "lead_commerciale.png");
    Scheda(f->KPageControl, f->tsAnagrafica);

    Tasto(f, "IdConto", Qt::Key_F4);
    ASSERT_EQ(f->TMain->State(), dsInsert);
    // The button was visible on the saved lead; a row still being inserted has nothing in the
    // database to transform.
    EXPECT_FALSE(f->btTrasforma->isVisible());
    // Eight digits filled with zeros: after a counter of 14 the lead is 00000015.
    const QString codice = QStringLiteral("%1").arg(ultimo + 1, 8, 10, QLatin1Char('0'));
    EXPECT_EQ(Campo(f, "IdConto"), codice);
    EXPECT_EQ(Campo(f, "IdContoTp"), QStringLiteral("LE"));
    Digita(f, "RagioneSociale", QStringLiteral("Nuovo lead di prova"));
    // Emptied so that the last message below belongs to the phone number.
    Ui.Messaggi.clear();
    Digita(f, "Telefono1", telefono);
    ASSERT_FALSE(Ui.Messaggi.isEmpty());
    // Only the beginning is compared, up to the customer's code, because the message goes on after
    // it. The three spaces after "telefono" and the line break are part of the expected text.
    EXPECT_TRUE(Ui.Messaggi.last().testo.startsWith(QStringLiteral("Numero di telefono   già presente sul cliente \r\n <") +
                                                   cliente + QStringLiteral("> ")))
        << Ui.Messaggi.last().testo.toStdString();
    // The phone number is only warned about: it stays in the field and is stored by the save
    // below.
    EXPECT_EQ(Campo(f, "Telefono1"), telefono);
    // Without the user's default payment the lead needs one.
    Tasto(f, "RagioneSociale", Qt::Key_F10);
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Codice pagamento non valido")});
    Errori.clear();
    // The refused row is still the same insert, so the payment completes it and the code read
    // earlier remains valid.
    ASSERT_EQ(f->TMain->State(), dsInsert);
    Digita(f, "IdPagamento", QStringLiteral("RB"));
    Tasto(f, "RagioneSociale", Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Db(QStringLiteral("SELECT Telefono1 FROM xcom_Lead WHERE IdContoTp = 'LE' AND IdConto = '%1'").arg(codice)),
              telefono);
    // The refused save must not have used up a number: after two attempts the counter is one
    // higher.
    EXPECT_EQ(Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'xcom_Lead_LE'")).toInt(), ultimo + 1);

}

// A save the database refuses leaves the row to be saved again with its CRM card as the user typed
// it; the next save stores both. (The prospect base does this for every prospect registry.)
TEST_F(FormLeadDemo, SalvataggioRifiutatoTieneLaSchedaCRM)
{
    // The source has to be a real, non-empty code, otherwise losing it after the refused save
    // could not be told from keeping it.
    const QString fonte = Db(QStringLiteral("SELECT MAX(IdFonte) FROM xcom_FontiAcq"));
    ASSERT_FALSE(fonte.isEmpty());
    TFWlra0027f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    Tasto(f, "IdConto", Qt::Key_F4);
    ASSERT_EQ(f->TMain->State(), dsInsert);
    // Noted while the row is pending, because the queries on both tables after the two saves look
    // for this code.
    const QString codice = Campo(f, "IdConto").trimmed();
    // This exact name is what the trigger below refuses.
    Digita(f, "RagioneSociale", QStringLiteral("Rifiuta"));
    Digita(f, "IdPagamento", QStringLiteral("RB"));
    // The card's source typed on its page.
    ASSERT_TRUE(f->FFrameDatiCFP && f->FFrameDatiCFP->DatiCFP());
    // The edit is found by the field it is bound to, among the children of the card's frame.
    TKDBEdit *e = nullptr;
    for (TKDBEdit *c : f->FFrameDatiCFP->findChildren<TKDBEdit *>())
        if (c->DataField() == QLatin1String("xcomIdFonte"))
            e = c;
    ASSERT_TRUE(e);
    // Two levels of pages have to be brought forward, the form's and then the frame's own, because
    // only a visible control receives the keyboard focus.
    Scheda(f->KPageControl, f->tsDatiCRM);
    Scheda(f->FFrameDatiCFP->DatiAggPageControl, f->FFrameDatiCFP->tsDatiAgg1);
    e->setFocus();
    // Selects the present content so that the typed code replaces it instead of being added to it.
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, fonte);
    QTest::keyClick(e, Qt::Key_Tab);
    // The card's dataset is kept in a pointer because the same object is examined again after the
    // refused save.
    TDataSet *scheda = f->FFrameDatiCFP->DatiCFP();
    ASSERT_EQ(scheda->FieldByName(QStringLiteral("xcomIdFonte"))->AsString().trimmed(), fonte);

    // In SQLite, RAISE(ABORT) undoes the statement that fired the trigger but leaves an open
    // transaction open, so taking back the rest of the save is up to the program.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "CREATE TRIGGER RifiutaProva BEFORE INSERT ON xcom_Lead WHEN NEW.RagioneSociale = 'Rifiuta' "
        "BEGIN SELECT RAISE(ABORT, 'Inserimento rifiutato'); END"));
    Tasto(f, "RagioneSociale", Qt::Key_F10);
    EXPECT_FALSE(Errori.isEmpty());
    Errori.clear();
    // The lead must still be pending; a return to browse would mean that the typed row had been
    // dropped or taken as stored.
    EXPECT_NE(f->TMain->State(), dsBrowse);
    // Either state will do for the card, as both mean that it can still be posted by the next
    // save.
    EXPECT_TRUE(scheda->State() == dsInsert || scheda->State() == dsEdit);
    EXPECT_EQ(scheda->FieldByName(QStringLiteral("xcomIdFonte"))->AsString().trimmed(), fonte);
    // The card must not reach the database on its own, or it would belong to a lead that does not
    // exist.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCFP WHERE IdContoTp = 'LE' AND IdConto = '%1'")
                         .arg(codice)),
              0);

    // From here the database accepts inserts again. Only the name is typed anew, so the source
    // found in the table at the end can come only from the card that was kept.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral("DROP TRIGGER RifiutaProva"));
    Digita(f, "RagioneSociale", QStringLiteral("Lead accettato"));
    Tasto(f, "RagioneSociale", Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->TMain->State(), dsBrowse);
    EXPECT_EQ(Db(QStringLiteral("SELECT RagioneSociale FROM xcom_Lead WHERE IdConto = '%1'").arg(codice)),
              QStringLiteral("Lead accettato"));
    EXPECT_EQ(Db(QStringLiteral("SELECT xcomIdFonte FROM xcom_DatiAggCFP WHERE IdContoTp = 'LE' AND IdConto = '%1'")
                     .arg(codice))
                  .trimmed(),
              fonte);
}

TEST_F(FormLeadDemo, TrasformaInClienteProvvisorio)
{
    const QString lead = Db(QStringLiteral("SELECT MIN(IdConto) FROM xcom_Lead"));
    const QString nome = Db(QStringLiteral("SELECT RagioneSociale FROM xcom_Lead WHERE IdConto = '%1'").arg(lead));
    // Counted under the old code, to be compared with the count under the new one: the movements
    // have to follow the lead, none lost and none added.
    const int movimenti = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE IdContoTp = 'LE' AND IdConto = '%1'").arg(lead));
    TFWlra0027f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    // The transformation works on the current row, so the form is placed on the lead first.
    ASSERT_TRUE(f->TMain->Locate(QStringLiteral("IdConto"), lead, {}));

    QString proposto;
    bool fotografato = false;
    // The click on the button returns only after the modal dialog is closed, so the steps on the
    // dialog are queued before it and run in its event loop. A failed ASSERT in here leaves the
    // lambda only, not the test.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFWlra0029d *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Trasforma Lead in .... "));
        EXPECT_EQ(d->cbFlTipo->currentText(), QStringLiteral("Cliente provvisorio"));
        // Read while the dialog is open; the customer and its movements are looked up afterwards
        // by this proposed code.
        proposto = d->tPars->FieldByName(QStringLiteral("CodiceNew"))->AsString();
        Fotografa(d, "lead_trasforma.png");
        // Set after the checks above, so the test can tell outside that the dialog was found and
        // the lambda got this far.
        fotografato = true;
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(f->btTrasforma, Qt::LeftButton);
    EXPECT_TRUE(fotografato);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(proposto.isEmpty());
    // The change is complete only if three things hold together: the lead is gone, a provisional
    // customer has its name, and the movements carry the new type and code.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE IdConto = '%1'").arg(lead)), 0);
    EXPECT_EQ(Db(QStringLiteral("SELECT RagioneSociale FROM ClientiProvv WHERE IdContoTp = 'CP' AND IdConto = '%1'").arg(proposto)),
              nome);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE IdContoTp = 'CP' AND IdConto = '%1'").arg(proposto)),
              movimenti);
    // The form reads its table again: the lead is gone from it.
    EXPECT_FALSE(f->TMain->Locate(QStringLiteral("IdConto"), lead, {}));

    // A failure after the insert keeps the dialog open with its reason and stores nothing;
    // "&Chiudi" then changes nothing.
    const QString altro = Db(QStringLiteral("SELECT MIN(IdConto) FROM xcom_Lead"));
    ASSERT_TRUE(f->TMain->Locate(QStringLiteral("IdConto"), altro, {}));
    // The total is enough to show a rollback: a customer left behind by the failed attempt would
    // raise it by one.
    const int provvisori = Numero(QStringLiteral("SELECT COUNT(*) FROM ClientiProvv"));
    bool apertoDopoIlGuasto = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFWlra0029d *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        // Replaces the dialog's move step with one that reports failure, so that the error path
        // runs without having to break anything on disk.
        d->Sposta = [](const QString &, const QString &, const QString &, const QString &) { return false; };
        Ui.Messaggi.clear();
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        // Evaluated before "&Chiudi" is clicked, as both the window and its message matter at the
        // moment of the failure. The message test comes after the check for an empty list, since
        // last() needs an element.
        apertoDopoIlGuasto = d->isVisible() && !Ui.Messaggi.isEmpty() &&
                             Ui.Messaggi.last().testo.startsWith(QLatin1String("Operazione interrotta"));
        // The failure left the dialog open, so it has to be closed here for Trasforma to return.
        QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    // Called directly rather than through the button, because its result is wanted: false when the
    // dialog ends without a transformation.
    EXPECT_FALSE(f->Trasforma());
    EXPECT_TRUE(apertoDopoIlGuasto);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE IdConto = '%1'").arg(altro)), 1);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM ClientiProvv")), provvisori);
}

TEST_F(FormLeadDemo, PulsantiManutenzione)
{
    TFWlra0027f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    const QString lead = Campo(f, "IdConto");
    ASSERT_FALSE(lead.isEmpty());
    // Each case ties a page to its button and to the choice it must launch. The formats differ:
    // for lead 00000001 contacts and destinations end in LE00000001, while the delivery addresses
    // separate type and code, LE;00000001.
    const struct {
        QWidget *pagina;
        QPushButton *pulsante;
        QString scelta;
    } casi[] = {
        {f->tsContatti, f->btnContatti, QStringLiteral("WLRA|_WLRA0075F;LE") + lead},
        {f->tsRecapiti, f->btnIDMCliFor, QStringLiteral("WLRA|_WLRA0067F;LE;") + lead},
        {f->tsDestinazioni, f->btnManutenzione, QStringLiteral("WLRA|_WLRA0062F;LE") + lead},
    };
    for (const auto &c : casi) {
        Scheda(f->KPageControl, c.pagina);
        // A button that is still not visible once its page has been asked for is passed over,
        // since a user could not click it either.
        if (!c.pulsante->isVisible())
            continue;
        // Emptied for each case, so that the comparison sees just the choice launched by this
        // click.
        Scelte.clear();
        QTest::mouseClick(c.pulsante, Qt::LeftButton);
        EXPECT_EQ(Scelte, QStringList{c.scelta});
    }
    // While inserting the maintenance of contacts is off.
    Tasto(f, "IdConto", Qt::Key_F4);
    EXPECT_FALSE(f->btnContatti->isEnabled());
    EXPECT_FALSE(f->btnIDMCliFor->isEnabled());
    // Abandons the insert, so the form is not closed with a pending row.
    Tasto(f, "RagioneSociale", Qt::Key_Escape);
}

TEST_F(FormLeadDemo, EliminazioneDaTastiera)
{
    // The subquery makes sure that the lead chosen has at least one movement, which is the reason
    // for the refusal expected below.
    const QString conMovimenti = Db(QStringLiteral(
        "SELECT MIN(IdConto) FROM xcom_Lead WHERE IdConto IN (SELECT IdConto FROM xcom_Movimenti WHERE IdContoTp = 'LE')"));
    const QString senza = QStringLiteral("99999990");
    // The second lead is written straight into the table, with no movements of its own, and before
    // the form opens so that its table already contains it.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT INTO xcom_Lead (IdContoTp, IdConto, RagioneSociale) VALUES ('LE', '99999990', 'Lead senza attività')"));
    // Two contacts, so that the final count of zero shows that the delete removes more than the
    // first one.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES "
        "('LE', '99999990', 1, 'Anna'), ('LE', '99999990', 2, 'Luca')"));
    ASSERT_FALSE(conMovimenti.isEmpty());
    TFWlra0027f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    const auto contatti = [this](const QString &c) {
        return Numero(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdContoTp = 'LE' AND IdConto = '%1'").arg(c));
    };

    // A lead with movements stays whole.
    const int suoi = contatti(conMovimenti);
    // True here means that the delete was attempted, not that it succeeded; the same result is
    // asserted for the refused lead and for the deleted one.
    ASSERT_TRUE(Elimina(f, conMovimenti));
    EXPECT_TRUE(Errori.contains(QStringLiteral("Impossibile eliminare Lead. Esistono movimenti di attività")))
        << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE IdConto = '%1'").arg(conMovimenti)), 1);
    EXPECT_EQ(contatti(conMovimenti), suoi);
    // Checked right after the refusal: the connection must be free again before the next delete
    // starts.
    EXPECT_FALSE(Connessioni->Azienda->InTransaction());

    // One without goes with its contact persons, and the transaction is closed.
    Errori.clear();
    ASSERT_TRUE(Elimina(f, senza));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE IdConto = '%1'").arg(senza)), 0);
    EXPECT_EQ(contatti(senza), 0);
    // Gives queued events time to run before the transaction is looked at.
    QTest::qWait(20);
    EXPECT_FALSE(Connessioni->Azienda->InTransaction());
}

// An agent user sees the leads of its agents only, cannot change the agent fields, and a new lead is
// its own; a search that cannot be opened keeps the agent's leads.
TEST_F(FormLeadDemo, UnAgenteVedeISuoiLeadENonCambiaGliAgenti)
{
    // The inner REPLACE writes 007 after "IdAgente=" and the outer one turns FlAgentiVuoti from 1
    // to 0. This works on an empty agent value only: "IdAgente=5" would become "IdAgente=0075".
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "UPDATE xcom_Utenti SET Parametri = REPLACE(REPLACE(Parametri, 'IdAgente=', 'IdAgente=007'), "
        "'FlAgentiVuoti=1', 'FlAgentiVuoti=0') WHERE IdOperatore = 1"));
    // The parameters are held in memory, so the changed row has no effect until they are read
    // again, and that has to happen before the form opens and builds its filter.
    Modulo->Leggi_parametri();
    ASSERT_EQ(XCOM_Parametri().TipoUtente, 1);
    const int suoi = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE IdAgente1 = '007' OR IdAgente2 = '007'"));
    // The agent's leads must be more than none and fewer than the whole table; otherwise a correct
    // filter could not be told from an empty or a missing one.
    ASSERT_GT(suoi, 0);
    ASSERT_LT(suoi, Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead")));
    TFWlra0027f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->TMain->RecordCount(), suoi);
    EXPECT_FALSE(f->vFiltroBase.isEmpty());
    // The count alone could match by chance, so each row is checked too. Either agent field is
    // enough for a lead to belong to the agent, and the first wrong row stops the test with its
    // code.
    for (f->TMain->First(); !f->TMain->Eof(); f->TMain->Next())
        ASSERT_TRUE(Campo(f, "IdAgente1") == QLatin1String("007") || Campo(f, "IdAgente2") == QLatin1String("007"))
            << Campo(f, "IdConto").toStdString();
    EXPECT_TRUE(f->Edit.value(QStringLiteral("IdAgente1"))->ReadOnly());
    EXPECT_TRUE(f->Edit.value(QStringLiteral("IdAgente2"))->ReadOnly());

    // The column does not exist, so opening this search fails. The form must then go back to its
    // base filter, as a closed table or an unfiltered one would both be wrong for an agent.
    f->ApplicaRicerca(QStringLiteral("FROM xcom_lead WHERE Colonna.Inesistente = 1"), QString());
    EXPECT_TRUE(f->TMain->Active());
    EXPECT_EQ(f->TMain->XFiltro().Where, f->vFiltroBase);
    EXPECT_EQ(f->TMain->RecordCount(), suoi);

    Tasto(f, "IdConto", Qt::Key_F4);
    ASSERT_EQ(f->TMain->State(), dsInsert);
    // The agent is filled in by the form itself, since the user cannot type into this field.
    EXPECT_EQ(Campo(f, "IdAgente1"), QStringLiteral("007"));
    // Typing into the read-only agent edit changes nothing.
    TKDBEdit *agente = f->Edit.value(QStringLiteral("IdAgente1"));
    // The page is looked up from the control, so the test keeps working if the edit is moved to
    // another page.
    f->KPageControl->setCurrentIndex(f->KPageControl->PaginaDi(agente));
    agente->setFocus();
    QTest::keyClicks(agente, QStringLiteral("9"));
    EXPECT_EQ(Campo(f, "IdAgente1"), QStringLiteral("007"));
    Tasto(f, "RagioneSociale", Qt::Key_Escape);
}

// A postal code with one locality fills locality and province; one with two opens the postal-code
// search on the code, and the row chosen there fills them.
TEST_F(FormLeadDemo, CapConPiuLocalitaApreLaRicerca)
{
    // Any postal code with a single row will do, so it is taken from the table; the one with two
    // localities is fixed, and its count is checked because the rows expected below depend on it.
    const QString unico = Db(QStringLiteral(
        "SELECT IdCap FROM Cap GROUP BY IdCap HAVING COUNT(*) = 1 ORDER BY IdCap"));
    ASSERT_FALSE(unico.isEmpty());
    ASSERT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM Cap WHERE IdCap = '31030'")), 2);
    // The search window is reached through this global pointer, so it has to be set before a code
    // is typed.
    ProcRicercaControllo = RicercaControllo;
    // The destructor clears the global on each way out, including the early return of a failed
    // ASSERT, so the pointer does not stay set for the tests that follow.
    struct Ripristino {
        ~Ripristino() { ProcRicercaControllo = nullptr; }
    } ripristino;
    TFWlra0027f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    Tasto(f, "IdConto", Qt::Key_F4);
    ASSERT_EQ(f->TMain->State(), dsInsert);

    bool finestra = false;
    // A look taken 200 ms later would catch a search window opened by mistake, even while its
    // modal loop holds the test. The 250 ms wait further down is longer, so the look has been
    // taken before the result is checked.
    QTimer::singleShot(200, [&] { finestra = QApplication::activeModalWidget() != nullptr; });
    Digita(f, "IdCap", unico);
    QTest::qWait(250);
    EXPECT_FALSE(finestra);
    EXPECT_EQ(Campo(f, "Localita"), Db(QStringLiteral("SELECT Localita FROM Cap WHERE IdCap = '%1'").arg(unico)));
    EXPECT_EQ(Campo(f, "IdProvincia"), Db(QStringLiteral("SELECT IdProvincia FROM Cap WHERE IdCap = '%1'").arg(unico)));

    QStringList righe;
    // Typing the second code opens a modal window and comes back only when it is closed, so the
    // choice of the row is queued first.
    QTimer::singleShot(0, [&] {
        TFRicerca *r = nullptr;
        for (int i = 0; i < 200 && !r; ++i) {
            r = qobject_cast<TFRicerca *>(QApplication::activeModalWidget());
            if (!r)
                QTest::qWait(5);
        }
        // Without a window the list of rows stays empty, and the comparison after the typing
        // fails.
        if (!r)
            return;
        for (r->qFind->First(); !r->qFind->Eof(); r->qFind->Next())
            righe << r->qFind->FieldByName(QStringLiteral("Localita"))->AsString();
        // The loop has left the cursor at the end. Starting from the first row, one Down reaches
        // the second, so Return chooses Breda di Piave and not Arcade.
        r->qFind->First();
        // The keys go to the focused control of the active window, so the search window is made
        // active before the focus is set.
        QApplication::setActiveWindow(r);
        r->Ricerca->setFocus();
        QTest::keyClick(r->Ricerca, Qt::Key_Down);
        QTest::keyClick(r->Ricerca, Qt::Key_Return);
        // If Return has not closed the window, this does; otherwise the typing outside would not
        // come back.
        if (r->isVisible())
            r->reject();
    });
    Digita(f, "IdCap", QStringLiteral("31030"));
    // Also fixes the order of the rows, on which the single Down above depends.
    EXPECT_EQ(righe, (QStringList{QStringLiteral("Arcade"), QStringLiteral("Breda di Piave")}));
    EXPECT_EQ(Campo(f, "IdCap"), QStringLiteral("31030"));
    EXPECT_EQ(Campo(f, "Localita"), QStringLiteral("Breda di Piave"));
    EXPECT_EQ(Campo(f, "IdProvincia"), QStringLiteral("TV"));
    // The mark of a search in progress must be down again once the window has closed.
    EXPECT_FALSE(f->Regole().Base().RicercaCapInCorso);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    Tasto(f, "RagioneSociale", Qt::Key_Escape);
}

// Beside each code its description, a code typed shows its own at once; the delivery addresses show
// the dictionary's texts of their kinds and the name of their destination; the agency search keeps
// to the lead's bank.
TEST_F(FormLeadDemo, DescrizioniDeiCodiciERecapiti)
{
    // Gives the lead known codes, so that the descriptions checked below have fixed texts whatever
    // the demo had on this row.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "UPDATE xcom_Lead SET IdBanca = 1, IdAgenzia = 2, IdZona = 'NE', IdStato = 10 WHERE IdConto = '00000001'"));
    // Removes the lead's own delivery addresses first, so that only the three inserted next are
    // found.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "DELETE FROM IDMCliFor WHERE IdContoTp = 'LE' AND IdConto = '00000001'"));
    // Three cases: an existing destination with a fax, destination 0 with an e-mail, and
    // destination 5, which has no row, with document kind -1.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT INTO IDMCliFor (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento, Nominativo, FlTipoInvio, "
        "Recapito) VALUES ('LE', '00000001', 1, 2, 'Magazzino', 1, '0461 000000'), "
        "('LE', '00000001', 0, 4, 'Ufficio', 0, 'ufficio@lead.it'), ('LE', '00000001', 5, -1, 'Altro', 0, 'a@b.it')"));
    TFWlra0027f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    ASSERT_TRUE(f->TMain->Locate(QStringLiteral("IdConto"), QStringLiteral("00000001"), {}));
    // Controls are found by object name. The marker for a missing one differs from an empty text,
    // so the check of e_DsClienteDef, which expects an empty text, fails if the control is not
    // there.
    const auto testo = [f](const char *nome) {
        auto *e = f->findChild<TKDBEdit *>(QLatin1String(nome));
        return e ? e->text() : QStringLiteral("<manca>");
    };
    EXPECT_EQ(testo("e_DsNazione"), QStringLiteral("Italia"));
    EXPECT_EQ(testo("e_DsStato"), Db(QStringLiteral("SELECT DsStato FROM StatoConti WHERE IdStato = 10")));
    EXPECT_EQ(testo("e_DsBanca"), QStringLiteral("Banca Demo del Nord"));
    EXPECT_EQ(testo("e_DsAgenzia"), QStringLiteral("Filiale di Verona"));
    EXPECT_EQ(testo("e_DsZona"), QStringLiteral("Nord Est"));
    EXPECT_EQ(testo("e_DsAgente1"),
              Db(QStringLiteral("SELECT A.DsAgente FROM Agenti A JOIN xcom_Lead L ON L.IdAgente1 = A.IdAgente "
                                "WHERE L.IdConto = '00000001'")));
    EXPECT_EQ(testo("e_DsDivisa"), Db(QStringLiteral("SELECT DsDivisa FROM Divise WHERE IdDivisa = 'EUR'")));
    EXPECT_EQ(testo("e_DsClienteDef"), QString());

    Tasto(f, "RagioneSociale", Qt::Key_F3);
    ASSERT_EQ(f->TMain->State(), dsEdit);
    Digita(f, "IdZona", QStringLiteral("CE"));
    EXPECT_EQ(testo("e_DsZona"), QStringLiteral("Centro"));
    Tasto(f, "IdZona", Qt::Key_Escape);
    // The first Escape may only restore the edit's text and leave the row in edit; a second one
    // then cancels the row.
    if (f->TMain->State() == dsEdit)
        Tasto(f, "IdZona", Qt::Key_Escape);
    // The description must follow the code back to its stored value as well as forward to the
    // typed one.
    EXPECT_EQ(testo("e_DsZona"), QStringLiteral("Nord Est"));

    ProcRicercaControllo = RicercaControllo;
    struct Ripristino {
        ~Ripristino() { ProcRicercaControllo = nullptr; }
    } ripristino;
    QString agenzie;
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<TFRicerca *>(QApplication::activeModalWidget())) {
            // Row count and SQL are copied into one string while the window is open. The space
            // after the number lets the check on "2 " tell 2 from 20.
            agenzie = QString::number(d->qFind->RecordCount()) + QLatin1Char(' ') + d->qFind->SQL().join(QLatin1Char(' '));
            d->reject();
        }
    });
    f->TMain->Edit();
    QTest::mouseDClick(f->Edit.value(QStringLiteral("IdAgenzia")), Qt::LeftButton);
    EXPECT_TRUE(agenzie.startsWith(QLatin1String("2 "))) << agenzie.toStdString();
    EXPECT_TRUE(agenzie.contains(QLatin1String("Agenzie.IdBanca = 1"))) << agenzie.toStdString();
    // The window was closed without a choice, so the agency must be the one set at the start.
    EXPECT_EQ(Campo(f, "IdAgenzia"), QStringLiteral("2"));
    f->TMain->Cancel();

    // The tab is made visible first, so that the page can be shown even if the form keeps it
    // hidden.
    f->KPageControl->setTabVisible(f->KPageControl->indexOf(f->tsRecapiti), true);
    Scheda(f->KPageControl, f->tsRecapiti);
    ASSERT_TRUE(f->qIDMCliFor->Active());
    // Destination and document kind together pick one of the three rows. The parts are joined with
    // bars, so an empty description is seen in its place: (0, 4) gives "|Offerte clienti|E-mail".
    const auto riga = [f](int destinazione, int documento) -> QString {
        if (!f->qIDMCliFor->Locate(QStringLiteral("IdDestinazione;FlTipoDocumento"), QVariantList{destinazione, documento}, {}))
            return QStringLiteral("<manca>");
        const auto c = [f](const char *n) { return f->qIDMCliFor->FieldByName(QLatin1String(n))->AsString(); };
        return c("_dsDestinazione") + QLatin1Char('|') + c("_DsTipoDocumento") + QLatin1Char('|') + c("_dsTipoInvio");
    };
    EXPECT_EQ(riga(1, 2), Db(QStringLiteral("SELECT RagioneSociale FROM Destinazioni WHERE IdContoTp = 'LE' AND "
                                            "IdConto = '00000001' AND IdDestinazione = 1")) +
                              QStringLiteral("|Ordini clienti|Fax"));
    EXPECT_EQ(riga(0, 4), QStringLiteral("|Offerte clienti|E-mail"));
    EXPECT_EQ(riga(5, -1), QStringLiteral("|Tutti i documenti|E-mail"));  // destination 5 does not exist
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// The demo's lead whose attachments lie under two year folders: "Trasforma" moves both folders,
// files and all, to the provisional customer's code.
TEST_F(FormLeadDemo, TrasformaSpostaLeCartelleDegliAnni)
{
    // Looks for a lead whose attachments of origin 0 belong to movements of more than one year,
    // because the folders are divided by the year of the movement.
    const QString lead = Db(QStringLiteral(
        "SELECT M.IdConto FROM xcom_MovimentiAll A JOIN xcom_Movimenti M ON M.KMovimenti = A.KMovimenti "
        "WHERE M.IdContoTp = 'LE' AND A.FlOrigine = 0 GROUP BY M.IdConto "
        "HAVING COUNT(DISTINCT strftime('%Y', M.Data)) > 1 ORDER BY M.IdConto"));
    ASSERT_FALSE(lead.isEmpty());
    QStringList anni;
    {
        // The block closes the query before the form is opened and the lead is transformed.
        TXQuery q;
        q.SetDatabase(Connessioni->Azienda.get());
        q.UsaDizionario = false;
        q.SetSQL(QStringLiteral("SELECT DISTINCT strftime('%Y', M.Data) AS Anno FROM xcom_MovimentiAll A JOIN "
                                "xcom_Movimenti M ON M.KMovimenti = A.KMovimenti WHERE M.IdContoTp = 'LE' AND "
                                "M.IdConto = '%1' AND A.FlOrigine = 0 ORDER BY 1").arg(lead));
        q.Open();
        for (; !q.Eof(); q.Next())
            anni << q.FieldByName(QStringLiteral("Anno"))->AsString();
    }
    ASSERT_EQ(anni.size(), 2);
    const QDir documenti(XCOM_Parametri().PathDocumenti);
    QHash<QString, QStringList> file;
    for (const QString &anno : anni) {
        // Sorted by name, so the lists before and after can be compared whatever order the disk
        // returns. For year 2024 and lead 00000003 the folder is 2024/LE00000003.
        file[anno] = QDir(documenti.filePath(anno + QStringLiteral("/LE") + lead)).entryList(QDir::Files, QDir::Name);
        // A missing folder also gives an empty list, so without files here the comparison at the
        // end could succeed with nothing moved.
        ASSERT_FALSE(file[anno].isEmpty()) << documenti.filePath(anno + QStringLiteral("/LE") + lead).toStdString();
    }

    TFWlra0027f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    ASSERT_TRUE(f->TMain->Locate(QStringLiteral("IdConto"), lead, {}));
    QString nuovo;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFWlra0029d *>(QApplication::activeModalWidget());
        // If the dialog is not found the new code stays empty, and the assertion after the click
        // stops the test.
        if (!d)
            return;
        nuovo = d->tPars->FieldByName(QStringLiteral("CodiceNew"))->AsString();
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(f->btTrasforma, Qt::LeftButton);
    ASSERT_FALSE(nuovo.isEmpty());
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    for (const QString &anno : anni) {
        // The old folder must be gone, which tells a move from a copy; the next check compares the
        // file names under the new code.
        EXPECT_FALSE(documenti.exists(anno + QStringLiteral("/LE") + lead)) << anno.toStdString();
        EXPECT_EQ(QDir(documenti.filePath(anno + QStringLiteral("/CP") + nuovo)).entryList(QDir::Files, QDir::Name),
                  file[anno])
            << anno.toStdString();
    }
}
