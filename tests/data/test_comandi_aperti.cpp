// Between two events no connection may keep a statement or a transaction open: in WAL mode a
// statement left stepped pins the connection's snapshot, so it no longer sees the other clients'
// rows and its next write fails ("database is locked") once another client has committed.

#include "azienda_prova.h"
#include "base/errori.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/handle_sqlite.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {
// ASSERT_TRUE needs a void function and on failure returns from this helper alone, so the caller
// carries on without the file. The QFile closes, and so flushes, on leaving the scope, before
// anyone reads the text back.
void Scrivi(const QString &file, const QString &testo)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo.toUtf8());
}

// Compared with "" in the checks below, so a failure prints the SQL left open instead of a bare
// false.
std::string Testo(const QStringList &l) { return l.join(QStringLiteral(" | ")).toStdString(); }

// A value that SQLite can only compute as far as the second row: the statement fails mid-read.
const char *const SelectCheFallisceAllaSecondaRiga =
    "SELECT IdCliente, abs(-9223372036854775806 - IdCliente) AS X\n"
    "FROM Clienti ORDER BY IdCliente";

// Two clients of one company file: `a` is the one under test, `b` the other client.
class ComandiApertiProva : public ::testing::Test {
public:  // the cases of a table reach the fixture through a reference
    // A fresh company for each case, with both clients connected to it.
    void NuovaAzienda()
    {
        // Both clients let go of the previous case's file before a new one replaces it. In the
        // first case neither has been opened yet, and Close has to accept that too.
        a.Close();
        b.Close();
        // The counter goes up before it is used, so the first file is azienda1.db and no case
        // inherits rows from another. Padre may be null, which lets the three seed rows stand
        // without a parent. Its foreign key is deferred, so a bad parent gets past the INSERT and
        // is refused at COMMIT.
        file = CreaAziendaDiProva(dir, QStringLiteral(R"(
CREATE TABLE Clienti (
  IdCliente INTEGER NOT NULL PRIMARY KEY,
  Nome VARCHAR(30) COLLATE NOCASE,
  Numero INTEGER NOT NULL DEFAULT 0,
  Padre INTEGER REFERENCES Clienti (IdCliente) DEFERRABLE INITIALLY DEFERRED);
INSERT INTO Clienti (IdCliente, Nome, Numero) VALUES (1, 'Anna', 1), (2, 'Bruno', 2), (3, 'Carla', 3);
)"), QStringLiteral("azienda%1.db").arg(++aziende));
        // Opening a QFile for writing does not create missing folders, so the folder has to exist
        // before the definition is written.
        QDir().mkpath(dir.filePath(QStringLiteral("diz")));
        // Names the same four columns as the CREATE TABLE above, plus a key on IdCliente.
        // WriteOnly truncates, so writing it again for a later case replaces the earlier copy.
        Scrivi(dir.filePath(QStringLiteral("diz/Clienti.deft")),
               QStringLiteral("_VERSIONE_=1\n"
                              "IdCliente=2|0|0|1|0|1|||0|0|0|1|0|||||Cliente\n"
                              "Nome=0|30|0|1|1|0|||0|0|0|0|0|||||Nome\n"
                              "Numero=2|0|0|1|1|0|||0|0|0|0|0||+++|||Numero\n"
                              "Padre=2|0|0|1|1|0|||0|0|0|0|0|||||Padre\n"
                              "KEY.1=U;IdCliente\n"));
        // The name decides which client is tested: Lookup, Query and Tabella below find their
        // connection through "Azienda", so they all read through `a`.
        Apri(a, QStringLiteral("Azienda"));
        Apri(b, QStringLiteral("AltroClient"));
    }

    // Type, dictionary folder and file are all set before Open, because a connected database no
    // longer accepts a new type. That is why NuovaAzienda closes both clients first.
    void Apri(TXDatabase &db, const QString &nome)
    {
        db.SetDatabaseName(nome);
        db.SetTipoDataBase(tdbSQLite);
        db.SetPathDizionario(dir.filePath(QStringLiteral("diz")));
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
    }

    // The other client commits a row; `a` must then write and see that row.
    void VerificaCheASiaLibera()
    {
        // This insert has to come before the write by `a`. Without a newer commit in the file, a
        // snapshot still pinned by `a` would do no harm and the leak would go unnoticed. Id 100
        // stays clear of the ids the cases use.
        EXPECT_NO_THROW(b.ExecuteDirect(QStringLiteral("INSERT INTO Clienti (IdCliente, Nome) VALUES (100, 'Nuovo')")));
        EXPECT_NO_THROW(a.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Nome = 'Anna B.' WHERE IdCliente = 1")));
        // A count of 1 shows that `a` reads from a fresh snapshot; a pinned one would still give
        // 0.
        EXPECT_EQ(a.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE IdCliente = 100")).toInt(), 1);
    }

    // The reference is taken before the pointer is moved. It stays valid when `vivi` grows, since
    // the vector moves the pointers and not the datasets on the heap. The dataset then lives until
    // `vivi` is cleared, so it is still alive when the checks run.
    template <class T> T &Tieni(std::unique_ptr<T> ds)
    {
        T &r = *ds;
        vivi.push_back(std::move(ds));
        return r;
    }

    // Returned configured but not opened, so a case can try Locate or Lookup on a closed table as
    // well as Open.
    TXlkTable &Lookup()
    {
        auto lk = std::make_unique<TXlkTable>();
        lk->SetDatabaseName(QStringLiteral("Azienda"));
        lk->SetTableName(QStringLiteral("Clienti"));
        return Tieni(std::move(lk));
    }

    // Bound to `a` by pointer, unlike the lookup, query and table helpers, which go through the
    // database name.
    TXSQLDataSet &Lettore(const QString &sql)
    {
        auto ds = std::make_unique<TXSQLDataSet>();
        ds->SetSQLConnection(&a);
        ds->SetCommandText(sql);
        return Tieni(std::move(ds));
    }

    TXQuery &Query(const QString &sql)
    {
        auto q = std::make_unique<TXQuery>();
        q->SetDatabaseName(QStringLiteral("Azienda"));
        q->SetSQL(sql);
        return Tieni(std::move(q));
    }

    // A new dataset at each call: a case that needs the same table twice must keep the reference.
    TXTable &Tabella()
    {
        auto t = std::make_unique<TXTable>();
        t->SetDatabaseName(QStringLiteral("Azienda"));
        t->SetTableName(QStringLiteral("Clienti"));
        return Tieni(std::move(t));
    }

    // Declared first and so destroyed last: the folder is removed after both connections have
    // gone.
    QTemporaryDir dir;
    QString file;
    int aziende = 0;
    // Both connections come before `vivi`, and members are destroyed in reverse order, so the
    // datasets go before the connections they read from.
    TXDatabase a;
    TXDatabase b;
    // What the read paths leave open, as a form keeps its datasets between events.
    std::vector<std::unique_ptr<TDataSet>> vivi;
    UiScriptata ui;
};

// One row of a case table. The action receives the fixture as an argument, so most lambdas need no
// capture, and whatever it hands to Tieni outlives the call.
struct TPercorso {
    const char *nome;
    std::function<void(ComandiApertiProva &)> leggi;
};
}  // namespace

// Follows one SELECT from its first row to its end, then a transaction, and checks what
// ComandiAperti reports at each stage.
TEST(ComandiAperti, UnComandoLasciatoAMetaEDenunciatoFinoAllaFine)
{
    QTemporaryDir dir;
    const QString file = CreaAziendaDiProva(dir, QStringLiteral("CREATE TABLE T (N INTEGER); INSERT INTO T VALUES (1), (2);"));
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
    EXPECT_TRUE(db.ComandiAperti().isEmpty());
    {
        QSqlQuery q = db.Esegui(QStringLiteral("SELECT N FROM T ORDER BY N"));
        ASSERT_TRUE(q.next());
        // One row of two has been read, so the statement is stepped but not finished and is listed
        // by its SQL text.
        EXPECT_EQ(db.ComandiAperti(), QStringList{QStringLiteral("SELECT N FROM T ORDER BY N")});
        // The list that spans connections puts the object's name before the SQL, so the connection
        // needs a name before that check.
        db.setObjectName(QStringLiteral("Prova"));
        EXPECT_TRUE(ComandiApertiConnessioni().contains(QStringLiteral("Prova: SELECT N FROM T ORDER BY N")));
        ASSERT_TRUE(q.next());
        // The third call finds no row. Reaching the end is enough to free the connection: `q` is
        // still alive when the next line expects an empty list.
        EXPECT_FALSE(q.next());
        EXPECT_TRUE(db.ComandiAperti().isEmpty());
    }
    db.StartTransaction();
    // No statement is stepped here; the open transaction alone gives this fixed entry.
    EXPECT_EQ(db.ComandiAperti(), QStringList{QStringLiteral("transazione aperta")});
    db.Rollback();
    // A transaction begun behind the connection's back (its guard against plain BEGINs taken
    // away) is seen too.
    sqlite3_set_authorizer(HandleSQLite(db.Connessione()), nullptr, nullptr);
    // This BEGIN does not pass through StartTransaction, so the entry expected below has to come
    // from the state of SQLite itself and not from a flag kept by TXDatabase.
    ASSERT_TRUE(QSqlQuery(db.Connessione()).exec(QStringLiteral("BEGIN")));
    EXPECT_EQ(db.ComandiAperti(), QStringList{QStringLiteral("transazione aperta")});
    ASSERT_TRUE(QSqlQuery(db.Connessione()).exec(QStringLiteral("ROLLBACK")));
    EXPECT_TRUE(db.ComandiAperti().isEmpty());
}

// Leaves a statement half read on a second thread and checks that the list built on this thread
// does not mention it.
TEST(ComandiAperti, LeConnessioniDiUnAltroThreadNonSiLeggono)
{
    QTemporaryDir dir;
    const QString file = CreaAziendaDiProva(dir, QStringLiteral("CREATE TABLE T (N INTEGER); INSERT INTO T VALUES (1), (2);"));
    // Both start at zero. `aMeta` tells this thread that the reading is halfway; `finito` keeps
    // the other thread, and its statement, in place until the check is done.
    QSemaphore aMeta, finito;
    QStringList visti;
    std::unique_ptr<QThread> altro(QThread::create([&] {
        // Created inside the thread because Qt allows a SQL connection to be used only by the
        // thread that made it.
        TXDatabase db;
        db.setObjectName(QStringLiteral("DelThread"));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
        QSqlQuery q = db.Esegui(QStringLiteral("SELECT N FROM T"));
        q.next();
        // Written before aMeta.release() and read after aMeta.acquire(), so the two threads never
        // touch the list at the same time.
        visti = db.ComandiAperti();
        aMeta.release();
        finito.acquire();
    }));
    altro->start();
    aMeta.acquire();
    // Proves that the statement really was open, or the next check would pass for the wrong
    // reason. An ASSERT would return here with the thread still waiting on `finito`, and
    // destroying a running QThread aborts the program.
    EXPECT_EQ(visti.size(), 1);
    EXPECT_FALSE(ComandiApertiConnessioni().join(QLatin1Char('\n')).contains(QStringLiteral("DelThread")));
    finito.release();
    // The lambda holds the locals of this test by reference, so the thread must end before they go
    // out of scope.
    altro->wait();
}

// Every way the data layer reads: once it has what it needs, nothing stays open on the connection.
TEST_F(ComandiApertiProva, OgniLetturaLasciaLaConnessioneLibera)
{
    // Each action performs its reading and leaves its dataset alive in `vivi`. The order of the
    // rows has no effect, since the loop builds a new company for each.
    const TPercorso percorsi[] = {
        {"ricerca di un lookup", [](ComandiApertiProva &p) { EXPECT_TRUE(p.Lookup().Locate(QStringLiteral("IdCliente"), 1, {})); }},
        {"lookup aperto sulla tabella", [](ComandiApertiProva &p) { p.Lookup().Open(); }},
        {"valore di un lookup",
         [](ComandiApertiProva &p) {
             EXPECT_EQ(p.Lookup().Lookup(QStringLiteral("IdCliente"), 2, QStringLiteral("Nome")).toString(),
                       QStringLiteral("Bruno"));
         }},
        {"lettore alla prima riga",
         [](ComandiApertiProva &p) {
             // Stays on the first of three rows, with two still to come: a reader that fetched on
             // demand would hold its statement here.
             TXSQLDataSet &ds = p.Lettore(QStringLiteral("SELECT * FROM Clienti ORDER BY IdCliente"));
             ds.Open();
             EXPECT_EQ(ds.FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("Anna"));
         }},
        {"lettore a metà",
         [](ComandiApertiProva &p) {
             TXSQLDataSet &ds = p.Lettore(QStringLiteral("SELECT * FROM Clienti ORDER BY IdCliente"));
             ds.Open();
             ds.Next();
             EXPECT_EQ(ds.FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("Bruno"));
         }},
        {"lettore di una riga",
         [](ComandiApertiProva &p) {
             TXSQLDataSet &ds = p.Lettore(QStringLiteral("SELECT Nome FROM Clienti WHERE IdCliente = :Id"));
             ds.Params.ParamByName(QStringLiteral("Id")).SetAsInteger(3);
             ds.Open();
             EXPECT_EQ(ds.Fields().first()->AsString(), QStringLiteral("Carla"));
         }},
        {"conteggio di un lettore",
         [](ComandiApertiProva &p) { EXPECT_EQ(p.Lettore(QStringLiteral("SELECT * FROM Clienti")).XRecordCount(), 3); }},
        {"indici della tabella",
         [](ComandiApertiProva &p) {
             // There is no SQL text here: the index list has to come from the table name alone.
             TXSQLDataSet &ds = p.Lettore(QString());
             ds.FTableName = QStringLiteral("Clienti");
             EXPECT_FALSE(ds.IndiciTabella().isEmpty());
         }},
        {"query aperta",
         [](ComandiApertiProva &p) {
             TXQuery &q = p.Query(QStringLiteral("SELECT * FROM Clienti ORDER BY IdCliente"));
             q.Open();
             EXPECT_EQ(q.XGetRecordCount(), 3);
         }},
        {"tabella aperta e scorsa",
         [](ComandiApertiProva &p) {
             TXTable &t = p.Tabella();
             t.Open();
             t.Next();
             EXPECT_TRUE(t.Locate(QStringLiteral("IdCliente"), 3, {}));
         }},
        {"tabella modificata",
         [](ComandiApertiProva &p) {
             // Goes through the whole cycle of search, edit and save, so the connection must be
             // free after the write as well as after the reads.
             TXTable &t = p.Tabella();
             t.Open();
             ASSERT_TRUE(t.Locate(QStringLiteral("IdCliente"), 2, {}));
             t.Edit();
             t.FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("Bruna"));
             t.Post();
         }},
        {"tabella cliente cercata",
         [](ComandiApertiProva &p) {
             auto t = std::make_unique<TXClientTable>();
             t->SetDBConnection(&p.a);
             t->SetXTableName(QStringLiteral("Clienti"));
             EXPECT_TRUE(p.Tieni(std::move(t)).Locate(QStringLiteral("IdCliente"), 2, {}));
         }},
        {"valore di un comando", [](ComandiApertiProva &p) { EXPECT_EQ(p.a.ValoreSQL(QStringLiteral("SELECT IdCliente FROM Clienti ORDER BY 1")).toInt(), 1); }},
        {"contatori",
         [](ComandiApertiProva &p) {
             // The seed rows end at IdCliente 3, so the next number handed out is 4.
             EXPECT_TRUE(p.a.CheckContatoreTabella(QStringLiteral("Clienti")));
             EXPECT_EQ(p.a.GetContatore(QStringLiteral("Clienti")), 4);
         }},
        {"prenotazione", [](ComandiApertiProva &p) { EXPECT_TRUE(p.a.Prenota(QStringLiteral("Clienti"), QString(), QStringLiteral("1"))); }},
        {"elenco di tabelle e colonne",
         [](ComandiApertiProva &p) {
             // The same list goes through both calls. Ending with 4 entries, the columns of
             // Clienti, shows that GetFieldNames replaces what GetFileNames put there; appending
             // would give at least 5.
             QStringList l;
             p.a.GetFileNames(l);
             p.a.GetFieldNames(QStringLiteral("Clienti"), l);
             EXPECT_EQ(l.size(), 4);
         }},
    };
    for (const TPercorso &percorso : percorsi) {
        // A failure in the shared checks below would otherwise not say which row of the table
        // caused it.
        SCOPED_TRACE(percorso.nome);
        NuovaAzienda();
        percorso.leggi(*this);
        // Must run before vivi.clear(): destroying the dataset would also destroy its statement
        // and hide the leak.
        EXPECT_EQ(Testo(a.ComandiAperti()), "");
        VerificaCheASiaLibera();
        // Takes in both clients, and comes after the writes, so those must leave nothing open
        // either.
        EXPECT_EQ(Testo(ComandiApertiConnessioni()), "");
        vivi.clear();
    }
}

// An error halfway through a reading, or thrown by the caller's handler, leaves nothing open either.
TEST_F(ComandiApertiProva, UnErroreNonLasciaNullaAperto)
{
    // For IdCliente 1 the argument is -9223372036854775807, whose absolute value is the largest
    // 64-bit integer. For 2 it is -9223372036854775808, whose absolute value does not fit, and
    // SQLite raises an integer overflow after one row has been delivered.
    const QString fallisce = QString::fromLatin1(SelectCheFallisceAllaSecondaRiga);
    const TPercorso percorsi[] = {
        {"lettore che fallisce a metà", [&](ComandiApertiProva &p) { EXPECT_THROW(p.Lettore(fallisce).Open(), EDatabaseError); }},
        {"query che fallisce a metà", [&](ComandiApertiProva &p) { EXPECT_THROW(p.Query(fallisce).Open(), EDatabaseError); }},
        {"gestore di un lookup che fallisce",
         [](ComandiApertiProva &p) {
             TXlkTable &lk = p.Lookup();
             // The exception leaves through Locate itself, so the clean-up cannot depend on Locate
             // reaching its last line.
             lk.AfterScroll = [](TDataSet *) { throw EXError(QStringLiteral("dal gestore")); };
             EXPECT_THROW(lk.Locate(QStringLiteral("IdCliente"), 1, {}), EXError);
         }},
        {"gestore di un lettore che fallisce all'apertura",
         [](ComandiApertiProva &p) {
             TXSQLDataSet &ds = p.Lettore(QStringLiteral("SELECT * FROM Clienti"));
             ds.AfterOpen = [](TDataSet *) { throw EXError(QStringLiteral("dal gestore")); };
             EXPECT_THROW(ds.Open(), EXError);
         }},
        {"salvataggio rifiutato",
         [](ComandiApertiProva &p) {
             TXTable &t = p.Tabella();
             t.Open();
             t.Append();
             t.FieldByName(QStringLiteral("IdCliente"))->SetAsInteger(1);  // already there
             t.FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("Doppio"));
             EXPECT_ANY_THROW(t.Post());
             // The refused row is still being edited after the failed Post; Cancel drops it while
             // the dataset stays open for the checks.
             t.Cancel();
         }},
        {"modifiche applicate insieme e rifiutate",
         [](ComandiApertiProva &p) {
             TXTable &t = p.Tabella();
             t.Open();
             t.Append();
             t.FieldByName(QStringLiteral("IdCliente"))->SetAsInteger(2);
             // The appended row is handed over without a Post, and it repeats id 2, so the refusal
             // comes from inside the joint save.
             EXPECT_ANY_THROW(p.a.ApplicaModifiche({&t}));
         }},
        {"tabella da aggiornare non trovata",
         [](ComandiApertiProva &p) {
             auto ds = std::make_unique<TXDataSet>();
             ds->SetDatabase(&p.a);
             ds->SetCommandText(QStringLiteral("SELECT * FROM Clienti"));
             // An empty table name leaves the update without a target. Post succeeds because it
             // changes just the dataset; the error comes when ApplyUpdates has to write.
             ds->OnGetTableName = [](TXDataSet *, QString &tabella) { tabella.clear(); };
             TXDataSet &d = p.Tieni(std::move(ds));
             d.Open();
             d.Edit();
             d.FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("Altro"));
             d.Post();
             EXPECT_THROW(d.ApplyUpdates(0), EDatabaseError);
         }},
        // A deferred constraint fails at COMMIT, which leaves SQLite's transaction open.
        {"conferma rifiutata di una tabella",
         [](ComandiApertiProva &p) {
             TXTable &t = p.Tabella();
             t.Open();
             p.a.ExecuteDirect(QStringLiteral("PRAGMA foreign_keys = ON"));
             t.Append();
             t.FieldByName(QStringLiteral("IdCliente"))->SetAsInteger(9);
             // No row has id 77. The insert of row 9 passes, and the missing parent is found at
             // COMMIT.
             t.FieldByName(QStringLiteral("Padre"))->SetAsInteger(77);
             EXPECT_ANY_THROW(t.Post());
             t.Cancel();
         }},
        {"conferma rifiutata di una tabella cliente",
         [](ComandiApertiProva &p) {
             auto t = std::make_unique<TXClientTable>();
             t->SetDBConnection(&p.a);
             t->SetXTableName(QStringLiteral("Clienti"));
             TXClientTable &c = p.Tieni(std::move(t));
             // Here an existing row is changed, so the same refusal at COMMIT is reached through
             // an UPDATE of row 2.
             ASSERT_TRUE(c.Locate(QStringLiteral("IdCliente"), 2, {}));
             p.a.ExecuteDirect(QStringLiteral("PRAGMA foreign_keys = ON"));
             c.Edit();
             c.FieldByName(QStringLiteral("Padre"))->SetAsInteger(77);
             EXPECT_ANY_THROW(c.Post());
             c.Cancel();
         }},
        {"script che fallisce",
         [](ComandiApertiProva &p) {
             // The first statement succeeds and the second names a missing table, so the failure
             // arrives with work already done in the script.
             EXPECT_THROW(EseguiScriptSQL(p.a, QStringLiteral("UPDATE Clienti SET Nome = 'x'; INSERT INTO Nessuna VALUES (1);")),
                          EDatabaseError);
         }},
    };
    for (const TPercorso &percorso : percorsi) {
        SCOPED_TRACE(percorso.nome);
        NuovaAzienda();
        percorso.leggi(*this);
        EXPECT_EQ(Testo(a.ComandiAperti()), "");
        VerificaCheASiaLibera();
        vivi.clear();
    }
}

// A series of readings held under one transaction sees one snapshot, and leaves the connection as
// free as any reading once the hold ends, also when the connection closed meanwhile.
TEST_F(ComandiApertiProva, UnaLetturaUnicaVedeUnaFotografiaEPoiLasciaLibero)
{
    NuovaAzienda();
    const QString conta = QStringLiteral("SELECT COUNT(*) FROM Clienti");
    // Lives across all the holds below, including the closing and reopening of `a`, so one object
    // has to serve every phase.
    TLetturaUnicaSQLite lettura;
    {
        // The hold lasts as long as this guard, which is why each phase has its own block.
        // Tenuta() tells whether this call is the one that took the hold.
        const TLetturaUnicaSQLite::TTenuta tenuta = lettura.Tieni(&a);
        ASSERT_TRUE(tenuta.Tenuta());
        // A second request while held gets an empty guard. Its immediate destruction must not end
        // the outer hold, which the repeated count of 3 below confirms.
        EXPECT_FALSE(lettura.Tieni(&a).Tenuta());
        EXPECT_EQ(a.ValoreSQL(conta).toInt(), 3);
        // In WAL mode a reader does not block a writer, so `b` commits row 50 while `a` keeps
        // counting 3.
        b.ExecuteDirect(QStringLiteral("INSERT INTO Clienti (IdCliente, Nome) VALUES (50, 'Altro')"));
        EXPECT_EQ(a.ValoreSQL(conta).toInt(), 3);
    }
    EXPECT_EQ(Testo(a.ComandiAperti()), "");
    EXPECT_EQ(a.ValoreSQL(conta).toInt(), 4);
    // Adds row 100, bringing the table to 5 rows.
    VerificaCheASiaLibera();

    // Inside a transaction the locks are held already.
    a.StartTransaction();
    EXPECT_FALSE(lettura.Tieni(&a).Tenuta());
    a.Rollback();

    // The connection finalizes the statement before it closes its handle; once open again the
    // statement is made anew.
    {
        const TLetturaUnicaSQLite::TTenuta tenuta = lettura.Tieni(&a);
        ASSERT_TRUE(tenuta.Tenuta());
        // The guard is destroyed after this, on a connection already closed, and must cope with
        // it.
        a.Close();
    }
    EXPECT_FALSE(lettura.Tieni(&a).Tenuta());
    a.Open();
    {
        const TLetturaUnicaSQLite::TTenuta tenuta = lettura.Tieni(&a);
        EXPECT_TRUE(tenuta.Tenuta());
    }
    EXPECT_EQ(Testo(a.ComandiAperti()), "");
    b.ExecuteDirect(QStringLiteral("INSERT INTO Clienti (IdCliente, Nome) VALUES (51, 'Ultimo')"));
    // Three seed rows plus 50, 100 and 51 make 6.
    EXPECT_EQ(a.ValoreSQL(conta).toInt(), 6);
}

// The statements the connection keeps prepared are reset after every use, follow a change of the
// schema made by another client (a "*" then standing for one more column), and go with the
// connection's closing.
TEST(ComandiAperti, LeIstruzioniTenuteNonRestanoAperte)
{
    QTemporaryDir dir;
    const QString file = CreaAziendaDiProva(dir, QStringLiteral("CREATE TABLE T (N INTEGER); INSERT INTO T VALUES (1), (2);"));
    TXDatabase a, b;
    for (TXDatabase *db : {&a, &b}) {
        db->SetTipoDataBase(tdbSQLite);
        db->Params().SetValues(QStringLiteral("Database"), file);
        db->Open();
    }
    // One query names its column and the other uses "*", because a new column changes the result
    // of the second alone.
    const QString nominata = QStringLiteral("SELECT N FROM T WHERE N = ?");
    const QString tutte = QStringLiteral("SELECT * FROM T WHERE N = ?");
    EXPECT_EQ(a.PrimaRiga(nominata, {1}), QVariantList{1});
    EXPECT_EQ(a.PrimaRiga(tutte, {1}), QVariantList{1});
    EXPECT_TRUE(a.ComandiAperti().isEmpty());
    // No row has N = 5, and that gives an empty list, not a list holding a null.
    EXPECT_TRUE(a.PrimaRiga(nominata, {5}).isEmpty());
    // The values bind in the order of the marks: 10 is added where N is 2, so that row becomes 12
    // and one row is reported as changed.
    EXPECT_EQ(a.ExecuteDirect(QStringLiteral("UPDATE T SET N = N + ? WHERE N = ?"), {10, 2}), 1);
    EXPECT_TRUE(a.ComandiAperti().isEmpty());
    QStringList colonne;
    a.GetFieldNames(QStringLiteral("T"), colonne);
    EXPECT_EQ(colonne, QStringList{QStringLiteral("N")});

    // The change comes from the other client, so `a` learns of it only when it next uses the
    // statements it prepared against the old schema.
    b.ExecuteDirect(QStringLiteral("ALTER TABLE T ADD COLUMN M INTEGER DEFAULT 7"));
    a.GetFieldNames(QStringLiteral("T"), colonne);
    EXPECT_EQ(colonne, (QStringList{QStringLiteral("N"), QStringLiteral("M")}));
    EXPECT_EQ(a.PrimaRiga(nominata, {12}), QVariantList{12});
    // The "*" now yields N and M, and M takes its default of 7 for rows that were there before.
    EXPECT_EQ(a.PrimaRiga(tutte, {12}), (QVariantList{12, 7}));

    a.Close();
    a.Open();
    // The same text works after reopening, so nothing tied to the closed handle is used again.
    EXPECT_EQ(a.PrimaRiga(nominata, {1}), QVariantList{1});
    EXPECT_TRUE(a.ComandiAperti().isEmpty());
}
