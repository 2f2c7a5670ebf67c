/*
 * Turns texts into payload bytes and back, writes and checks the five-byte headers, and cuts an
 * arriving byte stream into frames. Both public feeding methods of the reader run through Consuma,
 * which gathers a header, has LeggiIntestazioneTrama check it, then keeps the payload or hands it
 * to a destination, and queues the finished frame for Prendi. State survives between calls, so a
 * header or payload may arrive in pieces of any size. The first refusal fills FErrore, and from
 * then on the reader takes nothing more.
 */
#include "platform/trama_zev.h"

#include "base/testo_ansi.h"

#include <algorithm>
#include <utility>

QByteArray IntestazioneTrama(TXTipoTrama tipo, quint32 lunghezza)
{
    QByteArray r(kLunghezzaIntestazioneTrama, Qt::Uninitialized);
    r[0] = char(tipo);
    // Shifting instead of copying memory gives little-endian order on any processor: length 300
    // (0x012C) is written as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        r[1 + i] = char((lunghezza >> (8 * i)) & 0xFF);
    return r;
}

bool LeggiIntestazioneTrama(const char *byte, TXTipoTrama &tipo, quint32 &lunghezza, QString &errore)
{
    // Plain char may be signed; without the cast a length byte of 0x80 or more would be
    // sign-extended and spoil the bytes above it.
    const unsigned char k = static_cast<unsigned char>(byte[0]);
    lunghezza = 0;
    for (int i = 0; i < 4; ++i)
        lunghezza |= quint32(static_cast<unsigned char>(byte[1 + i])) << (8 * i);
    if (k != quint8(TXTipoTrama::Testo) && k != quint8(TXTipoTrama::Stream)) {
        errore = QStringLiteral("la controparte non usa il protocollo dell'archivio documenti");
        return false;
    }
    tipo = TXTipoTrama(k);
    if (tipo == TXTipoTrama::Testo && lunghezza > kMaxTestoTrama) {
        errore = QStringLiteral("testo di %1 byte oltre il limite di 1 MiB").arg(lunghezza);
        return false;
    }
    if (tipo == TXTipoTrama::Stream && lunghezza > kMaxStreamTrama) {
        errore = QStringLiteral("stream di %1 byte oltre il limite di 1 GiB").arg(lunghezza);
        return false;
    }
    return true;
}

QByteArray CodificaTestoTrama(const QString &testo, TXTcpZEVEncoding codifica)
{
    if (codifica == tcpeUnicode) {
        // Each UTF-16 unit takes two bytes, low byte first, so a character outside the basic plane
        // takes four. U+20AC becomes AC 20.
        QByteArray r(testo.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < testo.size(); ++i) {
            const char16_t c = testo[i].unicode();
            r[2 * i] = char(c & 0xFF);
            r[2 * i + 1] = char(c >> 8);
        }
        return r;
    }
    return CodificaWindows1252(testo);
}

QString DecodificaTestoTrama(const QByteArray &dati, TXTcpZEVEncoding codifica)
{
    if (codifica == tcpeUnicode) {
        // The division drops an odd last byte: 5 bytes give 2 characters.
        QString r(dati.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < r.size(); ++i)
            r[i] = QChar(char16_t(uchar(dati[2 * i]) | (uchar(dati[2 * i + 1]) << 8)));
        return r;
    }
    return DecodificaWindows1252(dati);
}

bool TXLettoreTrame::Aggiungi(const char *dati, qsizetype n)
{
    qsizetype usati = 0;
    return Consuma(dati, n, usati, false);
}

bool TXLettoreTrame::AggiungiFinoATrama(const char *dati, qsizetype n, qsizetype &usati)
{
    return Consuma(dati, n, usati, true);
}

bool TXLettoreTrame::Consuma(const char *dati, qsizetype n, qsizetype &usati, bool fermaDopoTrama)
{
    usati = 0;
    if (!FErrore.isEmpty())
        return false;
    const qsizetype totale = n;
    while (n > 0) {
        if (FIntestazione.size() < kLunghezzaIntestazioneTrama) {
            // Takes only what the header still lacks. With 3 bytes held and 10 arriving, k is 2
            // and the other 8 are left for the payload.
            const qsizetype k = std::min<qsizetype>(n, kLunghezzaIntestazioneTrama - FIntestazione.size());
            FIntestazione.append(dati, k);
            dati += k;
            n -= k;
            if (FIntestazione.size() < kLunghezzaIntestazioneTrama)
                break;
            if (!LeggiIntestazioneTrama(FIntestazione.constData(), FCorrente.Tipo, FAttesi, FErrore))
                return false;
            if (FCorrente.Tipo == TXTipoTrama::Testo && FAttesi > FMaxTesto) {
                FErrore = QStringLiteral("testo di %1 byte oltre il limite di %2").arg(FAttesi).arg(FMaxTesto);
                return false;
            }
            if (FCorrente.Tipo == TXTipoTrama::Stream && FSoloStreamAttesi && !FDestinazione) {
                FErrore = QStringLiteral("stream di %1 byte non richiesto").arg(FAttesi);
                return false;
            }
            FCorrente.Dati.clear();
            FCorrente.Lunghezza = FAttesi;
            // The waiting destination moves to the active slot, so it serves this one frame and
            // DeviaStream can already name the next one's while this payload is arriving.
            FCorrente.Deviata = FCorrente.Tipo == TXTipoTrama::Stream && FDestinazione;
            if (FCorrente.Deviata)
                FDestinazioneAttiva = std::exchange(FDestinazione, nullptr);
        } else {
            const qsizetype k = std::min<qsizetype>(n, FAttesi);
            if (FCorrente.Deviata)
                FDestinazioneAttiva(dati, k);
            else
                FCorrente.Dati.append(dati, k);
            dati += k;
            n -= k;
            FAttesi -= quint32(k);
        }
        // Tested after the header step too, so that a frame of length 0 is queued at once instead
        // of waiting for a payload byte.
        if (FIntestazione.size() == kLunghezzaIntestazioneTrama && FAttesi == 0) {
            FPronte << std::move(FCorrente);
            FCorrente = TXTrama();
            FDestinazioneAttiva = nullptr;
            FIntestazione.clear();
            if (fermaDopoTrama)
                break;
        }
    }
    usati = totale - n;
    return true;
}
