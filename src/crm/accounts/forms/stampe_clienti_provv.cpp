/*
 * Prints the list of the ClientiProvv table through the machinery shared with the other account
 * lists. StampaClientiProvv sets up the range dialog and hands StampaConto two functions that turn
 * the answers into a condition and an order. StampaConto creates the module through the class
 * description, and the module's constructor supplies the query, both layouts and the calculated
 * columns the layouts bind by name. PreparaStampaClientiProvv gives the same module without the
 * dialog.
 */
#include "crm/accounts/forms/stampe_clienti_provv.h"

#include "crm/accounts/forms/regole_clienti_provv.h"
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

// The class name travels with a factory, so GetClasseReport can put another module in this one's
// place when PreparaStampaConto asks for it.
TClasseReport ClasseStampaClientiProvv()
{
    return {QStringLiteral("TFwlra0100s"), [](QObject *o) -> TfKP7ReportB * { return new TFwlra0100s(o); }};
}

} // namespace

void CostruisciLayoutClientiProvvSintetica(TReport &r)
{
    CostruisciLayoutContoSintetica(r, QStringLiteral("Stampa sintetica clienti provvisori"));
}

void CostruisciLayoutClientiProvvAnalitica(TReport &r)
{
    CostruisciLayoutContoAnalitica(r, QStringLiteral("Stampa analitica clienti provvisori"), RigheStampaProvvisorio({
        {"Agente 1:", "IdAgente1", "_DsAgente1"},
        {"Agente 2:", "IdAgente2", "_DsAgente2"},
        {"Spedizioniere 1:", "IdSpedizione1", "_DsSpedizione1"},
        {"Spedizioniere 2:", "IdSpedizione2", "_DsSpedizione2"},
        {"Tipo Trasporto:", "IdTipoTrasporto", "_DsTipoTrasporto"},
    }), QStringLiteral("LineaClientiProvv"), [](TBandaReport *d, double &y) {
        // The discounts, five of the header and five of the row, side by side.
        EtichettaStampaConto(d, QStringLiteral("lblSconti"), 0, y, 32, QStringLiteral("Sconti di testa:"));
        EtichettaStampaConto(d, QStringLiteral("lblScontiRigo"), 100, y, 14, QStringLiteral("rigo:"));
        // The steps of 13 leave a gap of 1 after a 12-wide field: Sconto5 runs from 86 to 98, just
        // short of the label at 100, and ScontoRigo5 from 168 to 180.
        for (int i = 1; i <= 5; ++i) {
            CampoStampaConto(d, QStringLiteral("Sconto%1").arg(i), 34 + (i - 1) * 13, y, 12, QStringLiteral("0.00"));
            CampoStampaConto(d, QStringLiteral("ScontoRigo%1").arg(i), 116 + (i - 1) * 13, y, 12, QStringLiteral("0.00"));
        }
        // The caller puts the closing line and the band's height after this y, so the discounts'
        // line must be counted here.
        y += 4.5;
    });
}

TFwlra0100s::TFwlra0100s(QObject *owner)
    : TfStampaConto(owner, CostruisciLayoutClientiProvvSintetica, CostruisciLayoutClientiProvvAnalitica)
{
    qMain->SetXSQL({QStringLiteral("SELECT *"), QStringLiteral("FROM ClientiProvv"), QStringLiteral("{WHERE XWHERE}"),
                    QStringLiteral("{ORDER BY XORDERBY}")});
    // Each code's description is read beside the row, as the form shows it.
    AggiungiDescrizioniCodici(*qMain, qMain->Database(), DescrizioniClientiProvv());
    AggiungiLocalitaStampa(qMain);
}

std::unique_ptr<TfKP7ReportB> PreparaStampaClientiProvv(QObject *owner, QWidget *finestra, int TipoStampa,
                                                        const QString &Where, const QString &OrderBy)
{
    return PreparaStampaConto(ClasseStampaClientiProvv(), owner, finestra, TipoStampa, Where, OrderBy);
}

QString OrdineStampaClientiProvv(int Ordine, const QString &OrderByString)
{
    // Blank text counts as none; then 1 gives RagioneSociale and any other number IdConto.
    if (!OrderByString.trimmed().isEmpty())
        return OrderByString.trimmed();
    return Ordine == 1 ? QStringLiteral("RagioneSociale") : QStringLiteral("IdConto");
}

void StampaClientiProvv(QWidget *owner, const QString &Titolo, const QString &FiltroAgenti, bool Anteprima)
{
    TRPTParams p;
    // The table's dictionary names no search for the code: the registry's own.
    ParametriStampaConto(p, Titolo, QStringLiteral("LkClientiProvv"), QStringLiteral("WLRA|XCOM_ClientiProvv"));
    StampaConto(
        owner, p, ClasseStampaClientiProvv(),
        [&](const TRPTParams &r) { return CondizioneStampaProspetto(QString(), FiltroAgenti, r.Da, r.A); },
        [](const TRPTParams &r) { return OrdineStampaClientiProvv(r.OrderBy, r.OrderByString); }, Anteprima);
}
