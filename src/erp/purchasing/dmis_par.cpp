/*
 * Passes the fulfilment of fee-note heads and lines on to the shared purchasing functions, with
 * MembroParcelle() naming the document family, and declares the datasets the module offers by
 * name. The constructor builds those datasets and registers the module, which other code then
 * reaches through DMISPar().
 */
#include "erp/purchasing/dmis_par.h"

#include "erp/purchasing/evasione_acquisti.h"

#include <QPointer>

namespace
{
QPointer<TDMISPar> FDMISPar;
constexpr TGenereDatasetModulo ParLK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo ParQY = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo ParCT = TGenereDatasetModulo::TabellaClient;
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetPar()
{
    // Built once at the first call. The two queries marked LocalDatabase are set apart by that
    // alias; the other entries name none.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkPACausaliParcelleCli", .Genere = ParLK, .Tabella = "PACausaliParcelleProforma"},
        {.Nome = "lkAliquoteIVA", .Genere = ParLK, .Tabella = "AliquoteIVA"},
        {.Nome = "lkTipiPrestazioni", .Genere = ParLK, .Tabella = "PATipiPrestazioni"},
        {.Nome = "lkCollaboratori", .Genere = ParLK, .Tabella = "Operatori"},
        {.Nome = "lkPAParcelleTeste", .Genere = ParLK, .Tabella = "PAParcelleTeste"},
        {.Nome = "tPAParcelleTeste",
         .Genere = ParCT,
         .Tabella = "PAParcelleTeste",
         .Chiave = "KParcellaT",
         .FiltroVuoto = "KParcellaT = -1"},
        {.Nome = "qAppoDef", .Genere = ParQY},
        {.Nome = "qFunzioni", .Genere = ParQY},
        {.Nome = "qAppoProv", .Genere = ParQY, .Alias = "LocalDatabase"},
        {.Nome = "qFunzioniTmp", .Genere = ParQY, .Alias = "LocalDatabase"},
    };
    return elenco;
}

TDMISPar::TDMISPar(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISPar"));
    // Given as a function, so a connection set later through SetDatabase is still picked up.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetPar(), [this] { return Database(); });
    FDMISPar = this;
}

TDMISPar::~TDMISPar()
{
    // A newer module may have registered itself meanwhile; its registration has to survive this
    // destructor.
    if (FDMISPar == this)
        FDMISPar = nullptr;
    FDataSet.reset();
}

TDMISPar *DMISPar()
{
    return FDMISPar;
}

TXDatabase *TDMISPar::Database() const
{
    return DatabaseModulo(FDatabase);
}

bool TDMISPar::AggiornaStatoTestaParcella(int KOrdT, TDataSet *DsOrdT, bool FlDocOrigine)
{
    // No work statements are lent here: both places are null, unlike the supplier-order module,
    // which passes two of its own.
    return AggiornaStatoTestaEvasaAcq(MembroParcelle(), KOrdT, DsOrdT, FlDocOrigine, nullptr, nullptr, Database());
}

bool TDMISPar::AggiornaRigoParcella(int TipoOp, int TipoDoc, int TipoEvasione, TDataSet *DsDocR, TDataSet *DsParcR,
                                    double QtaOld, double QtaSaldoOld)
{
    return AggiornaRigoEvasoAcq(MembroParcelle(), TipoOp, TipoDoc, TipoEvasione, DsDocR, DsParcR, QtaOld, QtaSaldoOld);
}
