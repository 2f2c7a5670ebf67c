#pragma once
// The datasets over the database: the forward-only SQL reader, the client dataset that reads
// through it and writes its changes back, the server filter, the toggled grid sorts.

#include "base/string_list.h"
#include "data/client_dataset.h"
#include "data/tipi_database.h"
#include "data/parametri.h"

#include <QHash>
#include <QPointer>
#include <QSqlQuery>
#include <memory>
#include <vector>

class TXDatabase;
class TXFilters;
struct sqlite3_stmt;
class TXDataSet;

// A save that found no row by the record's key and the original values of what it changes:
// another user changed those values, or deleted the record, since it was read.
class EConflittoRecord : public EDatabaseError {
public:
    EConflittoRecord(const QString &messaggio, TUpdateKind tipo) : EDatabaseError(messaggio), Tipo(tipo) {}
    TUpdateKind Tipo;
    static const QString MessaggioModificato;
    // What a table says once it has read the record again.
    static const QString MessaggioRiletto;
    static const QString MessaggioEliminato;
};

// The server-side filter of a table.
struct TXFiltroDataSet {
    bool Active = false;
    QString Where;
    QString OrderBy;
    int MaxRecord = 0;
    bool IsFiltered() const
    {
        return Active && (!Where.trimmed().isEmpty() || !OrderBy.trimmed().isEmpty() || MaxRecord > 0);
    }
};

enum TXDatasetSortType { dstNone, dstAscending, dstDescending };

struct TXDataSetOrderIndex {
    QString FFieldName;
    TXDatasetSortType FSortType = dstNone;
};

class TXDataSetOrderIndexes {
public:
    explicit TXDataSetOrderIndexes(TXDataSet *ds) : FDataset(ds) {}
    // The name of the index for the field and direction, created when missing.
    QString Indice(const QString &campo, TXDatasetSortType tipo);
    const TXDataSetOrderIndex *Trova(const QString &nome) const;
    void Clear();
    int Count() const { return FCount; }

private:
    TXDataSet *FDataset;
    int FCount = 0;
    QHash<QString, TXDataSetOrderIndex> FIndexes;
};

// ISO text of the embedded databases ("YYYY-MM-DD HH:MM:SS", the time optional) to a day count;
// false when the text is not such a date.
bool DataDaISO(QStringView s, TDateTime &d);

// Columns of the suite's web system that never reach a client dataset.
bool IsColonnaSistemaWeb(const QString &nome);
// System columns that grids, filter dialogs and record copies leave out.
bool IsCampoSistema(const QString &nome);

// Shared after-open steps of the datasets over the database: fields take the sizes of the
// columns (with a warning when the connection asks for it), transliteration off.
void XAllineaDimensioniCampi(TDataSet *ds);
void XDisattivaTraslitterazione(TDataSet *ds);

// The after-open handler of every SQL reader: the suite's web columns never reach a client dataset.
class TXAfterOpenObj {
public:
    static void SQLDataSetAfterOpen(TFieldDefs &defs);
};

// The forward-only reader of SQL (also used alone for read-only SQL). Opening reads every row the
// statement returns (up to RigheMassime) and finishes the statement at once: no statement stays
// stepped on the connection while the dataset is open, since in WAL mode one would keep the
// connection on an old snapshot, blind to the other clients' rows and unable to write after them.
class TXSQLDataSet : public TDataSet {
public:
    explicit TXSQLDataSet(QObject *owner = nullptr);
    ~TXSQLDataSet() override;

    TXDatabase *SQLConnection() const;
    void SetSQLConnection(TXDatabase *db);
    QString CommandText() const { return FCommandText; }
    void SetCommandText(const QString &sql);
    TParams Params;
    bool ParamCheck = true;
    // Master of the parameters still unbound at open.
    TDataSource *DataSource = nullptr;
    QString FTableName;

    int RecordCount() const override { return FRigaLetta ? 1 : 0; }
    int RecNo() const override { return FRigaLetta ? FNumeroRiga : -1; }
    TBufferAttivo BufferAttivo() const override;

    // Rows the SQL would return: -1 on any error.
    int XRecordCount();
    static QString SQLConteggio(const QString &sql);
    // Index definitions of FTableName (primary first when the server says so).
    const QList<TIndexDef> &IndiciTabella();
    // Runs the SQL and hands every row to the callback, with the definitions filled first.
    void Leggi(TFieldDefs &defs, const std::function<void(const QVariant *)> &riga);
    // A statement read again and again with other values (a module's read per document) keeps its
    // preparation for the next reading or execution while its text and its connection stay the
    // same; on the embedded engine only, where a closed connection takes the statement with it.
    bool MantieniPreparazione = false;
    int ExecSQL();
    // The SQL as the server receives it, with the parameters in order.
    QSqlQuery Prepara();
    static TFieldType TipoDaDichiarazione(const QString &dichiarato, int &size);
    // A column of the row an SQLite statement stands on, as an opening reads it into a field of
    // the type.
    static QVariant ValoreColonnaSQLite(sqlite3_stmt *istruzione, int colonna, TFieldType tipo);
    // Reads the command again for a dataset whose fields were made from it (a client dataset read
    // afresh for each document), on the embedded engine through a statement of its own kept while
    // the text stays the same, the parameters bound as the driver binds them: the rows, when the
    // columns it gives are those an opening would describe as `defs` does. False, nothing read,
    // when the reading must go through the driver (another engine, a value the driver would bind
    // otherwise, the columns not those of `defs`, a refusal of the engine, which the driver's
    // reading then reports).
    bool RileggiRighe(const TFieldDefs &defs, QVector<QVector<QVariant>> &righe);

protected:
    // How many rows an opening reads at most (0: all): a one-row lookup takes only the first.
    int RigheMassime = 0;
    // An open reader reads again through a statement of the embedded engine, kept while its text
    // stays the same, with the values bound to its "?" in order: what it reads replaces the rows,
    // the fields stay. False, nothing changed, when it must be closed and opened again instead
    // (another engine, the statement's columns not the fields', a refusal of the engine).
    bool RileggiLegata(const QString &testo, const QVector<QVariant> &legati);
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override;
    void InternalLast() override {}
    int InternalMoveBy(int n) override;
    void InternalGotoRecNo(int) override {}
    void InternalEdit() override { CheckCanModify(); }
    void InternalInsert(bool) override { CheckCanModify(); }
    void InternalPost() override {}
    void InternalCancel() override {}
    void InternalDelete() override {}
    void SetEditValue(int, const QVariant &) override {}
    bool IsUnidirectional() const override { return true; }
    bool CanModify() const override { return false; }
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void DoAfterClose() override;
    void DoBeforeScroll() override;
    void DoAfterScroll() override;
    void DoBeforeRefresh() override;
    void DoAfterRefresh() override;

private:
    struct TPreparazione;
    // The kept statement, prepared anew when the text or the connection changed.
    QSqlQuery &PreparazioneMantenuta();
    // The kept statement run past the driver once its columns are known; null when the driver
    // must run it. Else esito is the first step's.
    sqlite3_stmt *EseguiSenzaDriver(QSqlQuery &q, int &esito);
    void LegaParametri(QSqlQuery &q, const QStringList &nomi, bool sqlite);
    void DefinizioniDaQuery(const QSqlQuery &q, TFieldDefs &defs);
    bool LeggiRiga();
    QPointer<TXDatabase> FConnessione;  // a connection destroyed first leaves no dangling pointer
    QString FCommandText;
    QList<QVector<QVariant>> FRighe;  // every row read at the opening
    QVector<QVariant> FValori;        // the current one
    bool FRigaLetta = false;
    int FNumeroRiga = 0;
    QList<TIndexDef> FInternalIndexDefs;
    QVector<TFieldType> FTipiColonne;
    std::unique_ptr<TPreparazione> FPreparazione;
    struct TLetturaLegata;
    // A lookup searched by more than one set of conditions keeps a statement for each, the most
    // recently used first.
    std::vector<std::unique_ptr<TLetturaLegata>> FLettureLegate;
    // RileggiRighe's statement, with the parameters' names in the order of its "?".
    std::unique_ptr<TLetturaLegata> FRilettura;
    QStringList FNomiRilettura;
};

// The client dataset over the database.
class TXDataSet : public TXCustomClientDataSet, public TXDatasetCollegato {
public:
    explicit TXDataSet(QObject *owner = nullptr);
    ~TXDataSet() override;

    QString DatabaseName() const { return FDataBaseName; }
    void SetDatabaseName(const QString &nome);
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    TXSQLDataSet *InternalDataSet() const { return FDataSet; }
    TParams &Params() { return FDataSet->Params; }
    QString CommandText() const { return FDataSet->CommandText(); }
    void SetCommandText(const QString &sql) { FDataSet->SetCommandText(sql); }
    TDataSource *MasterSource() const { return FMasterSource; }
    void SetDataSource(TDataSource *master);
    QString MasterFields() const { return FMasterFields; }
    void SetMasterFields(const QString &campi) { FMasterFields = campi; }
    TUpdateMode UpdateMode = upWhereAll;
    TXFiltroDataSet &XFiltro() { return FXFiltroDataSet; }
    TXFilters &GridFilters() { return *FGridFilters; }
    int RowsAffected() const { return FRowsAffected; }
    // The table the changes are written to; empty: the first table of the SQL.
    QString TabellaAggiornamento;
    std::function<void(TXDataSet *, QString &tabella)> OnGetTableName;
    std::function<void(TXDataSet *, TDelta &)> OnProviderUpdateData;

    TXDatasetSortType SortBy(TField *campo);
    QString SortFieldName() const;
    TXDatasetSortType SortType() const;
    void CopiaDatiDa(TXDataSet *altro);
    void LoadFromFile(const QString &file) override;
    void Prepare() {}
    void Unprepare() {}

    bool UsaDataNullaLocale() const override;
    void DoFilterRecord(TDataSet *ds, bool &accetta) override;
    // Subclasses that override DoFilterRecord answer false here, or their test would be skipped.
    bool FiltraAColonne(const std::vector<int> &candidati, std::vector<int> &vista) override;
    void ChiudiPerDisconnessione() override { Close(); }

    // Snapshot of the whole content for TXDatabase::ApplicaModifiche.
    void ScattaIstantanea();
    void RipristinaIstantanea();
    void ScartaIstantanea();
    bool HaIstantanea() const { return !FXStream.isEmpty(); }
    void FXEditingPubblico(bool v) { FXEditing = v; }
    QString LastError() const { return FInternal_LastError; }
    void SetLastError(const QString &e) { FInternal_LastError = e; }

    // Detail refresh when the master moves (called by the master link).
    void AggiornaDettaglio();

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalCancel() override;
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void DoAfterClose() override;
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
    void DoBeforeRefresh() override;
    void DoAfterRefresh() override;
    void DoBeforeScroll() override;
    void DoAfterScroll() override;
    void DoOnNewRecord() override;
    // The provider that reads the rows and writes the changes back (the SQL one by default).
    virtual TXProvider *ProviderLettura();
    // The open dataset's rows replaced by those read again with the same columns, as a closing and
    // an opening would leave them (the grid's filters and sorts dropped, the cursor on the first
    // row, its scroll event), without making its fields again.
    void SostituisciRigheLette(const QVector<QVector<QVariant>> &righe);
    void SetRowsAffected(int n) { FRowsAffected = n; }

private:
    class TProviderSQL;
    class TXSQLDataLink;
    friend class TProviderSQL;
    TXDataSet *Self() { return this; }

    bool FStreamLoading = false;
    bool FChiudoIO = false;
    TStringList FValoriMaster;
    TXSQLDataSet *FDataSet;
    std::unique_ptr<TProviderSQL> FProviderSQL;
    QString FDataBaseName;
    int FRowsAffected = 0;
    QString FMasterFields;
    TDataSource *FMasterSource = nullptr;
    std::unique_ptr<TXSQLDataLink> FInternalDataLink;
    TXFiltroDataSet FXFiltroDataSet;
    QByteArray FXStream;
    int FXRecNo = -1;
    bool FXEditing = false;
    std::unique_ptr<TXDataSetOrderIndexes> FOrderIndexes;
    std::unique_ptr<TXFilters> FGridFilters;
    QStringList FParametriLegatiDalMaster;
};

// The data source of the forms: finds its dataset by "module.dataset" name after loading.
class TXDataSource : public TDataSource {
public:
    using TDataSource::TDataSource;
    QString KDataSet;
    // Raised by a record navigator before a button's command (Sender is the navigator); clearing
    // `continua` stops the command.
    std::function<void(QObject *sender, TNavigateBtn pulsante, bool &continua)> OnNavClick;
    bool OrdinamentoDESC = false;
    // Resolves KDataSet among the children of the root (the application's modules).
    void Loaded(QObject *radice);
};
