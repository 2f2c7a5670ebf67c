/*
 * Runs real commands (sh, touch, echo) through EseguiProgramma and judges them by its answer and
 * by the files they leave in a temporary working folder. The first three tests cover the call that
 * waits, the way a command line is split without a shell, and the call that does not wait. The
 * last one asks CartelleSpeciali for its folders while changing XDG_RUNTIME_DIR, which belongs to
 * the whole process and is removed again at the end.
 */
#include "platform/cartelle_speciali.h"
#include "platform/programmi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

TEST(EseguiProgramma, AttendeEConfrontaIlCodiceDiUscita)
{
    QTemporaryDir dir;
    // The file appears only after the wait: the call returned once the program ended.
    EXPECT_TRUE(EseguiProgramma(QStringLiteral("sh -c \"sleep 0.2; echo fatto > segno\""), dir.path(), true));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("segno"))));
    // The last two arguments switch the comparison of the exit code on and give the code expected.
    // The program ends with 3: compared with 3 it succeeds, with 0 it fails, and with the
    // comparison off the 3 does not matter.
    EXPECT_TRUE(EseguiProgramma(QStringLiteral("sh -c \"exit 3\""), QString(), true, vpNascosto, true, 3));
    EXPECT_FALSE(EseguiProgramma(QStringLiteral("sh -c \"exit 3\""), QString(), true, vpNascosto, true, 0));
    EXPECT_TRUE(EseguiProgramma(QStringLiteral("sh -c \"exit 3\""), QString(), true, vpNascosto, false, 0));
    EXPECT_FALSE(EseguiProgramma(QStringLiteral("programma_inesistente_kp7"), QString(), true));
    // Without waiting, too, a program that cannot be started must be told to the caller.
    EXPECT_FALSE(EseguiProgramma(QStringLiteral("programma_inesistente_kp7")));
    EXPECT_FALSE(EseguiProgramma(QStringLiteral("   ")));
}

TEST(EseguiProgramma, NessunaShellTraIParametri)
{
    QTemporaryDir dir;
    // Separators of a shell are plain characters of a parameter here.
    EXPECT_TRUE(EseguiProgramma(QStringLiteral("echo a; touch preso"), dir.path(), true));
    EXPECT_TRUE(EseguiProgramma(QStringLiteral("echo $(touch preso) `touch preso`"), dir.path(), true));
    // With a shell either command would have created this file. Here echo receives "a;", "touch"
    // and "preso" as plain words and just prints them.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("preso"))));
    // Quotes group, three of them stand for one.
    EXPECT_TRUE(EseguiProgramma(QStringLiteral("touch \"nome con spazi\" \"a\"\"\"b\""), dir.path(), true));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("nome con spazi"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("a\"b"))));
}

TEST(EseguiProgramma, SenzaAttesaRispondeSeEPartito)
{
    QTemporaryDir dir;
    EXPECT_TRUE(EseguiProgramma(QStringLiteral("touch staccato"), dir.path()));
    // At most 500 rounds of 10 ms, 5 seconds in all, since the call returns without waiting for
    // touch; the loop ends as soon as the file is there.
    for (int i = 0; i < 500 && !QFileInfo::exists(dir.filePath(QStringLiteral("staccato"))); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("staccato"))));
}

TEST(TCartelleSpeciali, CartelleSenzaEquivalenteVuoteTempPrivata)
{
    const TCartelleSpeciali &c = CartelleSpeciali();
    for (const QString &v : {c.DocsComuni(), c.Programmi(), c.ProgrammiComuni(), c.System(), c.Windows()})
        EXPECT_EQ(v, QString());
    const QString comune = c.ApplDataComune();
    EXPECT_TRUE(comune.isEmpty() || comune.endsWith(QLatin1Char('/')));
    EXPECT_NE(comune, c.ApplData());

    QTemporaryDir runtime;
    // Qt accepts a runtime folder only if it belongs to the user and has mode 0700.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // The reference c was taken before the variable changed, so the folder must be looked up at
    // each call and not remembered.
    EXPECT_EQ(c.Temp(), runtime.path() + QLatin1Char('/'));
    const QString f = c.NomeFileTemporaneo(QStringLiteral("KP7"));
    EXPECT_EQ(QFileInfo(f).absolutePath(), QDir(runtime.path()).absolutePath());
    // A runtime folder that cannot be had gives Qt's private fallback (0700, ours) or nothing.
    qputenv("XDG_RUNTIME_DIR", "/kp7/inesistente/runtime");
    const QString riserva = c.Temp();
    if (!riserva.isEmpty()) {
        EXPECT_EQ(QFileInfo(riserva).ownerId(), uint(geteuid()));
        // In Qt's flags 0x0077 covers the group and the others; none of those bits may be set.
        EXPECT_EQ(QFile::permissions(riserva) & 0x0077, QFile::Permissions());
    }
    // Reached even after a failed check, as the test uses EXPECT and no ASSERT.
    qunsetenv("XDG_RUNTIME_DIR");
}
