#pragma once
// The one-row lookup dataset: finds the row of a code table whose key fields have the given values
// with a one-row SELECT, and first checks whether the row it already holds is the one asked for.

#include "data/tipi_database.h"
#include "data/xdataset.h"

#include <QPointer>
#include <QList>
#include <QVariant>

class TXlkTable : public TXSQLDataSet, public TXDatasetCollegato
{
  public:
    explicit TXlkTable(QObject *owner = nullptr);
    ~TXlkTable() override;

    QString DatabaseName() const { return FDataBaseName; }
    // Binds the dataset to the session's connection of that name (none when absent).
    void SetDatabaseName(const QString &nome);
    QString TableName() const { return FTableName; }
    void SetTableName(const QString &nome);
    // Off: the current row is reused only within 3000 ms of the previous search.
    bool Ottimizza() const { return FOttimizza; }
    void SetOttimizza(bool v) { FOttimizza = v; }
    // SQL Server reads without waiting for other sessions' write locks.
    bool NoLock() const { return FNoLock; }
    void SetNoLock(bool v);
    // The reader never fetches metadata: kept because the forms set it.
    bool NoMetaData = true;
    // The key conditions of the last search.
    QString LastWhere() const { return FLastWhere; }

    bool Locate(const QString &campi, const QVariant &valori, TLocateOptions opzioni) override;
    QVariant Lookup(const QString &campi, const QVariant &valori, const QString &risultato) override;
    void ChiudiPerDisconnessione() override { Close(); }

    // --- the statements, by server type (tdbSconosciuto: no TXDatabase)
    // What a plain open runs: the first row of the table; lines separated by a carriage return.
    static QString TestoTabella(TTipoDataBase tipo, const QString &tabella, bool noLock);
    // The one-row SELECT of a search; lines separated by line breaks.
    static QString TestoRicerca(TTipoDataBase tipo, const QString &tabella, bool noLock,
                                const QString &condizioni);
    // One key condition; empty for a field type that gives none. Raises EXError when the value
    // cannot be written as a number or a date of that field.
    static QString CondizioneChiave(TTipoDataBase tipo, const QString &campo, TFieldType tipoCampo,
                                    const QVariant &valore);

  protected:
    void DoBeforeOpen() override;
    void InternalOpen() override;
    void InternalClose() override;
    void CreateFields() override;
    void DoAfterOpen() override;
    void DoBeforeInsert() override;
    void DoAfterInsert() override;
    void DoBeforeEdit() override;
    void DoAfterEdit() override;
    void DoBeforePost() override;
    void DoAfterPost() override;
    void DoBeforeCancel() override;
    void DoAfterCancel() override;
    void DoBeforeDelete() override;
    void DoAfterDelete() override;
    // Milliseconds of the system clock, wrapping as the platform's tick count does.
    virtual quint32 TickCorrente() const;

  private:
    TTipoDataBase TipoServer() const;
    void CostruisciTesto();
    bool Cerca(const QString &campi, const QVariant &valori, TLocateOptions opzioni);
    // CondizioneChiave on the embedded engine with "?" where the text writes the value, and the
    // value bound there (none for a condition without one).
    static QString CondizioneLegata(const QString &campo, TFieldType tipoCampo, const QVariant &valore,
                                    QVariant &legato);
    bool RigaCorrisponde(const QList<TField *> &campi, const QVariantList &valori,
                         TLocateOptions opzioni) const;

    QString FDataBaseName;
    bool FOttimizza = true;
    qint32 FLastTick = 0;
    QString FLastWhere;
    bool FNoLock = false;
    bool FTableNameModified = true;
    // Fields added beside the declared ones for the other columns of the table.
    QList<TField *> FCampiAggiunti;
    QPointer<TXDatabase> FRegistrata;
};
