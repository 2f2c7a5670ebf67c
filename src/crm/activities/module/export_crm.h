#pragma once
// Exports of CRM data to workbooks and mail-merge text files: the small workbook exporter and the
// SELECT templates a company may customise, looked up under the customisation folder.

#include <QString>
#include <QStringList>

class TDataSet;

enum class TFormatoExcel { xlsx };

class TXNuvoExcelExport
{
  public:
    // Writes every field of every row of ADati to APathFile (replaced without asking), row 1 taking
    // the headers when AFlIntestaExcel: the captions of ACampi ("name=caption" lines, in order) or
    // else the field names. Dates show as dd/mm/yyyy and keep their time in the value. A write error
    // is shown to the user and false returned; with AFlApriExcel the saved file is offered for opening.
    static bool EsportaInExcel(TDataSet *ADati, const QString &APathFile, bool AFlIntestaExcel,
                               bool AFlApriExcel, const QStringList *ACampi = nullptr,
                               TFormatoExcel AFormato = TFormatoExcel::xlsx);
};

// The template folders under the customisation folder, ending with "/".
QString CartellaModelliMovimenti();
QString CartellaModelliListaInvio();
// The company's own template ("KP7_" + company + "_" + nomeBase) when it exists, else the default
// one (nomeBase), else empty.
QString ModelloExport(const QString &cartella, const QString &nomeBase);
// The SQL lines of a template: lines holding "/*" anywhere and empty lines left out, the others
// as they stand. Raises when the file cannot be read.
QStringList LeggiModelloSQL(const QString &file);
// The default send-list export query.
QStringList SQLExportListaCF();
// The condition of a send-list export.
QString CondizioneExportLista(const QString &IdLista, int FlTipo);
// The mail-merge text of a dataset from its first row: a header line of the field names, then one
// line per row, every value between double quotes (inner ones doubled) and followed by ";", lines
// ended by CR LF; a text a spreadsheet would run as a formula behind an apostrophe.
QString TestoExportLista(TDataSet &ds);
