#include "shell/dmi_base_lirra.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/record_ditta.h"
#include "context/servizi_ditta_crm.h"
#include "data/connection.h"
#include "ui/controls/controlli_comuni.h"

namespace {
void MostraErroreCRM(const std::exception &e)
{
    if (dynamic_cast<const EAbort *>(&e))
        return;
    const auto *x = dynamic_cast<const EXError *>(&e);
    Ui().Messaggio(x ? x->Message() : QString::fromUtf8(e.what()), TTipoMessaggio::Errore);
}
}  // namespace

TDMIBase_LIRRA::TDMIBase_LIRRA(QObject *owner) : TDMIBase(owner) {}

bool TDMIBase_LIRRA::LeggiDatiDitta(TDataSet *Dataset, const QString &Codice)
{
    if (!LeggiNomeDitta(Dataset, Codice))
        return false;
    // The stamped registers' names keep what the first company read gave them.
    if (ApplConfig.RagioneDittaBollati.isEmpty())
        ApplConfig.RagioneDittaBollati = ApplConfig.RagioneDitta;
    if (ApplConfig.DatiAggDittaBollati.isEmpty())
        ApplConfig.DatiAggDittaBollati = ApplConfig.DatiAggDitta;
    return true;
}

void TDMIBase_LIRRA::InitDatiDitta(bool InizializzaDB)
{
    TDMIBase::InitDatiDitta(InizializzaDB);
    if (InizializzaDB || InizializzazioneInterrotta())
        return;
    IServiziDittaCRM &crm = ServiziDittaCRM();
    if (!crm.ModuloCRM())
        return;
    // A company whose CRM cannot be read or installed still logs in: the error is told and no
    // transaction the step opened stays pending on the company's connection.
    TXDatabase *db = DatabaseAzienda();
    const bool transazione = db && db->InTransaction();
    try {
        crm.LeggiParametriCRM();
    } catch (const std::exception &e) {
        if (db && !transazione && db->InTransaction()) {
            try {
                db->Rollback();
            } catch (const std::exception &) {
                // The step's own error is the one the user needs.
            }
        }
        MostraErroreCRM(e);
        return;
    }
    if (crm.FlPopupToDo() != 1 || !ProcSceltaMenu)
        return;
    // Like any menu choice, with its rights check; a to-do list that cannot open does not end
    // the program.
    try {
        ProcSceltaMenu(QStringLiteral("WLRA"), QStringLiteral("WLRA0015D"));
    } catch (const std::exception &e) {
        MostraErroreCRM(e);
    }
}

void RegistraDMIBaseLirra()
{
    RegistraClasseDataModule(QStringLiteral("TDMIBase"), TDMIBase_LIRRA::staticMetaObject, true, false);
}
