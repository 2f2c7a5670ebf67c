// The activity agenda on the demo: the two login users and the meeting room over this week and the
// next, from the menu choice. With KP7_IMMAGINE_AGENDA set, the week is photographed into that file,
// and the list into the same name ending in "_elenco".

#include "crm/activities/analyses/agenda.h"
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
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/demo.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/pagine.h"
#include "ui/controls/planner.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

struct AgendaDemo : DemoCRMGui {
    void SetUp() override
    {
        // Exposed, not active: under Xvfb without a window manager nothing activates a window.
        Prepara({.Scelte = {QStringLiteral("WLRA0018D")},
                 .Classi = {QStringLiteral("TFwlra0018d")},
                 .Finestra = {1280, 800},
                 .LeggiParametri = false,
                 .RegistraScelte = false,
                 .Attiva = false,
                 .AttendiAttiva = false});
    }
};

} // namespace

TEST_F(AgendaDemo, DueUtentiEUnaRisorsaSuDueSettimane)
{
    ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0018D")); });
    auto *form = qobject_cast<TFwlra0018d *>(IstanzaScelta(QStringLiteral("TFwlra0018d")).data());
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString();
    QTest::mouseClick(form->btIngrandisci1, Qt::LeftButton);
    EXPECT_TRUE(form->FlMassimizzata);

    TDataSet *ute = form->cdsUteRis;
    for (const auto &[codice, tipo] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{100, 1}}) {
        ASSERT_TRUE(ute->Locate(QStringLiteral("IdOperatore;FlTipo"), QVariantList{codice, tipo}, {}));
        ute->Edit();
        ute->FieldByName(QStringLiteral("Selez"))->SetAsInteger(1);
        ute->Post();
    }
    const QDate oggi = QDate::currentDate();
    const QDate lunedi = oggi.addDays(1 - oggi.dayOfWeek());
    form->tPars->FieldByName(QStringLiteral("DataDa"))->SetAsDateTime(DataDaQDate(lunedi));
    form->tPars->FieldByName(QStringLiteral("DataA"))->SetAsDateTime(DataDaQDate(lunedi.addDays(13)));
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(form->KPageControl->currentIndex(), 1);

    QHash<QString, QColor> colori;
    QSet<QDate> giorni;
    for (int i = 0; i < form->Planner->ItemCount(); ++i) {
        const TPlannerItem &it = form->Planner->Item(i);
        colori.insert(it.Titolo, it.ColoreTitolo);
        giorni.insert(it.Inizio.date());
    }
    EXPECT_EQ(colori.value(QStringLiteral("Amministratore")), ColoreDaWindows(0xF0B060));
    EXPECT_EQ(colori.value(QStringLiteral("Operatore")), ColoreDaWindows(0x80FF80));
    EXPECT_EQ(colori.value(QStringLiteral("Sala riunioni")), ColoreDaWindows(65535));
    EXPECT_EQ(colori.size(), 3);
    EXPECT_TRUE(giorni.contains(lunedi.addDays(7)) && giorni.contains(lunedi.addDays(11)));
    EXPECT_EQ(form->Planner->PrimoGiorno(), oggi);

    // The morning, where the room and the two users overlap.
    form->Planner->ImpostaInizio(QDateTime(oggi, QTime(8, 30)));
    const QString immagine = qEnvironmentVariable("KP7_IMMAGINE_AGENDA");
    if (!immagine.isEmpty()) {
        QTest::qWait(200);
        EXPECT_TRUE(Principale.grab().save(immagine, "PNG")) << immagine.toStdString();
    }
    form->KPageControl->setCurrentIndex(2);
    if (!immagine.isEmpty()) {
        QTest::qWait(200);
        QString elenco = immagine;
        elenco.insert(elenco.lastIndexOf(QLatin1Char('.')), QStringLiteral("_elenco"));
        EXPECT_TRUE(Principale.grab().save(elenco, "PNG")) << elenco.toStdString();
    }
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// A close on the results goes back to the parameters; while the program is ending it closes.
TEST_F(AgendaDemo, LUscitaDalProgrammaChiudeAncheSuiRisultati)
{
    ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0018D")); });
    QPointer<TFwlra0018d> form = qobject_cast<TFwlra0018d *>(IstanzaScelta(QStringLiteral("TFwlra0018d")).data());
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString();
    QTest::mouseClick(form->btIngrandisci1, Qt::LeftButton);
    TDataSet *ute = form->cdsUteRis;
    ASSERT_TRUE(ute->Locate(QStringLiteral("IdOperatore;FlTipo"), QVariantList{1, 0}, {}));
    ute->Edit();
    ute->FieldByName(QStringLiteral("Selez"))->SetAsInteger(1);
    ute->Post();
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(form->KPageControl->currentIndex(), 1) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    auto *sotto = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    ASSERT_TRUE(sotto);
    EXPECT_FALSE(sotto->close());
    EXPECT_EQ(form->KPageControl->currentIndex(), 0);
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(form->KPageControl->currentIndex(), 1);
    Principale.Uscita = true;
    EXPECT_TRUE(sotto->close());
    Principale.Uscita = false;
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(Principale.AreaMDI()->subWindowList().isEmpty());
}
