#pragma once
// A small report for the designer's tests: a title label, a group on the city, a detail printing
// a name and a city, a page number at the foot; six records of two fields.

#include "reports/designer/modello_designer.h"
#include "reports/engine/pipeline_report.h"

struct EsempioDesigner {
    TReport Report;
    TPipelineJIT Dati;

    EsempioDesigner()
    {
        Report.Nome = QStringLiteral("ppReport");
        Report.NomeDocumento = QStringLiteral("Elenco clienti");
        Report.Pipeline = QStringLiteral("DBPipeline");
        auto *t = Report.Banda(TTipoBanda::Titolo);
        t->Altezza = 15;
        auto *titolo = t->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("Titolo"), QRectF(0, 0, 120, 8));
        titolo->Testo = QStringLiteral("Elenco dei clienti");
        titolo->Font = QStringLiteral("Arial 14 G");
        Report.AggiungiGruppo(QStringLiteral("PerCitta"), QStringLiteral("Città"));
        auto *d = Report.Banda(TTipoBanda::Dettaglio);
        d->Altezza = 7;
        d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Nome"), QRectF(0, 0, 90, 6))->Campo = QStringLiteral("Nome");
        d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Luogo"), QRectF(100, 0, 60, 6))->Campo = QStringLiteral("Città");
        auto *f = Report.Banda(TTipoBanda::PiePagina);
        f->Altezza = 8;
        f->Aggiungi(TTipoComponente::Variabile, QStringLiteral("Pagina"), QRectF(150, 0, 30, 6))->Variabile =
            TTipoVariabile::PaginaDiTotale;

        Dati.Nome = QStringLiteral("DBPipeline");
        Dati.NomiCampi = {QStringLiteral("Nome"), QStringLiteral("Città")};
        Dati.NumeroRecord = 6;
        Dati.OnValore = [](int rec, const QString &campo) -> QVariant {
            if (campo == QStringLiteral("Città"))
                return rec < 3 ? QStringLiteral("Forlì") : QStringLiteral("Cesena");
            return QStringLiteral("Cliente %1").arg(rec + 1);
        };
    }

    TDatiDesigner DatiDesigner() { return TDatiDesigner{{&Dati}, {}}; }
};

// Every text of a page, in the order drawn.
inline QStringList TestiPagina(const TPaginaReport &p)
{
    QStringList l;
    for (const TTestoPagina &t : p.Testi)
        l << t.Testo;
    return l;
}
