// Our file-store server under faults and hostile peers, as a real process on 127.0.0.1: the starts
// on a folder whose index does not match its documents (nothing deleted, the start refused with its
// message and status), the index rebuilt from the content files' names, stream frames nobody asked
// for, replies a peer does not take, idle connections beyond the open-file limit, and a slow upload
// that must not be cut off.

#include "base/errori.h"
#include "data/client_dataset.h"
#include "platform/indice_file_store.h"
#include "platform/trama_zev.h"
#include "reports/archiving/file_store.h"
#include "percorsi_prova.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMultiMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One run of kp7filestore: serving (its port) or ended (its status), and what it said.
struct ProcessoArchivio {
    QProcess P;
    quint16 Porta = 0;
    QString Uscita, Errori;

    // True once it listens; false when it ended first.
    bool Avvia(const QString &cartella, const QStringList &altri = {}, int limiteDescrittori = 0)
    {
        P.setProgram(PercorsoProva(ppFileStore));
        P.setArguments(QStringList{QStringLiteral("--cartella"), cartella, QStringLiteral("--porta"), QStringLiteral("0")} +
                       altri);
        if (limiteDescrittori > 0)
            // As `ulimit -n` in the child's shell: soft and hard limit alike.
            P.setChildProcessModifier([limiteDescrittori] {
                const rlimit r{rlim_t(limiteDescrittori), rlim_t(limiteDescrittori)};
                ::setrlimit(RLIMIT_NOFILE, &r);
            });
        P.start();
        if (!P.waitForStarted(10000))
            return false;
        QByteArray riga;
        while (!riga.contains('\n') && P.state() == QProcess::Running && P.waitForReadyRead(10000))
            riga += P.readAllStandardOutput();
        if (riga.startsWith("In ascolto su ")) {
            Porta = quint16(riga.mid(riga.lastIndexOf(':') + 1).trimmed().toUInt());
            return Porta != 0;
        }
        P.waitForFinished(10000);
        Uscita = QString::fromUtf8(riga + P.readAllStandardOutput());
        Errori = QString::fromUtf8(P.readAllStandardError());
        return false;
    }
    // The status of a run that ended by itself.
    int Codice() const { return P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1; }
    void Ferma()
    {
        if (P.state() != QProcess::NotRunning) {
            P.kill();
            P.waitForFinished(5000);
        }
        Errori += QString::fromUtf8(P.readAllStandardError());
    }
    ~ProcessoArchivio() { Ferma(); }
};

TXFileStoreElement DescrittoreProva(const QString &conto, int progressivo, const QString &nome, bool privato = false)
{
    TXFileStoreElement d;
    d.IdDitta = QStringLiteral("DEMO");
    d.Classe = QStringLiteral("xcom_daticfp");
    d.IdDocumento = conto;
    d.Progressivo = progressivo;
    d.Titolo = QStringLiteral("Titolo di ") + nome;
    d.IdUtente = 3;
    d.FlPrivato = privato;
    d.NomeFile = nome;
    return d;
}

// The five documents of every folder of the table; the fourth private to user 3.
struct TDocumentoProva {
    const char *Conto;
    int Progressivo;
    const char *Nome;
    bool Privato;
};
const TDocumentoProva DocumentiProva[] = {
    {"CL00000001", 0, "Contratto 2026.pdf", false}, {"CL00000001", 1, "offerta~è.txt", false},
    {"CL00000002", 1, "verbale.txt", false},        {"CL00000002", 2, "riservato.pdf", true},
    {"CL00000003", 1, "nota", false},
};
QByteArray ContenutoProva(int i) { return QByteArray("contenuto del documento ").repeated(i + 1) + QByteArray::number(i); }

// Every content of the folder but the index's own files and the log, by digest: what a start may
// move but never lose.
QMultiMap<QByteArray, QString> Impronte(const QString &cartella)
{
    QMultiMap<QByteArray, QString> r;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString nome = it.fileName();
        if (nome.startsWith(QLatin1String("FileStore.db")) || nome == QLatin1String("FileStore.log"))
            continue;
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            r.insert(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1), QDir(cartella).relativeFilePath(f));
    }
    return r;
}

bool NienteCancellato(const QMultiMap<QByteArray, QString> &prima, const QMultiMap<QByteArray, QString> &dopo)
{
    for (const QByteArray &k : prima.uniqueKeys())
        if (dopo.count(k) < prima.count(k))
            return false;
    return true;
}

QByteArray Letto(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString OggiOrfani(const QString &cartella)
{
    return cartella + QStringLiteral("/orfani/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// A store with the five documents, stopped, its index's journal folded in.
void FaiArchivio(const QString &cartella)
{
    ProcessoArchivio s;
    ASSERT_TRUE(s.Avvia(cartella)) << s.Errori.toStdString();
    {
        TXFileStoreEngine m(QStringLiteral("127.0.0.1"), s.Porta);
        for (int i = 0; i < 5; ++i) {
            const TDocumentoProva &d = DocumentiProva[i];
            QBuffer b;
            b.setData(ContenutoProva(i));
            b.open(QIODevice::ReadOnly);
            m.ArchiviaDocumento(DescrittoreProva(QString::fromLatin1(d.Conto), d.Progressivo, QString::fromUtf8(d.Nome),
                                                 d.Privato),
                                &b);
        }
    }
    s.Ferma();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("piega_indice"));
        db.setDatabaseName(cartella + QStringLiteral("/FileStore.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("piega_indice"));
    for (const char *j : {"-wal", "-shm"})
        QFile::remove(cartella + QStringLiteral("/FileStore.db") + QLatin1String(j));
}

void CopiaCartella(const QString &da, const QString &a)
{
    QDirIterator it(da, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString meta = a + QLatin1Char('/') + QDir(da).relativeFilePath(f);
        QDir().mkpath(QFileInfo(meta).path());
        QFile::copy(f, meta);
    }
}

// The documents as a client sees them: "conto/progressivo nome titolo" for user 3, and each content.
QStringList Documenti(quint16 porta, int utente = 3)
{
    TXFileStoreEngine m(QStringLiteral("127.0.0.1"), porta);
    QStringList r;
    for (const char *conto : {"CL00000001", "CL00000002", "CL00000003"}) {
        TXCustomClientDataSet ds;
        m.GetElencoDataSet(QStringLiteral("DEMO"), QStringLiteral("xcom_daticfp"), QLatin1String(conto), utente, &ds);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const int p = ds.FieldByName(QStringLiteral("Progressivo"))->AsInteger();
            QBuffer b;
            b.open(QIODevice::ReadWrite);
            const QString nome = m.GetDocumento(QStringLiteral("DEMO"), QStringLiteral("xcom_daticfp"), QLatin1String(conto), p, &b);
            r << QStringLiteral("%1/%2 %3 %4 %5")
                     .arg(QLatin1String(conto))
                     .arg(p)
                     .arg(nome, ds.FieldByName(QStringLiteral("Titolo"))->AsString(),
                          QString::fromLatin1(QCryptographicHash::hash(b.data(), QCryptographicHash::Md5).toHex().left(8)));
        }
    }
    return r;
}

QStringList DocumentiAttesi(bool titoloDalNome)
{
    QStringList r;
    for (int i = 0; i < 5; ++i) {
        const TDocumentoProva &d = DocumentiProva[i];
        const QString nome = QString::fromUtf8(d.Nome);
        r << QStringLiteral("%1/%2 %3 %4 %5")
                 .arg(QLatin1String(d.Conto))
                 .arg(d.Progressivo)
                 .arg(nome, titoloDalNome ? nome : QStringLiteral("Titolo di ") + nome,
                      QString::fromLatin1(QCryptographicHash::hash(ContenutoProva(i), QCryptographicHash::Md5).toHex().left(8)));
    }
    return r;
}

} // namespace

TEST(FileStoreAvvio, NomiDeiContenuti)
{
    TNomeContenutoFileStore n;
    n.IdDitta = QStringLiteral("DEMO");
    n.Classe = QStringLiteral("xcom_daticfp");
    n.IdDocumento = QStringLiteral("CL 01/~%");
    n.Progressivo = 12;
    n.IdUtente = 7;
    n.FlPrivato = true;
    n.NomeFile = QStringLiteral("Perché ~ sì.pdf");
    n.Gettone = NuovoGettoneContenuto();
    const QString nome = NomeContenutoFileStore(n);
    EXPECT_FALSE(nome.contains(QLatin1Char('/')));
    EXPECT_TRUE(nome.startsWith(QStringLiteral("DEMO~xcom_daticfp~CL%2001%2F%7E%25~12~7~1~"))) << nome.toStdString();
    TNomeContenutoFileStore letto;
    ASSERT_TRUE(LeggiNomeContenutoFileStore(nome, letto));
    EXPECT_EQ(letto.IdDocumento, n.IdDocumento);
    EXPECT_EQ(letto.NomeFile, n.NomeFile);
    EXPECT_EQ(letto.Progressivo, 12);
    EXPECT_EQ(letto.IdUtente, 7);
    EXPECT_TRUE(letto.FlPrivato);
    // A long file name is cut before its extension, within what a file system takes.
    n.NomeFile = QString(300, QChar(u'à')) + QStringLiteral(".docx");
    const QString lungo = NomeContenutoFileStore(n);
    EXPECT_LE(lungo.toUtf8().size(), 240);
    ASSERT_TRUE(LeggiNomeContenutoFileStore(lungo, letto));
    EXPECT_TRUE(letto.NomeFile.startsWith(QStringLiteral("àà")));
    EXPECT_TRUE(letto.NomeFile.endsWith(QStringLiteral(".docx")));
    // A key no name can carry: the token alone, which says nothing.
    n.Classe = QString(200, QLatin1Char('#'));
    EXPECT_EQ(NomeContenutoFileStore(n), n.Gettone);
    EXPECT_FALSE(LeggiNomeContenutoFileStore(n.Gettone, letto));
    // Names of other writers are not read as ours.
    for (const char *altro : {"3f2a9c1d0b7e4a5f8c6d2e1b0a9f8e7d", "DEMO~x~CL1~1~1~1~0123456789abcdef~a%2", "DEMO~x~CL1~01~1~0~0123456789abcdef~a",
                              "DEMO~x~CL1~1~1~2~0123456789abcdef~a", "DEMO~x~CL%41~1~1~0~0123456789abcdef~a"})
        EXPECT_FALSE(LeggiNomeContenutoFileStore(QLatin1String(altro), letto)) << altro;
}

// The table of starts: a folder whose index does not match its documents is never touched and
// the server says so and ends with status 3; a leftover beside a good index is moved aside, never
// deleted. Then the index made again from the content files' names.
TEST(FileStoreAvvio, AvviiSuCartelleCheNonCorrispondono)
{
    QTemporaryDir radice;
    const QString base = radice.filePath(QStringLiteral("base"));
    FaiArchivio(base);
    ASSERT_EQ(QDir(base + QStringLiteral("/documenti")).entryList(QDir::Files).size(), 5);

    struct Caso {
        const char *Nome;
        std::function<void(const QString &)> Prepara;
        int Codice;  // 0: it serves
        const char *Messaggio;
    };
    const QByteArray guasto = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a');
    const Caso casi[] = {
        {"indice vuoto con documenti",
         [](const QString &c) { QFile::resize(c + QStringLiteral("/FileStore.db"), 0); }, 3,
         "L'indice %1/FileStore.db è vuoto ma la cartella dei documenti %1/documenti contiene 5 file: l'indice non "
         "corrisponde alla cartella dei documenti."},
        {"indice mancante con documenti", [](const QString &c) { QFile::remove(c + QStringLiteral("/FileStore.db")); }, 3,
         "L'indice %1/FileStore.db non esiste ma la cartella dei documenti %1/documenti contiene 5 file"},
        {"indice danneggiato",
         [&guasto](const QString &c) {
             QFile f(c + QStringLiteral("/FileStore.db"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(guasto);
         },
         3, "L'indice %1/FileStore.db è illeggibile o danneggiato ("},
        {"cartella estranea con documenti/",
         [](const QString &c) {
             QDir(c).removeRecursively();
             QDir().mkpath(c + QStringLiteral("/documenti"));
             for (const char *n : {"foto.jpg", "lettera.odt", "appunti"}) {
                 QFile f(c + QStringLiteral("/documenti/") + QLatin1String(n));
                 ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                 f.write(QByteArray("non dell'archivio: ") + n);
             }
         },
         3, "L'indice %1/FileStore.db non esiste ma la cartella dei documenti %1/documenti contiene 3 file"},
        {"avanzi di invii interrotti con un indice buono",
         [](const QString &c) {
             QFile a(c + QStringLiteral("/documenti/3f2a9c1d0b7e4a5f8c6d2e1b0a9f8e7d"));
             ASSERT_TRUE(a.open(QIODevice::WriteOnly));
             a.write("scritto, mai indicizzato");
             QDir().mkpath(c + QStringLiteral("/arrivo"));
             QFile b(c + QStringLiteral("/arrivo/0123456789abcdef"));
             ASSERT_TRUE(b.open(QIODevice::WriteOnly));
             b.write("arrivato a metà");
         },
         0, "(file che l'indice non nomina) spostato in %1/orfani/"},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        const QString cartella = radice.filePath(QString::fromUtf8(caso.Nome).replace(QLatin1Char('/'), QLatin1Char('_')));
        CopiaCartella(base, cartella);
        caso.Prepara(cartella);
        const QMultiMap<QByteArray, QString> prima = Impronte(cartella);
        const QByteArray indicePrima = Letto(cartella + QStringLiteral("/FileStore.db"));
        const bool indiceC_era = QFileInfo::exists(cartella + QStringLiteral("/FileStore.db"));
        ProcessoArchivio s;
        const bool serve = s.Avvia(cartella);
        s.Ferma();
        const QString messaggio = QString::fromUtf8(caso.Messaggio).arg(cartella);
        EXPECT_TRUE(s.Errori.contains(messaggio)) << s.Errori.toStdString();
        EXPECT_TRUE(NienteCancellato(prima, Impronte(cartella)));
        if (caso.Codice != 0) {
            EXPECT_FALSE(serve);
            EXPECT_EQ(s.Codice(), caso.Codice);
            // Said in the log too; the index and the documents as they were.
            EXPECT_TRUE(QString::fromUtf8(Letto(cartella + QStringLiteral("/FileStore.log"))).contains(messaggio));
            EXPECT_EQ(Impronte(cartella), prima);
            EXPECT_EQ(QFileInfo::exists(cartella + QStringLiteral("/FileStore.db")), indiceC_era);
            EXPECT_EQ(Letto(cartella + QStringLiteral("/FileStore.db")), indicePrima);
            EXPECT_FALSE(QFileInfo::exists(cartella + QStringLiteral("/orfani")));
        } else {
            ASSERT_TRUE(serve);
            // Both leftovers out of the way, with their bytes; the documents served as before.
            EXPECT_TRUE(QDir(cartella + QStringLiteral("/arrivo")).isEmpty());
            EXPECT_EQ(QDir(cartella + QStringLiteral("/documenti")).entryList(QDir::Files).size(), 5);
            EXPECT_EQ(QDir(OggiOrfani(cartella)).entryList(QDir::Files),
                      (QStringList{QStringLiteral("0123456789abcdef"), QStringLiteral("3f2a9c1d0b7e4a5f8c6d2e1b0a9f8e7d")}));
            ASSERT_TRUE(s.Avvia(cartella));
            EXPECT_EQ(Documenti(s.Porta), DocumentiAttesi(false));
        }
    }

    // The rebuild, on the empty index and on the damaged one: every document back from its file's
    // name (title from the name, privacy kept), an older server's file set aside and named.
    for (const char *nome : {"indice vuoto con documenti", "indice danneggiato"}) {
        SCOPED_TRACE(nome);
        const QString cartella = radice.filePath(QLatin1String(nome));
        QFile vecchio(cartella + QStringLiteral("/documenti/3f2a9c1d0b7e4a5f8c6d2e1b0a9f8e7d"));
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("di un server di prima");
        vecchio.close();
        const QMultiMap<QByteArray, QString> prima = Impronte(cartella);
        ProcessoArchivio r;
        EXPECT_FALSE(r.Avvia(cartella, {QStringLiteral("--ricostruisci-indice")}));
        EXPECT_EQ(r.Codice(), 0) << r.Errori.toStdString();
        EXPECT_TRUE(r.Uscita.contains(QStringLiteral("Documenti recuperati: 5; file non recuperabili: 1"))) << r.Uscita.toStdString();
        EXPECT_TRUE(r.Errori.contains(cartella + QStringLiteral("/documenti/3f2a9c1d0b7e4a5f8c6d2e1b0a9f8e7d (non recuperabile: il "
                                                                "nome del file non porta la chiave del documento) spostato in ") +
                                      OggiOrfani(cartella)))
            << r.Errori.toStdString();
        EXPECT_TRUE(NienteCancellato(prima, Impronte(cartella)));
        if (QLatin1String(nome) == QLatin1String("indice danneggiato")) {
            const QStringList messi = QDir(cartella).entryList({QStringLiteral("FileStore.db.danneggiato-*")});
            ASSERT_EQ(messi.size(), 1);
            EXPECT_EQ(Letto(cartella + QLatin1Char('/') + messi[0]), guasto);
        }
        ProcessoArchivio s;
        ASSERT_TRUE(s.Avvia(cartella)) << s.Errori.toStdString();
        EXPECT_EQ(Documenti(s.Porta), DocumentiAttesi(true));
        // The private document stays its owner's.
        EXPECT_EQ(Documenti(s.Porta, 9).size(), 4);
    }
}

namespace {

QByteArray TramaGrezza(TXTipoTrama tipo, const QByteArray &dati) { return IntestazioneTrama(tipo, quint32(dati.size())) + dati; }

// The next frame's payload, byte by byte; empty when the connection closed first.
QByteArray TramaRicevuta(QTcpSocket &s, int ms = 5000)
{
    TXLettoreTrame l;
    QElapsedTimer t;
    t.start();
    while (!l.HaTrame() && t.elapsed() < ms && (s.bytesAvailable() > 0 || s.waitForReadyRead(ms - int(t.elapsed())))) {
        const QByteArray b = s.read(1);
        l.Aggiungi(b.constData(), b.size());
    }
    return l.HaTrame() ? l.Prendi().Dati : QByteArray();
}

// A peer that connects; registered when asked.
std::unique_ptr<QTcpSocket> Pari(quint16 porta, bool registra)
{
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, porta);
    if (!s->waitForConnected(5000) || TramaRicevuta(*s) != "1.0")
        return nullptr;
    if (registra) {
        s->write(TramaGrezza(TXTipoTrama::Testo, "REGISTRACLIENT:pari\x01prova"));
        if (TramaRicevuta(*s) != "OK")
            return nullptr;
    }
    return s;
}

// Closed by the server within the time given, whatever the peer still writes.
bool ChiusaDalServer(QTcpSocket &s, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (s.state() == QAbstractSocket::ConnectedState && t.elapsed() < ms) {
        s.waitForReadyRead(50);
        s.readAll();
    }
    return s.state() != QAbstractSocket::ConnectedState;
}

qint64 ValoreStato(qint64 pid, const char *campo)
{
    const QString riga = QString::fromLatin1(Letto(QStringLiteral("/proc/%1/status").arg(pid)));
    for (const QString &r : riga.split(QLatin1Char('\n')))
        if (r.startsWith(QLatin1String(campo) + QLatin1Char(':')))
            return r.section(QLatin1Char(':'), 1).trimmed().section(QLatin1Char(' '), 0, 0).toLongLong() * 1024;
    return -1;
}

// The CPU the process used, in seconds (user and system).
double TempoCpu(qint64 pid)
{
    const QByteArray stat = Letto(QStringLiteral("/proc/%1/stat").arg(pid));
    const QList<QByteArray> campi = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (campi.value(11).toLongLong() + campi.value(12).toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

// A whole exchange of a new client: greeted, registered, one request answered. False when the
// server turned it away or did not answer.
bool ServitoUnNuovoCliente(quint16 porta)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, porta);
    if (!s.waitForConnected(2000) || TramaRicevuta(s, 2000) != "1.0")
        return false;
    s.write(TramaGrezza(TXTipoTrama::Testo, "REGISTRACLIENT:nuovo\x01prova"));
    if (TramaRicevuta(s, 2000) != "OK")
        return false;
    s.write(TramaGrezza(TXTipoTrama::Testo, "CHECKDOCUMENTO:DEMO\x01x\x01y\x01" "0"));
    return TramaRicevuta(s, 2000) == "0";
}

// How long until a new client is served, trying again as a user would; -1 past the limit.
qint64 AttesaServizio(quint16 porta, qint64 massimo)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < massimo) {
        if (ServitoUnNuovoCliente(porta))
            return t.elapsed();
        QThread::msleep(50);
    }
    return -1;
}

} // namespace

// Stream frames nobody asked for are refused from their header and the connection closed, before
// a byte of their data is taken; the server's memory (its peak resident size, from /proc) stays
// within 8 MiB of what it had before while eight peers push 8 MiB each behind such headers, and
// while an asked-for document of 16 MiB arrives.
TEST(FileStoreOstile, StreamNonRichiestiRifiutatiDallIntestazione)
{
    QTemporaryDir cartella;
    ProcessoArchivio s;
    ASSERT_TRUE(s.Avvia(cartella.path()));
    const qint64 pid = s.P.processId();
    const qint64 prima = ValoreStato(pid, "VmRSS");
    ASSERT_GT(prima, 0);
    constexpr qint64 kLimite = qint64(8) << 20;

    struct Caso {
        const char *Nome;
        bool Registra;
        QByteArray Prima;  // what goes before the frame's header
        QByteArray Intestazione;
    };
    const QByteArray quasiUnGiga = IntestazioneTrama(TXTipoTrama::Stream, (1u << 30) - 1);
    const Caso casi[] = {
        {"stream senza registrazione", false, {}, quasiUnGiga},
        {"stream senza richiesta", true, {}, quasiUnGiga},
        {"stream dopo una richiesta che non ne vuole",
         true,
         TramaGrezza(TXTipoTrama::Testo, "ARCHIVIADOCUMENTO:DEMO\x01x\x01y\x01" "1\x01T\x01\x01" "0\x01M\x01" "1\x01" "0\x01\x01\x01"),
         quasiUnGiga},
        {"testo lungo prima della registrazione", false, {}, IntestazioneTrama(TXTipoTrama::Testo, 64 << 10)},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Nome);
        std::unique_ptr<QTcpSocket> p = Pari(s.Porta, c.Registra);
        ASSERT_TRUE(p);
        if (!c.Prima.isEmpty()) {
            p->write(c.Prima);
            EXPECT_EQ(TramaRicevuta(*p), QByteArray("Documento inesistente"));
        }
        // The header alone: the server hangs up without waiting for the data.
        p->write(c.Intestazione);
        p->waitForBytesWritten(2000);
        EXPECT_TRUE(ChiusaDalServer(*p));
    }
    // Eight peers pushing 8 MiB each behind such a header, all at once.
    std::vector<std::unique_ptr<QTcpSocket>> pari;
    const QByteArray blocco(1 << 20, 'x');
    for (int i = 0; i < 8; ++i) {
        pari.push_back(Pari(s.Porta, i % 2 == 0));
        ASSERT_TRUE(pari.back());
        pari.back()->write(quasiUnGiga);
        for (int k = 0; k < 8; ++k)
            pari.back()->write(blocco);
    }
    for (auto &p : pari)
        EXPECT_TRUE(ChiusaDalServer(*p));
    // The document asked for, twice the bound, goes to the disk as it comes.
    {
        TXFileStoreEngine m(QStringLiteral("127.0.0.1"), s.Porta);
        QByteArray grande(16 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < grande.size(); ++i)
            grande[i] = char((i * 7919) >> 5);
        QBuffer b(&grande);
        b.open(QIODevice::ReadOnly);
        m.ArchiviaDocumento(DescrittoreProva(QStringLiteral("CL1"), 0, QStringLiteral("grande.bin")), &b);
        qint64 dimensione = 0;
        EXPECT_TRUE(m.CheckDocumento(QStringLiteral("DEMO"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL1"), 0, dimensione));
        EXPECT_EQ(dimensione, grande.size());
    }
    const qint64 picco = ValoreStato(pid, "VmHWM");
    EXPECT_LT(picco - prima, kLimite) << "prima " << prima << " picco " << picco;
    EXPECT_TRUE(ServitoUnNuovoCliente(s.Porta));
}

// 200 silent connections against a server with 64 descriptors (ulimit -n 64 in its child), with
// the caps the limit allows and with caps beyond it, where the descriptors run out: the server
// does not spin, a new client is served a few seconds after the idle time, and again once the idle
// ones have left; running out is said in one line each time it happens.
TEST(FileStoreOstile, ConnessioniMuteOltreIlLimiteDeiDescrittori)
{
    struct Caso {
        const char *Nome;
        QStringList Opzioni;
        const char *Riga;  // the one line on the standard error
    };
    const Caso casi[] = {
        {"limiti dal numero di descrittori", {}, "Raggiunto il limite di 40 connessioni"},
        {"limiti oltre i descrittori",
         {QStringLiteral("--max-connessioni"), QStringLiteral("1000"), QStringLiteral("--max-per-indirizzo"),
          QStringLiteral("1000")},
         "Descrittori di file esauriti (limite 64)"},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        QTemporaryDir cartella;
        ProcessoArchivio s;
        ASSERT_TRUE(s.Avvia(cartella.path(), QStringList{QStringLiteral("--inattivita"), QStringLiteral("1")} + caso.Opzioni,
                            64))
            << s.Errori.toStdString();
        const qint64 pid = s.P.processId();
        for (int giro = 0; giro < 2; ++giro) {
            QElapsedTimer t;
            t.start();
            const double cpu = TempoCpu(pid);
            std::vector<std::unique_ptr<QTcpSocket>> muti;
            for (int i = 0; i < 200; ++i) {
                muti.push_back(std::make_unique<QTcpSocket>());
                muti.back()->connectToHost(QHostAddress::LocalHost, s.Porta);
            }
            // Until each is through the handshake (or already turned away).
            const auto inCorso = [&muti] {
                return std::any_of(muti.begin(), muti.end(), [](const std::unique_ptr<QTcpSocket> &m) {
                    return m->state() == QAbstractSocket::ConnectingState || m->state() == QAbstractSocket::HostLookupState;
                });
            };
            while (inCorso() && t.elapsed() < 800)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (giro == 0) {
                // Served once the idle ones are closed: a few seconds after the idle time.
                const qint64 attesa = AttesaServizio(s.Porta, 10000);
                EXPECT_GE(attesa, 0);
                EXPECT_LT(t.elapsed(), 1000 + 4000);
                // Turning them away took little: the server waited, it did not spin.
                EXPECT_LT(TempoCpu(pid) - cpu, 0.5 * t.elapsed() / 1000.0) << TempoCpu(pid) - cpu;
            } else {
                // The idle ones leave before their time is up: served again.
                muti.clear();
                EXPECT_GE(AttesaServizio(s.Porta, 10000), 0);
            }
        }
        s.Ferma();
        // One line each time it begins, not one per peer turned away (some 140 a round). It begins
        // again whenever a close lets one more in while others wait: the idle ones leaving, the
        // served probe hanging up, and the peers the full queue held, which the kernel lets through
        // at one, three, seven seconds. How many such waves fit in a round follows the machine's
        // load (four seen on a busy machine), not the server.
        const qsizetype righe = s.Errori.count(QString::fromUtf8(caso.Riga));
        EXPECT_GE(righe, 2) << s.Errori.left(2000).toStdString();
        EXPECT_LE(righe, 10) << s.Errori.left(2000).toStdString();
    }
}

// After the idle time the server closes a peer that never registered, and one that stopped in the
// middle of a request; a registered client that waits between requests stays, and a document sent
// slowly, a block every few tenths of a second, for several times the idle time, arrives whole.
TEST(FileStoreOstile, InattiviChiusiInvioLentoNo)
{
    QTemporaryDir cartella;
    ProcessoArchivio s;
    ASSERT_TRUE(s.Avvia(cartella.path(), {QStringLiteral("--inattivita"), QStringLiteral("0.4")}));
    TXFileStoreEngine fermo(QStringLiteral("127.0.0.1"), s.Porta);
    std::unique_ptr<QTcpSocket> muto = Pari(s.Porta, false);
    std::unique_ptr<QTcpSocket> aMeta = Pari(s.Porta, true);
    ASSERT_TRUE(muto && aMeta);
    aMeta->write(IntestazioneTrama(TXTipoTrama::Testo, 100) + QByteArray("CHECKDOC"));
    ASSERT_TRUE(aMeta->waitForBytesWritten(2000));
    std::unique_ptr<QTcpSocket> lento = Pari(s.Porta, true);
    ASSERT_TRUE(lento);
    lento->write(TramaGrezza(TXTipoTrama::Testo, "ARCHIVIADOCUMENTO:DEMO\x01xcom_daticfp\x01" "CL9\x01" "0\x01Lento\x01\x01" "0\x01M\x01"
                                                 "1\x01" "0\x01lento.bin\x01\x01"));
    ASSERT_EQ(TramaRicevuta(*lento), QByteArray("OK"));
    constexpr int kBlocchi = 12;
    const QByteArray blocco(64 << 10, 'L');
    QElapsedTimer t;
    t.start();
    lento->write(IntestazioneTrama(TXTipoTrama::Stream, quint32(kBlocchi * blocco.size())));
    for (int i = 0; i < kBlocchi; ++i) {
        // The peer's own pace: slower than the idle time in all, never silent for that long.
        QThread::msleep(150);
        lento->write(blocco);
        lento->waitForBytesWritten(2000);
    }
    EXPECT_EQ(TramaRicevuta(*lento), QByteArray("OK"));
    EXPECT_GT(t.elapsed(), 4 * 400);
    EXPECT_TRUE(ChiusaDalServer(*muto, 100));
    EXPECT_TRUE(ChiusaDalServer(*aMeta, 100));
    qint64 dimensione = 0;
    EXPECT_FALSE(fermo.Interrotto());
    EXPECT_TRUE(fermo.CheckDocumento(QStringLiteral("DEMO"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL9"), 0, dimensione));
    EXPECT_EQ(dimensione, kBlocchi * blocco.size());
    s.Ferma();
    EXPECT_TRUE(s.Errori.contains(QStringLiteral("Connessione di 127.0.0.1 chiusa: nessuna registrazione da 0.4 s"))) << s.Errori.toStdString();
    EXPECT_TRUE(s.Errori.contains(QStringLiteral("Connessione di 127.0.0.1 chiusa: nessun dato a metà richiesta da 0.4 s")));
}

// A peer that asks for a document two hundred times without reading a reply: the server answers
// the next request only once the replies before are taken, so its memory (peak resident size, from
// /proc) stays within 8 MiB of what it had, and after the idle time it closes the peer; the
// document is then served whole to a client that reads.
TEST(FileStoreOstile, RisposteNonRitirateNonTrattenute)
{
    QTemporaryDir cartella;
    ProcessoArchivio s;
    ASSERT_TRUE(s.Avvia(cartella.path(), {QStringLiteral("--inattivita"), QStringLiteral("1")}));
    QByteArray documento(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < documento.size(); ++i)
        documento[i] = char((i * 2654435761u) >> 13);
    {
        TXFileStoreEngine m(QStringLiteral("127.0.0.1"), s.Porta);
        QBuffer b(&documento);
        b.open(QIODevice::ReadOnly);
        m.ArchiviaDocumento(DescrittoreProva(QStringLiteral("CL1"), 0, QStringLiteral("un mega.bin")), &b);
    }
    const qint64 pid = s.P.processId();
    const qint64 prima = ValoreStato(pid, "VmHWM");
    ASSERT_GT(prima, 0);

    // A plain socket with a small receive buffer, so that neither it nor Qt takes the replies.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    const int piccolo = 16 << 10;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &piccolo, sizeof piccolo);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(s.Porta);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa), 0);
    // Reads exactly n bytes, or fewer when the connection ends or `ms` pass; the bytes read.
    const auto leggi = [fd](qint64 n, int ms) {
        QByteArray r;
        QElapsedTimer t;
        t.start();
        char b[64 * 1024];
        while (r.size() < n && t.elapsed() < ms) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t k = ::recv(fd, b, size_t(std::min<qint64>(n - r.size(), qint64(sizeof b))), 0);
            if (k <= 0)
                break;
            r.append(b, k);
        }
        return r;
    };
    const QByteArray saluto = TramaGrezza(TXTipoTrama::Testo, "1.0");
    ASSERT_EQ(leggi(saluto.size(), 5000), saluto);
    const QByteArray registra = TramaGrezza(TXTipoTrama::Testo, "REGISTRACLIENT:pari\x01prova");
    ASSERT_EQ(::send(fd, registra.constData(), size_t(registra.size()), MSG_NOSIGNAL), registra.size());
    const QByteArray ok = TramaGrezza(TXTipoTrama::Testo, "OK");
    ASSERT_EQ(leggi(ok.size(), 5000), ok);
    QByteArray richieste;
    for (int i = 0; i < 200; ++i)
        richieste += TramaGrezza(TXTipoTrama::Testo, "GETDOCUMENTO:DEMO\x01xcom_daticfp\x01" "CL1\x01" "0");
    ASSERT_EQ(::send(fd, richieste.constData(), size_t(richieste.size()), MSG_NOSIGNAL), richieste.size());
    // Past the idle time, with nothing read meanwhile.
    QThread::msleep(2500);
    const qint64 picco = ValoreStato(pid, "VmHWM");
    EXPECT_LT(picco - prima, qint64(8) << 20) << "prima " << prima << " picco " << picco;
    // Closed: what the kernels held of the replies, then the end, far from 200 documents.
    const QByteArray presi = leggi(qint64(250) << 20, 10000);
    EXPECT_LT(presi.size(), qint64(40) << 20);
    EXPECT_EQ(::recv(fd, nullptr, 0, MSG_DONTWAIT), 0);
    ::close(fd);

    TXFileStoreEngine m(QStringLiteral("127.0.0.1"), s.Porta);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    EXPECT_EQ(m.GetDocumento(QStringLiteral("DEMO"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL1"), 0, &b),
              QStringLiteral("un mega.bin"));
    EXPECT_EQ(b.data(), documento);
    s.Ferma();
    EXPECT_TRUE(s.Errori.contains(QStringLiteral("Connessione di 127.0.0.1 chiusa: risposta non ritirata da 1 s")))
        << s.Errori.toStdString();
}
