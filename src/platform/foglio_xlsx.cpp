#include "platform/foglio_xlsx.h"

#include "base/formato.h"
#include "platform/cartelle_speciali.h"

#include <QFile>
#include <QFileInfo>
#include <QDate>
#include <xlsxwriter.h>
#include <dlfcn.h>

#include <algorithm>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KP7_CON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KP7_CON_ASAN 1
#endif
#endif
#ifndef KP7_CON_ASAN
#define KP7_CON_ASAN 0
#endif

namespace {
// Calls cella(riga, colonna, valore) for every cell of the pasted text, in order, with views into
// the text: the text is read once and nothing is copied.
template <class F> void PerOgniCella(const QString &testo, F &&cella)
{
    const qsizetype n = testo.size();
    const QChar *d = testo.constData();
    const auto separatore = [](QChar c) {
        return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    };
    qsizetype i = 0;
    int riga = 0, colonna = 0;
    while (i < n) {
        QStringView valore;
        bool tra = false;
        if (d[i] == QLatin1Char('"')) {
            // Quotes inside values were made single before the copy: the next double quote
            // followed by a separator or the end closes the cell.
            for (qsizetype fine = i + 1; (fine = testo.indexOf(QLatin1Char('"'), fine)) >= 0; ++fine)
                if (fine + 1 == n || separatore(d[fine + 1])) {
                    valore = QStringView(d + i + 1, fine - i - 1);
                    i = fine + 1;
                    tra = true;
                    break;
                }
        }
        if (!tra) {
            qsizetype j = i;
            while (j < n && !separatore(d[j]))
                ++j;
            valore = QStringView(d + i, j - i);
            i = j;
        }
        cella(riga, colonna, valore);
        if (i >= n)
            break;
        if (d[i] == QLatin1Char('\t')) {
            ++colonna;
            if (++i == n)
                cella(riga, colonna, QStringView());
            continue;
        }
        if (d[i] == QLatin1Char('\r') && i + 1 < n && d[i + 1] == QLatin1Char('\n'))
            ++i;
        ++i;
        ++riga;
        colonna = 0;
    }
}
}  // namespace

QList<QStringList> CelleDaTestoIncollato(const QString &testo)
{
    QList<QStringList> righe;
    PerOgniCella(testo, [&](int riga, int, QStringView valore) {
        if (riga == righe.size())
            righe.append(QStringList());
        righe.last().append(valore.toString());
    });
    return righe;
}

namespace {
// dd/mm/yyyy with an optional time hh:nn[:ss], the program's separators.
bool TestoInDataOra(QStringView t, double &valore, bool &conOra)
{
    qsizetype i = 0;
    // 1 to `massimo` ASCII digits.
    const auto numero = [&](int minimo, int massimo, int &v) {
        const qsizetype inizio = i;
        v = 0;
        while (i < t.size() && i - inizio < massimo && t[i].unicode() >= '0' && t[i].unicode() <= '9')
            v = v * 10 + (t[i++].unicode() - '0');
        return i - inizio >= minimo;
    };
    const auto segno = [&](char c) { return i < t.size() && t[i] == QLatin1Char(c) && ++i; };
    int g, m, a;
    if (!numero(1, 2, g) || !segno('/') || !numero(1, 2, m) || !segno('/') || !numero(4, 4, a))
        return false;
    const QDate d(a, m, g);
    if (!d.isValid())
        return false;
    valore = QDate(1899, 12, 30).daysTo(d);
    conOra = i < t.size();
    if (!conOra)
        return true;
    int h, mi, se = 0;
    if (!segno(' ') || !numero(1, 2, h) || !segno(':') || !numero(2, 2, mi))
        return false;
    if (i < t.size() && (!segno(':') || !numero(2, 2, se)))
        return false;
    if (i < t.size() || h > 23 || mi > 59 || se > 59)
        return false;
    valore += (h * 3600 + mi * 60 + se) / 86400.0;
    return true;
}

bool TestoInNumero(QStringView t, double &valore)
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
    return cifra && TryStrToFloat(t.toString(), valore);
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
#if KP7_CON_ASAN
        // AddressSanitizer ends the process at a load with RTLD_DEEPBIND: a sanitized build says so.
        l.Problema = QStringLiteral("libreria %1 non caricabile in un programma compilato con AddressSanitizer")
                         .arg(QLatin1String(KP7_XLSXWRITER_SO));
        return l;
#endif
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

struct TFoglioXlsx::TDati {
    lxw_workbook *Libro = nullptr;
    lxw_worksheet *Foglio = nullptr;
    lxw_format *Testo = nullptr, *TestoACapo = nullptr, *ACapo = nullptr, *Data = nullptr, *DataOra = nullptr;
    lxw_error Esito = LXW_NO_ERROR;
    QString File;
    // A file written again keeps the mode it had (a private temporary file stays private).
    QFileDevice::Permissions Permessi;
    QByteArray CartellaLavoro;

    bool Registra(lxw_error e)
    {
        if (Esito == LXW_NO_ERROR)
            Esito = e;
        return e == LXW_NO_ERROR;
    }
};

TFoglioXlsx::TFoglioXlsx() : F(std::make_unique<TDati>()) {}

TFoglioXlsx::~TFoglioXlsx()
{
    if (F->Libro)
        LibreriaXlsx().Chiudi(F->Libro);
}

bool TFoglioXlsx::Crea(const QString &file, QString &errore)
{
    const TLibreriaXlsx &x = LibreriaXlsx();
    if (!x.Problema.isEmpty()) {
        errore = x.Problema;
        return false;
    }
    if (F->Libro)
        x.Chiudi(F->Libro);
    *F = TDati();
    F->File = file;
    if (QFileInfo::exists(file))
        F->Permessi = QFile::permissions(file);
    QFile::remove(file);
    lxw_workbook_options opzioni = {};
    opzioni.constant_memory = LXW_TRUE;
    // The rows wait in work files of the library: in the user's private folder, not the shared one.
    F->CartellaLavoro = CartelleSpeciali().Temp().toLocal8Bit();
    if (!F->CartellaLavoro.isEmpty())
        opzioni.tmpdir = F->CartellaLavoro.data();
    const QByteArray nome = file.toLocal8Bit();
    F->Libro = x.NuovoLibro(nome.constData(), &opzioni);
    if (!F->Libro) {
        errore = QStringLiteral("impossibile creare il file %1").arg(file);
        return false;
    }
    F->Foglio = x.NuovoFoglio(F->Libro, nullptr);
    F->Testo = x.NuovoFormato(F->Libro);
    x.FormatoNumero(F->Testo, "@");
    F->TestoACapo = x.NuovoFormato(F->Libro);
    x.FormatoNumero(F->TestoACapo, "@");
    x.ACapo(F->TestoACapo);
    F->ACapo = x.NuovoFormato(F->Libro);
    x.ACapo(F->ACapo);
    F->Data = x.NuovoFormato(F->Libro);
    x.FormatoNumero(F->Data, "dd/mm/yyyy");
    F->DataOra = x.NuovoFormato(F->Libro);
    x.FormatoNumero(F->DataOra, "dd/mm/yyyy hh:mm:ss");
    return true;
}

bool TFoglioXlsx::Testo(int riga, int colonna, QStringView testo, bool formatoTesto)
{
    if (!F->Libro)
        return false;
    const bool aCapo = testo.contains(QLatin1Char('\n'));
    lxw_format *formato = formatoTesto ? (aCapo ? F->TestoACapo : F->Testo) : (aCapo ? F->ACapo : nullptr);
    return F->Registra(LibreriaXlsx().ScriviTesto(F->Foglio, riga, colonna, testo.toUtf8().constData(), formato));
}

bool TFoglioXlsx::Numero(int riga, int colonna, double valore)
{
    return F->Libro && F->Registra(LibreriaXlsx().ScriviNumero(F->Foglio, riga, colonna, valore, nullptr));
}

bool TFoglioXlsx::Data(int riga, int colonna, double valore, bool conOra)
{
    return F->Libro &&
           F->Registra(LibreriaXlsx().ScriviNumero(F->Foglio, riga, colonna, valore, conOra ? F->DataOra : F->Data));
}

bool TFoglioXlsx::Larghezza(int colonna, double caratteri, bool formatoTesto)
{
    return F->Libro && F->Registra(LibreriaXlsx().Colonna(F->Foglio, colonna, colonna, caratteri,
                                                          formatoTesto ? F->Testo : nullptr));
}

bool TFoglioXlsx::Chiudi(QString &errore)
{
    if (!F->Libro) {
        errore = QStringLiteral("nessun file aperto");
        return false;
    }
    const lxw_error chiusura = LibreriaXlsx().Chiudi(std::exchange(F->Libro, nullptr));
    F->Registra(chiusura);
    if (F->Esito != LXW_NO_ERROR) {
        errore = QString::fromUtf8(LibreriaXlsx().Errore(F->Esito));
        return false;
    }
    if (F->Permessi && !QFile::setPermissions(F->File, F->Permessi)) {
        QFile::remove(F->File);
        errore = QStringLiteral("impossibile impostare i permessi del file %1").arg(F->File);
        return false;
    }
    return true;
}

bool ScriviFoglioXlsx(const QString &file, const QString &testo, const QSet<int> &colonneTesto, QString &errore)
{
    TFoglioXlsx foglio;
    if (!foglio.Crea(file, errore))
        return false;
    std::vector<int> larghezze;
    std::vector<char> comeTesto;
    bool ok = true;
    PerOgniCella(testo, [&](int r, int c, QStringView cella) {
        if (!ok)
            return;
        if (larghezze.size() <= size_t(c)) {
            larghezze.resize(c + 1, 0);
            comeTesto.resize(c + 1, 0);
            for (int i = 0; i <= c; ++i)
                comeTesto[i] = colonneTesto.contains(i);
        }
        if (cella.isEmpty())
            return;
        int lunghezza = 0;
        for (const QStringView parte : cella.split(u'\n'))
            lunghezza = std::max(lunghezza, int(parte.size()));
        larghezze[c] = std::max(larghezze[c], lunghezza);
        double numero = 0;
        bool conOra = false;
        if (comeTesto[c]) {
            ok = foglio.Testo(r, c, cella, true);
        } else if (TestoInNumero(cella, numero)) {
            ok = foglio.Numero(r, c, numero);
        } else if (TestoInDataOra(cella, numero, conOra)) {
            ok = foglio.Data(r, c, numero, conOra);
            larghezze[c] = std::max(larghezze[c], conOra ? 19 : 10);
        } else {
            ok = foglio.Testo(r, c, cella, false);
        }
    });
    for (int c = 0; c < int(larghezze.size()) && ok; ++c)
        ok = foglio.Larghezza(c, std::clamp(larghezze[c] * 1.1 + 2, 4.0, 100.0), comeTesto[c]);
    return foglio.Chiudi(errore);
}
