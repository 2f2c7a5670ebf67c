// The embedded company's stand-in of "spCLALeggiPrezzoCliente".
//
// The customer's own price of the product: the ListiniCF row of type "CL" of IdCliente and
// IdProdotto valid at DataLis (DataValidita not after it, DataFine empty or not before it; the
// latest start when several are), answered as a unit price: RetLis 1, RetPrezzo its Prezzo,
// RetSconto1..5 its discounts, RetIdUm its unit and RetDivisa its currency. Without one, RetLis -1
// and the other outputs as the caller set them. The special prices hold no variant, so IdVariante
// picks nothing; IdUm, IdDivisa, IdDivisaGes, FlQuantita and Quantita are not read. Answers 0.
#include "erp/upkeep/dmis_cla.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/connection.h"
#include "data/procedure_sqlite.h"

#include <QSqlError>
#include <QSqlQuery>

namespace
{
TDateTime DataProcCla(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return DataDaQDateTime(v.toDateTime());
    return v.toDouble();
}

void ProceduraPrezzoClienteCla(TChiamataProcedura &c)
{
    const QString data =
        QDateTimeDaData(DataProcCla(c.Valore(QStringLiteral("DataLis")))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QSqlQuery q(c.Database.Connessione());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT Prezzo, Sconto1, Sconto2, Sconto3, Sconto4, Sconto5, IdUm, IdDivisa FROM ListiniCF "
                             "WHERE IdContoTp = 'CL' AND IdConto = ? AND IdProdotto = ? AND DataValidita <= ? "
                             "AND ( DataFine IS NULL OR DataFine >= ? ) ORDER BY DataValidita DESC LIMIT 1"));
    q.addBindValue(c.Valore(QStringLiteral("IdCliente")).toString());
    q.addBindValue(c.Valore(QStringLiteral("IdProdotto")).toString());
    q.addBindValue(data);
    q.addBindValue(data);
    if (!q.exec())
        throw EDatabaseError(c.Database.MessaggioErrore(QStringLiteral("la lettura del prezzo cliente"), q.lastError()));
    if (q.next()) {
        c.ImpostaUscita(QStringLiteral("RetPrezzo"), q.value(0).toDouble());
        for (int i = 1; i <= 5; ++i)
            c.ImpostaUscita(QStringLiteral("RetSconto%1").arg(i), q.value(i).toDouble());
        c.ImpostaUscita(QStringLiteral("RetIdUm"), q.value(6).toString());
        c.ImpostaUscita(QStringLiteral("RetDivisa"), q.value(7).toString());
        c.ImpostaUscita(QStringLiteral("RetLis"), 1);
    } else {
        c.ImpostaUscita(QStringLiteral("RetLis"), -1);
    }
    c.ImpostaUscita(QStringLiteral("RETURN_VALUE"), 0);
}
} // namespace

void RegistraProceduraClaSQLite()
{
    RegistraProceduraSQLite(QStringLiteral("spCLALeggiPrezzoCliente"), ProceduraPrezzoClienteCla);
}
