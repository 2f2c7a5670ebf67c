// The datasets of the base-registries rules module, as one table: what each is, over which table or
// SQL, on which connection. A dataset a rule needs is added here at its place; the module makes
// them all when it is created and binds and opens each when a rule first uses it.

#include "registries/dmib_bas.h"

namespace
{

// The short names keep each entry of the table on few lines; they are constants of the enum, so a
// misspelt kind stops the build. In the table below, a lookup entry gives a table name and nothing
// else: no statement, no key, no empty filter. A rule then searches it by field, as
// CopiaAnagrafica does with lkCopiaClienti and lkCopiaFornitori: it closes the lookup, locates the
// IdConto, copies the listed fields and closes it again. Without the first close it could work on
// the record as an earlier copy had read it.
constexpr TGenereDatasetBbas LK = TGenereDatasetBbas::Lookup;
// A query entry has no table name: it either carries its statement or leaves it out for a rule to
// supply. The kind must be read from Genere, since XSQLSelLottiGiac is a query and qCheckIsoCee is
// not. In the two intent-letter unions the branches match by position and take their column names
// from the first SELECT, so a new branch must give document type, order key, letter, fulfilment
// kind and amount in that order. An invoice branch sums without grouping: invoices of 100 and 250
// give one row of 350, and no invoices give one row of 0.
constexpr TGenereDatasetBbas QY = TGenereDatasetBbas::Query;
// These entries are reached through SQL(), and their parameters are set by the names written in
// the statement, so renaming one here means changing the rule that fills it. CopiaRighe shows the
// order of calls: close, set the parameters, open, then read forward to the end. Without the
// close, a dataset left open by an earlier copy would still stand on the previous account's rows.
// Not all of them read: XSQLAggEventiLog inserts, while XSQLAggBarcode and XSQLAggBarcodeVM
// update, so they return no rows to walk through.
constexpr TGenereDatasetBbas SQ = TGenereDatasetBbas::SQL;
// The tables that rules write to. Each such entry gives the table, the key columns separated by
// semicolons, and an empty filter that tests one of those key columns. CopiaRighe reads from a
// separate SQL dataset and uses this one for appending, posting once per source row. The key shows
// what a copy has to change: for TRSDestinazioni the account's type and code are replaced while
// IdDestinazione is kept, so destinations 1, 2 and 3 of the old account become 1, 2 and 3 of the
// new one.
constexpr TGenereDatasetBbas CT = TGenereDatasetBbas::TabellaClient;
// Stored procedures: Tabella holds the procedure's name, and Parametri lists its parameters
// separated by semicolons. Each parameter is a name, a type letter and, for some, a direction,
// with colons between them. So @IdConto:S has two parts, while @Risultato:I:io has three and also
// carries a value back. Both lists begin with @RETURN_VALUE, marked ret. The string is split over
// several source lines, which the language joins with nothing in between, so the semicolon at the
// end of each piece is needed: without it two parameters would run into one.
constexpr TGenereDatasetBbas SP = TGenereDatasetBbas::Procedura;

} // namespace

// Rules find a dataset by the text of its Nome, as the copies do with XSQLCopiaContatti and
// TRSContatti, so the compiler does not notice when a name changes on one side only. The
// statements can also impose an order on the callers. XSQLCopiaRecapiti joins the target account's
// Destinazioni, so that account's destinations must be saved before its recipients are copied. If
// the source has recipients for destinations 0 and 2 and the target has no destination 2 yet, only
// the recipient of 0 is returned, and the copy still reports success.
const std::vector<TDefDatasetBbas> &DefinizioniDatasetBbas()
{
    // Built once, at the first call, and shared by later calls; the language makes that first
    // construction safe between threads. The entries use designated initializers, which must
    // follow the order in which the struct declares its fields: an entry with Sql placed before
    // Genere would not compile. A field left out takes its default, so an entry names an Alias
    // only when it reads through another connection, such as LocalDatabase or DBLogon. Adjacent
    // string pieces are joined as they stand, so each needs its own space or line break at the
    // seam, or two SQL words would merge.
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
        // --- lot codes: the yearly lot counter, the classes and their parts, the highest code of a
        // beginning (a backslash escapes the wildcards of the beginning, on both servers)
        {.Nome = "TRSProtLotti", .Genere = CT, .Tabella = "ProtLotti", .Chiave = "Esercizio", .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "XSQLCheckClassiLotti", .Genere = SQ, .Sql = "SELECT COUNT( * )\nFROM LottiClassi\nWHERE FlUtilizzo = 0"},
        {.Nome = "XSQLLeggiClasseLottoArticolo",
         .Genere = SQ,
         .Sql = "SELECT IdClasseLotto\nFROM Articoli\nWHERE IdProdotto = :IdProdotto AND IdClasseLotto <> ''"},
        {.Nome = "XSQLLeggiClasseLotto",
         .Genere = SQ,
         .Sql = "SELECT *\nFROM LottiClassi\nWHERE FlUtilizzo = 0 AND IdClasseLotto = :IdClasseLotto"},
        {.Nome = "XSQLLeggiStrutturaLotto",
         .Genere = SQ,
         .Sql = "SELECT Criterio, Lunghezza, Valore\nFROM LottiClassiD\nWHERE IdClasseLotto = :IdClasseLotto\n"
                "ORDER BY NumOrdine"},
        {.Nome = "XSQLMaxLotto",
         .Genere = SQ,
         .Sql = "SELECT MAX( IdLotto )\nFROM Lotti\nWHERE IdLotto LIKE :IdLotto ESCAPE '\\'"},
        // --- automatic detail rows: the causals that replace a document's by row kind, the balances
        // (the statement is written by the rule)
        {.Nome = "lkCausaliMagScar", .Genere = LK, .Tabella = "CausaliMagScar"},
        {.Nome = "XSQLSelLottiGiac", .Genere = QY},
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
        // --- VAT codes, exemptions, split payment and OSS (the country's code is a batch on SQL
        // Server, written by its rule)
        {.Nome = "qCheckIsoCee", .Genere = SQ, .Sql = "SELECT FlMembroCEE FROM Nazioni WHERE IdIso = :IdIso"},
        {.Nome = "XSQLLeggiDateContiSP",
         .Genere = SQ,
         .Sql = "SELECT DataInizio FROM CfgContiSplitPayment WHERE IdContoTp = :IdContoTP AND IdConto = :IdConto AND "
                ":DataElab BETWEEN DataInizio AND DataFine"},
        {.Nome = "XSQLGetNazioneClientePrivatoUE",
         .Genere = SQ,
         .Sql = "SELECT ISNULL(N.IdNazione, N'') AS IdNazioneCli, ISNULL(ND.IdNazione, N'') AS IdNazioneDestValida, "
                "ISNULL(D.IdNazione, N'') AS IdNazioneDest FROM Clienti C LEFT JOIN Nazioni N ON (N.IdNazione = "
                "C.IdNazione AND N.FlMembroCEE = 1 AND N.IdIso <> 'IT' AND N.FlUtilizzo = 0) LEFT JOIN Destinazioni D "
                "ON (D.IdContoTp = 'CL' AND D.IdConto = C.IdConto AND D.IdDestinazione = :IdDestinazione AND "
                "D.FlUtilizzo = 0) LEFT JOIN Nazioni ND ON (ND.IdNazione = D.IdNazione AND ND.FlMembroCEE = 1 AND "
                "ND.IdIso <> 'IT' AND ND.FlUtilizzo = 0) WHERE C.IdConto = :IdCliente AND C.FlPrivato = 1"},
        {.Nome = "XSQLLeggiCodiceIvaNazioneUE", .Genere = SQ},
        // --- intent letters (the suppliers' check, the count, the candidates and the single-operation
        // test are batches on SQL Server, written by their rules; the local residue's and the
        // document's VAT records' statements name their table at run time)
        {.Nome = "qControllaLettIntentoCli",
         .Genere = SQ,
         .Sql = "SELECT * FROM LettereIntento WHERE IdContoTp = 'CL' AND IdConto = :IdConto AND Anno = YEAR( :Data ) "
                "AND DataProtIntento <= :Data AND ( ( FlTipoOperazione < 2 ) OR ( :Data >= DataInizioIntento AND "
                ":Data <= DataScadIntento ) ) AND ( ( DataRevIntento IS NULL ) OR ( DataRevIntento > :Data ) ) ORDER "
                "BY DataLettIntento, NumLettIntento"},
        {.Nome = "qControllaLettIntentoFor", .Genere = SQ},
        {.Nome = "qCheckLettIntento", .Genere = SQ},
        {.Nome = "XSQLLettIntento",
         .Genere = SQ,
         .Sql = "SELECT FlTipoOperazione, Importo FROM LettereIntento WHERE KLettera = :KLettera"},
        {.Nome = "XSQLCheckIntentoOpSpec", .Genere = SQ},
        {.Nome = "XSQLCercaLettereIntento", .Genere = SQ},
        {.Nome = "XSQLLeggiLettereIntentoDocL", .Genere = SQ, .Alias = "LocalDatabase"},
        {.Nome = "qImportoIntento", .Genere = SQ},
        {.Nome = "qImportoIntentoL", .Genere = SQ, .Alias = "LocalDatabase"},
        // The uses of a letter by sales documents, one branch per kind: delivery notes and orders
        // only when the company does not assign letters to them (FlAssegnaMulti 0); the orders'
        // amounts are computed afterwards, into a column every branch makes a real (the embedded
        // database types a computed column by its first value).
        {.Nome = "cdsLeggiDocIntento",
         .Genere = QY,
         .Sql = "SELECT 0 AS FlTipoDoc, 0 AS KOrdineT, :KLettera AS Klettera, 0 AS FlTipoEvasione,\n"
                "CAST( ISNULL( ( SELECT SUM( R.ControValoreNN ) FROM BolleCliTeste T\n"
                "INNER JOIN BolleCliRighe R ON R.KBolleCliT = T.KBolleCliT\n"
                "INNER JOIN AliquoteIVA A ON A.IdIva = R.IdIva\n"
                "INNER JOIN TipiRigoCFG TR ON TR.FlTipoDocumento = 0 AND TR.IdCausale = '' AND TR.TipoRigo = "
                "R.TipoRigo\n"
                "WHERE T.KLettera = :KLettera AND T.KBolleCliT <> :KBolla AND R.FlGenFattura = 0 AND R.KFatturaR = 0 "
                "AND A.FlTipoEsportazione <> 0 AND TR.FlEscludiImporto = 0 AND TR.FlEsportaFat = 1 AND R.TipoRigo <> "
                ":TRConaiSA ), 0 )\n"
                "+ ISNULL( ( SELECT SUM( TT.ControValore1 ) FROM BolleCliTeste T\n"
                "INNER JOIN BolleCliTot TT ON TT.KBolleCliT = T.KBolleCliT\n"
                "INNER JOIN AliquoteIVA A ON A.IdIva = T.IdEsenzione\n"
                "WHERE T.KLettera = :KLettera AND T.KBolleCliT <> :KBolla AND TT.TipoRecord IN ( 'SPT', 'SPV', 'SPI' ) "
                "AND A.FlTipoEsportazione <> 0 AND NOT EXISTS ( SELECT R.KBolleCliT FROM BolleCliRighe R WHERE "
                "R.KBolleCliT = T.KBolleCliT AND ( R.FlGenFattura <> 0 OR R.KFatturaR <> 0 ) ) ), 0 ) AS FLOAT ) AS ImportoAss\n"
                "WHERE :FlAssegnaMulti = 0\n"
                "UNION ALL\n"
                "SELECT 1, 0, :KLettera, 0, CAST( ISNULL( SUM( LD.Importo ), 0 ) AS FLOAT ) FROM LettereIntentoDoc LD\n"
                "INNER JOIN FattureCliTeste T ON T.KFattCliT = LD.KTestaDoc\n"
                "INNER JOIN CausaliFattCli C ON C.IdCausale = T.IdCausale\n"
                "WHERE LD.KLettera = :KLettera AND LD.FlTipoDocumento = 1 AND T.FlContab = 0 AND ( C.FlProforma = 0 OR "
                "( C.FlProforma = 1 AND T.KFattPFDef = 0 ) ) AND T.KFattCliT <> :KFattura\n"
                "UNION ALL\n"
                "SELECT 102, 0, :KLettera, 0, CAST( ISNULL( SUM( LD.Importo ), 0 ) AS FLOAT ) FROM LettereIntentoDoc LD\n"
                "INNER JOIN FattureCliTeste T ON T.KFattCliT = LD.KTestaDoc\n"
                "INNER JOIN CausaliFattCli C ON C.IdCausale = T.IdCausale\n"
                "WHERE LD.KLettera = :KLettera AND LD.FlTipoDocumento = 102 AND T.FlContab = 0 AND ( C.FlProforma = 0 "
                "OR ( C.FlProforma = 1 AND T.KFattPFDef = 0 ) ) AND T.KFattCliT <> :KParcella\n"
                "UNION ALL\n"
                "SELECT 2, T.KOrdiniCliT, T.KLettera, C.FlTipoEvasione, CAST( 0 AS FLOAT ) FROM OrdiniCliTeste T\n"
                "INNER JOIN CausaliOrdCli C ON C.IdCausale = T.IdCausale\n"
                "WHERE T.KLettera = :KLettera AND T.KOrdiniCliT <> :KOrdine AND :FlAssegnaMulti = 0\n"
                "UNION ALL\n"
                "SELECT 100, 0, :KLettera, 0, CAST( ISNULL( SUM( LD.Importo ), 0 ) AS FLOAT ) FROM LettereIntentoDoc LD\n"
                "WHERE LD.KLettera = :KLettera AND LD.FlTipoDocumento = 100 AND LD.KTestaDoc <> :KRegiva"},
        // The same for purchase documents.
        {.Nome = "cdsLeggiDocIntentoF",
         .Genere = QY,
         .Sql = "SELECT 10 AS FlTipoDoc, 0 AS KOrdineT, :KLettera AS Klettera, 0 AS FlTipoEvasione,\n"
                "CAST( ISNULL( ( SELECT SUM( R.ControValoreNN ) FROM BolleForTeste T\n"
                "INNER JOIN BolleForRighe R ON R.KBolleForT = T.KBolleForT\n"
                "INNER JOIN AliquoteIVA A ON A.IdIva = R.IdIva\n"
                "INNER JOIN TipiRigoCFG TR ON TR.FlTipoDocumento = 10 AND TR.IdCausale = '' AND TR.TipoRigo = "
                "R.TipoRigo\n"
                "WHERE T.KLettera = :KLettera AND T.KBolleForT <> :KBolla AND R.FlGenFattura = 0 AND R.KFatturaR = 0 "
                "AND A.FlTipoEsportazione <> 0 AND TR.FlEscludiImporto = 0 AND TR.FlEsportaFat = 1 AND R.TipoRigo <> "
                ":TRConaiSA ), 0 )\n"
                "+ ISNULL( ( SELECT SUM( TT.ControValore1 ) FROM BolleForTeste T\n"
                "INNER JOIN BolleForTot TT ON TT.KBolleForT = T.KBolleForT\n"
                "INNER JOIN AliquoteIVA A ON A.IdIva = T.IdEsenzione\n"
                "WHERE T.KLettera = :KLettera AND T.KBolleForT <> :KBolla AND TT.TipoRecord IN ( 'SPT', 'SPV', 'SPI' ) "
                "AND A.FlTipoEsportazione <> 0 AND NOT EXISTS ( SELECT R.KBolleForT FROM BolleForRighe R WHERE "
                "R.KBolleForT = T.KBolleForT AND ( R.FlGenFattura <> 0 OR R.KFatturaR <> 0 ) ) ), 0 ) AS FLOAT ) AS ImportoAss\n"
                "WHERE :FlAssegnaMulti = 0\n"
                "UNION ALL\n"
                "SELECT 11, 0, :KLettera, 0, CAST( ISNULL( SUM( LD.Importo ), 0 ) AS FLOAT ) FROM LettereIntentoDoc LD\n"
                "INNER JOIN FattureForTeste T ON T.KFattForT = LD.KTestaDoc\n"
                "WHERE LD.KLettera = :KLettera AND LD.FlTipoDocumento = 11 AND T.FlContab = 0 AND T.KFattForT <> "
                ":KFattFor\n"
                "UNION ALL\n"
                "SELECT 13, 0, :KLettera, 0, CAST( ISNULL( SUM( LD.Importo ), 0 ) AS FLOAT ) FROM LettereIntentoDoc LD\n"
                "INNER JOIN FattureAutTeste T ON T.KFattAutT = LD.KTestaDoc\n"
                "WHERE LD.KLettera = :KLettera AND LD.FlTipoDocumento = 13 AND T.FlContab = 0 AND T.KFattAutT <> "
                ":KFattAut\n"
                "UNION ALL\n"
                "SELECT 21, 0, :KLettera, 0, CAST( ISNULL( SUM( LD.Importo ), 0 ) AS FLOAT ) FROM LettereIntentoDoc LD\n"
                "INNER JOIN CLVFattureTeste T ON T.KFattureTT = LD.KTestaDoc\n"
                "WHERE LD.KLettera = :KLettera AND LD.FlTipoDocumento = 21 AND T.FlContab = 0 AND T.KFattureTT <> "
                ":KFatturaT\n"
                "UNION ALL\n"
                "SELECT 101, 0, :KLettera, 0, CAST( ISNULL( SUM( LD.Importo ), 0 ) AS FLOAT ) FROM LettereIntentoDoc LD\n"
                "WHERE LD.KLettera = :KLettera AND LD.FlTipoDocumento = 101 AND LD.KTestaDoc <> :KRegivaT\n"
                "UNION ALL\n"
                "SELECT 12, T.KOrdiniForT, T.KLettera, C.FlTipoEvasione, CAST( 0 AS FLOAT ) FROM OrdiniForTeste T\n"
                "INNER JOIN CausaliOrdFor C ON C.IdCausale = T.IdCausale\n"
                "WHERE T.KLettera = :KLettera AND T.KOrdiniForT <> :KOrdine AND :FlAssegnaMulti = 0"},
        // Order valuation: the expenses of an open order, its rows of an export kind, the rows that
        // delivered an order row (invoices, delivery notes, closed orders).
        {.Nome = "XSQLLeggiSpeseOrdiniIntento",
         .Genere = SQ,
         .Sql = "SELECT SUM( TT.ControValore1 ) FROM OrdiniCliTot TT INNER JOIN OrdiniCliTeste T ON ( TT.KOrdiniCliT = "
                "T.KOrdiniCliT AND T.FlStato = 0 ) WHERE T.KOrdiniCliT = :KOrdineT AND TT.TipoRecord IN ( 'SPT', "
                "'SPV', 'SPI' )"},
        {.Nome = "XSQLLeggiSpeseOrdiniIntentoFor",
         .Genere = SQ,
         .Sql = "SELECT SUM( TT.ControValore1 ) FROM OrdiniForTot TT INNER JOIN OrdiniForTeste T ON ( TT.KOrdiniForT = "
                "T.KOrdiniForT AND T.FlStato = 0 ) WHERE T.KOrdiniForT = :KOrdineT AND TT.TipoRecord IN ( 'SPT', "
                "'SPV', 'SPI' )"},
        {.Nome = "XSQLLeggiRigheOrdini",
         .Genere = SQ,
         .Sql = "SELECT R.KOrdiniCliR AS KOrdineR, R.QuantitaOrd, R.QuantitaAnn, R.ControvaloreNN, R.ImportoNN, "
                "A.Aliquota, C.FlScorporo, R.TipoRigo, R.ControvSpedito, R.QuantitaSal FROM OrdiniCliRighe R INNER "
                "JOIN OrdiniCliTeste T ON T.KOrdiniCliT = R.KOrdiniCliT INNER JOIN CausaliOrdCli C ON C.IdCausale = "
                "T.IdCausale INNER JOIN AliquoteIVA A ON A.IdIva = R.IdIva WHERE R.KOrdiniCliT = :KOrdineT AND "
                "A.FlTipoEsportazione <> 0 ORDER BY R.NumOrdine"},
        {.Nome = "XSQLLeggiRigheOrdiniFor",
         .Genere = SQ,
         .Sql = "SELECT R.KOrdiniForR AS KOrdineR, R.QuantitaOrd, R.QuantitaAnn, R.ControvaloreNN, R.ImportoNN, "
                "A.Aliquota, R.TipoRigo, R.ControvSpedito, R.QuantitaSal FROM OrdiniForRighe R INNER JOIN AliquoteIVA A "
                "ON A.IdIva = R.IdIva WHERE R.KOrdiniForT = :KOrdineT AND A.FlTipoEsportazione <> 0 ORDER BY "
                "R.NumOrdine"},
        {.Nome = "XSQLLeggiDocOrdini",
         .Genere = SQ,
         .Sql = "SELECT R.Quantita, R.QuantitaSaldo, R.Prezzo FROM FattureCliRighe R WHERE R.KOrdineR = :KOrdineR "
                "UNION ALL SELECT R.Quantita, R.QuantitaSaldo, R.Prezzo FROM BolleCliRighe R WHERE R.KOrdineR = "
                ":KOrdineR UNION ALL SELECT R.QuantitaOrd, 0, R.Prezzo FROM OrdiniCliRighe R INNER JOIN "
                "OrdiniCliTeste T ON T.KOrdiniCliT = R.KOrdiniCliT INNER JOIN CausaliOrdCli C ON C.IdCausale = "
                "T.IdCausale WHERE C.FlAperto = 0 AND R.KOrdineRigo = :KOrdineR"},
        {.Nome = "XSQLLeggiDocOrdiniFor",
         .Genere = SQ,
         .Sql = "SELECT R.Quantita, R.QuantitaSaldo, R.Prezzo FROM FattureForRighe R WHERE R.KOrdineR = :KOrdineR "
                "UNION ALL SELECT R.Quantita, R.QuantitaSaldo, R.Prezzo FROM BolleForRighe R WHERE R.KOrdineR = "
                ":KOrdineR UNION ALL SELECT R.QuantitaOrd, 0, R.Prezzo FROM OrdiniForRighe R INNER JOIN "
                "OrdiniForTeste T ON T.KOrdiniForT = R.KOrdiniForT INNER JOIN CausaliOrdFor C ON C.IdCausale = "
                "T.IdCausale WHERE C.FlAperto = 0 AND R.KOrdineRigo = :KOrdineR"},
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
        // --- prices and discounts of document rows
        {.Nome = "spLeggiPrezzoSconti",
         .Genere = SP,
         .Tabella = "spLeggiPrezzoSconti",
         .Parametri = "@RETURN_VALUE:I:ret;@IdListino:S;@IdContoTp:S;@IdConto:S;@IdDestinazione:I;@IdProdotto:S;"
                      "@IdUm:S;@FattConv:F;@IdDivisa:S;@IdDivisaGes:S;@DataRicerca:D;@Quantita:F;@IdAgente:S;"
                      "@FlClasse:I;@FlTipoRicerca:I;@RetDivisa:S:io;@RetPrezzo:F:io;@RetSconto1:F:io;"
                      "@RetSconto2:F:io;@RetSconto3:F:io;@RetSconto4:F:io;@RetSconto5:F:io;@RetDataValid:D:io;"
                      "@RetTipoLis:H:io;@RetTipoSc:H:io;@_KContratto:I:io;@_FlQuantita:H:io;@RetFlScontiCM:I:io;"
                      "@RetFlScontiCF:I:io;@TipoDocRet:I:io;@SerieDocRet:I:io;@NumDocRet:I:io;@DataDocRet:D:io;"
                      "@RetIdUm:S:io"},
        // --- the price writers and the derived price lists (the statements of the open price, of
        // the list heads and of the rules are written by their rules)
        {.Nome = "TRSContrattiD",
         .Genere = CT,
         .Tabella = "ContrattiD",
         .Chiave = "KContrattoD",
         .FiltroVuoto = "KContrattoD = -1"},
        {.Nome = "TRSContrattiR",
         .Genere = CT,
         .Tabella = "ContrattiR",
         .Chiave = "KContrattoT;IdAttivita;IdZona;IdAgente;IdContoTp;IdConto",
         .FiltroVuoto = "KContrattoT = -1"},
        {.Nome = "TRSListiniCF",
         .Genere = CT,
         .Tabella = "ListiniCF",
         .Chiave = "IdContoTp;IdConto;IdProdotto;IdUm;IdDivisa;DataFine",
         .FiltroVuoto = "IdConto = ''"},
        {.Nome = "TRSListiniD",
         .Genere = CT,
         .Tabella = "ListiniD",
         .Chiave = "KListino;IdProdotto;IdUm;DataFine",
         .FiltroVuoto = "KListino = -1"},
        {.Nome = "qCheckContratti",
         .Genere = QY,
         .Sql = "SELECT KContrattoD\nFROM ContrattiD\nWHERE KContrattoT = :KContrattoT\n AND IdProdotto = :IdProdotto\n"
                " AND ( ( IdCategoriaP IS NULL ) OR ( IdCategoriaP = '' ) )"},
        {.Nome = "qCheckListiniCF",
         .Genere = QY,
         .Sql = "SELECT IdProdotto, DataValidita, DataFine\nFROM ListiniCF\nWHERE IdContoTp = :IdContoTp\n"
                " AND IdConto = :IdConto\n AND IdProdotto = :IdProdotto\n AND IdUm = :IdUm\n"
                "ORDER BY DataValidita DESC, DataFine DESC"},
        {.Nome = "qCheckListini",
         .Genere = QY,
         .Sql = "SELECT D.DataInizio, D.DataFine\nFROM ListiniD D\nINNER JOIN Listini L ON ( L.KListino = D.KListino )\n"
                "WHERE L.IdListino = :IdListino\n AND L.IdDivisa = :IdDivisa\n AND D.IdProdotto = :IdProdotto\n"
                " AND D.IdUm = :IdUm\nORDER BY D.DataInizio DESC, D.DataFine DESC"},
        {.Nome = "qTmpLis", .Genere = QY},
        {.Nome = "lkContrattiT", .Genere = LK, .Tabella = "ContrattiT"},
        {.Nome = "lkListini", .Genere = LK, .Tabella = "Listini"},
        {.Nome = "XSQLRegole", .Genere = SQ},
        {.Nome = "XSQLLeggiArtXListino",
         .Genere = SQ,
         .Sql = "SELECT IdProdotto, IdIva, IdCategoriaP, IdCategoria, IdFornitore\nFROM Articoli\n"
                "WHERE IdProdotto = :IdProdotto"},
        // --- storage locations of a product and a warehouse
        {.Nome = "XSQLTestUbicazioni",
         .Genere = SQ,
         .Sql = "SELECT A.FlGesGruppi, M.FlUbicazioni FROM Articoli A, Magazzini M WHERE A.IdProdotto = :IdProdotto "
                "AND M.IdMagazzino = :IdMagazzino"},
        {.Nome = "XSQLTestUbicazioniART", .Genere = SQ, .Sql = "SELECT FlGesGruppi FROM Articoli WHERE IdProdotto = :IdProdotto"},
        {.Nome = "XSQLTestUbicazioniMAG",
         .Genere = SQ,
         .Sql = "SELECT FlUbicazioni FROM Magazzini WHERE IdMagazzino = :IdMagazzino"},
        // --- row checks: the warehouse selection, the minimum purchasable quantity of a supplier,
        // the days a new lot lasts, the lots of the production orders behind a subcontracting row;
        // the rows' local work tables are read by statements the rules write
        {.Nome = "lkCfgSelMagazzino", .Genere = LK, .Tabella = "CfgSelMagazzino"},
        {.Nome = "XSQLMinQtaAcquistabile",
         .Genere = SQ,
         .Sql = "SELECT IdProdotto, IdFornitore, QtaMinAcquistabile FROM FornitoriPrefArt WHERE IdProdotto = "
                ":IdProdotto AND IdFornitore = :IdFornitore AND IdCategoria = '' AND QtaMinAcquistabile <> 0"},
        {.Nome = "XSQLArticoli", .Genere = SQ, .Sql = "SELECT FlOrdLotti, GGScadenzaLotto FROM Articoli WHERE IdProdotto = :IdProdotto"},
        {.Nome = "XSQLLottiODP_CLV",
         .Genere = SQ,
         .Sql = "SELECT DISTINCT VL.IdLotto FROM CLVRichiesteLav RL INNER JOIN PRDODLFasi OL ON OL.KODL = RL.KRigoDoc "
                "INNER JOIN vPRDODPLottiPF VL ON VL.KODP = OL.KODP WHERE RL.KOrdTR = :KRigo AND RL.FlTipoDoc = 32"},
        {.Nome = "XSQLDettagliRigo", .Genere = SQ, .Alias = "LocalDatabase"},
        {.Nome = "XSQLRigheCmpVariabili", .Genere = SQ, .Alias = "LocalDatabase"},
        // --- the suite's users of the company, on the login database
        {.Nome = "XSQLLeggiUtentiKP7",
         .Genere = SQ,
         .Sql = "SELECT U.* FROM Utenti U INNER JOIN UtentiDitte UD ON ( UD.IdApplicazione = 1 AND UD.IdGruppoUtenti "
                "<> 0 AND UD.IdDitta = :IdDitta AND UD.IdUtente = U.IdUtente ) WHERE U.IdUtente = :IdUtente",
         .Alias = "DBLogon"},
    };
    // Returned by reference, without copying the table. The vector lives until the program ends
    // and is const, so a reference or pointer to an entry stays valid after the call, and a rule
    // that writes its own statement has to put it in its dataset, not here. Such entries therefore
    // have no Sql for the whole run, and opening one before its rule has set the statement leaves
    // it with nothing to execute. The same holds for statements that depend on the server or on a
    // table chosen at run time.
    return elenco;
}
