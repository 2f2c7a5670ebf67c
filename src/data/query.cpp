/*
 * Runs SQL queries and stored procedures as datasets. TXQuery keeps its SQL as lines and joins
 * them into the command text; on opening it adapts the text to the server, fills unbound
 * parameters from the master, then links its columns to the table dictionary for their labels.
 * TXStoredProc takes its rows from a provider that runs the procedure, either as a registered
 * function on SQLite or as an ODBC call elsewhere. In both, a database name, when set, decides the
 * connection, and date parameters become time stamps before a direct execution.
 */
#include "data/query.h"

#include "base/errori.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/errori_db.h"
#include "data/filtri_griglia.h"
#include "data/procedure_sqlite.h"
#include "data/sql_testo.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
QString NomeDs(const QObject *o) { return o->objectName().isEmpty() ? QString() : o->objectName() + QStringLiteral(": "); }

// Date and date-time parameters go to the server as time stamps, bound or not as they were.
void ParametriDataComeTimeStamp(TParams &params)
{
    for (TParam &p : params)
        if (p.DataType == ftDate || p.DataType == ftDateTime)
            p.DataType = ftTimeStamp;
}

// A value of a procedure's result set as the client dataset holds it: dates as day counts.
QVariant ValoreColonna(const QVariant &v, TFieldType tipo)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (IsTipoData(tipo)) {
        if (v.typeId() == QMetaType::QDateTime)
            return DataDaQDateTime(v.toDateTime());
        if (v.typeId() == QMetaType::QDate)
            return DataDaQDate(v.toDate());
        // A function registered for SQLite may already give a day count, which passes through as a
        // number.
        return v.toDouble();
    }
    return v;
}

// The size is set for plain texts alone. A length of 50 gives ftWideString of 50, one of 8000
// gives a memo, and an unknown length (zero or negative) gives ftWideString of 255.
TFieldType TipoColonna(const QSqlField &f, int &size)
{
    size = 0;
    switch (f.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort: return ftSmallint;
    case QMetaType::Int:
    case QMetaType::UInt: return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ftLargeint;
    case QMetaType::Double: return ftFloat;
    case QMetaType::QDateTime:
    case QMetaType::QDate: return ftTimeStamp;
    case QMetaType::QByteArray: return ftBlob;
    case QMetaType::Bool: return ftBoolean;
    default:
        if (f.length() > 4000)
            return ftWideMemo;
        size = f.length() > 0 ? f.length() : 255;
        return ftWideString;
    }
}

// A parameter's value as the ODBC driver binds it: a null carries its type, since the driver
// sizes its buffer from the value.
QVariant ValoreDaLegare(const TParam &p)
{
    const QVariant v = p.Value();
    const bool nullo = !v.isValid() || v.isNull();
    if (v.typeId() == QMetaType::QString)
        ControllaCarattereNullo(v.toString(), p.Name);
    // The value's own type counts beside the declared one: a QDate held by a parameter of another
    // type is still bound as a date-time, at midnight. What remains after both type checks is
    // taken as a day count.
    if (IsTipoData(p.DataType) || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
        if (nullo)
            return QVariant(QMetaType(QMetaType::QDateTime));
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        return QDateTimeDaData(v.toDouble());
    }
    switch (p.DataType) {
    case ftBoolean: return nullo ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v.toBool() ? 1 : 0);
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: return nullo ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v.toInt());
    case ftLargeint: return nullo ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(v.toLongLong());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftSingle: return nullo ? QVariant(QMetaType(QMetaType::Double)) : QVariant(v.toDouble());
    default: break;
    }
    // Numbers, booleans and dates have returned above, so this concerns texts and the remaining
    // types. The 254 blanks take the place of the parameter's own value, which is not sent; an
    // input-output parameter falls through and sends its own.
    if (p.ParamType == ptOutput) {
        // The driver's buffer for an output text is as long as the text bound in.
        return QVariant(QString(254, QLatin1Char(' ')));
    }
    return nullo ? QVariant(QMetaType(QMetaType::QString)) : v;
}
}  // namespace

// ---------------------------------------------------------------- TXQuery

TXQuery::TXQuery(QObject *owner) : TXDataSet(owner) { SetReadOnly(true); }

TXQuery::~TXQuery() = default;

void TXQuery::SetSQL(const QStringList &righe)
{
    if (Active())
        Close();
    FSQL = righe;
    AggiornaTestoComando();
}

void TXQuery::SetSQL(const QString &testo)
{
    TStringList righe;
    righe.SetText(testo);
    SetSQL(righe.Lista());
}

void TXQuery::AggiungiSQL(const QString &riga)
{
    if (Active())
        Close();
    FSQL.append(riga);
    AggiornaTestoComando();
}

// FSQL is the source and the command text is derived from it, so every change to the lines must
// end here.
void TXQuery::AggiornaTestoComando() { SetCommandText(FSQL.join(QLatin1Char('\n'))); }

// Values are copied before the text changes and put back by name afterwards; a parameter missing
// from the new text loses its value. Unlike SetSQL it does not close the dataset, which lets
// InternalOpen call it halfway through an opening.
void TXQuery::SostituisciSQL(const QStringList &righe)
{
    const TParams copia = Params();
    FSQL = righe;
    AggiornaTestoComando();
    Params().AssignValues(copia);
}

void TXQuery::ImpostaSQL(const QString &where, const QString &orderBy)
{
    if (Active())
        throw EXError(QStringLiteral("Impossibile impostare l'SQL per una query aperta!"));
    QStringList righe;
    EspandiXSQL(FXSQL, righe, where, orderBy);
    SostituisciSQL(righe);
}

// Gives null for an unknown name, where the method of the same name in TParams raises an error.
TParam *TXQuery::ParamByName(const QString &nome) { return Params().FindParam(nome); }

int TXQuery::ExecSQL()
{
    TXSQLDataSet *ds = InternalDataSet();
    if (!DatabaseName().isEmpty())
        ds->SetSQLConnection(ZEVSession().GetDatabase(DatabaseName()));
    // Must come before the execution, and the change of type stays in the parameters afterwards.
    ParametriDataComeTimeStamp(Params());
    SetRowsAffected(ds->ExecSQL());
    return RowsAffected();
}

// ---------------------------------------------------------------- counting

QString TXQuery::SQLConteggio(const QString &sql)
{
    // "SELECT A, B FROM T WHERE A > 1 ORDER BY B" becomes "SELECT COUNT( * ) FROM T WHERE A > 1":
    // all before the first "FROM " is replaced, and the tail is cut at the sorting clause. A text
    // with no "FROM " gives an empty string, which the caller reads as not countable.
    const qsizetype da = sql.indexOf(QLatin1String("FROM "), 0, Qt::CaseInsensitive);
    if (da < 0)
        return QString();
    QString testo = QStringLiteral("SELECT COUNT( * ) ") + sql.mid(da);
    for (const QLatin1String taglio : {QLatin1String("GROUP BY "), QLatin1String("ORDER BY ")}) {
        const qsizetype p = testo.indexOf(taglio, 0, Qt::CaseInsensitive);
        if (p >= 0)
            testo.truncate(p);
    }
    while (!testo.isEmpty() && testo.back().isSpace())
        testo.chop(1);
    return testo;
}

// Counts through a separate dataset, so the rows and position of this query are not touched. Every
// failure, from an uncountable text to a server error, ends as -1, meaning unknown, and raises
// nothing.
int TXQuery::ContaDalServer()
{
    const QString testo = SQLConteggio(CommandText());
    if (testo.isEmpty())
        return -1;
    try {
        TXSQLDataSet conteggio(this);
        conteggio.SetSQLConnection(Database());
        conteggio.SetCommandText(testo);
        // Values are matched by name to the parameters of the shortened text, so those used only
        // in the part cut away are left out.
        conteggio.Params.AssignValues(Params());
        conteggio.Open();
        const QVariant v = conteggio.FieldCount() > 0 ? conteggio.Fields().first()->AsVariant() : QVariant();
        conteggio.Close();
        return v.isNull() ? -1 : v.toInt();
    } catch (...) {
        return -1;
    }
}

int TXQuery::XGetRecordCount()
{
    const int conteggio = TXDataSet::RecordCount();
    if (!Active() || conteggio >= 0)
        return conteggio;
    // The server is asked once per opening and the answer kept, since InternalOpen resets it. A
    // failed count stays negative, so the next call tries again.
    if (FXRecordCount < 0)
        FXRecordCount = ContaDalServer();
    return FXRecordCount;
}

// Sends no statement of its own: it gives the server's count once XGetRecordCount has obtained
// one, and the base count until then.
int TXQuery::RecordCount() const
{
    if (Active() && FXRecordCount >= 0)
        return FXRecordCount;
    return TXDataSet::RecordCount();
}

// ---------------------------------------------------------------- the rewrite for DB2 and Oracle

bool TXQuery::RiscriviPerDB2Oracle(QStringList &righe)
{
    // Works on each line by itself and reports whether anything changed, so that InternalOpen
    // replaces the SQL only when it must.
    bool cambiato = false;
    for (QString &riga : righe) {
        const QString prima = riga;
        // Work tables of the local database begin "t_".
        for (qsizetype i = 0; i < riga.size(); ++i)
            if (riga[i] == QLatin1Char('_') && (i == 0 || riga[i - 1] == QLatin1Char(' '))) {
                // "FROM _LAVORO" becomes "FROM t_LAVORO"; the underscore in "MIA_TAB" follows a
                // letter and stays.
                riga.insert(i, QLatin1Char('t'));
                ++i;
            }
        // Index hints: "IDX" and the index name after it.
        for (qsizetype p = riga.indexOf(QLatin1String("IDX "), 0, Qt::CaseInsensitive); p >= 0;
             p = riga.indexOf(QLatin1String("IDX "), 0, Qt::CaseInsensitive)) {
            // "FROM A IDX IX1 WHERE" becomes "FROM A WHERE": the marker goes together with the
            // word after it. When the hint ends the line nothing follows it. Each turn removes one
            // marker, so the loop comes to an end.
            QString resto = riga.mid(p + 4).trimmed();
            const qsizetype blank = resto.indexOf(QLatin1Char(' '));
            resto = blank < 0 ? QString() : resto.mid(blank + 1);
            riga = riga.left(p) + resto;
        }
        // The longer words go first: removing "OPT" before them would leave a stray "I" or "F" in
        // the line.
        riga.remove(QLatin1String("OPTI"), Qt::CaseInsensitive);
        riga.remove(QLatin1String("OPTF"), Qt::CaseInsensitive);
        riga.remove(QLatin1String("OPT"), Qt::CaseInsensitive);
        // Date literals #mm/dd/yyyy# become 'dd/mm/yyyy'.
        for (qsizetype p = riga.indexOf(QLatin1Char('#')); p >= 0; p = riga.indexOf(QLatin1Char('#'))) {
            const QString resto = riga.mid(p + 1).trimmed();
            QString data;
            QString coda;
            if (resto.startsWith(QLatin1Char('#'))) {
                // An empty literal "##" becomes '01/01/1900'.
                data = QStringLiteral("01/01/1900'");
                coda = resto.mid(1);
            } else {
                // The parts are cut by position, so month and day need two digits each:
                // "03/25/2024#" gives "25/" + "03/" + "2024", that is '25/03/2024' once the
                // opening quote is added below. Without a closing "#" the text goes on after the
                // tenth character.
                data = resto.mid(3, 3) + resto.left(3) + resto.mid(6, 4) + QLatin1Char('\'');
                const qsizetype chiusura = resto.indexOf(QLatin1Char('#'));
                coda = chiusura >= 0 ? resto.mid(chiusura + 1) : resto.mid(10);
            }
            riga = riga.left(p) + QLatin1Char('\'') + data + coda;
        }
        riga.replace(QLatin1Char('"'), QLatin1Char('\''));
        riga.replace(QLatin1String(" DBO."), QLatin1String(" "), Qt::CaseInsensitive);
        if (riga != prima)
            cambiato = true;
    }
    return cambiato;
}

// ---------------------------------------------------------------- opening

void TXQuery::InternalOpen()
{
    // A dataset being loaded from a stream skips the rewrite, the master's values and the
    // clipboard copy, and goes straight to the base opening. The steps after the branch apply to
    // both cases.
    if (!FCaricamentoDaStream) {
        TXDatabase *db = DatabaseName().isEmpty() ? Database() : ZEVSession().GetDatabase(DatabaseName());
        if (db && (db->TipoDataBase() == tdbDB2 || db->TipoDataBase() == tdbOracle)) {
            // The rewrite works on a copy, so FSQL changes only through SostituisciSQL, which also
            // keeps the parameter values already set.
            QStringList righe = FSQL;
            if (RiscriviPerDB2Oracle(righe))
                SostituisciSQL(righe);
        }
        // Parameters left unbound read the master's fields of the same name, and stay unbound so
        // that the next open reads the master anew.
        if (TDataSet *master = MasterSource() ? MasterSource()->DataSet() : nullptr)
            for (TParam &p : Params())
                if (!p.Bound) {
                    const TField *f = master->FieldByName(p.Name);
                    // Giving the type first stops SetValue from inferring one, so a null in the
                    // master still carries its field's type.
                    p.DataType = f->DataType();
                    p.SetValue(f->AsVariant());
                    p.Bound = false;
                }
        try {
            TXDataSet::InternalOpen();
        } catch (...) {
            // The statement is left for the user to examine; the error goes on as it is.
            Ui().ScriviAppunti(CommandText());
            throw;
        }
    } else {
        TXDataSet::InternalOpen();
    }
    // The order matters: the count kept from an earlier opening is dropped, then the dictionary is
    // built, since it may need the columns that the opening has just made known, and the labels
    // come last because they are read from the dictionary.
    FXRecordCount = -1;
    CostruisciDizionario();
    ApplicaEtichette();
}

void TXQuery::CreateFields()
{
    if (!HaCampiPersistenti()) {
        TXDataSet::CreateFields();
        return;
    }
    // Columns the form did not declare still travel with the row, hidden from the user.
    CreaCampiMancanti(false);
}

void TXQuery::ApplicaEtichette()
{
    for (TField *f : Fields()) {
        // A label equal to the field name counts as not set, so one given by the form is left
        // alone.
        if (f->DisplayLabel() != f->FieldName())
            continue;
        const auto it = FListaCampi.constFind(f->FieldName().toUpper());
        if (it == FListaCampi.constEnd())
            continue;
        if (const TXRigoTabDef *rigo = it->Tabella->GetCampo(it->Colonna))
            if (!rigo->Etichetta().isEmpty())
                f->SetDisplayLabel(rigo->Etichetta());
    }
}

// ---------------------------------------------------------------- the field dictionary

void TXQuery::CaricaDizionario() { CostruisciDizionario(); }

void TXQuery::CostruisciDizionario()
{
    if (!UsaDizionario)
        return;
    // TestaSQL gives the part of the statement that the dictionary depends on. While it is
    // unchanged, opening again costs no new analysis.
    const QString testa = TestaSQL(CommandText());
    // A new WHERE or ORDER BY keeps the dictionary.
    if (FInizializzata && testa == FSaveNome)
        return;

    struct TColonna {
        QString Nome;
        QString Origine;
    };
    QList<TColonna> colonne;
    bool dichiarati = false;
    // Declared data fields are preferred because they can carry an Origin that names table and
    // column. Without them the column names come from FieldDefs, with no origin, and the SQL
    // analysis has to supply it.
    if (!DefaultFields())
        for (const TField *f : Fields())
            if (f->FieldKind() == fkData)
                dichiarati = true;
    if (dichiarati) {
        for (const TField *f : Fields())
            if (f->FieldKind() == fkData)
                colonne.append({f->FieldName(), f->Origin()});
    } else if (Active()) {
        for (const TFieldDef &d : FieldDefs)
            colonne.append({d.Name, QString()});
    } else {
        // FInizializzata is not set here, so the opening that makes the columns known builds the
        // dictionary.
        return;  // the columns are not known before the first open
    }

    FListaCampi.clear();
    TXDatabase *db = Database();
    if (!db)
        return;
    TStringList origini;
    try {
        AnalizzaSelect(db, CommandText(), origini);
    } catch (const EXError &) {
        // An analysis that fails is not an error for the query: fields with an Origin are still
        // resolved, the others get no entry.
        origini.Clear();
    }
    QStringList stelle;
    // A name beginning with "*" marks a table whose columns are all selected; its value is the
    // table name, tried further down for columns that have no entry of their own.
    for (int i = 0; i < origini.Count(); ++i)
        if (origini.Names(i).startsWith(QLatin1Char('*')))
            stelle << origini.ValueFromIndex(i);
    // A table name the dictionary refuses simply gives no entries.
    auto definizione = [db](const QString &tabella) -> std::shared_ptr<TXTabellaDef> {
        try {
            return db->GetTabellaDef(tabella, QStringLiteral(".deft"));
        } catch (const EXError &) {
            return nullptr;
        }
    };

    for (const TColonna &c : colonne) {
        QString tabella;
        QString colonna;
        const QStringList parti = c.Origine.split(QLatin1Char('.'));
        // The last two parts are used, so "dbo.CLIENTI.CODICE" gives table "CLIENTI" and column
        // "CODICE".
        if (parti.size() >= 2) {
            tabella = parti.at(parti.size() - 2);
            colonna = parti.last();
        } else {
            const int i = origini.IndexOfName(c.Nome);
            if (i >= 0 && !origini.Names(i).startsWith(QLatin1Char('*'))) {
                const QString sorgente = origini.ValueFromIndex(i);
                // Splitting at the last dot keeps a prefix with the table: "dbo.CLIENTI.CODICE"
                // gives "dbo.CLIENTI" and "CODICE". An expression with no dot, or with nothing
                // before it, leaves both names empty and is skipped below.
                const qsizetype punto = sorgente.lastIndexOf(QLatin1Char('.'));
                if (punto > 0) {
                    tabella = sorgente.left(punto);
                    colonna = sorgente.mid(punto + 1);
                }
            } else {
                // The tables are tried in the order of the analysis, and the first whose
                // definition has the column wins.
                for (const QString &s : stelle) {
                    const auto def = definizione(s);
                    if (def && def->GetCampo(c.Nome)) {
                        tabella = s;
                        colonna = c.Nome;
                        break;
                    }
                }
            }
        }
        if (tabella.isEmpty() || colonna.isEmpty())
            continue;
        const auto def = definizione(tabella);
        const QString chiave = c.Nome.toUpper();
        // Keys are in upper case, as the lookups expect, and the first of two columns with the
        // same name keeps its entry. The entry shares ownership of the definition, which keeps
        // alive the plain pointer given out by DefinizioneCampo.
        if (def && def->GetCampo(colonna) && !FListaCampi.contains(chiave))
            FListaCampi.insert(chiave, TVoceDizionario{def, colonna});
    }
    // Set at the end, even when no column was resolved, so that the same statement is not analysed
    // at each opening.
    FInizializzata = true;
    FSaveNome = testa;
}

// For a column renamed in the SELECT, the second argument receives the name used in the table's
// definition. With no entry it receives the field name unchanged and the result is null.
const TXTabellaDef *TXQuery::DefinizioneCampo(const QString &campo, QString &nomeInDefinizione)
{
    const auto it = FListaCampi.constFind(campo.toUpper());
    if (it == FListaCampi.constEnd()) {
        nomeInDefinizione = campo;
        return nullptr;
    }
    nomeInDefinizione = it->Colonna;
    return it->Tabella.get();
}

// ---------------------------------------------------------------- TXStoredProc

// Reads the procedure's result set; changes go back through the dataset's own provider.
class TXStoredProc::TProviderProcedura : public TXProvider {
public:
    TProviderProcedura(TXStoredProc *sp, TXProvider *base) : FSp(sp), FBase(base) {}

    void LeggiDati(TFieldDefs &defs, const std::function<void(const QVariant *)> &riga) override
    {
        TRisultato r;
        FSp->EseguiProcedura(r, true);
        defs = r.Colonne;
        // The definitions are adjusted before any row is converted, because ValoreColonna goes by
        // their final types.
        TXAfterOpenObj::SQLDataSetAfterOpen(defs);
        QVector<QVariant> valori(defs.Count());
        for (const QVector<QVariant> &letta : std::as_const(r.Righe)) {
            // One buffer serves every row, so the receiver must take the values before it returns.
            // A row shorter than the definitions gives nulls for the missing columns.
            for (int i = 0; i < defs.Count(); ++i)
                valori[i] = ValoreColonna(letta.value(i), defs[i].DataType);
            riga(valori.constData());
        }
    }
    void IniziaAggiornamento() override { FBase->IniziaAggiornamento(); }
    void FineAggiornamento(bool conferma) override { FBase->FineAggiornamento(conferma); }
    void ApplicaRiga(const TDelta &delta, const TDeltaRiga &riga) override { FBase->ApplicaRiga(delta, riga); }
    QVector<QVariant> RileggiRiga(const TDelta &delta, const TDeltaRiga &riga) override
    {
        return FBase->RileggiRiga(delta, riga);
    }

private:
    TXStoredProc *FSp;
    TXProvider *FBase;
};

TXStoredProc::TXStoredProc(QObject *owner) : TXDataSet(owner)
{
    FProviderProcedura = std::make_unique<TProviderProcedura>(this, Provider());
    SetReadOnly(true);
}

TXStoredProc::~TXStoredProc()
{
    // Closing still needs the provider: close before it goes.
    ChiudiInDistruzione();
}

void TXStoredProc::SetStoredProcName(const QString &nome)
{
    // The parameters are declared by the caller, not read from the name.
    const TParams dichiarati = Params();
    SetCommandText(nome);
    // The whole list is put back: AssignValues would only fill parameters already in it, and could
    // not bring back a missing one.
    Params() = dichiarati;
}

TParam *TXStoredProc::ParamByName(const QString &nome)
{
    const bool oracle = Database() && Database()->TipoDataBase() == tdbOracle;
    // The prefix is taken off the name asked for, then each declared name is tried with and
    // without it. On Oracle "v_Anno" finds "Anno", "@Anno" or "v_Anno"; elsewhere "v_" is an
    // ordinary part of the name.
    QString n = nome;
    if (n.startsWith(QLatin1Char('@')))
        n.remove(0, 1);
    else if (oracle && n.startsWith(QLatin1String("v_"), Qt::CaseInsensitive))
        n.remove(0, 2);
    for (TParam &p : Params())
        if (p.Name.compare(n, Qt::CaseInsensitive) == 0 ||
            p.Name.compare(QLatin1Char('@') + n, Qt::CaseInsensitive) == 0 ||
            (oracle && p.Name.compare(QLatin1String("v_") + n, Qt::CaseInsensitive) == 0))
            return &p;
    return nullptr;
}

// With a result and two other parameters the text is "{? = call P(?, ?)}", with none it is "{call
// P}". The result's marker leads wherever it was declared, so the values must be bound in that
// same order.
QString TXStoredProc::TestoChiamata(const QString &nome, const TParams &params)
{
    bool risultato = false;
    int segni = 0;
    for (int i = 0; i < params.Count(); ++i) {
        if (params[i].ParamType == ptResult)
            risultato = true;
        else
            ++segni;
    }
    QString testo = QStringLiteral("{");
    if (risultato)
        testo += QStringLiteral("? = ");
    testo += QStringLiteral("call ") + nome;
    if (segni > 0)
        testo += QLatin1Char('(') + QStringList(segni, QStringLiteral("?")).join(QStringLiteral(", ")) +
                 QLatin1Char(')');
    return testo + QLatin1Char('}');
}

// The named database is looked up again at each call, so a change of DatabaseName takes effect at
// the next reading or execution.
TXDatabase *TXStoredProc::Connessione()
{
    if (!DatabaseName().isEmpty())
        InternalDataSet()->SetSQLConnection(ZEVSession().GetDatabase(DatabaseName()));
    return Database();
}

TXProvider *TXStoredProc::ProviderLettura()
{
    Connessione();
    return FProviderProcedura.get();
}

int TXStoredProc::ExecProc()
{
    TRisultato r;
    EseguiProcedura(r, false);
    SetRowsAffected(r.RowsAffected);
    return RowsAffected();
}

// Shared by ExecProc, which wants only the row count, and by the provider, which also wants the
// rows. It checks connection and name first, opens the connection if needed, then takes the SQLite
// or the ODBC way; failures of the ODBC call are raised as EDatabaseError.
void TXStoredProc::EseguiProcedura(TRisultato &risultato, bool leggiRighe)
{
    TXDatabase *db = Connessione();
    if (!db)
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Missing SQLConnection property"));
    const QString nome = StoredProcName().trimmed();
    if (nome.isEmpty())
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Nome della stored procedure non indicato."));
    if (!db->Connected())
        db->Open();
    ParametriDataComeTimeStamp(Params());

    if (IsSQLite(db->TipoDataBase())) {
        const TProceduraSQLite procedura = TrovaProceduraSQLite(nome);
        if (!procedura)
            throw EDatabaseError(QStringLiteral("La stored procedure \"%1\" non è disponibile sul database SQLite.")
                                     .arg(nome));
        // The call object refers to the dataset's own parameters, so outputs set by the function
        // are already in place and need no copying back.
        TChiamataProcedura chiamata(*db, Params());
        procedura(chiamata);
        risultato.Colonne = chiamata.Colonne;
        risultato.Righe = chiamata.Righe;
        risultato.RowsAffected = chiamata.RowsAffected;
        return;
    }

    // The result parameter is the first marker of the call, the others follow in declared order.
    QList<TParam *> ordine;
    // The pointers lead into the parameter list, which must not grow or shrink until the outputs
    // are written back. An index in this list is also the position of the bound value.
    for (TParam &p : Params())
        if (p.ParamType == ptResult)
            ordine.prepend(&p);
        else
            ordine.append(&p);
    QSqlQuery q(db->Connessione());
    q.setForwardOnly(true);
    if (!q.prepare(TestoChiamata(nome, Params())))
        throw EDatabaseError(db->MessaggioErrore(QStringLiteral("l'esecuzione della stored procedure ") + nome, q.lastError()));
    for (const TParam *p : ordine) {
        QSql::ParamType verso = QSql::In;
        if (p->ParamType == ptOutput || p->ParamType == ptResult)
            verso = QSql::Out;
        else if (p->ParamType == ptInputOutput)
            verso = QSql::InOut;
        q.addBindValue(ValoreDaLegare(*p), verso);
    }
    if (!q.exec())
        throw EDatabaseError(db->MessaggioErrore(QStringLiteral("l'esecuzione della stored procedure ") + nome, q.lastError()));
    if (leggiRighe && q.isSelect()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            int size = 0;
            const TFieldType tipo = TipoColonna(rec.field(i), size);
            risultato.Colonne.Add(rec.field(i).name(), tipo, size);
        }
        while (q.next()) {
            QVector<QVariant> valori(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                valori[i] = q.value(i);
            risultato.Righe.append(valori);
        }
        // The reading loop ends in the same way at the last row and on an error; without this
        // check a broken reading would pass for a complete result.
        if (q.lastError().isValid())
            throw EDatabaseError(db->MessaggioErrore(QStringLiteral("l'esecuzione della stored procedure ") + nome, q.lastError()));
    }
    for (int i = 0; i < ordine.size(); ++i)
        if (ordine[i]->ParamType != ptInput && ordine[i]->ParamType != ptUnknown) {
            // SetValue infers a type for a parameter still of ftUnknown, so the declared type is
            // kept here and put back after the value.
            const TFieldType tipo = ordine[i]->DataType;
            QVariant valore = q.boundValue(i);
            // A text comes back in the driver's whole buffer (as bytes when the connection is not
            // a Unicode one): it ends at its first NUL.
            if (valore.typeId() == QMetaType::QByteArray && IsTipoTesto(tipo)) {
                QByteArray byte = valore.toByteArray();
                const qsizetype fine = byte.indexOf('\0');
                // A buffer holding "OK", a NUL and leftover blanks gives "OK"; with no NUL the
                // text is kept whole.
                if (fine >= 0)
                    byte.truncate(fine);
                valore = QString::fromUtf8(byte);
            } else if (valore.typeId() == QMetaType::QString) {
                QString testo = valore.toString();
                const qsizetype fine = testo.indexOf(QChar(0));
                if (fine >= 0) {
                    testo.truncate(fine);
                    valore = testo;
                }
            }
            ordine[i]->SetValue(valore);
            ordine[i]->DataType = tipo;
        }
    risultato.RowsAffected = q.numRowsAffected();
}
