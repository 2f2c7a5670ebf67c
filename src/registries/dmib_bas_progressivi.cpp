// The keys of the work lists of stock balances that automatic details and product changes share.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "data/campi.h"
#include "data/dataset.h"

// Builds one text key from product, phase, variant, group, lot and, where the dataset has the
// field, dimension. Character 1 stands between the parts, so "A" + "BC" and "AB" + "C" give
// different keys. A missing dataset, or one with neither IdVariante nor Variante, gives an empty
// key, while a null variant only leaves its part empty.
QString TDMIBbas::CreaChiaveXTmpProgressivi(const QString &IdProdotto, TDataSet *TDettaglio, int Indice,
                                            const QString &IdFase)
{
    if (!TDettaglio)
        return QString();
    TField *variante = TDettaglio->FindField(QStringLiteral("IdVariante"));
    if (!variante)
        variante = TDettaglio->FindField(QStringLiteral("Variante"));
    if (!variante)
        return QString();
    // Index 3 gives the suffix "03" and so the fields Gruppo03, IdLotto03 and IdDimensioneD03; an
    // index of 0 or less reads the names without a suffix.
    const QString suffisso = Indice > 0 ? QStringLiteral("%1").arg(Indice, 2, 10, QLatin1Char('0')) : QString();
    const QChar sep(1);
    QString chiave = IdProdotto + sep + IdFase + sep + (variante->IsNull() ? QString() : variante->AsString()) + sep +
                     BbasComune::Testo(TDettaglio, QStringLiteral("Gruppo") + suffisso) + sep +
                     BbasComune::Testo(TDettaglio, QStringLiteral("IdLotto") + suffisso) + sep;
    const QString dimensione = QStringLiteral("IdDimensioneD") + suffisso;
    if (TDettaglio->FindField(dimensione))
        chiave += BbasComune::Testo(TDettaglio, dimensione);
    return chiave;
}
