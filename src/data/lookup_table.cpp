/*
 * Answers key searches on a table by holding one row and reading another when a different key is
 * asked for. Locate and Lookup both go through Cerca, which compares the row in hand with the key
 * through RigaCorrisponde, and if it differs builds a SELECT, runs it and compares again. The new
 * row comes through a bound statement on SQLite, or by closing and reopening the dataset. The
 * table name must be set before the first search, since that search opens the dataset to learn its
 * field types. FTableNameModified ties the opening steps together: a new name raises it,
 * DoAfterOpen lowers it.
 */
#include "data/lookup_table.h"

#include "base/formato.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/data_events.h"
#include "data/errori_db.h"
#include "data/sql_testo.h"

#include <QDate>
#include <QLocale>
#include <chrono>
#include <cmath>

namespace
{
const QChar CR(u'\r');
const QString FineRiga = QStringLiteral("\r\n");
// With Ottimizza off, a row read this recently is still trusted.
constexpr quint32 MillisecondiRiuso = 3000;

// In Qt 6 a variant holding an empty QString or an invalid QDate is not null, so both pass here as
// values. Callers therefore test the text or the date as well.
bool Nullo(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Together with the number and date tests below, this decides how a key is written and compared. A
// field type outside the three families gets no condition from CondizioneChiave, and
// RigaCorrisponde compares it as text.
bool IsCampoTesto(TFieldType t)
{
    return t == ftString || t == ftWideString;
}

bool IsCampoNumero(TFieldType t)
{
    switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftAutoInc:
    case ftLargeint: return true;
    default: return false;
    }
}

bool IsCampoData(TFieldType t)
{
    return t == ftDate || t == ftDateTime || t == ftTimeStamp;
}

// Integers are kept apart from reals so that a key can be written with all its digits:
// 9007199254740993 passed through a double would become 9007199254740992.
bool IsValoreIntero(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

bool IsValoreReale(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// A value's text as the platform writes it: numbers in the process's number format.
QString TestoValore(const QVariant &v)
{
    // Null and empty text come out the same here, which is why a text key treats NULL and '' as
    // one value.
    if (Nullo(v))
        return QString();
    if (IsValoreReale(v))
        return FloatToStr(v.toDouble());
    if (v.typeId() == QMetaType::QDate)
        return DateToStr(DataDaQDate(v.toDate()));
    if (v.typeId() == QMetaType::QDateTime)
        return DateTimeToStr(DataDaQDateTime(v.toDateTime()));
    return v.toString();
}

// Texts are accepted in either decimal notation: the Italian one first, then the point.
bool NumeroDaValore(const QVariant &v, double &d)
{
    bool ok = false;
    if (IsValoreIntero(v) || IsValoreReale(v) || v.typeId() == QMetaType::Bool) {
        d = v.toDouble(&ok);
    } else if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        ok = TryStrToFloat(t, d);
        if (!ok)
            d = QLocale::c().toDouble(t, &ok);
    }
    // QLocale also reads texts such as "inf" and "nan"; the finite test refuses them, as they
    // cannot stand as a number in SQL. When the result is false, d holds nothing usable.
    return ok && std::isfinite(d);
}

// Reduces an ISO text to its day: "2024-03-05 18:30" gives 5 March 2024 with no time, while a
// QDateTime is converted whole. d must be used only when the result is true.
bool DataDaValore(const QVariant &v, TDateTime &d)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        if (!v.toDate().isValid())
            return false;
        d = DataDaQDate(v.toDate());
        break;
    case QMetaType::QDateTime:
        if (!v.toDateTime().isValid())
            return false;
        d = DataDaQDateTime(v.toDateTime());
        break;
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        QDate iso = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        // A valid ISO date needs all ten characters, and the size is tested before at(10), so the
        // index stays in range. "2024-03-05" passes by its length, "2024-03-05T10:00" by the T; an
        // eleventh character of another kind sends the text to TryStrToDate.
        if (iso.isValid() && (t.size() == 10 || t.at(10) == u' ' || t.at(10) == u'T'))
            d = DataDaQDate(iso);
        else if (!TryStrToDate(t, d))
            return false;
        break;
    }
    default:
        // A number is taken as a day count already made. Other types, Bool included, are refused.
        if (!IsValoreIntero(v) && !IsValoreReale(v))
            return false;
        d = v.toDouble();
    }
    // The year range stops a number far too large to be a date before it is written into a
    // condition.
    const QDate g = QDateDaData(d);
    return std::isfinite(d) && g.isValid() && g.year() >= 1 && g.year() <= 9999;
}

// The day of a date as "yyyymmdd"; what cannot be read as a date is "00000000".
QString TestoGiorno(TDateTime d, bool valida)
{
    // The time of day is lost on purpose: 2024-03-05 18:30 becomes "20240305", so two moments of
    // one day compare equal.
    const QDate g = valida ? QDateDaData(d) : QDate();
    return g.isValid() ? g.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000");
}

QString NomeDs(const QObject *o)
{
    return o->objectName().isEmpty() ? QString() : o->objectName() + QStringLiteral(": ");
}
} // namespace

TXlkTable::TXlkTable(QObject *owner) : TXSQLDataSet(owner)
{
    // Only the first row is ever used, as the server's SET ROWCOUNT 1 gives it.
    RigheMassime = 1;
}

TXlkTable::~TXlkTable()
{
    // The closing belongs here: once the base destructor runs, virtual calls no longer reach this
    // class's InternalClose, which removes the registration with the connection.
    ChiudiInDistruzione();
}

void TXlkTable::SetDatabaseName(const QString &nome)
{
    SetSQLConnection(ZEVSession().GetDatabase(nome));
    // The name is kept even when the session has no such connection yet, because DoBeforeOpen
    // looks it up again.
    FDataBaseName = nome;
}

TTipoDataBase TXlkTable::TipoServer() const
{
    return SQLConnection() ? SQLConnection()->TipoDataBase() : tdbSconosciuto;
}

void TXlkTable::SetTableName(const QString &nome)
{
    if (Active())
        throw EXError(
            QStringLiteral("E' necessario chiudere la tabella per impostare la proprietà TableName!"));
    const QString pulito = PulisciNomeTabella(nome);
    // The comparison uses the cleaned name. Setting the same table again leaves the flag down, so
    // fields added at an earlier opening are not thrown away for nothing.
    if (pulito == FTableName)
        return;
    FTableNameModified = true;
    FTableName = pulito;
    CostruisciTesto();
}

void TXlkTable::SetNoLock(bool v)
{
    if (Active())
        throw EDatabaseError(NomeDs(this) +
                             QStringLiteral("Cannot perform this operation on an open dataset"));
    FNoLock = v;
}

// Replaces whatever statement is there. After a search CommandText holds that search's SELECT, so
// a plain close and open repeats the search until a new table name brings this text back.
void TXlkTable::CostruisciTesto()
{
    SetCommandText(TestoTabella(TipoServer(), FTableName, FNoLock));
}

QString TXlkTable::TestoTabella(TTipoDataBase tipo, const QString &tabella, bool noLock)
{
    switch (tipo) {
    case tdbSQLServer:
        // SET ROWCOUNT stays in force for the session's later statements, so the text must end by
        // putting it back to 0.
        return QStringLiteral("SET ROWCOUNT 1") + CR + QStringLiteral("SELECT *") + CR +
               QStringLiteral("FROM ") + tabella + (noLock ? QStringLiteral(" WITH(NOLOCK)") : QString()) +
               CR + QStringLiteral("SET ROWCOUNT 0");
    case tdbOracle:
        return QStringLiteral("SELECT *") + CR + QStringLiteral("FROM ") + tabella + CR +
               QStringLiteral("WHERE ROWNUM <= 1");
    // Without the limit the reader took every row of the table, a cost that grew with it (the
    // activities' lookup, at each opening of the editor).
    case tdbSQLite:
    case tdbLocale:
        return QStringLiteral("SELECT *") + CR + QStringLiteral("FROM ") + tabella + CR + QStringLiteral("LIMIT 1");
    default: return QStringLiteral("SELECT *") + CR + QStringLiteral("FROM ") + tabella;
    }
}

// Builds the statement line by line. On SQL Server, without noLock and with the condition COD =
// N'A1', it gives SET ROWCOUNT 1, SELECT *, FROM with the table, WHERE COD = N'A1', SET ROWCOUNT
// 0.
QString TXlkTable::TestoRicerca(TTipoDataBase tipo, const QString &tabella, bool noLock,
                                const QString &condizioni)
{
    const bool sqlServer = tipo == tdbSQLServer;
    QStringList righe;
    if (sqlServer)
        righe << QStringLiteral("SET ROWCOUNT 1");
    righe << QStringLiteral("SELECT *") << QStringLiteral("FROM ") + tabella;
    if (sqlServer && noLock)
        righe << QStringLiteral("WITH(NOLOCK)");
    if (!condizioni.isEmpty())
        righe << QStringLiteral("WHERE ") + condizioni;
    // Oracle's row limit is itself a condition: it opens the WHERE clause when there is no key and
    // joins the key with AND otherwise. This holds because a condition containing OR arrives in
    // parentheses.
    if (sqlServer)
        righe << QStringLiteral("SET ROWCOUNT 0");
    else if (tipo == tdbOracle)
        righe << (condizioni.isEmpty() ? QStringLiteral("WHERE ROWNUM <= 1")
                                       : QStringLiteral("AND ROWNUM <= 1"));
    return righe.join(FineRiga);
}

// The type of the field, not of the value, chooses the form of the condition. The text "12"
// becomes a quoted literal for a text field and a bare number for a numeric one.
QString TXlkTable::CondizioneChiave(TTipoDataBase tipo, const QString &campo, TFieldType tipoCampo,
                                    const QVariant &valore)
{
    if (IsCampoTesto(tipoCampo)) {
        const QString testo = TestoValore(valore);
        ControllaCarattereNullo(testo, campo);
        // A blank key must find rows stored either as NULL or as ''. The parentheses keep the OR
        // together when Cerca joins several conditions with AND.
        if (testo.isEmpty())
            return QStringLiteral("( ") + campo + QStringLiteral(" IS NULL OR ") + campo +
                   QStringLiteral(" = '' )");
        // SQL Server gets the literal of QuotedStrN whole; the other servers get it without its
        // first character.
        const QString letterale = tipo == tdbSQLServer ? QuotedStrN(testo) : QuotedStrN(testo).mid(1);
        return campo + QStringLiteral(" = ") + letterale;
    }
    if (IsCampoNumero(tipoCampo)) {
        if (Nullo(valore))
            return QStringLiteral("( ") + campo + QStringLiteral(" IS NULL )");
        if (IsValoreIntero(valore))
            return campo + QStringLiteral(" = ") + QString::number(valore.toLongLong());
        double d = 0;
        if (!NumeroDaValore(valore, d))
            throw EXError(QStringLiteral("Il valore \"") + valore.toString() +
                          QStringLiteral("\" non è un numero valido per il campo ") + campo +
                          QLatin1Char('!'));
        // FloatToStr follows the process's number format, which may use a decimal comma, and SQL
        // needs a point: "12,5" is written as 12.5.
        return campo + QStringLiteral(" = ") + VirgoleInPunti(FloatToStr(d));
    }
    if (IsCampoData(tipoCampo)) {
        if (Nullo(valore))
            return QStringLiteral("( ") + campo + QStringLiteral(" IS NULL )");
        TDateTime d = 0;
        if (!DataDaValore(valore, d))
            throw EXError(QStringLiteral("Il valore \"") + valore.toString() +
                          QStringLiteral("\" non è una data valida per il campo ") + campo +
                          QLatin1Char('!'));
        return campo + QStringLiteral(" = ") + TXDatabase::FormatDataSQL(tipo, d);
    }
    // No condition for other field types. Cerca leaves them out of the WHERE clause, but
    // RigaCorrisponde still checks them on the row read.
    return QString();
}

// Its branches mirror those of CondizioneChiave and must change along with them; otherwise the
// bound statement could read a different row from the one described by the text left in
// CommandText.
QString TXlkTable::CondizioneLegata(const QString &campo, TFieldType tipoCampo, const QVariant &valore,
                                   QVariant &legato)
{
    // The value checks were made by CondizioneChiave on the same values.
    legato = QVariant();
    if (IsCampoTesto(tipoCampo)) {
        const QString testo = TestoValore(valore);
        // This form has no "?", so legato stays invalid and Cerca adds nothing to the bound
        // values. Markers and values must stay equal in number and order.
        if (testo.isEmpty())
            return QStringLiteral("( ") + campo + QStringLiteral(" IS NULL OR ") + campo +
                   QStringLiteral(" = '' )");
        legato = testo;
        return campo + QStringLiteral(" = ?");
    }
    if (IsCampoNumero(tipoCampo)) {
        if (Nullo(valore))
            return QStringLiteral("( ") + campo + QStringLiteral(" IS NULL )");
        if (IsValoreIntero(valore)) {
            legato = valore.toLongLong();
            return campo + QStringLiteral(" = ?");
        }
        double d = 0;
        NumeroDaValore(valore, d);
        // The number the text's literal says, an integer read as one.
        const QString letterale = VirgoleInPunti(FloatToStr(d));
        // A literal "12" is bound as the integer 12; "12.5" fails toLongLong and is bound as a
        // double.
        bool ok = false;
        const qint64 intero = letterale.toLongLong(&ok);
        legato = ok ? QVariant(intero) : QVariant(QLocale::c().toDouble(letterale));
        return campo + QStringLiteral(" = ?");
    }
    if (IsCampoData(tipoCampo)) {
        if (Nullo(valore))
            return QStringLiteral("( ") + campo + QStringLiteral(" IS NULL )");
        TDateTime d = 0;
        DataDaValore(valore, d);
        const QString letterale = TXDatabase::FormatDataSQL(tdbSQLite, d);
        // The first and last characters of the literal are its delimiters, which a bound value
        // must not carry.
        legato = letterale.mid(1, letterale.size() - 2);
        return campo + QStringLiteral(" = ?");
    }
    return QString();
}

// ---------------------------------------------------------------- open and close

void TXlkTable::DoBeforeOpen()
{
    // The connection may have joined the session after the name was given.
    if (!SQLConnection() && !FDataBaseName.isEmpty())
        SetSQLConnection(ZEVSession().GetDatabase(FDataBaseName));
    // The name is normalised here because it takes a connection to do it. The text is rebuilt only
    // when the name changes by more than its case, so a search statement already set is not
    // overwritten.
    if (FTableNameModified && SQLConnection()) {
        const QString nome = SQLConnection()->NormalizzaNomeTabella(FTableName);
        if (nome.compare(FTableName, Qt::CaseInsensitive) != 0) {
            FTableName = nome;
            CostruisciTesto();
        }
    }
    TXSQLDataSet::DoBeforeOpen();
}

// Handles two cases: with no declared data fields the base class makes them all, otherwise the
// declared ones are kept and completed from FieldDefs. Fields in FCampiAggiunti do not count as
// declared, or a second opening would take them for the form's own.
void TXlkTable::CreateFields()
{
    bool dichiarati = false;
    for (TField *f : Fields())
        if (f->FieldKind() == fkData && !FCampiAggiunti.contains(f))
            dichiarati = true;
    if (!dichiarati) {
        qDeleteAll(FCampiAggiunti);
        FCampiAggiunti.clear();
        TXSQLDataSet::CreateFields();
        return;
    }
    // Same table as at the last opening: the added fields are still right and stay alive across
    // the reopening a search makes.
    if (!FTableNameModified)
        return;
    // The columns the form did not declare still travel with the row, hidden from the user.
    qDeleteAll(FCampiAggiunti);
    FCampiAggiunti.clear();
    for (const TFieldDef &d : FieldDefs) {
        // FindField skips columns that already have a field, so no name appears twice.
        if (d.Hidden || d.DataType == ftUnknown || FindField(d.Name))
            continue;
        TField *f = CreaCampoPerTipo(d.DataType, this);
        f->SetFieldName(d.Name);
        if (IsCampoTesto(d.DataType))
            f->SetSize(d.Size);
        f->SetVisible(false);
        f->SetProviderFlags(d.ProviderFlags);
        f->SetDataSet(this);
        FCampiAggiunti << f;
    }
}

void TXlkTable::InternalOpen()
{
    TXSQLDataSet::InternalOpen();
    if (FTableNameModified) {
        XDisattivaTraslitterazione(this);
        XAllineaDimensioniCampi(this);
    }
    // The connection is remembered in FRegistrata so that InternalClose removes the dataset from
    // the one it joined, even if another has been assigned since. The QPointer turns null if that
    // connection is destroyed first.
    if (TXDatabase *db = SQLConnection()) {
        db->RegistraDataset(this);
        FRegistrata = db;
    }
}

void TXlkTable::InternalClose()
{
    TXSQLDataSet::InternalClose();
    if (FRegistrata) {
        FRegistrata->RimuoviDataset(this);
        FRegistrata = nullptr;
    }
}

void TXlkTable::DoAfterOpen()
{
    // Lowered only now because DoBeforeOpen, CreateFields and InternalOpen all read it. An opening
    // that fails before this point leaves it raised, and the next one does the whole preparation
    // again.
    FTableNameModified = false;
    TXSQLDataSet::DoAfterOpen();
}

void TXlkTable::DoBeforeInsert()
{
    // From here to DoAfterDelete, DataEvents() is called before the base class, so an exception
    // thrown there keeps the base step from running.
    DataEvents().DoBeforeInsert(this);
    TXSQLDataSet::DoBeforeInsert();
}
void TXlkTable::DoAfterInsert()
{
    DataEvents().DoAfterInsert(this);
    TXSQLDataSet::DoAfterInsert();
}
void TXlkTable::DoBeforeEdit()
{
    DataEvents().DoBeforeEdit(this);
    TXSQLDataSet::DoBeforeEdit();
}
void TXlkTable::DoAfterEdit()
{
    DataEvents().DoAfterEdit(this);
    TXSQLDataSet::DoAfterEdit();
}
void TXlkTable::DoBeforePost()
{
    DataEvents().DoBeforePost(this);
    TXSQLDataSet::DoBeforePost();
}
void TXlkTable::DoAfterPost()
{
    DataEvents().DoAfterPost(this);
    TXSQLDataSet::DoAfterPost();
}
void TXlkTable::DoBeforeCancel()
{
    DataEvents().DoBeforeCancel(this);
    TXSQLDataSet::DoBeforeCancel();
}
void TXlkTable::DoAfterCancel()
{
    DataEvents().DoAfterCancel(this);
    TXSQLDataSet::DoAfterCancel();
}
void TXlkTable::DoBeforeDelete()
{
    DataEvents().DoBeforeDelete(this);
    TXSQLDataSet::DoBeforeDelete();
}
void TXlkTable::DoAfterDelete()
{
    DataEvents().DoAfterDelete(this);
    TXSQLDataSet::DoAfterDelete();
}

quint32 TXlkTable::TickCorrente() const
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count starts again from 0 about every 49.7 days;
    // Cerca's unsigned subtraction allows for it. A steady clock does not jump when the system
    // time is changed.
    return static_cast<quint32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// ---------------------------------------------------------------- the search

bool TXlkTable::RigaCorrisponde(const QList<TField *> &campi, const QVariantList &valori,
                                TLocateOptions opzioni) const
{
    // Both flags set means that the dataset has no row, so there is nothing to compare.
    if (Bof() && Eof())
        return false;
    const Qt::CaseSensitivity cs =
        opzioni.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < campi.size(); ++i) {
        const TField *f = campi[i];
        const QVariant &v = valori.at(i);
        // Dates match by day alone. A null field and a null key both give "00000000" and so match
        // each other.
        if (IsCampoData(f->DataType())) {
            TDateTime d = 0;
            const bool valida = !Nullo(v) && DataDaValore(v, d);
            const bool campoValido = !f->IsNull();
            if (TestoGiorno(campoValido ? f->AsDateTime() : 0, campoValido) != TestoGiorno(d, valida))
                return false;
            continue;
        }
        // A number may come as text in either notation: compared as a number, not as a text.
        double numero = 0;
        // The null test comes first so that a search for 0 does not match an empty field. A null
        // key skips this branch and is compared below as empty text.
        if (IsCampoNumero(f->DataType()) && !Nullo(v) && NumeroDaValore(v, numero)) {
            if (f->IsNull() || f->AsFloat() != numero)
                return false;
            continue;
        }
        const QString cercato = TestoValore(v);
        const QString testo = f->AsString();
        // The search options act here and not in the SQL. A server that ignores case may return
        // "abc" for "ABC"; without loCaseInsensitive that row counts as not found.
        if (cercato.isEmpty() ? !testo.isEmpty() : testo.compare(cercato, cs) != 0)
            return false;
    }
    return true;
}

bool TXlkTable::Cerca(const QString &campi, const QVariant &valori, TLocateOptions opzioni)
{
    const QStringList nomi = DividiNomiCampi(campi);
    // The fields and their types exist only once open. This first opening also settles the table
    // name, so the later Open does not rebuild the plain text over the search statement.
    if (!Active())
        Open();
    const bool vettore =
        valori.typeId() == QMetaType::QVariantList || valori.typeId() == QMetaType::QStringList;
    QVariantList cercati;
    // For a single field a list stands for its first element, and an empty list gives a null key.
    if (nomi.size() == 1)
        cercati << (vettore ? valori.toList().value(0) : valori);
    else
        cercati = vettore ? valori.toList() : QVariantList{valori};
    QList<TField *> lista;
    for (const QString &n : nomi)
        lista << FieldByName(n);
    // Missing values count as null. RigaCorrisponde reads one value for each field, so the list
    // must not be shorter; extra values are ignored.
    while (cercati.size() < lista.size())
        cercati << QVariant();

    bool vuoti = true;
    for (int i = 0; i < lista.size() && vuoti; ++i)
        vuoti =
            Nullo(cercati[i]) || (IsCampoTesto(lista[i]->DataType()) && TestoValore(cercati[i]).isEmpty());
    // A key blank in every part finds nothing and leaves the current row in place. If only some
    // parts are blank, the search goes on with IS NULL conditions for them.
    if (vuoti)
        return false;

    bool riuso = FOttimizza;
    if (!FOttimizza) {
        const quint32 ora = TickCorrente();
        // Unsigned subtraction stays right across the wrap: with ora 1000 and a last tick of
        // 4294966296 the difference is 2000, within the limit. The tick is renewed just after, so
        // the time runs from the previous search.
        riuso = ora - static_cast<quint32>(FLastTick) < MillisecondiRiuso;
        FLastTick = static_cast<qint32>(ora);
    }

    // The row already there is answered before any text of a search is made.
    if (riuso && RigaCorrisponde(lista, cercati, opzioni))
        return true;

    const TTipoDataBase tipo = TipoServer();
    QStringList condizioni;
    for (int i = 0; i < lista.size(); ++i) {
        // This runs for the bound route too: it raises the error for an unusable value before
        // anything is closed or read, and its text ends in CommandText and FLastWhere.
        const QString c = CondizioneChiave(tipo, lista[i]->FieldName(), lista[i]->DataType(), cercati[i]);
        if (!c.isEmpty())
            condizioni << c;
    }
    const QString where = condizioni.join(QStringLiteral(" AND "));

    const QString tabella = SQLConnection() ? SQLConnection()->NormalizzaNomeTabella(FTableName) : FTableName;
    const QString sql = TestoRicerca(tipo, tabella, FNoLock, where);
    // On the embedded engine an open lookup reads through one statement kept for its fields,
    // with the values bound where the text writes them: what a reopening reads, its fields kept.
    // Handlers of its opening or scrolling would miss the opening: they go the general way.
    if (tipo == tdbSQLite && Active() && !BeforeOpen && !AfterOpen && !BeforeClose && !AfterClose && !AfterScroll) {
        QStringList legate;
        QVector<QVariant> valoriLegati;
        for (int i = 0; i < lista.size(); ++i) {
            QVariant legato;
            const QString c = CondizioneLegata(lista[i]->FieldName(), lista[i]->DataType(), cercati[i], legato);
            if (c.isEmpty())
                continue;
            legate << c;
            if (legato.isValid())
                valoriLegati << legato;
        }
        // When RileggiLegata returns false, control falls through to the general close and open
        // below.
        if (RileggiLegata(TestoRicerca(tipo, tabella, FNoLock, legate.join(QStringLiteral(" AND "))), valoriLegati)) {
            if (sql != CommandText())
                SetCommandText(sql);
            const bool trovato = RigaCorrisponde(lista, cercati, opzioni);
            FLastWhere = where;
            return trovato;
        }
    }
    Close();
    // An unchanged statement keeps its prepared form.
    if (sql != CommandText())
        SetCommandText(sql);
    Open();
    // Fields made by the dataset are made again at every opening.
    lista.clear();
    for (const QString &n : nomi)
        lista << FieldByName(n);
    // The row read is checked again, because the statement can return no row, or one equal for the
    // server but not under these options.
    const bool trovato = RigaCorrisponde(lista, cercati, opzioni);
    FLastWhere = where;
    return trovato;
}

bool TXlkTable::Locate(const QString &campi, const QVariant &valori, TLocateOptions opzioni)
{
    bool trovato = false;
    DisableControls();
    try {
        // Announced before the outcome is known; the after-scroll step and the refresh follow only
        // when a row was found.
        DoBeforeScroll();
        trovato = Cerca(campi, valori, opzioni);
        if (trovato) {
            CalcolaCampi();
            DataEvent(deDataSetChange, 0);
            DoAfterScroll();
        }
    } catch (...) {
        // Each way out must undo DisableControls exactly once, the exception included, or the
        // bound controls would stay frozen.
        EnableControls();
        throw;
    }
    EnableControls();
    return trovato;
}

QVariant TXlkTable::Lookup(const QString &campi, const QVariant &valori, const QString &risultato)
{
    QVariant r;
    DisableControls();
    try {
        // Uses no options, so texts must match in case. It replaces the held row just as Locate
        // does but sends no scroll events itself; when nothing is found the result is an invalid
        // QVariant.
        if (Cerca(campi, valori, {}))
            r = FieldValues(risultato);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    return r;
}
