/*
 * Lays out the label report in code and feeds it from two strings held by the object. The
 * constructor places a linear code, a QR code and a text in the detail band, bound to a pipeline
 * that asks back for values by field name. InitForm then sets the strings, shows the code in use
 * and provides the single record, so it must run before printing.
 */
#include "reports/archiving/etichetta_barcode.h"

#include "context/dmi_base.h"
#include "reports/engine/modello_report.h"
#include "reports/printing/stampa_su.h"

TfBarcodeReportBase::TfBarcodeReportBase(QObject *owner) : TfKP7ReportB(owner)
{
    ppJITPipeline.Nome = QStringLiteral("JITPipeline");
    ppJITPipeline.NomiCampi = {QStringLiteral("Barcode"), QStringLiteral("Etichetta")};
    // The strings are read when the report asks, so a later InitForm needs no new binding. The
    // record index is ignored because there is only one label.
    ppJITPipeline.OnValore = [this](int, const QString &campo) -> QVariant {
        if (campo.compare(QLatin1String("Barcode"), Qt::CaseInsensitive) == 0)
            return FBarcode;
        if (campo.compare(QLatin1String("Etichetta"), Qt::CaseInsensitive) == 0)
            return FEtichetta;
        return QString();
    };
    TReport &r = *ppReport();
    r.TrovaComponente(QStringLiteral("Titolo"))->Testo = QStringLiteral("Etichette archiviazione");
    r.Pipeline = ppJITPipeline.Nome;
    r.Banda(TTipoBanda::Intestazione)->Visible = false;
    r.Banda(TTipoBanda::PiePagina)->Visible = false;
    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    // Fixed height: the text ends at 24 + 5 = 29, within the 32.
    d->Altezza = 32;
    d->AltezzaDinamica = false;
    // Two columns of labels 60 mm wide, from the left margin of 6.35 mm.
    d->Colonne = {0, 60};
    // Both codes are centred in the 60 wide label: 5 + 50 + 5 here, 20 + 20 + 20 for the QR code.
    ppBarcode = d->Aggiungi(TTipoComponente::Barcode, QStringLiteral("ppBarcode"), QRectF(5, 2, 50, 20));
    ppBarcode->TipoBarcode = TTipoBarcode::EAN13;
    ppBarcode2D = d->Aggiungi(TTipoComponente::Barcode, QStringLiteral("ppBarcode2D"), QRectF(20, 2, 20, 20));
    ppBarcode2D->TipoBarcode = TTipoBarcode::QR;
    ppEtichetta = d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("ppEtichetta"), QRectF(0, 24, 60, 5));
    ppEtichetta->Font = QStringLiteral("Arial 8");
    ppEtichetta->Allineamento = Qt::AlignHCenter | Qt::AlignTop;
    for (TComponenteReport *c : {ppBarcode, ppBarcode2D, ppEtichetta}) {
        c->Pipeline = ppJITPipeline.Nome;
        c->Campo = c == ppEtichetta ? QStringLiteral("Etichetta") : QStringLiteral("Barcode");
    }
    StampaSu->Pipeline = {&ppJITPipeline};
    InitForm(QString(), QString(), nullptr);
    // Must follow InitForm, which sets one record; until a real call the report has none.
    ppJITPipeline.NumeroRecord = 0;
}

TfBarcodeReportBase::~TfBarcodeReportBase()
{
    // The print component goes first: it refers to the pipeline.
    StampaSu->Pipeline.clear();
}

void TfBarcodeReportBase::InitForm(const QString &sBarcode, const QString &sEtichetta, TXStampaArchDoc *)
{
    FBarcode = sBarcode;
    FEtichetta = sEtichetta;
    // At most one code is visible, and an empty barcode hides both. The configured type is read at
    // each call.
    ppBarcode->Visible = !sBarcode.isEmpty() && BARCConfig.FlTipoBarcode == 0;
    ppBarcode2D->Visible = !sBarcode.isEmpty() && BARCConfig.FlTipoBarcode == 1;
    ppJITPipeline.NumeroRecord = 1;
}
