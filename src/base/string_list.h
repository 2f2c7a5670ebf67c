#pragma once
// A list of text lines with the name=value semantics the suite's settings and parameter lists
// rely on: names compare without regard to case, the first match wins, an empty value removes.

#include <QString>
#include <QStringList>

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(const QStringList &righe) : FRighe(righe) {}

    int Count() const { return FRighe.size(); }
    bool IsEmpty() const { return FRighe.isEmpty(); }
    const QString &operator[](int i) const { return FRighe.at(i); }
    QString Strings(int i) const { return FRighe.value(i); }
    void SetStrings(int i, const QString &s);

    // With Sorted set the line goes to its place (a duplicate is kept next to its twin).
    int Add(const QString &s);
    void Insert(int i, const QString &s);
    void Delete(int i);
    void Clear() { FRighe.clear(); }

    int IndexOf(const QString &s) const;
    int IndexOfName(const QString &nome) const;

    QString Names(int i) const;
    QString ValueFromIndex(int i) const;
    QString Values(const QString &nome) const;
    // An empty value deletes the line; a missing name is appended.
    void SetValues(const QString &nome, const QString &valore);

    // Lines joined by CR LF, with a final CR LF (as the platform writes them).
    QString Text() const;
    // Splits at CR LF, LF or CR; a last empty line is not added.
    void SetText(const QString &testo);
    // Comma-separated, quoted with " when a line holds a blank, a comma or a quote.
    QString CommaText() const;
    void SetCommaText(const QString &testo);
    QString DelimitedText(QChar delimitatore) const;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool s);
    void Sort();
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool c) { FCaseSensitive = c; }

    const QStringList &Lista() const { return FRighe; }
    QStringList &Lista() { return FRighe; }

    bool operator==(const TStringList &o) const { return FRighe == o.FRighe; }

private:
    Qt::CaseSensitivity Cs() const { return FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive; }
    QStringList FRighe;
    bool FSorted = false;
    bool FCaseSensitive = false;
};
