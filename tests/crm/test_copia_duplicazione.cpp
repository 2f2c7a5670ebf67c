// The duplication's copies of destinations and contacts, made once the new provisional customer is
// stored: all of them or none.

#include "crm/accounts/forms/copia_duplicazione.h"

#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "registries/dmib_bas.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace
{

// Account 00000001 is the source, with destination 1 in use, destination 2 marked by FlUtilizzo 1,
// and two contacts. Account 00000002 starts with neither, so whatever Elenco finds there was
// copied or added by the test itself.
struct CopiaDuplicazione : ::testing::Test {
    DittaCRM Ditta{false, QStringLiteral(R"(
ALTER TABLE Destinazioni ADD COLUMN FlUtilizzo SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE Destinazioni ADD COLUMN DataObsoleto DATETIME;
ALTER TABLE Contatti ADD COLUMN DataCreazione DATETIME;
ALTER TABLE Contatti ADD COLUMN DataObsoleto DATETIME;
INSERT INTO ClientiProvv (IdConto, RagioneSociale) VALUES ('00000001', 'Origine');
INSERT INTO ClientiProvv (IdConto, RagioneSociale) VALUES ('00000002', 'Copia');
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale) VALUES ('CP', '00000001', 1, 'Magazzino');
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale, FlUtilizzo) VALUES ('CP', '00000001', 2, 'Chiusa', 1);
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES ('CP', '00000001', 1, 'Rossi');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES ('CP', '00000001', 2, 'Bianchi');
)")};
    QObject Proprietario;
    TCopiaDuplicazione Copia;

    void SetUp() override
    {
        InizializzaDMIBbas(&Proprietario)->SetDatabase(&Ditta.Db);
        // A fixed date makes the DataCreazione of the copies predictable. UtenteCorrente is shared
        // beyond this fixture, so TearDown has to put the date back to 0.
        UtenteCorrente().Data = EncodeDate(2026, 3, 5);
        Copia.IdContoTp = QStringLiteral("CP");
        Copia.IdConto = QStringLiteral("00000001");
    }
    void TearDown() override { UtenteCorrente().Data = 0; }

    // Lists the rows of the new account as "value date", sorted by value and joined by commas. A
    // row without a creation date ends with a blank, as in "Gia presente ", which tells it from a
    // copied one.
    QString Elenco(const char *tabella, const char *colonna)
    {
        QStringList r;
        QSqlQuery q = Ditta.Db.Esegui(QStringLiteral("SELECT %1, substr(DataCreazione, 1, 10) FROM %2 WHERE IdConto = "
                                                     "'00000002' ORDER BY 1")
                                          .arg(QLatin1String(colonna), QLatin1String(tabella)));
        while (q.next())
            r << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        return r.join(QLatin1Char(','));
    }
};

} // namespace

TEST_F(CopiaDuplicazione, DestinazioniEContattiInUnaTransazione)
{
    // Only the CRM data asked: nothing to copy at the post.
    Copia.CopiaDatiCRM = true;
    // An empty string means success, also when there was nothing to do.
    EXPECT_EQ(CopiaDopoDuplicazione(Ditta.Db, Copia, QStringLiteral("CP"), QStringLiteral("00000002")), QString());
    EXPECT_EQ(Elenco("Destinazioni", "IdDestinazione"), QString());

    Copia.CopiaDestinazioni = Copia.CopiaContatti = true;
    EXPECT_EQ(CopiaDopoDuplicazione(Ditta.Db, Copia, QStringLiteral("CP"), QStringLiteral("00000002")), QString());
    EXPECT_FALSE(Ditta.Db.InTransaction());
    // Destination 2 is left out because of its FlUtilizzo.
    EXPECT_EQ(Elenco("Destinazioni", "IdDestinazione"), QStringLiteral("1 2026-03-05"));
    // Bianchi comes first because the list is sorted by name, although its Progressivo is 2.
    EXPECT_EQ(Elenco("Contatti", "RagioneSociale"), QStringLiteral("Bianchi 2026-03-05,Rossi 2026-03-05"));
}

TEST_F(CopiaDuplicazione, UnErroreAnnullaTutteLeCopieConIlSuoMessaggio)
{
    Copia.CopiaDestinazioni = Copia.CopiaContatti = true;
    // The new account already has contact 2: the contacts fail after the destinations were written.
    Ditta.Esegui(QStringLiteral("INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) "
                                "VALUES ('CP', '00000002', 2, 'Gia presente');"));
    // The prefix names the step that failed, and the database's own error follows it, so the test
    // compares just the start.
    const QString msg = CopiaDopoDuplicazione(Ditta.Db, Copia, QStringLiteral("CP"), QStringLiteral("00000002"));
    EXPECT_TRUE(msg.startsWith(QLatin1String("Errore in generazione contatti: "))) << msg.toStdString();
    EXPECT_FALSE(Ditta.Db.InTransaction());
    // Destination 1 had already been written when the contacts failed; an empty list proves that
    // the rollback covers both steps.
    EXPECT_EQ(Elenco("Destinazioni", "IdDestinazione"), QString());
    EXPECT_EQ(Elenco("Contatti", "RagioneSociale"), QStringLiteral("Gia presente "));

    // A destinations failure names the destinations.
    Ditta.Esegui(QStringLiteral("INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione) VALUES ('CP', '00000002', 1);"));
    // Contact 2 is still in conflict as well, so this prefix also shows that the destinations are
    // copied first and that their failure ends the work.
    EXPECT_TRUE(CopiaDopoDuplicazione(Ditta.Db, Copia, QStringLiteral("CP"), QStringLiteral("00000002"))
                    .startsWith(QLatin1String("Errore in generazione destinazioni: ")));
    EXPECT_EQ(Elenco("Contatti", "RagioneSociale"), QStringLiteral("Gia presente "));
}
