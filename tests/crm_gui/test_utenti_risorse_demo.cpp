// The users-and-resources dialog opened by the activity editor's button on a demo movement with
// several users and a resource, all ticked. With KP7_IMMAGINE_UTENTI_RISORSE set, the dialog is
// photographed into that file.

#include "crm/activities/editor/dialoghi_ausiliari.h"
#include "crm/activities/editor/form_movimenti.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/registra_crm.h"
#include "demo_crm_gui.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/demo.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

struct UtentiRisorseDemo : DemoCRMGui {
    void SetUp() override
    {
        // Exposed, not active: under Xvfb without a window manager nothing activates a window.
        Prepara({.Scelte = {QStringLiteral("WLRA0013F")},
                 .Classi = {QStringLiteral("TFWlraViewMovimentiAttivita")},
                 .Finestra = {1000, 700},
                 .LeggiParametri = false,
                 .RegistraScelte = false,
                 .Attiva = false,
                 .AttendiAttiva = false});
    }
};

} // namespace

TEST_F(UtentiRisorseDemo, MovimentoConUtentiERisorse)
{
    // A movement with more than one user and a resource.
    QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral(
        "SELECT M.KMovimenti, SUM(D.FlTipo = 0), SUM(D.FlTipo = 1) FROM xcom_Movimenti M "
        "JOIN xcom_MovimentiD D ON D.KMovimenti = M.KMovimenti "
        "GROUP BY M.KMovimenti HAVING SUM(D.FlTipo = 0) > 1 AND SUM(D.FlTipo = 1) > 0 ORDER BY M.KMovimenti LIMIT 1"));
    ASSERT_TRUE(q.next()) << "la demo non ha movimenti con più utenti e una risorsa";
    const qint64 chiave = q.value(0).toLongLong();
    const int utenti = q.value(1).toInt();
    const int risorse = q.value(2).toInt();
    const int righe = Connessioni->Azienda->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM xcom_Utenti")).toInt() +
                      Connessioni->Azienda->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM xcom_Risorse")).toInt();

    ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0013F;%1").arg(chiave)); });
    auto *form = qobject_cast<TFWlraViewMovimentiAttivita *>(
        IstanzaScelta(QStringLiteral("TFWlraViewMovimentiAttivita")).data());
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(form->PulsantiAusiliari);

    int mostrate = 0, spuntateUtenti = 0, spuntateRisorse = 0;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFwlra0037d *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        mostrate = d->dbgUteRis->model()->rowCount();
        TDataSet *ds = form->Logica->cdsUteRis;
        for (ds->First(); !ds->Eof(); ds->Next())
            if (ds->FieldByName(QStringLiteral("Selez"))->AsInteger() == 1)
                ++(ds->FieldByName(QStringLiteral("FlTipo"))->AsInteger() == 0 ? spuntateUtenti : spuntateRisorse);
        ds->First();
        const QString immagine = qEnvironmentVariable("KP7_IMMAGINE_UTENTI_RISORSE");
        if (!immagine.isEmpty()) {
            QTest::qWait(100);
            EXPECT_TRUE(d->grab().save(immagine, "PNG")) << immagine.toStdString();
        }
        d->reject();
    });
    QTest::mouseClick(form->PulsantiAusiliari->BtRisorse, Qt::LeftButton);
    EXPECT_EQ(mostrate, righe);
    EXPECT_EQ(spuntateUtenti, utenti);
    EXPECT_EQ(spuntateRisorse, risorse);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}
