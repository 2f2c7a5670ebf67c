#pragma once
// The report template file: our own XML (UTF-8, root <ReportKP7 versione="1">). One writer saves any
// report; the reader checks every name, number, pipeline and field and says where a file is wrong.

#include "reports/engine/espressioni.h"
#include "reports/engine/modello_report.h"

#include <QByteArray>
#include <memory>

class TPipelineReport;

struct TOpzioniModello {
    // The module's pipelines: with them, pipelines and fields the template names are checked.
    QList<TPipelineReport *> Pipeline;
    bool ControllaPipeline = false;
    // An expression's syntax error, empty when it parses: by default the expression language's
    // own parse, against the functions registered at start-up.
    std::function<QString(const QString &espressione)> ControllaEspressione = ControllaEspressioneReport;
};

QByteArray ScriviModello(const TReport &report);
void SalvaModello(const TReport &report, const QString &file);
// The file names only the messages. A file that is not ours is refused before any parsing.
std::unique_ptr<TReport> LeggiModello(const QByteArray &xml, const QString &file, const TOpzioniModello &opzioni = {});
std::unique_ptr<TReport> CaricaModello(const QString &file, const TOpzioniModello &opzioni = {});
