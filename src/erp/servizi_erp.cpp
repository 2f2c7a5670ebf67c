/*
 * Gives ERP code the general-ledger interface and the company's datasets, and builds
 * stored-procedure parameters from a compact text. Both accessors turn a missing object into an
 * EXError, so callers need no null check.
 */
#include "erp/servizi_erp.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/servizi_contabilita.h"
#include "data/dataset.h"
#include "data/parametri.h"

#include <QString>
#include <QStringList>

IDMIBCge &ContabilitaGeneraleErp()
{
    IServiziContabilita *s = ServiziContabilita();
    // Either the service or the ledger it returns may be null; both cases end in the same error.
    IDMIBCge *cge = s ? s->Cge() : nullptr;
    if (!cge)
        throw EXError(QStringLiteral("Modulo di contabilità generale non disponibile"));
    return *cge;
}

TDataSet *ArchivioContestoErp(const char *nome)
{
    TDataSet *ds = DMIBase ? DMIBase->DataSet(QLatin1String(nome)) : nullptr;
    if (!ds)
        throw EXError(QStringLiteral("Archivio <%1> non disponibile").arg(QLatin1String(nome)));
    // A dataset already open is returned as it stands, on its current record.
    if (!ds->Active())
        ds->Open();
    return ds;
}

void DichiaraParametriProceduraErp(TParams &params, const QString &testo)
{
    // Cleared first, so declaring again does not pile up duplicates.
    params.Clear();
    for (const QString &voce : testo.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Missing parts read as empty text: "X" alone becomes an integer input, while "X:F:io" is
        // a float passed both ways.
        const QStringList parti = voce.split(QLatin1Char(':'));
        const QString genere = parti.value(1).toUpper();
        const TFieldType tipo = genere == QLatin1String("S")   ? ftString
                                : genere == QLatin1String("F") ? ftFloat
                                : genere == QLatin1String("D") ? ftDateTime
                                                               : ftInteger;
        const QString verso = parti.value(2).toLower();
        const TParamType pt = verso == QLatin1String("ret")  ? ptResult
                              : verso == QLatin1String("io") ? ptInputOutput
                                                             : ptInput;
        params.CreateParam(tipo, parti.value(0), pt);
    }
}
