#pragma once
// The formula evaluator of the registries' measure formulas and of the accounting's index formulas:
// an arithmetic formula with named variables and mathematical functions, parsed once into a tree
// and evaluated as often as needed against an array of values.
//
// The formula is read in lower case. Numbers take the process's decimal separator
// (FormatSettingsIT().DecimalSeparator) and an exponent "e"; names are letters, digits, "#" and
// "_". A "-" just before a digit is the number's sign at the start or after "(" (so -2^2 is 4),
// while a leading "-" before anything else negates the whole term (-x^2 is -(x^2)). The exponent
// of "^" is a number or a variable, bare or in parentheses, and a^b^c is (a^b)^c.
//
// A formula that cannot be parsed raises "Errore nella formula!" when it is set (an unknown name:
// "Variabile 'name' non definita!"); a division by zero or a function outside its domain raises
// EMathError from calc, so that no infinity or NaN ever comes out.

#include <QObject>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

class TCalcExpress : public QObject
{
    Q_OBJECT

  public:
    // The token kinds, which are also the kinds of the tree's nodes (kind 9 is a negation).
    enum TLex : int {
        lxFine = 0,
        lxAperta = 1,
        lxChiusa = 2,
        lxPiu = 3,
        lxMeno = 4,
        lxPer = 5,
        lxDiviso = 6,
        lxNumero = 7,
        lxVariabile = 8,
        lxNegazione = 9,
        lxCos = 10,
        lxSin,
        lxTg,
        lxCtg,
        lxAbs,
        lxSgn,
        lxSqrt,
        lxLn,
        lxExp,
        lxArcsin,
        lxArccos,
        lxArctg,
        lxArcctg,
        lxSh,
        lxCh,
        lxTh,
        lxCth,
        lxHeaviside = 27,
        lxPotenza = 31
    };

    // Starts on the formula "0" with no variables.
    explicit TCalcExpress(QObject *owner = nullptr);
    ~TCalcExpress() override;

    const QString &Formula() const { return FFormula; }
    // Parses the formula (kept in lower case); the previous tree is dropped first, so after a
    // failure the object holds no formula to evaluate.
    void SetFormula(const QString &formula);
    const QStringList &Variables() const { return FVariables; }
    // Replaces the names and parses the current formula again against them.
    void SetVariables(const QStringList &nomi);

    // The formula's value with valori[i] for the i-th variable. Raises EMathError on a division by
    // zero, a function outside its domain or a result that is not a finite number, and EXError when
    // the formula did not parse or a variable has no value.
    double calc(std::span<const double> valori) const;

    // A node of the tree: its kind (a token kind, or 9 for a negation), a number's value, a
    // variable's position, and the positions in Nodi() of its operands (-1: none).
    struct TNodo {
        int Tipo = lxFine;
        double Valore = 0.0;
        int Indice = 0;
        int Primo = -1;
        int Secondo = -1;
    };
    // The tree: its nodes in one array owned by the object, the root at Tree (-1: none).
    const std::vector<TNodo> &Nodi() const { return FNodi; }
    int Tree = -1;

    // The state of the last parse, as the suite's evaluator keeps it.
    bool Err = false;
    int Bc = 0;
    int PrevLex = lxFine;
    int Curlex = lxFine;
    int Pos = 1;
    bool FDefaultNames = false;

  private:
    // The parser's steps; each answers the root of what it read, -1 after a syntax error.
    void Analizza();
    void Lex();
    int Espressione();
    int Termine();
    int Fattore();
    int Esponente();
    int Nodo(int tipo, int primo = -1, int secondo = -1);
    [[noreturn]] void Sintassi();
    double Valuta(int nodo, const double *valori, std::size_t n) const;

    QString FFormula = QStringLiteral("0");
    QStringList FVariables;
    std::vector<TNodo> FNodi;
    // The token just read.
    double FNumero = 0.0;
    int FIndiceVariabile = 0;
    int FProfondita = 0;
    QString FErrore;
};

// The value of a formula whose named values are written in square brackets ("[LAR]*[ALT]/1000")
// for the names given, in order, with their values. False, with 0, for any error; 0 for a result
// that is not a number.
bool CalcolaEspressione(const QString &formula, const QStringList &nomi, std::span<const double> valori,
                        double &risultato);
