#include "data/xdataset.h"

#include "base/formato.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/data_events.h"
#include "data/errori_db.h"
#include "data/filtri_griglia.h"
#include "data/handle_sqlite.h"
#include "data/sql_testo.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVarLengthArray>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {
QString NomeDs(const QObject *o) { return o->objectName().isEmpty() ? QString() : o->objectName() + QStringLiteral(": "); }

// A statement run past the driver, reset however its reading ends: the driver does not reset what
// it did not run.
struct TFineDiretta {
    sqlite3_stmt *Q;
    ~TFineDiretta()
    {
        if (Q)
            sqlite3_reset(Q);
    }
};

QString ISODaData(TDateTime d)
{
    int a, m, g, h, mi, se, ms;
    DecodeDate(d, a, m, g);
    DecodeTime(d, h, mi, se, ms);
    // Every date parameter of every opening comes through here: written digit by digit, the
    // text printf would make ("%04d-%02d-%02d %02d:%02d:%02d"), which it still makes out of range.
    const int parti[6] = {a, m, g, h, mi, se};
    if (a < 0 || a > 9999 || std::any_of(parti + 1, parti + 6, [](int v) { return v < 0 || v > 99; }))
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", a, m, g, h, mi, se);
    return TestoDataOraISO(a, m, g, h, mi, se);
}

// A value as the server takes it: dates are ISO text on SQLite, date-times on SQL Server.
QVariant ValorePerServer(const QVariant &v, TFieldType tipo, bool sqlite, const QString &nome)
{
    if (v.typeId() == QMetaType::QString)
        ControllaCarattereNullo(v.toString(), nome);
    if (v.isNull() || !v.isValid()) {
        switch (SlotPerTipo(tipo)) {
        case TSlot::Intero:
        case TSlot::Booleano: return QVariant(QMetaType(QMetaType::LongLong));
        case TSlot::Reale: return IsTipoData(tipo) ? QVariant(QMetaType(sqlite ? QMetaType::QString : QMetaType::QDateTime))
                                                   : QVariant(QMetaType(QMetaType::Double));
        case TSlot::Bytes: return QVariant(QMetaType(QMetaType::QByteArray));
        case TSlot::Testo: return QVariant(QMetaType(QMetaType::QString));
        }
    }
    if (IsTipoData(tipo)) {
        TDateTime d = 0;
        if (v.typeId() == QMetaType::QDateTime)
            d = DataDaQDateTime(v.toDateTime());
        else if (v.typeId() == QMetaType::QDate)
            d = DataDaQDate(v.toDate());
        else if (v.typeId() == QMetaType::QString && DataDaISO(v.toString(), d))
            ;
        else
            d = v.toDouble();
        return sqlite ? QVariant(ISODaData(d)) : QVariant(QDateTimeDaData(d));
    }
    if (tipo == ftBoolean)
        return QVariant(v.toBool() ? 1 : 0);
    return v;
}

// Takes the driver's value over: a text or a blob is handed on, not copied.
QVariant LeggiValore(QVariant &&v, TFieldType tipo)
{
    if (v.isNull())
        return QVariant();
    switch (SlotPerTipo(tipo)) {
    case TSlot::Reale:
        if (IsTipoData(tipo)) {
            if (v.typeId() == QMetaType::QString) {
                TDateTime d;
                return DataDaISO(v.toString(), d) ? QVariant(d) : QVariant();
            }
            if (v.typeId() == QMetaType::QDateTime)
                return DataDaQDateTime(v.toDateTime());
            if (v.typeId() == QMetaType::QDate)
                return DataDaQDate(v.toDate());
        }
        return v.typeId() == QMetaType::Double ? std::move(v) : QVariant(v.toDouble());
    case TSlot::Intero: return v.typeId() == QMetaType::LongLong ? std::move(v) : QVariant(v.toLongLong());
    case TSlot::Booleano: return v.toBool();
    default: return std::move(v);
    }
}

// A column of the row the statement stands on, as Qt's SQLite driver would give it.
QVariant ValoreSQLite(sqlite3_stmt *s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, i));
    case SQLITE_NULL: return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
    default: {
        // The company's texts are stored in UTF-8: taken as stored, they spare the engine a buffer
        // and a conversion of its own for every value before Qt's (the same text as the driver's).
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
        return QString::fromUtf8(t, sqlite3_column_bytes(s, i));
    }
    }
}

// What LeggiValore makes of ValoreSQLite's value, without the variant between them for the
// commonest pairs: an integer column of a whole or real field, a real column of a real field, a text
// of a text field, a date stored as ISO text (read from its bytes when they are plain ASCII).
// Whether the bytes are the text's, all plain ASCII.
bool StessoTestoAscii(const char *t, int n, const QString &testo)
{
    if (testo.size() != n)
        return false;
    const char16_t *c = reinterpret_cast<const char16_t *>(testo.constData());
    for (int k = 0; k < n; ++k)
        if (static_cast<unsigned char>(t[k]) >= 0x80 || c[k] != static_cast<unsigned char>(t[k]))
            return false;
    return true;
}

// precedente: the same column's value in the row read before, whose text a repeated code shares
// instead of a copy of its own (a result's rows often repeat a customer, a unit, a reason).
QVariant ValoreSQLiteLetto(sqlite3_stmt *s, int i, TFieldType tipo, const QVariant *precedente = nullptr)
{
    const TSlot slot = SlotPerTipo(tipo);
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER:
        if (slot == TSlot::Intero)
            return QVariant(qint64(sqlite3_column_int64(s, i)));
        if (slot == TSlot::Reale)
            return QVariant(static_cast<double>(qint64(sqlite3_column_int64(s, i))));
        break;
    case SQLITE_FLOAT:
        if (slot == TSlot::Reale)
            return QVariant(sqlite3_column_double(s, i));
        break;
    case SQLITE_TEXT: {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
        const int n = sqlite3_column_bytes(s, i);
        if (slot == TSlot::Testo) {
            if (n > 0 && precedente && precedente->typeId() == QMetaType::QString &&
                StessoTestoAscii(t, n, *static_cast<const QString *>(precedente->constData())))
                return *precedente;
            return QString::fromUtf8(t, n);
        }
        if (slot == TSlot::Reale && IsTipoData(tipo) && n <= 32) {
            char16_t testo[32];
            bool ascii = true;
            for (int k = 0; k < n && ascii; ++k) {
                ascii = static_cast<unsigned char>(t[k]) < 0x80;
                testo[k] = char16_t(static_cast<unsigned char>(t[k]));
            }
            if (ascii) {
                TDateTime d;
                return DataDaISO(QStringView(testo, n), d) ? QVariant(d) : QVariant();
            }
        }
        break;
    }
    default: break;
    }
    return LeggiValore(ValoreSQLite(s, i), tipo);
}

// The statement of an executed SQLite query, or none for another driver.
sqlite3_stmt *IstruzioneSQLite(const QSqlQuery &q)
{
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
        return *static_cast<sqlite3_stmt *const *>(h.data());
    return nullptr;
}
}  // namespace

bool DataDaISO(QStringView s, TDateTime &d)
{
    auto cifre = [&](int da, int n, int &v) {
        v = 0;
        if (da + n > s.size())
            return false;
        for (int i = da; i < da + n; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        return true;
    };
    int a, m, g, h = 0, mi = 0, se = 0;
    if (s.size() < 10 || !cifre(0, 4, a) || s[4] != u'-' || !cifre(5, 2, m) || s[7] != u'-' || !cifre(8, 2, g))
        return false;
    if (s.size() >= 16 && (s[10] == u' ' || s[10] == u'T')) {
        if (!cifre(11, 2, h) || !cifre(14, 2, mi))
            return false;
        if (s.size() >= 19 && !cifre(17, 2, se))
            return false;
    }
    if (!IsValidDate(a, m, g) || h > 23 || mi > 59 || se > 59)
        return false;
    d = DataDaQDate(QDate(a, m, g)) + (h * 3600 + mi * 60 + se) / 86400.0;
    return true;
}

// ---------------------------------------------------------------- system columns

bool IsColonnaSistemaWeb(const QString &nome)
{
    static const QStringList colonne = {QStringLiteral("sysdateadded"), QStringLiteral("sysdateupdated"),
                                        QStringLiteral("sysparentid"), QStringLiteral("sysparenttable"),
                                        QStringLiteral("sysroute"), QStringLiteral("sysrowid")};
    // Every column of every opening is asked: the others are told by their first letters.
    if (!nome.startsWith(QLatin1String("sys"), Qt::CaseInsensitive))
        return false;
    return colonne.contains(nome.toLower());
}

bool IsCampoSistema(const QString &nome)
{
    static const QStringList colonne = {QStringLiteral("FlStatoTrf"), QStringLiteral("KPostIN"),
                                        QStringLiteral("KTrasferimento"), QStringLiteral("ZEVRowVersion")};
    return colonne.contains(nome, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------- TXDataSetOrderIndexes

QString TXDataSetOrderIndexes::Indice(const QString &campo, TXDatasetSortType tipo)
{
    for (auto it = FIndexes.cbegin(); it != FIndexes.cend(); ++it)
        if (it->FFieldName.compare(campo, Qt::CaseInsensitive) == 0 && it->FSortType == tipo)
            return it.key();
    ++FCount;
    const QString nome = QStringLiteral("GridSortIndex_%1").arg(FCount);
    FIndexes.insert(nome, TXDataSetOrderIndex{campo, tipo});
    FDataset->AddIndex(nome, campo, tipo == dstDescending ? TIndexOptions(ixDescending) : TIndexOptions());
    return nome;
}

const TXDataSetOrderIndex *TXDataSetOrderIndexes::Trova(const QString &nome) const
{
    auto it = FIndexes.constFind(nome);
    return it == FIndexes.constEnd() ? nullptr : &it.value();
}

void TXDataSetOrderIndexes::Clear()
{
    for (auto it = FIndexes.cbegin(); it != FIndexes.cend(); ++it)
        FDataset->IndexDefs.removeIf([&](const TIndexDef &d) { return d.Name == it.key(); });
    FIndexes.clear();
    FCount = 0;
}

// ---------------------------------------------------------------- TXSQLDataSet

TXSQLDataSet::TXSQLDataSet(QObject *owner) : TDataSet(owner) {}

TXSQLDataSet::~TXSQLDataSet() = default;

TXDatabase *TXSQLDataSet::SQLConnection() const { return FConnessione.data(); }

void TXSQLDataSet::SetSQLConnection(TXDatabase *db)
{
    if (db == FConnessione)
        return;
    if (Active())
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Cannot perform this operation on an open dataset"));
    FConnessione = db;
}

void TXSQLDataSet::SetCommandText(const QString &sql)
{
    FCommandText = sql;
    if (ParamCheck)
        AggiornaParametri(Params, sql);
}

namespace
{
TFieldType TipoDichiarato(const QString &dichiarato, int &size)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z_ ]+?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    size = 0;
    const QRegularExpressionMatch m = re.match(dichiarato);
    const QString tipo = m.hasMatch() ? m.captured(1).toUpper() : dichiarato.toUpper();
    const int n = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 0;
    if (tipo == QLatin1String("SMALLINT") || tipo == QLatin1String("TINYINT"))
        return ftSmallint;
    if (tipo == QLatin1String("INTEGER") || tipo == QLatin1String("INT"))
        return ftInteger;
    if (tipo == QLatin1String("BIGINT"))
        return ftLargeint;
    if (tipo == QLatin1String("BIT") || tipo == QLatin1String("BOOLEAN"))
        return ftBoolean;
    if (tipo == QLatin1String("REAL") || tipo == QLatin1String("FLOAT") || tipo == QLatin1String("DOUBLE") ||
        tipo == QLatin1String("DOUBLE PRECISION"))
        return ftFloat;
    if (tipo == QLatin1String("DECIMAL") || tipo == QLatin1String("NUMERIC") || tipo == QLatin1String("MONEY")) {
        size = m.hasMatch() && !m.captured(3).isEmpty() ? m.captured(3).toInt() : 4;
        return ftFMTBcd;
    }
    if (tipo == QLatin1String("DATETIME") || tipo == QLatin1String("DATE") || tipo == QLatin1String("SMALLDATETIME") ||
        tipo == QLatin1String("TIMESTAMP") || tipo == QLatin1String("DATETIME2"))
        return ftTimeStamp;
    if (tipo == QLatin1String("TEXT") || tipo == QLatin1String("NTEXT") || tipo == QLatin1String("MEMO") ||
        tipo == QLatin1String("CLOB"))
        return ftWideMemo;
    if (tipo == QLatin1String("BLOB") || tipo == QLatin1String("IMAGE") || tipo == QLatin1String("VARBINARY") ||
        tipo == QLatin1String("BINARY"))
        return ftBlob;
    if (tipo.contains(QLatin1String("CHAR"))) {
        // A text without length, or of "max" length, is a memo.
        if (n <= 0)
            return ftWideMemo;
        size = n;
        return ftWideString;
    }
    size = 255;
    return ftWideString;
}

// A failed step of a reading on the embedded engine, as Qt's driver reports it: a generic error takes
// its real code from the reset.
EDatabaseError ErrorePassoSQLite(TXDatabase &db, sqlite3_stmt *stmt, int esito)
{
    const int reset = sqlite3_reset(stmt);
    const QSqlError e(QStringLiteral("Unable to fetch row"),
                      QString(static_cast<const QChar *>(sqlite3_errmsg16(sqlite3_db_handle(stmt)))),
                      QSqlError::ConnectionError, QString::number(esito == SQLITE_ERROR ? reset : esito));
    return EDatabaseError(db.MessaggioErrore(QStringLiteral("la lettura dei dati"), e));
}
} // namespace

TFieldType TXSQLDataSet::TipoDaDichiarazione(const QString &dichiarato, int &size)
{
    // Every opening asks for each column's declared type, out of a handful that the tables use.
    struct TTipo {
        TFieldType Tipo;
        int Size;
    };
    constexpr qsizetype MaxTipi = 256;
    thread_local QHash<QString, TTipo> tipi;
    if (const auto it = tipi.constFind(dichiarato); it != tipi.constEnd()) {
        size = it->Size;
        return it->Tipo;
    }
    const TFieldType tipo = TipoDichiarato(dichiarato, size);
    if (tipi.size() >= MaxTipi)
        tipi.clear();
    tipi.insert(dichiarato, {tipo, size});
    return tipo;
}

QVariant TXSQLDataSet::ValoreColonnaSQLite(sqlite3_stmt *istruzione, int colonna, TFieldType tipo)
{
    return ValoreSQLiteLetto(istruzione, colonna, tipo);
}

QSqlQuery TXSQLDataSet::Prepara()
{
    if (!FConnessione)
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Missing SQLConnection property"));
    if (!FConnessione->Connected())
        FConnessione->Open();
    const TSQLParametrizzato p = AnalizzaParametri(FCommandText);
    QSqlQuery q(FConnessione->Connessione());
    q.setForwardOnly(true);
    if (!q.prepare(FConnessione->AdattaSQL(p.Testo)))
        throw EDatabaseError(FConnessione->MessaggioErrore(QStringLiteral("la preparazione del comando"), q.lastError()));
    LegaParametri(q, p.Nomi, IsSQLite(FConnessione->TipoDataBase()));
    return q;
}

void TXSQLDataSet::LegaParametri(QSqlQuery &q, const QStringList &nomi, bool sqlite)
{
    for (int i = 0; i < nomi.size(); ++i) {
        const QString &nome = nomi[i];
        const TParam *par = Params.FindParam(nome);
        if (!par || !par->Bound)
            throw EDatabaseError(NomeDs(this) + QStringLiteral("No value for parameter '%1'").arg(nome));
        TFieldType tipo = par->DataType;
        if (par->Value().typeId() == QMetaType::QDateTime || par->Value().typeId() == QMetaType::QDate)
            tipo = ftTimeStamp;
        q.bindValue(i, ValorePerServer(par->Value(), tipo, sqlite, nome));
    }
}

struct TXSQLDataSet::TPreparazione {
    QString Comando;  // the text it was made from, before the parameters were read out of it
    QStringList Nomi;
    QPointer<TXDatabase> Connessione;
    QSqlQuery Query;
    // The reader's previous texts, latest first: a reader switching between a few texts (the rows
    // of a document read in two orders) keeps each one's preparation.
    std::vector<std::unique_ptr<TPreparazione>> Precedenti;
    // The columns' definitions made from the statement, while the engine has not prepared it anew
    // (every column declared: an expression's type would follow its value).
    bool DefinizioniNote = false;
    int Ripreparazioni = 0;
    TFieldDefs Definizioni;
    // The schema version it was prepared under, and the statement that reads the version: the
    // driver's result keeps the columns it was prepared with, and a statement the engine prepares
    // anew inside its execution with more columns would be read past them.
    int VersionePreparata = -1;
    sqlite3_stmt *Versione = nullptr;

    TPreparazione() = default;
    TPreparazione(const TPreparazione &) = delete;
    TPreparazione &operator=(const TPreparazione &) = delete;
    ~TPreparazione()
    {
        if (Connessione)
            RimuoviIstruzioneSQLite(Connessione, &Versione);
        sqlite3_finalize(Versione);
    }
    // -1 when it cannot be read.
    int VersioneSchema(sqlite3 *h)
    {
        if (!Versione) {
            if (!Connessione ||
                sqlite3_prepare_v3(h, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &Versione, nullptr) !=
                    SQLITE_OK) {
                sqlite3_finalize(Versione);
                Versione = nullptr;
                return -1;
            }
            RegistraIstruzioneSQLite(Connessione, &Versione);
        }
        if (sqlite3_db_handle(Versione) != h)
            return -1;
        const int versione = sqlite3_step(Versione) == SQLITE_ROW ? sqlite3_column_int(Versione, 0) : -1;
        sqlite3_reset(Versione);
        return versione;
    }
};

QSqlQuery &TXSQLDataSet::PreparazioneMantenuta()
{
    if (!FConnessione)
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Missing SQLConnection property"));
    if (!FConnessione->Connected())
        FConnessione->Open();
    // The driver finalizes its statements when the connection closes: one closed meanwhile, or
    // left for another connection, is prepared again.
    const auto valida = [this](TPreparazione *p) {
        sqlite3_stmt *istruzione = p ? IstruzioneSQLite(p->Query) : nullptr;
        sqlite3 *h = HandleSQLite(FConnessione->Connessione());
        return istruzione && p->Comando == FCommandText && p->Connessione == FConnessione &&
               p->Query.driver() == FConnessione->Connessione().driver() && sqlite3_db_handle(istruzione) == h &&
               p->VersionePreparata >= 0 && p->VersioneSchema(h) == p->VersionePreparata;
    };
    TPreparazione *p = FPreparazione.get();
    if (!valida(p)) {
        constexpr size_t MaxPrecedenti = 3;
        std::vector<std::unique_ptr<TPreparazione>> precedenti;
        if (FPreparazione) {
            precedenti = std::move(FPreparazione->Precedenti);
            precedenti.insert(precedenti.begin(), std::move(FPreparazione));
        }
        const auto it = std::find_if(precedenti.begin(), precedenti.end(),
                                     [&](const std::unique_ptr<TPreparazione> &x) { return valida(x.get()); });
        if (it != precedenti.end()) {
            FPreparazione = std::move(*it);
            precedenti.erase(it);
        } else {
            auto nuova = std::make_unique<TPreparazione>();
            const TSQLParametrizzato analisi = AnalizzaParametri(FCommandText);
            nuova->Comando = FCommandText;
            nuova->Nomi = analisi.Nomi;
            nuova->Connessione = FConnessione;
            nuova->Query = QSqlQuery(FConnessione->Connessione());
            nuova->Query.setForwardOnly(true);
            if (!nuova->Query.prepare(FConnessione->AdattaSQL(analisi.Testo))) {
                const QString errore =
                    FConnessione->MessaggioErrore(QStringLiteral("la preparazione del comando"), nuova->Query.lastError());
                FPreparazione.reset();
                throw EDatabaseError(errore);
            }
            nuova->VersionePreparata = nuova->VersioneSchema(HandleSQLite(FConnessione->Connessione()));
            FPreparazione = std::move(nuova);
        }
        // Only the texts still usable are kept.
        precedenti.erase(std::remove_if(precedenti.begin(), precedenti.end(),
                                        [&](const std::unique_ptr<TPreparazione> &x) {
                                            return !IstruzioneSQLite(x->Query) || x->Connessione != FConnessione;
                                        }),
                         precedenti.end());
        if (precedenti.size() > MaxPrecedenti)
            precedenti.resize(MaxPrecedenti);
        FPreparazione->Precedenti = std::move(precedenti);
        p = FPreparazione.get();
    }
    LegaParametri(p->Query, p->Nomi, true);
    return p->Query;
}

namespace {
// Null as the driver binds it: an empty variant, a null text or a null array of bytes.
bool NulloPerDriver(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(v.constData())->isNull();
    default: return false;
    }
}

// The kinds the driver binds as they are (an integer, a double, a text); it turns any other into text.
bool LegabileSulMotore(int tipo)
{
    return tipo == QMetaType::Int || tipo == QMetaType::Bool || tipo == QMetaType::Double || tipo == QMetaType::UInt ||
           tipo == QMetaType::LongLong || tipo == QMetaType::QString;
}

// Binds one value, null or of a kind `LegabileSulMotore` accepts, as the driver binds it; a text is read
// from the variant's own string, copied by the engine or not as `testo` says.
int LegaValore(sqlite3_stmt *stmt, int pos, const QVariant &v, sqlite3_destructor_type testo)
{
    if (NulloPerDriver(v))
        return sqlite3_bind_null(stmt, pos);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool: return sqlite3_bind_int(stmt, pos, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(stmt, pos, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(stmt, pos, v.toLongLong());
    default: {
        const QString *t = static_cast<const QString *>(v.constData());
        return sqlite3_bind_text16(stmt, pos, t->utf16(), int(t->size() * sizeof(QChar)), testo);
    }
    }
}

// Whether two values, each null as the driver binds it or of a kind it binds as it is, bind the same:
// same kind and value (a double to the bit, so that -0.0 and 0.0 stay apart).
bool StessoLegame(const QVariant &a, const QVariant &b)
{
    const bool na = NulloPerDriver(a), nb = NulloPerDriver(b);
    if (na || nb)
        return na && nb;
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Double: {
        const double x = *static_cast<const double *>(a.constData()), y = *static_cast<const double *>(b.constData());
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::QString:
        return *static_cast<const QString *>(a.constData()) == *static_cast<const QString *>(b.constData());
    default: return a.toLongLong() == b.toLongLong();
    }
}
}  // namespace

namespace {
// Binds the values to a reset statement as the driver binds them; false, the statement reset, for a
// value the driver would turn into text (or any other it binds otherwise) or a refusal.
bool LegaComeIlDriver(sqlite3_stmt *stmt, const QVariantList &valori)
{
    if (sqlite3_bind_parameter_count(stmt) != valori.size())
        return false;
    for (const QVariant &v : valori)
        if (!NulloPerDriver(v) && !LegabileSulMotore(v.typeId()))
            return false;
    for (int i = 0; i < valori.size(); ++i) {
        const QVariant &v = valori[i];
        const int r = LegaValore(stmt, i + 1, v, SQLITE_TRANSIENT);
        if (r != SQLITE_OK) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            return false;
        }
    }
    return true;
}
}  // namespace

sqlite3_stmt *TXSQLDataSet::EseguiSenzaDriver(QSqlQuery &q, int &esito)
{
    // The driver's execution describes every column again (name, type, table) at each run, more
    // than reading a row or two costs: a kept statement whose columns were made from its first
    // run, all declared, runs on the engine, bound as the driver binds. Anything else (a value
    // the driver would turn into text, a statement that writes, one the engine prepared anew)
    // is left to the driver.
    TPreparazione *p = FPreparazione.get();
    if (!p || &q != &p->Query || !p->DefinizioniNote)
        return nullptr;
    sqlite3_stmt *stmt = IstruzioneSQLite(q);
    if (!stmt || !sqlite3_stmt_readonly(stmt) || sqlite3_stmt_busy(stmt))
        return nullptr;
    if (sqlite3_reset(stmt) != SQLITE_OK || !LegaComeIlDriver(stmt, q.boundValues()))
        return nullptr;
    esito = sqlite3_step(stmt);
    // Prepared anew inside the step (the schema changed): the columns are described again by the
    // driver's run.
    if (sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0) != p->Ripreparazioni ||
        sqlite3_column_count(stmt) != p->Definizioni.Count()) {
        sqlite3_reset(stmt);
        return nullptr;
    }
    return stmt;
}

void TXSQLDataSet::DefinizioniDaQuery(const QSqlQuery &q, TFieldDefs &defs)
{
    defs.Clear();
    sqlite3_stmt *stmt = nullptr;
    if (FConnessione && IsSQLite(FConnessione->TipoDataBase())) {
        const QVariant h = q.result() ? q.result()->handle() : QVariant();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<sqlite3_stmt *const *>(h.data());
    }
    // A kept statement read again and again (a module's read per row) makes its definitions once.
    TPreparazione *mantenuta = stmt && FPreparazione && &q == &FPreparazione->Query ? FPreparazione.get() : nullptr;
    const int ripreparazioni = mantenuta ? sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0) : 0;
    if (mantenuta && mantenuta->DefinizioniNote && mantenuta->Ripreparazioni == ripreparazioni) {
        defs = mantenuta->Definizioni;
        FTipiColonne.clear();
        for (const TFieldDef &d : defs)
            FTipiColonne << d.DataType;
        return;
    }
    bool dichiarate = stmt != nullptr;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        TFieldType tipo = ftWideString;
        int size = 0;
        const char *dichiarato = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
        if (dichiarato) {
            tipo = TipoDaDichiarazione(QString::fromUtf8(dichiarato), size);
        } else {
            dichiarate = false;
            // An expression (or a server that reports types): the type of its value, texts of 255.
            switch (f.metaType().id()) {
            case QMetaType::Short:
            case QMetaType::UShort: tipo = ftSmallint; break;
            case QMetaType::Int:
            case QMetaType::UInt: tipo = ftInteger; break;
            case QMetaType::LongLong:
            case QMetaType::ULongLong: tipo = stmt ? ftInteger : ftLargeint; break;
            case QMetaType::Double: tipo = ftFloat; break;
            case QMetaType::QDateTime:
            case QMetaType::QDate: tipo = ftTimeStamp; break;
            case QMetaType::QByteArray: tipo = ftBlob; break;
            case QMetaType::Bool: tipo = ftBoolean; break;
            default:
                if (!stmt && f.length() > 0 && f.length() <= 4000) {
                    size = f.length();
                } else if (!stmt && f.length() > 4000) {
                    tipo = ftWideMemo;
                } else {
                    size = 255;
                }
            }
        }
        defs.Add(f.name(), tipo, size, false);
    }
    TXAfterOpenObj::SQLDataSetAfterOpen(defs);
    FTipiColonne.clear();
    for (const TFieldDef &d : defs)
        FTipiColonne << d.DataType;
    if (mantenuta) {
        mantenuta->DefinizioniNote = dichiarate;
        mantenuta->Ripreparazioni = ripreparazioni;
        if (dichiarate)
            mantenuta->Definizioni = defs;
    }
}

void TXSQLDataSet::Leggi(TFieldDefs &defs, const std::function<void(const QVariant *)> &riga)
{
    // As an opening, a reading keeps its statement on the embedded engine.
    const bool mantieni = FConnessione && IsSQLite(FConnessione->TipoDataBase());
    QSqlQuery propria;
    if (!mantieni)
        propria = Prepara();
    QSqlQuery &q = mantieni ? PreparazioneMantenuta() : propria;
    // A kept statement is reset however the reading ends: a statement left half-read would keep
    // the connection's read lock.
    struct TFineLettura {
        QSqlQuery *Mantenuta;
        ~TFineLettura()
        {
            if (Mantenuta)
                Mantenuta->finish();
        }
    } fine{mantieni ? &q : nullptr};
    int esito = SQLITE_OK;
    sqlite3_stmt *diretta = mantieni ? EseguiSenzaDriver(q, esito) : nullptr;
    const TFineDiretta fineDiretta{diretta};
    if (!diretta && !q.exec())
        throw EDatabaseError(FConnessione->MessaggioErrore(QStringLiteral("la lettura dei dati"), q.lastError()));
    DefinizioniDaQuery(q, defs);
    // Key fields from the primary index of the table.
    if (!FTableName.isEmpty()) {
        const QList<TIndexDef> &indici = IndiciTabella();
        for (const TIndexDef &ix : indici)
            if (ix.Options.testFlag(ixPrimary)) {
                const QStringList campi = DividiNomiCampi(ix.Fields);
                for (int i = 0; i < defs.Count(); ++i) {
                    defs[i].ProviderFlags &= ~TProviderFlags(pfInKey);
                    if (campi.contains(defs[i].Name, Qt::CaseInsensitive))
                        defs[i].ProviderFlags |= pfInKey;
                }
                break;
            }
    }
    const int n = defs.Count();
    QVector<QVariant> valori(n);
    QVector<TFieldType> tipi(n);
    for (int i = 0; i < n; ++i)
        tipi[i] = defs[i].DataType;
    if (diretta) {
        for (;; esito = sqlite3_step(diretta)) {
            if (esito == SQLITE_DONE)
                return;
            if (esito != SQLITE_ROW)
                throw ErrorePassoSQLite(*FConnessione, diretta, esito);
            for (int i = 0; i < n; ++i)
                valori[i] = LeggiValore(ValoreSQLite(diretta, i), tipi[i]);
            riga(valori.constData());
        }
    }
    if (!q.next()) {
        if (q.lastError().isValid())
            throw EDatabaseError(FConnessione->MessaggioErrore(QStringLiteral("la lettura dei dati"), q.lastError()));
        return;
    }
    for (int i = 0; i < n; ++i)
        valori[i] = LeggiValore(q.value(i), tipi[i]);
    riga(valori.constData());
    // On SQLite the rows after the first are read from the statement itself: the driver copies
    // each row into a cache of its own and hands every value out again, a third of the reading.
    // Its first row, fetched by the execution, came through it above.
    sqlite3_stmt *stmt = IsSQLite(FConnessione->TipoDataBase()) ? IstruzioneSQLite(q) : nullptr;
    if (!stmt) {
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                valori[i] = LeggiValore(q.value(i), tipi[i]);
            riga(valori.constData());
        }
        if (q.lastError().isValid())
            throw EDatabaseError(FConnessione->MessaggioErrore(QStringLiteral("la lettura dei dati"), q.lastError()));
        return;
    }
    for (;;) {
        const int passo = sqlite3_step(stmt);
        if (passo == SQLITE_DONE)
            break;
        if (passo != SQLITE_ROW)
            throw ErrorePassoSQLite(*FConnessione, stmt, passo);
        for (int i = 0; i < n; ++i)
            valori[i] = ValoreSQLiteLetto(stmt, i, tipi[i], &std::as_const(valori)[i]);
        riga(valori.constData());
    }
}

int TXSQLDataSet::ExecSQL()
{
    // A statement run again and again with other values (a record per document) keeps its
    // preparation as a reading does.
    const bool mantieni = MantieniPreparazione && FConnessione && IsSQLite(FConnessione->TipoDataBase());
    QSqlQuery propria;
    if (!mantieni)
        propria = Prepara();
    QSqlQuery &q = mantieni ? PreparazioneMantenuta() : propria;
    const bool eseguito = q.exec();
    FConnessione->NotaComando(FCommandText);
    if (!eseguito)
        throw EDatabaseError(FConnessione->MessaggioErrore(QStringLiteral("l'esecuzione del comando"), q.lastError()));
    const int righe = q.numRowsAffected();
    if (mantieni)
        q.finish();
    return righe;
}

QString TXSQLDataSet::SQLConteggio(const QString &sql)
{
    QStringList righe;
    for (const QString &riga : sql.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const int p = riga.toUpper().indexOf(QLatin1String("ORDER BY "));
        if (p == 0)
            break;
        if (p > 0) {
            righe << riga.left(p);
            break;
        }
        righe << riga;
    }
    return QStringLiteral("SELECT COUNT(*) FROM (%1) AS X").arg(righe.join(QLatin1Char('\n')));
}

int TXSQLDataSet::XRecordCount()
{
    const QString originale = FCommandText;
    try {
        FCommandText = SQLConteggio(originale);
        QSqlQuery q = Prepara();
        FCommandText = originale;
        if (!q.exec() || !q.next() || q.value(0).isNull())
            return -1;
        return q.value(0).toInt();
    } catch (...) {
        FCommandText = originale;
        return -1;
    }
}

const QList<TIndexDef> &TXSQLDataSet::IndiciTabella()
{
    if (FTableName.isEmpty() || !FConnessione)
        return FInternalIndexDefs;
    // The connection keeps the lists and knows when they are out of date.
    try {
        FInternalIndexDefs = FConnessione->IndiciTabella(FTableName);
    } catch (const EXError &) {
        FInternalIndexDefs.clear();
    }
    return FInternalIndexDefs;
}

TDataSet::TBufferAttivo TXSQLDataSet::BufferAttivo() const
{
    TBufferAttivo b;
    if (FRigaLetta)
        b.Valori = &FValori;
    return b;
}

bool TXSQLDataSet::LeggiRiga()
{
    if (FNumeroRiga >= FRighe.size()) {
        FRigaLetta = false;
        return false;
    }
    FValori = FRighe.at(FNumeroRiga);
    FRigaLetta = true;
    ++FNumeroRiga;
    return true;
}

void TXSQLDataSet::InternalOpen()
{
    FRighe.clear();
    {
        // On the embedded engine a reader opened again and again (a module's read per row) keeps
        // its statement while its text and connection stay, reset however the reading ends.
        const bool mantieni = FConnessione && IsSQLite(FConnessione->TipoDataBase());
        QSqlQuery propria;
        if (!mantieni)
            propria = Prepara();
        QSqlQuery &q = mantieni ? PreparazioneMantenuta() : propria;
        struct TFineLettura {
            QSqlQuery *Mantenuta;
            ~TFineLettura()
            {
                if (Mantenuta)
                    Mantenuta->finish();
            }
        } fine{mantieni ? &q : nullptr};
        int esito = SQLITE_OK;
        sqlite3_stmt *diretta = mantieni ? EseguiSenzaDriver(q, esito) : nullptr;
        const TFineDiretta fineDiretta{diretta};
        if (!diretta && !q.exec())
            throw EDatabaseError(FConnessione->MessaggioErrore(QStringLiteral("la lettura dei dati"), q.lastError()));
        DefinizioniDaQuery(q, FieldDefs);
        const int n = FieldDefs.Count();
        // As Leggi reads: the first row through the driver, which fetched it at the execution, the
        // next ones from the embedded engine's statement itself, past the driver's copy of each row.
        // A statement run past the driver stands on its first row already.
        sqlite3_stmt *stmt = diretta;
        bool primoPasso = diretta != nullptr;
        while (RigheMassime <= 0 || FRighe.size() < RigheMassime) {
            QVector<QVariant> riga(n);
            if (primoPasso) {
                primoPasso = false;
                if (esito == SQLITE_DONE)
                    break;
                if (esito != SQLITE_ROW) {
                    FRighe.clear();
                    throw ErrorePassoSQLite(*FConnessione, diretta, esito);
                }
                for (int i = 0; i < n; ++i)
                    riga[i] = LeggiValore(ValoreSQLite(diretta, i), FTipiColonne.value(i));
            } else if (!stmt) {
                if (!q.next())
                    break;
                for (int i = 0; i < n; ++i)
                    riga[i] = LeggiValore(q.value(i), FTipiColonne.value(i));
                stmt = mantieni ? IstruzioneSQLite(q) : nullptr;
            } else {
                const int passo = sqlite3_step(stmt);
                if (passo == SQLITE_DONE)
                    break;
                if (passo != SQLITE_ROW) {
                    FRighe.clear();
                    throw ErrorePassoSQLite(*FConnessione, stmt, passo);
                }
                const QVariant *precedente = FRighe.isEmpty() ? nullptr : FRighe.constLast().constData();
                for (int i = 0; i < n; ++i)
                    riga[i] = ValoreSQLiteLetto(stmt, i, FTipiColonne.value(i), precedente ? precedente + i : nullptr);
            }
            FRighe.append(std::move(riga));
        }
        if (!diretta && q.lastError().isValid()) {
            const QString e = FConnessione->MessaggioErrore(QStringLiteral("la lettura dei dati"), q.lastError());
            FRighe.clear();
            throw EDatabaseError(e);
        }
        // The rows left unread (past RigheMassime) must not keep the statement running.
        q.finish();
    }
    try {
        CreateFields();
        PreparaLayout();
    } catch (...) {
        FRighe.clear();
        throw;
    }
    FValori = QVector<QVariant>(FieldDefs.Count());
    FNumeroRiga = 0;
    LeggiRiga();
}

struct TXSQLDataSet::TLetturaLegata {
    const TXDatabase *Db = nullptr;
    sqlite3 *Handle = nullptr;
    sqlite3_stmt *Q = nullptr;
    QString Testo;
    int Ripreparazioni = 0;  // the engine's count when the columns were last checked
    bool DaVerificare = false;  // kept over a closing: the fields may have been made again since

    TLetturaLegata() = default;
    TLetturaLegata(const TLetturaLegata &) = delete;
    TLetturaLegata &operator=(const TLetturaLegata &) = delete;
    ~TLetturaLegata() { Libera(); }
    void Libera()
    {
        if (Db)
            RimuoviIstruzioneSQLite(Db, &Q);
        if (Q)
            sqlite3_finalize(Q);
        Q = nullptr;
        Handle = nullptr;
        Db = nullptr;
    }
    // Takes a statement just prepared for `testo` on the connection's handle; the connection finalizes it
    // before it closes its handle, should this reading outlive it.
    void Adotta(sqlite3_stmt *q, sqlite3 *h, const TXDatabase *db, const QString &testo)
    {
        Q = q;
        Handle = h;
        Db = db;
        Testo = testo;
        RegistraIstruzioneSQLite(db, &Q);
    }
};

bool TXSQLDataSet::RileggiLegata(const QString &testo, const QVector<QVariant> &legati)
{
    if (!Active() || State() != dsBrowse || !FConnessione || !IsSQLite(FConnessione->TipoDataBase()) ||
        !FConnessione->Connected())
        return false;
    sqlite3 *h = HandleSQLite(FConnessione->Connessione());
    if (!h)
        return false;
    const int n = FieldDefs.Count();
    // The statement's columns are those the fields read: checked again whenever the engine
    // prepared it anew (the schema changed).
    const auto colonneValide = [&](sqlite3_stmt *q) {
        if (sqlite3_column_count(q) != n || FTipiColonne.size() != n)
            return false;
        for (int i = 0; i < n; ++i) {
            const char *dichiarato = sqlite3_column_decltype(q, i);
            int size = 0;
            if (!dichiarato || QString::fromUtf8(sqlite3_column_name(q, i)) != FieldDefs[i].Name ||
                TipoDaDichiarazione(QString::fromUtf8(dichiarato), size) != FTipiColonne.at(i))
                return false;
        }
        return true;
    };
    constexpr size_t MaxLettureLegate = 4;
    auto it = std::find_if(FLettureLegate.begin(), FLettureLegate.end(),
                           [&](const std::unique_ptr<TLetturaLegata> &x) { return x->Testo == testo; });
    if (it == FLettureLegate.end()) {
        if (FLettureLegate.size() >= MaxLettureLegate)
            FLettureLegate.pop_back();
        FLettureLegate.insert(FLettureLegate.begin(), std::make_unique<TLetturaLegata>());
    } else if (it != FLettureLegate.begin()) {
        std::rotate(FLettureLegate.begin(), it, it + 1);
    }
    TLetturaLegata &l = *FLettureLegate.front();
    if (l.Q && l.DaVerificare && l.Handle == h && l.Testo == testo) {
        if (!colonneValide(l.Q) || sqlite3_bind_parameter_count(l.Q) != legati.size())
            l.Libera();
        l.DaVerificare = false;
    }
    if (!l.Q || l.Handle != h || l.Testo != testo) {
        l.Libera();
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(h, FConnessione->AdattaSQL(testo).toUtf8().constData(), -1, &q, nullptr) != SQLITE_OK ||
            !colonneValide(q) || sqlite3_bind_parameter_count(q) != legati.size()) {
            sqlite3_finalize(q);
            return false;
        }
        l.Adotta(q, h, FConnessione, testo);
        l.Ripreparazioni = sqlite3_stmt_status(q, SQLITE_STMTSTATUS_REPREPARE, 0);
    }
    for (int i = 0; i < legati.size(); ++i) {
        const QVariant &v = legati.at(i);
        switch (v.typeId()) {
        case QMetaType::LongLong: sqlite3_bind_int64(l.Q, i + 1, v.toLongLong()); break;
        case QMetaType::Double: sqlite3_bind_double(l.Q, i + 1, v.toDouble()); break;
        case QMetaType::QString: {
            const QString t = v.toString();
            sqlite3_bind_text16(l.Q, i + 1, t.isEmpty() ? static_cast<const void *>(u"") : t.constData(),
                                int(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
            break;
        }
        default: sqlite3_bind_null(l.Q, i + 1); break;
        }
    }
    QList<QVector<QVariant>> righe;
    int esito = SQLITE_DONE;
    bool valide = true;
    while (RigheMassime <= 0 || righe.size() < RigheMassime) {
        esito = sqlite3_step(l.Q);
        if (esito != SQLITE_ROW)
            break;
        if (sqlite3_stmt_status(l.Q, SQLITE_STMTSTATUS_REPREPARE, 0) != l.Ripreparazioni && !colonneValide(l.Q)) {
            valide = false;
            break;
        }
        QVector<QVariant> riga(n);
        for (int i = 0; i < n; ++i)
            riga[i] = ValoreColonnaSQLite(l.Q, i, FTipiColonne.at(i));
        righe.append(std::move(riga));
    }
    sqlite3_reset(l.Q);
    sqlite3_clear_bindings(l.Q);
    if (!valide || (esito != SQLITE_ROW && esito != SQLITE_DONE)) {
        // Columns changed under the reader, or the engine refused: the opening reads and tells.
        l.Libera();
        return false;
    }
    l.Ripreparazioni = sqlite3_stmt_status(l.Q, SQLITE_STMTSTATUS_REPREPARE, 0);
    // What an opening does after reading.
    FRighe = std::move(righe);
    FValori = QVector<QVariant>(n);
    FNumeroRiga = 0;
    LeggiRiga();
    SetBofEof(true, !FRigaLetta);
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
    return true;
}

bool TXSQLDataSet::RileggiRighe(const TFieldDefs &defs, QVector<QVector<QVariant>> &righe)
{
    righe.clear();
    if (!FConnessione || !IsSQLite(FConnessione->TipoDataBase()) || !FConnessione->Connected() ||
        !FTableName.isEmpty())
        return false;
    sqlite3 *h = HandleSQLite(FConnessione->Connessione());
    if (!h)
        return false;
    if (!FRilettura)
        FRilettura = std::make_unique<TLetturaLegata>();
    TLetturaLegata &l = *FRilettura;
    if (!l.Q || l.Handle != h || l.Testo != FCommandText) {
        l.Libera();
        const TSQLParametrizzato analisi = AnalizzaParametri(FCommandText);
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(h, FConnessione->AdattaSQL(analisi.Testo).toUtf8().constData(), -1, &q, nullptr) !=
                SQLITE_OK ||
            !sqlite3_stmt_readonly(q)) {
            sqlite3_finalize(q);
            return false;
        }
        l.Adotta(q, h, FConnessione, FCommandText);
        FNomiRilettura = analisi.Nomi;
    }
    // The values as the driver's binding gets them from the opening.
    QVariantList valori;
    valori.reserve(FNomiRilettura.size());
    for (const QString &nome : std::as_const(FNomiRilettura)) {
        const TParam *par = Params.FindParam(nome);
        if (!par || !par->Bound)
            return false;
        TFieldType tipo = par->DataType;
        if (par->Value().typeId() == QMetaType::QDateTime || par->Value().typeId() == QMetaType::QDate)
            tipo = ftTimeStamp;
        valori << ValorePerServer(par->Value(), tipo, true, nome);
    }
    if (sqlite3_reset(l.Q) != SQLITE_OK || !LegaComeIlDriver(l.Q, valori))
        return false;
    struct TFine {
        sqlite3_stmt *Q;
        ~TFine()
        {
            sqlite3_reset(Q);
            sqlite3_clear_bindings(Q);
        }
    } fine{l.Q};
    int esito = sqlite3_step(l.Q);
    if (esito != SQLITE_ROW && esito != SQLITE_DONE)
        return false;
    // The columns as the opening describes them (the driver's names without quotes; a declared
    // column by its declaration, an expression by its first value, as text when there is none).
    const int n = defs.Count();
    if (sqlite3_column_count(l.Q) != n)
        return false;
    for (int i = 0; i < n; ++i) {
        QString nome = QString::fromUtf8(sqlite3_column_name(l.Q, i));
        nome.remove(QLatin1Char('"'));
        TFieldType tipo = ftWideString;
        int size = 0;
        if (const char *dichiarato = sqlite3_column_decltype(l.Q, i)) {
            tipo = TipoDaDichiarazione(QString::fromUtf8(dichiarato), size);
        } else {
            switch (esito == SQLITE_ROW ? sqlite3_column_type(l.Q, i) : SQLITE_NULL) {
            case SQLITE_INTEGER: tipo = ftInteger; break;
            case SQLITE_FLOAT: tipo = ftFloat; break;
            case SQLITE_BLOB: tipo = ftBlob; break;
            default: size = 255;
            }
        }
        if (nome != defs[i].Name || tipo != defs[i].DataType || size != defs[i].Size)
            return false;
    }
    for (; esito == SQLITE_ROW; esito = sqlite3_step(l.Q)) {
        QVector<QVariant> riga(n);
        for (int i = 0; i < n; ++i)
            riga[i] = ValoreColonnaSQLite(l.Q, i, defs[i].DataType);
        righe.append(std::move(riga));
    }
    if (esito != SQLITE_DONE) {
        righe.clear();
        return false;
    }
    return true;
}

void TXSQLDataSet::InternalClose()
{
    // The kept statements stay for the next opening (a lookup closed to be read afresh searches
    // again through them), reset and checked against its fields before their next use; the
    // connection finalizes them when it closes.
    for (const std::unique_ptr<TLetturaLegata> &l : FLettureLegate)
        l->DaVerificare = true;
    FRighe.clear();
    FRigaLetta = false;
    FValori.clear();
    FNumeroRiga = 0;
}

void TXSQLDataSet::InternalFirst()
{
    if (FNumeroRiga <= 1)
        return;
    // A forward-only reader starts again from the top.
    InternalClose();
    InternalOpen();
}

int TXSQLDataSet::InternalMoveBy(int n)
{
    int mossi = 0;
    while (mossi < n && LeggiRiga())
        ++mossi;
    if (mossi < n)
        FRigaLetta = false;
    return mossi;
}

void TXSQLDataSet::DoBeforeOpen() { DataEvents().DoBeforeOpen(this); TDataSet::DoBeforeOpen(); }
void TXSQLDataSet::DoAfterOpen() { DataEvents().DoAfterOpen(this); TDataSet::DoAfterOpen(); }
void TXSQLDataSet::DoBeforeClose() { DataEvents().DoBeforeClose(this); TDataSet::DoBeforeClose(); }
void TXSQLDataSet::DoAfterClose() { DataEvents().DoAfterClose(this); TDataSet::DoAfterClose(); }
void TXSQLDataSet::DoBeforeScroll() { DataEvents().DoBeforeScroll(this); TDataSet::DoBeforeScroll(); }
void TXSQLDataSet::DoAfterScroll() { DataEvents().DoAfterScroll(this); TDataSet::DoAfterScroll(); }
void TXSQLDataSet::DoBeforeRefresh() { DataEvents().DoBeforeRefresh(this); TDataSet::DoBeforeRefresh(); }
void TXSQLDataSet::DoAfterRefresh() { DataEvents().DoAfterRefresh(this); TDataSet::DoAfterRefresh(); }

// ---------------------------------------------------------------- the provider over SQL

namespace {
// Whether a column's original value can find its row on every server: text and image columns
// cannot be compared on SQL Server, and a floating value read back and bound again may differ in
// its last digit.
bool ConfrontabileSulServer(TFieldType tipo)
{
    return !IsTipoBlob(tipo) && tipo != ftFloat && tipo != ftSingle && tipo != ftCurrency && tipo != ftBytes &&
           tipo != ftVarBytes && tipo != ftVariant;
}
}  // namespace

const QString EConflittoRecord::MessaggioModificato =
    QStringLiteral("Il record è stato modificato da un altro utente.");
const QString EConflittoRecord::MessaggioRiletto =
    QStringLiteral("Il record è stato modificato da un altro utente: i dati sono stati riletti.");
const QString EConflittoRecord::MessaggioEliminato =
    QStringLiteral("Il record è già stato eliminato da un altro utente.");

class TXDataSet::TProviderSQL : public TXProvider {
public:
    explicit TProviderSQL(TXDataSet *ds) : FDs(ds) {}

    void LeggiDati(TFieldDefs &defs, const std::function<void(const QVariant *)> &riga) override
    {
        FDs->FDataSet->Leggi(defs, riga);
    }

    void IniziaAggiornamento() override
    {
        TXDatabase *db = FDs->FDataSet->SQLConnection();
        if (!db)
            throw EDatabaseError(NomeDs(FDs) + QStringLiteral("Missing SQLConnection property"));
        // The columns first: a table that cannot be resolved must not leave a transaction begun.
        PreparaColonne();
        FPropria = !db->InTransaction();
        if (FPropria)
            db->StartTransaction();
    }

    void FineAggiornamento(bool conferma) override
    {
        TXDatabase *db = FDs->FDataSet->SQLConnection();
        if (!FPropria || !db || !db->InTransaction())
            return;
        FPropria = false;
        if (conferma)
            db->Commit();
        else
            db->Rollback();
    }

    void ApplicaRiga(const TDelta &delta, const TDeltaRiga &riga) override
    {
        TXDatabase *db = FDs->FDataSet->SQLConnection();
        const bool sqlite = IsSQLite(db->TipoDataBase());
        QString sql;
        QVariantList valori;
        auto nomeColonna = [&](int i) { return FColonne.value(i); };
        auto condizioni = [&](QString &where) {
            bool chiave = false;
            for (int i = 0; i < delta.Campi.size(); ++i)
                if (!nomeColonna(i).isEmpty() && delta.Campi[i].Flags.testFlag(pfInKey))
                    chiave = true;
            QStringList parti;
            for (int i = 0; i < delta.Campi.size(); ++i) {
                const TDeltaCampo &c = delta.Campi[i];
                if (nomeColonna(i).isEmpty() || IsTipoBlob(c.Tipo))
                    continue;
                bool usa;
                if (chiave)
                    // The key finds the record, the original values of what the save changes tell
                    // whether someone else changed them meanwhile (a lost update otherwise).
                    usa = c.Flags.testFlag(pfInKey) ||
                          (FDs->UpdateMode != upWhereKeyOnly && riga.Tipo == ukModify && riga.Modificato(i) &&
                           c.Flags.testFlag(pfInWhere) && ConfrontabileSulServer(c.Tipo));
                else if (FDs->UpdateMode == upWhereKeyOnly)
                    usa = c.Flags.testFlag(pfInKey);
                else
                    usa = c.Flags.testFlag(pfInWhere) && (FDs->UpdateMode == upWhereAll || riga.Modificato(i));
                if (!usa)
                    continue;
                const QVariant &v = riga.Vecchi[i];
                if (v.isNull()) {
                    parti << nomeColonna(i) + QStringLiteral(" IS NULL");
                } else {
                    parti << nomeColonna(i) + QStringLiteral(" = ?");
                    valori << ValorePerServer(v, c.Tipo, sqlite, c.Nome);
                }
            }
            if (parti.isEmpty())
                throw EDatabaseError(NomeDs(FDs) + QStringLiteral("Unable to find record. No key specified"));
            where = QStringLiteral(" WHERE ") + parti.join(QStringLiteral(" AND "));
        };
        if (riga.Tipo == ukInsert) {
            QVarLengthArray<int, 64> usate;
            valori.reserve(delta.Campi.size());
            for (int i = 0; i < delta.Campi.size(); ++i) {
                const TDeltaCampo &c = delta.Campi[i];
                if (i >= FColonne.size() || FColonne[i].isEmpty() || !c.Flags.testFlag(pfInUpdate) ||
                    riga.Nuovi[i].isNull())
                    continue;
                usate << i;
                valori << ValorePerServer(riga.Nuovi[i], c.Tipo, sqlite, c.Nome);
            }
            sql = TestoInserimento(usate);
        } else if (riga.Tipo == ukModify) {
            QStringList assegnazioni;
            for (int i = 0; i < delta.Campi.size(); ++i) {
                const TDeltaCampo &c = delta.Campi[i];
                if (nomeColonna(i).isEmpty() || !c.Flags.testFlag(pfInUpdate) || !riga.Modificato(i))
                    continue;
                assegnazioni << nomeColonna(i) + QStringLiteral(" = ?");
                valori << ValorePerServer(riga.Nuovi[i], c.Tipo, sqlite, c.Nome);
            }
            if (assegnazioni.isEmpty())
                return;
            QString where;
            condizioni(where);
            sql = QStringLiteral("UPDATE ") + FTabella + QStringLiteral(" SET ") +
                  assegnazioni.join(QStringLiteral(", ")) + where;
        } else {
            QString where;
            condizioni(where);
            sql = QStringLiteral("DELETE FROM ") + FTabella + where;
        }
        FUltimoSQL = sql;
        if (sqlite) {
            TMantenuta &m = Mantenuta(db, sql);
            int cambiate = 0;
            if (EseguiSulMotore(m, valori, cambiate)) {
                if (cambiate == 0)
                    throw EConflittoRecord(riga.Tipo == ukDelete ? EConflittoRecord::MessaggioEliminato
                                                                 : EConflittoRecord::MessaggioModificato,
                                           riga.Tipo);
                return;
            }
            // The driver binds every place anew.
            m.Legati.clear();
        }
        QSqlQuery propria;
        QSqlQuery &q = sqlite ? FMantenute.front().Query : propria;
        if (!sqlite) {
            propria = QSqlQuery(db->Connessione());
            if (!q.prepare(sql))
                throw EDatabaseError(db->MessaggioErrore(QStringLiteral("il salvataggio delle modifiche"), q.lastError()));
        }
        for (int i = 0; i < valori.size(); ++i)
            q.bindValue(i, valori.at(i));
        if (!q.exec())
            throw EDatabaseError(db->MessaggioErrore(QStringLiteral("il salvataggio delle modifiche"), q.lastError()));
        if (q.numRowsAffected() == 0)
            throw EConflittoRecord(riga.Tipo == ukDelete ? EConflittoRecord::MessaggioEliminato
                                                         : EConflittoRecord::MessaggioModificato,
                                   riga.Tipo);
    }

    QVector<QVariant> RileggiRiga(const TDelta &delta, const TDeltaRiga &riga) override
    {
        TXDatabase *db = FDs->FDataSet->SQLConnection();
        PreparaColonne();
        const bool sqlite = IsSQLite(db->TipoDataBase());
        QStringList parti;
        QVariantList valori;
        bool chiave = false;
        for (const TDeltaCampo &c : delta.Campi)
            chiave = chiave || c.Flags.testFlag(pfInKey);
        for (int i = 0; i < delta.Campi.size(); ++i) {
            const TDeltaCampo &c = delta.Campi[i];
            if (FColonne.value(i).isEmpty() || IsTipoBlob(c.Tipo) || (chiave && !c.Flags.testFlag(pfInKey)) ||
                (!chiave && !c.Flags.testFlag(pfInWhere)) ||
                c.Nome.compare(QLatin1String("ZEVRowVersion"), Qt::CaseInsensitive) == 0)
                continue;
            if (riga.Vecchi[i].isNull()) {
                parti << FColonne[i] + QStringLiteral(" IS NULL");
            } else {
                parti << FColonne[i] + QStringLiteral(" = ?");
                valori << ValorePerServer(riga.Vecchi[i], c.Tipo, sqlite, c.Nome);
            }
        }
        QStringList colonne;
        for (int i = 0; i < delta.Campi.size(); ++i)
            colonne << (FColonne.value(i).isEmpty() ? QStringLiteral("NULL") : FColonne[i]);
        const QString sql = QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                            FTabella + QStringLiteral(" WHERE ") + parti.join(QStringLiteral(" AND "));
        QSqlQuery q(db->Connessione());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw EDatabaseError(db->MessaggioErrore(QStringLiteral("la rilettura del record"), q.lastError()));
        for (const QVariant &v : valori)
            q.addBindValue(v);
        if (!q.exec())
            throw EDatabaseError(db->MessaggioErrore(QStringLiteral("la rilettura del record"), q.lastError()));
        QVector<QVariant> r;
        if (!q.next())
            return r;
        for (int i = 0; i < delta.Campi.size(); ++i)
            r << (FColonne.value(i).isEmpty() ? riga.Nuovi.value(i) : LeggiValore(q.value(i), delta.Campi[i].Tipo));
        return r;
    }

    const TDataSet *Sorgente() const override { return nullptr; }
    QString FUltimoSQL;

    // The kept statements go with the dataset's closing: the connection may close after it.
    void Rilascia() { FMantenute.clear(); }

private:
    struct TMantenuta {
        QString Sql;
        QSqlQuery Query;
        // What the engine holds bound, as the last run on the engine left it (empty: nothing known,
        // the driver ran it since): a text is bound in place, kept here until bound again.
        QVector<QVariant> Legati;
    };

    // Runs a kept statement on the engine, bound as the driver binds: a save repeats one text row
    // after row, and most of its values are those of the row before, which stay bound. False when
    // the driver must run it: a value the driver would turn into text, or a failure, whose message
    // the driver's run gives as it always did (a statement that failed wrote nothing).
    static bool EseguiSulMotore(TMantenuta &m, const QVariantList &valori, int &cambiate)
    {
        sqlite3_stmt *st = IstruzioneSQLite(m.Query);
        if (!st || sqlite3_bind_parameter_count(st) != valori.size() || sqlite3_stmt_busy(st))
            return false;
        for (const QVariant &v : valori)
            if (!NulloPerDriver(v) && !LegabileSulMotore(v.typeId()))
                return false;
        if (sqlite3_reset(st) != SQLITE_OK) {
            m.Legati.clear();
            return false;
        }
        const bool noti = m.Legati.size() == valori.size();
        if (!noti)
            m.Legati = QVector<QVariant>(valori.size());
        for (int i = 0; i < valori.size(); ++i) {
            const QVariant &v = valori[i];
            QVariant &legato = m.Legati[i];
            if (noti && StessoLegame(v, legato))
                continue;
            legato = v;
            // The kept copy holds the text for as long as it stays bound.
            const int r = LegaValore(st, i + 1, legato, SQLITE_STATIC);
            if (r != SQLITE_OK) {
                m.Legati.clear();
                return false;
            }
        }
        const int esito = sqlite3_step(st);
        if (esito != SQLITE_DONE) {
            sqlite3_reset(st);
            m.Legati.clear();
            return false;
        }
        cambiate = sqlite3_changes(sqlite3_db_handle(st));
        sqlite3_reset(st);
        return true;
    }
    // On the embedded engine the statements of a table's saves are kept, latest first: saving row by
    // row repeats a few texts, and preparing one costs more than running it.
    std::vector<TMantenuta> FMantenute;

    TMantenuta &Mantenuta(TXDatabase *db, const QString &sql)
    {
        constexpr size_t MaxMantenute = 4;
        sqlite3 *h = HandleSQLite(db->Connessione());
        const auto valida = [&](const TMantenuta &m) {
            sqlite3_stmt *st = IstruzioneSQLite(m.Query);
            return st && h && sqlite3_db_handle(st) == h && m.Sql == sql;
        };
        auto it = std::find_if(FMantenute.begin(), FMantenute.end(), valida);
        if (it == FMantenute.end()) {
            // A statement of a closed connection, or of another, goes with the new one.
            FMantenute.erase(std::remove_if(FMantenute.begin(), FMantenute.end(),
                                            [&](const TMantenuta &m) {
                                                sqlite3_stmt *st = IstruzioneSQLite(m.Query);
                                                return !st || sqlite3_db_handle(st) != h;
                                            }),
                             FMantenute.end());
            TMantenuta nuova{sql, QSqlQuery(db->Connessione()), {}};
            if (!nuova.Query.prepare(sql))
                throw EDatabaseError(
                    db->MessaggioErrore(QStringLiteral("il salvataggio delle modifiche"), nuova.Query.lastError()));
            if (FMantenute.size() >= MaxMantenute)
                FMantenute.pop_back();
            FMantenute.insert(FMantenute.begin(), std::move(nuova));
        } else if (it != FMantenute.begin()) {
            std::rotate(FMantenute.begin(), it, it + 1);
        }
        return FMantenute.front();
    }

    // The INSERT of the columns given, the same text as long as they and the table's columns stay:
    // a table saved row by row writes the same columns at every row.
    QString TestoInserimento(const QVarLengthArray<int, 64> &usate)
    {
        if (FInserimento.Generazione == FGenerazioneColonne && qsizetype(FInserimento.Colonne.size()) == usate.size() &&
            std::equal(usate.begin(), usate.end(), FInserimento.Colonne.begin()))
            return FInserimento.Sql;
        QStringList colonne, segni;
        for (int i : usate) {
            colonne << FColonne[i];
            segni << QStringLiteral("?");
        }
        QString sql = QStringLiteral("INSERT INTO ") + FTabella + QStringLiteral(" (") + colonne.join(QStringLiteral(", ")) +
                      QStringLiteral(") VALUES (") + segni.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (colonne.isEmpty())
            sql = QStringLiteral("INSERT INTO ") + FTabella + QStringLiteral(" DEFAULT VALUES");
        FInserimento = {FGenerazioneColonne, std::vector<int>(usate.begin(), usate.end()), sql};
        return sql;
    }

    // The table written to, and for each field its column there (empty: not written).
    void PreparaColonne()
    {
        TXDatabase *base = FDs->FDataSet->SQLConnection();
        // The same text, table and definitions as at the last save, and no handler to ask: the same
        // answer.
        const TTipoDataBase tipo = base ? base->TipoDataBase() : tdbSconosciuto;
        const auto stesseDefinizioni = [&] {
            if (FNote.Defs.size() != size_t(FDs->FieldDefs.Count()))
                return false;
            size_t i = 0;
            for (const TFieldDef &d : FDs->FieldDefs) {
                const TNote::TDef &n = FNote.Defs[i++];
                if (n.ReadOnly != d.ReadOnly || n.Hidden != d.Hidden || n.Nome != d.Name)
                    return false;
            }
            return true;
        };
        if (FColonneNote && !FDs->OnGetTableName && FNote.Db == base && FNote.Tipo == tipo &&
            FNote.Tabella == FDs->TabellaAggiornamento && FNote.Testo == FDs->CommandText() && stesseDefinizioni())
            return;
        FColonneNote = false;
        // Worked out apart and taken only whole: the INSERT's text stays while they stay the same.
        QString tabella = FDs->TabellaAggiornamento;
        TStringList origini;
        QString prima;
        TXDatabase *db = FDs->FDataSet->SQLConnection();
        try {
            const TAnalisiSelect r = AnalizzaSelect(db, FDs->CommandText(), origini);
            prima = r.PrimaTabella;
        } catch (const EXError &) {
        }
        if (tabella.isEmpty())
            tabella = prima;
        if (FDs->OnGetTableName)
            FDs->OnGetTableName(FDs, tabella);
        if (tabella.isEmpty())
            throw EDatabaseError(NomeDs(FDs) + QStringLiteral("Unable to resolve the table to update"));
        const QString tabellaNorm = db ? db->NormalizzaNomeTabella(tabella) : tabella;
        bool stella = false;
        for (int i = 0; i < origini.Count(); ++i)
            if (origini.Names(i).startsWith(QLatin1Char('*')) &&
                origini.ValueFromIndex(i).compare(tabellaNorm, Qt::CaseInsensitive) == 0)
                stella = true;
        if (origini.Count() == 0)
            stella = true;
        QStringList colonne;
        for (const TFieldDef &d : FDs->FieldDefs) {
            QString colonna;
            const QString origine = origini.Values(d.Name);
            if (!origine.isEmpty()) {
                const int p = origine.lastIndexOf(QLatin1Char('.'));
                if (p > 0 && origine.left(p).compare(tabellaNorm, Qt::CaseInsensitive) == 0)
                    colonna = origine.mid(p + 1);
            } else if (stella) {
                colonna = d.Name;
            }
            if (d.ReadOnly || d.Hidden)
                colonna.clear();
            colonne << colonna;
        }
        if (tabella != FTabella || colonne != FColonne) {
            FTabella = tabella;
            FColonne = colonne;
            ++FGenerazioneColonne;
        }
        if (!FDs->OnGetTableName) {
            FNote.Db = base;
            FNote.Tipo = tipo;
            FNote.Tabella = FDs->TabellaAggiornamento;
            FNote.Testo = FDs->CommandText();
            FNote.Defs.clear();
            for (const TFieldDef &d : FDs->FieldDefs)
                FNote.Defs.push_back({d.Name, d.ReadOnly, d.Hidden});
            FColonneNote = true;
        }
    }

    TXDataSet *FDs;
    bool FPropria = false;
    QString FTabella;
    QStringList FColonne;
    // What the columns were last worked out from.
    struct TNote {
        QPointer<TXDatabase> Db;
        TTipoDataBase Tipo = tdbSconosciuto;
        struct TDef {
            QString Nome;
            bool ReadOnly, Hidden;
        };
        std::vector<TDef> Defs;
        QString Tabella, Testo;
    };
    TNote FNote;
    bool FColonneNote = false;
    quint64 FGenerazioneColonne = 1;  // changes whenever the table and columns are worked out anew
    struct TInserimento {
        quint64 Generazione = 0;
        std::vector<int> Colonne;
        QString Sql;
    };
    TInserimento FInserimento;
};

// ---------------------------------------------------------------- the master link

class TXDataSet::TXSQLDataLink : public TDataLink {
public:
    explicit TXSQLDataLink(TXDataSet *ds) : FDs(ds) {}

protected:
    void ActiveChanged() override { Aggiorna(); }
    void RecordChanged(TField *campo) override
    {
        if (!campo)
            Aggiorna();
    }
    void DataSetScrolled(int) override { Aggiorna(); }

private:
    void Aggiorna()
    {
        if (FDs->Active() && !FDs->FChiudoIO)
            FDs->AggiornaDettaglio();
    }
    TXDataSet *FDs;
};

// ---------------------------------------------------------------- TXDataSet

TXDataSet::TXDataSet(QObject *owner)
    : TXCustomClientDataSet(owner), FDataSet(new TXSQLDataSet(this)), FProviderSQL(new TProviderSQL(this)),
      FInternalDataLink(new TXSQLDataLink(this)), FOrderIndexes(new TXDataSetOrderIndexes(this)),
      FGridFilters(new TXFilters())
{
    FDataSet->setObjectName(QStringLiteral("DataSet"));
    SetProvider(FProviderSQL.get());
    OnUpdateData = [this](TXCustomClientDataSet *, TDelta &delta) {
        if (OnProviderUpdateData)
            OnProviderUpdateData(this, delta);
        // The row version is the server's: never written, never used to find the row.
        const int i = delta.IndiceCampo(QStringLiteral("ZEVRowVersion"));
        if (i >= 0)
            delta.Campi[i].Flags &= ~(TProviderFlags(pfInUpdate) | pfInWhere);
    };
}

TXDataSet::~TXDataSet()
{
    FInternalDataLink->SetDataSource(nullptr);
    ChiudiInDistruzione();
    if (TXDatabase *db = Database())
        db->RimuoviDataset(this);
}

void TXDataSet::SetDatabaseName(const QString &nome)
{
    if (Active() && ZEVSession().GetDatabase(nome) != Database())
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Cannot perform this operation on an open dataset"));
    FDataBaseName = nome;
    FDataSet->SetSQLConnection(ZEVSession().GetDatabase(nome));
}

TXDatabase *TXDataSet::Database() const { return FDataSet->SQLConnection(); }

void TXDataSet::SetDatabase(TXDatabase *db)
{
    if (Active() && db != Database())
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Cannot perform this operation on an open dataset"));
    FDataSet->SetSQLConnection(db);
    FDataBaseName = db ? db->DatabaseName() : QString();
}

void TXDataSet::SetDataSource(TDataSource *master)
{
    FMasterSource = master;
    FDataSet->DataSource = master;
    FInternalDataLink->SetDataSource(master);
}

bool TXDataSet::UsaDataNullaLocale() const { return Database() && Database()->TipoDataBase() == tdbLocale; }

bool TXDataSet::FiltraAColonne(const std::vector<int> &candidati, std::vector<int> &vista)
{
    return FGridFilters->FiltraAColonne(
        this, [this](int n) -> const std::vector<qint64> & { return ColonnaIntera(n); }, candidati, vista);
}

void TXDataSet::DoFilterRecord(TDataSet *, bool &accetta)
{
    // The stored record under test is read in place where a filter can.
    accetta = FGridFilters->IsValidFilter(BufferAttivo().Riga, Layout());
}

void TXDataSet::InternalOpen()
{
    FGridFilters->Clear();
    if (!FDataBaseName.isEmpty())
        FDataSet->SetSQLConnection(ZEVSession().GetDatabase(FDataBaseName));
    if (FStreamLoading || FCaricamentoDaStream) {
        TXCustomClientDataSet::InternalOpen();
    } else {
        SetProvider(ProviderLettura());
        // Parameters still unbound take the master's fields of the same name (null on an empty master).
        FParametriLegatiDalMaster.clear();
        TDataSet *master = FMasterSource ? FMasterSource->DataSet() : nullptr;
        if (master)
            for (TParam &p : FDataSet->Params)
                if (!p.Bound)
                    if (TField *f = master->FindField(p.Name)) {
                        const bool vuoto = !master->Active() || (master->RecordCount() == 0 && master->State() != dsInsert);
                        p.DataType = f->DataType();
                        p.SetValue(vuoto ? QVariant() : f->AsVariant());
                        FParametriLegatiDalMaster << p.Name;
                    }
        try {
            TXCustomClientDataSet::InternalOpen();
        } catch (...) {
            for (const QString &n : FParametriLegatiDalMaster)
                if (TParam *p = FDataSet->Params.FindParam(n)) {
                    p->Clear();
                    p->Bound = false;
                }
            throw;
        }
        for (const QString &n : FParametriLegatiDalMaster)
            if (TParam *p = FDataSet->Params.FindParam(n)) {
                p->Clear();
                p->Bound = false;
            }
    }
    if (TXDatabase *db = Database())
        db->RegistraDataset(this);
}

void TXDataSet::InternalClose()
{
    TXCustomClientDataSet::InternalClose();
    FProviderSQL->Rilascia();
    if (TXDatabase *db = Database())
        db->RimuoviDataset(this);
    if (FOrderIndexes->Trova(IndexName()))
        SetIndexName(QString());
    FOrderIndexes->Clear();
    if (!FChiudoIO)
        FValoriMaster.Clear();
}

void TXDataSet::InternalCancel() { TXCustomClientDataSet::InternalCancel(); }

void TXDataSet::SostituisciRigheLette(const QVector<QVector<QVariant>> &righe)
{
    // What a closing drops.
    FGridFilters->Clear();
    if (FOrderIndexes->Trova(IndexName()))
        SetIndexName(QString());
    FOrderIndexes->Clear();
    if (!FChiudoIO)
        FValoriMaster.Clear();
    SostituisciRighe(righe);
    // What an opening does after reading: the state changes the controls hear of when enabled again.
    if (ControlsDisabled())
        FCambioStatoInSospeso = true;
    SetBofEof(true, RecordCount() == 0);
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
    if (!IsEmpty())
        DoAfterScroll();
}

TXProvider *TXDataSet::ProviderLettura() { return FProviderSQL.get(); }

void TXDataSet::DoOnNewRecord()
{
    // A new detail row belongs to the master's current record.
    TDataSet *master = FMasterSource ? FMasterSource->DataSet() : nullptr;
    if (master && master->Active() && master->RecordCount() > 0)
        for (const QString &c : DividiNomiCampi(FMasterFields))
            if (TField *f = FindField(c))
                if (TField *m = master->FindField(c))
                    f->SetAsVariant(m->AsVariant());
    TXCustomClientDataSet::DoOnNewRecord();
}

void TXDataSet::AggiornaDettaglio()
{
    TDataSet *master = FMasterSource ? FMasterSource->DataSet() : nullptr;
    if (!master)
        return;
    DisableControls();
    try {
        const QStringList campi = DividiNomiCampi(FMasterFields);
        if (master->Active() && master->State() != dsSetKey) {
            TStringList valori;
            for (const QString &c : campi)
                valori.Add(master->FieldByName(c)->AsString());
            if (FValoriMaster.Count() == 0 || !(valori == FValoriMaster)) {
                FChiudoIO = true;
                try {
                    Close();
                } catch (...) {
                    FChiudoIO = false;
                    throw;
                }
                FChiudoIO = false;
                Open();
                FValoriMaster = valori;
            }
        } else {
            FValoriMaster.Clear();
            for (const QString &c : campi) {
                TField *f = master->FindField(c);
                FValoriMaster.Add(f ? f->AsString() : QString());
            }
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

TXDatasetSortType TXDataSet::SortBy(TField *campo)
{
    if (!campo || campo->FieldKind() != fkData || campo->IsBlob() || campo->DataType() == ftVariant ||
        campo->DataType() == ftBytes || campo->DataType() == ftVarBytes)
        return dstNone;
    DisableControls();
    TXDatasetSortType nuovo = dstAscending;
    if (SortFieldName().compare(campo->FieldName(), Qt::CaseInsensitive) == 0 && SortType() == dstAscending)
        nuovo = dstDescending;
    try {
        SetIndexName(FOrderIndexes->Indice(campo->FieldName(), nuovo));
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    return nuovo;
}

QString TXDataSet::SortFieldName() const
{
    if (!IndexFieldNames().isEmpty())
        return IndexFieldNames();
    if (const TXDataSetOrderIndex *i = FOrderIndexes->Trova(IndexName()))
        return i->FFieldName;
    return QString();
}

TXDatasetSortType TXDataSet::SortType() const
{
    if (!IndexFieldNames().isEmpty())
        return dstAscending;
    if (const TXDataSetOrderIndex *i = FOrderIndexes->Trova(IndexName()))
        return i->FSortType;
    return dstNone;
}

void TXDataSet::CopiaDatiDa(TXDataSet *altro)
{
    if (Active() && ChangeCount() > 0)
        throw EXError(QStringLiteral("Il dataset di destinazione è in corso di modifica. Impossibile copiare i record "
                                     "da un'altro dataset."));
    const QByteArray dati = altro->Dati();
    FStreamLoading = true;
    try {
        SetDati(dati);
    } catch (...) {
        FStreamLoading = false;
        throw;
    }
    FStreamLoading = false;
}

void TXDataSet::LoadFromFile(const QString &file)
{
    FStreamLoading = true;
    try {
        TXCustomClientDataSet::LoadFromFile(file);
    } catch (...) {
        FStreamLoading = false;
        throw;
    }
    FStreamLoading = false;
}

void TXDataSet::ScattaIstantanea()
{
    FXStream = Active() ? Dati() : QByteArray();
    FXRecNo = Active() ? RecNo() : -1;
}

void TXDataSet::RipristinaIstantanea()
{
    if (FXStream.isEmpty())
        return;
    FStreamLoading = true;
    try {
        SetDati(FXStream);
    } catch (...) {
        FStreamLoading = false;
        throw;
    }
    FStreamLoading = false;
    try {
        if (FXRecNo > 0 && FXRecNo <= RecordCount())
            SetRecNo(FXRecNo);
        if (FXEditing)
            Edit();
    } catch (...) {
        // the data is back; the position and the edit mode are a courtesy
    }
}

void TXDataSet::ScartaIstantanea()
{
    FXStream.clear();
    FXRecNo = -1;
    FXEditing = false;
}

void TXAfterOpenObj::SQLDataSetAfterOpen(TFieldDefs &defs)
{
    for (int i = 0; i < defs.Count(); ++i)
        if (IsColonnaSistemaWeb(defs[i].Name)) {
            defs[i].Hidden = true;
            defs[i].ProviderFlags |= pfHidden;
        }
}

void XAllineaDimensioniCampi(TDataSet *ds)
{
    try {
        TXDatabase *db = nullptr;
        if (auto *x = dynamic_cast<TXDataSet *>(ds))
            db = x->Database();
        else if (auto *q = dynamic_cast<TXSQLDataSet *>(ds))
            db = q->SQLConnection();
        for (const TFieldDef &d : ds->FieldDefs) {
            TField *f = ds->FindField(d.Name);
            if (!f || f->FieldKind() != fkData || !(d.DataType == ftWideString || d.DataType == ftString) ||
                f->Size() == d.Size)
                continue;
            if (db && db->AvvisaSize())
                MostraAvviso(QStringLiteral("Size mismatch for field '%1', expecting: %2 actual: %3")
                                 .arg(f->FieldName())
                                 .arg(f->Size())
                                 .arg(d.Size));
            f->SetSize(d.Size);
        }
    } catch (const std::exception &) {
        // a failure here leaves the sizes as they were
    }
}

void XDisattivaTraslitterazione(TDataSet *ds)
{
    for (TField *f : ds->Fields()) {
        if (auto *s = dynamic_cast<TXStringField *>(f))
            s->Transliterate = false;
        else if (auto *m = dynamic_cast<TXMemoField *>(f))
            m->Transliterate = false;
    }
}

void TXDataSet::DoBeforeOpen() { DataEvents().DoBeforeOpen(this); TXCustomClientDataSet::DoBeforeOpen(); }
void TXDataSet::DoAfterOpen()
{
    XAllineaDimensioniCampi(this);
    XDisattivaTraslitterazione(this);
    DataEvents().DoAfterOpen(this);
    TXCustomClientDataSet::DoAfterOpen();
}
void TXDataSet::DoBeforeClose() { DataEvents().DoBeforeClose(this); TXCustomClientDataSet::DoBeforeClose(); }
void TXDataSet::DoAfterClose() { DataEvents().DoAfterClose(this); TXCustomClientDataSet::DoAfterClose(); }
void TXDataSet::DoBeforeInsert() { DataEvents().DoBeforeInsert(this); TXCustomClientDataSet::DoBeforeInsert(); }
void TXDataSet::DoAfterInsert() { DataEvents().DoAfterInsert(this); TXCustomClientDataSet::DoAfterInsert(); }
void TXDataSet::DoBeforeEdit() { DataEvents().DoBeforeEdit(this); TXCustomClientDataSet::DoBeforeEdit(); }
void TXDataSet::DoAfterEdit() { DataEvents().DoAfterEdit(this); TXCustomClientDataSet::DoAfterEdit(); }
void TXDataSet::DoBeforePost() { DataEvents().DoBeforePost(this); TXCustomClientDataSet::DoBeforePost(); }
void TXDataSet::DoAfterPost() { DataEvents().DoAfterPost(this); TXCustomClientDataSet::DoAfterPost(); }
void TXDataSet::DoBeforeCancel() { DataEvents().DoBeforeCancel(this); TXCustomClientDataSet::DoBeforeCancel(); }
void TXDataSet::DoAfterCancel() { DataEvents().DoAfterCancel(this); TXCustomClientDataSet::DoAfterCancel(); }
void TXDataSet::DoBeforeDelete() { DataEvents().DoBeforeDelete(this); TXCustomClientDataSet::DoBeforeDelete(); }
void TXDataSet::DoAfterDelete() { DataEvents().DoAfterDelete(this); TXCustomClientDataSet::DoAfterDelete(); }
void TXDataSet::DoBeforeRefresh() { DataEvents().DoBeforeRefresh(this); TXCustomClientDataSet::DoBeforeRefresh(); }
void TXDataSet::DoAfterRefresh() { DataEvents().DoAfterRefresh(this); TXCustomClientDataSet::DoAfterRefresh(); }
void TXDataSet::DoBeforeScroll() { DataEvents().DoBeforeScroll(this); TXCustomClientDataSet::DoBeforeScroll(); }
void TXDataSet::DoAfterScroll() { DataEvents().DoAfterScroll(this); TXCustomClientDataSet::DoAfterScroll(); }

// ---------------------------------------------------------------- TXDataSource

void TXDataSource::Loaded(QObject *radice)
{
    if (DataSet() || !KDataSet.contains(QLatin1Char('.')) || !radice)
        return;
    const int p = KDataSet.indexOf(QLatin1Char('.'));
    const QString modulo = KDataSet.left(p);
    const QString nome = KDataSet.mid(p + 1).left(256);
    QObject *m = radice->objectName() == modulo ? radice : radice->findChild<QObject *>(modulo);
    if (!m)
        return;
    if (auto *ds = dynamic_cast<TDataSet *>(m->findChild<QObject *>(nome)))
        SetDataSet(ds);
}

// ---------------------------------------------------------------- TXDatabase::ApplicaModifiche

void TXDatabase::ApplicaModifiche(const QList<TXDataSet *> &datasets)
{
    StartTransaction();
    try {
        for (int i = datasets.size() - 1; i >= 0; --i) {
            TXDataSet *ds = datasets[i];
            ds->ScartaIstantanea();
            bool inModifica = false;
            if (ds->State() == dsEdit || ds->State() == dsInsert) {
                inModifica = true;
                ds->Post();
            }
            ds->ScattaIstantanea();
            ds->FXEditingPubblico(inModifica);
        }
        for (TXDataSet *ds : datasets) {
            if (!ds->Active() || ds->ChangeCount() == 0)
                continue;
            ds->SetLastError(QString());
            const bool proprio = !ds->OnReconcileError;
            if (proprio)
                ds->OnReconcileError = [ds](TXCustomClientDataSet *, const EXError &e, TUpdateKind,
                                            TReconcileAction &azione) {
                    ds->SetLastError(e.Message());
                    azione = raAbort;
                };
            int errori = 0;
            try {
                errori = ds->ApplyUpdates(0);
            } catch (...) {
                if (proprio)
                    ds->OnReconcileError = nullptr;
                throw;
            }
            if (proprio)
                ds->OnReconcileError = nullptr;
            if (errori > 0) {
                const QString errore = ds->LastError().isEmpty()
                                           ? QStringLiteral("Errore inatteso: non è stato possibile determinare la causa.")
                                           : ds->LastError();
                throw EXError(ds->objectName() + QStringLiteral("\r\r") +
                              QStringLiteral("Errore in salvataggio modifiche database: ") + QLatin1Char('\r') + errore);
            }
        }
        Commit();
        for (TXDataSet *ds : datasets)
            ds->ScartaIstantanea();
    } catch (...) {
        if (InTransaction()) {
            try {
                Rollback();
            } catch (...) {
            }
        }
        for (TXDataSet *ds : datasets) {
            try {
                ds->RipristinaIstantanea();
            } catch (...) {
            }
            ds->ScartaIstantanea();
        }
        throw;
    }
}
