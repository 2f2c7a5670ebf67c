#pragma once
// A production unit's scheduled work on a Gantt chart, as the suite's scheduling form lays it out:
// one group per production order, one row per activity with its work order's scheduled bar, each
// row on the unit's production calendar (the day before the shift stopped, the day after it and the
// closed days closed; a bar's colour is its state, its status square red when bound), the unit's
// settings applied by the scheduling module. Header only: the tests that show it link the chart,
// the module and the calendars.

#include "base/tdatetime.h"
#include "data/connection.h"
#include "erp/production/configura_gantt.h"
#include "erp/production/dmis_prp.h"
#include "ui/controls/gantt.h"
#include "ui/controls/griglia_colonne.h"
#include "warehouse/calendari_produzione.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace gantt_demo
{
inline constexpr int MinutiGiorno = 1440;

inline QDateTime Momento(const QVariant &v)
{
    return QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The template's [Column] names replaced by the activity's values.
inline QString Espandi(QString modello, const QSqlQuery &q)
{
    for (int i = 0; i < q.record().count(); ++i)
        modello.replace(QLatin1Char('[') + q.record().fieldName(i) + QLatin1Char(']'), q.value(i).toString());
    return modello;
}

// The row's days (the chart's, from its creation) on the production calendar: 1440 minutes each,
// stopped until the shift starts, closed after it ends, wholly closed on a day without work.
inline void Calendario(TGanttCalendar *cal, TXCalendarioProduzione &calendario)
{
    for (int i = 0; i < cal->Count(); ++i) {
        TGanttDate *d = cal->Date(i);
        d->SetTotalValue(MinutiGiorno);
        const int lavoro = calendario.MinutiLavorativi(d->Date());
        if (lavoro <= 0) {
            d->SetClosedValue(MinutiGiorno);
            continue;
        }
        const TXCalInfoPerDay info = calendario.GetInfoPerDay(QDateDaData(d->Date()).dayOfWeek());
        const int inizio = info.StartTime / 60;
        d->SetStoppedValue(inizio);
        d->SetClosedValue(MinutiGiorno - inizio - lavoro - (info.DurataPausa1 + info.DurataPausa2) / 60);
    }
}

// Fills the chart with the unit's activities from `da` to `a` on the calendar `idCalendario`.
inline void Costruisci(TGantt &g, TXDatabase &db, TDMISPrp &modulo, const QString &unita,
                       const QString &idCalendario, TDateTime da, TDateTime a)
{
    const TXPRPConfiguraGantt cfg(unita, &db);
    modulo.AssegnaConfigGantt(&cfg, &g);
    TXCalendarioProduzione calendario(&db, idCalendario);
    // A bar dragged along its row keeps its length in minutes; another row is refused.
    g.OnItemMoved = [](TGanttRowItem *it, TDateTime giorno, int valore, TGanttRow *riga, bool &consenti) {
        consenti = riga == it->Row();
        if (!consenti)
            return;
        const qint64 durata =
            qint64(it->EndDate() - it->StartDate()) * MinutiGiorno + it->EndValue() - it->StartValue();
        const qint64 fine = qint64(giorno) * MinutiGiorno + valore + durata;
        it->SetStartDate(giorno);
        it->SetStartValue(valore);
        it->SetEndDate(TDateTime(fine / MinutiGiorno));
        it->SetEndValue(int(fine % MinutiGiorno));
    };
    g.BeginUpdate();
    g.Columns()->Add();
    g.Columns()->SetCaption(0, QStringLiteral("ODP / Fase"));
    g.Columns()->SetWidth(0, cfg.DimODP);
    g.Columns()->Add();
    g.Columns()->SetCaption(1, QStringLiteral("Risorsa"));
    g.Columns()->SetWidth(1, cfg.DimRisorsa);
    g.SetFromDate(da);
    g.SetToDate(a);
    const std::map<int, int> coloreStato = {{0, cfg.ClSfondoProv},
                                            {1, cfg.ClSfondoPian},
                                            {2, cfg.ClSfondoLanc},
                                            {3, cfg.ClSfondoInCor},
                                            {4, cfg.ClSfondoEvaso}};
    QSqlQuery q = db.Esegui(
        QStringLiteral(
            "SELECT S.KODLSK, S.KODL, S.KODP, O.NumeroODP, O.IdProdotto, F.NumSequenza, F.IdFase, "
            "F.Descrizione, "
            "F.IdRisorsa, F.FlStato, F.FlFaseEsterna, S.FlVincolata, F.Quantita, F.QuantitaRie, "
            "F.DataInizioSk, "
            "F.DataFineSk FROM PRDODLFasiSK S INNER JOIN PRDODLFasi F ON F.KODL = S.KODL INNER JOIN PRDODP O "
            "ON O.KODP = S.KODP WHERE O.IdUnitaProd = %1 AND O.FlStato >= 0 ORDER BY O.KODP, F.NumSequenza, "
            "S.KODL")
            .arg(QStringLiteral("'") + QString(unita).replace(QLatin1Char('\''), QStringLiteral("''")) +
                 QLatin1Char('\'')));
    TGanttGroup *gruppo = nullptr;
    int kodp = 0;
    while (q.next()) {
        const auto campo = [&](const char *nome) { return q.value(QLatin1String(nome)); };
        if (!gruppo || campo("KODP").toInt() != kodp) {
            kodp = campo("KODP").toInt();
            gruppo = g.Rows()->AddGroup();
            gruppo->SetColumnValues(0, QStringLiteral("ODP N. %1").arg(campo("NumeroODP").toInt()));
            gruppo->SetColumnValues(1, campo("IdProdotto").toString());
        }
        TGanttRow *riga = gruppo->AddRow();
        riga->SetColumnValues(
            0,
            QStringLiteral("%1 %2").arg(campo("NumSequenza").toInt()).arg(campo("Descrizione").toString()));
        riga->SetColumnValues(1, campo("IdRisorsa").toString());
        Calendario(riga->Calendar(), calendario);
        const QDateTime inizio = Momento(campo("DataInizioSk")), fine = Momento(campo("DataFineSk"));
        // Only what the period shows is loaded: a bar wholly outside it has no place on the chart.
        if (!inizio.isValid() || !fine.isValid() || DataDaQDate(fine.date()) < da ||
            DataDaQDate(inizio.date()) > a)
            continue;
        TGanttRowItem *it = riga->Items()->Add();
        it->SetStartDate(DataDaQDate(inizio.date()));
        it->SetStartValue(inizio.time().hour() * 60 + inizio.time().minute());
        it->SetEndDate(DataDaQDate(fine.date()));
        it->SetEndValue(fine.time().hour() * 60 + fine.time().minute());
        it->SetCaption(Espandi(cfg.CaptionGanttR, q));
        it->SetHint(Espandi(cfg.HintGanttR, q));
        // The background tells the work order's state (external phases their own); the status square
        // marks an activity bound to its slot.
        const int stato = campo("FlStato").toInt();
        const int colore = campo("FlFaseEsterna").toInt() == 1 ? cfg.ClSfondoEsterna
                           : coloreStato.count(stato)          ? coloreStato.at(stato)
                                                               : cfg.ClSfondoSimula;
        it->SetColor(ColoreDaWindows(colore));
        it->SetStatusColor(campo("FlVincolata").toInt() == 1 ? QColor(255, 0, 0) : QColor(255, 255, 255));
        const double quantita = campo("Quantita").toDouble();
        it->SetFinishedPercent(quantita > 0 ? int(campo("QuantitaRie").toDouble() * 100 / quantita) : 0);
        it->SetMoveType(campo("FlVincolata").toInt() == 1 ? mtNone : mtRow);
    }
    g.EndUpdate();
}
} // namespace gantt_demo
