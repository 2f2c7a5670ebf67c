// The barcodes of work orders and scheduled activities read by the production forms.
#include "erp/production/dmis_prb.h"

#include "context/moduli.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/xdataset.h"

#include <limits>

namespace
{
// A barcode has exactly this many digits; text of another length passes through as a typed number.
constexpr int LunghezzaBarcodePrb = 13;

bool SoloCifre(const QString &testo)
{
    // Empty text passes this test, so the callers give an empty input back as empty rather than as
    // -1.
    for (const QChar c : testo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Characters 3 to 12 read as a number: the leading zeros go.
qint64 NumeroBarcode(const QString &barcode)
{
    // "0100000123457" gives "0000012345", so 12345. Ten digits can exceed an int, hence the 64-bit
    // result.
    return barcode.mid(2, 10).toLongLong();
}
} // namespace

QString TDMISPrb::ControllaNumeroBarcode(const QString &NumDoc)
{
    const QString testo = NumDoc.trimmed();
    if (testo.size() == LunghezzaBarcodePrb && SoloCifre(testo))
        return QString::number(NumeroBarcode(testo));
    return testo;
}

QString TDMISPrb::ControllaNumeroBarcodeODL(const QString &NumDoc)
{
    const QString testo = NumDoc.trimmed();
    if (!SoloCifre(testo))
        return QStringLiteral("-1");
    if (testo.size() == LunghezzaBarcodePrb)
        return QString::number(NumeroBarcode(testo));
    return testo;
}

QString TDMISPrb::ControllaNumeroBarcodeODLSK(const QString &NumDoc, int &KODLSK)
{
    // Cleared first, so the returns before the activity branch leave 0.
    KODLSK = 0;
    const QString testo = NumDoc.trimmed();
    if (!SoloCifre(testo))
        return QStringLiteral("-1");
    if (testo.size() != LunghezzaBarcodePrb)
        return testo;
    const qint64 numero = NumeroBarcode(testo);
    // The second digit tells an activity's barcode from a work order's, and counts only with SPRP
    // active.
    if (!(ModuloAttivo(QStringLiteral("SPRP")) && testo.at(1) == QLatin1Char('1')))
        return QString::number(numero);
    // A number beyond the keys' range names no activity.
    if (numero > std::numeric_limits<int>::max())
        return testo;
    KODLSK = static_cast<int>(numero);
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiAttivita"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KODLSK")).SetAsInteger(KODLSK);
    q->Open();
    // When the activity yields no work order, the caller gets the whole barcode back, with KODLSK
    // still holding the key read from it.
    QString risultato = testo;
    if (!q->Eof() && !q->Fields().isEmpty() && !q->Fields().first()->IsNull())
        risultato = QString::number(q->Fields().first()->AsInteger());
    q->Close();
    return risultato;
}
