// The generator's frame and driver: the module's datasets and settings, the single instance and
// the run over the prepared heads, rows and details.
#include "documents/sales/generatore/genera_documenti.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/routine_dataset.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QCoreApplication>
#include <QPointer>
#include <cmath>

namespace
{
// A QPointer goes back to null by itself when the application object destroys the module at
// shutdown, so Instance() can test it and never hands out a dangling pointer.
QPointer<TDMIGeneraDocumenti> FIstanza;

constexpr TGenereDatasetModulo GCT = TGenereDatasetModulo::TabellaClient;
constexpr TGenereDatasetModulo GSQ = TGenereDatasetModulo::SQL;
constexpr TGenereDatasetModulo GQY = TGenereDatasetModulo::Query;

// The names given here are the ones code asks for as text: AggiornaTestaDoc, for instance, takes
// "qRigheDoc", "TRSQAppo" and the "...TotC" tables through DataSetModulo. A renamed entry still
// compiles and then yields a null dataset at run time, so change both sides together.
const std::vector<TDefDatasetModulo> &DefinizioniGeneraDocumenti()
{
    // Built once, on the first call, and returned by reference: the list outlives each module made
    // from it, also after RilasciaIstanza and a new Instance().
    static const std::vector<TDefDatasetModulo> d = {
        {.Nome = "TRSOrdiniTC", .Genere = GCT, .Tabella = "OrdiniCliTeste", .Chiave = "KOrdiniCliT", .FiltroVuoto = "KOrdiniCliT = -1"},
        {.Nome = "TRSOrdiniRC", .Genere = GCT, .Tabella = "OrdiniCliRighe", .Chiave = "KOrdiniCliR", .FiltroVuoto = "KOrdiniCliR = -1"},
        {.Nome = "TRSOrdiniTotC", .Genere = GCT, .Tabella = "OrdiniCliTot", .FiltroVuoto = "KOrdiniCliT = -1"},
        {.Nome = "TRSDettQtaDoc", .Genere = GCT, .Tabella = "DettQtaDoc", .Chiave = "KDettQta", .FiltroVuoto = "KDettQta = -1"},
        {.Nome = "TRSProtDoc", .Genere = GCT, .Tabella = "ProtDocumenti", .FiltroVuoto = "Anno = -1"},
        {.Nome = "TRSEsistenzeArt", .Genere = GCT, .Tabella = "EsistenzeArt", .FiltroVuoto = "IdProdotto = ''"},
        {.Nome = "TRSLottiSaldi", .Genere = GCT, .Tabella = "LottiSaldi", .FiltroVuoto = "IdProdotto = ''"},
        {.Nome = "TRSMovMag", .Genere = GCT, .Tabella = "MovMagazzino", .Chiave = "KMovMag", .FiltroVuoto = "KMovMag = -1"},
        {.Nome = "TRSMovMagD", .Genere = GCT, .Tabella = "MovMagazzinoD", .FiltroVuoto = "KMovMag = -1"},
        {.Nome = "TRSPartiteMaga", .Genere = GCT, .Tabella = "PartiteMaga", .FiltroVuoto = "IdProdotto=''"},
        {.Nome = "TRSMovMagT", .Genere = GCT, .Tabella = "MovMagazzinoT", .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "TRSProtIVA", .Genere = GCT, .Tabella = "ProtIva", .FiltroVuoto = "Anno = -1"},
        {.Nome = "TRSBolleTC", .Genere = GCT, .Tabella = "BolleCliTeste", .Chiave = "KBolleCliT", .FiltroVuoto = "KBolleCliT = -1"},
        {.Nome = "TRSBolleRC", .Genere = GCT, .Tabella = "BolleCliRighe", .FiltroVuoto = "KBolleCliR = -1"},
        {.Nome = "TRSBolleTotC", .Genere = GCT, .Tabella = "BolleCliTot", .FiltroVuoto = "KBolleCliT = -1"},
        {.Nome = "TRSFattureTC", .Genere = GCT, .Tabella = "FattureCliTeste", .Chiave = "KFattCliT", .FiltroVuoto = "KFattCliT = -1"},
        {.Nome = "TRSFattureRC", .Genere = GCT, .Tabella = "FattureCliRighe", .FiltroVuoto = "KFattCliR = -1"},
        {.Nome = "TRSFattureTotC", .Genere = GCT, .Tabella = "FattureCliTot", .FiltroVuoto = "KFattCliT = -1"},
        {.Nome = "TRSOfferteTC", .Genere = GCT, .Tabella = "OfferteCliTeste", .Chiave = "KOfferteCliT", .FiltroVuoto = "KOfferteCliT = -1"},
        {.Nome = "TRSOfferteRC", .Genere = GCT, .Tabella = "OfferteCliRighe", .Chiave = "KOfferteCliR", .FiltroVuoto = "KOfferteCliR = -1"},
        {.Nome = "TRSOfferteTotC", .Genere = GCT, .Tabella = "OfferteCliTot", .Chiave = "KOfferteCliT;TipoRecord;Progressivo",
         .FiltroVuoto = "KOfferteCliT = -1"},
        {.Nome = "TRSProtMagazzino", .Genere = GCT, .Tabella = "ProtMagazzino", .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "TRSLotti", .Genere = GCT, .Tabella = "Lotti", .Chiave = "IdProdotto;IdLotto", .FiltroVuoto = "IdLotto = ''"},
        {.Nome = "TRSQAppo", .Genere = GQY},
        {.Nome = "qRigheDoc", .Genere = GQY},
        // What the driver reads of products, lotti, movement causals and the movement just written.
        {.Nome = "sqlArticolo", .Genere = GSQ, .Sql = "SELECT FlGesLotti, FlGesVarianti FROM Articoli WHERE IdProdotto = :IdProdotto"},
        {.Nome = "sqlLotto", .Genere = GSQ,
         .Sql = "SELECT IdLotto FROM Lotti WHERE IdProdotto = :IdProdotto AND IdLotto = :IdLotto"},
        {.Nome = "sqlCausaleMag", .Genere = GSQ,
         .Sql = "SELECT FlClasse, IdContropartita FROM CausaliMagaz WHERE IdCausale = :IdCausale"},
        {.Nome = "sqlPartita", .Genere = GSQ,
         .Sql = "SELECT Partita FROM PartiteMaga WHERE Partita = :Partita AND IdProdotto = :IdProdotto"},
        {.Nome = "sqlMovimento", .Genere = GSQ, .Sql = "SELECT * FROM MovMagazzino WHERE KMovMag = :KMovMag"},
    };
    return d;
}

// Reads one number of the company settings. Without a loaded company configuration it answers
// predefinito instead of failing, so InitVariabiliCFG then leaves the switches off and the numbers
// at 0.
int ConfigIntero(const char *modulo, const char *numero, const char *chiave, int predefinito = 0)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero),
                                                   QLatin1String(chiave), predefinito)
                       : predefinito;
}
} // namespace

// What the driver needs of a kind.
struct TDMIGeneraDocumenti::TTipoElab {
    // -1 is no kind at all, because 0 is a real one (delivery notes); a struct left unfilled is
    // therefore not mistaken for a delivery note.
    int Tipo = -1;
    QString Nome;
    QString Parola; // the word of the error texts
    // These datasets are borrowed: the struct has no destructor and frees none of them, so it must
    // not outlive the module that holds them.
    TDataSet *Testa = nullptr;
    TDataSet *Righe = nullptr;
    TDataSet *Proto = nullptr;
    QString ChiaveT;
    QString ChiaveR;
    QString CampoQta;
    // Warehouse movements are kind 99; the sales documents keep their own small numbers, such as 0
    // for delivery notes and 1 for invoices.
    bool Magazzino() const { return Tipo == 99; }
};

TDMIGeneraDocumenti::TDMIGeneraDocumenti(QObject *owner) : TXKP7DataModule(owner)
{
    setObjectName(QStringLiteral("DMIGeneraDocumenti"));
    // The connection is handed over as a function and not as a value: at this point SetDatabase
    // cannot have been called yet, so a pointer taken now would miss the connection given later.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniGeneraDocumenti(), [this] { return Database(); });
}

TDMIGeneraDocumenti::~TDMIGeneraDocumenti() = default;

TDMIGeneraDocumenti *TDMIGeneraDocumenti::Instance()
{
    // True on the first call and also after the module has been destroyed, by RilasciaIstanza or
    // with its owner; in both cases a new module is made, with its settings back at their
    // defaults.
    if (!FIstanza)
        FIstanza = CreaKP7DataModule<TDMIGeneraDocumenti>(QCoreApplication::instance());
    return FIstanza;
}

void TDMIGeneraDocumenti::RilasciaIstanza()
{
    // Deleting a null pointer does nothing, so a call with no module present, or a second call, is
    // harmless. Pointers that callers kept from Instance() are dangling afterwards.
    delete FIstanza.data();
    FIstanza = nullptr;
}

// DatabaseModulo is asked again at each call, so a connection set later through SetDatabase is
// taken into account without rebuilding the module.
TXDatabase *TDMIGeneraDocumenti::Database() const { return DatabaseModulo(FDatabase); }

void TDMIGeneraDocumenti::InitVariabiliCFG()
{
    // The reset must come before the two flags below: done after them, it could wipe what was just
    // read. It also drops the agents that the rows of the previous head left in the record.
    ProvvInfo.Inizializza();
    // Switches become true for whatever value differs from 0, so a setting of 2 counts as on,
    // while NumDayVal, TipoRigoPS and GesDateComp keep the number itself. CompletaTestaDoc and the
    // row steps depend on these two flags, hence the loading before a head is completed.
    ProvvInfo.FlProvvRigo = ConfigIntero("BPRA", "01", "FlProvvRigo") != 0;
    ProvvInfo.FlAgentiRigo = ConfigIntero("BPRA", "01", "FlAgentiRigo") != 0;
    FlGesContropart = ConfigIntero("SVEN", "01", "FlGesContropart") != 0;
    NumDayVal = ConfigIntero("SOFC", "01", "NumDayVal");
    SOFC_FlImportaDSEstesa = ConfigIntero("SOFC", "01", "FlImportaDsEstesa") != 0;
    GesFornitore = ConfigIntero("SBAS", "01", "FlFornitoreOffOrd") != 0;
    SORC_FlImportaDSEstesa = ConfigIntero("SORC", "01", "FlImportaDsEstesa") != 0;
    SVEN_FlImportaDSEstesa = ConfigIntero("SVEN", "01", "FlImportaDsEstesa") != 0;
    TipoRigoPS = ConfigIntero("SBAS", "01", "TipoRigoPS");
    FlDettCosti = ConfigIntero("SVEN", "01", "FlGesDettCosti") != 0;
    GesDateComp = ConfigIntero("SVEN", "01", "FlDateComp");
}

// --- the movement steps

// Nothing of the head is left to do once its rows are written.
bool TDMIGeneraDocumenti::AggiornaDatiTestaMAG(TDataSet *) { return true; }
