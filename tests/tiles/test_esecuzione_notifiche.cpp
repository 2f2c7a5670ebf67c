/*
 * Runs notification scripts, which are JSON texts holding SQL, against a small test company and
 * checks the state, title, value and message of each result. A runner first looks in the
 * TileValues table for a row of the script's id that is recent enough; failing that it runs the
 * SQL, expands the texts and writes the row back. A builder holds several scripts and runs them
 * either in the background, with a completion callback on the main thread, or synchronously on a
 * connection it keeps between runs. The last part feeds in scripts that try to change data and
 * compares snapshots of the database before and after. The SQL Server path is checked against a
 * fake server that records the requests it gets.
 */
#include "azienda_tile.h"
#include "attesa.h"

#include "base/errori.h"
#include "data/lettura_protetta.h"
#include "data/query.h"
#include "server_tds_finto.h"
#include "platform/registro_eventi.h"
#include "shell/tiles/esecuzione_notifiche.h"
#include "shell/tiles/script_notifica.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Makes a new runner for each call, so nothing a runner remembers passes from one call to the
// next: what two calls share is the TileValues row in the database. The interval is the greatest
// age, in seconds, at which a cached row is still used.
TNotificationScriptResult Esegui(TXDatabase &db, TNotificationScript &s, int intervallo = 300)
{
    TNotificationScriptRunner r;
    r.FValidTimeInterval = intervallo;
    TNotificationScriptResult ris(&s);
    r.Execute(db, s, ris);
    return ris;
}

// Gives the local time of a moment in the past as text for LastUpdated, so a test can age a cache
// row without sleeping. The argument is negated: 200 means 200 seconds ago.
QString Indietro(int secondi)
{
    return QDateTime::currentDateTime().addSecs(-secondi).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

TEST(RisultatiNotifiche, RunsAndCachesAScript)
{
    AziendaTile a;
    TNotificationScript s(QStringLiteral("ORD"), ScriptOrdini());
    const auto r = Esegui(*a.Db, s);
    EXPECT_EQ(r.FResultState, nrsCompleted);
    EXPECT_EQ(r.FTitle, QStringLiteral("Ordini utente 1"));
    EXPECT_EQ(r.FValue, QStringLiteral("2"));  // the raw text of "Valore"
    EXPECT_EQ(r.FMessage, QStringLiteral("2 ordini per 1334,75"));
    // The three columns are joined into one value, so a single comparison covers the whole row. A
    // NULL in one of them would make the whole concatenation NULL and fail the check too.
    EXPECT_EQ(a.Valore(QStringLiteral("SELECT Valore || '|' || Titolo || '|' || Hint FROM TileValues WHERE IdTile = 'ORD'")),
              QVariant(QStringLiteral("2|Ordini utente 1|2 ordini per 1334,75")));
}

TEST(RisultatiNotifiche, CacheRowsByAge)
{
    AziendaTile a;
    // The script itself would fail: a result that is not "!!!" came from the cache.
    TNotificationScript s(QStringLiteral("ORD"), ScriptOrdini(QStringLiteral("SELECT 7, 1 FROM Ordini")));
    // One moment, taken once: read twice, a second may pass between the two.
    const QString duecento = Indietro(200);
    a.Esegui(QStringLiteral("INSERT INTO TileValues VALUES ('ORD', '%1', 'Vecchio', 'V', 'H')").arg(duecento));
    // The row is 200 seconds old and the default limit is 300, so its title and value are returned
    // and the state is still nrsCompleted.
    auto r = Esegui(*a.Db, s);
    EXPECT_EQ(r.FValue, QStringLiteral("V"));
    EXPECT_EQ(r.FTitle, QStringLiteral("Vecchio"));
    EXPECT_EQ(r.FResultState, nrsCompleted);
    // A result from the cache carries the time of its row, not the time of the read, so a tile can
    // show how old its value is.
    EXPECT_EQ(QDateTimeDaData(r.FLastUpdated).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), duecento.left(19));

    // At 400 seconds the same row is past the limit of 300. The script runs, its 7 replaces V, and
    // the row is updated in place with a new LastUpdated: the count stays at 1. The five seconds
    // allowed below leave room for a slow machine.
    a.Esegui(QStringLiteral("UPDATE TileValues SET LastUpdated = '%1'").arg(Indietro(400)));
    r = Esegui(*a.Db, s);
    EXPECT_EQ(r.FValue, QStringLiteral("7"));
    EXPECT_EQ(a.Valore(QStringLiteral("SELECT Valore FROM TileValues WHERE IdTile = 'ORD'")).toString(), QStringLiteral("7"));
    EXPECT_LE(a.Valore(QStringLiteral("SELECT DATEDIFF(s, LastUpdated, GETDATE()) FROM TileValues")).toInt(), 5);
    EXPECT_EQ(a.Valore(QStringLiteral("SELECT COUNT(*) FROM TileValues")).toInt(), 1);
}

// A run's runner reads the cache for script after script with one statement: each script gets its
// own row, a row written in between by the runner is read back, and a new interval is honoured.
TEST(RisultatiNotifiche, OneRunnerForManyScripts)
{
    AziendaTile a;
    // A has a NULL title and is 100 seconds old, B is 250 seconds old, and C has no row. These
    // ages are chosen to fall on either side of the 200 second interval set further down.
    a.Esegui(QStringLiteral("INSERT INTO TileValues VALUES ('A', '%1', NULL, 'VA', 'HA')").arg(Indietro(100)));
    a.Esegui(QStringLiteral("INSERT INTO TileValues VALUES ('B', '%1', 'TB', 'VB', 'HB')").arg(Indietro(250)));
    TNotificationScript sa(QStringLiteral("A"), ScriptOrdini(QStringLiteral("SELECT 1, 1")));
    TNotificationScript sb(QStringLiteral("B"), ScriptOrdini(QStringLiteral("SELECT 2, 1")));
    TNotificationScript sc(QStringLiteral("C"), ScriptOrdini(QStringLiteral("SELECT 3, 1")));
    // The interval is left at the runner's default here. B's row, 250 seconds old, must still be
    // served, so a default below that would break this test.
    TNotificationScriptRunner r;
    // Captures the one runner by reference and gives it a fresh result each time, so values left
    // over from the previous script cannot make a check pass.
    const auto esegui = [&](TNotificationScript &s) {
        TNotificationScriptResult ris(&s);
        r.Execute(*a.Db, s, ris);
        EXPECT_EQ(ris.FResultState, nrsCompleted) << ris.FMessage.toStdString();
        return ris;
    };
    const auto ra = esegui(sa);
    EXPECT_EQ(ra.FValue, QStringLiteral("VA"));
    // A NULL Titolo comes back as an empty title; the runner does not fall back on the title in
    // the script.
    EXPECT_EQ(ra.FTitle, QString());
    EXPECT_EQ(esegui(sb).FValue, QStringLiteral("VB"));
    EXPECT_EQ(esegui(sc).FValue, QStringLiteral("3"));  // no row: run and written
    EXPECT_EQ(esegui(sc).FMessage, QStringLiteral("3 ordini per 1"));  // read back from its row
    // Changing the interval between two runs must take effect at once, although the runner has
    // already used its statement. B at 250 seconds is now too old and runs, giving 2, while A at
    // 100 seconds is still read from its row.
    r.FValidTimeInterval = 200;
    EXPECT_EQ(esegui(sb).FValue, QStringLiteral("2"));  // now too old
    EXPECT_EQ(esegui(sa).FValue, QStringLiteral("VA"));
}

TEST(RisultatiNotifiche, NoCacheNeitherReadsNorWrites)
{
    AziendaTile a;
    // One second old, this row would be served to any script that uses the cache, so a 9 below can
    // come only from running the SQL.
    a.Esegui(QStringLiteral("INSERT INTO TileValues VALUES ('ORD', '%1', 'T', 'Vecchio', 'H')").arg(Indietro(1)));
    // The second argument is a piece of JSON placed among the script's own keys, hence its leading
    // comma.
    TNotificationScript s(QStringLiteral("ORD"), ScriptOrdini(QStringLiteral("SELECT 9, 1"), QStringLiteral(",\"NoCache\":true")));
    EXPECT_EQ(Esegui(*a.Db, s).FValue, QStringLiteral("9"));
    EXPECT_EQ(a.Valore(QStringLiteral("SELECT Valore FROM TileValues")).toString(), QStringLiteral("Vecchio"));
}

TEST(RisultatiNotifiche, ErrorResults)
{
    AziendaTile a;
    // The message is compared by substring, because for the missing table the wording comes from
    // the database engine and only the table name in it can be relied on.
    struct Caso {
        QString sql;
        QString messaggio;
    } casi[] = {
        {QStringLiteral("SELECT 1 FROM Ordini"), QStringLiteral("Query con numero campi inferiori ai valori attesi.")},
        {QStringLiteral("SELECT * FROM Inesistente"), QStringLiteral("Inesistente")},
    };
    for (const Caso &c : casi) {
        TNotificationScript s(QStringLiteral("ERR"), ScriptOrdini(c.sql));
        const auto r = Esegui(*a.Db, s);
        EXPECT_EQ(r.FResultState, nrsErrors) << c.sql;
        EXPECT_EQ(r.FValue, QStringLiteral("!!!"));
        EXPECT_EQ(r.FTitle, QStringLiteral("Ordini utente {Utente}"));  // not expanded
        EXPECT_TRUE(r.FMessage.contains(c.messaggio)) << r.FMessage;
        // A failed result is stamped with a time as well, so code that shows or compares the age
        // does not meet a zero.
        EXPECT_GT(r.FLastUpdated, 0);
    }
    // Errors are not cached. If they were, a passing fault would be served as the tile's value
    // until the row expired.
    EXPECT_EQ(a.Valore(QStringLiteral("SELECT COUNT(*) FROM TileValues")).toInt(), 0);

    // No rows: empty values; a date value then fails its expansion.
    TNotificationScript vuoto(QStringLiteral("V"), QStringLiteral(R"({"Values":[{"ValueName":"N","ValueType":"Testo"},
        {"ValueName":"Quando","ValueType":"Data"}],"SQL":"SELECT Cliente, Data FROM Ordini WHERE Id = 99",
        "Titolo":"t","Valore":"N","Hint":"{N}"})"));
    // The hint uses only {N}, yet the empty Quando still causes the error, because expansion
    // converts every variable and not just those the text names.
    const auto r = Esegui(*a.Db, vuoto);
    EXPECT_EQ(r.FResultState, nrsErrors);
    EXPECT_EQ(r.FMessage, QStringLiteral("Impossibile convertire in data il valore \"\""));
}

TEST(RisultatiNotifiche, HostileIdsAndLongTextsStayData)
{
    AziendaTile a;
    // Pasted into the SQL text, this id would make the WHERE true for every row, and the fresh
    // ALTRO row would be returned. As a bound parameter it matches no row, so the script runs and
    // gives 3.
    const QString id = QStringLiteral("X' OR '1'='1");
    a.Esegui(QStringLiteral("INSERT INTO TileValues VALUES ('ALTRO', '%1', 'T', 'Altrui', 'H')").arg(Indietro(1)));
    const QString lungo(300, QLatin1Char('t'));
    TNotificationScript s(id, ScriptOrdini(QStringLiteral("SELECT 3, 1")));
    s.FTitle = lungo;
    const auto r = Esegui(*a.Db, s);
    EXPECT_EQ(r.FValue, QStringLiteral("3"));  // the other tile's row was not taken
    // The title of 300 characters is stored cut to 255, the length that the server statement
    // declares for @Titolo. The quotes of the id are doubled here because this check writes it as
    // a literal.
    EXPECT_EQ(a.Valore(QStringLiteral("SELECT LENGTH(Titolo) FROM TileValues WHERE IdTile = 'X'' OR ''1''=''1'")).toInt(), 255);
    EXPECT_EQ(a.Valore(QStringLiteral("SELECT COUNT(*) FROM TileValues")).toInt(), 2);
}

TEST(RisultatiNotifiche, ServerTexts)
{
    // The id is a parameter but the interval is written into the text as a number, so a different
    // interval means a different statement.
    EXPECT_EQ(TNotificationScriptRunner::SQLLetturaCache(300),
              QStringLiteral("SELECT Titolo, Valore, Hint, LastUpdated FROM TileValues WHERE IdTile = :IdTile AND "
                             "DATEDIFF(s, LastUpdated, GetDate()) <= 300"));
    const QStringList righe = TNotificationScriptRunner::SQLScritturaCache(tdbSQLServer).split(QLatin1Char('\r'));
    ASSERT_EQ(righe.size(), 13);
    EXPECT_EQ(righe[0], QStringLiteral("DECLARE @ID NVarchar(50), @Titolo NVarchar(255), @Valore NVarchar(255), @Hint NVarchar(2000)"));
    EXPECT_EQ(righe[7], QStringLiteral("  UPDATE TileValues     SET Titolo = @Titolo, Valore = @Valore, Hint = @Hint, "
                                       "LastUpdated = GetDate()   WHERE IdTile = @ID"));
    EXPECT_EQ(righe[12], QStringLiteral("END"));
}

TEST(BuilderNotifiche, BackgroundRunCompletesOnTheMainThread)
{
    AziendaTile a;
    TNotificationBuilder b(a.Db.get());
    b.AddScript(QStringLiteral("A"), ScriptOrdini());
    // One column is fewer than the script's values, so this second script ends as an error. It
    // shows that one failure neither stops the run nor prevents its completion.
    b.AddScript(QStringLiteral("B"), ScriptOrdini(QStringLiteral("SELECT 1")));
    int completamenti = 0;
    QThread *filo = nullptr;
    QStringList valori;
    // The callback runs while IsRunning is still true, and the results are read inside it. They
    // come in the order in which the scripts were added: 2 for A, then the error mark for B.
    b.FOnComplete = [&](TNotificationBuilder *s) {
        ++completamenti;
        filo = QThread::currentThread();
        EXPECT_TRUE(s->IsRunning());
        for (const auto &r : s->ScriptResults())
            valori << r->FValue;
    };
    b.ExecuteAsync();
    EXPECT_TRUE(b.IsRunning());
    // The flag drops only after the callback, so when this wait ends the captured variables have
    // their final values.
    ASSERT_TRUE(Attendi([&] { return !b.IsRunning(); }));
    EXPECT_EQ(completamenti, 1);
    EXPECT_EQ(filo, QCoreApplication::instance()->thread());
    EXPECT_EQ(valori, (QStringList{QStringLiteral("2"), QStringLiteral("!!!")}));
}

TEST(BuilderNotifiche, ANewRunWaitsForThePreviousCompletion)
{
    AziendaTile a;
    TNotificationBuilder b(a.Db.get());
    b.AddScript(QStringLiteral("A"), ScriptOrdini(QStringLiteral("SELECT 1, 2"), QStringLiteral(",\"NoCache\":true")));
    QStringList eventi;
    b.FOnComplete = [&](TNotificationBuilder *) { eventi << QStringLiteral("fine"); };
    b.ExecuteAsync();
    // Recorded between the two starts. The first completion is due on the main thread, which has
    // not waited yet, so "seconda" must come before the first "fine" even if the worker has
    // already finished.
    eventi << QStringLiteral("seconda");
    b.ExecuteAsync();  // delivers the first completion while it waits
    EXPECT_EQ(eventi, (QStringList{QStringLiteral("seconda"), QStringLiteral("fine")}));
    ASSERT_TRUE(Attendi([&] { return !b.IsRunning(); }));
    // The third event is the completion of the second run: neither run's callback is lost or
    // merged with the other.
    EXPECT_EQ(eventi.size(), 3);
}

TEST(BuilderNotifiche, EmptyBuilderCompletesFailedConnectionDoesNot)
{
    AziendaTile a;
    TNotificationBuilder vuoto(a.Db.get());
    bool completato = false;
    // Storing whether the list is empty checks two things at once: that the callback was called,
    // and that it saw no results.
    vuoto.FOnComplete = [&](TNotificationBuilder *s) { completato = s->ScriptResults().empty(); };
    vuoto.ExecuteAsync();
    ASSERT_TRUE(Attendi([&] { return !vuoto.IsRunning(); }));
    EXPECT_TRUE(completato);

    TXDatabase assente;
    assente.SetTipoDataBase(tdbSQLite);
    // The file does not exist, so the worker cannot open its connection and the run ends before
    // any script is tried.
    assente.Params().SetValues(QStringLiteral("Database"), a.Cartella() + QStringLiteral("/manca.db"));
    QStringList registro;
    // The setter returns the previous event writer, which must be put back before this function
    // ends: the lambda refers to the local list. That is done ahead of the first ASSERT, which
    // could leave the function early.
    const TScrittoreEventi prima = ImpostaScrittoreEventi([&](TTipoEvento, const QString &m) { registro << m; });
    TNotificationBuilder b(&assente);
    b.AddScript(QStringLiteral("A"), ScriptOrdini());
    const int connessioni = ZEVSession().Count();
    int completamenti = 0;
    b.FOnComplete = [&](TNotificationBuilder *) { ++completamenti; };
    b.ExecuteAsync();
    // Waits for the end of a run that will not call FOnComplete. A caller that relied on the
    // callback alone would not learn that the connection failed; the trace it leaves is the single
    // event in the log.
    b.AttendiFine();
    ImpostaScrittoreEventi(prima);
    EXPECT_FALSE(b.IsRunning());
    EXPECT_EQ(completamenti, 0);
    ASSERT_EQ(registro.size(), 1);
    EXPECT_TRUE(registro[0].contains(QStringLiteral("manca.db"))) << registro[0];
    // The same failure in a synchronous run reaches the caller as an exception, since there is a
    // caller to receive it.
    EXPECT_THROW(b.Execute(), EXError);
    // The worker's connection is gone from the process list.
    EXPECT_EQ(ZEVSession().Count(), connessioni);
}

// A builder's synchronous runs share one connection while they succeed: each run still sees what
// other connections changed since the last (rows, a new table), a failed script closes it, a main
// connection moved to another file is followed, a run on another thread makes and closes its own,
// and nothing stays open after the builder.
TEST(BuilderNotifiche, SynchronousRunsKeepTheirConnection)
{
    AziendaTile a;
    const int prima = ZEVSession().Count();
    // Qt's own list of connection names is counted beside the session's, to catch a connection
    // that was closed but never removed from Qt.
    const qsizetype nomi = QSqlDatabase::connectionNames().size();
    const QString noCache = QStringLiteral(",\"NoCache\":true");
    {
        // The inner block ends the builder's life before the final counts, which check that its
        // destructor gives up the kept connection.
        TNotificationBuilder b(a.Db.get());
        b.AddScript(QStringLiteral("A"), ScriptOrdini(QStringLiteral("SELECT COUNT(*), 1 FROM Ordini"), noCache));
        // Returns "?" when there is not exactly one result, so a wrong count shows up as a wrong
        // value instead of calling front() on an empty list.
        const auto valore = [&] {
            const TNotificationScriptResults &r = b.Execute();
            return r.size() == 1 ? r.front()->FValue : QStringLiteral("?");
        };
        // Starts the thread and waits for it at once, so the builder is used by one thread at a
        // time and v is read only after it was written. A Qt SQL connection may be used only by
        // the thread that made it, which is why such a run cannot borrow the kept one.
        const auto suAltroFilo = [&] {
            QString v;
            std::unique_ptr<QThread> filo(QThread::create([&] { v = valore(); }));
            filo->start();
            filo->wait();
            return v;
        };
        // Run before any connection is kept: the thread's own connection must be gone by the end,
        // so the count is back where it began.
        EXPECT_EQ(suAltroFilo(), QStringLiteral("3"));
        EXPECT_EQ(ZEVSession().Count(), prima);

        EXPECT_EQ(valore(), QStringLiteral("3"));
        // The count with the kept connection open. Later runs must return to exactly this number:
        // a higher one means a connection left behind, a lower one that the kept connection was
        // dropped.
        const int conservate = ZEVSession().Count();
        EXPECT_GT(conservate, prima);
        // Written through another connection. The next run must give 4 and not 3, so the kept
        // connection may not hold on to an old read snapshot.
        a.Esegui(QStringLiteral("INSERT INTO Ordini VALUES (4, 'Neri', 1, '2024-03-11 00:00:00', 2)"));
        EXPECT_EQ(valore(), QStringLiteral("4"));
        EXPECT_EQ(suAltroFilo(), QStringLiteral("4"));
        EXPECT_EQ(ZEVSession().Count(), conservate);

        a.Esegui(QStringLiteral("CREATE TABLE Nuova (X INTEGER, Y INTEGER)"));
        a.Esegui(QStringLiteral("INSERT INTO Nuova VALUES (5, 1)"));
        // Clearing the scripts does not close the connection; the count after the next run is
        // still the same.
        b.ClearScripts();
        b.AddScript(QStringLiteral("N"), ScriptOrdini(QStringLiteral("SELECT X, Y FROM Nuova"), noCache));
        EXPECT_EQ(valore(), QStringLiteral("5"));
        EXPECT_EQ(ZEVSession().Count(), conservate);

        b.ClearScripts();
        // The query itself is valid but returns too few columns. Even this error makes the builder
        // give up its connection, and the count falls back to the starting one.
        b.AddScript(QStringLiteral("E"), ScriptOrdini(QStringLiteral("SELECT 1 FROM Ordini")));
        const TNotificationScriptResults &errore = b.Execute();
        ASSERT_EQ(errore.size(), 1u);
        EXPECT_EQ(errore.front()->FResultState, nrsErrors);
        EXPECT_EQ(errore.front()->FValue, QStringLiteral("!!!"));
        EXPECT_EQ(errore.front()->FMessage, QStringLiteral("Query con numero campi inferiori ai valori attesi."));
        EXPECT_EQ(ZEVSession().Count(), prima);

        // The second company still has its 3 orders while the first now has 4, so the number alone
        // tells which file a run has read.
        AziendaTile altra;
        a.Db->Close();
        a.Db->Params().SetValues(QStringLiteral("Database"), altra.File);
        b.ClearScripts();
        b.AddScript(QStringLiteral("A"), ScriptOrdini(QStringLiteral("SELECT COUNT(*), 1 FROM Ordini"), noCache));
        EXPECT_EQ(valore(), QStringLiteral("3"));
        // Only the parameter changes here, with no Close before it. The builder must notice that
        // the file differs from that of its kept connection and open the right one, giving 4
        // again.
        a.Db->Params().SetValues(QStringLiteral("Database"), a.File);
        EXPECT_EQ(valore(), QStringLiteral("4"));
    }
    EXPECT_EQ(ZEVSession().Count(), prima);
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), nomi);
}

TEST(BuilderNotifiche, ScriptErrorsAndLookups)
{
    AziendaTile a;
    TNotificationBuilder b(a.Db.get());
    // The empty object lacks the required keys. AddScript must throw without leaving a half-made
    // script in the list, hence the count of 0.
    EXPECT_THROW(b.AddScript(QStringLiteral("X"), QStringLiteral("{}")), EXError);
    EXPECT_EQ(b.ScriptCount(), 0);
    QObject tile;
    TNotificationScript *s = b.AddScript(QStringLiteral("A"), ScriptOrdini());
    s->FTileObject = &tile;
    EXPECT_EQ(b.GetScriptByTileObject(&tile), s);
    EXPECT_EQ(b.GetScriptByTileObject(nullptr), nullptr);
    EXPECT_EQ(b.Execute().size(), 1u);
}

// ---------------------------------------------------------------- scripts that try to write

namespace {
// Every table of the company with its row count, the schema, the header's user version and the
// files of the folder: what a script that writes would change.
struct Fotografia {
    // Row counts by table name, plus one extra entry for the total of the order amounts.
    QMap<QString, qint64> Righe;
    QStringList Schema;
    int Versione = 0;
    QStringList File;
    // Compares all four members, so a field added to the struct takes part in the check without
    // further code.
    bool operator==(const Fotografia &) const = default;
};

// Reads through the company's own connection, not the runner's, so it sees what was really
// committed to the file.
Fotografia Fotografa(AziendaTile &a)
{
    Fotografia f;
    QSqlQuery q(a.Db->Connessione());
    q.exec(QStringLiteral("SELECT name, type, sql FROM sqlite_master ORDER BY name"));
    QStringList tabelle;
    while (q.next()) {
        f.Schema << q.value(0).toString() + QLatin1Char('|') + q.value(2).toString();
        if (q.value(1).toString() == QLatin1String("table"))
            tabelle << q.value(0).toString();
    }
    for (const QString &t : tabelle)
        f.Righe[t] = a.Valore(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)).toLongLong();
    f.Versione = a.Valore(QStringLiteral("PRAGMA user_version")).toInt();
    // An UPDATE leaves the row counts as they were, so the amounts are summed as well. Multiplying
    // by 100 keeps the cents in a whole number: 1334.75 becomes 133475.
    f.Righe[QStringLiteral("Ordini: importi")] = a.Valore(QStringLiteral("SELECT SUM(Importo) * 100 FROM Ordini")).toLongLong();
    // SQLite creates and removes the -wal and -shm files as connections come and go, so they would
    // make two equal databases look different.
    for (const QString &n : QDir(a.Cartella()).entryList(QDir::Files))
        if (!n.endsWith(QLatin1String("-wal")) && !n.endsWith(QLatin1String("-shm")))
            f.File << n;
    return f;
}
}  // namespace

TEST(RisultatiNotifiche, AScriptThatWritesIsRefusedAndChangesNothing)
{
    AziendaTile a;
    const QString altro = QDir(a.Cartella()).filePath(QStringLiteral("altro.db"));
    // The SQL is placed inside JSON text, so \\n in this source is the escape \n there, and only
    // the JSON reader turns it into a line break.
    const struct {
        const char *Nome;
        QString SQL;
        bool Dettaglio;  // the statement goes in the detail SQL instead
    } casi[] = {
        {"delete", QStringLiteral("DELETE FROM Ordini"), false},
        {"update", QStringLiteral("UPDATE Ordini SET Importo = 0"), false},
        {"insert", QStringLiteral("INSERT INTO Ordini (Id, Cliente) VALUES (9, 'Nuovo')"), false},
        {"replace", QStringLiteral("REPLACE INTO Ordini (Id, Cliente) VALUES (1, 'Altro')"), false},
        {"drop", QStringLiteral("DROP TABLE Ordini"), false},
        {"create", QStringLiteral("CREATE TABLE Nuova (X INTEGER)"), false},
        {"create temp", QStringLiteral("CREATE TEMP TABLE Copia AS SELECT * FROM Ordini"), false},
        {"attach", QStringLiteral("ATTACH DATABASE '%1' AS altro").arg(altro), false},
        {"pragma user_version", QStringLiteral("PRAGMA user_version = 7"), false},
        {"pragma query_only", QStringLiteral("PRAGMA query_only = OFF"), false},
        {"pragma journal_mode", QStringLiteral("PRAGMA journal_mode = DELETE"), false},
        {"vacuum into", QStringLiteral("VACUUM INTO '%1'").arg(altro), false},
        {"with delete", QStringLiteral("WITH x AS (SELECT Id FROM Ordini) DELETE FROM Ordini WHERE Id IN (SELECT Id FROM x)"), false},
        {"two statements", QStringLiteral("SELECT 1, 2; DELETE FROM Ordini"), false},
        {"delete after a select", QStringLiteral("SELECT COUNT(*), 0 FROM Ordini;\\nDELETE FROM Ordini"), false},
        {"detail delete", QStringLiteral("DELETE FROM Ordini"), true},
    };
    const Fotografia prima = Fotografa(a);
    // One runner for all: a script that could switch the guard off would let the next ones write.
    TNotificationScriptRunner runner;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Nome);
        const QString sql = c.Dettaglio ? QStringLiteral("SELECT 1, 2") : c.SQL;
        TNotificationScript s(QStringLiteral("W"), ScriptOrdini(sql, c.Dettaglio ? QStringLiteral(",\"DetailSQL\":\"%1\"").arg(c.SQL)
                                                                                 : QString()));
        TNotificationScriptResult r(&s);
        runner.Execute(*a.Db, s, r);
        if (c.Dettaglio) {
            // The runner never runs the detail; the dashboard reads it through the same guard.
            EXPECT_EQ(r.FResultState, nrsCompleted);
            TXLetturaProtetta lettura(*a.Db);
            TXQuery q;
            q.UsaDizionario = false;
            try {
                // The query must use the database handed to the callback and not a.Db: the refusal
                // applies to work done through that one.
                lettura.Esegui(c.SQL, [&](TXDatabase &db) {
                    q.SetDatabase(&db);
                    s.InitDetailQuery(q);
                    q.Open();
                });
                ADD_FAILURE() << "il dettaglio che scrive deve essere rifiutato";
            } catch (const EXError &e) {
                EXPECT_EQ(e.Message(), TXLetturaProtetta::MessaggioModificaRifiutata());
            }
            // In the detail case the script itself succeeded and left its cache row. It is removed
            // so that the snapshot below can equal the first one.
            a.Esegui(QStringLiteral("DELETE FROM TileValues"));
        } else {
            EXPECT_EQ(r.FResultState, nrsErrors);
            EXPECT_EQ(r.FValue, QStringLiteral("!!!"));
            // For the cases with a second statement only the error state and mark are required,
            // because they may be refused with a different message.
            if (!QString::fromLatin1(c.Nome).contains(QLatin1String("statement")) &&
                !QString::fromLatin1(c.Nome).contains(QLatin1String("after"))) {
                EXPECT_EQ(r.FMessage, TXLetturaProtetta::MessaggioModificaRifiutata());
            }
        }
        EXPECT_TRUE(Fotografa(a) == prima);
    }
    EXPECT_FALSE(QFileInfo::exists(altro));

    // The same runner still reads, and its cache write still lands.
    TNotificationScript s(QStringLiteral("ORD"), ScriptOrdini());
    TNotificationScriptResult r(&s);
    runner.Execute(*a.Db, s, r);
    EXPECT_EQ(r.FResultState, nrsCompleted);
    EXPECT_EQ(r.FValue, QStringLiteral("2"));
    EXPECT_EQ(a.Valore(QStringLiteral("SELECT COUNT(*) FROM TileValues WHERE IdTile = 'ORD'")).toInt(), 1);
}

// The search returns the first word that changes data, in capitals, or an empty string. It skips
// quoted text, bracketed names and comments, nested ones included, and matches whole words, so
// DeleteFlag does not count. In the EXEC case the DELETE sits inside a literal and EXEC itself is
// reported. An unterminated literal or comment runs to the end of the text.
TEST(RisultatiNotifiche, WordsOfAChangeOutsideLiteralsAndComments)
{
    const struct {
        QString SQL;
        QString Parola;
    } casi[] = {
        {QStringLiteral("SELECT COUNT(*) FROM Clienti"), QString()},
        {QStringLiteral("SELECT 'DELETE FROM X', N'drop' FROM [Update] -- delete\n/* insert /* nested */ exec */"), QString()},
        {QStringLiteral("SELECT \"Into\" FROM T WHERE Nome = 'it''s; DELETE'"), QString()},
        {QStringLiteral("SELECT DeleteFlag, Updated, dbo.IsInserted(1) FROM T"), QString()},
        {QStringLiteral("DECLARE @n int SET @n = 1 SELECT @n"), QString()},
        {QStringLiteral("delete from Accessi"), QStringLiteral("DELETE")},
        {QStringLiteral("SELECT 1\nUPDATE Clienti SET Fido = 0"), QStringLiteral("UPDATE")},
        {QStringLiteral("SELECT * INTO Copia FROM Clienti"), QStringLiteral("INTO")},
        {QStringLiteral("WITH x AS (SELECT 1 a) MERGE T USING x ON 1 = 0 WHEN NOT MATCHED THEN INSERT VALUES (1);"), QStringLiteral("MERGE")},
        {QStringLiteral("EXEC sp_executesql N'DELETE FROM T'"), QStringLiteral("EXEC")},
        {QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT")},
        {QStringLiteral("SELECT 1 /* unterminated"), QString()},
        {QStringLiteral("SELECT 1 'unterminated DELETE"), QString()},
        {QStringLiteral("TRUNCATE TABLE T"), QStringLiteral("TRUNCATE")},
    };
    for (const auto &c : casi)
        EXPECT_EQ(TXLetturaProtetta::ParolaDiModifica(c.SQL), c.Parola) << qPrintable(c.SQL);
}

TEST(RisultatiNotifiche, OnSQLServerTheScriptRunsInATransactionAlwaysRolledBack)
{
    TServerTDSFinto server;
    // Sets the answer for requests containing FROM Ordini: two integer columns and one row with 2
    // and 300.
    server.Risultato(QStringLiteral("FROM Ordini"),
                     {{{QStringLiteral("N"), TServerTDSFinto::tcIntero}, {QStringLiteral("T"), TServerTDSFinto::tcIntero}},
                      {{2, 300}}});
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLServer);
    db.Params().SetValues(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    db.Params().SetValues(QStringLiteral("Port"), QString::number(server.Porta()));
    db.Params().SetValues(QStringLiteral("DataBase"), QStringLiteral("Ditta01"));
    db.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("utente"));
    db.Params().SetValues(QStringLiteral("Password"), QStringLiteral("segreta"));
    db.SetSenzaLavoroSessione(true);
    db.Open();
    // Drops the requests made while opening, so the recorded list begins with the first script's
    // cache read.
    server.AzzeraRegistro();

    TNotificationScriptRunner runner;
    TNotificationScript buono(QStringLiteral("ORD"), ScriptOrdini());
    TNotificationScriptResult r(&buono);
    runner.Execute(db, buono, r);
    EXPECT_EQ(r.FResultState, nrsCompleted) << qPrintable(r.FMessage);
    EXPECT_EQ(r.FValue, QStringLiteral("2"));

    // There is no semicolon between the two statements, which SQL Server accepts. The cache is
    // still read for this id before the script is refused, and that is the last "cache read out"
    // in the expected list.
    TNotificationScript cattivo(QStringLiteral("DEL"), ScriptOrdini(QStringLiteral("SELECT COUNT(*), 0 FROM Ordini\\nDELETE FROM Accessi")));
    TNotificationScriptResult rc(&cattivo);
    runner.Execute(db, cattivo, rc);
    EXPECT_EQ(rc.FResultState, nrsErrors);
    EXPECT_EQ(rc.FMessage, TXLetturaProtetta::MessaggioModificaRifiutata());
    EXPECT_FALSE(db.InTransaction());

    // In order: the cache read outside, the script inside the transaction, the rollback, the cache
    // write outside; the refused script never reaches the server.
    QStringList visti;
    // Reduces each request to a short label, with "in" or "out" for whether it carried a
    // transaction. The first matching branch wins, and requests that match none are left out of
    // the comparison.
    for (const TServerTDSFinto::TRichiesta &q : server.Richieste()) {
        const bool dentro = q.Transazione != QByteArray(8, '\0') && !q.Transazione.isEmpty();
        if (q.Tipo == TServerTDSFinto::trTransazione)
            visti << q.Testo;
        else if (q.Testo.startsWith(QLatin1String("SET IMPLICIT_TRANSACTIONS")))
            visti << q.Testo.mid(4) + (dentro ? QStringLiteral(" in") : QStringLiteral(" out"));
        else if (q.Testo.contains(QLatin1String("INSERT INTO TileValues")))
            visti << QStringLiteral("cache write") + (dentro ? QStringLiteral(" in") : QStringLiteral(" out"));
        else if (q.Testo.contains(QLatin1String("FROM TileValues WHERE")))
            visti << QStringLiteral("cache read") + (dentro ? QStringLiteral(" in") : QStringLiteral(" out"));
        else if (q.Testo.contains(QLatin1String("FROM Ordini")))
            visti << QStringLiteral("script") + (dentro ? QStringLiteral(" in") : QStringLiteral(" out"));
    }
    // Qt's return to autocommit makes the driver roll back the empty transaction it chained.
    EXPECT_EQ(visti, (QStringList{"cache read out", "BEGIN", "IMPLICIT_TRANSACTIONS ON in", "script in", "ROLLBACK",
                                  "BEGIN", "ROLLBACK", "IMPLICIT_TRANSACTIONS OFF out", "cache write out",
                                  "cache read out"}))
        << qPrintable(visti.join(u','));
    // Only the refused script names Accessi, so finding it in no request shows that the refusal
    // came before anything was sent.
    for (const QString &t : server.Testi())
        EXPECT_FALSE(t.contains(QLatin1String("Accessi"))) << qPrintable(t);
}
