/*
 * Exercises TIniFile as an editor of INI text: look-ups that ignore case, typed reads and writes,
 * and output that keeps untouched lines as they were. The in-memory tests work on the kTesto
 * sample, which IniDiProva loads into a new object each time, and compare single values or the
 * whole of GetText. The last two tests use a temporary folder: Scrivi puts raw bytes on disk, the
 * constructor loads them, UpdateFile writes the text back and Leggi fetches the bytes, so encoding
 * and line ends are compared exactly.
 */
#include "base/errori.h"
#include "base/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The sample packs the awkward cases together: a section and a key that return in another case, an
// empty value, a line without an equals sign, comments, and blanks around a name and its value.
// The expected results below depend on its exact order and spacing.
const char *const kTesto = "; impostazioni dell'utente\r\n"
                           "[Generale]\r\n"
                           "Nome = Mario  Rossi \r\n"
                           "; commento interno\r\n"
                           "Attivo=1\r\n"
                           "Vuoto=\r\n"
                           "nome=seconda\r\n"
                           "\r\n"
                           "[Colori Griglie]\r\n"
                           "ColoreSelezionatoS=$FF\r\n"
                           "Scala=1,25\r\n"
                           "riga senza uguale\r\n"
                           "\r\n"
                           "[generale]\r\n"
                           "Nome=doppione\r\n";

TIniFile IniDiProva()
{
    TIniFile ini;
    ini.SetText(QString::fromUtf8(kTesto));
    return ini;
}

TEST(TIniFile, LetturaSenzaRiguardoAlleMaiuscolePrimaCorrispondenza)
{
    const TIniFile ini = IniDiProva();
    // Blanks at both ends of the value go, the double blank inside stays. The first Nome wins over
    // both the later nome=seconda and the second [generale] section.
    EXPECT_EQ(ini.ReadString("GENERALE", "NOME", "x"), "Mario  Rossi");
    // A key that is present but empty gives the empty text; the default is only for a missing key
    // or section.
    EXPECT_EQ(ini.ReadString("Generale", "Vuoto", "x"), "");
    EXPECT_EQ(ini.ReadString("Generale", "Manca", "x"), "x");
    EXPECT_EQ(ini.ReadString("Manca", "Nome", "x"), "x");
    EXPECT_EQ(ini.ReadString("Generale", "; commento interno", "x"), "x");
    EXPECT_EQ(ini.ReadString("Colori Griglie", "riga senza uguale", "x"), "x");

    EXPECT_EQ(ini.ReadSections(), QStringList({"Generale", "Colori Griglie", "generale"}));
    // The argument is spelled exactly like the second section, yet the keys come from the first:
    // the match ignores case and stops at the first hit. Repeated keys are both listed, while the
    // comment is left out.
    EXPECT_EQ(ini.ReadSection("generale"), QStringList({"Nome", "Attivo", "Vuoto", "nome"}));
    EXPECT_EQ(ini.ReadSectionValues("Generale").Lista(),
              QStringList({"Nome=Mario  Rossi", "Attivo=1", "Vuoto=", "nome=seconda"}));
    EXPECT_TRUE(ini.ReadSection("Manca").isEmpty());

    EXPECT_TRUE(ini.SectionExists("colori griglie"));
    EXPECT_FALSE(ini.SectionExists("Colori"));
    EXPECT_TRUE(ini.ValueExists("Generale", "vuoto"));
    EXPECT_FALSE(ini.ValueExists("Generale", "Manca"));
}

TEST(TIniFile, ValoriTipizzati)
{
    TIniFile ini = IniDiProva();
    // A leading dollar sign marks hexadecimal, so $FF is 15*16+15 = 255.
    EXPECT_EQ(ini.ReadInteger("Colori Griglie", "ColoreSelezionatoS", 0), 255);
    EXPECT_EQ(ini.ReadInteger("Generale", "Nome", 7), 7);
    // For a number an empty value counts as unreadable and gives the default, unlike ReadString,
    // which returns the empty text.
    EXPECT_EQ(ini.ReadInteger("Generale", "Vuoto", 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Colori Griglie", "Scala", 0), 1.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Generale", "Nome", 2.5), 2.5);

    // A boolean is read through its integer value and anything but zero is true, so -3 and $10
    // (16) both count.
    const std::pair<const char *, bool> booleani[] = {{"1", true}, {"0", false}, {"-3", true}, {"$10", true}};
    for (const auto &[testo, atteso] : booleani) {
        ini.WriteString("B", "v", testo);
        // The default passed is the opposite of the expected value, so falling back to it by
        // mistake would fail the check.
        EXPECT_EQ(ini.ReadBool("B", "v", !atteso), atteso) << testo;
    }
    // Not an integer: the default, whatever the text says.
    ini.WriteString("B", "v", "True");
    EXPECT_TRUE(ini.ReadBool("B", "v", true));
    EXPECT_FALSE(ini.ReadBool("B", "v", false));

    ini.WriteBool("B", "v", true);
    ini.WriteInteger("B", "n", -42);
    ini.WriteFloat("B", "f", 0.5);
    // The key v was written several times above but appears once, in its first position. True is
    // stored as 1 and the float with a decimal comma.
    EXPECT_EQ(ini.ReadSectionValues("B").Lista(), QStringList({"v=1", "n=-42", "f=0,5"}));
}

TEST(TIniFile, ScritturaConservaIlTestoIntatto)
{
    TIniFile ini = IniDiProva();
    ini.WriteString("GENERALE", "attivo", "0");              // existing key keeps its spelling
    ini.WriteString("Generale", "Nuova", " con spazi ");     // goes before the blank line
    ini.WriteString("Nuova Sezione", "Chiave", "valore");    // new section at the end
    // Only the Scala line goes; the line without an equals sign next to it stays where it is.
    ini.DeleteKey("Colori Griglie", "SCALA");
    // Deleting from a section that does not exist changes nothing and does not create the section,
    // as the full text below shows.
    ini.DeleteKey("Manca", "x");
    EXPECT_EQ(ini.GetText(), QString::fromUtf8("; impostazioni dell'utente\r\n"
                                               "[Generale]\r\n"
                                               "Nome = Mario  Rossi \r\n"
                                               "; commento interno\r\n"
                                               "Attivo=0\r\n"
                                               "Vuoto=\r\n"
                                               "nome=seconda\r\n"
                                               "Nuova= con spazi \r\n"
                                               "\r\n"
                                               "[Colori Griglie]\r\n"
                                               "ColoreSelezionatoS=$FF\r\n"
                                               "riga senza uguale\r\n"
                                               "\r\n"
                                               "[generale]\r\n"
                                               "Nome=doppione\r\n"
                                               "[Nuova Sezione]\r\n"
                                               "Chiave=valore\r\n"));

    // Erasing removes every section of the name, so the later twin does not surface.
    ini.EraseSection("generale");
    EXPECT_FALSE(ini.SectionExists("Generale"));
    EXPECT_EQ(ini.ReadString("Generale", "Nome", "x"), "x");
    EXPECT_EQ(ini.ReadSections(), QStringList({"Colori Griglie", "Nuova Sezione"}));
}

TEST(TIniFile, TestoNonModificatoTornaUguale)
{
    // LF-only text comes back with CR LF; nothing else changes.
    TIniFile ini;
    ini.SetText("[A]\nx = 1\n  ;c\n\n[B]\ny=2");
    // The last line, which had no line end, gains one too. Indentation and the blanks around the
    // equals sign survive because only reading trims them.
    EXPECT_EQ(ini.GetText(), "[A]\r\nx = 1\r\n  ;c\r\n\r\n[B]\r\ny=2\r\n");
    EXPECT_EQ(IniDiProva().GetText(), QString::fromUtf8(kTesto));

    TIniFile vuoto;
    vuoto.SetText(QString());
    // An empty text stays empty rather than turning into a lone line end.
    EXPECT_EQ(vuoto.GetText(), "");
    EXPECT_TRUE(vuoto.ReadSections().isEmpty());
}

// Returns the raw bytes, without text-mode translation, so that CR LF can be compared. A file that
// cannot be opened gives an empty array, which then fails against the non-empty contents expected
// by the callers.
QByteArray Leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failure here ends
// this helper only, and the calling test goes on. The file is closed when f goes out of scope, so
// the data can be read as soon as the call returns.
void Scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

TEST(TIniFile, FileNellaCodificaLetta)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // No byte-order mark: Windows-1252 in and out.
    const QString ansi = dir.filePath("ansi.ini");
    Scrivi(ansi, "[Sezione]\r\nPrezzo=\x80 5\r\nCitt\xE0=s\xEC\r\n");
    TIniFile a(ansi);
    EXPECT_EQ(a.ReadString("Sezione", "Prezzo", ""), QString::fromUtf8("€ 5"));
    EXPECT_EQ(a.ReadString("Sezione", QString::fromUtf8("città"), ""), QString::fromUtf8("sì"));
    a.WriteString("Sezione", "Nota", QString::fromUtf8("però"));
    a.UpdateFile();
    EXPECT_EQ(Leggi(ansi), QByteArray("[Sezione]\r\nPrezzo=\x80 5\r\nCitt\xE0=s\xEC\r\nNota=per\xF2\r\n"));

    // UTF-8 with its mark stays so.
    const QString utf8 = dir.filePath("utf8.ini");
    Scrivi(utf8, "\xEF\xBB\xBF[S]\nk=\xE2\x82\xAC\n");
    TIniFile u(utf8);
    EXPECT_EQ(u.ReadString("S", "k", ""), QString::fromUtf8("€"));
    // This letter does not exist in Windows-1252, so it survives only if the file is written back
    // as UTF-8. Its bytes C5 9D in the comparison below prove that.
    u.WriteString("S", "k2", QString::fromUtf8("ŝ"));
    u.UpdateFile();
    EXPECT_EQ(Leggi(utf8), QByteArray("\xEF\xBB\xBF[S]\r\nk=\xE2\x82\xAC\r\nk2=\xC5\x9D\r\n"));

    // A file that does not exist reads as empty and is created on update.
    const QString nuovo = dir.filePath("nuovo.ini");
    TIniFile n(nuovo);
    EXPECT_TRUE(n.ReadSections().isEmpty());
    EXPECT_EQ(n.FileName(), nuovo);
    n.WriteInteger("Config", "Scanner", 1);
    n.UpdateFile();
    EXPECT_EQ(Leggi(nuovo), QByteArray("[Config]\r\nScanner=1\r\n"));
}

TEST(TIniFile, FileIlleggibileOScritturaImpossibile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder in place of the file: nothing to read, and writing fails with a message.
    TIniFile ini(dir.path());
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ini.WriteString("S", "k", "v");
    // Loading the folder was silent, with an empty result; the failure to write is what raises the
    // exception.
    EXPECT_THROW(ini.UpdateFile(), EXError);

    TIniFile senzaNome;
    EXPECT_THROW(senzaNome.UpdateFile(), EXError);

    TIniFile inCartellaMancante(QDir(dir.path()).filePath("manca/x.ini"));
    try {
        // Nothing was changed in this object, yet UpdateFile still tries to write and does not
        // create the missing folder.
        inCartellaMancante.UpdateFile();
        // Reached only when no exception came; without it the test would pass in silence.
        FAIL() << "nessuna eccezione";
    } catch (const EXError &e) {
        EXPECT_TRUE(e.Message().startsWith("Impossibile scrivere il file")) << e.Message().toStdString();
    }
}

} // namespace
