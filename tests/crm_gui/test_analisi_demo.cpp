// The activity analysis and the received-data log on a copy of the demo, opened by their menu
// choices as user 1: a run shows the activities, a multiple selection replaces a range, the log lists
// its rows with their activities and opens one on a double click. With KP7_SCHERMATE set to a
// folder (and a real screen, e.g. under xvfb-run) the analysis' result is photographed there.

#include "crm/activities/analyses/analisi_allegati.h"
#include "crm/activities/analyses/analisi_movimenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/griglie_crm.h"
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
#include "ui/forms/multi_sel.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

struct AnalisiDemo : DemoCRMGui {
    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0017D"), QStringLiteral("WLRA0053D"),
                            QStringLiteral("WLRAANALISILOG")},
                 .Classi = {QStringLiteral("TFwlra0017d"), QStringLiteral("TFwlra0053d"),
                            QStringLiteral("TFWlraViewAnalisiLog")}});
    }
    void PrimaDelModulo() override { ProcStampaAnalisiMovimenti = nullptr; }
};

} // namespace

TEST_F(AnalisiDemo, EseguiMostraIMovimenti)
{
    auto *form = Apri<TFwlra0017d>(QStringLiteral("WLRA0017D"), "TFwlra0017d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Analisi/Stampa Movimenti Attività"));
    EXPECT_EQ(form->pcPagine->currentWidget(), form->tsSelezioni);
    // The CRM's registrations install the print.
    EXPECT_TRUE(form->btStampa->isEnabled());
    Scrivi(form->eDaData, QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    EXPECT_EQ(form->pcPagine->currentWidget(), form->tsMovimenti);
    EXPECT_EQ(form->pcPagine->tabText(form->pcPagine->indexOf(form->tsMovimenti)), QStringLiteral("Movimenti"));
    const int righe = form->FFrameMovAtt->qRicerca->RecordCount();
    EXPECT_GT(righe, 0) << form->W.toStdString();
    EXPECT_TRUE(form->W.startsWith(QLatin1String("T.DataInizio >= "))) << form->W.toStdString();
    EXPECT_EQ(form->O, QStringLiteral("T.IdContoTp, T.IdConto, T.IdDestinazione, T.DataInizio DESC"));
    const int tutte = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti T LEFT JOIN xcom_MovimentiD D ON "
                                            "D.KMovimenti = T.KMovimenti WHERE ") + form->W);
    EXPECT_EQ(righe, tutte);
    Fotografa(form, "analisi_movimenti.png");

    // The choice with an account's key fills kind and range, and runs nothing.
    for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
        delete s;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form = Apri<TFwlra0017d>(QStringLiteral("WLRA0017D;CL00000001"), "TFwlra0017d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->tXcom0017d->FieldByName(QStringLiteral("IdContoTp"))->AsString(), QStringLiteral("CL"));
    EXPECT_EQ(form->tXcom0017d->FieldByName(QStringLiteral("DaIdConto"))->AsString(), QStringLiteral("00000001"));
    EXPECT_EQ(form->tXcom0017d->FieldByName(QStringLiteral("AIdConto"))->AsString(), QStringLiteral("00000001"));
    EXPECT_EQ(form->pcPagine->currentWidget(), form->tsSelezioni);
}

TEST_F(AnalisiDemo, SelezioneMultiplaSostituisceLIntervallo)
{
    auto *form = Apri<TFwlra0017d>(QStringLiteral("WLRA0017D"), "TFwlra0017d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    Scrivi(form->eDaIdTipoAttivita, QStringLiteral("A"));
    ASSERT_EQ(form->tXcom0017d->FieldByName(QStringLiteral("DaIdTipoAttivita"))->AsString(), QStringLiteral("A"));
    QString titolo;
    QStringList spuntati;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFDlgMultiSel *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        QApplication::setActiveWindow(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        titolo = d->windowTitle();
        QTreeWidget *l = d->lvSelezione;
        ASSERT_GE(l->topLevelItemCount(), 2);
        l->setFocus();
        for (int i = 0; i < 2; ++i) {
            l->setCurrentItem(l->topLevelItem(i));
            QTest::keyClick(l, Qt::Key_Space);
            spuntati << QLatin1Char('\'') + l->topLevelItem(i)->text(0) + QLatin1Char('\'');
        }
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        if (d->isVisible())
            d->reject();
    });
    QTest::mouseClick(form->btMultiSel[msAttivita], Qt::LeftButton);
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    EXPECT_TRUE(titolo.endsWith(QLatin1String(" - Causali Attivita"))) << titolo.toStdString();
    EXPECT_EQ(form->Attivita_Param.NumElementiSelezione, 2);
    EXPECT_EQ(form->Attivita_Param.ListaElementiSelezione, spuntati.join(QStringLiteral(", ")));
    EXPECT_TRUE(form->tXcom0017d->FieldByName(QStringLiteral("DaIdTipoAttivita"))->AsString().isEmpty());
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    EXPECT_TRUE(form->W.contains(QStringLiteral("T.IdTipoAttivita in (") + spuntati.join(QStringLiteral(", ")) +
                                 QLatin1Char(')')))
        << form->W.toStdString();
    EXPECT_EQ(form->FFrameMovAtt->qRicerca->RecordCount(),
              Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti T LEFT JOIN xcom_MovimentiD D ON "
                                    "D.KMovimenti = T.KMovimenti WHERE T.IdTipoAttivita IN (") +
                     spuntati.join(QStringLiteral(", ")) + QLatin1Char(')')));

    // Cancelled, the selection is empty again and the range as it was.
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<TFDlgMultiSel *>(QApplication::activeModalWidget()))
            QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    QTest::mouseClick(form->btMultiSel[msAttivita], Qt::LeftButton);
    EXPECT_EQ(form->Attivita_Param.ListaElementiSelezione, QString());
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    EXPECT_FALSE(form->W.contains(QLatin1String("IdTipoAttivita"))) << form->W.toStdString();
}

TEST_F(AnalisiDemo, LogDatiRicevutiEDoppioClic)
{
    auto *form = Apri<TFWlraViewAnalisiLog>(QStringLiteral("WLRAANALISILOG"), "TFWlraViewAnalisiLog");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Analisi Log Dati Rievuti"));
    const QString oggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    Scrivi(form->eDataA, oggi);
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    EXPECT_EQ(Errori.value(0), QStringLiteral("Impostare la data inizio / fine"));
    EXPECT_EQ(form->KPageControl->currentWidget(), form->tsPagina1)
        << form->KPageControl->currentWidget()->objectName().toStdString();
    Errori.clear();

    Scrivi(form->eDataDa, QDate::currentDate().addDays(-8).toString(QStringLiteral("dd/MM/yyyy")));
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    EXPECT_EQ(form->KPageControl->currentWidget(), form->tsPagina2);
    // The operations of kind 0 of the range, the one whose activity is gone among them.
    EXPECT_EQ(form->qLog->RecordCount(), Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Log WHERE FlTIpoOperazione = 0")));
    int riga = -1, conAttivita = -1;
    TKDBGriglia *g = form->grLog;
    for (int i = 0; i < form->qLog->RecordCount(); ++i) {
        form->qLog->SetRecNo(i + 1);
        if (form->qLog->FieldByName(QStringLiteral("Codice"))->AsString() == QLatin1String("99999999")) {
            riga = i;
            EXPECT_TRUE(form->qLog->FieldByName(QStringLiteral("Descrizione"))->AsString().isEmpty());
        } else if (conAttivita < 0) {
            conAttivita = i;
            EXPECT_FALSE(form->qLog->FieldByName(QStringLiteral("IdConto"))->AsString().isEmpty());
        }
    }
    ASSERT_GE(riga, 0);
    ASSERT_GE(conAttivita, 0);
    form->qLog->SetRecNo(conAttivita + 1);
    const QString chiave = form->qLog->FieldByName(QStringLiteral("Codice"))->AsString();
    for (int r : {conAttivita, riga}) {
        g->scrollTo(g->model()->index(r, 1));
        const QRect cella = g->visualRect(g->model()->index(r, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cella.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cella.center());
    }
    EXPECT_EQ(Scelte, (QStringList{QStringLiteral("WLRA|WLRA0013F;") + chiave, QStringLiteral("WLRA|WLRA0013F;99999999")}))
        << Diagnosi().toStdString();

    QTest::mouseClick(form->btSelezioni, Qt::LeftButton);
    EXPECT_EQ(form->KPageControl->currentWidget(), form->tsPagina1);
}

TEST_F(AnalisiDemo, AllegatiSoloConRigheSullaSecondaPagina)
{
    auto *form = Apri<TFwlra0053d>(QStringLiteral("WLRA0053D"), "TFwlra0053d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Analisi Allegati Movimenti"));
    Scrivi(form->eDaData, QDate::currentDate().addYears(3).toString(QStringLiteral("dd/MM/yyyy")));
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    // Nothing found: the parameters stay, with no message.
    EXPECT_EQ(form->KPageControl->currentWidget(), form->tsPagina1);
    EXPECT_TRUE(Errori.isEmpty() && Ui.TestiMessaggi().isEmpty()) << Diagnosi().toStdString();

    form->eDaData->setFocus();
    QTest::keyClick(form->eDaData, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->eDaData, Qt::Key_Delete);
    QTest::keyClick(form->eDaData, Qt::Key_Tab);
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    EXPECT_EQ(form->KPageControl->currentWidget(), form->tsPagina2);
    EXPECT_EQ(form->FFrameGAAll->cdsAllegati->RecordCount(),
              Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll WHERE FlOrigine = 0")));
}

TEST_F(AnalisiDemo, UtenteAgenteNonSceglieAgentiNeFornitori)
{
    XCOM_Parametri().TipoUtente = 2;
    XCOM_Parametri().VersioneKP7 = 310;
    auto *form = Apri<TFwlra0017d>(QStringLiteral("WLRA0017D"), "TFwlra0017d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_TRUE(form->eDaIdAgente->isReadOnly());
    EXPECT_TRUE(form->eA_IdAgente->isReadOnly());
    EXPECT_FALSE(form->btMultiSel[msAgente]->isVisible());
    EXPECT_TRUE(form->btMultiSel[msFonte]->isVisible());
    const QStringList tipi = form->cbIdContoTp->Values();
    EXPECT_FALSE(tipi.contains(QStringLiteral("FO")) || tipi.contains(QStringLiteral("FP")));
    EXPECT_TRUE(tipi.contains(QStringLiteral("CL")) && tipi.contains(QStringLiteral("ZZ")));
    // A kind chosen clears both codes.
    form->tXcom0017d->FieldByName(QStringLiteral("DaIdConto"))->SetAsString(QStringLiteral("00000001"));
    form->tXcom0017d->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("LE"));
    EXPECT_TRUE(form->tXcom0017d->FieldByName(QStringLiteral("DaIdConto"))->AsString().isEmpty());
}

TEST_F(AnalisiDemo, StampaPassaCondizioneEOrdineAlServizio)
{
    QStringList ricevuti;
    ProcStampaAnalisiMovimenti = [&](TFwlra0017d &, const QString &W, const QString &O, TDataSet &par) {
        ricevuti << W << O << par.FieldByName(QStringLiteral("FlStampa"))->AsString();
    };
    auto *form = Apri<TFwlra0017d>(QStringLiteral("WLRA0017D"), "TFwlra0017d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_TRUE(form->btStampa->isEnabled());
    // The synthetic list orders by account, for the runs that follow too.
    form->tXcom0017d->FieldByName(QStringLiteral("FlOrdina"))->SetAsInteger(4);
    form->tXcom0017d->FieldByName(QStringLiteral("FlStampa"))->SetAsInteger(1);
    form->tXcom0017d->FieldByName(QStringLiteral("FlTipoData"))->SetAsInteger(3);
    form->tXcom0017d->FieldByName(QStringLiteral("FlStato"))->SetAsInteger(0);
    QTest::mouseClick(form->btStampa, Qt::LeftButton);
    ProcStampaAnalisiMovimenti = nullptr;
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    EXPECT_EQ(ricevuti, (QStringList{QStringLiteral("T.FlStato = '1' "),
                                     QStringLiteral("T.IdContoTp, T.IdConto, T.IdDestinazione, T.DataInizio DESC"),
                                     QStringLiteral("1")}));
    EXPECT_EQ(form->tXcom0017d->FieldByName(QStringLiteral("FlOrdina"))->AsInteger(), 0);
    EXPECT_EQ(form->tXcom0017d->FieldByName(QStringLiteral("FlStato"))->AsInteger(), 1);
}

TEST_F(AnalisiDemo, ExcelEsportaLaSelezione)
{
    auto *form = Apri<TFwlra0017d>(QStringLiteral("WLRA0017D"), "TFwlra0017d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    form->tXcom0017d->FieldByName(QStringLiteral("FlStato"))->SetAsInteger(1);
    const QString file = Dir.filePath(QStringLiteral("analisi.xlsx"));
    Ui.RispondiFile(file);
    QTest::mouseClick(form->btExcel, Qt::LeftButton);
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    EXPECT_EQ(form->W, QStringLiteral("T.FlStato = '1' "));
    EXPECT_TRUE(QFileInfo::exists(file)) << Diagnosi().toStdString();
}

TEST_F(AnalisiDemo, LeDescrizioniAccantoAiCodici)
{
    auto *form = Apri<TFwlra0017d>(QStringLiteral("WLRA0017D"), "TFwlra0017d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    const auto box = [form](const char *campo) {
        auto *b = form->tsSelezioni->findChild<QLineEdit *>(QStringLiteral("_Ds") + QLatin1String(campo));
        EXPECT_TRUE(b) << campo;
        return b ? b->text() : QString();
    };
    const auto valore = [this](const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql).toString(); };
    const QString conto = valore(QStringLiteral("SELECT MIN(IdConto) FROM Clienti"));
    const QString tipo = valore(QStringLiteral("SELECT MIN(IdTipoAttivita) FROM xcom_TipoAttivita"));
    const QString fonte = valore(QStringLiteral("SELECT MIN(IdFonte) FROM xcom_FontiAcq"));
    const QString agente = valore(QStringLiteral("SELECT MIN(IdAgente) FROM Agenti"));
    const QString risorsa = valore(QStringLiteral("SELECT MIN(IdOperatore) FROM xcom_Risorse"));
    ASSERT_FALSE(conto.isEmpty() || tipo.isEmpty() || fonte.isEmpty() || agente.isEmpty() || risorsa.isEmpty());
    // Typed codes: the kind "ZZ" finds the account whatever its kind.
    Scrivi(form->eDaIdConto, conto);
    Scrivi(form->eDaIdTipoAttivita, tipo);
    Scrivi(form->eDaIdAgente, agente);
    Scrivi(form->tsSelezioni->findChild<QWidget *>(QStringLiteral("eIdOperatore")), QStringLiteral("1"));
    EXPECT_EQ(box("DaIdConto"),
              valore(QStringLiteral("SELECT RagioneSociale FROM Clienti WHERE IdConto = '%1'").arg(conto)));
    EXPECT_EQ(box("DaIdTipoAttivita"),
              valore(QStringLiteral("SELECT DsTipoAttivita FROM xcom_TipoAttivita WHERE IdTipoAttivita = '%1'").arg(tipo)));
    EXPECT_EQ(box("DaIdAgente"), valore(QStringLiteral("SELECT DsAgente FROM Agenti WHERE IdAgente = '%1'").arg(agente)));
    EXPECT_EQ(box("IdOperatore"), QStringLiteral("Amministratore"));
    EXPECT_TRUE(box("AIdConto").isEmpty());
    // Codes set otherwise (a multiple selection cleared, a resource as recipient) follow too.
    TDataSet *t = form->tXcom0017d;
    t->FieldByName(QStringLiteral("xcomIdFonte"))->SetAsString(fonte);
    EXPECT_EQ(box("xcomIdFonte"), valore(QStringLiteral("SELECT DsFonte FROM xcom_FontiAcq WHERE IdFonte = '%1'").arg(fonte)));
    t->FieldByName(QStringLiteral("IdOperatore2"))->SetAsString(risorsa);
    t->FieldByName(QStringLiteral("FlTipo"))->SetAsInteger(1);
    EXPECT_EQ(box("IdOperatore2"),
              valore(QStringLiteral("SELECT DsRisorsa FROM xcom_Risorse WHERE IdOperatore = %1").arg(risorsa)));
    // A code not found, or gone, empties its box; a kind change clears the codes and their names.
    Scrivi(form->eDaIdTipoAttivita, QStringLiteral("NONCE"));
    EXPECT_TRUE(box("DaIdTipoAttivita").isEmpty());
    t->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("FO"));
    EXPECT_TRUE(box("DaIdConto").isEmpty());
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    Fotografa(form, "analisi_movimenti_selezioni.png");

    auto *allegati = Apri<TFwlra0053d>(QStringLiteral("WLRA0053D"), "TFwlra0053d");
    ASSERT_TRUE(allegati) << Diagnosi().toStdString();
    Scrivi(allegati->eIdConto, conto);
    EXPECT_EQ(allegati->_dsNome->text(),
              valore(QStringLiteral("SELECT RagioneSociale FROM Clienti WHERE IdConto = '%1'").arg(conto)));
    allegati->tXcom0053d->FieldByName(QStringLiteral("IdConto"))->Clear();
    EXPECT_TRUE(allegati->_dsNome->text().isEmpty());
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(AnalisiDemo, AgenteSingoloTrovaIlSuoAgenteGiaImpostato)
{
    // The demo's operator is the agent "001": kind 1.
    UtenteCorrente().Codice = 2;
    Modulo->Leggi_parametri();
    ASSERT_EQ(XCOM_Parametri().TipoUtente, 1);
    auto *form = Apri<TFwlra0017d>(QStringLiteral("WLRA0017D"), "TFwlra0017d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    TDataSet *t = form->tXcom0017d;
    EXPECT_EQ(t->FieldByName(QStringLiteral("DaIdAgente"))->AsString(), QStringLiteral("001"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("A_IdAgente"))->AsString(), QStringLiteral("001"));
    // The edits cannot change it, and the agents' multiple selection is not offered.
    EXPECT_TRUE(form->eDaIdAgente->isReadOnly() && form->eA_IdAgente->isReadOnly());
    EXPECT_FALSE(form->btMultiSel[msAgente]->isVisible());
    form->eDaIdAgente->setFocus();
    QTest::keyClicks(form->eDaIdAgente, QStringLiteral("9"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("DaIdAgente"))->AsString(), QStringLiteral("001"));
    // The run keeps to his accounts through the agents' filter, not the preset range alone.
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    EXPECT_TRUE(form->W.contains(QLatin1String("T.IdAgente1"))) << form->W.toStdString();
    EXPECT_EQ(form->FFrameMovAtt->qRicerca->RecordCount(),
              Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti T LEFT JOIN xcom_MovimentiD D ON "
                                    "D.KMovimenti = T.KMovimenti WHERE ") + form->W));
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti T WHERE ") + form->W +
                     QStringLiteral(" AND T.IdAgente1 <> '001' AND T.IdAgente2 <> '001'")),
              0);
}
