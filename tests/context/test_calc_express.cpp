// The formula evaluator: its grammar, functions and errors, and the bracketed formulas.
#include "context/calc_express.h"

#include "base/errori.h"
#include "base/formato.h"

#include <QtMath>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// The decimal separator of the process for one test, put back afterwards.
struct SeparatoreDecimale {
    // ImpostaSeparatoreDecimale returns the separator it replaces, which is kept in Vecchio for
    // the destructor.
    explicit SeparatoreDecimale(QChar c) : Vecchio(ImpostaSeparatoreDecimale(c)) {}
    // Runs on any exit from the test, early returns included. The separator is shared by the
    // process, and other tests here rely on the decimal comma.
    ~SeparatoreDecimale() { ImpostaSeparatoreDecimale(Vecchio); }
    QChar Vecchio;
};

// The value of a formula over x, y, z worth 2, 3, 0.5; NaN stands for "refused when set".
double Valore(const QString &formula, const std::vector<double> &valori = {2, 3, 0.5})
{
    TCalcExpress c;
    // The names come before the formula because SetFormula refuses a name it does not know. The
    // values given to calc follow this same order.
    c.SetVariables({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    try {
        c.SetFormula(formula);
    } catch (const EXError &) {
        return std::nan("");
    }
    // Outside the try on purpose: an error while calculating is not turned into NaN but ends the
    // test as a failure. NaN itself equals nothing, so a refused formula cannot pass a numeric
    // comparison either.
    return c.calc(valori);
}

// Returns the error text, or an empty string when the formula is accepted and calculated. Errors
// of calculation get the prefix "calc: ", so the tests can tell them from a formula refused when
// set, whose message comes back bare.
QString ErroreCalcolo(const QString &formula, const std::vector<double> &valori = {2, 3, 0.5})
{
    TCalcExpress c;
    c.SetVariables({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    try {
        c.SetFormula(formula);
        c.calc(valori);
    } catch (const EMathError &e) {
        // EMathError is tested before the more general EXError so that the prefix is not lost if
        // both handlers fit.
        return QStringLiteral("calc: ") + e.Message();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(CalcExpress, GrammaticaEPrecedenze)
{
    // The sign rows are easy to get wrong: in -2^2 the minus is part of the number, giving (-2)^2
    // = 4, while in -x^2 it applies to the finished power, giving -(2^2) = -4. Operators of equal
    // rank go from left to right, powers included. The step function counts zero as positive, so
    // h(0)*10 is 10.
    const struct {
        const char *formula;
        double atteso;
    } casi[] = {
        {"2+3*4", 14},
        {"(1+2)*3", 9},
        {"-2^2", 4},  // the sign is the number's
        {"-x^2", -4}, // the sign negates the term
        {"-(2)^2", -4},
        {"(-2)^2", 4},
        {"2^3^2", 64}, // (2^3)^2
        {"x^(y)", 8},
        {"x^y", 8},
        {"2^(-1)", 0.5}, // a signed number in parentheses is a number
        {"10-4-3", 3},
        {"64/4/2", 8},
        {"+x*3", 6},
        {"(-x)*y", -6},
        {"  X * Y ", 6}, // read in lower case, blanks skipped
        {"1e3+1", 1001},
        {"2E-2*100", 2},
        {"1,5*2", 3}, // the process's decimal separator
        {"3-(-2)", 5},
        {"sgn(0)+sign(-4)*10", -10},
        {"h(0)*10+heaviside(-0,5)", 10},
        {"0", 0},
    };
    for (const auto &c : casi)
        EXPECT_DOUBLE_EQ(Valore(QString::fromUtf8(c.formula)), c.atteso) << c.formula;
}

TEST(CalcExpress, FunzioniDellaTabella)
{
    // This x is the value of z in the formulas. Inside them x is still 2, which is why sqrt(x*8)
    // gives 4.
    const double x = 0.5;
    const struct {
        const char *formula;
        double atteso;
    } casi[] = {
        {"cos(z)", std::cos(x)},
        {"sin(z)", std::sin(x)},
        {"tg(z)", std::tan(x)},
        {"ctg(z)", 1 / std::tan(x)},
        {"abs(-z)", x},
        {"sgn(-z)", -1},
        {"sqrt(x*8)", 4},
        {"ln(exp(z))", x},
        {"exp(0)", 1},
        {"arcsin(z)", std::asin(x)},
        {"arccos(z)", std::acos(x)},
        {"arctg(z)", std::atan(x)},
        {"arcctg(z)", M_PI / 2 - std::atan(x)},
        {"sh(z)", (std::exp(x) - std::exp(-x)) / 2},
        {"ch(z)", (std::exp(x) + std::exp(-x)) / 2},
        {"th(z)", (std::exp(x) - std::exp(-x)) / (std::exp(x) + std::exp(-x))},
        {"cth(z)", (std::exp(x) + std::exp(-x)) / (std::exp(x) - std::exp(-x))},
        {"h(z-1)", 0},
    };
    for (const auto &c : casi)
        EXPECT_NEAR(Valore(QString::fromUtf8(c.formula)), c.atteso, 1e-12) << c.formula;
}

TEST(CalcExpress, FormuleRifiutate)
{
    const QString errore = QStringLiteral("Errore nella formula!");
    // A signed operand after an operator needs parentheses: 2^-3 is refused although 2^(-1) is
    // accepted. A parenthesised exponent may be a signed number or a variable but not a sum.
    // Multiplication is never implied, so 3(2) and 2x fail, and 1e999 fails because it exceeds the
    // range of a double.
    const char *rifiutate[] = {"",        "2+",    "((1)", "(1))", "1..2", "1,2,3", "x y",   "2^-3",
                               "x^(y+1)", "2*-3",  "2+-3", "1,",   "1e",   "1e+",   "sin x", "2 $ 3",
                               "()",      "sin()", "x^",   "3(2)", "2x",   "1e999"};
    for (const char *f : rifiutate)
        EXPECT_EQ(ErroreCalcolo(QString::fromUtf8(f)), errore) << f;
    // An unknown name has its own message, which quotes the name, instead of the general syntax
    // error.
    EXPECT_EQ(ErroreCalcolo(QStringLiteral("x*lar")), QStringLiteral("Variabile 'lar' non definita!"));

    // Deep nesting is a syntax error, not a crash; 256 levels are still a formula.
    EXPECT_EQ(
        ErroreCalcolo(QString(10000, QLatin1Char('(')) + QLatin1Char('1') + QString(10000, QLatin1Char(')'))),
        errore);
    // The deepest nesting checked as valid, and it must also give the right value.
    EXPECT_DOUBLE_EQ(
        Valore(QString(256, QLatin1Char('(')) + QStringLiteral("7") + QString(256, QLatin1Char(')'))), 7);
    // Length is limited as well as depth: 20001 terms without a single parenthesis are refused
    // with the same error.
    QString catena = QStringLiteral("1");
    for (int i = 0; i < 20000; ++i)
        catena += QStringLiteral("+1");
    EXPECT_EQ(ErroreCalcolo(catena), errore);

    // A failed formula leaves nothing to evaluate.
    TCalcExpress c;
    // An evaluator that never had a formula gives 0.
    EXPECT_DOUBLE_EQ(c.calc({}), 0);
    EXPECT_THROW(c.SetFormula(QStringLiteral("(1")), EXError);
    EXPECT_TRUE(c.Err);
    EXPECT_EQ(c.Bc, 1);
    // After a refused formula calc throws, where the unused evaluator above returned 0.
    EXPECT_THROW(c.calc({}), EXError);
    // Writing the names parses the formula again.
    c.SetFormula(QStringLiteral("0"));
    // The current formula is 0, which uses no names, so parsing it again succeeds with any list.
    c.SetVariables({QStringLiteral("a")});
    c.SetFormula(QStringLiteral("a+1"));
    EXPECT_DOUBLE_EQ(c.calc(std::vector<double>{2}), 3);
    // The formula is still a+1, so taking its variable away makes the new parse fail.
    EXPECT_THROW(c.SetVariables({}), EXError);
}

TEST(CalcExpress, ErroriDiCalcolo)
{
    // In these rows the formula is accepted and only the values make it fail: x/(y-3) divides by
    // 3-3, and (-8)^z asks for the square root of a negative number. The cosine of arccos(0) is
    // not exactly zero in a double, so tg must refuse arguments close to the pole and not only an
    // exact zero.
    const struct {
        const char *formula;
        const char *messaggio;
    } casi[] = {
        {"1/0", "divisione per zero"},
        {"x/(y-3)", "divisione per zero"},
        {"0^(-1)", "divisione per zero"},
        {"sqrt(-x)", "argomento non valido per sqrt"},
        {"ln(0)", "argomento non valido per ln"},
        {"ln(-1)", "argomento non valido per ln"},
        {"arcsin(x)", "argomento non valido per arcsin"},
        {"arccos(-x)", "argomento non valido per arccos"},
        {"tg(arccos(0))", "argomento non valido per tg"},
        {"ctg(0)", "argomento non valido per ctg"},
        {"cth(0)", "argomento non valido per cth"},
        {"(-8)^z", "argomento non valido per ^"},
        {"exp(1000)", "valore troppo grande"},
        {"1e300*1e300", "valore troppo grande"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(ErroreCalcolo(QString::fromUtf8(c.formula)),
                  QStringLiteral("calc: Errore nella formula: ") + QString::fromUtf8(c.messaggio))
            << c.formula;
    // A value missing for a variable.
    EXPECT_FALSE(ErroreCalcolo(QStringLiteral("z"), {1}).isEmpty());
}

TEST(CalcExpress, SeparatoreDecimalePunto)
{
    // Lasts until the end of the test, when the destructor restores the previous separator.
    SeparatoreDecimale punto(QLatin1Char('.'));
    EXPECT_DOUBLE_EQ(Valore(QStringLiteral("1.5*2")), 3);
    EXPECT_DOUBLE_EQ(Valore(QStringLiteral("2.5e1")), 25);
    // With the point in force the comma is no longer accepted; the two are not interchangeable.
    EXPECT_TRUE(std::isnan(Valore(QStringLiteral("1,5"))));
    EXPECT_TRUE(std::isnan(Valore(QStringLiteral("1..2"))));
}

TEST(CalcExpress, CalcolaEspressione)
{
    double r = -1;
    // Names and values are paired by position: LAR is 2000 and ALT is 500, so the first formula
    // gives 2000*500/1000 = 1000.
    const QStringList nomi{QStringLiteral("LAR"), QStringLiteral("ALT")};
    const std::vector<double> valori{2000, 500};
    EXPECT_TRUE(CalcolaEspressione(QStringLiteral("[LAR]*[ALT]/1000"), nomi, valori, r));
    EXPECT_DOUBLE_EQ(r, 1000);
    // Line breaks are blanks; names compare without case.
    EXPECT_TRUE(CalcolaEspressione(QStringLiteral("[lar]\r\n+ [Alt]"), nomi, valori, r));
    EXPECT_DOUBLE_EQ(r, 2500);
    // Tokens with a unit digit are names like any other.
    EXPECT_TRUE(CalcolaEspressione(QStringLiteral("[2#LAR]*2"), {QStringLiteral("2#LAR")},
                                   std::vector<double>{4}, r));
    EXPECT_DOUBLE_EQ(r, 8);

    // Syntax errors, unknown names and errors of calculation end alike, with false and a zero
    // result. [LAR]/([ALT]-500) fails only because ALT is 500, and [9#LAR] because the listed name
    // is LAR without a unit.
    const struct {
        const char *formula;
    } falliti[] = {{"1/0"}, {"[LAR]/([ALT]-500)"}, {"[9#LAR]"}, {"[#LAR]"}, {"[XYZ]"}, {""}, {"2+"}};
    for (const auto &c : falliti) {
        // Set again on each turn, so that the zero checked below must have been written by the
        // call.
        r = -1;
        EXPECT_FALSE(CalcolaEspressione(QString::fromUtf8(c.formula), nomi, valori, r)) << c.formula;
        EXPECT_EQ(r, 0) << c.formula;
    }
    // A bracket left open still names the value.
    EXPECT_TRUE(CalcolaEspressione(QStringLiteral("[LAR"), nomi, valori, r));
    EXPECT_DOUBLE_EQ(r, 2000);
    // A value that is not a number gives 0, and the call succeeds.
    EXPECT_TRUE(CalcolaEspressione(QStringLiteral("[LAR]"), nomi, std::vector<double>{std::nan(""), 1}, r));
    EXPECT_EQ(r, 0);

    // Fifty names.
    QStringList molti;
    std::vector<double> uno;
    QString somma;
    // Names such as M1 and M10 share their beginning, so a match on part of a name would spoil the
    // sum. Each value equals its index, and 0+1+...+49 is 49*50/2 = 1225.
    for (int i = 0; i < 50; ++i) {
        molti << QStringLiteral("M%1").arg(i);
        uno.push_back(i);
        somma += (i ? QStringLiteral("+[M%1]") : QStringLiteral("[M%1]")).arg(i);
    }
    EXPECT_TRUE(CalcolaEspressione(somma, molti, uno, r));
    EXPECT_DOUBLE_EQ(r, 1225);
}
