// Work orders through their states: the planning run's outcome, launch and its cancellation,
// settlement and its reversal, the production order's state derived from its work orders, the
// groups of work orders, and the small readers the production forms ask.
//
// The joined updates are written twice: as SQL Server takes them, and in SQLite's own
// UPDATE ... FROM form (the target named once, with an alias, the joins' conditions in WHERE).
// On the embedded company the commitment movements keep the document type in FlTipoDoc.

#include "erp/production/dmis_prb.h"

#include "base/errori.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QVariant>

namespace
{
// Closes a reader on every way out.
struct TChiudiPrb {
    // Not owned. The guards in this file are created after Open, so a reader that fails to open is
    // not closed by them.
    TDataSet *Ds;
    ~TChiudiPrb()
    {
        if (Ds)
            Ds->Close();
    }
};

// A null connection counts as not SQLite and so selects the SQL Server text.
bool SuSQLite(TXDatabase *db) { return db && db->TipoDataBase() == tdbSQLite; }

// Keys enter the statements as plain digits joined to the text, so they need neither quotes nor a
// parameter.
QString K(qint64 chiave) { return QString::number(chiave); }

// The number of decimals set for quantities; settlement rounds and compares with it, both in C++
// and inside the SQL text, so that the two agree.
int DecimaliQuantita() { return Formati().GetDecimali(fnQuantita); }

// The first column of the reader's first row as an integer; 0 for no row or NULL.
int PrimoIntero(TDataSet *q)
{
    if (q->Eof() || q->Fields().isEmpty())
        return 0;
    TField *f = q->Fields().first();
    return f->IsNull() ? 0 : f->AsInteger();
}

TField *CampoPrb(TDataSet *ds, const char *nome)
{
    // A missing column becomes an error that names both column and dataset, so the callers can use
    // the result without testing it for null.
    TField *f = ds->FindField(QLatin1String(nome));
    if (!f)
        throw EXError(QStringLiteral("Campo <") + QLatin1String(nome) + QStringLiteral("> mancante in ") + ds->objectName());
    return f;
}

// The commitments of a production order's document type refreshed; a refusal (the stock module
// has shown its warning) fails the operation. Without the stock module there is nothing to refresh.
void AggiornaImpegniPrb(int tipoDoc, int KODP)
{
    // The stock module reports a refusal as false; turning it into an exception makes the calling
    // operation stop and report failure.
    if (IServiziMagazzino *mag = ServiziMagazzino())
        if (!mag->AggiornaMovImpegno(tipoDoc, KODP, -1))
            throw EXError(QStringLiteral("Errore in aggiornamento movimenti impegno"));
}

// The keys of a string list as the text of an IN list; nothing when an entry is not a key.
std::optional<QString> ListaDaElenco(const QStringList *lista)
{
    // Three outcomes: empty text for no list, the keys for a good one, and nothing as soon as one
    // entry is not a number. " 12 " is accepted as 12, while "12a" refuses the whole list.
    if (!lista || lista->isEmpty())
        return QString();
    std::vector<qint64> chiavi;
    chiavi.reserve(lista->size());
    for (const QString &voce : *lista) {
        bool ok = false;
        const qint64 k = voce.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        chiavi.push_back(k);
    }
    return ElencoChiaviPrb(chiavi);
}
} // namespace

// Work orders that all share one state pass it on to the production order. In a mixed set, one
// that is InCorso or Saldato makes the order InCorso, so Lanciato with Saldato gives InCorso. Any
// other mix takes the most advanced state: Pianificato with Lanciato gives Lanciato. Without work
// orders the order is NonPianificato and the two bounds are not looked at.
int StatoDerivatoODP(bool conOrdiniLavoro, int minimo, int massimo)
{
    if (!conOrdiniLavoro)
        return StatoPrd::NonPianificato;
    if (minimo == massimo)
        return minimo;
    if (massimo == StatoPrd::InCorso || massimo == StatoPrd::Saldato)
        return StatoPrd::InCorso;
    return massimo;
}

// ---------------------------------------------------------------------------- planning

bool TDMISPrb::GestionePianificazione(const QStringList *ListaODPEvasi, const QStringList *ListaODPPian,
                                      const QStringList *ListaODPAnPian)
{
    return EseguiConAvvisoPrb([&] {
        // Every list is checked before the first statement, so that a refused one changes nothing.
        const std::optional<QString> E = ListaDaElenco(ListaODPEvasi);
        const std::optional<QString> P = ListaDaElenco(ListaODPPian);
        const std::optional<QString> A = ListaDaElenco(ListaODPAnPian);
        // Each list is kept beside its converted text, so that the error can show the entries as
        // they were passed.
        const std::pair<const QStringList *, const std::optional<QString> *> liste[] = {
            {ListaODPEvasi, &E}, {ListaODPPian, &P}, {ListaODPAnPian, &A}};
        for (const auto &[lista, testo] : liste)
            if (!testo->has_value())
                throw EXError(MessaggioListaNonValidaPrb(lista->join(QLatin1Char(','))));
        TXDatabase *db = Database();
        // The commitment table names its document type column differently on the two databases;
        // the rest of these statements is common to both.
        const QString tipoDoc = SuSQLite(db) ? QStringLiteral("FlTipoDoc") : QStringLiteral("FlTipoDocumento");
        QStringList istruzioni;
        // The order of the three blocks decides for a key present in more than one list: the last
        // block to name it sets the state. A key in both the cancelled and the planned list ends
        // in state 1, with its commitments no longer provisional. Only cancelling also deletes
        // activities, those changed by hand and not scheduled.
        if (!A->isEmpty())
            istruzioni << QStringLiteral("UPDATE PRDODP SET FlStato = 0 WHERE KODP IN ( ") + *A + QStringLiteral(" )")
                       << QStringLiteral("UPDATE PRDODLFasi SET FlStato = 0 WHERE KODP IN ( ") + *A + QStringLiteral(" )")
                       << QStringLiteral("UPDATE MovImpegno SET FlStatoProvvisorio = 1 WHERE ") + tipoDoc +
                              QStringLiteral(" IN ( 31, 32, 33 ) AND KTestaDoc IN ( ") + *A + QStringLiteral(" )")
                       << QStringLiteral("DELETE FROM PRDODLFasiSK WHERE FlSchedulato = 0 AND FlModManuale = 1 AND KODP IN ( ") +
                              *A + QStringLiteral(" )");
        if (!P->isEmpty())
            istruzioni << QStringLiteral("UPDATE PRDODP SET FlStato = 1 WHERE KODP IN ( ") + *P + QStringLiteral(" )")
                       << QStringLiteral("UPDATE PRDODLFasi SET FlStato = 1 WHERE KODP IN ( ") + *P + QStringLiteral(" )")
                       << QStringLiteral("UPDATE MovImpegno SET FlStatoProvvisorio = 0 WHERE ") + tipoDoc +
                              QStringLiteral(" IN ( 31, 32, 33 ) AND KTestaDoc IN ( ") + *P + QStringLiteral(" )");
        // Fulfilled orders change state here, in the header and in the phases, but their
        // commitment movements are not touched.
        if (!E->isEmpty())
            istruzioni << QStringLiteral("UPDATE PRDODP SET FlStato = 4 WHERE KODP IN ( ") + *E + QStringLiteral(" )")
                       << QStringLiteral("UPDATE PRDODLFasi SET FlStato = 4 WHERE KODP IN ( ") + *E + QStringLiteral(" )");
        // The statements have all been built by now, and run in the order in which they were
        // added. An exception from one of them skips those that follow.
        for (const QString &sql : istruzioni)
            db->ExecuteDirect(sql);
        return true;
    });
}

bool TDMISPrb::TestPianoValido(const QString &IdUnitaProd)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTestPianoValido"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdUnitaProd")).SetAsString(IdUnitaProd);
    q->Open();
    TChiudiPrb chiudi{q};
    // The plan is valid when the first value read is 0, and also when there is no row or the value
    // is NULL.
    return PrimoIntero(q) == 0;
}

void TDMISPrb::InvalidaPiano(const QString &IdUnitaProd)
{
    // No production unit, no plan to invalidate: the statement is not run with an empty code.
    if (IdUnitaProd.isEmpty())
        return;
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLAggiornaUP"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdUnitaProd")).SetAsString(IdUnitaProd);
    q->ExecSQL();
}

// ---------------------------------------------------------------------------- launch

void TDMISPrb::EseguiTestoPrb(const char *statement, const QString &sql)
{
    // A named statement serves as a reusable holder: whatever text it had is replaced at each
    // call. It must be closed before the text changes, and a caller must not pass the name of a
    // statement it is still reading from.
    TXSQLDataSet *q = FDataSet->SQL(QLatin1String(statement));
    q->Close();
    q->SetCommandText(sql);
    q->ExecSQL();
}

void TDMISPrb::LanciaODL(int KODL, TDateTime DataLancio)
{
    if (KODL == 0)
        return;
    TXDatabase *db = Database();
    const QVariant stato = db->ValoreSQL(QStringLiteral("SELECT FlStato FROM PRDODLFasi WHERE KODL = ") + K(KODL));
    // A work order that is not in the planned state is left alone without an error, so launching
    // the same one twice does nothing the second time. A missing row or a NULL state is read as 0.
    if ((stato.isNull() ? 0 : stato.toInt()) != StatoPrd::Pianificato)
        return;
    const int KODP = GetODPDaODL(KODL);
    if (KODP == 0)
        return;
    // Both the production order and its unit must be known before the first update, so that a work
    // order lacking either is left wholly unchanged. The unit is used again at the end, for the
    // constraint on activities.
    const QString unita = db->ValoreSQL(QStringLiteral("SELECT IdUnitaProd FROM PRDODP WHERE KODP = ") + K(KODP)).toString();
    if (unita.isEmpty())
        return;

    const QString k = K(KODL);
    const bool lite = SuSQLite(db);
    // This comes first because later statements read the phase's new state: the commitments test
    // FlStato >= 2, and the activities copy it. External phases are excluded here and in the
    // statements on components, commitments and activity states.
    EseguiTestoPrb("XSQLAggiorna", QStringLiteral("UPDATE PRDODLFasi SET FlStato = 2, DataLancio = ") +
                                       db->FormatDataSQL(DataLancio) +
                                       QStringLiteral(" WHERE FlFaseEsterna = 0 AND KODL = ") + k);
    // Limited to state 1, so that an order already further on is not taken back to launched by a
    // later work order.
    EseguiTestoPrb("XSQLAggiorna", QStringLiteral("UPDATE PRDODP SET FlStato = 2 WHERE FlStato = 1 AND KODP = ") + K(KODP));
    if (lite) {
        // The components are to be drawn from the work-in-progress warehouse: the resource's own
        // if it has one, otherwise its department's. A resource with 0 and a department with 5
        // give 5. Where neither has one, the condition leaves the component's warehouse as it is.
        // Scrap, material supplied by the subcontractor and cost-only items are skipped.
        EseguiTestoPrb(
            "XSQLAggiorna",
            QStringLiteral(
                "UPDATE PRDODLComponenti AS C SET IdMagazzinoScarico = CASE WHEN R.IdMagazzinoWip <> 0 THEN "
                "R.IdMagazzinoWip ELSE CASE WHEN ISNULL( RE.IdMagazzinoWip, 0 ) <> 0 THEN RE.IdMagazzinoWip ELSE "
                "C.IdMagazzinoImpegno END END FROM PRDODLFasi F INNER JOIN PRDRisorse R ON ( R.IdRisorsa = F.IdRisorsa ) "
                "LEFT JOIN PRDReparti RE ON ( RE.IdReparto = R.IdReparto ) WHERE F.KODL = C.KODL AND C.FlSfrido = 0 "
                "AND C.FlMaterialeDaTerzista = 0 AND C.FlArticoloSoloCosto = 0 AND R.IdRisorsa <> '' AND ( ( CASE "
                "WHEN R.IdMagazzinoWip <> 0 THEN R.IdMagazzinoWip ELSE CASE WHEN ISNULL( RE.IdMagazzinoWip, 0 ) <> 0 "
                "THEN RE.IdMagazzinoWip END END ) <> 0 ) AND F.FlFaseEsterna = 0 AND F.KODL = ") +
                k);
        // The commitments follow the components, so this must run after the statement that sets
        // IdMagazzinoScarico; before it, they would take the old warehouse.
        EseguiTestoPrb("XSQLAggiorna",
                       QStringLiteral("UPDATE MovImpegno AS M SET IdMagazzino = CASE WHEN F.FlStato >= 2 THEN "
                                      "C.IdMagazzinoScarico ELSE C.IdMagazzinoImpegno END FROM PRDODLComponenti C, "
                                      "PRDODLFasi F WHERE C.KODLC = M.KDettaglio AND F.KODL = M.KRigoDoc AND C.FlSfrido = 0 "
                                      "AND C.FlMaterialeDaTerzista = 0 AND C.FlArticoloSoloCosto = 0 AND M.FlTipoDoc = 33 "
                                      "AND F.FlFaseEsterna = 0 AND M.KRigoDoc = ") +
                           k);
    } else {
        // The same rule as the SQLite text above, in the form that names the target by its alias
        // after UPDATE. A change to the choice of warehouse or to the excluded components has to
        // be made in both.
        EseguiTestoPrb(
            "XSQLAggiorna",
            QStringLiteral(
                "UPDATE C     SET C.IdMagazzinoScarico = CASE WHEN R.IdMagazzinoWip <> 0 THEN R.IdMagazzinoWip ELSE "
                "                CASE WHEN ISNULL( RE.IdMagazzinoWip, 0 ) <> 0 THEN RE.IdMagazzinoWip ELSE "
                "                     C.IdMagazzinoImpegno END END FROM PRDODLComponenti C INNER JOIN PRDODLFasi F ON ( "
                "F.KODL = C.KODL ) INNER JOIN PRDRisorse R ON ( R.IdRisorsa = F.IdRisorsa ) LEFT JOIN PRDReparti RE ON ( "
                "RE.IdReparto = R.IdReparto ) WHERE C.FlSfrido = 0 AND C.FlMaterialeDaTerzista = 0 AND "
                "C.FlArticoloSoloCosto = 0 AND R.IdRisorsa <> ''  AND ( ( CASE WHEN R.IdMagazzinoWip <> 0 THEN "
                "R.IdMagazzinoWip ELSE               CASE WHEN ISNULL( RE.IdMagazzinoWip, 0 ) <> 0 THEN RE.IdMagazzinoWip "
                "END END  ) <> 0 )  AND F.FlFaseEsterna = 0 AND F.KODL = ") +
                k);
        // As on SQLite, it depends on the two earlier updates: the phase's state selects the
        // column and the component supplies the warehouse.
        EseguiTestoPrb("XSQLAggiorna",
                       QStringLiteral("UPDATE M     SET M.IdMagazzino = CASE WHEN F.FlStato >= 2 THEN C.IdMagazzinoScarico "
                                      "ELSE C.IdMagazzinoImpegno END FROM MovImpegno M INNER JOIN PRDODLComponenti C ON ( "
                                      "C.KODLC = M.KDettaglio ) INNER JOIN PRDODLFasi F ON ( F.KODL = M.KRigoDoc ) WHERE "
                                      "C.FlSfrido = 0 AND C.FlMaterialeDaTerzista = 0 AND C.FlArticoloSoloCosto = 0 AND "
                                      "M.FlTipoDocumento = 33  AND F.FlFaseEsterna = 0 AND M.KRigoDoc = ") +
                           k);
    }
    if (!ModuloAttivo(QStringLiteral("SPRP")))
        return;
    // The activities take the state just written on their work order, rather than a fixed value,
    // so the two cannot differ after a launch.
    EseguiTestoPrb("XSQLAggiorna",
                   lite ? QStringLiteral("UPDATE PRDODLFasiSK AS S SET FlStato = O.FlStato FROM PRDODLFasi O WHERE O.KODL = "
                                         "S.KODL AND O.FlFaseEsterna = 0 AND S.KODL = ") +
                              k
                        : QStringLiteral("UPDATE S   SET S.FlStato = O.FlStato FROM PRDODLFasiSK S INNER JOIN PRDODLFasi O ON "
                                         "( O.KODL = S.KODL ) WHERE O.FlFaseEsterna = 0 AND S.KODL = ") +
                              k);
    TXlkTable *up = FDataSet->Lookup(QStringLiteral("lkPRDUnitaProd"));
    // When the unit asks for launched work to be constrained, the scheduled activities not yet
    // constrained are marked. If the unit is not found in the lookup, nothing is marked.
    if (up->Locate(QStringLiteral("IdUnitaProd"), unita, {}) && CampoPrb(up, "FlVincolaLanciati")->AsInteger() == 1)
        EseguiTestoPrb("XSQLAggiorna",
                       QStringLiteral("UPDATE PRDODLFasiSK   SET FlVincolata = 1 WHERE FlSchedulato = 1 AND FlVincolata = 0 "
                                      "AND KODL = ") +
                           k);
}

void TDMISPrb::AnnullaLanci(const QString &ListaKODL, QString &Errore)
{
    // Cleared at the start, so that the text left by an earlier call cannot be taken for a failure
    // of this one.
    Errore.clear();
    // A refused list gives nothing and an error text; a valid but empty one gives empty text and
    // ends quietly below, since an empty IN list would not be valid SQL.
    const std::optional<QString> lista = ListaChiaviSQLPrb(ListaKODL);
    if (!lista) {
        Errore = MessaggioListaNonValidaPrb(ListaKODL);
        return;
    }
    if (lista->isEmpty())
        return;
    // The same fragment closes every statement of the method, each of which therefore ends with
    // the name of the key column it applies to.
    const QString in = QStringLiteral(" IN ( ") + *lista + QStringLiteral(" )");
    try {
        const bool lite = SuSQLite(Database());
        // The launch date is removed together with the state: SaldoODL reads that date to decide
        // whether a reversed work order goes back to launched or to planned.
        EseguiTestoPrb("XSQLAggiorna", QStringLiteral("UPDATE PRDODLFasi SET FlStato = 1, DataLancio = NULL WHERE KODL") + in);
        // The components are drawn again from the warehouse where they are committed, undoing the
        // choice made at launch. The condition on the resource means that work orders without one
        // are not touched.
        EseguiTestoPrb("XSQLAggiorna",
                       lite ? QStringLiteral("UPDATE PRDODLComponenti AS C SET IdMagazzinoScarico = C.IdMagazzinoImpegno "
                                             "FROM PRDODLFasi F INNER JOIN PRDRisorse R ON ( R.IdRisorsa = F.IdRisorsa ) "
                                             "WHERE F.KODL = C.KODL AND C.FlSfrido = 0 AND C.FlMaterialeDaTerzista = 0 AND "
                                             "R.IdRisorsa <> '' AND F.KODL") +
                                  in
                            : QStringLiteral("UPDATE C     SET C.IdMagazzinoScarico = C.IdMagazzinoImpegno FROM "
                                             "PRDODLComponenti C INNER JOIN PRDODLFasi F ON ( F.KODL = C.KODL ) INNER JOIN "
                                             "PRDRisorse R ON ( R.IdRisorsa = F.IdRisorsa ) WHERE C.FlSfrido = 0 AND "
                                             "C.FlMaterialeDaTerzista = 0 AND R.IdRisorsa <> '' AND F.KODL") +
                                  in);
        // The reservations of the serials go before the serial rows that name them.
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiMatricole"));
        q->Close();
        q->SetCommandText(QStringLiteral("SELECT KTestaDoc FROM MATDettMatricole WHERE FlTipoDocumento = 133 AND KTestaDoc") + in);
        q->Open();
        {
            // The block closes the reader before the rows it was reading are deleted. Without the
            // serial number module the rows are still read, but no reservation is updated.
            TChiudiPrb chiudi{q};
            IServiziMatricole *mat = ServiziMatricole();
            for (; !q->Eof(); q->Next())
                if (mat)
                    mat->AggiornaPrenotatoMatricoleDoc(1, TipoDocPrd::MatricoleOrdineLavoro, PrimoIntero(q), 0);
        }
        EseguiTestoPrb("XSQLAggiorna", QStringLiteral("DELETE MATDettMatricole WHERE FlTipoDocumento = 133 AND KTestaDoc") + in);
        if (ModuloAttivo(QStringLiteral("SPRP")))
            EseguiTestoPrb("XSQLAggiorna",
                           lite ? QStringLiteral("UPDATE PRDODLFasiSK AS S SET FlStato = O.FlStato FROM PRDODLFasi O WHERE "
                                                 "O.KODL = S.KODL AND S.KODL") +
                                      in
                                : QStringLiteral("UPDATE S   SET S.FlStato = O.FlStato FROM PRDODLFasiSK S INNER JOIN "
                                                 "PRDODLFasi O ON ( O.KODL = S.KODL ) WHERE S.KODL") +
                                      in);
    } catch (const std::exception &e) {
        // Failures do not leave this method as exceptions: the caller learns of them from Errore,
        // which stays empty on success.
        Errore = TestoEccezione(e);
    }
}

// ---------------------------------------------------------------------------- settlement

bool TDMISPrb::SaldoODL(TDataSet *TRSPRDSaldiOrd, TDataSet *TRSODLFasi, bool FlStorno, int KODL, int KODP,
                        QString &ErrMsg)
{
    return EseguiConErrMsgPrb(ErrMsg, [&] {
        // The Locate also chooses the row that the rest of the method edits and reads, so nothing
        // in between may move TRSODLFasi.
        if (!TRSODLFasi || !TRSPRDSaldiOrd || !TRSODLFasi->Locate(QStringLiteral("KODL"), KODL, {}))
            throw EXError(QStringLiteral("Errore in lettura ODL <") + K(KODL) + QLatin1Char('>'));
        const int dec = DecimaliQuantita();
        try {
            TRSODLFasi->Edit();
            if (!FlStorno) {
                // The settled quantity is what is still to be made: 100 ordered with 60 reported
                // gives 40.
                CampoPrb(TRSODLFasi, "QuantitaSal")
                    ->SetAsFloat(Arrotonda(dec, CampoPrb(TRSODLFasi, "Quantita")->AsFloat() -
                                                    CampoPrb(TRSODLFasi, "QuantitaRie")->AsFloat()));
                CampoPrb(TRSODLFasi, "FlStato")->SetAsInteger(StatoPrd::Saldato);
            } else {
                CampoPrb(TRSODLFasi, "QuantitaSal")->SetAsFloat(0);
                // The state before settlement is not stored, so the reversal rebuilds it: planned
                // without a launch date, launched with one, and in progress as soon as any
                // quantity has been reported, whatever the date says. The comparison uses the
                // quantity decimals, so a remainder too small to show does not count.
                int stato = CampoPrb(TRSODLFasi, "DataLancio")->IsNull() ? StatoPrd::Pianificato : StatoPrd::Lanciato;
                if (ConfrontaValori(dec, CampoPrb(TRSODLFasi, "QuantitaRie")->AsFloat(), 0) != 0)
                    stato = StatoPrd::InCorso;
                CampoPrb(TRSODLFasi, "FlStato")->SetAsInteger(stato);
            }
            TRSODLFasi->Post();
        } catch (...) {
            AnnullaModificheDataSet(TRSODLFasi);
            throw;
        }
        // Read back from the posted row; the settled quantity goes to the settlement record, and
        // the sequence serves later to check the phase.
        const double saldata = CampoPrb(TRSODLFasi, "QuantitaSal")->AsFloat();
        const int sequenza = CampoPrb(TRSODLFasi, "NumSequenza")->AsInteger();

        try {
            if (!FlStorno) {
                // Settling writes one record with the current user's date and code. The reversal
                // deletes the record found for the same two keys, and goes on without an error
                // when there is none.
                TRSPRDSaldiOrd->Append();
                CampoPrb(TRSPRDSaldiOrd, "KODL")->SetAsInteger(KODL);
                CampoPrb(TRSPRDSaldiOrd, "KODP")->SetAsInteger(KODP);
                CampoPrb(TRSPRDSaldiOrd, "Data")->SetAsDateTime(UtenteCorrente().Data);
                CampoPrb(TRSPRDSaldiOrd, "Quantita")->SetAsFloat(saldata);
                CampoPrb(TRSPRDSaldiOrd, "IdOperatore")->SetAsInteger(UtenteCorrente().Codice);
                TRSPRDSaldiOrd->Post();
            } else if (TRSPRDSaldiOrd->Locate(QStringLiteral("KODL;KODP"), QVariantList{KODL, KODP}, {})) {
                TRSPRDSaldiOrd->Delete();
            }
        } catch (...) {
            AnnullaModificheDataSet(TRSPRDSaldiOrd);
            throw;
        }

        const bool lite = SuSQLite(Database());
        const QString k = K(KODL);
        const QString n = QString::number(dec);
        if (!FlStorno) {
            // Settlement closes the remainder of the components whose FlManuale is 0 or 1. Their
            // detail rows have no such flag in the condition, so the next statement reaches them
            // through the component they belong to.
            EseguiTestoPrb("XSQLAppo", QStringLiteral("UPDATE PRDODLComponenti SET QuantitaSal = ROUND( Quantita - QuantitaUti, ") +
                                           n + QStringLiteral(" ) WHERE FlManuale IN ( 0, 1 ) AND KODL = ") + k);
            EseguiTestoPrb("XSQLAppo",
                           lite ? QStringLiteral("UPDATE PRDODLComponentiD AS D SET QuantitaSal = ROUND( D.Quantita - "
                                                 "D.QuantitaUti, ") +
                                      n +
                                      QStringLiteral(" ) FROM PRDODLComponenti C WHERE C.KODLC = D.KODLC AND C.FlManuale "
                                                     "IN ( 0, 1 ) AND C.KODL = ") +
                                      k
                                : QStringLiteral("UPDATE D SET D.QuantitaSal = ROUND( D.Quantita - D.QuantitaUti, ") + n +
                                      QStringLiteral(" ) FROM PRDODLComponentiD D INNER JOIN PRDODLComponenti C ON ( "
                                                     "C.KODLC = D.KODLC ) WHERE C.FlManuale IN ( 0, 1 ) AND C.KODL = ") +
                                      k);
        } else {
            // The reversal clears the settled quantity of all the work order's components and
            // details, without looking at FlManuale.
            EseguiTestoPrb("XSQLAppo", QStringLiteral("UPDATE PRDODLComponenti SET QuantitaSal = 0 WHERE KODL = ") + k);
            EseguiTestoPrb("XSQLAppo",
                           lite ? QStringLiteral("UPDATE PRDODLComponentiD AS D SET QuantitaSal = 0 FROM PRDODLComponenti "
                                                 "C WHERE C.KODLC = D.KODLC AND C.KODL = ") +
                                      k
                                : QStringLiteral("UPDATE D SET D.QuantitaSal = 0 FROM PRDODLComponentiD D INNER JOIN "
                                                 "PRDODLComponenti C ON ( C.KODLC = D.KODLC ) WHERE C.KODL = ") +
                                      k);
        }
        if (ModuloAttivo(QStringLiteral("SPRP"))) {
            // When settling, the activities take state 4 from the work order, and those already in
            // it are not rewritten. When reversing, each activity goes by its own reported
            // quantity: 3 if it has some, otherwise 2.
            if (!FlStorno)
                EseguiTestoPrb("XSQLAppo",
                               lite ? QStringLiteral("UPDATE PRDODLFasiSK AS S SET FlStato = O.FlStato FROM PRDODLFasi O "
                                                     "WHERE O.KODL = S.KODL AND O.FlStato = 4 AND S.KODL = ") +
                                          k + QStringLiteral(" AND S.FlStato <> O.FlStato")
                                    : QStringLiteral("UPDATE S   SET S.FlStato = O.FlStato FROM PRDODLFasiSK S INNER JOIN "
                                                     "PRDODLFasi O ON ( O.KODL = S.KODL ) WHERE O.FlStato = 4 AND S.KODL = ") +
                                          k + QStringLiteral(" AND S.FlStato <> O.FlStato"));
            else
                EseguiTestoPrb("XSQLAppo", QStringLiteral("UPDATE PRDODLFasiSK   SET FlStato = CASE WHEN QuantitaRie <> 0 "
                                                          "THEN 3 ELSE 2 END WHERE KODL = ") +
                                               k);
        }

        // The shared module is preferred, with this object as the fallback when there is none.
        TDMISPrb *modulo = DMISPrb() ? DMISPrb() : this;
        QString errGruppi;
        // The call keeps its own error text and reports failure as false; raising it again here
        // stops the settlement and brings the message to ErrMsg.
        if (!modulo->AllineaODLRaggruppati(KODL, QString(), errGruppi))
            throw EXError(errGruppi);

        // The commitments are refreshed after the quantities and states of the work order and its
        // components have been written, so that they are worked out on the new values.
        AggiornaImpegniPrb(TipoDocPrd::OrdineLavoro, KODP);
        AggiornaImpegniPrb(TipoDocPrd::ComponentiOrdineLavoro, KODP);
        // Must come before the block on the last phase: it writes the state derived from all the
        // work orders, which would otherwise replace the settled state set there.
        AggiornaStatoODP(KODP);

        IServiziCicli *cicli = ServiziCicli();
        // The production order's own settled quantity changes only with its last phase, and only
        // if the work-cycle module is there to recognise it.
        if (cicli && cicli->UltimaFaseODP(KODL)) {
            if (!FlStorno) {
                // Several work orders may share the sequence, so the order is settled when the
                // check finds that phase wholly settled. It then closes its own remainder: 100
                // ordered and 70 made gives 30.
                if (CheckODPFaseSaldata(KODP, sequenza))
                    EseguiTestoPrb("XSQLAppo", QStringLiteral("UPDATE PRDODP SET FlStato = 4, QuantitaSal = ROUND( "
                                                              "Quantita - QuantitaRie, ") +
                                                   n + QStringLiteral(" ) WHERE KODP = ") + K(KODP));
            } else {
                EseguiTestoPrb("XSQLAppo", QStringLiteral("UPDATE PRDODP SET QuantitaSal = 0 WHERE KODP = ") + K(KODP));
            }
            // Done after the order's settled quantity has been changed in either direction, so
            // that its commitment reflects it.
            AggiornaImpegniPrb(TipoDocPrd::OrdineProduzione, KODP);
        }
        return true;
    });
}

void TDMISPrb::AggiornaStatoODP(int KODP)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLAggStatoODP"));
    q->Close();
    q->SetCommandText(QStringLiteral("SELECT MIN( FlStato ), MAX( FlStato ) FROM PRDODLFasi WHERE KODP = ") + K(KODP));
    q->Open();
    int stato = StatoPrd::NonPianificato;
    {
        TChiudiPrb chiudi{q};
        // MIN and MAX without a GROUP BY return one row even when no work order exists, with NULL
        // in both columns; testing the first is what tells that case, which keeps the state
        // NonPianificato.
        if (!q->Eof() && q->Fields().size() >= 2 && !q->Fields().at(0)->IsNull())
            stato = StatoDerivatoODP(true, q->Fields().at(0)->AsInteger(), q->Fields().at(1)->AsInteger());
    }
    // The reader is already closed at this point, and the update goes through a different named
    // statement.
    EseguiTestoPrb("XSQLAppo", QStringLiteral("UPDATE PRDODP SET FlStato = ") + QString::number(stato) +
                                   QStringLiteral(" WHERE KODP = ") + K(KODP));
}

bool TDMISPrb::CheckODPFaseSaldata(int KODP, int NumSequenza)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckODPFaseSaldata"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KODP")).SetAsInteger(KODP);
    q->Params.ParamByName(QStringLiteral("NumSequenza")).SetAsInteger(NumSequenza);
    q->Open();
    TChiudiPrb chiudi{q};
    // A phase for which the statement finds nothing, or gives a NULL bound, does not count as
    // settled.
    if (q->Eof() || q->Fields().size() < 2 || q->Fields().at(0)->IsNull() || q->Fields().at(1)->IsNull())
        return false;
    const int massimo = q->Fields().at(1)->AsInteger();
    // Both bounds must be Saldato: if one work order of the phase is behind, they differ and the
    // answer is false.
    return massimo == StatoPrd::Saldato && q->Fields().at(0)->AsInteger() == massimo;
}

bool TDMISPrb::AllineaODLRaggruppati(int KODL, const QString &ListaKODL, QString &ErrMsg)
{
    // Taken outside the guarded operation because the clean-up after a failure needs it too.
    TXClientTable *gruppi = FDataSet->TabellaClient(QStringLiteral("TRSPRDODLFasiRagg"));
    const bool fatto = EseguiConErrMsgPrb(ErrMsg, [&] {
        QString condizione;
        // A positive work order key takes precedence and the list is then ignored. Either way the
        // condition selects the groups, not the single work orders, so each group found is judged
        // on its lowest state.
        if (KODL > 0) {
            condizione = QStringLiteral("R.KODLRagg IN ( SELECT KODLRagg FROM PRDODLFasi WHERE KODL = ") + K(KODL) +
                         QStringLiteral(" )");
        } else {
            const std::optional<QString> lista = ListaChiaviSQLPrb(ListaKODL);
            if (!lista)
                throw EXError(MessaggioListaNonValidaPrb(ListaKODL));
            // Neither a work order nor a list: no group.
            if (lista->isEmpty())
                return true;
            condizione = QStringLiteral("R.KODLRagg IN ( SELECT KODLRagg FROM PRDODLFasi WHERE KODL IN ( ") + *lista +
                         QStringLiteral(" ) )");
        }
        ApriAggiornaDataSet(*gruppi);
        TXQuery *q = FDataSet->Query(QStringLiteral("qAggiornaODLRagg"));
        q->Close();
        // The query's text is kept as the template the first time; later calls find it filled and
        // do not replace it with whatever SQL holds by then.
        if (q->XSQL().isEmpty())
            q->SetXSQL(q->SQL());
        q->ImpostaSQL(condizione, QStringLiteral("R.KODLRagg"));
        q->Open();
        TChiudiPrb chiudi{q};
        for (; !q->Eof(); q->Next()) {
            const int chiave = CampoPrb(q, "KODLRagg")->AsInteger();
            const int statoGruppo = CampoPrb(q, "FlStato")->AsInteger();
            const int minimo = CampoPrb(q, "FlStatoODL")->AsInteger();
            // A group closes when even its least advanced work order is beyond InCorso, and
            // reopens when one falls below Saldato. Both tests include the group's present state,
            // so groups already right are skipped and not written again.
            const bool chiudere = minimo > StatoPrd::InCorso && statoGruppo == 0;
            const bool riaprire = minimo < StatoPrd::Saldato && statoGruppo == 1;
            if (!chiudere && !riaprire)
                continue;
            // The query says that the group exists, so not finding it in the table is an error
            // rather than a case to pass over.
            if (!gruppi->Locate(QStringLiteral("KODLRagg"), chiave, {}))
                throw EXError(QStringLiteral("Errore in lettura raggruppamento ODL (rif. ") + K(chiave) + QLatin1Char(')'));
            gruppi->Edit();
            CampoPrb(gruppi, "FlStato")->SetAsInteger(minimo > StatoPrd::InCorso ? 1 : 0);
            gruppi->Post();
        }
        return true;
    });
    if (!fatto) {
        // The table may be left in the middle of an edit by the failure, so its changes are
        // cancelled and it is closed.
        try {
            AnnullaChiudiDataSet(*gruppi);
        } catch (...) {
            // The failure already caught is the one the caller hears of.
        }
    }
    return fatto;
}

// ---------------------------------------------------------------------------- readers

int TDMISPrb::GetODPDaODL(int KODL)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLGetODPDaODL"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KODL")).SetAsInteger(KODL);
    q->Open();
    TChiudiPrb chiudi{q};
    // 0 means that the work order has no production order; LanciaODL stops on it.
    return PrimoIntero(q);
}

int TDMISPrb::AssegnaValoreCampoStato(bool FlConsideraEventi, bool FlODL, TField *ACampoStato)
{
    if (!ACampoStato)
        return 0;
    const int valore = ACampoStato->IsNull() ? 0 : ACampoStato->AsInteger();
    // Without events, or in any state other than launched, the stored value is the answer and no
    // statement is run.
    if (!FlConsideraEventi || valore != StatoPrd::Lanciato)
        return valore;
    TDataSet *ds = ACampoStato->DataSet();
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckStato"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KODP")).SetAsInteger(CampoPrb(ds, "KODP")->AsInteger());
    // A 0 in place of the work order's key asks about the production order as a whole. With FlODL
    // set, the field's dataset must also have a KODL column, or CampoPrb raises.
    q->Params.ParamByName(QStringLiteral("KODL")).SetAsInteger(FlODL ? CampoPrb(ds, "KODL")->AsInteger() : 0);
    q->Open();
    TChiudiPrb chiudi{q};
    // The stored field is not changed: a launched order that has events is just reported as in
    // progress.
    return PrimoIntero(q) > 0 ? StatoPrd::InCorso : StatoPrd::Lanciato;
}

QString TDMISPrb::VisualizzaRifODL(TDataSet *dsODL)
{
    if (!dsODL)
        return QString();
    // A missing column counts as 0, so the method also works on datasets without activities. Keys
    // 120 and 7 give "120/7"; without an activity the text is "120", and without a work order it
    // is "0".
    TField *odl = dsODL->FindField(QStringLiteral("KODL"));
    TField *sk = dsODL->FindField(QStringLiteral("KODLSK"));
    const int kodl = odl ? odl->AsInteger() : 0;
    const int kodlsk = sk ? sk->AsInteger() : 0;
    if (kodl != 0 && kodlsk != 0)
        return K(kodl) + QLatin1Char('/') + K(kodlsk);
    return K(kodl);
}

int TDMISPrb::CalcolaKODLMovMagazzino(int KMovmag)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTrovaODLCaricoMagazzino"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KMovMag")).SetAsInteger(KMovmag);
    q->Open();
    TChiudiPrb chiudi{q};
    // 0 when the statement finds no work order for the stock movement.
    return q->Eof() ? 0 : CampoPrb(q, "KODL")->AsInteger();
}
