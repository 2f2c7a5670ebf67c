/*
 * Holds, checks and converts the value of one dataset column. TField's getters convert what
 * GetData returns, and GetData picks the source: the value under validation, the field's local
 * value, a calculated value or the dataset's active buffer. The setters end in SetData, which
 * passes the value to the dataset or, for a field without one, validates and keeps it locally.
 * CreaCampoPerTipo and SlotPerTipo choose the field class and the kind of storage from the data
 * type.
 */
#include "data/campi.h"

#include "base/errori.h"
#include "base/formato.h"
#include "data/dataset.h"

bool IsTipoNumerico(TFieldType t)
{
    switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftFMTBcd:
    case ftSingle: return true;
    default: return false;
    }
}

bool IsTipoTesto(TFieldType t) { return t == ftString || t == ftWideString || t == ftMemo || t == ftWideMemo || t == ftFmtMemo; }

bool IsTipoData(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp; }

// Memos count here and in IsTipoTesto alike, so the two tests don't exclude each other: ftMemo
// passes both, ftBlob only this one.
bool IsTipoBlob(TFieldType t)
{
    return t == ftBlob || t == ftMemo || t == ftGraphic || t == ftFmtMemo || t == ftWideMemo;
}

// Dates and decimals such as ftBCD share the Reale slot, and a type not listed, memos included,
// falls to text.
TSlot SlotPerTipo(TFieldType tipo)
{
    switch (tipo) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return TSlot::Intero;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftSingle:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return TSlot::Reale;
    case ftBoolean: return TSlot::Booleano;
    case ftBlob:
    case ftGraphic:
    case ftBytes:
    case ftVarBytes: return TSlot::Bytes;
    default: return TSlot::Testo;
    }
}

TField *CreaCampoPerTipo(TFieldType tipo, QObject *owner)
{
    TField *f = nullptr;
    if (IsTipoNumerico(tipo))
        f = new TXNumericField(owner);
    else if (IsTipoData(tipo))
        f = new TXDateTimeField(owner);
    else if (tipo == ftMemo || tipo == ftWideMemo || tipo == ftFmtMemo)
        f = new TXMemoField(owner);
    else if (tipo == ftBoolean)
        f = new TBooleanField(owner);
    else if (tipo == ftBlob || tipo == ftGraphic || tipo == ftBytes || tipo == ftVarBytes)
        f = new TBlobField(owner);
    else
        f = new TXStringField(owner);
    // The constructors can set a type of their own, as TXStringField does with ftWideString, so
    // the requested one is set last.
    f->SetFieldType(tipo);
    return f;
}

// ---------------------------------------------------------------- TField

TField::TField(QObject *owner) : QObject(owner) {}

TField::~TField()
{
    // The dataset keeps a pointer to the field in its list, so a field that dies first takes
    // itself out.
    if (FDataSet)
        FDataSet->RimuoviCampo(this);
}

void TField::SetFieldName(const QString &n)
{
    FFieldName = n;
    // Only the first name becomes the object name: a field named A and then renamed B keeps A
    // there.
    if (objectName().isEmpty())
        setObjectName(n);
    if (FDataSet)
        FDataSet->CampiCambiati();
}

// Leaves the old dataset before joining the new one; a null ds just detaches the field.
void TField::SetDataSet(TDataSet *ds)
{
    if (ds == FDataSet)
        return;
    if (FDataSet)
        FDataSet->RimuoviCampo(this);
    if (ds)
        ds->AggiungiCampo(this);
}

void TField::SetFieldType(TFieldType t) { FDataType = t; }

int TField::Index() const { return FDataSet ? FDataSet->Fields().indexOf(const_cast<TField *>(this)) : -1; }

bool TField::CanModify() const
{
    return !FReadOnly && (!FDataSet || FDataSet->CanModify()) && FFieldKind == fkData;
}

TSlot TField::TipoSlot() const { return SlotPerTipo(FDataType); }

// Gives the stored row for reading without a QVariant, or null when GetData must be used: no
// dataset or column, a value under validation, or an active buffer of separate values.
const TRiga *TField::RigaDiretta() const
{
    if (!FDataSet || FFieldNo < 0 || FInValidazione)
        return nullptr;
    const TDataSet::TBufferAttivo b = FDataSet->BufferCampi();
    return b.Valori ? nullptr : b.Riga;
}

QVariant TField::GetData() const
{
    // The order matters: the value under validation hides the stored one, and a calculated field
    // is served before the FFieldNo test, which returns an empty value for a field with no column.
    if (FInValidazione)
        return FValoreInValidazione;
    if (!FDataSet)
        return FValoreLocale;
    if (FIndiceCalcolato >= 0)
        return FDataSet->ValoreCalcolato(FIndiceCalcolato);
    if (FFieldNo < 0)
        return QVariant();
    const TDataSet::TBufferAttivo b = FDataSet->BufferCampi();
    if (b.Valori)
        return b.Valori->value(FFieldNo);
    if (b.Riga)
        return b.Riga->Valore(FFieldNo, FDataSet->Layout().Slot.value(FFieldNo, TipoSlot()));
    return QVariant();
}

void TField::SetData(const QVariant &v)
{
    if (!FDataSet) {
        if (FReadOnly)
            throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayName()));
        // A handler that throws leaves the old local value in place, as the new one is stored only
        // after Validate. Change comes last and so sees the new value.
        Validate(v);
        FValoreLocale = v;
        Change();
        return;
    }
    FDataSet->ScriviCampo(this, v);
}

void TField::Validate(const QVariant &valore)
{
    if (!OnValidate)
        return;
    // While the handler runs the field reads the value being written, as the platform does.
    FInValidazione = true;
    FValoreInValidazione = valore;
    try {
        OnValidate(this);
    } catch (...) {
        // Without this reset a refused value would go on being read as the field's content.
        FInValidazione = false;
        throw;
    }
    FInValidazione = false;
}

void TField::Change()
{
    if (OnChange)
        OnChange(this);
}

bool TField::IsNull() const
{
    if (const TRiga *r = RigaDiretta())
        return r->IsNull(FFieldNo);
    return GetData().isNull();
}

void TField::ErroreConversione(const QString &tipo) const
{
    throw EDatabaseError(QStringLiteral("Cannot access field '%1' as type %2").arg(DisplayName(), tipo));
}

QStringView TField::TestoDiretto(QString &appoggio) const
{
    // Only the fields whose AsString is the stored text itself (no class of text overrides it).
    if (FFieldKind == fkData && TipoSlot() == TSlot::Testo)
        if (const TRiga *r = RigaDiretta())
            return r->IsNull(FFieldNo) ? QStringView() : r->Testo(FFieldNo);
    // Here the text lives in the caller's appoggio, so the view is valid only while appoggio stays
    // alive and unchanged.
    appoggio = AsString();
    return appoggio;
}

QString TField::AsString() const
{
    const QVariant v = GetData();
    return v.isNull() ? QString() : v.toString();
}

// Empty text clears a numeric field; for other types the empty text itself is passed on.
void TField::SetAsString(const QString &v) { SetData(v.isEmpty() && IsTipoNumerico(FDataType) ? QVariant() : QVariant(v)); }

int TField::AsInteger() const
{
    const QVariant v = GetData();
    if (v.isNull())
        return 0;
    bool ok = false;
    const int r = v.toInt(&ok);
    // Text "12" gives 12, while "abc" ends in an exception; null has already returned 0.
    if (!ok)
        ErroreConversione(QStringLiteral("Integer"));
    return r;
}

void TField::SetAsInteger(int v) { SetData(v); }

qint64 TField::AsLargeInt() const { return AsInteger(); }

double TField::AsFloat() const
{
    const QVariant v = GetData();
    if (v.isNull())
        return 0;
    bool ok = false;
    // Text that StrToFloatDef can't read gives 0 without an error. On that path ok stays false,
    // which is why the test below leaves strings out.
    const double r = v.typeId() == QMetaType::QString ? StrToFloatDef(v.toString(), 0) : v.toDouble(&ok);
    if (v.typeId() != QMetaType::QString && !ok)
        ErroreConversione(QStringLiteral("Float"));
    return r;
}

void TField::SetAsFloat(double v) { SetData(v); }

TDateTime TField::AsDateTime() const
{
    const QVariant v = GetData();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QDateTime)
        return DataDaQDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return DataDaQDate(v.toDate());
    if (v.typeId() == QMetaType::QString) {
        TDateTime d;
        if (TryStrToDate(v.toString(), d))
            return d;
        ErroreConversione(QStringLiteral("DateTime"));
    }
    return v.toDouble();
}

void TField::SetAsDateTime(TDateTime v) { SetData(v); }

bool TField::AsBoolean() const
{
    const QVariant v = GetData();
    // Text follows QVariant's rule: "0", "false" and empty text are false, anything else, even
    // "no", is true.
    return !v.isNull() && v.toBool();
}

void TField::SetAsBoolean(bool v) { SetData(v); }

QVariant TField::AsVariant() const { return GetData(); }

void TField::SetAsVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        SetData(QVariant());
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        // Text goes through SetAsString so that its rule for empty text on numeric fields holds
        // here too.
        SetAsString(v.toString());
        break;
    default:
        SetData(v);
    }
}

void TField::GetText(QString &testo, bool) const { testo = AsString(); }

int TField::DefaultDisplayWidth() const { return FSize > 0 ? FSize : 10; }

QString TField::Text() const
{
    QString t;
    // A handler replaces GetText altogether; t starts empty, so one that writes nothing gives
    // blank text. The flag is false here and true in DisplayText, so a handler can tell text to
    // edit from text to show.
    if (OnGetText)
        OnGetText(const_cast<TField *>(this), t, false);
    else
        GetText(t, false);
    return t;
}

void TField::SetText(const QString &t)
{
    if (OnSetText)
        OnSetText(this, t);
    else
        SetTextInterno(t);
}

QString TField::DisplayText() const
{
    QString t;
    if (OnGetText)
        OnGetText(const_cast<TField *>(this), t, true);
    else
        GetText(t, true);
    return t;
}

QVariant TField::OldValue() const
{
    if (!FDataSet)
        return FValoreLocale;
    return FDataSet->ValoreOriginale(this);
}

// ---------------------------------------------------------------- TXStringField, TBooleanField, TBlobField

TXStringField::TXStringField(QObject *owner) : TField(owner)
{
    SetGenere(TGenere::Testo);
    SetFieldType(ftWideString);
}

TBooleanField::TBooleanField(QObject *owner) : TField(owner) { SetFieldType(ftBoolean); }

QString TBooleanField::AsString() const
{
    // Tested first because AsBoolean turns null into false.
    if (IsNull())
        return QString();
    return AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
}

void TBooleanField::SetAsString(const QString &v)
{
    const QString t = v.trimmed();
    // Empty text has to be caught before the prefix tests: every string starts with an empty one,
    // so it would be read as true. Upper and lower case are alike: "T" and "tr" give true, "fal"
    // gives false, "x" is refused.
    if (t.isEmpty()) {
        Clear();
        return;
    }
    if (QStringLiteral("true").startsWith(t, Qt::CaseInsensitive) || t == QLatin1String("1"))
        SetAsBoolean(true);
    else if (QStringLiteral("false").startsWith(t, Qt::CaseInsensitive) || t == QLatin1String("0"))
        SetAsBoolean(false);
    else
        throw EDatabaseError(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(v, DisplayName()));
}

TBlobField::TBlobField(QObject *owner) : TField(owner) { SetFieldType(ftBlob); }

// Latin-1 turns each byte into one character, so byte 0xE9 becomes U+00E9 and the length is kept.
QString TBlobField::AsString() const { return QString::fromLatin1(AsBytes()); }
