#include "crm/activities/module/movimenti_crm.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/lookup_table.h"

namespace
{

QString Testo(TDataSet &ds, const QString &campo)
{
    TField *f = ds.FieldByName(campo);
    return f ? f->AsString() : QString();
}

int Intero(TDataSet &ds, const QString &campo)
{
    TField *f = ds.FieldByName(campo);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

} // namespace

TFWlraDMMovimenti::TFWlraDMMovimenti(QObject *owner) : TXDataModule(owner)
{
    setObjectName(QStringLiteral("FWlraDMMovimenti"));
}

bool TFWlraDMMovimenti::GetImpostaAnagrafica(TDataSet *ADST, int AFlMask)
{
    try {
        TDMIXCOM *modulo = DMIXCOM();
        if (!ADST || !modulo)
            throw EXError(QStringLiteral("Modulo dati CRM non disponibile"));
        TXlkTable *anagrafica = modulo->lkAnagrafica();
        if (anagrafica->SQLConnection() != modulo->Database()) {
            anagrafica->Close();
            anagrafica->SetSQLConnection(modulo->Database());
        }
        if (!anagrafica->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                                QVariantList{Testo(*ADST, QStringLiteral("IdContoTp")),
                                             Testo(*ADST, QStringLiteral("IdConto")),
                                             Intero(*ADST, QStringLiteral("IdDestinazione"))},
                                {}))
            throw EXError(QStringLiteral("Anagrafica non trovata !"));
        const int tipoUtente = XCOM_Parametri().TipoUtente;
        if (tipoUtente != 0 &&
            !modulo->Age_ControlloAgeGruCli(Testo(*anagrafica, QStringLiteral("IdAgente1")),
                                            Testo(*anagrafica, QStringLiteral("IdAgente2")), tipoUtente))
            throw EXError(QStringLiteral("Attenzione, agente non abilitato per l'anagrafica selezionata"));
        modulo->VisualizzaStatoAnagrafica(anagrafica, false);
        if (ADST->State() == dsInsert && Intero(*anagrafica, QStringLiteral("xcomFlBloccata")) != 0)
            throw EXError(QStringLiteral("Attenzione Anagrafica Lirra Bloccata !"));
        if (AFlMask == 0)
            for (const QString &campo : {QStringLiteral("Referente"), QStringLiteral("IdAgente1"),
                                         QStringLiteral("IdAgente2")})
                ADST->FieldByName(campo)->SetAsString(Testo(*anagrafica, campo));
        return true;
    } catch (const std::exception &e) {
        const auto *x = dynamic_cast<const EXError *>(&e);
        MostraInformazione(x ? x->Message() : QString::fromUtf8(e.what()));
        return false;
    }
}
