/*
 * Keeps the choices that make up a search (tables, joins, columns, criteria, order), turns them
 * into SQL and descriptor text, and reads a descriptor back into the same model. The model's lists
 * depend on each other: the relation at i - 1 belongs to the table at i, and criteria are matched
 * to columns by "table.column" name. The wizard class owns a separate connection, supplies the
 * column types the SQL needs, and loads and saves the files. A save builds the SQL first, which
 * also brings the criteria in line with the columns, then writes the descriptor from that result.
 * The relation class holds one join while it is edited and hands it over only once it is complete.
 */
#include "ui/lookup/modello_wizard.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/tdatetime.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "data/sql_testo.h"
#include "ui/lookup/descrittore_ricerca.h"
#include "ui/lookup/zoom_config.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
// Column info as the descriptor stores it: the caption (empty here, so the column's own name is
// shown), the width 100, the visibility flag (-1 shown, 0 hidden) and a last field that is written
// as 0.
const QString kNuovaColonna = QStringLiteral(";100;-1;0");

// Decodes the literal as UTF-8, which the accented letters in the messages depend on.
QString Msg(const char *testo) { return QString::fromUtf8(testo); }

// Pieces of a ";" list, trimmed, without empty ones.
QStringList DividiLista(const QString &testo)
{
    // "A; B;;" gives {"A", "B"}. An empty text gives an empty list, where a plain split would give
    // one empty piece.
    QStringList r;
    for (const QString &p : testo.split(QLatin1Char(';'))) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            r << t;
    }
    return r;
}

// The mark counts in the first position alone: a line with spaces before the "#" is not taken as a
// comment.
bool CommentoWizard(const QString &riga) { return riga.startsWith(QLatin1Char('#')); }

// The text before the first "=", not trimmed. Comment lines and lines without "=" give an empty
// key, which the callers below take as "no key", so such lines neither match nor get removed.
QString ChiaveRiga(const QString &riga)
{
    const int p = riga.indexOf(QLatin1Char('='));
    return p < 0 || CommentoWizard(riga) ? QString() : riga.left(p);
}

// Looks at the key itself, so a key that is present with an empty value still counts as existing.
bool EsisteChiave(const QStringList &righe, const QString &chiave)
{
    for (const QString &r : righe)
        if (!ChiaveRiga(r).isEmpty() && ChiaveRiga(r).compare(chiave, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Removes all the lines that carry the key in any letter case, duplicates included; comments and
// lines without "=" stay.
void RimuoviChiave(QStringList &righe, const QString &chiave)
{
    righe.removeIf([&](const QString &r) {
        const QString k = ChiaveRiga(r);
        return !k.isEmpty() && k.compare(chiave, Qt::CaseInsensitive) == 0;
    });
}

// Position of the first match in any letter case, or -1. It serves table names and key fields as
// well as columns.
int IndiceColonna(const QStringList &colonne, const QString &colonna)
{
    for (int i = 0; i < colonne.size(); ++i)
        if (colonne.at(i).compare(colonna, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// On failure `valore` keeps what it had, so a caller that ignores the result keeps its default.
bool InteroWizard(const QString &testo, int &valore)
{
    bool ok = false;
    const int v = testo.trimmed().toInt(&ok);
    if (ok)
        valore = v;
    return ok;
}

[[noreturn]] void FormatoRelazioni() { throw EXError(QStringLiteral("Formato relazioni non valido.")); }
[[noreturn]] void FormatoCriteri() { throw EXError(QStringLiteral("Formato criteri non valido.")); }

// A column of the column list of a hand-written descriptor: without " AS ..." and with the table as
// its prefix.
QString ColonnaDellaTabella(const QString &tabella, QString nome)
{
    // With table CLIENTI, " Nome as Ragione" is cut at " AS " to "Nome" and becomes
    // "CLIENTI.Nome". The alias has to go before the prefix is handled, as the rest of the model
    // knows columns as "table.column".
    nome = nome.trimmed();
    const int as = nome.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive);
    if (as >= 0)
        nome = nome.left(as).trimmed();
    return tabella + QLatin1Char('.') + NomeSenzaPrefisso(nome);
}

// The number a value reads as, in SQL form; false when it is not one.
bool NumeroSQL(const QString &testo, QString &sql)
{
    QString t = testo.trimmed();
    // A decimal comma is accepted: "12,5" becomes 12.5. Thousands separators are not, since
    // "1.234,5" becomes "1.234.5" and fails to parse.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // The parser can accept "inf" and "nan", which are not SQL numbers, hence the test for a
    // finite value.
    if (!ok || !std::isfinite(v))
        return false;
    // The SQL text is written anew from the parsed number, in the shortest form that reads back as
    // the same double, so the typed text itself does not reach the statement.
    sql = QString::number(v, 'g', QLocale::FloatingPointShortest);
    return true;
}

// The application's own date format has precedence; the ISO form, such as 2024-03-31, is tried
// only when that one fails.
bool DataDaTesto(const QString &testo, TDateTime &data)
{
    const QString t = testo.trimmed();
    if (TryStrToDate(t, data))
        return true;
    const QDate iso = QDate::fromString(t, Qt::ISODate);
    if (!iso.isValid())
        return false;
    data = DataDaQDate(iso);
    return true;
}

// Writes one row's condition; every value reaches the text only as a literal.
class TCostruttoreCriteri {
public:
    // Keeps a reference to the caller's list and adds the parameter names to it, so the list must
    // outlive this object.
    TCostruttoreCriteri(TTipoDataBase tipoDb, QStringList &parametri) : FTipoDb(tipoDb), FParametri(parametri) {}

    // Returns the condition for one column, or an empty text for an operator that has none.
    // ValoriCriterio runs first and throws when values are missing, which is what makes v.at(0),
    // and v.at(1) for a range, valid below.
    QString Condizione(const TCriterio &c, TTipoValoreWizard tipo)
    {
        const QString &f = c.Campo;
        const QStringList v = ValoriCriterio(c.Operazione, c.Valori);
        // Indexed directly by the operator, so the six comparisons must keep the values 1 to 6 in
        // this order; slot 0 belongs to "no criterion".
        static const char *confronti[] = {"", " = ", " <> ", " > ", " >= ", " < ", " <= "};
        switch (c.Operazione) {
        case ocUguale:
        case ocDiverso:
        case ocMaggiore:
        case ocMaggioreUguale:
        case ocMinore:
        case ocMinoreUguale:
            return f + QLatin1String(confronti[c.Operazione]) + Letterale(v.at(0), tipo, f, true);
        case ocCompreso:
            // Both ends are included: "1;5" on a numeric column T.A gives "(T.A >= 1 AND T.A <=
            // 5)". The parentheses keep the pair together when it is joined with other conditions.
            return QLatin1Char('(') + f + QStringLiteral(" >= ") + Letterale(v.at(0), tipo, f, true) +
                   QStringLiteral(" AND ") + f + QStringLiteral(" <= ") + Letterale(v.at(1), tipo, f, true) +
                   QLatin1Char(')');
        case ocSimile:
            return f + QStringLiteral(" LIKE ") + Modello(v.at(0));
        case ocNonSimile:
            return QStringLiteral("( NOT ( ") + f + QStringLiteral(" LIKE ") + Modello(v.at(0)) +
                   QStringLiteral(" ) )");
        case ocLista:
        case ocNonLista: {
            // One equality per item: "1;2" on a numeric column T.A gives "( T.A = 1 OR T.A = 2 )",
            // and the negated form wraps the whole group in NOT. Parameter names found in a list
            // are not collected, though their value is emptied as elsewhere.
            QStringList voci;
            for (const QString &x : v)
                voci << f + QStringLiteral(" = ") + Letterale(x, tipo, f, false);
            const QString lista = QStringLiteral("( ") + voci.join(QStringLiteral(" OR ")) + QStringLiteral(" )");
            return c.Operazione == ocLista ? lista : QStringLiteral("( NOT ") + lista + QStringLiteral(" )");
        }
        default:
            return QString();
        }
    }

private:
    // A "[name]" value is a parameter, empty here.
    QString Valore(const QString &valore, bool raccogli)
    {
        // The brackets are looked for in the trimmed text, but an ordinary value is returned with
        // its spaces. " [Anno] " yields the name "Anno", recorded once whatever its letter case,
        // and an empty value.
        const QString t = valore.trimmed();
        if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            const QString nome = t.mid(1, t.size() - 2);
            if (raccogli && !FParametri.contains(nome, Qt::CaseInsensitive))
                FParametri << nome;
            return QString();
        }
        return valore;
    }

    // Chooses the literal from the column's type. Numbers and dates are parsed and written anew,
    // so bad input stops here with a message that names the column. A parameter has become empty
    // by this point and is therefore refused for these two types, while a text column takes it as
    // an empty string.
    QString Letterale(const QString &valore, TTipoValoreWizard tipo, const QString &colonna, bool raccogli)
    {
        const QString v = Valore(valore, raccogli);
        switch (tipo) {
        case TTipoValoreWizard::Numero: {
            QString sql;
            if (v.trimmed().isEmpty())
                throw EXError(Msg("Il campo ") + colonna +
                              Msg(" è numerico: indicare un numero come valore della condizione (un parametro "
                                  "resterebbe vuoto)!"));
            if (!NumeroSQL(v, sql))
                throw EXError(Msg("Il valore \"") + v + Msg("\" indicato per il campo ") + colonna +
                              Msg(" non è un numero valido!"));
            return sql;
        }
        case TTipoValoreWizard::Data: {
            TDateTime d = 0;
            if (v.trimmed().isEmpty())
                throw EXError(Msg("Il campo ") + colonna +
                              Msg(" è una data: indicare una data come valore della condizione (un parametro "
                                  "resterebbe vuoto)!"));
            if (!DataDaTesto(v, d))
                throw EXError(Msg("Il valore \"") + v + Msg("\" indicato per il campo ") + colonna +
                              Msg(" non è una data valida!"));
            return TXDatabase::FormatDataSQL(FTipoDb, d);
        }
        default:
            return QuotedStrN(v);
        }
    }

    // A LIKE pattern is always a text literal, whatever the column.
    QString Modello(const QString &valore)
    {
        // Searches for the value anywhere in the column: "ros" gives the pattern "%ros%". A
        // parameter leaves "%%", which matches any text that is not null.
        return QuotedStrN(QLatin1Char('%') + Valore(valore, true) + QLatin1Char('%'));
    }

    TTipoDataBase FTipoDb;
    QStringList &FParametri;
};
}  // namespace

// ---------------------------------------------------------------- operators

const QStringList &OperazioniCriterio()
{
    // The position of a caption is the operator's number, so this order must agree with the oc
    // constants. The captions are also what the descriptor stores for a criterion: changing one
    // makes files saved with the old text unreadable to Leggi.
    static const QStringList o{QStringLiteral("(Nessuna)"), QStringLiteral("Uguale a"), QStringLiteral("Diverso da"),
                               QStringLiteral("Maggiore di"), QStringLiteral("Maggiore / Uguale a"),
                               QStringLiteral("Minore di"), QStringLiteral("Minore / Uguale a"),
                               QStringLiteral("Compreso tra"), QStringLiteral("Simile a"),
                               QStringLiteral("Non simile a"), QStringLiteral("Nella lista"),
                               QStringLiteral("Non nella lista")};
    return o;
}

// The caption must match exactly, letter case included; otherwise the result is -1, which Leggi
// reports as a format error.
int OperazioneDaCaption(const QString &caption) { return int(OperazioniCriterio().indexOf(caption)); }

QString TestoVisibilita(bool visibile) { return visibile ? Msg("Sì") : QStringLiteral("No"); }

// Splits the typed values as the operator requires and throws when one is missing, so a caller can
// index the result without testing its size. The pieces keep their outer spaces, because blanks
// are trimmed for the tests only.
QStringList ValoriCriterio(int operazione, const QString &valori)
{
    const QString manca = QStringLiteral("Impossibile valutare l'espressione: manca un valore!");
    switch (operazione) {
    case ocNessuna:
        return {};
    case ocCompreso: {
        // Cut at the first ";": "1;5" gives "1" and "5", while "1;2;3" gives "1" and "2;3", and
        // the second is then refused if the column is numeric. Without a ";" the upper end is
        // missing and the call throws.
        const int p = valori.indexOf(QLatin1Char(';'));
        const QString a = p < 0 ? valori : valori.left(p);
        const QString b = p < 0 ? QString() : valori.mid(p + 1);
        if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
            throw EXError(manca);
        return {a, b};
    }
    case ocLista:
    case ocNonLista: {
        // Blank items are skipped, so "a;;b" counts as two. The limit applies to what remains.
        QStringList voci;
        for (const QString &v : valori.split(QLatin1Char(';')))
            if (!v.trimmed().isEmpty())
                voci << v;
        if (voci.isEmpty())
            throw EXError(manca);
        if (voci.size() > MaxVociListaWizard)
            throw EXError(Msg("La lista dei valori non può contenere più di ") + QString::number(MaxVociListaWizard) +
                          Msg(" voci!"));
        return voci;
    }
    default:
        // Numbers outside the caption list are refused here. The operators that reach this branch
        // take the whole text as one value, any ";" included.
        if (operazione < 0 || operazione >= OperazioniCriterio().size())
            FormatoCriteri();
        if (valori.trimmed().isEmpty())
            throw EXError(manca);
        return {valori};
    }
}

// ---------------------------------------------------------------- tables

QStringList TModelloWizard::FiltraTabelle(const QStringList &nomi)
{
    // The "dbo." prefix goes first, so that "dbo.sysobjects" is recognised as a system table too.
    // Any name that begins with "sys", in any letter case, is left out, even if it is a user's
    // table.
    QStringList r;
    for (QString n : nomi) {
        if (n.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
            n = n.mid(4);
        if (n.startsWith(QLatin1String("sys"), Qt::CaseInsensitive) || n == QLatin1String("dtproperties"))
            continue;
        r << n;
    }
    return r;
}

// The first table becomes the main one and its `relazione` is ignored. Later tables add one entry
// to both lists, which keeps the relation of table i at position i - 1. The checks come before
// either list changes, so a refused table leaves the model as it was.
void TModelloWizard::AggiungiTabella(const QString &tabella, const TRelazione &relazione)
{
    if (IndiceColonna(Tabelle, tabella) >= 0)
        throw EXError(Msg("La tabella ") + tabella + Msg(" è già presente nella ricerca!"));
    if (Tabelle.isEmpty()) {
        Tabelle << tabella;
        return;
    }
    if (vRelazioni.size() >= MaxRelazioniWizard)
        throw EXError(Msg("Non è possibile collegare più di ") + QString::number(MaxRelazioniWizard) +
                      Msg(" tabelle alla tabella principale!"));
    TRelazione r = relazione;
    // The table name in the relation is overwritten, so the caller need not fill it in.
    r.Tabella = tabella;
    if (r.JoinON.isEmpty() || r.RelCampi.isEmpty() || r.RelCampi.size() > MaxRelazioniWizard)
        throw EXError(Msg("La relazione della tabella ") + tabella +
                      Msg(" non è valida: occorrono la tabella collegata e almeno il primo campo della chiave!"));
    Tabelle << tabella;
    vRelazioni << r;
}

// Works from the end of the list, so the relations of the remaining tables keep their positions.
// The table's columns go with it, and their criteria and order entries follow through
// RicostruisciCriteri. The captions and widths in InfoCols stay and are found again if a column is
// added back.
void TModelloWizard::EliminaUltimaTabella()
{
    if (Tabelle.isEmpty())
        return;
    // The dot is part of the prefix, so removing CLI does not touch the columns of CLIENTI.
    const QString prefisso = Tabelle.takeLast() + QLatin1Char('.');
    // Tabelle is already one shorter here. From 3 tables and 2 relations the test is 2 >= 2 and
    // the last relation goes; with only the main table there is no relation to remove.
    if (!vRelazioni.isEmpty() && vRelazioni.size() >= Tabelle.size())
        vRelazioni.removeLast();
    CampiSEL.removeIf([&](const QString &c) { return c.startsWith(prefisso, Qt::CaseInsensitive); });
    RicostruisciCriteri();
}

// `tabella` is a position in Tabelle; 0 is the main table, which has no relation, so it gives null
// as any position out of range does. The pointer refers into vRelazioni and must not be kept
// across a change of that list.
const TRelazione *TModelloWizard::Relazione(int tabella) const
{
    return tabella >= 1 && tabella - 1 < vRelazioni.size() ? &vRelazioni.at(tabella - 1) : nullptr;
}

// A position without a relation is ignored silently, whereas an incomplete relation throws and
// leaves the stored one in place.
void TModelloWizard::ImpostaRelazione(int tabella, const TRelazione &relazione)
{
    if (tabella < 1 || tabella - 1 >= vRelazioni.size())
        return;
    if (relazione.JoinON.isEmpty() || relazione.RelCampi.isEmpty() || relazione.RelCampi.size() > MaxRelazioniWizard)
        throw EXError(Msg("La relazione della tabella ") + relazione.Tabella +
                      Msg(" non è valida: occorrono la tabella collegata e almeno il primo campo della chiave!"));
    vRelazioni[tabella - 1] = relazione;
}

QString TModelloWizard::TestoRelazione(int tabella) const
{
    const TRelazione *r = Relazione(tabella);
    if (!r)
        return QString();
    QStringList coppie;
    for (const TRelCampi &c : r->RelCampi)
        coppie << c.Campo1 + QStringLiteral(" = ") + c.Campo2;
    // TipoRel 1 reads as many to one. Any TipoJoin other than 1 is marked "Stretta", the same test
    // by which CostruisciSQL chooses an INNER JOIN.
    return QStringLiteral("Tabella: ") + r->JoinON + QLatin1Char('\n') + QStringLiteral("Tipo: ") +
           (r->TipoRel == 1 ? QStringLiteral("Molti a Uno") : QStringLiteral("Uno a Uno")) +
           (r->TipoJoin != 1 ? QStringLiteral(" (Stretta)") : QString()) + QLatin1Char('\n') +
           coppie.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------- columns

void TModelloWizard::AggiungiCampo(const QString &tabella, const QString &campo)
{
    // A column that is already selected is ignored without an error. The column gets no criterion
    // here: that entry appears at the next RicostruisciCriteri.
    const QString colonna = tabella + QLatin1Char('.') + campo;
    if (IndiceColonna(CampiSEL, colonna) >= 0)
        return;
    if (CampiSEL.size() >= MaxColonneRicerca)
        throw EXError(Msg("Una ricerca non può avere più di ") + QString::number(MaxColonneRicerca) + Msg(" campi!"));
    CampiSEL << colonna;
    // A column that was removed earlier still has its caption and width in InfoCols; the default
    // is set only where there is none.
    if (InfoCol(colonna).isEmpty())
        ImpostaInfoCol(colonna, kNuovaColonna);
}

// Takes out the column alone. Its criterion and order entry stay until RicostruisciCriteri runs,
// which CostruisciSQL does before using them.
void TModelloWizard::EliminaCampo(int indice)
{
    if (indice >= 0 && indice < CampiSEL.size())
        CampiSEL.removeAt(indice);
}

void TModelloWizard::EliminaCampiTabella(const QString &tabella)
{
    const QString prefisso = tabella + QLatin1Char('.');
    CampiSEL.removeIf([&](const QString &c) { return c.startsWith(prefisso, Qt::CaseInsensitive); });
}

// Changes the order of the SELECT list, and with it the position under which a column's caption is
// saved. InfoCols goes by name, so the caption and width follow the column.
void TModelloWizard::SpostaCampo(int da, int a)
{
    if (da >= 0 && da < CampiSEL.size() && a >= 0 && a < CampiSEL.size())
        CampiSEL.move(da, a);
}

// Returns the raw "caption;width;..." text, or an empty text for a column that has none.
QString TModelloWizard::InfoCol(const QString &colonna) const
{
    for (const TInfoCol &i : InfoCols)
        if (i.Colonna.compare(colonna, Qt::CaseInsensitive) == 0)
            return i.Valore;
    return QString();
}

void TModelloWizard::ImpostaInfoCol(const QString &colonna, const QString &valore)
{
    for (TInfoCol &i : InfoCols)
        if (i.Colonna.compare(colonna, Qt::CaseInsensitive) == 0) {
            i.Valore = valore;
            return;
        }
    InfoCols << TInfoCol{colonna, valore};
}

// An info text without ";" is not parsed for a caption. A missing or empty caption falls back to
// the column's name without its table.
QString TModelloWizard::TitoloColonna(const QString &colonna) const
{
    const QString valore = InfoCol(colonna);
    const QString titolo = valore.contains(QLatin1Char(';')) ? ParsaColonnaRicerca(valore).Caption : QString();
    return titolo.isEmpty() ? NomeSenzaPrefisso(colonna) : titolo;
}

void TModelloWizard::ImpostaTitoloColonna(const QString &colonna, const QString &titolo)
{
    // Replaces the text before the first ";" and keeps the rest: "Nome;80;-1;0" with the title
    // "Rag;Soc" becomes "Rag,Soc;80;-1;0". Without usable info the rest comes from the default for
    // new columns.
    QString valore = InfoCol(colonna);
    if (!valore.contains(QLatin1Char(';')))
        valore = kNuovaColonna;
    // A ";" in the caption would shift the width and the visibility.
    QString t = titolo;
    t.replace(QLatin1Char(';'), QLatin1Char(','));
    ImpostaInfoCol(colonna, t + valore.mid(valore.indexOf(QLatin1Char(';'))));
}

// A negative width becomes 100; a width of 0 is returned as it is.
int TModelloWizard::LarghezzaColonna(const QString &colonna) const
{
    const int l = ParsaColonnaRicerca(InfoCol(colonna)).Larghezza;
    return l < 0 ? 100 : l;
}

// ---------------------------------------------------------------- criteria and order

void TModelloWizard::RicostruisciCriteri()
{
    // Makes CriteriG follow CampiSEL one to one and in the same order. A criterion is carried over
    // by column name, a new column gets a default one, and criteria of removed columns are
    // dropped. Call it after CampiSEL changes and before reading CriteriG by position. The size
    // test comes first, so a refusal changes nothing.
    if (CampiSEL.size() > MaxRigheCriteriWizard)
        throw EXError(Msg("La griglia dei criteri non può avere più di ") + QString::number(MaxRigheCriteriWizard) +
                      Msg(" righe!"));
    QList<TCriterio> nuovi;
    for (const QString &c : CampiSEL) {
        TCriterio r;
        r.Campo = c;
        for (const TCriterio &v : std::as_const(CriteriG))
            if (v.Campo.compare(c, Qt::CaseInsensitive) == 0) {
                r = v;
                break;
            }
        nuovi << r;
    }
    CriteriG = nuovi;
    // A search can be ordered only by columns it selects, so order entries whose column is gone
    // are dropped as well.
    OrderBY.removeIf([&](const QString &o) { return IndiceColonna(CampiSEL, o) < 0; });
}

// Unlike AggiungiCampo, a duplicate here is an error shown to the user. A column that is not
// selected is accepted now, but the next RicostruisciCriteri removes it.
void TModelloWizard::AggiungiOrdine(const QString &colonna)
{
    if (IndiceColonna(OrderBY, colonna) >= 0)
        throw EXError(Msg("Campo già in elenco ordinamento!"));
    OrderBY << colonna;
}

// ---------------------------------------------------------------- SQL

TSQLWizard TModelloWizard::CostruisciSQL(const TTipoCampoWizard &tipoCampo, TTipoDataBase tipoDb)
{
    // Builds the statement in two forms: Righe holds it clause by clause with the keywords, while
    // Select, Where and OrderBY hold the parts without their leading keyword, as the descriptor
    // stores them. It also changes the model, since it realigns the criteria and refills
    // ParametriWHERE.
    if (Tabelle.isEmpty())
        throw EXError(Msg("Nessuna tabella selezionata: aggiungere almeno una tabella!"));
    if (CampiSEL.isEmpty())
        throw EXError(Msg("Nessun campo selezionato: aggiungere almeno un campo!"));
    RicostruisciCriteri();
    TSQLWizard s;
    const QString colonne = CampiSEL.join(QStringLiteral(", "));
    s.Righe << QStringLiteral("SELECT ") << colonne << QStringLiteral("FROM ") + Tabelle.first();
    s.Select = colonne + QStringLiteral(" FROM ") + Tabelle.first();
    for (int i = 1; i < Tabelle.size(); ++i) {
        const TRelazione *r = Relazione(i);
        // A relation without pairs can come from a descriptor that declares zero of them. Leggi
        // accepts that, and it is stopped here because the join would have an empty condition.
        if (!r || r->RelCampi.isEmpty())
            throw EXError(Msg("La tabella ") + Tabelle.at(i) +
                          Msg(" non è collegata con nessun campo: definirne la relazione!"));
        QStringList coppie;
        // Campo1 belongs to the table being joined and Campo2 to the table it is linked to. For
        // CLIENTI linked to ORDINI by CodCli and Cliente the pair is "CLIENTI.CodCli =
        // ORDINI.Cliente"; several pairs are joined with AND.
        for (const TRelCampi &c : r->RelCampi)
            coppie << Tabelle.at(i) + QLatin1Char('.') + c.Campo1 + QStringLiteral(" = ") + r->JoinON +
                          QLatin1Char('.') + c.Campo2;
        const QString riga = (r->TipoJoin == 1 ? QStringLiteral("LEFT JOIN ") : QStringLiteral("INNER JOIN ")) +
                             Tabelle.at(i) + QStringLiteral(" ON ( ") + coppie.join(QStringLiteral(" AND ")) +
                             QStringLiteral(" )");
        s.Righe << riga;
        // The joins become part of the Select text, so the descriptor's Select key holds the whole
        // FROM clause.
        s.Select += QLatin1Char(' ') + riga;
    }
    // Condizione only adds names, so without this a second build would still list parameters that
    // the criteria no longer use.
    ParametriWHERE.clear();
    TCostruttoreCriteri costruttore(tipoDb, ParametriWHERE);
    QStringList condizioni;
    for (const TCriterio &c : std::as_const(CriteriG)) {
        if (c.Operazione == ocNessuna)
            continue;
        TTipoValoreWizard tipo = TTipoValoreWizard::Testo;
        // The column name is cut at its first dot to ask for the type. Without a dot or without a
        // callback the value is treated as text, which is quoted rather than parsed.
        const int punto = c.Campo.indexOf(QLatin1Char('.'));
        if (punto > 0 && tipoCampo)
            tipo = tipoCampo(c.Campo.left(punto), c.Campo.mid(punto + 1));
        condizioni << costruttore.Condizione(c, tipo);
    }
    s.Where = condizioni.join(QStringLiteral(" AND "));
    if (!s.Where.isEmpty())
        s.Righe << QStringLiteral("WHERE ") + s.Where;
    s.OrderBY = OrderBY.join(QStringLiteral(", "));
    if (!s.OrderBY.isEmpty())
        s.Righe << QStringLiteral("ORDER BY ") + s.OrderBY;
    return s;
}

// ---------------------------------------------------------------- the descriptor

void TModelloWizard::Leggi(const QStringList &righe, const QString &file, const QString &cartellaPrivata)
{
    // The test for a blank file comes before the lists are cleared, so a blank file leaves the
    // current model untouched.
    bool vuoto = true;
    for (const QString &r : righe)
        vuoto = vuoto && r.trimmed().isEmpty();
    if (vuoto)
        throw EXError(Msg("Il file ") + file + Msg(" non è una ricerca valda."));
    Tabelle.clear();
    CampiSEL.clear();
    OrderBY.clear();
    vRelazioni.clear();
    CriteriG.clear();
    InfoCols.clear();
    FileOrig.clear();
    ParametriWHERE.clear();

    // The key decides between two readings: a descriptor written by the wizard is restored from
    // its Wiz keys, while one written by hand is worked out from its Select and OrderBY within
    // narrow limits.
    if (EsisteChiave(righe, QStringLiteral("WizInfo"))) {
        // Must agree with the number TestoDescrittore writes; any other value is refused rather
        // than read in the wrong layout.
        if (ValoreRicerca(righe, QStringLiteral("WizInfo")).trimmed() != QLatin1String("100"))
            throw EXError(Msg("Versione di wizard non riconosciuta."));
        Tabelle = DividiLista(ValoreRicerca(righe, QStringLiteral("WizTabelle")));
        CampiSEL = DividiLista(ValoreRicerca(righe, QStringLiteral("WizCampi")));
        OrderBY = DividiLista(ValoreRicerca(righe, QStringLiteral("WizOrderBY")));
        // One more than the limit on relations, because the main table has none.
        if (Tabelle.size() > MaxRelazioniWizard + 1)
            throw EXError(Msg("La ricerca collega più di ") + QString::number(MaxRelazioniWizard) +
                          Msg(" tabelle alla tabella principale: il wizard non può gestirla."));
        if (CampiSEL.size() > MaxColonneRicerca)
            throw EXError(Msg("La ricerca ha più di ") + QString::number(MaxColonneRicerca) +
                          Msg(" campi: il wizard non può gestirla."));
        for (int i = 1; i < Tabelle.size(); ++i) {
            // Layout: linked table;index;join type;relation type;number of pairs;pairs. For
            // example "ORDINI;0;1;0;1;CodCli|Cliente" splits into 6 pieces. An empty value splits
            // into a single piece and ends in the format error.
            const QStringList p =
                ValoreRicerca(righe, QStringLiteral("WizRelazione") + Tabelle.at(i)).split(QLatin1Char(';'));
            if (p.size() < 5)
                FormatoRelazioni();
            TRelazione r;
            r.Tabella = Tabelle.at(i);
            r.JoinON = p.at(0).trimmed();
            // These three results are not tested, so an unreadable number leaves the default of
            // TRelazione. The number of pairs further down is tested, as it drives the loop.
            InteroWizard(p.at(1), r.Indice);
            InteroWizard(p.at(2), r.TipoJoin);
            InteroWizard(p.at(3), r.TipoRel);
            int n = 0;
            // The last test keeps p.at(5 + k) in range: with 6 pieces at most one pair may be
            // declared. Zero is accepted here and refused later by CostruisciSQL.
            if (!InteroWizard(p.at(4), n) || n < 0 || n > MaxRelazioniWizard || n > p.size() - 5)
                FormatoRelazioni();
            for (int k = 0; k < n; ++k) {
                const QString coppia = p.at(5 + k);
                const int bar = coppia.indexOf(QLatin1Char('|'));
                if (bar < 0)
                    FormatoRelazioni();
                r.RelCampi << TRelCampi{coppia.left(bar).trimmed(), coppia.mid(bar + 1).trimmed()};
            }
            vRelazioni << r;
        }
        for (const QString &c : std::as_const(CampiSEL)) {
            TCriterio r;
            r.Campo = c;
            const QString v = ValoreRicerca(righe, QStringLiteral("WizCriteri") + c);
            if (!v.isEmpty()) {
                // Layout: operator|visible|values. Only the first two bars separate, so the values
                // may contain a "|" themselves: "Compreso tra|No|1;5" gives a hidden column with
                // the values "1;5".
                const int a = v.indexOf(QLatin1Char('|'));
                const int b = a < 0 ? -1 : v.indexOf(QLatin1Char('|'), a + 1);
                if (b < 0)
                    FormatoCriteri();
                r.Operazione = OperazioneDaCaption(v.left(a));
                if (r.Operazione < 0)
                    FormatoCriteri();
                // Anything except "No" means visible, so an empty or differently encoded flag does
                // not hide the column.
                r.Visibile = v.mid(a + 1, b - a - 1).compare(QLatin1String("No"), Qt::CaseInsensitive) != 0;
                r.Valori = v.mid(b + 1);
            }
            CriteriG << r;
        }
        // Keeps the lines the wizard does not manage, so that keys it does not know survive a
        // save. The Wiz keys are left out because TestoDescrittore writes them anew, and comments
        // are not kept.
        for (const QString &r : righe)
            if (!r.trimmed().isEmpty() && !CommentoWizard(r) && !r.startsWith(QLatin1String("WIZ"), Qt::CaseInsensitive))
                FileOrig << r;
    } else {
        // A condition written by hand cannot be turned into criteria rows, and saving rewrites
        // Where from those rows, so the condition would be lost. Such descriptors are refused
        // instead.
        if (!ValoreRicerca(righe, QStringLiteral("Where")).trimmed().isEmpty())
            throw EXError(Msg("Non sono supportati i descrittori con condizioni WHERE già impostate (senza wizard)"));
        const QString select = ValoreRicerca(righe, QStringLiteral("Select"));
        // "Codice, Nome AS Ragione FROM CLIENTI" gives the table CLIENTI and the columns
        // CLIENTI.Codice and CLIENTI.Nome. The 6 used below is the length of " FROM " with its two
        // spaces.
        const int from = select.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
        if (from < 0)
            throw EXError(Msg("Istruzione SELECT non valida"));
        const QString tabella = select.mid(from + 6).trimmed();
        if (tabella.isEmpty())
            throw EXError(Msg("Istruzione SELECT non valida"));
        // A blank inside the trimmed text means that more than a plain table name follows, such as
        // an alias or a join, and there is no relation to describe it.
        if (tabella.contains(QLatin1Char(' ')) || tabella.contains(QLatin1Char('\t')))
            throw EXError(Msg("Non sono supportati i descrittori con più di una tabella (senza wizard)"));
        Tabelle << tabella;
        for (const QString &c : select.left(from).split(QLatin1Char(',')))
            if (!c.trimmed().isEmpty())
                CampiSEL << ColonnaDellaTabella(tabella, c);
        for (const QString &o : ValoreRicerca(righe, QStringLiteral("OrderBY")).split(QLatin1Char(',')))
            if (!o.trimmed().isEmpty())
                OrderBY << ColonnaDellaTabella(tabella, o);
        if (CampiSEL.size() > MaxColonneRicerca)
            throw EXError(Msg("La ricerca ha più di ") + QString::number(MaxColonneRicerca) +
                          Msg(" campi: il wizard non può gestirla."));
        for (const QString &c : std::as_const(CampiSEL))
            CriteriG << TCriterio{c, ocNessuna, true, QString()};
        for (const QString &r : righe)
            if (!r.trimmed().isEmpty() && !CommentoWizard(r) && !r.startsWith(QLatin1String("WIZ"), Qt::CaseInsensitive))
                FileOrig << r;
    }
    for (int i = 0; i < CampiSEL.size(); ++i) {
        // The file numbers the captions by column position while InfoCols goes by name. The link
        // is made here, once, while CampiSEL still has the order of the file.
        const QString v = ValoreRicerca(righe, ChiaveColonnaRicerca(i));
        ImpostaInfoCol(CampiSEL.at(i), v.isEmpty() ? kNuovaColonna : v);
    }
    Descrizione = ValoreRicerca(righe, QStringLiteral("Descrizione"));
    NomeFileRicerca = file;
    // Both separators are accepted, and when neither is present sep is -1, so the whole text is
    // the name and the folder is empty.
    const int sep = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    QString base = file.mid(sep + 1);
    if (base.endsWith(QLatin1String(".ric"), Qt::CaseInsensitive))
        base.chop(4);
    const QString prefisso = CodiceRicerca + QLatin1Char('_');
    // With the code CLI, "CLI_Estesa.ric" gives the name "Estesa" and "CLI.ric" gives an empty
    // one. CodiceRicerca must therefore be set before this method is called.
    NomeRicerca = !CodiceRicerca.isEmpty() && base.startsWith(prefisso, Qt::CaseInsensitive) ? base.mid(prefisso.size())
                                                                                            : QString();
    const QString cartella = sep < 0 ? QString() : file.left(sep + 1);
    // `cartella` ends with its separator, so the private folder must be passed in that form to be
    // recognised.
    RicercaPrivata = !cartellaPrivata.isEmpty() && cartella.compare(cartellaPrivata, Qt::CaseInsensitive) == 0;
}

QList<TColonnaWizard> TModelloWizard::ColonneAnteprima() const
{
    // Captions and widths come from InfoCols and visibility from CriteriG. A column with no
    // criterion yet counts as visible.
    QList<TColonnaWizard> r;
    for (int i = 0; i < CampiSEL.size(); ++i) {
        const QString &c = CampiSEL.at(i);
        bool visibile = true;
        for (const TCriterio &k : CriteriG)
            if (k.Campo.compare(c, Qt::CaseInsensitive) == 0)
                visibile = k.Visibile;
        r << TColonnaWizard{TitoloColonna(c), LarghezzaColonna(c), visibile};
    }
    return r;
}

QStringList TModelloWizard::TestoDescrittore(const TSQLWizard &sql, const QList<TColonnaWizard> &colonne) const
{
    // Writes the Wiz keys from the model, then the ordinary keys from `sql` and `colonne`. Both
    // must describe the current model: `colonne` is written by position and has to follow the
    // order of CampiSEL, and `sql` should come from a CostruisciSQL made after the last change.
    QStringList l{QString(),
                  QStringLiteral("#"),
                  QStringLiteral("# ATTENZIONE: Questo file e' stato generato con wizard ricerche/zoom."),
                  QStringLiteral("# Eventuali modifiche manuali del contenuto di questo file potrebbero"),
                  QStringLiteral("# renderlo inutilizzabile."),
                  QStringLiteral("#"),
                  QStringLiteral("WizInfo=100"),
                  QStringLiteral("WizTabelle=") + Tabelle.join(QLatin1Char(';')),
                  QStringLiteral("WizCampi=") + CampiSEL.join(QLatin1Char(';')),
                  QStringLiteral("WizOrderBY=") + OrderBY.join(QLatin1Char(';'))};
    for (int i = 1; i < Tabelle.size(); ++i) {
        const TRelazione *r = Relazione(i);
        if (!r)
            continue;
        QStringList coppie;
        for (const TRelCampi &c : r->RelCampi)
            coppie << c.Campo1 + QLatin1Char('|') + c.Campo2;
        // This must stay the layout that Leggi splits. The count written here may not exceed the
        // pairs that follow, or the file is refused when it is read back.
        l << QStringLiteral("WizRelazione") + Tabelle.at(i) + QLatin1Char('=') + r->JoinON + QLatin1Char(';') +
                 QString::number(r->Indice) + QLatin1Char(';') + QString::number(r->TipoJoin) + QLatin1Char(';') +
                 QString::number(r->TipoRel) + QLatin1Char(';') + QString::number(r->MaxRelCampi()) +
                 QLatin1Char(';') + coppie.join(QLatin1Char(';'));
    }
    // A visible column without a criterion is not written, as Leggi gives it a default entry
    // anyway. A hidden column is written even without a criterion, with the caption "(Nessuna)",
    // because its visibility would otherwise be lost.
    for (const TCriterio &c : CriteriG)
        if (c.Operazione != ocNessuna || !c.Visibile)
            l << QStringLiteral("WizCriteri") + c.Campo + QLatin1Char('=') + OperazioniCriterio().value(c.Operazione) +
                     QLatin1Char('|') + TestoVisibilita(c.Visibile) + QLatin1Char('|') + c.Valori;

    // Starts from the lines kept at loading and replaces keys in the copy, so FileOrig stays as it
    // was read and can serve another save.
    QStringList corpo = FileOrig;
    ImpostaValoreRicerca(corpo, QStringLiteral("Select"), sql.Select);
    // FileOrig may still hold the old condition. Leaving the key there would keep filtering by
    // criteria the user has removed; the same goes for OrderBY below.
    if (sql.Where.isEmpty())
        RimuoviChiave(corpo, QStringLiteral("Where"));
    else
        ImpostaValoreRicerca(corpo, QStringLiteral("Where"), sql.Where);
    if (sql.OrderBY.isEmpty())
        RimuoviChiave(corpo, QStringLiteral("OrderBY"));
    else
        ImpostaValoreRicerca(corpo, QStringLiteral("OrderBY"), sql.OrderBY);
    ImpostaValoreRicerca(corpo, QStringLiteral("Campi"), QString::number(colonne.size()));
    for (int i = 0; i < colonne.size(); ++i) {
        const TColonnaWizard &c = colonne.at(i);
        // A visible column is written as "Nome;120;-1;0" and a hidden one as "Nome;50;0;0": the
        // width of a hidden column is not kept but replaced by 50.
        ImpostaValoreRicerca(corpo, ChiaveColonnaRicerca(i),
                             c.Visibile ? QString(c.Titolo + QLatin1Char(';') + QString::number(c.Larghezza) +
                                                  QStringLiteral(";-1;0"))
                                        : QString(c.Titolo + QStringLiteral(";50;0;0")));
    }
    ImpostaValoreRicerca(corpo, QStringLiteral("Descrizione"), Descrizione);
    return l + corpo;
}

// Puts "_" in place of each character that file names do not allow, so "A/B:C" becomes "A_B_C"
// with the length unchanged. `cambiato` may be null; when given, it tells the caller whether to
// show AvvisoNomeRicerca.
QString TModelloWizard::PulisciNomeRicerca(const QString &nome, bool *cambiato)
{
    static const QString vietati = QStringLiteral("\"*/:<>?\\|");
    QString r = nome;
    bool c = false;
    for (QChar &ch : r)
        if (vietati.contains(ch)) {
            ch = QLatin1Char('_');
            c = true;
        }
    if (cambiato)
        *cambiato = c;
    return r;
}

QString TModelloWizard::AvvisoNomeRicerca()
{
    return Msg("Il nome della ricerca contiene caratteri non validi che sono stati sostituiti con il carattere "
               "\"_\".");
}

QString TModelloWizard::NomeFileVariante(const QString &codice, const QString &nome, const QString &cartella)
{
    // With the code CLI and the name "A/B" the file is "CLI_A_B.ric"; without a name it is
    // "CLI.ric". `cartella` is put in front as it stands, so it must end with a separator.
    const QString n = PulisciNomeRicerca(nome);
    return cartella + codice + (n.isEmpty() ? QString() : QLatin1Char('_') + n) + QStringLiteral(".ric");
}

// ---------------------------------------------------------------- relation dialog

QString TModelloRelazione::Nessuno() { return QStringLiteral("(Nessuno)"); }

// `salvata` is copied, so it need not outlive the call; null means a new relation. A stored index
// that the table no longer has falls back to the first one, and its pairs are then not restored.
// The links are loaded last because they depend on both the index and the linked table.
TModelloRelazione::TModelloRelazione(const QString &tabella, const QStringList &indici,
                                     const QStringList &altreTabelle, const TRelazione *salvata)
    : Tabella(tabella), Indici(indici), AltreTabelle(altreTabelle)
{
    if (salvata) {
        FHaSalvata = true;
        FSalvata = *salvata;
        Indice = salvata->Indice >= 0 && salvata->Indice < Indici.size() ? salvata->Indice : 0;
        JoinON = salvata->JoinON;
        Stretta = salvata->TipoJoin != 1;
    }
    RicaricaCollegamenti();
}

QStringList TModelloRelazione::CampiChiave() const
{
    // An index such as "+Anno;Numero" gives {"Anno", "Numero"}, the leading "+" being dropped. A
    // position outside the list reads as an empty text and gives no fields. The cut at the end
    // keeps a relation within the number of pairs the model accepts.
    QString campi = Indici.value(Indice);
    if (campi.startsWith(QLatin1Char('+')))
        campi = campi.mid(1);
    QStringList r;
    for (const QString &c : campi.split(QLatin1Char(';')))
        if (!c.trimmed().isEmpty())
            r << c.trimmed();
    return r.mid(0, MaxRelazioniWizard);
}

void TModelloRelazione::RicaricaCollegamenti()
{
    // Makes Collegati as long as the key, with one linked field per key field and an empty text
    // for "not linked". Conferma relies on the two lists having the same length.
    const QStringList chiave = CampiChiave();
    Collegati = QStringList();
    for (int i = 0; i < chiave.size(); ++i)
        Collegati << QString();
    // The stored pairs hold only for the stored index and linked table.
    if (!FHaSalvata || FSalvata.Indice != Indice || FSalvata.JoinON.compare(JoinON, Qt::CaseInsensitive) != 0)
        return;
    for (const TRelCampi &c : FSalvata.RelCampi) {
        // Stored pairs are placed by field name rather than by position; a field the index no
        // longer contains is skipped.
        const int k = IndiceColonna(chiave, c.Campo1);
        if (k >= 0)
            Collegati[k] = c.Campo2;
    }
}

// Choosing the current index again does nothing, so the links already made are not wiped.
void TModelloRelazione::ScegliIndice(int indice)
{
    if (indice < 0 || indice >= Indici.size() || indice == Indice)
        return;
    Indice = indice;
    RicaricaCollegamenti();
}

void TModelloRelazione::ScegliTabella(const QString &tabella, const QStringList &campi)
{
    // Naming the same table again, in any letter case, refreshes its field list but keeps the
    // links. A different table starts over, as the old links name fields of the previous one.
    const bool cambiata = tabella.compare(JoinON, Qt::CaseInsensitive) != 0;
    JoinON = tabella;
    CampiCollegata = campi;
    if (cambiata)
        RicaricaCollegamenti();
}

void TModelloRelazione::Collega(int campoChiave, const QString &campo)
{
    if (campoChiave < 0 || campoChiave >= Collegati.size())
        return;
    // The "(Nessuno)" entry is stored as an empty text, the form that Conferma tests for.
    Collegati[campoChiave] = campo == Nessuno() ? QString() : campo;
}

// Builds the relation from the current choices and throws, changing nothing, when the linked table
// or the first key field is missing. Only an unbroken run of linked fields from the start of the
// key is used.
TRelazione TModelloRelazione::Conferma() const
{
    if (JoinON.isEmpty())
        throw EXError(Msg("Indicare la tabella con cui è collegata la tabella ") + Tabella + Msg("!"));
    const QStringList chiave = CampiChiave();
    if (chiave.isEmpty() || Collegati.value(0).isEmpty())
        throw EXError(Msg("Collegare almeno il primo campo della chiave della tabella ") + Tabella + Msg("!"));
    TRelazione r;
    r.Tabella = Tabella;
    r.JoinON = JoinON;
    r.Indice = Indice;
    r.TipoJoin = Stretta ? 0 : 1;
    // A key linked in full identifies one row, hence one to one (0); a single unlinked field makes
    // it many to one (1).
    r.TipoRel = Collegati.contains(QString()) ? 1 : 0;
    // Stops at the first gap: with links {"Anno", "", "Riga"} only the first pair is kept, and the
    // third is ignored.
    for (int i = 0; i < chiave.size() && !Collegati.at(i).isEmpty(); ++i)
        r.RelCampi << TRelCampi{chiave.at(i), Collegati.at(i)};
    return r;
}

// ---------------------------------------------------------------- the wizard's work

TWizardRicerca::TWizardRicerca(TXDatabase *connessione) : FDatabase(std::make_unique<TXDatabase>())
{
    FDatabase->setObjectName(QStringLiteral("ZoomWiz"));
    // Names are unique among the connections: a second wizard open at once takes the next one.
    QString nome = QStringLiteral("ZoomWiz");
    for (int i = 2; ZEVSession().GetDatabase(nome); ++i)
        nome = QStringLiteral("ZoomWiz%1").arg(i);
    FDatabase->SetDatabaseName(nome);
    // Copies the settings instead of sharing the connection, so that Riconnetti can close and
    // reopen this one without disturbing the caller's. It is not opened here, and without a source
    // it keeps its defaults.
    if (connessione) {
        FDatabase->SetTipoDataBase(connessione->TipoDataBase());
        FDatabase->Params() = connessione->Params();
        FDatabase->SetPathDizionario(connessione->PathDizionario());
    }
}

TWizardRicerca::~TWizardRicerca() = default;

void TWizardRicerca::Riconnetti()
{
    FDatabase->Close();
    // The cached column types belong to the connection as it was; after a change of its settings
    // the same table name may have other types.
    FTipi.clear();
    FDatabase->Open();
}

QStringList TWizardRicerca::FiltraTabelleServer(TTipoDataBase tipo, const QStringList &nomi)
{
    QStringList r = TModelloWizard::FiltraTabelle(nomi);
    // SQLite keeps its own bookkeeping in tables of its own prefix.
    if (IsSQLite(tipo))
        r.removeIf([](const QString &n) { return n.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive); });
    return r;
}

QStringList TWizardRicerca::ElencoTabelle()
{
    QStringList nomi;
    FDatabase->GetFileNames(nomi);
    QStringList r = FiltraTabelleServer(FDatabase->TipoDataBase(), nomi);
    std::sort(r.begin(), r.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return r;
}

QStringList TWizardRicerca::CampiTabella(const QString &tabella)
{
    QStringList campi;
    FDatabase->GetFieldNames(tabella, campi);
    return campi;
}

QStringList TWizardRicerca::IndiciTabella(const QString &tabella)
{
    // Opens the connection on demand, so the indexes can be asked for before anything else has
    // used it.
    if (!FDatabase->Connected())
        FDatabase->Open();
    TXTable t;
    t.SetDatabase(FDatabase.get());
    t.UsaDizionario = false;
    t.SetTableName(tabella);
    QStringList indici;
    t.GetKeys(indici);
    return indici;
}

TTipoValoreWizard TWizardRicerca::TipoCampo(const QString &tabella, const QString &campo)
{
    // The types are read once per table and kept under the lower-case name, so a criterion on a
    // known table costs no further query. Columns that are not found count as text.
    const QString chiave = tabella.toLower();
    if (!FTipi.contains(chiave)) {
        QHash<QString, TTipoValoreWizard> tipi;
        try {
            TXQuery q;
            q.SetDatabase(FDatabase.get());
            q.UsaDizionario = false;
            // The condition is false for all rows, so the server returns the columns and their
            // types without any data.
            q.SetSQL(QStringLiteral("SELECT * FROM ") + tabella + QStringLiteral(" WHERE 1 = 0"));
            q.Open();
            for (TField *f : q.Fields()) {
                TTipoValoreWizard t = TTipoValoreWizard::Testo;
                switch (f->DataType()) {
                case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
                case ftAutoInc: case ftLargeint: case ftFMTBcd: case ftSingle:
                    t = TTipoValoreWizard::Numero;
                    break;
                case ftDate: case ftDateTime: case ftTimeStamp:
                    t = TTipoValoreWizard::Data;
                    break;
                default:
                    break;
                }
                tipi.insert(f->FieldName().toLower(), t);
            }
        } catch (const EXError &) {
            // a table the database does not know: its values are texts
        }
        // Stored after a failure too, as an empty set: the table's columns then count as text and
        // the query is not repeated until Riconnetti clears the cache.
        FTipi.insert(chiave, tipi);
    }
    return FTipi.value(chiave).value(campo.toLower(), TTipoValoreWizard::Testo);
}

TSQLWizard TWizardRicerca::CostruisciSQL()
{
    // Gives the model its column types through TipoCampo, so building the SQL may query the
    // database for a table not seen before.
    return Modello.CostruisciSQL([this](const QString &t, const QString &c) { return TipoCampo(t, c); },
                                 FDatabase->TipoDataBase());
}

QString TWizardRicerca::CartellaCustom() const { return CartellaDizionario(FDatabase->PathCustom()); }

QString TWizardRicerca::CartellaPrivata() const
{
    const QString custom = CartellaCustom();
    // Without a custom folder there is no private one either. The empty result makes Leggi treat
    // the search as not private.
    return custom.isEmpty() ? QString() : CartellaPrivataDizionario(custom, UtenteCorrente().Codice);
}

bool TWizardRicerca::LeggiRicerca(const QString &file, const QString &codice)
{
    try {
        QStringList righe;
        ZoomConfig().LoadFromFile(file, codice, righe);
        // The code has to be in place before Leggi, which uses it to take the variant's name out
        // of the file name.
        Modello.CodiceRicerca = codice;
        Modello.Leggi(righe, file, CartellaPrivata());
        return true;
    } catch (const std::exception &e) {
        // Other exceptions than EXError are caught as well; the cast picks the application's own
        // message when there is one and falls back to what() otherwise.
        const auto *x = dynamic_cast<const EXError *>(&e);
        MostraAvviso(QStringLiteral("Errore in lettura ricerca '") + file + QStringLiteral("': ") +
                     (x ? x->Message() : QString::fromUtf8(e.what())));
        return false;
    }
}

QString TWizardRicerca::NomeFileSalvataggio() const
{
    // The path is worked out again from the code, the name and the private flag, not from the file
    // that was opened, so changing the name or the flag saves a separate variant.
    return TModelloWizard::NomeFileVariante(Modello.CodiceRicerca, Modello.NomeRicerca,
                                            Modello.RicercaPrivata ? CartellaPrivata() : CartellaCustom());
}

// Returns true with the path in `nomeFile` once the file is written. False means either that the
// user declined to replace a file, without any message, or that an error was shown; `nomeFile` is
// empty in both cases.
bool TWizardRicerca::Salva(const QList<TColonnaWizard> &colonne, QString &nomeFile)
{
    nomeFile.clear();
    try {
        // Built before the question and the write, so an incomplete model or a bad criterion value
        // stops the save while the existing file is still intact.
        const TSQLWizard sql = CostruisciSQL();
        const QString file = NomeFileSalvataggio();
        if (ZoomConfig().FileExist(file, Modello.CodiceRicerca) &&
            Ui().Domanda(QStringLiteral("Esiste già una ricerca con questo nome. Devo sostituirla ?"),
                         TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::Si) != TRispostaUi::Si)
            return false;
        ZoomConfig().SaveToFile(file, Modello.CodiceRicerca, Modello.TestoDescrittore(sql, colonne));
        // Updated only after the write succeeded, so after a failed save the model still refers to
        // the file it came from.
        Modello.NomeFileRicerca = file;
        nomeFile = file;
        return true;
    } catch (const EXError &e) {
        MostraErrore(e.Message());
        return false;
    }
}
