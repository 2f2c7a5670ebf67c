// The datasets of the work-cycle module, as one table: what each is, over which table or SQL. Those
// whose statement an operation writes at run time have none here.

#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/cicli/cicli_interno.h"

namespace
{
// The kind decides which other fields of a row carry meaning. Lookup and procedure rows give just
// a table or procedure name. Client-table rows also need a key and an empty filter.
// Statement-based rows have SQL text, or nothing when the operation supplies it.
constexpr TGenereDatasetModulo ClvLK = TGenereDatasetModulo::Lookup;
// Query rows have no statement: the operation closes the query, sets its text and opens it, as
// CreaMovRettificaCLVInvFisico does with qCercaMovMag.
constexpr TGenereDatasetModulo ClvQY = TGenereDatasetModulo::Query;
// Parameters in these statements are bound by name, so renaming one such as :DataRicerca must be
// matched in the operation that fills it.
constexpr TGenereDatasetModulo ClvSQ = TGenereDatasetModulo::SQL;
// Chiave lists the columns that identify a row, separated by semicolons. FiltroVuoto is a
// condition meant to match nothing: "1 = 0" cannot match, while the forms with -1 rely on no
// stored row having that key or year.
constexpr TGenereDatasetModulo ClvCT = TGenereDatasetModulo::TabellaClient;
constexpr TGenereDatasetModulo ClvSP = TGenereDatasetModulo::Procedura;
// These datasets take their columns from a SELECT with WHERE 1 = 0, which yields the structure of
// MATDettMatricole and no rows.
constexpr TGenereDatasetModulo ClvCD = TGenereDatasetModulo::DatasetClient;
} // namespace

// Callers find a dataset by the text of Nome at run time, so a renamed row still compiles while a
// call such as Query("qCercaMovMag") no longer matches it. Change the name and its uses together.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetClv()
{
    // Built once, at the first call, and kept until the program ends. Three statements have edge
    // cases. XSQLNumAnni widens the range by a year on each side: closures from 2022 to 2024 give
    // 2021 and 2025, and an empty table gives one row of nulls. XSQLDatiFaseODL looks for exactly
    // the adjacent sequence numbers: phase 3 takes 2 and 4, and a gap in the numbering gives an
    // empty phase. XSQLCercaAlternativaCli takes the latest start not after the search date, so a
    // newer row replaces an older one without an end date.
    static const std::vector<TDefDatasetModulo> elenco = {
        // --- one-row lookups
        {.Nome = "lkCLVMovMagazzino", .Genere = ClvLK, .Tabella = "CLVMovMagazzino"},
        {.Nome = "lkCLVCausaliBolle", .Genere = ClvLK, .Tabella = "CLVCausaliBolle"},
        {.Nome = "lkCLVCausaliFatture", .Genere = ClvLK, .Tabella = "CLVCausaliFatture"},
        {.Nome = "lkProgetti", .Genere = ClvLK, .Tabella = "Progetti"},
        {.Nome = "lkArticoliProgetti", .Genere = ClvLK, .Tabella = "ArticoliProgetti"},
        {.Nome = "lkCLVFasi", .Genere = ClvLK, .Tabella = "CLVFasi"},
        {.Nome = "lkCLVGruppiFasi", .Genere = ClvLK, .Tabella = "CLVGruppiFasi"},
        {.Nome = "lkCLVInventarioGiacT", .Genere = ClvLK, .Tabella = "CLVInventarioGiacT"},
        // --- the replica of phase movements to the base warehouse
        {.Nome = "qAggMagBase", .Genere = ClvQY},
        {.Nome = "TRSMovMagT",
         .Genere = ClvCT,
         .Tabella = "MovMagazzinoT",
         .Chiave = "Esercizio;Protocollo",
         .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "TRSMovMag", .Genere = ClvCT, .Tabella = "MovMagazzino", .Chiave = "KMovMag", .FiltroVuoto = "KMovMag = -1"},
        {.Nome = "TRSMovMagD",
         .Genere = ClvCT,
         .Tabella = "MovMagazzinoD",
         .Chiave = "KMovMag;IdCosto",
         .FiltroVuoto = "KMovMag = -1"},
        {.Nome = "TRSDettQtaDoc",
         .Genere = ClvCT,
         .Tabella = "DettQtaDoc",
         .Chiave = "KDettQta",
         .FiltroVuoto = "KDettQta = -1"},
        {.Nome = "TRSEsistenze",
         .Genere = ClvCT,
         .Tabella = "EsistenzeArt",
         .Chiave = "IdProdotto;IdMagazzino;KLotto;Esercizio",
         .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "TRSLottiSaldi",
         .Genere = ClvCT,
         .Tabella = "LottiSaldi",
         .Chiave = "IdProdotto;Variante;Gruppo;IdLotto;IdDimensioneD;Esercizio;IdMagazzino",
         .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "TRSEsistenzeProgetti",
         .Genere = ClvCT,
         .Tabella = "EsistenzeProgetti",
         .Chiave = "IdProgetto;IdProdotto;Esercizio",
         .FiltroVuoto = "Esercizio = -1"},
        // --- subcontractor prices
        {.Nome = "spLeggiPrezzoTerzista", .Genere = ClvSP, .Tabella = "spLeggiPrezzoTerzista"},
        // --- cycles, heads and alternatives
        {.Nome = "qEsisteCiclo", .Genere = ClvSQ},
        {.Nome = "qDBSKDatiTesta", .Genere = ClvSQ},
        {.Nome = "XSQLCercaAlternativa",
         .Genere = ClvSQ,
         .Sql = "SELECT IdAlternativa\nFROM PRDArticoliSchedeT\nWHERE IdProdotto = :IdProdotto \n"
                "AND IdVariante = :IdVariante \n"
                "AND :DataRicerca BETWEEN DataInizio AND DataFine AND FlAltPref = 1"},
        {.Nome = "XSQLCercaAlternativaCli",
         .Genere = ClvSQ,
         .Sql = "SELECT TOP 1 IdAlternativa\nFROM PRDAltClienti\nWHERE IdCliente = :IdCliente\n"
                " AND IdProdotto = :IdProdotto\n AND IdVariante = :IdVariante\n AND :DataRicerca >= DataInizio\n"
                "ORDER BY DataInizio DESC"},
        // --- periods and work-order helpers
        {.Nome = "XSQLLeggiIdAlternativa",
         .Genere = ClvSQ,
         .Sql = "SELECT IdAlternativa\nFROM CLVOrdiniRighe\nWHERE KOrdTR = :KOrdineR"},
        {.Nome = "XSQLLeggiVers", .Genere = ClvSQ},
        {.Nome = "XSQLTestMatTerzista",
         .Genere = ClvSQ,
         .Sql = "SELECT COUNT( * )\nFROM PRDMaterialiTerzista\nWHERE IdFornitore = :IdFornitore\n"
                " AND IdProdotto = :IdProdotto\n AND ( IdVariante = '' OR IdVariante = :IdVariante )"},
        {.Nome = "XSQLEliminaDatePeriodi", .Genere = ClvSQ, .Sql = "DELETE\nFROM PRDDatePeriodi"},
        {.Nome = "XSQLNumAnni",
         .Genere = ClvSQ,
         .Sql = "SELECT MIN( YEAR( Data ) ) - 1 AS AnnoInizio, MAX( YEAR( Data ) ) + 1 AS AnnoFine\n"
                "FROM PRDCalendariChiusure"},
        {.Nome = "TRSPRDDatePeriodi", .Genere = ClvCT, .Tabella = "PRDDatePeriodi", .Chiave = "Data", .FiltroVuoto = "1 = 0"},
        {.Nome = "XSQLLeggiPeriodi", .Genere = ClvSQ, .Sql = "SELECT TOP 1 *\nFROM PRDCfgPeriodi\nORDER BY KConfigurazione"},
        {.Nome = "XSQLUltimaFaseODP",
         .Genere = ClvSQ,
         .Sql = "SELECT O.NumSequenza, O.KODP, MAX( F.NumSequenza ) AS MaxSequenza\nFROM PRDODLFasi O\n"
                "INNER JOIN PRDODLFasi F ON F.KODP = O.KODP\nWHERE O.KODL = :KODL \nGROUP BY O.NumSequenza, O.KODP"},
        {.Nome = "XSQLKODLOrdTer",
         .Genere = ClvSQ,
         .Sql = "SELECT RL.KRigoDoc\nFROM CLVRichiesteLav RL\nWHERE RL.KOrdTR = :KOrdTR AND RL.FlTipoDoc = 32"},
        {.Nome = "XSQLFaseSuccODL",
         .Genere = ClvSQ,
         .Sql = "SELECT O.IdFase\nFROM PRDODLFasi F\n"
                "INNER JOIN PRDODLFasi O ON O.KODP = F.KODP AND O.NumSequenza = F.NumSequenza + 1\n"
                "WHERE F.KODL = :KODL"},
        {.Nome = "XSQLDatiFaseODL",
         .Genere = ClvSQ,
         .Sql = "SELECT \nISNULL( OS.IdFase, N'' ) AS IdFaseSucc, \nISNULL( OP.IdFase, N'' ) AS IdFasePrec\n"
                "FROM PRDODLFasi F\n"
                "LEFT JOIN PRDODLFasi OS ON OS.KODP = F.KODP AND OS.NumSequenza = F.NumSequenza + 1\n"
                "LEFT JOIN PRDODLFasi OP ON OP.KODP = F.KODP AND OP.NumSequenza = F.NumSequenza - 1\n"
                "WHERE F.KODL = :KODL"},
        // The T-SQL text; on the embedded company the SELECT alone binds the values
        // (SelectLeggiCompDaOrdTD).
        {.Nome = "XSQLLeggiCompDaOrdTD",
         .Genere = ClvSQ,
         .Sql = "DECLARE @IdComponente NVARCHAR( 22 ), @IdVarianteComp NVARCHAR( 22 ), @KOrdTD INT\n"
                "SET @IdComponente = :IdComponente\nSET @IdVarianteComp = :IdVarianteComp\nSET @KOrdTD = :KOrdTD\n"
                "SELECT C.FlMaterialeDaCliente\nFROM CLVOrdiniDet D\n"
                "INNER JOIN CLVOrdiniRighe R ON R.KOrdTR = D.KOrdTR\n"
                "INNER JOIN CLVRichiesteLav RL ON RL.FlTipoDoc = 32 AND RL.KRicLav = R.KRicLav\n"
                "INNER JOIN PRDODLFasi F ON F.KODL = RL.KRigoDoc\n"
                "INNER JOIN PRDODLComponenti C ON C.KODL = F.KODL AND C.IdComponente = @IdComponente "
                "AND C.IdVarianteComp = @IdVarianteComp\n"
                "WHERE D.KOrdTD = @KOrdTD"},
        {.Nome = "XSQLDatiComponente", .Genere = ClvSQ, .Sql = "SELECT FlTipoCarico\nFROM Articoli\nWHERE IdProdotto = :IdComponente"},
        // --- serial numbers of the phase movements and of their replica; the inventory's
        {.Nome = "cdsMatricole", .Genere = ClvCD, .Sql = "SELECT * FROM MATDettMatricole WHERE 1 = 0"},
        {.Nome = "cdsMatricoleMagReplica", .Genere = ClvCD, .Sql = "SELECT * FROM MATDettMatricole WHERE 1 = 0"},
        {.Nome = "TRSMATDettMatricole",
         .Genere = ClvCT,
         .Tabella = "MATDettMatricole",
         .Chiave = "KDettMat",
         .FiltroVuoto = "KDettMat = -1"},
        {.Nome = "qCercaMovMag", .Genere = ClvQY},
    };
    // The reference stays valid for the whole run because the vector is static; callers can keep
    // it without copying.
    return elenco;
}

// Runs the same joins as XSQLLeggiCompDaOrdTD in the table above, with the three values bound in
// place instead of through declared variables; a change to one text belongs in the other too. The
// path goes from the order detail to its row, to the request of document type 32, to the
// work-order phase and finally to that phase's component. The inner joins mean that a break
// anywhere along it returns no row, which differs from a row whose flag is 0.
const char *const SelectLeggiCompDaOrdTD =
    "SELECT C.FlMaterialeDaCliente\nFROM CLVOrdiniDet D\n"
    "INNER JOIN CLVOrdiniRighe R ON R.KOrdTR = D.KOrdTR\n"
    "INNER JOIN CLVRichiesteLav RL ON RL.FlTipoDoc = 32 AND RL.KRicLav = R.KRicLav\n"
    "INNER JOIN PRDODLFasi F ON F.KODL = RL.KRigoDoc\n"
    "INNER JOIN PRDODLComponenti C ON C.KODL = F.KODL AND C.IdComponente = :IdComponente "
    "AND C.IdVarianteComp = :IdVarianteComp\n"
    "WHERE D.KOrdTD = :KOrdTD";
