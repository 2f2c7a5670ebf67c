/*
 * Exercises TStringList as a list of lines that can also be read as name=value pairs, as one text,
 * as comma-separated text and as a sorted list. Each test builds its own lists and checks both the
 * result of a call and the lines it leaves behind. The expected indexes depend on the order of the
 * calls, since edits move later lines.
 */
#include "base/string_list.h"

#include <gtest/gtest.h>

namespace {

TEST(TStringList, NomiEValori)
{
    TStringList l(QStringList({"Server=alfa", "utente=mario", "SERVER=beta", "senza uguale", "=vuoto", "Nota=a=b"}));
    EXPECT_EQ(l.Values("server"), "alfa");  // first match, case ignored
    EXPECT_EQ(l.IndexOfName("UTENTE"), 1);
    EXPECT_EQ(l.IndexOfName("senza uguale"), -1);
    // Only the first equals sign parts name from value, so the rest of the line, a=b, is the
    // value.
    EXPECT_EQ(l.Values("Nota"), "a=b");
    EXPECT_EQ(l.Names(4), "");
    EXPECT_EQ(l.Names(3), "");
    EXPECT_EQ(l.ValueFromIndex(5), "a=b");
    EXPECT_EQ(l.Values("manca"), "");

    // Only the first match changes, and the line takes the name as spelled in the call:
    // Server=alfa becomes SERVER=gamma.
    l.SetValues("SERVER", "gamma");
    EXPECT_EQ(l[0], "SERVER=gamma");
    EXPECT_EQ(l[2], "SERVER=beta");
    l.SetValues("Nuovo", "1");
    EXPECT_EQ(l[l.Count() - 1], "Nuovo=1");
    // An empty value removes the line, and the twin that followed becomes the match.
    l.SetValues("server", "");
    EXPECT_EQ(l.Values("Server"), "beta");
    l.SetValues("assente", "");
    // Six lines at the start, plus Nuovo, minus the removed one. Setting an absent name to an
    // empty value adds nothing.
    EXPECT_EQ(l.Count(), 6);

    TStringList cs(QStringList({"A=1", "a=2"}));
    // The setting governs both the look-up by name and IndexOf on whole lines.
    cs.SetCaseSensitive(true);
    EXPECT_EQ(cs.Values("a"), "2");
    EXPECT_EQ(cs.IndexOf("A=1"), 0);
    EXPECT_EQ(cs.IndexOf("a=1"), -1);
}

TEST(TStringList, Testo)
{
    TStringList l;
    l.SetText("uno\r\ndue\ntre\rquattro\r\n\r\n");
    // CR LF, LF and CR each end a line. The final break closes the empty line and does not open
    // another.
    EXPECT_EQ(l.Lista(), QStringList({"uno", "due", "tre", "quattro", ""}));
    EXPECT_EQ(l.Text(), "uno\r\ndue\r\ntre\r\nquattro\r\n\r\n");
    l.SetText("solo");
    EXPECT_EQ(l.Text(), "solo\r\n");
    l.SetText("");
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l.Text(), "");
}

TEST(TStringList, CommaText)
{
    const QStringList righe = {"semplice", "con spazio", "con,virgola", "con \"virgolette\"", "", "x=1"};
    TStringList l(righe);
    EXPECT_EQ(l.CommaText(), R"(semplice,"con spazio","con,virgola","con ""virgolette""",,x=1)");
    TStringList r;
    r.SetCommaText(l.CommaText());
    EXPECT_EQ(r.Lista(), righe);

    // Blanks part items outside quotes, as the platform reads them.
    r.SetCommaText("a b, \"c d\" ,e,");
    // A comma and the blanks around it count as one separator, but a comma at the end still opens
    // a last, empty item.
    EXPECT_EQ(r.Lista(), QStringList({"a", "b", "c d", "e", ""}));
    EXPECT_EQ(TStringList(QStringList({"a;b", "c"})).DelimitedText(';'), R"("a;b";c)");
}

TEST(TStringList, Ordinata)
{
    TStringList l(QStringList({"pera", "Mela", "banana"}));
    l.SetSorted(true);
    // The order ignores case; by character code Mela would come first.
    EXPECT_EQ(l.Lista(), QStringList({"banana", "Mela", "pera"}));
    EXPECT_EQ(l.Add("arancia"), 0);
    EXPECT_EQ(l.Add("mela"), 3);  // next to its twin
    l.Insert(0, "zucca");         // sorted lists place it themselves
    EXPECT_EQ(l.Lista(), QStringList({"arancia", "banana", "Mela", "mela", "pera", "zucca"}));
}

} // namespace
