#include "data/client_table.h"

#include "base/formato.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/errori_db.h"
#include "data/handle_sqlite.h"
#include "data/regole_valori.h"
#include "data/sql_testo.h"

#include <QLocale>
#include <QSqlQuery>
#include <sqlite3.h>

#include <algorithm>
#include <typeinfo>
#include <cmath>

namespace {
QString NomeDsTable(const QObject *o) { return o->objectName().isEmpty() ? QString() : o->objectName() + QStringLiteral(": "); }

// Folded a character at a time, only a name of the same length can match: the length is looked at
// first, for the writes that ask it of every field of every row.
bool IsRowVersion(const QString &nome)
{
    const QLatin1String versione("ZEVRowVersion");
    return nome.size() == versione.size() && nome.compare(versione, Qt::CaseInsensitive) == 0;
}


// Names compared where most are the very same text: the same storage needs no comparison.
bool StessoNome(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool IsVuoto(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// The general format with a decimal point: what the servers read as a number.
const TFormatSettings &FormatoSQL()
{
    static const TFormatSettings fs = [] {
        TFormatSettings f;
        f.DecimalSeparator = QLatin1Char('.');
        f.ThousandSeparator = QLatin1Char(',');
        return f;
    }();
    return fs;
}

// A number given as a number, or as a text in either decimal notation (no thousand separators).
bool LeggiNumero(const QVariant &v, double &d)
{
    bool ok = false;
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        if (t.count(QLatin1Char(',')) + t.count(QLatin1Char('.')) > 1)
            return false;
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        d = QLocale::c().toDouble(t, &ok);
    } else if (v.typeId() == QMetaType::Bool) {
        d = v.toBool() ? 1 : 0;
        ok = true;
    } else {
        d = v.toDouble(&ok);
    }
    return ok && std::isfinite(d);
}

bool IsInteroVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

// A date given as a date, a day count, or a text (ISO, or the Italian short date).
TDateTime LeggiData(const QVariant &v, const QString &campo)
{
    if (v.typeId() == QMetaType::QDateTime)
        return DataDaQDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return DataDaQDate(v.toDate());
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        for (const QString &formato : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                       QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd")}) {
            const QDateTime dt = QDateTime::fromString(t, formato);
            if (dt.isValid())
                return DataDaQDateTime(dt);
        }
        TDateTime d = 0;
        if (TryStrToDate(t, d))
            return d;
    } else {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    throw EXError(QStringLiteral("Il valore \"") + v.toString() + QStringLiteral("\" non è una data valida per il campo \"") +
                  campo + QStringLiteral("\"!"));
}

// The day of a date as the comparison after a Locate reads it; "00000000" for none.
QString TestoGiorno(const QVariant &v)
{
    if (IsVuoto(v))
        return QStringLiteral("00000000");
    try {
        const TDateTime d = LeggiData(v, QString());
        return d == DataZero ? QStringLiteral("00000000") : FormatDateTime(QStringLiteral("yyyymmdd"), d);
    } catch (const EXError &) {
        return QStringLiteral("00000000");
    }
}

bool IsIntervalloDate(TDateTime d) { return d > -693594.0 && d < 2958466.0; }  // 1 January 1 to 31 December 9999

// The inside of the embedded engine's date literal, "yyyy-mm-dd hh:nn:ss" (the ISO text it stores),
// the same at midnight as at any other time; with the literal's checks.
QString TestoDataSQLite(TDateTime data)
{
    if (!std::isfinite(data) || !IsIntervalloDate(data))
        throw EXError(QStringLiteral("Data fuori dall'intervallo ammesso!"));
    int a, m, g, h, mi, s, ms;
    DecodeDate(data, a, m, g);
    DecodeTime(data, h, mi, s, ms);
    return TestoDataOraISO(a, m, g, h, mi, s);
}
}  // namespace

// ================================================================ TXClientDataSet

class TXClientDataSet::TRighePronte : public TXProvider {
public:
    explicit TRighePronte(TXProvider *sql) : FSql(sql) {}
    TFieldDefs Defs;
    QVector<QVector<QVariant>> Righe;

    void LeggiDati(TFieldDefs &defs, const std::function<void(const QVariant *valori)> &riga) override
    {
        defs = Defs;
        for (const QVector<QVariant> &r : std::as_const(Righe))
            riga(r.constData());
    }
    // Only the opening reads through it; the rest is the command's provider's.
    void IniziaAggiornamento() override { FSql->IniziaAggiornamento(); }
    void FineAggiornamento(bool conferma) override { FSql->FineAggiornamento(conferma); }
    void ApplicaRiga(const TDelta &delta, const TDeltaRiga &riga) override { FSql->ApplicaRiga(delta, riga); }
    QVector<QVariant> RileggiRiga(const TDelta &delta, const TDeltaRiga &riga) override
    {
        return FSql->RileggiRiga(delta, riga);
    }

private:
    TXProvider *FSql;
};

TXClientDataSet::TXClientDataSet(QObject *owner) : TXDataSet(owner) {}

TXClientDataSet::~TXClientDataSet()
{
    ChiudiInDistruzione();
}

void TXClientDataSet::SetCommandText(const QString &sql)
{
    if (sql == FCommandText)
        return;
    FCommandText = sql;
    QString riga = sql;
    for (QChar &c : riga)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    TXDataSet::SetCommandText(riga);
}

void TXClientDataSet::ImpostaParametro(const QString &Parametro, const QString &Valore)
{
    FParametri.SetValues(Parametro.toUpper(), Valore);
}

void TXClientDataSet::ImpostaSQL(const QString &Where, const QString &OrderBy)
{
    if (Active())
        throw EXError(QStringLiteral("Impossibile impostare l'SQL per una tabella aperta!"));
    QString testo = FXSQL.join(QLatin1Char('\n'));
    for (int i = 0; i < FParametri.Count(); ++i)
        testo.replace(QLatin1Char('{') + FParametri.Names(i) + QLatin1Char('}'), FParametri.ValueFromIndex(i),
                      Qt::CaseInsensitive);
    QStringList righe;
    EspandiXSQL(testo.split(QLatin1Char('\n')), righe, Where, OrderBy);
    SetCommandText(righe.join(QLatin1Char('\n')));
}

void TXClientDataSet::SetDBConnection(TXDatabase *db)
{
    if (db == Database() && DatabaseName().isEmpty())
        return;
    if (Active())
        throw EDatabaseError(NomeDsTable(this) + QStringLiteral("Cannot perform this operation on an open dataset"));
    // No name: the opening keeps this connection instead of looking one up in the session.
    SetDatabaseName(QString());
    InternalDataSet()->SetSQLConnection(db);
}

int TXClientDataSet::GetContatore()
{
    if (!Active())
        throw EXError(QStringLiteral("Impossibile ricavare il contatore: l'oggetto non è attivo."));
    TXDatabase *db = Database();
    return db ? db->GetContatore(FNomeTabella) : 1;
}

void TXClientDataSet::InserisciRecord(const QVariantList &valori, bool append)
{
    // The not-modifiable fields take their values too, then are protected again.
    RipristinaCampi();
    try {
        TXDataSet::InserisciRecord(valori, append);
    } catch (...) {
        ProteggiCampi(false);
        throw;
    }
    ProteggiCampi(false);
}

// ---------------------------------------------------------------- dictionary

std::shared_ptr<TXTabellaDef> TXClientDataSet::DefinizioneTabella(const QString &tabella)
{
    TXDatabase *db = Database();
    if (!db || tabella.isEmpty())
        return nullptr;
    // A table name the dictionary refuses simply gives no entries.
    try {
        return db->GetTabellaDef(tabella, QStringLiteral(".deft"));
    } catch (const EXError &) {
        return nullptr;
    }
}

bool TXClientDataSet::RisolviColonna(const QString &campo, const QString &origine, QString &tabella, QString &colonna)
{
    const QStringList parti = origine.split(QLatin1Char('.'));
    if (parti.size() >= 2) {
        tabella = parti.at(parti.size() - 2);
        colonna = parti.last();
        return true;
    }
    const int i = TempDEF.IndexOfName(campo);
    if (i >= 0) {
        const QString sorgente = TempDEF.ValueFromIndex(i);
        const qsizetype punto = sorgente.lastIndexOf(QLatin1Char('.'));
        if (punto <= 0)
            return false;
        tabella = sorgente.left(punto);
        colonna = sorgente.mid(punto + 1);
        return true;
    }
    for (int j = 0; j < TempDEF.Count(); ++j) {
        if (!TempDEF.Names(j).startsWith(QLatin1Char('*')))
            continue;
        const QString stella = TempDEF.ValueFromIndex(j);
        const auto def = DefinizioneTabella(stella);
        if (def && def->GetCampo(campo)) {
            tabella = stella;
            colonna = campo;
            return true;
        }
    }
    return false;
}

void TXClientDataSet::CaricaDizionarioCampi(bool conCampi)
{
    if (!UsaDizionario)
        return;
    const QString testa = TestaSQL(FCommandText);
    if (Inizializzata && !conCampi && testa == SaveCommand)
        return;
    FDBUsaMaiuscole = umNessuno;
    ListaCampi.clear();
    SvuotaRighiCampi();
    TXDatabase *db = Database();
    if (!db)
        return;
    FDBUsaMaiuscole = db->UsoMaiuscole();
    try {
        FNomeTabella = AnalizzaSelect(db, FCommandText, TempDEF).PrimaTabella;
    } catch (const EXError &) {
        TempDEF.Clear();
        FNomeTabella.clear();
    }
    if (conCampi)
        for (TField *f : Fields()) {
            if (f->FieldKind() != fkData)
                continue;
            QString tabella, colonna;
            if (!RisolviColonna(f->FieldName(), f->Origin(), tabella, colonna))
                continue;
            const auto def = DefinizioneTabella(tabella);
            if (def && def->GetCampo(colonna))
                ListaCampi.append(TVoceCampo{f->FieldName(), def, colonna});
        }
    Inizializzata = true;
    SaveCommand = testa;
}

const TXClientDataSet::TVoceCampo *TXClientDataSet::TrovaVoce(const QString &campo) const
{
    for (const TVoceCampo &v : ListaCampi)
        if (v.Nome.compare(campo, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

const TXTabellaDef *TXClientDataSet::DefinizioneCampo(const QString &campo, QString &nomeInDefinizione)
{
    nomeInDefinizione = campo;
    CaricaDizionarioCampi(false);
    if (!ListaCampi.isEmpty()) {
        const TVoceCampo *v = TrovaVoce(campo);
        if (!v)
            return nullptr;
        nomeInDefinizione = v->Colonna;
        return v->Tabella.get();
    }
    if (!UsaDizionario || !Database())
        return nullptr;
    QString tabella, colonna;
    if (!RisolviColonna(campo, QString(), tabella, colonna))
        return nullptr;
    // The connection's cache keeps the definition alive.
    const auto def = DefinizioneTabella(tabella);
    if (!def || !def->GetCampo(colonna))
        return nullptr;
    nomeInDefinizione = colonna;
    return def.get();
}

void TXClientDataSet::ProteggiCampi(bool ricorda)
{
    CaricaDizionarioCampi(false);
    for (const TVoceCampo &v : ListaCampi) {
        const TXRigoTabDef *r = v.Tabella->GetCampo(v.Colonna);
        TField *f = FindField(v.Nome);
        if (!r || r->Modificabile() || !f)
            continue;
        if (ricorda && f->ReadOnly() && !CampiRO.contains(f->FieldName(), Qt::CaseInsensitive))
            CampiRO << f->FieldName();
        f->SetReadOnly(true);
    }
}

void TXClientDataSet::RipristinaCampi()
{
    for (const TVoceCampo &v : ListaCampi) {
        const TXRigoTabDef *r = v.Tabella->GetCampo(v.Colonna);
        TField *f = FindField(v.Nome);
        if (!r || r->Modificabile() || !f)
            continue;
        f->SetReadOnly(CampiRO.contains(f->FieldName(), Qt::CaseInsensitive));
    }
}

// ---------------------------------------------------------------- open and close

void TXClientDataSet::DoBeforeOpen()
{
    Options &= ~TProviderOptions(poFetchBlobsOnDemand);
    TXDataSet::DoBeforeOpen();
}

void TXClientDataSet::CreateFields()
{
    if (!HaCampiPersistenti()) {
        TXDataSet::CreateFields();
        return;
    }
    // Columns the form did not declare still get their fields.
    CreaCampiMancanti(true);
}

TXProvider *TXClientDataSet::ProviderLettura()
{
    return FRighePronte ? FRighePronte.get() : TXDataSet::ProviderLettura();
}

void TXClientDataSet::InternalOpen()
{
    TXDatabase *db = Database();
    if (db && db->ReadOnly())
        SetReadOnly(true);
    TXDataSet::InternalOpen();
    AdottaDizionario();
}

void TXClientDataSet::AdottaDizionario()
{
    CaricaDizionarioCampi(true);
    for (TField *f : Fields()) {
        QString nome;
        const TXTabellaDef *def = DefinizioneCampo(f->FieldName(), nome);
        const TXRigoTabDef *r = def ? def->GetCampo(nome) : nullptr;
        if (!r)
            continue;
        if (f->DisplayLabel() == f->FieldName() && !r->Etichetta().isEmpty())
            f->SetDisplayLabel(r->Etichetta());
        if (auto *n = dynamic_cast<TXNumericField *>(f)) {
            QString minimo, massimo;
            if (::GetMinMaxCampo(def, nome, minimo, massimo)) {
                double a = 0, b = 0;
                if (TryStrToFloat(minimo, a))
                    n->SetMinValue(a);
                if (TryStrToFloat(massimo, b))
                    n->SetMaxValue(b);
            }
        }
    }
    ProteggiCampi(true);
}

void TXClientDataSet::InternalClose()
{
    RipristinaCampi();
    TXDataSet::InternalClose();
}

namespace
{
bool StesseDefinizioni(const TFieldDefs &a, const TFieldDefs &b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        const TFieldDef &x = a[i], &y = b[i];
        if (x.Name != y.Name || x.DataType != y.DataType || x.Size != y.Size || x.Precision != y.Precision ||
            x.Required != y.Required || x.ReadOnly != y.ReadOnly || x.Hidden != y.Hidden ||
            x.ProviderFlags != y.ProviderFlags)
            return false;
    }
    return true;
}
}  // namespace

void TXClientDataSet::Riapri()
{
    if (!Active()) {
        Open();
        return;
    }
    TXDatabase *db = Database();
    // Whatever would see the closing and the opening, or adds to them, has them.
    if (typeid(*this) != typeid(TXClientDataSet) || State() != dsBrowse || MasterSource() || BeforeOpen ||
        AfterOpen || BeforeClose || AfterClose || !LogChanges() || Provider() != TXDataSet::ProviderLettura() ||
        (!DatabaseName().isEmpty() && ZEVSession().GetDatabase(DatabaseName()) != db)) {
        Close();
        Open();
        return;
    }
    TFieldDefs defs;
    QVector<QVector<QVariant>> righe;
    try {
        // Past the driver where the statement's columns are still those of the fields.
        if (InternalDataSet()->RileggiRighe(FieldDefs, righe))
            defs = FieldDefs;
        else
            Provider()->LeggiDati(defs, [&](const QVariant *valori) {
                righe.append(QVector<QVariant>(valori, valori + defs.Count()));
            });
    } catch (const std::exception &) {
        // A reading that fails ends as a closing and an opening would end.
        Close();
        Open();
        return;
    }
    if (!StesseDefinizioni(defs, FieldDefs)) {
        // An expression's type follows its value (an empty sum has none): the fields are made again
        // by a closing and an opening, from the rows just read.
        FRighePronte = std::make_unique<TRighePronte>(TXDataSet::ProviderLettura());
        FRighePronte->Defs = std::move(defs);
        FRighePronte->Righe = std::move(righe);
        struct TFine {
            TXClientDataSet *Ds;
            ~TFine()
            {
                Ds->FRighePronte.reset();
                Ds->SetProvider(Ds->TXDataSet::ProviderLettura());
            }
        } fine{this};
        Close();
        Open();
        return;
    }
    // The opening's own steps on the fields kept, after what the closing gives back.
    Options &= ~TProviderOptions(poFetchBlobsOnDemand);
    if (db && db->ReadOnly())
        SetReadOnly(true);
    RipristinaCampi();
    AdottaDizionario();
    SostituisciRigheLette(righe);
}

void TXClientDataSet::DataEvent(TDataEvent evento, qintptr info)
{
    if (evento == deUpdateState) {
        if (State() == dsInsert)
            RipristinaCampi();
        else if (State() == dsBrowse || State() == dsEdit)
            ProteggiCampi(false);
    }
    TXDataSet::DataEvent(evento, info);
}

// ---------------------------------------------------------------- editing

void TXClientDataSet::InternalEdit()
{
    if (Options.testFlag(poDisableEdits))
        throw EAbort();
    TXDataSet::InternalEdit();
}

void TXClientDataSet::DoBeforeInsert()
{
    if (Options.testFlag(poDisableInserts))
        throw EAbort();
    TXDataSet::DoBeforeInsert();
}

void TXClientDataSet::InternalInsert(bool append)
{
    TXDataSet::InternalInsert(append);
    CaricaDizionarioCampi(false);
    // No entries and no tables of the command: no field has an initial value of the dictionary.
    if (ListaCampi.isEmpty() && TempDEF.Count() == 0)
        return;
    TXDatabase *db = Database();
    for (int i = 0; i < FieldDefs.Count(); ++i) {
        const QString &nome = std::as_const(FieldDefs)[i].Name;
        // The entry kept for the field is read in place; a field without one is looked up.
        const TRigoCampo *tenuta = !ListaCampi.isEmpty() && std::size_t(i) < FRighiCampi.size()
                                       ? &FRighiCampi[std::size_t(i)]
                                       : nullptr;
        if (tenuta && (tenuta->Nome.isNull() || !StessoNome(tenuta->Nome, nome)))
            tenuta = nullptr;
        if (tenuta && !tenuta->Rigo)
            continue;
        const TRigoCampo voce = tenuta ? *tenuta : VoceDizionario(i, nome);
        if (!voce.Rigo)
            continue;
        // The shared rules find the column by its name in the definition, which an alias hides.
        TFieldDef colonna = FieldDefs[i];
        colonna.Name = voce.Colonna;
        SetEditValue(i, ValoreInizialeRigo(colonna, FieldByNumber(i), voce.Rigo, db, FNomeTabella));
    }
}

TXClientDataSet::TRigoCampo TXClientDataSet::VoceDizionario(int no, const QString &campo)
{
    CaricaDizionarioCampi(false);
    // No entries and no tables of the command to look a column up in (a table without a
    // definition): the dictionary has nothing for any field.
    if (ListaCampi.isEmpty() && TempDEF.Count() == 0)
        return TRigoCampo{campo, nullptr, campo, nullptr};
    // The entries are those of ListaCampi, which holds their tables: the field's name alone decides.
    // Without entries of its own the dataset asks the connection's dictionary each time, which may
    // change under it.
    const bool memo = !ListaCampi.isEmpty() && no >= 0;
    if (memo && std::size_t(no) < FRighiCampi.size()) {
        const TRigoCampo &r = FRighiCampi[std::size_t(no)];
        if (!r.Nome.isNull() && StessoNome(r.Nome, campo))
            return r;
    }
    TRigoCampo r;
    r.Nome = campo;
    r.Tabella = DefinizioneCampo(campo, r.Colonna);
    r.Rigo = r.Tabella ? r.Tabella->GetCampo(r.Colonna) : nullptr;
    if (memo && !ListaCampi.isEmpty()) {
        if (std::size_t(no) >= FRighiCampi.size())
            FRighiCampi.resize(std::size_t(no) + 1);
        FRighiCampi[std::size_t(no)] = r;
    }
    return r;
}

void TXClientDataSet::NormalizzaValore(TField *campo, QVariant &valore)
{
    if (campo->FieldKind() != fkData)
        return;
    // Only a text takes anything from its column's entry (format, capitals, quotes): a number or a
    // date is normalised by its field alone, without looking the entry up at every value written.
    if (campo->Genere() != TField::TGenere::Testo) {
        NormalizzaValoreDizionario(campo, valore, nullptr, FDBUsaMaiuscole, DisableStringTrim);
        return;
    }
    // The entry kept for the field read in place, as VoceDizionario would give it.
    CaricaDizionarioCampi(false);
    const int no = campo->FieldNo();
    const QString nome = campo->FieldName();
    const TXRigoTabDef *rigo = nullptr;
    if (ListaCampi.isEmpty() && TempDEF.Count() == 0)
        rigo = nullptr;
    else if (no >= 0 && !ListaCampi.isEmpty() && std::size_t(no) < FRighiCampi.size() &&
             !FRighiCampi[std::size_t(no)].Nome.isNull() && StessoNome(FRighiCampi[std::size_t(no)].Nome, nome))
        rigo = FRighiCampi[std::size_t(no)].Rigo;
    else
        rigo = VoceDizionario(no, nome).Rigo;
    NormalizzaValoreDizionario(campo, valore, rigo, FDBUsaMaiuscole, DisableStringTrim);
}

void TXClientDataSet::ControllaSalvataggio()
{
    if (ConfermaSalvataggio && !ChiediConferma(QStringLiteral("Si desidera salvare le modifiche apportate al record?")))
        throw EAbort();
    CaricaDizionarioCampi(false);
    // Which columns are required is the definitions' to say: worked out once for the entries.
    if (!FRichiesteNote) {
        FVociRichieste.clear();
        for (int i = 0; i < ListaCampi.size(); ++i) {
            const TXRigoTabDef *r = ListaCampi[i].Tabella->GetCampo(ListaCampi[i].Colonna);
            if (r && r->Richiesto())
                FVociRichieste.push_back(i);
        }
        FRichiesteNote = true;
    }
    for (const int i : std::as_const(FVociRichieste)) {
        const TVoceCampo &v = ListaCampi[i];
        TField *f = FindField(v.Nome);
        if (!f)
            continue;
        bool vuoto = false;
        try {
            const TFieldType t = f->DataType();
            if (t == ftString || t == ftWideString)
                vuoto = f->AsString().trimmed().isEmpty();
            else if (t == ftDateTime || t == ftTimeStamp)
                vuoto = f->IsNull();
        } catch (const std::exception &) {
            vuoto = false;  // a field that cannot be examined passes
        }
        if (vuoto)
            throw EXError(QStringLiteral("Il campo \"") + f->DisplayLabel() +
                          QStringLiteral("\" non può contenere un valore nullo!"));
    }
}

void TXClientDataSet::InternalPost()
{
    if (State() != dsSetKey)
        ControllaSalvataggio();
    TXDataSet::InternalPost();
}

void TXClientDataSet::ControllaEliminazione()
{
    if (Options.testFlag(poDisableDeletes))
        throw EAbort();
    if (!CanDelete) {
        MostraInformazione(QStringLiteral("Impossibile eliminare i record della tabella!"));
        throw EAbort();
    }
}

void TXClientDataSet::InternalDelete()
{
    ControllaEliminazione();
    TXDataSet::InternalDelete();
}

// ================================================================ TXClientTable

namespace
{
// A statement prepared on one connection's handle: finalized by its holder, or by the connection
// if that closes its handle first.
struct TIstruzioneLegata {
    const TXDatabase *Db = nullptr;
    sqlite3 *Handle = nullptr;
    sqlite3_stmt *Q = nullptr;

    TIstruzioneLegata() = default;
    TIstruzioneLegata(const TIstruzioneLegata &) = delete;
    TIstruzioneLegata &operator=(const TIstruzioneLegata &) = delete;
    ~TIstruzioneLegata() { Libera(); }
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
};
} // namespace

// One prepared INSERT of a set of columns on one connection's handle, with the row bound last.
struct TXClientTable::TInsertLegato : TIstruzioneLegata {
    QVector<const TField *> Campi;  // the columns it was prepared for
    QStringList Nomi;
    QString Tabella;
    // The row's values as bound: an integer, a double, a text, or null; and for dates and reals
    // the literal they were read from, for the statement's text (null when the value writes it
    // again); the texts as bound in UTF-8.
    QVector<QVariant> Legati;
    QVector<QString> Letterali;
    QVector<QByteArray> Utf8;
    TTipoDataBase Tipo = tdbSQLite;
    bool TestoPendente = false;  // UltimaIstruzione has still to be written from the values

    QVector<TFieldType> Tipi;
    QVector<QVariant> Nuovi;  // the next row's, worked out before it goes
    QVector<QString> NuoviLetterali;

};

// One prepared UPDATE of a set of columns by a set of key columns on one connection's handle, with
// what its last row wrote, for the statement's text.
struct TXClientTable::TUpdateLegato : TIstruzioneLegata {
    QString Tabella;
    QStringList Nomi;           // the columns it sets
    QStringList ColonneChiave;  // the columns of its condition
    // The last row's values as bound (and for dates and reals the literals they came from, null when
    // the value writes them again), its key.
    QVector<TFieldType> Tipi;
    QVector<QVariant> Legati;
    QVector<QString> Letterali;
    TChiaveScritta Chiave;
    bool TestoPendente = false;  // UltimaIstruzione has still to be written from the values

};

// The prepared SELECT of a keyed Locate, for one set of key columns over the table's columns as the
// open table has them.
namespace
{
// Whether a prepared SELECT reads the columns the table's definitions hold, in their order.
bool ColonneComeDefinizioni(sqlite3_stmt *q, const TFieldDefs &defs)
{
    const int n = defs.Count();
    if (sqlite3_column_count(q) != n)
        return false;
    for (int i = 0; i < n; ++i) {
        const char *dichiarato = sqlite3_column_decltype(q, i);
        int size = 0;
        if (!dichiarato || QString::fromUtf8(sqlite3_column_name(q, i)) != defs[i].Name ||
            TXSQLDataSet::TipoDaDichiarazione(QString::fromUtf8(dichiarato), size) != defs[i].DataType)
            return false;
    }
    return true;
}
} // namespace

struct TXClientTable::TLetturaChiave : TIstruzioneLegata {
    QString Tabella;
    QStringList Colonne;   // the located columns, in the order bound
    QStringList NomiDefs;  // the definitions it reads into
    QVector<TFieldType> Tipi;
    bool NonChiave = false;  // the located columns are no index's: the general way
    int Ripreparazioni = 0;  // the engine's count when the columns were last checked

};

TXClientTable::TXClientTable(QObject *owner) : TXClientDataSet(owner) {}

TXClientTable::~TXClientTable()
{
    ChiudiInDistruzione();
}

void TXClientTable::InternalClose()
{
    // The statement belongs to the handle, which may not outlive the table's being open.
    if (FInsertLegato) {
        FInsertLegato->Libera();
        FInsertLegato->Campi.clear();
    }
    if (FUpdateLegato)
        FUpdateLegato->Libera();
    // What was found of the located columns stays; a statement goes with the table's being open.
    if (FLetturaChiave && !FLetturaChiave->NonChiave)
        FLetturaChiave.reset();
    FLetturaVuota.reset();
    TXClientDataSet::InternalClose();
}

void TXClientTable::SetXTableName(const QString &nome)
{
    if (Active())
        throw EXError(QStringLiteral("E' necessario chiudere la tabella per impostare la proprietà TableName!"));
    if (nome == FXTableName)
        return;
    FXTableName = PulisciNomeTabella(nome);
    TXDataSet::SetCommandText(QStringLiteral("SELECT * FROM ") + FXTableName);
}

TTipoDataBase TXClientTable::TipoServer() const
{
    TXDatabase *db = Database();
    return db ? db->TipoDataBase() : tdbSconosciuto;
}

// ---------------------------------------------------------------- dictionary

void TXClientTable::CaricaDizionarioCampi(bool)
{
    if (!UsaDizionario || (Inizializzata && FDizionarioPer == FXTableName))
        return;
    ListaCampi.clear();
    SvuotaRighiCampi();
    FNomeTabella = FXTableName;
    FDBUsaMaiuscole = umNessuno;
    FCampiAreaUT.clear();
    FTabellaDef.reset();
    TXDatabase *db = Database();
    if (db) {
        FTabellaDef = FXTableName.isEmpty() ? nullptr : db->GetTabellaDef(FXTableName, QStringLiteral(".deft"));
        if (FTabellaDef) {
            for (const auto &r : FTabellaDef->Lista())
                ListaCampi.append(TVoceCampo{r->NomeCampo(), FTabellaDef, r->NomeCampo()});
            FCampiAreaUT = FTabellaDef->CampiAreaUT();
        }
        FDBUsaMaiuscole = db->UsoMaiuscole();
    }
    FAreaUtente = !FCampiAreaUT.isEmpty();
    // Without a connection there was nothing to read: the next call tries again.
    Inizializzata = db != nullptr;
    FDizionarioPer = FXTableName;
}

void TXClientTable::RipristinaCampi()
{
    for (TField *f : Fields())
        f->SetReadOnly(false);
}

// ---------------------------------------------------------------- open and navigation

void TXClientTable::DoBeforeOpen()
{
    if (FXTableName.isEmpty())
        throw EXError(QStringLiteral("Impossibile utilizzare un oggetto TXClientTable senza impostare la proprietà "
                                     "XTableName!"));
    if (!FXInternalOpen) {
        // A plain open reads the structure; rows are reached by Locate.
        QString sql = QStringLiteral("SELECT * FROM ") + FXTableName;
        if (!FXWhereVuoto.isEmpty())
            sql += QStringLiteral(" WHERE ") + FXWhereVuoto;
        TXDataSet::SetCommandText(sql);
        ImpostaUltimoWhere(QString());
        FXCampiChiave.clear();
    }
    TXClientDataSet::DoBeforeOpen();
}

void TXClientTable::InternalOpen()
{
    TXClientDataSet::InternalOpen();
    // Every change reaches the database at once: nothing is kept to apply later.
    SetLogChanges(false);
}

void TXClientTable::ApriStruttura()
{
    TXDataSet::SetCommandText(QStringLiteral("SELECT * FROM ") + FXTableName + QStringLiteral(" WHERE ") +
                              (FXWhereVuoto.isEmpty() ? QStringLiteral("1 = 0") : FXWhereVuoto));
    FXInternalOpen = true;
    try {
        Open();
    } catch (...) {
        FXInternalOpen = false;
        throw;
    }
    FXInternalOpen = false;
}

void TXClientTable::ControllaNavigazione(const char *metodo) const
{
    if (!FXInternalOpen && State() == dsBrowse)
        throw EXError(QStringLiteral("Impossibile utilizzare il metodo ") + QLatin1String(metodo) +
                      QStringLiteral(" su un oggetto XClientTable!"));
}

void TXClientTable::InternalFirst()
{
    ControllaNavigazione("First");
    TXClientDataSet::InternalFirst();
}

void TXClientTable::InternalLast()
{
    ControllaNavigazione("Last");
    TXClientDataSet::InternalLast();
}

int TXClientTable::InternalMoveBy(int n)
{
    ControllaNavigazione(n < 0 ? "Prior" : "Next");
    return TXClientDataSet::InternalMoveBy(n);
}

// ---------------------------------------------------------------- key conditions

QString TXClientTable::LiteraleTesto(const QString &testo, TTipoDataBase tipo)
{
    ControllaCarattereNullo(testo);
    const QString n = QuotedStrN(testo);
    return tipo == tdbSQLServer || tipo == tdbSQLite ? n : n.mid(1);
}

QString TXClientTable::LiteraleData(TDateTime data, TTipoDataBase tipo)
{
    if (tipo == tdbLocale || tipo == tdbSQLite)
        return QLatin1Char('\'') + TestoDataSQLite(data) + QLatin1Char('\'');
    if (!std::isfinite(data) || !IsIntervalloDate(data))
        throw EXError(QStringLiteral("Data fuori dall'intervallo ammesso!"));
    int a, m, g, h, mi, s, ms;
    DecodeDate(data, a, m, g);
    DecodeTime(data, h, mi, s, ms);
    if (h == 0 && mi == 0 && s == 0 && ms == 0)
        return TXDatabase::FormatDataSQL(tipo, data);
    switch (tipo) {
    case tdbLocale:
    case tdbSQLite: return QString::asprintf("'%04d-%02d-%02d %02d:%02d:%02d'", a, m, g, h, mi, s);
    case tdbDB2: return QString::asprintf("'%04d-%02d-%02d %02d:%02d:%02d.%03d'", a, m, g, h, mi, s, ms);
    case tdbOracle:
        return QString::asprintf("TO_DATE('%04d-%02d-%02d %02d:%02d:%02d', 'YYYY-MM-DD HH24:MI:SS')", a, m, g, h, mi, s);
    default:
        // The form SQL Server reads the same way whatever the session's language.
        return QString::asprintf("'%04d%02d%02d %02d:%02d:%02d.%03d'", a, m, g, h, mi, s, ms);
    }
}

QString TXClientTable::NumeroSQL(const QVariant &valore, const QString &campo)
{
    if (IsInteroVariant(valore))
        return QString::number(valore.toLongLong());
    if (valore.typeId() == QMetaType::ULongLong)
        return QString::number(valore.toULongLong());
    double d = 0;
    if (!LeggiNumero(valore, d))
        throw EXError(QStringLiteral("Il valore \"") + valore.toString() +
                      QStringLiteral("\" non è un numero valido per il campo \"") + campo + QStringLiteral("\"!"));
    return FloatToStr(d, FormatoSQL());
}

QString TXClientTable::CondizioneChiave(const QString &nome, TFieldType tipoCampo, const QVariant &valore,
                                        TTipoDataBase tipo)
{
    if (tipoCampo == ftString || tipoCampo == ftWideString) {
        if (IsVuoto(valore) || valore.toString().isEmpty())
            return QStringLiteral("( ") + nome + QStringLiteral(" IS NULL OR ") + nome + QStringLiteral(" = '' )");
        ControllaCarattereNullo(valore.toString(), nome);
        return nome + QStringLiteral(" = ") + LiteraleTesto(valore.toString(), tipo);
    }
    if (IsTipoNumerico(tipoCampo)) {
        if (IsVuoto(valore))
            return QStringLiteral("( ") + nome + QStringLiteral(" IS NULL )");
        return nome + QStringLiteral(" = ") + NumeroSQL(valore, nome);
    }
    if (IsTipoData(tipoCampo)) {
        // The zero date is stored as null.
        const TDateTime d = IsVuoto(valore) ? DataZero : LeggiData(valore, nome);
        if (d == DataZero)
            return QStringLiteral("( ") + nome + QStringLiteral(" IS NULL )");
        return nome + QStringLiteral(" = ") + LiteraleData(d, tipo);
    }
    return QString();
}

TFieldType TXClientTable::TipoColonna(const QString &nome, QString &nomeColonna) const
{
    // Only the table's own column names reach the statement.
    const TFieldDef *d = FieldDefs.Find(nome);
    if (!d)
        throw EXError(QStringLiteral("Il campo \"") + nome + QStringLiteral("\" non esiste nella tabella ") + FXTableName +
                      QStringLiteral("!"));
    nomeColonna = d->Name;
    return d->DataType;
}

QStringList TXClientTable::Condizioni(const QStringList &campi, const QVariantList &valori, TTipoDataBase tipo) const
{
    QStringList condizioni;
    for (int i = 0; i < campi.size(); ++i) {
        QString colonna;
        const TFieldType t = TipoColonna(campi[i], colonna);
        const QString c = CondizioneChiave(colonna, t, valori.value(i), tipo);
        if (!c.isEmpty())
            condizioni << c;
    }
    return condizioni;
}

namespace {
QVariantList ValoriChiave(const QVariant &valori)
{
    if (valori.typeId() == QMetaType::QVariantList || valori.typeId() == QMetaType::QStringList)
        return valori.toList();
    return QVariantList{valori};
}

// The value a key column's condition compares with, as its text writes it (with the text's checks
// and errors): false when the condition is more than an equality with one value (an empty key,
// a date, a type without a condition) and only the text says it.
bool ValoreChiaveLegato(const QString &colonna, TFieldType tipo, const QVariant &valore, QVariant &legato)
{
    if (tipo == ftString || tipo == ftWideString) {
        if (IsVuoto(valore))
            return false;
        const QString t = valore.toString();
        if (t.isEmpty())
            return false;
        ControllaCarattereNullo(t, colonna);
        legato = t;
        return true;
    }
    if (IsTipoNumerico(tipo)) {
        if (IsVuoto(valore))
            return false;
        // The number the literal says: an integer stays one, as the engine reads it.
        const QString letterale = TXClientTable::NumeroSQL(valore, colonna);
        bool ok = false;
        const qint64 intero = letterale.toLongLong(&ok);
        if (ok) {
            legato = intero;
            return true;
        }
        const double d = letterale.toDouble(&ok);
        legato = d;
        return ok;
    }
    return false;
}

// Binds a value as ValoreLegato and ValoreChiaveLegato give them: an integer, a double, a text or null.
// copia false: the statement reads a text where the value holds it, which must then outlive the
// statement's next step. utf8: a text is bound in the company's own encoding, kept there until the
// next step, which spares the engine its conversion (the same bytes for any text of whole UTF-16
// characters; a text with a lone surrogate is left to the engine's own conversion).
void LegaValoreTabella(sqlite3_stmt *q, int indice, const QVariant &v, bool copia = true,
                       QByteArray *utf8 = nullptr)
{
    switch (v.typeId()) {
    case QMetaType::LongLong: sqlite3_bind_int64(q, indice, v.toLongLong()); break;
    case QMetaType::Double: sqlite3_bind_double(q, indice, v.toDouble()); break;
    case QMetaType::QString: {
        const QString &t = *static_cast<const QString *>(v.constData());
        if (utf8 && !copia) {
            // A text of plain ASCII (most codes) is its own UTF-8: written into the buffer the
            // previous row used, without a new one for every value.
            const qsizetype n = t.size();
            const char16_t *c = reinterpret_cast<const char16_t *>(t.constData());
            qsizetype k = 0;
            while (k < n && c[k] < 0x80)
                ++k;
            if (k == n) {
                if (n == 0) {
                    sqlite3_bind_text(q, indice, "", 0, SQLITE_STATIC);
                    break;
                }
                utf8->resize(n);
                char *b = utf8->data();
                for (qsizetype i = 0; i < n; ++i)
                    b[i] = char(c[i]);
                sqlite3_bind_text(q, indice, b, int(n), SQLITE_STATIC);
                break;
            }
        }
        if (utf8 && !copia && t.isValidUtf16()) {
            *utf8 = t.toUtf8();
            sqlite3_bind_text(q, indice, utf8->isEmpty() ? "" : utf8->constData(), int(utf8->size()), SQLITE_STATIC);
            break;
        }
        sqlite3_bind_text16(q, indice, t.isEmpty() ? static_cast<const void *>(u"") : t.constData(),
                            int(t.size() * sizeof(char16_t)), copia ? SQLITE_TRANSIENT : SQLITE_STATIC);
        break;
    }
    default: sqlite3_bind_null(q, indice); break;
    }
}

// One row written by a bound statement, in the caller's transaction or, alone, in one of its own,
// so that a wrong count leaves nothing behind. A row the engine refuses is run again as the
// statement's text, which nothing has written yet, so that its refusal reads as the text's.
template <class Lega, class Testo>
void EseguiRigaLegata(TXDatabase *db, sqlite3 *h, sqlite3_stmt *q, Lega &&lega, Testo &&testo, const QString &errore,
                      const QString &conteggio)
{
    const bool propria = !db->InTransaction();
    if (propria)
        db->StartTransaction();
    try {
        lega();
        const int esito = sqlite3_step(q);
        int n = esito == SQLITE_DONE ? sqlite3_changes(h) : -1;
        sqlite3_reset(q);
        if (esito != SQLITE_DONE)
            n = db->ExecuteDirect(testo().join(QLatin1Char('\n')));
        if (n != 1)
            throw EXError(errore + QString::number(n) + conteggio);
    } catch (...) {
        if (propria && db->InTransaction()) {
            try {
                db->Rollback();
            } catch (...) {
            }
        }
        throw;
    }
    if (propria)
        db->Commit();
}
}  // namespace

// ---------------------------------------------------------------- Locate

QStringList TXClientTable::IstruzioneLocate(const QString &campi, const QVariant &valori, TTipoDataBase tipo) const
{
    QStringList righe{QStringLiteral("SELECT *"), QStringLiteral("FROM ") + FXTableName};
    const QStringList condizioni = Condizioni(DividiNomiCampi(campi), ValoriChiave(valori), tipo);
    if (!condizioni.isEmpty())
        righe << QStringLiteral("WHERE ") + condizioni.join(QStringLiteral(" AND "));
    return righe;
}

bool TXClientTable::Locate(const QString &campi, const QVariant &valori, TLocateOptions opzioni)
{
    return LocateInterno(campi, valori, opzioni, true);
}

QVariant TXClientTable::Lookup(const QString &campi, const QVariant &valori, const QString &risultato)
{
    if (!LocateInterno(campi, valori, {}, false))
        return QVariant();
    return FieldValues(risultato);
}

bool TXClientTable::LocateInterno(const QString &campi, const QVariant &valori, TLocateOptions opzioni, bool eventi)
{
    bool trovato = false;
    DisableControls();
    try {
        if (eventi)
            DoBeforeScroll();
        ImpostaUltimoWhere(QString());
        FXCampiChiave = DividiNomiCampi(campi);
        if (!Active() && FieldDefs.Count() == 0)
            ApriStruttura();
        const QVariantList cercati = ValoriChiave(valori);
        int n = 0;
        const bool perChiave = LocatePerChiave(cercati, n);
        if (!perChiave) {
            const QStringList righe = IstruzioneLocate(campi, valori, TipoServer());
            Close();
            TXDataSet::SetCommandText(righe.join(QLatin1Char('\n')));
            FXInternalOpen = true;
            try {
                Open();
            } catch (...) {
                FXInternalOpen = false;
                throw;
            }
            FXInternalOpen = false;
            n = RecordCount();
            if (n > 1)
                throw EXError(QStringLiteral("E' stato trovato più di un record in un istruzione TXClientTable.Locate!\r\r") +
                              righe.join(QStringLiteral("\r\n")));
            if (n == 1 && righe.size() > 2)
                ImpostaUltimoWhere(righe.last());
        } else if (n == 1) {
            // The condition the statement's text would have had, written when asked for.
            auto chiave = std::make_unique<TChiaveScritta>();
            chiave->Colonne = ColonneChiave(FXCampiChiave);
            chiave->Valori = cercati.mid(0, FXCampiChiave.size());
            chiave->Tipo = TipoServer();
            FXUltimoLocateWHERE.clear();
            FChiaveScritta = std::move(chiave);
        }
        if (n == 1) {
            trovato = true;
            for (int i = 0; i < FXCampiChiave.size() && trovato; ++i) {
                const TField *f = FindField(FXCampiChiave[i]);
                if (!f)
                    continue;
                const QVariant v = cercati.value(i);
                if (IsTipoData(f->DataType())) {
                    trovato = TestoGiorno(f->AsVariant()) == TestoGiorno(v);
                } else if (IsVuoto(v)) {
                    trovato = f->AsString().isEmpty();
                } else if (IsTipoNumerico(f->DataType())) {
                    // Compared as numbers: the field's text is in the Italian notation.
                    double d = 0;
                    trovato = !f->IsNull() && LeggiNumero(v, d) && d == f->AsFloat();
                } else {
                    trovato = f->AsString().compare(v.toString(), opzioni.testFlag(loCaseInsensitive)
                                                                       ? Qt::CaseInsensitive
                                                                       : Qt::CaseSensitive) == 0;
                }
            }
        }
        if (trovato && eventi)
            DoAfterScroll();
    } catch (...) {
        FXInternalOpen = false;
        EnableControls();
        throw;
    }
    EnableControls();
    return trovato;
}

bool TXClientTable::RiapriVuota()
{
    // A closing and an opening would be seen by these: they go that way.
    if (!Active() || State() != dsBrowse || MasterSource() || BeforeOpen || AfterOpen || BeforeClose || AfterClose ||
        FXWhereVuoto.isEmpty())
        return false;
    TXDatabase *db = Database();
    if (!db || TipoServer() != tdbSQLite || !db->Connected())
        return false;
    sqlite3 *h = HandleSQLite(db->Connessione());
    if (!h)
        return false;
    const QString testo = QStringLiteral("SELECT * FROM ") + FXTableName + QStringLiteral(" WHERE ") + FXWhereVuoto;
    const int nDefs = FieldDefs.Count();
    if (!FLetturaVuota)
        FLetturaVuota = std::make_unique<TLetturaChiave>();
    TLetturaChiave &l = *FLetturaVuota;
    bool stessi = l.Q && l.Handle == h && l.Tabella == testo && l.NomiDefs.size() == nDefs;
    for (int i = 0; stessi && i < nDefs; ++i)
        stessi = l.NomiDefs.at(i) == FieldDefs[i].Name;
    if (!stessi) {
        l.Libera();
        l.Handle = h;
        l.Tabella = testo;
        l.NomiDefs.clear();
        l.Tipi.clear();
        for (const TFieldDef &d : FieldDefs) {
            l.NomiDefs << d.Name;
            l.Tipi << d.DataType;
        }
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(h, db->AdattaSQL(testo).toUtf8().constData(), -1, &q, nullptr) != SQLITE_OK ||
            !ColonneComeDefinizioni(q, FieldDefs)) {
            sqlite3_finalize(q);
            l.Handle = nullptr;
            return false;
        }
        l.Q = q;
        l.Db = db;
        RegistraIstruzioneSQLite(db, &l.Q);
        l.Ripreparazioni = sqlite3_stmt_status(q, SQLITE_STMTSTATUS_REPREPARE, 0);
    }
    QVector<QVector<QVariant>> lette;
    int esito;
    while ((esito = sqlite3_step(l.Q)) == SQLITE_ROW) {
        QVector<QVariant> valori(nDefs);
        for (int i = 0; i < nDefs; ++i)
            valori[i] = TXSQLDataSet::ValoreColonnaSQLite(l.Q, i, l.Tipi.at(i));
        lette << std::move(valori);
    }
    sqlite3_reset(l.Q);
    const bool valide = sqlite3_stmt_status(l.Q, SQLITE_STMTSTATUS_REPREPARE, 0) == l.Ripreparazioni ||
                        ColonneComeDefinizioni(l.Q, FieldDefs);
    if (!valide || esito != SQLITE_DONE) {
        // The columns changed under the table, or the engine refused: the opening reads and tells.
        l.Libera();
        return false;
    }
    // What an opening starts from.
    TXDataSet::SetCommandText(testo);
    ImpostaUltimoWhere(QString());
    FXCampiChiave.clear();
    SostituisciRigheLette(lette);
    return true;
}

bool TXClientTable::LocatePerChiave(const QVariantList &cercati, int &righe)
{
    righe = 0;
    // A closing and an opening would be seen by these: they go that way.
    if (!Active() || State() != dsBrowse || MasterSource() || BeforeOpen || AfterOpen || BeforeClose || AfterClose ||
        FXCampiChiave.isEmpty())
        return false;
    TXDatabase *db = Database();
    if (!db || TipoServer() != tdbSQLite)
        return false;
    sqlite3 *h = HandleSQLite(db->Connessione());
    if (!h)
        return false;
    // The columns and the values as the text's conditions take them, with their checks in the same
    // order: whatever the text refuses is refused here with the same error.
    const int nChiave = FXCampiChiave.size();
    QStringList colonne;
    QVector<QVariant> legati(nChiave);
    for (int i = 0; i < nChiave; ++i) {
        QString colonna;
        const TFieldType tipo = TipoColonna(FXCampiChiave[i], colonna);
        if (!ValoreChiaveLegato(colonna, tipo, cercati.value(i), legati[i]))
            return false;
        colonne << colonna;
    }
    const int nDefs = FieldDefs.Count();
    if (!FLetturaChiave)
        FLetturaChiave = std::make_unique<TLetturaChiave>();
    TLetturaChiave &l = *FLetturaChiave;
    bool stessi = l.Handle == h && l.Tabella == FXTableName && l.Colonne == colonne && l.NomiDefs.size() == nDefs;
    for (int i = 0; stessi && i < nDefs; ++i)
        stessi = l.NomiDefs.at(i) == FieldDefs[i].Name;
    if (stessi && l.NonChiave)
        return false;
    // The statement's columns are those the table's fields read: checked again whenever the engine
    // prepared it anew (the schema changed).
    const auto colonneValide = [&](sqlite3_stmt *q) { return ColonneComeDefinizioni(q, FieldDefs); };
    if (!stessi || !l.Q) {
        l.Libera();
        l.Handle = h;
        l.Tabella = FXTableName;
        l.Colonne = colonne;
        l.NomiDefs.clear();
        l.Tipi.clear();
        for (const TFieldDef &d : FieldDefs) {
            l.NomiDefs << d.Name;
            l.Tipi << d.DataType;
        }
        // The columns of an index (the primary key, a unique one, or one a document's rows are
        // found by): a read that stops at the second row. Should it find two, the general way
        // reads again and tells. Other columns go that way from the start.
        bool chiave = false;
        for (const TIndexDef &ix : db->IndiciTabella(db->NormalizzaNomeTabella(FXTableName))) {
            const QStringList campiIndice = DividiNomiCampi(ix.Fields);
            bool uguali = campiIndice.size() == colonne.size();
            for (const QString &c : campiIndice)
                uguali = uguali && std::count_if(colonne.cbegin(), colonne.cend(), [&c](const QString &x) {
                                       return x.compare(c, Qt::CaseInsensitive) == 0;
                                   }) == 1;
            if (uguali) {
                chiave = true;
                break;
            }
        }
        l.NonChiave = !chiave;
        if (l.NonChiave)
            return false;
        QStringList condizioni;
        for (const QString &c : std::as_const(colonne))
            condizioni << c + QStringLiteral(" = ?");
        const QString sql = db->AdattaSQL(QStringLiteral("SELECT * FROM ") + FXTableName + QStringLiteral(" WHERE ") +
                                          condizioni.join(QStringLiteral(" AND ")));
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &q, nullptr) != SQLITE_OK || !colonneValide(q)) {
            sqlite3_finalize(q);
            l.Handle = nullptr;  // prepared again next time, and refused the same way
            return false;
        }
        l.Q = q;
        l.Db = db;
        RegistraIstruzioneSQLite(db, &l.Q);
        l.Ripreparazioni = sqlite3_stmt_status(q, SQLITE_STMTSTATUS_REPREPARE, 0);
    }
    for (int i = 0; i < nChiave; ++i)
        LegaValoreTabella(l.Q, i + 1, legati[i]);
    QVector<QVector<QVariant>> lette;
    int esito;
    bool valide = true;
    while ((esito = sqlite3_step(l.Q)) == SQLITE_ROW) {
        if (sqlite3_stmt_status(l.Q, SQLITE_STMTSTATUS_REPREPARE, 0) != l.Ripreparazioni && !colonneValide(l.Q)) {
            valide = false;
            break;
        }
        if (lette.size() == 1) {
            valide = false;
            break;
        }
        QVector<QVariant> valori(nDefs);
        for (int i = 0; i < nDefs; ++i)
            valori[i] = TXSQLDataSet::ValoreColonnaSQLite(l.Q, i, l.Tipi.at(i));
        lette << std::move(valori);
    }
    sqlite3_reset(l.Q);
    sqlite3_clear_bindings(l.Q);
    if (valide && sqlite3_stmt_status(l.Q, SQLITE_STMTSTATUS_REPREPARE, 0) != l.Ripreparazioni)
        valide = colonneValide(l.Q);
    if (!valide) {
        // Columns changed under the table, or more than one row: the general way reads and tells.
        l.Libera();
        return false;
    }
    if (esito != SQLITE_DONE)
        return false;  // the general way reports the engine's error as it does
    SostituisciRigheLette(lette);
    righe = RecordCount();
    return true;
}

// ---------------------------------------------------------------- writing

QString TXClientTable::ValoreSQL(const TField *campo, TTipoDataBase tipo)
{
    const bool nullo = campo->IsNull();
    switch (campo->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return nullo ? QStringLiteral("0") : QString::number(campo->AsLargeInt());
    case ftBoolean: return nullo ? QStringLiteral("0") : (campo->AsBoolean() ? QStringLiteral("1") : QStringLiteral("0"));
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftSingle: return nullo ? QStringLiteral("0") : NumeroSQL(campo->AsFloat(), campo->FieldName());
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return nullo ? QStringLiteral("NULL") : LiteraleData(campo->AsDateTime(), tipo);
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo: return nullo ? QStringLiteral("NULL") : LiteraleTesto(campo->AsString(), tipo);
    default: return LiteraleTesto(nullo ? QString() : campo->AsString(), tipo);
    }
}

namespace {
bool Cambiato(const TField *f)
{
    try {
        const QVariant a = f->AsVariant();
        const QVariant b = f->OldValue();
        const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
        if (an || bn)
            return an != bn;
        if (IsTipoData(f->DataType())) {
            // To the millisecond: a day count and its QDateTime may differ in the last bits.
            auto ms = [](const QVariant &v) {
                const double d = v.typeId() == QMetaType::QDateTime ? DataDaQDateTime(v.toDateTime()) : v.toDouble();
                return std::llround(d * 86400000.0);
            };
            return ms(a) != ms(b);
        }
        if (IsTipoNumerico(f->DataType()) || f->DataType() == ftBoolean) {
            bool oka = false, okb = false;
            const double da = a.toDouble(&oka), db = b.toDouble(&okb);
            return !oka || !okb || da != db;
        }
        if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
            return a.toByteArray() != b.toByteArray();
        return a.toString() != b.toString();
    } catch (const std::exception &) {
        return true;
    }
}
}  // namespace

QStringList TXClientTable::IstruzioneScrittura(TTipoDataBase tipo) const
{
    QStringList righe;
    if (State() == dsInsert) {
        const QVector<const TField *> &campi = CampiInsert();
        QString valori = QStringLiteral("VALUES( ");
        for (int i = 0; i < campi.size(); ++i) {
            if (i > 0)
                valori += QStringLiteral(", ");
            valori += ValoreSQL(campi[i], tipo);
        }
        valori += QStringLiteral(" )");
        righe << QStringLiteral("INSERT INTO ") + FXTableName << FMemo.ColonneInsert << valori;
    } else if (State() == dsEdit) {
        QStringList assegnazioni;
        for (const TField *f : Fields())
            if (f->FieldKind() == fkData && !IsRowVersion(f->FieldName()) && Cambiato(f))
                assegnazioni << f->FieldName() + QStringLiteral(" = ") + ValoreSQL(f, tipo);
        if (assegnazioni.isEmpty())
            return righe;
        righe << QStringLiteral("UPDATE ") + FXTableName + QStringLiteral(" SET");
        for (int i = 0; i < assegnazioni.size(); ++i)
            righe << assegnazioni[i] + (i + 1 < assegnazioni.size() ? QStringLiteral(",") : QString());
        if (!UltimoWhere().isEmpty())
            righe << UltimoWhere();
    }
    return righe;
}

const QVector<const TField *> &TXClientTable::CampiInsert() const
{
    // The column list is the same for every row of the same fields: the fields are walked against
    // those kept, and the list is made again only when they differ.
    qsizetype j = 0;
    bool stessi = true;
    for (const TField *f : Fields()) {
        if (f->FieldKind() != fkData)
            continue;
        const QString nome = f->FieldName();
        if (IsRowVersion(nome))
            continue;
        if (j >= FMemo.CampiInsert.size() || FMemo.CampiInsert[j] != f || !StessoNome(FMemo.NomiInsert.at(j), nome)) {
            stessi = false;
            break;
        }
        ++j;
    }
    if (stessi && j == FMemo.CampiInsert.size())
        return FMemo.CampiInsert;
    QVector<const TField *> campi;
    campi.reserve(Fields().size());
    QStringList nomi;
    for (const TField *f : Fields())
        if (f->FieldKind() == fkData && !IsRowVersion(f->FieldName())) {
            campi << f;
            nomi << f->FieldName();
        }
    FMemo.ColonneInsert = QStringLiteral("( ") + nomi.join(QStringLiteral(", ")) + QStringLiteral(" )");
    FMemo.NomiInsert = nomi;
    FMemo.CampiInsert = campi;
    return FMemo.CampiInsert;
}

QStringList TXClientTable::IstruzioneEliminazione() const
{
    QStringList righe{QStringLiteral("DELETE FROM ") + FXTableName};
    if (!UltimoWhere().isEmpty())
        righe << UltimoWhere();
    return righe;
}

QStringList TXClientTable::SQLColonneChiave(const QString &tabella)
{
    return {QStringLiteral("SELECT C.Name"),
            QStringLiteral("FROM sysobjects T"),
            QStringLiteral("INNER JOIN sysobjects I ON I.parent_obj = T.Id"),
            QStringLiteral("INNER JOIN sysindexes IX ON IX.Id = T.Id AND IX.Name = I.Name"),
            QStringLiteral("INNER JOIN sysindexkeys K ON K.Id = T.Id AND K.indid = IX.indid"),
            QStringLiteral("INNER JOIN syscolumns C ON C.Id = T.Id AND C.colid = K.colid"),
            QStringLiteral("WHERE T.Name = ") + LiteraleTesto(tabella, tdbLocale) +
                QStringLiteral(" AND T.Type = 'U' AND I.Type = 'K'"),
            QStringLiteral("ORDER BY K.keyno")};
}

QStringList TXClientTable::LeggiColonneChiave()
{
    TXDatabase *db = Database();
    QStringList colonne;
    if (!db)
        return colonne;
    const QString tabella = db->NormalizzaNomeTabella(FXTableName);
    // The row is written already: a catalog that cannot be read leaves it unidentified.
    try {
        if (db->TipoDataBase() == tdbSQLServer) {
            QSqlQuery q = db->Esegui(SQLColonneChiave(tabella).join(QLatin1Char('\n')));
            while (q.next())
                colonne << q.value(0).toString();
        } else if (db->TipoDataBase() == tdbSQLite) {
            // The embedded company: the primary key's columns in key order, from the catalog the
            // connection keeps while the schema stays the same.
            for (const TIndexDef &ix : db->IndiciTabella(tabella))
                if (ix.Options.testFlag(ixPrimary)) {
                    colonne = DividiNomiCampi(ix.Fields);
                    break;
                }
        }
    } catch (const EXError &) {
        colonne.clear();
    }
    return colonne;
}

namespace {
enum class TGenereValore { Intero, Reale, Data, Memo, Testo };

TGenereValore GenereValore(TFieldType t)
{
    switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftBoolean: return TGenereValore::Intero;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftSingle: return TGenereValore::Reale;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return TGenereValore::Data;
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo: return TGenereValore::Memo;
    default: return TGenereValore::Testo;
    }
}

// What ValoreSQL writes for the field, as a value to bind: the same checks, the same number (read
// back from its literal), the same date text. False when the literal has no bound twin. The literal
// of a number or a date is left null when LetteraleLegato can write it again from the value.
bool ValoreLegato(const TField *campo, QVariant &legato, QString &letterale)
{
    // The commonest values read once from the record, where the typed reading would give back the
    // stored value itself: an integer field's int, a floating field's double, a text field's text.
    const TField::TGenere classe = campo->Genere();
    if (classe == TField::TGenere::Testo ||
        (classe == TField::TGenere::Numero && (campo->DataType() == ftInteger || campo->DataType() == ftSmallint ||
                                                campo->DataType() == ftFloat))) {
        const QVariant v = campo->GetData();
        if (classe == TField::TGenere::Testo && GenereValore(campo->DataType()) == TGenereValore::Testo) {
            QString t = v.isNull() ? QString() : v.toString();
            ControllaCarattereNullo(t);
            legato = std::move(t);
            return true;
        }
        const TXTipoNumerico tipo = classe == TField::TGenere::Numero
                                        ? static_cast<const TXNumericField *>(campo)->TipoNumero()
                                        : tnBcd;  // a text field of another kind: the general way
        if (v.isNull() && (tipo == tnInteger || tipo == tnSmallint || tipo == tnFloat)) {
            legato = qint64(0);
            letterale = QString();
            return true;
        }
        if (tipo == tnInteger && campo->DataType() == ftInteger && v.typeId() == QMetaType::Int) {
            legato = qint64(*static_cast<const int *>(v.constData()));
            return true;
        }
        if (tipo == tnSmallint && campo->DataType() == ftSmallint && v.typeId() == QMetaType::Int) {
            // The small kind reads its 16 bits.
            legato = qint64(static_cast<qint16>(*static_cast<const int *>(v.constData())));
            return true;
        }
        if (tipo == tnFloat && campo->DataType() == ftFloat && v.typeId() == QMetaType::Double) {
            const double d = *static_cast<const double *>(v.constData());
            if (std::trunc(d) == d && std::fabs(d) < 1e15) {
                legato = qint64(d);
                letterale = QString();
                return true;
            }
        }
    }
    // A date held as its day count: what IsNull and AsDateTime both read, read once (the local
    // work database's null date takes the general way).
    if (classe == TField::TGenere::Data && GenereValore(campo->DataType()) == TGenereValore::Data &&
        !(campo->DataSet() && campo->DataSet()->UsaDataNullaLocale())) {
        const QVariant v = campo->GetData();
        if (v.typeId() == QMetaType::Double) {
            legato = TestoDataSQLite(*static_cast<const double *>(v.constData()));
            letterale = QString();
            return true;
        }
    }
    const bool nullo = campo->IsNull();
    switch (GenereValore(campo->DataType())) {
    case TGenereValore::Intero:
        if (campo->DataType() == ftBoolean)
            legato = qint64(!nullo && campo->AsBoolean() ? 1 : 0);
        else
            legato = nullo ? qint64(0) : qint64(campo->AsLargeInt());
        return true;
    case TGenereValore::Reale: {
        const double d = nullo ? 0.0 : campo->AsFloat();
        // A whole number of up to 15 digits is written as its digits (FloatToStr's 15 significant
        // ones), which read back as that integer.
        if (std::trunc(d) == d && std::fabs(d) < 1e15) {
            legato = qint64(d);
            letterale = QString();
            return true;
        }
        letterale = TXClientTable::NumeroSQL(d, campo->FieldName());
        bool ok = false;
        const qint64 intero = letterale.toLongLong(&ok);
        if (ok) {
            legato = intero;
            return true;
        }
        legato = letterale.toDouble(&ok);
        return ok;
    }
    case TGenereValore::Data: {
        if (nullo) {
            legato = QVariant();
            letterale = QStringLiteral("NULL");
            return true;
        }
        // LiteraleData's text without its quotes.
        legato = TestoDataSQLite(campo->AsDateTime());
        letterale = QString();
        return true;
    }
    case TGenereValore::Memo:
        if (nullo) {
            legato = QVariant();
            return true;
        }
        [[fallthrough]];
    default: {
        const QString t = nullo ? QString() : campo->AsString();
        ControllaCarattereNullo(t);
        legato = t;
        return true;
    }
    }
}

QString LetteraleLegato(TFieldType tipo, const QVariant &legato, const QString &letterale)
{
    switch (GenereValore(tipo)) {
    case TGenereValore::Intero: return QString::number(legato.toLongLong());
    case TGenereValore::Reale:
        return letterale.isNull() ? QString::number(legato.toLongLong()) : letterale;
    case TGenereValore::Data:
        return letterale.isNull() ? QLatin1Char('\'') + legato.toString() + QLatin1Char('\'') : letterale;
    case TGenereValore::Memo:
        if (legato.typeId() != QMetaType::QString)
            return QStringLiteral("NULL");
        [[fallthrough]];
    default: return TXClientTable::LiteraleTesto(legato.toString(), tdbSQLite);
    }
}

QStringList TestoInsertLegato(const QString &tabella, const QStringList &nomi, const QVector<TFieldType> &tipi,
                              const QVector<QVariant> &legati, const QVector<QString> &letterali)
{
    QString valori = QStringLiteral("VALUES( ");
    for (int i = 0; i < tipi.size(); ++i) {
        if (i > 0)
            valori += QStringLiteral(", ");
        valori += LetteraleLegato(tipi[i], legati.value(i), letterali.value(i));
    }
    valori += QStringLiteral(" )");
    return {QStringLiteral("INSERT INTO ") + tabella,
            QStringLiteral("( ") + nomi.join(QStringLiteral(", ")) + QStringLiteral(" )"), valori};
}
}  // namespace

const QStringList &TXClientTable::UltimaIstruzione() const
{
    if (FInsertLegato && FInsertLegato->TestoPendente) {
        TInsertLegato &ins = *FInsertLegato;
        ins.TestoPendente = false;
        FUltimaIstruzione = TestoInsertLegato(ins.Tabella, ins.Nomi, ins.Tipi, ins.Legati, ins.Letterali);
    }
    if (FUpdateLegato && FUpdateLegato->TestoPendente) {
        // The lines IstruzioneScrittura writes for the same values.
        TUpdateLegato &u = *FUpdateLegato;
        u.TestoPendente = false;
        QStringList righe{QStringLiteral("UPDATE ") + u.Tabella + QStringLiteral(" SET")};
        for (int i = 0; i < u.Nomi.size(); ++i)
            righe << u.Nomi[i] + QStringLiteral(" = ") + LetteraleLegato(u.Tipi[i], u.Legati.value(i), u.Letterali.value(i)) +
                         (i + 1 < u.Nomi.size() ? QStringLiteral(",") : QString());
        const QString where = TestoChiave(u.Chiave);
        if (!where.isEmpty())
            righe << where;
        FUltimaIstruzione = righe;
    }
    return FUltimaIstruzione;
}

bool TXClientTable::InserisciLegato()
{
    TXDatabase *db = Database();
    if (TipoServer() != tdbSQLite)
        return false;
    sqlite3 *h = HandleSQLite(db->Connessione());
    if (!h)
        return false;
    const QVector<const TField *> &campi = CampiInsert();
    if (!FInsertLegato)
        FInsertLegato = std::make_unique<TInsertLegato>();
    TInsertLegato &ins = *FInsertLegato;
    // The values first, with the checks of the statement's text and in its order.
    ins.Nuovi.resize(campi.size());
    ins.NuoviLetterali.resize(campi.size());
    for (int i = 0; i < campi.size(); ++i)
        if (!ValoreLegato(campi[i], ins.Nuovi[i], ins.NuoviLetterali[i]))
            return false;
    if (!ins.Q || ins.Handle != h || ins.Campi != campi || ins.Tabella != FXTableName) {
        // The text of the row the old statement wrote is kept before the statement goes.
        UltimaIstruzione();
        ins.Libera();
        QStringList segni;
        for (int i = 0; i < campi.size(); ++i)
            segni << QStringLiteral("?");
        const QString sql = db->AdattaSQL(QStringLiteral("INSERT INTO ") + FXTableName + QLatin1Char(' ') +
                                          FMemo.ColonneInsert + QStringLiteral(" VALUES ( ") +
                                          segni.join(QStringLiteral(", ")) + QStringLiteral(" )"));
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &q, nullptr) != SQLITE_OK) {
            // The text goes instead, and says what the server refuses.
            sqlite3_finalize(q);
            return false;
        }
        ins.Q = q;
        ins.Handle = h;
        ins.Db = db;
        RegistraIstruzioneSQLite(db, &ins.Q);
        ins.Campi = campi;
        ins.Tabella = FXTableName;
        ins.Nomi = FMemo.NomiInsert;
        ins.Tipi.clear();
        for (const TField *f : campi)
            ins.Tipi << f->DataType();
    }
    ins.Legati.swap(ins.Nuovi);
    ins.Letterali.swap(ins.NuoviLetterali);
    ins.TestoPendente = true;
    if (FUpdateLegato)
        FUpdateLegato->TestoPendente = false;
    EseguiRigaLegata(
        db, h, ins.Q,
        [&ins] {
            // The statement reads the texts where the values hold them, until the next row's binding.
            ins.Utf8.resize(ins.Legati.size());
            for (int i = 0; i < ins.Legati.size(); ++i)
                LegaValoreTabella(ins.Q, i + 1, ins.Legati[i], false, &ins.Utf8[i]);
        },
        [this] { return UltimaIstruzione(); }, QStringLiteral("Errore in inserimento dati: "),
        QStringLiteral(" Record(s) inseriti!"));
    return true;
}

TXClientTable::TEsitoAggiornamento TXClientTable::AggiornaLegato()
{
    TXDatabase *db = Database();
    if (TipoServer() != tdbSQLite || !FChiaveScritta || FChiaveScritta->Tipo != tdbSQLite)
        return TEsitoAggiornamento::Testo;
    sqlite3 *h = HandleSQLite(db->Connessione());
    if (!h)
        return TEsitoAggiornamento::Testo;
    // The row is found by its key's values, each an equality the text would write.
    const TChiaveScritta &k = *FChiaveScritta;
    QVector<QVariant> chiave(k.Colonne.size());
    QStringList colonneChiave;
    for (int i = 0; i < k.Colonne.size(); ++i) {
        if (!ValoreChiaveLegato(k.Colonne[i].Colonna, k.Colonne[i].Tipo, k.Valori.value(i), chiave[i]))
            return TEsitoAggiornamento::Testo;
        colonneChiave << k.Colonne[i].Colonna;
    }
    if (colonneChiave.isEmpty())
        return TEsitoAggiornamento::Testo;
    // The columns the text would set, with its values, checks and errors in its order.
    QVector<const TField *> campi;
    for (const TField *f : Fields())
        if (f->FieldKind() == fkData && !IsRowVersion(f->FieldName()) && Cambiato(f))
            campi << f;
    if (campi.isEmpty())
        return TEsitoAggiornamento::NienteDaScrivere;
    QVector<QVariant> legati(campi.size());
    QVector<QString> letterali(campi.size());
    QStringList nomi;
    QVector<TFieldType> tipi;
    for (int i = 0; i < campi.size(); ++i) {
        if (!ValoreLegato(campi[i], legati[i], letterali[i]))
            return TEsitoAggiornamento::Testo;
        nomi << campi[i]->FieldName();
        tipi << campi[i]->DataType();
    }
    if (!FUpdateLegato)
        FUpdateLegato = std::make_unique<TUpdateLegato>();
    TUpdateLegato &u = *FUpdateLegato;
    if (!u.Q || u.Handle != h || u.Tabella != FXTableName || u.Nomi != nomi || u.ColonneChiave != colonneChiave) {
        // The text of the row the old statement wrote is kept before the statement goes.
        UltimaIstruzione();
        u.Libera();
        QStringList assegnazioni, condizioni;
        for (const QString &n : std::as_const(nomi))
            assegnazioni << n + QStringLiteral(" = ?");
        for (const QString &c : std::as_const(colonneChiave))
            condizioni << c + QStringLiteral(" = ?");
        const QString sql = db->AdattaSQL(QStringLiteral("UPDATE ") + FXTableName + QStringLiteral(" SET ") +
                                          assegnazioni.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                                          condizioni.join(QStringLiteral(" AND ")));
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &q, nullptr) != SQLITE_OK) {
            // The text goes instead, and says what the server refuses.
            sqlite3_finalize(q);
            return TEsitoAggiornamento::Testo;
        }
        u.Q = q;
        u.Handle = h;
        u.Db = db;
        RegistraIstruzioneSQLite(db, &u.Q);
        u.Tabella = FXTableName;
        u.Nomi = nomi;
        u.ColonneChiave = colonneChiave;
    }
    u.Tipi = tipi;
    u.Legati = legati;
    u.Letterali = letterali;
    u.Chiave = k;
    u.TestoPendente = true;
    if (FInsertLegato)
        FInsertLegato->TestoPendente = false;
    EseguiRigaLegata(
        db, h, u.Q,
        [&] {
            for (int i = 0; i < legati.size(); ++i)
                LegaValoreTabella(u.Q, i + 1, legati[i]);
            for (int i = 0; i < chiave.size(); ++i)
                LegaValoreTabella(u.Q, int(legati.size()) + i + 1, chiave[i]);
        },
        [this] { return UltimaIstruzione(); }, QStringLiteral("Errore in aggiornamento dati: "),
        QStringLiteral(" Record(s) aggiornati!"));
    sqlite3_clear_bindings(u.Q);
    return TEsitoAggiornamento::Scritto;
}

void TXClientTable::EseguiIstruzione(const QStringList &righe, const QString &errore, const QString &azione)
{
    TXDatabase *db = Database();
    FUltimaIstruzione = righe;
    if (FInsertLegato)
        FInsertLegato->TestoPendente = false;
    if (FUpdateLegato)
        FUpdateLegato->TestoPendente = false;
    // Alone, the statement has a transaction of its own, so that a wrong count leaves nothing behind.
    const bool propria = !db->InTransaction();
    if (propria)
        db->StartTransaction();
    try {
        const int n = db->ExecuteDirect(righe.join(QLatin1Char('\n')));
        if (n != 1)
            throw EXError(errore + QString::number(n) + QStringLiteral(" Record(s) ") + azione + QLatin1Char('!'));
    } catch (...) {
        if (propria && db->InTransaction()) {
            try {
                db->Rollback();
            } catch (...) {
            }
        }
        throw;
    }
    if (propria)
        db->Commit();
}

const QVector<TXClientTable::TColonnaChiave> &TXClientTable::ColonneChiave(const QStringList &campi) const
{
    // The same names over the same definitions give the same columns.
    bool stesse = FMemo.CampiChiave == campi && FMemo.NomiDefs.size() == FieldDefs.Count() &&
                  FMemo.Chiave.size() == campi.size();
    for (int i = 0; stesse && i < FieldDefs.Count(); ++i)
        stesse = StessoNome(FieldDefs[i].Name, FMemo.NomiDefs.at(i));
    if (stesse)
        return FMemo.Chiave;
    QVector<TColonnaChiave> chiave;
    for (const QString &c : campi) {
        TColonnaChiave k;
        k.Tipo = TipoColonna(c, k.Colonna);
        chiave << k;
    }
    FMemo.Chiave = std::move(chiave);
    FMemo.CampiChiave = campi;
    FMemo.NomiDefs.clear();
    for (const TFieldDef &d : FieldDefs)
        FMemo.NomiDefs << d.Name;
    return FMemo.Chiave;
}

void TXClientTable::IdentificaRigaScritta()
{
    if (FXCampiChiave.isEmpty())
        FXCampiChiave = LeggiColonneChiave();
    auto chiave = std::make_unique<TChiaveScritta>();
    chiave->Colonne = ColonneChiave(FXCampiChiave);
    chiave->Tipo = TipoServer();
    chiave->Valori.reserve(FXCampiChiave.size());
    for (const QString &campo : std::as_const(FXCampiChiave)) {
        const TField *f = FindField(campo);
        chiave->Valori << (f ? f->AsVariant() : QVariant());
    }
    FXUltimoLocateWHERE.clear();
    FChiaveScritta = std::move(chiave);
}

void TXClientTable::ImpostaUltimoWhere(const QString &where)
{
    FChiaveScritta.reset();
    FXUltimoLocateWHERE = where;
}

QString TXClientTable::TestoChiave(const TChiaveScritta &k)
{
    QString where;
    for (int i = 0; i < k.Colonne.size(); ++i) {
        const QString c = CondizioneChiave(k.Colonne[i].Colonna, k.Colonne[i].Tipo, k.Valori.value(i), k.Tipo);
        if (c.isEmpty())
            continue;
        where += where.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral(" AND ");
        where += c;
    }
    return where;
}

const QString &TXClientTable::UltimoWhere() const
{
    if (!FChiaveScritta || FChiaveScritta->Scritta)
        return FXUltimoLocateWHERE;
    // The key stays for the bound UPDATE of the row.
    FChiaveScritta->Scritta = true;
    try {
        FXUltimoLocateWHERE = TestoChiave(*FChiaveScritta);
    } catch (...) {
        FChiaveScritta.reset();
        FXUltimoLocateWHERE.clear();
        throw;
    }
    return FXUltimoLocateWHERE;
}

void TXClientTable::DoBeforePost()
{
    TXClientDataSet::DoBeforePost();
    const bool inserimento = State() == dsInsert;
    if (!inserimento && UltimoWhere().isEmpty())
        throw EXError(QStringLiteral("Errore durante il salvataggio del record (Tabella: ") + objectName() +
                      QStringLiteral("): non è stata eseguita nessuna istruzione \"Locate\"!"));
    // Nothing reaches the table before the user confirmed and the record is complete.
    ControllaSalvataggio();
    CheckRequiredFields();
    if (!Database())
        return;
    if (inserimento && InserisciLegato()) {
        IdentificaRigaScritta();
        return;
    }
    if (!inserimento)
        switch (AggiornaLegato()) {
        case TEsitoAggiornamento::NienteDaScrivere: return;
        case TEsitoAggiornamento::Scritto: IdentificaRigaScritta(); return;
        case TEsitoAggiornamento::Testo: break;
        }
    const QStringList righe = IstruzioneScrittura(TipoServer());
    if (righe.isEmpty())
        return;
    if (inserimento)
        EseguiIstruzione(righe, QStringLiteral("Errore in inserimento dati: "), QStringLiteral("inseriti"));
    else
        EseguiIstruzione(righe, QStringLiteral("Errore in aggiornamento dati: "), QStringLiteral("aggiornati"));
    IdentificaRigaScritta();
}

void TXClientTable::InternalPost()
{
    // The checks ran before the statement.
    TXDataSet::InternalPost();
}

void TXClientTable::DoBeforeDelete()
{
    TXClientDataSet::DoBeforeDelete();
    ControllaEliminazione();
    if (!Database())
        return;
    if (UltimoWhere().isEmpty())
        throw EXError(QStringLiteral("Errore durante la cancellazione del record (Tabella: ") + objectName() +
                      QStringLiteral("): non è stata eseguita nessuna istruzione \"Locate\"!"));
    EseguiIstruzione(IstruzioneEliminazione(), QStringLiteral("Errore in eliminazione dati: "), QStringLiteral("eliminati"));
    ImpostaUltimoWhere(QString());
}

void TXClientTable::InternalDelete()
{
    // The refusals ran before the statement.
    TXDataSet::InternalDelete();
}
