#pragma once
// Cells of the delimited text files the program writes for spreadsheets (CSV, tab-separated).

#include <QString>

// A text as a cell: one that begins with "=", "+", "-", "@", a tab or a carriage return would be
// taken by a spreadsheet for a formula and run (names come from imported lists and web forms), so
// it gets a leading apostrophe, which keeps it readable as the text it is; any other text is left
// as it is.
QString CellaTestoProtetta(const QString &testo);
// Whether the text needs that apostrophe.
bool CellaTestoPericolosa(const QString &testo);
