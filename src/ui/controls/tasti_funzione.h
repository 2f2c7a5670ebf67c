#pragma once
// The standard commands of forms, grids, panels and controls, bound to function keys through one
// process-wide table. Code acts on the command number, never on the key itself, so that the
// binding can be changed in one place.

#include <Qt>
#include <QString>

#include <array>

class QKeyEvent;

// Command numbers: the position of the entry in the table, from 1; 0 is no command.
enum TComandoTasto : int {
    ctNessuno = 0,
    ctF2 = 1,
    ctModifica = 2,
    ctNuovo = 3,
    ctEliminaConConferma = 4,
    ctElimina = 5,
    ctPrecedente = 6,
    ctSuccessivo = 7,
    ctRicerca = 8,
    ctRicercaAlternativa = 9,
    ctSalva = 10,
    ctSF1 = 11,
    ctSF2 = 12,
    ctSF3 = 13,
    ctSF4 = 14,
};

struct TTastoStandard {
    int Tasto = 0;                                   // a Qt::Key
    Qt::KeyboardModifiers Modificatori = Qt::NoModifier;  // Shift, Alt and Ctrl only
};

constexpr int NumeroTastiStandard = 14;

// The table, entry i for command i + 1; filled when the program starts.
extern std::array<TTastoStandard, NumeroTastiStandard> TastiStandard;

// The command of the first entry whose key and modifier set (Shift, Alt, Ctrl; other bits such
// as the keypad flag are ignored) equal the given ones; 0 for key 0 and for unbound keys.
int ComandoDaTasto(int tasto, Qt::KeyboardModifiers modificatori);
int ComandoDaTasto(const QKeyEvent *evento);

// The portable name of a command's shortcut ("F11", "Ctrl+F11"); empty outside the table.
QString NomeTastoComando(int comando);

// The text with "%SF1%" to "%SF4%" replaced by the names of the shortcuts of commands 11 to 14.
QString EspandiTastiHint(const QString &testo);
