#pragma once
// Text files written by the suite's Windows programs: a byte-order mark selects the encoding,
// otherwise the bytes are Windows-1252.

#include <QByteArray>
#include <QString>

QString DecodificaWindows1252(const QByteArray &dati);
QByteArray CodificaWindows1252(const QString &testo);  // characters outside the page become '?'
// Windows-1252 when the page holds every character, else UTF-8 with its mark: nothing is lost and
// the suite's readers still take the file.
QByteArray CodificaTestoFile(const QString &testo);
// UTF-8, UTF-16 LE/BE by their mark; no mark: Windows-1252.
QString DecodificaTestoFile(const QByteArray &dati);
// False when the file cannot be read; the text is left empty then.
bool LeggiFileTesto(const QString &percorso, QString &testo);

// Text files that come from outside the suite (imported lists, returns of mailing services): the
// mark decides as above; without one, bytes that are valid UTF-8 and hold non-ASCII characters are
// UTF-8 (what Linux editors and spreadsheets write), anything else Windows-1252 (a Windows-1252
// text with accented letters is practically never valid UTF-8).
QString DecodificaTestoEsterno(const QByteArray &dati);
// The same from a file; false when it cannot be read (the text is left empty then).
bool LeggiFileTestoEsterno(const QString &percorso, QString &testo);
// Whether a decoded text can be a text file at all: no character of code 0 (a workbook, a zip, a
// picture holds them; no text written by an editor does).
bool TestoLeggibile(const QString &testo);
