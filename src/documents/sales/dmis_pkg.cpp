// The packing lists module: its datasets, its instance and its operation.
#include "documents/sales/dmis_pkg.h"

#include "data/connection.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"

#include <QPointer>

namespace
{
// Provides the packing list datasets and one check, which reads the causal of a packing row to
// tell whether FlImpegnatoDoc is 0. The constructor publishes the instance in FDMISPkg, DMISPkg()
// hands it out, and the destructor withdraws it.
QPointer<TDMISPkg> FDMISPkg;

constexpr TGenereDatasetModulo LK_PKG = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo SQ_PKG = TGenereDatasetModulo::SQL;
constexpr TGenereDatasetModulo CT_PKG = TGenereDatasetModulo::TabellaClient;
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetSPkg()
{
    // QTestCausale goes from the row to its head and on to the causal with inner joins, so a
    // missing head or causal gives no record, just like a missing row.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "tPackingTeste", .Genere = CT_PKG, .Tabella = "PackingTeste", .Chiave = "KPackingT", .FiltroVuoto = "KPackingT = -1"},
        {.Nome = "lkPackingTeste", .Genere = LK_PKG, .Tabella = "PackingTeste"},
        {.Nome = "lkPackingRighe", .Genere = LK_PKG, .Tabella = "PackingRighe"},
        {.Nome = "lkPackingDettaglio", .Genere = LK_PKG, .Tabella = "PackingDettaglio"},
        {.Nome = "QTestCausale",
         .Genere = SQ_PKG,
         .Sql = "SELECT C.FlImpegnatoDoc FROM PackingRighe R INNER JOIN PackingTeste T ON T.KPackingT = R.KPackingT "
                "INNER JOIN CausaliPacking C ON C.IdCausale = T.IdCausale WHERE R.KPackingR = :KPackingR"},
    };
    return elenco;
}

TDMISPkg *DMISPkg() { return FDMISPkg; }

TDMISPkg::TDMISPkg(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISPkg"));
    // The connection is asked for through Database() at each request, so it may be set after
    // construction.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetSPkg(), [this] { return Database(); });
    FDMISPkg = this;
}

TDMISPkg::~TDMISPkg()
{
    // Leaves the pointer alone if a later instance has replaced this one.
    if (FDMISPkg == this)
        FDMISPkg = nullptr;
    FDataSet.reset();
}

TXDatabase *TDMISPkg::Database() const { return DatabaseModulo(FDatabase); }

TDataSet *TDMISPkg::DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }

bool TDMISPkg::TestTipoAggImpegnato(int KRigo)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("QTestCausale"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KPackingR")).SetAsInteger(KRigo);
    q->Open();
    // Eof is tested first, so the field is read only when there is a record. FlImpegnatoDoc 0
    // gives true, 1 gives false, no record gives true.
    const bool esito = q->Eof() || InteroCampo(q, QStringLiteral("FlImpegnatoDoc")) == 0;
    q->Close();
    return esito;
}
