#pragma once
// The in-memory client dataset at the root of the dataset family: rows with current and
// original values and an update status, change log, indexes, filters, key search, snapshots,
// and updates applied through a provider.

#include "base/errori.h"
#include "data/dataset.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

class QIODevice;
class TXCustomClientDataSet;
class TEspressioneFiltro;

// The engine's own error, with the engine's code (10030: invalid blob handle in record buffer).
class EDBClient : public EDatabaseError {
public:
    EDBClient(const QString &m, int codice) : EDatabaseError(m), ErrorCode(codice) {}
    int ErrorCode;
};

struct TIndexDef {
    QString Name;
    QString Fields;
    QString DescFields;
    QString CaseInsFields;
    TIndexOptions Options;
};

// The changes handed to a provider: one row per changed record with its old and new values,
// and per-field flags that a hook may change before the SQL is written.
struct TDeltaCampo {
    QString Nome;
    QString Origine;
    TFieldType Tipo = ftUnknown;
    TProviderFlags Flags;
};

struct TDeltaRiga {
    TUpdateKind Tipo = ukModify;
    int Riga = -1;
    QVector<QVariant> Vecchi;
    QVector<QVariant> Nuovi;
    bool Modificato(int campo) const;
};

struct TDelta {
    QVector<TDeltaCampo> Campi;
    QVector<TDeltaRiga> Righe;
    int IndiceCampo(const QString &nome) const;
};

// Reads the rows of a client dataset and writes its changes back.
class TXProvider {
public:
    virtual ~TXProvider() = default;
    // Fills the definitions and hands every row over, values in definition order.
    virtual void LeggiDati(TFieldDefs &defs, const std::function<void(const QVariant *valori)> &riga) = 0;
    virtual void IniziaAggiornamento() {}
    virtual void FineAggiornamento(bool conferma) { (void)conferma; }
    // Writes one changed row; raises on failure (a statement touching no row is a failure).
    virtual void ApplicaRiga(const TDelta &delta, const TDeltaRiga &riga) = 0;
    // The current values of one row, found by the delta's key; empty when the row is gone.
    virtual QVector<QVariant> RileggiRiga(const TDelta &delta, const TDeltaRiga &riga);
    // The provider reads from this dataset (a provider may not serve the dataset it reads from).
    virtual const TDataSet *Sorgente() const { return nullptr; }
};

using TXReconcileErrorEvent =
    std::function<void(TXCustomClientDataSet *, const EXError &errore, TUpdateKind, TReconcileAction &azione)>;
using TXUpdateDataEvent = std::function<void(TXCustomClientDataSet *, TDelta &delta)>;

class TXCustomClientDataSet : public TDataSet {
public:
    explicit TXCustomClientDataSet(QObject *owner = nullptr);
    ~TXCustomClientDataSet() override;

    TField *FindField(const QString &nome) const override;
    void Cancel() override;
    void DataEvent(TDataEvent evento, qintptr info = 0) override;
    // Every record passes here while filtering is on, after the filter text and OnFilterRecord.
    virtual void DoFilterRecord(TDataSet *ds, bool &accetta);
    // A dataset whose record test can read cached columns appends the candidate rows it accepts
    // to `vista` and answers true; DoFilterRecord is then not called record by record.
    virtual bool FiltraAColonne(const std::vector<int> &candidati, std::vector<int> &vista)
    {
        (void)candidati;
        (void)vista;
        return false;
    }

    // --- creation and content
    void CreateDataSet();
    void EmptyDataSet();
    void CloneCursor(TXCustomClientDataSet *sorgente, bool reset, bool keepSettings = false);
    void SaveToStream(QIODevice &stream) const;
    void LoadFromStream(QIODevice &stream);
    void SaveToFile(const QString &file) const;
    virtual void LoadFromFile(const QString &file);
    QByteArray Dati() const;
    void SetDati(const QByteArray &dati);
    // Texts written into data fields keep their trailing blanks when set.
    bool DisableStringTrim = false;
    bool ReadOnly() const { return FReadOnlyDataSet; }
    void SetReadOnly(bool r) { FReadOnlyDataSet = r; }
    bool CanModify() const override;

    // --- change log
    bool LogChanges() const;
    void SetLogChanges(bool v);
    int ChangeCount() const;
    TUpdateStatus UpdateStatus() const;
    void CancelUpdates();
    void RevertRecord();
    void MergeChangeLog();
    int ApplyUpdates(int maxErrori);
    void RefreshRecord();
    TXProvider *Provider() const { return FProvider; }
    void SetProvider(TXProvider *p);
    TXReconcileErrorEvent OnReconcileError;
    TXUpdateDataEvent OnUpdateData;
    // A reconcile handler that always answers correct gives up after this many attempts.
    static constexpr int MaxTentativiCorrezione = 100;

    // --- indexes
    QString IndexName() const { return FIndexName; }
    void SetIndexName(const QString &n);
    QString IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString &n);
    QList<TIndexDef> IndexDefs;
    void AddIndex(const QString &nome, const QString &campi, TIndexOptions opzioni, const QString &campiDesc = QString(),
                  const QString &campiCaseIns = QString());
    void DeleteIndex(const QString &nome);
    // Key search on the active index.
    void SetKey();
    bool GotoKey();
    bool FindKey(const QVariantList &valori);
    void FindNearest(const QVariantList &valori);

    // --- navigation
    int RecordCount() const override;
    int RecNo() const override;
    TBookmark GetBookmark() const override;
    bool BookmarkValid(TBookmark b) const override;
    bool Locate(const QString &campi, const QVariant &valori, TLocateOptions opzioni) override;
    QVariant Lookup(const QString &campi, const QVariant &valori, const QString &risultato) override;

    TBufferAttivo BufferAttivo() const override;
    int RigheVisualizzate() const override;
    int RigaVisualizzataCorrente() const override;
    QVariant ValoreOriginale(const TField *campo) const override;
    // The values of the current record, in definition order (a copy).
    QVector<QVariant> ValoriRecordCorrente() const;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override;
    void InternalLast() override;
    int InternalMoveBy(int n) override;
    void InternalGotoRecNo(int n) override;
    void InternalGotoBookmark(TBookmark b) override;
    void InternalEdit() override;
    void InternalInsert(bool append) override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void InternalRefresh() override;
    void InternalFilterChanged() override;
    void SetEditValue(int fieldNo, const QVariant &v) override;
    void DoAfterOpen() override;
    void DoAfterClose() override;
    const TRiga *RigaVisualizzata(int riga) const override;

    // Loads every row from the provider into a fresh store (used by open and refresh).
    void CaricaDalProvider();
    // The delta of the pending changes, in the order they were made.
    TDelta CostruisciDelta() const;
    void ApplicaAggiornamenti(int maxErrori, int &errori);
    void ReconcileErrore(const EXError &e, TDeltaRiga &riga, TReconcileAction &azione);
    QString FInternal_LastError;
    bool FCaricamentoDaStream = false;
    // The values of an integer column for every stored row (an empty field reads as 0), kept
    // until the rows change.
    const std::vector<qint64> &ColonnaIntera(int fieldNo) const;
    // Drops the cached columns when the rows have changed since they were read.
    void VerificaColonne() const;
    // An empty store for the current field definitions (datasets that make their own rows).
    void NuovoStore();  // opening data loaded from a stream, not from the provider
    // The open dataset's rows replaced by rows read again with the same columns (values in
    // definition order), as a closing and an opening would leave them, its fields kept: a fresh
    // store, the filter and the index applied again, the cursor on the first row.
    void SostituisciRighe(const QVector<QVector<QVariant>> &righe);

private:
    struct TRec {
        PRiga Corrente;
        PRiga Originale;  // values before the pending change (modified and deleted rows)
        quint32 Sequenza = 0;
        TUpdateStatus Stato = usUnmodified;
        bool Libero = false;  // an inserted row deleted again: nothing left of it
    };
    struct TStore {
        std::vector<TRec> Righe;
        std::vector<int> Naturale;  // live and deleted rows in natural order
        TFieldDefs Defs;
        TLayoutRiga Layout;
        quint64 Versione = 0;
        quint32 Sequenza = 0;
        mutable std::unordered_map<int, std::vector<qint64>> Colonne;
        mutable int Eliminati = 0;  // rows marked deleted, counted with the columns
        mutable quint64 VersioneColonne = 0;
        int Modifiche = 0;
        bool LogChanges = true;
    };
    struct TChiaveIndice {
        QVector<int> Campi;  // field numbers
        QVector<bool> Desc;
        QVector<bool> CaseIns;
        bool Valido() const { return !Campi.isEmpty(); }
    };

    // The active key as last worked out, with what it was worked out from: every post and search
    // asks for it, and parsing the names each time cost more than the rest of the post.
    struct TChiaveMemo {
        QString Campi, Desc, CaseIns;
        bool TuttoDesc = false, TuttoCaseIns = false;
        QStringList NomiDefs;  // the definitions' names then, in order
        TChiaveIndice Chiave;
        bool Valida = false;
    };

    void AggiungiRigaCaricata(const QVariant *valori);
    void RicostruisciVista(int rigaDaMantenere = -1);
    void VerificaVista() const;
    bool Accetta(int riga);
    void PreparaFiltro();
    const TChiaveIndice &ChiaveAttiva() const;
    int ConfrontaRighe(const TChiaveIndice &k, int a, int b) const;
    int ConfrontaConChiave(const TChiaveIndice &k, int riga, const QVector<QVariant> &chiave, int nCampi,
                           bool parziale) const;
    int PosizioneInVista(int riga) const;
    int RigaCorrente() const;
    // Where the record being inserted shows in the view.
    int PosizioneInserimento() const;
    void ImpostaModifica(TRec &r, PRiga nuova);
    void Registra(TRec &r, TUpdateStatus s);
    void LiberaRiga(int riga);
    void InserisciInVistaOrdinata(int riga);
    QVector<QVariant> ValoriRiga(const TRiga *r) const;
    void ControllaIndiceAttivo() const;

    std::shared_ptr<TStore> FStore;
    TXProvider *FProvider = nullptr;
    std::vector<int> FVista;
    mutable quint64 FVersioneVista = 0;
    int FRiconciliazioni = 0;
    int FPos = -1;
    QVector<QVariant> FBuffer;  // the record being edited or inserted
    int FRigaInModifica = -1;
    int FPosInserimento = -1;
    bool FAppend = false;
    QVector<QVariant> FBufferChiave;
    TDataSetState FStatoPrimaDellaChiave = dsBrowse;
    const TRiga *FRigaFiltro = nullptr;
    QString FIndexName;
    QString FIndexFieldNames;
    QHash<QString, TField *> FInternalFieldList;  // upper-case name -> field
    // The fields' version the list was made at (none while it is not made), and whether every
    // name was plain ASCII: then a plain name missing from a list still current names no field.
    quint64 FVersioneElenco = 0;
    bool FElencoFatto = false;
    bool FElencoAscii = false;
    mutable TChiaveMemo FChiaveMemo;
    std::shared_ptr<const TEspressioneFiltro> FEspressione;
    QVector<int> FCampiEspressione;
    bool FFiltroAttivo = false;
    bool FCaricamento = false;
    int FNumeroNelFiltro = 0;
};
