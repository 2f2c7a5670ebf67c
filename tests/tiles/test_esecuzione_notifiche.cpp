#include "azienda_tile.h"
#include "attesa.h"

#include "base/errori.h"
#include "platform/registro_eventi.h"
#include "shell/tiles/esecuzione_notifiche.h"
#include "shell/tiles/script_notifica.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {
TNotificationScriptResult Esegui(TXDatabase &db, TNotificationScript &s, int intervallo = 300)
{
    TNotificationScriptRunner r;
    r.FValidTimeInterval = intervallo;
    TNotificationScriptResult ris(&s);
    r.Execute(db, s, ris);
    return ris;
}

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
    auto r = Esegui(*a.Db, s);
    EXPECT_EQ(r.FValue, QStringLiteral("V"));
    EXPECT_EQ(r.FTitle, QStringLiteral("Vecchio"));
    EXPECT_EQ(r.FResultState, nrsCompleted);
    EXPECT_EQ(QDateTimeDaData(r.FLastUpdated).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), duecento.left(19));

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
    a.Esegui(QStringLiteral("INSERT INTO TileValues VALUES ('A', '%1', NULL, 'VA', 'HA')").arg(Indietro(100)));
    a.Esegui(QStringLiteral("INSERT INTO TileValues VALUES ('B', '%1', 'TB', 'VB', 'HB')").arg(Indietro(250)));
    TNotificationScript sa(QStringLiteral("A"), ScriptOrdini(QStringLiteral("SELECT 1, 1")));
    TNotificationScript sb(QStringLiteral("B"), ScriptOrdini(QStringLiteral("SELECT 2, 1")));
    TNotificationScript sc(QStringLiteral("C"), ScriptOrdini(QStringLiteral("SELECT 3, 1")));
    TNotificationScriptRunner r;
    const auto esegui = [&](TNotificationScript &s) {
        TNotificationScriptResult ris(&s);
        r.Execute(*a.Db, s, ris);
        EXPECT_EQ(ris.FResultState, nrsCompleted) << ris.FMessage.toStdString();
        return ris;
    };
    const auto ra = esegui(sa);
    EXPECT_EQ(ra.FValue, QStringLiteral("VA"));
    EXPECT_EQ(ra.FTitle, QString());
    EXPECT_EQ(esegui(sb).FValue, QStringLiteral("VB"));
    EXPECT_EQ(esegui(sc).FValue, QStringLiteral("3"));  // no row: run and written
    EXPECT_EQ(esegui(sc).FMessage, QStringLiteral("3 ordini per 1"));  // read back from its row
    r.FValidTimeInterval = 200;
    EXPECT_EQ(esegui(sb).FValue, QStringLiteral("2"));  // now too old
    EXPECT_EQ(esegui(sa).FValue, QStringLiteral("VA"));
}

TEST(RisultatiNotifiche, NoCacheNeitherReadsNorWrites)
{
    AziendaTile a;
    a.Esegui(QStringLiteral("INSERT INTO TileValues VALUES ('ORD', '%1', 'T', 'Vecchio', 'H')").arg(Indietro(1)));
    TNotificationScript s(QStringLiteral("ORD"), ScriptOrdini(QStringLiteral("SELECT 9, 1"), QStringLiteral(",\"NoCache\":true")));
    EXPECT_EQ(Esegui(*a.Db, s).FValue, QStringLiteral("9"));
    EXPECT_EQ(a.Valore(QStringLiteral("SELECT Valore FROM TileValues")).toString(), QStringLiteral("Vecchio"));
}

TEST(RisultatiNotifiche, ErrorResults)
{
    AziendaTile a;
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
        EXPECT_GT(r.FLastUpdated, 0);
    }
    EXPECT_EQ(a.Valore(QStringLiteral("SELECT COUNT(*) FROM TileValues")).toInt(), 0);

    // No rows: empty values; a date value then fails its expansion.
    TNotificationScript vuoto(QStringLiteral("V"), QStringLiteral(R"({"Values":[{"ValueName":"N","ValueType":"Testo"},
        {"ValueName":"Quando","ValueType":"Data"}],"SQL":"SELECT Cliente, Data FROM Ordini WHERE Id = 99",
        "Titolo":"t","Valore":"N","Hint":"{N}"})"));
    const auto r = Esegui(*a.Db, vuoto);
    EXPECT_EQ(r.FResultState, nrsErrors);
    EXPECT_EQ(r.FMessage, QStringLiteral("Impossibile convertire in data il valore \"\""));
}

TEST(RisultatiNotifiche, HostileIdsAndLongTextsStayData)
{
    AziendaTile a;
    const QString id = QStringLiteral("X' OR '1'='1");
    a.Esegui(QStringLiteral("INSERT INTO TileValues VALUES ('ALTRO', '%1', 'T', 'Altrui', 'H')").arg(Indietro(1)));
    const QString lungo(300, QLatin1Char('t'));
    TNotificationScript s(id, ScriptOrdini(QStringLiteral("SELECT 3, 1")));
    s.FTitle = lungo;
    const auto r = Esegui(*a.Db, s);
    EXPECT_EQ(r.FValue, QStringLiteral("3"));  // the other tile's row was not taken
    EXPECT_EQ(a.Valore(QStringLiteral("SELECT LENGTH(Titolo) FROM TileValues WHERE IdTile = 'X'' OR ''1''=''1'")).toInt(), 255);
    EXPECT_EQ(a.Valore(QStringLiteral("SELECT COUNT(*) FROM TileValues")).toInt(), 2);
}

TEST(RisultatiNotifiche, ServerTexts)
{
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
    b.AddScript(QStringLiteral("B"), ScriptOrdini(QStringLiteral("SELECT 1")));
    int completamenti = 0;
    QThread *filo = nullptr;
    QStringList valori;
    b.FOnComplete = [&](TNotificationBuilder *s) {
        ++completamenti;
        filo = QThread::currentThread();
        EXPECT_TRUE(s->IsRunning());
        for (const auto &r : s->ScriptResults())
            valori << r->FValue;
    };
    b.ExecuteAsync();
    EXPECT_TRUE(b.IsRunning());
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
    eventi << QStringLiteral("seconda");
    b.ExecuteAsync();  // delivers the first completion while it waits
    EXPECT_EQ(eventi, (QStringList{QStringLiteral("seconda"), QStringLiteral("fine")}));
    ASSERT_TRUE(Attendi([&] { return !b.IsRunning(); }));
    EXPECT_EQ(eventi.size(), 3);
}

TEST(BuilderNotifiche, EmptyBuilderCompletesFailedConnectionDoesNot)
{
    AziendaTile a;
    TNotificationBuilder vuoto(a.Db.get());
    bool completato = false;
    vuoto.FOnComplete = [&](TNotificationBuilder *s) { completato = s->ScriptResults().empty(); };
    vuoto.ExecuteAsync();
    ASSERT_TRUE(Attendi([&] { return !vuoto.IsRunning(); }));
    EXPECT_TRUE(completato);

    TXDatabase assente;
    assente.SetTipoDataBase(tdbSQLite);
    assente.Params().SetValues(QStringLiteral("Database"), a.Cartella() + QStringLiteral("/manca.db"));
    QStringList registro;
    const TScrittoreEventi prima = ImpostaScrittoreEventi([&](TTipoEvento, const QString &m) { registro << m; });
    TNotificationBuilder b(&assente);
    b.AddScript(QStringLiteral("A"), ScriptOrdini());
    const int connessioni = ZEVSession().Count();
    int completamenti = 0;
    b.FOnComplete = [&](TNotificationBuilder *) { ++completamenti; };
    b.ExecuteAsync();
    b.AttendiFine();
    ImpostaScrittoreEventi(prima);
    EXPECT_FALSE(b.IsRunning());
    EXPECT_EQ(completamenti, 0);
    ASSERT_EQ(registro.size(), 1);
    EXPECT_TRUE(registro[0].contains(QStringLiteral("manca.db"))) << registro[0];
    EXPECT_THROW(b.Execute(), EXError);
    // The worker's connection is gone from the process list.
    EXPECT_EQ(ZEVSession().Count(), connessioni);
}

TEST(BuilderNotifiche, ScriptErrorsAndLookups)
{
    AziendaTile a;
    TNotificationBuilder b(a.Db.get());
    EXPECT_THROW(b.AddScript(QStringLiteral("X"), QStringLiteral("{}")), EXError);
    EXPECT_EQ(b.ScriptCount(), 0);
    QObject tile;
    TNotificationScript *s = b.AddScript(QStringLiteral("A"), ScriptOrdini());
    s->FTileObject = &tile;
    EXPECT_EQ(b.GetScriptByTileObject(&tile), s);
    EXPECT_EQ(b.GetScriptByTileObject(nullptr), nullptr);
    EXPECT_EQ(b.Execute().size(), 1u);
}
