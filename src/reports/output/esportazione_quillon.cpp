/*
 * Turns a page range of a report archive into a PDF, a workbook, RTF, HTML or plain text.
 * EsportaArchivio checks the request, reads the archive, converts the range to zero-based
 * inclusive bounds and picks the writer. Except for PDF, the writers pass each page through
 * TLetturaPagina, which orders its texts into lines. The PDF and workbook writers take a file
 * name, while the others write to a device that is committed only when everything succeeded. At
 * the end, an IXRbExport object carries the request as plain properties and turns exceptions into
 * a result and an error text.
 */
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
#include <QStringEncoder>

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

// Does not return, so callers can use it as the whole branch of a failed check.
[[noreturn]] void ErroreScrittura(const QString &file, const QString &motivo)
{
    throw EXError(QStringLiteral("Il file '%1' non può essere scritto: %2").arg(file, motivo));
}

void Scrivi(QIODevice &uscita, const QByteArray &b)
{
    // A short write and the -1 of a failed one both differ from the size, so both raise.
    if (uscita.write(b) != b.size())
        throw EXError(QStringLiteral("Errore di scrittura: %1").arg(uscita.errorString()));
}

// Drops the vertical alignment bits, so that callers need to test only the horizontal flags.
int AllineamentoOrizzontale(const TTestoPagina &t) { return t.Allineamento & int(Qt::AlignHorizontal_Mask); }

// The look of a font description, kept per description: the engine's fonts are few.
struct TStileFont {
    QString Famiglia;
    double Punti = 10;
    bool Grassetto = false, Corsivo = false, Sottolineato = false;
};

class TStiliFont {
public:
    // The reference points into the hash, and a later insertion may move the entries: use it
    // before asking for another style.
    const TStileFont &Stile(const QString &descrizione)
    {
        auto it = FStili.constFind(descrizione);
        if (it != FStili.constEnd())
            return *it;
        const QFont f = FontReport(descrizione);
        TStileFont s;
        s.Famiglia = f.family();
        // The pixel size counts units of which UnitaPerPollice make an inch, so a size equal to
        // UnitaPerPollice comes out as 72 points.
        s.Punti = f.pixelSize() * 72.0 / UnitaPerPollice;
        s.Grassetto = f.bold();
        s.Corsivo = f.italic();
        s.Sottolineato = f.underline();
        return *FStili.insert(descrizione, s);
    }

private:
    QHash<QString, TStileFont> FStili;
};

// ---- RTF

void TestoRtf(QString &rtf, QStringView testo)
{
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            rtf += QLatin1Char('\\');
            rtf += c;
        } else if (u == '\t') {
            // The space ends the control word and is swallowed by the reader; without it a
            // following letter would become part of the word.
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

// A page built straight in UTF-8: markup and padding are ASCII, only the texts need encoding.
// Its room is kept from page to page.
class TBufferUtf8 {
public:
    void Svuota() { FUsati = 0; }
    // The view borrows the buffer: the next append may move the bytes, and Svuota lets them be
    // overwritten.
    QByteArrayView Dati() const { return QByteArrayView(FDati.constData(), FUsati); }
    qsizetype Dimensione() const { return FUsati; }
    // Leaves the contents in place, so Svuota must come before the next page or the bytes would be
    // written again.
    void Scrivi(QIODevice &uscita) const
    {
        if (uscita.write(FDati.constData(), FUsati) != FUsati)
            throw EXError(QStringLiteral("Errore di scrittura: %1").arg(uscita.errorString()));
    }

    // Bytes are copied unconverted, so a Latin-1 character above 127 would break the UTF-8; such
    // text belongs in Testo.
    void Ascii(QLatin1StringView s) { Byte(s.data(), s.size()); }
    void Byte(const char *b, qsizetype n)
    {
        std::memcpy(Spazio(n), b, size_t(n));
        FUsati += n;
    }
    void Ripeti(char c, qsizetype n)
    {
        // The count must not be negative; EsportaTesto calls this only when there is a gap to
        // fill.
        std::memset(Spazio(n), c, size_t(n));
        FUsati += n;
    }
    void Testo(QStringView testo)
    {
        if (testo.isEmpty())
            return;
        // requiredSpace is an upper bound. The bytes really used are known from the end pointer
        // that the encoder returns.
        char *inizio = Spazio(FUtf8.requiredSpace(testo.size()));
        FUsati += FUtf8.appendToBuffer(inizio, testo) - inizio;
    }
    // A text with the characters HTML reserves escaped; runs of plain characters go whole.
    void TestoHtml(QStringView testo)
    {
        // Marks the start of the plain run not yet written. For "a<b" the run "a" is written at
        // the "<", then the entity, and the tail "b" after the loop.
        qsizetype da = 0;
        for (qsizetype i = 0; i < testo.size(); ++i) {
            QLatin1StringView sostituto;
            switch (testo[i].unicode()) {
            case '&': sostituto = QLatin1StringView("&amp;"); break;
            case '<': sostituto = QLatin1StringView("&lt;"); break;
            case '>': sostituto = QLatin1StringView("&gt;"); break;
            case '"': sostituto = QLatin1StringView("&quot;"); break;
            // This continues the for loop, so a plain character skips the flush below and just
            // lengthens the pending run.
            default: continue;
            }
            Testo(testo.mid(da, i - da));
            Ascii(sostituto);
            da = i + 1;
        }
        Testo(testo.mid(da));
    }
    // Points as millimetres with two decimals ("12.34mm"), without a locale or a number formatter.
    void Mm(double punti)
    {
        // Works in whole hundredths of a millimetre and fills the characters from the end
        // backwards: 72 points give 2540 and "25.40mm", -0.5 points give -18 and "-0.18mm". The
        // sign is set aside first so that the remainders are not negative.
        long long centesimi = std::llround(punti * 2540.0 / 72.0);
        char testo[32];
        char *fine = testo + sizeof(testo);
        char *c = fine;
        const bool negativo = centesimi < 0;
        if (negativo)
            centesimi = -centesimi;
        *--c = 'm';
        *--c = 'm';
        *--c = char('0' + centesimi % 10);
        *--c = char('0' + centesimi / 10 % 10);
        *--c = '.';
        long long intero = centesimi / 100;
        // Runs at least once, so that a value below one millimetre keeps its leading zero, as in
        // "0.18mm".
        do {
            *--c = char('0' + intero % 10);
            intero /= 10;
        } while (intero > 0);
        if (negativo)
            *--c = '-';
        Byte(c, fine - c);
    }

private:
    // Guarantees n free bytes after the used ones but does not count them: the caller advances
    // FUsati. Growing may move the buffer, so the pointer holds only until the next call. Size at
    // least doubles each time, which keeps the number of copies low on long pages; a first request
    // of 10 bytes allocates 4106.
    char *Spazio(qsizetype n)
    {
        if (FUsati + n > FDati.size())
            FDati.resize(std::max(FDati.size() * 2, FUsati + n + 4096));
        return FDati.data() + FUsati;
    }
    QByteArray FDati;
    qsizetype FUsati = 0;
    QStringEncoder FUtf8{QStringEncoder::Utf8};
};

// A name beside `file` no one uses: the work file of a writer that names its file itself.
QString FileLavoroAccanto(const QString &file)
{
    // Staying in the target's folder lets the final rename happen within one file system. For
    // "a.xlsx" the name looks like ".a.xlsx.0012ab34.tmp". The name is only checked, not reserved,
    // and after 100 taken names the export fails.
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
    // Tested on the numbers as asked, before clamping could hide the error: pages 20 to 15 of a
    // 10-page document would both become 10.
    if (daPagina > 0 && aPagina > 0 && daPagina > aPagina) {
        errore = QStringLiteral("L'intervallo di pagine non è valido: la pagina iniziale (%1) segue quella finale (%2).")
                     .arg(daPagina)
                     .arg(aPagina);
        return false;
    }
    // Requests count from 1 and the results from 0, both ends included; zero or less leaves that
    // end open. With 10 pages, 0 and 0 give 0 to 9, 3 and 5 give 2 to 4, 8 and 50 give 7 to 9.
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

void TLetturaPagina::Leggi(const TPaginaReport &pagina)
{
    // Each call replaces the previous page's result, so one object can serve a whole export. Testi
    // holds pointers into the page, which must therefore outlive them and stay unchanged.
    Testi.clear();
    Righe.clear();
    for (const TTestoPagina &t : pagina.Testi)
        if (!t.Testo.isEmpty())
            Testi.push_back(&t);
    // The texts lie in page order in one block: their addresses break ties, keeping that order.
    // Mostly they come already in order, band after band: then nothing is sorted.
    const auto perAltezza = [](const TTestoPagina *a, const TTestoPagina *b) {
        const double ya = a->Rettangolo.top(), yb = b->Rettangolo.top();
        return ya < yb || (ya == yb && a < b);
    };
    if (!std::is_sorted(Testi.begin(), Testi.end(), perAltezza))
        std::sort(Testi.begin(), Testi.end(), perAltezza);
    for (int i = 0; i < int(Testi.size()); ++i) {
        const QRectF &r = Testi[size_t(i)]->Rettangolo;
        // A text opens a new line when its middle is at or below the bottom of the current line,
        // and that bottom stays the one of the line's first text. On a line from 100 to 112, a
        // text from 104 to 116 (middle 110) joins, while one from 107 to 119 (middle 113) starts
        // the next.
        if (Righe.empty() || r.center().y() >= Righe.back().Basso) {
            TRigaLettura riga;
            riga.Alto = r.top();
            // Gives a line some height even when its first text has none, so that another flat
            // text at the same top still falls on it.
            riga.Basso = std::max(r.bottom(), riga.Alto + 0.01);
            riga.Inizio = i;
            Righe.push_back(riga);
        }
        // Inizio and Fine form a half-open range; successive lines touch, and together they cover
        // all of Testi.
        Righe.back().Fine = i + 1;
    }
    // Sorting from left to right has to wait until the lines are cut, because the cutting depends
    // on the order by top. Equal left edges keep page order.
    const auto perSinistra = [](const TTestoPagina *a, const TTestoPagina *b) {
        const double xa = a->Rettangolo.left(), xb = b->Rettangolo.left();
        return xa < xb || (xa == xb && a < b);
    };
    for (const TRigaLettura &r : Righe)
        if (!std::is_sorted(Testi.begin() + r.Inizio, Testi.begin() + r.Fine, perSinistra))
            std::sort(Testi.begin() + r.Inizio, Testi.begin() + r.Fine, perSinistra);
}

void EsportaPdf(const TDocumentoReport &doc, int primo, int ultimo, const QString &file)
{
    TDocumentoReport parte;
    parte.NomeDocumento = doc.NomeDocumento;
    parte.DimensionePagina = doc.DimensionePagina;
    // The last page is included, hence the + 1: bounds 2 and 4 take three pages.
    parte.Pagine = doc.Pagine.mid(primo, ultimo - primo + 1);
    ScriviPdf(parte, file);
}

void EsportaXlsx(const TDocumentoReport &doc, int primo, int ultimo, const QString &file)
{
    // Columns: the left edges of every text, close ones taken as one.
    std::vector<double> bordi;
    // Edges are gathered over the whole range first, so that a column means the same position on
    // each page.
    for (int p = primo; p <= ultimo; ++p)
        for (const TTestoPagina &t : doc.Pagine[p].Testi)
            if (!t.Testo.isEmpty())
                bordi.push_back(t.Rettangolo.left());
    std::sort(bordi.begin(), bordi.end());
    std::vector<double> colonne;
    // Each edge is measured from the first edge of its column, not from its neighbour, so a chain
    // of close edges cannot stretch a column: of 10, 12 and 14, the 12 joins 10, but 14 is 4 away
    // and opens a new one.
    for (double b : bordi)
        if (colonne.empty() || b - colonne.back() > TolleranzaColonna)
            colonne.push_back(b);
    // Finds the last column that starts at or before x. With columns at 10 and 14, an edge at 12
    // gives column 0 and one at 14 gives column 1. The tiny addition absorbs rounding.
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
    // Runs on from page to page, so the pages follow each other in the sheet without a gap.
    int riga = 0;
    TLetturaPagina lettura;
    for (int p = primo; p <= ultimo; ++p) {
        lettura.Leggi(doc.Pagine[p]);
        for (const TRigaLettura &r : lettura.Righe) {
            // Marks where this line's cells begin; without it a text could be joined to the last
            // cell of the line above. Texts come from left to right, so their columns never
            // decrease and looking at the last cell is enough.
            const size_t inizio = celle.size();
            for (int i = r.Inizio; i < r.Fine; ++i) {
                const TTestoPagina *t = lettura.Testi[size_t(i)];
                const int c = colonna(t->Rettangolo.left());
                // Two texts of one line in the same column share its cell.
                if (celle.size() > inizio && celle.back().Colonna == c)
                    celle.back().Testo += QLatin1Char(' ') + t->Testo;
                else
                    celle.push_back({riga, c, t->Testo});
            }
            // Measured only now, when joined texts have their final length.
            for (size_t i = inizio; i < celle.size(); ++i)
                larghezze[celle[i].Colonna] = std::max(larghezze[celle[i].Colonna], int(celle[i].Testo.size()));
            ++riga;
        }
    }

    const QString lavoro = FileLavoroAccanto(file);
    QString errore;
    {
        // The inner block ends the workbook object's life before its file is renamed.
        TFoglioXlsx foglio;
        if (!foglio.Crea(lavoro, errore))
            ErroreScrittura(file, errore);
        bool ok = true;
        // Widths go in before any cell. A longest text of 10 characters gives 13, a single
        // character is raised to 4 and 200 characters are held at 100.
        for (size_t c = 0; c < larghezze.size() && ok; ++c)
            ok = foglio.Larghezza(int(c), std::clamp(larghezze[c] * 1.1 + 2, 4.0, 100.0), false);
        for (size_t i = 0; i < celle.size() && ok; ++i)
            ok = foglio.Testo(celle[i].Riga, celle[i].Colonna, celle[i].Testo, false);
        // A failed close removes the work file and leaves the target as it was.
        if (!foglio.Chiudi(errore)) {
            QFile::remove(lavoro);
            ErroreScrittura(file, errore);
        }
    }
    // rename(2) puts the new file in place of the old one at once.
    if (std::rename(QFile::encodeName(lavoro).constData(), QFile::encodeName(file).constData()) != 0) {
        // The reason is read first, because removing the work file may change errno.
        const QString motivo = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(lavoro);
        ErroreScrittura(file, motivo);
    }
}

void EsportaRtf(const TDocumentoReport &doc, int primo, int ultimo, QIODevice &uscita)
{
    TStiliFont stili;
    QHash<QString, int> indiciFont;
    // The body is built apart: the font table must stand before it in the file, but its fonts are
    // known only once the texts have been walked.
    QString corpo;
    TLetturaPagina lettura;
    for (int p = primo; p <= ultimo; ++p) {
        // Starts again at the page's top edge, so the first line's space before is its distance
        // from there.
        double bassoPrecedente = 0;
        bool primaRiga = true;
        lettura.Leggi(doc.Pagine[p]);
        for (const TRigaLettura &r : lettura.Righe) {
            // Each line is a paragraph of its own, reset so that the tab stops of the line above
            // do not carry over.
            corpo += QLatin1String("\\pard\\plain");
            if (primaRiga && p > primo)
                corpo += QLatin1String("\\pagebb");
            primaRiga = false;
            // Lines that overlap would give a negative gap, which is held at 0. With the previous
            // bottom at 100 and this top at 106 points, the result is "\sb120".
            corpo += QLatin1String("\\sb") + QString::number(qRound(std::max(0.0, r.Alto - bassoPrecedente) * TwipPerPunto));
            // In RTF a negative line spacing means exactly this height, whatever the font needs:
            // 12 points give "\sl-240".
            corpo += QLatin1String("\\sl-") + QString::number(qRound((r.Basso - r.Alto) * TwipPerPunto));
            bassoPrecedente = r.Basso;
            // A tab stop where each text is anchored: its left, right or middle by its alignment.
            QString testi;
            for (int i = r.Inizio; i < r.Fine; ++i) {
                const TTestoPagina *t = lettura.Testi[size_t(i)];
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
                // Each stop is paired with one tab, so the nth tab reaches the nth text. A
                // left-aligned text at the very edge needs neither.
                if (twip > 0 || !tipo.isEmpty()) {
                    corpo += tipo + QLatin1String("\\tx") + QString::number(twip);
                    testi += QLatin1String("\\tab");
                }
                const TStileFont &s = stili.Stile(t->Font);
                // Families are numbered in order of first use, starting from 0, and the font table
                // below must list them by the same numbers.
                auto it = indiciFont.constFind(s.Famiglia);
                if (it == indiciFont.constEnd())
                    it = indiciFont.insert(s.Famiglia, int(indiciFont.size()));
                // Sizes are in half points, so 10 points become "\fs20". The braces confine the
                // font to this text, the opening one also ends the "\tab" before it, and the final
                // space ends the last control word.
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
    // The numbers run from 0 without gaps, so each slot of the list is filled.
    QList<QString> famiglie(indiciFont.size());
    for (auto it = indiciFont.constBegin(); it != indiciFont.constEnd(); ++it)
        famiglie[it.value()] = it.key();
    // Without texts the table would be empty, yet the header names font 0 as the default.
    if (famiglie.isEmpty())
        famiglie << QStringLiteral("Arial");
    for (int i = 0; i < famiglie.size(); ++i) {
        rtf += QLatin1String("{\\f") + QString::number(i) + QLatin1String("\\fswiss ");
        TestoRtf(rtf, famiglie[i]);
        rtf += QLatin1String(";}");
    }
    rtf += QLatin1String("}\n{\\info{\\title ");
    TestoRtf(rtf, doc.NomeDocumento);
    // This size is in millimetres and becomes twips, 1440 to the inch: 210 by 297 gives 11906 by
    // 16838. The margins are zero because tab stops and spacing are measured from the page edges.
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
    // A class per font, the fonts gathered first so that the head can describe them. Texts of one
    // font mostly follow each other: the last one found is tried before the table.
    QHash<QString, int> classi;
    QList<QString> fonts;
    // Points at a string inside the document, which stays unchanged and outlives this function's
    // use of it.
    const QString *ultimoFont = nullptr;
    int ultimaClasse = 0;
    const auto classe = [&](const QString &font) {
        if (ultimoFont && *ultimoFont == font)
            return ultimaClasse;
        auto it = classi.constFind(font);
        if (it == classi.constEnd()) {
            it = classi.insert(font, int(fonts.size()));
            fonts << font;
        }
        ultimoFont = &font;
        ultimaClasse = *it;
        return ultimaClasse;
    };
    // Empty texts are counted as well, so every font met in the page loop already has its number
    // and indexing the span heads stays in range.
    for (int p = primo; p <= ultimo; ++p)
        for (const TTestoPagina &t : doc.Pagine[p].Testi)
            classe(t.Font);

    TBufferUtf8 html;
    html.Ascii(QLatin1StringView("<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n<title>"));
    html.TestoHtml(doc.NomeDocumento);
    html.Ascii(QLatin1StringView(
        "</title>\n<style>\nbody{background:#808080;margin:0;padding:8mm 0}\n"
        "div.pagina{position:relative;overflow:hidden;background:#fff;margin:0 auto 8mm auto;"
        "page-break-after:always;break-after:page}\n"
        "div.pagina span{position:absolute;white-space:pre;line-height:1.15}\n"
        "@media print{body{background:none;padding:0}div.pagina{margin:0}}\n"));
    TStiliFont stili;
    for (int i = 0; i < fonts.size(); ++i) {
        const TStileFont &s = stili.Stile(fonts[i]);
        const QByteArray testa = "span.f" + QByteArray::number(i) + "{font:";
        html.Byte(testa.constData(), testa.size());
        if (s.Corsivo)
            html.Ascii(QLatin1StringView("italic "));
        if (s.Grassetto)
            html.Ascii(QLatin1StringView("bold "));
        // Up to four significant digits, with a dot in any locale, so 10.5 gives "10.5pt '"; the
        // apostrophe opens the family name.
        const QByteArray punti = QByteArray::number(s.Punti, 'g', 4) + "pt '";
        html.Byte(punti.constData(), punti.size());
        // The family stands between apostrophes in the style sheet, so one inside the name would
        // end it early.
        html.TestoHtml(QString(s.Famiglia).remove(QLatin1Char('\'')).remove(QLatin1Char('<')));
        html.Ascii(QLatin1StringView("',sans-serif"));
        if (s.Sottolineato)
            html.Ascii(QLatin1StringView(";text-decoration:underline"));
        html.Ascii(QLatin1StringView("}\n"));
    }
    html.Ascii(QLatin1StringView("</style>\n</head>\n<body>\n"));
    // Each span's head up to its left edge, per class.
    QList<QByteArray> testeSpan;
    // These views borrow the bytes of testeSpan, so they are taken once that list is complete, and
    // it must not change while they are in use.
    QList<QLatin1StringView> aperture;
    for (int i = 0; i < fonts.size(); ++i)
        testeSpan << "<span class=\"f" + QByteArray::number(i) + "\" style=\"left:";
    for (const QByteArray &b : testeSpan)
        aperture << QLatin1StringView(b.constData(), b.size());
    // The head goes out first and the buffer is then reused, so it never holds more than one page.
    html.Scrivi(uscita);

    TLetturaPagina lettura;
    for (int p = primo; p <= ultimo; ++p) {
        const TPaginaReport &pagina = doc.Pagine[p];
        html.Svuota();
        html.Ascii(QLatin1StringView("<div class=\"pagina\" style=\"width:"));
        // A page's own size is in points, unlike the document's DimensionePagina, which is in
        // millimetres.
        html.Mm(pagina.Dimensione.width());
        html.Ascii(QLatin1StringView(";height:"));
        html.Mm(pagina.Dimensione.height());
        html.Ascii(QLatin1StringView("\">\n"));
        lettura.Leggi(pagina);
        // Each span is placed absolutely, so the reading order sets only the sequence of the
        // markup, not the look of the page.
        for (const TTestoPagina *t : lettura.Testi) {
            html.Ascii(aperture[classe(t->Font)]);
            html.Mm(t->Rettangolo.left());
            html.Ascii(QLatin1StringView(";top:"));
            html.Mm(t->Rettangolo.top());
            // Aligned texts need their box; a text from the left needs only its corner.
            const int all = AllineamentoOrizzontale(*t);
            if (all & (Qt::AlignRight | Qt::AlignHCenter)) {
                html.Ascii(QLatin1StringView(";width:"));
                html.Mm(t->Rettangolo.width());
                html.Ascii((all & Qt::AlignRight) ? QLatin1StringView(";text-align:right")
                                                  : QLatin1StringView(";text-align:center"));
            }
            html.Ascii(QLatin1StringView("\">"));
            html.TestoHtml(t->Testo);
            html.Ascii(QLatin1StringView("</span>\n"));
        }
        html.Ascii(QLatin1StringView("</div>\n"));
        html.Scrivi(uscita);
    }
    Scrivi(uscita, QByteArrayLiteral("</body>\n</html>\n"));
}

void EsportaTesto(const TDocumentoReport &doc, int primo, int ultimo, QIODevice &uscita)
{
    // The UTF-8 byte order mark, so that programs opening the text recognise its encoding.
    Scrivi(uscita, QByteArrayLiteral("\xEF\xBB\xBF"));
    // Each page straight into UTF-8: the columns count characters, the buffer bytes.
    TBufferUtf8 pagina;
    TLetturaPagina lettura;
    for (int p = primo; p <= ultimo; ++p) {
        pagina.Svuota();
        // Pages apart by a form feed at the head of the next one.
        if (p > primo)
            pagina.Ascii(QLatin1StringView("\f"));
        lettura.Leggi(doc.Pagine[p]);
        // A negative value means no line yet on this page: the first line gets no empty lines
        // above it, however low it stands.
        double altoPrecedente = -1;
        for (const TRigaLettura &r : lettura.Righe) {
            if (altoPrecedente >= 0) {
                // Empty lines for the gaps, at six lines per inch.
                const int salto = std::max(1, int(std::lround((r.Alto - altoPrecedente) / PuntiPerRigaTesto)));
                for (int i = 1; i < salto; ++i)
                    pagina.Ascii(QLatin1StringView("\r\n"));
            }
            altoPrecedente = r.Alto;
            // Characters already on this line, padding included.
            qsizetype occupate = 0;
            for (int i = r.Inizio; i < r.Fine; ++i) {
                const TTestoPagina *t = lettura.Testi[size_t(i)];
                const int all = AllineamentoOrizzontale(*t);
                const qsizetype lunghezza = t->Testo.size();
                qsizetype colonna;
                // The alignment decides which point of the text is pinned to the grid. For 6
                // characters anchored at 144 points (column 20), right alignment starts at 14 and
                // centring at 17.
                if (all & Qt::AlignRight)
                    colonna = std::lround(t->Rettangolo.right() / PuntiPerCarattere) - lunghezza;
                else if (all & Qt::AlignHCenter)
                    colonna = std::lround(t->Rettangolo.center().x() / PuntiPerCarattere - lunghezza / 2.0);
                else
                    colonna = std::lround(t->Rettangolo.left() / PuntiPerCarattere);
                // A text that would overlap the one before starts one space after it.
                colonna = std::max(colonna, occupate == 0 ? qsizetype(0) : occupate + 1);
                if (colonna > occupate)
                    pagina.Ripeti(' ', colonna - occupate);
                pagina.Testo(t->Testo);
                // Counted in UTF-16 units, not in the bytes written, or accented letters would
                // shift the texts that follow.
                occupate = colonna + lunghezza;
            }
            pagina.Ascii(QLatin1StringView("\r\n"));
        }
        pagina.Scrivi(uscita);
    }
}

void EsportaArchivio(const QString &raf, const QString &file, int tipo, int daPagina, int aPagina)
{
    // The request is checked before the archive is read, so a wrong kind or an unusable target
    // fails without that work.
    if (tipo < etPDF || tipo > etTXT)
        throw EXError(QStringLiteral("Tipo di esportazione non previsto: %1.").arg(tipo));
    if (file.trimmed().isEmpty())
        throw EXError(QStringLiteral("Il nome del file da creare non è stato indicato."));
    const QFileInfo info(file);
    if (info.isDir())
        ErroreScrittura(file, QStringLiteral("è una cartella"));
    if (!info.dir().exists())
        ErroreScrittura(file, QStringLiteral("la cartella '%1' non esiste").arg(info.dir().path()));
    // The length is counted in encoded bytes, as file systems do: an accented letter takes two in
    // UTF-8.
    if (QFile::encodeName(info.fileName()).size() > 255)
        ErroreScrittura(file, QStringLiteral("il nome del file è troppo lungo"));
    const TDocumentoReport doc = LeggiArchivio(raf);
    int primo = 0, ultimo = 0;
    QString errore;
    if (!IntervalloPagine(daPagina, aPagina, int(doc.Pagine.size()), primo, ultimo, errore))
        throw EXError(errore);
    // These two writers take the name itself instead of a device, so they return before the
    // QSaveFile is opened.
    if (tipo == etPDF)
        return EsportaPdf(doc, primo, ultimo, file);
    if (tipo == etExcel)
        return EsportaXlsx(doc, primo, ultimo, file);
    // QSaveFile writes beside the target and renames when all is written.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        ErroreScrittura(file, f.errorString());
    // On failure the partial output is dropped, the existing target stays as it was and the error
    // is raised again with the file's name. Any other exception has the same effect on the target,
    // since a QSaveFile destroyed without a commit discards its data.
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
    // Buffered data may reach the disk only here, so a late write error shows up at this point.
    if (!f.commit())
        ErroreScrittura(file, f.errorString());
}

namespace {
// The capacity counts the closing zero and a longer text is cut: "rapporto" into 5 characters
// gives "rapp" and the zero. A null buffer or a capacity of zero or less writes nothing.
void CopiaTesto(const QString &sorgente, char16_t *testo, int capacita)
{
    if (!testo || capacita <= 0)
        return;
    const int n = std::min(int(sorgente.size()), capacita - 1);
    std::copy_n(reinterpret_cast<const char16_t *>(sorgente.utf16()), n, testo);
    testo[n] = 0;
}

// Copies the text, so the caller may release its buffer; a null pointer counts as an empty string.
QString DaTesto(const char16_t *testo) { return testo ? QString::fromUtf16(testo) : QString(); }

// Holds one export request between calls. The setters check nothing: a wrong kind, range or name
// comes to light when Execute runs.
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
        // Cleared at each run, so GetLastError speaks of the latest one and is empty after a
        // success. The two kinds of exception caught below end as a false result with their
        // message kept.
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
    // Zero at both ends means the whole document.
    int FDa = 0, FA = 0, FTipo = etPDF;
};
}  // namespace

// Each call gives a new object owned by the caller, set to PDF and all pages until told otherwise.
std::unique_ptr<IXRbExport> CreaEsportazioneQuillon() { return std::make_unique<TEsportazioneQuillon>(); }

bool LibreriaQuillon(const QString &libreria)
{
    // Either separator: the names come from a database shared with Windows clients.
    QString nome = libreria.trimmed();
    // A missing separator gives -1, so a bare name is kept whole from position 0.
    // "C:\Lib\quillon4.dll" is cut to "quillon4.dll", then to "quillon4", and matches whatever the
    // case.
    nome = nome.mid(std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\'))) + 1);
    // Cuts at the first dot, so everything after it is ignored, further dots included.
    const qsizetype punto = nome.indexOf(QLatin1Char('.'));
    if (punto >= 0)
        nome.truncate(punto);
    return nome.compare(QLatin1String("Quillon4"), Qt::CaseInsensitive) == 0;
}
