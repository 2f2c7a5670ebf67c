#pragma once
// A peer of the file store's client that follows a script in a thread of its own (the client
// blocks the test's thread): it sends the bytes it is given and records every frame it receives,
// so that tests see the requests byte for byte and can answer with anything, well-formed or not.

#include "platform/trama_zev.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <future>
#include <mutex>
#include <thread>

class ServerScriptato {
public:
    struct Passo {
        enum { Invia, Ricevi, Chiudi } Tipo;
        QByteArray Dati;
    };
    static Passo Testo(const QString &t)
    {
        const QByteArray d = CodificaTestoTrama(t, tcpeAnsi);
        return {Passo::Invia, IntestazioneTrama(TXTipoTrama::Testo, quint32(d.size())) + d};
    }
    static Passo Stream(const QByteArray &d) { return {Passo::Invia, IntestazioneTrama(TXTipoTrama::Stream, quint32(d.size())) + d}; }
    static Passo Grezzo(const QByteArray &d) { return {Passo::Invia, d}; }
    static Passo Ricevi() { return {Passo::Ricevi, {}}; }
    // Hangs up at once.
    static Passo Chiudi() { return {Passo::Chiudi, {}}; }
    // The greeting and the registration of a handshake that succeeds.
    static QList<Passo> Saluto(const QString &versione = QStringLiteral("1.0"))
    {
        return {Testo(versione), Ricevi(), Testo(QStringLiteral("OK"))};
    }

    explicit ServerScriptato(QList<Passo> copione) : FCopione(std::move(copione))
    {
        std::promise<quint16> porta;
        auto futuro = porta.get_future();
        FThread = std::thread([this, &porta] { Esegui(porta); });
        FPorta = futuro.get();
    }
    ~ServerScriptato()
    {
        if (FThread.joinable())
            FThread.join();
    }
    quint16 Porta() const { return FPorta; }
    // Waits for the end of the script (the client closes or the script ends) and hands the frames over.
    QList<TXTrama> Ricevute()
    {
        if (FThread.joinable())
            FThread.join();
        return FRicevute;
    }

private:
    void Esegui(std::promise<quint16> &porta)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        porta.set_value(server.serverPort());
        if (!server.waitForNewConnection(10000))
            return;
        QTcpSocket *s = server.nextPendingConnection();
        TXLettoreTrame lettore;
        for (const Passo &p : FCopione) {
            if (p.Tipo == Passo::Chiudi) {
                s->abort();
                return;
            }
            if (p.Tipo == Passo::Invia) {
                s->write(p.Dati);
                while (s->bytesToWrite() > 0 && s->waitForBytesWritten(10000)) {
                }
                continue;
            }
            while (!lettore.HaTrame()) {
                if (s->bytesAvailable() == 0 && !s->waitForReadyRead(10000))
                    return;
                const QByteArray b = s->readAll();
                if (!lettore.Aggiungi(b.constData(), b.size()))
                    return;
            }
            FRicevute << lettore.Prendi();
        }
        // Whatever else the client sends is recorded until it closes.
        while (s->state() == QAbstractSocket::ConnectedState && s->waitForReadyRead(300)) {
            const QByteArray b = s->readAll();
            if (!lettore.Aggiungi(b.constData(), b.size()))
                break;
            while (lettore.HaTrame())
                FRicevute << lettore.Prendi();
        }
        delete s;
    }

    QList<Passo> FCopione;
    QList<TXTrama> FRicevute;
    std::thread FThread;
    quint16 FPorta = 0;
};
