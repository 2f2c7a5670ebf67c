#pragma once
// The dataset base: states, fields, navigation, editing, events and data links. The in-memory
// engine (client dataset) and the forward-only SQL reader implement its record access.

#include "data/campi.h"
#include "data/tipi_dataset.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>

class TDataSet;
class TDataSource;
class TRecordVisualizzato;

using TDataSetNotifyEvent = std::function<void(TDataSet *)>;
using TFilterRecordEvent = std::function<void(TDataSet *, bool &accept)>;
using TDataSetErrorEvent = std::function<void(TDataSet *, const std::exception &e, TDataAction &azione)>;

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
    bool ReadOnly = false;
    bool Hidden = false;  // the provider keeps the column from the client
    TProviderFlags ProviderFlags = TProviderFlags(pfInUpdate) | pfInWhere;
};

class TFieldDefs {
public:
    int Count() const { return FLista.size(); }
    TFieldDef &operator[](int i) { return FLista[i]; }
    const TFieldDef &operator[](int i) const { return FLista[i]; }
    TFieldDef &Add(const QString &nome, TFieldType tipo, int size = 0, bool required = false);
    int IndexOf(const QString &nome) const;
    const TFieldDef *Find(const QString &nome) const;
    void Clear() { FLista.clear(); }
    QList<TFieldDef>::const_iterator begin() const { return FLista.begin(); }
    QList<TFieldDef>::const_iterator end() const { return FLista.end(); }

private:
    QList<TFieldDef> FLista;
};

// Receives the notifications of a dataset through a data source.
class TDataLink {
public:
    virtual ~TDataLink();
    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *ds);
    TDataSet *DataSet() const;
    bool Active() const;
    bool Editing() const { return FEditing; }
    bool Edit();  // puts the dataset in edit when the source allows it

protected:
    friend class TDataSource;
    // After a change of source, once the active and editing states follow the new one.
    virtual void DataSourceChanged() {}
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    virtual void RecordChanged(TField *) {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int) { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}
    virtual void DataEvent(TDataEvent evento, qintptr info);

private:
    // Brings the active and editing flags up to date, announcing each change.
    void AggiornaStato();
    TDataSource *FDataSource = nullptr;
    bool FEditing = false;
    bool FActive = false;
};

class TDataSource : public QObject {
public:
    explicit TDataSource(QObject *owner = nullptr);
    ~TDataSource() override;
    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *ds);
    bool AutoEdit = true;
    // The component's free number; the data forms read in it which record commands they offer.
    int Tag = 0;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool e);
    TDataSetState State() const;
    void Edit();

    std::function<void(TDataSource *, TField *)> OnDataChange;
    std::function<void(TDataSource *)> OnStateChange;
    std::function<void(TDataSource *)> OnUpdateData;

    void AggiungiLink(TDataLink *l);
    void RimuoviLink(TDataLink *l);
    // Called by the dataset.
    void NotificaEvento(TDataEvent evento, qintptr info);

private:
    TDataSet *FDataSet = nullptr;
    QList<TDataLink *> FLinks;
    bool FEnabled = true;
    TDataSetState FStatoPrecedente = dsInactive;
};

using TBookmark = qint64;  // -1 is no bookmark

class TDataSet : public QObject {
public:
    explicit TDataSet(QObject *owner = nullptr);
    ~TDataSet() override;

    // The component's free number: a writer marks with it what its change handlers should know
    // (the totals engine sets -90 while it writes a header's collection expenses).
    int Tag = 0;

    // --- fields
    const QList<TField *> &Fields() const { return FFields; }
    int FieldCount() const { return FFields.size(); }
    TField *FieldByName(const QString &nome) const;
    virtual TField *FindField(const QString &nome) const;
    TField *FieldByNumber(int fieldNo) const;
    TFieldDefs FieldDefs;
    // Fields built from the definitions, of the data layer's classes; persistent fields stay.
    virtual void CreateFields();
    bool HaCampiPersistenti() const;
    // Fields for the columns that have none yet.
    void CreaCampiMancanti(bool visibili);
    void AggiungiCampo(TField *f);
    void RimuoviCampo(TField *f);
    // Changes whenever a field joins, leaves or is renamed: what was built from the names holds
    // while it stays the same.
    quint64 VersioneCampi() const { return FVersioneCampi; }
    void CampiCambiati() { ++FVersioneCampi; }
    bool DefaultFields() const { return FDefaultFields; }
    // Values of several fields joined by ";" names (for Locate, keys, master fields).
    QList<TField *> CampiDaNomi(const QString &nomi) const;
    QVariant FieldValues(const QString &nomi) const;

    // --- state
    TDataSetState State() const { return FState; }
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool a);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool Modified() const { return FModified; }
    void SetModified(bool m) { FModified = m; }
    virtual bool CanModify() const { return !FReadOnlyDataSet; }
    bool IsEmpty() const { return Active() ? RecordCount() == 0 && FState != dsInsert : true; }

    // --- editing
    void Edit();
    void Insert();
    void Append();
    void Post();
    virtual void Cancel();
    void Delete();
    void Refresh();
    void CheckBrowseMode();
    void UpdateRecord();
    void ClearFields();
    // A new record with these values (in field order; an invalid value leaves the field), posted.
    void AppendRecord(const QVariantList &valori) { InserisciRecord(valori, true); }
    void InsertRecord(const QVariantList &valori) { InserisciRecord(valori, false); }

    // --- navigation
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distanza);
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    virtual int RecordCount() const = 0;
    virtual int RecNo() const = 0;  // 1-based; -1 when there is none
    void SetRecNo(int n);
    virtual TBookmark GetBookmark() const { return -1; }
    virtual bool BookmarkValid(TBookmark) const { return false; }
    void GotoBookmark(TBookmark b);
    virtual bool Locate(const QString &campi, const QVariant &valori, TLocateOptions opzioni);
    virtual QVariant Lookup(const QString &campi, const QVariant &valori, const QString &risultato);

    // --- controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }
    virtual void DataEvent(TDataEvent evento, qintptr info = 0);
    void AggiungiDataSource(TDataSource *ds);
    void RimuoviDataSource(TDataSource *ds);

    // --- filtering
    QString Filter() const { return FFilter; }
    void SetFilter(const QString &f);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool f);

    // --- events
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert, BeforeEdit,
        AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeRefresh,
        AfterRefresh, BeforeScroll, AfterScroll, OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;
    TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;
    // A post-error handler that always answers retry gives up after this many attempts.
    static constexpr int MaxTentativiPost = 100;

    // --- used by the fields
    // The record a field reads: the edit buffer, a stored record, or none.
    struct TBufferAttivo {
        const QVector<QVariant> *Valori = nullptr;
        const TRiga *Riga = nullptr;
    };
    virtual TBufferAttivo BufferAttivo() const = 0;
    // What the fields read: the display record in scope, else the active record.
    TBufferAttivo BufferCampi() const { return FVisualizzato ? FVisualizzato->Buffer : BufferAttivo(); }
    QVariant ValoreCalcolato(int indice) const
    {
        return (FVisualizzato ? FVisualizzato->Calcolati : FCalcolati).value(indice);
    }

    // --- rows as a grid shows them: the view, with the record being inserted in its place
    virtual int RigheVisualizzate() const;
    // The display row of the cursor (of the record being inserted while inserting); -1 when none.
    virtual int RigaVisualizzataCorrente() const;
    // The stored record at a display row, read without moving the cursor or calculating fields;
    // null for the record in edit or being inserted, and where the dataset keeps no records.
    const TRiga *RigaInVista(int riga) const
    {
        if ((FState == dsEdit || FState == dsInsert) && riga == RigaVisualizzataCorrente())
            return nullptr;
        return RigaVisualizzata(riga);
    }
    void ScriviCampo(TField *campo, const QVariant &valore);
    virtual QVariant ValoreOriginale(const TField *campo) const;
    // Every write passes here before validation: dictionary-aware datasets normalise the value.
    virtual void NormalizzaValore(TField *campo, QVariant &valore);
    const TLayoutRiga &Layout() const { return FLayout; }
    // The local work database keeps a missing date as 1 January 1900: its date fields read it as null.
    virtual bool UsaDataNullaLocale() const { return false; }

protected:
    // Record access of the engine.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    // Moves by up to |n| records; returns how far it went (signed).
    virtual int InternalMoveBy(int n) = 0;
    virtual void InternalGotoRecNo(int n) = 0;
    virtual void InternalGotoBookmark(TBookmark) {}
    virtual void InternalEdit() = 0;
    virtual void InternalInsert(bool append) = 0;
    virtual void InternalPost() = 0;
    virtual void InternalCancel() = 0;
    virtual void InternalDelete() = 0;
    virtual void InternalRefresh() {}
    virtual void InternalFilterChanged() {}
    virtual void SetEditValue(int fieldNo, const QVariant &v) = 0;
    virtual bool IsUnidirectional() const { return false; }

    // The before/after steps: overridden to raise the process-wide hook first.
    virtual void DoBeforeOpen() { Chiama(BeforeOpen); }
    virtual void DoAfterOpen() { Chiama(AfterOpen); }
    virtual void DoBeforeClose() { Chiama(BeforeClose); }
    virtual void DoAfterClose() { Chiama(AfterClose); }
    virtual void DoBeforeInsert() { Chiama(BeforeInsert); }
    virtual void DoAfterInsert() { Chiama(AfterInsert); }
    virtual void DoBeforeEdit() { Chiama(BeforeEdit); }
    virtual void DoAfterEdit() { Chiama(AfterEdit); }
    virtual void DoBeforePost() { Chiama(BeforePost); }
    virtual void DoAfterPost() { Chiama(AfterPost); }
    virtual void DoBeforeCancel() { Chiama(BeforeCancel); }
    virtual void DoAfterCancel() { Chiama(AfterCancel); }
    virtual void DoBeforeDelete() { Chiama(BeforeDelete); }
    virtual void DoAfterDelete() { Chiama(AfterDelete); }
    virtual void DoBeforeRefresh() { Chiama(BeforeRefresh); }
    virtual void DoAfterRefresh() { Chiama(AfterRefresh); }
    virtual void DoBeforeScroll() { Chiama(BeforeScroll); }
    virtual void DoAfterScroll() { Chiama(AfterScroll); }
    virtual void DoOnNewRecord() { Chiama(OnNewRecord); }
    virtual void CheckRequiredFields();

    void SetState(TDataSetState s);
    void SetStateSilenzioso(TDataSetState s) { FState = s; }
    void SetBofEof(bool bof, bool eof)
    {
        FBof = bof;
        FEof = eof;
    }
    // Computes the calculated and lookup fields of the current record.
    void CalcolaCampi();
    void AzzeraCalcolati();
    void PreparaLayout();
    void CheckActive() const;
    // Destructors close an open dataset (their own overrides run only there); errors are dropped.
    void ChiudiInDistruzione() noexcept;
    void CheckCanModify() const;
    void Chiama(const TDataSetNotifyEvent &e)
    {
        if (e)
            e(this);
    }
    bool FReadOnlyDataSet = false;
    TDataSetState FStatoAllaDisabilitazione = dsInactive;
    bool FCambioStatoInSospeso = false;

    // The body of AppendRecord and InsertRecord.
    virtual void InserisciRecord(const QVariantList &valori, bool append);
    // The stored record shown at a display row other than the cursor's; null when there is none.
    // Reading it moves no cursor.
    virtual const TRiga *RigaVisualizzata(int riga) const
    {
        (void)riga;
        return nullptr;
    }

private:
    friend class TRecordVisualizzato;
    struct TDatiVisualizzati {
        TBufferAttivo Buffer;
        QVector<QVariant> Calcolati;
    };
    QVector<QVariant> &CalcolatiAttivi() { return FVisualizzato ? FVisualizzato->Calcolati : FCalcolati; }
    void IniziaInserimento(bool append);
    QList<TField *> FFields;
    quint64 FVersioneCampi = 0;
    QList<TDataSource *> FDataSources;
    TLayoutRiga FLayout;
    QVector<QVariant> FCalcolati;
    TDataSetState FState = dsInactive;
    bool FBof = true;
    bool FEof = true;
    bool FModified = false;
    bool FDefaultFields = false;
    int FDisableCount = 0;
    QString FFilter;
    bool FFiltered = false;
    bool FInCalcolo = false;
    TDatiVisualizzati *FVisualizzato = nullptr;
};

// For its scope the fields of the dataset (values, DisplayText, OnGetText, calculated and lookup
// fields) read one display row instead of the cursor's, so that a grid paints any row without
// moving the cursor, copying rows or raising events. The row in edit or being inserted is the
// edit buffer; the cursor's row reads the dataset's own record. Scopes nest.
class TRecordVisualizzato {
public:
    TRecordVisualizzato(TDataSet *ds, int riga);
    ~TRecordVisualizzato();
    TRecordVisualizzato(const TRecordVisualizzato &) = delete;
    TRecordVisualizzato &operator=(const TRecordVisualizzato &) = delete;
    // False when the row is outside the display: every field then reads null.
    bool Valido() const { return FValido; }

private:
    TDataSet *FDataSet;
    TDataSet::TDatiVisualizzati *FPrecedente;
    TDataSet::TDatiVisualizzati FDati;
    bool FValido = false;
};

// "a;b;c" to its parts, blanks trimmed and empty parts dropped.
QStringList DividiNomiCampi(const QString &nomi);
