// The datasets of the stock module, as one table: what each is, over which table or SQL, on which
// connection. A dataset a rule needs is added here at its place.

#include "warehouse/stock/dmib_mag.h"

namespace
{
// An LK entry gives a name and a table and nothing more, neither key nor statement. The module
// asks for it by name through Lookup and searches it with Locate, as the detail check does with
// lkLotti. Four tables stand both here and under CT: ProtMagazzino, PartiteMaga, MovMagazzino and
// Lotti. For Lotti the detail code looks lots up through lkLotti and edits them through TRSLotti,
// so a change to that table's columns has to be followed in both entries.
constexpr TGenereDatasetModulo LK = TGenereDatasetModulo::Lookup;
// A QY entry is handed out by Query and takes its parameters through ParamByName on the query
// itself. Some texts are not final: qPrezzoMedioVen holds {AND XWHERE} and {ORDER BY XORDERBY},
// qCostiProdDB a WHERE line of dots, and qDatiCiclo has no statement, so each needs its text
// before Open. qCercaMovMag does run as written, but WHERE 1 = 0 finds no row. In qLavorazioni,
// ORDER BY 7, 1 means NumOrdine then IdLavorazione by position, so a column inserted before the
// seventh changes the sort.
constexpr TGenereDatasetModulo QY = TGenereDatasetModulo::Query;
// An SQ entry is handed out by SQL and takes its parameters through Params. XSQLLeggiScorte,
// XSQLCheckMovMagRif and XSQLDelTestaMovMag carry no statement and cannot be opened until one is
// set. XSQLDelDetValMag is a DELETE, to be executed and not opened. The plain SUM statements, such
// as XSQLCkEsNegativa, return one row holding NULL when nothing matches, so Eof does not reveal an
// empty result there. The reads of a single article, such as XSQLDatiProdotto, return no row for
// an unknown one, and Eof must be tested before a field is read.
constexpr TGenereDatasetModulo SQ = TGenereDatasetModulo::SQL;
// A CT entry adds a key and a starting condition to its table. Chiave lists the identifying
// columns, separated by semicolons: a LottiSaldi row is identified by seven of them, so the same
// lot in two warehouses, or in two years, has two balances. Column names differ between similar
// tables: the variant is Variante in LottiSaldi but IdVariante in CLVEsistenzeArtFase. FiltroVuoto
// compares one of the key columns with -1 or with an empty string, according to the column's type,
// so a change of key has to be carried into the filter too.
constexpr TGenereDatasetModulo CT = TGenereDatasetModulo::TabellaClient;
// The one SP entry puts the procedure's name in Tabella, where the other kinds have a table, and
// leaves the statement out. The table says nothing of the procedure's parameters, so a change to
// them on the server does not show here.
constexpr TGenereDatasetModulo SP = TGenereDatasetModulo::Procedura;
} // namespace

// Entries are found by the text of Nome, so renaming one breaks its users at run time and not at
// compile time. Names must stay unique, and Genere must suit the accessor used: the detail code
// takes TRSDettQtaDoc from TabellaClient, XSQLDatiProdotto from SQL, qDettQtaDoc from Query and
// lkLotti from Lookup. Parameter names belong to the same contract: qDettQtaDoc expects :KTesta
// and :KRigo, while XSQLDettagliRigoDoc, over the same table, expects :KTestaDoc and :KRigoDoc.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetMag()
{
    // Built once, at the first call. Many statements share the form ( :X = '' OR column = :X ),
    // where an empty parameter switches the condition off; a NULL one makes both sides unknown and
    // excludes every row. For warehouses the same switch is 0, as in XSQLMovImpegno. The
    // negative-stock checks sum the requested year plus earlier years still open: with :Esercizio
    // = 2024, 2023 open and 2022 closed, they add 2023 and 2024 and leave 2022 out.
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
        // --- load and unload prices (qPrezzoMedioVen's condition and order are given at each use; the
        // last unload price is one statement, "TOP 1" becoming a LIMIT on the embedded company)
        {.Nome = "spCalcoloPrezzoCarico", .Genere = SP, .Tabella = "spCalcoloPrezzoCarico"},
        {.Nome = "qPrezzoMedioVen",
         .Genere = QY,
         .Sql = "SELECT E.Esercizio, SUM( E.VenditeQta ) AS VenditeQta, SUM( E.VenditeVal ) AS VenditeVal,\n"
                "SUM( E.PrezzoScarico ) AS PrezzoUltScarico, SUM( E.ResiCliQta ) AS ResiCliQta,\n"
                "SUM( E.ResiCliVal ) AS ResiCliVal\n"
                "FROM EsistenzeArt E\n"
                "INNER JOIN Magazzini M ON M.IdMagazzino = E.IdMagazzino\n"
                "WHERE M.FlTipoMagazzino = 0 \n"
                "{AND XWHERE}\n"
                "GROUP BY E.Esercizio\n"
                "{ORDER BY XORDERBY}"},
        {.Nome = "qRicavoUltimo",
         .Genere = SQ,
         .Sql = "SELECT TOP 1 E.DataUltScaric, E.PrezzoScarico, E.Esercizio\n"
                "FROM EsistenzeArt E\n"
                "LEFT JOIN Magazzini M ON M.IdMagazzino = E.IdMagazzino\n"
                "LEFT JOIN ProtMagazzino P ON P.Esercizio = E.Esercizio\n"
                "WHERE E.IdProdotto = :Prodotto\n"
                "AND E.Esercizio <= :Esercizio\n"
                "AND E.DataUltScaric <= :Data\n"
                "AND M.FlTipoMagazzino = 0 AND E.PrezzoScarico <> 0\n"
                "ORDER BY E.DataUltScaric DESC"},
        // --- stock levels and the negative-stock check (XSQLLeggiScorte is written at each use)
        {.Nome = "XSQLLeggiScorte", .Genere = SQ},
        {.Nome = "XSQLCkEsNegativa",
         .Genere = SQ,
         .Sql = "SELECT SUM( E.Esistenza ) FROM EsistenzeArt E INNER JOIN ProtMagazzino P ON ( P.Esercizio = "
                "E.Esercizio AND ( P.Esercizio = :Esercizio OR P.FlChiusura = 0 ) ) INNER JOIN Magazzini M ON ( "
                "M.IdMagazzino = E.IdMagazzino AND M.FlTipoMagazzino = 0 ) WHERE E.Esercizio <= :Esercizio AND "
                "E.IdProdotto = :IdProdotto AND E.IdMagazzino = :IdMagazzino"},
        {.Nome = "XSQLCkEsNegativaL",
         .Genere = SQ,
         .Sql = "SELECT SUM( E.Esistenza ) FROM LottiSaldi E INNER JOIN ProtMagazzino P ON ( P.Esercizio = "
                "E.Esercizio AND ( P.Esercizio = :Esercizio OR P.FlChiusura = 0 ) ) INNER JOIN Magazzini M ON ( "
                "M.IdMagazzino = E.IdMagazzino AND M.FlTipoMagazzino = 0 ) WHERE E.Esercizio <= :Esercizio AND "
                "E.IdProdotto = :IdProdotto AND ( :IdVariante = '' OR E.Variante = :IdVariante ) AND ( :IdUbicazione "
                "= '' OR E.Gruppo = :IdUbicazione ) AND ( :IdLotto = '' OR E.IdLotto = :IdLotto ) AND ( "
                ":IdDimensioneD = '' OR E.IdDimensioneD = :IdDimensioneD ) AND E.IdMagazzino = :IdMagazzino"},
        {.Nome = "XSQLCkEsNegativaF",
         .Genere = SQ,
         .Sql = "SELECT SUM( E.Esistenza ) FROM CLVEsistenzeArtFase E INNER JOIN ProtMagazzino P ON ( P.Esercizio = "
                "E.Esercizio AND ( P.Esercizio = :Esercizio OR P.FlChiusura = 0 ) ) WHERE E.Esercizio <> 0 AND "
                "E.Esercizio <= :Esercizio AND E.IdProdotto = :IdProdotto AND E.IdFase = :IdFase AND ( :IdVariante = "
                "'' OR E.IdVariante = :IdVariante ) AND ( :IdUbicazione = '' OR E.Gruppo = :IdUbicazione ) AND ( "
                ":IdLotto = '' OR E.IdLotto = :IdLotto ) AND E.IdMagazzino = :IdMagazzino"},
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
        // --- balances moved by movements: the loads and unloads left once a movement is taken out,
        // and the balance tables the module writes itself
        {.Nome = "XSQLDatiCarico",
         .Genere = SQ,
         .Sql = "SELECT \nM.DataMovimento, M.PrezzoMov,\nC.FlDataUltCarico AS FlData, \nC.FlPrezzoUltCar AS FlPrezzo\n"
                "FROM MovMagazzino M\nINNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale\n"
                "WHERE M.Esercizio = :Esercizio\n  AND M.IdProdotto = :IdProdotto\n  AND M.IdMagazzino1 = :IdMagazzino\n"
                "  AND M.KMovMag <> :KMovMag\n"
                "  AND (( C.FlDataUltCarico = 2 OR ( C.FlDataUltCarico = 1 AND M.PrezzoMov <> 0 )) OR ( "
                "C.FlPrezzoUltCar <> 0 ))\nORDER BY M.DataMovimento DESC, M.Protocollo DESC"},
        {.Nome = "XSQLDatiScarico",
         .Genere = SQ,
         .Sql = "SELECT \nM.DataMovimento, M.PrezzoMov,\nC.FlDataUltScaric AS FlData, \nC.FlPrezzoScarico AS FlPrezzo\n"
                "FROM MovMagazzino M\nINNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale\n"
                "WHERE M.Esercizio = :Esercizio\n  AND M.IdProdotto = :IdProdotto\n  AND M.IdMagazzino1 = :IdMagazzino\n"
                "  AND M.KMovMag <> :KMovMag\n"
                "  AND (( C.FlDataUltScaric = 2 OR ( C.FlDataUltScaric = 1 AND M.PrezzoMov <> 0 )) OR ( "
                "C.FlPrezzoScarico <> 0 ))\nORDER BY M.DataMovimento DESC, M.Protocollo DESC"},
        {.Nome = "TRSLottiSaldi",
         .Genere = CT,
         .Tabella = "LottiSaldi",
         .Chiave = "IdProdotto;Variante;Gruppo;IdLotto;IdDimensioneD;Esercizio;IdMagazzino",
         .FiltroVuoto = "IdProdotto = ''"},
        {.Nome = "TRSEsistenzeArtFase",
         .Genere = CT,
         .Tabella = "CLVEsistenzeArtFase",
         .Chiave = "IdProdotto;IdVariante;Gruppo;IdLotto;IdFase;IdMagazzino;Esercizio",
         .FiltroVuoto = "IdProdotto = ''"},
        {.Nome = "TRSPartiteMaga",
         .Genere = CT,
         .Tabella = "PartiteMaga",
         .Chiave = "Partita;IdProdotto",
         .FiltroVuoto = "IdProdotto=''"},
        {.Nome = "lkPartiteMaga", .Genere = LK, .Tabella = "PartiteMaga"},
        // --- movement headers and rows: the tables the removal of a header works on
        {.Nome = "TRSMovMagGes",
         .Genere = CT,
         .Tabella = "MovMagazzino",
         .Chiave = "KMovMag",
         .FiltroVuoto = "KMovMag = -1"},
        {.Nome = "TRSEsistenze",
         .Genere = CT,
         .Tabella = "EsistenzeArt",
         .Chiave = "IdProdotto;IdMagazzino;KLotto;Esercizio",
         .FiltroVuoto = "IdProdotto = ''"},
        {.Nome = "TRSDettQtaDoc",
         .Genere = CT,
         .Tabella = "DettQtaDoc",
         .Chiave = "KDettQta",
         .FiltroVuoto = "KDettQta = -1"},
        {.Nome = "XSQLDatiProdotto", .Genere = SQ, .Sql = "SELECT IdUm1\nFROM Articoli\nWHERE IdProdotto = :IdProdotto"},
        // --- the quantity details of a document row, read for every movement row written
        {.Nome = "XSQLDettagliRigoDoc",
         .Genere = SQ,
         .Sql = "SELECT * FROM DettQtaDoc\nWHERE FlTipoDocumento = :TipoDoc AND KRigoDoc = :KRigoDoc AND KTestaDoc = :KTestaDoc"},
        {.Nome = "XSQLSommaCostiDoc",
         .Genere = SQ,
         .Sql = "SELECT SUM( Importo )\nFROM DettCostiDoc\nWHERE FlTipoDocumento = :TipoDoc AND KRigoDoc = :KRigoDoc AND "
                "IdCosto <> :IdVoceMerce"},
        {.Nome = "TRSEsistenzeProgetti",
         .Genere = CT,
         .Tabella = "EsistenzeProgetti",
         .Chiave = "IdProgetto;IdProdotto;Esercizio",
         .FiltroVuoto = "IdProgetto = ''"},
        // --- quantity details of document and movement rows and the lot registry
        {.Nome = "qDettQtaDoc",
         .Genere = QY,
         .Sql = "SELECT *\nFROM DettQtaDoc\nWHERE FlTipoDocumento = :TipoDoc\n AND KTestaDoc = :KTesta\n AND KRigoDoc = "
                ":KRigo"},
        {.Nome = "lkLotti", .Genere = LK, .Tabella = "Lotti"},
        {.Nome = "lkMovMag", .Genere = LK, .Tabella = "MovMagazzino"},
        {.Nome = "TRSLotti",
         .Genere = CT,
         .Tabella = "Lotti",
         .Chiave = "IdProdotto;IdLotto",
         .FiltroVuoto = "IdProdotto = ''"},
        // --- physical inventory adjustment (qCercaMovMag's condition is written at each use)
        {.Nome = "qCercaMovMag",
         .Genere = QY,
         .Sql = "SELECT TOP 1 M.KMovMag FROM MovMagazzino M INNER JOIN MovMagazzinoT T ON ( T.Esercizio = M.Esercizio "
                "AND T.Protocollo = M.Protocollo ) INNER JOIN DettQtaDoc D ON ( D.FlTipoDocumento = 99 AND D.KTestaDoc "
                "= 0 AND D.KRigoDoc = M.KMovMag )\nWHERE 1 = 0"},
        {.Nome = "TRSMATDettMatricole",
         .Genere = CT,
         .Tabella = "MATDettMatricole",
         .Chiave = "KDettMat",
         .FiltroVuoto = "KDettMat = -1"},
        // --- rows generated from a base row (the check's statement is written at each use, on the
        // connection in force then; the header's deletion is written for the company's server)
        {.Nome = "TRSMovMagazzinoT",
         .Genere = CT,
         .Tabella = "MovMagazzinoT",
         .Chiave = "Esercizio;Protocollo",
         .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "XSQLCheckMovMagRif", .Genere = SQ},
        {.Nome = "XSQLLeggiMovMagRif",
         .Genere = SQ,
         .Sql = "SELECT KMovMag, Esercizio, Protocollo FROM MovMagazzino WHERE KMovMagRif = :KMovMagBase"},
        {.Nome = "XSQLLeggiDetMovMag",
         .Genere = SQ,
         .Sql = "SELECT * FROM DettQtaDoc WHERE FlTipoDocumento = 99 AND KTestaDoc = 0 AND KRigoDoc = :KRigoMag"},
        {.Nome = "XSQLDelDetValMag", .Genere = SQ, .Sql = "DELETE FROM MovMagazzinoD WHERE KMovMag = :KMovMag"},
        {.Nome = "XSQLDelTestaMovMag", .Genere = SQ},
        // --- production costs (qCostiProdDB's WHERE line is written at each use)
        {.Nome = "XSQLLeggiDatiCiclo",
         .Genere = SQ,
         .Sql = "SELECT C.CostoForfait, C.CostoAggiuntivo, C.CostoRisorsa, C.CostoOperatori, C.SetupHH, C.SetupMM, "
                "C.SetupSS, C.CapacitaQta, F.FlFaseCapacita FROM PRDCicliFasi C INNER JOIN CLVFasi F ON F.IdFase = "
                "C.IdFase WHERE C.IdCiclo = :IdCiclo AND C.IdFase = :IdFase"},
        {.Nome = "XSQLCostoRisorsa",
         .Genere = SQ,
         .Sql = "SELECT CostoOrario FROM PRDRisorseCosti WHERE IdRisorsa = :IdRisorsa AND :DataRicerca BETWEEN "
                "DataInizio AND DataFine"},
        {.Nome = "XSQLCostoOperatori",
         .Genere = SQ,
         .Sql = "SELECT T.CostoOrario, D.NumAddetti, D.Percentuale FROM PRDRisorseAttivita D INNER JOIN "
                "PRDTipiAttivitaD T ON T.IdTipoAttivita = D.IdTipoAttivita AND T.IdFasciaOraria = 0 WHERE D.IdRisorsa "
                "= :IdRisorsa AND :DataRicerca BETWEEN T.DataInizio AND T.DataFine"},
        {.Nome = "qDatiCiclo", .Genere = QY},
        {.Nome = "qLavorazioni",
         .Genere = QY,
         .Sql = "SELECT L.IdLavorazione, A.DsLavorazione, A.IdUM, L.Quantita, L.CostoBase, L.CostoAggiuntivo, "
                "L.NumOrdine FROM SchedaLav L INNER JOIN SchedaLavT T ON T.KSchedaT = L.KSchedaT LEFT JOIN Lavorazioni "
                "A ON A.IdLavorazione = L.IdLavorazione WHERE T.IdScheda = :IdScheda AND L.IdConto = :IdConto\n"
                "UNION ALL\nSELECT L.IdLavorazione, A.DsLavorazione, A.IdUM, L.Quantita, L.CostoBase, "
                "L.CostoAggiuntivo, L.NumOrdine FROM SchedaLav L INNER JOIN SchedaLavT T ON T.KSchedaT = L.KSchedaT "
                "LEFT JOIN Lavorazioni A ON A.IdLavorazione = L.IdLavorazione WHERE T.IdScheda = :IdScheda AND "
                "L.IdConto = '' AND :IdConto <> '' AND NOT EXISTS ( SELECT 1 FROM SchedaLav S WHERE S.KSchedaT = "
                "L.KSchedaT AND S.IdConto = :IdConto AND S.IdLavorazione = L.IdLavorazione )\n"
                "ORDER BY 7, 1"},
        {.Nome = "XSQLCostoFissoScheda",
         .Genere = SQ,
         .Sql = "SELECT CostoFisso FROM SchedaLavT WHERE IdScheda = :IdScheda"},
        {.Nome = "qCostiProdDB",
         .Genere = QY,
         .Sql = "SELECT CP.IdCostoProd, CP.IdVoceCostoProd, CP.Livello, CP.TipoCosto, CP.Costo, VC.DsVoceCostoProd, "
                "VC.FlValoreCosto\nFROM CostiProduzione CP\nLEFT JOIN VociCostiProd VC ON (VC.IdVoceCostoProd = "
                "CP.IdVoceCostoProd)\nWHERE ...\nORDER BY CP.IdCostoProd, CP.Livello, CP.IdVoceCostoProd"},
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
        // --- the serials of a document, when its caller passes none
        {.Nome = "cdsMatricole",
         .Genere = QY,
         .Sql = "SELECT * FROM MATDettMatricole WHERE FlTipoDocumento = :FlTipoDoc AND KTestaDoc = :KTesta"},
    };
    // The reference is to a static object, so it stays valid until the program ends and callers
    // can keep pointers to its entries. The list is const and shared by everyone who calls: a
    // statement completed at run time has to be set on the dataset made from the entry, not here,
    // or one use would change the text seen by the next.
    return elenco;
}
