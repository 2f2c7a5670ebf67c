#include "reports/printing/layout_base.h"

#include "reports/engine/componenti_report.h"
#include "reports/engine/modello_report.h"
#include "reports/printing/modulo_report.h"

void RicostruisciReportBase(TReport &r)
{
    r.Gruppi.clear();
    r.Titolo.reset();
    r.Intestazione.reset();
    r.Dettaglio.reset();
    r.Riepilogo.reset();
    r.PiePagina.reset();
    CostruisciReportBase(r);
}

void RicostruisciReportBase(TReport &r, const QString &titolo)
{
    RicostruisciReportBase(r);
    r.TrovaComponente(QStringLiteral("Titolo"))->Testo = titolo;
}
