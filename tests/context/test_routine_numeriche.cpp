/*
 * Checks rounding, currency conversion, decimal formats and the validation of Italian VAT numbers
 * and tax codes. Rounding is tested twice: against tables of exact literals, and bit for bit
 * against slow reference versions that format a value as text and read it back. The currency tests
 * replace the global configuration and the table of accounting years in a fixture, which restores
 * both afterwards. The validators are fed codes whose check characters are computed here by
 * separate helpers, so a mistake would have to be made in both places to go unseen.
 */
#include "base/errori.h"
#include "base/formato.h"
#include "context/record_ditta.h"
#include "context/routine_numeriche.h"
#include "data/client_dataset.h"
#include "data/formati.h"

#include <QMap>
#include <bit>
#include <cstdint>
#include <iomanip>
#include <iterator>
#include <random>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace
{

// The calculation is kept as a function, so it runs inside VerificaTabella, next to the comparison
// that prints its description.
struct Caso {
    const char *descrizione;
    std::function<double()> calcolo;
    double atteso;
};

void VerificaTabella(const std::vector<Caso> &casi)
{
    // EXPECT_EQ allows no tolerance, but it treats -0.0 and 0.0 as equal; the sign of a zero is
    // checked only through StessoDouble.
    for (const Caso &c : casi)
        EXPECT_EQ(c.calcolo(), c.atteso) << c.descrizione;
}

double Percentuale(int n, double importo, double aliquota)
{
    // The start value of -1 makes an output that was never written show up as a wrong result.
    double r = -1;
    CalcolaPercentuale(r, n, importo, aliquota);
    return r;
}

std::pair<double, double> Scorporo(int n, double importo, double aliquota)
{
    // Taxable amount first, VAT second; the table's cases depend on this order when they pick
    // .first or .second.
    double imponibile = -1, iva = -1;
    ScorporaIvaImporto(n, imponibile, iva, importo, aliquota);
    return {imponibile, iva};
}

// Expects EMathError whose message names the operation.
template <typename F> void AttesoErrore(F &&f, const QString &operazione)
{
    // Only EMathError is caught, so an exception of another type still fails the test. The angle
    // brackets make the match exact: a message naming <ArrotondaEccesso> does not satisfy a search
    // for <Arrotonda>.
    try {
        f();
        ADD_FAILURE() << "nessun errore per " << operazione.toStdString();
    } catch (const EMathError &e) {
        EXPECT_TRUE(e.Message().contains(QLatin1Char('<') + operazione + QLatin1Char('>'))) << e.what();
    }
}

} // namespace

// Halves go away from zero, and values pass through seven decimals first: 2.67499999 becomes
// 2.6750000 and then 2.68, while 2.674999 stays below the half and gives 2.67. ArrotondaMultiplo
// takes 1 for up, -1 for truncation and 0 for nearest: 0.13 / 0.05 is 2.6, so 3 steps and 0.15.
// With no decimals, percentages and VAT go up to the next unit: 10% of 101 is 10.1 and gives 11,
// and the VAT in 100 at 22% is 18.03 and gives 19, leaving 81.
TEST(Arrotondamenti, RisultatiCifraPerCifra)
{
    // Literals are compared exactly: the routines must give the double nearest the decimal result.
    VerificaTabella({
        {"Arrotonda 2 2.675", [] { return Arrotonda(2, 2.675); }, 2.68},
        {"Arrotonda 2 -2.675", [] { return Arrotonda(2, -2.675); }, -2.68},
        {"Arrotonda 2 1.005", [] { return Arrotonda(2, 1.005); }, 1.01},
        {"Arrotonda 0 0.5", [] { return Arrotonda(0, 0.5); }, 1},
        {"Arrotonda 0 -0.5", [] { return Arrotonda(0, -0.5); }, -1},
        {"Arrotonda 0 2.5", [] { return Arrotonda(0, 2.5); }, 3},
        {"Arrotonda 2 2.67499999 (pre-rounding to 7)", [] { return Arrotonda(2, 2.67499999); }, 2.68},
        {"Arrotonda 2 2.674999", [] { return Arrotonda(2, 2.674999); }, 2.67},
        {"Arrotonda 4 1234567.12345", [] { return Arrotonda(4, 1234567.12345); }, 1234567.1235},
        {"Arrotonda 2 -0.001", [] { return Arrotonda(2, -0.001); }, 0},
        {"Tronca 2 1.999", [] { return Tronca(2, 1.999); }, 1.99},
        {"Tronca 2 -1.999", [] { return Tronca(2, -1.999); }, -1.99},
        {"Tronca 2 1.15 (binary 114.999...)", [] { return Tronca(2, 1.15); }, 1.15},
        {"Tronca 0 2.99999999999", [] { return Tronca(0, 2.99999999999); }, 3},
        {"Tronca 3 0.0019", [] { return Tronca(3, 0.0019); }, 0.001},
        {"ArrotondaEccesso 2 1.001", [] { return ArrotondaEccesso(2, 1.001); }, 1.01},
        {"ArrotondaEccesso 2 -1.001", [] { return ArrotondaEccesso(2, -1.001); }, -1.01},
        {"ArrotondaEccesso 2 1.0000000001", [] { return ArrotondaEccesso(2, 1.0000000001); }, 1},
        {"ArrotondaEccesso 2 1.1 (binary 110.00000000000001)", [] { return ArrotondaEccesso(2, 1.1); }, 1.1},
        {"ArrotondaEccesso 0 -0.2", [] { return ArrotondaEccesso(0, -0.2); }, -1},
        {"ArrotondaEccesso 0 0", [] { return ArrotondaEccesso(0, 0); }, 0},
        {"ArrotondaMultiplo up 7.2 by 5", [] { return ArrotondaMultiplo(1, 2, 7.2, 5); }, 10},
        {"ArrotondaMultiplo trunc 7.2 by 5", [] { return ArrotondaMultiplo(-1, 2, 7.2, 5); }, 5},
        {"ArrotondaMultiplo round 7.2 by 5", [] { return ArrotondaMultiplo(0, 2, 7.2, 5); }, 5},
        {"ArrotondaMultiplo round 7.5 by 5", [] { return ArrotondaMultiplo(0, 2, 7.5, 5); }, 10},
        {"ArrotondaMultiplo round 0.13 by 0.05", [] { return ArrotondaMultiplo(0, 2, 0.13, 0.05); }, 0.15},
        {"ArrotondaMultiplo up -7.2 by 5", [] { return ArrotondaMultiplo(1, 2, -7.2, 5); }, -10},
        {"ArrotondaMultiplo no multiple, up", [] { return ArrotondaMultiplo(1, 2, 1.231, 0); }, 1.24},
        {"ArrotondaMultiplo no multiple, trunc", [] { return ArrotondaMultiplo(-1, 2, 1.239, 0); }, 1.23},
        {"ArrotondaMultiplo other mode", [] { return ArrotondaMultiplo(5, 2, 1.239, 0); }, 1.239},
        {"ArrotondaSe on", [] { return ArrotondaSe(true, 2, 2.675); }, 2.68},
        {"ArrotondaSe off", [] { return ArrotondaSe(false, 2, 2.675); }, 2.675},
        {"CalcolaPercentuale 0 101 10", [] { return Percentuale(0, 101, 10); }, 11},
        {"CalcolaPercentuale 0 -101 10", [] { return Percentuale(0, -101, 10); }, -11},
        {"CalcolaPercentuale 0 100 10", [] { return Percentuale(0, 100, 10); }, 10},
        {"CalcolaPercentuale 2 101 10", [] { return Percentuale(2, 101, 10); }, 10.1},
        {"CalcolaPercentuale 2 33.33 22", [] { return Percentuale(2, 33.33, 22); }, 7.33},
        {"CalcolaPercentuale 2 10.05 50", [] { return Percentuale(2, 10.05, 50); }, 5.03},
        {"Scorporo 2 122 22: IVA", [] { return Scorporo(2, 122, 22).second; }, 22},
        {"Scorporo 2 122 22: imponibile", [] { return Scorporo(2, 122, 22).first; }, 100},
        {"Scorporo 2 100 22: IVA", [] { return Scorporo(2, 100, 22).second; }, 18.03},
        {"Scorporo 2 100 22: imponibile", [] { return Scorporo(2, 100, 22).first; }, 81.97},
        {"Scorporo 0 100 22: IVA up to a unit", [] { return Scorporo(0, 100, 22).second; }, 19},
        {"Scorporo 0 100 22: imponibile", [] { return Scorporo(0, 100, 22).first; }, 81},
        {"Scorporo 2 -122 22: IVA", [] { return Scorporo(2, -122, 22).second; }, -22},
        {"Scorporo 2 100 0: IVA", [] { return Scorporo(2, 100, 0).second; }, 0},
    });
}

TEST(Arrotondamenti, ConfrontaValoriAiDecimali)
{
    // Both values are rounded before they are compared: at two decimals 1.004 and 1.001 are both
    // 1.00 and so equal, while 1.005 becomes 1.01 and is greater than 1. A negative count stands
    // for six decimals, which is why 0.0000004 equals 0 and 0.0000006 does not.
    struct {
        int n;
        double x, y;
        int atteso;
    } casi[] = {
        {2, -5, -3, -1},       {2, -3, -5, 1},        {2, 1.004, 1.001, 0},  {2, 1.005, 1.0, 1},
        {-1, 0.0000004, 0, 0}, {-1, 0.0000006, 0, 1}, {-3, 1.0000004, 1, 0}, {0, -0.5, 0, -1},
        {2, -0.004, 0, 0},     {0, 1e20, 1e19, 1},
    };
    for (const auto &c : casi)
        EXPECT_EQ(ConfrontaValori(c.n, c.x, c.y), c.atteso) << c.n << " " << c.x << " " << c.y;
}

namespace
{

// The rounding as it was first written: the value formatted by a picture and read back. It is
// the reference the arithmetic must match bit for bit.
double RipassaTesto(const QString &picture, double valore)
{
    double letto = 0;
    // An unreadable text is recorded as a failure but does not stop the run, so the remaining
    // values are still compared.
    if (!TryStrToFloat(FormatFloat(picture, valore), letto))
        ADD_FAILURE() << "non leggibile " << valore;
    return letto;
}

QString PictureDecimali(int n)
{
    // Two decimals give "0.00"; zero or a negative count gives "0", a whole number.
    return n > 0 ? QStringLiteral("0.") + QString(n, u'0') : QStringLiteral("0");
}

double ArrotondaTesto(int n, double v)
{
    // The inner pass rounds to seven decimals and the outer one to n. Both are needed: a single
    // pass at two decimals would turn 2.67499999 into 2.67 instead of 2.68.
    return RipassaTesto(PictureDecimali(n), RipassaTesto(PictureDecimali(7), v));
}

double TroncaTesto(int n, double v)
{
    const double p = std::pow(10.0, n);
    // The scaled value is cleaned at seven decimals before it is cut. 1.15 * 100 is
    // 114.99999999999999 in binary; without the pass through text it would be cut to 114 and give
    // 1.14.
    return std::trunc(RipassaTesto(PictureDecimali(7), v * p)) / p;
}

int ConfrontaTesto(int n, double x, double y)
{
    if (n < 0)
        n = 6;
    // The integer part is padded with 29 zeros, which vanish when the text is read back; only the
    // decimals of the picture affect the comparison.
    const QString picture = QString(29, u'0') + (n > 0 ? QStringLiteral(".") + QString(n, u'0') : QString());
    const double a = RipassaTesto(picture, x);
    const double b = RipassaTesto(picture, y);
    return a > b ? 1 : (a < b ? -1 : 0);
}

double EccessoTesto(int n, double v)
{
    const double p = std::pow(10.0, n);
    const double s = RipassaTesto(PictureDecimali(7), v * p);
    const double t = std::trunc(s);
    // A remainder that disappears at six decimals counts as none, so a value that is already whole
    // is not pushed up by binary noise. 1.001 * 100 is 100.1, which differs from 100 and goes on
    // to the next step.
    if (ConfrontaTesto(6, t, s) == 0)
        return t / p;
    // The step goes away from zero on both sides: 100.1 becomes 101 and then 1.01, and -0.2 at no
    // decimals becomes -1.
    return (s >= 0 ? t + 1 : t - 1) / p;
}

// Random amounts, halves at every decimal digit and their neighbours, large and tiny magnitudes,
// ties beyond the fifteenth digit: both signs of each.
std::vector<double> ValoriDiConfronto()
{
    std::vector<double> v;
    // The fixed seed repeats the same sequence at each run, so a difference that is found can be
    // reproduced with the same standard library.
    std::mt19937_64 gen(70);
    std::uniform_int_distribution<std::int64_t> cifre(0, 999999999);
    std::uniform_int_distribution<int> decimali(0, 9);
    for (int i = 0; i < 3000; ++i)
        v.push_back(double(cifre(gen)) / std::pow(10.0, decimali(gen)));
    std::uniform_real_distribution<double> reale(0, 1e7);
    for (int i = 0; i < 1000; ++i)
        v.push_back(reale(gen));
    for (int d = 0; d <= 12; ++d) {
        for (int m = 0; m < 60; ++m) {
            // Places a 5 just after decimal d: with d = 2 and m = 1 it is 38.5 / 100 = 0.385. The
            // two adjacent doubles follow because they are where a rounding off by one binary step
            // shows first.
            const double meta = (double(m * 37 + 1) + 0.5) / std::pow(10.0, d);
            v.push_back(meta);
            v.push_back(std::nextafter(meta, 0.0));
            v.push_back(std::nextafter(meta, 1e300));
        }
    }
    for (double x : {2.675, 1.005, 1.15, 1.1, 0.5, 0.05, 0.005, 0.0000005, 0.00000005, 0.045, 1.0000000001,
                     2.67499999, 2.674999, 999999.995, 9999999999.995, 99999999999999.5, 999999999999999.0,
                     123456789012345.5, 12345678901234.25, 1234567890123.125, 4503599627370496.5,
                     9007199254740993.0, 1e15, 1e16, 1e17, 9.99999999999999e17, 1e18, 1.5e18, 1e20, 1e22, 1e23,
                     1e25, 1e100, 1e300, 1e-5, 1e-7, 1e-8, 1e-20, 1e-300, 5e-324, 0.0})
        v.push_back(x);
    // Steps through the powers of ten from 1e-12 to 1e20 with factors on or just beside 1, 5 and
    // 10, where a rounding changes digit or carries into a new one.
    for (int e = -12; e <= 20; ++e)
        for (double m : {1.0, 4.999999999999, 5.0, 5.000000000001, 9.999999999999999})
            v.push_back(m * std::pow(10.0, e));
    // The count is taken before the loop because the loop itself appends; testing against v.size()
    // would never end.
    const std::size_t positivi = v.size();
    for (std::size_t i = 0; i < positivi; ++i)
        v.push_back(-v[i]);
    return v;
}

bool StessoDouble(double a, double b)
{
    // Comparing the bits tells -0.0 from 0.0, which == does not, so the arithmetic must also give
    // a zero the sign that the text gives it.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

TEST(Arrotondamenti, AritmeticaComeIlTestoRiletto)
{
    const std::vector<double> valori = ValoriDiConfronto();
    // Stops the test if the generator is ever cut down so far that the comparison would pass for
    // lack of values.
    ASSERT_GE(valori.size(), 10000u);
    int differenze = 0;
    auto confronta = [&](const char *nome, int n, double v, double nuovo, double vecchio) {
        // The counter goes up only on a mismatch, and it goes on counting after twenty while the
        // messages stop. The final check on differenze therefore sees every mismatch without
        // flooding the log.
        if (!StessoDouble(nuovo, vecchio) && ++differenze <= 20)
            ADD_FAILURE() << nome << " " << n << " " << std::setprecision(17) << v << ": " << nuovo << " invece di "
                          << vecchio;
    };
    // Every value at two decimals, the commonest, and at one more of the digits in turn, with the
    // truncations at that digit: the reference is slow, and each digit still meets over a
    // thousand values.
    const int decimali[] = {-1, 0, 1, 3, 4, 5, 6, 7, 8, 10};
    const int decimaliConfronto[] = {-1, 0, 2, 4};
    for (std::size_t i = 0; i < valori.size(); ++i) {
        const double v = valori[i];
        const int n = decimali[i % std::size(decimali)];
        confronta("Arrotonda", 2, v, Arrotonda(2, v), ArrotondaTesto(2, v));
        confronta("Arrotonda", n, v, Arrotonda(n, v), ArrotondaTesto(n, v));
        // The truncations multiply by a power of ten and raise EMathError on overflow, as with
        // Tronca(2, 1e308); an exception here would end the whole comparison. The negative count
        // is left to Arrotonda alone.
        if (n >= 0 && std::fabs(v) * std::pow(10.0, n) <= 1e300) {
            confronta("Tronca", n, v, Tronca(n, v), TroncaTesto(n, v));
            confronta("ArrotondaEccesso", n, v, ArrotondaEccesso(n, v), EccessoTesto(n, v));
        }
        // Against another value, or against the next double.
        const int c = decimaliConfronto[i % std::size(decimaliConfronto)];
        // Since i % 4 already picks the decimals, the partner changes every four values, so each
        // count of decimals meets both kinds. Indexes 0 to 3 are compared with the next double, 4
        // to 7 with a distant value of the list.
        const double altro = (i / 4) % 2 ? valori[(i * 7919 + 1) % valori.size()] : std::nextafter(v, 1e300);
        if (ConfrontaValori(c, v, altro) != ConfrontaTesto(c, v, altro) && ++differenze <= 20)
            ADD_FAILURE() << "ConfrontaValori " << c << " " << std::setprecision(17) << v << " " << altro;
    }
    // A half at each digit, at that digit, with its two neighbours, both signs.
    for (int d = 0; d <= 10; ++d)
        for (int m = 0; m < 60; ++m) {
            // These are the halves of ValoriDiConfronto again, but there a value meets only two
            // decimals and one digit chosen by its index. Here each half is rounded at the digit
            // where it is a tie.
            const double meta = (double(m * 37 + 1) + 0.5) / std::pow(10.0, d);
            for (double x : {meta, std::nextafter(meta, 0.0), std::nextafter(meta, 1e300)})
                for (double v : {x, -x})
                    confronta("Arrotonda", d, v, Arrotonda(d, v), ArrotondaTesto(d, v));
        }
    EXPECT_EQ(differenze, 0);
}

TEST(Arrotondamenti, ErroriDiCalcoloInvecediZero)
{
    // The failures come from different places: an input that is not finite, a product too large
    // (1e308 * 100), a power of ten too large (10 to the 400th) and a quotient too large (1e308 /
    // 1e-308). Each must raise an error that names the routine called, not one used inside it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    AttesoErrore([&] { Arrotonda(2, nan); }, QStringLiteral("Arrotonda"));
    AttesoErrore([&] { Tronca(2, inf); }, QStringLiteral("Tronca"));
    AttesoErrore([&] { Tronca(2, 1e308); }, QStringLiteral("Tronca"));
    AttesoErrore([&] { ArrotondaEccesso(400, 1); }, QStringLiteral("ArrotondaEccesso"));
    AttesoErrore([&] { ArrotondaMultiplo(0, 2, 1e308, 1e-308); }, QStringLiteral("ArrotondaMultiplo"));
    AttesoErrore([&] { ConfrontaValori(2, nan, 0); }, QStringLiteral("ConfrontaValori"));
    AttesoErrore([&] { Percentuale(2, inf, 10); }, QStringLiteral("CalcolaPercentuale"));

    // A rate of -100 would turn the whole amount into VAT.
    double imponibile = 7, iva = 7;
    try {
        ScorporaIvaImporto(2, imponibile, iva, 100, -100);
        ADD_FAILURE() << "aliquota -100 accettata";
    } catch (const EMathError &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Errore in <ScorporaIvaImporto>: divisione per zero con aliquota <-100>"));
    }
    // Both outputs still hold the 7 they started with: the error must come before either is
    // written, so a caller that catches it keeps its own values.
    EXPECT_EQ(imponibile, 7);
    EXPECT_EQ(iva, 7);
}

namespace
{

// A company with accounts in lire up to 2001 and in euro from 2002, the lira, the euro and the mark as
// euro-area currencies.
class Divise : public ::testing::Test
{
  protected:
    // The configuration and the table of years are globals, so they are saved first and then
    // rebuilt from default values. A field not set below then holds its default, whatever an
    // earlier test left there.
    void SetUp() override
    {
        FApplConfig = ApplConfig;
        FDatiProtCont = DatiProtCont;
        FNumDatiProtCont = NumDatiProtCont;
        ApplConfig = TApplConfig();
        ApplConfig.DivisaLire = QStringLiteral("LIT");
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.EsercizioEURO = 2002;
        ApplConfig.CambioEURO = 1936.27;
        ApplConfig.DiviseUE[0] = {QStringLiteral("EUR"), 1};
        ApplConfig.DiviseUE[1] = {QStringLiteral("LIT"), 1936.27};
        ApplConfig.DiviseUE[2] = {QStringLiteral("DEM"), 1.95583};
        ApplConfig.MaxDiviseUE = 3;
        NumDatiProtCont = 0;
        for (int anno = 2000; anno <= 2003; ++anno) {
            // The slot is cleared before it is filled because it may still hold data from before
            // the test. Years 2000 to 2003 take slots 0 to 3, in the order in which the lookups
            // meet them.
            TDatiProtCont &e = DatiProtCont[NumDatiProtCont++];
            e = TDatiProtCont();
            e.Esercizio = anno;
            e.DataInizio = EncodeDate(anno, 1, 1);
            e.DataFine = EncodeDate(anno, 12, 31);
            e.IdDivisa = anno < 2002 ? ApplConfig.DivisaLire : ApplConfig.DivisaEuro;
        }
    }
    // GoogleTest calls this after a failed assertion too, so the globals return to their former
    // state in either case.
    void TearDown() override
    {
        ApplConfig = FApplConfig;
        DatiProtCont = FDatiProtCont;
        NumDatiProtCont = FNumDatiProtCont;
    }

    // One date for each set of rules: before the euro, a year kept in lire and a year kept in
    // euro. No entry of the table covers 1998.
    const TDateTime Pre1999 = EncodeDate(1998, 6, 1);
    const TDateTime AnnoLire = EncodeDate(2000, 6, 1);
    const TDateTime AnnoEuro = EncodeDate(2002, 6, 1);

  private:
    TApplConfig FApplConfig;
    // The whole array is copied, not just the slots in use, so that TearDown can put it back with
    // one assignment.
    std::array<TDatiProtCont, 101> FDatiProtCont;
    int FNumDatiProtCont = 0;
};

} // namespace

TEST_F(Divise, ClassificazioneEdEsercizi)
{
    // The home currency changes with day 36161, which is 1 January 1999: before it the euro counts
    // as foreign, from then on the lira does, even though the accounts stay in lire until 2001.
    EXPECT_TRUE(IsDivisaEstera(QStringLiteral("EUR"), Pre1999));
    EXPECT_FALSE(IsDivisaEstera(QStringLiteral("LIT"), Pre1999));
    EXPECT_TRUE(IsDivisaEstera(QStringLiteral("LIT"), 36161));
    EXPECT_FALSE(IsDivisaEstera(QStringLiteral("EUR"), 36161));

    // The mark sits at index 2 of DiviseUE, but before 1999 it is not to be found; -1 means the
    // same as for a currency missing from the table.
    EXPECT_EQ(IndiceDivisaUE(QStringLiteral("DEM"), Pre1999), -1);
    EXPECT_EQ(IndiceDivisaUE(QStringLiteral("DEM"), AnnoLire), 2);
    EXPECT_EQ(IndiceDivisaUE(QStringLiteral("USD"), AnnoLire), -1);

    EXPECT_FALSE(EsercizioInEuro(2001, 0));
    EXPECT_TRUE(EsercizioInEuro(2002, 0));
    // With year 0 the date alone picks the entry: 1 June 2002 falls within the year 2002, which is
    // kept in euro.
    EXPECT_TRUE(EsercizioInEuro(0, AnnoEuro));
    EXPECT_FALSE(EsercizioInEuro(0, AnnoLire));
    EXPECT_FALSE(EsercizioInEuro(1990, Pre1999)); // no year matches
    // The year number wins when it comes first in the table.
    EXPECT_FALSE(EsercizioInEuro(2000, AnnoEuro));

    EXPECT_EQ(IdMonetaConto(2001), QStringLiteral("LIT"));
    EXPECT_EQ(IdMonetaConto(2002), QStringLiteral("EUR"));
    // When no year is given, FlMonetaConto decides: euro while it is set, lira once it is cleared
    // below.
    EXPECT_EQ(IdMonetaConto(0), QStringLiteral("EUR"));
    EXPECT_TRUE(IsMonetaConto(QStringLiteral("LIT"), 2000));
    ApplConfig.FlMonetaConto = false;
    EXPECT_TRUE(IsMonetaConto(QStringLiteral("LIT"), 0));
    // An EsercizioEURO of 0 means that the accounts never moved to the euro, so even 2005 is kept
    // in lire.
    ApplConfig.EsercizioEURO = 0;
    EXPECT_EQ(IdMonetaConto(2005), QStringLiteral("LIT"));
}

TEST_F(Divise, FattoriEConversioni)
{
    const auto LIT = QStringLiteral("LIT"), EUR = QStringLiteral("EUR"), USD = QStringLiteral("USD"),
               DEM = QStringLiteral("DEM");
    // Before 1999 the rate is itself the factor. Afterwards rates are units of currency per euro,
    // and the factor is what one unit is worth in the accounts: 1 / 1.25 = 0.8 in a euro year,
    // 1936.27 / 1.1 in a lira year. So 100 USD become 80, or 100 * 1936.27 / 1.1 = 176024.5 and
    // then 176025 lire. ConvertiInMonetaConto rounds even an amount already in the accounting
    // currency, while ConvertiDaMonetaConto returns it unchanged.
    VerificaTabella({
        {"fattore before 1999 is the rate", [&] { return FattoreCambioMonetaConto(USD, 1500, Pre1999); },
         1500},
        {"fattore lira, lira year", [&] { return FattoreCambioMonetaConto(LIT, 1936.27, AnnoLire); }, 1},
        {"fattore euro, lira year", [&] { return FattoreCambioMonetaConto(EUR, 1, AnnoLire); }, 1936.27},
        {"fattore USD, lira year", [&] { return FattoreCambioMonetaConto(USD, 1.1, AnnoLire); },
         1936.27 / 1.1},
        {"fattore USD no rate, lira year", [&] { return FattoreCambioMonetaConto(USD, 0, AnnoLire); }, 1},
        {"fattore euro, euro year", [&] { return FattoreCambioMonetaConto(EUR, 1, AnnoEuro); }, 1},
        {"fattore euro no rate, euro year", [&] { return FattoreCambioMonetaConto(EUR, 0, AnnoEuro); }, 1},
        {"fattore USD, euro year", [&] { return FattoreCambioMonetaConto(USD, 1.25, AnnoEuro); }, 0.8},
        {"fattore DEM, euro year", [&] { return FattoreCambioMonetaConto(DEM, 1.95583, AnnoEuro); },
         1 / 1.95583},
        {"fattore USD no rate, euro year", [&] { return FattoreCambioMonetaConto(USD, 0, AnnoEuro); }, 0},
        {"fattore DEM no rate, euro year", [&] { return FattoreCambioMonetaConto(DEM, 0, AnnoEuro); },
         1.95583},
        {"in: accounting currency rounded",
         [&] { return ConvertiInMonetaConto(EUR, 2, 10.005, 1, AnnoEuro); }, 10.01},
        {"in: USD", [&] { return ConvertiInMonetaConto(USD, 2, 100, 1.25, AnnoEuro); }, 80},
        {"in: DEM", [&] { return ConvertiInMonetaConto(DEM, 2, 100, 1.95583, AnnoEuro); }, 51.13},
        {"in: USD in a lira year", [&] { return ConvertiInMonetaConto(USD, 0, 100, 1.1, AnnoLire); }, 176025},
        {"in: nothing to convert", [&] { return ConvertiInMonetaConto(USD, 2, 0, 0, AnnoEuro); }, 0},
        {"da: accounting currency unchanged",
         [&] { return ConvertiDaMonetaConto(EUR, 2, 10.005, 1, AnnoEuro); }, 10.005},
        {"da: USD", [&] { return ConvertiDaMonetaConto(USD, 2, 80, 1.25, AnnoEuro); }, 100},
        {"da: DEM", [&] { return ConvertiDaMonetaConto(DEM, 2, 51.13, 1.95583, AnnoEuro); }, 100},
    });
    // A rate of 0 is an error only when there is something to convert; the table above expects a
    // plain 0 for an amount of 0 with the same rate.
    AttesoErrore([&] { ConvertiDaMonetaConto(USD, 2, 80, 0, AnnoEuro); },
                 QStringLiteral("ConvertiDaMonetaConto"));
    AttesoErrore([&] { ConvertiInMonetaConto(USD, 2, 80, 0, AnnoEuro); },
                 QStringLiteral("ConvertiInMonetaConto"));
    AttesoErrore([&] { ConvertiInMonetaConto(USD, 2, 80, 0, Pre1999); },
                 QStringLiteral("ConvertiInMonetaConto"));
}

TEST(DecimaliDivisa, LetturaMaschereEFormati)
{
    TXCustomClientDataSet divise;
    // The fields have to be defined before CreateDataSet, which builds the empty table from them.
    // LeggiDecimaliDivisa receives only this dataset, so the names here must be the ones it looks
    // up.
    divise.FieldDefs.Add(QStringLiteral("IdDivisa"), ftWideString, 3);
    divise.FieldDefs.Add(QStringLiteral("DecValore"), ftInteger);
    divise.FieldDefs.Add(QStringLiteral("DecPrezzo"), ftInteger);
    divise.CreateDataSet();
    for (auto [id, v, p] : {std::tuple{"EUR", 2, 5}, std::tuple{"JPY", 0, 2}}) {
        divise.Append();
        divise.FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QString::fromLatin1(id));
        divise.FieldByName(QStringLiteral("DecValore"))->SetAsInteger(v);
        divise.FieldByName(QStringLiteral("DecPrezzo"))->SetAsInteger(p);
        divise.Post();
    }
    int v = -1, p = -1;
    EXPECT_TRUE(LeggiDecimaliDivisa(divise, QStringLiteral("JPY"), v, p));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(p, 2);
    // A missing currency returns false and also clears both outputs: p held 2 from the yen and has
    // to become 0.
    EXPECT_FALSE(LeggiDecimaliDivisa(divise, QStringLiteral("USD"), v, p));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(p, 0);

    QString display, edit;
    // The display mask shows a fixed number of decimals, while the edit mask leaves out trailing
    // zeros through "#". With no decimals neither has a point.
    MaschereDecimali(0, display, edit);
    EXPECT_EQ(display + u'|' + edit, QStringLiteral("#,##0|0"));
    MaschereDecimali(3, display, edit);
    EXPECT_EQ(display + u'|' + edit, QStringLiteral("#,##0.000|0.###"));

    TKFormati formati;
    // Values get three decimals and prices none, so swapped arguments would show. The edit masks
    // begin with "#", unlike the "0" that MaschereDecimali gives, so the two routines cannot
    // simply share one mask.
    ImpostaFormatiDivisa(&formati, 3, 0);
    EXPECT_EQ(formati.GetDecimali(fnValoreES), 3);
    EXPECT_EQ(formati.GetDisplay(fnValoreES), QStringLiteral("#,##0.000"));
    EXPECT_EQ(formati.GetEdit(fnValoreES), QStringLiteral("#.###"));
    EXPECT_EQ(formati.GetDecimali(fnPrezzoES), 0);
    EXPECT_EQ(formati.GetDisplay(fnPrezzoES), QStringLiteral("#,##0"));
    EXPECT_EQ(formati.GetEdit(fnPrezzoES), QStringLiteral("#"));

    QString testo = QStringLiteral("x");
    // The text uses Italian separators, and halves go away from zero, so -1234.5 becomes -1.235. A
    // NaN gives an empty text here, where Arrotonda throws.
    FormattaImporto(2, testo, 1234567.891);
    EXPECT_EQ(testo, QStringLiteral("1.234.567,89"));
    FormattaImporto(0, testo, -1234.5);
    EXPECT_EQ(testo, QStringLiteral("-1.235"));
    FormattaImporto(2, testo, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(testo, QString());
}

namespace
{

// The eleventh digit of a VAT number: the Luhn check over the first ten.
QString PartitaIvaValida(const QString &dieci)
{
    // Digits at odd indexes are doubled, less 9 when the double exceeds 9. For 1234567890 the
    // plain digits add up to 25 and the doubled ones to 4 + 8 + 3 + 7 + 0 = 22; the sum is 47, and
    // 3 brings it to 50, giving 12345678903.
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        int d = dieci.at(i).digitValue();
        if (i % 2 == 1)
            d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        somma += d;
    }
    // The outer remainder is for sums that are already multiples of ten: ten zeros give 10 - 0 =
    // 10, which has to become the digit 0.
    return dieci + QString::number((10 - somma % 10) % 10);
}

// The check letter of a tax code, from the published odd and even value tables.
QChar CarattereControllo(const QString &quindici)
{
    static const QMap<QChar, int> dispari = {
        {u'0', 1},  {u'1', 0},  {u'2', 5},  {u'3', 7},  {u'4', 9},  {u'5', 13}, {u'6', 15}, {u'7', 17},
        {u'8', 19}, {u'9', 21}, {u'A', 1},  {u'B', 0},  {u'C', 5},  {u'D', 7},  {u'E', 9},  {u'F', 13},
        {u'G', 15}, {u'H', 17}, {u'I', 19}, {u'J', 21}, {u'K', 2},  {u'L', 4},  {u'M', 18}, {u'N', 20},
        {u'O', 11}, {u'P', 3},  {u'Q', 6},  {u'R', 8},  {u'S', 12}, {u'T', 14}, {u'U', 16}, {u'V', 10},
        {u'W', 22}, {u'X', 25}, {u'Y', 24}, {u'Z', 23}};
    // Even indexes are the odd positions of the code, since positions count from 1, and take their
    // value from the table; the others count as the digit itself or as the letter's distance from
    // A. For RSSMRA80A01H501 the two groups give 61 and 37; 98 % 26 is 20, the letter U.
    int somma = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = quindici.at(i);
        if (i % 2 == 0)
            somma += dispari.value(c);
        else
            somma += c.isDigit() ? c.digitValue() : c.unicode() - u'A';
    }
    return QChar(u'A' + somma % 26);
}

QString CodiceValido(const QString &quindici)
{
    return quindici + CarattereControllo(quindici);
}

} // namespace

TEST(Controlli, PartitaIva)
{
    const auto IT = QStringLiteral("IT");
    // Results are 0 for a valid number, -1 for a wrong one, 1 for an empty one and 2 for a country
    // other than "IT".
    EXPECT_EQ(ControllaPartitaIva(QStringLiteral("12345678903"), IT), 0);
    EXPECT_EQ(ControllaPartitaIva(QStringLiteral("12345678901"), IT), -1);
    for (const char *dieci : {"0000000000", "0123456789", "9876543210", "5555555555", "0743110157"}) {
        const QString valida = PartitaIvaValida(QString::fromLatin1(dieci));
        EXPECT_EQ(ControllaPartitaIva(valida, IT), 0) << dieci;
        QString alterata = valida;
        // Only one check digit fits any ten digits, so the next one is certainly wrong; the
        // remainder turns 9 into 0 and keeps it a digit.
        alterata[10] = QChar(u'0' + (alterata.at(10).digitValue() + 1) % 10);
        EXPECT_EQ(ControllaPartitaIva(alterata, IT), -1) << dieci;
        // A doubled digit swapped with its neighbour changes the sum unless both sides weigh the same.
        if (valida.at(0) != valida.at(1)) {
            QString scambiata = valida;
            std::swap(scambiata[0], scambiata[1]);
            const int d0 = valida.at(0).digitValue(), d1 = valida.at(1).digitValue();
            auto pesato = [](int d) { return d * 2 > 9 ? d * 2 - 9 : d * 2; };
            // The swap goes unnoticed only for the pair 0 and 9, as 0 + 9 equals 9 + 0 when a
            // doubled 9 still weighs 9.
            const bool invariata = d0 + pesato(d1) == d1 + pesato(d0);
            EXPECT_EQ(ControllaPartitaIva(scambiata, IT), invariata ? 0 : -1) << dieci;
        }
    }
    EXPECT_EQ(ControllaPartitaIva(QStringLiteral("1234567890"), IT), -1);
    EXPECT_EQ(ControllaPartitaIva(QStringLiteral("123456789031"), IT), -1);
    EXPECT_EQ(ControllaPartitaIva(QStringLiteral("1234567890A"), IT), -1);
    EXPECT_EQ(ControllaPartitaIva(QStringLiteral(" 2345678903"), IT), -1);
    EXPECT_EQ(ControllaPartitaIva(QString(), IT), 1);
    EXPECT_EQ(ControllaPartitaIva(QStringLiteral("12345678903"), QString()), 2);
    // The country is examined before the number and in capitals only: "it" already gives 2, and an
    // empty number with "DE" gives 2 rather than 1.
    EXPECT_EQ(ControllaPartitaIva(QStringLiteral("xyz"), QStringLiteral("it")), 2);
    EXPECT_EQ(ControllaPartitaIva(QString(), QStringLiteral("DE")), 2);
}

// The codes of people whose codes would coincide: digits replaced from the right by the letters
// "LMNPQRSTUV" (0 to 9), with the check letter recomputed on the letters' values.
TEST(Controlli, CodiceFiscaleOmocodia)
{
    // Within this test the name hides the Caso used by VerificaTabella.
    struct Caso {
        const char *codice;
        bool valido;
        const char *nota;
    };
    // Replacing the last digit 1 with M raises its value from 0 to 18, so the sum goes from 98 to
    // 116 and the check letter from U to M. The row with A in that place carries the letter V,
    // which does match its sum (99), so it must be refused for the A itself.
    const Caso casi[] = {
        {"RSSMRA80A01H501U", true, "plain"},
        {"RSSMRA80A01H50MM", true, "one digit replaced"},
        {"RSSMRA80A01H5LMX", true, "two digits replaced"},
        {"RSSMRAULALMHRLMD", true, "all seven replaced"},
        {"RSSMRA80AL1H501F", true, "one replaced in the middle"},
        {"RSSMRA80A01H50AV", false, "A is no digit"},
        {"RSSMRAK0A01H501D", false, "K is no digit"},
        {"RSSMRA80A01H5LMU", false, "check letter of the plain code"},
        {"RSSMRAULALMHRLME", false, "wrong check letter"},
        {"BNCLRA85T45F205L", true, "plain"},
        {"BNCLRA85T45F20RG", true, "one digit replaced"},
        {"BNCLRA85T45F2LRR", true, "two digits replaced"},
        {"BNCLRAURTQRFNLRW", true, "all seven replaced"},
        {"BNCLRAW5T45F205O", false, "W is no digit"},
        {"BNCLRA85T45F2ORU", false, "O is no zero"},
        {"BNCLRA85T45F2LRS", false, "wrong check letter"},
        {"VRDGPP13R10B293P", true, "plain"},
        {"VRDGPP13R10B29PL", true, "one digit replaced"},
        {"VRDGPP13R10B2VPX", true, "two digits replaced"},
        {"VRDGPPMPRMLBNVPE", true, "all seven replaced"},
        {"VRDGPP13RM0B293A", true, "one replaced in the middle"},
        {"VRDGPP13R10B29AJ", false, "A is no digit"},
        {"VRDGPPMPRMLBNVPF", false, "wrong check letter"},
        {"rssmra80a01h50mm", false, "lower case"},
    };
    for (const Caso &c : casi) {
        const QString codice = QString::fromLatin1(c.codice);
        EXPECT_EQ(ControllaCodiceFiscale(codice), c.valido) << c.codice << ": " << c.nota;
        // The table's check letters agree with the published value tables.
        if (c.valido) {
            EXPECT_EQ(CarattereControllo(codice.left(15)), codice.at(15)) << c.codice;
        }
    }
}

TEST(Controlli, CodiceFiscale)
{
    EXPECT_EQ(CarattereControllo(QStringLiteral("RSSMRA80A01H501")), u'U'); // the helper's own check
    EXPECT_TRUE(ControllaCodiceFiscale(QStringLiteral("RSSMRA80A01H501U")));
    for (const char *quindici :
         {"BNCLRA85T45F205", "VRDGPP13R10B293", "ZZZZZZ99Z99Z999", "AAAAAA00A00A000"}) {
        const QString valido = CodiceValido(QString::fromLatin1(quindici));
        EXPECT_TRUE(ControllaCodiceFiscale(valido)) << quindici;
        EXPECT_TRUE(ControllaCodiceFiscale(valido + QStringLiteral("XYZ"))) << "only 16 characters count";
        QString sbagliato = valido;
        // Moves the check letter on by one, with Z going back to A, so it stays a capital letter
        // and only the sum can give it away.
        sbagliato[15] = QChar(u'A' + (sbagliato.at(15).unicode() - u'A' + 1) % 26);
        EXPECT_FALSE(ControllaCodiceFiscale(sbagliato)) << quindici;
        EXPECT_FALSE(ControllaCodiceFiscale(valido.left(15))) << quindici;
        EXPECT_FALSE(ControllaCodiceFiscale(valido.toLower())) << quindici;
    }
    // Where a digit belongs only the ten letters standing for digits are taken, even with a
    // matching check letter.
    for (int pos : {7, 8, 10, 11, 13, 14, 15}) {
        for (char16_t lettera = u'A'; lettera <= u'Z'; ++lettera) {
            QString q = QStringLiteral("RSSMRA80A01H501");
            q[pos - 1] = QChar(lettera);
            const bool cifra = QStringLiteral("LMNPQRSTUV").contains(QChar(lettera));
            EXPECT_EQ(ControllaCodiceFiscale(CodiceValido(q)), cifra) << pos << ' ' << char(lettera);
        }
    }
    // Digits are accepted anywhere.
    EXPECT_TRUE(ControllaCodiceFiscale(CodiceValido(QStringLiteral("123456789012345"))));
    // The helper gives a check letter even for a hyphen, counting it as 45 - 65 = -20, so the code
    // is complete in form and the hyphen is what has to be refused.
    EXPECT_FALSE(ControllaCodiceFiscale(CodiceValido(QStringLiteral("RSS-RA80A01H501"))));
    EXPECT_FALSE(ControllaCodiceFiscale(QStringLiteral("RSSMRA80A01H501u")));
}
