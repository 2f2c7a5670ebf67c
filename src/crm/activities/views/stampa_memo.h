#pragma once
// The print of the memo dialog: its title above the text, the text growing over as many pages as
// it needs, the standard footer.

#include "reports/printing/modulo_report.h"

#include <memory>

class QWidget;
class TPipelineJIT;

class TfDlgMemo_s : public TfKP7ReportB {
    Q_OBJECT
public:
    explicit TfDlgMemo_s(QObject *owner = nullptr);
    ~TfDlgMemo_s() override;

    // The title and the text to print.
    void InitPars(const QString &titolo, const QString &testo);
    QString Titolo;
    QString Testo;
    // The one record the text is read from ("DBMemo", field "Note").
    TPipelineJIT *ppMemo() const { return FMemo.get(); }

    // The title by its rule, the text's region only when there is a text: on whatever layout the
    // module holds.
    void PersonalizzaReport() override;

private:
    std::unique_ptr<TPipelineJIT> FMemo;
};

// The built-in layout, as the module holds it and the shipped template is written from.
void CostruisciLayoutMemo(TReport &r);

// What the memo dialog's print calls: the module through GetClasseReport, printed with the output
// choice (no preview asked, the preview preselected).
void StampaMemoReport(QWidget *owner, const QString &titolo, const QString &testo);
