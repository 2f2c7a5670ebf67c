// Moving and copying an account's CRM data when a prospect becomes a definitive account or a
// provisional customer is duplicated.

#include "crm/activities/module/dmi_xcom.h"

#include "base/errori.h"
#include "context/routine_dataset.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "reports/archiving/file_store.h"

namespace
{

// The tables holding an account's rows, in the order they are re-keyed.
const char *const kTabelleConto[] = {"xcom_Movimenti",   "xcom_pratiche",    "Contatti",
                                     "Xcom_DatiAggCont", "IDMCliFor",        "Xcom_DatiAssCFP",
                                     "Xcom_DatiInfoCFP", "Xcom_DatiConcCFP", "destinazioni",
                                     "xcom_ListaInvioR"};

} // namespace

QStringList TDMIXCOM::IstruzioniSpostaTabelle(TXDatabase &db, const QString &IdContoTpOld, const QString &IdContoOld,
                                              const QString &IdContoTp, const QString &IdConto, bool fileStore,
                                              const QString &nomeDbFS, const QString &idDitta)
{
    QStringList istruzioni;
    for (const char *tabella : kTabelleConto)
        istruzioni << QStringLiteral("UPDATE ") + QString::fromLatin1(tabella) + QStringLiteral(" SET IdContoTp = ") +
                          QuotedStrN(IdContoTp) + QStringLiteral(", IdConto = ") + QuotedStrN(IdConto) +
                          QStringLiteral(" WHERE IdContoTp = ") + QuotedStrN(IdContoTpOld) +
                          QStringLiteral(" AND IdConto = ") + QuotedStrN(IdContoOld) + QLatin1Char(' ');
    if (fileStore)
        istruzioni << QStringLiteral("UPDATE ") + TabellaFileStore(db, nomeDbFS, QStringLiteral("FSElenco")) + QStringLiteral(" SET IdDocumento = ") +
                          QuotedStrN(IdContoTp + IdConto) + QStringLiteral(" WHERE IdDocumento = ") +
                          QuotedStrN(IdContoTpOld + IdContoOld) + QStringLiteral("  AND Classe = 'xcom_daticfp'") +
                          QStringLiteral(" AND IdDitta = ") + QuotedStrN(idDitta) + QLatin1Char(' ');
    return istruzioni;
}

bool TDMIXCOM::SpostaTabelle(const QString &IdContoTpOld, const QString &IdContoOld, const QString &IdContoTp,
                             const QString &IdConto)
{
    TXDatabase *db = nullptr;
    bool propria = false;
    try {
        CollegaDataset();
        db = Database();
        // An account must never stay split between two keys: without the caller's transaction the
        // move has one of its own.
        propria = !db->InTransaction();
        if (propria)
            db->StartTransaction();

        // 1. the old CRM data row
        TXQuery &vecchia = *FSpostaTab;
        vecchia.Close();
        vecchia.SetSQL(QStringLiteral("SELECT * FROM xcom_DatiAggCFP WHERE IdContoTp = ") + QuotedStrN(IdContoTpOld) +
                       QStringLiteral(" AND IdConto = ") + QuotedStrN(IdContoOld) + QLatin1Char(' '));
        vecchia.Open();
        const bool esiste = !vecchia.Eof();
        const int destinazione = esiste ? vecchia.FieldByName(QStringLiteral("IdDestinazione"))->AsInteger() : 0;

        // 2. the new key's row: edited when there, else inserted; the old one stays
        TXClientTable &nuova = *FDatiAggCFP;
        ApriAggiornaDataSet(nuova);
        if (nuova.Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                         QVariantList{IdContoTp, IdConto, destinazione}, {}))
            nuova.Edit();
        else
            nuova.Append();
        if (esiste)
            CopiaCampiDataSet(nuova, vecchia, 0, 0, false);
        nuova.FieldByName(QStringLiteral("IdContoTp"))->SetAsString(IdContoTp);
        nuova.FieldByName(QStringLiteral("IdConto"))->SetAsString(IdConto);
        nuova.FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(destinazione);
        nuova.FieldByName(QStringLiteral("xcomIdOperatoreMod"))->SetAsInteger(UtenteCorrente().Codice);
        nuova.FieldByName(QStringLiteral("xcomDataMod"))->SetAsDateTime(UtenteCorrente().Data);
        nuova.Post();
        vecchia.Close();

        // 3-4. the account's tables, then the stored documents
        const TXCOM_Parametri &p = XCOM_Parametri();
        for (const QString &istruzione :
             IstruzioniSpostaTabelle(*db, IdContoTpOld, IdContoOld, IdContoTp, IdConto, p.FlTipoArchiviazione == 1,
                                     p.NomeDbFS, UtenteCorrente().DatiDitta.Id))
            db->ExecuteDirect(istruzione);

        if (propria)
            db->Commit();
        return true;
    } catch (const std::exception &) {
        try {
            if (FDatiAggCFP->State() == dsEdit || FDatiAggCFP->State() == dsInsert)
                FDatiAggCFP->Cancel();
        } catch (const std::exception &) {
        }
        if (propria && db && db->InTransaction()) {
            try {
                db->Rollback();
            } catch (const std::exception &) {
            }
        }
        return false;
    }
}

bool TDMIXCOM::CP_CopiaDatiCRM(TDataSet *tAnagrafica, const QString &IdContoTp, const QString &IdConto,
                               const QString &IdContoTpA, const QString &IdContoA, QString &ErrMsg)
{
    try {
        if (!tAnagrafica)
            throw EXError(QStringLiteral("Dati aggiuntivi CRM non disponibili"));
        if (tAnagrafica->State() != dsEdit && tAnagrafica->State() != dsInsert)
            tAnagrafica->Append();
        if (tAnagrafica->State() != dsInsert)
            return true;
        CollegaDataset();
        TXlkTable *sorgente = Lookup(QStringLiteral("lkDatiCFP"));
        if (!sorgente->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{IdContoTp, IdConto}, {}))
            return true;
        for (TField *campo : sorgente->Fields()) {
            TField *destinazione = tAnagrafica->FindField(campo->FieldName());
            if (!destinazione)
                continue;
            try {
                destinazione->SetValue(campo->Value());
            } catch (const std::exception &) {
                // a column the target refuses (read-only, row version) keeps its value
            }
        }
        tAnagrafica->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(IdContoTpA);
        tAnagrafica->FieldByName(QStringLiteral("IdConto"))->SetAsString(IdContoA);
        return true;
    } catch (const std::exception &e) {
        ErrMsg = TestoEccezione(e);
        return false;
    }
}
