/*
 * Books the quantities that picking-list rows reserve into progressive rows found by a six-field
 * key. AggiornaLPRProgressiviDaDoc decides whether a document row reserves anything, converts its
 * quantity to the stock unit and calls AggiornaLPRProgressivi once per quantity detail, or once
 * for the row itself. That method finds or appends the progressive row in the caller's dataset and
 * adds the signed quantities, so a reversal follows the same path as a booking. No transaction is
 * opened here: when a later detail fails, the earlier ones are already posted and undoing them is
 * up to the caller.
 */
#include "erp/upkeep/dmis_lpr.h"

#include "base/errori.h"
#include "context/moduli.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

namespace
{
QPointer<TDMISLpr> FDMISLpr;

constexpr TGenereDatasetModulo LprLK = TGenereDatasetModulo::Lookup;

// The names pair by position with the values of chiave in AggiornaLPRProgressivi, so the two must
// change together.
const QString ChiaveProgressiviLpr = QStringLiteral("IdMagazzino;IdProdotto;IdVariante;Gruppo;IdLotto;IdDimensioneD");

// The dataset must already be in edit or insert state. The sum is rounded, not just the addend, so
// binary remainders don't pile up: with 2 decimals, 0.1 plus 0.2 is stored as 0.3.
void SommaLpr(TDataSet *ds, const QString &campo, double quantita, int decimali)
{
    TField *f = ds->FieldByName(campo);
    f->SetAsFloat(Arrotonda(decimali, f->AsFloat() + quantita));
}

// The quantity in the product's stock unit; false when the stock rules cannot convert it.
bool ConvertiQtaLpr(TDataSet *dsRighe, double &quantita)
{
    // Without the stock service the update is given up rather than booked in the row's own unit.
    IServiziMagazzino *mag = ServiziMagazzino();
    if (!mag)
        return false;
    return mag->ConvQuantitaProdotto(TestoCampo(dsRighe, QStringLiteral("IdProdotto")),
                                     TestoCampo(dsRighe, QStringLiteral("IdUM")),
                                     NumeroCampo(dsRighe, QStringLiteral("FattConvProd")), quantita, false);
}
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetLpr()
{
    // The parameters of qDettRigo are filled from KPrelieviT and KPrelieviR of the picking row.
    // XSQLTestProd counts the production orders reached through the requests of one customer order
    // row.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkCausaliPrelievi", .Genere = LprLK, .Tabella = "LPRCausali"},
        {.Nome = "lkPrelieviT", .Genere = LprLK, .Tabella = "LPRPrelieviT"},
        {.Nome = "lkLPRProgressivi", .Genere = LprLK, .Tabella = "LPRProgressivi"},
        {.Nome = "qDettRigo",
         .Genere = TGenereDatasetModulo::Query,
         .Sql = "SELECT *\nFROM DettQtaDoc\nWHERE FlTipoDocumento = 16\n AND KTestaDoc = :KTesta\n AND KRigoDoc = :KRigo"},
        {.Nome = "XSQLTestProd",
         .Genere = TGenereDatasetModulo::SQL,
         .Sql = "SELECT COUNT( O.KODP )\nFROM PRDRichieste R\nINNER JOIN PRDODP O ON ( O.KODP = R.KODP )\n"
                "WHERE R.KOrdiniCliR = :KOrdineR"},
    };
    return elenco;
}

TDMISLpr::TDMISLpr(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISLpr"));
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetLpr(), [this] { return Database(); });
    FDMISLpr = this;
}

TDMISLpr::~TDMISLpr()
{
    if (FDMISLpr == this)
        FDMISLpr = nullptr;
    // The data sets go first, while the module members their connection function reads still
    // exist.
    FDataSet.reset();
}

TDMISLpr *DMISLpr() { return FDMISLpr; }

TXDatabase *TDMISLpr::Database() const { return DatabaseModulo(FDatabase); }

// Standard exceptions end here as a warning and false, so callers need only test the result. Dati
// is a copy, but its dataset pointer still refers to the caller's dataset, which is left on the
// updated row.
bool TDMISLpr::AggiornaLPRProgressivi(TAggLPRPrg Dati)
{
    TDataSet *ds = Dati.dsLPRProgressivi;
    try {
        if (!Dati.IdCausale.isEmpty()) {
            TXlkTable *causali = FDataSet->Lookup(QStringLiteral("lkCausaliPrelievi"));
            if (!causali->Locate(QStringLiteral("IdCausale"), Dati.IdCausale, {})) {
                MostraMessaggio(QStringLiteral("Errore in lettura causale lista di prelievo: causale <%1> inesistente")
                                    .arg(Dati.IdCausale),
                                mtWarning, mbOK);
                return false;
            }
            // Success without touching any progressive; this comes before the dataset check, so
            // such a causal needs no dataset at all.
            if (InteroCampo(causali, QStringLiteral("FlGesQtaPre")) == 0)
                return true;
        }
        if (!ds)
            throw EXError(QStringLiteral("Tabella dei progressivi lista di prelievo non indicata"));
        const QVariantList chiave{Dati.IdMagazzino, Dati.IdProdotto, Dati.IdVariante,
                                  Dati.Gruppo,      Dati.IdLotto,    Dati.IdDimensioneD};
        // An existing row is edited and keeps its key; only an appended one has the six key fields
        // written, so that the next call for the same key finds it.
        if (ds->Locate(ChiaveProgressiviLpr, chiave, {})) {
            ds->Edit();
        } else {
            ds->Append();
            ds->FieldByName(QStringLiteral("IdMagazzino"))->SetAsInteger(Dati.IdMagazzino);
            ds->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(Dati.IdProdotto);
            ds->FieldByName(QStringLiteral("IdVariante"))->SetAsString(Dati.IdVariante);
            ds->FieldByName(QStringLiteral("Gruppo"))->SetAsString(Dati.Gruppo);
            ds->FieldByName(QStringLiteral("IdLotto"))->SetAsString(Dati.IdLotto);
            ds->FieldByName(QStringLiteral("IdDimensioneD"))->SetAsString(Dati.IdDimensioneD);
        }
        try {
            // A reversal is an addition with the sign turned: with 10 reserved and 4 reversed, q1
            // is -4 and the row ends at 6.
            const double segno = Dati.FlStorno ? -1 : 1;
            const double q1 = segno * Dati.QtaPrenotata;
            const double q2 = segno * Dati.QtaPrenotata2;
            const int dec1 = Formati().GetDecimali(fnQuantita);
            const int dec2 = Formati().GetDecimali(fnQuantitaSec);
            // Each quantity goes into the total and into one of its two parts, from an order or
            // not. A reversal must therefore carry the same FlDaOrd as its booking, or the parts
            // drift away from the total.
            const QString parte = Dati.FlDaOrd ? QStringLiteral("DaOrd") : QStringLiteral("NoOrd");
            SommaLpr(ds, QStringLiteral("QtaPrenotata"), q1, dec1);
            SommaLpr(ds, QStringLiteral("QtaPrenotata2"), q2, dec2);
            SommaLpr(ds, QStringLiteral("QtaPrenotata") + parte, q1, dec1);
            SommaLpr(ds, QStringLiteral("QtaPrenotata2") + parte, q2, dec2);
            ds->Post();
        } catch (...) {
            // The row stays as it was in the caller's dataset.
            if (ds->State() == dsEdit || ds->State() == dsInsert)
                ds->Cancel();
            // Passed on to the outer handler, which shows the message and leads to false.
            throw;
        }
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
    }
    return false;
}

// The checks that a row reserves nothing come first and answer true, so a caller can't tell a
// skipped row from a booked one.
bool TDMISLpr::AggiornaLPRProgressiviDaDoc(bool FlStorno, TDataSet *dsTesta, TDataSet *dsRighe,
                                           TDataSet *dsProgressivi)
{
    // A non-zero key in one of these fields ties the row to a later document, and one is enough to
    // skip it.
    for (const char *evaso : {"KBolleCliR", "KFattureCliR", "KPackingR"})
        if (InteroCampo(dsRighe, QLatin1String(evaso)) != 0)
            return true;
    const int kOrdineR = InteroCampo(dsRighe, QStringLiteral("KOrdineR"));
    // The production query runs only for rows coming from an order and with the production module
    // active; otherwise the row goes on to be booked.
    if (kOrdineR != 0 && ModuloProduzioneAttivo()) {
        TXSQLDataSet *prod = FDataSet->SQL(QStringLiteral("XSQLTestProd"));
        prod->Close();
        prod->Params.ParamByName(QStringLiteral("KOrdineR")).SetAsInteger(kOrdineR);
        prod->Open();
        // An empty result counts as no production orders.
        const int ordini = prod->Eof() || prod->Fields().isEmpty() ? 0 : prod->Fields().first()->AsInteger();
        prod->Close();
        if (ordini > 0)
            return true;
    }

    TAggLPRPrg dati;
    dati.FlStorno = FlStorno;
    dati.IdMagazzino = InteroCampo(dsRighe, QStringLiteral("IdMagazzino"));
    dati.IdProdotto = TestoCampo(dsRighe, QStringLiteral("IdProdotto"));
    dati.IdCausale = TestoCampo(dsTesta, QStringLiteral("IdCausale"));
    dati.dsLPRProgressivi = dsProgressivi;
    dati.QtaPrenotata = NumeroCampo(dsRighe, QStringLiteral("Quantita"));
    dati.QtaPrenotata2 = NumeroCampo(dsRighe, QStringLiteral("Quantita2"));
    // Set once from the document row, so every detail booked below falls in the same part of the
    // progressives.
    dati.FlDaOrd = kOrdineR != 0;
    // Only the first quantity is converted; the second is booked as the row gives it. This runs
    // even when details follow, so a row that can't be converted fails before anything is posted.
    if (!ConvertiQtaLpr(dsRighe, dati.QtaPrenotata))
        return false;

    TXQuery *dett = FDataSet->Query(QStringLiteral("qDettRigo"));
    dett->Close();
    dett->ParamByName(QStringLiteral("KTesta"))->SetAsInteger(InteroCampo(dsRighe, QStringLiteral("KPrelieviT")));
    dett->ParamByName(QStringLiteral("KRigo"))->SetAsInteger(InteroCampo(dsRighe, QStringLiteral("KPrelieviR")));
    dett->Open();
    // Without details the row's own quantity is booked, with variant, group, lot and size detail
    // left empty in the key.
    if (dett->Eof()) {
        const bool ok = AggiornaLPRProgressivi(dati);
        dett->Close();
        return ok;
    }
    // The details replace the row's quantity instead of adding to it: a row of 10 with details of
    // 6 and 4 gives two updates, 6 and 4. Warehouse, product, causal and sign stay those of the
    // row.
    for (dett->First(); !dett->Eof(); dett->Next()) {
        dati.IdVariante = TestoCampo(dett, QStringLiteral("IdVariante"));
        dati.Gruppo = TestoCampo(dett, QStringLiteral("Gruppo"));
        dati.IdLotto = TestoCampo(dett, QStringLiteral("IdLotto"));
        dati.IdDimensioneD = TestoCampo(dett, QStringLiteral("IdDimensioneD"));
        dati.QtaPrenotata = NumeroCampo(dett, QStringLiteral("Quantita"));
        dati.QtaPrenotata2 = NumeroCampo(dett, QStringLiteral("Quantita2"));
        // The detail's quantity is converted with the unit and factor of the document row, hence
        // dsRighe and not dett. The conversion comes first, so a failure there posts nothing for
        // this detail.
        if (!ConvertiQtaLpr(dsRighe, dati.QtaPrenotata) || !AggiornaLPRProgressivi(dati)) {
            dett->Close();
            return false;
        }
    }
    dett->Close();
    return true;
}
