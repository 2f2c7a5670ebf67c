// The contacts and activities cockpit on a copy of the demo, opened by its menu choice as user 1
// (the administrator) on today's working date, with a router that records the choices the
// launcher makes. With KP7_SCHERMATE set to a folder (and a real screen, e.g. under xvfb-run) the
// cockpit is also photographed there.

#include "attesa.h"
#include "crm/accounts/analyses/flusso_documenti.h"
#include "crm/activities/editor/dialoghi_ausiliari.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/cockpit.h"
#include "crm/activities/views/dati_cfp.h"
#include "crm/activities/views/dlg_memo.h"
#include "crm/activities/views/frame_dati_cfp.h"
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
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/demo.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

struct CockpitDemo : DemoCRMGui {
    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0011F"), QStringLiteral("WLRA0015D"),
                            QStringLiteral("WLRA0013F")},
                 .Classi = {QStringLiteral("Tfwlra0011f"), QStringLiteral("Tfwlra0040d"),
                            QStringLiteral("TFwlra0015d"), QStringLiteral("TFwlra0045d"),
                            QStringLiteral("TFwlra0038f"), QStringLiteral("TFwlra0020d"),
                            QStringLiteral("TFWlraViewMovimentiAttivita"), QStringLiteral("TFwlra0016d_C")}});
    }

    Tfwlra0011f *Apri() { return DemoCRMGui::Apri<Tfwlra0011f>(QStringLiteral("WLRA0011F"), "Tfwlra0011f"); }
    // The customer with the most open to-dos assigned to user 1.
    QString ContoConToDo()
    {
        QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral(
            "SELECT M.IdConto FROM xcom_Movimenti M JOIN xcom_MovimentiD D ON D.KMovimenti = M.KMovimenti "
            "JOIN xcom_TipoAttivita A ON A.IdTipoAttivita = M.IdTipoAttivita WHERE D.IdOperatore = 1 AND "
            "M.FlStato = 0 AND A.FlDoList = 1 AND M.IdContoTp = 'CL' GROUP BY M.IdConto ORDER BY COUNT(*) "
            "DESC, "
            "M.IdConto LIMIT 1"));
        return q.next() ? q.value(0).toString() : QString();
    }
    // Counts the openings of a grid's query from now on.
    static void ContaAperture(TFFGrigliaMov *f, int &aperture)
    {
        const TDataSetNotifyEvent prima = f->qRicerca->AfterOpen;
        f->qRicerca->AfterOpen = [&aperture, prima](TDataSet *ds) {
            ++aperture;
            if (prima)
                prima(ds);
        };
    }
    static bool Visibile(TKPageControl *p, QWidget *pagina) { return p->isTabVisible(p->indexOf(pagina)); }
    // Every row of the grid belongs to the account.
    static int RigheDelConto(TFFGrigliaMov *f, const QString &conto)
    {
        int righe = 0;
        TDataSet *ds = f->qRicerca;
        for (ds->First(); !ds->Eof(); ds->Next(), ++righe)
            EXPECT_EQ(ds->FieldByName(QStringLiteral("IdConto"))->AsString(), conto);
        ds->First();
        return righe;
    }
};

} // namespace

TEST_F(CockpitDemo, UnContoScrittoMostraIDatiERicaricaLeListe)
{
    Tfwlra0011f *form = Apri();
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gestione Contatti e Attività Commerciali"));
    EXPECT_EQ(form->kpOperazioni->currentWidget(), form->tsToDoList);
    EXPECT_EQ(form->ScelteMenuPageControl->currentWidget(), form->tsAttivita);
    EXPECT_FALSE(Visibile(form->kpOperazioni, form->tsDatiAnagrafici));
    EXPECT_FALSE(form->Pulsanti.value(QStringLiteral("AdvEmailAna"))->isEnabled());
    EXPECT_TRUE(form->TmToDoList->isActive());
    // The user's open to-dos are read at once; the history waits for its tab or an account.
    EXPECT_GT(form->FFrameToDo->qRicerca->RecordCount(), 0) << Diagnosi().toStdString();
    EXPECT_FALSE(form->FFrameStorico->qRicerca->Active());
    // Each of the user's to-dos once: the demo's resources have codes no user has, an appointment
    // with the room among them included.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Risorse R JOIN xcom_Utenti U ON U.IdOperatore = R.IdOperatore")), 0);
    QSet<qint64> visti;
    TDataSet *righeDaFare = form->FFrameToDo->qRicerca;
    for (righeDaFare->First(); !righeDaFare->Eof(); righeDaFare->Next()) {
        const qint64 k = righeDaFare->FieldByName(QStringLiteral("KMovimenti"))->AsLargeInt();
        EXPECT_FALSE(visti.contains(k)) << k;
        visti.insert(k);
    }
    righeDaFare->First();

    const QString conto = ContoConToDo();
    ASSERT_FALSE(conto.isEmpty());
    // The user's to-dos of the account: the scope chosen with the arrow keys (the combo's first key
    // only starts the edit).
    form->cbFlAttivita->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form->cbFlAttivita, Qt::Key_Down);
    ASSERT_EQ(form->tXcom0011f->FieldByName(QStringLiteral("FlAttivita"))->AsInteger(), 2);
    int daFare = 0, storico = 0;
    ContaAperture(form->FFrameToDo, daFare);
    ContaAperture(form->FFrameStorico, storico);
    Scrivi(form->edIdConto, conto);
    EXPECT_TRUE(Visibile(form->kpOperazioni, form->tsDatiAnagrafici));
    EXPECT_EQ(daFare, 1);
    EXPECT_EQ(storico, 1);
    EXPECT_FALSE(form->_RagioneSociale->text().isEmpty());
    EXPECT_GT(RigheDelConto(form->FFrameToDo, conto), 0);
    const int righeStorico = RigheDelConto(form->FFrameStorico, conto);
    EXPECT_GE(righeStorico, form->FFrameToDo->qRicerca->RecordCount());
    if (QMdiSubWindow *s = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        s->resize(910, 640);
    Fotografa(form, "cockpit.png");

    // Selecting the history reads it again; selecting another tab does not.
    Scheda(form->kpOperazioni, form->tsStorico);
    EXPECT_EQ(storico, 2);
    Scheda(form->kpOperazioni, form->tsAppunti);
    EXPECT_EQ(storico, 2);
    Scheda(form->kpOperazioni, form->tsStorico);
    EXPECT_EQ(storico, 3);
    EXPECT_EQ(form->FFrameStorico->qRicerca->RecordCount(), righeStorico);
    Fotografa(form, "cockpit_storico.png");

    // An account the check refuses leaves the previous one.
    Scrivi(form->edIdConto, QStringLiteral("99999999"));
    EXPECT_EQ(form->tXcom0011f->FieldByName(QStringLiteral("IdConto"))->AsString(), conto);
    ASSERT_FALSE(Ui.Messaggi.isEmpty());
    EXPECT_EQ(Ui.Messaggi.last().testo, QStringLiteral("Anagrafica non trovata !"));
    Errori.clear();

    // No account: the data tab goes, the to-do tab comes forward, both lists read again.
    form->edIdConto->setFocus();
    QTest::keyClick(form->edIdConto, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->edIdConto, Qt::Key_Delete);
    QTest::keyClick(form->edIdConto, Qt::Key_Tab);
    EXPECT_FALSE(Visibile(form->kpOperazioni, form->tsDatiAnagrafici));
    EXPECT_EQ(form->kpOperazioni->currentWidget(), form->tsToDoList);
    EXPECT_EQ(daFare, 2);
    EXPECT_EQ(storico, 4);
    EXPECT_TRUE(form->_RagioneSociale->text().isEmpty());
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(CockpitDemo, IlTimerRicaricaLeAttivitaTranneSottoUnDialogoModale)
{
    Tfwlra0011f *form = Apri();
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    int daFare = 0, storico = 0;
    ContaAperture(form->FFrameToDo, daFare);
    ContaAperture(form->FFrameStorico, storico);
    form->TmToDoList->setInterval(20);
    EXPECT_TRUE(Attendi([&] { return daFare >= 2; }));
    EXPECT_EQ(storico, 0);
    EXPECT_EQ(form->FFrameToDo->qRicerca->RecNo(), 1);

    QDialog modale(&Principale);
    modale.setWindowModality(Qt::ApplicationModal);
    modale.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modale);
    daFare = 0;
    QTest::qWait(150);
    EXPECT_EQ(daFare, 0);
    modale.close();
    EXPECT_TRUE(Attendi([&] { return daFare >= 1; }));
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(CockpitDemo, IlTimerSaltaIlGiroDuranteLaCopiaDiUnaGriglia)
{
    Tfwlra0011f *form = Apri();
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    TKDBGriglia *g = form->FFrameToDo->KDBGrigliaMovAtt;
    ASSERT_GT(form->FFrameToDo->qRicerca->RecordCount(), 1);
    int daFare = 0;
    ContaAperture(form->FFrameToDo, daFare);
    form->TmToDoList->setInterval(1);
    // The ticks that come while the copy lets the events run, on its first row.
    bool copiaVista = false;
    g->OnEsportaRigo = [&](TDataSet *, bool intestazione, const QString &, QString &) {
        if (intestazione || copiaVista)
            return;
        copiaVista = g->CopiaInCorso();
        QTest::qWait(60);
    };
    ASSERT_TRUE(g->CopiaInAppunti(true, false, false)) << Diagnosi().toStdString();
    EXPECT_TRUE(copiaVista);
    EXPECT_EQ(daFare, 0);
    EXPECT_FALSE(g->CopiaInCorso());
    g->OnEsportaRigo = nullptr;
    EXPECT_TRUE(Attendi([&] { return daFare >= 1; }));
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(CockpitDemo, UnaSedeDiversaRileggeLoStoricoEIDatiSoloSullaLoroScheda)
{
    Tfwlra0011f *form = Apri();
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    ASSERT_TRUE(XCOM_Parametri().FlAbilitaDD);
    // A customer with a second seat.
    const QString conto = Connessioni->Azienda
                              ->ValoreSQL(QStringLiteral("SELECT MIN(IdConto) FROM Destinazioni WHERE "
                                                         "IdContoTp = 'CL' AND IdDestinazione = 1"))
                              .toString();
    ASSERT_FALSE(conto.isEmpty());
    Scrivi(form->edIdConto, conto);
    ASSERT_EQ(form->FFrameDatiCFP->vIdConto(), conto);
    int daFare = 0, storico = 0, datiCFP = 0;
    ContaAperture(form->FFrameToDo, daFare);
    ContaAperture(form->FFrameStorico, storico);
    form->FFrameDatiCFP->DatiCFP()->AfterOpen = [&datiCFP](TDataSet *) { ++datiCFP; };
    Scheda(form->kpOperazioni, form->tsStorico);
    storico = 0;

    Scrivi(form->edIdDestinazione, QStringLiteral("1"));
    ASSERT_EQ(form->tXcom0011f->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger(), 1)
        << Diagnosi().toStdString();
    EXPECT_EQ(daFare, 0);
    EXPECT_EQ(storico, 1);
    EXPECT_EQ(datiCFP, 0);
    EXPECT_EQ(form->FFrameDatiCFP->vIdDestinazione(), 0);
    // The seat's data come with their tab, once.
    Scheda(form->kpOperazioni, form->tsDatiAnagrafici);
    EXPECT_EQ(datiCFP, 1);
    EXPECT_EQ(form->FFrameDatiCFP->vIdDestinazione(), 1);
    Scheda(form->kpOperazioni, form->tsToDoList);
    Scheda(form->kpOperazioni, form->tsDatiAnagrafici);
    EXPECT_EQ(datiCFP, 1);
    // Changed while shown, they are read at once; another account reads them at once too.
    Scrivi(form->edIdDestinazione, QStringLiteral("0"));
    EXPECT_EQ(datiCFP, 2);
    EXPECT_EQ(form->FFrameDatiCFP->vIdDestinazione(), 0);
    EXPECT_EQ(daFare, 0);
    Scheda(form->kpOperazioni, form->tsStorico);
    Scrivi(form->edIdConto, ContoConToDo());
    EXPECT_EQ(datiCFP, 3);
    EXPECT_EQ(daFare, 1);
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(CockpitDemo, NoteInSolaLetturaDellaRigaCorrente)
{
    Tfwlra0011f *form = Apri();
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    TDataSet *ds = form->FFrameToDo->qRicerca;
    ASSERT_GT(ds->RecordCount(), 0);
    const QString note = ds->FieldByName(QStringLiteral("Note"))->AsString();
    QString titolo, testo;
    bool solaLettura = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFDlgMemo *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        titolo = d->windowTitle();
        testo = d->Memo->toPlainText();
        solaLettura = d->Memo->isReadOnly();
        d->reject();
    });
    QTest::mouseClick(form->btNoteToDo, Qt::LeftButton);
    EXPECT_EQ(titolo, QStringLiteral("Note"));
    EXPECT_EQ(testo, note);
    EXPECT_TRUE(solaLettura);
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(CockpitDemo, IlLanciatoreSecondoIlConto)
{
    Tfwlra0011f *form = Apri();
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    // Without an account: the document flow asks for one, the case analysis gets the kind alone.
    Scheda(form->ScelteMenuPageControl, form->tsStatistiche);
    QTest::mouseClick(form->Pulsanti.value(QStringLiteral("AdvFlussoDocum")), Qt::LeftButton);
    EXPECT_TRUE(Diagnosi().contains(QLatin1String("Indicare un codice conto !"))) << Diagnosi().toStdString();
    Errori.clear();
    Ui.Messaggi.clear();
    Scheda(form->ScelteMenuPageControl, form->tsAttivita);
    for (const char *n : {"advAnaPra", "advAnaMov", "advToDoList", "advGBPratiche"})
        QTest::mouseClick(form->Pulsanti.value(QLatin1String(n)), Qt::LeftButton);
    EXPECT_EQ(Scelte, (QStringList{QStringLiteral("WLRA|WLRA0034D;CL"), QStringLiteral("WLRA|WLRA0017D"),
                                   QStringLiteral("WLRA|WLRA0015D"), QStringLiteral("WLRA|WLRA0026F")}));
    Scelte.clear();

    const QString conto = ContoConToDo();
    Scrivi(form->edIdConto, conto);
    QTest::mouseClick(form->Pulsanti.value(QStringLiteral("advAnaMov")), Qt::LeftButton);
    Scheda(form->ScelteMenuPageControl, form->tsAnagrafiche);
    QTest::mouseClick(form->Pulsanti.value(QStringLiteral("AdvGBClienti")), Qt::LeftButton);
    EXPECT_EQ(Scelte, (QStringList{QStringLiteral("WLRA|WLRA0017D;CL") + conto,
                                   QStringLiteral("WLRA|WLRA0051F;") + conto}));

    // The to-do list opens on the account itself, as the one the menu would bring forward.
    Scheda(form->ScelteMenuPageControl, form->tsAttivita);
    QTest::mouseClick(form->Pulsanti.value(QStringLiteral("advToDoList")), Qt::LeftButton);
    auto *daFare = qobject_cast<TFwlra0015d *>(IstanzaScelta(QStringLiteral("TFwlra0015d")).data());
    ASSERT_TRUE(daFare) << Diagnosi().toStdString();
    EXPECT_EQ(daFare->tXcom0015d->FieldByName(QStringLiteral("IdConto"))->AsString(), conto);
    EXPECT_EQ(daFare->tXcom0015d->FieldByName(QStringLiteral("IdOperatore"))->AsInteger(), 1);
    // Asked again, the open one comes forward untouched.
    daFare->tXcom0015d->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(0);
    QTest::mouseClick(form->Pulsanti.value(QStringLiteral("advToDoList")), Qt::LeftButton);
    EXPECT_EQ(IstanzaScelta(QStringLiteral("TFwlra0015d")).data(), daFare);
    EXPECT_EQ(daFare->tXcom0015d->FieldByName(QStringLiteral("IdOperatore"))->AsInteger(), 0);

    // The customer's document flow, by class name, on the account.
    Scheda(form->ScelteMenuPageControl, form->tsStatistiche);
    QTest::mouseClick(form->Pulsanti.value(QStringLiteral("AdvFlussoDocum")), Qt::LeftButton);
    auto *flusso = qobject_cast<TFwlra0016d_C *>(IstanzaScelta(QStringLiteral("TFwlra0016d_C")).data());
    ASSERT_TRUE(flusso) << Diagnosi().toStdString();
    EXPECT_EQ(flusso->DSPars->FieldByName(QStringLiteral("IdCliente"))->AsString(), conto);
    Errori.clear();

    // The phone contacts of the account, in their dialog.
    QString recapiti;
    QTimer::singleShot(0, [&] {
        QWidget *d = QApplication::activeModalWidget();
        if (qobject_cast<Tfwlra0040d *>(d))
            recapiti = d->windowTitle();
        if (auto *dlg = qobject_cast<QDialog *>(d))
            dlg->reject();
    });
    QTest::mouseClick(form->btTelefoni, Qt::LeftButton);
    EXPECT_EQ(recapiti, QStringLiteral("Recapiti Telefonici")) << Diagnosi().toStdString();
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(CockpitDemo, GliAllegatiSeguonoLaPropriaGriglia)
{
    Tfwlra0011f *form = Apri();
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    // A customer with a history and none of the user's open to-dos.
    QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral(
        "SELECT M.IdConto FROM xcom_Movimenti M WHERE M.IdContoTp = 'CL' AND NOT EXISTS (SELECT 1 FROM "
        "xcom_Movimenti M2 JOIN xcom_MovimentiD D ON D.KMovimenti = M2.KMovimenti JOIN xcom_TipoAttivita A "
        "ON "
        "A.IdTipoAttivita = M2.IdTipoAttivita WHERE M2.IdContoTp = 'CL' AND M2.IdConto = M.IdConto AND "
        "D.IdOperatore = 1 AND M2.FlStato = 0 AND A.FlDoList = 1) GROUP BY M.IdConto HAVING COUNT(*) > 1 "
        "ORDER BY M.IdConto LIMIT 1"));
    ASSERT_TRUE(q.next());
    form->tXcom0011f->FieldByName(QStringLiteral("FlAttivita"))->SetAsInteger(2);
    int allegatiToDo = 0, allegatiStorico = 0;
    const auto conta = [](TFFGrigliaAll *f, int &n) {
        for (TXClientDataSet *ds : {f->cdsAllegati, f->cdsAllegati_FS}) {
            const TDataSetNotifyEvent prima = ds->AfterOpen;
            ds->AfterOpen = [&n, prima](TDataSet *d) {
                ++n;
                if (prima)
                    prima(d);
            };
        }
    };
    conta(form->FFrameAllToDo, allegatiToDo);
    conta(form->FFrameAllStorico, allegatiStorico);
    Scrivi(form->edIdConto, q.value(0).toString());
    EXPECT_TRUE(form->FFrameToDo->qRicerca->IsEmpty());
    EXPECT_GT(form->FFrameStorico->qRicerca->RecordCount(), 1);
    EXPECT_EQ(allegatiToDo, 0);
    EXPECT_EQ(allegatiStorico, 1);
    // Moving in the history shows the row's attachments; "Note" on the empty to-dos opens nothing.
    form->FFrameStorico->qRicerca->Next();
    EXPECT_EQ(allegatiStorico, 2);
    QTest::mouseClick(form->btNoteToDo, Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}
