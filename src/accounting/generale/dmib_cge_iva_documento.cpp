// The VAT of a document that is not simply due at once: split payment (the public body pays the VAT
// to the treasury), deferred VAT (due when the invoice is collected or paid, reduced by the deferred
// credit notes set against its instalments) and the non-deductible share of a purchase's VAT.
#include "accounting/generale/dmib_cge.h"
#include "accounting/generale/dmib_cge_iva_interno.h"

#include "base/errori.h"
#include "context/config/config_bcge01.h"
#include "context/config/config_ditta.h"
#include "context/config/config_spar01.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "context/tipi_documento.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"

#include <algorithm>
#include <cmath>

using namespace CgeIva;

namespace CgeIva
{
// Opens a query with its parameters bound and hands ownership to the caller, placed on the first
// row or already at Eof when nothing matches. Callers therefore test Eof before they read a field.
// The result is never null: a missing connection raises EXError before any query is built.
std::unique_ptr<TXQuery> ApriIva(TXDatabase *db, const QStringList &sql, std::initializer_list<TParametro> parametri)
{
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    auto q = std::make_unique<TXQuery>();
    q->UsaDizionario = false;
    q->SetDatabase(db);
    q->SetSQL(sql);
    for (const TParametro &p : parametri) {
        // Values are matched by name, not by position, so the order of the list does not matter
        // and one value serves a name that a statement repeats, as the deferred VAT statements do.
        // Where the lookup gives null the value is dropped without an error, so a misspelt name
        // leaves the real parameter unset.
        TParam *par = q->ParamByName(QLatin1String(p.Nome));
        if (!par)
            continue;
        switch (p.Tipo) {
        case TParametro::Testo: {
            const QString t = p.Valore.toString();
            // A null QString is replaced by a non-null one before it is bound. In SQL a comparison
            // with NULL is never true, so an optional filter such as the one on IdIva would drop
            // its rows if NULL reached it.
            par->SetAsString(t.isNull() ? QStringLiteral("") : t);
            break;
        }
        case TParametro::Intero: par->SetAsInteger(p.Valore.toInt()); break;
        case TParametro::Data: par->SetAsDateTime(p.Valore.toDouble()); break;
        case TParametro::Numero: par->SetAsFloat(p.Valore.toDouble()); break;
        }
    }
    q->Open();
    return q;
}

// Decimal places of the fnValoreIT format. The deferred VAT calculation rounds all its amounts
// with them; the non-deductible one uses them for the plain figures and takes the places of the
// Div figures from its caller.
int DecimaliValoreIva() { return Formati().GetDecimali(fnValoreIT); }
} // namespace CgeIva

namespace
{
// True for the account type CL, whatever its case or surrounding blanks: " cl " passes. Any other
// value, a blank one included, is treated as the purchase side, which in the deferred VAT
// calculation means register 4 in place of 1.
bool ClienteIvaDocumento(const QString &IdContoTP) { return IdContoTP.trimmed().compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0; }

// The deferred-VAT statement of an invoice: its own lines of the register summed per code (type 0)
// and, per instalment of the invoice, the deferred credit notes set against it (type 1).
const QStringList SqlFatturaIvaDifferita{
    QStringLiteral("SELECT 0 AS Tipo, M.IdIva, A.Aliquota, A.FlOmaggio, A.FlLiquidazione, A.Indetraibilita,"),
    QStringLiteral("SUM( M.Imponibile ) AS Imponibile, SUM( M.Imposta ) AS Imposta,"),
    QStringLiteral("SUM( M.ImponibileDiv ) AS ImponibileDiv, SUM( M.ImpostaDiv ) AS ImpostaDiv,"),
    QStringLiteral("0 AS ImportoCvl, 0 AS ImportoDiv, 0 AS TotDocumento"),
    QStringLiteral("FROM MovIva M"),
    QStringLiteral("INNER JOIN vTipiDocumentoContab TD ON TD.FlTipoDocumento = M.FlTipoDocumento"),
    QStringLiteral("INNER JOIN AliquoteIva A ON A.IdIva = M.IdIva"),
    QStringLiteral("WHERE :TipoSelezione IN ( 0, 1 )"),
    QStringLiteral("AND M.TipoRegistro = :TipoRegistro AND M.IdContoTp = :IdContoTp AND M.IdConto = :IdConto"),
    QStringLiteral("AND M.NumDocumento = :NumDocumento AND M.DataDocumento = :DataDocumento"),
    QStringLiteral("AND ( ( :IdIva = '' ) OR ( M.IdIva = :IdIva ) )"),
    QStringLiteral("AND TD.FlTrasformaIva = 1"),
    QStringLiteral("GROUP BY M.IdIva, A.Aliquota, A.FlOmaggio, A.FlLiquidazione, A.Indetraibilita"),
    QStringLiteral("UNION ALL"),
    QStringLiteral("SELECT 1 AS Tipo, M.IdIva, A.Aliquota, A.FlOmaggio, A.FlLiquidazione, A.Indetraibilita,"),
    QStringLiteral("SUM( M.Imponibile ) AS Imponibile, SUM( M.Imposta ) AS Imposta,"),
    QStringLiteral("SUM( M.ImponibileDiv ) AS ImponibileDiv, SUM( M.ImpostaDiv ) AS ImpostaDiv,"),
    QStringLiteral("SUM( CASE WHEN C.TipoScadenza = 1 THEN C.Avere - C.Dare ELSE C.Dare - C.Avere END ) AS ImportoCvl,"),
    QStringLiteral("SUM( CASE WHEN C.TipoScadenza = 1 THEN C.AvereDiv - C.DareDiv ELSE C.DareDiv - C.AvereDiv END ) AS "
                   "ImportoDiv,"),
    QStringLiteral("TI.TotDocumento"),
    QStringLiteral("FROM Scadenze S"),
    QStringLiteral("INNER JOIN Scadenze C ON C.TipoScadenza = S.TipoScadenza AND C.Esercizio = S.Esercizio"),
    QStringLiteral("AND C.Protocollo = S.Protocollo AND C.NumRata = S.NumRata AND C.FlLibero01 = 1"),
    QStringLiteral("AND C.NumDocumento <> S.NumDocumento"),
    QStringLiteral("INNER JOIN TipiMovScadenze TM ON TM.IdTipoMovimento = C.IdTipoMovimento AND TM.FlScadenza = 2"),
    QStringLiteral("INNER JOIN MovIvaT TI ON TI.KRegIvaT = C.KMovIva"),
    QStringLiteral("INNER JOIN MovIva M ON M.KRegIvaT = TI.KRegIvaT"),
    QStringLiteral("INNER JOIN vTipiDocumentoContab TD ON TD.FlTipoDocumento = M.FlTipoDocumento"),
    QStringLiteral("AND TD.FlNotaCredito = 1 AND TD.FlDifferita = 1"),
    QStringLiteral("INNER JOIN AliquoteIva A ON A.IdIva = M.IdIva"),
    QStringLiteral("WHERE :TipoSelezione IN ( 0, 2 )"),
    QStringLiteral("AND S.IdContoTp = :IdContoTp AND S.IdConto = :IdConto"),
    QStringLiteral("AND S.NumDocumento = :NumDocumento AND S.DataDocumento = :DataDocumento AND S.FlLibero01 = 0"),
    QStringLiteral("AND M.TipoRegistro = :TipoRegistro AND ( ( :IdIva = '' ) OR ( M.IdIva = :IdIva ) )"),
    QStringLiteral("GROUP BY C.KScadenze, TI.KRegIvaT, TI.TotDocumento, M.IdIva, A.Aliquota, A.FlOmaggio, "
                   "A.FlLiquidazione, A.Indetraibilita"),
    QStringLiteral("ORDER BY 1, 2")};

// The deferred-VAT statement of a deferred credit note: its own lines (type 0) and, per instalment it
// settles, its amount there with the settled document's number and date (type 1).
const QStringList SqlNotaIvaDifferita{
    QStringLiteral("SELECT 0 AS Tipo, M.IdIva, A.Aliquota, A.FlOmaggio, A.FlLiquidazione, A.Indetraibilita,"),
    QStringLiteral("SUM( M.Imponibile ) AS Imponibile, SUM( M.Imposta ) AS Imposta,"),
    QStringLiteral("SUM( M.ImponibileDiv ) AS ImponibileDiv, SUM( M.ImpostaDiv ) AS ImpostaDiv,"),
    QStringLiteral("0 AS ImportoCvl, 0 AS ImportoDiv, M.NumDocumento AS NumDocumentoRif, M.DataDocumento AS "
                   "DataDocumentoRif"),
    QStringLiteral("FROM MovIva M"),
    QStringLiteral("INNER JOIN vTipiDocumentoContab TD ON TD.FlTipoDocumento = M.FlTipoDocumento"),
    QStringLiteral("INNER JOIN AliquoteIva A ON A.IdIva = M.IdIva"),
    QStringLiteral("WHERE :TipoSelezione IN ( 0, 1 )"),
    QStringLiteral("AND M.TipoRegistro = :TipoRegistro AND M.IdContoTp = :IdContoTp AND M.IdConto = :IdConto"),
    QStringLiteral("AND M.NumDocumento = :NumDocumento AND M.DataDocumento = :DataDocumento"),
    QStringLiteral("AND ( ( :IdIva = '' ) OR ( M.IdIva = :IdIva ) )"),
    QStringLiteral("AND TD.FlTrasformaIva = 1"),
    QStringLiteral("GROUP BY M.IdIva, A.Aliquota, A.FlOmaggio, A.FlLiquidazione, A.Indetraibilita, M.NumDocumento, "
                   "M.DataDocumento"),
    QStringLiteral("UNION ALL"),
    QStringLiteral("SELECT 1 AS Tipo, M.IdIva, A.Aliquota, A.FlOmaggio, A.FlLiquidazione, A.Indetraibilita,"),
    QStringLiteral("SUM( M.Imponibile ) AS Imponibile, SUM( M.Imposta ) AS Imposta,"),
    QStringLiteral("SUM( M.ImponibileDiv ) AS ImponibileDiv, SUM( M.ImpostaDiv ) AS ImpostaDiv,"),
    QStringLiteral("SUM( CASE WHEN C.TipoScadenza = 1 THEN C.Avere - C.Dare ELSE C.Dare - C.Avere END ) AS ImportoCvl,"),
    QStringLiteral("SUM( CASE WHEN C.TipoScadenza = 1 THEN C.AvereDiv - C.DareDiv ELSE C.DareDiv - C.AvereDiv END ) AS "
                   "ImportoDiv,"),
    QStringLiteral("V.NumDocumento AS NumDocumentoRif, V.DataDocumento AS DataDocumentoRif"),
    QStringLiteral("FROM MovIva M"),
    QStringLiteral("INNER JOIN AliquoteIva A ON A.IdIva = M.IdIva"),
    QStringLiteral("INNER JOIN Scadenze C ON C.KMovIva = M.KRegIvaT AND C.FlLibero01 = 1 AND C.KMovCon <> 0"),
    QStringLiteral("INNER JOIN vSaldiRate V ON V.TipoScadenza = C.TipoScadenza AND V.Esercizio = C.Esercizio"),
    QStringLiteral("AND V.Protocollo = C.Protocollo AND V.NumRata = C.NumRata"),
    QStringLiteral("WHERE :TipoSelezione IN ( 0, 2 )"),
    QStringLiteral("AND M.TipoRegistro = :TipoRegistro AND M.IdContoTp = :IdContoTp AND M.IdConto = :IdConto"),
    QStringLiteral("AND M.NumDocumento = :NumDocumento AND M.DataDocumento = :DataDocumento"),
    QStringLiteral("AND ( ( :IdIva = '' ) OR ( M.IdIva = :IdIva ) )"),
    QStringLiteral("GROUP BY C.KScadenze, V.NumDocumento, V.DataDocumento, M.IdIva, A.Aliquota, A.FlOmaggio, "
                   "A.FlLiquidazione, A.Indetraibilita"),
    QStringLiteral("ORDER BY 1, 2")};

// The totals table and its key of a document type; false for a type without totals.
bool TabellaTotaliIvaInd(int TipoDocumento, QString &tabella, QString &chiave)
{
    // For a type not listed both strings are left as they were, so the result must be tested
    // before they are used. SqlIvaIndetraibile joins these names straight into its SQL text, which
    // works because they can only be the literals below.
    switch (TipoDocumento) {
    case 0: tabella = QStringLiteral("BolleCliTot"), chiave = QStringLiteral("KBolleCliT"); return true;
    case 1: tabella = QStringLiteral("FattureCliTot"), chiave = QStringLiteral("KFattCliT"); return true;
    case 10: tabella = QStringLiteral("BolleForTot"), chiave = QStringLiteral("KBolleForT"); return true;
    case 11: tabella = QStringLiteral("FattureForTot"), chiave = QStringLiteral("KFattForT"); return true;
    case 13: tabella = QStringLiteral("FattureAutTot"), chiave = QStringLiteral("KFattAutT"); return true;
    case 21: tabella = QStringLiteral("CLVFattureTot"), chiave = QStringLiteral("KFattureTT"); return true;
    default: return false;
    }
}
} // namespace

// --------------------------------------------------------------------------- split payment

bool TDMIBCge::IsCodiceSplitPayment(const QString &IdContoTP, const QString &IdConto, TDateTime DataDocumento,
                                    const QString &IdCausaleFattura, const QString &IdCausaleContabile,
                                    const QString &NumDocumento, int KRegIvaT, int FlTipoDoc, int FlTipoDocumento,
                                    int FlOmaggio, double Aliquota, int FlLiquidazione)
{
    // The answer is found by elimination: the tests on configuration, dates, document type and VAT
    // code come first, the reading of the causale last, and a code that nothing rules out is split
    // payment. Without a company configuration the answer is no.
    if (!ConfigDitta)
        return false;
    // The setting chooses the side: 1 applies split payment to customers, 2 to suppliers, 3 to
    // both. With 2, for example, a customer document leaves at the next test, before any query. A
    // document dated exactly on the start date is already inside.
    const int impostazione = ConfigDitta->BCGE01().FlSplitPayment();
    const bool cliente = ClienteIvaDocumento(IdContoTP);
    const bool applicato = cliente ? (impostazione == 1 || impostazione == 3) : (impostazione == 2 || impostazione == 3);
    if (!applicato || DataDocumento < ConfigDitta->BCGE01().DataInizioSplitPayment())
        return false;
    // A customer must also be confirmed for the document's date by the registers service, and
    // without that service the answer is no. A document type with FlTrasformaIva is ruled out. For
    // a supplier the type works the other way round: it must have FlDifferita. A negative
    // FlTipoDocumento means no type to check, on both sides.
    if (cliente) {
        IServiziRegistri *registri = ServiziRegistri();
        if (!registri || !registri->CheckDataInSplitPayment(IdContoTP, IdConto, DataDocumento))
            return false;
        if (FlTipoDocumento > 0 && TipoDocumento(FlTipoDocumento).FlTrasformaIva)
            return false;
    } else if (FlTipoDocumento >= 0 && !TipoDocumento(FlTipoDocumento).FlDifferita)
        return false;
    // FlTipoDoc is a separate argument from FlTipoDocumento and has its own codes. Value 1 rules
    // the document out at once; value 2 does so only while FlRA is on and the date is before
    // DataInizioSplitPaymentPAR, a second start date for these documents alone.
    if (FlTipoDoc == 1)
        return false;
    if (FlTipoDoc == 2 && ConfigDitta->SPAR01().FlRA() && DataDocumento < ConfigDitta->BCGE01().DataInizioSplitPaymentPAR())
        return false;
    // The rate is rounded to six decimals before it is compared, so a residue such as 0.0000001
    // counts as zero. With no VAT on the line, a gift of kind 2 or a code outside the settlement
    // there is nothing to split.
    if (Arrotonda(6, Aliquota) == 0 || FlOmaggio == 2 || FlLiquidazione == 2)
        return false;

    // Blanks are removed first, so that a causale made of spaces counts as absent and the next
    // source is tried.
    QString causaleContabile = IdCausaleContabile.trimmed();
    QString causaleFattura = IdCausaleFattura.trimmed();
    // Only when the caller gives neither a causale nor a register key is the document looked up by
    // account, date and number. The first row supplies both values: if its causale is blank,
    // KRegIvaT still leads to one below. KRegIvaT is passed by value, so the caller's copy does
    // not change.
    if (causaleFattura.isEmpty() && causaleContabile.isEmpty() && KRegIvaT == 0) {
        auto testa = ApriIva(Database(),
                          {QStringLiteral("SELECT TC.IdCausale, TI.KRegivaT"), QStringLiteral("FROM MovIvaT TI"),
                           QStringLiteral("INNER JOIN MovContabiliT TC ON TC.KMovconT = TI.KMovconT"),
                           QStringLiteral("WHERE TI.IdContoTP = :IdContoTP AND TI.IdConto = :IdConto"),
                           QStringLiteral("AND TI.DataDocumento = :DataDocumento AND TI.NumDocumento = :NumDocumento")},
                          {PTesto("IdContoTP", IdContoTP), PTesto("IdConto", IdConto), PData("DataDocumento", DataDocumento),
                           PTesto("NumDocumento", NumDocumento)});
        if (!testa->Eof()) {
            causaleContabile = TestoCampo(testa.get(), QStringLiteral("IdCausale")).trimmed();
            KRegIvaT = InteroCampo(testa.get(), QStringLiteral("KRegivaT"));
        }
    }

    // The three sources give the same columns, so the tests that follow need not know which one
    // was used. The accounting causale wins, then the invoice causale through its IdCausaleCont,
    // then the causale of the register entry. Just one is tried: if it finds no row, the next is
    // not read.
    const QString colonne = QStringLiteral("SELECT C.FlSplitPayment, C.FlTipoRegistro, C.FlTipoDocumento, C.FlFatturaCEE");
    std::unique_ptr<TXQuery> causale;
    if (!causaleContabile.isEmpty())
        causale = ApriIva(Database(), {colonne, QStringLiteral("FROM CausaliContab C"), QStringLiteral("WHERE C.IdCausale = :IdCausale")},
                       {PTesto("IdCausale", causaleContabile)});
    else if (!causaleFattura.isEmpty())
        causale = ApriIva(Database(),
                       {colonne, QStringLiteral("FROM CausaliFattCli F"),
                        QStringLiteral("INNER JOIN CausaliContab C ON C.IdCausale = F.IdCausaleCont"),
                        QStringLiteral("WHERE F.IdCausale = :IdCausale")},
                       {PTesto("IdCausale", causaleFattura)});
    else if (KRegIvaT != 0)
        causale = ApriIva(Database(),
                       {colonne, QStringLiteral("FROM MovIvaT TI"),
                        QStringLiteral("INNER JOIN MovContabiliT TC ON TC.KMovconT = TI.KMovconT"),
                        QStringLiteral("INNER JOIN CausaliContab C ON C.IdCausale = TC.IdCausale"),
                        QStringLiteral("WHERE TI.KRegIvaT = :KRegIvaT")},
                       {PIntero("KRegIvaT", KRegIvaT)});
    // With no causale to consult, the earlier tests have already decided, and the code stays split
    // payment.
    if (!causale || causale->Eof())
        return true;
    // The flag works as an exclusion: 1 on the causale takes the document out of split payment.
    if (InteroCampo(causale.get(), QStringLiteral("FlSplitPayment")) == 1)
        return false;
    if (InteroCampo(causale.get(), QStringLiteral("FlTipoRegistro")) == 3)
        return false;
    // This test looks at the setting and not at the side of the document, so with setting 3 it
    // rules out customer documents as well when their causale has FlFatturaCEE at 1.
    if ((impostazione == 2 || impostazione == 3) && InteroCampo(causale.get(), QStringLiteral("FlFatturaCEE")) == 1)
        return false;
    return true;
}

// --------------------------------------------------------------------------- deferred VAT

bool TDMIBCge::IvaDifferitaIdIvaEscluso(const QString &IdIva, int TipoRegistro, double Aliquota, int FlLiquidazione,
                                        double Indetraibilita)
{
    // True means that the VAT code stays out of the deferred VAT. While the option for purchases
    // is off no code is excluded, whatever its rate.
    if (!ConfigDitta || !ConfigDitta->BCGE01().FlIvaDifferitaAcquisti())
        return false;
    // A negative rate is how a caller says that it has only the code: rate, settlement flag and
    // non-deductible share are then read from AliquoteIva and replace the arguments. An unknown
    // code keeps its negative rate and is therefore excluded by the next test.
    if (Aliquota < 0) {
        auto q = ApriIva(Database(),
                      {QStringLiteral("SELECT Aliquota, AllegatoCli, AllegatoFor, FlLiquidazione, PerCompetenza, Indetraibilita"),
                       QStringLiteral("FROM AliquoteIva"), QStringLiteral("WHERE IdIva = :IdIva")},
                      {PTesto("IdIva", IdIva)});
        if (!q->Eof()) {
            Aliquota = NumeroCampo(q.get(), QStringLiteral("Aliquota"));
            FlLiquidazione = InteroCampo(q.get(), QStringLiteral("FlLiquidazione"));
            Indetraibilita = NumeroCampo(q.get(), QStringLiteral("Indetraibilita"));
        }
    }
    if (!(Aliquota > 0 && FlLiquidazione != 2))
        return true;
    // A purchase code that is wholly non-deductible leaves no VAT to defer. In register 4 a share
    // of 100 is excluded and one of 50 is kept; in register 1 the share has no effect.
    return TipoRegistro == 4 && Indetraibilita >= 100;
}

// Both statements take the same parameters, so the caller binds one list for either. TipoSelezione
// 0 returns both kinds of row, 1 only the document's own lines, 2 only the rows per instalment.
// The last columns differ: TotDocumento for an invoice, NumDocumentoRif and DataDocumentoRif for a
// credit note, and a reader must know which statement it opened.
QStringList TDMIBCge::SqlIvaDifferita(bool NotaDiCredito)
{
    return NotaDiCredito ? SqlNotaIvaDifferita : SqlFatturaIvaDifferita;
}

// Adds up the deferred VAT of one document into the totals of Param, whose other fields select the
// document and the rows. The result is true even when no row matches, with the totals at zero; a
// missing connection comes out as an exception from ApriIva.
bool TDMIBCge::CalcoliFattureIvaDifferita(TXParam_IvaDifferitaCalcoloIncassi &Param)
{
    // The loop only adds, so the totals must start from zero, or a Param used twice would carry
    // the first document into the second.
    Param.Imponibile = Param.Imposta = Param.Totale = 0;
    Param.ImponibileDiv = Param.ImpostaDiv = Param.TotaleDiv = 0;
    const int tipoRegistro = ClienteIvaDocumento(Param.IdContoTP) ? 1 : 4;
    const TXTipoDocumentoContab &tipo = TipoDocumento(Param.FlTipoDocumento);
    // Both flags are needed. A credit note that is not deferred is read with the invoice statement
    // and keeps the sign of its rows.
    const bool notaDifferita = tipo.FlNotaCredito && tipo.FlDifferita;
    const int dec = DecimaliValoreIva();

    auto q = ApriIva(Database(), SqlIvaDifferita(notaDifferita),
                  {PTesto("IdContoTp", Param.IdContoTP), PTesto("IdConto", Param.IdConto),
                   PTesto("NumDocumento", Param.NumDocumento), PData("DataDocumento", Param.DataDocumento),
                   PTesto("IdIva", Param.IdIva), PIntero("TipoSelezione", Param.TipoSelezione),
                   PIntero("TipoRegistro", tipoRegistro)});
    for (; !q->Eof(); q->Next()) {
        TDataSet *r = q.get();
        const QString idIva = TestoCampo(r, QStringLiteral("IdIva"));
        const double aliquota = NumeroCampo(r, QStringLiteral("Aliquota"));
        const int flOmaggio = InteroCampo(r, QStringLiteral("FlOmaggio"));
        const int flLiquidazione = InteroCampo(r, QStringLiteral("FlLiquidazione"));
        // TipoCodici 1 keeps the codes that take part in deferred VAT, 2 keeps the excluded ones,
        // and other values keep all. With 1 an excluded code gives true == true and is skipped;
        // with 2 a code that takes part gives false == false and is skipped. If the purchases
        // option is off, 1 keeps every row and 2 none.
        if (Param.TipoCodici == 1 || Param.TipoCodici == 2) {
            const bool escluso = IvaDifferitaIdIvaEscluso(idIva, tipoRegistro, aliquota, flLiquidazione,
                                                          NumeroCampo(r, QStringLiteral("Indetraibilita")));
            if (escluso == (Param.TipoCodici == 1))
                continue;
        }
        double T = NumeroCampo(r, QStringLiteral("Imponibile"));
        double V = NumeroCampo(r, QStringLiteral("Imposta"));
        double TD = NumeroCampo(r, QStringLiteral("ImponibileDiv"));
        double VD = NumeroCampo(r, QStringLiteral("ImpostaDiv"));
        if (InteroCampo(r, QStringLiteral("Tipo")) == 1) {
            const double importo = NumeroCampo(r, QStringLiteral("ImportoCvl"));
            const double importoDiv = NumeroCampo(r, QStringLiteral("ImportoDiv"));
            // A credit note's instalment row is worked out again from the document it settles,
            // found by account, number and date. The amounts summed by the statement are replaced,
            // because what counts is the part settled there and not the whole note.
            if (notaDifferita) {
                TXParam_IvaDifferitaCalcoloIncassi fattura;
                fattura.IdContoTP = Param.IdContoTP;
                fattura.IdConto = Param.IdConto;
                fattura.NumDocumento = TestoCampo(r, QStringLiteral("NumDocumentoRif"));
                fattura.DataDocumento = DataCampo(r, QStringLiteral("DataDocumentoRif"));
                if (CheckDatiFatturaAssociata(fattura)) {
                    // The part is capped at the total of the settled document's lines that
                    // CheckDatiFatturaAssociata accepts. With 150 set against a total of 122 at
                    // 22%, the quota is -122 and splits into -100 taxable and -22 VAT. The minus
                    // is undone by segno when taxable and VAT are summed.
                    const double quota = -std::min(importo, fattura.Totale);
                    const double quotaDiv = -std::min(importoDiv, fattura.TotaleDiv);
                    ScorporaIvaImporto(dec, T, V, quota, aliquota);
                    ScorporaIvaImporto(dec, TD, VD, quotaDiv, aliquota);
                } else
                    T = V = TD = VD = 0;
            } else {
                const double totDocumento = NumeroCampo(r, QStringLiteral("TotDocumento"));
                // A credit note set against the invoice counts in the proportion used on that
                // instalment. For a note of 1220 with 610 used the ratio is 0.5, so 1000 taxable
                // and 220 VAT become 500 and 110. The ratio is built from absolute values, which
                // leaves the sign of the rows as it is, and it stays at 1 when the note is used in
                // full or its total is zero.
                const double incassato = std::abs(importo);
                const double rapporto = totDocumento != 0 && incassato < std::abs(totDocumento)
                                            ? incassato / std::abs(totDocumento)
                                            : 1.0;
                T = Arrotonda(dec, T * rapporto);
                V = Arrotonda(dec, V * rapporto);
                TD = Arrotonda(dec, TD * rapporto);
                VD = Arrotonda(dec, VD * rapporto);
            }
        }
        const double segno = notaDifferita ? -1.0 : 1.0;
        // Taxable and VAT are summed before the gift and settlement rules change T and V, so those
        // rules affect only the total. An invoice line of 100 plus 22 that is a gift of kind 1
        // gives Imponibile 100, Imposta 22 and Totale 22.
        Param.Imponibile += segno * T;
        Param.Imposta += segno * V;
        Param.ImponibileDiv += segno * TD;
        Param.ImpostaDiv += segno * VD;
        // What a code adds to the total: a free gift of the kind 2 nothing, one of the kind 1 its VAT
        // only, a code outside the settlement its taxable only.
        if (flOmaggio == 2)
            T = V = TD = VD = 0;
        else if (flOmaggio == 1)
            T = TD = 0;
        // This is a separate test and not another branch of the gift rules, because both can
        // apply: a gift of kind 1 outside the settlement has lost its taxable above and loses its
        // VAT here, and adds nothing.
        if (flLiquidazione == 2)
            V = VD = 0;
        Param.Totale += T + V;
        Param.TotaleDiv += TD + VD;
    }
    return true;
}

bool TDMIBCge::CheckDatiFatturaAssociata(TXParam_IvaDifferitaCalcoloIncassi &Param)
{
    // Sums the lines of the settled document that can bear deferred VAT: type without
    // FlTrasformaIva, rate not zero, inside the settlement and not wholly non-deductible. Account,
    // number and date identify the document and IdIva may narrow it to one code.
    // CalcoliFattureIvaDifferita takes the totals as the ceiling for a credit note.
    auto q = ApriIva(Database(),
                  {QStringLiteral("SELECT COUNT( * ) AS NumRighe, SUM( M.Imponibile ) AS Imponibile, SUM( M.Imposta ) AS "
                                  "Imposta,"),
                   QStringLiteral("SUM( M.ImponibileDiv ) AS ImponibileDiv, SUM( M.ImpostaDiv ) AS ImpostaDiv"),
                   QStringLiteral("FROM MovIva M"),
                   QStringLiteral("INNER JOIN vTipiDocumentoContab TD ON TD.FlTipoDocumento = M.FlTipoDocumento"),
                   QStringLiteral("INNER JOIN AliquoteIva A ON A.IdIva = M.IdIva"),
                   QStringLiteral("WHERE M.IdContoTp = :IdContoTp AND M.IdConto = :IdConto"),
                   QStringLiteral("AND M.NumDocumento = :NumDocumento AND M.DataDocumento = :DataDocumento"),
                   QStringLiteral("AND ( ( :IdIva = '' ) OR ( M.IdIva = :IdIva ) )"),
                   QStringLiteral("AND TD.FlTrasformaIva = 0 AND A.Aliquota <> 0 AND A.FlLiquidazione <> 2 AND "
                                  "A.Indetraibilita < 100")},
                  {PTesto("IdContoTp", Param.IdContoTP), PTesto("IdConto", Param.IdConto),
                   PTesto("NumDocumento", Param.NumDocumento), PData("DataDocumento", Param.DataDocumento),
                   PTesto("IdIva", Param.IdIva)});
    // An aggregate without GROUP BY returns one row even when no line matches, so Eof alone cannot
    // tell. The count does, and the sums, which are NULL in that case, are then not read but set
    // to zero.
    const bool trovata = !q->Eof() && InteroCampo(q.get(), QStringLiteral("NumRighe")) > 0;
    Param.Imponibile = trovata ? NumeroCampo(q.get(), QStringLiteral("Imponibile")) : 0;
    Param.Imposta = trovata ? NumeroCampo(q.get(), QStringLiteral("Imposta")) : 0;
    Param.ImponibileDiv = trovata ? NumeroCampo(q.get(), QStringLiteral("ImponibileDiv")) : 0;
    Param.ImpostaDiv = trovata ? NumeroCampo(q.get(), QStringLiteral("ImpostaDiv")) : 0;
    Param.Totale = Param.Imponibile + Param.Imposta;
    Param.TotaleDiv = Param.ImponibileDiv + Param.ImpostaDiv;
    return trovata;
}

// --------------------------------------------------------------------------- non-deductible VAT

QString TDMIBCge::SqlIvaIndetraibile(int TipoDocumento, int ValoreChiave, const QString &TipoRecord)
{
    QString tabella, chiave;
    // A type without a totals table gives a null string, which CalcolaIvaIndetraibileDocumento
    // uses as its test for a supported type.
    if (!TabellaTotaliIvaInd(TipoDocumento, tabella, chiave))
        return {};
    // The inner join keeps only the codes with a non-deductible share, so a document without them
    // returns no rows. The values are written into the text, the key as an integer and the record
    // type through QuotedStrN, and the statement is opened with no parameters.
    return QStringLiteral("SELECT TOT.*, AI.Indetraibilita, AI.FlLiquidazione FROM ") + tabella + QStringLiteral(" TOT ") +
           QStringLiteral("INNER JOIN AliquoteIva AI ON AI.IdIva = TOT.Codice AND AI.Indetraibilita <> 0") +
           QStringLiteral(" WHERE TOT.") + chiave + QStringLiteral(" = ") + QString::number(ValoreChiave) +
           QStringLiteral(" AND TOT.TipoRecord = ") + QuotedStrN(TipoRecord);
}

bool TDMIBCge::CalcolaIvaIndetraibileDocumento(int TipoDocumento, int DecValore, int ValoreChiave, int FlFatturaCEE,
                                               double &IVA_Ind, double &IVA_IndDiv, double &IVARC_Ind,
                                               double &IVARC_IndDiv, TDataSet *cdsTotaliIvaInd)
{
    // The work has two stages: the document's figures are taken from its stored totals, then, if a
    // dataset is given, they are spread over its rows. The outputs are cleared before the first
    // return, so an unsupported type leaves zeros and not old values.
    IVA_Ind = IVA_IndDiv = IVARC_Ind = IVARC_IndDiv = 0;
    if (SqlIvaIndetraibile(TipoDocumento, ValoreChiave, QStringLiteral("IVA")).isEmpty())
        return false;
    const int dec = DecimaliValoreIva();
    // Types 0 and 10 look at the IVD totals first and fall back on IVA; the other types read only
    // IVA. The order matters, since the loop stops at the first record type that gives a figure.
    const bool bolla = TipoDocumento == 0 || TipoDocumento == 10;
    QStringList tipiRecord;
    if (bolla)
        tipiRecord << QStringLiteral("IVD");
    tipiRecord << QStringLiteral("IVA");
    for (const QString &tipoRecord : std::as_const(tipiRecord)) {
        // Cleared on each pass, so that an IVD attempt whose IVA_Ind came to zero leaves nothing
        // of its other sums in the IVA result.
        IVA_Ind = IVA_IndDiv = IVARC_Ind = IVARC_IndDiv = 0;
        auto q = ApriIva(Database(), {SqlIvaIndetraibile(TipoDocumento, ValoreChiave, tipoRecord)}, {});
        for (; !q->Eof(); q->Next()) {
            const double perc = NumeroCampo(q.get(), QStringLiteral("Indetraibilita"));
            // Each code is rounded by itself and the rounded amounts are added. A VAT of 22.01
            // with a 40% share is 8.804 and counts as 8.80 at two decimals. Controvalore2 feeds
            // the plain figure and Importo2 the Div one, each with its own decimals.
            const double ind = Arrotonda(dec, NumeroCampo(q.get(), QStringLiteral("Controvalore2")) * perc / 100);
            const double indDiv = Arrotonda(DecValore, NumeroCampo(q.get(), QStringLiteral("Importo2")) * perc / 100);
            IVA_Ind += ind;
            IVA_IndDiv += indDiv;
            // The IVARC figures are a part of the IVA_Ind ones and not an addition to them: the
            // same amounts are counted again when FlFatturaCEE is 2 and the code is inside the
            // settlement.
            if (FlFatturaCEE == 2 && InteroCampo(q.get(), QStringLiteral("FlLiquidazione")) != 2) {
                IVARC_Ind += ind;
                IVARC_IndDiv += indDiv;
            }
        }
        if (IVA_Ind != 0)
            break;
    }

    if (cdsTotaliIvaInd) {
        // A TXDataSet is closed and given the document's key, so that the opening below reads this
        // document's rows. Any other dataset is used as it stands and opened only if it is not
        // active. TipoDocumento is set for types 0 and 10 alone.
        if (auto *x = dynamic_cast<TXDataSet *>(cdsTotaliIvaInd)) {
            x->Close();
            if (TParam *p = x->Params().FindParam(QStringLiteral("TipoDocumento")); p && bolla)
                p->SetAsInteger(TipoDocumento);
            if (TParam *p = x->Params().FindParam(QStringLiteral("KCodice")))
                p->SetAsInteger(ValoreChiave);
        }
        if (!cdsTotaliIvaInd->Active())
            cdsTotaliIvaInd->Open();
        double somma = 0, sommaDiv = 0;
        bool righe = false;
        for (cdsTotaliIvaInd->First(); !cdsTotaliIvaInd->Eof(); cdsTotaliIvaInd->Next()) {
            const double aliquota = NumeroCampo(cdsTotaliIvaInd, QStringLiteral("Aliquota"));
            if (Arrotonda(6, aliquota) == 0) {
                // An expense brings its non-deductible VAT from the totals, and the document's figure
                // holds it: it counts in the rows' sum, or the last row would take it a second time.
                somma += NumeroCampo(cdsTotaliIvaInd, QStringLiteral("IVA_Ind"));
                sommaDiv += NumeroCampo(cdsTotaliIvaInd, QStringLiteral("IVA_IndDiv"));
                continue;
            }
            const double importo = NumeroCampo(cdsTotaliIvaInd, QStringLiteral("ImportoNN"));
            const double controvalore = NumeroCampo(cdsTotaliIvaInd, QStringLiteral("ControvaloreNN"));
            double iva = 0, ivaDiv = 0, netto = 0;
            // With FlScorporo at 0 the amounts are net and the VAT is a percentage of them: 100 at
            // 22% gives 22. Otherwise they include the VAT, which is extracted: 122 at 22% also
            // gives 22. The net part that comes with it is not used.
            if (InteroCampo(cdsTotaliIvaInd, QStringLiteral("FlScorporo")) == 0) {
                CalcolaPercentuale(ivaDiv, DecValore, importo, aliquota);
                CalcolaPercentuale(iva, dec, controvalore, aliquota);
            } else {
                ScorporaIvaImporto(DecValore, netto, ivaDiv, importo, aliquota);
                ScorporaIvaImporto(dec, netto, iva, controvalore, aliquota);
            }
            const double perc = NumeroCampo(cdsTotaliIvaInd, QStringLiteral("Indetraibilita"));
            cdsTotaliIvaInd->Edit();
            // The share is taken from VAT already rounded and is rounded again, so the rows can
            // add up to slightly more or less than the document's figure. The sums collect what
            // was written to the rows, not the exact values, because the correction below has to
            // measure that gap.
            const double ind = Arrotonda(dec, perc * iva / 100);
            const double indDiv = Arrotonda(DecValore, perc * ivaDiv / 100);
            cdsTotaliIvaInd->FieldByName(QStringLiteral("IVA_Ind"))->SetAsFloat(ind);
            cdsTotaliIvaInd->FieldByName(QStringLiteral("IVA_IndDiv"))->SetAsFloat(indDiv);
            cdsTotaliIvaInd->Post();
            somma += ind;
            sommaDiv += indDiv;
            righe = true;
        }
        // The rows are rounded one by one: what they miss of the document's figure goes on the last.
        if (righe) {
            // With 10.00 on the document and three rows of 3.33 the sum is 9.99 and the difference
            // 0.01, which brings the last row to 3.34. The difference may also be negative.
            // Rounding it keeps floating-point residue from looking like a gap.
            const double diff = Arrotonda(dec, IVA_Ind - somma);
            const double diffDiv = Arrotonda(DecValore, IVA_IndDiv - sommaDiv);
            // When the rows add up to zero they offer no base for a correction, and the whole
            // document figure would land on a single row, so they are left alone. The plain and
            // the Div figures are judged separately, and one can be corrected without the other.
            const bool correggi = Arrotonda(dec, somma) != 0 && diff != 0;
            const bool correggiDiv = Arrotonda(DecValore, sommaDiv) != 0 && diffDiv != 0;
            if (correggi || correggiDiv) {
                // The correction belongs on the last row calculated here, so rows with a zero rate
                // at the end are stepped over: their amount comes from the totals. The search does
                // find a row, because righe is set only after one with a rate has been written.
                cdsTotaliIvaInd->Last();
                while (!cdsTotaliIvaInd->Bof() &&
                       Arrotonda(6, NumeroCampo(cdsTotaliIvaInd, QStringLiteral("Aliquota"))) == 0)
                    cdsTotaliIvaInd->Prior();
                cdsTotaliIvaInd->Edit();
                if (correggi)
                    cdsTotaliIvaInd->FieldByName(QStringLiteral("IVA_Ind"))
                        ->SetAsFloat(Arrotonda(dec, NumeroCampo(cdsTotaliIvaInd, QStringLiteral("IVA_Ind")) + diff));
                if (correggiDiv)
                    cdsTotaliIvaInd->FieldByName(QStringLiteral("IVA_IndDiv"))
                        ->SetAsFloat(Arrotonda(DecValore, NumeroCampo(cdsTotaliIvaInd, QStringLiteral("IVA_IndDiv")) +
                                                              diffDiv));
                cdsTotaliIvaInd->Post();
            }
        }
    }
    // Only IVA_Ind decides the result. The rows of the dataset have been updated even when it is
    // false, provided the document type is supported.
    return IVA_Ind != 0;
}
