#pragma once
// The platform's data-aware check box, memo and lookup combo: they show the field, start the edit
// of the dataset when the user changes them, restore the field on Esc and write on exit.

#include "data/field_data_link.h"
#include "ui/controls/controlli_comuni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVariantList>
#include <memory>

class TDBCheckBox : public QCheckBox, public IUscitaControllo
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString ValueChecked READ ValueChecked WRITE SetValueChecked)
    Q_PROPERTY(QString ValueUnchecked READ ValueUnchecked WRITE SetValueUnchecked)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)

  public:
    explicit TDBCheckBox(QWidget *parent = nullptr);
    ~TDBCheckBox() override;

    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *ds) { FDataLink.SetDataSource(ds); }
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &campo) { FDataLink.SetFieldName(campo); }
    TField *Field() const { return FDataLink.Field(); }
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool r) { FDataLink.SetReadOnly(r); }
    // ";"-separated texts that stand for checked and unchecked in a field that is not boolean.
    QString ValueChecked() const { return FValueChecked; }
    void SetValueChecked(const QString &v);
    QString ValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const QString &v);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool a) { FAllowGrayed = a; }
    TFieldDataLink &DataLink() { return FDataLink; }

    bool EseguiUscita() override;

  protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    virtual void DataChange();
    virtual void UpdateData();
    virtual void ActiveChange() { DataChange(); }

    TFieldDataLink FDataLink;

  private:
    QString FValueChecked = QStringLiteral("True");
    QString FValueUnchecked = QStringLiteral("False");
    bool FAllowGrayed = false;
    bool FInUscita = false;
};

class TDBMemo : public QPlainTextEdit, public IUscitaControllo
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

  public:
    explicit TDBMemo(QWidget *parent = nullptr);
    ~TDBMemo() override;

    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *ds) { FDataLink.SetDataSource(ds); }
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &campo) { FDataLink.SetFieldName(campo); }
    TField *Field() const { return FDataLink.Field(); }
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool r);
    TFieldDataLink &DataLink() { return FDataLink; }

    bool EseguiUscita() override;

  protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;
    virtual void DataChange();
    virtual void UpdateData();
    virtual void ActiveChange();
    bool IniziaModifica();
    void AggiornaSolaLettura();

    TFieldDataLink FDataLink;

  private:
    bool FCaricando = false;
    bool FInUscita = false;
};

// A combo that shows, for the key held in its field, the list field of the matching row of another
// dataset, and writes the key of the row the user picks. Bound to a lookup field it takes the
// lookup's dataset, key and result, and writes the lookup's key field.
class TDBLookupComboBox : public QComboBox, public IUscitaControllo
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString KeyField READ KeyField WRITE SetKeyField)
    Q_PROPERTY(QString ListField READ ListField WRITE SetListField)

  public:
    explicit TDBLookupComboBox(QWidget *parent = nullptr);
    ~TDBLookupComboBox() override;

    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *ds) { FDataLink.SetDataSource(ds); }
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &campo) { FDataLink.SetFieldName(campo); }
    TField *Field() const { return FDataLink.Field(); }
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool r) { FDataLink.SetReadOnly(r); }
    TDataSource *ListSource() const;
    void SetListSource(TDataSource *ds);
    QString KeyField() const { return FKeyField; }
    void SetKeyField(const QString &k);
    QString ListField() const { return FListField; }
    void SetListField(const QString &l);
    TFieldDataLink &DataLink() { return FDataLink; }

    // The field the key is read from and written to (the lookup's key field for a lookup field).
    TField *CampoChiave() const;
    // The key the combo shows.
    QVariant KeyValue() const;
    // Reads the list again from its dataset.
    void AggiornaLista();

    bool EseguiUscita() override;

  protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void showPopup() override;
    virtual void DataChange();
    virtual void UpdateData();
    virtual void ActiveChange();
    bool IniziaModifica();

    TFieldDataLink FDataLink;

  private:
    class TListLink;
    void Scelto(int indice);
    TDataSet *DatasetLista() const;
    QString CampoChiaveLista() const;
    QString CampoLista() const;
    std::unique_ptr<TListLink> FListLink;
    QString FKeyField, FListField;
    QVariantList FChiavi;
    QHash<QString, int> FIndice;
    QVariant FChiaveScelta;
    bool FInLista = false;
    bool FInUscita = false;
};
