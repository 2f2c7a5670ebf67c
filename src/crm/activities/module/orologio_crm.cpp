#include "crm/activities/module/orologio_crm.h"

#include "data/utente_corrente.h"

#include <cmath>

namespace
{

std::function<TDateTime()> &Orologio()
{
    static std::function<TDateTime()> o;
    return o;
}

} // namespace

void ImpostaOrologioCRM(std::function<TDateTime()> orologio)
{
    Orologio() = std::move(orologio);
}

TDateTime OrologioCRM()
{
    return Orologio() ? Orologio()() : Now();
}

double OraCorrenteCRM()
{
    const TDateTime momento = OrologioCRM();
    const double frazione = momento - std::floor(momento);
    const int minuti = static_cast<int>(std::floor(frazione * 24 * 60 + 1e-6));
    return (minuti / 60) + (minuti % 60) / 100.0;
}

TDateTime DataLavoroCRM()
{
    const TDateTime d = UtenteCorrente().Data;
    return std::floor(d != 0 ? d : OrologioCRM());
}
