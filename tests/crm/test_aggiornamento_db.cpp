/*
 * Checks the updater that installs a company's CRM tables and then brings its schema forward,
 * recording each step as a row in NuvoVersione. Script text is read into lines, cut into batches
 * at "GO" and run; the first installation is one transaction, and the numbered steps follow it.
 * Two kinds of step share the table: a ladder of small numbers, walked up from the highest row,
 * and dated steps, each looked up by its own number. The tests run on a real SQLite company, and
 * on a fake SQL Server that logs what it receives. UiScriptata collects the messages, so a test
 * can tell a silent run from one that reported an error.
 */
#include "crm/activities/module/aggiornamento_db.h"
#include "percorsi_prova.h"

#include "data/client_table.h"
#include "ditta_crm.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

using F = TFNuvoDMDBFunzioni;

// Opening for write truncates, so a second call on the same name replaces the script, which the
// dated-step test relies on. A failed ASSERT leaves just this helper: the calling test goes on.
void Scrivi(const QString &file, const QByteArray &testo)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo);
}

// The folder is asked of the updater itself, so a script dropped here is found by the next
// UpdateDB. Callers append file names directly, which needs the final separator to be there.
QString CartellaSQLite(DittaCRM &d) { return d.Aggiornamento().CartellaScript(); }

QStringList Versioni(DittaCRM &d)
{
    QStringList righe;
    // Sorting by rowid gives the order of insertion and not of number, so comparing the list also
    // checks the order in which the steps were recorded.
    QSqlQuery q = d.Db.Esegui(QStringLiteral("SELECT IdVersione, DsVersione FROM NuvoVersione WHERE IdModulo = "
                                             "'NuvoLirraFluxa' ORDER BY rowid"));
    while (q.next())
        righe << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    return righe;
}

} // namespace

// Needs no database: the splitter works on plain lines.
TEST(AggiornamentoCRM, BatchSeparatiDaGO)
{
    // "GO" in any case alone on its line separates; with a blank beside it the line is part of the batch.
    const QStringList righe = {QStringLiteral("CREATE TABLE A (X INT)"), QStringLiteral("go"), QStringLiteral(""),
                               QStringLiteral("   "), QStringLiteral("INSERT INTO A VALUES (1)"),
                               QStringLiteral("GO "), QStringLiteral(" GO"), QStringLiteral("Go"),
                               QStringLiteral("GO"), QStringLiteral("SELECT 1")};
    // Three batches come out of ten lines. The blank lines after the first "go" are dropped from
    // the head of the second batch, while "GO " and " GO" stay inside it as text. "Go" closes that
    // batch, and the "GO" right after it would close an empty one, which is left out. The last
    // batch needs no separator after it.
    EXPECT_EQ(F::DividiBatch(righe),
              (QStringList{QStringLiteral("CREATE TABLE A (X INT)"), QStringLiteral("INSERT INTO A VALUES (1)\nGO \n GO"),
                           QStringLiteral("SELECT 1")}));
    // Separators and blanks alone give no batch at all, so nothing empty would be sent to the
    // database.
    EXPECT_TRUE(F::DividiBatch({QStringLiteral("GO"), QStringLiteral(" ")}).isEmpty());
}

TEST(AggiornamentoCRM, FileConMarcaEFineRigaWindows)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.sql"));
    // The three leading bytes are the UTF-8 mark: they select the encoding and must not reach the
    // first statement. C3 A9 then reads as one letter, and the final line break adds no fourth,
    // empty line.
    Scrivi(file, QByteArray("\xEF\xBB\xBF") + "SELECT 'perch\xC3\xA9'\r\nGO\r\nSELECT 2\r\n");
    const QStringList righe = F::LeggiScript(file);
    EXPECT_EQ(righe, (QStringList{QStringLiteral("SELECT 'perché'"), QStringLiteral("GO"), QStringLiteral("SELECT 2")}));
    EXPECT_EQ(F::DividiBatch(righe).size(), 2);
    // Without a mark: Windows-1252.
    Scrivi(file, "SELECT '\x80'\rGO");
    // Byte 80 is the euro sign in Windows-1252 and invalid on its own in UTF-8, so it shows which
    // decoding was used. The lone carriage return must end a line too, or "GO" would not be seen
    // as a separator.
    EXPECT_EQ(F::LeggiScript(file), (QStringList{QStringLiteral("SELECT '€'"), QStringLiteral("GO")}));
    // A file that cannot be opened raises an error instead of giving an empty list, so a missing
    // script is not mistaken for one with nothing to run.
    try {
        F::LeggiScript(dir.filePath(QStringLiteral("manca.sql")));
        FAIL();
    } catch (const EXError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Impossibile aprire il file"))) << e.Message().toStdString();
    }
}

TEST(AggiornamentoCRM, NuovaDittaInstallaERegistraIPassi)
{
    // Built before the company, since the installation happens while the company is constructed
    // and its messages have to be collected.
    UiScriptata ui;
    DittaCRM d;
    EXPECT_TRUE(ui.Messaggi.isEmpty()) << (ui.Messaggi.isEmpty() ? "" : ui.Messaggi[0].testo.toStdString());
    EXPECT_FALSE(d.Db.InTransaction());
    for (const char *oggetto : {"xcom_Movimenti", "xcom_DatiAggCFP", "xcom_Progressivi", "vXCOM_Anagrafiche",
                                "vXCOM_UteRis", "vXCOM_Telefoni", "vXCOM_AssGruAGe", "NuvoVersione"})
        EXPECT_TRUE(F::TestEsistenzaOggettoDB(0, QString::fromLatin1(oggetto), QString::fromLatin1(DittaCRM::Nome)))
            << oggetto;
    // No step script is shipped: the first six steps and the dated ones are recorded all the same.
    EXPECT_EQ(Versioni(d), (QStringList{QStringLiteral("1 Versione iniziale"), QStringLiteral("2 Impostazione APP Lirra"),
                                        QStringLiteral("3 2020-03-19_update.SQL"), QStringLiteral("4 2020-03-20_update.SQL"),
                                        QStringLiteral("5 2020-04-30_update.SQL"),
                                        QStringLiteral("6 LOG 2021-02-01_update.SQL"),
                                        QStringLiteral("7 LOG 2021-03-05_update.SQL"),
                                        QStringLiteral("211210 Tabella Aggiuntive"),
                                        QStringLiteral("211221 Progetto su Movimenti"),
                                        QStringLiteral("230731 Oggetti Store/Viste")}));
    // The version returned is the one with the highest number. As dated numbers are far above the
    // ladder's, a fully updated company answers a dated step.
    EXPECT_EQ(F::RecuperaVersione(QStringLiteral("NuvoLirraFluxa"), QString::fromLatin1(DittaCRM::Nome)).IdVersione,
              230731);

    // A second run finds everything recorded and does nothing.
    d.Aggiornamento().UpdateDB();
    // Still seven ladder steps and three dated ones: running the update again must add no
    // duplicate rows.
    EXPECT_EQ(Versioni(d).size(), 10);
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

// Walks one company through three states: behind on every later step, missing a single dated step,
// and stopped before the last ladder step. Each part starts from the rows and script files the
// previous one left.
TEST(AggiornamentoCRM, ScaleDaUnaVersioneEPassiDatati)
{
    UiScriptata ui;
    DittaCRM d;
    const QString nome = QString::fromLatin1(DittaCRM::Nome);
    // Looks in SQLite's own catalogue, so it tells whether a script really ran, independently of
    // what the versions table says.
    const auto esiste = [&](const char *tabella) {
        return d.Valore(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '") + QLatin1String(tabella) +
                        QLatin1Char('\'')).toInt() == 1;
    };
    // A company at version 5.
    d.Db.ExecuteDirect(QStringLiteral("DELETE FROM NuvoVersione WHERE IdVersione > 5"));
    const QString cartella = CartellaSQLite(d);
    // The table names are one behind the recorded numbers: this script belongs to the step
    // recorded as 6, and the one that makes Passo7 to the step recorded as 8.
    Scrivi(cartella + QStringLiteral("2021-02-01_update.SQL"), "CREATE TABLE Passo5 (X INT);\nGO\n");
    // Four batches: create, insert 7, insert into a table that does not exist, insert 8. The sum
    // of 15 checked below is reached only if the run goes past the third one.
    Scrivi(cartella + QStringLiteral("2021-09-25_update.sql"),
           "CREATE TABLE Passo7 (X INT)\ngo\nINSERT INTO Passo7 VALUES (7)\nGO\nINSERT INTO Nessuna VALUES (1)\nGO\n"
           "INSERT INTO Passo7 VALUES (8)");
    // A dated step's number is its date without the century: 2021-12-21 is step 211221.
    Scrivi(cartella + QStringLiteral("2021-12-21_update.sql"), "CREATE TABLE Datato (X INT)");
    d.Aggiornamento().UpdateDB();
    EXPECT_TRUE(esiste("Passo5"));
    // The failed batch is told and the script goes on to its last batch, which has no "GO".
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT SUM(X) FROM Passo7")).toInt(), 15);
    // One message for the one failing batch: the steps with no script in the folder (7, 211210 and
    // 230731) pass without a word. The assertion stops the test here because the next line reads
    // the first message.
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_TRUE(ui.Messaggi[0].testo.contains(QStringLiteral("Nessuna"))) << ui.Messaggi[0].testo.toStdString();
    EXPECT_TRUE(esiste("Datato"));
    // The first five rows were left in place, so the new ones start at index 5. Step 8 is recorded
    // although one of its batches failed, and now appears because its script is present.
    EXPECT_EQ(Versioni(d).mid(5), (QStringList{QStringLiteral("6 LOG 2021-02-01_update.SQL"),
                                               QStringLiteral("7 LOG 2021-03-05_update.SQL"),
                                               QStringLiteral("8 Gestione Gruppi/Risorse"),
                                               QStringLiteral("211210 Tabella Aggiuntive"),
                                               QStringLiteral("211221 Progetto su Movimenti"),
                                               QStringLiteral("230731 Oggetti Store/Viste")}));

    // Dated steps go by their own number: the one missing runs, the ones recorded do not, and the
    // ladder is skipped since the highest row is a dated one.
    d.Db.ExecuteDirect(QStringLiteral("DELETE FROM NuvoVersione WHERE IdVersione = 230731"));
    // The script that made Passo5 is still in the folder, so the table would come back if step 6
    // ran again.
    d.Db.ExecuteDirect(QStringLiteral("DROP TABLE Passo5"));
    // Replaces the script of step 211221, which is already recorded: Datato3 would appear only if
    // the step were run a second time.
    Scrivi(cartella + QStringLiteral("2021-12-21_update.sql"), "CREATE TABLE Datato3 (X INT)");
    Scrivi(cartella + QStringLiteral("2023-07-31_update.sql"), "CREATE TABLE Datato2 (X INT)");
    d.Aggiornamento().UpdateDB();
    EXPECT_TRUE(esiste("Datato2"));
    EXPECT_FALSE(esiste("Datato3"));
    EXPECT_FALSE(esiste("Passo5"));
    // The count covers the whole test, so it is still the one message of the first run.
    EXPECT_EQ(ui.Messaggi.size(), 1);

    // The last ladder step waits for its script: without it nothing is recorded.
    d.Db.ExecuteDirect(QStringLiteral("DELETE FROM NuvoVersione WHERE IdVersione > 7"));
    // The company is back at version 7, so step 8 is the next of the ladder, and its script is now
    // gone.
    QFile::remove(cartella + QStringLiteral("2021-09-25_update.sql"));
    d.Aggiornamento().UpdateDB();
    EXPECT_FALSE(F::TestVersione(QStringLiteral("NuvoLirraFluxa"), 8, nome));
    // The dated steps are recorded even though the ladder stopped at 7: the two sequences do not
    // wait for each other.
    EXPECT_TRUE(F::TestVersione(QStringLiteral("NuvoLirraFluxa"), 230731, nome));
}

// An installation that breaks halfway must leave the database as it was and the connection usable.
TEST(AggiornamentoCRM, ScriptInizialeMancanteNonLasciaTransazioni)
{
    UiScriptata ui;
    // With false the company is made without running the update, so the test chooses the scripts
    // and the moment.
    DittaCRM d(false);
    const QString cartella = CartellaSQLite(d);
    QDir().mkpath(cartella);
    // The tables are loaded and run, the objects' script is missing.
    QFile::copy(PercorsoProva(ppRisorse, "/crm/DittaScript/SQLite/00_LIRRA_Tabelle.sql"),
                cartella + QStringLiteral("00_LIRRA_Tabelle.sql"));
    // FAIL returns from the test and does not throw, so the handler below sees just the updater's
    // own error.
    try {
        d.Aggiornamento().UpdateDB();
        FAIL() << "the missing script must reach the caller";
    } catch (const EXError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("00_LIRRA_Oggetti.sql"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(d.Db.InTransaction());
    // Rolled back: no half installation, and the connection saves again.
    EXPECT_FALSE(F::TestEsistenzaOggettoDB(0, QStringLiteral("xcom_Movimenti"), QString::fromLatin1(DittaCRM::Nome)));
    // A transaction left open by the failed run would make this one fail or be lost; Agenti
    // belongs to the base company and exists without the CRM installation.
    d.Db.StartTransaction();
    d.Db.ExecuteDirect(QStringLiteral("INSERT INTO Agenti (IdAgente) VALUES ('A1')"));
    d.Db.Commit();
    // The versions table is made after the installation, so a failed one leaves no row that a
    // later run could take for an installed company.
    EXPECT_FALSE(F::TestEsistenzaOggettoDB(0, QStringLiteral("NuvoVersione"), QString::fromLatin1(DittaCRM::Nome)));
}

TEST(AggiornamentoCRM, VersioniEColonne)
{
    UiScriptata ui;
    DittaCRM d(false);
    const QString nome = QString::fromLatin1(DittaCRM::Nome);
    // A new module gets its first step; recording a step twice is told and refused.
    const TRNuvoVersione v = F::RecuperaVersione(QStringLiteral("AltroModulo"), nome);
    // Asking for an unknown module is not a pure read: it records step 1, which is why adding step
    // 1 by hand is refused just below.
    EXPECT_EQ(v.IdVersione, 1);
    EXPECT_EQ(v.DsVersione, QStringLiteral("Versione iniziale"));
    // The refusal is a false result plus one message, not an exception.
    EXPECT_FALSE(F::AggiornaVersione({QStringLiteral("AltroModulo"), 1, QStringLiteral("x"), Now()}, nome));
    ASSERT_EQ(ui.Messaggi.size(), 1);
    // The apostrophe has to be doubled in the statement and come back single when read.
    EXPECT_TRUE(F::AggiornaVersione({QStringLiteral("AltroModulo"), 2, QStringLiteral("d'uno"), Now()}, nome));
    EXPECT_EQ(F::RecuperaVersione(QStringLiteral("AltroModulo"), nome).DsVersione, QStringLiteral("d'uno"));
    EXPECT_TRUE(F::TestVersione(QStringLiteral("AltroModulo"), 2, nome));
    // A quote in the module name must be escaped here as well: the query has to run and find
    // nothing, not break.
    EXPECT_FALSE(F::TestVersione(QStringLiteral("Altro'Modulo"), 2, nome));

    // The row has to exist before the column is added, to show that the default also fills rows
    // already there.
    d.Db.ExecuteDirect(QStringLiteral("INSERT INTO Agenti (IdAgente) VALUES ('A1')"));
    // Table, column, kind, default value and length: kind 0 is text, as the NVarchar(80) built for
    // SQL Server in TestiTSQL shows.
    TRNuvoDBCampo c{QStringLiteral("Agenti"), QStringLiteral("Nota"), 0, QStringLiteral("l'ok"), 20};
    EXPECT_TRUE(F::AggiornoCampo(c, nome));
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT Nota FROM Agenti")).toString(), QStringLiteral("l'ok"));
    d.Db.ExecuteDirect(QStringLiteral("UPDATE Agenti SET Nota = 'cambiata'"));
    EXPECT_TRUE(F::AggiornoCampo(c, nome));  // there already: untouched
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT Nota FROM Agenti")).toString(), QStringLiteral("cambiata"));

    EXPECT_FALSE(F::UpdateColumn(QStringLiteral("  "), nome));
    EXPECT_TRUE(F::UpdateColumn(QStringLiteral("UPDATE Agenti SET Nota = 'x'"), nome));
    // Unlike LeggiScript, this call answers false for a missing script and does not throw; an
    // empty script gives the same answer.
    EXPECT_FALSE(F::CreazioneOggettoDB(d.Dir.path(), QStringLiteral("manca.sql"), nome));
    Scrivi(d.Dir.filePath(QStringLiteral("vuoto.sql")), "");
    EXPECT_FALSE(F::CreazioneOggettoDB(d.Dir.path(), QStringLiteral("vuoto.sql"), nome));

    // The store's database beside the company's file.
    EXPECT_FALSE(F::TestEsistenzaDataBase(QStringLiteral("FileStore.db"), nome));
    // An empty file is enough: on SQLite the test is on the file's presence, not on its content.
    Scrivi(d.Dir.filePath(QStringLiteral("FileStore.db")), "");
    EXPECT_TRUE(F::TestEsistenzaDataBase(QStringLiteral("FileStore.db"), nome));
    EXPECT_FALSE(F::TestEsistenzaDataBase(QString(), nome));
}

// Compares the SQL Server statements letter by letter, without a connection. The fake server
// further down recognises queries by fragments of these texts, so a change of wording here can
// affect that test too.
TEST(AggiornamentoCRM, TestiTSQL)
{
    EXPECT_EQ(F::SQLTestEsistenzaOggetto(tdbSQLServer, QStringLiteral("xcom_DatiAggCFP")),
              QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'xcom_DatiAggCFP' "));
    EXPECT_EQ(F::SQLTestEsistenzaDataBase(QStringLiteral("Fs")),
              QStringLiteral("SELECT name FROM master.sys.databases WHERE name = 'Fs' "));
    EXPECT_EQ(F::SQLLeggiVersioni(QStringLiteral("NuvoLirraFluxa")),
              QStringLiteral("SELECT * FROM NuvoVersione  WHERE IdModulo = 'NuvoLirraFluxa' ORDER BY IdVersione DESC"));
    // Table, primary key and default are three separate statements, run in this order because the
    // last two alter the table made by the first.
    const QStringList crea = F::SQLCreaTabellaVersioni(tdbSQLServer);
    ASSERT_EQ(crea.size(), 3);
    EXPECT_EQ(crea[0], QStringLiteral("CREATE TABLE [dbo].[NuvoVersione] ( \n\t[IdModulo] [NVarchar](20) NOT NULL, \n"
                                      "\t[IdVersione] [integer] NOT NULL, \n\t[DsVersione] [NVarchar](50) NULL, \n"
                                      "\t[Data] [datetime] NULL \n) ON [PRIMARY] "));
    EXPECT_TRUE(crea[1].contains(QStringLiteral("CONSTRAINT [PK_NuvoVersione] PRIMARY KEY CLUSTERED")));
    EXPECT_TRUE(crea[2].endsWith(QStringLiteral("\tCONSTRAINT [DF_NuvoVersione_DsVersione] DEFAULT( N'' ) FOR [DsVersione] ")));
    // The column is added nullable, then given its default, then filled by an UPDATE, since a
    // default added afterwards does not touch existing rows. The value a'b must be doubled in both
    // places.
    const QStringList colonna =
        F::SQLAggiungiColonna(tdbSQLServer, {QStringLiteral("xcom_Utenti"), QStringLiteral("Email"), 0,
                                             QStringLiteral("a'b"), 80});
    EXPECT_EQ(colonna, (QStringList{QStringLiteral("ALTER TABLE xcom_Utenti\n\tADD [Email] [NVarchar](80) NULL "),
                                    QStringLiteral("ALTER TABLE [dbo].[xcom_Utenti] WITH NOCHECK ADD \n\tCONSTRAINT "
                                                   "[DF_xcom_Utenti_Email] DEFAULT( N'a''b' ) FOR [Email]"),
                                    QStringLiteral("UPDATE [dbo].[xcom_Utenti] SET Email = N'a''b' ")}));
    EXPECT_EQ(F::SQLTestColonna(tdbSQLServer, QStringLiteral("T"), QStringLiteral("C")),
              QStringLiteral("  SELECT * FROM INFORMATION_SCHEMA.COLUMNS \n  WHERE  TABLE_NAME = 'T' AND "
                             "COLUMN_NAME = 'C' "));
    // The record has the module first, the statement has the version first. NuovaDittaSQLServer
    // reads the step number from that first position.
    EXPECT_EQ(F::SQLInserisciVersione(tdbSQLServer, {QStringLiteral("M"), 3, QStringLiteral("d'x"), EncodeDate(2024, 1, 2)}),
              QStringLiteral("INSERT INTO NuvoVersione (IdVersione, IdModulo, DsVersione, Data) VALUES (3, N'M', N'd''x', ") +
                  TXClientTable::LiteraleData(EncodeDate(2024, 1, 2), tdbSQLServer) + QLatin1Char(')'));
}

TEST(AggiornamentoCRM, ScriptTSQLInBatch)
{
    // Every table of the shipped T-SQL script is one batch of its own, as are its views.
    const QString cartella = PercorsoProva(ppRisorse, "/crm/DittaScript/");
    const QStringList tabelle = F::DividiBatch(F::LeggiScript(cartella + QStringLiteral("00_LIRRA_Tabelle.sql")));
    const QStringList sqlite = DividiScriptSQL(LeggiRisorsa(cartella + QStringLiteral("SQLite/00_LIRRA_Tabelle.sql")));
    // Counts batches containing the text, not occurrences: two tables in one batch count once, so
    // a lost "GO" makes the totals differ from the SQLite script.
    const auto conta = [](const QStringList &l, const QString &inizio) {
        return std::count_if(l.begin(), l.end(), [&](const QString &s) { return s.contains(inizio); });
    };
    EXPECT_EQ(conta(tabelle, QStringLiteral("CREATE TABLE [dbo].")), conta(sqlite, QStringLiteral("CREATE TABLE IF NOT")));
    for (const QString &b : tabelle)
        EXPECT_FALSE(b.contains(QStringLiteral("CREATE TABLE")) && b.count(QStringLiteral("CREATE ")) > 1) << b.toStdString();
    const QStringList oggetti = F::DividiBatch(F::LeggiScript(cartella + QStringLiteral("00_LIRRA_Oggetti.sql")));
    EXPECT_EQ(conta(oggetti, QStringLiteral("CREATE VIEW")), 4);
    for (const QString &b : oggetti) {
        if (b.contains(QStringLiteral("CREATE VIEW"))) {
            // SQL Server accepts CREATE VIEW only as the first statement of a batch.
            EXPECT_TRUE(b.startsWith(QStringLiteral("CREATE VIEW"))) << b.left(80).toStdString();
        }
    }
}

// Runs a whole installation against the fake server and checks the traffic it logged.
TEST(AggiornamentoCRM, NuovaDittaSQLServer)
{
    using TS = TServerTDSFinto;
    TServerTDSFinto server;
    // One row holding 0, the answer to an existence count: the CRM tables and the versions table
    // both look absent, so the updater takes the path of a new company.
    const TS::TRisultato zero{{{QStringLiteral("Conta"), TS::tcIntero}}, {{0}}};
    server.Risultato(QStringLiteral("TABLE_NAME = 'xcom_DatiAggCFP'"), zero);
    server.Risultato(QStringLiteral("TABLE_NAME = 'NuvoVersione'"), zero);
    // The columns are described but there are no rows. The fragment matches the reading of the
    // versions and not the INSERT statements, which have INTO before the table name.
    server.Risultato(QStringLiteral("FROM NuvoVersione"),
                     {{{QStringLiteral("IdModulo"), TS::tcTesto, 20},
                       {QStringLiteral("IdVersione"), TS::tcIntero},
                       {QStringLiteral("DsVersione"), TS::tcTesto, 50},
                       {QStringLiteral("Data"), TS::tcDataOra}},
                      {}});
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("DittaTDS"));
    db.SetTipoDataBase(tdbSQLServer);
    db.Params().SetValues(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    db.Params().SetValues(QStringLiteral("Port"), QString::number(server.Porta()));
    db.Params().SetValues(QStringLiteral("DataBase"), QStringLiteral("Ditta01"));
    db.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("utente"));
    db.Params().SetValues(QStringLiteral("Password"), QStringLiteral("segreta"));

    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("Lirra/DittaScript/"));
    QDir().mkpath(script);
    for (const char *nome : {"00_LIRRA_Tabelle.sql", "00_LIRRA_Oggetti.sql"})
        QFile::copy(PercorsoProva(ppRisorse, "/crm/DittaScript/") + QLatin1String(nome),
                    script + QLatin1String(nome));
    UiScriptata ui;
    TFWlraDMDBUpdate aggiornamento;
    // The updater finds the connection through this name, the same given to the database above.
    aggiornamento.DatabaseName = QStringLiteral("DittaTDS");
    aggiornamento.CartellaCustom = dir.path();
    EXPECT_EQ(aggiornamento.CartellaScript(), script);
    aggiornamento.UpdateDB();
    EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();

    // The installation in one transaction, its batches as the scripts have them.
    QStringList attese = F::DividiBatch(F::LeggiScript(script + QStringLiteral("00_LIRRA_Tabelle.sql"))) +
                         F::DividiBatch(F::LeggiScript(script + QStringLiteral("00_LIRRA_Oggetti.sql")));
    QStringList transazioni;
    QStringList lotti;
    // Exactly one transaction entry means that BEGIN has been seen and COMMIT has not, so the list
    // holds the installation's batches and leaves out the version steps sent later.
    for (const TS::TRichiesta &r : server.Richieste()) {
        if (r.Tipo == TS::trTransazione)
            transazioni << r.Testo;
        else if (transazioni.size() == 1 && r.Tipo == TS::trBatch)
            lotti << r.Testo;
    }
    // (After the commit the driver opens and drops an empty transaction of its own as it goes back
    // to autocommit.)
    EXPECT_EQ(transazioni.mid(0, 2), (QStringList{QStringLiteral("BEGIN"), QStringLiteral("COMMIT")}));
    // Stops on a different count, since the loop below indexes both lists together.
    ASSERT_EQ(lotti.size(), attese.size());
    for (int i = 0; i < attese.size(); ++i)
        EXPECT_EQ(lotti[i].trimmed(), attese[i].trimmed()) << i;

    // Then the versions table and the steps, in order.
    const QStringList testi = server.Testi();
    // A text not found gives -1, so a positive index says that the statement was sent, and not as
    // the first one.
    const qsizetype crea = testi.indexOf(F::SQLCreaTabellaVersioni(tdbSQLServer).first());
    EXPECT_GT(crea, 0);
    // Cutting at "(" puts the values in the third piece: from "... VALUES (3, N'M', ..." it takes
    // "3, N'M', ...", and the part before the first comma is 3.
    QList<int> passi;
    for (const QString &t : testi)
        if (t.startsWith(QLatin1String("INSERT INTO NuvoVersione")))
            passi << t.section(QLatin1Char('('), 2, 2).section(QLatin1Char(','), 0, 0).toInt();
    // Step 8 is absent because only the two installation scripts were copied, and that step waits
    // for its own.
    EXPECT_EQ(passi, (QList<int>{1, 2, 3, 4, 5, 6, 7, 211210, 211221, 230731}));
}
