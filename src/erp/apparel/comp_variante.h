#pragma once
// The structure of one variant as the apparel forms walk it: its dimension types, values and the
// values' descriptions, in the order of the variant's sequence, read once when it is made.

#include <QString>
#include <QStringList>

class TXDatabase;

class TCompVariante {
public:
    // Reads the structure of the variant on the company connection; an unknown variant has none.
    // Database errors reach the caller.
    TCompVariante(TXDatabase *Connection, const QString &IdVariante);
    virtual ~TCompVariante() = default;
    TCompVariante(const TCompVariante &) = delete;
    TCompVariante &operator=(const TCompVariante &) = delete;

    // The entry at a 0-based index; empty outside the entries.
    virtual QString GetIdDimensioneT(int Index) const;
    virtual QString GetIdDimensione(int Index) const;
    virtual QString GetDsDimensione(int Index) const;
    virtual int GetCount() const;

    // The statement the structure is read with.
    static QString TestoStruttura(const QString &IdVariante);

protected:
    QStringList FIdDimensioneT;
    QStringList FIdDimensione;
    QStringList FDsDimensione;
};
