/*
 * Works on SQL as text: quotes literals, splits lists, rounds numbers to a display picture, fills
 * command templates, cuts a command down to its head and traces the columns of a SELECT back to
 * their tables. Most functions stand alone and return a new string, leaving their input as it was.
 * AnalizzaSelect is the longest path: TokenDiSelect cuts the text into tokens, LettoreSelect walks
 * them, LeggiFrom collects the table aliases, and the columns are matched to tables at the end.
 * TestaSQL remembers earlier answers, separately for each thread.
 */
#include "data/sql_testo.h"

#include "base/formato.h"
#include "base/string_list.h"
#include "data/connection.h"

#include <QList>
#include <cmath>
#include <limits>

// Doubles each apostrophe so that it does not end the literal: dell'uva becomes 'dell''uva'.
QString QuotedStr(const QString &testo)
{
    QString r = testo;
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

// The N marks a Unicode literal, which SQL Server needs to keep characters outside the database's
// code page. The reserve counts the N and the two quotes; doubled apostrophes may make it grow.
QString QuotedStrN(const QString &testo)
{
    QString r;
    r.reserve(testo.size() + 3);
    r += QLatin1String("N'");
    for (QChar c : testo) {
        r += c;
        if (c == QLatin1Char('\''))
            r += c;
    }
    r += QLatin1Char('\'');
    return r;
}

namespace
{

// Trailing blanks as the platform's TrimRight sees them: every control character counts.
void TogliBlanchiFinali(QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).unicode() <= ' ')
        --n;
    s.truncate(n);
}

} // namespace

// Fills destinazione with the pieces and returns how many were written. "a;b ;c" gives a, b, c and
// 3; with room for two it gives a, b and 2, and the rest is dropped. Only the first character of
// separatore counts, and an empty one leaves the text whole. Leading blanks are kept, trailing
// ones are not.
int SuddividiTesto(const QString &testo, const QString &separatore, std::span<QString> destinazione,
                   bool virgolette)
{
    const auto capacita = destinazione.size();
    if (capacita == 0)
        return 0;
    const bool conSeparatore = !separatore.isEmpty();
    const QChar sep = conSeparatore ? separatore.at(0) : QChar();
    std::size_t n = 0;
    bool traVirgolette = false;
    QString corrente;
    for (QChar c : testo) {
        // The quotes are dropped and merely switch the state, so a separator between them is
        // ordinary text: "a;b";c gives a;b and c.
        if (virgolette && c == QLatin1Char('"')) {
            traVirgolette = !traVirgolette;
        } else if (conSeparatore && c == sep && !traVirgolette) {
            TogliBlanchiFinali(corrente);
            destinazione[n++] = corrente;
            corrente.clear();
            // Leaving here keeps the last piece, stored after the loop, from going past the end of
            // the span.
            if (n == capacita)
                return static_cast<int>(n);
        } else {
            corrente += c;
        }
    }
    // What follows the last separator is a piece even when empty: "a;" gives two, and an empty
    // text gives one.
    TogliBlanchiFinali(corrente);
    destinazione[n++] = corrente;
    return static_cast<int>(n);
}

// Swaps one character for one, so lengths and positions do not change.
QString PipeInSeparatore(const QString &testo)
{
    QString r = testo;
    return r.replace(QLatin1Char('|'), QChar(1));
}

QString VirgoleInPunti(const QString &testo)
{
    QString r = testo;
    return r.replace(QLatin1Char(','), QLatin1Char('.'));
}

// Accepts digits and nothing else: "007" gives 7, while "-5", " 5" and an empty text give
// predefinito.
int IntDaCifre(const QString &testo, int predefinito)
{
    if (testo.isEmpty())
        return predefinito;
    qint64 v = 0;
    for (QChar c : testo) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return predefinito;
        v = v * 10 + (c.unicode() - '0');
        // Checked at each digit, so v never exceeds the int range before the next multiplication
        // and the 64-bit sum cannot overflow, however long the text. 2147483647 passes, 2147483648
        // gives predefinito.
        if (v > std::numeric_limits<int>::max())
            return predefinito;
    }
    return static_cast<int>(v);
}

namespace
{
// The decimals of a plain picture ("0.00", "#,##0.###": digits, thousands commas, one point, at
// least one '0' before it), which always writes a number; -1 for any other picture (sections,
// literals, exponents, or one that may write nothing), which only the text can round.
int DecimaliFormatoSemplice(const QString &formato)
{
    // "#,##0.00" gives 2 and "0" gives 0. "#.##" gives -1, since it has no '0' before the point
    // and may write nothing for zero.
    int decimali = 0;
    bool punto = false, zeroIntero = false;
    for (const QChar c : formato) {
        if (c == QLatin1Char(','))
            continue;
        if (c == QLatin1Char('.')) {
            if (punto)
                return -1;
            punto = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (punto)
                ++decimali;
            else if (c == QLatin1Char('0'))
                zeroIntero = true;
        } else {
            return -1;
        }
    }
    return zeroIntero ? decimali : -1;
}
} // namespace

// Rounds a value as showing it in the given picture would: with "0.00", 1.239 becomes 1.24. An
// empty picture means six decimals.
double ArrotondaAlFormato(const QString &formato, double valore)
{
    // Every value written into a client dataset's field comes through here: a plain picture's
    // rounding is worked out without writing and reading the text, to the same double.
    const int decimali = formato.isEmpty() ? 6 : DecimaliFormatoSemplice(formato);
    double arrotondato = 0;
    // The direct way is taken below 1e15 and when ArrotondaCifre15 accepts the value; a NaN fails
    // the comparison too. Everything else goes through the text.
    if (decimali >= 0 && std::fabs(valore) < 1e15 && ArrotondaCifre15(decimali, valore, arrotondato))
        return arrotondato;
    QString f = formato.isEmpty() ? QStringLiteral("0.000000") : formato;
    // Thousands separators in the written number would keep StrToFloat from reading it back.
    // "#,##0.00" becomes "###0.00", which rounds the same.
    f.remove(QLatin1Char(','));
    QString s = FormatFloat(f, valore);
    // A picture such as "#" writes nothing for zero, and an empty text cannot be read as a number.
    if (s.isEmpty() && valore == 0)
        s = QStringLiteral("0");
    return StrToFloat(s);
}

// "dbo.Clienti.db" gives "Clienti". Both parts are recognised in any case, and each is removed
// once.
QString PulisciNomeTabella(const QString &tabella)
{
    QString r = tabella;
    if (r.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        r.remove(0, 4);
    if (r.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        r.chop(3);
    return r;
}

// Fills the { } groups of one template line. With the condition "A = 1", "{WHERE XWHERE}" becomes
// "WHERE A = 1"; with an empty one the whole group disappears, keyword included. A group that
// names neither macro is dropped as well.
QString EspandiMacroXSQL(const QString &riga, const QString &where, const QString &orderBy)
{
    static const QString XWHERE = QStringLiteral("XWHERE");
    static const QString XORDERBY = QStringLiteral("XORDERBY");
    QString r;
    qsizetype pos = 0;
    while (pos < riga.size()) {
        const qsizetype aperta = riga.indexOf(QLatin1Char('{'), pos);
        if (aperta < 0) {
            r += QStringView(riga).mid(pos);
            break;
        }
        r += QStringView(riga).mid(pos, aperta - pos);
        const qsizetype chiusa = riga.indexOf(QLatin1Char('}'), aperta + 1);
        if (chiusa < 0) {
            // An unclosed group is empty: the brace goes, what follows it is plain text.
            pos = aperta + 1;
            continue;
        }
        QString gruppo = riga.mid(aperta + 1, chiusa - aperta - 1);
        qsizetype m;
        // The macro names are matched in capitals and the first occurrence alone is replaced.
        // XWHERE is tried first, so a group holding both macros gets just the condition when there
        // is one.
        if (!where.isEmpty() && (m = gruppo.indexOf(XWHERE)) >= 0)
            r += gruppo.replace(m, XWHERE.size(), where);
        else if (!orderBy.isEmpty() && (m = gruppo.indexOf(XORDERBY)) >= 0)
            r += gruppo.replace(m, XORDERBY.size(), orderBy);
        // The scan goes on in the template line, not in the result, so braces inside the inserted
        // condition are not expanded.
        pos = chiusa + 1;
    }
    return r;
}

// Expands a whole template line by line, so a group must open and close on the same line. Lines
// left blank, such as one made of an unused group, are dropped.
void EspandiXSQL(const QStringList &modello, QStringList &destinazione, const QString &where,
                 const QString &orderBy)
{
    QString w = where;
    // The keyword is taken off because the template writes its own: "WHERE A = 1" is inserted as
    // "A = 1".
    if (w.startsWith(QLatin1String("WHERE "), Qt::CaseInsensitive))
        w.remove(0, 6);
    QString o = orderBy;
    if (o.startsWith(QLatin1String("ORDER BY "), Qt::CaseInsensitive))
        o.remove(0, 9);
    // Emptied before modello is read, so the two must not be the same list.
    destinazione.clear();
    for (const QString &riga : modello) {
        QString espansa = EspandiMacroXSQL(riga, w, o);
        if (!espansa.trimmed().isEmpty())
            destinazione.append(espansa);
    }
}

namespace
{
QString CalcolaTestaSQL(const QString &sql)
{
    QString s = sql;
    // The keywords are searched with a blank on both sides, so line breaks and tabs are turned
    // into blanks first; WHERE at the start of a new line is then found.
    for (QChar &c : s)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    // WHERE comes before ORDER BY in a command, so ORDER BY is looked for when there is no WHERE.
    // With neither, the whole text is the head.
    qsizetype p = s.indexOf(QLatin1String(" WHERE "), 0, Qt::CaseInsensitive);
    if (p < 0)
        p = s.indexOf(QLatin1String(" ORDER BY "), 0, Qt::CaseInsensitive);
    if (p >= 0)
        s.truncate(p);
    return s;
}
} // namespace

QString TestaSQL(const QString &sql)
{
    // A client dataset asks for the head of its command at every change of a field and of its
    // state, always of the same few texts: the last answers are kept, since working one out walks
    // the whole text and a run editing thousands of rows spent most of its time here.
    struct TVoce {
        QString Sql, Testa;
    };
    constexpr int Voci = 8;
    // One set of answers for each thread, so no lock is needed.
    thread_local TVoce ultime[Voci];
    thread_local int prossima = 0;
    // The null test skips places not used yet, and the lengths are compared before the characters.
    for (const TVoce &v : ultime)
        if (!v.Sql.isNull() && v.Sql.size() == sql.size() && v.Sql == sql)
            return v.Testa;
    // The places are reused in turn: the ninth different text takes the place of the first,
    // however often that one was asked for.
    TVoce &v = ultime[prossima];
    prossima = (prossima + 1) % Voci;
    v.Sql = sql;
    v.Testa = CalcolaTestaSQL(sql);
    return v.Testa;
}

// --- AnalizzaSelect

namespace
{

// Letterale covers text in single and in double quotes, so a quoted name is a literal to the
// parser and not a Parola.
enum class TipoToken { Letterale, Simbolo, Numero, Parola };

struct TokenSelect {
    TipoToken tipo;
    QString testo;
};

// Sign and point belong to the number, so -1.5 is one token. The run is not checked to be a valid
// number.
bool CarattereNumero(QChar c)
{
    return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// The point does not end a word: C.Codice stays one token, which AnalizzaSelect splits later.
bool FinisceParola(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char(',') || c == QLatin1Char('<') ||
           c == QLatin1Char('=') || c == QLatin1Char('>');
}

// "SELECT C.Codice AS Cod, 5" gives the words SELECT, C.Codice, AS and Cod, the symbol "," and the
// number 5. Blanks separate tokens and are not kept.
QList<TokenSelect> TokenDiSelect(const QString &sql)
{
    QString s = sql;
    for (QChar &c : s)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    QList<TokenSelect> t;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char(' ')) {
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal left open runs to the end of the text. The token holds the content without
            // its quotes, and a doubled quote gives two literals in a row.
            qsizetype fine = s.indexOf(c, i + 1);
            if (fine < 0)
                fine = n;
            t.append({TipoToken::Letterale, s.mid(i + 1, fine - i - 1)});
            i = fine + 1;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',') ||
                   c == QLatin1Char('<') || c == QLatin1Char('=') || c == QLatin1Char('>')) {
            t.append({TipoToken::Simbolo, QString(c)});
            ++i;
        } else if (CarattereNumero(c)) {
            qsizetype j = i;
            while (j < n && CarattereNumero(s.at(j)))
                ++j;
            t.append({TipoToken::Numero, s.mid(i, j - i)});
            i = j;
        } else {
            // The characters that end a word were all handled above, so at least one is taken here
            // and the loop moves on.
            qsizetype j = i;
            while (j < n && !FinisceParola(s.at(j)))
                ++j;
            t.append({TipoToken::Parola, s.mid(i, j - i)});
            i = j;
        }
    }
    return t;
}

// LettoreSelect::Nome refuses these words, which is how an alias is told from the next clause: in
// "FROM Clienti WHERE" the second word is not an alias. A word absent from the list is read as a
// name.
const QStringList &ParoleChiave()
{
    static const QStringList k = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"),  QStringLiteral("WHERE"), QStringLiteral("ORDER"),
        QStringLiteral("BY"),     QStringLiteral("AND"),   QStringLiteral("OR"),    QStringLiteral("NOT"),
        QStringLiteral("LEFT"),   QStringLiteral("INNER"), QStringLiteral("JOIN"),  QStringLiteral("ON"),
        QStringLiteral("IDX"),    QStringLiteral("DESC"),  QStringLiteral("AS"),    QStringLiteral("GROUP"),
        QStringLiteral("HAVING"), QStringLiteral("LIKE"),  QStringLiteral("IN"),    QStringLiteral("UPDATE"),
        QStringLiteral("SET"),    QStringLiteral("DELETE")};
    return k;
}

// A cursor over the tokens, moved by its callers through i. The tests answer false at the end of
// the text, but Testo and Tipo do not check it, so they may be called only when a token is known
// to be there.
class LettoreSelect
{
  public:
    explicit LettoreSelect(const QString &sql) : t(TokenDiSelect(sql)) {}

    bool Fine() const { return i >= t.size(); }
    bool ParolaChiave(const char *k) const
    {
        return !Fine() && t[i].tipo == TipoToken::Parola &&
               t[i].testo.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    }
    bool Nome() const
    {
        return !Fine() && t[i].tipo == TipoToken::Parola &&
               !ParoleChiave().contains(t[i].testo, Qt::CaseInsensitive);
    }
    bool Simbolo(char c) const
    {
        return !Fine() && t[i].tipo == TipoToken::Simbolo && t[i].testo.at(0) == QLatin1Char(c);
    }
    const QString &Testo() const { return t[i].testo; }
    TipoToken Tipo() const { return t[i].tipo; }

    QList<TokenSelect> t;
    qsizetype i = 0;
};

// One entry of the column list: "C.Codice AS Cod" gives C, Codice and Cod. Prefix and alias stay
// empty when not written.
struct VoceCampo {
    QString prefisso;
    QString campo;
    QString alias;
};

struct AliasTabella {
    QString alias;
    QString tabella;
};

// FROM clause: the joined tables with their aliases; tables after a "," are not followed.
void LeggiFrom(LettoreSelect &l, QList<AliasTabella> &tabelle)
{
    // One turn for each joined table. "Ordini O JOIN Clienti C ON O.Cli = C.Id" adds O for Ordini,
    // then C for Clienti.
    while (l.Nome()) {
        const QString tabella = l.Testo();
        ++l.i;
        if (l.ParolaChiave("AS"))
            ++l.i;
        // Without an alias the table stands under its own name, so a column prefix is looked up
        // the same way in both cases.
        QString alias = tabella;
        if (l.Nome()) {
            alias = l.Testo();
            ++l.i;
        }
        tabelle.append({alias, tabella});
        if (l.ParolaChiave("ON")) {
            ++l.i;
            // The join condition is passed over without being interpreted; LEFT, INNER, JOIN,
            // WHERE or a comma ends it.
            while (!l.Fine() &&
                   (l.ParolaChiave("AND") || l.ParolaChiave("OR") || l.ParolaChiave("NOT") ||
                    l.Simbolo('(') || l.Simbolo(')') || l.Simbolo('<') || l.Simbolo('=') || l.Simbolo('>') ||
                    l.Nome() || l.Tipo() == TipoToken::Numero || l.Tipo() == TipoToken::Letterale))
                ++l.i;
        }
        if (l.ParolaChiave("LEFT") || l.ParolaChiave("INNER"))
            ++l.i;
        if (!l.ParolaChiave("JOIN"))
            return;
        ++l.i;
    }
}

} // namespace

// Writes an entry for each plain column to destinazione. "SELECT C.Codice, Nome AS N FROM Clienti
// C" gives Codice=Clienti.Codice and N=Clienti.Nome. With a null db the table names stay as the
// command writes them. A text that does not begin with SELECT leaves the list empty.
TAnalisiSelect AnalizzaSelect(const TXDatabase *db, const QString &sql, TStringList &destinazione)
{
    destinazione.Clear();
    TAnalisiSelect ris;
    LettoreSelect l(sql);
    if (!l.ParolaChiave("SELECT"))
        return ris;
    ++l.i;

    // The columns come before the FROM that explains their prefixes, so they are collected first
    // and matched to tables afterwards.
    QList<VoceCampo> voci;
    QList<AliasTabella> tabelle;
    bool leggiFrom = false;
    while (!l.Fine()) {
        if (l.ParolaChiave("FROM")) {
            leggiFrom = true;
            break;
        }
        if (!l.Nome())
            break; // a literal, a number or a bracket: the list cannot be followed
        VoceCampo v;
        const QString nome = l.Testo();
        const qsizetype punto = nome.indexOf(QLatin1Char('.'));
        if (punto >= 0) {
            v.prefisso = nome.left(punto);
            v.campo = nome.mid(punto + 1);
        } else {
            v.campo = nome;
        }
        ++l.i;
        if (l.ParolaChiave("AS"))
            ++l.i;
        if (l.Nome()) {
            v.alias = l.Testo();
            ++l.i;
        }
        // A column followed by a comma, by FROM or by the end stands alone; anything else after it
        // means an expression.
        if (l.Fine() || l.Simbolo(',') || l.ParolaChiave("FROM")) {
            voci.append(v);
        } else {
            // An expression or a function call: it names no single column.
            while (!l.Fine() && !l.Simbolo(',') && !l.ParolaChiave("FROM"))
                ++l.i;
        }
        if (l.Simbolo(','))
            ++l.i;
    }
    if (leggiFrom) {
        ++l.i;
        LeggiFrom(l, tabelle);
    }
    if (!tabelle.isEmpty())
        ris.PrimaTabella = tabelle.first().tabella;

    for (const VoceCampo &v : voci) {
        // A column with no prefix is assigned to the first table of the FROM, even when several
        // are joined. A prefix that matches no alias is itself taken as the table's name.
        QString tabella = ris.PrimaTabella;
        if (!v.prefisso.isEmpty()) {
            tabella = v.prefisso;
            for (const AliasTabella &a : tabelle)
                if (a.alias.compare(v.prefisso, Qt::CaseInsensitive) == 0) {
                    tabella = a.tabella;
                    break;
                }
        }
        if (db)
            tabella = db->NormalizzaNomeTabella(tabella);
        QString alias = v.alias.isEmpty() ? v.campo : v.alias;
        // Asterisks are numbered so that their entries have different names: "C.*, O.*" gives
        // entries such as *1 and *2, each with its table and no column.
        if (alias == QLatin1String("*")) {
            alias += QString::number(++ris.NumeroAsterischi);
            destinazione.Add(alias + QLatin1Char('=') + tabella);
        } else {
            destinazione.Add(alias + QLatin1Char('=') + tabella + QLatin1Char('.') + v.campo);
        }
    }
    return ris;
}

// Writes the 19 characters at fixed places: 2024, 3, 5, 9, 7, 0 gives "2024-03-05 09:07:00". The
// values must not be negative and are not checked as a date.
QString TestoDataOraISO(int a, int m, int g, int h, int mi, int s)
{
    char16_t t[19];
    // Fills the places from the right, padding with zeros: the month 3 puts '3' at place 6 and '0'
    // at place 5. Digits beyond the width are lost.
    const auto cifre = [&t](int pos, int valore, int quante) {
        for (int i = pos + quante - 1; i >= pos; --i, valore /= 10)
            t[i] = char16_t(u'0' + valore % 10);
    };
    cifre(0, a, 4);
    t[4] = u'-';
    cifre(5, m, 2);
    t[7] = u'-';
    cifre(8, g, 2);
    t[10] = u' ';
    cifre(11, h, 2);
    t[13] = u':';
    cifre(14, mi, 2);
    t[16] = u':';
    cifre(17, s, 2);
    // The length is given, so the array needs no terminator.
    return QString(reinterpret_cast<const QChar *>(t), 19);
}
