// The base-registries rules on the demo company: the "ContiTipo" search of an account code that is
// both a customer's and a supplier's, driven by keys on a test form (with KP7_IMMAGINE_CONTI_TIPO
// naming a file, the search is photographed there, under Xvfb for the documentation), and the
// demo's rows that the rules read and copy.

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/formula_prodotto.h"
#include "context/record_ditta.h"
#include "data/client_dataset.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "registries/dmib_bas.h"
#include "shell/demo.h"
#include "ui/controls/regole_tk.h"
#include "ui/lookup/finestra_ricerca.h"
#include "warehouse/stock/dmib_mag.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{

// Fixture for the tests on the demo company. SetUp opens the connections and binds the registries
// module to the Azienda one, a test opens the wider context only if it needs it, and TearDown
// undoes the session state. What the rules show the user is collected in Ui, so a test can check
// both a rule's answer and its message.
class RegistriDemo : public ProvaSuDemo<RegistriDemo>
{
  protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(Connessioni->Azienda.get());
        // Gives the session a working date of today. It is shared state outside the fixture, so
        // TearDown has to put it back.
        UtenteCorrente().Data = Date();
    }
    void TearDown() override
    {
        // The context goes before the connections it was opened over. The user is then replaced by
        // a default one, because tests change it: the barcode test, for instance, adds modules to
        // it, and they would otherwise still be there for the next test.
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }

    // The company context over the demo, for the rules that read its lookups and settings.
    void ApriContesto()
    {
        // Contesto stays null until this runs, so a test must call ApriContesto before its first
        // Contesto->Lookup. The ContiTipo search test does without it.
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->LeggiContiFissi(nullptr);
    }
    // Reads one value straight from the company database, so that expected data and stored effects
    // are checked without going through the module under test.
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }

    // Collects the messages. A test that expects one compares it and then clears the list, so that
    // the isEmpty check at its end fails on whatever message was not foreseen.
    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    QObject Proprietario;
    // A plain pointer that the fixture never deletes; the module is created with Proprietario as
    // its owner.
    TDMIBbas *Modulo = nullptr;
    std::unique_ptr<TDMIBase> Contesto;
};

// While the search window runs: `passi` acts on it; a window left open is cancelled.
void QuandoRicercaAperta(const std::function<void(TFRicerca *)> &passi)
{
    // The search is modal and blocks its caller, so the steps must be queued before the call that
    // opens it. The timer fires once an event loop runs, which is then the window's own. `passi`
    // is captured by copy because this function has returned by that time.
    QTimer::singleShot(0, [passi] {
        TFRicerca *f = nullptr;
        // Up to 400 tries of 5 ms, about two seconds. qWait keeps handling events, so the window
        // can still appear meanwhile. If it never does, the steps are skipped and the caller sees
        // its variables unchanged, which makes its expectations fail.
        for (int i = 0; i < 400 && !f; ++i) {
            f = qobject_cast<TFRicerca *>(QApplication::activeModalWidget());
            if (!f)
                QTest::qWait(5);
        }
        if (!f)
            return;
        // Key events need an active window and a focused field, which a test run does not give by
        // itself.
        QApplication::setActiveWindow(f);
        f->Ricerca->setFocus();
        passi(f);
        // Without this a window that the steps left open would keep the modal call, and so the
        // whole test, from returning.
        if (f->isVisible())
            f->reject();
    });
}

} // namespace

TEST_F(RegistriDemo, TipoDelContoSceltoNellaRicercaContiTipo)
{
    // Connects the module's search to the real window for this test; the last line of the test
    // disconnects it again.
    ProcApriRicercaValori = ApriRicercaValori;
    QWidget form;
    form.setWindowTitle(QStringLiteral("Documento di prova"));
    auto *conto = new QLineEdit(QStringLiteral("00000001"), &form);
    (new QVBoxLayout(&form))->addWidget(conto);
    form.resize(320, 80);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Both kinds are listed; Enter chooses the row the list stands on.
    QStringList righe;
    QString titolo;
    // The lambda holds references to this function's locals. That works because it runs inside the
    // AssegnaTipoConto call below, while they are still alive.
    QuandoRicercaAperta([&](TFRicerca *f) {
        titolo = f->windowTitle();
        TXQuery &q = *f->qFind;
        for (q.First(); !q.Eof(); q.Next())
            righe << q.FieldByName(QStringLiteral("IdContoTp"))->AsString() + QLatin1Char('/') +
                         q.FieldByName(QStringLiteral("IdConto"))->AsString();
        // The loop left the query past its last row. Back on the first, CL/00000001, one Down
        // moves to FO/00000001 and Return chooses it, hence the "FO" expected below. Without this
        // line the keys would start from the wrong row.
        q.First();
        // With the variable unset the name is empty and no picture is taken. The pause before
        // grabbing gives the window time to finish painting.
        const QString foto = qEnvironmentVariable("KP7_IMMAGINE_CONTI_TIPO");
        if (!foto.isEmpty()) {
            QTest::qWait(300);
            EXPECT_TRUE(f->grab().save(foto, "PNG")) << foto.toStdString();
        }
        QTest::keyClick(f->Ricerca, Qt::Key_Down);
        QTest::keyClick(f->Ricerca, Qt::Key_Return);
    });
    EXPECT_EQ(Modulo->AssegnaTipoConto(conto, conto->text()), QStringLiteral("FO"));
    EXPECT_EQ(titolo, QStringLiteral("Ricerca tipo conto"));
    EXPECT_EQ(righe, (QStringList{QStringLiteral("CL/00000001"), QStringLiteral("FO/00000001")}));

    // Esc closes the window and gives no kind.
    bool chiusaDaEsc = false;
    QuandoRicercaAperta([&](TFRicerca *f) {
        QTest::keyClick(f->Ricerca, Qt::Key_Escape);
        // Noted here, before the helper's own reject can run, so that a true value proves that Esc
        // itself closed the window.
        chiusaDaEsc = !f->isVisible();
    });
    EXPECT_EQ(Modulo->AssegnaTipoConto(conto, conto->text()), QString());
    EXPECT_TRUE(chiusaDaEsc);
    // A code that only a customer has needs no window.
    EXPECT_EQ(Modulo->AssegnaTipoConto(conto, QStringLiteral("00002999")), QStringLiteral("CL"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.Messaggi.value(0).testo.toStdString();
    ProcApriRicercaValori = nullptr;
}

TEST_F(RegistriDemo, RegoleSuiDatiDellaDemo)
{
    ApriContesto();
    // The wholesalers' sales from the main warehouse go to the most specific counterpart.
    QString ricavo, ccr, voce, commessa;
    ASSERT_TRUE(Modulo->TrovaContropartita(QStringLiteral("MER"), QStringLiteral("CL"),
                                           QStringLiteral("00000001"), 1, ricavo, ccr, voce, commessa, 0,
                                           true));
    // The revenue account, cost centre and item come back through reference arguments. Joining
    // them puts all three in one comparison, and a failure prints them together.
    EXPECT_EQ(QStringList({ricavo, ccr, voce}).join(QLatin1Char('/')), QStringLiteral("0701901/0801001/VEN"));
    ASSERT_TRUE(Modulo->TrovaContropartita(QStringLiteral("MER"), QStringLiteral("CL"),
                                           QStringLiteral("00000002"), 7, ricavo, ccr, voce, commessa, 0,
                                           false));
    EXPECT_EQ(ricavo, QStringLiteral("0701005"));
    ASSERT_TRUE(Modulo->TrovaContropartita(QStringLiteral("CON"), QStringLiteral("FO"),
                                           QStringLiteral("00000001"), 1, ricavo, ccr, voce, commessa, 1,
                                           false));
    EXPECT_EQ(ricavo, QStringLiteral("0603008"));
    // The general accounts, their states and the obsolete one's alternative.
    EXPECT_TRUE(Modulo->TestCodiceConto(QStringLiteral("SC"), QStringLiteral("0701001"), true));
    TDataSet *conti = Contesto->Lookup(QStringLiteral("lkConti"));
    TDataSet *stati = Contesto->Lookup(QStringLiteral("lkStatoConti"));
    EXPECT_FALSE(
        Modulo->TestContoTp(conti, stati, QStringLiteral("0699999"), QStringLiteral("SC"), 9, Date()));
    EXPECT_EQ(Ui.Messaggi.value(0).testo, QStringLiteral("Il codice selezionato <0699999> risulta obsoleto"));
    // The message was expected; left in the list, it would make the isEmpty check at the end of
    // the test fail.
    Ui.Messaggi.clear();
    EXPECT_EQ(Valore(QStringLiteral(
                         "SELECT COUNT(*) FROM StatoConti WHERE IdStato BETWEEN 1 AND 8 AND Messaggio <> ''"))
                  .toInt(),
              7);
    // The first year is closed; the fixed texts speak English; the recurring services are copied
    // with new keys past the counter.
    const int primo = Valore(QStringLiteral("SELECT MIN(Esercizio) FROM ProtContabili")).toInt();
    // The years are derived from the lowest one stored, so the check does not depend on the date
    // of the run. A closed year gives -1 instead of a year number; the one after it gives itself.
    EXPECT_EQ(Modulo->LeggiEsercizio(EncodeDate(primo, 6, 1), true, false), -1);
    EXPECT_EQ(Modulo->LeggiEsercizio(EncodeDate(primo + 1, 6, 1), true, false), primo + 1);
    EXPECT_EQ(Modulo->LeggiVoce(1, 4), QStringLiteral("Invoice"));
    EXPECT_EQ(Modulo->LeggiDescrizioneLingua(QStringLiteral("Pagamenti"), QStringLiteral("RB"), 4),
              QStringLiteral("Bank receipt 30-60-90 days"));
    QString err;
    ASSERT_TRUE(Modulo->CopiaAnagraficaPrestazioni(QStringLiteral("CL"), QStringLiteral("00000001"),
                                                   QStringLiteral("CL"), QStringLiteral("00000002"), err))
        << err.toStdString();
    EXPECT_EQ(Valore(QStringLiteral(
                         "SELECT GROUP_CONCAT(KPrestazione) FROM PAPrestazioniRicorrenti WHERE IdConto = "
                         "'00000002'"))
                  .toString(),
              QStringLiteral("6,7"));
    // Recipients of every kind: a customer turned supplier leaves its invoices, fees and statements.
    const QString cliente =
        Valore(
            QStringLiteral(
                "SELECT MIN(I.IdConto) FROM IDMCliFor I WHERE I.FlTipoDocumento = 101 AND EXISTS (SELECT 1 "
                "FROM IDMCliFor J WHERE J.IdContoTp = 'CL' AND J.IdConto = I.IdConto AND "
                "J.FlTipoDocumento IN (2, 4) AND J.IdDestinazione = 0)"))
            .toString();
    // MIN over no rows is NULL and becomes an empty string. Stopping here keeps the copy below
    // from running on an empty customer code.
    ASSERT_FALSE(cliente.isEmpty());
    ASSERT_TRUE(Modulo->CopiaAnagraficaRecapiti(QStringLiteral("CL"), cliente, QStringLiteral("FO"),
                                                QStringLiteral("00000399"), false, err))
        << err.toStdString();
    const QString tipi =
        Valore(QStringLiteral("SELECT GROUP_CONCAT(FlTipoDocumento) FROM IDMCliFor WHERE IdContoTp = "
                              "'FO' AND IdConto = '00000399' AND IdDestinazione = 0"))
            .toString();
    EXPECT_FALSE(tipi.isEmpty());
    // The source customer was chosen for having type 101 and type 2 or 4, and none of these may
    // reach the supplier. A list such as "12,14" passes, while "2,12" fails on its first item.
    for (const QString &t : tipi.split(QLatin1Char(',')))
        EXPECT_TRUE(t == QLatin1String("12") || t == QLatin1String("14") || t == QLatin1String("-1"))
            << t.toStdString();
    // The suite CRM's opportunities keep the customer; the area manager stays off documents.
    EXPECT_ANY_THROW(Modulo->CMT_CheckContoMovimentato(QStringLiteral("CL"), QStringLiteral("00000001")));
    // A customer that is still in use is reported by an exception, as on the line above, and not
    // by a false result. Callers have to be ready for both outcomes.
    EXPECT_TRUE(Modulo->CMT_CheckContoMovimentato(QStringLiteral("CL"), QStringLiteral("00000002")));
    // Customers over and within their credit limit.
    const QString sopra =
        Valore(QStringLiteral("SELECT MIN(IdConto) FROM SaldiCliFor WHERE Fido > 0 AND MonteOrdini + "
                              "DaFatturare + Fatturato + Scoperto > Fido"))
            .toString();
    // The query wants a limit above zero and the four balances together over it: with a Fido of
    // 1000, amounts of 400, 300, 200 and 200 make 1100 and qualify. With no such customer the code
    // is empty and the test stops.
    ASSERT_FALSE(sopra.isEmpty());
    EXPECT_EQ(Modulo->TestStatoAmm(QStringLiteral("CL"), sopra, 0), 2);
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.Messaggi.value(0).testo.toStdString();
}

TEST_F(RegistriDemo, CambiRitenuteOfferteEMisureDellaDemo)
{
    ApriContesto();
    const TDateTime oggi = Date();
    // The latest rate of each currency, the day's own rate, the price lists' rate.
    TDateTime data = 0;
    double cambio = 0;
    for (const char *divisa : {"USD", "GBP", "CHF"}) {
        // The date and the rate are both results. The date returned is that of the rate found,
        // which may be earlier than the day asked for; the checks accept up to eight days back and
        // nothing in the future.
        Modulo->LeggiCambio(QLatin1String(divisa), oggi, 1, data, cambio);
        EXPECT_GT(cambio, 0.5) << divisa;
        EXPECT_LE(data, oggi) << divisa;
        EXPECT_GE(data, oggi - 8) << divisa;
    }
    Modulo->LeggiCambio(QStringLiteral("USD"), DateOf(oggi) - 1, 0, data, cambio);
    EXPECT_GT(cambio, 1);
    // Unlike the loop above, which passes 1, this call passes 0 and must answer with exactly the
    // day asked for. DateOf drops the time of day, so the two dates can be compared as whole days.
    EXPECT_DOUBLE_EQ(data, DateOf(oggi) - 1);
    EXPECT_GT(Modulo->PariAEuro(1000, QStringLiteral("USD"), oggi - 1, -1, -1), 800);
    Modulo->LeggiCambioListini(QStringLiteral("GBP"), oggi, 1, data, cambio);
    EXPECT_GT(cambio, 0.8);
    EXPECT_EQ(Modulo->CalcolaPrezzoCambioListini(QStringLiteral("EUR"), QStringLiteral("CHF"), oggi, 10), 10);

    // This year's withholding of kind 2 with its ceiling; expense rows ignore head discounts.
    double perc = 0, rit = 0, massimale = 0;
    int tipo = -1;
    Modulo->RDAAttivaLeggiParametri(oggi, 2, perc, rit, massimale, tipo, data);
    // The four results are compared as one text, so a failure shows them all. `tipo` started at
    // -1, so the final 0 shows that the call really wrote it.
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4").arg(perc).arg(rit).arg(massimale).arg(tipo),
              QStringLiteral("50 23 6000 0"));
    EXPECT_TRUE(Modulo->RitDocsTRScontiTesta(3));
    EXPECT_FALSE(Modulo->RitDocsTRScontiTesta(1));
    TXQuery testa;
    testa.SetDatabase(Connessioni->Azienda.get());
    // The calculation needs the current row of an invoice head; the latest one stored serves as a
    // sample.
    testa.SetSQL(QStringLiteral("SELECT * FROM FattureCliTeste ORDER BY DataDocumento DESC LIMIT 1"));
    testa.Open();
    double imponibile = 7000;
    // `imponibile` goes in as the full amount and comes out as the part allowed. With the ceiling
    // of 6000 read above, 7000 is cut to 6000.
    Modulo->RDACalcolaImponibile(2, massimale, 2, 0, &testa, imponibile, 0, 0, data);
    EXPECT_DOUBLE_EQ(imponibile, 6000);

    // The offers running now and the past one.
    EXPECT_TRUE(Modulo->CheckOfferteSpeciali(QStringLiteral("LED-P60"), oggi));
    EXPECT_TRUE(Modulo->CheckOfferteSpeciali(QStringLiteral("CAV-0150"), oggi));
    // The same product has an offer today and none sixty days ago, so the date decides and not
    // just the presence of an offer.
    EXPECT_FALSE(Modulo->CheckOfferteSpeciali(QStringLiteral("CAV-0150"), oggi - 60));
    EXPECT_FALSE(Modulo->CheckOfferteSpeciali(QStringLiteral("QDR-0412"), oggi));

    // A plate of 1 x 2 m, 5 mm thick, of steel; the cables kept by lot in locations.
    TXCustomClientDataSet misure;
    for (const char *n : {"IdFormula"})
        misure.FieldDefs.Add(QLatin1String(n), ftWideString, 10);
    for (const char *n : {"NrPezzi", "PesoSpecifico", "Larghezza", "Lunghezza", "Spessore", "PesoKG", "VolumeDm3",
                          "PesoLineare"})
        misure.FieldDefs.Add(QLatin1String(n), ftFloat);
    misure.FieldDefs.Add(QStringLiteral("FlUmMisure"), ftInteger);
    misure.CreateDataSet();
    misure.Append();
    misure.FieldByName(QStringLiteral("IdFormula"))->SetAsString(QStringLiteral("LAMIERA"));
    misure.FieldByName(QStringLiteral("NrPezzi"))->SetAsFloat(2);
    misure.FieldByName(QStringLiteral("FlUmMisure"))->SetAsInteger(1000);
    misure.FieldByName(QStringLiteral("PesoSpecifico"))->SetAsFloat(7.85);
    misure.FieldByName(QStringLiteral("Larghezza"))->SetAsFloat(1000);
    misure.FieldByName(QStringLiteral("Lunghezza"))->SetAsFloat(2000);
    misure.FieldByName(QStringLiteral("Spessore"))->SetAsFloat(5);
    // The sizes are in millimetres: 1000 x 2000 x 5 is 10 dm3 a piece, so 20 dm3 for two pieces.
    // Times 7.85 this gives 157 kg, and PesoLineare is half of that, 78.5. The results are written
    // into the same row the inputs come from.
    Modulo->CalcolaDatiFormulaMisure(false, &misure);
    EXPECT_DOUBLE_EQ(misure.FieldByName(QStringLiteral("PesoKG"))->AsFloat(), 157);
    EXPECT_DOUBLE_EQ(misure.FieldByName(QStringLiteral("VolumeDm3"))->AsFloat(), 20);
    EXPECT_DOUBLE_EQ(misure.FieldByName(QStringLiteral("PesoLineare"))->AsFloat(), 78.5);
    misure.FieldByName(QStringLiteral("IdFormula"))->SetAsString(QStringLiteral("LAMMM"));
    // An unknown formula code raises an exception. The row was appended but never posted, so the
    // Cancel that follows discards it.
    EXPECT_ANY_THROW(Modulo->CalcolaDatiFormulaMisure(false, &misure));
    misure.Cancel();
    std::unique_ptr<TXArticoloDettagli> dettagli = CreaArticoloDettagli();
    dettagli->Initialize(Connessioni->Azienda.get());
    dettagli->LeggiParametri(QStringLiteral("CAV-0150"), 1, 0);
    EXPECT_TRUE(dettagli->FlUbicazioni && dettagli->FlLotti && !dettagli->FlVarianti);
    EXPECT_EQ(dettagli->FlTipoOrdinamento, 1);
    // The same object is read again and its flags are replaced: with 2 in place of 1 the same
    // cable no longer uses locations. The flags are therefore valid only for the latest call.
    dettagli->LeggiParametri(QStringLiteral("CAV-0150"), 2, 0);
    EXPECT_FALSE(dettagli->FlUbicazioni);
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.Messaggi.value(0).testo.toStdString();
}

TEST_F(RegistriDemo, ProdottiBarcodeEStatiXmlDellaDemo)
{
    ApriContesto();
    const TDateTime oggi = Date();
    // Products by state: the obsolete one names its alternative, the lamp becomes obsolete later.
    TDataSet *articoli = Contesto->Lookup(QStringLiteral("lkArticoli"));
    EXPECT_FALSE(Modulo->TestProdotto(articoli, QStringLiteral("PRD002"), oggi, false));
    EXPECT_EQ(Ui.Messaggi.value(0).testo,
              QStringLiteral("Il prodotto <PRD002> risulta obsoleto.\nUtilizzare codice alternativo: PRD003"));
    Ui.Messaggi.clear();
    EXPECT_TRUE(Modulo->TestProdotto(articoli, QStringLiteral("PRD004"), oggi, false));
    // Running out is a warning and not a refusal: the answer is true and a message is shown all
    // the same. The obsolete product above gives false with its message.
    EXPECT_TRUE(Modulo->TestProdotto(articoli, QStringLiteral("PRD005"), oggi, false));
    EXPECT_EQ(Ui.Messaggi.value(0).testo, QStringLiteral("Prodotto < PRD005 >  in esaurimento."));
    Ui.Messaggi.clear();
    EXPECT_FALSE(Modulo->TestProdotto(Modulo->Lookup(QStringLiteral("LkArticoliProvv")), QStringLiteral("PRV-LUB01"),
                                      oggi, true));
    Ui.Messaggi.clear();

    // An in-store barcode of the cable with its quantity; the supplier's own structure; the
    // customer's obsolete item code; the latest revision of the panel.
    TXQuery q;
    q.SetDatabase(Connessioni->Azienda.get());
    TDatiBarcode dati;
    // The product code PRD001 can be read inside the barcode, after the leading 21. The method
    // returns the product and puts the quantity in `dati`, which the later calls reuse, so each
    // one has to overwrite it: 1.5 here, 2 for the next.
    EXPECT_EQ(Modulo->CercaProdotto(articoli, nullptr, &q, QStringLiteral("21PRD00101500"), QStringLiteral("CL"),
                                    QStringLiteral("00000001"), {1, 2, 3, 4}, &dati),
              QStringLiteral("PRD001"));
    EXPECT_DOUBLE_EQ(dati.Quantita, 1.5);
    UtenteCorrente().Moduli.Add(QStringLiteral("BPOS"));
    UtenteCorrente().Moduli.Add(QStringLiteral("SPVP"));
    EXPECT_EQ(Modulo->CercaProdotto(articoli, nullptr, &q, QStringLiteral("2FCU1502000"), QStringLiteral("FO"),
                                    QStringLiteral("00000001"), {2, 1, 3, 4}, &dati),
              QStringLiteral("PRD001"));
    EXPECT_DOUBLE_EQ(dati.Quantita, 2);
    EXPECT_EQ(Modulo->CercaProdotto(articoli, nullptr, &q, QStringLiteral("8000000000035"), QStringLiteral("CL"),
                                    QStringLiteral("00000002"), {1, 2, 3, 4}, &dati),
              QStringLiteral("PRD003"));
    EXPECT_EQ(Modulo->CercaProdotto(articoli, nullptr, &q, QStringLiteral("MT16-OLD"), QStringLiteral("CL"),
                                    QStringLiteral("00000001"), {2, 0, 0, 0}, nullptr),
              QStringLiteral("PRD002"));
    // The code returned can differ from the one typed: PRD007 goes in and its revision PRD007-R1
    // comes out. Callers must carry on with the result and not with their input.
    EXPECT_EQ(Modulo->CercaProdotto(articoli, nullptr, &q, QStringLiteral("PRD007"), QStringLiteral("CL"),
                                    QStringLiteral("00000001"), {1, 0, 0, 0}, nullptr),
              QStringLiteral("PRD007-R1"));
    EXPECT_EQ(Modulo->SerieMaxDocumenti(2), 9);
    EXPECT_EQ(Modulo->SerieMaxDocumenti(21), 5);

    // Titles in the customer's language; the states of the first invoices and orders.
    TXQuery fattura;
    fattura.SetDatabase(Connessioni->Azienda.get());
    fattura.SetSQL(QStringLiteral("SELECT * FROM FattureCliTeste WHERE KFattCliT = 2"));
    fattura.Open();
    EXPECT_TRUE(Modulo->GetTitoloReport(1, &fattura).startsWith(QStringLiteral("Fattura ")));
    int stato = 0, inviata = 0, tipo = 0;
    // Fills the three values that the caption and the colour below are worked out from. Note that
    // the colour function takes `tipo` first, while here it comes last.
    ASSERT_TRUE(Modulo->CheckStatoFattureXML(odKP7Ven, 5, stato, inviata, tipo));
    EXPECT_EQ(Modulo->SetCaptionStatoFattureXML(stato, inviata), QStringLiteral("Non consegnata"));
    EXPECT_EQ(Modulo->SetColorStatoFattureXML(tipo, stato, inviata), 0xC0DCC0);
    EXPECT_EQ(Modulo->GetRecapitoPA(QStringLiteral("CL"), QStringLiteral("00000001"), 0, oggi), QStringLiteral("UFABCD"));
    EXPECT_TRUE(Modulo->CheckStatoOrdineXMLStampa(1, 2));
    EXPECT_TRUE(Modulo->CheckStatoOrdineXMLStampa(3, -4));

    // The obsolete product's barcodes come back in use with it.
    EXPECT_TRUE(Modulo->CheckBarcodeObsoleto(1, 0, QStringLiteral("PRD002")));
    // Read back from the table because the effect to check is in the stored rows, which the
    // method's true result does not show.
    EXPECT_EQ(Valore(QStringLiteral("SELECT SUM(FlUtilizzo) FROM ArticoliCliFor WHERE IdProdotto = 'PRD002'")).toInt(), 0);
}

TEST_F(RegistriDemo, IvaOSSELettereDIntentoDellaDemo)
{
    ApriContesto();
    int anno = 0, mese = 0, giorno = 0;
    DecodeDate(Date(), anno, mese, giorno);
    // A day of this year after the letters' registration and the revocation.
    const TDateTime luglio = EncodeDate(anno, 7, 20);

    // The private customers of France and Germany; the German one's destination lies in Italy.
    EXPECT_EQ(Modulo->CalcolaTipoRegimeOSSDocumento(QStringLiteral("00002904"), 0, luglio), 1);
    EXPECT_EQ(Modulo->CalcolaTipoRegimeOSSDocumento(QStringLiteral("00002906"), 0, luglio), 1);
    // The same customer gave 1 with destination 0. The destination in Italy turns it to 0, so the
    // regime depends on where the goods go and not on the customer alone.
    EXPECT_EQ(Modulo->CalcolaTipoRegimeOSSDocumento(QStringLiteral("00002906"), 1, luglio), 0);
    EXPECT_EQ(Modulo->CalcolaTipoRegimeOSSDocumento(QStringLiteral("00000002"), 0, luglio), 0);
    TParamAssegnaIdIvaClienteUE p;
    p.IdCliente = QStringLiteral("00002904");
    p.IdTariffaDogana = QStringLiteral("49019900");
    p.FlTipoRegimeOSS = 1;
    p.DataDocumento = luglio;
    QString iva = QStringLiteral("22");
    // `iva` is both input and result: it enters as the ordinary code 22 and is replaced by FR5,
    // chosen for the French customer and the customs tariff set in `p`.
    Modulo->AssegnaIdIvaClientePrivatoUE(p, iva);
    EXPECT_EQ(iva, QStringLiteral("FR5"));
    EXPECT_EQ(Modulo->GetContoIvaOSS(2, QStringLiteral("0501"), QString()), QStringLiteral("0504"));
    EXPECT_TRUE(Modulo->IsCodiceIsoCEE(QStringLiteral("AT")));
    EXPECT_FALSE(Modulo->IsCodiceIsoCEE(QStringLiteral("US")));
    EXPECT_TRUE(Modulo->CheckDataInSplitPayment(QStringLiteral("CL"), QStringLiteral("00000023"), luglio));
    EXPECT_FALSE(Modulo->CheckDataInSplitPayment(QStringLiteral("CL"), QStringLiteral("00000005"), luglio));
    EXPECT_TRUE(Modulo->CheckDataInSplitPayment(QStringLiteral("FO"), QStringLiteral("00000002"), luglio));
    EXPECT_TRUE(Modulo->CheckEsenzioneAcquisti(QStringLiteral("NP")));

    // The letters of this year: three valid of Vernici Gatti (one for the year's period; the fourth
    // revoked), the supplier's and the customs one, the period letter of Caseificio D'Angelo.
    EXPECT_EQ(Modulo->BBAS_CheckMultiEsenzione(QStringLiteral("CL"), QStringLiteral("00000005"), luglio, 0), 3);
    EXPECT_EQ(Modulo->BBAS_CheckMultiEsenzione(QStringLiteral("FO"), QStringLiteral("00000002"), luglio, 1), 2);
    TXlkTable &clienti = *Contesto->Lookup(QStringLiteral("lkClienti"));
    // The validity rule reads the customer on which the lookup stands. If Locate failed, the next
    // call would judge some other customer, so the test stops instead.
    ASSERT_TRUE(clienti.Locate(QStringLiteral("IdConto"), QStringLiteral("00000001"), {}));
    EXPECT_TRUE(Modulo->BBAS_LettIntentoValida(luglio, &clienti, 0, 0));
    ASSERT_TRUE(clienti.Locate(QStringLiteral("IdConto"), QStringLiteral("00000008"), {}));
    EXPECT_TRUE(Modulo->BBAS_LettIntentoValida(luglio, &clienti, 0, 0)); // art. 41 needs no letter
    EXPECT_EQ(Modulo->BBAS_TestTipoLetteraIntento(4), 2);
    // The unposted invoice's 1,200 and what the delivery note and the open order carry.
    EXPECT_GE(Modulo->CalcolaTotLettIntento(1, 1, 0, QStringLiteral("00000005")), 1200);
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(11, 5, 0, QStringLiteral("00000002")), 4000);
    // The third argument is the key of a document to leave out. The 4000 found above comes
    // entirely from 950001, so excluding it leaves 0.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(11, 5, 950001, QStringLiteral("00000002")), 0);
    EXPECT_TRUE(Modulo->TestLetteraIntentoOpSpec(1, 2, 0));
    // An amount of ten million goes beyond what the letter covers, so the answer is false. No
    // message comes with it, as the last check of the test confirms.
    EXPECT_FALSE(Modulo->BBAS_TestLetteraIntentoImporto(1, 1, 0, QStringLiteral("00000005"), 1e7, false));
    EXPECT_GE(Modulo->CalcolaImportoIntento(1, 57, nullptr, nullptr, true), 0);
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.Messaggi.value(0).testo.toStdString();
}

namespace
{

// The demo's lot classes and settings make new lots' codes without writing the counter, and a
// delivery-note row of the cable is spread over its lots in the main warehouse, leaving the expired
// and the blocked lot alone.
TEST_F(RegistriDemo, LottiNuoviEDettagliAutomatici)
{
    ApriContesto();
    const QDate oggi = QDate::currentDate();
    // The current year is shared state that TearDown does not restore, which is why the test sets
    // it back to 0 on its last line.
    ApplConfig.EsercizioAttuale = oggi.year();
    const QString aa = oggi.toString(QStringLiteral("yy"));
    TXParamGeneraCodiceLotto p;
    p.IdProdotto = QStringLiteral("CAV-0150");
    p.FlAggProtocolli = false;
    Modulo->GeneraCodiceLotto(p);
    // The stored counter is at 12, so the next number is 13, written with three digits after the
    // year and month: in July 2026 the code would be CV2607013.
    EXPECT_EQ(p.IdLotto, QStringLiteral("CV") + aa + oggi.toString(QStringLiteral("MM")) + QStringLiteral("013"));
    p.Inizializza();
    p.IdProdotto = QStringLiteral("LED-P60");
    Modulo->GeneraCodiceLotto(p);
    EXPECT_EQ(p.IdLotto, aa + QStringLiteral("0001"));
    // Checked after both codes were made: the counter still reads 12, so neither call has used up
    // a number.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtLotti WHERE Esercizio = %1").arg(oggi.year())).toInt(), 12);

    // Replaces the whole list of modules, so that only these two are on for the automatic details.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    TDMIBMag *magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
    magazzino->SetDatabase(Connessioni->Azienda.get());
    TXCustomClientDataSet righe, dettagli;
    for (const char *c : {"IdProdotto", "IdUM"})
        righe.FieldDefs.Add(QLatin1String(c), ftWideString, 22);
    for (const char *c : {"IdMagazzino", "KBolleCliT", "KBolleCliR", "TipoRigo"})
        righe.FieldDefs.Add(QLatin1String(c), ftInteger, 0);
    righe.FieldDefs.Add(QStringLiteral("FattConvProd"), ftFloat, 0);
    righe.CreateDataSet();
    righe.Append();
    righe.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("CAV-0150"));
    righe.FieldByName(QStringLiteral("IdMagazzino"))->SetAsInteger(1);
    righe.FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(1);
    righe.FieldByName(QStringLiteral("FattConvProd"))->SetAsFloat(1);
    righe.Post();
    for (const char *c : {"IdVariante", "Gruppo", "IdLotto", "IdDimensioneD"})
        dettagli.FieldDefs.Add(QLatin1String(c), ftWideString, 20);
    for (const char *c : {"Stato", "KTestaDoc", "KRigoDoc"})
        dettagli.FieldDefs.Add(QLatin1String(c), ftInteger, 0);
    for (const char *c : {"Quantita", "QuantitaSpe"})
        dettagli.FieldDefs.Add(QLatin1String(c), ftFloat, 0);
    dettagli.CreateDataSet();
    // Asks for 5 units to be spread. The call fills `dettagli` with one row per lot used, which
    // the loop below adds up.
    EXPECT_EQ(Modulo->GeneraDettaglioAuto(0, &righe, &dettagli, QString(), QString(), QString(), QString(), 5, 0, 0,
                                          DateOf(Date()), QStringLiteral("DT"), nullptr, 0),
              0);
    double totale = 0;
    for (dettagli.First(); !dettagli.Eof(); dettagli.Next()) {
        const QString lotto = dettagli.FieldByName(QStringLiteral("IdLotto"))->AsString();
        EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato FROM Lotti WHERE IdProdotto = 'CAV-0150' AND IdLotto = '%1'")
                             .arg(lotto))
                      .toInt(),
                  0);
        // The state check above rules out the blocked lot. The expired one is recognised by its
        // code, the lowest of this product, and must not appear either.
        EXPECT_NE(lotto, Valore(QStringLiteral("SELECT MIN(IdLotto) FROM Lotti WHERE IdProdotto = 'CAV-0150'")).toString());
        EXPECT_EQ(dettagli.FieldByName(QStringLiteral("Gruppo"))->AsString(), QStringLiteral("A01"));
        totale += dettagli.FieldByName(QStringLiteral("Quantita"))->AsFloat();
    }
    // This also covers an empty result: with no rows the loop would check nothing, but the total
    // would be 0 and not 5.
    EXPECT_DOUBLE_EQ(totale, 5);
    ApplConfig.EsercizioAttuale = 0;
}

} // namespace
