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
