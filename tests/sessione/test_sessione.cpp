// A whole session of the client on a fresh demo, in a home of its own: the program itself,
// driven from inside by keys (tests/sessione_client), through its login dialog, its memos, the
// dashboard's refresh, a memo another client sends, the change of user with the program's own
// restart, and its exit; then a new start. The client writes each step to a log; here the log is
// followed, and the company file is read between the processes.

#include "percorsi_prova.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <map>

namespace {

struct TStatoMemo {
    int IdUtente = 0;
    int IdUtenteDa = 0;
    int FlAperta = -1;
    QString Messaggio;
};

class SessioneIntera : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        for (const char *c : {"home", "dati", "config", "cache", "runtime", "sessione"})
            ASSERT_TRUE(QDir(FDir.path()).mkpath(QLatin1String(c)));
        QFile::setPermissions(Percorso("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FAmbiente = QProcessEnvironment::systemEnvironment();
        FAmbiente.insert(QStringLiteral("HOME"), Percorso("home"));
        FAmbiente.insert(QStringLiteral("XDG_DATA_HOME"), Percorso("dati"));
        FAmbiente.insert(QStringLiteral("XDG_CONFIG_HOME"), Percorso("config"));
        FAmbiente.insert(QStringLiteral("XDG_CACHE_HOME"), Percorso("cache"));
        FAmbiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), Percorso("runtime"));
        FAmbiente.insert(QStringLiteral("KP7_DEMO_PASSWORD"), QStringLiteral("Prova2026"));
        FAmbiente.insert(QStringLiteral("KP7_SESSIONE_CARTELLA"), Percorso("sessione"));
        FAmbiente.insert(QStringLiteral("KP7_SESSIONE_MITTENTE"), PercorsoProva(ppMemoWorker));
        if (!FAmbiente.contains(QStringLiteral("QT_QPA_PLATFORM")))
            FAmbiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    void TearDown() override
    {
        // A phase that did not end is ended here, by the process number it wrote.
        for (qint64 pid : Processi())
            if (!Terminato(pid))
                ::kill(pid_t(pid), SIGKILL);
        if (HasFailure())
            std::printf("--- registro della sessione\n%s--- uscita dei processi\n%s", Log().toUtf8().constData(),
                        Testo(Percorso("sessione") + QStringLiteral("/uscita.txt")).toUtf8().constData());
    }

    QString Percorso(const char *nome) const { return FDir.filePath(QLatin1String(nome)); }

    static QString Testo(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString Log() const { return Testo(Percorso("sessione") + QStringLiteral("/sessione.log")); }

    // The processes of the session, by the numbers their starts wrote.
    QList<qint64> Processi() const
    {
        QList<qint64> pid;
        for (const QString &r : Log().split(QLatin1Char('\n')))
            if (r.startsWith(QLatin1String("avvio ")))
                pid << r.section(QLatin1Char(' '), 2, 2).toLongLong();
        return pid;
    }

    // Ended, also when only its parent has not collected it yet.
    static bool Terminato(qint64 pid)
    {
        if (::kill(pid_t(pid), 0) != 0)
            return true;
        const QString stato = Testo(QStringLiteral("/proc/%1/stat").arg(pid));
        return stato.section(QLatin1Char(')'), -1).trimmed().startsWith(QLatin1Char('Z'));
    }

    // Starts the client as a user starts it and follows the log until the phase's end (the
    // restarts the client makes itself included); false, with the reason, when it does not come.
    ::testing::AssertionResult Esegui(const QString &utente, int finoAllaFase)
    {
        QProcessEnvironment ambiente = FAmbiente;
        ambiente.insert(QStringLiteral("KP7_SESSIONE_UTENTE"), utente);
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.setWorkingDirectory(Percorso("home"));
        p.setProcessChannelMode(QProcess::MergedChannels);
        // A file, not a pipe: the restarted clients keep writing after this process is gone.
        p.setStandardOutputFile(Percorso("sessione") + QStringLiteral("/uscita.txt"), QIODevice::Append);
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(PercorsoProva(ppClientPilotato), {});
        if (!p.waitForStarted(10000))
            return ::testing::AssertionFailure() << "il client non parte";
        const QString fine = QStringLiteral("fine %1 ").arg(finoAllaFase);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300000) {
            const QString log = Log();
            if (log.contains(fine) || log.contains(QLatin1String("ERRORE ")))
                break;
            QThread::msleep(100);
        }
        p.waitForFinished(30000);
        const QString log = Log();
        if (log.contains(QLatin1String("ERRORE ")))
            return ::testing::AssertionFailure() << log.mid(log.indexOf(QLatin1String("ERRORE "))).toStdString();
        if (!log.contains(fine))
            return ::testing::AssertionFailure() << "la fase " << finoAllaFase << " non finisce";
        // Every phase ended by itself, with code 0, and its process is gone.
        for (int fase = 1; fase <= finoAllaFase; ++fase)
            if (!Log().contains(QStringLiteral("fine %1 0\n").arg(fase)))
                return ::testing::AssertionFailure() << "la fase " << fase << " finisce con un errore";
        for (qint64 pid : Processi()) {
            t.restart();
            while (!Terminato(pid) && t.elapsed() < 20000)
                QThread::msleep(50);
            if (!Terminato(pid))
                return ::testing::AssertionFailure() << "il processo " << pid << " non termina";
        }
        return ::testing::AssertionSuccess();
    }

    // The memos of the company file by title.
    std::map<QString, TStatoMemo> Memo() const
    {
        std::map<QString, TStatoMemo> memo;
        const QString nome = QStringLiteral("sessione_verifica");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(Percorso("dati") + QStringLiteral("/KP7Lirra/Demo/Aziende/DEMO.db"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("SELECT Oggetto, IdUtente, IdUtenteDa, FlAperta, Messaggio FROM PostIN"));
                while (q.next())
                    memo[q.value(0).toString()] = {q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                                                   q.value(4).toString()};
                q.finish();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(nome);
        return memo;
    }

    // The memos as the session leaves them: the ones closed by their own button are closed, all
    // the others, left open at the change of user and at the exit, still open.
    void ControllaMemo(int utente, const QString &chiuso)
    {
        const std::map<QString, TStatoMemo> memo = Memo();
        const int altro = utente == 1 ? 2 : 1;
        ASSERT_EQ(memo.size(), 4u);
        for (const auto &[titolo, stato] : memo)
            EXPECT_EQ(stato.FlAperta, titolo == chiuso ? 0 : 1) << titolo.toStdString();
        ASSERT_TRUE(memo.count(QStringLiteral("Prova sessione")));
        const TStatoMemo &nuovo = memo.at(QStringLiteral("Prova sessione"));
        EXPECT_EQ(nuovo.IdUtente, utente);
        EXPECT_EQ(nuovo.Messaggio, QStringLiteral("Scritto durante la sessione"));
        ASSERT_TRUE(memo.count(QStringLiteral("Dal collega")));
        EXPECT_EQ(memo.at(QStringLiteral("Dal collega")).IdUtente, utente);
        EXPECT_EQ(memo.at(QStringLiteral("Dal collega")).IdUtenteDa, altro);
    }

    void Sessione(const QString &utente, int codice, const QString &chiuso)
    {
        // Login, memos, the other client's memo, the change of user and back, "Esci".
        ASSERT_TRUE(Esegui(utente, 3));
        ControllaMemo(codice, chiuso);
        // The next start shows again what was left open, and Esc ends it the same way.
        ASSERT_TRUE(Esegui(utente, 4));
        ControllaMemo(codice, chiuso);
    }

    QTemporaryDir FDir;
    QProcessEnvironment FAmbiente;
};

}  // namespace

TEST_F(SessioneIntera, Amministratore) { Sessione(QStringLiteral("Amministratore"), 1, QStringLiteral("Da fare")); }

TEST_F(SessioneIntera, Operatore) { Sessione(QStringLiteral("Operatore"), 2, QStringLiteral("Dal collega")); }
