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
        // --- the suite's users of the company, on the login database
        {.Nome = "XSQLLeggiUtentiKP7",
         .Genere = SQ,
         .Sql = "SELECT U.* FROM Utenti U INNER JOIN UtentiDitte UD ON ( UD.IdApplicazione = 1 AND UD.IdGruppoUtenti "
                "<> 0 AND UD.IdDitta = :IdDitta AND UD.IdUtente = U.IdUtente ) WHERE U.IdUtente = :IdUtente",
         .Alias = "DBLogon"},
    };
    return elenco;
}
