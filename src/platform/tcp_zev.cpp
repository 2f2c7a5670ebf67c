/*
 * Exchanges framed texts and streams with a server over a blocking TCP socket. The socket class
 * reports failures as false plus a last-error text, and the caller class above it turns them into
 * EXError. A frame is a header giving type and length, followed by that many bytes, so both sides
 * must consume exactly what was announced. Once that agreement is lost the connection is dropped
 * and stays refused until the next Connect. Connect comes first, and the caller's version also
 * reads the text the server sends on its own.
 */
#include "platform/tcp_zev.h"

#include "base/errori.h"
#include "platform/cartelle_speciali.h"

#include <QIODevice>
#include <QTcpSocket>

#include <algorithm>

namespace {

// Writes go out in blocks; the socket's buffer is emptied before it holds more than this.
constexpr qint64 kBloccoScrittura = qint64(1) << 20;
constexpr qint64 kMaxInAttesa = qint64(4) << 20;

// Failures are of two kinds: Rifiuta leaves the connection as it is, while Guasto aborts it and
// sets FRotto, which Pronto checks before each request. Only Connect clears FRotto.
class TXTcpZEVSocket : public IXTcpZEV {
public:
    TXTcpZEVSocket(int msConnessione, int msSenzaProgressi)
        : FMsConnessione(msConnessione), FMsSenzaProgressi(msSenzaProgressi)
    {
    }
    ~TXTcpZEVSocket() override { FSocket.abort(); }

    QString Host() const override { return FHost; }
    void SetHost(const QString &host) override { FHost = host; }
    int Port() const override { return FPort; }
    void SetPort(int port) override { FPort = port; }
    TXTcpZEVEncoding Encoding() const override { return FEncoding; }
    void SetEncoding(TXTcpZEVEncoding e) override { FEncoding = e; }
    QString LastError() const override { return FLastError; }

    bool Connect() override
    {
        FRotto = false;
        FConnesso = false;
        // Drops any earlier connection with its buffered bytes, so that nothing left from it is
        // read as a reply on the new one.
        FSocket.abort();
        // Checked before the cast to quint16, which would turn 65536 into 0.
        if (FPort <= 0 || FPort > 65535)
            return Rifiuta(QStringLiteral("porta %1 non valida").arg(FPort));
        FSocket.connectToHost(FHost, quint16(FPort));
        if (!FSocket.waitForConnected(FMsConnessione)) {
            const QString motivo = FSocket.error() == QAbstractSocket::SocketTimeoutError
                                       ? QStringLiteral("nessuna risposta da %1:%2 entro %3 secondi")
                                             .arg(FHost)
                                             .arg(FPort)
                                             .arg(FMsConnessione / 1000.0)
                                       : QStringLiteral("%1:%2: %3").arg(FHost).arg(FPort).arg(FSocket.errorString());
            return Guasto(motivo);
        }
        // Requests and replies are small and answered one at a time.
        FSocket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        FConnesso = true;
        return true;
    }

    void Disconnect() override
    {
        // Cleared first, so that Interrotta does not report a connection the caller closed on
        // purpose as lost.
        FConnesso = false;
        if (FSocket.state() == QAbstractSocket::UnconnectedState)
            return;
        FSocket.disconnectFromHost();
        // With nothing left to send the socket may already be unconnected here. Otherwise pending
        // bytes get up to one second to leave before abort discards them.
        if (FSocket.state() != QAbstractSocket::UnconnectedState)
            FSocket.waitForDisconnected(1000);
        FSocket.abort();
    }

    bool SendText(const QString &testo) override
    {
        if (!Pronto())
            return false;
        const QByteArray dati = CodificaTestoTrama(testo, FEncoding);
        // The limit applies to the encoded bytes, not to the characters: 600000 characters in
        // UTF-16 take 1200000 bytes and are refused, since 1 MiB is 1048576.
        if (dati.size() > kMaxTestoTrama)
            return Rifiuta(QStringLiteral("testo di %1 byte oltre il limite di 1 MiB").arg(dati.size()));
        return Scrivi(IntestazioneTrama(TXTipoTrama::Testo, quint32(dati.size())) + dati) && Svuota();
    }

    bool ReceiveText(QString &testo) override
    {
        testo.clear();
        quint32 n = 0;
        if (!Pronto() || !LeggiIntestazione(TXTipoTrama::Testo, n))
            return false;
        // The text's bytes are still unread at this point, so the connection is given up: the next
        // read would take them for a header.
        if (FEncoding == tcpeUnicode && n % 2 != 0)
            return Guasto(QStringLiteral("testo UTF-16 di lunghezza dispari"));
        QByteArray dati(qsizetype(n), Qt::Uninitialized);  // at most 1 MiB: checked with the header
        if (!LeggiEsatti(dati.data(), n))
            return false;
        testo = DecodificaTestoTrama(dati, FEncoding);
        return true;
    }

    bool SendStream(QIODevice *stream) override
    {
        if (!Pronto())
            return false;
        // The header carries the length before the data, so the size must be known and the stream
        // able to go back to its start. These refusals come before the header is written, which
        // keeps the connection usable.
        if (!stream || !stream->isOpen() || stream->isSequential())
            return Rifiuta(QStringLiteral("stream non leggibile"));
        const qint64 n = stream->size();
        if (n > kMaxStreamTrama)
            return Rifiuta(QStringLiteral("stream di %1 byte oltre il limite di 1 GiB").arg(n));
        if (!stream->seek(0))
            return Rifiuta(QStringLiteral("stream non leggibile"));
        if (!Scrivi(IntestazioneTrama(TXTipoTrama::Stream, quint32(n))))
            return false;
        QByteArray blocco;
        // A stream of 2.5 MiB goes out as blocks of 1, 1 and 0.5 MiB. A short read is fine,
        // because the count advances by what was really read; an empty stream sends the header
        // alone.
        for (qint64 inviati = 0; inviati < n;) {
            blocco = stream->read(std::min(kBloccoScrittura, n - inviati));
            // The header announced n bytes: a stream that gives fewer leaves the peer waiting.
            if (blocco.isEmpty())
                return Guasto(QStringLiteral("lettura dello stream interrotta"));
            if (!Scrivi(blocco))
                return false;
            inviati += blocco.size();
        }
        return Svuota();
    }

    bool ReceiveStream(QIODevice *stream) override
    {
        quint32 n = 0;
        if (!Pronto() || !LeggiIntestazione(TXTipoTrama::Stream, n))
            return false;
        qint64 restanti = n;
        QByteArray blocco;
        while (restanti > 0) {
            if (FSocket.bytesAvailable() == 0 && !AttendiDati())
                return false;
            // Takes what has already arrived, but never more than this frame still holds, so the
            // next frame's header stays in the socket.
            blocco = FSocket.read(std::min(restanti, FSocket.bytesAvailable()));
            // A null stream discards the data while still consuming the frame. A short write
            // breaks the connection, because the rest of the frame may still be on its way.
            if (stream && stream->write(blocco) != blocco.size())
                return Guasto(QStringLiteral("scrittura dello stream ricevuto non riuscita"));
            restanti -= blocco.size();
        }
        return true;
    }

    bool Interrotta() const override
    {
        if (FRotto || !FConnesso)
            return FRotto;
        // Between requests nothing may arrive: a server that closed the connection meanwhile
        // (stopped, restarted, or closing an idle peer) shows here before a request is lost on it.
        if (FSocket.state() == QAbstractSocket::ConnectedState && FSocket.bytesAvailable() == 0 &&
            !FSocket.waitForReadyRead(0) && FSocket.state() == QAbstractSocket::ConnectedState)
            return false;
        // The reason is chosen before abort, which empties the read buffer that bytesAvailable
        // looks at.
        FMotivoGuasto = FSocket.bytesAvailable() > 0 ? QStringLiteral("dati dal server senza una richiesta")
                                                     : QStringLiteral("il server ha chiuso la connessione");
        FLastError = FMotivoGuasto;
        FRotto = true;
        FSocket.abort();
        return true;
    }

    bool RegisterClient() override
    {
        // The character with code 1 separates the computer name from the program name. The
        // server's answer is not read here: TXZEVTcpCaller::RegistraClient reads it, and another
        // caller must do the same before its next request.
        return SendText(QStringLiteral("REGISTRACLIENT:") + CartelleSpeciali().NomeComputer() + QChar(1) +
                        QStringLiteral("KP7Lirra"));
    }

private:
    // A refusal before anything went out: the connection stays usable.
    bool Rifiuta(const QString &motivo)
    {
        FLastError = motivo;
        return false;
    }

    // The conversation is lost: whatever the peer sends later cannot be told apart from a reply.
    bool Guasto(const QString &motivo)
    {
        FLastError = motivo;
        FMotivoGuasto = motivo;
        FRotto = true;
        FSocket.abort();
        return false;
    }

    bool Pronto()
    {
        // Rifiuta changes only FLastError, so FMotivoGuasto keeps the first cause and repeated
        // attempts do not nest the message inside itself.
        if (FRotto)
            return Rifiuta(QStringLiteral("connessione interrotta da un errore precedente (") + FMotivoGuasto + ')');
        if (FSocket.state() != QAbstractSocket::ConnectedState)
            return Rifiuta(QStringLiteral("connessione non aperta"));
        return true;
    }

    bool AttendiDati()
    {
        // The time limit is on silence, not on the whole transfer: at 5000 ms, a stream that
        // delivers something every 4 seconds can go on for minutes.
        if (FSocket.waitForReadyRead(FMsSenzaProgressi))
            return true;
        if (FSocket.error() == QAbstractSocket::SocketTimeoutError)
            return Guasto(QStringLiteral("nessun dato dal server entro %1 secondi").arg(FMsSenzaProgressi / 1000.0));
        return Guasto(QStringLiteral("il server ha chiuso la connessione"));
    }

    bool LeggiEsatti(char *dest, qint64 n)
    {
        // TCP may deliver a frame in pieces: for 10 bytes arriving as 4 and 6, dest moves on by 4
        // and the second pass asks for 6. With n at 0 it succeeds without waiting, as for an empty
        // text.
        while (n > 0) {
            if (FSocket.bytesAvailable() == 0 && !AttendiDati())
                return false;
            const qint64 k = FSocket.read(dest, n);
            if (k < 0)
                return Guasto(FSocket.errorString());
            dest += k;
            n -= k;
        }
        return true;
    }

    bool LeggiIntestazione(TXTipoTrama atteso, quint32 &n)
    {
        char b[kLunghezzaIntestazioneTrama];
        if (!LeggiEsatti(b, kLunghezzaIntestazioneTrama))
            return false;
        TXTipoTrama tipo;
        QString errore;
        if (!LeggiIntestazioneTrama(b, tipo, n, errore))
            return Guasto(errore);
        // The unexpected frame's content is still to come, so the connection is dropped instead of
        // being left in the middle of a frame.
        if (tipo != atteso)
            return Guasto(atteso == TXTipoTrama::Testo ? QStringLiteral("atteso un testo, arrivato uno stream")
                                                       : QStringLiteral("atteso uno stream, arrivato un testo"));
        return true;
    }

    bool Scrivi(const QByteArray &dati)
    {
        if (FSocket.write(dati) != dati.size())
            return Guasto(FSocket.errorString());
        // write only queues the bytes in Qt's buffer. If nothing has left yet, a fifth block of 1
        // MiB brings it to 5 MiB, and the loop waits until 4 MiB or less remain; this keeps a
        // large stream from piling up in memory.
        while (FSocket.bytesToWrite() > kMaxInAttesa)
            if (!AttendiScrittura())
                return false;
        return true;
    }

    bool Svuota()
    {
        // Waits until Qt's buffer is empty, which means the bytes were handed to the system, not
        // that the server has read them.
        while (FSocket.bytesToWrite() > 0)
            if (!AttendiScrittura())
                return false;
        return true;
    }

    bool AttendiScrittura()
    {
        // As with reading, the limit restarts whenever some bytes leave, so a slow server is
        // tolerated as long as it keeps taking data.
        if (FSocket.waitForBytesWritten(FMsSenzaProgressi))
            return true;
        if (FSocket.error() == QAbstractSocket::SocketTimeoutError)
            return Guasto(QStringLiteral("il server non riceve dati da %1 secondi").arg(FMsSenzaProgressi / 1000.0));
        return Guasto(QStringLiteral("il server ha chiuso la connessione"));
    }

    // Mutable for Interrotta, which looks at the connection without a request.
    mutable QTcpSocket FSocket;
    QString FHost;
    int FPort = 0;
    TXTcpZEVEncoding FEncoding = tcpeAnsi;
    mutable QString FLastError;
    mutable QString FMotivoGuasto;
    mutable bool FRotto = false;
    bool FConnesso = false;  // connected once, and not disconnected by the caller since
    int FMsConnessione;
    int FMsSenzaProgressi;
};

}  // namespace

std::unique_ptr<IXTcpZEV> CreateTcpZEV(int msConnessione, int msSenzaProgressi)
{
    return std::make_unique<TXTcpZEVSocket>(msConnessione, msSenzaProgressi);
}

// Takes ownership of the given interface, or creates the socket one when it is null. No connection
// is opened until Connect.
TXZEVTcpCaller::TXZEVTcpCaller(const QString &AHost, int APort, std::unique_ptr<IXTcpZEV> interfaccia)
    : FTcpZEV(interfaccia ? std::move(interfaccia) : CreateTcpZEV())
{
    FTcpZEV->SetHost(AHost);
    FTcpZEV->SetPort(APort);
}

TXZEVTcpCaller::~TXZEVTcpCaller()
{
    if (FTcpZEV && FTcpZEVConnected)
        FTcpZEV->Disconnect();
}

IXTcpZEV &TXZEVTcpCaller::Interfaccia() const
{
    if (!FTcpZEV)
        throw EXError(QStringLiteral("Interfaccia non creata"));
    return *FTcpZEV;
}

// Always throws, so the methods that call it continue only on success. The format must contain %1,
// where the interface's last error goes.
void TXZEVTcpCaller::Fallito(const char *formato) const
{
    throw EXError(QString::fromUtf8(formato).arg(Interfaccia().LastError()));
}

QString TXZEVTcpCaller::Host() const { return Interfaccia().Host(); }
void TXZEVTcpCaller::SetHost(const QString &h) { Interfaccia().SetHost(h); }
int TXZEVTcpCaller::Port() const { return Interfaccia().Port(); }
void TXZEVTcpCaller::SetPort(int p) { Interfaccia().SetPort(p); }
QString TXZEVTcpCaller::LastError() const { return Interfaccia().LastError(); }
bool TXZEVTcpCaller::Interrotta() const { return Interfaccia().Interrotta(); }
TXTcpZEVEncoding TXZEVTcpCaller::Encoding() const { return Interfaccia().Encoding(); }
void TXZEVTcpCaller::SetEncoding(TXTcpZEVEncoding e) { Interfaccia().SetEncoding(e); }

void TXZEVTcpCaller::Connect()
{
    if (!Interfaccia().Connect())
        Fallito("Errore in connessione: %1");
    // Set before the server's text is read: if that read throws, the destructor still calls
    // Disconnect.
    FTcpZEVConnected = true;
    // The server speaks first after a connection. Its text must be consumed here, or the first
    // request would take it for its own reply.
    FVersioneServer = LeggiTesto();
}

void TXZEVTcpCaller::InviaTesto(const QString &Testo)
{
    if (!Interfaccia().SendText(Testo))
        Fallito("Errore in invio testo: %1");
}

QString TXZEVTcpCaller::LeggiTesto()
{
    QString t;
    if (!Interfaccia().ReceiveText(t))
        Fallito("Errore in ricezione testo: %1");
    return t;
}

void TXZEVTcpCaller::InviaStream(QIODevice *AStream)
{
    if (!Interfaccia().SendStream(AStream))
        Fallito("Errore in invio stream: %1");
}

void TXZEVTcpCaller::LeggiStream(QIODevice *AStream)
{
    if (!Interfaccia().ReceiveStream(AStream))
        Fallito("Errore in ricezione stream: %1");
}

void TXZEVTcpCaller::RegistraClient()
{
    if (!Interfaccia().RegisterClient())
        Fallito("Errore in registrazione client: %1");
    // Any reply other than "OK" is taken as the server's reason and becomes the exception's text
    // unchanged. The connection is not closed by this.
    const QString risposta = LeggiTesto();
    if (risposta != QLatin1String("OK"))
        throw EXError(risposta);
}
