/*
 * Follows the tile manager from loading to click: which tiles a user gets and in what order, how
 * the layout is stored, and how results reach the widgets. Most tests fill an AmbienteTiles with
 * tile rows and perhaps a layout, then call InizializzaTiles, which builds the tiles from what is
 * already stored. GetInstance then gives the manager, whose timer, refresh and click methods are
 * called directly. A background run ends through events on this thread, so Attendi comes before
 * its results are read. The handlers and the script date are shared by the program and are put
 * back after use.
 */
#include "ambiente_tiles.h"
#include "attesa.h"

#include "base/errori.h"
#include "data/lettura_protetta.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "shell/tiles/esecuzione_notifiche.h"
#include "shell/tiles/script_notifica.h"
#include "ui/controls/controlli_comuni.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Turns an expected EXError into its text so that it can be compared in one line. An empty result
// means that none was thrown, so a match with a non-empty text also proves the throw; exceptions
// of other types pass through.
QString Messaggio(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

// Six tiles: A, B (module CRMA), C (CRMB), D (module not enabled), E (TipoAccesso 3), F (no choice).
void SeiTile(AmbienteTiles &a)
{
    a.AggiungiTile(QStringLiteral("A"), QStringLiteral("CRMA0001"));
    // The choice is in lower case and the tile still counts as enabled, so rights are matched
    // without regard to case.
    a.AggiungiTile(QStringLiteral("B"), QStringLiteral("crma0002"));
    a.AggiungiTile(QStringLiteral("C"), QStringLiteral("CRMB0001"));
    a.AggiungiTile(QStringLiteral("D"), QStringLiteral("CRMC0001"));
    a.AggiungiTile(QStringLiteral("E"), QStringLiteral("CRMA0003"));
    a.AggiungiTile(QStringLiteral("F"), QString());
}
}  // namespace

TEST(TileManager, LayoutsAndRights)
{
    // In the third case A is both hidden and ordered, and hidden wins. In the fourth the spaces
    // around C are trimmed, Z, E, D and the second C are dropped, b matches B, and A, which is not
    // named, goes last: C B A.
    struct Caso {
        const char *layout;  // null: no row
        const char *attesi;
    } casi[] = {
        {nullptr, "A B C"},
        {"[Ordered]\nB\nA\n", "B A C"},
        {"[Hidden]\nA\n[Ordered]\nB\nA\n", "B C"},
        {"; comment\n[Ordered]\n  C  \nZ\nE\nD\nC\nb\n[Hidden]\n\n", "C B A"},  // unknown, forbidden, duplicate, other case
        {"", "A B C"},
    };
    for (const Caso &c : casi) {
        // A new environment for each case, because a second initialisation is refused while a
        // manager exists.
        AmbienteTiles a;
        SeiTile(a);
        // A null layout leaves the user without a row, an empty one stores an empty row; both must
        // give the default order.
        if (c.layout)
            a.Layout(QString::fromLatin1(c.layout));
        TDMITiles::InizializzaTiles(a.Frame.get(), a.Azienda.Db.get());
        QStringList attesi;
        for (const QString &id : QString::fromLatin1(c.attesi).split(QLatin1Char(' ')))
            attesi << QStringLiteral("Tile ") + id;
        EXPECT_EQ(a.Titoli(), attesi) << (c.layout ? c.layout : "(nessuna riga)");
    }
}

TEST(TileManager, RightsNeedAnAccessRow)
{
    AmbienteTiles a;
    SeiTile(a);
    // With the rows of user 0 gone, the row inserted next for user 5 and CRMB is what still grants
    // access, so just tile C is left of the six.
    a.Azienda.Esegui(QStringLiteral("DELETE FROM Accessi WHERE IdUtente = 0"));
    a.Azienda.Esegui(QStringLiteral("INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES (5, 'CRMB', 2, 0)"));
    TDMITiles::InizializzaTiles(a.Frame.get(), a.Azienda.Db.get());
    EXPECT_EQ(a.Titoli(), QStringList{QStringLiteral("Tile C")});
    TDMITiles *m = TDMITiles::GetInstance();
    // The user's choices are consulted at the time of the call: the tile was enabled at loading
    // and is refused once they are cleared.
    UtenteCorrente().ScelteABL.Clear();
    EXPECT_FALSE(m->TileAbilitata(QStringLiteral("CRMB0001")));  // no longer among the user's choices
}

TEST(TileManager, LayoutIsStoredOnlyInTheUsersRow)
{
    AmbienteTiles a;
    SeiTile(a);
    TDMITiles::InizializzaTiles(a.Frame.get(), a.Azienda.Db.get());
    TDMITiles *m = TDMITiles::GetInstance();
    // The user has no row yet, so the write must fail with a message and not insert one.
    const QString errore = Messaggio([&] { m->WriteTileConfig({QStringLiteral("B")}, {QStringLiteral("A")}); });
    EXPECT_TRUE(errore.contains(QStringLiteral("non è stata salvata"))) << errore;
    EXPECT_EQ(a.Login.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM UtentiDitte")).toInt(), 0);

    // An empty layout creates the row that the next write updates.
    a.Layout(QString());
    m->WriteTileConfig({QStringLiteral("B"), QStringLiteral("A")}, {QStringLiteral("C")});
    EXPECT_EQ(a.Login.ValoreSQL(QStringLiteral("SELECT Posizioni FROM UtentiDitte")).toString(),
              QStringLiteral("[Ordered]\r\nB\r\nA\r\n[Hidden]\r\nC\r\n"));
    QStringList ordine, nascoste;
    m->ReadTileConfig(ordine, nascoste);
    EXPECT_EQ(ordine, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(nascoste, QStringList{QStringLiteral("C")});
    m->ReloadTiles();
    // The reload applies the stored layout: B and A in that order, C hidden, while D, E and F stay
    // out for lack of rights.
    EXPECT_EQ(a.Titoli(), (QStringList{QStringLiteral("Tile B"), QStringLiteral("Tile A")}));
    // The reload starts the timer by itself; AvviaAggiornamentoTile was not called in this test.
    EXPECT_TRUE(m->Timer->isActive());
}

TEST(TileManager, InstanceAndLoadingFailures)
{
    // These calls need a program without a manager, so they come before the environment is set up
    // and a loading is attempted.
    EXPECT_EQ(Messaggio([] { TDMITiles::GetInstance(); }), QStringLiteral("Istanza non inizializzata!"));
    EXPECT_EQ(Messaggio([] { TDMITiles::AvviaAggiornamentoTile(); }), QStringLiteral("Gestione tile non inizializzata!"));
    EXPECT_EQ(Messaggio([] { TDMITiles::InizializzaTiles(nullptr, nullptr); }),
              QStringLiteral("Inizializzazione tile; SQLConnection non impostata!"));

    AmbienteTiles a;
    a.AggiungiTile(QStringLiteral("A"), QStringLiteral("CRMA0001"));
    // Inserted directly so that the script can be text that is not JSON.
    a.Login.ExecuteDirect(QStringLiteral("INSERT INTO Tiles VALUES ('ROTTA', 'x', 2, 'CRMA0002', 'non json')"));
    EXPECT_EQ(Messaggio([&] { TDMITiles::InizializzaTiles(a.Frame.get(), a.Azienda.Db.get()); }),
              QStringLiteral("Script JSon non valido: non json"));
    TDMITiles *m = TDMITiles::GetInstance();
    // One unreadable script stops the whole loading: the instance exists, but it has no tile
    // manager, no tiles (not even the valid A) and no running timer. The calls below check that
    // each entry point reports this state with its own message.
    EXPECT_EQ(m->TileManager(), nullptr);
    EXPECT_EQ(a.Frame->Tiles()->Count(), 0);
    EXPECT_FALSE(m->Timer->isActive());
    EXPECT_EQ(Messaggio([&] { m->ReloadTiles(); }), QStringLiteral("Tile Manager non esistente in fase di reload!"));
    EXPECT_EQ(Messaggio([&] { m->ExecuteTiles(); }), QStringLiteral("Tile Manager non inizializzato!"));
    EXPECT_EQ(Messaggio([&] { TDMITiles::InizializzaTiles(a.Frame.get(), a.Azienda.Db.get()); }),
              QStringLiteral("Gestione tile già inizializzata!"));
}

TEST(TileManager, BackgroundRefreshAndSkippedTick)
{
    AmbienteTiles a;
    a.AggiungiTile(QStringLiteral("A"), QStringLiteral("CRMA0001"), QStringLiteral("'42'"));
    // The third argument goes after SELECT, so this one reads from a table that does not exist and
    // fails when it runs, not when it is loaded.
    a.AggiungiTile(QStringLiteral("B"), QStringLiteral("CRMA0002"), QStringLiteral("1 FROM Inesistente"));
    TDMITiles::InizializzaTiles(a.Frame.get(), a.Azienda.Db.get());
    TDMITiles *m = TDMITiles::GetInstance();
    int completamenti = 0;
    // The manager's own completion handler is kept and called from the counter, since replacing it
    // would lose the work it does when a run ends.
    const auto gestore = m->TileManager()->FOnComplete;
    m->TileManager()->FOnComplete = [&](TNotificationBuilder *b) {
        ++completamenti;
        gestore(b);
    };
    TDMITiles::AvviaAggiornamentoTile();
    EXPECT_TRUE(m->Timer->isActive());
    // In milliseconds: 305 seconds, that is 5 minutes and 5 seconds.
    EXPECT_EQ(m->Timer->interval(), 305000);
    // The run cannot end before this thread delivers its completion: the tick finds it running and
    // neither waits nor starts another.
    ASSERT_TRUE(m->TileManager()->IsRunning());
    m->TimerTimer();
    ASSERT_TRUE(Attendi([&] { return !m->TileManager()->IsRunning(); }));
    // A single completion shows that the tick during the run did not start or queue a second one.
    EXPECT_EQ(completamenti, 1);
    TXTile *t = a.Frame->Tiles()->Tile(0);
    EXPECT_EQ(t->Valore(), QStringLiteral("42"));
    EXPECT_EQ(t->Hint(), QStringLiteral("valore 42"));
    EXPECT_EQ(t->DataOra().size(), 8);  // today: hh:nn:ss
    TXTile *errata = a.Frame->Tiles()->Tile(1);
    // A failing script marks its own tile and puts the error in its hint; the other tile still
    // gets its value.
    EXPECT_EQ(errata->Valore(), QStringLiteral("!!!"));
    EXPECT_TRUE(errata->Hint().contains(QStringLiteral("Inesistente")));
    m->TimerTimer();  // idle: a new run starts
    // Waits for the second completion as well as the end of the run, because the count is raised
    // inside the handler, when the run may not yet be marked as finished.
    ASSERT_TRUE(Attendi([&] { return completamenti == 2 && !m->TileManager()->IsRunning(); }));
}

TEST(TileManager, ResultDatesAndManualRefresh)
{
    AmbienteTiles a;
    a.AggiungiTile(QStringLiteral("A"), QStringLiteral("CRMA0001"), QStringLiteral("'nuovo'"));
    TDMITiles::InizializzaTiles(a.Frame.get(), a.Azienda.Db.get());
    TDMITiles *m = TDMITiles::GetInstance();
    TXTile *t = a.Frame->Tiles()->Tile(0);
    // Fixes the day that counts as today, so the checks do not depend on when the test runs.
    ImpostaOggiScript(QDate(2024, 3, 13));
    TNotificationScriptResult r(nullptr);
    r.FTitle = QStringLiteral("T");
    r.FValue = QStringLiteral("V");
    r.FLastUpdated = DataDaQDateTime(QDateTime(QDate(2024, 3, 12), QTime(14, 5, 9)));
    m->UpdateTile(t, r);
    // A result from the day before shows its date; one from today, just below, shows its time
    // instead.
    EXPECT_EQ(t->DataOra(), QStringLiteral("12/03/2024"));
    r.FLastUpdated = DataDaQDateTime(QDateTime(QDate(2024, 3, 13), QTime(14, 5, 9)));
    m->UpdateTile(t, r);
    EXPECT_EQ(t->DataOra(), QStringLiteral("14:05:09"));
    // Drops the fixed day before the steps that work with the database's current time.
    ImpostaOggiScript(QDate());

    // Within a second of the last write the stored row is shown; an older row runs the script.
    a.Azienda.Esegui(QStringLiteral("INSERT INTO TileValues VALUES ('A', GETDATE(), 'T', 'salvato', 'H')"));
    m->TileRefresh(t);
    EXPECT_EQ(t->Valore(), QStringLiteral("salvato"));
    // Five seconds is beyond the one second in which a stored row is reused, so the script runs
    // and its value replaces the saved one.
    a.Azienda.Esegui(QStringLiteral("UPDATE TileValues SET LastUpdated = DATEADD(s, -5, GETDATE())"));
    m->TileRefresh(t);
    EXPECT_EQ(t->Valore(), QStringLiteral("nuovo"));
    EXPECT_FALSE(m->Timer->isActive());  // the manual refresh leaves the timer alone
}

TEST(TileManager, ClickOpensDetailOrChoice)
{
    AmbienteTiles a;
    a.AggiungiTile(QStringLiteral("A"), QStringLiteral("CRMA0001"), QStringLiteral("1"),
                   QStringLiteral(R"J(,"Params":[{"ParamName":"Chi","ParamType":"Intero","ParamValue":"UTENTE.CODICE"}],"DetailSQL":"SELECT * FROM Ordini WHERE Utente = {Chi}")J"));
    a.AggiungiTile(QStringLiteral("B"), QStringLiteral("CRMA0002"));
    a.AggiungiTile(QStringLiteral("C"), QStringLiteral("CRMA0001"), QStringLiteral("1"),
                   QStringLiteral(R"J(,"DetailSQL":"DELETE FROM Ordini")J"));
    TDMITiles::InizializzaTiles(a.Frame.get(), a.Azienda.Db.get());
    TNotificationScript *dettaglio = nullptr;
    QString sqlDettaglio;
    int righeDettaglio = -1;
    const auto primaDettaglio = TDMITiles::ProcMostraDettaglio;
    // Stands in for the dialog and records what it would receive, so no modal loop starts.
    TDMITiles::ProcMostraDettaglio = [&](QWidget *, TNotificationScript *s, TXQuery *q) {
        dettaglio = s;
        sqlDettaglio = q->SQL().join(QLatin1Char(' ')) + QStringLiteral(" / ") +
                       q->ParamByName(QStringLiteral("Chi"))->Value().toString();
        // Read before the dialog shows, on a connection of its own that cannot write.
        righeDettaglio = q->Active() ? q->RecordCount() : -1;
        EXPECT_NE(q->Database(), a.Azienda.Db.get());
    };
    QStringList scelte;
    const auto primaScelta = ProcSceltaMenu;
    ProcSceltaMenu = [&](const QString &modulo, const QString &scelta) { scelte << modulo + QLatin1Char('/') + scelta; };
    TDMITiles *m = TDMITiles::GetInstance();
    m->TileClick(a.Frame->Tiles()->Tile(0));
    // B has no detail, so the click goes to its menu choice. A and C have choices too, but their
    // detail comes first, which is why the list ends up with B's alone.
    m->TileClick(a.Frame->Tiles()->Tile(1));
    // A detail that writes is refused before any dialog, and the orders stay.
    const int ordini = a.Azienda.Valore(QStringLiteral("SELECT COUNT(*) FROM Ordini")).toInt();
    TNotificationScript *primo = dettaglio;
    // Cleared so that a call of the handler during the next click would be noticed; the first
    // script is put back afterwards for the checks at the end.
    dettaglio = nullptr;
    try {
        m->TileClick(a.Frame->Tiles()->Tile(2));
        // ADD_FAILURE does not leave the test, unlike FAIL, so the handlers replaced above are
        // still put back.
        ADD_FAILURE() << "il dettaglio che scrive deve essere rifiutato";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), TXLetturaProtetta::MessaggioModificaRifiutata());
    }
    EXPECT_EQ(dettaglio, nullptr);
    dettaglio = primo;
    EXPECT_EQ(a.Azienda.Valore(QStringLiteral("SELECT COUNT(*) FROM Ordini")).toInt(), ordini);
    EXPECT_EQ(righeDettaglio, 0);  // user 5 has no orders: the query ran and is open
    // Both handlers are restored before the ASSERT below, which could leave the test early; they
    // refer to its local variables.
    TDMITiles::ProcMostraDettaglio = primaDettaglio;
    ProcSceltaMenu = primaScelta;
    ASSERT_NE(dettaglio, nullptr);
    EXPECT_EQ(dettaglio->FScriptID, QStringLiteral("A"));
    EXPECT_EQ(sqlDettaglio, QStringLiteral("SELECT * FROM Ordini WHERE Utente = :Chi / 5"));
    EXPECT_EQ(scelte, QStringList{QStringLiteral("CRMA/CRMA0002")});
}

TEST(TileManager, AccessQueryTexts)
{
    // The lines are separated by a bare CR: with CR LF the pieces after the first would begin with
    // a line feed and the comparisons would fail.
    const QStringList t = TDMITiles::SQLAccessi(tdbSQLServer).split(QLatin1Char('\r'));
    // Must stop the test on a wrong count, because the indexes below go up to 12.
    ASSERT_EQ(t.size(), 13);
    EXPECT_EQ(t[3], QString());
    EXPECT_EQ(t[8], QStringLiteral("SELECT TOP 1 *"));
    // Descending order puts a row of user 5 before one of user 0, and the one-row limit keeps the
    // first.
    EXPECT_EQ(t[12], QStringLiteral("ORDER BY IdUtente DESC, Programma DESC"));
    // The same limit is written per database: TOP 1 after SELECT for SQL Server, LIMIT 1 at the
    // end for SQLite.
    EXPECT_TRUE(TDMITiles::SQLAccessi(tdbSQLite).endsWith(QStringLiteral("LIMIT 1")));
}
