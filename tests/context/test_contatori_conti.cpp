// The account code counters: keys, numbering switches, reading and raising the Contatori rows on
// the company file, the duplicate-code retry, and the statements as SQL Server receives them.

#include "context/contatori_conti.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "percorsi_prova.h"
#include "server_tds_finto.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A temporary company with the counters and the configurations, nothing else.
struct DittaContatoriConti {
    // Members are destroyed in reverse order, so Db goes before Dir removes the folder that holds
    // its file.
    QTemporaryDir Dir;
    TXDatabase Db;
    DittaContatoriConti()
    {
        // The company file is built from the schema in the resources, so the tests run on the real
        // table definitions. A schema that cannot be opened throws, because gtest's ASSERT macros
        // cannot be used in a constructor.
        QFile schema(PercorsoProva(ppRisorse, "/schema/azienda.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            throw EXError(QStringLiteral("Schema della ditta non trovato"));
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        CreaDatabaseSQLite(file, QString::fromUtf8(schema.readAll()));
        Db.SetDatabaseName(QStringLiteral("DittaContatoriConti"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
    }
    QVariant Valore(const QString &sql) { return Db.ValoreSQL(sql); }
    // Splits the script and runs one statement at a time, so a test may pass several in one
    // string, as the DELETE and INSERT pair in InterruttorePerCreatore.
    void Esegui(const QString &sql)
    {
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
    }
};

struct Contatori : ::testing::Test {
    DittaContatoriConti Ditta;
    // One query shared by the counters of a test. It is declared after Ditta so that it is
    // destroyed before the database it is bound to.
    TXQuery QTmp;
    Contatori() { QTmp.SetDatabase(&Ditta.Db); }

    // Reads the stored value with plain SQL, not through the class under test. The key is pasted
    // into the literal as it is, so a caller must double any quote in it.
    QVariant Contatore(const QString &chiave)
    {
        return Ditta.Valore(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = '%1'").arg(chiave));
    }
    int Righe() { return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM Contatori")).toInt(); }
};

} // namespace

TEST(ChiaviContatore, DallaTabellaSenzaSchema)
{
    // Only what stands before the first dot is cut: "srv.dbo.Clienti" keeps "dbo.Clienti". The
    // case of the name is kept and the suffix is appended unchanged.
    const struct {
        const char *tabella, *suffisso, *chiave;
    } casi[] = {
        {"Clienti", "_CP", "Clienti_CP"},           {"dbo.Fornitori", "_CP", "Fornitori_CP"},
        {"ClientiProvv", "_CP", "ClientiProvv_CP"}, {"FornitoriProvv", "_CP", "FornitoriProvv_CP"},
        {"xcom_Lead", "_LE", "xcom_Lead_LE"},       {"srv.dbo.Clienti", "_CP", "dbo.Clienti_CP"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(ChiaveContatoreTabella(QLatin1String(c.tabella), QLatin1String(c.suffisso)), QLatin1String(c.chiave))
            << c.tabella;
    // Codes are padded with zeros to eight digits; 99999999 is the largest number that fills them
    // without growing.
    EXPECT_EQ(FormattaCodiceConto(123), QStringLiteral("00000123"));
    EXPECT_EQ(FormattaCodiceConto(99999999), QStringLiteral("99999999"));
    EXPECT_EQ(NumeroCodiceConto(QStringLiteral("00000050")), 50);
    // A code that is not wholly digits reads as 0: "12A" is not cut down to 12.
    EXPECT_EQ(NumeroCodiceConto(QStringLiteral("ROSSI")), 0);
    EXPECT_EQ(NumeroCodiceConto(QStringLiteral("12A")), 0);
}

TEST_F(Contatori, UnaRigaMancanteNasceAZeroEDaUno)
{
    // The last argument is the numbering switch; with false the object neither offers nor records
    // a code.
    TXContatoreConti c(&QTmp, QStringLiteral("Clienti_CP"), true);
    EXPECT_EQ(c.ProssimoCodice(), QStringLiteral("00000001"));
    // The row holds the last number used, not the next: asking made it with 0, and the code
    // offered was 0 + 1. Only recording the saved code moves it to 1.
    EXPECT_EQ(Contatore(QStringLiteral("Clienti_CP")).toInt(), 0);
    EXPECT_EQ(c.ProssimoCodice(), QStringLiteral("00000001"));  // reading reserves nothing
    c.RegistraCodiceSalvato(QStringLiteral("00000001"));
    EXPECT_EQ(Contatore(QStringLiteral("Clienti_CP")).toInt(), 1);
    // The shared query is left closed after use, free for the next counter that borrows it.
    EXPECT_FALSE(QTmp.Active());
}

// Eight clients at once ask for a counter whose row nobody has made yet: each makes it where
// missing, none fails on the row another made a moment before, and one row is left.
TEST_F(Contatori, OttoProcessiCreanoInsiemeLaStessaRigaMancante)
{
    // The path is taken first, then this process closes its own connection, so that the children
    // contend only with one another for the file.
    const QString file = Ditta.Db.Params().Values(QStringLiteral("Database"));
    Ditta.Db.Close();
    // Each round uses a new key and a new start file, so the row is missing again every time.
    for (int giro = 0; giro < 3; ++giro) {
        const QString chiave = QStringLiteral("xcom_Lead_LE%1").arg(giro);
        const QString via = Ditta.Dir.filePath(QStringLiteral("via%1").arg(giro));
        // QProcess can be neither copied nor moved, hence the pointers. If an ASSERT leaves the
        // test early, destroying them also ends the children still running.
        std::vector<std::unique_ptr<QProcess>> processi;
        for (int i = 0; i < 8; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(PercorsoProva(ppMemoWorker), {QStringLiteral("contatoreconti"), file, chiave, via});
            ASSERT_TRUE(p->waitForStarted(10000));
            processi.push_back(std::move(p));
        }
        // The file appears only once all eight processes have started, so it can serve as their
        // common signal to go.
        QFile(via).open(QIODevice::WriteOnly);
        for (auto &p : processi) {
            ASSERT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
            // All eight print 1, the same number: reading reserves nothing, so each finds the
            // counter at 0.
            EXPECT_EQ(p->readAllStandardOutput().trimmed(), QByteArray("1"));
        }
        Ditta.Db.Open();
        // A second row for the key would show here, where reading the value alone would not reveal
        // it.
        EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM Contatori WHERE Tabella = '%1'").arg(chiave)).toInt(), 1);
        EXPECT_EQ(Contatore(chiave).toInt(), 0);
        Ditta.Db.Close();
    }
}

TEST_F(Contatori, IlContatoreSaleSoltanto)
{
    Ditta.Esegui(QStringLiteral("INSERT INTO Contatori (Tabella, Contatore) VALUES ('Clienti_CP', 41);"));
    TXContatoreConti c(&QTmp, QStringLiteral("Clienti_CP"), true);
    // The counter stands at 41, so 42 is offered. Recording 42 stores 42, and the next offer is
    // 43.
    EXPECT_EQ(c.ProssimoCodice(), QStringLiteral("00000042"));
    c.RegistraCodiceSalvato(QStringLiteral("00000042"));
    EXPECT_EQ(c.ProssimoCodice(), QStringLiteral("00000043"));
    // An old record below the counter, a code of letters: nothing moves.
    c.RegistraCodiceSalvato(QStringLiteral("00000007"));
    c.RegistraCodiceSalvato(QStringLiteral("ROSSI"));
    EXPECT_EQ(Contatore(QStringLiteral("Clienti_CP")).toInt(), 42);
    // A larger typed code lifts it.
    c.RegistraCodiceSalvato(QStringLiteral("00000099"));
    // The counter takes the typed number itself, jumping from 42 to 99; the codes between are not
    // offered afterwards.
    EXPECT_EQ(Contatore(QStringLiteral("Clienti_CP")).toInt(), 99);
    // A missing row is not created by a raise.
    TXContatoreConti altro(&QTmp, QStringLiteral("Fornitori_CP"), true);
    altro.SetContatoreCodice(5);
    // An invalid value means that no row was found, which toInt() alone could not tell from a
    // counter at 0.
    EXPECT_FALSE(Contatore(QStringLiteral("Fornitori_CP")).isValid());
}

TEST_F(Contatori, LaChiaveSiConfrontaSenzaMaiuscole)
{
    // Two spellings of one key, "lead" and "Lead". The first object makes the row and raises it to
    // 1; the second must find that same row and offer 2. Were case to count, a second row would
    // start again from 1 and repeat a code.
    TXContatoreConti importazione(&QTmp, QStringLiteral("xcom_lead_LE"), true);
    TXContatoreConti maschera(&QTmp, QStringLiteral("xcom_Lead_LE"), true);
    EXPECT_EQ(importazione.ProssimoCodice(), QStringLiteral("00000001"));
    importazione.RegistraCodiceSalvato(QStringLiteral("00000001"));
    EXPECT_EQ(maschera.ProssimoCodice(), QStringLiteral("00000002"));
    EXPECT_EQ(Righe(), 1);
}

TEST_F(Contatori, SpentaOIlleggibileLasciaIlCodiceVuoto)
{
    // Text in the embedded file's integer column is no counter: the code stays empty, without a
    // message, rather than the first code of all; so does an empty counter.
    Ditta.Esegui(QStringLiteral("INSERT INTO Contatori (Tabella, Contatore) VALUES ('Clienti_CP', 'abc');"));
    TXContatoreConti testo(&QTmp, QStringLiteral("Clienti_CP"), true);
    EXPECT_EQ(testo.ProssimoCodice(), QString());
    // The two readers differ on failure: GetContatoreCodice throws, while ProssimoCodice turns the
    // same failure into an empty code.
    EXPECT_THROW(testo.GetContatoreCodice(), EXError);
    Ditta.Esegui(QStringLiteral("UPDATE Contatori SET Contatore = '' WHERE Tabella = 'Clienti_CP';"));
    EXPECT_EQ(testo.ProssimoCodice(), QString());
    Ditta.Esegui(QStringLiteral("UPDATE Contatori SET Contatore = ' 12 ' WHERE Tabella = 'Clienti_CP';"));
    // Spaces around the digits do not spoil the number: 12 + 1 gives 13. The same object sees each
    // change to the row, so it reads the table again on every call.
    EXPECT_EQ(testo.ProssimoCodice(), QStringLiteral("00000013"));
    // A counter table that cannot be read leaves the code empty, without a message.
    Ditta.Esegui(QStringLiteral("ALTER TABLE Contatori RENAME TO ContatoriVecchi;"));
    TXContatoreConti guasto(&QTmp, QStringLiteral("Clienti_CP"), true);
    EXPECT_EQ(guasto.ProssimoCodice(), QString());
    EXPECT_THROW(guasto.GetContatoreCodice(), EXError);
    // The table gets its name back because the checks below count and read its rows.
    Ditta.Esegui(QStringLiteral("ALTER TABLE ContatoriVecchi RENAME TO Contatori;"));

    TXContatoreConti spento(&QTmp, QStringLiteral("Fornitori_CP"), false);
    EXPECT_EQ(spento.ProssimoCodice(), QString());
    spento.RegistraCodiceSalvato(QStringLiteral("00000010"));
    // The one row is still that of Clienti_CP: a counter switched off makes no row when asked for
    // a code, nor when told of a saved one.
    EXPECT_EQ(Righe(), 1);

    // A key with a quote stays one literal.
    TXContatoreConti apice(&QTmp, QStringLiteral("D'Angelo_CP"), true);
    EXPECT_EQ(apice.ProssimoCodice(), QStringLiteral("00000001"));
    // The class quotes the key by itself, while this helper needs the quote doubled by hand.
    EXPECT_EQ(Contatore(QStringLiteral("D''Angelo_CP")).toInt(), 0);
}

TEST_F(Contatori, InterruttorePerCreatore)
{
    TXKP7Config config(&Ditta.Db);
    TXQuery configurazioni;
    configurazioni.SetDatabase(&Ditta.Db);
    configurazioni.SetSQL(QStringLiteral("SELECT * FROM Configurazioni"));
    // For each stored option, the result expected from TipoCodificaIntero and from
    // TipoCodificaUno. The value 2 separates them: the first accepts it, the second wants exactly
    // 1. Text that is no number turns both off.
    const struct {
        const char *valore;
        bool intero, uno;
    } valori[] = {{"1", true, true}, {"2", true, false}, {"0", false, false}, {"", false, false}, {"x", false, false}};
    for (const auto &v : valori) {
        Ditta.Esegui(QStringLiteral("DELETE FROM Configurazioni;"
                                    "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES "
                                    "('BBAS', '01', 'FlTipoCodifica=%1');")
                         .arg(QLatin1String(v.valore)));
        // The configuration is cleared and the query closed after the row is replaced, so that
        // each round reads the new option and not what the round before loaded.
        config.Clear();
        configurazioni.Close();
        const QString q = QLatin1String(v.valore);
        EXPECT_EQ(NumerazioneContiAttiva(TNumerazioneConti::TipoCodificaIntero, false, &configurazioni, &config),
                  v.intero)
            << q.toStdString();
        EXPECT_EQ(NumerazioneContiAttiva(TNumerazioneConti::TipoCodificaUno, false, &configurazioni, &config), v.uno)
            << q.toStdString();
        // Sempre looks neither at the option nor at the external flag: it is true in every round.
        EXPECT_TRUE(NumerazioneContiAttiva(TNumerazioneConti::Sempre, false, &configurazioni, &config));
        // An external table is numbered by nobody but the leads.
        EXPECT_FALSE(NumerazioneContiAttiva(TNumerazioneConti::TipoCodificaIntero, true, &configurazioni, &config));
        EXPECT_FALSE(NumerazioneContiAttiva(TNumerazioneConti::TipoCodificaUno, true, &configurazioni, &config));
        EXPECT_TRUE(NumerazioneContiAttiva(TNumerazioneConti::Sempre, true, &configurazioni, &config));
    }
}

TEST(CodiceDuplicato, RitentaSoloUnCodiceNumerico)
{
    TXCodiceDuplicato d;
    EXPECT_EQ(d.CodiceDaRitentare(QStringLiteral("00000042")), QStringLiteral("00000043"));
    EXPECT_TRUE(d.ImpostoCodiceAutomatico);
    // The flag is set by each accepted retry and lowered here by the caller. The object still
    // remembers the earlier attempt, so the second retry goes from 43 to 44 and the message can
    // follow.
    d.ImpostoCodiceAutomatico = false;
    EXPECT_EQ(d.CodiceDaRitentare(QStringLiteral("00000043")), QStringLiteral("00000044"));
    EXPECT_EQ(d.MessaggioCodiceFinale(QStringLiteral("cliente"), QStringLiteral("00000044")),
              QStringLiteral("Attenzione il cliente è stato salvato con il codice: '00000044'"));
    // Giving the message clears the remembered code, so a second call returns nothing and the user
    // is told once.
    EXPECT_TRUE(d.OldCodice.isEmpty());
    EXPECT_EQ(d.MessaggioCodiceFinale(QStringLiteral("cliente"), QStringLiteral("00000045")), QString());

    // Refused codes leave the flag down. 99999999 is numeric, but its successor would need nine
    // digits.
    for (const char *rifiutato : {"ROSSI", "D'ANGELO", "", "99999999"}) {
        TXCodiceDuplicato n;
        EXPECT_EQ(n.CodiceDaRitentare(QLatin1String(rifiutato)), QString()) << rifiutato;
        EXPECT_FALSE(n.ImpostoCodiceAutomatico);
    }
    TXCodiceDuplicato f;
    f.CodiceDaRitentare(QStringLiteral("00000009"));
    EXPECT_EQ(f.MessaggioCodiceFinale(QStringLiteral("fornitore"), QStringLiteral("00000010")),
              QStringLiteral("Attenzione il fornitore è stato salvato con il codice: '00000010'"));
}

TEST(ContatoriSQLServer, IStatementiComeTesto)
{
    using TS = TServerTDSFinto;
    TServerTDSFinto server;
    // The fake server picks its answer by a fragment of the statement's text. Fornitori_CP has one
    // row with 41; Clienti_CP below has the column but no rows, so it looks missing at every read.
    server.Risultato(QStringLiteral("WHERE Tabella = N'Fornitori_CP'"),
                     {{{QStringLiteral("Contatore"), TS::tcIntero}}, {{41}}});
    server.Risultato(QStringLiteral("WHERE Tabella = N'Clienti_CP'"), {{{QStringLiteral("Contatore"), TS::tcIntero}}, {}});
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("DittaContatoriTDS"));
    db.SetTipoDataBase(tdbSQLServer);
    db.Params().SetValues(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    db.Params().SetValues(QStringLiteral("Port"), QString::number(server.Porta()));
    db.Params().SetValues(QStringLiteral("DataBase"), QStringLiteral("Ditta01"));
    db.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("utente"));
    db.Params().SetValues(QStringLiteral("Password"), QStringLiteral("segreta"));
    db.Open();
    TXQuery q;
    q.SetDatabase(&db);
    // The log is emptied after the connection is open, so that only the statements of the counters
    // are compared.
    server.AzzeraRegistro();

    TXContatoreConti fornitori(&q, QStringLiteral("Fornitori_CP"), true);
    EXPECT_EQ(fornitori.ProssimoCodice(), QStringLiteral("00000042"));
    TXContatoreConti clienti(&q, QStringLiteral("Clienti_CP"), true);
    // The row is made where missing and read again; this server never shows it, so no number.
    EXPECT_THROW(clienti.GetContatoreCodice(), EXError);
    clienti.SetContatoreCodice(42);

    // Line feeds become bars and carriage returns are dropped, so the expected texts fit on one
    // line and do not depend on the kind of line ending.
    QStringList contatori;
    for (const QString &t : server.Testi())
        if (t.contains(QLatin1String("Contatori")))
            contatori << QString(t).replace(QLatin1Char('\n'), QLatin1Char('|')).replace(QLatin1Char('\r'), QString());
    // The order matters as much as the text. An existing row costs one SELECT; a missing one is
    // read, inserted and read again. NOT EXISTS keeps the INSERT from adding a row already there,
    // and "Contatore < 42" lets the UPDATE only raise the value, without a read before it.
    EXPECT_EQ(contatori, (QStringList{
                             QStringLiteral("SELECT Contatore|FROM Contatori|WHERE Tabella = N'Fornitori_CP'"),
                             QStringLiteral("SELECT Contatore|FROM Contatori|WHERE Tabella = N'Clienti_CP'"),
                             QStringLiteral("INSERT INTO Contatori ( Tabella, Contatore )|SELECT N'Clienti_CP', 0|"
                                            "WHERE NOT EXISTS ( SELECT 1 FROM Contatori WHERE Tabella = N'Clienti_CP' )"),
                             QStringLiteral("SELECT Contatore|FROM Contatori|WHERE Tabella = N'Clienti_CP'"),
                             QStringLiteral("UPDATE Contatori|SET Contatore = 42|WHERE Tabella = N'Clienti_CP'|"
                                            "AND Contatore < 42"),
                         }));
}
