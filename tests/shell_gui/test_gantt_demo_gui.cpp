// The head office's Gantt chart on a copy of the demo, shown as the scheduling form would show it:
// the unit's settings, a group per production order (the completed one collapsed), group bars, the
// days from today on in the extra colour, the launched turning selected with the other work orders
// of its order linked, then an assembly dragged along its row. With KP7_IMMAGINE_GANTT set the chart
// is photographed into that file, and with KP7_IMMAGINE_GANTT_TRASCINAMENTO during the drag.

#include "context/dmi_base.h"
#include "data/utente_corrente.h"
#include "erp/production/dmis_prb.h"
#include "erp/production/dmis_prp.h"
#include "ui/controls/gantt.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "demo_condivisa.h"
#include "gantt_demo.h"
#include "ui_scriptata.h"

namespace
{

QPoint InFinestra(QWidget *w, QPoint p)
{
    return w->mapTo(w->window(), p);
}

class GanttDemoGui : public ProvaSuDemo<GanttDemoGui>
{
  protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Prp.reset(CreaDataModule<TDMISPrp>(nullptr));
        Prp->SetDatabase(Connessioni->Azienda.get());
    }
    void TearDown() override
    {
        Prp.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    static void Fotografa(QWidget &w, const char *variabile)
    {
        const QString file = qEnvironmentVariable(variabile);
        if (!file.isEmpty())
            EXPECT_TRUE(w.grab().save(file, "PNG")) << file.toStdString();
    }

    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMISPrp> Prp;
};

TGanttRowItem *BarraDi(TGantt &g, const QString &caption)
{
    for (int i = 0; i < g.Rows()->Count(); ++i)
        if (auto *r = dynamic_cast<TGanttRow *>(g.Rows()->Row(i)))
            for (int k = 0; k < r->Items()->Count(); ++k)
                if (r->Items()->Item(k)->Caption() == caption)
                    return r->Items()->Item(k);
    return nullptr;
}

TEST_F(GanttDemoGui, IlGanttDellaSedeConSelezioneETrascinamento)
{
    const QDate oggi = QDate::currentDate();
    const QDate lunedi = oggi.addDays((8 - oggi.dayOfWeek()) % 7 - 7);
    TGantt g;
    g.resize(1980, 560);
    gantt_demo::Costruisci(g, *Connessioni->Azienda, *Prp, QStringLiteral("UP1"), QStringLiteral("STD"),
                           DataDaQDate(lunedi.addDays(-7)), DataDaQDate(lunedi.addDays(13)));
    g.SetShowGroupBars(true);
    g.SetExtraDate(DataDaQDate(oggi));
    g.SetLeftWidth(330);
    // Selecting a bar links the other work orders of its production order.
    g.OnItemSelectionChange = [](TGanttRowItem *it, std::vector<TGanttRowItem *> &collegati) {
        if (!it || !it->Row()->Group())
            return;
        for (TGanttRow *r : it->Row()->Group()->Rows())
            for (int k = 0; k < r->Items()->Count(); ++k)
                if (r->Items()->Item(k) != it)
                    collegati.push_back(r->Items()->Item(k));
    };
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));

    TGanttGroup *completato = nullptr;
    for (int i = 0; i < g.Rows()->Count(); ++i)
        if (auto *gr = dynamic_cast<TGanttGroup *>(g.Rows()->Row(i));
            gr && gr->ColumnValues(0) == QStringLiteral("ODP N. 6"))
            completato = gr;
    ASSERT_TRUE(completato);
    completato->Collapse();
    EXPECT_EQ(g.Rows()->VisibleCount(), 14);

    TGanttRowItem *tornitura = BarraDi(g, QStringLiteral("989107 TOR"));
    ASSERT_TRUE(tornitura);
    TGanttControl *c = g.Controllo(tornitura);
    ASSERT_TRUE(c);
    QTest::mouseClick(c->window()->windowHandle(), Qt::LeftButton, {}, InFinestra(c, QPoint(5, 5)));
    QApplication::processEvents();
    EXPECT_EQ(g.SelectedItem(), tornitura->Barra());
    EXPECT_EQ(g.LinkedItems().size(), 2u);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->GeometriaPannello().left(), tornitura->Barra()->Left);
    Fotografa(g, "KP7_IMMAGINE_GANTT");

    // The assembly on bench 2 dragged a day and a half to the right, photographed before the drop.
    TGanttRowItem *montaggio = BarraDi(g, QStringLiteral("989113 MON"));
    ASSERT_TRUE(montaggio);
    TGanttControl *m = g.Controllo(montaggio);
    ASSERT_TRUE(m);
    QWidget *pane = m->Pannello();
    const QPoint da = m->PosizionePannello() + QPoint(5, 5);
    const int inizio = m->GeometriaPannello().left();
    QTest::mousePress(m->window()->windowHandle(), Qt::LeftButton, {}, InFinestra(m, QPoint(5, 5)));
    QTest::mouseMove(m->window()->windowHandle(), InFinestra(pane, da + QPoint(120, 0)));
    QApplication::processEvents();
    EXPECT_TRUE(m->InTrascinamento());
    EXPECT_GT(m->GeometriaPannello().left(), inizio);
    Fotografa(g, "KP7_IMMAGINE_GANTT_TRASCINAMENTO");
    QTest::mouseRelease(m->window()->windowHandle(), Qt::LeftButton, {},
                        InFinestra(pane, da + QPoint(120, 0)));
    QApplication::processEvents();
    EXPECT_GT(montaggio->StartDate() * 1440 + montaggio->StartValue(),
              DataDaQDate(lunedi.addDays(2)) * 1440 + 510);
}

} // namespace
