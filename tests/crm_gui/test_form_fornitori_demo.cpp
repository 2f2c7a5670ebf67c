// The supplier form opened by its menu choice on a copy of the demo: its pages, a numbered new
// supplier with its balances row, the bank required by a bank account number, the duplicated
// supplier, the refused deletion; the "&Manutenzione" buttons of the
// customer and supplier forms opening the destinations and persons of the account shown.
// With KP7_SCHERMATE set, the supplier's pages are photographed there.

#include "crm/accounts/forms/contatti_form.h"
#include "crm/accounts/forms/destinazioni_form.h"
#include "crm/accounts/forms/form_clienti.h"
#include "crm/accounts/forms/form_fornitori.h"

#include "context/moduli.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "demo_crm_gui.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/finestra_principale.h"
#include "ui/lookup/finestra_ricerca.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Drives the supplier form, and the customer form in one test, with real keys and clicks, and
// checks the outcome in the database. SetUp prepares the choices and form classes; Digita and
// Tasto then act on the edits by field name, with F4 to insert, F3 to edit, F10 to save, F5 to
// delete and Esc to give up. Requests to the menu are recorded in Scelte until ScelteVere makes
// them open their forms too. Data a test needs is written before the form opens, so that the form
// loads it.
struct FormFornitoriDemo : DemoCRMGui {
    void SetUp() override
    {
        TOpzioniDemoCRM o;
        o.Scelte = {QStringLiteral("WLRA0052F"), QStringLiteral("WLRA0051F")};
        // Two classes more than the choices: the destinations and persons forms, which the
        // maintenance buttons open.
        o.Classi = {QStringLiteral("TFwlra0052f"), QStringLiteral("TFwlra0051f"), QStringLiteral("TFwlra0062f"),
                    QStringLiteral("Tfwlra0075f")};
        Prepara(o);
    }
    // The choice may carry an account after a semicolon, as in WLRA0052F;00000004, and the form
    // then opens on that supplier.
    TFwlra0052f *ApriForm(const QString &scelta = QStringLiteral("WLRA0052F"))
    {
        return Apri<TFwlra0052f>(scelta, "TFwlra0052f");
    }
    // A null value reads as an empty string, and toInt() on it gives 0, so a comparison with 0 or
    // with empty text does not tell null apart.
    QString Db(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql).toString(); }
    // The field must have an edit on the form, since the pointer is used unchecked. Unlike Digita
    // this does not change page, so the edit's page should already be in front where focus
    // matters.
    void Tasto(TFwlra0052f *f, const char *campo, Qt::Key k)
    {
        QWidget *w = f->Edit.value(QLatin1String(campo));
        w->setFocus();
        QTest::keyClick(w, k);
    }
    // Types as a user would: Ctrl+A selects the old text so that the new one replaces it, and Tab
    // leaves the edit so that the value reaches the field and what depends on it is updated.
    void Digita(TFwlra0052f *f, const char *campo, const QString &testo)
    {
        TKDBEdit *e = f->Edit.value(QLatin1String(campo));
        f->pcMain->setCurrentIndex(f->pcMain->PaginaDi(e));
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    QString Campo(TFwlra0052f *f, const char *c) { return f->TMain->FieldByName(QLatin1String(c))->AsString(); }
    // Hidden tabs are left out, so the result is what the user sees, in order.
    static QStringList Schede(TKPageControl *p)
    {
        QStringList s;
        for (int i = 0; i < p->count(); ++i)
            if (p->isTabVisible(i))
                s << p->tabText(i);
        return s;
    }
    // The internal choices open their forms, as the main window does.
    void ScelteVere()
    {
        ProcSceltaMenu = [this](const QString &modulo, const QString &scelta) {
            // Recorded before the form is opened, so the request is in Scelte even when the
            // opening fails.
            Scelte << modulo + QLatin1Char('|') + scelta;
            GestisciScelta(&Principale, modulo, scelta);
        };
    }
};

} // namespace

// One session from the opening to the end of an insert series. The code read at the start predicts
// the later ones: with a counter of 12, the new supplier is 00000013 and the next proposed is
// 00000014.
TEST_F(FormFornitoriDemo, PagesAndANewSupplierWithItsBalancesRowInASeries)
{
    const int ultimo = Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'Fornitori_CP'")).toInt();
    // The expected codes rest on the counter matching the highest code in use. The cast compares
    // them as numbers, since the codes are text filled with zeros.
    ASSERT_EQ(ultimo, Db(QStringLiteral("SELECT MAX(CAST(IdConto AS INTEGER)) FROM Fornitori")).toInt());
    // Added before the form opens, because the page of the delivery addresses depends on it; the
    // bank account test checks the form without it.
    UtenteCorrente().Moduli.Add(QStringLiteral("BIDM"));
    TFwlra0052f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Fornitori  (Gestione Contatti & Attività)"));
    EXPECT_EQ(Schede(f->pcMain),
              (QStringList{QStringLiteral("Anagrafica"), QStringLiteral("Contatti"), QStringLiteral("Contabilità"),
                           QStringLiteral("Commerciale"), QStringLiteral("Spedizione"), QStringLiteral("Provenienze"),
                           QStringLiteral("Listini"), QStringLiteral("Saldi"), QStringLiteral("Articoli"),
                           QStringLiteral("Varianti"), QStringLiteral("Dati Lirra")}));
    // The delivery addresses come with the documents' sending module.
    EXPECT_EQ(Schede(f->pcContatti), (QStringList{QStringLiteral("Contatti"), QStringLiteral("Recapiti eMail/Fax")}));
    EXPECT_EQ(f->UltimoCodice, Campo(f, "IdConto"));
    // The demo grants three row discounts and two head discounts.
    const auto colonna = [f](const char *griglia, const char *campo) {
        auto *g = f->findChild<TKDBGriglia *>(QLatin1String(griglia));
        return g->Columns().Colonna(g->Columns().IndiceColonna(QLatin1String(campo))).Visible;
    };
    // The last discount granted is visible and the one after it hidden: 3 and 4 for the rows, 2
    // and 3 for the head.
    EXPECT_TRUE(colonna("grListini", "Sconto3"));
    EXPECT_FALSE(colonna("grListini", "Sconto4"));
    EXPECT_TRUE(colonna("grScontiSI", "Sconto2"));
    EXPECT_FALSE(colonna("grScontiSI", "Sconto3"));
    EXPECT_FALSE(colonna("grContratti", "_Sconto4"));
    // isHidden() rather than isVisible(): an edit on a page not in front is not visible either,
    // while isHidden() tells whether the edit itself was hidden.
    EXPECT_TRUE(f->Edit.value(QStringLiteral("Sconto3"))->isHidden());
    EXPECT_FALSE(f->Edit.value(QStringLiteral("ScontoRigo3"))->isHidden());

    Tasto(f, "IdConto", Qt::Key_F4);
    ASSERT_EQ(f->TMain->State(), dsInsert);
    // Eight digits filled with zeros: a counter of 12 gives 00000013.
    const QString primo = QStringLiteral("%1").arg(ultimo + 1, 8, 10, QLatin1Char('0'));
    EXPECT_EQ(Campo(f, "IdConto"), primo);
    EXPECT_EQ(Campo(f, "IdContoTp"), QStringLiteral("FO"));
    EXPECT_EQ(Campo(f, "IdMastro"), QStringLiteral("0400"));  // the demo's only suppliers' master
    EXPECT_EQ(Campo(f, "NumCopieOrdine"), QStringLiteral("1"));
    EXPECT_EQ(Campo(f, "IdPagamento"), QString());
    EXPECT_EQ(f->TMain->FieldByName(QStringLiteral("DataCreazione"))->AsDateTime(), DateOf(UtenteCorrente().Data));
    // The persons belong to a saved account, so their maintenance is closed while the supplier is
    // still being inserted.
    EXPECT_FALSE(f->btManContatti->isEnabled());
    // The apostrophe is there on purpose for the check: put unescaped into an SQL literal it would
    // end the text early and break the save.
    Digita(f, "RagioneSociale", QStringLiteral("Trasporti D'Amico"));
    Digita(f, "Indirizzo", QStringLiteral("Via Roma 1"));
    Digita(f, "Localita", QStringLiteral("Trento"));
    // The last digit is the right check digit: the odd places give 20, the doubled even ones 23,
    // in all 43, and 7 brings it to 50.
    Digita(f, "PartitaIVA", QStringLiteral("01234567897"));
    Digita(f, "IdPagamento", QStringLiteral("RB"));
    Tasto(f, "RagioneSociale", Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Db(QStringLiteral("SELECT RagioneSociale FROM Fornitori WHERE IdConto = '%1'").arg(primo)),
              QStringLiteral("Trasporti D'Amico"));
    EXPECT_EQ(Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'Fornitori_CP'")).toInt(), ultimo + 1);
    // The balances row of the new supplier: zero amounts, created and updated on the working date.
    EXPECT_EQ(Db(QStringLiteral("SELECT COUNT(*) FROM SaldiCliFor WHERE IdContoTp = 'FO' AND IdConto = '%1' AND "
                                "MonteOrdini = 0 AND Fatturato = 0 AND Scaduto = 0 AND date(DataCreazione) = '%2' "
                                "AND DataAgg = DataCreazione")
                     .arg(primo, QDate::currentDate().toString(Qt::ISODate)))
                  .toInt(),
              1);
    // The next supplier starts by itself with the next code; Esc ends the series.
    QTRY_COMPARE(f->TMain->State(), dsInsert);
    EXPECT_EQ(Campo(f, "IdConto"), QStringLiteral("%1").arg(ultimo + 2, 8, 10, QLatin1Char('0')));
    Tasto(f, "RagioneSociale", Qt::Key_Escape);
    EXPECT_EQ(f->TMain->State(), dsBrowse);
    // Were the series still on, leaving this row would just lead to another new one.
    EXPECT_FALSE(f->InInserimento);

    // The code's search keeps the table's row limit.
    const int limite = f->TMain->XFiltro().MaxRecord;
    EXPECT_GT(limite, 0);
    // Calls the handler directly with what a search hands over, the FROM text with its condition
    // and the order, so no window is needed.
    f->Edit.value(QStringLiteral("IdConto"))
        ->OnApplicaFiltroRicerca(nullptr, QStringLiteral("FROM Fornitori WHERE Fornitori.Localita = N'Trento'"),
                                 QStringLiteral("Fornitori.RagioneSociale"));
    EXPECT_EQ(f->TMain->XFiltro().MaxRecord, limite);
    EXPECT_EQ(Campo(f, "Localita"), QStringLiteral("Trento"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// The same supplier goes through a refused save, a corrected one and a refused deletion.
TEST_F(FormFornitoriDemo, ABankAccountNeedsBankAndAgencyAndDeletingIsRefused)
{
    // The account number is stored without bank and agency before the form opens, so the row
    // breaks the rule already and the save must notice it without that field being touched.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "UPDATE Fornitori SET IdStatoIBAN = 'IT', CCFornitore = '000000999999', IdBanca = 0, IdAgenzia = 0 "
        "WHERE IdConto = '00000004'"));
    // With the balances row gone, a count still at 0 at the end proves that none was created along
    // the way.
    Connessioni->Azienda->ExecuteDirect(
        QStringLiteral("DELETE FROM SaldiCliFor WHERE IdContoTp = 'FO' AND IdConto = '00000004'"));
    TFwlra0052f *f = ApriForm(QStringLiteral("WLRA0052F;00000004"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    ASSERT_EQ(Campo(f, "IdConto"), QStringLiteral("00000004"));
    ASSERT_FALSE(ModuloAttivo(QStringLiteral("BIDM")));
    EXPECT_EQ(Schede(f->pcContatti), QStringList{QStringLiteral("Contatti")});
    Tasto(f, "RagioneSociale", Qt::Key_F3);
    ASSERT_EQ(f->TMain->State(), dsEdit);
    // An unrelated field is changed: the rule looks at the whole row being saved, not just at what
    // was typed.
    Digita(f, "DatiAggiuntivi", QStringLiteral("Filiale nord"));
    Tasto(f, "RagioneSociale", Qt::Key_F10);
    EXPECT_TRUE(Errori.contains(
        QStringLiteral("E' necessario inserire nella linguetta \"Commerciale\" la banca e l'agenzia.")))
        << Errori.join(QLatin1Char('|')).toStdString();
    // The refused save keeps the row in edit, so the user can add the missing codes without losing
    // the rest.
    EXPECT_EQ(f->TMain->State(), dsEdit);
    Errori.clear();
    // The bank goes first: a new bank brings its own agency 1 with it, so typing the bank second
    // could replace the agency 2 wanted here.
    Digita(f, "IdBanca", QStringLiteral("1"));
    Digita(f, "IdAgenzia", QStringLiteral("2"));
    Tasto(f, "RagioneSociale", Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->TMain->State(), dsBrowse);
    // Joining the three values checks them in one query; a null in one of them would make the
    // whole result null and fail the comparison.
    EXPECT_EQ(Db(QStringLiteral("SELECT DatiAggiuntivi || '/' || IdBanca || '/' || IdAgenzia FROM Fornitori "
                                "WHERE IdConto = '00000004'")),
              QStringLiteral("Filiale nord/1/2"));
    // A supplier already there gets no balances row by being saved or shown.
    EXPECT_EQ(Db(QStringLiteral("SELECT COUNT(*) FROM SaldiCliFor WHERE IdContoTp = 'FO' AND IdConto = '00000004'"))
                  .toInt(),
              0);

    // The answer is Yes, so the row is kept by the form's refusal and not by a declined
    // confirmation.
    Ui.Rispondi(TRispostaUi::Si);
    Tasto(f, "RagioneSociale", Qt::Key_F5);
    EXPECT_TRUE(Errori.contains(QStringLiteral("funzione non abilitata, utilizzare procedure standard KP7")))
        << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Db(QStringLiteral("SELECT COUNT(*) FROM Fornitori WHERE IdConto = '00000004'")).toInt(), 1);
}

// A duplicate is treated as a new supplier for its code, creation date, counter and balances row,
// while the other data comes from the source.
TEST_F(FormFornitoriDemo, ADuplicateTakesTheNextCodeAndTheWorkingDate)
{
    const int ultimo = Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'Fornitori_CP'")).toInt();
    TFwlra0052f *f = ApriForm(QStringLiteral("WLRA0052F;00000002"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    const QString nome = Campo(f, "RagioneSociale");
    // The source must have another creation date, or the check on the copy could not tell a fresh
    // date from a copied one.
    ASSERT_NE(f->TMain->FieldByName(QStringLiteral("DataCreazione"))->AsDateTime(), DateOf(UtenteCorrente().Data));
    ProteggiEvento([&] { f->TMain->DuplicaRecord(); });
    ASSERT_EQ(f->TMain->State(), dsInsert) << Diagnosi().toStdString();
    const QString copia = QStringLiteral("%1").arg(ultimo + 1, 8, 10, QLatin1Char('0'));
    EXPECT_EQ(Campo(f, "IdConto"), copia);
    EXPECT_EQ(f->TMain->FieldByName(QStringLiteral("DataCreazione"))->AsDateTime(), DateOf(UtenteCorrente().Data));
    EXPECT_EQ(Campo(f, "RagioneSociale"), nome);
    EXPECT_EQ(Campo(f, "CCFornitore"), QStringLiteral("000000123456"));
    // The head discounts' maintenance follows the code shown.
    EXPECT_EQ(f->Edit.value(QStringLiteral("Sconto1"))->ManutenzioneS(), QStringLiteral("SLIS0005F_F;") + copia);
    Tasto(f, "RagioneSociale", Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->TMain->State(), dsBrowse);
    EXPECT_EQ(Db(QStringLiteral("SELECT RagioneSociale FROM Fornitori WHERE IdConto = '%1'").arg(copia)), nome);
    // The balances row comes from the save of a new supplier, whether typed or duplicated.
    EXPECT_EQ(Db(QStringLiteral("SELECT COUNT(*) FROM SaldiCliFor WHERE IdContoTp = 'FO' AND IdConto = '%1'").arg(copia))
                  .toInt(),
              1);
    // Up by one after both the duplication and the save: proposing the code and storing the row
    // must not each take a number.
    EXPECT_EQ(Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'Fornitori_CP'")).toInt(), ultimo + 1);
}

// Checks that the datasets follow the page shown, then that the recalculation changes the orders
// and leaves the unpaid bills alone.
TEST_F(FormFornitoriDemo, OriginsAndBalancesRecomputedWithoutUnpaidBills)
{
    // Recognisable amounts: 999 must be replaced by the recount, 77 must stay, and the zero gives
    // an amount whose label is disabled. OR REPLACE copes with a balances row already there.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT OR REPLACE INTO SaldiCliFor (IdContoTp, IdConto, MonteOrdini, Fatturato, Insoluti) "
        "VALUES ('FO', '00000010', 999, 0, 77)"));
    TFwlra0052f *f = ApriForm(QStringLiteral("WLRA0052F;00000010"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    Scheda(f->pcMain, f->tsProvenienze);
    EXPECT_TRUE(f->lkDestinazioni->Active());
    EXPECT_EQ(f->lkDestinazioni->RecordCount(),
              Db(QStringLiteral("SELECT COUNT(*) FROM Destinazioni WHERE IdContoTp = 'FO' AND IdConto = '00000010'")).toInt());
    // Rules out an equality of zero with zero just above.
    EXPECT_GT(f->lkDestinazioni->RecordCount(), 0);
    // The persons' dataset stays closed because its page has not been shown; likewise the
    // destinations close below once their page is left.
    EXPECT_FALSE(f->TRSContatti->Active());

    Scheda(f->pcMain, f->tsSaldi);
    EXPECT_FALSE(f->lkDestinazioni->Active());
    EXPECT_EQ(f->qSaldiCliFor->FieldByName(QStringLiteral("MonteOrdini"))->AsInteger(), 999);
    // A label is enabled when its amount is not zero: 999 for the orders enables it, 0 for the
    // turnover does not.
    EXPECT_TRUE(f->lOrdini->isEnabled());
    EXPECT_FALSE(f->lFatturato->isEnabled());
    EXPECT_TRUE(f->btDettaglio->isEnabled());
    ASSERT_TRUE(f->btAggiorna->isEnabled());
    QTest::mouseClick(f->btAggiorna, Qt::LeftButton);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    // The orders are counted again; the unpaid bills are left as they were.
    EXPECT_EQ(Db(QStringLiteral("SELECT CAST(MonteOrdini AS INTEGER) || '/' || CAST(Insoluti AS INTEGER) FROM "
                                "SaldiCliFor WHERE IdContoTp = 'FO' AND IdConto = '00000010'")),
              QStringLiteral("0/77"));
    // The form shows the new amount without being reopened, and the label and the detail button
    // are switched off with it.
    EXPECT_EQ(f->qSaldiCliFor->FieldByName(QStringLiteral("MonteOrdini"))->AsInteger(), 0);
    EXPECT_FALSE(f->lOrdini->isEnabled());
    EXPECT_FALSE(f->btDettaglio->isEnabled());
}

// Runs in two halves: first the requests are just recorded, then they open their forms.
TEST_F(FormFornitoriDemo, MaintenanceOpensThePersonsAndTheHeadDiscountsAskTheSuite)
{
    TFwlra0052f *f = ApriForm(QStringLiteral("WLRA0052F;00000001"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    Scheda(f->pcMain, f->tsCommerciale);
    // The label is asserted first because a click on a null widget would bring the whole run down.
    ASSERT_TRUE(f->lScontiTesta);
    QTest::mouseClick(f->lScontiTesta, Qt::LeftButton);
    // This request goes to another module, SLIS, and carries the supplier's code. Recording is
    // enough here, as that module's form is not among the classes prepared.
    EXPECT_EQ(Scelte, QStringList{QStringLiteral("SLIS|SLIS0005F_F;00000001")});

    // The purchase side of the price pages: the supplier's own list and contract.
    Scheda(f->pcMain, f->tsListini);
    EXPECT_EQ(f->lkListini->RecordCount(), 1);
    ASSERT_EQ(f->QContratti->RecordCount(), 1);
    EXPECT_EQ(f->QContratti->FieldByName(QStringLiteral("_Codice"))->AsString(), QStringLiteral("ART001"));
    EXPECT_TRUE(f->lContratto->text().startsWith(QLatin1String("A2025-01"))) << f->lContratto->text().toStdString();
    Scheda(f->pcMain, f->tsArticoli);
    EXPECT_EQ(f->qProdotti->RecordCount(), 3);

    // Installed only now, after the head discounts' request, which was to be recorded and not
    // opened.
    ScelteVere();
    Scheda(f->pcMain, f->tsContatti);
    EXPECT_TRUE(f->TRSContatti->Active());
    // Read before the click, to be compared with what the persons form loads for the same
    // supplier.
    const int persone = f->TRSContatti->RecordCount();
    QTest::mouseClick(f->btManContatti, Qt::LeftButton);
    auto *c = qobject_cast<Tfwlra0075f *>(IstanzaScelta(QStringLiteral("Tfwlra0075f")).data());
    ASSERT_TRUE(c) << Diagnosi().toStdString();
    EXPECT_EQ(c->eHIdConto->text(), QStringLiteral("00000001"));
    EXPECT_EQ(c->tContatti->RecordCount(), persone);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// The same buttons on the customer form, which also has a destinations page; the list of the
// supplier's tabs has none.
TEST_F(FormFornitoriDemo, TheCustomerFormOpensItsDestinationsAndPersons)
{
    ScelteVere();
    auto *f = Apri<TFwlra0051f>(QStringLiteral("WLRA0051F;00000001"), "TFwlra0051f");
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    ASSERT_TRUE(f->pcMain->isTabVisible(f->pcMain->indexOf(f->tsDestinazioni)));
    Scheda(f->pcMain, f->tsDestinazioni);
    ASSERT_TRUE(f->btManDestinazioni->isVisible());
    QTest::mouseClick(f->btManDestinazioni, Qt::LeftButton);
    auto *d = qobject_cast<TFwlra0062f *>(IstanzaScelta(QStringLiteral("TFwlra0062f")).data());
    ASSERT_TRUE(d) << Diagnosi().toStdString();
    EXPECT_EQ(d->eHIdConto->text(), QStringLiteral("00000001"));
    // The kind CL matters: supplier 00000001 has the same code, and its destinations must not be
    // counted.
    EXPECT_EQ(d->tDestinazioni->RecordCount(),
              Db(QStringLiteral("SELECT COUNT(*) FROM Destinazioni WHERE IdContoTp = 'CL' AND IdConto = '00000001'"))
                  .toInt());

    // The customer form goes on being used while the destinations form is open, so opening one
    // must not close the other.
    Scheda(f->pcMain, f->tsContatti);
    QTest::mouseClick(f->btManContatti, Qt::LeftButton);
    auto *c = qobject_cast<Tfwlra0075f *>(IstanzaScelta(QStringLiteral("Tfwlra0075f")).data());
    ASSERT_TRUE(c) << Diagnosi().toStdString();
    EXPECT_EQ(c->eHIdConto->text(), QStringLiteral("00000001"));
    // Exactly two requests in the order of the clicks, with the kind before the code: the called
    // form needs both to know whose rows to show.
    EXPECT_EQ(Scelte, (QStringList{QStringLiteral("WLRA|_WLRA0062F;CL00000001"),
                                   QStringLiteral("WLRA|_WLRA0075F;CL00000001")}));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// Beside each code its description, the bank's ABI and the agency's CAB; a code typed shows its own
// at once. The searches of the coded edits open their descriptors with the form's conditions: the
// agencies of the supplier's bank, the suppliers' master accounts, the company's bank accounts.
TEST_F(FormFornitoriDemo, DescriptionsBesideTheCodesAndTheirSearches)
{
    // A second suppliers' master account, so that the search further down has two rows to list.
    // The values go by column position and must follow the table's order.
    Connessioni->Azienda->ExecuteDirect(
        QStringLiteral("INSERT INTO Mastri VALUES ('0450', 'Fornitori esteri', 7, 2, 'CEE0400', 'CEE0401', 0)"));
    TFwlra0052f *f = ApriForm(QStringLiteral("WLRA0052F;00000001"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    // A missing edit gives a text that matches no expected value, so the test reports it by name
    // instead of crashing.
    const auto testo = [f](const char *nome) {
        auto *e = f->findChild<TKDBEdit *>(QLatin1String(nome));
        return e ? e->text() : QStringLiteral("<manca>");
    };
    const std::pair<const char *, QString> attese[] = {
        {"e_DsBanca", QStringLiteral("Banca Demo del Nord")},
        {"e_ABI", QStringLiteral("03069")},
        {"e_DsAgenzia", QStringLiteral("Sede di Milano")},
        {"e_CAB", QStringLiteral("01600")},
        {"e_DsContoPresent", QStringLiteral("Conto ordinario")},
        {"e_DsMastro", QStringLiteral("Fornitori")},
        {"e_DsZona", QStringLiteral("Nord Est")},
        {"e_DsNazione", Db(QStringLiteral("SELECT N.Descrizione FROM Nazioni N JOIN Fornitori F ON F.IdNazione = "
                                          "N.IdNazione WHERE F.IdConto = '00000001'"))},
        {"e_DsPagamento", Db(QStringLiteral("SELECT P.DsPagamento FROM Pagamenti P JOIN Fornitori F ON "
                                            "F.IdPagamento = P.IdPagamento WHERE F.IdConto = '00000001'"))},
    };
    // EXPECT rather than ASSERT, so one run reports every description that is wrong.
    for (const auto &[nome, valore] : attese)
        EXPECT_EQ(testo(nome), valore) << nome;
    // The expected country came from a query, which could give empty text as well; this makes sure
    // that there was something to compare.
    EXPECT_FALSE(testo("e_DsNazione").isEmpty());
    EXPECT_FALSE(f->findChild<TKDBEdit *>(QStringLiteral("e_DsDestinazione")));

    // Another bank: its name, its ABI and its own agency 1 at once.
    Tasto(f, "RagioneSociale", Qt::Key_F3);
    ASSERT_EQ(f->TMain->State(), dsEdit);
    Digita(f, "IdBanca", QStringLiteral("2"));
    // Checked before the descriptions: if the code had been refused, the errors printed here would
    // explain the mismatches that follow.
    EXPECT_EQ(Campo(f, "IdBanca"), QStringLiteral("2")) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(testo("e_DsBanca"), QStringLiteral("Cassa Rurale Demo"));
    EXPECT_EQ(testo("e_ABI"), QStringLiteral("08327"));
    EXPECT_EQ(testo("e_DsAgenzia"), QStringLiteral("Sede di Trento"));
    EXPECT_EQ(testo("e_CAB"), QStringLiteral("01801"));
    Digita(f, "IdContoPresent", QStringLiteral("CC02"));
    EXPECT_EQ(testo("e_DsContoPresent"), QStringLiteral("Conto anticipi fatture"));

    // Each search shows what its conditions leave; the window is closed without a choice.
    const auto cerca = [&](const char *campo) {
        TKDBEdit *e = f->Edit.value(QLatin1String(campo));
        f->pcMain->setCurrentIndex(f->pcMain->PaginaDi(e));
        // Lets the page change take effect before the double click is sent to the edit.
        QCoreApplication::processEvents();
        QString visto;
        // Set before the double click, which does not return while the modal search is open. The
        // rejection ends that wait and leaves the field as it was.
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
    // The search procedure is global, so the destructor clears it even when a failed ASSERT leaves
    // the test early.
    struct Ripristino {
        ~Ripristino() { ProcRicercaControllo = nullptr; }
    } ripristino;
    const QString agenzie = cerca("IdAgenzia");
    EXPECT_TRUE(agenzie.startsWith(QLatin1String("1 "))) << agenzie.toStdString();  // bank 2 has one agency
    // The condition uses bank 2, just typed and not yet saved, rather than the bank stored for the
    // supplier.
    EXPECT_TRUE(agenzie.contains(QLatin1String("Agenzie.IdBanca = 2"))) << agenzie.toStdString();
    const QString mastri = cerca("IdMastro");
    EXPECT_TRUE(mastri.startsWith(QLatin1String("2 "))) << mastri.toStdString();  // kinds 5 and 7 of four
    EXPECT_TRUE(mastri.contains(QLatin1String("Mastri.FlTipoMastro IN ( 5, 6, 7, 8 )"))) << mastri.toStdString();
    const QString conti = cerca("IdContoPresent");
    EXPECT_TRUE(conti.startsWith(QLatin1String("2 "))) << conti.toStdString();
    // The reference account is looked for among the customers, although the form is the suppliers'
    // one.
    const QString clienti = cerca("IdContoRif");
    EXPECT_TRUE(clienti.contains(QLatin1String("FROM Clienti"))) << clienti.toStdString();
    // Still the agency that came with bank 2: closing the searches without a choice changed
    // nothing.
    EXPECT_EQ(Campo(f, "IdAgenzia"), QStringLiteral("1"));

    // Leaving the edit gives back the stored supplier's descriptions; the form is the active window
    // again once the last search window has gone.
    f->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f->window()));
    // Tasto does not change page, so the page of the company name is shown first for the edit to
    // take the focus.
    Scheda(f->pcMain, f->tsAnagrafica);
    Tasto(f, "RagioneSociale", Qt::Key_Escape);
    EXPECT_EQ(f->TMain->State(), dsBrowse);
    // Esc drops the typed bank and account, and the descriptions must go back with the codes
    // rather than keep the last text shown.
    EXPECT_EQ(testo("e_DsBanca"), QStringLiteral("Banca Demo del Nord"));
    EXPECT_EQ(testo("e_DsContoPresent"), QStringLiteral("Conto ordinario"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// Shows every visible page in turn, so it also proves that they open without messages when no
// pictures are wanted.
TEST_F(FormFornitoriDemo, FotografieDellePagine)
{
    TFwlra0052f *f = ApriForm(QStringLiteral("WLRA0052F;00000001"));
    ASSERT_TRUE(f);
    for (int i = 0; i < f->pcMain->count(); ++i) {
        if (!f->pcMain->isTabVisible(i))
            continue;
        Scheda(f->pcMain, f->pcMain->widget(i));
        // Pending events are handled first, so that the picture shows the page laid out and
        // painted.
        QCoreApplication::processEvents();
        // The page's object name makes the file name, as in fornitori_tsSaldi.png, so the names do
        // not change with the tab texts.
        Fotografa(f, QStringLiteral("fornitori_%1.png").arg(f->pcMain->widget(i)->objectName()).toLatin1().constData());
    }
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// F9 on the supplier's code, while browsing, opens the suppliers' search and the supplier chosen
// there is the one the form then shows.
TEST_F(FormFornitoriDemo, F9OnTheCodeSearchesTheSuppliersAndMovesToTheOneChosen)
{
    TFwlra0052f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    const QString primo = Campo(f, "IdConto");
    const QString scelto = Db(QStringLiteral("SELECT MAX(IdConto) FROM Fornitori"));
    // With one supplier, or with the form already on the last, the search could seem to work
    // without moving.
    ASSERT_NE(primo, scelto);
    TKDBEdit *e = f->Edit.value(QStringLiteral("IdConto"));
    f->pcMain->setCurrentIndex(f->pcMain->PaginaDi(e));
    const TEsitoRicercaF9 esito = ScegliConF9(e, QStringLiteral("IdConto"), scelto);
    // The search must have opened before its SQL and the row chosen mean anything, so this one
    // stops the test.
    ASSERT_TRUE(esito.Aperta);
    EXPECT_TRUE(esito.Sql.contains(QLatin1String("FROM Fornitori"))) << esito.Sql.toStdString();
    // Still browsing: the code chosen was used to find the supplier and not typed over the code of
    // the one shown before.
    EXPECT_EQ(f->TMain->State(), dsBrowse);
    EXPECT_EQ(Campo(f, "IdConto"), scelto);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}
