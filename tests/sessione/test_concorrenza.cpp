// Several clients on one demo, in one home, as an office runs them: the program itself, each
// process driven from inside by keys (tests/sessione_client) through commands this test hands
// them one at a time. Two of them edit the same customer and other ones, one exits halfway and
// one is killed; at the end every save a client showed as saved is in the company file as a
// third connection reads it, none holds a transaction open, and no message reached a user but
// the expected ones (a pilot fails at any other message box, "database is locked" included).

#include "percorsi_prova.h"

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
#include <memory>
#include <vector>

namespace {

class Concorrenza : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        for (const char *c : {"home", "dati", "config", "cache", "runtime"})
            ASSERT_TRUE(QDir(FDir.path()).mkpath(QLatin1String(c)));
        QFile::setPermissions(Percorso("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FAmbiente = QProcessEnvironment::systemEnvironment();
        FAmbiente.insert(QStringLiteral("HOME"), Percorso("home"));
        FAmbiente.insert(QStringLiteral("XDG_DATA_HOME"), Percorso("dati"));
        FAmbiente.insert(QStringLiteral("XDG_CONFIG_HOME"), Percorso("config"));
        FAmbiente.insert(QStringLiteral("XDG_CACHE_HOME"), Percorso("cache"));
        FAmbiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), Percorso("runtime"));
        FAmbiente.insert(QStringLiteral("KP7_DEMO_PASSWORD"), QStringLiteral("Prova2026"));
        FAmbiente.insert(QStringLiteral("KP7_SESSIONE_SCENARIO"), QStringLiteral("1"));
        FAmbiente.insert(QStringLiteral("KP7_SESSIONE_UTENTE"), QStringLiteral("Amministratore"));
        if (!FAmbiente.contains(QStringLiteral("QT_QPA_PLATFORM")))
            FAmbiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    void TearDown() override
    {
        for (auto &c : FClient)
            if (c.Processo->state() != QProcess::NotRunning) {
                c.Processo->kill();
                c.Processo->waitForFinished(5000);
            }
        if (HasFailure())
            for (size_t i = 0; i < FClient.size(); ++i)
                std::printf("--- client %zu\n%s--- uscita\n%s", i + 1, Log(int(i) + 1).toUtf8().constData(),
                            Testo(Cartella(int(i) + 1) + QStringLiteral("/uscita.txt")).toUtf8().constData());
    }

    QString Percorso(const char *nome) const { return FDir.filePath(QLatin1String(nome)); }
    QString Cartella(int n) const { return FDir.filePath(QStringLiteral("client%1").arg(n)); }
    static QString Testo(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString Log(int n) const { return Testo(Cartella(n) + QStringLiteral("/sessione.log")); }
    QString FileDitta() const { return Percorso("dati") + QStringLiteral("/KP7Lirra/Demo/Aziende/DEMO.db"); }

    // Waits for a line of the client's log; false, with the reason, on an error or too long a wait.
    ::testing::AssertionResult Attendi(int n, const QString &riga, int ms = 120000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            const QString log = Log(n);
            if (log.contains(QLatin1String("ERRORE ")))
                return ::testing::AssertionFailure()
                       << "client " << n << ": " << log.mid(log.indexOf(QLatin1String("ERRORE "))).toStdString();
            if (log.contains(riga + QLatin1Char('\n')))
                return ::testing::AssertionSuccess();
            QThread::msleep(50);
        }
        return ::testing::AssertionFailure() << "client " << n << ": \"" << riga.toStdString() << "\" non arriva";
    }

    // Starts one more client on the demo and waits until it is logged in.
    ::testing::AssertionResult Avvia()
    {
        const int n = int(FClient.size()) + 1;
        QDir().mkpath(Cartella(n));
        QProcessEnvironment ambiente = FAmbiente;
        ambiente.insert(QStringLiteral("KP7_SESSIONE_CARTELLA"), Cartella(n));
        TClient c;
        c.Processo = std::make_unique<QProcess>();
        c.Processo->setProcessEnvironment(ambiente);
        c.Processo->setWorkingDirectory(Percorso("home"));
        c.Processo->setProcessChannelMode(QProcess::MergedChannels);
        c.Processo->setStandardOutputFile(Cartella(n) + QStringLiteral("/uscita.txt"));
        c.Processo->setStandardInputFile(QProcess::nullDevice());
        c.Processo->start(PercorsoProva(ppClientPilotato), {});
        if (!c.Processo->waitForStarted(10000))
            return ::testing::AssertionFailure() << "il client " << n << " non parte";
        FClient.push_back(std::move(c));
        return Attendi(n, QStringLiteral("pronto"), 180000);
    }

    // One command to client n, over when the client says so.
    ::testing::AssertionResult Comando(int n, const QString &comando)
    {
        TClient &c = FClient.at(size_t(n - 1));
        QFile f(Cartella(n) + QStringLiteral("/comandi"));
        if (!f.open(QIODevice::Append))
            return ::testing::AssertionFailure() << "comandi del client " << n;
        f.write((comando + QLatin1Char('\n')).toUtf8());
        f.close();
        ++c.Comandi;
        if (comando == QLatin1String("esci")) {
            if (!c.Processo->waitForFinished(60000) || c.Processo->exitCode() != 0)
                return ::testing::AssertionFailure() << "il client " << n << " non esce";
            return ::testing::AssertionSuccess();
        }
        return Attendi(n, QStringLiteral("fatto %1").arg(c.Comandi));
    }

    void Uccidi(int n)
    {
        QProcess &p = *FClient.at(size_t(n - 1)).Processo;
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(10000);
    }

    // A third connection's look at the company file.
    QString Valore(const QString &sql)
    {
        QString valore;
        const QString nome = QStringLiteral("concorrenza_verifica");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(FileDitta());
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(sql) && q.next())
                    valore = q.value(0).toString();
                q.finish();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(nome);
        return valore;
    }

    // Nobody holds the company's write lock: a write of a third program goes through at once.
    bool NessunaTransazioneAperta()
    {
        const QString nome = QStringLiteral("concorrenza_scrittura");
        bool libero = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(FileDitta());
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=500"));
            if (db.open()) {
                QSqlQuery q(db);
                libero = q.exec(QStringLiteral("BEGIN IMMEDIATE")) && q.exec(QStringLiteral("ROLLBACK"));
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(nome);
        return libero;
    }

    QString Indirizzo(const char *conto)
    {
        return Valore(QStringLiteral("SELECT Indirizzo FROM Clienti WHERE IdConto = '%1'").arg(QLatin1String(conto)));
    }

    // A customer in the form, changed and saved by client n.
    void Modifica(int n, const char *conto, const QString &indirizzo)
    {
        ASSERT_TRUE(Comando(n, QStringLiteral("vai IdConto ") + QLatin1String(conto)));
        ASSERT_TRUE(Comando(n, QStringLiteral("tasto F3")));
        ASSERT_TRUE(Comando(n, QStringLiteral("scrivi eIndirizzo ") + indirizzo));
        ASSERT_TRUE(Comando(n, QStringLiteral("tasto F10")));
    }

    struct TClient {
        std::unique_ptr<QProcess> Processo;
        int Comandi = 0;
    };
    QTemporaryDir FDir;
    QProcessEnvironment FAmbiente;
    std::vector<TClient> FClient;
};

const QString Conflitto = QStringLiteral("Il record è stato modificato da un altro utente");

}  // namespace

// The sequence that left one client's saves in a transaction nobody else saw, then a lost update,
// a client exiting halfway and one killed.
TEST_F(Concorrenza, DueClient)
{
    ASSERT_TRUE(Avvia());
    ASSERT_TRUE(Avvia());
    for (int n : {1, 2})
        ASSERT_TRUE(Comando(n, QStringLiteral("scelta WLRA0051F")));

    // Both in edit on the same customer; the first saves, the second is told and reads it again.
    ASSERT_TRUE(Comando(1, QStringLiteral("vai IdConto 00000001")));
    ASSERT_TRUE(Comando(2, QStringLiteral("vai IdConto 00000001")));
    ASSERT_TRUE(Comando(1, QStringLiteral("tasto F3")));
    ASSERT_TRUE(Comando(1, QStringLiteral("scrivi eIndirizzo Via Uno 1")));
    ASSERT_TRUE(Comando(2, QStringLiteral("tasto F3")));
    ASSERT_TRUE(Comando(2, QStringLiteral("scrivi eIndirizzo Via Due 1")));
    ASSERT_TRUE(Comando(1, QStringLiteral("tasto F10")));
    EXPECT_EQ(Indirizzo("00000001"), QStringLiteral("Via Uno 1"));
    ASSERT_TRUE(Comando(2, QStringLiteral("tasto F10 => ") + Conflitto));
    EXPECT_EQ(Indirizzo("00000001"), QStringLiteral("Via Uno 1"));
    ASSERT_NO_FATAL_FAILURE(Modifica(1, "00000001", QStringLiteral("Via Uno 2")));
    EXPECT_EQ(Indirizzo("00000001"), QStringLiteral("Via Uno 2"));
    // The second edits again, gives up and leaves the program.
    ASSERT_TRUE(Comando(2, QStringLiteral("tasto F3")));
    ASSERT_TRUE(Comando(2, QStringLiteral("tasto Esc")));
    ASSERT_TRUE(Comando(2, QStringLiteral("esci")));
    EXPECT_TRUE(NessunaTransazioneAperta());

    // The first goes on: every save is seen from outside at once.
    ASSERT_NO_FATAL_FAILURE(Modifica(1, "00000002", QStringLiteral("Via Uno 3")));
    EXPECT_EQ(Indirizzo("00000002"), QStringLiteral("Via Uno 3"));
    ASSERT_TRUE(Comando(1, QStringLiteral("chiudi")));
    ASSERT_TRUE(Comando(1, QStringLiteral("scelta WLRA0027F")));
    ASSERT_TRUE(Comando(1, QStringLiteral("tasto F4")));
    ASSERT_TRUE(Comando(1, QStringLiteral("scrivi edRagioneSociale Lead della prova")));
    ASSERT_TRUE(Comando(1, QStringLiteral("scrivi edIdPagamento RD")));
    ASSERT_TRUE(Comando(1, QStringLiteral("tasto F10")));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE RagioneSociale = 'Lead della prova'")),
              QStringLiteral("1"));
    EXPECT_TRUE(NessunaTransazioneAperta());
    // Killed: nothing it showed as saved is lost.
    Uccidi(1);
    EXPECT_EQ(Indirizzo("00000001"), QStringLiteral("Via Uno 2"));
    EXPECT_EQ(Indirizzo("00000002"), QStringLiteral("Via Uno 3"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE RagioneSociale = 'Lead della prova'")),
              QStringLiteral("1"));
    EXPECT_TRUE(NessunaTransazioneAperta());
}

// Four clients: changes of different fields and records all kept, the same field guarded.
TEST_F(Concorrenza, QuattroClient)
{
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(Avvia());
        ASSERT_TRUE(Comando(n, QStringLiteral("scelta WLRA0051F")));
    }
    // Each client its own customer, all in edit at once, then all saved.
    const char *conti[] = {"00000001", "00000002", "00000003", "00000004"};
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(Comando(n, QStringLiteral("vai IdConto ") + QLatin1String(conti[n - 1])));
        ASSERT_TRUE(Comando(n, QStringLiteral("tasto F3")));
        ASSERT_TRUE(Comando(n, QStringLiteral("scrivi eIndirizzo Via Client %1").arg(n)));
    }
    for (int n = 1; n <= 4; ++n)
        ASSERT_TRUE(Comando(n, QStringLiteral("tasto F10")));
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(Indirizzo(conti[n - 1]), QStringLiteral("Via Client %1").arg(n));

    // Three of them on one customer: the first save wins, the others are told.
    for (int n = 2; n <= 4; ++n) {
        ASSERT_TRUE(Comando(n, QStringLiteral("vai IdConto 00000001")));
        ASSERT_TRUE(Comando(n, QStringLiteral("tasto F3")));
        ASSERT_TRUE(Comando(n, QStringLiteral("scrivi eIndirizzo Via Stesso %1").arg(n)));
    }
    ASSERT_TRUE(Comando(2, QStringLiteral("tasto F10")));
    for (int n = 3; n <= 4; ++n) {
        ASSERT_TRUE(Comando(n, QStringLiteral("tasto F10 => ") + Conflitto));
    }
    EXPECT_EQ(Indirizzo("00000001"), QStringLiteral("Via Stesso 2"));
    // One leaves, one is killed, the others go on saving.
    ASSERT_TRUE(Comando(3, QStringLiteral("esci")));
    Uccidi(4);
    ASSERT_NO_FATAL_FAILURE(Modifica(1, "00000003", QStringLiteral("Via Dopo 1")));
    ASSERT_NO_FATAL_FAILURE(Modifica(2, "00000004", QStringLiteral("Via Dopo 2")));
    EXPECT_EQ(Indirizzo("00000003"), QStringLiteral("Via Dopo 1"));
    EXPECT_EQ(Indirizzo("00000004"), QStringLiteral("Via Dopo 2"));
    EXPECT_TRUE(NessunaTransazioneAperta());
    for (int n : {1, 2})
        ASSERT_TRUE(Comando(n, QStringLiteral("esci")));
    EXPECT_EQ(Indirizzo("00000001"), QStringLiteral("Via Stesso 2"));
    EXPECT_TRUE(NessunaTransazioneAperta());
}
