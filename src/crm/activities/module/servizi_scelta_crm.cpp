#include "crm/activities/module/servizi_scelta_crm.h"

#include "crm/activities/module/aggiornamento_db.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/module/scelte_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"

TServiziSceltaCRM::TServiziSceltaCRM(QObject *owner) : FProprietario(owner) {}

TServiziSceltaCRM::~TServiziSceltaCRM() = default;

TFWlraDMDBUpdate *TServiziSceltaCRM::Aggiornamento() const { return FAggiornamento; }

void TServiziSceltaCRM::PrimaScelta()
{
    if (FEseguita)
        return;
    FEseguita = true;
    if (FProprietario) {
        FAggiornamento = new TFWlraDMDBUpdate(FProprietario);
    } else {
        FProprio = std::make_unique<TFWlraDMDBUpdate>();
        FAggiornamento = FProprio.get();
    }
    FAggiornamento->UpdateDB();
    if (TDMIXCOM *m = DMIXCOM())
        m->Leggi_parametri();
}

bool TServiziSceltaCRM::XCOM_EseguiScelta(QWidget *finestra, const QString &scelta)
{
    TDMIXCOMScelte *scelte = DMIXCOMScelte();
    return scelte && scelte->XCOM_EseguiScelta(finestra, scelta);
}

int TServiziSceltaCRM::VersioneKP7() { return XCOM_Parametri().VersioneKP7; }

int TServiziSceltaCRM::FlTipoArchiviazione() { return XCOM_Parametri().FlTipoArchiviazione; }

int TServiziSceltaCRM::FlFornitore()
{
    TDMIXCOM *m = DMIXCOM();
    if (!m || !m->lkUtenteAttivo()->Active())
        return 0;
    TField *f = m->lkUtenteAttivo()->FieldByName(QStringLiteral("FlFornitore"));
    return f ? f->AsInteger() : 0;
}
