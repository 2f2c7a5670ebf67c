#pragma once
// The arithmetic of product barcodes, kept apart from the module's datasets so that it is tried on
// its own: the check digit of each kind and the walk of the item numbers under a company prefix.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Barcode
{
// Digits before the check digit: 7 for EAN-8 (kind 2), 12 for every other kind.
int LunghezzaDati(int tipo);

// Appends the check digit to a text of the data length, or replaces the last character of one of
// the full length. EAN-13 weighs the positions 1, 3, 1, ... from the left, every other kind 3, 1,
// ...; false, the text untouched, for another length or a non-digit among the data digits.
bool CalcoloCheckDigit(int tipo, QString &codice);

// The largest item number of `cifre` digits (that many nines); 0 when there is no digit left.
qint64 Capacita(int cifre);

struct TEsitoCammino {
    QStringList Codici;       // the accepted codes, in the order found
    qint64 MassimoAccettato = 0; // the highest item number accepted, 0 when none
};

// A full-length code as a number (its digits read as one integer), for the sorted lists of codes in
// use; -1 for a text of another length or with anything but digits, which no new code can equal.
qint64 ValoreCodice(int tipo, const QString &codice);

// Tries the item numbers of a prefix once each, starting after `progressivo` and wrapping round to
// 1 (((progressivo - 1 + k) mod capacity) + 1 for k = 1 .. capacity), until `richiesti` codes are
// accepted. A code is the prefix, the number with leading zeros to the remaining digits and the
// kind's check digit; it is refused when its value is in `usati` (sorted, may be null) or `usato`
// (may be empty) answers true for it. A prefix holding anything but digits yields nothing (no number
// of it could carry a check digit), and so does an empty one.
TEsitoCammino CamminoNumeri(int tipo, const QString &prefisso, qint64 progressivo, int richiesti,
                            const std::vector<qint64> *usati, const std::function<bool(const QString &)> &usato);
} // namespace Barcode
