#pragma once
// The platform's data-aware edit: it shows the field's display text, the edit text while it has the
// focus, stays read-only until a typed character, a paste or a delete puts the dataset into edit,
// beeps on characters the field refuses, restores the field on Esc and writes on exit.

#include "data/field_data_link.h"
#include "ui/controls/controlli_comuni.h"

#include <QLineEdit>

class TDBEdit : public QLineEdit, public IUscitaControllo {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TDBEdit(QWidget *parent = nullptr);
    ~TDBEdit() override;

    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *ds) { FDataLink.SetDataSource(ds); }
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &campo) { FDataLink.SetFieldName(campo); }
    TField *Field() const { return FDataLink.Field(); }
    // The control's own read-only flag (the box is also read-only while the field is not editing).
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool r);
    TFieldDataLink &DataLink() { return FDataLink; }
    bool Focused() const { return FFocused; }

    // Writes the text into the field; on failure reports it, selects the text, keeps the focus.
    bool EseguiUscita() override;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

    // The keys a control takes before the window's shortcuts.
    virtual bool TastoProprio(const QKeyEvent *e) const;
    // Whether the field takes the character; a refused one beeps.
    virtual bool CarattereValido(QChar c) const;
    // The link's events.
    virtual void DataChange();
    virtual void EditingChange();
    virtual void UpdateData();
    virtual void ActiveChange();
    // The text shown while the control has no focus (the field's display text).
    virtual QString TestoVisualizzato() const;
    // Puts the field into edit for a change of the text; false when it cannot.
    bool IniziaModifica();
    // Shows the field again and selects the text (Esc).
    void Ripristina();

    TFieldDataLink FDataLink;
    bool FFocused = false;

    void AggiornaSolaLettura();

private:
    void TestoModificato(const QString &testo);
    bool FInUscita = false;
};
