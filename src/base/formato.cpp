/*
 * Converts numbers, dates and times to text and back under a TFormatSettings, and rounds amounts
 * by their decimal digits. A numeric picture is split into sections, the chosen section is parsed
 * into pieces, the value is reduced to 15 decimal digits and rounded, and those digits are then
 * poured into the pieces. Date pictures are walked by one writer that calls itself for the formats
 * held in the settings. The parsers come in three forms around a Try function, which leaves its
 * output untouched on failure while the others throw or return a default. The process-wide
 * settings are one shared object changed in place, so a setter affects every later use of it.
 */
#include "base/formato.h"
#include "base/errori.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

// The order of the names is relied on by index: months start from January at 0, read as mese - 1,
// and days start from Sunday at 0, as IndiceGiorno numbers them.
TFormatSettings::TFormatSettings()
    : ShortMonthNames{QStringLiteral("gen"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
                      QStringLiteral("mag"), QStringLiteral("giu"), QStringLiteral("lug"), QStringLiteral("ago"),
                      QStringLiteral("set"), QStringLiteral("ott"), QStringLiteral("nov"), QStringLiteral("dic")},
      LongMonthNames{QStringLiteral("gennaio"),   QStringLiteral("febbraio"), QStringLiteral("marzo"),
                     QStringLiteral("aprile"),    QStringLiteral("maggio"),   QStringLiteral("giugno"),
                     QStringLiteral("luglio"),    QStringLiteral("agosto"),   QStringLiteral("settembre"),
                     QStringLiteral("ottobre"),   QStringLiteral("novembre"), QStringLiteral("dicembre")},
      ShortDayNames{QStringLiteral("dom"), QStringLiteral("lun"), QStringLiteral("mar"), QStringLiteral("mer"),
                    QStringLiteral("gio"), QStringLiteral("ven"), QStringLiteral("sab")},
      LongDayNames{QStringLiteral("domenica"), QStringLiteral("lunedì"),  QStringLiteral("martedì"),
                   QStringLiteral("mercoledì"), QStringLiteral("giovedì"), QStringLiteral("venerdì"),
                   QStringLiteral("sabato")}
{
}

namespace {
TFormatSettings &ImpostazioniDiProcesso()
{
    // Built on the first call, so code running during static initialisation elsewhere can already
    // use it.
    static TFormatSettings fs;
    return fs;
}
} // namespace

// Hands out a reference to the live object, not a snapshot: a caller that must keep the present
// values has to copy them.
const TFormatSettings &FormatSettingsIT() { return ImpostazioniDiProcesso(); }

void ImpostaFinestraAnniDueCifre(int anni) { ImpostazioniDiProcesso().TwoDigitYearCenturyWindow = anni; }

QChar ImpostaSeparatoreDecimale(QChar separatore)
{
    // The previous separator is returned so that a caller can change it for a while and then put
    // it back.
    return std::exchange(ImpostazioniDiProcesso().DecimalSeparator, separatore);
}

namespace {

// A magnitude as decimal digits: value = 0.Cifre x 10^Esponente. No leading or trailing zeros in
// Cifre; empty Cifre is zero.
struct Decimale {
    // 26.75 is held as "2675" with exponent 2, and 0.05 as "5" with exponent -1.
    QByteArray Cifre;
    int Esponente = 0;

    bool Zero() const { return Cifre.isEmpty(); }

    void Normalizza()
    {
        // Dropping trailing zeros leaves the exponent alone, because the decimal point sits to the
        // left of the digits: "120" and "12" with the same exponent are the same value.
        while (!Cifre.isEmpty() && Cifre.endsWith('0'))
            Cifre.chop(1);
        if (Cifre.isEmpty())
            Esponente = 0;
    }

    // Keeps the first `tenute` digits, rounding half away from zero on the next one.
    void Tronca(int tenute)
    {
        if (tenute >= Cifre.size())
            return;
        // A negative count means the value starts at least one place beyond the first dropped
        // digit, so it is under half a unit: 0.0004 at 2 decimals gives -3 + 2 = -1 and becomes
        // zero. A count of 0 still goes on, since 0.005 must become 0.01.
        if (tenute < 0) {
            Cifre.clear();
            Esponente = 0;
            return;
        }
        const bool su = Cifre[tenute] >= '5';
        Cifre.truncate(tenute);
        if (su) {
            // The carry runs left over the nines. 9.996 kept to three digits turns "999" into
            // "000", then a 1 goes in front and the exponent rises from 1 to 2, which normalises
            // to "1", that is 10.
            int i = tenute - 1;
            while (i >= 0 && Cifre[i] == '9') {
                Cifre[i] = '0';
                --i;
            }
            if (i >= 0) {
                Cifre[i] = static_cast<char>(Cifre[i] + 1);
            } else {
                Cifre.prepend('1');
                ++Esponente;
            }
        }
        Normalizza();
    }

    // The digits to keep are the integer digits plus the decimals: 2.675 has exponent 1, so 2
    // decimals keep 3 digits and the last 5 rounds it to 2.68.
    void ArrotondaDecimali(int decimali) { Tronca(Esponente + decimali); }
};

// The 15 significant digits the platform works on, so that 2.675 rounds as it is written.
Decimale DecimaleDi(double v, int precisione = 15)
{
    Decimale d;
    // The sign is dropped here; callers carry it separately.
    v = std::fabs(v);
    if (v == 0.0)
        return d;
    char buf[64];
    // Scientific form puts one digit before the point, so precisione - 1 decimals give precisione
    // significant digits.
    const auto fine = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precisione - 1).ptr;
    const char *p = buf;
    for (; p < fine && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.Cifre.append(*p);
    int esponente = 0;
    // from_chars accepts a minus sign but not a plus, which therefore has to be stepped over.
    if (p < fine)
        std::from_chars(p + 1 + (p[1] == '+'), fine, esponente);
    // Scientific notation counts from after the first digit while Decimale counts from before it,
    // hence the extra one.
    d.Esponente = esponente + 1;
    d.Normalizza();
    return d;
}

// Meant for infinities and NaN; any other value would come out as an infinity, so callers test
// isfinite first.
QString NonNumero(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}


// One section of a picture, read once.
struct Sezione {
    // Inside this struct the name Decimale is the enumerator and hides the digit struct of the
    // same name; outside it, the enumerator has to be qualified.
    enum Tipo { Letterale, Cifra, Decimale, Esponente };
    struct Pezzo {
        Tipo tipo;
        QString testo;     // Letterale: the text; Esponente: "E+" and the like
        bool zero = false; // Cifra: '0' rather than '#'
    };
    QList<Pezzo> pezzi;
    // "#,##0.0#" gives 4 integer and 2 decimal placeholders, with minimums of 1 and 1.
    int cifreIntere = 0;
    int cifreDecimali = 0;
    int minIntere = 0;   // placeholders from the first '0' of the integer part on
    int minDecimali = 0; // placeholders up to the last '0' of the decimals
    int cifreEsponente = 0;
    bool migliaia = false;
    bool scientifico = false;
    // True by default, so a section absent from the picture is treated like one left empty.
    bool vuota = true;
};

// Breaks a section into pieces in their written order and counts the placeholders, so that
// ApplicaSezione knows how the digits align before it writes the first one.
Sezione LeggiSezione(const QString &s)
{
    Sezione sz;
    sz.vuota = s.isEmpty();
    bool dopoVirgola = false;
    int primoZeroIntero = -1;
    const int n = s.size();
    auto letterale = [&](const QString &t) {
        if (!sz.pezzi.isEmpty() && sz.pezzi.last().tipo == Sezione::Letterale)
            sz.pezzi.last().testo += t;
        else
            sz.pezzi.append({Sezione::Letterale, t});
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text is taken as it stands, without its quotes; an unclosed quote runs to the
            // end of the section.
            int j = s.indexOf(c, i + 1);
            if (j < 0)
                j = n;
            letterale(s.mid(i + 1, j - i - 1));
            i = j;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !sz.scientifico) {
            const bool zero = c == QLatin1Char('0');
            sz.pezzi.append({Sezione::Cifra, QString(), zero});
            if (dopoVirgola) {
                ++sz.cifreDecimali;
                // Overwritten at each '0', so it ends at the last one: "0.#0#" must show at least
                // 2 decimals.
                if (zero)
                    sz.minDecimali = sz.cifreDecimali;
            } else {
                if (zero && primoZeroIntero < 0)
                    primoZeroIntero = sz.cifreIntere;
                ++sz.cifreIntere;
            }
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            // Placeholders after the exponent belong to it.
            if (c == QLatin1Char('0'))
                ++sz.cifreEsponente;
        } else if (c == QLatin1Char('.')) {
            // A second point, or one after the exponent, is dropped without leaving a literal.
            if (!dopoVirgola && !sz.scientifico) {
                dopoVirgola = true;
                sz.pezzi.append({Sezione::Decimale, QString()});
            }
        } else if (c == QLatin1Char(',')) {
            // Where the comma stands is not recorded: one anywhere before the point turns on
            // grouping by threes for the whole integer part.
            if (!dopoVirgola)
                sz.migliaia = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !sz.scientifico && i + 1 < n &&
                   (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'))) {
            sz.scientifico = true;
            // Both characters are kept because the letter's case and the sign are used when
            // writing. An E with no sign after it does not get here and is plain text.
            sz.pezzi.append({Sezione::Esponente, s.mid(i, 2)});
            ++i;
        } else {
            letterale(QString(c));
        }
    }
    // In "#,##0" the first '0' is at index 3 of 4 placeholders, so one digit is forced; in "0###"
    // it is at index 0 and all four are.
    sz.minIntere = primoZeroIntero < 0 ? 0 : sz.cifreIntere - primoZeroIntero;
    sz.cifreEsponente = std::min(sz.cifreEsponente, 4);
    return sz;
}

// Splits on semicolons outside quotes. The quotes stay in the pieces because LeggiSezione still
// needs them, and the result holds at least one entry, possibly empty.
QStringList DividiSezioni(const QString &formato)
{
    QStringList sezioni;
    QString corrente;
    QChar virgolette;
    for (QChar c : formato) {
        if (!virgolette.isNull()) {
            if (c == virgolette)
                virgolette = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            virgolette = c;
        } else if (c == QLatin1Char(';')) {
            sezioni << corrente;
            corrente.clear();
            continue;
        }
        corrente += c;
    }
    sezioni << corrente;
    return sezioni;
}

Decimale ArrotondaPerSezione(double valore, const Sezione &sz, bool valuta)
{
    Decimale d = DecimaleDi(valore);
    // Currency is rounded twice, first to four decimals and then to the picture's, and this can
    // change the result: 0.00495 under "0.00" becomes 0.0050 and then 0.01, where the plain path
    // gives 0.00.
    if (valuta)
        d.ArrotondaDecimali(4);
    // A scientific picture limits significant digits rather than decimals, with at least one kept
    // even if the picture has no placeholder.
    if (sz.scientifico)
        d.Tronca(std::max(1, sz.cifreIntere + sz.cifreDecimali));
    else
        d.ArrotondaDecimali(sz.cifreDecimali);
    return d;
}

// Writes digits that have already been rounded to this section. It first lays them out as an
// integer and a decimal string padded to the minimums, then walks the pieces.
QString ApplicaSezione(const Sezione &sz, const Decimale &d, bool meno, const TFormatSettings &fs)
{
    QString intere, decimali;
    int esponente = 0;
    const QString cifre = QString::fromLatin1(d.Cifre);
    if (sz.scientifico) {
        if (!d.Zero()) {
            // 12345 under "0.00E+00" arrives as "123" with exponent 5; one integer placeholder
            // leaves exponent 4 and the result reads 1, 23 and E+04.
            esponente = d.Esponente - sz.cifreIntere;
            intere = cifre.left(sz.cifreIntere).leftJustified(sz.cifreIntere, QLatin1Char('0'));
            decimali = cifre.mid(sz.cifreIntere);
        }
    } else if (!d.Zero()) {
        if (d.Esponente > 0) {
            // Trailing zeros were stripped from the digits, so they are put back up to the units:
            // "12" with exponent 4 is 1200.
            intere = cifre.left(d.Esponente).leftJustified(d.Esponente, QLatin1Char('0'));
            decimali = cifre.mid(d.Esponente);
        } else {
            // For a value below 0.1 the negative exponent gives the zeros after the point: 0.05
            // has exponent -1, hence "0" and then "5".
            decimali = QString(-d.Esponente, QLatin1Char('0')) + cifre;
        }
    }
    if (intere.size() < sz.minIntere)
        intere = intere.rightJustified(sz.minIntere, QLatin1Char('0'));
    if (decimali.size() < sz.minDecimali)
        decimali = decimali.leftJustified(sz.minDecimali, QLatin1Char('0'));

    const bool migliaia = sz.migliaia && !sz.scientifico;
    QString r;
    if (meno)
        r += QLatin1Char('-');
    // r: position of the digit counted from the right of the integer part, from 0.
    auto cifraIntera = [&](int daDestra) {
        // daDestra must be less than the number of integer digits; the callers check this before
        // each call.
        r += intere.at(intere.size() - 1 - daDestra);
        // The separator follows the digits at positions 3, 6 and so on from the right, so 1234567
        // is broken after the 1 and after the 4.
        if (migliaia && daDestra > 0 && daDestra % 3 == 0)
            r += fs.ThousandSeparator;
    };
    auto tutteLeIntereDa = [&](int daDestra) {
        for (int k = intere.size() - 1; k >= daDestra; --k)
            cifraIntera(k);
    };
    int posIntera = 0, posDecimale = 0;
    bool intereScritte = sz.cifreIntere > 0;
    for (const Sezione::Pezzo &p : sz.pezzi) {
        switch (p.tipo) {
        case Sezione::Letterale: r += p.testo; break;
        case Sezione::Cifra:
            if (posIntera < sz.cifreIntere) {
                const int daDestra = sz.cifreIntere - 1 - posIntera;
                // The first integer placeholder also writes all the digits that exceed the
                // picture, so 1234 under "0" comes out whole. Later placeholders write one digit
                // each, or nothing when the number is shorter.
                if (posIntera == 0)
                    tutteLeIntereDa(daDestra);
                else if (daDestra < intere.size())
                    cifraIntera(daDestra);
                ++posIntera;
            } else {
                if (posDecimale < decimali.size())
                    r += decimali.at(posDecimale);
                ++posDecimale;
            }
            break;
        case Sezione::Decimale:
            // A picture such as ".00" has no integer placeholder, so the integer digits are
            // written just before the separator instead of being lost.
            if (!intereScritte) {
                tutteLeIntereDa(0);
                intereScritte = true;
            }
            // With no decimals left the separator goes too: 3 under "0.##" is "3".
            if (!decimali.isEmpty() && sz.cifreDecimali > 0)
                r += fs.DecimalSeparator;
            break;
        case Sezione::Esponente: {
            r += p.testo.at(0);
            if (esponente < 0)
                r += QLatin1Char('-');
            else if (p.testo.at(1) == QLatin1Char('+'))
                r += QLatin1Char('+');
            r += QString::number(std::abs(esponente)).rightJustified(sz.cifreEsponente, QLatin1Char('0'));
            break;
        }
        }
    }
    return r;
}

} // namespace

namespace {
// Chooses the section by sign, rounds with that section's decimals, and only then decides whether
// the value counts as zero.
QString Formatta(const QString &formato, double valore, bool valuta, const TFormatSettings &fs)
{
    if (formato.isEmpty())
        return valuta ? CurrToStr(valore, fs) : FloatToStr(valore, fs);
    if (!std::isfinite(valore))
        return NonNumero(valore);
    const QStringList sezioni = DividiSezioni(formato);
    auto sezione = [&](int i) { return i < sezioni.size() ? LeggiSezione(sezioni[i]) : Sezione(); };

    const Sezione positiva = sezione(0);
    const Sezione negativa = sezione(1);
    const Sezione nulla = sezione(2);

    Sezione scelta = positiva;
    bool meno = false;
    // A negative section is expected to carry its own sign marks, so the minus is added only when
    // the first section stands in for it.
    if (valore < 0) {
        if (!negativa.vuota)
            scelta = negativa;
        else
            meno = true;
    }
    if (scelta.vuota)
        return FloatToStr(valore, fs);
    // Fixed pictures give way to the general form from 10^18 upwards; scientific ones have no such
    // limit.
    if (!scelta.scientifico && std::fabs(valore) >= 1e18)
        return FloatToStr(valore, fs);

    Decimale d = ArrotondaPerSezione(valore, scelta, valuta);
    // The test is on the rounded digits: -0.004 under "0.00" has none left, so it shows as 0.00
    // with no minus.
    if (d.Zero()) {
        // What shows as zero is zero: the zero section, else the first one, and no sign.
        meno = false;
        scelta = nulla.vuota ? positiva : nulla;
        if (scelta.vuota)
            return FloatToStr(0.0, fs);
    }
    return ApplicaSezione(scelta, d, meno, fs);
}
} // namespace

QString FormatFloat(const QString &formato, double valore, const TFormatSettings &fs)
{
    return Formatta(formato, valore, false, fs);
}

QString FormatCurr(const QString &formato, double valore, const TFormatSettings &fs)
{
    return Formatta(formato, valore, true, fs);
}

QString FloatToStr(double valore, const TFormatSettings &fs) { return FloatToStrGenerale(valore, 15, fs); }

// Writes the shortest text that keeps up to precisione significant digits, in plain notation where
// the magnitude allows. Thousands are not separated.
QString FloatToStrGenerale(double valore, int precisione, const TFormatSettings &fs)
{
    if (!std::isfinite(valore))
        return NonNumero(valore);
    if (valore == 0.0)
        return QStringLiteral("0");
    char buf[64];
    const char *fine =
        std::to_chars(buf, buf + sizeof buf, std::fabs(valore), std::chars_format::scientific, precisione - 1)
            .ptr;
    QString cifre;
    const char *p = buf;
    for (; p < fine && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            cifre += QLatin1Char(*p);
    int esponente = 0;
    if (p < fine)
        std::from_chars(p + 1 + (p[1] == '+'), fine, esponente);
    // One digit is kept whatever it is, because the code below reads the first one.
    while (cifre.size() > 1 && cifre.endsWith(QLatin1Char('0')))
        cifre.chop(1);
    const int e = esponente + 1;  // digits before the decimal separator
    QString r;
    if (valore < 0)
        r += QLatin1Char('-');
    // With 15 digits, 10^14 has e = 15 and is written in full, while 10^15 becomes 1E15. At the
    // small end 0.0001 has e = -3 and stays plain, while 0.00001 becomes 1E-5.
    if (e > precisione || e < -3) {
        r += cifre.at(0);
        if (cifre.size() > 1)
            r += fs.DecimalSeparator + cifre.mid(1);
        r += QLatin1Char('E') + QString::number(e - 1);
    } else if (e <= 0) {
        r += QLatin1Char('0') + QString(fs.DecimalSeparator) + QString(-e, QLatin1Char('0')) + cifre;
    } else {
        r += cifre.left(e).leftJustified(e, QLatin1Char('0'));
        if (cifre.size() > e)
            r += fs.DecimalSeparator + cifre.mid(e);
    }
    return r;
}

QString CurrToStr(double valore, const TFormatSettings &fs)
{
    if (!std::isfinite(valore))
        return NonNumero(valore);
    // The picture must not be empty: Formatta sends an empty currency picture back here, and the
    // two would call each other without end.
    return FormatFloat(QStringLiteral("0.####"), valore, fs);
}

bool TryStrToFloat(const QString &testo, double &valore, const TFormatSettings &fs)
{
    const QString t = testo.trimmed();
    QByteArray c;
    c.reserve(t.size());
    int i = 0;
    const int n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        c.append(static_cast<char>(t[i++].unicode()));
    int cifre = 0;
    bool virgola = false;
    for (; i < n; ++i) {
        const QChar ch = t[i];
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            c.append(static_cast<char>(ch.unicode()));
            ++cifre;
        } else if (ch == fs.DecimalSeparator && !virgola) {
            virgola = true;
            c.append('.');
        } else {
            // Stops at the first other character, a thousand separator included; unless an
            // exponent starts there, the later test for leftover text refuses it.
            break;
        }
    }
    // Digits on one side of the separator are enough, but a sign or a separator alone is not a
    // number.
    if (cifre == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('E') || t[i] == QLatin1Char('e'))) {
        c.append('e');
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            c.append(static_cast<char>(t[i++].unicode()));
        int cifreEsp = 0;
        for (; i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i, ++cifreEsp)
            c.append(static_cast<char>(t[i].unicode()));
        if (cifreEsp == 0)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    const double v = c.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    valore = v;
    return true;
}

double StrToFloat(const QString &testo, const TFormatSettings &fs)
{
    double v = 0;
    if (!TryStrToFloat(testo, v, fs))
        throw EConvertError(QLatin1Char('\'') + testo + QStringLiteral("' non è un valore in virgola mobile valido"));
    return v;
}

double StrToFloatDef(const QString &testo, double predefinito, const TFormatSettings &fs)
{
    double v = 0;
    return TryStrToFloat(testo, v, fs) ? v : predefinito;
}

bool TryStrToInt(const QString &testo, int &valore)
{
    int i = 0;
    const int n = testo.size();
    // Leading blanks are skipped but trailing ones are refused, unlike in TryStrToFloat, which
    // trims both ends.
    while (i < n && testo[i] == QLatin1Char(' '))
        ++i;
    bool negativo = false;
    if (i < n && (testo[i] == QLatin1Char('+') || testo[i] == QLatin1Char('-')))
        negativo = testo[i++] == QLatin1Char('-');
    int base = 10;
    if (i < n && testo[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i < n && (testo[i] == QLatin1Char('x') || testo[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && testo[i] == QLatin1Char('0') &&
               (testo[i + 1] == QLatin1Char('x') || testo[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A sign or a base prefix with nothing after it is refused.
    if (i >= n)
        return false;
    qint64 v = 0;
    // Hexadecimal takes the full 32 bits and wraps into the sign, as the platform's Val does.
    const qint64 limite = base == 16 ? 0xFFFFFFFFLL : (negativo ? 2147483648LL : 2147483647LL);
    for (; i < n; ++i) {
        const char16_t u = testo[i].unicode();
        int cifra = -1;
        if (u >= '0' && u <= '9')
            cifra = u - '0';
        else if (base == 16 && u >= 'a' && u <= 'f')
            cifra = u - 'a' + 10;
        else if (base == 16 && u >= 'A' && u <= 'F')
            cifra = u - 'A' + 10;
        if (cifra < 0)
            return false;
        v = v * base + cifra;
        // Checking at every digit keeps v within 32 bits before the next multiplication, so the
        // 64-bit sum cannot overflow however long the text is.
        if (v > limite)
            return false;
    }
    // "$FFFFFFFF" becomes -1 here; a minus sign in front is applied afterwards, to the wrapped
    // value.
    if (base == 16)
        v = static_cast<qint32>(static_cast<quint32>(v));
    valore = static_cast<int>(negativo ? -v : v);
    return true;
}

int StrToInt(const QString &testo)
{
    int v = 0;
    if (!TryStrToInt(testo, v))
        throw EConvertError(QLatin1Char('\'') + testo + QStringLiteral("' non è un valore intero valido"));
    return v;
}

int StrToIntDef(const QString &testo, int predefinito)
{
    int v = 0;
    return TryStrToInt(testo, v) ? v : predefinito;
}

namespace {

// Qt counts Monday as 1 and Sunday as 7; the remainder moves Sunday to 0, where the day-name
// tables start.
int IndiceGiorno(TDateTime v) { return QDateDaData(v).dayOfWeek() % 7; }

// Pads to the width given but does not cut a longer number, which is why the two-digit year is
// reduced modulo 100 first.
QString DueCifre(int n, int cifre) { return QString::number(n).rightJustified(cifre, QLatin1Char('0')); }

// The 12-hour clock is in force when an am/pm marker follows in the picture.
bool SegueAmPm(const QString &f, int da)
{
    // Quoted text is passed over, so a word such as "alle" in quotes, or even a quoted marker,
    // does not switch the clock.
    QChar virgolette;
    for (int i = da; i < f.size(); ++i) {
        const QChar c = f[i];
        if (!virgolette.isNull()) {
            if (c == virgolette)
                virgolette = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            virgolette = c;
        } else if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
            const QStringView resto = QStringView(f).mid(i);
            if (resto.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                resto.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                resto.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

// Appends to r, so nested calls continue the same text. The top call has depth 0 and two nested
// levels are written; a third adds nothing.
void ScriviData(QString &r, const QString &f, TDateTime v, const TFormatSettings &fs, int profondita)
{
    // Settings that name each other must not loop.
    if (profondita > 2)
        return;
    int anno, mese, giorno, ore, minuti, secondi, ms;
    DecodeDate(v, anno, mese, giorno);
    DecodeTime(v, ore, minuti, secondi, ms);
    QChar ultimo;
    const int n = f.size();
    int i = 0;
    while (i < n) {
        const QChar c = f[i];
        QChar tok = c.toUpper();
        if (c.unicode() < 128 && c.isLetter()) {
            // An m run right after the hours means minutes, whatever separators stand between. The
            // minutes then become the last letter seen, so in "hh:mm mm" the second run is the
            // month again.
            if (tok == QLatin1Char('M') && ultimo == QLatin1Char('H'))
                tok = QLatin1Char('N');
            ultimo = tok;
        }
        int conta = 1;
        // The run is compared with c and not with tok, which may already have been turned into N
        // for a run of m.
        auto contaUguali = [&] {
            while (i + conta < n && f[i + conta].toUpper() == c.toUpper())
                ++conta;
        };
        switch (tok.unicode()) {
        case 'Y':
            contaUguali();
            // One or two letters give the year within its century; three or more give four digits.
            r += conta <= 2 ? DueCifre(anno % 100, 2) : DueCifre(anno, 4);
            break;
        case 'M':
            contaUguali();
            if (conta <= 2)
                r += DueCifre(mese, conta);
            else
                r += conta == 3 ? fs.ShortMonthNames[mese - 1] : fs.LongMonthNames[mese - 1];
            break;
        case 'D':
            contaUguali();
            if (conta <= 2)
                r += DueCifre(giorno, conta);
            else if (conta == 3)
                r += fs.ShortDayNames[IndiceGiorno(v)];
            else if (conta == 4)
                r += fs.LongDayNames[IndiceGiorno(v)];
            else
                ScriviData(r, conta == 5 ? fs.ShortDateFormat : fs.LongDateFormat, v, fs, profondita + 1);
            // Five letters expand the short date format of the settings and six or more the long
            // one.
            break;
        case 'H': {
            contaUguali();
            int h = ore;
            if (SegueAmPm(f, i + conta)) {
                // Hours 0 and 12 both show as 12, and 15 shows as 3.
                h = ore % 12;
                if (h == 0)
                    h = 12;
            }
            r += DueCifre(h, std::min(conta, 2));
            break;
        }
        case 'N':
            contaUguali();
            r += DueCifre(minuti, std::min(conta, 2));
            break;
        case 'S':
            contaUguali();
            r += DueCifre(secondi, std::min(conta, 2));
            break;
        case 'Z':
            contaUguali();
            r += DueCifre(ms, std::min(conta, 3));
            break;
        case 'T':
            contaUguali();
            ScriviData(r, conta == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, v, fs, profondita + 1);
            break;
        case 'C':
            contaUguali();
            ScriviData(r, fs.ShortDateFormat, v, fs, profondita + 1);
            // At midnight the time is left out altogether; milliseconds alone do not bring it
            // back.
            if (ore != 0 || minuti != 0 || secondi != 0) {
                r += QLatin1Char(' ');
                ScriviData(r, fs.LongTimeFormat, v, fs, profondita + 1);
            }
            break;
        case 'A': {
            const QStringView resto = QStringView(f).mid(i);
            const bool pm = ore >= 12;
            if (resto.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                // The marker is copied from the picture in the case written there, whereas "ampm"
                // below takes its words from the settings.
                r += pm ? resto.mid(3, 2) : resto.left(2);
                conta = 5;
            } else if (resto.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                r += pm ? resto.mid(2, 1) : resto.left(1);
                conta = 3;
            } else if (resto.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                r += pm ? fs.TimePMString : fs.TimeAMString;
                conta = 4;
            } else {
                r += c;
            }
            break;
        }
        // Slash and colon stand for the settings' separators; a literal one has to be quoted.
        case '/': r += fs.DateSeparator; break;
        case ':': r += fs.TimeSeparator; break;
        case '\'':
        case '"': {
            int j = f.indexOf(c, i + 1);
            if (j < 0)
                j = n;
            r += QStringView(f).mid(i + 1, j - i - 1);
            // Steps over both quotes and the text between them; if the closing one is absent this
            // passes the end and the loop stops.
            conta = j - i + 1;
            break;
        }
        default: r += c; break;
        }
        i += conta;
    }
}

} // namespace

QString FormatDateTime(const QString &formato, TDateTime valore, const TFormatSettings &fs)
{
    QString r;
    ScriviData(r, formato.isEmpty() ? QStringLiteral("c") : formato, valore, fs, 0);
    return r;
}

QString DateToStr(TDateTime valore, const TFormatSettings &fs) { return FormatDateTime(fs.ShortDateFormat, valore, fs); }
QString TimeToStr(TDateTime valore, const TFormatSettings &fs) { return FormatDateTime(fs.LongTimeFormat, valore, fs); }
QString DateTimeToStr(TDateTime valore, const TFormatSettings &fs) { return FormatDateTime(QStringLiteral("c"), valore, fs); }

bool TryStrToDate(const QString &testo, TDateTime &valore, const TFormatSettings &fs)
{
    // The order of day, month and year follows the short date format.
    const QString ordine = [&] {
        QString o;
        for (QChar c : fs.ShortDateFormat) {
            const QChar u = c.toUpper();
            // Each letter counts at its first appearance, so "dd/mm/yyyy" gives DMY; a format
            // without all three falls back to that order.
            if ((u == QLatin1Char('D') || u == QLatin1Char('M') || u == QLatin1Char('Y')) && !o.contains(u))
                o += u;
        }
        return o.size() == 3 ? o : QStringLiteral("DMY");
    }();

    int numeri[3] = {0, 0, 0};
    int lunghezze[3] = {0, 0, 0};
    int quanti = 0;
    int i = 0;
    const int n = testo.size();
    auto saltaSpazi = [&] {
        while (i < n && testo[i] == QLatin1Char(' '))
            ++i;
    };
    while (true) {
        saltaSpazi();
        int v = 0, l = 0;
        while (i < n && testo[i] >= QLatin1Char('0') && testo[i] <= QLatin1Char('9')) {
            // Accumulation stops at nine digits so that v cannot overflow, while the length goes
            // on counting and gets the number refused below.
            if (l < 9)
                v = v * 10 + (testo[i].unicode() - '0');
            ++l;
            ++i;
        }
        // Also refuses a separator with no number after it, as in "1/2/".
        if (l == 0 || l > 4)
            return false;
        numeri[quanti] = v;
        lunghezze[quanti] = l;
        ++quanti;
        saltaSpazi();
        if (quanti == 3 || i >= n || testo[i] != fs.DateSeparator)
            break;
        ++i;
    }
    saltaSpazi();
    if (i != n || quanti < 2)
        return false;

    int anno = QDate::currentDate().year(), mese = 0, giorno = 0;
    // Starts at 4 so that the current year, used when only two numbers are given, is not taken for
    // a short one.
    int lunghezzaAnno = 4;
    if (quanti == 3) {
        for (int k = 0; k < 3; ++k) {
            switch (ordine[k].unicode()) {
            case 'D': giorno = numeri[k]; break;
            case 'M': mese = numeri[k]; break;
            default:
                anno = numeri[k];
                lunghezzaAnno = lunghezze[k];
            }
        }
    } else {
        // Two numbers: day and month in their relative order, the current year.
        const bool meseprima = ordine.indexOf(QLatin1Char('M')) < ordine.indexOf(QLatin1Char('D'));
        mese = numeri[meseprima ? 0 : 1];
        giorno = numeri[meseprima ? 1 : 0];
    }
    if (lunghezzaAnno <= 2) {
        // With 2025 as the current year and a window of 50, base is 1975: 80 becomes 1980, and 30
        // becomes 1930, which is below the base, so 2030. With a window of 0 the current century
        // is kept. A year typed as "0030" has length 4 and is left as it is.
        const int base = QDate::currentDate().year() - fs.TwoDigitYearCenturyWindow;
        anno += base / 100 * 100;
        if (fs.TwoDigitYearCenturyWindow > 0 && anno < base)
            anno += 100;
    }
    // The digit checks let through values such as month 13 or day 0, so the calendar is consulted
    // before encoding.
    if (!IsValidDate(anno, mese, giorno))
        return false;
    valore = EncodeDate(anno, mese, giorno);
    return true;
}

TDateTime StrToDate(const QString &testo, const TFormatSettings &fs)
{
    TDateTime v = 0;
    if (!TryStrToDate(testo, v, fs))
        throw EConvertError(QLatin1Char('\'') + testo + QStringLiteral("' non è una data valida"));
    return v;
}

namespace
{
// The index is the exponent. The last entry is needed by SenzaCifre, which removes up to 15
// digits.
constexpr std::int64_t Potenze10[16] = {1,
                                        10,
                                        100,
                                        1000,
                                        10000,
                                        100000,
                                        1000000,
                                        10000000,
                                        100000000,
                                        1000000000,
                                        10000000000,
                                        100000000000,
                                        1000000000000,
                                        10000000000000,
                                        100000000000000,
                                        1000000000000000};
constexpr double PotenzeDouble[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The first 15 significant digits of `v` (positive and finite) correctly rounded, as the text
// conversion gives them, where one exact scaling settles them: 10^k is exact up to 10^22, so the
// scaled value (below 2^50) lies within a sixteenth of a unit of the true one, and away from a half
// its nearest integer is the digits. False near a half and outside the amounts' magnitudes: the
// text decides those.
bool Cifre15(double v, std::int64_t &mantissa, int &esponente)
{
    // Written as a negation so that NaN fails too. The lower bound makes e at least -8, and 14 - e
    // then reaches 22, the last entry of PotenzeDouble.
    if (!(v >= 1e-8 && v < 1e15))
        return false;
    // The candidate exponent, 10^e <= v < 10^(e+1); the scaled value's range confirms it.
    int e = 0;
    if (v >= 1) {
        while (e < 14 && v >= PotenzeDouble[e + 1])
            ++e;
    } else {
        e = -1;
        while (e > -8 && v * PotenzeDouble[-e] < 1)
            --e;
    }
    const double y = v * PotenzeDouble[14 - e];
    // The upper limit stops one short of 10^15 so that rounding up below cannot produce a
    // sixteenth digit.
    if (!(y >= 1e14 && y < 1e15 - 1))
        return false;
    const double intera = std::floor(y);
    const double frazione = y - intera;
    // The margin is an eighth on each side of a half, twice the error the scaling can have, so a
    // value that passes cannot be on the wrong side.
    if (frazione > 0.375 && frazione < 0.625)
        return false;
    mantissa = std::int64_t(intera) + (frazione >= 0.625 ? 1 : 0);
    esponente = e;
    return true;
}

// The digits above the last `N` kept, rounded half up. Each divisor is a constant the compiler
// makes a multiplication of: a division by a variable power cost as much as the rest of the rounding.
template <int N> std::uint64_t SenzaCifre(std::uint64_t m)
{
    // For N = 12, 267500000000000 leaves 267 and a remainder that is exactly half, so the result
    // is 268.
    constexpr std::uint64_t p = std::uint64_t(Potenze10[N]);
    return m / p + (m % p * 2 >= p ? 1 : 0);
}
template <int... N> std::uint64_t SenzaCifre(int n, std::uint64_t m, std::integer_sequence<int, N...>)
{
    // One function per power, chosen at run time; the sequence starts at 0 and the table at one
    // digit, so n must lie between 1 and the length of the sequence.
    static constexpr std::uint64_t (*per[])(std::uint64_t) = {&SenzaCifre<N + 1>...};
    return per[n - 1](m);
}

} // namespace

// The digits come from the correctly rounded conversion to 15 digits; the rest is integer work,
// since this runs for every amount of a grid.
bool ArrotondaCifre15(int decimali, double valore, double &risultato)
{
    // Set first, so that the early returns below leave zero behind, both for a refused value and
    // for one that rounds away.
    risultato = 0.0;
    if (!std::isfinite(valore))
        return false;
    if (valore == 0)
        return true;
    // A whole number below 10^15 is its own 15 digits and keeps them at any decimals: the factors
    // and quantities compared and rounded at every row are mostly whole.
    if (std::fabs(valore) < 1e15 && std::trunc(valore) == valore) {
        risultato = valore;
        return true;
    }
    // A negative number of decimals counts as zero; nothing is rounded to tens or hundreds.
    decimali = std::max(decimali, 0);
    std::int64_t mantissa = 0;
    int esponente = 0;
    if (!Cifre15(std::fabs(valore), mantissa, esponente)) {
        char buf[32];
        // d.dddddddddddddde±XX: 15 significant digits.
        const char *fine =
            std::to_chars(buf, buf + sizeof buf, std::fabs(valore), std::chars_format::scientific, 14).ptr;
        // The layout is fixed: first digit at 0, point at 1, fourteen digits from 2 to 15, the "e"
        // at 16 and its sign at 17.
        mantissa = buf[0] - '0';
        for (int i = 2; i < 16; ++i)
            mantissa = mantissa * 10 + (buf[i] - '0');
        std::from_chars(buf + 17 + (buf[17] == '+'), fine, esponente);
    }
    // mantissa x 10^(esponente - 14); `scarto` digits fall beyond the decimals kept.
    const int scarto = 14 - esponente - decimali;
    int potenza = esponente - 14; // the result is mantissa x 10^potenza
    // With 16 or more digits to drop, a 15-digit mantissa is under a tenth of the last decimal
    // kept, so it rounds to zero.
    if (scarto > 15) {
        return true;
    } else if (scarto > 0) {
        // 2.675 at 2 decimals drops 12 digits and leaves 268, read as 268 / 100. Dropping all 15
        // can still leave 1: for 0.006 at 2 decimals, 600000000000000 is over half of 10^15 and
        // gives 0.01.
        mantissa = std::int64_t(SenzaCifre(scarto, std::uint64_t(mantissa), std::make_integer_sequence<int, 15>()));
        // Returning before the sign is put back makes a small negative amount a plain zero, not a
        // negative one.
        if (mantissa == 0)
            return true;
        potenza = -decimali;
    }
    // The mantissa is below 2^53 and the power of ten exact up to 10^22: one correctly rounded
    // operation gives the nearest double, as reading the text would.
    double r;
    if (potenza >= 0 && potenza <= 22) {
        r = double(mantissa) * PotenzeDouble[potenza];
    } else if (potenza < 0 && potenza >= -22) {
        // Divides by the exact power instead of multiplying by its inverse, since 0.01 and the
        // like have no exact double and would add a second rounding.
        r = double(mantissa) / PotenzeDouble[-potenza];
    } else {
        // At most 16 digits, "e" and a sign with three: the buffer always holds them.
        char testo[48];
        char *t = std::to_chars(testo, testo + 20, mantissa).ptr;
        *t++ = 'e';
        t = std::to_chars(t, testo + sizeof testo, potenza).ptr;
        std::from_chars(testo, t, r);
    }
    if (!std::isfinite(r))
        return false;
    // All the work above was on the magnitude, so halves round away from zero for both signs:
    // -2.675 gives -2.68.
    risultato = valore < 0 ? -r : r;
    return true;
}

