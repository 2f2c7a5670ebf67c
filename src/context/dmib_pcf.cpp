#include "context/dmib_pcf.h"

#include "data/lookup_table.h"

#include <QPointer>

namespace
{
QPointer<TDMIBPCF> FModulo;
}

TDMIBPCF::TDMIBPCF(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBPCF"));
    lkScadenze = new TXlkTable(this);
    lkScadenze->setObjectName(QStringLiteral("lkScadenze"));
    // The company connection, under the name every shared dataset of the company uses.
    lkScadenze->SetDatabaseName(QStringLiteral("GlobalDatabase"));
    lkScadenze->SetTableName(QStringLiteral("Scadenze"));
    lkScadenze->SetNoLock(true);
    FModulo = this;
}

TDMIBPCF::~TDMIBPCF()
{
    if (FModulo == this)
        FModulo = nullptr;
}

TDMIBPCF *DMIBPCF() { return FModulo; }
