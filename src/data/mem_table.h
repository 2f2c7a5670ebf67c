#pragma once
// The one-record table of parameter forms, selection dialogs and configuration code: described by
// a memory-table descriptor (".defm"), it holds a single record in edit state from opening to
// closing, filled with the descriptor's defaults, and writes nothing to any database.

#include "data/client_dataset.h"
#include "data/dataset_dizionario.h"
#include "data/tipi_database.h"

#include <QPointer>
#include <QList>
#include <memory>

class TXDatabase;
class TXStringField;

class TXMemTable : public TXCustomClientDataSet, public TXDatasetDizionario
{
  public:
    explicit TXMemTable(QObject *owner = nullptr);
    ~TXMemTable() override;

    // The connection whose dictionary folders hold the descriptor.
    TXDatabase *Database() const { return FDatabase; }
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    // The descriptor's name without extension; with a folder it is read from that file alone.
    QString TableName() const { return FFileName; }
    void SetTableName(const QString &nome);
    // A value was written since the record was created (forms also clear it).
    bool Modificato() const { return FModificato; }
    void SetModificato(bool v) { FModificato = v; }
    std::shared_ptr<TXTabellaDef> TabellaDef() const { return FTabellaDef; }
    // Opens the table, or gives its open record back the descriptor's defaults: what closing and
    // opening again would leave, without building the fields anew (a table with a new-record
    // handler is opened again).
    void Reimposta();

    // The field's text after the dictionary's text rules (zeros, upper case).
    QString GetValoreCampoStringa(TXStringField *campo);

    // --- dictionary
    void CaricaDizionario() override;
    const TXTabellaDef *DefinizioneCampo(const QString &campo, QString &nomeInDefinizione) override;
    bool HaDefinizione() override { return FTabellaDef != nullptr; }
    TDataSet *DatasetDizionario() override { return this; }

    void NormalizzaValore(TField *campo, QVariant &valore) override;
    // The field types of a descriptor's data type code.
    static TFieldType TipoCampo(int tipoDati);

  protected:
    void InternalOpen() override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalEdit() override;
    void InternalInsert(bool append) override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void SetEditValue(int fieldNo, const QVariant &v) override;
    void CreateFields() override;
    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void DoAfterClose() override;

  private:
    void CostruisciDefinizioniCampi();
    bool Consentito() const { return FEditByCode || FDatasetCreating; }

    bool FDatasetCreating = false;
    bool FDatasetClosing = false;
    std::shared_ptr<TXTabellaDef> FTabellaDef;
    QPointer<TXDatabase> FDatabase;
    bool FInizializzata = false;
    bool FEditByCode = false;
    QString FSaveNome;
    QString FFileName;
    TUsoMaiuscole FDBUsaMaiuscole = umNessuno;
    bool FModificato = false;
    // Fields added beside the declared ones for the descriptor's other fields.
    QList<TField *> FCampiAggiunti;
};
