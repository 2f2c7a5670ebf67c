#pragma once
// Column filters of the data grids: one field, one operator, one or two values. A record is shown
// only when every filter of the dataset's list accepts it.

#include "base/tdatetime.h"
#include "data/riga.h"

#include <QCollator>
#include <functional>
#include <vector>
#include <QList>
#include <QString>
#include <memory>

class TField;
class TDataSet;

enum TXFilterOperatorType {
    fotUguale,
    fotDiverso,
    fotMaggiore,
    fotMaggioreUguale,
    fotMinore,
    fotMinoreUguale,
    fotCompresoTra,
    fotNonCompresoTra,
    fotSimileA,
    fotNonSimileA
};

class TXAbstractFilter
{
  public:
    explicit TXAbstractFilter(TField *AField) : FField(AField) {}
    virtual ~TXAbstractFilter() = default;
    TXAbstractFilter(const TXAbstractFilter &) = delete;
    TXAbstractFilter &operator=(const TXAbstractFilter &) = delete;

    // Does the dataset's current record pass.
    virtual bool IsValidValue() const = 0;
    // The same test on a stored record read in place; by default through the field.
    virtual bool IsValidRiga(const TRiga *, const TLayoutRiga &) const { return IsValidValue(); }
    virtual std::unique_ptr<TXAbstractFilter> CreateClone() const = 0;
    virtual QString ToString() const = 0;

    TField *Field() const { return FField; }

  protected:
    TField *FField; // not owned
};

template <class T> class TXAbstractFilterT : public TXAbstractFilter
{
  public:
    TXAbstractFilterT(TField *AField, TXFilterOperatorType AOperatorType, const T &AValue1)
        : TXAbstractFilter(AField), FOperatorType(AOperatorType), FValue1(AValue1), FValue2()
    {
    }
    TXAbstractFilterT(TField *AField, TXFilterOperatorType AOperatorType, const T &AValue1, const T &AValue2)
        : TXAbstractFilterT(AField, AOperatorType, AValue1)
    {
        FValue2 = AValue2;
    }

    bool IsValidValue() const override;
    // Sign of (field's current value - AValue).
    virtual int CompareValue(const T &AValue) const = 0;
    // Only text filters can answer; the others raise, once per filter object.
    virtual bool ContainsValue(const T &AValue) const;
    virtual QString ValueToString(const T &AValue) const = 0;
    QString ToString() const override;

    TXFilterOperatorType OperatorType() const { return FOperatorType; }
    const T &Value1() const { return FValue1; }
    const T &Value2() const { return FValue2; }

  protected:
    TXFilterOperatorType FOperatorType;
    T FValue1;
    T FValue2;

  private:
    // Set when the contains error has been raised: the grid would otherwise report it for
    // every record it filters; from then on the filter lets every record through.
    mutable bool FSimileSegnalato = false;
};

extern template class TXAbstractFilterT<QString>;
extern template class TXAbstractFilterT<int>;
extern template class TXAbstractFilterT<double>; // also TDateTime

class TXStringFilter : public TXAbstractFilterT<QString>
{
  public:
    TXStringFilter(TField *AField, TXFilterOperatorType AOperatorType, const QString &AValue1);
    TXStringFilter(TField *AField, TXFilterOperatorType AOperatorType, const QString &AValue1,
                   const QString &AValue2);
    std::unique_ptr<TXAbstractFilter> CreateClone() const override;
    int CompareValue(const QString &AValue) const override;
    bool ContainsValue(const QString &AValue) const override;
    QString ValueToString(const QString &AValue) const override;

  private:
    QCollator FCollatore;
    QString FValue1Maiuscolo; // the value searched by the contains operators, cased once
};

class TXIntegerFilter : public TXAbstractFilterT<int>
{
  public:
    using TXAbstractFilterT<int>::TXAbstractFilterT;
    bool IsValidRiga(const TRiga *r, const TLayoutRiga &l) const override;
    // The test on a value already read (an empty field reads as 0); not for the contains operators.
    bool AccettaIntero(qint64 v) const;
    bool ConfrontoNumerico() const { return FOperatorType != fotSimileA && FOperatorType != fotNonSimileA; }
    std::unique_ptr<TXAbstractFilter> CreateClone() const override;
    int CompareValue(const int &AValue) const override;
    QString ValueToString(const int &AValue) const override;
};

class TXDoubleFilter : public TXAbstractFilterT<double>
{
  public:
    using TXAbstractFilterT<double>::TXAbstractFilterT;
    std::unique_ptr<TXAbstractFilter> CreateClone() const override;
    int CompareValue(const double &AValue) const override;
    QString ValueToString(const double &AValue) const override;
};

class TXDateTimeFilter : public TXAbstractFilterT<TDateTime>
{
  public:
    using TXAbstractFilterT<TDateTime>::TXAbstractFilterT;
    std::unique_ptr<TXAbstractFilter> CreateClone() const override;
    int CompareValue(const TDateTime &AValue) const override;
    QString ValueToString(const TDateTime &AValue) const override;
};

class TXFilters;

class TXFilterEnumerator
{
  public:
    explicit TXFilterEnumerator(const TXFilters *AList) : FList(AList) {}
    bool MoveNext();
    // nullptr before the first MoveNext.
    TXAbstractFilter *Current() const;

  private:
    const TXFilters *FList;
    int FIndex = -1;
};

// Owns its filters: removing, clearing or assigning frees them.
class TXFilters
{
  public:
    TXFilters() = default;
    ~TXFilters();
    TXFilters(const TXFilters &) = delete;
    TXFilters &operator=(const TXFilters &) = delete;

    void Clear();
    void AddFilter(std::unique_ptr<TXAbstractFilter> AFilter);
    // Frees the filter; one not in the list changes nothing.
    void RemoveFilter(TXAbstractFilter *AFilter);
    // Becomes a list of clones of the other list's filters.
    void Assign(const TXFilters &AFilters);
    TXFilterEnumerator GetEnumerator() const { return TXFilterEnumerator(this); }
    // Every filter accepts the current record; stops at the first refusal.
    bool IsValidFilter() const;
    bool IsValidFilter(const TRiga *r, const TLayoutRiga &l) const;
    // When every filter compares an integer column of this dataset, appends to `vista` the
    // candidate rows every filter accepts, reading the columns given, and answers true; otherwise
    // answers false and leaves `vista` alone (records then go one by one).
    bool FiltraAColonne(const TDataSet *ds,
                        const std::function<const std::vector<qint64> &(int fieldNo)> &colonna,
                        const std::vector<int> &candidati, std::vector<int> &vista) const;
    // Some filter tests this very field object.
    bool IsFiltered(const TField *AField) const;
    int Count() const { return int(FFilters.size()); }

    QList<TXAbstractFilter *>::const_iterator begin() const { return FFilters.cbegin(); }
    QList<TXAbstractFilter *>::const_iterator end() const { return FFilters.cend(); }

  private:
    friend class TXFilterEnumerator;
    QList<TXAbstractFilter *> FFilters;
};
