#include "platform/foglio_xlsx.h"

#include "base/formato.h"

#include <QFile>
#include <QRegularExpression>
#include <xlsxwriter.h>
#include <dlfcn.h>

#include <algorithm>
#include <vector>

QList<QStringList> CelleDaTestoIncollato(const QString &testo)
{
    QList<QStringList> righe;
    QStringList riga;
    QString cella;
    const qsizetype n = testo.size();
    qsizetype i = 0;
    bool inizioCella = true;
    auto chiudiRiga = [&] {
        riga << cella;
        cella.clear();
        righe << riga;
        riga.clear();
        inizioCella = true;
    };
    while (i < n) {
        const QChar c = testo.at(i);
        if (inizioCella && c == QLatin1Char('"')) {
            // Quotes inside values were made single before the copy: the next double quote
            // followed by a separator or the end closes the cell.
            qsizetype fine = i + 1;
            for (;;) {
                fine = testo.indexOf(QLatin1Char('"'), fine);
                if (fine < 0)
                    break;
                const QChar dopo = fine + 1 < n ? testo.at(fine + 1) : QChar(u'\r');
                if (dopo == QLatin1Char('\t') || dopo == QLatin1Char('\r') || dopo == QLatin1Char('\n'))
                    break;
                ++fine;
            }
            if (fine > 0) {
                cella = testo.mid(i + 1, fine - i - 1);
                i = fine + 1;
                inizioCella = false;
                continue;
            }
        }
        inizioCella = false;
        if (c == QLatin1Char('\t')) {
            riga << cella;
            cella.clear();
            inizioCella = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && testo.at(i + 1) == QLatin1Char('\n'))
                ++i;
            chiudiRiga();
        } else {
            cella += c;
        }
        ++i;
    }
    if (!cella.isEmpty() || !riga.isEmpty())
        chiudiRiga();
    return righe;
}

namespace {
// dd/mm/yyyy with an optional time hh:nn[:ss], the program's separators.
bool TestoInDataOra(const QString &t, double &valore, bool &conOra)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?: (\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return false;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return false;
    valore = QDate(1899, 12, 30).daysTo(d);
    conOra = m.capturedLength(4) > 0;
    if (conOra) {
        const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
        if (h > 23 || mi > 59 || s > 59)
            return false;
        valore += (h * 3600 + mi * 60 + s) / 86400.0;
    }
    return true;
}

bool TestoInNumero(const QString &t, double &valore)
{
    // Plain numbers as the copy writes them: sign, digits, the decimal separator. A code with
    // leading zeros in a general column becomes a number, as Excel's paste makes it.
    if (t.isEmpty() || t.size() > 30)
        return false;
    bool cifra = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128)
            cifra = true;
        else if (!((c == QLatin1Char('-') && i == 0) || c == FormatSettingsIT().DecimalSeparator))
            return false;
    }
    return cifra && TryStrToFloat(t, valore);
}
// The library's functions, from a copy loaded with its own dependencies bound first.
struct TLibreriaXlsx {
    decltype(&workbook_new_opt) NuovoLibro = nullptr;
    decltype(&workbook_add_worksheet) NuovoFoglio = nullptr;
    decltype(&workbook_add_format) NuovoFormato = nullptr;
    decltype(&format_set_num_format) FormatoNumero = nullptr;
    decltype(&format_set_text_wrap) ACapo = nullptr;
    decltype(&worksheet_write_string) ScriviTesto = nullptr;
    decltype(&worksheet_write_number) ScriviNumero = nullptr;
    decltype(&worksheet_set_column) Colonna = nullptr;
    decltype(&workbook_close) Chiudi = nullptr;
    decltype(&lxw_strerror) Errore = nullptr;
    QString Problema;
};

const TLibreriaXlsx &LibreriaXlsx()
{
    static const TLibreriaXlsx lib = [] {
        TLibreriaXlsx l;
        void *h = dlopen(KP7_XLSXWRITER_SO, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (!h) {
            l.Problema = QString::fromLocal8Bit(dlerror());
            return l;
        }
        auto prendi = [&](auto &puntatore, const char *nome) {
            puntatore = reinterpret_cast<std::remove_reference_t<decltype(puntatore)>>(dlsym(h, nome));
            if (!puntatore && l.Problema.isEmpty())
                l.Problema = QStringLiteral("funzione %1 mancante").arg(QLatin1String(nome));
        };
        prendi(l.NuovoLibro, "workbook_new_opt");
        prendi(l.NuovoFoglio, "workbook_add_worksheet");
        prendi(l.NuovoFormato, "workbook_add_format");
        prendi(l.FormatoNumero, "format_set_num_format");
        prendi(l.ACapo, "format_set_text_wrap");
        prendi(l.ScriviTesto, "worksheet_write_string");
        prendi(l.ScriviNumero, "worksheet_write_number");
        prendi(l.Colonna, "worksheet_set_column");
        prendi(l.Chiudi, "workbook_close");
        prendi(l.Errore, "lxw_strerror");
        return l;
    }();
    return lib;
}
}  // namespace

bool ScriviFoglioXlsx(const QString &file, const QString &testo, const QSet<int> &colonneTesto, QString &errore)
{
    const TLibreriaXlsx &x = LibreriaXlsx();
    if (!x.Problema.isEmpty()) {
        errore = x.Problema;
        return false;
    }
    const QList<QStringList> righe = CelleDaTestoIncollato(testo);
    QFile::remove(file);
    lxw_workbook_options opzioni = {};
    opzioni.constant_memory = LXW_TRUE;
    const QByteArray nome = file.toLocal8Bit();
    lxw_workbook *libro = x.NuovoLibro(nome.constData(), &opzioni);
    if (!libro) {
        errore = QStringLiteral("impossibile creare il file %1").arg(file);
        return false;
    }
    lxw_worksheet *foglio = x.NuovoFoglio(libro, nullptr);
    lxw_format *formatoTesto = x.NuovoFormato(libro);
    x.FormatoNumero(formatoTesto, "@");
    lxw_format *formatoTestoACapo = x.NuovoFormato(libro);
    x.FormatoNumero(formatoTestoACapo, "@");
    x.ACapo(formatoTestoACapo);
    lxw_format *formatoACapo = x.NuovoFormato(libro);
    x.ACapo(formatoACapo);
    lxw_format *formatoData = x.NuovoFormato(libro);
    x.FormatoNumero(formatoData, "dd/mm/yyyy");
    lxw_format *formatoDataOra = x.NuovoFormato(libro);
    x.FormatoNumero(formatoDataOra, "dd/mm/yyyy hh:mm:ss");

    std::vector<int> larghezze;
    lxw_error esito = LXW_NO_ERROR;
    for (int r = 0; r < righe.size() && esito == LXW_NO_ERROR; ++r) {
        const QStringList &riga = righe[r];
        if (larghezze.size() < size_t(riga.size()))
            larghezze.resize(riga.size(), 0);
        for (int c = 0; c < riga.size() && esito == LXW_NO_ERROR; ++c) {
            const QString &cella = riga[c];
            if (cella.isEmpty())
                continue;
            int lunghezza = 0;
            for (const QStringView parte : QStringView(cella).split(u'\n'))
                lunghezza = std::max(lunghezza, int(parte.size()));
            larghezze[c] = std::max(larghezze[c], lunghezza);
            const bool aCapo = cella.contains(QLatin1Char('\n'));
            double numero = 0;
            bool conOra = false;
            if (colonneTesto.contains(c)) {
                esito = x.ScriviTesto(foglio, r, c, cella.toUtf8().constData(),
                                               aCapo ? formatoTestoACapo : formatoTesto);
            } else if (TestoInNumero(cella, numero)) {
                esito = x.ScriviNumero(foglio, r, c, numero, nullptr);
            } else if (TestoInDataOra(cella, numero, conOra)) {
                esito = x.ScriviNumero(foglio, r, c, numero, conOra ? formatoDataOra : formatoData);
                larghezze[c] = std::max(larghezze[c], conOra ? 19 : 10);
            } else {
                esito = x.ScriviTesto(foglio, r, c, cella.toUtf8().constData(), aCapo ? formatoACapo : nullptr);
            }
        }
    }
    for (int c = 0; c < int(larghezze.size()) && esito == LXW_NO_ERROR; ++c) {
        const double larghezza = std::clamp(larghezze[c] * 1.1 + 2, 4.0, 100.0);
        esito = x.Colonna(foglio, c, c, larghezza, colonneTesto.contains(c) ? formatoTesto : nullptr);
    }
    const lxw_error chiusura = x.Chiudi(libro);
    if (esito == LXW_NO_ERROR)
        esito = chiusura;
    if (esito != LXW_NO_ERROR) {
        errore = QString::fromUtf8(x.Errore(esito));
        return false;
    }
    return true;
}
