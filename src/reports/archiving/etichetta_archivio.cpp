/*
 * Builds the text of an archive's barcode label from the batch's configuration file, and holds the
 * replaceable function that prints a label.
 */
#include "reports/archiving/etichetta_archivio.h"

#include "base/errori.h"
#include "base/ini_file.h"
#include "base/string_list.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/etichetta_barcode.h"
#include "reports/archiving/stampa_arch_doc.h"

QString TestoEtichettaArchivio(TXArchiviazioneManager &Manager, const TXStampaArchDoc &XArchDoc)
{
    // Leaves before GetDocByIndex(0), which needs a document.
    if (XArchDoc.Count() == 0)
        return QString();
    const TIniFile ini(XArchDoc.NomeFileCfg());
    const QString modello = ini.ReadString(QStringLiteral("Dati"), QStringLiteral("EtichettaBarcode"), QString());
    if (modello.isEmpty())
        return QString();
    const QString select = ini.ReadString(QStringLiteral("Dati"), QStringLiteral("Select"), QString());
    TStringList valori;
    // A blank Select runs no query; the template is then filled from an empty list.
    if (!select.trimmed().isEmpty())
        Manager.LeggiValoriDocumento(select, XArchDoc.GetDocByIndex(0)->IdDoc, valori);
    return SostituisciCampi(modello, valori);
}

std::function<void(const QString &, const QString &)> &FunzioneStampaEtichettaArchivio()
{
    // One shared instance, returned by reference: assigning to the result changes the printing for
    // later callers too.
    static std::function<void(const QString &, const QString &)> f = [](const QString &Barcode, const QString &Testo) {
        TfBarcodeReportBase m;
        m.InitForm(Barcode, Testo, nullptr);
        m.InitReport(nullptr);
        // Nothing is printed when the report's setup answers false.
        if (!m.ImpostaReport())
            return;
        m.EseguiStampa(false, false);
    };
    return f;
}
