#include "base/errori.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/contatori.h"
#include "data/dataset_dizionario.h"
#include "data/script_sql.h"
#include "data/xdataset.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {
QString SchemaAzienda()
{
    QFile f(PercorsoProva(ppRisorse, "/schema/azienda.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void ScriviFile(const QString &file, const QString &testo)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(testo.toUtf8());
}

// A company built from the shipped schema plus a Documenti table whose key takes the counter,
// and a dictionary folder that describes it.
class AziendaContatori : public ::testing::Test {
protected:
    void SetUp() override { Prepara(dir.path()); }

    void Prepara(const QString &cartella)
    {
        QDir().mkpath(cartella);
        file = cartella + QStringLiteral("/azienda.db");
        CreaDatabaseSQLite(file, SchemaAzienda() + QStringLiteral(R"(;
CREATE TABLE Documenti (
  IdDocumento INTEGER NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(50) COLLATE NOCASE);
CREATE TABLE Note (IdNota INTEGER NOT NULL PRIMARY KEY);
INSERT INTO ElencoView (Tabella, NomeDB) VALUES ('Esterna', 'AltroDB');
)"));
        dizionario = cartella + QStringLiteral("/dizionario");
        QDir().mkpath(dizionario);
        ScriviFile(dizionario + QStringLiteral("/Documenti.deft"),
                   QStringLiteral("_VERSIONE_=1\n"
                                  "IdDocumento=2|0|0|1|0|1|||0|0|0|0|0||+++|||Numero\n"
                                  "Descrizione=0|50|0|1|1|0|||0|0|0|0|0|||||Descrizione\n"
                                  "KEY.1=U;IdDocumento\n"));
        ScriviFile(dizionario + QStringLiteral("/Note.deft"),
                   QStringLiteral("_VERSIONE_=1\nIdNota=2|0|0|1|0|1|||0|0|0|0|0||0|||Nota\n"));
    }

    std::unique_ptr<TXDatabase> Connessione()
    {
        auto db = std::make_unique<TXDatabase>();
        db->SetTipoDataBase(tdbSQLite);
        db->Params().SetValues(QStringLiteral("Database"), file);
        db->SetPathDizionario(dizionario);
        db->Open();
        return db;
    }

    QTemporaryDir dir;
    QString file;
    QString dizionario;
    UiScriptata ui;
};

QString EseguibileWorker() { return PercorsoProva(ppContatoriWorker); }
}  // namespace

// ---------------------------------------------------------------- texts for the servers

TEST(ContatoriTesti, IstruzioniPerServer)
{
    EXPECT_EQ(TXDatabase::SQLGetContatore(tdbSQLServer, QStringLiteral("Cli'enti")),
              QStringLiteral("EXEC spGetContatore N'Cli''enti'"));
    EXPECT_EQ(TXDatabase::SQLGetContatore(tdbSconosciuto, QStringLiteral("Clienti")),
              QStringLiteral("EXEC spGetContatore 'Clienti'"));
    EXPECT_EQ(TXDatabase::SQLGetContatore(tdbDB2, QStringLiteral("Clienti")),
              QStringLiteral("CALL spGetContatore( 'Clienti' )"));
    EXPECT_EQ(TXDatabase::SQLProceduraOracle(QStringLiteral("SPGETCONTATORE"),
                                             {QStringLiteral("V_TABELLA"), QStringLiteral("V_VALORE")}),
              QStringLiteral("BEGIN SPGETCONTATORE( :V_TABELLA, :V_VALORE ); END;"));

    EXPECT_EQ(TXDatabase::SQLMassimoContatore(QStringLiteral("IdDocumento"), QStringLiteral("Documenti")),
              QStringLiteral("SELECT MAX( IdDocumento )\rFROM Documenti"));
    EXPECT_EQ(TXDatabase::SQLLeggiContatore(QStringLiteral("Documenti")),
              QStringLiteral("SELECT Contatore\rFROM Contatori\rWHERE Tabella = N'Documenti'"));
    EXPECT_EQ(TXDatabase::SQLInserisciContatore(QStringLiteral("Documenti"), 15),
              QStringLiteral("INSERT INTO Contatori ( Tabella, Contatore )\rVALUES( N'Documenti', 15 )"));
    EXPECT_EQ(TXDatabase::SQLAggiornaContatore(QStringLiteral("Documenti"), 15),
              QStringLiteral("UPDATE Contatori\rSET Contatore = 15\rWHERE Tabella = N'Documenti'"));

    EXPECT_EQ(TXDatabase::SQLPrenota(QStringLiteral("xcom_Movimenti"), QStringLiteral("WLRA0013F"),
                                     QStringLiteral("M'1")),
              QStringLiteral("EXEC spPrenota N'xcom_Movimenti', N'WLRA0013F', N'M''1'"));
    EXPECT_EQ(TXDatabase::SQLRilascia(QString(), QString(), QString()), QStringLiteral("EXEC spRilascia N'', N'', N''"));
}

// ---------------------------------------------------------------- local counters

TEST(ContatoriLocali, UnoDueTreERipartenzaAdOgniConnessione)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("DBTemp.db"));
    CreaDatabaseSQLite(file, QStringLiteral("CREATE TABLE t_Prova (Contatore INTEGER)"));
    TXDatabase db;
    db.SetTipoDataBase(tdbLocale);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
    EXPECT_EQ(db.GetContatore(QStringLiteral("t_Uno")), 1);
    EXPECT_EQ(db.GetContatore(QStringLiteral("t_Due")), 2);
    EXPECT_EQ(db.GetContatore(QStringLiteral("t_Uno")), 3);
    db.Close();
    db.Open();
    EXPECT_EQ(db.GetContatore(QStringLiteral("t_Due")), 1);
    // The work database has no reservations and no counters table to align.
    EXPECT_FALSE(db.Prenota(QStringLiteral("t_Uno"), QStringLiteral("G"), QStringLiteral("1")));
    EXPECT_FALSE(db.CheckContatoreTabella(QStringLiteral("t_Uno")));
    EXPECT_FALSE(db.HaConnessioneContatori());
}

// ---------------------------------------------------------------- company counters

TEST_F(AziendaContatori, TabellaEsternaRifiutataPrimaDiOgniSQL)
{
    auto db = Connessione();
    try {
        db->GetContatore(QStringLiteral("dbo.esterna"));
        FAIL() << "il contatore di una tabella esterna doveva essere rifiutato";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Contatori non supportati su tabelle esterne!"));
    }
    EXPECT_FALSE(db->HaConnessioneContatori());
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-contatori")));
    EXPECT_TRUE(ui.Messaggi.isEmpty());
    EXPECT_FALSE(db->CheckContatoreTabella(QStringLiteral("Esterna")));
}

TEST_F(AziendaContatori, NumeriPerTabellaCheSopravvivonoAllaConnessione)
{
    // Counters the company already had go on from where they were.
    {
        auto db = Connessione();
        db->ExecuteDirect(QStringLiteral("INSERT INTO Contatori (Tabella, Contatore) VALUES ('Ordini', 41)"));
    }
    auto db = Connessione();
    EXPECT_EQ(db->GetContatore(QStringLiteral("Documenti")), 1);
    EXPECT_EQ(db->GetContatore(QStringLiteral("dbo.DOCUMENTI")), 2);  // names compare without case
    EXPECT_EQ(db->GetContatore(QStringLiteral("Ordini")), 42);
    EXPECT_TRUE(db->HaConnessioneContatori());
    db->Close();
    EXPECT_FALSE(db->HaConnessioneContatori());
    db->Open();
    EXPECT_EQ(db->GetContatore(QStringLiteral("Documenti")), 3);
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

TEST_F(AziendaContatori, BloccoRiservatoPrimaDelPrimoContatoreDellaConnessione)
{
    auto db = Connessione();
    // The counters' own connection opens with the first number: the block asked before it holds.
    RiservaContatori(*db, QStringLiteral("Documenti"), 10);
    EXPECT_FALSE(db->HaConnessioneContatori());
    EXPECT_EQ(db->GetContatore(QStringLiteral("Documenti")), 1);
    EXPECT_EQ(db->GetContatore(QStringLiteral("Documenti")), 2);
    // Another client goes on after the whole block; the tail untaken is gone with it.
    auto altro = Connessione();
    EXPECT_EQ(altro->GetContatore(QStringLiteral("Documenti")), 11);
    RilasciaContatori(*db, QStringLiteral("Documenti"));
    EXPECT_EQ(db->GetContatore(QStringLiteral("Documenti")), 12);
    // Untouched by anybody else, the tail goes back.
    RiservaContatori(*db, QStringLiteral("Documenti"), 5);
    EXPECT_EQ(db->GetContatore(QStringLiteral("Documenti")), 13);
    RilasciaContatori(*db, QStringLiteral("Documenti"));
    EXPECT_EQ(altro->GetContatore(QStringLiteral("Documenti")), 14);
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

TEST_F(AziendaContatori, IlContatoreNonAttendeLeTransazioniAperteENonTornaIndietro)
{
    auto a = Connessione();
    auto b = Connessione();
    a->StartTransaction();
    a->ExecuteDirect(QStringLiteral("INSERT INTO Documenti (IdDocumento) VALUES (100)"));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(b->GetContatore(QStringLiteral("Documenti")), 1);  // a holds the company's write lock
    EXPECT_EQ(a->GetContatore(QStringLiteral("Documenti")), 2);
    EXPECT_LT(t.elapsed(), 3000);
    a->Rollback();
    // The rolled-back save does not give its number back.
    EXPECT_EQ(b->GetContatore(QStringLiteral("Documenti")), 3);
}

// A block reserved by one client while another one takes numbers of the same table: every number
// is handed out once, and a released tail goes back only when nobody took a number since.
TEST_F(AziendaContatori, BloccoRiservatoMentreUnAltroClienteNumera)
{
    const QString t = QStringLiteral("Documenti");
    auto a = Connessione();
    auto b = Connessione();
    QList<int> dati;
    const auto da = [&](TXDatabase &db) {
        const int n = db.GetContatore(t);
        dati << n;
        return n;
    };

    // Asking reserves nothing yet: b's number comes first, a's block starts after it.
    RiservaContatori(*a, t, 5);
    EXPECT_EQ(da(*b), 1);
    a->StartTransaction();  // as a long run holds it; b must not wait for it
    // a's first number also opens its counters connection: the request outlives that.
    EXPECT_EQ(da(*a), 2);  // block 2-6
    EXPECT_EQ(da(*b), 7);
    EXPECT_EQ(da(*a), 3);
    EXPECT_EQ(da(*a), 4);
    EXPECT_EQ(b->GetContatore(QStringLiteral("Note")), 1);  // another table's counter is untouched
    // b took 7 since: 5 and 6 stay a gap, never handed out twice.
    RilasciaContatori(*a, t);
    a->Rollback();
    EXPECT_EQ(da(*a), 8);
    EXPECT_EQ(da(*b), 9);

    // Nobody took one since: the untouched tail goes back and numbering goes on without a hole.
    RiservaContatori(*a, t, 10);
    EXPECT_EQ(da(*a), 10);
    EXPECT_EQ(da(*a), 11);
    RilasciaContatori(*a, t);
    EXPECT_EQ(da(*b), 12);
    EXPECT_EQ(da(*a), 13);

    // Two blocks at once: each is its own; only the one still on top can give its tail back.
    RiservaContatori(*a, t, 4);
    RiservaContatori(*b, t, 4);
    EXPECT_EQ(da(*a), 14);  // 14-17
    EXPECT_EQ(da(*b), 18);  // 18-21
    EXPECT_EQ(da(*a), 15);
    EXPECT_EQ(da(*b), 19);
    RilasciaContatori(*a, t);
    RilasciaContatori(*b, t);
    EXPECT_EQ(da(*a), 20);
    EXPECT_EQ(da(*b), 21);

    // A reservation released before its first number changes nothing; one asked again replaces it.
    RiservaContatori(*a, t, 50);
    RilasciaContatori(*a, t);
    RiservaContatori(*b, t, 50);
    RiservaContatori(*b, t, 2);
    EXPECT_EQ(da(*b), 22);
    EXPECT_EQ(da(*b), 23);
    EXPECT_EQ(da(*b), 24);  // the block spent, one at a time again
    EXPECT_EQ(da(*a), 25);

    QList<int> ordinati = dati;
    std::sort(ordinati.begin(), ordinati.end());
    EXPECT_EQ(std::adjacent_find(ordinati.begin(), ordinati.end()), ordinati.end()) << "numero ripetuto";
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

TEST_F(AziendaContatori, UnContatoreImpossibileFermaLOperazione)
{
    // A folder where the counters file should be: the counters database cannot be opened.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("-contatori")));
    auto db = Connessione();
    for (int tentativo = 0; tentativo < 2; ++tentativo) {
        ui.Messaggi.clear();
        try {
            db->GetContatore(QStringLiteral("Documenti"));
            FAIL() << "un contatore non calcolato non deve diventare 1";
        } catch (const EXError &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Errore in calcolo contatore: "))) << e.what();
            EXPECT_GT(e.Message().size(), QStringLiteral("Errore in calcolo contatore: ").size());
            ASSERT_EQ(ui.Messaggi.size(), 1);
            EXPECT_EQ(ui.Messaggi[0].testo, e.Message());
            EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
        }
    }
}

TEST_F(AziendaContatori, AllineamentoDelContatoreAlMassimoDellaTabella)
{
    struct Caso {
        const char *nome;
        int massimo;     // 0: empty table
        int contatore;   // numbers taken before the check; -1: none, so no counter row
        bool cambiato;
        int prossimo;
    };
    const Caso casi[] = {
        {"tabella vuota", 0, -1, false, 1},
        {"senza riga dei contatori", 15, -1, true, 16},
        {"riga a 10 e massimo 15", 15, 10, true, 16},
        {"riga a 20 e massimo 15", 15, 20, false, 21},
    };
    int n = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Prepara(dir.filePath(QStringLiteral("caso%1").arg(++n)));
        auto db = Connessione();
        if (c.massimo > 0) {
            db->ExecuteDirect(QStringLiteral("INSERT INTO Documenti (IdDocumento) VALUES (3)"));
            db->ExecuteDirect(QStringLiteral("INSERT INTO Documenti (IdDocumento) VALUES (") +
                              QString::number(c.massimo) + QLatin1Char(')'));
        }
        for (int i = 0; i < c.contatore; ++i)
            db->GetContatore(QStringLiteral("Documenti"));
        EXPECT_EQ(db->CheckContatoreTabella(QStringLiteral("Documenti")), c.cambiato);
        EXPECT_EQ(db->GetContatore(QStringLiteral("Documenti")), c.prossimo);
    }

    auto db = Connessione();
    db->ExecuteDirect(QStringLiteral("INSERT INTO Note (IdNota) VALUES (9)"));
    EXPECT_FALSE(db->CheckContatoreTabella(QStringLiteral("Note")));     // no "+++" field
    EXPECT_FALSE(db->CheckContatoreTabella(QStringLiteral("Assente")));  // no descriptor
}

// Several client processes share one company: every number is handed out once, also to the
// clients that keep a transaction open on the company meanwhile, and none waits beyond the
// busy timeout.
TEST_F(AziendaContatori, ProcessiConcorrentiNonRipetonoNumeri)
{
    const int processi = 6;
    const int perProcesso = 25;
    const QString via = dir.filePath(QStringLiteral("via"));
    std::vector<std::unique_ptr<QProcess>> lavoratori;
    for (int i = 0; i < processi; ++i) {
        auto p = std::make_unique<QProcess>();
        const bool transazione = i % 2 == 0;
        p->start(EseguibileWorker(), {QStringLiteral("contatori"), file, QStringLiteral("Documenti"),
                                      QString::number(perProcesso), transazione ? QStringLiteral("1") : QStringLiteral("0"),
                                      via});
        ASSERT_TRUE(p->waitForStarted(10000)) << EseguibileWorker().toStdString();
        lavoratori.push_back(std::move(p));
    }
    ScriviFile(via, QStringLiteral("via"));

    QList<int> numeri;
    for (auto &p : lavoratori) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const QStringList righe = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(righe.size(), perProcesso + 1);
        for (int i = 0; i < perProcesso; ++i)
            numeri << righe[i].toInt();
        ASSERT_TRUE(righe.last().startsWith(QStringLiteral("MAX_MS ")));
        EXPECT_LT(righe.last().mid(7).toInt(), 10000);
    }
    std::sort(numeri.begin(), numeri.end());
    ASSERT_EQ(numeri.size(), processi * perProcesso);
    for (int i = 0; i < numeri.size(); ++i)
        ASSERT_EQ(numeri[i], i + 1);

    // The clients in a transaction saved a row under each of their numbers.
    auto db = Connessione();
    EXPECT_EQ(db->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Documenti WHERE IdDocumento > 0")).toInt(),
              (processi / 2) * perProcesso);
    EXPECT_EQ(db->GetContatore(QStringLiteral("Documenti")), processi * perProcesso + 1);
}

// Clients that open a brand-new company together all take their first number: none of them may
// fail because another one is creating the counters file at the same moment.
TEST_F(AziendaContatori, PrimoContatoreDiUnaDittaNuovaDaProcessiInsieme)
{
    const int giri = 4;
    const int processi = 12;
    for (int giro = 0; giro < giri; ++giro) {
        SCOPED_TRACE(giro);
        Prepara(dir.filePath(QStringLiteral("giro%1").arg(giro)));
        const QString via = dir.filePath(QStringLiteral("via%1").arg(giro));
        std::vector<std::unique_ptr<QProcess>> lavoratori;
        for (int i = 0; i < processi; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(EseguibileWorker(), {QStringLiteral("contatori"), file, QStringLiteral("Documenti"),
                                          QStringLiteral("1"), QStringLiteral("0"), via});
            ASSERT_TRUE(p->waitForStarted(10000));
            lavoratori.push_back(std::move(p));
        }
        ScriviFile(via, QStringLiteral("via"));
        QList<int> numeri;
        for (auto &p : lavoratori) {
            ASSERT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
            numeri << QString::fromUtf8(p->readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).toInt();
        }
        std::sort(numeri.begin(), numeri.end());
        for (int i = 0; i < processi; ++i)
            EXPECT_EQ(numeri.value(i), i + 1);
        // The counters file was put in place whole: nothing of its making is left beside it.
        const QStringList resti = QDir(QFileInfo(file).path()).entryList({QStringLiteral("*contatori*")}, QDir::Files);
        EXPECT_TRUE(resti.size() <= 3 && resti.contains(QStringLiteral("azienda.db-contatori")))
            << resti.join(QLatin1Char(' ')).toStdString();
    }
}

// A client that finds the counters file being made by another one (which holds its write lock
// for a moment) waits for it instead of failing its first number.
TEST_F(AziendaContatori, FileContatoriInCreazioneDaUnAltroClient)
{
    std::atomic<bool> bloccato{false};
    std::thread altro([&] {
        const QString nome = QStringLiteral("altro_client");
        {
            QSqlDatabase x = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            x.setDatabaseName(file + QStringLiteral("-contatori"));
            x.open();
            QSqlQuery(x).exec(QStringLiteral("BEGIN IMMEDIATE"));
            bloccato = true;
            QThread::msleep(300);
            QSqlQuery(x).exec(QStringLiteral("ROLLBACK"));
            x.close();
        }
        QSqlDatabase::removeDatabase(nome);
    });
    while (!bloccato)
        QThread::msleep(1);
    auto db = Connessione();
    int numero = 0;
    EXPECT_NO_THROW(numero = db->GetContatore(QStringLiteral("Documenti")));
    altro.join();
    EXPECT_EQ(numero, 1);
    EXPECT_EQ(db->GetContatore(QStringLiteral("Documenti")), 2);
}

// The company's own switch to WAL waits the same way when the file is still in rollback mode.
TEST_F(AziendaContatori, DittaInModoRollbackPassaAWalAncheSottoScrittura)
{
    {
        auto db = Connessione();
        db->ExecuteDirect(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    std::atomic<bool> bloccato{false};
    std::thread altro([&] {
        const QString nome = QStringLiteral("altro_client_ditta");
        {
            QSqlDatabase x = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            x.setDatabaseName(file);
            x.open();
            QSqlQuery(x).exec(QStringLiteral("BEGIN IMMEDIATE"));
            QSqlQuery(x).exec(QStringLiteral("INSERT INTO Note (IdNota) VALUES (1)"));
            bloccato = true;
            QThread::msleep(300);
            QSqlQuery(x).exec(QStringLiteral("COMMIT"));
            x.close();
        }
        QSqlDatabase::removeDatabase(nome);
    });
    while (!bloccato)
        QThread::msleep(1);
    std::unique_ptr<TXDatabase> db;
    EXPECT_NO_THROW(db = Connessione());
    altro.join();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->ValoreSQL(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

// ---------------------------------------------------------------- reservations

TEST_F(AziendaContatori, PrenotazioniTraDueSessioni)
{
    const QString t = QStringLiteral("xcom_Movimenti"), g = QStringLiteral("WLRA0013F");
    auto a = Connessione();
    auto b = Connessione();
    EXPECT_TRUE(a->Prenota(t, g, QStringLiteral("1")));
    EXPECT_TRUE(a->Prenota(t, g, QStringLiteral("1")));  // the holder may ask again
    EXPECT_FALSE(b->Prenota(t, g, QStringLiteral("1")));
    EXPECT_TRUE(b->Prenota(t, g, QStringLiteral("2")));
    EXPECT_TRUE(b->Prenota(t, QStringLiteral("ALTRO"), QStringLiteral("1")));  // another kind of work

    b->Rilascia(t, g, QStringLiteral("1"));  // not b's: nothing happens
    EXPECT_FALSE(b->Prenota(t, g, QStringLiteral("1")));
    a->Rilascia(t, g, QStringLiteral("1"));
    EXPECT_TRUE(b->Prenota(t, g, QStringLiteral("1")));
    EXPECT_FALSE(a->Prenota(t, g, QStringLiteral("2")));

    b->Rilascia(QString(), QString(), QString());  // all of b's
    EXPECT_TRUE(a->Prenota(t, g, QStringLiteral("2")));

    // Closing and destroying the connection release what it held.
    a->Close();
    EXPECT_TRUE(b->Prenota(t, g, QStringLiteral("2")));
    a->Open();
    EXPECT_FALSE(a->Prenota(t, g, QStringLiteral("2")));
    b.reset();
    EXPECT_TRUE(a->Prenota(t, g, QStringLiteral("2")));
    EXPECT_EQ(a->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Prenotazioni")).toInt(), 1);
}

TEST_F(AziendaContatori, PrenotazioneInsiemeAllaTransazioneDelChiamante)
{
    auto a = Connessione();
    auto b = Connessione();
    a->StartTransaction();
    EXPECT_TRUE(a->Prenota(QStringLiteral("Documenti"), QStringLiteral("G"), QStringLiteral("7")));
    a->Commit();
    EXPECT_FALSE(b->Prenota(QStringLiteral("Documenti"), QStringLiteral("G"), QStringLiteral("7")));
    a->StartTransaction();
    EXPECT_TRUE(a->Prenota(QStringLiteral("Documenti"), QStringLiteral("G"), QStringLiteral("8")));
    a->Rollback();
    EXPECT_TRUE(b->Prenota(QStringLiteral("Documenti"), QStringLiteral("G"), QStringLiteral("8")));
}

TEST_F(AziendaContatori, PrenotazioneDiUnAltroProcessoFinoAlRilascioOAllaSuaFine)
{
    const QString t = QStringLiteral("xcom_Movimenti"), g = QStringLiteral("WLRA0013F");
    auto leggiRiga = [](QProcess &p) {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(10000))
                return QString();
        return QString::fromUtf8(p.readLine()).trimmed();
    };
    auto db = Connessione();

    QProcess primo;
    primo.start(EseguibileWorker(), {QStringLiteral("prenota"), file, t, g, QStringLiteral("1")});
    ASSERT_TRUE(primo.waitForStarted(10000));
    ASSERT_EQ(leggiRiga(primo), QStringLiteral("SI"));
    EXPECT_FALSE(db->Prenota(t, g, QStringLiteral("1")));
    primo.write("rilascia\n");
    ASSERT_EQ(leggiRiga(primo), QStringLiteral("RILASCIATO"));
    EXPECT_TRUE(db->Prenota(t, g, QStringLiteral("1")));
    primo.closeWriteChannel();
    ASSERT_TRUE(primo.waitForFinished(10000));

    // A client that dies keeps nothing locked.
    QProcess secondo;
    secondo.start(EseguibileWorker(), {QStringLiteral("prenota"), file, t, g, QStringLiteral("2")});
    ASSERT_TRUE(secondo.waitForStarted(10000));
    ASSERT_EQ(leggiRiga(secondo), QStringLiteral("SI"));
    EXPECT_FALSE(db->Prenota(t, g, QStringLiteral("2")));
    secondo.kill();
    ASSERT_TRUE(secondo.waitForFinished(10000));
    EXPECT_TRUE(db->Prenota(t, g, QStringLiteral("2")));
    // Its lock file went with its rows.
    EXPECT_EQ(QDir(file + QStringLiteral("-sessioni")).entryList({QStringLiteral("*.lock")}, QDir::Files).size(), 1);
}

// A reservation that cannot be asked for is an error, never "held by another session".
TEST_F(AziendaContatori, PrenotazioneImpossibileEUnErroreNonUnRecordInUso)
{
    QTemporaryDir altra;
    const QString senzaTabella = altra.filePath(QStringLiteral("vuota.db"));
    CreaDatabaseSQLite(senzaTabella, QStringLiteral("CREATE TABLE ElencoView (Tabella TEXT, NomeDB TEXT)"));
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), senzaTabella);
    db.Open();
    try {
        db.Prenota(QStringLiteral("xcom_Movimenti"), QStringLiteral("WLRA0013F"), QStringLiteral("1"));
        ADD_FAILURE() << "nessun errore";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Prenotazione del record non riuscita (tabella xcom_Movimenti, chiave 1): ")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(senzaTabella));
    }

    // A company on read-only media.
    TXDatabase::SetVerificaScrittura([](const QString &) { return false; });
    auto ro = Connessione();
    TXDatabase::SetVerificaScrittura({});
    try {
        ro->Prenota(QStringLiteral("xcom_Movimenti"), QStringLiteral("WLRA0013F"), QStringLiteral("1"));
        ADD_FAILURE() << "nessun errore";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("sola lettura"))) << e.Message().toStdString();
    }
    try {
        ro->GetContatore(QStringLiteral("Documenti"));
        ADD_FAILURE() << "nessun errore";
    } catch (const EXError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Errore in calcolo contatore: Impossibile completare il calcolo "
                                                          "del contatore: il database '")))
            << e.Message().toStdString();
    }
    // The writable company answers as before.
    auto a = Connessione();
    EXPECT_TRUE(a->Prenota(QStringLiteral("xcom_Movimenti"), QStringLiteral("WLRA0013F"), QStringLiteral("1")));
}

// ---------------------------------------------------------------- counter fields

namespace {
// A dictionary-aware dataset over one descriptor file.
class DatasetConDizionario : public TXCustomClientDataSet, public TXDatasetDizionario {
public:
    explicit DatasetConDizionario(const QString &descrittore) { FDef.Apri(descrittore, QString()); }
    void CaricaDizionario() override {}
    const TXTabellaDef *DefinizioneCampo(const QString &campo, QString &nome) override
    {
        nome = campo;
        return &FDef;
    }
    bool HaDefinizione() override { return true; }
    TDataSet *DatasetDizionario() override { return this; }

private:
    TXTabellaDef FDef;
};

TField *Campo(TDataSet &ds, const QString &nome, TFieldType tipo)
{
    TField *f = CreaCampoPerTipo(tipo, &ds);
    f->SetFieldName(nome);
    f->SetDataSet(&ds);
    return f;
}
}  // namespace

TEST(IsCampoContatore, AutoincrementoPiuPiuPiuEContatoreLocale)
{
    QTemporaryDir dir;
    const QString deft = dir.filePath(QStringLiteral("Prova.deft"));
    ScriviFile(deft, QStringLiteral("_VERSIONE_=1\n"
                                    "Numero=2|0|0|1|0|1|||0|0|0|0|0||+++|||Numero\n"
                                    "Codice=0|10|0|1|1|0|||0|0|0|0|0||ABC|||Codice\n"));
    DatasetConDizionario diz(deft);
    EXPECT_TRUE(IsCampoContatore(&diz, Campo(diz, QStringLiteral("Numero"), ftInteger)));
    EXPECT_FALSE(IsCampoContatore(&diz, Campo(diz, QStringLiteral("Codice"), ftString)));
    EXPECT_TRUE(IsCampoContatore(&diz, Campo(diz, QStringLiteral("Progressivo"), ftAutoInc)));
    // "Contatore" counts only on the local database.
    EXPECT_FALSE(IsCampoContatore(&diz, Campo(diz, QStringLiteral("Contatore"), ftInteger)));

    const QString file = dir.filePath(QStringLiteral("DBTemp.db"));
    CreaDatabaseSQLite(file, QStringLiteral("CREATE TABLE t_Prova (Contatore INTEGER)"));
    TXDatabase locale;
    locale.SetTipoDataBase(tdbLocale);
    locale.Params().SetValues(QStringLiteral("Database"), file);
    TXDataSet ds;
    ds.SetDatabase(&locale);
    EXPECT_TRUE(IsCampoContatore(&ds, Campo(ds, QStringLiteral("contatore"), ftInteger)));
    EXPECT_FALSE(IsCampoContatore(&ds, Campo(ds, QStringLiteral("Contatore2"), ftInteger)));
    EXPECT_FALSE(IsCampoContatore(nullptr, nullptr));
}
