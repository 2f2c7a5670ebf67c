#pragma once
// The company's VAT codes as the totals steps read them: each code's facts at once, by code.

#include "base/tdatetime.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TXlkTable;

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
// each search of the lookup is a query: within a calculation each code is read once. Outside one
// (a step run on its own) every read goes to the lookup, so nothing read earlier can be stale.
class TAliquoteTotali {
public:
    // Starts and ends a calculation: the codes read so far are forgotten either way.
    void Apri();
    void Chiudi();
    // The code's facts; an empty code is not there.
    TAliquotaTotali Leggi(const QString &idIva);

private:
    bool FAperta = false;
    QHash<QString, TAliquotaTotali> FCodici;
};
