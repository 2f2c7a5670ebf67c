// The commercial values of a document row or header: the header discounts of the discount rules,
// the account's discounts on rows without product, the account's own item codes of a product (with
// the single-choice dialog when there are several), the minimum price list, whether a zero price is
// to be signalled, the net unit prices of a row, and two small tests on customers and row types.
#include "documents/services/dmis_bas.h"
#include "documents/sales/dmis_ven.h"

#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_provvigioni.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/tipi_database.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "documents/services/dlg_scelta_singola.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/registro_dialoghi.h"

#include <QVariant>
#include <array>
#include <memory>

namespace
{
// A program without a company configuration gets predefinito, so the callers can read a switch
// without testing ConfigDitta themselves.
int ConfigPrezzi(const char *modulo, const char *numero, const char *chiave, int predefinito)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero), QLatin1String(chiave),
                                                   predefinito)
                       : predefinito;
}

// The missing configuration and the missing entry both read as an empty text, which
// CheckPrezzoListinoMinimo takes as "no minimum list in use".
QString ConfigTestoPrezzi(const char *modulo, const char *numero, const char *chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero), QLatin1String(chiave),
                                                   QString())
                       : QString();
}

// A null dataset counts as not being edited, so the methods that only write to an open record can
// use this as their single guard.
bool InModifica(TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

// The record is written by the rule: put in edit when the caller left it browsing.
void PreparaScrittura(TDataSet *ds)
{
    // A record already in edit or insert is left alone, since the caller's pending values must
    // survive. The dataset must not be null here: both callers test it first.
    if (!InModifica(ds))
        ds->Edit();
}

// Closes the query when the scope ends, by return or by exception. It only borrows the pointer:
// the queries used here belong to FDataSet and are shared between calls, so none may be left open.
struct TChiudiPrezzi {
    TXSQLDataSet *Q;
    ~TChiudiPrezzi() { Q->Close(); }
};

// A null lookup passes through unchanged, so the result still has to be tested before a Locate.
TXlkTable *ApriLookup(TXlkTable *lk)
{
    if (lk && !lk->Active())
        lk->Open();
    return lk;
}

// One of the account's own codes of a product.
struct TCodiceCliFor {
    QString Codice;
    QString Descrizione;
};
} // namespace

TXlkTable *TDMISBas::LkClientiProvv() { return ApriLookup(FDataSet->Lookup(QStringLiteral("LkClientiProvv"))); }

TXlkTable *TDMISBas::lkFornitoriProvv() { return ApriLookup(FDataSet->Lookup(QStringLiteral("lkFornitoriProvv"))); }

// Compares the five header discounts with those of the discount rules for this goods total and
// writes them when they differ. TipoOp decides how: 2 does nothing, 0 asks only if the header
// already carries a discount, and other values ask whenever there is a difference.
void TDMISBas::ApplicaScontiSI(int TipoOp, int CliFor, TDataSet *dsTesta, double TotMerce, int DecValore)
{
    if (TipoOp == 2 || !dsTesta)
        return;
    // Zero means customer; whatever else is passed reads the supplier fields of the header.
    const bool cliente = CliFor == 0;
    const QString tp = TestoCampo(dsTesta, cliente ? QStringLiteral("IdClienteTp") : QStringLiteral("IdFornitoreTp"));
    const QString conto = TestoCampo(dsTesta, cliente ? QStringLiteral("IdCliente") : QStringLiteral("IdFornitore"));
    IServiziRegistri *regole = ServiziRegistri();
    if (!regole)
        return;
    // Only a trovato of 0 means a rule applies. Starting from -1, a reading that leaves it
    // untouched counts as nothing found and the header keeps its discounts.
    std::array<double, 5> letti{};
    int trovato = -1;
    regole->LeggiScontiSI(TestoCampo(dsTesta, QStringLiteral("_IdAttivita")), tp, conto,
                          TestoCampo(dsTesta, QStringLiteral("IdDivisa")), DataCampo(dsTesta, QStringLiteral("DataDocumento")),
                          TotMerce, DecValore, letti[0], letti[1], letti[2], letti[3], letti[4], trovato);
    if (trovato != 0)
        return;
    // Both flags start true and one differing position is enough to drop them. A header of 10, 5,
    // 0, 0, 0 against the same five values keeps uguali true, and the method ends without a
    // question or a write.
    bool uguali = true;
    bool testaSenzaSconti = true;
    for (int i = 0; i < 5; ++i) {
        const double testa = NumeroCampo(dsTesta, QStringLiteral("Sconto%1").arg(i + 1));
        uguali = uguali && ConfrontaValori(6, testa, letti[i]) == 0;
        testaSenzaSconti = testaSenzaSconti && ConfrontaValori(6, testa, 0) == 0;
    }
    if (uguali)
        return;
    // With TipoOp 0 and five zeros on the header the new discounts go in silently, as nothing
    // entered earlier is lost. With TipoOp 1 the same header leads to the question, and any answer
    // but yes leaves the document as it was.
    if (TipoOp != 0 || !testaSenzaSconti) {
        if (MostraMessaggio(QStringLiteral("Gli sconti di testa sono cambiati. Si vuole aggiornare il documento ? "),
                            mtConfirmation, mbYes | mbNo, 0) != mrYes)
            return;
    }
    // Done only after the question, so that a refusal does not leave the header in edit.
    PreparaScrittura(dsTesta);
    regole->AssegnaSconti(dsTesta, QStringLiteral("Sconto"), letti[0], letti[1], letti[2], letti[3], letti[4], true);
}

// Copies the five row discounts kept on the account to a row that carries no product. Every
// condition that fails ends the method quietly with the row's discounts unchanged.
void TDMISBas::AssegnaScontiCliForRigoNoProd(const TTipoRigoDoc &TR, const QString &IdContoTp, const QString &IdConto,
                                             TDataSet *dsRighe)
{
    // The row must already be in edit, because this method never opens it. A product row is
    // refused unless it is also marked FlVociRecSpesa: FlProdotto with FlVociRecSpesa goes on,
    // FlProdotto alone stops here.
    if (ConfigPrezzi("SBAS", "01", "FlAppScRigoClFo", 0) == 0 || !InModifica(dsRighe) || TR.FlClasseRigo == 2 ||
        (TR.FlProdotto && !TR.FlVociRecSpesa))
        return;
    // Trimmed and put in capitals, so " cl" is found as CL. A type outside the four below leaves
    // conti null and the row untouched.
    const QString tp = IdContoTp.trimmed().toUpper();
    TXlkTable *conti = nullptr;
    // CL and FO are looked up in the shared base module, which may be absent; CP and FP come from
    // this module's own lookups.
    if (tp == QLatin1String("CL"))
        conti = DMIBase ? ApriLookup(DMIBase->Lookup(QStringLiteral("lkClienti"))) : nullptr;
    else if (tp == QLatin1String("FO"))
        conti = DMIBase ? ApriLookup(DMIBase->Lookup(QStringLiteral("lkFornitori"))) : nullptr;
    else if (tp == QLatin1String("CP"))
        conti = LkClientiProvv();
    else if (tp == QLatin1String("FP"))
        conti = lkFornitoriProvv();
    // Locate moves the lookup to the account, and the discounts below are read from that current
    // record.
    if (!conti || !conti->Locate(QStringLiteral("IdConto"), IdConto, {}))
        return;
    std::array<double, 5> sconti{};
    for (int i = 0; i < 5; ++i)
        sconti[i] = NumeroCampo(conti, QStringLiteral("ScontoRigo%1").arg(i + 1));
    if (IServiziRegistri *regole = ServiziRegistri())
        regole->AssegnaSconti(dsRighe, QStringLiteral("Sconto"), sconti[0], sconti[1], sconti[2], sconti[3], sconti[4],
                              false);
}

// Tells whether the account has codes of its own for the product, not whether one was chosen: a
// cancelled dialog still gives true. The record is written only when there are several codes and
// the user picks one; with exactly one code nothing is written here.
bool TDMISBas::SelArticoloCliForDoc(TDataSet *dsDati, const QString &IdContoTp, const QString &IdConto,
                                    const QString &IdProdotto, const QString &DsCodProdotto)
{
    if (!dsDati || IdContoTp.trimmed().isEmpty() || IdConto.trimmed().isEmpty() || IdProdotto.trimmed().isEmpty())
        return false;
    // The codes are copied out so that the shared query is already closed when the modal dialog
    // starts.
    std::vector<TCodiceCliFor> codici;
    {
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiArtCliFor"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("IdContoTp")).SetAsString(IdContoTp);
        q->Params.ParamByName(QStringLiteral("IdConto")).SetAsString(IdConto);
        q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(IdProdotto);
        q->Open();
        TChiudiPrezzi chiudi{q};
        for (; !q->Eof(); q->Next())
            codici.push_back({TestoCampo(q, QStringLiteral("DsCodProdotto")), TestoCampo(q, QStringLiteral("DsProdotto"))});
    }
    if (codici.size() > 1) {
        QStringList voci;
        // The entries follow the order of codici, which is why the dialog's index can be used
        // directly on the vector. Sorting or filtering one of the two alone would pick the wrong
        // code.
        for (const TCodiceCliFor &c : codici)
            voci << c.Codice + QChar(1) + c.Descrizione;
        std::unique_ptr<TFDlgSingleSel> dlg(CreaDialogo<TFDlgSingleSel>(nullptr));
        dlg->InitForm(QStringLiteral("Selezione prodotti"), voci, 2, DsCodProdotto);
        // The chosen code's own fields: a code or a description holding "," stays whole.
        if (dlg->exec() == QDialog::Accepted && dlg->IndiceSelezionato() >= 0 &&
            dlg->IndiceSelezionato() < static_cast<int>(codici.size())) {
            const TCodiceCliFor &scelto = codici.at(dlg->IndiceSelezionato());
            // Put in edit only once a choice is confirmed, so cancelling leaves the record's state
            // as it was.
            PreparaScrittura(dsDati);
            dsDati->FieldByName(QStringLiteral("DsCodProdotto"))->SetAsString(scelto.Codice);
            dsDati->FieldByName(QStringLiteral("Descrizione"))->SetAsString(scelto.Descrizione);
        }
    }
    return !codici.empty();
}

// Fills the account's code and description on a row being edited. The unit of measure is settled
// first from the barcode, then the code is searched, exact match before any other.
void TDMISBas::AssegnaArticoloCliForDoc(TDataSet *dsRigheDoc, const QString &IdContoTp, const QString &IdConto,
                                        const QString &IdProdotto, const QString &DsCodProdotto)
{
    if (!InModifica(dsRigheDoc))
        return;
    if (!DsCodProdotto.isEmpty()) {
        IServiziContabilita *contabilita = ServiziContabilita();
        // The unit changes only when the point of sale module exists and handles units by barcode.
        // The row's present unit is handed over with the code, and whatever comes back replaces
        // it.
        if (IDMIBPos *pos = contabilita ? contabilita->Pos() : nullptr; pos && pos->GestioneBarcodeUM()) {
            TField *um = dsRigheDoc->FieldByName(QStringLiteral("IdUm"));
            um->SetAsString(pos->LeggiUMBarcode(IdContoTp, IdConto, IdProdotto, DsCodProdotto, um->AsString()));
        }
    }
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTestArtCliFor"));
    // Rebuilds the statement on the shared query and leaves it open on its first record, which the
    // caller then reads. Sorting by KArtCF makes that the record with the lowest key, so the same
    // data give the same choice each time.
    auto leggi = [&](bool conCodice) {
        q->Close();
        q->SetCommandText(QStringLiteral("SELECT DsCodProdotto, DsProdottoCF AS DsProdotto FROM ArticoliCliFor WHERE FlUtilizzo = 0 "
                                         "AND IdContoTp = ") +
                          QuotedStrN(IdContoTp) + QStringLiteral(" AND IdConto = ") + QuotedStrN(IdConto) +
                          (conCodice ? QStringLiteral(" AND DsCodProdotto = ") + QuotedStrN(DsCodProdotto) : QString()) +
                          QStringLiteral(" AND IdProdotto = ") + QuotedStrN(IdProdotto) + QStringLiteral(" ORDER BY KArtCF"));
        q->Open();
        return !q->Eof();
    };
    // Declared before the readings and alive to the end of the method, as the found record is
    // still read from the open query below.
    TChiudiPrezzi chiudi{q};
    // A given code that the account does not have falls back to the account's first code for the
    // product. An empty code skips the first reading and goes straight to the second.
    const bool trovato = (!DsCodProdotto.isEmpty() && leggi(true)) || leggi(false);
    if (trovato) {
        dsRigheDoc->FieldByName(QStringLiteral("DsCodProdotto"))->SetAsString(TestoCampo(q, QStringLiteral("DsCodProdotto")));
        dsRigheDoc->FieldByName(QStringLiteral("Descrizione"))->SetAsString(TestoCampo(q, QStringLiteral("DsProdotto")));
    } else {
        // Only the code is emptied; the description already on the row stays.
        dsRigheDoc->FieldByName(QStringLiteral("DsCodProdotto"))->SetAsString(QString());
    }
}

// Builds the search of the minimum price in the wanted unit or the product's first unit, and in
// the document's or the accounting currency. InUmA and InDivG mark the prices that still need
// converting, and the sort puts those last, with the unit weighing more than the currency.
QString TDMISBas::TestoXSQLCheckLisMin(bool SQLServer)
{
    const QString select = QStringLiteral(
        "SELECT\n"
        " CASE WHEN D.IdUm = A.IdUM1 AND A.IdUm1 <> @IdUm THEN 1 ELSE 0 END InUmA,\n"
        " CASE WHEN T.IdDivisa = @IdDivisaGes AND @IdDivisaGes <> @IdDivisa THEN 1 ELSE 0 END InDivG, D.IdUm,\n"
        " CASE WHEN T.IdDivisa = @IdDivisa THEN D.Prezzo ELSE 0 END AS PrezzoDiv,\n"
        " CASE WHEN T.IdDivisa = @IdDivisaGes THEN D.Prezzo ELSE 0 END AS PrezzoDG\n"
        "FROM Listini T\n"
        "INNER JOIN LIstiniD D ON ( D.KListino = T.KListino AND @DataElab BETWEEN D.DataInizio AND D.DataFine )\n"
        "LEFT JOIN Articoli A ON ( A.IdProdotto = D.IdProdotto )\n"
        "WHERE T.IdListino = @IdListino AND ( T.IdDivisa = @IdDivisa OR T.IdDivisa = @IdDivisaGes )\n"
        " AND D.IdProdotto = @IdProdotto AND ( D.IdUm = @IdUm OR D.IdUm = A.IdUM1 )\n"
        "ORDER BY CASE WHEN D.IdUm = A.IdUM1 AND A.IdUm1 <> @IdUm THEN 1 ELSE 0 END,\n"
        " CASE WHEN T.IdDivisa = @IdDivisaGes AND @IdDivisaGes <> @IdDivisa THEN 1 ELSE 0 END");
    // The batch copies each parameter into a variable once, because the query uses several of them
    // repeatedly. In the other form @IdListino has to be replaced before the general change of "@"
    // to ":", or its parameter would not be called IdListinoMin.
    if (SQLServer)
        return QStringLiteral("DECLARE @IdListino Nvarchar( 3 )\nDECLARE @IdDivisa Nvarchar( 3 )\n"
                              "DECLARE @IdDivisaGes Nvarchar( 3 )\nDECLARE @DataElab DateTime\n"
                              "DECLARE @IdProdotto Nvarchar( 22 )\nDECLARE @IdUm Nvarchar( 3 )\n"
                              "SET @IdListino = :IdListinoMin\nSET @IdDivisa = :IdDivisa\n"
                              "SET @IdDivisaGes = :IdDivisaGes\nSET @DataElab = :DataElab\n"
                              "SET @IdProdotto = :IdProdotto\nSET @IdUm = :IdUm\n") +
               select;
    // Without batches: each variable is its parameter, the list's under the batch's parameter name.
    return QString(select).replace(QStringLiteral("@IdListino"), QStringLiteral(":IdListinoMin")).replace(QLatin1Char('@'),
                                                                                                        QLatin1Char(':'));
}

// Gives false only when the price is below the minimum and FlBloccoLisMin is set. The warning
// depends on FlVisMsg alone, so a price may be reported and still accepted. No configured list, or
// no price found in it, counts as accepted.
bool TDMISBas::CheckPrezzoListinoMinimo(const QString &IdDivisa, const QString &IdProdotto, const QString &IdUm,
                                        TDateTime DataElab, double Prezzo, double Cambio, double FattConvProd,
                                        TKFormati *LFormati, bool VisPrezzo, bool FlVisMsg)
{
    const QString listino = ConfigTestoPrezzi("SBAS", "03", "IdListinoMinimo").trimmed();
    if (listino.isEmpty())
        return true;
    const TKFormati &formati = LFormati ? *LFormati : Formati();
    const int decPrezzo = formati.GetDecimali(fnPrezzoES);
    double minimo = 0;
    bool inUmA = false, inDivG = false;
    {
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckLisMin"));
        // A query without a connection gets the text without the batch.
        const bool sqlServer = q->SQLConnection() && q->SQLConnection()->TipoDataBase() == tdbSQLServer;
        q->Close();
        q->SetCommandText(TestoXSQLCheckLisMin(sqlServer));
        q->Params.ParamByName(QStringLiteral("IdListinoMin")).SetAsString(listino);
        q->Params.ParamByName(QStringLiteral("IdDivisa")).SetAsString(IdDivisa);
        q->Params.ParamByName(QStringLiteral("IdDivisaGes")).SetAsString(IdMonetaConto(0));
        q->Params.ParamByName(QStringLiteral("DataElab")).SetAsDateTime(DataElab);
        q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(IdProdotto);
        q->Params.ParamByName(QStringLiteral("IdUm")).SetAsString(IdUm);
        q->Open();
        TChiudiPrezzi chiudi{q};
        // The statement sorts the best match first, so the first price other than 0 wins and rows
        // priced 0 are passed over. The flags are taken inside the loop because Next moves on
        // before the condition is tested again.
        for (; !q->Eof() && minimo == 0; q->Next()) {
            const double prezzoDiv = NumeroCampo(q, QStringLiteral("PrezzoDiv"));
            const double prezzoDG = NumeroCampo(q, QStringLiteral("PrezzoDG"));
            minimo = prezzoDiv != 0 ? prezzoDiv : prezzoDG;
            if (minimo != 0) {
                inUmA = InteroCampo(q, QStringLiteral("InUmA")) == 1;
                inDivG = InteroCampo(q, QStringLiteral("InDivG")) == 1;
            }
        }
    }
    if (minimo == 0)
        return true;
    // Brings a price in the product's first unit to the row's unit: a minimum of 2.50 with a
    // factor of 12 becomes 30.00. This comes before the currency conversion, which then works on
    // the price of the right unit.
    if (inUmA && FattConvProd != 1)
        minimo = Arrotonda(decPrezzo, minimo * FattConvProd);
    if (inDivG)
        minimo = ConvertiDaMonetaConto(IdDivisa, decPrezzo, minimo, Cambio, DataElab);
    // Compared at the decimals of the price; a price equal to the minimum is not below it.
    const bool sotto = ConfrontaValori(decPrezzo, Prezzo, minimo) < 0;
    if (FlVisMsg && sotto) {
        QString testo = QStringLiteral("Il prezzo è inferiore al listino minimo");
        if (VisPrezzo)
            testo += QStringLiteral(" (") + FormatFloat(formati.GetDisplay(fnPrezzoES), minimo) + QLatin1Char(')');
        MostraMessaggio(testo, mtWarning, mbOK);
    }
    return !(sotto && ConfigPrezzi("SBAS", "03", "FlBloccoLisMin", 0) != 0);
}

// True means that a zero price has to be signalled. Which rows count depends on the document kind,
// and for several kinds on a configuration switch too.
bool TDMISBas::DocsControllaPrezzo(short TipoDocumento, const QString &IdProdotto, bool Controlla, double Prezzo)
{
    // A price that differs from 0 within six decimals ends the test at once.
    if (!Controlla || ConfrontaValori(6, Prezzo, 0) != 0)
        return false;
    bool prodotto = false;
    // Without a product code, kinds 1, 13 and 21 signal straight away. The other kinds go on with
    // prodotto false, so a kind 2 row gives false while kind 20 still depends only on its switch.
    if (!IdProdotto.trimmed().isEmpty())
        prodotto = !MBASTestProdotto(1, IdProdotto);
    else if (TipoDocumento == 1 || TipoDocumento == 13 || TipoDocumento == 21)
        return true;
    // The last argument is the answer when the configuration has no value: off for kinds 0 and 10,
    // on for 2, 4, 12, 20 and 101. Kinds not listed signal the zero price.
    switch (TipoDocumento) {
    case 0: return prodotto && ConfigPrezzi("SVEN", "01", "FlControlloPrezzo", 0) != 0;
    case 1:
    case 6:
    case 11: return prodotto;
    case 2: return prodotto && ConfigPrezzi("SORC", "01", "FlControlloPrezzo", 1) != 0;
    case 4: return prodotto && ConfigPrezzi("SOFC", "01", "FlControlloPrezzo", 1) != 0;
    case 10: return prodotto && ConfigPrezzi("SORF", "01", "FlControlloPrezzo", 0) != 0;
    case 12: return prodotto && ConfigPrezzi("SORF", "01", "FlControlloPrezzoORD", 1) != 0;
    case 20: return ConfigPrezzi("SCLV", "01", "FlControlloPrezzo", 1) != 0;
    case 101: return ConfigPrezzi("SPAR", "01", "FlControlloPrezzo", 1) != 0;
    default: return true;
    }
}

// Derives the two unit prices from the row amounts, so they include whatever those amounts
// include: 100 over a quantity of 3 with 2 decimals gives 33.33.
void TDMISBas::CalcolaPrezzi(TDataSet *ADataSet, const QString &AImportoNetto, const QString &AImportoNettissimo,
                             const QString &AQuantita, int ANumDecP)
{
    if (!ADataSet)
        return;
    double netto = 0, nettissimo = 0;
    const double quantita = NumeroCampo(ADataSet, AQuantita);
    if (ConfrontaValori(6, quantita, 0) != 0) {
        netto = Arrotonda(ANumDecP, NumeroCampo(ADataSet, AImportoNetto) / quantita);
        nettissimo = Arrotonda(ANumDecP, NumeroCampo(ADataSet, AImportoNettissimo) / quantita);
    }
    // Written even when the quantity is 0, so that both prices become 0 instead of keeping those
    // of an earlier quantity.
    ADataSet->FieldByName(QStringLiteral("_PrezzoNetto"))->SetAsFloat(netto);
    ADataSet->FieldByName(QStringLiteral("_PrezzoNN"))->SetAsFloat(nettissimo);
}

// True only for the country code IT, compared in capitals. The code XX makes the method read the
// country from the customer's record; a customer not found, or no database, gives false.
bool TDMISBas::ProdottiAA_ClienteSoggetto(const QString &IdCliente, int /*IdDestinazione*/, const QString &IdIsoCli)
{
    QString iso = IdIsoCli.trimmed();
    if (iso == QLatin1String("XX")) {
        TXDatabase *db = Database();
        if (!db)
            return false;
        // A query of its own, so no shared query of the module is disturbed.
        TXSQLDataSet q;
        q.SetSQLConnection(db);
        q.SetCommandText(QStringLiteral("SELECT IdIso FROM Clienti WHERE IdConto = ") + QuotedStrN(IdCliente));
        q.Open();
        iso = q.Eof() ? QString() : TestoCampo(&q, QStringLiteral("IdIso")).trimmed();
        q.Close();
    }
    return iso == QLatin1String("IT");
}

// Kind 0 gives the totals of delivery notes and kind 1 those of invoices, opened if need be. Null
// comes back for other kinds, without the sales module, or when the dataset is not a lookup table,
// so the caller has to test it.
TXlkTable *TDMISBas::LkTotaliDocVendita(int TipoDoc)
{
    TDMISVen *ven = DMISVen();
    if (!ven || (TipoDoc != 0 && TipoDoc != 1))
        return nullptr;
    auto *lk = dynamic_cast<TXlkTable *>(
        ven->DataSetModulo(TipoDoc == 0 ? QStringLiteral("lkBolleCliTot") : QStringLiteral("lkFattureCliTot")));
    if (lk && !lk->Active())
        lk->Open();
    return lk;
}

// The calculation belongs to the sales module; without it the header stays as it is.
void TDMISBas::ProdottiAA_CalcolaPagamento(TDataSet *Testa, bool FlRichiedi)
{
    if (TDMISVen *ven = DMISVen())
        ven->ProdottiAA_CalcolaPagamento(Testa, FlRichiedi);
}

bool TDMISBas::IsTipoRigoProvvisorio(int ATipoDocumento, int ATipoRigo)
{
    return IsTipoRigoProvvisorioDoc(ATipoDocumento, ATipoRigo);
}
