/*
 * Converts between file bytes and QString, with Windows-1252 as the encoding used when nothing
 * else is recognised. The kAlti table serves both directions, and writing checks itself by
 * decoding its own result. Text from outside goes through an extra UTF-8 trial, but data with a
 * byte-order mark is handed to the same decoder as the suite's own files.
 */
#include "base/testo_ansi.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace {
// 0x80-0x9F of Windows-1252; 0 marks the five codes the page leaves undefined (kept as C1 controls).
const char16_t kAlti[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QString DecodificaWindows1252(const QByteArray &dati)
{
    QString s;
    s.resize(dati.size());
    QChar *out = s.data();
    for (qsizetype i = 0; i < dati.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(dati[i]);
        char16_t c = b;
        // Outside 0x80-0x9F the byte value already is the Unicode code. Inside it the table
        // decides: 0x80 becomes 0x20AC, while 0x81 has a 0 entry and stays 0x81.
        if (b >= 0x80 && b <= 0x9F && kAlti[b - 0x80] != 0)
            c = kAlti[b - 0x80];
        out[i] = QChar(c);
    }
    return s;
}

QByteArray CodificaWindows1252(const QString &testo)
{
    QByteArray r;
    r.reserve(testo.size());
    for (QChar ch : testo) {
        char16_t c = ch.unicode();
        // A character 0x80-0x9F passes unchanged only where the table holds 0. Character 0x80
        // itself goes on to the search and ends as '?', because byte 0x80 would read back as
        // 0x20AC.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (c >= 0x80 && c <= 0x9F && kAlti[c - 0x80] == 0)) {
            r.append(static_cast<char>(c));
            continue;
        }
        char trovato = '?';
        // The position in the table gives the byte: 0x2019 is at 18, so it becomes 0x92. The 0
        // entries cannot match, since character 0 was handled above.
        for (int k = 0; k < 32; ++k)
            if (kAlti[k] == c) {
                trovato = static_cast<char>(0x80 + k);
                break;
            }
        r.append(trovato);
    }
    return r;
}

QByteArray CodificaTestoFile(const QString &testo)
{
    const QByteArray ansi = CodificaWindows1252(testo);
    // A character replaced by '?' makes the decoded text differ, while a genuine '?' comes back
    // equal.
    if (DecodificaWindows1252(ansi) == testo)
        return ansi;
    return QByteArray("\xEF\xBB\xBF") + testo.toUtf8();
}

QString DecodificaTestoFile(const QByteArray &dati)
{
    if (dati.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(dati.constData() + 3, dati.size() - 3);
    if (dati.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d(dati.mid(2));
    }
    if (dati.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(dati.mid(2));
    }
    return DecodificaWindows1252(dati);
}

QString DecodificaTestoEsterno(const QByteArray &dati)
{
    if (dati.startsWith("\xEF\xBB\xBF") || dati.startsWith("\xFF\xFE") || dati.startsWith("\xFE\xFF"))
        return DecodificaTestoFile(dati);
    const bool ascii = std::all_of(dati.cbegin(), dati.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        // Stateless makes this call final, so a sequence cut off at the end of the data is an
        // error rather than input awaiting more. A lone 0xE8 before a space also fails and sends
        // the bytes to Windows-1252.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString testo = utf8(dati);
        if (!utf8.hasError())
            return testo;
    }
    return DecodificaWindows1252(dati);
}

bool LeggiFileTestoEsterno(const QString &percorso, QString &testo)
{
    testo.clear();
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray dati = f.readAll();
    // Checked before decoding, so a read that breaks off midway does not hand over partial text.
    if (f.error() != QFileDevice::NoError)
        return false;
    testo = DecodificaTestoEsterno(dati);
    return true;
}

bool TestoLeggibile(const QString &testo) { return !testo.contains(QChar(0)); }

bool LeggiFileTesto(const QString &percorso, QString &testo)
{
    testo.clear();
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    testo = DecodificaTestoFile(f.readAll());
    return f.error() == QFileDevice::NoError;
}
