#include "crm/accounts/forms/stampe_lead.h"

#include "crm/accounts/forms/regole_lead.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/modello_report.h"
#include "ui/forms/rpt_param.h"
#include "reports/printing/layout_base.h"

namespace {

constexpr double Larghezza = 210 - 2 * 6.35;
const QString Testo8 = QStringLiteral("Arial 8");
const QString Grassetto8 = QStringLiteral("Arial 8 G");

TComponenteReport *Etichetta(TBandaReport *b, const QString &nome, double x, double y, double w, const QString &testo,
                             const QString &font = Testo8)
{
    TComponenteReport *c = b->Aggiungi(TTipoComponente::Etichetta, nome, QRectF(x, y, w, 4));
    c->Testo = testo;
    c->Font = font;
    c->Allineamento = Qt::AlignLeft | Qt::AlignTop;
    return c;
}

TComponenteReport *Campo(TBandaReport *b, const QString &campo, double x, double y, double w,
                         const QString &font = Testo8, const QString &formato = QString())
{
    TComponenteReport *c = b->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("db") + campo, QRectF(x, y, w, 4));
    c->Campo = campo;
    c->Font = font;
    c->Formato = formato;
    c->Allineamento = Qt::AlignLeft | Qt::AlignTop;
    return c;
}

void CalcolatoTesto(TDataSet *ds, const char *nome, int lunghezza)
{
    TField *f = CreaCampoPerTipo(ftWideString, ds);
    f->SetFieldName(QLatin1String(nome));
    f->SetSize(lunghezza);
    f->SetFieldKind(fkCalculated);
    f->SetDataSet(ds);
}

QString Testo(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

} // namespace

void CostruisciLayoutLeadSintetica(TReport &r)
{
    RicostruisciReportBase(r, QStringLiteral("Stampa sintetica lead"));
    TBandaReport *testa = r.Banda(TTipoBanda::Intestazione);
    testa->Altezza = 18;
    const struct {
        const char *nome, *testo;
        double x, w;
    } colonne[] = {{"EtCodice", "Codice", 0, 18},
                   {"EtRagioneSociale", "Ragione sociale", 20, 62},
                   {"EtIndirizzo", "Indirizzo", 84, 66},
                   {"EtTelFax", "Tel/Fax", 152, 45}};
    for (const auto &c : colonne)
        Etichetta(testa, QLatin1String(c.nome), c.x, 12, c.w, QString::fromUtf8(c.testo), Grassetto8);
    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    d->Altezza = 9;
    Campo(d, QStringLiteral("IdConto"), 0, 0.5, 18);
    Campo(d, QStringLiteral("RagioneSociale"), 20, 0.5, 62);
    Campo(d, QStringLiteral("DatiAggiuntivi"), 20, 4.5, 62);
    Campo(d, QStringLiteral("Indirizzo"), 84, 0.5, 66);
    Campo(d, QStringLiteral("_Localita"), 84, 4.5, 66);
    Campo(d, QStringLiteral("Telefono1"), 152, 0.5, 45);
    Campo(d, QStringLiteral("TelFax"), 152, 4.5, 45);
}

void CostruisciLayoutLeadAnalitica(TReport &r)
{
    RicostruisciReportBase(r, QStringLiteral("Stampa analitica Lead"));
    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    const struct {
        const char *etichetta, *codice, *descrizione;
    } righe[] = {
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
    };
    double y = 1;
    for (const auto &riga : righe) {
        Etichetta(d, QStringLiteral("lbl") + QLatin1String(riga.codice), 0, y, 32, QString::fromUtf8(riga.etichetta),
                  Grassetto8);
        const bool data = QLatin1String(riga.codice).startsWith(QLatin1String("Data"));
        Campo(d, QLatin1String(riga.codice), 34, y, riga.descrizione ? 40 : 120, Testo8,
              data ? QStringLiteral("dd/mm/yyyy") : QString());
        if (riga.descrizione)
            Campo(d, QLatin1String(riga.descrizione), 76, y, 110);
        y += 4.5;
    }
    d->Altezza = y + 3;
    d->Aggiungi(TTipoComponente::Linea, QStringLiteral("LineaLead"), QRectF(0, y + 1, Larghezza, 0));
}

TFWlra0027s::TFWlra0027s(QObject *owner) : TfKP7ReportB(owner)
{
    CostruisciLayoutLeadSintetica(*ppReport());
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
    qMain->OnCalcFields = [](TDataSet *ds) {
        QString localita = Testo(ds, "IdCap") + QLatin1Char(' ') + Testo(ds, "Localita");
        const QString provincia = Testo(ds, "IdProvincia");
        if (!provincia.isEmpty())
            localita += QStringLiteral(" (") + provincia + QLatin1Char(')');
        ds->FieldByName(QStringLiteral("_Localita"))->SetAsString(localita.trimmed());
        for (const char *d : {"Nazione", "Lingua", "Pagamento", "Divisa", "Zona", "Mastro"})
            ds->FieldByName(QStringLiteral("_Ds") + QLatin1String(d))
                ->SetAsString(Testo(ds, (QStringLiteral("Ds") + QLatin1String(d) + QLatin1Char('L')).toLatin1().constData()));
    };
}

void TFWlra0027s::UsaAnalitica()
{
    FAnalitica = true;
    CostruisciLayoutLeadAnalitica(*ppReport());
}

std::unique_ptr<TfKP7ReportB> PreparaStampaLead(QObject *owner, QWidget *finestra, int TipoStampa,
                                                const QString &Where, const QString &OrderBy)
{
    const TClasseReport classe = GetClasseReport(
        {QStringLiteral("TFWlra0027s"), [](QObject *o) -> TfKP7ReportB * { return new TFWlra0027s(o); }});
    std::unique_ptr<TfKP7ReportB> m(classe.Crea(owner));
    m->Finestra = finestra;
    // The analytic kind has its own query section and template, named after the report.
    QString nome;
    if (TipoStampa == 1) {
        if (auto *l = dynamic_cast<TFWlra0027s *>(m.get()))
            l->UsaAnalitica();
        nome = m->GetNomeReport() + QStringLiteral("_A");
    }
    m->InitReport(nullptr);
    if (!m->ImpostaQuery(m->qMain, 0, Where, OrderBy, nome))
        return nullptr;
    m->ImpostaReport(nome);
    return m;
}

void StampaLead(QWidget *owner, const QString &Titolo, const QString &FiltroAgenti, bool Anteprima)
{
    TRPTParams p;
    InizializzaRPTParams(p);
    p.Titolo = Titolo;
    p.TipoStampa = 0;
    p.TipoStampaDSC = QStringLiteral("Sintetica;Analitica");
    p.OrderBy = 0;
    p.DSRicerca = DMIXCOM() ? DMIXCOM()->Lookup(QStringLiteral("lkAnaLead")) : nullptr;
    p.NCRicerca = QStringLiteral("IdConto");
    if (!EseguiRptParam(owner, p))
        return;
    std::unique_ptr<TfKP7ReportB> m = PreparaStampaLead(owner, owner, p.TipoStampa, CondizioneStampaLead(FiltroAgenti, p.Da, p.A),
                                                        OrdineStampaLead(p.OrderBy));
    if (m)
        m->EseguiStampa(Anteprima, Anteprima);
}
