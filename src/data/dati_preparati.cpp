#include "data/dati_preparati.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// The form: "KP7D", a version byte, then pieces one after another. A text piece is 'T', its length
// (4 bytes, little-endian) and the UTF-8 text with a NUL after it. A rows piece is 'R', the length
// and text of the INSERT with its parameters, the number of columns and of rows (4 bytes each),
// then every value as a type byte followed by 8 bytes (integer, real) or a length and the bytes
// (text, blob); NULL is the type byte alone.

// A named namespace: the units of a library are compiled in batches, where other units' helpers
// share the unnamed one.
namespace DatiSQL
{

constexpr char Firma[] = {'K', 'P', '7', 'D', 1};

enum TTipoValore : char { vNull = 'N', vIntero = 'I', vReale = 'F', vTesto = 'T', vBlob = 'B' };

// ------------------------------------------------------------------------------------ reading text

enum class TToken { Spazio, Parola, Nome, Stringa, Numero, Blob, Simbolo };

struct TPezzo {
    TToken Tipo;
    qsizetype Inizio, Fine;
};

bool InizioParola(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool InParola(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// The next token from `i`, as SQLite's tokenizer reads it; false on a literal left open.
bool Token(QByteArrayView s, qsizetype i, TPezzo &t)
{
    const qsizetype n = s.size();
    const auto c = static_cast<unsigned char>(s[i]);
    const auto dopo = [&](qsizetype k) { return k < n ? static_cast<unsigned char>(s[k]) : 0; };
    t.Inizio = i;
    const auto chiuso = [&](char fine, TToken tipo, bool raddoppio) {
        qsizetype k = i + 1;
        while (k < n) {
            if (s[k] == fine) {
                if (raddoppio && dopo(k + 1) == static_cast<unsigned char>(fine)) {
                    k += 2;
                    continue;
                }
                t.Tipo = tipo;
                t.Fine = k + 1;
                return true;
            }
            ++k;
        }
        return false;
    };
    if (std::isspace(c)) {
        qsizetype k = i;
        while (k < n && std::isspace(static_cast<unsigned char>(s[k])))
            ++k;
        t = {TToken::Spazio, i, k};
        return true;
    }
    if (c == '-' && dopo(i + 1) == '-') {
        qsizetype k = i;
        while (k < n && s[k] != '\n')
            ++k;
        t = {TToken::Spazio, i, k};
        return true;
    }
    if (c == '/' && dopo(i + 1) == '*') {
        const qsizetype k = s.sliced(i + 2).indexOf(QByteArrayView("*/"));
        t = {TToken::Spazio, i, k < 0 ? n : i + 2 + k + 2};
        return true;
    }
    if (c == '\'')
        return chiuso('\'', TToken::Stringa, true);
    if (c == '"')
        return chiuso('"', TToken::Nome, true);
    if (c == '`')
        return chiuso('`', TToken::Nome, true);
    if (c == '[')
        return chiuso(']', TToken::Nome, false);
    if ((c == 'x' || c == 'X') && dopo(i + 1) == '\'') {
        const qsizetype k = s.sliced(i + 2).indexOf('\'');
        if (k < 0)
            return false;
        t = {TToken::Blob, i, i + 2 + k + 1};
        return true;
    }
    if (std::isdigit(c) || (c == '.' && std::isdigit(dopo(i + 1)))) {
        qsizetype k = i;
        if (c == '0' && (dopo(i + 1) == 'x' || dopo(i + 1) == 'X')) {
            k += 2;
            while (k < n && std::isxdigit(static_cast<unsigned char>(s[k])))
                ++k;
        } else {
            while (k < n && (std::isdigit(static_cast<unsigned char>(s[k])) || s[k] == '.' || s[k] == '_'))
                ++k;
            if (k < n && (s[k] == 'e' || s[k] == 'E')) {
                qsizetype e = k + 1;
                if (e < n && (s[e] == '+' || s[e] == '-'))
                    ++e;
                if (e < n && std::isdigit(static_cast<unsigned char>(s[e]))) {
                    k = e;
                    while (k < n && std::isdigit(static_cast<unsigned char>(s[k])))
                        ++k;
                }
            }
        }
        // A number run into a word ("1abc") is no number SQLite takes: left to SQLite as text.
        t = {k < n && InParola(static_cast<unsigned char>(s[k])) ? TToken::Simbolo : TToken::Numero, i, k};
        return true;
    }
    if (InizioParola(c)) {
        qsizetype k = i;
        while (k < n && InParola(static_cast<unsigned char>(s[k])))
            ++k;
        t = {TToken::Parola, i, k};
        return true;
    }
    t = {TToken::Simbolo, i, i + 1};
    return true;
}

bool EParola(QByteArrayView s, const TPezzo &t, const char *parola)
{
    return t.Tipo == TToken::Parola && s.sliced(t.Inizio, t.Fine - t.Inizio).compare(parola, Qt::CaseInsensitive) == 0;
}

bool ESimbolo(QByteArrayView s, const TPezzo &t, char c) { return t.Tipo == TToken::Simbolo && s[t.Inizio] == c; }

// The statements of the script, each with its tokens less blanks and comments.
struct TIstruzione {
    qsizetype Inizio = 0, Fine = 0; // from its first token to its ";" included
    std::vector<TPezzo> Pezzi;
};

std::vector<TIstruzione> Istruzioni(QByteArrayView s)
{
    std::vector<TIstruzione> elenco;
    TIstruzione corrente;
    qsizetype i = 0;
    while (i < s.size()) {
        TPezzo t;
        if (!Token(s, i, t))
            throw std::runtime_error("letterale o nome non chiuso alla posizione " + std::to_string(i));
        i = t.Fine;
        if (t.Tipo == TToken::Spazio)
            continue;
        if (corrente.Pezzi.empty())
            corrente.Inizio = t.Inizio;
        corrente.Pezzi.push_back(t);
        if (!ESimbolo(s, t, ';'))
            continue;
        // A trigger's body holds semicolons of its own: SQLite says where the statement ends.
        const std::string testo(s.data() + corrente.Inizio, size_t(t.Fine - corrente.Inizio));
        if (!sqlite3_complete(testo.c_str()))
            continue;
        corrente.Fine = t.Fine;
        elenco.push_back(std::move(corrente));
        corrente = TIstruzione();
    }
    if (!corrente.Pezzi.empty()) {
        corrente.Fine = s.size();
        elenco.push_back(std::move(corrente));
    }
    return elenco;
}

// ------------------------------------------------------------------------------------ writing

// An unsigned number little-endian, so that a prepared file reads the same on any machine.
template <class T>
void ScriviNumero(QByteArray &b, T v)
{
    char c[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        c[i] = char((v >> (8 * i)) & 0xFF);
    b.append(c, qsizetype(sizeof(T)));
}

void Scrivi32(QByteArray &b, quint32 v) { ScriviNumero(b, v); }
void Scrivi64(QByteArray &b, quint64 v) { ScriviNumero(b, v); }

void ScriviTesto(QByteArray &b, QByteArrayView t)
{
    Scrivi32(b, quint32(t.size()));
    b.append(t);
}

struct TInserimento {
    QByteArray Sql;   // the INSERT with one parameter per column
    QByteArray Righe; // "VALUES (...), (...)": the rows as SQLite reads them
    int Colonne = 0;
    int NumeroRighe = 0;
};

// An INSERT INTO ... VALUES of literal rows, and nothing after them; false for every other statement.
bool LeggiInserimento(QByteArrayView s, const TIstruzione &ist, TInserimento &ins)
{
    const std::vector<TPezzo> &p = ist.Pezzi;
    size_t k = 0;
    const auto fine = [&] { return k >= p.size(); };
    if (p.size() < 6 || !EParola(s, p[0], "INSERT") || !EParola(s, p[1], "INTO"))
        return false;
    k = 2;
    // The table, perhaps with its schema.
    const auto nome = [&] { return !fine() && (p[k].Tipo == TToken::Parola || p[k].Tipo == TToken::Nome); };
    if (!nome() || EParola(s, p[k], "VALUES") || EParola(s, p[k], "DEFAULT") || EParola(s, p[k], "SELECT"))
        return false;
    ++k;
    if (!fine() && ESimbolo(s, p[k], '.')) {
        ++k;
        if (!nome())
            return false;
        ++k;
    }
    // An alias ("AS x") or anything but the columns and VALUES is left to SQLite.
    int colonneNominate = -1;
    if (!fine() && ESimbolo(s, p[k], '(')) {
        ++k;
        colonneNominate = 0;
        while (true) {
            if (!nome())
                return false;
            ++k;
            ++colonneNominate;
            if (fine())
                return false;
            if (ESimbolo(s, p[k], ')'))
                break;
            if (!ESimbolo(s, p[k], ','))
                return false;
            ++k;
        }
        ++k;
    }
    if (fine() || !EParola(s, p[k], "VALUES"))
        return false;
    const qsizetype fineTesta = p[k].Fine;
    const qsizetype inizioRighe = p[k].Inizio;
    ++k;
    int righe = 0, colonne = -1;
    qsizetype fineRighe = 0;
    while (true) {
        if (fine() || !ESimbolo(s, p[k], '('))
            return false;
        ++k;
        int valori = 0;
        while (true) {
            // A literal: signs before a number only, NULL, a string, a blob.
            bool segno = false;
            while (!fine() && (ESimbolo(s, p[k], '-') || ESimbolo(s, p[k], '+'))) {
                segno = true;
                ++k;
            }
            if (fine())
                return false;
            const TPezzo &v = p[k];
            const bool letterale = v.Tipo == TToken::Numero ||
                                   (!segno && (v.Tipo == TToken::Stringa || v.Tipo == TToken::Blob ||
                                               EParola(s, v, "NULL")));
            if (!letterale)
                return false;
            ++k;
            ++valori;
            if (fine())
                return false;
            if (ESimbolo(s, p[k], ')'))
                break;
            if (!ESimbolo(s, p[k], ','))
                return false;
            ++k;
        }
        fineRighe = p[k].Fine;
        ++k;
        if (colonne >= 0 && valori != colonne)
            return false;
        colonne = valori;
        ++righe;
        if (fine() || ESimbolo(s, p[k], ';'))
            break;
        if (!ESimbolo(s, p[k], ','))
            return false;
        ++k;
    }
    // Nothing after the rows (no upsert, no RETURNING).
    if (!fine() && (!ESimbolo(s, p[k], ';') || k + 1 != p.size()))
        return false;
    if (colonneNominate >= 0 && colonneNominate != colonne)
        return false;
    ins.Sql = QByteArray(s.data() + ist.Inizio, fineTesta - ist.Inizio) + " (";
    for (int c = 0; c < colonne; ++c)
        ins.Sql += c ? ", ?" : "?";
    ins.Sql += ')';
    ins.Righe = QByteArray(s.data() + inizioRighe, fineRighe - inizioRighe);
    ins.Colonne = colonne;
    ins.NumeroRighe = righe;
    return true;
}

// The rows' values as SQLite reads the literals, on a connection of its own.
bool ValoriRighe(sqlite3 *memoria, const TInserimento &ins, QByteArray &out)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(memoria, ins.Righe.constData(), int(ins.Righe.size()), &st, nullptr) != SQLITE_OK ||
        !st || sqlite3_column_count(st) != ins.Colonne) {
        sqlite3_finalize(st);
        return false;
    }
    QByteArray valori;
    int righe = 0, rc = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++righe;
        for (int c = 0; c < ins.Colonne; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                valori += char(vIntero);
                Scrivi64(valori, quint64(sqlite3_column_int64(st, c)));
                break;
            case SQLITE_FLOAT: {
                const double d = sqlite3_column_double(st, c);
                quint64 bit = 0;
                std::memcpy(&bit, &d, sizeof bit);
                valori += char(vReale);
                Scrivi64(valori, bit);
                break;
            }
            case SQLITE_TEXT:
                valori += char(vTesto);
                ScriviTesto(valori, QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                   sqlite3_column_bytes(st, c)));
                break;
            case SQLITE_BLOB:
                valori += char(vBlob);
                ScriviTesto(valori, QByteArrayView(static_cast<const char *>(sqlite3_column_blob(st, c)),
                                                   sqlite3_column_bytes(st, c)));
                break;
            default:
                valori += char(vNull);
                break;
            }
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE || righe != ins.NumeroRighe)
        return false;
    out += 'R';
    ScriviTesto(out, ins.Sql);
    Scrivi32(out, quint32(ins.Colonne));
    Scrivi32(out, quint32(righe));
    out += valori;
    return true;
}

// ------------------------------------------------------------------------------------ running

struct TLettore {
    const char *P, *Fine;
    bool Resta(qsizetype n) const { return n >= 0 && Fine - P >= n; }
    // An unsigned number stored little-endian, whatever the machine's own order.
    template <class T>
    bool LeggiNumero(T &v)
    {
        if (!Resta(qsizetype(sizeof(T))))
            return false;
        v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= T(static_cast<unsigned char>(P[i])) << (8 * i);
        P += sizeof(T);
        return true;
    }
    bool Leggi32(quint32 &v) { return LeggiNumero(v); }
    bool Leggi64(quint64 &v) { return LeggiNumero(v); }
    bool LeggiTesto(QByteArrayView &t)
    {
        quint32 n = 0;
        if (!Leggi32(n) || !Resta(qsizetype(n)))
            return false;
        t = QByteArrayView(P, qsizetype(n));
        P += n;
        return true;
    }
};

QString Messaggio(sqlite3 *db, QByteArrayView istruzione)
{
    return QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral("\nIstruzione: ") +
           QString::fromUtf8(istruzione.first(std::min<qsizetype>(istruzione.size(), 200)));
}

QByteArray Prepara(QByteArrayView script, TStatisticaDatiPreparati *statistica)
{
    TStatisticaDatiPreparati conto;
    QByteArray out(Firma, sizeof Firma);
    QByteArray testo;
    const auto chiudiTesto = [&] {
        if (testo.isEmpty())
            return;
        out += 'T';
        ScriviTesto(out, testo);
        out += '\0';
        testo.clear();
    };
    sqlite3 *memoria = nullptr;
    if (sqlite3_open(":memory:", &memoria) != SQLITE_OK) {
        sqlite3_close(memoria);
        throw std::runtime_error("SQLite non apre un database in memoria");
    }
    try {
        for (const TIstruzione &ist : Istruzioni(script)) {
            TInserimento ins;
            QByteArray righe;
            if (LeggiInserimento(script, ist, ins) && ValoriRighe(memoria, ins, righe)) {
                chiudiTesto();
                out += righe;
                ++conto.Inserimenti;
                conto.Righe += ins.NumeroRighe;
                continue;
            }
            testo += QByteArrayView(script.data() + ist.Inizio, ist.Fine - ist.Inizio);
            testo += '\n';
            ++conto.Testi;
        }
    } catch (...) {
        sqlite3_close(memoria);
        throw;
    }
    sqlite3_close(memoria);
    chiudiTesto();
    if (statistica)
        *statistica = conto;
    return out;
}

QString Esegui(sqlite3 *db, QByteArrayView preparati)
{
    const QString rovinato = QStringLiteral("dati preparati della demo non validi");
    if (!preparati.startsWith(QByteArrayView(Firma, sizeof Firma)))
        return rovinato;
    TLettore r{preparati.data() + sizeof Firma, preparati.data() + preparati.size()};
    while (r.P < r.Fine) {
        const char tipo = *r.P++;
        QByteArrayView sql;
        if (!r.LeggiTesto(sql))
            return rovinato;
        if (tipo == 'T') {
            // The text is followed by its NUL.
            if (!r.Resta(1) || *r.P != '\0')
                return rovinato;
            ++r.P;
            char *messaggio = nullptr;
            if (sqlite3_exec(db, sql.data(), nullptr, nullptr, &messaggio) != SQLITE_OK) {
                const QString m = QString::fromUtf8(messaggio ? messaggio : sqlite3_errmsg(db));
                sqlite3_free(messaggio);
                return m;
            }
            continue;
        }
        quint32 colonne = 0, righe = 0;
        if (tipo != 'R' || !r.Leggi32(colonne) || !r.Leggi32(righe))
            return rovinato;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &st, nullptr) != SQLITE_OK || !st ||
            sqlite3_bind_parameter_count(st) != int(colonne)) {
            const QString m = st ? rovinato : Messaggio(db, sql);
            sqlite3_finalize(st);
            return m;
        }
        QString errore;
        for (quint32 riga = 0; riga < righe && errore.isEmpty(); ++riga) {
            for (int c = 1; c <= int(colonne) && errore.isEmpty(); ++c) {
                if (!r.Resta(1)) {
                    errore = rovinato;
                    break;
                }
                const char t = *r.P++;
                quint64 v = 0;
                QByteArrayView b;
                int rc = SQLITE_OK;
                switch (t) {
                case vNull:
                    rc = sqlite3_bind_null(st, c);
                    break;
                case vIntero:
                    if (!r.Leggi64(v))
                        errore = rovinato;
                    else
                        rc = sqlite3_bind_int64(st, c, sqlite3_int64(v));
                    break;
                case vReale:
                    if (!r.Leggi64(v)) {
                        errore = rovinato;
                    } else {
                        double d = 0;
                        std::memcpy(&d, &v, sizeof d);
                        rc = sqlite3_bind_double(st, c, d);
                    }
                    break;
                case vTesto:
                case vBlob:
                    // The bytes stay where they are until the row is written.
                    if (!r.LeggiTesto(b))
                        errore = rovinato;
                    else
                        rc = t == vTesto ? sqlite3_bind_text(st, c, b.data(), int(b.size()), SQLITE_STATIC)
                                         : sqlite3_bind_blob(st, c, b.data(), int(b.size()), SQLITE_STATIC);
                    break;
                default:
                    errore = rovinato;
                    break;
                }
                if (errore.isEmpty() && rc != SQLITE_OK)
                    errore = Messaggio(db, sql);
            }
            if (!errore.isEmpty())
                break;
            if (sqlite3_step(st) != SQLITE_DONE)
                errore = Messaggio(db, sql);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        if (!errore.isEmpty())
            return errore;
    }
    return QString();
}

} // namespace DatiSQL

QByteArray PreparaDatiSQL(QByteArrayView script, TStatisticaDatiPreparati *statistica)
{
    return DatiSQL::Prepara(script, statistica);
}

QString EseguiDatiPreparati(sqlite3 *db, QByteArrayView preparati) { return DatiSQL::Esegui(db, preparati); }
