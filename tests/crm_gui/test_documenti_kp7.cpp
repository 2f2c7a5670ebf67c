// The suite's documents in the CRM's windows: the activity editor's documents page linking and
// unlinking documents through the real search dialog, the account's documents frame with its
// pages by kind and permissions, read once per account, opening a document's rows, and the same
// frame on the demo's documents.

#include "crm/activities/editor/form_movimenti.h"
#include "crm/activities/editor/frame_documenti.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/editor/pagina_documenti.h"
#include "crm/activities/editor/ricerca_documenti.h"
#include "crm/activities/editor/righe_documento_dlg.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "crm/ditta_crm.h"
#include "crm/documenti_prova.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "base/formato.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/client_table.h"
#include "data/formati.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "registries/dmib_bas.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Runs `azione` on the modal dialog of class T as soon as it shows.
template <class T>
void SulDialogo(std::function<void(T *)> azione)
{
    QTimer::singleShot(0, [azione] {
        auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        azione(d);
    });
}

QRect Cella(TKDBGriglia *g, int riga, int colonna) { return g->visualRect(g->model()->index(riga, colonna)); }

// ---------------------------------------------------------------- the editor's page

struct EditorDocumenti : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString::fromLatin1(SQLDocumentiProva), "GlobalDatabase"};
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIXCOM> Modulo;
    QObject Proprietario;
    QStringList Errori;

    void SetUp() override
    {
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES (5, 'WLRA0013F', 0, 2);
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (5, 'Io');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('TEL', 'Telefonata');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdTipoAttivita, IdOperatore,
  DataInizio, OraIni, OraIns, Descrizione) VALUES
  (100, 2024, 9, '2024-06-01 00:00:00', 'CL', 'C1', 'TEL', 5, '2024-06-01 00:00:00', 9.0, 9.0, 'offerta');
)"));
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 5;
        u.Data = EncodeDate(2024, 6, 1);
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0013F")});
        XCOM_Parametri() = TXCOM_Parametri();
        XCOM_Parametri().AnniFlusso = 1;
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        InizializzaDMIBbas(&Proprietario);
        Modulo = std::make_unique<TDMIXCOM>();
        Modulo->SetDatabase(&Ditta.Db);
        AzzeraStatoScelte();
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Principale.show();
        QApplication::setActiveWindow(&Principale);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Principale));
    }
    void TearDown() override
    {
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
            delete s;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AzzeraStatoScelte();
        RimuoviClasseScelta(QStringLiteral("TFWlraViewMovimentiAttivita"));
        Modulo.reset();
        Contesto.reset();
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    TFWlraViewMovimentiAttivita *Apri()
    {
        ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0013F;100")); });
        return qobject_cast<TFWlraViewMovimentiAttivita *>(
            IstanzaScelta(QStringLiteral("TFWlraViewMovimentiAttivita")).data());
    }
    int Collegati() { return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiDoc")).toInt(); }
    // A key to the editor's field, the main window active again after a dialog.
    void Tasto(QWidget *w, Qt::Key k)
    {
        QApplication::setActiveWindow(&Principale);
        w->setFocus();
        QTest::keyClick(w, k);
    }
};

} // namespace

TEST_F(EditorDocumenti, CollegaEScollegaUnDocumento)
{
    TFWlraViewMovimentiAttivita *form = Apri();
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString();
    TPaginaDocumentiMovimento *pagina = form->PaginaDocumenti;
    ASSERT_TRUE(pagina);
    form->pcPagine->setCurrentWidget(form->tsDocumenti);
    TXClientDataSet *docs = form->Logica->cdsDocumenti;

    // Browsing, nothing can be linked.
    EXPECT_FALSE(pagina->btSeleziona->isEnabled());
    EXPECT_FALSE(pagina->btElimina->isEnabled());
    Tasto(form->eDescrizione, Qt::Key_F3);
    ASSERT_EQ(form->Logica->tMain->State(), dsEdit);
    ASSERT_TRUE(pagina->btSeleziona->isEnabled());

    // No type chosen yet: told, no row.
    QTest::mouseClick(pagina->btSeleziona, Qt::LeftButton);
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi[0].testo, QStringLiteral("Impostare il tipo documento"));
    EXPECT_EQ(docs->RecordCount(), 0);

    // Customer invoices, chosen from the list.
    const int fatture = pagina->cbTipoDocumento->findText(QStringLiteral("Fatture clienti"));
    ASSERT_GE(fatture, 0);
    pagina->cbTipoDocumento->setFocus();
    while (pagina->cbTipoDocumento->currentIndex() < fatture)
        QTest::keyClick(pagina->cbTipoDocumento, Qt::Key_Down);

    // The search lists the account's invoices of the last year; the one clicked is linked.
    int righe = -1;
    SulDialogo<TFwlra0033d>([&](TFwlra0033d *d) {
        righe = d->grRicerca->model()->rowCount();
        EXPECT_EQ(d->eRagioneSociale->text(), QStringLiteral("Rossi S.r.l."));
        const int numero = d->grRicerca->IndiceColonna(QStringLiteral("Numero"));
        for (int r = 0; r < righe; ++r)
            if (d->grRicerca->model()->index(r, numero).data().toString() == QLatin1String("11"))
                QTest::mouseClick(d->grRicerca->viewport(), Qt::LeftButton, {}, Cella(d->grRicerca, r, numero).center());
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(pagina->btSeleziona, Qt::LeftButton);
    EXPECT_EQ(righe, 5);
    ASSERT_EQ(docs->RecordCount(), 1);
    EXPECT_EQ(docs->State(), dsBrowse);
    EXPECT_EQ(docs->FieldByName(QStringLiteral("KTestaDoc"))->AsInteger(), 2);
    EXPECT_EQ(docs->FieldByName(QStringLiteral("KMovimenti"))->AsInteger(), 100);
    const int colTipo = pagina->grDocumenti->IndiceColonna(QStringLiteral("_TipoDocumento"));
    EXPECT_EQ(pagina->grDocumenti->model()->index(0, colTipo).data().toString(), QStringLiteral("Fatture clienti"));

    // The search left with "&Annulla" adds nothing; the same document twice is refused.
    SulDialogo<TFwlra0033d>([](TFwlra0033d *d) { QTest::mouseClick(d->btAnnulla, Qt::LeftButton); });
    QTest::mouseClick(pagina->btSeleziona, Qt::LeftButton);
    EXPECT_EQ(docs->RecordCount(), 1);
    EXPECT_EQ(docs->State(), dsBrowse);
    SulDialogo<TFwlra0033d>([](TFwlra0033d *d) {
        d->QRicerca->Locate(QStringLiteral("KDoc"), 2, {});
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(pagina->btSeleziona, Qt::LeftButton);
    EXPECT_EQ(docs->RecordCount(), 1);
    EXPECT_EQ(Ui.Messaggi.last().testo, QStringLiteral("Documento già collegato al movimento."));

    // Saved with the movement.
    Tasto(form->eDescrizione, Qt::Key_F10);
    ASSERT_EQ(form->Logica->tMain->State(), dsBrowse);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT KTestaDoc FROM xcom_MovimentiDoc WHERE KMovimenti = 100 AND "
                                          "FlTipoDocumento = 1"))
                  .toInt(),
              2);
    // A new edit starts the type's choice again.
    Tasto(form->eDescrizione, Qt::Key_F3);
    EXPECT_EQ(pagina->Collegamenti->TipoScelto(), -1);

    // Unlinking asks; No keeps the link, Yes removes it, and the save removes it from the company.
    Ui.Rispondi(TRispostaUi::No);
    QTest::mouseClick(pagina->btElimina, Qt::LeftButton);
    EXPECT_EQ(Ui.Domande.last().testo, QStringLiteral("Confermi cancellazione collegamento documento kp7 ?"));
    EXPECT_EQ(docs->RecordCount(), 1);
    Ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(pagina->btElimina, Qt::LeftButton);
    EXPECT_EQ(docs->RecordCount(), 0);
    EXPECT_EQ(Collegati(), 1);
    Tasto(form->eDescrizione, Qt::Key_F10);
    EXPECT_EQ(Collegati(), 0);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(EditorDocumenti, DoppioClicMostraLeRigheDelDocumento)
{
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_MovimentiDoc VALUES (100, 2, 2);"));
    TFWlraViewMovimentiAttivita *form = Apri();
    ASSERT_TRUE(form);
    form->pcPagine->setCurrentWidget(form->tsDocumenti);
    TKDBGriglia *g = form->PaginaDocumenti->grDocumenti;
    ASSERT_EQ(g->model()->rowCount(), 1);
    QStringList viste;
    SulDialogo<Tfwlra0049d>([&](Tfwlra0049d *d) {
        EXPECT_EQ(d->GrigliaAttiva(), d->grOrdini);
        EXPECT_TRUE(d->grOrdini->isVisible());
        EXPECT_FALSE(d->grFatture->isVisible());
        TKDBGriglia *righe = d->grOrdini;
        for (int r = 0; r < righe->model()->rowCount(); ++r)
            viste << righe->model()->index(r, righe->IndiceColonna(QStringLiteral("QtaResidua"))).data().toString() +
                         QLatin1Char('|') +
                         righe->model()->index(r, righe->IndiceColonna(QStringLiteral("_DsStato"))).data().toString();
        QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, Cella(g, 0, 0).center());
    // The residual as the company's quantities show it (whatever decimals the process has set).
    const QString q = Formati().GetDisplay(fnQuantita);
    EXPECT_EQ(viste, (QStringList{FormatFloat(q, 5) + QStringLiteral("|Evasa parzialmente"),
                                  FormatFloat(q, 0) + QStringLiteral("|Evasa")}));
    EXPECT_EQ(viste.value(0).left(2), QStringLiteral("5,"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// ---------------------------------------------------------------- the account's documents frame

namespace
{

struct FrameDocumentiGui : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString::fromLatin1(SQLDocumentiProva), "GlobalDatabase"};
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIXCOM> Modulo;
    QStringList Errori;
    QWidget Host;
    TFFrameDocumenti *Frame = nullptr;

    void Utente(const QString &parametri)
    {
        Ditta.Esegui(QStringLiteral("CREATE TABLE IF NOT EXISTS Versione (IdVersione INTEGER, VersionePGM INTEGER); DELETE FROM Versione; "
                                    "INSERT INTO Versione VALUES (0, 50405); "
                                    "DELETE FROM xcom_Utenti; INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, "
                                    "Parametri) VALUES (5, 'Io', '") +
                     parametri + QStringLiteral("');"));
        Modulo->Leggi_parametri();
        XCOM_Parametri().AnniFlusso = 2;
    }
    void SetUp() override
    {
        UtenteCorrente().Codice = 5;
        UtenteCorrente().Data = EncodeDate(2024, 6, 1);
        XCOM_Parametri() = TXCOM_Parametri();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        ApplConfig.EsercizioAttuale = 2024;
        Modulo = std::make_unique<TDMIXCOM>();
        Modulo->SetDatabase(&Ditta.Db);
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Utente(QStringLiteral("FlFattureCli=1\nFlBolleCli=1\nFlOrdiniCli=1\nFlOfferteCli=1\nFlFattureFor=0\n"
                              "FlBolleFor=1\nFlOrdiniFor=1\nFlOfferteFor=1"));
        Host.resize(900, 400);
        auto *l = new QVBoxLayout(&Host);
        Frame = qobject_cast<TFFrameDocumenti *>(
            TXFrame::CreateFrame(*ClasseFrameRegistrata(QStringLiteral("TFFrameDocumenti")), &Host));
        ASSERT_TRUE(Frame);
        l->addWidget(Frame);
        Host.show();
        QApplication::setActiveWindow(&Host);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
    }
    void TearDown() override
    {
        EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
        delete Frame;
        ProcGestioneEccezioni = nullptr;
        Modulo.reset();
        Contesto.reset();
        ApplConfig = TApplConfig();
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }
    QStringList Pagine()
    {
        QStringList l;
        for (int i = 0; i < Frame->pcDocumenti->count(); ++i)
            if (Frame->pcDocumenti->isTabVisible(i))
                l << Frame->pcDocumenti->tabText(i);
        return l;
    }
    static QStringList Colonna(TKDBGriglia *g, const char *campo)
    {
        QStringList l;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            l << g->model()->index(r, g->IndiceColonna(QLatin1String(campo))).data().toString();
        return l;
    }
};

} // namespace

TEST_F(FrameDocumentiGui, NienteLettoPrimaDelCollegamento)
{
    EXPECT_EQ(Frame->Letture(), 0);
    EXPECT_FALSE(Frame->qDocCli->Active());
    QTest::mouseClick(Frame->pcDocumenti->tabBar(), Qt::LeftButton, {},
                      Frame->pcDocumenti->tabBar()->tabRect(2).center());
    EXPECT_EQ(Frame->Letture(), 0);
}

TEST_F(FrameDocumentiGui, PagineSecondoTipoContoEPermessiLaPrimaVisibileLetta)
{
    Frame->InitForm(QStringLiteral("CL"), QStringLiteral("C1"), 0);
    EXPECT_EQ(Pagine(), (QStringList{"Fatture", "D.D.T.", "Ordini", "Offerte"}));
    EXPECT_EQ(Frame->PaginaAttiva(), pdFatture);
    EXPECT_EQ(Frame->Letture(), 1);
    EXPECT_EQ(Colonna(Frame->grFatture, "_RifDocumento"),
              (QStringList{"00000004", "00000010/Italia", "00000011/Italia", "00000012/Italia", "00000003"}));
    EXPECT_EQ(Colonna(Frame->grFatture, "TipoDocumento"), (QStringList{"N", "F", "N", "P", "R"}));
    EXPECT_EQ(Colonna(Frame->grFatture, "TotDocumentoEuro").value(2).left(3), QStringLiteral("-61"));

    // The same account again (the host's record scrolled): not read again, whatever the page.
    Frame->InitForm(QStringLiteral("CL"), QStringLiteral("C1"), 0);
    EXPECT_EQ(Frame->Letture(), 1);
    // Another page, clicked: read once, with the orders' states.
    QTest::mouseClick(Frame->pcDocumenti->tabBar(), Qt::LeftButton, {},
                      Frame->pcDocumenti->tabBar()->tabRect(2).center());
    EXPECT_EQ(Frame->PaginaAttiva(), pdOrdini);
    EXPECT_EQ(Frame->Letture(), 2);
    EXPECT_EQ(Colonna(Frame->grOrdini, "StatoOrd"), (QStringList{"Inevaso", "Evaso parz", "Evaso Tot", "Annullato"}));
    EXPECT_EQ(Frame->grFatture->DataSource(), nullptr);

    // A provisional customer: only the offers.
    Frame->InitForm(QStringLiteral("CP"), QStringLiteral("P1"), 0);
    EXPECT_EQ(Pagine(), QStringList{"Offerte"});
    EXPECT_EQ(Frame->PaginaAttiva(), pdOfferte);
    EXPECT_EQ(Colonna(Frame->grOfferte, "RagioneSociale"), QStringList{"Nuovo Contatto"});

    // A supplier without the invoices permission opens on the delivery notes.
    Frame->InitForm(QStringLiteral("FO"), QStringLiteral("F1"), 0);
    EXPECT_EQ(Pagine(), (QStringList{"D.D.T.", "Ordini", "Offerte"}));
    EXPECT_EQ(Frame->PaginaAttiva(), pdBolle);
    EXPECT_EQ(Colonna(Frame->grBolle, "_RifDocumento"), QStringList{"00000001"});
    // A provisional supplier: only the offers.
    Frame->InitForm(QStringLiteral("FP"), QStringLiteral("X"), 0);
    EXPECT_EQ(Pagine(), QStringList{"Offerte"});
}

TEST_F(FrameDocumentiGui, PermessiDelClienteEDoppioClic)
{
    Utente(QStringLiteral("FlFattureCli=0\nFlBolleCli=0\nFlOrdiniCli=1\nFlOfferteCli=0"));
    Frame->InitForm(QStringLiteral("CL"), QStringLiteral("C1"), 0);
    EXPECT_EQ(Pagine(), QStringList{"Ordini"});
    EXPECT_EQ(Frame->PaginaAttiva(), pdOrdini);
    TKDBGriglia *g = Frame->grOrdini;
    ASSERT_EQ(g->model()->rowCount(), 4);
    QStringList prodotti;
    SulDialogo<Tfwlra0049d>([&](Tfwlra0049d *d) {
        EXPECT_EQ(d->GrigliaAttiva(), d->grOrdini);
        prodotti = Colonna(d->grOrdini, "IdProdotto");
        QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, Cella(g, 1, 0).center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, Cella(g, 1, 0).center());
    EXPECT_EQ(prodotti, (QStringList{"A1", "A2"}));
}

// ---------------------------------------------------------------- on the demo

namespace
{

// The account's CRM data frame on a copy of the demo, on its "Documenti" tab, for the customer with
// the most kinds of invoice. With KP7_IMMAGINE_DOCUMENTI_DEMO set, the tab is photographed on its
// invoices ("<name>_fatture.png") and orders ("<name>_ordini.png").
struct DocumentiDemo : ::testing::Test {
    QTemporaryDir Dir;
    TAmbienteDemo Demo;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<UiScriptata> Ui;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBArc> Archiviazione;
    std::unique_ptr<TDMIXCOM> Modulo;
    QStringList Errori;
    QWidget Host;
    TFFrameDatiCFP *Frame = nullptr;

    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.filePath(QStringLiteral("impostazioni")));
        Demo = PreparaAmbienteDemo(Dir.path());
        Ui = std::make_unique<UiScriptata>();
        Connessioni = ApriConnessioniDemo(Demo);
        ImpostaUtenteDemo(Demo, *Connessioni->Azienda);
        Contesto = CreaContestoDitta();
        Archiviazione = CreaArchiviazioneDitta(*Connessioni->Azienda);
        Modulo = std::make_unique<TDMIXCOM>();
        Modulo->SetDatabase(Connessioni->Azienda.get());
        Modulo->Leggi_parametri();
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Host.setWindowTitle(QStringLiteral("Cliente"));
        Host.resize(980, 560);
        auto *layout = new QVBoxLayout(&Host);
        layout->setContentsMargins(4, 4, 4, 4);
    }
    void TearDown() override
    {
        delete Frame;
        ProcGestioneEccezioni = nullptr;
        Modulo.reset();
        Archiviazione.reset();
        Contesto.reset();
        Connessioni.reset();
        Ui.reset();
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    void Foto(const QString &suffisso)
    {
        const QString immagine = qEnvironmentVariable("KP7_IMMAGINE_DOCUMENTI_DEMO");
        if (immagine.isEmpty())
            return;
        QTest::qWait(100);
        QString file = immagine;
        file.insert(file.lastIndexOf(QLatin1Char('.')), QLatin1Char('_') + suffisso);
        EXPECT_TRUE(Host.grab().save(file, "PNG")) << file.toStdString();
    }
};

} // namespace

TEST_F(DocumentiDemo, FattureEOrdiniDiUnClienteNellaSchedaDocumenti)
{
    // The customer at its main address with a credit note and the most invoices.
    const QString conto =
        Valore(QStringLiteral("SELECT IdCliente FROM FattureCliTeste WHERE IdClienteTp = 'CL' AND IdDestinazione = 0 "
                              "GROUP BY IdCliente HAVING SUM(IdCausale = 'NC') > 0 ORDER BY COUNT(*) DESC, IdCliente "
                              "LIMIT 1"))
            .toString();
    ASSERT_FALSE(conto.isEmpty());
    Frame = qobject_cast<TFFrameDatiCFP *>(TXFrame::CreateFrame(GetClasseFrame(TFFrameDatiCFP::staticMetaObject), &Host));
    ASSERT_TRUE(Frame);
    Host.layout()->addWidget(Frame);
    Frame->InitForm(&Host, QStringLiteral("CL"));
    ASSERT_TRUE(Frame->GestioneDati(0, QStringLiteral("CL"), conto, 0));
    Frame->InitForm2();
    Host.show();
    QApplication::setActiveWindow(&Host);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
    auto *documenti = qobject_cast<TFFrameDocumenti *>(Frame->FrameDocumenti);
    ASSERT_TRUE(documenti);
    ASSERT_TRUE(Frame->DatiAggPageControl->isTabVisible(Frame->DatiAggPageControl->indexOf(Frame->tsDocumenti)));

    // The tab clicked: the invoices of the years of history, credit notes below zero.
    QTabBar *schede = Frame->DatiAggPageControl->tabBar();
    QTest::mouseClick(schede, Qt::LeftButton, {}, schede->tabRect(Frame->DatiAggPageControl->indexOf(Frame->tsDocumenti)).center());
    ASSERT_EQ(documenti->PaginaAttiva(), pdFatture);
    const int anno = QDate::currentDate().year();
    const int attese = Valore(QStringLiteral("SELECT COUNT(*) FROM FattureCliTeste WHERE IdClienteTp = 'CL' AND "
                                             "IdCliente = '%1' AND IdDestinazione = 0 AND Anno >= %2")
                                  .arg(conto)
                                  .arg(anno - XCOM_Parametri().AnniFlusso))
                           .toInt();
    ASSERT_GT(attese, 0);
    TXClientDataSet *q = documenti->qDocCli;
    EXPECT_EQ(q->RecordCount(), attese);
    int note = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const bool nota = q->FieldByName(QStringLiteral("TipoDocumento"))->AsString() == QLatin1String("N");
        note += nota;
        EXPECT_EQ(q->FieldByName(QStringLiteral("TotDocumentoEuro"))->AsFloat() < 0, nota);
        EXPECT_TRUE(q->FieldByName(QStringLiteral("_RifDocumento"))->AsString().endsWith(QLatin1String("/Italia")));
    }
    EXPECT_GT(note, 0);
    q->First();
    Foto(QStringLiteral("fatture"));

    // The orders, with their states.
    QTabBar *pagine = documenti->pcDocumenti->tabBar();
    QTest::mouseClick(pagine, Qt::LeftButton, {}, pagine->tabRect(documenti->pcDocumenti->indexOf(documenti->tsOrdini)).center());
    ASSERT_EQ(documenti->PaginaAttiva(), pdOrdini);
    EXPECT_GT(documenti->grOrdini->model()->rowCount(), 0);
    Foto(QStringLiteral("ordini"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// The search's dates typed by hand and searched again.
TEST_F(FrameDocumentiGui, RicercaConLeDateScritte)
{
    std::unique_ptr<TFwlra0033d> d(CreaDialogo<TFwlra0033d>(&Host));
    XCOM_Parametri().AnniFlusso = 1;
    d->InitForm(1, 3, QStringLiteral("C1"), QStringLiteral("CL"));
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    EXPECT_EQ(d->eRagioneSociale->text(), QStringLiteral("Rossi S.r.l."));
    EXPECT_EQ(d->QRicerca->RecordCount(), 5);
    // It stands on the document given.
    EXPECT_EQ(d->KDocScelto(), 3);
    const auto scrivi = [&](TKDBEdit *e, const QString &testo) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, testo);
    };
    scrivi(d->eDataDa, QStringLiteral("01/01/2021"));
    scrivi(d->eDataA, QStringLiteral("31/12/2023"));
    QTest::mouseClick(d->btRicerca, Qt::LeftButton);
    QStringList chiavi;
    for (d->QRicerca->First(); !d->QRicerca->Eof(); d->QRicerca->Next())
        chiavi << d->QRicerca->FieldByName(QStringLiteral("KDoc"))->AsString();
    EXPECT_EQ(chiavi, (QStringList{"6", "4"}));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}
