// The ordered goods a delivery note or invoice fulfils: their value (also under a letter of
// intent), the split of a barcode-read quantity over the selected order rows, and the down payments
// and allowances collected on orders and delivery notes.
#include "documents/sales/dmis_ven.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QDateTime>
#include <cmath>
#include <QSet>
#include <QSqlQuery>

namespace
{
// A date column as the engines return it: a date, or on SQLite the text of one; 0 for none.
TDateTime DataOrdiniVen(const QVariant &v)
{
    // Zero stands for no date here too; the conversion only serves the date shown in the message
    // about a reserved order.
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return DataDaQDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        // The whole text is tried first with a T between date and time, then only its first ten
        // characters at midnight. Text that fails both ways gives 0 and raises no error.
        QDateTime dt = QDateTime::fromString(QString(t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(t.left(10), Qt::ISODate), QTime(0, 0));
        return dt.isValid() ? DataDaQDateTime(dt) : 0;
    }
    return v.toDouble();
}

int DecValoreIT() { return Formati().GetDecimali(fnValoreIT); }
int DecQuantita() { return Formati().GetDecimali(fnQuantita); }

// A null dataset throws instead of being skipped; both order totals catch this and show it as a
// message.
void ApriSeChiuso(TDataSet *ds)
{
    if (!ds)
        throw EXError(QStringLiteral("Dataset non indicato"));
    if (!ds->Active())
        ds->Open();
}

// Positions DsOrdR on the order row the document row fulfils.
void LocalizzaRigoOrdine(TDataSet *DsOrdR, int KOrdineR)
{
    // A missing order row stops the whole calculation, since leaving it out would give a total
    // that is too low without anyone noticing.
    if (!DsOrdR->Locate(QStringLiteral("KOrdiniCliR"), KOrdineR, {}))
        throw EXError(QStringLiteral("Rigo ordine con rif. interno %1 non trovato.").arg(KOrdineR));
}

// The base-currency value of the ordered goods the document row fulfils, before VAT.
double ValoreRigoOrdine(TDataSet *DsDocR, TDataSet *DsOrdR, int TipoEvasione)
{
    // DsOrdR must already stand on the right order row, which is why LocalizzaRigoOrdine runs
    // before this in both totals.
    const int dec = DecValoreIT();
    const double controvalore = NumeroCampo(DsOrdR, QStringLiteral("ControValoreNN"));
    // Any type other than 0 measures fulfilment by amount. With an order row of 1000 and a
    // document price of 250, a quarter of the base-currency value is taken; a price equal to or
    // above the row's amount takes all of it.
    if (TipoEvasione != 0) {
        const double importo = NumeroCampo(DsOrdR, QStringLiteral("ImportoNN"));
        const double prezzo = NumeroCampo(DsDocR, QStringLiteral("Prezzo"));
        // The test for zero matters when the price is negative: an amount of 0 is then the larger
        // one and would be the divisor.
        if (importo > prezzo)
            return importo == 0 ? 0 : Arrotonda(dec, prezzo / importo * controvalore);
        return controvalore;
    }
    const int decQ = DecQuantita();
    // The quantity closed as balance counts as fulfilled together with the quantity on the
    // document.
    const double evasa = NumeroCampo(DsDocR, QStringLiteral("Quantita")) + NumeroCampo(DsDocR, QStringLiteral("QuantitaSaldo"));
    const double ordinata = NumeroCampo(DsOrdR, QStringLiteral("QuantitaOrd"));
    // Cancelled pieces reduce what is still to be fulfilled, but the share below is taken on the
    // full ordered quantity. With 10 ordered and 2 cancelled, fulfilling 8 gives the whole value,
    // while fulfilling 4 gives 4/10 of it.
    const double aperta = ordinata - NumeroCampo(DsOrdR, QStringLiteral("QuantitaAnn"));
    if (ConfrontaValori(decQ, evasa, aperta) >= 0)
        return controvalore;
    // Keeps a zero ordered quantity from becoming the divisor.
    if (ConfrontaValori(decQ, ordinata, 0) == 0)
        return 0;
    return Arrotonda(dec, evasa / ordinata * controvalore);
}

// Trovata tells a missing head from one whose fields are all zero; FlScorporo alone would read 0
// in both cases and add VAT.
struct TTestaOrdine {
    bool Trovata = false;
    int FlScorporo = 0;
    int KLettera = 0;
};

// Copies the head's fields and closes the query at once, so the same query object can serve the
// next row of the caller's loop.
TTestaOrdine LeggiTestaOrdine(TXSQLDataSet *q, int KOrdineT)
{
    q->Close();
    q->Params.ParamByName(QStringLiteral("KOrdineT")).SetAsInteger(KOrdineT);
    q->Open();
    TTestaOrdine t;
    if (!q->Eof()) {
        t.Trovata = true;
        t.FlScorporo = InteroCampo(q, QStringLiteral("FlScorporo"));
        t.KLettera = InteroCampo(q, QStringLiteral("KLettera"));
    }
    q->Close();
    return t;
}

// The company's VAT codes; null when the company context is not there.
TXlkTable *AliquoteIva() { return DMIBase ? DMIBase->Lookup(QStringLiteral("lkAliquoteIva")) : nullptr; }

// Leaves the lookup table on the row it finds. IvaRigoOrdine and the letter of intent total read
// their fields from that position, so they must do it right after this call returns true.
bool LocalizzaIva(const QString &IdIva)
{
    TXlkTable *lk = AliquoteIva();
    if (!lk)
        return false;
    if (!lk->Active())
        lk->Open();
    return lk->Locate(QStringLiteral("IdIva"), IdIva, {});
}

// The VAT of a value at the order row's rate; 0 when the rate is 0 or the code unknown.
double IvaRigoOrdine(TDataSet *DsOrdR, double valore)
{
    if (!LocalizzaIva(TestoCampo(DsOrdR, QStringLiteral("IdIva"))))
        return 0;
    // Reads the rate from the row LocalizzaIva has just found; the lookup cannot be null here,
    // since that case already returned.
    const double aliquota = NumeroCampo(AliquoteIva(), QStringLiteral("Aliquota"));
    if (ConfrontaValori(6, aliquota, 0) == 0)
        return 0;
    double iva = 0;
    CalcolaPercentuale(iva, DecValoreIT(), valore, aliquota);
    return iva;
}

// The summed value of the order row's linked rows (CONAI or RAEE) as the document row's share.
double QuotaRigheCollegate(TXSQLDataSet *q, int KRigo, double controvaloreDoc, double controvaloreOrd)
{
    // Works on either query as long as it has a KRigo parameter; other parameters must be set by
    // the caller beforehand.
    q->Close();
    q->Params.ParamByName(QStringLiteral("KRigo")).SetAsInteger(KRigo);
    q->Open();
    const double somma = q->Eof() ? 0 : NumeroCampo(q, QStringLiteral("Controvalore"));
    q->Close();
    const int dec = DecValoreIT();
    // An order row without value has no ratio to apply, so the share is 0 instead of a division by
    // zero. Otherwise linked rows worth 10, on a document value of 50 out of an order value of
    // 200, give 2.5.
    if (ConfrontaValori(dec, controvaloreOrd, 0) == 0)
        return 0;
    return Arrotonda(dec, somma * controvaloreDoc / controvaloreOrd);
}

// A quantity of the barcode split's lines as the suite writes a number; whole quantities, the
// usual case, without going through the number formatting.
QString TestoQuantitaBC(double q)
{
    // Below 1e15 a double holds whole numbers exactly and the cast to qint64 cannot overflow, so
    // 12.0 becomes "12". Fractions and larger values go through FloatToStr.
    if (q == std::trunc(q) && std::fabs(q) < 1e15)
        return QString::number(static_cast<qint64>(q));
    return FloatToStr(q);
}

// As with the other settings, a missing company configuration reads as 0, so no sort criterion is
// active.
int ConfigBPOS(const QString &chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("BPOS"), QStringLiteral("01"), chiave, 0) : 0;
}
} // namespace

// Adds up the order value behind each document row into Valore. On any error Valore becomes -1 and
// the result is false, so a partial sum never reaches the caller. The loop moves the cursors of
// both datasets and does not restore them.
bool TDMISVen::CalcolaTotaleValoreOrdini(TDataSet *DsDocR, TDataSet *DsOrdR, int TipoEvasione, double &Valore)
{
    Valore = 0;
    try {
        ApriSeChiuso(DsOrdR);
        ApriSeChiuso(DsDocR);
        auto *teste = FDataSet->SQL(QStringLiteral("qTesteOrdini"));
        for (DsDocR->First(); !DsDocR->Eof(); DsDocR->Next()) {
            const int kOrdineR = InteroCampo(DsDocR, QStringLiteral("KOrdineR"));
            // Rows without a reference to an order are not part of the total.
            if (kOrdineR <= 0)
                continue;
            LocalizzaRigoOrdine(DsOrdR, kOrdineR);
            double valore = ValoreRigoOrdine(DsDocR, DsOrdR, TipoEvasione);
            const TTestaOrdine testa = LeggiTestaOrdine(teste, InteroCampo(DsOrdR, QStringLiteral("KOrdiniCliT")));
            // VAT is added only when the head exists and its FlScorporo is 0; otherwise the value
            // stays as it was calculated. At a rate of 22, a value of 100 then counts as 122.
            if (testa.Trovata && testa.FlScorporo == 0)
                valore += IvaRigoOrdine(DsOrdR, valore);
            Valore += valore;
        }
        return true;
    } catch (const std::exception &e) {
        Valore = -1;
        MostraMessaggio(TestoEccezione(e), mtInformation, mbOK);
        return false;
    }
}

// Totals only the order rows tied to the letter KLettera, with their linked rows and the expenses
// of their orders. An error shows a message and returns 0, which the caller cannot tell from a
// total that really is 0.
double TDMISVen::CalcolaTotaleValoreOrdiniIntento(int KLettera, TDataSet *DsDocR, TDataSet *DsOrdR, int TipoEvasione)
{
    try {
        ApriSeChiuso(DsOrdR);
        if (!DsDocR)
            throw EXError(QStringLiteral("Dataset non indicato"));
        // The document rows are closed and reopened even if they were already open, so the sum
        // starts from freshly read data; DsOrdR is only opened when needed.
        DsDocR->Close();
        DsDocR->Open();
        auto *teste = FDataSet->SQL(QStringLiteral("qTesteOrdini"));
        auto *conai = FDataSet->SQL(QStringLiteral("XSQLLeggiRigheOrdiniCONAI"));
        auto *raee = FDataSet->SQL(QStringLiteral("XSQLLeggiRigheOrdiniRAEE"));
        const int trConaiSA =
            ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("SCON"), QStringLiteral("01"),
                                                    QStringLiteral("TipoRigoConaiSA"), 0)
                        : 0;
        // The registry services may be absent; order expenses are then left out and the rest is
        // still totalled.
        IServiziRegistri *registri = ServiziRegistri();
        // Expenses belong to the order and not to its rows, so the orders already counted are
        // remembered: three rows of one order add its expenses once.
        QSet<int> ordiniContati;
        double totale = 0;
        for (DsDocR->First(); !DsDocR->Eof(); DsDocR->Next()) {
            const int kOrdineR = InteroCampo(DsDocR, QStringLiteral("KOrdineR"));
            if (kOrdineR <= 0)
                continue;
            LocalizzaRigoOrdine(DsOrdR, kOrdineR);
            const int kOrdineT = InteroCampo(DsOrdR, QStringLiteral("KOrdiniCliT"));
            const TTestaOrdine testa = LeggiTestaOrdine(teste, kOrdineT);
            // A head that was not found also has KLettera 0, so it is skipped here together with
            // orders that have no letter. Calling with KLettera 0 therefore totals nothing.
            if (testa.KLettera == 0 || testa.KLettera != KLettera)
                continue;
            // The order of the two tests matters: LocalizzaIva returns false when there is no
            // lookup table, and it places the table on the row whose FlTipoEsportazione is read
            // next.
            if (!LocalizzaIva(TestoCampo(DsOrdR, QStringLiteral("IdIva"))) ||
                InteroCampo(AliquoteIva(), QStringLiteral("FlTipoEsportazione")) == 0)
                continue;
            // This comes after the filters, so an order adds its expenses only if at least one of
            // its rows qualifies.
            if (!ordiniContati.contains(kOrdineT)) {
                ordiniContati.insert(kOrdineT);
                if (registri)
                    totale += registri->LeggiSpeseOrdiniIntento(kOrdineT);
            }
            const double cvDoc = NumeroCampo(DsDocR, QStringLiteral("ControValoreNN"));
            const double cvOrd = NumeroCampo(DsOrdR, QStringLiteral("ControValoreNN"));
            // Parameter names match without regard to case.
            conai->Close();
            // Only the CONAI query has this extra parameter; QuotaRigheCollegate then sets the row
            // key and opens the query.
            conai->Params.ParamByName(QStringLiteral("TRConaiSA")).SetAsInteger(trConaiSA);
            totale += QuotaRigheCollegate(conai, kOrdineR, cvDoc, cvOrd);
            totale += QuotaRigheCollegate(raee, kOrdineR, cvDoc, cvOrd);
            double valore = ValoreRigoOrdine(DsDocR, DsOrdR, TipoEvasione);
            // No test for a missing head is needed here, because such a head never gets past the
            // letter check.
            if (testa.FlScorporo == 0)
                valore += IvaRigoOrdine(DsOrdR, valore);
            totale += valore;
        }
        return totale;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtInformation, mbOK);
        return 0;
    }
}

// Builds the sort list from up to three configured criteria, in their order of priority; a
// criterion outside 1 to 3 is left out. The first set to 2 descending and the second to 3
// ascending give "T.DataDocumento DESC, T.Anno, T.Serie, T.Numero". With none set the text is
// empty.
QString TDMISVen::OrdinamentoOrdiniBC()
{
    QStringList parti;
    for (int i = 1; i <= 3; ++i) {
        const int criterio = ConfigBPOS(QStringLiteral("FlRicOrdine%1").arg(i));
        // The direction is kept per criterion; for criterion 3 it is repeated on year, series and
        // number, since DESC in SQL applies to a single column.
        const QString d = ConfigBPOS(QStringLiteral("FlOrdRicOrdine%1").arg(i)) == 1 ? QStringLiteral(" DESC") : QString();
        if (criterio == 1)
            parti << QStringLiteral("T.DataConsegna") + d;
        else if (criterio == 2)
            parti << QStringLiteral("T.DataDocumento") + d;
        else if (criterio == 3)
            parti << QStringLiteral("T.Anno%1, T.Serie%1, T.Numero%1").arg(d);
    }
    return parti.join(QStringLiteral(", "));
}

// Gives the program name under which CheckOrdiniBC reserves order heads; a document type not
// listed gets an empty name.
QString TDMISVen::ProgrammaPrenotazioneBC(int FlTipoDocumento)
{
    switch (FlTipoDocumento) {
    case 0: return QStringLiteral("SVEN0001F");
    case 1: return QStringLiteral("SVEN0008F");
    case 3: return QStringLiteral("SPKG0001F");
    case 6: return QStringLiteral("SVED0001F");
    default: return QString();
    }
}

// Spreads QtaEva over the selected order rows and appends "row#quantity#mark" entries. With rows
// 101 and 102 having 5 and 10 to ship, a quantity of 8 gives "101#5#2" and "102#3#1"; a quantity
// of 20 gives both rows in full and "0#5#0" for the rest. False means there was nothing to split
// or no row matched.
bool TDMISVen::CheckOrdiniBC(const QString &IdProdotto, double QtaEva, QStringList &ElencoRigheOrdini,
                             TDataSet * /*tOrdiniTmpT*/, TDataSet * /*tOrdiniTmpR*/, TXQuery *qOrdiniTmp,
                             int FlTipoDocumento, QStringList *ElencoTeste)
{
    const int decQ = DecQuantita();
    if (IdProdotto.isEmpty() || ConfrontaValori(decQ, QtaEva, 0) == 0 || !qOrdiniTmp)
        return false;
    // Packing documents keep their selection in a separate pair of temporary tables with the same
    // columns used here.
    const bool packing = FlTipoDocumento == 3;
    const QString righe = packing ? QStringLiteral("t_SelOrdCliPacR") : QStringLiteral("t_SelOrdCliBR");
    const QString teste = packing ? QStringLiteral("t_SelOrdCliPacT") : QStringLiteral("t_SelOrdCliBT");
    QStringList sql{QStringLiteral("SELECT R.*, T.*"), QStringLiteral("FROM ") + righe + QStringLiteral(" R"),
                    QStringLiteral("INNER JOIN ") + teste + QStringLiteral(" T ON( T.KOrdiniCliT = R.KOrdiniCliT )"),
                    QStringLiteral("WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = ") + QuotedStrN(IdProdotto)};
    const QString ordine = OrdinamentoOrdiniBC();
    // Without configured criteria there is no ORDER BY, so the rows are filled in whatever order
    // the engine returns them.
    if (!ordine.isEmpty())
        sql << QStringLiteral("ORDER BY ") + ordine;
    qOrdiniTmp->Close();
    qOrdiniTmp->SetSQL(sql);
    qOrdiniTmp->Open();
    // The destructor closes the query on every way out, including an exception in the loop.
    struct TChiudi {
        TXQuery *Q;
        ~TChiudi() { Q->Close(); }
    } chiudi{qOrdiniTmp};
    if (qOrdiniTmp->Eof())
        return false;

    // The connection is needed only to reserve order heads, so without a list of heads nothing is
    // reserved.
    TXDatabase *db = ElencoTeste ? Database() : nullptr;
    const QString programma = ProgrammaPrenotazioneBC(FlTipoDocumento);
    // The columns are found once: the walk may cover thousands of selected rows.
    TField *fRigo = qOrdiniTmp->FieldByName(QStringLiteral("KOrdiniCliR"));
    TField *fDaSpedire = qOrdiniTmp->FieldByName(QStringLiteral("QtaDaSpedire"));
    TField *fTesta = ElencoTeste ? qOrdiniTmp->FieldByName(QStringLiteral("KOrdiniCliT")) : nullptr;
    double resto = QtaEva;
    for (; !qOrdiniTmp->Eof(); qOrdiniTmp->Next()) {
        if (ElencoTeste) {
            const QString chiave = QString::number(fTesta->AsInteger());
            // A head already in the list counts as reserved, so an order with many rows is
            // reserved once, and a list passed in again keeps earlier reservations. Nothing is
            // released here: the list tells the caller which heads were obtained.
            if (!ElencoTeste->contains(chiave)) {
                // When the reservation fails, the row is skipped and the quantity stays available
                // for the rows that follow.
                if (!db || !db->Prenota(QStringLiteral("OrdiniCliTeste"), programma, chiave)) {
                    MostraMessaggio(QStringLiteral("Ordine: ") + TestoCampo(qOrdiniTmp, QStringLiteral("IdCausale")) +
                                        QLatin1Char('-') + QString::number(InteroCampo(qOrdiniTmp, QStringLiteral("Numero"))) +
                                        QStringLiteral(" del ") +
                                        FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                                                       DataOrdiniVen(qOrdiniTmp->FieldByName(QStringLiteral("DataDocumento"))->AsVariant())) +
                                        QStringLiteral(" in uso da altro utente"),
                                    mtInformation, mbOK);
                    continue;
                }
                ElencoTeste->append(chiave);
            }
        }
        const double daSpedire = fDaSpedire->IsNull() ? 0 : fDaSpedire->AsFloat();
        double presa = daSpedire;
        QChar segno = QLatin1Char('2');
        // A row is marked 1 only when the remaining quantity is less than it still has to ship. An
        // exact match takes the row in full and keeps the mark 2.
        if (ConfrontaValori(decQ, resto, daSpedire) < 0) {
            presa = resto;
            segno = QLatin1Char('1');
        }
        // Rounding after each subtraction removes binary residue; without it, 0.3 less 0.1 less
        // 0.2 would not be exactly zero.
        resto = Arrotonda(decQ, resto - presa);
        ElencoRigheOrdini << QString::number(fRigo->AsInteger()) + QLatin1Char('#') + TestoQuantitaBC(presa) +
                                 QLatin1Char('#') + segno;
        if (ConfrontaValori(decQ, resto, 0) <= 0)
            break;
    }
    // What no row could take is reported under row key 0 with the mark 0, so the entries add up to
    // the quantity asked for. This also happens when every row was skipped.
    if (ConfrontaValori(decQ, resto, 0) > 0)
        ElencoRigheOrdini << QStringLiteral("0#") + TestoQuantitaBC(resto) + QStringLiteral("#0");
    return true;
}

// Sums down payments and allowances of orders, found either through the rows of a temporary table
// or, when NomeTabTmpRighe is empty, through the document key. Both outputs are reset first, so
// the caller's earlier values are lost. A missing local database throws.
void TDMISVen::CalcolaTotaleIncassiORD(int FlTipoDoc, int KTestaDoc, const QString &NomeTabTmpRighe, int FLTipoOp,
                                       double &Acconto, double &Abbuono)
{
    Acconto = 0;
    Abbuono = 0;
    QString testo;
    if (!NomeTabTmpRighe.isEmpty()) {
        TXDatabase *locale = FDataSet->Connessione(QStringLiteral("LocalDatabase"));
        if (!locale)
            throw EXError(QStringLiteral("Database locale non disponibile"));
        QStringList chiavi;
        QSqlQuery q = locale->Esegui(QStringLiteral("SELECT KOrdineRifR FROM ") + NomeTabTmpRighe +
                                     QStringLiteral(" WHERE Stato <> 3 AND KOrdineRifR <> 0"));
        while (q.next())
            chiavi << QString::number(q.value(0).toLongLong());
        // An empty IN list is not valid SQL, so without any referenced row the list holds -1.
        const QString elenco = chiavi.isEmpty() ? QStringLiteral("-1") : chiavi.join(QStringLiteral(", "));
        testo = QStringLiteral("SELECT OT.KOrdiniCliT FROM OrdiniCliRighe RO INNER JOIN OrdiniCliTeste OT ON ( "
                               "OT.KOrdiniCliT = RO.KOrdiniCliT  ) ");
        // Operation type 0 accepts only orders not yet tied to a delivery note or invoice; other
        // types drop that condition. The flags for amounts that may count apply in both cases.
        if (FLTipoOp != 0)
            testo += QStringLiteral("WHERE ( OT.FlContab = 1 OR OT.FlNoContabAcconto = 1 OR OT.FlNoContabAbbuono = 1 ) ");
        else
            testo += QStringLiteral("WHERE ( OT.KBolleCliT = 0 AND OT.KFattCliT = 0 ) AND ( OT.FlContab = 1 OR "
                                    "OT.FlNoContabAcconto = 1 OR OT.FlNoContabAbbuono = 1 ) ");
        // Grouping by order returns each one once, however many of its rows are listed. Two rows
        // of an order with a down payment of 100 still count 100.
        testo += QStringLiteral(" AND RO.KOrdiniCliR IN ( ") + elenco + QStringLiteral(" ) GROUP BY OT.KOrdiniCliT");
    } else {
        testo = QStringLiteral("SELECT KOrdiniCliT FROM OrdiniCliTeste WHERE ") +
                (FlTipoDoc != 0 ? QStringLiteral("KFattCliT = ") : QStringLiteral("KBolleCliT = ")) +
                QString::number(KTestaDoc) +
                QStringLiteral(" AND ( FlContab = 1 OR FlNoContabAcconto = 1 OR FlNoContabAbbuono = 1 ) GROUP BY "
                               "KOrdiniCliT");
    }
    auto *check = FDataSet->SQL(QStringLiteral("XSQLCheckAcconti"));
    check->Close();
    check->SetCommandText(testo);
    check->Open();
    // The keys are collected and the first query is closed before the amounts are read order by
    // order.
    QList<int> ordini;
    for (; !check->Eof(); check->Next())
        ordini << InteroCampo(check, QStringLiteral("KOrdiniCliT"));
    check->Close();
    auto *acconti = FDataSet->SQL(QStringLiteral("XSQLLeggiAccontiOrdini"));
    for (int k : ordini) {
        acconti->Close();
        acconti->Params.ParamByName(QStringLiteral("KOrdineT")).SetAsInteger(k);
        acconti->Open();
        if (!acconti->Eof()) {
            // FlContab at 1 admits both amounts; otherwise each depends on its own flag. With
            // FlContab 0 and only FlNoContabAcconto at 1, the down payment is added and the
            // allowance is not.
            const int contab = InteroCampo(acconti, QStringLiteral("FlContab"));
            if (contab == 1 || InteroCampo(acconti, QStringLiteral("FlNoContabAcconto")) == 1)
                Acconto += NumeroCampo(acconti, QStringLiteral("Acconto"));
            if (contab == 1 || InteroCampo(acconti, QStringLiteral("FlNoContabAbbuono")) == 1)
                Abbuono += NumeroCampo(acconti, QStringLiteral("Abbuono"));
        }
        acconti->Close();
    }
}

// Totals the amounts collected on delivery notes, taken from ElencoDdtT if given, otherwise from
// the notes of invoice KFattura. Only the invoice path separates the part that comes from orders;
// with a list, AccontoORD and AbbuonoORD stay 0.
void TDMISVen::CalcolaTotaleIncassiDDT(int KFattura, const QStringList *ElencoDdtT, double &Acconto, double &Abbuono,
                                       double &AccontoORD, double &AbbuonoORD)
{
    Acconto = 0;
    Abbuono = 0;
    AccontoORD = 0;
    AbbuonoORD = 0;
    auto *nota = FDataSet->SQL(QStringLiteral("XSQLLeggiAccontiDdt"));
    struct TNota {
        bool Trovata = false;
        double Acconto = 0, Abbuono = 0;
        int FlContab = 0, FlNoContabAcconto = 0, FlNoContabAbbuono = 0;
    };
    // Returns a copy of the note's amounts and flags and closes the shared query, so it can be
    // called again for the next note. A note that is not found keeps zeros throughout.
    const auto leggiNota = [&](int k) {
        TNota n;
        nota->Close();
        nota->Params.ParamByName(QStringLiteral("KBollaT")).SetAsInteger(k);
        nota->Open();
        if (!nota->Eof()) {
            n.Trovata = true;
            n.Acconto = NumeroCampo(nota, QStringLiteral("Acconto"));
            n.Abbuono = NumeroCampo(nota, QStringLiteral("Abbuono"));
            n.FlContab = InteroCampo(nota, QStringLiteral("FlContab"));
            n.FlNoContabAcconto = InteroCampo(nota, QStringLiteral("FlNoContabAcconto"));
            n.FlNoContabAbbuono = InteroCampo(nota, QStringLiteral("FlNoContabAbbuono"));
        }
        nota->Close();
        return n;
    };
    // The note's orders' amounts, the note's own where it keeps them out of the accounts.
    const auto importiOrdini = [&](int k, const TNota &n, double &oa, double &ob) {
        // Document type 0 with an empty table name makes the order total search by delivery note
        // key; in that path the -1 for the operation type is not used. The call also resets oa and
        // ob.
        CalcolaTotaleIncassiORD(0, k, QString(), -1, oa, ob);
        if (n.FlNoContabAcconto == 1)
            oa = n.Acconto;
        if (n.FlNoContabAbbuono == 1)
            ob = n.Abbuono;
    };
    if (ElencoDdtT) {
        for (const QString &voce : *ElencoDdtT) {
            bool ok = false;
            int k = voce.trimmed().toInt(&ok);
            // An entry that is not a number is looked up as -1 instead of the 0 that toInt returns
            // on failure.
            if (!ok)
                k = -1;
            const TNota n = leggiNota(k);
            if (!n.Trovata)
                continue;
            // Notes with FlContab set add their own amounts, subject to the flags. The others go
            // through their orders, but only if the note itself carries an amount: with 50 on the
            // note, 80 on its orders and no flags set, 80 is added.
            if (n.FlContab != 0) {
                if (n.FlContab == 1 || n.FlNoContabAcconto == 1)
                    Acconto += n.Acconto;
                if (n.FlContab == 1 || n.FlNoContabAbbuono == 1)
                    Abbuono += n.Abbuono;
            } else if (!(n.Acconto == 0 && n.Abbuono == 0)) {
                double oa = 0, ob = 0;
                importiOrdini(k, n, oa, ob);
                Acconto += oa;
                Abbuono += ob;
            }
        }
        return;
    }
    auto *q = FDataSet->Query(QStringLiteral("QDdtCont"));
    q->Close();
    q->ParamByName(QStringLiteral("KFattCliT"))->SetAsInteger(KFattura);
    q->Open();
    // The note keys are gathered before the loop, so this query is closed by the time the other
    // queries run for each note.
    QList<int> note;
    for (; !q->Eof(); q->Next())
        note << InteroCampo(q, QStringLiteral("KBolleCliT"));
    q->Close();
    for (int k : note) {
        const TNota n = leggiNota(k);
        double oa = 0, ob = 0;
        importiOrdini(k, n, oa, ob);
        // The note's amount is split so that nothing counts twice. With 100 on the note, 30 on its
        // orders and FlContab at 1, Acconto grows by 70 and AccontoORD by 30. Without either flag
        // the orders' 30 goes to Acconto and AccontoORD does not change.
        if (n.FlContab == 1 || n.FlNoContabAcconto == 1) {
            Acconto += n.Acconto - oa;
            AccontoORD += oa;
        } else {
            Acconto += oa;
        }
        // The allowance follows the same split but on its own flag, so a note can take one branch
        // for the down payment and the other one here.
        if (n.FlContab == 1 || n.FlNoContabAbbuono == 1) {
            Abbuono += n.Abbuono - ob;
            AbbuonoORD += ob;
        } else {
            Abbuono += ob;
        }
    }
}
