/*
 * Turns an account key into SQL conditions, row numbers, lookups and the legal-seat question, as
 * free functions that keep no state between calls. An opening text is cut into a type and a code,
 * and that key then feeds the conditions and the queries. Queries go through one small reader that
 * binds values by name and gives back either the first integer or the open rows. The legal-seat
 * check joins the pieces: it counts the other active seats first and asks the user only when there
 * are some.
 */
#include "crm/accounts/forms/regole_destinazioni.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/sql_testo.h"

namespace
{

// A short read with bound values: the statement's first row, read whole before the query goes.
struct TLettura {
    // Open to the callers so that a read of more than one integer can walk the rows itself, as
    // CercaCap does.
    TXQuery Q;
    explicit TLettura(TXDatabase &db, const QStringList &sql)
    {
        Q.SetDatabase(&db);
        Q.UsaDizionario = false;
        Q.SetSQL(sql);
    }
    // The three setters return the reader, so the bindings chain straight into PrimoIntero; they
    // have to come before it, because it opens the query.
    TLettura &Testo(const char *nome, const QString &valore)
    {
        Q.ParamByName(QString::fromLatin1(nome))->SetAsString(valore);
        return *this;
    }
    TLettura &Intero(const char *nome, int valore)
    {
        Q.ParamByName(QString::fromLatin1(nome))->SetAsInteger(valore);
        return *this;
    }
    TLettura &Data(const char *nome, TDateTime valore)
    {
        Q.ParamByName(QString::fromLatin1(nome))->SetAsDateTime(valore);
        return *this;
    }
    void Apri() { Q.Open(); }
    int PrimoIntero()
    {
        Apri();
        // A result without rows or columns reads as 0, which the counting callers take as none
        // found.
        const int n = Q.Eof() || Q.FieldCount() == 0 ? 0 : Q.Fields().first()->AsInteger();
        Q.Close();
        return n;
    }
};

} // namespace

bool TipoContoNoto(const QString &tipo)
{
    // The comparison minds the case: "CL" is known and "cl" is not, which is why
    // ChiaveContoDaTesto upper-cases the type.
    static const QStringList tipi{QStringLiteral("CL"), QStringLiteral("FO"), QStringLiteral("CP"), QStringLiteral("FP"),
                                  QStringLiteral("LE")};
    return tipi.contains(tipo);
}

bool TChiaveConto::Valida() const { return TipoContoNoto(Tipo) && !Codice.trimmed().isEmpty(); }

TChiaveConto ChiaveContoDaTesto(const QString &testo)
{
    TChiaveConto c;
    // The text "cl00012345" gives type CL and code 00012345; anything past the tenth character is
    // ignored. With two characters or fewer the code stays empty and Valida refuses the key.
    c.Tipo = testo.left(2).toUpper();
    c.Codice = testo.mid(2, 8).trimmed();
    return c;
}

QString CondizioneIntestazioneConto(const TChiaveConto &chiave, const QString &filtroAgenti)
{
    // A bad key still yields a complete condition: an empty text would leave the statement using
    // it without a restriction.
    if (!chiave.Valida())
        return QStringLiteral("IdContoTp = ''");
    QString c = QStringLiteral("IdContoTp = ") + QuotedStrN(chiave.Tipo) + QStringLiteral(" AND IdConto = ") +
                QuotedStrN(chiave.Codice) + QStringLiteral(" AND IdDestinazione = 0 ");
    // The agents condition is SQL text and not a value, so it is appended as it stands and has to
    // be a complete condition on the view's columns.
    if (!filtroAgenti.trimmed().isEmpty())
        c += QStringLiteral("AND ") + filtroAgenti.trimmed() + QLatin1Char(' ');
    return c;
}

bool ContoVisibile(TXDatabase &db, const TChiaveConto &chiave, const QString &filtroAgenti)
{
    // Without an agents condition the answer comes before the key is looked at, so an invalid key
    // gives true here; with one, an invalid key gives false without a query.
    if (filtroAgenti.trimmed().isEmpty())
        return true;
    if (!chiave.Valida())
        return false;
    TLettura l(db, {QStringLiteral("SELECT COUNT(*) AS Numero"), QStringLiteral("FROM vXCOM_Anagrafiche"),
                    QStringLiteral("WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto AND IdDestinazione = 0 AND ") +
                        filtroAgenti.trimmed()});
    return l.Testo("IdContoTp", chiave.Tipo).Testo("IdConto", chiave.Codice).PrimoIntero() > 0;
}

int ProssimoNumeroConto(TXDatabase &db, const QString &tabella, const QString &campo, const TChiaveConto &chiave,
                        const QString &cosa)
{
    // Table and column names cannot be bound parameters, so they are joined into the text; the
    // account's type and code are bound.
    TLettura l(db, {QStringLiteral("SELECT MAX( ") + campo + QStringLiteral(" )  AS MaxCodice"),
                    QStringLiteral("FROM ") + tabella,
                    QStringLiteral("WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto")});
    // Numbers continue from the highest and gaps are not filled: 41 gives 42. A highest of 32766
    // still gives 32767, the last one accepted, and 32767 itself is refused.
    const int massimo = l.Testo("IdContoTp", chiave.Tipo).Testo("IdConto", chiave.Codice).PrimoIntero();
    // The column is a smallint: the server would refuse the row with a message nobody understands.
    if (massimo >= 32767)
        throw EXError(QStringLiteral("Raggiunto il numero massimo di ") + cosa + QStringLiteral(" per il conto < ") +
                      chiave.Codice + QStringLiteral(" >."));
    return massimo + 1;
}

TEsitoCap CercaCap(TXDatabase &db, const QString &cap)
{
    TEsitoCap e;
    TLettura l(db, {QStringLiteral("SELECT Localita, IdProvincia"), QStringLiteral("FROM Cap"),
                    QStringLiteral("WHERE IdCap = :IdCap")});
    l.Testo("IdCap", cap).Apri();
    // One postal code can serve several places, so the loop runs to the end to count them but
    // keeps the first row's values. Righe tells the caller whether that first place is the only
    // one, or whether there was none.
    for (; !l.Q.Eof(); l.Q.Next()) {
        if (e.Righe++ == 0) {
            e.Localita = l.Q.FieldByName(QStringLiteral("Localita"))->AsString();
            e.IdProvincia = l.Q.FieldByName(QStringLiteral("IdProvincia"))->AsString();
        }
    }
    l.Q.Close();
    return e;
}

QString FiltroRicercaCap(const QString &testo)
{
    if (testo.isEmpty())
        return {};
    return QStringLiteral(" Cap.IdCap = ") + QuotedStrN(testo);
}

QString FiltroRicercaDestinazioni(const TChiaveConto &chiave)
{
    return QStringLiteral(" Destinazioni.IdContoTp = ") + QuotedStrN(chiave.Tipo) +
           QStringLiteral(" AND Destinazioni.IdConto = ") + QuotedStrN(chiave.Codice);
}

int ContaAltreSediLegali(TXDatabase &db, const TChiaveConto &chiave, int idDestinazione, TDateTime data)
{
    // The destination being saved is left out by its number; otherwise a stored legal seat would
    // count itself and raise the question at each save.
    TLettura l(db, {QStringLiteral("SELECT COUNT(*)"), QStringLiteral("FROM Destinazioni"),
                    QStringLiteral("WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto AND FlTipo = 1 AND "
                                   "( FlUtilizzo = 0 OR DataObsoleto >= :Data ) AND IdDestinazione <> "
                                   ":DestinazioneCorrente")});
    // A seat obsolete from today on still counts today: the comparison is on days, not times.
    return l.Testo("IdContoTp", chiave.Tipo)
        .Testo("IdConto", chiave.Codice)
        .Data("Data", DateOf(data))
        .Intero("DestinazioneCorrente", idDestinazione)
        .PrimoIntero();
}

QString DomandaSedeLegale(const QString &tipo, const QString &codice)
{
    const QString parola = tipo == QLatin1String("FO") ? QStringLiteral("fornitore") : QStringLiteral("cliente");
    return QStringLiteral("Esiste già una sede legale attiva per il ") + parola + QStringLiteral(" < ") + codice +
           QStringLiteral(" >. Proseguo ? ");
}

bool ControllaSedeLegale(TXDatabase &db, const TChiaveConto &chiave, int idDestinazione, int flUtilizzo, int flTipo,
                         TDateTime data)
{
    // These tests need no database, so a destination out of use or of another kind passes without
    // a query.
    if (flUtilizzo != 0 || flTipo != 1)
        return true;
    if (ContaAltreSediLegali(db, chiave, idDestinazione, data) == 0)
        return true;
    // The user's answer is the result: a refusal comes back as false, not as an exception.
    return ChiediConferma(DomandaSedeLegale(chiave.Tipo, chiave.Codice), false);
}

