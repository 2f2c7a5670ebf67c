// The datasets of the costing module, as one table: the product lists of the two runs (written at
// run time), the production cost voices, the local statements on the output and work tables, the
// keyed tables of the price write-backs and the subcontractor materials' check.

#include "projects/costi/dmis_dba.h"

namespace
{
constexpr TGenereDatasetModulo DbaQY = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo DbaSQ = TGenereDatasetModulo::SQL;
constexpr TGenereDatasetModulo DbaTC = TGenereDatasetModulo::TabellaClient;
constexpr const char *DbaLocale = "LocalDatabase";
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetDba()
{
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "qElencoDistinte", .Genere = DbaQY},
        {.Nome = "qElencoDistSca", .Genere = DbaQY},
        {.Nome = "qCosti",
         .Genere = DbaQY,
         .Sql = "SELECT CP.IdCostoProd, CP.IdVoceCostoProd, CP.Livello, CP.TipoCosto, CP.Costo, \n"
                "VC.DsVoceCostoProd, VC.FlValoreCosto\n"
                "FROM CostiProduzione CP\n"
                "LEFT JOIN VociCostiProd VC ON (VC.IdVoceCostoProd = CP.IdVoceCostoProd)\n"
                "WHERE CP.IdCostoProd = ''\n"
                "ORDER BY CP.IdCostoProd, CP.Livello, CP.IdVoceCostoProd"},
        {.Nome = "qPulisci", .Genere = DbaQY, .Alias = DbaLocale},
        {.Nome = "qTotSemiLav",
         .Genere = DbaQY,
         .Sql = "SELECT SUM( Importo ) AS Totale\n"
                "FROM t_AppValDBScalare\n"
                "WHERE IdPadre = :Padre AND FlAssocia = :IndPadre",
         .Alias = DbaLocale},
        {.Nome = "TRSArticoli", .Genere = DbaTC, .Tabella = "Articoli", .Chiave = "IdProdotto", .FiltroVuoto = "IdProdotto = ''"},
        {.Nome = "TRSListiniD",
         .Genere = DbaTC,
         .Tabella = "ListiniD",
         .Chiave = "KListino;IdProdotto;IdUm;DataFine",
         .FiltroVuoto = "KListino = -1"},
        // The rows of the bill valid at the date, its own and those of the bill it refers to.
        {.Nome = "qAggValComp",
         .Genere = DbaQY,
         .Sql = "UPDATE DistintaBaseD SET FlTipoVal = :TipoVal, IdListino = :IdListino, PercRicarico = 0\n"
                "WHERE KDistintaB IN ( SELECT D.KDistintaB FROM DistintaBase D WHERE D.IdProdotto = :IdProdotto\n"
                "  AND D.IdVariante = :IdVariante AND D.DataInizio <= :Data AND D.DataFine >= :Data\n"
                "  UNION ALL SELECT D.KDistintaRif FROM DistintaBase D WHERE D.IdProdotto = :IdProdotto\n"
                "  AND D.IdVariante = :IdVariante AND D.DataInizio <= :Data AND D.DataFine >= :Data )"},
        {.Nome = "qAggValDisp", .Genere = DbaQY},
        {.Nome = "XSQLCheckMaterialiTerzista",
         .Genere = DbaSQ,
         .Sql = "SELECT COUNT( MT.IdProdotto )\n"
                "FROM PRDCicliFasi CF\n"
                "INNER JOIN PRDMaterialiTerzista MT ON MT.IdFornitore = CF.IdFornitorePref AND MT.IdProdotto = "
                ":IdProdotto AND MT.IdVariante = :IdVariante AND MT.FlUtilizzo = 0\n"
                "WHERE CF.IdCiclo = :IdCiclo AND CF.IdFase = :IdFase AND CF.FlFaseEsterna = 1"},
        // The classic work sheet's fixed cost (the stock module's operations query does not carry it).
        {.Nome = "XSQLCostoFissoScheda", .Genere = DbaSQ, .Sql = "SELECT CostoFisso FROM SchedaLavT WHERE IdScheda = :IdScheda"},
    };
    return elenco;
}
