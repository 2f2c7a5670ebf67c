#pragma once
// What a duplicated provisional customer takes from the account it was made from. The CRM data
// are copied at once into the new card; destinations and contacts only once the new row is
// stored, so that a row never saved leaves none behind.

#include <QString>

class TXDatabase;

struct TCopiaDuplicazione {
    bool CopiaDestinazioni = false;
    bool CopiaContatti = false;
    bool CopiaDatiCRM = false;
    // The account copied from.
    QString IdContoTp;
    QString IdConto;
    bool Attiva() const { return CopiaDestinazioni || CopiaContatti || CopiaDatiCRM; }
};

// After the new row's post: the source's active destinations and contacts copied to the new
// account in one transaction of Db (the caller's, when one is open). Empty when done or when
// nothing is asked; else the warning to show, and none of the copies stays. The row itself stays.
QString CopiaDopoDuplicazione(TXDatabase &Db, const TCopiaDuplicazione &Copia, const QString &IdContoTpA,
                              const QString &IdContoA);
