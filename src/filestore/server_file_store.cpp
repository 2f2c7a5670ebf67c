/*
 * Serves the document store over TCP from a single event loop: it accepts peers within limits,
 * cuts their bytes into frames and answers each text request from the SQLite index and the content
 * files. Bytes go from DatiArrivati through the connection's frame reader to Esegui, which passes
 * texts to Comando and an announced document to Ricevuto. A peer must register before other
 * commands are served. Contents are written in the arrival folder, synced, renamed into the
 * documents' folder and only then named by the index. Replies a peer leaves unread hold back its
 * next requests, and one timer per connection closes stalled peers.
 */
#include "filestore/server_file_store.h"
#include "base/errori_sqlite.h"

#include "base/errori.h"
#include "base/flusso_dataset.h"
#include "filestore/avvio_archivio.h"
#include "platform/indice_file_store.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSocketNotifier>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Separates the fields of a request. Since codes 1, 2 and 3 have meanings of their own in the
// protocol, a field cannot carry them as plain text.
const QChar kSep(1);

// Before registering a peer says who it is in a few words: more is not the protocol.
constexpr qint64 kMaxTestoNonRegistrato = 4096;
// What the socket may hold of a peer's bytes before the server has read them.
constexpr qint64 kMaxBufferLettura = qint64(256) << 10;
// What may wait of the replies a peer has not taken before its next request is read: the protocol
// asks one thing at a time, so only a peer that sends requests without reading the answers waits.
constexpr qint64 kMaxRisposteNonPrese = qint64(256) << 10;
// Descriptors kept for the index, its journals, documents being read or written and the program.
constexpr int kDescrittoriRiservati = 24;

// Line ends travel inside a field as codes 2 and 3 and become carriage return and line feed here:
// "a", 2, 3, "b" turns into "a\r\nb". Used for notes and for the list of categories.
QString DaRiga(const QString &s)
{
    QString r = s;
    r.replace(QChar(2), QChar(13));
    r.replace(QChar(3), QChar(10));
    return r;
}

// Days since 30 December 1899, as the packets carry dates; 0 for none.
double Giorni(const QVariant &v)
{
    if (v.isNull())
        return 0;
    // The format must match the one Archivia, Memorizza and the index rebuild write. A text in
    // another form counts as no date instead of failing the whole list.
    QDateTime dt = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        return 0;
    // Whole days plus the fraction of the day: 06:00 on the third day after the base date gives 3
    // + 21600000 / 86400000 = 3.25.
    static const QDate zero(1899, 12, 30);
    return zero.daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QByteArray Comprimi(const QByteArray &dati)
{
    // compressBound gives the largest size the result can have, so the buffer is always big
    // enough. compress2 then replaces n with the real size, and the array is cut to it.
    uLongf n = compressBound(uLong(dati.size()));
    QByteArray r(qsizetype(n), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(r.data()), &n, reinterpret_cast<const Bytef *>(dati.constData()),
                  uLong(dati.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EXError(QStringLiteral("Compressione dell'elenco non riuscita"));
    r.resize(qsizetype(n));
    return r;
}

// On failure v is set to 0, so callers must use the returned value and not v to tell a bad number
// from a zero.
bool Intero(const QString &s, int &v)
{
    bool ok = false;
    v = s.toInt(&ok);
    return ok;
}

QString NonValida(const QString &perche) { return QStringLiteral("Richiesta non valida: ") + perche; }

QString ErroreSql(const QSqlQuery &q) { return QStringLiteral("Errore dell'indice: ") + SpiegaErroreSqlite(q.lastError().text()); }

// Must be called right after the failing call, before another system call can change errno.
QString Errno() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The key fields common to several commands.
struct TChiave {
    QString IdDitta, Classe, IdDocumento;
    int Progressivo = 0;
};

// Wants exactly four fields in the order company, class, document, number. When it returns false,
// errore is the whole reply for the peer and k may be partly filled.
bool LeggiChiave(const QStringList &campi, TChiave &k, QString &errore)
{
    if (campi.size() != 4) {
        errore = NonValida(QStringLiteral("attesi 4 campi, ricevuti %1").arg(campi.size()));
        return false;
    }
    k.IdDitta = campi[0];
    k.Classe = campi[1];
    k.IdDocumento = campi[2];
    if (!Intero(campi[3], k.Progressivo)) {
        errore = NonValida(QStringLiteral("progressivo \"%1\" non numerico").arg(campi[3]));
        return false;
    }
    return true;
}

// Binds in the order of the placeholders in kDoveChiave; the two must change together. In a
// statement with placeholders before the WHERE, those values have to be bound first.
void LegaChiave(QSqlQuery &q, const TChiave &k)
{
    q.addBindValue(k.IdDitta);
    q.addBindValue(k.Classe);
    q.addBindValue(k.IdDocumento);
    q.addBindValue(k.Progressivo);
}

const char *kDoveChiave = " WHERE IdDitta = ? AND Classe = ? AND IdDocumento = ? AND Progressivo = ?";

// A peer's address as the caps count it: an IPv4 peer of a dual-stack socket as IPv4.
QString IndirizzoPari(const sockaddr *sa)
{
    QHostAddress a(sa);
    bool v4 = false;
    // A socket that serves both families shows an IPv4 peer as a mapped IPv6 address. Reducing it
    // to plain IPv4 gives the same computer one counter and one spelling in the log.
    const quint32 ip4 = a.toIPv4Address(&v4);
    if (v4)
        a = QHostAddress(ip4);
    return a.toString();
}

// The soft limit of open files, brought to at most 1,048,576. An unlimited or unreadable value
// gives that same number, so the result fits an int and the callers can subtract from it.
int LimiteDescrittori()
{
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
        return 1 << 20;
    return int(std::min<rlim_t>(r.rlim_cur, 1 << 20));
}

} // namespace

// What the server keeps for one peer. The socket and the timer are its children and go with it.
// After Chiusa it stays allocated until control is back in the event loop, so functions still on
// the stack can test Terminata.
class TXServerFileStore::TConnessione : public QObject {
public:
    explicit TConnessione(QObject *parent) : QObject(parent) {}
    QTcpSocket *Socket = nullptr;
    QTimer *Inattivita = nullptr;
    QString Indirizzo;
    TXLettoreTrame Lettore;
    bool Registrato = false;
    // Set once by Chiusa and never cleared. Slots and loops test it before touching the connection
    // again.
    bool Terminata = false;
    // Not null from the accepted announcement of a document until its stream is complete. While it
    // is set, the next frame has to be a stream.
    std::unique_ptr<TInArrivo> InArrivo;
    // Bytes read from the socket and not yet taken by the frame reader (the rest of a block whose
    // requests wait for the peer to take its replies).
    QByteArray Sospesi;
    // Offset of the first byte of Sospesi not yet consumed. Moving it avoids shifting the block
    // after every frame.
    qsizetype PosSospesi = 0;
};

TXServerFileStore::TXServerFileStore(const QString &cartella, const QString &connessione,
                                     const TOpzioniServerFileStore &opzioni, TXRegistroArchivio &registro,
                                     QObject *parent)
    : QObject(parent), FCartella(QDir(cartella).absolutePath()), FNomeConnessione(connessione),
      FDb(QSqlDatabase::database(connessione, false)), FRegistro(registro), FOpzioni(opzioni)
{
    // Without a configured limit the smaller of 256 and what the descriptors allow is used: with
    // 1024 descriptors min(256, 1000) = 256, with 100 it is 76.
    FMaxConnessioni = FOpzioni.MaxConnessioni > 0 ? FOpzioni.MaxConnessioni : std::min(256, ConnessioniNelLimite());
    // Opened only to occupy a descriptor that DescrittoriEsauriti can give up when the process has
    // run out.
    FRiserva = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    FRipresa = new QTimer(this);
    FRipresa->setSingleShot(true);
    // One shot of 200 ms: accepting is tried again after a pause instead of in a tight loop while
    // the cause lasts.
    FRipresa->setInterval(200);
    connect(FRipresa, &QTimer::timeout, this, [this] { RiprendiAccettazione(); });
}

// Descriptors that remain after the reserved ones, and at least 1 even when the limit is below the
// reserve.
int TXServerFileStore::ConnessioniNelLimite() { return std::max(1, LimiteDescrittori() - kDescrittoriRiservati); }

TXServerFileStore::~TXServerFileStore()
{
    // The notifier goes before the descriptor it watches is closed.
    delete FNotificaAscolto;
    if (FAscolto >= 0)
        ::close(FAscolto);
    if (FRiserva >= 0)
        ::close(FRiserva);
    for (TConnessione *c : std::as_const(FConnessioni)) {
        // Cut off first because abort() would emit disconnected and run Chiusa, which removes
        // entries from the set this loop is walking. Deleting the connection also removes the file
        // of an unfinished upload.
        c->Socket->disconnect(this);
        c->Socket->abort();
        delete c;
    }
    FDb.close();
    // The member is a handle on the connection, and Qt wants no handle left when the connection is
    // removed. Queries are local to the methods, so none is alive here.
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FNomeConnessione);
}

// Opens the listening socket directly and watches it with a notifier, so that Accetta sees errno
// itself and can tell exhausted descriptors from other failures. On false errore has the reason
// and no descriptor stays open.
bool TXServerFileStore::Ascolta(const QHostAddress &indirizzo, quint16 porta, QString &errore)
{
    sockaddr_storage sa{};
    socklen_t lunghezza = 0;
    if (indirizzo.protocol() == QAbstractSocket::IPv4Protocol) {
        auto *a = reinterpret_cast<sockaddr_in *>(&sa);
        a->sin_family = AF_INET;
        a->sin_port = htons(porta);
        a->sin_addr.s_addr = htonl(indirizzo.toIPv4Address());
        lunghezza = sizeof(sockaddr_in);
    } else {
        auto *a = reinterpret_cast<sockaddr_in6 *>(&sa);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(porta);
        const Q_IPV6ADDR ip6 = indirizzo.toIPv6Address();
        // The sixteen bytes are already in network order, so they are copied as they are; the IPv4
        // address above is a number and needs htonl.
        std::memcpy(&a->sin6_addr, &ip6, sizeof ip6);
        lunghezza = sizeof(sockaddr_in6);
    }
    FAscolto = ::socket(sa.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (FAscolto < 0) {
        errore = Errno();
        return false;
    }
    const int uno = 1, zero = 0;
    ::setsockopt(FAscolto, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
    // Turning V6ONLY off lets a socket bound to the IPv6 wildcard address take IPv4 peers too,
    // which is why IndirizzoPari brings their addresses to one form.
    if (sa.ss_family == AF_INET6)
        ::setsockopt(FAscolto, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
    if (::bind(FAscolto, reinterpret_cast<sockaddr *>(&sa), lunghezza) != 0 || ::listen(FAscolto, 128) != 0) {
        errore = Errno();
        ::close(FAscolto);
        // Back to the value that means no socket, so the destructor does not close the same number
        // a second time.
        FAscolto = -1;
        return false;
    }
    // Reads the bound address back, because with port 0 the real port is known only now. The
    // length is reset first, being both input and output of the call.
    lunghezza = sizeof sa;
    ::getsockname(FAscolto, reinterpret_cast<sockaddr *>(&sa), &lunghezza);
    FPorta = ntohs(sa.ss_family == AF_INET ? reinterpret_cast<sockaddr_in *>(&sa)->sin_port
                                           : reinterpret_cast<sockaddr_in6 *>(&sa)->sin6_port);
    FNotificaAscolto = new QSocketNotifier(qintptr(FAscolto), QSocketNotifier::Read, this);
    connect(FNotificaAscolto, &QSocketNotifier::activated, this, [this] { Accetta(); });
    return true;
}

// Accepts what is waiting, a batch at a time so that the served connections are not starved.
void TXServerFileStore::Accetta()
{
    // At most 64 attempts per turn. Peers still waiting are not lost: the notifier fires again as
    // long as the listening socket is readable.
    for (int i = 0; i < 64; ++i) {
        sockaddr_storage sa{};
        socklen_t lunghezza = sizeof sa;
        const int fd = ::accept4(FAscolto, reinterpret_cast<sockaddr *>(&sa), &lunghezza, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // An interrupted call, or a peer that left before being accepted, says nothing about
            // the listening socket, so the next one is tried.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                DescrittoriEsauriti();
                return;
            }
            FRegistro.Avvisa(QStringLiteral("Connessione non accettata: ") + Errno());
            // After an unexpected error the socket could stay readable and wake the loop
            // continuously. The notifier is switched off and the timer turns it back on.
            FNotificaAscolto->setEnabled(false);
            FRipresa->start();
            return;
        }
        FEsauriti = false;
        const QString indirizzo = IndirizzoPari(reinterpret_cast<sockaddr *>(&sa));
        if (FAperte >= FMaxConnessioni) {
            // The message is written once for each time the limit is reached: the flag is cleared
            // by Chiusa when the count falls below it. Without it every refused attempt would add
            // a line to the log.
            if (!FPienoDetto)
                FRegistro.Avvisa(QStringLiteral("Raggiunto il limite di %1 connessioni: le nuove sono rifiutate finché "
                                                "non se ne chiude una")
                                     .arg(FMaxConnessioni));
            FPienoDetto = true;
            Rifiuta(fd, QStringLiteral("Archivio documenti occupato: troppe connessioni aperte"));
            continue;
        }
        // operator[] creates the entry with 0 if the address is new. The reference is used again
        // further down, so nothing may be inserted into or removed from FPerIndirizzo before the
        // increment.
        int &daIndirizzo = FPerIndirizzo[indirizzo];
        if (daIndirizzo >= FOpzioni.MaxPerIndirizzo) {
            if (!FIndirizzoPienoDetto.value(indirizzo))
                FRegistro.Avvisa(QStringLiteral("Raggiunto il limite di %1 connessioni da %2: le nuove da quell'indirizzo "
                                                "sono rifiutate finché non se ne chiude una")
                                     .arg(FOpzioni.MaxPerIndirizzo)
                                     .arg(indirizzo));
            FIndirizzoPienoDetto[indirizzo] = true;
            Rifiuta(fd, QStringLiteral("Archivio documenti occupato: troppe connessioni aperte da questo computer"));
            continue;
        }
        auto *c = new TConnessione(this);
        c->Indirizzo = indirizzo;
        c->Socket = new QTcpSocket(c);
        // Until the socket adopts the descriptor it belongs to this function, which closes it on
        // failure. The counter has not been raised yet, so an entry just created with 0 is removed
        // instead of staying in the table.
        if (!c->Socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete c;
            if (daIndirizzo == 0)
                FPerIndirizzo.remove(indirizzo);
            continue;
        }
        // Both counts rise only once the connection is certain; Chiusa lowers them again, exactly
        // once per connection.
        ++daIndirizzo;
        ++FAperte;
        FConnessioni.insert(c);
        // With a bounded buffer the socket stops reading when it is full, and TCP then slows the
        // peer down. Without it the requests of a peer that is made to wait would pile up in
        // memory.
        c->Socket->setReadBufferSize(kMaxBufferLettura);
        c->Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        c->Lettore.Limita(kMaxTestoNonRegistrato, true);
        c->Inattivita = new QTimer(c);
        c->Inattivita->setSingleShot(true);
        c->Inattivita->setInterval(FOpzioni.MsInattivita);
        connect(c->Inattivita, &QTimer::timeout, this, [this, c] { Inattiva(c); });
        connect(c->Socket, &QTcpSocket::readyRead, this, [this, c] { DatiArrivati(c); });
        connect(c->Socket, &QTcpSocket::bytesWritten, this, [this, c] { RisposteInviate(c); });
        connect(c->Socket, &QTcpSocket::disconnected, this, [this, c] { Chiusa(c); });
        // Started before anything is received: the peer has the configured time to register, and
        // until then AggiornaInattivita does not extend it.
        c->Inattivita->start();
        InviaTesto(c, QStringLiteral("1.0"));
    }
}

// No descriptor for a new connection: the one kept free takes the waiting peer, to turn it away
// at once rather than leave it hanging, and comes back free.
void TXServerFileStore::DescrittoriEsauriti()
{
    // Logged once per shortage; the flag falls when an accept succeeds again.
    if (!FEsauriti)
        FRegistro.Avvisa(QStringLiteral("Descrittori di file esauriti (limite %1): le nuove connessioni sono rifiutate "
                                        "finché non se ne libera uno")
                             .arg(LimiteDescrittori()));
    FEsauriti = true;
    int fd = -1;
    if (FRiserva >= 0) {
        ::close(FRiserva);
        FRiserva = -1;
        // Closing the spare has freed one descriptor, which this accept takes. Rifiuta closes it
        // again, and the spare can be reopened.
        fd = ::accept4(FAscolto, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0)
            Rifiuta(fd, QStringLiteral("Archivio documenti occupato: troppe connessioni aperte"));
        FRiserva = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    // Nothing could be turned away: the listening socket waits until a descriptor is freed.
    if (fd < 0 || FRiserva < 0) {
        FNotificaAscolto->setEnabled(false);
        FRipresa->start();
    }
}

// Called by the timer and whenever a connection closes, since that may have freed a descriptor. It
// regains the spare first, if it was lost, and then lets the notifier fire again.
void TXServerFileStore::RiprendiAccettazione()
{
    if (FRiserva < 0)
        FRiserva = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (FNotificaAscolto && !FNotificaAscolto->isEnabled())
        FNotificaAscolto->setEnabled(true);
}

// The reason as the first text, where the version would be, then the connection is closed.
void TXServerFileStore::Rifiuta(int descrittore, const QString &motivo)
{
    const QByteArray testo = CodificaTestoTrama(motivo, tcpeAnsi);
    const QByteArray trama = IntestazioneTrama(TXTipoTrama::Testo, quint32(testo.size())) + testo;
    // One attempt without waiting and without SIGPIPE. The result is ignored on purpose of the
    // call: the connection is closed in either case, and a slow peer must not hold up the loop.
    // The descriptor is owned and closed here.
    [[maybe_unused]] const ssize_t inviati = ::send(descrittore, trama.constData(), size_t(trama.size()),
                                                    MSG_DONTWAIT | MSG_NOSIGNAL);
    ::close(descrittore);
}

// The single way a live connection ends, whether the peer left, stalled or broke the protocol. A
// second call does nothing, so the counters cannot be lowered twice.
void TXServerFileStore::Chiusa(TConnessione *c)
{
    if (c->Terminata)
        return;
    c->Terminata = true;
    FConnessioni.remove(c);
    c->Inattivita->stop();
    // Before abort(), which would otherwise emit disconnected and come back here.
    c->Socket->disconnect(this);
    c->Socket->abort();
    --FAperte;
    if (FAperte < FMaxConnessioni)
        FPienoDetto = false;
    // With a limit of 64, going from 64 to 63 allows the warning for this address again; going
    // from 1 to 0 drops both entries, so the tables hold only addresses with open connections.
    if (--FPerIndirizzo[c->Indirizzo] <= 0) {
        FPerIndirizzo.remove(c->Indirizzo);
        FIndirizzoPienoDetto.remove(c->Indirizzo);
    } else if (FPerIndirizzo[c->Indirizzo] < FOpzioni.MaxPerIndirizzo) {
        FIndirizzoPienoDetto.remove(c->Indirizzo);
    }
    // A half-written document goes with its connection: it was never stored.
    c->InArrivo.reset();
    // Deferred because this may run inside a slot of the connection's own socket or timer, or
    // below DatiArrivati, which still reads Terminata afterwards.
    c->deleteLater();
    RiprendiAccettazione();
}

void TXServerFileStore::Inattiva(TConnessione *c)
{
    if (c->Terminata)
        return;
    QString motivo = QStringLiteral("nessuna registrazione");
    // For a registered peer the timer runs while a request is incomplete or a reply is waiting. If
    // a request is under way, or nothing is left to send, the missing data is the peer's;
    // otherwise it has not taken its reply.
    if (c->Registrato)
        motivo = c->Lettore.InCorso() || c->InArrivo || c->Socket->bytesToWrite() == 0
                     ? QStringLiteral("nessun dato a metà richiesta")
                     : QStringLiteral("risposta non ritirata");
    FRegistro.Connessione(QStringLiteral("Connessione di %1 chiusa: %2 da %3 s")
                              .arg(c->Indirizzo, motivo)
                              .arg(FOpzioni.MsInattivita / 1000.0));
    Chiusa(c);
}

// Works one frame at a time: the amount of unread replies is looked at again before each one, so a
// block with many small requests cannot produce unlimited output. What is left stays in Sospesi
// until RisposteInviate resumes it.
void TXServerFileStore::DatiArrivati(TConnessione *c)
{
    while (!c->Terminata) {
        // A peer that does not take its replies gets no more of them: its requests wait in the
        // socket, which holds at most kMaxBufferLettura of them.
        if (c->Socket->bytesToWrite() > kMaxRisposteNonPrese)
            break;
        if (c->Sospesi.isEmpty()) {
            // Taken in blocks of up to 64 KiB, and only when the previous block is used up, so the
            // bytes reach the frame reader in the order they arrived.
            c->Sospesi = c->Socket->read(64 * 1024);
            c->PosSospesi = 0;
            if (c->Sospesi.isEmpty())
                break;
        }
        qsizetype usati = 0;
        // The reader stops at the end of a frame and puts in usati how many bytes it took. If a
        // block of 300 bytes holds three requests of 100, three rounds of the loop take 100 bytes
        // each.
        if (!c->Lettore.AggiungiFinoATrama(c->Sospesi.constData() + c->PosSospesi, c->Sospesi.size() - c->PosSospesi,
                                           usati)) {
            // Not our frames, one nobody asked for, or a length beyond the limits: nothing more
            // is read from this peer.
            FRegistro.Connessione(QStringLiteral("Connessione di %1 chiusa: %2").arg(c->Indirizzo, c->Lettore.Errore()));
            Chiusa(c);
            return;
        }
        c->PosSospesi += usati;
        if (c->PosSospesi >= c->Sospesi.size())
            c->Sospesi.clear();
        // Frames are handled as soon as they are complete, because a command can change how the
        // following bytes are read: registering raises the text limit, and announcing a document
        // diverts the stream to a file.
        while (c->Lettore.HaTrame())
            if (!Esegui(c, c->Lettore.Prendi())) {
                FRegistro.Connessione(QStringLiteral("Connessione di %1 chiusa: richiesta fuori protocollo").arg(c->Indirizzo));
                Chiusa(c);
                return;
            }
    }
    if (!c->Terminata)
        AggiornaInattivita(c);
}

// The peer took part of its replies: the requests that waited for it go on.
void TXServerFileStore::RisposteInviate(TConnessione *c)
{
    if (c->Terminata)
        return;
    // Resumes only if something is waiting, in the suspended block or in the socket. Bytes already
    // read raise no new readyRead, so without this call those requests would stay unanswered.
    if (c->Socket->bytesToWrite() <= kMaxRisposteNonPrese && (!c->Sospesi.isEmpty() || c->Socket->bytesAvailable() > 0))
        DatiArrivati(c);
    else
        AggiornaInattivita(c);
}

// Before registering the time runs from the connection; after it, only a frame or a document under
// way must keep coming, and a reply must keep being taken, however slowly.
void TXServerFileStore::AggiornaInattivita(TConnessione *c)
{
    // Leaves the first timer running untouched: a peer that sends a few bytes at a time without
    // registering is still closed when the original time ends.
    if (!c->Registrato)
        return;
    // start() on a running timer begins the interval again, so each arrival or partial sending
    // gives the peer the full time. A registered peer with nothing pending has no timer and may
    // stay silent.
    if (c->Lettore.InCorso() || c->InArrivo || c->Socket->bytesToWrite() > 0)
        c->Inattivita->start();
    else
        c->Inattivita->stop();
}

// Enforces what may come next: a stream after an accepted announcement, a text otherwise. False
// means the peer no longer follows the protocol, and the caller closes the connection without a
// reply.
bool TXServerFileStore::Esegui(TConnessione *c, const TXTrama &trama)
{
    if (c->InArrivo) {
        if (trama.Tipo != TXTipoTrama::Stream)
            return false;
        InviaTesto(c, Ricevuto(c, trama));
        return true;
    }
    if (trama.Tipo != TXTipoTrama::Testo)
        return false;
    const QString risposta = Comando(c, DecodificaTestoTrama(trama.Dati, tcpeAnsi));
    // Null and empty are different here: null says the command has already written its answer,
    // while an empty text would still be sent.
    if (!risposta.isNull())
        InviaTesto(c, risposta);
    return true;
}

// The reply text; a null text when the command sent its reply itself (a stream follows).
QString TXServerFileStore::Comando(TConnessione *c, const QString &richiesta)
{
    // Splits at the first colon and keeps it in the command's name, so later colons belong to the
    // fields. "TIPIDOCUMENTO:" with nothing after it gives one empty field, not none, which is
    // what Categorie expects.
    const qsizetype dp = richiesta.indexOf(QLatin1Char(':'));
    const QString comando = dp < 0 ? richiesta : richiesta.left(dp + 1);
    const QStringList campi = dp < 0 ? QStringList() : richiesta.mid(dp + 1).split(kSep);
    if (comando == QLatin1String("REGISTRACLIENT:")) {
        if (campi.size() != 2)
            return NonValida(QStringLiteral("registrazione senza nome del computer e del programma"));
        c->Registrato = true;
        // Raises the limit on texts from the small one set for unknown peers. It takes effect from
        // the next frame, this one being already complete.
        c->Lettore.Limita(kMaxTestoTrama, true);
        FRegistro.Connessione(QStringLiteral("Registrato %1 (%2) da %3").arg(campi[0], campi[1], c->Indirizzo), false);
        return QStringLiteral("OK");
    }
    // Stands before all the commands below, so a command added after this line requires
    // registration without further code.
    if (!c->Registrato)
        return QStringLiteral("Client non registrato");
    if (comando == QLatin1String("ARCHIVIADOCUMENTO:"))
        return Archivia(c, campi);
    if (comando == QLatin1String("CHECKDOCUMENTO:"))
        return Controlla(campi);
    if (comando == QLatin1String("ELIMINADOCUMENTO:"))
        return Elimina(campi);
    if (comando == QLatin1String("GETDOCUMENTO:"))
        return Preleva(c, campi);
    if (comando == QLatin1String("ELENCODOCUMENTI:"))
        return Elenco(c, campi);
    if (comando == QLatin1String("TIPIDOCUMENTO:"))
        return Categorie(c, campi);
    if (comando == QLatin1String("AGGIORNATIPIDOCUMENTO:"))
        return AggiornaCategorie(campi);
    // Only the first 64 characters go back, which keeps the reply short whatever was sent.
    return QStringLiteral("Comando sconosciuto: ") + comando.left(64);
}

void TXServerFileStore::InviaTesto(TConnessione *c, const QString &testo)
{
    QByteArray dati = CodificaTestoTrama(testo, tcpeAnsi);
    // Measured after encoding, because the limit is on bytes. A text beyond it is replaced by a
    // short one, so the peer still gets one reply for its request.
    if (dati.size() > kMaxTestoTrama)
        dati = CodificaTestoTrama(QStringLiteral("Risposta troppo lunga"), tcpeAnsi);
    c->Socket->write(IntestazioneTrama(TXTipoTrama::Testo, quint32(dati.size())) + dati);
}

// The length goes first and the content follows without further framing. The caller must already
// have sent the text that announces the stream.
void TXServerFileStore::InviaStream(TConnessione *c, const QByteArray &dati)
{
    c->Socket->write(IntestazioneTrama(TXTipoTrama::Stream, quint32(dati.size())));
    c->Socket->write(dati);
}

// Checks the whole announcement before creating anything. Without a file name it updates the
// descriptive data at once; with one it only prepares the arrival, and the document is stored when
// Ricevuto gets the complete stream.
QString TXServerFileStore::Archivia(TConnessione *c, const QStringList &campi)
{
    if (campi.size() != 13)
        return NonValida(QStringLiteral("attesi 13 campi, ricevuti %1").arg(campi.size()));
    TDescrittore d;
    d.IdDitta = campi[0];
    d.Classe = campi[1];
    d.IdDocumento = campi[2];
    int privato = 0;
    if (!Intero(campi[3], d.Progressivo) || !Intero(campi[6], d.IdCategoria) || !Intero(campi[8], d.IdUtente) ||
        !Intero(campi[9], privato))
        return NonValida(QStringLiteral("valore numerico atteso"));
    d.Titolo = campi[4];
    d.IdBarcode = campi[5];
    d.ArchiviatoDa = campi[7];
    d.FlPrivato = privato != 0;
    d.NomeFile = campi[10];
    d.Note = DaRiga(campi[11]);
    // An empty field means no reference date and leaves DataRif empty, which Memorizza stores as
    // NULL. The date comes as eight digits and is stored with a literal midnight, the form Giorni
    // reads.
    if (!campi[12].isEmpty()) {
        const QDate data = QDate::fromString(campi[12], QStringLiteral("yyyyMMdd"));
        if (!data.isValid())
            return NonValida(QStringLiteral("data di riferimento \"%1\" non valida").arg(campi[12]));
        d.DataRif = data.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    }
    // -1 asks for the next free number and is resolved in Memorizza; lower values mean nothing and
    // are refused. 0 and above name a precise document.
    if (d.Progressivo < -1)
        return NonValida(QStringLiteral("progressivo %1").arg(d.Progressivo));
    if (d.NomeFile.isEmpty())
        return Memorizza(d, nullptr, 0);
    // A file of its own in "arrivo/": nothing stored is replaced until the index says so, and what
    // a stopped server leaves there is never taken for a document.
    auto arrivo = std::make_unique<TInArrivo>();
    arrivo->D = d;
    arrivo->Gettone = NuovoGettoneContenuto();
    arrivo->File = std::make_unique<QFile>(CartellaArrivo(FCartella) + QLatin1Char('/') + arrivo->Gettone);
    // NewOnly fails if the name is already taken, so two arrivals can never write to the same
    // file. On failure the peer gets the reason and the connection stays ready for commands.
    if (!arrivo->File->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("Impossibile scrivere il documento: ") + arrivo->File->errorString();
    TInArrivo *a = arrivo.get();
    c->InArrivo = std::move(arrivo);
    // From now on the bytes of the stream go to the file as they arrive. The lambda holds a plain
    // pointer into InArrivo, so Ricevuto removes it before that object is destroyed.
    c->Lettore.DeviaStream([a](const char *dati, qsizetype n) { a->Scrivi(dati, n); });
    return QStringLiteral("OK");
}

// After the first error the rest of the stream is discarded, but still consumed, so that the frame
// ends where it should and the peer gets the error as its reply.
void TXServerFileStore::TInArrivo::Scrivi(const char *dati, qsizetype n)
{
    if (!Errore.isEmpty())
        return;
    if (File->write(dati, n) != n) {
        Errore = File->errorString();
        return;
    }
    Scritti += n;
    // The disk starts writing while the rest arrives, so that the sync at the end finds little to do.
    constexpr qint64 kPasso = qint64(8) << 20;
    // Every 8 MiB the new range is handed to the disk without waiting for it. flush() comes first
    // because QFile keeps bytes in its own buffer, which the kernel cannot see. This only spreads
    // the work: durability comes from the fdatasync in Ricevuto.
    if (Scritti - Avviati >= kPasso && File->flush()) {
        ::sync_file_range(File->handle(), Avviati, Scritti - Avviati, SYNC_FILE_RANGE_WRITE);
        Avviati = Scritti;
    }
}

// Removes the file if it still has its arrival name. After Memorizza has renamed it that name no
// longer exists, so a stored document is not touched; after an error or a lost connection the
// partial file goes.
TXServerFileStore::TInArrivo::~TInArrivo()
{
    if (File && File->exists())
        File->remove();
}

QString TXServerFileStore::Ricevuto(TConnessione *c, const TXTrama &trama)
{
    // Taken out of the connection at once, so whatever the outcome the next frame is read as a
    // command. The object lives until the return, when its destructor clears the arrival folder if
    // nothing was stored.
    std::unique_ptr<TInArrivo> a = std::move(c->InArrivo);
    c->Lettore.DeviaStream(nullptr);
    // A frame that was not diverted carries its bytes with it and they are written now; otherwise
    // the callback has already written them, and doing it again would double the content.
    if (!trama.Deviata)
        a->Scrivi(trama.Dati.constData(), trama.Dati.size());
    // On the disk before the index names it: a stored document survives a power failure.
    if (a->Errore.isEmpty() && (!a->File->flush() || ::fdatasync(a->File->handle()) != 0))
        a->Errore = a->File->errorString();
    a->File->close();
    if (!a->Errore.isEmpty())
        return QStringLiteral("Impossibile scrivere il documento: ") + a->Errore;
    return Memorizza(a->D, a.get(), a->Scritti);
}

// Stores a new content with its row, or with a null arrivo changes only the descriptive data of an
// existing document. The order is rename, sync of the folder, commit, removal of the old content:
// a stop at any point leaves the index naming a complete file, and at worst an unnamed file that
// the next start moves aside.
QString TXServerFileStore::Memorizza(const TDescrittore &dati, TInArrivo *arrivo, qint64 dimensione)
{
    const bool contenuto = arrivo != nullptr;
    const QString documenti = CartellaDocumenti(FCartella) + QLatin1Char('/');
    QString nuovo;
    // The new content goes with a refusal: no document was stored.
    auto rifiuta = [&](const QString &e) {
        FDb.rollback();
        if (!nuovo.isEmpty())
            QFile::remove(documenti + nuovo);
        return e;
    };
    TDescrittore d = dati;
    QSqlQuery q(FDb);
    // Holds the number as it was asked for. When that is -1 the key is never used: a new number
    // without a content is refused below, before the UPDATE that would bind it.
    const TChiave k{d.IdDitta, d.Classe, d.IdDocumento, d.Progressivo};
    if (!FDb.transaction())
        return rifiuta(QStringLiteral("Errore dell'indice: ") + SpiegaErroreSqlite(FDb.lastError().text()));
    QString vecchio;
    bool esiste = false;
    if (d.Progressivo == -1) {
        // With numbers 1, 2 and 5 the new one is 6, and without documents it is 0 + 1 = 1. Gaps
        // are not filled, but the highest number is given again if its document was deleted.
        q.prepare(QStringLiteral("SELECT COALESCE(MAX(Progressivo), 0) + 1 FROM FsElenco WHERE IdDitta = ? AND "
                                 "Classe = ? AND IdDocumento = ?"));
        q.addBindValue(d.IdDitta);
        q.addBindValue(d.Classe);
        q.addBindValue(d.IdDocumento);
        if (!q.exec() || !q.next())
            return rifiuta(ErroreSql(q));
        d.Progressivo = std::max(1, q.value(0).toInt());
    } else {
        q.prepare(QStringLiteral("SELECT Contenuto FROM FsElenco") + QLatin1String(kDoveChiave));
        LegaChiave(q, k);
        if (!q.exec())
            return rifiuta(ErroreSql(q));
        esiste = q.next();
        // Remembered so that the replaced file can be removed after the commit, when no row names
        // it any more.
        if (esiste)
            vecchio = q.value(0).toString();
    }
    // Descriptive data can be changed only for a document that exists; there would be no content
    // to give a new row.
    if (!contenuto && !esiste)
        return rifiuta(QStringLiteral("Documento inesistente"));
    if (contenuto) {
        // Named after its document, so that a lost index can be made again from the folder; moved
        // in whole, never written in place.
        TNomeContenutoFileStore n;
        n.IdDitta = d.IdDitta;
        n.Classe = d.Classe;
        n.IdDocumento = d.IdDocumento;
        n.Progressivo = d.Progressivo;
        n.IdUtente = d.IdUtente;
        n.FlPrivato = d.FlPrivato;
        n.NomeFile = d.NomeFile;
        n.Gettone = arrivo->Gettone;
        const QString nome = NomeContenutoFileStore(n);
        // Refuses to replace an existing file, so the content currently named by the index stays
        // whole if anything fails from here on.
        if (::renameat2(AT_FDCWD, QFile::encodeName(arrivo->File->fileName()).constData(), AT_FDCWD,
                        QFile::encodeName(documenti + nome).constData(), RENAME_NOREPLACE) != 0)
            return rifiuta(QStringLiteral("Impossibile scrivere il documento: ") + Errno());
        // Set only after the rename has succeeded, because rifiuta deletes the file it names and
        // must not touch one that this call did not put there.
        nuovo = nome;
        // The new name on the disk before the index names it.
        const int cartella = ::open(QFile::encodeName(documenti).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (cartella < 0 || ::fsync(cartella) != 0) {
            // The reason is saved before close(), which could change errno.
            const QString e = Errno();
            if (cartella >= 0)
                ::close(cartella);
            return rifiuta(QStringLiteral("Impossibile scrivere il documento: ") + e);
        }
        ::close(cartella);
    }
    const QString oggi = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    if (contenuto) {
        // Replaces the whole row when the key exists, category and notes included. The sixteen
        // values are bound in the order of the columns listed here.
        q.prepare(QStringLiteral(
            "INSERT OR REPLACE INTO FsElenco (IdDitta, Classe, IdDocumento, Progressivo, IdCategoria, Titolo, "
            "DataRiferimento, ArchiviatoDa, NomeFile, Data, Note, IdBarcode, IdUtente, FlPrivato, Dimensione, "
            "Contenuto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(d.IdDitta);
        q.addBindValue(d.Classe);
        q.addBindValue(d.IdDocumento);
        q.addBindValue(d.Progressivo);
    } else {
        // The content and the day it was stored stay.
        q.prepare(QStringLiteral("UPDATE FsElenco SET IdCategoria = ?, Titolo = ?, DataRiferimento = ?, "
                                 "ArchiviatoDa = ?, Note = ?, IdBarcode = ?, IdUtente = ?, FlPrivato = ?") +
                  QLatin1String(kDoveChiave));
    }
    // The bindings from here on serve both statements, in the same order. NomeFile and Data, then
    // Dimensione and Contenuto, are added only for the INSERT; in the UPDATE the key comes last,
    // for its WHERE.
    q.addBindValue(d.IdCategoria);
    q.addBindValue(d.Titolo);
    q.addBindValue(d.DataRif.isEmpty() ? QVariant() : QVariant(d.DataRif));
    q.addBindValue(d.ArchiviatoDa);
    if (contenuto) {
        q.addBindValue(d.NomeFile);
        q.addBindValue(oggi);
    }
    q.addBindValue(d.Note);
    q.addBindValue(d.IdBarcode);
    q.addBindValue(d.IdUtente);
    q.addBindValue(d.FlPrivato ? 1 : 0);
    if (contenuto) {
        q.addBindValue(dimensione);
        q.addBindValue(nuovo);
    } else {
        LegaChiave(q, k);
    }
    // The commit is the moment the change counts. Until it succeeds the old row and the old file
    // are in place, and a failure removes the new content.
    if (!q.exec() || !FDb.commit())
        return rifiuta(ErroreSql(q));
    // The replaced content: the index no longer names it.
    if (!vecchio.isEmpty() && contenuto)
        QFile::remove(documenti + vecchio);
    return QStringLiteral("OK");
}

QString TXServerFileStore::Controlla(const QStringList &campi)
{
    TChiave k;
    QString errore;
    if (!LeggiChiave(campi, k, errore))
        return errore;
    QSqlQuery q(FDb);
    q.prepare(QStringLiteral("SELECT Dimensione FROM FsElenco") + QLatin1String(kDoveChiave));
    LegaChiave(q, k);
    if (!q.exec())
        return ErroreSql(q);
    // The size plus one, so that 0 can mean no document: an empty document gives "1" and one of
    // 100 bytes gives "101".
    return q.next() ? QString::number(q.value(0).toLongLong() + 1) : QStringLiteral("0");
}

// Deletes the row first and the file after. If the program stops between the two, an unnamed file
// remains and the next start moves it aside; the other order could leave a row without its
// content.
QString TXServerFileStore::Elimina(const QStringList &campi)
{
    TChiave k;
    QString errore;
    if (!LeggiChiave(campi, k, errore))
        return errore;
    QSqlQuery q(FDb);
    q.prepare(QStringLiteral("SELECT Contenuto FROM FsElenco") + QLatin1String(kDoveChiave));
    LegaChiave(q, k);
    if (!q.exec())
        return ErroreSql(q);
    if (!q.next())
        return QStringLiteral("Documento inesistente");
    const QString contenuto = q.value(0).toString();
    q.prepare(QStringLiteral("DELETE FROM FsElenco") + QLatin1String(kDoveChiave));
    LegaChiave(q, k);
    if (!q.exec())
        return ErroreSql(q);
    QFile::remove(FCartella + QStringLiteral("/documenti/") + contenuto);
    return QStringLiteral("OK");
}

QString TXServerFileStore::Preleva(TConnessione *c, const QStringList &campi)
{
    TChiave k;
    QString errore;
    if (!LeggiChiave(campi, k, errore))
        return errore;
    QSqlQuery q(FDb);
    q.prepare(QStringLiteral("SELECT NomeFile, Contenuto FROM FsElenco") + QLatin1String(kDoveChiave));
    LegaChiave(q, k);
    if (!q.exec())
        return ErroreSql(q);
    if (!q.next())
        return QStringLiteral("Documento inesistente");
    // Opened before any reply is sent, so a missing content can still be answered with a plain
    // text and not with an announced stream that never comes.
    QFile f(FCartella + QStringLiteral("/documenti/") + q.value(1).toString());
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Contenuto del documento mancante");
    const QByteArray dati = f.readAll();
    // Two frames for one request: the text with the original file name, then the content. The null
    // text returned keeps Esegui from adding a third.
    InviaTesto(c, QStringLiteral("STREAMREADY:") + q.value(0).toString());
    InviaStream(c, dati);
    return QString();
}

QString TXServerFileStore::Elenco(TConnessione *c, const QStringList &campi)
{
    if (campi.size() != 4)
        return NonValida(QStringLiteral("attesi 4 campi, ricevuti %1").arg(campi.size()));
    int utente = 0;
    if (!Intero(campi[3], utente))
        return NonValida(QStringLiteral("utente \"%1\" non numerico").arg(campi[3]));
    QSqlQuery q(FDb);
    q.setForwardOnly(true);
    // Private documents belong to the user who stored them.
    q.prepare(QStringLiteral(
        "SELECT E.Progressivo, E.Titolo, E.IdBarcode, E.IdCategoria, C.DsCategoria, E.IdUtente, E.FlPrivato, "
        "E.NomeFile, E.Note, E.DataRiferimento, E.ArchiviatoDa, E.Data FROM FsElenco E LEFT JOIN FsCategorie C "
        "ON C.IdCategoria = E.IdCategoria WHERE E.IdDitta = ? AND E.Classe = ? AND E.IdDocumento = ? AND "
        "(E.FlPrivato = 0 OR E.IdUtente = ?) ORDER BY E.Progressivo"));
    q.addBindValue(campi[0]);
    q.addBindValue(campi[1]);
    q.addBindValue(campi[2]);
    q.addBindValue(utente);
    if (!q.exec())
        return ErroreSql(q);
    // The rows are collected first because the packet's header states how many records follow.
    QList<QVector<QVariant>> righe;
    while (q.next()) {
        QVector<QVariant> r(12);
        for (int i = 0; i < 12; ++i)
            r[i] = q.value(i);
        // Positions 9 and 11 are DataRiferimento and Data in the SELECT, turned from text into the
        // day numbers the packet carries. Changing the order of the columns means changing these
        // two numbers and the list of columns below.
        r[9] = Giorni(r[9]);
        r[11] = Giorni(r[11]);
        righe << r;
    }
    using namespace TipoFlusso;
    // One entry for each column of the SELECT, in the same order, because Record receives the
    // values by position alone.
    const QList<TXCampoFlusso> colonne{
        {QStringLiteral("Progressivo"), Integer, 0, true},  {QStringLiteral("Titolo"), String, 255, false},
        {QStringLiteral("IdBarcode"), String, 50, false},   {QStringLiteral("IdCategoria"), Integer, 0, false},
        {QStringLiteral("DsCategoria"), String, 100, false}, {QStringLiteral("IdUtente"), Integer, 0, false},
        {QStringLiteral("FlPrivato"), Smallint, 0, false},  {QStringLiteral("NomeFile"), String, 255, false},
        {QStringLiteral("Note"), Memo, 0, false},           {QStringLiteral("DataRiferimento"), DateTime, 0, false},
        {QStringLiteral("ArchiviatoDa"), String, 50, false}, {QStringLiteral("Data"), DateTime, 0, false}};
    QByteArray pacchetto;
    TXScrittoreFlussoDataset s(pacchetto);
    s.Intestazione(colonne, {{QStringLiteral("Primo"), QStringLiteral("Progressivo")}}, qint32(righe.size()));
    for (const QVector<QVariant> &r : std::as_const(righe))
        s.Record(r.constData());
    InviaTesto(c, QStringLiteral("STREAMREADY"));
    InviaStream(c, Comprimi(pacchetto));
    return QString();
}

QString TXServerFileStore::Categorie(TConnessione *c, const QStringList &campi)
{
    // One field, though its content is not looked at: the command followed by its colon and
    // nothing else is the valid request.
    if (campi.size() != 1)
        return NonValida(QStringLiteral("atteso 1 campo, ricevuti %1").arg(campi.size()));
    QSqlQuery q(FDb);
    if (!q.exec(QStringLiteral("SELECT IdCategoria, DsCategoria FROM FsCategorie ORDER BY IdCategoria")))
        return ErroreSql(q);
    QList<QVector<QVariant>> righe;
    while (q.next())
        righe << QVector<QVariant>{q.value(0), q.value(1)};
    QByteArray pacchetto;
    TXScrittoreFlussoDataset s(pacchetto);
    s.Intestazione({{QStringLiteral("IdCategoria"), TipoFlusso::Integer, 0, true},
                    {QStringLiteral("DsCategoria"), TipoFlusso::String, 100, false}},
                   {{QStringLiteral("Primo"), QStringLiteral("IdCategoria")}}, qint32(righe.size()));
    for (const QVector<QVariant> &r : std::as_const(righe))
        s.Record(r.constData());
    InviaTesto(c, QStringLiteral("STREAMREADY"));
    InviaStream(c, Comprimi(pacchetto));
    return QString();
}

// Replaces the whole list of categories with the one received. The text is checked completely
// before the transaction begins, so an invalid line leaves the stored list untouched.
QString TXServerFileStore::AggiornaCategorie(const QStringList &campi)
{
    if (campi.size() != 2)
        return NonValida(QStringLiteral("attesi 2 campi, ricevuti %1").arg(campi.size()));
    QList<QPair<int, QString>> categorie;
    QSet<int> viste;
    // The text has one "number=description" per line. "1=A\r\n2=B\r\n" splits into "1=A", "2=B"
    // and an empty last piece, which the loop ignores; an empty line elsewhere is an error. An
    // entirely empty text gives no categories and so empties the table.
    const QStringList righe = DaRiga(campi[1]).split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const QString &r = righe[i];
        if (r.isEmpty() && i == righe.size() - 1)
            break;  // after the last line's end
        const qsizetype uguale = r.indexOf(QLatin1Char('='));
        int id = 0;
        if (uguale < 0 || !Intero(r.left(uguale), id))
            return NonValida(QStringLiteral("riga di categoria \"%1\"").arg(r.left(80)));
        if (viste.contains(id))
            return NonValida(QStringLiteral("categoria %1 ripetuta").arg(id));
        viste.insert(id);
        // Cut at the first equals sign, so a description may contain others: "3=a=b" gives number
        // 3 and description "a=b".
        categorie << qMakePair(id, r.mid(uguale + 1));
    }
    QSqlQuery q(FDb);
    if (!FDb.transaction())
        return QStringLiteral("Errore dell'indice: ") + SpiegaErroreSqlite(FDb.lastError().text());
    // The deletion and the insertions share one transaction: the first failure stops the loop, and
    // the rollback brings the previous list back. Documents keep their category number even when
    // it is no longer in the list.
    bool ok = q.exec(QStringLiteral("DELETE FROM FsCategorie"));
    q.prepare(QStringLiteral("INSERT INTO FsCategorie (IdCategoria, DsCategoria) VALUES (?, ?)"));
    for (qsizetype i = 0; ok && i < categorie.size(); ++i) {
        q.addBindValue(categorie[i].first);
        q.addBindValue(categorie[i].second);
        ok = q.exec();
    }
    if (!ok || !FDb.commit()) {
        const QString e = ErroreSql(q);
        FDb.rollback();
        return e;
    }
    return QStringLiteral("OK");
}
