#pragma once
// A new Excel workbook written from rows pasted as text, in place of pasting into a running Excel:
// one sheet, cells typed as Excel's paste types them (numbers and dates as values, the rest as
// text), chosen columns kept as text with the format "@", widths fitted to the content.

#include <QSet>
#include <QString>
#include <QStringList>

// Lines joined by CR LF, cells by tabs; a cell between double quotes may hold line feeds (one cell).
QList<QStringList> CelleDaTestoIncollato(const QString &testo);

// Writes the workbook; false with the library's error text when it cannot. `colonneTesto` counts
// the pasted columns from 0.
bool ScriviFoglioXlsx(const QString &file, const QString &testo, const QSet<int> &colonneTesto, QString &errore);
