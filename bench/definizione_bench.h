#pragma once
// What the benchmarks of the two definition runs share: a CRM that moves nothing and asks for no
// letter, the working user, and the lower list of n provisional codes from P000000 given new
// numbers from 1000.

#include "context/contatori_conti.h"
#include "crm/accounts/forms/definizione_provvisori.h"
#include "data/utente_corrente.h"

class AmbienteDefinizioneBench : public IAmbienteDefinizione {
public:
    bool SpostaTabelle(const QString &, const QString &, const QString &, const QString &) override { return true; }
    bool CheckTipoEsportazione(const QString &, int) override { return false; }
};

inline void UtenteDefinizioneBench()
{
    UtenteCorrente().Codice = 1;
    UtenteCorrente().Data = EncodeDate(2026, 3, 5);
}

inline QList<TRigaDefinizione> RigheDefinizioneBench(int n)
{
    QList<TRigaDefinizione> r;
    for (int i = 0; i < n; ++i)
        r.append({FormattaCodiceConto(1000 + i), QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')), QString()});
    return r;
}
