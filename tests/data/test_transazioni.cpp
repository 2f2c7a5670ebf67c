// Two clients of one company file and the transaction of a connection: the engine's own state
// against the connection's flag, a commit refused because another program holds the file, a
// rollback the engine does not carry out, a transaction begun behind the connection's back; and
// the saves of two users on one record, which must never silently overwrite each other.

#include "azienda_prova.h"
#include "base/errori.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/handle_sqlite.h"
#include "data/query.h"
#include "data/tabella.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

// A third program on the company file, through SQLite alone: it takes the locks a test needs.
class AltroProgramma {
public:
    explicit AltroProgramma(const QString &file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &FDb, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(FDb, 5000);
    }
    ~AltroProgramma()
    {
        sqlite3_finalize(FLettura);
        sqlite3_close(FDb);
    }
    int Esegui(const char *sql) { return sqlite3_exec(FDb, sql, nullptr, nullptr, nullptr); }
    // A read kept open: on a file without WAL it holds a shared lock, which no commit can pass.
    void TieniLettura()
    {
        Esegui("BEGIN");
        sqlite3_prepare_v2(FDb, "SELECT Nome FROM Clienti", -1, &FLettura, nullptr);
        sqlite3_step(FLettura);
    }
    void Rilascia()
    {
        sqlite3_finalize(FLettura);
        FLettura = nullptr;
        Esegui("COMMIT");
    }
    QString Nome(int id)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(FDb, "SELECT IFNULL(Nome, '<null>') FROM Clienti WHERE IdCliente = ?", -1, &s, nullptr);
        sqlite3_bind_int(s, 1, id);
        QString nome = sqlite3_step(s) == SQLITE_ROW
                           ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)))
                           : QStringLiteral("<nessuna riga>");
        sqlite3_finalize(s);
        return nome;
    }

private:
    sqlite3 *FDb = nullptr;
    sqlite3_stmt *FLettura = nullptr;
};

class Transazioni : public ::testing::Test {
protected:
    void SetUp() override { NuovaAzienda(); }

    // A fresh company, with both clients connected to it.
    void NuovaAzienda()
    {
        a.Close();
        b.Close();
        file = CreaAziendaDiProva(dir, QStringLiteral(R"(
CREATE TABLE Clienti (
  IdCliente INTEGER NOT NULL PRIMARY KEY,
  Nome VARCHAR(30) COLLATE NOCASE,
  Indirizzo VARCHAR(40) COLLATE NOCASE,
  Fido FLOAT);
INSERT INTO Clienti (IdCliente, Nome, Indirizzo, Fido) VALUES (1, 'Anna', 'Via Uno', 1.5), (2, NULL, 'Via Due', 2.5),
  (3, 'Carla', 'Via Tre', 3.5);
)"), QStringLiteral("azienda%1.db").arg(++aziende));
        QDir().mkpath(dir.filePath(QStringLiteral("diz")));
        QFile f(dir.filePath(QStringLiteral("diz/Clienti.deft")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("_VERSIONE_=1\n"
                "IdCliente=2|0|0|1|0|1|||0|0|0|1|0|||||Cliente\n"
                "Nome=0|30|0|1|1|0|||0|0|0|0|0|||||Nome\n"
                "Indirizzo=0|40|0|1|1|0|||0|0|0|0|0|||||Indirizzo\n"
                "Fido=5|0|2|1|1|0|||0|0|0|0|0|||||Fido\n"
                "KEY.1=U;IdCliente\n");
        f.close();
        Apri(a, QStringLiteral("Azienda"));
        Apri(b, QStringLiteral("AltroClient"));
    }

    void Apri(TXDatabase &db, const QString &nome)
    {
        db.SetDatabaseName(nome);
        db.SetTipoDataBase(tdbSQLite);
        db.SetPathDizionario(dir.filePath(QStringLiteral("diz")));
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
    }

    std::unique_ptr<TXTable> Tabella(TXDatabase &db, int id)
    {
        auto t = std::make_unique<TXTable>();
        t->SetDatabaseName(db.DatabaseName());
        t->SetTableName(QStringLiteral("Clienti"));
        t->Open();
        EXPECT_TRUE(t->Locate(QStringLiteral("IdCliente"), id, {}));
        return t;
    }

    QString Nome(TXDatabase &db, int id)
    {
        return db.ValoreSQL(QStringLiteral("SELECT IFNULL(Nome, '<null>') FROM Clienti WHERE IdCliente = %1").arg(id))
            .toString();
    }

    // The file leaves WAL, so that a reader of another program holds back a commit.
    void SenzaWAL()
    {
        b.Close();
        a.ExecuteDirect(QStringLiteral("PRAGMA journal_mode=DELETE"));
        ASSERT_EQ(a.ValoreSQL(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    }

    QTemporaryDir dir;
    QString file;
    int aziende = 0;
    TXDatabase a;
    TXDatabase b;
    UiScriptata ui;
};

int NegaRollback(void *, int azione, const char *primo, const char *, const char *, const char *)
{
    return azione == SQLITE_TRANSACTION && qstrcmp(primo, "ROLLBACK") == 0 ? SQLITE_DENY : SQLITE_OK;
}

}  // namespace

// A transaction statement sent as plain SQL would open a transaction the connection does not know
// of: every later statement of this client would run in it, unseen by the others and lost at a
// crash. It is refused, whatever path it takes; a BEGIN the connection finds already open (made
// here by taking the guard away) is an error and is undone.
TEST_F(Transazioni, UnaTransazioneNonApertaDallaConnessioneNonPassaMai)
{
    for (const char *sql : {"BEGIN", "BEGIN IMMEDIATE", "begin transaction", "COMMIT", "SAVEPOINT x"}) {
        SCOPED_TRACE(sql);
        try {
            a.ExecuteDirect(QLatin1String(sql));
            ADD_FAILURE() << "accettato";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Comando rifiutato: una transazione si apre e si chiude "
                                                              "solo attraverso la connessione")))
                << e.Message().toStdString();
        }
        EXPECT_FALSE(a.InTransaction());
    }
    QSqlQuery grezza(a.Connessione());
    EXPECT_FALSE(grezza.exec(QStringLiteral("BEGIN")));
    TXQuery q;
    q.SetDatabase(&a);
    q.SetSQL(QStringList{QStringLiteral("BEGIN")});
    EXPECT_THROW(q.ExecSQL(), EDatabaseError);
    EXPECT_FALSE(a.InTransaction());

    // Behind the guard's back: the engine's state counts, and nothing nests into it.
    sqlite3_set_authorizer(HandleSQLite(a.Connessione()), nullptr, nullptr);
    ASSERT_TRUE(QSqlQuery(a.Connessione()).exec(QStringLiteral("BEGIN")));
    QSqlQuery(a.Connessione()).exec(QStringLiteral("UPDATE Clienti SET Nome = 'Nascosto' WHERE IdCliente = 1"));
    EXPECT_TRUE(a.InTransaction());
    EXPECT_TRUE(a.ComandiAperti().contains(QStringLiteral("transazione aperta")));
    try {
        a.StartTransaction();
        ADD_FAILURE() << "annidata";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("dentro una transazione non aperta dal programma")))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(a.InTransaction());
    EXPECT_EQ(Nome(b, 1), QStringLiteral("Anna"));
    // The connection works as before, and what it saves the other client sees.
    a.StartTransaction();
    a.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Nome = 'Anna B.' WHERE IdCliente = 1"));
    a.Commit();
    EXPECT_EQ(Nome(b, 1), QStringLiteral("Anna B."));
    EXPECT_TRUE(a.ComandiAperti().isEmpty());
}

// The events' check: a transaction left open is named and rolled back.
TEST_F(Transazioni, UnaTransazioneLasciataApertaSiVedeESiAnnulla)
{
    EXPECT_TRUE(TransazioniAperteConnessioni(false).isEmpty());
    a.StartTransaction();
    a.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Nome = 'Lasciato' WHERE IdCliente = 1"));
    EXPECT_EQ(TransazioniAperteConnessioni(false), QStringList{QStringLiteral("Azienda")});
    EXPECT_EQ(TransazioniAperteConnessioni(true), QStringList{QStringLiteral("Azienda")});
    EXPECT_FALSE(a.InTransaction());
    EXPECT_EQ(Nome(b, 1), QStringLiteral("Anna"));
    EXPECT_TRUE(TransazioniAperteConnessioni(false).isEmpty());
}

// Another program keeps reading the file while the commit waits for it: the commit is tried again
// while the wait lasts, then the save is rolled back and the user told it did not succeed and why;
// the form stays in edit with the user's values, and saves them once the file is free.
TEST_F(Transazioni, UnCommitRifiutatoSiAnnullaELoDice)
{
    SenzaWAL();
    AltroProgramma altro(file);
    a.SetAttesaOccupato(300);

    a.StartTransaction();
    a.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Nome = 'Non salvato' WHERE IdCliente = 1"));
    altro.TieniLettura();
    QElapsedTimer t;
    t.start();
    try {
        a.Commit();
        ADD_FAILURE() << "confermato";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Salvataggio non riuscito: le modifiche non sono state salvate.\n"
                                                          "Il database è bloccato da un altro programma")))
            << e.Message().toStdString();
    }
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_FALSE(a.InTransaction());
    altro.Rilascia();
    EXPECT_EQ(altro.Nome(1), QStringLiteral("Anna"));

    auto tab = Tabella(a, 1);
    tab->Edit();
    tab->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("Anna Bis"));
    altro.TieniLettura();
    EXPECT_THROW(tab->Post(), EDatabaseError);
    EXPECT_EQ(tab->State(), dsEdit);
    EXPECT_EQ(tab->FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("Anna Bis"));
    EXPECT_FALSE(a.InTransaction());
    altro.Rilascia();
    tab->Post();
    EXPECT_EQ(altro.Nome(1), QStringLiteral("Anna Bis"));
    EXPECT_TRUE(a.ComandiAperti().isEmpty());
}

// A ROLLBACK the engine does not carry out (refused here by an authoriser of the test) would leave
// the connection inside the transaction: it is closed and opened again instead.
TEST_F(Transazioni, UnRollbackNonEseguitoRiapreLaConnessione)
{
    a.StartTransaction();
    a.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Nome = 'Da annullare' WHERE IdCliente = 1"));
    sqlite3_set_authorizer(HandleSQLite(a.Connessione()), &NegaRollback, nullptr);
    EXPECT_NO_THROW(a.Rollback());
    EXPECT_FALSE(a.InTransaction());
    EXPECT_TRUE(a.Connected());
    EXPECT_EQ(Nome(a, 1), QStringLiteral("Anna"));
    // Opened again with its guards: what it writes now is committed and seen by the other client.
    a.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Nome = 'Dopo' WHERE IdCliente = 1"));
    EXPECT_EQ(Nome(b, 1), QStringLiteral("Dopo"));
    EXPECT_THROW(a.ExecuteDirect(QStringLiteral("BEGIN")), EDatabaseError);
    EXPECT_TRUE(a.ComandiAperti().isEmpty());
}

// A wait for another program's lock is told once to the main thread, and lasts as long as set.
TEST_F(Transazioni, LAttesaDiUnBloccoSiAnnuncia)
{
    int avvisi = 0;
    TXDatabase::SetAvvisoAttesa([&] { ++avvisi; });
    b.StartTransaction();
    b.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Nome = 'b' WHERE IdCliente = 3"));
    a.SetAttesaOccupato(200);
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(a.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Nome = 'a' WHERE IdCliente = 3")), EDatabaseError);
    EXPECT_GE(t.elapsed(), 200);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(avvisi, 1);
    b.Commit();
    a.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Nome = 'a' WHERE IdCliente = 3"));
    EXPECT_EQ(avvisi, 1);
    TXDatabase::SetAvvisoAttesa(nullptr);
}

// Two users save the same record. The save finds the record by its key and by the original values
// of what it changes: another user's change to the same field is never overwritten (the record is
// read again and the user told), a change to another field is kept beside it.
TEST_F(Transazioni, DueUtentiSulloStessoRecord)
{
    struct Caso {
        const char *nome;
        int id;
        const char *altro;  // what the other user saves meanwhile
        const char *campo;  // what this user changes
        const char *valore;
        bool conflitto;
        const char *nomeFinale;
    };
    const Caso casi[] = {
        {"stesso campo", 1, "UPDATE Clienti SET Nome = 'Altro' WHERE IdCliente = 1", "Nome", "Mio", true, "Altro"},
        {"campi diversi", 1, "UPDATE Clienti SET Indirizzo = 'Via Altra' WHERE IdCliente = 1", "Nome", "Mio", false,
         "Mio"},
        {"da NULL a un valore", 2, "UPDATE Clienti SET Nome = 'Altro' WHERE IdCliente = 2", "Nome", "Mio", true,
         "Altro"},
        {"un valore in virgola mobile non si confronta", 3, "UPDATE Clienti SET Fido = 9 WHERE IdCliente = 3", "Fido",
         "7", false, "Carla"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        NuovaAzienda();
        auto mia = Tabella(a, c.id);
        mia->Edit();
        b.ExecuteDirect(QLatin1String(c.altro));
        mia->FieldByName(QLatin1String(c.campo))->SetAsString(QLatin1String(c.valore));
        if (c.conflitto) {
            try {
                mia->Post();
                ADD_FAILURE() << "salvato";
            } catch (const EDatabaseError &e) {
                EXPECT_EQ(e.Message(),
                          QStringLiteral("Il record è stato modificato da un altro utente: i dati sono stati riletti."));
            }
            EXPECT_EQ(mia->State(), dsBrowse);
            EXPECT_EQ(mia->ChangeCount(), 0);
            EXPECT_EQ(mia->FieldByName(QStringLiteral("Nome"))->AsString(), QLatin1String(c.nomeFinale));
        } else {
            mia->Post();
        }
        EXPECT_EQ(Nome(b, c.id), QLatin1String(c.nomeFinale));
        if (!c.conflitto && QLatin1String(c.campo) == QLatin1String("Nome")) {
            EXPECT_EQ(b.ValoreSQL(QStringLiteral("SELECT Indirizzo FROM Clienti WHERE IdCliente = 1")).toString(),
                      QStringLiteral("Via Altra"));
        }
        EXPECT_FALSE(a.InTransaction());
        mia.reset();
    }
}

TEST_F(Transazioni, EliminareUnRecordGiaEliminato)
{
    auto mia = Tabella(a, 1);
    b.ExecuteDirect(QStringLiteral("DELETE FROM Clienti WHERE IdCliente = 1"));
    try {
        mia->Delete();
        ADD_FAILURE() << "eliminato";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Il record è già stato eliminato da un altro utente."));
    }
    EXPECT_EQ(mia->ChangeCount(), 0);
    EXPECT_FALSE(a.InTransaction());
    EXPECT_EQ(b.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Clienti")).toInt(), 2);
}

// Another program that opens the company, reads and leaves, while this one has it open through
// two connections: the second one's opening must not have dropped the process's locks, or the
// visitor takes itself for the last user, folds the WAL into the file and deletes it, and every
// later save of this process goes to the deleted WAL, unseen by others and lost at a crash.
TEST_F(Transazioni, UnaVisitaDiUnAltroProgrammaNonCancellaIlWALDiChiLoTieneAperto)
{
    ASSERT_EQ(a.ValoreSQL(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    auto visita = [&] {
        QProcess p;
        p.start(PercorsoProva(ppContatoriWorker),
                {QStringLiteral("leggi"), file, QStringLiteral("SELECT Nome FROM Clienti WHERE IdCliente = 1")});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    a.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Nome = 'Prima' WHERE IdCliente = 1"));
    EXPECT_EQ(visita(), QStringLiteral("Prima"));
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal")));
    // A third connection of this process opened meanwhile, as a form's own would be.
    TXDatabase c;
    Apri(c, QStringLiteral("TerzoClient"));
    EXPECT_EQ(visita(), QStringLiteral("Prima"));
    a.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Nome = 'Dopo' WHERE IdCliente = 1"));
    EXPECT_EQ(visita(), QStringLiteral("Dopo"));
    EXPECT_EQ(AltroProgramma(file).Nome(1), QStringLiteral("Dopo"));
}
