#pragma once
// The barcode label of deferred scanning: one label with the document's barcode (linear EAN-13 or
// QR code, as the company prints them) and a text under it, printed without preview; the paper
// scanned later is matched by the code.

#include "reports/engine/pipeline_report.h"
#include "reports/printing/modulo_report.h"

class TComponenteReport;
class TXStampaArchDoc;

class TfBarcodeReportBase : public TfKP7ReportB {
    Q_OBJECT

public:
    explicit TfBarcodeReportBase(QObject *owner = nullptr);
    ~TfBarcodeReportBase() override;

    // Fields "Barcode" and "Etichetta"; no record until InitForm.
    TPipelineJIT ppJITPipeline;
    TComponenteReport *ppBarcode = nullptr;
    TComponenteReport *ppBarcode2D = nullptr;
    TComponenteReport *ppEtichetta = nullptr;

    // One label with the code and its text; the batch is not used.
    void InitForm(const QString &sBarcode, const QString &sEtichetta, TXStampaArchDoc *sArchiviaDoc);

private:
    QString FBarcode;
    QString FEtichetta;
};
