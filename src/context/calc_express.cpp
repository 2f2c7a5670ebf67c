/*
 * Turns a formula's text into a tree of nodes by recursive descent and evaluates that tree against
 * an array of values. Lex reads one token ahead into Curlex, and Espressione, Termine, Fattore and
 * Esponente consume the tokens from the loosest binding to the tightest, storing nodes through
 * Nodo. Analizza drives a parse and either leaves a complete tree or none at all, after which calc
 * may run any number of times through Valuta. CalcolaEspressione wraps this for names in square
 * brackets, keeps recently parsed formulas for each thread and turns errors into a false answer.
 */
#include "context/calc_express.h"

#include "base/errori.h"
#include "base/formato.h"

#include <array>
#include <memory>
#include <cmath>
#include <numbers>

namespace
{

// Deeper nesting is refused as a syntax error rather than left to exhaust the stack; the tree's
// depth is bounded for the same reason (a chain of thousands of operations is no measure formula).
constexpr int MaxParentesi = 256;
// Parentheses are not the only source of depth: 1+1+1+... is read by a loop, but each operation
// becomes the parent of the one before, and Valuta recurses once per level. A chain of 4095
// additions has depth 4096 and passes; one more is refused.
constexpr int MaxProfonditaAlbero = 4096;

struct TFunzioneCalc {
    const char *Nome;
    int Tipo;
};
// The names are in lower case because the formula is lowered before it is read. Lex looks here
// before it looks among the variables, so a variable called "h" or "exp" could never be reached
// under that name.
constexpr std::array<TFunzioneCalc, 20> FunzioniCalc{{
    {"cos", TCalcExpress::lxCos},
    {"sin", TCalcExpress::lxSin},
    {"tg", TCalcExpress::lxTg},
    {"ctg", TCalcExpress::lxCtg},
    {"abs", TCalcExpress::lxAbs},
    {"sgn", TCalcExpress::lxSgn},
    {"sign", TCalcExpress::lxSgn},
    {"sqrt", TCalcExpress::lxSqrt},
    {"ln", TCalcExpress::lxLn},
    {"exp", TCalcExpress::lxExp},
    {"arcsin", TCalcExpress::lxArcsin},
    {"arccos", TCalcExpress::lxArccos},
    {"arctg", TCalcExpress::lxArctg},
    {"arcctg", TCalcExpress::lxArcctg},
    {"sh", TCalcExpress::lxSh},
    {"ch", TCalcExpress::lxCh},
    {"th", TCalcExpress::lxTh},
    {"cth", TCalcExpress::lxCth},
    {"heaviside", TCalcExpress::lxHeaviside},
    {"h", TCalcExpress::lxHeaviside},
}};

// The thrown value of a syntax error: caught by the parse, which raises the formula's message.
struct ESintassiCalc {
};

[[noreturn]] void ErroreMatematico(const char *dettaglio)
{
    throw EMathError(QStringLiteral("Errore nella formula: ") + QLatin1String(dettaglio));
}

[[noreturn]] void ArgomentoNonValido(const char *funzione)
{
    throw EMathError(QStringLiteral("Errore nella formula: argomento non valido per ") +
                     QLatin1String(funzione));
}

// Below this a cosine or sine is taken as the zero of a pole: the double nearest pi/2 gives a
// cosine of about 6e-17, never 0.
constexpr double ZeroPolo = 1e-12;

} // namespace

TCalcExpress::TCalcExpress(QObject *owner) : QObject(owner)
{
    // The initial formula "0" gives a tree of one number node, so calc works on a new object
    // before any formula is set.
    Analizza();
}

TCalcExpress::~TCalcExpress() = default;

void TCalcExpress::SetFormula(const QString &formula)
{
    // The text is replaced before the parse, so after a failure Formula() answers the refused text
    // while Tree is -1.
    FFormula = formula.toLower();
    Analizza();
}

void TCalcExpress::SetVariables(const QStringList &nomi)
{
    FVariables = nomi;
    // This raises when the current formula uses a name that the new list lacks. On a new object
    // the names therefore go in first, while the formula is still "0", and the formula after them.
    Analizza();
}

[[noreturn]] void TCalcExpress::Sintassi()
{
    throw ESintassiCalc();
}

// Appends a node and answers its position. Operands are referred to by position, not by pointer,
// because the array may move as it grows.
int TCalcExpress::Nodo(int tipo, int primo, int secondo)
{
    TNodo n;
    n.Tipo = tipo;
    n.Primo = primo;
    n.Secondo = secondo;
    // A leaf takes its value or variable position from the token just read, so the node must be
    // made before the next Lex overwrites FNumero or FIndiceVariabile.
    if (tipo == lxNumero)
        n.Valore = FNumero;
    else if (tipo == lxVariabile)
        n.Indice = FIndiceVariabile;
    FNodi.push_back(n);
    return int(FNodi.size()) - 1;
}

void TCalcExpress::Analizza()
{
    FNodi.clear();
    Tree = -1;
    Err = false;
    // lxFine also stands for "nothing read yet": Lex and Termine use it to recognise a sign at the
    // start of the formula.
    PrevLex = lxFine;
    Curlex = lxFine;
    Bc = 0;
    Pos = 1;
    FErrore.clear();
    try {
        Lex();
        Tree = Espressione();
        // The tree's depth, children before parents: every operand was made before its node.
        std::vector<int> profondita(FNodi.size(), 1);
        // One forward pass is enough because operands have lower positions than their node. For
        // "1+2*3" the three numbers get depth 1, the product 2 and the sum 3.
        for (std::size_t i = 0; i < FNodi.size(); ++i) {
            const TNodo &n = FNodi[i];
            int p = 0;
            if (n.Primo >= 0)
                p = profondita[std::size_t(n.Primo)];
            if (n.Secondo >= 0)
                p = std::max(p, profondita[std::size_t(n.Secondo)]);
            profondita[i] = p + 1;
            if (profondita[i] > MaxProfonditaAlbero)
                Sintassi();
        }
    } catch (const ESintassiCalc &) {
        Err = true;
    }
    // A formula that ends inside a parenthesis, such as "(1+2", comes back from Espressione
    // without an error; only the count left in Bc shows it. The nodes made so far are dropped so
    // that calc cannot evaluate half a formula.
    if (Err || Bc != 0) {
        Err = true;
        FNodi.clear();
        Tree = -1;
        throw EXError(FErrore.isEmpty() ? QStringLiteral("Errore nella formula!") : FErrore);
    }
}

// Reads the next token into Curlex and moves the former one to PrevLex. Pos counts from 1 and is
// left on the first character after the token; at the end of the text each further call gives
// lxFine again.
void TCalcExpress::Lex()
{
    const QString &f = FFormula;
    const int n = int(f.size());
    while (Pos <= n && f.at(Pos - 1).isSpace())
        ++Pos;
    int tipo = lxFine;
    auto cifra = [&](int p) { return p <= n && f.at(p - 1).isDigit(); };
    if (Pos <= n) {
        const QChar c = f.at(Pos - 1);
        // Curlex still holds the previous token here. In "3-2" it is a number, so the "-" is an
        // operator; in "x^(-2)" it is the parenthesis, so -2 is read as one number; in "x^-2" it
        // is the "^", so the "-" stays an operator and Esponente refuses it.
        const bool segnoNumero =
            c == QLatin1Char('-') && cifra(Pos + 1) && (Curlex == lxFine || Curlex == lxAperta);
        if (c.isLetter() || c == QLatin1Char('#') || c == QLatin1Char('_')) {
            const int inizio = Pos;
            while (Pos <= n && (f.at(Pos - 1).isLetterOrNumber() || f.at(Pos - 1) == QLatin1Char('#') ||
                                f.at(Pos - 1) == QLatin1Char('_')))
                ++Pos;
            const QString nome = f.mid(inizio - 1, Pos - inizio);
            tipo = -1;
            for (const TFunzioneCalc &fn : FunzioniCalc)
                if (nome == QLatin1String(fn.Nome)) {
                    tipo = fn.Tipo;
                    break;
                }
            if (tipo < 0) {
                // With duplicate names the first one wins, and its position is the index into the
                // values given to calc.
                for (int i = 0; i < FVariables.size(); ++i)
                    if (FVariables.at(i).compare(nome, Qt::CaseInsensitive) == 0) {
                        tipo = lxVariabile;
                        FIndiceVariabile = i;
                        break;
                    }
            }
            if (tipo < 0) {
                // The message is set before the throw, since ESintassiCalc carries nothing;
                // Analizza uses it in place of the general one.
                FErrore = QStringLiteral("Variabile '") + nome + QStringLiteral("' non definita!");
                Sintassi();
            }
        } else if (c.isDigit() || segnoNumero) {
            const QChar separatore = FormatSettingsIT().DecimalSeparator;
            QString testo;
            if (segnoNumero) {
                testo += QLatin1Char('-');
                ++Pos;
            }
            while (cifra(Pos))
                testo += f.at(Pos++ - 1);
            if (Pos <= n && f.at(Pos - 1) == separatore) {
                ++Pos;
                if (!cifra(Pos))
                    Sintassi(); // "Numero non valido!"
                testo += QLatin1Char('.');
                while (cifra(Pos))
                    testo += f.at(Pos++ - 1);
            }
            // An "e" right after a number is taken as its exponent: "2e3" is 2000, while "2exp(1)"
            // is refused because no digit follows the "e".
            if (Pos <= n && (f.at(Pos - 1) == QLatin1Char('e') || f.at(Pos - 1) == QLatin1Char('E'))) {
                testo += QLatin1Char('e');
                ++Pos;
                if (Pos <= n && (f.at(Pos - 1) == QLatin1Char('+') || f.at(Pos - 1) == QLatin1Char('-')))
                    testo += f.at(Pos++ - 1);
                if (!cifra(Pos))
                    Sintassi();
                while (cifra(Pos))
                    testo += f.at(Pos++ - 1);
            }
            bool ok = false;
            FNumero = testo.toDouble(&ok);
            // A literal too large for a double, such as 1e999, is refused here as a syntax error,
            // so number nodes hold finite values.
            if (!ok || !std::isfinite(FNumero))
                Sintassi();
            tipo = lxNumero;
        } else {
            ++Pos;
            switch (c.unicode()) {
            case '(': tipo = lxAperta; break;
            case ')': tipo = lxChiusa; break;
            case '+': tipo = lxPiu; break;
            case '-': tipo = lxMeno; break;
            case '*': tipo = lxPer; break;
            case '/': tipo = lxDiviso; break;
            case '^': tipo = lxPotenza; break;
            default: Sintassi();
            }
        }
    }
    PrevLex = Curlex;
    Curlex = tipo;
}

// Reads terms joined by "+" and "-", grouping from the left: 10-3-2 becomes (10-3)-2, that is 5.
int TCalcExpress::Espressione()
{
    int sx = Termine();
    for (;;) {
        if (Curlex == lxPiu || Curlex == lxMeno) {
            const int op = Curlex;
            Lex();
            sx = Nodo(op, sx, Termine());
        } else if (Curlex == lxFine) {
            return sx;
        } else if (Curlex == lxChiusa) {
            // The closing parenthesis is consumed here, not by the caller: Fattore raises Bc and
            // skips the "(", and this lowers Bc and skips the ")". A ")" that nothing opened takes
            // Bc to -1 and is refused.
            if (--Bc < 0)
                Sintassi();
            Lex();
            return sx;
        } else {
            // Two operands side by side end up here: "2 3" and "2(3)" are errors, as no
            // multiplication is implied.
            Sintassi();
        }
    }
}

int TCalcExpress::Termine()
{
    bool nega = false;
    if (Curlex == lxMeno || Curlex == lxPiu) {
        // A sign may lead a term only at the start or after "(", so "2+-3" is refused and "2+(-3)"
        // accepted.
        if (PrevLex != lxFine && PrevLex != lxAperta)
            Sintassi();
        nega = Curlex == lxMeno;
        Lex();
    }
    int sx = Fattore();
    while (Curlex == lxPer || Curlex == lxDiviso) {
        const int op = Curlex;
        Lex();
        sx = Nodo(op, sx, Fattore());
    }
    // The sign is applied after the whole product and its powers. With a blank after the sign, "-
    // 2^2" comes this way and gives -4, while "-2^2" has -2 as its number and gives 4.
    return nega ? Nodo(lxNegazione, sx) : sx;
}

int TCalcExpress::Fattore()
{
    int n = -1;
    if (Curlex == lxAperta) {
        // Bc counts the parentheses open at this moment, so it also bounds the recursion between
        // Espressione, Termine and Fattore. Parentheses that follow one another do not add up.
        if (++Bc > MaxParentesi)
            Sintassi();
        Lex();
        n = Espressione();
    } else if (Curlex == lxNumero || Curlex == lxVariabile) {
        n = Nodo(Curlex);
        Lex();
    } else if (Curlex >= lxCos && Curlex <= lxHeaviside) {
        // Function kinds run without a gap from lxCos to lxHeaviside, and Valuta tests the same
        // range; a new function must have its number inside it. The kind is saved because Lex
        // replaces Curlex.
        const int tipo = Curlex;
        Lex();
        if (Curlex != lxAperta)
            Sintassi();
        if (++Bc > MaxParentesi)
            Sintassi();
        Lex();
        n = Nodo(tipo, Espressione());
    } else {
        Sintassi();
    }
    // The loop makes repeated powers group from the left: 2^3^2 is 8^2, that is 64.
    while (Curlex == lxPotenza) {
        Lex();
        n = Nodo(lxPotenza, n, Esponente());
    }
    return n;
}

int TCalcExpress::Esponente()
{
    if (Curlex == lxNumero || Curlex == lxVariabile) {
        const int n = Nodo(Curlex);
        Lex();
        return n;
    }
    // Only one number or variable may stand inside the parentheses, so "x^(1+1)" is refused. Bc is
    // raised and lowered here by hand because Espressione, which would close the parenthesis, is
    // not called.
    if (Curlex != lxAperta)
        Sintassi();
    ++Bc;
    Lex();
    if (Curlex != lxNumero && Curlex != lxVariabile)
        Sintassi();
    const int n = Nodo(Curlex);
    Lex();
    if (Curlex != lxChiusa)
        Sintassi();
    --Bc;
    Lex();
    return n;
}

double TCalcExpress::calc(std::span<const double> valori) const
{
    if (Tree < 0)
        throw EXError(QStringLiteral("Errore nella formula!"));
    return Valuta(Tree, valori.data(), valori.size());
}

double TCalcExpress::Valuta(int indice, const double *valori, std::size_t n) const
{
    const TNodo &nodo = FNodi[std::size_t(indice)];
    double r = 0.0;
    switch (nodo.Tipo) {
    case lxNumero: return nodo.Valore;
    case lxVariabile:
        // Checked only when the variable is reached: a list of values shorter than the names is an
        // error only if the formula uses a missing one, and extra values are ignored.
        if (std::size_t(nodo.Indice) >= n)
            throw EXError(QStringLiteral("Valore mancante per la variabile '") +
                          FVariables.value(nodo.Indice) + QStringLiteral("'"));
        return valori[nodo.Indice];
    case lxPiu: r = Valuta(nodo.Primo, valori, n) + Valuta(nodo.Secondo, valori, n); break;
    case lxMeno: r = Valuta(nodo.Primo, valori, n) - Valuta(nodo.Secondo, valori, n); break;
    case lxPer: r = Valuta(nodo.Primo, valori, n) * Valuta(nodo.Secondo, valori, n); break;
    case lxDiviso: {
        const double a = Valuta(nodo.Primo, valori, n);
        const double b = Valuta(nodo.Secondo, valori, n);
        if (b == 0)
            ErroreMatematico("divisione per zero");
        r = a / b;
        break;
    }
    case lxPotenza: {
        const double a = Valuta(nodo.Primo, valori, n);
        const double b = Valuta(nodo.Secondo, valori, n);
        // Zero to a negative power would be infinite. A negative base needs a whole exponent, as
        // std::pow would otherwise give NaN: (-2)^3 is -8, while (-2)^0.5 is refused. 0^0 gives 1,
        // as std::pow does.
        if (a == 0 && b < 0)
            ErroreMatematico("divisione per zero");
        if (a < 0 && b != std::trunc(b))
            ArgomentoNonValido("^");
        r = std::pow(a, b);
        break;
    }
    case lxNegazione: return -Valuta(nodo.Primo, valori, n);
    default: {
        if (nodo.Tipo < lxCos || nodo.Tipo > lxHeaviside)
            return 0.0;
        const double x = Valuta(nodo.Primo, valori, n);
        switch (nodo.Tipo) {
        case lxCos: r = std::cos(x); break;
        case lxSin: r = std::sin(x); break;
        case lxTg:
            // Without this test the tangent near pi/2 would be a huge but finite number, about
            // 1.6e16, which the infinity test at the end would let through.
            if (std::fabs(std::cos(x)) < ZeroPolo)
                ArgomentoNonValido("tg");
            r = std::tan(x);
            break;
        case lxCtg:
            if (std::fabs(std::sin(x)) < ZeroPolo)
                ArgomentoNonValido("ctg");
            r = 1.0 / std::tan(x);
            break;
        case lxAbs: r = std::fabs(x); break;
        case lxSgn: r = x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; break;
        case lxSqrt:
            if (x < 0)
                ArgomentoNonValido("sqrt");
            r = std::sqrt(x);
            break;
        case lxLn:
            if (x <= 0)
                ArgomentoNonValido("ln");
            r = std::log(x);
            break;
        case lxExp: r = std::exp(x); break;
        case lxArcsin:
            if (x < -1 || x > 1)
                ArgomentoNonValido("arcsin");
            r = std::asin(x);
            break;
        case lxArccos:
            if (x < -1 || x > 1)
                ArgomentoNonValido("arccos");
            r = std::acos(x);
            break;
        case lxArctg: r = std::atan(x); break;
        // Subtracting from pi/2 keeps the result continuous between 0 and pi: arcctg(-1) is
        // 3*pi/4, where the arctangent of 1/x would give -pi/4.
        case lxArcctg: r = std::numbers::pi / 2 - std::atan(x); break;
        // For a large argument, such as 1000, one exponential is infinite and the test at the end
        // raises the error.
        case lxSh: r = (std::exp(x) - std::exp(-x)) / 2; break;
        case lxCh: r = (std::exp(x) + std::exp(-x)) / 2; break;
        case lxTh: r = std::tanh(x); break;
        case lxCth:
            if (x == 0)
                ArgomentoNonValido("cth");
            r = 1.0 / std::tanh(x);
            break;
        // Zero counts as positive here, giving 1, whereas sgn gives 0 for it.
        case lxHeaviside: r = x >= 0 ? 1.0 : 0.0; break;
        }
    }
    }
    // An overflow raised on the suite's platform; here it would be an infinity.
    if (std::isinf(r))
        ErroreMatematico("valore troppo grande");
    return r;
}

namespace
{

// The formulas parsed last, with what each was parsed from: the measure records of a document ask
// the same few formulas record after record.
struct TEspressioneAnalizzata {
    // The text and names are kept as the caller gave them, so a lookup compares them before any
    // rewriting. The separator belongs to the key because the same text may read differently under
    // another one.
    QString Formula;
    QStringList Nomi;
    QChar Separatore;
    std::unique_ptr<TCalcExpress> Calcolo;
};
constexpr std::size_t MaxEspressioniAnalizzate = 32;

} // namespace

bool CalcolaEspressione(const QString &formula, const QStringList &nomi, std::span<const double> valori,
                        double &risultato)
{
    risultato = 0.0;
    // Each thread has its own list, so no lock is needed around the search, the removal or the use
    // of a parsed formula.
    thread_local std::vector<TEspressioneAnalizzata> analizzate;
    // The parser reads numbers by the Italian settings' separator.
    const QChar separatore = FormatSettingsIT().DecimalSeparator;
    try {
        const TCalcExpress *calcolo = nullptr;
        for (const TEspressioneAnalizzata &e : analizzate)
            if (e.Formula == formula && e.Nomi == nomi && e.Separatore == separatore) {
                calcolo = e.Calcolo.get();
                break;
            }
        if (!calcolo) {
            // "[LAR]*[ALT]/1000" becomes "VLAR *VALT /1000", then lower case in SetFormula. The
            // "v" put before each name, here and in the list below, keeps a value named H from
            // being read as the function "h"; the blank left by "]" ends the name.
            QString f = formula;
            f.replace(QLatin1Char('\n'), QLatin1Char(' '));
            f.replace(QLatin1Char('\r'), QLatin1Char(' '));
            f.replace(QLatin1Char(']'), QLatin1Char(' '));
            f.replace(QLatin1Char('['), QLatin1Char('V'));
            QStringList variabili;
            variabili.reserve(nomi.size());
            for (const QString &nome : nomi)
                variabili << QStringLiteral("v") + nome.toLower();
            auto nuovo = std::make_unique<TCalcExpress>();
            nuovo->SetVariables(variabili);
            nuovo->SetFormula(f);
            // Only formulas that parse are kept; past the limit the oldest make room.
            if (analizzate.size() >= MaxEspressioniAnalizzate)
                analizzate.erase(analizzate.begin());
            // A parse that raises never gets here, so a wrong formula is parsed again at each
            // call. The pointer taken next is to the object held by the unique_ptr, not to the
            // list's entry.
            analizzate.push_back({formula, nomi, separatore, std::move(nuovo)});
            calcolo = analizzate.back().Calcolo.get();
        }
        // An error raised by calc, such as a division by zero, leaves the parsed formula in the
        // list: the next record may have values that work.
        const double r = calcolo->calc(valori);
        risultato = std::isnan(r) ? 0.0 : r;
        return true;
    } catch (const std::exception &) {
        risultato = 0.0;
        return false;
    }
}
