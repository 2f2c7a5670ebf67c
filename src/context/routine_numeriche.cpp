/*
 * Rounds and compares amounts on their decimal digits, and builds percentages, VAT splits and
 * currency conversions on that; display masks and code checks stand beside them. The public
 * rounding functions wrap helpers that take the name of the calling operation, so that an error
 * can name it. A value that is not finite raises EMathError in Controllato, which Ripassa calls
 * too. The currency rules read the company settings in ApplConfig and DatiProtCont, so their
 * answers change with those.
 */
#include "context/routine_numeriche.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/record_ditta.h"
#include "data/dataset.h"
#include "data/formati.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr TDateTime InizioEuro = 36161; // 1 January 1999

[[noreturn]] void ErroreCalcolo(const char *operazione, const QString &dettaglio)
{
    throw EMathError(QStringLiteral("Errore in <%1>: %2").arg(QLatin1String(operazione), dettaglio));
}

double Controllato(const char *operazione, double valore)
{
    if (!std::isfinite(valore))
        ErroreCalcolo(operazione, QStringLiteral("valore fuori dai limiti di calcolo"));
    return valore;
}

// The value rounded half away from zero to `decimali` decimals of its first 15 significant digits,
// as the amount shows in a mask, and then the double nearest that decimal.
double Ripassa(const char *operazione, int decimali, double valore)
{
    Controllato(operazione, valore);
    double r = 0;
    if (!ArrotondaCifre15(decimali, valore, r))
        ErroreCalcolo(operazione, QStringLiteral("valore fuori dai limiti di calcolo"));
    return r;
}

double ArrotondaIn(const char *operazione, int n, double valore)
{
    // Two passes: the first, to 7 decimals, absorbs the residue of earlier arithmetic, so that
    // 1.00499999999 becomes 1.005 and then 1.01 at 2 decimals instead of 1.00.
    return Ripassa(operazione, n, Ripassa(operazione, 7, valore));
}

double PotenzaDieci(const char *operazione, int n)
{
    return Controllato(operazione, std::pow(10.0, n));
}

double TroncaIn(const char *operazione, int n, double valore)
{
    const double p = PotenzaDieci(operazione, n);
    // The scaled value is rounded before truncation because the product may fall just short: 0.29
    // * 100 is 28.999999999999996 in binary and would be cut to 0.28.
    const double s = Ripassa(operazione, 7, Controllato(operazione, valore * p));
    return std::trunc(s) / p;
}

double EccessoIn(const char *operazione, int n, double valore)
{
    const double p = PotenzaDieci(operazione, n);
    const double s = Ripassa(operazione, 7, Controllato(operazione, valore * p));
    const double t = std::trunc(s);
    // A scaled value that is whole to 6 decimals counts as exact and is not raised; otherwise the
    // step goes away from zero, 1.231 to 1.24 and -1.231 to -1.24.
    if (ConfrontaValori(6, t, s) == 0)
        return t / p;
    return (s >= 0 ? t + 1 : t - 1) / p;
}

// Without decimals a percentage always reaches the next whole unit.
double ArrotondaPercentuale(const char *operazione, int n, double valore)
{
    return n != 0 ? ArrotondaIn(operazione, n, valore) : EccessoIn(operazione, 0, valore);
}

} // namespace

double Arrotonda(int n, double valore)
{
    return ArrotondaIn("Arrotonda", n, valore);
}

double Tronca(int n, double valore)
{
    return TroncaIn("Tronca", n, valore);
}

double ArrotondaEccesso(int n, double valore)
{
    return EccessoIn("ArrotondaEccesso", n, valore);
}

double ArrotondaMultiplo(int modo, int n, double valore, double multiplo)
{
    static const char *const op = "ArrotondaMultiplo";
    auto perModo = [&](int decimali, double v) {
        switch (modo) {
        case -1: return TroncaIn(op, decimali, v);
        case 0: return ArrotondaIn(op, decimali, v);
        case 1: return EccessoIn(op, decimali, v);
        default: return v;
        }
    };
    // The count of multiples is rounded by modo, then multiplied back: 7.30 on 0.50 is 14.6,
    // giving 7.50 with modo 0 or 1 and 7.00 with -1. An unknown modo rounds nothing.
    if (multiplo != 0)
        valore = Controllato(op, perModo(0, Controllato(op, valore / multiplo)) * multiplo);
    return perModo(n, valore);
}

double ArrotondaSe(bool arrotonda, int n, double valore)
{
    return arrotonda ? Arrotonda(n, valore) : valore;
}

int ConfrontaValori(int n, double x, double y)
{
    if (n < 0)
        n = 6;
    // Each side is rounded by itself, so the distance between them does not decide: at 2 decimals
    // 1.004 and 1.006 differ, while 1.006 and 1.014 are equal.
    const double a = Ripassa("ConfrontaValori", n, x);
    const double b = Ripassa("ConfrontaValori", n, y);
    return a > b ? 1 : (a < b ? -1 : 0);
}

void CalcolaPercentuale(double &risultato, int n, double importo, double aliquota)
{
    risultato = ArrotondaPercentuale("CalcolaPercentuale", n, importo * aliquota / 100);
}

void ScorporaIvaImporto(int n, double &imponibile, double &iva, double importo, double aliquota)
{
    static const char *const op = "ScorporaIvaImporto";
    if (100 + aliquota == 0)
        ErroreCalcolo(op, QStringLiteral("divisione per zero con aliquota <%1>").arg(FloatToStr(aliquota)));
    // The tax is rounded and the net takes the difference: 122 at 22 per cent gives 22 and 100;
    // 100 without decimals gives 19 (raised from 18.03) and 81.
    iva = ArrotondaPercentuale(op, n, Controllato(op, importo - importo * 100 / (100 + aliquota)));
    imponibile = importo - iva;
}

bool IsDivisaEuro(const QString &idDivisa)
{
    return idDivisa == ApplConfig.DivisaEuro;
}

bool IsDivisaLire(const QString &idDivisa)
{
    return idDivisa == ApplConfig.DivisaLire;
}

bool IsDivisaEstera(const QString &idDivisa, TDateTime data)
{
    // From 1999 lire count as foreign too; before that date the euro does.
    return data >= InizioEuro ? !IsDivisaEuro(idDivisa) : !IsDivisaLire(idDivisa);
}

int IndiceDivisaUE(const QString &idDivisa, TDateTime data)
{
    if (data < InizioEuro)
        return -1;
    for (int i = 0; i < ApplConfig.MaxDiviseUE && i < int(ApplConfig.DiviseUE.size()); ++i)
        if (ApplConfig.DiviseUE[i].Divisa == idDivisa)
            return i;
    return -1;
}

bool EsercizioInEuro(int esercizio, TDateTime data)
{
    for (int i = 0; i < NumDatiProtCont && i < int(DatiProtCont.size()); ++i) {
        const TDatiProtCont &e = DatiProtCont[i];
        // Either key is enough: with both given, the first row matching the number or the date
        // decides. No matching row means not in euro.
        if ((esercizio != 0 && e.Esercizio == esercizio) ||
            (data != 0 && e.DataInizio <= data && data <= e.DataFine))
            return IsDivisaEuro(e.IdDivisa);
    }
    return false;
}

QString IdMonetaConto(int esercizio)
{
    const bool euro = esercizio != 0 ? ApplConfig.EsercizioEURO != 0 && esercizio >= ApplConfig.EsercizioEURO
                                     : ApplConfig.FlMonetaConto;
    return euro ? ApplConfig.DivisaEuro : ApplConfig.DivisaLire;
}

bool IsMonetaConto(const QString &idDivisa, int esercizio)
{
    return idDivisa == IdMonetaConto(esercizio);
}

double FattoreCambioMonetaConto(const QString &idDivisa, double cambio, TDateTime data)
{
    // Before the euro the rate is itself the multiplier; afterwards it is read as units of the
    // currency per euro, hence the divisions below.
    if (data < InizioEuro)
        return cambio;
    const int ue = IndiceDivisaUE(idDivisa, data);
    const double base = ue >= 0 ? ApplConfig.DiviseUE[ue].Cambio : cambio;
    // Accounts still in lire go through the euro: with CambioEURO at 1936.27, a rate of 1.25 gives
    // 1549.016 lire per unit. A rate of 0 gives a factor of 1 here.
    if (!EsercizioInEuro(0, data))
        return IsDivisaLire(idDivisa) || cambio == 0 ? 1.0 : ApplConfig.CambioEURO / cambio;
    // Without a table rate and with cambio 0 this answers 0, which FattoreNonNullo turns into an
    // error.
    if (IsMonetaConto(idDivisa, 0) || cambio == 0)
        return base;
    return 1.0 / cambio;
}

namespace
{
// A factor of 0 means no usable rate: the amount would silently become 0 (or divide by zero).
double FattoreNonNullo(const char *operazione, const QString &idDivisa, double cambio, TDateTime data)
{
    const double f = FattoreCambioMonetaConto(idDivisa, cambio, data);
    if (f == 0)
        ErroreCalcolo(operazione, QStringLiteral("cambio non disponibile per la divisa <%1>").arg(idDivisa));
    return f;
}
} // namespace

double ConvertiInMonetaConto(const QString &idDivisa, int n, double importo, double cambio, TDateTime data)
{
    static const char *const op = "ConvertiInMonetaConto";
    if (IsMonetaConto(idDivisa, 0))
        return ArrotondaIn(op, n, importo);
    // A zero amount needs no rate, so it is answered before a missing one can raise.
    if (importo == 0)
        return 0.0;
    return ArrotondaIn(op, n, importo * FattoreNonNullo(op, idDivisa, cambio, data));
}

double ConvertiDaMonetaConto(const QString &idDivisa, int n, double importo, double cambio, TDateTime data)
{
    static const char *const op = "ConvertiDaMonetaConto";
    // Returned as it came, without the rounding that ConvertiInMonetaConto applies.
    if (IsMonetaConto(idDivisa, 0))
        return importo;
    if (importo == 0)
        return 0.0;
    return ArrotondaIn(op, n, importo / FattoreNonNullo(op, idDivisa, cambio, data));
}

bool LeggiDecimaliDivisa(TDataSet &divise, const QString &idDivisa, int &decimaliValore, int &decimaliPrezzo)
{
    if (!divise.Active())
        divise.Open();
    // The caller's dataset is left open and, on success, on the currency's row; a missing currency
    // gives 0 decimals and false.
    if (divise.Locate(QStringLiteral("IdDivisa"), idDivisa, {})) {
        decimaliValore = divise.FieldByName(QStringLiteral("DecValore"))->AsInteger();
        decimaliPrezzo = divise.FieldByName(QStringLiteral("DecPrezzo"))->AsInteger();
        return true;
    }
    decimaliValore = 0;
    decimaliPrezzo = 0;
    return false;
}

void MaschereDecimali(int n, QString &maschera, QString &mascheraEdit)
{
    if (n < 1) {
        maschera = QStringLiteral("#,##0");
        mascheraEdit = QStringLiteral("0");
    } else {
        maschera = QStringLiteral("#,##0.") + QString(n, u'0');
        mascheraEdit = QStringLiteral("0.") + QString(n, u'#');
    }
}

void ImpostaFormatiDivisa(TKFormati *formati, int decimaliValore, int decimaliPrezzo)
{
    TKFormati &t = formati ? *formati : Formati();
    for (const auto &[f, n] :
         {std::pair{fnValoreES, decimaliValore}, std::pair{fnPrezzoES, decimaliPrezzo}}) {
        t.SetDecimali(f, n);
        t.SetDisplay(f, n > 0 ? QStringLiteral("#,##0.") + QString(n, u'0') : QStringLiteral("#,##0"));
        t.SetEdit(f, n > 0 ? QStringLiteral("#.") + QString(n, u'#') : QStringLiteral("#"));
    }
}

void FormattaImporto(int n, QString &testo, double importo)
{
    if (!std::isfinite(importo)) {
        testo.clear();
        return;
    }
    testo = FormatFloat(
        QStringLiteral("#,##0") + (n > 0 ? QStringLiteral(".") + QString(n, u'0') : QString()), importo);
}

int ControllaPartitaIva(const QString &partitaIva, const QString &idNazione)
{
    // The country is tested first, so a foreign number gives 2 even when empty.
    if (idNazione != QLatin1String("IT"))
        return 2;
    if (partitaIva.isEmpty())
        return 1;
    if (partitaIva.size() != 11)
        return -1;
    int somma = 0;
    for (int i = 0; i < 11; ++i) {
        const QChar c = partitaIva.at(i);
        if (c < u'0' || c > u'9')
            return -1;
        int cifra = c.unicode() - u'0';
        if (i % 2 == 1) { // 2nd, 4th, ... counted from 1
            // Doubling may give two digits; subtracting 9 adds them up, 8 becoming 16 and then 7.
            // 12345678903 sums to 50 and is valid.
            cifra *= 2;
            if (cifra > 9)
                cifra -= 9;
        }
        somma += cifra;
    }
    return somma % 10 == 0 ? 0 : -1;
}

bool ControllaCodiceFiscale(const QString &codiceFiscale)
{
    static const int dispariCifre[10] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21};
    static const QString dispariLettere = QStringLiteral("BAKPLCQDREVOSFTGUHMINJWZYX");
    static const QString alfabeto = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The letters that replace the digits 0 to 9 in the codes of people whose codes coincide.
    static const QString lettereCifre = QStringLiteral("LMNPQRSTUV");
    if (codiceFiscale.size() < 16)
        return false;
    int somma = 0;
    for (int pos = 1; pos <= 15; ++pos) {
        const QChar c = codiceFiscale.at(pos - 1);
        const bool cifra = c >= u'0' && c <= u'9';
        const bool lettera = c >= u'A' && c <= u'Z';
        const bool posizioneCifra = pos == 7 || pos == 8 || pos == 10 || pos == 11 || pos >= 13;
        // Past this test the character is 0-9 or an upper-case A-Z, so the table index stays
        // within 10 and indexOf finds its letter.
        if (!cifra && !lettera)
            return false;
        if (lettera && posizioneCifra && !lettereCifre.contains(c))
            return false;
        // Odd positions take their value from the dispari tables, where a letter's value is its
        // place in the string (A is 1, B is 0); even ones count digits and alphabet places as they
        // are.
        if (pos % 2 == 1)
            somma += cifra ? dispariCifre[c.unicode() - u'0'] : int(dispariLettere.indexOf(c));
        else
            somma += cifra ? c.unicode() - u'0' : int(alfabeto.indexOf(c));
    }
    // The remainder picks the expected letter: 0 is A, while a sum of 27 leaves 1 and so B.
    return codiceFiscale.at(15) == alfabeto.at(somma % 26);
}
