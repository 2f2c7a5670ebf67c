// The customer offers module: its datasets, its instance and its operations.
#include "documents/sales/dmis_ofc.h"

#include "data/connection.h"
#include "data/valori_campo.h"
#include "documents/sales/evasione_vendite.h"

#include <QPointer>

namespace
{
// QPointer drops to null by itself once the QObject is gone, so DMISOfc() can return null and
// callers must allow for it before construction and after destruction.
QPointer<TDMISOfc> FDMISOfc;

constexpr TGenereDatasetModulo LK_OFC = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo QY_OFC = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo CT_OFC = TGenereDatasetModulo::TabellaClient;
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetSOfc()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The names are lookup keys: "qAppo" and "TRSDettQtaDoc" are repeated as literals in
    // the operations below and must change together with them.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "LkClientiProvv", .Genere = LK_OFC, .Tabella = "ClientiProvv"},
        {.Nome = "LkArticoliProvv", .Genere = LK_OFC, .Tabella = "ArticoliProvv"},
        {.Nome = "TRSOfferteCliTeste",
         .Genere = CT_OFC,
         .Tabella = "OfferteCliTeste",
         .Chiave = "KOfferteCliT",
         .FiltroVuoto = "KOfferteCliT = -1"},
        {.Nome = "LkCausaliOff", .Genere = LK_OFC, .Tabella = "CausaliOffCli"},
        {.Nome = "lkTestiOfferte", .Genere = LK_OFC, .Tabella = "OfferteTestiNote"},
        {.Nome = "TRSDettQtaDoc",
         .Genere = CT_OFC,
         .Tabella = "DettQtaDoc",
         .Chiave = "KDettQta",
         .FiltroVuoto = "FlTipoDocumento = -1"},
        {.Nome = "lkOfferteCliTeste", .Genere = LK_OFC, .Tabella = "OfferteCliTeste"},
        {.Nome = "qAppo", .Genere = QY_OFC},
    };
    return elenco;
}

TDMISOfc *DMISOfc() { return FDMISOfc; }

TDMISOfc::TDMISOfc(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISOfc"));
    // The database is passed as a callback because FDatabase is still null here and SetDatabase
    // can change it later.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetSOfc(), [this] { return Database(); });
    // The latest instance built takes over as the one DMISOfc() returns.
    FDMISOfc = this;
}

TDMISOfc::~TDMISOfc()
{
    // An older instance must not clear the pointer if a newer one has since replaced it.
    if (FDMISOfc == this)
        FDMISOfc = nullptr;
    // Released here, while this object is still whole, because the datasets hold a callback that
    // uses it.
    FDataSet.reset();
}

TXDatabase *TDMISOfc::Database() const { return DatabaseModulo(FDatabase); }

TDataSet *TDMISOfc::DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }

bool TDMISOfc::AggiornaRigoOfferta(int TipoOp, int TipoDoc, TDataSet *DsDocR, TDataSet *DsOffR, double QtaOld,
                                   double QtaSaldoOld)
{
    // Only delivery notes, invoices and orders bring a quantity to an offer.
    const double qta = TipoDoc == 0 || TipoDoc == 1 ? NumeroCampo(DsDocR, QStringLiteral("Quantita"))
                       : TipoDoc == 2              ? NumeroCampo(DsDocR, QStringLiteral("QuantitaOrd"))
                                                   : 0;
    // The row's KOffertaR tells which offer row to update. For example, an order row (type 2) with
    // QuantitaOrd 5 passes 5, while type 3 passes 0 and the call is still made.
    return AggiornaRigoEvaso(MembroOfferte(), TipoOp, TipoDoc, 0, DsDocR, DsOffR,
                             InteroCampo(DsDocR, QStringLiteral("KOffertaR")), qta, QtaOld, QtaSaldoOld);
}

bool TDMISOfc::AggiornaStatoTestaOfferta(int KOffT, TDataSet *DsOffT, bool FlDocOrigine)
{
    return AggiornaStatoTestaEvasa(MembroOfferte(), KOffT, DsOffT, FlDocOrigine,
                                   FDataSet->Query(QStringLiteral("qAppo")), nullptr, Database());
}

bool TDMISOfc::AggiornaDettaglioRigoOfferta(int TipoOp, int TipoDoc, TDataSet *DsOrdR, TDataSet *DsDocR,
                                            TDataSet *DsTDet)
{
    // Names the document's head key, row key and link to the offer row; type 1 gives KFattCliT,
    // KFattCliR and KOffertaR. Other types leave c as default-constructed, and the shared routine
    // is called all the same.
    TCampiDettaglio c;
    switch (TipoDoc) {
    case 0: c = {QStringLiteral("KBolleCliT"), QStringLiteral("KBolleCliR"), QStringLiteral("KOffertaR")}; break;
    case 1: c = {QStringLiteral("KFattCliT"), QStringLiteral("KFattCliR"), QStringLiteral("KOffertaR")}; break;
    case 2: c = {QStringLiteral("KOrdiniCliT"), QStringLiteral("KOrdiniCliR"), QStringLiteral("KOffertaR")}; break;
    default: break;
    }
    return AggiornaDettaglioEvaso(MembroOfferte(), TipoOp, TipoDoc, c, DsOrdR, DsDocR, DsTDet,
                                  FDataSet->TabellaClient(QStringLiteral("TRSDettQtaDoc")));
}
