/*
 * Prints a report on a high resolution QPrinter prepared from the document and the options, after
 * the user has adjusted it in the print dialog when one is wanted.
 */
#include "reports/output/dialogo_stampante.h"

#include <QPrintDialog>
#include <QPrinter>

bool StampaSuStampante(const TDocumentoReport &documento, const TOpzioniStampante &opzioni, bool conDialogo,
                       QWidget *padre, const TProgressoStampa &progresso, int paginaCorrente)
{
    QPrinter stampante(QPrinter::HighResolution);
    ImpostaStampante(stampante, documento, opzioni);
    if (conDialogo) {
        QPrintDialog dialogo(&stampante, padre);
        // The lower bound of 1 keeps the range valid for a document without pages.
        dialogo.setMinMax(1, std::max(1, int(documento.Pagine.size())));
        dialogo.setOption(QAbstractPrintDialog::PrintPageRange);
        dialogo.setOption(QAbstractPrintDialog::PrintCollateCopies);
        dialogo.setOption(QAbstractPrintDialog::PrintCurrentPage, paginaCorrente > 0);
        if (dialogo.exec() != QDialog::Accepted)
            return false;
    }
    return StampaDocumento(documento, stampante, progresso, paginaCorrente);
}
