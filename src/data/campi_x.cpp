// The numeric, date-time and memo fields of the data layer.

#include "base/errori.h"
#include "base/formato.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace
{

// Italian currency settings: two decimals, the symbol before the amount.
constexpr int DecimaliValuta = 2;
// The second section of the mask is for negative amounts and puts the minus sign before the
// symbol. The static is built on first use, so the reference returned stays valid for later
// callers.
const QString &FormatoValuta()
{
    static const QString f = QStringLiteral("'€ '#,##0.00;'-€ '#,##0.00");
    return f;
}
const QString &FormatoFisso()
{
    // Two decimals make this "0.00": GetText uses it for the edit text of a currency field, where
    // the symbol and the grouping are left out.
    static const QString f = QStringLiteral("0.") + QString(DecimaliValuta, QLatin1Char('0'));
    return f;
}

// Bounds of the platform's currency type, in which the BCD kind holds its value.
constexpr double MassimoValuta = 922337203685477.5807;

// Six significant digits, used in the range messages only: 32767 stays "32767", while 2147483647
// reads "2.14748e+09".
QString TestoG(double v)
{
    return QString::asprintf("%g", v);
}

// Halves to even, as the platform's rounding of floats to integers.
double ArrotondaPari(double v)
{
    // nearbyint follows the current rounding mode, which by default sends halves to even: 2.5
    // gives 2 and 3.5 gives 4.
    return std::nearbyint(v);
}

// Four decimals, the resolution of a currency value.
double ArrotondaValuta(double v)
{
    // From 1e14 up, neighbouring doubles are at least 1/64 apart, so there is no fourth decimal
    // left to round. NaN and infinities also pass through unchanged, for the callers to deal with.
    if (!std::isfinite(v) || std::fabs(v) >= 1e14)
        return v;
    // Halves go away from zero here, unlike ArrotondaPari. 1.23456 becomes 12345.6, then 12346,
    // then 1.2346.
    return std::round(v * 10000.0) / 10000.0;
}

[[noreturn]] void ErroreVariante(const QVariant &v, const char *tipo)
{
    throw EDatabaseError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                             .arg(QString::fromLatin1(v.typeName()), QLatin1String(tipo)));
}

// Booleans count as numbers, so true is written to a numeric field as 1. Text does not: the
// callers handle it on a path of its own.
bool IsVarianteNumerica(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

// The integer a variant of the kinds the datasets store (int, 64-bit) holds, read without the
// variant's conversion; false for any other kind.
bool InteroDiVariante(const QVariant &v, qint64 &x)
{
    // constData is cast without a conversion, so each case must name exactly the type it
    // dereferences. A new kind needs its own case.
    switch (v.typeId()) {
    case QMetaType::Int: x = *static_cast<const int *>(v.constData()); return true;
    case QMetaType::LongLong: x = *static_cast<const qlonglong *>(v.constData()); return true;
    default: return false;
    }
}

// The number as the variant's own conversion gives it; the kinds the datasets store read directly.
double RealeDiVariante(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double: return *static_cast<const double *>(v.constData());
    case QMetaType::Int: return *static_cast<const int *>(v.constData());
    case QMetaType::LongLong: return static_cast<double>(*static_cast<const qlonglong *>(v.constData()));
    default: return v.toDouble();
    }
}

// Numbers held in a variant: numeric types, or text in the Italian format (or the C one, as
// drivers hand decimals over).
bool RealeDaVariante(const QVariant &v, double &r)
{
    // The variant must not be null: callers test that first, because a null number would otherwise
    // read as 0.
    if (IsVarianteNumerica(v)) {
        r = RealeDiVariante(v);
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString();
        // The Italian reading comes first and wins for text that is valid in both formats. The C
        // one is tried only when it fails.
        if (TryStrToFloat(t, r))
            return true;
        bool ok = false;
        r = t.trimmed().toDouble(&ok);
        return ok;
    }
    return false;
}

// Blanks as the platform's Trim counts them: every character up to the space.
QStringView Rifila(QStringView s)
{
    // The result is a view into the caller's characters and lasts only as long as they do. A text
    // of blanks alone ends with i equal to j and gives an empty view.
    int i = 0;
    int j = s.size();
    while (i < j && s[i].unicode() <= 32)
        ++i;
    while (j > i && s[j - 1].unicode() <= 32)
        --j;
    return s.mid(i, j - i);
}

// Date and optional time: the Italian text ("dd/mm/yyyy hh:nn:ss") or the ISO one the local
// database stores ("yyyy-MM-dd HH:mm:ss").
bool TestoInData(const QString &testo, TDateTime &valore)
{
    // The result is written only at the end, once both parts have been read, so a false return
    // leaves the caller's value untouched.
    const QString t = testo.trimmed();
    int sep = t.indexOf(QLatin1Char(' '));
    // The size test comes first because it protects the two indexed reads. The dashes at positions
    // 4 and 7 are what tells "2024-03-15" from "15/03/2024".
    const bool iso = t.size() >= 10 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-');
    // The T separator is looked for only when there is no space: "2024-03-15T10:30:00" splits at
    // 10 into the date and "10:30:00".
    if (sep < 0 && iso && t.size() > 10 && t[10] == QLatin1Char('T'))
        sep = 10;
    const QString parteData = sep < 0 ? t : t.left(sep);
    const QString parteOra = sep < 0 ? QString() : t.mid(sep + 1).trimmed();
    TDateTime data = 0;
    if (iso) {
        const QDate d = QDate::fromString(parteData, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            return false;
        data = DataDaQDate(d);
    } else if (!TryStrToDate(parteData, data)) {
        return false;
    }
    double ora = 0;
    if (!parteOra.isEmpty()) {
        // Hours and minutes are required, seconds are optional and may carry decimals. "10" alone
        // and "24:00" are both refused.
        const QStringList pezzi = parteOra.split(QLatin1Char(':'));
        if (pezzi.size() < 2 || pezzi.size() > 3)
            return false;
        bool ok = false;
        const int h = pezzi[0].toInt(&ok);
        if (!ok || h < 0 || h > 23)
            return false;
        const int m = pezzi[1].toInt(&ok);
        if (!ok || m < 0 || m > 59)
            return false;
        double s = 0;
        if (pezzi.size() == 3) {
            s = pezzi[2].toDouble(&ok);
            if (!ok || s < 0 || s >= 60)
                return false;
        }
        // The time as a fraction of a day: 18:00 is 64800 / 86400 = 0.75. With day 1 the result is
        // 1.75, with day -1 it is -1.75.
        ora = (h * 3600 + m * 60 + s) / 86400.0;
    }
    // The fraction runs forward in time also before 1899, where the day part is negative.
    valore = data < 0 ? data - ora : data + ora;
    return true;
}

// The upper bound is excluded and is the day after the last one, so every time of day on 31
// December 9999 still passes.
bool DataNelIntervallo(TDateTime v)
{
    // 1 January 0001 to 31 December 9999.
    return std::isfinite(v) && v >= -693594.0 && v < 2958466.0;
}

// 1 January 1900, the local database's placeholder for a missing date.
constexpr TDateTime DataNullaLocale = 2.0;

} // namespace

// ---------------------------------------------------------------- TXNumericField

TXNumericField::TXNumericField(QObject *owner) : TNumericField(owner)
{
    SetGenere(TGenere::Numero);
    // Called directly because the kind already starts as tnFloat: SetTipoNumero(tnFloat) would
    // return at once and leave the type and the valid characters unset.
    ApplicaTipo();
}

// Brings the field type, the storage range and the accepted characters in line with FTipoNumerico.
// The base SetFieldType is called by name, since the override of this class works the other way,
// from type to kind. The 0 to 0 range of the non-integer kinds is not consulted: only ScriviIntero
// reads it.
void TXNumericField::ApplicaTipo()
{
    const QString cifre = QStringLiteral("+-0123456789");
    const QString separatore(FormatSettingsIT().DecimalSeparator);
    switch (FTipoNumerico) {
    case tnSmallint:
        TNumericField::SetFieldType(ftSmallint);
        FMinRange = -32768;
        FMaxRange = 32767;
        FPrecision = 15;
        FValidChars = cifre;
        break;
    case tnInteger:
        TNumericField::SetFieldType(ftInteger);
        FMinRange = std::numeric_limits<qint32>::min();
        FMaxRange = std::numeric_limits<qint32>::max();
        FPrecision = 15;
        FValidChars = cifre;
        break;
    case tnFloat:
        TNumericField::SetFieldType(ftFloat);
        FMinRange = FMaxRange = 0;
        FPrecision = 15;
        FValidChars = cifre + QStringLiteral("Ee") + separatore;
        break;
    case tnBcd:
        TNumericField::SetFieldType(ftBCD);
        SetSize(4);
        FMinRange = FMaxRange = 0;
        FValidChars = cifre + separatore;
        break;
    case tnFMTBcd:
        TNumericField::SetFieldType(ftFMTBcd);
        SetSize(8);
        FMinRange = FMaxRange = 0;
        FValidChars = cifre + separatore;
        break;
    }
}

void TXNumericField::SetTipoNumero(TXTipoNumerico t)
{
    // Setting the same kind again must not run ApplicaTipo, which would put a precision chosen by
    // the caller back to 15.
    if (t == FTipoNumerico)
        return;
    FTipoNumerico = t;
    ApplicaTipo();
}

void TXNumericField::SetFieldType(TFieldType t)
{
    // Several types share one kind. A type not listed leaves the kind as it was, but is still
    // recorded as the field's type below.
    switch (t) {
    case ftSmallint: SetTipoNumero(tnSmallint); break;
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: SetTipoNumero(tnInteger); break;
    case ftFloat:
    case ftCurrency:
    case ftSingle: SetTipoNumero(tnFloat); break;
    case ftBCD: SetTipoNumero(tnBcd); break;
    case ftFMTBcd: SetTipoNumero(tnFMTBcd); break;
    default: break;
    }
    // This must come last. For ftAutoInc, SetTipoNumero may have just stored ftInteger through
    // ApplicaTipo, and this call puts the exact type requested back.
    TNumericField::SetFieldType(t);
}

void TXNumericField::SetMinValue(double v)
{
    FMinValue = v;
    // Two zeros mean no declared range. One limit other than 0 turns on the check of both, so 0 to
    // 100 works, but a minimum of 5 with the maximum still at 0 refuses every value: set both
    // before writing.
    FCheckRange = FMinValue != 0 || FMaxValue != 0;
}

void TXNumericField::SetMaxValue(double v)
{
    FMaxValue = v;
    FCheckRange = FMinValue != 0 || FMaxValue != 0;
}

void TXNumericField::SetPrecision(int p)
{
    if (FTipoNumerico != tnFloat)
        return;
    // Clamping comes before the comparison, so asking for 20 on a field already at 15 changes
    // nothing and sends no event.
    p = std::clamp(p, 2, 15);
    if (p == FPrecision)
        return;
    FPrecision = p;
    // Precision changes only the text of the values, so an open dataset is told to refresh and the
    // stored data stays as it is.
    if (DataSet() && DataSet()->Active())
        DataSet()->DataEvent(deDataSetChange);
}

void TXNumericField::SetCurrency(bool c)
{
    // The flag acts in GetText alone: it picks the mask when no format is set, and neither rounds
    // nor checks the value.
    if (FTipoNumerico != tnFloat || c == FCurrency)
        return;
    FCurrency = c;
    if (DataSet() && DataSet()->Active())
        DataSet()->DataEvent(deDataSetChange);
}

int TXNumericField::DataSize() const
{
    switch (FTipoNumerico) {
    case tnSmallint: return 2;
    case tnInteger: return 4;
    case tnFloat: return 8;
    default: return 34;
    }
}

// The common reading step of the numeric getters. It tries the stored record first and goes
// through a variant only when that is not possible. False means null and leaves v alone, while a
// value that cannot be read as a number raises an error.
bool TXNumericField::LeggiValore(double &v) const
{
    bool letto = false;
    if (const TRiga *r = RigaDiretta()) {
        const int i = FieldNo();
        if (r->IsNull(i))
            return false;
        // The field's own slot type is the fallback when the layout has no entry at this position.
        // Slots of other types, such as text, are left to the variant path below.
        const TSlot slot = DataSet()->Layout().Slot.value(i, TipoSlot());
        if (slot == TSlot::Intero || slot == TSlot::Reale) {
            v = slot == TSlot::Intero ? static_cast<double>(r->Intero(i)) : r->Reale(i);
            letto = true;
        }
    }
    if (!letto) {
        const QVariant d = GetData();
        if (d.isNull())
            return false;
        if (!RealeDaVariante(d, v))
            ErroreConversione(QStringLiteral("Float"));
    }
    // The BCD kind holds a currency value.
    if (FTipoNumerico == tnBcd)
        v = ArrotondaValuta(v);
    return true;
}

QString TXNumericField::AsString() const
{
    double v = 0;
    // Null gives an empty string, not "0".
    if (!LeggiValore(v))
        return QString();
    switch (FTipoNumerico) {
    case tnSmallint:
    // Goes through AsInteger so that the text agrees with the number: the small kind shows its 16
    // bits, and a value beyond 32 bits raises an error instead of being printed.
    case tnInteger: return QString::number(AsInteger());
    case tnBcd: return CurrToStr(v);
    default: return FloatToStr(v);
    }
}

// Null reads as 0, so callers that must tell the two apart ask IsNull. Whole numbers are taken
// directly from the variant or the record. Text, reals and the non-integer kinds go through
// LeggiValore and are rounded.
int TXNumericField::AsInteger() const
{
    // A whole number of the buffer in range is the answer itself.
    if (IsIntero() && !RigaDiretta()) {
        const QVariant d = GetData();
        if (d.isNull())
            return 0;
        qint64 x = 0;
        // A value beyond 32 bits is not answered here: it falls through to LeggiValore and the
        // range check at the end, which raises the error.
        if (InteroDiVariante(d, x) && x >= std::numeric_limits<qint32>::min() &&
            x <= std::numeric_limits<qint32>::max())
            return FTipoNumerico == tnSmallint ? static_cast<qint16>(x) : static_cast<int>(x);
    }
    if (const TRiga *r = RigaDiretta()) {
        const int i = FieldNo();
        if (r->IsNull(i))
            return 0;
        if (IsIntero() && DataSet()->Layout().Slot[i] == TSlot::Intero) {
            const qint64 x = r->Intero(i);
            if (x < std::numeric_limits<qint32>::min() || x > std::numeric_limits<qint32>::max())
                ErroreConversione(QStringLiteral("Integer"));
            // The small kind keeps the low 16 bits, so a stored 40000 reads as 40000 - 65536 =
            // -25536.
            return FTipoNumerico == tnSmallint ? static_cast<qint16>(x) : static_cast<int>(x);
        }
    }
    double v = 0;
    if (!LeggiValore(v))
        return 0;
    const double r = ArrotondaPari(v);
    // Written as a negated "inside the range" so that NaN, for which every comparison is false, is
    // refused too. The cast below needs a value that fits.
    if (!(r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max()))
        ErroreConversione(QStringLiteral("Integer"));
    // The small kind reads its 16 bits.
    return FTipoNumerico == tnSmallint ? static_cast<qint16>(static_cast<int>(r)) : static_cast<int>(r);
}

qint64 TXNumericField::AsLargeInt() const
{
    if (IsIntero())
        return AsInteger();
    double v = 0;
    if (!LeggiValore(v))
        return 0;
    const double r = ArrotondaPari(v);
    // 2^63 is the first double beyond the 64-bit range.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        ErroreConversione(QStringLiteral("LargeInt"));
    return static_cast<qint64>(r);
}

double TXNumericField::AsFloat() const
{
    double v = 0;
    if (!LeggiValore(v))
        return 0;
    // The integer kinds answer with AsInteger so that both getters agree: a stored 2.5 reads as 2
    // from either one.
    if (IsIntero())
        return AsInteger();
    return v;
}

double TXNumericField::AsCurrency() const
{
    double v = 0;
    if (!LeggiValore(v))
        return 0;
    if (IsIntero())
        return AsInteger();
    // The BCD kind was already rounded by LeggiValore. This matters for tnFMTBcd, where 1.23456
    // stays whole in AsFloat and becomes 1.2346 here.
    return FTipoNumerico == tnFloat ? v : ArrotondaValuta(v);
}

// The variant returned has a fixed type per kind, whatever the record holds: int for the two
// integer kinds, double for the others, and an invalid variant for null.
QVariant TXNumericField::AsVariant() const
{
    // A whole number held as a variant of the buffer is the value itself, read once instead of as a
    // double and again as an integer (a copy of rows reads every column this way).
    if (!RigaDiretta()) {
        const QVariant d = GetData();
        if (d.isNull())
            return QVariant();
        qint64 x = 0;
        if (InteroDiVariante(d, x)) {
            // Only values in range take the short way. The others go on to AsInteger at the end,
            // which raises the conversion error.
            if (IsIntero() && x >= std::numeric_limits<qint32>::min() && x <= std::numeric_limits<qint32>::max())
                return QVariant(FTipoNumerico == tnSmallint ? int(static_cast<qint16>(x)) : int(x));
            if (FTipoNumerico == tnFloat)
                return QVariant(static_cast<double>(x));
        } else if (d.typeId() == QMetaType::Double && FTipoNumerico == tnFloat) {
            // Only the float kind can hand its double over as it is: the BCD kind still needs its
            // rounding, and an integer kind its conversion to int.
            return d;
        }
    }
    double v = 0;
    if (!LeggiValore(v))
        return QVariant();
    if (IsIntero())
        return QVariant(AsInteger());
    return QVariant(v);
}

void TXNumericField::GetText(QString &testo, bool displayText) const
{
    testo.clear();
    double v = 0;
    if (!LeggiValore(v))
        return;
    // The display text uses DisplayFormat even when it is empty. The edit text uses EditFormat and
    // falls back on DisplayFormat when none is set.
    const QString formato = displayText || EditFormat().isEmpty() ? DisplayFormat() : EditFormat();
    if (IsIntero()) {
        const int n = AsInteger();
        testo = formato.isEmpty() ? QString::number(n) : FormatFloat(formato, n);
        return;
    }
    // A decimal the platform cannot format shows its overflow text instead of failing.
    if (!std::isfinite(v) || (FTipoNumerico == tnBcd && std::fabs(v) > MassimoValuta)) {
        testo = FTipoNumerico == tnFloat ? FloatToStr(v) : QStringLiteral("BCD overflow");
        return;
    }
    // An explicit mask wins over the currency flag, and that wins over the plain text of the kind.
    // FPrecision therefore counts only when neither of the first two applies.
    if (!formato.isEmpty())
        testo = FTipoNumerico == tnBcd ? FormatCurr(formato, v) : FormatFloat(formato, v);
    else if (FCurrency)
        testo = FormatFloat(displayText ? FormatoValuta() : FormatoFisso(), v);
    else if (FTipoNumerico == tnBcd)
        testo = CurrToStr(v);
    else
        testo = FloatToStrGenerale(v, FPrecision);
}

void TXNumericField::ErroreRange(double valore, double min, double max) const
{
    // The four texts go in with a single arg call, so a percent sign in the display name is not
    // taken for a placeholder.
    throw EDatabaseError(
        QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
            .arg(TestoG(valore), DisplayName(), TestoG(min), TestoG(max)));
}

// The one place where integer kinds are written, so each integer setter gets the same range check
// and the same error.
void TXNumericField::ScriviIntero(double v)
{
    double min = FMinRange;
    double max = FMaxRange;
    // A declared range wider than the kind cannot let a value overflow its storage.
    if (FMinValue != 0 || FMaxValue != 0) {
        // The tighter of the two ranges applies: a small field declared 0 to 100000 accepts 0 to
        // 32767. The declared limits are rounded first because the value is already whole.
        min = std::max(ArrotondaPari(FMinValue), min);
        max = std::min(ArrotondaPari(FMaxValue), max);
    }
    if (!(v >= min && v <= max))
        ErroreRange(v, min, max);
    // The range never exceeds 32 bits, so after the check the cast cannot overflow.
    SetData(QVariant(static_cast<int>(v)));
}

void TXNumericField::SetAsInteger(int v)
{
    if (IsIntero())
        ScriviIntero(v);
    else
        SetAsFloat(v);
}

void TXNumericField::SetAsFloat(double v)
{
    // This must come before the range checks: NaN is neither below the minimum nor above the
    // maximum and would pass them.
    if (!std::isfinite(v))
        throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                                 .arg(FloatToStr(v), DisplayName()));
    if (IsIntero()) {
        // Rounding precedes the range check. On a small field 32767.4 becomes 32767 and is
        // accepted, while 32767.5 goes to the even 32768 and is refused.
        ScriviIntero(ArrotondaPari(v));
        return;
    }
    // The limits are compared with the value as given, before the BCD rounding to four decimals.
    if (FCheckRange && (v < FMinValue || v > FMaxValue))
        ErroreRange(v, FMinValue, FMaxValue);
    if (FTipoNumerico == tnBcd && std::fabs(v) > MassimoValuta)
        ErroreRange(v, -MassimoValuta, MassimoValuta);
    SetData(QVariant(FTipoNumerico == tnBcd ? ArrotondaValuta(v) : v));
}

void TXNumericField::SetAsString(const QString &v)
{
    // Only a truly empty text clears the field. Blanks go on to the number parser, unlike in the
    // date field, which trims first.
    if (v.isEmpty()) {
        SetData(QVariant());
        return;
    }
    if (IsIntero()) {
        int n = 0;
        if (!TryStrToInt(v, n))
            throw EDatabaseError(
                QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(v, DisplayName()));
        ScriviIntero(n);
        return;
    }
    double d = 0;
    if (!TryStrToFloat(v, d))
        throw EDatabaseError(
            QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(v, DisplayName()));
    // Ends in SetAsFloat so that typed text gets the same range checks and rounding as a number.
    SetAsFloat(d);
}

void TXNumericField::SetAsVariant(const QVariant &v)
{
    // A null is stored directly and meets no range check, even when the declared range leaves out
    // 0.
    if (!v.isValid() || v.isNull()) {
        SetData(QVariant());
        return;
    }
    // Text takes the parser of SetAsString, so an empty string held in a variant also clears the
    // field.
    if (v.typeId() == QMetaType::QString) {
        SetAsString(v.toString());
        return;
    }
    if (IsIntero() && v.typeId() == QMetaType::Int) {
        // What SetAsFloat makes of it: a whole number, checked against the range and written.
        ScriviIntero(*static_cast<const int *>(v.constData()));
        return;
    }
    if (IsIntero() && (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::ULongLong)) {
        // Beyond 2^53 a double would round the value before the range check names it.
        const double d = v.typeId() == QMetaType::LongLong ? static_cast<double>(v.toLongLong())
                                                           : static_cast<double>(v.toULongLong());
        ScriviIntero(d);
        return;
    }
    if (!IsVarianteNumerica(v))
        ErroreVariante(v, IsIntero() ? "Integer" : "Double");
    SetAsFloat(RealeDiVariante(v));
}

// ---------------------------------------------------------------- TXDateTimeField

TXDateTimeField::TXDateTimeField(QObject *owner) : TField(owner)
{
    SetGenere(TGenere::Data);
    SetFieldType(ftTimeStamp);
}

bool TXDateTimeField::SuDatabaseLocale() const
{
    // The test on DataSet comes first: a field of no dataset has no placeholder date to consider.
    return DataSet() && DataSet()->UsaDataNullaLocale();
}

// Gives the stored day count without interpreting the placeholder date, which IsNull and
// AsDateTime do on top of it. Real slots are read directly. Otherwise the variant may hold a Qt
// date, text in either format, or a number of days.
bool TXDateTimeField::LeggiData(TDateTime &d) const
{
    if (const TRiga *r = RigaDiretta()) {
        const int i = FieldNo();
        if (r->IsNull(i))
            return false;
        if (DataSet()->Layout().Slot.value(i, TipoSlot()) == TSlot::Reale) {
            d = r->Reale(i);
            return true;
        }
    }
    const QVariant v = GetData();
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::QDateTime: d = DataDaQDateTime(v.toDateTime()); return true;
    case QMetaType::QDate: d = DataDaQDate(v.toDate()); return true;
    case QMetaType::QString:
        if (!TestoInData(v.toString(), d))
            ErroreConversione(QStringLiteral("DateTime"));
        return true;
    default:
        if (!IsVarianteNumerica(v))
            ErroreConversione(QStringLiteral("DateTime"));
        d = v.toDouble();
        return true;
    }
}

bool TXDateTimeField::IsNull() const
{
    TDateTime d = 0;
    if (!LeggiData(d))
        return true;
    // Taking the floor makes any time on the placeholder day count as missing: 2.0 and 2.5 are
    // both null on the local database.
    return SuDatabaseLocale() && std::floor(d) == DataNullaLocale;
}

TDateTime TXDateTimeField::AsDateTime() const
{
    TDateTime d = 0;
    if (!LeggiData(d))
        return 0;
    // Only the exact placeholder turns into 0. A stored 2.5 comes back as 2.5 although IsNull
    // reports null, so ask IsNull before relying on the value.
    return SuDatabaseLocale() && d == DataNullaLocale ? 0 : d;
}

void TXDateTimeField::SetAsDateTime(TDateTime v)
{
    if (!DataNelIntervallo(v))
        throw EConvertError(QStringLiteral("'%1' non è una data valida").arg(FloatToStr(v)));
    // Day 0 means "no date" on the local database and is stored as 2.0. Elsewhere it is written as
    // the number 0, not as null.
    SetData(QVariant(v == 0 && SuDatabaseLocale() ? DataNullaLocale : v));
}

QVariant TXDateTimeField::AsVariant() const
{
    // Off the local work database IsNull and AsDateTime read the same stored day count: read once.
    if (!SuDatabaseLocale()) {
        TDateTime d = 0;
        if (!LeggiData(d))
            return QVariant();
        return QVariant(QDateTimeDaData(d));
    }
    // IsNull must be asked first: AsDateTime gives 0 for the placeholder, which would turn into a
    // real date instead of an empty variant.
    if (IsNull())
        return QVariant();
    return QVariant(QDateTimeDaData(AsDateTime()));
}

void TXDateTimeField::SetAsVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        SetData(QVariant());
        return;
    }
    TDateTime d = 0;
    switch (v.typeId()) {
    case QMetaType::QString: SetAsString(v.toString()); return;
    case QMetaType::QDateTime: d = DataDaQDateTime(v.toDateTime()); break;
    case QMetaType::QDate: d = DataDaQDate(v.toDate()); break;
    // A time alone becomes a fraction of day 0: 06:00 is 21600000 / 86400000 = 0.25.
    case QMetaType::QTime: d = v.toTime().msecsSinceStartOfDay() / 86400000.0; break;
    default:
        if (!IsVarianteNumerica(v))
            ErroreVariante(v, "SQLTimeStamp");
        d = v.toDouble();
        // A zero passed as a number means no date: null, or the placeholder on the local database.
        // This differs from SetAsDateTime, which stores 0 off the local database.
        if (d == 0) {
            SetData(SuDatabaseLocale() ? QVariant(DataNullaLocale) : QVariant());
            return;
        }
    }
    if (!DataNelIntervallo(d))
        throw EConvertError(QStringLiteral("'%1' non è una data valida").arg(v.toString()));
    SetData(QVariant(d));
}

QString TXDateTimeField::AsString() const
{
    QString t;
    // Asking for the edit text keeps DisplayFormat out, so AsString does not change with the mask
    // chosen for display.
    GetText(t, false);
    return t;
}

void TXDateTimeField::SetAsString(const QString &v)
{
    if (v.trimmed().isEmpty()) {
        SetData(QVariant());
        return;
    }
    TDateTime d = 0;
    // The range is tested only after a successful parse, when d holds the date read.
    if (!TestoInData(v, d) || !DataNelIntervallo(d))
        throw EConvertError(QStringLiteral("'%1' non è una data valida").arg(v));
    SetData(QVariant(d));
}

void TXDateTimeField::GetText(QString &testo, bool displayText) const
{
    // Testing IsNull rather than the value also leaves the text blank for the local placeholder
    // date.
    if (IsNull()) {
        testo.clear();
        return;
    }
    testo = FormatDateTime(displayText ? FDisplayFormat : QString(), AsDateTime());
}

// ---------------------------------------------------------------- TXMemoField

TXMemoField::TXMemoField(QObject *owner) : TField(owner)
{
    SetFieldType(ftWideMemo);
}

// By default the memo is shown as one line: its lines are joined by single spaces and cut to
// XMemoDisplayLength. The other display settings give the whole text or a type placeholder.
void TXMemoField::GetText(QString &testo, bool displayText) const
{
    testo.clear();
    QString contenuto;
    QStringView valore;
    // The record's text is viewed without a copy. On the other path the view points into
    // contenuto, which must therefore live as long as valore.
    if (const TRiga *r = RigaDiretta();
        r && DataSet()->Layout().Slot.value(FieldNo(), TipoSlot()) == TSlot::Testo) {
        if (!r->IsNull(FieldNo()))
            valore = r->Testo(FieldNo());
    } else {
        contenuto = AsString();
        valore = contenuto;
    }
    // The placeholder appears for dvClass when the length is not positive, and for dvClassInline
    // in display text only. The remaining cases give the whole content.
    if (DisplayValue != dvClass || XMemoDisplayLength <= 0) {
        // The platform's type placeholder is upper-cased when there is content.
        const bool segnaposto = DisplayValue == dvClass || (DisplayValue == dvClassInline && displayText);
        if (!segnaposto)
            testo = valore.toString();
        else
            testo = valore.isEmpty() ? QStringLiteral("(WideMemo)") : QStringLiteral("(WIDEMEMO)");
        return;
    }
    // Three characters are kept for the dots: with a length of 50 the limit is 47, and a longer
    // text is cut to 47 + 3 = 50.
    const int limite = XMemoDisplayLength - 3;
    // Lines end at CR, LF or CR LF; a final line break opens no further line.
    qsizetype i = 0;
    const qsizetype n = valore.size();
    while (i < n) {
        qsizetype j = i;
        while (j < n && valore[j] != QLatin1Char('\r') && valore[j] != QLatin1Char('\n'))
            ++j;
        // What has been gathered is trimmed before each new line is added, so empty lines leave no
        // extra blanks. For "a", an empty line and "b" the text goes " a", "a ", "a b". The last
        // line added is not trimmed.
        testo = Rifila(testo).toString();
        // Trimming never reaches back into the text once it starts with a non-blank: what
        // follows cannot change the characters that are kept.
        if (testo.size() > limite)
            break;
        testo += QLatin1Char(' ');
        testo += valore.mid(i, j - i);
        // CR LF must count as one break, so j moves onto the LF and the next line starts after it.
        if (j < n && valore[j] == QLatin1Char('\r') && j + 1 < n && valore[j + 1] == QLatin1Char('\n'))
            ++j;
        i = j + 1;
    }
    // Needed after the loop as well, because the last line may have taken the text past the limit
    // with no further pass to notice it.
    if (testo.size() > limite)
        testo = testo.left(limite) + QStringLiteral("...");
}
