/*
 * Builds the SQL that gathers e-mail addresses from accounts, contacts, destinations and delivery
 * records, and keeps the rows as a list that can be ticked and sorted. A category number chooses
 * the query: 0 joins everything, the next ones are the fixed account parts, and those from
 * kCategorieFisse on are delivery categories numbered by the constructor. Every part selects the
 * same six columns in the same order, which UNION ALL needs and Carica relies on when it reads
 * them by position. ImpostaIndirizzi comes before Carica, because ticks are set while rows are
 * read, and Risultato turns the ticked rows back into a list.
 */
#include "reports/printing/indirizzi_email.h"

#include "data/connection.h"
#include "data/sql_testo.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace
{

const QString NL = QStringLiteral("\n");

// One account part: where its rows come from and how its columns are named there.
struct TParteConto {
    // Selected as ImageIndex; clients and their contacts share 0, suppliers and theirs share 1.
    // The delivery parts use 7 and 8.
    int Immagine;
    const char *Da;         // FROM ...
    const char *Nome;       // the account's name and place
    const char *Localita;
    const char *Referente;  // the referent column
    const char *EMail;      // the address column, without the PEC suffix
    const char *Condizione; // besides a non-empty address, or empty
};

// Positions 1 to 7; 8 to 14 repeat them with the certified address.
const TParteConto kParti[7] = {
    {0, "Clienti", "RagioneSociale", "Localita", "Referente", "EMail", ""},
    {0, "Contatti CO INNER JOIN Clienti C ON C.IdConto = CO.IdConto", "C.RagioneSociale", "CO.Localita",
     "CO.RagioneSociale", "CO.EMail", "( CO.IdContoTp = 'CL' )"},
    {5, "ClientiProvv", "RagioneSociale", "Localita", "Referente", "EMail",
     "( IdCliente = '' ) AND ( DataDefStato IS NULL )"},
    {1, "Fornitori", "RagioneSociale", "Localita", "Referente", "EMail", ""},
    {1, "Contatti CO INNER JOIN Fornitori C ON C.IdConto = CO.IdConto", "C.RagioneSociale", "CO.Localita",
     "CO.RagioneSociale", "CO.EMail", "( CO.IdContoTp = 'FO' )"},
    {6, "FornitoriProvv", "RagioneSociale", "Localita", "Referente", "EMail",
     "( IdFornitore = '' ) AND ( DataDefStato IS NULL )"},
    {2, "Destinazioni", "RagioneSociale", "Localita", "Referente", "EMail", ""},
};

// Builds the SELECT of one fixed category, for positions 1 to 14; position 0 would index before
// the table.
QString ParteConto(TTipoDataBase tipo, int posizione)
{
    const bool pec = posizione > 7;
    // Position 3 takes entry 2, ClientiProvv; position 10 takes the same entry, since (10 - 1) % 7
    // = 2, but with the certified address.
    const TParteConto &p = kParti[(posizione - 1) % 7];
    // The suffix goes at the end, so it also works on a qualified column: CO.EMail becomes
    // CO.EMailPEC.
    const QString email = QLatin1String(p.EMail) + (pec ? QStringLiteral("PEC") : QString());
    const QString referente = QLatin1String(p.Referente);
    const bool sqlite = IsSQLite(tipo);
    QString colRef, colEmail;
    // The two dialects differ in cutting and joining text. For position 8 SQLite gets substr( 'PEC
    // ' || Referente, 1, 55 ), the other branch CAST( 'PEC ' + Referente AS NVARCHAR ( 55 ) ).
    if (sqlite) {
        colRef = QStringLiteral("substr( %1%2, 1, 55 ) AS Referente")
                     .arg(pec ? QStringLiteral("'PEC ' || ") : QString(), referente);
        colEmail = QStringLiteral("substr( %1, 1, 80 ) AS EMail").arg(email);
    } else {
        colRef = QStringLiteral("CAST( %1%2 AS NVARCHAR ( 55 ) ) AS Referente")
                     .arg(pec ? QStringLiteral("'PEC ' + ") : QString(), referente);
        colEmail = QStringLiteral("CONVERT( NVarchar(80), %1 ) EMail").arg(email);
    }
    // The first arg call uses up %1, the second fills %2 to %5 in one pass. The accounts have no
    // copy list, so a typed NULL holds the place of ElencoCC and keeps the columns in line with
    // the delivery parts.
    QString r = QStringLiteral("SELECT CAST( %1 AS INTEGER ) AS ImageIndex, %2, %3, %4, %5, CAST( NULL AS ntext ) AS "
                               "ElencoCC")
                    .arg(p.Immagine)
                    .arg(QLatin1String(p.Nome), QLatin1String(p.Localita), colRef, colEmail) +
                NL + QStringLiteral("FROM ") + QLatin1String(p.Da) + NL +
                QStringLiteral("WHERE ( %1 <> '' ) AND ( NOT %1 IS NULL )").arg(email);
    if (*p.Condizione)
        r += QStringLiteral(" AND ") + QLatin1String(p.Condizione);
    return r;
}

// Two SELECTs for one document type: records with IdDestinazione 0 take name and place from
// PianoConti, the others from the matching row of Destinazioni. The category's description stands
// in the Referente column, where the account parts have a person.
QString ParteRecapiti(TTipoDataBase tipo, const TCategoriaRecapiti &c)
{
    // The description is ours, yet it travels as a literal like any text.
    const QString d = QuotedStrN(c.Descrizione);
    const QString referente = IsSQLite(tipo) ? QStringLiteral("substr( %1, 1, 55 )").arg(d)
                                             : QStringLiteral("CONVERT( NVarchar(55), %1 )").arg(d);
    const QString n = QString::number(c.FlTipoDocumento);
    return QStringLiteral("SELECT CAST( 7 AS INTEGER ) AS ImageIndex, P.RagioneSociale, P.Localita, ") + referente +
           QStringLiteral(" AS Referente, R.Recapito AS EMail, R.ElencoCC") + NL + QStringLiteral("FROM IDMCliFor R") +
           NL +
           QStringLiteral("INNER JOIN PianoConti P ON P.IdContoTP = R.IdContoTP AND P.IdConto = R.IdConto AND "
                          "R.FlTipoDocumento = ") +
           n + NL + QStringLiteral("WHERE R.IdDestinazione = 0 AND R.FlTipoInvio = 0 AND R.FLUtilizzo = 0") + NL +
           QStringLiteral("UNION ALL") + NL +
           QStringLiteral("SELECT CAST( 8 AS INTEGER ) AS ImageIndex, P.RagioneSociale, P.Localita, ") + referente +
           QStringLiteral(" AS Referente, R.Recapito AS EMail, R.ElencoCC") + NL + QStringLiteral("FROM IDMCliFor R") +
           NL +
           QStringLiteral("INNER JOIN Destinazioni P ON P.IdContoTP = R.IdContoTP AND P.IdConto = R.IdConto AND "
                          "P.IdDestinazione = R.IdDestinazione AND R.FlTipoDocumento = ") +
           n + NL + QStringLiteral("WHERE R.IdDestinazione <> 0 AND R.FlTipoInvio = 0 AND R.FLUtilizzo = 0");
}

QString SenzaSpazi(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (!c.isSpace())
            r += c;
    return r;
}

} // namespace

// The index in this list is the category number: 1 to 7 follow the order of kParti and 8 to 14
// repeat it for the certified address. Reordering one without the other would show a label over
// the wrong query.
const QStringList &TIndirizziEMail::CategorieFisse()
{
    static const QStringList c{
        QStringLiteral("[Tutte le anagrafiche]"),
        QStringLiteral("Clienti"),
        QStringLiteral("Contatti clienti"),
        QStringLiteral("Clienti provvisori"),
        QStringLiteral("Fornitori"),
        QStringLiteral("Contatti fornitori"),
        QStringLiteral("Fornitori provvisori"),
        QStringLiteral("Destinazioni diverse"),
        QStringLiteral("Clienti - PEC"),
        QStringLiteral("Contatti clienti - PEC"),
        QStringLiteral("Clienti provvisori - PEC"),
        QStringLiteral("Fornitori - PEC"),
        QStringLiteral("Contatti fornitori - PEC "),
        QStringLiteral("Fornitori provvisori - PEC"),
        QStringLiteral("Destinazioni diverse - PEC"),
    };
    return c;
}

// Each entry is a description, the FlTipoDocumento it stands for and its position, where -1 means
// not offered. The type -1 of the first entry is compared like any other value: it finds the
// records stored with -1, not those of every type.
QList<TCategoriaRecapiti> TIndirizziEMail::CategorieRecapiti()
{
    return {
        {QStringLiteral("Recapiti tutti i documenti"), -1, -1},
        {QStringLiteral("Recapiti fatture di vendita"), 1, -1},
        {QStringLiteral("Recapiti ordini di vendita"), 2, -1},
        {QStringLiteral("Recapiti offerte"), 4, -1},
        {QStringLiteral("Recapiti DDT"), 0, -1},
        {QStringLiteral("Recapiti packing list"), 3, -1},
        {QStringLiteral("Recapiti ordini di acquisto"), 12, -1},
        {QStringLiteral("Recapiti autofatture"), 13, -1},
        {QStringLiteral("Recapiti ordini terzisti"), 22, -1},
        {QStringLiteral("Recapiti DDT terzisti"), 20, -1},
        {QStringLiteral("Recapiti parcelle"), 101, -1},
    };
}

// Filters on FlTipoInvio and FlUtilizzo just as ParteRecapiti does, so that records its queries
// would leave out do not make a category appear.
QString TIndirizziEMail::IstruzioneTipiDocumento()
{
    return QStringLiteral("SELECT DISTINCT FlTipoDocumento") + NL + QStringLiteral("FROM IDMCliFor") + NL +
           QStringLiteral("WHERE FlTipoInvio = 0 AND FlUtilizzo = 0") + NL + QStringLiteral("ORDER BY 1");
}

// Returns an empty statement when no part fits the category, for instance a number beyond the last
// delivery category; Carica then leaves the list empty.
QString TIndirizziEMail::IstruzioneSQL(TTipoDataBase tipo, int categoria, const QList<TCategoriaRecapiti> &recapiti)
{
    QStringList parti;
    if (categoria == 0) {
        for (int p = 1; p < kCategorieFisse; ++p)
            parti << ParteConto(tipo, p);
        // Every delivery category, offered or not.
        for (const TCategoriaRecapiti &c : recapiti)
            parti << ParteRecapiti(tipo, c);
    } else if (categoria > 0 && categoria < kCategorieFisse) {
        parti << ParteConto(tipo, categoria);
    } else {
        for (const TCategoriaRecapiti &c : recapiti)
            if (c.Posizione == categoria)
                parti << ParteRecapiti(tipo, c);
    }
    if (parti.isEmpty())
        return {};
    // Sorted by column number, name and then referent, because the parts take these columns from
    // differently named sources. UNION ALL keeps duplicates; Risultato removes them at the end.
    return parti.join(NL + QStringLiteral("UNION ALL") + NL) + NL + QStringLiteral("ORDER BY 2, 4");
}

TIndirizziEMail::TIndirizziEMail(TXDatabase *db) : FDb(db), FRecapiti(CategorieRecapiti())
{
    QSet<int> tipi;
    {
        QSqlQuery q = FDb->Esegui(IstruzioneTipiDocumento());
        while (q.next())
            tipi.insert(q.value(0).toInt());
    }
    // Only the types found get a number, without gaps: if just types 1 and 4 occur, invoices get
    // kCategorieFisse and offers kCategorieFisse + 1.
    int posizione = kCategorieFisse;
    for (TCategoriaRecapiti &c : FRecapiti)
        if (tipi.contains(c.FlTipoDocumento))
            c.Posizione = posizione++;
}

// Walks FRecapiti in the order in which the constructor numbered it, so the index of a label in
// this list is the number to pass to Carica.
QStringList TIndirizziEMail::Categorie() const
{
    QStringList r = CategorieFisse();
    for (const TCategoriaRecapiti &c : FRecapiti)
        if (c.Posizione >= 0)
            r << c.Descrizione;
    return r;
}

// Drops all white space and puts a separator at both ends, so that each address stands between two
// semicolons: "ab; cd" becomes ";ab;cd;".
void TIndirizziEMail::ImpostaIndirizzi(const QString &indirizzi)
{
    FIndirizzi = QLatin1Char(';') + SenzaSpazi(indirizzi) + QLatin1Char(';');
}

// Replaces the list, so ticks set on the earlier rows are lost unless ImpostaIndirizzi is given
// them first. The rows come in the query's order; the column chosen by ClicColonna applies again
// only when Ordina is called.
void TIndirizziEMail::Carica(int categoria)
{
    FVoci.clear();
    const QString sql = IstruzioneSQL(FDb->TipoDataBase(), categoria, FRecapiti);
    if (sql.isEmpty())
        return;
    QSqlQuery q = FDb->Esegui(sql);
    // Looks for the address with its separators, so only a whole one matches: in ";ab;cd;" the
    // text "cd" is found and "d" is not. Upper and lower case count as different here.
    const auto presente = [this](const QString &indirizzo) {
        return FIndirizzi.contains(QLatin1Char(';') + indirizzo + QLatin1Char(';'));
    };
    while (q.next()) {
        TVoceIndirizzoEMail v;
        v.ImageIndex = q.value(0).toInt();
        v.RagioneSociale = q.value(1).toString();
        v.Localita = q.value(2).toString();
        v.Referente = q.value(3).toString();
        v.EMail = q.value(4).toString();
        v.Spuntata = presente(v.EMail);
        const QString copie = q.value(5).toString();
        FVoci.append(v);
        if (copie.isEmpty())
            continue;
        // Every address in copy is a line of its own beside the recipient's.
        for (const QString &parte : copie.split(QLatin1Char(';'))) {
            // An empty part (";;", a final ";") is no address.
            if (parte.trimmed().isEmpty())
                continue;
            // The copy keeps the recipient's image, name, place and referent and takes its own
            // address; it lands right after the recipient's row.
            TVoceIndirizzoEMail cc = v;
            cc.EMail = parte.trimmed();
            cc.Spuntata = presente(parte);
            FVoci.append(cc);
        }
    }
}

// A second click on the same column reverses the order; a click on another starts ascending.
void TIndirizziEMail::ClicColonna(int colonna)
{
    if (colonna == ColumnOrder)
        ColumnOrderDesc = !ColumnOrderDesc;
    else {
        ColumnOrder = colonna;
        ColumnOrderDesc = false;
    }
    Ordina();
}

void TIndirizziEMail::Ordina()
{
    const auto testo = [c = ColumnOrder](const TVoceIndirizzoEMail &v) -> const QString & {
        switch (c) {
        case 1: return v.Localita;
        case 2: return v.Referente;
        case 3: return v.EMail;
        default: return v.RagioneSociale;
        }
    };
    const bool disc = ColumnOrderDesc;
    // A stable sort leaves rows with equal text in their previous order, so sorting by place after
    // sorting by name keeps the names in order within each place. Descending tests r > 0 rather
    // than negating the ascending test, because equal rows must compare false both ways.
    std::stable_sort(FVoci.begin(), FVoci.end(), [&](const TVoceIndirizzoEMail &a, const TVoceIndirizzoEMail &b) {
        const int r = QString::compare(testo(a), testo(b), Qt::CaseInsensitive);
        return disc ? r > 0 : r < 0;
    });
}

// Joins the ticked addresses in the order of the list, so the last sort decides their sequence.
QString TIndirizziEMail::Risultato() const
{
    QStringList r;
    QSet<QString> visti;
    for (const TVoceIndirizzoEMail &v : FVoci) {
        if (!v.Spuntata)
            continue;
        // Duplicates are found without regard to case and the first spelling is kept: "Ab"
        // followed by "ab" gives just "Ab".
        const QString chiave = v.EMail.toLower();
        if (visti.contains(chiave))
            continue;
        visti.insert(chiave);
        r << v.EMail;
    }
    return r.join(QLatin1Char(';'));
}
