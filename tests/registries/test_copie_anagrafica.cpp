/*
 * Tests the copying of an account's destinations, contacts and master data to another account,
 * against a real SQLite file rather than a scripted server. The fixture builds the database, opens
 * it, attaches the module and fixes the working date, and each test starts from that same state.
 * The destination and contact copies write straight to the tables, so their results are read back
 * with SQL through Righe. The master data copy instead fills a record of an open TXTable, so its
 * results are read from the fields before anything is posted. The failure test also shows that the
 * transaction around several copies belongs to the caller.
 */
#include "registries/dmib_bas.h"

#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A provisional customer with a quote in its code, its contacts and destinations (active, obsolete
// and out of use), and a customer and a supplier to fill new records from.
struct CopieAnagrafica : ::testing::Test {
    // Declared before Db, and so removed after it: the folder must outlive the connection to the
    // file inside it.
    QTemporaryDir Dir;
    TXDatabase Db;
    // Declared after Db, so whatever it owns is deleted while the connection still exists.
    QObject Proprietario;
    TDMIBbas *Modulo = nullptr;
    // Passed to the methods as it is; only SQL written by hand in these tests doubles the quote,
    // as 'O''1'.
    const QString Sorgente = QStringLiteral("O'1");

    CopieAnagrafica()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // Each row has a part in the expected results. Contact 1 has an old creation date and a
        // transfer state of 3, which must not be carried over; contact 2 is obsolete; contact 4
        // has the same code under type CL. Destination 1 has an agent and a causal to be dropped,
        // 3 has FlUtilizzo 1 and 4 is obsolete. The supplier has a colour that must not reach the
        // new record. Changing a row here means revising the strings the tests compare.
        CreaDatabaseSQLite(file, QStringLiteral(R"(
CREATE TABLE Contatti (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, Progressivo SMALLINT NOT NULL,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', EMail VARCHAR(50) NOT NULL DEFAULT '',
    Qualifica VARCHAR(50) NOT NULL DEFAULT '', Note01 TEXT, DataCreazione DATETIME, DataObsoleto DATETIME,
    FlStatoTrf SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto, Progressivo));
INSERT INTO Contatti VALUES ('CP', 'O''1', 1, 'Rossi', 'r@x.it', 'Buyer', 'nota', '2001-01-01 00:00:00', NULL, 3);
INSERT INTO Contatti VALUES ('CP', 'O''1', 2, 'Bianchi', '', '', NULL, NULL, '2020-01-01 00:00:00', 0);
INSERT INTO Contatti VALUES ('CP', 'O''1', 3, 'Verdi', '', 'CEO', NULL, NULL, NULL, 0);
INSERT INTO Contatti VALUES ('CL', 'O''1', 4, 'Di un cliente', '', '', NULL, NULL, NULL, 0);
CREATE TABLE Destinazioni (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL,
    IdDestinazione SMALLINT NOT NULL, RagioneSociale VARCHAR(50) NOT NULL DEFAULT '',
    IdListino VARCHAR(3) NOT NULL DEFAULT '', IdAgente1 VARCHAR(3) NOT NULL DEFAULT '',
    IdCausBolla VARCHAR(3) NOT NULL DEFAULT '', FlTipo SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0, DataCreazione DATETIME, DataObsoleto DATETIME,
    PRIMARY KEY (IdContoTp, IdConto, IdDestinazione));
INSERT INTO Destinazioni VALUES ('CP', 'O''1', 1, 'Magazzino', 'L1', 'A1', 'BC', 0, 0, NULL, NULL);
INSERT INTO Destinazioni VALUES ('CP', 'O''1', 2, 'Sede', '', '', '', 1, 0, NULL, NULL);
INSERT INTO Destinazioni VALUES ('CP', 'O''1', 3, 'Non usata', '', '', '', 0, 1, NULL, NULL);
INSERT INTO Destinazioni VALUES ('CP', 'O''1', 4, 'Obsoleta', '', '', '', 0, 0, NULL, '2020-01-01 00:00:00');
CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', PartitaIVA VARCHAR(30) NOT NULL DEFAULT '',
    IdMastro VARCHAR(8) NOT NULL DEFAULT '', IdListino VARCHAR(3) NOT NULL DEFAULT '',
    IdEsenzione VARCHAR(3) NOT NULL DEFAULT '', RifColore VARCHAR(10) NOT NULL DEFAULT '',
    Sconto1 DECIMAL(5,2) NOT NULL DEFAULT 0);
INSERT INTO Clienti VALUES ('CL', 'C1', 'Cliente Uno', 'IT123', 'M1', 'L1', 'E8', 'rosso', 5);
CREATE TABLE Fornitori (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'FO', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', RifColore VARCHAR(10) NOT NULL DEFAULT '',
    IdContoPresent VARCHAR(8) NOT NULL DEFAULT '');
INSERT INTO Fornitori VALUES ('FO', 'F1', 'Fornitore Uno', 'blu', 'BANCA');
CREATE TABLE ClientiProvv (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CP', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', PartitaIVA VARCHAR(30) NOT NULL DEFAULT '',
    IdMastro VARCHAR(8) NOT NULL DEFAULT '', IdListino VARCHAR(3) NOT NULL DEFAULT '',
    IdEsenzione VARCHAR(3) NOT NULL DEFAULT '', RifColore VARCHAR(10) NOT NULL DEFAULT '',
    IdContoPresent VARCHAR(8) NOT NULL DEFAULT '', Sconto1 DECIMAL(5,2) NOT NULL DEFAULT 0);
INSERT INTO ClientiProvv (IdConto, RagioneSociale) VALUES ('P1', 'Esistente');
)"));
        // Type and path have to be set before Open, and the file must already exist with its
        // tables.
        Db.SetDatabaseName(QStringLiteral("DittaCopie"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
        // A fixed working date makes the creation dates of the copies predictable: 2026-03-02
        // whatever day the tests run.
        UtenteCorrente().Data = EncodeDate(2026, 3, 2);
    }
    // The current user is shared by the whole process, so the date is put back to 0 to keep it
    // from reaching other tests.
    ~CopieAnagrafica() override { UtenteCorrente().Data = 0; }

    // Flattens a result into one string to compare: commas between columns, bars between rows, so
    // rows (1, a) and (2, b) give "1,a|2,b". NULL and an empty string both appear as nothing, and
    // no rows give an empty string. Queries returning several rows need an ORDER BY for a stable
    // comparison.
    QString Righe(const QString &sql) const
    {
        QStringList r;
        // The cast is needed because Righe is const while Esegui is called on a non-const
        // connection.
        QSqlQuery q = const_cast<TXDatabase &>(Db).Esegui(sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char(','));
        }
        return r.join(QLatin1Char('|'));
    }
};

} // namespace

// Both source and target codes contain a quote, so reading and writing are each tried with one.
// Destinations 1 and 2 and contacts 1 and 3 should arrive; the obsolete, unused and other-type
// rows should not.
TEST_F(CopieAnagrafica, DestinazioniEContattiAttiviAlNuovoContoConLaDataDiLavoro)
{
    QString err;
    // As the CRM reaches them, through the company context.
    ASSERT_TRUE(ServiziRegistri());
    ASSERT_TRUE(ServiziRegistri()->CopiaAnagraficaDestinazioni(QStringLiteral("CP"), Sorgente, QStringLiteral("CP"),
                                                               QStringLiteral("N'2"), err))
        << err.toStdString();
    ASSERT_TRUE(ServiziRegistri()->CopiaAnagraficaContatti(QStringLiteral("CP"), Sorgente, QStringLiteral("CP"),
                                                           QStringLiteral("N'2"), err))
        << err.toStdString();
    // The same string went through both calls, so a successful copy leaves no message behind.
    EXPECT_TRUE(err.isEmpty());
    // Agents and causals stay with the source; the price list, kind and name go along.
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdDestinazione, RagioneSociale, IdListino, IdAgente1, IdCausBolla, FlTipo, "
                                   "substr(DataCreazione, 1, 10) FROM Destinazioni WHERE IdConto = 'N''2' "
                                   "ORDER BY IdDestinazione")),
              QStringLiteral("1,Magazzino,L1,,,0,2026-03-02|2,Sede,,,,1,2026-03-02"));
    // The transfer state is not a contact's to hand on.
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdContoTp, Progressivo, RagioneSociale, EMail, Qualifica, Note01, FlStatoTrf, "
                                   "substr(DataCreazione, 1, 10) FROM Contatti WHERE IdConto = 'N''2' "
                                   "ORDER BY Progressivo")),
              QStringLiteral("CP,1,Rossi,r@x.it,Buyer,nota,0,2026-03-02|CP,3,Verdi,,CEO,,0,2026-03-02"));
    // The source is untouched, and an account of another kind with the same code gave nothing.
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdConto = 'O''1'")), QStringLiteral("4"));
}

// The destinations are copied first and succeed, then the contacts collide on the primary key (CP,
// N2, 1). Only the caller's rollback can remove the destinations already written.
TEST_F(CopieAnagrafica, UnaCopiaFallitaRestituisceIlMotivoEIlChiamanteAnnullaTutto)
{
    // The target already has contact 1: the second copy fails after the first has written.
    Db.ExecuteDirect(QStringLiteral("INSERT INTO Contatti (IdContoTp, IdConto, Progressivo) VALUES ('CP', 'N2', 1)"));
    QString err;
    // Opened after the insert above, so the existing contact is outside the transaction and
    // survives the rollback.
    Db.StartTransaction();
    ASSERT_TRUE(Modulo->CopiaAnagraficaDestinazioni(QStringLiteral("CP"), Sorgente, QStringLiteral("CP"),
                                                    QStringLiteral("N2"), err));
    EXPECT_FALSE(Modulo->CopiaAnagraficaContatti(QStringLiteral("CP"), Sorgente, QStringLiteral("CP"),
                                                 QStringLiteral("N2"), err));
    EXPECT_FALSE(err.isEmpty());
    Db.Rollback();
    // The two destinations written before the failure are gone.
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM Destinazioni WHERE IdConto = 'N2'")), QStringLiteral("0"));
    // The one left is the contact inserted beforehand; contact 3 of the source has not slipped in.
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdConto = 'N2'")), QStringLiteral("1"));

    // No copy of a missing table or of an account with nothing to copy breaks.
    EXPECT_TRUE(Modulo->CopiaAnagraficaContatti(QStringLiteral("CP"), QStringLiteral("X' OR 1=1 --"),
                                                QStringLiteral("CP"), QStringLiteral("N3"), err));
    // The odd source code is compared as a plain value and matches no account. Had it become part
    // of the SQL, its OR would have matched existing contacts and N3 would have received some.
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdConto = 'N3'")), QStringLiteral("0"));
    Db.ExecuteDirect(QStringLiteral("DROP TABLE Destinazioni"));
    EXPECT_FALSE(Modulo->CopiaAnagraficaDestinazioni(QStringLiteral("CP"), Sorgente, QStringLiteral("CP"),
                                                     QStringLiteral("N3"), err));
    // The string still came from the earlier failed copy, so the exact match also shows that old
    // text is not kept in front of the new message.
    EXPECT_EQ(err, QStringLiteral("Tabella Destinazioni non trovata"));
}

// Each case opens the table, lets CopiaAnagrafica start the new record and fill it, compares the
// fields and cancels. The last part covers a table already in edit and a null one.
TEST_F(CopieAnagrafica, NuovaAnagraficaDaClienteOFornitore)
{
    struct Caso {
        const char *tipo;
        const char *conto;
        const char *attesi;  // RagioneSociale, PartitaIVA, IdMastro, IdListino, IdEsenzione, RifColore, IdContoPresent, Sconto1
    };
    // Eight values joined by seven bars, empty ones included. For C1 the blanks after IT123 are
    // M1, L1 and E8 being held back, the blank after "rosso" is IdContoPresent, which Clienti does
    // not have, and 5 is the discount. The lower-case "cl" must give the same result as "CL".
    const Caso casi[] = {
        // Ledger, price list and exemption never come along.
        {"CL", "C1", "Cliente Uno|IT123||||rosso||5"},
        {"cl", "C1", "Cliente Uno|IT123||||rosso||5"},
        // A supplier has no colour to give, but its presentation account.
        {"FO", "F1", "Fornitore Uno||||||BANCA|0"},
        // A provisional customer or an unknown code only gives the new row.
        {"CP", "P1", "|||||||0"},
        {"CL", "ZZ", "|||||||0"},
    };
    for (const Caso &c : casi) {
        TXTable t;
        t.SetDatabase(&Db);
        t.SetTableName(QStringLiteral("ClientiProvv"));
        t.Open();
        QString err;
        // Returns true even when the code is unknown: finding no source is not an error, and the
        // user still gets an empty record.
        ASSERT_TRUE(Modulo->CopiaAnagrafica(&t, QLatin1String(c.tipo), QLatin1String(c.conto), err)) << err.toStdString();
        // The test never calls Insert itself; the copy puts the table into insert state, whether
        // or not a source was found.
        ASSERT_EQ(t.State(), dsInsert) << c.tipo;
        QStringList v;
        // Same order as the values in attesi; a field added to one must be added to the other.
        for (const char *n : {"RagioneSociale", "PartitaIVA", "IdMastro", "IdListino", "IdEsenzione", "RifColore",
                              "IdContoPresent", "Sconto1"})
            v << t.FieldByName(QLatin1String(n))->AsString();
        EXPECT_EQ(v.join(QLatin1Char('|')), QLatin1String(c.attesi)) << c.tipo << " " << c.conto;
        // Drops the unposted record, so ClientiProvv still holds only P1 for the next case and for
        // the edit check below.
        t.Cancel();
    }

    // A record being edited is the user's: nothing is copied over it.
    TXTable t;
    t.SetDatabase(&Db);
    t.SetTableName(QStringLiteral("ClientiProvv"));
    t.Open();
    // The current record is P1, the only row in the table.
    t.Edit();
    QString err;
    // The call reports success although it copies nothing, so callers cannot take true to mean
    // that fields were filled.
    EXPECT_TRUE(Modulo->CopiaAnagrafica(&t, QStringLiteral("CL"), QStringLiteral("C1"), err));
    EXPECT_EQ(t.State(), dsEdit);
    EXPECT_EQ(t.FieldByName(QStringLiteral("RagioneSociale"))->AsString(), QStringLiteral("Esistente"));
    t.Cancel();
    // Without a table there is nowhere to start a record, and this is reported as a failure with a
    // message.
    EXPECT_FALSE(Modulo->CopiaAnagrafica(nullptr, QStringLiteral("CL"), QStringLiteral("C1"), err));
    EXPECT_FALSE(err.isEmpty());
}
