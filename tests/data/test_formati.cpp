/*
 * Checks the number masks TKFormati holds for each TFormatoNumero: a display mask, an edit mask
 * and a decimal count, which have to stay in step. Most tests change a local table, through
 * SetDecimali, SetDisplay or a dictionary row, and read the three values back. The last test also
 * changes the process-wide table returned by Formati(), so it saves the contents first and puts
 * them back at the end for the tests that run after it.
 */
#include "data/formati.h"

#include <gtest/gtest.h>

TEST(Formati, Predefiniti)
{
    struct Caso {
        TFormatoNumero f;
        const char *display, *edit;
        int decimali;
    };
    const Caso casi[] = {
        {fnNessuno, "", "", 0},
        {fnIntero, "#,##0", "0", 0},
        {fnValoreIT, "#,##0", "0", 0},
        {fnPrezzoIT, "#,##0", "0", 0},
        {fnValoreES, "#,##0.000", "0.000", 3},
        {fnPrezzoES, "#,##0.000", "0.000", 3},
        {fnCambio, "#,##0.000", "0.000", 3},
        {fnQuantita, "#,##0.00", "0.00", 2},
        {fnQuantitaSec, "#,##0.00", "0.00", 2},
        {fnQuantitaDB, "#,##0.00", "0.00", 2},
    };
    // A const table shows that the defaults come from construction alone, with no loading step
    // before the getters.
    const TKFormati t;
    for (const Caso &c : casi) {
        EXPECT_EQ(t.GetDisplay(c.f), QString::fromUtf8(c.display)) << c.f;
        EXPECT_EQ(t.GetEdit(c.f), QString::fromUtf8(c.edit)) << c.f;
        EXPECT_EQ(t.GetDecimali(c.f), c.decimali) << c.f;
    }
}

TEST(Formati, SetDecimali)
{
    TKFormati t;
    // One call rewrites both masks: 2 gives "#,##0.00" and "0.00". Going back to 0 has to drop the
    // decimal point too, not only the digits.
    t.SetDecimali(fnValoreIT, 2);
    EXPECT_EQ(t.GetDisplay(fnValoreIT), QStringLiteral("#,##0.00"));
    EXPECT_EQ(t.GetEdit(fnValoreIT), QStringLiteral("0.00"));
    EXPECT_EQ(t.GetDecimali(fnValoreIT), 2);
    t.SetDecimali(fnValoreIT, 0);
    EXPECT_EQ(t.GetDisplay(fnValoreIT), QStringLiteral("#,##0"));
    EXPECT_EQ(t.GetEdit(fnValoreIT), QStringLiteral("0"));
    EXPECT_EQ(t.GetDecimali(fnValoreIT), 0);
    t.SetDecimali(fnCambio, 6);
    EXPECT_EQ(t.GetEdit(fnCambio), QStringLiteral("0.000000"));
    EXPECT_EQ(t.GetDecimali(fnCambio), 6);
    EXPECT_EQ(t.GetDecimali(fnQuantita), 2); // other kinds untouched
}

TEST(Formati, DecimaliDellaSezionePositiva)
{
    struct Caso {
        const char *maschera;
        int decimali;
    };
    // Only the mask before the first semicolon counts, so "#,##0;-#,##0.00" gives 0. Optional
    // digits count ("0.0#" gives 2), the exponent's zeros do not ("0.00E+00" gives 2), and a point
    // inside quotes, as in 'L.', is not the decimal point.
    const Caso casi[] = {
        {"#,##0.00;-#,##0.00", 2}, {"#,##0;-#,##0.00", 0}, {"0.0#", 2},   {"0.00E+00", 2},
        {"#,##0.00 \"kg.\"", 2},   {"'L.'#,##0", 0},       {"#,##0.", 0}, {"", 0},
    };
    TKFormati t;
    for (const Caso &c : casi) {
        t.SetDisplay(fnQuantita, QString::fromUtf8(c.maschera));
        EXPECT_EQ(t.GetDecimali(fnQuantita), c.decimali) << c.maschera;
    }
}

TEST(Formati, CodiciDelDizionario)
{
    // The index is the dictionary code. Codes 0, 6 and 10 expect fnQuantita, the same value the
    // loop passes as the default.
    const TFormatoNumero attesi[] = {fnQuantita,    fnIntero,     fnValoreIT, fnPrezzoIT,
                                     fnValoreES,    fnCambio,     fnQuantita, fnPrezzoES,
                                     fnQuantitaSec, fnQuantitaDB, fnQuantita};
    for (int codice = 0; codice <= 10; ++codice)
        EXPECT_EQ(FormatoDaCodiceDizionario(codice, fnQuantita), attesi[codice]) << codice;
    // A code outside the table, above or below, gives back the second argument unchanged.
    EXPECT_EQ(FormatoDaCodiceDizionario(99, fnCambio), fnCambio);
    EXPECT_EQ(FormatoDaCodiceDizionario(-1, fnIntero), fnIntero);
}

TEST(Formati, RigheFormatiCampo)
{
    TKFormati t;
    // A row holds id, decimals, edit mask and display mask. Here the edit mask is empty, so it is
    // derived from the 2 decimals as "0.00", while the given display mask is kept whole.
    EXPECT_TRUE(ApplicaRigaFormatiCampo({2, 2, QString(), QStringLiteral("#,##0.00;-#,##0.00")}, &t));
    EXPECT_EQ(t.GetDisplay(fnValoreIT), QStringLiteral("#,##0.00;-#,##0.00"));
    EXPECT_EQ(t.GetEdit(fnValoreIT), QStringLiteral("0.00"));
    EXPECT_EQ(t.GetDecimali(fnValoreIT), 2);

    // Explicit masks win over the ones derived from the decimals.
    EXPECT_TRUE(ApplicaRigaFormatiCampo({QStringLiteral("7"), 4, QStringLiteral("#.####"), QString()}, &t));
    EXPECT_EQ(t.GetDisplay(fnQuantita), QStringLiteral("#,##0.0000"));
    EXPECT_EQ(t.GetEdit(fnQuantita), QStringLiteral("#.####"));

    // An untouched table is the reference: a refused row must return false and leave the masks of
    // each kind as they were.
    const TKFormati prima;
    TKFormati dopo;
    for (const QVariant &id :
         {QVariant(0), QVariant(10), QVariant(-1), QVariant(QStringLiteral("x")), QVariant()})
        EXPECT_FALSE(ApplicaRigaFormatiCampo({id, 5, QStringLiteral("0"), QStringLiteral("0")}, &dopo))
            << id.toString().toStdString();
    for (int f = fnNessuno; f <= fnQuantitaDB; ++f) {
        EXPECT_EQ(dopo.GetDisplay(TFormatoNumero(f)), prima.GetDisplay(TFormatoNumero(f)));
        EXPECT_EQ(dopo.GetEdit(TFormatoNumero(f)), prima.GetEdit(TFormatoNumero(f)));
    }
}

TEST(Formati, CopiaPrivataEDivisa)
{
    TKFormati salvataggio;
    salvataggio.Assegna(Formati());

    TKFormati copia;
    copia.Assegna(Formati());
    // The currency's decimals reach the ES kinds only, so fnCambio keeps its three. The edit mask
    // uses optional digits: 2 gives "#.##", 0 gives "#".
    ImpostaFormatiDivisa(2, &copia);
    EXPECT_EQ(copia.GetDisplay(fnValoreES), QStringLiteral("#,##0.00"));
    EXPECT_EQ(copia.GetEdit(fnPrezzoES), QStringLiteral("#.##"));
    EXPECT_EQ(copia.GetDecimali(fnPrezzoES), 2);
    EXPECT_EQ(copia.GetDisplay(fnCambio), QStringLiteral("#,##0.000"));
    copia.SetDisplay(fnIntero, QStringLiteral("0"));
    EXPECT_EQ(Formati().GetDisplay(fnValoreES), QStringLiteral("#,##0.000"));
    EXPECT_EQ(Formati().GetDisplay(fnIntero), QStringLiteral("#,##0"));

    ImpostaFormatiDivisa(0); // the global table
    EXPECT_EQ(Formati().GetDisplay(fnPrezzoES), QStringLiteral("#,##0"));
    EXPECT_EQ(Formati().GetEdit(fnValoreES), QStringLiteral("#"));
    // The checks above are EXPECTs, which let the test go on after a failure, so this restore is
    // still reached.
    Formati().Assegna(salvataggio);
}
