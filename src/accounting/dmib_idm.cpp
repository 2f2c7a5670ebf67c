/*
 * Keeps the single delivery module and answers the context's delivery services through it. Calls
 * arrive at a small static adapter, which passes them to the module while it lives and otherwise
 * answers false or null. The module builds its lookups once, unconnected, and ties each to the
 * company connection when it is asked for.
 */
#include "accounting/dmib_idm.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/servizi_idm.h"
#include "data/connection.h"
#include "data/lookup_table.h"

#include <QPointer>

namespace
{
QPointer<TDMIBIdm> FDMIBIdm;

class TServiziIdm : public IServiziIdm {
public:
    bool TestIndirizzo(const QString &vCampo) override { return FDMIBIdm && FDMIBIdm->TestIndirizzo(vCampo); }
    TXlkTable *Lookup(const QString &nome) override { return FDMIBIdm ? FDMIBIdm->Lookup(nome) : nullptr; }
};
TServiziIdm ServiziIdmModulo;
} // namespace

TDMIBIdm::TDMIBIdm(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBIdm"));
    for (const char *nome : {"lkIDMCliFor", "lkCfgParametri", "lkIDMCfgUtenti", "lkIDMTestiInvio"}) {
        auto *lk = new TXlkTable(this);
        lk->setObjectName(QLatin1String(nome));
        // The lookup's name is "lk" and its table's.
        QString tabella = QLatin1String(nome).mid(2);
        // The prefix is added where the name lacks it: "lkCfgParametri" gives the table
        // "IDMCfgParametri", while "lkIDMCliFor" gives "IDMCliFor".
        if (!tabella.startsWith(QLatin1String("IDM")))
            tabella.prepend(QLatin1String("IDM"));
        lk->SetTableName(tabella);
        FLookup.insert(lk->objectName().toLower(), lk);
    }
}

TDMIBIdm::~TDMIBIdm()
{
    // Withdraws the services only if they are still this module's, so a replacement installed
    // meanwhile stays.
    if (FDMIBIdm == this && ServiziIdm() == &ServiziIdmModulo)
        InstallaServiziIdm(nullptr);
}

bool TDMIBIdm::TestIndirizzo(const QString &vCampo) { return vCampo.contains(QLatin1Char('@')); }

TXDatabase *TDMIBIdm::Database() const
{
    if (FDatabase)
        return FDatabase;
    if (DMIDataBases && DMIDataBases->KDBBase)
        return DMIDataBases->KDBBase;
    return DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
}

void TDMIBIdm::SetDatabase(TXDatabase *db) { FDatabase = db; }

TXlkTable *TDMIBIdm::Lookup(const QString &nome)
{
    TXlkTable *lk = FLookup.value(nome.toLower());
    if (!lk)
        return nullptr;
    TXDatabase *db = Database();
    if (!db)
        throw EDatabaseError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // Closed before it changes connection, so no rows of the previous company remain.
    if (lk->SQLConnection() != db) {
        lk->Close();
        lk->SetSQLConnection(db);
    }
    return lk;
}

TDMIBIdm *DMIBIdm() { return FDMIBIdm; }

TDMIBIdm *InizializzaDMIBIdm(QObject *owner)
{
    FDMIBIdm = CreaDataModule<TDMIBIdm>(owner);
    InstallaServiziIdm(&ServiziIdmModulo);
    return FDMIBIdm;
}
