/*
 * Checks how a printer assignment, a text of fields separated by semicolons, is read into its
 * parts and written back.
 */
#include "shell/gestione_stampanti.h"

#include <gtest/gtest.h>

TEST(GestioneStampanti, ValoriDiUnoQuattroESeiCampi)
{
    struct Caso {
        const char *valore;
        TAssegnazioneStampa atteso;
    };
    // Missing fields take the defaults: no preview, one copy, zero for paper and emulation. Text
    // that is not a number does the same, so "x" copies gives 1, and a flag of "2" counts as
    // false.
    const Caso casi[] = {
        {"", {QString(), false, 1, false, 0, 0}},
        {"Laser", {QStringLiteral("Laser"), false, 1, false, 0, 0}},
        {"Laser;1;3;1", {QStringLiteral("Laser"), true, 3, true, 0, 0}},
        {"Laser;0;x;2", {QStringLiteral("Laser"), false, 1, false, 0, 0}},
        {"Laser;1;2;0;4;x", {QStringLiteral("Laser"), true, 2, false, 4, 0}},
        {"Laser;1;2;0;4;5", {QStringLiteral("Laser"), true, 2, false, 4, 5}},
    };
    for (const Caso &c : casi) {
        // The source text is added to each check, so a failure names its case.
        const TAssegnazioneStampa a = LeggiAssegnazioneStampa(QLatin1String(c.valore));
        EXPECT_EQ(a.Stampante, c.atteso.Stampante) << c.valore;
        EXPECT_EQ(a.Anteprima, c.atteso.Anteprima) << c.valore;
        EXPECT_EQ(a.Copie, c.atteso.Copie) << c.valore;
        EXPECT_EQ(a.NascondiCopie, c.atteso.NascondiCopie) << c.valore;
        EXPECT_EQ(a.FormatoCarta, c.atteso.FormatoCarta) << c.valore;
        EXPECT_EQ(a.Emulazione, c.atteso.Emulazione) << c.valore;
    }
    // Written back with the first four fields only.
    EXPECT_EQ(ComponiAssegnazioneStampa(LeggiAssegnazioneStampa(QStringLiteral("Laser;1;2;0;4;5"))),
              QStringLiteral("Laser;1;2;0"));
}
