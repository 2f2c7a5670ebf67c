/*
 * Exercises the conversion between file bytes and QString. Windows-1252 is tested on its own
 * first, then DecodificaTestoFile, which goes by the byte-order mark, and DecodificaTestoEsterno,
 * which also recognises UTF-8 without one. The file readers are checked on temporary files against
 * the same rules, and CodificaTestoFile is checked by decoding its output again. Accented text is
 * built with QString::fromUtf8, while input bytes are mostly spelled as escapes so that the
 * encoding under test is explicit.
 */
#include "base/testo_ansi.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TestoAnsi, Windows1252)
{
    // Between 80 and 9F the page has its own characters, such as the euro at 80; from A0 on, the
    // byte equals the Unicode code, as with E0 for à.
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
    // A character outside the page becomes one question mark and cannot be recovered.
    EXPECT_EQ(CodificaWindows1252(QString::fromUtf8("Ω中")), QByteArray("??"));
    // The length is given because the constructor would otherwise stop at the zero byte; decoding
    // must keep that byte as a character.
    const QByteArray nul("a\0b", 3);
    EXPECT_EQ(DecodificaWindows1252(nul).size(), 3);
}

TEST(TestoAnsi, MarcaDiOrdineDeiByte)
{
    EXPECT_EQ(DecodificaTestoFile(QByteArray("\xEF\xBB\xBF\xC3\xA0\xE2\x82\xAC")), QString::fromUtf8("à€"));
    // Low byte first: E0 00 is U+00E0 and AC 20 is U+20AC. The mark itself does not appear in the
    // result.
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
        // The inner block closes the file, so its contents are on disk before they are read back.
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("perch\xE9 \x80\r\n");
    }
    // Starts non-empty so that the reads are seen to replace it; the failed one below must leave
    // it empty, not holding the earlier text.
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
    // Every character here exists in Windows-1252, the euro and the dash included, so the text is
    // written in that page without a mark.
    EXPECT_EQ(CodificaTestoFile(latino), CodificaWindows1252(latino));
    const QString greco = QString::fromUtf8("Città Ω");
    // One omega is enough to turn the whole text into UTF-8. The mark is what lets
    // DecodificaTestoFile tell it from Windows-1252 afterwards.
    const QByteArray dati = CodificaTestoFile(greco);
    EXPECT_TRUE(dati.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(DecodificaTestoFile(dati), greco);
    EXPECT_EQ(DecodificaTestoFile(CodificaTestoFile(latino)), latino);
}

// An outside text file is read as its writer meant it: a mark decides, else bytes that are valid
// UTF-8 with non-ASCII characters are UTF-8 and anything else Windows-1252.
TEST(TestoAnsi, CodificaDeiFileEsterni)
{
    // The choice covers the whole text, so one bad sequence sends it all to Windows-1252. In ab C3
    // 28, C3 announces a second byte that 28 cannot be, and the result is abÃ(. The overlong pair
    // C0 AF is refused as UTF-8 in the same way.
    const struct {
        const char *caso;
        QByteArray dati;
        const char *atteso;
    } casi[] = {
        {"UTF-8 con marca", QByteArray("\xEF\xBB\xBF" "Societ\xC3\xA0 Cant\xC3\xB9"), "Società Cantù"},
        {"UTF-8 senza marca", QByteArray("Societ\xC3\xA0;Forl\xC3\xAC;\xE2\x82\xAC"), "Società;Forlì;€"},
        {"Windows-1252", QByteArray("Societ\xE0;Forl\xEC;\x80"), "Società;Forlì;€"},
        {"Windows-1252 che sembra UTF-8 a metà", QByteArray("Citt\xE0 \xC3"), "Città Ã"},
        {"ASCII", QByteArray("Rossi;Milano"), "Rossi;Milano"},
        {"UTF-8 non valido", QByteArray("ab\xC3\x28"), "abÃ("},
        {"UTF-8 troncato in fondo", QByteArray("Cant\xC3"), "CantÃ"},
        {"UTF-8 sovralungo", QByteArray("\xC0\xAF"), "À¯"},
        {"UTF-16 LE con marca", QByteArray("\xFF\xFE\xE0\x00", 4), "à"},
        {"vuoto", QByteArray(), ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(DecodificaTestoEsterno(c.dati), QString::fromUtf8(c.atteso)) << c.caso;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString percorso = dir.filePath("lead.csv");
    {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Ragione;Localit\xC3\xA0\r\nBar Sport;Cant\xC3\xB9\r\n");
    }
    QString testo;
    // Stops the test on failure, since the next checks need the text. The file has no mark, so
    // LeggiFileTestoEsterno has to recognise UTF-8 from the bytes alone.
    ASSERT_TRUE(LeggiFileTestoEsterno(percorso, testo));
    EXPECT_EQ(testo, QString::fromUtf8("Ragione;Località\r\nBar Sport;Cantù\r\n"));
    EXPECT_TRUE(TestoLeggibile(testo));
    EXPECT_FALSE(LeggiFileTestoEsterno(dir.filePath("manca.csv"), testo));
    // A workbook given for a text holds characters of code 0.
    EXPECT_FALSE(TestoLeggibile(DecodificaTestoEsterno(QByteArray("PK\x03\x04\x14\x00\x06\x00", 8))));
}
