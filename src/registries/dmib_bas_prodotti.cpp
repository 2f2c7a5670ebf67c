// Products on document rows: the check of a code entered, the search of the product behind a
// code, a barcode or an account's item code (decoding in-store barcodes first), the highest series
// of a document type, and the apparel module's product and season questions.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"

#include <cmath>

using namespace BbasComune;

namespace
{

// Which accounts an account code search looks at.
enum class TAmbitoCodice {
    Conto,          // the type and account given (an empty account: the rows without one)
    FornitoreQuals, // any supplier
};

// The binding of a text parameter: an empty text is a text, never NULL.
void LegaTesto(TParams &params, const char *nome, const QString &valore)
{
    // The type is set here whatever the caller passes, and a null QString is replaced by "" so
    // that the bound value can be compared with = in SQL, where a NULL would match no row.
    TParam &p = params.ParamByName(QLatin1String(nome));
    p.DataType = ftWideString;
    p.SetAsString(valore.isNull() ? QStringLiteral("") : valore);
}

// The digits of a field as a number, the decimal point put before the last `decimali`
// characters; 0 when they do not read as a number.
double NumeroCampo(QString parte, int decimali)
{
    if (decimali > 0) {
        while (parte.size() < decimali)
            parte.prepend(QLatin1Char('0'));
        parte.insert(parte.size() - decimali, QLatin1Char('.'));
    }
    bool ok = false;
    const double v = parte.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

} // namespace

// Returns true when the code can be used on a document of that date. Each refusal shows its own
// warning before returning false, so the caller needs no message of its own. A caller's TArticoli
// is used in place of the lookup and has its cursor moved to the product found.
bool TDMIBbas::TestProdotto(TDataSet *TArticoli, const QString &Codice, TDateTime DataDoc, bool FlProvvisorio)
{
    // Two forms of the same wording: the capitalised one opens a sentence, the lower case one goes
    // inside it.
    const QString L = FlProvvisorio ? QStringLiteral("Prodotto provvisorio") : QStringLiteral("Prodotto");
    const QString l = L.toLower();
    TDataSet *articoli = TArticoli;
    if (!articoli)
        articoli = FlProvvisorio ? static_cast<TDataSet *>(Lookup(QStringLiteral("LkArticoliProvv")))
                                 : static_cast<TDataSet *>(Lookup(QStringLiteral("lkArticoli")));
    ApriAggiornaDataSet(*articoli);
    // An empty code is refused without a search. After a successful Locate the cursor stays on the
    // product, and the field reads below depend on that row.
    if (Codice.isEmpty() || !articoli->Locate(QStringLiteral("IdProdotto"), Codice, {})) {
        MostraAvviso(QStringLiteral("Codice ") + l + QStringLiteral(" <") + Codice + QStringLiteral("> non valido."));
        return false;
    }
    const int stato = Intero(articoli, QStringLiteral("FlStato"));
    // An obsolete product is refused from the day its state changed, that day included, with the
    // times of day ignored. If it changed on 10 March, a document of 9 March still passes, without
    // a message, and one of 10 March is refused.
    if (stato == 1 && DateOf(Data(articoli, QStringLiteral("DataCambioStato"))) <= DateOf(DataDoc)) {
        QString testo = QStringLiteral("Il ") + l + QStringLiteral(" <") + Codice + QStringLiteral("> risulta obsoleto.");
        const QString alternativo = Testo(articoli, QStringLiteral("IdProdottoAlt")).trimmed();
        if (!alternativo.isEmpty())
            testo += QStringLiteral("\nUtilizzare codice alternativo: ") + alternativo;
        MostraAvviso(testo);
        return false;
    }
    if (FlProvvisorio) {
        // FindField is used because the column may not be in the dataset received; without it the
        // check is skipped. A filled date means the provisional product has already been defined.
        TField *definito = articoli->FindField(QStringLiteral("DataDefStato"));
        if (definito && !definito->IsNull()) {
            MostraAvviso(QStringLiteral("Il ") + l + QStringLiteral(" <") + Codice +
                         QStringLiteral("> è già stato definito."));
            return false;
        }
    }
    // States 2 and 3 only inform the user; the product is still accepted.
    if (stato == 2)
        MostraInformazione(L + QStringLiteral(" < ") + Codice + QStringLiteral(" > ") + QStringLiteral(" in esaurimento."));
    else if (stato == 3)
        MostraInformazione(L + QStringLiteral(" < ") + Codice + QStringLiteral(" > ") + QStringLiteral(" in revisione."));
    return true;
}

// The account code search: the product of the first row of ArticoliCliFor with the code among the
// item codes (barcode false) or the barcodes of the accounts asked; empty when none, or after a
// warning on an error.
static QString CercaCodiceConto(TXQuery &q, const QString &codice, TAmbitoCodice ambito, const QString &tipo,
                                const QString &conto, bool barcode, int &utilizzo)
{
    // Cleared first, so that a value left by an earlier search can't be taken for this one's when
    // nothing is found.
    utilizzo = 0;
    QString condizione = QStringLiteral("WHERE DsCodProdotto = ") + QuotedStrN(codice);
    if (ambito == TAmbitoCodice::FornitoreQuals)
        condizione += QStringLiteral(" AND IdContoTp = 'FO'");
    else
        condizione += QStringLiteral(" AND IdContoTp = ") + QuotedStrN(tipo) +
                      (conto.isEmpty() ? QStringLiteral(" AND IdConto = ''")
                                       : QStringLiteral(" AND IdConto = ") + QuotedStrN(conto));
    try {
        q.Close();
        // TipoCodice separates the two uses of the table: 0 marks an item code, any other value a
        // barcode.
        q.SetSQL(QStringList{QStringLiteral("SELECT IdProdotto, FlUtilizzo FROM ArticoliCliFor "), condizione,
                             barcode ? QStringLiteral(" AND TipoCodice <> 0") : QStringLiteral(" AND TipoCodice = 0")});
        q.Open();
        QString prodotto;
        if (!q.IsEmpty()) {
            prodotto = Testo(&q, QStringLiteral("IdProdotto"));
            utilizzo = Intero(&q, QStringLiteral("FlUtilizzo"));
        }
        q.Close();
        return prodotto;
    } catch (const std::exception &e) {
        q.Close();
        MostraAvviso(TestoEccezione(e));
        return QString();
    }
}

// Cuts the code into parts following a structure of up to eight fields and stores them in Dati.
// Returns false, with Dati untouched, when no structure exists or the code is already registered.
// It doesn't clear Dati, so the caller must initialise it first, and it lets exceptions out to the
// caller.
bool TDMIBbas::DecodificaBarcode(const QString &Codice, const QString &TipoConto, const QString &Conto,
                                 TDatiBarcode &Dati)
{
    // The structure: the supplier's own, when the point of sale manages them and he has one; else
    // the general kind the second character names.
    TXSQLDataSet *struttura = nullptr;
    if (ModuloAttivo(QStringLiteral("BPOS")) && TipoConto.trimmed().compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0 &&
        !Conto.isEmpty()) {
        struttura = SQL(QStringLiteral("XSQLLeggiTpBCFor"));
        struttura->Close();
        LegaTesto(struttura->Params, "IdFornitore", Conto);
        struttura->Open();
        if (struttura->IsEmpty()) {
            struttura->Close();
            // Back to null, so that a supplier without a structure of his own falls through to the
            // general one.
            struttura = nullptr;
        }
    }
    if (!struttura) {
        // A second character from 0 to 9 gives the kind: "2412345" asks for kind 4. A
        // single-character code, or a second character that isn't a digit, asks for kind 0.
        const QChar secondo = Codice.size() > 1 ? Codice.at(1) : QChar();
        const int tipo = secondo >= QLatin1Char('0') && secondo <= QLatin1Char('9') ? secondo.unicode() - '0' : 0;
        struttura = SQL(QStringLiteral("XSQLLeggiTpBC"));
        struttura->Close();
        struttura->Params.ParamByName(QStringLiteral("IdTipoBarcode")).SetAsInteger(tipo);
        struttura->Open();
        if (struttura->IsEmpty()) {
            struttura->Close();
            return false;
        }
    }
    struct TCampo {
        int Tipo, Posizione, Lunghezza;
    };
    // The eight slots are copied out so that the dataset can be closed before the next query and
    // the decoding.
    std::array<TCampo, 8> campi{};
    for (int i = 0; i < 8; ++i) {
        // Two-digit suffix of the column names: i = 0 gives "01", so the first slot reads
        // TipoCampo01, PosizioneCampo01 and LenCampo01.
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        campi[size_t(i)] = {Intero(struttura, QStringLiteral("TipoCampo") + n),
                            Intero(struttura, QStringLiteral("PosizioneCampo") + n),
                            Intero(struttura, QStringLiteral("LenCampo") + n)};
    }
    struttura->Close();

    // A code that is already a product's, a barcode or an item code is never read as a structure:
    // the five searches in one statement.
    TXSQLDataSet *registrato = SQL(QStringLiteral("XSQLCodiceRegistrato"));
    registrato->Close();
    LegaTesto(registrato->Params, "Codice", Codice);
    LegaTesto(registrato->Params, "IdContoTp", TipoConto);
    LegaTesto(registrato->Params, "IdConto", Conto);
    registrato->Open();
    const bool giaCodice = Intero(registrato, QStringLiteral("Registrato")) != 0;
    registrato->Close();
    if (giaCodice)
        return false;

    // Slots are applied in order, so if two have the same type the later one wins.
    for (const TCampo &c : campi) {
        // Positions count from 1. Slots of type 0 or 10, with no valid position or length, or
        // starting past the end of the code are skipped.
        if (c.Tipo == 0 || c.Tipo == 10 || c.Posizione < 1 || c.Lunghezza < 1 || c.Posizione > Codice.size())
            continue;
        // mid counts from 0, hence the - 1, and stops at the end of the code: position 8 and
        // length 5 on a 10-character code give 3 characters.
        const QString parte = Codice.mid(c.Posizione - 1, c.Lunghezza);
        if (parte.isEmpty())
            continue;
        switch (c.Tipo) {
        case 1: Dati.CodArticolo = parte; break;
        case 2: Dati.BarcodeArticolo = parte; break;
        case 3: Dati.ArticoloCliFor = parte; break;
        case 4: Dati.IdVariante = parte; break;
        case 5: Dati.IdGruppo = parte; break;
        case 6: Dati.IdLotto = parte; break;
        // The quantity is written in thousandths: "01250" is 1250 / 1000 = 1.25, then rounded to
        // the decimals set for quantities.
        case 7: Dati.Quantita = Arrotonda(Formati().GetDecimali(fnQuantita), NumeroCampo(parte, 0) / 1000.0); break;
        case 8: {
            // The price has no fixed scale: its last digits are decimals, as many as the format
            // sets. With 2 decimals "01250" is 12.50.
            const int decimali = Formati().GetDecimali(fnValoreIT);
            Dati.Prezzo = Arrotonda(decimali, NumeroCampo(parte, decimali));
            break;
        }
        case 99: Dati.IdBarcode = parte; break;
        default: break;
        }
    }
    return true;
}

// Tries the searches in the order given by OrdineRicerca and stops at the first that finds a
// product. When none does it returns the code searched for, which may be a part taken from the
// barcode, so a returned text is no proof that the product exists.
QString TDMIBbas::CercaProdotto(TDataSet *TArticoli, TDataSet *, TXQuery *QAppo, const QString &Prodotto,
                                const QString &TipoConto, const QString &Conto, const std::array<int, 4> &OrdineRicerca,
                                TDatiBarcode *DatiBarcode)
{
    QString codice = Prodotto;
    if (DatiBarcode) {
        DatiBarcode->Inizializza();
        // With FlCtrlBarcode at 0 any code is tried as a structured barcode; otherwise only those
        // starting with 2.
        if (!Prodotto.isEmpty() && (Config(QStringLiteral("BPOS"), QStringLiteral("01"), QStringLiteral("FlCtrlBarcode"), 0) == 0 ||
                                    Prodotto.startsWith(QLatin1Char('2')))) {
            try {
                // The result isn't needed: when nothing is decoded the three codes below stay
                // empty and the search uses the text as entered.
                DecodificaBarcode(Prodotto, TipoConto, Conto, *DatiBarcode);
            } catch (const std::exception &e) {
                MostraAvviso(TestoEccezione(e));
                // Drops whatever had been decoded before the error, so that no partial data
                // reaches the caller.
                DatiBarcode->Inizializza();
            }
            // The first part filled replaces the code to search, in this order of precedence. If
            // the barcode held only other data, such as a quantity, the whole code is searched and
            // that data stays in DatiBarcode.
            for (const QString *c : {&DatiBarcode->CodArticolo, &DatiBarcode->BarcodeArticolo, &DatiBarcode->ArticoloCliFor})
                if (!c->isEmpty()) {
                    codice = *c;
                    break;
                }
        }
    }

    TXQuery &q = QAppo ? *QAppo : *Query(QStringLiteral("qTemp"));
    TDataSet *articoli = TArticoli ? TArticoli : static_cast<TDataSet *>(Lookup(QStringLiteral("lkArticoli")));
    QString trovato;
    bool daCodifica = false;
    int utilizzo = 0;
    for (const int genere : OrdineRicerca) {
        // Set on each turn, so after the loop it tells whether the search that succeeded was one
        // on ArticoliCliFor; only then does utilizzo describe the product found.
        daCodifica = genere >= 2 && genere <= 4;
        switch (genere) {
        case 1:
            // With this module the code is first read as a base code: the highest IndiceRevisione
            // among the products not obsolete is taken.
            if (ModuloAttivo(QStringLiteral("SPVP"))) {
                try {
                    q.Close();
                    q.SetSQL(QStringList{QStringLiteral("SELECT IdProdotto, IndiceRevisione FROM Articoli "),
                                         QStringLiteral("WHERE IdProdottoBase = ") + QuotedStrN(codice) +
                                             QStringLiteral(" AND FlStato <> 1"),
                                         QStringLiteral("ORDER BY IndiceRevisione DESC")});
                    q.Open();
                    if (!q.IsEmpty())
                        trovato = Testo(&q, QStringLiteral("IdProdotto"));
                    q.Close();
                } catch (const std::exception &e) {
                    q.Close();
                    MostraAvviso(TestoEccezione(e));
                }
            }
            // Reached without the module, and also when the base code search found nothing or
            // failed: the code is then looked up as a product's own.
            if (trovato.isEmpty() && !codice.isEmpty()) {
                ApriAggiornaDataSet(*articoli);
                if (articoli->Locate(QStringLiteral("IdProdotto"), codice, {}))
                    trovato = Testo(articoli, QStringLiteral("IdProdotto"));
            }
            break;
        case 2:
            trovato = CercaCodiceConto(q, codice, TAmbitoCodice::Conto, TipoConto, Conto, false, utilizzo);
            break;
        case 3:
            // Barcodes under type MG with an empty account come first; those of any supplier are
            // tried only when these give nothing.
            trovato = CercaCodiceConto(q, codice, TAmbitoCodice::Conto, QStringLiteral("MG"), QString(), true, utilizzo);
            if (trovato.isEmpty())
                trovato = CercaCodiceConto(q, codice, TAmbitoCodice::FornitoreQuals, QString(), QString(), true, utilizzo);
            break;
        case 4:
            trovato = CercaCodiceConto(q, codice, TAmbitoCodice::Conto, TipoConto, Conto, true, utilizzo);
            break;
        // Any other number, such as 0, is an empty place in the order and is passed over.
        default:
            break;
        }
        if (!trovato.isEmpty())
            break;
    }
    if (trovato.isEmpty())
        return codice;
    // FlEscludiObsoleti decides what an obsolete coding does: 0 returns the product silently, 2
    // informs and returns the code instead of the product, any other value informs and still
    // returns the product.
    if (daCodifica && utilizzo == 1) {
        const int escludi = Config(QStringLiteral("BPOS"), QStringLiteral("01"), QStringLiteral("FlEscludiObsoleti"), 0);
        if (escludi != 0) {
            MostraInformazione(QStringLiteral("Codifica <") + codice + QStringLiteral("> obsoleta per prodotto <") +
                               trovato + QLatin1Char('>'));
            if (escludi == 2)
                return codice;
        }
    }
    return trovato;
}

// Returns the highest series among the causals with FlUtilizzo 0. A result of 0 also stands for an
// unknown document type or a failed query.
int TDMIBbas::SerieMaxDocumenti(int TipoDoc)
{
    static const QHash<int, const char *> tabelle = {
        {0, "CausaliBolleCli"},     {1, "CausaliFattCli"},   {2, "CausaliOrdCli"},          {3, "CausaliPacking"},
        {4, "CausaliOffCli"},       {5, "CausaliPrevProd"},  {6, "CausaliVendita"},         {10, "CausaliBolleFor"},
        {11, "CausaliFattFor"},     {12, "CausaliOrdFor"},   {13, "CausaliFattAut"},        {14, "CausaliOffFor"},
        {15, "RDACausali"},         {16, "LPRCausali"},      {20, "CLVCausaliBolle"},       {21, "CLVCausaliFatture"},
        {22, "CLVCausaliOrdini"},   {34, "PRDCausaliBP"},    {101, "PACausaliParcelleProforma"}};
    const auto t = tabelle.constFind(TipoDoc);
    if (t == tabelle.constEnd())
        return 0;
    // For these four types the series is read from SerieRegistro. The alias in the SELECT gives
    // both columns the same name, so the read below is the same for all types.
    const bool registro = TipoDoc == 1 || TipoDoc == 11 || TipoDoc == 13 || TipoDoc == 21;
    TXQuery *q = Query(QStringLiteral("qMaxSerie"));
    try {
        q->Close();
        q->SetSQL(QStringList{QStringLiteral("SELECT MAX( ") +
                                  (registro ? QStringLiteral("SerieRegistro") : QStringLiteral("Serie")) +
                                  QStringLiteral(" ) AS Serie"),
                              QStringLiteral("FROM ") + QLatin1String(*t), QStringLiteral("WHERE FlUtilizzo = 0 ")});
        q->Open();
        const int serie = Intero(q, QStringLiteral("Serie"));
        q->Close();
        return serie;
    } catch (const std::exception &e) {
        // A company without the module of that type has no such causals.
        q->Close();
        MostraAvviso(QStringLiteral("Serie dei documenti non leggibili da ") + QLatin1String(*t) +
                     QStringLiteral(":\n") + TestoEccezione(e));
        return 0;
    }
}

// With TipoCTRL 0 asks whether the product has an IdSettore; with 1 it must also have a
// FlTipoGestionePrezzo other than 0. Any other TipoCTRL, a missing module, an empty code or an
// unknown product gives false, without a message.
bool TDMIBbas::MBASTestProdotto(int TipoCTRL, const QString &IdProdotto)
{
    if ((TipoCTRL != 0 && TipoCTRL != 1) || !ModuloAttivo(QStringLiteral("MBAS")) || IdProdotto.isEmpty())
        return false;
    TXlkTable *articoli = Lookup(QStringLiteral("lkArticoli"));
    if (!articoli->Locate(QStringLiteral("IdProdotto"), IdProdotto, {}))
        return false;
    if (Testo(articoli, QStringLiteral("IdSettore")).trimmed().isEmpty())
        return false;
    return TipoCTRL == 0 || Intero(articoli, QStringLiteral("FlTipoGestionePrezzo")) != 0;
}

// Returns 0 when seasons are not managed, 1 when the season check applies to the area, and 2 when
// they are managed but the check is off for the area or overridden by the user's option.
int TDMIBbas::VMTestStagione(TXAreaDoc AreaDoc)
{
    const QString mbas = QStringLiteral("MBAS"), uno = QStringLiteral("01");
    if (!ModuloAttivo(mbas) || Config(mbas, uno, QStringLiteral("FlGesStagione"), 0) == 0)
        return 0;
    QString chiave;
    switch (AreaDoc) {
    case ADVendite: chiave = QStringLiteral("FlCheckStVEN"); break;
    case ADAcquisti: chiave = QStringLiteral("FlCheckStACQ"); break;
    case ADOrdiniCli: chiave = QStringLiteral("FlCheckStORC"); break;
    case ADOrdiniFor: chiave = QStringLiteral("FlCheckStORF"); break;
    case ADMagazzino: chiave = QStringLiteral("FlCheckStMAG"); break;
    }
    // An area not listed in the switch leaves the key empty and counts as checked, with no setting
    // to turn it off.
    const bool controllo = chiave.isEmpty() || Config(mbas, uno, chiave, 0) != 0;
    if (!controllo)
        return 2;
    // The user's option is looked at only when the area is checked; "S" turns the 1 into a 2.
    return UtenteCorrente().Opzioni.Values(QStringLiteral("FlForzaStagione")).trimmed() == QLatin1String("S") ? 2 : 1;
}
