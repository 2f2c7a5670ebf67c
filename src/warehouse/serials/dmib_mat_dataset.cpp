// The datasets of the serial-number module, as one table: what each is, over which table or SQL, on
// which connection. A dataset a rule needs is added here at its place. Statements whose text the
// rules write at run time have none here.

#include "warehouse/serials/dmib_mat.h"

namespace
{
// The one lookup, lkMATClassi, names its table and carries no SQL. It offers the serial classes as
// they are, while the rules read a class through statements with a parameter, such as
// XSQLLeggiClasse.
constexpr TGenereDatasetModulo LKM = TGenereDatasetModulo::Lookup;
// Set apart from the SQL kind below: the print configuration is the one entry that uses it. Its
// text takes no parameters, so it reads the whole table, ordered by document type and then by
// movement reason.
constexpr TGenereDatasetModulo QYM = TGenereDatasetModulo::Query;
// Covers reading and updating statements alike. The two updates of FlStato and FlPrenotato also
// test that the stored value differs, so a serial already in the wanted state is not written
// again. The counts and the absolute sums have no column alias, so their place in the SELECT
// matters to whoever reads them. A COUNT over no rows gives 0, but the SUM in XSQLContaMatDaEventi
// gives NULL, which its reader has to expect.
constexpr TGenereDatasetModulo SQM = TGenereDatasetModulo::SQL;
// The two tables that receive new records: the serials themselves and the serial rows of
// documents. Each names its key fields, separated by a semicolon where there are two, and a
// FiltroVuoto condition meant to match no record, such as KDettMat = -1. A change to a table's key
// has to be repeated in Chiave.
constexpr TGenereDatasetModulo CTM = TGenereDatasetModulo::TabellaClient;
// For this kind Tabella holds the name of the stored procedure, not of a table. The one entry uses
// the same text for Nome and Tabella, but they serve different ends: the first is the name the
// module asks for, the second is the name in the database.
constexpr TGenereDatasetModulo SPM = TGenereDatasetModulo::Procedura;
} // namespace

// The rules ask for a dataset by its Nome, as GeneraMatricoleDaDoc does with XSQLLeggiMatricole,
// and then set the parameters by name. Renaming an entry or a parameter therefore means changing
// its users too, and the compiler will not point them out, since both are plain text. An SQL entry
// without Sql must be given its text before it is opened. Alias is set for
// XSQLAggiornaStatoRigoDoc alone, which works on LocalDatabase; the other entries leave it at its
// default.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetMat()
{
    // The initializers must follow the order in which the structure declares its fields. The texts
    // use TOP and ISNULL, so they are written for SQL Server. XSQLCalcolaStatoMat and its Resi
    // variant return the same columns, the first with a constant 0 for FlReso, and must stay
    // alike. Both group by direction: two rows of quantity 1 with movement -1 come back as -1 and
    // 2, and rows with movement 0 are left out. In XSQLCalcolaPrenotatoMat each join tests the
    // document type, so a type 16 row counts only while its delivery, invoice and packing keys are
    // all 0.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkMATClassi", .Genere = LKM, .Tabella = "MATClassi"},
        // --- serial codes, creation and deletion
        {.Nome = "XSQLLeggiArticolo",
         .Genere = SQM,
         .Sql = "SELECT FlGesMatricole, IdClasseMat, GGScadenzaMat, DataAttMatricole FROM Articoli WHERE IdProdotto = "
                ":IdProdotto"},
        {.Nome = "XSQLLeggiClasse",
         .Genere = SQM,
         .Sql = "SELECT FlTipoClasse, FlUnivoca, Incremento FROM MATClassi WHERE FlUtilizzo = 0 AND IdClasseMat = "
                ":IdClasseMat"},
        {.Nome = "XSQLLeggiStruttura",
         .Genere = SQM,
         .Sql = "SELECT Criterio, Lunghezza, Valore FROM MATClassiD WHERE IdClasseMat = :IdClasseMat ORDER BY "
                "NumOrdine"},
        {.Nome = "spMATGetProtocollo", .Genere = SPM, .Tabella = "spMATGetProtocollo"},
        // The greatest code with a prefix, of the product or of the class: written at each use with only
        // the filters that apply.
        {.Nome = "XSQLMaxMatricola", .Genere = SQM},
        {.Nome = "XSQLCheckUnivoca", .Genere = SQM},
        {.Nome = "TRSMATMatricole",
         .Genere = CTM,
         .Tabella = "MATMatricole",
         .Chiave = "IdProdotto;IdMatricola",
         .FiltroVuoto = "IdMatricola = ''"},
        {.Nome = "XSQLCheckMov",
         .Genere = SQM,
         .Sql = "SELECT COUNT( * ) FROM MATDettMatricole WHERE IdProdotto = :IdProdotto AND ( :IdMatricola = '' OR "
                "IdMatricola = :IdMatricola )"},
        {.Nome = "XSQLEliminaMatricole", .Genere = SQM},
        // --- print configuration
        {.Nome = "tMATCfgStampe",
         .Genere = QYM,
         .Sql = "SELECT * FROM MATCfgStampe ORDER BY FlTipoDocumento, IdCausale"},
        // --- serial rows of a document
        {.Nome = "XSQLLeggiDettMatT",
         .Genere = SQM,
         .Sql = "SELECT KDettMat, IdProdotto, IdMatricola FROM MATDettMatricole WHERE FlTipoDocumento = "
                ":FlTipoDocumento AND KTestaDoc = :KTesta AND ( :KRigo = 0 OR KRigoDoc = :KRigo )"},
        {.Nome = "XSQLLeggiMatricole",
         .Genere = SQM,
         .Sql = "SELECT * FROM MATDettMatricole WHERE FlTipoDocumento = :FlTipoDocumento AND KTestaDoc = :KTesta AND "
                "KRigoDoc = :KRigo AND KDettDoc = :KDettaglio"},
        // --- state of a serial
        {.Nome = "XSQLCalcolaStatoMat",
         .Genere = SQM,
         .Sql = "SELECT D.FlTipoMovimento, ABS(SUM(D.Quantita * D.FlTipoMovimento)), CAST(0 AS integer) AS FlReso "
                "FROM MATDettMatricole D LEFT JOIN CLVMovMagazzino M ON (M.KMagTR = D.KRigoDoc) WHERE "
                "D.FlTipoMovimento <> 0 AND ( ( ( D.FlTipoDocumento = 99 ) AND ( D.IdFase = '' ) ) OR ( ( "
                "D.FlTipoDocumento = 199 ) AND ( D.IdFase <> '' ) AND ISNULL( M.KMovMag, 0 ) = 0 ) ) AND D.IdProdotto "
                "= :IdProdotto AND D.IdMatricola = :IdMatricola GROUP BY D.FlTipoMovimento"},
        {.Nome = "XSQLCalcolaStatoMatResi",
         .Genere = SQM,
         .Sql = "SELECT D.FlTipoMovimento, ABS(SUM(D.Quantita * D.FlTipoMovimento)), MAX( CASE WHEN C.FlTipoCausale "
                "= 0 AND C.FlClasse = 1 AND C.FlTipoMovimento = 0 AND C.FlResiCliQta = 1 THEN 1 ELSE 0 END ) AS FlReso "
                "FROM MATDettMatricole D LEFT JOIN CLVMovMagazzino M ON ( D.FlTipoDocumento = 199 AND M.KMagTR = "
                "D.KRigoDoc ) LEFT JOIN MovMagazzino MM ON ( D.FlTipoDocumento = 99 AND MM.KMovMag = D.KRigoDoc ) "
                "LEFT JOIN CausaliMagaz C ON ( C.IdCausale = MM.IdCausale ) WHERE D.FlTipoMovimento <> 0 AND ( ( ( "
                "D.FlTipoDocumento = 99 ) AND ( D.IdFase = '' ) ) OR ( ( D.FlTipoDocumento = 199 ) AND ( D.IdFase <> "
                "'' ) AND ISNULL( M.KMovMag, 0 ) = 0 ) ) AND D.IdProdotto = :IdProdotto AND D.IdMatricola = "
                ":IdMatricola GROUP BY D.FlTipoMovimento"},
        {.Nome = "XSQLAggStatoMat",
         .Genere = SQM,
         .Sql = "UPDATE MATMatricole SET FlStato = :Stato WHERE IdProdotto = :IdProdotto AND IdMatricola = "
                ":IdMatricola AND FlStato <> :Stato"},
        // --- reservation
        {.Nome = "XSQLAggPrenotatoMat",
         .Genere = SQM,
         .Sql = "UPDATE MATMatricole SET FlPrenotato = :NewValore WHERE IdProdotto = :IdProdotto AND IdMatricola = "
                ":IdMatricola AND FlPrenotato <> :NewValore"},
        {.Nome = "XSQLCalcolaPrenotatoMat",
         .Genere = SQM,
         .Sql = "SELECT COUNT( * ) FROM MATDettMatricole D "
                "LEFT JOIN PackingTeste PT ON ( D.FlTipoDocumento = 3 AND PT.KPackingT = D.KTestaDoc ) "
                "LEFT JOIN LPRPrelieviR LR ON ( D.FlTipoDocumento = 16 AND LR.KPrelieviR = D.KRigoDoc ) "
                "LEFT JOIN PRDRichieste RQ ON ( D.FlTipoDocumento = 30 AND RQ.KPRDRichiesta = D.KRigoDoc ) "
                "LEFT JOIN PRDODP O ON ( O.KODP = RQ.KODP ) "
                "LEFT JOIN PRDODLFasi F ON ( D.FlTipoDocumento = 133 AND F.KODL = D.KTestaDoc ) "
                "LEFT JOIN PrevProduzRighe PR ON ( D.FlTipoDocumento = 5 AND PR.KPrevR = D.KRigoDoc ) "
                "LEFT JOIN PrevProduzDett PD ON ( D.FlTipoDocumento = 98 AND PD.KPrevD = D.KRigoDoc ) "
                "WHERE D.IdProdotto = :IdProdotto AND D.IdMatricola = :IdMatricola AND ( "
                "( D.FlTipoDocumento = 3 AND PT.FlGeneraDoc = 0 ) OR "
                "( D.FlTipoDocumento = 16 AND LR.KBolleCliR = 0 AND LR.KFattureCliR = 0 AND LR.KPackingR = 0 ) OR "
                "( D.FlTipoDocumento = 30 AND D.KTestaDoc = 0 AND O.FlStato <= 3 ) OR "
                "( D.FlTipoDocumento = 133 AND F.FlStato <= 3 ) OR "
                "( D.FlTipoDocumento = 5 AND PR.FlStato = 0 ) OR "
                "( D.FlTipoDocumento = 98 AND PD.QuantitaRie = 0 ) )"},
        {.Nome = "XSQLCercaMatPrenotProd",
         .Genere = SQM,
         .Sql = "SELECT COUNT( * ) FROM MATDettMatricole R "
                "INNER JOIN PRDRichieste RQ ON ( RQ.KPRDRichiesta = R.KRigoDoc ) "
                "INNER JOIN PRDODP O ON ( O.KODP = RQ.KODP ) "
                "INNER JOIN PRDODLFasi F ON ( F.KODP = O.KODP AND F.NumSequenza = ( SELECT MAX( F2.NumSequenza ) "
                "FROM PRDODLFasi F2 WHERE F2.KODP = O.KODP ) ) "
                "INNER JOIN vPRDRifVersamenti V ON ( V.KODL = F.KODL ) "
                "INNER JOIN MATDettMatricole DV ON ( DV.FlTipoDocumento = 32 AND DV.KRigoDoc = V.KVersamento AND "
                "DV.IdProdotto = R.IdProdotto AND DV.IdMatricola = R.IdMatricola ) "
                "WHERE R.FlTipoDocumento = 30 AND R.KTestaDoc = 0 AND O.FlStato <= 3 AND R.IdProdotto = :IdProdotto "
                "AND R.IdMatricola = :IdMatricola"},
        {.Nome = "XSQLCercaMatPrenotComp",
         .Genere = SQM,
         .Sql = "SELECT COUNT( * ) FROM MATDettMatricole R "
                "INNER JOIN PRDODLFasi F ON ( F.KODL = R.KTestaDoc ) "
                "INNER JOIN vPRDRifVersamenti V ON ( V.KODL = F.KODL ) "
                "INNER JOIN MATDettMatricole DV ON ( DV.FlTipoDocumento IN ( 33, 96 ) AND DV.KTestaDoc = "
                "V.KVersamento AND DV.IdProdotto = R.IdProdotto AND DV.IdMatricola = R.IdMatricola ) "
                "WHERE R.FlTipoDocumento = 133 AND F.FlStato <= 3 AND R.IdProdotto = :IdProdotto AND R.IdMatricola = "
                ":IdMatricola"},
        // --- fulfilled serial
        {.Nome = "XSQLCheckEvasa",
         .Genere = SQM,
         .Sql = "SELECT COUNT( * ) FROM MATDettMatricole M INNER JOIN MATDettMatricole MC ON ( MC.KDettMatEva = "
                "M.KDettMat ) WHERE M.IdProdotto = :IdProdotto AND M.IdMatricola = :IdMatricola"},
        // --- last load and class lengths
        {.Nome = "XSQLAggCaricoMat",
         .Genere = SQM,
         .Sql = "UPDATE MATMatricole SET IdFase = :IdFase, IdVariante = :IdVariante, Gruppo = :Gruppo, IdLotto = "
                ":IdLotto, IdDimensioneD = :IdDimensioneD, IdMagazzino = :IdMagazzino WHERE IdProdotto = :IdProdotto "
                "AND IdMatricola = :IdMatricola"},
        {.Nome = "XSQLLeggiMagCarMat",
         .Genere = SQM,
         .Sql = "SELECT TOP 1 M.IdFase, M.IdVariante, M.Gruppo, M.IdLotto, M.IdDimensioneD, M.IdMagazzino, "
                "M.DataMovimento, M.Protocollo, M.FlTipoDocumento FROM vMATMovMagazzinoCAR M INNER JOIN CausaliMagaz C "
                "ON ( C.IdCausale = M.IdCausale ) WHERE M.IdProdotto = :IdProdotto AND M.IdMatricola = :IdMatricola "
                "AND M.KRigo <> :KMovMag ORDER BY M.DataMovimento DESC, C.OrdineCarMat DESC, M.Protocollo DESC"},
        {.Nome = "XSQLLeggilStMat",
         .Genere = SQM,
         .Sql = "SELECT C.Incremento, ISNULL( CD.Lunghezza, 0 ) AS Lunghezza FROM MATMatricole M INNER JOIN MATClassi "
                "C ON ( C.IdClasseMat = M.IdClasseMat ) LEFT JOIN MATClassiD CD ON ( C.FlTipoClasse = 0 AND "
                "CD.IdClasseMat = C.IdClasseMat AND CD.Criterio IN ( 10, 11 ) ) WHERE M.IdProdotto = :IdProdotto AND "
                "M.IdMatricola = :IdMatricola"},
        {.Nome = "XSQLStampaGruppiMat", .Genere = SQM},
        // --- the row state in the document modules' work tables
        {.Nome = "XSQLAggiornaStatoRigoDoc", .Genere = SQM, .Alias = "LocalDatabase"},
        // The step and the progressive's length of a class, for the print groups of the company's rows.
        {.Nome = "XSQLLeggiClasseStampa",
         .Genere = SQM,
         .Sql = "SELECT C.Incremento, ISNULL( CD.Lunghezza, 0 ) AS Lunghezza FROM MATClassi C LEFT JOIN MATClassiD CD "
                "ON ( C.FlTipoClasse = 0 AND CD.IdClasseMat = C.IdClasseMat AND CD.Criterio IN ( 10, 11 ) ) WHERE "
                "C.IdClasseMat = :IdClasseMat"},
        // --- serial rows of warehouse movements
        {.Nome = "TRSMATDettMatricole",
         .Genere = CTM,
         .Tabella = "MATDettMatricole",
         .Chiave = "KDettMat",
         .FiltroVuoto = "KDettMat = -1"},
        {.Nome = "XSQLLeggiDettMat",
         .Genere = SQM,
         .Sql = "SELECT KDettMat, IdProdotto, IdMatricola FROM MATDettMatricole WHERE FlTipoDocumento = "
                ":FlTipoDocumento AND KTestaDoc = :KTesta AND KRigoDoc = :KRigo"},
        // --- serials of production: the three searches that copy their parameters into variables are
        // written at use, by the company's database (dmib_mat_produzione.cpp)
        {.Nome = "XSQLCercaMatricoleProdParz", .Genere = SQM},
        {.Nome = "XSQLCercaMatricoleRDP", .Genere = SQM},
        {.Nome = "XSQLCercaFaseProduzione", .Genere = SQM},
        // --- serials of shop-floor events
        {.Nome = "XSQLLeggiMatricoleEventiNoElab",
         .Genere = SQM,
         .Sql = "SELECT M.IdProdotto, M.IdMatricola FROM PRDEventiJob E INNER JOIN MATDettMatricole M ON ( "
                "M.FlTipoDocumento = 232 AND M.KTestaDoc = 0 AND M.KRigoDoc = E.KEvento ) WHERE E.FlChiuso = 1 AND "
                "E.KMovimentiBM = 0 UNION SELECT M.IdProdotto, M.IdMatricola FROM PRDEventiJob E INNER JOIN "
                "MATDettMatricole M ON ( M.FlTipoDocumento = 233 AND M.KTestaDoc = E.KEvento ) WHERE E.FlChiuso = 1 "
                "AND E.KMovimentiBM = 0"},
        {.Nome = "XSQLLeggiMatricoleEventiProd",
         .Genere = SQM,
         .Sql = "SELECT M.IdProdotto, M.IdMatricola FROM PRDEventiJob E INNER JOIN MATDettMatricole M ON ( "
                "M.FlTipoDocumento = 232 AND M.KTestaDoc = 0 AND M.KRigoDoc = E.KEvento AND M.IdProdotto = "
                ":IdProdotto ) LEFT JOIN PRDMovimentiBM MB ON ( MB.KMovimentiBM = E.KMovimentiBM ) WHERE "
                "E.FlChiuso = 1 AND ( E.KMovimentiBM = 0 OR ISNULL( MB.FlElaborato, 0 ) = 0 ) UNION SELECT "
                "M.IdProdotto, M.IdMatricola FROM PRDEventiJob E INNER JOIN MATDettMatricole M ON ( "
                "M.FlTipoDocumento = 233 AND M.KTestaDoc = E.KEvento AND M.IdProdotto = :IdProdotto ) LEFT JOIN "
                "PRDMovimentiBM MB ON ( MB.KMovimentiBM = E.KMovimentiBM ) WHERE E.FlChiuso = 1 AND ( "
                "E.KMovimentiBM = 0 OR ISNULL( MB.FlElaborato, 0 ) = 0 )"},
        {.Nome = "XSQLContaMatDaEventi",
         .Genere = SQM,
         .Sql = "SELECT SUM( Quantita ) FROM MATDettMatricole M WHERE FlTipoDocumento = :TipoDoc AND KTestaDoc = "
                ":KTestaDoc AND KRigoDoc = :KRigoDoc AND KDettDoc = :KDettDoc"},
        {.Nome = "XSQLMatDaEventiComposto",
         .Genere = SQM,
         .Sql = "SELECT M.* FROM PRDEventiJob E INNER JOIN MATDettMatricole M ON ( M.FlTipoDocumento = 232 AND "
                "M.KTestaDoc = 0 AND M.KRigoDoc = E.KEvento ) WHERE E.KMovimentiBM = :KMovimentoBM ORDER BY "
                "M.KDettMat"},
        {.Nome = "XSQLMatDaEventiComponenti",
         .Genere = SQM,
         .Sql = "SELECT * FROM MATDettMatricole M WHERE FlTipoDocumento = 233 AND KTestaDoc = :KTestaDoc AND "
                "KRigoDoc = :KRigoDoc AND KDettDoc = :KDettDoc ORDER BY KDettMat"},
    };
    // The table is built at the first call, which the language makes safe across threads, and
    // lives until the program ends. Callers get a reference to that one constant vector, so they
    // may keep pointers to its entries but cannot change them. Text that a rule writes at run time
    // therefore belongs to the dataset made from an entry, never to the entry itself.
    return elenco;
}
