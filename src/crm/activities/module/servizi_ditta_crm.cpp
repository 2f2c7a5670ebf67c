#include "crm/activities/module/servizi_ditta_crm.h"

#include "base/errori.h"
#include "crm/activities/module/aggiornamento_db.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "crm/activities/module/parametri_crm.h"
#include "reports/archiving/file_store.h"

bool TServiziDittaCRM::ModuloCRM() { return DMIXCOM() != nullptr; }

void TServiziDittaCRM::LeggiParametriCRM()
{
    TDMIXCOM *m = DMIXCOM();
    if (!m)
        return;
    TXDatabase *db = m->Database();
    if (!db)
        throw EDatabaseError(QStringLiteral("Connessione alla ditta non disponibile!"));
    if (!TFNuvoDMDBFunzioni::TestEsistenzaOggettoDB(0, QStringLiteral("xcom_DatiAggCFP"), db->DatabaseName())) {
        TFWlraDMDBUpdate aggiornamento;
        aggiornamento.DatabaseName = db->DatabaseName();
        aggiornamento.UpdateDB();
    }
    m->Leggi_parametri();
    // The attachments' lists read the store's catalogue straight from the company connection.
    AttaccaIndiceFileStore(*db, XCOM_Parametri().NomeDbFS);
}

int TServiziDittaCRM::FlPopupToDo()
{
    TDMIXCOM *m = DMIXCOM();
    if (!m || !m->lkUtenteAttivo()->Active())
        return 0;
    TField *f = m->lkUtenteAttivo()->FindField(QStringLiteral("FlPopupToDo"));
    return f ? f->AsInteger() : 0;
}
