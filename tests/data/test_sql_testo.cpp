/*
 * Checks the text functions that the data code uses around SQL: quoting, splitting, rounding by a
 * number picture, filling query templates and reading select lists. No test needs a server; where
 * a connection is passed it has only its type set and is never opened. Many tests walk a table of
 * cases and print the input on failure, so a new rule usually means a new row. The long rounding
 * test has no fixed results: it derives them from FormatFloat and StrToFloat, and a change in
 * either moves the expected values too.
 */
#include "base/errori.h"
#include "base/formato.h"
#include "base/string_list.h"
#include "data/connection.h"
#include "data/sql_testo.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

TEST(SqlTesto, QuotedStrN)
{
    EXPECT_EQ(QuotedStrN(QStringLiteral("L'Aquila")), QStringLiteral("N'L''Aquila'"));
    EXPECT_EQ(QuotedStrN(QString()), QStringLiteral("N''"));
    EXPECT_EQ(QuotedStr(QStringLiteral("L'Aquila")), QStringLiteral("'L''Aquila'"));
    EXPECT_EQ(QuotedStr(QString()), QStringLiteral("''"));
    // Each of the two apostrophes is doubled and the delimiters are added, which makes six after
    // the N.
    EXPECT_EQ(QuotedStrN(QStringLiteral("''")), QStringLiteral("N''''''"));
}

TEST(SqlTesto, SuddividiTesto)
{
    struct Caso {
        const char *testo;
        const char *separatore;
        bool virgolette;
        QStringList attesi;
    };
    // A trailing separator yields a last empty piece, and an empty text yields one empty piece,
    // not none. With quotes honoured, a separator between them does not split, the quotes are
    // removed, and blanks at the end of a piece are cut while leading ones stay. Only the first
    // character of the separator counts: ";|" splits "x;y|z" at the semicolon alone. An empty
    // separator leaves the text whole.
    const Caso casi[] = {
        {"a|b|", "|", false, {"a", "b", ""}},
        {"\"a|b\"|c", "|", true, {"a|b", "c"}},
        {"\"a|b\"|c", "|", false, {"\"a", "b\"", "c"}},
        {"", "|", false, {""}},
        {"abc", "|", false, {"abc"}},
        {" a  | b\t|\"c \" ", "|", true, {" a", " b", "c"}},
        {"x;y|z", ";|", false, {"x", "y|z"}},
        {"x|y", "", false, {"x|y"}},
    };
    for (const Caso &c : casi) {
        // A new array for each case, so that pieces left by the one before cannot make a check
        // pass.
        std::array<QString, 101> a;
        const int n =
            SuddividiTesto(QString::fromUtf8(c.testo), QString::fromUtf8(c.separatore), a, c.virgolette);
        // Stops here on a wrong count, because the loop below would otherwise read past the end of
        // the expected list.
        ASSERT_EQ(n, c.attesi.size()) << c.testo;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(a[i], c.attesi[i]) << c.testo << " elemento " << i;
    }
}

TEST(SqlTesto, SuddividiTestoNonScriveOltreLArray)
{
    std::array<QString, 5> a;
    // A marker in every slot, so that a write beyond the three offered ones is noticed.
    a.fill(QStringLiteral("prima"));
    // Only the first three slots are offered: the rest are dropped and the count stops there.
    EXPECT_EQ(SuddividiTesto(QStringLiteral("a|b|c|d|e"), QStringLiteral("|"), std::span(a).first(3), false),
              3);
    // The last slot receives its own piece only, not the unsplit rest "c|d|e".
    EXPECT_EQ(a[2], QStringLiteral("c"));
    EXPECT_EQ(a[3], QStringLiteral("prima"));
    EXPECT_EQ(SuddividiTesto(QStringLiteral("a|b|c"), QStringLiteral("|"), std::span(a).first(3), false), 3);
    EXPECT_EQ(a[2], QStringLiteral("c"));
    // With no slot to write to, the count is 0 even though the text has one piece.
    EXPECT_EQ(SuddividiTesto(QStringLiteral("a"), QStringLiteral("|"), std::span<QString>(), false), 0);
}

TEST(SqlTesto, IntDaCifre)
{
    // The second argument, -1, is what comes back for anything but plain ASCII digits that fit an
    // int. So "-42" gives -1 because of its sign, 2147483648 because it is one too large, and the
    // Arabic digits although Unicode counts them as digits. Leading zeros are accepted.
    const std::pair<const char *, int> casi[] = {{"0042", 42},       {"42a", -1}, {"-42", -1},
                                                 {"", -1},           {" 42", -1}, {"2147483647", 2147483647},
                                                 {"2147483648", -1}, {"٤٢", -1}};
    for (const auto &[testo, atteso] : casi)
        EXPECT_EQ(IntDaCifre(QString::fromUtf8(testo), -1), atteso) << testo;
}

TEST(SqlTesto, ConversioniDiCaratteri)
{
    // The expected literal is split in two because "b" is a hexadecimal digit: written together,
    // "\x01b" would be read as one character.
    EXPECT_EQ(PipeInSeparatore(QStringLiteral("a|b||")), QStringLiteral("a\x01"
                                                                        "b\x01\x01"));
    EXPECT_EQ(VirgoleInPunti(QStringLiteral("1,5,6")), QStringLiteral("1.5.6"));
}

TEST(SqlTesto, PulisciNomeTabella)
{
    // A "dbo." in front and a ".db" at the end are removed in any case, and the name between keeps
    // its own. Both must match exactly at their end of the name, so "xdbo.Clienti.dbx" is left
    // alone.
    const std::pair<const char *, const char *> casi[] = {
        {"dbo.Clienti", "Clienti"},    {"Clienti.db", "Clienti"}, {"DBO.CLIENTI", "CLIENTI"},
        {"dbo.Clienti.DB", "Clienti"}, {"Clienti", "Clienti"},    {"xdbo.Clienti.dbx", "xdbo.Clienti.dbx"}};
    for (const auto &[nome, atteso] : casi)
        EXPECT_EQ(PulisciNomeTabella(QString::fromUtf8(nome)), QString::fromUtf8(atteso)) << nome;
}

TEST(SqlTesto, ArrotondaAlFormato)
{
    // The number of decimals comes from the picture, and an empty picture means six. A half is
    // rounded away from zero: 2.5 with "0" gives 3, not the even 2.
    EXPECT_DOUBLE_EQ(ArrotondaAlFormato(QStringLiteral("#,##0.00"), 1234.5678), 1234.57);
    EXPECT_DOUBLE_EQ(ArrotondaAlFormato(QString(), 1.23456789), 1.234568);
    EXPECT_DOUBLE_EQ(ArrotondaAlFormato(QStringLiteral("0"), 2.5), 3.0);
    EXPECT_DOUBLE_EQ(ArrotondaAlFormato(QStringLiteral("#,###"), 0.0), 0.0); // shows as nothing
    EXPECT_DOUBLE_EQ(ArrotondaAlFormato(QStringLiteral("#,##0.###"), -0.0004), 0.0);
}

// A plain picture is rounded without its text: the same double as writing the value with the picture
// and reading it back, on halves at every digit, negatives, large and tiny amounts and random ones;
// pictures with literals, sections or nothing before the point still go through the text.
TEST(SqlTesto, ArrotondaAlFormatoComeIlTesto)
{
    const auto perTesto = [](const QString &formato, double v) {
        QString f = formato.isEmpty() ? QStringLiteral("0.000000") : formato;
        // Commas are removed so that no thousands separators end up in the text that is read back.
        // As a result "0.0,0" behaves like two decimals.
        f.remove(QLatin1Char(','));
        QString s = FormatFloat(f, v);
        // A picture made only of optional digits writes nothing for zero, and an empty text could
        // not be read back as a number.
        if (s.isEmpty() && v == 0)
            s = QStringLiteral("0");
        return StrToFloat(s);
    };
    const QStringList formati{QString(), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("#,##0.00"),
                              QStringLiteral("#,##0.###"), QStringLiteral("0.0000"), QStringLiteral("#0.00000"),
                              QStringLiteral("0.0,0"), QStringLiteral("0."), QStringLiteral("0.000000000000")};
    std::vector<double> valori{0.0,       -0.0,       0.5,         1.005,        2.675,     1.115,       -2.675,
                               0.125,     -0.0049,    0.0050,      123456.785,   1e-9,      5e-7,        999999.995,
                               1.45e-5,   -33.3333335, 12345678901234.5, 99999999999999.95, 4.35, 0.285, 1e15 - 0.5};
    for (int cifre = 1; cifre <= 14; ++cifre)
        for (double base : {1.0, 7.0, 123.0}) {
            // Builds a half at the chosen decimal: base 1 with 2 digits gives 0.015, halfway
            // between 0.01 and 0.02. Its negative and its neighbouring doubles are added because a
            // shortcut in the rounding would go wrong there first.
            const double mezzo = (base + 0.5) / std::pow(10.0, cifre);
            valori.push_back(mezzo);
            valori.push_back(-mezzo);
            valori.push_back(std::nextafter(mezzo, 0.0));
            valori.push_back(std::nextafter(mezzo, 1.0));
        }
    // The seed is fixed, so a failing value turns up again on the next run.
    std::mt19937_64 caso(95);
    std::uniform_real_distribution<double> importi(-1e7, 1e7);
    for (int i = 0; i < 5000; ++i) {
        const double v = importi(caso);
        valori.push_back(v);
        // Places a half at the third decimal of a random amount: 12.34567 becomes 12.346 and then
        // 12.3465.
        valori.push_back(std::round(v * 1000) / 1000 + 0.0005);
    }
    for (const QString &f : formati)
        for (double v : valori) {
            const double atteso = perTesto(f, v);
            const double ottenuto = ArrotondaAlFormato(f, v);
            // Compares the bits, not just nearly equal values, since the quick path must give the
            // very same double as the text. Only the sign of a zero may differ.
            ASSERT_EQ(std::memcmp(&atteso, &ottenuto, sizeof(double)) == 0 || (atteso == 0 && ottenuto == 0), true)
                << f.toStdString() << " " << v << ": " << atteso << " / " << ottenuto;
        }

    // Pictures the text alone can round: a literal, two sections, nothing before the point.
    EXPECT_DOUBLE_EQ(ArrotondaAlFormato(QStringLiteral("#.##"), 0.3), 0.3);
    // 0.001 rounds to nothing with two optional decimals and leaves no digit to read. Only an
    // exact zero is allowed to have an empty text, so this one throws.
    EXPECT_THROW(ArrotondaAlFormato(QStringLiteral("#.##"), 0.001), EConvertError);
    EXPECT_THROW(ArrotondaAlFormato(QStringLiteral("0.00 EUR"), 1.5), EConvertError);
    // The negative section writes no sign of its own.
    EXPECT_DOUBLE_EQ(ArrotondaAlFormato(QStringLiteral("0.00;0.0"), -1.26), 1.3);
    // The picture is a plain one, so the path without text has to refuse a value that is not a
    // number by itself.
    EXPECT_THROW(ArrotondaAlFormato(QStringLiteral("0.00"), std::nan("")), EConvertError);
}

TEST(SqlTesto, EspandiMacroXSQL)
{
    struct Caso {
        const char *riga, *where, *order, *attesa;
    };
    // A block in braces survives only if it holds a macro whose clause is not empty; otherwise it
    // vanishes, while the blanks around it stay. Macro names are matched in upper case only, and
    // just the first occurrence is replaced, so "{XWHERE XWHERE}" gives "w XWHERE". Without a
    // closing brace the text is kept unexpanded and loses only the opening one.
    const Caso casi[] = {
        {"SELECT * FROM T {WHERE XWHERE} {ORDER BY XORDERBY}", "A = 1", "", "SELECT * FROM T WHERE A = 1 "},
        {"{WHERE XWHERE}{ORDER BY XORDERBY}", "", "Nome", "ORDER BY Nome"},
        {"A{senza macro}B", "w", "o", "AB"},
        {"{XWHERE XWHERE}", "w", "", "w XWHERE"},
        {"{where xwhere}", "w", "", ""},
        {"{XWHERE XORDERBY}", "", "o", "XWHERE o"},
        {"A {WHERE XWHERE", "w", "", "A WHERE XWHERE"},
        {"A {x} {WHERE XWHERE} B", "w", "", "A  WHERE w B"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(EspandiMacroXSQL(QString::fromUtf8(c.riga), QString::fromUtf8(c.where),
                                   QString::fromUtf8(c.order)),
                  QString::fromUtf8(c.attesa))
            << c.riga;
}

TEST(SqlTesto, EspandiXSQL)
{
    const QStringList modello = {QStringLiteral("SELECT * FROM Contatti"), QStringLiteral("{WHERE XWHERE}"),
                                 QStringLiteral("{ORDER BY XORDERBY}")};
    // The old line shows that the output list is replaced and not appended to. The ORDER BY line
    // of the template disappears completely because its clause is empty.
    QStringList righe = {QStringLiteral("vecchia")};
    EspandiXSQL(modello, righe, QStringLiteral("IdConto = 5"), QString());
    EXPECT_EQ(righe,
              QStringList({QStringLiteral("SELECT * FROM Contatti"), QStringLiteral("WHERE IdConto = 5")}));

    // A leading WHERE / ORDER BY of the clauses is dropped, in any case.
    EspandiXSQL(modello, righe, QStringLiteral("where IdConto = 5"), QStringLiteral("Order By Nome"));
    EXPECT_EQ(righe, QStringList({QStringLiteral("SELECT * FROM Contatti"),
                                  QStringLiteral("WHERE IdConto = 5"), QStringLiteral("ORDER BY Nome")}));

    // A line left with nothing but blanks after its block is removed is dropped too.
    EspandiXSQL({QStringLiteral("SELECT 1"), QStringLiteral("  {x} ")}, righe, QString(), QString());
    EXPECT_EQ(righe, QStringList({QStringLiteral("SELECT 1")}));
}

TEST(SqlTesto, TestaSQL)
{
    // The text is cut before the first WHERE or ORDER BY, together with one blank in front of it.
    // Carriage return and line feed each become a space, hence the two before FROM and the one
    // left after T.
    EXPECT_EQ(TestaSQL(QStringLiteral("SELECT *\r\nFROM T\r\nWHERE A = 1 ORDER BY B")),
              QStringLiteral("SELECT *  FROM T "));
    EXPECT_EQ(TestaSQL(QStringLiteral("select * from t where a = 1")), QStringLiteral("select * from t"));
    EXPECT_EQ(TestaSQL(QStringLiteral("SELECT * FROM T\tORDER BY B")), QStringLiteral("SELECT * FROM T"));
    EXPECT_EQ(TestaSQL(QStringLiteral("SELECT Dove\tFROM T")), QStringLiteral("SELECT Dove FROM T"));
    // Answers kept for the texts asked last: more texts than are kept, asked in turn twice, and texts of
    // one length, each keep their own head.
    for (int giro = 0; giro < 2; ++giro)
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(TestaSQL(QStringLiteral("SELECT C%1 FROM T%1 WHERE X = %1").arg(i % 10)),
                      QStringLiteral("SELECT C%1 FROM T%1").arg(i % 10))
                << giro << ' ' << i;
}

TEST(SqlTesto, AnalizzaSelect)
{
    struct Caso {
        const char *sql;
        QStringList righe;
        const char *primaTabella;
        int asterischi;
    };
    // Each expected line pairs a result column with its source as "name=table.column", aliases
    // resolved to tables; a star becomes "*1", "*2" and so on. In the first case COUNT(*) yields
    // no line and does not count as a star, and the bare star goes to the first table.
    const Caso casi[] = {
        {"SELECT C.IdConto, C.RagioneSociale AS Nome, COUNT(*) AS N, * FROM Clienti C "
         "INNER JOIN Destinazioni D ON D.IdConto = C.IdConto",
         {"IdConto=Clienti.IdConto", "Nome=Clienti.RagioneSociale", "*1=Clienti"},
         "Clienti",
         1},
        {"UPDATE T SET A = 1", {}, "", 0},
        {"SELECT C.*, D.* FROM Clienti C LEFT JOIN Destinazioni D ON D.IdConto = C.IdConto AND D.Tipo = 'X'",
         {"*1=Clienti", "*2=Destinazioni"},
         "Clienti",
         2},
        // Joins are followed through ON conditions with brackets; the alias is looked up without case.
        {"SELECT q.K, A.Nome Descrizione FROM A JOIN B ON (A.X = B.X) LEFT JOIN C Q ON Q.Y >= -1 WHERE 1 = 1",
         {"K=C.K", "Descrizione=A.Nome"},
         "A",
         0},
        // Tables after a comma are not followed: their alias stays as written.
        {"SELECT A.Nome, X.Y FROM Tab A, Altra X", {"Nome=Tab.Nome", "Y=X.Y"}, "Tab", 0},
        {"select\tnome as N\r\nfrom clienti where id = 1", {"N=clienti.nome"}, "clienti", 0},
        // An entry that goes on after its alias names no column; the next one still counts.
        {"SELECT A AS B C, D FROM T", {"D=T.D"}, "T", 0},
        // A literal in the list stops everything, FROM included.
        {"SELECT A, 'x' AS L, B FROM T", {"A=.A"}, "", 0},
        {"", {}, "", 0},
    };
    for (const Caso &c : casi) {
        TStringList righe;
        righe.Add(QStringLiteral("vecchia"));
        // Without a connection the table names are reported as the query writes them.
        const TAnalisiSelect r = AnalizzaSelect(nullptr, QString::fromUtf8(c.sql), righe);
        EXPECT_EQ(righe.Lista(), c.righe) << c.sql;
        EXPECT_EQ(r.PrimaTabella, QString::fromUtf8(c.primaTabella)) << c.sql;
        EXPECT_EQ(r.NumeroAsterischi, c.asterischi) << c.sql;
    }
}

TEST(SqlTesto, AnalizzaSelectNormalizzaPerIlServer)
{
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLServer);
    TStringList righe;
    const TAnalisiSelect r =
        AnalizzaSelect(&db, QStringLiteral("SELECT C.Nome, * FROM dbo.Clienti C"), righe);
    EXPECT_EQ(righe.Lista(),
              QStringList({QStringLiteral("Nome=Clienti.Nome"), QStringLiteral("*1=Clienti")}));
    // With a SQL Server connection "dbo." is removed from the names in the list, but the first
    // table keeps the form used in the query.
    EXPECT_EQ(r.PrimaTabella, QStringLiteral("dbo.Clienti"));
}
