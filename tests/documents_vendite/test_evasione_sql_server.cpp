// The fulfilment statements as SQL Server receives them, through the tests' TDS stand-in: the order
// heads' references to the collecting documents and the projects of an order.
#include "documents/sales/dmis_orc.h"

#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
// Checks the text and parameters of the statements TDMISOrc sends when its database is a SQL
// Server. The constructor binds Db to the recording Server and then hands Db to Orc, so the calls
// of a test leave their requests in Server. IstruzioniEvasione turns those that contain a fragment
// into plain strings, which the test compares whole and in order. Members are destroyed in reverse
// order, so Orc goes before the Db and Server it works on.
struct EvasioneSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISOrc> Orc;

    EvasioneSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Orc.reset(CreaDataModule<TDMISOrc>(nullptr));
        Orc->SetDatabase(&Db);
    }
    QStringList IstruzioniEvasione(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            // Transaction requests are dropped, so the expected lists hold statements alone.
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            // Parameters follow the text in brackets, so a statement bound twice to 5 ends with "
            // [5,5]"; one without parameters stays bare.
            r << (valori.isEmpty() ? q.Testo : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
};

TEST_F(EvasioneSQLServer, RiferimentiOrdiniEProgetti)
{
    QString err;
    // The first argument is false to set the references and true to clear them; the second is 0
    // for a delivery note and 1 for an invoice.
    EXPECT_TRUE(Orc->AggiornaTestaOrdiniAcconti(false, 0, 5, err));
    EXPECT_TRUE(Orc->AggiornaTestaOrdiniAcconti(false, 1, 9, err));
    EXPECT_TRUE(Orc->AggiornaTestaOrdiniAcconti(true, 0, 5, err));
    EXPECT_TRUE(Orc->AggiornaTestaOrdiniAcconti(true, 1, 9, err));
    // Four calls give five statements: setting an invoice runs one through its own rows and one
    // through the note rows it invoices. Setting binds the key twice, as new value and as filter;
    // clearing binds it once.
    EXPECT_EQ(IstruzioniEvasione(QStringLiteral("UPDATE ")),
              (QStringList{
                  QStringLiteral("UPDATE OT SET OT.KBolleCliT = ?, OT.KFattCliT = 0 FROM OrdiniCliTeste OT INNER JOIN "
                                 "OrdiniCliRighe RO ON RO.KOrdiniCliT = OT.KOrdiniCliT INNER JOIN BolleCliRighe RB ON "
                                 "RB.KOrdineRifR = RO.KOrdiniCliR WHERE RB.KBolleCliT = ? AND RB.KFatturaR = 0 AND "
                                 "OT.KBolleCliT = 0 AND OT.KFattCliT = 0 [5,5]"),
                  QStringLiteral("UPDATE OT SET OT.KBolleCliT = 0, OT.KFattCliT = ? FROM OrdiniCliTeste OT INNER JOIN "
                                 "OrdiniCliRighe RO ON RO.KOrdiniCliT = OT.KOrdiniCliT INNER JOIN FattureCliRighe RF ON "
                                 "RF.KOrdineRifR = RO.KOrdiniCliR WHERE RF.KFattCliT = ? AND NOT EXISTS ( SELECT "
                                 "RB.KBolleCliR FROM BolleCliRighe RB WHERE RB.KFatturaR = RF.KFattCliR ) AND "
                                 "OT.KBolleCliT = 0 AND OT.KFattCliT = 0 [9,9]"),
                  QStringLiteral("UPDATE OT SET OT.KBolleCliT = 0, OT.KFattCliT = ? FROM OrdiniCliTeste OT INNER JOIN "
                                 "OrdiniCliRighe RO ON RO.KOrdiniCliT = OT.KOrdiniCliT INNER JOIN BolleCliRighe RB ON "
                                 "RB.KOrdineRifR = RO.KOrdiniCliR INNER JOIN FattureCliRighe RF ON RF.KFattCliR = "
                                 "RB.KFatturaR WHERE RF.KFattCliT = ? AND OT.KBolleCliT = 0 AND OT.KFattCliT = 0 [9,9]"),
                  QStringLiteral("UPDATE OrdiniCliTeste SET KBolleCliT = 0 WHERE KBolleCliT <> 0 AND KBolleCliT = ? [5]"),
                  QStringLiteral("UPDATE OrdiniCliTeste SET KFattCliT = 0 WHERE KFattCliT <> 0 AND KFattCliT = ? [9]")}));
    EXPECT_TRUE(Orc->AggiornaStatoProgetti(true, 7));
    // The narrower fragment leaves out the order head statements above. True sends 2 as the new
    // state; 7 is the order.
    EXPECT_EQ(IstruzioniEvasione(QStringLiteral("Progetti P")),
              QStringList{QStringLiteral("UPDATE P SET P.FLStato = ? FROM OrdiniCliTeste OCT INNER JOIN OrdiniCliRighe OCR "
                                         "ON OCT.KOrdiniCliT = OCR.KOrdiniCliT INNER JOIN Progetti P ON OCR.IdProgetto = "
                                         "P.IdProgetto WHERE OCT.KOrdiniCliT = ? AND P.FlStato != 1 [2,7]")});
}
} // namespace
