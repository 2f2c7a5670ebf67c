#include "shell/dmi_base_lirra.h"

#include "base/ui_services.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/utente_corrente.h"

#include <cmath>

namespace {
QString Testo(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}
}  // namespace

TDMIBase_LIRRA::TDMIBase_LIRRA(QObject *owner) : TDMIBase(owner) {}

bool TDMIBase_LIRRA::LeggiDatiDitta(TDataSet *Dataset, const QString &Codice)
{
    if (!Dataset->Active())
        Dataset->Open();
    if (!Dataset->Locate(QStringLiteral("IdDitta"), Codice, {})) {
        Ui().Messaggio(QStringLiteral("Attenzione: ditta non esistente. Eseguire configurazione ditta"),
                       TTipoMessaggio::Avviso);
        try {
            Dataset->Append();
            Dataset->FieldByName(QStringLiteral("IdDitta"))->SetAsString(Codice);
            Dataset->FieldByName(QStringLiteral("RagioneSociale"))->SetAsString(QStringLiteral("** Ditta non configurata **"));
            Dataset->Post();
        } catch (const std::exception &) {
            // The half-made row must not stay pending on the shared lookup.
            try {
                Dataset->Cancel();
            } catch (const std::exception &) {
            }
            return false;
        }
    }
    ApplConfig.RagioneDitta = Testo(Dataset, "RagioneSociale");
    ApplConfig.DatiAggDitta = Testo(Dataset, "DatiAggiuntivi");
    if (IServiziDitta *s = ServiziDitta())
        s->ImpostaRagioneSocialeDitta(ApplConfig.RagioneDitta + QLatin1Char(' ') + ApplConfig.DatiAggDitta);
    const TDateTime d = UtenteCorrente().Data;
    ApplConfig.EsercizioAttuale = EsercizioData(false, d != 0 ? std::floor(d) : Date());
    // The stamped registers' names keep what the first company read gave them.
    if (ApplConfig.RagioneDittaBollati.isEmpty())
        ApplConfig.RagioneDittaBollati = ApplConfig.RagioneDitta;
    if (ApplConfig.DatiAggDittaBollati.isEmpty())
        ApplConfig.DatiAggDittaBollati = ApplConfig.DatiAggDitta;
    return true;
}

void RegistraDMIBaseLirra()
{
    RegistraClasseDataModule(QStringLiteral("TDMIBase"), TDMIBase_LIRRA::staticMetaObject, true, false);
}
