#include "erp/erp.h"

#include "erp/retail/dmis_ved.h"
#include "ui/forms/registri_classi.h"

void RegistraModuliErp()
{
    RegistraClasseDataModule(QStringLiteral("TDMISVed"), TDMISVed::staticMetaObject, false, false);
}
