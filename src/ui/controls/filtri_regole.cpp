/*
 * Decides what can be filtered and how, and writes conditions to a dataset. The dialogs take the
 * columns from CampiFiltrabili, the operators from OperatoriPerTipo and the finished condition
 * from CreaFiltroGriglia. ApplicaFiltriGriglia then copies a whole set to the dataset and makes it
 * filter again. No state is kept here between calls.
 */
#include "ui/controls/filtri_regole.h"

#include "data/dataset.h"
#include "data/xdataset.h"

QString CaptionOperatore(TXFilterOperatorType op)
{
    switch (op) {
    case fotUguale: return QStringLiteral("Uguale a");
    case fotDiverso: return QStringLiteral("Diverso da");
    case fotMaggiore: return QStringLiteral("Maggiore di");
    case fotMaggioreUguale: return QStringLiteral("Maggiore o uguale a");
    case fotMinore: return QStringLiteral("Minore di");
    case fotMinoreUguale: return QStringLiteral("Minore o uguale a");
    case fotCompresoTra: return QStringLiteral("Compreso tra");
    case fotNonCompresoTra: return QStringLiteral("Non compreso tra");
    case fotSimileA: return QStringLiteral("Contiene");
    case fotNonSimileA: return QStringLiteral("Non contiene");
    }
    return QString();
}

QList<TXFilterOperatorType> OperatoriPerTipo(TFieldType tipo)
{
    QList<TXFilterOperatorType> r;
    // A string type ends with ten operators, an integer with the first eight and a memo with the
    // last two.
    const bool memo = tipo == ftMemo || tipo == ftWideMemo;
    if (!memo)
        r << fotUguale << fotDiverso << fotMaggiore << fotMaggioreUguale << fotMinore << fotMinoreUguale
          << fotCompresoTra << fotNonCompresoTra;
    if (memo || tipo == ftString || tipo == ftWideString)
        r << fotSimileA << fotNonSimileA;
    return r;
}

QList<TField *> CampiFiltrabili(TDataSet *ds, const QStringList &nascosti)
{
    QList<TField *> r;
    // A null dataset gives an empty list. The returned pointers stay the dataset's property.
    if (!ds)
        return r;
    for (TField *f : ds->Fields())
        if (!IsCampoSistema(f->FieldName()) && !nascosti.contains(f->FieldName(), Qt::CaseInsensitive))
            r << f;
    return r;
}

bool HaClasseFiltro(TFieldType tipo)
{
    // This list must match the cases of CreaFiltroGriglia, or the answer here would differ from
    // what can be built.
    switch (tipo) {
    case ftString: case ftWideString: case ftMemo: case ftWideMemo:
    case ftSmallint: case ftInteger:
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftSingle:
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        return true;
    default: return false;
    }
}

std::unique_ptr<TXAbstractFilter> CreaFiltroGriglia(TField *campo, TXFilterOperatorType op, const TField *valore1,
                                                    const TField *valore2)
{
    // The column's type picks the filter class, and both values are read in that type. valore2 is
    // read even when the operator needs one value, so neither pointer may be null.
    switch (campo->DataType()) {
    case ftString: case ftWideString: case ftMemo: case ftWideMemo:
        return std::make_unique<TXStringFilter>(campo, op, valore1->AsString(), valore2->AsString());
    case ftSmallint: case ftInteger:
        return std::make_unique<TXIntegerFilter>(campo, op, valore1->AsInteger(), valore2->AsInteger());
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftSingle:
        return std::make_unique<TXDoubleFilter>(campo, op, valore1->AsFloat(), valore2->AsFloat());
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        return std::make_unique<TXDateTimeFilter>(campo, op, valore1->AsDateTime(), valore2->AsDateTime());
    default: return nullptr;
    }
}

namespace {
// Switches filtering off first when it is on, so that switching it on is a real change of state.
// The dataset ends up filtered even if it was not before.
void RivalutaFiltro(TXDataSet *ds)
{
    if (ds->Filtered())
        ds->SetFiltered(false);
    ds->SetFiltered(true);
}
}  // namespace

void ApplicaFiltriGriglia(TXDataSet *ds, const TXFilters &filtri)
{
    ds->DisableControls();
    // The controls were disabled above, so the failing path has to enable them too before passing
    // the exception on.
    try {
        ds->GridFilters().Assign(filtri);
        RivalutaFiltro(ds);
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

void RimuoviFiltriGriglia(TXDataSet *ds)
{
    ds->GridFilters().Clear();
    // An unfiltered dataset is left as it is; a filtered one goes off and on again and stays
    // filtered.
    if (ds->Filtered()) {
        ds->SetFiltered(false);
        ds->SetFiltered(true);
    }
}

QString MessaggioTipoNonFiltrabile(const QString &colonna)
{
    return QStringLiteral("Non è possibile filtrare la colonna \"%1\": il tipo di dato non è gestito dai filtri.")
        .arg(colonna);
}
