/*
 * Exercises the storage of memos, their attachments and their links to records of other tables,
 * together with the helper functions for positions, texts and user lists. The fixture tests run
 * against real demo databases built afresh for each test, so literal keys count on the two memos
 * the demo data holds, and rows added by one test are not seen by the next. Failures that are hard
 * to provoke, such as a concurrent insert or a refused delete, are staged with database triggers.
 * The tests of positions and of generated SQL call free functions directly and open no database.
 */
#include "base/errori.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "shell/demo.h"
#include "shell/memos/archivio_postin.h"

#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The demo company and login database in a folder of the test's own.
class ArchivioPostIN : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // The redirection comes before the demo environment is prepared because setPath has no
        // effect on QSettings objects that already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.filePath(QStringLiteral("impostazioni")));
        FDemo = PreparaAmbienteDemo(FDir.path());
        FConnessioni = ApriConnessioniDemo(FDemo);
        // Azienda() dereferences both pointers unchecked, so a failed connection has to stop the
        // test here.
        ASSERT_TRUE(FConnessioni && FConnessioni->Azienda);
    }
    // The clock set with ImpostaOrologioPostIN outlives the fixture object. Passing an empty
    // function drops the fixed time, and TearDown does so even when an assertion has ended the
    // test early.
    void TearDown() override { ImpostaOrologioPostIN({}); }

    TXDatabase &Azienda() { return *FConnessioni->Azienda; }
    int Conta(const QString &sql) { return Azienda().ValoreSQL(sql).toInt(); }

    // Members are destroyed in reverse order of declaration: FConnessioni goes first and the
    // folder last, so the databases are released before their files are deleted.
    QTemporaryDir FDir;
    TAmbienteDemo FDemo;
    std::unique_ptr<TConnessioniDemo> FConnessioni;
};

TEST_F(ArchivioPostIN, NuovoMemoDalleOreQuattordiciECinque)
{
    ImpostaOrologioPostIN([] { return QDateTime(QDate(2026, 3, 9), QTime(14, 5, 59)); });
    TRigaPostIN r = NuovaRigaPostIN(1, 1920);
    // The time is a decimal with the minutes as hundredths: 14:05:59 becomes 14 + 5/100 = 14.05.
    // The seconds are dropped, not rounded up to 14.06.
    EXPECT_DOUBLE_EQ(r.Ora, 14.05);
    EXPECT_EQ(r.Data, QDate(2026, 3, 9));
    // The left edge derives from the width passed in: 1920 - 250 = 1670.
    EXPECT_EQ(r.vLeft, 1670);
    EXPECT_EQ(r.Oggetto, QStringLiteral("Nuovo memorandum"));
    EXPECT_EQ(TestoBarraDataPostIN(r.Data, r.Ora), QStringLiteral(" 09/03/2026 14:05"));
    // The fraction is read as two digits, so 9.3 is 9.30 and means half past nine, not three
    // minutes past.
    EXPECT_EQ(TestoOraPostIN(9.3), QStringLiteral("09:30"));

    TArchivioPostIN a(Azienda());
    const int k = a.Inserisci(r);
    const auto letta = a.Carica(k);
    ASSERT_TRUE(letta);
    EXPECT_DOUBLE_EQ(letta->Ora, 14.05);
    EXPECT_EQ(letta->Data, QDate(2026, 3, 9));
    EXPECT_TRUE(letta->FlAperta);
}

TEST(PosizionePostIN, RientraNelDesktop)
{
    // Only a window passing the far edge is moved, and it then keeps a margin of 30: 1900 + 180 =
    // 2080 exceeds 1920, giving 1920 - 180 - 30 = 1710. At 1740 the window ends exactly on 1920
    // and stays put. A negative position is returned unchanged.
    struct Caso {
        int pos, dim, desktop, atteso;
    } casi[] = {{1900, 180, 1920, 1710}, {1740, 180, 1920, 1740}, {100, 180, 1920, 100}, {-50, 180, 1920, -50}};
    for (const Caso &c : casi)
        EXPECT_EQ(PosizioneEntroDesktop(c.pos, c.dim, c.desktop), c.atteso) << c.pos;
}

TEST_F(ArchivioPostIN, DemoEChiaviAperte)
{
    TArchivioPostIN a(Azienda());
    EXPECT_EQ(a.ChiaviAperte(1), (QList<int>{1, 2}));
    const auto inviato = a.Carica(2);
    ASSERT_TRUE(inviato);
    EXPECT_EQ(inviato->IdUtenteDa, 2);

    // Three rows that must not appear among the open memos of user 1, each for one reason: closed,
    // linked to a record, or belonging to user 2.
    TRigaPostIN chiuso = NuovaRigaPostIN(1, 1920);
    chiuso.FlAperta = false;
    TRigaPostIN collegato = NuovaRigaPostIN(1, 1920);
    collegato.FlCollegata = true;
    TRigaPostIN altrui = NuovaRigaPostIN(2, 1920);
    // Keys continue from the greatest one stored, so after demo memos 1 and 2 the inserts get 3, 4
    // and 5.
    EXPECT_EQ(a.Inserisci(chiuso), 3);
    EXPECT_EQ(a.Inserisci(collegato), 4);
    EXPECT_EQ(a.Inserisci(altrui), 5);
    EXPECT_EQ(a.ChiaviAperte(1), (QList<int>{1, 2}));
    EXPECT_EQ(a.ChiaviAperte(2), (QList<int>{5}));
}

TEST_F(ArchivioPostIN, SalvataggioERigheMancantiONulle)
{
    TArchivioPostIN a(Azienda());
    auto r = a.Carica(1);
    ASSERT_TRUE(r);
    r->IdUtente = 2;
    r->IdUtenteDa = 1;
    // The title is longer than the 30 characters the archive keeps. The cut happens on the way to
    // the database, and the row read back has exactly 30.
    r->Oggetto = QStringLiteral("Titolo di più di trenta caratteri, tagliato");
    r->Messaggio = QStringLiteral("riga 1\n\triga 2");
    // With a width of 180 this position would be pulled back on a 1920 desktop, yet the archive
    // must store it as given.
    r->vLeft = 1900;
    r->FlAperta = false;
    EXPECT_TRUE(a.Salva(*r));
    const auto letta = a.Carica(1);
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->IdUtente, 2);
    EXPECT_EQ(letta->Oggetto.size(), 30);
    EXPECT_EQ(letta->Messaggio, r->Messaggio);
    EXPECT_EQ(letta->vLeft, 1900);
    EXPECT_FALSE(letta->FlAperta);

    // A missing key is an ordinary result, not an exception: Carica comes back empty and Salva
    // returns false.
    EXPECT_FALSE(a.Carica(99));
    TRigaPostIN mancante = *r;
    mancante.KPostIN = 99;
    EXPECT_FALSE(a.Salva(mancante));

    // A row written by hand with NULLs loads with the window's defaults.
    Azienda().ExecuteDirect(QStringLiteral("INSERT INTO PostIN (KPostIN, IdUtente) VALUES (50, 1)"));
    const auto nulla = a.Carica(50);
    ASSERT_TRUE(nulla);
    EXPECT_EQ(nulla->vWidth, 180);
    EXPECT_EQ(nulla->vHeight, 180);
    EXPECT_FALSE(nulla->Data.isValid());
    // An invalid date contributes no text, which leaves the two blanks around it side by side, and
    // the null time reads as zero.
    EXPECT_EQ(TestoBarraDataPostIN(nulla->Data, nulla->Ora), QStringLiteral("  00:00"));
}

TEST_F(ArchivioPostIN, ChiavePresaDaUnAltraSessioneVieneRipresa)
{
    // Another session stores key 3 between the reading of the greatest key and the insert: the
    // trigger plays it (FAIL keeps the row it wrote) and answers with the duplicate-key error.
    Azienda().ExecuteDirect(QStringLiteral(
        "CREATE TRIGGER Concorrente BEFORE INSERT ON PostIN WHEN NEW.KPostIN = 3 AND NEW.IdUtente = 1 BEGIN "
        "INSERT INTO PostIN (KPostIN, IdUtente) VALUES (3, 7); "
        "SELECT RAISE(FAIL, 'UNIQUE constraint failed: PostIN.KPostIN'); END"));
    TArchivioPostIN a(Azienda());
    TRigaPostIN r = NuovaRigaPostIN(1, 1920);
    // The greatest key is 2, so the first attempt uses 3 and fires the trigger. The retry must
    // read the greatest key again, find the other session's 3 and move on to 4, where the
    // trigger's condition no longer holds.
    EXPECT_EQ(a.Inserisci(r), 4);
    // The key is also written into the caller's row, and it must be the one finally stored, not
    // the one first tried.
    EXPECT_EQ(r.KPostIN, 4);
    EXPECT_EQ(Conta(QStringLiteral("SELECT IdUtente FROM PostIN WHERE KPostIN = 3")), 7);

    // Any other failure is not retried.
    Azienda().ExecuteDirect(QStringLiteral(
        "CREATE TRIGGER Rifiuto BEFORE INSERT ON PostIN BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"));
    // The second trigger's message does not speak of a duplicate key, so the error has to reach
    // the caller.
    TRigaPostIN altra = NuovaRigaPostIN(1, 1920);
    EXPECT_THROW(a.Inserisci(altra), EDatabaseError);
}

TEST_F(ArchivioPostIN, AllegatiEdEliminazioneInUnaTransazione)
{
    TArchivioPostIN a(Azienda());
    EXPECT_EQ(a.AggiungiAllegato(1, QStringLiteral("/tmp/a.txt")), 1);
    EXPECT_EQ(a.AggiungiAllegato(1, QStringLiteral("/tmp/b.pdf")), 2);
    // Attachment numbers run separately for each memo, so memo 2 starts again from 1.
    EXPECT_EQ(a.AggiungiAllegato(2, QStringLiteral("/tmp/c.txt")), 1);
    EXPECT_TRUE(a.EliminaAllegato(1, 1));
    EXPECT_FALSE(a.EliminaAllegato(1, 1));
    // The next number follows the greatest one left, not the count: after removing 1 only 2
    // remains, and count plus one would collide with it. The gap at 1 is not filled.
    EXPECT_EQ(a.AggiungiAllegato(1, QStringLiteral("/tmp/d.txt")), 3);
    const auto allegati = a.Allegati(1);
    ASSERT_EQ(allegati.size(), 2);
    EXPECT_EQ(allegati[0].Allegato, QStringLiteral("/tmp/b.pdf"));

    // The memo row cannot go: its attachments stay too.
    Azienda().ExecuteDirect(QStringLiteral(
        "CREATE TRIGGER Blocco BEFORE DELETE ON PostIN BEGIN SELECT RAISE(ABORT, 'bloccato'); END"));
    EXPECT_THROW(a.Elimina(1), EDatabaseError);
    // The failed deletion must also close its transaction by rolling back, otherwise later work on
    // this connection would join it. The two attachments still found below show that nothing was
    // half deleted.
    EXPECT_FALSE(Azienda().InTransaction());
    EXPECT_EQ(a.Allegati(1).size(), 2);
    Azienda().ExecuteDirect(QStringLiteral("DROP TRIGGER Blocco"));

    EXPECT_TRUE(a.Elimina(1));
    EXPECT_FALSE(a.Carica(1));
    EXPECT_TRUE(a.Allegati(1).isEmpty());
    EXPECT_EQ(a.Allegati(2).size(), 1);
    EXPECT_FALSE(a.Elimina(1));
}

TEST_F(ArchivioPostIN, ElencoEOrdine)
{
    TArchivioPostIN a(Azienda());
    a.AggiungiAllegato(2, QStringLiteral("/tmp/x"));
    auto aggiungi = [&](int da, const QString &titolo, QDate data, bool aperto, bool collegato) {
        TRigaPostIN r = NuovaRigaPostIN(1, 1920);
        r.IdUtenteDa = da;
        r.Oggetto = titolo;
        r.Data = data;
        r.FlAperta = aperto;
        r.FlCollegata = collegato;
        return a.Inserisci(r);
    };
    aggiungi(9, QStringLiteral("alfa"), QDate(2024, 2, 1), false, false);  // closed, unknown sender
    aggiungi(1, QStringLiteral("Beta"), QDate(2024, 1, 31), true, false);
    aggiungi(1, QStringLiteral("collegato"), QDate(2024, 1, 1), true, true);
    const QList<QPair<int, QString>> utenti{{1, QStringLiteral("Mario")}, {2, QStringLiteral("anna")}};

    QList<TVoceElencoPostIN> e = a.Elenco(1, utenti);
    // Two demo memos plus "alfa" and "Beta": the list includes closed memos, unlike ChiaviAperte,
    // but leaves out the linked one.
    ASSERT_EQ(e.size(), 4);
    // Captures the list by reference, so each call shows the order left by the latest sort.
    auto titoli = [&] {
        QStringList t;
        for (const auto &v : e)
            t << v.Titolo;
        return t;
    };
    OrdinaElencoPostIN(e, 0, false);
    EXPECT_EQ(e[0].Da, QStringLiteral("Mario"));  // "M" before "N" before "a"
    // Sender 9 of "alfa" is not in the user list, so a fixed name takes its place and is sorted
    // like any other.
    EXPECT_EQ(e[2].Da, QStringLiteral("Nessuno"));
    EXPECT_EQ(e[3].Da, QStringLiteral("anna"));
    EXPECT_TRUE(e[3].ConAllegati);
    EXPECT_FALSE(e[0].ConAllegati);

    OrdinaElencoPostIN(e, 1, false);
    // Titles compare by character code, which puts every capital before the lowercase "alfa".
    EXPECT_EQ(titoli(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Da fare"), QStringLiteral("Riunione"),
                                     QStringLiteral("alfa")}));
    OrdinaElencoPostIN(e, 1, true);
    EXPECT_EQ(titoli().first(), QStringLiteral("alfa"));

    OrdinaElencoPostIN(e, 2, false);
    // Dates must compare as dates: 31/01/2024 precedes 01/02/2024, while their day-first texts
    // would sort the other way round.
    EXPECT_EQ(titoli().mid(0, 2), (QStringList{QStringLiteral("Beta"), QStringLiteral("alfa")}));
}

TEST(CollegaPostIN, Istruzione)
{
    const QList<TCampoChiavePostIN> chiave{{QStringLiteral("IdConto"), ftString, QStringLiteral("O'Neil")},
                                           {QStringLiteral("Anno"), ftSmallint, 2024},
                                           {QStringLiteral("Importo"), ftFloat, 12.5},
                                           {QStringLiteral("DataDoc"), ftDate, QDate(2024, 3, 1)}};
    // Each literal follows its field type: the quote in text is doubled, numbers stand bare with a
    // decimal point, and on SQLite a date carries a midnight time.
    EXPECT_EQ(SQLCollegaPostIN(tdbSQLite, QStringLiteral("Documenti"), QStringLiteral("KPostIN"), 7, chiave),
              QStringLiteral("UPDATE Documenti\nSET KPostIN = 7\nWHERE IdConto = N'O''Neil' AND Anno = 2024 AND "
                             "Importo = 12.5 AND DataDoc = '2024-03-01 00:00:00'"));
    // For SQL Server the same day is written month first and without a time, even for a date-time
    // field.
    EXPECT_TRUE(SQLCollegaPostIN(tdbSQLServer, QStringLiteral("T"), QStringLiteral("KPostIN"), 0,
                                 {{QStringLiteral("D"), ftDateTime, QDate(2024, 3, 1)}})
                    .endsWith(QStringLiteral("D = '03/01/2024'")));
    // A try block rather than EXPECT_THROW, because the message must name the offending field. The
    // valid integer field before it does not save the statement.
    try {
        SQLCollegaPostIN(tdbSQLite, QStringLiteral("T"), QStringLiteral("KPostIN"), 1,
                         {{QStringLiteral("Id"), ftInteger, 1}, {QStringLiteral("FlAttivo"), ftBoolean, true}});
        ADD_FAILURE() << "un campo booleano deve essere rifiutato";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Il campo 'FlAttivo' è di un tipo non atteso: impossibile proseguire!"));
    }
}

TEST_F(ArchivioPostIN, UtentiDellaDitta)
{
    TXDatabase &login = *FConnessioni->Login;
    // The rows joining users to companies go before the users they refer to.
    login.ExecuteDirect(QStringLiteral("DELETE FROM UtentiDitte"));
    login.ExecuteDirect(QStringLiteral("DELETE FROM Utenti"));
    login.ExecuteDirect(QStringLiteral("INSERT INTO Utenti (IdUtente, DsUtente) VALUES (1, 'Zeno'), (2, 'Anna'), (3, 'Bea')"));
    login.ExecuteDirect(QStringLiteral("INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente) VALUES "
                                       "(90, 'DEMO', 0, 1), (90, 'DEMO', 1, 1), (90, 'DEMO', 0, 2), (90, 'ALTRA', 0, 3)"));
    const auto utenti = UtentiDittaPostIN(login, 90, QStringLiteral("DEMO"));
    // User 1 is in two groups of DEMO but must be listed once, and user 3 belongs only to another
    // company. The order is by name, so Anna (2) comes before Zeno (1).
    ASSERT_EQ(utenti.size(), 2);
    EXPECT_EQ(utenti[0].second, QStringLiteral("Anna"));
    EXPECT_EQ(utenti[1].first, 1);
    EXPECT_EQ(UtentiLoginPostIN(login).size(), 3);
}


// Each case: a table, the record the user stands on (found by its position after the table is
// opened), and every row of the table after the link, as "key parts|KPostIN".
TEST_F(ArchivioPostIN, CollegaUnSoloRecordPerChiaveUnivoca)
{
    // A link is accepted only when a primary key or unique index singles out the current record.
    // In the first case an update through Gruppo would touch all three rows, so Codice must be
    // used. A unique index alone is not enough either: SQLite treats NULLs as distinct, so two
    // (NULL, 1) rows can coexist and the link is refused.
    const struct {
        const char *Nome;
        QStringList Schema;  // the table is called L; its rows as inserted
        // A negative value asks for the search by NULL first key part instead of a count of steps.
        int Posizione;       // of the current record, from 0
        QString Elimina;     // a statement run after opening (another user's change), or empty
        QStringList Dopo;    // every row after the attempt, ordered by rowid
        bool Rifiutato;
    } casi[] = {
        {"non-unique index before the unique one",
         {QStringLiteral("CREATE TABLE L (Gruppo VARCHAR(10), Codice VARCHAR(10) NOT NULL, KPostIN INTEGER)"),
          QStringLiteral("CREATE INDEX L_A ON L (Gruppo)"), QStringLiteral("CREATE UNIQUE INDEX L_B ON L (Codice)"),
          QStringLiteral("INSERT INTO L VALUES ('G', 'A', 0), ('G', 'B', 0), ('G', 'C', 0)")},
         1, QString(), {"G;A|0", "G;B|7", "G;C|0"}, false},
        {"primary key over a unique index",
         {QStringLiteral("CREATE TABLE L (Gruppo VARCHAR(10), Codice VARCHAR(10) NOT NULL PRIMARY KEY, KPostIN INTEGER)"),
          QStringLiteral("CREATE UNIQUE INDEX L_A ON L (Gruppo)"),
          QStringLiteral("INSERT INTO L VALUES ('G1', 'A', 0), ('G2', 'B', 0)")},
         0, QString(), {"G1;A|7", "G2;B|0"}, false},
        {"null key part is not the empty one",
         {QStringLiteral("CREATE TABLE L (Serie VARCHAR(10), Numero INTEGER, KPostIN INTEGER, PRIMARY KEY (Serie, Numero))"),
          QStringLiteral("INSERT INTO L VALUES ('', 1, 0), (NULL, 1, 0), ('X', 1, 0)")},
         -1, QString(), {";1|0", "<null>;1|7", "X;1|0"}, false},
        {"two records share a null key part",
         {QStringLiteral("CREATE TABLE L (Serie VARCHAR(10), Numero INTEGER, KPostIN INTEGER)"),
          QStringLiteral("CREATE UNIQUE INDEX L_U ON L (Serie, Numero)"),
          QStringLiteral("INSERT INTO L VALUES (NULL, 1, 0), (NULL, 1, 0), ('X', 1, 0)")},
         0, QString(), {"<null>;1|0", "<null>;1|0", "X;1|0"}, true},
        {"only a non-unique index",
         {QStringLiteral("CREATE TABLE L (Gruppo VARCHAR(10), KPostIN INTEGER)"), QStringLiteral("CREATE INDEX L_A ON L (Gruppo)"),
          QStringLiteral("INSERT INTO L VALUES ('G', 0), ('G', 0), ('G', 0)")},
         1, QString(), {"G|0", "G|0", "G|0"}, true},
        {"no index",
         {QStringLiteral("CREATE TABLE L (Gruppo VARCHAR(10), KPostIN INTEGER)"), QStringLiteral("INSERT INTO L VALUES ('G', 0)")},
         0, QString(), {"G|0"}, true},
        {"record deleted meanwhile",
         {QStringLiteral("CREATE TABLE L (Codice VARCHAR(10) PRIMARY KEY, KPostIN INTEGER)"),
          QStringLiteral("INSERT INTO L VALUES ('A', 0), ('B', 0)")},
         1, QStringLiteral("DELETE FROM L WHERE Codice = 'B'"), {"A|0"}, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Nome);
        Azienda().ExecuteDirect(QStringLiteral("DROP TABLE IF EXISTS L"));
        for (const QString &sql : c.Schema)
            Azienda().ExecuteDirect(sql);
        auto righe = [&] {
            QStringList r;
            QSqlQuery q(Azienda().Connessione());
            q.exec(QStringLiteral("SELECT * FROM L ORDER BY rowid"));
            while (q.next()) {
                QStringList parti;
                // Stops before the last column, which is the link itself. NULL gets its own mark
                // so that it cannot pass for an empty string.
                for (int i = 0; i + 1 < q.record().count(); ++i)
                    parti << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                r << parti.join(u';') + u'|' + q.value(q.record().count() - 1).toString();
            }
            return r;
        };
        const int postInPrima = Conta(QStringLiteral("SELECT COUNT(*) FROM PostIN"));
        TXTable t;
        t.UsaDizionario = false;
        t.SetDatabase(&Azienda());
        t.SetTableName(QStringLiteral("L"));
        t.Open();
        if (c.Posizione >= 0) {
            for (int i = 0; i < c.Posizione; ++i)
                t.Next();
        } else {
            // The record whose first key part is NULL.
            while (!t.Eof() && !t.Fields().at(0)->IsNull())
                t.Next();
            ASSERT_FALSE(t.Eof());
        }
        // The table component still stands on the record it read, but the row is gone, so the
        // update would match nothing and must be reported as a refusal.
        if (!c.Elimina.isEmpty())
            Azienda().ExecuteDirect(c.Elimina);
        QString errore;
        try {
            CollegaPostINARecord(t, QStringLiteral("KPostIN"), 7);
        } catch (const EXError &e) {
            errore = e.Message();
        }
        // An empty text stands for success, so each case must fail or succeed exactly as its flag
        // says.
        EXPECT_EQ(!errore.isEmpty(), c.Rifiutato) << qPrintable(errore);
        if (c.Rifiutato) {
            EXPECT_TRUE(errore.startsWith(QLatin1String("Impossibile collegare il memorandum")) ||
                        errore.startsWith(QLatin1String("La tabella L non ha una chiave primaria")))
                << qPrintable(errore);
        }
        // After a refusal all rows must be as they were, so an update that matched two rows may
        // not leave its changes behind.
        EXPECT_EQ(righe(), c.Dopo);
        EXPECT_FALSE(Azienda().InTransaction());
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM PostIN")), postInPrima);
        // Closed before the next round drops L, since SQLite refuses to drop a table while a
        // statement is still reading it.
        t.Close();
    }
}

TEST(CollegaPostIN, ChiaveConParteNulla)
{
    // A null key part needs IS NULL, because in SQL a comparison with = NULL is never true and the
    // update would find no row.
    EXPECT_EQ(SQLCollegaPostIN(tdbSQLServer, QStringLiteral("T"), QStringLiteral("KPostIN"), 3,
                               {{QStringLiteral("Serie"), ftString, QVariant()}, {QStringLiteral("Numero"), ftInteger, 4}}),
              QStringLiteral("UPDATE T\nSET KPostIN = 3\nWHERE Serie IS NULL AND Numero = 4"));
}

}  // namespace
