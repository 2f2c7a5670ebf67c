/*
 * Supplies the datasets used when self-invoices are posted, and holds no posting logic of its own.
 * A static table describes each dataset by name, kind and text; the constructor hands it to a
 * TDatasetModulo, then declares by hand the fields of the non-deductible VAT dataset. The posting
 * finds the module through DMISAft(), asks for datasets by name and replaces or fills in parts of
 * their SQL, so names, parameter names and column aliases are a contract with code elsewhere. The
 * connection is resolved on request, so one set with SetDatabase counts from the next request on.
 */
#include "erp/purchasing/dmis_aft.h"

#include "data/campi.h"
#include "data/client_table.h"
#include "data/dataset.h"

#include <QPointer>

namespace
{
// The module registered last. As a QPointer it does not own the object and falls back to null if
// the module is destroyed, so DMISAft() cannot hand out a dangling pointer.
QPointer<TDMISAft> FDMISAft;

constexpr TGenereDatasetModulo AftLK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo AftQY = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo AftCT = TGenereDatasetModulo::TabellaClient;
constexpr TGenereDatasetModulo AftCD = TGenereDatasetModulo::DatasetClient;

// The instalment rows of a head; the split-payment ones are read with the same text.
constexpr const char *AftTestoRate =
    "SELECT T.*\nFROM FattureAutTot T\nWHERE T.KFattAutT = -1 AND T.NumRata = -1\n"
    "ORDER BY T.NumRata, T.Progressivo";

// One analytic code of the rows of a self-invoice on accounts kept in analytic accounting, missing
// from its table or no longer in use.
#define AFT_CCR_SELEZIONE(tipo, colonna, tabella, chiave)                                                    \
    "SELECT " tipo " AS Tipo, R." colonna " AS Codice\n"                                                     \
    "FROM FattureAutRighe R\n"                                                                               \
    "INNER JOIN Conti C ON ( C.IdConto = R.IdConto )\n"                                                      \
    "LEFT JOIN " tabella " X ON ( X." chiave " = R." colonna " )\n"                                          \
    "WHERE R.KFattAutT = :KCodice AND C.FlContAnalitica <> 0 AND R." colonna " <> ''\n"                      \
    "  AND ( X." chiave " IS NULL OR X.FlUtilizzo = 1 )\n"
} // namespace

// In qDatiRigheF a row of 122 at a rate of 22 gives ImportoScorporato 122 * 100 / 122 = 100, while
// a row of 100 gives ImportoIva 22: the first sum reads the value as VAT included, the second as
// VAT excluded. A row whose VAT code has no match still counts in Importo but adds nothing to the
// other two, since SUM skips nulls. cdsTotIvaInd joins grouped rows, whose two IVA columns start
// at 0, to total records that already carry them; both halves must keep the same columns in the
// same order.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetAft()
{
    // The WHERE and ORDER BY lines of qSel, qTotali and qRate stand alone: the posting replaces them.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkFattureAutTot", .Genere = AftLK, .Tabella = "FattureAutTot"},
        {.Nome = "lkFattureAutTeste", .Genere = AftLK, .Tabella = "FattureAutTeste"},
        {.Nome = "lkFattureAutRighe", .Genere = AftLK, .Tabella = "FattureAutRighe"},
        {.Nome = "tFattureAutTeste",
         .Genere = AftCT,
         .Tabella = "FattureAutTeste",
         .Chiave = "KFattAutT",
         .FiltroVuoto = "KFattAutT = -1"},
        {.Nome = "lkCausaliFattAut", .Genere = AftLK, .Tabella = "CausaliFattAut"},
        {.Nome = "TRSMovRitenute",
         .Genere = AftCT,
         .Tabella = "MovRitenute",
         .Chiave = "KMovRit",
         .FiltroVuoto = "KMovRit = -1"},
        {.Nome = "TRSProtRitenute",
         .Genere = AftCT,
         .Tabella = "ProtRitenute",
         .Chiave = "Anno",
         .FiltroVuoto = "Anno = -1"},
        {.Nome = "TRSProgPerc",
         .Genere = AftCT,
         .Tabella = "ProgrPercepente",
         .Chiave = "IdConto;Anno;IdTipoCollab",
         .FiltroVuoto = "IdContoTp = 'AX'"},
        {.Nome = "TRSProgInail",
         .Genere = AftCT,
         .Tabella = "ProgrINAIL",
         .Chiave = "IdConto;Anno;IdTipoCollab;IdPosInail;IdCodiceInail",
         .FiltroVuoto = "IdContoTp = 'AX'"},
        {.Nome = "qSel",
         .Genere = AftQY,
         .Sql = "SELECT T.KFattAutT, T.DataDocumento, T.Anno, T.Serie, T.Numero\nFROM FattureAutTeste T\n"
                "LEFT JOIN Pagamenti P ON ( P.IdPagamento = T.IdPagamento )\n"
                "LEFT JOIN TipiMovScadenze TS ON ( TS.IdTipoMovimento = P.IdTipoMovimento )\n"
                "WHERE T.FlContab = -1\nORDER BY T.DataDocumento, T.Serie, T.Numero"},
        {.Nome = "qTotali",
         .Genere = AftQY,
         .Sql = "SELECT TOT.*\nFROM FattureAutTeste T\nINNER JOIN FattureAutTot TOT ON (TOT.KFattAutT = "
                "T.KFattAutT)\n"
                "LEFT JOIN Pagamenti P ON ( P.IdPagamento = T.IdPagamento )\n"
                "LEFT JOIN TipiMovScadenze TS ON ( TS.IdTipoMovimento = P.IdTipoMovimento )\n"
                "WHERE T.FlContab = -1"},
        {.Nome = "qRate", .Genere = AftQY, .Sql = AftTestoRate},
        {.Nome = "qRateS", .Genere = AftQY, .Sql = AftTestoRate},
        // The head key keeps the supplier invoices' parameter name: the posting sets it by that name.
        {.Nome = "qDatiRigheF",
         .Genere = AftQY,
         .Sql = "SELECT R.IdContoCCR, R.IdVoceCR, R.IdCommessa,\n"
                "SUM( R.ControvaloreNN ) AS Importo,\n"
                "SUM( R.ControvaloreNN * 100 / ( 100 + A.Aliquota ) ) AS ImportoScorporato,\n"
                "SUM( R.ControvaloreNN * A.Aliquota / 100 ) AS ImportoIva\n"
                "FROM FattureAutRighe R\n"
                "LEFT JOIN AliquoteIva A ON ( A.IdIva = R.IdIva )\n"
                "INNER JOIN TipiRigoCFG TR ON TR.FlTipoDocumento = 13 AND TR.IdCausale = '' AND TR.TipoRigo "
                "= R.TipoRigo\n"
                "WHERE R.KFattAutT = :KFattForT AND ( R.IdConto = :IdConto OR :IdConto = '' ) AND "
                "R.ControvaloreNN <> 0\n"
                "  AND ( TR.FlClasseRigo = :FlNormali\n"
                "        OR TR.FlClasseRigo = :FlOmaggioImp\n"
                "        OR TR.FlClasseRigo = :FlOmaggioIva )\n"
                "  AND TR.FlEscludiImporto = 0\n"
                "GROUP BY R.IdContoCCR, R.IdVoceCR, R.IdCommessa\n"
                "ORDER BY R.IdContoCCR, R.IdVoceCR, R.IdCommessa"},
        {.Nome = "qRigheFCCR",
         .Genere = AftQY,
         .Sql = AFT_CCR_SELEZIONE("1", "IdContoCCR", "ContiCCR", "IdContoCCR") "UNION\n" AFT_CCR_SELEZIONE(
             "2", "IdVoceCR", "VociCR",
             "IdVoceCR") "UNION\n" AFT_CCR_SELEZIONE("3", "IdCommessa", "Commesse",
                                                     "IdCommessa") "ORDER BY 1, 2"},
        {.Nome = "cdsTotIvaInd",
         .Genere = AftCD,
         .Sql =
             "SELECT R.IdConto, CAST ( 0 AS DATETIME ) AS DataInizioComp, CAST ( 0 AS DATETIME ) AS "
             "DataFineComp, "
             "R.IdIva, R.IdContoCCR, R.IdVoceCR, R.IdCommessa, A.Aliquota, A.Indetraibilita, C.FlScorporo,\n"
             "SUM( R.ImportoNN ) AS ImportoNN, SUM( R.ControvaloreNN ) AS ControvaloreNN,\n"
             "CAST( 0 AS FLOAT ) AS IVA_Ind, CAST( 0 AS FLOAT ) AS IVA_IndDiv\n"
             "FROM FattureAutRighe R\n"
             "INNER JOIN AliquoteIVA A ON ( A.IdIva = R.IdIva AND A.Indetraibilita <> 0 )\n"
             "INNER JOIN FattureAutTeste T ON ( T.KFattAutT = R.KFattAutT )\n"
             "INNER JOIN CausaliFattAut C ON ( C.IdCausale = T.IdCausale )\n"
             "WHERE R.KFattAutT = :KCodice\n"
             "GROUP BY R.IdConto, R.IdIva, R.IdContoCCR, R.IdVoceCR, R.IdCommessa, A.Aliquota, "
             "A.Indetraibilita, "
             "C.FlScorporo\n"
             "UNION ALL\n"
             "SELECT R.Codice AS IdConto, CAST ( 0 AS DATETIME ) AS DataInizioComp, CAST ( 0 AS DATETIME ) "
             "AS "
             "DataFineComp, '' AS IdIva, '' AS IdContoCCR, '' AS IdVoceCR, '' AS IdCommessa, CAST( 0 AS "
             "FLOAT ) AS "
             "Aliquota, CAST( 0 AS FLOAT ) AS Indetraibilita, 0 AS FlScorporo,\n"
             "R.Importo1 AS ImportoNN, R.Controvalore1 AS ControvaloreNN, R.Controvalore2 AS IVA_Ind, "
             "R.Importo2 AS "
             "IVA_IndDiv\n"
             "FROM FattureAutTot R\n"
             "WHERE R.KFattAutT = :KCodice AND R.TipoRecord IN ( 'SPT', 'SPI', 'SPV' ) AND R.Importo1 <> 0\n"
             "ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10"},
    };
    // The list is built on the first call and lives until the program ends, so the returned
    // reference stays valid for as long as a module needs it.
    return elenco;
}

// The order of the steps matters: the dataset container must exist before fields can be declared
// on one of its datasets, and the module registers itself last, so DMISAft() does not return a
// half-built object.
TDMISAft::TDMISAft(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISAft"));
    // The lambda calls Database() when a connection is asked for, not now, so a connection given
    // after construction is still taken into account.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetAft(), [this] { return Database(); });
    DichiaraCampiIvaIndetraibile();
    FDMISAft = this;
}

TDMISAft::~TDMISAft()
{
    // The test keeps an older instance from unregistering a newer one that has taken its place.
    // Clearing here, before the datasets go, also means that DMISAft() already answers null during
    // the teardown; the QPointer would clear itself only later, in the QObject destructor.
    if (FDMISAft == this)
        FDMISAft = nullptr;
    // Released inside the destructor body, while the object the connection lambda points to is
    // still whole.
    FDataSet.reset();
}

TDMISAft *DMISAft()
{
    return FDMISAft;
}

TXDatabase *TDMISAft::Database() const
{
    return DatabaseModulo(FDatabase);
}

void TDMISAft::DichiaraCampiIvaIndetraibile()
{
    // The fields are attached to the dataset itself, so this has to run once per module; a second
    // run would add the same names again.
    TXClientDataSet *cds = FDataSet->DatasetClient(QStringLiteral("cdsTotIvaInd"));
    struct TCampoAft {
        const char *Nome;
        int Lunghezza; // text length; 0 a date, -1 a real, -2 a small integer
        const char *Etichetta;
    };
    // Names and order follow the SELECT list of cdsTotIvaInd. A column added to that query needs
    // an entry here too, in both halves of its UNION and with a matching kind. The names must stay
    // plain ASCII because they are read as Latin-1, while the labels may hold accents because they
    // are read as UTF-8.
    static constexpr TCampoAft campi[] = {
        {"IdConto", 8, "Conto di costo"},
        {"DataInizioComp", 0, ""},
        {"DataFineComp", 0, ""},
        {"IdIva", 3, "Codice Iva"},
        {"IdContoCCR", 15, "Centro di costo/ricavo"},
        {"IdVoceCR", 15, "Voce di costo/ricavo"},
        {"IdCommessa", 15, "Codice commessa"},
        {"Aliquota", -1, ""},
        {"Indetraibilita", -1, "Percentuale indetraibilità"},
        {"FlScorporo", -2, "Flag scorporo"},
        {"ImportoNN", -1, ""},
        {"ControvaloreNN", -1, ""},
        {"IVA_Ind", -1, ""},
        {"IVA_IndDiv", -1, ""},
    };
    for (const TCampoAft &c : campi) {
        TField *f = nullptr;
        // The sign of Lunghezza picks the class: IdConto with 8 becomes a text field of 8
        // characters, DataFineComp with 0 a date, Aliquota with -1 a real number.
        if (c.Lunghezza > 0) {
            auto *s = new TXStringField(cds);
            s->SetSize(c.Lunghezza);
            f = s;
        } else if (c.Lunghezza == 0) {
            f = new TXDateTimeField(cds);
        } else {
            auto *n = new TXNumericField(cds);
            n->SetTipoNumero(c.Lunghezza == -2 ? tnSmallint : tnFloat);
            // The one small integer, FlScorporo, is a flag, so its maximum is set to 1; the reals
            // get no limit.
            if (c.Lunghezza == -2)
                n->SetMaxValue(1);
            f = n;
        }
        f->SetFieldName(QLatin1String(c.Nome));
        // Fields with an empty label keep whatever label they have by default.
        if (*c.Etichetta)
            f->SetDisplayLabel(QString::fromUtf8(c.Etichetta));
        // Attached last, when name, size and number type are already set, so the dataset receives
        // a complete field.
        f->SetDataSet(cds);
    }
}
