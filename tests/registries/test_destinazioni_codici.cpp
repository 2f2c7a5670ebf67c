/*
 * Runs the registry module's destination check and its code-in-use check against a real SQLite
 * file built afresh for each test. The fixture creates the file, opens it, binds a lookup table to
 * it by database name and hands the same database to the module. The destination cases compare
 * both the boolean answer and the exact message text gathered in Ui. The working date in
 * UtenteCorrente() is shared outside the fixture, so the test that sets it also puts it back to 0.
 */
#include "registries/dmib_bas.h"

#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/script_sql.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "ui_scriptata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Destinations of a customer and a supplier, of each kind, in use or obsolete; articles by sector.
struct DestinazioniECodici : ::testing::Test {
    // Declared first so that it is destroyed last: the lookup table and the database go away
    // before the directory holding their file is removed.
    QTemporaryDir Dir;
    TXDatabase Db;
    TXlkTable lkDestinazioni;
    QObject Proprietario;
    TDMIBbas *Modulo = nullptr;
    UiScriptata Ui;
    TDateTime DataPrima = 0;

    DestinazioniECodici()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // The key spans account type, account and number, so CL and FO can both own destination 1
        // of account 00000001. Destinations 3 and 4 both have FlUtilizzo 1, but only 4 has a day
        // in DataObsoleto. Article A2 stores the sector O', written with the quote doubled.
        CreaDatabaseSQLite(file, QStringLiteral(R"(
CREATE TABLE Destinazioni (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdDestinazione SMALLINT NOT NULL, RagioneSociale VARCHAR(50), FlUtilizzo SMALLINT NOT NULL DEFAULT 0,
    DataObsoleto DATETIME, FlTipo SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdContoTp, IdConto, IdDestinazione));
INSERT INTO Destinazioni VALUES ('CL', '00000001', 1, 'Magazzino', 0, NULL, 0);
INSERT INTO Destinazioni VALUES ('CL', '00000001', 2, 'Sede legale', 0, NULL, 1);
INSERT INTO Destinazioni VALUES ('CL', '00000001', 3, 'Chiusa', 1, NULL, 0);
INSERT INTO Destinazioni VALUES ('CL', '00000001', 4, 'In chiusura', 1, '2025-06-30 00:00:00', 0);
INSERT INTO Destinazioni VALUES ('FO', '00000001', 1, 'Stabilimento', 0, NULL, 2);
CREATE TABLE Articoli (IdArticolo VARCHAR(22) NOT NULL PRIMARY KEY, IdSettore VARCHAR(3), Quantita INTEGER);
INSERT INTO Articoli VALUES ('A1', 'AB', 5);
INSERT INTO Articoli VALUES ('A2', 'O''', 0);
)"));
        Db.SetDatabaseName(QStringLiteral("DittaDestinazioni"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        // The table finds its database by name, so Db must have been given that name before this
        // line.
        lkDestinazioni.SetDatabaseName(Db.DatabaseName());
        lkDestinazioni.SetTableName(QStringLiteral("Destinazioni"));
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
        DataPrima = EncodeDate(2025, 6, 1);
    }

    // Joins every message since the last clear. An unexpected second message shows up after a bar
    // and fails the comparison instead of passing unnoticed.
    QString Avvisi() const
    {
        QStringList t;
        for (const auto &m : Ui.Messaggi)
            t << m.testo;
        return t.join(QLatin1Char('|'));
    }
};

} // namespace

TEST_F(DestinazioniECodici, DestinazioneEsistenteInUsoEDelTipoRichiesto)
{
    struct Caso {
        const char *tipo;
        int destinazione;
        TDateTime data;
        // A negative value skips the check on the kind (-1 and -5 both pass); 0 to 3 must equal
        // the row's FlTipo. An unknown kind such as 7 is refused without a message.
        int ctrlTipo;
        bool atteso;
        const char *avviso;
    };
    const TDateTime dopo = EncodeDate(2025, 7, 1);
    // The obsolete day itself already refuses destination 4, while 29 June still accepts it.
    const TDateTime giorno = EncodeDate(2025, 6, 30);
    const Caso casi[] = {
        {"CL", 1, 0, -1, true, ""},
        {"CL", 1, 0, 0, true, ""},
        {"CL", 9, 0, -1, false, "Codice destinazione <9> non esistente"},
        {"FO", 9, 0, -1, false, "Codice provenienza <9> non esistente"},
        // Obsolete with no date: always refused; with a date: only on documents from that day on.
        {"CL", 3, EncodeDate(2000, 1, 1), -1, false, "La destinazione <3> risulta obsoleta"},
        {"CL", 4, 0, -1, false, "La destinazione <4> risulta obsoleta"},
        {"CL", 4, giorno, -1, false, "La destinazione <4> risulta obsoleta"},
        {"CL", 4, EncodeDate(2025, 6, 29), -1, true, ""},
        {"CL", 2, 0, 0, false, "La destinazione <2> non è di tipo consegna merce "},
        {"FO", 1, 0, 0, false, "La provenienza <1> non è di tipo provenienza merce "},
        {"CL", 1, 0, 1, false, "La destinazione <1> non è di tipo sede legale"},
        {"CL", 2, 0, 1, true, ""},
        {"CL", 1, 0, 2, false, "La destinazione <1> non è di tipo sede amministrativa"},
        {"FO", 1, 0, 2, true, ""},
        {"CL", 1, 0, 3, false, "La destinazione <1> non è di tipo presentazione effetti"},
        {"CL", 1, 0, 7, false, ""},
        {"CL", 1, dopo, -5, true, ""},
    };
    // A working date after the obsolete one: a document of date 0 is dated then.
    UtenteCorrente().Data = dopo;
    for (const Caso &c : casi) {
        // Messages pile up across calls, so without this each case would also see the warnings of
        // the earlier ones.
        Ui.Messaggi.clear();
        EXPECT_EQ(Modulo->TestDestinazione(&lkDestinazioni, QLatin1String(c.tipo), QStringLiteral("00000001"),
                                           c.destinazione, c.data, c.ctrlTipo),
                  c.atteso)
            << c.tipo << " " << c.destinazione << " " << c.ctrlTipo;
        // The expected texts contain an accented letter, so they are decoded as UTF-8; Latin-1
        // would split it into two characters.
        EXPECT_EQ(Avvisi(), QString::fromUtf8(c.avviso)) << c.tipo << " " << c.destinazione << " " << c.ctrlTipo;
    }
    // A destination of another account is not this account's.
    EXPECT_FALSE(Modulo->TestDestinazione(&lkDestinazioni, QStringLiteral("CL"), QStringLiteral("00000002"), 1,
                                          DataPrima, -1));
    // As the CRM reaches it, through the company context.
    EXPECT_TRUE(TestDestinazione(&lkDestinazioni, QStringLiteral("CL"), QStringLiteral("00000001"), 1, DataPrima, 0));
    // A failed EXPECT does not leave the test, so this reset is still reached and later tests
    // don't inherit the July date.
    UtenteCorrente().Data = 0;
}

TEST_F(DestinazioniECodici, DestinazioneRilettaDopoUnaModifica)
{
    // ASSERT rather than EXPECT: if the destination were refused already, the refusal after the
    // update would prove nothing.
    ASSERT_TRUE(Modulo->TestDestinazione(&lkDestinazioni, QStringLiteral("CL"), QStringLiteral("00000001"), 1,
                                         DataPrima, -1));
    // The change goes straight to the database and lkDestinazioni is not told, so the next call
    // has to fetch the row again rather than trust what the table last held.
    Db.ExecuteDirect(QStringLiteral("UPDATE Destinazioni SET FlUtilizzo = 1 WHERE IdDestinazione = 1"));
    EXPECT_FALSE(Modulo->TestDestinazione(&lkDestinazioni, QStringLiteral("CL"), QStringLiteral("00000001"), 1,
                                          DataPrima, -1));
}

// The third argument is a finished SQL literal: the caller quotes text with QuotedStrN and passes
// a number bare.
TEST_F(DestinazioniECodici, CodiceInUsoDaTestoQuotatoONumero)
{
    EXPECT_TRUE(Modulo->CodiceInUso(QStringLiteral("IdSettore"), QStringLiteral("Articoli"), QuotedStrN(QStringLiteral("AB"))));
    EXPECT_FALSE(Modulo->CodiceInUso(QStringLiteral("IdSettore"), QStringLiteral("Articoli"), QuotedStrN(QStringLiteral("ZZ"))));
    // A quote in the code stays inside its literal: the statement is not changed by it.
    EXPECT_TRUE(Modulo->CodiceInUso(QStringLiteral("IdSettore"), QStringLiteral("Articoli"), QuotedStrN(QStringLiteral("O'"))));
    // Were the quote to end the literal, OR 1=1 would match every article and the answer would be
    // true.
    EXPECT_FALSE(CodiceInUso(QStringLiteral("IdSettore"), QStringLiteral("Articoli"),
                             QuotedStrN(QStringLiteral("X' OR 1=1 --"))));
    // A colon in the literal is text, not a parameter.
    EXPECT_FALSE(Modulo->CodiceInUso(QStringLiteral("IdSettore"), QStringLiteral("Articoli"), QuotedStrN(QStringLiteral(":P0"))));
    EXPECT_TRUE(Modulo->CodiceInUso(QStringLiteral("Quantita"), QStringLiteral("Articoli"), QStringLiteral("5")));
    EXPECT_FALSE(Modulo->CodiceInUso(QStringLiteral("Quantita"), QStringLiteral("Articoli"), QStringLiteral("7")));
}
