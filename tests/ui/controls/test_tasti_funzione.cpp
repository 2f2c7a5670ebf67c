/*
 * Checks how a key press becomes a command number and how the marks in a hint text become key
 * names. Both go through TastiStandard, where command n has its entry at index n - 1. The table is
 * global and can be changed, so a test that edits it has to put it back.
 */
#include "ui/controls/tasti_funzione.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

TEST(TastiFunzione, ComandoDaTastoConfrontaIModificatoriEsatti)
{
    struct Caso {
        int tasto;
        Qt::KeyboardModifiers mod;
        int comando;
    };
    // F9 alone is command 8 and with Ctrl command 9, but Ctrl+Shift+F9 is neither, because an
    // extra modifier is not ignored. A result of 0 means no command.
    const Caso casi[] = {
        {Qt::Key_F9, Qt::ControlModifier, 9},
        {Qt::Key_F9, Qt::NoModifier, 8},
        {Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_F9, Qt::AltModifier, 0},
        {Qt::Key_F2, Qt::NoModifier, 1},
        {Qt::Key_F10, Qt::NoModifier, 10},
        {Qt::Key_F12, Qt::ControlModifier, 14},
        {Qt::Key_F11, Qt::ShiftModifier, 0},
        {Qt::Key_F1, Qt::NoModifier, 0},
        {Qt::Key_A, Qt::NoModifier, 0},
        {0, Qt::NoModifier, 0},
        // The keypad and meta bits are not modifiers of the table: they neither match nor spoil a match.
        {Qt::Key_F3, Qt::KeypadModifier, 2},
        {Qt::Key_F9, Qt::ControlModifier | Qt::MetaModifier, 9},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(ComandoDaTasto(c.tasto, c.mod), c.comando) << c.tasto << " " << int(c.mod);

    QKeyEvent e(QEvent::KeyPress, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(ComandoDaTasto(&e), ctSF3);
    EXPECT_EQ(ComandoDaTasto(nullptr), ctNessuno);
}

TEST(TastiFunzione, LaPrimaVoceVinceELaTabellaSiPuoCambiare)
{
    // A copy of the whole table, put back at the end; a failed EXPECT does not leave the test, so
    // that line is still reached.
    const auto salvata = TastiStandard;
    // The entry replaced here held F6, so that key finds nothing afterwards, while F4 still gives
    // ctNuovo.
    TastiStandard[ctElimina - 1] = {Qt::Key_F4, Qt::NoModifier};  // same key as "new record"
    TastiStandard[ctSF1 - 1] = {Qt::Key_F1, Qt::AltModifier};
    EXPECT_EQ(ComandoDaTasto(Qt::Key_F4, Qt::NoModifier), ctNuovo);
    EXPECT_EQ(ComandoDaTasto(Qt::Key_F6, Qt::NoModifier), ctNessuno);
    EXPECT_EQ(EspandiTastiHint(QStringLiteral("%SF1%")), QStringLiteral("Alt+F1"));
    TastiStandard = salvata;
}

TEST(TastiFunzione, EspandiTastiHint)
{
    EXPECT_EQ(EspandiTastiHint(QStringLiteral("%SF3% %SF4% CTRL+F9")), QStringLiteral("Ctrl+F11 Ctrl+F12 CTRL+F9"));
    EXPECT_EQ(EspandiTastiHint(QStringLiteral("%SF1% e ancora %SF1%, poi %SF2%")),
              QStringLiteral("F11 e ancora F11, poi F12"));
    // A lone percent sign, an unknown mark and a mark in lower case stay as they are.
    EXPECT_EQ(EspandiTastiHint(QStringLiteral("100% %SF5% %sf1%")), QStringLiteral("100% %SF5% %sf1%"));
    // Commands run from 1 to 14, so 0 and 15 lie just outside and have an empty name.
    EXPECT_EQ(NomeTastoComando(0), QString());
    EXPECT_EQ(NomeTastoComando(15), QString());
    EXPECT_EQ(NomeTastoComando(ctRicercaAlternativa), QStringLiteral("Ctrl+F9"));
}
