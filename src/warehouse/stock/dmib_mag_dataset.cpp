// The datasets of the stock module, as one table: what each is, over which table or SQL, on which
// connection. A dataset a rule needs is added here at its place.

#include "warehouse/stock/dmib_mag.h"

namespace
{
constexpr TGenereDatasetModulo LK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo QY = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo SQ = TGenereDatasetModulo::SQL;
constexpr TGenereDatasetModulo CT = TGenereDatasetModulo::TabellaClient;
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetMag()
{
    static const std::vector<TDefDatasetModulo> elenco = {
        // --- warehouse fiscal years, movement dates and protocols
        {.Nome = "lkProtMaga", .Genere = LK, .Tabella = "ProtMagazzino"},
        {.Nome = "tProtMaga",
         .Genere = CT,
         .Tabella = "ProtMagazzino",
         .Chiave = "Esercizio",
         .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "qEsercizi",
         .Genere = QY,
         .Sql = "SELECT Esercizio, DataInizio FROM ProtMagazzino WHERE Esercizio < :Esercizio AND FlChiusura = 0"},
        {.Nome = "qProtMaga",
         .Genere = SQ,
         .Sql = "SELECT * \nFROM ProtMagazzino\nWITH (NOLOCK)\nWHERE :Data BETWEEN DataInizio AND DataFine\n"
                "ORDER BY Esercizio"},
        // --- units of measure
        {.Nome = "XSQLCtrlUm",
         .Genere = SQ,
         .Sql = "SELECT COUNT( * ) FROM vArticoliUm WHERE IdProdotto = :IdProdotto AND IdUm = :IdUm"},
        {.Nome = "XSQLCtrlUmQta2",
         .Genere = SQ,
         .Sql = "SELECT COUNT( * ) FROM Articoli WHERE IdProdotto = :IdProdotto AND IdUmSec = :IdUm"},
        {.Nome = "qArticoliUMDoc", .Genere = QY, .Sql = "SELECT * FROM ArticoliUmDoc WHERE IdProdotto = :IdProdotto"},
        {.Nome = "XSQLIdUMSec", .Genere = SQ, .Sql = "SELECT IdUmSec FROM Articoli WHERE IdProdotto = :IdProdotto"},
        {.Nome = "XSQLCheckArticoliUM",
         .Genere = SQ,
         .Sql = "SELECT A.IdProdotto, A.DsProdotto, V.IdUM, COUNT( V.IdUM ) AS Errore FROM Articoli A INNER JOIN "
                "vArticoliUM V ON V.IdProdotto = A.IdProdotto WHERE ( :ProdottoDa = N'' OR A.IdProdotto >= "
                ":ProdottoDa ) AND ( :ProdottoA = N'' OR A.IdProdotto <= :ProdottoA ) GROUP BY A.IdProdotto, "
                "A.DsProdotto, V.IdUM HAVING COUNT( V.IdUM ) > 1"},
        // --- stock reads and checks, commitments and availability (the WHERE line of qDatiProt
        // and the location count are written at run time)
        {.Nome = "qDatiProt",
         .Genere = QY,
         .Sql = "SELECT Esercizio, DataInizio, DataFine, DataValutazione\nFROM ProtMagazzino\nWHERE Esercizio = -1"},
        {.Nome = "XSQLArticoliScorte",
         .Genere = SQ,
         .Sql = "SELECT A.FlTipoCarico, A.ScortaMinima AS ScortaMinimaArt, A.DispMinima AS DispMinimaArt, ISNULL( "
                "D.ScortaMinima, -1 ) AS ScortaMinimaMag, ISNULL( D.DispMinima, 0 ) AS DispMinimaMag FROM Articoli A "
                "LEFT JOIN DettScorte D ON D.IdProdotto = A.IdProdotto AND D.IdMagazzino = :IdMagazzino LEFT JOIN "
                "Magazzini M ON ( M.IdMagazzino = :IdMagazzino ) WHERE A.IdProdotto = :IdProdotto AND ( ISNULL( "
                "M.FlEscludiScorta, 0 ) = 0 )"},
        {.Nome = "XSQLArticoliScorteV",
         .Genere = SQ,
         .Sql = "SELECT A.FlTipoCarico, A.ScortaMinima AS ScortaMinimaArt, A.DispMinima AS DispMinimaArt, ISNULL( "
                "D.ScortaMinima, -1 ) AS ScortaMinimaMag, ISNULL( D.DispMinima, 0 ) AS DispMinimaMag, ISNULL( "
                "V.ScortaMinima, -1 ) AS ScortaMinimaVar, ISNULL( VM.ScortaMinima, -1 ) AS ScortaMinimaVarMag FROM "
                "Articoli A LEFT JOIN DettScorte D ON D.IdProdotto = A.IdProdotto AND D.IdMagazzino = :IdMagazzino "
                "LEFT JOIN DettScorteVar V ON V.IdProdotto = A.IdProdotto AND V.IdVariante = :IdVariante AND "
                "V.IdMagazzino = 0 LEFT JOIN DettScorteVar VM ON VM.IdProdotto = A.IdProdotto AND VM.IdVariante = "
                ":IdVariante AND VM.IdMagazzino = :IdMagazzino LEFT JOIN Magazzini M ON ( M.IdMagazzino = "
                ":IdMagazzino ) WHERE A.IdProdotto = :IdProdotto AND ( ISNULL( M.FlEscludiScorta, 0 ) = 0 )"},
        {.Nome = "XSQLMagEsclusoDisp",
         .Genere = SQ,
         .Sql = "SELECT FlEscludiGiacDisp FROM Magazzini WHERE IdMagazzino = :IdMagazzino"},
        {.Nome = "XSQLMovImpegno",
         .Genere = SQ,
         .Sql = "SELECT SUM( ImpegnatoCli ) AS ImpegnatoCli, SUM( OrdinatoFor ) AS OrdinatoFor, SUM( ImpegnatoPrd ) "
                "AS ImpegnatoPrd, SUM( OrdinatoPrd ) AS OrdinatoPrd FROM MovImpegno WHERE IdProdotto = :IdProdotto "
                "AND ( :IdMagazzino = 0 OR IdMagazzino = :IdMagazzino ) AND IdFase = '' AND FlStatoProvvisorio = 0 "
                "AND DataConsegna <= :DataConsegna"},
        {.Nome = "XSQLMovImpegnoDett",
         .Genere = SQ,
         .Sql = "SELECT SUM( ImpegnatoCli ) AS ImpegnatoCli, SUM( OrdinatoFor ) AS OrdinatoFor, SUM( ImpegnatoPrd ) "
                "AS ImpegnatoPrd, SUM( OrdinatoPrd ) AS OrdinatoPrd FROM MovImpegno WHERE IdProdotto = :IdProdotto "
                "AND ( :IdMagazzino = 0 OR IdMagazzino = :IdMagazzino ) AND ( :IdVariante = '' OR IdVariante = "
                ":IdVariante ) AND ( :Gruppo = '' OR Gruppo = :Gruppo ) AND ( :IdLotto = '' OR IdLotto = :IdLotto ) "
                "AND IdFase = '' AND FlStatoProvvisorio = 0 AND DataConsegna <= :DataConsegna"},
        {.Nome = "lkPRDCausaliBP", .Genere = LK, .Tabella = "PRDCausaliBP"},
        {.Nome = "lkCausaliMagScar", .Genere = LK, .Tabella = "CausaliMagScar"},
        // --- projects
        {.Nome = "XSQLGetClienteProgetto",
         .Genere = SQ,
         .Sql = "SELECT IdCliente FROM Progetti WHERE IdClienteTP = N'CL' AND IdProgetto = :IdProgetto"},
        {.Nome = "XSQLGetStatoProgetto",
         .Genere = SQ,
         .Sql = "SELECT FlStato, DataFine, IdProgetto FROM Progetti WHERE IdProgetto = :IdProgetto"},
        {.Nome = "XSQLGetClienteStato",
         .Genere = SQ,
         .Sql = "SELECT IdConto, IdStato FROM Clienti WHERE IdConto = :IdCliente"},
    };
    return elenco;
}
