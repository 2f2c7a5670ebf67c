// The activity editor opened by its menu choice on a demo movement: the pages carry the account's
// CRM data frame and the movement's attachments frame, both made through the frame registry and
// showing that movement.

#include "crm/activities/editor/form_movimenti.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "crm/activities/views/frame_gest_allegati.h"
#include "crm/registra_crm.h"
#include "demo_crm_gui.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/demo.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

struct EditorDemo : DemoCRMGui {
    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0013F")},
                 .Classi = {QStringLiteral("TFWlraViewMovimentiAttivita")},
                 .Finestra = {1000, 700},
                 .LeggiParametri = false,
                 .RegistraScelte = false});
    }
    void DopoIlModulo() override { ASSERT_EQ(DMIXCOM(), Modulo.get()); }
    void TearDown() override
    {
        DemoCRMGui::TearDown();
        EXPECT_EQ(DMIXCOM(), nullptr);
    }
};

TEST_F(EditorDemo, LeSchedeMostranoDatiCRMEAllegatiDelMovimento)
{
    // A customer's movement with more than one attachment.
    QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral(
        "SELECT M.KMovimenti, M.IdConto, COUNT(*) FROM xcom_Movimenti M JOIN xcom_MovimentiAll A "
        "ON A.KMovimenti = M.KMovimenti AND A.FlOrigine = 0 WHERE M.IdContoTp = 'CL' GROUP BY M.KMovimenti, M.IdConto "
        "HAVING COUNT(*) > 1 ORDER BY M.KMovimenti LIMIT 1"));
    ASSERT_TRUE(q.next()) << "la demo non ha movimenti di clienti con allegati";
    const qint64 chiave = q.value(0).toLongLong();
    const QString conto = q.value(1).toString();
    const int allegati = q.value(2).toInt();

    ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0013F;%1").arg(chiave)); });
    auto *form = qobject_cast<TFWlraViewMovimentiAttivita *>(
        IstanzaScelta(QStringLiteral("TFWlraViewMovimentiAttivita")).data());
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString()
                      << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(form->Logica->tMain->FieldByName(QStringLiteral("KMovimenti"))->AsLargeInt(), chiave);

    // The attachments page is the one shown, with the movement's rows in its grid.
    auto *frameAllegati = qobject_cast<TFFrameGestAllegati *>(form->FrameAllegati);
    ASSERT_TRUE(frameAllegati);
    EXPECT_EQ(frameAllegati->parentWidget(), form->tsAllegati);
    EXPECT_EQ(form->Logica->Allegati, static_cast<IFrameAllegati *>(frameAllegati));
    EXPECT_EQ(form->pcPagine->currentWidget(), form->tsAllegati);
    EXPECT_TRUE(frameAllegati->Griglia->isVisible());
    EXPECT_EQ(frameAllegati->cdsAllegati()->RecordCount(), allegati);
    EXPECT_EQ(frameAllegati->Griglia->model()->rowCount(), allegati);
    // Browsing: nothing to add.
    EXPECT_FALSE(frameAllegati->sbRicDocumento->isVisible());

    // The CRM data page, reached by a click on its tab, shows the movement's account.
    ASSERT_TRUE(form->FrameDatiCFP);
    EXPECT_EQ(form->FrameDatiCFP->parentWidget(), form->tsDatiCRM);
    QTabBar *schede = form->pcPagine->tabBar();
    QTest::mouseClick(schede, Qt::LeftButton, {}, schede->tabRect(form->pcPagine->indexOf(form->tsDatiCRM)).center());
    EXPECT_EQ(form->pcPagine->currentWidget(), form->tsDatiCRM);
    EXPECT_TRUE(form->FrameDatiCFP->isVisible());
    EXPECT_EQ(form->FrameDatiCFP->vIdContoTp(), QStringLiteral("CL"));
    EXPECT_EQ(form->FrameDatiCFP->vIdConto(), conto);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
}

} // namespace
