#include "reports/engine/modello_xml.h"

#include "reports/engine/pipeline_report.h"

#include <QFile>
#include <cmath>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
constexpr int VersioneModello = 1;
// A page larger than this (mm) is a mistake, not a sheet.
constexpr double MisuraMassima = 5000;
constexpr int AnnidamentoMassimo = 8;

struct TNomeTipo {
    TTipoComponente Tipo;
    const char *Nome;
};
constexpr TNomeTipo NomiComponenti[] = {
    {TTipoComponente::Etichetta, "Etichetta"},     {TTipoComponente::TestoDB, "TestoDB"},
    {TTipoComponente::XDBText, "XDBText"},         {TTipoComponente::MemoDB, "MemoDB"},
    {TTipoComponente::Calcolo, "Calcolo"},         {TTipoComponente::Variabile, "Variabile"},
    {TTipoComponente::Linea, "Linea"},             {TTipoComponente::Rettangolo, "Rettangolo"},
    {TTipoComponente::Immagine, "Immagine"},       {TTipoComponente::Barcode, "Barcode"},
    {TTipoComponente::Regione, "Regione"},         {TTipoComponente::SottoReport, "SottoReport"},
};
const char *NomiBande[] = {"Titolo", "Intestazione", "TestaGruppo", "Dettaglio", "PiedeGruppo", "Riepilogo", "PiePagina"};
const char *NomiVariabili[] = {"Data", "Ora", "DataOra", "Pagina", "TotalePagine", "PaginaDiTotale"};

QString Numero(double v)
{
    return QString::number(v, 'g', 10);
}

QString Allineamento(Qt::Alignment a)
{
    QStringList r;
    r << (a & Qt::AlignHCenter ? QStringLiteral("centro") : a & Qt::AlignRight ? QStringLiteral("destra") : QStringLiteral("sinistra"));
    r << (a & Qt::AlignVCenter ? QStringLiteral("mezzo") : a & Qt::AlignBottom ? QStringLiteral("basso") : QStringLiteral("alto"));
    return r.join(QLatin1Char(' '));
}

// --- writer

void ScriviOggetto(QXmlStreamWriter &w, const TOggettoReport &o)
{
    if (!o.Nome.isEmpty())
        w.writeAttribute(QStringLiteral("nome"), o.Nome);
    if (!o.Visible)
        w.writeAttribute(QStringLiteral("visibile"), QStringLiteral("False"));
    else if (!o.EspressioneVisibile.isEmpty())
        w.writeAttribute(QStringLiteral("visibile"), o.EspressioneVisibile);
}

void ScriviBanda(QXmlStreamWriter &w, const TBandaReport &b, const QString &elemento);

void ScriviComponente(QXmlStreamWriter &w, const TComponenteReport &c)
{
    QString nome;
    for (const auto &n : NomiComponenti)
        if (n.Tipo == c.Tipo())
            nome = QString::fromLatin1(n.Nome);
    w.writeStartElement(nome);
    ScriviOggetto(w, c);
    w.writeAttribute(QStringLiteral("x"), Numero(c.Posizione.x()));
    w.writeAttribute(QStringLiteral("y"), Numero(c.Posizione.y()));
    w.writeAttribute(QStringLiteral("larghezza"), Numero(c.Posizione.width()));
    w.writeAttribute(QStringLiteral("altezza"), Numero(c.Posizione.height()));
    if (c.IsTesto()) {
        w.writeAttribute(QStringLiteral("font"), c.Font);
        w.writeAttribute(QStringLiteral("allineamento"), Allineamento(c.Allineamento));
    }
    auto se = [&](const char *attr, const QString &v) {
        if (!v.isEmpty())
            w.writeAttribute(QString::fromLatin1(attr), v);
    };
    se("testo", c.Testo);
    se("campo", c.Campo);
    se("pipeline", c.Tipo() == TTipoComponente::SottoReport ? c.Sottoreport->Pipeline : c.Pipeline);
    se("formato", c.Formato);
    se("espressione", c.Espressione);
    se("file", c.FileImmagine);
    if (c.Tipo() == TTipoComponente::Variabile)
        w.writeAttribute(QStringLiteral("variabile"), QString::fromLatin1(NomiVariabili[int(c.Variabile)]));
    if (c.Tipo() == TTipoComponente::Barcode)
        w.writeAttribute(QStringLiteral("tipo"), c.TipoBarcode == TTipoBarcode::QR ? QStringLiteral("QR") : QStringLiteral("EAN13"));
    if (c.Tipo() == TTipoComponente::MemoDB && c.AltezzaDinamica)
        w.writeAttribute(QStringLiteral("dinamica"), QStringLiteral("True"));
    if (c.Tipo() == TTipoComponente::Linea || c.Tipo() == TTipoComponente::Rettangolo)
        w.writeAttribute(QStringLiteral("spessore"), Numero(c.Spessore));
    for (const auto &f : c.Figli)
        ScriviComponente(w, *f);
    if (c.Sottoreport)
        for (auto *b : {c.Sottoreport->Titolo.get(), c.Sottoreport->Dettaglio.get(), c.Sottoreport->Riepilogo.get()})
            if (b)
                ScriviBanda(w, *b, QStringLiteral("Banda"));
    w.writeEndElement();
}

void ScriviBanda(QXmlStreamWriter &w, const TBandaReport &b, const QString &elemento)
{
    w.writeStartElement(elemento);
    if (elemento == QLatin1String("Banda"))
        w.writeAttribute(QStringLiteral("tipo"), QString::fromLatin1(NomiBande[int(b.Tipo())]));
    ScriviOggetto(w, b);
    w.writeAttribute(QStringLiteral("altezza"), Numero(b.Altezza));
    if (b.AltezzaDinamica)
        w.writeAttribute(QStringLiteral("dinamica"), QStringLiteral("True"));
    if (!b.Colonne.isEmpty()) {
        QStringList c;
        for (double v : b.Colonne)
            c << Numero(v);
        w.writeAttribute(QStringLiteral("colonne"), c.join(QLatin1Char(';')));
    }
    for (const auto &c : b.Componenti)
        ScriviComponente(w, *c);
    w.writeEndElement();
}

// --- reader

class TLettore {
public:
    TLettore(const QByteArray &xml, const QString &file, const TOpzioniModello &opzioni)
        : X(xml), File(file), Opzioni(opzioni)
    {
    }

    std::unique_ptr<TReport> Leggi()
    {
        // Ours or not is decided on the root element alone.
        while (!X.atEnd() && X.readNext() != QXmlStreamReader::StartElement) {
        }
        if (X.hasError() || X.tokenType() != QXmlStreamReader::StartElement || X.name() != QLatin1String("ReportKP7"))
            throw ERBException(QStringLiteral("Il modello di stampa '%1' non è un modello di KP7 Lirra e non può essere "
                                               "letto: viene stampato il layout predefinito del report.")
                                    .arg(File));
        auto r = std::make_unique<TReport>();
        Oggetto = QStringLiteral("ReportKP7");
        Attributi({"versione", "nome", "pipeline"});
        const QString versione = X.attributes().value(QLatin1String("versione")).toString();
        if (versione != QString::number(VersioneModello))
            Errore(QStringLiteral("versione '%1' non gestita (attesa %2)").arg(versione).arg(VersioneModello));
        r->Nome = Attr("nome");
        r->Pipeline = Attr("pipeline");
        ControllaPipeline(r->Pipeline);
        LeggiReport(*r, 0);
        if (X.hasError())
            ErroreXml();
        return r;
    }

private:
    QXmlStreamReader X;
    QString File;
    const TOpzioniModello &Opzioni;
    QString Oggetto;

    [[noreturn]] void Errore(const QString &motivo)
    {
        throw ERBException(QStringLiteral("Il modello di stampa '%1' non può essere letto: riga %2, %3: %4.")
                                .arg(File)
                                .arg(X.lineNumber())
                                .arg(Oggetto, motivo));
    }
    [[noreturn]] void ErroreXml()
    {
        Errore(QStringLiteral("XML non valido (%1)").arg(X.errorString()));
    }

    QString Attr(const char *nome) const { return X.attributes().value(QLatin1String(nome)).toString(); }

    void Attributi(std::initializer_list<const char *> ammessi)
    {
        for (const QXmlStreamAttribute &a : X.attributes()) {
            bool ok = false;
            for (const char *n : ammessi)
                ok |= a.name() == QLatin1String(n);
            if (!ok)
                Errore(QStringLiteral("attributo '%1' sconosciuto").arg(a.name().toString()));
        }
    }

    double Misura(const char *nome, double predefinito, bool positiva = true)
    {
        const QString t = Attr(nome);
        if (t.isEmpty())
            return predefinito;
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            Errore(QStringLiteral("'%1' non è un numero valido per '%2'").arg(t, QLatin1String(nome)));
        if ((positiva && v < 0) || std::abs(v) > MisuraMassima)
            Errore(QStringLiteral("%1 = %2 è fuori misura").arg(QLatin1String(nome), t));
        return v;
    }

    bool Logico(const char *nome)
    {
        const QString t = Attr(nome);
        if (t.isEmpty() || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        Errore(QStringLiteral("'%1' non è True o False per '%2'").arg(t, QLatin1String(nome)));
    }

    // An expression that parses, and whose fields are the module's (when its pipelines are given):
    // a bare name reads the object's pipeline, Pipeline['Campo'] the named one.
    void Espressione(const QString &e, const QString &pipeline)
    {
        if (e.isEmpty())
            return;
        if (Opzioni.ControllaEspressione) {
            const QString err = Opzioni.ControllaEspressione(e);
            if (!err.isEmpty())
                Errore(QStringLiteral("espressione '%1' non valida: %2").arg(e, err));
        }
        if (!Opzioni.ControllaPipeline)
            return;
        TRBEspressione albero;
        try {
            albero = TRBEspressione::Analizza(e);
        } catch (const ERBException &) {
            return;  // a checker of the caller's own let it through
        }
        for (const auto &[nome, campo] : albero.Campi())
            ControllaCampo(nome.isEmpty() ? pipeline : nome, campo);
    }

    void LeggiOggetto(TOggettoReport &o, const QString &pipeline)
    {
        o.Nome = Attr("nome");
        if (!o.Nome.isEmpty())
            Oggetto = QStringLiteral("%1 '%2'").arg(X.name().toString(), o.Nome);
        const QString v = Attr("visibile");
        if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            o.Visible = false;
        else if (!v.isEmpty() && v.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0) {
            Espressione(v, pipeline);
            o.EspressioneVisibile = v;
        }
    }

    TPipelineReport *ControllaPipeline(const QString &nome)
    {
        if (!Opzioni.ControllaPipeline || nome.isEmpty())
            return nullptr;
        for (TPipelineReport *p : Opzioni.Pipeline)
            if (p->Nome.compare(nome, Qt::CaseInsensitive) == 0)
                return p;
        Errore(QStringLiteral("la pipeline '%1' non esiste").arg(nome));
    }

    void ControllaCampo(const QString &pipeline, const QString &campo)
    {
        if (!Opzioni.ControllaPipeline || campo.isEmpty())
            return;
        TPipelineReport *p = ControllaPipeline(pipeline);
        if (!p)
            Errore(QStringLiteral("il campo '%1' non ha una pipeline da cui leggere").arg(campo));
        if (!p->HaCampo(campo))
            Errore(QStringLiteral("il campo '%1' non esiste nella pipeline '%2'").arg(campo, p->Nome));
    }

    // The content of <ReportKP7> or of a subreport: page, bands, groups.
    void LeggiReport(TReport &r, int profondita)
    {
        while (X.readNextStartElement()) {
            const QString nome = X.name().toString();
            Oggetto = nome;
            if (nome == QLatin1String("Pagina") && profondita == 0) {
                Attributi({"larghezza", "altezza", "orizzontale", "carta", "margini", "documento", "stampante", "copie"});
                r.DimensionePagina = QSizeF(Misura("larghezza", 210), Misura("altezza", 297));
                if (r.DimensionePagina.width() <= 0 || r.DimensionePagina.height() <= 0)
                    Errore(QStringLiteral("la pagina non ha misure"));
                r.Orizzontale = Logico("orizzontale");
                r.CodiceCarta = int(Misura("carta", 9));
                const QString m = Attr("margini");
                if (!m.isEmpty()) {
                    const QStringList v = m.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    QList<double> n;
                    for (const QString &s : v) {
                        bool ok = false;
                        n << s.toDouble(&ok);
                        if (!ok || n.last() < 0 || n.last() > MisuraMassima)
                            Errore(QStringLiteral("'%1' non sono quattro margini validi").arg(m));
                    }
                    if (n.size() != 4)
                        Errore(QStringLiteral("'%1' non sono quattro margini validi").arg(m));
                    r.Margini = QMarginsF(n[0], n[1], n[2], n[3]);
                }
                r.NomeDocumento = Attr("documento");
                r.Stampante = Attr("stampante");
                r.Copie = int(Misura("copie", 1));
                X.skipCurrentElement();
            } else if (nome == QLatin1String("Banda")) {
                Attributi({"tipo", "nome", "visibile", "altezza", "dinamica", "colonne"});
                const QString tipo = Attr("tipo");
                int i = 0;
                while (i < 7 && tipo != QLatin1String(NomiBande[i]))
                    ++i;
                const auto t = TTipoBanda(i);
                if (i == 7 || t == TTipoBanda::TestaGruppo || t == TTipoBanda::PiedeGruppo
                    || (profondita > 0 && t != TTipoBanda::Titolo && t != TTipoBanda::Dettaglio && t != TTipoBanda::Riepilogo))
                    Errore(QStringLiteral("tipo di banda '%1' sconosciuto").arg(tipo));
                LeggiBanda(*r.Banda(t), r, profondita);
            } else if (nome == QLatin1String("Gruppo") && profondita == 0) {
                Attributi({"nome", "visibile", "campo", "espressione", "nuovaPagina", "tieniInsieme"});
                auto *g = r.AggiungiGruppo(QString(), Attr("campo"));
                LeggiOggetto(*g, r.Pipeline);
                g->Espressione = Attr("espressione");
                Espressione(g->Espressione, r.Pipeline);
                if (g->Campo.isEmpty() && g->Espressione.isEmpty())
                    Errore(QStringLiteral("il gruppo non dice su cosa cambia"));
                ControllaCampo(r.Pipeline, g->Campo);
                g->NuovaPagina = Logico("nuovaPagina");
                g->TieniInsieme = Logico("tieniInsieme");
                while (X.readNextStartElement()) {
                    const QString parte = X.name().toString();
                    Oggetto = parte;
                    if (parte == QLatin1String("TestaGruppo") || parte == QLatin1String("PiedeGruppo")) {
                        Attributi({"nome", "visibile", "altezza", "dinamica", "colonne"});
                        LeggiBanda(parte == QLatin1String("TestaGruppo") ? *g->Testa : *g->Piede, r, profondita);
                    } else {
                        Errore(QStringLiteral("elemento '%1' sconosciuto nel gruppo").arg(parte));
                    }
                }
            } else {
                Errore(QStringLiteral("elemento '%1' sconosciuto").arg(nome));
            }
        }
    }

    void LeggiBanda(TBandaReport &b, TReport &r, int profondita)
    {
        LeggiOggetto(b, r.Pipeline);
        b.Altezza = Misura("altezza", b.Altezza);
        b.AltezzaDinamica = Logico("dinamica");
        const QString colonne = Attr("colonne");
        if (!colonne.isEmpty())
            for (const QString &c : colonne.split(QLatin1Char(';'))) {
                bool ok = false;
                b.Colonne << c.toDouble(&ok);
                if (!ok || b.Colonne.last() < 0 || b.Colonne.last() > MisuraMassima)
                    Errore(QStringLiteral("'%1' non sono posizioni di colonna valide").arg(colonne));
            }
        if (profondita == 0 && b.Altezza > r.PaginaEffettiva().height() - r.Margini.top() - r.Margini.bottom())
            Errore(QStringLiteral("la banda è più alta della pagina"));
        const QString oggetto = Oggetto;
        while (X.readNextStartElement()) {
            b.Componenti.push_back(LeggiComponente(r, profondita));
            Oggetto = oggetto;
        }
    }

    std::unique_ptr<TComponenteReport> LeggiComponente(TReport &r, int profondita)
    {
        const QString nome = X.name().toString();
        Oggetto = nome;
        const TNomeTipo *tipo = nullptr;
        for (const auto &n : NomiComponenti)
            if (nome == QLatin1String(n.Nome))
                tipo = &n;
        if (!tipo)
            Errore(QStringLiteral("elemento '%1' sconosciuto").arg(nome));
        Attributi({"nome", "visibile", "x", "y", "larghezza", "altezza", "font", "allineamento", "testo", "campo",
                   "pipeline", "formato", "espressione", "file", "variabile", "tipo", "dinamica", "spessore"});
        auto c = std::make_unique<TComponenteReport>(tipo->Tipo);
        // A component's expressions read its own pipeline, else its report's.
        const QString propria = tipo->Tipo != TTipoComponente::SottoReport && !Attr("pipeline").isEmpty()
                                    ? Attr("pipeline")
                                    : r.Pipeline;
        LeggiOggetto(*c, propria);
        c->Posizione = QRectF(Misura("x", 0), Misura("y", 0), Misura("larghezza", 0), Misura("altezza", 0));
        if (!Attr("font").isEmpty())
            c->Font = Attr("font");
        const QString all = Attr("allineamento");
        if (!all.isEmpty()) {
            Qt::Alignment a;
            for (const QString &p : all.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (p == QLatin1String("sinistra")) a |= Qt::AlignLeft;
                else if (p == QLatin1String("centro")) a |= Qt::AlignHCenter;
                else if (p == QLatin1String("destra")) a |= Qt::AlignRight;
                else if (p == QLatin1String("alto")) a |= Qt::AlignTop;
                else if (p == QLatin1String("mezzo")) a |= Qt::AlignVCenter;
                else if (p == QLatin1String("basso")) a |= Qt::AlignBottom;
                else Errore(QStringLiteral("allineamento '%1' sconosciuto").arg(p));
            }
            c->Allineamento = a;
        }
        c->Testo = Attr("testo");
        c->Campo = Attr("campo");
        c->Formato = Attr("formato");
        c->Espressione = Attr("espressione");
        Espressione(c->Espressione, propria);
        c->FileImmagine = Attr("file");
        c->AltezzaDinamica = Logico("dinamica");
        c->Spessore = Misura("spessore", c->Spessore);
        const QString variabile = Attr("variabile");
        if (!variabile.isEmpty()) {
            int i = 0;
            while (i < 6 && variabile != QLatin1String(NomiVariabili[i]))
                ++i;
            if (i == 6)
                Errore(QStringLiteral("variabile '%1' sconosciuta").arg(variabile));
            c->Variabile = TTipoVariabile(i);
        }
        const QString barcode = Attr("tipo");
        if (barcode == QLatin1String("QR"))
            c->TipoBarcode = TTipoBarcode::QR;
        else if (!barcode.isEmpty() && barcode != QLatin1String("EAN13"))
            Errore(QStringLiteral("codice a barre '%1' sconosciuto").arg(barcode));
        if (tipo->Tipo == TTipoComponente::SottoReport) {
            if (profondita + 1 >= AnnidamentoMassimo)
                Errore(QStringLiteral("sottoreport annidati troppo a fondo"));
            c->Sottoreport = std::make_unique<TReport>();
            c->Sottoreport->Nome = c->Nome;
            c->Sottoreport->Pipeline = Attr("pipeline");
            ControllaPipeline(c->Sottoreport->Pipeline);
            LeggiReport(*c->Sottoreport, profondita + 1);
            return c;
        }
        c->Pipeline = Attr("pipeline");
        if (c->IsDB())
            ControllaCampo(c->Pipeline.isEmpty() ? r.Pipeline : c->Pipeline, c->Campo);
        const QString oggetto = Oggetto;
        while (X.readNextStartElement()) {
            if (tipo->Tipo != TTipoComponente::Regione)
                Errore(QStringLiteral("elemento '%1' non ammesso qui").arg(X.name().toString()));
            c->Figli.push_back(LeggiComponente(r, profondita));
            Oggetto = oggetto;
        }
        return c;
    }
};
}  // namespace

QByteArray ScriviModello(const TReport &r)
{
    QByteArray b;
    QXmlStreamWriter w(&b);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("ReportKP7"));
    w.writeAttribute(QStringLiteral("versione"), QString::number(VersioneModello));
    if (!r.Nome.isEmpty())
        w.writeAttribute(QStringLiteral("nome"), r.Nome);
    if (!r.Pipeline.isEmpty())
        w.writeAttribute(QStringLiteral("pipeline"), r.Pipeline);
    w.writeStartElement(QStringLiteral("Pagina"));
    w.writeAttribute(QStringLiteral("larghezza"), Numero(r.DimensionePagina.width()));
    w.writeAttribute(QStringLiteral("altezza"), Numero(r.DimensionePagina.height()));
    if (r.Orizzontale)
        w.writeAttribute(QStringLiteral("orizzontale"), QStringLiteral("True"));
    w.writeAttribute(QStringLiteral("carta"), QString::number(r.CodiceCarta));
    w.writeAttribute(QStringLiteral("margini"), QStringList{Numero(r.Margini.left()), Numero(r.Margini.top()),
                                                            Numero(r.Margini.right()), Numero(r.Margini.bottom())}
                                                    .join(QLatin1Char(' ')));
    if (!r.NomeDocumento.isEmpty())
        w.writeAttribute(QStringLiteral("documento"), r.NomeDocumento);
    if (!r.Stampante.isEmpty())
        w.writeAttribute(QStringLiteral("stampante"), r.Stampante);
    w.writeAttribute(QStringLiteral("copie"), QString::number(r.Copie));
    w.writeEndElement();
    for (auto *b : {r.Titolo.get(), r.Intestazione.get()})
        if (b)
            ScriviBanda(w, *b, QStringLiteral("Banda"));
    for (const auto &g : r.Gruppi) {
        w.writeStartElement(QStringLiteral("Gruppo"));
        ScriviOggetto(w, *g);
        if (!g->Campo.isEmpty())
            w.writeAttribute(QStringLiteral("campo"), g->Campo);
        if (!g->Espressione.isEmpty())
            w.writeAttribute(QStringLiteral("espressione"), g->Espressione);
        if (g->NuovaPagina)
            w.writeAttribute(QStringLiteral("nuovaPagina"), QStringLiteral("True"));
        if (g->TieniInsieme)
            w.writeAttribute(QStringLiteral("tieniInsieme"), QStringLiteral("True"));
        ScriviBanda(w, *g->Testa, QStringLiteral("TestaGruppo"));
        ScriviBanda(w, *g->Piede, QStringLiteral("PiedeGruppo"));
        w.writeEndElement();
    }
    for (auto *b : {r.Dettaglio.get(), r.Riepilogo.get(), r.PiePagina.get()})
        if (b)
            ScriviBanda(w, *b, QStringLiteral("Banda"));
    w.writeEndElement();
    w.writeEndDocument();
    return b;
}

void SalvaModello(const TReport &report, const QString &file)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(ScriviModello(report)) < 0 || !f.commit())
        throw ERBException(QStringLiteral("Il modello di stampa '%1' non può essere salvato: %2").arg(file, f.errorString()));
}

std::unique_ptr<TReport> LeggiModello(const QByteArray &xml, const QString &file, const TOpzioniModello &opzioni)
{
    return TLettore(xml, file, opzioni).Leggi();
}

std::unique_ptr<TReport> CaricaModello(const QString &file, const TOpzioniModello &opzioni)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw ERBException(QStringLiteral("Il modello di stampa '%1' non può essere aperto: %2").arg(file, f.errorString()));
    return LeggiModello(f.readAll(), file, opzioni);
}
