/*
 * Works out how much of the VAT plafond is used, earned by sales and still available, and also the
 * turnover and a total of settlement credits. Most periods become a single month number, year * 12
 * + month, so that a range can cross a year's end and be compared in SQL.
 * CalcolaPlafondDisponibile ties the parts together: it gets the calculation type from
 * CalcolaPlafondParametri, then either rolls over twelve months of sales or deducts usage from a
 * yearly figure or a settlement's residual. Nothing is kept between calls: the data comes from the
 * connection, the settings and the arguments.
 */
#include "accounting/iva/plafond_iva.h"

#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/valori_campo.h"

#include <QDate>
#include <QVariant>
#include <memory>

namespace
{

using TParametriPlafond = QList<QPair<const char *, QVariant>>;

// A statement of its own on the connection, its parameters bound by name: integers, texts, and
// dates passed as TDateTime doubles.
std::unique_ptr<TXQuery> ApriPlafond(TXDatabase *db, const QStringList &sql, const TParametriPlafond &parametri)
{
    auto q = std::make_unique<TXQuery>();
    q->UsaDizionario = false;
    q->SetDatabase(db);
    q->SetSQL(sql);
    for (const auto &[nome, valore] : parametri)
        if (TParam *p = q->ParamByName(QLatin1String(nome))) {
            // The variant's type decides the binding: a double is always taken as a date, so a
            // month or year must be passed as an integer.
            if (valore.typeId() == QMetaType::Double)
                p->SetAsDateTime(valore.toDouble());
            else if (valore.typeId() == QMetaType::QString)
                p->SetAsString(valore.toString());
            else
                p->SetAsInteger(valore.toInt());
        }
    q->Open();
    return q;
}

// Answers the first column of the first row. A SUM over no rows still returns one row holding
// NULL, while a plain SELECT may return no row; both count as 0.
double TotalePlafond(TXDatabase *db, const QStringList &sql, const TParametriPlafond &parametri)
{
    auto q = ApriPlafond(db, sql, parametri);
    if (q->Eof() || q->Fields().isEmpty())
        return 0;
    TField *f = q->Fields().at(0);
    return f->IsNull() ? 0 : f->AsFloat();
}

// Consecutive months get consecutive numbers across years: December 2023 is 24288 and January 2024
// is 24289. Subtracting 12 gives the same month a year earlier.
int IndiceMesePlafond(int anno, int mese) { return anno * 12 + mese; }
// The (year, month) of an index, months 1-12.
void MeseDaIndicePlafond(int indice, int &anno, int &mese)
{
    // The 1 is taken off first because months run from 1 to 12. For 24288, 24287 / 12 gives 2023
    // and the remainder 11 gives month 12; without it December would come out as month 0 of 2024.
    anno = (indice - 1) / 12;
    mese = (indice - 1) % 12 + 1;
}
TDateTime PrimoGiornoIndicePlafond(int indice)
{
    int a, m;
    MeseDaIndicePlafond(indice, a, m);
    // A year outside 1-9999 gives 0, "no date", instead of being encoded.
    return a >= 1 && a <= 9999 ? EncodeDate(a, m, 1) : 0;
}

// The register's activity compared with the one asked for, when one is.
void FiltroAttivitaPlafond(QStringList &sql, const QString &alias, const QString &IdAttivitaIva, TParametriPlafond &par)
{
    if (IdAttivitaIva.isEmpty())
        return;
    // Position 2 is right after the SELECT and FROM lines, so callers must pass each of those as
    // one element, with the joins and WHERE following. The condition appended below continues
    // their WHERE, so nothing may come after it in the list.
    sql.insert(2, QStringLiteral("LEFT JOIN AttivitaIvaD D ON D.TipoRegistro = ") + alias +
                      QStringLiteral(".TipoRegistro AND D.NumRegistro = ") + alias + QStringLiteral(".NumRegistro"));
    // A register without an activity row becomes '' here and so never matches the activity asked
    // for, which is not empty at this point.
    sql << QStringLiteral("AND COALESCE( D.IdAttivitaIva, '' ) = :IdAttivitaIva");
    par.append({"IdAttivitaIva", IdAttivitaIva});
}

// Sums the taxable amounts of register type 4 from month da to month a, both included. With
// FlPlafondTipoData the single movements count by document date, each with the sign of its
// document type; otherwise the monthly totals count by their own year and month. A range with a
// before da gives 0.
double PlafondUtilizzatoIndici(TXDatabase *db, const TImpostazioniPlafond &imp, int da, int a, const QString &att)
{
    TParametriPlafond par;
    QStringList sql;
    if (imp.FlPlafondTipoData) {
        sql = QStringList{QStringLiteral("SELECT SUM( M.Imponibile * TC.FlSegno ) AS Utilizzato"),
                          QStringLiteral("FROM MovIva M"),
                          QStringLiteral("INNER JOIN AliquoteIva A ON A.IdIva = M.IdIva"),
                          QStringLiteral("INNER JOIN vTipiDocumentoContab TC ON TC.FlTipoDocumento = M.FlTipoDocumento"),
                          QStringLiteral("WHERE M.TipoRegistro = 4 AND M.DataDocumento >= :DataDa AND M.DataDocumento < :DataA"),
                          QStringLiteral("AND A.FlTipoPlafond > 0 AND A.FlStampaRegistro = 1")};
        // The day after the last of MeseA, so that a document time on that day still counts.
        par = {{"DataDa", QVariant(double(PrimoGiornoIndicePlafond(da)))}, {"DataA", QVariant(double(PrimoGiornoIndicePlafond(a + 1)))}};
        // The filter adds its own parameter to par, so it must run after par has been assigned, or
        // the activity would be lost. For February 2024 alone the dates bound are 1 February and 1
        // March.
        FiltroAttivitaPlafond(sql, QStringLiteral("M"), att, par);
    } else {
        sql = QStringList{QStringLiteral("SELECT SUM( P.Imponibile ) AS Utilizzato"),
                          QStringLiteral("FROM ProgressiviIva P"),
                          QStringLiteral("INNER JOIN AliquoteIva A ON A.IdIva = P.IdIva"),
                          QStringLiteral("WHERE P.TipoRegistro = 4 AND P.Anno * 12 + P.Mese >= :MeseDa AND P.Anno * 12 + P.Mese <= :MeseA"),
                          QStringLiteral("AND A.FlTipoPlafond <> 0 AND A.FlStampaRegistro = 1")};
        par = {{"MeseDa", da}, {"MeseA", a}};
        FiltroAttivitaPlafond(sql, QStringLiteral("P"), att, par);
    }
    return TotalePlafond(db, sql, par);
}

// Sums sales by the year and month of the monthly totals, whatever FlPlafondTipoData says: that
// setting affects only the used side.
double PlafondVenditeIndici(TXDatabase *db, int da, int a, const QString &att)
{
    QStringList sql{QStringLiteral("SELECT SUM( P.Imponibile + P.ImponibileInd ) AS Vendite"),
                    QStringLiteral("FROM ProgressiviIva P"),
                    QStringLiteral("INNER JOIN AliquoteIva A ON A.IdIva = P.IdIva"),
                    QStringLiteral("WHERE P.TipoRegistro IN ( 1, 3 ) AND P.Anno * 12 + P.Mese >= :MeseDa AND P.Anno * 12 + P.Mese <= :MeseA"),
                    QStringLiteral("AND A.FlCalcoloPlafond = 1 AND A.FlStampaRegistro = 1")};
    TParametriPlafond par{{"MeseDa", da}, {"MeseA", a}};
    FiltroAttivitaPlafond(sql, QStringLiteral("P"), att, par);
    return TotalePlafond(db, sql, par);
}

} // namespace

// Picks the latest parameter row already valid on the first day of the month. A row valid from 15
// March therefore does not count for March but does from April. Both outputs are set in either
// case; the answer tells whether they come from a row or from the settings.
bool CalcolaPlafondParametri(TXDatabase *db, const TImpostazioniPlafond &imp, int Anno, int Mese, int &TipoCalcolo,
                             TDateTime &DataCalcolo)
{
    auto q = ApriPlafond(db,
                         {QStringLiteral("SELECT TOP 1 *"), QStringLiteral("FROM PlafondParametri"),
                          QStringLiteral("WHERE DataValidita <= :Data"), QStringLiteral("ORDER BY DataValidita DESC")},
                         {{"Data", QVariant(double(PrimoGiornoIndicePlafond(IndiceMesePlafond(Anno, Mese))))}});
    if (!q->Eof()) {
        TipoCalcolo = InteroCampo(q.get(), QStringLiteral("FlPlafondTipoCalcolo"));
        DataCalcolo = DataCampo(q.get(), QStringLiteral("DataValidita"));
        return true;
    }
    TipoCalcolo = imp.FlPlafondTipoCalcolo;
    DataCalcolo = imp.DataLavoro;
    return false;
}

// Both months belong to the same year; a MeseA before MeseDa gives 0.
double CalcolaPlafondUtilizzato(TXDatabase *db, const TImpostazioniPlafond &imp, int Anno, int MeseDa, int MeseA,
                                const QString &IdAttivitaIva)
{
    return PlafondUtilizzatoIndici(db, imp, IndiceMesePlafond(Anno, MeseDa), IndiceMesePlafond(Anno, MeseA), IdAttivitaIva);
}

// The two ends may lie in different years: November 2023 to February 2024 is the range 24287 to
// 24290.
double CalcolaPlafondVendite(TXDatabase *db, const TImpostazioniPlafond &, int AnnoDa, int MeseDa, int AnnoA,
                             int MeseA, const QString &IdAttivitaIva)
{
    return PlafondVenditeIndici(db, IndiceMesePlafond(AnnoDa, MeseDa), IndiceMesePlafond(AnnoA, MeseA), IdAttivitaIva);
}

double CalcolaPlafondDisponibile(TXDatabase *db, const TImpostazioniPlafond &imp, int Anno, int Mese, int &TipoCalcolo,
                                 const QString &IdAttivitaIva, bool FlLiquidazione)
{
    // The month up to which settlements count: under quarterly settlement the last month of a
    // quarter looks back to the previous quarter's end, any other month to none.
    int L;
    // Quarterly, June gives 3, while March and May give 0. In the other case June gives 5 and
    // January gives 0. A 0 means that no earlier month is deducted.
    if (imp.LiquidazioneTrimestrale && FlLiquidazione)
        L = Mese % 3 == 0 ? Mese - 3 : 0;
    else
        L = Mese - 1;

    TDateTime validita = 0;
    // The answer can be ignored because the type and the date are filled in even without a
    // parameter row.
    CalcolaPlafondParametri(db, imp, Anno, Mese, TipoCalcolo, validita);
    const int questo = IndiceMesePlafond(Anno, Mese);

    if (TipoCalcolo != 0) {
        // The rolling calculation stops at the month before the one asked for.
        const int P = questo - 1;
        const QDate v = QDateDaData(DateOf(validita));
        double somma = 0;
        // Each month since the validity date adds what was used and takes off the sales of the
        // same month a year before, which have left the twelve-month window. For March 2024 with
        // validity from January 2024, it goes through January and February 2024 against the same
        // months of 2023. Without a valid date nothing is accumulated.
        if (v.isValid())
            for (int m = IndiceMesePlafond(v.year(), v.month()); m <= P; ++m)
                somma += PlafondUtilizzatoIndici(db, imp, m, m, IdAttivitaIva) -
                         PlafondVenditeIndici(db, m - 12, m - 12, IdAttivitaIva);
        // The floor applies to the total and not month by month, so a surplus in one month can
        // offset usage in another. Used 100 against old sales of 80 leaves 20 to deduct; used 50
        // against 80 leaves 0, not a gain of 30.
        if (somma < 0)
            somma = 0;
        // The window is the twelve months ending at P: for March 2024, from March 2023 to February
        // 2024.
        return Arrotonda(imp.DecimaliValore, PlafondVenditeIndici(db, P - 11, P, IdAttivitaIva) - somma);
    }

    // For a single activity the yearly amount comes from its own row, 0 when there is none, and
    // the usage from January to L is deducted directly. Settlements are not consulted, and the
    // result can be negative.
    if (!IdAttivitaIva.isEmpty()) {
        const double plafond =
            TotalePlafond(db,
                          {QStringLiteral("SELECT Plafond FROM ProtIvaAttivita"),
                           QStringLiteral("WHERE IdAttivitaIva = :IdAttivitaIva AND Anno = :Anno")},
                          {{"IdAttivitaIva", IdAttivitaIva}, {"Anno", Anno}});
        if (L <= 0)
            return plafond;
        return plafond - PlafondUtilizzatoIndici(db, imp, IndiceMesePlafond(Anno, 1), IndiceMesePlafond(Anno, L), IdAttivitaIva);
    }
    // The yearly amount comes from a callback that may be unset, which counts as 0.
    const auto annuo = [&] { return imp.PlafondAnno ? imp.PlafondAnno(Anno) : 0.0; };
    if (L <= 0)
        return annuo();
    // The latest settlement up to L, the one of L itself first of all, holds what was left then.
    auto q = ApriPlafond(db,
                         {QStringLiteral("SELECT TOP 1 *"), QStringLiteral("FROM LiquidazioniIva"),
                          QStringLiteral("WHERE Anno = :Anno AND Mese <= :Mese"),
                          QStringLiteral("ORDER BY Anno DESC, Mese DESC")},
                         {{"Anno", Anno}, {"Mese", L}});
    double residuo;
    int S = 0;
    // S is the month of the settlement found, and stays 0 when the year has none up to L. The
    // statement is released in both branches before anything else is read.
    if (!q->Eof()) {
        residuo = NumeroCampo(q.get(), QStringLiteral("PlafResiduo"));
        S = InteroCampo(q.get(), QStringLiteral("Mese"));
        q.reset();
    } else {
        q.reset();
        residuo = annuo();
    }
    // Deducts only the months the settlement does not cover. With L = 5 and a last settlement in
    // March, usage of April and May is taken off; without a settlement, S + 1 is January and the
    // whole stretch up to L counts.
    if (S < L)
        residuo -= PlafondUtilizzatoIndici(db, imp, IndiceMesePlafond(Anno, S + 1), IndiceMesePlafond(Anno, L), QString());
    return residuo;
}

double CalcolaVolumeAffari(TXDatabase *db, const TImpostazioniPlafond &imp, int AnnoDa, int MeseDa, int AnnoA, int MeseA)
{
    const TParametriPlafond par{{"MeseDa", IndiceMesePlafond(AnnoDa, MeseDa)}, {"MeseA", IndiceMesePlafond(AnnoA, MeseA)}};
    // Both statements below share this condition and the same parameters, so ProgressiviIva must
    // keep the alias P in each.
    const QString periodo = QStringLiteral(
        "WHERE P.TipoRegistro IN ( 1, 3 ) AND P.Anno * 12 + P.Mese >= :MeseDa AND P.Anno * 12 + P.Mese <= :MeseA");
    double volume = TotalePlafond(db,
                                  {QStringLiteral("SELECT SUM( P.Imponibile + P.ImponibileInd ) AS Volume"),
                                   QStringLiteral("FROM ProgressiviIva P"),
                                   QStringLiteral("INNER JOIN AliquoteIva A ON A.IdIva = P.IdIva"), periodo,
                                   QStringLiteral("AND A.FlVolumeAffari = 1 AND A.FlStampaRegistro = 1")},
                                  par);
    // Under the margin scheme the tax recorded on the margin codes is taken off the turnover.
    // Those codes are the ones named in IdIvaMargine by codes that count towards turnover.
    if (imp.FlRegimeMargine)
        volume -= TotalePlafond(db,
                                {QStringLiteral("SELECT SUM( P.Imposta ) AS IvaMargine"),
                                 QStringLiteral("FROM ProgressiviIva P"), periodo,
                                 QStringLiteral("AND P.IdIva IN ( SELECT A.IdIvaMargine FROM AliquoteIva A"),
                                 QStringLiteral("WHERE A.IdIvaMargine <> '' AND A.FlVolumeAffari = 1 AND A.FlStampaRegistro = 1 )")},
                                par);
    return volume;
}

// Adds up the negative CreditoCompArr of the months and answers it as a positive amount: -100 and
// -50 give 150. Rounding to six decimals leaves out tiny remainders. EXISTS merely checks for a
// matching credit row, so several rows in one month do not multiply the amount as a join would.
// Unless the setting is 1, the answer is 0 without a query.
double CalcolaCreditoIvaEstromesso(TXDatabase *db, const TImpostazioniPlafond &imp, int Anno, int MeseDa, int MeseA)
{
    if (imp.FlCreditoIvaCompDaDich != 1)
        return 0;
    return TotalePlafond(db,
                         {QStringLiteral("SELECT ABS( SUM( L.CreditoCompArr )) AS Credito"),
                          QStringLiteral("FROM LiquidazioniIva L"),
                          QStringLiteral("WHERE L.Anno = :Anno AND L.Mese >= :MeseDa AND L.Mese <= :MeseA"),
                          QStringLiteral("AND ROUND( L.CreditoCompArr, 6 ) < 0"),
                          QStringLiteral("AND EXISTS ( SELECT * FROM CreditiIva C WHERE C.Anno = L.Anno AND C.Mese = L.Mese "
                                         "AND C.FlTipoUtilizzo = -1 )")},
                         {{"Anno", Anno}, {"MeseDa", MeseDa}, {"MeseA", MeseA}});
}
