/*
 * Sets up the data module that brings the documents, customers and collections of a sales-force
 * device into the company's tables, and runs that import. A static list describes the datasets by
 * name, kind and statement; the constructor builds them from it, and the import steps reach them
 * by name through the module. The latest module built is also kept in a file-wide pointer, which
 * DMISFvb hands out until that module is destroyed. Beside this stand the list of customer fields,
 * a snapshot of the company settings, and small helpers for filling empty fields, cutting times
 * off dates and padding text.
 */
#include "erp/salesforce/dmis_fvb.h"

#include "context/config/config_bbas00.h"
#include "context/config/config_bbas04.h"
#include "context/config/config_bpra01.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sfvb01.h"
#include "context/config/config_sfvr01.h"
#include "context/config/config_sfvt01.h"
#include "context/config/config_slot01.h"
#include "context/config/config_spar01.h"
#include "context/routine_dataset.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

#include <cmath>

namespace
{
// A QPointer turns null by itself when the QObject goes, so it cannot be left dangling. It does
// not own the module.
QPointer<TDMISFvb> FDMISFvb;

// Short names for the dataset kinds, to keep the long list below readable.
constexpr TGenereDatasetModulo FvbLK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo FvbQY = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo FvbSQ = TGenereDatasetModulo::SQL;
constexpr TGenereDatasetModulo FvbCT = TGenereDatasetModulo::TabellaClient;
constexpr TGenereDatasetModulo FvbCD = TGenereDatasetModulo::DatasetClient;

// Short names for the uses a customer field can have, for the list in CampiClientiFvb.
constexpr TUsoCampoClienteFvb FvbChiave = TUsoCampoClienteFvb::ChiaveDispositivo;
constexpr TUsoCampoClienteFvb FvbAnag = TUsoCampoClienteFvb::Anagrafica;
constexpr TUsoCampoClienteFvb FvbFV = TUsoCampoClienteFvb::ForzaVendita;

// CopiaCampoSeVuoto and TroncaDate leave this field alone whatever its type. Case is ignored, so
// the spelling of the column does not matter.
bool FvbRowVersion(const TField *f) { return f->FieldName().compare(QLatin1String("ZEVRowVersion"), Qt::CaseInsensitive) == 0; }
}  // namespace

// Built on the first call and then shared for the life of the program. Nome is the key by which
// the rest of the module asks for a dataset, so renaming an entry means changing the places that
// use it. Lookups need just a table; client datasets and most queries carry their statement;
// client tables add a key and, in FiltroVuoto, a condition on one field of that key. The cds
// statements are tied to one IdDispositivo, so a run sees that device's rows alone, and they
// rename the keys to KTesta and KRiga, by which heads, rows and lot details are matched.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetFvb()
{
    // The statements of the collections' documents and of the posting are written by their
    // operations; QAggiornaKP7 runs the deletions the imports build.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkFVAgenti", .Genere = FvbLK, .Tabella = "FVAgenti"},
        {.Nome = "lkFVCategorie", .Genere = FvbLK, .Tabella = "FVCategorie"},
        {.Nome = "lkFVAutomezzi", .Genere = FvbLK, .Tabella = "FVAutomezzi"},
        {.Nome = "lkFVListeArticoli", .Genere = FvbLK, .Tabella = "FVListeArticoli"},
        {.Nome = "lkFvClienti", .Genere = FvbLK, .Tabella = "FVClienti"},
        {.Nome = "lkFVGiriVisite", .Genere = FvbLK, .Tabella = "FVGiriVisite"},
        {.Nome = "lkFvDispositivi", .Genere = FvbLK, .Tabella = "FVDispositivi"},
        {.Nome = "lkFVGiriVisiteT", .Genere = FvbLK, .Tabella = "FVGiriVisiteT"},
        {.Nome = "lkFVListeArticoliD", .Genere = FvbLK, .Tabella = "FVListeArticoliD"},
        {.Nome = "lkFVGiriVisiteD", .Genere = FvbLK, .Tabella = "FVGiriVisiteD"},
        {.Nome = "lkAgentiCausali", .Genere = FvbLK, .Tabella = "FVAgentiCausali"},
        {.Nome = "lkFVTipiImmagine", .Genere = FvbLK, .Tabella = "FVTipiImmagine"},
        {.Nome = "LkFVGruppiClienti", .Genere = FvbLK, .Tabella = "FVGruppiClienti"},
        {.Nome = "lkDispositivi", .Genere = FvbLK, .Tabella = "FVDispositivi"},
        {.Nome = "cdsClienti",
         .Genere = FvbCD,
         .Sql = "SELECT * \nFROM FVTMPClienti\nWHERE IdDispositivo = :IdDispositivo"},
        {.Nome = "cdsDocumentiT",
         .Genere = FvbCD,
         .Sql = "SELECT \n"
                "DT.KDocumentoT AS KTesta , \n"
                "DT.FlTipoDocumento as TipoDocumento ,\n"
                "DT.Anno,\n"
                "DT.Serie,\n"
                "DT.Numero AS NumeroDocumento ,\n"
                "DT.DataDocumento,\n"
                "DT.IdCausale,\n"
                "DT.IdCliente,\n"
                "DT.IdClienteTp,\n"
                "DT.IdClienteFatt,\n"
                "DT.IdDestinazione,\n"
                "DT.FlTipoDest,\n"
                "DT.ConsegnaMerce,\n"
                "DT.IdDivisa,\n"
                "DT.IdPagamento, \n"
                "DT.ScontoPagamento,\n"
                "DT.IdEsenzione,\n"
                "DT.Sconto1,\n"
                "DT.Sconto2,\n"
                "DT.Sconto3 ,\n"
                "DT.Sconto4,\n"
                "DT.Sconto5,\n"
                "DT.DataConsegna,\n"
                "DT.Note,\n"
                "DT.SpeseTrasporto,\n"
                "DT.SpeseImballo,\n"
                "DT.SpeseVarie,\n"
                "DT.SpeseIncasso,\n"
                "DT.Acconto,\n"
                "DT.NumDocAcconto,\n"
                "DT.TotImponibile,\n"
                "DT.TotIva,\n"
                "DT.TotDocumento,\n"
                "DT.IdUGCN,\n"
                "DT.Targa,\n"
                "DT.IdMagazzino,\n"
                "DT.TargaOrigine,\n"
                "DT.IdMagazzinoOrigine,\n"
                "DT.DataTrasporto,\n"
                "DT.OraTrasporto\n"
                "FROM\n"
                "FVTMPDocumentiT DT\n"
                "WHERE \n"
                "DT.IdDispositivo = :IdDispositivo"},
        {.Nome = "cdsDocumentiR",
         .Genere = FvbCD,
         .Sql = "SELECT\n"
                "DR.KDocumentoT AS KTesta,\n"
                "DR.KDocumentoR AS KRiga,\n"
                "DR.NumRiga,\n"
                "DR.TipoRigo,\n"
                "DR.IdProdotto,\n"
                "DR.Descrizione AS DsProdotto,\n"
                "DR.IdUm,\n"
                "DR.Quantita,\n"
                "DR.Prezzo,\n"
                "DR.Sconto1,\n"
                "DR.Sconto2,\n"
                "DR.Sconto3,\n"
                "DR.Sconto4,\n"
                "DR.Sconto5,\n"
                "DR.ImportoNN,\n"
                "DR.ImportoNetto,\n"
                "DR.IdIva,\n"
                "DR.DataConsegna,\n"
                "DR.Note01 AS Note,\n"
                "DR.IdVariante,\n"
                "DR.QuantitaDoc\n"
                "FROM FVTMPDocumentiR DR\n"
                "WHERE DR.IdDispositivo = :IdDispositivo"},
        {.Nome = "cdsDocumentiRDett",
         .Genere = FvbCD,
         .Sql = "DECLARE @IdDispositivo NVarchar(3)\n"
                "SET @IdDispositivo = :IdDispositivo\n"
                "\n"
                "SELECT \n"
                "DR.KDocumentoT AS KTesta,\n"
                "DD.KDocumentoR AS KRiga,\n"
                "DR.IdVariante,\n"
                "DD.IdLotto,\n"
                "DD.Quantita,\n"
                "DT.FlTipoDocumento AS TipoDocumento,\n"
                "DD.QuantitaDoc\n"
                "FROM FVTMPDocumentiD DD\n"
                "INNER JOIN FVTMPDocumentiR DR ON DR.KDocumentoR = DD.KDocumentoR AND DR.IdDispositivo = @IdDispositivo\n"
                "INNER JOIN FVTMPDocumentiT DT ON DT.KDocumentoT = DR.KDocumentoT AND DT.KDocumentoT = DR.KDocumentoT AND DT.IdDispositivo = @IdDispositivo\n"
                "WHERE DD.IdDispositivo = @IdDispositivo"},
        {.Nome = "cdsIncassi",
         .Genere = FvbCD,
         .Sql = "SELECT\n"
                "I.KIncasso,\n"
                "I.FlTipoOrigine,\n"
                "I.KRigo,\n"
                "ID.IdConto AS IdCliente,\n"
                "I.DataDocumento,\n"
                "I.DataScadenza,\n"
                "I.ImportoIncasso AS ImportoIncassato,\n"
                "I.IdTipoMovimento,\n"
                "ID.KIncassoDoc,\n"
                "ID.NumDocIncasso AS NumeroDocumento,\n"
                "ID.DataIncasso AS DataValuta,\n"
                "ID.DataIncasso,\n"
                "ID.ImportoAssegno,\n"
                "ID.Note\n"
                "FROM\n"
                "FVTMPIncassi I\n"
                "INNER JOIN FVDispositivi D ON I.IdDispositivo = D.IdDispositivo AND I.IdDispositivo = :IdDispositivo\n"
                "INNER JOIN FVTMPIncassiDoc ID ON ID.IdDispositivo = I.IdDispositivo AND ID.KIncassoDoc = I.KIncassoDoc"},
        {.Nome = "TRSClienti", .Genere = FvbCT, .Tabella = "Clienti", .Chiave = "IdContoTp;IdConto",
         .FiltroVuoto = "IdContoTp = ''"},
        {.Nome = "TRSDestinazioni", .Genere = FvbCT, .Tabella = "Destinazioni",
         .Chiave = "IdContoTp;IdConto;IdDestinazione", .FiltroVuoto = "IdContoTp = ''"},
        {.Nome = "TRSFVClienti", .Genere = FvbCT, .Tabella = "FVClienti", .Chiave = "IdConto;IdDestinazione",
         .FiltroVuoto = "IdConto = ''"},
        {.Nome = "TRSFVDocumentiElab", .Genere = FvbCT, .Tabella = "FVDocumentiElab",
         .Chiave = "IdDispositivo;FlTipoDocumento;Anno;Serie;Numero", .FiltroVuoto = "IdDispositivo = ''"},
        {.Nome = "TRSLotti", .Genere = FvbCT, .Tabella = "Lotti", .Chiave = "IdProdotto;IdLotto",
         .FiltroVuoto = "IdLotto = ''"},
        {.Nome = "TRSInventarioGiacT", .Genere = FvbCT, .Tabella = "InventarioGiacT", .Chiave = "IdCodInventario",
         .FiltroVuoto = "IdCodInventario = ''"},
        {.Nome = "TRSInventarioGiac", .Genere = FvbCT, .Tabella = "InventarioGiac",
         .Sql = "SELECT *\nFROM InventarioGiac",
         .Chiave = "IdCodInventario;IdMagazzino;IdProdotto;IdVariante;IdLotto", .FiltroVuoto = "IdProdotto = ''"},
        {.Nome = "TRSBolleTC", .Genere = FvbCT, .Tabella = "BolleCliTeste", .Chiave = "KBolleCliT",
         .FiltroVuoto = "KBolleCliT = -1"},
        {.Nome = "TRSBolleTotC", .Genere = FvbCT, .Tabella = "BolleCliTot", .Chiave = "KBolleCliT;TipoRecord;Progressivo",
         .FiltroVuoto = "KBolleCliT = -1"},
        {.Nome = "TRSFattureTC", .Genere = FvbCT, .Tabella = "FattureCliTeste", .Chiave = "KFattCliT",
         .FiltroVuoto = "KFattCliT = -1"},
        {.Nome = "TRSFattureTotC", .Genere = FvbCT, .Tabella = "FattureCliTot",
         .Chiave = "KFattCliT;TipoRecord;Progressivo", .FiltroVuoto = "KFattCliT = -1"},
        {.Nome = "TRSScadenze", .Genere = FvbCT, .Tabella = "Scadenze", .Chiave = "KScadenze",
         .FiltroVuoto = "KScadenze = -1"},
        {.Nome = "TRSMovContabiliT", .Genere = FvbCT, .Tabella = "MovContabiliT", .Chiave = "KMovConT",
         .FiltroVuoto = "KMovConT = -1"},
        {.Nome = "TRSMovContabili", .Genere = FvbCT, .Tabella = "MovContabili", .Chiave = "KMovCon",
         .FiltroVuoto = "KMovCon = -1"},
        {.Nome = "TRSProtContabili", .Genere = FvbCT, .Tabella = "ProtContabili", .Chiave = "Esercizio",
         .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "TRSContiSaldi", .Genere = FvbCT, .Tabella = "ContiSaldi", .Chiave = "IdContoTp;IdConto;Esercizio",
         .FiltroVuoto = "IdContoTP = 'AX'"},
        {.Nome = "XSQLCheckClientePI",
         .Genere = FvbSQ,
         .Sql = "SELECT TOP 1 IdConto\nFROM Clienti\nWHERE IdIso = :Iso\nAND PartitaIva = :PIva\nAND IdStato < 10\n"
                "ORDER BY DataCreazione DESC"},
        {.Nome = "XSQLCheckClienteCF",
         .Genere = FvbSQ,
         .Sql = "SELECT TOP 1 IdConto\nFROM Clienti\nWHERE CodiceFiscale = :CodiceFiscale\nAND IdStato < 10\n"
                "ORDER BY DataCreazione DESC"},
        {.Nome = "XSQLCheckClienteRS",
         .Genere = FvbSQ,
         .Sql = "SELECT TOP 1 IdConto\nFROM Clienti\nWHERE RagioneSociale = :RagSoc\nAND DatiAggiuntivi = :DatiAgg\n"
                "AND Indirizzo = :Indirizzo\nAND Localita = :Localita\nAND IdStato < 10\nORDER BY DataCreazione DESC"},
        {.Nome = "QMastro",
         .Genere = FvbQY,
         .Sql = "SELECT MIN( IdMastro ), COUNT( IdMastro )\nFROM Mastri\nWHERE FlTipoMastro >= 1 AND FlTipoMastro <= 4"},
        {.Nome = "QMaxDestinazione",
         .Genere = FvbQY,
         .Sql = "SELECT MAX( IdDestinazione ) AS MaxDestinazione\nFROM Destinazioni\nWHERE IdContoTP = :Tipo\n"
                "AND IdConto = :Codice"},
        {.Nome = "qMaxCodice", .Genere = FvbQY, .Sql = "SELECT MAX( IdConto )\nFROM Clienti\nWHERE IdConto LIKE :Prefisso"},
        {.Nome = "qRigheDoc", .Genere = FvbQY},
        {.Nome = "TRSQAppo", .Genere = FvbQY},
        {.Nome = "qCheckRigheFatturate",
         .Genere = FvbQY,
         .Sql = "SELECT COUNT( KBolleCliR )\nFROM BolleCliRighe\nWHERE KBolleCliT = :KBolla AND FlGenFattura = 1"},
        {.Nome = "qSelDate", .Genere = FvbQY},
        {.Nome = "qSelScad", .Genere = FvbQY},
        {.Nome = "qSelScadDoc", .Genere = FvbQY},
        {.Nome = "XSQLInventario",
         .Genere = FvbSQ,
         .Sql = "SELECT DR.IdProdotto, DR.IdUm, DR.IdVariante, ISNULL( DD.IdLotto, '' ) AS IdLotto,\n"
                "SUM( COALESCE( DD.Quantita, DR.Quantita, 0 ) ) AS Esistenza\n"
                "FROM FVTMPDocumentiR DR\n"
                "LEFT JOIN FVTMPDocumentiD DD ON ( DD.KDocumentoR = DR.KDocumentoR AND DD.IdDispositivo = :IdDispositivo )\n"
                "WHERE DR.IdDispositivo = :IdDispositivo AND DR.KDocumentoT = :KTestaMov\n"
                "GROUP BY DR.IdProdotto, DR.IdUm, DR.IdVariante, DD.IdLotto"},
        {.Nome = "QAggiornaKP7", .Genere = FvbQY},
    };
    // In XSQLInventario the device condition on the lots sits in the LEFT JOIN, because in the
    // WHERE it would drop the rows without lots. COALESCE takes the lot's quantity when there is
    // one, otherwise the row's: a row of 10 with lots of 6 and 4 counts as 6 and 4, and one
    // without lots counts as 10 under an empty lot. In cdsDocumentiRDett the parameter is copied
    // into a variable, so it is bound once though the statement uses it three times.
    return elenco;
}

// The fields stand in groups: the device key first, then the master data, then the sales-force
// settings. What marks the use of a field is the third value of its entry, not its place, so a
// field added to a group needs the matching value too.
const std::vector<TCampoClienteFvb> &CampiClientiFvb()
{
    static const std::vector<TCampoClienteFvb> elenco = {
        {"IdContoTp", 2, FvbChiave},       {"IdConto", 8, FvbChiave},          {"IdDestinazione", 0, FvbChiave},
        {"RagioneSociale", 50, FvbAnag},   {"DatiAggiuntivi", 50, FvbAnag},    {"Indirizzo", 50, FvbAnag},
        {"Indirizzo2", 50, FvbAnag},       {"IdCap", 10, FvbAnag},             {"Localita", 50, FvbAnag},
        {"IdProvincia", 2, FvbAnag},       {"IdNazione", 3, FvbAnag},          {"IdIso", 2, FvbAnag},
        {"PartitaIVA", 30, FvbAnag},       {"CodiceFiscale", 16, FvbAnag},     {"IdStato", 0, FvbAnag},
        {"Telefono1", 25, FvbAnag},        {"Telefono2", 25, FvbAnag},         {"TelCellulare", 25, FvbAnag},
        {"TelFax", 25, FvbAnag},           {"EMail", 50, FvbAnag},             {"Referente", 50, FvbAnag},
        {"IdLingua", 0, FvbAnag},          {"IdPagamento", 3, FvbAnag},        {"IdDivisa", 3, FvbAnag},
        {"IdZona", 3, FvbAnag},            {"IdListino", 3, FvbAnag},          {"FlStPrezzoBolla", 0, FvbAnag},
        {"FlStProdotto", 0, FvbAnag},      {"IdEsenzione", 3, FvbAnag},        {"Sconto1", 0, FvbAnag},
        {"Sconto2", 0, FvbAnag},           {"Sconto3", 0, FvbAnag},            {"Sconto4", 0, FvbAnag},
        {"Sconto5", 0, FvbAnag},           {"ScontoRigo1", 0, FvbAnag},        {"ScontoRigo2", 0, FvbAnag},
        {"ScontoRigo3", 0, FvbAnag},       {"ScontoRigo4", 0, FvbAnag},        {"ScontoRigo5", 0, FvbAnag},
        {"Note01", -1, FvbAnag},           {"FlTipoDocumento", 0, FvbFV},      {"IdCausale", 3, FvbFV},
        {"FlTipoStampaDoc", 1, FvbFV},     {"FlContoCessioni", 0, FvbFV},      {"FlVariaPrezzi", 0, FvbFV},
        {"FlVariaSconti", 0, FvbFV},       {"OraVisita01Da", 0, FvbFV},        {"OraVisita01A", 0, FvbFV},
        {"OraVisita02Da", 0, FvbFV},       {"OraVisita02A", 0, FvbFV},         {"FlChiusura", 7, FvbFV},
        {"FlStLotti", 0, FvbFV},           {"IdUG", 36, FvbFV},
    };
    return elenco;
}

// Gathers settings from eight configuration sections into one plain structure, so the operations
// need not know which section a value comes from. The result is a copy: a later change to the
// configuration shows just after another call.
TImpostazioniFvb LeggiImpostazioniFvb()
{
    TImpostazioniFvb s;
    // With no company configuration the structure goes back with its initial values, and the
    // caller gets no other sign of it.
    if (!ConfigDitta)
        return s;
    const auto &b = ConfigDitta->SFVB01();
    s.IdMastro = b.IdMastro();
    s.IdTipoTrasporto = b.IdTipoTrasporto();
    s.FlCreaDestinazione = b.FlCreaDestinazione();
    s.FlVariaPrezzi = b.FlVariaPrezzi();
    s.FlVariaSconti = b.FlVariaSconti();
    s.FlDocAbituale = b.FlDocAbituale();
    s.IdCausaleDDT = b.IdCausaleDDT();
    s.IdCausaleFAT = b.IdCausaleFAT();
    s.IdDivisa = b.IdDivisa();
    s.MaxAbbuono = b.MaxAbbuono();
    s.IdTipoRicavo = b.IdTipoRicavo();
    s.IdContoRicavo = b.IdContoRicavo();
    s.TipoRigoResoScarto = b.TipoRigoResoScarto();
    s.IdCausaleRegInc = b.IdCausaleRegInc();
    // This section and SFVR01 below use the same names for the warehouse, the document number and
    // the invoice notes. The suffixes Vendita and Ordini keep the two sets apart, so the values
    // must not be crossed when a setting is added.
    const auto &t = ConfigDitta->SFVT01();
    s.IdMagazzinoVendita = t.IdMagazzino();
    s.IdMagazzinoScarti = t.IdMagazzinoScarti();
    s.FlUsaNumDocVendita = t.FlUsaNumDoc();
    s.FlImportaNoteFATVendita = t.FlImportaNoteFAT();
    const auto &r = ConfigDitta->SFVR01();
    s.IdMagazzinoOrdini = r.IdMagazzino();
    s.FlUsaNumDocOrdini = r.FlUsaNumDoc();
    s.FlIImportaNoteDDTOrdini = r.FlIImportaNoteDDT();
    s.FlImportaNoteFATOrdini = r.FlImportaNoteFAT();
    s.IdLottoBase = ConfigDitta->SLOT01().IdLottoBase();
    s.FlAgentiRigo = ConfigDitta->BPRA01().FlAgentiRigo();
    s.FlProvvRigo = ConfigDitta->BPRA01().FlProvvRigo();
    s.FlNormativaArt62 = ConfigDitta->BBAS00().FlNormativaArt62();
    const auto &c = ConfigDitta->BBAS04();
    s.NumCopieBolla = c.NumCopieBolla();
    s.NumCopieOrdCli = c.NumCopieOrdCli();
    s.NumCopieFattura = c.NumCopieFattura();
    s.NumCopiePacking = c.NumCopiePacking();
    s.NumCopieOffCli = c.NumCopieOffCli();
    s.IdCausaleProFormaPref = ConfigDitta->SPAR01().IdCausaleProFormaPref();
    s.NumCopieProFormaPref = ConfigDitta->SPAR01().NumCopieProFormaPref();
    return s;
}

// The order matters: the datasets are built first, then the lookups are tuned, then the events are
// connected and the collections prepared, and the module is published last.
TDMISFvb::TDMISFvb(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISFvb"));
    // The database is passed as a function, not a pointer, so it is looked up when a dataset asks
    // for it and follows a later change of FDatabase. The function captures this, so FDataSet must
    // not outlive the module.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetFvb(), [this] { return Database(); });
    // The device lookup alone is asked for the same device again and again within a run.
    for (const TDefDatasetModulo &d : DefinizioniDatasetFvb())
        if (d.Genere == FvbLK)
            if (TXlkTable *lk = FDataSet->Lookup(QLatin1String(d.Nome)))
                lk->SetOttimizza(QLatin1String(d.Nome) == QLatin1String("lkDispositivi"));
    // This call and the two after it come once FDataSet exists, so they can already reach the
    // datasets by name.
    CollegaEventiClienti();
    CollegaEventiIncassi();
    PreparaIncassi();
    // Done at the very end, so DMISFvb cannot hand out a module whose construction failed halfway.
    // A second module takes the place of the first.
    FDMISFvb = this;
}

TDMISFvb::~TDMISFvb()
{
    // Cleared just when it still points here: if a newer module has been published meanwhile, that
    // one stays current. The QPointer would empty itself too, but not until the QObject base is
    // destroyed, when this class's members are already gone.
    if (FDMISFvb == this)
        FDMISFvb = nullptr;
    // The datasets are released while the module is still whole, because the function they were
    // given calls its Database method.
    FDataSet.reset();
}

// Null before the first module is built and after the current one is destroyed, so callers have to
// test it.
TDMISFvb *DMISFvb() { return FDMISFvb; }

// Worked out again at each call and not stored, which is what lets the datasets follow FDatabase.
TXDatabase *TDMISFvb::Database() const { return DatabaseModulo(FDatabase); }

// The returned pointer still belongs to the module; callers must neither delete it nor keep it
// beyond the module's life.
TDataSet *TDMISFvb::DataSetModulo(const QString &nome)
{
    // The print dataset of the collections is not in the definitions list but held in a member of
    // its own, so it has to be answered before the general search. It is null as long as that
    // member is empty.
    if (nome.compare(QLatin1String("cdsIncassiStampa"), Qt::CaseInsensitive) == 0)
        return FIncassiStampa.get();
    return FDataSet->DataSet(nome);
}

// Completes a row without overwriting what it already holds; the type of the destination field
// decides what counts as empty. The destination must be open for editing. An empty
// nomeDestinazione means the field has the same name on both sides.
void CopiaCampoSeVuoto(const QString &nomeOrigine, const QString &nomeDestinazione, TDataSet &origine,
                       TDataSet &destinazione)
{
    const QString nome = nomeDestinazione.isEmpty() ? nomeOrigine : nomeDestinazione;
    try {
        TField *f = destinazione.FindField(nome);
        // A field the destination lacks is no error, so callers can run one list of names over
        // tables that differ.
        if (!f || FvbRowVersion(f))
            return;
        bool vuoto = false;
        switch (f->DataType()) {
        case ftString:
        case ftWideString:
            vuoto = f->AsString().isEmpty();
            break;
        case ftSmallint:
        case ftInteger:
            // Zero stands for empty, so a zero stored on purpose is replaced like a missing value.
            vuoto = f->AsInteger() == 0;
            break;
        case ftDate:
        case ftDateTime:
            // Dates are numbers of days here, and zero or less is taken as no date.
            vuoto = f->AsDateTime() <= 0;
            break;
        default:
            // The remaining types are judged by their text. A decimal field whose text reads 0
            // therefore counts as filled, unlike an integer one, and keeps its zero.
            vuoto = f->AsString().isEmpty();
            break;
        }
        if (vuoto)
            CopiaCampoDataSet(nomeOrigine, nome, origine, destinazione, false);
    } catch (const std::exception &) {
        // A field that cannot be read or written keeps the value it had: the row goes on.
    }
}

// Works on the current row alone, which must be open for editing. Fields of type ftDate are passed
// over because they carry no time.
void TroncaDate(TDataSet &tabella)
{
    for (TField *f : tabella.Fields()) {
        // A null field is skipped so that it stays null; reading it as a number and writing it
        // back would give it a value.
        if (FvbRowVersion(f) || (f->DataType() != ftDateTime && f->DataType() != ftTimeStamp) || f->IsNull())
            continue;
        // The whole part is the day and the fraction the time: 45000.75, six in the evening,
        // becomes 45000.
        f->SetAsDateTime(std::trunc(f->AsDateTime()));
    }
}

// Pads with spaces to a fixed width for columns of text. With aDestra the spaces go in front, so
// 12 in a width of 5 gets three spaces before it; otherwise they follow it.
QString AllineaTesto(const QString &testo, int larghezza, bool aDestra)
{
    // Longer text comes back whole, not cut, so a caller that needs an exact width must shorten it
    // first. A zero or negative width also ends here.
    if (testo.size() >= larghezza)
        return testo;
    return aDestra ? testo.rightJustified(larghezza, QLatin1Char(' ')) : testo.leftJustified(larghezza, QLatin1Char(' '));
}

// True means that all three steps succeeded; a false does not tell which one failed, nor that
// nothing was imported. Failure here is a false result: an exception from a step is not caught and
// would keep the later ones from running.
bool TDMISFvb::EseguiImportazione(const QString &IdDispositivo, const QString &IdAgente)
{
    // Customers first, so that the documents of a customer made on the device find it; documents
    // before collections, so that a collection on a document of the same run finds it. A failed
    // step does not stop the following ones.
    const bool clienti = EseguiImportazioneClienti(IdDispositivo, IdAgente);
    const bool documenti = EseguiImportazioneDocumenti(IdDispositivo, IdAgente);
    const bool incassi = EseguiImportazioneIncassi(IdDispositivo, IdAgente);
    // The results are combined after the calls, because joining the calls themselves with && would
    // skip the later steps as soon as one returned false.
    return clienti && documenti && incassi;
}
