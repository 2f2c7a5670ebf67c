/*
 * Loads a variant's structure in the constructor into three parallel string lists; the getters
 * then read only those lists and never go back to the database. TestoStruttura builds the
 * statement whose column order the constructor relies on.
 */
#include "erp/apparel/comp_variante.h"

#include "data/campi.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"

TCompVariante::TCompVariante(TXDatabase *Connection, const QString &IdVariante)
{
    TXSQLDataSet ds;
    ds.SetSQLConnection(Connection);
    ds.SetCommandText(TestoStruttura(IdVariante));
    ds.Open();
    // The three lists grow together, so one index means the same row in each. Positions 0, 1 and 2
    // follow the SELECT list.
    for (; !ds.Eof(); ds.Next()) {
        const QList<TField *> &f = ds.Fields();
        FIdDimensioneT.append(f.at(0)->AsString());
        FIdDimensione.append(f.at(1)->AsString());
        FDsDimensione.append(f.at(2)->AsString());
    }
    ds.Close();
}

QString TCompVariante::TestoStruttura(const QString &IdVariante)
{
    // The inner join drops a structure row that has no matching VMDimensioni record.
    return QStringLiteral("SELECT S.IdDimensioneT, S.IdDimensione, D.DsDimensione FROM VMVariantiStr S INNER JOIN "
                          "VMDimensioni D ON D.IdDimensioneT = S.IdDimensioneT AND D.IdDimensione = S.IdDimensione "
                          "WHERE S.IdVariante = ") +
           QuotedStrN(IdVariante) + QStringLiteral(" ORDER BY S.NumSequenza");
}

QString TCompVariante::GetIdDimensioneT(int Index) const { return FIdDimensioneT.value(Index); }
QString TCompVariante::GetIdDimensione(int Index) const { return FIdDimensione.value(Index); }
QString TCompVariante::GetDsDimensione(int Index) const { return FDsDimensione.value(Index); }
int TCompVariante::GetCount() const { return int(FIdDimensioneT.size()); }
