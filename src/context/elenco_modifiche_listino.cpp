/*
 * Records what happened to each price row as a pair of snapshots, before and after, with a numeric
 * code for the kind of change. The Add methods read the dataset's current record at the moment of
 * the call, so they must run while it is still on the affected row. Field values pass through one
 * reader that tolerates missing columns and differing date types. Clones share the recorded
 * changes, and with them the "treated" marks, while only the original list frees them.
 */
#include "context/elenco_modifiche_listino.h"

#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/dataset.h"

void TXListino::CopyFrom(const TXListino &Origine) { *this = Origine; }

// Both snapshots exist for every kind of change, so they can be read without a null check; the
// side that does not apply keeps its default values.
TXModificheListino::TXModificheListino() : FDatiOld(new TXListino), FDatiNew(new TXListino) {}

TXModificheListino::~TXModificheListino()
{
    delete FDatiOld;
    delete FDatiNew;
}

TXElencoModificheListino::TXElencoModificheListino(TDataSet *DataSet, const QString &IdListino,
                                                   const QString &IdDivisa, const QString &IdContoTp,
                                                   const QString &IdConto, const QString &IdListinoDest,
                                                   const QString &IdDivisaDest)
    : FDataSet(DataSet), FIdListino(IdListino), FIdDivisa(IdDivisa), FIdContoTp(IdContoTp), FIdConto(IdConto),
      FIdListinoDest(IdListinoDest), FIdDivisaDest(IdDivisaDest)
{
}

TXElencoModificheListino::~TXElencoModificheListino()
{
    if (!FIsClone)
        qDeleteAll(Lista);
}

TXElencoModificheListino *TXElencoModificheListino::Clone() const
{
    auto *c = new TXElencoModificheListino(FDataSet, FIdListino, FIdDivisa, FIdContoTp, FIdConto, FIdListinoDest,
                                           FIdDivisaDest);
    // Copies the pointers, not the changes: a mark set on FFlTrattato through the clone shows in
    // the original too. Changes appended later to one list do not appear in the other.
    c->Lista = Lista;
    c->FIsClone = true;
    return c;
}

namespace
{

// Brings a date to TDateTime whatever type the driver returns it in: date, text or plain number.
// Null values and unreadable text give 0, the same as an unset date.
TDateTime DataDaValoreElenco(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return DataDaQDateTime(v.toDateTime());
    case QMetaType::QDate:
        return DataDaQDate(v.toDate());
    case QMetaType::QString: {
        QDateTime d = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid())
            d = QDateTime::fromString(v.toString(), Qt::ISODate);
        return d.isValid() ? DataDaQDateTime(d) : 0;
    }
    default:
        return v.toDouble();
    }
}

} // namespace

void TXElencoModificheListino::Leggi(TXListino &dati, bool vecchi) const
{
    const auto valore = [&](const QString &nome) -> QVariant {
        // A missing dataset or column gives an invalid variant, which ends up as an empty text or
        // 0.
        TField *f = FDataSet ? FDataSet->FindField(nome) : nullptr;
        if (!f)
            return {};
        return vecchi ? f->OldValue() : f->AsVariant();
    };
    dati.IdProdotto = valore(QStringLiteral("IdProdotto")).toString();
    dati.IdUm = valore(QStringLiteral("IdUm")).toString();
    // The special prices start on DataValidita, the price lists on DataInizio.
    const bool validita = FDataSet && FDataSet->FindField(QStringLiteral("DataValidita"));
    dati.DataInizio = DataDaValoreElenco(valore(validita ? QStringLiteral("DataValidita") : QStringLiteral("DataInizio")));
    dati.DataFine = DataDaValoreElenco(valore(QStringLiteral("DataFine")));
    dati.Prezzo = valore(QStringLiteral("Prezzo")).toDouble();
    dati.Sconto1 = valore(QStringLiteral("Sconto1")).toDouble();
    dati.Sconto2 = valore(QStringLiteral("Sconto2")).toDouble();
    dati.Sconto3 = valore(QStringLiteral("Sconto3")).toDouble();
    dati.Sconto4 = valore(QStringLiteral("Sconto4")).toDouble();
    dati.Sconto5 = valore(QStringLiteral("Sconto5")).toDouble();
}

TXModificheListino *TXElencoModificheListino::AddNew()
{
    auto *m = new TXModificheListino;
    m->FStatoOp = 2;
    Leggi(*m->FDatiNew, false);
    // With equal old and new values, a comparison of the two sides finds no difference on a new
    // row.
    m->FDatiOld->CopyFrom(*m->FDatiNew);
    Lista.append(m);
    return m;
}

TXModificheListino *TXElencoModificheListino::AddDel()
{
    auto *m = new TXModificheListino;
    m->FStatoOp = 3;
    // Reads the current values, not the ones before an edit, so it has to be called before the
    // record is gone.
    Leggi(*m->FDatiOld, false);
    Lista.append(m);
    return m;
}

TXModificheListino *TXElencoModificheListino::AddVar()
{
    auto *m = new TXModificheListino;
    Leggi(*m->FDatiOld, true);
    Leggi(*m->FDatiNew, false);
    const TXListino &o = *m->FDatiOld;
    const TXListino &n = *m->FDatiNew;
    // Prices and discounts count as changed only when ConfrontaValori tells them apart, while the
    // end date is compared exactly.
    const auto diverso = [](double a, double b) { return ConfrontaValori(6, a, b) != 0; };
    // Each kind of change has its own decimal digit: a new price and a new discount give 1 + 100 +
    // 1000 = 1101. Several changed discounts still add 1000 once. A row where only other values
    // differ stays at 1, and no sum can be 2 or 3, the codes of new and deleted rows.
    int stato = 1;
    if (o.DataFine != n.DataFine)
        stato += 10;
    if (diverso(o.Prezzo, n.Prezzo))
        stato += 100;
    if (diverso(o.Sconto1, n.Sconto1) || diverso(o.Sconto2, n.Sconto2) || diverso(o.Sconto3, n.Sconto3) ||
        diverso(o.Sconto4, n.Sconto4) || diverso(o.Sconto5, n.Sconto5))
        stato += 1000;
    m->FStatoOp = stato;
    Lista.append(m);
    return m;
}

// To be called before the same changes are applied to another derived list; it also resets the
// marks seen by the clones.
void TXElencoModificheListino::ClearTrattato()
{
    for (TXModificheListino *m : Lista)
        m->FFlTrattato = false;
}
