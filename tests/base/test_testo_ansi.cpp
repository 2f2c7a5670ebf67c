#include "base/testo_ansi.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TestoAnsi, Windows1252)
{
    const std::pair<const char *, const char *> casi[] = {
        {"\x80", "€"},  {"\xE0", "à"},  {"\x92", "’"}, {"\x9C", "œ"},
        {"\xFF", "ÿ"},  {"\xA0", "\u00A0"}, {"abc", "abc"},
    };
    for (const auto &[byte, testo] : casi) {
        EXPECT_EQ(DecodificaWindows1252(QByteArray(byte)), QString::fromUtf8(testo)) << testo;
        EXPECT_EQ(CodificaWindows1252(QString::fromUtf8(testo)), QByteArray(byte)) << testo;
    }
    // The five codes the page leaves out go through unchanged both ways.
    EXPECT_EQ(DecodificaWindows1252(QByteArray("\x81\x9D")), QString(QChar(0x81)) + QChar(0x9D));
    EXPECT_EQ(CodificaWindows1252(QString(QChar(0x81))), QByteArray("\x81"));
    EXPECT_EQ(CodificaWindows1252(QString::fromUtf8("Ω中")), QByteArray("??"));
    const QByteArray nul("a\0b", 3);
    EXPECT_EQ(DecodificaWindows1252(nul).size(), 3);
}

TEST(TestoAnsi, MarcaDiOrdineDeiByte)
{
    EXPECT_EQ(DecodificaTestoFile(QByteArray("\xEF\xBB\xBF\xC3\xA0\xE2\x82\xAC")), QString::fromUtf8("à€"));
    EXPECT_EQ(DecodificaTestoFile(QByteArray("\xFF\xFE\xE0\x00\xAC\x20", 6)), QString::fromUtf8("à€"));
    EXPECT_EQ(DecodificaTestoFile(QByteArray("\xFE\xFF\x00\xE0\x20\xAC", 6)), QString::fromUtf8("à€"));
    // Without a mark even valid UTF-8 is read as Windows-1252.
    EXPECT_EQ(DecodificaTestoFile(QByteArray("\xC3\xA0")), QString::fromUtf8("Ã\u00A0"));
    EXPECT_EQ(DecodificaTestoFile(QByteArray()), QString());
}

TEST(TestoAnsi, LetturaFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString percorso = dir.filePath("t.txt");
    {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("perch\xE9 \x80\r\n");
    }
    QString testo = "x";
    EXPECT_TRUE(LeggiFileTesto(percorso, testo));
    EXPECT_EQ(testo, QString::fromUtf8("perché €\r\n"));
    EXPECT_FALSE(LeggiFileTesto(dir.filePath("manca.txt"), testo));
    EXPECT_TRUE(testo.isEmpty());
}

} // namespace

TEST(TestoAnsi, FileInWindows1252OUtf8ConMarcaSenzaPerdite)
{
    const QString latino = QString::fromUtf8("Città € – ok");
    EXPECT_EQ(CodificaTestoFile(latino), CodificaWindows1252(latino));
    const QString greco = QString::fromUtf8("Città Ω");
    const QByteArray dati = CodificaTestoFile(greco);
    EXPECT_TRUE(dati.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(DecodificaTestoFile(dati), greco);
    EXPECT_EQ(DecodificaTestoFile(CodificaTestoFile(latino)), latino);
}
