#include "data/filtri_griglia.h"

#include "data/dataset.h"

#include <algorithm>

#include "base/errori.h"
#include "base/formato.h"
#include "data/campi.h"

#include <QLocale>
#include <utility>

namespace
{

const QLocale &LocaleProgramma()
{
    static const QLocale locale(QLocale::Italian, QLocale::Italy);
    return locale;
}

// Copies of an initialised collator share it: each filter holds one without building it again.
const QCollator &CollatoreTesti()
{
    static const QCollator collatore = [] {
        QCollator c(LocaleProgramma());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collatore;
}

// Indexed by TXFilterOperatorType.
const char *const TestiOperatori[] = {
    "%s uguale a %s",  "%s diverso da %s",        "%s maggiore di %s",       "%s maggiore o uguale a %s",
    "%s minore di %s", "%s minore o uguale a %s", "%s compreso tra %s e %s", "%s non compreso tra %s e %s",
    "%s contiene %s",  "%s non contiene %s",
};

// Fills the "%s" placeholders in order, in one pass so that a label holding "%s" stays as it is.
QString Componi(const char *modello, const QStringList &argomenti)
{
    const QString m = QString::fromUtf8(modello);
    QString r;
    int usati = 0;
    for (qsizetype i = 0; i < m.size(); ++i) {
        if (m[i] == u'%' && i + 1 < m.size() && m[i + 1] == u's' && usati < argomenti.size()) {
            r += argomenti[usati++];
            ++i;
        } else {
            r += m[i];
        }
    }
    return r;
}

template <class T> int Segno(T a, T b)
{
    return a == b ? 0 : (a > b ? 1 : -1);
}

} // namespace

// ---------------------------------------------------------------- TXAbstractFilterT

template <class T> bool TXAbstractFilterT<T>::IsValidValue() const
{
    switch (FOperatorType) {
    case fotUguale: return CompareValue(FValue1) == 0;
    case fotDiverso: return CompareValue(FValue1) != 0;
    case fotMaggiore: return CompareValue(FValue1) > 0;
    case fotMaggioreUguale: return CompareValue(FValue1) >= 0;
    case fotMinore: return CompareValue(FValue1) < 0;
    case fotMinoreUguale: return CompareValue(FValue1) <= 0;
    case fotCompresoTra: return CompareValue(FValue1) >= 0 && CompareValue(FValue2) <= 0;
    // The exact complement of the range: a value on a bound is inside it.
    case fotNonCompresoTra: return CompareValue(FValue1) < 0 || CompareValue(FValue2) > 0;
    case fotSimileA:
    case fotNonSimileA:
        if (FSimileSegnalato)
            return true;
        return ContainsValue(FValue1) == (FOperatorType == fotSimileA);
    }
    return false;
}

template <class T> bool TXAbstractFilterT<T>::ContainsValue(const T &) const
{
    FSimileSegnalato = true;
    throw EXError(QStringLiteral("Tipo non valido per la funzione simile a."));
}

template <class T> QString TXAbstractFilterT<T>::ToString() const
{
    if (FOperatorType < fotUguale || FOperatorType > fotNonSimileA)
        return QString();
    const QString etichetta = FField ? FField->DisplayLabel() : QString();
    QStringList argomenti{etichetta, ValueToString(FValue1)};
    if (FOperatorType == fotCompresoTra || FOperatorType == fotNonCompresoTra)
        argomenti << ValueToString(FValue2);
    return Componi(TestiOperatori[FOperatorType], argomenti);
}

template class TXAbstractFilterT<QString>;
template class TXAbstractFilterT<int>;
template class TXAbstractFilterT<double>;

// ---------------------------------------------------------------- TXStringFilter

TXStringFilter::TXStringFilter(TField *AField, TXFilterOperatorType AOperatorType, const QString &AValue1)
    : TXAbstractFilterT<QString>(AField, AOperatorType, AValue1), FCollatore(CollatoreTesti()),
      FValue1Maiuscolo(LocaleProgramma().toUpper(FValue1))
{
}

TXStringFilter::TXStringFilter(TField *AField, TXFilterOperatorType AOperatorType, const QString &AValue1,
                               const QString &AValue2)
    : TXAbstractFilterT<QString>(AField, AOperatorType, AValue1, AValue2), FCollatore(CollatoreTesti()),
      FValue1Maiuscolo(LocaleProgramma().toUpper(FValue1))
{
}

std::unique_ptr<TXAbstractFilter> TXStringFilter::CreateClone() const
{
    return std::make_unique<TXStringFilter>(FField, FOperatorType, FValue1, FValue2);
}

int TXStringFilter::CompareValue(const QString &AValue) const
{
    const int r = FCollatore.compare(FField->AsString(), AValue);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool TXStringFilter::ContainsValue(const QString &AValue) const
{
    if (AValue.isEmpty())
        return false;
    const QString cercato = &AValue == &FValue1 ? FValue1Maiuscolo : LocaleProgramma().toUpper(AValue);
    return LocaleProgramma().toUpper(FField->AsString()).contains(cercato);
}

QString TXStringFilter::ValueToString(const QString &AValue) const
{
    return AValue;
}

// ---------------------------------------------------------------- TXIntegerFilter, TXDoubleFilter

std::unique_ptr<TXAbstractFilter> TXIntegerFilter::CreateClone() const
{
    return std::make_unique<TXIntegerFilter>(FField, FOperatorType, FValue1, FValue2);
}

int TXIntegerFilter::CompareValue(const int &AValue) const
{
    return Segno(FField->AsInteger(), AValue);
}

QString TXIntegerFilter::ValueToString(const int &AValue) const
{
    if (const auto *n = dynamic_cast<const TNumericField *>(FField))
        return FormatFloat(n->DisplayFormat(), AValue);
    return QString::number(AValue);
}

std::unique_ptr<TXAbstractFilter> TXDoubleFilter::CreateClone() const
{
    return std::make_unique<TXDoubleFilter>(FField, FOperatorType, FValue1, FValue2);
}

int TXDoubleFilter::CompareValue(const double &AValue) const
{
    return Segno(FField->AsFloat(), AValue);
}

QString TXDoubleFilter::ValueToString(const double &AValue) const
{
    if (const auto *n = dynamic_cast<const TNumericField *>(FField))
        return FormatFloat(n->DisplayFormat(), AValue);
    return FloatToStr(AValue);
}

// ---------------------------------------------------------------- TXDateTimeFilter

std::unique_ptr<TXAbstractFilter> TXDateTimeFilter::CreateClone() const
{
    return std::make_unique<TXDateTimeFilter>(FField, FOperatorType, FValue1, FValue2);
}

int TXDateTimeFilter::CompareValue(const TDateTime &AValue) const
{
    return Segno(FField->AsDateTime(), AValue);
}

QString TXDateTimeFilter::ValueToString(const TDateTime &AValue) const
{
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), AValue);
}

// ---------------------------------------------------------------- TXFilterEnumerator, TXFilters

bool TXFilterEnumerator::MoveNext()
{
    if (FIndex >= FList->Count() - 1)
        return false;
    ++FIndex;
    return true;
}

TXAbstractFilter *TXFilterEnumerator::Current() const
{
    return FIndex >= 0 && FIndex < FList->Count() ? FList->FFilters[FIndex] : nullptr;
}

TXFilters::~TXFilters()
{
    Clear();
}

void TXFilters::Clear()
{
    const QList<TXAbstractFilter *> vecchi = std::exchange(FFilters, {});
    qDeleteAll(vecchi);
}

void TXFilters::AddFilter(std::unique_ptr<TXAbstractFilter> AFilter)
{
    if (AFilter)
        FFilters.append(AFilter.release());
}

void TXFilters::RemoveFilter(TXAbstractFilter *AFilter)
{
    const qsizetype i = FFilters.indexOf(AFilter);
    if (i < 0)
        return;
    FFilters.removeAt(i);
    delete AFilter;
}

void TXFilters::Assign(const TXFilters &AFilters)
{
    // Clones first: assigning a list to itself must not free what is being copied.
    QList<TXAbstractFilter *> cloni;
    cloni.reserve(AFilters.FFilters.size());
    try {
        for (const TXAbstractFilter *f : AFilters.FFilters)
            cloni.append(f->CreateClone().release());
    } catch (...) {
        qDeleteAll(cloni);
        throw;
    }
    Clear();
    FFilters = std::move(cloni);
}

bool TXFilters::IsValidFilter(const TRiga *r, const TLayoutRiga &l) const
{
    for (const TXAbstractFilter *f : FFilters)
        if (!(r ? f->IsValidRiga(r, l) : f->IsValidValue()))
            return false;
    return true;
}

bool TXIntegerFilter::IsValidRiga(const TRiga *r, const TLayoutRiga &l) const
{
    const int i = FField ? FField->FieldNo() : -1;
    if (i < 0 || i >= l.Count() || l.Slot[i] != TSlot::Intero || !ConfrontoNumerico())
        return IsValidValue();
    return AccettaIntero(r->IsNull(i) ? 0 : r->Intero(i));
}

bool TXIntegerFilter::AccettaIntero(qint64 v) const
{
    switch (FOperatorType) {
    case fotUguale: return v == FValue1;
    case fotDiverso: return v != FValue1;
    case fotMaggiore: return v > FValue1;
    case fotMaggioreUguale: return v >= FValue1;
    case fotMinore: return v < FValue1;
    case fotMinoreUguale: return v <= FValue1;
    case fotCompresoTra: return v >= FValue1 && v <= FValue2;
    case fotNonCompresoTra: return v < FValue1 || v > FValue2;
    default: return IsValidValue();
    }
}

namespace {
// One comparison over the candidate rows, with the operator chosen once outside the loop.
template <class Uscita>
void ScorriColonna(const TXIntegerFilter &f, const qint64 *valori, const std::vector<int> &righe, Uscita &&uscita)
{
    const qint64 a = f.Value1(), b = f.Value2();
    auto scorri = [&](auto prova) {
        for (int r : righe)
            uscita(r, prova(valori[r]));
    };
    switch (f.OperatorType()) {
    case fotUguale: scorri([a](qint64 x) { return x == a; }); break;
    case fotDiverso: scorri([a](qint64 x) { return x != a; }); break;
    case fotMaggiore: scorri([a](qint64 x) { return x > a; }); break;
    case fotMaggioreUguale: scorri([a](qint64 x) { return x >= a; }); break;
    case fotMinore: scorri([a](qint64 x) { return x < a; }); break;
    case fotMinoreUguale: scorri([a](qint64 x) { return x <= a; }); break;
    case fotCompresoTra: scorri([a, b](qint64 x) { return x >= a && x <= b; }); break;
    case fotNonCompresoTra: scorri([a, b](qint64 x) { return x < a || x > b; }); break;
    default: scorri([&f](qint64 x) { return f.AccettaIntero(x); }); break;
    }
}
}  // namespace

bool TXFilters::FiltraAColonne(const TDataSet *ds, const std::function<const std::vector<qint64> &(int)> &colonna,
                               const std::vector<int> &candidati, std::vector<int> &vista) const
{
    std::vector<std::pair<const TXIntegerFilter *, const qint64 *>> prove;
    for (const TXAbstractFilter *f : FFilters) {
        const auto *i = dynamic_cast<const TXIntegerFilter *>(f);
        const TField *campo = f->Field();
        if (!i || !i->ConfrontoNumerico() || !campo || campo->DataSet() != ds || campo->FieldNo() < 0 ||
            campo->FieldNo() >= ds->Layout().Count() || ds->Layout().Slot[campo->FieldNo()] != TSlot::Intero)
            return false;
        prove.emplace_back(i, colonna(campo->FieldNo()).data());
    }
    if (prove.empty()) {
        vista.insert(vista.end(), candidati.begin(), candidati.end());
        return true;
    }
    const size_t inizio = vista.size();
    ScorriColonna(*prove[0].first, prove[0].second, candidati, [&](int r, bool ok) {
        if (ok)
            vista.push_back(r);
    });
    for (size_t k = 1; k < prove.size(); ++k) {
        const std::vector<int> finora(vista.begin() + inizio, vista.end());
        vista.resize(inizio);
        ScorriColonna(*prove[k].first, prove[k].second, finora, [&](int r, bool ok) {
            if (ok)
                vista.push_back(r);
        });
    }
    return true;
}

bool TXFilters::IsValidFilter() const
{
    for (const TXAbstractFilter *f : FFilters)
        if (!f->IsValidValue())
            return false;
    return true;
}

bool TXFilters::IsFiltered(const TField *AField) const
{
    for (const TXAbstractFilter *f : FFilters)
        if (f->Field() == AField)
            return true;
    return false;
}
