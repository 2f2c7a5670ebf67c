#include "base/cella_testo.h"

#include <gtest/gtest.h>

// A cell a spreadsheet would run as a formula is written as text behind an apostrophe; every other
// text is written as it is.
TEST(CellaTesto, FormulePrecedutaDaApostrofo)
{
    const std::pair<const char *, const char *> casi[] = {
        {"=HYPERLINK(\"http://x\";\"clic\")", "'=HYPERLINK(\"http://x\";\"clic\")"},
        {"=cmd|'/C calc'!A0", "'=cmd|'/C calc'!A0"},
        {"+39 030 123456", "'+39 030 123456"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"},
        {"Rossi & Figli", "Rossi & Figli"},
        {"Bar =Sport", "Bar =Sport"},
        {"'già testo", "'già testo"},
        {"", ""},
    };
    for (const auto &[testo, atteso] : casi)
        EXPECT_EQ(CellaTestoProtetta(QString::fromUtf8(testo)), QString::fromUtf8(atteso)) << testo;
}
