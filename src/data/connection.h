#pragma once
// The connection to one database (company, login or local work database), the process-wide
// list of connections, and the open-instance counts of local tables.

#include "base/string_list.h"
#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class TXTabellaDef;
class TXDataSet;
class TXSessionePrenotazioni;
struct TXLimiteTempoSQLite;
struct TIndexDef;
struct TXStrutturaTabelle;


class TXDatabase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)
    Q_PROPERTY(QString PathDizionario READ PathDizionario WRITE SetPathDizionario)
    Q_PROPERTY(QString VendorLib READ VendorLib WRITE SetVendorLib)
    Q_PROPERTY(bool AutoCloseCDS READ AutoCloseCDS WRITE SetAutoCloseCDS)

public:
    explicit TXDatabase(QObject *owner = nullptr);
    ~TXDatabase() override;

    // --- the platform connection's own properties
    QString DriverName() const { return FDriverName; }
    void SetDriverName(const QString &d) { FDriverName = d; }
    TStringList &Params() { return FParams; }
    const TStringList &Params() const { return FParams; }
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool v) { FLoginPrompt = v; }
    QString VendorLib() const { return FVendorLib; }
    void SetVendorLib(const QString &v) { FVendorLib = v; }

    bool Connected() const { return FConnected; }
    void SetConnected(bool c);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // --- own properties
    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &nome);
    QString PathDizionario() const;
    void SetPathDizionario(const QString &percorsi);
    QString Dizionario() const { return FPathDizionario; }
    QString PathCustom() const { return FPathCustom; }
    TTipoDataBase TipoDataBase() const { return FTipoDataBase; }
    void SetTipoDataBase(TTipoDataBase t);
    TUsoMaiuscole UsoMaiuscole() const { return FUsoMaiuscole; }
    void SetUsoMaiuscole(TUsoMaiuscole u);
    bool AutoCloseCDS() const { return FAutoCloseCDS; }
    void SetAutoCloseCDS(bool v) { FAutoCloseCDS = v; }
    QString CodiceDitta() const { return FCodiceDitta; }
    void SetCodiceDitta(const QString &c);
    bool AvvisaSize() const { return FAvvisaSize; }
    void SetAvvisaSize(bool v) { FAvvisaSize = v; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v) { FReadOnly = v; }
    // Why this connection must not open, raised by the next connect: a local work file that could
    // not be prepared would otherwise open as whatever stale or empty file SQLite finds there.
    QString ErroreApertura() const { return FErroreApertura; }
    void SetErroreApertura(const QString &messaggio) { FErroreApertura = messaggio; }
    // An embedded database whose file or folder cannot be written is opened read-only (and
    // ReadOnly() set) so that it can still be consulted; writes fail with a clear message.
    bool SolaLetturaSupporto() const { return FSolaLetturaSupporto; }
    // A helper connection of a background thread: its connect and disconnect do no session work
    // (no session label, no release of the session's reservations, no open-instance counts). On
    // SQL Server the release would name the session by its label, which is the main connection's.
    bool SenzaLavoroSessione() const { return FSenzaLavoroSessione; }
    void SetSenzaLavoroSessione(bool v) { FSenzaLavoroSessione = v; }
    // Whether a path can be written; replaceable so that tests can play read-only media (an empty
    // function restores the system's check).
    using TVerificaScrittura = std::function<bool(const QString &percorso)>;
    static void SetVerificaScrittura(TVerificaScrittura verifica);
    // Whether this process may write the path (a file, or a folder's entries), by that check.
    static bool PercorsoScrivibile(const QString &percorso) { return VerificaScrittura()(percorso); }
    const TStringList &ListaViews() const { return FListaViews; }
    int Global_Contatore() const { return FGlobal_Contatore; }

    QString GetParametro(TTipoParametro tipo) const;
    void SetParametro(TTipoParametro tipo, const QString &valore);
    static QString NomeParametro(TTipoDataBase tipo, TTipoParametro parametro);
    static void GetConnectionParameters(TStringList &lista, TTipoDataBase tipo);

    QString FormatDataSQL(TDateTime data) const;
    static QString FormatDataSQL(TTipoDataBase tipo, TDateTime data);

    // The connection's one transaction. A BEGIN on a connection that is already inside a
    // transaction it did not begin is an error (that transaction is undone), never a nesting. A
    // COMMIT refused because another program holds the file is tried again while the wait for a
    // lock lasts; if it still fails, the transaction is rolled back and EDatabaseError says that
    // the changes were not saved and why. A ROLLBACK the engine does not carry out closes and
    // opens the connection again, which undoes it. Transaction statements sent as plain SQL are
    // refused on SQLite.
    void StartTransaction();
    void Commit();
    void Rollback();
    // Inside a transaction: this connection's own, or on SQLite any the engine is in.
    bool InTransaction() const;
    // How long a statement waits for another program's lock, in milliseconds (10 seconds).
    int AttesaOccupato() const { return FAttesaOccupatoMs; }
    void SetAttesaOccupato(int millisecondi);
    // Called on the main thread when a statement starts waiting for another program's lock (the
    // user interface shows it; the wait itself goes on inside the call that waits).
    using TAvvisoAttesa = std::function<void()>;
    static void SetAvvisoAttesa(TAvvisoAttesa avviso);
    static const TAvvisoAttesa &AvvisoAttesa();
    // Applies the pending changes of several datasets in one transaction; on failure the server
    // and every dataset are as before the call.
    void ApplicaModifiche(const QList<TXDataSet *> &datasets);

    bool IsDuplicateKeyError(const std::exception &e) const;
    static bool IsDuplicateKeyError(TTipoDataBase tipo, const QString &messaggio);
    void GetFieldNames(const QString &tabella, QStringList &lista);
    void GetFileNames(TStringList &lista);
    void GetFileNames(QStringList &lista);
    QString VersioneDBServer();
    int GetUtentiCollegati();
    static QString SQLUtentiCollegati(const QString &database, const QString &prefisso);
    QString NormalizzaNomeTabella(const QString &tabella) const { return NormalizzaNomeTabella(FTipoDataBase, tabella); }
    static QString NormalizzaNomeTabella(TTipoDataBase tipo, const QString &tabella);

    // --- data dictionary
    QString GetNomeDescrittore(const QString &nome, const QString &estensione) const;
    // Cached per connection; a name with a folder and ".defm" is loaded apart, uncached.
    std::shared_ptr<TXTabellaDef> GetTabellaDef(const QString &tabella, const QString &estensione);
    // Listed again only when a dictionary folder has changed since.
    void GetMemFileNames(QStringList &lista, const QString &modello) const;
    void SvuotaCacheDizionario();

    // --- the tables' structure, read from the server once per connection
    // The index definitions of a table (its primary key first, when it has one). They are read
    // again after anything that may have changed the schema: a statement of this connection that
    // creates, alters or drops, a reconnect, and on SQLite a new schema version, whoever made it.
    QList<TIndexDef> IndiciTabella(const QString &tabella);
    void SvuotaCacheStruttura();
    // What is kept is dropped when the text may change the schema.
    void NotaComando(const QString &sql);
    // Called with the text of every statement that starts on an SQLite connection: the tests see
    // what an operation sends. Empty: nobody watches.
    void SetOsservatoreIstruzioni(std::function<void(const char *testo)> osservatore);

    // --- counters and record reservations
    // The next number of a table, taken apart from this connection's transaction; on the local
    // database one in-memory counter for all tables, restarting at every connect. A counter that
    // cannot be taken is shown to the user and raised: the caller's operation fails.
    int GetContatore(const QString &tabella);
    // Raises the table's counter to the largest value of its "+++" field; true when it changed it.
    bool CheckContatoreTabella(const QString &tabella);
    // True when this session now holds the reservation; false when another session holds it or on
    // the local database. A reservation that cannot be asked for (a read-only or damaged company, a
    // server error) raises EDatabaseError: it is not the same as one held elsewhere.
    bool Prenota(const QString &tabella, const QString &gruppo, const QString &chiave);
    // One reservation of this session; with three empty texts all of them. Errors are ignored.
    void Rilascia(const QString &tabella, const QString &gruppo, const QString &chiave);
    bool HaConnessioneContatori() const { return FDBContatori.isValid(); }
    // The texts sent to the servers.
    static QString SQLGetContatore(TTipoDataBase tipo, const QString &tabella);
    static QString SQLMassimoContatore(const QString &campo, const QString &tabella);
    static QString SQLLeggiContatore(const QString &tabella);
    static QString SQLInserisciContatore(const QString &tabella, qint64 valore);
    static QString SQLAggiornaContatore(const QString &tabella, qint64 valore);
    static QString SQLPrenota(const QString &tabella, const QString &gruppo, const QString &chiave);
    static QString SQLRilascia(const QString &tabella, const QString &gruppo, const QString &chiave);
    // An Oracle stored procedure called with named parameters (":NAME").
    static QString SQLProceduraOracle(const QString &procedura, const QStringList &parametri);

    // --- SQL execution. T-SQL text goes through the dialect adapter on SQLite; failures raise
    // EDatabaseError with the server's message.
    QString AdattaSQL(const QString &sql) const;
    QSqlQuery Esegui(const QString &sql);
    int ExecuteDirect(const QString &sql);  // rows touched, -1 when the server does not say
    // The first column of the first row, or an invalid value for no row.
    QVariant ValoreSQL(const QString &sql);
    // A statement with "?" parameters run with `valori` in order: the rows it touched, and the
    // first row's values of a query (empty for no row; the statement is reset before the return).
    // On SQLite the preparation is kept for the connection (up to kPreparateTenute texts; none
    // for a text with "*"), so that a statement run at every conversion or check is parsed once.
    static constexpr int kPreparateTenute = 64;
    int ExecuteDirect(const QString &sql, const QVariantList &valori);
    QVariantList PrimaRiga(const QString &sql, const QVariantList &valori);
    QSqlDatabase &Connessione() { return FDb; }
    // How messages name this database: its file, or the database and its server.
    QString NomePerMessaggi() const;
    // A driver failure during `operazione` in the one shape the user sees (errori_db.h).
    QString MessaggioErrore(const QString &operazione, const QSqlError &errore) const;
    // The refusal of `operazione` on a database opened read-only.
    QString MessaggioSolaLettura(const QString &operazione) const;
    QString NomeConnessioneQt() const { return FNomeQt; }
    // What this connection still holds open: on SQLite the text of every statement stepped and
    // neither run to its end nor reset (its own and its counters connection's, the latter marked
    // "contatori: "), and "transazione aperta" while a transaction is open, on any server. Between
    // two events the list must be empty: in WAL mode a busy statement pins the connection's
    // snapshot, so it sees no newer rows and its next write fails as soon as another client commits.
    QStringList ComandiAperti() const;

    // Datasets register while open (for AutoCloseCDS).
    void RegistraDataset(TXDatasetCollegato *d);
    void RimuoviDataset(TXDatasetCollegato *d);
    int NumeroDatasetAperti() const { return FListaDataset.size(); }

    // --- parts exposed for the tests: the text of what goes to the server
    static QString CalcolaEtichettaSessione(const QString &eseguibile, const QString &computer,
                                            const QString &utente, const QString &sessione);
    static QString ChecksumEtichetta(const QString &coda);
    QString EtichettaSessione() const;
    static QString SQLEtichettaSessione(const QString &etichetta);
    // Forced parameters and session statements sent at connect, in order.
    static void ParametriForzati(TTipoDataBase tipo, TStringList &parametri);
    static QStringList ComandiSessione(TTipoDataBase tipo, const QString &etichetta);
    // The ODBC connection string for SQL Server through FreeTDS. A value that the driver manager
    // and FreeTDS would not both read back exactly as given is refused with EDatabaseError.
    static QString StringaConnessioneODBC(const TStringList &parametri);

    // --- time limits, in seconds, from the connection parameters "LoginTimeout" (reaching the
    // server and logging in) and "QueryTimeout" (each statement); a missing, non-numeric or
    // non-positive value takes the default.
    static constexpr int kTimeoutLoginPredefinito = 15;
    static constexpr int kTimeoutQueryPredefinito = 300;
    static int LeggiTimeout(const TStringList &parametri, const QString &nome, int predefinito);
    int TimeoutLogin() const
    {
        return LeggiTimeout(FParams, QStringLiteral("LoginTimeout"), kTimeoutLoginPredefinito);
    }
    int TimeoutQuery() const
    {
        return LeggiTimeout(FParams, QStringLiteral("QueryTimeout"), kTimeoutQueryPredefinito);
    }

private:
    void Connetti();
    void Disconnetti();
    void LeggiListaViews();
    void RipristinaSolaLettura();
    static TVerificaScrittura &VerificaScrittura();
    static bool SupportoScrivibile(const QString &file);
    [[noreturn]] void ErroreDatabase(const QString &messaggio) const;
    bool MotoreInTransazione() const;
    // While it lives, the data layer's own transaction statements pass on this connection.
    struct TConsensoTransazioni {
        explicit TConsensoTransazioni(TXDatabase &db);
        ~TConsensoTransazioni();
        TXDatabase &Db;
        bool Prima;
    };
    bool EseguiComandoTransazione(const QString &comando, QSqlError &errore);
    void RiapriSeTransazioneRimasta();
    static TAvvisoAttesa &AvvisoAttesaModificabile();
    int FAttesaOccupatoMs = 10000;
    QSqlDatabase &ConnessioneContatori();
    void ChiudiContatori();

    int FGlobal_Contatore = 0;
    bool FReadOnly = false;
    bool FSenzaLavoroSessione = false;
    QString FErroreApertura;
    bool FReadOnlyDaSupporto = false;  // FReadOnly was set because of the media, not asked for
    bool FSolaLetturaSupporto = false;
    QString FDatabaseName;
    QString FCodiceDitta;
    QString FPathDizionario;
    QString FPathCustom;
    QHash<QString, std::shared_ptr<TXTabellaDef>> FCacheTabelle;
    QSet<QString> FTabelleNonValide;  // descriptors that failed to parse: warned once
    // The memory-table names of a pattern, with the state of both folders when they were listed.
    struct TElencoMemoria {
        QStringList Nomi;
        QList<qint64> Cartelle;  // per folder: the time its names last changed, or a mark of its absence
        qint64 Letto = 0;        // when the folders were listed, on the same clock
    };
    mutable QHash<QString, TElencoMemoria> FCacheNomiMemoria;
    TTipoDataBase FTipoDataBase = tdbSconosciuto;
    TUsoMaiuscole FUsoMaiuscole = umNessuno;
    bool FAvvisaSize = false;
    TStringList FListaViews;
    bool FInTransazione = false;
    bool FAutoCloseCDS = true;
    QList<TXDatasetCollegato *> FListaDataset;

    QString FDriverName;
    TStringList FParams;
    bool FLoginPrompt = false;
    QString FVendorLib;
    bool FConnected = false;
    QSqlDatabase FDb;
    QString FNomeQt;
    QSqlDatabase FDBContatori;  // the counters connection, opened on the first counter
    std::unique_ptr<TXSessionePrenotazioni> FSessionePrenotazioni;  // SQLite: made at the first Prenota
    void AttivaLimiteSQLite();
    void DisattivaLimiteSQLite();
    std::unique_ptr<TXLimiteTempoSQLite> FLimiteSQLite;  // SQLite: the statement time limit's clock
    std::function<void(const char *)> FOsservatoreIstruzioni;
    std::unique_ptr<TXStrutturaTabelle> FStruttura;
    bool SchemaNoto();
    // The kept statement, or on another server `propria` prepared anew, run with `valori`.
    QSqlQuery &EseguiPreparata(const QString &sql, const QVariantList &valori, QSqlQuery &propria);
    // A statement's failure as the caller is told it: a transaction opened or closed by SQL text is
    // refused by name, anything else is the server's error.
    [[noreturn]] void ErroreEsecuzione(const QString &sql, const QSqlError &errore) const;
    void LeggiIndiciTabella(const QString &tabella, QList<TIndexDef> &indici);
    void ChiudiStruttura();
};

// The process-wide list of connections, found by name without regard to case. A background thread
// makes and drops connections of its own, so the list is guarded.
class TZEVSession {
public:
    void Aggiungi(TXDatabase *db);
    void Rimuovi(TXDatabase *db);
    TXDatabase *GetDatabase(const QString &nome) const;
    void GetListaDatabases(QStringList &lista, bool ordinata = true) const;
    TXDatabase *GetDatabaseByIndex(int i) const;
    int Count() const;
    // Calls `azione` for every connection, with the list locked: no connection leaves meanwhile.
    void PerOgni(const std::function<void(TXDatabase *)> &azione) const;
    // Whether another connection than `escluso` has the name (the check and the naming of
    // SetDatabaseName under one lock).
    bool NomeInUso(const QString &nome, const TXDatabase *escluso) const;

private:
    mutable QMutex FMutex;
    QList<TXDatabase *> FLista;
};
TZEVSession &ZEVSession();

// ComandiAperti of every connection of the process that lives in the calling thread, each entry
// prefixed by the connection's name. Connections of other threads are left out: they may be in
// the middle of their work, and their statements may not be read from here.
QStringList ComandiApertiConnessioni();
// The connections of the calling thread that are inside a transaction, by name; each of them is
// rolled back when `annulla` (a transaction no user action may leave behind).
QStringList TransazioniAperteConnessioni(bool annulla);

// Open instances of local tables: a local table may be recreated only while nobody else has it open.
class TXLockTmpTable {
public:
    void AddInstance(const QString &database, const QString &tabella);
    void RemoveInstance(const QString &database, const QString &tabella);
    int GetInstances(const QString &database, const QString &tabella) const;
    void Clear(const QString &database);
    void SaveToFile(const QString &database, const QString &file) const;

private:
    void Somma(const QString &database, const QString &tabella, int delta);
    QStringList FChiavi;  // insertion order, as the file lists them
    QHash<QString, int> FConteggi;
};
TXLockTmpTable &XLockTmpTable();

// Display length of memo fields shown on one line.
extern int XMemoDisplayLength;
