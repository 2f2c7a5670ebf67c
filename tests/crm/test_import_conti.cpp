// Leads and provisional customers read from a file into the preview and written on a temporary
// company: codes from the shared counters, existence marks, defaults, only the kept rows written,
// and a failure in the middle of the write leaving nothing behind.

#include "crm/lists/imports/import_conti.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// This SQL goes to the DittaCRM constructor in the fixture below, so the table is there before a
// test body runs. No test here queries it directly.
const char *Mastri = R"(
CREATE TABLE Mastri (IdMastro VARCHAR(8) NOT NULL PRIMARY KEY, DsMastro VARCHAR(50), FlTipoMastro SMALLINT DEFAULT 0);
INSERT INTO Mastri VALUES ('0500', 'Fornitori', 5), ('0300', 'Clienti esteri', 2), ('0200', 'Clienti', 1), ('0100', 'Cassa', 0);
)";

// Maps one field of the text file to a preview column. Positions count from 0, so in "Nuovo;;;;"
// the name is position 0 and the fifth, empty field is position 4.
TConfigImportCampi Colonna(const char *nome, int pos)
{
    TConfigImportCampi c;
    c.NomeCampoKP7 = QLatin1String(nome);
    c.FormatoCampo = QStringLiteral("A");
    c.SpzCampoSEQ = pos;
    return c;
}

// GoogleTest builds a new fixture for each test, so rows and counters start again from the
// constructor's state. Members are destroyed in reverse order, which means Anteprima goes before
// the Ditta whose database fills it.
struct ImportConti : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString::fromLatin1(Mastri)};
    QTemporaryDir Dir;
    TXClientDataSet Anteprima;
    TConfigImportGenerale G;
    TListaCampiImport Campi;
    QStringList Log;
    // Country, currency and payment, in that order. They fill only what the file leaves empty: a
    // row with FR keeps FR, a row without a country gets IT.
    TDefaultImportConti Default{QStringLiteral("IT"), QStringLiteral("EUR"), QStringLiteral("RD")};

    ImportConti()
    {
        G.Separatore = QStringLiteral(";");
        // IdConto is the sixth field. The lead files below have only five fields per line, so
        // their codes have to come from the counter, while the provisional customers' files can
        // carry one.
        Campi << Colonna("RagioneSociale", 0) << Colonna("PartitaIVA", 1) << Colonna("EMail", 2)
              << Colonna("IdNazione", 3) << Colonna("xcomEMail", 4) << Colonna("IdConto", 5);
    }
    // Each call rewrites the same path, and WriteOnly truncates it, so a second reading sees only
    // its own rows. The local QFile is closed by its destructor on return, which puts the bytes on
    // disk before the import opens the path.
    QString File(const QByteArray &dati)
    {
        const QString f = Dir.filePath(QStringLiteral("lead.txt"));
        QFile file(f);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(dati);
        return f;
    }
    // The preview is opened again before each reading, so a test can read several files with one
    // TImportConti. Log is not cleared here: look for a message with join or last, not by a fixed
    // index.
    bool Leggi(TImportConti &imp, const QByteArray &dati)
    {
        imp.ApriAnteprima(&Anteprima);
        return ImportaFileImport(imp.Tipo(), &Anteprima, Log, G, File(dati), Campi, imp.Passi(Default));
    }
    // Walks the whole preview and leaves the cursor at the end. Call First again before editing a
    // row.
    QStringList Righe(const char *campo)
    {
        QStringList r;
        for (Anteprima.First(); !Anteprima.Eof(); Anteprima.Next())
            r << Anteprima.FieldByName(QLatin1String(campo))->AsString();
        return r;
    }
    QVariant Valore(const QString &sql) { return Ditta.Valore(sql); }
};

} // namespace

TEST_F(ImportConti, LeadCodiciSegniEDefault)
{
    // The counter (120) is above the highest numeric lead code (100), and ROSSI is not a number,
    // so the next code must be 00000121. The two addresses under the same IdConto in Clienti and
    // Fornitori tell which of the tables is searched for duplicates.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Contatori (Tabella, Contatore) VALUES ('xcom_Lead_LE', 120);
INSERT INTO xcom_Lead (IdContoTp, IdConto, RagioneSociale, PartitaIVA) VALUES ('LE', '00000100', 'Vecchio', '01234567890'), ('LE', 'ROSSI', 'A mano', '');
INSERT INTO Clienti (IdConto, RagioneSociale, EMail) VALUES ('00000001', 'Cliente', 'cliente@x.it');
INSERT INTO Fornitori (IdConto, RagioneSociale, EMail) VALUES ('00000001', 'Fornitore', 'fornitore@x.it');
INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomEMail) VALUES ('LE', '00000100', 0, 'crm@vecchio.it');
)"));
    TImportConti imp(&Ditta.Db, TipoImportLead);
    ASSERT_TRUE(Leggi(imp, "Nuovo;;;;\r\n"
                           "Stessa IVA;01234567890;;FR;\r\n"
                           "Mail cliente;;cliente@x.it;;\r\n"
                           "Mail fornitore;;fornitore@x.it;;\r\n"
                           "Mail CRM;;;;crm@vecchio.it\r\n"));
    // The counter is never lowered by the alignment; a code of letters does not stop it.
    EXPECT_EQ(Righe("IdConto"), (QStringList{QStringLiteral("00000121"), QStringLiteral("00000122"),
                                             QStringLiteral("00000123"), QStringLiteral("00000124"),
                                             QStringLiteral("00000125")}));
    // Mark 1 is a new account and 3 an existing one. Row 2 matches the VAT number of lead
    // 00000100, row 3 a customer's e-mail and row 5 the CRM e-mail of that lead. Row 4 stays new
    // because its address belongs only to a supplier.
    EXPECT_EQ(Righe("FlSelez"), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3"),
                                             QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(Righe("IdContoTp"), QStringList(5, QStringLiteral("LE")));
    EXPECT_EQ(Righe("IdNazione"), (QStringList{QStringLiteral("IT"), QStringLiteral("FR"), QStringLiteral("IT"),
                                               QStringLiteral("IT"), QStringLiteral("IT")}));
    EXPECT_EQ(Righe("IdPagamento")[0], QStringLiteral("RD"));
    EXPECT_EQ(Righe("IdDivisa")[0], QStringLiteral("EUR"));
    // 120 plus five rows gives 125: rows marked as existing take a lead code too, and the counter
    // is stored while reading, before anything is written. The key is spelled with a small l here,
    // unlike the seeded row, and still finds the same counter.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'xcom_lead_LE'")).toInt(), 125);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Contatori")).toInt(), 1);  // one row whatever the case

    // The highest all-digit code lifts a lower counter.
    Ditta.Esegui(QStringLiteral("UPDATE Contatori SET Contatore = 50; UPDATE xcom_Lead SET IdConto = '00000900' WHERE IdConto = '00000100';"));
    // The next code is one above the larger of 50 and 900, hence 901. Codes 121 to 125 of the
    // first reading were never written to xcom_Lead, so they do not count.
    ASSERT_TRUE(Leggi(imp, "Altro;;;;\r\n"));
    EXPECT_EQ(Righe("IdConto"), QStringList{QStringLiteral("00000901")});
}

TEST_F(ImportConti, ScritturaSoloRigheSelezionate)
{
    UtenteCorrente().Codice = 7;
    TImportConti imp(&Ditta.Db, TipoImportLead);
    ASSERT_TRUE(Leggi(imp, "Uno;11111111111;;;\r\nDue;;;;\r\nTre;;;;\r\nTre bis;11111111111;;;\r\n"));
    // A VAT number twice in one file (the database does not hold it yet): the second row is the
    // first one's account, marked existing with a word in the log; it still takes a lead code.
    EXPECT_EQ(Righe("FlSelez"), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                             QStringLiteral("3")}));
    EXPECT_EQ(Righe("IdConto").last(), QStringLiteral("00000004"));
    EXPECT_TRUE(Log.join('|').contains(
        QStringLiteral("Riga 4 dell'anteprima: partita IVA 11111111111 già presente alla riga 1, segnata come esistente")))
        << Log.join('|').toStdString();
    // Righe left the cursor at the end, so First and Next are needed to land on "Due". Post must
    // come before the write, because it stores the changed mark in the preview.
    Anteprima.First();
    Anteprima.Next();
    Anteprima.Edit();
    Anteprima.FieldByName(QStringLiteral("FlSelez"))->SetAsInteger(SegnoNonSelezionato);
    Anteprima.Post();
    const TDateTime oggi = EncodeDate(2026, 3, 5);
    // Of the four rows "Uno" and "Tre" are written. "Due" was deselected by hand and "Tre bis"
    // carries mark 3, so neither reaches the table.
    EXPECT_EQ(imp.ScriviDefinitivo(&Anteprima, oggi, 7), 2);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead")).toInt(), 2);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE PartitaIVA = '11111111111'")).toInt(), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE RagioneSociale = 'Due'")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT DataCreazione FROM xcom_Lead WHERE IdConto = '00000001'")).toString().left(10),
              QStringLiteral("2026-03-05"));
    // Each lead written also gets its CRM row, with destination 0 and the operator's code.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCFP WHERE IdContoTp = 'LE' AND IdDestinazione = 0 "
                                    "AND xcomIdOperatore = 7")).toInt(),
              2);
    EXPECT_FALSE(Ditta.Db.InTransaction());
}

TEST_F(ImportConti, GuastoAllaTerzaScritturaNonLasciaNulla)
{
    // In SQLite RAISE(ABORT) undoes only the statement that failed. "Primo" and "Secondo" would
    // therefore survive unless ScriviDefinitivo rolled back its own transaction, which is what the
    // zero counts below check.
    Ditta.Esegui(QStringLiteral("CREATE TRIGGER Guasto BEFORE INSERT ON xcom_Lead WHEN NEW.RagioneSociale = 'Terzo' "
                                "BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END;"));
    TImportConti imp(&Ditta.Db, TipoImportLead);
    ASSERT_TRUE(Leggi(imp, "Primo;;;;\r\nSecondo;;;;\r\nTerzo;;;;\r\nQuarto;;;;\r\n"));
    EXPECT_THROW(imp.ScriviDefinitivo(&Anteprima, EncodeDate(2026, 3, 5), 1), std::exception);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCFP")).toInt(), 0);
    EXPECT_FALSE(Ditta.Db.InTransaction());
    // The preview stays for another try.
    EXPECT_EQ(Anteprima.RecordCount(), 4);

    // A preview that was never opened is an error, not an import of zero rows.
    TXClientDataSet chiusa;
    EXPECT_THROW(imp.ScriviDefinitivo(&chiusa, 0, 1), EXError);
}

TEST_F(ImportConti, ClientiProvvisoriCodiceDalFileODalContatore)
{
    // The counter stands at 4 but 5 and 6 are already taken, so the first free code is 00000007.
    // CP-77 is there to be met again in the file.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Contatori (Tabella, Contatore) VALUES ('ClientiProvv_CP', 4);
INSERT INTO ClientiProvv (IdConto, RagioneSociale) VALUES ('00000005', 'Preso a mano'), ('00000006', 'Anche questo'), ('CP-77', 'Dal file');
)"));
    TImportConti imp(&Ditta.Db, TipoImportClientiProvv);
    ASSERT_TRUE(Leggi(imp, "Nuovo;;;;;\r\n"
                           "Esistente;;;;;CP-77\r\n"
                           "Codice libero;;;;;LIBERO\r\n"
                           "Altro nuovo;;;;;\r\n"));
    // A row of an existing account keeps the file's code and consumes none; taken codes are skipped.
    EXPECT_EQ(Righe("IdConto"), (QStringList{QStringLiteral("00000007"), QStringLiteral("CP-77"),
                                             QStringLiteral("LIBERO"), QStringLiteral("00000008")}));
    EXPECT_EQ(Righe("FlSelez"), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("1"),
                                             QStringLiteral("1")}));
    // Only the two rows without a code move the counter, first to 7 and then to 8. CP-77 and
    // LIBERO come from the file and leave it alone.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'ClientiProvv_CP'")).toInt(), 8);
    // CP-77 is marked as existing and is not written. The three others join the three seeded rows,
    // which makes 6.
    EXPECT_EQ(imp.ScriviDefinitivo(&Anteprima, EncodeDate(2026, 3, 5), 1), 3);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ClientiProvv")).toInt(), 6);

    // A code longer than the column is not cut to another account's: the log tells, the row takes
    // the next code.
    EXPECT_TRUE(Leggi(imp, "Troppo;;;;;123456789\r\n"));
    // Leggi still returns true: a refused value is reported in the log and does not stop the
    // reading.
    EXPECT_TRUE(Log.last().contains(QStringLiteral("Riga 1: valore non valido per IdConto (123456789)")))
        << Log.join('|').toStdString();
    EXPECT_EQ(Righe("IdConto"), QStringList{QStringLiteral("00000009")});

    // The same VAT number twice (in any case), the first time new: the second row takes no code;
    // a later reading starts afresh.
    EXPECT_TRUE(Leggi(imp, "Primo;it222222222;;;;\r\nSecondo;IT222222222;;;;\r\nTerzo;33333333333;;;;\r\n"));
    EXPECT_EQ(Righe("FlSelez"), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("1")}));
    // The codes go on from 9 to 10 and 11 with no gap for the second row. A repeated VAT number
    // among leads does take a code, as ScritturaSoloRigheSelezionate shows.
    EXPECT_EQ(Righe("IdConto"), (QStringList{QStringLiteral("00000010"), QString(), QStringLiteral("00000011")}));
    // 33333333333 was in the previous preview but never written, so it counts as new again. The
    // numbers already met must be forgotten between readings.
    EXPECT_TRUE(Leggi(imp, "Ancora;33333333333;;;;\r\n"));
    EXPECT_EQ(Righe("FlSelez"), QStringList{QStringLiteral("1")});
}

TEST_F(ImportConti, AnteprimaConColonneDalDizionario)
{
    TImportConti imp(&Ditta.Db, TipoImportLead);
    const QString sql = imp.SQLAnteprima();
    EXPECT_FALSE(sql.contains(QStringLiteral("*")));
    EXPECT_FALSE(sql.contains(QStringLiteral("D.IdConto,")));
    imp.ApriAnteprima(&Anteprima);
    EXPECT_EQ(Anteprima.RecordCount(), 0);
    // One field from each source: the CRM data, the account itself and the selection mark.
    EXPECT_NE(Anteprima.FindField(QStringLiteral("xcomEMail")), nullptr);
    EXPECT_NE(Anteprima.FindField(QStringLiteral("RagioneSociale")), nullptr);
    EXPECT_NE(Anteprima.FindField(QStringLiteral("FlSelez")), nullptr);
}
