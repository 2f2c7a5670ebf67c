/*
 * Builds and runs the wizards' registry prints: a listing with competitor data, labels on one to
 * three bands, and a phone book with contacts. Each module builds its layout in code, gives its
 * main query a text with placeholders for the wizard's condition, and in CollegaReport hooks
 * callbacks to components found by name. StampaSelezione picks the module from FlFormato, passes
 * it the parameters, then sets queries and layout before it prints. Detail queries are read again
 * for each account while the report runs. Labels for a dot-matrix printer take another road: they
 * are first written to a work table, then sent row by row.
 */
#include "crm/lists/selection/stampe_selezione.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_databases.h"
#include "context/routine_dataset.h"
#include "crm/lists/mail/liste_invio.h"
#include "crm/lists/mail/stampe_liste.h"
#include "crm/lists/selection/esecuzione_selezione.h"
#include "crm/lists/selection/selezione_anagrafiche_form.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/modello_report.h"
#include "reports/printing/stampa_aghi.h"
#include "reports/printing/stampa_su.h"
#include "reports/printing/layout_base.h"

#include <QApplication>
#include <algorithm>
#include <QCoreApplication>
#include <QCursor>
#include <QSqlError>
#include <QSqlQuery>

namespace
{

constexpr double Larghezza = LarghezzaReportBase;
const QString Testo8 = QStringLiteral("Arial 8");
const QString Grassetto8 = QStringLiteral("Arial 8 G");

TComponenteReport *Etichetta(TBandaReport *b, const QString &nome, double x, double y, double w, const QString &testo,
                             const QString &font = Grassetto8, Qt::Alignment a = Qt::AlignLeft)
{
    return EtichettaReport(b, nome, x, y, w, testo, font, a);
}

// The component is named "db" plus the field, as in "dbLocalita"; the CollegaReport methods look
// components up by that name, so renaming one here cuts off its callback.
TComponenteReport *Campo(TBandaReport *b, const QString &campo, double x, double y, double w,
                         const QString &font = Testo8, Qt::Alignment a = Qt::AlignLeft)
{
    return CampoReport(b, QStringLiteral("db") + campo, campo, x, y, w, font, a);
}

// A closed dataset, a missing field and a null value give the same empty text, so callbacks can
// call this without testing the query first.
QString Valore(TDataSet *ds, const char *campo)
{
    TField *f = ds && ds->Active() ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

// Null and missing values count as zero, which lets the callbacks blank an absent number and a
// real zero with one test.
double Numero(TDataSet *ds, const char *campo)
{
    TField *f = ds && ds->Active() ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

// A component that the report lacks is skipped, so a template may drop a field without breaking
// the print.
void Aggancia(TReport *r, const char *nome, std::function<void(TComponenteReport *, QString &)> f)
{
    if (TComponenteReport *c = r ? r->TrovaComponente(QLatin1String(nome)) : nullptr)
        c->OnGetText = std::move(f);
}

// The CASE has no ELSE, so another account kind gives a null description. The closing comma is
// needed because more columns follow.
const QString kTipoAnagrafica =
    QStringLiteral("CASE C.IdContoTp WHEN 'CL' THEN 'Cliente' WHEN 'CP' THEN 'Cliente Provv.' WHEN 'FO' THEN "
                   "'Fornitori' WHEN 'FP' THEN 'Forn. Provv.' END AS TipoAnagrafica,");
const QString kDescrizioniCrm = QStringLiteral("SELECT C.*, F.DsFonte, S.DsStato as DsStatoAnagr, T.DsTipologia, V.DsValutazione");
// The test on IdDestinazione sits in the join and not in the WHERE, so a lead without a CRM row is
// kept, with nulls in the D columns.
const QString kLegameLead = QStringLiteral(
    "LEFT JOIN xcom_DatiAggCFP D ON (D.IdContoTp = C.IdContoTp AND D.IdConto = C.IdConto AND D.IdDestinazione = 0)");
// The CRM row's columns a lead lacks: the lead's own key and status are not read twice.
const QString kColonneCrmLead = QStringLiteral(
    "D.xcomIdStato, D.xcomIdTipologia, D.xcomIdValutazione, D.xcomIdCodifica1, D.xcomIdCodifica2, "
    "D.xcomIdCodifica3, D.xcomIdCodifica4, D.xcomIdCodifica5, D.xcomIdFonte, D.xcomFattAnnuo, D.xcomNumDip, "
    "D.xcomIdPriorita, D.xcomIdPeriodicita, D.xcomFlMail, D.xcomFlFax, D.xcomFlTeleM, D.xcomFlSms, D.xcomFlag1, "
    "D.xcomFlag2, D.xcomFlag3, D.xcomFlag4, D.xcomFlag5, D.xcomEMail, D.xcomPrivacy, D.xcomFlBloccata,");

QStringList SQLTabulato(TTipoSelezione tipo)
{
    QStringList sql{kDescrizioniCrm};
    if (tipo == TTipoSelezione::Conti) {
        sql << QStringLiteral(", 1 as FlAbilita, cast( '' as Nvarchar(50)) as  IndirizzoEmail ,") << kTipoAnagrafica
            << QStringLiteral("P.DsPriorita, PE.DsPeriodicita, PE.Giorni") << QStringLiteral("FROM vXCOM_Anagrafiche C")
            << JoinDescrizioniCrm("C");
    } else {
        // Accounts carry the CRM columns in C, but a lead has them in the joined row, so the
        // description joins hang on D. The constant 'Lead' fills the column on which the listing
        // groups.
        sql << QStringLiteral(", 1 as FlAbilita, cast( '' as Nvarchar(50)) as  IndirizzoEmail, "
                              "cast( 'Lead' as Nvarchar(20)) as TipoAnagrafica,")
            << kColonneCrmLead << QStringLiteral("P.DsPriorita, PE.DsPeriodicita, PE.Giorni")
            << QStringLiteral("FROM xcom_lead C") << kLegameLead << JoinDescrizioniCrm("D");
    }
    // The two placeholders stay separate entries, with the order last: Tfwlra0022s_003 removes the
    // first by its exact text and inserts its own pieces before the last one.
    sql << QStringLiteral("{WHERE XWHERE}") << QStringLiteral("{ORDER BY XORDERBY}");
    return sql;
}

QStringList SQLEtichetteSelezione(TTipoSelezione tipo)
{
    QStringList sql{kDescrizioniCrm};
    const bool conti = tipo == TTipoSelezione::Conti;
    sql << (conti ? QStringLiteral(", 1 as FlAbilita, cast( '' as Nvarchar(50)) as  IndirizzoEmail ,") + kTipoAnagrafica
                  : QStringLiteral(", 1 as FlAbilita, cast( '' as Nvarchar(50)) as  IndirizzoEmail,"))
        << QStringLiteral("P.DsPriorita, PE.DsPeriodicita, PE.Giorni, N.Descrizione AS DsNazione")
        << (conti ? QStringLiteral("FROM vXCOM_Anagrafiche C") : QStringLiteral("FROM xcom_Lead C"));
    // This join must precede the description joins below, which refer to its alias D.
    if (!conti)
        sql << kLegameLead;
    // ListaCopie multiplies the rows: it has no link to the account, so each account comes back
    // once for each copy number that the condition lets through. With "L.NumCopia <= 3" one
    // account gives three rows, hence three labels.
    sql << QStringLiteral("LEFT JOIN ListaCopie L ON L.NumCopia > 0 ")
        << QStringLiteral("LEFT JOIN Nazioni N ON N.IdNazione = C.IdNazione") << JoinDescrizioniCrm(conti ? "C" : "D")
        << QStringLiteral("{WHERE XWHERE}") << QStringLiteral("ORDER BY C.IdContoTp, C.IdConto")
        << QStringLiteral("{, XORDERBY}");
    return sql;
}

TXQuery *QueryDettaglio(QObject *owner, const char *nome, const QString &database)
{
    auto *q = new TXQuery(owner);
    q->setObjectName(QLatin1String(nome));
    q->SetDatabaseName(database);
    q->SetReadOnly(true);
    q->UsaDizionario = true;
    return q;
}

// The pipeline of a detail query, which the print component lists after the main one; the module
// takes it off that list before it goes.
std::unique_ptr<TXDBPipeline> PipelineDettaglio(TfKP7ReportB &m, TXQuery *q, TDataSource *&ds, const char *nomeDs,
                                                const char *nomePipeline)
{
    ds = new TDataSource(&m);
    ds->setObjectName(QLatin1String(nomeDs));
    ds->SetDataSet(q);
    auto p = std::make_unique<TXDBPipeline>(ds);
    // Sub-reports refer to their pipeline by this name, so it must equal the text written in the
    // layout, such as "DBPipelineConc".
    p->Nome = QLatin1String(nomePipeline);
    m.StampaSu->Pipeline << p.get();
    return p;
}

void TogliPipeline(TfKP7ReportB &m, const std::unique_ptr<TXDBPipeline> &p)
{
    if (m.StampaSu)
        m.StampaSu->Pipeline.removeAll(p.get());
}

// Reads the detail of one account again: the engine walks the main query with its controls
// disabled, so no master-detail link would follow it.
void RileggiDettaglio(TXQuery *q, const QString &tipo, const QString &conto)
{
    // The query is closed first so that Open runs it with the parameters of the new account.
    if (q->Active())
        q->Close();
    q->ParamByName(QStringLiteral("IdContoTp"))->SetAsString(tipo);
    q->ParamByName(QStringLiteral("IdConto"))->SetAsString(conto);
    q->Open();
}

// Inner labels and fields found by name, so that a template loaded in place of the built-in
// layout prints the same.
void CollegaLocalita(TReport *r, TDataSet *ds, const char *nome)
{
    // The lambda keeps the dataset and not its values, so the text is composed from the record
    // that is current when the label prints.
    Aggancia(r, nome, [ds](TComponenteReport *, QString &t) {
        t = RigaLocalitaEtichetta(Valore(ds, "IdCap"), Valore(ds, "Localita"), Valore(ds, "IdProvincia")).trimmed();
    });
}

// The default covers a null record, a missing field and a null value, but not a number out of
// range: callers check or clamp that themselves.
int Intero(TXMemTable *pars, const char *campo, int predefinito)
{
    TField *f = pars ? pars->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : predefinito;
}

} // namespace

// ---------------------------------------------------------------- the listing

void CostruisciTabulatoAnagrafica(TReport &r, const QString &titolo)
{
    RicostruisciReportBase(r, titolo);
    TBandaReport *testa = r.Banda(TTipoBanda::Intestazione);
    testa->Altezza = 22;
    const struct {
        const char *nome, *sopra, *sotto;
        double x, w;
    } colonne[] = {{"EtCodice", "Codice", "Stato", 0, 16},
                   {"EtRagione", "Ragione sociale", "Dati aggiuntivi", 17, 60},
                   {"EtIndirizzo", "Indirizzo", "Località", 78, 55},
                   {"EtTelefono", "Telefono", "Fax", 134, 30},
                   {"EtPartitaIva", "ISO  Partita IVA", "Codice fiscale", 165, 32}};
    // Each column has two headings, at 12 and 16, matching the two lines of the detail band:
    // "Codice" stands over IdConto and "Stato" over IdStato. The second label gets the suffix "2"
    // to keep names distinct. The texts are read as UTF-8 because "Località" is not plain ASCII.
    for (const auto &c : colonne) {
        Etichetta(testa, QLatin1String(c.nome), c.x, 12, c.w, QString::fromUtf8(c.sopra));
        Etichetta(testa, QLatin1String(c.nome) + QStringLiteral("2"), c.x, 16, c.w, QString::fromUtf8(c.sotto));
    }
    testa->Aggiungi(TTipoComponente::Linea, QStringLiteral("LineaColonne"), QRectF(0, 21, Larghezza, 0));

    // Accounts are grouped by the description that the query computes, and each kind starts on a
    // new page.
    TGruppoReport *g = r.AggiungiGruppo(QStringLiteral("GruppoTipo"), QStringLiteral("TipoAnagrafica"));
    g->NuovaPagina = true;
    g->Testa->Altezza = 8;
    Etichetta(g->Testa.get(), QStringLiteral("EtTipoAnagrafica"), 0, 2, 28, QStringLiteral("Tipo Anagrafica :"),
              QStringLiteral("Arial 10 G"));
    Campo(g->Testa.get(), QStringLiteral("TipoAnagrafica"), 30, 2, 80, QStringLiteral("Arial 10 G"));

    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    d->Altezza = 10;
    d->AltezzaDinamica = false;
    Campo(d, QStringLiteral("IdConto"), 0, 0.5, 16);
    Campo(d, QStringLiteral("IdStato"), 0, 4.5, 16);
    Campo(d, QStringLiteral("RagioneSociale"), 17, 0.5, 60, Grassetto8);
    Campo(d, QStringLiteral("DatiAggiuntivi"), 17, 4.5, 60);
    Campo(d, QStringLiteral("Indirizzo"), 78, 0.5, 55);
    Campo(d, QStringLiteral("Localita"), 78, 4.5, 55);
    Campo(d, QStringLiteral("Telefono1"), 134, 0.5, 30);
    Campo(d, QStringLiteral("TelFax"), 134, 4.5, 30);
    Campo(d, QStringLiteral("IdIso"), 165, 0.5, 7);
    Campo(d, QStringLiteral("PartitaIVA"), 173, 0.5, 24);
    Campo(d, QStringLiteral("CodiceFiscale"), 165, 4.5, 32);

    // The competitor data under the account.
    TComponenteReport *s = d->Aggiungi(TTipoComponente::SottoReport, QStringLiteral("srConcorrenza"),
                                       QRectF(17, 9.5, Larghezza - 17, 0.5));
    TReport &sr = *s->Sottoreport;
    sr.Pipeline = QStringLiteral("DBPipelineConc");
    TBandaReport *st = sr.Banda(TTipoBanda::Titolo);
    st->Altezza = 5;
    Etichetta(st, QStringLiteral("EtConcorrente"), 0, 0.5, 50, QStringLiteral("Concorrente"));
    Etichetta(st, QStringLiteral("EtProdotto"), 51, 0.5, 55, QStringLiteral("Prodotto"));
    Etichetta(st, QStringLiteral("EtFamiglia"), 107, 0.5, 35, QStringLiteral("Famiglia"));
    Etichetta(st, QStringLiteral("EtQuantita"), 143, 0.5, 15, QStringLiteral("Q.tà"), Grassetto8, Qt::AlignRight);
    Etichetta(st, QStringLiteral("EtValore"), 159, 0.5, 21, QStringLiteral("Valore"), Grassetto8, Qt::AlignRight);
    TBandaReport *sd = sr.Banda(TTipoBanda::Dettaglio);
    sd->Altezza = 4.5;
    // These fields read the competitor pipeline, not the main one, so it is set on each of them.
    // The names passed in are the ones CollegaReport uses to find dbQuantita and dbValore.
    const auto campoConc = [sd](const char *nome, const char *campo, double x, double w, Qt::Alignment a) {
        TComponenteReport *c = Campo(sd, QLatin1String(campo), x, 0, w, Testo8, a);
        c->Nome = QLatin1String(nome);
        c->Pipeline = QStringLiteral("DBPipelineConc");
        return c;
    };
    campoConc("dbDsConcorrente", "DsConcorrente", 0, 50, Qt::AlignLeft);
    campoConc("dbDsProdotto", "DsProdotto", 51, 55, Qt::AlignLeft);
    campoConc("dbDsFamiglia", "DsFamiglia", 107, 35, Qt::AlignLeft);
    campoConc("dbQuantita", "Quantita", 143, 15, Qt::AlignRight);
    campoConc("dbValore", "Valore", 159, 21, Qt::AlignRight)->Formato = QStringLiteral("#,0.00;-#,0.00");
}

// The constructor with the owner alone is the one Crea calls; the kind is fixed here for accounts
// and in Tfwlra0030s for leads.
Tfwlra0022s::Tfwlra0022s(QObject *owner) : Tfwlra0022s(owner, TTipoSelezione::Conti) {}

Tfwlra0022s::Tfwlra0022s(QObject *owner, TTipoSelezione tipo) : TfKP7ReportB(owner)
{
    const bool lead = tipo == TTipoSelezione::Lead;
    CostruisciTabulatoAnagrafica(*ppReport(), lead ? QStringLiteral("Tabulato Anagrafica Lead")
                                                   : QStringLiteral("Tabulato Anagrafica"));
    qMain->SetXSQL(SQLTabulato(lead ? TTipoSelezione::Lead : TTipoSelezione::Conti));
    qDatiConc = QueryDettaglio(this, "qDatiConc", qMain->DatabaseName());
    // The two parameters stay unset here: RileggiDettaglio fills them for the account being
    // printed.
    qDatiConc->SetSQL(QStringList{
        QStringLiteral("SELECT C.*, F.DsFamiglia, CO.DsConcorrente, P.DsProdotto, P.IdSettore, P.IdMarchio"),
        QStringLiteral("FROM xcom_DatiConcCFP C"),
        QStringLiteral("LEFT JOIN xcom_Famiglie F ON F.IdFamiglia = C.IdFamiglia"),
        QStringLiteral("LEFT JOIN xcom_Concorrenti CO ON CO.IdConcorrente = C.IdConcorrente"),
        QStringLiteral("LEFT JOIN xcom_Prodotti P ON P.IdProdotto = C.IdProdotto"),
        QStringLiteral("WHERE C.IdContoTp = :IdContoTp AND C.IdConto = :IdConto")});
    FConcorrenza = PipelineDettaglio(*this, qDatiConc, dsDatiConc, "dsDatiConc", "DBPipelineConc");
}

// The destructor's body runs before the members are destroyed, so the pipeline leaves the print
// component's list while FConcorrenza still owns it.
Tfwlra0022s::~Tfwlra0022s() { TogliPipeline(*this, FConcorrenza); }

Tfwlra0030s::Tfwlra0030s(QObject *owner) : Tfwlra0022s(owner, TTipoSelezione::Lead) {}

// Competitor data print only when the field holds 1; a null or missing field leaves them out.
void Tfwlra0022s::InitForm(TXMemTable *Tp) { FlConcorrenza = Intero(Tp, "FlConcorrenza", 0) == 1; }

void Tfwlra0022s::CollegaReport(TReport *report)
{
    TfKP7ReportB::CollegaReport(report);
    if (TComponenteReport *s = report ? report->TrovaComponente(QStringLiteral("srConcorrenza")) : nullptr)
        s->BeforePrint = [this](TOggettoReport *o) {
            // Visibility is set again at each account, because an earlier one without competitor
            // rows has left it false.
            o->Visible = FlConcorrenza;
            if (!FlConcorrenza || !qMain->Active() || qMain->Eof())
                return;
            // The sub-report belongs to the detail band, so the main query still stands on the
            // account being printed and its key can be read directly.
            RileggiDettaglio(qDatiConc, Valore(qMain, "IdContoTp"), Valore(qMain, "IdConto"));
            // Headings without rows say nothing.
            o->Visible = !qDatiConc->IsEmpty();
        };
    // A status of zero, or none, prints as a blank.
    Aggancia(report, "dbIdStato", [this](TComponenteReport *, QString &t) {
        if (Numero(qMain, "IdStato") == 0)
            t.clear();
    });
    // The field is bound to Localita but prints a line composed of postcode, town and province.
    Aggancia(report, "dbLocalita", [this](TComponenteReport *, QString &t) {
        t = RigaLocalitaEtichetta(Valore(qMain, "IdCap"), Valore(qMain, "Localita"), Valore(qMain, "IdProvincia")).trimmed();
    });
    for (const char *n : {"dbQuantita", "dbValore"})
        Aggancia(report, n, [this, n](TComponenteReport *, QString &t) {
            // The pointer n + 2 skips the "db" prefix and gives the field name: "dbQuantita" reads
            // "Quantita". Capturing n is sound because it points to a string literal, which
            // outlives the loop.
            if (Numero(qDatiConc, n + 2) == 0)
                t.clear();
        });
}

// ---------------------------------------------------------------- labels

void CostruisciEtichetteAnagrafiche(TReport &r, int colonne)
{
    // The hidden header keeps the title, for the document's name.
    RicostruisciReportBase(r, QStringLiteral("Stampa etichette anagrafiche"));
    CostruisciEtichette(r, colonne);
    // The shared label layout has a line for Referente; here that line shows DatiAggiuntivi
    // instead. Both name and field change, so later lookups must use the new name.
    if (TComponenteReport *c = r.TrovaComponente(QStringLiteral("Referente"))) {
        c->Nome = QStringLiteral("DatiAggiuntivi");
        c->Campo = QStringLiteral("DatiAggiuntivi");
    }
}

Tfwlra0022s_002::Tfwlra0022s_002(QObject *owner) : Tfwlra0022s_002(owner, TTipoSelezione::Conti) {}

Tfwlra0022s_002::Tfwlra0022s_002(QObject *owner, TTipoSelezione tipo) : TfKP7ReportB(owner)
{
    const bool lead = tipo == TTipoSelezione::Lead;
    // A one-band layout is only the starting point: ScegliLayout replaces it once the number of
    // bands and the printer are known.
    CostruisciEtichetteAnagrafiche(*ppReport(), 1);
    qMain->SetXSQL(SQLEtichetteSelezione(lead ? TTipoSelezione::Lead : TTipoSelezione::Conti));
    t_StEtichetteCliFor = new TXTable(this);
    t_StEtichetteCliFor->setObjectName(QStringLiteral("t_StEtichetteCliFor"));
    t_StEtichetteCliFor->SetTableName(QStringLiteral("t_StEtichetteCliFor"));
    StampaAghi = new TXStampaAghi(this);
    // The print component reaches the dot-matrix road through this callback, which fills the work
    // table and prints from it.
    StampaAghi->StampaDocumento = [this](TXStampaAghi *s) { StampaEtichetteAghi(s); };
    StampaSu->StampaAghi = StampaAghi;
}

Tfwlra0022s_002::~Tfwlra0022s_002() = default;

Tfwlra0030s_002::Tfwlra0030s_002(QObject *owner) : Tfwlra0022s_002(owner, TTipoSelezione::Lead) {}

void Tfwlra0022s_002::IntPars(TXMemTable *tPars)
{
    // Must run before ScegliLayout, which picks the layout from this number; the loading and
    // printing of dot-matrix labels use it too.
    NumBande = Intero(tPars, "NumBande", 1);
    StampaSu->Report = XReport;
    if (TComponenteReport *t = XReport->TrovaComponente(QStringLiteral("Titolo")))
        t->Testo = QStringLiteral("Stampa etichette anagrafiche");
}

bool Tfwlra0022s_002::ScegliLayout()
{
    // Dot-matrix labels take the one-band layout whatever was asked, since their bands come from
    // the work table. Otherwise 0 or 1 gives 1, 2 gives 2, and a larger number gives 3. FAghi and
    // NumBande must therefore be set before this call.
    const int bande = StampaSu->FAghi || NumBande <= 1 ? 1 : NumBande == 2 ? 2 : 3;
    // The template name carries a suffix for the bands, so layouts of different width do not share
    // one name.
    FNomeModello = GetNomeReport() + SuffissoModelloEtichette(bande);
    auto r = std::make_unique<TReport>();
    CostruisciEtichetteAnagrafiche(*r, bande);
    SostituisciReport(std::move(r));
    return ImpostaReport(bande == 1 ? QString() : FNomeModello);
}

void Tfwlra0022s_002::CollegaReport(TReport *report)
{
    TfKP7ReportB::CollegaReport(report);
    if (!report)
        return;
    // A loaded template may bring a title of its own, so the text is set here too.
    if (TComponenteReport *t = report->TrovaComponente(QStringLiteral("Titolo")))
        t->Testo = QStringLiteral("Stampa etichette anagrafiche");
    ApplicaParametriEtichette(*report);
    CollegaLocalita(report, qMain, "Localita");
}

// The work database is looked for in order: the one set on the module, the temporary one of the
// application, then the session's "LocalDatabase". The result may be null, and StampaEtichetteAghi
// tests it.
TXDatabase *Tfwlra0022s_002::Lavoro() const
{
    if (DatabaseLavoro)
        return DatabaseLavoro;
    if (DMIDataBases && DMIDataBases->KDBTemp)
        return DMIDataBases->KDBTemp;
    return ZEVSession().GetDatabase(QStringLiteral("LocalDatabase"));
}

// Lays the labels side by side in the work table, as many to a row as there are bands. With 2
// bands and 5 labels it writes 3 rows of 23 columns: the counter plus 2 times 11 values, the last
// row half empty.
bool Tfwlra0022s_002::CaricaEtichette()
{
    // These ten fields and DsNazione make the eleven values of a label. Column names and values
    // are both produced in this order, so a field added here also changes the 11 tested in the
    // loop below.
    static const char *const campi[] = {"IdConto", "RagioneSociale", "DatiAggiuntivi", "Indirizzo", "Indirizzo2",
                                        "IdCap",   "Localita",       "IdProvincia",    "IdNazione", "Referente"};
    TXDatabase *db = t_StEtichetteCliFor->Database();
    const int bande = std::clamp(NumBande, 1, 3);
    try {
        if (!db)
            throw EXError(QStringLiteral("Database di lavoro non disponibile!"));
        // Columns are numbered by band, from IdConto1 to _DsNazione1, then IdConto2 and so on.
        // CONTATORE comes first, and the binding below relies on that position.
        QStringList colonne{QStringLiteral("CONTATORE")};
        for (int i = 1; i <= bande; ++i) {
            for (const char *c : campi)
                colonne << QLatin1String(c) + QString::number(i);
            colonne << QStringLiteral("_DsNazione") + QString::number(i);
        }
        QSqlQuery q(db->Connessione());
        if (!q.prepare(QStringLiteral("INSERT INTO T_STETICHETTECLIFOR (") + colonne.join(QStringLiteral(", ")) +
                       QStringLiteral(") VALUES (") + QStringList(colonne.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                       QLatin1Char(')')))
            throw EDatabaseError(db->MessaggioErrore(QStringLiteral("scrittura"), q.lastError()));
        QVariantList riga;
        int contatore = 0;
        const auto scrivi = [&] {
            // An incomplete row is padded with empty texts, because the prepared statement expects
            // a value for each column. The target is one less than the columns since the counter
            // is bound apart.
            while (riga.size() < colonne.size() - 1)
                riga << QString();
            // Binding is by position: the counter goes first, then the values. It grows by one
            // with each row and later gives the print order.
            q.addBindValue(++contatore);
            for (const QVariant &v : riga)
                q.addBindValue(v);
            if (!q.exec())
                throw EDatabaseError(db->MessaggioErrore(QStringLiteral("scrittura"), q.lastError()));
            riga.clear();
        };
        if (!qMain->Active())
            qMain->Open();
        for (qMain->First(); !qMain->Eof(); qMain->Next()) {
            for (const char *c : campi)
                riga << Valore(qMain, c);
            riga << Valore(qMain, "DsNazione");
            // A row is written once its bands are full: with 3 bands that is at 33 values.
            if (riga.size() == bande * 11)
                scrivi();
        }
        // Writes the labels left over when their number is not a multiple of the bands: 4 labels
        // on 3 bands leave 11 values here, padded to 33.
        if (!riga.isEmpty())
            scrivi();
        return true;
    } catch (const std::exception &e) {
        // The application's exceptions carry their text in Message(), others only in what(). The
        // user is told here, so the caller just stops.
        const auto *x = dynamic_cast<const EXError *>(&e);
        MostraAvviso(QStringLiteral("Errore nel caricamento delle etichette: ") +
                     (x ? x->Message() : QString::fromLocal8Bit(e.what())));
        return false;
    }
}

void Tfwlra0022s_002::StampaEtichetteAghi(TXStampaAghi *s)
{
    // Without the local work database the table would fall back on the company's.
    TXDatabase *db = Lavoro();
    // The warning comes before EAbort, which Stampa turns into a plain false without a second
    // message.
    if (!db) {
        MostraAvviso(QStringLiteral("Errore nel caricamento delle etichette: database di lavoro non disponibile!"));
        throw EAbort();
    }
    // The table is closed before it moves to another database, and is left alone when it already
    // points to the right one.
    if (t_StEtichetteCliFor->Database() != db) {
        t_StEtichetteCliFor->Close();
        t_StEtichetteCliFor->SetDatabase(db);
    }
    // A table that cannot be emptied, or labels that cannot be loaded, print nothing: the user was
    // told why.
    if (!SvuotaTabella(*t_StEtichetteCliFor, false, false))
        throw EAbort();
    // Loading opens the main query if needed and walks it from the first record; the printing
    // below then reads the work table alone.
    if (!CaricaEtichette())
        throw EAbort();
    TXQuery righe;
    righe.UsaDizionario = false;
    righe.SetDatabase(t_StEtichetteCliFor->Database());
    // Reading by the counter restores the order in which the rows were written, and so that of the
    // main query.
    righe.SetSQL(QStringLiteral("SELECT * FROM t_StEtichetteCliFor ORDER BY Contatore"));
    righe.Open();
    const int totale = righe.RecordCount();
    Ui().ProgressoInizio(QStringLiteral("Stampa in corso. Attendere... "), totale);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        int n = 0;
        // The same limits as in CaricaEtichette, so the row type matches the number of bands that
        // were filled.
        const int tipo = std::clamp(NumBande, 1, 3);
        for (righe.First(); !righe.Eof(); righe.Next()) {
            s->StampaRiga(tipo, &righe);
            Ui().ProgressoAvanza(++n);
            // Lets the window repaint and show the progress during a long print.
            QCoreApplication::processEvents();
        }
    } catch (...) {
        // Wait cursor and progress are undone on an exception too, abort included, before it goes
        // on to the caller.
        QApplication::restoreOverrideCursor();
        Ui().ProgressoFine();
        throw;
    }
    QApplication::restoreOverrideCursor();
    Ui().ProgressoFine();
}

// ---------------------------------------------------------------- the phone book

void CostruisciRubricaTelefonica(TReport &r)
{
    RicostruisciReportBase(r, QStringLiteral("Rubrica Telefonica"));
    // The outer group breaks on the initial letter, the inner one on the account. Both use fields
    // that the module computes in OnCalcFields, so the layout depends on those names.
    TGruppoReport *iniziale = r.AggiungiGruppo(QStringLiteral("GruppoIniziale"), QStringLiteral("_Gruppo"));
    iniziale->Testa->Altezza = 9;
    Campo(iniziale->Testa.get(), QStringLiteral("_Gruppo"), 0, 1.5, 20, QStringLiteral("Arial 14 G"));
    TGruppoReport *conto = r.AggiungiGruppo(QStringLiteral("GruppoConto"), QStringLiteral("_Conto"));
    conto->TieniInsieme = true;

    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    d->Altezza = 14;
    d->AltezzaDinamica = false;
    Campo(d, QStringLiteral("RagioneSociale"), 0, 0.5, 95, QStringLiteral("Arial 9 G"));
    Campo(d, QStringLiteral("DatiAggiuntivi"), 0, 5, 95);
    Campo(d, QStringLiteral("Indirizzo"), 0, 9, 50);
    Campo(d, QStringLiteral("IdCap"), 51, 9, 10);
    Campo(d, QStringLiteral("Localita"), 62, 9, 28);
    Campo(d, QStringLiteral("IdProvincia"), 91, 9, 6);
    Etichetta(d, QStringLiteral("EtTelefono"), 100, 0.5, 15, QStringLiteral("Telefono"));
    Campo(d, QStringLiteral("Telefono1"), 116, 0.5, 40);
    Etichetta(d, QStringLiteral("EtFax"), 157, 0.5, 8, QStringLiteral("Fax"));
    Campo(d, QStringLiteral("TelFax"), 166, 0.5, 31);
    Etichetta(d, QStringLiteral("EtCellulare"), 100, 5, 15, QStringLiteral("Cell."));
    Campo(d, QStringLiteral("TelCellulare"), 116, 5, 40);
    Etichetta(d, QStringLiteral("EtEMail"), 100, 9, 15, QStringLiteral("eMail"));
    Campo(d, QStringLiteral("EMail"), 116, 9, 81);

    TBandaReport *piede = conto->Piede.get();
    piede->Altezza = 2;
    // The region wraps the contacts so that CollegaReport can hide them as one block, through the
    // name "rgContatti".
    TComponenteReport *regione = piede->Aggiungi(TTipoComponente::Regione, QStringLiteral("rgContatti"),
                                                 QRectF(8, 0, Larghezza - 8, 0.5));
    // The sub-report is built by hand because it goes inside the region and not directly on the
    // band, so its name, position and inner report are set here.
    auto sotto = std::make_unique<TComponenteReport>(TTipoComponente::SottoReport);
    sotto->Nome = QStringLiteral("srContatti");
    sotto->Posizione = QRectF(0, 0, Larghezza - 8, 0.5);
    sotto->Sottoreport = std::make_unique<TReport>();
    TReport &sr = *sotto->Sottoreport;
    sr.Pipeline = QStringLiteral("DBPipelineDett");
    TBandaReport *sd = sr.Banda(TTipoBanda::Dettaglio);
    sd->Altezza = 9;
    // The prefix "dbCo" keeps the contact fields apart from the account's: "dbCoTelefono1" beside
    // "dbTelefono1". Each one also names the contact pipeline.
    const auto campoDett = [sd](const char *campo, double x, double y, double w, const QString &font = Testo8) {
        TComponenteReport *c = Campo(sd, QLatin1String(campo), x, y, w, font);
        c->Nome = QStringLiteral("dbCo") + QLatin1String(campo);
        c->Pipeline = QStringLiteral("DBPipelineDett");
    };
    campoDett("RagioneSociale", 0, 0.5, 50, QStringLiteral("Arial 8 C"));
    campoDett("Qualifica", 51, 0.5, 40);
    Etichetta(sd, QStringLiteral("EtCoTelefono"), 92, 0.5, 15, QStringLiteral("Telefono"));
    campoDett("Telefono1", 108, 0.5, 30);
    Etichetta(sd, QStringLiteral("EtCoFax"), 139, 0.5, 8, QStringLiteral("Fax"));
    campoDett("TelFax", 148, 0.5, 40);
    Etichetta(sd, QStringLiteral("EtCoCellulare"), 51, 4.5, 10, QStringLiteral("Cell."));
    campoDett("TelCellulare", 62, 4.5, 29);
    Etichetta(sd, QStringLiteral("EtCoEMail"), 92, 4.5, 15, QStringLiteral("eMail"));
    campoDett("EMail", 108, 4.5, 80);
    // Ownership passes to the region here, so this comes after the last use of the pointer; the
    // inner report itself does not move.
    regione->Figli.push_back(std::move(sotto));
    piede->Aggiungi(TTipoComponente::Linea, QStringLiteral("LineaConto"), QRectF(0, 1.5, Larghezza, 0));
}

Tfwlra0022s_003::Tfwlra0022s_003(QObject *owner) : TfKP7ReportB(owner)
{
    CostruisciRubricaTelefonica(*ppReport());
    QStringList sql = SQLTabulato(TTipoSelezione::Conti);
    // The listing's optional WHERE gives way to a fixed one, with the wizard's condition added as
    // AND. Each insert lands just before the closing ORDER BY entry, so the text reads WHERE, AND,
    // ORDER BY. Accounts whose IdStato is null fail the comparison and stay out.
    sql.removeAll(QStringLiteral("{WHERE XWHERE}"));
    sql.insert(sql.size() - 1, QStringLiteral("WHERE  C.IdStato < 10"));
    sql.insert(sql.size() - 1, QStringLiteral("{AND XWHERE}"));
    qMain->SetXSQL(sql);
    CampoCalcolatoTesto(qMain, "_Gruppo", 1);
    // Accounts of two kinds may share code and name: the kind keeps them apart.
    CampoCalcolatoTesto(qMain, "_Conto", 12);
    // Gives the two group keys: an account "rossi" of kind CL and code 123 gets "R" and "CL/123".
    // Upper case puts "rossi" and "Russo" under the same letter.
    qMain->OnCalcFields = [](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("_Gruppo"))->SetAsString(Valore(ds, "RagioneSociale").left(1).toUpper());
        ds->FieldByName(QStringLiteral("_Conto"))
            ->SetAsString(Valore(ds, "IdContoTp") + QLatin1Char('/') + Valore(ds, "IdConto"));
    };
    qDett = QueryDettaglio(this, "qDett", qMain->DatabaseName());
    // The left join keeps contacts that have no additional CRM row. The condition of section 1
    // takes the place of XWHERE, while the order by name is fixed.
    qDett->SetXSQL({QStringLiteral("SELECT CO.*, CC.xcomSkypId"), QStringLiteral("FROM Contatti CO"),
                    QStringLiteral("LEFT JOIN xcom_DatiAggCont CC ON (CC.IdContoTp = CO.IdContoTp AND CC.IdConto = "
                                   "CO.IdConto AND CC.Progressivo = CO.Progressivo)"),
                    QStringLiteral("WHERE CO.IdContoTp = :IdContoTp AND CO.IdConto = :IdConto"),
                    QStringLiteral("{AND XWHERE}"), QStringLiteral("ORDER BY CO.RagioneSociale")});
    // Bound from the start: the query may be opened before any account is printed.
    qDett->ImpostaSQL(QString(), QString());
    qDett->ParamByName(QStringLiteral("IdContoTp"))->SetAsString(QString());
    qDett->ParamByName(QStringLiteral("IdConto"))->SetAsString(QString());
    FDett = PipelineDettaglio(*this, qDett, dsDett, "dsDett", "DBPipelineDett");
}

Tfwlra0022s_003::~Tfwlra0022s_003() { TogliPipeline(*this, FDett); }

// The parameter record is not used: the phone book needs only to know whether contacts are wanted.
void Tfwlra0022s_003::InitForm(TXMemTable *, bool FlCon) { FlContatti = FlCon; }

void Tfwlra0022s_003::CollegaReport(TReport *report)
{
    TfKP7ReportB::CollegaReport(report);
    if (!report)
        return;
    // The contacts print in the footer of the account's group, when the main query may already
    // stand on the next account. The key is therefore kept while the detail prints, and the region
    // below uses it.
    if (TBandaReport *d = report->Dettaglio.get())
        d->BeforePrint = [this](TOggettoReport *) {
            FContoTp = Valore(qMain, "IdContoTp");
            FConto = Valore(qMain, "IdConto");
        };
    if (TOggettoReport *r = report->Trova(QStringLiteral("rgContatti")))
        r->BeforePrint = [this](TOggettoReport *o) {
            o->Visible = FlContatti;
            if (!FlContatti)
                return;
            // The text the wizard gave section 1 stays: the query is only read again.
            RileggiDettaglio(qDett, FContoTp, FConto);
            // An account without contacts hides the whole region, so it leaves no empty block.
            o->Visible = !qDett->IsEmpty();
        };
}

// ---------------------------------------------------------------- the wizard's print

std::function<void(TfKP7ReportB &)> &FunzioneStampaSelezione()
{
    // An empty function means the normal print. Since a reference is returned, assigning to it
    // changes what Stampa runs from then on.
    static std::function<void(TfKP7ReportB &)> f;
    return f;
}

namespace
{

template <class T> std::unique_ptr<T> Crea(QObject *owner, const char *nome)
{
    // The class is asked for by name, with T as the default, so another class registered under
    // that name can take its place.
    const TClasseReport classe =
        GetClasseReport({QLatin1String(nome), [](QObject *o) -> TfKP7ReportB * { return new T(o); }});
    std::unique_ptr<TfKP7ReportB> m(classe.Crea(owner));
    // A replacement must still be the module the wizard fills.
    if (!dynamic_cast<T *>(m.get()))
        throw EXError(QStringLiteral("Classe di stampa non valida per ") + QLatin1String(nome));
    // Ownership is released only after the check above, so a module of the wrong class is still
    // freed when the exception leaves.
    return std::unique_ptr<T>(static_cast<T *>(m.release()));
}

bool Stampa(TfKP7ReportB &m)
{
    m.InitReport(nullptr);
    try {
        // An installed function replaces the normal run altogether; the module it receives is
        // already filled.
        if (FunzioneStampaSelezione())
            FunzioneStampaSelezione()(m);
        else
            m.EseguiStampa(false, true);
    } catch (const EAbort &) {
        // Only an abort becomes false here; other exceptions reach the caller.
        return false;
    }
    return true;
}

} // namespace

bool StampaSelezione(QWidget *owner, TTipoSelezione tipo, TXMemTable *pars, const QString &where,
                     const QString &ordine, bool conContatti, bool laser)
{
    const bool conti = tipo == TTipoSelezione::Conti;
    // A record without a format prints the listing.
    const int formato = Intero(pars, "FlFormato", 0);
    switch (formato) {
    case 0: {
        // The lead module is converted to a pointer to its base, so the steps below serve accounts
        // and leads alike.
        std::unique_ptr<Tfwlra0022s> m = conti ? Crea<Tfwlra0022s>(owner, "Tfwlra0022s")
                                               : std::unique_ptr<Tfwlra0022s>(Crea<Tfwlra0030s>(owner, "Tfwlra0030s"));
        m->Finestra = owner;
        m->InitForm(pars);
        m->InitReport(nullptr);
        // A query that failed prints nothing: its warning was shown.
        if (!m->ImpostaQuery(m->qMain, 0, where, ordine) || !m->ImpostaReport())
            return false;
        return Stampa(*m);
    }
    case 1: {
        const int copie = Intero(pars, "NumEtichette", 1);
        const int bande = Intero(pars, "NumBande", 1);
        // The limits are tested before the copy list is touched, because AssicuraListaCopie is
        // given this number.
        if (copie < 1 || copie > 9999) {
            MostraAvviso(QStringLiteral("Il numero di etichette deve essere compreso fra 1 e 9999"));
            return false;
        }
        if (bande < 1 || bande > 3) {
            MostraAvviso(QStringLiteral("Il numero di bande deve essere compreso fra 1 e 3"));
            return false;
        }
        TXDatabase *db = pars ? pars->Database() : nullptr;
        if (!db)
            throw EXError(QStringLiteral("Database non disponibile"));
        const int righe = ContaAnagraficheEtichette(*db, tipo, where);
        // Must come before the query runs: the labels are multiplied by the rows of ListaCopie, so
        // a list that is too short would print fewer copies.
        AssicuraListaCopie(*db, copie);
        // The condition is appended with AND, so the wizard's text must already hold one.
        const QString condizione = where + QStringLiteral(" AND L.NumCopia <= ") + QString::number(copie);
        // Accounts times copies: 40 accounts with 3 copies announce 120 labels.
        MostraInformazione(QStringLiteral("N. etichette da stampare: ") + QString::number(righe * copie));
        // Nothing to print counts as a finished job and not as a failure: the message has just
        // shown zero.
        if (righe == 0)
            return true;
        std::unique_ptr<Tfwlra0022s_002> m =
            conti ? Crea<Tfwlra0022s_002>(owner, "Tfwlra0022s_002")
                  : std::unique_ptr<Tfwlra0022s_002>(Crea<Tfwlra0030s_002>(owner, "Tfwlra0030s_002"));
        m->Finestra = owner;
        m->IntPars(pars);
        // Set before ScegliLayout, which picks the one-band layout for dot-matrix printers.
        m->StampaSu->FAghi = !laser;
        // An account's labels stay together, in the order of their copies.
        if (!m->ImpostaQuery(m->qMain, 0, condizione,
                             conti ? QStringLiteral("C.IdDestinazione, L.NumCopia") : QStringLiteral("L.NumCopia")) ||
            !m->ScegliLayout())
            return false;
        return Stampa(*m);
    }
    case 2: {
        // Leads have no phone book, so the request ends as done without printing.
        if (!conti)
            return true;
        std::unique_ptr<Tfwlra0022s_003> m = Crea<Tfwlra0022s_003>(owner, "Tfwlra0022s_003");
        m->Finestra = owner;
        m->InitForm(pars, conContatti);
        m->InitReport(nullptr);
        // The wizard's order is ignored here: the initial-letter groups need the accounts sorted
        // by name.
        if (!m->ImpostaQuery(m->qMain, 0, where, QStringLiteral("C.RagioneSociale")) ||
            !m->ImpostaQuery(m->qDett, 1, CondizioneContattiSelezione(conContatti), QString()) ||
            !m->ImpostaReport())
            return false;
        return Stampa(*m);
    }
    // An unknown format prints nothing and is not reported as a failure.
    default: return true;
    }
}

// Must run before a wizard prints: until then the slot is empty, and calling an empty
// std::function throws.
void InstallaStampeSelezione() { LavoriSelezione().Stampa = StampaSelezione; }
