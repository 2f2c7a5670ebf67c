#pragma once
// The "Printer" device: generated pages played on a QPrinter, with the report's printer name,
// copies and page range. The dialog that lets the user change them first is in
// reports/output/dialogo_stampante.h; everything here runs without one.

#include "reports/engine/dispositivi_report.h"

class QPrinter;

struct TOpzioniStampante {
    // Empty, or a printer this computer does not have: the system's default printer.
    QString Stampante;
    int Copie = 1;
    // Pages from 1; 0 and 0 print them all.
    int DallaPagina = 0, AllaPagina = 0;
    // Copies one whole document after the other (1 2 3, 1 2 3) or page by page (1 1, 2 2, 3 3).
    bool Fascicola = true;
};

// Names the printer, its copies, page range and page layout (the document's paper, landscape when
// wider than tall, no margins: the report's own are drawn). A PDF-file printer keeps its file.
void ImpostaStampante(QPrinter &stampante, const TDocumentoReport &documento, const TOpzioniStampante &opzioni);

// The pages (from 0) the printer's range asks for, in order, the range clamped to the document; the
// current page (from 1) for a "current page" print.
QList<int> PagineDaStampare(const QPrinter &stampante, int totale, int corrente = 0);

// Plays the pages of the printer's range, with its copies: by the printer's driver when it can make
// them, else printed here as many times, collated as asked. "Stampo la pagina n su m" per sheet;
// false cancels and aborts the job. A printer that cannot start or go on, or a range with none of the
// document's pages, raises ERBException.
bool StampaDocumento(const TDocumentoReport &documento, QPrinter &stampante, const TProgressoStampa &progresso = {},
                     int corrente = 0);
