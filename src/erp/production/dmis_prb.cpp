/*
 * Holds the base of the production data module: the table of its datasets, the company settings it
 * works with, one check on job events, and helpers for key lists and failures. The constructor
 * gives the table to a TDatasetModulo, and operations then ask that object for a dataset by name,
 * as CheckEventiJob does. Datasets are shared between calls, so an operation closes one before
 * setting its parameters. The module built last can be reached through DMISPrb(). The two wrappers
 * at the end turn exceptions into a false result, one handing back the text and the other showing
 * it.
 */
#include "erp/production/dmis_prb.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_slot01.h"
#include "context/config/config_sprb01.h"
#include "context/config/config_sprb02.h"
#include "context/config/config_sprb03.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/xdataset.h"
#include "erp/production/fasce_orarie.h"
#include "ui/forms/messaggi.h"

#include <QPointer>
#include <QStringList>

namespace
{
// This does not own the module. QPointer becomes null by itself when the object is destroyed, and
// the destructor clears it even earlier, before the datasets are released.
QPointer<TDMISPrb> FDMISPrb;

// These short names keep the table below readable. There, a lookup gives just a table, a PrbCT
// entry adds its key and a filter on key -1, and the remaining kinds give at most a statement.
constexpr TGenereDatasetModulo PrbLK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo PrbQY = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo PrbSQ = TGenereDatasetModulo::SQL;
constexpr TGenereDatasetModulo PrbCT = TGenereDatasetModulo::TabellaClient;
constexpr TGenereDatasetModulo PrbCD = TGenereDatasetModulo::DatasetClient;
} // namespace

// The names are the link between this table and the code, which asks for datasets by text, so a
// renamed entry must be changed at each place that uses it. Parameters are matched by name too,
// and one name may occur twice in a statement. In conditions such as ( :KODL = 0 OR KODL = :KODL )
// a 0 means no restriction, whereas a plain KODLSK = :KODLSK takes 0 literally. The fields of an
// entry must follow the order in which the structure declares them, as designated initialisers
// require.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetPrb()
{
    // A statement without text here is written by its operation at run time, or gets its text with
    // the family of operations that reads it.
    static const std::vector<TDefDatasetModulo> elenco = {
        // lookups kept for the production forms' code checks
        {.Nome = "lkPRDRisorse", .Genere = PrbLK, .Tabella = "PRDRisorse"},
        {.Nome = "lkPRDCicli", .Genere = PrbLK, .Tabella = "PRDCicli"},
        {.Nome = "lkSegnaposto", .Genere = PrbLK, .Tabella = "PRDSegnaposto"},
        {.Nome = "lkPRDCicliFasi", .Genere = PrbLK, .Tabella = "PRDCicliFasi"},
        {.Nome = "lkCLVFasi", .Genere = PrbLK, .Tabella = "CLVFasi"},
        {.Nome = "lkPRDReparti", .Genere = PrbLK, .Tabella = "PRDReparti"},
        {.Nome = "lkPRDOperatori", .Genere = PrbLK, .Tabella = "PRDOperatori"},
        {.Nome = "lkPRDArticoliSchedeT", .Genere = PrbLK, .Tabella = "PRDArticoliSchedeT"},
        {.Nome = "lkPRDSchedaTecnicaT", .Genere = PrbLK, .Tabella = "PRDSchedaTecnicaT"},
        {.Nome = "lkPRDSchedaTecnicaD", .Genere = PrbLK, .Tabella = "PRDSchedaTecnicaD"},
        {.Nome = "lkPRDUnitaProd", .Genere = PrbLK, .Tabella = "PRDUnitaProd"},
        {.Nome = "lkPRDCausaliBP", .Genere = PrbLK, .Tabella = "PRDCausaliBP"},
        {.Nome = "lkPRDCalendari", .Genere = PrbLK, .Tabella = "PRDCalendari"},
        {.Nome = "lkPRDBPTeste", .Genere = PrbLK, .Tabella = "PRDBPTeste"},
        {.Nome = "lkPRDRisorseGruppi", .Genere = PrbLK, .Tabella = "PRDRisorseGruppi"},
        {.Nome = "lkPRDODP", .Genere = PrbLK, .Tabella = "PRDODP"},
        {.Nome = "lkPRDTipiAttivita", .Genere = PrbLK, .Tabella = "PRDTipiAttivita"},
        // requests
        {.Nome = "XSQLLeggiOrdini", .Genere = PrbSQ},
        {.Nome = "TRSPRDRichieste", .Genere = PrbCT, .Tabella = "PRDRichieste", .Chiave = "KPRDRichiesta",
         .FiltroVuoto = "KPRDRichiesta = -1"},
        {.Nome = "XSQLLeggiNoteRigoOrdine", .Genere = PrbSQ},
        {.Nome = "XSQLAggRDP", .Genere = PrbSQ},
        {.Nome = "XSQLEliminaRDPNoOrd", .Genere = PrbSQ},
        {.Nome = "XSQLTestPRDRDP", .Genere = PrbSQ},
        {.Nome = "XSQLLeggiODPDaOrd", .Genere = PrbSQ},
        {.Nome = "XSQLEliminaRDP", .Genere = PrbSQ},
        {.Nome = "XSQLLeggiCausaleOrdCli", .Genere = PrbSQ},
        {.Nome = "XSQLCheckUPM", .Genere = PrbSQ},
        {.Nome = "XSQLEliminaRDPAltraUP", .Genere = PrbSQ},
        // production and work orders
        {.Nome = "XSQLGetODPDaODL", .Genere = PrbSQ, .Sql = "SELECT KODP\nFROM PRDODLFasi\nWHERE KODL = :KODL"},
        {.Nome = "XSQLAggStatoODP", .Genere = PrbSQ},
        {.Nome = "XSQLCheckODPFaseSaldata",
         .Genere = PrbSQ,
         .Sql = "SELECT MIN( FlStato ), MAX( FlStato )\nFROM PRDODLFasi\nWHERE KODP = :KODP\n AND NumSequenza = :NumSequenza"},
        {.Nome = "XSQLCheckStato",
         .Genere = PrbSQ,
         .Sql = "SELECT COUNT( * )\nFROM vODLLanciatiEventi\nWHERE KODP = :KODP\n AND ( :KODL = 0 OR KODL = :KODL )"},
        {.Nome = "TRSPRDODLFasiRagg", .Genere = PrbCT, .Tabella = "PRDODLFasiRagg", .Chiave = "KODLRagg",
         .FiltroVuoto = "KODLRagg = -1"},
        {.Nome = "qAggiornaODLRagg",
         .Genere = PrbQY,
         .Sql = "SELECT R.KODLRagg, R.FlStato, Min( O.FlStato ) AS FlStatoODL\nFROM PRDODLFasiRagg R\n"
                "INNER JOIN PRDODLFasi O ON ( O.KODLRagg = R.KODLRagg )\n{WHERE XWHERE}\nGROUP BY R.KODLRagg, R.FlStato\n"
                "{ORDER BY XORDERBY}"},
        {.Nome = "XSQLTrovaODLCaricoMagazzino",
         .Genere = PrbSQ,
         .Sql = "SELECT MM.KMagTR, VL.KODL AS KODL\nFROM CLVMovMagazzino MM\n"
                "INNER JOIN PRDVersamenti VL ON VL.KVersamento = MM.KRigoDoc\n"
                "WHERE MM.FlTipoDocum = 32 AND MM.KMagTR = :KMovMag\n\nUNION ALL\n\n"
                "SELECT MM.KMagTR, RL.KRigoDoc AS KODL\nFROM CLVMovMagazzino MM\n"
                "INNER JOIN CLVMovRientroD MD ON MD.KMovRieD = MM.KRigoDoc\n"
                "INNER JOIN CLVOrdiniRighe RO ON RO.KOrdTR = MD.KOrdTR\n"
                "INNER JOIN CLVRichiesteLav RL ON RL.KOrdTR = RO.KOrdTR AND RL.FlTipoDoc = 32\n"
                "INNER JOIN PRDODLFasi OL ON OL.KODL = RL.KRigoDoc\n"
                "WHERE MM.FlTipoDocum = 23 AND MM.KMagTR = :KMovMag"},
        {.Nome = "XSQLLeggiMatricole", .Genere = PrbSQ},
        {.Nome = "XSQLAggiorna", .Genere = PrbSQ},
        {.Nome = "XSQLAppo", .Genere = PrbSQ},
        {.Nome = "XSQLTestPianoValido",
         .Genere = PrbSQ,
         .Sql = "SELECT FlNonPianificabile\nFROM PRDUnitaProd\nWHERE IdUnitaProd = :IdUnitaProd"},
        {.Nome = "XSQLAggiornaUP",
         .Genere = PrbSQ,
         .Sql = "UPDATE PRDUnitaProd\n SET FlNonPianificabile = 1\nWHERE IdUnitaProd = :IdUnitaProd"},
        {.Nome = "TRSPRDODLFasi", .Genere = PrbCT, .Tabella = "PRDODLFasi", .Chiave = "KODL", .FiltroVuoto = "KODL = -1"},
        // subcontractor orders
        {.Nome = "TRSOrdiniT", .Genere = PrbCT, .Tabella = "CLVOrdiniTeste", .Chiave = "KOrdTT",
         .FiltroVuoto = "KOrdTT = -1"},
        {.Nome = "TRSOrdiniR", .Genere = PrbCT, .Tabella = "CLVOrdiniRighe", .Chiave = "KOrdTR",
         .FiltroVuoto = "KOrdTR = -1"},
        {.Nome = "TRSOrdiniTot", .Genere = PrbCT, .Tabella = "CLVOrdiniTot", .Chiave = "KOrdTT;TipoRecord;Progressivo",
         .FiltroVuoto = "KOrdTT = -1"},
        {.Nome = "TRSRichiesteLav", .Genere = PrbCT, .Tabella = "CLVRichiesteLav", .Chiave = "KRicLav",
         .FiltroVuoto = "KRicLav = -1"},
        {.Nome = "XSQLLeggiOrdiniCLV", .Genere = PrbSQ},
        {.Nome = "XSQLLeggiOrdiniCLVD", .Genere = PrbSQ, .Sql = "SELECT KOrdTD\nFROM CLVOrdiniDet\nWHERE KOrdTR = :KOrdTR"},
        {.Nome = "qRigheOrdiniCLV", .Genere = PrbQY, .Sql = "SELECT *\nFROM CLVOrdiniRighe\nWHERE KOrdTT = :KTesta"},
        {.Nome = "TRSQAppo", .Genere = PrbQY},
        {.Nome = "XSQLLeggiOT",
         .Genere = PrbSQ,
         .Sql = "SELECT O.KOrdTT, O.KOrdTR\nFROM CLVRichiesteLav R\nINNER JOIN CLVOrdiniRighe O ON ( O.KOrdTR = R.KOrdTR )\n"
                "WHERE R.FlTipoDoc = 32 AND R.KRigoDoc = :KRifDoc"},
        {.Nome = "XSQLAggiornaOT", .Genere = PrbSQ},
        // cycles and sheets
        {.Nome = "qUltimaRevScheda",
         .Genere = PrbSQ,
         .Sql = "SELECT MAX(IndiceRevisione) AS MaxIindiceRev\nFROM PRDSchedaTecnicaT\nWHERE IdScheda = :IdScheda"},
        {.Nome = "XSQLTestSemilavorato",
         .Genere = PrbSQ,
         .Sql = "SELECT \nISNULL( MIN( D.FlTipoUtilizzoSL ), -1 ), \nISNULL( MAX( D.FlTipoUtilizzoSL ), -1 )\n"
                "FROM PRDArticoliSchedeT A\nINNER JOIN PRDSchedaTecnicaT T ON T.KSchedaTecT = A.KSchedaTecT\n"
                "INNER JOIN PRDSchedaTecnicaD D ON D.IdComponente = :IdProdotto AND D.IdVarianteComp = :IdVariante\n"
                "WHERE A.IdProdotto = :IdProdotto AND A.IdVariante = :IdVariante AND :DataElaborazione BETWEEN "
                "A.DataInizio AND A.DataFine"},
        {.Nome = "XSQLCercaScheda",
         .Genere = PrbSQ,
         .Sql = "SELECT KSchedaTecT\nFROM PRDArticoliSchedeT\nWHERE IdProdotto = :IdProdotto\nAND IdVariante = :IdVariante\n"
                "AND IdAlternativa = :IdAlternativa\nAND :DataRicerca BETWEEN DataInizio AND DataFine"},
        {.Nome = "XSQLDuplicaAppo", .Genere = PrbSQ},
        {.Nome = "XSQLDuplicaAssociazioni", .Genere = PrbSQ},
        {.Nome = "XSQLGetContatoreCodCiclo",
         .Genere = PrbSQ,
         .Sql = "SELECT Contatore\nFROM Contatori\nWHERE Tabella = N'PRDCicli_CP'"},
        {.Nome = "XSQLCreaContatoreCodCiclo",
         .Genere = PrbSQ,
         .Sql = "INSERT INTO Contatori ( Tabella, Contatore )\n VALUES( N'PRDCicli_CP', 0 )"},
        {.Nome = "XSQLSetContatoreCodCiclo",
         .Genere = PrbSQ,
         .Sql = "UPDATE Contatori\n SET Contatore = :Valore\nWHERE Tabella = N'PRDCicli_CP'\n AND Contatore < :Valore"},
        {.Nome = "XSQLCheckEsisteCodCiclo",
         .Genere = PrbSQ,
         .Sql = "SELECT COUNT( * )\nFROM PRDCicli\nWHERE IdCiclo = :IdCiclo"},
        {.Nome = "qMaxAlternativa",
         .Genere = PrbSQ,
         .Sql = "SELECT \nISNULL( MAX( IdAlternativa ), 0 ) AS MaxAlternativa\nFROM PRDArticoliSchedeT\n"
                "WHERE IdProdotto = :IdProdotto \n AND IdVariante = :IdVariante \n"
                " AND :DataRicerca BETWEEN DataInizio AND DataFine\nHAVING COUNT(*) > 0"},
        // events and deposits
        {.Nome = "XSQLODLFasi",
         .Genere = PrbSQ,
         .Sql = "SELECT F.IdProdotto, F.IdVariante, F.IdFase, A.LottoProduzione, F.Quantita, F.TempoLavorazione, "
                "F.TempoSetup, ODP.IdAlternativa\r\nFROM PRDODLFasi F\r\nINNER JOIN PRDODP ODP ON ( ODP.KODP = F.KODP )\r\n"
                "INNER JOIN Articoli A ON ( A.IdProdotto = F.IdProdotto )\r\nWHERE F.KODL = :KODL"},
        {.Nome = "XSQLLeggiCiclo",
         .Genere = PrbSQ,
         .Sql = "SELECT C.IdCiclo\r\nFROM PRDArticoliSchedeT A\r\n"
                "INNER JOIN PRDSchedaTecnicaT S ON ( S.KSchedaTecT = A.KSchedaTecT )\r\n"
                "INNER JOIN PRDCicliFasi C ON ( C.IdCiclo = S.IdCiclo AND C.IdFase = :IdFase )\r\n"
                "WHERE A.IdProdotto = :IdProdotto\r\n     AND A.IdVariante = :IdVariante\r\n"
                "     AND A.IdAlternativa = :IdAlternativa\r\n     AND :DataElab BETWEEN A.DataInizio AND A.DataFine"},
        {.Nome = "qContaRisorseV",
         .Genere = PrbQY,
         .Sql = "SELECT E.IdRisorsa\r\nFROM PRDEventiJob E\r\nINNER JOIN PRDEventiDef D ON ( D.IdEvento = E.IdEvento )\r\n"
                "WHERE E.KMovimentiBM = :KMovBM\r\n AND E.FlRaggEvento <> 1\r\n AND D.FlTipoEvento NOT IN ( 2, 4 )\r\n"
                " AND E.FlChiuso = 1 AND E.FlElaborato = 1 AND E.FlElaboratoOpe = 1\r\n"
                " AND E.KODL <> 0 AND E.IdRisorsa <> '' \r\nGROUP BY E.IdRisorsa"},
        {.Nome = "qContaOperatori",
         .Genere = PrbQY,
         .Sql = "SELECT E.IdOperatore\r\nFROM PRDEventiJob E\r\nINNER JOIN PRDEventiDef D ON ( D.IdEvento = E.IdEvento )\r\n"
                "WHERE E.KMovimentiBM = :KMovBM\r\n AND E.FlRaggEvento <> 1\r\n AND D.FlTipoEvento NOT IN ( 2, 4 )\r\n"
                " AND E.FlChiuso = 1 AND E.FlElaborato = 1 AND E.FlElaboratoOpe = 1\r\n AND E.KODL <> 0\r\n"
                "GROUP BY E.IdOperatore"},
        {.Nome = "qLeggiEventi",
         .Genere = PrbQY,
         .Sql = "SELECT E.IdRisorsa, CASE WHEN D.FlTipoEvento = 1 THEN 1 ELSE 0 END AS FlSetup, SUM( E.TempoRisorsa ) AS "
                "TempoRisorsa, SUM( E.TempoOperatore ) AS TempoOperatore\r\nFROM PRDEventiJob E\r\n"
                "INNER JOIN PRDEventiDef D ON ( D.IdEvento = E.IdEvento )\r\nWHERE E.KMovimentiBM = :KMovBM\r\n"
                " AND E.FlRaggEvento <> 1 AND D.FlTipoEvento NOT IN ( 2, 4 )\r\n"
                " AND E.FlChiuso = 1 AND E.FlElaborato = 1 AND E.FlElaboratoOpe = 1\r\n"
                " AND E.KODL <> 0 AND E.IdRisorsa <> '' \r\n AND D.FlAddebitoODL = 1\r\n"
                "GROUP BY E.IdRisorsa, CASE WHEN D.FlTipoEvento = 1 THEN 1 ELSE 0 END"},
        {.Nome = "qContaOperatoriNoQta",
         .Genere = PrbQY,
         .Sql = "SELECT E.IdOperatore\r\nFROM PRDEventiJob E\r\nINNER JOIN PRDEventiDef D ON ( D.IdEvento = E.IdEvento )\r\n"
                "WHERE E.FlAddebitoODL = 1\r\n  AND E.KODL = :KODL\r\n  AND ( :KODLSK = 0 OR E.KODLSK = :KODLSK )\r\n"
                "  AND E.Quantita = 0 AND E.QuantitaSca = 0 AND E.QuantitaScaRec = 0\r\n"
                "  AND E.FlChiuso = 1 AND E.FlElaborato = 1 AND E.FlElaboratoOpe = 1 AND E.KMovimentiBM = 0\r\n"
                "  AND E.FlRaggEvento <> 1 AND D.FlTipoEvento NOT IN ( 2, 4 ) AND E.IdRisorsa <> ''\r\n"
                "  AND E.DataChiusura <= :DataElab\r\nGROUP BY E.IdOperatore\r\n"},
        // Its template depends on the server: SimulaVersamentoNoQta writes it.
        {.Nome = "qLeggiEventiNoQta", .Genere = PrbQY},
        {.Nome = "XSQLCheckEventiJob",
         .Genere = PrbSQ,
         .Sql = "SELECT COUNT( * )\nFROM PrdEventiJob\nWHERE KODL = :KODL AND KODLSK = :KODLSK"},
        {.Nome = "XSQLCheckEventiProdAperti",
         .Genere = PrbSQ,
         .Sql = "SELECT COUNT( * )\r\nFROM PRDEventiJob E\r\n"
                "INNER JOIN PRDEventiDef D ON ( D.IdEvento = E.IdEvento AND D.FlTipoEvento = 0 )\r\n"
                "WHERE E.IdRisorsa <> ''\r\n AND E.FlChiuso = 0\r\n AND E.KODL = :KODL AND E.KODLSK = :KODLSK"},
        // An event is counted once however many deposits its movement gave (a join on the deposits
        // would repeat it once per deposit).
        {.Nome = "XSQLQuantitaDaEventiPr",
         .Genere = PrbSQ,
         .Sql = "SELECT SUM( E.Quantita + E.QuantitaSca + E.QuantitaScaRec ) AS Quantita\r\nFROM PRDEventiJob E\r\n"
                "INNER JOIN PRDEventiDef D ON ( D.IdEvento = E.IdEvento AND D.FlTipoEvento IN ( 0, 2 ) )\r\n"
                "WHERE E.IdRisorsa <> '' AND E.FlChiuso = 1 AND E.KMovimentiBM >= 0\r\n AND ( E.FlElaborato = 0\r\n"
                "     OR E.FlElaboratoOpe = 0\r\n     OR E.KMovimentiBM = 0\r\n"
                "     OR ( E.KMovimentiBM > 0 AND NOT EXISTS ( SELECT V.KMovimentiBM FROM PRDVersamenti V WHERE "
                "V.KMovimentiBM = E.KMovimentiBM ) ) )\r\n"
                " AND E.KODL = :KODL AND ( :KODLSK = 0 OR E.KODLSK = :KODLSK )"},
        {.Nome = "XSQLCkEvPiuGiorni",
         .Genere = PrbSQ,
         .Sql = "SELECT COUNT( * )\r\nFROM PRDEventiJob E\r\nINNER JOIN PRDEventiDef D ON ( D.IdEvento = E.IdEvento )\r\n"
                "INNER JOIN PRDOperatori O ON ( O.IdOperatore = E.IdOperatore )\r\n"
                "INNER JOIN PRDRisorse R ON ( R.IdRisorsa = E.IdRisorsa AND R.FlNonAssistita = 0 )\r\n"
                "WHERE E.KMovimentiBM = :KMovimentoBM\r\n AND ( :IdOperatore = N'' OR E.IdOperatore = :IdOperatore )\r\n"
                " AND E.KODL <> 0 AND E.FlAddebitoODL = 1\r\n AND E.FlRaggEvento <> 1 AND D.FlTipoEvento IN ( 0, 6 )\r\n"
                " AND E.FlChiuso = 1 AND E.FlElaboratoOpe = 1\r\n AND E.TempoEvento > 86400"},
        // units and operators
        {.Nome = "qInstradamento", .Genere = PrbQY},
        {.Nome = "XSQLTestUteXUP",
         .Genere = PrbSQ,
         .Sql = "SELECT COUNT( * )\r\nFROM PRDUnitaProdUtenti\r\nWHERE IdUtente = :IdUtente\r\n AND IdUnitaProd = :IdUnitaProd"},
        {.Nome = "qUTXUtente",
         .Genere = PrbQY,
         .Sql = "SELECT TOP 1 IdUnitaProd\nFROM PRDUnitaProdUtenti\nWHERE IdUtente = :IdUtente"},
        {.Nome = "XSQLTestOpeXUP",
         .Genere = PrbSQ,
         .Sql = "SELECT COUNT( * )\r\nFROM PRDUnitaProdOperatori\r\nWHERE IdOperatore = :IdOperatore\r\n AND IdUnitaProd = :IdUnitaProd"},
        {.Nome = "cdsPRDTempiConsegna",
         .Genere = PrbCD,
         .Sql = "SELECT IdZonaConsegna, IdContoTp, IdConto, IdDestinazione, NumGiorni\r\nFROM PRDTempiConsegna\r\n"
                "WHERE FlUtilizzo = 0"},
        {.Nome = "XSQLLeggiAttivita",
         .Genere = PrbSQ,
         .Sql = "SELECT KODL\r\nFROM PRDODLFasiSK\r\nWHERE KODLSK = :KODLSK AND FlSchedulato = 1"},
        {.Nome = "TRSPRDLogOperazioni", .Genere = PrbCT, .Tabella = "PRDLogOperazioni", .Chiave = "KLog",
         .FiltroVuoto = "KLog = -1"},
    };
    // Some statements above report a missing result in their own way. When no row matches,
    // qMaxAlternativa returns no row at all, because its HAVING drops the empty group, while
    // XSQLTestSemilavorato returns one row with -1 in both columns. XSQLSetContatoreCodCiclo can
    // only raise the counter: with 12 stored, a :Valore of 15 is written and a :Valore of 10
    // changes nothing. It does not create the row either; that is the job of
    // XSQLCreaContatoreCodCiclo.
    return elenco;
}

// Returns a copy of the settings as they are at the time of the call, so a caller that keeps the
// result does not see later changes to the configuration.
TImpostazioniPrb LeggiImpostazioniPrb()
{
    TImpostazioniPrb s;
    // Without a company configuration the caller gets the structure's own initial values and no
    // error, so it cannot tell this case from the result alone.
    if (!ConfigDitta)
        return s;
    const auto &b1 = ConfigDitta->SPRB01();
    s.IdUnitaProd = b1.IdUnitaProd();
    s.FlUnitaProdMultiple = b1.FlUnitaProdMultiple();
    s.FlUPCollegate = b1.FlUPCollegate();
    s.IdCalendarioAzienda = b1.IdCalendarioAzienda();
    s.IdClienteMagazzino = b1.IdClienteMagazzino();
    s.FlCostoOpOrario = b1.FlCostoOpOrario();
    const auto &b2 = ConfigDitta->SPRB02();
    s.FlGesAlternative = b2.FlGesAlternative();
    s.FlTipoAltPref = b2.FlTipoAltPref();
    s.FlAltDaOrdine = b2.FlAltDaOrdine();
    s.FlCodCicloAuto = b2.FlCodCicloAuto();
    s.FlCostoSetupTempo = b2.FlCostoSetupTempo();
    const auto &b3 = ConfigDitta->SPRB03();
    s.FlOrdiniAperti = b3.FlOrdiniAperti();
    s.FlGesCostoForf = b3.FlGesCostoForf();
    // IdLottoBase comes from the SLOT01 section, unlike the fields above, which come from the
    // three SPRB sections.
    s.IdLottoBase = ConfigDitta->SLOT01().IdLottoBase();
    return s;
}

TDMISPrb::TDMISPrb(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISPrb"));
    // The connection is passed as a function, so it is worked out when TDatasetModulo asks for it
    // and not fixed at this point. The function captures this, which means FDataSet must not
    // outlive the module. The definitions are a static list and stay valid for as long as the
    // datasets need them.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetPrb(), [this] { return Database(); });
    // Only the production orders' lookup keeps its row between checks.
    for (const TDefDatasetModulo &d : DefinizioniDatasetPrb())
        if (d.Genere == PrbLK)
            if (TXlkTable *lk = FDataSet->Lookup(QLatin1String(d.Nome)))
                lk->SetOttimizza(QLatin1String(d.Nome) == QLatin1String("lkPRDODP"));
    // Set as the last step, so DMISPrb() does not hand out a module whose datasets are not ready,
    // and a constructor that throws earlier leaves the previous pointer in place. A second module
    // takes over from the first, which stays alive but can no longer be reached this way.
    FDMISPrb = this;
}

TDMISPrb::~TDMISPrb()
{
    // The test protects a newer module: if A is built, then B, and A is destroyed, the pointer
    // must go on naming B. When B goes in its turn the pointer becomes null, and an A that is
    // still alive is not put back.
    if (FDMISPrb == this)
        FDMISPrb = nullptr;
    // Both members are released here, in this order, while the module's other members still exist.
    // The connection function held by FDataSet reads FDatabase through this, so the datasets
    // should go before the rest of the object does.
    FIstruzioniFasce.reset();
    FDataSet.reset();
}

// Null until a module has been built and again once the latest one is destroyed, so callers have
// to test the result.
TDMISPrb *DMISPrb() { return FDMISPrb; }

// With no connection of its own in FDatabase, the module works on the company's.
TXDatabase *TDMISPrb::Database() const { return DatabaseModulo(FDatabase); }

// Tells whether at least one job event carries both keys. KODLSK is compared as it is, so 0 finds
// the events that hold 0 and does not stand for every KODLSK.
bool TDMISPrb::CheckEventiJob(int KODL, int KODLSK)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckEventiJob"));
    // The dataset is the same object at each call and may still be open from earlier use; it is
    // closed first so that the new parameters take effect when it is opened.
    q->Close();
    q->Params.ParamByName(QStringLiteral("KODL")).SetAsInteger(KODL);
    q->Params.ParamByName(QStringLiteral("KODLSK")).SetAsInteger(KODLSK);
    bool esistono = false;
    try {
        q->Open();
        // COUNT( * ) gives one row with an unnamed column, so the value is read by position. A
        // missing row, a missing field or a NULL counts as no events.
        if (!q->Eof() && !q->Fields().isEmpty()) {
            TField *f = q->Fields().first();
            esistono = !f->IsNull() && f->AsInteger() > 0;
        }
    } catch (...) {
        // The dataset is closed on failure too, so the next user does not find it open. The bare
        // throw passes on the original exception with its type unchanged.
        q->Close();
        throw;
    }
    q->Close();
    return esistono;
}

// ---------------------------------------------------------------------------- key lists

QString ElencoChiaviPrb(const std::vector<qint64> &chiavi)
{
    // Writes the keys in the order given and keeps duplicates.
    QString testo;
    for (qint64 k : chiavi)
        testo += QString::number(k) + QStringLiteral(", ");
    // Each key brings its own separator, so the last two characters are surplus: 5 and 7 give "5,
    // 7, " and then "5, 7". With no keys the text is empty already and chop leaves it so; an empty
    // text is not valid inside IN ( ), so callers must check for it before building a condition.
    testo.chop(2);
    return testo;
}

// There are three outcomes to tell apart: no value when an entry is not a number, an empty text
// when the list holds no keys, and otherwise the keys written out again. The empty text is still a
// value, so testing the optional alone does not show that there is something to select.
std::optional<QString> ListaChiaviSQLPrb(const QString &lista)
{
    QString testo = lista.trimmed();
    // One closing comma is accepted, so "12, 15," reads like "12, 15". A second one is not: "12,,"
    // leaves an empty last entry, which fails below.
    if (testo.endsWith(QLatin1Char(',')))
        testo.chop(1);
    // Trimmed again because removing the comma can uncover blanks, as in "  ,", which counts as an
    // empty list and not as a bad one.
    if (testo.trimmed().isEmpty())
        return QString();
    std::vector<qint64> chiavi;
    for (const QString &voce : testo.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 k = voce.trimmed().toLongLong(&ok);
        // One bad entry rejects the whole list, since dropping it would make the statement work on
        // fewer keys than were asked for. Empty entries, as in "12,,15", and numbers too large for
        // 64 bits fail here as well.
        if (!ok)
            return std::nullopt;
        chiavi.push_back(k);
    }
    // The result is built from the parsed numbers and not from the text received, so " 12 ,007"
    // comes out as "12, 7".
    return ElencoChiaviPrb(chiavi);
}

QString MessaggioListaNonValidaPrb(const QString &lista)
{
    return QStringLiteral("Elenco chiavi non valido <") + lista + QStringLiteral(">");
}

// ---------------------------------------------------------------------------- failures

bool EseguiConErrMsgPrb(QString &ErrMsg, const std::function<bool()> &operazione)
{
    // Cleared first so that a message from an earlier call is not taken for a new failure.
    // Afterwards, false with a text usually means an exception, while false with an empty text
    // means the operation itself answered false. An operation that writes to the same ErrMsg
    // before returning keeps its own text.
    ErrMsg.clear();
    try {
        return operazione();
    } catch (const std::exception &e) {
        // An empty operazione ends up here too, because calling an empty std::function throws
        // std::bad_function_call.
        ErrMsg = TestoEccezione(e);
    } catch (...) {
        // Something that is not a std::exception carries no text that can be read here, so a fixed
        // one takes its place.
        ErrMsg = QStringLiteral("Errore imprevisto");
    }
    return false;
}

// Works like EseguiConErrMsgPrb, but shows the text to the user and does not return it. A plain
// false from the operation shows nothing, so an operation that refuses for a reason of its own has
// to explain it itself.
bool EseguiConAvvisoPrb(const std::function<bool()> &operazione)
{
    try {
        return operazione();
    } catch (const std::exception &e) {
        // The operation's local objects are already destroyed when the handler runs, so whatever
        // they held is released before the message appears.
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
    } catch (...) {
        MostraMessaggio(QStringLiteral("Errore imprevisto"), mtWarning, mbOK);
    }
    // Reached after either handler, so the caller sees a reported exception as an ordinary false.
    return false;
}
