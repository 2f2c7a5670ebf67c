#pragma once
// Where a report reads its records: a dataset behind a data source, or values handed over by a
// callback. A report walks each pipeline once, first to last.

#include "data/dataset.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>

class TField;

class TPipelineReport {
public:
    virtual ~TPipelineReport() = default;
    QString Nome;  // the user name the components refer to

    virtual void Apri() = 0;    // on the first record
    virtual void Chiudi() = 0;  // the source as it was before opening
    virtual bool Eof() const = 0;
    virtual void Successivo() = 0;
    virtual int Conteggio() const = 0;
    // The aliases the components may name.
    virtual QStringList Campi() const = 0;
    bool HaCampo(const QString &alias) const { return Campi().contains(alias, Qt::CaseInsensitive); }
    // The value of the current record; null when the alias is unknown or the record has none.
    virtual QVariant Valore(const QString &alias) const = 0;
    // The text the field shows (its dictionary form for datasets).
    virtual QString Testo(const QString &alias) const;
    // The same for the i-th of Campi(): a record's snapshot copies them without looking each up. A
    // pipeline that changes what Valore and Testo give changes these alike.
    virtual QVariant ValoreIndice(int i) const { return Valore(Campi().value(i)); }
    virtual QString TestoIndice(int i) const { return Testo(Campi().value(i)); }
};

// A dataset behind a data source. Fields are named by their display label; with PerNomeCampo (the
// suite's own pipeline) by their field name. Opening disables the controls and remembers the record;
// closing brings both back.
class TPipelineDB : public TPipelineReport {
public:
    explicit TPipelineDB(TDataSource *sorgente = nullptr, bool perNomeCampo = false)
        : FSorgente(sorgente), FPerNomeCampo(perNomeCampo)
    {
    }
    ~TPipelineDB() override;
    TDataSource *Sorgente() const { return FSorgente; }
    void SetSorgente(TDataSource *s) { FSorgente = s; }
    bool PerNomeCampo() const { return FPerNomeCampo; }
    // Records the detail went through in the last walk.
    int RecordLetti() const { return FLetti; }

    void Apri() override;
    void Chiudi() override;
    bool Eof() const override;
    void Successivo() override;
    int Conteggio() const override;
    QStringList Campi() const override;
    QVariant Valore(const QString &alias) const override;
    QString Testo(const QString &alias) const override;
    QVariant ValoreIndice(int i) const override;
    QString TestoIndice(int i) const override;
    TField *Campo(const QString &alias) const;

private:
    // The dataset's field of the i-th alias; null out of range.
    TField *CampoIndice(int i) const;
    QPointer<TDataSource> FSorgente;
    // Aliases (lower case) to field positions, made on the first lookup of a dataset and its fields:
    // a report asks the same few names on every record of thousands.
    mutable QHash<QString, int> FIndici;
    mutable const TDataSet *FDatasetIndici = nullptr;
    mutable qsizetype FCampiIndici = -1;
    mutable const TField *FPrimoIndici = nullptr; // fields made again change it
    bool FPerNomeCampo;
    bool FAperta = false;
    int FRecordIniziale = -1;
    int FLetti = 0;
};

// Records with named fields whose values a callback gives (record from 0).
class TPipelineJIT : public TPipelineReport {
public:
    QStringList NomiCampi;
    int NumeroRecord = 0;
    std::function<QVariant(int record, const QString &campo)> OnValore;

    void Apri() override { FRecord = 0; }
    void Chiudi() override {}
    bool Eof() const override { return FRecord >= NumeroRecord; }
    void Successivo() override { ++FRecord; }
    int Conteggio() const override { return NumeroRecord; }
    QStringList Campi() const override { return NomiCampi; }
    QVariant Valore(const QString &alias) const override;
    int Record() const { return FRecord; }

private:
    int FRecord = 0;
};
