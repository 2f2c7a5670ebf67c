// Intent letters (declarations of intent): whether an account has a valid letter at a date, how
// much of a letter documents have used, whether a document would exceed it, whether a
// single-operation letter is still free, how a document's value is spread over several letters,
// and how much of a document falls under them. Letters live in LettereIntento when the company
// keeps their history (BBAS05.FlStoricoLettIntento), else in the account's chart-of-accounts row;
// documents record what they take from each letter in LettereIntentoDoc.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"
#include "registries/dmib_bas_iva_interno.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/config/config_bbas05.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/xdataset.h"

#include <QRegularExpression>
#include <cmath>

using namespace BbasComune;
using namespace BbasIva;

namespace
{

int DecimaliValore()
{
    return Formati().GetDecimali(fnValoreIT);
}
// Amounts that are set against a letter's limit pass through here first, so that the comparison is
// made at the decimals of fnValoreIT and a tiny binary difference cannot turn an exact fit into an
// overrun.
double ArrValore(double v)
{
    return Arrotonda(DecimaliValore(), v);
}
QString ValoreMaschera(double v)
{
    return FormatFloat(Formati().GetDisplay(fnValoreIT), v);
}

// With no company configuration loaded this answers false, so BBAS_LettIntentoValida falls back to
// the account's own row and BBAS_CheckMultiEsenzione to 0.
bool Storico()
{
    return ConfigDitta && ConfigDitta->BBAS05().FlStoricoLettIntento();
}
// Decides what an overrun does: when true the document is refused, when false the user is asked or
// the caller just gets a message. A missing configuration counts as false.
bool BloccaImporto()
{
    return ConfigDitta && ConfigDitta->BBAS05().FlBloccaImporto();
}

int AnnoLettera(TDateTime d)
{
    int a = 0, m = 0, g = 0;
    DecodeDate(d, a, m, g);
    return a;
}

// The sales documents' kinds of the used amount; every other kind is a purchase one.
bool TipoVenditaIntento(int tipo)
{
    return tipo == 0 || tipo == 1 || tipo == 2 || tipo == 100 || tipo == 102;
}

// The batches as the Part's five statements are written: their SELECTs with @variables.
const QStringList DichControllaFor{QStringLiteral("@IdConto NVarchar(8)"), QStringLiteral("@Data Datetime"),
                                   QStringLiteral("@FlDogana int")};
// The year must match and the letter's own date must have been reached. Kinds 0 and 1 have no
// further limit in time, while kind 2 must also contain the date, both ends included. A revocation
// takes effect on its own day: revoked on 1 May, the letter still holds on 30 April and no longer
// on 1 May. With @FlDogana = 1 a letter that carries an IdDogana matches whichever supplier it
// belongs to.
const char *SelectControllaFor =
    "SELECT * FROM LettereIntento WHERE IdContoTp = 'FO' AND ( ( IdConto = @IdConto ) OR ( ( IdDogana <> '' "
    ") AND ( "
    "@FlDogana = 1 ) ) ) AND Anno = YEAR( @Data ) AND @Data >= DataLettIntento AND ( ( FlTipoOperazione < 2 "
    ") OR ( "
    "@Data >= DataInizioIntento AND @Data <= DataScadIntento ) ) AND ( ( DataRevIntento IS NULL ) OR ( "
    "DataRevIntento > @Data ) )";

const QStringList DichCheckLett{QStringLiteral("@IdContoTp NVarchar(2)"),
                                QStringLiteral("@IdConto NVarchar(8)"), QStringLiteral("@DataDoc Datetime"),
                                QStringLiteral("@FlDogana int")};
// The same rules as the supplier statement, but as a count and for both account types. The
// starting date differs: a supplier's letter counts from DataLettIntento, a customer's from
// DataProtIntento.
const char *SelectCheckLett =
    "SELECT COUNT( * ) FROM LettereIntento WHERE IdContoTp = @IdContoTp AND ( ( IdConto = @IdConto ) OR ( ( "
    "IdDogana "
    "<> '' ) AND ( @FlDogana = 1 ) ) ) AND Anno = YEAR( @DataDoc ) AND ( ( IdContoTp = 'FO' AND @DataDoc >= "
    "DataLettIntento ) OR ( IdContoTp = 'CL' AND @DataDoc >= DataProtIntento ) ) AND ( ( FlTipoOperazione < "
    "2 ) OR ( "
    "@DataDoc >= DataInizioIntento AND @DataDoc <= DataScadIntento ) ) AND ( ( DataRevIntento IS NULL ) OR ( "
    "DataRevIntento > @DataDoc ) )";

const QStringList DichCercaLettere{QStringLiteral("@IdContoTp NVarchar(2)"),
                                   QStringLiteral("@IdConto NVarchar(8)"),
                                   QStringLiteral("@DataDoc Datetime"), QStringLiteral("@Anno int"),
                                   QStringLiteral("@IdEsenzione NVarchar(3)")};
// Kind 2 is left out because it has no amount to spread. The ORDER BY is part of the result:
// AssegnaLettereIntentoMultiple consumes the letters in this order, the oldest first, and treats
// the final one as the place for an excess. The year comes from @Anno, not from the document's
// date.
const char *SelectCercaLettere =
    "SELECT * FROM LettereIntento WHERE FlTipoOperazione <> 2 AND IdContoTp = @IdContoTp AND IdConto = "
    "@IdConto AND "
    "Anno = @Anno AND @DataDoc >= (CASE WHEN @IdContoTp = N'CL' THEN DataProtIntento ELSE DataLettIntento "
    "END) AND "
    "IdEsenzione = @IdEsenzione AND ( ( DataRevIntento IS NULL ) OR ( DataRevIntento > @DataDoc ) ) ORDER BY "
    "DataLettIntento, NumLettIntento";

// The other documents that use a single-operation letter: sales and professional-fee invoices not
// posted (a proforma only until it is made definitive), purchase, self- and subcontractor
// invoices, and VAT-register entries of sales and purchases.
const QStringList DichOpSpec{QStringLiteral("@KLettera int"),  QStringLiteral("@KFatturaC int"),
                             QStringLiteral("@KParcella int"), QStringLiteral("@KFatturaF int"),
                             QStringLiteral("@KFatturaA int"), QStringLiteral("@KFatturaT int"),
                             QStringLiteral("@KRegiva int")};
// Seven counts, one for each document kind, added into a single number. Each leaves out the
// caller's own document by its key. The join on FlTipoOperazione = 0 makes the sum 0 for a letter
// of another kind, and the join with the header ignores usage rows whose document no longer
// exists. FlTipoDoc = 2 separates kind 102 from kind 1, since both have their headers in
// FattureCliTeste.
const char *SelectOpSpec =
    "SELECT ( SELECT COUNT( * ) FROM LettereIntentoDoc LD INNER JOIN LettereIntento L ON L.KLettera = "
    "LD.KLettera AND "
    "L.FlTipoOperazione = 0 INNER JOIN FattureCliTeste T ON T.KFattCliT = LD.KTestaDoc INNER JOIN "
    "CausaliFattCli C "
    "ON C.IdCausale = T.IdCausale INNER JOIN vTipiDocumentoFatture VT ON VT.FlTipoDocumento = "
    "C.FlTipoDocumento WHERE "
    "LD.KLettera = @KLettera AND LD.FlTipoDocumento = 1 AND T.FlTipoDoc <> 2 AND T.FlContab = 0 AND ( "
    "C.FlProforma = "
    "0 OR ( C.FlProforma = 1 AND T.KFattPFDef = 0 ) ) AND T.KFattCliT <> @KFatturaC )"
    " + ( SELECT COUNT( * ) FROM LettereIntentoDoc LD INNER JOIN LettereIntento L ON L.KLettera = "
    "LD.KLettera AND "
    "L.FlTipoOperazione = 0 INNER JOIN FattureCliTeste T ON T.KFattCliT = LD.KTestaDoc INNER JOIN "
    "CausaliFattCli C "
    "ON C.IdCausale = T.IdCausale INNER JOIN vTipiDocumentoFatture VT ON VT.FlTipoDocumento = "
    "C.FlTipoDocumento WHERE "
    "LD.KLettera = @KLettera AND LD.FlTipoDocumento = 102 AND T.FlTipoDoc = 2 AND T.FlContab = 0 AND "
    "T.KFattCliT <> "
    "@KParcella )"
    " + ( SELECT COUNT( * ) FROM LettereIntentoDoc LD INNER JOIN LettereIntento L ON L.KLettera = "
    "LD.KLettera AND "
    "L.FlTipoOperazione = 0 INNER JOIN FattureForTeste T ON T.KFattForT = LD.KTestaDoc INNER JOIN "
    "CausaliFattFor C "
    "ON C.IdCausale = T.IdCausale INNER JOIN vTipiDocumentoFatture VT ON VT.FlTipoDocumento = "
    "C.FlTipoDocumento WHERE "
    "LD.KLettera = @KLettera AND LD.FlTipoDocumento = 11 AND T.FlContab = 0 AND T.KFattForT <> @KFatturaF )"
    " + ( SELECT COUNT( * ) FROM LettereIntentoDoc LD INNER JOIN LettereIntento L ON L.KLettera = "
    "LD.KLettera AND "
    "L.FlTipoOperazione = 0 INNER JOIN FattureAutTeste T ON T.KFattAutT = LD.KTestaDoc INNER JOIN "
    "CausaliFattAut C "
    "ON C.IdCausale = T.IdCausale INNER JOIN vTipiDocumentoFatture VT ON VT.FlTipoDocumento = "
    "C.FlTipoDocumento WHERE "
    "LD.KLettera = @KLettera AND LD.FlTipoDocumento = 13 AND T.FlContab = 0 AND T.KFattAutT <> @KFatturaA )"
    " + ( SELECT COUNT( * ) FROM LettereIntentoDoc LD INNER JOIN LettereIntento L ON L.KLettera = "
    "LD.KLettera AND "
    "L.FlTipoOperazione = 0 INNER JOIN CLVFattureTeste T ON T.KFattureTT = LD.KTestaDoc INNER JOIN "
    "CLVCausaliFatture "
    "C ON C.IdCausale = T.IdCausale INNER JOIN vTipiDocumentoFatture VT ON VT.FlTipoDocumento = "
    "C.FlTipoDocumento "
    "WHERE LD.KLettera = @KLettera AND LD.FlTipoDocumento = 21 AND T.FlContab = 0 AND T.KFattureTT <> "
    "@KFatturaT )"
    " + ( SELECT COUNT( * ) FROM LettereIntentoDoc LD INNER JOIN LettereIntento L ON L.KLettera = "
    "LD.KLettera AND "
    "L.FlTipoOperazione = 0 INNER JOIN MovIvaT T ON T.KRegivaT = LD.KTestaDoc INNER JOIN "
    "vTipiDocumentoContab VT ON "
    "VT.FlTipoDocumento = T.FlTipoDocumento WHERE LD.KLettera = @KLettera AND LD.FlTipoDocumento = 100 AND "
    "T.KRegivaT <> @KRegiva )"
    " + ( SELECT COUNT( * ) FROM LettereIntentoDoc LD INNER JOIN LettereIntento L ON L.KLettera = "
    "LD.KLettera AND "
    "L.FlTipoOperazione = 0 INNER JOIN MovIvaT T ON T.KRegivaT = LD.KTestaDoc INNER JOIN "
    "vTipiDocumentoContab VT ON "
    "VT.FlTipoDocumento = T.FlTipoDocumento WHERE LD.KLettera = @KLettera AND LD.FlTipoDocumento = 101 AND "
    "T.KRegivaT <> @KRegiva ) AS Totale";

// A plain identifier: the only table name that may reach the local work database's statement.
bool NomeTabellaValido(const QString &nome)
{
    // A table name cannot be bound as a parameter, so it is joined into the SQL text after this
    // test. An empty name fails, and so does one with a dot, a space or brackets, which means a
    // schema prefix is not accepted.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
    return re.match(nome).hasMatch();
}

} // namespace

// --------------------------------------------------------------------------- validity

bool TDMIBbas::BBAS_LettIntentoValida(TDateTime DataTest, TDataSet *DsCli, int FlTipoAnagrafica, int FlDogana)
{
    const QString esenzione = Testo(DsCli, QStringLiteral("IdEsenzione"));
    // An account whose exemption code does not call for a letter passes at once, with no letter
    // looked for. FlTipoAnagrafica chooses the test: the purchase one when it is not 0, the export
    // one otherwise.
    if (FlTipoAnagrafica != 0 ? !CheckEsenzioneAcquisti(esenzione) : !CheckTipoEsportazione(esenzione, 1))
        return true;
    const QString tp = Testo(DsCli, QStringLiteral("IdContoTp")).trimmed();
    const QString conto = Testo(DsCli, QStringLiteral("IdConto"));
    if (Storico()) {
        TXSQLDataSet *q = nullptr;
        // Any account type other than CL is handled as a supplier here, whereas
        // BBAS_LetteraIntentoValida returns 0 for a type it does not know.
        if (tp.compare(QLatin1String("CL"), Qt::CaseInsensitive) != 0) {
            q = SQL(QStringLiteral("qControllaLettIntentoFor"));
            Apri(*q,
                 {VS(QStringLiteral("IdConto"), conto), VD(QStringLiteral("Data"), DataTest),
                  VI(QStringLiteral("FlDogana"), FlDogana)},
                 TestoConVariabili(q->SQLConnection(), DichControllaFor, QLatin1String(SelectControllaFor)));
        } else {
            q = SQL(QStringLiteral("qControllaLettIntentoCli"));
            Apri(*q, {VS(QStringLiteral("IdConto"), conto), VD(QStringLiteral("Data"), DataTest)});
        }
        const bool valida = !q->Eof();
        q->Close();
        return valida;
    }
    TXlkTable &pdc = LookupDitta(QStringLiteral("lkPianoConti"));
    // Without the history the account's row holds its single letter, so an account that is not
    // found has none and is not valid.
    if (!pdc.Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{tp, conto}, {}))
        return false;
    // DateOf drops the time of day, so the comparisons below work on whole days. A value of 0
    // stands for a date that is not set.
    const TDateTime inizio = DateOf(Data(&pdc, QStringLiteral("DataInizioIntento")));
    const TDateTime scadenza = DateOf(Data(&pdc, QStringLiteral("DataScadIntento")));
    const TDateTime revoca = DateOf(Data(&pdc, QStringLiteral("DataRevIntento")));
    // The year a letter speaks for is that of its end when it has one: a letter from December
    // to January belongs to the year of January.
    const TDateTime riferimento = scadenza != 0 ? scadenza : inizio;
    const TDateTime giorno = DateOf(DataTest);
    // The starting date is required, the end and the revocation are optional. The end day is still
    // valid, the revocation day is not. For a letter from 1 December 2023 to 31 January 2024 the
    // reference year is 2024: 15 January 2024 passes, while 15 December 2023 fails on the year
    // although it lies inside the period.
    return inizio != 0 && inizio <= giorno && AnnoLettera(riferimento) == AnnoLettera(giorno) &&
           (scadenza == 0 || giorno <= scadenza) && (revoca == 0 || giorno < revoca);
}

// Counts the account's letters valid at the date. The result is also 0 when the history is not
// kept, so 0 alone does not prove that the account has no valid letter.
int TDMIBbas::BBAS_CheckMultiEsenzione(const QString &IdContoTp, const QString &IdConto, TDateTime vDataDoc,
                                       int FlDogana)
{
    if (!Storico())
        return 0;
    TXSQLDataSet &q = *SQL(QStringLiteral("qCheckLettIntento"));
    Apri(q,
         {VS(QStringLiteral("IdContoTp"), IdContoTp), VS(QStringLiteral("IdConto"), IdConto),
          VD(QStringLiteral("DataDoc"), vDataDoc), VI(QStringLiteral("FlDogana"), FlDogana)},
         TestoConVariabili(q.SQLConnection(), DichCheckLett, QLatin1String(SelectCheckLett)));
    const int n = q.Eof() ? 0 : q.Fields().at(0)->AsVariant().toInt();
    q.Close();
    return n;
}

// Returns the key of the first valid letter found, or 0 for none. Unlike BBAS_LettIntentoValida it
// looks neither at the exemption code nor at whether the history is kept, so a 0 here does not
// mean that the account needs a letter.
int TDMIBbas::BBAS_LetteraIntentoValida(const QString &IdContoTp, const QString &IdConto, TDateTime DataTest)
{
    const QString tp = IdContoTp.trimmed();
    TXSQLDataSet *q = nullptr;
    if (tp.compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0) {
        q = SQL(QStringLiteral("qControllaLettIntentoCli"));
        Apri(*q, {VS(QStringLiteral("IdConto"), IdConto), VD(QStringLiteral("Data"), DataTest)});
    } else if (tp.compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0) {
        q = SQL(QStringLiteral("qControllaLettIntentoFor"));
        // FlDogana is fixed at 0, so just the supplier's own letters match and not those of other
        // suppliers that carry an IdDogana.
        Apri(*q,
             {VS(QStringLiteral("IdConto"), IdConto), VD(QStringLiteral("Data"), DataTest),
              VI(QStringLiteral("FlDogana"), 0)},
             TestoConVariabili(q->SQLConnection(), DichControllaFor, QLatin1String(SelectControllaFor)));
    } else {
        return 0;
    }
    const int chiave = q->Eof() ? 0 : Intero(q, QStringLiteral("KLettera"));
    q->Close();
    return chiave;
}

// A missing letter gives -1 because 0 is a real kind, the single-operation letter. Callers must
// not test the result as a plain true or false.
int TDMIBbas::BBAS_TestTipoLetteraIntento(int KLettera)
{
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLLettIntento"));
    Apri(q, {VI(QStringLiteral("KLettera"), KLettera)});
    const int tipo = q.Eof() ? -1 : Intero(&q, QStringLiteral("FlTipoOperazione"));
    q.Close();
    return tipo;
}

// --------------------------------------------------------------------------- used amounts

double TDMIBbas::CalcolaTotLettIntento(int TipoDoc, int KLettera, int KTestaDoc, const QString &IdCliFor)
{
    // Adds up what documents take from the letter, without the document being checked, so that
    // saving it again does not count it twice. A purchase invoice (kind 11) with key 500 binds
    // KFattFor = 500 and 0 for the other document keys. A KTestaDoc of 0 leaves nothing out.
    Q_UNUSED(IdCliFor);
    const bool vendite = TipoVenditaIntento(TipoDoc);
    // Every call binds every key: only the caller's kind excludes its document.
    auto chiave = [&](int tipo) { return tipo == TipoDoc ? KTestaDoc : 0; };
    const int assegnaMulti = ConfigDitta && ConfigDitta->BBAS05().FlAssegnaMulti() ? 1 : 0;
    const int conaiSA =
        Config(QStringLiteral("SCON"), QStringLiteral("01"), QStringLiteral("TipoRigoConaiSA"), 37);
    TXQuery *q =
        Query(vendite ? QStringLiteral("cdsLeggiDocIntento") : QStringLiteral("cdsLeggiDocIntentoF"));
    q->Close();
    // The orders' amounts are written into the rows read; nothing goes back to the database.
    q->SetReadOnly(false);
    // A parameter that the statement does not have is skipped without an error, so a misspelt name
    // here would go unnoticed.
    auto imposta = [&](const char *nome, int v) {
        if (TParam *p = q->ParamByName(QLatin1String(nome)))
            p->SetAsInteger(v);
    };
    imposta("KLettera", KLettera);
    imposta("FlAssegnaMulti", assegnaMulti);
    imposta("TRConaiSA", conaiSA);
    if (vendite) {
        imposta("KBolla", chiave(0));
        imposta("KFattura", chiave(1));
        imposta("KOrdine", chiave(2));
        imposta("KRegiva", chiave(100));
        imposta("KParcella", chiave(102));
    } else {
        imposta("KBolla", chiave(10));
        imposta("KFattFor", chiave(11));
        imposta("KOrdine", chiave(12));
        imposta("KFattAut", chiave(13));
        imposta("KFatturaT", chiave(21));
        imposta("KRegivaT", chiave(101));
    }
    q->Open();
    // Orders are the one kind whose stored amount is replaced: they weigh on the letter for what
    // is still to be delivered. The filter limits the valuation to their rows, kind 2 for sales
    // and kind 12 for purchases, and the other rows keep the amount that was read.
    q->SetFilter(vendite ? QStringLiteral("FlTipoDoc = 2") : QStringLiteral("FlTipoDoc = 12"));
    q->SetFiltered(true);
    if (vendite)
        CalcolaValoreIntentoAssegnatoOrdini(q, QStringLiteral("ImportoAss"));
    else
        CalcolaValoreIntentoAssegnatoOrdiniFor(q, QStringLiteral("ImportoAss"));
    // The filter has to go before the sum, or the total would cover the orders alone. The
    // valuation also leaves the dataset at its end, hence the First in the loop below.
    q->SetFiltered(false);
    q->SetFilter(QString());
    double totale = 0;
    for (q->First(); !q->Eof(); q->Next())
        totale += Numero(q, QStringLiteral("ImportoAss"));
    q->Close();
    return ArrValore(totale);
}

// The order's expenses are the starting value in ValoreOrdineIntento and are counted in full,
// whatever part of the goods has been delivered. An order with no row gives 0.
double TDMIBbas::LeggiSpeseOrdiniIntento(int AKOrdineT)
{
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLLeggiSpeseOrdiniIntento"));
    Apri(q, {VI(QStringLiteral("KOrdineT"), AKOrdineT)});
    const double v = q.Eof() ? 0 : q.Fields().at(0)->AsFloat();
    q.Close();
    return v;
}

double TDMIBbas::LeggiSpeseOrdiniForIntento(int AKOrdineT)
{
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLLeggiSpeseOrdiniIntentoFor"));
    Apri(q, {VI(QStringLiteral("KOrdineT"), AKOrdineT)});
    const double v = q.Eof() ? 0 : q.Fields().at(0)->AsFloat();
    q.Close();
    return v;
}

namespace
{

// The value still to be delivered of one order, as both valuations compute it.
double ValoreOrdineIntento(TDMIBbas &m, int kOrdine, bool perValore, bool cliente)
{
    const int dec = DecimaliValore();
    const int decQta = Formati().GetDecimali(fnQuantita);
    const int conai =
        Config(QStringLiteral("SCON"), QStringLiteral("01"), QStringLiteral("TipoRigoConai"), 36);
    const int conaiSA =
        Config(QStringLiteral("SCON"), QStringLiteral("01"), QStringLiteral("TipoRigoConaiSA"), 37);
    // The default 0 means that no such row type is configured. The loop therefore tests rae != 0
    // first, otherwise rows of type 0 would be taken for it.
    const int rae = Config(QStringLiteral("BBAS"), QStringLiteral("08"), QStringLiteral("TipoRigoRAE"), 0);
    double V = cliente ? m.LeggiSpeseOrdiniIntento(kOrdine) : m.LeggiSpeseOrdiniForIntento(kOrdine);

    // One order row held in memory, so that the row query is closed before the deliveries of each
    // row are read. The push_back below fills the fields by position: a change of order here must
    // be repeated there.
    struct TRigo {
        int K, TipoRigo, FlScorporo;
        double QtaOrd, QtaAnn, QtaSal, Cvl, ImportoNN, Aliquota, Spedito;
    };
    std::vector<TRigo> righe;
    TXSQLDataSet &qr =
        *m.SQL(cliente ? QStringLiteral("XSQLLeggiRigheOrdini") : QStringLiteral("XSQLLeggiRigheOrdiniFor"));
    Apri(qr, {VI(QStringLiteral("KOrdineT"), kOrdine)});
    for (; !qr.Eof(); qr.Next())
        righe.push_back(
            {Intero(&qr, QStringLiteral("KOrdineR")), Intero(&qr, QStringLiteral("TipoRigo")),
             Intero(&qr, QStringLiteral("FlScorporo")), Numero(&qr, QStringLiteral("QuantitaOrd")),
             Numero(&qr, QStringLiteral("QuantitaAnn")), Numero(&qr, QStringLiteral("QuantitaSal")),
             Numero(&qr, QStringLiteral("ControvaloreNN")), Numero(&qr, QStringLiteral("ImportoNN")),
             Numero(&qr, QStringLiteral("Aliquota")), Numero(&qr, QStringLiteral("ControvSpedito"))});
    qr.Close();

    // Adds VAT to a delivered value for customers' rows with FlScorporo = 0 and a rate that is not
    // zero: 100 at 22 becomes 122. Suppliers' rows and rows with FlScorporo set pass unchanged.
    auto conIva = [&](const TRigo &r, double v) {
        if (cliente && r.FlScorporo == 0 && Arrotonda(2, r.Aliquota) != 0)
            v += Arrotonda(dec, v * r.Aliquota / 100.0);
        return v;
    };
    TXSQLDataSet &qc =
        *m.SQL(cliente ? QStringLiteral("XSQLLeggiDocOrdini") : QStringLiteral("XSQLLeggiDocOrdiniFor"));
    for (const TRigo &r : righe) {
        if (r.TipoRigo == conaiSA)
            continue;
        // These rows are measured by the value already shipped, not by quantity or by single
        // deliveries, so they skip the tests and the loop below.
        if ((rae != 0 && r.TipoRigo == rae) || r.TipoRigo == conai) {
            V += r.Cvl - conIva(r, r.Spedito);
            continue;
        }
        // A row cancelled or settled in full has nothing left to deliver.
        if (Arrotonda(decQta, r.QtaAnn) == Arrotonda(decQta, r.QtaOrd) ||
            Arrotonda(decQta, r.QtaSal) == Arrotonda(decQta, r.QtaOrd))
            continue;
        double parti = 0;
        // A row without its key was delivered by no row: 0 would match every row not taken from
        // an order.
        if (r.K != 0)
            Apri(qc, {VI(QStringLiteral("KOrdineR"), r.K)});
        // The key is tested before Eof because for a row without a key the query was not opened in
        // this round.
        for (; r.K != 0 && !qc.Eof(); qc.Next()) {
            const double qta = Numero(&qc, QStringLiteral("Quantita"));
            const double saldo = Numero(&qc, QStringLiteral("QuantitaSaldo"));
            const double prezzo = Numero(&qc, QStringLiteral("Prezzo"));
            // A delivery is taken to cover the whole row unless one of the tests below shows that
            // it is partial.
            double P = r.Cvl;
            if (perValore) {
                // By value, the share is the delivered price over the ordered amount: 300 of 1200
                // on a row worth 1000 gives 250. An ordered amount of zero gets here only with a
                // negative price: a customer's share then becomes 0, while a supplier's stays at
                // the full value.
                if (r.ImportoNN > prezzo && (cliente || r.ImportoNN != 0))
                    P = r.ImportoNN != 0 ? Arrotonda(dec, prezzo / r.ImportoNN * r.Cvl) : 0;
            } else if (qta + saldo < r.QtaOrd - r.QtaAnn - r.QtaSal) {
                // By quantity, a delivery is partial when it does not reach what is open. With 10
                // ordered and 2 cancelled, 3 delivered plus 1 of balance is less than 8, so the
                // share is 4/10 and a row worth 1000 gives 400. A delivery of 8 is not less than 8
                // and takes the full 1000, since nothing remains to come.
                P = r.QtaOrd != 0 ? Arrotonda(dec, (qta + saldo) / r.QtaOrd * r.Cvl) : 0;
            }
            parti += conIva(r, P);
        }
        qc.Close();
        // Several deliveries of one row add up in parti, and what they leave is the row's weight:
        // 1000 less 400 with no VAT added leaves 600.
        V += r.Cvl - parti;
    }
    return V;
}

// Walks the rows that the dataset's filter lets through and overwrites the named field with each
// order's open value. The dataset must be editable, which CalcolaTotLettIntento arranges before
// opening it, and it is left past its last row.
void ValutaOrdini(TDMIBbas &m, TDataSet *dsOrdiniT, const QString &campo, bool cliente)
{
    if (!dsOrdiniT || campo.isEmpty())
        return;
    TField *totale = dsOrdiniT->FieldByName(campo);
    for (dsOrdiniT->First(); !dsOrdiniT->Eof(); dsOrdiniT->Next()) {
        // FlTipoEvasione chooses the measure for each order: 0 compares quantities, any other
        // value compares amounts.
        const double V =
            ValoreOrdineIntento(m, Intero(dsOrdiniT, QStringLiteral("KOrdineT")),
                                Intero(dsOrdiniT, QStringLiteral("FlTipoEvasione")) != 0, cliente);
        dsOrdiniT->Edit();
        totale->SetAsFloat(V);
        dsOrdiniT->Post();
    }
}

} // namespace

void TDMIBbas::CalcolaValoreIntentoAssegnatoOrdini(TDataSet *dsOrdiniT, const QString &NomeCampoTotale)
{
    ValutaOrdini(*this, dsOrdiniT, NomeCampoTotale, true);
}

void TDMIBbas::CalcolaValoreIntentoAssegnatoOrdiniFor(TDataSet *dsOrdiniT, const QString &NomeCampoTotale)
{
    ValutaOrdini(*this, dsOrdiniT, NomeCampoTotale, false);
}

// --------------------------------------------------------------------------- checks of a document

bool TDMIBbas::BBAS_TestLetteraIntentoImporto(int TipoDoc, int KLettera, int KTestaDoc,
                                              const QString &IdCliFor, double CvlDocumento, bool FlMessaggi)
{
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLLettIntento"));
    Apri(q, {VI(QStringLiteral("KLettera"), KLettera)});
    // A letter that is not found sets no limit, so the document passes. Whether the letter exists
    // has to be checked elsewhere.
    if (q.Eof()) {
        q.Close();
        return true;
    }
    const int tipo = Intero(&q, QStringLiteral("FlTipoOperazione"));
    const double importo = Numero(&q, QStringLiteral("Importo"));
    q.Close();
    // A letter of kind 2 speaks for a period, with no amount.
    if (tipo == 2)
        return true;
    // The document's new value is added to what the others use, and reaching the limit exactly is
    // allowed: with a limit of 10000 and 8500 used, a document of 1500 passes and one of 1500.01
    // does not.
    const double T = ArrValore(CvlDocumento + CalcolaTotLettIntento(TipoDoc, KLettera, KTestaDoc, IdCliFor));
    const bool entro = ArrValore(T) <= ArrValore(importo);
    // With FlMessaggi false the answer is the bare comparison, and neither the user nor the
    // blocking setting is consulted.
    if (entro || !FlMessaggi)
        return entro;
    const QString testo =
        QStringLiteral(
            "Registrando il documento verrà superato il limite di importo previsto dalla dichiarazione di "
            "intento (%1 su %2). ")
            .arg(ValoreMaschera(T), ValoreMaschera(importo));
    if (BloccaImporto()) {
        MostraAvviso(testo + QStringLiteral("Impossibile proseguire."));
        return false;
    }
    // The default answer is No. A Yes returns true although the limit is exceeded, so with
    // messages on, true means that the document may go ahead, not that it fits in the letter.
    return Ui().Domanda(testo + QStringLiteral("Proseguo ?"), TTipoMessaggio::Conferma, puSi | puNo,
                        TRispostaUi::No) == TRispostaUi::Si;
}

// True means that no other document uses the single-operation letter. Kinds outside the list, such
// as the orders 2 and 12, are not checked and pass, as does a missing letter key. If an invoice of
// kind 1 with key 70 is the sole user, it excludes itself, the count is 0 and the letter is free
// for it.
bool TDMIBbas::TestLetteraIntentoOpSpec(int TipoDoc, int KLettera, int KTestaDoc)
{
    static const QList<int> tipi{1, 11, 13, 21, 100, 101, 102};
    if (!tipi.contains(TipoDoc) || KLettera <= 0)
        return true;
    auto chiave = [&](std::initializer_list<int> propri) {
        for (int t : propri)
            if (t == TipoDoc)
                return KTestaDoc;
        return 0;
    };
    // Kinds 100 and 101 share KRegiva because both have their header in MovIvaT.
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLCheckIntentoOpSpec"));
    Apri(q,
         {VI(QStringLiteral("KLettera"), KLettera), VI(QStringLiteral("KFatturaC"), chiave({1})),
          VI(QStringLiteral("KParcella"), chiave({102})), VI(QStringLiteral("KFatturaF"), chiave({11})),
          VI(QStringLiteral("KFatturaA"), chiave({13})), VI(QStringLiteral("KFatturaT"), chiave({21})),
          VI(QStringLiteral("KRegiva"), chiave({100, 101}))},
         TestoConVariabili(q.SQLConnection(), DichOpSpec, QLatin1String(SelectOpSpec)));
    const int totale = q.Eof() ? 0 : q.Fields().at(0)->AsVariant().toInt();
    q.Close();
    return totale == 0;
}

// --------------------------------------------------------------------------- spreading a document

int TDMIBbas::AssegnaLettereIntentoMultiple(bool FlSimula, const tParamSelLettereIntento &P, QString &ErrMsg)
{
    // The result is the key of the first letter that received a part, or 0. ErrMsg can be filled
    // together with a key that is not 0, when the excess is reported but not blocked, so a caller
    // has to look at both.
    ErrMsg.clear();
    // R is the part of the document still to be placed. It shrinks letter by letter, and whatever
    // is left after the loop is the excess.
    double R = ArrValore(P.ValoreDocumento);
    TDataSet *righe = P.dsLettereIntentoDoc;
    if (!righe) {
        ErrMsg = QStringLiteral("Righe delle lettere di intento del documento non disponibili.");
        return 0;
    }
    // Checked before the letters are read, so that a bad name stops the method with no row
    // written. The name matters only when the local check is asked for.
    if (P.FlCheckResiduoLocale && !P.NomeTabLocale.isEmpty() && !NomeTabellaValido(P.NomeTabLocale)) {
        ErrMsg = QStringLiteral("Nome tabella locale non valido: ") + P.NomeTabLocale;
        return 0;
    }

    struct TLettera {
        int K;
        double Importo;
    };
    std::vector<TLettera> lettere;
    {
        TXSQLDataSet &q = *SQL(QStringLiteral("XSQLCercaLettereIntento"));
        Apri(q,
             {VS(QStringLiteral("IdContoTp"), P.IdContoTp), VS(QStringLiteral("IdConto"), P.IdConto),
              VD(QStringLiteral("DataDoc"), P.DataDocumento), VI(QStringLiteral("Anno"), P.Anno),
              VS(QStringLiteral("IdEsenzione"), P.IdEsenzione)},
             TestoConVariabili(q.SQLConnection(), DichCercaLettere, QLatin1String(SelectCercaLettere)));
        for (; !q.Eof(); q.Next())
            lettere.push_back(
                {Intero(&q, QStringLiteral("KLettera")), Numero(&q, QStringLiteral("Importo"))});
        q.Close();
    }

    int prima = 0;
    for (const TLettera &l : lettere) {
        if (R <= 0)
            break;
        // What the letter can still take. The key passed is 0, so no document is left out: amounts
        // already stored for this same document count as used too.
        double residuo = ArrValore(l.Importo - CalcolaTotLettIntento(P.FlTipoDocumento, l.K, 0, P.IdConto));
        // Documents still in the local work table are not in the total just computed, so their
        // amounts are taken off as well. This document's own local rows are left out by KTestaDoc.
        if (P.FlCheckResiduoLocale && !P.NomeTabLocale.isEmpty()) {
            TXSQLDataSet &ql = *SQL(QStringLiteral("XSQLLeggiLettereIntentoDocL"));
            try {
                Apri(ql, {},
                     QStringLiteral("SELECT SUM( Importo ) FROM ") + P.NomeTabLocale +
                         QStringLiteral(" WHERE KLettera = ") + QString::number(l.K) +
                         QStringLiteral(" AND KTestaDoc <> ") + QString::number(P.KTestaDoc));
            } catch (const std::exception &e) {
                // Returns 0 even if earlier letters already received their part: those rows have
                // been posted and stay in the dataset.
                ErrMsg = QStringLiteral("Errore in lettura della tabella locale ") + P.NomeTabLocale +
                         QStringLiteral(": ") + TestoEccezione(e);
                return 0;
            }
            const double locale = ql.Eof() ? 0 : ql.Fields().at(0)->AsFloat();
            ql.Close();
            residuo = ArrValore(residuo - locale);
        }
        // An exhausted or overdrawn letter gets no row and is passed over. It stays in lettere, so
        // it can still receive the excess of a simulation.
        if (residuo <= 0)
            continue;
        // A real assignment reuses the row that this document already has for the letter, which
        // keeps a second run from adding a duplicate. A simulation appends in each case.
        if (!FlSimula && righe->Locate(QStringLiteral("KLettera;FlTipoDocumento;KTestaDoc"),
                                       QVariantList{l.K, P.FlTipoDocumento, P.KTestaDoc}, {})) {
            righe->Edit();
        } else {
            righe->Append();
            righe->FieldByName(QStringLiteral("KLettera"))->SetAsInteger(l.K);
            righe->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(P.FlTipoDocumento);
            righe->FieldByName(QStringLiteral("KTestaDoc"))->SetAsInteger(P.KTestaDoc);
        }
        // Each letter gives what it can. A document of 600 on letters with 300 and 500 left takes
        // 300 from the first, and R falls to 300; the second covers that, R becomes 0 and the loop
        // ends.
        double quota = R;
        if (R > residuo) {
            quota = residuo;
            R = ArrValore(R - residuo);
        } else {
            R = 0;
        }
        righe->FieldByName(QStringLiteral("Importo"))->SetAsFloat(quota);
        righe->Post();
        if (prima == 0)
            prima = l.K;
    }

    if (R > 0) {
        if (FlSimula) {
            // A simulation puts the excess on a row instead of refusing it. After the loop the
            // current row is that of the last letter written: a document of 900 on letters with
            // 300 and 500 left gives 300 and 500, and the second row then rises to 600.
            if (prima != 0 || lettere.empty()) {
                // Nothing to add the remainder to: the caller hears of it, no row is invented.
                if (righe->IsEmpty()) {
                    ErrMsg =
                        QStringLiteral("Codice <%1>: l'importo del documento eccede il totale delle lettere "
                                       "disponibili per il valore di <%2> nessuna lettera assegnata")
                            .arg(P.IdConto, ValoreMaschera(R));
                    return 0;
                }
                righe->Edit();
                TField *importo = righe->FieldByName(QStringLiteral("Importo"));
                importo->SetAsFloat(ArrValore(importo->AsFloat() + R));
                righe->Post();
            } else {
                // Letters were found but none had room, so the whole amount goes on the last one
                // in date order, beyond its limit.
                righe->Append();
                righe->FieldByName(QStringLiteral("KLettera"))->SetAsInteger(lettere.back().K);
                righe->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(P.FlTipoDocumento);
                righe->FieldByName(QStringLiteral("KTestaDoc"))->SetAsInteger(P.KTestaDoc);
                righe->FieldByName(QStringLiteral("Importo"))->SetAsFloat(R);
                righe->Post();
                prima = lettere.back().K;
            }
        } else {
            // A real assignment adds the excess to no row. The message reports it and tells apart
            // the case where part of the value was placed from the one where no letter took any.
            ErrMsg =
                prima != 0
                    ? QStringLiteral("Codice <%1>: errore in assegnazione lettere di intento, l'importo del "
                                     "documento eccede il totale delle lettere disponibili per il valore "
                                     "di <%2>")
                          .arg(P.IdConto, ValoreMaschera(R))
                    : QStringLiteral("Codice <%1>: l'importo del documento eccede il totale delle lettere "
                                     "disponibili per il valore di <%2> nessuna lettera assegnata")
                          .arg(P.IdConto, ValoreMaschera(R));
            // With blocking on, 0 tells the caller to refuse the document. The rows posted in the
            // loop are not removed: Cancel drops just a change that is still pending. Without
            // blocking, the key of the first letter is returned along with the message.
            if (BloccaImporto()) {
                if (righe->State() == dsEdit || righe->State() == dsInsert)
                    righe->Cancel();
                return 0;
            }
        }
    }
    return prima;
}

// --------------------------------------------------------------------------- amounts under letters

double TDMIBbas::CalcolaImportoIntento(int FlTipoDocumento, int KTesta, TDataSet *tTotali, TDataSet *ADsTesta,
                                       bool FlFattDef)
{
    // This list is narrower than TipoVenditaIntento: the VAT-register kinds 100 and 101 belong to
    // neither group here and give 0.
    const bool vendite =
        FlTipoDocumento == 0 || FlTipoDocumento == 1 || FlTipoDocumento == 2 || FlTipoDocumento == 102;
    const bool acquisti = (FlTipoDocumento >= 10 && FlTipoDocumento <= 13) || FlTipoDocumento == 21;
    // Decides whether a VAT code falls under the letters: by FlTipoEsportazione for sales, by
    // FlTipoPlafond for purchases. A blank code or one missing from the lookup table does not
    // count.
    auto conta = [&](const QString &iva) {
        if (iva.trimmed().isEmpty())
            return false;
        TXlkTable &lk = LookupDitta(QStringLiteral("lkAliquoteIva"));
        if (!lk.Locate(QStringLiteral("IdIva"), iva.trimmed(), {}))
            return false;
        return vendite ? Intero(&lk, QStringLiteral("FlTipoEsportazione")) != 0
                       : Intero(&lk, QStringLiteral("FlTipoPlafond")) != 0;
    };
    // Given a totals dataset, the amount comes from it and KTesta is ignored. This serves a
    // document whose totals are in memory.
    if (tTotali) {
        if (!vendite && !acquisti)
            return 0;
        double somma = 0;
        // The totals are ten numbered pairs of fields, with the number padded to two digits:
        // IdIva01 with Imponibile01, up to IdIva10 with Imponibile10.
        for (int i = 1; i <= 10; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            if (conta(Testo(tTotali, QStringLiteral("IdIva") + n)))
                somma += Numero(tTotali, QStringLiteral("Imponibile") + n);
        }
        // Foreign amounts are converted at the document's own date and rate. Without a header, or
        // with a blank currency, the sum is returned as it stands. The branch that reads the
        // database converts nothing, because it takes Controvalore1.
        if (ADsTesta) {
            const QString divisa = Testo(ADsTesta, QStringLiteral("IdDivisa")).trimmed();
            if (!divisa.isEmpty() && !IsDivisaEuro(divisa))
                somma = ArrValore(PariAImporto(somma, divisa, Data(ADsTesta, QStringLiteral("DataCambio")),
                                               Numero(ADsTesta, QStringLiteral("Cambio"))));
        }
        return somma;
    }
    if (KTesta == 0)
        return 0;
    QString tabella, chiave;
    // Fewer kinds have a table here than the branch above accepts: 2, 12 and 102 fall to the
    // default and give 0, so for those the caller must supply the totals dataset.
    switch (FlTipoDocumento) {
    case 0: tabella = QStringLiteral("BolleCliTot"), chiave = QStringLiteral("KBolleCliT"); break;
    case 1:
        // Only for kind 1 does FlFattDef change the table. For the other kinds it changes just the
        // query object used below.
        tabella = FlFattDef ? QStringLiteral("FattureCliTot") : QStringLiteral("t_FattureCliTot");
        chiave = QStringLiteral("KFattCliT");
        break;
    case 10: tabella = QStringLiteral("BolleForTot"), chiave = QStringLiteral("KBolleForT"); break;
    case 11: tabella = QStringLiteral("FattureForTot"), chiave = QStringLiteral("KFattForT"); break;
    case 13: tabella = QStringLiteral("FattureAutTot"), chiave = QStringLiteral("KFattAutT"); break;
    case 21: tabella = QStringLiteral("CLVFattureTot"), chiave = QStringLiteral("KFattureTT"); break;
    default: return 0;
    }
    TXSQLDataSet &q =
        *SQL(FlFattDef ? QStringLiteral("qImportoIntento") : QStringLiteral("qImportoIntentoL"));
    // Table and key names come from the switch above and KTesta is a number, so no text from the
    // caller enters the statement. A new kind should keep to this.
    Apri(q, {},
         QStringLiteral("SELECT Codice as IdIva, Controvalore1 AS Imponibile FROM ") + tabella +
             QStringLiteral(" WHERE TipoRecord = 'IVA' AND ") + chiave + QStringLiteral(" = ") +
             QString::number(KTesta));
    double somma = 0;
    for (; !q.Eof(); q.Next())
        if (conta(Testo(&q, QStringLiteral("IdIva"))))
            somma += Numero(&q, QStringLiteral("Imponibile"));
    q.Close();
    return somma;
}
