// The production rules module: the subcontractor order rows made for external phases, kept in step
// with the settlement of their work orders and removed with their requests freed.
#include "erp/production/dmis_prb.h"

#include "base/errori.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_documenti.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_terzisti.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"

#include <QSet>
#include <vector>

namespace
{
// The head's state from its rows, asked of the subcontracting module.
bool StatoTestaOT(int KOrdTT, TDataSet *ordiniT, bool FlDocOrigine)
{
    // With no subcontracting module registered the result is false, the same as a failed update,
    // and both callers turn it into an exception.
    IServiziTerzisti *terzisti = ServiziTerzisti();
    return terzisti && terzisti->AggiornaStatoTestaOT(KOrdTT, ordiniT, FlDocOrigine);
}

// The commitments of a subcontractor order rebuilt by the stock module.
bool ImpegniOT(int KOrdTT)
{
    // A missing stock module also counts as a failure, so an order is never reported as done while
    // its commitments are left unrebuilt.
    IServiziMagazzino *magazzino = ServiziMagazzino();
    return magazzino && magazzino->AggiornaMovImpegno(TipoDocPrd::OrdineTerzista, KOrdTT, -1);
}

// Runs one statement that returns no rows. The dataset is reused for several statements in a row,
// so it is closed before its text is replaced. The text is run as it stands, without parameters:
// callers build it only from integer keys and the number of decimals, and new callers should keep
// to that.
void Esegui(TXSQLDataSet *q, const QString &sql)
{
    q->Close();
    q->SetCommandText(sql);
    q->ExecSQL();
}
} // namespace

// Finds the order row tied to work order KODL, sets its settled quantity and state through the
// caller's dataset, repeats the quantity on the detail tables in SQL, then refreshes the head's
// state and the commitments. FlStorno undoes an earlier settlement.
bool TDMISPrb::SaldoODLAggiornaDatiCLV(TDataSet *TRSOrdiniT, TDataSet *TRSOrdiniR, bool FlStorno, int KODL,
                                       QString &ErrMsg)
{
    return EseguiConErrMsgPrb(ErrMsg, [&] {
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiOT"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("KRifDoc")).SetAsInteger(KODL);
        q->Open();
        const bool trovato = !q->Eof();
        // Both keys are copied out before the query is closed, because its fields can be read only
        // while it stands on the row.
        const int KOrdTT = trovato ? InteroCampo(q, QStringLiteral("KOrdTT")) : 0;
        const int KOrdTR = trovato ? InteroCampo(q, QStringLiteral("KOrdTR")) : 0;
        q->Close();
        // A work order with no subcontractor row, or a row that is not in the dataset passed in,
        // is a success with nothing to do: the method leaves before any write.
        if (!trovato || !TRSOrdiniR || !TRSOrdiniR->Locate(QStringLiteral("KOrdTR"), KOrdTR, {}))
            return true;

        // The same number of decimals rounds the value here and inside the SQL ROUND below, so the
        // row and its details agree.
        const int N = Formati().GetDecimali(fnQuantita);
        try {
            TRSOrdiniR->Edit();
            const double ritornata = NumeroCampo(TRSOrdiniR, QStringLiteral("QuantitaRie"));
            if (!FlStorno) {
                // Settling books what has not come back: with 100 ordered and 60 returned,
                // QuantitaRieSal becomes 40 and FlStatoRie 2.
                TRSOrdiniR->FieldByName(QStringLiteral("QuantitaRieSal"))
                    ->SetAsFloat(Arrotonda(N, NumeroCampo(TRSOrdiniR, QStringLiteral("QuantitaOrd")) - ritornata));
                TRSOrdiniR->FieldByName(QStringLiteral("FlStatoRie"))->SetAsInteger(2);
            } else {
                TRSOrdiniR->FieldByName(QStringLiteral("QuantitaRieSal"))->SetAsFloat(0);
                // The reversal works the state out again from the returned quantity: 60 returned
                // gives 1, nothing returned gives 0.
                TRSOrdiniR->FieldByName(QStringLiteral("FlStatoRie"))
                    ->SetAsInteger(ConfrontaValori(N, ritornata, 0) != 0 ? 1 : 0);
            }
            TRSOrdiniR->Post();
        } catch (...) {
            // The dataset belongs to the caller, so a failed edit is cancelled before the
            // exception goes on; otherwise it could stay in edit mode.
            AnnullaModificheDataSet(TRSOrdiniR);
            throw;
        }

        const QString testa = QString::number(KOrdTT);
        const QString rigo = QString::number(KOrdTR);
        // This is an SQL expression, not a value: the database works it out on each record from
        // that record's own quantities, so one text serves all three updates. With three decimals
        // it reads ROUND( Quantita - QuantitaRie, 3 ); for a reversal it is plain 0.
        const QString resto = FlStorno ? QStringLiteral("0")
                                       : QStringLiteral("ROUND( Quantita - QuantitaRie, ") + QString::number(N) +
                                             QStringLiteral(" )");
        TXSQLDataSet *agg = FDataSet->SQL(QStringLiteral("XSQLAggiornaOT"));
        // Type 22 quantity details are keyed by the order's head and row, unlike the type 97 ones
        // further down.
        Esegui(agg, QStringLiteral("UPDATE DettQtaDoc SET QuantitaRieSal = ") + resto +
                        QStringLiteral(" WHERE FlTipoDocumento = 22 AND KTestaDoc = ") + testa +
                        QStringLiteral(" AND KRigoDoc = ") + rigo);
        Esegui(agg, QStringLiteral("UPDATE CLVOrdiniDet SET QuantitaRieSal = ") + resto +
                        QStringLiteral(" WHERE KOrdTT = ") + testa + QStringLiteral(" AND KOrdTR = ") + rigo);
        // The quantity details of the row's detail rows, keyed as the subcontracting documents
        // write them: no head, the detail row's key.
        Esegui(agg, QStringLiteral("UPDATE DettQtaDoc SET QuantitaRieSal = ") + resto +
                        QStringLiteral(" WHERE FlTipoDocumento = 97 AND KTestaDoc = 0 AND KRigoDoc IN ( SELECT KOrdTD "
                                       "FROM CLVOrdiniDet WHERE KOrdTT = ") +
                        testa + QStringLiteral(" AND KOrdTR = ") + rigo + QStringLiteral(" )"));
        agg->Close();

        // The head's state and then the commitments come last, when the row and its details
        // already hold the new quantities. A failure here is thrown after those writes were made,
        // so undoing them depends on the transaction around the call.
        if (!StatoTestaOT(KOrdTT, TRSOrdiniT, false))
            throw EXError(QStringLiteral("Errore in aggiornamento stato testa ordine terzista"));
        if (!ImpegniOT(KOrdTT))
            throw EXError(QStringLiteral("Errore in aggiornamento impegni da ordine terzista"));
        return true;
    });
}

// Works in two passes: first each listed row is removed with its details, and its request and work
// order are released; then each head touched is either totalled again or deleted. ListaKR holds
// KOrdTR keys.
bool TDMISPrb::EliminaOrdiniTerzisti(const QString &ListaKR, QString &ErrMsg)
{
    return EseguiConErrMsgPrb(ErrMsg, [&] {
        if (ListaKR.isEmpty())
            return true;
        // No value means the list is malformed and is an error; an empty value means it holds no
        // keys and is a success. Only the text returned here goes into the IN clause below, never
        // ListaKR itself.
        const std::optional<QString> lista = ListaChiaviSQLPrb(ListaKR);
        if (!lista)
            throw EXError(MessaggioListaNonValidaPrb(ListaKR));
        if (lista->isEmpty())
            return true;

        TXClientTable *ordiniT = FDataSet->TabellaClient(QStringLiteral("TRSOrdiniT"));
        TXClientTable *ordiniR = FDataSet->TabellaClient(QStringLiteral("TRSOrdiniR"));
        TXClientTable *ordiniTot = FDataSet->TabellaClient(QStringLiteral("TRSOrdiniTot"));
        TXClientTable *richieste = FDataSet->TabellaClient(QStringLiteral("TRSRichiesteLav"));
        TXClientTable *odl = FDataSet->TabellaClient(QStringLiteral("TRSPRDODLFasi"));
        // The same array drives the opening and the undoing, so a table added to the work must be
        // added here too or a failure would leave it as it is.
        TDataSet *tabelle[] = {ordiniT, ordiniR, ordiniTot, richieste, odl};
        try {
            for (TDataSet *t : tabelle)
                ApriAggiornaDataSet(*t);

            struct TRigo {
                int KOrdTT, KOrdTR;
            };
            // The rows are read in full and the query closed before anything is deleted. A listed
            // key with no record in CLVOrdiniRighe does not come back from the query and is passed
            // over without an error.
            std::vector<TRigo> righe;
            TXSQLDataSet *leggi = FDataSet->SQL(QStringLiteral("XSQLLeggiOrdiniCLV"));
            leggi->Close();
            leggi->SetCommandText(QStringLiteral("SELECT KOrdTT, KOrdTR FROM CLVOrdiniRighe WHERE KOrdTR IN ( ") + *lista +
                                  QStringLiteral(" ) ORDER BY KOrdTT, NumOrdine, KOrdTR"));
            leggi->Open();
            for (; !leggi->Eof(); leggi->Next())
                righe.push_back({InteroCampo(leggi, QStringLiteral("KOrdTT")), InteroCampo(leggi, QStringLiteral("KOrdTR"))});
            leggi->Close();

            // The vector keeps the heads in the order met and the set keeps out repeats: rows 10
            // and 11 of head 5 and row 12 of head 7 give the heads 5 and 7.
            std::vector<int> teste;
            QSet<int> testeViste;
            TXSQLDataSet *agg = FDataSet->SQL(QStringLiteral("XSQLAggiorna"));
            TXSQLDataSet *dettagli = FDataSet->SQL(QStringLiteral("XSQLLeggiOrdiniCLVD"));
            for (const TRigo &r : righe) {
                if (!testeViste.contains(r.KOrdTT)) {
                    testeViste.insert(r.KOrdTT);
                    teste.push_back(r.KOrdTT);
                }
                const QString rigo = QString::number(r.KOrdTR);
                // This also places ordiniR on the record that Delete removes at the end of the
                // loop, so nothing in between may move its cursor.
                if (!ordiniR->Locate(QStringLiteral("KOrdTR"), r.KOrdTR, {}))
                    throw EXError(QStringLiteral("Errore in lettura rigo OT <") + rigo + QLatin1Char('>'));
                const int KRicLav = InteroCampo(ordiniR, QStringLiteral("KRicLav"));
                // The request must exist: a row whose request is not found stops the whole
                // deletion instead of being removed alone.
                if (!richieste->Locate(QStringLiteral("KRicLav"), KRicLav, {}))
                    throw EXError(QStringLiteral("Errore in aggiornamento richiesta di lavorazione <") +
                                  QString::number(KRicLav) + QLatin1Char('>'));
                richieste->Edit();
                // The flag and the link are cleared together, so that the request no longer points
                // to the row about to go.
                richieste->FieldByName(QStringLiteral("FlGeneraOrd"))->SetAsInteger(0);
                richieste->FieldByName(QStringLiteral("KOrdTR"))->SetAsInteger(0);
                richieste->Post();
                const int KRigoDoc = InteroCampo(richieste, QStringLiteral("KRigoDoc"));
                // Only a request that came from a work order has one to release. That order
                // returns to the planned state and loses its launch date; for other document
                // types, or a zero KRigoDoc, no work order is touched.
                if (InteroCampo(richieste, QStringLiteral("FlTipoDoc")) == TipoDocPrd::OrdineLavoro && KRigoDoc != 0) {
                    if (!odl->Locate(QStringLiteral("KODL"), KRigoDoc, {}))
                        throw EXError(QStringLiteral("Errore in lettura ODL <") + QString::number(KRigoDoc) +
                                      QLatin1Char('>'));
                    odl->Edit();
                    odl->FieldByName(QStringLiteral("FlStato"))->SetAsInteger(StatoPrd::Pianificato);
                    odl->FieldByName(QStringLiteral("DataLancio"))->Clear();
                    odl->Post();
                }
                Esegui(agg, QStringLiteral("DELETE FROM DettQtaDoc WHERE FlTipoDocumento = 22 AND KTestaDoc = ") +
                                QString::number(r.KOrdTT) + QStringLiteral(" AND KRigoDoc = ") + rigo);
                // The detail keys are collected before any detail is deleted: type 97 records are
                // found only through KOrdTD, and once CLVOrdiniDet is emptied those keys could not
                // be read again.
                std::vector<qint64> chiaviDettagli;
                dettagli->Close();
                dettagli->Params.ParamByName(QStringLiteral("KOrdTR")).SetAsInteger(r.KOrdTR);
                dettagli->Open();
                for (; !dettagli->Eof(); dettagli->Next())
                    chiaviDettagli.push_back(InteroCampo(dettagli, QStringLiteral("KOrdTD")));
                dettagli->Close();
                for (qint64 k : chiaviDettagli)
                    Esegui(agg, QStringLiteral("DELETE FROM DettQtaDoc WHERE FlTipoDocumento = 97 AND KTestaDoc = 0 AND "
                                               "KRigoDoc = ") +
                                    QString::number(k));
                // A row without details skips this statement, since an IN clause with no keys is
                // not valid SQL.
                if (!chiaviDettagli.empty())
                    Esegui(agg, QStringLiteral("DELETE FROM CLVOrdiniDet WHERE KOrdTR = ") + rigo +
                                    QStringLiteral(" AND KOrdTD IN ( ") + ElencoChiaviPrb(chiaviDettagli) +
                                    QStringLiteral(" )"));
                // The row goes after its quantity details and detail rows, so none of them is left
                // without its parent if the order of steps is kept.
                ordiniR->Delete();
            }

            // Heads wait until all the listed rows are gone, so one that loses several rows is
            // totalled or deleted once, by what remains at the end.
            TXQuery *righeTesta = FDataSet->Query(QStringLiteral("qRigheOrdiniCLV"));
            for (int KOrdTT : teste) {
                const QString testa = QString::number(KOrdTT);
                if (!ordiniT->Locate(QStringLiteral("KOrdTT"), KOrdTT, {}))
                    throw EXError(QStringLiteral("Errore in lettura testa OT <") + testa + QLatin1Char('>'));
                righeTesta->Close();
                righeTesta->ParamByName(QStringLiteral("KTesta"))->SetAsInteger(KOrdTT);
                righeTesta->Open();
                const bool restano = !righeTesta->Eof();
                if (restano) {
                    // The totals service is needed only when rows remain; a head that is to be
                    // deleted does not ask for it.
                    IServiziDocumenti *documenti = ServiziDocumenti();
                    if (!documenti)
                        throw EXError(QStringLiteral("Calcolo dei totali non disponibile per la testa OT <") + testa +
                                      QLatin1Char('>'));
                    TXParam_TotaliDocs p;
                    p.FlTipoDocumento = TipoDocPrd::OrdineTerzista;
                    p.DST = ordiniT;
                    // The query is the source of the rows for the totals, so it stays open until
                    // CalcolaTotaliDocs has returned and is closed only then.
                    p.DSR = righeTesta;
                    p.DSTotDoc = nullptr;
                    p.DSTotali = ordiniTot;
                    p.QAppo = FDataSet->Query(QStringLiteral("TRSQAppo"));
                    p.TipoOperazione = 1;
                    p.FlScadenzeVariabili = false;
                    documenti->CalcolaTotaliDocs(p, false);
                    righeTesta->Close();
                    // The head is in edit before the state call and posted after it, so that
                    // fields set on ordiniT in between are saved.
                    ordiniT->Edit();
                    if (!StatoTestaOT(KOrdTT, ordiniT, true))
                        throw EXError(QStringLiteral("Errore in aggiornamento stato testa OT <") + testa + QLatin1Char('>'));
                    ordiniT->Post();
                } else {
                    righeTesta->Close();
                    // The totals record goes before its head, and the commitments are rebuilt once
                    // the order no longer exists.
                    Esegui(agg, QStringLiteral("DELETE FROM CLVOrdiniTot WHERE KOrdTT = ") + testa);
                    ordiniT->Delete();
                    if (!ImpegniOT(KOrdTT))
                        throw EXError(QStringLiteral("Errore in aggiornamento movimenti impegno OT <") + testa +
                                      QLatin1Char('>'));
                }
            }
            agg->Close();
            return true;
        } catch (...) {
            for (TDataSet *t : tabelle)
                AnnullaModificheDataSet(t);
            // Inside a transaction the tables are closed as well: a rollback would undo changes
            // their loaded rows still show, and closing them forces a fresh read at the next use.
            if (TXDatabase *db = Database(); db && db->InTransaction())
                for (TDataSet *t : tabelle)
                    AnnullaChiudiDataSet(*t);
            throw;
        }
    });
}
