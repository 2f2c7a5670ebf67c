/*
 * Finds free product barcodes under the company's prefixes and checks products and codes against
 * the archive. Every search for free codes ends in CercaBarcodeLiberi: for each prefix it reads
 * the codes in use, lets Barcode::CamminoNumeri walk the item numbers from the stored running
 * number, and then raises that number. The codes found are only returned, not stored, so a caller
 * that holds codes not yet saved must report them through its callback. The queries are defined
 * once in a table and fetched by name, so a name must be the same in the table and where it is
 * used.
 */
#include "accounting/barcode/dmib_pos.h"

#include "accounting/barcode/check_digit.h"
#include "accounting/sql_contabilita.h"
#include "base/errori.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/moduli.h"
#include "data/connection.h"
#include "data/lettura_righe.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"

#include <QLibrary>
#include <QPointer>

#include <algorithm>
#include <climits>

using namespace Contabilita;

namespace
{
// A QPointer turns null by itself when the object is deleted, so DMIBPos() can return null but not
// a pointer to a destroyed module.
QPointer<TDMIBPos> FDMIBPos;


const QString MessaggioProtocolloMassimo = QStringLiteral(
    "Attenzione è stato raggiunto il numero massimo di protocollo utilizzabile; il protocollo sarà aggiornato col "
    "valore massimo");
} // namespace

// The list is built at the first call and shared by every instance of the module. The names are
// the keys with which the methods fetch their datasets.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetPos()
{
    static const std::vector<TDefDatasetModulo> elenco = {
        // --- the company's prefixes and their running numbers
        {.Nome = "tProtBarcode", .Genere = TGenereDatasetModulo::Query, .Sql = "SELECT * FROM ProtBarcode ORDER BY NumLicenza"},
        {.Nome = "qSelProt",
         .Genere = TGenereDatasetModulo::Query,
         .Sql = "SELECT * FROM ProtBarcode WHERE TipoCodice = :TipoBC AND NumOrdine <> 0 ORDER BY NumOrdine, "
                "NumLicenza"},
        // The used codes of a prefix, written at each use.
        {.Nome = "QLicenze", .Genere = TGenereDatasetModulo::SQL},
        // Raised only: two workstations numbering under one prefix never lower it.
        {.Nome = "XSQLAggiornaProgressivo",
         .Genere = TGenereDatasetModulo::SQL,
         .Sql = "UPDATE ProtBarcode SET Progressivo = :N WHERE NumLicenza = :NumLicenza AND Progressivo < :N"},
        // --- products and codes
        {.Nome = "XSQLArticoli",
         .Genere = TGenereDatasetModulo::SQL,
         .Sql = "SELECT FlStato, DataCambioStato, IdProdottoAlt FROM Articoli WHERE IdProdotto = :IdProdotto"},
        {.Nome = "QCheckDupl",
         .Genere = TGenereDatasetModulo::SQL,
         .Sql = "SELECT COUNT(*) FROM Articoli A INNER JOIN ArticoliCliFor C ON (A.IdProdotto = C.IdProdotto AND "
                "C.TipoCodice = 1 ) WHERE C.DsCodProdotto = :IdProdottoCF AND A.IdProdotto <> :IdProdotto"},
        {.Nome = "qCheckDuplVM", .Genere = TGenereDatasetModulo::SQL, .Sql = "SELECT COUNT(*) FROM VMVariantiBC WHERE DsCodProdotto = :IdProdottoCF"},
        {.Nome = "XSQLLeggiBarcodeUm",
         .Genere = TGenereDatasetModulo::SQL,
         .Sql = "SELECT TOP 1 IdUmProdotto FROM ArticoliCliFor WHERE TipoCodice <> 0 AND TipoCodice <> 100 AND "
                "IdUmProdotto <> '' AND IdContoTp = :IdContoTp AND IdConto = :IdConto AND IdProdotto = :IdProdotto "
                "AND DsCodProdotto = :Barcode ORDER BY KArtCF"},
    };
    return elenco;
}

QString EtichettaTipoBarcode(int tipo)
{
    // The position in the array is the kind's number, so a label can only be added at the end, and
    // the bound of 6 below must grow with it. Any other number gives an empty text.
    static const char *const etichette[] = {"Nessuno", "EAN 13", "EAN 8", "Interleaved 2/5", "UPC A", "Code 39"};
    return tipo >= 0 && tipo < 6 ? QString::fromLatin1(etichette[tipo]) : QString();
}

TDMIBPos::TDMIBPos(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBPos"));
    // The database is passed as a function, not as a pointer, because SetDatabase may change the
    // answer after construction.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetPos(), [this] { return Database(); });
    DataModuleCreate();
}

TDMIBPos::~TDMIBPos()
{
    // Runs while the datasets still exist; they are released only afterwards.
    XDataModuleDestroy();
    FDataSet.reset();
}

void TDMIBPos::DataModuleCreate()
{
    FTerminale = TXDatiTerminale();
    // The most recently created module becomes the one that DMIBPos() returns.
    FDMIBPos = this;
}

void TDMIBPos::XDataModuleDestroy()
{
    ScaricaModuloTerminale();
    // Only the current module clears the global pointer: if A is created and then B, destroying A
    // leaves B reachable.
    if (FDMIBPos == this)
        FDMIBPos = nullptr;
}

TXDatabase *TDMIBPos::Database() const { return DatabaseModulo(FDatabase); }

void TDMIBPos::SetDatabase(TXDatabase *db) { FDatabase = db; }

TDMIBPos *DMIBPos() { return FDMIBPos; }

// --------------------------------------------------------------------------- numbering

int TDMIBPos::LunghezzaCodice(int TipoBarcode) { return Barcode::LunghezzaDati(TipoBarcode); }

// Lists the usable prefixes of a kind in the order set by NumOrdine; the query already leaves out
// those with NumOrdine 0.
int TDMIBPos::LeggiLicenze(int TipoBarcode, QStringList &Licenze)
{
    Licenze.clear();
    TXQuery *q = FDataSet->Query(QStringLiteral("qSelProt"));
    if (!q)
        throw EXError(QStringLiteral("Dataset non trovato: qSelProt"));
    q->Close();
    q->ParamByName(QStringLiteral("TipoBC"))->SetAsInteger(TipoBarcode);
    const int lunghezza = LunghezzaCodice(TipoBarcode);
    q->Open();
    try {
        for (; !q->Eof(); q->Next()) {
            const QString licenza = TestoCampo(q, QStringLiteral("NumLicenza")).trimmed();
            // At least one digit must remain for the item number. EAN-8 has 7 data digits: a
            // prefix of 6 leaves one and is kept, a prefix of 7 is dropped.
            if (!licenza.isEmpty() && licenza.size() < lunghezza)
                Licenze.append(licenza);
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return static_cast<int>(Licenze.size());
}

// Collects the codes under a prefix from both the product and the variant tables; UNION returns a
// code present in both only once. The result is in ascending order, as the walk needs. The caller
// must look at pieno before using the list, because a full prefix also gives an empty one.
std::vector<qint64> TDMIBPos::CodiciUsati(int tipo, const QString &prefisso, qint64 capacita, bool &pieno)
{
    const QString condizione = QStringLiteral("WHERE IdContoTp = 'MG' AND IdConto = '' AND TipoCodice = ") +
                               QString::number(tipo);
    const QString simile = QStringLiteral("AND DsCodProdotto LIKE ") + QuotedStrN(prefisso + QLatin1Char('%'));
    TXSQLDataSet *q = Prepara(FDataSet->SQL(QStringLiteral("QLicenze")), "QLicenze");
    // Tens of thousands of codes walked once: read row by row, none of them kept as a dataset's row. The
    // prefix is a literal: no parameter is looked for in the text.
    TXLetturaRighe lettura(*q->SQLConnection(),
                           QStringList{QStringLiteral("SELECT DsCodProdotto FROM ArticoliCliFor"), condizione, simile,
                                       QStringLiteral("UNION"), QStringLiteral("SELECT DsCodProdotto FROM VMVariantiBC"),
                                       condizione, simile, QStringLiteral("ORDER BY DsCodProdotto")}
                               .join(QLatin1Char('\n')));
    // Kept as numbers: a code of another length or with other characters can never equal a new one,
    // but still counts towards the prefix being full.
    std::vector<qint64> usati;
    qint64 righe = 0;
    QString codice;
    while (lettura.Prossima()) {
        ++righe;
        lettura.Testo(0, codice);
        const qint64 v = Barcode::ValoreCodice(tipo, codice);
        if (v >= 0)
            usati.push_back(v);
    }
    // With 12 data digits and a prefix of 9, three digits remain and the capacity is 999: from 999
    // rows upwards the prefix counts as full, and the walk over its numbers is spared.
    pieno = righe >= capacita;
    if (pieno)
        return {};
    // The database sorts the codes as text by its own collation, while CamminoNumeri searches them
    // as ascending numbers. For digit texts of equal length the two orders normally agree, so the
    // check usually avoids a second sort.
    if (!std::is_sorted(usati.cbegin(), usati.cend()))
        std::sort(usati.begin(), usati.end());
    return usati;
}

// An update that touches no row is not an error: it means the stored number is already as high or
// higher.
void TDMIBPos::AggiornaProgressivo(const QString &prefisso, int N)
{
    TXSQLDataSet *u = Prepara(FDataSet->SQL(QStringLiteral("XSQLAggiornaProgressivo")), "XSQLAggiornaProgressivo");
    Parametro(u, "N", N);
    Parametro(u, "NumLicenza", prefisso);
    u->ExecSQL();
}

// Goes from one prefix to the next until NumeroCodici codes are found. The result may be smaller
// than the request, down to 0, when the prefixes run out, so the caller has to compare the
// returned count with what it asked for.
int TDMIBPos::CercaBarcodeLiberi(int TipoCodice, int NumeroCodici, const QStringList &NumLicenze,
                                 const TXCheckUsatoLocale &fnCheckUsato, QStringList &CodiciBarcode)
{
    CodiciBarcode.clear();
    const int n = LunghezzaCodice(TipoCodice);
    TXQuery *t = FDataSet->Query(QStringLiteral("tProtBarcode"));
    if (!t)
        throw EXError(QStringLiteral("Dataset non trovato: tProtBarcode"));
    // Read again: another workstation may have numbered since.
    t->Close();
    t->Open();
    // An empty list from the caller means all the usable prefixes of the kind.
    QStringList licenze = NumLicenze;
    if (licenze.isEmpty())
        LeggiLicenze(TipoCodice, licenze);
    for (const QString &prefisso : std::as_const(licenze)) {
        // Tested before each prefix, so that the codes in use are not read once the request is
        // met.
        if (CodiciBarcode.size() >= NumeroCodici)
            break;
        // A caller's list has not been through the length test of LeggiLicenze, so a prefix that
        // leaves no digits is skipped here. With 12 data digits, a prefix of 7 leaves 5 and a
        // capacity of 99999.
        const qint64 capacita = Barcode::Capacita(n - static_cast<int>(prefisso.size()));
        if (capacita <= 0)
            continue;
        bool pieno = false;
        const std::vector<qint64> usati = CodiciUsati(TipoCodice, prefisso, capacita, pieno);
        if (pieno)
            continue;
        // A prefix given by the caller but absent from ProtBarcode has no running number to start
        // from and is passed over.
        if (!t->Locate(QStringLiteral("NumLicenza"), prefisso, {}))
            continue;
        const qint64 p = InteroCampo(t, QStringLiteral("Progressivo"));
        // Asks only for what is still lacking: with 10 wanted and 4 found, 6. The walk begins just
        // after p and wraps at the capacity: with capacity 999 and p at 998 it tries 999, then 1,
        // 2 and so on.
        const Barcode::TEsitoCammino esito =
            Barcode::CamminoNumeri(TipoCodice, prefisso, p, NumeroCodici - static_cast<int>(CodiciBarcode.size()), &usati,
                                   fnCheckUsato);
        CodiciBarcode.append(esito.Codici);
        // After a wrap the highest number accepted may be below p, and the stored number then
        // stays: from p = 999, accepting 3 changes nothing. Once p is INT_MAX it cannot rise
        // further, and leaving the branch closed also avoids repeating the warning at each search.
        if (esito.MassimoAccettato > p && p != INT_MAX) {
            qint64 nuovo = esito.MassimoAccettato;
            // The running number is stored as an int, but the item number can be longer: a prefix
            // of 2 out of 12 digits leaves 10, up to 9999999999, beyond INT_MAX (2147483647). The
            // code itself is still returned; only the stored number is capped.
            if (nuovo >= INT_MAX) {
                MostraAvviso(MessaggioProtocolloMassimo);
                nuovo = INT_MAX;
            }
            AggiornaProgressivo(prefisso, static_cast<int>(nuovo));
        }
    }
    return static_cast<int>(CodiciBarcode.size());
}

QString TDMIBPos::CalcolaBarCode(int TipoBarcode, const TXCheckUsatoLocale &fnCheckUsato)
{
    return CalcolaBarCodeSuLicenze(TipoBarcode, {}, fnCheckUsato);
}

QString TDMIBPos::CalcolaBarCodeSuLicenze(int TipoBarcode, const QStringList &NumLicenze,
                                          const TXCheckUsatoLocale &fnCheckUsato)
{
    QStringList codici;
    CercaBarcodeLiberi(TipoBarcode, 1, NumLicenze, fnCheckUsato, codici);
    // value(0) gives an empty text when no free code was found, so the caller must test for it.
    return codici.value(0);
}

int TDMIBPos::CalcolaBarcodeLiberi(int TipoCodice, int NumeroCodici, QStringList &CodiciBarcode,
                                   const TXCheckUsatoLocale &fnCheckUsato)
{
    return CercaBarcodeLiberi(TipoCodice, NumeroCodici, {}, fnCheckUsato, CodiciBarcode);
}

int TDMIBPos::CalcolaBarcodeLiberiSuLicenze(int TipoCodice, int NumeroCodici, const QStringList &NumLicenze,
                                            QStringList &CodiciBarcode, const TXCheckUsatoLocale &fnCheckUsato)
{
    return CercaBarcodeLiberi(TipoCodice, NumeroCodici, NumLicenze, fnCheckUsato, CodiciBarcode);
}

bool TDMIBPos::CalcoloCheckDigit(int TipoBarCode, QString &BarCode) { return Barcode::CalcoloCheckDigit(TipoBarCode, BarCode); }

// --------------------------------------------------------------------------- product checks

namespace
{
// The defaults describe a product that is not on file; the other fields mean something only when
// Esiste is true.
struct TStatoArticolo {
    bool Esiste = false;
    int FlStato = 0;
    TDateTime DataCambioStato = 0;
    QString IdProdottoAlt;
};

// The dataset is closed on both exits, because TestProdottoBC uses the same one again for the
// alternative product.
TStatoArticolo LeggiStatoArticolo(TXSQLDataSet *q, const QString &IdProdotto)
{
    TStatoArticolo s;
    Prepara(q, "XSQLArticoli");
    Parametro(q, "IdProdotto", IdProdotto);
    q->Open();
    try {
        s.Esiste = !q->Eof();
        if (s.Esiste) {
            s.FlStato = InteroCampo(q, QStringLiteral("FlStato"));
            s.DataCambioStato = DataCampo(q, QStringLiteral("DataCambioStato"));
            s.IdProdottoAlt = TestoCampo(q, QStringLiteral("IdProdottoAlt")).trimmed();
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return s;
}

// The day of the change already counts as obsolete: with a change on 10 March, a test date of 9
// March still accepts the product and 10 March does not. The comparison is negated so that equal
// dates fall on the obsolete side.
bool ObsoletoAl(const TStatoArticolo &s, TDateTime DataTest) { return s.FlStato == 1 && !(s.DataCambioStato > DataTest); }
} // namespace

// IdProdotto is also an output: it is replaced by the alternative only when the result is true,
// and stays as it was on a refusal. A product that is not on file passes, since only obsolescence
// is tested here.
bool TDMIBPos::TestProdottoBC(QString &IdProdotto, TDateTime DataTest, QString &ErrMsg)
{
    ErrMsg.clear();
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLArticoli"));
    const TStatoArticolo prodotto = LeggiStatoArticolo(q, IdProdotto);
    if (!prodotto.Esiste || !ObsoletoAl(prodotto, DataTest))
        return true;
    if (prodotto.IdProdottoAlt.isEmpty()) {
        ErrMsg = QStringLiteral("Il prodotto <") + IdProdotto + QStringLiteral("> risulta obsoleto");
        return false;
    }
    const QString alternativo = prodotto.IdProdottoAlt;
    // Only one step is followed: if the alternative is obsolete in its turn, its own alternative
    // is not tried and the product is refused.
    const TStatoArticolo alt = LeggiStatoArticolo(q, alternativo);
    if (!alt.Esiste || ObsoletoAl(alt, DataTest)) {
        ErrMsg = QStringLiteral("Il prodotto <") + IdProdotto + QStringLiteral("> risulta obsoleto ed il prodotto alternativo <") +
                 alternativo + QStringLiteral("> non è valido");
        return false;
    }
    MostraInformazione(QStringLiteral("Il prodotto <") + IdProdotto + QStringLiteral("> risulta obsoleto ed è stato sostituito ") +
                       QStringLiteral("dal prodotto alternativo <") + alternativo + QStringLiteral(">"));
    IdProdotto = alternativo;
    return true;
}

// The product's own use of the code is not a duplicate, because the first query excludes
// IdProdotto. The variant query has no such exclusion, so a code already on any variant is
// refused.
bool TDMIBPos::CheckBarcodeValido(const QString &IdProdotto, const QString &Barcode, QString &ErrMsg)
{
    ErrMsg.clear();
    TXSQLDataSet *d = Prepara(FDataSet->SQL(QStringLiteral("QCheckDupl")), "QCheckDupl");
    Parametro(d, "IdProdottoCF", Barcode);
    Parametro(d, "IdProdotto", IdProdotto);
    if (PrimoValore(d).toInt() > 0) {
        ErrMsg = QStringLiteral("Esiste già un prodotto con questo codice a barre");
        return false;
    }
    // The variants' codes are checked only when this module is active; otherwise the first check
    // decides alone.
    if (!ModuloAttivo(QStringLiteral("MBAS")))
        return true;
    TXSQLDataSet *v = Prepara(FDataSet->SQL(QStringLiteral("qCheckDuplVM")), "qCheckDuplVM");
    Parametro(v, "IdProdottoCF", Barcode);
    if (PrimoValore(v).toInt() > 0) {
        ErrMsg = QStringLiteral("Esiste già un codice a barre per variante");
        return false;
    }
    return true;
}

// The order of the tests matters: ConfigDitta may be null and is read only after it has been
// checked. With no configuration the answer is false.
bool TDMIBPos::GestioneBarcodeUM()
{
    return ModuloAttivo(QStringLiteral("BPOS")) && ConfigDitta &&
           ConfigDitta->GetConfigVar(QStringLiteral("BPOS"), QStringLiteral("01"), QStringLiteral("FlBarcodeUm"), false);
}

// Looks for a unit tied to this barcode, first under the given account and then under 'MG' with a
// blank account. When neither has one, the current unit comes back, so the caller always has a
// value to use.
QString TDMIBPos::LeggiUMBarcode(const QString &AContoTp, const QString &AConto, const QString &AProdotto,
                                 const QString &ABarcode, const QString &AIdUmAttuale)
{
    const auto leggi = [&](const QString &contoTp, const QString &conto) {
        TXSQLDataSet *q = Prepara(FDataSet->SQL(QStringLiteral("XSQLLeggiBarcodeUm")), "XSQLLeggiBarcodeUm");
        Parametro(q, "IdContoTp", contoTp);
        Parametro(q, "IdConto", conto);
        Parametro(q, "IdProdotto", AProdotto);
        Parametro(q, "Barcode", ABarcode);
        const QVariant v = PrimoValore(q);
        return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
    };
    QString trovata = leggi(AContoTp, AConto);
    if (trovata.isEmpty())
        trovata = leggi(QStringLiteral("MG"), QString());
    // Units that differ only in case count as the same, and the current spelling is kept: with
    // "PZ" current, finding "pz" returns "PZ", while finding "CT" returns "CT".
    if (!trovata.isEmpty() && trovata.toUpper() != AIdUmAttuale.toUpper())
        return trovata;
    return AIdUmAttuale;
}
