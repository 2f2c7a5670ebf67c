/*
 * Prints the xcom_lead rows joined with their CRM card and the tables describing their codes.
 * Unlike the provisional lists, the descriptions arrive in the one query, several under names
 * ending in L, and the OnCalcFields handler copies those into the calculated columns the layouts
 * bind. StampaLead shows the dialog and passes StampaConto the functions for condition and order;
 * StampaConto builds the module and prints it. A new description of that kind needs its join, its
 * calculated column, its entry in the handler and its row in the layout, all under matching names.
 */
#include "crm/accounts/forms/stampe_lead.h"

#include "crm/accounts/forms/regole_lead.h"
#include "crm/accounts/forms/stampe_conti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/modello_report.h"
#include "ui/forms/rpt_param.h"
#include "reports/printing/layout_base.h"

namespace {

// Size and kind are set before SetDataSet attaches the field. The value is filled by the
// OnCalcFields handler, which finds the field by this name.
void CalcolatoTesto(TDataSet *ds, const char *nome, int lunghezza)
{
    TField *f = CreaCampoPerTipo(ftWideString, ds);
    f->SetFieldName(QLatin1String(nome));
    f->SetSize(lunghezza);
    f->SetFieldKind(fkCalculated);
    f->SetDataSet(ds);
}

TClasseReport ClasseStampaLead()
{
    return {QStringLiteral("TFWlra0027s"), [](QObject *o) -> TfKP7ReportB * { return new TFWlra0027s(o); }};
}

} // namespace

void CostruisciLayoutLeadSintetica(TReport &r)
{
    CostruisciLayoutContoSintetica(r, QStringLiteral("Stampa sintetica lead"));
}

void CostruisciLayoutLeadAnalitica(TReport &r)
{
    // The lead's block leaves out rows of RigheStampaProvvisorio such as IdBanca and IdPorto, so
    // it lists its own. DsFonte has no underscore since it is read straight from the query.
    CostruisciLayoutContoAnalitica(r, QStringLiteral("Stampa analitica Lead"), {
        {"Codice:", "IdConto", nullptr},
        {"Ragione sociale:", "RagioneSociale", "DatiAggiuntivi"},
        {"Indirizzo:", "Indirizzo", "_Localita"},
        {"Tel/Fax:", "Telefono1", "TelFax"},
        {"Nazione:", "IdNazione", "_DsNazione"},
        {"Partita IVA:", "PartitaIVA", nullptr},
        {"Codice fiscale:", "CodiceFiscale", nullptr},
        {"Lingua:", "IdLingua", "_DsLingua"},
        {"Pagamento:", "IdPagamento", "_DsPagamento"},
        {"Divisa:", "IdDivisa", "_DsDivisa"},
        {"Zona:", "IdZona", "_DsZona"},
        {"Data creazione", "DataCreazione", nullptr},
        {"Data obsoleto", "DataObsoleto", nullptr},
        {"Mastro:", "IdMastro", "_DsMastro"},
        {"Fonte", "xcomIdFonte", "DsFonte"},
    }, QStringLiteral("LineaLead"));
}

// The left joins keep a lead that has no card or an unknown code. IdDestinazione = 0 restricts the
// card to one destination; without it a lead with cards for several destinations would be printed
// once for each.
TFWlra0027s::TFWlra0027s(QObject *owner)
    : TfStampaConto(owner, CostruisciLayoutLeadSintetica, CostruisciLayoutLeadAnalitica)
{
    // The lead's own columns win over the card's namesakes (key and housekeeping): the card's
    // columns are taken by name.
    qMain->SetXSQL({QStringLiteral("SELECT L.*, C.xcomIdFonte, C.xcomIdStato, C.xcomIdTipologia, C.xcomIdValutazione, "
                                   "F.DsFonte, S.DsStato, T.DsTipologia, V.DsValutazione,"),
                    QStringLiteral("N.Descrizione AS DsNazioneL, G.DsLingua AS DsLinguaL, P.DsPagamento AS DsPagamentoL, "
                                   "D.DsDivisa AS DsDivisaL, Z.DsZona AS DsZonaL, M.DsMastro AS DsMastroL"),
                    QStringLiteral("FROM xcom_lead L"),
                    QStringLiteral("LEFT JOIN xcom_DatiAggCFP C ON (C.IdContoTp = L.IdContoTp AND C.IdConto = L.IdConto "
                                   "AND C.IdDestinazione = 0)"),
                    QStringLiteral("LEFT JOIN xcom_FontiAcq F ON F.IdFonte = C.xcomIdFonte"),
                    QStringLiteral("LEFT JOIN xcom_StatoAnagr S ON S.IdStato = C.xcomIdStato"),
                    QStringLiteral("LEFT JOIN xcom_TipoAnagrafica T ON T.IdTipologia = C.xcomIdTipologia"),
                    QStringLiteral("LEFT JOIN xcom_TipoValutazione V ON V.IdValutazione = C.xcomIdValutazione"),
                    QStringLiteral("LEFT JOIN Nazioni N ON N.IdNazione = L.IdNazione"),
                    QStringLiteral("LEFT JOIN Lingue G ON G.IdLingua = L.IdLingua"),
                    QStringLiteral("LEFT JOIN Pagamenti P ON P.IdPagamento = L.IdPagamento"),
                    QStringLiteral("LEFT JOIN Divise D ON D.IdDivisa = L.IdDivisa"),
                    QStringLiteral("LEFT JOIN Zone Z ON Z.IdZona = L.IdZona"),
                    QStringLiteral("LEFT JOIN Mastri M ON M.IdMastro = L.IdMastro"),
                    QStringLiteral("{WHERE XWHERE}"), QStringLiteral("{ORDER BY XORDERBY}")});
    for (const char *c : {"_Localita", "_DsNazione", "_DsLingua", "_DsPagamento", "_DsDivisa", "_DsZona", "_DsMastro"})
        CalcolatoTesto(qMain, c, 80);
    // This plain assignment replaces any earlier handler, so a handler to be chained has to be
    // added afterwards.
    qMain->OnCalcFields = [](TDataSet *ds) {
        QString localita = TestoStampaConto(ds, "IdCap") + QLatin1Char(' ') + TestoStampaConto(ds, "Localita");
        const QString provincia = TestoStampaConto(ds, "IdProvincia");
        if (!provincia.isEmpty())
            localita += QStringLiteral(" (") + provincia + QLatin1Char(')');
        ds->FieldByName(QStringLiteral("_Localita"))->SetAsString(localita.trimmed());
        // For Nazione the name built is DsNazioneL, copied into _DsNazione; a code without a match
        // arrives as NULL and becomes empty text. The temporary byte array lasts until the end of
        // the statement, long enough for the call that reads its pointer.
        for (const char *d : {"Nazione", "Lingua", "Pagamento", "Divisa", "Zona", "Mastro"})
            ds->FieldByName(QStringLiteral("_Ds") + QLatin1String(d))
                ->SetAsString(TestoStampaConto(ds, (QStringLiteral("Ds") + QLatin1String(d) + QLatin1Char('L')).toLatin1().constData()));
    };
}

std::unique_ptr<TfKP7ReportB> PreparaStampaLead(QObject *owner, QWidget *finestra, int TipoStampa,
                                                const QString &Where, const QString &OrderBy)
{
    // A condition on IdConto needs the prefix L, since the card C has a column of that name too.
    return PreparaStampaConto(ClasseStampaLead(), owner, finestra, TipoStampa, Where, OrderBy);
}

void StampaLead(QWidget *owner, const QString &Titolo, const QString &FiltroAgenti, bool Anteprima)
{
    TRPTParams p;
    ParametriStampaConto(p, Titolo, QStringLiteral("lkAnaLead"));
    // FiltroAgenti is captured by reference, which holds because StampaConto calls the function
    // before it returns.
    StampaConto(
        owner, p, ClasseStampaLead(),
        [&](const TRPTParams &r) { return CondizioneStampaProspetto(QStringLiteral("L"), FiltroAgenti, r.Da, r.A); },
        [](const TRPTParams &r) { return OrdineStampaLead(r.OrderBy); }, Anteprima);
}
