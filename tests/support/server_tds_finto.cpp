/*
 * Plays the server side of the TDS protocol on a loopback port, answering a client from a script
 * and recording what it asks. The engine lives in its own thread: bytes are cut into packets,
 * joined into messages, handed to one handler per message type, recorded, and answered with tokens
 * that are cut into packets again. The public methods run in the caller's thread and meet the
 * engine only in the shared state, under its mutex. Rules are looked up at each statement, so one
 * must be in place before the statement it answers arrives.
 */
#include "server_tds_finto.h"

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <cmath>

namespace {
// Packet types (MS-TDS 2.2.3.1.1)
constexpr quint8 kBatch = 0x01, kRPC = 0x03, kRisposta = 0x04, kAttenzione = 0x06, kLogin7 = 0x10,
                 kTransazione = 0x0E, kPrelogin = 0x12;
// Tokens
constexpr quint8 kColMetadata = 0x81, kRow = 0xD1, kDone = 0xFD, kDoneProc = 0xFE, kDoneInProc = 0xFF,
                 kError = 0xAA, kEnvChange = 0xE3, kLoginAck = 0xAD, kReturnStatus = 0x79, kReturnValue = 0xAC;
// Data types
constexpr quint8 kIntN = 0x26, kNVarChar = 0xE7, kDecimalN = 0x6A, kDateTimeN = 0x6F, kNText = 0x63,
                 kFloatN = 0x6D, kBitN = 0x68, kBigVarChar = 0xA7, kNumericN = 0x6C, kDateN = 0x28,
                 kDateTime2N = 0x2A;
// Bits of the status word that closes a result, combined with or: kDoneCount | kDoneMore gives
// 0x11, a valid row count with more tokens to follow.
constexpr quint16 kDoneMore = 0x01, kDoneError = 0x02, kDoneCount = 0x10, kDoneAttn = 0x20;
const QByteArray kCollazione = QByteArray::fromHex("0904d00034");  // Latin1_General_CI_AS
constexpr quint16 kSpid = 57;

// --- writing little-endian values
void U8(QByteArray &b, quint8 v) { b.append(char(v)); }
// Low byte first: 0x1234 is written as 34 12. The packet header wants the opposite order, so Invia
// writes its two-byte fields by hand.
void U16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void U32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
void U64(QByteArray &b, quint64 v)
{
    for (int i = 0; i < 8; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
// Copies the string's UTF-16 units as they lie in memory, which matches the wire on a
// little-endian machine. The size is in bytes, two per unit.
QByteArray Ucs2(const QString &s) { return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2); }
// The prefix counts UTF-16 units, not bytes, and has one byte, so the text may have at most 255 of
// them. "FINTO" becomes 05 followed by ten bytes.
void BVarChar(QByteArray &b, const QString &s)
{
    U8(b, quint8(s.size()));
    b.append(Ucs2(s));
}
void UsVarChar(QByteArray &b, const QString &s)
{
    U16(b, quint16(s.size()));
    b.append(Ucs2(s));
}

// --- reading, bounds-checked: a read past the end marks the reader as failed
struct TLettore {
    // A reference, not a copy: the array has to outlive the reader.
    const QByteArray &d;
    int pos = 0;
    bool ok = true;
    explicit TLettore(const QByteArray &dati, int inizio = 0) : d(dati), pos(inizio) {}
    // The failure sticks: the method returns ok rather than the outcome of this one test, so after
    // one bad read the later ones fail too and leave pos where it was. A caller can therefore read
    // several fields in a row and check ok once. A negative count, as from a damaged length, also
    // fails.
    bool Ha(int n)
    {
        if (n < 0 || pos + n > d.size())
            ok = false;
        return ok;
    }
    quint8 U8()
    {
        if (!Ha(1))
            return 0;
        return quint8(d[pos++]);
    }
    quint16 U16()
    {
        if (!Ha(2))
            return 0;
        const quint16 v = quint8(d[pos]) | (quint16(quint8(d[pos + 1])) << 8);
        pos += 2;
        return v;
    }
    quint32 U32()
    {
        if (!Ha(4))
            return 0;
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v |= quint32(quint8(d[pos + i])) << (8 * i);
        pos += 4;
        return v;
    }
    // An empty result means either a length of zero or a failed read; only ok tells them apart.
    QByteArray Byte(int n)
    {
        if (!Ha(n))
            return {};
        const QByteArray r = d.mid(pos, n);
        pos += n;
        return r;
    }
    QString Testo(int caratteri) { return DaUcs2(Byte(caratteri * 2)); }
    // Two bytes make one character; an odd byte left at the end is dropped by the division.
    static QString DaUcs2(const QByteArray &b)
    {
        return QString(reinterpret_cast<const QChar *>(b.constData()), b.size() / 2);
    }
};

// At the given position the login message holds a pair: the offset of the text from the start of
// the message and its length in characters. With offset 94 and length 4 the text is bytes 94 to
// 101. A pair that points past the end gives an empty string, not a failed login.
QString TestoLogin(const QByteArray &d, int posizione, bool password = false)
{
    TLettore r(d, posizione);
    const int ib = r.U16();
    const int cch = r.U16();
    if (!r.ok || ib + cch * 2 > d.size())
        return QString();
    QByteArray b = d.mid(ib, cch * 2);
    if (password) {
        // The client swapped each byte's nibbles and then xor-ed it with 0xA5.
        for (char &c : b) {
            // Undone in reverse order, first the xor and then the swap. The byte 0x61 was swapped
            // to 0x16 and sent as 0xB3; here 0xB3 ^ 0xA5 gives 0x16 again, and the swap gives
            // 0x61. It works on bytes, so it has to come before the conversion to text.
            const quint8 x = quint8(c) ^ 0xA5;
            c = char(((x << 4) & 0xF0) | ((x >> 4) & 0x0F));
        }
    }
    return TLettore::DaUcs2(b);
}

// Bytes that a decimal of this precision takes on the wire, the sign byte included: up to 9 digits
// fit in 4 bytes of magnitude, hence 5, and up to 19 digits in 8, hence 9.
int LunghezzaDecimale(int precisione)
{
    if (precisione <= 9)
        return 5;
    if (precisione <= 19)
        return 9;
    if (precisione <= 28)
        return 13;
    return 17;
}

// A decimal as sign and magnitude scaled by 10^scala.
bool ValoreDecimale(const QVariant &v, int scala, bool &negativo, quint64 &magnitudine)
{
    // Text is scaled by moving digits, without passing through a double, so it stays exact.
    // "-12.5" with scale 2 gives the sign, "12" and "5" padded to "50", hence 1250.
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        negativo = s.startsWith(QLatin1Char('-'));
        if (negativo || s.startsWith(QLatin1Char('+')))
            s.remove(0, 1);
        const int punto = s.indexOf(QLatin1Char('.'));
        QString intera = punto < 0 ? s : s.left(punto);
        QString frazione = punto < 0 ? QString() : s.mid(punto + 1);
        // More decimals than the column holds are refused instead of rounded; Risultato then sends
        // NULL.
        if (frazione.size() > scala)
            return false;
        frazione = frazione.leftJustified(scala, QLatin1Char('0'));
        bool ok = false;
        magnitudine = QString(intera + frazione).toULongLong(&ok);
        return ok;
    }
    // Any other type goes through a double and is rounded to the nearest unit, halves away from
    // zero: -1.25 with scale 1 is -12.5, so negative with magnitude 13.
    const double d = v.toDouble() * std::pow(10.0, scala);
    negativo = d < 0;
    magnitudine = quint64(std::llround(std::fabs(d)));
    return true;
}

bool Contiene(const QString &testo, const QString &frammento)
{
    return testo.contains(frammento, Qt::CaseInsensitive);
}
}  // namespace

// ------------------------------------------------------------------ shared state

struct TServerTDSFinto::TStato {
    enum TTipoRegola { rRisultato, rErrore, rSilenzio };
    struct TRegola {
        QString Frammento;
        TTipoRegola Tipo;
        TRisultato Risultato;
        int Numero = 0, Classe = 16;
        QString Messaggio;
    };
    // Guards the fields below, which the test's thread and the engine's thread both use. It is
    // mutable so that const lookups can lock it, and not recursive: the methods here that lock it
    // must not be called with it already held.
    mutable QMutex Mutex;
    QList<TRegola> Regole;
    QList<QPair<QString, QVariantList>> Uscite;
    // The first entry with this name wins, so giving values twice for one procedure leaves the
    // first ones in force. The whole name is compared, without regard to case, unlike the rules,
    // which look for a fragment.
    QVariantList ValoriUscita(const QString &procedura)
    {
        QMutexLocker l(&Mutex);
        for (const auto &u : Uscite)
            if (u.first.compare(procedura, Qt::CaseInsensitive) == 0)
                return u.second;
        return {};
    }
    bool SilenzioAlLogin = false;
    QString RifiutoLogin;
    QList<TLogin> Login;
    QList<TRichiesta> Richieste;
    int Connessioni = 0;
    quint16 Porta = 0;

    // The rule for a statement, copied so that the script may change meanwhile.
    bool Regola(const QString &testo, TRegola &regola) const
    {
        QMutexLocker l(&Mutex);
        // Rules are tried in the order they were added and the first match ends the search, so a
        // narrow fragment has to be registered before a broader one that also matches.
        for (const TRegola &r : Regole)
            if (Contiene(testo, r.Frammento)) {
                regola = r;
                return true;
            }
        return false;
    }
};

// ------------------------------------------------------------------ one client connection

namespace {
// The protocol state of one client. The handlers that use it run in the engine's thread, so it
// needs no lock; what the test must see is copied into the shared state.
struct TConnessioneTds {
    // Becomes null by itself once the socket is destroyed, which is what the checks before its use
    // rely on.
    QPointer<QTcpSocket> Socket;
    int Numero = 0;
    QByteArray Buffer;     // bytes not yet cut into packets
    QByteArray Messaggio;  // payload of the message being assembled
    quint8 TipoMessaggio = 0;
    // Stands until the login brings the client's own version; the layout of several tokens depends
    // on it.
    quint32 Versione = 0x74000004;
    int DimensionePacchetto = 4096;
    quint8 ProgressivoPacchetto = 1;
    bool Muto = false;  // silent from now on
    bool LoginFatto = false;
    quint64 Transazione = 0;  // the open transaction's descriptor, 0 for none
    // Only grows, so a descriptor is not reused within the connection and 0 stays free to mean no
    // transaction.
    quint64 UltimaTransazione = 0;
    int UltimoHandle = 0;

    // The top byte carries the protocol level: 0x74000004 gives 0x74, which passes, while
    // 0x71000001 gives 0x71 and does not. From 7.2 on, row counts take 8 bytes instead of 4, error
    // line numbers and user types 4 instead of 2, and requests start with a header block.
    bool TDS72() const { return (Versione >> 24) >= 0x72; }
};
}  // namespace

// Lives in the server's thread and is the context object of its signal connections, so the reading
// and answering happen there, one event at a time.
class TServerTDSFinto::TMotore : public QObject {
public:
    explicit TMotore(std::shared_ptr<TStato> stato) : FStato(std::move(stato)) {}

    // Has to run in the engine's thread, because the server object and its sockets belong to the
    // thread that creates them. Port 0 lets the system choose a free one, which is then published
    // under the lock for Porta.
    void Avvia()
    {
        FServer = new QTcpServer(this);
        FServer->listen(QHostAddress::LocalHost, 0);
        {
            QMutexLocker l(&FStato->Mutex);
            FStato->Porta = FServer->serverPort();
        }
        QObject::connect(FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = FServer->nextPendingConnection())
                Accetta(s);
        });
    }

    // Also runs in the engine's thread. The list is emptied first, so the disconnected handlers
    // that abort sets off find nothing left to remove; abort drops unsent data instead of waiting
    // for the client.
    void Ferma()
    {
        // Aborting a socket removes its connection from the list: walk a copy.
        const QList<std::shared_ptr<TConnessioneTds>> connessioni = FConnessioni;
        FConnessioni.clear();
        for (const auto &c : connessioni)
            if (c->Socket)
                c->Socket->abort();
        if (FServer)
            FServer->close();
    }

private:
    std::shared_ptr<TStato> FStato;
    QTcpServer *FServer = nullptr;
    QList<std::shared_ptr<TConnessioneTds>> FConnessioni;

    // Connections are numbered from 1 in order of arrival, and the number marks each request
    // recorded for them. The counter is the one ConnessioniAccettate reads, hence the lock.
    void Accetta(QTcpSocket *s)
    {
        auto c = std::make_shared<TConnessioneTds>();
        c->Socket = s;
        // The socket was a child of the listening server; as a child of the engine it is destroyed
        // with the engine at the latest.
        s->setParent(this);
        {
            QMutexLocker l(&FStato->Mutex);
            c->Numero = ++FStato->Connessioni;
        }
        FConnessioni << c;
        // The lambda holds its own shared pointer, so the state stays alive while the signal is
        // connected, even after the connection has left the list.
        QObject::connect(s, &QTcpSocket::readyRead, this, [this, c] { Leggi(*c); });
        // The signal comes from the socket itself, so the socket may not be deleted on the spot;
        // deleteLater waits until control is back in the event loop.
        QObject::connect(s, &QTcpSocket::disconnected, this, [this, c] {
            FConnessioni.removeAll(c);
            if (c->Socket)
                c->Socket->deleteLater();
        });
    }

    // One signal may bring half a packet or several, so bytes pile up in Buffer and the loop cuts
    // off whole packets only. The rest waits for the next signal.
    void Leggi(TConnessioneTds &c)
    {
        if (!c.Socket)
            return;
        c.Buffer += c.Socket->readAll();
        while (c.Buffer.size() >= 8) {
            // Big-endian, and the 8 bytes of header are included: 01 2C means 300 bytes, 292 of
            // them payload.
            const int lunghezza = (quint8(c.Buffer[2]) << 8) | quint8(c.Buffer[3]);
            // Such a length cannot even cover the header, and a length of 0 would remove nothing
            // from the buffer and keep the loop turning forever.
            if (lunghezza < 8) {
                c.Socket->abort();
                return;
            }
            if (c.Buffer.size() < lunghezza)
                return;
            const quint8 tipo = quint8(c.Buffer[0]);
            const quint8 stato = quint8(c.Buffer[1]);
            // The type is taken while no payload has been gathered yet, so a message of several
            // packets keeps the type of its beginning.
            if (c.Messaggio.isEmpty())
                c.TipoMessaggio = tipo;
            c.Messaggio += c.Buffer.mid(8, lunghezza - 8);
            c.Buffer.remove(0, lunghezza);
            // The lowest status bit marks the last packet of a message. The payload is moved out
            // before the handler runs, so the next message starts from an empty one.
            if (stato & 0x01) {
                const QByteArray m = c.Messaggio;
                c.Messaggio.clear();
                Elabora(c, c.TipoMessaggio, m);
                if (!c.Socket)
                    return;
            }
        }
    }

    // --- sending: the reply cut into packets of the negotiated size
    void Invia(TConnessioneTds &c, const QByteArray &dati)
    {
        // Silence is applied here and nowhere else: a muted connection still reads, handles and
        // records requests, and only its replies are dropped.
        if (c.Muto || !c.Socket)
            return;
        // The negotiated size includes the header. With 4096 a reply of 5000 bytes travels as 4088
        // and 912 bytes of data, and only the second packet carries the end mark.
        const int massimo = std::max(512, c.DimensionePacchetto) - 8;
        int pos = 0;
        // The test comes last so that an empty reply still sends one packet with the end mark.
        do {
            const int n = std::min<int>(massimo, dati.size() - pos);
            const bool ultimo = pos + n >= dati.size();
            QByteArray p;
            U8(p, kRisposta);
            U8(p, ultimo ? 0x01 : 0x00);
            p.append(char(((n + 8) >> 8) & 0xFF));
            p.append(char((n + 8) & 0xFF));
            p.append(char(kSpid >> 8));
            p.append(char(kSpid & 0xFF));
            // Runs on from one reply to the next and wraps from 255 to 0.
            U8(p, c.ProgressivoPacchetto++);
            U8(p, 0);
            p.append(dati.mid(pos, n));
            c.Socket->write(p);
            pos += n;
        } while (pos < dati.size());
        c.Socket->flush();
    }

    // Closes a result or a whole reply. The row count means something only with kDoneCount in the
    // status; its width follows the client's version, and a wrong width would shift whatever token
    // comes next.
    void Done(const TConnessioneTds &c, QByteArray &b, quint8 token, quint16 stato, quint16 comando, quint64 righe)
    {
        U8(b, token);
        U16(b, stato);
        U16(b, comando);
        if (c.TDS72())
            U64(b, righe);
        else
            U32(b, quint32(righe));
    }

    // The token starts with the length of its body, so the body is built apart and measured before
    // it is appended.
    void EnvChangeTesto(QByteArray &b, quint8 tipo, const QString &nuovo, const QString &vecchio)
    {
        QByteArray v;
        U8(v, tipo);
        BVarChar(v, nuovo);
        BVarChar(v, vecchio);
        U8(b, kEnvChange);
        U16(b, quint16(v.size()));
        b += v;
    }

    // Here the two lengths count bytes, not characters, and an absent value is a single zero byte.
    // A new 8-byte descriptor without an old one makes a body of 1 + 1 + 8 + 1 = 11 bytes.
    void EnvChangeByte(QByteArray &b, quint8 tipo, const QByteArray &nuovo, const QByteArray &vecchio)
    {
        QByteArray v;
        U8(v, tipo);
        U8(v, quint8(nuovo.size()));
        v += nuovo;
        U8(v, quint8(vecchio.size()));
        v += vecchio;
        U8(b, kEnvChange);
        U16(b, quint16(v.size()));
        b += v;
    }

    // Writes the error alone. The caller has to follow it with a Done that carries kDoneError, as
    // Login7 and Rispondi do.
    void Errore(const TConnessioneTds &c, QByteArray &b, int numero, int classe, const QString &messaggio)
    {
        QByteArray v;
        U32(v, quint32(numero));
        U8(v, 1);  // state
        U8(v, quint8(classe));
        UsVarChar(v, messaggio);
        BVarChar(v, QStringLiteral("FINTO"));
        BVarChar(v, QString());
        if (c.TDS72())
            U32(v, 1);
        else
            U16(v, 1);
        U8(b, kError);
        U16(b, quint16(v.size()));
        b += v;
    }

    // Writes the column descriptions and then the rows, without a closing token, which the caller
    // adds. The two parts must agree: the type declared for a column fixes how its values and its
    // NULL are written below.
    void Risultato(const TConnessioneTds &c, QByteArray &b, const TRisultato &r)
    {
        U8(b, kColMetadata);
        U16(b, quint16(r.Colonne.size()));
        for (const TColonna &col : r.Colonne) {
            if (c.TDS72())
                U32(b, 0);
            else
                U16(b, 0);
            U16(b, 0x0001);  // nullable
            switch (col.Tipo) {
            case tcIntero:
                U8(b, kIntN);
                U8(b, 4);
                break;
            case tcTesto:
                U8(b, kNVarChar);
                // The size is given in characters and sent in bytes: 50 becomes 100.
                U16(b, quint16(col.Dimensione * 2));
                b += kCollazione;
                break;
            case tcDecimale:
                U8(b, kDecimalN);
                U8(b, quint8(LunghezzaDecimale(col.Precisione)));
                U8(b, quint8(col.Precisione));
                U8(b, quint8(col.Scala));
                break;
            case tcDataOra:
                U8(b, kDateTimeN);
                U8(b, 8);
                break;
            }
            BVarChar(b, col.Nome);
        }
        for (const QVariantList &riga : r.Righe) {
            U8(b, kRow);
            for (int i = 0; i < r.Colonne.size(); ++i) {
                const TColonna &col = r.Colonne[i];
                // A row shorter than the column list yields an invalid value here, which counts as
                // null, so the missing cells go out as NULL.
                const QVariant v = riga.value(i);
                const bool nullo = v.isNull();
                switch (col.Tipo) {
                case tcIntero:
                    U8(b, nullo ? 0 : 4);
                    if (!nullo)
                        U32(b, quint32(v.toInt()));
                    break;
                case tcTesto:
                    if (nullo) {
                        // Length 0 is an empty text, so NULL needs a mark of its own; for the
                        // other types length 0 is the NULL.
                        U16(b, 0xFFFF);
                    } else {
                        const QByteArray t = Ucs2(v.toString());
                        U16(b, quint16(t.size()));
                        b += t;
                    }
                    break;
                case tcDecimale: {
                    bool negativo = false;
                    quint64 m = 0;
                    // A value that cannot be written with the column's scale is sent as NULL too.
                    if (nullo || !ValoreDecimale(v, col.Scala, negativo, m)) {
                        U8(b, 0);
                        break;
                    }
                    const int n = LunghezzaDecimale(col.Precisione);
                    U8(b, quint8(n));
                    U8(b, negativo ? 0 : 1);
                    QByteArray mag;
                    U64(mag, m);
                    // The magnitude is little-endian, so zeros are added, or bytes cut, at its
                    // high end. 12.50 as precision 5 and scale 2 has n = 5 and goes out as 05 01
                    // E2 04 00 00: length, positive sign, 1250 in four bytes.
                    mag = mag.leftJustified(n - 1, '\0', true);
                    b += mag;
                    break;
                }
                case tcDataOra: {
                    if (nullo) {
                        U8(b, 0);
                        break;
                    }
                    const QDateTime dt = v.toDateTime();
                    U8(b, 8);
                    // Days from 1 January 1900: the 2nd is 1, and an earlier date is a negative
                    // number in two's complement.
                    U32(b, quint32(qint32(QDate(1900, 1, 1).daysTo(dt.date()))));
                    // The time counts in 300ths of a second, so milliseconds times 0.3: one
                    // o'clock is 3600000 ms, hence 1080000.
                    U32(b, quint32(std::llround(dt.time().msecsSinceStartOfDay() * 0.3)));
                    break;
                }
                }
            }
        }
    }

    // --- messages
    void Elabora(TConnessioneTds &c, quint8 tipo, const QByteArray &m)
    {
        // Receives whole messages only, already joined by Leggi. A type not listed drops the
        // connection.
        switch (tipo) {
        case kPrelogin: Prelogin(c); break;
        case kLogin7: Login7(c, m); break;
        case kBatch: Batch(c, m); break;
        case kRPC: RPC(c, m); break;
        case kTransazione: Transazione(c, m); break;
        case kAttenzione: Attenzione(c); break;
        default:
            if (c.Socket)
                c.Socket->abort();
        }
    }

    // The handlers call this before they send, so by the time the client has its answer the test
    // can already find the request, and one that meets silence is recorded as well.
    void Registra(const TRichiesta &r)
    {
        QMutexLocker l(&FStato->Mutex);
        FStato->Richieste << r;
    }

    // The wish for silence is read once per connection, here. A connection muted now stays so even
    // if the script changes its mind later.
    void Prelogin(TConnessioneTds &c)
    {
        {
            QMutexLocker l(&FStato->Mutex);
            if (FStato->SilenzioAlLogin)
                c.Muto = true;
        }
        QByteArray b;
        // VERSION and ENCRYPTION options, then the terminator; data after the 11-byte table.
        const QByteArray tabella = QByteArray::fromHex("00000b0006" "0100110001" "ff");
        // Each entry is a type, a big-endian offset and a length: the version at 11 for 6 bytes,
        // the encryption at 17 for 1. Changing the length of the version data would move the
        // offset after it.
        b += tabella;
        b += QByteArray::fromHex("0f0007d00000");  // 15.0.2000
        U8(b, 0x02);                               // encryption not supported
        Invia(c, b);
    }

    void Login7(TConnessioneTds &c, const QByteArray &m)
    {
        TLettore r(m);
        r.U32();  // length
        TLogin l;
        l.VersioneTDS = r.U32();
        l.DimensionePacchetto = r.U32();
        // The fixed part must be complete before the offset and length pairs are read from it.
        if (!r.ok || m.size() < 86) {
            c.Socket->abort();
            return;
        }
        l.Computer = TestoLogin(m, 36);
        l.Utente = TestoLogin(m, 40);
        l.Password = TestoLogin(m, 44, true);
        l.Applicazione = TestoLogin(m, 48);
        l.Server = TestoLogin(m, 52);
        l.Libreria = TestoLogin(m, 60);
        l.Lingua = TestoLogin(m, 64);
        l.Database = TestoLogin(m, 68);
        // Set before any token is written, since Errore and Done choose their field widths by it,
        // even for a refusal.
        c.Versione = l.VersioneTDS;
        // A size outside this range is ignored and the default of 4096 stays. The size takes
        // effect at once, for the login reply too.
        if (l.DimensionePacchetto >= 512 && l.DimensionePacchetto <= 32767)
            c.DimensionePacchetto = int(l.DimensionePacchetto);
        // The login is recorded whether or not it is then refused, and the refusal is copied so
        // that the lock is not held while the reply is built and sent.
        QString rifiuto;
        {
            QMutexLocker lock(&FStato->Mutex);
            FStato->Login << l;
            rifiuto = FStato->RifiutoLogin;
        }
        QByteArray b;
        if (!rifiuto.isEmpty()) {
            Errore(c, b, 18456, 14, rifiuto);
            Done(c, b, kDone, kDoneError, 0, 0);
            Invia(c, b);
            return;
        }
        const QString db = l.Database.isEmpty() ? QStringLiteral("master") : l.Database;
        EnvChangeTesto(b, 1, db, QStringLiteral("master"));
        EnvChangeByte(b, 7, kCollazione, QByteArray());
        EnvChangeTesto(b, 2, QStringLiteral("us_english"), QString());
        // LOGINACK: interface, TDS version (big-endian), program name, program version
        QByteArray ack;
        U8(ack, 1);
        // Echoes the version the client asked for, highest byte first: 0x74000004 goes out as 74
        // 00 00 04.
        for (int i = 3; i >= 0; --i)
            ack.append(char((c.Versione >> (8 * i)) & 0xFF));
        BVarChar(ack, QStringLiteral("Microsoft SQL Server"));
        ack += QByteArray::fromHex("0f0007d0");
        U8(b, kLoginAck);
        U16(b, quint16(ack.size()));
        b += ack;
        EnvChangeTesto(b, 4, QString::number(c.DimensionePacchetto), QString::number(c.DimensionePacchetto));
        Done(c, b, kDone, 0, 0, 0);
        c.LoginFatto = true;
        Invia(c, b);
    }

    // The ALL_HEADERS block of TDS 7.2 and later: its size, and the transaction descriptor in it.
    int Intestazioni(const TConnessioneTds &c, const QByteArray &m, QByteArray &transazione)
    {
        // Zero tells the caller that the request proper starts at the first byte; a total that
        // cannot be right, below, is treated the same way.
        if (!c.TDS72() || m.size() < 4)
            return 0;
        TLettore r(m);
        // Counts its own four bytes. A common block has 22: these four, then one header of 18 with
        // its length, type, the 8-byte descriptor at bytes 10 to 17, and a four-byte count.
        const int totale = int(r.U32());
        if (totale < 4 || totale > m.size())
            return 0;
        while (r.ok && r.pos < totale) {
            const int inizio = r.pos;
            const int lunghezza = int(r.U32());
            const quint16 tipo = r.U16();
            if (!r.ok || lunghezza < 6)
                break;
            if (tipo == 2)
                transazione = r.Byte(8);
            // Jumps by the header's declared length whatever was read of it, so other kinds are
            // skipped. The minimum of 6 checked above keeps the loop moving forward.
            r.pos = inizio + lunghezza;
        }
        return totale;
    }

    // Answers a statement: the script's rule, or a plain "done".
    void Rispondi(TConnessioneTds &c, const QString &testo, bool procedura, quint64 handle,
                  const QList<QPair<int, QVariant>> &uscite = {}, const QStringList &nomi = {})
    {
        TStato::TRegola regola;
        const bool trovata = FStato->Regola(testo, regola);
        // Silence lasts: from here on the connection gets no reply to anything, not only to this
        // statement.
        if (trovata && regola.Tipo == TStato::rSilenzio) {
            c.Muto = true;
            return;
        }
        QByteArray b;
        // In a procedure call the statement's result is not the end: the return status, the output
        // parameters and a final kDoneProc follow, so its token must announce more. For a batch
        // this token is the last one.
        const quint8 fine = procedura ? kDoneInProc : kDone;
        const quint16 altro = procedura ? kDoneMore : 0;
        bool errore = false;
        if (trovata && regola.Tipo == TStato::rErrore) {
            Errore(c, b, regola.Numero, regola.Classe, regola.Messaggio);
            Done(c, b, fine, quint16(kDoneError | altro), 0, 0);
            errore = true;
        } else if (trovata && regola.Risultato.Colonne.isEmpty()) {
            // A rule without columns answers a statement that changes rows: only how many.
            Done(c, b, fine, quint16(kDoneCount | altro), 0xC5, quint64(regola.Risultato.Righe.size()));
        } else if (trovata) {
            Risultato(c, b, regola.Risultato);
            Done(c, b, fine, quint16(kDoneCount | altro), 0xC1, quint64(regola.Risultato.Righe.size()));
        } else {
            Done(c, b, fine, altro, 0, 0);
        }
        if (procedura) {
            U8(b, kReturnStatus);
            U32(b, errore ? 1 : 0);
            // Zero means no handle to return; real ones start at 1 because RPC increments before
            // use.
            if (handle) {
                // The handle of a prepared statement, as output parameter @handle.
                U8(b, kReturnValue);
                U16(b, 0);
                BVarChar(b, QStringLiteral("@handle"));
                U8(b, 0x01);
                if (c.TDS72())
                    U32(b, 0);
                else
                    U16(b, 0);
                U16(b, 0);
                U8(b, kIntN);
                U8(b, 4);
                U8(b, 4);
                U32(b, quint32(handle));
            }
            // Output parameters, by their position in the call: a double as a float, a text as
            // nvarchar, anything else as an integer.
            for (const auto &[posizione, valore] : uscite) {
                U8(b, kReturnValue);
                U16(b, quint16(posizione));
                BVarChar(b, nomi.value(posizione));
                U8(b, 0x01);
                if (c.TDS72())
                    U32(b, 0);
                else
                    U16(b, 0);
                U16(b, 0);
                if (valore.metaType().id() == QMetaType::Double) {
                    U8(b, kFloatN);
                    U8(b, 8);
                    U8(b, 8);
                    const double d = valore.toDouble();
                    b.append(reinterpret_cast<const char *>(&d), 8);
                } else if (valore.metaType().id() == QMetaType::QString) {
                    const QByteArray t = Ucs2(valore.toString());
                    U8(b, kNVarChar);
                    U16(b, 8000);
                    b += kCollazione;
                    U16(b, quint16(t.size()));
                    b += t;
                } else {
                    U8(b, kIntN);
                    U8(b, 4);
                    if (valore.isNull()) {
                        U8(b, 0);
                    } else {
                        U8(b, 4);
                        U32(b, quint32(valore.toInt()));
                    }
                }
            }
            // Closes the reply, so it carries no kDoneMore; the error bit is repeated here for the
            // call as a whole.
            Done(c, b, kDoneProc, errore ? kDoneError : 0, 0, 0);
        }
        Invia(c, b);
    }

    void Batch(TConnessioneTds &c, const QByteArray &m)
    {
        TRichiesta r;
        r.Tipo = trBatch;
        r.Connessione = c.Numero;
        // The offset has to be applied before decoding, or the header block would be read as the
        // first characters of the statement.
        const int inizio = Intestazioni(c, m, r.Transazione);
        r.Testo = TLettore::DaUcs2(m.mid(inizio));
        Registra(r);
        Rispondi(c, r.Testo, false, 0);
    }

    // An RPC parameter's value, for the types the driver sends; false for one it cannot read.
    bool Parametro(TLettore &r, QVariant &valore)
    {
        QString nome;
        bool uscita = false;
        return Parametro(r, valore, nome, uscita);
    }

    // The same, with the parameter's name as sent and whether it is passed by reference (output).
    bool Parametro(TLettore &r, QVariant &valore, QString &nomeParametro, bool &uscita)
    {
        // The name's length is in characters, so twice as many bytes are read; an unnamed
        // parameter has length 0.
        const int nome = r.U8();
        nomeParametro = TLettore::DaUcs2(r.Byte(nome * 2));
        uscita = (r.U8() & 0x01) != 0;
        const quint8 tipo = r.U8();
        switch (tipo) {
        case kIntN:
        case kFloatN:
        case kBitN:
        case kDateTimeN: {
            // First the declared maximum, which is not needed, then the actual length, where 0
            // stands for NULL.
            r.U8();
            const int n = r.U8();
            const QByteArray v = r.Byte(n);
            if (n == 0) {
                valore = QVariant();
            } else if (tipo == kFloatN && n == 8) {
                double d;
                memcpy(&d, v.constData(), 8);
                valore = d;
            } else if (tipo == kDateTimeN && n == 8) {
                TLettore x(v);
                const qint32 giorni = qint32(x.U32());
                const quint32 tick = x.U32();
                valore = QDateTime(QDate(1900, 1, 1).addDays(giorni),
                                   QTime::fromMSecsSinceStartOfDay(int(std::llround(tick / 0.3))));
            } else {
                TLettore x(v);
                qint64 i = 0;
                for (int k = 0; k < n; ++k)
                    i |= qint64(x.U8()) << (8 * k);
                // A four-byte value is narrowed to 32 bits to get its sign back: FE FF FF FF is
                // first 4294967294 and becomes -2. Eight bytes already fill the sign bit.
                if (n == 4)
                    i = qint32(i);
                valore = i;
            }
            return r.ok;
        }
        case kDateTime2N:
        case kDateN: {
            // Scale (datetime2 only), length, then the time in units of 10^-scale seconds and the
            // days since 0001-01-01 in three bytes.
            const int scala = tipo == kDateTime2N ? r.U8() : 0;
            const int n = r.U8();
            TLettore x(r.Byte(n));
            if (n == 0) {
                valore = QVariant();
                return r.ok;
            }
            quint64 unita = 0;
            for (int k = 0; k < n - 3; ++k)
                unita |= quint64(x.U8()) << (8 * k);
            qint64 giorni = 0;
            for (int k = 0; k < 3; ++k)
                giorni |= qint64(x.U8()) << (8 * k);
            const QDate data = QDate(1, 1, 1).addDays(giorni);
            if (tipo == kDateN) {
                valore = QDateTime(data, QTime(0, 0));
            } else {
                double secondi = double(unita);
                for (int k = 0; k < scala; ++k)
                    secondi /= 10;
                valore = QDateTime(data, QTime::fromMSecsSinceStartOfDay(int(std::llround(secondi * 1000))));
            }
            return r.ok;
        }
        case kNText: {
            r.U32();
            r.Byte(5);
            const quint32 n = r.U32();
            // The length is in bytes, and all ones means NULL. A length beyond the message makes
            // the read fail, and with it the parameter.
            valore = n == 0xFFFFFFFF ? QVariant() : QVariant(TLettore::DaUcs2(r.Byte(int(n))));
            return r.ok;
        }
        case kNVarChar:
        case kBigVarChar: {
            const quint16 massimo = r.U16();
            r.Byte(5);
            if (massimo == 0xFFFF)
                return false;  // PLP values are not read
            // Counted in bytes, unlike the parameter's name: 6 is three characters of nvarchar or
            // six of varchar.
            const quint16 n = r.U16();
            if (n == 0xFFFF)
                valore = QVariant();
            else if (tipo == kNVarChar)
                valore = TLettore::DaUcs2(r.Byte(n));
            else
                valore = QString::fromLatin1(r.Byte(n));
            return r.ok;
        }
        // The size of an unknown type is unknown too, so the parameters after it cannot be found;
        // false makes RPC stop there.
        default:
            return false;
        }
    }

    void RPC(TConnessioneTds &c, const QByteArray &m)
    {
        TRichiesta r;
        r.Tipo = trRPC;
        r.Connessione = c.Numero;
        TLettore x(m, Intestazioni(c, m, r.Transazione));
        // A length of 0xFFFF is no length: it announces a well-known procedure given by number.
        // Otherwise the name follows, and procedura stays 0.
        const quint16 lunghezza = x.U16();
        int procedura = 0;
        if (lunghezza == 0xFFFF)
            procedura = x.U16();
        else
            r.Testo = x.Testo(lunghezza);
        x.U16();  // option flags
        QVariantList parametri;
        QVariant v;
        QString nome;
        bool uscita = false;
        QList<int> uscite;
        // Ends at the first parameter that cannot be read; those before it are kept, and the call
        // is still recorded and answered.
        while (x.ok && x.pos < m.size() && Parametro(x, v, nome, uscita)) {
            // Noted before the value is appended, so the list's size is the parameter's own
            // position, counted from 0.
            if (uscita)
                uscite << int(parametri.size());
            parametri << v;
            r.NomiParametri << nome;
        }
        // sp_executesql: @stmt, @params, values; sp_prepexec and sp_prepare: @handle, @params, @stmt,
        // values; another procedure is recorded by its number.
        quint64 handle = 0;
        // The text becomes the statement itself, so rules and recorded texts look the same for a
        // parameterised call as for a batch; the first two parameters are dropped and only the
        // values remain.
        if (procedura == 10 && !parametri.isEmpty()) {
            r.Testo = parametri.value(0).toString();
            r.Parametri = parametri.mid(2);
        } else if (procedura == 2 && parametri.size() >= 2) {  // sp_cursoropen: @cursor, @stmt, ...
            r.Testo = parametri.value(1).toString();
        } else if ((procedura == 13 || procedura == 11) && parametri.size() >= 3) {
            r.Testo = parametri.value(2).toString();
            r.Parametri = parametri.mid(3);
            handle = quint64(++c.UltimoHandle);
        } else if (procedura) {
            // Gives the call a text that a rule can match: number 15 becomes "sp#15".
            r.Testo = QStringLiteral("sp#%1").arg(procedura);
            r.Parametri = parametri;
        } else {
            r.Parametri = parametri;
        }
        Registra(r);
        // A named procedure's output parameters take the values the script gives, in order.
        QList<QPair<int, QVariant>> valori;
        if (!procedura) {
            const QVariantList scritti = FStato->ValoriUscita(r.Testo);
            // Pairs the output parameters with the scripted values in order. For a call with one
            // input and two outputs, positions 1 and 2 take the first and second value. The
            // shorter list decides: spare values are ignored, and outputs without one are not
            // returned.
            for (int i = 0; i < uscite.size() && i < scritti.size(); ++i)
                valori.append({uscite[i], scritti[i]});
        }
        Rispondi(c, r.Testo, true, handle, valori, r.NomiParametri);
    }

    void Transazione(TConnessioneTds &c, const QByteArray &m)
    {
        TRichiesta r;
        r.Tipo = trTransazione;
        r.Connessione = c.Numero;
        TLettore x(m, Intestazioni(c, m, r.Transazione));
        const quint16 tipo = x.U16();
        QByteArray b;
        auto descrittore = [](quint64 d) {
            QByteArray v;
            U64(v, d);
            return v;
        };
        // Opens a transaction under a fresh descriptor and announces it, so that the client can
        // put it in the headers of its next requests.
        auto inizia = [&] {
            c.Transazione = ++c.UltimaTransazione;
            EnvChangeByte(b, 8, descrittore(c.Transazione), QByteArray());
        };
        bool nuova = false;
        if (tipo == 5) {
            r.Testo = QStringLiteral("BEGIN");
            inizia();
        } else if (tipo == 7 || tipo == 8) {
            r.Testo = tipo == 7 ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK");
            // The name is not used but has to be read past, since the flag tested next lies behind
            // it.
            x.Byte(x.U8() * 2);  // name
            nuova = x.pos < m.size() && x.U8() == 1;
            // Without an open transaction there is nothing to announce, yet the request still gets
            // its plain done.
            if (c.Transazione) {
                EnvChangeByte(b, tipo == 7 ? 9 : 10, QByteArray(), descrittore(c.Transazione));
                c.Transazione = 0;
            }
        } else {
            r.Testo = QStringLiteral("TM%1").arg(tipo);
        }
        Registra(r);
        // A commit or rollback may ask for a new transaction at once. It is recorded as a separate
        // BEGIN after the first request, and both changes travel in one reply, the end of the old
        // before the start of the new.
        if (nuova) {
            TRichiesta n = r;
            n.Testo = QStringLiteral("BEGIN");
            Registra(n);
            inizia();
        }
        Done(c, b, kDone, 0, 0, 0);
        Invia(c, b);
    }

    // The client's request to cancel. The answer is a done with the attention bit, which a muted
    // connection does not get, though the request is recorded.
    void Attenzione(TConnessioneTds &c)
    {
        TRichiesta r;
        r.Tipo = trAttenzione;
        r.Connessione = c.Numero;
        Registra(r);
        QByteArray b;
        Done(c, b, kDone, kDoneAttn, 0, 0);
        Invia(c, b);
    }
};

// ------------------------------------------------------------------ public face

TServerTDSFinto::TServerTDSFinto() : FStato(std::make_shared<TStato>())
{
    // The order matters: the engine is created without a parent, because an object with one cannot
    // change thread, and moved to a thread already running. The blocking call returns after Avvia
    // has finished, so Porta is valid as soon as the constructor ends. It would deadlock if made
    // from the engine's own thread.
    FThread = new QThread;
    FThread->setObjectName(QStringLiteral("ServerTDSFinto"));
    FThread->start();
    FMotore = new TMotore(FStato);
    FMotore->moveToThread(FThread);
    TMotore *m = FMotore;
    QMetaObject::invokeMethod(m, [m] { m->Avvia(); }, Qt::BlockingQueuedConnection);
}

// Sockets are closed first, in their own thread and while its event loop still runs. The deletion
// is tied to the thread's end before quit is called, and wait makes sure the thread is over before
// its object is deleted.
TServerTDSFinto::~TServerTDSFinto()
{
    TMotore *m = FMotore;
    QMetaObject::invokeMethod(m, [m] { m->Ferma(); }, Qt::BlockingQueuedConnection);
    // The engine and its sockets are destroyed in their own thread, as it ends.
    QObject::connect(FThread, &QThread::finished, m, &QObject::deleteLater);
    FThread->quit();
    FThread->wait();
    delete FThread;
}

quint16 TServerTDSFinto::Porta() const
{
    QMutexLocker l(&FStato->Mutex);
    return FStato->Porta;
}

void TServerTDSFinto::ValoriUscita(const QString &procedura, const QVariantList &valori)
{
    QMutexLocker l(&FStato->Mutex);
    FStato->Uscite.append({procedura, valori});
}

// Appends a rule, which holds for open connections too from their next statement on. A result
// without columns answers with the number of its rows instead of the rows.
void TServerTDSFinto::Risultato(const QString &frammento, const TRisultato &risultato)
{
    QMutexLocker l(&FStato->Mutex);
    TStato::TRegola r;
    r.Frammento = frammento;
    r.Tipo = TStato::rRisultato;
    r.Risultato = risultato;
    FStato->Regole << r;
}

void TServerTDSFinto::Errore(const QString &frammento, int numero, const QString &messaggio, int classe)
{
    QMutexLocker l(&FStato->Mutex);
    TStato::TRegola r;
    r.Frammento = frammento;
    r.Tipo = TStato::rErrore;
    r.Numero = numero;
    r.Messaggio = messaggio;
    r.Classe = classe;
    FStato->Regole << r;
}

// The matching statement is still recorded; what stops is every reply on that connection from then
// on.
void TServerTDSFinto::Silenzio(const QString &frammento)
{
    QMutexLocker l(&FStato->Mutex);
    TStato::TRegola r;
    r.Frammento = frammento;
    r.Tipo = TStato::rSilenzio;
    FStato->Regole << r;
}

void TServerTDSFinto::SilenzioAlLogin(bool silenzio)
{
    QMutexLocker l(&FStato->Mutex);
    FStato->SilenzioAlLogin = silenzio;
}

// Holds for the logins that come after it; an empty message lets them through again.
void TServerTDSFinto::RifiutaLogin(const QString &messaggio)
{
    QMutexLocker l(&FStato->Mutex);
    FStato->RifiutoLogin = messaggio;
}

// Returns a copy taken under the lock, so the caller can walk it while the engine goes on
// recording.
QList<TServerTDSFinto::TLogin> TServerTDSFinto::Login() const
{
    QMutexLocker l(&FStato->Mutex);
    return FStato->Login;
}

QList<TServerTDSFinto::TRichiesta> TServerTDSFinto::Richieste() const
{
    QMutexLocker l(&FStato->Mutex);
    return FStato->Richieste;
}

// Transactions and cancellations are left out, so the list holds only statements and procedure
// calls.
QStringList TServerTDSFinto::Testi() const
{
    QMutexLocker l(&FStato->Mutex);
    QStringList t;
    for (const TRichiesta &r : FStato->Richieste)
        if (r.Tipo == trBatch || r.Tipo == trRPC)
            t << r.Testo;
    return t;
}

namespace
{
// Makes texts comparable whatever their layout and parameter numbering: line breaks and runs of
// spaces become one space, and "a = @P1 AND b = @P12" becomes "a = ? AND b = ?".
QString Uniforme(const QString &testo)
{
    static const QRegularExpression segnaposto(QStringLiteral("@P\\d+"));
    QString s = testo.simplified();
    s.replace(segnaposto, QStringLiteral("?"));
    return s;
}
} // namespace

// The fragment is sought in the text as received, before the placeholders are replaced. No lock is
// taken here, because Testi takes it and a second one in the same thread would block.
QStringList TServerTDSFinto::TestiUniformi(const QString &frammento) const
{
    QStringList r;
    for (const QString &t : Testi())
        if (t.contains(frammento, Qt::CaseInsensitive))
            r << Uniforme(t);
    return r;
}

QList<TServerTDSFinto::TRichiesta> TServerTDSFinto::RichiesteUniformi(const QString &frammento) const
{
    QList<TRichiesta> r;
    // Taken by value, since the text is rewritten in the copy that is returned; the record itself
    // keeps the original.
    for (TRichiesta q : Richieste())
        if (q.Testo.contains(frammento, Qt::CaseInsensitive)) {
            q.Testo = Uniforme(q.Testo);
            r << q;
        }
    return r;
}

// Counts from the start of the server and includes connections already closed; AzzeraRegistro does
// not reset it.
int TServerTDSFinto::ConnessioniAccettate() const
{
    QMutexLocker l(&FStato->Mutex);
    return FStato->Connessioni;
}

// Forgets only what was recorded. Rules, output values and the login settings stay in force, and
// connection numbers go on from where they were.
void TServerTDSFinto::AzzeraRegistro()
{
    QMutexLocker l(&FStato->Mutex);
    FStato->Login.clear();
    FStato->Richieste.clear();
}
