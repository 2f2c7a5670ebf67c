#include "reports/output/esportazione_quillon.h"

#include "base/errori.h"
#include "platform/foglio_xlsx.h"
#include "reports/engine/dispositivi_report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace {
constexpr double PuntiPerCarattere = 7.2;  // 10 characters per inch
constexpr double PuntiPerRigaTesto = 12.0; // 6 lines per inch
constexpr double TwipPerPunto = 20.0;
// Texts whose left edges are this close (points) share an Excel column.
constexpr double TolleranzaColonna = 3.0;

[[noreturn]] void ErroreScrittura(const QString &file, const QString &motivo)
{
    throw EXError(QStringLiteral("Il file '%1' non può essere scritto: %2").arg(file, motivo));
}

void Scrivi(QIODevice &uscita, const QByteArray &b)
{
    if (uscita.write(b) != b.size())
        throw EXError(QStringLiteral("Errore di scrittura: %1").arg(uscita.errorString()));
}

int AllineamentoOrizzontale(const TTestoPagina &t) { return t.Allineamento & int(Qt::AlignHorizontal_Mask); }

// The look of a font description, kept per description: the engine's fonts are few.
struct TStileFont {
    QString Famiglia;
    double Punti = 10;
    bool Grassetto = false, Corsivo = false, Sottolineato = false;
};

class TStiliFont {
public:
    const TStileFont &Stile(const QString &descrizione)
    {
        auto it = FStili.constFind(descrizione);
        if (it != FStili.constEnd())
            return *it;
        const QFont f = FontReport(descrizione);
        TStileFont s;
        s.Famiglia = f.family();
        s.Punti = f.pixelSize() * 72.0 / UnitaPerPollice;
        s.Grassetto = f.bold();
        s.Corsivo = f.italic();
        s.Sottolineato = f.underline();
        return *FStili.insert(descrizione, s);
    }

private:
    QHash<QString, TStileFont> FStili;
};

// ---- text

void AccodaTesto(QString &riga, const QString &testo, int colonna)
{
    // A text that would overlap the one before starts one space after it.
    const int minimo = riga.isEmpty() ? 0 : int(riga.size()) + 1;
    colonna = std::max(colonna, minimo);
    if (riga.size() < colonna)
        riga.append(QString(colonna - riga.size(), QLatin1Char(' ')));
    riga.append(testo);
}

// ---- RTF

void TestoRtf(QString &rtf, QStringView testo)
{
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            rtf += QLatin1Char('\\');
            rtf += c;
        } else if (u == '\t') {
            rtf += QLatin1String("\\tab ");
        } else if (u < 0x20) {
            rtf += QLatin1Char(' ');
        } else if (u < 0x80) {
            rtf += c;
        } else {
            // Signed 16 bits, as RTF counts them; "?" for readers without Unicode.
            rtf += QLatin1String("\\u") + QString::number(int(int16_t(u))) + QLatin1Char('?');
        }
    }
}

// ---- HTML

void TestoHtml(QString &html, QStringView testo)
{
    for (const QChar c : testo) {
        switch (c.unicode()) {
        case '&': html += QLatin1String("&amp;"); break;
        case '<': html += QLatin1String("&lt;"); break;
        case '>': html += QLatin1String("&gt;"); break;
        case '"': html += QLatin1String("&quot;"); break;
        default: html += c;
        }
    }
}

QString Mm(double punti) { return QString::number(punti * 25.4 / 72.0, 'f', 2) + QLatin1String("mm"); }

// A name beside `file` no one uses: the work file of a writer that names its file itself.
QString FileLavoroAccanto(const QString &file)
{
    const QFileInfo info(file);
    for (int i = 0; i < 100; ++i) {
        const QString nome = info.dir().filePath(QStringLiteral(".%1.%2.tmp")
                                                     .arg(info.fileName())
                                                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (!QFileInfo::exists(nome))
            return nome;
    }
    ErroreScrittura(file, QStringLiteral("nessun nome libero per il file di lavoro"));
}
}  // namespace

bool IntervalloPagine(int daPagina, int aPagina, int pagine, int &primo, int &ultimo, QString &errore)
{
    if (pagine <= 0) {
        errore = QStringLiteral("La stampa non contiene pagine da esportare.");
        return false;
    }
    if (daPagina > 0 && aPagina > 0 && daPagina > aPagina) {
        errore = QStringLiteral("L'intervallo di pagine non è valido: la pagina iniziale (%1) segue quella finale (%2).")
                     .arg(daPagina)
                     .arg(aPagina);
        return false;
    }
    primo = std::clamp(daPagina <= 0 ? 1 : daPagina, 1, pagine) - 1;
    ultimo = std::clamp(aPagina <= 0 ? pagine : aPagina, 1, pagine) - 1;
    if (primo > ultimo) {
        errore = QStringLiteral("L'intervallo di pagine non è valido: la pagina iniziale (%1) segue quella finale (%2).")
                     .arg(primo + 1)
                     .arg(ultimo + 1);
        return false;
    }
    return true;
}

QList<TRigaLettura> RigheLettura(const TPaginaReport &pagina)
{
    QList<const TTestoPagina *> testi;
    testi.reserve(pagina.Testi.size());
    for (const TTestoPagina &t : pagina.Testi)
        if (!t.Testo.isEmpty())
            testi << &t;
    std::stable_sort(testi.begin(), testi.end(), [](const TTestoPagina *a, const TTestoPagina *b) {
        return a->Rettangolo.top() < b->Rettangolo.top();
    });
    QList<TRigaLettura> righe;
    for (const TTestoPagina *t : testi) {
        const double centro = t->Rettangolo.center().y();
        if (righe.isEmpty() || centro >= righe.last().Basso) {
            TRigaLettura r;
            r.Alto = t->Rettangolo.top();
            r.Basso = std::max(t->Rettangolo.bottom(), r.Alto + 0.01);
            righe << r;
        }
        righe.last().Testi << t;
    }
    for (TRigaLettura &r : righe)
        std::stable_sort(r.Testi.begin(), r.Testi.end(), [](const TTestoPagina *a, const TTestoPagina *b) {
            return a->Rettangolo.left() < b->Rettangolo.left();
        });
    return righe;
}

void EsportaPdf(const TDocumentoReport &doc, int primo, int ultimo, const QString &file)
{
    TDocumentoReport parte;
    parte.NomeDocumento = doc.NomeDocumento;
    parte.DimensionePagina = doc.DimensionePagina;
    parte.Pagine = doc.Pagine.mid(primo, ultimo - primo + 1);
    ScriviPdf(parte, file);
}

void EsportaXlsx(const TDocumentoReport &doc, int primo, int ultimo, const QString &file)
{
    // Columns: the left edges of every text, close ones taken as one.
    std::vector<double> bordi;
    for (int p = primo; p <= ultimo; ++p)
        for (const TTestoPagina &t : doc.Pagine[p].Testi)
            if (!t.Testo.isEmpty())
                bordi.push_back(t.Rettangolo.left());
    std::sort(bordi.begin(), bordi.end());
    std::vector<double> colonne;
    for (double b : bordi)
        if (colonne.empty() || b - colonne.back() > TolleranzaColonna)
            colonne.push_back(b);
    const auto colonna = [&](double x) {
        const auto it = std::upper_bound(colonne.begin(), colonne.end(), x + 1e-9);
        return std::max(0, int(it - colonne.begin()) - 1);
    };

    struct TCella {
        int Riga, Colonna;
        QString Testo;
    };
    std::vector<TCella> celle;
    std::vector<int> larghezze(colonne.size(), 0);
    int riga = 0;
    for (int p = primo; p <= ultimo; ++p) {
        for (const TRigaLettura &r : RigheLettura(doc.Pagine[p])) {
            const size_t inizio = celle.size();
            for (const TTestoPagina *t : r.Testi) {
                const int c = colonna(t->Rettangolo.left());
                // Two texts of one line in the same column share its cell.
                if (celle.size() > inizio && celle.back().Colonna == c)
                    celle.back().Testo += QLatin1Char(' ') + t->Testo;
                else
                    celle.push_back({riga, c, t->Testo});
            }
            for (size_t i = inizio; i < celle.size(); ++i)
                larghezze[celle[i].Colonna] = std::max(larghezze[celle[i].Colonna], int(celle[i].Testo.size()));
            ++riga;
        }
    }

    const QString lavoro = FileLavoroAccanto(file);
    QString errore;
    {
        TFoglioXlsx foglio;
        if (!foglio.Crea(lavoro, errore))
            ErroreScrittura(file, errore);
        bool ok = true;
        for (size_t c = 0; c < larghezze.size() && ok; ++c)
            ok = foglio.Larghezza(int(c), std::clamp(larghezze[c] * 1.1 + 2, 4.0, 100.0), false);
        for (size_t i = 0; i < celle.size() && ok; ++i)
            ok = foglio.Testo(celle[i].Riga, celle[i].Colonna, celle[i].Testo, false);
        if (!foglio.Chiudi(errore)) {
            QFile::remove(lavoro);
            ErroreScrittura(file, errore);
        }
    }
    // rename(2) puts the new file in place of the old one at once.
    if (std::rename(QFile::encodeName(lavoro).constData(), QFile::encodeName(file).constData()) != 0) {
        const QString motivo = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(lavoro);
        ErroreScrittura(file, motivo);
    }
}

void EsportaRtf(const TDocumentoReport &doc, int primo, int ultimo, QIODevice &uscita)
{
    TStiliFont stili;
    QHash<QString, int> indiciFont;
    QString corpo;
    for (int p = primo; p <= ultimo; ++p) {
        double bassoPrecedente = 0;
        bool primaRiga = true;
        for (const TRigaLettura &r : RigheLettura(doc.Pagine[p])) {
            corpo += QLatin1String("\\pard\\plain");
            if (primaRiga && p > primo)
                corpo += QLatin1String("\\pagebb");
            primaRiga = false;
            corpo += QLatin1String("\\sb") + QString::number(qRound(std::max(0.0, r.Alto - bassoPrecedente) * TwipPerPunto));
            corpo += QLatin1String("\\sl-") + QString::number(qRound((r.Basso - r.Alto) * TwipPerPunto));
            bassoPrecedente = r.Basso;
            // A tab stop where each text is anchored: its left, right or middle by its alignment.
            QString testi;
            for (const TTestoPagina *t : r.Testi) {
                const int all = AllineamentoOrizzontale(*t);
                QString tipo;
                double x = t->Rettangolo.left();
                if (all & Qt::AlignRight) {
                    tipo = QStringLiteral("\\tqr");
                    x = t->Rettangolo.right();
                } else if (all & Qt::AlignHCenter) {
                    tipo = QStringLiteral("\\tqc");
                    x = t->Rettangolo.center().x();
                }
                const int twip = qRound(x * TwipPerPunto);
                if (twip > 0 || !tipo.isEmpty()) {
                    corpo += tipo + QLatin1String("\\tx") + QString::number(twip);
                    testi += QLatin1String("\\tab");
                }
                const TStileFont &s = stili.Stile(t->Font);
                auto it = indiciFont.constFind(s.Famiglia);
                if (it == indiciFont.constEnd())
                    it = indiciFont.insert(s.Famiglia, int(indiciFont.size()));
                testi += QLatin1String("{\\f") + QString::number(*it) + QLatin1String("\\fs") +
                         QString::number(qRound(s.Punti * 2)) + (s.Grassetto ? QLatin1String("\\b") : QLatin1String()) +
                         (s.Corsivo ? QLatin1String("\\i") : QLatin1String()) +
                         (s.Sottolineato ? QLatin1String("\\ul") : QLatin1String()) + QLatin1Char(' ');
                TestoRtf(testi, t->Testo);
                testi += QLatin1Char('}');
            }
            corpo += QLatin1Char(' ') + testi + QLatin1String("\\par\n");
        }
    }
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
    QList<QString> famiglie(indiciFont.size());
    for (auto it = indiciFont.constBegin(); it != indiciFont.constEnd(); ++it)
        famiglie[it.value()] = it.key();
    if (famiglie.isEmpty())
        famiglie << QStringLiteral("Arial");
    for (int i = 0; i < famiglie.size(); ++i) {
        rtf += QLatin1String("{\\f") + QString::number(i) + QLatin1String("\\fswiss ");
        TestoRtf(rtf, famiglie[i]);
        rtf += QLatin1String(";}");
    }
    rtf += QLatin1String("}\n{\\info{\\title ");
    TestoRtf(rtf, doc.NomeDocumento);
    const QSizeF mm = doc.DimensionePagina;
    rtf += QLatin1String("}}\n\\paperw") + QString::number(qRound(mm.width() * 1440 / 25.4)) + QLatin1String("\\paperh") +
           QString::number(qRound(mm.height() * 1440 / 25.4)) +
           QLatin1String("\\margl0\\margr0\\margt0\\margb0\\sectd\\sbknone\n");
    Scrivi(uscita, rtf.toLatin1());
    Scrivi(uscita, corpo.toLatin1());
    Scrivi(uscita, QByteArrayLiteral("}\n"));
}

void EsportaHtml(const TDocumentoReport &doc, int primo, int ultimo, QIODevice &uscita)
{
    TStiliFont stili;
    QHash<QString, QString> css;
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    TestoHtml(html, doc.NomeDocumento);
    html += QLatin1String(
        "</title>\n<style>\nbody{background:#808080;margin:0;padding:8mm 0}\n"
        "div.pagina{position:relative;overflow:hidden;background:#fff;margin:0 auto 8mm auto;"
        "page-break-after:always;break-after:page}\n"
        "div.pagina span{position:absolute;white-space:pre;line-height:1}\n"
        "@media print{body{background:none;padding:0}div.pagina{margin:0}}\n</style>\n</head>\n<body>\n");
    Scrivi(uscita, html.toUtf8());
    for (int p = primo; p <= ultimo; ++p) {
        const TPaginaReport &pagina = doc.Pagine[p];
        html.clear();
        html += QLatin1String("<div class=\"pagina\" style=\"width:") + Mm(pagina.Dimensione.width()) +
                QLatin1String(";height:") + Mm(pagina.Dimensione.height()) + QLatin1String("\">\n");
        for (const TRigaLettura &r : RigheLettura(pagina)) {
            for (const TTestoPagina *t : r.Testi) {
                auto it = css.constFind(t->Font);
                if (it == css.constEnd()) {
                    const TStileFont &s = stili.Stile(t->Font);
                    QString f = QStringLiteral("font:");
                    if (s.Corsivo)
                        f += QLatin1String("italic ");
                    if (s.Grassetto)
                        f += QLatin1String("bold ");
                    f += QString::number(s.Punti, 'g', 4) + QLatin1String("pt '");
                    TestoHtml(f, QString(s.Famiglia).remove(QLatin1Char('\'')));
                    f += QLatin1String("',sans-serif");
                    if (s.Sottolineato)
                        f += QLatin1String(";text-decoration:underline");
                    it = css.insert(t->Font, f);
                }
                const int all = AllineamentoOrizzontale(*t);
                html += QLatin1String("<span style=\"left:") + Mm(t->Rettangolo.left()) + QLatin1String(";top:") +
                        Mm(t->Rettangolo.top()) + QLatin1String(";width:") + Mm(t->Rettangolo.width()) +
                        QLatin1String(";height:") + Mm(t->Rettangolo.height()) + QLatin1Char(';') + *it;
                if (all & Qt::AlignRight)
                    html += QLatin1String(";text-align:right");
                else if (all & Qt::AlignHCenter)
                    html += QLatin1String(";text-align:center");
                html += QLatin1String("\">");
                TestoHtml(html, t->Testo);
                html += QLatin1String("</span>\n");
            }
        }
        html += QLatin1String("</div>\n");
        Scrivi(uscita, html.toUtf8());
    }
    Scrivi(uscita, QByteArrayLiteral("</body>\n</html>\n"));
}

void EsportaTesto(const TDocumentoReport &doc, int primo, int ultimo, QIODevice &uscita)
{
    Scrivi(uscita, QByteArrayLiteral("\xEF\xBB\xBF"));
    QString testo;
    for (int p = primo; p <= ultimo; ++p) {
        testo.clear();
        // Pages apart by a form feed at the head of the next one.
        if (p > primo)
            testo += QLatin1Char('\f');
        double altoPrecedente = -1;
        for (const TRigaLettura &r : RigheLettura(doc.Pagine[p])) {
            if (altoPrecedente >= 0) {
                // Empty lines for the gaps, at six lines per inch.
                const int salto = std::max(1, int(std::lround((r.Alto - altoPrecedente) / PuntiPerRigaTesto)));
                for (int i = 1; i < salto; ++i)
                    testo += QLatin1String("\r\n");
            }
            altoPrecedente = r.Alto;
            QString riga;
            for (const TTestoPagina *t : r.Testi) {
                const int all = AllineamentoOrizzontale(*t);
                const int lunghezza = int(t->Testo.size());
                int colonna;
                if (all & Qt::AlignRight)
                    colonna = int(std::lround(t->Rettangolo.right() / PuntiPerCarattere)) - lunghezza;
                else if (all & Qt::AlignHCenter)
                    colonna = int(std::lround(t->Rettangolo.center().x() / PuntiPerCarattere - lunghezza / 2.0));
                else
                    colonna = int(std::lround(t->Rettangolo.left() / PuntiPerCarattere));
                AccodaTesto(riga, t->Testo, colonna);
            }
            testo += riga;
            testo += QLatin1String("\r\n");
        }
        Scrivi(uscita, testo.toUtf8());
    }
}

void EsportaArchivio(const QString &raf, const QString &file, int tipo, int daPagina, int aPagina)
{
    if (tipo < etPDF || tipo > etTXT)
        throw EXError(QStringLiteral("Tipo di esportazione non previsto: %1.").arg(tipo));
    if (file.trimmed().isEmpty())
        throw EXError(QStringLiteral("Il nome del file da creare non è stato indicato."));
    const QFileInfo info(file);
    if (info.isDir())
        ErroreScrittura(file, QStringLiteral("è una cartella"));
    if (!info.dir().exists())
        ErroreScrittura(file, QStringLiteral("la cartella '%1' non esiste").arg(info.dir().path()));
    if (QFile::encodeName(info.fileName()).size() > 255)
        ErroreScrittura(file, QStringLiteral("il nome del file è troppo lungo"));
    const TDocumentoReport doc = LeggiArchivio(raf);
    int primo = 0, ultimo = 0;
    QString errore;
    if (!IntervalloPagine(daPagina, aPagina, int(doc.Pagine.size()), primo, ultimo, errore))
        throw EXError(errore);
    if (tipo == etPDF)
        return EsportaPdf(doc, primo, ultimo, file);
    if (tipo == etExcel)
        return EsportaXlsx(doc, primo, ultimo, file);
    // QSaveFile writes beside the target and renames when all is written.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        ErroreScrittura(file, f.errorString());
    try {
        if (tipo == etWord)
            EsportaRtf(doc, primo, ultimo, f);
        else if (tipo == etHTML)
            EsportaHtml(doc, primo, ultimo, f);
        else
            EsportaTesto(doc, primo, ultimo, f);
    } catch (const EXError &e) {
        f.cancelWriting();
        ErroreScrittura(file, e.Message());
    }
    if (!f.commit())
        ErroreScrittura(file, f.errorString());
}

namespace {
void CopiaTesto(const QString &sorgente, char16_t *testo, int capacita)
{
    if (!testo || capacita <= 0)
        return;
    const int n = std::min(int(sorgente.size()), capacita - 1);
    std::copy_n(reinterpret_cast<const char16_t *>(sorgente.utf16()), n, testo);
    testo[n] = 0;
}

QString DaTesto(const char16_t *testo) { return testo ? QString::fromUtf16(testo) : QString(); }

class TEsportazioneQuillon final : public IXRbExport {
public:
    void GetRafFileName(char16_t *testo, int capacita) override { CopiaTesto(FRaf, testo, capacita); }
    void SetRafFileName(const char16_t *testo) override { FRaf = DaTesto(testo); }
    void GetOutputFileName(char16_t *testo, int capacita) override { CopiaTesto(FUscita, testo, capacita); }
    void SetOutputFileName(const char16_t *testo) override { FUscita = DaTesto(testo); }
    int GetDaPagina() override { return FDa; }
    void SetDaPagina(int pagina) override { FDa = pagina; }
    int GetAPagina() override { return FA; }
    void SetAPagina(int pagina) override { FA = pagina; }
    int GetExportType() override { return FTipo; }
    void SetExportType(int tipo) override { FTipo = tipo; }
    // The file is kept for the caller's sake; nothing in it changes what this library writes.
    void GetPropertyFileName(char16_t *testo, int capacita) override { CopiaTesto(FProprieta, testo, capacita); }
    void SetPropertyFileName(const char16_t *testo) override { FProprieta = DaTesto(testo); }
    void GetLastError(char16_t *testo, int capacita) override { CopiaTesto(FErrore, testo, capacita); }
    bool Execute() override
    {
        FErrore.clear();
        try {
            EsportaArchivio(FRaf, FUscita, FTipo, FDa, FA);
            return true;
        } catch (const EXError &e) {
            FErrore = e.Message();
        } catch (const std::exception &e) {
            FErrore = QString::fromLocal8Bit(e.what());
        }
        return false;
    }

private:
    QString FRaf, FUscita, FProprieta, FErrore;
    int FDa = 0, FA = 0, FTipo = etPDF;
};
}  // namespace

std::unique_ptr<IXRbExport> CreaEsportazioneQuillon() { return std::make_unique<TEsportazioneQuillon>(); }

bool LibreriaQuillon(const QString &libreria)
{
    // Either separator: the names come from a database shared with Windows clients.
    QString nome = libreria.trimmed();
    nome = nome.mid(std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype punto = nome.indexOf(QLatin1Char('.'));
    if (punto >= 0)
        nome.truncate(punto);
    return nome.compare(QLatin1String("Quillon4"), Qt::CaseInsensitive) == 0;
}
