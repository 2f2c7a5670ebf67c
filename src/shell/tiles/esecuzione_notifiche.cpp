/*
 * Runs the tiles' scripts and collects one result for each, on the calling thread or on a
 * background one. Both ways go through EseguiRun, which works on a connection built from copied
 * settings and hands the scripts one by one to the runner. The runner answers from TileValues when
 * a recent row is there; otherwise it runs the script's SELECT through the protected reader and
 * stores the outcome. A background run ends with a blocking call to the builder's thread, so a
 * wait there must keep delivering that call. Starting or closing a run first waits for the
 * previous one, as they share scripts and results.
 */
#include "shell/tiles/esecuzione_notifiche.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lettura_protetta.h"
#include "data/parametri.h"
#include "data/xdataset.h"
#include "platform/registro_eventi.h"
#include "shell/tiles/script_notifica.h"
#include "ui/controls/controlli_comuni.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>


namespace {
const QChar CRNotifiche(u'\r');
}  // namespace

// ---------------------------------------------------------------- TNotificationThread

class TNotificationThread : public QThread {
public:
    TNotificationThread(TNotificationBuilder *manager, TDatiConnessioneNotifiche dati)
        : FManager(manager), FDati(std::move(dati))
    {
    }

    TNotificationBuilder *FManager;

protected:
    // Failures of single scripts are already turned into results by the runner. What arrives here
    // is, for example, a connection that cannot be opened: it is logged and the completion handler
    // is not called. An exception leaving this method would end the program.
    void run() override
    {
        try {
            FManager->EseguiRun(FDati);
            // The handler runs on the main thread while this one waits: the results stay put.
            QMetaObject::invokeMethod(FManager, [m = FManager] { m->Completa(); }, Qt::BlockingQueuedConnection);
        } catch (const std::exception &e) {
            ScriviRegistroEventi(teErrore, QStringLiteral("Aggiornamento delle tile non riuscito: ") + TestoEccezione(e));
        } catch (...) {
            ScriviRegistroEventi(teErrore, QStringLiteral("Aggiornamento delle tile non riuscito."));
        }
        // Cleared after the completion handler has returned, so IsRunning still answers true while
        // the results are being shown.
        FManager->FRunning = false;
    }

private:
    // The thread's own copy, taken before it starts, so the run does not touch the connection
    // object of the main thread.
    TDatiConnessioneNotifiche FDati;
};

// ---------------------------------------------------------------- TNotificationScriptRunner

QString TNotificationScriptRunner::SQLLetturaCache(int intervallo)
{
    // The age is measured in seconds by the database's clock. With an interval of 300, a row 300
    // seconds old is still good and one of 301 is not. The number is part of the text, so another
    // interval needs another statement.
    return QStringLiteral("SELECT Titolo, Valore, Hint, LastUpdated FROM TileValues WHERE IdTile = :IdTile AND "
                          "DATEDIFF(s, LastUpdated, GetDate()) <= %1")
        .arg(intervallo);
}

// Writes one row per tile, updating it if the id exists and inserting it otherwise. The SQLite
// form relies on IdTile being unique.
QString TNotificationScriptRunner::SQLScritturaCache(TTipoDataBase tipo)
{
    if (IsSQLite(tipo))
        return QStringLiteral("INSERT INTO TileValues (IdTile, LastUpdated, Titolo, Valore, Hint) "
                              "VALUES (:ID, GETDATE(), :Titolo, :Valore, :Hint) "
                              "ON CONFLICT (IdTile) DO UPDATE SET Titolo = excluded.Titolo, "
                              "Valore = excluded.Valore, Hint = excluded.Hint, LastUpdated = excluded.LastUpdated");
    // Each value is bound once and copied to a variable, because both the UPDATE and the INSERT
    // use it.
    const QStringList righe = {
        QStringLiteral("DECLARE @ID NVarchar(50), @Titolo NVarchar(255), @Valore NVarchar(255), @Hint NVarchar(2000)"),
        QStringLiteral("SET @ID = :ID"),
        QStringLiteral("SET @Titolo = :Titolo"),
        QStringLiteral("SET @Valore = :Valore"),
        QStringLiteral("SET @Hint = :Hint"),
        QStringLiteral("IF EXISTS (SELECT 1 FROM TileValues WHERE IdTile = @ID)"),
        QStringLiteral("BEGIN"),
        QStringLiteral("  UPDATE TileValues     SET Titolo = @Titolo, Valore = @Valore, Hint = @Hint, LastUpdated = "
                       "GetDate()   WHERE IdTile = @ID"),
        QStringLiteral("END"),
        QStringLiteral("ELSE"),
        QStringLiteral("BEGIN"),
        QStringLiteral("  INSERT INTO TileValues (IdTile, LastUpdated, Titolo, Valore, Hint)     VALUES(@ID, "
                       "GetDate(), @Titolo, @Valore, @Hint)"),
        QStringLiteral("END"),
    };
    return righe.join(CRNotifiche);
}

// The cache read of a run: one statement for all its scripts, as the database compiles it once.
struct TNotificationScriptRunner::TLetturaCache {
    TXDatabase *Connessione = nullptr;
    int Intervallo = 0;
    QSqlQuery Query;
    bool Preparata = false;

    // Hands back the prepared statement as long as connection and interval are the same; a change
    // of either prepares it again.
    QSqlQuery &Per(TXDatabase &connessione, int intervallo)
    {
        if (Preparata && Connessione == &connessione && Intervallo == intervallo)
            return Query;
        // Cleared before the attempt, so a statement whose preparation failed is not taken for a
        // good one at the next call.
        Preparata = false;
        Query = QSqlQuery(connessione.Connessione());
        // Execute reads a single row and never moves back, so the driver need not keep the rows
        // for scrolling.
        Query.setForwardOnly(true);
        const TSQLParametrizzato p = AnalizzaParametri(SQLLetturaCache(intervallo));
        if (!Query.prepare(connessione.AdattaSQL(p.Testo)))
            throw EDatabaseError(connessione.MessaggioErrore(QStringLiteral("la preparazione del comando"), Query.lastError()));
        Connessione = &connessione;
        Intervallo = intervallo;
        Preparata = true;
        return Query;
    }
};

namespace {
// A date-time column: ISO text on SQLite, a date-time on SQL Server.
TDateTime DataDaColonna(const QVariant &v)
{
    // A null date becomes 0.
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QDateTime)
        return DataDaQDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return DataDaQDate(v.toDate());
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        TDateTime data;
        // Two readers are tried in turn, the second being Qt's ISO format with milliseconds; a
        // text neither understands gives 0.
        if (DataDaISO(s, data))
            return data;
        const QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
        return d.isValid() ? DataDaQDateTime(d) : 0;
    }
    // Any other type is taken as a number that already is the date value.
    return v.toDouble();
}
}  // namespace

// Constructor and destructor are defined here because the unique_ptr to TLetturaCache needs the
// complete type, which only this source has.
TNotificationScriptRunner::TNotificationScriptRunner() = default;
TNotificationScriptRunner::~TNotificationScriptRunner() = default;

TXLetturaProtetta &TNotificationScriptRunner::Protetta(TXDatabase &connessione)
{
    // One protected reader serves all the scripts of a connection and is replaced when another
    // connection comes.
    if (!FProtetta || FConnessioneProtetta != &connessione) {
        // Freed before the new one is built, so the two never exist together. If building fails,
        // the pointer is empty and the next call tries again.
        FProtetta.reset();
        FProtetta = std::make_unique<TXLetturaProtetta>(connessione);
        FConnessioneProtetta = &connessione;
    }
    return *FProtetta;
}

// Fills the result in up to three steps: cache read, SELECT, cache write. A standard exception in
// any of them becomes an error result instead of reaching the caller, so the remaining scripts of
// the run still get their turn.
void TNotificationScriptRunner::Execute(TXDatabase &connessione, TNotificationScript &script,
                                        TNotificationScriptResult &risultato)
{
    try {
        // FNoCache excludes both the read here and the write at the end.
        if (!script.FNoCache) {
            if (!FLettura)
                FLettura = std::make_unique<TLetturaCache>();
            if (!connessione.Connected())
                connessione.Open();
            QSqlQuery &q = FLettura->Per(connessione, FValidTimeInterval);
            // The statement is bound by position; the tile's id is its only parameter.
            q.bindValue(0, script.FScriptID);
            if (!q.exec())
                throw EDatabaseError(connessione.MessaggioErrore(QStringLiteral("la lettura dei dati"), q.lastError()));
            const bool trovata = q.next();
            if (trovata) {
                risultato.FTitle = q.value(0).toString();
                risultato.FValue = q.value(1).toString();
                risultato.FMessage = q.value(2).toString();
                risultato.FLastUpdated = DataDaColonna(q.value(3));
            }
            // Releases the result set but keeps the statement prepared for the next script.
            q.finish();
            if (trovata) {
                risultato.FResultState = nrsCompleted;
                // Cached texts were stored already expanded, so nothing is left to compute.
                return;
            }
        }

        // The script's text is the administrator's: it runs where it cannot write, apart from
        // the cache write below.
        const QString sql = script.SQLConParametri(script.FSelectText);
        Protetta(connessione).Esegui(sql, [&](TXDatabase &lettura) {
            TXSQLDataSet ds;
            ds.SetSQLConnection(&lettura);
            ds.SetCommandText(sql);
            TNotificationScript::SetParamValues(ds.Params, script);
            ds.Open();
            // The columns are matched to the values by position. Too few is an error, while extra
            // columns are ignored.
            if (ds.FieldCount() < script.FValues.Count())
                throw EXError(QStringLiteral("Query con numero campi inferiori ai valori attesi."));
            // Only the first row counts; a SELECT that returns none sets every value to an empty
            // text.
            for (int i = 0; i < script.FValues.Count(); ++i)
                script.FValues[i].SetValue(ds.Eof() ? QString() : ds.Fields().at(i)->AsString());
            // Closed inside the callback, while the database lent for the reading is certainly
            // still there.
            ds.Close();
        });

        risultato.FTitle = TNotificationScript::Espandi(script.FTitle, script.FParams);
        risultato.FValue = script.ActualValue();
        // Values go in first and parameters second, so a text brought in by a value also passes
        // through the parameter expansion.
        risultato.FMessage = TNotificationScript::Espandi(TNotificationScript::Espandi(script.FMessage, script.FValues),
                                                          script.FParams);
        // This is the program's clock, while the cache row gets the database's. The same result
        // can therefore show a slightly different time when it is later read from the cache.
        risultato.FLastUpdated = Now();
        risultato.FResultState = nrsCompleted;

        if (!script.FNoCache) {
            const bool sqlite = IsSQLite(connessione.TipoDataBase());
            // SQL Server cuts the texts to its variables' widths; SQLite keeps whatever it is given.
            auto taglia = [sqlite](const QString &s, int n) -> QString { return sqlite ? s.left(n) : s; };
            TXSQLDataSet ds;
            ds.SetSQLConnection(&connessione);
            ds.SetCommandText(SQLScritturaCache(connessione.TipoDataBase()));
            ds.Params.ParamByName(QStringLiteral("ID")).SetAsString(taglia(script.FScriptID, 50));
            ds.Params.ParamByName(QStringLiteral("Titolo")).SetAsString(taglia(risultato.FTitle, 255));
            ds.Params.ParamByName(QStringLiteral("Valore")).SetAsString(taglia(risultato.FValue, 255));
            ds.Params.ParamByName(QStringLiteral("Hint")).SetAsString(taglia(risultato.FMessage, 2000));
            ds.ExecSQL();
        }
    } catch (const std::exception &e) {
        // The title is the script's own, not expanded, since the failure may have come before the
        // expansion. UpdateTile shows "!!!" as the value and the error text as the hint. A failed
        // SELECT writes nothing to the cache.
        risultato.FTitle = script.FTitle;
        risultato.FValue = QStringLiteral("!!!");
        risultato.FMessage = TestoEccezione(e);
        risultato.FLastUpdated = Now();
        risultato.FResultState = nrsErrors;
    }
}

// ---------------------------------------------------------------- TNotificationBuilder

TNotificationBuilder::TNotificationBuilder(TXDatabase *connessione, QObject *parent)
    : QObject(parent), FSQLConnection(connessione)
{
}

TNotificationBuilder::~TNotificationBuilder()
{
    // The owner is going away: its handler must not run on what it is tearing down.
    ChiudiThread(false);
    FConnessioneSincrona.reset();
}

TNotificationScript *TNotificationBuilder::AddScript(const QString &id, const QString &json)
{
    // The builder owns the script and the caller gets a bare pointer. It stays valid when more
    // scripts are added, because the list holds pointers, not the objects.
    auto script = std::make_unique<TNotificationScript>(id, json);
    FScripts.push_back(std::move(script));
    return FScripts.back().get();
}

// The results of the last run still point to these scripts and must not be followed to them
// afterwards.
void TNotificationBuilder::ClearScripts() { FScripts.clear(); }

TNotificationScript *TNotificationBuilder::GetScriptByTileObject(const QObject *tile) const
{
    // A null tile would otherwise match a script whose FTileObject is null.
    if (!tile)
        return nullptr;
    for (const auto &s : FScripts)
        if (s->FTileObject == tile)
            return s.get();
    return nullptr;
}

// Called on the thread that asks for the run, never from the run itself. Without a connection the
// settings keep their defaults.
TDatiConnessioneNotifiche TNotificationBuilder::DatiConnessione() const
{
    TDatiConnessioneNotifiche d;
    if (FSQLConnection) {
        d.DriverName = FSQLConnection->DriverName();
        d.TipoDataBase = FSQLConnection->TipoDataBase();
        d.Params = FSQLConnection->Params();
    }
    return d;
}

// The connection of a run, made on the thread that runs it, and the runner that reads through it.
struct TNotificationBuilder::TConnessioneRun {
    explicit TConnessioneRun(const TDatiConnessioneNotifiche &dati) : Dati(dati), Filo(QThread::currentThread())
    {
        Connessione.SetSenzaLavoroSessione(true);
        Connessione.SetDriverName(dati.DriverName);
        Connessione.SetTipoDataBase(dati.TipoDataBase);
        Connessione.Params() = dati.Params;
        // The run may be on a background thread, where no login dialog can be shown.
        Connessione.SetLoginPrompt(false);
        Connessione.Open();
    }

    // Kept to be compared with the settings of the next run: a difference means a new connection.
    const TDatiConnessioneNotifiche Dati;
    QThread *const Filo;
    TXDatabase Connessione;
    // After its connection: its prepared statements go before the connection closes.
    TNotificationScriptRunner Runner;
};

void TNotificationBuilder::EseguiRun(const TDatiConnessioneNotifiche &dati, std::unique_ptr<TConnessioneRun> *conservata)
{
    // Emptied even when there are no scripts, so old results are not taken for those of this run.
    FScriptResults.clear();
    if (FScripts.empty())
        return;
    // The kept connection is moved here for the run, so an exception closes it instead of leaving
    // it for the next one. It is handed back only on SQLite and only if no script failed;
    // otherwise it closes on return.
    std::unique_ptr<TConnessioneRun> run;
    if (conservata && *conservata && (*conservata)->Dati == dati && (*conservata)->Connessione.Connected())
        run = std::move(*conservata);
    else if (conservata)
        conservata->reset();
    if (!run)
        run = std::make_unique<TConnessioneRun>(dati);
    // Set at every run, since a kept runner may carry the interval of the previous one.
    run->Runner.FValidTimeInterval = FValidTimeInterval;
    bool errori = false;
    for (const auto &script : FScripts) {
        auto r = std::make_unique<TNotificationScriptResult>(script.get());
        run->Runner.Execute(run->Connessione, *script, *r);
        errori = errori || r->FResultState == nrsErrors;
        FScriptResults.push_back(std::move(r));
    }
    // A failed script may have left its connection in a state a new one would not have (a lost
    // file, a refused statement): the next run starts afresh, as every run did before.
    if (conservata && !errori && IsSQLite(dati.TipoDataBase))
        *conservata = std::move(run);
}

TNotificationScriptResults &TNotificationBuilder::Execute()
{
    // A background run fills the same results and uses the same scripts, so it has to end first.
    AttendiFine();
    FRunning = true;
    try {
        // A connection belongs to the thread that made it: only the builder's own thread keeps one.
        const bool proprio = QThread::currentThread() == thread() &&
                             (!FConnessioneSincrona || FConnessioneSincrona->Filo == QThread::currentThread());
        // Called from another thread, or with a kept connection made by another one, the run gets
        // null and uses a connection that lasts only for this call.
        EseguiRun(DatiConnessione(), proprio ? &FConnessioneSincrona : nullptr);
    } catch (...) {
        FRunning = false;
        throw;
    }
    FRunning = false;
    // The reference is to the builder's own list, which the next run empties.
    return FScriptResults;
}

void TNotificationBuilder::ExecuteAsync()
{
    // An earlier run still in progress is waited for, and its results reach the handler before the
    // new run clears them.
    ChiudiThread(true);
    FRunScriptsThread = std::make_unique<TNotificationThread>(this, DatiConnessione());
    // Set before the start: a very short run could otherwise clear the flag first, and it would
    // then stay true with nothing running.
    FRunning = true;
    FRunScriptsThread->start();
}

void TNotificationBuilder::AttendiFine() { ChiudiThread(true); }

// To be called on the builder's own thread, because the pending completion call can be delivered
// only there. The argument says whether that call may still reach the handler.
void TNotificationBuilder::ChiudiThread(bool conCompletamento)
{
    // The object of a finished run stays until the next call here, so an existing thread does not
    // mean a run in progress.
    if (!FRunScriptsThread)
        return;
    // Set before the wait, since Completa is called from within it and reads the flag.
    FCompletamentoAttivo = conCompletamento;
    FRunScriptsThread->requestInterruption();
    // A plain wait would never end: the thread waits for its completion call on this thread.
    while (!FRunScriptsThread->wait(QDeadlineTimer(5)))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    FRunScriptsThread.reset();
    // Back to the normal state, so the next run reports its end again.
    FCompletamentoAttivo = true;
}

void TNotificationBuilder::Completa()
{
    // The flag is false only while the destructor waits; the worker's blocking call then returns
    // without running the handler, and the thread can end.
    if (!FCompletamentoAttivo || !FOnComplete)
        return;
    ProteggiEvento([this] { FOnComplete(this); });
}
