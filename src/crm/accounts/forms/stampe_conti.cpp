/*
 * Gives the account lists their common layouts, calculated postal line, dialog set-up and print
 * sequence. A list's module passes two layout functions to TfStampaConto, which draws the
 * synthetic one at once and keeps the other until UsaAnalitica replaces it. StampaConto asks for
 * the range, then PreparaStampaConto creates the module, picks the layout, opens the query and
 * loads the template, in that order. Layout fields refer to dataset columns by name, so a column
 * renamed in a query has to be renamed in the layout too.
 */
#include "crm/accounts/forms/stampe_conti.h"

#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/modello_report.h"
#include "reports/printing/layout_base.h"
#include "ui/forms/rpt_param.h"

namespace {

// Twice 6.35 off 210 leaves 197.3, the length of the line closing an analytic block.
constexpr double Larghezza = 210 - 2 * 6.35;
const QString Testo8 = QStringLiteral("Arial 8");
const QString Grassetto8 = QStringLiteral("Arial 8 G");

} // namespace

TComponenteReport *EtichettaStampaConto(TBandaReport *b, const QString &nome, double x, double y, double w,
                                        const QString &testo, bool grassetto)
{
    TComponenteReport *c = b->Aggiungi(TTipoComponente::Etichetta, nome, QRectF(x, y, w, 4));
    c->Testo = testo;
    c->Font = grassetto ? Grassetto8 : Testo8;
    c->Allineamento = Qt::AlignLeft | Qt::AlignTop;
    return c;
}

TComponenteReport *CampoStampaConto(TBandaReport *b, const QString &campo, double x, double y, double w,
                                    const QString &formato)
{
    // The component is named after its column, IdConto giving dbIdConto, so placing a column twice
    // on a band would repeat the name.
    TComponenteReport *c = b->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("db") + campo, QRectF(x, y, w, 4));
    c->Campo = campo;
    c->Font = Testo8;
    c->Formato = formato;
    c->Allineamento = Qt::AlignLeft | Qt::AlignTop;
    return c;
}

void CostruisciLayoutContoSintetica(TReport &r, const QString &Titolo)
{
    RicostruisciReportBase(r, Titolo);
    TBandaReport *testa = r.Banda(TTipoBanda::Intestazione);
    testa->Altezza = 18;
    // Each heading repeats the x and width of the fields below it, 84 and 66 for the address, so
    // the two sets change together.
    const struct {
        const char *nome, *testo;
        double x, w;
    } colonne[] = {{"EtCodice", "Codice", 0, 18},
                   {"EtRagioneSociale", "Ragione sociale", 20, 62},
                   {"EtIndirizzo", "Indirizzo", 84, 66},
                   {"EtTelFax", "Tel/Fax", 152, 45}};
    for (const auto &c : colonne)
        EtichettaStampaConto(testa, QLatin1String(c.nome), c.x, 12, c.w, QString::fromUtf8(c.testo));
    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    // Two rows of fields 4 high start at 0.5 and 4.5, so the second ends at 8.5, inside the 9 of
    // the band.
    d->Altezza = 9;
    CampoStampaConto(d, QStringLiteral("IdConto"), 0, 0.5, 18);
    CampoStampaConto(d, QStringLiteral("RagioneSociale"), 20, 0.5, 62);
    CampoStampaConto(d, QStringLiteral("DatiAggiuntivi"), 20, 4.5, 62);
    CampoStampaConto(d, QStringLiteral("Indirizzo"), 84, 0.5, 66);
    CampoStampaConto(d, QStringLiteral("_Localita"), 84, 4.5, 66);
    CampoStampaConto(d, QStringLiteral("Telefono1"), 152, 0.5, 45);
    CampoStampaConto(d, QStringLiteral("TelFax"), 152, 4.5, 45);
}

std::vector<TRigaStampaConto> RigheStampaProvvisorio(std::initializer_list<TRigaStampaConto> Altre)
{
    std::vector<TRigaStampaConto> righe = {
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
    };
    righe.insert(righe.end(), Altre.begin(), Altre.end());
    return righe;
}

void CostruisciLayoutContoAnalitica(TReport &r, const QString &Titolo, const std::vector<TRigaStampaConto> &Righe,
                                    const QString &Linea, const std::function<void(TBandaReport *, double &)> &Altro)
{
    RicostruisciReportBase(r, Titolo);
    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    // Each row moves y by 4.5: the 22 rows of the provisional suppliers take it from 1 to 100,
    // which puts the closing line at 101 and the band's height at 103.
    double y = 1;
    for (const TRigaStampaConto &riga : Righe) {
        EtichettaStampaConto(d, QStringLiteral("lbl") + QLatin1String(riga.Codice), 0, y, 32,
                             QString::fromUtf8(riga.Etichetta));
        // A column counts as a date by its name alone: DataCreazione gets the date format, and a
        // date column not beginning with Data would go without it.
        const bool data = QLatin1String(riga.Codice).startsWith(QLatin1String("Data"));
        // With a description the code stops at 74, before the text at 76; alone it may run to 154.
        CampoStampaConto(d, QLatin1String(riga.Codice), 34, y, riga.Descrizione ? 40 : 120,
                         data ? QStringLiteral("dd/mm/yyyy") : QString());
        if (riga.Descrizione)
            CampoStampaConto(d, QLatin1String(riga.Descrizione), 76, y, 110);
        y += 4.5;
    }
    if (Altro)
        Altro(d, y);
    d->Altezza = y + 3;
    d->Aggiungi(TTipoComponente::Linea, Linea, QRectF(0, y + 1, Larghezza, 0));
}

QString TestoStampaConto(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

void AggiungiLocalitaStampa(TDataSet *q)
{
    TField *localita = CreaCampoPerTipo(ftWideString, q);
    localita->SetFieldName(QStringLiteral("_Localita"));
    localita->SetSize(80);
    localita->SetFieldKind(fkCalculated);
    localita->SetDataSet(q);
    // The handler found here is copied into the new one and runs first, so this must be called
    // after any plain assignment to OnCalcFields, which would discard it.
    const auto altri = q->OnCalcFields;
    q->OnCalcFields = [altri](TDataSet *ds) {
        if (altri)
            altri(ds);
        // IdCap 20100, Localita Milano and IdProvincia MI give 20100 Milano (MI); when all three
        // are empty the final trim reduces the joining blank to an empty text.
        QString testo = TestoStampaConto(ds, "IdCap") + QLatin1Char(' ') + TestoStampaConto(ds, "Localita");
        const QString provincia = TestoStampaConto(ds, "IdProvincia");
        if (!provincia.isEmpty())
            testo += QStringLiteral(" (") + provincia + QLatin1Char(')');
        ds->FieldByName(QStringLiteral("_Localita"))->SetAsString(testo.trimmed());
    };
}

void ParametriStampaConto(TRPTParams &p, const QString &Titolo, const QString &Lookup, const QString &Descrittore)
{
    // Comes first so that the settings below stand over whatever it puts in p.
    InizializzaRPTParams(p);
    p.Titolo = Titolo;
    p.TipoStampa = 0;
    // The position in this list is the TipoStampa that PreparaStampaConto tests, so the two texts
    // keep their order.
    p.TipoStampaDSC = QStringLiteral("Sintetica;Analitica");
    p.OrderBy = 0;
    p.DSRicerca = DMIXCOM() ? DMIXCOM()->Lookup(Lookup) : nullptr;
    p.NCRicerca = QStringLiteral("IdConto");
    p.DescrittoreRicerca = Descrittore;
}

TfStampaConto::TfStampaConto(QObject *owner, TCostruisciLayout Sintetica, TCostruisciLayout Analitica)
    : TfKP7ReportB(owner), FLayoutAnalitico(Analitica)
{
    Sintetica(*ppReport());
}

void TfStampaConto::UsaAnalitica()
{
    FAnalitica = true;
    FLayoutAnalitico(*ppReport());
}

std::unique_ptr<TfKP7ReportB> PreparaStampaConto(const TClasseReport &Classe, QObject *owner, QWidget *finestra,
                                                 int TipoStampa, const QString &Where, const QString &OrderBy)
{
    std::unique_ptr<TfKP7ReportB> m(GetClasseReport(Classe).Crea(owner));
    m->Finestra = finestra;
    // The name stays empty for the synthetic list; the analytic one passes its own to both
    // ImpostaQuery and ImpostaReport.
    QString nome;
    if (TipoStampa == 1) {
        // A module put in the list's place by the customisations may know no analytic layout.
        if (auto *l = dynamic_cast<TfStampaConto *>(m.get()))
            l->UsaAnalitica();
        nome = m->GetNomeReport() + QStringLiteral("_A");
    }
    m->InitReport(nullptr);
    if (!m->ImpostaQuery(m->qMain, 0, Where, OrderBy, nome))
        return nullptr;
    m->ImpostaReport(nome);
    return m;
}

void StampaConto(QWidget *owner, TRPTParams &p, const TClasseReport &Classe,
                 const std::function<QString(const TRPTParams &)> &Condizione,
                 const std::function<QString(const TRPTParams &)> &Ordine, bool Anteprima)
{
    // Condizione and Ordine are called after the dialog is confirmed, so they read the user's
    // answers in p; a refusal creates no module.
    if (!EseguiRptParam(owner, p))
        return;
    std::unique_ptr<TfKP7ReportB> m = PreparaStampaConto(Classe, owner, owner, p.TipoStampa, Condizione(p), Ordine(p));
    if (m)
        m->EseguiStampa(Anteprima, Anteprima);
}
