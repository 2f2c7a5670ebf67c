// The datasets of the base-registries rules module, as one table: what each is, over which table or
// SQL, on which connection. A dataset a rule needs is added here at its place; the module makes
// them all when it is created and binds and opens each when a rule first uses it.

#include "registries/dmib_bas.h"

namespace
{

constexpr TGenereDatasetBbas LK = TGenereDatasetBbas::Lookup;
constexpr TGenereDatasetBbas QY = TGenereDatasetBbas::Query;
constexpr TGenereDatasetBbas SQ = TGenereDatasetBbas::SQL;
constexpr TGenereDatasetBbas CT = TGenereDatasetBbas::TabellaClient;
constexpr TGenereDatasetBbas SP = TGenereDatasetBbas::Procedura;

} // namespace

const std::vector<TDefDatasetBbas> &DefinizioniDatasetBbas()
{
    static const std::vector<TDefDatasetBbas> elenco = {
        // --- the customer form's check of a VAT number held by another customer
        {.Nome = "QTestPiva",
         .Genere = QY,
         .Sql = "SELECT IdConto, RagioneSociale\nFROM Clienti\nWHERE IdIso = :IdIso\nAND PartitaIva = :PartitaIva\n"
                "AND IdConto <> :IdConto"},
        // --- the offers module's series of documents
        {.Nome = "TProtDocumenti",
         .Genere = CT,
         .Tabella = "ProtDocumenti",
         .Chiave = "FlTipoDocumento;Anno;Serie",
         .FiltroVuoto = "FlTipoDocumento = -1"},
        // --- accounts, counterparts and counters
        {.Nome = "qTemp", .Genere = QY},
        {.Nome = "QPdc", .Genere = QY},
        {.Nome = "QCheckCodice", .Genere = SQ},
        {.Nome = "spCalcolaSaldiCliFor",
         .Genere = SP,
         .Tabella = "spCalcolaSaldiCliFor",
         .Parametri = "@RETURN_VALUE:I:ret;@FlTipoDoc:H;@FlMonteOrdini:H;@FlDaFatturare:H;@FlFatturato:H;"
                      "@FlScoperto:H;@FlInsoluto:H;@FlScaduto:H;@IdContoTp:S;@IdConto:S;@FlDefinitivo:H;"
                      "@Decimali:H;@Risultato:I:io"},
        // Contropartite, or ContiCosto for costs: the statement is written by the search.
        {.Nome = "QCercaControp", .Genere = QY},
        {.Nome = "qLeggiContatore", .Genere = QY, .Sql = "SELECT Contatore\nFROM Contatori\nWHERE Tabella = :NomeTabella"},
        // --- the application event log
        {.Nome = "TRSEventiAppl", .Genere = CT, .Tabella = "EventiAppl", .Chiave = "IdEvento", .FiltroVuoto = "IdEvento = ''"},
        {.Nome = "XSQLAggEventiLog",
         .Genere = SQ,
         .Sql = "INSERT INTO EventiLog ( IdEvento, FlStato, Log ) VALUES( :IdEvento, :FlStato, :TestoLog )"},
        // --- row accounts
        {.Nome = "tConfigContiCR", .Genere = LK, .Tabella = "ConfigContiCR"},
        {.Nome = "lkCLVFasi", .Genere = LK, .Tabella = "CLVFasi"},
        {.Nome = "LkArticoliProvv", .Genere = LK, .Tabella = "ArticoliProvv"},
        {.Nome = "LkClientiProvv", .Genere = LK, .Tabella = "ClientiProvv"},
        // --- copies of an account's registry rows, and the nations by ISO code
        {.Nome = "XSQLCopiaContatti",
         .Genere = SQ,
         .Sql = "SELECT * FROM Contatti WHERE DataObsoleto IS NULL AND IdContoTp = :IdContoTp AND IdConto = :IdConto"},
        {.Nome = "TRSContatti",
         .Genere = CT,
         .Tabella = "Contatti",
         .Chiave = "IdContoTp;IdConto;Progressivo",
         .FiltroVuoto = "IdConto = ''"},
        {.Nome = "XSQLCopiaDestinazioni",
         .Genere = SQ,
         .Sql = "SELECT * FROM Destinazioni WHERE DataObsoleto IS NULL AND FlUtilizzo = 0 AND IdContoTp = :IdContoTp "
                "AND IdConto = :IdConto"},
        {.Nome = "TRSDestinazioni",
         .Genere = CT,
         .Tabella = "Destinazioni",
         .Chiave = "IdContoTp;IdConto;IdDestinazione",
         .FiltroVuoto = "IdConto = ''"},
        // Only the recipients of the main seat or of a destination the target account also has.
        {.Nome = "XSQLCopiaRecapiti",
         .Genere = SQ,
         .Sql = "SELECT I.* FROM IDMCliFor I LEFT JOIN Destinazioni D ON D.IdContoTp = :IdContoTpN AND D.IdConto = "
                ":IdContoN AND D.IdDestinazione = I.IdDestinazione WHERE I.FlUtilizzo = 0 AND ( I.IdDestinazione = 0 "
                "OR D.IdDestinazione IS NOT NULL ) AND I.IdContoTp = :IdContoTp AND I.IdConto = :IdConto"},
        {.Nome = "TRSRecapiti",
         .Genere = CT,
         .Tabella = "IDMCliFor",
         .Chiave = "IdContoTp;IdConto;IdDestinazione;FlTipoDocumento",
         .FiltroVuoto = "IdConto = ''"},
        {.Nome = "lkCopiaClienti", .Genere = LK, .Tabella = "Clienti"},
        {.Nome = "lkCopiaFornitori", .Genere = LK, .Tabella = "Fornitori"},
        {.Nome = "XSQLCopiaPrestazioni",
         .Genere = SQ,
         .Sql = "SELECT * FROM PAPrestazioniRicorrenti WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto AND ( "
                "DataObsolescenza IS NULL OR DataObsolescenza > :DataTest ) ORDER BY IdContoTp, IdConto, NumOrdine"},
        {.Nome = "TRSPrestazioni",
         .Genere = CT,
         .Tabella = "PAPrestazioniRicorrenti",
         .Chiave = "KPrestazione",
         .FiltroVuoto = "KPrestazione = -1"},
        {.Nome = "XSQLCopiaMaterialiCLI",
         .Genere = SQ,
         .Sql = "SELECT * FROM CLAMaterialiCliente WHERE FlUtilizzo = 0 AND IdCliente = :IdConto"},
        {.Nome = "TRSCLAMaterialiCliente",
         .Genere = CT,
         .Tabella = "CLAMaterialiCliente",
         .Chiave = "IdCliente;IdProdotto;IdVariante",
         .FiltroVuoto = "IdCliente = ''"},
        {.Nome = "XSQLCopiaMaterialiFOR",
         .Genere = SQ,
         .Sql = "SELECT * FROM PRDMaterialiTerzista WHERE FlUtilizzo = 0 AND IdFornitore = :IdConto"},
        {.Nome = "TRSPRDMaterialiTerzista",
         .Genere = CT,
         .Tabella = "PRDMaterialiTerzista",
         .Chiave = "IdFornitore;IdProdotto;IdVariante",
         .FiltroVuoto = "IdFornitore = ''"},
        {.Nome = "XSQLGetISONazione", .Genere = SQ, .Sql = "SELECT IdIso FROM Nazioni WHERE IdNazione = :IdNazione"},
        {.Nome = "XSQLCercaNazioneDaIso", .Genere = SQ, .Sql = "SELECT IdNazione FROM Nazioni WHERE IdIso = :IdIso"},
        // --- price-list rates, withholdings, special offers (the rates' and the offers'
        // statements are written by their rules)
        {.Nome = "QListiniCambi", .Genere = QY},
        {.Nome = "QOfferteSpeciali", .Genere = QY},
        {.Nome = "QAliquoteRDA",
         .Genere = QY,
         .Sql = "SELECT TOP 1 DataValidita, PercSoggettoRdA, AliquotaRdA, MassimaleRda, flTipoCalcoloMassimale\n"
                "FROM AliquoteRDA\nWHERE DataValidita <= :DataRicerca AND FlTipo = :Tipo\nORDER BY DataValidita DESC"},
        {.Nome = "QImponibileRDA",
         .Genere = QY,
         .Sql = "SELECT SUM( ISNULL (T1.Controvalore1 * VT.FlSegno, 0 )) AS ImponibileT1,\n"
                "SUM( ISNULL (T2.Controvalore1 * VT.FlSegno, 0 )) AS ImponibileT2\n"
                "FROM FattureCliTeste TF\n"
                "INNER JOIN Clienti CL ON CL.IdConto = TF.IdCliente\n"
                "INNER JOIN CausaliFattCli CF ON CF.IdCausale = TF.IdCausale\n"
                "INNER JOIN vTipiDocumentoFatture VT ON VT.FlTipoDocumento = CF.FlTipoDocumento\n"
                "LEFT JOIN FattureCliTot T1 ON T1.KFattCliT = TF.KFattCliT AND T1.TipoRecord = 'TDN' AND "
                "T1.Progressivo = 2\n"
                "LEFT JOIN FattureCliTot T2 ON T2.KFattCliT = TF.KFattCliT AND T2.TipoRecord = 'TDN' AND "
                "T2.Progressivo = 3\n"
                "WHERE TF.IdClienteTp = 'CL' AND ( :IdCliente = '' OR TF.IdCliente = :IdCliente)\n"
                "AND TF.Anno = :Anno AND TF.DataDocumento <= :DataDoc AND TF.DataDocumento >= :DataMassimale\n"
                "AND TF.KFattCliT <> :KTesta AND TF.FlTipoRda = :FlTipoRda"},
        {.Nome = "QAliquoteDocs",
         .Genere = QY,
         .Sql = "SELECT TipoRigoAliqDocs, FlNoScontiTesta\nFROM AliquoteDocs\n"
                "GROUP BY TipoRigoAliqDocs, FlNoScontiTesta"},
        // --- products, barcodes and series
        {.Nome = "lkArticoli", .Genere = LK, .Tabella = "Articoli"},
        {.Nome = "qMaxSerie", .Genere = QY},
        {.Nome = "XSQLLeggiTpBCFor", .Genere = SQ, .Sql = "SELECT *\nFROM BPOSTipiBarcodeFor\nWHERE IdFornitore = :IdFornitore"},
        {.Nome = "XSQLLeggiTpBC", .Genere = SQ, .Sql = "SELECT *\nFROM TipiBarcode\nWHERE IdTipoBarcode = :IdTipoBarcode"},
        // Whether a code is a product's code, a general or supplier barcode, or an item code or
        // barcode of the account: what is never decoded as an in-store barcode.
        {.Nome = "XSQLCodiceRegistrato",
         .Genere = SQ,
         .Sql = "SELECT CASE WHEN EXISTS ( SELECT IdProdotto FROM Articoli WHERE IdProdotto = :Codice ) OR EXISTS ( "
                "SELECT IdProdotto FROM ArticoliCliFor WHERE DsCodProdotto = :Codice AND ( ( TipoCodice <> 0 AND ( "
                "IdContoTp = 'FO' OR ( IdContoTp = 'MG' AND IdConto = '' ) ) ) OR ( IdContoTp = :IdContoTp AND "
                "IdConto = :IdConto ) ) ) THEN 1 ELSE 0 END AS Registrato"},
        // --- electronic invoices and orders
        {.Nome = "XSQLRecapitoPA",
         .Genere = SQ,
         .Sql = "SELECT Recapito FROM vFERecapiti WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto AND "
                "IdDestinazione = :IdDestinazione AND :DataDocumento BETWEEN DataInizio AND DataFine"},
        {.Nome = "XSQLRecapitoOrdineXML",
         .Genere = SQ,
         .Sql = "SELECT EndPointIDCL FROM NSORecapiti WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto AND "
                "IdDestinazione = :IdDestinazione AND :DataDocumento BETWEEN DataInizio AND DataFine"},
        // With or without the accounting invoices of the hub's newer versions: written by the rule.
        {.Nome = "XSQLStatoFattureXML", .Genere = SQ},
        {.Nome = "XSQLStatoFattureCTXML",
         .Genere = SQ,
         .Sql = "SELECT FlStatoFattura, FlInviata FROM FEFattureCTXML WHERE KFattAutT = :KFattAutT"},
        {.Nome = "XSQLStatoOrdineXML",
         .Genere = SQ,
         .Sql = "SELECT FlTipoOrdine, FlStatoOrdine, FlInviato FROM NSOOrdiniXML WHERE KOrdiniCliT = :KOrdiniCliT"},
        {.Nome = "qStatoOrdineXMLStampa", .Genere = QY},
        {.Nome = "XSQLRecapitoOrdineStampa",
         .Genere = SQ,
         .Sql = "SELECT T.KOrdiniCliT FROM OrdiniCliTeste T INNER JOIN NSORecapiti R ON ( R.IdContoTp = T.IdClienteTp "
                "AND R.IdConto = T.IdCliente AND R.IdDestinazione = ( CASE WHEN T.IdDestinazioneAmm <> 0 THEN "
                "T.IdDestinazioneAmm ELSE T.IdDestinazione END ) AND T.DataDocumento BETWEEN R.DataInizio AND "
                "R.DataFine ) WHERE T.KOrdiniCliT = :KTesta"},
        // --- barcodes of a product changing state
        // All the product's barcodes in one statement.
        {.Nome = "XSQLAggBarcode",
         .Genere = SQ,
         .Sql = "UPDATE ArticoliCliFor SET FlUtilizzo = :FlUtilizzo WHERE IdProdotto = :IdProdotto"},
        {.Nome = "XSQLAggBarcodeVM",
         .Genere = SQ,
         .Sql = "UPDATE VMVariantiBC SET FlUtilizzo = :FlUtilizzo WHERE IdProdotto = :IdProdotto"},
        // --- the lot traceability register
        {.Nome = "lkCausBolleFor", .Genere = LK, .Tabella = "CausaliBolleFor"},
        {.Nome = "lkCausFattFor", .Genere = LK, .Tabella = "CausaliFattFor"},
        {.Nome = "lkCausMagaz", .Genere = LK, .Tabella = "CausaliMagaz"},
        {.Nome = "XSQLBLCCausale",
         .Genere = SQ,
         .Sql = "SELECT FlTipoMovimento FROM BLCCausaliMaga WHERE IdCausale = :IdCausale"},
        {.Nome = "XSQLBLCStatoProdotto",
         .Genere = SQ,
         .Sql = "SELECT COUNT( * ), MAX( E.FlInviato ) FROM DettQtaDoc D INNER JOIN BLCElementi E ON ( E.IdProdotto = "
                ":IdProdotto AND E.IdLotto = D.IdLotto ) WHERE D.FlTipoDocumento = :FlTipoDocumento AND D.KTestaDoc = "
                ":KTestaDoc AND D.KRigoDoc = :KRigoDoc"},
        {.Nome = "XSQLBLCStatoLotto",
         .Genere = SQ,
         .Sql = "SELECT COUNT( * ), MAX( FlInviato ) FROM BLCElementi WHERE IdProdotto = :IdProdotto AND IdLotto = "
                ":IdLotto"},
        // --- the suite's users of the company, on the login database
        {.Nome = "XSQLLeggiUtentiKP7",
         .Genere = SQ,
         .Sql = "SELECT U.* FROM Utenti U INNER JOIN UtentiDitte UD ON ( UD.IdApplicazione = 1 AND UD.IdGruppoUtenti "
                "<> 0 AND UD.IdDitta = :IdDitta AND UD.IdUtente = U.IdUtente ) WHERE U.IdUtente = :IdUtente",
         .Alias = "DBLogon"},
    };
    return elenco;
}
