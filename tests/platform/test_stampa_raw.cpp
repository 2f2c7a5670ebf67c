// Raw printing through the CUPS client against a private CUPS daemon: its own configuration, socket
// and spool in a temporary folder, one raw queue whose backend keeps what it gets in a file. What
// reaches the file must be the bytes given, unchanged.

#include "attesa.h"
#include "base/errori.h"
#include "platform/stampa_raw.h"
#include "stampante_raw_finta.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace
{

void Scrivi(const QString &percorso, const QString &testo)
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo.toUtf8());
}

QByteArray Leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Messaggio(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QStringLiteral("(nessun errore)");
}

// A CUPS daemon of the test alone, listening on a socket in its folder, with the raw queue "Grezza"
// whose device is the file Uscita().
class CupsPrivato
{
  public:
    static QString Eseguibile()
    {
        return QStandardPaths::findExecutable(
            QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    }

    bool Avvia()
    {
        const QString d = FDir.path();
        for (const char *sotto : {"spool", "tmp", "cache", "state", "bin/backend"})
            QDir(d).mkpath(QString::fromLatin1(sotto));
        // The queue's device is a backend of the test that keeps what it is sent in a file (whole
        // once it appears); the daemon's helpers are the installed ones.
        QFile::link(QStringLiteral("/usr/lib/cups/daemon"), d + QStringLiteral("/bin/daemon"));
        const QString backend = d + QStringLiteral("/bin/backend/registra");
        Scrivi(backend,
               QStringLiteral("#!/bin/sh\n"
                              "[ $# -eq 0 ] && exit 0\n"
                              "uscita=\"${DEVICE_URI#registra:}\"\n"
                              "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$uscita.part\" || exit 1\n"
                              "mv \"$uscita.part\" \"$uscita\"\n"));
        QFile::setPermissions(backend,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Scrivi(d + QStringLiteral("/cups-files.conf"),
               QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                              "StateDir %1/state\nServerBin %1/bin\nDataDir /usr/share/cups\n"
                              "AccessLog %1/access_log\nErrorLog %1/error_log\nPageLog %1/page_log\n"
                              "Printcap %1/printcap\n")
                   .arg(d));
        Scrivi(d + QStringLiteral("/cupsd.conf"),
               QStringLiteral("Listen %1\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                              "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                              "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
                   .arg(Socket()));
        Scrivi(
            d + QStringLiteral("/printers.conf"),
            QStringLiteral("<Printer Grezza>\nDeviceURI registra:%1\nState Idle\nAccepting Yes\n</Printer>\n")
                .arg(Uscita()));
        FProcesso.start(Eseguibile(),
                        {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                         QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
        if (!FProcesso.waitForStarted())
            return false;
        // Ready once its socket takes connections.
        return Attendi([&] {
            if (FProcesso.state() != QProcess::Running)
                return false;
            QLocalSocket s;
            s.connectToServer(Socket());
            return s.waitForConnected(1000);
        });
    }

    ~CupsPrivato()
    {
        if (FProcesso.state() != QProcess::NotRunning) {
            FProcesso.terminate();
            if (!FProcesso.waitForFinished(10000))
                FProcesso.kill();
            FProcesso.waitForFinished();
        }
    }

    QString Socket() const { return FDir.filePath(QStringLiteral("cups.sock")); }
    QString Uscita() const { return FDir.filePath(QStringLiteral("uscita.bin")); }
    QString Log() const { return QString::fromUtf8(Leggi(FDir.filePath(QStringLiteral("error_log")))); }

  private:
    // A local socket's path has room for about a hundred characters: a long temporary folder gives
    // way to /tmp.
    static QString ModelloCartella()
    {
        const QString t = QDir::tempPath();
        return (t.size() < 60 ? t : QStringLiteral("/tmp")) + QStringLiteral("/kp7cups-XXXXXX");
    }

    QTemporaryDir FDir{ModelloCartella()};
    QProcess FProcesso;
};

} // namespace

TEST(StampaRaw, ByteInvariatiSuUnaCodaVera)
{
    if (CupsPrivato::Eseguibile().isEmpty())
        GTEST_SKIP() << "cupsd non installato";
    CupsPrivato cups;
    ASSERT_TRUE(cups.Avvia()) << cups.Log().toStdString();

    // Every byte value, control sequences and Windows-1252 letters among them, and lines as given.
    QList<QByteArray> righe{QByteArray("\x1B\x40\x0F"
                                       "Fattura n. 12\r\n"),
                            QByteArray("Citt\xE0 \x80 5,00\r\n")};
    QByteArray tutti;
    for (int b = 0; b < 256; ++b)
        tutti.append(char(b));
    righe << tutti << QByteArray("\x1B\x40\r\n\x0C");
    QByteArray attesi;
    for (const QByteArray &r : righe)
        attesi += r;

    TStampanteRawCups stampante(cups.Socket());
    stampante.Stampa(QStringLiteral("Grezza"), QStringLiteral("KP7Document"), righe);
    EXPECT_TRUE(Attendi([&] { return Leggi(cups.Uscita()).size() >= attesi.size(); }))
        << cups.Log().toStdString();
    EXPECT_EQ(Leggi(cups.Uscita()), attesi);
}

TEST(StampaRaw, ErroriDellaStampanteDettiConIlMotivo)
{
    // No daemon at that socket.
    QTemporaryDir dir;
    const QString assente = Messaggio([&] {
        TStampanteRawCups(dir.filePath(QStringLiteral("nessuno.sock")))
            .Stampa(QStringLiteral("Grezza"), QStringLiteral("KP7Document"), {QByteArray("x")});
    });
    EXPECT_TRUE(assente.startsWith(QStringLiteral("Errore durante la stampa su 'Grezza': ")))
        << assente.toStdString();
    EXPECT_GT(assente.size(), QStringLiteral("Errore durante la stampa su 'Grezza': ").size());

    if (CupsPrivato::Eseguibile().isEmpty())
        GTEST_SKIP() << "cupsd non installato";
    CupsPrivato cups;
    ASSERT_TRUE(cups.Avvia()) << cups.Log().toStdString();
    // A queue the server does not know.
    const QString sconosciuta = Messaggio([&] {
        TStampanteRawCups(cups.Socket())
            .Stampa(QStringLiteral("Laser 2"), QStringLiteral("KP7Document"), {QByteArray("x")});
    });
    EXPECT_TRUE(sconosciuta.startsWith(QStringLiteral("Errore durante la stampa su 'Laser 2': ")))
        << sconosciuta.toStdString();
    EXPECT_FALSE(QFile::exists(cups.Uscita()));
}

TEST(StampaRaw, StampanteInstallataEStampanteCorrente)
{
    {
        StampanteRawFinta finta;
        EXPECT_EQ(&StampanteRaw(), &finta);
        finta.FallisciAllaRiga(1, QStringLiteral("carta esaurita"));
        EXPECT_EQ(Messaggio([] {
                      StampanteRaw().Stampa(QStringLiteral("Aghi"), QStringLiteral("KP7Document"),
                                            {QByteArray("a\r\n"), QByteArray("b\r\n")});
                  }),
                  QStringLiteral("Errore durante la stampa su 'Aghi': carta esaurita"));
        ASSERT_EQ(finta.Lavori.size(), 1);
        EXPECT_EQ(finta.Lavori.first().dati, QByteArray("a\r\n"));
        EXPECT_TRUE(finta.Lavori.first().annullato);
    }
    EXPECT_NE(dynamic_cast<TStampanteRawCups *>(&StampanteRaw()), nullptr);

    const QString prima = StampanteCorrente();
    ImpostaStampanteCorrente(QStringLiteral("Aghi"));
    EXPECT_EQ(StampanteCorrente(), QStringLiteral("Aghi"));
    ImpostaStampanteCorrente(prima);
}
