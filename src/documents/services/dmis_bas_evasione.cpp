// The fulfilment services: the totals of what a document still has to deliver, the fulfilment
// state of a quantity detail, a scanned quantity spread over the selected orders, the copy of a
// row's quantity detail, the cancellations of an order, the kind of an acquired e-invoice against
// a purchase causal, and the share of a document value that weighs on the credit exposure.
#include "documents/services/dmis_bas.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/record_ditta.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tipi_database.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QVariant>
#include <cmath>
#include <memory>

namespace
{
// Precision for rounding and comparing quantities. AggStatoSaldoDettaglio and CheckOrdiniBCDett
// read it once at the start, so one run works with the same number of decimals throughout.
int DecimaliQtaEvasione()
{
    return Formati().GetDecimali(fnQuantita);
}

// Without a company configuration the caller's default is the answer. The defaults therefore have
// to be neutral: 0 means no sort criterion in OrdinamentoOrdiniBCDett, and 1 leaves the value
// unweighted in GetValoreRischio.
int ConfigServiziEvasione(const char *modulo, const char *numero, const char *chiave, int predefinito)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero),
                                                   QLatin1String(chiave), predefinito)
                       : predefinito;
}

// Text counterpart of the function above. It supplies the base group and the base lot that
// TestoCheckOrdiniBCDett accepts beside the scanned ones.
QString ConfigTestoServiziEvasione(const char *modulo, const char *numero, const char *chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero),
                                                   QLatin1String(chiave), QString())
                       : QString();
}

// The quantities travel in the lists as the sales module writes them: whole ones without decimals,
// others with the Italian decimal comma.
QString TestoQtaEvasione(double q)
{
    // Below 1e15 a double holds whole numbers exactly and the cast fits a qint64; larger values go
    // to FloatToStr. So 12.0 is written as 12 and 2.5 as 2,5.
    if (q == std::trunc(q) && std::fabs(q) < 1e15)
        return QString::number(static_cast<qint64>(q));
    return FloatToStr(q);
}

// Closes the dataset on every way out of the scope, exceptions included, but does not own it. It
// thus serves both the shared datasets of FDataSet and local ones held by a unique_ptr. In the
// second case it must be declared after the pointer, so that it is destroyed first and closes a
// dataset that still exists.
struct TChiudiEvasione {
    TDataSet *Q;
    ~TChiudiEvasione()
    {
        if (Q)
            Q->Close();
    }
};

// The totals table and the rows of a fulfilled document type.
struct TDocDaEvadere {
    // Null marks a type without residual totals, and AggiornaTotDocDaEvadere tests this field to
    // stop.
    const char *Totali = nullptr;
    const char *Righe = nullptr;
    // Read from the head dataset and used to filter the row table, so the column must have the
    // same name in both.
    const char *Chiave = nullptr;
};

// The first name of each entry has to match a TabellaClient row of the dataset table, since it is
// looked up there. Invoices, types 1 and 11, are among those that get the empty description.
TDocDaEvadere DocDaEvadere(int TipoDoc)
{
    switch (TipoDoc) {
    case 0: return {"TRSBolleCTot", "BolleCliRighe", "KBolleCliT"};
    case 2: return {"TRSOrdiniCTot", "OrdiniCliRighe", "KOrdiniCliT"};
    case 4: return {"TRSOfferteCTot", "OfferteCliRighe", "KOfferteCliT"};
    case 10: return {"TRSBolleFTot", "BolleForRighe", "KBolleForT"};
    case 12: return {"TRSOrdiniFTot", "OrdiniForRighe", "KOrdiniForT"};
    default: return {};
    }
}

// The work copy of the quantity details of a document type; empty for a type without one.
QString TabellaDettaglioLavoro(int ATipoDocumento)
{
    // DuplicaDettaglioRigoDoc takes the empty string as nothing to copy. A type added here must
    // also be weighed there, because the columns it reads depend on whether the type belongs to
    // the reduced group.
    switch (ATipoDocumento) {
    case 0: return QStringLiteral("t_BolleCliDet");
    case 1: return QStringLiteral("t_FattCliDet");
    case 2: return QStringLiteral("t_OrdCliDet");
    case 4: return QStringLiteral("t_OffCliDet");
    case 10: return QStringLiteral("t_BolleForDet");
    case 11: return QStringLiteral("t_FattForDet");
    case 12: return QStringLiteral("t_OrdForDet");
    case 13: return QStringLiteral("t_FattAutDet");
    case 14: return QStringLiteral("t_OffForDet");
    case 15: return QStringLiteral("t_RdaDet");
    case 20: return QStringLiteral("t_ClvBolleDet");
    case 21: return QStringLiteral("t_ClvFattDet");
    case 22: return QStringLiteral("t_ClvOrdDet");
    default: return QString();
    }
}
} // namespace

// --------------------------------------------------------------------------- residual totals

void TDMISBas::AggiornaTotDocDaEvadere(int TipoDoc, TDataSet *dsTesta)
{
    // An unknown type or a missing head ends the method before any dataset is opened. Otherwise
    // the head record that is current in dsTesta decides which document is totalled, so the caller
    // must have positioned it.
    const TDocDaEvadere d = DocDaEvadere(TipoDoc);
    if (!d.Totali || !dsTesta)
        return;
    TXClientTable *totali = FDataSet->TabellaClient(QLatin1String(d.Totali));
    // Refreshed, so that the engine compares with what is stored now.
    if (totali->Active())
        totali->Close();
    totali->Open();
    // The rows get a query of their own because TRSQAppo is handed to the calculation as well, and
    // one query can't hold two results at once.
    auto righe = std::make_unique<TXQuery>();
    righe->SetDatabase(Database());
    // For type 12 and a head key of 40 the text is SELECT * FROM OrdiniForRighe WHERE KOrdiniForT
    // = 40. The key is formatted from an integer, so it needs no quoting.
    righe->SetSQL(QStringLiteral("SELECT * FROM ") + QLatin1String(d.Righe) + QStringLiteral(" WHERE ") +
                  QLatin1String(d.Chiave) + QStringLiteral(" = ") +
                  QString::number(dsTesta->FieldByName(QLatin1String(d.Chiave))->AsInteger()));
    righe->Open();
    // Covers the rows alone; this method doesn't close the totals table after the calculation.
    TChiudiEvasione chiudi{righe.get()};
    TXParam_TotaliDocs p;
    p.FlTipoDocumento = TipoDoc;
    p.DST = dsTesta;
    p.DSR = righe.get();
    p.DSTotDoc = nullptr;
    p.DSTotali = totali;
    p.QAppo = FDataSet->Query(QStringLiteral("TRSQAppo"));
    p.TipoOperazione = 1;
    // Offers have no instalments of their own.
    p.FlScadenzeVariabili = TipoDoc != 4 && ApplConfig.FlScadVariabili;
    // The parameter block holds plain pointers to the datasets. The calculation has to be done
    // with the rows when it returns, because they are closed and freed right after.
    CalcolaTotaliDocs(p, true);
}

// --------------------------------------------------------------------------- quantity details

int TDMISBas::AggStatoSaldoDettaglio(TDataSet *dsDettaglio)
{
    // The result is 2 when no row has anything left, 0 when no row has been touched and 1 in
    // between. An empty detail must leave here: further down, zero fulfilled rows out of zero
    // would satisfy evasi == righe and report it as fulfilled.
    if (!dsDettaglio || !dsDettaglio->Active() || dsDettaglio->IsEmpty())
        return 0;
    const int decQ = DecimaliQtaEvasione();
    int evasi = 0, parziali = 0, righe = 0;
    // The scan moves the cursor of the caller's dataset, so bound controls are held still and the
    // position is kept. Both are given back on the normal path and on the error path.
    dsDettaglio->DisableControls();
    const TBookmark pos = dsDettaglio->GetBookmark();
    try {
        for (dsDettaglio->First(); !dsDettaglio->Eof(); dsDettaglio->Next()) {
            ++righe;
            const double quantita = NumeroCampo(dsDettaglio, QStringLiteral("Quantita"));
            // With 10 ordered, 3 in QtaSelez, 2 in QuantitaSpe and 5 in QuantitaSal, the residual
            // is 0. Rounding matters because subtractions of decimals leave traces: 0.3 - 0.1 -
            // 0.2 is not exactly zero in a double.
            const double residuo =
                Arrotonda(decQ, quantita - NumeroCampo(dsDettaglio, QStringLiteral("QtaSelez")) -
                                    NumeroCampo(dsDettaglio, QStringLiteral("QuantitaSpe")) -
                                    NumeroCampo(dsDettaglio, QStringLiteral("QuantitaSaldoDaRigo")) -
                                    NumeroCampo(dsDettaglio, QStringLiteral("QuantitaSal")));
            // A residual equal to the quantity means an untouched row, which is counted in neither
            // total. Anything else is partial, including a negative residual: 12 taken out of 10
            // gives -2. A row of quantity 0 with nothing taken has residual 0 and counts as
            // fulfilled.
            if (ConfrontaValori(decQ, residuo, 0) == 0)
                ++evasi;
            else if (ConfrontaValori(decQ, residuo, quantita) != 0)
                ++parziali;
        }
    } catch (...) {
        // The position is checked before use, as the bookmarked row may no longer be there.
        // Without EnableControls here, an error would leave the caller's grid frozen.
        if (dsDettaglio->BookmarkValid(pos))
            dsDettaglio->GotoBookmark(pos);
        dsDettaglio->EnableControls();
        throw;
    }
    if (dsDettaglio->BookmarkValid(pos))
        dsDettaglio->GotoBookmark(pos);
    dsDettaglio->EnableControls();
    if (evasi == righe)
        return 2;
    // Both counters are needed: with one row fulfilled and one untouched, parziali is 0 but evasi
    // is 1, so the result is 1.
    if (parziali == 0 && evasi == 0)
        return 0;
    return 1;
}

// Copies the detail of row AKRigoL to row AKRigoW of the same document, after a single question to
// the user. The source is read from the local work table and the copies are appended to ADettQta,
// so the rows already in it stay. An unknown type, a null target, an empty source or a refusal
// ends the call without a change. If a row fails, those posted before it remain in ADettQta and
// the exception goes on to the caller.
void TDMISBas::DuplicaDettaglioRigoDoc(int ATipoDocumento, int AKTesta, int AKRigoL, int AKRigoW,
                                       TDataSet *ADettQta)
{
    const QString tabella = TabellaDettaglioLavoro(ATipoDocumento);
    if (tabella.isEmpty() || !ADettQta)
        return;
    // Self-billing, purchase requests and subcontracting keep no dimension and no price per detail.
    const bool ridotto =
        ATipoDocumento == 13 || ATipoDocumento == 15 || (ATipoDocumento >= 20 && ATipoDocumento <= 22);
    // Both lists end with a space because FROM is joined on directly.
    const QString campi =
        ridotto ? QStringLiteral("SELECT IdVariante, Gruppo, IdLotto, Quantita  ")
                : QStringLiteral("SELECT IdVariante, Gruppo, IdLotto, IdDimensioneD, Quantita, Prezzo ");
    // This is a shared dataset, declared on LocalDatabase with no text of its own. It is closed
    // first so that a result left open from earlier use doesn't stand in the way of the new
    // statement.
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiDettQtaTmp"));
    q->Close();
    // Rows with Stato 3 are left out, and so are those where Stato is null, since in SQL a
    // comparison with null is not true.
    q->SetCommandText(campi + QStringLiteral("FROM ") + tabella +
                      QStringLiteral(" WHERE Stato <> 3 AND KTestaDoc = ") + QString::number(AKTesta) +
                      QStringLiteral(" AND KRigoDoc = ") + QString::number(AKRigoL));
    q->Open();
    TChiudiEvasione chiudi{q};
    // Checked before the question, so the user isn't asked to confirm a copy of nothing.
    if (q->Eof())
        return;
    if (MostraMessaggio(QStringLiteral("Conferma copia del dettaglio? "), mtConfirmation, mbYes | mbNo, 0) !=
        mrYes)
        return;
    for (; !q->Eof(); q->Next()) {
        ADettQta->Append();
        try {
            ADettQta->FieldByName(QStringLiteral("KTestaDoc"))->SetAsInteger(AKTesta);
            ADettQta->FieldByName(QStringLiteral("KRigoDoc"))->SetAsInteger(AKRigoW);
            for (const char *c : {"IdVariante", "Gruppo", "IdLotto"})
                ADettQta->FieldByName(QLatin1String(c))->SetAsString(TestoCampo(q, QLatin1String(c)));
            ADettQta->FieldByName(QStringLiteral("Quantita"))
                ->SetAsFloat(NumeroCampo(q, QStringLiteral("Quantita")));
            // For the reduced types these two columns are not in the SELECT, so reading them from
            // the source would look for fields that don't exist.
            if (!ridotto) {
                ADettQta->FieldByName(QStringLiteral("IdDimensioneD"))
                    ->SetAsString(TestoCampo(q, QStringLiteral("IdDimensioneD")));
                ADettQta->FieldByName(QStringLiteral("Prezzo"))
                    ->SetAsFloat(NumeroCampo(q, QStringLiteral("Prezzo")));
            }
            // Set afresh for each copy: the state of the source row serves just as a filter and is
            // not selected.
            ADettQta->FieldByName(QStringLiteral("Stato"))->SetAsInteger(2);
            ADettQta->Post();
        } catch (...) {
            // Nothing half-written is left in the caller's detail.
            ADettQta->Cancel();
            throw;
        }
    }
}

// --------------------------------------------------------------------------- scanned quantities

QString TDMISBas::OrdinamentoOrdiniBCDett()
{
    // Turns up to three configured criteria into an ORDER BY list, which decides the orders that
    // receive a scanned quantity first. With FlRicOrdine1 = 1, FlOrdRicOrdine1 = 1, FlRicOrdine2 =
    // 3 and the rest 0, the result is T.DataConsegna DESC, T.Anno, T.Serie, T.Numero, D.Contatore.
    // The prefixes T and D are the aliases used in TestoCheckOrdiniBCDett.
    QStringList parti;
    for (int i = 1; i <= 3; ++i) {
        // The key names are kept in variables so that the pointers from constData() remain valid
        // during the calls below.
        const QByteArray criterio = QByteArray("FlRicOrdine") + QByteArray::number(i);
        const QByteArray verso = QByteArray("FlOrdRicOrdine") + QByteArray::number(i);
        const QString d = ConfigServiziEvasione("BPOS", "01", verso.constData(), 0) == 1
                              ? QStringLiteral(" DESC")
                              : QString();
        // A criterion of 0 or of an unknown number adds nothing, and the later ones still apply.
        switch (ConfigServiziEvasione("BPOS", "01", criterio.constData(), 0)) {
        case 1: parti << QStringLiteral("T.DataConsegna") + d; break;
        case 2: parti << QStringLiteral("T.DataDocumento") + d; break;
        // One arg() call replaces every %1, so the direction reaches the three columns alike.
        // Written once at the end, DESC would affect T.Numero alone.
        case 3: parti << QStringLiteral("T.Anno%1, T.Serie%1, T.Numero%1").arg(d); break;
        default: break;
        }
    }
    // Settles ties between the configured criteria and keeps the list from being empty when none
    // is set, which would leave an ORDER BY with nothing after it.
    parti << QStringLiteral("D.Contatore");
    return parti.join(QStringLiteral(", "));
}

// Gives the program code under which CheckOrdiniBCDett reserves order heads. An empty code, as for
// type 2, means rows are assigned without a reservation.
QString TDMISBas::ProgrammaOrdiniBCDett(int FlTipoDoc)
{
    switch (FlTipoDoc) {
    case 0: return QStringLiteral("SVEN0001F");
    case 1: return QStringLiteral("SVEN0008F");
    case 3: return QStringLiteral("SPKG0001F");
    case 6: return QStringLiteral("SVED0001F");
    // Type 10 depends on the installation: without the SACQ module it uses the same code as type
    // 12.
    case 10:
        return ModuloAttivo(QStringLiteral("SACQ")) ? QStringLiteral("SACQ0001F")
                                                    : QStringLiteral("SORF0013F");
    case 11: return QStringLiteral("SACQ0008F");
    case 12: return QStringLiteral("SORF0013F");
    default: return QString();
    }
}

// Selects the detail rows of the orders ticked in the work tables that can take the scanned
// product. The three variants differ in their tables but give the columns the same names, apart
// from the order keys, which CheckOrdiniBCDett reads by name. Ordine is added as it stands, so it
// must be a valid list built on the aliases T and D.
QString TDMISBas::TestoCheckOrdiniBCDett(int FlTipoDoc, const QString &IdProdotto, const QString &IdVariante,
                                         const QString &Gruppo, const QString &IdLotto,
                                         const QString &GruppoBase, const QString &LottoBase,
                                         const QString &Ordine)
{
    QString sql;
    // The same range as fornitori in CheckOrdiniBCDett. The two must change together, or the
    // caller would look for KOrdiniForT in a result that has KOrdiniCliT.
    if (FlTipoDoc >= 10 && FlTipoDoc <= 12)
        sql = QStringLiteral(
            "SELECT D.*, T.DataDocumento, T.DataConsegna, T.Anno, T.Serie, T.Numero, T.IdCausale, "
            "R.KOrdiniForR, T.KOrdiniForT FROM T_SelOrdForDet D INNER JOIN t_SelOrdForBT T ON( "
            "T.KOrdiniForT = D.KTestaDoc ) INNER JOIN t_SelOrdForBR R ON( R.KOrdiniForT = D.KTestaDoc "
            "AND R.KOrdiniForR = D.KRigoDoc ) ");
    else if (FlTipoDoc == 3)
        sql = QStringLiteral(
            "SELECT D.*, T.DataDocumento, T.DataConsegna, T.Anno, T.Serie, T.Numero, T.IdCausale, "
            "R.KOrdiniCliR, T.KOrdiniCliT FROM T_SelOrdCliPacDet D INNER JOIN t_SelOrdCliPacT T ON( "
            "T.KOrdiniCliT = D.KTestaDoc ) INNER JOIN t_SelOrdCliPacR R ON( R.KOrdiniCliT = D.KTestaDoc "
            "AND R.KOrdiniCliR = D.KRigoDoc ) ");
    else
        sql = QStringLiteral(
            "SELECT D.*, T.DataDocumento, T.DataConsegna, T.Anno, T.Serie, T.Numero, T.IdCausale, "
            "R.KOrdiniCliR, T.KOrdiniCliT FROM T_SelOrdCliDet D INNER JOIN t_SelOrdCliBT T ON( "
            "T.KOrdiniCliT = D.KTestaDoc ) INNER JOIN t_SelOrdCliBR R ON( R.KOrdiniCliT = D.KTestaDoc "
            "AND R.KOrdiniCliR = D.KRigoDoc ) ");
    // The work tables are SQLite, where the Unicode mark is dropped: the literals stay quoted.
    sql +=
        QStringLiteral(" WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = ") + QuotedStrN(IdProdotto);
    // An empty variant, group or lot adds no condition, so rows with any value of it are accepted.
    if (!IdVariante.isEmpty())
        sql += QStringLiteral(" AND D.IdVariante = ") + QuotedStrN(IdVariante);
    // With a scanned group G1 and a base group G0, rows of G1 and G0 pass, as do rows with a
    // variant and no group, while a row of G2 does not. The outer brackets are essential: AND
    // binds tighter than OR, so without them a matching group would let in rows of other products
    // and unselected orders.
    if (!Gruppo.isEmpty())
        sql += QStringLiteral(" AND ( ( D.IdVariante <> '' AND D.Gruppo = '' ) OR D.Gruppo = ") +
               QuotedStrN(GruppoBase) + QStringLiteral(" OR D.Gruppo = ") + QuotedStrN(Gruppo) +
               QStringLiteral(" ) ");
    // Same rule for the lot, with its own base value. A row must satisfy both this and the group
    // condition when both are scanned.
    if (!IdLotto.isEmpty())
        sql += QStringLiteral(" AND ( ( D.IdVariante <> '' AND D.IdLotto = '' ) OR D.IdLotto = ") +
               QuotedStrN(LottoBase) + QStringLiteral(" OR D.IdLotto = ") + QuotedStrN(IdLotto) +
               QStringLiteral(" ) ");
    return sql + QStringLiteral(" ORDER BY ") + Ordine;
}

// Spreads QtaEva over the open detail rows in the configured order and appends one entry per row
// used. For 10 pieces and open rows of 4 and 5, the entries take 4 and 5, and a last one carries
// the remaining 1. False means no product, no quantity or no matching row, and then both lists are
// untouched. True doesn't promise that anything was placed: if the orders found are in use
// elsewhere, the list may hold just the remainder. A null ElencoTeste asks for no reservations.
bool TDMISBas::CheckOrdiniBCDett(int FlTipoDoc, const QString &IdProdotto, const QString &IdVariante,
                                 const QString &Gruppo, const QString &IdLotto, double QtaEva,
                                 QStringList &ElencoDatiOrdini, QStringList *ElencoTeste)
{
    const int decQ = DecimaliQtaEvasione();
    if (IdProdotto.isEmpty() || ConfrontaValori(decQ, QtaEva, 0) == 0)
        return false;
    const QString programma = ProgrammaOrdiniBCDett(FlTipoDoc);
    const bool fornitori = FlTipoDoc >= 10 && FlTipoDoc <= 12;
    const QString tabellaTeste =
        fornitori ? QStringLiteral("OrdiniForTeste") : QStringLiteral("OrdiniCliTeste");
    const QString campoTesta = fornitori ? QStringLiteral("KOrdiniForT") : QStringLiteral("KOrdiniCliT");
    const QString campoRigo = fornitori ? QStringLiteral("KOrdiniForR") : QStringLiteral("KOrdiniCliR");

    // The selected orders are read from the local database, while reservations are made on the
    // company's, so two connections are involved.
    TXDatabase *locale = FDataSet->Connessione(QStringLiteral("LocalDatabase"));
    if (!locale)
        throw EXError(QStringLiteral("Database locale non disponibile"));
    auto q = std::make_unique<TXSQLDataSet>();
    q->SetSQLConnection(locale);
    q->SetCommandText(TestoCheckOrdiniBCDett(FlTipoDoc, IdProdotto, IdVariante, Gruppo, IdLotto,
                                             ConfigTestoServiziEvasione("SBAS", "01", "GruppoBASE"),
                                             ConfigTestoServiziEvasione("SLOT", "01", "IdLottoBase"),
                                             OrdinamentoOrdiniBCDett()));
    q->Open();
    TChiudiEvasione chiudi{q.get()};
    if (q->Eof())
        return false;

    TXDatabase *azienda = ElencoTeste ? Database() : nullptr;
    double resto = QtaEva;
    // Stops as soon as nothing remains, so orders further down the list are not reserved
    // needlessly.
    for (; !q->Eof() && ConfrontaValori(decQ, resto, 0) > 0; q->Next()) {
        // From 10 ordered, 4 in QuantitaSpe and 1 in QuantitaSal leave 5 open. Unlike
        // AggStatoSaldoDettaglio, QtaSelez and QuantitaSaldoDaRigo are not deducted here.
        const double aperta = Arrotonda(decQ, NumeroCampo(q.get(), QStringLiteral("Quantita")) -
                                                  NumeroCampo(q.get(), QStringLiteral("QuantitaSpe")) -
                                                  NumeroCampo(q.get(), QStringLiteral("QuantitaSal")));
        // Comes before the reservation, so an order isn't locked for a row that has nothing open.
        if (ConfrontaValori(decQ, aperta, 0) == 0)
            continue;
        // A type without program code has nothing to reserve under: its rows are placed unreserved.
        if (ElencoTeste && !programma.isEmpty()) {
            const QString chiave = QString::number(InteroCampo(q.get(), campoTesta));
            // Several rows can belong to one order, and the caller may pass in heads it already
            // holds; neither is reserved again.
            if (!ElencoTeste->contains(chiave)) {
                if (!azienda || !azienda->Prenota(tabellaTeste, programma, chiave)) {
                    MostraMessaggio(QStringLiteral("Ordine: ") +
                                        TestoCampo(q.get(), QStringLiteral("IdCausale")) + QLatin1Char('-') +
                                        TestoCampo(q.get(), QStringLiteral("Numero")) +
                                        QStringLiteral(" del ") +
                                        FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                                                       DataCampo(q.get(), QStringLiteral("DataDocumento"))) +
                                        QStringLiteral(" in uso da altro utente"),
                                    mtInformation, mbOK);
                    // The row is passed over and its share goes to the following orders. The head
                    // is not noted, so another row of the same order tries the reservation again.
                    continue;
                }
                // Added after the reservation has succeeded, so the list tells the caller which
                // heads were obtained. This method releases none of them.
                ElencoTeste->append(chiave);
            }
        }
        // Takes the smaller of what is open and what remains: 5 open against 3 remaining gives 3.
        const double presa = ConfrontaValori(decQ, aperta, resto) < 0 ? aperta : resto;
        // Rounded at each step, so that a tiny leftover from the subtraction can't keep the loop
        // going or produce a false remainder.
        resto = Arrotonda(decQ, resto - presa);
        // The entry is detail key, quantity and row key separated by #: detail 15, row 8 and 2.5
        // pieces give 15#2,5#8. The decimal comma can't be confused with the separator.
        ElencoDatiOrdini << QString::number(InteroCampo(q.get(), QStringLiteral("KDettQta"))) +
                                QLatin1Char('#') + TestoQtaEvasione(presa) + QLatin1Char('#') +
                                QString::number(InteroCampo(q.get(), campoRigo));
    }
    // What no order could take is handed back with both keys at 0, so 1 piece left over gives
    // 0#1#0.
    if (ConfrontaValori(decQ, resto, 0) > 0)
        ElencoDatiOrdini << QStringLiteral("0#") + TestoQtaEvasione(resto) + QStringLiteral("#0");
    return true;
}

// --------------------------------------------------------------------------- cancellations

QString TDMISBas::TestoXSQLCheckAnnOrdini(bool SQLServer)
{
    // A cancellation holds the row key but not the head, so the head is checked through the joins.
    // The same number can exist among customer and supplier rows, which is why the final condition
    // looks at one join per type: OC for 2, ORF for 12. ISNULL turns an unmatched join into 0,
    // which doesn't count.
    const QString select = QStringLiteral(
        "SELECT COUNT( * )\n"
        "FROM AnnullamentiOrdini A\n"
        "LEFT JOIN OrdiniCliRighe OC ON ( OC.KOrdiniCliT = @KTestaDoc AND OC.KOrdiniCliR = A.KOrdineR )\n"
        "LEFT JOIN OrdiniForRighe ORF ON ( ORF.KOrdiniForT = @KTestaDoc AND ORF.KOrdiniForR = A.KOrdineR )\n"
        "WHERE A.FlTipoDocumento = @FlTipoDoc\n"
        " AND ( ( @FlTipoDoc = 2 AND ISNULL( OC.KOrdiniCliT, 0 ) <> 0 )\n"
        "    OR ( @FlTipoDoc = 12 AND ISNULL( ORF.KOrdiniForT, 0 ) <> 0 ) )");
    // With variables each parameter appears once, although the SELECT uses the type three times
    // and the head twice.
    if (SQLServer)
        return QStringLiteral("DECLARE @FlTipoDoc integer\nDECLARE @KTestaDoc integer\n"
                              "SET @FlTipoDoc = :FlTipoDocumento\nSET @KTestaDoc = :KTestaDoc\n") +
               select;
    // Without batches each variable is its parameter, repeated where the variable was.
    return QString(select)
        .replace(QStringLiteral("@FlTipoDoc"), QStringLiteral(":FlTipoDocumento"))
        .replace(QStringLiteral("@KTestaDoc"), QStringLiteral(":KTestaDoc"));
}

// Tells whether at least one row of a customer order, type 2, or supplier order, type 12, has a
// cancellation. Other types and keys not above zero are answered without a query.
bool TDMISBas::CheckAnnullamentoOrdini(int FlTipoDocumento, int KTestaDoc)
{
    if ((FlTipoDocumento != 2 && FlTipoDocumento != 12) || KTestaDoc <= 0)
        return false;
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckAnnOrdini"));
    q->Close();
    // Without a connection the plain form of the statement is chosen. The text is set before the
    // parameters because they are looked up by the names it contains.
    const bool sqlServer = q->SQLConnection() && q->SQLConnection()->TipoDataBase() == tdbSQLServer;
    q->SetCommandText(TestoXSQLCheckAnnOrdini(sqlServer));
    q->Params.ParamByName(QStringLiteral("FlTipoDocumento")).SetAsInteger(FlTipoDocumento);
    q->Params.ParamByName(QStringLiteral("KTestaDoc")).SetAsInteger(KTestaDoc);
    q->Open();
    TChiudiEvasione chiudi{q};
    // COUNT yields one row even when nothing matches, so it is the number that decides and not the
    // presence of a row.
    return !q->Eof() && q->Fields().at(0)->AsInteger() > 0;
}

// --------------------------------------------------------------------------- acquired e-invoices

int TDMISBas::GetTipoDocFatAcquisite(int AKFatturaT)
{
    // Returns 1 for an invoice, 2 for a debit note and 3 for a credit note, the codes
    // CheckTipoDocFatAcquisite compares. The result is 0 if the invoice doesn't exist, if its kind
    // is not in VTipiDocumentoFE, as the inner join then gives no row, or if no flag is 1.
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckDocAcquisito"));
    q->Close();
    q->SetCommandText(QStringLiteral("SELECT T.TipoDocumento, V.FlFattura, V.FlNotaCredito, V.FlNotaDebito\n"
                                     "FROM FeaFattureTeste T\n"
                                     "INNER JOIN VTipiDocumentoFE V ON V.TipoDocumento = T.TipoDocumento\n"
                                     "WHERE T.KFatturaT = :KFattT"));
    q->Params.ParamByName(QStringLiteral("KFattT")).SetAsInteger(AKFatturaT);
    q->Open();
    TChiudiEvasione chiudi{q};
    if (q->Eof())
        return 0;
    // A kind flagged both as invoice and as debit note counts as an invoice.
    if (InteroCampo(q, QStringLiteral("FlFattura")) == 1)
        return 1;
    // Tested before the credit flag, so a kind carrying both counts as a debit note.
    if (InteroCampo(q, QStringLiteral("FlNotaDebito")) == 1)
        return 2;
    if (InteroCampo(q, QStringLiteral("FlNotaCredito")) == 1)
        return 3;
    return 0;
}

bool TDMISBas::CheckTipoDocFatAcquisite(int AKFatturaT, const QString &AIdCausale, int ATipoDocumento)
{
    const int tipo = GetTipoDocFatAcquisite(AKFatturaT);
    // Stays 0 if the type has no lookup, the lookup is unavailable or the causal isn't found. No
    // accepted pair contains 0, so in those cases the check fails.
    int tipoCausale = 0;
    const QString nome = ATipoDocumento == 21   ? QStringLiteral("lkCLVCausaliFatture")
                         : ATipoDocumento == 11 ? QStringLiteral("lkCausFattFor")
                                                : QString();
    if (!nome.isEmpty() && DMIBase) {
        // The lookup is shared: it is opened on demand, left open, and Locate moves its current
        // record.
        if (TXlkTable *lk = DMIBase->Lookup(nome)) {
            if (!lk->Active())
                lk->Open();
            if (lk->Locate(QStringLiteral("IdCausale"), AIdCausale, {}))
                tipoCausale = InteroCampo(lk, QStringLiteral("FlTipoDocumento"));
        }
    }
    // An invoice goes with causal type 1 or 11, a debit note with 2 and a credit note with 3 or
    // 12. A credit note on a causal of type 1 is refused.
    return (tipo == 1 && (tipoCausale == 1 || tipoCausale == 11)) || (tipo == 2 && tipoCausale == 2) ||
           (tipo == 3 && (tipoCausale == 3 || tipoCausale == 12));
}

// --------------------------------------------------------------------------- credit exposure

double TDMISBas::GetValoreRischio(int ATipoDocumento, double AValore, int ATipoValore)
{
    // The weights start at 1, so a value passes whole unless the configuration says otherwise. A
    // weight of 0 takes that class of document out of the exposure: 100 with FlDdtC = 0 becomes 0.
    int ordini = 1, ddt = 1, fatture = 1;
    // Customer and supplier documents have separate weights. A type in neither group skips the
    // configuration and gets its value back unchanged from the last switch.
    if (ATipoDocumento == 0 || ATipoDocumento == 1 || ATipoDocumento == 2 || ATipoDocumento == 101) {
        ordini = ConfigServiziEvasione("SBAS", "02", "FlOrdiniC", 1);
        ddt = ConfigServiziEvasione("SBAS", "02", "FlDdtC", 1);
        fatture = ConfigServiziEvasione("SBAS", "02", "FlFattureC", 1);
    } else if (ATipoDocumento >= 10 && ATipoDocumento <= 12) {
        ordini = ConfigServiziEvasione("SBAS", "02", "FlOrdiniF", 1);
        ddt = ConfigServiziEvasione("SBAS", "02", "FlDdtF", 1);
        fatture = ConfigServiziEvasione("SBAS", "02", "FlFattureF", 1);
    }
    switch (ATipoDocumento) {
    case 0:
    case 10:
        // ATipoValore selects the weight. For these types 0 uses the delivery weight and 2 the
        // order weight, while 1 contributes nothing. An unknown code returns the value unweighted.
        switch (ATipoValore) {
        case 0: return AValore * ddt;
        case 1: return 0;
        case 2: return AValore * ordini;
        default: return AValore;
        }
    case 1:
    case 11:
    case 101:
        // Here 1 does count, with the delivery weight. With FlFattureC = 1 and FlDdtC = 0, a value
        // of 200 gives 200 under code 0 and 0 under code 1.
        switch (ATipoValore) {
        case 0: return AValore * fatture;
        case 1: return AValore * ddt;
        case 2: return AValore * ordini;
        default: return AValore;
        }
    case 2:
    // Orders count under code 0 alone. Any other code gives 0, unlike the cases above, where an
    // unknown one returns the value as it is.
    case 12: return ATipoValore == 0 ? AValore * ordini : 0;
    default: return AValore;
    }
}
