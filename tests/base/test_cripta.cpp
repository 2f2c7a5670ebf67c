/*
 * Checks the reversible scrambling of texts and of raw buffers. A text is wrapped in braces and
 * becomes two ASCII letters per character; the way back looks for those braces, so a text that was
 * never scrambled comes out as it went in. Texts that are too long or outside Windows-1252 raise
 * EXError. Buffers are scrambled in place by swapping the two halves of each byte.
 */
#include "base/cripta.h"

#include "base/errori.h"

#include <gtest/gtest.h>

namespace {
// An empty string passes too; the size check beside each use is what rules it out.
bool FormaCriptata(const QString &s)
{
    if (s.size() % 2 != 0)
        return false;
    for (QChar c : s)
        if (!c.isLetter() || c.unicode() > 0x7F)
            return false;
    return true;
}
}  // namespace

TEST(Cripta, TestoAndataERitorno)
{
    const QString casi[] = {
        QString(),
        QStringLiteral("password"),
        QStringLiteral("àèéìòù ÀÈÉ çñß"),
        QStringLiteral("€ 100,00"),
        QStringLiteral("a;b=c\"d'e{f}g\\h"),
        QStringLiteral("{}"),
        QString(LunghezzaMassimaCriptaTesto, QLatin1Char('x')),
        QString(LunghezzaMassimaCriptaTesto, QChar(0x20AC)),
    };
    for (const QString &t : casi) {
        const QString c = CriptaTesto(t);
        // The 2 added to the size is the pair of braces: "password" has 8 characters and gives 20
        // letters.
        EXPECT_EQ(c.size(), 2 * (t.size() + 2)) << qPrintable(t);
        EXPECT_TRUE(FormaCriptata(c)) << qPrintable(c);
        EXPECT_NE(c, t);
        EXPECT_EQ(DecriptaTesto(c), t) << qPrintable(t);
    }
    // The braces alone give four letters.
    EXPECT_EQ(CriptaTesto(QString()).size(), 4);
}

TEST(Cripta, TestoInChiaroPassaInvariato)
{
    const QString casi[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("Segreto1"),
        QStringLiteral("ABCDEFGH"),  // letters only, but no braced text behind them
        QStringLiteral("abcdefgh"),
        QStringLiteral("€€€€"),
        QStringLiteral("x ADE"),
        QString(2000, QLatin1Char('A')),
    };
    for (const QString &t : casi)
        EXPECT_EQ(DecriptaTesto(t), t) << qPrintable(t);
    // Unscrambling twice changes nothing more.
    const QString chiaro = DecriptaTesto(CriptaTesto(QStringLiteral("Segreto1")));
    EXPECT_EQ(DecriptaTesto(chiaro), chiaro);
}

TEST(Cripta, TestoTroppoLungoOFuoriPaginaSollevaSenzaTroncare)
{
    EXPECT_THROW(CriptaTesto(QString(LunghezzaMassimaCriptaTesto + 1, QLatin1Char('x'))), EXError);
    // A character Windows-1252 lacks would be stored as "?".
    EXPECT_THROW(CriptaTesto(QStringLiteral("Ω password")), EXError);
    // Outside the Basic Multilingual Plane, so the QString holds it as two surrogate units.
    EXPECT_THROW(CriptaTesto(QStringLiteral("😀")), EXError);
}

TEST(Cripta, ScambioDeiSemibyte)
{
    // The explicit length is needed because the second byte is zero and would end a C string.
    QByteArray b("\x1F\x00\xAB\xF0\x12", 5);
    CriptaBuffer(b, 4);
    EXPECT_EQ(b, QByteArray("\xF1\x00\xBA\x0F\x12", 5));  // the fifth byte is beyond the count
    DecriptaBuffer(b, 4);
    EXPECT_EQ(b, QByteArray("\x1F\x00\xAB\xF0\x12", 5));
    // More than 65535 bytes, so a 16-bit index or count would not reach the end.
    QByteArray tutto(70000, '\0');
    for (int i = 0; i < tutto.size(); ++i)
        tutto[i] = char(i * 7);
    const QByteArray originale = tutto;
    CriptaBuffer(tutto);
    // 69999 * 7 ends in the byte 0x09, which must come out as 0x90; without a count the whole
    // buffer is processed.
    EXPECT_EQ(uchar(tutto[69999]), uchar(((69999 * 7) & 0x0F) << 4 | ((69999 * 7) & 0xF0) >> 4));
    // The count is far above the 70000 bytes present and has to be limited to the array's size.
    DecriptaBuffer(tutto, 1 << 20);
    EXPECT_EQ(tutto, originale);
}
