// Whether storage locations apply to a product, and in a warehouse.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "data/xdataset.h"

using namespace BbasComune;

// FlArt is the product's setting when the caller already knows it: 1 goes on to the warehouse, any
// other value from 0 up is a refusal. A negative value means unknown, and the setting is then read
// by a query.
bool TDMIBbas::TestUbicazione(const QString &IdProdotto, int IdMagazzino, int FlArt)
{
    // Warehouse 0 is no warehouse: the product's own setting decides.
    TXSQLDataSet *q = nullptr;
    if (FlArt >= 0) {
        if (FlArt != 1)
            return false;
        if (IdMagazzino == 0)
            return true;
        q = SQL(QStringLiteral("XSQLTestUbicazioniMAG"));
    } else {
        q = SQL(IdMagazzino != 0 ? QStringLiteral("XSQLTestUbicazioni") : QStringLiteral("XSQLTestUbicazioniART"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(IdProdotto.isNull() ? QStringLiteral("")
                                                                                            : IdProdotto);
    }
    if (IdMagazzino != 0) {
        q->Close();
        q->Params.ParamByName(QStringLiteral("IdMagazzino")).SetAsInteger(IdMagazzino);
    }
    q->Open();
    bool r = !q->Eof();
    // FlGesGruppi is checked only when the setting was not passed in; otherwise FlArt has already
    // answered for it.
    if (r && (FlArt < 0))
        r = Intero(q, QStringLiteral("FlGesGruppi")) == 1;
    // With a warehouse given, its own flag must agree too; no row at all gives false.
    if (r && IdMagazzino != 0)
        r = Intero(q, QStringLiteral("FlUbicazioni")) == 1;
    q->Close();
    return r;
}
