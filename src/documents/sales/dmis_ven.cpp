// The sales documents module: its datasets, its instance and its registration.
#include "documents/sales/dmis_ven.h"

#include <QDateTime>
#include "documents/sales/dmis_ofc.h"
#include "documents/sales/dmis_orc.h"
#include "documents/sales/dmis_pkg.h"

#include <QPointer>

namespace
{
// Declares the datasets and queries that the sales documents work with, publishes the module that
// owns them, and registers the classes of the sales modules. Code elsewhere reaches the instance
// through DMISVen() and a dataset by its name through DataSetModulo, which asks FDataSet. FDMISVen
// follows the latest instance built and is null when there is none. A separate conversion turns a
// date read from SQL, whatever form it comes in, into a TDateTime.
QPointer<TDMISVen> FDMISVen;

constexpr TGenereDatasetModulo LK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo QY = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo SQ = TGenereDatasetModulo::SQL;
constexpr TGenereDatasetModulo CT = TGenereDatasetModulo::TabellaClient;
} // namespace

// The list is made at the first call and then shared, so changes to it reach every module built
// from it. Each entry is found by its Nome: a query can be reworded freely as long as its name,
// its parameters and the columns it returns stay the same.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetSVen()
{
    // Some results need care. The MAX queries always return one record, whose value is NULL when
    // no invoice matches, so Eof does not tell that case. qCheck counts a missing RitenutaAcconto
    // as 0, but its sum is still NULL when no movement matches. QDdtCont groups by note, so a note
    // with several rows on the invoice appears once, and only if it has a down payment or an
    // allowance. In XSQLSelFattAnticipo ImportoValido is what remains to be used: 100 collected
    // and 30 invoiced give 70. XSQLAggRigheNoEsp and XSQLCheckAcconti have no text and need one
    // before they run.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkBolleCliTeste", .Genere = LK, .Tabella = "BolleCliTeste"},
        {.Nome = "lkBolleCliRighe", .Genere = LK, .Tabella = "BolleCliRighe"},
        {.Nome = "lkBolleCliTot", .Genere = LK, .Tabella = "BolleCliTot"},
        {.Nome = "TBolleCliTeste",
         .Genere = CT,
         .Tabella = "BolleCliTeste",
         .Chiave = "KBolleCliT",
         .FiltroVuoto = "KBolleCliT = -1"},
        {.Nome = "lkFattureCliTeste", .Genere = LK, .Tabella = "FattureCliTeste"},
        {.Nome = "lkFattureCliRighe", .Genere = LK, .Tabella = "FattureCliRighe"},
        {.Nome = "lkFattureCliTot", .Genere = LK, .Tabella = "FattureCliTot"},
        {.Nome = "QDdtCont",
         .Genere = QY,
         .Sql =
             "SELECT TB.KBolleCliT FROM FattureCliRighe RF INNER JOIN BolleCliRighe RB ON RB.KFatturaR = "
             "RF.KFattCliR INNER JOIN BolleCliTeste TB ON TB.KBolleCliT = RB.KBolleCliT WHERE RF.KFattCliT = "
             ":KFattCliT AND ( TB.Acconto <> 0 OR TB.Abbuono <> 0 ) GROUP BY TB.KBolleCliT"},
        {.Nome = "QDataMaxFattura",
         .Genere = QY,
         .Sql = "SELECT MAX( DataDocumento ) AS Data FROM FattureCliTeste WHERE Anno = :Anno AND Serie = "
                ":Serie AND "
                "Numero < :Numero"},
        {.Nome = "qCheck",
         .Genere = QY,
         .Sql = "SELECT Sum(coalesce(RitenutaAcconto,0 )) RitenutaAcconto FROM CSMovimentiTransitori WHERE "
                "KMovConT=:KMovCont"},
        {.Nome = "qNumeroMaxFattura",
         .Genere = QY,
         .Sql = "SELECT MAX( Numero ) AS Numero FROM FattureCliTeste WHERE Anno = :Anno AND Serie = :Serie"},
        {.Nome = "qTesteOrdini",
         .Genere = SQ,
         .Sql = "SELECT T.IdCausale, C.FlScorporo, T.KLettera FROM OrdiniCliTeste T INNER JOIN CausaliOrdCli "
                "C ON "
                "C.IdCausale = T.IdCausale WHERE T.KOrdiniCliT = :KOrdineT"},
        {.Nome = "TRSDettQtaDoc",
         .Genere = CT,
         .Tabella = "DettQtaDoc",
         .Chiave = "KDettQta",
         .FiltroVuoto = "FlTipoDocumento = -1"},
        {.Nome = "XSQLAggRigheNoEsp", .Genere = SQ},
        {.Nome = "lkPagamentiDurate", .Genere = LK, .Tabella = "PagamentiDurate"},
        {.Nome = "XSQLLeggiProtIva",
         .Genere = SQ,
         .Sql = "SELECT NumUltFatturaV, NumUltFatturaC, NumUltFatturaCR FROM ProtIva WHERE Anno = :Anno AND "
                "Serie = "
                ":Serie"},
        {.Nome = "XSQLCheckNumeroFattura",
         .Genere = SQ,
         .Sql = "SELECT TOP 1 DataDocumento FROM FattureCliTeste WHERE Anno > :Anno AND Serie = :Serie AND "
                "Numero = "
                ":Numero"},
        {.Nome = "XSQLCheckFattureSucc",
         .Genere = SQ,
         .Sql = "SELECT TOP 1 Numero, DataDocumento FROM FattureCliTeste WHERE Anno > :Anno AND Serie = "
                ":Serie ORDER "
                "BY Numero"},
        {.Nome = "XSQLSelFattAnticipo",
         .Genere = SQ,
         .Sql = "SELECT DISTINCT AO.KAssOrdFat, TF.KFattCliT, TF.Anno, TF.Serie, TF.Numero, AO.ImportoInc, "
                "AO.ImportoFatt, ( AO.ImportoInc - AO.ImportoFatt ) AS ImportoValido, RO.KOrdiniCliR, RO.TipoRigo, "
                "RF.IdIva, RO.QuantitaOrd, RO.Prezzo, RO.Sconto1 AS Sconto1R, RO.Sconto2 AS Sconto2R, RO.Sconto3 AS "
                "Sconto3R, RO.Sconto4 AS Sconto4R, RO.Sconto5 AS Sconto5R, TOR.ScontoPagamento, TOR.Sconto1 AS "
                "Sconto1T, TOR.Sconto2 AS Sconto2T, TOR.Sconto3 AS Sconto3T, TOR.Sconto4 AS Sconto4T, TOR.Sconto5 AS "
                "Sconto5T FROM OrdiniCliRighe RO INNER JOIN AssOrdFat AO ON AO.KOrdiniCliT = RO.KOrdiniCliT INNER "
                "JOIN OrdiniCliTeste TOR ON TOR.KOrdiniCliT = RO.KOrdiniCliT INNER JOIN FattureCliRighe RF ON "
                "RF.KFattCliR = AO.KFattCliR INNER JOIN FattureCliTeste TF ON TF.KFattCliT = RF.KFattCliT WHERE "
                "RO.KOrdiniCliR = :KOrdineR ORDER BY TF.KFattCliT, AO.KAssOrdFat"},
        {.Nome = "XSQLSpeseOrdineAnticipo",
         .Genere = SQ,
         .Sql = "SELECT T.KOrdiniCliT, T1.Importo3 AS TotMerce, C.FlScorporo, T.SpeseTrasporto + T.SpeseImballo + "
                "T.SpeseIncasso + T.SpeseArt15 AS TotSpeseOrdine, SUM( O.ImportoInc ) AS ImportoInc, SUM( T2.Importo1 "
                ") AS TotSpese FROM OrdiniCliRighe R INNER JOIN OrdiniCliTeste T ON T.KOrdiniCliT = R.KOrdiniCliT "
                "INNER JOIN CausaliOrdCli C ON C.IdCausale = T.IdCausale INNER JOIN OrdiniCliTot T1 ON T1.KOrdiniCliT "
                "= T.KOrdiniCliT AND T1.TipoRecord = 'TMF' AND T1.Progressivo = 1 INNER JOIN OrdiniCliTot T2 ON "
                "T2.KOrdiniCliT = T.KOrdiniCliT AND T2.TipoRecord IN ( 'SPT', 'SPI', 'SPE', 'SPV' ) AND T2.Progressivo "
                "= 1 INNER JOIN AssOrdFat O ON O.KOrdiniCliT = T.KOrdiniCliT WHERE R.KOrdiniCliR = :KOrdineR GROUP BY "
                "T.KOrdiniCliT, T1.Importo3, C.FlScorporo, T.SpeseTrasporto, T.SpeseImballo, T.SpeseIncasso, "
                "T.SpeseArt15"},
        {.Nome = "XSQLLeggiAccontiOrdini",
         .Genere = SQ,
         .Sql = "SELECT Acconto, Abbuono, FlContab, FlNoContabAcconto, FlNoContabAbbuono FROM OrdiniCliTeste "
                "WHERE "
                "KOrdiniCliT = :KOrdineT"},
        {.Nome = "XSQLCheckAcconti", .Genere = SQ},
        {.Nome = "XSQLLeggiAccontiDdt",
         .Genere = SQ,
         .Sql = "SELECT Acconto, Abbuono, FlContab, FlNoContabAcconto, FlNoContabAbbuono FROM BolleCliTeste "
                "WHERE "
                "KBolleCliT = :KBollaT"},
        {.Nome = "TFattCliTeste",
         .Genere = CT,
         .Tabella = "FattureCliTeste",
         .Chiave = "KFattCliT",
         .FiltroVuoto = "KFattCliT = -1"},
        {.Nome = "qAppo", .Genere = QY},
        {.Nome = "XSQLLeggiRigheOrdiniCONAI",
         .Genere = SQ,
         .Sql = "SELECT SUM( R.ControvaloreNN ) AS Controvalore, SUM( ImportoNN ) AS Importo FROM "
                "CPConaiDatiDoc D "
                "INNER JOIN OrdiniCliRighe R ON ( R.KOrdiniCliR = D.KRigoCONAI AND R.TipoRigo <> :TRConaiSa "
                ") WHERE "
                "D.FlTipoDocumento = 2 AND D.KRigoDoc = :KRigo"},
        {.Nome = "XSQLLeggiRigheOrdiniRAEE",
         .Genere = SQ,
         .Sql = "SELECT SUM( R.ControvaloreNN ) AS Controvalore, SUM( ImportoNN ) AS Importo FROM RAEDatiDoc D "
                "INNER JOIN OrdiniCliRighe R ON ( R.KOrdiniCliR = D.KRigoRAE ) WHERE D.FlTipoDocumento = 2 AND "
                "D.KRigoDoc = :KRigo"},
        {.Nome = "XSQLLeggiValContributo",
         .Genere = SQ,
         .Sql = "SELECT ImportoContributo, FlContributoForf FROM Articoli WHERE IdProdotto = :IdProdotto AND "
                "ImportoContributo <> 0"},
        {.Nome = "XSQLLeggiTestoContributo",
         .Genere = SQ,
         .Sql = "SELECT A.IdTestoContributo FROM FattureCliTeste T INNER JOIN FattureCliRighe R ON ( R.KFattCliT = "
                "T.KFattCliT ) INNER JOIN Articoli A ON A.IdProdotto = R.IdProdotto WHERE T.KFattCliT = :KFatturaT AND "
                "T.ValoreContributo <> 0 AND R.IdProdotto <> '' GROUP BY A.IdTestoContributo"},
        {.Nome = "XSQLLeggiCfgFE",
         .Genere = SQ,
         .Sql = "SELECT PathFileAllegati, PrefAllegato FROM FEConfigurazione WHERE KConfigurazione = 1"},
        {.Nome = "XSQLGetMaxDataDdtFatturati",
         .Genere = SQ,
         // The delivery notes' rows carry no date of their own here: the heads give it.
         .Sql = "SELECT MAX(TB.DataDocumento) FROM BolleCliRighe RB INNER JOIN BolleCliTeste TB ON "
                "(TB.KBolleCliT = "
                "RB.KBolleCliT) INNER JOIN FattureCliRighe RF ON (RF.KFattCliR = RB.KFatturaR) WHERE "
                "RF.KFattCliT = "
                ":KFattCliT"},
    };
    return elenco;
}

TDMISVen *DMISVen()
{
    // Null until a module has been built, and again once it is gone.
    return FDMISVen;
}

TDMISVen::TDMISVen(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISVen"));
    // The lambda keeps the module's address, not a connection, so FDataSet must not outlive the
    // module. In exchange, a connection given later with SetDatabase is seen at the next request.
    FDataSet =
        std::make_unique<TDatasetModulo>(this, DefinizioniDatasetSVen(), [this] { return Database(); });
    // The last module built wins, which the destructor allows for.
    FDMISVen = this;
}

TDMISVen::~TDMISVen()
{
    // Clears the pointer only if it is still this instance's. The body runs before the QObject
    // part is destroyed, so from here on DMISVen() no longer returns a module that is being taken
    // down.
    if (FDMISVen == this)
        FDMISVen = nullptr;
    // Done explicitly, while the members that Database() reads are still there for the lambda.
    FDataSet.reset();
}

TXDatabase *TDMISVen::Database() const
{
    // The module's own connection is only a starting point: it may be null if none was set, and
    // DatabaseModulo gives the one to use.
    return DatabaseModulo(FDatabase);
}

TDataSet *TDMISVen::DataSetModulo(const QString &nome)
{
    // The name has to be one of those in DefinizioniDatasetSVen.
    return FDataSet->DataSet(nome);
}

// Registers the order, packing list and TDMISOfc modules along with the sales one, so a single
// call covers the four. Only meta-objects are handed over and no module is constructed in this
// function. The strings are the names under which a class can be replaced, so they must stay as
// they are even if a C++ class is renamed.
void RegistraClassiVendite()
{
    RegistraClasseDataModule(QStringLiteral("TDMISVen"), TDMISVen::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISOrc"), TDMISOrc::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISPkg"), TDMISPkg::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMISOfc"), TDMISOfc::staticMetaObject, false, false);
}

// Accepts a date as the driver may deliver it: a Qt date, a text or a number. The result 0 stands
// for "no date", so callers should test for it before they compare or show the value.
TDateTime TDMISVen::DataDaValoreSQL(const QVariant &v)
{
    // Covers, among others, the NULL that a MAX over no rows returns.
    if (v.isNull())
        return 0;
    // A plain QDate becomes a QDateTime at the start of its day, so both types share one
    // conversion.
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return DataDaQDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        // SQL texts often put a space between date and time where the ISO form has a T:
        // "2024-03-05 10:30:00" is read as "2024-03-05T10:30:00". The replacement works on a copy,
        // because the next attempt needs t unchanged.
        QDateTime dt =
            QDateTime::fromString(QString(t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
        // If the whole text cannot be read, the first ten characters are tried as a date alone,
        // with the time at midnight: "2024-03-05 abc" gives 5 March 2024, 00:00. The time is lost
        // in this case, without any signal to the caller.
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(t.left(10), Qt::ISODate), QTime(0, 0));
        // An invalid QDate makes the QDateTime invalid too, so a text that is no date at all, such
        // as "abc", ends as 0.
        return dt.isValid() ? DataDaQDateTime(dt) : 0;
    }
    // Any other type is taken as a number that already is a TDateTime, with no conversion of the
    // date. A value that cannot become a double gives 0, the same as no date.
    return v.toDouble();
}
