#pragma once
// The company's VAT codes as the totals steps read them: each code's facts at once, by code.

#include "base/tdatetime.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class TXlkTable;
class TXSQLDataSet;

// What a VAT code tells the totals; all zero when the code is not there.
struct TAliquotaTotali {
    bool Trovata = false;
    double Aliquota = 0;
    double AliqVentilaz = 0;
    double Indetraibilita = 0;
    int FlOmaggio = 0;
    int FlLiquidazione = 0;
    int FlBollo = 0;
    int FlStDicOmaggi = 0;

    // The rate a VAT-inclusive amount splits at: the retail-apportionment rate where there is one.
    double AliquotaScorporo() const { return AliqVentilaz != 0 ? AliqVentilaz : Aliquota; }
};

// The open lookup; raises when no company is open.
TXlkTable *LkAliquoteTotali();

// The codes a calculation has read. A document moves between a few codes hundreds of times, and
// each search is a query: within a calculation each code is read once. Outside one (a step run on
// its own) every read goes to the database, so nothing read earlier can be stale.
class TAliquoteTotali {
public:
    TAliquoteTotali();
    ~TAliquoteTotali();
    TAliquoteTotali(const TAliquoteTotali &) = delete;
    TAliquoteTotali &operator=(const TAliquoteTotali &) = delete;

    // Starts and ends a calculation: the codes read so far are forgotten either way, unless a pass
    // over many documents keeps them (nobody changes the codes while it runs) until it ends.
    void Apri();
    void Chiudi();
    void SetPassaggio(bool passaggio);
    // The code's facts; an empty code is not there.
    TAliquotaTotali Leggi(const QString &idIva);

private:
    // On the embedded engine a code is read by one statement kept prepared with the code bound: the
    // lookup's search prepares a statement of its own for every code, and keeps the row it holds.
    TAliquotaTotali LeggiConIstruzione(const QString &idIva);

    bool FAperta = false;
    bool FPassaggio = false;
    QHash<QString, TAliquotaTotali> FCodici;
    std::unique_ptr<TXSQLDataSet> FLettura;
};
