/*
 * Describes every dataset of the purchasing module in one static table and builds the module
 * object around it. The constructor hands that table to a TDatasetModulo, publishes the object
 * through a file-level pointer and then connects the row handlers; the destructor undoes this,
 * pointer first and datasets second. Other units reach the module through DMISAcq() and its
 * datasets by the names in the table, so those names bind code that the compiler cannot check
 * against it. The account check at the end works only on the lookup its caller passes and touches
 * none of the module's own datasets.
 */
#include "erp/purchasing/dmis_acq.h"

#include "data/dataset.h"
#include "data/lookup_table.h"

#include <QPointer>

namespace
{
// A QPointer goes null by itself when its QObject dies, but only once the base QObject destructor
// runs. The module's destructor therefore clears it earlier, so that DMISAcq() cannot hand out an
// object whose members are already going away.
QPointer<TDMISAcq> FDMISAcq;

// Rows of this kind give only a name and a table; they carry neither a key, nor an initial
// condition, nor SQL.
constexpr TGenereDatasetModulo AcqLK = TGenereDatasetModulo::Lookup;
// Query rows hold either a full statement or none. Where the text is missing, SetSQL has to run
// before Open, as CheckDatiIvaModificati does with qCheckDatiIvaModificati.
constexpr TGenereDatasetModulo AcqQY = TGenereDatasetModulo::Query;
// Statements of this kind that have text take their values as named parameters. In XSQLLeggiNCAN
// the parameter FlTipoAss picks the item types: 1 takes FlScadenza 2, 2 takes FlScadenza 3, and 3
// takes both. Its LEFT JOIN looks for matching 'AC' items, and COUNT on the joined key skips
// nulls, so an item without such a match counts 0 and passes the HAVING, while one match is enough
// to drop it.
constexpr TGenereDatasetModulo AcqSQ = TGenereDatasetModulo::SQL;
// Several of these rows open the same table under different names, for example TRSScadenze and
// TRSScadenzeNew on Scadenze, or TRSProtIva and tProtIva on ProtIVA. Each name is a separate
// entry, so take care to change the one the calling step really uses.
constexpr TGenereDatasetModulo AcqCT = TGenereDatasetModulo::TabellaClient;
constexpr TGenereDatasetModulo AcqCD = TGenereDatasetModulo::DatasetClient;

// The neighbour-protocol date checks of the purchase register and of the EU register share it.
constexpr const char *AcqTestoTestReg = "SELECT DataMovimento\nFROM MovIvaT\nWHERE Anno = :Anno\n"
                                        "AND TipoRegistro = :TipoRegistro\nAND NumRegistro = :NumRegistro\n"
                                        "AND NRegistrazione = :NRegistrazione";
}  // namespace

// The list is a function-local static, built on the first call and shared by all later ones. A new
// dataset needs a row here before code can ask for it by Nome, and renaming a row means changing
// each string literal that asks for it, such as "qSelS" or "TRSProtIva" in the VAT routines.
// Designated initialisers must follow the member order of TDefDatasetModulo. tmpMovCon is the one
// row that sets Alias, so it is the one to look at when simulated entries seem to go to a
// different database from the real ones.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetAcq()
{
    // The selection's WHERE lines are replaced by the posting run; the statements left empty are
    // written by the operations that use them.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkBolleForTeste", .Genere = AcqLK, .Tabella = "BolleForTeste"},
        {.Nome = "lkBolleForRighe", .Genere = AcqLK, .Tabella = "BolleForRighe"},
        {.Nome = "lkBolleForTot", .Genere = AcqLK, .Tabella = "BolleForTot"},
        {.Nome = "lkFattureForTeste", .Genere = AcqLK, .Tabella = "FattureForTeste"},
        {.Nome = "lkFattureForRighe", .Genere = AcqLK, .Tabella = "FattureForRighe"},
        {.Nome = "lkFattureForTot", .Genere = AcqLK, .Tabella = "FattureForTot"},
        {.Nome = "tFattureForTeste", .Genere = AcqCT, .Tabella = "FattureForTeste", .Chiave = "KFattForT",
         .FiltroVuoto = "KFattForT = -1"},
        {.Nome = "trsFattForT", .Genere = AcqCT, .Tabella = "FattureForTeste", .Chiave = "KFattForT",
         .FiltroVuoto = "KFattForT = -1"},
        {.Nome = "TRSMovConT", .Genere = AcqCT, .Tabella = "MovContabiliT", .Chiave = "KMovConT",
         .FiltroVuoto = "KMovConT = -1"},
        {.Nome = "trsMovCon", .Genere = AcqCT, .Tabella = "MovContabili", .Chiave = "KMovcon",
         .FiltroVuoto = "KMovcon = -1"},
        {.Nome = "tmpMovCon", .Genere = AcqCT, .Tabella = "t_FattureForMovCont", .Chiave = "KMovcon",
         .Alias = "LocalDatabase"},
        {.Nome = "TRSMovIvaT", .Genere = AcqCT, .Tabella = "MovIvaT", .Chiave = "KRegivaT",
         .FiltroVuoto = "KRegivaT = -1"},
        {.Nome = "TRSMovIva", .Genere = AcqCT, .Tabella = "MovIva", .Chiave = "KRegiva", .FiltroVuoto = "KRegiva = -1"},
        {.Nome = "TRSContiSaldi", .Genere = AcqCT, .Tabella = "ContiSaldi", .FiltroVuoto = "IdContoTP = 'AX'"},
        {.Nome = "TRSScadenze", .Genere = AcqCT, .Tabella = "Scadenze", .Chiave = "KScadenze",
         .FiltroVuoto = "KScadenze = -1"},
        {.Nome = "TRSScadenzeNew", .Genere = AcqCT, .Tabella = "Scadenze", .Chiave = "KScadenze",
         .FiltroVuoto = "KScadenze = -1"},
        {.Nome = "TRSProgrIva", .Genere = AcqCT, .Tabella = "ProgressiviIva", .FiltroVuoto = "Anno = -1"},
        {.Nome = "TRSProgrCliFor", .Genere = AcqCT, .Tabella = "ProgrCliFor", .FiltroVuoto = "IdContoTp = 'AX'"},
        {.Nome = "TRSProtCont", .Genere = AcqCT, .Tabella = "ProtContabili", .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "tmpProtCont", .Genere = AcqCT, .Tabella = "ProtContabili", .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "TRSProtIva", .Genere = AcqCT, .Tabella = "ProtIVA", .FiltroVuoto = "Anno = -1"},
        {.Nome = "tProtIva", .Genere = AcqCT, .Tabella = "ProtIVA", .FiltroVuoto = "Anno = 0"},
        {.Nome = "TRSProtPart", .Genere = AcqCT, .Tabella = "ProtPartite", .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "TRSMovComT", .Genere = AcqCT, .Tabella = "MovAnaliticaT", .Chiave = "KMovcomT",
         .FiltroVuoto = "KMovcomT = -1"},
        {.Nome = "TRSMovComm", .Genere = AcqCT, .Tabella = "MovAnaliticaR", .Chiave = "KMovcom",
         .FiltroVuoto = "KMovcom = -1"},
        {.Nome = "TRSSaldiCom", .Genere = AcqCT, .Tabella = "ContiCCRSaldi", .FiltroVuoto = "IdContoCCR = ''"},
        {.Nome = "TRSProvvT", .Genere = AcqCT, .Tabella = "ProvvigioniT", .Chiave = "KProvviT",
         .FiltroVuoto = "KProvviT = -1"},
        {.Nome = "TRSProvvR", .Genere = AcqCT, .Tabella = "ProvvigioniR", .Chiave = "KProvviR",
         .FiltroVuoto = "KProvviR = -1"},
        {.Nome = "TRSProvvTNew", .Genere = AcqCT, .Tabella = "ProvvigioniT", .Chiave = "KProvviT",
         .FiltroVuoto = "KProvviT = -1"},
        {.Nome = "TRSProvvRNew", .Genere = AcqCT, .Tabella = "ProvvigioniR", .Chiave = "KProvviR",
         .FiltroVuoto = "KProvviR = -1"},
        {.Nome = "TRSNAPMovimentiT", .Genere = AcqCT, .Tabella = "NAPMovimentiT", .FiltroVuoto = "KRifAppalto = 0"},
        {.Nome = "TRSNAPMovimentiD", .Genere = AcqCT, .Tabella = "NAPMovimentiD", .FiltroVuoto = "KRifAppalto = 0"},
        {.Nome = "TRSCSMovimentiTransitori", .Genere = AcqCT, .Tabella = "CSMovimentiTransitori", .Chiave = "KCosti",
         .FiltroVuoto = "KCosti = -1"},
        {.Nome = "TRSLettereIntentoDoc", .Genere = AcqCT, .Tabella = "LettereIntentoDoc", .Chiave = "KLettera",
         .FiltroVuoto = "KLettera = -1"},
        {.Nome = "qSel",
         .Genere = AcqQY,
         .Sql = "SELECT T.KFattForT, T.DataDocumento, T.Anno, T.Serie, T.Numero\nFROM FattureForTeste T\n"
                "LEFT JOIN Pagamenti P ON ( P.IdPagamento = T.IdPagamento )\n"
                "LEFT JOIN TipiMovScadenze TS ON ( TS.IdTipoMovimento = P.IdTipoMovimento )\n"
                "WHERE T.FlContab = -1\nORDER BY T.DataDocumento, T.Serie, T.Numero"},
        {.Nome = "qTotali",
         .Genere = AcqQY,
         .Sql = "SELECT TOT.*\nFROM FattureForTeste T\nINNER JOIN FattureForTot TOT ON (TOT.KFattForT = T.KFattForT)\n"
                "LEFT JOIN Pagamenti P ON ( P.IdPagamento = T.IdPagamento )\n"
                "LEFT JOIN TipiMovScadenze TS ON ( TS.IdTipoMovimento = P.IdTipoMovimento )\n"
                "WHERE T.FlContab = -1"},
        {.Nome = "qRate",
         .Genere = AcqQY,
         .Sql = "SELECT T.*\nFROM FattureForTot T\nWHERE T.KFattForT = -1 AND T.NumRata = -1\n"
                "ORDER BY T.NumRata, T.Progressivo"},
        {.Nome = "qRateS",
         .Genere = AcqQY,
         .Sql = "SELECT T.*\nFROM FattureForTot T\nWHERE T.KFattForT = -1 AND T.NumRata = -1\n"
                "ORDER BY T.NumRata, T.Progressivo"},
        {.Nome = "qDatiRigheF", .Genere = AcqQY},
        {.Nome = "qRigheFCCR", .Genere = AcqQY},
        {.Nome = "cdsTotIvaInd", .Genere = AcqCD},
        {.Nome = "QTestReg", .Genere = AcqQY, .Sql = AcqTestoTestReg},
        {.Nome = "qTestRegCEE", .Genere = AcqQY, .Sql = AcqTestoTestReg},
        {.Nome = "qSelS",
         .Genere = AcqQY,
         .Sql = "SELECT MAX (NRegistrazione) AS MaxRegistrazione\nFROM MovIvaT\n"
                "WHERE Anno = :Anno AND TipoRegistro = :TipoRegistro AND NumRegistro = :NumRegistro\n"
                "GROUP BY Anno, TipoRegistro, NumRegistro"},
        {.Nome = "XSQLCheckIva",
         .Genere = AcqSQ,
         .Sql = "SELECT I.KMovCon, I.NumRegistro, I.NRegistrazione, M.Esercizio, M.Protocollo\nFROM MovIva I\n"
                "INNER JOIN MovContabili M ON ( M.KMovCon = I.KMovCon )\nWHERE I.IdContoTp = :IdContoTp\n"
                " AND I.IdConto = :IdConto\n AND I.DataDocumento = :DataDocumento\n AND I.NumDocumento = :NumDocumento\n"
                "GROUP BY I.KMovCon, I.NumRegistro, I.NRegistrazione, M.Esercizio, M.Protocollo"},
        {.Nome = "XSQLCercaLettereFat",
         .Genere = AcqSQ,
         .Sql = "SELECT *\nFROM LettereIntentoDoc\nWHERE FlTipoDocumento = :FlTipoDocumento\n AND KTestaDoc = :KTestaDoc"},
        {.Nome = "XSQLLeggiNCAN",
         .Genere = AcqSQ,
         .Sql = "SELECT S.KScadenze, T.FlScadenza, ISNULL( COUNT( SX.KScadenze ), 0 ) AS NumAccrediti\n"
                "FROM Scadenze S\nINNER JOIN TipiMovScadenze T ON T.IdTipoMovimento = S.IdTipoMovimento\n"
                "LEFT JOIN Scadenze SX ON SX.TipoScadenza = S.TipoScadenza AND SX.IdContoTp = S.IdContoTp AND "
                "SX.IdConto = S.IdConto AND SX.NumDocumento = S.NumDocumento AND SX.DataDocumento = S.DataDocumento "
                "AND SX.IdTipoMovimento = 'AC'\n"
                "WHERE S.TipoScadenza = 2 \nAND S.IdContoTP = :IdContoTP \nAND S.IdConto = :IdConto \n"
                "AND S.IdDivisa = :IdDivisa\nAND S.FlLibero01 = 0\nAND S.FlStato = 0\nAND S.ProtocolloEP = 0\n"
                "AND ((( :FlTipoAss = 3 AND T.FlScadenza IN ( 2, 3 ))) OR ( :FlTipoAss = 1 AND T.FlScadenza = 2 ) "
                "OR ( :FlTipoAss = 2 AND T.FlScadenza = 3 ))\n"
                "GROUP BY S.KScadenze, T.FlScadenza\nHAVING ISNULL( COUNT( SX.KScadenze ), 0 ) = 0\n"
                "ORDER BY S.KScadenze"},
        {.Nome = "qCheckNCRif", .Genere = AcqSQ},
        {.Nome = "qAppo", .Genere = AcqQY},
        {.Nome = "qProponiRigo", .Genere = AcqQY},
        {.Nome = "qPartite", .Genere = AcqQY},
        {.Nome = "XSQLCancellaCSMovimenti", .Genere = AcqQY},
        {.Nome = "qCheckDatiIvaModificati", .Genere = AcqQY},
        {.Nome = "XSQLLeggiRigheOrdiniRAEE",
         .Genere = AcqSQ,
         .Sql = "SELECT SUM( R.ControvaloreNN )\nFROM RAEDatiDoc D\n"
                "INNER JOIN OrdiniForRighe R ON ( R.KOrdiniForR = D.KRigoRAE )\n"
                "WHERE D.FlTipoDocumento = 12\n AND D.KRigoDoc = :KRigo"},
        {.Nome = "XSQLLeggiRigheOrdiniCONAI",
         .Genere = AcqSQ,
         .Sql = "SELECT SUM( R.ControvaloreNN )\nFROM CPConaiDatiDoc D\n"
                "INNER JOIN OrdiniForRighe R ON ( R.KOrdiniForR = D.KRigoCONAI AND R.TipoRigo <> :TRConaiSa )\n"
                "WHERE D.FlTipoDocumento = 12\n AND D.KRigoDoc = :KRigo"},
        {.Nome = "XSQLTesteOrdini",
         .Genere = AcqSQ,
         .Sql = "SELECT T.IdCausale, T.KLettera\nFROM OrdiniForTeste T\nWHERE T.KOrdiniForT = :KOrdineT"},
    };
    // Returning a reference is sound because the static list lives until the program ends; the
    // strings in its rows are literals or belong to the list itself.
    return elenco;
}

// The last module built wins. If A is built and then B, DMISAcq() gives B; destroying A changes
// nothing, while destroying B leaves null and does not bring A back.
TDMISAcq::TDMISAcq(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISAcq"));
    // The connection is passed as a function because FDatabase is still null at this point and
    // SetDatabase may set it later; a pointer taken here would freeze the present answer. The
    // lambda captures this, so the dataset module must not outlive the object.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetAcq(), [this] { return Database(); });
    FDMISAcq = this;
    // Must come after FDataSet is made: DataSetModulo and Datasets dereference that pointer
    // without a check.
    CollegaGestoriRighe();
}

TDMISAcq::~TDMISAcq()
{
    // The comparison protects a newer module: an older one being destroyed must not clear a
    // pointer that no longer refers to it.
    if (FDMISAcq == this)
        FDMISAcq = nullptr;
    // Reset by hand so that the datasets go while the other members still exist. Left to the
    // automatic order, the run state declared after FDataSet would be destroyed first, and a
    // handler fired by a closing dataset could touch dead strings and lists.
    FDataSet.reset();
}

// The result is a plain pointer that is not cleared when the module dies, so ask again at each use
// instead of keeping it.
TDMISAcq *DMISAcq() { return FDMISAcq; }

// Resolved anew at each call and not cached here, so a connection given through SetDatabase counts
// from the next call on.
TXDatabase *TDMISAcq::Database() const { return DatabaseModulo(FDatabase); }

bool TDMISAcq::ContoValido(TDataSet *LkConti, TDataSet * /*LkConti2*/, const QString &IdContoTp,
                           const QString &IdConto, int LimiteStato)
{
    // Without a lookup nothing can be confirmed, so the account is refused.
    if (!LkConti)
        return false;
    // The lookup stays open afterwards, so a series of checks opens it once.
    if (!LkConti->Active())
        LkConti->Open();
    // Both columns must match, since IdConto alone could hit an account of another IdContoTp. A
    // successful search also leaves the lookup on the row found, which is the row IdStato is read
    // from below.
    if (!LkConti->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{IdContoTp, IdConto}, {}))
        return false;
    // FindField gives null for a column that does not exist, where FieldByName would raise.
    TField *stato = LkConti->FindField(QStringLiteral("IdStato"));
    // A lookup without IdStato accepts any account it finds. Otherwise the limit itself is
    // excluded: with LimiteStato 2, state 1 passes and state 2 is refused.
    return !stato || stato->AsInteger() < LimiteStato;
}
