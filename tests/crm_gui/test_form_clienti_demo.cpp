// The customer form opened by its menu choice on a copy of the demo: numbered new customers saved
// in a series, refused values, the pages' datasets, the refused deletion, the close question, the
// agent user, the account analyses, the code's search. With KP7_SCHERMATE set, every page of one customer is
// photographed there.

#include "crm/accounts/forms/form_clienti.h"
#include "crm/accounts/analyses/analisi_saldi.h"
#include "crm/accounts/analyses/ultime_vendite.h"
#include "crm/registra_crm.h"

#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tabella.h"
#include "demo_crm_gui.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/finestra_principale.h"
#include "ui/lookup/finestra_ricerca.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Drives the customer form with simulated keys, clicks and searches, then compares its datasets
// and its controls with the rows read back by SQL. Input goes through Tasto and Digita, which act
// on the form's edits; Campo reads the form's dataset and Db the stored value, so a value shown
// but not saved can be told apart. Rows or user parameters the form must see on opening are
// changed before ApriForm. Errori gathers the messages during a test and has to be cleared after a
// provoked one before silence can be checked. The hooks for analyses and searches are global and
// are cleared again after use.
struct FormClientiDemo : DemoCRMGui {
    void SetUp() override
    {
        TOpzioniDemoCRM o;
        o.Scelte = {QStringLiteral("WLRA0051F")};
        o.Classi = {QStringLiteral("TFwlra0051f")};
        Prepara(o);
    }
    void TearDown() override
    {
        // One test sets these hooks to lambdas that refer to its own local list; left in place,
        // they would outlive that list and reach the next test.
        ProcUltimeVenditeConto = nullptr;
        ProcAnalisiSaldiConto = nullptr;
        DemoCRMGui::TearDown();
    }
    // The choice may carry a customer's code after a semicolon: "WLRA0051F;00000003" opens the
    // form on 00000003. The callers check the result for null before using it.
    TFwlra0051f *ApriForm(const QString &scelta = QStringLiteral("WLRA0051F"))
    {
        return Apri<TFwlra0051f>(scelta, "TFwlra0051f");
    }
    // Reads the database and not the form's dataset. The value comes back as text, so callers
    // convert counts and amounts themselves.
    QString Db(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql).toString(); }
    // The name must be a key of Edit, since the pointer found is used unchecked. The page is not
    // changed, unlike in Digita.
    void Tasto(TFwlra0051f *f, const char *campo, Qt::Key k)
    {
        QWidget *w = f->Edit.value(QLatin1String(campo));
        w->setFocus();
        QTest::keyClick(w, k);
    }
    // Replaces the text of an edit as a user would. Its page is brought forward first, because a
    // widget on a hidden page cannot take the focus; Ctrl+A selects the old text so that typing
    // overwrites it, and Tab leaves the edit, which is when the value is passed on or refused.
    void Digita(TFwlra0051f *f, const char *campo, const QString &testo)
    {
        TKDBEdit *e = f->Edit.value(QLatin1String(campo));
        f->pcMain->setCurrentIndex(f->pcMain->PaginaDi(e));
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // Gives the dataset's value, which can differ from the text in the edit while a refused text
    // is still standing there.
    QString Campo(TFwlra0051f *f, const char *c) { return f->TMain->FieldByName(QLatin1String(c))->AsString(); }
};

} // namespace

TEST_F(FormClientiDemo, NuoviClientiNumeratiInSerieFinoAdEsc)
{
    // The counter holds the last number given, so the code expected for the first new customer is
    // this value plus one.
    const int ultimo = Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'Clienti_CP'")).toInt();
    ASSERT_GT(ultimo, 0);
    TFwlra0051f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Clienti  (Gestione Contatti & Attività)"));
    EXPECT_TRUE(f->CalcolaCodice());
    Tasto(f, "IdConto", Qt::Key_F4);
    ASSERT_EQ(f->TMain->State(), dsInsert);
    // The number is padded with zeros to eight digits: a counter of 41 gives "00000042".
    const QString primo = QStringLiteral("%1").arg(ultimo + 1, 8, 10, QLatin1Char('0'));
    EXPECT_EQ(Campo(f, "IdConto"), primo);
    EXPECT_EQ(Campo(f, "IdMastro"), QStringLiteral("0200"));  // the demo's only customers' master
    EXPECT_EQ(Campo(f, "IdContoTp"), QStringLiteral("CL"));
    Digita(f, "RagioneSociale", QStringLiteral("Ottica Bianchi"));
    Digita(f, "Indirizzo", QStringLiteral("Via Roma 1"));
    Digita(f, "Localita", QStringLiteral("Trento"));
    Digita(f, "PartitaIVA", QStringLiteral("01234567897"));
    Digita(f, "IdPagamento", QStringLiteral("RB"));
    Tasto(f, "RagioneSociale", Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Db(QStringLiteral("SELECT RagioneSociale FROM Clienti WHERE IdConto = '%1'").arg(primo)),
              QStringLiteral("Ottica Bianchi"));
    // Saving moves the counter by one, to the code just stored.
    EXPECT_EQ(Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'Clienti_CP'")).toInt(), ultimo + 1);
    // Saving a customer also creates its single balances row.
    EXPECT_EQ(Db(QStringLiteral("SELECT COUNT(*) FROM SaldiCliFor WHERE IdContoTp = 'CL' AND IdConto = '%1'").arg(primo))
                  .toInt(),
              1);
    // The next customer starts by itself with the next code; Esc ends the series.
    QTRY_COMPARE(f->TMain->State(), dsInsert);
    EXPECT_EQ(Campo(f, "IdConto"), QStringLiteral("%1").arg(ultimo + 2, 8, 10, QLatin1Char('0')));
    Tasto(f, "RagioneSociale", Qt::Key_Escape);
    EXPECT_EQ(f->TMain->State(), dsBrowse);
    EXPECT_FALSE(f->InInserimento);
    // Runs the event loop for a moment: a new insertion still queued after Esc would turn the
    // state back to dsInsert and fail the next check.
    QTest::qWait(20);
    EXPECT_EQ(f->TMain->State(), dsBrowse);
}

TEST_F(FormClientiDemo, UnCodiceGiaUsatoDaUnAltroSiRitentaSulSuccessivo)
{
    TFwlra0051f *f = ApriForm();
    ASSERT_TRUE(f);
    Tasto(f, "IdConto", Qt::Key_F4);
    // The code is shown when the insertion begins but is not reserved, so the row inserted below
    // can take it before this customer is saved.
    const QString offerto = Campo(f, "IdConto");
    // Another session stores the same code meanwhile.
    Connessioni->Azienda->ExecuteDirect(
        QStringLiteral("INSERT INTO Clienti (IdContoTp, IdConto, RagioneSociale) VALUES ('CL', '%1', 'Altra sessione')")
            .arg(offerto));
    Digita(f, "RagioneSociale", QStringLiteral("Seconda sessione"));
    Digita(f, "Indirizzo", QStringLiteral("Via Roma 1"));
    Digita(f, "Localita", QStringLiteral("Trento"));
    Digita(f, "PartitaIVA", QStringLiteral("01234567897"));
    Digita(f, "IdPagamento", QStringLiteral("RB"));
    Tasto(f, "RagioneSociale", Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    // The retry goes to the next number: if 00000042 was offered and taken, the customer is stored
    // as 00000043. toInt drops the leading zeros and arg puts them back.
    const QString salvato = QStringLiteral("%1").arg(offerto.toInt() + 1, 8, 10, QLatin1Char('0'));
    EXPECT_EQ(Db(QStringLiteral("SELECT RagioneSociale FROM Clienti WHERE IdConto = '%1'").arg(salvato)),
              QStringLiteral("Seconda sessione"));
    // The change of code is told to the user as a message, not as an error, which is why Errori is
    // empty while Messaggi is not.
    ASSERT_FALSE(Ui.Messaggi.isEmpty());
    EXPECT_EQ(Ui.Messaggi.last().testo,
              QStringLiteral("Attenzione il cliente è stato salvato con il codice: '%1'").arg(salvato));
    // The counter follows the code really stored and not the one first offered, otherwise the next
    // new customer would meet a used code again.
    EXPECT_EQ(Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'Clienti_CP'")).toInt(), salvato.toInt());
    // The series goes on after a retry too. Esc then drops the new insertion, so none is left open
    // when the form is destroyed.
    QTRY_COMPARE(f->TMain->State(), dsInsert);
    Tasto(f, "RagioneSociale", Qt::Key_Escape);
}

TEST_F(FormClientiDemo, ValoreRifiutatoEliminazioneEChiusura)
{
    TFwlra0051f *f = ApriForm(QStringLiteral("WLRA0051F;00000003"));
    ASSERT_TRUE(f);
    EXPECT_EQ(Campo(f, "IdConto"), QStringLiteral("00000003"));
    Tasto(f, "RagioneSociale", Qt::Key_F3);
    ASSERT_EQ(f->TMain->State(), dsEdit);
    // 31 is refused for August, while the same number is accepted for December further down: the
    // limit depends on the field, not on the number alone.
    Digita(f, "GiornoEsclAgosto", QStringLiteral("31"));
    EXPECT_TRUE(Errori.contains(QStringLiteral("Giorno di esclusione per agosto non valido")))
        << Errori.join(QLatin1Char('|')).toStdString();
    // The refused text did not reach the dataset, which still holds the 0 it had before.
    EXPECT_EQ(Campo(f, "GiornoEsclAgosto"), QStringLiteral("0"));
    // The edit keeps the focus on the refused text; Esc gives the old value back, nothing stored.
    QTest::keyClick(f->Edit.value(QStringLiteral("GiornoEsclAgosto")), Qt::Key_Escape);
    EXPECT_EQ(f->Edit.value(QStringLiteral("GiornoEsclAgosto"))->text(), QStringLiteral("0"));
    EXPECT_EQ(Db(QStringLiteral("SELECT GiornoEsclAgosto FROM Clienti WHERE IdConto = '00000003'")), QStringLiteral("0"));
    // Esc in the edit may restore only the text or also end the edit state. F3 is pressed again
    // only in the second case, so the test goes on in dsEdit either way.
    if (f->TMain->State() != dsEdit)
        Tasto(f, "RagioneSociale", Qt::Key_F3);
    Errori.clear();
    Digita(f, "GiornoEsclDicembre", QStringLiteral("31"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    // The accepted value is now a pending change, which is what makes the close below ask its
    // question.
    EXPECT_EQ(Campo(f, "GiornoEsclDicembre"), QStringLiteral("31"));

    // Closing with changes asks; the default No keeps the form.
    SottoFinestraForm(f)->close();
    // Lets a closing that was put off to the event loop take place, so that finding the form below
    // really means it stayed open.
    QCoreApplication::processEvents();
    ASSERT_FALSE(Ui.Domande.isEmpty());
    EXPECT_EQ(Ui.Domande.last().testo, QStringLiteral("Conferma abbandono anagrafica ? "));
    ASSERT_TRUE(IstanzaScelta(QStringLiteral("TFwlra0051f")));
    Tasto(f, "RagioneSociale", Qt::Key_Escape);

    // Deleting is refused whatever the user answers.
    Errori.clear();
    // The answer is set to Yes beforehand, so a question asked by the deletion could not be what
    // stops it; the row must survive because the operation itself is refused.
    Ui.Rispondi(TRispostaUi::Si);
    Tasto(f, "RagioneSociale", Qt::Key_F5);
    EXPECT_TRUE(Errori.contains(QStringLiteral("Operazione non abilitata. Utilizzare procedure standard KP7")))
        << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Db(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE IdConto = '00000003'")).toInt(), 1);
}

TEST_F(FormClientiDemo, LePagineApronoISoliLoroDati)
{
    Connessioni->Azienda->ExecuteDirect(
        QStringLiteral("DELETE FROM SaldiCliFor WHERE IdContoTp = 'CL' AND IdConto = '00000001'"));
    TFwlra0051f *f = ApriForm(QStringLiteral("WLRA0051F;00000001"));
    ASSERT_TRUE(f);
    ASSERT_EQ(Campo(f, "IdConto"), QStringLiteral("00000001"));
    // A customer shown without its balances row gets one.
    EXPECT_EQ(Db(QStringLiteral("SELECT COUNT(*) FROM SaldiCliFor WHERE IdContoTp = 'CL' AND IdConto = '00000001'"))
                  .toInt(),
              1);
    // Shows a page and runs the pending events, so that datasets opened or closed by the page
    // change are settled before they are checked.
    const auto mostra = [&](QWidget *pagina) {
        Scheda(f->pcMain, pagina);
        QCoreApplication::processEvents();
    };
    // The page may be hidden by the configuration and has to be visible before it can be selected;
    // the same is done for the balances page below.
    if (!f->pcMain->isTabVisible(f->pcMain->indexOf(f->tsListini)))
        f->pcMain->setTabVisible(f->pcMain->indexOf(f->tsListini), true);
    mostra(f->tsListini);
    EXPECT_TRUE(f->lkListini->Active());
    EXPECT_TRUE(f->QContratti->Active());
    EXPECT_EQ(f->QContratti->RecordCount(), 2);
    // The category row shows its category; the bracketed contract shows the bracket's price; no end
    // date from 2100 on.
    ASSERT_TRUE(f->QContratti->Locate(QStringLiteral("IdCategoriaP"), QStringLiteral("ARR"), {}));
    EXPECT_EQ(f->QContratti->FieldByName(QStringLiteral("_Codice"))->DisplayText(), QStringLiteral("ARR"));
    EXPECT_EQ(f->QContratti->FieldByName(QStringLiteral("DataFine"))->DisplayText(), QString());
    ASSERT_TRUE(f->QContratti->Locate(QStringLiteral("IdProdotto"), QStringLiteral("ART001"), {}));
    // Only the start is compared, with the decimal comma, so the number of decimals shown does not
    // matter.
    EXPECT_TRUE(f->QContratti->FieldByName(QStringLiteral("_Prezzo"))->DisplayText().startsWith(QLatin1String("10,5")))
        << f->QContratti->FieldByName(QStringLiteral("_Prezzo"))->DisplayText().toStdString();
    // The balances page has not been shown yet, so its dataset must still be closed.
    EXPECT_FALSE(f->lkSaldi->Active());
    if (!f->pcMain->isTabVisible(f->pcMain->indexOf(f->tsSaldi)))
        f->pcMain->setTabVisible(f->pcMain->indexOf(f->tsSaldi), true);
    mostra(f->tsSaldi);
    EXPECT_TRUE(f->lkSaldi->Active());
    EXPECT_TRUE(f->lkDatiIva->Active());
    // Leaving a page closes what it had opened: the price list datasets are shut once the balances
    // page is in front.
    EXPECT_FALSE(f->lkListini->Active());
    EXPECT_FALSE(f->QContratti->Active());
    mostra(f->tsArticoli);
    EXPECT_TRUE(f->qProdotti->Active());
    EXPECT_EQ(f->qProdotti->RecordCount(), 7);
    EXPECT_FALSE(f->lkSaldi->Active());
    mostra(f->tsContatti);
    EXPECT_TRUE(f->TRSContatti->Active());
    EXPECT_FALSE(f->qProdotti->Active());
    mostra(f->tsAnagrafica);
    EXPECT_FALSE(f->TRSContatti->Active());
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();

    // The maintenance of the contact persons goes to the main window's choice.
    mostra(f->tsContatti);
    // The request joins account type and code without a separator: CL and 00000001 become
    // "CL00000001" after the semicolon.
    QTest::mouseClick(f->btManContatti, Qt::LeftButton);
    EXPECT_TRUE(Scelte.contains(QStringLiteral("WLRA|_WLRA0075F;CL00000001"))) << Scelte.join(QLatin1Char(' ')).toStdString();

    // The code's search applied to the form reopens the table on its selection.
    mostra(f->tsAnagrafica);
    const int trento = Db(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE Localita = 'Trento'")).toInt();
    ASSERT_GT(trento, 0);
    // The edit's search handler is called directly with a FROM clause and an order, as a search
    // would pass them, so no search window opens here.
    f->Edit.value(QStringLiteral("IdConto"))
        ->OnApplicaFiltroRicerca(nullptr, QStringLiteral("FROM Clienti WHERE Clienti.Localita = N'Trento'"),
                                 QStringLiteral("Clienti.RagioneSociale"));
    EXPECT_EQ(f->TMain->RecordCount(), trento);
    EXPECT_EQ(Campo(f, "Localita"), QStringLiteral("Trento"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(FormClientiDemo, UltimeVenditeEDettaglioApronoLeAnalisi)
{
    QStringList aperte;
    // Writes each call as one line of text: whether an owner was given, the account, its name and
    // the purchases flag, with booleans as 1 or 0.
    ProcUltimeVenditeConto = [&](QWidget *owner, const QString &conto, const QString &nome, bool acquisti) {
        aperte << QStringLiteral("vendite %1 %2 %3 %4").arg(owner != nullptr).arg(conto, nome).arg(acquisti);
    };
    // The first number is 1 only if the form was already disabled when the analysis was called.
    // The last four digits are the kinds of document asked for, in the order of the parameters.
    ProcAnalisiSaldiConto = [&](QWidget *owner, const QString &tp, const QString &conto, bool o, bool d, bool fa,
                                bool s) {
        aperte << QStringLiteral("saldi %1 %2 %3 %4%5%6%7").arg(owner && !owner->isEnabled()).arg(tp, conto).arg(o).arg(d).arg(fa).arg(s);
        return false;  // nothing to show: the form is enabled again at once
    };
    // Orders of 150 and invoices of 0 give one label that can be clicked and one that cannot. The
    // row is written before the form opens so that the form reads these amounts.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT OR REPLACE INTO SaldiCliFor (IdContoTp, IdConto, MonteOrdini, Fatturato) VALUES ('CL', '00000003', 150, 0)"));
    TFwlra0051f *f = ApriForm(QStringLiteral("WLRA0051F;00000003"));
    ASSERT_TRUE(f);
    f->pcMain->setTabVisible(f->pcMain->indexOf(f->tsSaldi), true);
    Scheda(f->pcMain, f->tsSaldi);
    EXPECT_TRUE(f->btDettaglio->isEnabled());
    EXPECT_TRUE(f->lOrdini->isEnabled());
    EXPECT_FALSE(f->lFatturato->isEnabled());
    QTest::mouseClick(f->btUltVendite, Qt::LeftButton);
    QTest::mouseClick(f->btDettaglio, Qt::LeftButton);
    QTest::mouseClick(f->lOrdini, Qt::LeftButton);
    // "&Dettaglio" asks for the four kinds together, 1111, while the orders label asks for orders
    // alone, 1000. The closing 0 of the sales line means sales and not purchases.
    EXPECT_EQ(aperte, (QStringList{QStringLiteral("vendite 1 00000003 %1 0").arg(Campo(f, "RagioneSociale")),
                                   QStringLiteral("saldi 1 CL 00000003 1111"), QStringLiteral("saldi 1 CL 00000003 1000")}));
    // The recorder returned false, so the form must be usable again without a window having been
    // closed.
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(FormClientiDemo, FotografieDellePagine)
{
    TFwlra0051f *f = ApriForm(QStringLiteral("WLRA0051F;00000001"));
    ASSERT_TRUE(f);
    // These pages may be hidden by the configuration; they are made visible so that the loop can
    // select and photograph them as well.
    for (QWidget *p : {f->tsListini, f->tsSaldi, f->tsDestinazioni, f->tsVarianti})
        f->pcMain->setTabVisible(f->pcMain->indexOf(p), true);
    for (int i = 0; i < f->pcMain->count(); ++i) {
        Scheda(f->pcMain, f->pcMain->widget(i));
        QCoreApplication::processEvents();
        // The file takes the page's object name, so pages do not overwrite one another. The
        // temporary byte array lives until the call ends, which keeps the pointer from constData
        // valid for Fotografa.
        Fotografa(f, QStringLiteral("clienti_%1.png").arg(f->pcMain->widget(i)->objectName()).toLatin1().constData());
    }
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(FormClientiDemo, UnAgenteVedeISuoiClientiENonCambiaGliAgenti)
{
    // Edits the stored parameter text in place: "IdAgente=" becomes "IdAgente=007", which gives a
    // clean code only because the demo leaves that value empty. The second replacement turns
    // FlAgentiVuoti off.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "UPDATE xcom_Utenti SET Parametri = REPLACE(REPLACE(Parametri, 'IdAgente=', 'IdAgente=007'), "
        "'FlAgentiVuoti=1', 'FlAgentiVuoti=0') WHERE IdOperatore = 1"));
    // The parameters are held in memory, so they must be read again after the UPDATE and before
    // the form opens; otherwise the form would still see the old user.
    Modulo->Leggi_parametri();
    ASSERT_EQ(XCOM_Parametri().TipoUtente, 1);
    TFwlra0051f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    // A customer belongs to the agent through either of its two agent fields, so the expected
    // number counts both.
    const int suoi = Db(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE IdAgente1 = '007' OR IdAgente2 = '007'")).toInt();
    ASSERT_GT(suoi, 0);
    // The form holds at most 1000 rows: with 1200 customers of the agent 1000 are expected, with
    // 300 all 300.
    EXPECT_EQ(f->TMain->RecordCount(), std::min(suoi, 1000));
    EXPECT_FALSE(f->vFiltroBase.isEmpty());
    EXPECT_TRUE(f->Edit.value(QStringLiteral("IdAgente1"))->ReadOnly());
    EXPECT_TRUE(f->Edit.value(QStringLiteral("IdAgente2"))->ReadOnly());
    // A customer of another agent cannot be reached by its code.
    const QString altro =
        Db(QStringLiteral("SELECT MIN(IdConto) FROM Clienti WHERE IdAgente1 <> '007' AND IdAgente2 <> '007'"));
    // The position fails, and the unchanged row count below shows that the attempt did not widen
    // the filter either.
    EXPECT_FALSE(f->Posiziona(altro));
    EXPECT_EQ(f->TMain->RecordCount(), std::min(suoi, 1000));
    // A search that cannot be opened keeps the agent's customers only.
    f->ApplicaRicerca(QStringLiteral("FROM Clienti WHERE Colonna.Inesistente = 1"), QString());
    // After the failed query the dataset must be open again, with exactly the base filter as its
    // condition; a filter left empty would show the other agents' customers.
    EXPECT_TRUE(f->TMain->Active());
    EXPECT_EQ(f->TMain->XFiltro().Where, f->vFiltroBase);
    // A new customer is the agent's.
    Tasto(f, "IdConto", Qt::Key_F4);
    ASSERT_EQ(f->TMain->State(), dsInsert);
    // The agent's code is filled in by the form. The two agent edits are read only for this user,
    // so it could not be typed.
    EXPECT_EQ(Campo(f, "IdAgente1"), QStringLiteral("007"));
    Tasto(f, "RagioneSociale", Qt::Key_Escape);
}

TEST_F(FormClientiDemo, UltimeVenditeRegistrateApronoIlDialogo)
{
    // No recorder is set in this test: the click has to reach the real dialog through what this
    // registration puts in place.
    RegistraClassiCRM();
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT OR REPLACE INTO SaldiCliFor (IdContoTp, IdConto, MonteOrdini, Fatturato) VALUES ('CL', '00000003', 150, 0)"));
    TFwlra0051f *f = ApriForm(QStringLiteral("WLRA0051F;00000003"));
    ASSERT_TRUE(f);
    f->pcMain->setTabVisible(f->pcMain->indexOf(f->tsSaldi), true);
    Scheda(f->pcMain, f->tsSaldi);
    QString modale;
    // The dialog is modal, so the click below does not return until it is closed. The timer is
    // therefore queued first: it fires inside the dialog's own event loop, notes the class and
    // rejects it.
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<TFwlra0051f_002 *>(QApplication::activeModalWidget())) {
            modale = QString::fromLatin1(d->metaObject()->className());
            d->reject();
        }
    });
    QTest::mouseClick(f->btUltVendite, Qt::LeftButton);
    EXPECT_EQ(modale, QStringLiteral("TFwlra0051f_002"));
    // If no dialog opened, the timer is still pending; running it here keeps it from firing after
    // modale has gone out of scope.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// Beside each code its description; the searches of the coded edits open their descriptors with the
// form's conditions: the agencies of the customer's bank, the customers' master accounts.
TEST_F(FormClientiDemo, DescrizioniERicercheDeiCodici)
{
    // Gives the customer codes whose descriptions are known, so the texts beside them can be
    // compared with fixed words.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "UPDATE Clienti SET IdBanca = 1, IdAgenzia = 2, IdNazione = 'IT', IdZona = 'NE' WHERE IdConto = '00000001'"));
    TFwlra0051f *f = ApriForm(QStringLiteral("WLRA0051F;00000001"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    // Finds the edit by its object name. A control that is not there gives "<manca>", so the
    // comparison fails with a readable text instead of a crash.
    const auto testo = [f](const char *nome) {
        auto *e = f->findChild<TKDBEdit *>(QLatin1String(nome));
        return e ? e->text() : QStringLiteral("<manca>");
    };
    EXPECT_EQ(testo("e_DsNazione"), QStringLiteral("Italia"));
    EXPECT_EQ(testo("e_DsMastro"), QStringLiteral("Clienti"));
    EXPECT_EQ(testo("e_DsBanca"), QStringLiteral("Banca Demo del Nord"));
    EXPECT_EQ(testo("e_ABI"), QStringLiteral("03069"));
    EXPECT_EQ(testo("e_DsAgenzia"), QStringLiteral("Filiale di Verona"));
    EXPECT_EQ(testo("e_CAB"), QStringLiteral("11701"));
    EXPECT_EQ(testo("e_DsZona"), QStringLiteral("Nord Est"));
    // The payment code is not set by the UPDATE above, so the expected description is looked up
    // through the customer's own row.
    EXPECT_EQ(testo("e_DsPagamento"),
              Db(QStringLiteral("SELECT P.DsPagamento FROM Pagamenti P JOIN Clienti C ON C.IdPagamento = P.IdPagamento "
                                "WHERE C.IdConto = '00000001'")));

    // A code typed shows its description at once.
    Tasto(f, "RagioneSociale", Qt::Key_F3);
    ASSERT_EQ(f->TMain->State(), dsEdit);
    Digita(f, "IdZona", QStringLiteral("CE"));
    EXPECT_EQ(Campo(f, "IdZona"), QStringLiteral("CE")) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(testo("e_DsZona"), QStringLiteral("Centro"));
    Tasto(f, "IdZona", Qt::Key_Escape);
    // The first Esc may undo only the text of the edit; a second one is then needed to give up the
    // change to the row.
    if (f->TMain->State() == dsEdit)
        Tasto(f, "IdZona", Qt::Key_Escape);
    EXPECT_EQ(testo("e_DsZona"), QStringLiteral("Nord Est"));

    // Each search shows what its conditions leave; the window is closed without a choice.
    const auto cerca = [&](const char *campo) {
        TKDBEdit *e = f->Edit.value(QLatin1String(campo));
        f->pcMain->setCurrentIndex(f->pcMain->PaginaDi(e));
        QCoreApplication::processEvents();
        QString visto;
        // The search window is modal and would hold the double click below, so the timer is queued
        // first. It notes the number of rows, a space and the SQL, as in "2 SELECT ...", and then
        // closes the window without a choice.
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<TFRicerca *>(QApplication::activeModalWidget())) {
                visto = QString::number(d->qFind->RecordCount()) + QLatin1Char(' ') + d->qFind->SQL().join(QLatin1Char(' '));
                d->reject();
            }
        });
        QTest::mouseDClick(e, Qt::LeftButton);
        return visto;
    };
    ProcRicercaControllo = RicercaControllo;
    // The destructor clears the global search hook on each way out of the test, including an early
    // return from a failed ASSERT.
    struct Ripristino {
        ~Ripristino() { ProcRicercaControllo = nullptr; }
    } ripristino;
    // The Esc above may have left the row in browse; it is put back in edit before the searches
    // are tried.
    f->TMain->Edit();
    const QString agenzie = cerca("IdAgenzia");
    // The space after the 2 matters: without it a count of 20 or 21 would pass as well.
    EXPECT_TRUE(agenzie.startsWith(QLatin1String("2 "))) << agenzie.toStdString();  // bank 1 has two agencies
    EXPECT_TRUE(agenzie.contains(QLatin1String("Agenzie.IdBanca = 1"))) << agenzie.toStdString();
    const QString mastri = cerca("IdMastro");
    EXPECT_TRUE(mastri.startsWith(QLatin1String("1 "))) << mastri.toStdString();  // the only customers' master
    EXPECT_TRUE(mastri.contains(QLatin1String("Mastri.FlTipoMastro IN ( 1, 2, 3, 4 )"))) << mastri.toStdString();
    const QString zone = cerca("IdZona");
    EXPECT_TRUE(zone.startsWith(QLatin1String("4 "))) << zone.toStdString();
    // The window was rejected, so the search must leave the agency's code as it was.
    EXPECT_EQ(Campo(f, "IdAgenzia"), QStringLiteral("2"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// The discounts follow the company's numbers of head and row discounts; a user who may not see
// prices sees neither the discounts nor what is tagged with them.
TEST_F(FormClientiDemo, ScontiSecondoLaConfigurazione)
{
    // Checks the premise first: the limits expected below hold only while the demo's configuration
    // has two head discounts.
    ASSERT_EQ(Db(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'BBAS' AND NumConfig = '01'"))
                  .contains(QLatin1String("FlNumScontiT=2")),
              true);
    TFwlra0051f *f = ApriForm(QStringLiteral("WLRA0051F;00000001"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    // isVisible is true only for widgets on the page in front, so the commercial page must be
    // shown before its edits are checked.
    Scheda(f->pcMain, f->tsCommerciale);
    QCoreApplication::processEvents();
    // Two head discounts and three row discounts are expected: Sconto2 shows and Sconto3 does not,
    // ScontoRigo3 shows and ScontoRigo4 does not.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(f->Edit.value(QStringLiteral("Sconto%1").arg(i))->isVisible(), i <= 2) << i;
        EXPECT_EQ(f->Edit.value(QStringLiteral("ScontoRigo%1").arg(i))->isVisible(), i <= 3) << i;
    }
    EXPECT_TRUE(f->findChild<QWidget *>(QStringLiteral("lSconti"))->isVisible());
    // Counts the visible columns among prefix1 to prefix5. A column the grid does not have gives a
    // negative index and counts as not visible.
    const auto colonne = [f](const char *griglia, const QString &prefisso) {
        auto *g = f->findChild<TKDBGriglia *>(QLatin1String(griglia));
        int visibili = 0;
        for (int i = 1; i <= 5; ++i) {
            const int c = g->Columns().IndiceColonna(prefisso + QString::number(i));
            if (c >= 0 && g->Columns()[c].Visible)
                ++visibili;
        }
        return visibili;
    };
    EXPECT_EQ(colonne("grListini", QStringLiteral("Sconto")), 3);
    EXPECT_EQ(colonne("grScontiCM", QStringLiteral("Sconto")), 3);
    // This grid follows the number of head discounts, 2, while the other three follow that of the
    // row discounts, 3. The contracts' columns carry an underscore before the name.
    EXPECT_EQ(colonne("grScontiSI", QStringLiteral("Sconto")), 2);
    EXPECT_EQ(colonne("grContratti", QStringLiteral("_Sconto")), 3);
}

TEST_F(FormClientiDemo, SenzaListiniNessunoSconto)
{
    // Turns off the user's flag for customers' price lists in the stored parameter text; the
    // parameters are then read again so that the form opens with the new value.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "UPDATE xcom_Utenti SET Parametri = REPLACE(Parametri, 'FlListiniCli=1', 'FlListiniCli=0') WHERE IdOperatore = 1"));
    Modulo->Leggi_parametri();
    TFwlra0051f *f = ApriForm(QStringLiteral("WLRA0051F;00000001"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_FALSE(f->VisPrezziMaga);
    Scheda(f->pcMain, f->tsCommerciale);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f->pcMain->isTabVisible(f->pcMain->indexOf(f->tsListini)));
    for (QWidget *w : f->findChildren<QWidget *>()) {
        // A widget without the Tag property gives an invalid value, which reads as 0, so only
        // those tagged 1 are checked.
        if (w->property("Tag").toInt() == 1) {
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        }
    }
    EXPECT_FALSE(f->Edit.value(QStringLiteral("ScontoRigo1"))->isVisible());
    // Its page is not in front, so isVisible would be false in any case. isVisibleTo asks whether
    // the edit would show if the page did: the price list's code stays, only prices and discounts
    // go.
    EXPECT_TRUE(f->Edit.value(QStringLiteral("IdListino"))->isVisibleTo(f->tsSpedizione));
}

// "&Aggiorna" recomputes the balances of a customer with documents from the analysis' own lists;
// "&Dettaglio" then opens the registered analysis, the form disabled until it is closed.
TEST_F(FormClientiDemo, AggiornaEDettaglioConLeAnalisiRegistrate)
{
    RegistraClassiCRM();
    // The stored balances are set to zero before opening. The detail button therefore starts
    // disabled, and an amount found later can only come from the recalculation.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "UPDATE SaldiCliFor SET MonteOrdini = 0, DaFatturare = 0, Fatturato = 0, Scoperto = 0 "
        "WHERE IdContoTp = 'CL' AND IdConto = '00000001'"));
    TFwlra0051f *f = ApriForm(QStringLiteral("WLRA0051F;00000001"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    f->pcMain->setTabVisible(f->pcMain->indexOf(f->tsSaldi), true);
    Scheda(f->pcMain, f->tsSaldi);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f->btDettaglio->isEnabled());
    ASSERT_TRUE(f->btAggiorna->isEnabled());
    QTest::mouseClick(f->btAggiorna, Qt::LeftButton);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    // Reads one stored balance at the time of the call. The column name goes straight into the
    // SQL, so it must be a real column of SaldiCliFor.
    const auto saldo = [&](const char *c) {
        return Db(QStringLiteral("SELECT %1 FROM SaldiCliFor WHERE IdContoTp = 'CL' AND IdConto = '00000001'")
                      .arg(QLatin1String(c)))
            .toDouble();
    };
    const double fatturato = saldo("Fatturato");
    EXPECT_NE(fatturato, 0.0);
    // The form shows what was stored, and its panel follows it.
    EXPECT_DOUBLE_EQ(f->TSaldiCLiFor->FieldByName(QStringLiteral("Fatturato"))->AsFloat(), fatturato);
    // The labels are compared with the stored amounts and not with fixed values, so the check does
    // not depend on which documents the demo holds.
    EXPECT_EQ(f->lFatturato->isEnabled(), fatturato != 0);
    EXPECT_EQ(f->lOrdini->isEnabled(), saldo("MonteOrdini") != 0);
    ASSERT_TRUE(f->btDettaglio->isEnabled());

    QTest::mouseClick(f->btDettaglio, Qt::LeftButton);
    Tfwlra0072f_001 *dlg = nullptr;
    // This analysis does not hold the click as a modal dialog would, so no timer is needed: the
    // click returns and the open window is looked for among the application's widgets. Hidden
    // instances are skipped.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *d = qobject_cast<Tfwlra0072f_001 *>(w); d && d->isVisible())
            dlg = d;
    ASSERT_TRUE(dlg) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(f->isEnabled());
    QTest::mouseClick(dlg->btChiudi, Qt::LeftButton);
    // The form may be enabled again only once events have run after the closing, so the check is
    // repeated until it holds or times out.
    QTRY_VERIFY(f->isEnabled());
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// A contact person is named with its additional data; a delivery address shows its destination's
// name (none when there is no such destination) and the dictionary's texts of its kinds.
TEST_F(FormClientiDemo, ContattiERecapitiConLeLoroDescrizioni)
{
    // Destination 7 is created only to be named by the address inserted next; the two rows are
    // linked by account and destination number.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale) "
        "VALUES ('CL', '00000004', 7, 'Deposito Sette')"));
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT INTO IDMCliFor (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento, Nominativo, FlTipoInvio, "
        "Recapito) VALUES ('CL', '00000004', 7, 2, 'Magazzino', 1, '0461 000000')"));
    // The additional data 'Acquisti' must come out after the name, joined by a space: "Bianchi
    // Anna Acquisti".
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, DatiAggiuntivi) "
        "VALUES ('CL', '00000004', 99, 'Bianchi Anna', 'Acquisti')"));
    TFwlra0051f *f = ApriForm(QStringLiteral("WLRA0051F;00000004"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    f->pcContatti->setTabVisible(f->pcContatti->indexOf(f->tsRecapiti), true);
    Scheda(f->pcMain, f->tsContatti);
    Scheda(f->pcContatti, f->tsRecapiti);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->TRSContatti->Active());
    ASSERT_TRUE(f->TRSContatti->Locate(QStringLiteral("Progressivo"), 99, {}));
    EXPECT_EQ(f->TRSContatti->FieldByName(QStringLiteral("_Nominativo"))->AsString(), QStringLiteral("Bianchi Anna Acquisti"));
    ASSERT_TRUE(f->qIDMCliFor->Active());
    // Finds an address by destination and document kind, the values in the same order as the field
    // names. DisplayText is read for the two kinds because the texts are wanted, not the stored
    // numbers; a row not found gives "<manca>".
    const auto riga = [f](int destinazione, int documento) -> QString {
        if (!f->qIDMCliFor->Locate(QStringLiteral("IdDestinazione;FlTipoDocumento"),
                                   QVariantList{destinazione, documento}, {}))
            return QStringLiteral("<manca>");
        return f->qIDMCliFor->FieldByName(QStringLiteral("_DsDestinazione"))->AsString() + QLatin1Char('|') +
               f->qIDMCliFor->FieldByName(QStringLiteral("FlTipoDocumento"))->DisplayText() + QLatin1Char('|') +
               f->qIDMCliFor->FieldByName(QStringLiteral("FlTipoInvio"))->DisplayText();
    };
    // Kind 2 and sending 1 of the row inserted above read "Ordini clienti" and "Fax". The next two
    // rows come with the demo: destination 0 leaves the name empty and kind -1 stands for every
    // document.
    EXPECT_EQ(riga(7, 2), QStringLiteral("Deposito Sette|Ordini clienti|Fax"));
    EXPECT_EQ(riga(0, 4), QStringLiteral("|Offerte clienti|E-mail"));
    EXPECT_EQ(riga(0, -1), QStringLiteral("|Tutti i documenti|E-mail"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// F9 on the code (and a double click on the header's), while browsing, open the customers' search;
// the customer chosen there is the one the form then shows.
TEST_F(FormClientiDemo, F9SulCodiceApreLaRicercaEPortaAlClienteScelto)
{
    ProcRicercaControllo = RicercaControllo;
    // Several ASSERTs below can leave the test early; the destructor still clears the global
    // search hook then.
    struct Ripristino {
        ~Ripristino() { ProcRicercaControllo = nullptr; }
    } ripristino;
    TFwlra0051f *f = ApriForm(QStringLiteral("WLRA0051F;00000001"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    ASSERT_EQ(Campo(f, "IdConto"), QStringLiteral("00000001"));
    // An active customer among the first the list shows, sorted by the code searched.
    const QString scelto =
        Db(QStringLiteral("SELECT IdConto FROM Clienti WHERE IdStato = 0 ORDER BY IdConto LIMIT 1 OFFSET 500"));
    const QString ragione = Db(QStringLiteral("SELECT RagioneSociale FROM Clienti WHERE IdConto = '%1'").arg(scelto));
    // Prepares the answer to a search window and must be called before the key or click that opens
    // it, since that call returns only when the window closes. The code is captured by value
    // because the timer fires after this function has returned, when a temporary passed as
    // argument is gone; aperta and primo refer to the caller's variables.
    const auto scegli = [&](const QString &codice, bool &aperta, QString &primo) {
        QTimer::singleShot(0, [&, codice] {
            auto *d = qobject_cast<TFRicerca *>(QApplication::activeModalWidget());
            // Stays false if no search window is in front, so the caller's check fails with a
            // clear reason.
            aperta = d;
            if (!d)
                return;
            primo = d->qFind->Fields().at(0)->AsString() + QLatin1Char(' ') + d->qFind->SQL().join(QLatin1Char(' '));
            // An empty code, or one missing from the rows shown, cancels the window; one way or
            // the other it is closed and the waiting key press can return. The code wanted is the
            // 501st active one, within the 1000 rows a search shows.
            if (codice.isEmpty() || !d->qFind->Locate(QStringLiteral("IdConto"), codice, {}))
                d->reject();
            else
                QTest::mouseClick(d->btOk, Qt::LeftButton);
        });
    };
    bool aperta = false;
    QString visto;
    TKDBEdit *e = f->Edit.value(QStringLiteral("IdConto"));
    f->pcMain->setCurrentIndex(f->pcMain->PaginaDi(e));
    e->setFocus();
    scegli(scelto, aperta, visto);
    QTest::keyClick(e, Qt::Key_F9);
    ASSERT_TRUE(aperta);
    EXPECT_TRUE(visto.contains(QLatin1String("FROM Clienti"))) << visto.toStdString();
    // The choice moves the form to another customer without starting an edit.
    EXPECT_EQ(f->TMain->State(), dsBrowse);
    EXPECT_EQ(Campo(f, "IdConto"), scelto);
    EXPECT_EQ(Campo(f, "RagioneSociale"), ragione);
    // The code chosen must not be written over that of the customer shown before: the row 00000001
    // is still there, once.
    EXPECT_EQ(Db(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE IdConto = '00000001'")).toInt(), 1);
    // The form keeps the rows the search showed, the active customers only, as many as a search
    // shows at most.
    const int tutti = Numero(QStringLiteral("SELECT COUNT(*) FROM Clienti"));
    const int attivi = Numero(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE IdStato = 0"));
    // Without some inactive customers, a form showing only the active ones could not be told from
    // an unfiltered one.
    ASSERT_LT(attivi, tutti);
    const int massimo = 1000;  // the demo's "MaxRecZoom"
    EXPECT_EQ(f->TMain->RecordCount(), std::min(attivi, massimo))
        << f->TMain->XFiltro().Where.toStdString();

    // The header's code, read only, searches the same way; a cancelled search leaves the customer.
    aperta = false;
    // The empty code makes the prepared answer cancel the window.
    scegli(QString(), aperta, visto);
    QTest::mouseDClick(f->findChild<TKDBEdit *>(QStringLiteral("eIdContoH")), Qt::LeftButton);
    EXPECT_TRUE(aperta);
    EXPECT_EQ(Campo(f, "IdConto"), scelto);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// F3, the text typed and F10 with the focus still in the box: the typed text is what is saved.
TEST_F(FormClientiDemo, F10ConIlCursoreNelCampoSalvaIlTestoScritto)
{
    TFwlra0051f *f = ApriForm();
    ASSERT_TRUE(f);
    // The form was opened without a code, so the customer is reached by positioning the dataset
    // before F3.
    ASSERT_TRUE(f->TMain->Locate(QStringLiteral("IdConto"), QStringLiteral("00000001"), {}));
    Tasto(f, "IdConto", Qt::Key_F3);
    ASSERT_EQ(f->TMain->State(), dsEdit);
    TKDBEdit *e = f->Edit.value(QStringLiteral("Indirizzo"));
    f->pcMain->setCurrentIndex(f->pcMain->PaginaDi(e));
    QTest::mouseClick(e, Qt::LeftButton);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, QStringLiteral("Via Scritta 1"));
    // F10 goes to the edit itself with no Tab before it, unlike after Digita. The text has
    // therefore not been handed over by leaving the edit, and saving has to collect it from there
    // first.
    QTest::keyClick(e, Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->TMain->State(), dsBrowse);
    EXPECT_EQ(Db(QStringLiteral("SELECT Indirizzo FROM Clienti WHERE IdConto = '00000001'")), QStringLiteral("Via Scritta 1"));
}
