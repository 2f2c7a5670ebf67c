// The case form and the case-flow tree on a copy of the demo, opened by their menu choices as user 1
// (the administrator). With KP7_SCHERMATE set to a folder (and a real screen, e.g. under xvfb-run)
// the forms are also photographed there.

#include "crm/activities/analyses/flusso_pratiche.h"
#include "crm/activities/analyses/form_pratiche.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/appuntamento.h"
#include "crm/activities/views/appuntamento_dlg.h"
#include "crm/activities/views/frame_gest_allegati.h"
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

struct PraticheDemo : DemoCRMGui {
    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0026F"), QStringLiteral("WLRA0054D")},
                 .Classi = {QStringLiteral("TFwlra0026f"), QStringLiteral("TFwlra0054d")}});
    }
};

} // namespace

TEST_F(PraticheDemo, PraticaConLeSueAttivitaEAlberoDelFlusso)
{
    // The case with the most activities, by the key the tree's double click sends; the grid shows an
    // activity once per assignee.
    QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral(
        "SELECT P.AnnoPra, P.NumeroPra, P.IdConto, COUNT(*) AS N FROM xcom_Pratiche P JOIN xcom_Movimenti M "
        "ON M.AnnoPra = P.AnnoPra AND M.NumeroPra = P.NumeroPra LEFT JOIN xcom_MovimentiD D ON D.KMovimenti = M.KMovimenti WHERE P.IdContoTp = 'CL' "
        "GROUP BY P.AnnoPra, P.NumeroPra, P.IdConto ORDER BY N DESC, P.AnnoPra, P.NumeroPra"));
    ASSERT_TRUE(q.next());
    const int anno = q.value(0).toInt(), numero = q.value(1).toInt(), attivita = q.value(3).toInt();
    auto *form = Apri<TFwlra0026f>(QStringLiteral("WLRA0026F;%1%2").arg(anno).arg(numero), "TFwlra0026f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    ASSERT_EQ(form->tMain->RecordCount(), 1);
    EXPECT_EQ(form->FFrameGM->qRicerca->RecordCount(), attivita);
    SottoFinestraForm(form)->resize(900, 640);
    Fotografa(SottoFinestraForm(form), "pratica.png");
    SottoFinestraForm(form)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The tree of an account whose cases hold attachments, the most cases first.
    QSqlQuery qa = Connessioni->Azienda->Esegui(QStringLiteral(
        "SELECT P.IdConto FROM xcom_Pratiche P JOIN xcom_Movimenti M ON M.AnnoPra = P.AnnoPra AND M.NumeroPra = "
        "P.NumeroPra JOIN xcom_MovimentiAll A ON A.KMovimenti = M.KMovimenti WHERE P.IdContoTp = 'CL' "
        "GROUP BY P.IdConto ORDER BY COUNT(DISTINCT P.KPratica) DESC, P.IdConto"));
    ASSERT_TRUE(qa.next());
    const QString contoAllegati = qa.value(0).toString();
    auto *flusso = Apri<TFwlra0054d>(QStringLiteral("WLRA0054D"), "TFwlra0054d");
    ASSERT_TRUE(flusso) << Diagnosi().toStdString();
    flusso->tPars->FieldByName(QStringLiteral("IdConto"))->SetAsString(contoAllegati);
    QTest::keyClick(flusso->eIdConto, Qt::Key_F12);
    ASSERT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    EXPECT_EQ(flusso->tvPratiche->topLevelItemCount(),
              Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Pratiche WHERE IdContoTp = 'CL' AND IdConto = '%1'").arg(contoAllegati)));
    QTest::keyClick(flusso->tvPratiche, Qt::Key_F12, Qt::ShiftModifier);
    SottoFinestraForm(flusso)->resize(900, 640);
    Fotografa(SottoFinestraForm(flusso), "flusso_pratiche.png");
}

TEST_F(PraticheDemo, UnaPraticaConIDocumentiPropri)
{
    // The case with most documents of its own: listed on "Allegati Pratica", none of its activities'.
    QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral(
        "SELECT P.AnnoPra, P.NumeroPra, COUNT(*) AS N FROM xcom_Pratiche P JOIN xcom_MovimentiAll A ON "
        "A.KMovimenti = P.KPratica AND A.FlOrigine = 2 GROUP BY P.AnnoPra, P.NumeroPra ORDER BY N DESC, P.KPratica"));
    ASSERT_TRUE(q.next()) << "la demo non ha pratiche con documenti propri";
    const int anno = q.value(0).toInt(), numero = q.value(1).toInt(), documenti = q.value(2).toInt();
    ASSERT_TRUE(XCOM_Parametri().FlAllegatiPratiche == 1);
    auto *form = Apri<TFwlra0026f>(QStringLiteral("WLRA0026F;%1%2").arg(anno).arg(numero), "TFwlra0026f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    auto *allegati = qobject_cast<TFFrameGestAllegati *>(form->FGestAllegati);
    ASSERT_TRUE(allegati);
    Scheda(form->pcPagine, form->tsAllegati);
    TXClientDataSet *righe = allegati->cdsAllegati();
    ASSERT_EQ(righe->RecordCount(), documenti);
    for (righe->First(); !righe->Eof(); righe->Next()) {
        EXPECT_EQ(righe->FieldByName(QStringLiteral("FlOrigine"))->AsInteger(), 2);
        EXPECT_TRUE(righe->FieldByName(QStringLiteral("DsAllegato"))->AsString().startsWith(QStringLiteral("PRA")));
    }
    righe->First();
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    SottoFinestraForm(form)->resize(900, 640);
    Fotografa(SottoFinestraForm(form), "pratica_allegati.png");
}
