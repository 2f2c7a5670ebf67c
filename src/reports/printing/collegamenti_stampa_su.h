#pragma once
// What the print component reaches outside itself, each a function with a working default: the
// system's printers, printing pages on one, showing a report archive, the report designer and
// the e-mail sender. Tests and the layers that provide them install their own.

#include "reports/engine/stampante_report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TGeneratoreReport;
class TPipelineReport;
class TReport;

// A report e-mailed: recipients, attachments ("path|name shown"), subject, text, read receipt.
struct TEmailReport {
    QStringList A;
    QStringList CC;
    QStringList Allegati;
    QString Oggetto;
    QString Messaggio;
    bool ConfermaLettura = false;
};

struct TCollegamentiStampaSu {
    // The printers of this computer (by default Qt's list of the system's).
    std::function<QStringList()> ElencoStampanti;
    // Prints the pages on the printer named in the options, with the print dialog first when asked;
    // false when the user gave up (by default StampaSuStampante).
    std::function<bool(const TDocumentoReport &, const TOpzioniStampante &, bool conDialogo, QWidget *)> Stampa;
    // Shows a report archive in the preview (by default MostraArchivioReport).
    std::function<void(QWidget *, const QString &archivio)> MostraArchivio;
    // Opens the designer on the report, saving the customised layout to the template path (by
    // default the report designer, ModificaReport).
    std::function<void(QWidget *, TReport &, const QString &modello, const QList<TPipelineReport *> &,
                       const std::function<void(TGeneratoreReport &)> &)>
        ModificaReport;
    // Sends the e-mail through the sender made from the user's settings; false with the sender's
    // last error. Unset, the e-mail fails with a message saying so.
    std::function<bool(const TEmailReport &, QString &errore)> InviaEmail;
};

// The process's links; the defaults are filled in at first use.
TCollegamentiStampaSu &CollegamentiStampaSu();
