// The CRM's views over the demo company's accounts, once the CRM's own update has installed them:
// every account of the four kinds and every destination through the accounts view, whole numbers
// where the CRM compares numbers, contact persons found by their e-mail.

#include "crm/activities/module/aggiornamento_db.h"
#include "percorsi_prova.h"

#include "ditta_crm.h"

#include <gtest/gtest.h>

TEST(DemoCRM, VisteSuiContiDellaDemo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    // The schema comes before the data that fills its tables; the newline keeps the last line of
    // one script from joining the first of the other.
    CreaDatabaseSQLite(file, LeggiRisorsa(PercorsoProva(ppRisorse, "/schema/azienda.sql")) + QLatin1Char('\n') +
                                 LeggiRisorsa(PercorsoProva(ppRisorse, "/demo/clienti.sql")));
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("DemoCRMProva"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    db.Open();
    const QString custom = dir.filePath(QStringLiteral("Custom/"));
    // The scripts must be in the folder before UpdateDB runs, since the update is pointed at that
    // folder. It is also given the connection by name, which is why the database is named and
    // opened first.
    CopiaScriptCRM(custom);
    TFWlraDMDBUpdate aggiornamento;
    aggiornamento.DatabaseName = db.DatabaseName();
    aggiornamento.CartellaCustom = custom;
    aggiornamento.UpdateDB();
    const auto conta = [&](const QString &sql) { return db.ValoreSQL(sql).toInt(); };

    // Pairs the account type used in the view with the table that holds those accounts.
    const struct {
        const char *Tipo, *Tabella;
    } conti[] = {{"CL", "Clienti"}, {"FO", "Fornitori"}, {"CP", "ClientiProvv"}, {"FP", "FornitoriProvv"}};
    for (const auto &c : conti) {
        const QString tipo = QString::fromLatin1(c.Tipo), tabella = QString::fromLatin1(c.Tabella);
        // In the view, destination 0 is the account itself and higher numbers are its
        // destinations. Comparing both counts with the source tables shows a type the view leaves
        // out or rows that a join multiplies.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM vXCOM_Anagrafiche WHERE IdContoTp = '%1' AND "
                                       "IdDestinazione = 0")
                            .arg(tipo)),
                  conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabella)))
            << c.Tipo;
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM vXCOM_Anagrafiche WHERE IdContoTp = '%1' AND "
                                       "IdDestinazione > 0")
                            .arg(tipo)),
                  conta(QStringLiteral("SELECT COUNT(*) FROM Destinazioni WHERE IdContoTp = '%1'").arg(tipo)))
            << c.Tipo;
    }
    // The demo data holds 3000 customers; their destinations come on top.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM vXCOM_Anagrafiche WHERE IdContoTp = 'CL'")), 3000 +
              conta(QStringLiteral("SELECT COUNT(*) FROM Destinazioni WHERE IdContoTp = 'CL'")));
    // A blocked customer's state compares as a number, its destinations carry it too.
    const QString bloccato =
        db.ValoreSQL(QStringLiteral("SELECT MIN(IdConto) FROM Clienti WHERE IdStato = 9")).toString();
    // MIN over no rows gives NULL, read here as an empty text: without a blocked customer the next
    // check would have no subject.
    ASSERT_FALSE(bloccato.isEmpty());
    // State 9 passes both bounds only as a number: as text, '9' sorts after '10' and no row would
    // be found. The 1 added to the expected count is the account's own row.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM vXCOM_Anagrafiche WHERE IdContoTp = 'CL' AND IdConto = '%1' "
                                   "AND IdStato < '10' AND IdStato > 8")
                        .arg(bloccato)),
              conta(QStringLiteral("SELECT 1 + COUNT(*) FROM Destinazioni WHERE IdContoTp = 'CL' AND IdConto = '%1'")
                        .arg(bloccato)));
    // A contact person is found by the e-mail, on the account it belongs to.
    QSqlQuery q = db.Esegui(QStringLiteral("SELECT IdContoTp, IdConto, EMail FROM Contatti WHERE IdContoTp = 'FO' "
                                           "ORDER BY IdConto, Progressivo"));
    ASSERT_TRUE(q.next());
    // Goes from the e-mail to the contact and on to its account in the view. Destination 0 limits
    // the join to the account's own row, so the name must equal the one in Fornitori.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT A.RagioneSociale FROM Contatti C INNER JOIN vXCOM_Anagrafiche A ON "
                                          "A.IdContoTp = C.IdContoTp AND A.IdConto = C.IdConto AND "
                                          "A.IdDestinazione = 0 WHERE C.EMail = '%1'")
                               .arg(q.value(2).toString()))
                  .toString(),
              db.ValoreSQL(QStringLiteral("SELECT RagioneSociale FROM Fornitori WHERE IdConto = '%1'")
                               .arg(q.value(1).toString()))
                  .toString());
    EXPECT_GT(conta(QStringLiteral("SELECT COUNT(*) FROM vXCOM_Telefoni WHERE Progressivo > 0")), 1000);
}
