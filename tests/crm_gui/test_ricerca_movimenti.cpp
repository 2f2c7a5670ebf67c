// The activity editor's dialogs driven by keys and mouse: the movements search behind the editor's
// number (OK only with rows, a double click choosing the movement the editor then stands on), the
// case completion with the type's check swapped and put back, and an account's competitor data.

#include "crm/activities/editor/dialoghi_movimenti.h"
#include "crm/activities/editor/form_movimenti.h"
#include "crm/lists/mail/invio_docs.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/ditta_crm.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "data/client_table.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "registries/dmib_bas.h"
#include "shell/menu/scelte.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_tk.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/registro_scelte.h"
#include "ui/lookup/finestra_ricerca.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

struct DialoghiEditor : ::testing::Test {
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
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (5, 'Io'), (7, 'Verdi');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('TEL', 'Telefonata');
INSERT INTO xcom_TipoPratic (IdTipoPra, DsTipoPra) VALUES ('GAR', 'Garanzia');
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (3, 2026, 7);
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdTipoAttivita, IdOperatore,
  DataInizio, OraIni, OraIns, Descrizione) VALUES
  (100, 2026, 9, '2026-03-01 00:00:00', 'CL', '00000001', 'TEL', 5, '2026-03-01 00:00:00', 9.0, 9.0, 'prima'),
  (101, 2026, 10, '2026-03-02 00:00:00', 'CL', '00000001', 'TEL', 5, '2026-03-02 00:00:00', 9.0, 9.0, 'seconda'),
  (102, 2026, 11, '2026-03-03 00:00:00', 'CL', '00000001', 'TEL', 5, '2026-03-03 00:00:00', 9.0, 9.0, 'terza');
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) VALUES (100, 7, 0), (102, 5, 0);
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
        ProcRicercaControllo = RicercaControllo;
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
        ProcRicercaControllo = nullptr;
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    TFWlraViewMovimentiAttivita *Editor()
    {
        ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0013F;0")); });
        return qobject_cast<TFWlraViewMovimentiAttivita *>(
            IstanzaScelta(QStringLiteral("TFWlraViewMovimentiAttivita")).data());
    }

    // Runs `passi` on the modal dialog of class D once it is shown and active.
    template <class D> static void SulDialogo(const std::function<void(D *)> &passi)
    {
        QTimer::singleShot(0, [passi] {
            auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            QApplication::setActiveWindow(d);
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            passi(d);
            // Whatever failed above, the dialog must not stay open.
            if (d->isVisible())
                d->reject();
        });
    }
    static void Scrivi(QWidget *e, const QString &testo)
    {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    static qint64 Chiave(TFWlraViewMovimentiAttivita *f)
    {
        return f->Logica->tMain->FieldByName(QStringLiteral("KMovimenti"))->AsLargeInt();
    }
};

} // namespace

TEST_F(DialoghiEditor, RicercaDalNumeroPortaLEditorSulMovimentoScelto)
{
    TFWlraViewMovimentiAttivita *form = Editor();
    ASSERT_TRUE(form) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Chiave(form), 102);

    bool provato = false;
    SulDialogo<TFWlraViewDMovimentiAttivitaRicerca>([&](TFWlraViewDMovimentiAttivitaRicerca *d) {
        provato = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Ricerca Movimenti"));
        // The descriptor's defaults mean "any".
        EXPECT_EQ(d->tXcom0013d->FieldByName(QStringLiteral("IdContoTp"))->AsString(), QStringLiteral("ZZ"));
        EXPECT_EQ(d->tXcom0013d->FieldByName(QStringLiteral("FlStato"))->AsInteger(), 99);
        EXPECT_EQ(d->tXcom0013d->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger(), -1);
        EXPECT_FALSE(d->btOk->isEnabled());
        EXPECT_FALSE(d->eIdDestinazione->isVisible());

        // Nothing found: OK stays disabled.
        Scrivi(d->eNumero, QStringLiteral("99"));
        QTest::mouseClick(d->btRicerca, Qt::LeftButton);
        EXPECT_EQ(d->FrameMov->qRicerca->RecordCount(), 0);
        EXPECT_FALSE(d->btOk->isEnabled());

        // By the assigned user: the list narrows to movement 100.
        Scrivi(d->eNumero, QStringLiteral("0"));
        Scrivi(d->eIdOperatore2, QStringLiteral("7"));
        EXPECT_EQ(d->_DsOperatore2->text(), QStringLiteral("Verdi"));
        QTest::mouseClick(d->btRicerca, Qt::LeftButton);
        ASSERT_EQ(d->FrameMov->qRicerca->RecordCount(), 1);
        EXPECT_TRUE(d->btOk->isEnabled());
        EXPECT_TRUE(d->btOk->isDefault());
        TKDBGriglia *g = d->FrameMov->KDBGrigliaMovAtt;
        const QRect cella = g->visualRect(g->model()->index(0, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cella.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cella.center());
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->_KMovimenti, 100);
    });
    form->eNumero->setFocus();
    QTest::keyClick(form->eNumero, Qt::Key_F9);
    ASSERT_TRUE(provato);
    // The editor shows the search's movements without the assigned user's limit, on the chosen one.
    EXPECT_EQ(Chiave(form), 100);
    EXPECT_EQ(form->Logica->tMain->RecordCount(), 3);
    EXPECT_EQ(form->eNumero->text(), QStringLiteral("9"));
    EXPECT_EQ(form->eDescrizione->text(), QStringLiteral("prima"));

    // The same dialog again, its criteria kept; cancelled, the editor stays where it is.
    TFWlraViewDMovimentiAttivitaRicerca *primo = form->findChild<TFWlraViewDMovimentiAttivitaRicerca *>();
    provato = false;
    SulDialogo<TFWlraViewDMovimentiAttivitaRicerca>([&](TFWlraViewDMovimentiAttivitaRicerca *d) {
        provato = true;
        EXPECT_EQ(d, primo);
        EXPECT_EQ(d->eIdOperatore2->text(), QStringLiteral("7"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(form->eNumero, Qt::Key_F9);
    EXPECT_TRUE(provato);
    EXPECT_EQ(Chiave(form), 100);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(DialoghiEditor, CreaPraticaDalPulsanteDellEditor)
{
    TFWlraViewMovimentiAttivita *form = Editor();
    ASSERT_TRUE(form);
    auto *bt = form->findChild<QPushButton *>(QStringLiteral("btNewPratica"));
    ASSERT_TRUE(bt);
    EXPECT_FALSE(bt->isVisible()); // browsing
    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_F3);
    ASSERT_EQ(form->Logica->tMain->State(), dsEdit);
    EXPECT_TRUE(bt->isVisible());

    Ui.Rispondi(TRispostaUi::Si);
    bool provato = false;
    SulDialogo<TFWlraViewDMovimentiAttivitaPratica>([&](TFWlraViewDMovimentiAttivitaPratica *d) {
        provato = true;
        EXPECT_EQ(d->eDsPratica->text(), QStringLiteral("terza"));
        Scrivi(d->eIdTipoPra, QStringLiteral("GAR"));
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(bt, Qt::LeftButton);
    ASSERT_TRUE(provato);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT IdTipoPra FROM xcom_Pratiche WHERE AnnoPra = 2026 AND NumeroPra = 8"))
                  .toString(),
              QStringLiteral("GAR"));
    EXPECT_EQ(form->Logica->tMain->FieldByName(QStringLiteral("NumeroPra"))->AsInteger(), 8);
    // The movement has its case: no second one.
    EXPECT_FALSE(bt->isVisible());
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(DialoghiEditor, PraticaControllaIlTipoERestituisceIlControlloDellaRiga)
{
    TXClientTable pratica;
    pratica.SetDBConnection(&Ditta.Db);
    pratica.SetXTableName(QStringLiteral("xcom_Pratiche"));
    pratica.SetXWhereVuoto(QStringLiteral("NumeroPra = -1"));
    pratica.Open();
    pratica.Append();
    int controlliRiga = 0;
    TField *tipo = pratica.FieldByName(QStringLiteral("IdTipoPra"));
    tipo->OnValidate = [&](TField *) { ++controlliRiga; };

    bool provato = false;
    SulDialogo<TFWlraViewDMovimentiAttivitaPratica>([&](TFWlraViewDMovimentiAttivitaPratica *d) {
        provato = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Creazione Pratica"));
        EXPECT_FALSE(d->btAnnulla->isVisible());
        Scrivi(d->eDsPratica, QStringLiteral("Reclamo"));
        // An unknown type is refused and the focus stays on it.
        Scrivi(d->eIdTipoPra, QStringLiteral("NO"));
        EXPECT_TRUE(d->eIdTipoPra->hasFocus());
        EXPECT_EQ(Errori, QStringList{QStringLiteral("Tipo pratica non valido !")});
        Scrivi(d->eIdTipoPra, QStringLiteral("GAR"));
        EXPECT_EQ(d->_DsTipoPra->text(), QStringLiteral("Garanzia"));
        d->cbFlAssocia->setFocus();
        QTest::keyClick(d->cbFlAssocia, Qt::Key_Space);
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Accepted);
    });
    std::unique_ptr<TFWlraViewDMovimentiAttivitaPratica> d(
        CreaDialogo<TFWlraViewDMovimentiAttivitaPratica>(&Principale));
    d->InitForm(&pratica);
    d->exec();
    ASSERT_TRUE(provato);
    EXPECT_EQ(controlliRiga, 0);
    EXPECT_EQ(pratica.FieldByName(QStringLiteral("DsPratica"))->AsString(), QStringLiteral("Reclamo"));
    EXPECT_EQ(tipo->AsString(), QStringLiteral("GAR"));
    EXPECT_EQ(pratica.FieldByName(QStringLiteral("FlAssocia"))->AsInteger(), 1);
    // The row's own check is back.
    tipo->SetAsString(QStringLiteral("XX"));
    EXPECT_EQ(controlliRiga, 1);
}

TEST_F(DialoghiEditor, DatiConcorrenzaEAssociazioniPerTipo)
{
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Famiglie (IdFamiglia, DsFamiglia) VALUES (1, 'Macchine');
INSERT INTO xcom_Concorrenti (IdConcorrente, DsConcorrente) VALUES (2, 'Rivale');
INSERT INTO xcom_Prodotti (IdProdotto, DsProdotto, IdFamiglia, IdConcorrente) VALUES ('P1', 'Tornio', 1, 2);
INSERT INTO xcom_DatiConcCFP (KDettaglio, IdContoTp, IdConto, IdDestinazione, IdFamiglia, IdConcorrente, IdProdotto,
  Quantita, Valore, Descrizione) VALUES (1, 'CL', '00000001', 0, 1, 2, 'P1', 3, 1500, 'in uso');
)"));
    std::unique_ptr<TFWlraViewDMovimentiAttivitaDatiConc> d(
        CreaDialogo<TFWlraViewDMovimentiAttivitaDatiConc>(&Principale));
    const auto visibile = [&](QWidget *p) { return d->pcPagine->isTabVisible(d->pcPagine->indexOf(p)); };
    EXPECT_FALSE(visibile(d->tsConcorrenza));
    EXPECT_FALSE(visibile(d->tsAssInfo));
    EXPECT_FALSE(d->btOk->isVisibleTo(d.get()));
    d->InitForm(1, QStringLiteral("CL"), QStringLiteral("00000001"));
    EXPECT_TRUE(visibile(d->tsConcorrenza));
    EXPECT_FALSE(visibile(d->tsAssInfo));
    EXPECT_EQ(d->pcPagine->currentWidget(), d->tsConcorrenza);
    ASSERT_EQ(d->qLeggiConc->RecordCount(), 1);
    EXPECT_EQ(d->qLeggiConc->FieldByName(QStringLiteral("DsProdotto"))->AsString(), QStringLiteral("Tornio"));

    // From the editor's button, on the movement's account.
    TFWlraViewMovimentiAttivita *form = Editor();
    ASSERT_TRUE(form);
    auto *bt = form->findChild<QPushButton *>(QStringLiteral("btDatiConcorrenza"));
    ASSERT_TRUE(bt);
    int righe = -1;
    SulDialogo<TFWlraViewDMovimentiAttivitaDatiConc>([&](TFWlraViewDMovimentiAttivitaDatiConc *dlg) {
        righe = dlg->qLeggiConc->RecordCount();
        EXPECT_EQ(dlg->pcPagine->currentWidget(), dlg->tsConcorrenza);
        QTest::mouseClick(dlg->btAnnulla, Qt::LeftButton);
    });
    QTest::mouseClick(bt, Qt::LeftButton);
    EXPECT_EQ(righe, 1);

    std::unique_ptr<TFWlraViewDMovimentiAttivitaDatiConc> a(
        CreaDialogo<TFWlraViewDMovimentiAttivitaDatiConc>(&Principale));
    a->InitForm(2, QStringLiteral("CL"), QStringLiteral("0'1"));
    EXPECT_EQ(a->pcPagine->currentWidget(), a->tsAssInfo);
    EXPECT_FALSE(a->pcPagine->isTabVisible(a->pcPagine->indexOf(a->tsConcorrenza)));
    EXPECT_TRUE(Modulo->qLeggiAss()->Active());
    EXPECT_TRUE(Modulo->qLeggiInfo()->Active());
}

TEST_F(DialoghiEditor, EmailInternaDalPulsanteDellEditor)
{
    struct InvioRegistrato : TDMIXCOM_InviaDocs {
        QList<int> Movimenti;
        bool InviaEmail(TEmailFaxInfo &info) override
        {
            Movimenti << info.Kmovimento;
            return true;
        }
    } invio;
    ASSERT_EQ(DMIXCOM_InviaDocs(), &invio);
    TFWlraViewMovimentiAttivita *form = Editor();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->btGeneraEmail->isEnabled());
    const int k = form->Logica->tMain->FieldByName(QStringLiteral("KMovimenti"))->AsInteger();
    ASSERT_EQ(form->Logica->tMain->FieldByName(QStringLiteral("FlMailInterna"))->AsInteger(), 0);
    QTest::mouseClick(form->btGeneraEmail, Qt::LeftButton);
    EXPECT_EQ(invio.Movimenti, QList<int>{k});
    EXPECT_EQ(form->Logica->tMain->FieldByName(QStringLiteral("FlMailInterna"))->AsInteger(), 1);
    // The second click asks; No (the default) sends nothing.
    QTest::mouseClick(form->btGeneraEmail, Qt::LeftButton);
    EXPECT_EQ(invio.Movimenti.size(), 1);
    ASSERT_FALSE(Ui.Domande.isEmpty());
    EXPECT_EQ(Ui.Domande.last().testo, QStringLiteral("Email interna già inviata, confermi nuovo invio ?"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}
