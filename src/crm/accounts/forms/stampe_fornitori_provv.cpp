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


void CostruisciLayoutFornitoriProvvSintetica(TReport &r)
{
    CostruisciLayoutContoSintetica(r, QStringLiteral("Stampa sintetica fornitori provvisori"));
}

void CostruisciLayoutFornitoriProvvAnalitica(TReport &r)
{
    CostruisciLayoutContoAnalitica(r, QStringLiteral("Stampa analitica fornitori provvisori"), {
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
        {"Data creazione:", "DataCreazione", nullptr},
        {"Data obsoleto:", "DataObsoleto", nullptr},
        {"Mastro:", "IdMastro", "_DsMastro"},
        {"Esenzione IVA:", "IdEsenzione", "_DsEsenzione"},
        {"Spedizioniere 1:", "IdSpedizione1", "_DsSpedizione1"},
        {"Spedizioniere 2:", "IdSpedizione2", "_DsSpedizione2"},
    }, QStringLiteral("LineaFornitore"));
}

Tfwlra0103s::Tfwlra0103s(QObject *owner) : TfKP7ReportB(owner)
{
    CostruisciLayoutFornitoriProvvSintetica(*ppReport());
    qMain->SetXSQL({QStringLiteral("SELECT *"), QStringLiteral("FROM FornitoriProvv"), QStringLiteral("{WHERE XWHERE}"),
                    QStringLiteral("{ORDER BY XORDERBY}")});
    AggiungiLocalitaStampa(qMain);
    // The codes' descriptions are read one by one from their tables, as the form shows them: a
    // table the company lacks leaves its description empty instead of failing the print.
    AggiungiDescrizioniCodici(*qMain, ZEVSession().GetDatabase(qMain->DatabaseName()), DescrizioniFornitoriProvv());
}

void Tfwlra0103s::UsaAnalitica()
{
    FAnalitica = true;
    CostruisciLayoutFornitoriProvvAnalitica(*ppReport());
}

std::unique_ptr<TfKP7ReportB> PreparaStampaFornitoriProvv(QObject *owner, QWidget *finestra, int TipoStampa,
                                                          const QString &Where, const QString &OrderBy)
{
    return PreparaStampaConto(
        {QStringLiteral("Tfwlra0103s"), [](QObject *o) -> TfKP7ReportB * { return new Tfwlra0103s(o); }}, owner,
        finestra, TipoStampa, Where, OrderBy, [](TfKP7ReportB *m) {
            if (auto *l = dynamic_cast<Tfwlra0103s *>(m))
                l->UsaAnalitica();
        });
}

void StampaFornitoriProvv(QWidget *owner, const QString &Titolo, bool Anteprima)
{
    TRPTParams p;
    // The table's dictionary names no search for the code: the registry's own.
    ParametriStampaConto(p, Titolo, QStringLiteral("LkFornitoriProvv"), QStringLiteral("WLRA|XCOM_FornitoriProvv"));
    if (!EseguiRptParam(owner, p))
        return;
    std::unique_ptr<TfKP7ReportB> m = PreparaStampaFornitoriProvv(
        owner, owner, p.TipoStampa, CondizioneStampaFornitoriProvv(QString(), p.Da, p.A), p.OrderByString);
    if (m)
        m->EseguiStampa(Anteprima, Anteprima);
}
