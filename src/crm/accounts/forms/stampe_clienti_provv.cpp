#include "crm/accounts/forms/stampe_clienti_provv.h"

#include "crm/accounts/forms/regole_clienti_provv.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/modello_report.h"
#include "ui/forms/rpt_param.h"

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
                         const QString &formato = QString())
{
    TComponenteReport *c = b->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("db") + campo, QRectF(x, y, w, 4));
    c->Campo = campo;
    c->Font = Testo8;
    c->Formato = formato;
    c->Allineamento = Qt::AlignLeft | Qt::AlignTop;
    return c;
}

void PreparaBase(TReport &r, const QString &titolo)
{
    r.Gruppi.clear();
    r.Titolo.reset();
    r.Intestazione.reset();
    r.Dettaglio.reset();
    r.Riepilogo.reset();
    r.PiePagina.reset();
    CostruisciReportBase(r);
    r.TrovaComponente(QStringLiteral("Titolo"))->Testo = titolo;
}

QString Testo(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

} // namespace

void CostruisciLayoutClientiProvvSintetica(TReport &r)
{
    PreparaBase(r, QStringLiteral("Stampa sintetica clienti provvisori"));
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

void CostruisciLayoutClientiProvvAnalitica(TReport &r)
{
    PreparaBase(r, QStringLiteral("Stampa analitica clienti provvisori"));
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
    };
    double y = 1;
    for (const auto &riga : righe) {
        Etichetta(d, QStringLiteral("lbl") + QLatin1String(riga.codice), 0, y, 32, QString::fromUtf8(riga.etichetta),
                  Grassetto8);
        const bool data = QLatin1String(riga.codice).startsWith(QLatin1String("Data"));
        Campo(d, QLatin1String(riga.codice), 34, y, riga.descrizione ? 40 : 120,
              data ? QStringLiteral("dd/mm/yyyy") : QString());
        if (riga.descrizione)
            Campo(d, QLatin1String(riga.descrizione), 76, y, 110);
        y += 4.5;
    }
    // The discounts, five of the header and five of the row, side by side.
    Etichetta(d, QStringLiteral("lblSconti"), 0, y, 32, QStringLiteral("Sconti di testa:"), Grassetto8);
    Etichetta(d, QStringLiteral("lblScontiRigo"), 100, y, 14, QStringLiteral("rigo:"), Grassetto8);
    for (int i = 1; i <= 5; ++i) {
        Campo(d, QStringLiteral("Sconto%1").arg(i), 34 + (i - 1) * 13, y, 12, QStringLiteral("0.00"));
        Campo(d, QStringLiteral("ScontoRigo%1").arg(i), 116 + (i - 1) * 13, y, 12, QStringLiteral("0.00"));
    }
    y += 4.5;
    d->Altezza = y + 3;
    d->Aggiungi(TTipoComponente::Linea, QStringLiteral("LineaClientiProvv"), QRectF(0, y + 1, Larghezza, 0));
}

TFwlra0100s::TFwlra0100s(QObject *owner) : TfKP7ReportB(owner)
{
    CostruisciLayoutClientiProvvSintetica(*ppReport());
    qMain->SetXSQL({QStringLiteral("SELECT *"), QStringLiteral("FROM ClientiProvv"), QStringLiteral("{WHERE XWHERE}"),
                    QStringLiteral("{ORDER BY XORDERBY}")});
    // Each code's description is read beside the row, as the form shows it.
    AggiungiDescrizioniCodici(*qMain, qMain->Database(), DescrizioniClientiProvv());
    TField *localita = CreaCampoPerTipo(ftWideString, qMain);
    localita->SetFieldName(QStringLiteral("_Localita"));
    localita->SetSize(80);
    localita->SetFieldKind(fkCalculated);
    localita->SetDataSet(qMain);
    const auto descrizioni = qMain->OnCalcFields;
    qMain->OnCalcFields = [descrizioni](TDataSet *ds) {
        if (descrizioni)
            descrizioni(ds);
        QString testo = Testo(ds, "IdCap") + QLatin1Char(' ') + Testo(ds, "Localita");
        const QString provincia = Testo(ds, "IdProvincia");
        if (!provincia.isEmpty())
            testo += QStringLiteral(" (") + provincia + QLatin1Char(')');
        ds->FieldByName(QStringLiteral("_Localita"))->SetAsString(testo.trimmed());
    };
}

void TFwlra0100s::UsaAnalitica()
{
    FAnalitica = true;
    CostruisciLayoutClientiProvvAnalitica(*ppReport());
}

std::unique_ptr<TfKP7ReportB> PreparaStampaClientiProvv(QObject *owner, QWidget *finestra, int TipoStampa,
                                                        const QString &Where, const QString &OrderBy)
{
    const TClasseReport classe = GetClasseReport(
        {QStringLiteral("TFwlra0100s"), [](QObject *o) -> TfKP7ReportB * { return new TFwlra0100s(o); }});
    std::unique_ptr<TfKP7ReportB> m(classe.Crea(owner));
    m->Finestra = finestra;
    QString nome;
    if (TipoStampa == 1) {
        if (auto *l = dynamic_cast<TFwlra0100s *>(m.get()))
            l->UsaAnalitica();
        nome = m->GetNomeReport() + QStringLiteral("_A");
    }
    m->InitReport(nullptr);
    if (!m->ImpostaQuery(m->qMain, 0, Where, OrderBy, nome))
        return nullptr;
    m->ImpostaReport(nome);
    return m;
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
    InizializzaRPTParams(p);
    p.Titolo = Titolo;
    p.TipoStampa = 0;
    p.TipoStampaDSC = QStringLiteral("Sintetica;Analitica");
    p.OrderBy = 0;
    p.DSRicerca = DMIXCOM() ? DMIXCOM()->Lookup(QStringLiteral("LkClientiProvv")) : nullptr;
    p.NCRicerca = QStringLiteral("IdConto");
    if (!EseguiRptParam(owner, p))
        return;
    std::unique_ptr<TfKP7ReportB> m =
        PreparaStampaClientiProvv(owner, owner, p.TipoStampa, CondizioneStampaClientiProvv(FiltroAgenti, p.Da, p.A),
                                  OrdineStampaClientiProvv(p.OrderBy, p.OrderByString));
    if (m)
        m->EseguiStampa(Anteprima, Anteprima);
}
