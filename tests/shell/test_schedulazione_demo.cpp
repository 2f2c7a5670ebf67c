// The scheduling of the demo's production: realigning the activities with every demo work order,
// cancelling the schedule of a demo activity (and not of one with job events), and the head office's
// Gantt chart built from its settings and activities.

#include "data/connection.h"
#include "data/utente_corrente.h"
#include "erp/production/configura_gantt.h"
#include "erp/production/dmis_prb.h"
#include "erp/production/dmis_prp.h"
#include "shell/dati_ditta_login.h"
#include "shell/demo.h"
#include "ui/controls/gantt.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include "demo_condivisa.h"
#include "gantt_demo.h"
#include "ui_scriptata.h"

namespace
{

// The Monday the demo's schedule counts from: this week's, or last week's on a Monday.
QDate LunediDemo()
{
    const QDate oggi = QDate::currentDate();
    return oggi.addDays((8 - oggi.dayOfWeek()) % 7 - 7);
}

// Each suite on its own copy of the demo; the realignment and the chart run inside a transaction
// undone afterwards, the cancellation (which commits its own) on a copy of its own.
template <class Suite> class SuDemo : public ProvaSuDemo<Suite>
{
  protected:
    virtual bool DentroTransazione() const { return true; }
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*ProvaSuDemo<Suite>::Demo);
        Prb.reset(CreaDataModule<TDMISPrb>(nullptr));
        Prb->SetDatabase(Connessioni->Azienda.get());
        Modulo.reset(CreaDataModule<TDMISPrp>(nullptr));
        Modulo->SetDatabase(Connessioni->Azienda.get());
        if (DentroTransazione())
            Connessioni->Azienda->StartTransaction();
    }
    void TearDown() override
    {
        if (Connessioni->Azienda->InTransaction())
            Connessioni->Azienda->Rollback();
        Modulo.reset();
        Prb.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    QSqlQuery Esegui(const QString &sql) { return Connessioni->Azienda->Esegui(sql); }
    QVariant Valore(const QString &sql)
    {
        QSqlQuery q = Esegui(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    QStringList Righe(const QString &sql)
    {
        QStringList r;
        for (QSqlQuery q = Esegui(sql); q.next();) {
            QStringList campi;
            for (int i = 0; i < q.record().count(); ++i)
                campi << q.value(i).toString();
            r << campi.join(QLatin1Char('/'));
        }
        return r;
    }

    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMISPrb> Prb;
    std::unique_ptr<TDMISPrp> Modulo;
};

class SchedulazioneDemo : public SuDemo<SchedulazioneDemo>
{
};

class AnnullamentoDemo : public SuDemo<AnnullamentoDemo>
{
  protected:
    bool DentroTransazione() const override { return false; }
};

// Every demo work order realigned: the free activity out of date is made again from its work order,
// the external phases of live orders get theirs, the cancelled order's activity goes; scheduled,
// bound and manual activities stay as they were, and every activity follows its work order.
TEST_F(SchedulazioneDemo, RiallineaLeAttivitaDegliOrdiniDiLavoro)
{
    const QString fisse = QStringLiteral("SELECT KODLSK, KODL, FlSchedulato, FlVincolata, FlModManuale, "
                                         "QuantitaODL FROM PRDODLFasiSK WHERE FlSchedulato = 1 "
                                         "OR FlVincolata = 1 OR FlModManuale = 1 ORDER BY KODL");
    QStringList prima = Righe(fisse);
    prima.removeAll(QStringLiteral("992003/989118/1/0/0/10"));
    ASSERT_EQ(prima.size(), 14);
    QStringList lista;
    for (QSqlQuery q = Esegui(QStringLiteral("SELECT KODL FROM PRDODLFasi ORDER BY KODL")); q.next();)
        lista << q.value(0).toString();

    ASSERT_TRUE(Modulo->RiallineaAttivita(&lista));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    EXPECT_EQ(Righe(fisse), prima);
    QStringList attese;
    for (int k = 989101; k <= 989117; ++k)
        attese << QString::number(k);
    EXPECT_EQ(Righe(QStringLiteral("SELECT KODL FROM PRDODLFasiSK WHERE KODL > 989000 ORDER BY KODL")),
              attese);
    // The production order not yet planned took a customer order's request of priority 1: its new
    // activity takes that priority rather than the 5 of an order without requests.
    EXPECT_EQ(Righe(QStringLiteral(
                  "SELECT QuantitaODL, TempoLavorazione, LivPriorita, KODLSK <> 992002, "
                  "DataVincolata = ( SELECT DataODP FROM PRDODP WHERE KODP = 989001 ) FROM PRDODLFasiSK "
                  "WHERE KODL = 989104")),
              QStringList{QStringLiteral("4/6000/1/1/1")});
    EXPECT_EQ(Valore(QStringLiteral(
                         "SELECT COUNT(*) FROM PRDODLFasiSK S INNER JOIN PRDODLFasi F ON F.KODL = S.KODL "
                         "WHERE S.FlStato <> F.FlStato OR S.KODP <> F.KODP"))
                  .toInt(),
              0);
}

// The launched turning's schedule cancelled: its activity unscheduled, its dates gone, its order
// starting with the assembly and without an end; the components keep the date they were committed
// for. The assembly with job events keeps its schedule.
TEST_F(AnnullamentoDemo, AnnullaLaSchedulazioneDiUnaAttivita)
{
    EXPECT_TRUE(Modulo->CheckAttivitaSchedulata(989003, 0));
    EXPECT_FALSE(Modulo->CheckAttivitaModificata(989003, 0));
    EXPECT_TRUE(Modulo->CheckAttivitaModificata(989001, 0));
    const QString impegni =
        QStringLiteral("SELECT KMovImpegno, DataConsegna FROM MovImpegno WHERE FlTipoDoc = 33 AND "
                       "KTestaDoc = 989003 ORDER BY KMovImpegno");
    const QStringList impegniPrima = Righe(impegni);
    ASSERT_FALSE(impegniPrima.isEmpty());
    const QString montaggio =
        Valore(QStringLiteral("SELECT DataInizioSk FROM PRDODLFasi WHERE KODL = 989108")).toString();
    ASSERT_FALSE(montaggio.isEmpty());

    Modulo->AnnullaSchedulazione(nullptr, 989108, 20);
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlSchedulato FROM PRDODLFasiSK WHERE KODLSK = 989405")).toInt(),
              1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT DataInizioSk FROM PRDODLFasi WHERE KODL = 989108")).toString(),
              montaggio);
    EXPECT_FALSE(Valore(QStringLiteral("SELECT DataFineSk FROM PRDODP WHERE KODP = 989003")).isNull());

    Modulo->AnnullaSchedulazione(nullptr, 989107, 10);
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.Messaggi.value(0).testo.toStdString();
    EXPECT_EQ(Righe(QStringLiteral("SELECT FlSchedulato, FlVincolata FROM PRDODLFasiSK WHERE KODL = 989107")),
              QStringList{QStringLiteral("0/0")});
    EXPECT_EQ(Valore(QStringLiteral(
                         "SELECT COUNT(*) FROM PRDODLFasi WHERE KODL = 989107 AND DataInizioSk IS NULL AND "
                         "DataFineSk IS NULL AND DataImpegnoCompSK IS NULL"))
                  .toInt(),
              1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT DataInizioSk FROM PRDODP WHERE KODP = 989003")).toString(),
              montaggio);
    EXPECT_TRUE(Valore(QStringLiteral("SELECT DataFineSk FROM PRDODP WHERE KODP = 989003")).isNull());
    EXPECT_EQ(Righe(impegni), impegniPrima);
    EXPECT_TRUE(Modulo->CheckAttivitaSchedulata(0, 989108));
    EXPECT_FALSE(Modulo->CheckAttivitaSchedulata(0, 989107));
}

// The head office's chart: its settings (the Verona plant has none), a group per live order with a
// row per activity on the day shift's calendar, weekends and holidays closed, bars where the schedule
// put the work orders with the captions of the unit's template.
TEST_F(SchedulazioneDemo, IlGanttDellaSede)
{
    EXPECT_FALSE(TXPRPConfiguraGantt(QStringLiteral("UP2"), Connessioni->Azienda.get()).CFGValida);
    const QDate lunedi = LunediDemo();
    TGantt g;
    gantt_demo::Costruisci(g, *Connessioni->Azienda, *Modulo, QStringLiteral("UP1"), QStringLiteral("STD"),
                           DataDaQDate(lunedi.addDays(-7)), DataDaQDate(lunedi.addDays(13)));

    EXPECT_EQ(g.DateFormat(), QStringLiteral("ddd dd/mm"));
    EXPECT_EQ(g.DateCellWidth(), 80);
    EXPECT_EQ(g.RowHeight(), 26);
    EXPECT_EQ(g.TitleHeight(), 28);
    EXPECT_EQ(g.Colors()->ClosedPeriod(), QColor(255, 200, 200));
    EXPECT_EQ(g.Colors()->StoppedPeriod(), QColor(192, 192, 192));
    EXPECT_EQ(g.Colors()->RightExtraBackground(), QColor(255, 251, 240));
    EXPECT_TRUE(g.ShowClosedDate);
    EXPECT_TRUE(g.ShowStatus);
    EXPECT_EQ(g.Fonts()->Items().pointSize(), 8);
    EXPECT_EQ(g.Columns()->MaxWidth(), 160 + 120);

    // Orders 2, 4, 5 and 6 of the head office, the cancelled one left out.
    QStringList gruppi;
    int righe = 0;
    for (int i = 0; i < g.Rows()->Count(); ++i)
        if (auto *gr = dynamic_cast<TGanttGroup *>(g.Rows()->Row(i)))
            gruppi << gr->ColumnValues(0) + QLatin1Char(':') + QString::number(gr->Rows().size());
        else
            ++righe;
    EXPECT_EQ(gruppi, (QStringList{QStringLiteral("ODP N. 2:3"), QStringLiteral("ODP N. 4:3"),
                                   QStringLiteral("ODP N. 5:4"), QStringLiteral("ODP N. 6:3")}));
    EXPECT_EQ(righe, 13);
    EXPECT_EQ(g.Rows()->VisibleCount(), 17);

    // Every Saturday and Sunday closed, and exactly the days the shift does not work.
    TXCalendarioProduzione turno(Connessioni->Azienda.get(), QStringLiteral("STD"));
    ASSERT_EQ(g.GlobalCalendar()->Count(), 21);
    for (int i = 0; i < 21; ++i) {
        const TGanttDate *d = g.GlobalCalendar()->Date(i);
        EXPECT_EQ(d->Chiuso(), turno.MinutiLavorativi(d->Date()) == 0) << i;
        if (lunedi.addDays(i - 7).dayOfWeek() >= 6)
            EXPECT_TRUE(d->Chiuso()) << i;
    }
    EXPECT_EQ(g.VisibleDateCount(), 21);

    // The launched turning from this Monday 8.30 to Tuesday 12.00, the bound turning of order 2.
    TGanttRowItem *tornitura = nullptr, *vincolata = nullptr;
    QStringList senzaBarra;
    for (int i = 0; i < g.Rows()->Count(); ++i)
        if (auto *r = dynamic_cast<TGanttRow *>(g.Rows()->Row(i))) {
            if (r->Items()->Count() == 0) {
                senzaBarra << r->Group()->ColumnValues(0) + QLatin1Char(' ') + r->ColumnValues(0);
                continue;
            }
            const QString caption = r->Items()->Item(0)->Caption();
            if (caption == QStringLiteral("989107 TOR"))
                tornitura = r->Items()->Item(0);
            else if (caption == QStringLiteral("989101 TOR"))
                vincolata = r->Items()->Item(0);
        }
    // The manual activity not yet scheduled and the free one have no bar, nor the work orders settled
    // before the period.
    EXPECT_EQ(senzaBarra,
              (QStringList{QStringLiteral("ODP N. 2 30 Montaggio"), QStringLiteral("ODP N. 2 40 Collaudo"),
                           QStringLiteral("ODP N. 5 10 Tornitura"), QStringLiteral("ODP N. 6 10 Tornitura"),
                           QStringLiteral("ODP N. 6 20 Montaggio"), QStringLiteral("ODP N. 6 30 Collaudo")}));
    ASSERT_TRUE(tornitura && vincolata);
    EXPECT_EQ(tornitura->Hint(), QStringLiteral("ODL N. 989107 - ODP N. 4 - Fase TOR Tornitura"));
    EXPECT_EQ(tornitura->StartDate(), DataDaQDate(lunedi));
    EXPECT_EQ(tornitura->StartValue(), 510);
    EXPECT_EQ(tornitura->EndDate(), DataDaQDate(lunedi.addDays(1)));
    EXPECT_EQ(tornitura->EndValue(), 720);
    const TGanttLimiti l = g.CalcItemBounds(tornitura->Row()->Calendar(), 510, tornitura->StartDate(),
                                            tornitura->EndDate(), 720);
    EXPECT_EQ(l.Left, 80 * 7 + 1 + 510 * 80 / 1440);
    EXPECT_EQ(l.Left + l.Width, 80 * 8 + 1 + 720 * 80 / 1440);
    EXPECT_EQ(tornitura->Color(), QColor(153, 204, 255)); // launched
    EXPECT_EQ(tornitura->MoveType(), mtRow);
    EXPECT_EQ(vincolata->MoveType(), mtNone);
    EXPECT_EQ(vincolata->StatusColor(), QColor(255, 0, 0));
    EXPECT_EQ(vincolata->StartDate(), DataDaQDate(lunedi.addDays(8)));
}

} // namespace
