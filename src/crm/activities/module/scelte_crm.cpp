#include "crm/activities/module/scelte_crm.h"

namespace
{
TDMIXCOMScelte *GScelte = nullptr;
} // namespace

TDMIXCOMScelte *DMIXCOMScelte() { return GScelte; }

TDMIXCOMScelte::TDMIXCOMScelte(QObject *owner) : TXDataModule(owner)
{
    setObjectName(QStringLiteral("DMIXCOMScelte"));
    if (!GScelte)
        GScelte = this;
}

TDMIXCOMScelte::~TDMIXCOMScelte()
{
    if (GScelte == this)
        GScelte = nullptr;
}

bool TDMIXCOMScelte::XCOM_EseguiScelta(QWidget * /*F*/, const QString & /*Scelta*/) { return false; }

void TDMIXCOMScelte::EseguoGestioneAttivita(const TRParamGestAttivita & /*AParametri*/) {}
