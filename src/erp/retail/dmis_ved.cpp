/*
 * Serves the retail sales module: it turns a table of dataset definitions into named statements
 * and tables, then answers questions about receipts, closures, rounding, vouchers and loyalty
 * cards through them. A method fetches its statement by name, closes it, binds the parameters,
 * opens it, reads it and lets a scope guard close it again. The named statements are shared by the
 * whole module object, so a result must be read before the same name is used again. Card bonuses
 * are written into the sale's head dataset handed in by the caller, which is not posted here. A
 * separate ADO connection, reopened on a path chosen at run time, stands apart from the module's
 * own database.
 */
#include "erp/retail/dmis_ved.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/string_list.h"
#include "ui/forms/messaggi.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sved01.h"
#include "context/moduli.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/parametri.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "platform/connessione_ado.h"

#include <QPointer>

#include <cmath>
#include <map>

namespace
{
// The pointer does not own the module and turns null by itself when the object is destroyed. It
// holds the most recently constructed instance.
QPointer<TDMISVed> FDMISVed;

constexpr TGenereDatasetModulo VedLK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo VedSQ = TGenereDatasetModulo::SQL;
constexpr TGenereDatasetModulo VedCT = TGenereDatasetModulo::TabellaClient;
constexpr TGenereDatasetModulo VedQY = TGenereDatasetModulo::Query;

// The parts of a connection string the rewrite keeps at most.
constexpr int MaxPartiDBVellum = 50;

// A column missing from the dataset is skipped without a message, so heads that lack one of the
// bonus fields can still be passed. The function neither puts the dataset in edit nor posts it;
// both are up to the caller.
void VedScrivi(TDataSet *ds, const char *nome, double valore)
{
    if (TField *f = ds->FindField(QLatin1String(nome)))
        f->SetAsFloat(valore);
}

// Closes the statement when the reader is done, whatever happened.
struct TVedChiudi {
    // Borrowed, not owned: the destructor closes the dataset and does not delete it. The guard is
    // declared before Open, so an exception from Open or from a field read also leaves the
    // statement closed.
    TDataSet *Ds;
    ~TVedChiudi()
    {
        if (Ds)
            Ds->Close();
    }
};
}  // namespace

// The list is built once, on the first call, and the reference stays valid until the program ends.
// Each Nome is the key by which the methods below ask for their dataset, and the parameter names
// in the SQL are the ones they bind, so either must be renamed in both places.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetVendDett()
{
    // The statements of the loyalty cards, vouchers, instalments and commissions are written by their
    // operations.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "tVenditeDettT", .Genere = VedCT, .Tabella = "VenditeDettT", .Chiave = "KVenditaDettT",
         .FiltroVuoto = "KVenditaDettT = -1"},
        {.Nome = "tVenditeDettR", .Genere = VedCT, .Tabella = "VenditeDettR", .Chiave = "KVenditaDettR",
         .FiltroVuoto = "KVenditaDettR = -1"},
        {.Nome = "lkRepartiVendita", .Genere = VedLK, .Tabella = "RepartiVendita"},
        {.Nome = "lkCodiciIvaCassa", .Genere = VedLK, .Tabella = "CodiciIvaCassa"},
        {.Nome = "lkPromozioniT", .Genere = VedLK, .Tabella = "PromozioniT"},
        {.Nome = "lkTessere", .Genere = VedLK, .Tabella = "Tessere"},
        {.Nome = "lkTessereClienti", .Genere = VedLK, .Tabella = "TessereClienti"},
        {.Nome = "lkCatalogoPremiT", .Genere = VedLK, .Tabella = "CatalogoPremiT"},
        {.Nome = "lkVenditeDettT", .Genere = VedLK, .Tabella = "VenditeDettT"},
        {.Nome = "lkTipiDispositivi", .Genere = VedLK, .Tabella = "TipiDispositivi"},
        {.Nome = "lkVDOperatori", .Genere = VedLK, .Tabella = "VDOperatori"},
        {.Nome = "lkVDCasse", .Genere = VedLK, .Tabella = "VDCasse"},
        {.Nome = "XSQLVDCfgArrTotVendita",
         .Genere = VedSQ,
         .Sql = "SELECT TOP 1 *\nFROM VDCfgArrTotVendita\nWHERE DataInizio <= :DataInizio\nORDER BY DataInizio DESC"},
        {.Nome = "XSQLNumScontrino",
         .Genere = VedSQ,
         .Sql = "SELECT MAX( NumeroScontrino )\nFROM VenditeDettT\nWHERE DataDocumento = :DataDoc AND IdCassa = :IdCassa"},
        {.Nome = "XSQLNumChiusura",
         .Genere = VedSQ,
         .Sql = "SELECT MAX( NumeroChiusura )\nFROM VenditeDettT\nWHERE Anno = :Anno\n AND IdCassa = :IdCassa\n"
                " AND DataDocumento <= :DataDoc"},
        {.Nome = "XSQLCercabarcodeVoucher",
         .Genere = VedSQ,
         .Sql = "SELECT KVoucher\nFROM VDVoucher\nWHERE BarcodeGiftCard <> '' AND BarcodeGiftCard = :BarcodeGC"},
        {.Nome = "XSQLCheckVoucher",
         .Genere = VedSQ,
         .Sql = "SELECT KVoucher\nFROM VDVoucher\nWHERE KVoucher = :KVoucher\n"
                " AND ( FlTipo = 0 OR ( FlTipo = 1  AND IdCliente = :IdCliente ) )\n AND IdDivisa = :IdDivisa\n"
                " AND DataValidita > :DataValida\n"
                " AND ( :TotVendita = 0 OR ( VenditaMin = 0 OR VenditaMin <= :TotVendita ) )"},
        {.Nome = "XSQLCheckValoreVoucher",
         .Genere = VedSQ,
         .Sql = "SELECT Valore,\n ISNULL( ( SELECT SUM( VDVoucherUtil.Valore ) FROM VDVoucherUtil WHERE "
                "VDVoucherUtil.KVoucher = VDVoucher.KVoucher ), 0 ) AS ValUtilizzato\nFROM VDVoucher\n"
                "WHERE KVoucher =:KVoucher"},
        {.Nome = "XSQLTessereArticoli",
         .Genere = VedSQ,
         .Sql = "SELECT TA.*\nFROM TessereArticoli TA\nINNER JOIN Tessere T ON ( T.IdTessera = TA.IdTessera AND "
                "T.FlUtilizzo = 0 AND :DataDoc BETWEEN T.DataInizio AND T.DataFine )\nWHERE TA.IdTessera = :IdTessera\n"
                " AND :DataDoc BETWEEN TA.DataInizio AND TA.DataFine\n"
                "ORDER BY TA.IdProdotto, TA.FlTipoBonus, TA.ScaglioneBonus DESC"},
        {.Nome = "XSQLTessere",
         .Genere = VedSQ,
         .Sql = "SELECT *\nFROM Tessere\nWHERE IdTessera = :IdTessera\n AND FlUtilizzo = 0\n"
                " AND :DataDoc BETWEEN DataInizio AND DataFine"},
        {.Nome = "XSQLRate",
         .Genere = VedSQ,
         .Sql = "SELECT *\nFROM VenditeDettTot\nWHERE KVenditaDettT = :KVenditaDettT\n AND TipoRecord = 'SCD'\n"
                "ORDER BY NumRata, Progressivo"},
        {.Nome = "XSQLProvv",
         .Genere = VedSQ,
         .Sql = "SELECT *\nFROM VenditeDettTot\nWHERE KVenditaDettT = :KVenditaDettT\n AND NumRata = :NumRata\n"
                " AND TipoRecord = 'PRV'\n AND Codice <> :IdAgenteAddetto\nORDER BY NumRata, Progressivo"},
        {.Nome = "XSQLGetAgenteAddetto",
         .Genere = VedSQ,
         .Sql = "SELECT IdAgenteAddetto\nFROM VenditeDettT\nWHERE KVenditaDettT = :KVenditaDettT"},
        {.Nome = "XSQLLeggiPR", .Genere = VedSQ, .Sql = "SELECT *\nFROM ProvvigioniR\nWHERE KProvviT = :KProvviT"},
        {.Nome = "XSQLTestProvvigioni",
         .Genere = VedSQ,
         .Sql = "SELECT COUNT( * )\nFROM VenditeDettTot\nWHERE KVenditaDettT = :KVenditaDettT\n AND TipoRecord = 'PRV'\n"
                " AND Codice <> :IdAgenteAddetto"},
        // The posting's datasets: the statements of the queries are written per group.
        {.Nome = "qSel", .Genere = VedQY},
        {.Nome = "qTotali", .Genere = VedQY},
        {.Nome = "qAggTesteDett", .Genere = VedQY},
        {.Nome = "QIncassi", .Genere = VedQY},
        {.Nome = "QSospesi", .Genere = VedQY},
        {.Nome = "qDatiRigheF", .Genere = VedQY},
        {.Nome = "qRipartizioni",
         .Genere = VedQY,
         .Sql = "SELECT R.IdConto, R.IdPeriodo, R.IdContoCCR, R.IdVoceCR, R.Parametro, \n"
                "R.Percentuale, P.DataInizio, P.DataFine\nFROM RipContiCCR R\n"
                "INNER JOIN PeriodiRip P ON P.IdPeriodo = R.IdPeriodo\nWHERE R.IdConto = :Codice\n"
                "AND P.DataInizio <= :Data AND P.DataFine >= :Data"},
        {.Nome = "lkCausaliContab", .Genere = VedLK, .Tabella = "CausaliContab"},
        {.Nome = "TRSMovConT", .Genere = VedCT, .Tabella = "MovContabiliT", .Chiave = "KMovConT",
         .FiltroVuoto = "KMovConT = -1"},
        {.Nome = "trsMovCon", .Genere = VedCT, .Tabella = "MovContabili", .Chiave = "KMovcon",
         .FiltroVuoto = "KMovcon = -1"},
        {.Nome = "tmpMovCon", .Genere = VedCT, .Tabella = "t_FattureMovCont", .Chiave = "KMovcon",
         .Alias = "LocalDatabase"},
        {.Nome = "TRSMovIvaT", .Genere = VedCT, .Tabella = "MovIvaT", .Chiave = "KRegivaT",
         .FiltroVuoto = "KRegivaT = -1"},
        {.Nome = "TRSMovIva", .Genere = VedCT, .Tabella = "MovIva", .Chiave = "KRegiva", .FiltroVuoto = "KRegiva = -1"},
        {.Nome = "TRSContiSaldi", .Genere = VedCT, .Tabella = "ContiSaldi", .FiltroVuoto = "IdContoTP = 'AX'"},
        {.Nome = "TRSProgrIva", .Genere = VedCT, .Tabella = "ProgressiviIva", .FiltroVuoto = "Anno = -1"},
        {.Nome = "TRSProgrCliFor", .Genere = VedCT, .Tabella = "ProgrCliFor", .FiltroVuoto = "IdContoTp = 'AX'"},
        {.Nome = "TRSProtCont", .Genere = VedCT, .Tabella = "ProtContabili", .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "tmpProtCont", .Genere = VedCT, .Tabella = "ProtContabili", .Chiave = "Esercizio",
         .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "TRSProtIva", .Genere = VedCT, .Tabella = "ProtIVA", .FiltroVuoto = "Anno = -1"},
        {.Nome = "TRSMovComT", .Genere = VedCT, .Tabella = "MovAnaliticaT", .Chiave = "KMovcomT",
         .FiltroVuoto = "KMovcomT = -1"},
        {.Nome = "TRSMovComm", .Genere = VedCT, .Tabella = "MovAnaliticaR", .Chiave = "KMovcom",
         .FiltroVuoto = "KMovcom = -1"},
        {.Nome = "TRSSaldiCom", .Genere = VedCT, .Tabella = "ContiCCRSaldi", .FiltroVuoto = "IdContoCCR = ''"},
        {.Nome = "TRSScadenze", .Genere = VedCT, .Tabella = "Scadenze", .Chiave = "KScadenze",
         .FiltroVuoto = "KScadenze = -1"},
        {.Nome = "TRSProtPartite", .Genere = VedCT, .Tabella = "ProtPartite", .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "TRSProvvT", .Genere = VedCT, .Tabella = "ProvvigioniT", .Chiave = "KProvviT",
         .FiltroVuoto = "KProvviT = -1"},
        {.Nome = "TRSProvvR", .Genere = VedCT, .Tabella = "ProvvigioniR", .Chiave = "KProvviR",
         .FiltroVuoto = "KProvviR = -1"},
    };
    return elenco;
}

// Swaps the data file in a connection string and keeps the other parts in order. For example
// "Provider=X;Data Source=a.mdb;;Mode=Read" with the path "b.mdb" becomes "Provider=X;Data
// Source=b.mdb;Mode=Read".
QString RiscriviDataSourceDBVellum(const QString &stringa, const QString &PathDati)
{
    QStringList parti;
    DividiStringa(stringa, QLatin1Char(';'), parti);
    // The cut comes before empty parts are dropped, so empty parts count towards the limit.
    if (parti.size() > MaxPartiDBVellum)
        parti = parti.mid(0, MaxPartiDBVellum);
    QStringList nuove;
    for (const QString &p : parti) {
        if (p.isEmpty())
            continue;
        // The whole part is replaced, not just the text after the equals sign, and the match is
        // case-sensitive. When no part matches, none is added.
        nuove.append(p.contains(QLatin1String("Data Source=")) ? QStringLiteral("Data Source=") + PathDati : p);
    }
    return nuove.join(QLatin1Char(';'));
}

TDMISVed::TDMISVed(QObject *owner) : TXDataModule(owner), FDBVellum(std::make_unique<TConnessioneADO>())
{
    SetNameRuntime(QStringLiteral("DMISVed"));
    // The database is passed as a function, so it is looked up when a dataset needs it rather than
    // fixed here. The function captures this module and must not outlive it.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetVendDett(), [this] { return Database(); });
    // The departments' lookup alone keeps the rows it read.
    for (const TDefDatasetModulo &d : DefinizioniDatasetVendDett())
        if (d.Genere == VedLK)
            if (TXlkTable *lk = FDataSet->Lookup(QLatin1String(d.Nome)))
                lk->SetOttimizza(QLatin1String(d.Nome) == QLatin1String("lkRepartiVendita"));
    // A second instance takes over the global pointer from the first.
    FDMISVed = this;
    if (TDataSet *movimenti = FDataSet->DataSet(QStringLiteral("TRSMovComm")))
        movimenti->BeforePost = [this](TDataSet *ds) { TRSMovCommBeforePost(ds); };
    CollegaGestoriRighe();
    // Called from the constructor, so this class's own version runs even if a derived class
    // overrides it. The datasets already exist at this point.
    XDataModuleCreate();
}

TDMISVed::~TDMISVed()
{
    // Cleared only if it still points here, so destroying an older instance does not hide a newer
    // one. Doing it at once keeps DMISVed() from handing out a module that is being torn down; the
    // QPointer alone would turn null only later, in the QObject destructor.
    if (FDMISVed == this)
        FDMISVed = nullptr;
    // The datasets go first, while the members that their database function and event handlers use
    // through this module are still alive.
    FDataSet.reset();
}

// Null before a module is constructed and after the current one is destroyed, so callers must test
// it.
TDMISVed *DMISVed() { return FDMISVed; }

TXDatabase *TDMISVed::Database() const { return DatabaseModulo(FDatabase); }

void TDMISVed::XDataModuleCreate()
{
    FGeneraPartite = ModuloAttivo(QStringLiteral("BPCF"));
    // Commissions need both modules: with BPRA active but BPCF not, the flag stays false. Both
    // flags are read at construction, so a module activated later is not noticed by an existing
    // instance.
    FGeneraProvvigioni = FGeneraPartite && ModuloAttivo(QStringLiteral("BPRA"));
}

// Opens the second connection on the given data file and returns whether it succeeded; the user
// has already been told of a failure when false comes back.
bool TDMISVed::ConnettiDBVellum(const QString &PathDati)
{
    // A separator or a line break in the path would add or change parts of the connection
    // (provider, password): such a path is refused like an empty one.
    if (PathDati.isEmpty() || PathDati.contains(QLatin1Char(';')) || PathDati.contains(QLatin1Char('\n')) ||
        PathDati.contains(QLatin1Char('\r'))) {
        MostraMessaggio(QStringLiteral("Nome file dati non corretto"), mtWarning, mbOK);
        return false;
    }
    TConnessioneADO &db = *FDBVellum;
    // ADO does not accept a new connection string while the connection is open, so it is closed
    // first. The new string is derived from the current one, so repeated calls change the file and
    // keep the provider and the other settings.
    if (db.Connected())
        db.Close();
    db.SetConnectionString(RiscriviDataSourceDBVellum(db.ConnectionString(), PathDati));
    try {
        db.Open();
        return true;
    } catch (const std::exception &e) {
        // The connection is left closed after a failure, but its string already holds the new
        // path. That does no harm to a retry, because the next call replaces the path again.
        db.Close();
        MostraMessaggio(QStringLiteral("Errore di connessione: \n") +
                            QString::fromUtf8(e.what()),
                        mtWarning, mbOK);
        return false;
    }
}

// Runs a statement whose parameters are already bound and returns the first column of its first
// row, closing it on the way out. The result 0 stands for no number found.
int TDMISVed::MassimoIntero(TXSQLDataSet *q)
{
    TVedChiudi chiudi{q};
    q->Open();
    if (q->Eof() || q->Fields().isEmpty())
        return 0;
    TField *f = q->Fields().first();
    // MAX over no rows still returns one row, holding NULL, so the Eof test above does not catch a
    // till without sales; this test does.
    return f->IsNull() ? 0 : f->AsInteger();
}

// The highest receipt number of one till on one day. The date is compared by equality, so ADataMov
// must carry the same time part as the stored document dates, or nothing matches and the result is
// 0.
int TDMISVed::LeggiUltimoNumScontrino(TDateTime ADataMov, int AIdCassa)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLNumScontrino"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("DataDoc")).SetAsDateTime(ADataMov);
    q->Params.ParamByName(QStringLiteral("IdCassa")).SetAsInteger(AIdCassa);
    return MassimoIntero(q);
}

// The highest closure number of the till within the year of the date, up to and including that
// date. With closure 10 on 3 March and 11 on 4 March, asking for 3 March gives 10.
int TDMISVed::LeggiUltimoNumChiusura(TDateTime ADataMov, int AIdCassa)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLNumChiusura"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("Anno")).SetAsInteger(AnnoData(ADataMov));
    q->Params.ParamByName(QStringLiteral("IdCassa")).SetAsInteger(AIdCassa);
    q->Params.ParamByName(QStringLiteral("DataDoc")).SetAsDateTime(ADataMov);
    return MassimoIntero(q);
}

// ValoreArr goes in as the sale total and comes out rounded; it is left untouched when the result
// is false. The rule used is the latest one that had started by the date: with rules from 1
// January and 1 June, a sale of 15 March takes the January one.
bool TDMISVed::GetValoreArrTotVendita(TDateTime DataRicerca, double &ValoreArr)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLVDCfgArrTotVendita"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("DataInizio")).SetAsDateTime(DataRicerca);
    TVedChiudi chiudi{q};
    q->Open();
    if (q->Eof())
        return false;
    TField *modo = q->FindField(QStringLiteral("FlTipoArrot"));
    TField *multiplo = q->FindField(QStringLiteral("ValoreArrot"));
    // A missing or null setting reaches the rounding as mode 0 or multiple 0 rather than raising
    // an error.
    ValoreArr = ArrotondaMultiplo(modo && !modo->IsNull() ? modo->AsInteger() : 0, Formati().GetDecimali(fnValoreIT),
                                  ValoreArr, multiplo && !multiplo->IsNull() ? multiplo->AsFloat() : 0);
    return true;
}

// Gives a fixed number of decimals with the separator asked for. With 12.5, two decimals and a
// point, the picture is "0.00"; where the settings use a comma the text is first "12,50", then
// "12.50". A negative count of decimals is taken as 0.
QString TDMISVed::FormattaNumeroConSeparatore(double AValue, int ADecimali, QChar ASeparatore)
{
    const int decimali = std::max(ADecimali, 0);
    const QString testo = FormatFloat(QStringLiteral("0.") + QString(decimali, QLatin1Char('0')), AValue);
    const QChar separatore = FormatSettingsIT().DecimalSeparator;
    if (ASeparatore == separatore)
        return testo;
    // The picture has no thousands separator, so the decimal one is all that this replacement can
    // touch.
    QString t = testo;
    return t.replace(separatore, ASeparatore);
}

// Writes the number with implied decimals, as a digit string padded to at least one digit more
// than the decimals. With two decimals 12.5 becomes 1250 and gives "1250", while 0.05 becomes 5
// and gives "005".
QString TDMISVed::FormattaNumeroSenzaSeparatore(double AValue, int ADecimali)
{
    const int decimali = std::max(ADecimali, 0);
    double valore = AValue;
    for (int i = 0; i < decimali; ++i)
        valore *= 10;
    return FormatFloat(QString(decimali + 1, QLatin1Char('0')), valore);
}

// Returns the voucher's key when it can be used, 0 when it is unknown or not valid for this sale,
// and VoucherChiuso when its value is used up. ErrMsg is empty only in the first case. The steps
// run in order: find the key, check the conditions, compare the value with what was spent.
int TDMISVed::TestVoucherValido(const TTestVoucherParam &AParam, QString &ErrMsg)
{
    ErrMsg.clear();
    int chiave = 0;
    const QString codice = AParam.Barcode;
    // An empty barcode skips the gift card search and is then refused by the checks on the voucher
    // code below.
    if (!codice.isEmpty()) {
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCercabarcodeVoucher"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("BarcodeGC")).SetAsString(codice);
        TVedChiudi chiudi{q};
        q->Open();
        if (!q->Eof())
            chiave = q->Fields().first()->AsInteger();
    }
    if (chiave == 0) {
        // A voucher's code: the prefix, the key, one check character.
        const QString prefisso = ConfigDitta ? ConfigDitta->SVED01().PrefCodVoucher().trimmed() : QString();
        // Exactly two characters are compared, so only a configured prefix of two characters can
        // lead to a key. Without a company configuration the prefix is empty and the code is
        // refused.
        if (codice.left(2) != prefisso) {
            ErrMsg = QStringLiteral("Barcode <%1> non valido").arg(codice);
            return 0;
        }
        bool ok = false;
        // Takes the text between the two prefix characters and the last character. For "AB0012347"
        // the size is 9, so six characters from position 2 give "001234" and the key 1234. Codes
        // of three characters or fewer have no digits left and give 0.
        chiave = codice.size() > 3 ? codice.mid(2, codice.size() - 3).toInt(&ok) : 0;
        if (!ok)
            chiave = 0;
        if (chiave == 0) {
            ErrMsg = QStringLiteral("Barcode <%1> non valido").arg(codice);
            return 0;
        }
    }
    {
        // The statement accepts a voucher of type 0 for any customer and one of type 1 only for
        // the customer of the sale, in the sale's currency. Its validity date must be strictly
        // later than the reference date, so a voucher expiring on that very date is refused. A
        // sale total of 0 switches the minimum sale check off.
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckVoucher"));
        q->Close();
        TDataSet *testa = AParam.dsTesta;
        // Gives null both for a missing head and for a missing column, so each use below tests the
        // field first.
        auto campo = [testa](const char *nome) -> TField * {
            return testa ? testa->FindField(QLatin1String(nome)) : nullptr;
        };
        // The sale's date unless the check is on the working date; a setting outside the two takes
        // the sale's date rather than leaving the date unset.
        const bool dataLavoro = ConfigDitta && ConfigDitta->SVED01().FlCheckDataV() == 1;
        TField *dataDoc = campo("DataDocumento");
        const TDateTime riferimento = dataLavoro ? UtenteCorrente().Data : (dataDoc ? dataDoc->AsDateTime() : 0);
        q->Params.ParamByName(QStringLiteral("KVoucher")).SetAsInteger(chiave);
        TField *cliente = campo("IdCliente");
        TField *divisa = campo("IdDivisa");
        q->Params.ParamByName(QStringLiteral("IdCliente")).SetAsString(cliente ? cliente->AsString() : QString());
        q->Params.ParamByName(QStringLiteral("IdDivisa")).SetAsString(divisa ? divisa->AsString() : QString());
        q->Params.ParamByName(QStringLiteral("DataValida")).SetAsDateTime(riferimento);
        q->Params.ParamByName(QStringLiteral("TotVendita")).SetAsFloat(AParam.TotVendita);
        TVedChiudi chiudi{q};
        q->Open();
        if (q->Eof()) {
            ErrMsg = QStringLiteral("Voucher non valido");
            return 0;
        }
    }
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckValoreVoucher"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KVoucher")).SetAsInteger(chiave);
    TVedChiudi chiudi{q};
    q->Open();
    if (!q->Eof()) {
        TField *valore = q->FindField(QStringLiteral("Valore"));
        TField *usato = q->FindField(QStringLiteral("ValUtilizzato"));
        // The voucher is open while the amount used, at NumDec decimals, is strictly below its
        // value. With a value of 50 and two decimals, 49.99 used still passes and 50.00 does not.
        if (valore && usato && ConfrontaValori(AParam.NumDec, usato->AsFloat(), valore->AsFloat()) < 0)
            return chiave;
    }
    ErrMsg = QStringLiteral("Voucher Num. %1 chiuso").arg(chiave);
    return VoucherChiuso;
}

// Tells whether the card has a balance that can be spent. Type 0 looks at points and needs a
// conversion rate, type 1 looks at the value and needs its use enabled, and type 2 accepts either.
// A type 0 card with 250 points and a rate of 100 qualifies; with a rate of 0 it does not.
bool TDMISVed::TesseraScalabile(TDataSet *ADsTesta)
{
    const int tipo = InteroCampo(ADsTesta, QStringLiteral("_TipoTessera"));
    const double puntiXEuro = NumeroCampo(ADsTesta, QStringLiteral("_PuntiXUnEuro"));
    const double punti = NumeroCampo(ADsTesta, QStringLiteral("_TotTesseraP"));
    const bool usaValore = InteroCampo(ADsTesta, QStringLiteral("_FlUsaValore")) == 1;
    const double valore = NumeroCampo(ADsTesta, QStringLiteral("_TotTesseraV"));
    if (tipo == 0 && puntiXEuro != 0 && ConfrontaValori(-1, punti, 0) > 0)
        return true;
    if (tipo == 1 && usaValore && ConfrontaValori(-1, valore, 0) > 0)
        return true;
    // A mixed card may be spent also when its balance went below zero.
    if (tipo == 2 && usaValore && ConfrontaValori(-1, valore, 0) != 0)
        return true;
    if (tipo == 2 && puntiXEuro != 0 && ConfrontaValori(-1, punti, 0) != 0)
        return true;
    return false;
}

// Works in two passes: first the bonuses by product and on the whole sale, then the increment for
// the day of the week, which may be a percentage of what the first pass left. The results are
// added to Abbuono, ScontoPagamento, IncBonusP and IncBonusV without resetting them, so the caller
// must restore their starting values before calling again for the same sale.
void TDMISVed::CalcoliTessera(TDataSet *ADsTesta, TDataSet *ADsRighe, double ATotDocumento,
                              const TStringList *AListaProdotti, const TKFormati *AFormati, bool AAssegnaBonus)
{
    if (!ConfigDitta || !ConfigDitta->SVED01().FlGesTessere() || !ADsTesta)
        return;
    const TKFormati &formati = AFormati ? *AFormati : Formati();
    const int decQta = formati.GetDecimali(fnQuantita);
    const int decVal = formati.GetDecimali(fnValoreES);
    const QString tessera = TestoCampo(ADsTesta, QStringLiteral("_IdTessera"));
    TField *campoData = ADsTesta->FindField(QStringLiteral("DataDocumento"));
    const TDateTime data = campoData && !campoData->IsNull() ? campoData->AsDateTime() : 0;
    const int tipoTessera = InteroCampo(ADsTesta, QStringLiteral("_TipoTessera"));

    // The quantities by product; a product of several rows sums them all.
    std::map<QString, double> quantita;
    // A product list, when given, takes the place of the rows, which are then not read.
    if (AListaProdotti) {
        for (int i = 0; i < AListaProdotti->Count(); ++i) {
            const QString riga = AListaProdotti->Strings(i);
            const qsizetype uguale = riga.indexOf(QLatin1Char('='));
            if (uguale <= 0)
                continue;
            // Keys are in upper case here, in the rows branch and in the later search, so products
            // match whatever their case.
            const QString prodotto = riga.left(uguale).toUpper();
            // In a list the first entry of a product wins: "A1=2" followed by "A1=3" counts 2.
            if (quantita.count(prodotto))
                continue;
            quantita[prodotto] = StrToFloatDef(riga.mid(uguale + 1).trimmed(), 0);
        }
    } else if (ADsRighe) {
        // This moves the caller's own cursor and leaves it at the end, so a caller that needs its
        // current row must save the position.
        ADsRighe->First();
        while (!ADsRighe->Eof()) {
            const QString prodotto = TestoCampo(ADsRighe, QStringLiteral("IdProdotto"));
            if (!prodotto.isEmpty())
                quantita[prodotto.toUpper()] += NumeroCampo(ADsRighe, QStringLiteral("Quantita"));
            ADsRighe->Next();
        }
    }

    {
        // The rows come sorted by product and bonus type with the highest tier first, and the
        // fixed bonuses rely on it. With tiers of 10 for 5 points and 5 for 2 points, a quantity
        // of 12 takes the 5 points and skips the lower tier, while 7 misses the first and takes 2.
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTessereArticoli"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("IdTessera")).SetAsString(tessera);
        q->Params.ParamByName(QStringLiteral("DataDoc")).SetAsDateTime(data);
        TVedChiudi chiudi{q};
        q->Open();
        bool assegnato = false;
        QString ultimoProdotto;
        bool primo = true;
        while (!q->Eof()) {
            const QString prodotto = TestoCampo(q, QStringLiteral("IdProdotto"));
            const int tipoBonus = InteroCampo(q, QStringLiteral("FlTipoBonus"));
            const double valoreBonus = NumeroCampo(q, QStringLiteral("ValoreBonus"));
            // Despite the name, the value 1 selects the bonus that grows with the quantity or the
            // total; any other value gives ValoreBonus once.
            const bool proporzionale = InteroCampo(q, QStringLiteral("FlBonusFisso")) == 1;
            const int tipoCalcolo = InteroCampo(q, QStringLiteral("FlTipoCalcolo"));
            const double minimo = NumeroCampo(q, QStringLiteral("ImpMinVendita"));
            // The minimum sale applies to proportional bonuses only; fixed ones ignore it. The row
            // must be advanced before continuing, or the loop would never end.
            if (ConfrontaValori(decVal, minimo, 0) > 0 && proporzionale && ConfrontaValori(decVal, ATotDocumento, minimo) < 0) {
                q->Next();
                continue;
            }
            double scaglione = NumeroCampo(q, QStringLiteral("ScaglioneBonus"));
            // A tier of 0 counts as 1, which also keeps the divisions below from dividing by zero.
            if (ConfrontaValori(-1, scaglione, 0) == 0)
                scaglione = 1;
            double punti = 0, valore = 0;
            // A new product may receive its own fixed bonus again. The mark is not cleared when
            // only the bonus type changes, so a product gets one fixed bonus in all, either points
            // or value.
            if (primo || prodotto.compare(ultimoProdotto, Qt::CaseInsensitive) != 0) {
                assegnato = false;
                ultimoProdotto = prodotto;
                primo = false;
            }
            if (!prodotto.isEmpty()) {
                const auto trovato = quantita.find(prodotto.toUpper());
                const double qta = trovato == quantita.end() ? 0 : trovato->second;
                if (ConfrontaValori(decQta, qta, 0) > 0 && ConfrontaValori(decQta, qta, scaglione) >= 0) {
                    if (proporzionale) {
                        // Only complete tiers count, and the result is cut to a whole number as
                        // well. A quantity of 7 with a tier of 3 and a bonus of 1.3 gives 2 tiers,
                        // then 2.6, then 2.
                        const double volte = std::trunc(qta / scaglione);
                        if (tipoBonus == 0)
                            punti = std::trunc(volte * valoreBonus);
                        else if (tipoBonus == 1)
                            valore = std::trunc(volte * valoreBonus);
                    } else if (!assegnato) {
                        (tipoBonus == 0 ? punti : valore) = valoreBonus;
                        assegnato = true;
                    }
                }
            } else if (!proporzionale) {
                // A row without a product concerns the whole sale, so its tier is an amount
                // compared with the document total.
                if (!assegnato && ConfrontaValori(decVal, ATotDocumento, scaglione) >= 0) {
                    (tipoBonus == 0 ? punti : valore) = valoreBonus;
                    assegnato = true;
                }
            } else if (tipoBonus == 0) {
                // Here the tiers are not cut first, only the result: a total of 25 with a tier of
                // 10 and a bonus of 3 gives 7.5, so 7 points.
                punti = std::trunc(ATotDocumento / scaglione * valoreBonus);
            } else if (tipoBonus == 1 && tipoCalcolo == 0) {
                valore = Arrotonda(decVal, ATotDocumento / scaglione * valoreBonus);
            } else if (tipoBonus == 1 && tipoCalcolo == 1) {
                // This calculation counts complete tiers only: 25 with a tier of 10 and a bonus of
                // 3 gives 2 times 3, so 6. The result is a percentage, not an amount, as its uses
                // below show.
                valore = Arrotonda(2, std::trunc(ATotDocumento / scaglione) * valoreBonus);
            }
            if (ConfrontaValori(-1, punti, 0) > 0 || ConfrontaValori(-1, valore, 0) > 0) {
                const bool scalabile = TesseraScalabile(ADsTesta);
                bool assegnatoAllaVendita = false;
                // The bonus is given on the sale itself only when the caller asks for it and the
                // card has no spendable balance; otherwise it can only build up on the card.
                if (AAssegnaBonus && !scalabile) {
                    if (tipoCalcolo == 0) {
                        VedScrivi(ADsTesta, "Abbuono",
                                  NumeroCampo(ADsTesta, QStringLiteral("Abbuono")) + Arrotonda(decVal, valore));
                        assegnatoAllaVendita = true;
                    } else if (tipoCalcolo == 1) {
                        VedScrivi(ADsTesta, "ScontoPagamento",
                                  NumeroCampo(ADsTesta, QStringLiteral("ScontoPagamento")) + Arrotonda(2, valore));
                        assegnatoAllaVendita = true;
                    }
                }
                // Points are credited whether or not a value was given on the sale.
                if (tipoTessera == 0 || tipoTessera == 2)
                    VedScrivi(ADsTesta, "IncBonusP", NumeroCampo(ADsTesta, QStringLiteral("IncBonusP")) + punti);
                // A value already granted on the sale is not credited to the card too, which would
                // count it twice.
                if ((scalabile || !assegnatoAllaVendita) && (tipoTessera == 1 || tipoTessera == 2)) {
                    // For calculation type 0 the value is an amount and is added as it stands.
                    // Otherwise it is a percentage of the total less Abbuono: with a total of 100,
                    // an Abbuono of 10 and a value of 5, the card gains 4.50.
                    const double inc = NumeroCampo(ADsTesta, QStringLiteral("IncBonusV"));
                    if (tipoCalcolo == 0)
                        VedScrivi(ADsTesta, "IncBonusV", inc + valore);
                    else
                        VedScrivi(ADsTesta, "IncBonusV",
                                  inc + Arrotonda(decVal, (ATotDocumento - NumeroCampo(ADsTesta, QStringLiteral("Abbuono"))) *
                                                              valore / 100));
                }
            }
            q->Next();
        }
    }

    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTessere"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdTessera")).SetAsString(tessera);
    q->Params.ParamByName(QStringLiteral("DataDoc")).SetAsDateTime(data);
    TVedChiudi chiudi{q};
    q->Open();
    // Without a sale date there is no day of the week, and without a card valid on that date there
    // is no increment; the bonuses of the first pass stay written.
    if (q->Eof() || data == 0)
        return;
    // Qt numbers the days from 1 for Monday to 7 for Sunday, and the number completes the column
    // names: a Wednesday sale reads ValoreInc3 and FlTipoInc3.
    const int giorno = QDateDaData(data).dayOfWeek();
    const double incremento = NumeroCampo(q, QStringLiteral("ValoreInc%1").arg(giorno));
    const int tipoInc = InteroCampo(q, QStringLiteral("FlTipoInc%1").arg(giorno));
    const bool scalabile = TesseraScalabile(ADsTesta);
    // Type 1 adds a fixed increment, even when the first pass earned nothing. A points card gets
    // it as points; the other types get it either on the sale or on the card, depending on whether
    // the balance is spendable.
    if (tipoInc == 1) {
        if (tipoTessera == 0) {
            VedScrivi(ADsTesta, "IncBonusP", NumeroCampo(ADsTesta, QStringLiteral("IncBonusP")) + incremento);
        } else {
            if (AAssegnaBonus && !scalabile)
                VedScrivi(ADsTesta, "Abbuono", NumeroCampo(ADsTesta, QStringLiteral("Abbuono")) + incremento);
            if (scalabile)
                VedScrivi(ADsTesta, "IncBonusV", NumeroCampo(ADsTesta, QStringLiteral("IncBonusV")) + incremento);
        }
    } else if (tipoInc == 2) {
        if (tipoTessera == 0) {
            const double p = NumeroCampo(ADsTesta, QStringLiteral("IncBonusP"));
            // The percentage is cut to whole points before it is added: 45 points with 10 per cent
            // gain 4, not 4.5, and become 49.
            VedScrivi(ADsTesta, "IncBonusP", std::trunc(p + std::trunc(p * incremento / 100)));
        } else {
            // The extra is worked out before Abbuono is written, since the write changes its own
            // base. An Abbuono of 20 with 10 per cent gives 2 and becomes 22.
            const double extra = Arrotonda(decVal, NumeroCampo(ADsTesta, QStringLiteral("Abbuono")) * incremento / 100);
            if (AAssegnaBonus && !scalabile)
                VedScrivi(ADsTesta, "Abbuono", NumeroCampo(ADsTesta, QStringLiteral("Abbuono")) + extra);
            if (scalabile)
                VedScrivi(ADsTesta, "IncBonusV", NumeroCampo(ADsTesta, QStringLiteral("IncBonusV")) + extra);
        }
    }
}

// All three conditions must hold: window type 0 or 3, a collection type of 3, 4 or 99 on the head,
// and a receipt print flag of 1. Window 3 with collection type 4 and flag 1 passes; collection
// type 5 does not. A missing head or column gives false.
bool TDMISVed::AbilitaCodiceLotteria(int ATipoFinestra, int AFlStampaScontrino, TDataSet *ADsTestaMovimento)
{
    if (ATipoFinestra != 0 && ATipoFinestra != 3)
        return false;
    TField *incasso = ADsTestaMovimento ? ADsTestaMovimento->FindField(QStringLiteral("FlTipoIncasso")) : nullptr;
    if (!incasso)
        return false;
    const int tipo = incasso->AsInteger();
    if (tipo != 3 && tipo != 4 && tipo != 99)
        return false;
    return AFlStampaScontrino == 1;
}
