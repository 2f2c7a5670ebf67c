#include "warehouse/calendari_produzione.h"

TXCalendariProduzione *CalendariProduzione = nullptr;

TXCalendarioProduzione::TXCalendarioProduzione(TXDatabase *database, const QString &idCalendario)
    : FDatabase(database), FIdCalendario(idCalendario)
{
}

TXCalendarioProduzione::~TXCalendarioProduzione() = default;

int TXElencoCalendariProduzione::IndexOf(const QString &idCalendario) const
{
    for (std::size_t i = 0; i < FList.size(); ++i)
        if (FList[i]->IdCalendario().compare(idCalendario, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TXCalendariProduzione::TXCalendariProduzione(TXDatabase *database)
    : FDatabase(database), FCalendari(std::make_unique<TXElencoCalendariProduzione>(database))
{
}

TXCalendariProduzione::~TXCalendariProduzione() = default;

void TXCalendariProduzione::Clear() { FCalendari->Clear(); }

void CreaCalendariProduzione(TXDatabase *database)
{
    if (CalendariProduzione)
        CalendariProduzione->Clear();
    else
        CalendariProduzione = new TXCalendariProduzione(database);
}

void SvuotaCalendariProduzione()
{
    if (CalendariProduzione)
        CalendariProduzione->Clear();
}

void LiberaCalendariProduzione()
{
    delete CalendariProduzione;
    CalendariProduzione = nullptr;
}
