#include "crm/activities/analyses/stampe_analisi.h"

#include "crm/activities/analyses/analisi_movimenti.h"
#include "crm/activities/analyses/descrizioni_codici.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/dizionario.h"
#include "data/query.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_report.h"
#include "reports/printing/stampa_su.h"
#include "reports/printing/layout_base.h"

#include <QVariant>

namespace {

// ---------------------------------------------------------------- layout pieces

constexpr double Larghezza = LarghezzaReportBase;
const QString Testo8 = QStringLiteral("Arial 8");
const QString Grassetto8 = QStringLiteral("Arial 8 G");
const QString Testo7 = QStringLiteral("Arial 7");

TComponenteReport *Etichetta(TBandaReport *b, const QString &nome, double x, double y, double w, const QString &testo,
                             const QString &font = Testo8, Qt::Alignment allineamento = Qt::AlignLeft)
{
    return EtichettaReport(b, nome, x, y, w, testo, font, allineamento);
}

TComponenteReport *Campo(TBandaReport *b, const QString &campo, double x, double y, double w,
                         const QString &font = Testo8, const QString &formato = QString(),
                         Qt::Alignment allineamento = Qt::AlignLeft, const QString &pipeline = QString())
{
    // Names are unique in a report: a field printed twice gets the pipeline or a suffix.
    QString nome = QStringLiteral("db") + campo;
    if (!pipeline.isEmpty())
        nome += QStringLiteral("_") + pipeline;
    return CampoReport(b, nome, campo, x, y, w, font, allineamento, formato, pipeline);
}

void Linea(TBandaReport *b, const QString &nome, double y)
{
    b->Aggiungi(TTipoComponente::Linea, nome, QRectF(0, y, Larghezza, 0));
}

const QString FormatoData = QStringLiteral("dd/mm/yyyy");
const QString FormatoOra = QStringLiteral("0.00");

TGruppoReport *Gruppo(TReport &r, const QString &nome, const QString &campo, const QString &testa)
{
    TGruppoReport *g = r.AggiungiGruppo(nome, campo);
    g->Testa->Nome = testa;
    return g;
}

// The selection summary: a region of five lines the module fills, shown only when asked.
void RiepilogoSelezioni(TBandaReport *b)
{
    b->Altezza = 23;
    TComponenteReport *regione =
        b->Aggiungi(TTipoComponente::Regione, QStringLiteral("RegionSelezioni"), QRectF(0, 1, Larghezza, 21));
    const char *righe[] = {"lblPeriodo", "lblDaConto", "lblAConto", "lblDaAgente", "lblAAgente"};
    double y = 0;
    for (const char *nome : righe) {
        auto c = std::make_unique<TComponenteReport>(TTipoComponente::Etichetta);
        c->Nome = QLatin1String(nome);
        c->Posizione = QRectF(0, y, Larghezza, 4);
        c->Font = Testo8;
        regione->Figli.push_back(std::move(c));
        y += 4;
    }
    Linea(b, QStringLiteral("LineaSelezioni"), 22);
}

struct TOpzioniConto {
    QString Pipeline;            // the account's fields are read there; empty: the report's
    QString EtichettaCellulare;  // "Cellulare" or "Cell"
    QString EtichettaDest;       // "Dest." or "DD"
    bool Mail = true;
};

// The account's block: the kind's name, the code, the name and the address, the telephones.
void BloccoConto(TBandaReport *b, const TOpzioniConto &o)
{
    b->Altezza = 25;
    const QString &p = o.Pipeline;
    Campo(b, QStringLiteral("_DsContoTp"), 0, 1, 19, Grassetto8, QString(), Qt::AlignLeft, p);
    Campo(b, QStringLiteral("IdConto"), 20, 1, 20, Grassetto8, QString(), Qt::AlignLeft, p);
    Campo(b, QStringLiteral("RagioneSociale"), 42, 1, 120, Grassetto8, QString(), Qt::AlignLeft, p);
    Etichetta(b, QStringLiteral("lblDestConto"), 165, 1, 10, o.EtichettaDest);
    Campo(b, QStringLiteral("IdDestinazione"), 176, 1, 15, Testo8, QString(), Qt::AlignLeft, p);
    Campo(b, QStringLiteral("DatiAggiuntivi"), 42, 5.5, 150, Testo8, QString(), Qt::AlignLeft, p);
    Campo(b, QStringLiteral("Indirizzo"), 42, 10, 150, Testo8, QString(), Qt::AlignLeft, p);
    Campo(b, QStringLiteral("IdCap"), 42, 14.5, 12, Testo8, QString(), Qt::AlignLeft, p);
    Campo(b, QStringLiteral("Localita"), 55, 14.5, 80, Testo8, QString(), Qt::AlignLeft, p);
    Campo(b, QStringLiteral("IdProvincia"), 136, 14.5, 10, Testo8, QString(), Qt::AlignLeft, p);
    Etichetta(b, QStringLiteral("lblTelefono"), 0, 19, 16, QStringLiteral("Telefono"));
    Campo(b, QStringLiteral("Telefono1"), 16, 19, 40, Testo8, QString(), Qt::AlignLeft, p);
    Etichetta(b, QStringLiteral("lblCellulare"), 60, 19, 16, o.EtichettaCellulare);
    Campo(b, QStringLiteral("TelCellulare"), 76, 19, 40, Testo8, QString(), Qt::AlignLeft, p);
    if (o.Mail) {
        Etichetta(b, QStringLiteral("lblMail"), 120, 19, 10, QStringLiteral("Mail:"));
        Campo(b, QStringLiteral("EMail"), 130, 19, 67, Testo8, QString(), Qt::AlignLeft, p);
    }
}

// The agent's block of the orderings by agent.
void BloccoAgente(TBandaReport *b)
{
    b->Altezza = 6;
    Etichetta(b, QStringLiteral("lblAgente"), 0, 1, 15, QStringLiteral("Agente"), Grassetto8);
    Campo(b, QStringLiteral("IdAgente1"), 15, 1, 12, Grassetto8);
    Campo(b, QStringLiteral("DsAgente"), 28, 1, 120, Grassetto8);
}

struct TTestaColonna {
    const char *Testo;
    double X;
};

void TesteColonne(TBandaReport *b, std::initializer_list<TTestaColonna> teste, const QString &font = Grassetto8)
{
    b->Altezza = 6;
    int n = 0;
    for (const TTestaColonna &t : teste)
        Etichetta(b, QStringLiteral("lblColonna%1").arg(++n), t.X, 0.5, 40, QString::fromUtf8(t.Testo), font);
    Linea(b, QStringLiteral("LineaColonne"), 5);
}

// The columns of an activity's line, shared by the heads above them.
constexpr double XDataInizio = 8, XOraIni = 26, XTipo = 37, XDsTipo = 58, XStato = 110, XDataFine = 140, XGenere = 160;

void TesteColonneAnalisi(TBandaReport *b)
{
    TesteColonne(b, {{"Data Inizio", XDataInizio}, {"Attività", XTipo}, {"Stato", XStato},
                     {"Data Fine", XDataFine}, {"Tipo", XGenere}});
}

// One activity: the running number and the references, the type and state line, the case and who
// entered it.
void BloccoAttivita(TBandaReport *b)
{
    b->Altezza = 13.5;
    Etichetta(b, QStringLiteral("Progressivo"), 0, 0.5, 7, QString(), Grassetto8, Qt::AlignRight);
    Campo(b, QStringLiteral("Descrizione"), XDataInizio, 0.5, 100, Grassetto8);
    Campo(b, QStringLiteral("Numero"), 110, 0.5, 14, Testo8, QString(), Qt::AlignRight);
    Etichetta(b, QStringLiteral("lblNumeroData"), 125, 0.5, 9, QStringLiteral("/  il"));
    Campo(b, QStringLiteral("Data"), 134, 0.5, 20, Testo8, FormatoData);
    Campo(b, QStringLiteral("DataInizio"), XDataInizio, 5, 18, Testo8, FormatoData);
    Campo(b, QStringLiteral("OraIni"), XOraIni, 5, 10, Testo8, FormatoOra);
    Campo(b, QStringLiteral("IdTipoAttivita"), XTipo, 5, 20);
    Campo(b, QStringLiteral("DsTipoAttivita"), XDsTipo, 5, 50);
    Campo(b, QStringLiteral("_dsStato"), XStato, 5, 29);
    Campo(b, QStringLiteral("DataFine"), XDataFine, 5, 18, Testo8, FormatoData);
    Campo(b, QStringLiteral("_DsGenAttivita"), XGenere, 5, 37);
    Etichetta(b, QStringLiteral("lblRifPratica"), XDataInizio, 9.5, 17, QStringLiteral("Rif.Pratica"));
    Campo(b, QStringLiteral("AnnoPra"), 25, 9.5, 10, Testo8, QString(), Qt::AlignRight);
    Etichetta(b, QStringLiteral("lblPratica"), 36, 9.5, 3, QStringLiteral("/"));
    Campo(b, QStringLiteral("NumeroPra"), 39, 9.5, 20);
    Etichetta(b, QStringLiteral("lblInseritoDa"), 110, 9.5, 18, QStringLiteral("Inserito da"));
    Campo(b, QStringLiteral("_DsUtente"), 128, 9.5, 69);
}

// The activity's notes, growing with their text, shown only when asked.
void BloccoNote(TBandaReport *b)
{
    b->Nome = QStringLiteral("PiedeNote");
    b->Altezza = 5.5;
    b->AltezzaDinamica = true;
    Etichetta(b, QStringLiteral("lblNote"), XDataInizio, 0.5, 12, QStringLiteral("Note"), Grassetto8);
    TComponenteReport *note = b->Aggiungi(TTipoComponente::MemoDB, QStringLiteral("dbNote"), QRectF(20, 0.5, 177, 4));
    note->Campo = QStringLiteral("Note");
    note->Font = Testo8;
    note->AltezzaDinamica = true;
}

// One line per assignee.
void DettaglioRivoltoA(TReport &r)
{
    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    d->Altezza = 4.5;
    d->AltezzaDinamica = false;
    Etichetta(d, QStringLiteral("lblRivoltoA"), 20, 0.2, 18, QStringLiteral("Rivolto a"));
    Campo(d, QStringLiteral("DsOperatoreRiv"), 38, 0.2, 100);
}

// ---------------------------------------------------------------- values

QString Testo(const TField *f) { return f && !f->IsNull() ? f->AsString().trimmed() : QString(); }
int Intero(const TField *f) { return f && !f->IsNull() ? f->AsInteger() : 0; }

QString TestoRecord(TDataSet &ds, const char *nome)
{
    return Testo(ds.FindField(QLatin1String(nome)));
}
int InteroRecord(TDataSet &ds, const char *nome)
{
    return Intero(ds.FindField(QLatin1String(nome)));
}
TDateTime DataRecord(TDataSet &ds, const char *nome)
{
    const TField *f = ds.FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->AsDateTime() : 0;
}

QString ValoreTesto(TXDatabase *db, const QString &sql)
{
    if (!db || sql.isEmpty())
        return QString();
    try {
        const QVariant v = db->ValoreSQL(sql);
        return v.isNull() ? QString() : v.toString().trimmed();
    } catch (const std::exception &) {
        // A name that cannot be read leaves its line with the code alone.
        return QString();
    }
}

TXDatabase *DatabaseDi(TXQuery *q)
{
    try {
        return q->Database();
    } catch (const std::exception &) {
        return nullptr;
    }
}

// The fields the calculations read, found once per opening of the query.
struct TCampiRiga {
    TField *IdContoTp = nullptr, *IdConto = nullptr, *IdDestinazione = nullptr, *RagioneSociale = nullptr,
           *IdAgente1 = nullptr, *FlTipo = nullptr, *IdOperatore = nullptr, *IdOperatoreRiv = nullptr,
           *FlStato = nullptr, *FlAttivita = nullptr;
    TField *Gruppo = nullptr, *DsUtente = nullptr, *DsStato = nullptr, *DsGenere = nullptr, *DsContoTp = nullptr;
    bool Letti = false;

    void Leggi(TDataSet *ds, const QString &gruppo)
    {
        const auto f = [ds](const char *n) { return ds->FindField(QLatin1String(n)); };
        IdContoTp = f("IdContoTp");
        IdConto = f("IdConto");
        IdDestinazione = f("IdDestinazione");
        RagioneSociale = f("RagioneSociale");
        IdAgente1 = f("IdAgente1");
        FlTipo = f("FlTipo");
        IdOperatore = f("IdOperatore");
        IdOperatoreRiv = f("IdOperatoreRiv");
        FlStato = f("FlStato");
        FlAttivita = f("FlAttivita");
        Gruppo = gruppo.isEmpty() ? nullptr : ds->FindField(gruppo);
        DsUtente = f("_DsUtente");
        DsStato = f("_dsStato");
        DsGenere = f("_DsGenAttivita");
        DsContoTp = f("_DsContoTp");
        Letti = true;
    }
};

// The details of the synthetic list follow the activity the grouped query stands on, whenever a
// component reads them: the engine walks the grouped query alone. The details of the whole
// selection are read at once; an activity is found among them by its key.
class TPipelineDettaglioMov : public TXDBPipeline {
public:
    TPipelineDettaglioMov(TDataSource *sorgente, TXQuery *dettaglio, TXQuery *principale)
        : TXDBPipeline(sorgente), FDettaglio(dettaglio), FPrincipale(principale)
    {
    }
    bool Eof() const override { return !Segui() || TXDBPipeline::Eof(); }
    QVariant Valore(const QString &alias) const override
    {
        return Segui() ? TXDBPipeline::Valore(alias) : QVariant();
    }
    QString Testo(const QString &alias) const override
    {
        return Segui() ? TXDBPipeline::Testo(alias) : QString();
    }
    QVariant ValoreIndice(int i) const override { return Segui() ? TXDBPipeline::ValoreIndice(i) : QVariant(); }
    QString TestoIndice(int i) const override { return Segui() ? TXDBPipeline::TestoIndice(i) : QString(); }
    // The rows of the details just read, by activity.
    void Indicizza()
    {
        FRighe.clear();
        if (!FDettaglio->Active())
            return;
        const TField *k = FDettaglio->FindField(QStringLiteral("KMovimenti"));
        if (!k)
            return;
        for (FDettaglio->First(); !FDettaglio->Eof(); FDettaglio->Next())
            FRighe.insert(k->AsInteger(), FDettaglio->RecNo());
        FDettaglio->First();
    }

private:
    bool Segui() const
    {
        if (!FDettaglio->Active() || !FPrincipale->Active() || FPrincipale->IsEmpty() || FPrincipale->Eof())
            return false;
        const TField *k = FPrincipale->FindField(QStringLiteral("KMovimenti"));
        const auto riga = k && !k->IsNull() ? FRighe.constFind(k->AsInteger()) : FRighe.constEnd();
        if (riga == FRighe.constEnd())
            return false;
        if (FDettaglio->RecNo() != riga.value())
            FDettaglio->SetRecNo(riga.value());
        return true;
    }
    TXQuery *FDettaglio;
    TXQuery *FPrincipale;
    QHash<int, int> FRighe;
};

}  // namespace

// ---------------------------------------------------------------- the layouts

void CostruisciLayoutAnalisiMov(TReport &r)
{
    RicostruisciReportBase(r, QStringLiteral("Analisi Movimenti Attività"));
    const QString gruppo1 = QStringLiteral("_Gruppo1");
    TGruppoReport *g = Gruppo(r, QStringLiteral("Gruppo1"), gruppo1, QStringLiteral("TestaSelezioni"));
    g->NuovaPagina = true;
    RiepilogoSelezioni(g->Testa.get());
    BloccoAgente(Gruppo(r, QStringLiteral("Gruppo1Agente"), gruppo1, QStringLiteral("TestaAgente"))->Testa.get());
    BloccoConto(Gruppo(r, QStringLiteral("Gruppo1Conto"), gruppo1, QStringLiteral("TestaConto"))->Testa.get(),
                {QString(), QStringLiteral("Cellulare"), QStringLiteral("Dest."), true});
    TesteColonneAnalisi(Gruppo(r, QStringLiteral("Gruppo1Colonne"), gruppo1, QStringLiteral("TestaColonne"))->Testa.get());
    g = Gruppo(r, QStringLiteral("Attivita"), QStringLiteral("KMovimenti"), QStringLiteral("TestaAttivita"));
    g->TieniInsieme = true;
    BloccoAttivita(g->Testa.get());
    BloccoNote(g->Piede.get());
    DettaglioRivoltoA(r);
}

void CostruisciLayoutAnalisiAttivita(TReport &r)
{
    RicostruisciReportBase(r, QStringLiteral("Analisi Attività"));
    const QString gruppo1 = QStringLiteral("_Gruppo1");
    TGruppoReport *g = Gruppo(r, QStringLiteral("Gruppo1"), gruppo1, QStringLiteral("TestaSelezioni"));
    g->NuovaPagina = true;
    RiepilogoSelezioni(g->Testa.get());

    TBandaReport *b = Gruppo(r, QStringLiteral("Gruppo1InseritoDa"), gruppo1, QStringLiteral("TestaInseritoDa"))->Testa.get();
    b->Altezza = 6;
    Etichetta(b, QStringLiteral("lblBloccoInseritoDa"), 0, 1, 22, QStringLiteral("Inserito da:"), Grassetto8);
    Campo(b, QStringLiteral("IdOperatore"), 22, 1, 10, Grassetto8, QString(), Qt::AlignRight);
    Campo(b, QStringLiteral("_DsUtente"), 34, 1, 120, Grassetto8, QString(), Qt::AlignLeft, QString())->Nome =
        QStringLiteral("dbBloccoDsUtente");

    b = Gruppo(r, QStringLiteral("Gruppo1RivoltoA"), gruppo1, QStringLiteral("TestaRivoltoA"))->Testa.get();
    b->Altezza = 6;
    Etichetta(b, QStringLiteral("lblBloccoRivoltoA"), 0, 1, 22, QStringLiteral("Rivolto A"), Grassetto8);
    Campo(b, QStringLiteral("IdOperatoreRiv"), 22, 1, 10, Grassetto8, QString(), Qt::AlignRight);
    Campo(b, QStringLiteral("DsOperatoreRiv"), 34, 1, 120, Grassetto8)->Nome = QStringLiteral("dbBloccoDsOperatoreRiv");

    TesteColonneAnalisi(Gruppo(r, QStringLiteral("Gruppo1Colonne"), gruppo1, QStringLiteral("TestaColonne"))->Testa.get());

    // The account on each activity, for the ordering by date, which has no account groups.
    g = Gruppo(r, QStringLiteral("AttivitaConto"), QStringLiteral("KMovimenti"), QStringLiteral("TestaContoAttivita"));
    g->TieniInsieme = true;
    b = g->Testa.get();
    b->Altezza = 5;
    Campo(b, QStringLiteral("_DsContoTp"), 0, 0.5, 19, Grassetto8);
    Campo(b, QStringLiteral("IdConto"), 20, 0.5, 20, Grassetto8);
    Campo(b, QStringLiteral("RagioneSociale"), 42, 0.5, 120, Grassetto8);
    Etichetta(b, QStringLiteral("lblDestConto"), 165, 0.5, 10, QStringLiteral("Dest."));
    Campo(b, QStringLiteral("IdDestinazione"), 176, 0.5, 15);

    g = Gruppo(r, QStringLiteral("Attivita"), QStringLiteral("KMovimenti"), QStringLiteral("TestaAttivita"));
    BloccoAttivita(g->Testa.get());
    BloccoNote(g->Piede.get());
    DettaglioRivoltoA(r);
}

void CostruisciLayoutElencoSinteticoMov(TReport &r)
{
    RicostruisciReportBase(r, QStringLiteral("Elenco sintetico movimenti attività"));
    const QString gruppo = QStringLiteral("_Gruppo");
    const QString dett = QStringLiteral("DBPipelineDett");
    TGruppoReport *g = Gruppo(r, QStringLiteral("Gruppo"), gruppo, QStringLiteral("TestaSelezioni"));
    g->NuovaPagina = true;
    RiepilogoSelezioni(g->Testa.get());
    BloccoConto(Gruppo(r, QStringLiteral("GruppoConto"), gruppo, QStringLiteral("TestaConto"))->Testa.get(),
                {dett, QStringLiteral("Cell"), QStringLiteral("DD"), false});
    TesteColonne(Gruppo(r, QStringLiteral("GruppoColonne"), gruppo, QStringLiteral("TestaColonne"))->Testa.get(),
                 {{"Data Inizio", XDataInizio}, {"Attività", XTipo}, {"Stato", XStato}, {"Data Fine", XDataFine},
                  {"Rif.attività", XGenere}});

    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    d->Altezza = 9;
    d->AltezzaDinamica = false;
    Etichetta(d, QStringLiteral("Progressivo"), 0, 0.5, 7, QString(), Grassetto8, Qt::AlignRight);
    Campo(d, QStringLiteral("DataInizio"), XDataInizio, 0.5, 18, Testo8, FormatoData, Qt::AlignLeft, dett);
    Campo(d, QStringLiteral("OraIni"), XOraIni, 0.5, 10, Testo8, FormatoOra, Qt::AlignLeft, dett);
    Campo(d, QStringLiteral("IdTipoAttivita"), XTipo, 0.5, 20, Testo8, QString(), Qt::AlignLeft, dett);
    Campo(d, QStringLiteral("DsTipoAttivita"), XDsTipo, 0.5, 50, Testo8, QString(), Qt::AlignLeft, dett);
    Campo(d, QStringLiteral("_dsStato"), XStato, 0.5, 29, Testo8, QString(), Qt::AlignLeft, dett);
    Campo(d, QStringLiteral("DataFine"), XDataFine, 0.5, 18, Testo8, FormatoData, Qt::AlignLeft, dett);
    Campo(d, QStringLiteral("Numero"), XGenere, 0.5, 12, Testo8, QString(), Qt::AlignRight, dett);
    Etichetta(d, QStringLiteral("lblNumeroData"), XGenere + 13, 0.5, 3, QStringLiteral("/"));
    Campo(d, QStringLiteral("Data"), XGenere + 16, 0.5, 21, Testo8, FormatoData, Qt::AlignLeft, dett);
    Campo(d, QStringLiteral("Descrizione"), XDataInizio, 4.5, 150, Testo8, QString(), Qt::AlignLeft, dett);
}

void CostruisciLayoutElencoMov(TReport &r)
{
    RicostruisciReportBase(r, QStringLiteral("Elenco Movimenti Attività"));
    const QString gruppo1 = QStringLiteral("_Gruppo1");
    TGruppoReport *g = Gruppo(r, QStringLiteral("Gruppo1"), gruppo1, QStringLiteral("TestaAgente"));
    g->NuovaPagina = true;
    BloccoAgente(g->Testa.get());
    RiepilogoSelezioni(Gruppo(r, QStringLiteral("Gruppo1Selezioni"), gruppo1, QStringLiteral("TestaSelezioni"))->Testa.get());
    TesteColonne(Gruppo(r, QStringLiteral("Gruppo1Colonne"), gruppo1, QStringLiteral("TestaColonne"))->Testa.get(),
                 {{"Descrizione Attività", 0}, {"Stato", 78}, {"Rif.Attivita", 97}, {"Ragione Sociale", 126},
                  {"Località", 165}, {"Settore", 188}},
                 QStringLiteral("Arial 7 G"));

    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    d->Altezza = 4;
    d->AltezzaDinamica = false;
    Campo(d, QStringLiteral("Descrizione"), 0, 0.2, 48, Testo7);
    Campo(d, QStringLiteral("DsTipoAttivita"), 49, 0.2, 28, Testo7);
    Campo(d, QStringLiteral("_dsStato"), 78, 0.2, 18, Testo7);
    Campo(d, QStringLiteral("Numero"), 97, 0.2, 10, Testo7, QString(), Qt::AlignRight);
    Etichetta(d, QStringLiteral("lblNumeroData"), 107.5, 0.2, 2.5, QStringLiteral("/"), Testo7);
    Campo(d, QStringLiteral("Data"), 110, 0.2, 15, Testo7, FormatoData);
    Campo(d, QStringLiteral("RagioneSociale"), 126, 0.2, 38, Testo7);
    Campo(d, QStringLiteral("Localita"), 165, 0.2, 17, Testo7);
    Campo(d, QStringLiteral("IdProvincia"), 182, 0.2, 6, Testo7);
    Campo(d, QStringLiteral("IdAttivita"), 188, 0.2, 9.3, Testo7);
}

// ---------------------------------------------------------------- the common module

TStampaAnalisiMovB::TStampaAnalisiMovB(QObject *owner) : TfKP7ReportB(owner)
{
    // Each print numbers from 1, also when the same module prints again.
    StampaSu->PreparaGeneratore = [this](TGeneratoreReport &) { Progressivo = 0; };
}

TStampaAnalisiMovB::~TStampaAnalisiMovB() = default;

void TStampaAnalisiMovB::CampoCalcolato(TXQuery *q, const QString &nome, int lunghezza)
{
    auto *f = new TXStringField(this);
    f->SetFieldName(nome);
    f->SetSize(lunghezza);
    f->SetFieldKind(fkCalculated);
    f->SetDataSet(q);
}

void TStampaAnalisiMovB::InitForm(TDataSet &TPars)
{
    TParametriStampaAnalisiMov &p = Parametri;
    p.FlOrdina = InteroRecord(TPars, "FlOrdina");
    p.FlNote = InteroRecord(TPars, "FlNote") == 1;
    p.FlStSelezioni = InteroRecord(TPars, "FlStSelezioni") == 1;
    TSelezioniStampaAnalisiMov &s = p.Selezioni;
    s.DaData = DataRecord(TPars, "DaData");
    s.AData = DataRecord(TPars, "AData");
    s.DaIdConto = TestoRecord(TPars, "DaIdConto");
    s.AIdConto = TestoRecord(TPars, "AIdConto");
    s.DaIdAgente = TestoRecord(TPars, "DaIdAgente");
    s.A_IdAgente = TestoRecord(TPars, "A_IdAgente");
    QString tipo = TestoRecord(TPars, "IdContoTp");
    if (tipo.isEmpty())
        tipo = QStringLiteral("ZZ");
    if (p.FlStSelezioni) {
        TXDatabase *db = DatabaseDi(qMain);
        const auto conto = [&](const QString &codice) {
            return ValoreTesto(db, SQLDescrizioneConto(tipo, codice, 0));
        };
        const auto agente = [&](const QString &codice) {
            return ValoreTesto(db, SQLDescrizioneCodice(QStringLiteral("Agenti"), QStringLiteral("IdAgente"),
                                                        QStringLiteral("DsAgente"), codice, false));
        };
        s.DsDaConto = conto(s.DaIdConto);
        s.DsAConto = conto(s.AIdConto);
        s.DsDaAgente = agente(s.DaIdAgente);
        s.DsAAgente = agente(s.A_IdAgente);
    }
    if (XReport)
        ApplicaVisibilita(XReport);
}

void TStampaAnalisiMovB::Mostra(TReport *r, const QString &nome, bool visibile)
{
    if (TOggettoReport *o = r ? r->Trova(nome) : nullptr)
        o->Visible = visibile;
}

void TStampaAnalisiMovB::ApplicaVisibilita(TReport *r)
{
    Mostra(r, QStringLiteral("TestaSelezioni"), Parametri.FlStSelezioni);
    Mostra(r, QStringLiteral("RegionSelezioni"), Parametri.FlStSelezioni);
    Mostra(r, QStringLiteral("PiedeNote"), Parametri.FlNote);
    const QStringList righe = RiepilogoSelezioniAnalisiMov(Parametri.Selezioni);
    const char *nomi[] = {"lblPeriodo", "lblDaConto", "lblAConto", "lblDaAgente", "lblAAgente"};
    for (int i = 0; i < 5; ++i)
        if (TComponenteReport *c = r ? r->TrovaComponente(QLatin1String(nomi[i])) : nullptr)
            c->Testo = righe.value(i);
}

void TStampaAnalisiMovB::PersonalizzaReport()
{
    if (!XReport)
        return;
    ApplicaVisibilita(XReport);
    if (TComponenteReport *n = XReport->TrovaComponente(QStringLiteral("Progressivo"))) {
        n->BeforePrint = [this](TOggettoReport *) { ++Progressivo; };
        n->OnGetText = [this](TComponenteReport *, QString &testo) { testo = QString::number(Progressivo); };
    }
}

QHash<QString, QString> TStampaAnalisiMovB::LeggiValori(const QString &tabella, const QString &campo)
{
    QHash<QString, QString> voci;
    TXDatabase *db = DatabaseDi(qMain);
    if (!db)
        return voci;
    try {
        const std::shared_ptr<TXTabellaDef> def = db->GetTabellaDef(tabella, QStringLiteral(".deft"));
        for (const QString &voce : GetListaValori(def.get(), campo).split(QChar(1), Qt::SkipEmptyParts)) {
            const qsizetype p = voce.indexOf(QLatin1Char('='));
            if (p > 0)
                voci.insert(voce.left(p), voce.mid(p + 1));
        }
    } catch (const std::exception &) {
        // Without the dictionary the descriptions stay empty.
    }
    return voci;
}

QString TStampaAnalisiMovB::DsStato(const TField *FlStato)
{
    if (!FStatiLetti) {
        FStati = LeggiValori(QStringLiteral("xcom_Movimenti"), QStringLiteral("FlStato"));
        FStatiLetti = true;
    }
    return FlStato && !FlStato->IsNull() ? FStati.value(FlStato->AsString()) : QString();
}

QString TStampaAnalisiMovB::DsGenAttivita(const TField *FlAttivita)
{
    if (!FGeneriLetti) {
        FGeneri = LeggiValori(QStringLiteral("xcom_TipoAttivita"), QStringLiteral("FlAttivita"));
        FGeneriLetti = true;
    }
    return FlAttivita && !FlAttivita->IsNull() ? FGeneri.value(FlAttivita->AsString()) : QString();
}

QString TStampaAnalisiMovB::DsUtente(int IdOperatore)
{
    if (IdOperatore == 0)
        return QString();
    if (!FUtentiLetti) {
        FUtentiLetti = true;
        TXDatabase *db = DatabaseDi(qMain);
        if (db) {
            TXQuery q;
            q.SetDatabase(db);
            q.UsaDizionario = false;
            q.SetSQL(QStringLiteral("SELECT IdOperatore, DsOperatore FROM xcom_Utenti"));
            try {
                q.Open();
                for (; !q.Eof(); q.Next())
                    FUtenti.insert(Intero(q.FieldByName(QStringLiteral("IdOperatore"))),
                                   Testo(q.FieldByName(QStringLiteral("DsOperatore"))));
            } catch (const std::exception &) {
                // Without the users the names stay empty.
            }
        }
    }
    return FUtenti.value(IdOperatore);
}

void TStampaAnalisiMovB::AzzeraDescrizioni()
{
    FUtentiLetti = FStatiLetti = FGeneriLetti = false;
    FUtenti.clear();
    FStati.clear();
    FGeneri.clear();
}

// ---------------------------------------------------------------- the analysis and the list

void TStampaAnalisiMovB::PreparaQueryRighe()
{
    auto campi = std::make_shared<TCampiRiga>();
    qMain->SetXSQL(SQLStampaAnalisiMov());
    for (const auto &[nome, lunghezza] : {std::pair{"_Gruppo1", 120}, {"_DsUtente", 60}, {"_dsStato", 50},
                                          {"_DsGenAttivita", 50}, {"_DsContoTp", 20}})
        CampoCalcolato(qMain, QLatin1String(nome), lunghezza);
    qMain->BeforeOpen = [this, campi](TDataSet *) {
        campi->Letti = false;
        AzzeraDescrizioni();
    };
    qMain->AfterOpen = [this](TDataSet *) { Progressivo = 0; };
    qMain->AfterClose = [campi](TDataSet *) { campi->Letti = false; };
    qMain->OnCalcFields = [this, campi](TDataSet *ds) {
        TCampiRiga &c = *campi;
        if (!c.Letti)
            c.Leggi(ds, QStringLiteral("_Gruppo1"));
        TRigaGruppoAnalisiMov r;
        r.IdContoTp = Testo(c.IdContoTp);
        r.IdConto = Testo(c.IdConto);
        r.IdDestinazione = Intero(c.IdDestinazione);
        r.RagioneSociale = Testo(c.RagioneSociale);
        r.IdAgente1 = Testo(c.IdAgente1);
        r.FlTipo = Intero(c.FlTipo);
        r.IdOperatore = Intero(c.IdOperatore);
        r.IdOperatoreRiv = Intero(c.IdOperatoreRiv);
        if (c.Gruppo)
            c.Gruppo->SetAsString(Gruppo1AnalisiMov(Parametri.FlOrdina, r));
        if (c.DsUtente)
            c.DsUtente->SetAsString(DsUtente(r.IdOperatore));
        if (c.DsStato)
            c.DsStato->SetAsString(DsStato(c.FlStato));
        if (c.DsGenere)
            c.DsGenere->SetAsString(DsGenAttivita(c.FlAttivita));
        if (c.DsContoTp)
            c.DsContoTp->SetAsString(TDMIXCOM::AssegnaContoTp(r.IdContoTp));
    };
}

Tfwlra0017s::Tfwlra0017s(QObject *owner) : TStampaAnalisiMovB(owner)
{
    CostruisciLayoutAnalisiMov(*ppReport());
    PreparaQueryRighe();
}

void Tfwlra0017s::UsaSecondoLayout()
{
    FSecondo = true;
    CostruisciLayoutAnalisiAttivita(*ppReport());
    if (Inizializzato)
        InitReport(nullptr);
}

void Tfwlra0017s::ApplicaVisibilita(TReport *r)
{
    TStampaAnalisiMovB::ApplicaVisibilita(r);
    const int o = Parametri.FlOrdina;
    Mostra(r, QStringLiteral("TestaAgente"), BloccoAgenteAnalisiMov(o));
    Mostra(r, QStringLiteral("TestaConto"), BloccoContoAnalisiMov(o));
    Mostra(r, QStringLiteral("TestaInseritoDa"), BloccoInseritoDaAnalisiMov(o));
    Mostra(r, QStringLiteral("TestaRivoltoA"), BloccoRivoltoAAnalisiMov(o));
    Mostra(r, QStringLiteral("TestaContoAttivita"), RigaContoAnalisiMov(o));
}

Tfwlra0017s_003::Tfwlra0017s_003(QObject *owner) : TStampaAnalisiMovB(owner)
{
    CostruisciLayoutElencoMov(*ppReport());
    PreparaQueryRighe();
}

void Tfwlra0017s_003::ApplicaVisibilita(TReport *r)
{
    TStampaAnalisiMovB::ApplicaVisibilita(r);
    Mostra(r, QStringLiteral("TestaAgente"), BloccoAgenteAnalisiMov(Parametri.FlOrdina));
}

// ---------------------------------------------------------------- the synthetic list

Tfwlra0017s_002::Tfwlra0017s_002(QObject *owner) : TStampaAnalisiMovB(owner)
{
    CostruisciLayoutElencoSinteticoMov(*ppReport());
    qMain->SetXSQL(SQLElencoSinteticoMov());
    CampoCalcolato(qMain, QStringLiteral("_Gruppo"), 40);
    qDettaglio = new TXQuery(this);
    qDettaglio->setObjectName(QStringLiteral("qDettaglio"));
    qDettaglio->SetDatabaseName(qMain->DatabaseName());
    qDettaglio->SetReadOnly(true);
    qDettaglio->UsaDizionario = true;
    qDettaglio->SetXSQL(SQLDettagliElencoSinteticoMov());
    qDettaglio->XSQLIndex = 1;
    CampoCalcolato(qDettaglio, QStringLiteral("_dsStato"), 50);
    CampoCalcolato(qDettaglio, QStringLiteral("_DsContoTp"), 20);
    dsDettaglio = new TDataSource(this);
    dsDettaglio->setObjectName(QStringLiteral("dsDettaglio"));
    dsDettaglio->SetDataSet(qDettaglio);
    auto *dettaglio = new TPipelineDettaglioMov(dsDettaglio, qDettaglio, qMain);
    FDettaglio.reset(dettaglio);
    FIndicizza = [dettaglio] { dettaglio->Indicizza(); };
    FDettaglio->Nome = QStringLiteral("DBPipelineDett");
    StampaSu->Pipeline << FDettaglio.get();

    auto campiMain = std::make_shared<TCampiRiga>();
    qMain->BeforeOpen = [this, campiMain](TDataSet *) {
        campiMain->Letti = false;
        AzzeraDescrizioni();
    };
    qMain->AfterOpen = [this](TDataSet *) { Progressivo = 0; };
    qMain->AfterClose = [campiMain](TDataSet *) { campiMain->Letti = false; };
    qMain->OnCalcFields = [campiMain](TDataSet *ds) {
        TCampiRiga &c = *campiMain;
        if (!c.Letti)
            c.Leggi(ds, QStringLiteral("_Gruppo"));
        if (c.Gruppo)
            c.Gruppo->SetAsString(GruppoElencoSinteticoMov(Testo(c.IdContoTp), Testo(c.IdConto), Intero(c.IdDestinazione)));
    };
    auto campiDett = std::make_shared<TCampiRiga>();
    qDettaglio->BeforeOpen = [campiDett](TDataSet *) { campiDett->Letti = false; };
    qDettaglio->AfterClose = [campiDett](TDataSet *) { campiDett->Letti = false; };
    qDettaglio->OnCalcFields = [this, campiDett](TDataSet *ds) {
        TCampiRiga &c = *campiDett;
        if (!c.Letti)
            c.Leggi(ds, QString());
        if (c.DsStato)
            c.DsStato->SetAsString(DsStato(c.FlStato));
        if (c.DsContoTp)
            c.DsContoTp->SetAsString(TDMIXCOM::AssegnaContoTp(Testo(c.IdContoTp)));
    };
}

Tfwlra0017s_002::~Tfwlra0017s_002()
{
    // The print component lists the details' pipeline: it goes before it.
    StampaSu->Pipeline.removeAll(FDettaglio.get());
}

TXDBPipeline *Tfwlra0017s_002::ppDettaglio() const { return FDettaglio.get(); }

bool Tfwlra0017s_002::ImpostaQuery(TXQuery *Query, int Sezione, const QString &Where, const QString &OrderBy,
                                   const QString &Nome)
{
    if (!TStampaAnalisiMovB::ImpostaQuery(Query, Sezione, Where, OrderBy, Nome))
        return false;
    if (Query != qMain)
        return true;
    // The details of the same selection, from the next section of a customised query file.
    if (!TStampaAnalisiMovB::ImpostaQuery(qDettaglio, Sezione + 1, Where, QString(), Nome))
        return false;
    FIndicizza();
    return true;
}

// ---------------------------------------------------------------- the print

TClasseReport ClasseStampaAnalisiMov(TStampaAnalisiMov report)
{
    switch (report) {
    case TStampaAnalisiMov::Analisi:
        return {QStringLiteral("Tfwlra0017s"), [](QObject *o) -> TfKP7ReportB * { return new Tfwlra0017s(o); }};
    case TStampaAnalisiMov::ElencoSintetico:
        return {QStringLiteral("Tfwlra0017s_002"), [](QObject *o) -> TfKP7ReportB * { return new Tfwlra0017s_002(o); }};
    case TStampaAnalisiMov::Elenco:
        return {QStringLiteral("Tfwlra0017s_003"), [](QObject *o) -> TfKP7ReportB * { return new Tfwlra0017s_003(o); }};
    default:
        return {};
    }
}

std::unique_ptr<TfKP7ReportB> PreparaStampaAnalisiMov(QObject *owner, QWidget *finestra, TDataSet &parametri,
                                                      const QString &W, const QString &O)
{
    const TSceltaStampaAnalisiMov scelta =
        SceltaStampaAnalisiMov(InteroRecord(parametri, "FlStampa"), InteroRecord(parametri, "FlOrdina"));
    if (scelta.Report == TStampaAnalisiMov::Nessuna)
        return nullptr;
    const TClasseReport classe = GetClasseReport(ClasseStampaAnalisiMov(scelta.Report));
    if (!classe.Crea)
        return nullptr;
    std::unique_ptr<TfKP7ReportB> m(classe.Crea(owner));
    m->Finestra = finestra;
    if (auto *a = dynamic_cast<Tfwlra0017s *>(m.get()); a && scelta.SecondoLayout)
        a->UsaSecondoLayout();
    if (auto *s = dynamic_cast<TStampaAnalisiMovB *>(m.get()))
        s->InitForm(parametri);
    m->InitReport(nullptr);
    const QString ordine = scelta.Report == TStampaAnalisiMov::Analisi ? OrdineStampaAnalisiMov(O) : O;
    if (!m->ImpostaQuery(m->qMain, 0, W, ordine, scelta.Modello))
        return nullptr;
    // A template that cannot be loaded was told; the layout the module holds prints.
    m->ImpostaReport(scelta.Modello);
    return m;
}

void StampaAnalisiMovimenti(TFwlra0017d &form, const QString &W, const QString &O, TDataSet &parametri)
{
    std::unique_ptr<TfKP7ReportB> m = PreparaStampaAnalisiMov(&form, &form, parametri, W, O);
    if (m)
        m->EseguiStampa(false, true);
}
