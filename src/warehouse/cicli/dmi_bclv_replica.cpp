// The base-warehouse copy of a phase movement row: a base row under a head shared by every copied
// row of the same phase head, its cost and batch details and serial numbers, every base balance.
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/cicli/cicli_interno.h"
#include "warehouse/stock/dmib_mag.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/record_magazzino.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace CicliComune;

namespace
{
// The client tables the copy works on. The same list opens them before any row is touched and
// cancels them after a failure, so a table newly used below has to be added here too.
const char *const TabelleReplica[] = {"TRSMovMagT",    "TRSMovMag",     "TRSMovMagD",          "TRSDettQtaDoc",
                                      "TRSEsistenze", "TRSLottiSaldi", "TRSEsistenzeProgetti"};

// The article's unit for the batch data; an article that is not found gives an empty string, not
// an error.
QString UnitaArticoloReplica(TXDatabase *db, const QString &prodotto)
{
    QSqlQuery q = db->Esegui(QStringLiteral("SELECT IdUm1 FROM Articoli WHERE IdProdotto = %1").arg(QuotedStrN(prodotto)));
    return q.next() ? q.value(0).toString() : QString();
}

// Joins the two halves of a batch movement: product, warehouse and date come from the base row,
// variant, group, batch and quantity from the detail row. Both datasets must stand on the right
// row. Booking and taking back both pass through here, so they reach the same figures as long as
// the stored rows have not changed.
TDatiLotti DatiLottoReplica(TDMIBMag &m, TDataSet *base, TDataSet *det, double unitario, const QString &um)
{
    TDatiLotti d;
    m.InitDatiLotto(d);
    d.Prodotto = Testo(base, QStringLiteral("IdProdotto"));
    d.IdMagazzino = Intero(base, QStringLiteral("IdMagazzino1"));
    d.DataDoc = Data(base, QStringLiteral("DataMovimento"));
    d.IdVariante = Testo(det, QStringLiteral("IdVariante"));
    d.Gruppo = Testo(det, QStringLiteral("Gruppo"));
    d.IdLotto = Testo(det, QStringLiteral("IdLotto"));
    d.Quantita = Numero(det, QStringLiteral("Quantita"));
    // A base row of 4 pieces worth 10 has a unit value of 2.5, so a detail of 3 pieces is booked
    // at 7.5.
    d.Valore = Arrotonda(Formati().GetDecimali(fnValoreIT), d.Quantita * unitario);
    d.IdUM = um;
    return d;
}

// The unit value a base row's batch details are booked at, and taken back at.
double UnitarioReplica(TDataSet *base)
{
    const double q = Numero(base, QStringLiteral("Quantita"));
    // A zero or negative quantity gives a unit value of 0: no division by zero, and the batches
    // then move in quantity with no value.
    return q > 0 ? Numero(base, QStringLiteral("Valore")) / q : 0;
}
} // namespace

// TipoOp 2 creates the copy, 3 removes it, and 1 removes it and creates it again from the current
// phase row. Each failing step throws, and the handler at the end shows the message, cancels the
// tables and returns false, so a caller has no message of its own to show. There is no commit or
// rollback in here.
bool TDMIBClv::CLV_ReplicaMagazzinoBase(int TipoOp, TDataSet *DsMovMag)
{
    // A phase row with no link has no copy to take back, so changing or deleting it ends here,
    // before any table is opened.
    if ((TipoOp == 1 || TipoOp == 3) && Intero(DsMovMag, QStringLiteral("KMovMag")) == 0)
        return true;
    TXDatabase *db = Database();
    try {
        TDMIBMag &m = Magazzino();
        for (const char *t : TabelleReplica)
            ApriAggiornaDataSet(*TabellaClient(QString::fromLatin1(t)));
        TXClientTable *testa = TabellaClient(QStringLiteral("TRSMovMagT"));
        TXClientTable *base = TabellaClient(QStringLiteral("TRSMovMag"));
        TXClientTable *costi = TabellaClient(QStringLiteral("TRSMovMagD"));
        TXClientTable *det = TabellaClient(QStringLiteral("TRSDettQtaDoc"));
        TXClientTable *esist = TabellaClient(QStringLiteral("TRSEsistenze"));
        TXClientTable *lotti = TabellaClient(QStringLiteral("TRSLottiSaldi"));
        TXClientTable *progetti = TabellaClient(QStringLiteral("TRSEsistenzeProgetti"));
        TXlkTable &causali = CausaliMag();
        // The phase row's key. It finds that row's cost rows, details and serial numbers, and is
        // stored in the base row's KRigoDoc as the way back.
        const int kMag = Intero(DsMovMag, QStringLiteral("KMagTR"));
        const int anno = Intero(DsMovMag, QStringLiteral("Esercizio"));
        const bool matricole = MatricoleGestite();
        // 0 means no number yet. A change reuses the number of the row it removes, while a new
        // copy looks for one further down.
        int protocolloBase = 0;

        if (TipoOp == 1 || TipoOp == 3) {
            const int kMov = Intero(DsMovMag, QStringLiteral("KMovMag"));
            if (!base->Locate(QStringLiteral("KMovMag"), kMov, {}))
                throw EXError(QStringLiteral("Movimento di magazzino base non trovato <%1>").arg(kMov));
            // Read before the row is deleted: the count of rows left under the head needs it, and
            // so does the new row when TipoOp is 1.
            protocolloBase = Intero(base, QStringLiteral("Protocollo"));
            db->ExecuteDirect(QStringLiteral("DELETE FROM MovMagazzinoD\nWHERE KMovMag = %1").arg(kMov));
            const QString um = UnitaArticoloReplica(db, Testo(base, QStringLiteral("IdProdotto")));
            // Taken back at the unit value they were booked at, so the batch values never drift.
            const double unitario = UnitarioReplica(base);
            // The base row's details are filed under type 99 with the base key, those of the phase
            // row under type 199 with KMagTR. Keeping the two apart lets both sets live in the
            // same table.
            QSqlQuery q = db->Esegui(
                QStringLiteral("SELECT KDettQta FROM DettQtaDoc\nWHERE FlTipoDocumento = 99 AND KTestaDoc = 0 AND KRigoDoc = %1")
                    .arg(kMov));
            // The keys are collected first, so the query has been read to its end before the loop
            // deletes rows of the same table.
            QList<int> chiavi;
            while (q.next())
                chiavi << q.value(0).toInt();
            for (int k : chiavi) {
                if (!det->Locate(QStringLiteral("KDettQta"), k, {}))
                    continue;
                // The first argument 1 takes the quantity back, and 0 in the second half books it.
                // This has to come before the detail is deleted, because the batch data is read
                // from that row.
                if (!m.AggiornaSaldiLotti(1, Testo(base, QStringLiteral("IdCausale")),
                                          DatiLottoReplica(m, base, det, unitario, um), lotti, true, nullptr, 0))
                    throw EXError(QStringLiteral("Errore in annullamento progressivi lotto"));
                det->Delete();
            }
            // The balances are undone from the values of the base row itself, so this and the next
            // two steps must run while the row still exists.
            if (!m.AggiornaEsistenzeMagazzino(true, base, &causali, esist, true))
                throw EXError(QStringLiteral("Errore in storno progressivi magazzino base"));
            if (!m.AggiornaEsistenzeProgetti(true, base, &causali, progetti))
                throw EXError(QStringLiteral("Errore in aggiornamento esistenze progetti!"));
            // A missing serial number service counts as a failure here, so a copy is not removed
            // with its serial numbers left behind.
            if (matricole) {
                QString errore;
                if (!ServiziMatricole() || !ServiziMatricole()->EliminaMatricoleMag(99, base, errore))
                    throw EXError(QStringLiteral("Errore in cancellazione matricole da replica magazzino: ") + errore);
            }
            base->Delete();
            // Only a plain deletion may remove the head. On a change the new row goes back under
            // the same number a moment later, so the head is kept even when it has no rows for
            // now.
            if (TipoOp == 3) {
                // With two rows under a head, deleting the first counts 1 and keeps the head, and
                // deleting the second counts 0 and removes it. The count comes from the database,
                // so the deletion above must have reached it by now.
                QSqlQuery c = db->Esegui(QStringLiteral("SELECT COUNT( KMovMag ) FROM MovMagazzino\n"
                                                        "WHERE Esercizio = %1 AND Protocollo = %2")
                                             .arg(anno)
                                             .arg(protocolloBase));
                if (c.next() && c.value(0).toInt() == 0) {
                    if (!testa->Locate(QStringLiteral("Esercizio;Protocollo"), QVariantList{anno, protocolloBase}, {}))
                        throw EXError(QStringLiteral("Testa movimento di magazzino base non trovato <%1/%2>")
                                          .arg(anno)
                                          .arg(protocolloBase));
                    testa->Delete();
                }
            }
        }

        if (TipoOp == 1 || TipoOp == 2) {
            if (TipoOp == 2) {
                // Looks for a row of the same phase head that was copied earlier and takes its
                // base number. The first row of a phase head finds none and gets a new number, say
                // 120; the second finds 120 and joins the same head. A link whose base row no
                // longer exists gives null, which reads as 0.
                QSqlQuery p = db->Esegui(QStringLiteral("SELECT M.Protocollo\nFROM CLVMovMagazzino CM\n"
                                                        "LEFT JOIN MovMagazzino M ON ( M.KMovMag = CM.KMovMag )\n"
                                                        "WHERE CM.KMovMag <> 0 AND CM.Esercizio = %1 AND CM.Protocollo = %2\n"
                                                        "GROUP BY M.Protocollo")
                                             .arg(anno)
                                             .arg(Intero(DsMovMag, QStringLiteral("Protocollo"))));
                if (p.next())
                    protocolloBase = p.value(0).toInt();
                if (protocolloBase == 0 &&
                    !m.SetProtocolloMagazzino(anno, Data(DsMovMag, QStringLiteral("DataMovimento")), protocolloBase))
                    throw EXError(QStringLiteral("Errore in aggiornamento protocolli magazzino esercizio <%1>").arg(anno));
            }
            base->Append();
            const int kDato = Intero(base, QStringLiteral("KMovMag"));
            CopiaCampiDataSet(*base, *DsMovMag, 0, 0, false);
            // The phase row's link is no key of the base row: the one the table gave stays.
            base->FieldByName(QStringLiteral("KMovMag"))->SetAsInteger(kDato);
            base->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(anno);
            // These values must be set after the copy, which would otherwise leave the phase row's
            // own number here instead of the one of the shared base head.
            base->FieldByName(QStringLiteral("Protocollo"))->SetAsInteger(protocolloBase);
            base->FieldByName(QStringLiteral("FlTipoDocum"))->SetAsInteger(199);
            base->FieldByName(QStringLiteral("KRigoDoc"))->SetAsInteger(kMag);
            base->Post();
            // The key is read again once the row is posted; this value goes into the cost rows,
            // the details and the link on the phase row.
            const int kNuovo = Intero(base, QStringLiteral("KMovMag"));
            // Runs after Post because the balances are worked out from the stored row; false books
            // where true took back.
            if (!m.AggiornaEsistenzeMagazzino(false, base, &causali, esist, true))
                throw EXError(QStringLiteral("Errore in aggiornamento progressivi magazzino base"));
            if (!m.AggiornaEsistenzeProgetti(false, base, &causali, progetti))
                throw EXError(QStringLiteral("Errore in aggiornamento esistenze progetti!"));

            // The cost rows are copied as they are and only their link is turned to the new base
            // row.
            QSqlQuery cd = db->Esegui(QStringLiteral("SELECT * FROM CLVMovMagazzinoD\nWHERE KMagTR = %1").arg(kMag));
            while (cd.next()) {
                costi->Append();
                CopiaCampiRecord(*costi, cd.record());
                costi->FieldByName(QStringLiteral("KMovMag"))->SetAsInteger(kNuovo);
                costi->Post();
            }

            // Worked out from the posted row, the one a later removal will read, so both
            // directions start from the same value and quantity.
            const double unitario = UnitarioReplica(base);
            const QString um = UnitaArticoloReplica(db, Testo(base, QStringLiteral("IdProdotto")));
            // Stays null when serial numbers are not managed, and the steps below test it for
            // that.
            TXClientDataSet *serie = nullptr;
            if (matricole) {
                serie = FDataSet->DatasetClient(QStringLiteral("cdsMatricoleMagReplica"));
                // The dataset is shared by name and may still be open from an earlier row, so it
                // is closed before its statement changes.
                serie->Close();
                serie->SetCommandText(QStringLiteral("SELECT *\nFROM MATDettMatricole\nWHERE FlTipoDocumento = 199\n"
                                                     " AND KTestaDoc = 0\n AND KRigoDoc = %1")
                                          .arg(kMag));
                serie->Open();
            }
            QSqlQuery dq = db->Esegui(
                QStringLiteral("SELECT * FROM DettQtaDoc\nWHERE FlTipoDocumento = 199 AND KTestaDoc = 0 AND KRigoDoc = %1").arg(kMag));
            // The phase details are read into memory before the loop adds rows to the same table.
            QList<QSqlRecord> dettagli;
            while (dq.next())
                dettagli << dq.record();
            // With no details the serial numbers hang on the base row itself, so they are
            // generated once with a null detail and zero keys. With details, each one brings its
            // own inside the loop.
            if (serie && dettagli.isEmpty()) {
                QString errore;
                if (!ServiziMatricole() ||
                    !ServiziMatricole()->GeneraMatricoleMag(false, 99, base, serie, nullptr, 0, 0, errore, true))
                    throw EXError(QStringLiteral("Errore in registrazione matricole da replica magazzino: ") + errore);
            }
            for (const QSqlRecord &r : dettagli) {
                det->Append();
                CopiaCampiRecord(*det, r);
                det->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(99);
                det->FieldByName(QStringLiteral("KTestaDoc"))->SetAsInteger(0);
                det->FieldByName(QStringLiteral("KRigoDoc"))->SetAsInteger(kNuovo);
                det->Post();
                if (serie) {
                    QString errore;
                    if (!ServiziMatricole() ||
                        !ServiziMatricole()->GeneraMatricoleMag(false, 99, base, serie, det,
                                                                r.value(QStringLiteral("KDettQta")).toInt(),
                                                                Intero(det, QStringLiteral("KDettQta")), errore, true))
                        throw EXError(QStringLiteral("Errore in registrazione dettaglio matricole da replica magazzino: ") +
                                      errore);
                }
                if (!m.AggiornaSaldiLotti(0, Testo(base, QStringLiteral("IdCausale")),
                                          DatiLottoReplica(m, base, det, unitario, um), lotti, true, nullptr, 0))
                    throw EXError(QStringLiteral("Errore in generazione progressivi lotto"));
            }

            // A head is generated only for the first row under a number; later rows and changes
            // find it. The second Locate proves that it exists and puts the table on it for the
            // edit below.
            if (!testa->Locate(QStringLiteral("Esercizio;Protocollo"), QVariantList{anno, protocolloBase}, {})) {
                if (!m.GeneraTestaMovMagazzinoDaRigo(base, testa))
                    throw EXError(QStringLiteral("Errore in generazione testa movimento magazzino base"));
                if (!testa->Locate(QStringLiteral("Esercizio;Protocollo"), QVariantList{anno, protocolloBase}, {}))
                    throw EXError(QStringLiteral("Errore in generazione testa movimento magazzino base"));
            }
            testa->Edit();
            testa->FieldByName(QStringLiteral("FlOrigine"))->SetAsInteger(2);
            testa->Post();

            // Edit is called only if the caller has not begun one. The Post below also closes the
            // caller's own edit, along with whatever other fields it had changed.
            if (DsMovMag->State() != dsEdit && DsMovMag->State() != dsInsert)
                DsMovMag->Edit();
            DsMovMag->FieldByName(QStringLiteral("KMovMag"))->SetAsInteger(kNuovo);
            DsMovMag->Post();
            // The link is written whatever columns the caller's dataset writes back.
            db->ExecuteDirect(QStringLiteral("UPDATE CLVMovMagazzino SET KMovMag = %1 WHERE KMagTR = %2").arg(kNuovo).arg(kMag));
        }
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        for (const char *t : TabelleReplica) {
            // Each table has its own try, so one that cannot be cancelled does not keep the others
            // from being closed, and no exception leaves the method.
            try {
                AnnullaChiudiDataSet(*TabellaClient(QString::fromLatin1(t)));
            } catch (const std::exception &) {
            }
        }
        return false;
    }
}
