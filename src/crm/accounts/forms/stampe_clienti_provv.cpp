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


void CostruisciLayoutClientiProvvSintetica(TReport &r)
{
    CostruisciLayoutContoSintetica(r, QStringLiteral("Stampa sintetica clienti provvisori"));
}

void CostruisciLayoutClientiProvvAnalitica(TReport &r)
{
    CostruisciLayoutContoAnalitica(r, QStringLiteral("Stampa analitica clienti provvisori"), {
        {"Codice:", "IdConto", nullptr},
        {"Ragione sociale:", "RagioneSociale", "DatiAggiuntivi"},
        {"Indirizzo:", "Indirizzo", "_Localita"},
        {"Tel/Fax:", "Telefono1", "TelFax"},
        {"Nazione:", "IdNazione", "_DsNazione"},
        {"Partita IVA:", "PartitaIVA", nullptr},
        {"Codice fiscale:", "CodiceFiscale", nullptr},
        {"Lingua:", "IdLingua", "_DsLingua"},
        {"Banca:", "IdBanca", "_DsBanca"},
        {"Agenzia:", "IdAgenzia", "_DsAgenzia"},
        {"Pagamento:", "IdPagamento", "_DsPagamento"},
        {"Esclusione:", "IdEsclusione", "_DsEsclusione"},
        {"Divisa:", "IdDivisa", "_DsDivisa"},
        {"Zona:", "IdZona", "_DsZona"},
        {"Porto:", "IdPorto", "_DsPorto"},
        {"Listino:", "IdListino", "_DsListino"},
        {"Data creazione", "DataCreazione", nullptr},
        {"Data obsoleto", "DataObsoleto", nullptr},
        {"Mastro:", "IdMastro", "_DsMastro"},
        {"Esenzione IVA:", "IdEsenzione", "_DsEsenzione"},
        {"Agente 1:", "IdAgente1", "_DsAgente1"},
        {"Agente 2:", "IdAgente2", "_DsAgente2"},
        {"Spedizioniere 1:", "IdSpedizione1", "_DsSpedizione1"},
        {"Spedizioniere 2:", "IdSpedizione2", "_DsSpedizione2"},
        {"Tipo Trasporto:", "IdTipoTrasporto", "_DsTipoTrasporto"},
    }, QStringLiteral("LineaClientiProvv"), [](TBandaReport *d, double &y) {
        // The discounts, five of the header and five of the row, side by side.
        EtichettaStampaConto(d, QStringLiteral("lblSconti"), 0, y, 32, QStringLiteral("Sconti di testa:"));
        EtichettaStampaConto(d, QStringLiteral("lblScontiRigo"), 100, y, 14, QStringLiteral("rigo:"));
        for (int i = 1; i <= 5; ++i) {
            CampoStampaConto(d, QStringLiteral("Sconto%1").arg(i), 34 + (i - 1) * 13, y, 12, QStringLiteral("0.00"));
            CampoStampaConto(d, QStringLiteral("ScontoRigo%1").arg(i), 116 + (i - 1) * 13, y, 12, QStringLiteral("0.00"));
        }
        y += 4.5;
    });
}

TFwlra0100s::TFwlra0100s(QObject *owner) : TfKP7ReportB(owner)
{
    CostruisciLayoutClientiProvvSintetica(*ppReport());
    qMain->SetXSQL({QStringLiteral("SELECT *"), QStringLiteral("FROM ClientiProvv"), QStringLiteral("{WHERE XWHERE}"),
                    QStringLiteral("{ORDER BY XORDERBY}")});
    // Each code's description is read beside the row, as the form shows it.
    AggiungiDescrizioniCodici(*qMain, qMain->Database(), DescrizioniClientiProvv());
    AggiungiLocalitaStampa(qMain);
}

void TFwlra0100s::UsaAnalitica()
{
    FAnalitica = true;
    CostruisciLayoutClientiProvvAnalitica(*ppReport());
}

std::unique_ptr<TfKP7ReportB> PreparaStampaClientiProvv(QObject *owner, QWidget *finestra, int TipoStampa,
                                                        const QString &Where, const QString &OrderBy)
{
    return PreparaStampaConto(
        {QStringLiteral("TFwlra0100s"), [](QObject *o) -> TfKP7ReportB * { return new TFwlra0100s(o); }}, owner,
        finestra, TipoStampa, Where, OrderBy, [](TfKP7ReportB *m) {
            if (auto *l = dynamic_cast<TFwlra0100s *>(m))
                l->UsaAnalitica();
        });
}

QString OrdineStampaClientiProvv(int Ordine, const QString &OrderByString)
{
    if (!OrderByString.trimmed().isEmpty())
        return OrderByString.trimmed();
    return Ordine == 1 ? QStringLiteral("RagioneSociale") : QStringLiteral("IdConto");
}

void StampaClientiProvv(QWidget *owner, const QString &Titolo, const QString &FiltroAgenti, bool Anteprima)
{
    TRPTParams p;
    // The table's dictionary names no search for the code: the registry's own.
    ParametriStampaConto(p, Titolo, QStringLiteral("LkClientiProvv"), QStringLiteral("WLRA|XCOM_ClientiProvv"));
    if (!EseguiRptParam(owner, p))
        return;
    std::unique_ptr<TfKP7ReportB> m =
        PreparaStampaClientiProvv(owner, owner, p.TipoStampa, CondizioneStampaClientiProvv(FiltroAgenti, p.Da, p.A),
                                  OrdineStampaClientiProvv(p.OrderBy, p.OrderByString));
    if (m)
        m->EseguiStampa(Anteprima, Anteprima);
}
