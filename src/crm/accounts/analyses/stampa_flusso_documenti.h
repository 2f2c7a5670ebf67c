#pragma once
// "Stampa analisi flusso documenti": the work table of the document flow as an indented list, one
// line per document in the tree's order, each type indented by its depth and the purchasing side
// in italics.

#include "reports/printing/modulo_report.h"

#include <QHash>
#include <QPair>

class QWidget;
class TReport;
class TXDatabase;
namespace FlussoDoc
{
class TMotoreFlusso;
}

class Tfwlra0016s : public TfKP7ReportB
{
    Q_OBJECT
  public:
    explicit Tfwlra0016s(QObject *owner = nullptr);
    // The work table's database and the names of the accounts.
    void Imposta(TXDatabase *locale, FlussoDoc::TMotoreFlusso *motore);

  protected:
    void CollegaReport(TReport *report) override;

  private:
    FlussoDoc::TMotoreFlusso *FMotore = nullptr;
    QHash<const void *, QPair<double, QString>> FDisegno;
};

// The layout the module starts from, also written as its shipped template.
void CostruisciReportFlusso(TReport &r);

// The form's print: the module resolved by GetClasseReport, its template, the print or preview.
void StampaFlussoDocumenti(QWidget *form, FlussoDoc::TMotoreFlusso *motore, bool anteprima);
