// The barcode arithmetic on its own: check digits of each kind and the walk of item numbers.
#include "accounting/barcode/check_digit.h"

#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Barcode;

TEST(CheckDigit, CompletaOCorreggeSecondoIlTipo)
{
    struct {
        int tipo;
        const char *ingresso;
        bool esito;
        const char *uscita;
    } casi[] = {
        // EAN-13 and EAN-8 as GS1 computes them: appended, or a wrong last digit corrected.
        {1, "400638133393", true, "4006381333931"},
        {1, "4006381333930", true, "4006381333931"},
        {1, "4006381333931", true, "4006381333931"},
        {1, "590123412345", true, "5901234123457"},
        {2, "9638507", true, "96385074"},
        {2, "96385070", true, "96385074"},
        {2, "7351353", true, "73513537"},
        // The other kinds take 12 data digits and the 3-1 weights as they stand.
        {3, "400638133393", true, "4006381333937"},
        {4, "400638133393", true, "4006381333937"},
        {5, "4006381333930", true, "4006381333937"},
        {0, "400638133393", true, "4006381333937"},
        // A length neither data nor full, or a non-digit among the data digits: refused, untouched.
        {1, "", false, ""},
        {1, "9638507", false, "9638507"},
        {1, "40063813339", false, "40063813339"},
        {1, "40063813339312", false, "40063813339312"},
        {1, "40063813339A", false, "40063813339A"},
        {1, "4006381 3339", false, "4006381 3339"},
        {1, "40063813339'", false, "40063813339'"},
        {2, "400638133393", false, "400638133393"},
        // Only the data digits must be digits: a full-length code's last character is replaced.
        {1, "400638133393X", true, "4006381333931"},
    };
    for (const auto &c : casi) {
        QString codice = QString::fromLatin1(c.ingresso);
        EXPECT_EQ(CalcoloCheckDigit(c.tipo, codice), c.esito) << c.tipo << " " << c.ingresso;
        EXPECT_EQ(codice, QString::fromLatin1(c.uscita)) << c.tipo << " " << c.ingresso;
    }
}

TEST(CheckDigit, CapacitaDelleCifreRimaste)
{
    EXPECT_EQ(Capacita(5), 99999);
    EXPECT_EQ(Capacita(1), 9);
    EXPECT_EQ(Capacita(0), 0);
    EXPECT_EQ(Capacita(-3), 0);
    EXPECT_EQ(Capacita(12), 999999999999LL);
}

TEST(CamminoNumeri, DopoIlProgressivoFinoAllaCapacitaPoiDaUno)
{
    // 7-digit prefix: 5 digits, numbers 1 to 99999. After 99998, number 99999 is taken: 1 comes next.
    const QString usato = [] {
        QString c = QStringLiteral("800123499999");
        CalcoloCheckDigit(1, c);
        return c;
    }();
    TEsitoCammino e = CamminoNumeri(1, QStringLiteral("8001234"), 99998, 1, nullptr, [&](const QString &c) { return c == usato; });
    ASSERT_EQ(e.Codici.size(), 1);
    EXPECT_EQ(e.Codici[0].left(12), QStringLiteral("800123400001"));
    EXPECT_EQ(e.MassimoAccettato, 1);

    // Three asked of a 10-digit prefix (numbers 1 to 99) from 97: 98, 99, then 1.
    e = CamminoNumeri(1, QStringLiteral("8001234567"), 97, 3, nullptr, {});
    ASSERT_EQ(e.Codici.size(), 3);
    EXPECT_EQ(e.Codici[0].left(12), QStringLiteral("800123456798"));
    EXPECT_EQ(e.Codici[1].left(12), QStringLiteral("800123456799"));
    EXPECT_EQ(e.Codici[2].left(12), QStringLiteral("800123456701"));
    EXPECT_EQ(e.MassimoAccettato, 99);
    for (QString c : e.Codici) {
        const QString letto = c;
        ASSERT_TRUE(CalcoloCheckDigit(1, c));
        EXPECT_EQ(c, letto);
    }

    // EAN-8: 7 data digits; a 5-digit prefix leaves 99 numbers.
    e = CamminoNumeri(2, QStringLiteral("96385"), 6, 1, nullptr, {});
    ASSERT_EQ(e.Codici.size(), 1);
    EXPECT_EQ(e.Codici[0], QStringLiteral("96385074"));
}

TEST(CamminoNumeri, OgniNumeroProvatoUnaVoltaSola)
{
    // Every code taken: each of the 99 numbers is tried once, none accepted.
    QSet<QString> visti;
    int prove = 0;
    const TEsitoCammino e = CamminoNumeri(1, QStringLiteral("8001234567"), 40, 5, nullptr, [&](const QString &c) {
        ++prove;
        visti.insert(c);
        return true;
    });
    EXPECT_TRUE(e.Codici.isEmpty());
    EXPECT_EQ(e.MassimoAccettato, 0);
    EXPECT_EQ(prove, 99);
    EXPECT_EQ(visti.size(), 99);

    // A negative running number (a row written by hand) still walks inside the range.
    const TEsitoCammino n = CamminoNumeri(1, QStringLiteral("8001234567"), -5, 1, nullptr, {});
    ASSERT_EQ(n.Codici.size(), 1);
    EXPECT_EQ(n.Codici[0].left(12), QStringLiteral("800123456795"));
}

TEST(CamminoNumeri, CodiciInUsoComeNumeri)
{
    // Numbers 98 and 99 in use (as numbers), an EAN-13 starting with 0 kept at its length.
    QString c98 = QStringLiteral("080012345698"), c99 = QStringLiteral("080012345699");
    CalcoloCheckDigit(1, c98);
    CalcoloCheckDigit(1, c99);
    const std::vector<qint64> usati{ValoreCodice(1, c98), ValoreCodice(1, c99)};
    const TEsitoCammino e = CamminoNumeri(1, QStringLiteral("0800123456"), 97, 1, &usati, {});
    ASSERT_EQ(e.Codici.size(), 1);
    EXPECT_EQ(e.Codici[0].left(12), QStringLiteral("080012345601"));
    EXPECT_EQ(ValoreCodice(1, QStringLiteral("0800123456011")), 800123456011LL);
    EXPECT_EQ(ValoreCodice(1, QStringLiteral("080012345601")), -1);
    EXPECT_EQ(ValoreCodice(1, QStringLiteral("08001234560 1")), -1);
    EXPECT_EQ(ValoreCodice(2, QStringLiteral("96385074")), 96385074);
}

TEST(CamminoNumeri, CodiciInUsoDopoIlGiro)
{
    // Used numbers on both sides of the wrap, among codes of other prefixes below and above.
    std::vector<qint64> usati{ValoreCodice(1, QStringLiteral("0700000000000")), ValoreCodice(1, QStringLiteral("0900000000000"))};
    for (const char *n : {"98", "99", "01", "02"}) {
        QString c = QStringLiteral("0800123456") + QLatin1String(n);
        CalcoloCheckDigit(1, c);
        usati.push_back(ValoreCodice(1, c));
    }
    std::sort(usati.begin(), usati.end());
    const TEsitoCammino e = CamminoNumeri(1, QStringLiteral("0800123456"), 97, 2, &usati, {});
    ASSERT_EQ(e.Codici.size(), 2);
    EXPECT_EQ(e.Codici[0].left(12), QStringLiteral("080012345603"));
    EXPECT_EQ(e.Codici[1].left(12), QStringLiteral("080012345604"));
    EXPECT_EQ(e.MassimoAccettato, 4);
}

TEST(CamminoNumeri, PrefissiCheNonDannoCodici)
{
    const auto nessuno = [](int tipo, const char *prefisso) {
        return CamminoNumeri(tipo, QString::fromLatin1(prefisso), 0, 1, nullptr, {}).Codici.isEmpty();
    };
    EXPECT_TRUE(nessuno(1, "800123456789"));  // as long as the data length
    EXPECT_TRUE(nessuno(1, "8001234567890")); // longer
    EXPECT_TRUE(nessuno(2, "9638507"));
    EXPECT_TRUE(nessuno(1, ""));             // no company's block
    EXPECT_TRUE(nessuno(1, "80012'4"));      // not digits: no check digit possible
    EXPECT_TRUE(CamminoNumeri(1, QStringLiteral("8001234"), 0, 0, nullptr, {}).Codici.isEmpty());
    EXPECT_TRUE(CamminoNumeri(1, QStringLiteral("8001234"), 0, -1, nullptr, {}).Codici.isEmpty());
}
