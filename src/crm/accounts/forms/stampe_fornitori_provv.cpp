/*
 * Prints the list of the FornitoriProvv table. StampaFornitoriProvv asks for range and order
 * through the shared dialog, and StampaConto creates the module, whose constructor sets the query
 * and the calculated columns. Both layouts come from the shared builders; the module hands them to
 * its base, which draws the synthetic one first and the analytic one on request. The layouts find
 * the columns by name, so the calculated ones have to exist under the names used there.
 */
#include "crm/accounts/forms/stampe_fornitori_provv.h"

#include "crm/accounts/forms/base_conti.h"
#include "crm/accounts/forms/regole_fornitori_provv.h"
#include "crm/accounts/forms/stampe_conti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/modello_report.h"
#include "ui/forms/rpt_param.h"

namespace {

TClasseReport ClasseStampaFornitoriProvv()
{
    return {QStringLiteral("Tfwlra0103s"), [](QObject *o) -> TfKP7ReportB * { return new Tfwlra0103s(o); }};
}

} // namespace

void CostruisciLayoutFornitoriProvvSintetica(TReport &r)
{
    CostruisciLayoutContoSintetica(r, QStringLiteral("Stampa sintetica fornitori provvisori"));
}

void CostruisciLayoutFornitoriProvvAnalitica(TReport &r)
{
    // The two forwarder rows follow the shared twenty, and with no function passed for an extra
    // block the closing line comes straight after them.
    CostruisciLayoutContoAnalitica(r, QStringLiteral("Stampa analitica fornitori provvisori"), RigheStampaProvvisorio({
        {"Spedizioniere 1:", "IdSpedizione1", "_DsSpedizione1"},
        {"Spedizioniere 2:", "IdSpedizione2", "_DsSpedizione2"},
    }), QStringLiteral("LineaFornitore"));
}

Tfwlra0103s::Tfwlra0103s(QObject *owner)
    : TfStampaConto(owner, CostruisciLayoutFornitoriProvvSintetica, CostruisciLayoutFornitoriProvvAnalitica)
{
    qMain->SetXSQL({QStringLiteral("SELECT *"), QStringLiteral("FROM FornitoriProvv"), QStringLiteral("{WHERE XWHERE}"),
                    QStringLiteral("{ORDER BY XORDERBY}")});
    // Works from IdCap, Localita and IdProvincia, which SELECT * brings in with the rest of the
    // row.
    AggiungiLocalitaStampa(qMain);
    // The codes' descriptions are read one by one from their tables, as the form shows them: a
    // table the company lacks leaves its description empty instead of failing the print.
    AggiungiDescrizioniCodici(*qMain, ZEVSession().GetDatabase(qMain->DatabaseName()), DescrizioniFornitoriProvv());
}

std::unique_ptr<TfKP7ReportB> PreparaStampaFornitoriProvv(QObject *owner, QWidget *finestra, int TipoStampa,
                                                          const QString &Where, const QString &OrderBy)
{
    return PreparaStampaConto(ClasseStampaFornitoriProvv(), owner, finestra, TipoStampa, Where, OrderBy);
}

void StampaFornitoriProvv(QWidget *owner, const QString &Titolo, bool Anteprima)
{
    TRPTParams p;
    // The table's dictionary names no search for the code: the registry's own.
    ParametriStampaConto(p, Titolo, QStringLiteral("LkFornitoriProvv"), QStringLiteral("WLRA|XCOM_FornitoriProvv"));
    // No agent condition applies here, and the order is the dialog's text unchanged.
    StampaConto(
        owner, p, ClasseStampaFornitoriProvv(),
        [](const TRPTParams &r) { return CondizioneStampaProspetto(QString(), QString(), r.Da, r.A); },
        [](const TRPTParams &r) { return r.OrderByString; }, Anteprima);
}
