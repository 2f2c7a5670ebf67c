/*
 * Lays out a TReport and draws it as pages. Genera walks the main pipeline record by record and
 * Costruisci turns each band into a TIstanza, a list of drawings relative to the band's corner
 * that knows nothing of pages. TStato then places the instances, breaking pages and splitting long
 * memos. The pages are painted in a second pass, because page variables need the total count.
 * Expressions reach fields through FPipelineAttuale, which Valuta sets before each evaluation, and
 * pipelines must be added before Genera looks them up by name.
 */
#include "reports/engine/generatore_report.h"

#include "base/formato.h"
#include "data/campi.h"
#include "data/formati.h"
#include "reports/engine/barcode_report.h"
#include "reports/engine/funzioni_report.h"
#include "reports/engine/pipeline_report.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <cmath>

namespace {
// Stops a subreport that includes itself, which would otherwise recurse until the stack ran out.
constexpr int ProfonditaMassima = 8;

// A component's format as a mask: a number kind's name stands for its display format ("fnNessuno"
// for none); anything else is a mask already.
QString Maschera(const QString &formato)
{
    if (formato.isEmpty())
        return formato;
    // The lookup gives fnNessuno both for that very name and for text it does not know, so the
    // last line tells them apart: "fnNessuno" gives an empty mask, "#,##0.00" is returned as it
    // is.
    const TFormatoNumero k = FormatoNumeroDaNome(formato);
    if (k != fnNessuno)
        return Formati().GetDisplay(k);
    return formato.compare(QLatin1StringView("fnNessuno"), Qt::CaseInsensitive) == 0 ? QString() : formato;
}

QString ConMaschera(const QVariant &v, const QString &maschera)
{
    if (v.isNull())
        return QString();
    if (!maschera.isEmpty()) {
        double d = 0;
        // A mask the formatter cannot apply leaves the value as it prints plain.
        try {
            // Dates are tried first; what is left counts as a number unless it is text or a truth
            // value, so a code held as the text 007 is not reduced to 7 by the mask.
            if (DataValoreReport(v, d))
                return FormatDateTime(maschera, d);
            if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Bool && NumeroValoreReport(v, d))
                return FormatFloat(maschera, d);
        } catch (const EXError &) {
        }
    }
    return TestoValoreReport(v);
}

// Which fields of a pipeline a record's snapshot keeps, worked out once per print: the aliases of
// the whole pipeline (a foot asks about a field as it would ask the pipeline), the positions kept and
// where each kept alias sits among them.
struct TCampiFoto {
    QStringList Campi;
    QList<int> Indici;
    QHash<QString, qsizetype> Posto;  // lower-case alias -> slot in Indici
};

// A record's values and texts kept after its pipeline moved on: group feet print when the next
// record shows the group ended, and read the group's last record from here. Only the fields the
// feet read are copied: a dataset of a hundred fields printed with a foot of one costs one copy per
// record, not a hundred.
class TFotoRecord : public TPipelineReport {
public:
    // The copy is taken at once, while origine still stands on the record; later reads of fields
    // do not touch it. Values and texts are stored in the order of Indici, so one slot number
    // serves both lists.
    TFotoRecord(TPipelineReport &origine, std::shared_ptr<const TCampiFoto> campi)
        : FOrigine(&origine), FCampi(std::move(campi))
    {
        Nome = origine.Nome;
        FValori.reserve(FCampi->Indici.size());
        FTesti.reserve(FCampi->Indici.size());
        for (const int i : FCampi->Indici) {
            FValori << origine.ValoreIndice(i);
            FTesti << origine.TestoIndice(i);
        }
    }
    TPipelineReport *Origine() const { return FOrigine; }
    // Walked by a subreport, the snapshot is its one record.
    void Apri() override { FPassato = false; }
    void Chiudi() override {}
    bool Eof() const override { return FPassato; }
    void Successivo() override { FPassato = true; }
    int Conteggio() const override { return FOrigine->Conteggio(); }
    QStringList Campi() const override { return FCampi->Campi; }
    QVariant Valore(const QString &alias) const override
    {
        // An alias that was not kept gives a null value and no error, so preparaFoto has to find
        // in advance whatever a foot may read.
        const qsizetype i = Posto(alias);
        return i < 0 ? QVariant() : FValori[i];
    }
    QString Testo(const QString &alias) const override
    {
        const qsizetype i = Posto(alias);
        return i < 0 ? QString() : FTesti[i];
    }

private:
    qsizetype Posto(const QString &alias) const { return FCampi->Posto.value(alias.toLower(), -1); }
    TPipelineReport *FOrigine;
    std::shared_ptr<const TCampiFoto> FCampi;
    QList<QVariant> FValori;
    QStringList FTesti;
    bool FPassato = false;
};
}  // namespace

QFont FontReport(const QString &descrizione)
{
    // Family words, then the size, then style letters.
    const QStringList parti = descrizione.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList famiglia;
    double punti = 10;
    bool bold = false, italic = false, sotto = false;
    bool dopoDimensione = false;
    for (const QString &p : parti) {
        bool ok = false;
        const double n = p.toDouble(&ok);
        // The first number is the size; words before it are the family and parts after it are
        // searched for G, C and S, for bold, italic and underline. "Times New Roman 12 GC" gives
        // Times New Roman, 12 points, bold and italic.
        if (ok && !dopoDimensione) {
            punti = n;
            dopoDimensione = true;
        } else if (dopoDimensione) {
            bold |= p.contains(QLatin1Char('G'), Qt::CaseInsensitive);
            italic |= p.contains(QLatin1Char('C'), Qt::CaseInsensitive);
            sotto |= p.contains(QLatin1Char('S'), Qt::CaseInsensitive);
        } else {
            famiglia << p;
        }
    }
    QFont f(famiglia.isEmpty() ? QStringLiteral("Arial") : famiglia.join(QLatin1Char(' ')));
    // Points are 1/72 inch, so 72 points make UnitaPerPollice pixels in the fixed unit. The
    // minimum of 1 is there because Qt refuses a pixel size of zero or less.
    f.setPixelSize(std::max(1, int(std::lround(punti * UnitaPerPollice / 72.0))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(sotto);
    return f;
}

void DisegnaPagina(QPainter &p, const TPaginaReport &pagina)
{
    p.save();
    const QPicture schermo;
    // Scales by the picture's DPI over the device's, so 96 on a 192 DPI device gives 0.5; a device
    // that reports 0 is left at 1 to avoid dividing by it.
    p.scale(p.device()->logicalDpiX() ? double(schermo.logicalDpiX()) / p.device()->logicalDpiX() : 1.0,
            p.device()->logicalDpiY() ? double(schermo.logicalDpiY()) / p.device()->logicalDpiY() : 1.0);
    QPicture disegno = pagina.Disegno;  // shared, not copied
    disegno.play(&p);
    p.restore();
}

// One drawing of a band, in the fixed unit relative to the band's top left.
struct TGeneratoreReport::TOp {
    enum TTipoOp { OpTesto, OpLinea, OpRettangolo, OpImmagine, OpBarre } Tipo = OpTesto;
    QRectF R;
    QString Testo;
    QString Font;
    int Allineamento = 0;
    bool ACapo = false;
    double Spessore = 0;
    QImage Immagine;
    QPainterPath Percorso;
    // Page variables are written when the page count is known.
    TComponenteReport *Variabile = nullptr;
    // A growing memo: its lines, one under the other from R's top.
    QStringList Righe;
    double AltezzaRiga = 0;
};

// A band ready to print, still without a place: Altezza is its height and Op its drawings,
// measured from its top left. Banda serves the error messages.
struct TGeneratoreReport::TIstanza {
    double Altezza = 0;
    bool Dettaglio = false;  // goes into the detail's columns
    QList<double> Colonne;
    QList<TOp> Op;
    QString Banda;

    // Splits at a height: what stays here fits; the rest (memo lines only) is returned.
    bool Dividi(double spazio, TIstanza &resto)
    {
        bool diviso = false;
        resto = TIstanza();
        resto.Banda = Banda;
        for (TOp &op : Op) {
            if (op.Righe.isEmpty() || op.R.top() + op.Righe.size() * op.AltezzaRiga <= spazio)
                continue;
            // With R.top 100, lines of 20 and a cut at 170, 70 / 20 gives 3 lines that stay; of 8
            // lines the other 5 go on, in a rectangle of height 100 that starts at 0.
            const int stanno = std::max(0, int((spazio - op.R.top()) / op.AltezzaRiga));
            TOp seguito = op;
            seguito.Righe = op.Righe.mid(stanno);
            seguito.R.moveTop(0);
            seguito.R.setHeight(seguito.Righe.size() * op.AltezzaRiga);
            op.Righe = op.Righe.mid(0, stanno);
            op.R.setHeight(stanno * op.AltezzaRiga);
            resto.Altezza = std::max(resto.Altezza, seguito.R.height());
            resto.Op << seguito;
            diviso = true;
        }
        if (diviso)
            Altezza = spazio;
        return diviso;
    }
};

// What the expressions read: fields of the printing object's pipeline, or of any named one.
class TGeneratoreReport::TContesto : public IContestoEspressione {
public:
    explicit TContesto(TGeneratoreReport &g) : G(g) {}
    bool ValoreCampo(const QString &pipeline, const QString &campo, QVariant &valore) const override
    {
        // An unqualified field belongs to the pipeline Valuta has just set; a named one is looked
        // up in lower case, as AggiungiPipeline stores it. An unknown pipeline or field answers
        // false and leaves valore alone.
        TPipelineReport *p = pipeline.isEmpty() ? G.FPipelineAttuale : G.FPipeline.value(pipeline.toLower());
        if (!p || !p->HaCampo(campo))
            return false;
        valore = p->Valore(campo);
        return true;
    }

private:
    TGeneratoreReport &G;
};

// The templates' own expression language. A type of its own, so that a print can tell whether a
// caller put another evaluator in its place, whose reads nobody can know beforehand.
struct TGeneratoreReport::TValutatoreModelli {
    TGeneratoreReport *G;
    QVariant operator()(const QString &testo, TOggettoReport *oggetto) const { return G->ValutaEspressione(testo, oggetto); }
};

TGeneratoreReport::TGeneratoreReport(TReport &report) : FReport(report), FContesto(std::make_unique<TContesto>(*this))
{
    // preparaFoto later recognises this type inside Valutatore; another callable in its place
    // makes it keep all the fields.
    Valutatore = TValutatoreModelli{this};
}

TGeneratoreReport::~TGeneratoreReport() = default;

QVariant TGeneratoreReport::ValutaEspressione(const QString &testo, TOggettoReport *oggetto)
{
    // Parsed expressions are kept by their text, so components with the same text share one and a
    // record costs an evaluation, not a parse. A text that fails to parse is not stored.
    auto it = FEspressioni.constFind(testo);
    if (it == FEspressioni.cend()) {
        try {
            it = FEspressioni.insert(testo, TRBEspressione::Analizza(testo));
        } catch (const ERBException &e) {
            // A report built in code meets its expressions here first.
            throw ERBException(QStringLiteral("Errore nell'espressione del componente '%1' (colonna %2): %3.")
                                   .arg(oggetto->Nome)
                                   .arg(e.Colonna())
                                   .arg(e.Motivo()),
                               e.Colonna(), e.Motivo());
        }
    }
    return it->Valuta(*FContesto, oggetto->Nome);
}

QVariant TGeneratoreReport::Valuta(const QString &testo, TOggettoReport *oggetto, TPipelineReport *pipeline)
{
    if (!Valutatore)
        throw ERBException(QStringLiteral("L'oggetto '%1' ha un'espressione ma il report non sa calcolarla.").arg(oggetto->Nome));
    // Must come before the call, since TContesto reads unqualified fields from it. It stays set
    // afterwards, so evaluations have to enter through Valuta to see the right pipeline.
    FPipelineAttuale = pipeline;
    return Valutatore(testo, oggetto);
}

QString TGeneratoreReport::TestoConFormato(const QVariant &valore, const QString &formato)
{
    return ConMaschera(valore, Maschera(formato));
}

QString TGeneratoreReport::TestoCampoPredefinito(TComponenteReport *c, TPipelineReport *p)
{
    // A memo prints its whole text: a field's display text is a memo's first words on one line.
    if (c->Tipo() == TTipoComponente::MemoDB && c->Formato.isEmpty()) {
        const QVariant v = p->Valore(c->Campo);
        return v.isNull() ? QString() : v.toString();
    }
    if (c->Tipo() != TTipoComponente::XDBText && c->Formato.isEmpty())
        return p->Testo(c->Campo);
    const QVariant v = p->Valore(c->Campo);
    if (v.isNull())
        return QString();
    if (c->Tipo() != TTipoComponente::XDBText)
        return TestoConFormato(v, c->Formato);
    // The dictionary speaks of the dataset's field, whatever alias the pipeline gives it.
    auto *foto = dynamic_cast<TFotoRecord *>(p);
    // A snapshot is no TPipelineDB, so the dictionary is reached through the live pipeline behind
    // it. That pipeline may be one record ahead, which does not matter here: from it come just the
    // dataset and field name, while value and text are read from p.
    auto *db = dynamic_cast<TPipelineDB *>(foto ? foto->Origine() : p);
    TField *f = db ? db->Campo(c->Campo) : nullptr;
    TDataSet *ds = f ? f->DataSet() : nullptr;
    const QString campo = f ? f->FieldName() : QString();
    // The dictionary's number kind wins; without one the component's named kind holds, and failing
    // both the format is used as a mask. With ds null, for a pipeline that is not a database one,
    // the dictionary is not consulted for the kind.
    const TFormatoNumero k = FormatoXDBText(ds, campo, FormatoNumeroDaNome(c->Formato));
    const QString maschera = k != fnNessuno ? Formati().GetDisplay(k) : Maschera(c->Formato);
    const QString testo = maschera.isEmpty() ? p->Testo(c->Campo) : ConMaschera(v, maschera);
    return TestoXDBText(ds, campo, testo);
}

void TGeneratoreReport::AggiungiPipeline(TPipelineReport *p)
{
    // Stores the bare pointer: the caller keeps the pipeline alive through Genera, and a second
    // one of the same name takes the first one's place.
    FPipeline.insert(p->Nome.toLower(), p);
}

TPipelineReport *TGeneratoreReport::Pipeline(const QString &nome, TOggettoReport *chi) const
{
    if (nome.isEmpty())
        return nullptr;
    TPipelineReport *p = FPipeline.value(nome.toLower());
    if (!p)
        throw ERBException(QStringLiteral("Il componente '%1' legge la pipeline '%2', che il report non ha.")
                                .arg(chi->Nome, nome));
    return p;
}

bool TGeneratoreReport::Visibile(TOggettoReport *o, TPipelineReport *pipeline)
{
    // The hook runs first because it may change Visible or the expression, and both are read after
    // it. It runs even for an object that turns out hidden.
    if (o->BeforePrint)
        o->BeforePrint(o);
    if (!o->Visible)
        return false;
    if (o->EspressioneVisibile.isEmpty())
        return true;
    const QVariant v = Valuta(o->EspressioneVisibile, o, pipeline);
    // A null (a field without a value) hides; anything but a truth value is the template's fault.
    if (v.isNull())
        return false;
    if (v.typeId() != QMetaType::Bool)
        throw ERBException(QStringLiteral("L'espressione di visibilità dell'oggetto '%1' deve dare True o False, non '%2'.")
                               .arg(o->Nome, TestoValoreReport(v)));
    return v.toBool();
}

// Adds to campi the main pipeline's fields that the text reads. False means that this cannot be
// known, and the caller then has to keep every field.
bool TGeneratoreReport::CampiEspressione(const QString &testo, const QString &propria, const QString &principale,
                                         QSet<QString> &campi)
{
    if (testo.isEmpty())
        return true;
    auto it = FEspressioni.constFind(testo);
    if (it == FEspressioni.cend()) {
        try {
            it = FEspressioni.insert(testo, TRBEspressione::Analizza(testo));
        } catch (const ERBException &) {
            // The print itself names the fault, with the object, when it meets the expression.
            return false;
        }
    }
    // A field without a pipeline counts as one of propria. With propria and principale both
    // "righe", Totale goes in as "totale", while Nome of pipeline Clienti is left out.
    for (const auto &[pipeline, campo] : it->Campi())
        if ((pipeline.isEmpty() ? propria : pipeline.toLower()) == principale)
            campi.insert(campo.toLower());
    return true;
}

bool TGeneratoreReport::CampiLetti(const TOggettoReport &o, const QString &propria, const QString &principale,
                                   QSet<QString> &campi)
{
    // A hook may change what the object reads (its field, its expressions) as it prints.
    return !o.BeforePrint && CampiEspressione(o.EspressioneVisibile, propria, principale, campi);
}

bool TGeneratoreReport::CampiLetti(const std::vector<std::unique_ptr<TComponenteReport>> &lista,
                                   const QString &principale, QSet<QString> &campi)
{
    for (const auto &cp : lista) {
        const TComponenteReport &c = *cp;
        // A subreport walks a pipeline of its own, its bands reading whatever they name.
        if (c.Tipo() == TTipoComponente::SottoReport)
            return false;
        const QString propria = c.Pipeline.isEmpty() ? principale : c.Pipeline.toLower();
        if (!CampiLetti(c, propria, principale, campi))
            return false;
        switch (c.Tipo()) {
        case TTipoComponente::TestoDB:
        case TTipoComponente::XDBText:
        case TTipoComponente::MemoDB:
        case TTipoComponente::Immagine:
        case TTipoComponente::Barcode:
            if (!c.Campo.isEmpty() && propria == principale)
                campi.insert(c.Campo.toLower());
            break;
        case TTipoComponente::Calcolo:
            if (!CampiEspressione(c.Espressione, propria, principale, campi))
                return false;
            break;
        case TTipoComponente::Regione:
            if (!CampiLetti(c.Figli, principale, campi))
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

QString TGeneratoreReport::TestoDi(TComponenteReport *c, TPipelineReport *principale)
{
    switch (c->Tipo()) {
    case TTipoComponente::Etichetta:
        return c->Testo;
    case TTipoComponente::TestoDB:
    case TTipoComponente::XDBText:
    case TTipoComponente::MemoDB: {
        TPipelineReport *p = c->Pipeline.isEmpty() ? principale : Pipeline(c->Pipeline, c);
        if (!p)
            throw ERBException(QStringLiteral("Il componente '%1' legge un campo ma il report non ha una pipeline.").arg(c->Nome));
        return TestoCampo ? TestoCampo(c, p) : TestoCampoPredefinito(c, p);
    }
    case TTipoComponente::Calcolo:
        return TestoConFormato(Valuta(c->Espressione, c, c->Pipeline.isEmpty() ? principale : Pipeline(c->Pipeline, c)),
                               c->Formato);
    case TTipoComponente::Variabile:
        switch (c->Variabile) {
        case TTipoVariabile::Data: return Adesso.date().toString(QStringLiteral("dd/MM/yyyy"));
        case TTipoVariabile::Ora: return Adesso.time().toString(QStringLiteral("hh:mm:ss"));
        case TTipoVariabile::DataOra: return Adesso.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        default: return QString();
        }
    default:
        return QString();
    }
}

void TGeneratoreReport::Sottoreport(TComponenteReport *c, QPointF origine, QList<TIstanza> &seguito, int profondita)
{
    if (profondita >= ProfonditaMassima)
        throw ERBException(QStringLiteral("Il sottoreport '%1' richiama se stesso o è annidato troppo a fondo.").arg(c->Nome));
    TReport &sotto = *c->Sottoreport;
    // Looked up by name, so a subreport in a group foot that names the main pipeline gets the
    // snapshot put there by piede, and walks that one record.
    TPipelineReport *p = Pipeline(sotto.Pipeline, c);
    // The shift is horizontal alone: the subreport's bands follow the printing band as instances
    // of their own, and their vertical position is settled when they are placed.
    auto sposta = [&](QList<TIstanza> lista) {
        for (TIstanza &i : lista) {
            for (TOp &op : i.Op) {
                op.R.translate(origine.x(), 0);
                op.Percorso.translate(origine.x(), 0);
            }
            seguito << i;
        }
    };
    if (sotto.Titolo)
        sposta(Costruisci(sotto.Titolo.get(), p, profondita + 1));
    if (sotto.Dettaglio) {
        if (p) {
            // The pipeline is opened and walked from its start at each printing of the component.
            // The catch closes it before passing the error on, so a failure does not leave it
            // open.
            p->Apri();
            try {
                for (; !p->Eof(); p->Successivo())
                    sposta(Costruisci(sotto.Dettaglio.get(), p, profondita + 1));
            } catch (...) {
                p->Chiudi();
                throw;
            }
            p->Chiudi();
        } else {
            sposta(Costruisci(sotto.Dettaglio.get(), nullptr, profondita + 1));
        }
    }
    if (sotto.Riepilogo)
        sposta(Costruisci(sotto.Riepilogo.get(), p, profondita + 1));
}

void TGeneratoreReport::Componenti(const std::vector<std::unique_ptr<TComponenteReport>> &lista, QPointF origine,
                                   TPipelineReport *pipeline, TIstanza &ist, QList<TIstanza> &seguito, int profondita)
{
    for (const auto &cp : lista) {
        TComponenteReport *c = cp.get();
        // A component's expressions read its own pipeline when it names one.
        if (!Visibile(c, c->Tipo() != TTipoComponente::SottoReport && !c->Pipeline.isEmpty() ? Pipeline(c->Pipeline, c)
                                                                                               : pipeline))
            continue;
        QRectF r(MmInUnita(c->Posizione.x()) + origine.x(), MmInUnita(c->Posizione.y()) + origine.y(),
                 MmInUnita(c->Posizione.width()), MmInUnita(c->Posizione.height()));
        TOp op;
        op.R = r;
        op.Spessore = MmInUnita(c->Spessore);
        if (c->IsTesto()) {
            op.Tipo = TOp::OpTesto;
            op.Font = c->Font;
            op.Allineamento = int(c->Allineamento);
            if (c->Tipo() == TTipoComponente::Variabile
                && (c->Variabile == TTipoVariabile::NumeroPagina || c->Variabile == TTipoVariabile::TotalePagine
                    || c->Variabile == TTipoVariabile::PaginaDiTotale)) {
                // Just the component is remembered: its number and its OnGetText wait until the
                // pages are counted, so the report must stay alive and unchanged until the drawing
                // pass.
                op.Variabile = c;
            } else {
                op.Testo = TestoDi(c, pipeline);
                if (c->OnGetText)
                    c->OnGetText(c, op.Testo);
            }
            if (c->Tipo() == TTipoComponente::MemoDB) {
                op.ACapo = true;
                if (c->AltezzaDinamica) {
                    // Lines as the memo's width wraps them; the band grows to hold them.
                    const QFontMetricsF fm(FontReport(c->Font));
                    op.AltezzaRiga = fm.lineSpacing();
                    for (const QString &par : op.Testo.split(QLatin1Char('\n'))) {
                        QString riga;
                        for (const QString &parola : par.split(QLatin1Char(' '))) {
                            const QString prova = riga.isEmpty() ? parola : riga + QLatin1Char(' ') + parola;
                            // A word joins the line while the line still fits. With a width of
                            // 100, "aaa bbb" at 85 stays together and "aaa bbb ccc" at 130 sends
                            // ccc to a new line; a word wider than the memo gets a line to itself,
                            // uncut.
                            if (!riga.isEmpty() && fm.horizontalAdvance(prova) > r.width()) {
                                op.Righe << riga;
                                riga = parola;
                            } else {
                                riga = prova;
                            }
                        }
                        // Closes the paragraph's last line, and for an empty paragraph adds an
                        // empty one, so blank lines keep their height.
                        op.Righe << riga;
                    }
                    op.R.setHeight(std::max(r.height(), op.Righe.size() * op.AltezzaRiga));
                }
            }
        } else {
            switch (c->Tipo()) {
            case TTipoComponente::Linea: op.Tipo = TOp::OpLinea; break;
            case TTipoComponente::Rettangolo: op.Tipo = TOp::OpRettangolo; break;
            case TTipoComponente::Immagine: {
                op.Tipo = TOp::OpImmagine;
                // A field takes precedence over a file. Field data that does not decode leaves a
                // null image, which the drawing pass skips, while an unreadable file stops the
                // print.
                if (!c->Campo.isEmpty()) {
                    TPipelineReport *p = c->Pipeline.isEmpty() ? pipeline : Pipeline(c->Pipeline, c);
                    if (p)
                        op.Immagine.loadFromData(p->Valore(c->Campo).toByteArray());
                } else if (!c->FileImmagine.isEmpty() && !op.Immagine.load(c->FileImmagine)) {
                    throw ERBException(QStringLiteral("L'immagine '%1' del componente '%2' non può essere letta.")
                                            .arg(c->FileImmagine, c->Nome));
                }
                break;
            }
            case TTipoComponente::Barcode: {
                QString dati = c->Testo;
                if (!c->Campo.isEmpty()) {
                    TPipelineReport *p = c->Pipeline.isEmpty() ? pipeline : Pipeline(c->Pipeline, c);
                    dati = p ? p->Testo(c->Campo) : QString();
                }
                if (dati.isEmpty())
                    continue;
                TBarcodeVettoriale b;
                QString errore;
                if (!DisegnaBarcode(c->TipoBarcode, dati, b, errore))
                    throw ERBException(QStringLiteral("Il codice a barre '%1' non può essere stampato: %2").arg(c->Nome, errore));
                // zint's units scaled into the component, its proportions kept.
                const double s = std::min(r.width() / b.Dimensione.width(), r.height() / b.Dimensione.height());
                // As an example of s, a component of 200 by 100 and a code of 50 by 50 give min(4,
                // 2) = 2, so the code prints 100 by 100 from the component's top left.
                QTransform t;
                t.translate(r.x(), r.y());
                t.scale(s, s);
                op.Tipo = TOp::OpBarre;
                op.Percorso = t.map(b.Barre);
                for (const auto &testo : b.Testi) {
                    TOp ot;
                    ot.Tipo = TOp::OpTesto;
                    const double h = testo.Altezza * s;
                    ot.R = QRectF(r.x() + testo.Centro.x() * s - testo.Larghezza * s / 2,
                                  r.y() + testo.Centro.y() * s - h, testo.Larghezza * s, h * 1.2);
                    ot.Font = QStringLiteral("Arial %1").arg(h * 72.0 / UnitaPerPollice, 0, 'f', 1);
                    ot.Allineamento = int(Qt::AlignHCenter | Qt::AlignBottom);
                    ot.Testo = testo.Testo;
                    ist.Op << ot;
                }
                break;
            }
            case TTipoComponente::Regione:
                op.Tipo = TOp::OpRettangolo;
                // Zero thickness keeps the region itself from being drawn, by the test below; it
                // only gives its children their origin. They join the same instance, so a growing
                // memo inside it stretches the band.
                op.Spessore = 0;
                Componenti(c->Figli, r.topLeft(), pipeline, ist, seguito, profondita);
                break;
            case TTipoComponente::SottoReport:
                Sottoreport(c, QPointF(r.x(), 0), seguito, profondita);
                continue;
            default:
                continue;
            }
        }
        // A rectangle without thickness is dropped here, since Qt would draw a pen of width 0 as a
        // thin line.
        if (op.Tipo != TOp::OpRettangolo || op.Spessore > 0)
            ist.Op << op;
        if (!op.Righe.isEmpty())
            ist.Altezza = std::max(ist.Altezza, op.R.bottom());
    }
}

QList<TGeneratoreReport::TIstanza> TGeneratoreReport::Costruisci(TBandaReport *b, TPipelineReport *pipeline, int profondita)
{
    QList<TIstanza> r;
    // BeforePrint runs inside Visibile, before the components are read. A missing or hidden band
    // gives an empty list, which the callers place as nothing.
    if (!b || !Visibile(b, pipeline))
        return r;
    TIstanza ist;
    ist.Banda = b->Nome;
    // One column or none counts as full width, so the detail then goes through the ordinary path
    // of Metti, where it can be split.
    ist.Dettaglio = b->Tipo() == TTipoBanda::Dettaglio && b->Colonne.size() > 1;
    ist.Colonne = b->Colonne;
    QList<TIstanza> seguito;
    Componenti(b->Componenti, QPointF(0, 0), pipeline, ist, seguito, profondita);
    const double fissa = MmInUnita(b->Altezza);
    // Growing memos make the band grow.
    ist.Altezza = std::max(fissa, ist.Altezza);
    // The band comes first and its subreports' bands after it; MettiConSeguito relies on this
    // order.
    r << ist;
    r << seguito;
    return r;
}

// The layout of band instances on pages, and the pages' drawing once the count is known.
struct TGeneratoreReport::TStato {
    TStato(TGeneratoreReport &g, TReport &r, TPipelineReport *p) : G(g), R(r), P(p) {}
    TGeneratoreReport &G;
    TReport &R;
    TPipelineReport *P;
    QList<QList<TOp>> Pagine;
    // Y is the next free height, Limite the lowest a band may reach, Alto the first height below
    // title and header, Sinistra the left margin.
    double Y = 0, Limite = 0, Alto = 0, Sinistra = 0;
    // True while the page holds nothing but title and header; it keeps a band that cannot fit from
    // asking for page after page.
    bool PaginaVuota = true;
    // The title's instances, placed at the top of the first page, above its header.
    QList<TIstanza> Titolo;
    // Next column to fill; above 0 a row is open and Y still marks its top, with FondoRiga as its
    // lowest edge so far.
    int Colonna = 0;
    double FondoRiga = 0;
    bool Annullato = false;

    // Moves the instance's drawings on to the page.
    void Piazza(TIstanza &ist, double x, double y)
    {
        QList<TOp> &pagina = Pagine.last();
        for (TOp &op : ist.Op) {
            // Turns band coordinates into page ones. The drawings are moved out, so an instance
            // can be placed once, but its Altezza stays for the caller to advance by.
            op.R.translate(x, y);
            if (!op.Percorso.isEmpty())
                op.Percorso.translate(x, y);
            pagina << std::move(op);
        }
        ist.Op.clear();
    }

    void ChiudiRiga()
    {
        if (Colonna > 0) {
            Y = FondoRiga;
            Colonna = 0;
        }
    }

    void ChiudiPagina()
    {
        if (Pagine.isEmpty())
            return;
        ChiudiRiga();
        const double fondo = MmInUnita(R.PaginaEffettiva().height() - R.Margini.bottom());
        for (TIstanza &i : G.Costruisci(R.PiePagina.get(), P))
            Piazza(i, Sinistra, fondo - i.Altezza);
    }

    void NuovaPagina()
    {
        // The old page's foot must go in first, because Piazza writes to the last page of the
        // list.
        ChiudiPagina();
        Pagine << QList<TOp>();
        // A progress callback that returns false ends the print: Genera catches the EAbort and
        // returns false.
        if (G.OnProgresso && !G.OnProgresso(QStringLiteral("Stampo la pagina %1").arg(Pagine.size())))
            throw EAbort(QString());
        Alto = MmInUnita(R.Margini.top());
        Sinistra = MmInUnita(R.Margini.left());
        Y = Alto;
        // The foot's designed height is taken from the usable space beforehand: on a page of 297
        // mm, with a bottom margin of 10 and a foot of 15, bands stop at 272 mm.
        const double piede = R.PiePagina && R.PiePagina->Visible ? MmInUnita(R.PiePagina->Altezza) : 0;
        Limite = MmInUnita(R.PaginaEffettiva().height() - R.Margini.bottom()) - piede;
        for (TIstanza &i : Titolo) {
            // The 1e-6 here and in the tests below absorbs rounding, so a band that fits exactly
            // is not pushed out by a sum of doubles.
            if (Y + i.Altezza > Limite + 1e-6)
                throw ERBException(QStringLiteral("La banda '%1' è più alta della pagina.").arg(i.Banda));
            const double h = i.Altezza;
            Piazza(i, Sinistra, Y);
            Y += h;
        }
        Titolo.clear();
        for (TIstanza &i : G.Costruisci(R.Intestazione.get(), P)) {
            Piazza(i, Sinistra, Y);
            Y += i.Altezza;
        }
        Alto = Y;
        PaginaVuota = true;
    }

    void Metti(TIstanza ist)
    {
        if (ist.Dettaglio) {
            // Columns fill left to right; the row is as tall as its tallest record.
            if (Colonna == 0 && Y + ist.Altezza > Limite + 1e-6)
                NuovaPagina();
            // A record too tall for what is left takes the new page's first column, and the row it
            // would have joined ends as it is.
            if (Colonna > 0 && Y + ist.Altezza > Limite + 1e-6) {
                ChiudiRiga();
                NuovaPagina();
            }
            // In a row from Y 100, records of 30, 50 and 20 take FondoRiga to 150, where the next
            // row starts.
            FondoRiga = std::max(Colonna == 0 ? Y : FondoRiga, Y + ist.Altezza);
            Piazza(ist, Sinistra + MmInUnita(ist.Colonne[Colonna]), Y);
            PaginaVuota = false;
            if (++Colonna == ist.Colonne.size())
                ChiudiRiga();
            return;
        }
        ChiudiRiga();
        for (;;) {
            if (Y + ist.Altezza <= Limite + 1e-6) {
                const double h = ist.Altezza;
                Piazza(ist, Sinistra, Y);
                Y += h;
                PaginaVuota = false;
                return;
            }
            TIstanza resto;
            // First a split is tried: what fits stays and the remainder of the memos goes round
            // the loop again on the next page.
            if (ist.Dividi(Limite - Y, resto)) {
                Piazza(ist, Sinistra, Y);
                NuovaPagina();
                ist = resto;
                continue;
            }
            // A band that neither splits nor fits on an empty page would not fit on the next one
            // either, so it stops the print here.
            if (PaginaVuota)
                throw ERBException(QStringLiteral("La banda '%1' è più alta della pagina.").arg(ist.Banda));
            NuovaPagina();
        }
    }

    // A band and what its subreports print after it: the band does not stay alone at the foot of
    // a page, it goes on with its first row.
    void MettiConSeguito(QList<TIstanza> &&lista)
    {
        if (lista.size() > 1 && !lista[0].Dettaglio) {
            const double h = lista[0].Altezza + lista[1].Altezza;
            ChiudiRiga();
            // Breaks only when something is on the page, the two do not fit here and a fresh page
            // would hold them. With Y 900, Limite 1000, Alto 100 and heights 60 and 80, 1040
            // passes the limit and 240 does not, so a new page starts.
            if (!PaginaVuota && Y + h > Limite + 1e-6 && Alto + h <= Limite + 1e-6)
                NuovaPagina();
        }
        for (TIstanza &i : lista)
            Metti(std::move(i));
    }

    void MettiInsieme(const QList<TIstanza> &blocco)
    {
        double h = 0;
        for (const TIstanza &i : blocco)
            h += i.Altezza;
        ChiudiRiga();
        // A block too tall for a whole page is not moved; it starts here and Metti breaks it as it
        // would other bands.
        if (!PaginaVuota && Y + h > Limite + 1e-6 && Alto + h <= Limite + 1e-6)
            NuovaPagina();
        for (const TIstanza &i : blocco)
            Metti(i);
    }
};

bool TGeneratoreReport::Genera(TDocumentoReport &documento)
{
    // Emptied at once, so a cancelled print leaves no pages from an earlier one.
    documento = TDocumentoReport();
    TPipelineReport *p = FReport.Pipeline.isEmpty() ? nullptr : Pipeline(FReport.Pipeline, &FReport);
    TStato s(*this, FReport, p);
    const int nGruppi = int(FReport.Gruppi.size());
    // Instances of the keep-together group being printed, placed as one block when it ends.
    QList<TIstanza> blocco;
    // Index of the outermost group being held together, or -1; while it is set, metti collects in
    // blocco and places nothing.
    int gruppoInsieme = -1;
    auto metti = [&](QList<TIstanza> &&lista) {
        if (gruppoInsieme >= 0)
            blocco << lista;
        else
            s.MettiConSeguito(std::move(lista));
    };
    // The expression has precedence over the field; with neither expression nor pipeline the key
    // is a null that does not change.
    auto chiave = [&](TGruppoReport *g) -> QVariant {
        if (!g->Espressione.isEmpty())
            return Valuta(g->Espressione, g, p);
        return p ? p->Valore(g->Campo) : QVariant();
    };
    // Feet with something to print or run keep each record for when the group ends.
    bool fotoPiedi = false;
    for (const auto &g : FReport.Gruppi)
        fotoPiedi |= !g->Piede->Componenti.empty() || g->Piede->BeforePrint || g->Piede->Altezza > 0
                     || !g->Piede->EspressioneVisibile.isEmpty();
    fotoPiedi &= p != nullptr;
    std::unique_ptr<TFotoRecord> ultimo;
    std::shared_ptr<TCampiFoto> campiFoto;
    const QString nomePrincipale = FReport.Pipeline.toLower();
    // What the snapshots keep, once per print: the fields the feet read or, when a hook or an
    // evaluator of the caller's may read any, all of them.
    auto preparaFoto = [&] {
        campiFoto = std::make_shared<TCampiFoto>();
        campiFoto->Campi = p->Campi();
        QSet<QString> letti;
        // TestoCampo or a replaced evaluator may read fields unseen here, so either keeps them
        // all. Once tutti is true the || stops the remaining analysis.
        bool tutti = TestoCampo || !Valutatore.target<TValutatoreModelli>();
        for (const auto &g : FReport.Gruppi)
            tutti = tutti || !CampiLetti(*g->Piede, nomePrincipale, nomePrincipale, letti)
                    || !CampiLetti(g->Piede->Componenti, nomePrincipale, letti);
        for (int i = 0; i < campiFoto->Campi.size(); ++i) {
            const QString alias = campiFoto->Campi[i].toLower();
            // The first of equal names wins, as a search from the first field would find it.
            if ((tutti || letti.contains(alias)) && !campiFoto->Posto.contains(alias)) {
                campiFoto->Posto.insert(alias, campiFoto->Indici.size());
                campiFoto->Indici << i;
            }
        }
    };
    // A group's foot, once, on the group's last record: the kept one stands in for the pipeline,
    // under its name too.
    auto piede = [&](int k) {
        TBandaReport *b = FReport.Gruppi[size_t(k)]->Piede.get();
        if (!ultimo)
            return Costruisci(b, p);
        // Expressions and components that name the main pipeline must find the snapshot as well.
        // The live one goes back on both ways out, or the next record would be read from the old
        // copy.
        FPipeline.insert(nomePrincipale, ultimo.get());
        try {
            QList<TIstanza> r = Costruisci(b, ultimo.get());
            FPipeline.insert(nomePrincipale, p);
            return r;
        } catch (...) {
            FPipeline.insert(nomePrincipale, p);
            throw;
        }
    };
    auto chiudiGruppi = [&](int dal) {
        // Feet go from the innermost group outwards: with three groups and dal 1, group 2 and then
        // group 1. A held group's foot joins its block before the block is placed.
        for (int k = nGruppi - 1; k >= dal; --k) {
            metti(piede(k));
            if (gruppoInsieme == k) {
                s.MettiInsieme(blocco);
                blocco.clear();
                gruppoInsieme = -1;
            }
        }
    };
    try {
        // Opened before the title is built, so title and first header can read the first record.
        if (p)
            p->Apri();
        s.Titolo = Costruisci(FReport.Titolo.get(), p);
        s.NuovaPagina();
        QList<QVariant> chiavi;
        bool primo = true;
        const bool conDati = p != nullptr;
        bool fatto = false;
        while (conDati ? !p->Eof() : !fatto) {
            QList<QVariant> nuove;
            for (const auto &g : FReport.Gruppi)
                nuove << chiave(g.get());
            // cambia is the outermost group whose key changed, and the groups inside it restart
            // too. Keys A,1 then A,2 give 1; A,1 then B,1 give 0, although the inner key is the
            // same. The first record opens them all.
            int cambia = primo ? 0 : nGruppi;
            for (int k = 0; k < nGruppi && !primo; ++k)
                if (nuove[k] != chiavi[k]) {
                    cambia = k;
                    break;
                }
            // The pipeline already stands on the new record here, which is why the feet read
            // ultimo.
            if (!primo)
                chiudiGruppi(cambia);
            for (int k = cambia; k < nGruppi; ++k) {
                TGruppoReport *g = FReport.Gruppi[size_t(k)].get();
                // No break for the first record, on a page still empty, or inside a held block,
                // whose place is decided as a whole.
                if (g->NuovaPagina && !primo && !s.PaginaVuota && gruppoInsieme < 0)
                    s.NuovaPagina();
                // Set before the head is built, so the head belongs to the block; groups inside a
                // held one join it.
                if (g->TieniInsieme && gruppoInsieme < 0)
                    gruppoInsieme = k;
                metti(Costruisci(g->Testa.get(), p));
            }
            chiavi = nuove;
            primo = false;
            metti(Costruisci(FReport.Dettaglio.get(), p));
            if (fotoPiedi) {
                if (!campiFoto)
                    preparaFoto();
                // Taken after the detail and before Successivo, while the pipeline is still on
                // this record. By now the ended groups' feet have used the older copy.
                ultimo = std::make_unique<TFotoRecord>(*p, campiFoto);
            }
            if (conDati)
                p->Successivo();
            fatto = true;
        }
        // With no records at all no group was opened, so there is no foot to print.
        if (!primo)
            chiudiGruppi(0);
        s.MettiConSeguito(Costruisci(FReport.Riepilogo.get(), p));
        // The last page's foot is built before the pipeline closes, because it may read fields.
        s.ChiudiPagina();
        if (p)
            p->Chiudi();
    } catch (const EAbort &) {
        if (p)
            p->Chiudi();
        return false;
    } catch (...) {
        if (p)
            p->Chiudi();
        throw;
    }

    // The pages drawn, page variables now known.
    const int totale = int(s.Pagine.size());
    const QSizeF mm = FReport.PaginaEffettiva();
    const QSizeF unita(MmInUnita(mm.width()), MmInUnita(mm.height()));
    documento.NomeDocumento = FReport.NomeDocumento;
    documento.DimensionePagina = mm;
    QHash<QString, QFont> fonts;
    for (int n = 0; n < totale; ++n) {
        TPaginaReport pagina;
        pagina.Dimensione = unita * (72.0 / UnitaPerPollice);
        QPainter pt(&pagina.Disegno);
        pt.setRenderHint(QPainter::Antialiasing);
        // A new painter starts with its own font and pen, so what is remembered about them
        // restarts with the page.
        QString fontAttivo;
        bool pennaTesto = false;
        for (TOp &op : s.Pagine[n]) {
            switch (op.Tipo) {
            case TOp::OpTesto: {
                if (op.Variabile) {
                    switch (op.Variabile->Variabile) {
                    case TTipoVariabile::NumeroPagina: op.Testo = QString::number(n + 1); break;
                    case TTipoVariabile::TotalePagine: op.Testo = QString::number(totale); break;
                    default: op.Testo = QStringLiteral("Pagina %1 di %2").arg(n + 1).arg(totale); break;
                    }
                    if (op.Variabile->OnGetText)
                        op.Variabile->OnGetText(op.Variabile, op.Testo);
                }
                if (op.Font != fontAttivo) {
                    auto it = fonts.find(op.Font);
                    if (it == fonts.end())
                        it = fonts.insert(op.Font, FontReport(op.Font));
                    pt.setFont(*it);
                    fontAttivo = op.Font;
                }
                // Lines and rectangles leave their own pen behind, so black is set again before
                // the next text.
                if (!pennaTesto) {
                    pt.setPen(Qt::black);
                    pennaTesto = true;
                }
                auto scrivi = [&](const QRectF &r, const QString &t, int all) {
                    pt.drawText(r, all | (op.ACapo ? int(Qt::TextWordWrap) : 0), t);
                    pagina.Testi << TTestoPagina{QRectF(r.topLeft() * (72.0 / UnitaPerPollice), r.size() * (72.0 / UnitaPerPollice)),
                                                 op.Font, all, t};
                };
                if (!op.Righe.isEmpty()) {
                    // The lines were wrapped already; wrapping them again could break one that
                    // rounding makes a little too wide.
                    op.ACapo = false;
                    for (int i = 0; i < op.Righe.size(); ++i)
                        scrivi(QRectF(op.R.left(), op.R.top() + i * op.AltezzaRiga, op.R.width(), op.AltezzaRiga),
                               op.Righe[i], op.Allineamento & int(Qt::AlignHorizontal_Mask));
                } else if (!op.Testo.isEmpty()) {
                    scrivi(op.R, op.Testo, op.Allineamento);
                }
                break;
            }
            case TOp::OpLinea:
                pt.setPen(QPen(Qt::black, op.Spessore));
                pennaTesto = false;
                if (op.R.width() >= op.R.height())
                    pt.drawLine(QLineF(op.R.left(), op.R.center().y(), op.R.right(), op.R.center().y()));
                else
                    pt.drawLine(QLineF(op.R.center().x(), op.R.top(), op.R.center().x(), op.R.bottom()));
                break;
            case TOp::OpRettangolo:
                pt.setPen(QPen(Qt::black, op.Spessore));
                pennaTesto = false;
                pt.setBrush(Qt::NoBrush);
                pt.drawRect(op.R);
                break;
            case TOp::OpImmagine:
                if (!op.Immagine.isNull()) {
                    // Largest size that keeps the proportions, from the top left: an image of 200
                    // by 100 in a square of 100 prints 100 by 50.
                    const QSizeF dim = QSizeF(op.Immagine.size()).scaled(op.R.size(), Qt::KeepAspectRatio);
                    pt.drawImage(QRectF(op.R.topLeft(), dim), op.Immagine);
                }
                break;
            case TOp::OpBarre:
                pt.fillPath(op.Percorso, Qt::black);
                break;
            }
        }
        // The recording must be ended before the picture is given its bounds and copied into the
        // document.
        pt.end();
        pagina.Disegno.setBoundingRect(QRect(QPoint(0, 0), unita.toSize()));
        documento.Pagine << pagina;
    }
    return true;
}
