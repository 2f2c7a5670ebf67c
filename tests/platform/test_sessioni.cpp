/*
 * Checks how the session limit is read from the arguments, how numbered slots and the
 * single-instance lock are handed out, and how a temporary file is guarded and removed. The first
 * two tests call the functions inside the test process. The later ones start worker processes
 * through Istanze, because a lock dropped by a killed process or a file removed at exit has to be
 * watched from outside. The workers of one test share a runtime folder through XDG_RUNTIME_DIR, so
 * they compete for the same slots, and each reports its outcome as a line on standard output.
 */
#include "platform/sessioni.h"
#include "percorsi_prova.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <vector>

TEST(Sessioni, LimiteDaTS)
{
    struct Caso {
        QStringList parametri;
        int atteso;
    };
    // 99 is the result both without a switch and when the value is not a whole number that fits an
    // int: empty, "4x" or 99999999999. A bad first switch still counts as the first, so "/TS=abc"
    // followed by "/TS=2" gives 99 and not 2. Zero, negative values and a leading space are
    // accepted.
    const Caso casi[] = {
        {{}, 99},
        {{QStringLiteral("/U"), QStringLiteral("/W")}, 99},
        {{QStringLiteral("/TS=3")}, 3},
        {{QStringLiteral("/ts=3")}, 3},
        {{QStringLiteral("/Ts=12"), QStringLiteral("/TS=1")}, 12},  // only the first counts
        {{QStringLiteral("/TS=abc"), QStringLiteral("/TS=2")}, 99},
        {{QStringLiteral("/TS=")}, 99},
        {{QStringLiteral("/TS=0")}, 0},
        {{QStringLiteral("/TS=-1")}, -1},
        {{QStringLiteral("/TS= 4")}, 4},
        {{QStringLiteral("/TS=4x")}, 99},
        {{QStringLiteral("/TS=99999999999")}, 99},
        {{QStringLiteral("TS=3"), QStringLiteral("/TSX=3")}, 99},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(MaxSessioni(c.parametri), c.atteso) << qPrintable(c.parametri.join(QLatin1Char(' ')));
    EXPECT_EQ(NomeCartellaSessione(1), QStringLiteral("User.001"));
    // The number is padded to three digits but not cut to them, so 1234 keeps all four. A slot of
    // -1, which PrendiSlotSessione returns when it has none to give, yields an empty name.
    EXPECT_EQ(NomeCartellaSessione(12), QStringLiteral("User.012"));
    EXPECT_EQ(NomeCartellaSessione(1234), QStringLiteral("User.1234"));
    EXPECT_EQ(NomeCartellaSessione(-1), QString());
}

TEST(Sessioni, OgniChiamataPrendeUnNuovoSlot)
{
    QTemporaryDir dir;
    EXPECT_EQ(PrendiSlotSessione(dir.path(), QStringLiteral("KP7Lirra"), 2), 1);
    // A slot stays held after the call returns, even against the same process: the second call
    // moves on to 2, and the third finds both slots of the limit taken.
    EXPECT_EQ(PrendiSlotSessione(dir.path(), QStringLiteral("KP7Lirra"), 2), 2);
    EXPECT_EQ(PrendiSlotSessione(dir.path(), QStringLiteral("KP7Lirra"), 2), -1);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("KP7Lirra.1"))));
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("KP7Lirra.1"))).permissions() & (QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    // An empty folder path and a missing folder give the same -1 as a full set of slots, so the
    // caller cannot tell these cases apart by the result.
    EXPECT_EQ(PrendiSlotSessione(QString(), QStringLiteral("KP7Lirra"), 2), -1);
    EXPECT_EQ(PrendiSlotSessione(dir.filePath(QStringLiteral("manca")), QStringLiteral("KP7Lirra"), 2), -1);

    const QString lck = dir.filePath(QStringLiteral("KP7Lirra.lck"));
    EXPECT_EQ(PrendiBloccoIstanza(lck), TEsitoBloccoIstanza::Preso);
    EXPECT_EQ(PrendiBloccoIstanza(lck), TEsitoBloccoIstanza::GiaInEsecuzione);
    EXPECT_EQ(PrendiBloccoIstanza(dir.filePath(QStringLiteral("manca/KP7Lirra.lck"))),
              TEsitoBloccoIstanza::ErroreCreazione);
    // A lock file planted as a link is not followed.
    QFile::link(lck, dir.filePath(QStringLiteral("collegamento.lck")));
    // The link points to a lock already held above. Had it been followed, the answer would be
    // GiaInEsecuzione, so ErroreApertura shows that the link itself was refused.
    EXPECT_EQ(PrendiBloccoIstanza(dir.filePath(QStringLiteral("collegamento.lck"))), TEsitoBloccoIstanza::ErroreApertura);
}

namespace {
// Client processes sharing one private runtime folder of the test.
class Istanze {
public:
    // Access for the owner alone is what the XDG specification asks of a runtime directory.
    Istanze() { QFile::setPermissions(FRuntime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    ~Istanze()
    {
        // This runs before the members are destroyed, so no worker is still alive when its
        // QProcess goes or when FRuntime deletes the folder.
        for (auto &p : FProcessi) {
            p->kill();
            p->waitForFinished();
        }
    }
    QString Cartella() const { return FRuntime.path(); }

    // Starts one and returns its process and the line it printed.
    QProcess *Avvia(const QStringList &argomenti, QString &riga)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime.path());
        p->setProcessEnvironment(env);
        p->start(PercorsoProva(ppSessioniWorker), argomenti);
        EXPECT_TRUE(p->waitForStarted());
        // Ends at a full line, or when a wait fails because the worker closed or stayed silent for
        // ten seconds. The line read is then empty or partial, and the caller's comparison reports
        // it.
        while (!p->canReadLine() && p->waitForReadyRead(10000)) {
        }
        riga = QString::fromUtf8(p->readLine()).trimmed();
        FProcessi.push_back(std::move(p));
        // The vector owns the process. The pointer stays valid when later calls make the vector
        // grow, since only the unique_ptr is moved.
        return FProcessi.back().get();
    }

private:
    QTemporaryDir FRuntime;
    std::vector<std::unique_ptr<QProcess>> FProcessi;
};
}  // namespace

TEST(Sessioni, TerzaIstanzaSenzaSlotEDellUccisaSiRiprendeLoSlot)
{
    Istanze istanze;
    const QStringList arg{QStringLiteral("slot"), QStringLiteral("/TS=2")};
    QString r1, r2, r3;
    QProcess *prima = istanze.Avvia(arg, r1);
    istanze.Avvia(arg, r2);
    QProcess *terza = istanze.Avvia(arg, r3);
    EXPECT_EQ(r1, QStringLiteral("slot:User.001"));
    EXPECT_EQ(r2, QStringLiteral("slot:User.002"));
    EXPECT_EQ(r3, QStringLiteral("slot:"));
    terza->waitForFinished();

    prima->kill();  // no clean exit: the kernel drops the lock
    // The lock is held until the process is really gone. Without this wait the fourth worker could
    // still find slot 1 taken.
    prima->waitForFinished();
    QString r4;
    istanze.Avvia(arg, r4);
    EXPECT_EQ(r4, QStringLiteral("slot:User.001"));
    // Without "/TS=" the limit is 99 and no lock file is touched.
    QString r5;
    // Slots 1 and 2 are held by the fourth and second workers, so this one gets 3, which the
    // earlier limit of 2 would have refused.
    istanze.Avvia({QStringLiteral("slot")}, r5);
    EXPECT_EQ(r5, QStringLiteral("slot:User.003"));
    EXPECT_FALSE(QFileInfo::exists(istanze.Cartella() + QStringLiteral("/kp7_sessioni_worker.lck")));
}

TEST(Sessioni, SecondaIstanzaSingolaRifiutata)
{
    Istanze istanze;
    const QStringList arg{QStringLiteral("blocco"), QStringLiteral("/TS=0")};
    QString r1, r2, r3;
    QProcess *prima = istanze.Avvia(arg, r1);
    EXPECT_EQ(r1, QStringLiteral("preso"));
    // The limit differs from the first worker's (-3 against 0), yet the two collide: zero and
    // negative limits both lead to the same single lock.
    QProcess *seconda = istanze.Avvia({QStringLiteral("blocco"), QStringLiteral("/ts=-3")}, r2);
    // The carriage return inside the message survives, because readLine stops only at a line feed
    // and trimmed touches only the ends.
    EXPECT_EQ(r2, QStringLiteral("rifiutato:L'applicazione è già in esecuzione.\rImpossibile avere più istanze "
                                 "dell'applicazione aperte!"));
    seconda->waitForFinished();
    EXPECT_EQ(seconda->exitCode(), 3);
    const QString lck = istanze.Cartella() + QStringLiteral("/kp7_sessioni_worker.lck");
    EXPECT_TRUE(QFileInfo::exists(lck));

    prima->kill();
    prima->waitForFinished();
    EXPECT_TRUE(QFileInfo::exists(lck));  // left in place and taken again
    istanze.Avvia(arg, r3);
    EXPECT_EQ(r3, QStringLiteral("preso"));
}

// The file another program opens from the client: in the user's private folder, readable only by
// the user, and gone once the client has ended.
TEST(FileTemporaneo, PrivatoERimossoAllaFineDelProcesso)
{
    Istanze istanze;
    QString riga;
    QProcess *p = istanze.Avvia({QStringLiteral("temporaneo")}, riga);
    // The mid(5) below relies on this five-character prefix, so the test stops here if it is
    // absent.
    ASSERT_TRUE(riga.startsWith(QStringLiteral("file:"))) << qPrintable(riga);
    const QString file = riga.mid(5);
    const QFileInfo fi(file);
    EXPECT_EQ(fi.absolutePath(), QDir(istanze.Cartella()).absolutePath());
    EXPECT_TRUE(fi.fileName().startsWith(QStringLiteral("KP7Lirra_")));
    EXPECT_TRUE(fi.fileName().endsWith(QStringLiteral(".xlsx")));
    ASSERT_TRUE(fi.isFile());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    p->closeWriteChannel();  // the worker ends as the client does, by returning from main
    // The file's absence proves something only once the worker has ended, hence the assertion
    // before the last check.
    ASSERT_TRUE(p->waitForFinished());
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
}
