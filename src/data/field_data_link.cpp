#include "data/field_data_link.h"

void TFieldDataLink::SetFieldName(const QString &nome)
{
    if (nome == FFieldName)
        return;
    FFieldName = nome;
    CercaCampo();
}

void TFieldDataLink::SetReadOnly(bool r)
{
    if (r == FReadOnly)
        return;
    FReadOnly = r;
    AggiornaEditing();
}

bool TFieldDataLink::CanModify() const { return !FReadOnly && FField && FField->CanModify(); }

bool TFieldDataLink::Edit()
{
    if (CanModify()) {
        TDataLink::Edit();
        // A field unprotected after the dataset entered insert (dictionary tables) edits now.
        AggiornaEditing();
    }
    return FEditingCampo;
}

void TFieldDataLink::ActiveChanged()
{
    CercaCampo();
    if (OnActiveChange)
        OnActiveChange();
}

void TFieldDataLink::EditingChanged() { AggiornaEditing(); }

void TFieldDataLink::AggiornaEditing()
{
    const bool editing = TDataLink::Editing() && CanModify();
    if (editing == FEditingCampo)
        return;
    FEditingCampo = editing;
    FModified = false;
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::RecordChanged(TField *campo)
{
    // A calculated or looked-up value follows the other fields of its record: the change of any of
    // them may change what it shows (the description beside a code just typed).
    const bool derivato = FField && (FField->FieldKind() == fkCalculated || FField->Lookup());
    if (campo && campo != FField && !derivato)
        return;
    if (OnDataChange)
        OnDataChange();
    FModified = false;
}

void TFieldDataLink::UpdateData()
{
    if (!FModified)
        return;
    // An error leaves the change pending, so that the control keeps its text.
    if (FField && OnUpdateData)
        OnUpdateData();
    FModified = false;
}

void TFieldDataLink::CercaCampo()
{
    TDataSet *ds = DataSet();
    ImpostaCampo(Active() && ds && !FFieldName.isEmpty() ? ds->FindField(FFieldName) : nullptr);
}

void TFieldDataLink::ImpostaCampo(TField *campo)
{
    if (campo == FField)
        return;
    FField = campo;
    AggiornaEditing();
    RecordChanged(nullptr);
}
