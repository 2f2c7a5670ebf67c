#include "erp/servizi_erp.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/servizi_contabilita.h"
#include "data/dataset.h"

#include <QString>

IDMIBCge &ContabilitaGeneraleErp()
{
    IServiziContabilita *s = ServiziContabilita();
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
    if (!ds->Active())
        ds->Open();
    return ds;
}
