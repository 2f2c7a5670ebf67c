/*
 * Sets up the data module behind the apparel functions: two static tables describe its datasets
 * and the document kinds that carry size detail, and the constructor builds the datasets from the
 * first and declares procedure parameters by walking the second. Once built, the module records
 * itself as the current instance and, when the MBAS module is active, places a hook in the shared
 * DMIBase so that other code can reach VMRegistraDettaglioMulti. The destructor undoes both
 * registrations, but only where they still point to the object being destroyed.
 */
#include "erp/apparel/dmis_mbas.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "erp/servizi_erp.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/parametri.h"
#include "data/query.h"

#include <QPointer>

namespace
{
// The instance DMIMBas() hands out. Being a QPointer it does not own the module, and the
// constructor overwrites it, so the module built last is the current one.
QPointer<TDMIMBas> FDMIMBas;

// Short names for the dataset kinds, used to keep the rows of the definition table below readable.
constexpr TGenereDatasetModulo MBasLK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo MBasQY = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo MBasSQ = TGenereDatasetModulo::SQL;
constexpr TGenereDatasetModulo MBasCT = TGenereDatasetModulo::TabellaClient;
constexpr TGenereDatasetModulo MBasSP = TGenereDatasetModulo::Procedura;
constexpr TGenereDatasetModulo MBasCD = TGenereDatasetModulo::DatasetClient;

// The hook the company context holds: a type of its own, so that the module going away can tell
// whether the hook in place is still its own.
struct TAggancioMBas {
    // A plain pointer without ownership, and the call operator does not test it. It stays valid
    // because the module's destructor removes the hook that carries its own address.
    TDMIMBas *Modulo = nullptr;
    bool operator()(int TipoDoc, int TipoOp, TDataSet *tTesta) const
    {
        return Modulo->VMRegistraDettaglioMulti(TipoDoc, TipoOp, tTesta);
    }
};

// The declared parameters of the procedures: name:kind(S text, I integer, F float, D date):direction
// (ret, io, or input when absent), in their order.
struct TParametriProceduraMBas {
    const char *Dataset;
    const char *Parametri;
};

// Builds the parameter list of spVMGetPrezzi in the format above: the return value, thirteen
// inputs, the in/out currency @RetDivisa and then twenty in/out prices, 35 entries in total.
QString ParametriPrezzi()
{
    QString s = QStringLiteral("@RETURN_VALUE:I:ret;@IdProdotto:S;@IdVariante:S;@IdTaglia:S;@DataDoc:D;@IdContoTp:S;"
                               "@IdConto:S;@IdDivisaGes:S;@IdDivisa:S;@IdListino:S;@PrezzoBase:F;@IdUm:S;@Quantita:F;"
                               "@FattConv:F;@RetDivisa:S:io");
    // The number is padded to two digits, so i = 3 adds ;@Prezzo03:F:io and i = 20 adds
    // ;@Prezzo20:F:io. The leading semicolon continues the list begun above, which ends without
    // one.
    for (int i = 1; i <= 20; ++i)
        s += QStringLiteral(";@Prezzo%1:F:io").arg(i, 2, 10, QLatin1Char('0'));
    return s;
}

}  // namespace

// The table from which the constructor creates the module's datasets. Nome is the key used later
// to fetch one, so a renamed entry must be renamed in the document table and in the constructor
// too: their lookups skip a name that is not found, and its parameters or fields would silently
// stay undeclared.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetMBas()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. Some statements carry rules of their own: qGetPosizioneTaglia turns the 1-based
    // NumSequenza into a 0-based position, so sequence 1 gives 0; qSelProt leaves out licences
    // whose NumOrdine is 0; qImpostaTaglia uses left joins, so an existing product still returns a
    // row, with null columns, when no size matches. Entries with the alias LocalDatabase are
    // marked apart from those that name no alias.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkVMDimensioniT", .Genere = MBasLK, .Tabella = "VMDimensioniT"},
        {.Nome = "lkVMDimensioni", .Genere = MBasLK, .Tabella = "VMDimensioni"},
        {.Nome = "lkVMDimensioniDSC", .Genere = MBasLK, .Tabella = "VMDimensioniDSC"},
        {.Nome = "lkVMNazioniTaglie", .Genere = MBasLK, .Tabella = "VMNazioniTaglie"},
        {.Nome = "lkVMStagioniTipi", .Genere = MBasLK, .Tabella = "VMStagioniTipi"},
        {.Nome = "lkVMMateriali", .Genere = MBasLK, .Tabella = "VMMateriali"},
        {.Nome = "lkVMCollezioni", .Genere = MBasLK, .Tabella = "VMCollezioni"},
        {.Nome = "lkVMComposizioni", .Genere = MBasLK, .Tabella = "VMComposizioni"},
        {.Nome = "lkVMFornitoriSigle", .Genere = MBasLK, .Tabella = "VMFornitoriSigle"},
        {.Nome = "lkVMStagioni", .Genere = MBasLK, .Tabella = "VMStagioni"},
        {.Nome = "lkVMSettori", .Genere = MBasLK, .Tabella = "VMSettori"},
        {.Nome = "lkVMSettoriD", .Genere = MBasLK, .Tabella = "VMSettoriD"},
        {.Nome = "lkVMDimensioniD", .Genere = MBasLK, .Tabella = "VMDimensioniD"},
        {.Nome = "qVMStrSettore",
         .Genere = MBasQY,
         .Sql = "SELECT T.IdSettore, T.DsSettore, S.NumSequenza, S.IdDimensioneT, D.Lunghezza, D.DsDimensioneT\n"
                "FROM VMSettori T\n"
                "INNER JOIN VMSettoriD S ON ( S.IdSettore = T.IdSettore )\n"
                "INNER JOIN VMDimensioniT D ON ( D.IdDimensioneT = S.IdDimensioneT AND D.FlTipoStruttura = 0 )\n"
                "WHERE S.IdSettore = :IdSettore\n"
                "ORDER BY NumSequenza"},
        {.Nome = "qVMStrVariante",
         .Genere = MBasQY,
         .Sql = "SELECT S.IdDimensioneT, S.IdDimensione, D.Barcode\n"
                "FROM VMVariantiStr S\n"
                "INNER JOIN VMDimensioni D ON D.IdDimensioneT = S.IdDimensioneT AND D.IdDimensione = S.IdDimensione\n"
                "WHERE S.IdVariante = :IdVariante\n"
                "ORDER BY S.NumSequenza"},
        // The licences are read and raised by their own statements; the table is here for the
        // suite's forms, applied at once.
        {.Nome = "tProtBarcode", .Genere = MBasCT, .Tabella = "ProtBarcode", .Chiave = "NumLicenza"},
        {.Nome = "cdsLeggiBarcode", .Genere = MBasCD},
        {.Nome = "qSelProt",
         .Genere = MBasQY,
         .Sql = "SELECT *\n"
                "FROM ProtBarcode\n"
                "WHERE TipoCodice = :TipoBC AND NumOrdine <> 0\n"
                "ORDER BY NumOrdine, NumLicenza"},
        {.Nome = "qDimensioniD",
         .Genere = MBasQY,
         .Sql = "SELECT T.NumSequenza, T.IdDimensioneD, D.Barcode, D.DsDimensioneD\n"
                "FROM VMDimensioniD T\n"
                "INNER JOIN VMDimensioniDSC D ON D.IdDimensioneD = T.IdDimensioneD\n"
                "WHERE T.IdDimensioneT = :Tipo AND T.IdDimensione = :Codice\n"
                "ORDER BY T.NumSequenza"},
        {.Nome = "spVMGetPrezzi", .Genere = MBasSP, .Tabella = "spVMGetPrezzi"},
        {.Nome = "qGetPosizioneTaglia",
         .Genere = MBasQY,
         .Sql = "SELECT ( NumSequenza - 1 )\n"
                "FROM VMDimensioniD\n"
                "WHERE IdDimensioneT = :IdDimensioneT AND IdDimensione = :IdDImensione AND IdDimensioneD = :IdDimensioneD"},
        {.Nome = "qSelStagione", .Genere = MBasQY, .Sql = "SELECT IdStagione\nFROM VMStagioni\n{WHERE XWHERE}"},
        {.Nome = "qAppo", .Genere = MBasQY},
        {.Nome = "TRSVMFornitoriSigle", .Genere = MBasCT, .Tabella = "VMFornitoriSigle", .Chiave = "IdConto",
         .FiltroVuoto = "IdConto = ''"},
        {.Nome = "qDuplicaVarianti",
         .Genere = MBasQY,
         .Sql = "SELECT IdVariante\n"
                "FROM VariantiArticoli\n"
                "WHERE IdProdotto = :IdProdottoBase\n"
                " AND ( :IdVarianteBase = '' OR IdVariante = :IdVarianteBase )"},
        {.Nome = "TRSArticoliCliFor", .Genere = MBasCT, .Tabella = "ArticoliCliFor", .Chiave = "KArtCF",
         .FiltroVuoto = "KArtCF = -1"},
        {.Nome = "TRSVMVariantiBC", .Genere = MBasCT, .Tabella = "VMVariantiBC", .Chiave = "KVMVariantiBC",
         .FiltroVuoto = "KVMVariantiBC = -1"},
        {.Nome = "TRSVMDimensioniSCM", .Genere = MBasCT, .Tabella = "VMDimensioniSCM",
         .Chiave = "IdProdotto;IdDimensioneT;IdDimensione;IdDimensioneD;IdListino",
         .FiltroVuoto = "IdProdotto = ''"},
        {.Nome = "TRSVMVariantiSCM", .Genere = MBasCT, .Tabella = "VMVariantiSCM",
         .Chiave = "IdProdotto;IdVariante;IdListino", .FiltroVuoto = "IdProdotto = ''"},
        {.Nome = "TRSVariantiArticoli", .Genere = MBasCT, .Tabella = "VariantiArticoli",
         .Chiave = "IdProdotto;IdVariante", .FiltroVuoto = "IdVariante = ''"},
        {.Nome = "qDuplicaSCM", .Genere = MBasQY},
        {.Nome = "qRicercaVariantiBC", .Genere = MBasQY},
        {.Nome = "qOrdiniBCTmp", .Genere = MBasQY, .Alias = "LocalDatabase"},
        {.Nome = "spMORCCreaDettaglio", .Genere = MBasSP, .Tabella = "spVMOrdiniCliRigheDTG_Crea"},
        {.Nome = "spMOFCCreaDettaglio", .Genere = MBasSP, .Tabella = "spVMOfferteCliRigheDTG_Crea"},
        {.Nome = "spMORFCreaDettaglio", .Genere = MBasSP, .Tabella = "spVMOrdiniForRigheDTG_Crea"},
        {.Nome = "spMVENCreaDettaglioB", .Genere = MBasSP, .Tabella = "spVMBolleCliRigheDTG_Crea"},
        {.Nome = "spMVENCreaDettaglioF", .Genere = MBasSP, .Tabella = "spVMFattureCliRigheDTG_Crea"},
        {.Nome = "spMACQCreaDettaglioB", .Genere = MBasSP, .Tabella = "spVMBolleForRigheDTG_Crea"},
        {.Nome = "spMACQCreaDettaglioF", .Genere = MBasSP, .Tabella = "spVMFattureForRigheDTG_Crea"},
        {.Nome = "spMPKGCreaDettaglio", .Genere = MBasSP, .Tabella = "spVMPackingRigheDTG_Crea"},
        {.Nome = "spMVEDCreaDettaglio", .Genere = MBasSP, .Tabella = "spVMVenditeDettRDTG_Crea"},
        {.Nome = "spMPKGCreaDettaglioColli", .Genere = MBasSP, .Tabella = "spVMPackingColliDTG_Crea"},
        {.Nome = "spMMAGCreaDettaglio", .Genere = MBasSP, .Tabella = "spVMMovMagazzinoDTG_Crea"},
        {.Nome = "qImpostaTaglia",
         .Genere = MBasQY,
         .Sql = "SELECT D.NumSequenza, DD.DsDimensioneD, DSC.DsDimensioneD AS DsDimensioneTaglia\n"
                "FROM Articoli A\n"
                "LEFT JOIN VMSettori S ON S.IdSettore = A.IdSettore\n"
                "LEFT JOIN VMDimensioniT DT ON DT.IdDimensioneT = S.IdDimensioneT AND FlTipoStruttura = 1\n"
                "LEFT JOIN VMDimensioni R ON R.IdDimensioneT = DT.IdDimensioneT AND R.IdDimensione = :IdDimensione\n"
                "LEFT JOIN VMDimensioniD D ON D.IdDimensioneT = DT.IdDimensioneT AND D.IdDimensione = R.IdDimensione\n"
                "LEFT JOIN VMDimensioniDSC DD ON DD.IdDimensioneD = D.IdDimensioneD\n"
                "LEFT JOIN VMDimensioniDC DC ON DC.IdDimensioneD = DD.IdDimensioneD \n"
                "AND DC.IdNazioneTaglia = :IdNazioneTaglia\n"
                "LEFT JOIN VMDimensioniDSC DSC ON DSC.IdDimensioneD = DC.IdDimensioneDC \n"
                "WHERE A.IdProdotto = :IdProdotto "},
        {.Nome = "XSQLCheckDuplBarcode", .Genere = MBasSQ},
        {.Nome = "XSQLTestPrezzoR", .Genere = MBasSQ, .Alias = "LocalDatabase"},
        {.Nome = "XSQLTestPrezzoRD", .Genere = MBasSQ, .Alias = "LocalDatabase"},
    };
    return elenco;
}

// Ties each document code to its header key, its detail table, the dataset and stored procedure
// that create the detail, and the document's row table with its key. The dataset name must equal a
// Nome in DefinizioniDatasetMBas, and the procedure name the Tabella given there.
const std::vector<TDocDettaglioMulti> &DocumentiDettaglioMulti()
{
    // The codes are not contiguous: 5 and 7 to 9 have no row, so a code must be searched for and
    // not used as an index. Code 99, the warehouse movements, has an empty header key because its
    // procedure is called with a fiscal year and protocol number instead.
    static const std::vector<TDocDettaglioMulti> elenco = {
        {0, "KBolleCliT", "VMBolleCliRigheDTG", "spMVENCreaDettaglioB", "spVMBolleCliRigheDTG_Crea", "BolleCliRighe",
         "KBolleCliR"},
        {1, "KFattCliT", "VMFattureCliRigheDTG", "spMVENCreaDettaglioF", "spVMFattureCliRigheDTG_Crea",
         "FattureCliRighe", "KFattCliR"},
        {2, "KOrdiniCliT", "VMOrdiniCliRigheDTG", "spMORCCreaDettaglio", "spVMOrdiniCliRigheDTG_Crea", "OrdiniCliRighe",
         "KOrdiniCliR"},
        {3, "KPackingT", "VMPackingRigheDTG", "spMPKGCreaDettaglio", "spVMPackingRigheDTG_Crea", "PackingRighe",
         "KPackingR"},
        {4, "KOfferteCliT", "VMOfferteCliRigheDTG", "spMOFCCreaDettaglio", "spVMOfferteCliRigheDTG_Crea",
         "OfferteCliRighe", "KOfferteCliR"},
        {6, "KVenditaDettT", "VMVenditeDettRDTG", "spMVEDCreaDettaglio", "spVMVenditeDettRDTG_Crea", "VenditeDettR",
         "KVenditaDettR"},
        {10, "KBolleForT", "VMBolleForRigheDTG", "spMACQCreaDettaglioB", "spVMBolleForRigheDTG_Crea", "BolleForRighe",
         "KBolleForR"},
        {11, "KFattForT", "VMFattureForRigheDTG", "spMACQCreaDettaglioF", "spVMFattureForRigheDTG_Crea",
         "FattureForRighe", "KFattForR"},
        {12, "KOrdiniForT", "VMOrdiniForRigheDTG", "spMORFCreaDettaglio", "spVMOrdiniForRigheDTG_Crea",
         "OrdiniForRighe", "KOrdiniForR"},
        {99, "", "VMMovMagazzinoDTG", "spMMAGCreaDettaglio", "spVMMovMagazzinoDTG_Crea", "MovMagazzino", "KMovMag"},
    };
    return elenco;
}

// Finds the row by comparing codes one after the other. TipoDoc 12 returns the supplier order row,
// while 5 matches nothing and returns null, so callers must test the result. The pointer leads
// into the static table and must not be deleted.
const TDocDettaglioMulti *DocumentoDettaglioMulti(int TipoDoc)
{
    for (const TDocDettaglioMulti &d : DocumentiDettaglioMulti())
        if (d.TipoDoc == TipoDoc)
            return &d;
    return nullptr;
}

TDMIMBas::TDMIMBas(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIMBas"));
    // The lambda defers the choice of connection: Database() is evaluated when the datasets ask
    // for it, not fixed here. It captures this, so the datasets must not outlive the module.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetMBas(), [this] { return Database(); });
    if (TXClientDataSet *c = FDataSet->DatasetClient(QStringLiteral("cdsLeggiBarcode"))) {
        // The scanned barcodes are held in a client dataset with no table behind it, so its fields
        // have to be defined by hand. They come before the index, which refers to them by name.
        c->FieldDefs.Add(QStringLiteral("NumLicenza"), ftString, 10);
        c->FieldDefs.Add(QStringLiteral("Barcode"), ftString, 22);
        c->SetIndexFieldNames(QStringLiteral("NumLicenza;Barcode"));
    }
    // The procedures' parameters as the company database declares them.
    const QString testa = QStringLiteral("@RETURN_VALUE:I:ret;@KTesta:I");
    // Asks FDataSet directly and not through this class's Procedura, which would throw without a
    // company connection; the parameters can thus be declared before one exists. Code 99 takes
    // @Esercizio and @Protocollo, the other codes the single header key @KTesta.
    for (const TDocDettaglioMulti &d : DocumentiDettaglioMulti())
        if (TXStoredProc *sp = FDataSet->Procedura(QLatin1String(d.Dataset)))
            DichiaraParametriProceduraErp(sp->Params(), d.TipoDoc == 99
                                                    ? QStringLiteral("@RETURN_VALUE:I:ret;@Esercizio:I;@Protocollo:I")
                                                    : testa);
    // The packing colli procedure has no row in the document table, so the loop above does not
    // reach it and it is declared here, with the same header key parameter.
    if (TXStoredProc *sp = FDataSet->Procedura(QStringLiteral("spMPKGCreaDettaglioColli")))
        DichiaraParametriProceduraErp(sp->Params(), testa);
    if (TXStoredProc *sp = FDataSet->Procedura(QStringLiteral("spVMGetPrezzi")))
        DichiaraParametriProceduraErp(sp->Params(), ParametriPrezzi());
    // A static initialiser runs once per process, so building the module a second time does not
    // register the procedures again. The comma operator only supplies a value to store.
    static const bool procedure = (RegistraProcedureMBasSQLite(), true);
    (void)procedure;
    // Recorded before XDataModuleCreate, so DMIMBas() already answers with this object while the
    // hook is being installed.
    FDMIMBas = this;
    XDataModuleCreate();
}

TDMIMBas::~TDMIMBas()
{
    // target returns null unless the stored callable is exactly a TAggancioMBas. Together with the
    // pointer comparison this leaves alone a hook set by other code or by a newer instance of this
    // module. DMIBase itself may already be gone, hence the outer test.
    if (DMIBase)
        if (const auto *h = DMIBase->fnVMProtoRegDettMulti.target<TAggancioMBas>(); h && h->Modulo == this)
            DMIBase->fnVMProtoRegDettMulti = nullptr;
    // The QPointer would clear itself only later, in the QObject destructor. Clearing it here
    // keeps DMIMBas() from returning a half-destroyed module, and the comparison spares a newer
    // instance.
    if (FDMIMBas == this)
        FDMIMBas = nullptr;
    // Released while the module's other members still exist, since the datasets hold a lambda that
    // calls back into Database().
    FDataSet.reset();
}

// Null before the first module is built and after the current one is destroyed, so callers should
// test the result.
TDMIMBas *DMIMBas() { return FDMIMBas; }

TXDatabase *TDMIMBas::Database() const { return DatabaseModulo(FDatabase); }

// Without DMIBase or with MBAS inactive the hook is left as it was. DMIBase therefore has to exist
// before this module is built, because nothing here tries again later. An earlier hook is
// replaced, not chained.
void TDMIMBas::XDataModuleCreate()
{
    if (DMIBase && ModuloAttivo(QStringLiteral("MBAS")))
        DMIBase->fnVMProtoRegDettMulti = TAggancioMBas{this};
}

// Fetches a procedure dataset ready for use or throws EXError, so callers need no null test. An
// unknown name and a missing company connection give different messages. Only the presence of a
// database is checked, not whether it is open.
TXStoredProc *TDMIMBas::Procedura(const QString &nome)
{
    TXStoredProc *sp = FDataSet->Procedura(nome);
    if (!sp)
        throw EXError(QStringLiteral("Dataset non trovato: ") + nome);
    if (!sp->Database())
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    return sp;
}
