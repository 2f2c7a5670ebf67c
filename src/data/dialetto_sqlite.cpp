#include "data/dialetto_sqlite.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <vector>

// ---------------------------------------------------------------------------------------------
// The rewrite

namespace
{

enum class Tk : quint8 { Parola, Letterale, Identificatore, Numero, Simbolo };

struct Token {
    qsizetype inizio;
    qsizetype fine;
    Tk tipo;
    bool prefissoN; // N'...'
};

struct Modifica {
    qsizetype inizio;
    qsizetype fine;
    QString testo;
    qsizetype origine; // token that opened the construct: inner ones close first
};

bool CarattereIdentificatore(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') ||
           c == QLatin1Char('$');
}

bool InizioIdentificatore(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#');
}

// A comment as the text it covers; a -- comment keeps the line break that ends it, since that
// break is what gives the following text back to the statement.
struct Commento {
    qsizetype inizio;
    qsizetype fine;
};

// The numeric literal at i as SQL Server reads it: digits with a point and an exponent; what
// follows is a new token (0UNION is 0 and UNION). Hexadecimal 0x... keeps its letters.
qsizetype FineNumero(const QChar *p, qsizetype n, qsizetype i)
{
    auto cifra = [&](qsizetype j) { return j < n && p[j] >= QLatin1Char('0') && p[j] <= QLatin1Char('9'); };
    qsizetype j = i;
    if (p[j] == QLatin1Char('0') && j + 1 < n && (p[j + 1] == QLatin1Char('x') || p[j + 1] == QLatin1Char('X'))) {
        j += 2;
        while (j < n && p[j].isLetterOrNumber())
            ++j;
        return j;
    }
    while (cifra(j))
        ++j;
    if (j < n && p[j] == QLatin1Char('.')) {
        ++j;
        while (cifra(j))
            ++j;
    }
    if (j < n && (p[j] == QLatin1Char('e') || p[j] == QLatin1Char('E'))) {
        qsizetype e = j + 1;
        if (e < n && (p[e] == QLatin1Char('+') || p[e] == QLatin1Char('-')))
            ++e;
        if (cifra(e)) {
            j = e;
            while (cifra(j))
                ++j;
        }
    }
    if (j < n && (p[j].isLetter() || p[j] == QLatin1Char('_')))
        return j;
    // Anything else glued to the digits stays one (malformed) token, as before.
    while (j < n && (p[j].isLetterOrNumber() || p[j] == QLatin1Char('.')))
        ++j;
    return j;
}

std::vector<Token> Tokenizza(const QString &s, std::vector<Commento> *commenti = nullptr)
{
    std::vector<Token> t;
    t.reserve(static_cast<std::size_t>(s.size() / 4 + 4));
    const QChar *p = s.constData();
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto chiudiQuotato = [&](qsizetype j, QChar chiusura) {
        // From just after the opening character; a doubled closing character is part of the text.
        while (j < n) {
            if (p[j] == chiusura) {
                if (j + 1 < n && p[j + 1] == chiusura) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    };
    while (i < n) {
        const QChar c = p[i];
        const QChar dopo = i + 1 < n ? p[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && dopo == QLatin1Char('-')) {
            const qsizetype inizio = i;
            while (i < n && p[i] != QLatin1Char('\n'))
                ++i;
            if (commenti)
                commenti->push_back({inizio, i < n ? i + 1 : n});
        } else if (c == QLatin1Char('/') && dopo == QLatin1Char('*')) {
            const qsizetype f = s.indexOf(QLatin1String("*/"), i + 2);
            if (commenti)
                commenti->push_back({i, f < 0 ? n : f + 2});
            i = f < 0 ? n : f + 2;
        } else if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && dopo == QLatin1Char('\'')) {
            const qsizetype f = chiudiQuotato(i + 2, QLatin1Char('\''));
            t.push_back({i, f, Tk::Letterale, true});
            i = f;
        } else if (c == QLatin1Char('\'')) {
            const qsizetype f = chiudiQuotato(i + 1, c);
            t.push_back({i, f, Tk::Letterale, false});
            i = f;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const qsizetype f = chiudiQuotato(i + 1, c == QLatin1Char('[') ? QLatin1Char(']') : c);
            t.push_back({i, f, Tk::Identificatore, false});
            i = f;
        } else if (InizioIdentificatore(c)) {
            qsizetype j = i + 1;
            while (j < n && CarattereIdentificatore(p[j]))
                ++j;
            t.push_back({i, j, Tk::Parola, false});
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && dopo.isDigit())) {
            const qsizetype j = FineNumero(p, n, i);
            t.push_back({i, j, Tk::Numero, false});
            i = j;
        } else {
            t.push_back({i, i + 1, Tk::Simbolo, false});
            ++i;
        }
    }
    return t;
}

bool ParolaHint(QStringView w)
{
    static const char *const hint[] = {
        "NOLOCK",          "UPDLOCK",        "ROWLOCK",      "HOLDLOCK",  "READPAST",  "READCOMMITTED",
        "READUNCOMMITTED", "REPEATABLEREAD", "SERIALIZABLE", "TABLOCK",   "TABLOCKX",  "PAGLOCK",
        "XLOCK",           "NOWAIT",         "NOEXPAND",     "FORCESEEK", "FORCESCAN", "READCOMMITTEDLOCK"};
    for (const char *h : hint)
        if (w.compare(QLatin1String(h), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

enum class Classe { Altro, Data, DataOra, Testo, Denaro };

struct TipoSQL {
    Classe classe = Classe::Altro;
    int lunghezza = -1; // for text: -1 without a limit (MAX)
};

class Adattatore
{
  public:
    explicit Adattatore(const QString &sql)
        : s(sql), t(Tokenizza(sql, &commenti)), T(static_cast<qsizetype>(t.size()))
    {
        Abbina();
    }

    QString Esegui()
    {
        qsizetype k = 0;
        while (k < T)
            k = Esamina(k);
        if (mod.empty())
            return s;
        RispettaCommenti();
        std::stable_sort(mod.begin(), mod.end(), [](const Modifica &a, const Modifica &b) {
            if (a.inizio != b.inizio)
                return a.inizio < b.inizio;
            const bool ia = a.fine == a.inizio, ib = b.fine == b.inizio;
            if (ia != ib)
                return ia;
            return a.origine > b.origine;
        });
        QString r;
        r.reserve(s.size() + 32);
        // Every seam is next to a rewrite: where the text now meeting there would read as one
        // token, a blank keeps the two apart.
        auto accoda = [&r](QStringView pezzo) {
            if (!pezzo.isEmpty() && !r.isEmpty() && SiUnirebbero(r.back(), pezzo.front()))
                r += QLatin1Char(' ');
            r += pezzo;
        };
        qsizetype cursore = 0;
        for (const Modifica &m : mod) {
            if (m.inizio < cursore)
                continue; // overlapping rewrites only arise from malformed text: keep the first
            accoda(QStringView(s).mid(cursore, m.inizio - cursore));
            accoda(m.testo);
            cursore = m.fine;
        }
        accoda(QStringView(s).mid(cursore));
        return r;
    }

  private:
    const QString &s;
    std::vector<Commento> commenti; // filled by the tokenizer, in text order
    std::vector<Token> t;
    const qsizetype T;
    std::vector<qsizetype> abbinata; // for a bracket, the index of its partner, -1 when unbalanced
    std::vector<Modifica> mod;

    // Two characters that, side by side, would continue one token into the other: words and
    // numbers, a quote closing and one opening (a doubled quote is part of the text), operator
    // characters (-- and /* open comments, < and > make <>), a parameter mark before its name.
    static bool SiUnirebbero(QChar a, QChar b)
    {
        if (a.isSpace() || b.isSpace())
            return false;
        auto parola = [](QChar c) { return CarattereIdentificatore(c) || c == QLatin1Char('.'); };
        if (parola(b) && (parola(a) || a == QLatin1Char(':') || a == QLatin1Char('?')))
            return true;
        if (CarattereIdentificatore(a) && b == QLatin1Char('\''))
            return true; // X'..' and N'..' are literals of their own
        if (a == b && (a == QLatin1Char('\'') || a == QLatin1Char('"') || a == QLatin1Char(']')))
            return true;
        static const QLatin1String operatori("<>=!|-/*&+%~^");
        return operatori.contains(a) && operatori.contains(b);
    }

    // A rewrite never takes a comment with it: one that spans comments keeps them where they
    // are and removes only the text around them; its new text goes before the first one.
    void RispettaCommenti()
    {
        if (commenti.empty())
            return;
        std::vector<Modifica> divise;
        divise.reserve(mod.size());
        for (const Modifica &m : mod) {
            auto c = std::lower_bound(commenti.begin(), commenti.end(), m.inizio,
                                      [](const Commento &x, qsizetype pos) { return x.fine <= pos; });
            if (m.fine == m.inizio || c == commenti.end() || c->inizio >= m.fine) {
                divise.push_back(m);
                continue;
            }
            Modifica pezzo{m.inizio, m.inizio, m.testo, m.origine};
            for (; c != commenti.end() && c->inizio < m.fine; ++c) {
                pezzo.fine = std::max(pezzo.inizio, c->inizio);
                divise.push_back(pezzo);
                pezzo = {std::max(pezzo.fine, c->fine), 0, QString(), m.origine};
            }
            pezzo.fine = std::max(pezzo.inizio, m.fine);
            divise.push_back(pezzo);
        }
        mod.swap(divise);
    }

    void Abbina()
    {
        abbinata.assign(t.size(), -1);
        std::vector<qsizetype> pila;
        for (qsizetype k = 0; k < T; ++k) {
            if (Sim(k, '(')) {
                pila.push_back(k);
            } else if (Sim(k, ')') && !pila.empty()) {
                abbinata[pila.back()] = k;
                abbinata[k] = pila.back();
                pila.pop_back();
            }
        }
    }

    QStringView Testo(qsizetype k) const { return QStringView(s).mid(t[k].inizio, t[k].fine - t[k].inizio); }
    QStringView Tratto(qsizetype da, qsizetype a) const
    {
        return QStringView(s).mid(t[da].inizio, t[a].fine - t[da].inizio);
    }
    // Tokens da..a as written, for text that moves: comments stay where they are, so a blank
    // stands for each.
    QString TrattoSenzaCommenti(qsizetype da, qsizetype a) const
    {
        QString r = Testo(da).toString();
        for (qsizetype k = da + 1; k <= a; ++k) {
            const QStringView spazio = QStringView(s).mid(t[k - 1].fine, t[k].inizio - t[k - 1].fine);
            const bool commento = spazio.contains(QLatin1String("--")) || spazio.contains(QLatin1String("/*"));
            r += commento ? QStringView(u" ") : spazio;
            r += Testo(k);
        }
        return r;
    }
    bool Sim(qsizetype k, char c) const
    {
        return k >= 0 && k < T && t[k].tipo == Tk::Simbolo && s.at(t[k].inizio) == QLatin1Char(c);
    }
    bool Par(qsizetype k, const char *w) const
    {
        return k >= 0 && k < T && t[k].tipo == Tk::Parola &&
               Testo(k).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool Nominale(qsizetype k) const
    {
        return k >= 0 && k < T && (t[k].tipo == Tk::Parola || t[k].tipo == Tk::Identificatore);
    }
    bool Chiamata(qsizetype k) const { return Sim(k + 1, '(') && abbinata[k + 1] > k + 1; }

    void Sostituisci(qsizetype k, const QString &testo) { mod.push_back({t[k].inizio, t[k].fine, testo, k}); }
    void Togli(qsizetype da, qsizetype a, qsizetype origine)
    {
        if (a > da)
            mod.push_back({da, a, QString(), origine});
    }
    void Inserisci(qsizetype pos, const QString &testo, qsizetype origine)
    {
        mod.push_back({pos, pos, testo, origine});
    }

    // Returns the next token to look at.
    qsizetype Esamina(qsizetype k)
    {
        const Token &tk = t[k];
        if (tk.tipo == Tk::Letterale) {
            if (tk.prefissoN)
                Togli(tk.inizio, tk.inizio + 1, k);
            return k + 1;
        }
        if (tk.tipo == Tk::Simbolo) {
            if (Sim(k, '(') && Nominale(k - 1) && !Par(k - 1, "WITH") && ListaHint(k))
                return TogliHint(k);
            return k + 1;
        }
        if (tk.tipo == Tk::Numero) {
            // SQL Server reads 0UNION as 0 and UNION; SQLite would read one bad token.
            if (k + 1 < T && t[k + 1].inizio == tk.fine && SiUnirebbero(s.at(tk.fine - 1), s.at(tk.fine)))
                Inserisci(tk.fine, QStringLiteral(" "), k);
            return k + 1;
        }
        if (tk.tipo != Tk::Parola)
            return k + 1;

        const QStringView w = Testo(k);
        switch (w.size()) {
        case 4:
            if (Par(k, "LEFT") && Chiamata(k))
                Sostituisci(k, QStringLiteral("T_LEFT"));
            else if (Par(k, "CAST") && Chiamata(k))
                Cast(k);
            else if (Par(k, "WITH") && Nominale(k - 1) && Sim(k + 1, '(') && ListaHint(k + 1))
                return TogliHint(k);
            break;
        case 5:
            if (Par(k, "RIGHT") && Chiamata(k))
                Sostituisci(k, QStringLiteral("T_RIGHT"));
            break;
        case 6:
            if (Par(k, "ISNULL") && Chiamata(k))
                Sostituisci(k, QStringLiteral("IFNULL"));
            else if (Par(k, "SELECT"))
                return Top(k);
            else if (Par(k, "DELETE"))
                DeleteSenzaFrom(k);
            break;
        case 7:
            if ((Par(k, "DATEADD") || Par(k, "CONVERT")) && Chiamata(k)) {
                if (Par(k, "CONVERT"))
                    Convert(k);
                else
                    ParteData(k);
            }
            break;
        case 8:
            if ((Par(k, "DATEDIFF") || Par(k, "DATEPART")) && Chiamata(k))
                ParteData(k);
            break;
        default: break;
        }
        return k + 1;
    }

    // --- table hints

    // The bracket at k holds only hint words, separated by commas, INDEX(...) or INDEX = name.
    bool ListaHint(qsizetype k) const
    {
        const qsizetype chiusa = abbinata[k];
        if (chiusa <= k + 1)
            return false;
        qsizetype j = k + 1;
        while (true) {
            if (Par(j, "INDEX")) {
                if (Sim(j + 1, '(') && abbinata[j + 1] > j + 1)
                    j = abbinata[j + 1] + 1;
                else if (Sim(j + 1, '=') && Nominale(j + 2))
                    j += 3;
                else
                    return false;
            } else if (t[j].tipo == Tk::Parola && ParolaHint(Testo(j))) {
                ++j;
            } else {
                return false;
            }
            if (j == chiusa)
                return true;
            if (!Sim(j, ','))
                return false;
            ++j;
        }
    }

    qsizetype TogliHint(qsizetype primo)
    {
        const qsizetype aperta = Sim(primo, '(') ? primo : primo + 1;
        const qsizetype chiusa = abbinata[aperta];
        qsizetype da = t[primo].inizio;
        // The blanks before the hint go with it, but not past a comment: the line break ending
        // a -- comment belongs to it.
        qsizetype limite = t[primo - 1].fine;
        for (const Commento &c : commenti)
            if (c.fine <= da)
                limite = std::max(limite, c.fine);
        while (da > limite && s.at(da - 1).isSpace())
            --da;
        Togli(da, t[chiusa].fine, primo);
        return chiusa + 1;
    }

    // --- DELETE T WHERE ... -> DELETE FROM T WHERE ...

    // Only a statement: ON DELETE CASCADE, FOR DELETE, GRANT DELETE keep their word, and the
    // DELETE alias FROM ... join is the caller's business.
    void DeleteSenzaFrom(qsizetype k)
    {
        if (Par(k - 1, "ON") || Par(k - 1, "FOR") || Par(k - 1, "AFTER") || Par(k - 1, "BEFORE") ||
            Par(k - 1, "OF") || Par(k - 1, "GRANT") || Par(k - 1, "DENY") || Par(k - 1, "REVOKE") ||
            Sim(k - 1, ','))
            return;
        qsizetype j = k + 1;
        if (!Nominale(j) || Par(j, "FROM") || Par(j, "TOP"))
            return;
        while (Sim(j + 1, '.') && Nominale(j + 2))
            j += 2;
        const qsizetype dopo = j + 1;
        if (dopo < T && !Sim(dopo, ';') && !Sim(dopo, '(') && !Par(dopo, "WHERE") && !Par(dopo, "WITH") &&
            !Par(dopo, "OPTION") && !Par(dopo, "OUTPUT"))
            return;
        Inserisci(t[k + 1].inizio, QStringLiteral("FROM "), k);
    }

    // --- TOP n -> LIMIT n

    bool Composto(qsizetype k) const { return Par(k, "UNION") || Par(k, "EXCEPT") || Par(k, "INTERSECT"); }

    qsizetype Top(qsizetype sel)
    {
        qsizetype j = sel + 1;
        if (Par(j, "DISTINCT") || Par(j, "ALL"))
            ++j;
        if (!Par(j, "TOP"))
            return sel + 1;
        const qsizetype c = j + 1;
        QString quanti;
        qsizetype dopo;
        if (Sim(c, '(') && abbinata[c] > c + 1) {
            const qsizetype chiusa = abbinata[c];
            quanti = chiusa == c + 2 ? Testo(c + 1).toString() : TrattoSenzaCommenti(c, chiusa);
            dopo = chiusa + 1;
        } else if (c < T && (t[c].tipo == Tk::Numero ||
                             (t[c].tipo == Tk::Parola && s.at(t[c].inizio) == QLatin1Char('@')))) {
            quanti = Testo(c).toString();
            dopo = c + 1;
        } else if (Sim(c, ':') && c + 1 < T && t[c + 1].tipo == Tk::Parola && t[c + 1].inizio == t[c].fine) {
            quanti = Tratto(c, c + 1).toString();
            dopo = c + 2;
        } else {
            return sel + 1;
        }
        if (dopo >= T || Par(dopo, "PERCENT") || (Par(dopo, "WITH") && Par(dopo + 1, "TIES")))
            return sel + 1;

        // The end of this SELECT: its ";", the bracket closing its subquery or the end of the text.
        qsizetype fine = T, unione = -1, ordine = -1;
        int livello = 0;
        for (qsizetype m = dopo; m < T; ++m) {
            if (Sim(m, '(')) {
                ++livello;
            } else if (Sim(m, ')')) {
                if (livello == 0) {
                    fine = m;
                    break;
                }
                --livello;
            } else if (livello == 0) {
                if (Sim(m, ';')) {
                    fine = m;
                    break;
                }
                if (unione < 0 && Composto(m))
                    unione = m;
                else if (unione < 0 && ordine < 0 && Par(m, "ORDER") && Par(m + 1, "BY"))
                    ordine = m;
            }
        }
        const bool membro = unione >= 0 || Composto(sel - 1) || (Par(sel - 1, "ALL") && Composto(sel - 2));
        // A member of a compound ends at the next operator, the last one before the ORDER BY of
        // the whole compound.
        const qsizetype ultimo = (membro ? (unione >= 0 ? unione : (ordine >= 0 ? ordine : fine)) : fine) - 1;
        if (ultimo < dopo)
            return sel + 1;
        Togli(t[j].inizio, t[dopo].inizio, sel);
        if (membro) {
            Inserisci(t[sel].inizio, QStringLiteral("SELECT * FROM ("), sel);
            Inserisci(t[ultimo].fine, QStringLiteral(" LIMIT ") + quanti + QLatin1Char(')'), sel);
        } else {
            Inserisci(t[ultimo].fine, QStringLiteral(" LIMIT ") + quanti, sel);
        }
        return dopo;
    }

    // --- date parts

    void ParteData(qsizetype k)
    {
        if (k + 3 < T && t[k + 2].tipo == Tk::Parola && Sim(k + 3, ','))
            Sostituisci(k + 2, QLatin1Char('\'') + Testo(k + 2).toString() + QLatin1Char('\''));
    }

    // --- CAST and CONVERT

    // The type written from token da; dopo receives the token after it. False when it is not a
    // plain type name with optional (n), (MAX) or (p, s).
    bool LeggiTipo(qsizetype da, TipoSQL &tipo, qsizetype &dopo) const
    {
        if (da >= T || t[da].tipo != Tk::Parola)
            return false;
        const QStringView nome = Testo(da);
        dopo = da + 1;
        QStringView argomento;
        if (Sim(da + 1, '(')) {
            const qsizetype chiusa = abbinata[da + 1];
            if (chiusa < 0)
                return false;
            for (qsizetype j = da + 2; j < chiusa; ++j)
                if (!(t[j].tipo == Tk::Numero || Par(j, "MAX") || Sim(j, ',')))
                    return false;
            if (chiusa > da + 2)
                argomento = Testo(da + 2);
            dopo = chiusa + 1;
        }
        auto e = [&](const char *n) { return nome.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
        tipo = TipoSQL();
        if (e("datetime") || e("smalldatetime") || e("datetime2")) {
            tipo.classe = Classe::DataOra;
        } else if (e("date")) {
            tipo.classe = Classe::Data;
        } else if (e("money") || e("smallmoney")) {
            tipo.classe = Classe::Denaro;
        } else if (e("varchar") || e("nvarchar") || e("char") || e("nchar")) {
            tipo.classe = Classe::Testo;
            if (argomento.isEmpty()) {
                tipo.lunghezza = 30; // T-SQL's length for CAST and CONVERT without one
            } else if (argomento.compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0) {
                tipo.lunghezza = -1;
            } else {
                bool ok = false;
                tipo.lunghezza = argomento.toInt(&ok);
                if (!ok || tipo.lunghezza <= 0)
                    return false;
            }
        }
        return true;
    }

    // Index of the last top-level token of kind w (or comma) between da and a, -1 when none.
    qsizetype UltimoAlLivello(qsizetype da, qsizetype a, bool virgola, bool primo) const
    {
        qsizetype trovato = -1;
        for (qsizetype j = da; j < a; ++j) {
            if (Sim(j, '(') && abbinata[j] > j) {
                j = abbinata[j];
                continue;
            }
            if (virgola ? Sim(j, ',') : Par(j, "AS")) {
                trovato = j;
                if (primo)
                    return j;
            }
        }
        return trovato;
    }

    void Cast(qsizetype k)
    {
        const qsizetype aperta = k + 1, chiusa = abbinata[aperta];
        const qsizetype as = UltimoAlLivello(aperta + 1, chiusa, false, false);
        if (as <= aperta + 1)
            return;
        TipoSQL tipo;
        qsizetype dopoTipo;
        if (!LeggiTipo(as + 1, tipo, dopoTipo) || dopoTipo != chiusa)
            return;
        switch (tipo.classe) {
        case Classe::DataOra:
        case Classe::Data:
            Sostituisci(k, tipo.classe == Classe::Data ? QStringLiteral("T_DATE")
                                                       : QStringLiteral("T_DATETIME"));
            Togli(t[as - 1].fine, t[chiusa - 1].fine, k);
            break;
        case Classe::Denaro:
            mod.push_back({t[as + 1].inizio, t[chiusa - 1].fine, QStringLiteral("REAL"), k});
            break;
        case Classe::Testo:
            if (tipo.lunghezza > 0) {
                Sostituisci(k, QStringLiteral("SUBSTR(") + Testo(k).toString());
                Inserisci(t[chiusa].fine, QStringLiteral(", 1, %1)").arg(tipo.lunghezza), k);
            }
            break;
        case Classe::Altro: break;
        }
    }

    static bool StileISO(int stile, bool perData)
    {
        switch (stile) {
        case 20:
        case 21:
        case 23:
        case 120:
        case 121: return true;
        case 112:
        case 126: return perData;
        default: return false;
        }
    }

    void Convert(qsizetype k)
    {
        const qsizetype aperta = k + 1, chiusa = abbinata[aperta];
        TipoSQL tipo;
        qsizetype virgola;
        if (!LeggiTipo(aperta + 1, tipo, virgola) || !Sim(virgola, ','))
            return;
        const qsizetype primaExpr = virgola + 1;
        const qsizetype seconda = UltimoAlLivello(primaExpr, chiusa, true, true);
        const qsizetype ultimaExpr = (seconda >= 0 ? seconda : chiusa) - 1;
        if (ultimaExpr < primaExpr)
            return;
        if (seconda >= 0) {
            if (seconda + 2 != chiusa || t[seconda + 1].tipo != Tk::Numero)
                return;
            const bool perData = tipo.classe == Classe::Data || tipo.classe == Classe::DataOra;
            if ((!perData && tipo.classe != Classe::Testo) || !StileISO(Testo(seconda + 1).toInt(), perData))
                return;
        }
        const qsizetype fineExpr = t[ultimaExpr].fine;
        const qsizetype fineStile = seconda >= 0 ? t[chiusa - 1].fine : fineExpr;
        Togli(t[aperta + 1].inizio, t[primaExpr].inizio, k);
        if (tipo.classe == Classe::Data || tipo.classe == Classe::DataOra) {
            Sostituisci(k, tipo.classe == Classe::Data ? QStringLiteral("T_DATE")
                                                       : QStringLiteral("T_DATETIME"));
            Togli(fineExpr, fineStile, k);
            return;
        }
        const QString nomeTipo = tipo.classe == Classe::Denaro ? QStringLiteral("REAL")
                                                               : TrattoSenzaCommenti(aperta + 1, virgola - 1);
        const bool tronca = tipo.classe == Classe::Testo && tipo.lunghezza > 0;
        Sostituisci(k, tronca ? QStringLiteral("SUBSTR(CAST") : QStringLiteral("CAST"));
        mod.push_back({fineExpr, fineStile, QStringLiteral(" AS ") + nomeTipo, k});
        if (tronca)
            Inserisci(t[chiusa].fine, QStringLiteral(", 1, %1)").arg(tipo.lunghezza), k);
    }
};

} // namespace

QString AdattaSQLPerSQLite(const QString &tsql)
{
    // The same few texts come back at every opening of the same datasets, and the rewrite depends
    // on the text alone: each thread keeps the latest ones (not the long scripts, run once).
    constexpr qsizetype MaxTesti = 512, MaxLunghezza = 4096;
    if (tsql.size() > MaxLunghezza)
        return Adattatore(tsql).Esegui();
    thread_local QHash<QString, QString> adattati;
    if (const auto it = adattati.constFind(tsql); it != adattati.constEnd())
        return it.value();
    QString r = Adattatore(tsql).Esegui();
    if (adattati.size() >= MaxTesti)
        adattati.clear();
    adattati.insert(tsql, r);
    return r;
}

// ---------------------------------------------------------------------------------------------
// The functions

namespace
{

QString Testo(sqlite3_value *v)
{
    const void *p = sqlite3_value_text16(v);
    const int byte = sqlite3_value_bytes16(v);
    return p ? QString(static_cast<const QChar *>(p), byte / 2) : QString();
}

void RisultatoTesto(sqlite3_context *c, const QString &s)
{
    if (s.size() > std::numeric_limits<int>::max() / 2) {
        sqlite3_result_error_toobig(c);
        return;
    }
    sqlite3_result_text16(c, s.utf16(), static_cast<int>(s.size() * 2), SQLITE_TRANSIENT);
}

void Errore(sqlite3_context *c, const QString &messaggio)
{
    const QByteArray m = messaggio.toUtf8();
    sqlite3_result_error(c, m.constData(), static_cast<int>(m.size()));
}

bool UnNullo(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// A moment as a day number and the seconds into that day.
struct Istante {
    qint64 giorno;
    qint64 secondi;
    qint64 Totale() const { return giorno * 86400 + secondi; }
};

const qint64 Giorno1900 = QDate(1900, 1, 1).toJulianDay();

bool Cifre(QStringView s, qsizetype da, qsizetype n, int &v)
{
    if (da + n > s.size())
        return false;
    v = 0;
    for (qsizetype i = da; i < da + n; ++i) {
        if (!s.at(i).isDigit() || s.at(i).unicode() > '9')
            return false;
        v = v * 10 + (s.at(i).unicode() - '0');
    }
    return true;
}

// 'YYYY-MM-DD', 'YYYYMMDD', each optionally followed by a blank or 'T' and HH:MM[:SS[.fff]].
bool LeggiTestoData(QStringView s, Istante &r)
{
    s = s.trimmed();
    if (s.isEmpty()) {
        r = {Giorno1900, 0}; // as T-SQL reads an empty text
        return true;
    }
    int a, m, g, hh = 0, mi = 0, ss = 0;
    qsizetype i;
    if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) {
        if (!Cifre(s, 0, 4, a) || !Cifre(s, 5, 2, m) || !Cifre(s, 8, 2, g))
            return false;
        i = 10;
    } else {
        if (!Cifre(s, 0, 8, a))
            return false;
        g = a % 100;
        m = a / 100 % 100;
        a /= 10000;
        i = 8;
    }
    if (i < s.size()) {
        const QChar sep = s.at(i);
        if (sep != QLatin1Char(' ') && sep != QLatin1Char('T'))
            return false;
        while (i < s.size() && s.at(i) == QLatin1Char(' '))
            ++i;
        if (sep == QLatin1Char('T'))
            ++i;
        if (!Cifre(s, i, 2, hh) || i + 2 >= s.size() || s.at(i + 2) != QLatin1Char(':') ||
            !Cifre(s, i + 3, 2, mi))
            return false;
        i += 5;
        if (i < s.size() && s.at(i) == QLatin1Char(':')) {
            if (!Cifre(s, i + 1, 2, ss))
                return false;
            i += 3;
            if (i < s.size() && s.at(i) == QLatin1Char('.')) {
                ++i;
                while (i < s.size() && s.at(i).isDigit())
                    ++i;
            }
        }
        if (i != s.size())
            return false;
    }
    const QDate d(a, m, g);
    if (!d.isValid() || a < 1 || hh > 23 || mi > 59 || ss > 59)
        return false;
    r = {d.toJulianDay(), hh * 3600 + mi * 60 + ss};
    return true;
}

// A date argument: ISO text, or a number of days since 1900-01-01 as T-SQL counts them.
bool LeggiData(sqlite3_context *c, sqlite3_value *v, Istante &r, const char *funzione)
{
    const int tipo = sqlite3_value_type(v);
    if (tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT) {
        const double x = sqlite3_value_double(v);
        const double giorni = std::floor(x);
        if (std::abs(giorni) < 3.0e6) {
            r = {Giorno1900 + static_cast<qint64>(giorni), std::llround((x - giorni) * 86400.0)};
            if (r.secondi == 86400)
                r = {r.giorno + 1, 0};
            return true;
        }
    } else if (LeggiTestoData(Testo(v), r)) {
        return true;
    }
    Errore(c, QStringLiteral("%1: data non valida '%2'").arg(QLatin1String(funzione), Testo(v)));
    return false;
}

QString TestoData(const Istante &x)
{
    const QDate d = QDate::fromJulianDay(x.giorno);
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(x.secondi / 3600, 2, 10, QLatin1Char('0'))
        .arg(x.secondi / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(x.secondi % 60, 2, 10, QLatin1Char('0'));
}

enum class Parte {
    Anno,
    Trimestre,
    Mese,
    GiornoAnno,
    Giorno,
    Settimana,
    GiornoSettimana,
    Ora,
    Minuto,
    Secondo
};

bool LeggiParte(sqlite3_context *c, sqlite3_value *v, Parte &p, const char *funzione)
{
    struct Nome {
        const char *nome;
        Parte parte;
    };
    static const Nome nomi[] = {{"year", Parte::Anno},
                                {"yy", Parte::Anno},
                                {"yyyy", Parte::Anno},
                                {"quarter", Parte::Trimestre},
                                {"qq", Parte::Trimestre},
                                {"q", Parte::Trimestre},
                                {"month", Parte::Mese},
                                {"mm", Parte::Mese},
                                {"m", Parte::Mese},
                                {"dayofyear", Parte::GiornoAnno},
                                {"dy", Parte::GiornoAnno},
                                {"y", Parte::GiornoAnno},
                                {"day", Parte::Giorno},
                                {"dd", Parte::Giorno},
                                {"d", Parte::Giorno},
                                {"week", Parte::Settimana},
                                {"wk", Parte::Settimana},
                                {"ww", Parte::Settimana},
                                {"weekday", Parte::GiornoSettimana},
                                {"dw", Parte::GiornoSettimana},
                                {"w", Parte::GiornoSettimana},
                                {"hour", Parte::Ora},
                                {"hh", Parte::Ora},
                                {"minute", Parte::Minuto},
                                {"mi", Parte::Minuto},
                                {"n", Parte::Minuto},
                                {"second", Parte::Secondo},
                                {"ss", Parte::Secondo},
                                {"s", Parte::Secondo}};
    const QString t = Testo(v).trimmed();
    for (const Nome &n : nomi)
        if (t.compare(QLatin1String(n.nome), Qt::CaseInsensitive) == 0) {
            p = n.parte;
            return true;
        }
    Errore(c, QStringLiteral("%1: parte di data non valida '%2'").arg(QLatin1String(funzione), t));
    return false;
}

// Week boundaries fall on Sunday, as with the server's us_english session.
qint64 NumeroSettimana(qint64 giorno)
{
    return (giorno + 1) / 7;
}

int GiornoDellaSettimana(qint64 giorno)
{
    return static_cast<int>((giorno + 1) % 7) + 1; // 1 = Sunday
}

void FGetDate(sqlite3_context *c, int, sqlite3_value **)
{
    RisultatoTesto(c, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void FLen(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    const QString s = Testo(argv[0]);
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    sqlite3_result_int64(c, n);
}

void FLeftRight(sqlite3_context *c, int argc, sqlite3_value **argv, bool sinistra)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return Errore(c, QStringLiteral("%1: lunghezza negativa")
                             .arg(sinistra ? QLatin1String("LEFT") : QLatin1String("RIGHT")));
    const QString s = Testo(argv[0]);
    RisultatoTesto(c, sinistra ? s.left(n) : s.right(n));
}

void FLeft(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    FLeftRight(c, argc, argv, true);
}

void FRight(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    FLeftRight(c, argc, argv, false);
}

void FCharIndex(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    const QString cercato = Testo(argv[0]);
    const QString s = Testo(argv[1]);
    qint64 da = argc > 2 ? sqlite3_value_int64(argv[2]) : 1;
    if (da < 1)
        da = 1;
    if (cercato.isEmpty() || da > s.size())
        return sqlite3_result_int(c, 0);
    sqlite3_result_int64(c, s.indexOf(cercato, da - 1, Qt::CaseInsensitive) + 1);
}

void FReplicate(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_null(c);
    const QString s = Testo(argv[0]);
    const qint64 limite = sqlite3_limit(sqlite3_context_db_handle(c), SQLITE_LIMIT_LENGTH, -1);
    if (n * s.size() > limite / 2)
        return sqlite3_result_error_toobig(c);
    RisultatoTesto(c, s.repeated(n));
}

void FSpace(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    const qint64 n = sqlite3_value_int64(argv[0]);
    if (n < 0)
        return sqlite3_result_null(c);
    if (n > sqlite3_limit(sqlite3_context_db_handle(c), SQLITE_LIMIT_LENGTH, -1) / 2)
        return sqlite3_result_error_toobig(c);
    RisultatoTesto(c, QString(n, QLatin1Char(' ')));
}

void FParteSemplice(sqlite3_context *c, int argc, sqlite3_value **argv, const char *funzione, int quale)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    Istante x;
    if (!LeggiData(c, argv[0], x, funzione))
        return;
    const QDate d = QDate::fromJulianDay(x.giorno);
    sqlite3_result_int(c, quale == 0 ? d.year() : quale == 1 ? d.month() : d.day());
}

void FYear(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    FParteSemplice(c, argc, argv, "YEAR", 0);
}

void FMonth(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    FParteSemplice(c, argc, argv, "MONTH", 1);
}

void FDay(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    FParteSemplice(c, argc, argv, "DAY", 2);
}

void FDateAdd(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    Parte p;
    Istante x;
    if (!LeggiParte(c, argv[0], p, "DATEADD") || !LeggiData(c, argv[2], x, "DATEADD"))
        return;
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (std::abs(n) > 400000000LL)
        return Errore(c, QStringLiteral("DATEADD: data fuori intervallo"));
    QDate d = QDate::fromJulianDay(x.giorno);
    qint64 secondi = 0;
    switch (p) {
    case Parte::Anno: d = d.addYears(static_cast<int>(std::clamp<qint64>(n, -20000, 20000))); break;
    case Parte::Trimestre:
        d = d.addMonths(static_cast<int>(std::clamp<qint64>(n * 3, -240000, 240000)));
        break;
    case Parte::Mese: d = d.addMonths(static_cast<int>(std::clamp<qint64>(n, -240000, 240000))); break;
    case Parte::GiornoAnno:
    case Parte::Giorno:
    case Parte::GiornoSettimana: secondi = n * 86400; break;
    case Parte::Settimana: secondi = n * 7 * 86400; break;
    case Parte::Ora: secondi = n * 3600; break;
    case Parte::Minuto: secondi = n * 60; break;
    case Parte::Secondo: secondi = n; break;
    }
    qint64 totale = d.toJulianDay() * 86400 + x.secondi + secondi;
    Istante r{totale / 86400, totale % 86400};
    const QDate risultato = QDate::fromJulianDay(r.giorno);
    if (!d.isValid() || !risultato.isValid() || risultato.year() < 1 || risultato.year() > 9999)
        return Errore(c, QStringLiteral("DATEADD: data fuori intervallo"));
    RisultatoTesto(c, TestoData(r));
}

// T-SQL counts the boundaries of the part crossed between the two moments.
void FDateDiff(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    Parte p;
    Istante a, b;
    if (!LeggiParte(c, argv[0], p, "DATEDIFF") || !LeggiData(c, argv[1], a, "DATEDIFF") ||
        !LeggiData(c, argv[2], b, "DATEDIFF"))
        return;
    const QDate da = QDate::fromJulianDay(a.giorno), db = QDate::fromJulianDay(b.giorno);
    qint64 r = 0;
    switch (p) {
    case Parte::Anno: r = db.year() - da.year(); break;
    case Parte::Trimestre:
        r = (db.year() * 4LL + (db.month() - 1) / 3) - (da.year() * 4LL + (da.month() - 1) / 3);
        break;
    case Parte::Mese: r = (db.year() * 12LL + db.month()) - (da.year() * 12LL + da.month()); break;
    case Parte::GiornoAnno:
    case Parte::Giorno:
    case Parte::GiornoSettimana: r = b.giorno - a.giorno; break;
    case Parte::Settimana: r = NumeroSettimana(b.giorno) - NumeroSettimana(a.giorno); break;
    case Parte::Ora: r = b.Totale() / 3600 - a.Totale() / 3600; break;
    case Parte::Minuto: r = b.Totale() / 60 - a.Totale() / 60; break;
    case Parte::Secondo: r = b.Totale() - a.Totale(); break;
    }
    sqlite3_result_int64(c, r);
}

void FDatePart(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    Parte p;
    Istante x;
    if (!LeggiParte(c, argv[0], p, "DATEPART") || !LeggiData(c, argv[1], x, "DATEPART"))
        return;
    const QDate d = QDate::fromJulianDay(x.giorno);
    qint64 r = 0;
    switch (p) {
    case Parte::Anno: r = d.year(); break;
    case Parte::Trimestre: r = (d.month() - 1) / 3 + 1; break;
    case Parte::Mese: r = d.month(); break;
    case Parte::GiornoAnno: r = d.dayOfYear(); break;
    case Parte::Giorno: r = d.day(); break;
    case Parte::Settimana:
        r = NumeroSettimana(x.giorno) - NumeroSettimana(QDate(d.year(), 1, 1).toJulianDay()) + 1;
        break;
    case Parte::GiornoSettimana: r = GiornoDellaSettimana(x.giorno); break;
    case Parte::Ora: r = x.secondi / 3600; break;
    case Parte::Minuto: r = x.secondi / 60 % 60; break;
    case Parte::Secondo: r = x.secondi % 60; break;
    }
    sqlite3_result_int64(c, r);
}

// SQL Server changes the case of every letter; SQLite's own functions only of the ASCII ones, so
// that UPPER(Descrizione) LIKE N'%CITTÀ%' would miss "città".
void FUpper(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    RisultatoTesto(c, Testo(argv[0]).toUpper());
}

void FLower(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    RisultatoTesto(c, Testo(argv[0]).toLower());
}

void FNewId(sqlite3_context *c, int, sqlite3_value **)
{
    RisultatoTesto(c, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

// Blanks around, a sign, digits with at most one point, an optional exponent.
bool TestoNumerico(QStringView s)
{
    s = s.trimmed();
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        ++i;
    bool cifre = false, punto = false;
    for (; i < n; ++i) {
        const QChar ch = s.at(i);
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            cifre = true;
        else if (ch == QLatin1Char('.') && !punto)
            punto = true;
        else
            break;
    }
    if (!cifre)
        return false;
    if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            ++i;
        const qsizetype inizio = i;
        while (i < n && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9'))
            ++i;
        if (i == inizio)
            return false;
    }
    return i == n;
}

void FIsNumeric(sqlite3_context *c, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: return sqlite3_result_int(c, 0);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_result_int(c, 1);
    default: sqlite3_result_int(c, TestoNumerico(Testo(argv[0])) ? 1 : 0);
    }
}

void FDateTime(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    Istante x;
    if (LeggiData(c, argv[0], x, "CAST"))
        RisultatoTesto(c, TestoData(x));
}

void FDate(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    Istante x;
    if (LeggiData(c, argv[0], x, "CAST"))
        RisultatoTesto(c, TestoData({x.giorno, 0}));
}

// T-SQL's SUBSTRING: the characters from start to start + length - 1 that exist.
void FSubstring(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    const QString s = Testo(argv[0]);
    const qint64 inizio = sqlite3_value_int64(argv[1]), lunghezza = sqlite3_value_int64(argv[2]);
    if (lunghezza < 0)
        return Errore(c, QStringLiteral("SUBSTRING: lunghezza negativa"));
    const qint64 da = std::max<qint64>(inizio, 1), a = std::min<qint64>(inizio + lunghezza, s.size() + 1);
    RisultatoTesto(c, a > da ? s.mid(da - 1, a - da) : QString());
}

// x in fixed notation with d decimals, rounded half away from zero on the decimal digits the
// number shows (1.005 -> 1.01), as one reads the value rather than its binary approximation.
QString Fisso(double x, int d)
{
    const QString e = QString::number(std::abs(x), 'e', QLocale::FloatingPointShortest);
    const qsizetype pe = e.indexOf(QLatin1Char('e'));
    QString cifre = e.left(pe);
    cifre.remove(QLatin1Char('.'));
    qsizetype intere = e.mid(pe + 1).toInt() + 1; // digits before the point
    const qsizetype tenute = intere + d;
    if (tenute < 0) {
        cifre.clear();
    } else {
        const bool su = tenute < cifre.size() && cifre.at(tenute) >= QLatin1Char('5');
        cifre = cifre.left(tenute).leftJustified(tenute, QLatin1Char('0'));
        if (su) {
            qsizetype i = tenute - 1;
            while (i >= 0 && cifre.at(i) == QLatin1Char('9'))
                cifre[i--] = QLatin1Char('0');
            if (i >= 0) {
                cifre[i] = QChar(cifre.at(i).unicode() + 1);
            } else {
                cifre.prepend(QLatin1Char('1'));
                ++intere;
            }
        }
    }
    // cifre now holds the digits from 10^(intere-1) down to 10^-d.
    QString parteIntera, decimali;
    if (intere > 0) {
        parteIntera = cifre.left(intere);
        decimali = cifre.mid(intere);
    } else {
        decimali = QString(std::min<qsizetype>(-intere, d), QLatin1Char('0')) + cifre;
    }
    decimali = decimali.leftJustified(d, QLatin1Char('0'), true);
    if (parteIntera.isEmpty())
        parteIntera = QStringLiteral("0");
    QString r = parteIntera;
    if (d > 0)
        r += QLatin1Char('.') + decimali;
    const bool zero = std::none_of(r.cbegin(), r.cend(),
                                   [](QChar ch) { return ch >= QLatin1Char('1') && ch <= QLatin1Char('9'); });
    return x < 0 && !zero ? QLatin1Char('-') + r : r;
}

// STR(x[, length[, decimals]]): length 10 and no decimals unless given, at most 16 decimals,
// right-aligned; the decimals that do not fit go (rounding again), and when the integer part
// with its sign does not fit, length asterisks. A length outside 1..8000 or negative decimals
// give NULL, as on the server.
void FStr(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    if (UnNullo(argc, argv))
        return sqlite3_result_null(c);
    const int tipo = sqlite3_value_numeric_type(argv[0]);
    if (tipo != SQLITE_INTEGER && tipo != SQLITE_FLOAT)
        return Errore(c, QStringLiteral("STR: valore non numerico '%1'").arg(Testo(argv[0])));
    const double x = sqlite3_value_double(argv[0]);
    const qint64 lunghezza = argc > 1 ? sqlite3_value_int64(argv[1]) : 10;
    const qint64 decimali = argc > 2 ? sqlite3_value_int64(argv[2]) : 0;
    if (lunghezza < 1 || lunghezza > 8000 || decimali < 0 || !std::isfinite(x))
        return sqlite3_result_null(c);
    for (int d = static_cast<int>(std::min<qint64>(decimali, 16)); d >= 0; --d) {
        const QString r = Fisso(x, d);
        if (r.size() <= lunghezza)
            return RisultatoTesto(c, r.rightJustified(lunghezza, QLatin1Char(' ')));
    }
    RisultatoTesto(c, QString(lunghezza, QLatin1Char('*')));
}

using FunzioneSQL = void (*)(sqlite3_context *, int, sqlite3_value **);

struct Registrazione {
    const char *nome;
    int argomenti;
    bool deterministica;
    FunzioneSQL f;
};

const Registrazione funzioni[] = {
    {"GETDATE", 0, false, FGetDate},
    {"LEN", 1, true, FLen},
    {"T_LEFT", 2, true, FLeft},
    {"T_RIGHT", 2, true, FRight},
    {"CHARINDEX", 2, true, FCharIndex},
    {"CHARINDEX", 3, true, FCharIndex},
    {"REPLICATE", 2, true, FReplicate},
    {"SPACE", 1, true, FSpace},
    {"STR", 1, true, FStr},
    {"STR", 2, true, FStr},
    {"STR", 3, true, FStr},
    {"YEAR", 1, true, FYear},
    {"MONTH", 1, true, FMonth},
    {"DAY", 1, true, FDay},
    {"DATEADD", 3, true, FDateAdd},
    {"DATEDIFF", 3, true, FDateDiff},
    {"DATEPART", 2, true, FDatePart},
    {"NEWID", 0, false, FNewId},
    {"UPPER", 1, true, FUpper},
    {"LOWER", 1, true, FLower},
    {"ISNUMERIC", 1, true, FIsNumeric},
    {"T_DATETIME", 1, true, FDateTime},
    {"T_DATE", 1, true, FDate},
};

} // namespace

bool RegistraFunzioniTSQL(QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return false;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.constData());
    if (!h)
        return false;
    auto registra = [h](const char *nome, int argomenti, bool deterministica, FunzioneSQL f) {
        const int opzioni = SQLITE_UTF8 | (deterministica ? SQLITE_DETERMINISTIC : 0);
        return sqlite3_create_function_v2(h, nome, argomenti, opzioni, nullptr, f, nullptr, nullptr,
                                          nullptr) == SQLITE_OK;
    };
    for (const Registrazione &r : funzioni)
        if (!registra(r.nome, r.argomenti, r.deterministica, r.f))
            return false;
    // Built in from SQLite 3.34 on.
    if (sqlite3_libversion_number() < 3034000 && !registra("SUBSTRING", 3, true, FSubstring))
        return false;
    return true;
}
