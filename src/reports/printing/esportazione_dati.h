#pragma once
// The data of a report alone, without its layout: the dataset behind its pipeline written as tab-
// separated text, as a workbook, or as an XML data packet.

#include <QList>
#include <QString>
#include <functional>

class TDataSet;
class TField;

// Workbooks take at most this many lines (the header included); more go to a text file instead.
inline constexpr int MaxRigheEsportazioneExcel = 64000;
// Workbooks take at most this many columns; the dataset's fields are counted, hidden ones too.
inline constexpr int MaxCampiEsportazioneExcel = 254;

// The fields a data export writes: the visible ones of a type that reads as text (strings, small
// and plain integers, floats, BCD, dates, times, memos, time stamps). Date-times, currencies,
// large integers and the rest are left out.
QList<TField *> CampiEsportazioneDati(const TDataSet &dataset);
// A field name as a column header: space ! " ( ) , . ? [ ] { } become "_".
QString IntestazioneEsportazioneDati(const QString &nomeCampo);

// The export of `dataset` to `file` by output code: 11 the XML data packet, 9 tab-separated text
// (UTF-8 with a byte-order mark, CR LF), 6 a workbook. The dataset keeps its record (a closed one
// is opened and closed again) and its controls are disabled meanwhile. Every double quote of a
// value becomes a single quote; for the workbook a memo's value loses its carriage returns and is
// kept in one cell. A workbook refused by its limits raises or goes to text (see the constants);
// `informa` gets the notice then. The file is written beside the target and put in its place at
// the end: a failed export keeps the file there was. Raises EXError: the limit's message, or
// "Errore in esportazione stampa: " and the reason the file could not be written.
// Answers the file written (the ".txt" one when the lines were too many for a workbook).
QString EsportaDatiReport(TDataSet &dataset, const QString &file, int codice,
                       const std::function<void(const QString &)> &informa = {});
