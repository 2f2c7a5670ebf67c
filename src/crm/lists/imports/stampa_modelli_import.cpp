/*
 * Prints the import models of xcom_ImModelli, one line each or with the structure text under each
 * line. StampaModelliImport asks for range, kind and order, turns the two bounds into a condition
 * and passes them to PreparaStampaModelliImport, which creates the module, binds its report, opens
 * the query and loads the template. The module's constructor supplies the built-in layout and the
 * SQL text; CollegaReport then adapts the bound report to the kind. InitPars therefore has to come
 * before the binding, because CollegaReport reads the kind it stores.
 */
#include "crm/lists/imports/stampa_modelli_import.h"

#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/modello_report.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/rpt_param.h"

#include <algorithm>

namespace {

// 210 less 6.35 on each side gives 197.3; the structure memo starts at 26 and so gets the
// remaining 171.3.
constexpr double Larghezza = 210 - 2 * 6.35;
// The detail band's line of the model; the structure's region starts below it.
constexpr double AltezzaRigaModello = 6;

TComponenteReport *Etichetta(TBandaReport *b, const char *nome, double x, double y, double w, const char *testo,
                             const QString &font)
{
    TComponenteReport *c = b->Aggiungi(TTipoComponente::Etichetta, QLatin1String(nome), QRectF(x, y, w, 5));
    c->Testo = QString::fromUtf8(testo);
    c->Font = font;
    return c;
}

// Top 0.5 plus height 5 ends at 5.5, inside the 6 of AltezzaRigaModello, so the model's line stays
// clear of the structure's region.
TComponenteReport *Campo(TBandaReport *b, const char *nome, const char *campo, double x, double w)
{
    TComponenteReport *c = b->Aggiungi(TTipoComponente::TestoDB, QLatin1String(nome), QRectF(x, 0.5, w, 5));
    c->Campo = QLatin1String(campo);
    c->Font = QStringLiteral("Arial 9");
    return c;
}

} // namespace

// Groups and bands are emptied first, so a report that already holds a layout ends up with this
// one alone. The lookup of "Titolo" is not tested for null: it counts on CostruisciReportBase
// having created that component.
void CostruisciLayoutModelliImport(TReport &r)
{
    r.Gruppi.clear();
    r.Titolo.reset();
    r.Intestazione.reset();
    r.Dettaglio.reset();
    r.Riepilogo.reset();
    r.PiePagina.reset();
    CostruisciReportBase(r);
    r.TrovaComponente(QStringLiteral("Titolo"))->Testo = QStringLiteral("Modelli import");
    TBandaReport *testa = r.Banda(TTipoBanda::Intestazione);
    // The column labels start at 12 and are 5 high, so they end at 17, just inside the band.
    testa->Altezza = 18;
    const QString grassetto = QStringLiteral("Arial 9 G");
    Etichetta(testa, "EtModello", 0, 12, 20, "Modello", grassetto);
    Etichetta(testa, "EtDescrizione", 22, 12, 110, "Descrizione", grassetto);
    Etichetta(testa, "EtTipoImport", 134, 12, 60, "Tipo import", grassetto);

    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    d->AltezzaDinamica = true;
    Campo(d, "dbIdModello", "IdModello", 0, 20);
    Campo(d, "dbDsModello", "DsModello", 22, 110);
    Campo(d, "dbFlTipoImport", "FlTipoImport", 134, 60);
    // Not in a region: the memo grows the band with the structure's lines.
    TComponenteReport *et = d->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("EtStruttura"),
                                        QRectF(4, AltezzaRigaModello, 20, 5));
    et->Testo = QStringLiteral("Struttura");
    et->Font = QStringLiteral("Arial 8 G");
    TComponenteReport *memo = d->Aggiungi(TTipoComponente::MemoDB, QStringLiteral("dbStruttura"),
                                          QRectF(26, AltezzaRigaModello, Larghezza - 26, 5));
    memo->Campo = QStringLiteral("Struttura");
    memo->Font = QStringLiteral("Courier New 8");
    memo->AltezzaDinamica = true;
    // 13 in all: the memo runs from 6 to 11 and leaves 2 before the next model when the text needs
    // no more room.
    d->Altezza = AltezzaRigaModello + 7;
}

Tfwlra0200s::Tfwlra0200s(QObject *owner) : TfKP7ReportB(owner)
{
    CostruisciLayoutModelliImport(*ppReport());
    // SELECT * also brings Struttura, which the memo prints. XWHERE and XORDERBY mark the places
    // of the condition and the order given to ImpostaQuery.
    qMain->SetXSQL({QStringLiteral("SELECT *"), QStringLiteral("FROM xcom_ImModelli"), QStringLiteral("{WHERE XWHERE}"),
                    QStringLiteral("{ORDER BY XORDERBY}")});
}

// Components are found by name and each is tested, so a template without one of them still binds.
// The method can run more than once on a report, and its steps give the same result each time.
void Tfwlra0200s::CollegaReport(TReport *report)
{
    TfKP7ReportB::CollegaReport(report);
    if (!report)
        return;
    // The synthetic kind is one line per model: the structure and its room go.
    for (const char *nome : {"EtStruttura", "dbStruttura"})
        if (TComponenteReport *c = report->TrovaComponente(QLatin1String(nome))) {
            c->Visible = FAnalitica;
            // Both components start at 6 in the built-in layout, so the band shrinks from 13 to 6.
            // Taking the minimum means that a band already lower is not raised again by the second
            // component or by a later binding.
            if (!FAnalitica && report->Dettaglio)
                report->Dettaglio->Altezza = std::min(report->Dettaglio->Altezza, c->Posizione.top());
        }
    // The structure's lines as lines, whatever their ends.
    if (TComponenteReport *memo = report->TrovaComponente(QStringLiteral("dbStruttura")))
        memo->OnGetText = [](TComponenteReport *, QString &t) {
            // The pairs go first: replacing the lone CR before them would turn each CR LF into two
            // line breaks.
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            // SalvaStruttura ends its text with CR LF; untrimmed, that would add an empty line to
            // a memo that grows with its content.
            t = t.trimmed();
        };
    // The type prints as the dictionary's text.
    if (TComponenteReport *tipo = report->TrovaComponente(QStringLiteral("dbFlTipoImport")))
        tipo->OnGetText = [this](TComponenteReport *, QString &t) {
            try {
                // The shared pointer is held in a local because GetListaValori receives only the
                // raw one.
                const std::shared_ptr<TXTabellaDef> def =
                    qMain->Database()->GetTabellaDef(QStringLiteral("xcom_ImModelli"), QStringLiteral(".deft"));
                const TListaValoriCombo l = ParsaListaValori(GetListaValori(def.get(), QStringLiteral("FlTipoImport")));
                const qsizetype i = l.Values.indexOf(t.trimmed());
                if (i >= 0 && i < l.Items.size() && !l.Items[i].isEmpty())
                    t = t.trimmed() + QStringLiteral(" - ") + l.Items[i];
            } catch (const std::exception &) {
                // Without the dictionary the number prints as it is.
            }
        };
}

// Both bounds are included and either may be missing. Each part is added with a trailing " AND ",
// and the last one, 5 characters, is cut at the end, so one bound alone leaves a complete
// condition.
QString CondizioneStampaModelliImport(const QString &Da, const QString &A)
{
    QString w;
    if (!Da.isEmpty())
        w += QStringLiteral("IdModello >= ") + QuotedStrN(Da) + QStringLiteral(" AND ");
    if (!A.isEmpty())
        w += QStringLiteral("IdModello <= ") + QuotedStrN(A) + QStringLiteral(" AND ");
    if (w.endsWith(QLatin1String(" AND ")))
        w.chop(5);
    return w;
}

std::unique_ptr<TfKP7ReportB> PreparaStampaModelliImport(QObject *owner, QWidget *finestra, bool Analitica,
                                                         const QString &Where, const QString &OrderBy)
{
    const TClasseReport classe = GetClasseReport(
        {QStringLiteral("Tfwlra0200s"), [](QObject *o) -> TfKP7ReportB * { return new Tfwlra0200s(o); }});
    std::unique_ptr<TfKP7ReportB> m(classe.Crea(owner));
    m->Finestra = finestra;
    // The class comes from GetClasseReport, so the cast is tested: a module that is not a
    // Tfwlra0200s is simply not told the kind.
    if (auto *s = dynamic_cast<Tfwlra0200s *>(m.get()))
        s->InitPars(Analitica);
    m->InitReport(nullptr);
    // The template is loaded only once the query has opened; if either step fails, the module is
    // destroyed here and the caller gets null.
    if (!m->ImpostaQuery(m->qMain, 0, Where, OrderBy) || !m->ImpostaReport())
        return nullptr;
    // The template loaded in place of the built-in layout is bound again (the kind's region).
    m->InitReport(nullptr);
    return m;
}

void StampaModelliImport(QWidget *owner, const QString &Titolo, bool Anteprima)
{
    TRPTParams p;
    InizializzaRPTParams(p);
    p.Titolo = Titolo;
    // The index into the two names below: 0 is "Sintetica", 1 is "Analitica", the value compared
    // when the module is prepared.
    p.TipoStampa = 0;
    p.TipoStampaDSC = QStringLiteral("Sintetica;Analitica");
    p.OrderBy = 0;
    // The codes are searched in the models' own table.
    TXTable modelli;
    modelli.SetDatabase(DMIBase ? DMIBase->DatabaseAzienda() : nullptr);
    modelli.SetTableName(QStringLiteral("xcom_ImModelli"));
    modelli.SetIndexFieldNames(QStringLiteral("IdModello"));
    modelli.Open();
    // The dialog gets a pointer to a local table, which has to stay open and in scope until
    // EseguiRptParam returns.
    p.DSRicerca = &modelli;
    p.NCRicerca = QStringLiteral("IdModello");
    if (!EseguiRptParam(owner, p))
        return;
    std::unique_ptr<TfKP7ReportB> m = PreparaStampaModelliImport(owner, owner, p.TipoStampa == 1,
                                                                 CondizioneStampaModelliImport(p.Da, p.A),
                                                                 p.OrderByString);
    if (m)
        m->EseguiStampa(Anteprima, Anteprima);
}
