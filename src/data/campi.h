#pragma once
// Fields of the datasets: the base field and the field classes every dataset creates.

#include "base/tdatetime.h"
#include "data/riga.h"
#include "data/tipi_dataset.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class TDataSet;
class TField;

using TFieldNotifyEvent = std::function<void(TField *)>;
using TFieldGetTextEvent = std::function<void(TField *, QString &testo, bool displayText)>;
using TFieldSetTextEvent = std::function<void(TField *, const QString &testo)>;

class TField : public QObject {
public:
    explicit TField(QObject *owner = nullptr);
    ~TField() override;

    // --- definition
    // Which of the typed field classes the field is (a class derived from one is that one too):
    // what the paths run for every value written ask instead of a dynamic_cast.
    enum class TClasse : quint8 { Altro, Testo, Numero, DataOra };
    TClasse Classe() const { return FClasse; }
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &n);
    TDataSet *DataSet() const { return FDataSet; }
    // Adds the field to the dataset's collection (removing it from the previous one).
    void SetDataSet(TDataSet *ds);
    TFieldType DataType() const { return FDataType; }
    virtual void SetFieldType(TFieldType t);
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind k) { FFieldKind = k; }
    bool Calculated() const { return FFieldKind == fkCalculated || FFieldKind == fkInternalCalc; }
    bool Lookup() const { return FFieldKind == fkLookup; }
    int Size() const { return FSize; }
    virtual void SetSize(int s) { FSize = s; }
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    bool HasDisplayLabel() const { return !FDisplayLabel.isEmpty(); }
    void SetDisplayLabel(const QString &l) { FDisplayLabel = l; }
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultDisplayWidth(); }
    void SetDisplayWidth(int w) { FDisplayWidth = w; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { FVisible = v; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v) { FReadOnly = v; }
    bool Required() const { return FRequired; }
    void SetRequired(bool v) { FRequired = v; }
    QString Origin() const { return FOrigin; }
    void SetOrigin(const QString &o) { FOrigin = o; }
    TProviderFlags ProviderFlags() const { return FProviderFlags; }
    void SetProviderFlags(TProviderFlags f) { FProviderFlags = f; }
    int Index() const;
    // Position of the value in the stored record; -1 for calculated and lookup fields.
    int FieldNo() const { return FFieldNo; }
    bool IsBlob() const { return IsTipoBlob(FDataType); }
    bool CanModify() const;

    // --- lookup fields
    TDataSet *LookupDataSet = nullptr;
    QString LookupKeyFields;
    QString LookupResultField;
    QString KeyFields;

    // --- events
    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    // --- values
    virtual bool IsNull() const;
    void Clear() { SetAsVariant(QVariant()); }
    virtual QString AsString() const;
    virtual void SetAsString(const QString &v);
    virtual int AsInteger() const;
    virtual void SetAsInteger(int v);
    virtual qint64 AsLargeInt() const;
    virtual double AsFloat() const;
    virtual void SetAsFloat(double v);
    virtual double AsCurrency() const { return AsFloat(); }
    virtual TDateTime AsDateTime() const;
    virtual void SetAsDateTime(TDateTime v);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool v);
    virtual QVariant AsVariant() const;
    virtual void SetAsVariant(const QVariant &v);
    QVariant Value() const { return AsVariant(); }
    void SetValue(const QVariant &v) { SetAsVariant(v); }
    // The text AsString gives, without a copy where a data field of text reads it straight from the
    // stored record: a view of the record, else of `appoggio`, which then receives AsString. The
    // view lasts while the record and `appoggio` stay as they are.
    QStringView TestoDiretto(QString &appoggio) const;
    QString Text() const;
    void SetText(const QString &t);
    QString DisplayText() const;
    // The value before the current edit (the stored one); the current value in browse.
    QVariant OldValue() const;
    QVariant NewValue() const { return AsVariant(); }

    // Raw access used by the datasets; GetData reads the dataset's active record.
    QVariant GetData() const;
    void SetData(const QVariant &v);
    TSlot TipoSlot() const;
    // The platform's validation step: OnValidate.
    virtual void Validate(const QVariant &valore);
    // Field change notification (OnChange).
    void Change();

protected:
    virtual void GetText(QString &testo, bool displayText) const;
    virtual void SetTextInterno(const QString &testo) { SetAsString(testo); }
    virtual int DefaultDisplayWidth() const;
    [[noreturn]] void ErroreConversione(const QString &tipo) const;
    void SetClasse(TClasse c) { FClasse = c; }
    // Reads straight from the stored record when there is one (no variant on the way).
    const TRiga *RigaDiretta() const;

private:
    friend class TDataSet;
    QString FFieldName;
    TDataSet *FDataSet = nullptr;
    TFieldType FDataType = ftUnknown;
    TFieldKind FFieldKind = fkData;
    TClasse FClasse = TClasse::Altro;
    int FSize = 0;
    QString FDisplayLabel;
    int FDisplayWidth = 0;
    bool FVisible = true;
    bool FReadOnly = false;
    bool FRequired = false;
    QString FOrigin;
    TProviderFlags FProviderFlags = TProviderFlags(pfInUpdate) | pfInWhere;
    int FFieldNo = -1;
    int FIndiceCalcolato = -1;
    QVariant FValoreLocale;  // a field of no dataset keeps its own value
    bool FInValidazione = false;
    QVariant FValoreInValidazione;
};

// The platform's numeric field: holds the display and edit masks.
class TNumericField : public TField {
public:
    using TField::TField;
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &f) { FDisplayFormat = f; }
    QString EditFormat() const { return FEditFormat; }
    void SetEditFormat(const QString &f) { FEditFormat = f; }

private:
    QString FDisplayFormat;
    QString FEditFormat;
};

class TXStringField : public TField {
public:
    explicit TXStringField(QObject *owner = nullptr);
    bool Transliterate = true;
};

enum TXTipoNumerico { tnSmallint, tnInteger, tnFloat, tnBcd, tnFMTBcd };

class TXNumericField : public TNumericField {
public:
    explicit TXNumericField(QObject *owner = nullptr);

    TXTipoNumerico TipoNumero() const { return FTipoNumerico; }
    void SetTipoNumero(TXTipoNumerico t);
    void SetFieldType(TFieldType t) override;
    double MinValue() const { return FMinValue; }
    void SetMinValue(double v);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double v);
    int Precision() const { return FPrecision; }
    void SetPrecision(int p);
    bool currency() const { return FCurrency; }
    void SetCurrency(bool c);
    bool CheckRange() const { return FCheckRange; }
    int MinRange() const { return FMinRange; }
    int MaxRange() const { return FMaxRange; }
    // Characters a control accepts while the number is typed.
    QString ValidChars() const { return FValidChars; }
    int DataSize() const;

    QString AsString() const override;
    void SetAsString(const QString &v) override;
    int AsInteger() const override;
    void SetAsInteger(int v) override;
    qint64 AsLargeInt() const override;
    double AsFloat() const override;
    void SetAsFloat(double v) override;
    double AsCurrency() const override;
    QVariant AsVariant() const override;
    void SetAsVariant(const QVariant &v) override;

protected:
    void GetText(QString &testo, bool displayText) const override;

private:
    bool IsIntero() const { return FTipoNumerico == tnSmallint || FTipoNumerico == tnInteger; }
    void ApplicaTipo();
    // The stored value (integers widened); false when null.
    bool LeggiValore(double &v) const;
    [[noreturn]] void ErroreRange(double valore, double min, double max) const;
    // Takes the value already rounded, as a double, so that any magnitude reaches the range check.
    void ScriviIntero(double v);
    TXTipoNumerico FTipoNumerico = tnFloat;
    int FMinRange = 0;
    int FMaxRange = 0;
    bool FCurrency = false;
    bool FCheckRange = false;
    int FPrecision = 15;
    double FMinValue = 0;
    double FMaxValue = 0;
    QString FValidChars;
};

class TXDateTimeField : public TField {
public:
    explicit TXDateTimeField(QObject *owner = nullptr);
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &f) { FDisplayFormat = f; }

    bool IsNull() const override;
    TDateTime AsDateTime() const override;
    void SetAsDateTime(TDateTime v) override;
    double AsFloat() const override { return AsDateTime(); }
    void SetAsFloat(double v) override { SetAsDateTime(v); }
    QVariant AsVariant() const override;
    void SetAsVariant(const QVariant &v) override;
    QString AsString() const override;
    void SetAsString(const QString &v) override;

protected:
    void GetText(QString &testo, bool displayText) const override;
    int DefaultDisplayWidth() const override { return 8; }

private:
    bool SuDatabaseLocale() const;
    // The stored value; false when null.
    bool LeggiData(TDateTime &d) const;
    QString FDisplayFormat;
};

class TXMemoField : public TField {
public:
    explicit TXMemoField(QObject *owner = nullptr);
    bool Transliterate = true;
    // The platform's display-value setting: only the default shows the one-line text.
    enum TBlobDisplayValue { dvClass, dvFull, dvClassInline, dvFullInline };
    TBlobDisplayValue DisplayValue = dvClass;

protected:
    void GetText(QString &testo, bool displayText) const override;
};

class TBooleanField : public TField {
public:
    explicit TBooleanField(QObject *owner = nullptr);
    QString AsString() const override;
    void SetAsString(const QString &v) override;
};

class TBlobField : public TField {
public:
    explicit TBlobField(QObject *owner = nullptr);
    QByteArray AsBytes() const { return GetData().toByteArray(); }
    void SetAsBytes(const QByteArray &b) { SetData(b); }
    QString AsString() const override;
};

// Creates the field class of the data layer for a column type.
TField *CreaCampoPerTipo(TFieldType tipo, QObject *owner);
TSlot SlotPerTipo(TFieldType tipo);
