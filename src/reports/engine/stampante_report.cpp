/*
 * Sets up a QPrinter for a generated document and plays the pages on it. ImpostaStampante writes
 * name, copies, range and paper into the printer; PagineDaStampare reads the range back as page
 * indexes; StampaDocumento turns these into a list of sheets and draws one after the other. The
 * printer object itself carries the choices from one step to the next, so they can be changed in
 * between.
 */
#include "reports/engine/stampante_report.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

void ImpostaStampante(QPrinter &stampante, const TDocumentoReport &documento, const TOpzioniStampante &opzioni)
{
    // Naming a printer turns a file printer into a real one: only a real one is named.
    if (stampante.outputFormat() == QPrinter::NativeFormat) {
        const bool esiste = !opzioni.Stampante.isEmpty() && !QPrinterInfo::printerInfo(opzioni.Stampante).isNull();
        const QString nome = esiste ? opzioni.Stampante : QPrinterInfo::defaultPrinterName();
        // With no default printer either, the printer keeps the name it has.
        if (!nome.isEmpty())
            stampante.setPrinterName(nome);
    }
    stampante.setDocName(documento.NomeDocumento);
    stampante.setCreator(QStringLiteral("KP7 Lirra"));
    stampante.setCopyCount(std::max(1, opzioni.Copie));
    stampante.setCollateCopies(opzioni.Fascicola);
    if (opzioni.DallaPagina > 0 || opzioni.AllaPagina > 0) {
        stampante.setPrintRange(QPrinter::PageRange);
        // Of 10 pages, 4 and 0 give 4 to 10, 0 and 3 give 1 to 3, and 5 and 2 give 5 to 5.
        stampante.setFromTo(std::max(1, opzioni.DallaPagina),
                            opzioni.AllaPagina > 0 ? std::max(opzioni.AllaPagina, std::max(1, opzioni.DallaPagina))
                                                   : int(documento.Pagine.size()));
    } else {
        stampante.setPrintRange(QPrinter::AllPages);
        stampante.setFromTo(0, 0);
    }
    // Printers take their paper upright and turn it for landscape.
    const QSizeF mm = documento.DimensionePagina;
    const bool orizzontale = mm.width() > mm.height();
    stampante.setFullPage(true);
    stampante.setPageLayout(QPageLayout(QPageSize(orizzontale ? mm.transposed() : mm, QPageSize::Millimeter),
                                        orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

QList<int> PagineDaStampare(const QPrinter &stampante, int totale, int corrente)
{
    int dalla = 1, alla = totale;
    switch (stampante.printRange()) {
    case QPrinter::PageRange:
        if (stampante.fromPage() > 0 || stampante.toPage() > 0) {
            // The start is not cut to the document: of 10 pages, 8 to 12 gives indexes 7 to 9,
            // while 12 to 15 gives an empty list, which StampaDocumento reports as an error.
            dalla = std::max(1, stampante.fromPage());
            alla = stampante.toPage() > 0 ? std::min(totale, stampante.toPage()) : totale;
        }
        break;
    case QPrinter::CurrentPage:
        // A current page outside the document, like the default 0, leaves the whole document to
        // print.
        if (corrente >= 1 && corrente <= totale)
            dalla = alla = corrente;
        break;
    default:
        break;
    }
    QList<int> pagine;
    for (int n = dalla; n <= alla; ++n)
        pagine << n - 1;
    return pagine;
}

bool StampaDocumento(const TDocumentoReport &documento, QPrinter &stampante, const TProgressoStampa &progresso,
                     int corrente)
{
    const int totale = int(documento.Pagine.size());
    const QList<int> pagine = PagineDaStampare(stampante, totale, corrente);
    if (pagine.isEmpty() && totale > 0)
        throw ERBException(QStringLiteral("La stampa '%1' ha %2 pagine: dalla pagina %3 alla %4 non ce n'è nessuna da stampare.")
                               .arg(documento.NomeDocumento)
                               .arg(totale)
                               .arg(stampante.fromPage())
                               .arg(stampante.toPage()));
    // Copies the driver does not make are sheets of this job.
    const int copie = stampante.supportsMultipleCopies() ? 1 : std::max(1, stampante.copyCount());
    QList<int> fogli;
    // Pages 0 and 1 in two copies make the sheets 0 1 0 1 when collated, 0 0 1 1 when not.
    if (stampante.collateCopies() || copie == 1) {
        for (int c = 0; c < copie; ++c)
            fogli << pagine;
    } else {
        for (int p : pagine)
            for (int c = 0; c < copie; ++c)
                fogli << p;
    }
    if (fogli.isEmpty())
        return true;  // a document without pages
    QPainter p;
    if (!p.begin(&stampante))
        throw ERBException(QStringLiteral("La stampante '%1' non ha accettato la stampa di '%2'.")
                               .arg(stampante.printerName(), documento.NomeDocumento));
    const double scala = stampante.resolution() / UnitaPerPollice;
    for (int i = 0; i < fogli.size(); ++i) {
        // Asked before the sheet is started; the numbers count sheets, copies included, not the
        // document's pages.
        if (progresso && !progresso(QStringLiteral("Stampo la pagina %1 su %2").arg(i + 1).arg(fogli.size()))) {
            stampante.abort();
            p.end();
            return false;
        }
        // The painter's begin has already opened the first sheet, so a new one is asked for from
        // the second on.
        if (i > 0 && !stampante.newPage()) {
            p.end();
            throw ERBException(QStringLiteral("La stampante '%1' si è fermata alla pagina %2 di '%3'.")
                                   .arg(stampante.printerName())
                                   .arg(i + 1)
                                   .arg(documento.NomeDocumento));
        }
        // Without the save and restore the scale would multiply from one sheet to the next.
        p.save();
        p.scale(scala, scala);
        DisegnaPagina(p, documento.Pagine[fogli[i]]);
        p.restore();
    }
    p.end();
    return true;
}
