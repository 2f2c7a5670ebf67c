#pragma once
// A loopback port that refuses connections and that nothing else can take while the test holds it:
// bound by a socket that never listens. A port taken from the system and let go at once could be
// handed to another test's server, or to an outgoing connection, before the test used it.

#include <QtGlobal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class TPortaRiservata {
public:
    TPortaRiservata()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (FSocket < 0)
            return;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(FSocket, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
            ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&a), &n) != 0) {
            Libera();
            return;
        }
        FPorta = ntohs(a.sin_port);
    }
    ~TPortaRiservata() { Libera(); }
    TPortaRiservata(const TPortaRiservata &) = delete;
    TPortaRiservata &operator=(const TPortaRiservata &) = delete;

    // 0 when the system gave none.
    quint16 Porta() const { return FPorta; }
    // Let go just before a server of the test's own takes the port.
    void Libera()
    {
        if (FSocket >= 0)
            ::close(FSocket);
        FSocket = -1;
    }

private:
    int FSocket = -1;
    quint16 FPorta = 0;
};
