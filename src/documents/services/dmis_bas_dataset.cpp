// The datasets of the document services, as one table: the lookups, the keyed tables and the
// statements, in the order of the module's description. The statements left empty are written by
// their operations at run time.

#include "documents/services/dmis_bas.h"

#include "documents/services/righe_generate.h"

namespace
{
// These short names keep one dataset per row in the table below, and the kind decides which fields
// a row fills. A Lookup row gives just its table, while a TabellaClient row gives a table, an
// empty filter and, on two of them, a key. Query and SQL rows carry a statement, or none. A row
// missing from the table cannot be found by name, so a renamed dataset has to be renamed in the
// operations that ask for it too.
constexpr TGenereDatasetModulo LK = TGenereDatasetModulo::Lookup;
// Fetched with FDataSet->Query, as TRSQAppo is. Note for qLeggiUltFattura that MAX without GROUP
// BY returns one row even when the series has no invoice in that year. Numero is then null, so its
// reader has to test for null and not for an empty result.
constexpr TGenereDatasetModulo QY = TGenereDatasetModulo::Query;
// Fetched with FDataSet->SQL. Validity tests here depend on the day at the edges. BETWEEN includes
// both ends, so a rate valid from 1 January to 31 December applies on both days, and a null
// DataFine matches no date. XSQLCheckLettIntento compares strictly instead: a letter revoked on 10
// March still counts with a DataCtrl of 9 March, and no longer with 10 March.
constexpr TGenereDatasetModulo SQ = TGenereDatasetModulo::SQL;
// Fetched with FDataSet->TabellaClient. FiltroVuoto is a condition meant to select no rows: 1 = 0
// can't hold for any row, while LottiSaldi and ProtDocumenti compare a key field with -1 instead.
constexpr TGenereDatasetModulo CT = TGenereDatasetModulo::TabellaClient;

// The commitments of one kind summed by what identifies a stock balance.
#define KP7_SOMMA_IMPEGNI(tipo, escludi)                                                                          \
    "SELECT IdProdotto, IdVariante, Gruppo, IdLotto, IdDimensioneD, IdMagazzino, IdUm1, "                     \
    "SUM( Quantita1 ) AS Quantita FROM MovImpegno WHERE TipoRec = " tipo escludi                              \
    " GROUP BY IdProdotto, IdVariante, Gruppo, IdLotto, IdDimensioneD, IdMagazzino, IdUm1"
} // namespace

// Builds one Transact-SQL batch with a block per document type, of which at most the one matching
// @FlTipoDoc runs. Within a document, tax rows look back by NumOrdine for the nearest row of
// another type. With goods in position 1 and taxes in 2 and 3, both taxes are tied to row 1,
// because row 2 is itself a tax row. A tax row with nothing suitable before it gets no link, since
// CROSS APPLY drops it. A @KTestaDoc of -1 takes in the documents of the whole table.
QString TDMISBas::TestoQRAECreaRif()
{
    // The parameters are copied into variables because the blocks use them many times over. This
    // way each named parameter stands once in the text and is bound once, however many blocks
    // follow.
    QStringList r{QStringLiteral("DECLARE @FlTipoDoc int, @KTestaDoc int, @FlElimina int, @TipoRigoRAE int"),
                  QStringLiteral("SET @FlTipoDoc = :FlTipoDoc"), QStringLiteral("SET @KTestaDoc = :KTestaDoc"),
                  QStringLiteral("SET @FlElimina = :FlElimina"), QStringLiteral("SET @TipoRigoRAE = :TipoRigoRAE")};
    // A type outside this list matches no IF, so the batch ends without touching RAEDatiDoc. In a
    // block, IF @FlElimina = 1 governs the DELETE alone and the INSERT runs either way. Without
    // the deletion, NOT EXISTS limits the INSERT to tax rows that have no link yet, so a second
    // run adds no duplicates and leaves existing links as they are.
    for (int tipo : {0, 1, 2, 4, 6, 10, 11, 12}) {
        // Precondition: TipoDocRigheGenerate must have an entry for each type in the list, because
        // the pointer is used straight away.
        const TTipoDocRigheGenerate *t = TipoDocRigheGenerate(tipo);
        // Table and column names can't be bound as parameters, so the text is assembled from these
        // pieces. They have to name the row table, its document key and its row key; the table
        // must also have NumOrdine and TipoRigo.
        const QString tabella = QLatin1String(t->TabellaRighe);
        const QString testa = QLatin1String(t->CampoKTesta);
        const QString rigo = QLatin1String(t->CampoKRigo);
        // The number goes as a literal into four places of the block: the IF, the DELETE, the
        // inserted FlTipoDocumento and the NOT EXISTS. They have to agree, or a run for one type
        // would delete or skip links of another.
        const QString n = QString::number(tipo);
        // The links of the heads the walk enters go first; then each tax row is tied to the nearest
        // row of another type before it in its document.
        r << QStringLiteral("IF @FlTipoDoc = ") + n + QStringLiteral(" BEGIN")
          << QStringLiteral("IF @FlElimina = 1 DELETE FROM RAEDatiDoc WHERE FlTipoDocumento = ") + n +
                 QStringLiteral(" AND KTestaDoc IN (SELECT ") + testa + QStringLiteral(" FROM ") + tabella +
                 QStringLiteral(" WHERE @KTestaDoc = -1 OR ") + testa + QStringLiteral(" = @KTestaDoc)")
          << QStringLiteral("INSERT INTO RAEDatiDoc (FlTipoDocumento, KRigoDoc, KRigoRAE, KTestaDoc) SELECT ") + n +
                 QStringLiteral(", P.") + rigo + QStringLiteral(", R.") + rigo + QStringLiteral(", R.") + testa +
                 QStringLiteral(" FROM ") + tabella + QStringLiteral(" R CROSS APPLY (SELECT TOP 1 ") + rigo +
                 QStringLiteral(" FROM ") + tabella + QStringLiteral(" P WHERE P.") + testa + QStringLiteral(" = R.") + testa +
                 QStringLiteral(" AND P.NumOrdine < R.NumOrdine AND P.TipoRigo <> @TipoRigoRAE ORDER BY P.NumOrdine DESC) P") +
                 QStringLiteral(" WHERE R.TipoRigo = @TipoRigoRAE AND (@KTestaDoc = -1 OR R.") + testa +
                 QStringLiteral(" = @KTestaDoc) AND NOT EXISTS (SELECT 1 FROM RAEDatiDoc E WHERE E.FlTipoDocumento = ") + n +
                 QStringLiteral(" AND E.KRigoRAE = R.") + rigo + QStringLiteral(")")
          << QStringLiteral("END");
    }
    // The pieces carry no separators of their own, so the line breaks are what keep one statement
    // apart from the next.
    return r.join(QLatin1Char('\n'));
}

// The table is built on the first call and then shared, as C++ initialises a local static once,
// even with several threads calling. The batch text is declared before the table because the
// qRAECreaRif row takes a pointer into it, and it is static as well so that its buffer lasts as
// long as the table does.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetDocumenti()
{
    // Rebuilds the eco-tax links from the order of the rows; declared for the suite's own tools,
    // run by no operation.
    static const QByteArray creaRif = TDMISBas::TestoQRAECreaRif().toUtf8();
    // Designated initialisers must follow the order in which the fields are declared, and a field
    // left out takes its default. The macro joins string literals at compile time, so its
    // arguments must be literals and an exclusion must begin with a space. QOrdProd, for example,
    // becomes WHERE TipoRec = 3 AND FlTipoDocumento <> 22 GROUP BY and so on, while the empty
    // exclusion of qOrdCli leaves WHERE TipoRec = 0 GROUP BY. The grouping columns repeat the
    // selected ones, and a column added to one list must be added to the other.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkTestiFissi", .Genere = LK, .Tabella = "TestiFissi"},
        {.Nome = "lkVociRecupero", .Genere = LK, .Tabella = "VociRecupero"},
        {.Nome = "lkLotti", .Genere = LK, .Tabella = "Lotti"},
        {.Nome = "lkMarche", .Genere = LK, .Tabella = "Marche"},
        {.Nome = "lkVarianti", .Genere = LK, .Tabella = "Varianti"},
        {.Nome = "qOrdCli", .Genere = QY, .Sql = KP7_SOMMA_IMPEGNI("0", "")},
        {.Nome = "qOrdFor", .Genere = QY, .Sql = KP7_SOMMA_IMPEGNI("1", "")},
        {.Nome = "QOrdProd", .Genere = QY, .Sql = KP7_SOMMA_IMPEGNI("3", " AND FlTipoDocumento <> 22")},
        {.Nome = "QImpProd", .Genere = QY, .Sql = KP7_SOMMA_IMPEGNI("2", " AND FlTipoDocumento <> 22")},
        {.Nome = "TRSLottiSaldi",
         .Genere = CT,
         .Tabella = "LottiSaldi",
         .Chiave = "Esercizio;IdProdotto;IdVariante;Gruppo;IdLotto;IdMagazzino;IdDimensioneD",
         .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "lkGiacenze", .Genere = LK, .Tabella = "LottiSaldi"},
        {.Nome = "qSelGiacenze",
         .Genere = QY,
         .Sql = "SELECT S.*, A.DsProdotto, M.DsMagazzino FROM LottiSaldi S LEFT JOIN Articoli A ON A.IdProdotto = "
                "S.IdProdotto LEFT JOIN Magazzini M ON M.IdMagazzino = S.IdMagazzino WHERE S.Esercizio = -1"},
        {.Nome = "QAggiorna", .Genere = QY},
        {.Nome = "qLeggiUltFattura",
         .Genere = QY,
         .Sql = "SELECT MAX( Numero ) AS Numero FROM FattureCliTeste WHERE Anno = :Anno AND Serie = :Serie"},
        {.Nome = "lkLettereIntento", .Genere = LK, .Tabella = "LettereIntento"},
        // The taxes of a product subject to the eco-tax, named as the fields of the tax row they fill.
        {.Nome = "qRAETasse",
         .Genere = QY,
         .Sql = "SELECT T.IdTassa AS DsCodProdotto, T.DsTassa AS Descrizione, T.ImpTassa AS Prezzo, T.IdIva, "
                "T.IdContoRicavoTp, T.IdContoRicavo, T.IdTipoRicavo, T.IdContoCostoTp, T.IdContoCosto, T.IdTipoCosto, "
                "D.Quantita, A.FlGesRAE AS FlTipoCostituzione\nFROM RAEArticoliTasse D\nINNER JOIN RAETasse T ON T.IdTassa = "
                "D.IdTassa\nINNER JOIN Articoli A ON A.IdProdotto = D.IdProdotto\nWHERE D.IdProdotto = :IdProdotto AND "
                "A.FlGesRAE <> 0\nORDER BY T.IdTassa"},
        {.Nome = "qRAECreaRif", .Genere = QY, .Sql = creaRif.constData()},
        {.Nome = "qLeggiNumOrdini", .Genere = QY, .Alias = "LocalDatabase"},
        {.Nome = "LkClientiProvv", .Genere = LK, .Tabella = "ClientiProvv"},
        {.Nome = "lkFornitoriProvv", .Genere = LK, .Tabella = "FornitoriProvv"},
        {.Nome = "LkArticoliProvv", .Genere = LK, .Tabella = "ArticoliProvv"},
        {.Nome = "LkArticoliOff", .Genere = LK, .Tabella = "vArticoliOff"},
        {.Nome = "TRSQAppo", .Genere = QY},
        {.Nome = "TRSOrdiniCTot", .Genere = CT, .Tabella = "OrdiniCliTot", .FiltroVuoto = "1 = 0"},
        {.Nome = "TRSOrdiniFTot", .Genere = CT, .Tabella = "OrdiniForTot", .FiltroVuoto = "1 = 0"},
        {.Nome = "TRSBolleCTot", .Genere = CT, .Tabella = "BolleCliTot", .FiltroVuoto = "1 = 0"},
        {.Nome = "TRSBolleFTot", .Genere = CT, .Tabella = "BolleForTot", .FiltroVuoto = "1 = 0"},
        {.Nome = "TRSOfferteCTot", .Genere = CT, .Tabella = "OfferteCliTot", .FiltroVuoto = "1 = 0"},
        {.Nome = "XSQLTotManodopera", .Genere = SQ},
        {.Nome = "TRSProtDocumenti",
         .Genere = CT,
         .Tabella = "ProtDocumenti",
         .Chiave = "FlTipoDocumento;Anno;Serie",
         .FiltroVuoto = "FlTipoDocumento = -1"},
        {.Nome = "XSQLLeggiNoteDoc", .Genere = SQ},
        // The VAT registers' last dates, newest year first: only the first row counts.
        {.Nome = "XSQLProtIva",
         .Genere = SQ,
         .Sql = "SELECT Anno, Serie, DataUltFatturaV, DataUltFatturaS, DataUltFatturaCR FROM ProtIva WHERE Anno >= "
                ":AnnoDa AND Anno <= :AnnoA AND Serie = :Serie ORDER BY Anno DESC"},
        // The accounts' own description of a product is DsProdottoCF in the company schema.
        {.Nome = "XSQLLeggiArtCliFor",
         .Genere = SQ,
         .Sql = "SELECT DsCodProdotto, DsProdottoCF AS DsProdotto\nFROM ArticoliCliFor\nWHERE IdContoTp = :IdContoTp\n"
                " AND IdConto = :IdConto\n AND IdProdotto = :IdProdotto\nORDER BY DsCodProdotto"},
        {.Nome = "XSQLTestArtCliFor", .Genere = SQ},
        {.Nome = "XSQLCheckLisMin", .Genere = SQ},
        {.Nome = "XSQLeggiCliRC", .Genere = SQ, .Sql = "SELECT FlIvaRC FROM Clienti WHERE IdConto = :IdConto"},
        {.Nome = "XSQLeggiCliRCP", .Genere = SQ, .Sql = "SELECT FlIvaRC FROM ClientiProvv WHERE IdConto = :IdConto"},
        {.Nome = "XSQLLeggiArtRC",
         .Genere = SQ,
         .Sql = "SELECT FlIvaRC, IdIva, IdIvaRCAcq, IdIvaRCVen, IdTariffa FROM Articoli WHERE IdProdotto = :IdProdotto"},
        {.Nome = "XSQLLeggiArtRCP",
         .Genere = SQ,
         .Sql = "SELECT FlIvaRC, IdIva, IdIvaRCAcq, IdIvaRCVen FROM ArticoliProvv WHERE IdProdotto = :IdProdotto"},
        // The letter, of the year, not revoked on or before the date.
        {.Nome = "XSQLCheckLettIntento",
         .Genere = SQ,
         .Sql = "SELECT COUNT( * ) AS Numero FROM LettereIntento WHERE KLettera = :KLettera AND Anno = :Anno AND ( "
                "DataRevIntento IS NULL OR DataRevIntento > :DataCtrl )"},
        {.Nome = "XSQLLeggiNoteProdotto", .Genere = SQ},
        {.Nome = "XSQLLeggiNoteProdottoLingua", .Genere = SQ},
        {.Nome = "XSQLCheckAnnOrdini", .Genere = SQ},
        {.Nome = "XSQLCheckDestinazioni", .Genere = SQ},
        {.Nome = "XSQLLeggiDettQtaTmp", .Genere = SQ, .Alias = "LocalDatabase"},
        {.Nome = "XSQLCheckDocAcquisito", .Genere = SQ},
        // An account's withholding rates valid at a date.
        {.Nome = "XSQLCheckContoRitenuteDocs",
         .Genere = SQ,
         .Sql = "SELECT IdAliqDocs\nFROM AliquoteDocsCF\nWHERE IdContoTp = :IdContoTp AND IdConto = :IdConto\n"
                " AND :DataDocumento BETWEEN DataInizio AND DataFine"},
        {.Nome = "XSQLGetTipoRigoRitDocsCF",
         .Genere = SQ,
         .Sql = "SELECT A.TipoRigoAliqDocs\nFROM AliquoteDocsCF C\nINNER JOIN AliquoteDocs A ON A.IdAliqDocs = C.IdAliqDocs\n"
                "WHERE C.IdContoTp = :IdContoTp AND C.IdConto = :IdConto\n"
                " AND :DataDocumento BETWEEN C.DataInizio AND C.DataFine"},
        {.Nome = "XSQLGetInfoRitDocs",
         .Genere = SQ,
         .Sql = "SELECT A.DsAliqDocs, A.AliquotaRitDocs, A.PercSoggettoAliqDocs, A.IdVoceRecuperoAliqDocs, A.FlNoScontiTesta\n"
                "FROM AliquoteDocsCF C\nINNER JOIN AliquoteDocs A ON A.IdAliqDocs = C.IdAliqDocs\n"
                "WHERE C.IdContoTp = :IdContoTp AND C.IdConto = :IdConto\n"
                " AND :DataDocumento BETWEEN C.DataInizio AND C.DataFine"},
        {.Nome = "lkSPECfgSpese", .Genere = LK, .Tabella = "SPECfgSpese"},
        {.Nome = "XSQLLeggiSpeseAss", .Genere = SQ},
        {.Nome = "XSQLLeggiCfgSpese", .Genere = SQ},
        {.Nome = "XSQLLeggiCfgSpeseD", .Genere = SQ},
        // Whether an account bears collection charges; declared for the document modules, which read it
        // themselves.
        {.Nome = "XSQLLeggiFlSpIncDaConti",
         .Genere = SQ,
         .Sql = "SELECT FlSpeseIncasso FROM Pianoconti WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto"},
        {.Nome = "XSQLCheckCodicePerFatturazione", .Genere = SQ},
        {.Nome = "qLeggiIvaRegimeOSS", .Genere = QY, .Sql = "SELECT IdIva, FlRiservatoOSS FROM AliquoteIva"},
    };
    // The reference stays valid for the rest of the run, and being const it gives callers no way
    // to alter rows that others share.
    return elenco;
}

#undef KP7_SOMMA_IMPEGNI
