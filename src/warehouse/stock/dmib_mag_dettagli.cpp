// Quantity details of document, movement and phase rows: written into DettQtaDoc from the caller's
// work rows at a save (with the lot registry told which document first used a lot, the linked rows
// and serials re-keyed, the lot balances moved for the types that keep them), and checked before it.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/moduli.h"
#include "context/righe_documento.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <cmath>

using namespace MagComune;

namespace
{

// Where the date of a lot movement comes from: DataDocumento of the caller's row, its
// DataMovimento, DataDocumento of the head read from the database, or the current user's working
// date.
enum class TFonteData { Rigo, RigoMovimento, Testa, Lavoro };
// How the unit value behind the lot balances is found: none leaves it at 0, Controvalore divides
// the row's ControvaloreNN by its quantity, PrezzoMov takes the movement's price as it is.
enum class TFonteValore { Nessuno, Controvalore, PrezzoMov };

// What each document type gives the two operations (types 112 and 114 are checked only).
struct TTipoDettaglio {
    // The value stored in FlTipoDocumento. TipoDettaglio returns the first match, so a type must
    // appear once in the table.
    int Tipo;
    const char *ChiaveTesta; // "" for a type whose details hang on header 0
    const char *ChiaveRigo;
    const char *Quantita; // "" for none
    TFonteValore Valore;
    TFonteData Data;
    const char *TabellaData; // the head table of a head date, read by ChiaveData
    const char *ChiaveData;
    // True for types 6, 99 and 199. For the others the balances stay untouched even when the
    // caller asks for them through AggSaldi.
    bool SaldiLotti;
    // The work table on the local database that ControllaDettaglioQta reads the details from; the
    // save receives its work rows as a dataset and does not use this name.
    const char *TabellaCheck;
    const char *ChiaveCheck; // the row's field that is the work table's KRigoDoc
    const char *TabellaLotto; // the owning head (or movement row) of the lot registry; "" none
    const char *ChiaveLotto;
};

constexpr TFonteValore CV = TFonteValore::Controvalore;
constexpr TFonteValore NO = TFonteValore::Nessuno;
constexpr TFonteValore PM = TFonteValore::PrezzoMov;
constexpr TFonteData DR = TFonteData::Rigo;
constexpr TFonteData DM = TFonteData::RigoMovimento;
constexpr TFonteData DT = TFonteData::Testa;
constexpr TFonteData DL = TFonteData::Lavoro;

// One line per type, in the order of the struct's fields, so a new field must be filled in every
// line. Reading type 5: details hang on KPrevT and KPrevR, the quantity is QuantitaPrev, there is
// no unit value, the date is read from PrevProduzTeste by KPrevT, balances are not moved, the
// check reads t_ProduzRighe_Dett, and the lot's owner is the same PrevProduzTeste. Type 98 also
// takes its date from there through KPrevT, though its own details hang on header 0.
const TTipoDettaglio TipiDettaglio[] = {
    {0, "KBolleCliT", "KBolleCliR", "Quantita", CV, DR, "", "", false, "t_BolleCliDet", "KBolleCliR", "BolleCliTeste", "KBolleCliT"},
    {1, "KFattCliT", "KFattCliR", "Quantita", CV, DR, "", "", false, "t_FattCliDet", "KFattCliR", "FattureCliTeste", "KFattCliT"},
    {2, "KOrdiniCliT", "KOrdiniCliR", "QuantitaOrd", CV, DR, "", "", false, "t_OrdCliDet", "KOrdiniCliR", "OrdiniCliTeste", "KOrdiniCliT"},
    {3, "KPackingT", "KPackingR", "", NO, DR, "", "", false, "t_PackingDetLot", "KPackingR", "PackingTeste", "KPackingT"},
    {4, "KOfferteCliT", "KOfferteCliR", "QuantitaOrd", CV, DR, "", "", false, "t_OffCliDet", "KOfferteCliR", "OfferteCliTeste", "KOfferteCliT"},
    {5, "KPrevT", "KPrevR", "QuantitaPrev", NO, DT, "PrevProduzTeste", "KPrevT", false, "t_ProduzRighe_Dett", "KPrevR", "PrevProduzTeste", "KPrevT"},
    {6, "KVenditaDettT", "KVenditaDettR", "Quantita", CV, DT, "VenditeDettT", "KVenditaDettT", true, "t_VenditeDDet", "KVenditaDettR", "", ""},
    {10, "KBolleForT", "KBolleForR", "Quantita", CV, DR, "", "", false, "t_BolleForDet", "KBolleForR", "BolleForTeste", "KBolleForT"},
    {11, "KFattForT", "KFattForR", "Quantita", CV, DR, "", "", false, "t_FattForDet", "KFattForR", "FattureForTeste", "KFattForT"},
    {12, "KOrdiniForT", "KOrdiniForR", "QuantitaOrd", CV, DR, "", "", false, "t_OrdForDet", "KOrdiniForR", "OrdiniForTeste", "KOrdiniForT"},
    {13, "KFattAutT", "KFattAutR", "Quantita", CV, DR, "", "", false, "t_FattAutDet", "KFattAutR", "FattureAutTeste", "KFattAutT"},
    {14, "KOfferteForT", "KOfferteForR", "QuantitaOrd", CV, DR, "", "", false, "t_OffForDet", "KOfferteForR", "OfferteForTeste", "KOfferteForT"},
    {15, "KRDAT", "KRDAR", "QuantitaOrd", NO, DR, "", "", false, "t_RDADet", "KRDAR", "RDATeste", "KRDAT"},
    {16, "KPrelieviT", "KPrelieviR", "Quantita", NO, DR, "", "", false, "t_LPRPrelieviRDett", "KPrelieviR", "", ""},
    {20, "KBolleTT", "KBolleTR", "QuantitaMag", CV, DR, "", "", false, "t_CLVBolleDet", "KBolleTR", "", ""},
    {21, "KFattureTT", "KFattureTR", "Quantita", CV, DR, "", "", false, "t_CLVFattDet", "KFattureTR", "", ""},
    {22, "KOrdTT", "KOrdTR", "QuantitaOrd", CV, DR, "", "", false, "t_CLVOrdDet", "KOrdTR", "", ""},
    {23, "", "KMovRieD", "", NO, DM, "", "", false, "t_CLVMovRieDet", "KMovRieD", "", ""},
    {97, "", "KOrdTD", "Quantita", NO, DL, "", "", false, "t_CLVOrdiniDDet", "KOrdTD", "", ""},
    {98, "", "KPrevD", "Quantita", NO, DT, "PrevProduzTeste", "KPrevT", false, "t_ProduzRigheDett_Dett", "KPrevD", "", ""},
    {99, "", "KMovmag", "", PM, DM, "", "", true, "t_MovMagDet", "KMovmag", "MovMagazzino", "KMovMag"},
    {112, "KOrdiniForT", "KOrdiniForR", "QuantitaOrd", CV, DR, "", "", false, "t_OrdForDaCliDet", "Contatore", "", ""},
    {114, "", "KRigoFor", "QuantitaOrd", NO, DR, "", "", false, "T_OffForDetGen", "KRigoFor", "", ""},
    {199, "", "KMagTR", "", PM, DM, "", "", false, "t_CLVMovMagDet", "KMagTR", "CLVMovMagazzino", "KMagTR"},
};

// Returns null for an unlisted type, and both operations test for it before using the result. The
// pointer is into the static table and needs no release.
const TTipoDettaglio *TipoDettaglio(int tipo)
{
    for (const TTipoDettaglio &t : TipiDettaglio)
        if (t.Tipo == tipo)
            return &t;
    return nullptr;
}

// Rows of these types name their article in IdComponente, and the check's messages call it a
// component.
bool Componente(int tipo) { return tipo == 97 || tipo == 98; }
// For these types the row is itself the movement: it has no header key, names its warehouse
// IdMagazzino1, and gets its unit of measure from the article.
bool Movimento(int tipo) { return tipo == 99 || tipo == 199; }
QString CampoProdotto(int tipo) { return Componente(tipo) ? QStringLiteral("IdComponente") : QStringLiteral("IdProdotto"); }
QString CampoMagazzino(int tipo) { return Movimento(tipo) ? QStringLiteral("IdMagazzino1") : QStringLiteral("IdMagazzino"); }

// Read from the configuration at each call with 0 as default, so serials count as not managed
// unless the setting says otherwise.
bool MatricoleGestite()
{
    return Config(QStringLiteral("SMAT"), QStringLiteral("01"), QStringLiteral("FlGesMatricole"), 0) != 0;
}

// A document number kept by the lot registry, which holds whole numbers.
int NumeroDocumento(const QString &testo)
{
    bool ok = false;
    // Surrounding blanks are accepted, so " 125 " gives 125. Text such as "125/A", an empty string
    // or a number too large for an int leaves ok false and throws. In the registry code that
    // exception ends as a message, and the save continues.
    const int n = testo.trimmed().toInt(&ok);
    if (!ok)
        throw EXError(QStringLiteral("Numero documento <%1> non numerico").arg(testo));
    return n;
}

// The owning row of the details being saved, as read from the caller's row.
struct TRigoDettaglio {
    // Filled at the start of AggiornaDettaglioQta, before anything is written. TAnagraficaLotti
    // and the datiLotto lambda read it by reference.
    const TTipoDettaglio *Tipo = nullptr;
    QString Prodotto, IdUM;
    int Magazzino = 0, KTesta = 0, KRigo = 0;
    TDateTime Data = 0;
    // Unitario stays 0 when the type has no value or the row's quantity is zero, and the lots are
    // then moved with value 0.
    double Quantita = 0, Unitario = 0, FattConvProd = 1;
};

// Restores the caller's filter on the work rows on every path.
struct TFiltroLavoro {
    // The dataset is borrowed from the caller and has to outlive this object.
    TDataSet *D;
    QString Filtro;
    bool Filtrato;
    // The old filter and its on/off state are copied by the initialisers before the body replaces
    // them.
    TFiltroLavoro(TDataSet *d, const QString &filtro) : D(d), Filtro(d->Filter()), Filtrato(d->Filtered())
    {
        D->SetFilter(filtro);
        D->SetFiltered(true);
    }
    ~TFiltroLavoro()
    {
        // A destructor that lets an exception out ends the program, above all while another one is
        // unwinding, so a failed restore is swallowed.
        try {
            // Filtering goes off first, so the caller's text is not applied on its own; the last
            // line turns it back on only if it was on before.
            D->SetFiltered(false);
            D->SetFilter(Filtro);
            D->SetFiltered(Filtrato);
        } catch (...) {
        }
    }
};

} // namespace

namespace
{

// The lot registry: the document that first used a lot (Registra) or its release when that
// document lets it go. A failure is only told; the save goes on.
class TAnagraficaLotti {
public:
    // Built as an aggregate, so the order of these four members is the order of the initialisers
    // in AggiornaDettaglioQta.
    TDMIBMag *M;
    int TipoDoc;
    TDataSet *Rigo;
    // A reference: the row description must live as long as this object.
    const TRigoDettaglio &R;

    // Called with registra true for a lot being written and false for a lot whose detail is being
    // deleted. It handles its own standard exceptions, so the caller gets no sign of a failure and
    // must not rely on the registry having changed.
    void Aggiorna(const QString &lotto, bool registra)
    {
        // These types do not touch the registry. They also have no TabellaLotto, so without this
        // test LeggiTesta would throw and the user would get a message for each lot.
        static const int esclusi[] = {6, 16, 20, 21, 22, 97, 98};
        for (int e : esclusi)
            if (TipoDoc == e)
                return;
        // A detail without a lot, or with the base lot, has no registry row of its own to update.
        if (lotto.isEmpty() || M->IsLottoBase(lotto))
            return;
        TXClientTable *lotti = M->TabellaClient(QStringLiteral("TRSLotti"));
        try {
            if (!lotti->Active())
                lotti->Open();
            if (!lotti->Locate(QStringLiteral("IdProdotto;IdLotto"), QVariantList{R.Prodotto, lotto}, {}))
                throw EXError(QStringLiteral("Lotto non trovato"));
            const int numero = Intero(lotti, QStringLiteral("NumDocumento"));
            // NumDocumento = 0 means that no document holds the lot. The first one to register
            // wins: if the lot already carries 125, document 130 leaves it alone. A release of a
            // lot at 0 has nothing to undo.
            if (registra ? numero != 0 : numero == 0)
                return;
            TTestaLotto testa = LeggiTesta();
            if (registra) {
                Registra(lotti, testa);
            } else {
                // A release goes on only if the registry holds this document's own number: with
                // 125 stored, deleting a detail of document 130 changes nothing. Type 23 reads no
                // head, so testa.D is null there, and the order of the two tests keeps it from
                // being used.
                if (TipoDoc != 23 && numero != NumeroDelDocumento(testa))
                    return;
                lotti->Edit();
                // Back to the state of a lot without a document: type 10, number 0, no date, no
                // supplier, lot type "A". The zero number is what lets a later document register.
                lotti->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(10);
                lotti->FieldByName(QStringLiteral("NumDocumento"))->SetAsInteger(0);
                lotti->FieldByName(QStringLiteral("DataDocumento"))->Clear();
                lotti->FieldByName(QStringLiteral("IdFornitore"))->SetAsString(QString());
                lotti->FieldByName(QStringLiteral("FlTipoLotto"))->SetAsString(QStringLiteral("A"));
                lotti->Post();
            }
        } catch (const std::exception &) {
            // Leaves the shared lot table in browse state. A pending edit would otherwise carry
            // over to the next lot handled.
            if (lotti->State() == dsEdit || lotti->State() == dsInsert)
                lotti->Cancel();
            MostraMessaggio(QStringLiteral("Non è stato possibile aggiornare l'anagrafica dei lotti <%1>").arg(lotto),
                            mtInformation, mbOK);
        }
    }

private:
    // The owning head (the movement row for the movements), read by its key.
    struct TTestaLotto {
        std::unique_ptr<TXSQLDataSet> D;
    };
    // Returns an empty result for type 23, whose data come from the caller's row, and throws when
    // the owner is undefined or not found. A non-empty result stands on its first row.
    TTestaLotto LeggiTesta()
    {
        TTestaLotto t;
        if (TipoDoc == 23)
            return t;
        // The types without an owner are stopped earlier, so this catches a type added to the
        // table without its lot columns.
        if (!*R.Tipo->TabellaLotto)
            throw EXError(QStringLiteral("Tipo documento non gestito"));
        t.D = std::make_unique<TXSQLDataSet>();
        t.D->SetSQLConnection(M->Database());
        t.D->SetCommandText(QStringLiteral("SELECT * FROM %1 WHERE %2 = :Chiave")
                                .arg(QLatin1String(R.Tipo->TabellaLotto), QLatin1String(R.Tipo->ChiaveLotto)));
        // A movement is its own owner and has KTesta 0, so its row key is used instead of the
        // header key.
        t.D->Params.ParamByName(QStringLiteral("Chiave")).SetAsInteger(Movimento(TipoDoc) ? R.KRigo : R.KTesta);
        t.D->Open();
        if (t.D->Eof())
            throw EXError(QStringLiteral("Testata non trovata"));
        return t;
    }
    // For a movement the number is RifDocumento or, if that is empty, Protocollo, the same choice
    // Registra makes, so a movement recognises the lot it registered.
    int NumeroDelDocumento(const TTestaLotto &t)
    {
        TDataSet *d = t.D.get();
        if (Movimento(TipoDoc)) {
            const QString rif = Testo(d, QStringLiteral("RifDocumento"));
            return rif.isEmpty() ? Intero(d, QStringLiteral("Protocollo")) : NumeroDocumento(rif);
        }
        return Intero(d, QStringLiteral("Numero"));
    }
    // Number, date and supplier come from one of three places: the caller's row for type 23, the
    // movement row for 99 and 199, the document head for the rest.
    void Registra(TXClientTable *lotti, const TTestaLotto &t)
    {
        int numero = 0;
        TDateTime data = 0;
        QString fornitore;
        TDataSet *d = t.D.get();
        if (TipoDoc == 23) {
            numero = NumeroDocumento(Testo(Rigo, QStringLiteral("NumDocEsterno")));
            data = Data(Rigo, QStringLiteral("DataDocEsterno"));
            fornitore = Testo(Rigo, QStringLiteral("IdFornitore"));
        } else if (Movimento(TipoDoc)) {
            const QString rif = Testo(d, QStringLiteral("RifDocumento"));
            numero = rif.isEmpty() ? Intero(d, QStringLiteral("Protocollo")) : NumeroDocumento(rif);
            // The date follows the number: with no RifDocumento the number is Protocollo and the
            // date DataMovimento; otherwise both belong to the referenced document.
            data = Data(d, rif.isEmpty() ? QStringLiteral("DataMovimento") : QStringLiteral("DataDocumento"));
            // The account is copied only when its type is "FO", so on another account type the lot
            // gets an empty supplier.
            if (Testo(d, QStringLiteral("IdContoTp")) == QLatin1String("FO"))
                fornitore = Testo(d, QStringLiteral("IdConto"));
        } else {
            numero = Intero(d, QStringLiteral("Numero"));
            data = Data(d, QStringLiteral("DataDocumento"));
            // For these types an external number, when filled in, replaces the internal Numero and
            // brings its own date. A head with Numero 18 and NumDocEsterno "204" registers 204
            // with DataDocEsterno.
            static const int esterni[] = {0, 1, 10, 11, 13, 21};
            for (int e : esterni)
                if (TipoDoc == e && !Testo(d, QStringLiteral("NumDocEsterno")).isEmpty()) {
                    numero = NumeroDocumento(Testo(d, QStringLiteral("NumDocEsterno")));
                    data = Data(d, QStringLiteral("DataDocEsterno"));
                }
            // Types 10 to 14 have a supplier field. Types 5 and 15 leave the supplier empty, and
            // the remaining ones have one only when the head's IdClienteTp is "FO".
            if (TipoDoc >= 10 && TipoDoc <= 14)
                fornitore = Testo(d, QStringLiteral("IdFornitore"));
            else if (TipoDoc != 15 && TipoDoc != 5 && Testo(d, QStringLiteral("IdClienteTp")) == QLatin1String("FO"))
                fornitore = Testo(d, QStringLiteral("IdCliente"));
        }
        // Editing begins only now because the conversions and reads above can throw; up to here a
        // failure leaves the lot row untouched.
        lotti->Edit();
        lotti->FieldByName(QStringLiteral("FlTipoLotto"))
            ->SetAsString(TipoDoc == 5 || TipoDoc == 23 ? QStringLiteral("P") : QStringLiteral("A"));
        lotti->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(TipoDoc);
        lotti->FieldByName(QStringLiteral("NumDocumento"))->SetAsInteger(numero);
        ScriviData(lotti->FieldByName(QStringLiteral("DataDocumento")), data);
        lotti->FieldByName(QStringLiteral("IdFornitore"))->SetAsString(fornitore);
        lotti->Post();
    }
};

} // namespace

// TipoAgg picks the work: 1 deletes the row's stored details, 2 only takes their quantities out of
// the lot balances, another value writes the work rows. For a type that keeps balances, a changed
// row needs mode 2 before the write, because the write only adds: going from 10 to 12, mode 2
// removes the stored 10 and the write adds 12; without it the balance would grow by 12. On an
// exception it shows a message and returns false.
bool TDMIBMag::AggiornaDettaglioQta(int TipoAgg, int TipoDoc, int AggSaldi, const QString &IdCauMag, TDataSet *TRigo,
                                    TDataSet *TDetQtaTemp, TDataSet *qAggCollegati, TDataSet *cdsAggCollegatiAdd)
{
    try {
        TRigoDettaglio r;
        r.Tipo = TipoDettaglio(TipoDoc);
        // 112 and 114 are in the table for the check alone, so finding the type is not enough
        // here.
        if (!r.Tipo || TipoDoc == 112 || TipoDoc == 114)
            throw EXError(QStringLiteral("Tipo documento <%1> non gestito nei dettagli quantità").arg(TipoDoc));
        TXClientTable *det = TabellaClient(QStringLiteral("TRSDettQtaDoc"));
        if (!det->Active())
            det->Open();

        // The row.
        r.Prodotto = Testo(TRigo, CampoProdotto(TipoDoc));
        r.Magazzino = Intero(TRigo, CampoMagazzino(TipoDoc));
        // A type without a header key stores its details under KTestaDoc 0, and the same 0 is used
        // later to find them and to filter the work rows.
        r.KTesta = *r.Tipo->ChiaveTesta ? Intero(TRigo, QLatin1String(r.Tipo->ChiaveTesta)) : 0;
        r.KRigo = Intero(TRigo, QLatin1String(r.Tipo->ChiaveRigo));
        r.Quantita = *r.Tipo->Quantita ? Numero(TRigo, QLatin1String(r.Tipo->Quantita)) : 0;
        r.FattConvProd = Numero(TRigo, QStringLiteral("FattConvProd"));
        // A movement takes the article's first unit, IdUm1, from the database; an unknown article
        // leaves the unit empty and does not stop the save.
        if (Movimento(TipoDoc)) {
            TXSQLDataSet *um = SQL(QStringLiteral("XSQLDatiProdotto"));
            um->Close();
            um->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(r.Prodotto.isNull() ? QStringLiteral("") : r.Prodotto);
            um->Open();
            r.IdUM = um->Eof() ? QString() : Testo(um, QStringLiteral("IdUm1"));
            um->Close();
        } else {
            r.IdUM = Testo(TRigo, TipoDoc == 23 ? QStringLiteral("IdUm") : QStringLiteral("IdUM"));
        }
        switch (r.Tipo->Valore) {
        case TFonteValore::Nessuno: break;
        case TFonteValore::PrezzoMov: r.Unitario = Numero(TRigo, QStringLiteral("PrezzoMov")); break;
        case TFonteValore::Controvalore:
            // Guards the division. With ControvaloreNN 250 and quantity 20 the unit value is 12.5;
            // with quantity 0 it stays 0. The isfinite test below catches a quotient that still
            // overflows or is not a number.
            if (!Vale(r.Quantita, 0)) {
                const double u = Numero(TRigo, QStringLiteral("ControvaloreNN")) / r.Quantita;
                r.Unitario = std::isfinite(u) ? u : 0;
            }
            break;
        }
        switch (r.Tipo->Data) {
        case TFonteData::Rigo: r.Data = Data(TRigo, QStringLiteral("DataDocumento")); break;
        case TFonteData::RigoMovimento: r.Data = Data(TRigo, QStringLiteral("DataMovimento")); break;
        case TFonteData::Lavoro: r.Data = UtenteCorrente().Data; break;
        case TFonteData::Testa: {
            TXSQLDataSet testa;
            testa.SetSQLConnection(Database());
            testa.SetCommandText(QStringLiteral("SELECT DataDocumento FROM %1 WHERE %2 = :Chiave")
                                     .arg(QLatin1String(r.Tipo->TabellaData), QLatin1String(r.Tipo->ChiaveData)));
            testa.Params.ParamByName(QStringLiteral("Chiave")).SetAsInteger(Intero(TRigo, QLatin1String(r.Tipo->ChiaveData)));
            testa.Open();
            // A head that cannot be found does not stop the save; the user's working date takes
            // its place.
            r.Data = testa.Eof() ? UtenteCorrente().Data : Data(&testa, QStringLiteral("DataDocumento"));
            break;
        }
        }
        // Both are needed: the caller's request and a type that keeps lot balances.
        const bool saldi = AggSaldi != 0 && r.Tipo->SaldiLotti;
        const int decValore = Formati().GetDecimali(fnValoreIT);
        TAnagraficaLotti anagrafica{this, TipoDoc, TRigo, r};

        // Turns a stored or a work row into the data for a balance movement. The lot fields and
        // the quantity come from the row passed in; product, warehouse, date and unit value come
        // from the document row. A detail of 4 at 12.5 gives a value of 50, rounded to the value
        // decimals. InitDatiLotto goes first so that fields not set here have a defined content.
        const auto datiLotto = [&](TDataSet *d) {
            TDatiLotti l;
            InitDatiLotto(l);
            l.Prodotto = r.Prodotto;
            l.IdMagazzino = r.Magazzino;
            l.DataDoc = r.Data;
            l.IdVariante = Testo(d, QStringLiteral("IdVariante"));
            l.Gruppo = Testo(d, QStringLiteral("Gruppo"));
            l.IdLotto = Testo(d, QStringLiteral("IdLotto"));
            l.IdDimensioneD = Testo(d, QStringLiteral("IdDimensioneD"));
            l.Quantita = Numero(d, QStringLiteral("Quantita"));
            l.Valore = Arrotonda(decValore, l.Quantita * r.Unitario);
            l.IdUM = r.IdUM;
            l.FattConvProd = r.FattConvProd;
            return l;
        };
        // Finds the stored detail with the same owner, variant, group, lot and dimension as the
        // work row. Success leaves det standing on it, and the edits, deletions and reversals
        // below rely on that position. A change to one of these fields in the work row means the
        // old detail is no longer found.
        const auto trovaMemorizzato = [&](TDataSet *w) {
            return det->Locate(QStringLiteral("FlTipoDocumento;KTestaDoc;KRigoDoc;IdVariante;Gruppo;IdLotto;IdDimensioneD"),
                               QVariantList{TipoDoc, r.KTesta, r.KRigo, Testo(w, QStringLiteral("IdVariante")),
                                            Testo(w, QStringLiteral("Gruppo")), Testo(w, QStringLiteral("IdLotto")),
                                            Testo(w, QStringLiteral("IdDimensioneD"))},
                               {});
        };

        // Works from the stored details and needs no work rows, so TDetQtaTemp may be null in this
        // mode.
        if (TipoAgg == 1) {
            TXQuery *q = Query(QStringLiteral("qDettQtaDoc"));
            q->Close();
            q->ParamByName(QStringLiteral("TipoDoc"))->SetAsInteger(TipoDoc);
            q->ParamByName(QStringLiteral("KTesta"))->SetAsInteger(r.KTesta);
            q->ParamByName(QStringLiteral("KRigo"))->SetAsInteger(r.KRigo);
            q->Open();
            // The keys are gathered and the query closed before the first deletion, so the loop
            // does not depend on a cursor over rows that are going away.
            QList<int> chiavi;
            for (; !q->Eof(); q->Next())
                chiavi << Intero(q, QStringLiteral("KDettQta"));
            q->Close();
            for (int k : chiavi) {
                // A key the client table does not hold is skipped, not treated as an error.
                if (!det->Locate(QStringLiteral("KDettQta"), k, {}))
                    continue;
                // The reversal and the release of the lot both read the current row of det, so
                // they must come before Delete.
                if (saldi && !AggiornaSaldiLotti(1, IdCauMag, datiLotto(det), TabellaClient(QStringLiteral("TRSLottiSaldi")),
                                                 true, nullptr, 0))
                    throw EXError(QStringLiteral("Errore in annullamento progressivi lotto"));
                anagrafica.Aggiorna(Testo(det, QStringLiteral("IdLotto")), false);
                det->Delete();
            }
            return true;
        }

        // No work rows means nothing to write, and that counts as success.
        if (!TDetQtaTemp)
            return true;
        if (!TDetQtaTemp->Active())
            TDetQtaTemp->Open();
        // Limits the work rows to this document row, for example KTestaDoc = 15 AND KRigoDoc = 42.
        // The caller's filter comes back on each way out, before the catch block runs.
        TFiltroLavoro filtro(TDetQtaTemp, QStringLiteral("KTestaDoc = %1 AND KRigoDoc = %2").arg(r.KTesta).arg(r.KRigo));
        // The rows are read before anything is written: re-linking may touch the caller's datasets.
        TXQuery *collegati = dynamic_cast<TXQuery *>(qAggCollegati);
        TXCustomClientDataSet *matricole = collegati ? nullptr : dynamic_cast<TXCustomClientDataSet *>(qAggCollegati);
        // Not all work tables have the dimension column; new details from the others get an empty
        // one.
        const bool conDimensione = TDetQtaTemp->FindField(QStringLiteral("IdDimensioneD")) != nullptr;

        if (TipoAgg == 2) {
            for (TDetQtaTemp->First(); !TDetQtaTemp->Eof(); TDetQtaTemp->Next()) {
                // Rows not yet stored have no balance to take out and are skipped. The quantity
                // reversed is the stored one, read from det, not the edited one in the work row.
                // This must therefore run before the write changes det.
                if (!saldi || !trovaMemorizzato(TDetQtaTemp))
                    continue;
                if (!AggiornaSaldiLotti(1, IdCauMag, datiLotto(det), TabellaClient(QStringLiteral("TRSLottiSaldi")), true,
                                        nullptr, 0))
                    throw EXError(QStringLiteral("Errore in storno progressivi lotto"));
            }
            return true;
        }

        for (TDetQtaTemp->First(); !TDetQtaTemp->Eof(); TDetQtaTemp->Next()) {
            TDataSet *w = TDetQtaTemp;
            // Stato drives the write: 2 adds a detail, 1 changes the stored one, 3 deletes it.
            // Another value leaves the detail as it is, but it must exist, and its quantity still
            // goes into the balances at the end of the loop.
            const int stato = Intero(w, QStringLiteral("Stato"));
            if (stato == 2) {
                // KDettQta is not set by this code; it is read back once the row has been posted.
                det->Append();
                det->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(TipoDoc);
                det->FieldByName(QStringLiteral("KTestaDoc"))->SetAsInteger(r.KTesta);
                det->FieldByName(QStringLiteral("KRigoDoc"))->SetAsInteger(r.KRigo);
                for (const char *c : {"IdVariante", "Gruppo", "IdLotto"})
                    det->FieldByName(QLatin1String(c))->SetAsString(Testo(w, QLatin1String(c)));
                det->FieldByName(QStringLiteral("IdDimensioneD"))
                    ->SetAsString(conDimensione ? Testo(w, QStringLiteral("IdDimensioneD")) : QString());
                det->FieldByName(QStringLiteral("KDettDocEva"))->SetAsInteger(Intero(w, QStringLiteral("KDettDocEva")));
            } else {
                // Also positions det for the deletion or the edit that follows.
                if (!trovaMemorizzato(w))
                    throw EXError(QStringLiteral("Dati di dettaglio non esistenti"));
                if (stato == 3) {
                    anagrafica.Aggiorna(Testo(det, QStringLiteral("IdLotto")), false);
                    det->Delete();
                    // Skips the balance step: a deleted detail adds nothing, and its old quantity
                    // is expected to have been removed in mode 2.
                    continue;
                }
                if (stato == 1)
                    det->Edit();
            }
            if (stato == 1 || stato == 2) {
                // Copies a number under the same name. With seEsiste true, a column the work table
                // lacks is passed over and the stored value remains; with false the column is
                // required.
                const auto copia = [&](const char *c, bool seEsiste) {
                    const QString nome = QLatin1String(c);
                    if (seEsiste && !w->FindField(nome))
                        return;
                    det->FieldByName(nome)->SetAsFloat(Numero(w, nome));
                };
                if (TipoDoc == 23)
                    copia("QuantitaORI", false);
                if (TipoDoc == 20)
                    copia("QuantitaMag", false);
                for (const char *c : {"Quantita", "Quantita2", "QuantitaSpe", "Quantita2Spe", "QuantitaSal", "Quantita2Sal"})
                    copia(c, false);
                // These columns exist in only some of the work tables.
                for (const char *c : {"Prezzo", "QuantitaAnn", "QuantitaSaldo", "QuantitaRie", "QuantitaRieSal"})
                    copia(c, true);
                // Uses the work row's lot. A registry failure shows its message and does not
                // prevent the Post below.
                anagrafica.Aggiorna(Testo(w, QStringLiteral("IdLotto")), true);
                det->Post();
            }
            if (stato == 2) {
                // The work row was known by a provisional Contatore, and linked rows refer to it.
                // With Contatore 3 and a new KDettQta of 5120, references to 3 have to become
                // 5120. The new key can be read only after Post.
                const int vecchia = Intero(w, QStringLiteral("Contatore"));
                const int nuova = Intero(det, QStringLiteral("KDettQta"));
                QString errore;
                // Types 3 and 15 use the query form, which must have the parameters OldKDett and
                // NewKDett. Their serials come separately, in cdsAggCollegatiAdd.
                if ((TipoDoc == 3 || TipoDoc == 15) && collegati) {
                    collegati->Close();
                    collegati->ParamByName(QStringLiteral("OldKDett"))->SetAsInteger(vecchia);
                    collegati->ParamByName(QStringLiteral("NewKDett"))->SetAsInteger(nuova);
                    collegati->ExecSQL();
                    if (cdsAggCollegatiAdd && MatricoleGestite()) {
                        // Stops the save when serials are managed but the service is missing;
                        // going on would leave them tied to the provisional key.
                        if (!ServiziMatricole())
                            throw EXError(QStringLiteral("Gestione matricole non disponibile"));
                        if (!ServiziMatricole()->AggiornaRiferimentiMatricole(1, cdsAggCollegatiAdd, vecchia, nuova, errore))
                            throw EXError(errore);
                    }
                } else if (matricole && MatricoleGestite()) {
                    if (!ServiziMatricole())
                        throw EXError(QStringLiteral("Gestione matricole non disponibile"));
                    if (!ServiziMatricole()->AggiornaRiferimentiMatricole(1, matricole, vecchia, nuova, errore))
                        throw EXError(errore);
                }
            }
            // Adds the work row's quantity to the balances for states 1, 2 and unchanged alike,
            // which is the counterpart of the reversal in mode 2.
            if (saldi && !AggiornaSaldiLotti(0, IdCauMag, datiLotto(w), TabellaClient(QStringLiteral("TRSLottiSaldi")),
                                             true, nullptr, 0))
                throw EXError(QStringLiteral("Errore in generazione progressivi lotto"));
        }
        return true;
    } catch (const std::exception &e) {
        // Cancels only the detail being edited or added. Those posted or deleted earlier in the
        // loop, and the balances already moved, are not undone here, so on false the caller has to
        // drop the whole save.
        TXClientTable *det = TabellaClient(QStringLiteral("TRSDettQtaDoc"));
        if (det->State() == dsEdit || det->State() == dsInsert)
            det->Cancel();
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// Goes through the document rows and stops at the first error, which it shows before returning
// false. A row is checked when it has a quantity, its article is found, and the article needs
// details: lots, variants, a location, or a sector with MBAS active. Its details are then read
// from the local work table, tested one by one, and their sum is compared with the row's quantity.
// Nothing is written. IdMagazzinoTesta 0 means there is no header warehouse to consider.
bool TDMIBMag::ControllaDettaglioQta(int TipoDoc, TDataSet *tRighe, int IdMagazzinoTesta)
{
    const TTipoDettaglio *tipo = TipoDettaglio(TipoDoc);
    if (!tipo || !tRighe) {
        MostraMessaggio(QStringLiteral("Tipo documento <%1> non gestito nei dettagli quantità").arg(TipoDoc), mtWarning, mbOK);
        return false;
    }
    // The rows of type 112 are classified as those of type 12 when deciding whether a row holds a
    // product.
    const int tipoRighe = TipoDoc == 112 ? 12 : TipoDoc;
    // For these types each row counts as a product row and TipoRigo is not read.
    const bool tuttiProdotti = TipoDoc == 5 || TipoDoc == 23 || Componente(TipoDoc) || Movimento(TipoDoc) || TipoDoc == 114;
    const QString etichetta = Componente(TipoDoc) ? QStringLiteral("Componente") : QStringLiteral("Prodotto");
    const bool gesLotti = Config(QStringLiteral("SLOT"), QStringLiteral("01"), QStringLiteral("FlGesLotti"), 0) != 0;
    const bool gesVarianti = Config(QStringLiteral("SVVA"), QStringLiteral("01"), QStringLiteral("FlGesVarianti"), 0) != 0;
    const bool gesGruppi = Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlGesGruppi"), 0) != 0;
    const bool mbas = ModuloAttivo(QStringLiteral("MBAS"));
    // Types with no quantity field in the table, such as 3 and 99, are compared on the row's
    // Quantita.
    const QString campoQta = *tipo->Quantita ? QLatin1String(tipo->Quantita) : QStringLiteral("Quantita");
    const int decQ = DecimaliQuantita();
    TXlkTable *articoli = DMIBase ? DMIBase->Lookup(QStringLiteral("lkArticoli")) : nullptr;
    TXlkTable *lotti = Lookup(QStringLiteral("lkLotti"));
    IServiziRegistri *registri = ServiziRegistri();
    TXDatabase *locale = DatabaseLocale();

    // Balanced by EnableControls after the catch block, so the screen is reconnected when the
    // check fails too.
    if (TipoDoc == 6)
        tRighe->DisableControls();
    QString errore;
    try {
        if (!articoli)
            throw EXError(QStringLiteral("Anagrafica articoli non disponibile"));
        if (!locale)
            throw EXError(QStringLiteral("Database locale non disponibile"));
        // Declared inside the try so that both datasets are closed and destroyed before the
        // message is shown. Details come from the local database; counts on variants and locations
        // go to the module's own.
        TXSQLDataSet dettagli;
        dettagli.SetSQLConnection(locale);
        TXSQLDataSet conta;
        conta.SetSQLConnection(Database());
        // Setting errore is what ends the loops; the continue statements after an error only skip
        // the rest of the row.
        for (tRighe->First(); errore.isEmpty() && !tRighe->Eof(); tRighe->Next()) {
            if (!tuttiProdotti && !TipoRigoConProdotto(tipoRighe, -1, Intero(tRighe, QStringLiteral("TipoRigo"))))
                continue;
            // Rows with a state above 2, such as deleted ones, are not checked. Types 6 and 114
            // are left out of this test, and their rows are checked whatever their state.
            if (TipoDoc != 6 && TipoDoc != 114 && Intero(tRighe, QStringLiteral("Stato")) > 2)
                continue;
            const double qtaRigo = Numero(tRighe, campoQta);
            if (Vale(qtaRigo, 0))
                continue;
            const QString prodotto = Testo(tRighe, CampoProdotto(TipoDoc));
            // An article that is not in the registry is passed over, not reported by this check.
            if (!articoli->Locate(QStringLiteral("IdProdotto"), prodotto, {}))
                continue;
            const bool artLotti = Intero(articoli, QStringLiteral("FlGesLotti")) == 1;
            const bool artVarianti = Intero(articoli, QStringLiteral("FlGesVarianti")) == 1;
            const int artGruppi = Intero(articoli, QStringLiteral("FlGesGruppi"));
            const bool settore = !Testo(articoli, QStringLiteral("IdSettore")).isEmpty();
            const int magRigo = Intero(tRighe, CampoMagazzino(TipoDoc));
            // Locations count when groups are managed, the registry service is present and
            // TestUbicazione accepts the product in that warehouse. The header warehouse gets the
            // same test below, and either one is enough to require details.
            const bool ubicRigo = gesGruppi && registri && registri->TestUbicazione(prodotto, magRigo, artGruppi);
            const bool ubicTesta = gesGruppi && registri && IdMagazzinoTesta != 0 &&
                                   registri->TestUbicazione(prodotto, IdMagazzinoTesta, artGruppi);
            const bool lottiProdotto = gesLotti && artLotti;
            if (!lottiProdotto && !(gesVarianti && artVarianti) && !ubicRigo && !ubicTesta && !(mbas && settore))
                continue;

            const QString chiave = QString::number(Intero(tRighe, QLatin1String(tipo->ChiaveCheck)));
            // Stato < 3 leaves out the details marked for deletion, so they count neither as
            // present nor in the sum. The key is a whole number turned into text, so joining it to
            // the statement needs no quoting.
            const QString da = QStringLiteral(" FROM ") + QLatin1String(tipo->TabellaCheck) +
                               QStringLiteral(" WHERE Stato < 3 AND KRigoDoc = ") + chiave;
            const QString testaProdotto = etichetta + QStringLiteral(": <") + prodotto + QLatin1Char('>');
            // For type 112 only the presence of details and their total are checked; their
            // variants, lots and locations are not looked at.
            if (TipoDoc == 112) {
                dettagli.Close();
                dettagli.SetCommandText(QStringLiteral("SELECT COUNT( * ), SUM( Quantita )") + da);
                dettagli.Open();
                const int n = dettagli.Fields()[0]->AsInteger();
                // SUM over no rows gives NULL, read here as 0; the count next to it tells that
                // case from a true total of zero.
                const double somma = dettagli.Fields()[1]->IsNull() ? 0 : dettagli.Fields()[1]->AsFloat();
                dettagli.Close();
                if (n == 0)
                    errore = testaProdotto + QStringLiteral(" è necessario specificare il dettaglio quantità.");
                else if (ConfrontaValori(decQ, qtaRigo, somma) != 0)
                    errore = QStringLiteral("Rif. ") + Testo(tRighe, QStringLiteral("KTesta")) + QLatin1Char('/') +
                             Testo(tRighe, QStringLiteral("Contatore")) + QStringLiteral(". ") + testaProdotto +
                             QStringLiteral(" incoerenza tra quantità del rigo e dettaglio.");
                continue;
            }
            dettagli.Close();
            dettagli.SetCommandText(QStringLiteral("SELECT *") + da);
            dettagli.Open();
            // An article that needs details must have at least one, even if the row is otherwise
            // complete.
            if (dettagli.Eof()) {
                errore = testaProdotto + QStringLiteral(" è necessario specificare il dettaglio quantità.");
                continue;
            }
            double somma = 0;
            int n = 0;
            for (; errore.isEmpty() && !dettagli.Eof(); dettagli.Next()) {
                const QString variante = Testo(&dettagli, QStringLiteral("IdVariante"));
                const QString lotto = Testo(&dettagli, QStringLiteral("IdLotto"));
                const QString gruppo = Testo(&dettagli, QStringLiteral("Gruppo"));
                // The first three branches report a value for something the article does not
                // manage; the last one verifies a location that is managed. Only one branch runs
                // per detail, so a variant error hides a location error until the next check.
                if (gesVarianti && !artVarianti && !mbas && !variante.isEmpty())
                    errore = testaProdotto + QStringLiteral(" Varianti non gestite. Dettaglio incoerente.");
                else if (gesLotti && !artLotti && !lotto.isEmpty())
                    errore = testaProdotto + QStringLiteral(" Lotti non gestiti. Dettaglio incoerente.");
                else if (gesGruppi && !ubicRigo && !ubicTesta && IdMagazzinoTesta != 0 && !gruppo.isEmpty())
                    errore = testaProdotto + QStringLiteral(" Ubicazioni non gestite. Dettaglio incoerente.");
                else if ((ubicRigo || ubicTesta) && !gruppo.isEmpty() && !IsUbicazioneBase(gruppo)) {
                    conta.Close();
                    conta.SetCommandText(
                        QStringLiteral("SELECT COUNT( IdMagazzino ) FROM vCollocazioniMag WHERE IdCollocazione = :Gruppo "
                                       "AND ( ( IdMagazzino = :Magazzino )") +
                        (IdMagazzinoTesta != 0 ? QStringLiteral(" OR ( IdMagazzino = :MagazzinoTesta ) )") : QStringLiteral(" )")));
                    conta.Params.ParamByName(QStringLiteral("Gruppo")).SetAsString(gruppo);
                    conta.Params.ParamByName(QStringLiteral("Magazzino")).SetAsInteger(magRigo);
                    if (IdMagazzinoTesta != 0)
                        conta.Params.ParamByName(QStringLiteral("MagazzinoTesta")).SetAsInteger(IdMagazzinoTesta);
                    conta.Open();
                    if (conta.Fields()[0]->AsInteger() <= 0)
                        errore = QStringLiteral("Ubicazione <%1> non valida per il magazzino <%2>").arg(gruppo).arg(magRigo);
                    conta.Close();
                }
                // With MBAS active each variant filled in is looked up, the base one included;
                // otherwise only a non-base variant of an article that manages them.
                if (errore.isEmpty() && !variante.isEmpty() &&
                    ((gesVarianti && artVarianti && !IsVarianteBase(variante)) || mbas)) {
                    conta.Close();
                    conta.SetCommandText(QStringLiteral("SELECT COUNT( IdProdotto ) FROM ArticoliVarianti WHERE IdProdotto "
                                                        "= :IdProdotto AND IdVariante = :IdVariante"));
                    conta.Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(prodotto);
                    conta.Params.ParamByName(QStringLiteral("IdVariante")).SetAsString(variante);
                    conta.Open();
                    if (conta.Fields()[0]->AsInteger() <= 0)
                        errore = QStringLiteral("Variante <%1> non valida per il prodotto <%2>").arg(variante, prodotto);
                    conta.Close();
                }
                // A lot other than the base one must already exist for this very product; the same
                // code under another product does not count.
                if (errore.isEmpty() && lottiProdotto && !IsLottoBase(lotto) &&
                    !lotti->Locate(QStringLiteral("IdProdotto;IdLotto"), QVariantList{prodotto, lotto}, {}))
                    errore = QStringLiteral("Lotto <%1> non valido per il prodotto <%2>").arg(lotto, prodotto);
                // Added up as the details are read and used only if they all passed.
                somma += Numero(&dettagli, QStringLiteral("Quantita"));
                ++n;
            }
            dettagli.Close();
            // Compared with the quantity decimals, since a sum of floating-point numbers may
            // differ in its last digits. A row of 10 with details of 6 and 3 sums to 9 and is
            // refused; 6 and 4 pass.
            if (errore.isEmpty() && n > 0 && ConfrontaValori(decQ, qtaRigo, somma) != 0)
                errore = QStringLiteral("%1: <%2> incoerenza tra quantità del rigo <%3> e dettaglio <%4>")
                             .arg(etichetta, prodotto, TestoQuantita(qtaRigo), TestoQuantita(somma));
        }
    } catch (const std::exception &e) {
        // An exception becomes an ordinary check error, so the caller sees a message and false in
        // both cases.
        errore = TestoEccezione(e);
    }
    if (TipoDoc == 6)
        tRighe->EnableControls();
    if (errore.isEmpty())
        return true;
    MostraMessaggio(errore, mtWarning, mbOK);
    return false;
}
