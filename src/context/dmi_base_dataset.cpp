// The shared datasets of the company context, as one table: what each is, over which table or SQL.

#include "context/dmi_base.h"

namespace
{

// Aliases keep each row of the table short. Lookup rows are the only ones that set Ottimizza and
// NoLock; the other kinds leave both false. `Testo` is empty for a lookup unless its fields are
// declared by hand, as `lkAccessi` does with five of them.
constexpr TClasseDataset LK = TClasseDataset::Lookup;
// Query rows leave the table name empty and carry their SELECT in `Testo`. Four of them,
// `lkqAccessi`, `QTipiRigoDoc`, `QRateD` and `QTmp`, have no statement at all: whoever uses one
// must give it SQL before opening it.
constexpr TClasseDataset QY = TClasseDataset::Query;
// For a procedure `Testo` is not SQL but the list of result fields, and `Parametri` lists the
// inputs. The two stay apart because a name may occur in both: `spCercaCambio` takes `IdDivisa`
// and `Data` and gives back `Data` and `Cambio`. Result strings state a size (`IdConto:S8`), input
// strings do not (`IdConto:S`).
constexpr TClasseDataset SP = TClasseDataset::Procedura;
// Here `Testo` can only be a field list, since the table name already says what to open.
// `tConfigurazioni` declares six fields, while `lkDitta` declares none; both are marked as
// described by the data dictionary.
constexpr TClasseDataset TB = TClasseDataset::Tabella;
// A kind with a single row, `lkProtIva`. It reads `ProtIVA`, a different table from that of the
// lookup `lkProtIVABase`.
constexpr TClasseDataset CT = TClasseDataset::TabellaClient;
// Each `:Name` in the statement needs one entry in `Parametri`, even when it is used twice:
// `XSQL_vPDCAnagrafiche` tests `:Data` against both ends of the validity period, ends included,
// but declares it once. The year checks sort by `DataFine` descending, so the latest year comes
// first. `qCheckProtCesp` takes that date through a LEFT JOIN, which keeps a year without an
// accounting row, with a null date sorted last.
constexpr TClasseDataset SQ = TClasseDataset::SQL;

// Lookups read without locks, optimised (the row held is reused) or not.
#define LKO(nome, tabella) {nome, LK, tabella, true, true, "", "", false}
// Arguments fill `TDefDataset` by position: `LKN("lkClienti", "Clienti")` becomes {"lkClienti",
// LK, "Clienti", false, true, "", "", false}. The two flags are both bool, so swapping them still
// compiles and silently turns an unoptimised, lock-free lookup into the opposite. A lookup that
// needs another mix, such as `lkSaldiCliFor` with both false or `lkUmSI` optimised but with locks,
// is written out in full. A new field in the struct must be matched in both macros and in the full
// rows.
#define LKN(nome, tabella) {nome, LK, tabella, false, true, "", "", false}

} // namespace

// Names must stay unique even when case is ignored, because the module indexes its datasets by
// lower-case name. Tables may repeat: `lkClienti` and `lkClientiD` both read `Clienti`, and
// `Divise` is behind both the lookup `lkDivisePRT` and the query `lkDivise`.
const std::vector<TDefDataset> &DefinizioniDatasetDitta()
{
    // Built on the first call, so even code running during static initialisation gets a complete
    // table. Adjacent literals are joined with nothing between them, so a statement split over
    // several source lines needs the `\n` that ends each piece: without it, `:IdConto` followed by
    // `AND DataInizio` would read as a parameter called `:IdContoAND`.
    static const std::vector<TDefDataset> elenco = {
        // --- one-row lookups, optimised
        {"lkAccessi", LK, "Accessi", true, true,
         "IdUtente:I;Programma:S10;DsProgramma:S50;TipoAccesso:I;Visibilita:I", "", false},
        LKO("lkAgenti", "Agenti"),
        LKO("lkAgenzie", "Agenzie"),
        LKO("lkAliquoteIva", "AliquoteIVA"),
        LKO("lkAttivita", "Attivita"),
        LKO("lkBanche", "Banche"),
        LKO("lkCap", "Cap"),
        LKO("lkCategorieMerc", "CategorieMerc"),
        LKO("lkCfgScad", "CfgMovScadenze"),
        LKO("lkCodInventario", "CodiciInventari"),
        LKO("lkCodiciISO", "CodiciISO"),
        LKO("lkConfigCopie", "ConfigCopie"),
        LKO("lkContiCEE", "ContiCEE"),
        LKO("lkCostiProd", "CostiProd"),
        LKO("lkGruppiSoc", "GruppiSocieta"),
        LKO("lkGruppiStatAcq", "GruppiStatAcq"),
        LKO("lkGruppiStatVen", "GruppiStatVen"),
        LKO("lkGruppiVociC", "GruppiVociCosto"),
        LKO("lkLegendaDDT", "LegendaDdt"),
        LKO("lkLingue", "Lingue"),
        LKO("lkMagazzini", "Magazzini"),
        LKO("lkNazioni", "Nazioni"),
        LKO("lkPorti", "Porti"),
        LKO("lkProvince", "Province"),
        LKO("lkReparti", "Reparti"),
        LKO("lkStabilimenti", "Stabilimenti"),
        LKO("lkStatoConti", "StatoConti"),
        LKO("lkTestiStampe", "TestiStampe"),
        LKO("lkTipiCostiProd", "TipiCostiProd"),
        LKO("lkTipiCosto", "TipiCosto"),
        LKO("lkTipiListino", "TipiListino"),
        LKO("lkTipiOrdine", "TipiOrdine"),
        LKO("lkTipiRicavo", "TipiRicavo"),
        LKO("lkTipiTrasporto", "TipiTrasporto"),
        LKO("lkUm", "UnitaMisura"),
        LKO("lkZone", "Zone"),
        LKO("lkZoneConsegna", "ZoneConsegna"),
        LKO("lkModuliPgm", "ModuliPgm"),
        LKO("lkLuoghiPart", "LuoghiPartenza"),
        LKO("lkCategorieVen", "CategorieVen"),
        LKO("lkVociCosto", "VociCosto"),
        LKO("lkTipiAccordo", "TipiAccordo"),
        LKO("lkAccordiBanche", "AccordiBanche"),
        LKO("lkComuni", "Comuni"),
        LKO("lkTipiStampe", "TipiStampe"),
        LKO("lkVociCostiProd", "VociCostiProd"),
        LKO("lkCollocazioni", "Collocazioni"),
        LKO("lkTipiRigo", "TipiRigo"),
        LKO("lkVersione", "Versione"),
        LKO("lkDivisePRT", "Divise"),
        LKO("lkAspettoBeni", "AspettoBeni"),
        LKO("lkGruppiProvvigioni", "GruppiProvvigioni"),
        LKO("lkTipiReport", "TipiReport"),
        LKO("lkRepartiVendita", "RepartiVendita"),
        LKO("lkArticoliPI", "Articoli"),
        LKO("lkRegioni", "Regioni"),
        LKO("lkCausaliContCF", "CausaliContabCF"),
        LKO("lkModelliWord", "ModelliWordT"),
        {"lkUmSI", LK, "UnitaMisuraSI", true, false, "", "", false},
        // --- one-row lookups, not optimised
        LKN("lkArticoli", "Articoli"),
        LKN("lkArticoliCF", "ArticoliCliFor"),
        LKN("lkCambi", "Cambi"),
        LKN("lkCausBolleCli", "CausaliBolleCli"),
        LKN("lkCausBolleFor", "CausaliBolleFor"),
        LKN("lkCausContab", "CausaliContab"),
        LKN("lkCausFattCli", "CausaliFattCli"),
        LKN("lkCausFattFor", "CausaliFattFor"),
        LKN("lkCausMagaz", "CausaliMagaz"),
        LKN("lkCausOffCli", "CausaliOffCli"),
        LKN("lkCausOrdCli", "CausaliOrdCli"),
        LKN("lkCausOrdFor", "CausaliOrdFor"),
        LKN("lkCausPacking", "CausaliPacking"),
        LKN("lkClienti", "Clienti"),
        LKN("lkConti", "Conti"),
        LKN("lkContiCC", "ContiCorrenti"),
        LKN("lkContropartite", "Contropartite"),
        LKN("lkDescrLingua", "DescrLingua"),
        LKN("lkDestinazioni", "Destinazioni"),
        LKN("lkFornitori", "Fornitori"),
        LKN("lkImballi", "Imballi"),
        LKN("lkMastri", "Mastri"),
        LKN("lkPagamenti", "Pagamenti"),
        LKN("lkPagamentiEscl", "PagamentiEscl"),
        LKN("lkPianoConti", "PianoConti"),
        LKN("lkSpedizionieri", "Spedizionieri"),
        LKN("lkTariffeDog", "TariffeDogana"),
        LKN("lkTestiFissi", "TestiFissi"),
        LKN("lkProtIVABase", "ProtIVABase"),
        LKN("lkClientiD", "Clienti"),
        LKN("lkDestinazioniD", "Destinazioni"),
        LKN("lkProgetti", "Progetti"),
        LKN("lkProtDocumenti", "ProtDocumenti"),
        LKN("lkContiCosto", "ContiCosto"),
        {"lkSaldiCliFor", LK, "SaldiCliFor", false, false, "", "", false},
        LKN("lkCausFattAut", "CausaliFattAut"),
        LKN("lkCausaliVendita", "CausaliVendita"),
        LKN("lkTipiBarcode", "TipiBarcode"),
        LKN("lkPromozioniT", "PromozioniT"),
        LKN("lkPreferenzeUtenti", "PreferenzeUtenti"),
        LKN("lkMarchi", "Marchi"),
        LKN("lkCLVCausaliBolle", "CLVCausaliBolle"),
        LKN("lkPeriodiBilanci", "PeriodiBilanci"),
        {"lkCausOffFor", LK, "CausaliOffFor", false, false, "", "", false},
        LKN("lkCLVCausaliFatture", "CLVCausaliFatture"),
        LKN("lkClvCausaliOrdini", "CLVCausaliOrdini"),
        // --- read-only queries
        {"lkConfigurazioni", QY, "", false, false, "SELECT *\nFROM Configurazioni", "", true},
        {"lkTipiMovScad", QY, "", false, false, "SELECT *\nFROM TipiMovScadenze", "", true},
        {"lkFormatiCampo", QY, "", false, false, "SELECT *\nFROM FormatiCampo", "", true},
        {"lkDivise", QY, "", false, false, "SELECT *\nFROM Divise", "", false},
        {"lkVociFisse", QY, "", false, false, "SELECT *\nFROM VociFisse", "", false},
        {"lkVociFisseL", QY, "", false, false, "SELECT *\nFROM VociFisseLingua", "", false},
        {"lkProtMaga", QY, "", false, false, "SELECT *\nFROM ProtMagazzino", "", false},
        {"QCambi", QY, "", false, false, "SELECT Data, Cambio\nFROM Cambi\nORDER BY Data", "", false},
        {"qNote", QY, "", false, false,
         "SELECT *\nFROM PostIT\nWHERE IdUtente = :IdUtente\nAND FlChiuso = 0\nORDER BY KPostIT", "IdUtente:I", false},
        {"lkqAccessi", QY, "", false, false, "", "", false},
        {"QTipiRigoDoc", QY, "", false, false, "", "", false},
        {"QRateD", QY, "", false, false, "", "", false},
        {"QTmp", QY, "", false, false, "", "", false},
        // --- stored procedures (their SQLite stand-ins come with the modules that call them)
        {"spCercaCambio", SP, "", false, false, "Data:D;Cambio:F", "IdDivisa:S;Data:D", false},
        {"spCercaContratto", SP, "", false, false,
         "KContrattoT:I;IdContoTp:S2;IdConto:S8;IdZona:S3;IdAttivita:S3;IdAgente:S3;FlQuantita:I",
         "IdDivisa:S;IdContoTp:S;IdConto:S;IdDestinazione:I;IdAgente:S;Data:D", false},
        {"spLeggiScontiSI", SP, "", false, false,
         "Sconto1:F;Sconto2:F;Sconto3:F;Sconto4:F;Sconto5:F;FlTrovato:I",
         "IdAttivita:S;IdContoTp:S;IdConto:S;IdDivisa:S;Data:D;Valore:F", false},
        // --- dictionary tables
        {"lkDitta", TB, "Ditta", false, false, "", "", true},
        {"tConfigurazioni", TB, "Configurazioni", false, false,
         "Modulo:S4;NumConfig:S2;Opzioni:M;FlStatoTrf:I;kPostIN:I;kTrasferimento:I", "", true},
        // --- keyed client table
        {"lkProtIva", CT, "ProtIVA", false, false, "", "", true},
        // --- plain SQL
        {"XSQL_vPDCAnagrafiche", SQ, "", false, false,
         "SELECT *\nFROM vPDCDatiAnagrafici\nWHERE IdContoTp = :IdContoTp\nAND IdConto = :IdConto\n"
         "AND DataInizio <= :Data\nAND DataFine >= :Data",
         "IdContoTp:S;IdConto:S;Data:D", false},
        {"qCheckProtCont", SQ, "", false, false,
         "SELECT Esercizio, FlChiusura, DataFine\nFROM ProtContabili WITH (NOLOCK)\nORDER BY DataFine DESC", "",
         false},
        {"qCheckProtMaga", SQ, "", false, false,
         "SELECT Esercizio, FlChiusura, DataFine\nFROM ProtMagazzino WITH (NOLOCK)\nORDER BY DataFine DESC", "",
         false},
        {"qCheckProtCesp", SQ, "", false, false,
         "SELECT C.Esercizio, C.DataStampaLibro, P.DataFine\nFROM ProtCespiti C WITH (NOLOCK)\n"
         "LEFT JOIN ProtContabili P WITH (NOLOCK) ON P.Esercizio = C.Esercizio\nORDER BY P.DataFine DESC",
         "", false},
        {"qCheckPRDUnitaProd", SQ, "", false, false,
         "SELECT IdUnitaProd\nFROM PRDUnitaProd\nWHERE IdMagazzinoPF <= 0\nOR IdMagazzinoSL <= 0\n"
         "OR IdMagazzinoMP <= 0\nOR IdMagazzinoSCA <= 0\nOR IdMagazzinoSCAREC <= 0",
         "", false},
        {"qCheckRegMaga", SQ, "", false, false, "SELECT *\nFROM EventiLog\nWHERE IdEvento = :IdEvento", "IdEvento:I",
         false},
    };
    // The reference stays valid until the program's static objects are destroyed, and the vector
    // never grows, so pointers to its rows hold equally long. The texts are string literals:
    // nobody frees them.
    return elenco;
}
