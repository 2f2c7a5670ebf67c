#pragma once
// The rules of the number, date, combo and check-box controls, kept apart from the widgets so that
// they are tested without a screen. Texts follow the process-wide format settings.

#include "base/tdatetime.h"

#include <QChar>
#include <QString>
#include <QStringList>

// --- start-up of the controls module

// The two-digit-year window of the controls: a year typed with two digits falls within the
// hundred years that begin this many years before the current one.
constexpr int FinestraAnniControlli = 60;
// Sets the process-wide settings the controls rely on; called once at start-up.
void InizializzaModuloControlli();

// --- number edit

enum TNumEditFormat { neIntero, neDecimale };

// "#,##0", or "#,##0." followed by n "0" for a decimal edit with n > 0 decimals.
QString MascheraNumEdit(TNumEditFormat formato, int decimali);
// The text without thousands separators read as a number; 0 for an empty text. A text that is not
// a number throws the conversion error.
double NumEditAsFloat(const QString &testo);
// Rounds to the nearest integer, halves to the even neighbour; a value outside the integers throws
// the conversion error.
int ArrotondaPari(double valore);
// The text shown while the edit has the focus: the plain number, or the text as it stands when it
// is empty or no number.
QString TestoNumEditInModifica(const QString &testo);
// The text shown after leaving: the value formatted with the edit's mask (throws on a bad text).
QString TestoNumEditFormattato(const QString &testo, TNumEditFormat formato, int decimali);
// Reformatting after a change of format or decimals: a text that is no number becomes 0.
QString TestoNumEditRiformattato(const QString &testo, TNumEditFormat formato, int decimali);
// What a typed character becomes: "," and "." the decimal separator. A null character means the
// character is refused (the edit beeps); characters below the space pass as they are.
QChar CarattereNumEdit(QChar c, TNumEditFormat formato);
// Empty when the value is within MinValue..MaxValue or both are 0; else the range message.
QString ControllaRangeNumEdit(double valore, int minimo, int massimo);

// --- date edit

enum TDataEditFormat { deDefault, deCorto, deLungo };

// The format text of FormatDateTime for the edit's format.
QString FormatoDataEdit(TDataEditFormat formato);
QString TestoDataEdit(TDateTime data, TDataEditFormat formato);
// Digits and the date separator; other printable characters are refused.
bool CarattereDataAccettato(QChar c);
// A date typed without separators: 4 characters are day and month, 6 or 8 day, month and year.
// Other lengths throw "Could not parse SQL TimeStamp string"; texts with a separator and empty
// texts come back trimmed and otherwise as they were.
QString CompletaDataSenzaSeparatori(const QString &testo);
// The text after leaving: completed, read as a date and shown in the format. An empty text stays
// empty when allowed. A text that is no date throws the conversion error.
QString TestoDataEditInUscita(const QString &testo, TDataEditFormat formato, bool accettaNulla);

// --- combo box with coded values

struct TListaValoriCombo {
    QStringList Items;  // shown
    QStringList Values; // stored
};
// The dictionary's value list (entries separated by the character of code 1, each a value, "="
// and a description); entries without "=" are skipped.
TListaValoriCombo ParsaListaValori(const QString &lista);
// The first item whose stored value equals the value; -1 when none.
int IndiceDaValore(const QStringList &values, const QString &valore);
// The stored value of an item; empty for no item or an item without a stored value.
QString ValoreDaIndice(const QStringList &values, int indice);

// --- check box

enum TStatoCheck { scNonSpuntato, scSpuntato, scIndeterminato };

// True when the text equals one of the ";"-separated values, without regard to case.
bool CorrispondeValoreCheck(const QString &valori, const QString &testo);
// The state of a field's text against the checked and unchecked values; no match is indeterminate.
TStatoCheck StatoCheckDaTesto(const QString &testo, const QString &valueChecked, const QString &valueUnchecked);
// The text written for a state: the first of the ";"-separated values.
QString TestoCheckDaStato(bool spuntato, const QString &valueChecked, const QString &valueUnchecked);
// The next state of a click.
TStatoCheck StatoCheckSuccessivo(TStatoCheck stato, bool allowGrayed);
