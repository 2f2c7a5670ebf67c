/*
 * Picks the table and filter for the header of a contact person's account, and stamps the person's
 * CRM row before it is saved. The functions share no state; the stamping writes to the dataset's
 * current row, which must already be in edit or insert.
 */
#include "crm/accounts/forms/regole_contatti.h"

#include "crm/accounts/forms/regole_destinazioni.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/sql_testo.h"

QString TabellaIntestazioneContatti(const QString &tipo)
{
    // Customers and suppliers share this table, so the filter needs the type as well as the code.
    if (tipo == QLatin1String("CL") || tipo == QLatin1String("FO"))
        return QStringLiteral("PianoConti");
    if (tipo == QLatin1String("CP"))
        return QStringLiteral("ClientiProvv");
    if (tipo == QLatin1String("FP"))
        return QStringLiteral("FornitoriProvv");
    if (tipo == QLatin1String("LE"))
        return QStringLiteral("xcom_lead");
    return {};
}

QString FiltroIntestazioneContatti(const TChiaveConto &chiave, bool visibile)
{
    // An empty filter would let every row through.
    if (!chiave.Valida() || !visibile)
        return QStringLiteral("1 = 2");
    return QStringLiteral("IdContoTp = ") + QuotedStrN(chiave.Tipo) + QStringLiteral(" AND IdConto = ") +
           QuotedStrN(chiave.Codice) + QLatin1Char(' ');
}

void TimbraRigaCRMContatto(TDataSet &crm, bool nuova, int utente, TDateTime data)
{
    const TDateTime giorno = DateOf(data);
    crm.FieldByName(QLatin1String(nuova ? "xcomIdOperatore" : "xcomIdOperatoreMod"))->SetAsInteger(utente);
    crm.FieldByName(QLatin1String(nuova ? "xcomDataCre" : "xcomDataMod"))->SetAsDateTime(giorno);
    for (const TEsclusioneContatto &e : kEsclusioniContatto) {
        TField *flag = crm.FieldByName(QLatin1String(e.Flag));
        TField *quando = crm.FieldByName(QLatin1String(e.Data));
        // A date of zero counts as missing, just like null.
        if (!flag->IsNull() && flag->AsInteger() == 1 && (quando->IsNull() || quando->AsDateTime() <= 0))
            quando->SetAsDateTime(giorno);
    }
}
