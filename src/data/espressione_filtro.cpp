/*
 * Compiles the text of a filter into a tree and evaluates that tree against one row, whose column
 * values come from a callback. TCompilatoreFiltro is a recursive descent parser with one token of
 * look-ahead; it appends nodes, child lists, literals and column names to the containers of the
 * TEspressioneFiltro it fills. Nodes refer to each other by index and children are added before
 * their parent, so the root is the last node, where Valuta starts. Literals are read as number and
 * date once, during compilation, and the kind of the row's value then decides which reading is
 * used. TValutatoreFiltro lives for one evaluation and asks the callback for a column at most
 * once.
 */
#include "data/espressione_filtro.h"

#include "base/errori.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <cmath>

namespace
{

enum class TOperatore : quint8 { Uguale, Diverso, Minore, Maggiore, MinoreUguale, MaggioreUguale };

// Vero is the node of an empty filter and holds for every row.
enum class TTipoNodo : quint8 { Vero, And, Or, Not, Confronto, In, IsNull, IsNotNull, Like };

// The value of a comparison side: a column, or a literal of the expression.
struct TOperando {
    // In a filled operand exactly one index is set, Campo into FCampi or Costante into FCostanti;
    // -1 marks the unused one.
    int Campo = -1;
    int Costante = -1;
};

constexpr qint64 MsGiorno = 86400000;

// Dates are compared to the millisecond, so that a date read back as a day count with a binary
// fraction equals the same instant written as a literal.
qint64 MsDaTDateTime(double d)
{
    // Written as a negation so that NaN is caught too and becomes 1e8. The limit keeps the cast
    // and the product within qint64: 1e8 days are 8.64e15 ms.
    if (!(std::fabs(d) < 1e8))
        d = d < 0 ? -1e8 : 1e8;
    // The sign belongs to the day part only and the fraction counts forward from midnight: -1.25
    // is day -1 plus 6 hours, -86400000 + 21600000 = -64800000.
    const double giorni = std::trunc(d);
    return static_cast<qint64>(giorni) * MsGiorno + std::llround(std::fabs(d - giorni) * MsGiorno);
}

// Day 0 is 30/12/1899, so 01/01/1900 is day 2 and gives 172800000. Every instant compared here
// must use this same origin.
qint64 MsDaQDate(const QDate &d)
{
    return QDate(1899, 12, 30).daysTo(d) * MsGiorno;
}

// Uses the date and time as the value shows them, with no time zone conversion, because literals
// carry no zone either.
qint64 MsDaQDateTime(const QDateTime &dt)
{
    return MsDaQDate(dt.date()) + dt.time().msecsSinceStartOfDay();
}

// dd/mm/yyyy [hh:nn[:ss]] as the users write dates, or yyyy-mm-dd [hh:mm[:ss]] as SQLite stores them.
bool LeggiData(const QString &testo, qint64 &ms)
{
    // Both patterns keep the time in groups 4 to 6, so the code after them serves either form.
    // `ms` is written only on success.
    static const QRegularExpression italiana(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[\sT]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    int g, m, a;
    QRegularExpressionMatch r = italiana.match(testo);
    if (r.hasMatch()) {
        // Day before month: 03/04/2024 is 3 April.
        g = r.captured(1).toInt();
        m = r.captured(2).toInt();
        a = r.captured(3).toInt();
    } else {
        r = iso.match(testo);
        if (!r.hasMatch())
            return false;
        a = r.captured(1).toInt();
        m = r.captured(2).toInt();
        g = r.captured(3).toInt();
    }
    // The pattern only counts digits; this refuses days that do not exist, such as 31/02/2024.
    const QDate data(a, m, g);
    if (!data.isValid())
        return false;
    // Groups that took no part in the match are empty and toInt makes them 0, so a date alone
    // means midnight.
    const int hh = r.captured(4).toInt(), nn = r.captured(5).toInt(), ss = r.captured(6).toInt();
    if (hh > 23 || nn > 59 || ss > 59)
        return false;
    // 01/01/1900 06:00 gives 172800000 + 21600000 = 194400000.
    ms = MsDaQDate(data) + ((hh * 60 + nn) * 60 + ss) * 1000;
    return true;
}

// The kinds that comparisons distinguish; Altro covers the remaining types, which are compared
// through their toString text.
enum class TGenere : quint8 { Nullo, Numero, Testo, Data, Altro };

TGenere GenereDi(const QVariant &v)
{
    // An empty string is not null: it is of kind Testo, so IS NULL does not hold for it.
    if (!v.isValid() || v.isNull())
        return TGenere::Nullo;
    switch (v.typeId()) {
    case QMetaType::QString: return TGenere::Testo;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float: return TGenere::Numero;
    case QMetaType::QDate:
        // A variant can hold a date that is itself invalid without being null, so the date is
        // inspected and an invalid one counts as null.
        return static_cast<const QDate *>(v.constData())->isValid() ? TGenere::Data : TGenere::Nullo;
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(v.constData())->isValid() ? TGenere::Data : TGenere::Nullo;
    default: return TGenere::Altro;
    }
}

// Meaningful only for values of kind Numero, where whatever is not floating point is an integer,
// Bool included.
bool IsIntero(const QVariant &v)
{
    const int t = v.typeId();
    return t != QMetaType::Double && t != QMetaType::Float;
}

// Only called on values of kind Testo: a view avoids even the reference count of a copy.
QStringView TestoDi(const QVariant &v)
{
    // The cast requires that the variant really holds a QString, and the view points into it, so
    // the variant must outlive the view.
    return *static_cast<const QString *>(v.constData());
}

// For kinds Data and Numero; a number is taken as a day count.
qint64 MsDi(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return MsDaQDate(*static_cast<const QDate *>(v.constData()));
    case QMetaType::QDateTime: return MsDaQDateTime(*static_cast<const QDateTime *>(v.constData()));
    default: return MsDaTDateTime(v.toDouble());
    }
}

template <typename T> int Segno(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Only the sign of `esito` counts, since string comparisons may return values other than -1, 0 and
// 1.
bool Applica(TOperatore op, int esito)
{
    switch (op) {
    case TOperatore::Uguale: return esito == 0;
    case TOperatore::Diverso: return esito != 0;
    case TOperatore::Minore: return esito < 0;
    case TOperatore::Maggiore: return esito > 0;
    case TOperatore::MinoreUguale: return esito <= 0;
    case TOperatore::MaggioreUguale: return esito >= 0;
    }
    return false;
}

// The operator seen from the other side, for literals written before the column.
TOperatore Speculare(TOperatore op)
{
    switch (op) {
    case TOperatore::Minore: return TOperatore::Maggiore;
    case TOperatore::Maggiore: return TOperatore::Minore;
    case TOperatore::MinoreUguale: return TOperatore::MaggioreUguale;
    case TOperatore::MaggioreUguale: return TOperatore::MinoreUguale;
    default: return op;
    }
}

// % any run of characters, _ one character; no escape, as in the dataset filters.
bool Simile(QStringView s, QStringView p, Qt::CaseSensitivity cs)
{
    const auto uguali = [cs](QChar a, QChar b) {
        return a == b || (cs == Qt::CaseInsensitive && a.toCaseFolded() == b.toCaseFolded());
    };
    // Only the last % met needs remembering: `stella` is its place in the pattern, `ripresa` where
    // the text after its run is being tried. On a mismatch the run grows by one character and
    // matching restarts after the %. With "abcab" and "%ab" the first "ab" leaves text over, so
    // `ripresa` goes 0, 1, 2, 3 and the second "ab" ends both strings.
    qsizetype i = 0, j = 0, stella = -1, ripresa = 0;
    while (i < s.size()) {
        // The wildcard is tested before equality, so a % in the pattern is never consumed as a
        // plain character when the text has one too.
        if (j < p.size() && p[j] == QLatin1Char('%')) {
            stella = j++;
            ripresa = i;
        } else if (j < p.size() && (p[j] == QLatin1Char('_') || uguali(p[j], s[i]))) {
            ++i;
            ++j;
        } else if (stella >= 0) {
            j = stella + 1;
            i = ++ripresa;
        } else {
            return false;
        }
    }
    // The text is used up; what is left of the pattern may only be %, which also matches an empty
    // run.
    while (j < p.size() && p[j] == QLatin1Char('%'))
        ++j;
    return j == p.size();
}

} // namespace

// A literal with all its readings prepared by AggiungiCostante, so that evaluating a row parses no
// literal. Several can hold at once: '10' is text, number and integer, while the number 10 is also
// a day count.
struct TEspressioneFiltro::TCostante {
    QVariant Valore; // as written: text, or the number
    QString Testo;   // the text, or the number as written
    bool Stringa = false;
    bool Numerica = false; // a number, or a text that reads as one
    bool Intera = false;
    qint64 Intero = 0;
    double Numero = 0;
    bool Data = false; // a text that reads as a date, or a number as a day count
    qint64 Ms = 0;
    bool Parziale = false; // 'ABC*' under partial compare
    QString Prefisso;
};

// Which fields count depends on Tipo. Sx is the tested side of Confronto, In, IsNull, IsNotNull
// and Like; Like keeps its pattern in Dx.Costante. The default node is Vero.
struct TEspressioneFiltro::TNodo {
    TTipoNodo Tipo = TTipoNodo::Vero;
    TOperatore Op = TOperatore::Uguale;
    TOperando Sx, Dx;
    int Figlio = -1; // NOT
    int Primo = 0;   // AND/OR: nodes, IN: constants, both in FFigli
    int Quanti = 0;
};

using TCostante = TEspressioneFiltro::TCostante;
using TNodo = TEspressioneFiltro::TNodo;

namespace
{

// Compares a value with a literal; false when the value is null, so that no comparison with a
// null column holds.
bool ConfrontaCostante(const QVariant &v, const TCostante &c, Qt::CaseSensitivity cs, int &esito)
{
    switch (GenereDi(v)) {
    case TGenere::Nullo: return false;
    // The column's type rules, not the literal's: a text column holding "9" is greater than 10,
    // because "9" is compared with "10" as text.
    case TGenere::Testo: esito = TestoDi(v).compare(c.Testo, cs); return true;
    case TGenere::Numero:
        if (c.Numerica) {
            // Two integers are compared as qint64, since a double cannot tell apart all integers
            // beyond 2^53.
            esito = c.Intera && IsIntero(v) ? Segno(v.toLongLong(), c.Intero) : Segno(v.toDouble(), c.Numero);
            return true;
        }
        // Reached by texts that read as a date but not as a number: a column holding 2 equals
        // '01/01/1900'.
        if (c.Data) {
            esito = Segno(MsDaTDateTime(v.toDouble()), c.Ms);
            return true;
        }
        // A literal that cannot be read as the column's kind raises instead of failing to match.
        // Null values returned earlier, so they do not raise.
        throw EConvertError(QStringLiteral("'%1' non è un valore in virgola mobile valido").arg(c.Testo));
    case TGenere::Data:
        // An unquoted number passes as a day count, while the quoted '2' is not a date and raises.
        if (!c.Data)
            throw EConvertError(QStringLiteral("'%1' non è una data valida").arg(c.Testo));
        esito = Segno(MsDi(v), c.Ms);
        return true;
    case TGenere::Altro: esito = QStringView(v.toString()).compare(c.Testo, cs); return true;
    }
    return false;
}

// Two columns: numbers and dates by value (a number as a day count beside a date), texts as texts.
bool ConfrontaValori(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs, int &esito)
{
    const TGenere ga = GenereDi(a), gb = GenereDi(b);
    // One null side is enough to make the comparison fail, <> included, even when both columns are
    // null.
    if (ga == TGenere::Nullo || gb == TGenere::Nullo)
        return false;
    if (ga == TGenere::Numero && gb == TGenere::Numero)
        esito = IsIntero(a) && IsIntero(b) ? Segno(a.toLongLong(), b.toLongLong())
                                           : Segno(a.toDouble(), b.toDouble());
    else if ((ga == TGenere::Data || ga == TGenere::Numero) && (gb == TGenere::Data || gb == TGenere::Numero))
        esito = Segno(MsDi(a), MsDi(b));
    else if (ga == TGenere::Testo && gb == TGenere::Testo)
        esito = TestoDi(a).compare(TestoDi(b), cs);
    else
        esito = QStringView(a.toString()).compare(b.toString(), cs);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Compilation

class TCompilatoreFiltro
{
  public:
    // The expression and the text are held by reference and must outlive the compiler, which is
    // used for one compilation.
    TCompilatoreFiltro(TEspressioneFiltro &e, const QString &testo, bool partialCompare)
        : E(e), Testo(testo), Parziale(partialCompare)
    {
    }

    void Compila()
    {
        // Loads the first token; from here on each parsing method expects T to be its first token
        // and leaves T on the one after its last.
        Avanza();
        if (T.Tipo == TTipoToken::Fine) {
            // Blank text still gets a node, because Valuta starts from the last one and needs
            // FNodi not to be empty.
            E.FNodi.push_back(TNodo{});
            return;
        }
        Espressione();
        // A complete condition followed by anything else is refused: "A = 1 B = 2" stops at B,
        // reported as position 7.
        if (T.Tipo != TTipoToken::Fine)
            Errore(QStringLiteral("attesi AND oppure OR"));
    }

  private:
    enum class TParola : quint8 { Nessuna, And, Or, Not, In, Is, Null, Like };
    enum class TTipoToken : quint8 {
        Fine,
        Nome,
        ParolaChiave,
        Stringa,
        Numero,
        Operatore,
        ParA,
        ParC,
        Virgola,
        Meno
    };
    // Testo is the content with quotes or brackets removed; Inizio and Termine (one past the end)
    // delimit the token in the source text.
    struct TToken {
        TTipoToken Tipo = TTipoToken::Fine;
        TParola Parola = TParola::Nessuna;
        TOperatore Op = TOperatore::Uguale;
        QString Testo;
        qsizetype Inizio = 0; // 0-based
        qsizetype Termine = 0;
    };

    // Bounds the recursion of NOT and parentheses, and with it the depth of the tree that the
    // evaluator walks recursively. Level 200 is accepted, level 201 raises.
    static constexpr int ProfonditaMassima = 200;

    TEspressioneFiltro &E;
    const QString &Testo;
    bool Parziale;
    qsizetype P = 0;
    TToken T;
    int Profondita = 0;

    [[noreturn]] void Errore(const QString &motivo, qsizetype posizione)
    {
        throw EXError(QStringLiteral("Espressione di filtro non valida: %1 (posizione %2)")
                          .arg(motivo)
                          .arg(posizione + 1));
    }

    // Names what was found instead of what the grammar expected.
    [[noreturn]] void Errore(const QString &atteso)
    {
        // Quotes the source rather than T.Testo, so a string is shown with its quotes as the user
        // typed it.
        const QString trovato =
            T.Tipo == TTipoToken::Fine
                ? QStringLiteral("trovata la fine del testo")
                : QStringLiteral("trovato '%1'").arg(Testo.mid(T.Inizio, T.Termine - T.Inizio));
        Errore(atteso + QStringLiteral(", ") + trovato, T.Inizio);
    }

    static bool IsCarattereNome(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    void Avanza()
    {
        while (P < Testo.size() && Testo[P].isSpace())
            ++P;
        // Clears the previous keyword and operator; at the end of the text the token stays Fine,
        // however often this is called.
        T = TToken{};
        T.Inizio = P;
        if (P >= Testo.size()) {
            T.Termine = P;
            return;
        }
        const QChar c = Testo[P];
        if (c == QLatin1Char('\'')) {
            ++P;
            for (;;) {
                if (P >= Testo.size())
                    Errore(QStringLiteral("stringa non chiusa"), T.Inizio);
                if (Testo[P] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the string: 'L''Aquila' is read
                    // as L'Aquila.
                    if (P + 1 < Testo.size() && Testo[P + 1] == QLatin1Char('\'')) {
                        T.Testo += QLatin1Char('\'');
                        P += 2;
                        continue;
                    }
                    ++P;
                    break;
                }
                T.Testo += Testo[P++];
            }
            T.Tipo = TTipoToken::Stringa;
        } else if (c == QLatin1Char('[')) {
            // Brackets allow names with spaces and names equal to a keyword: [In] is always a
            // column. The first ] closes the name, so a name cannot contain one.
            const qsizetype chiusa = Testo.indexOf(QLatin1Char(']'), P + 1);
            if (chiusa < 0)
                Errore(QStringLiteral("nome di campo tra parentesi quadre non chiuso"), T.Inizio);
            T.Testo = Testo.mid(P + 1, chiusa - P - 1).trimmed();
            if (T.Testo.isEmpty())
                Errore(QStringLiteral("nome di campo vuoto"), T.Inizio);
            P = chiusa + 1;
            T.Tipo = TTipoToken::Nome;
        } else if (c.isDigit() || (c == QLatin1Char('.') && P + 1 < Testo.size() && Testo[P + 1].isDigit())) {
            while (P < Testo.size() && Testo[P].isDigit())
                ++P;
            if (P < Testo.size() && Testo[P] == QLatin1Char('.')) {
                ++P;
                while (P < Testo.size() && Testo[P].isDigit())
                    ++P;
            }
            // Refuses 12ab, 1.2.3 and also 1e5, as exponents are not part of the syntax. ".5" and
            // "5." are accepted; a minus sign is a token of its own.
            if (P < Testo.size() && (IsCarattereNome(Testo[P]) || Testo[P] == QLatin1Char('.')))
                Errore(QStringLiteral("numero non valido"), T.Inizio);
            T.Testo = Testo.mid(T.Inizio, P - T.Inizio);
            T.Tipo = TTipoToken::Numero;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            while (P < Testo.size() && IsCarattereNome(Testo[P]))
                ++P;
            T.Testo = Testo.mid(T.Inizio, P - T.Inizio);
            T.Tipo = TTipoToken::Nome;
            static const struct {
                const char *Testo;
                TParola Parola;
            } parole[] = {{"AND", TParola::And},  {"OR", TParola::Or}, {"NOT", TParola::Not},
                          {"IN", TParola::In},    {"IS", TParola::Is}, {"NULL", TParola::Null},
                          {"LIKE", TParola::Like}};
            // The whole word must match, in any case, so "Android" remains a column name.
            for (const auto &p : parole)
                if (T.Testo.compare(QLatin1String(p.Testo), Qt::CaseInsensitive) == 0) {
                    T.Tipo = TTipoToken::ParolaChiave;
                    T.Parola = p.Parola;
                }
        } else {
            ++P;
            // At the end of the text `d` is a null character, which matches neither second half of
            // <>, <= and >=.
            const QChar d = P < Testo.size() ? Testo[P] : QChar();
            T.Tipo = TTipoToken::Operatore;
            switch (c.unicode()) {
            case '(': T.Tipo = TTipoToken::ParA; break;
            case ')': T.Tipo = TTipoToken::ParC; break;
            case ',': T.Tipo = TTipoToken::Virgola; break;
            case '-': T.Tipo = TTipoToken::Meno; break;
            case '=': T.Op = TOperatore::Uguale; break;
            case '<':
                if (d == QLatin1Char('>')) {
                    T.Op = TOperatore::Diverso;
                    ++P;
                } else if (d == QLatin1Char('=')) {
                    T.Op = TOperatore::MinoreUguale;
                    ++P;
                } else {
                    T.Op = TOperatore::Minore;
                }
                break;
            case '>':
                if (d == QLatin1Char('=')) {
                    T.Op = TOperatore::MaggioreUguale;
                    ++P;
                } else {
                    T.Op = TOperatore::Maggiore;
                }
                break;
            default: Errore(QStringLiteral("carattere non previsto '%1'").arg(c), T.Inizio);
            }
        }
        T.Termine = P;
    }

    bool IsParola(TParola p) const { return T.Tipo == TTipoToken::ParolaChiave && T.Parola == p; }

    // Returns an index rather than a reference, which would be lost when the container grows.
    int AggiungiNodo(const TNodo &n)
    {
        E.FNodi.push_back(n);
        return static_cast<int>(E.FNodi.size()) - 1;
    }

    // Each call is matched by a decrement of Profondita in the caller once its nested part is
    // parsed; an error skips it, but also ends the compilation.
    void Entra()
    {
        if (++Profondita > ProfonditaMassima)
            Errore(QStringLiteral("espressione troppo annidata"), T.Inizio);
    }

    // AND and OR keep all their operands in one node: a long chain does not deepen the evaluation.
    int Catena(TTipoNodo tipo, TParola parola, int (TCompilatoreFiltro::*operando)())
    {
        // Operands are gathered locally because nested chains and IN lists append to FFigli while
        // they are parsed; only a single insertion at the end keeps this node's children
        // contiguous. "A = 1 AND B = 2 AND C = 3" gives nodes 0, 1, 2 and an And node 3 with Primo
        // 0 and Quanti 3.
        std::vector<int> operandi{(this->*operando)()};
        while (IsParola(parola)) {
            Avanza();
            operandi.push_back((this->*operando)());
        }
        // Without an AND or OR no node is added and the operand stands for itself.
        if (operandi.size() == 1)
            return operandi.front();
        TNodo n;
        n.Tipo = tipo;
        n.Primo = static_cast<int>(E.FFigli.size());
        n.Quanti = static_cast<int>(operandi.size());
        E.FFigli.insert(E.FFigli.end(), operandi.begin(), operandi.end());
        return AggiungiNodo(n);
    }

    // OR binds least: "A = 1 OR B = 2 AND C = 3" is A = 1 OR (B = 2 AND C = 3).
    int Espressione() { return Catena(TTipoNodo::Or, TParola::Or, &TCompilatoreFiltro::Congiunzione); }
    int Congiunzione() { return Catena(TTipoNodo::And, TParola::And, &TCompilatoreFiltro::Negazione); }

    int Negazione()
    {
        // NOT binds tighter than AND: "NOT A = 1 AND B = 2" negates only the first comparison.
        // Repeated NOTs recurse.
        if (!IsParola(TParola::Not))
            return Predicato();
        Entra();
        Avanza();
        TNodo n;
        n.Tipo = TTipoNodo::Not;
        n.Figlio = Negazione();
        --Profondita;
        return AggiungiNodo(n);
    }

    int Predicato()
    {
        // Parentheses enclose a whole condition, not a value: "(A) = 1" raises at the closing one,
        // where an operator is expected.
        if (T.Tipo == TTipoToken::ParA) {
            Entra();
            Avanza();
            const int n = Espressione();
            if (T.Tipo != TTipoToken::ParC)
                Errore(QStringLiteral("attesa la parentesi chiusa"));
            Avanza();
            --Profondita;
            return n;
        }
        TNodo n;
        n.Sx = Operando();
        if (T.Tipo == TTipoToken::Operatore) {
            n.Tipo = TTipoNodo::Confronto;
            n.Op = T.Op;
            Avanza();
            n.Dx = Operando();
            // Puts the column on the left, where the evaluator expects it, and mirrors the
            // operator: 5 < X becomes X > 5. With two literals nothing moves and Sx stays a
            // literal.
            if (n.Sx.Campo < 0 && n.Dx.Campo >= 0) {
                std::swap(n.Sx, n.Dx);
                n.Op = Speculare(n.Op);
            }
        } else if (IsParola(TParola::In)) {
            Avanza();
            if (T.Tipo != TTipoToken::ParA)
                Errore(QStringLiteral("attesa la parentesi aperta dopo IN"));
            Avanza();
            std::vector<int> valori;
            for (;;) {
                // Read before looking for the closing parenthesis, so an empty list raises.
                valori.push_back(Letterale(QStringLiteral("atteso un valore")));
                if (T.Tipo == TTipoToken::ParC)
                    break;
                if (T.Tipo != TTipoToken::Virgola)
                    Errore(QStringLiteral("attesa una virgola o la parentesi chiusa"));
                Avanza();
            }
            Avanza();
            n.Tipo = TTipoNodo::In;
            n.Primo = static_cast<int>(E.FFigli.size());
            n.Quanti = static_cast<int>(valori.size());
            E.FFigli.insert(E.FFigli.end(), valori.begin(), valori.end());
        } else if (IsParola(TParola::Is)) {
            Avanza();
            n.Tipo = TTipoNodo::IsNull;
            if (IsParola(TParola::Not)) {
                n.Tipo = TTipoNodo::IsNotNull;
                Avanza();
            }
            if (!IsParola(TParola::Null))
                Errore(QStringLiteral("atteso NULL"));
            Avanza();
        } else if (IsParola(TParola::Like)) {
            Avanza();
            if (T.Tipo != TTipoToken::Stringa)
                Errore(QStringLiteral("attesa una stringa dopo LIKE"));
            n.Tipo = TTipoNodo::Like;
            // Partial compare is off here: in a LIKE pattern * is an ordinary character.
            n.Dx.Costante = AggiungiCostante(T.Testo, true, false);
            Avanza();
        } else {
            // NOT is not accepted after the operand: the form is NOT X IN (...), not X NOT IN
            // (...).
            Errore(QStringLiteral("atteso un operatore di confronto"));
        }
        return AggiungiNodo(n);
    }

    TOperando Operando()
    {
        TOperando o;
        if (T.Tipo == TTipoToken::Nome) {
            o.Campo = IndiceCampo(T.Testo);
            Avanza();
        } else {
            o.Costante = Letterale(QStringLiteral("atteso un nome di campo o un valore"));
        }
        return o;
    }

    int Letterale(const QString &atteso)
    {
        if (T.Tipo == TTipoToken::Stringa) {
            // Only quoted strings can be partial; the constant must be added before Avanza
            // replaces T.
            const int c = AggiungiCostante(T.Testo, true, Parziale);
            Avanza();
            return c;
        }
        QString segno;
        if (T.Tipo == TTipoToken::Meno) {
            Avanza();
            if (T.Tipo != TTipoToken::Numero)
                Errore(QStringLiteral("atteso un numero dopo il segno meno"));
            segno = QStringLiteral("-");
        }
        // Also refuses the word NULL as a value: X = NULL raises, and IS NULL is the way to test
        // it.
        if (T.Tipo != TTipoToken::Numero)
            Errore(atteso);
        const int c = AggiungiCostante(segno + T.Testo, false, false);
        Avanza();
        return c;
    }

    // A column named several times, in any mix of cases, gets one index and is read once per row.
    // The callback of Valuta receives this index into FCampi, which keeps the first spelling met.
    int IndiceCampo(const QString &nome)
    {
        for (int i = 0; i < E.FCampi.size(); ++i)
            if (E.FCampi[i].compare(nome, Qt::CaseInsensitive) == 0)
                return i;
        E.FCampi.append(nome);
        return static_cast<int>(E.FCampi.size()) - 1;
    }

    int AggiungiCostante(const QString &testo, bool stringa, bool parziale)
    {
        TCostante c;
        c.Testo = testo;
        c.Stringa = stringa;
        bool ok = false;
        c.Intero = testo.toLongLong(&ok);
        c.Intera = ok;
        c.Numero = testo.toDouble(&ok);
        c.Numerica = ok && std::isfinite(c.Numero);
        if (stringa) {
            c.Valore = testo;
            c.Data = LeggiData(testo, c.Ms);
            // 'ABC*' gets the prefix "ABC"; '*' alone gets an empty prefix, which every text
            // starts with.
            if (parziale && testo.endsWith(QLatin1Char('*'))) {
                c.Parziale = true;
                c.Prefisso = testo.chopped(1);
            }
        } else {
            // A whole number too large for qint64 is kept as a double.
            c.Valore = c.Intera ? QVariant(c.Intero) : QVariant(c.Numero);
            c.Data = c.Numerica;
            c.Ms = MsDaTDateTime(c.Numero);
        }
        E.FCostanti.push_back(std::move(c));
        return static_cast<int>(E.FCostanti.size()) - 1;
    }
};

// ---------------------------------------------------------------------------------------------------
// Evaluation

class TValutatoreFiltro
{
  public:
    // Keeps references to its arguments, so it must not outlive the Valuta call. `valori` and
    // `letti` need one element per column, with `letti` all false.
    TValutatoreFiltro(const TEspressioneFiltro &e, const std::function<QVariant(int)> &valore,
                      QVariant *valori, bool *letti)
        : E(e), Valore(valore), Valori(valori), Letti(letti),
          Cs(e.FCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive)
    {
    }

    bool Nodo(int i) const
    {
        const TNodo &n = E.FNodi[i];
        switch (n.Tipo) {
        case TTipoNodo::Vero: return true;
        case TTipoNodo::And:
            // Stops at the first operand that decides the result; columns further right are then
            // neither read nor converted, so they raise nothing.
            for (int k = 0; k < n.Quanti; ++k)
                if (!Nodo(E.FFigli[n.Primo + k]))
                    return false;
            return true;
        case TTipoNodo::Or:
            for (int k = 0; k < n.Quanti; ++k)
                if (Nodo(E.FFigli[n.Primo + k]))
                    return true;
            return false;
        // Logic has two values, not SQL's three: when X is null, X = 5 is false and NOT X = 5 is
        // true.
        case TTipoNodo::Not: return !Nodo(n.Figlio);
        case TTipoNodo::Confronto: return Confronto(n);
        case TTipoNodo::In: {
            const QVariant &v = Operando(n.Sx);
            int esito = 0;
            for (int k = 0; k < n.Quanti; ++k) {
                // False here means the value is null, which no other literal of the list could
                // match either.
                if (!ConfrontaCostante(v, E.FCostanti[E.FFigli[n.Primo + k]], Cs, esito))
                    return false;
                if (esito == 0)
                    return true;
            }
            return false;
        }
        case TTipoNodo::IsNull: return GenereDi(Operando(n.Sx)) == TGenere::Nullo;
        case TTipoNodo::IsNotNull: return GenereDi(Operando(n.Sx)) != TGenere::Nullo;
        case TTipoNodo::Like: {
            const QVariant &v = Operando(n.Sx);
            const QString &modello = E.FCostanti[n.Dx.Costante].Testo;
            switch (GenereDi(v)) {
            case TGenere::Nullo: return false;
            case TGenere::Testo: return Simile(TestoDi(v), modello, Cs);
            // Numbers and dates are matched on their toString text.
            default: return Simile(v.toString(), modello, Cs);
            }
        }
        }
        return false;
    }

  private:
    const TEspressioneFiltro &E;
    const std::function<QVariant(int)> &Valore;
    QVariant *Valori;
    bool *Letti;
    Qt::CaseSensitivity Cs;

    const QVariant &Campo(int i) const
    {
        // A separate flag is needed because null is a legitimate value and could not mark a column
        // as unread. The array is not resized, so references to two columns can be held together.
        if (!Letti[i]) {
            Valori[i] = Valore(i);
            Letti[i] = true;
        }
        return Valori[i];
    }

    const QVariant &Operando(const TOperando &o) const
    {
        return o.Campo >= 0 ? Campo(o.Campo) : E.FCostanti[o.Costante].Valore;
    }

    bool Confronto(const TNodo &n) const
    {
        const QVariant &sx = Operando(n.Sx);
        int esito = 0;
        // `esito` is used only if the comparison took place; a null leaves the whole condition
        // false whatever the operator.
        if (n.Dx.Campo >= 0)
            return ConfrontaValori(sx, Campo(n.Dx.Campo), Cs, esito) && Applica(n.Op, esito);
        const TCostante &c = E.FCostanti[n.Dx.Costante];
        // Prefix matching serves only = and <> on text values: "ABCD" = 'ABC*' holds and "ABCD" <>
        // 'ABC*' does not. In other cases, nulls included, the literal is compared as written,
        // asterisk and all.
        if (c.Parziale && (n.Op == TOperatore::Uguale || n.Op == TOperatore::Diverso) &&
            GenereDi(sx) == TGenere::Testo)
            return TestoDi(sx).startsWith(c.Prefisso, Cs) == (n.Op == TOperatore::Uguale);
        return ConfrontaCostante(sx, c, Cs, esito) && Applica(n.Op, esito);
    }
};

// ---------------------------------------------------------------------------------------------------

TEspressioneFiltro::TEspressioneFiltro() = default;
// Defined after TCostante and TNodo because destroying containers of them needs the complete
// types.
TEspressioneFiltro::~TEspressioneFiltro() = default;

std::shared_ptr<const TEspressioneFiltro>
TEspressioneFiltro::Compila(const QString &testo, bool caseInsensitive, bool partialCompare)
{
    // If compilation throws, this pointer frees the partly filled expression and the caller
    // receives none.
    std::shared_ptr<TEspressioneFiltro> e(new TEspressioneFiltro);
    e->FCaseInsensitive = caseInsensitive;
    TCompilatoreFiltro(*e, testo, partialCompare).Compila();
    return e;
}

bool TEspressioneFiltro::Valuta(const std::function<QVariant(int)> &valore) const
{
    const qsizetype n = FCampi.size();
    // Values read from the row live here and not in the expression, which evaluation leaves
    // unchanged; up to 16 columns need no heap allocation for the arrays.
    QVarLengthArray<QVariant, 16> valori(n);
    QVarLengthArray<bool, 16> letti(n);
    // Without this Campo could take a column as already read and return an empty value.
    std::fill(letti.begin(), letti.end(), false);
    return TValutatoreFiltro(*this, valore, valori.data(), letti.data())
        .Nodo(static_cast<int>(FNodi.size()) - 1);
}
