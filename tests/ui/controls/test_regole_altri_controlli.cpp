/*
 * Pins down the text and value rules of the numeric edit, date edit, combo and check box, called
 * as free functions on plain values, so no widget is created. The numeric and date cases follow a
 * text through its life in an edit: which keys are accepted, how it is rewritten on leaving and on
 * coming back, and what value is read from it. Expected texts are in Italian form: dot for
 * thousands, comma for decimals, day before month. Refusals take different shapes: a null
 * character or false for a key, a message for a range, an exception for unreadable text.
 */
#include "ui/controls/regole_altri_controlli.h"

#include "base/errori.h"
#include "base/formato.h"

#include <gtest/gtest.h>

TEST(RegoleNumEdit, MaschereDaFormatoEDecimali)
{
    // The decimals count matters only for neDecimale: an integer edit given 3 still gets no
    // decimal part, and a negative count acts as zero.
    EXPECT_EQ(MascheraNumEdit(neIntero, 3), QStringLiteral("#,##0"));
    EXPECT_EQ(MascheraNumEdit(neDecimale, 0), QStringLiteral("#,##0"));
    EXPECT_EQ(MascheraNumEdit(neDecimale, 2), QStringLiteral("#,##0.00"));
    EXPECT_EQ(MascheraNumEdit(neDecimale, -1), QStringLiteral("#,##0"));
}

TEST(RegoleNumEdit, AsIntegerArrotondaLeMetaAlPari)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, with the same rule below
    // zero. The halves are exact in binary, so they are real ties.
    const struct { double v; int atteso; } casi[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4, 2}, {2.6, 3}, {-2.6, -3}, {1234.5, 1234}, {7, 7},
    };
    for (const auto &c : casi)
        EXPECT_EQ(ArrotondaPari(c.v), c.atteso) << c.v;
    // Beyond the range of a 32-bit int the call must throw rather than return a wrapped number.
    EXPECT_THROW(ArrotondaPari(1e12), EConvertError);
    EXPECT_THROW(ArrotondaPari(-1e12), EConvertError);
}

TEST(RegoleNumEdit, AsFloatTogliLeMigliaiaEVuotoEZero)
{
    EXPECT_DOUBLE_EQ(NumEditAsFloat(QString()), 0);
    EXPECT_DOUBLE_EQ(NumEditAsFloat(QStringLiteral("  ")), 0);
    // The thousands dot is dropped before the comma is read as the decimal mark: 1.234,50 becomes
    // 1234.5.
    EXPECT_DOUBLE_EQ(NumEditAsFloat(QStringLiteral("1.234,50")), 1234.5);
    EXPECT_DOUBLE_EQ(NumEditAsFloat(QStringLiteral("-12")), -12);
    try {
        NumEditAsFloat(QStringLiteral("12a"));
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'12a' non è un valore in virgola mobile valido"));
    }
}

TEST(RegoleNumEdit, TestoInUscitaEInModifica)
{
    // 1234,5 in a two-decimal edit: formatted on leaving, plain again on coming back.
    const QString uscito = TestoNumEditFormattato(QStringLiteral("1234,5"), neDecimale, 2);
    EXPECT_EQ(uscito, QStringLiteral("1.234,50"));
    EXPECT_EQ(TestoNumEditInModifica(uscito), QStringLiteral("1234,5"));
    EXPECT_EQ(TestoNumEditFormattato(QString(), neIntero, 0), QStringLiteral("0"));
    // Formatting takes this half up to 3, while ArrotondaPari(2.5) gives 2: shown text and rounded
    // integer follow different rules.
    EXPECT_EQ(TestoNumEditFormattato(QStringLiteral("2,5"), neIntero, 0), QStringLiteral("3"));
    // Unreadable text stays as typed when editing resumes, whereas TestoNumEditRiformattato below
    // replaces it with a formatted zero.
    EXPECT_EQ(TestoNumEditInModifica(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(TestoNumEditInModifica(QString()), QString());
    EXPECT_EQ(TestoNumEditRiformattato(QStringLiteral("abc"), neDecimale, 2), QStringLiteral("0,00"));
    EXPECT_EQ(TestoNumEditRiformattato(QStringLiteral("1.234"), neDecimale, 1), QStringLiteral("1.234,0"));
}

TEST(RegoleNumEdit, CaratteriAccettati)
{
    // The returned character is the one to insert: a typed dot becomes the decimal comma, and a
    // null result means the key is refused.
    EXPECT_EQ(CarattereNumEdit(QLatin1Char('.'), neDecimale), QLatin1Char(','));
    EXPECT_EQ(CarattereNumEdit(QLatin1Char(','), neDecimale), QLatin1Char(','));
    EXPECT_TRUE(CarattereNumEdit(QLatin1Char(','), neIntero).isNull());
    EXPECT_TRUE(CarattereNumEdit(QLatin1Char('.'), neIntero).isNull());
    EXPECT_EQ(CarattereNumEdit(QLatin1Char('-'), neIntero), QLatin1Char('-'));
    EXPECT_EQ(CarattereNumEdit(QLatin1Char('7'), neIntero), QLatin1Char('7'));
    EXPECT_TRUE(CarattereNumEdit(QLatin1Char('a'), neDecimale).isNull());
    EXPECT_TRUE(CarattereNumEdit(QLatin1Char('+'), neDecimale).isNull());
    // Character 8 is backspace; it has to pass the filter or the user could not delete.
    EXPECT_EQ(CarattereNumEdit(QChar(8), neIntero), QChar(8));
}

TEST(RegoleNumEdit, Range)
{
    // An empty result means accepted. Both bounds belong to the range, so 1 and 99 pass while 0
    // and 100 fail.
    EXPECT_EQ(ControllaRangeNumEdit(0, 1, 99), QStringLiteral("Il valore deve essere compreso tra 1 e 99"));
    EXPECT_EQ(ControllaRangeNumEdit(100, 1, 99), QStringLiteral("Il valore deve essere compreso tra 1 e 99"));
    EXPECT_EQ(ControllaRangeNumEdit(0, 1000, 20000),
              QStringLiteral("Il valore deve essere compreso tra 1.000 e 20.000"));
    EXPECT_TRUE(ControllaRangeNumEdit(1, 1, 99).isEmpty());
    EXPECT_TRUE(ControllaRangeNumEdit(99, 1, 99).isEmpty());
    // Minimum and maximum both zero mean no range at all, so even -5e9 is accepted.
    EXPECT_TRUE(ControllaRangeNumEdit(-5e9, 0, 0).isEmpty());
    // Only the maximum set: the minimum 0 still bounds.
    EXPECT_FALSE(ControllaRangeNumEdit(-1, 0, 10).isEmpty());
}

TEST(RegoleDataEdit, FormatiECaratteri)
{
    const TDateTime d = EncodeDate(2024, 3, 15);
    EXPECT_EQ(TestoDataEdit(d, deDefault), QStringLiteral("15/03/2024"));
    EXPECT_EQ(TestoDataEdit(d, deCorto), QStringLiteral("15/03/24"));
    EXPECT_EQ(TestoDataEdit(d, deLungo), QStringLiteral("15/03/2024"));
    EXPECT_TRUE(CarattereDataAccettato(QLatin1Char('/')));
    EXPECT_TRUE(CarattereDataAccettato(QLatin1Char('0')));
    EXPECT_FALSE(CarattereDataAccettato(QLatin1Char('-')));
    EXPECT_FALSE(CarattereDataAccettato(QLatin1Char('a')));
}

TEST(RegoleDataEdit, CompletamentoSenzaSeparatori)
{
    // The number of digits decides the split: 4 give day and month, 6 add a two-digit year, 8 a
    // four-digit one. Outer blanks are trimmed, and text that already has a slash comes back
    // unchanged.
    EXPECT_EQ(CompletaDataSenzaSeparatori(QStringLiteral("150324")), QStringLiteral("15/03/24"));
    EXPECT_EQ(CompletaDataSenzaSeparatori(QStringLiteral(" 15032024 ")), QStringLiteral("15/03/2024"));
    EXPECT_EQ(CompletaDataSenzaSeparatori(QStringLiteral("1503")), QStringLiteral("15/03"));
    EXPECT_EQ(CompletaDataSenzaSeparatori(QStringLiteral("15/3")), QStringLiteral("15/3"));
    EXPECT_EQ(CompletaDataSenzaSeparatori(QString()), QString());
    for (const char *t : {"12345", "1", "123456789"}) {
        try {
            CompletaDataSenzaSeparatori(QString::fromLatin1(t));
            ADD_FAILURE() << t;
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Could not parse SQL TimeStamp string"));
        }
    }
}

TEST(RegoleDataEdit, UscitaConFinestraDiSessantaAnni)
{
    // Has to run before the conversions below, which depend on the 60-year window for two-digit
    // years.
    InizializzaModuloControlli();
    EXPECT_EQ(FormatSettingsIT().TwoDigitYearCenturyWindow, 60);
    EXPECT_EQ(TestoDataEditInUscita(QStringLiteral("010224"), deLungo, false), QStringLiteral("01/02/2024"));
    // A year 61 years back is read in the next century, 59 years back in the past one.
    const int anno = QDate::currentDate().year();
    // Derived from today's year so the test does not age. In 2026, 59 years back is 1967 and "67"
    // stays 1967; 61 years back is 1965, so "65" is read as 2065.
    const int vecchio = anno - 59, futuro = anno - 61 + 100;
    // Padded to two digits: a bare 5 for 2005 would make a five-digit text, which cannot be split
    // into a date.
    const auto dueCifre = [](int a) { return QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0')); };
    EXPECT_EQ(TestoDataEditInUscita(QStringLiteral("0101") + dueCifre(vecchio), deLungo, false),
              QStringLiteral("01/01/%1").arg(vecchio));
    EXPECT_EQ(TestoDataEditInUscita(QStringLiteral("0101") + dueCifre(futuro), deLungo, false),
              QStringLiteral("01/01/%1").arg(futuro));
    // The last argument says whether an empty date is allowed: blank text then gives an empty
    // result, otherwise it throws.
    EXPECT_EQ(TestoDataEditInUscita(QStringLiteral("  "), deLungo, true), QString());
    EXPECT_THROW(TestoDataEditInUscita(QString(), deLungo, false), EConvertError);
    // Six digits split well enough, but 31 February does not exist, so the conversion throws.
    EXPECT_THROW(TestoDataEditInUscita(QStringLiteral("310224"), deLungo, false), EConvertError);
    EXPECT_EQ(TestoDataEditInUscita(QStringLiteral("1/2/2024"), deCorto, false), QStringLiteral("01/02/24"));
}

TEST(RegoleCombo, ListaValoriDalDizionario)
{
    const QChar s(1);
    // Entries are separated by character 1 and cut at their first equals sign, so X=a=b gives
    // value X and text a=b. Entries without an equals sign, the empty one included, are dropped
    // from both lists, which keeps Values and Items parallel.
    const TListaValoriCombo l = ParsaListaValori(QStringLiteral("S=Sì") + s + QStringLiteral("senza uguale") + s + s +
                                                 QStringLiteral("N=No") + s + QStringLiteral("X=a=b") + s +
                                                 QStringLiteral("=Vuoto"));
    EXPECT_EQ(l.Values, (QStringList{QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("X"), QString()}));
    EXPECT_EQ(l.Items,
              (QStringList{QStringLiteral("Sì"), QStringLiteral("No"), QStringLiteral("a=b"), QStringLiteral("Vuoto")}));
    EXPECT_EQ(IndiceDaValore(l.Values, QStringLiteral("N")), 1);
    EXPECT_EQ(IndiceDaValore(l.Values, QStringLiteral("n")), -1);
    EXPECT_EQ(ValoreDaIndice(l.Values, 1), QStringLiteral("N"));
    // An index outside the list gives empty text, the same result as the valid entry whose value
    // is empty.
    EXPECT_EQ(ValoreDaIndice(l.Values, -1), QString());
    EXPECT_EQ(ValoreDaIndice(l.Values, 9), QString());
    EXPECT_TRUE(ParsaListaValori(QString()).Items.isEmpty());
}

TEST(RegoleCheck, ValoriSpuntatoENonSpuntato)
{
    EXPECT_EQ(StatoCheckDaTesto(QStringLiteral("s"), QStringLiteral("S"), QStringLiteral("N")), scSpuntato);
    EXPECT_EQ(StatoCheckDaTesto(QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("N")), scNonSpuntato);
    EXPECT_EQ(StatoCheckDaTesto(QString(), QStringLiteral("S"), QStringLiteral("N")), scIndeterminato);
    // Each side may list several texts separated by semicolons, compared without regard to case or
    // surrounding blanks. Text found in neither list is indeterminate.
    EXPECT_EQ(StatoCheckDaTesto(QStringLiteral("1"), QStringLiteral("True;1; Si"), QStringLiteral("False;0")),
              scSpuntato);
    EXPECT_EQ(StatoCheckDaTesto(QStringLiteral("si"), QStringLiteral("True;1; Si"), QStringLiteral("False;0")),
              scSpuntato);
    // Writing back uses the first text of the list, trimmed.
    EXPECT_EQ(TestoCheckDaStato(true, QStringLiteral(" T ;1"), QStringLiteral("F;0")), QStringLiteral("T"));
    EXPECT_EQ(TestoCheckDaStato(false, QStringLiteral("T;1"), QStringLiteral("F;0")), QStringLiteral("F"));
    // The flag admits the third state: with it the cycle is unchecked, indeterminate, checked,
    // unchecked; without it unchecked goes straight to checked.
    EXPECT_EQ(StatoCheckSuccessivo(scNonSpuntato, false), scSpuntato);
    EXPECT_EQ(StatoCheckSuccessivo(scNonSpuntato, true), scIndeterminato);
    EXPECT_EQ(StatoCheckSuccessivo(scIndeterminato, false), scSpuntato);
    EXPECT_EQ(StatoCheckSuccessivo(scSpuntato, true), scNonSpuntato);
}
