/*
 * Checks the framing of a byte stream: a five-byte header holding the type and a little-endian
 * 32-bit length, followed by the payload. Bytes go into TXLettoreTrame through Aggiungi in pieces
 * of any size, and finished frames come out of Prendi in order of arrival. The tests also cover
 * the length limits, a stream payload diverted to a callback, and the two text encodings.
 */
#include "platform/trama_zev.h"

#include <gtest/gtest.h>

namespace {

TEST(TrameZEV, DivisioneEdIntestazioni)
{
    // Twenty bytes in three frames. The middle one has no payload, so it must be complete as soon
    // as its header is. The last payload begins with a zero byte, so its length is passed
    // explicitly.
    const QByteArray flusso = IntestazioneTrama(TXTipoTrama::Testo, 2) + "OK" + IntestazioneTrama(TXTipoTrama::Stream, 0) +
                              IntestazioneTrama(TXTipoTrama::Stream, 3) + QByteArray("\x00\x01\x02", 3);
    EXPECT_EQ(flusso.left(5), QByteArray("\x01\x02\x00\x00\x00", 5));
    // Whole, and one byte at a time: the same frames.
    for (qsizetype passo : {flusso.size(), qsizetype(1)}) {
        TXLettoreTrame l;
        for (qsizetype i = 0; i < flusso.size(); i += passo)
            ASSERT_TRUE(l.Aggiungi(flusso.constData() + i, std::min(passo, flusso.size() - i)));
        EXPECT_FALSE(l.InCorso());
        ASSERT_TRUE(l.HaTrame());
        TXTrama t = l.Prendi();
        EXPECT_EQ(t.Tipo, TXTipoTrama::Testo);
        EXPECT_EQ(t.Dati, QByteArray("OK"));
        t = l.Prendi();
        EXPECT_EQ(t.Tipo, TXTipoTrama::Stream);
        EXPECT_TRUE(t.Dati.isEmpty());
        EXPECT_EQ(l.Prendi().Dati, QByteArray("\x00\x01\x02", 3));
        EXPECT_FALSE(l.HaTrame());
    }
    // A frame begun stays pending.
    TXLettoreTrame l;
    // Three of the five header bytes are enough for the reader to count as in progress.
    l.Aggiungi("\x01\x05\x00", 3);
    EXPECT_TRUE(l.InCorso());
    EXPECT_FALSE(l.HaTrame());

    struct Caso {
        QByteArray Intestazione;
        const char *Errore;
    };
    // Only headers are sent, so an excessive length is refused before any payload arrives. The
    // bytes 01 00 10 00 read as 0x00100001, which is 1048577, and FF FF FF FF must stay 4294967295
    // and not turn negative. "HTTP/" fails on its first byte, which is no known type.
    const Caso rifiuti[] = {
        {QByteArray("\x01\x00\x00\x10\x00", 5), ""},  // exactly 1 MiB of text
        {QByteArray("\x01\x01\x00\x10\x00", 5), "testo di 1048577 byte oltre il limite di 1 MiB"},
        {QByteArray("\x02\x00\x00\x00\x40", 5), ""},  // exactly 1 GiB of stream
        {QByteArray("\x02\x01\x00\x00\x40", 5), "stream di 1073741825 byte oltre il limite di 1 GiB"},
        {QByteArray("\x02\xFF\xFF\xFF\xFF", 5), "stream di 4294967295 byte oltre il limite di 1 GiB"},
        {QByteArray("\x00\x01\x00\x00\x00", 5), "la controparte non usa il protocollo dell'archivio documenti"},
        {QByteArray("HTTP/"), "la controparte non usa il protocollo dell'archivio documenti"},
    };
    for (const Caso &c : rifiuti) {
        TXLettoreTrame r;
        const bool ok = r.Aggiungi(c.Intestazione.constData(), c.Intestazione.size());
        // An empty expected message marks a header that must be accepted.
        EXPECT_EQ(ok, !*c.Errore) << c.Intestazione.toHex().toStdString();
        EXPECT_EQ(r.Errore(), QString::fromUtf8(c.Errore));
        // After a refusal nothing more is taken.
        if (!ok) {
            EXPECT_FALSE(r.Aggiungi("\x01\x00\x00\x00\x00", 5));
        }
    }
}

TEST(TrameZEV, StreamDeviato)
{
    // Texts stay; the next stream's payload goes to the destination as it arrives, once.
    const QByteArray flusso = IntestazioneTrama(TXTipoTrama::Testo, 1) + "A" + IntestazioneTrama(TXTipoTrama::Stream, 6) +
                              "abcdef" + IntestazioneTrama(TXTipoTrama::Stream, 2) + "gh";
    QByteArray deviati;
    int chiamate = 0;
    TXLettoreTrame l;
    l.DeviaStream([&](const char *d, qsizetype n) {
        deviati.append(d, n);
        ++chiamate;
    });
    // In steps of four, the six payload bytes fall into three pieces: "a", "bcde" and "f". This is
    // why more than one call is expected below.
    for (qsizetype i = 0; i < flusso.size(); i += 4)
        ASSERT_TRUE(l.Aggiungi(flusso.constData() + i, std::min<qsizetype>(4, flusso.size() - i)));
    ASSERT_TRUE(l.HaTrame());
    EXPECT_EQ(l.Prendi().Dati, QByteArray("A"));
    const TXTrama s = l.Prendi();
    // A diverted frame keeps its place in the queue and its length of 6, but carries no data. The
    // diversion is then spent, and "gh" is buffered as usual.
    EXPECT_TRUE(s.Deviata);
    EXPECT_TRUE(s.Dati.isEmpty());
    EXPECT_EQ(s.Lunghezza, 6);
    EXPECT_EQ(deviati, QByteArray("abcdef"));
    EXPECT_GT(chiamate, 1);
    const TXTrama t = l.Prendi();
    EXPECT_FALSE(t.Deviata);
    EXPECT_EQ(t.Dati, QByteArray("gh"));
}

TEST(TrameZEV, Codifiche)
{
    const QString t = QStringLiteral("Città € Ω");
    // In Windows-1252 the euro sign is 0x80, while the omega has no code and becomes "?". Only the
    // Unicode form, two bytes per character here with the low one first, brings the whole text
    // back.
    EXPECT_EQ(CodificaTestoTrama(t, tcpeAnsi), QByteArray("Citt\xE0 \x80 ?"));
    EXPECT_EQ(CodificaTestoTrama(QStringLiteral("aé"), tcpeUnicode), QByteArray("a\x00\xE9\x00", 4));
    EXPECT_EQ(DecodificaTestoTrama(CodificaTestoTrama(t, tcpeUnicode), tcpeUnicode), t);
    EXPECT_EQ(DecodificaTestoTrama(QByteArray("Citt\xE0 \x80"), tcpeAnsi), QStringLiteral("Città €"));
}

}  // namespace
