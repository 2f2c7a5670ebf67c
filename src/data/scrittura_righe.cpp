/*
 * Inserts new rows into one table, holding two parallel lists for the current row: the normalised
 * values (FValori) and the form in which the INSERT takes them (FForme). The constructor reads
 * columns and initial values from an empty client table; Nuova or Successiva then starts a row,
 * Imposta changes both lists together, and Scrivi sends the row. On SQLite the forms are bound
 * values, passed to statements kept by the set of columns they write; on the other servers they
 * are literals joined into the text of one INSERT. FColonne, FValori, FForme and the column masks
 * share one index, so a column's place must stay the same in all of them.
 */
#include "data/scrittura_righe.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/handle_sqlite.h"
#include "data/contatori.h"
#include "data/dizionario.h"
#include "data/errori_db.h"
#include "data/regole_valori.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

#include <cmath>
#include <cstring>

namespace
{

// The constructor skips the field of this name, so it never appears in an INSERT.
bool IsRowVersion(const QString &nome) { return nome.compare(QLatin1String("ZEVRowVersion"), Qt::CaseInsensitive) == 0; }

// Groups the field types by how a value is written. LeggiDefault, Legato and Letterale all choose
// by this group, which keeps the bound and the literal form to the same rules for null: numbers
// and logicals become 0, dates and memos NULL, texts an empty text.
enum class TGenere { Intero, Logico, Reale, Data, Memo, Testo };

TGenere Genere(TFieldType t)
{
    switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return TGenere::Intero;
    case ftBoolean: return TGenere::Logico;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftSingle: return TGenere::Reale;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return TGenere::Data;
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo: return TGenere::Memo;
    // A type not listed above, ftString among them, is written as text.
    default: return TGenere::Testo;
    }
}

// An empty text that the driver binds as '' and not as NULL, as the statement's literal writes it.
const QString &TestoVuoto()
{
    // Truncating a one-character string leaves it empty but not null, which a default-constructed
    // QString would be. It is built once and shared.
    static const QString vuoto = [] {
        QString t(1, QLatin1Char(' '));
        t.truncate(0);
        return t;
    }();
    return vuoto;
}

// A date for LiteraleData: date variants are converted, anything else is read as a number of days,
// so a value that is no number counts as 0.
TDateTime Giorni(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return DataDaQDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return DataDaQDate(v.toDate());
    return v.toDouble();
}

} // namespace

namespace
{
// Opens the table with a condition no row meets: the fields and their definitions are there, no
// data is read.
std::unique_ptr<TXClientTable> TabellaVuota(TXDatabase *db, const QString &nome)
{
    if (!db)
        throw EXError(QStringLiteral("Database non disponibile per la tabella ") + nome + QLatin1Char('!'));
    auto t = std::make_unique<TXClientTable>();
    t->SetDBConnection(db);
    t->SetXTableName(nome);
    t->SetXWhereVuoto(QStringLiteral("1 = 0"));
    t->Open();
    return t;
}
} // namespace

// The members are initialised in the order the header declares them, so TabellaVuota has already
// refused a null db when TipoDataBase is called on it. FTabella refers to the object FProprietaria
// owns and must stay declared after it.
TXScritturaRighe::TXScritturaRighe(TXDatabase *db, const QString &nome)
    : FProprietaria(TabellaVuota(db, nome)), FTabella(*FProprietaria), FDb(db), FTipo(db->TipoDataBase())
{
    TXClientTable &tabella = FTabella;
    // Must be set before the columns are read, because Forma looks at it to make every
    // InizialeForma below.
    FPreparata = FTipo == tdbSQLite;
    // As the table takes it when it reads its dictionary.
    FUso = tabella.UsaDizionario ? FDb->UsoMaiuscole() : umNessuno;
    QStringList nomi;
    for (TField *f : tabella.Fields()) {
        if (f->FieldKind() != fkData || IsRowVersion(f->FieldName()))
            continue;
        TColonna c;
        c.Nome = f->FieldName();
        c.Campo = f;
        c.Tipo = f->DataType();
        QString nomeDef;
        const TXTabellaDef *def = tabella.DefinizioneCampo(c.Nome, nomeDef);
        // A field the dictionary does not know has no Rigo: it is never required and its initial
        // value stays invalid, which Forma turns into 0, NULL or an empty text by type.
        c.Rigo = def ? def->GetCampo(nomeDef) : nullptr;
        c.Richiesto = c.Rigo && c.Rigo->Richiesto();
        c.Contatore = IsCampoContatore(&tabella, f);
        if (c.Rigo && !c.Contatore) {
            // The dictionary's initial value is asked for under the dictionary's own name for the
            // field. When the table has no definition of the column, one is made up from the
            // field's type alone. Counters are left out, as Contatori gives them a value at each
            // new row.
            const int i = tabella.FieldDefs.IndexOf(c.Nome);
            TFieldDef colonna = i >= 0 ? tabella.FieldDefs[i] : TFieldDef();
            colonna.Name = nomeDef;
            if (i < 0)
                colonna.DataType = f->DataType();
            c.Iniziale = ValoreInizialeDizionario(colonna, f, def, FDb, tabella.NomeTabella());
        }
        // Worked out once here, so that Nuova copies the form instead of converting the same
        // initial value for every row.
        c.InizialeForma = Forma(c, c.Iniziale);
        nomi << c.Nome;
        FColonne << c;
        // The lists start full, so Imposta can be called before any row is started and Successiva
        // has values to start from.
        FValori << c.Iniziale;
        FForme << c.InizialeForma;
    }
    if (FPreparata) {
        // Straight to the engine: the driver's binding by position costs more than the row itself.
        FHandle = HandleSQLite(FDb->Connessione());
        if (!FHandle)
            throw EDatabaseError(MessaggioErroreDatabase(QStringLiteral("la preparazione del comando"),
                                                         DescrizioneDatabase(FDb->Connessione().databaseName()),
                                                         QStringLiteral("connessione non aperta")));
        LeggiDefault();
        // Prepared now, so that a table the engine refuses fails before the first row.
        Istruzione(QByteArray(FColonne.size(), 1));
    }
}

// SQLite keeps a connection busy while it has statements not finalised, so all of them are
// released with the writer.
TXScritturaRighe::~TXScritturaRighe()
{
    for (const TIstruzione &i : std::as_const(FIstruzioni))
        sqlite3_finalize(i.Q);
}

namespace
{
// The column affinity SQLite gives a declared type.
enum class TAffinita { Intera, Testo, Blob, Reale, Numerica };

// The order of the tests is SQLite's own and decides the names that match twice: "FLOATING POINT"
// contains INT and is Intera, not Reale. VARCHAR(30) gives Testo, DECIMAL(18,2) matches nothing
// and gives Numerica.
TAffinita Affinita(const QString &tipo)
{
    const QString t = tipo.toUpper();
    if (t.contains(QLatin1String("INT")))
        return TAffinita::Intera;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return TAffinita::Testo;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return TAffinita::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return TAffinita::Reale;
    return TAffinita::Numerica;
}
} // namespace

void TXScritturaRighe::LeggiDefault()
{
    // Only the defaults whose stored value equals the bound one are trusted: NULL where there is
    // none, a numeric 0 in a numeric column, '' in a text column. Anything else is always written.
    sqlite3_stmt *q = nullptr;
    // If this cannot be prepared, every column keeps dfNessuno and is written in full: more work,
    // same stored row.
    if (sqlite3_prepare_v2(FHandle, "SELECT name, type, dflt_value FROM pragma_table_info(?)", -1, &q, nullptr) !=
        SQLITE_OK)
        return;
    const QByteArray nome = FDb->NormalizzaNomeTabella(FTabella.XTableName()).toUtf8();
    sqlite3_bind_text(q, 1, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(q) == SQLITE_ROW) {
        const QString colonna = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)));
        const TAffinita aff = Affinita(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 1))));
        // The type is read before the text, since SQLite leaves it undefined once a column has
        // been converted. With no default the text is a null pointer and def comes out empty,
        // which matches neither "0" nor "''".
        const bool nessuno = sqlite3_column_type(q, 2) == SQLITE_NULL;
        const QString def = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 2))).trimmed();
        for (TColonna &c : FColonne) {
            if (c.Nome.compare(colonna, Qt::CaseInsensitive) != 0)
                continue;
            // A counter keeps dfNessuno, so its number is written whatever it is.
            if (c.Contatore)
                break;
            // The absence of a default helps dates and memos alone: for a number or a text the
            // table would store NULL, while this class writes 0 or ''. A default of 0 in a column
            // of text affinity is refused too, as it would be stored as the text '0'.
            const TGenere g = Genere(c.Tipo);
            if (nessuno && (g == TGenere::Data || g == TGenere::Memo))
                c.Default = TColonna::dfNullo;
            else if (def == QLatin1String("0") && (g == TGenere::Intero || g == TGenere::Logico || g == TGenere::Reale) &&
                     (aff == TAffinita::Intera || aff == TAffinita::Reale || aff == TAffinita::Numerica))
                c.Default = TColonna::dfZero;
            else if (def == QLatin1String("''") && g == TGenere::Testo && aff == TAffinita::Testo)
                c.Default = TColonna::dfTestoVuoto;
            break;
        }
    }
    sqlite3_finalize(q);
}

// Compares the bound form, not the value set by the caller, because a null number and a 0 have the
// same form. Meaningful only when FPreparata is set: otherwise the forms are literal texts.
bool TXScritturaRighe::ComeDefault(int colonna) const
{
    const QVariant &v = FForme[colonna];
    switch (FColonne[colonna].Default) {
    case TColonna::dfNullo: return v.isNull();
    case TColonna::dfZero:
        // Minus zero is not taken as the default 0 and gets written.
        return (v.typeId() == QMetaType::LongLong && v.toLongLong() == 0) ||
               (v.typeId() == QMetaType::Double && v.toDouble() == 0.0 && !std::signbit(v.toDouble()));
    case TColonna::dfTestoVuoto:
        return v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isEmpty();
    default: return false;
    }
}

// Finds or prepares the INSERT for one set of columns. With columns A, B, C and the mask 1, 0, 1
// the text is "INSERT INTO T ( A, C ) VALUES ( ?, ? )", before AdattaSQL. The reference points
// into FIstruzioni, and preparing another statement may move the elements, so it must not be kept
// past the next call.
TXScritturaRighe::TIstruzione &TXScritturaRighe::Istruzione(const QByteArray &colonne)
{
    for (TIstruzione &i : FIstruzioni)
        if (i.Colonne == colonne)
            return i;
    QStringList nomi, segni;
    for (int i = 0; i < FColonne.size(); ++i)
        if (colonne[i]) {
            nomi << FColonne[i].Nome;
            segni << QStringLiteral("?");
        }
    // SQLite does not accept an empty column list, so a row made of defaults alone needs DEFAULT
    // VALUES.
    const QString sql =
        nomi.isEmpty() ? FDb->AdattaSQL(QStringLiteral("INSERT INTO ") + FTabella.XTableName() + QStringLiteral(" DEFAULT VALUES"))
                       : FDb->AdattaSQL(QStringLiteral("INSERT INTO ") + FTabella.XTableName() + QStringLiteral(" ( ") +
                                        nomi.join(QStringLiteral(", ")) + QStringLiteral(" ) VALUES ( ") +
                                        segni.join(QStringLiteral(", ")) + QStringLiteral(" )"));
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(FHandle, sql.toUtf8().constData(), -1, &q, nullptr) != SQLITE_OK) {
        // The message is copied first, as later calls on the connection may replace it.
        const QString testo = QString::fromUtf8(sqlite3_errmsg(FHandle));
        sqlite3_finalize(q);
        throw EDatabaseError(MessaggioErroreDatabase(QStringLiteral("la preparazione del comando"),
                                                     DescrizioneDatabase(FDb->Connessione().databaseName()), testo));
    }
    // Legati has a place for every column of the table, not just those written, so that Lega can
    // use the column's index in it.
    FIstruzioni << TIstruzione{colonne, q, QVariantList(FColonne.size())};
    return FIstruzioni.last();
}

namespace
{
// Whether two bound forms bind the same: same kind, same value (a double to the bit, so that -0.0
// and 0.0 stay apart); anything but an integer, a double or a text binds NULL.
bool StessoLegame(const QVariant &a, const QVariant &b)
{
    // The three kinds Lega can bind keep their own number and all others share 0, so an invalid
    // value and a null of another type compare alike.
    const auto genere = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::QString ? t : 0;
    };
    const int g = genere(a);
    if (g != genere(b))
        return false;
    switch (g) {
    case QMetaType::LongLong:
        return *static_cast<const qlonglong *>(a.constData()) == *static_cast<const qlonglong *>(b.constData());
    case QMetaType::Double: {
        const double x = *static_cast<const double *>(a.constData()), y = *static_cast<const double *>(b.constData());
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::QString:
        return *static_cast<const QString *>(a.constData()) == *static_cast<const QString *>(b.constData());
    default: return true;
    }
}
} // namespace

// Binds the current row to a statement, touching only the places whose value changed. Two counters
// run here: i over all columns, posto over the written ones from 1. With the mask 1, 0, 1 column 2
// goes to place 2. The statement must have been reset first, since SQLite refuses bindings on one
// still running.
void TXScritturaRighe::Lega(TIstruzione &istruzione)
{
    int posto = 0;
    for (int i = 0; i < FForme.size(); ++i) {
        if (!istruzione.Colonne[i])
            continue;
        ++posto;
        const QVariant &v = FForme[i];
        QVariant &legato = istruzione.Legati[i];
        if (StessoLegame(v, legato))
            continue;
        // The statement keeps the bound value, which holds the text the engine reads until the
        // next binding of that place: no copy of it is needed.
        legato = v;
        switch (legato.typeId()) {
        case QMetaType::LongLong: sqlite3_bind_int64(istruzione.Q, posto, legato.toLongLong()); break;
        case QMetaType::Double: sqlite3_bind_double(istruzione.Q, posto, legato.toDouble()); break;
        case QMetaType::QString: {
            // The length is in bytes, two for each UTF-16 unit: 5 characters give 10. With
            // SQLITE_STATIC the engine makes no copy, so legato must go on holding this text; a
            // new value in FForme takes other storage and leaves these characters alone.
            const QString &t = *static_cast<const QString *>(legato.constData());
            sqlite3_bind_text16(istruzione.Q, posto, t.constData(), int(t.size() * sizeof(char16_t)), SQLITE_STATIC);
            break;
        }
        default:
            // Brought back to invalid, the mark of a bound NULL.
            legato = QVariant();
            sqlite3_bind_null(istruzione.Q, posto);
            break;
        }
    }
}

// The names are compared one by one, ignoring case, so for many rows it pays to ask for the index
// once and pass that to Imposta.
int TXScritturaRighe::Colonna(const QString &nome) const
{
    for (int i = 0; i < FColonne.size(); ++i)
        if (FColonne[i].Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    throw EXError(QStringLiteral("Campo ") + nome + QStringLiteral(" non trovato nella tabella ") +
                  FTabella.XTableName() + QLatin1Char('!'));
}

// Discards every value set before it, so Imposta must come after. The row counts as started, and
// Scrivi will not take the counters a second time.
void TXScritturaRighe::Nuova()
{
    FValori.clear();
    FForme.clear();
    FValori.reserve(FColonne.size());
    FForme.reserve(FColonne.size());
    for (const TColonna &c : std::as_const(FColonne)) {
        FValori << c.Iniziale;
        FForme << c.InizialeForma;
    }
    FRiga = true;
    Contatori();
}

void TXScritturaRighe::Successiva()
{
    FRiga = true;
    Contatori();
}

// Overwrites whatever the counter columns held, both value and form. A number chosen by the caller
// for such a column must therefore be set after the row is started.
void TXScritturaRighe::Contatori()
{
    for (int i = 0; i < FColonne.size(); ++i)
        if (FColonne[i].Contatore) {
            FValori[i] = FDb->GetContatore(FTabella.NomeTabella());
            FForme[i] = Forma(FColonne[i], FValori[i]);
        }
}

// Normalises a copy of the value, then stores it with its form; writing one list without the other
// would make Scrivi check one value and insert another. The index is not checked and must come
// from Colonna.
void TXScritturaRighe::Imposta(int colonna, const QVariant &valore)
{
    const TColonna &c = FColonne[colonna];
    QVariant v = valore;
    NormalizzaValoreDizionario(c.Campo, v, c.Rigo, FUso, FTabella.DisableStringTrim);
    FValori[colonna] = v;
    FForme[colonna] = Forma(c, v);
}

// An index out of range gives an invalid value.
QVariant TXScritturaRighe::Valore(int colonna) const { return FValori.value(colonna); }

// On the other servers the variant holds SQL text, so a null date is there the word NULL and not a
// null variant.
QVariant TXScritturaRighe::Forma(const TColonna &c, const QVariant &v) const
{
    return FPreparata ? Legato(c, v) : QVariant(Letterale(c, v));
}

QVariant TXScritturaRighe::Legato(const TColonna &c, const QVariant &v) const
{
    const bool nullo = v.isNull() || !v.isValid();
    switch (Genere(c.Tipo)) {
    // The explicit 64-bit type matters: StessoLegame, ComeDefault and Lega recognise LongLong, and
    // a plain int would be bound as NULL.
    case TGenere::Intero: return nullo ? qint64(0) : v.toLongLong();
    case TGenere::Logico: return nullo ? qint64(0) : qint64(v.toBool() ? 1 : 0);
    // Through the statement's own text, so that the stored number is the one the INSERT writes.
    case TGenere::Reale:
        return nullo ? 0.0 : TXClientTable::NumeroSQL(v.toDouble(), c.Nome).toDouble();
    case TGenere::Data:
        // The literal's first and last characters, its quotes, are taken off: a bound text must
        // not contain them.
        return nullo ? QVariant() : QVariant(TXClientTable::LiteraleData(Giorni(v), FTipo).mid(1).chopped(1));
    case TGenere::Memo:
        if (nullo)
            return QVariant();
        [[fallthrough]];
    default: {
        const QString t = nullo ? QString() : v.toString();
        ControllaCarattereNullo(t);
        // A null text is stored as '' like an empty one, so a text column never receives NULL from
        // here.
        return t.isNull() ? TestoVuoto() : t;
    }
    }
}

// The counterpart of Legato for servers that receive the whole statement as text; a change to the
// null rules of one must be made in the other too.
QString TXScritturaRighe::Letterale(const TColonna &c, const QVariant &v) const
{
    const bool nullo = v.isNull() || !v.isValid();
    switch (Genere(c.Tipo)) {
    case TGenere::Intero: return nullo ? QStringLiteral("0") : QString::number(v.toLongLong());
    case TGenere::Logico: return nullo ? QStringLiteral("0") : (v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    case TGenere::Reale: return nullo ? QStringLiteral("0") : TXClientTable::NumeroSQL(v.toDouble(), c.Nome);
    case TGenere::Data: return nullo ? QStringLiteral("NULL") : TXClientTable::LiteraleData(Giorni(v), FTipo);
    case TGenere::Memo: return nullo ? QStringLiteral("NULL") : TXClientTable::LiteraleTesto(v.toString(), FTipo);
    default: return TXClientTable::LiteraleTesto(nullo ? QString() : v.toString(), FTipo);
    }
}

// Writes the current row and closes it. A failed check of the required fields comes before any
// database work and leaves the row started, so the caller can set the missing value and call again
// with the same counters.
void TXScritturaRighe::Scrivi()
{
    if (!FRiga)
        Successiva();
    for (int i = 0; i < FColonne.size(); ++i) {
        const TColonna &c = FColonne[i];
        if (!c.Richiesto)
            continue;
        // A text of blanks alone counts as missing. Numbers are not looked at, because a null one
        // is written as 0.
        const QVariant &v = FValori[i];
        bool vuoto = false;
        if (c.Tipo == ftString || c.Tipo == ftWideString)
            vuoto = v.toString().trimmed().isEmpty();
        else if (IsTipoData(c.Tipo))
            vuoto = v.isNull() || !v.isValid();
        if (vuoto)
            throw EXError(QStringLiteral("Il campo \"") + c.Campo->DisplayLabel() +
                          QStringLiteral("\" non può contenere un valore nullo!"));
    }
    // A transaction is opened only if the caller has none; inside the caller's, many rows share
    // one commit, and after an error the rollback is left to the caller.
    const bool propria = !FDb->InTransaction();
    if (propria)
        FDb->StartTransaction();
    try {
        int n = 0;
        if (FPreparata) {
            // One byte for each column, 0 where the table's default stores the same value. The
            // mask is then the key of the statement.
            FScritte.resize(FColonne.size());
            for (int i = 0; i < FColonne.size(); ++i)
                FScritte[i] = ComeDefault(i) ? 0 : 1;
            TIstruzione &scelta = Istruzione(FScritte);
            sqlite3_stmt *istruzione = scelta.Q;
            // Reset lets new values be bound but keeps the old bindings, on which Lega relies when
            // it skips unchanged places.
            sqlite3_reset(istruzione);
            Lega(scelta);
            const int esito = sqlite3_step(istruzione);
            if (esito != SQLITE_DONE) {
                // Read before the reset, so that it is still the message of the failed step.
                const QString testo = QString::fromUtf8(sqlite3_errmsg(FHandle));
                sqlite3_reset(istruzione);
                throw EDatabaseError(MessaggioErroreDatabase(QStringLiteral("l'esecuzione del comando"),
                                                             DescrizioneDatabase(FDb->Connessione().databaseName()),
                                                             testo));
            }
            n = sqlite3_changes(FHandle);
            sqlite3_reset(istruzione);
        } else {
            // Here every column is named, defaults included, and the two lists are filled in one
            // loop so that names and literals stay paired.
            QStringList nomi, valori;
            for (int i = 0; i < FColonne.size(); ++i) {
                nomi << FColonne[i].Nome;
                valori << FForme[i].toString();
            }
            n = FDb->ExecuteDirect(QStringLiteral("INSERT INTO ") + FTabella.XTableName() + QLatin1Char('\n') +
                                   QStringLiteral("( ") + nomi.join(QStringLiteral(", ")) + QStringLiteral(" )\n") +
                                   QStringLiteral("VALUES( ") + valori.join(QStringLiteral(", ")) + QStringLiteral(" )"));
        }
        // Raised inside the try, so that a transaction opened here is rolled back when the count
        // is wrong.
        if (n != 1)
            throw EXError(QStringLiteral("Errore in inserimento dati: ") + QString::number(n) +
                          QStringLiteral(" Record(s) inseriti!"));
    } catch (...) {
        // The failed row is over but its values remain: the next Scrivi starts another from them,
        // with fresh counters.
        FRiga = false;
        if (propria && FDb->InTransaction()) {
            try {
                // A failure of the rollback is swallowed, so that the caller receives the error
                // that caused it.
                FDb->Rollback();
            } catch (...) {
            }
        }
        throw;
    }
    if (propria)
        FDb->Commit();
    FRiga = false;
}
