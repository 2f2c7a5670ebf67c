#include "server_smtp_finto.h"
#include "percorsi_prova.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>


struct TServerSmtpFinto::TStato {
    mutable QMutex Mutex;
    TConfigurazione Configurazione;
    quint16 Porta = 0;
    int Connessioni = 0, Chiuse = 0;
    QList<TMessaggio> Messaggi;
    QStringList Comandi;
};

namespace
{

// A listening socket whose connections are TLS-capable from the start, so that STARTTLS can turn
// them in place.
class TAscolto : public QTcpServer
{
  public:
    using QTcpServer::QTcpServer;

  protected:
    void incomingConnection(qintptr descrittore) override
    {
        auto *s = new QSslSocket(this);
        if (s->setSocketDescriptor(descrittore))
            addPendingConnection(s);
        else
            delete s;
    }
};

enum TFase { fComandi, fDati, fAuthPlain, fAuthLoginUtente, fAuthLoginPassword };

struct TConnessioneSmtp {
    QSslSocket *Socket = nullptr;
    int Numero = 0;
    TFase Fase = fComandi;
    QByteArray Buffer;
    bool Saluto = false; // EHLO or HELO seen on this (possibly encrypted) session
    QString Utente;      // logged in
    QString UtenteLogin; // AUTH LOGIN: the name given, waiting for the password
    bool InMessaggio = false;
    TServerSmtpFinto::TMessaggio Messaggio;
    bool Chiusa = false;
};

} // namespace

class TServerSmtpFinto::TMotore : public QObject
{
  public:
    explicit TMotore(std::shared_ptr<TStato> stato) : FStato(std::move(stato)) {}

    void Avvia()
    {
        FServer = new TAscolto(this);
        FServer->listen(QHostAddress::LocalHost, 0);
        {
            QMutexLocker l(&FStato->Mutex);
            FStato->Porta = FServer->serverPort();
            FConf = FStato->Configurazione;
        }
        QObject::connect(FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = FServer->nextPendingConnection())
                Accetta(static_cast<QSslSocket *>(s));
        });
    }

    void Ferma()
    {
        const QList<TConnessioneSmtp *> aperte = FConnessioni.values();
        FConnessioni.clear();
        for (TConnessioneSmtp *c : aperte) {
            c->Socket->disconnect(this);
            c->Socket->abort();
            delete c;
        }
        FServer->close();
    }

  private:
    std::shared_ptr<TStato> FStato;
    TConfigurazione FConf;
    TAscolto *FServer = nullptr;
    QHash<QSslSocket *, TConnessioneSmtp *> FConnessioni;

    void Accetta(QSslSocket *s)
    {
        auto *c = new TConnessioneSmtp;
        c->Socket = s;
        {
            QMutexLocker l(&FStato->Mutex);
            c->Numero = ++FStato->Connessioni;
        }
        FConnessioni.insert(s, c);
        QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { Leggi(s); });
        QObject::connect(s, &QTcpSocket::disconnected, this, [this, s] { Chiusa(s); });
        // A failed handshake (the client refused the certificate) ends the connection.
        QObject::connect(s, &QSslSocket::sslErrors, this, [s](const QList<QSslError> &) { s->abort(); });
        if (FConf.TlsImplicito) {
            QObject::connect(s, &QSslSocket::encrypted, this, [this, s] {
                if (TConnessioneSmtp *e = FConnessioni.value(s); e && !FConf.Muto)
                    Scrivi(*e, "220 localhost ESMTP finto\r\n");
            });
            s->setLocalCertificate(PercorsoProva(ppSmtpTls, "/server.pem"));
            s->setPrivateKey(PercorsoProva(ppSmtpTls, "/server.key"));
            s->startServerEncryption();
        } else if (!FConf.Muto) {
            Scrivi(*c, "220 localhost ESMTP finto\r\n");
        }
    }

    void Chiusa(QSslSocket *s)
    {
        TConnessioneSmtp *c = FConnessioni.take(s);
        if (!c)
            return;
        {
            QMutexLocker l(&FStato->Mutex);
            ++FStato->Chiuse;
        }
        delete c;
        s->deleteLater();
    }

    static void Scrivi(TConnessioneSmtp &c, const QByteArray &b) { c.Socket->write(b); }

    void Registra(const QString &comando)
    {
        QMutexLocker l(&FStato->Mutex);
        FStato->Comandi << comando;
    }

    void Leggi(QSslSocket *s)
    {
        TConnessioneSmtp *c = FConnessioni.value(s);
        if (!c)
            return;
        c->Buffer += s->readAll();
        // The lines are taken from a moving start and the buffer cut once: a message of many
        // lines costs no more than its size.
        qsizetype inizio = 0;
        for (;;) {
            const qsizetype fine = c->Buffer.indexOf("\r\n", inizio);
            if (fine < 0)
                break;
            const QByteArray riga = c->Buffer.mid(inizio, fine - inizio);
            inizio = fine + 2;
            if (!Riga(*c, riga))
                return; // the connection changed state (or ended): what is buffered is not read on
        }
        // What is left is at most a line in course: copying it is cheaper than shifting the buffer.
        c->Buffer = c->Buffer.mid(inizio);
    }

    // One line; false when the rest of the buffer must not be taken as commands.
    bool Riga(TConnessioneSmtp &c, const QByteArray &riga)
    {
        switch (c.Fase) {
        case fDati: Dati(c, riga); return true;
        case fAuthPlain:
            Registra(QStringLiteral("(credenziali)"));
            c.Fase = fComandi;
            AuthPlain(c, riga);
            return true;
        case fAuthLoginUtente:
            Registra(QStringLiteral("(credenziali)"));
            c.UtenteLogin = QString::fromUtf8(QByteArray::fromBase64(riga));
            c.Fase = fAuthLoginPassword;
            Scrivi(c, "334 UGFzc3dvcmQ6\r\n");
            return true;
        case fAuthLoginPassword:
            Registra(QStringLiteral("(credenziali)"));
            c.Fase = fComandi;
            Login(c, c.UtenteLogin, QString::fromUtf8(QByteArray::fromBase64(riga)));
            return true;
        case fComandi: break;
        }
        const int sp = riga.indexOf(' ');
        const QByteArray verbo = (sp < 0 ? riga : riga.left(sp)).toUpper();
        const QByteArray argomento = sp < 0 ? QByteArray() : riga.mid(sp + 1);
        Registra(verbo == "AUTH"
                     ? QStringLiteral("AUTH ") + QString::fromLatin1(argomento.split(' ').value(0))
                     : QString::fromUtf8(riga));
        if (verbo == "EHLO") {
            c.Saluto = true;
            QList<QByteArray> righe{"localhost", "8BITMIME", "SIZE 50000000"};
            if (FConf.StartTls && !c.Socket->isEncrypted())
                righe << "STARTTLS";
            if (FConf.Auth)
                righe << "AUTH " + FConf.Meccanismi;
            QByteArray r;
            for (int i = 0; i < righe.size(); ++i)
                r += "250" + QByteArray(i + 1 < righe.size() ? "-" : " ") + righe[i] + "\r\n";
            Scrivi(c, r);
        } else if (verbo == "HELO") {
            c.Saluto = true;
            Scrivi(c, "250 localhost\r\n");
        } else if (verbo == "STARTTLS") {
            if (!FConf.StartTls || c.Socket->isEncrypted()) {
                Scrivi(c, "502 5.5.1 STARTTLS non disponibile\r\n");
                return true;
            }
            Scrivi(c, "220 2.0.0 Pronto per TLS\r\n");
            c.Socket->flush();
            // Anything the client pipelined before the handshake is thrown away, as servers must.
            c.Buffer.clear();
            c.Saluto = false;
            c.Utente.clear();
            c.InMessaggio = false;
            c.Socket->setLocalCertificate(PercorsoProva(ppSmtpTls, "/server.pem"));
            c.Socket->setPrivateKey(PercorsoProva(ppSmtpTls, "/server.key"));
            c.Socket->startServerEncryption();
            return false;
        } else if (verbo == "AUTH") {
            const QList<QByteArray> parti = argomento.split(' ');
            const QByteArray meccanismo = parti.value(0).toUpper();
            if (!FConf.Auth || !FConf.Meccanismi.split(' ').contains(meccanismo)) {
                Scrivi(c, "504 5.5.4 Meccanismo non offerto\r\n");
            } else if (meccanismo == "PLAIN") {
                if (parti.size() > 1) {
                    AuthPlain(c, parti[1]);
                } else {
                    c.Fase = fAuthPlain;
                    Scrivi(c, "334 \r\n");
                }
            } else if (meccanismo == "LOGIN") {
                if (parti.size() > 1) {
                    c.UtenteLogin = QString::fromUtf8(QByteArray::fromBase64(parti[1]));
                    c.Fase = fAuthLoginPassword;
                    Scrivi(c, "334 UGFzc3dvcmQ6\r\n");
                } else {
                    c.Fase = fAuthLoginUtente;
                    Scrivi(c, "334 VXNlcm5hbWU6\r\n");
                }
            } else {
                Scrivi(c, "504 5.5.4 Meccanismo non riconosciuto\r\n");
            }
        } else if (verbo == "MAIL") {
            if (FConf.AuthObbligatoria && c.Utente.isEmpty()) {
                Scrivi(c, "530 5.7.0 Autenticazione richiesta\r\n");
            } else if (FConf.RifiutaMittente) {
                Scrivi(c, "553 5.7.1 Mittente non ammesso\r\n");
            } else {
                c.InMessaggio = true;
                c.Messaggio = {};
                c.Messaggio.Connessione = c.Numero;
                c.Messaggio.Tls = c.Socket->isEncrypted();
                c.Messaggio.Utente = c.Utente;
                c.Messaggio.Mittente = Indirizzo(argomento);
                Scrivi(c, "250 2.1.0 Ok\r\n");
            }
        } else if (verbo == "RCPT") {
            const QByteArray a = Indirizzo(argomento);
            if (!c.InMessaggio) {
                Scrivi(c, "503 5.5.1 Manca MAIL\r\n");
            } else if (FConf.DestinatariRifiutati.contains(QString::fromUtf8(a), Qt::CaseInsensitive)) {
                Scrivi(c, "550 5.1.1 <" + a + ">: destinatario sconosciuto\r\n");
            } else {
                c.Messaggio.Destinatari << a;
                Scrivi(c, "250 2.1.5 Ok\r\n");
            }
        } else if (verbo == "DATA") {
            if (!c.InMessaggio || c.Messaggio.Destinatari.isEmpty()) {
                Scrivi(c, "503 5.5.1 Manca RCPT\r\n");
            } else {
                c.Fase = fDati;
                Scrivi(c, "354 Fine dei dati con <CR><LF>.<CR><LF>\r\n");
            }
        } else if (verbo == "RSET") {
            c.InMessaggio = false;
            Scrivi(c, "250 2.0.0 Ok\r\n");
        } else if (verbo == "NOOP") {
            Scrivi(c, "250 2.0.0 Ok\r\n");
        } else if (verbo == "QUIT") {
            Scrivi(c, "221 2.0.0 Arrivederci\r\n");
            c.Socket->disconnectFromHost();
            return false;
        } else {
            Scrivi(c, "502 5.5.2 Comando non riconosciuto\r\n");
        }
        return true;
    }

    // "FROM:<a@b> SIZE=10" -> "a@b"
    static QByteArray Indirizzo(const QByteArray &argomento)
    {
        const int a = argomento.indexOf('<'), b = argomento.indexOf('>', a + 1);
        if (a >= 0 && b > a)
            return argomento.mid(a + 1, b - a - 1);
        return argomento.mid(argomento.indexOf(':') + 1).trimmed();
    }

    void AuthPlain(TConnessioneSmtp &c, const QByteArray &b64)
    {
        // authzid NUL authcid NUL password
        const QList<QByteArray> parti = QByteArray::fromBase64(b64).split('\0');
        if (parti.size() != 3) {
            Scrivi(c, "501 5.5.2 Credenziali non leggibili\r\n");
            return;
        }
        Login(c, QString::fromUtf8(parti[1]), QString::fromUtf8(parti[2]));
    }

    void Login(TConnessioneSmtp &c, const QString &utente, const QString &password)
    {
        if (utente == FConf.Utente && password == FConf.Password) {
            c.Utente = utente;
            Scrivi(c, "235 2.7.0 Accesso riuscito\r\n");
        } else {
            Scrivi(c, FConf.RipeteCredenziali ? "535 5.7.8 Credenziali non valide: " + utente.toUtf8() + '/' +
                                                    password.toUtf8() + "\r\n"
                                              : QByteArray("535 5.7.8 Credenziali non valide\r\n"));
        }
    }

    void Dati(TConnessioneSmtp &c, const QByteArray &riga)
    {
        if (riga == ".") {
            c.Fase = fComandi;
            c.InMessaggio = false;
            if (FConf.RifiutaDati) {
                Scrivi(c, "554 5.7.1 Messaggio respinto\r\n");
                return;
            }
            {
                QMutexLocker l(&FStato->Mutex);
                FStato->Messaggi << c.Messaggio;
            }
            Scrivi(c, "250 2.0.0 Ok: accodato\r\n");
            return;
        }
        // Two appends: a concatenation appended at once reserves exactly, and a message of many lines
        // would be copied at every line.
        c.Messaggio.Dati.append(riga.startsWith('.') ? riga.mid(1) : riga);
        c.Messaggio.Dati.append("\r\n");
    }
};

TServerSmtpFinto::TServerSmtpFinto() : TServerSmtpFinto(TConfigurazione{})
{
}

TServerSmtpFinto::TServerSmtpFinto(const TConfigurazione &configurazione) : FStato(std::make_shared<TStato>())
{
    FStato->Configurazione = configurazione;
    FThread = new QThread;
    FThread->setObjectName(QStringLiteral("ServerSmtpFinto"));
    FThread->start();
    FMotore = new TMotore(FStato);
    FMotore->moveToThread(FThread);
    TMotore *m = FMotore;
    QMetaObject::invokeMethod(
        m, [m] { m->Avvia(); }, Qt::BlockingQueuedConnection);
}

TServerSmtpFinto::~TServerSmtpFinto()
{
    TMotore *m = FMotore;
    QMetaObject::invokeMethod(
        m, [m] { m->Ferma(); }, Qt::BlockingQueuedConnection);
    // The engine and its sockets are destroyed in their own thread, as it ends.
    QObject::connect(FThread, &QThread::finished, m, &QObject::deleteLater);
    FThread->quit();
    FThread->wait();
    delete FThread;
}

quint16 TServerSmtpFinto::Porta() const
{
    QMutexLocker l(&FStato->Mutex);
    return FStato->Porta;
}

QList<TServerSmtpFinto::TMessaggio> TServerSmtpFinto::Messaggi() const
{
    QMutexLocker l(&FStato->Mutex);
    return FStato->Messaggi;
}

int TServerSmtpFinto::Connessioni() const
{
    QMutexLocker l(&FStato->Mutex);
    return FStato->Connessioni;
}

int TServerSmtpFinto::ConnessioniChiuse() const
{
    QMutexLocker l(&FStato->Mutex);
    return FStato->Chiuse;
}

QStringList TServerSmtpFinto::Comandi() const
{
    QMutexLocker l(&FStato->Mutex);
    return FStato->Comandi;
}

void TServerSmtpFinto::Dimentica()
{
    QMutexLocker l(&FStato->Mutex);
    FStato->Messaggi.clear();
    FStato->Comandi.clear();
}

QString TServerSmtpFinto::FileCA()
{
    return PercorsoProva(ppSmtpTls, "/ca.pem");
}

QString TServerSmtpFinto::FileCAEstranea()
{
    return PercorsoProva(ppSmtpTls, "/ca_estranea.pem");
}
