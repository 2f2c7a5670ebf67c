// The to-do lists, the appointment dialog and the personal notes on a copy of the demo, opened by
// their menu choices as user 1 (the administrator) on today's working date. With KP7_SCHERMATE set
// to a folder (and a real screen, e.g. under xvfb-run) the forms are also photographed there.

#include "crm/activities/analyses/appunti.h"
#include "crm/activities/analyses/todo_telemarketing.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/appuntamento.h"
#include "crm/activities/views/appuntamento_dlg.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/activities/views/todo_list.h"
#include "crm/registra_crm.h"
#include "demo_crm_gui.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/demo.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <cmath>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

struct ToDoDemo : DemoCRMGui {
    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0015D"), QStringLiteral("WLRA0045D"),
                            QStringLiteral("WLRA0038F")},
                 .Classi = {QStringLiteral("TFwlra0015d"), QStringLiteral("TFwlra0045d"),
                            QStringLiteral("TFwlra0038f"), QStringLiteral("TFwlra0020d"),
                            QStringLiteral("TFWlraViewMovimentiAttivita")}});
    }
};

} // namespace

TEST_F(ToDoDemo, LeTreSchedeDelleAttivitaDaFare)
{
    auto *form = Apri<TFwlra0015d>(QStringLiteral("WLRA0015D"), "TFwlra0015d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("To Do List"));
    EXPECT_EQ(form->pcPagine->currentWidget(), form->tsOdierne);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            form->pcPagine->tabText(i),
            (QStringList{QStringLiteral("Passate"), QStringLiteral("Odierne"), QStringLiteral("Future")})[i]);
    // The user's open to-dos assigned to them, today's never empty in the demo. The opening reads
    // the page in front only; the others read theirs when first shown.
    const int oggi = form->FFrameGMOggi->qRicerca->RecordCount();
    EXPECT_GT(oggi, 0) << form->FFrameGMOggi->qRicerca->CommandText().toStdString();
    EXPECT_FALSE(form->FFrameGMPass->qRicerca->Active());
    EXPECT_FALSE(form->FFrameGMFutu->qRicerca->Active());
    EXPECT_EQ(form->FFrameGMOggi->KDBGrigliaMovAtt->model()->rowCount(), oggi);
    Fotografa(form, "todo_list.png");
    // The past ones, their state on yellow: to do, and their day gone.
    Scheda(form->pcPagine, form->tsPassate);
    EXPECT_GT(form->FFrameGMPass->qRicerca->RecordCount(), 0);
    Fotografa(form, "todo_list_passate.png");
    Scheda(form->pcPagine, form->tsFuture);
    EXPECT_GT(form->FFrameGMFutu->qRicerca->RecordCount(), 0);
    Scheda(form->pcPagine, form->tsOdierne);

    // A change of the last day reloads the future page alone.
    int aperture[3] = {0, 0, 0};
    TFFGrigliaMov *frame[3] = {form->FFrameGMPass, form->FFrameGMOggi, form->FFrameGMFutu};
    for (int i = 0; i < 3; ++i) {
        const TDataSetNotifyEvent prima = frame[i]->qRicerca->AfterOpen;
        frame[i]->qRicerca->AfterOpen = [&aperture, i, prima](TDataSet *ds) {
            ++aperture[i];
            if (prima)
                prima(ds);
        };
    }
    const int futurePrima = form->FFrameGMFutu->qRicerca->RecordCount();
    Scrivi(form->eAData, QDate::currentDate().addDays(2).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(aperture[2], 0);
    Scheda(form->pcPagine, form->tsFuture);
    Scheda(form->pcPagine, form->tsPassate);
    Scheda(form->pcPagine, form->tsOdierne);
    EXPECT_EQ(aperture[0], 0);
    EXPECT_EQ(aperture[1], 0);
    EXPECT_EQ(aperture[2], 1) << Diagnosi().toStdString();
    EXPECT_LE(form->FFrameGMFutu->qRicerca->RecordCount(), futurePrima);

    // A group of three members replaces the assigned user; an empty group lists nothing, no error.
    Scrivi(form->eIdGruppo, QStringLiteral("COMM"));
    QTest::mouseClick(form->btRicerca, Qt::LeftButton);
    EXPECT_EQ(form->tXcom0015d->FieldByName(QStringLiteral("IdOperatore2"))->AsInteger(), 0);
    EXPECT_TRUE(form->Condizione().contains(QLatin1String("(D.IdOperatore in ('1','2','3','6'))")))
        << form->Condizione().toStdString();
    EXPECT_GT(form->FFrameGMOggi->qRicerca->RecordCount(), oggi);
    Connessioni->Azienda->ExecuteDirect(
        QStringLiteral("INSERT INTO xcom_GruppiUtenti (IdGruppo, DsGruppo) VALUES ('VUOTO', 'Vuoto')"));
    Scrivi(form->eIdGruppo, QStringLiteral("VUOTO"));
    QTest::mouseClick(form->btRicerca, Qt::LeftButton);
    for (QWidget *p : {form->tsPassate, form->tsFuture, form->tsOdierne})
        Scheda(form->pcPagine, p);
    for (TFFGrigliaMov *f : frame)
        EXPECT_TRUE(f->qRicerca->Active() && f->qRicerca->IsEmpty());
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Diagnosi().toStdString();

    // An account that does not exist is refused and the code stays as it was.
    Scrivi(form->eIdConto, QStringLiteral("99999999"));
    EXPECT_TRUE(form->tXcom0015d->FieldByName(QStringLiteral("IdConto"))->AsString().isEmpty());
    ASSERT_FALSE(Ui.Messaggi.isEmpty());
    EXPECT_EQ(Ui.Messaggi.last().testo, QStringLiteral("Anagrafica non trovata !"));
    // The refusal is the edit's silent abort, nothing more.
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Operation aborted")});
    Errori.clear();
    Ui.Messaggi.clear();

    // The cockpit's preset: the user's own movements of one account.
    QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral(
        "SELECT M.IdConto FROM xcom_Movimenti M JOIN xcom_MovimentiD D ON D.KMovimenti = M.KMovimenti "
        "WHERE M.IdOperatore = 1 AND D.IdOperatore = 1 AND M.FlStato = 0 AND M.IdContoTp = 'CL' LIMIT 1"));
    ASSERT_TRUE(q.next());
    form->tXcom0015d->FieldByName(QStringLiteral("IdGruppo"))->Clear();
    form->InitForm(1, QStringLiteral("CL"), q.value(0).toString(), 0);
    for (QWidget *p : {form->tsPassate, form->tsFuture, form->tsOdierne})
        Scheda(form->pcPagine, p);
    int righe = 0;
    for (TFFGrigliaMov *f : frame) {
        TDataSet *ds = f->qRicerca;
        for (ds->First(); !ds->Eof(); ds->Next(), ++righe) {
            EXPECT_EQ(ds->FieldByName(QStringLiteral("IdConto"))->AsString(), q.value(0).toString());
            EXPECT_EQ(ds->FieldByName(QStringLiteral("IdOperatore"))->AsInteger(), 1);
        }
    }
    EXPECT_GT(righe, 0);

    // A preset on an account the check refuses keeps the code in place and still reads the lists.
    Ui.Messaggi.clear();
    form->InitForm(1, QStringLiteral("CL"), QStringLiteral("99999999"), 0);
    EXPECT_EQ(form->tXcom0015d->FieldByName(QStringLiteral("IdConto"))->AsString(), q.value(0).toString());
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi[0].testo, QStringLiteral("Anagrafica non trovata !"));
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(ToDoDemo, AppuntamentoConfermatoOAnnullato)
{
    // The dialog opens at the CRM clock's time: a fixed morning keeps the run off the first hour of
    // the day, which the dialog refuses as an unset start.
    ImpostaOrologioCRM([] { return std::floor(Now()) + (10 * 60 + 20) / 1440.0; });
    struct Ripristino {
        ~Ripristino() { ImpostaOrologioCRM(nullptr); }
    } ripristino;
    QSqlQuery q = Connessioni->Azienda->Esegui(
        QStringLiteral("SELECT IdConto, RagioneSociale FROM vXCOM_Anagrafiche WHERE IdContoTp = 'CL' AND "
                       "IdDestinazione = 0 ORDER BY IdConto LIMIT 1"));
    ASSERT_TRUE(q.next());
    const QString conto = q.value(0).toString();
    const int prima = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti"));

    // Cancel: nothing stored. The cockpit finds the dialog's class by its name.
    {
        const QMetaObject *classe = ClasseScelta(QStringLiteral("TFwlra0020d"));
        ASSERT_TRUE(classe);
        std::unique_ptr<TFwlra0020d> d(
            qobject_cast<TFwlra0020d *>(classe->newInstance(Q_ARG(QWidget *, &Principale))));
        ASSERT_TRUE(d);
        d->InitForm(QStringLiteral("CL"), conto);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")), prima);
    }

    std::unique_ptr<TFwlra0020d> d(CreaDialogo<TFwlra0020d>(&Principale));
    d->InitForm(QStringLiteral("CL"), conto);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Gestione Appuntamenti"));
    EXPECT_EQ(d->_dsNome->text(), q.value(1).toString());
    EXPECT_EQ(d->eIdTipoAttivita->text(), XCOM_Parametri().IdTipoAttApt);
    EXPECT_FALSE(d->_DsAttivita->text().isEmpty());
    Scrivi(d->eDescrizione, QStringLiteral("Presentazione nuova gamma"));
    Scrivi(d->eIdGruppo, QStringLiteral("AMM"));
    d->mmNote->setFocus();
    QTest::keyClicks(d->mmNote, QStringLiteral("Sala riunioni"));
    Fotografa(d.get(), "appuntamento.png");
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted) << Diagnosi().toStdString();
    ASSERT_EQ(Ui.Domande.size(), 2) << Diagnosi().toStdString();
    // The appointment offers its internal e-mail through the CRM's sending module.
    EXPECT_EQ(Ui.Domande[1].testo, QStringLiteral("Confermi invio email interna a destinatari ?"));
    const qint64 k = d->Logica->KMovimenti();
    ASSERT_GT(k, 0);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")), prima + 1);
    EXPECT_EQ(Connessioni->Azienda
                  ->ValoreSQL(QStringLiteral("SELECT Note FROM xcom_Movimenti WHERE KMovimenti = %1").arg(k))
                  .toString(),
              QStringLiteral("Sala riunioni"));
    // The administration group: its two members.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiD WHERE KMovimenti = %1").arg(k)),
              Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_AssGruUte WHERE IdGruppo = 'AMM'")));
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(ToDoDemo, TelemarketingDoppioClicApreInModalitaTelemarketing)
{
    auto *form = Apri<TFwlra0045d>(QStringLiteral("WLRA0045D"), "TFwlra0045d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("To Do - TeleMarketing"));
    EXPECT_EQ(form->pcPagine->currentWidget(), form->tsOdierne);
    TXClientDataSet *oggi = form->FFrameGMOggi->qRicerca;
    ASSERT_GT(oggi->RecordCount(), 0) << oggi->CommandText().toStdString();
    EXPECT_TRUE(oggi->CommandText().contains(QLatin1String("D.IdOperatore=N'1'")));
    EXPECT_TRUE(form->FFrameGMFutu->qRicerca->CommandText().contains(
        QLatin1String("ORDER BY  T.DATAINIZIO DESC , T.ORAINI DESC")));
    Fotografa(form, "todo_telemarketing.png");

    TKDBGriglia *g = form->FFrameGMOggi->KDBGrigliaMovAtt;
    const QRect cella = g->visualRect(g->model()->index(0, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cella.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cella.center());
    ASSERT_EQ(Scelte.size(), 1) << Diagnosi().toStdString();
    EXPECT_EQ(Scelte[0], QStringLiteral("WLRA|WLRA0013F;%1;T")
                             .arg(oggi->FieldByName(QStringLiteral("KMovimenti"))->AsInteger()));

    // Without an assigned user "Ricerca" asks for one.
    form->tXcom0045d->FieldByName(QStringLiteral("IdOperatore2"))->SetAsInteger(0);
    QTest::mouseClick(form->btRicerca, Qt::LeftButton);
    ASSERT_EQ(Errori.size(), 1);
    EXPECT_EQ(Errori[0], QStringLiteral("Impostare Codice Operatore Destinario"));
}

TEST_F(ToDoDemo, AppuntoApertoPerNumeroSoloSeDellUtente)
{
    const int mio = Numero(QStringLiteral("SELECT MAX(KConta) FROM xcom_Appunti WHERE IdOperatore = 1"));
    const int altrui = Numero(QStringLiteral("SELECT MIN(KConta) FROM xcom_Appunti WHERE IdOperatore = 2"));
    ASSERT_GT(mio, 0);
    ASSERT_GT(altrui, 0);

    auto *form = Apri<TFwlra0038f>(QStringLiteral("WLRA0038F;%1").arg(mio), "TFwlra0038f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gestione Appunti"));
    EXPECT_EQ(form->tAppunti->RecordCount(), 1);
    EXPECT_EQ(form->eKConta->text(), QString::number(mio));
    EXPECT_FALSE(form->eDsAppunto->text().isEmpty());
    EXPECT_EQ(form->OPERATORE->text(), XCOM_Parametri().NomeUtente);
    EXPECT_EQ(form->vFiltroBase, QStringLiteral("IdOperatore = '1' "));
    Fotografa(form, "appunti.png");
    delete SottoFinestraForm(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Another user's note by its number opens no row.
    form = Apri<TFwlra0038f>(QStringLiteral("WLRA0038F;%1").arg(altrui), "TFwlra0038f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_TRUE(form->tAppunti->IsEmpty());
    delete SottoFinestraForm(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // From the menu: the user's notes; a search of the numbers' lookup narrows them, and a new note
    // is the user's.
    form = Apri<TFwlra0038f>(QStringLiteral("WLRA0038F"), "TFwlra0038f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    const int propri = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Appunti WHERE IdOperatore = 1"));
    EXPECT_EQ(form->tAppunti->RecordCount(), propri);
    form->ApplicaFiltroRicerca(QStringLiteral("FROM xcom_Appunti WHERE KConta = %1").arg(mio),
                               QStringLiteral("KConta"));
    EXPECT_EQ(form->tAppunti->RecordCount(), 1);
    form->ApplicaFiltroRicerca(QString(), QString());
    EXPECT_EQ(form->tAppunti->RecordCount(), propri);
    form->tAppunti->Append();
    EXPECT_EQ(form->tAppunti->FieldByName(QStringLiteral("IdOperatore"))->AsInteger(), 1);
    form->tAppunti->Cancel();
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}
