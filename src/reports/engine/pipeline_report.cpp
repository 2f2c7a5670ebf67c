/*
 * Walks a dataset's records, or a callback's, for a report and hands out the value and the shown
 * text of the fields. A walk is Apri, then reads and Successivo until Eof, then Chiudi; in between
 * the dataset's controls are disabled and its own cursor is the walk's position. Reads by alias
 * look the field up in an index of lower-case names, reads by position go straight to it, and both
 * give null once the walk is past the end.
 */
#include "reports/engine/pipeline_report.h"

#include "data/campi.h"
#include "data/dataset.h"

QString TPipelineReport::Testo(const QString &alias) const
{
    const QVariant v = Valore(alias);
    return v.isNull() ? QString() : v.toString();
}

TPipelineDB::~TPipelineDB()
{
    if (FAperta)
        Chiudi();
}

namespace {
TDataSet *DatasetDi(const QPointer<TDataSource> &s)
{
    return s ? s->DataSet() : nullptr;
}
}  // namespace

void TPipelineDB::Apri()
{
    TDataSet *ds = DatasetDi(FSorgente);
    FLetti = 0;
    // Labels may have changed since the last walk.
    FDatasetIndici = nullptr;
    if (!ds || !ds->Active())
        return;
    // A second Apri without Chiudi just goes back to the first record: the controls are disabled
    // once, to match the one EnableControls, and the record remembered is still the one from
    // before the walk.
    if (!FAperta) {
        ds->DisableControls();
        FRecordIniziale = ds->RecNo();
        FAperta = true;
    }
    ds->First();
}

void TPipelineDB::Chiudi()
{
    if (!FAperta)
        return;
    FAperta = false;
    TDataSet *ds = DatasetDi(FSorgente);
    if (!ds)
        return;
    // With record 10 remembered and 8 left, the cursor stays where the walk ended.
    if (ds->Active() && FRecordIniziale > 0 && FRecordIniziale <= ds->RecordCount())
        ds->SetRecNo(FRecordIniziale);
    ds->EnableControls();
}

bool TPipelineDB::Eof() const
{
    TDataSet *ds = DatasetDi(FSorgente);
    return !ds || !ds->Active() || ds->IsEmpty() || ds->Eof();
}

void TPipelineDB::Successivo()
{
    if (TDataSet *ds = DatasetDi(FSorgente)) {
        ++FLetti;
        ds->Next();
    }
}

int TPipelineDB::Conteggio() const
{
    TDataSet *ds = DatasetDi(FSorgente);
    return ds && ds->Active() ? ds->RecordCount() : 0;
}

QStringList TPipelineDB::Campi() const
{
    QStringList r;
    if (TDataSet *ds = DatasetDi(FSorgente))
        for (TField *f : ds->Fields())
            r << (FPerNomeCampo ? f->FieldName() : f->DisplayLabel());
    return r;
}

TField *TPipelineDB::Campo(const QString &alias) const
{
    TDataSet *ds = DatasetDi(FSorgente);
    if (!ds)
        return nullptr;
    const auto &campi = ds->Fields();
    // The index is made again when the dataset, its number of fields or the first field's address
    // differs from the last lookup.
    if (FDatasetIndici != ds || FCampiIndici != campi.size() || FPrimoIndici != campi.value(0)) {
        FIndici.clear();
        // The first of equal names wins, as a search from the first field would find it.
        for (int i = int(campi.size()) - 1; i >= 0; --i)
            FIndici.insert((FPerNomeCampo ? campi.at(i)->FieldName() : campi.at(i)->DisplayLabel()).toLower(), i);
        FDatasetIndici = ds;
        FCampiIndici = campi.size();
        FPrimoIndici = campi.value(0);
    }
    const auto it = FIndici.constFind(alias.toLower());
    return it == FIndici.cend() ? nullptr : campi.at(*it);
}

TField *TPipelineDB::CampoIndice(int i) const
{
    TDataSet *ds = DatasetDi(FSorgente);
    return ds && i >= 0 && i < ds->Fields().size() ? ds->Fields().at(i) : nullptr;
}

QVariant TPipelineDB::ValoreIndice(int i) const
{
    TField *f = CampoIndice(i);
    if (!f || Eof() || f->IsNull())
        return QVariant();
    return f->Value();
}

QString TPipelineDB::TestoIndice(int i) const
{
    TField *f = CampoIndice(i);
    if (!f || Eof() || f->IsNull())
        return QString();
    return f->DisplayText();
}

QVariant TPipelineDB::Valore(const QString &alias) const
{
    TField *f = Campo(alias);
    if (!f || Eof() || f->IsNull())
        return QVariant();
    return f->Value();
}

QString TPipelineDB::Testo(const QString &alias) const
{
    TField *f = Campo(alias);
    if (!f || Eof() || f->IsNull())
        return QString();
    return f->DisplayText();
}

QVariant TPipelineJIT::Valore(const QString &alias) const
{
    // The alias must be one of NomiCampi whatever its case, but the callback gets it spelled as
    // the caller wrote it.
    if (Eof() || !OnValore || !NomiCampi.contains(alias, Qt::CaseInsensitive))
        return QVariant();
    return OnValore(FRecord, alias);
}
