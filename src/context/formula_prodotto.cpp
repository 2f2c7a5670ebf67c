/*
 * Reads a product's detail settings through two small queries, and evaluates measure formulas
 * written as text. A formula is first loaded and split into its bracketed tokens, then each token
 * is turned into a number and the text, tokens and numbers go together to CalcolaEspressione.
 * Tokens and numbers are matched by position, so the two lists must keep the same length and
 * order. The settings object needs its connection before the first read, and the formula object
 * needs its formula before a calculation.
 */
#include "context/formula_prodotto.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/calc_express.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/query.h"
#include "data/sql_testo.h"

#include <vector>

namespace
{

// A field of the current row, 0 when the dataset lacks it or it is empty.
double NumeroCampo(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// A measure token: the name after "#", and the unit digit just before it (null without one).
struct TTokenMisura {
    QString Nome;
    QChar Cifra;
};

// "2#LAR" gives the name LAR and the digit 2; "LAR" and "#LAR" give LAR with no digit. Only the
// character next to "#" is taken, so "12#LAR" also gives 2.
TTokenMisura LeggiToken(const QString &token)
{
    const int p = int(token.indexOf(QLatin1Char('#')));
    if (p < 0)
        return {token, QChar()};
    return {token.mid(p + 1), p > 0 ? token.at(p - 1) : QChar()};
}

// CalcolaRisultato has a branch for each of these names: a name added here alone would pass
// CheckFormula and then raise an error in the calculation.
const char *const NomiMisure[] = {"LAR", "LUN", "ALT", "DIA", "SPE", "KES", "DEN"};

bool NomeMisura(const QString &nome)
{
    for (const char *n : NomiMisure)
        if (nome.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// --------------------------------------------------------------------------- product details

TXArticoloDettagli::TXArticoloDettagli(QObject *owner)
    : TXFactoryObject(owner), FQArticoli(std::make_unique<TXQuery>()),
      FQMagazzini(std::make_unique<TXQuery>())
{
    FQArticoli->SetSQL(QStringLiteral(
        "SELECT FlGesVarianti, FlGesGruppi, FlGesLotti, FlOrdLotti FROM Articoli WHERE IdProdotto = "
        ":IdProdotto"));
    FQMagazzini->SetSQL(
        QStringLiteral("SELECT FlUbicazioni FROM Magazzini WHERE IdMagazzino = :IdMagazzino"));
}

TXArticoloDettagli::~TXArticoloDettagli()
{
    FQArticoli->Close();
    FQMagazzini->Close();
}

void TXArticoloDettagli::Initialize(TXDatabase *ADatabase)
{
    FQArticoli->Close();
    FQMagazzini->Close();
    FQArticoli->SetDatabase(ADatabase);
    FQMagazzini->SetDatabase(ADatabase);
    // The same product code may have other settings on the new connection, so the next read must
    // query again.
    FLetti = false;
}

void TXArticoloDettagli::LeggiParametri(const QString &Prodotto, int Magazzino, int TipoCalcolo)
{
    if (FLetti && Prodotto == IdProdotto && Magazzino == IdMagazzino && TipoCalcolo == FlTipoCalcolo)
        return;
    // Back to the defaults first, so that a product not found does not keep the settings of the
    // previous one.
    FlVarianti = false;
    FlUbicazioni = false;
    FlLotti = false;
    FlTipoOrdinamento = -1;
    FQArticoli->Close();
    FQArticoli->ParamByName(QStringLiteral("IdProdotto"))->SetAsString(Prodotto);
    FQArticoli->Open();
    if (!FQArticoli->IsEmpty()) {
        FlVarianti = NumeroCampo(FQArticoli.get(), "FlGesVarianti") == 1;
        // At this point the flag only says that the product is managed by location; the warehouse
        // may still turn it off below.
        FlUbicazioni = NumeroCampo(FQArticoli.get(), "FlGesGruppi") == 1;
        FlLotti = NumeroCampo(FQArticoli.get(), "FlGesLotti") == 1;
        FlTipoOrdinamento = int(NumeroCampo(FQArticoli.get(), "FlOrdLotti"));
    }
    FQArticoli->Close();
    // For these calculation types both product and warehouse must use locations. A product without
    // them skips the second query, and an unknown warehouse counts as having none.
    if (FlUbicazioni && (TipoCalcolo == 0 || TipoCalcolo == 2)) {
        FQMagazzini->Close();
        FQMagazzini->ParamByName(QStringLiteral("IdMagazzino"))->SetAsInteger(Magazzino);
        FQMagazzini->Open();
        FlUbicazioni = !FQMagazzini->IsEmpty() && NumeroCampo(FQMagazzini.get(), "FlUbicazioni") == 1;
        FQMagazzini->Close();
    }
    // The key is stored for a product not found too, so asking for it again does not repeat the
    // query.
    IdProdotto = Prodotto;
    IdMagazzino = Magazzino;
    FlTipoCalcolo = TipoCalcolo;
    FLetti = true;
}

// --------------------------------------------------------------------------- measure formulas

TXFormulaProdotto::TXFormulaProdotto(QObject *owner) : TXFactoryObject(owner)
{
    // Qualified because a virtual call in a constructor does not reach an override in a derived
    // class anyway.
    TXFormulaProdotto::Clear();
}

TXFormulaProdotto::~TXFormulaProdotto() = default;

void TXFormulaProdotto::Clear()
{
    Formula.clear();
    FlUmPSpecifico = 0;
    PesoSpecifico = 0;
    FlUmMisure = 0;
    Larghezza = 0;
    Lunghezza = 0;
    Altezza = 0;
    Diametro = 0;
    Spessore = 0;
    ChiaveEsa = 0;
    ListaCampi.clear();
}

void TXFormulaProdotto::InitDatiFormula(const QString &IdFormula, const QString &AFormula,
                                        TDataSet *aDataSetValori)
{
    if (IdFormula.isEmpty() && AFormula.isEmpty())
        throw EXError(QStringLiteral(
            "Errore in inizializzazione formula: è necessario indicare il codice o la formula"));
    // The code wins when both are given: AFormula is then ignored.
    if (!IdFormula.isEmpty()) {
        TXDatabase *db = Database ? Database : DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        TXQuery q;
        // One text is read: the dictionary's descriptions of the column would go unused.
        q.UsaDizionario = false;
        q.SetDatabase(db);
        q.SetSQL(QStringLiteral("SELECT Formula FROM MisureFormule WHERE FlUtilizzo = 0 AND IdFormula = ") +
                 QuotedStrN(IdFormula));
        q.Open();
        if (q.IsEmpty())
            throw EXError(QStringLiteral("Il codice formula %1 non esiste o è obsoleto").arg(IdFormula));
        Formula = q.Fields().at(0)->AsString();
        q.Close();
    } else {
        Formula = AFormula;
    }
    // Turns the other decimal sign into the one in use: with a comma, "[LAR]*0.5" becomes
    // "[LAR]*0,5". It has to come before the tokens are taken, so that they match the final text
    // of the formula.
    const QChar separatore = FormatSettingsIT().DecimalSeparator;
    Formula.replace(separatore == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','), separatore);

    // "[LAR]*[2#LUN]" gives the tokens "LAR" and "2#LUN". A token that appears twice is listed
    // twice, and an opening bracket that is never closed ends the search.
    ListaCampi.clear();
    for (qsizetype inizio = Formula.indexOf(QLatin1Char('[')); inizio >= 0;
         inizio = Formula.indexOf(QLatin1Char('['), inizio + 1)) {
        const qsizetype fine = Formula.indexOf(QLatin1Char(']'), inizio + 1);
        if (fine < 0)
            break;
        ListaCampi << Formula.mid(inizio + 1, fine - inizio - 1);
    }

    // Without a dataset the measures keep the values they had, so a caller can set them by hand.
    // With one, a missing or empty column sets its measure to 0.
    if (aDataSetValori) {
        FlUmPSpecifico = int(NumeroCampo(aDataSetValori, "FlUmPSpecifico"));
        PesoSpecifico = NumeroCampo(aDataSetValori, "PesoSpecifico");
        FlUmMisure = int(NumeroCampo(aDataSetValori, "FlUmMisure"));
        Larghezza = NumeroCampo(aDataSetValori, "Larghezza");
        Lunghezza = NumeroCampo(aDataSetValori, "Lunghezza");
        Altezza = NumeroCampo(aDataSetValori, "Altezza");
        Diametro = NumeroCampo(aDataSetValori, "Diametro");
        Spessore = NumeroCampo(aDataSetValori, "Spessore");
        ChiaveEsa = NumeroCampo(aDataSetValori, "ChiaveEsagonale");
    }
}

// Uses none of the object's measures, so it can check a formula before any product is loaded.
bool TXFormulaProdotto::CheckFormula()
{
    std::vector<double> valori;
    valori.reserve(std::size_t(ListaCampi.size()));
    for (const QString &token : ListaCampi) {
        if (!NomeMisura(LeggiToken(token).Nome))
            return false;
        // The test values are 1, 2, 3 and so on by position. Being different and not zero, they
        // let "1/([LAR]-[LUN])" evaluate as 1/(1-2), where equal values would divide by zero.
        valori.push_back(double(valori.size() + 1));
    }
    double r = 0;
    return CalcolaEspressione(Formula, ListaCampi, valori, r);
}

double TXFormulaProdotto::CalcolaRisultato()
{
    std::vector<double> valori;
    valori.reserve(std::size_t(ListaCampi.size()));
    for (const QString &token : ListaCampi) {
        const TTokenMisura t = LeggiToken(token);
        const QString nome = t.Nome.toUpper();
        double v = 0;
        if (nome == QLatin1String("LAR"))
            v = Larghezza;
        else if (nome == QLatin1String("LUN"))
            v = Lunghezza;
        else if (nome == QLatin1String("ALT"))
            v = Altezza;
        else if (nome == QLatin1String("DIA"))
            v = Diametro;
        else if (nome == QLatin1String("SPE"))
            v = Spessore;
        else if (nome == QLatin1String("KES"))
            v = ChiaveEsa;
        else if (nome == QLatin1String("DEN"))
            v = PesoSpecifico;
        else
            throw EXError(QStringLiteral("Errore nella formula: presenza di campi non previsti"));
        // A token without a digit takes the measure as stored, whatever its unit.
        if (!t.Cifra.isNull()) {
            const char cifra = t.Cifra.toLatin1();
            // The density is converted only when the digit fits the stored unit: 7.85 with "6" and
            // FlUmPSpecifico 0 becomes 7850000, and 7850000 with "5" and FlUmPSpecifico 1 becomes
            // 7.85. Other pairs leave it unchanged.
            if (nome == QLatin1String("DEN")) {
                if (FlUmPSpecifico == 0 && cifra == '6')
                    v *= 1000000;
                else if (FlUmPSpecifico == 1 && cifra == '5')
                    v = Arrotonda(6, v / 1000000);
            } else {
                // Goes through millimetres, so each stored unit needs one factor and each
                // requested unit one divisor. A width of 1.5 with FlUmMisure 1 becomes 1500, and
                // "[2#LAR]" then divides by 10 and gives 150. The digit 1 keeps the millimetres.
                switch (FlUmMisure) {
                case 1: v *= 1000; break;
                case 10: v *= 100; break;
                case 100: v *= 10; break;
                default: break; // millimetres, or a unit the formula cannot know
                }
                if (cifra == '2')
                    v = Arrotonda(6, v / 10);
                else if (cifra == '3')
                    v = Arrotonda(6, v / 100);
                else if (cifra == '4')
                    v = Arrotonda(6, v / 1000);
            }
        }
        valori.push_back(v);
    }
    double r = 0;
    // A formula that fails to evaluate gives 0, which the caller cannot tell from a real result of
    // 0.
    return CalcolaEspressione(Formula, ListaCampi, valori, r) ? r : 0.0;
}

// The constructor sets only the query texts, so Initialize has to supply the connection before
// LeggiParametri is called.
std::unique_ptr<TXArticoloDettagli> CreaArticoloDettagli()
{
    return CreaFactory<TXArticoloDettagli>();
}

// The constructor leaves the object cleared: InitDatiFormula has to load the formula and its
// tokens before CheckFormula or CalcolaRisultato.
std::unique_ptr<TXFormulaProdotto> CreaFormulaProdotto()
{
    return CreaFactory<TXFormulaProdotto>();
}
