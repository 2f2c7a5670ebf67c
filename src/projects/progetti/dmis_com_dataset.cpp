// The datasets of the projects module, as one table: the one-row lookups it uses and publishes,
// and its three statements.

#include "projects/progetti/dmis_com.h"

namespace
{
// An entry of this kind gives just a name and a table. It has no statement, key or filter, so the
// fields left out keep the defaults of the struct.
constexpr TGenereDatasetModulo LK = TGenereDatasetModulo::Lookup;
// Entries of this kind carry their text in .Sql, and each name after a colon is a parameter the
// caller must set before opening.
constexpr TGenereDatasetModulo SQ = TGenereDatasetModulo::SQL;
// An entry of this kind names a table, its key and a starting filter. The filter may use another
// column than the key: TRSProgetti has the key IdProgetto but filters on KProgetto.
constexpr TGenereDatasetModulo CT = TGenereDatasetModulo::TabellaClient;
} // namespace

// Gives the module's own entries and the valuation's as one list. Nothing here checks for
// duplicate names, so a new name must be compared with both tables.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetCom()
{
    // The lambda runs once, on the first call. DefinizioniDatasetValori() is called inside it and
    // must not call back here, since re-entering a static still being initialised is undefined.
    static const std::vector<TDefDatasetModulo> elenco = [] {
    // Adjacent literals join with no separator, so each break needs its own space.
    // XSQLCheckSKTecnica is a bare COUNT: it returns one row even when nothing matches, so test
    // the number.
    std::vector<TDefDatasetModulo> e = {
        // --- the lookups: LkOperatori, LkProgetti and LkGruppiProgetti for the module, the others
        // published for the forms that show project data
        {.Nome = "lkTipiOperatore", .Genere = LK, .Tabella = "TipiOperatore"},
        {.Nome = "LkOperatori", .Genere = LK, .Tabella = "Operatori"},
        {.Nome = "LkGruppiProgetti", .Genere = LK, .Tabella = "GruppiProgetti"},
        {.Nome = "lkStatiProgetto", .Genere = LK, .Tabella = "StatiProgetto"},
        {.Nome = "lkTerminali", .Genere = LK, .Tabella = "Terminali"},
        {.Nome = "LkProgetti", .Genere = LK, .Tabella = "Progetti"},
        {.Nome = "lkMovManodoperaT", .Genere = LK, .Tabella = "MovManodoperaT"},
        {.Nome = "lkProtProgetti", .Genere = LK, .Tabella = "ProtProgetti"},
        {.Nome = "lkEsistenzeProgetti", .Genere = LK, .Tabella = "EsistenzeProgetti"},
        {.Nome = "lkArticoliProgetti", .Genere = LK, .Tabella = "ArticoliProgetti"},
        // --- the statements
        {.Nome = "qTrovaPrezzoValDett",
         .Genere = SQ,
         .Sql = "SELECT Prezzo, Valore, Quantita, KProgettoD FROM ValoriProgettiD WHERE FlTipoDocumento = "
                ":FlTipoDocumento AND KRigoDoc = :KRigoDoc"},
        {.Nome = "qValidaCausMagaz",
         .Genere = SQ,
         .Sql = "SELECT C.FlTipoValMatCC FROM MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale "
                "WHERE M.KMovmag = :KMovmag AND C.FlGesProgetti = 1"},
        {.Nome = "XSQLCheckSKTecnica",
         .Genere = SQ,
         .Sql = "SELECT COUNT( IdProdotto ) FROM PRDArticoliSchedeT WHERE IdProdotto = :IdProdotto AND IdVariante = "
                ":IdVariante AND FlAltPref = 1 AND :DataElab BETWEEN DataInizio AND DataFine"},
        // --- the projects of customer orders
        {.Nome = "XSQLTestEsisteProgetto",
         .Genere = SQ,
         .Sql = "SELECT P.IdCliente, C.IdStato FROM Progetti P LEFT JOIN Clienti C ON ( C.IdConto = P.IdCliente ) "
                "WHERE IdProgetto = :IdProgetto"},
        {.Nome = "XSQLLeggiStrutturaCodice",
         .Genere = SQ,
         .Sql = "SELECT Criterio, Lunghezza, Valore FROM CausaliOrdCliDP WHERE IdCausale = :IdCausale ORDER BY NumOrdine"},
        // The series description of a customer order (document type 2) of the year.
        {.Nome = "XSQLLeggiDsSerie",
         .Genere = SQ,
         .Sql = "SELECT DsSerie FROM ProtDocumenti WHERE FlTipoDocumento = 2 AND Anno = :Anno AND Serie = :Serie"},
        {.Nome = "XSQLTestEsisteGruppo",
         .Genere = SQ,
         .Sql = "SELECT IdGruppoProgetto FROM GruppiProgetti WHERE IdGruppoProgetto = :IdGruppoProgetto"},
        {.Nome = "TRSProgetti", .Genere = CT, .Tabella = "Progetti", .Chiave = "IdProgetto", .FiltroVuoto = "KProgetto = -1"},
        {.Nome = "TRSGruppiProgetti",
         .Genere = CT,
         .Tabella = "GruppiProgetti",
         .Chiave = "IdGruppoProgetto",
         .FiltroVuoto = "IdGruppoProgetto = ''"},
        {.Nome = "TRSProtProgetti", .Genere = CT, .Tabella = "ProtProgetti", .Chiave = "Anno", .FiltroVuoto = "Anno = -1"},
    };
    // The valuation's statements follow the module's own.
    const std::vector<TDefDatasetModulo> &valori = DefinizioniDatasetValori();
    // Copies the entries, because the source list is const and stays whole for its other callers.
    e.insert(e.end(), valori.begin(), valori.end());
    // The local list is moved or built in place, not copied.
    return e;
    }();
    // The reference stays valid until the program's statics are destroyed.
    return elenco;
}
