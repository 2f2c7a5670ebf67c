// The users and operators enabled on production units.
#include "erp/production/dmis_prb.h"

#include "data/campi.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/xdataset.h"

namespace
{
// A unit bound as an empty text, never as NULL, which would match no row.
QString CodiceUnita(const QString &testo) { return testo.isNull() ? QStringLiteral("") : testo; }

bool ContaMaggioreDiZero(TXSQLDataSet *q)
{
    q->Open();
    const bool si = !q->Eof() && !q->Fields().isEmpty() && q->Fields().first()->AsInteger() > 0;
    q->Close();
    return si;
}
} // namespace

bool TDMISPrb::TestUtenteXUnitaProd(int IdUtente, const QString &IdUnitaprod)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTestUteXUP"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdUtente")).SetAsInteger(IdUtente);
    q->Params.ParamByName(QStringLiteral("IdUnitaProd")).SetAsString(CodiceUnita(IdUnitaprod));
    return ContaMaggioreDiZero(q);
}

bool TDMISPrb::TestOperatoreXUnitaProd(int IdOperatore, const QString &IdUnitaprod)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTestOpeXUP"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdOperatore")).SetAsInteger(IdOperatore);
    q->Params.ParamByName(QStringLiteral("IdUnitaProd")).SetAsString(CodiceUnita(IdUnitaprod));
    return ContaMaggioreDiZero(q);
}

QString TDMISPrb::ProponiUnitaProdXUtente(int IdUtente)
{
    const TImpostazioniPrb imp = LeggiImpostazioniPrb();
    QString unita = imp.IdUnitaProd;
    if (!imp.FlUnitaProdMultiple)
        return unita;
    TXQuery *q = FDataSet->Query(QStringLiteral("qUTXUtente"));
    q->Close();
    q->Params().ParamByName(QStringLiteral("IdUtente")).SetAsInteger(IdUtente);
    q->Open();
    if (!q->Eof())
        unita = q->FieldByName(QStringLiteral("IdUnitaProd"))->AsString();
    q->Close();
    return unita;
}
