#pragma once
// The link of one control to one field of a dataset, without the control: which field, whether it
// may be changed, the edit request, and when the control must show the value again or write it.

#include "data/dataset.h"

#include <QPointer>
#include <QString>
#include <functional>

class TFieldDataLink : public TDataLink {
public:
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &nome);
    // Found again whenever the link becomes active or the layout changes: fields are made at Open.
    TField *Field() const { return FField; }
    // The control's own read-only flag.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool r);
    bool CanModify() const;
    // The dataset is being edited or inserted and the field may be changed.
    bool Editing() const { return FEditingCampo; }
    // Asks the data source for edit mode (only with AutoEdit); whether the field is now editing.
    bool Edit();
    // The control's text differs from the field: the next UpdateRecord writes it.
    void Modified() { FModified = true; }
    bool IsModified() const { return FModified; }
    // The control shows the field's value again and forgets its change.
    void Reset() { RecordChanged(nullptr); }
    // Writes a pending change of the control through OnUpdateData.
    void UpdateRecord() { UpdateData(); }

    std::function<void()> OnDataChange;     // show the field's value
    std::function<void()> OnEditingChange;  // Editing() changed
    std::function<void()> OnUpdateData;     // write the control's value into the field
    std::function<void()> OnActiveChange;   // the dataset opened or closed

protected:
    void DataSourceChanged() override { CercaCampo(); }
    void ActiveChanged() override;
    void EditingChanged() override;
    void LayoutChanged() override { CercaCampo(); }
    void RecordChanged(TField *campo) override;
    void UpdateData() override;

private:
    void CercaCampo();
    void ImpostaCampo(TField *campo);
    void AggiornaEditing();
    QString FFieldName;
    QPointer<TField> FField;
    bool FReadOnly = false;
    bool FEditingCampo = false;
    bool FModified = false;
};
