// The activity editor opened by its menu choice on a company with the CRM's tables: the single
// instance, the record keys through the editor's own rules, Esc and closing with the leave question,
// and a movement another client holds.

#include "crm/activities/editor/form_movimenti.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/dlg_memo.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "crm/activities/views/frame_gest_allegati.h"
#include "crm/ditta_crm.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/apri_programma.h"
#include "context/dmi_base.h"
#include "data/client_table.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "registries/dmib_bas.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_scelte.h"
#include "ui/lookup/finestra_ricerca.h"
#include "ui/lookup/zoom_config.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// The search window a key opened, once it shows, with the focus in its search box.
TFRicerca *FinestraRicercaAperta()
{
    TFRicerca *f = nullptr;
    for (int i = 0; i < 200 && !f; ++i) {
        f = qobject_cast<TFRicerca *>(QApplication::activeModalWidget());
        if (!f)
            QTest::qWait(5);
    }
    if (f) {
        QApplication::setActiveWindow(f);
        f->Ricerca->setFocus();
    }
    return f;
}

struct EditorAttivita : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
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
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (0, 2026, 10);
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdTipoAttivita, IdOperatore,
  DataInizio, OraIni, OraIns, Descrizione) VALUES
  (100, 2026, 9, '2026-03-01 00:00:00', 'CL', '00000001', 'TEL', 5, '2026-03-01 00:00:00', 9.0, 9.0, 'prima'),
  (101, 2026, 10, '2026-03-02 00:00:00', 'CL', '00000001', 'TEL', 5, '2026-03-02 00:00:00', 9.0, 9.0, 'seconda');
)"));
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 5;
        u.Data = EncodeDate(2026, 3, 5);
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0013F")});
        XCOM_Parametri() = TXCOM_Parametri();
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

    TFWlraViewMovimentiAttivita *Scegli(const QString &scelta)
    {
        ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), scelta); });
        return qobject_cast<TFWlraViewMovimentiAttivita *>(
            IstanzaScelta(QStringLiteral("TFWlraViewMovimentiAttivita")).data());
    }
    bool Prenotato(int k)
    {
        return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM Prenotazioni WHERE Chiave = '%1'").arg(k)).toInt() > 0;
    }
};

TEST_F(EditorAttivita, LaSceltaApreUnSoloEditorSulMovimento)
{
    TFWlraViewMovimentiAttivita *form = Scegli(QStringLiteral("WLRA0013F;100"));
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString() << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Movimenti Attività"));
    EXPECT_EQ(form->Logica->tMain->FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("prima"));
    EXPECT_EQ(form->eNumero->text(), QStringLiteral("9"));
    EXPECT_EQ(form->eDescrizione->DataField(), QStringLiteral("Descrizione"));
    EXPECT_TRUE(form->eDescrizione->Field());
    EXPECT_EQ(form->eDescrizione->text(), QStringLiteral("prima"));
    EXPECT_EQ(form->eRagioneSociale->text(), QStringLiteral("Uno"));
    EXPECT_EQ(form->pcPagine->currentWidget(), form->tsAllegati);
    // Without destinations in the CRM's parameters and without the projects module: no panels.
    EXPECT_FALSE(form->pnDestinazione->isVisibleTo(form));
    EXPECT_FALSE(form->pnProgetto->isVisibleTo(form));
    // An agent may be typed by a user who is not an agent.
    EXPECT_FALSE(form->eIdAgente1->ReadOnly());
    // Asked again: told, and the open editor stays as it is.
    EXPECT_EQ(Scegli(QStringLiteral("WLRA0013F;101")), form);
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Gestione movimenti attività già attiva"));
    EXPECT_EQ(form->eDescrizione->text(), QStringLiteral("prima"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(EditorAttivita, ChiaveNonNumericaApreGliUltimi)
{
    TFWlraViewMovimentiAttivita *form = Scegli(QStringLiteral("WLRA0013F;ABC"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Logica->tMain->RecordCount(), 2);
    EXPECT_EQ(form->eDescrizione->text(), QStringLiteral("seconda"));
}

TEST_F(EditorAttivita, TastiDiModificaEscEChiusura)
{
    TFWlraViewMovimentiAttivita *form = Scegli(QStringLiteral("WLRA0013F;101"));
    ASSERT_TRUE(form);
    form->eDescrizione->setFocus();
    // Typing alone does not edit: the movement is reserved first.
    QTest::keyClicks(form->eDescrizione, QStringLiteral("x"));
    EXPECT_EQ(form->Logica->tMain->State(), dsBrowse);
    QTest::keyClick(form->eDescrizione, Qt::Key_F3);
    ASSERT_EQ(form->Logica->tMain->State(), dsEdit);
    EXPECT_TRUE(Prenotato(101));
    // The edit starts from the account; the user goes to the description.
    EXPECT_EQ(QApplication::focusWidget(), form->eIdConto);
    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->eDescrizione, QStringLiteral("cambiata"));

    // Esc: the leave question, No by default keeps the edit.
    QTest::keyClick(form->eDescrizione, Qt::Key_Escape);
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Conferma abbandono documento ?"));
    EXPECT_EQ(form->Logica->tMain->State(), dsEdit);
    // Closing asks the same; refused, the editor stays.
    QMdiSubWindow *finestra = Principale.AreaMDI()->subWindowList().value(0);
    ASSERT_TRUE(finestra);
    finestra->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(IstanzaScelta(QStringLiteral("TFWlraViewMovimentiAttivita")));
    EXPECT_EQ(Ui.Domande.size(), 2);
    EXPECT_EQ(form->Logica->tMain->State(), dsEdit);

    // Saved with its key: confirmation, the row written, the reservation released.
    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_F10);
    EXPECT_EQ(Ui.Domande.last().testo, QStringLiteral("Conferma registrazione?"));
    EXPECT_EQ(form->Logica->tMain->State(), dsBrowse);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT Descrizione FROM xcom_Movimenti WHERE KMovimenti = 101")).toString(),
              QStringLiteral("cambiata"));
    EXPECT_FALSE(Prenotato(101));
    // After the save the focus is on the account code, ready for the next movement.
    EXPECT_EQ(QApplication::focusWidget(), form->eIdConto);

    // Edited again and left with Esc answered Yes: back to browsing, released.
    QTest::keyClick(form->eIdConto, Qt::Key_F3);
    ASSERT_EQ(form->Logica->tMain->State(), dsEdit);
    Ui.Rispondi(TRispostaUi::Si);
    QTest::keyClick(form->eIdConto, Qt::Key_Escape);
    EXPECT_EQ(form->Logica->tMain->State(), dsBrowse);
    EXPECT_FALSE(Prenotato(101));
    // Browsing, Esc closes and the choice may open the editor again.
    QPointer<TFWlraViewMovimentiAttivita> guardia = form;
    const int domande = Ui.Domande.size();
    // The key goes where the user is: the cancel put the focus back on the account code.
    EXPECT_EQ(QApplication::focusWidget(), form->eIdConto);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(Ui.Domande.size(), domande);
    EXPECT_EQ(form->Logica->tMain->State(), dsBrowse);
    EXPECT_TRUE(form->IsClosed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guardia);
    EXPECT_FALSE(IstanzaScelta(QStringLiteral("TFWlraViewMovimentiAttivita")));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(EditorAttivita, CambiandoIlTipoContoSiSvuotaIlCodice)
{
    TFWlraViewMovimentiAttivita *form = Scegli(QStringLiteral("WLRA0013F;101"));
    ASSERT_TRUE(form);
    // The kinds of the dictionary; the provisional suppliers only from version 303.
    EXPECT_EQ(form->cbIdContoTp->Items(), (QStringList{QStringLiteral("Cliente"), QStringLiteral("Fornitore"),
                                                       QStringLiteral("Cl.Provv."), QStringLiteral("Lead")}));
    EXPECT_EQ(form->cbIdContoTp->currentText(), QStringLiteral("Cliente"));
    EXPECT_EQ(form->eIdConto->text(), QStringLiteral("00000001"));
    // The code's maintenance is the registry of the kind: the customers'...
    EXPECT_EQ(form->eIdConto->ManutenzioneS(), QStringLiteral("WLRA0051F"));
    form->cbIdContoTp->setFocus();
    QTest::keyClick(form->cbIdContoTp, Qt::Key_F3);
    ASSERT_EQ(form->Logica->tMain->State(), dsEdit);
    // Typed: the kind starting with the letter, written as the focus leaves.
    form->cbIdContoTp->setFocus();
    QTest::keyClicks(form->cbIdContoTp, QStringLiteral("F"));
    QTest::keyClick(form->cbIdContoTp, Qt::Key_Tab);
    EXPECT_EQ(form->cbIdContoTp->currentText(), QStringLiteral("Fornitore"));
    EXPECT_EQ(form->Logica->tMain->FieldByName(QStringLiteral("IdContoTp"))->AsString(), QStringLiteral("FO"));
    EXPECT_EQ(form->eIdConto->text(), QString());
    EXPECT_EQ(form->Logica->tMain->FieldByName(QStringLiteral("IdConto"))->AsString(), QString());
    // ...then the suppliers'.
    EXPECT_EQ(form->eIdConto->ManutenzioneS(), QStringLiteral("WLRA0052F"));
    // The account search now looks among the suppliers.
    EXPECT_EQ(form->Logica->FiltroRicerca(QStringLiteral("IdConto")),
              QStringLiteral("IdDestinazione = 0 AND  IdContoTp = N'FO' "));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(EditorAttivita, LaGrigliaDelleTrattativeSegueIlMovimento)
{
    TFWlraViewMovimentiAttivita *form = Scegli(QStringLiteral("WLRA0013F;101"));
    ASSERT_TRUE(form);
    form->pcPagine->setCurrentWidget(form->tsTrattative);
    TDataSet *righe = form->Logica->cdsTrattative;
    // Browsing the movement, the grid adds nothing.
    form->grTrattative->setFocus();
    QTest::keyClick(form->grTrattative, Qt::Key_F4);
    EXPECT_EQ(righe->State(), dsBrowse);
    // Edited, a new row takes the movement's key, currency and start.
    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_F3);
    ASSERT_EQ(form->Logica->tMain->State(), dsEdit);
    form->grTrattative->setFocus();
    QTest::keyClick(form->grTrattative, Qt::Key_F4);
    ASSERT_EQ(righe->State(), dsInsert);
    EXPECT_EQ(righe->FieldByName(QStringLiteral("KMovimenti"))->AsInteger(), 101);
    EXPECT_EQ(righe->FieldByName(QStringLiteral("Data"))->AsDateTime(), EncodeDate(2026, 3, 2));
    righe->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(4);
    righe->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(5);
    EXPECT_DOUBLE_EQ(righe->FieldByName(QStringLiteral("Importo"))->AsFloat(), 20);
    // F10 from the grid saves the movement with its rows.
    QTest::keyClick(form->grTrattative, Qt::Key_F10);
    EXPECT_EQ(form->Logica->tMain->State(), dsBrowse);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT Importo FROM xcom_MovimentiTrattative WHERE KMovimenti = 101"))
                  .toDouble(),
              20);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// The attachment chosen while the movement is edited stays pending in the frame until the editor's
// save writes it with the movement; a cancelled edit writes nothing.
TEST_F(EditorAttivita, LAllegatoAggiuntoSiScriveColMovimento)
{
    QTemporaryDir documenti;
    XCOM_Parametri().PathDocumenti = documenti.filePath(QStringLiteral("doc/"));
    const QString sorgente = documenti.filePath(QStringLiteral("listino.pdf"));
    {
        QFile f(sorgente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dati");
    }
    TFWlraViewMovimentiAttivita *form = Scegli(QStringLiteral("WLRA0013F;101"));
    ASSERT_TRUE(form);
    auto *frame = qobject_cast<TFFrameGestAllegati *>(form->FrameAllegati);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->parentWidget(), form->tsAllegati);
    EXPECT_EQ(form->FrameDatiCFP->vIdConto(), QStringLiteral("00000001"));
    const auto righe = [&] {
        return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll WHERE KMovimenti = 101")).toInt();
    };

    // Added and then abandoned: no row.
    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_F3);
    ASSERT_EQ(form->Logica->tMain->State(), dsEdit);
    ASSERT_TRUE(frame->sbRicDocumento->isVisible());
    Ui.RispondiFileApertura(sorgente);
    QTest::mouseClick(frame->sbRicDocumento, Qt::LeftButton);
    EXPECT_EQ(frame->cdsAllegati()->State(), dsInsert);
    Ui.Rispondi(TRispostaUi::Si);
    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_Escape);
    ASSERT_EQ(form->Logica->tMain->State(), dsBrowse);
    EXPECT_EQ(righe(), 0);
    EXPECT_EQ(frame->cdsAllegati()->RecordCount(), 0);
    EXPECT_FALSE(frame->sbRicDocumento->isVisible());

    // Added and saved with F10: the row is the movement's.
    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_F3);
    ASSERT_EQ(form->Logica->tMain->State(), dsEdit);
    Ui.RispondiFileApertura(sorgente);
    QTest::mouseClick(frame->sbRicDocumento, Qt::LeftButton);
    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_F10);
    EXPECT_EQ(form->Logica->tMain->State(), dsBrowse);
    EXPECT_EQ(righe(), 1);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT Descrizione FROM xcom_MovimentiAll WHERE KMovimenti = 101")).toString(),
              QStringLiteral("listino.pdf"));
    EXPECT_EQ(frame->cdsAllegati()->RecordCount(), 1);
    EXPECT_FALSE(frame->sbRicDocumento->isVisible());
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// The navigator's buttons run the editor's own commands: editing reserves, cancelling asks and
// releases, saving goes through the editor's save, and the moves wait while a movement is edited.
TEST_F(EditorAttivita, IPulsantiDelNavigatoreUsanoIComandiDellEditor)
{
    TFWlraViewMovimentiAttivita *form = Scegli(QStringLiteral("WLRA0013F;ABC"));
    ASSERT_TRUE(form);
    auto *nav = new TDBNavigatore(form);
    nav->SetDataSource(form->DSMain);
    nav->SetMuoviSuEdit(true);
    nav->setGeometry(10, 420, 300, 25);
    nav->show();
    TXTable *m = form->Logica->tMain;
    const auto premi = [&](TNavigateBtn b) { QTest::mouseClick(nav->Pulsante(b), Qt::LeftButton); };
    const auto descrizione = [&] { return m->FieldByName(QStringLiteral("Descrizione"))->AsString(); };
    ASSERT_EQ(descrizione(), QStringLiteral("seconda"));

    premi(nbPrior);
    EXPECT_EQ(descrizione(), QStringLiteral("prima"));
    premi(nbLast);
    EXPECT_EQ(descrizione(), QStringLiteral("seconda"));

    premi(nbEdit);
    ASSERT_EQ(m->State(), dsEdit);
    EXPECT_TRUE(Prenotato(101));
    m->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("dal navigatore"));
    // Moving would post past the save: nothing moves.
    premi(nbFirst);
    EXPECT_EQ(m->State(), dsEdit);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT Descrizione FROM xcom_Movimenti WHERE KMovimenti = 101")).toString(),
              QStringLiteral("seconda"));
    // Cancel asks; No keeps the edit, Yes leaves it and releases the movement.
    premi(nbCancel);
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Conferma abbandono documento ?"));
    EXPECT_EQ(m->State(), dsEdit);
    Ui.Rispondi(TRispostaUi::Si);
    premi(nbCancel);
    EXPECT_EQ(m->State(), dsBrowse);
    EXPECT_EQ(descrizione(), QStringLiteral("seconda"));
    EXPECT_FALSE(Prenotato(101));

    // Edited again and posted: the editor's save, with its confirmation.
    premi(nbEdit);
    ASSERT_EQ(m->State(), dsEdit);
    m->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("dal navigatore"));
    premi(nbPost);
    EXPECT_EQ(Ui.Domande.last().testo, QStringLiteral("Conferma registrazione?"));
    EXPECT_EQ(m->State(), dsBrowse);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT Descrizione FROM xcom_Movimenti WHERE KMovimenti = 101")).toString(),
              QStringLiteral("dal navigatore"));
    EXPECT_FALSE(Prenotato(101));

    // Insert: the editor's new movement, the user as its operator.
    premi(nbInsert);
    ASSERT_EQ(m->State(), dsInsert);
    EXPECT_EQ(m->FieldByName(QStringLiteral("IdOperatore"))->AsInteger(), 5);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// An agent user's account search, through the real search window: customers only, without their
// destinations, and only the agent's own; a row is picked with the keys. The agent the account gives
// the movement cannot be typed over.
TEST_F(EditorAttivita, LaRicercaDelContoDiUnAgenteMostraSoloISuoiClienti)
{
    Ditta.Esegui(QStringLiteral(R"(
UPDATE Clienti SET IdAgente1 = 'A1';
UPDATE xcom_Movimenti SET IdAgente1 = 'A1';
INSERT INTO Clienti (IdConto, RagioneSociale, IdAgente1) VALUES ('00000002', 'Due', 'A1'), ('00000003', 'Tre', 'B2');
INSERT INTO Fornitori (IdConto, RagioneSociale, IdAgente1) VALUES ('00000009', 'Fornitore', 'A1');
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale)
  VALUES ('CL', '00000002', 1, 'Due magazzino');
INSERT INTO Agenti (IdAgente, DsAgente) VALUES ('A1', 'Agente uno'), ('B2', 'Agente due');
)"));
    // The program's searches, over the company's descriptors.
    TXZoomConfig::CreateInstance(false, nullptr, 0);
    TXZoomConfig::SetConnessioneDizionario(&Ditta.Db);
    ProcRicercaControllo = RicercaControllo;
    struct Ripristina {
        ~Ripristina()
        {
            TXZoomConfig::SetConnessioneDizionario(nullptr);
            ProcRicercaControllo = nullptr;
        }
    } ripristina;
    XCOM_Parametri().TipoUtente = 1;
    XCOM_Parametri().FlAbilitaDD = true;
    TXMemTable *utente = Modulo->lkUtenteAttivo();
    utente->SetDatabase(&Ditta.Db);
    utente->Open();
    utente->FieldByName(QStringLiteral("IdAgente"))->SetAsString(QStringLiteral("A1"));
    TFWlraViewMovimentiAttivita *form = Scegli(QStringLiteral("WLRA0013F;101"));
    ASSERT_TRUE(form) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(form->pnDestinazione->isVisibleTo(form));
    EXPECT_FALSE(form->pnProgetto->isVisibleTo(form));
    EXPECT_EQ(form->eDsAgente->text(), QStringLiteral("Agente uno"));
    form->eIdConto->setFocus();
    QTest::keyClick(form->eIdConto, Qt::Key_F3);
    ASSERT_EQ(form->Logica->tMain->State(), dsEdit);

    QStringList righe;
    bool vista = false;
    QTimer::singleShot(0, [&] {
        TFRicerca *f = FinestraRicercaAperta();
        if (!f)
            return;
        vista = true;
        TXQuery &q = *f->qFind;
        for (q.First(); !q.Eof(); q.Next())
            righe << q.FieldByName(QStringLiteral("IdContoTp"))->AsString() + QLatin1Char('/') +
                         q.FieldByName(QStringLiteral("IdConto"))->AsString() + QLatin1Char('/') +
                         q.FieldByName(QStringLiteral("IdDestinazione"))->AsString();
        // The code typed narrows the list; Enter again takes the row.
        QTest::keyClicks(f->Ricerca, QStringLiteral("00000002"));
        QTest::keyClick(f->Ricerca, Qt::Key_Return);
        QTest::keyClick(f->Ricerca, Qt::Key_Return);
        if (f->isVisible())
            f->reject();
    });
    QTest::keyClick(form->eIdConto, Qt::Key_F9);
    ASSERT_TRUE(vista) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString() << Errori.join(QLatin1Char('|')).toStdString();
    // Sorted by the code the text is typed into; the supplier, the destination and the other agent's
    // customer left out.
    EXPECT_EQ(righe, (QStringList{QStringLiteral("CL/00000001/0"), QStringLiteral("CL/00000002/0")}));
    TXTable *m = form->Logica->tMain;
    EXPECT_EQ(m->FieldByName(QStringLiteral("IdConto"))->AsString(), QStringLiteral("00000002"));
    EXPECT_EQ(m->FieldByName(QStringLiteral("_RagioneSociale"))->AsString(), QStringLiteral("Due"));
    EXPECT_EQ(form->eRagioneSociale->text(), QStringLiteral("Due"));

    // The agent's field: read-only for the agent, whatever is typed there.
    EXPECT_TRUE(form->eIdAgente1->ReadOnly());
    form->pcPagine->setCurrentWidget(form->tsAltriDati);
    form->eIdAgente1->setFocus();
    QTest::keyClicks(form->eIdAgente1, QStringLiteral("B2"));
    QTest::keyClick(form->eIdAgente1, Qt::Key_Tab);
    EXPECT_EQ(m->FieldByName(QStringLiteral("IdAgente1"))->AsString(), QStringLiteral("A1"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(EditorAttivita, UnMovimentoTenutoDaAltriNonSiModifica)
{
    TXDatabase altro;
    altro.SetDatabaseName(QStringLiteral("AltroClient"));
    altro.SetTipoDataBase(tdbSQLite);
    altro.Params().SetValues(QStringLiteral("Database"), Ditta.Db.Params().Values(QStringLiteral("Database")));
    altro.Open();
    ASSERT_TRUE(altro.Prenota(QStringLiteral("xcom_Movimenti"), QStringLiteral("WLRA0013F"), QStringLiteral("100")));
    TFWlraViewMovimentiAttivita *form = Scegli(QStringLiteral("WLRA0013F;100"));
    ASSERT_TRUE(form);
    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_F3);
    EXPECT_EQ(form->Logica->tMain->State(), dsBrowse);
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Movimento in uso da altro utente")});
}

} // namespace

TEST_F(EditorAttivita, LeNoteDellAttivitaSiModificanoSoloInModifica)
{
    TFWlraViewMovimentiAttivita *form = Scegli(QStringLiteral("WLRA0013F;101"));
    ASSERT_TRUE(form);
    // Opens the memo dialog over the button and reports what it showed, then types and saves.
    const auto apri = [&](bool &solaLettura, QString &titolo) {
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TFDlgMemo *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            titolo = d->windowTitle();
            solaLettura = d->Memo->isReadOnly();
            if (!solaLettura) {
                d->Memo->setFocus();
                QTest::keyClicks(d->Memo, QStringLiteral("da richiamare"));
                QTest::mouseClick(d->btSalva, Qt::LeftButton);
            } else {
                d->reject();
            }
        });
        QTest::mouseClick(form->btNoteAttivita, Qt::LeftButton);
    };
    bool solaLettura = false;
    QString titolo;
    apri(solaLettura, titolo);
    EXPECT_TRUE(solaLettura);
    EXPECT_EQ(titolo, QStringLiteral("Note Attività"));

    // The dialog gone, the main window takes the keys again.
    QApplication::setActiveWindow(&Principale);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Principale));
    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_F3);
    ASSERT_EQ(form->Logica->tMain->State(), dsEdit);
    apri(solaLettura, titolo);
    EXPECT_FALSE(solaLettura);
    EXPECT_EQ(form->Logica->tMain->FieldByName(QStringLiteral("Note"))->AsString(), QStringLiteral("da richiamare"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}
