#pragma once
// The program's own export library ("Quillon4"): reads a report archive and writes, by kind, a PDF
// (the pages played again), an Excel workbook (the texts in cells by line and column), an RTF
// document (a paragraph per line, tab stops where the texts start), an HTML page (a block per page,
// the texts placed in millimetres with their fonts) or a text file (the lines at 10 characters per
// inch, UTF-8 with BOM). The file is written under a temporary name beside the target and renamed
// at the end: a failed export leaves no half file and keeps the one there was.

#include "reports/output/esportazione_report.h"

#include <QIODevice>

#include <vector>

struct TDocumentoReport;
struct TPaginaReport;
struct TTestoPagina;

// What "CreateRbExport" gives: a new export interface of our library.
std::unique_ptr<IXRbExport> CreaEsportazioneQuillon();
// Whether a library name (any folder, any extension, any case) names our library.
bool LibreriaQuillon(const QString &libreria);

// The pages to export, 0-based, out of `pagine`: 0 to 0 is every page; otherwise the pages count
// from 1, a first page of 0 is the first and a last page of 0 the last, and both are kept within the
// archive. False with an Italian reason for a range out of order or an archive without pages.
bool IntervalloPagine(int daPagina, int aPagina, int pagine, int &primo, int &ultimo, QString &errore);

// The texts of a page in reading order: grouped into lines (a text whose middle falls within the
// first text of a line joins it), the lines top to bottom, each left to right. Kept from page to
// page, so that its buffers keep their room.
struct TRigaLettura {
    double Alto = 0, Basso = 0;  // points
    int Inizio = 0, Fine = 0;    // its texts in Testi
};
struct TLetturaPagina {
    void Leggi(const TPaginaReport &pagina);
    std::vector<const TTestoPagina *> Testi;
    std::vector<TRigaLettura> Righe;
};

// The writers, on pages `primo`..`ultimo` (0-based) of the document. They raise EXError on failure.
void EsportaPdf(const TDocumentoReport &doc, int primo, int ultimo, const QString &file);
void EsportaXlsx(const TDocumentoReport &doc, int primo, int ultimo, const QString &file);
void EsportaRtf(const TDocumentoReport &doc, int primo, int ultimo, QIODevice &uscita);
void EsportaHtml(const TDocumentoReport &doc, int primo, int ultimo, QIODevice &uscita);
void EsportaTesto(const TDocumentoReport &doc, int primo, int ultimo, QIODevice &uscita);
// The archive `raf` written as `file` of the kind (TXRbExportType ordinal).
void EsportaArchivio(const QString &raf, const QString &file, int tipo, int daPagina, int aPagina);
