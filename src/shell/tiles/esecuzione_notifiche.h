#pragma once
// Running notification scripts against the company database: one result per script, the shared
// result cache `TileValues`, and the builder that runs a set of scripts on the calling thread or
// on one background thread of its own, handing the results to the main thread at the end.
// A builder's synchronous runs on a SQLite company share one connection while they succeed.

#include "base/string_list.h"
#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TNotificationScript;
class TNotificationThread;
class TXDatabase;
class TXLetturaProtetta;

enum TNotificationResultState { nrsUndefined, nrsCompleted, nrsErrors };

class TNotificationScriptResult {
public:
    explicit TNotificationScriptResult(TNotificationScript *script) : FScript(script) {}

    TNotificationScript *FScript;  // not owned
    QString FTitle;
    QString FMessage;
    QString FValue;
    TDateTime FLastUpdated = 0;
    TNotificationResultState FResultState = nrsUndefined;
};

using TNotificationScriptResults = std::vector<std::unique_ptr<TNotificationScriptResult>>;

class TNotificationScriptRunner {
public:
    TNotificationScriptRunner();
    ~TNotificationScriptRunner();
    TNotificationScriptRunner(const TNotificationScriptRunner &) = delete;
    TNotificationScriptRunner &operator=(const TNotificationScriptRunner &) = delete;

    int FValidTimeInterval = 300;

    // Runs one script on an open connection and fills the result; every ordinary failure becomes
    // an error result ("!!!", the message as hint) and leaves the cache untouched. The cache's
    // read is prepared once for the runner's connection and interval, and reused by the next
    // scripts of the run. The script's SELECT runs where it cannot write (TXLetturaProtetta): a
    // change it attempts is an error result and changes nothing.
    void Execute(TXDatabase &connessione, TNotificationScript &script, TNotificationScriptResult &risultato);

    // The texts sent: the cache row younger than the interval (the id bound as ":IdTile"), and the
    // write of a row (":ID", ":Titolo", ":Valore", ":Hint"); SQLite takes one upsert.
    static QString SQLLetturaCache(int intervallo);
    static QString SQLScritturaCache(TTipoDataBase tipo);

private:
    struct TLetturaCache;
    TXLetturaProtetta &Protetta(TXDatabase &connessione);
    std::unique_ptr<TLetturaCache> FLettura;
    std::unique_ptr<TXLetturaProtetta> FProtetta;
    TXDatabase *FConnessioneProtetta = nullptr;
};

// The connection a run makes for itself: the main connection's type and a copy of its parameters,
// taken on the main thread.
struct TDatiConnessioneNotifiche {
    QString DriverName;
    TTipoDataBase TipoDataBase = tdbSconosciuto;
    TStringList Params;
    bool operator==(const TDatiConnessioneNotifiche &) const = default;
};

class TNotificationBuilder : public QObject {
    Q_OBJECT

public:
    using TNotificationBuilderEvent = std::function<void(TNotificationBuilder *ASender)>;

    explicit TNotificationBuilder(TXDatabase *connessione, QObject *parent = nullptr);
    // Waits for a background run to end (its completion is no longer called), then frees all.
    ~TNotificationBuilder() override;

    // A JSON error reaches the caller and nothing is added.
    TNotificationScript *AddScript(const QString &id, const QString &json);
    void ClearScripts();
    TNotificationScript *GetScriptByTileObject(const QObject *tile) const;
    int ScriptCount() const { return int(FScripts.size()); }
    TNotificationScript *Script(int i) const { return FScripts[i].get(); }

    // Runs every script on the calling thread; a connection that cannot be opened raises. On the
    // builder's own thread a SQLite company's connection (and the runner with its prepared cache
    // read) is kept for the next call, as long as the main connection's parameters stay the same
    // and the run ended without an error result; it closes with the builder. A server's connection
    // is made for each run, as a connection dropped since the last run could not be told apart
    // from a failing script.
    TNotificationScriptResults &Execute();
    // Starts a background run after the previous one has ended, and returns at once.
    void ExecuteAsync();
    bool IsRunning() const { return FRunning.load(); }
    // Waits on the main thread for the background run to end, delivering its completion call
    // meanwhile (and nothing else: no timer or input of the event loop runs).
    void AttendiFine();

    // The results of the last run; read them inside the completion event, never keep them.
    TNotificationScriptResults &ScriptResults() { return FScriptResults; }

    TNotificationBuilderEvent FOnComplete;
    int FValidTimeInterval = 300;

private:
    friend class TNotificationThread;
    struct TConnessioneRun;
    // `conservata`: where a synchronous run finds the connection kept by the last one and leaves
    // its own; null for a run that makes and closes its own connection.
    void EseguiRun(const TDatiConnessioneNotifiche &dati, std::unique_ptr<TConnessioneRun> *conservata = nullptr);
    TDatiConnessioneNotifiche DatiConnessione() const;
    void Completa();
    void ChiudiThread(bool conCompletamento);

    TXDatabase *FSQLConnection;  // not owned
    std::vector<std::unique_ptr<TNotificationScript>> FScripts;
    TNotificationScriptResults FScriptResults;
    std::unique_ptr<TNotificationThread> FRunScriptsThread;
    std::unique_ptr<TConnessioneRun> FConnessioneSincrona;
    std::atomic<bool> FRunning{false};
    bool FCompletamentoAttivo = true;
};
