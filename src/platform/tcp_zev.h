#pragma once
// The file store's transport: one request text, one reply text, whole streams, over one TCP
// connection framed as platform/trama_zev.h says. IXTcpZEV is the connection's operations in the
// order the client relies on; TXZEVTcpCaller is what the engine calls, every failure an exception.
// Calls block the calling thread until the peer answers: 10 s to connect, then 60 s at most
// without a byte of progress. A failure of the transport (time-out, closed connection, bytes that
// are not our frames) closes the connection for good, so that no later request can ever read an
// earlier request's reply.

#include "platform/trama_zev.h"

#include <QString>
#include <memory>

class QIODevice;

class IXTcpZEV {
public:
    virtual ~IXTcpZEV() = default;
    virtual QString Host() const = 0;
    virtual void SetHost(const QString &host) = 0;
    virtual int Port() const = 0;
    virtual void SetPort(int port) = 0;
    virtual TXTcpZEVEncoding Encoding() const = 0;
    virtual void SetEncoding(TXTcpZEVEncoding e) = 0;
    virtual QString LastError() const = 0;
    virtual bool Connect() = 0;
    virtual void Disconnect() = 0;
    virtual bool SendText(const QString &testo) = 0;
    virtual bool ReceiveText(QString &testo) = 0;
    // From the stream's start to its end.
    virtual bool SendStream(QIODevice *stream) = 0;
    // Appends one whole stream to `stream`.
    virtual bool ReceiveStream(QIODevice *stream) = 0;
    // Sends the registration request; the answer arrives as a text.
    virtual bool RegisterClient() = 0;
    // Ours, after the fourteen: a failure of the transport closed the connection for good; between
    // requests a connection the peer closed, or that brings bytes nobody asked for, counts as one.
    virtual bool Interrotta() const = 0;
};

// Our implementation over QTcpSocket. The time-outs may be shortened (tests).
std::unique_ptr<IXTcpZEV> CreateTcpZEV(int msConnessione = 10000, int msSenzaProgressi = 60000);

class TXZEVTcpCaller {
public:
    // Raises with the interface's message when the transport cannot be made.
    TXZEVTcpCaller(const QString &AHost, int APort, std::unique_ptr<IXTcpZEV> interfaccia = nullptr);
    ~TXZEVTcpCaller();
    TXZEVTcpCaller(const TXZEVTcpCaller &) = delete;
    TXZEVTcpCaller &operator=(const TXZEVTcpCaller &) = delete;

    QString Host() const;
    void SetHost(const QString &h);
    int Port() const;
    void SetPort(int p);
    QString LastError() const;
    TXTcpZEVEncoding Encoding() const;
    void SetEncoding(TXTcpZEVEncoding e);
    QString VersioneServer() const { return FVersioneServer; }
    // The connection was lost to a failure of the transport: only a new caller talks again.
    bool Interrotta() const;

    // Connects and reads the server's first text into VersioneServer.
    void Connect();
    void InviaTesto(const QString &Testo);
    QString LeggiTesto();
    void InviaStream(QIODevice *AStream);
    void LeggiStream(QIODevice *AStream);
    // Registers this computer; the server must answer "OK", else its answer is the error.
    void RegistraClient();

private:
    IXTcpZEV &Interfaccia() const;
    [[noreturn]] void Fallito(const char *formato) const;

    std::unique_ptr<IXTcpZEV> FTcpZEV;
    bool FTcpZEVConnected = false;
    QString FVersioneServer;
};
