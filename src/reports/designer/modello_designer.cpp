/*
 * Holds the template being edited: the model keeps its own copy of a report, lists it as a flat
 * tree of nodes, exposes each object's settings as named text values and writes changed values
 * back after checking them. The property names link Proprieta, which lists them, to Imposta, which
 * accepts only a name found in that list and then picks the member to change. The edit methods
 * return an error text, a bool or a null pointer, and set FModificato when they succeed.
 * Membership and pipeline lookups walk the current tree, so nothing has to be refreshed after an
 * edit. PrimaPagina generates the report for the preview, and Salva writes it and clears the flag.
 */
#include "reports/designer/modello_designer.h"

#include "reports/engine/espressioni.h"
#include "reports/engine/pipeline_report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace {
// As the template reader: a measure beyond this is a typing mistake.
constexpr double MisuraMassima = 5000;
// Slack for sums of doubles, in millimetres. Without it a component ending exactly on the page or
// band edge could be refused because of a rounding error in the last digits.
constexpr double Tolleranza = 1e-6;

struct TTipoOfferto {
    TTipoComponente Tipo;
    const char *Nome;
};
// The position in this table is the `tipo` that Aggiungi receives, and TipiComponente lists the
// names in the same order. The `Basi` array in Aggiungi runs parallel to it, so a new entry needs
// its base name at the same index there.
constexpr TTipoOfferto TipiOfferti[] = {
    {TTipoComponente::Etichetta, "Etichetta"},       {TTipoComponente::TestoDB, "Testo da campo"},
    {TTipoComponente::XDBText, "Testo da campo con formato"}, {TTipoComponente::MemoDB, "Memo da campo"},
    {TTipoComponente::Calcolo, "Calcolo"},           {TTipoComponente::Variabile, "Variabile"},
    {TTipoComponente::Linea, "Linea"},               {TTipoComponente::Rettangolo, "Rettangolo"},
    {TTipoComponente::Immagine, "Immagine"},         {TTipoComponente::Barcode, "Codice a barre"},
};

// Indexed by the value of TTipoVariabile: Proprieta reads the name with int(c->Variabile) and
// ImpostaComponente casts the index back. The order must therefore follow the enum, and a value
// added there needs a name here or the lookup goes out of range.
const char *NomiVariabili[] = {"Data", "Ora", "Data e ora", "Numero pagina", "Totale pagine", "Pagina n di m"};

// Regions and subreports are named here because they can appear in the tree although TipiOfferti
// does not offer them for adding. A type found in neither place gives an empty string.
QString NomeTipo(TTipoComponente t)
{
    switch (t) {
    case TTipoComponente::Regione: return QStringLiteral("Regione");
    case TTipoComponente::SottoReport: return QStringLiteral("Sottoreport");
    default:
        for (const auto &o : TipiOfferti)
            if (o.Tipo == t)
                return QString::fromUtf8(o.Nome);
    }
    return {};
}

// Up to ten significant digits with a decimal comma, so 12.5 is shown as "12,5". LeggiNumero has
// to be able to read back what this writes, since the shown text is what the user edits.
QString Numero(double v)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(v, 'g', 10);
}

// Measures are typed with a comma or a dot.
bool LeggiNumero(const QString &testo, double &v)
{
    const QString t = testo.trimmed();
    bool ok = false;
    // The Italian reading goes first because there a dot separates thousands: "1.500" is 1500,
    // while the plain reading would make it 1.5. "12.5" is not valid Italian grouping, so it fails
    // here and the plain reading below accepts it.
    v = QLocale(QLocale::Italian, QLocale::Italy).toDouble(t, &ok);
    if (!ok)
        v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}

QString Si(bool v)
{
    return v ? QStringLiteral("Sì") : QStringLiteral("No");
}

// The first entry means true: the code that reads a logical value compares it with element 0. The
// texts must stay equal to those Si returns, or a value just shown would be refused when set
// again.
const QStringList &SceltaLogica()
{
    static const QStringList s{QStringLiteral("Sì"), QStringLiteral("No")};
    return s;
}

const QStringList &AllineamentiOrizzontali()
{
    static const QStringList s{QStringLiteral("Sinistra"), QStringLiteral("Centro"), QStringLiteral("Destra")};
    return s;
}

const QStringList &AllineamentiVerticali()
{
    static const QStringList s{QStringLiteral("Alto"), QStringLiteral("Mezzo"), QStringLiteral("Basso")};
    return s;
}

// "Arial 12 G": one or more family words, the size in points, then style letters (G, C, S).
bool FontValido(const QString &testo)
{
    const QStringList parti = testo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int dimensione = -1;
    // The first numeric word becomes the size, and its index is kept so that what follows can be
    // told from the family. "Times New Roman 12 GC" passes with the size at index 3; "12 G" fails
    // because no family comes first, and "Arial 12 10" because of the second number.
    for (int i = 0; i < parti.size(); ++i) {
        bool ok = false;
        const double n = parti[i].toDouble(&ok);
        if (ok) {
            if (dimensione >= 0 || i == 0 || n < 1 || n > 200)
                return false;
            dimensione = i;
        } else if (dimensione >= 0) {
            for (QChar ch : parti[i])
                if (!QStringLiteral("GCSgcs").contains(ch))
                    return false;
        }
    }
    // Still -1 when no size was found, so "Arial" alone is refused.
    return dimensione > 0;
}

using TListaComponenti = std::vector<std::unique_ptr<TComponenteReport>>;

// The list that holds the component, searched through regions and subreports.
TListaComponenti *ListaDi(TListaComponenti &lista, const TComponenteReport *c);

// Goes through the bands of one report, while ListaDi descends into child components and comes
// back here for each subreport. Together they reach a component at any depth, and null means it
// does not belong to `r`.
TListaComponenti *ListaInReport(TReport &r, const TComponenteReport *c)
{
    for (TBandaReport *b : r.Bande())
        if (auto *l = ListaDi(b->Componenti, c))
            return l;
    return nullptr;
}

TListaComponenti *ListaDi(TListaComponenti &lista, const TComponenteReport *c)
{
    for (auto &x : lista) {
        // The address of the list itself is returned, not a copy. Elimina and SpostaInBanda erase
        // from it, and other callers compare it with a band's Componenti to learn whether the
        // component sits directly in the band or deeper.
        if (x.get() == c)
            return &lista;
        if (auto *l = ListaDi(x->Figli, c))
            return l;
        if (x->Sottoreport)
            if (auto *l = ListaInReport(*x->Sottoreport, c))
                return l;
    }
    return nullptr;
}

void NodiComponenti(QList<TNodoDesigner> &nodi, const TListaComponenti &lista, TBandaReport *banda, TReport *report,
                    int livello);

void NodiReport(QList<TNodoDesigner> &nodi, TReport *r, int livello)
{
    for (TBandaReport *b : r->Bande()) {
        // A group is not a band, so its node is put in just before its header band and at the same
        // level. Its Banda is null, which tells it apart from the band nodes that carry themselves
        // there.
        for (const auto &g : r->Gruppi)
            if (g->Testa.get() == b)
                nodi.append({g.get(), livello,
                             QStringLiteral("Gruppo '%1'").arg(g->Nome.isEmpty() ? (g->Campo.isEmpty() ? g->Espressione : g->Campo)
                                                                                 : g->Nome),
                             nullptr, r});
        nodi.append({b, livello, NomeBandaDesigner(*r, b), b, r});
        NodiComponenti(nodi, b->Componenti, b, r, livello + 1);
    }
}

// Children stay under the band and report of their parent, whatever their depth. Only a subreport
// changes these two, because NodiReport starts again with its own report and bands.
void NodiComponenti(QList<TNodoDesigner> &nodi, const TListaComponenti &lista, TBandaReport *banda, TReport *report,
                    int livello)
{
    for (const auto &c : lista) {
        nodi.append({c.get(), livello, QStringLiteral("%1 (%2)").arg(c->Nome, NomeTipo(c->Tipo())), banda, report});
        NodiComponenti(nodi, c->Figli, banda, report, livello + 1);
        if (c->Sottoreport)
            NodiReport(nodi, c->Sottoreport.get(), livello + 1);
    }
}

std::unique_ptr<TReport> Copia(const TReport &r)
{
    // Written as a template and read back, which gives a separate tree of objects. Edits in the
    // designer never touch the caller's report, and the copy holds what the template format
    // carries.
    return LeggiModello(ScriviModello(r), r.Nome);
}
}  // namespace

QString NomeBandaDesigner(const TReport &report, const TBandaReport *banda)
{
    // Groups are checked before the type, because the type alone could not say which group a
    // header or footer belongs to. The group is called by its name, else its field, else its
    // expression: without a name and with the field "Cliente" the header is "Testa gruppo
    // 'Cliente'".
    for (const auto &g : report.Gruppi) {
        const QString nome = g->Nome.isEmpty() ? (g->Campo.isEmpty() ? g->Espressione : g->Campo) : g->Nome;
        if (g->Testa.get() == banda)
            return QStringLiteral("Testa gruppo '%1'").arg(nome);
        if (g->Piede.get() == banda)
            return QStringLiteral("Piede gruppo '%1'").arg(nome);
    }
    switch (banda->Tipo()) {
    case TTipoBanda::Titolo: return QStringLiteral("Titolo");
    case TTipoBanda::Intestazione: return QStringLiteral("Intestazione di pagina");
    case TTipoBanda::Dettaglio: return QStringLiteral("Dettaglio");
    case TTipoBanda::Riepilogo: return QStringLiteral("Riepilogo");
    case TTipoBanda::PiePagina: return QStringLiteral("Piè di pagina");
    default: return QStringLiteral("Banda");
    }
}

TModelloDesigner::TModelloDesigner(const TReport &report, TDatiDesigner dati)
    : FReport(Copia(report)), FDati(std::move(dati))
{
}

std::unique_ptr<TModelloDesigner> TModelloDesigner::Apri(const TReport &predefinito, const QString &file,
                                                         TDatiDesigner dati, QString &messaggio)
{
    messaggio.clear();
    // The default layout is loaded first, so there is a usable model whatever happens with the
    // file. If CaricaModello throws, the assignment is not carried out, the copy of the default
    // stays and the reason goes out in `messaggio`.
    auto m = std::make_unique<TModelloDesigner>(predefinito, std::move(dati));
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        try {
            m->FReport = CaricaModello(file, m->Opzioni());
        } catch (const EXError &e) {
            messaggio = e.Message();
        }
    }
    return m;
}

TOpzioniModello TModelloDesigner::Opzioni() const
{
    TOpzioniModello o;
    o.Pipeline = FDati.Pipeline;
    // Fields can be checked only against known pipelines. With none given the check is switched
    // off, as ErroreEspressione also does, so a template can still be opened without data.
    o.ControllaPipeline = !FDati.Pipeline.isEmpty();
    return o;
}

QList<TNodoDesigner> TModelloDesigner::Albero() const
{
    QList<TNodoDesigner> nodi;
    // The report itself is the root at level 0 and its bands start at level 1. The list is flat
    // and in display order: a node's parent is the nearest one before it with a lower level.
    nodi.append({FReport.get(), 0, FReport->Nome.isEmpty() ? QStringLiteral("Report") : FReport->Nome, nullptr, FReport.get()});
    NodiReport(nodi, FReport.get(), 1);
    return nodi;
}

// Builds the whole tree at each call and compares addresses only. An object that is not in the
// report gives an empty node, and Aggiungi and SpostaInBanda use its null Oggetto to refuse a band
// from elsewhere.
TNodoDesigner TModelloDesigner::Nodo(const TOggettoReport *o) const
{
    for (const TNodoDesigner &n : Albero())
        if (n.Oggetto == o)
            return n;
    return {};
}

// The nearest setting wins: the component's own pipeline, then that of the report it stands in,
// which may be a subreport, and for an object outside the tree that of the main report.
QString TModelloDesigner::NomePipelineDi(const TOggettoReport *o) const
{
    const TNodoDesigner n = Nodo(o);
    QString nome = n.Report ? n.Report->Pipeline : FReport->Pipeline;
    if (auto *c = dynamic_cast<const TComponenteReport *>(o); c && !c->Pipeline.isEmpty())
        nome = c->Pipeline;
    return nome;
}

TPipelineReport *TModelloDesigner::CercaPipeline(const QString &nome) const
{
    for (TPipelineReport *p : FDati.Pipeline)
        if (p->Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

TPipelineReport *TModelloDesigner::PipelineDi(const TOggettoReport *o) const
{
    return CercaPipeline(NomePipelineDi(o));
}

// As the template reader will check it: it parses, and with the module's pipelines its fields are
// theirs (a bare name in the object's pipeline, Pipeline['Campo'] in the one named).
QString TModelloDesigner::ErroreEspressione(const TOggettoReport *o, const QString &testo) const
{
    // An empty expression is valid here, since it is how a print condition is removed. Where one
    // is required, as for a group without a field, the caller checks that itself.
    if (testo.trimmed().isEmpty())
        return {};
    TRBEspressione albero;
    try {
        albero = TRBEspressione::Analizza(testo);
    } catch (const ERBException &e) {
        return e.Message();
    }
    if (FDati.Pipeline.isEmpty())
        return {};
    // Each field named in the expression is looked up, and the first that fails gives the message.
    // A bare name is resolved through `o`, so the same text can be right for one component and
    // wrong for another in a different subreport.
    for (const auto &[pipeline, campo] : albero.Campi()) {
        const QString nome = pipeline.isEmpty() ? NomePipelineDi(o) : pipeline;
        TPipelineReport *p = CercaPipeline(nome);
        if (!p)
            return QStringLiteral("La pipeline '%1' non esiste.").arg(nome);
        if (!p->HaCampo(campo))
            return QStringLiteral("Il campo '%1' non esiste nella pipeline '%2'.").arg(campo, p->Nome);
    }
    return {};
}

// The names listed here are also the keys Imposta and ImpostaComponente compare with, so renaming
// or adding one means changing both sides. What is listed depends on the kind of object, and for a
// component on its type; an unknown or null object gives an empty list.
QList<TProprietaDesigner> TModelloDesigner::Proprieta(TOggettoReport *o) const
{
    using T = TTipoProprieta;
    QList<TProprietaDesigner> l;
    if (o == FReport.get()) {
        const TReport &r = *FReport;
        l.append({QStringLiteral("Nome"), r.Nome, T::Testo, {}});
        l.append({QStringLiteral("Documento"), r.NomeDocumento, T::Testo, {}});
        l.append({QStringLiteral("Larghezza pagina"), Numero(r.DimensionePagina.width()), T::Numero, {}});
        l.append({QStringLiteral("Altezza pagina"), Numero(r.DimensionePagina.height()), T::Numero, {}});
        l.append({QStringLiteral("Orizzontale"), Si(r.Orizzontale), T::Logico, SceltaLogica()});
        return l;
    }
    if (auto *g = dynamic_cast<TGruppoReport *>(o)) {
        l.append({QStringLiteral("Nome"), g->Nome, T::Testo, {}});
        TPipelineReport *p = PipelineDi(o);
        l.append({QStringLiteral("Campo"), g->Campo, T::Scelta, p ? p->Campi() : QStringList()});
        l.append({QStringLiteral("Espressione"), g->Espressione, T::Testo, {}});
        l.append({QStringLiteral("Nuova pagina"), Si(g->NuovaPagina), T::Logico, SceltaLogica()});
        l.append({QStringLiteral("Tieni insieme"), Si(g->TieniInsieme), T::Logico, SceltaLogica()});
        return l;
    }
    if (auto *b = dynamic_cast<TBandaReport *>(o)) {
        l.append({QStringLiteral("Nome"), b->Nome, T::Testo, {}});
        l.append({QStringLiteral("Altezza"), Numero(b->Altezza), T::Numero, {}});
        l.append({QStringLiteral("Visibile"), Si(b->Visible), T::Logico, SceltaLogica()});
        l.append({QStringLiteral("Condizione di stampa"), b->EspressioneVisibile, T::Testo, {}});
        return l;
    }
    auto *c = dynamic_cast<TComponenteReport *>(o);
    if (!c)
        return l;
    const TNodoDesigner n = Nodo(c);
    // Only bands of the report that holds the component are offered, so one inside a subreport is
    // not offered those of the main report.
    QStringList bande;
    if (n.Report)
        for (TBandaReport *b : n.Report->Bande())
            bande << NomeBandaDesigner(*n.Report, b);
    l.append({QStringLiteral("Nome"), c->Nome, T::Testo, {}});
    l.append({QStringLiteral("Banda"), n.Banda && n.Report ? NomeBandaDesigner(*n.Report, n.Banda) : QString(), T::Scelta, bande});
    l.append({QStringLiteral("Sinistra"), Numero(c->Posizione.x()), T::Numero, {}});
    l.append({QStringLiteral("Alto"), Numero(c->Posizione.y()), T::Numero, {}});
    l.append({QStringLiteral("Larghezza"), Numero(c->Posizione.width()), T::Numero, {}});
    l.append({QStringLiteral("Altezza"), Numero(c->Posizione.height()), T::Numero, {}});
    const TTipoComponente t = c->Tipo();
    if (t == TTipoComponente::Etichetta || t == TTipoComponente::Barcode)
        l.append({QStringLiteral("Testo"), c->Testo, T::Testo, {}});
    if (t == TTipoComponente::Calcolo)
        l.append({QStringLiteral("Espressione"), c->Espressione, T::Testo, {}});
    // With no pipeline found the choices are empty but the property is still listed, so the field
    // can be seen and changed without the module's data.
    if (c->IsDB() || t == TTipoComponente::TestoDB || t == TTipoComponente::Immagine || t == TTipoComponente::Barcode) {
        TPipelineReport *p = PipelineDi(c);
        l.append({QStringLiteral("Campo"), c->Campo, T::Scelta, p ? p->Campi() : QStringList()});
    }
    if (t == TTipoComponente::Variabile) {
        QStringList v;
        for (const char *nv : NomiVariabili)
            v << QString::fromUtf8(nv);
        l.append({QStringLiteral("Variabile"), v[int(c->Variabile)], T::Scelta, v});
    }
    if (t == TTipoComponente::Barcode)
        l.append({QStringLiteral("Tipo di codice"), c->TipoBarcode == TTipoBarcode::QR ? QStringLiteral("QR") : QStringLiteral("EAN13"),
                  T::Scelta, {QStringLiteral("EAN13"), QStringLiteral("QR")}});
    if (t == TTipoComponente::Immagine)
        l.append({QStringLiteral("File"), c->FileImmagine, T::Testo, {}});
    if (c->IsTesto()) {
        l.append({QStringLiteral("Font"), c->Font, T::Testo, {}});
        const Qt::Alignment a = c->Allineamento;
        // Left is the case when neither the centre nor the right bit is set, so an alignment
        // without horizontal flags shows as "Sinistra". The vertical one falls back to "Alto" in
        // the same way.
        l.append({QStringLiteral("Allineamento"),
                  AllineamentiOrizzontali()[a & Qt::AlignHCenter ? 1 : a & Qt::AlignRight ? 2 : 0], T::Scelta,
                  AllineamentiOrizzontali()});
        l.append({QStringLiteral("Allineamento verticale"),
                  AllineamentiVerticali()[a & Qt::AlignVCenter ? 1 : a & Qt::AlignBottom ? 2 : 0], T::Scelta,
                  AllineamentiVerticali()});
        if (t != TTipoComponente::Etichetta && t != TTipoComponente::Variabile)
            l.append({QStringLiteral("Formato"), c->Formato, T::Testo, {}});
    }
    if (t == TTipoComponente::MemoDB)
        l.append({QStringLiteral("Altezza dinamica"), Si(c->AltezzaDinamica), T::Logico, SceltaLogica()});
    if (t == TTipoComponente::Linea || t == TTipoComponente::Rettangolo)
        l.append({QStringLiteral("Spessore"), Numero(c->Spessore), T::Numero, {}});
    l.append({QStringLiteral("Visibile"), Si(c->Visible), T::Logico, SceltaLogica()});
    l.append({QStringLiteral("Condizione di stampa"), c->EspressioneVisibile, T::Testo, {}});
    return l;
}

QString TModelloDesigner::Imposta(TOggettoReport *o, const QString &proprieta, const QString &valore)
{
    if (!o)
        return QStringLiteral("Nessun oggetto selezionato.");
    bool trovata = false;
    // This check is what lets the branches below end in a plain else. For a report the last one
    // can only be the width or height of the page, for a group "Tieni insieme" and for a band
    // "Altezza". A property added to Proprieta without its own branch would end up in one of
    // those.
    for (const TProprietaDesigner &p : Proprieta(o))
        trovata |= p.Nome == proprieta;
    if (!trovata)
        return QStringLiteral("La proprietà '%1' non esiste per questo oggetto.").arg(proprieta);

    const auto logico = [&](bool &dest) -> QString {
        if (!SceltaLogica().contains(valore))
            return QStringLiteral("Il valore '%1' non è valido: scegliere Sì o No.").arg(valore);
        dest = valore == SceltaLogica()[0];
        return {};
    };
    // `v` is written before the range is checked, so callers pass a local variable and copy it
    // into the object only when no error comes back.
    const auto misura = [&](double &v, double minimo = 0) -> QString {
        if (!LeggiNumero(valore, v))
            return QStringLiteral("'%1' non è un numero valido per '%2'.").arg(valore, proprieta);
        if (v < minimo || v > MisuraMassima)
            return QStringLiteral("Il valore di '%1' deve essere tra %2 e %3 mm.").arg(proprieta, Numero(minimo), Numero(MisuraMassima));
        return {};
    };
    // The destination changes only after the expression has passed, so a refused one leaves the
    // previous text in place.
    const auto espressione = [&](QString &dest) -> QString {
        const QString err = ErroreEspressione(o, valore);
        if (!err.isEmpty())
            return err;
        dest = valore.trimmed();
        return {};
    };

    QString errore;
    if (proprieta == QLatin1String("Nome")) {
        const QString nome = valore.trimmed();
        // Only the report may go without a name. For the others the name must also be free in the
        // whole report, though an object may be given the name it already has.
        if (nome.isEmpty() && o != FReport.get())
            errore = QStringLiteral("Il nome non può essere vuoto.");
        else if (TOggettoReport *altro = FReport->Trova(nome); altro && altro != o)
            errore = QStringLiteral("Il nome '%1' è già usato da un altro oggetto del report.").arg(nome);
        else
            o->Nome = nome;
    } else if (proprieta == QLatin1String("Visibile")) {
        errore = logico(o->Visible);
    } else if (proprieta == QLatin1String("Condizione di stampa")) {
        errore = espressione(o->EspressioneVisibile);
    } else if (o == FReport.get()) {
        TReport &r = *FReport;
        if (proprieta == QLatin1String("Documento")) {
            r.NomeDocumento = valore;
        } else if (proprieta == QLatin1String("Orizzontale")) {
            errore = logico(r.Orizzontale);
        } else {
            double v = 0;
            // A page side must be at least 10 mm, while other measures may go down to 0.
            errore = misura(v, 10);
            if (errore.isEmpty()) {
                QSizeF d = r.DimensionePagina;
                (proprieta == QLatin1String("Larghezza pagina") ? d.rwidth() : d.rheight()) = v;
                r.DimensionePagina = d;
            }
        }
    } else if (auto *g = dynamic_cast<TGruppoReport *>(o)) {
        if (proprieta == QLatin1String("Campo")) {
            TPipelineReport *p = PipelineDi(g);
            if (!valore.isEmpty() && p && !p->HaCampo(valore))
                errore = QStringLiteral("Il campo '%1' non esiste nella pipeline '%2'.").arg(valore, p->Nome);
            else if (valore.isEmpty() && g->Espressione.isEmpty())
                errore = QStringLiteral("Il gruppo deve cambiare su un campo o su un'espressione.");
            else
                g->Campo = valore;
        } else if (proprieta == QLatin1String("Espressione")) {
            // A group needs something to change on. The field can be cleared only while an
            // expression is set, and the expression only while a field is; to swap one for the
            // other, the new one has to be entered first.
            if (valore.trimmed().isEmpty() && g->Campo.isEmpty())
                errore = QStringLiteral("Il gruppo deve cambiare su un campo o su un'espressione.");
            else
                errore = espressione(g->Espressione);
        } else if (proprieta == QLatin1String("Nuova pagina")) {
            errore = logico(g->NuovaPagina);
        } else {
            errore = logico(g->TieniInsieme);
        }
    } else if (auto *b = dynamic_cast<TBandaReport *>(o)) {
        double v = 0;
        errore = misura(v);
        // The height left between the margins: on a page 297 mm high with margins of 10 above and
        // below it is 277. Each check after this runs only if the previous ones found no error.
        const double utile = FReport->PaginaEffettiva().height() - FReport->Margini.top() - FReport->Margini.bottom();
        if (errore.isEmpty() && v > utile + Tolleranza)
            errore = QStringLiteral("La banda non può essere più alta della pagina (%1 mm utili).").arg(Numero(utile));
        // The lowest edge among the components placed directly in the band. With one at 12 mm from
        // the top and 6 high, the band cannot go below 18.
        double contenuto = 0;
        for (const auto &c : b->Componenti)
            contenuto = std::max(contenuto, c->Posizione.bottom());
        if (errore.isEmpty() && v + Tolleranza < contenuto)
            errore = QStringLiteral("La banda deve restare alta almeno %1 mm: i suoi componenti arrivano fin lì.").arg(Numero(contenuto));
        if (errore.isEmpty())
            b->Altezza = v;
    } else if (auto *c = dynamic_cast<TComponenteReport *>(o)) {
        errore = ImpostaComponente(c, proprieta, valore);
    }
    // Reached by every accepted change, including those made in ImpostaComponente, which does not
    // set the flag itself. A refused value leaves it as it was.
    if (errore.isEmpty())
        FModificato = true;
    return errore;
}

// Called by Imposta once the property is known to exist for this component, so the names here are
// not checked against its type again. An empty string means the value was accepted.
QString TModelloDesigner::ImpostaComponente(TComponenteReport *c, const QString &proprieta, const QString &valore)
{
    if (proprieta == QLatin1String("Banda")) {
        const TNodoDesigner n = Nodo(c);
        if (n.Report)
            for (TBandaReport *b : n.Report->Bande())
                if (NomeBandaDesigner(*n.Report, b) == valore) {
                    SpostaInBanda(c, b);
                    return {};
                }
        return QStringLiteral("La banda '%1' non esiste nel report.").arg(valore);
    }
    if (proprieta == QLatin1String("Sinistra") || proprieta == QLatin1String("Alto") || proprieta == QLatin1String("Larghezza")
        || proprieta == QLatin1String("Altezza") || proprieta == QLatin1String("Spessore")) {
        double v = 0;
        if (!LeggiNumero(valore, v))
            return QStringLiteral("'%1' non è un numero valido per '%2'.").arg(valore, proprieta);
        if (v < 0 || v > MisuraMassima)
            return QStringLiteral("Il valore di '%1' deve essere tra 0 e %2 mm.").arg(proprieta, Numero(MisuraMassima));
        if (proprieta == QLatin1String("Spessore")) {
            c->Spessore = v;
            return {};
        }
        // The change is tried on a copy and stored only when it fits. Moving an edge keeps the
        // size: with 190 mm usable, a component 60 wide set at 150 would end at 210 and is
        // refused, its old position untouched.
        QRectF r = c->Posizione;
        if (proprieta == QLatin1String("Sinistra"))
            r.moveLeft(v);
        else if (proprieta == QLatin1String("Alto"))
            r.moveTop(v);
        else if (proprieta == QLatin1String("Larghezza"))
            r.setWidth(v);
        else
            r.setHeight(v);
        const double larghezza = FReport->PaginaEffettiva().width() - FReport->Margini.left() - FReport->Margini.right();
        if (r.right() > larghezza + Tolleranza)
            return QStringLiteral("Il componente uscirebbe dalla pagina: la larghezza utile è %1 mm.").arg(Numero(larghezza));
        const TNodoDesigner n = Nodo(c);
        // Inside a region the band's height does not bound the child.
        if (n.Banda && n.Report && ListaInReport(*n.Report, c) == &n.Banda->Componenti && r.bottom() > n.Banda->Altezza + Tolleranza)
            return QStringLiteral("Il componente uscirebbe dalla banda, alta %1 mm.").arg(Numero(n.Banda->Altezza));
        c->Posizione = r;
        return {};
    }
    if (proprieta == QLatin1String("Testo")) {
        c->Testo = valore;
    } else if (proprieta == QLatin1String("Espressione")) {
        const QString err = ErroreEspressione(c, valore);
        if (!err.isEmpty())
            return err;
        c->Espressione = valore.trimmed();
    } else if (proprieta == QLatin1String("Campo")) {
        TPipelineReport *p = PipelineDi(c);
        if (!valore.isEmpty() && p && !p->HaCampo(valore))
            return QStringLiteral("Il campo '%1' non esiste nella pipeline '%2'.").arg(valore, p->Nome);
        // The field as the pipeline spells it.
        QString campo = valore;
        if (p)
            for (const QString &f : p->Campi())
                if (f.compare(valore, Qt::CaseInsensitive) == 0)
                    campo = f;
        c->Campo = campo;
    } else if (proprieta == QLatin1String("Variabile")) {
        for (int i = 0; i < int(std::size(NomiVariabili)); ++i)
            if (valore == QString::fromUtf8(NomiVariabili[i])) {
                c->Variabile = TTipoVariabile(i);
                return {};
            }
        return QStringLiteral("La variabile '%1' non esiste.").arg(valore);
    } else if (proprieta == QLatin1String("Tipo di codice")) {
        if (valore != QLatin1String("EAN13") && valore != QLatin1String("QR"))
            return QStringLiteral("Il tipo di codice '%1' non esiste: scegliere EAN13 o QR.").arg(valore);
        c->TipoBarcode = valore == QLatin1String("QR") ? TTipoBarcode::QR : TTipoBarcode::EAN13;
    } else if (proprieta == QLatin1String("File")) {
        c->FileImmagine = valore.trimmed();
    } else if (proprieta == QLatin1String("Font")) {
        if (!FontValido(valore))
            return QStringLiteral("Il font '%1' non è valido: scrivere il nome, la dimensione in punti e, se servono, G "
                                  "(grassetto), C (corsivo), S (sottolineato), ad esempio \"Arial 10 G\".")
                .arg(valore);
        // Runs of spaces become one and those at the ends go, as FontValido skipped them while
        // checking.
        c->Font = valore.simplified();
    } else if (proprieta == QLatin1String("Allineamento") || proprieta == QLatin1String("Allineamento verticale")) {
        const bool orizzontale = proprieta == QLatin1String("Allineamento");
        const QStringList &scelte = orizzontale ? AllineamentiOrizzontali() : AllineamentiVerticali();
        const int i = scelte.indexOf(valore);
        if (i < 0)
            return QStringLiteral("L'allineamento '%1' non è valido: scegliere tra %2.").arg(valore, scelte.join(QStringLiteral(", ")));
        // These arrays follow the order of the two lists of names, because `i` is an index into
        // both. Masking keeps the other direction: choosing "Centro" replaces the horizontal flags
        // and leaves the vertical ones alone.
        const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        c->Allineamento = orizzontale ? (c->Allineamento & Qt::AlignVertical_Mask) | h[i]
                                      : (c->Allineamento & Qt::AlignHorizontal_Mask) | v[i];
    } else if (proprieta == QLatin1String("Formato")) {
        c->Formato = valore;
    } else if (proprieta == QLatin1String("Altezza dinamica")) {
        if (!SceltaLogica().contains(valore))
            return QStringLiteral("Il valore '%1' non è valido: scegliere Sì o No.").arg(valore);
        c->AltezzaDinamica = valore == SceltaLogica()[0];
    }
    return {};
}

QStringList TModelloDesigner::TipiComponente()
{
    QStringList l;
    for (const auto &o : TipiOfferti)
        l << QString::fromUtf8(o.Nome);
    return l;
}

// The first free number from 1 upwards, so one freed by a deletion is used again: with Etichetta1
// and Etichetta3 present the next is Etichetta2.
QString TModelloDesigner::NomeLibero(const QString &base) const
{
    for (int n = 1;; ++n) {
        const QString nome = base + QString::number(n);
        if (!FReport->Trova(nome))
            return nome;
    }
}

TComponenteReport *TModelloDesigner::Aggiungi(TBandaReport *banda, int tipo)
{
    // The band must belong to this report, directly or through a subreport; otherwise nothing is
    // added and null is returned.
    if (!banda || tipo < 0 || tipo >= int(std::size(TipiOfferti)) || !Nodo(banda).Oggetto)
        return nullptr;
    const TTipoComponente t = TipiOfferti[tipo].Tipo;
    static const char *Basi[] = {"Etichetta", "TestoDB", "XDBText", "MemoDB", "Calcolo",
                                 "Variabile", "Linea", "Rettangolo", "Immagine", "Barcode"};
    QSizeF misura(40, 6);
    if (t == TTipoComponente::Linea)
        misura = QSizeF(40, 0);
    else if (t == TTipoComponente::Rettangolo || t == TTipoComponente::Immagine || t == TTipoComponente::Barcode)
        misura = QSizeF(20, 20);
    // A band too low for the new component grows, as far as the page allows.
    const double utile = FReport->PaginaEffettiva().height() - FReport->Margini.top() - FReport->Margini.bottom();
    // A barcode of 20 mm added to a band of 8 makes the band 20 high. If the page has only 15
    // usable, the band stops at 15 and the component is cut to the same height just below, so it
    // never sticks out.
    if (banda->Altezza < misura.height())
        banda->Altezza = std::min(misura.height(), utile);
    misura.setHeight(std::min(misura.height(), banda->Altezza));
    TComponenteReport *c = banda->Aggiungi(t, NomeLibero(QString::fromLatin1(Basi[tipo])), QRectF(QPointF(0, 0), misura));
    if (t == TTipoComponente::Etichetta)
        c->Testo = QStringLiteral("Etichetta");
    if (t == TTipoComponente::Barcode) {
        // QR is preset because EAN13 encodes digits only, and the starting text contains letters.
        c->TipoBarcode = TTipoBarcode::QR;
        c->Testo = QStringLiteral("KP7");
    }
    FModificato = true;
    return c;
}

namespace {
// The bands a report holds at most once, each in its own member. BandaDi must have a case for each
// type listed here, since anything it does not name ends up as the page footer.
constexpr TTipoBanda BandeAggiungibili[] = {TTipoBanda::Titolo, TTipoBanda::Intestazione, TTipoBanda::Riepilogo,
                                            TTipoBanda::PiePagina};

// Returns the owning pointer itself, so callers can test whether the band exists without creating
// it.
std::unique_ptr<TBandaReport> &BandaDi(TReport &r, TTipoBanda t)
{
    switch (t) {
    case TTipoBanda::Titolo: return r.Titolo;
    case TTipoBanda::Intestazione: return r.Intestazione;
    case TTipoBanda::Riepilogo: return r.Riepilogo;
    default: return r.PiePagina;
    }
}
}  // namespace

QStringList TModelloDesigner::BandeMancanti() const
{
    QStringList l;
    for (TTipoBanda t : BandeAggiungibili)
        if (!BandaDi(*FReport, t)) {
            // A temporary band serves only to get the name. It is no group's header or footer, so
            // NomeBandaDesigner falls through to the name of its type.
            const TBandaReport prova(t);
            l << NomeBandaDesigner(*FReport, &prova);
        }
    return l;
}

// Takes a name as BandeMancanti gives it and finds the type by building the same names again. An
// unknown name, or a band already there, gives null and changes nothing.
TBandaReport *TModelloDesigner::AggiungiBanda(const QString &nome)
{
    for (TTipoBanda t : BandeAggiungibili) {
        const TBandaReport prova(t);
        if (NomeBandaDesigner(*FReport, &prova) != nome)
            continue;
        if (BandaDi(*FReport, t))
            return nullptr;
        TBandaReport *b = FReport->Banda(t);
        FModificato = true;
        return b;
    }
    return nullptr;
}

bool TModelloDesigner::Elimina(TComponenteReport *c)
{
    TListaComponenti *l = c ? ListaInReport(*FReport, c) : nullptr;
    if (!l)
        return false;
    for (auto it = l->begin(); it != l->end(); ++it)
        if (it->get() == c) {
            // Erasing destroys the component with all its children and its subreport. `c` is
            // dangling from here on, so callers must drop any pointer they keep to it or to
            // something inside it.
            l->erase(it);
            break;
        }
    FModificato = true;
    return true;
}

// Unlike setting a position by hand, a move beyond the limits is not refused but stopped at the
// edge. False means that nothing moved, as when the component is already against that edge.
bool TModelloDesigner::SpostaDi(TComponenteReport *c, double dx, double dy)
{
    if (!c || !ListaInReport(*FReport, c))
        return false;
    const double larghezza = FReport->PaginaEffettiva().width() - FReport->Margini.left() - FReport->Margini.right();
    QRectF r = c->Posizione;
    // With 190 mm usable, a component 40 wide at 140 moved by 20 stops at 150. The inner max keeps
    // the upper limit from going below zero for a component wider than the page, which std::clamp
    // does not allow.
    r.moveLeft(std::clamp(r.x() + dx, 0.0, std::max(0.0, larghezza - r.width())));
    // Only a component placed directly in the band is held by its height. Inside a region the
    // general limit for measures applies instead.
    double basso = MisuraMassima;
    const TNodoDesigner n = Nodo(c);
    if (n.Banda && n.Report && ListaInReport(*n.Report, c) == &n.Banda->Componenti)
        basso = n.Banda->Altezza;
    r.moveTop(std::clamp(r.y() + dy, 0.0, std::max(0.0, basso - r.height())));
    if (r == c->Posizione)
        return false;
    c->Posizione = r;
    FModificato = true;
    return true;
}

bool TModelloDesigner::SpostaInBanda(TComponenteReport *c, TBandaReport *banda)
{
    TListaComponenti *l = c ? ListaInReport(*FReport, c) : nullptr;
    // Moving to the band that already holds it directly counts as no move. From a region of that
    // same band it does move, because the region's list is a different one.
    if (!l || !banda || &banda->Componenti == l || !Nodo(banda).Oggetto)
        return false;
    std::unique_ptr<TComponenteReport> tenuto;
    for (auto it = l->begin(); it != l->end(); ++it)
        if (it->get() == c) {
            // Ownership is taken before the erase, which would otherwise destroy the component.
            // The object itself stays where it is in memory, so `c` and other pointers to it
            // remain valid after the move.
            tenuto = std::move(*it);
            l->erase(it);
            break;
        }
    // Kept inside the new band when it is lower than the old one.
    if (c->Posizione.bottom() > banda->Altezza)
        c->Posizione.moveTop(std::max(0.0, banda->Altezza - c->Posizione.height()));
    banda->Componenti.push_back(std::move(tenuto));
    FModificato = true;
    return true;
}

// Generates the whole report with the module's pipelines but keeps the first page and the page
// count. Failures come back in Errore with the page left unset. `senza` may be null, and then
// nothing is hidden.
TAnteprimaDesigner TModelloDesigner::PrimaPagina(TComponenteReport *senza) const
{
    TAnteprimaDesigner a;
    // Hidden for this generation only, whatever happens in it.
    struct TNascosto {
        TComponenteReport *C;
        bool Era;
        explicit TNascosto(TComponenteReport *c) : C(c), Era(c && c->Visible)
        {
            if (C)
                C->Visible = false;
        }
        // The destructor restores the flag on every way out, including the early returns after an
        // error. Otherwise a failed preview would leave the component hidden in the template and a
        // later save would write it so.
        ~TNascosto()
        {
            if (C)
                C->Visible = Era;
        }
    } nascosto(senza);
    TGeneratoreReport g(*FReport);
    for (TPipelineReport *p : FDati.Pipeline)
        g.AggiungiPipeline(p);
    TDocumentoReport doc;
    // The module's hooks and its data may fail as a print would: the page then says why.
    try {
        if (FDati.PreparaGeneratore)
            FDati.PreparaGeneratore(g);
        g.Genera(doc);
    } catch (const EXError &e) {
        a.Errore = e.Message();
        return a;
    } catch (const std::exception &e) {
        a.Errore = QString::fromUtf8(e.what());
        return a;
    }
    a.NumeroPagine = int(doc.Pagine.size());
    if (doc.Pagine.isEmpty()) {
        a.Errore = QStringLiteral("Il report non ha pagine da mostrare.");
        return a;
    }
    a.Ok = true;
    a.Pagina = doc.Pagine.first();
    return a;
}

// A file already there is overwritten directly only if it reads as a template. Anything else is
// first copied aside, and FCopiaOriginale tells where; it is empty when no copy was needed.
void TModelloDesigner::Salva(const QString &file)
{
    FCopiaOriginale.clear();
    const QFileInfo fi(file);
    if (fi.exists()) {
        bool nostro = false;
        QFile f(file);
        if (fi.isFile() && f.open(QIODevice::ReadOnly)) {
            try {
                // Read without the pipeline options, so a template that names fields the module
                // does not have still counts as one and is not copied aside.
                LeggiModello(f.readAll(), file);
                nostro = true;
            } catch (const EXError &) {
            }
        }
        if (!nostro) {
            QString copia = file + QStringLiteral(".orig");
            // Earlier copies are not overwritten: after "x.orig" come "x.orig1", "x.orig2" and so
            // on, up to the first name not in use.
            for (int n = 1; QFileInfo::exists(copia); ++n)
                copia = file + QStringLiteral(".orig") + QString::number(n);
            // Must come before SalvaModello. If the copy fails the exception leaves the file as it
            // was, and FModificato still says there are changes to save.
            if (!QFile::copy(file, copia))
                throw ERBException(QStringLiteral("Il modello di stampa '%1' non è stato salvato: non si riesce a conservare "
                                                   "il file che c'era in '%2'.")
                                        .arg(file, copia));
            FCopiaOriginale = copia;
        }
    } else {
        QDir().mkpath(fi.absolutePath());
    }
    SalvaModello(*FReport, file);
    // Cleared only after the write has returned, so an exception from it leaves the changes marked
    // as unsaved.
    FModificato = false;
}
