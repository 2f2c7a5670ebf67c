// The sales documents module: its datasets, its instance and its registration.
#include "documents/sales/dmis_ven.h"

#include <QPointer>

namespace
{
QPointer<TDMISVen> FDMISVen;

constexpr TGenereDatasetModulo LK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo QY = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo SQ = TGenereDatasetModulo::SQL;
constexpr TGenereDatasetModulo CT = TGenereDatasetModulo::TabellaClient;
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetSVen()
{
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
         .Sql = "SELECT TB.KBolleCliT FROM FattureCliRighe RF INNER JOIN BolleCliRighe RB ON RB.KFatturaR = "
                "RF.KFattCliR INNER JOIN BolleCliTeste TB ON TB.KBolleCliT = RB.KBolleCliT WHERE RF.KFattCliT = "
                ":KFattCliT AND ( TB.Acconto <> 0 OR TB.Abbuono <> 0 ) GROUP BY TB.KBolleCliT"},
        {.Nome = "QDataMaxFattura",
         .Genere = QY,
         .Sql = "SELECT MAX( DataDocumento ) AS Data FROM FattureCliTeste WHERE Anno = :Anno AND Serie = :Serie AND "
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
         .Sql = "SELECT T.IdCausale, C.FlScorporo, T.KLettera FROM OrdiniCliTeste T INNER JOIN CausaliOrdCli C ON "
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
         .Sql = "SELECT NumUltFatturaV, NumUltFatturaC, NumUltFatturaCR FROM ProtIva WHERE Anno = :Anno AND Serie = "
                ":Serie"},
        {.Nome = "XSQLCheckNumeroFattura",
         .Genere = SQ,
         .Sql = "SELECT TOP 1 DataDocumento FROM FattureCliTeste WHERE Anno > :Anno AND Serie = :Serie AND Numero = "
                ":Numero"},
        {.Nome = "XSQLCheckFattureSucc",
         .Genere = SQ,
         .Sql = "SELECT TOP 1 Numero, DataDocumento FROM FattureCliTeste WHERE Anno > :Anno AND Serie = :Serie ORDER "
                "BY Numero"},
        {.Nome = "XSQLSelFattAnticipo", .Genere = SQ},
        {.Nome = "XSQLSpeseOrdineAnticipo", .Genere = SQ},
        {.Nome = "XSQLLeggiAccontiOrdini",
         .Genere = SQ,
         .Sql = "SELECT Acconto, Abbuono, FlContab, FlNoContabAcconto, FlNoContabAbbuono FROM OrdiniCliTeste WHERE "
                "KOrdiniCliT = :KOrdineT"},
        {.Nome = "XSQLCheckAcconti", .Genere = SQ},
        {.Nome = "XSQLLeggiAccontiDdt",
         .Genere = SQ,
         .Sql = "SELECT Acconto, Abbuono, FlContab, FlNoContabAcconto, FlNoContabAbbuono FROM BolleCliTeste WHERE "
                "KBolleCliT = :KBollaT"},
        {.Nome = "TFattCliTeste",
         .Genere = CT,
         .Tabella = "FattureCliTeste",
         .Chiave = "KFattCliT",
         .FiltroVuoto = "KFattCliT = -1"},
        {.Nome = "qAppo", .Genere = QY},
        {.Nome = "XSQLLeggiRigheOrdiniCONAI",
         .Genere = SQ,
         .Sql = "SELECT SUM( R.ControvaloreNN ) AS Controvalore, SUM( ImportoNN ) AS Importo FROM CPConaiDatiDoc D "
                "INNER JOIN OrdiniCliRighe R ON ( R.KOrdiniCliR = D.KRigoCONAI AND R.TipoRigo <> :TRConaiSa ) WHERE "
                "D.FlTipoDocumento = 2 AND D.KRigoDoc = :KRigo"},
        {.Nome = "XSQLLeggiRigheOrdiniRAEE",
         .Genere = SQ,
         .Sql = "SELECT SUM( R.ControvaloreNN ) AS Controvalore, SUM( ImportoNN ) AS Importo FROM RAEDatiDoc D "
                "INNER JOIN OrdiniCliRighe R ON ( R.KOrdiniCliR = D.KRigoRAE ) WHERE D.FlTipoDocumento = 2 AND "
                "D.KRigoDoc = :KRigo"},
        {.Nome = "XSQLLeggiValContributo", .Genere = SQ},
        {.Nome = "XSQLLeggiTestoContributo", .Genere = SQ},
        {.Nome = "XSQLLeggiCfgFE",
         .Genere = SQ,
         .Sql = "SELECT PathFileAllegati, PrefAllegato FROM FEConfigurazione WHERE KConfigurazione = 1"},
        {.Nome = "XSQLGetMaxDataDdtFatturati",
         .Genere = SQ,
         // The delivery notes' rows carry no date of their own here: the heads give it.
         .Sql = "SELECT MAX(TB.DataDocumento) FROM BolleCliRighe RB INNER JOIN BolleCliTeste TB ON (TB.KBolleCliT = "
                "RB.KBolleCliT) INNER JOIN FattureCliRighe RF ON (RF.KFattCliR = RB.KFatturaR) WHERE RF.KFattCliT = "
                ":KFattCliT"},
    };
    return elenco;
}

TDMISVen *DMISVen() { return FDMISVen; }

TDMISVen::TDMISVen(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISVen"));
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetSVen(), [this] { return Database(); });
    FDMISVen = this;
}

TDMISVen::~TDMISVen()
{
    if (FDMISVen == this)
        FDMISVen = nullptr;
    FDataSet.reset();
}

TXDatabase *TDMISVen::Database() const { return DatabaseModulo(FDatabase); }

TDataSet *TDMISVen::DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }

void RegistraClassiVendite()
{
    RegistraClasseDataModule(QStringLiteral("TDMISVen"), TDMISVen::staticMetaObject, false, false);
}
