/*
 * Empties a report and runs the modules' base builder on it, and adds labels and data fields to a
 * band with their text or binding, font and alignment set.
 */
#include "reports/printing/layout_base.h"

#include "reports/engine/componenti_report.h"
#include "reports/engine/modello_report.h"
#include "reports/printing/modulo_report.h"

// The builder fills in header, detail and footer, so groups, title and summary stay empty after
// the call. Component pointers taken from the report earlier have to be looked up again.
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
    // The lookup needs no null check because the builder has just added this label.
    r.TrovaComponente(QStringLiteral("Titolo"))->Testo = titolo;
}

TComponenteReport *EtichettaReport(TBandaReport *b, const QString &nome, double x, double y, double w,
                                   const QString &testo, const QString &font, Qt::Alignment allineamento)
{
    // Callers pass the horizontal alignment, and the top flag is added here.
    TComponenteReport *c = b->Aggiungi(TTipoComponente::Etichetta, nome, QRectF(x, y, w, 4));
    c->Testo = testo;
    c->Font = font;
    c->Allineamento = allineamento | Qt::AlignTop;
    return c;
}

TComponenteReport *CampoReport(TBandaReport *b, const QString &nome, const QString &campo, double x, double y,
                               double w, const QString &font, Qt::Alignment allineamento, const QString &formato,
                               const QString &pipeline)
{
    TComponenteReport *c = b->Aggiungi(TTipoComponente::TestoDB, nome, QRectF(x, y, w, 4));
    c->Campo = campo;
    c->Pipeline = pipeline;
    c->Font = font;
    c->Formato = formato;
    c->Allineamento = allineamento | Qt::AlignTop;
    return c;
}
