/*
 * Checks that a session reopens by itself only when a recent ticket on disk matches the "/R:"
 * parameter, and that the restart program passes the parameters on. ScriviBigliettoRiavvio leaves
 * the ticket under XDG_RUNTIME_DIR; InitRecord then sets AutoLogin if the ticket agrees with the
 * parameter. The record behind AutoLoginInfo() is shared by the fixture's tests, so it is cleared
 * before they rely on it. The last test uses no ticket: it runs the real restart program between
 * two small processes playing the old and the new client.
 */
#include "shell/riavvio.h"
#include "percorsi_prova.h"

#include "base/formato.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// The tickets live in the user's runtime folder: each test has its own.
class Riavvio : public ::testing::Test {
protected:
    QTemporaryDir runtime;
    void SetUp() override
    {
        // Owner-only access is what the XDG specification asks of a runtime folder.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        AutoLoginInfo().Azzera();
    }
    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }
    static TDateTime Data(const char *t) { return StrToDate(QString::fromLatin1(t)); }
};
}  // namespace

TEST_F(Riavvio, ParametroRConBiglietto)
{
    struct Caso {
        const char *parametro;
        bool biglietto;     // a ticket for Sede;12;DITTA1;01/02/2024 is left before the call
        // Age of the ticket at the call; a negative one dates it ahead of now.
        qint64 etaMs;
        bool atteso;
    };
    // The ages 119000 and 121000 bracket the time limit, leaving about a second for a slow run.
    const Caso casi[] = {
        {"/R:Sede;12;DITTA1;01/02/2024", true, 0, true},
        {"/r:Sede;12;DITTA1;1/2/2024", true, 0, true},       // prefix in lower case, same date
        {"/R:Sede;12;DITTA1;01/02/2024", false, 0, false},   // typed by hand: no ticket
        {"/R:Sede;12;DITTA1;01/02/2024", true, 119000, true},
        {"/R:Sede;12;DITTA1;01/02/2024", true, 121000, false},  // expired
        {"/R:Sede;12;DITTA1;01/02/2024", true, -60000, false},  // from the future
        {"/R:Sede;13;DITTA1;01/02/2024", true, 0, false},    // another user
        {"/R:Sede;12;DITTA2;01/02/2024", true, 0, false},
        {"/R:Filiale;12;DITTA1;01/02/2024", true, 0, false},
        {"/R:Sede;12;DITTA1;02/02/2024", true, 0, false},
        {"/R:Sede;12;DITTA1", true, 0, false},               // without the date
        {"/R:Sede;12;DITTA1;01/02/2024;/U", true, 0, false}, // a fifth part
        {"/R:Sede;12;DITTA1;31/02/2024", true, 0, false},    // not a date: malformed, no error
        {"/R:Sede;12;DITTA1;domani", true, 0, false},
        {"/X:Sede;12;DITTA1;01/02/2024", true, 0, false},
        {"", true, 0, false},
    };
    for (const Caso &c : casi) {
        AutoLoginInfo().Azzera();
        // A refused row may leave its ticket behind, which could let a later row in.
        for (const QString &f : QDir(runtime.path()).entryList(QDir::Files))
            QFile::remove(runtime.filePath(f));
        if (c.biglietto) {
            // The age is subtracted from now: 121000 dates the ticket 121 seconds ago, -60000 one
            // minute ahead. An empty path means that no ticket was written, and the assertion then
            // ends the whole table.
            ASSERT_FALSE(ScriviBigliettoRiavvio(QStringLiteral("Sede"), 12, QStringLiteral("DITTA1"), Data("01/02/2024"),
                                                QDateTime::currentDateTimeUtc().addMSecs(-c.etaMs))
                             .isEmpty());
        }
        TXAutoLoginInfo &a = AutoLoginInfo();
        // 99 appears in no parameter, so a refused row that wrote the user would show.
        a.IdUtente = 99;
        EXPECT_NO_THROW(a.InitRecord(QString::fromLatin1(c.parametro)));
        EXPECT_EQ(a.AutoLogin, c.atteso) << c.parametro;
        if (c.atteso) {
            EXPECT_EQ(a.CurrentConfigName, QStringLiteral("Sede"));
            EXPECT_EQ(a.IdUtente, 12);
            EXPECT_EQ(a.IdDitta, QStringLiteral("DITTA1"));
            EXPECT_EQ(a.DataCorrente, Data("01/02/2024"));
        } else {
            EXPECT_EQ(a.IdUtente, 99) << c.parametro;  // a refused "/R:" fills nothing
        }
    }
}

TEST_F(Riavvio, BigliettoDiUnSoloUsoEPrivato)
{
    const QString f = ScriviBigliettoRiavvio(QStringLiteral("Sede"), 12, QStringLiteral("D"), Data("01/02/2024"));
    ASSERT_FALSE(f.isEmpty());
    const QFile::Permissions altri = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                     QFile::WriteOther | QFile::ExeOther;
    // Only the group and other bits are compared; the owner's are left out.
    EXPECT_EQ(QFile::permissions(f) & altri, QFile::Permissions());
    EXPECT_TRUE(f.startsWith(runtime.path()));
    AutoLoginInfo().InitRecord(QStringLiteral("/R:Sede;12;D;01/02/2024"));
    EXPECT_TRUE(AutoLoginInfo().AutoLogin);
    // The record is not cleared between the two calls, so the second must both find the ticket
    // spent and drop the AutoLogin set by the first.
    AutoLoginInfo().InitRecord(QStringLiteral("/R:Sede;12;D;01/02/2024"));
    EXPECT_FALSE(AutoLoginInfo().AutoLogin);

    // A ticket others could have written or read is not taken.
    const QString g = ScriviBigliettoRiavvio(QStringLiteral("Sede"), 12, QStringLiteral("D"), Data("01/02/2024"));
    // This ticket is fresh and its values match, so the permissions are the only ground for
    // refusing it.
    QFile::setPermissions(g, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    EXPECT_FALSE(ConsumaBigliettoRiavvio(QStringLiteral("Sede"), 12, QStringLiteral("D"), Data("01/02/2024")));
}

TEST_F(Riavvio, RigaDelProgrammaDiRiavvio)
{
    const QString riga =
        RigaComandoRiavvio(QStringLiteral("/opt/kp7 lirra/KP7LirraRestart"), QStringLiteral("Sede"), 12,
                           QStringLiteral("DITTA1"), QStringLiteral("01/02/2024"),
                           {QStringLiteral("/TS=3"), QStringLiteral("/r:Vecchia;1;X;01/01/2024"), QStringLiteral("/U")}, 4321);
    // The old "/r:" is dropped, so a second restart does not carry two sessions; the other options
    // follow the date, separated by semicolons.
    EXPECT_EQ(riga, QStringLiteral("\"/opt/kp7 lirra/KP7LirraRestart\" /R:\"Sede;12;DITTA1;01/02/2024;/TS=3;/U\" /H:4321"));
    EXPECT_EQ(QProcess::splitCommand(riga),
              (QStringList{QStringLiteral("/opt/kp7 lirra/KP7LirraRestart"),
                           QStringLiteral("/R:Sede;12;DITTA1;01/02/2024;/TS=3;/U"), QStringLiteral("/H:4321")}));
    // A quote inside a value stays inside it.
    const QString conVirgolette = RigaComandoRiavvio(QStringLiteral("/r"), QStringLiteral("a\" b"), 1, QStringLiteral("D"),
                                                     QStringLiteral("01/02/2024"), {QStringLiteral("/W=\"x y\"")}, 7);
    // splitCommand takes three quotes in a row as a literal one and strips single ones, so the
    // values return whole only if the line escaped them.
    EXPECT_EQ(QProcess::splitCommand(conVirgolette),
              (QStringList{QStringLiteral("/r"), QStringLiteral("/R:a\" b;1;D;01/02/2024;/W=\"x y\""), QStringLiteral("/H:7")}));
    // The first match wins, in either case, and comes back with its prefix.
    EXPECT_EQ(ParametroRiavvio({QStringLiteral("/U"), QStringLiteral("/r:a;b"), QStringLiteral("/R:c")}), QStringLiteral("/r:a;b"));
    EXPECT_EQ(ParametroRiavvio({QStringLiteral("/U")}), QString());
}

TEST(ProgrammaRiavvio, AttendeLaFineEPassaIParametri)
{
    QTemporaryDir dir;
    // The command line holds no path for the client, so the program is placed beside it.
    const QString restart = dir.filePath(QStringLiteral("KP7LirraRestart"));
    ASSERT_TRUE(QFile::copy(PercorsoProva(ppRiavvio), restart));
    // The stand-in client writes its parameters, one a line.
    const QString client = dir.filePath(QStringLiteral("KP7Lirra"));
    {
        // The block closes the file before it is run: Linux refuses to execute a file still open
        // for writing.
        QFile f(client);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Writing under another name and then renaming keeps the loop below from finding a
        // half-written file.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argomenti.tmp\"\n"
                "mv \"$(dirname \"$0\")/argomenti.tmp\" \"$(dirname \"$0\")/argomenti\"\n");
    }
    QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess vecchio;  // the client that is restarting
    vecchio.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(vecchio.waitForStarted());
    const QStringList riga = QProcess::splitCommand(
        RigaComandoRiavvio(restart, QStringLiteral("Sede"), 12, QStringLiteral("DITTA1"), QStringLiteral("01/02/2024"),
                           {QStringLiteral("/TS=3"), QStringLiteral("/U")}, vecchio.processId()));
    QProcess riavvio;
    riavvio.start(riga.first(), riga.mid(1));
    ASSERT_TRUE(riavvio.waitForStarted());
    EXPECT_FALSE(riavvio.waitForFinished(500));  // still waiting for the old client
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("argomenti"))));

    vecchio.kill();
    // Waiting also reaps the process: a killed child keeps its id until its parent collects it.
    vecchio.waitForFinished();
    ASSERT_TRUE(riavvio.waitForFinished(10000));
    EXPECT_EQ(riavvio.exitCode(), 0);
    const QString argomenti = dir.filePath(QStringLiteral("argomenti"));
    // The restart program may end before the client has written, so the file is awaited for up to
    // 1000 x 10 ms, ten seconds.
    for (int i = 0; i < 1000 && !QFile::exists(argomenti); ++i)
        QThread::msleep(10);
    QFile f(argomenti);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The joined options are separate arguments again, leaving "/R:" with the four parts
    // InitRecord accepts; a fifth is refused in the table above.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("/R:Sede;12;DITTA1;01/02/2024\n/TS=3\n/U\n"));
}
