#include "documents/totals/totali_docs.h"

#include "context/dataset_modulo.h"
#include "data/query.h"
#include "data/xdataset.h"

#include <QCoreApplication>
#include <QPointer>

namespace
{
QPointer<TDMICalcoloTotaliDocs> FTotali;

constexpr TGenereDatasetModulo TotQ = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo TotS = TGenereDatasetModulo::SQL;

const std::vector<TDefDatasetModulo> &DefinizioniTotali()
{
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "qAppoProv", .Genere = TotQ, .Alias = "LocalDatabase"},
        {.Nome = "qAppoDef", .Genere = TotQ},
        {.Nome = "qFunzioni", .Genere = TotQ},
        {.Nome = "qFunzioniTMP", .Genere = TotQ, .Alias = "LocalDatabase"},
        {.Nome = "qDatiFornitore",
         .Genere = TotS,
         .Sql = "SELECT F.IdNazione, N.FlMembroCEE, F.IdCausFattura, F.IdCausaleFT, \n"
                "CFA.IdCausaleCont AS IdCausaleContFA, CFT.IdCausaleCont AS IdCausaleContFT,\n"
                "CCA.FlFatturaCEE AS FlFatturaCeeFA, CCT.FlFatturaCEE AS FlFatturaCeeFT\n"
                "FROM Fornitori F\n"
                "LEFT JOIN Nazioni N ON N.IdNazione = F.IdNazione\n"
                "LEFT JOIN CausaliFattFor CFA ON CFA.IdCausale = F.IdCausFattura\n"
                "LEFT JOIN CLVCausaliFatture CFT ON CFT.IdCausale = F.IdCausaleFT\n"
                "LEFT JOIN CausaliContab CCA ON CCA.IdCausale = CFA.IdCausaleCont\n"
                "LEFT JOIN CausaliContab CCT ON CCT.IdCausale = CFT.IdCausaleCont\n"
                "WHERE F.IdConto = :Fornitore"},
        {.Nome = "qTotBuoniPasto",
         .Genere = TotS,
         .Sql = "SELECT SUM( V.IncassoTIKN ) AS IncassoTIKN\n"
                "FROM VenditeDettInc V\n"
                "INNER JOIN VDTipiIncasso D ON D.IdTipoIncasso = V.IdTipoIncasso AND D.FlBuonoPasto = 1\n"
                "WHERE V.KVenditaDettT = :KVenditaDettT"},
        {.Nome = "XSQLTotaliFatturaFE",
         .Genere = TotS,
         .Sql = "SELECT \n"
                "SUM( I.Arrotondamento ) AS Arrotondamento, \n"
                "SUM( I.Imponibile ) AS Imponibile, \n"
                "SUM( I.Imposta ) AS Imposta\n"
                "FROM FELFattureTeste T\n"
                "INNER JOIN FELFattRiepilogoIva I ON I.KFatturaT = T.KFatturaT\n"
                "WHERE T.KFattCliT = :KFattCliT AND I.AliquotaIva = :Aliquota\n"
                "HAVING COUNT(*) > 0"},
        {.Nome = "XSQLTotaliFatturaFEA",
         .Genere = TotS,
         .Sql = "SELECT \n"
                "SUM( I.Arrotondamento ) AS Arrotondamento, \n"
                "SUM( I.Imponibile ) AS Imponibile, \n"
                "SUM( I.Imposta ) AS Imposta\n"
                "FROM FEAFattureTeste T\n"
                "INNER JOIN FEAFattRiepilogoIva I ON I.KFatturaT = T.KFatturaT\n"
                "WHERE T.KFatturaT = :KFattura AND I.AliquotaIva = :Aliquota\n"
                "HAVING COUNT(*) > 0"},
        {.Nome = "XSQLValoriFatturaRif",
         .Genere = TotS,
         .Sql = "SELECT TI.Importo1 AS ImponibileFattura, \n"
                "ISNULL( T1.Importo1, 0 ) AS ImponibileRABase,\n"
                "ISNULL( T2.Importo1, 0 ) AS ImponibileRAAgg\n"
                "FROM FattureCliTeste TF\n"
                "INNER JOIN FattureCliTot TI ON TI.KFattCliT = TF.KFattCliT AND TI.TipoRecord = 'TII' AND "
                "TI.Progressivo = 1\n"
                "LEFT JOIN FattureCliTot T1 ON T1.KFattCliT = TF.KFattCliT AND T1.TipoRecord = 'TDN' AND "
                "T1.Progressivo = 2\n"
                "LEFT JOIN FattureCliTot T2 ON T2.KFattCliT = TF.KFattCliT AND T2.TipoRecord = 'TDN' AND "
                "T2.Progressivo = 3\n"
                "WHERE TF.KFattCliT = :KFattCliT"},
    };
    return elenco;
}
} // namespace

TDMICalcoloTotaliDocs::TDMICalcoloTotaliDocs(QObject *owner) : TXKP7DataModule(owner)
{
    setObjectName(QStringLiteral("DMICalcoloTotaliDocs"));
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniTotali(), [this] { return Database(); });
}

TDMICalcoloTotaliDocs::~TDMICalcoloTotaliDocs() { FDataSet.reset(); }

TXDatabase *TDMICalcoloTotaliDocs::Database() const { return DatabaseModulo(FDatabase); }

TDataSet *TDMICalcoloTotaliDocs::DataSet(const QString &nome) { return FDataSet->DataSet(nome); }
TXQuery *TDMICalcoloTotaliDocs::QAppoProv() { return FDataSet->Query(QStringLiteral("qAppoProv")); }
TXQuery *TDMICalcoloTotaliDocs::QAppoDef() { return FDataSet->Query(QStringLiteral("qAppoDef")); }
TXQuery *TDMICalcoloTotaliDocs::QFunzioni() { return FDataSet->Query(QStringLiteral("qFunzioni")); }
TXQuery *TDMICalcoloTotaliDocs::QFunzioniTMP() { return FDataSet->Query(QStringLiteral("qFunzioniTMP")); }
TXSQLDataSet *TDMICalcoloTotaliDocs::QDatiFornitore() { return FDataSet->SQL(QStringLiteral("qDatiFornitore")); }
TXSQLDataSet *TDMICalcoloTotaliDocs::QTotBuoniPasto() { return FDataSet->SQL(QStringLiteral("qTotBuoniPasto")); }
TXSQLDataSet *TDMICalcoloTotaliDocs::XSQLTotaliFatturaFE() { return FDataSet->SQL(QStringLiteral("XSQLTotaliFatturaFE")); }
TXSQLDataSet *TDMICalcoloTotaliDocs::XSQLTotaliFatturaFEA() { return FDataSet->SQL(QStringLiteral("XSQLTotaliFatturaFEA")); }
TXSQLDataSet *TDMICalcoloTotaliDocs::XSQLValoriFatturaRif() { return FDataSet->SQL(QStringLiteral("XSQLValoriFatturaRif")); }

// Not yet written: the calculation's steps.
bool TDMICalcoloTotaliDocs::CalcolaTotali(TXParam_TotaliDocs &, bool) { return false; }

void TDMICalcoloTotaliDocs::AzzeraDati() {}

void TDMICalcoloTotaliDocs::RegistraEventoTotali(const QString &) {}

// The totals table's operations: stored totals, instalment text, rounding realignment and the
// professional-fee totals are not written yet.
bool TDMICalcoloTotaliDocs::LeggiScadenzeTotali(int, int, TXQuery *, TDataSet *, TXParam_TotaliDocs &) { return true; }
void TDMICalcoloTotaliDocs::CreaScadenzario(TDataSet *) {}
int TDMICalcoloTotaliDocs::AllineaScadenzario(TDataSet *, TXParam_TotaliDocs &) { return 0; }
void TDMICalcoloTotaliDocs::RiallineaImporti(const TXParam_TotaliDocs &) {}
bool TDMICalcoloTotaliDocs::ScriviTotali(const TXParam_TotaliDocs &, bool) { return true; }
bool TDMICalcoloTotaliDocs::ScriviRigoTotali(const TXParam_TotaliDocs &, const TKRigoTotali &, bool, bool) { return true; }
bool TDMICalcoloTotaliDocs::ScriviScadenzeVariate(const TXParam_TotaliDocs &) { return true; }
bool TDMICalcoloTotaliDocs::SPAR_CreaRigoTOA(QString &, const TXParam_TotaliDocs &) { return true; }
bool TDMICalcoloTotaliDocs::SPAR_CreaRigoTCP(QString &, const TXParam_TotaliDocs &) { return true; }
bool TDMICalcoloTotaliDocs::SPAR_CreaRigoTRA(QString &, const TXParam_TotaliDocs &) { return true; }
bool TDMICalcoloTotaliDocs::SPAR_CreaRigoTNP(QString &, const TXParam_TotaliDocs &) { return true; }
bool TDMICalcoloTotaliDocs::SPAR_CreaRigoPNS(const TXParam_TotaliDocs &) { return true; }
bool TDMICalcoloTotaliDocs::SPAR_LeggiCodiciIva(QString &, const TXParam_TotaliDocs &) { return true; }
bool TDMICalcoloTotaliDocs::SPAR_AllineaTotImponibile(QString &, const TXParam_TotaliDocs &) { return true; }
bool TDMICalcoloTotaliDocs::SPAR_AllineaScadenze(QString &, const TXParam_TotaliDocs &) { return true; }
bool TDMICalcoloTotaliDocs::SPAR_AllineaTotali(TXParam_TotaliDocs &) { return true; }
double TDMICalcoloTotaliDocs::SPAR_CalcolaImportoNN(const TXParam_TotaliDocs &) { return 0; }

TDMICalcoloTotaliDocs *IstanzaTotali()
{
    if (!FTotali)
        FTotali = CreaKP7DataModule<TDMICalcoloTotaliDocs>(QCoreApplication::instance());
    return FTotali;
}

void LiberaTotali()
{
    TDMICalcoloTotaliDocs *t = FTotali;
    FTotali = nullptr;
    try {
        delete t;
    } catch (...) {
    }
}

bool CalcolaTotaliDocs(TXParam_TotaliDocs &Param, bool Flag) { return IstanzaTotali()->CalcolaTotali(Param, Flag); }

int ImpostaScadenzario(TDataSet *Dataset, TXParam_TotaliDocs &Param)
{
    return IstanzaTotali()->AllineaScadenzario(Dataset, Param);
}

void RegistraClassiTotali()
{
    RegistraClasseKP7DataModule(QStringLiteral("TDMICALCOLOTOTALIDOCS"), TDMICalcoloTotaliDocs::staticMetaObject);
}
