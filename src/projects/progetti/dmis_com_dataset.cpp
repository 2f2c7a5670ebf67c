// The datasets of the projects module, as one table: the one-row lookups it uses and publishes,
// and its three statements.

#include "projects/progetti/dmis_com.h"

namespace
{
constexpr TGenereDatasetModulo LK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo SQ = TGenereDatasetModulo::SQL;
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetCom()
{
    static const std::vector<TDefDatasetModulo> elenco = {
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
    };
    return elenco;
}
