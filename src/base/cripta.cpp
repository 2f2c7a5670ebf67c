/*
 * Scrambles short texts into letters and back, and swaps half-bytes in buffers. CriptaTesto braces
 * the text, turns its bytes into hex digits and shifts each by an amount depending on its position
 * and the byte count. DecriptaTesto gets that count from half the number of letters, reverses the
 * shifts and accepts the result only if the braces are there.
 */
#include "base/cripta.h"

#include "base/errori.h"
#include "base/testo_ansi.h"

namespace {
// A digit moves into 'A'..'Z' ('0' + 17 = 'A', '9' + 17 + 16 = 'Z'); a hex letter moves into
// 'a'..'y', never into 'A'..'Z', so the unscrambler tells them apart by case alone.
constexpr int kBaseCifre = 17;
constexpr int kModuloCifre = 17;
constexpr int kBaseLettere = 32;
constexpr int kModuloLettere = 20;

// Two letters for each byte, braces included: 2 * (510 + 2) = 1024.
constexpr int LunghezzaMassimaDecripta = 2 * (LunghezzaMassimaCriptaTesto + 2);

int ValoreHex(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
}  // namespace

QString CriptaTesto(const QString &testo)
{
    if (testo.size() > LunghezzaMassimaCriptaTesto)
        throw EXError(QStringLiteral("Testo troppo lungo da cifrare: %1 caratteri (al massimo %2).")
                          .arg(testo.size())
                          .arg(LunghezzaMassimaCriptaTesto));
    const QString racchiuso = QLatin1Char('{') + testo + QLatin1Char('}');
    const QByteArray ansi = CodificaWindows1252(racchiuso);
    // A character the code page lacks does not survive the round trip, so comparing the texts
    // finds it.
    if (DecodificaWindows1252(ansi) != racchiuso)
        throw EXError(QStringLiteral("Il testo da cifrare contiene caratteri non ammessi."));
    const QByteArray hex = ansi.toHex().toUpper();
    const int l = int(ansi.size());
    QString r(hex.size(), Qt::Uninitialized);
    // For "A" the bytes are 7B 41 7D and l is 3: the first digit '7' becomes 55 + 17 + 3 = 'K',
    // the second, 'B', becomes 66 + 32 + 4 = 'f'.
    for (int i = 0; i < hex.size(); ++i) {
        const char c = hex[i];
        if (c >= '0' && c <= '9')
            r[i] = QChar(c + kBaseCifre + (i + l) % kModuloCifre);
        else
            r[i] = QChar(c + kBaseLettere + (i + l) % kModuloLettere);
    }
    return r;
}

QString DecriptaTesto(const QString &testo)
{
    // Four letters are the shortest scrambled value, the two braces around an empty text.
    if (testo.size() < 4 || testo.size() > LunghezzaMassimaDecripta)
        return testo;
    const int n = int(testo.size() / 2);
    QByteArray byte(n, '\0');
    for (int k = 0; k < n; ++k) {
        int cifre[2];
        for (int j = 0; j < 2; ++j) {
            const int i = 2 * k + j;
            const char16_t c = testo[i].unicode();
            const int originale = (c >= u'A' && c <= u'Z') ? c - kBaseCifre - (i + n) % kModuloCifre
                                                           : c - kBaseLettere - (i + n) % kModuloLettere;
            // The sign is tested before the cast, which would wrap a negative number into a large
            // character code.
            cifre[j] = originale < 0 ? -1 : ValoreHex(char16_t(originale));
            if (cifre[j] < 0)
                return testo;
        }
        byte[k] = char(cifre[0] * 16 + cifre[1]);
    }
    if (byte.size() < 2 || byte.front() != '{' || byte.back() != '}')
        return testo;
    return DecodificaWindows1252(byte.mid(1, byte.size() - 2));
}

QByteArray &CriptaBuffer(QByteArray &buffer, qsizetype lunghezza)
{
    if (lunghezza < 0 || lunghezza > buffer.size())
        lunghezza = buffer.size();
    char *d = buffer.data();
    for (qsizetype i = 0; i < lunghezza; ++i) {
        // Unsigned, so the right shift brings in no sign bits: 0xA1 becomes 0x1A.
        const auto b = static_cast<unsigned char>(d[i]);
        d[i] = static_cast<char>(((b & 0x0F) << 4) | (b >> 4));
    }
    return buffer;
}

void DecriptaBuffer(QByteArray &buffer, qsizetype lunghezza) { CriptaBuffer(buffer, lunghezza); }
