#pragma once
// The frames of the file store's connection, as our client and our server write them: a kind byte
// (1 text, 2 stream), the payload's length in 4 bytes little-endian, the payload. Texts are
// Windows-1252 (UTF-16LE when the connection says so) and at most 1 MiB, streams at most 1 GiB;
// a longer length is refused from the header, before a byte of the payload is read or kept.
// Qt Core only: the file-store server compiles this unit too.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

enum TXTcpZEVEncoding { tcpeAnsi, tcpeUnicode };

enum class TXTipoTrama : unsigned char { Testo = 1, Stream = 2 };

inline constexpr int kLunghezzaIntestazioneTrama = 5;
inline constexpr qint64 kMaxTestoTrama = qint64(1) << 20;
inline constexpr qint64 kMaxStreamTrama = qint64(1) << 30;

QByteArray IntestazioneTrama(TXTipoTrama tipo, quint32 lunghezza);
// Reads the 5 bytes of a header; false with the reason in `errore` when it is not one of ours or
// announces more than its kind allows.
bool LeggiIntestazioneTrama(const char *byte, TXTipoTrama &tipo, quint32 &lunghezza, QString &errore);

QByteArray CodificaTestoTrama(const QString &testo, TXTcpZEVEncoding codifica);
QString DecodificaTestoTrama(const QByteArray &dati, TXTcpZEVEncoding codifica);

struct TXTrama {
    TXTipoTrama Tipo = TXTipoTrama::Testo;
    QByteArray Dati;
    qint64 Lunghezza = 0;  // of the payload, also when it went elsewhere
    bool Deviata = false;  // the payload went to the destination of DeviaStream, Dati is empty
};

// Splits the bytes of a connection into frames as they arrive. Payloads grow with what arrives,
// never with what a header claims.
class TXLettoreTrame {
public:
    using TDestinazione = std::function<void(const char *, qsizetype)>;
    // The payload of the next stream frame whose header arrives goes to `destinazione` as it
    // arrives instead of being kept (a document written to its file while it comes).
    void DeviaStream(TDestinazione destinazione) { FDestinazione = std::move(destinazione); }
    // A server's limits on what a peer sends unasked: texts up to `maxTesto` bytes, and stream
    // frames only when DeviaStream has named where the next one goes; any other frame is refused
    // from its header, before a byte of its payload is kept.
    void Limita(qint64 maxTesto, bool soloStreamAttesi)
    {
        FMaxTesto = maxTesto;
        FSoloStreamAttesi = soloStreamAttesi;
    }
    // False once the bytes are not frames of ours (Errore() says why); nothing is read after that.
    bool Aggiungi(const char *dati, qsizetype n);
    // As Aggiungi, but stops right after a frame is complete, so that the caller acts on it before
    // the following header is read; `usati` says how many bytes were taken.
    bool AggiungiFinoATrama(const char *dati, qsizetype n, qsizetype &usati);
    bool HaTrame() const { return !FPronte.isEmpty(); }
    TXTrama Prendi() { return FPronte.takeFirst(); }
    // Inside a frame: its header or payload has started arriving.
    bool InCorso() const { return FIntestazione.size() > 0; }
    const QString &Errore() const { return FErrore; }

private:
    bool Consuma(const char *dati, qsizetype n, qsizetype &usati, bool fermaDopoTrama);

    QByteArray FIntestazione;
    TXTrama FCorrente;
    quint32 FAttesi = 0;
    QList<TXTrama> FPronte;
    QString FErrore;
    qint64 FMaxTesto = kMaxTestoTrama;
    bool FSoloStreamAttesi = false;
    TDestinazione FDestinazione;
    TDestinazione FDestinazioneAttiva;
};
