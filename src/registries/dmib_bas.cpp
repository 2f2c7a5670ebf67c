#include "registries/dmib_bas.h"

#include "ui/controls/scala.h"
#include "ui/forms/segnalazioni.h"

#include <QPointer>
#include <QTextEdit>

namespace {
QPointer<TDMIBbas> FDMIBbas;
}

TDMIBbas::TDMIBbas(QObject *owner) : TXDataModule(owner) { SetNameRuntime(QStringLiteral("DMIBBas")); }

void TDMIBbas::ScalaRichEdit(QTextEdit *reCampo)
{
    const int p = GetFattoreScala();
    if (!reCampo || p <= 100)
        return;
    QFont f = reCampo->font();
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * p / 100);
    else
        f.setPointSizeF(f.pointSizeF() * p / 100.0);
    reCampo->setFont(f);
}

TDMIBbas *DMIBbas() { return FDMIBbas; }

TDMIBbas *InizializzaDMIBbas(QObject *owner)
{
    FDMIBbas = CreaDataModule<TDMIBbas>(owner);
    ProcScalaRichEdit = [](QTextEdit *r) {
        if (FDMIBbas)
            FDMIBbas->ScalaRichEdit(r);
    };
    return FDMIBbas;
}
