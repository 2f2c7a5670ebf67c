#pragma once
// The changes made to the rows of a price list while it is saved: each inserted, changed or
// deleted row with its values before and after, read from the current record of the price table
// the list was made for. The update of the derived price lists walks them.

#include "base/tdatetime.h"

#include <QList>
#include <QString>

class TDataSet;

// The values of one price row.
class TXListino {
public:
    QString IdProdotto;
    QString IdUm;
    TDateTime DataInizio = 0; // DataValidita of the special prices, DataInizio of a price list
    TDateTime DataFine = 0;
    double Prezzo = 0;
    double Sconto1 = 0;
    double Sconto2 = 0;
    double Sconto3 = 0;
    double Sconto4 = 0;
    double Sconto5 = 0;

    void CopyFrom(const TXListino &Origine);
};

// One change. FStatoOp: 2 new row, 3 deleted row (old values only), else 1 plus 10 when the end
// changed, plus 100 when the price changed, plus 1000 when a discount changed.
class TXModificheListino {
public:
    TXModificheListino();
    ~TXModificheListino();
    TXModificheListino(const TXModificheListino &) = delete;
    TXModificheListino &operator=(const TXModificheListino &) = delete;

    TXListino *FDatiOld;
    TXListino *FDatiNew;
    int FStatoOp = 0;
    // Already applied to the derived list being worked on.
    bool FFlTrattato = false;
};

class TXElencoModificheListino {
public:
    // An empty list over the price dataset, owning the changes it will hold.
    TXElencoModificheListino(TDataSet *DataSet, const QString &IdListino, const QString &IdDivisa,
                             const QString &IdContoTp, const QString &IdConto, const QString &IdListinoDest,
                             const QString &IdDivisaDest);
    // Frees the changes unless this is a clone.
    ~TXElencoModificheListino();
    TXElencoModificheListino(const TXElencoModificheListino &) = delete;
    TXElencoModificheListino &operator=(const TXElencoModificheListino &) = delete;

    // A list with the same dataset and keys holding the very same changes, which it does not own:
    // it must not outlive the list it was made from.
    TXElencoModificheListino *Clone() const;

    int GetCount() const { return Lista.size(); }
    // The change at Index (from 0).
    TXModificheListino *GetDatiListino(int Index) const { return Lista.at(Index); }

    // The current record of FDataSet as a new row (old values = new values), as a deleted row, and
    // as a changed row (old values as they were before the edit). Each returns the change appended.
    TXModificheListino *AddNew();
    TXModificheListino *AddDel();
    TXModificheListino *AddVar();
    void ClearTrattato();

    TDataSet *FDataSet;
    QString FIdListino;
    QString FIdDivisa;
    QString FIdContoTp;
    QString FIdConto;
    QString FIdListinoDest;
    QString FIdDivisaDest;
    QList<TXModificheListino *> Lista;
    bool FIsClone = false;

private:
    // The record's values, current or before the edit.
    void Leggi(TXListino &dati, bool vecchi) const;
};
