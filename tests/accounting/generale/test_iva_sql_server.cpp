// The statements of the VAT of a document and of the margin and customs checks as SQL Server
// receives them, through the tests' TDS stand-in.
#include "accounting/generale/dmib_cge.h"

#include "context/tipi_documento.h"
#include "data/connection.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{
using TDS = TServerTDSFinto;

// Declaration order matters here: members are destroyed in reverse, so Server outlives the Db that
// was set up on it, and Tipi is built last because its constructor needs a configured Db.
// googletest builds a new fixture for each test, so the statement counts below start from nothing.
struct IvaSQLServer : ::testing::Test {
    UiScriptata Ui;
    TDS Server;
    TXDatabase Db;
    TDMIBCge Modulo;
    std::unique_ptr<TXElencoTipiDocContab> Tipi;
    IvaSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaIvaTDS"));
        Modulo.SetDatabase(&Db);
        // A deferred invoice type and a deferred credit note type.
        QList<TDS::TColonna> colonne;
        // Eight integer columns are built first and the text column is inserted afterwards at
        // index 1, giving nine in the order of the rows below. Type 6 therefore reads as sign 1,
        // invoice 1, credit note 0, deferred 1; type 7 as sign -1, invoice 0, credit note 1,
        // deferred 1.
        for (const char *c : {"FlTipoDocumento", "FlSegno", "FlFattura", "FlNotaCredito", "FlDifferita", "FlSplitPay",
                              "FlStorno", "FlTrasformaIva"})
            colonne << TDS::TColonna{QLatin1String(c), TDS::tcIntero};
        colonne.insert(1, TDS::TColonna{QStringLiteral("DsTipoDocumento"), TDS::tcTesto});
        // Replies are keyed by a fragment of the statement text. The reply is registered before
        // the list is built, so it is ready whenever the list loads.
        Server.Risultato(QStringLiteral("FROM vTipiDocumentoContab"),
                         {colonne, {{6, QStringLiteral("Fattura differita"), 1, 1, 0, 1, 0, 0, 1},
                                    {7, QStringLiteral("Nota differita"), -1, 0, 1, 1, 0, 0, 1}}});
        Tipi = std::make_unique<TXElencoTipiDocContab>(&Db);
        Modulo.SetTipiDocumento(Tipi.get());
        const TDS::TRisultato vuoto{{{QStringLiteral("Tipo"), TDS::tcIntero}}, {}};
        // A column but no rows: the statements still go out and are recorded, while the methods
        // take their nothing-found path. The return values expected in the tests depend on this.
        for (const char *f : {"UNION ALL", "AI.Indetraibilita <> 0", "RMAMovimenti"})
            Server.Risultato(QLatin1String(f), vuoto);
        // A count of 0 means that no customs supplier matches.
        Server.Risultato(QStringLiteral("FROM Fornitori"), {{{QStringLiteral("N"), TDS::tcIntero}}, {{0}}});
    }
    // The statement as written, its parameters as the driver's placeholders and on one line.
    static QString Uniforme(const QStringList &righe)
    {
        // Named parameters such as :IdConto become ?, the form in which the server records them,
        // so source text and received text can be compared directly.
        static const QRegularExpression parametro(QStringLiteral(":\\w+"));
        return righe.join(QLatin1Char(' ')).replace(parametro, QStringLiteral("?"));
    }
};
} // namespace

TEST_F(IvaSQLServer, StatementiDellIvaDifferita)
{
    TXParam_IvaDifferitaCalcoloIncassi p;
    p.IdContoTP = QStringLiteral("CL");
    p.IdConto = QStringLiteral("C1");
    p.NumDocumento = QStringLiteral("F1");
    p.DataDocumento = EncodeDate(2024, 3, 1);
    p.FlTipoDocumento = 6;
    // No rows come back, yet the result is true: an empty answer is not a failure.
    EXPECT_TRUE(Modulo.CalcoliFattureIvaDifferita(p));
    p.FlTipoDocumento = 7;
    EXPECT_TRUE(Modulo.CalcoliFattureIvaDifferita(p));
    const QStringList testi = Server.TestiUniformi(QStringLiteral("UNION ALL"));
    // ASSERT rather than EXPECT, since the lines below index both entries.
    ASSERT_EQ(testi.size(), 2);
    // Type 6 must choose the false variant and type 7 the true one. The comparison with
    // SqlIvaDifferita alone would still pass if the wording of a join changed on both sides, so a
    // literal join of each variant is checked as well.
    EXPECT_EQ(testi[0], Uniforme(TDMIBCge::SqlIvaDifferita(false)));
    EXPECT_EQ(testi[1], Uniforme(TDMIBCge::SqlIvaDifferita(true)));
    EXPECT_TRUE(testi[0].contains(QLatin1String("INNER JOIN TipiMovScadenze TM ON TM.IdTipoMovimento = C.IdTipoMovimento "
                                                "AND TM.FlScadenza = 2")));
    EXPECT_TRUE(testi[1].contains(QLatin1String("INNER JOIN vSaldiRate V ON V.TipoScadenza = C.TipoScadenza")));
    // Seven values bound, none written into the text.
    const auto richieste = Server.RichiesteUniformi(QStringLiteral("UNION ALL"));
    EXPECT_TRUE(richieste[0].Parametri.contains(QStringLiteral("F1")));
    EXPECT_FALSE(testi[0].contains(QLatin1String("'F1'")));
}

TEST_F(IvaSQLServer, IvaIndetraibileConLoSpazioPrimaDelWhere)
{
    double a = 0, b = 0, c = 0, d = 0;
    // First argument 11 leads to FattureForTot and its KFattForT key, 10 to BolleForTot and
    // KBolleForT. Both calls return false because the reply has no rows.
    EXPECT_FALSE(Modulo.CalcolaIvaIndetraibileDocumento(11, 2, 7, 0, a, b, c, d, nullptr));
    EXPECT_FALSE(Modulo.CalcolaIvaIndetraibileDocumento(10, 2, 8, 0, a, b, c, d, nullptr));
    // Two calls produce three statements: the delivery note is asked first for its IVD records
    // and, as none come back, again for IVA. A non-empty reply to the second statement's fragment
    // would change this list.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("AI.Indetraibilita <> 0")),
              (QStringList{QStringLiteral("SELECT TOT.*, AI.Indetraibilita, AI.FlLiquidazione FROM FattureForTot TOT INNER "
                                          "JOIN AliquoteIva AI ON AI.IdIva = TOT.Codice AND AI.Indetraibilita <> 0 WHERE "
                                          "TOT.KFattForT = 7 AND TOT.TipoRecord = N'IVA'"),
                           QStringLiteral("SELECT TOT.*, AI.Indetraibilita, AI.FlLiquidazione FROM BolleForTot TOT INNER "
                                          "JOIN AliquoteIva AI ON AI.IdIva = TOT.Codice AND AI.Indetraibilita <> 0 WHERE "
                                          "TOT.KBolleForT = 8 AND TOT.TipoRecord = N'IVD'"),
                           QStringLiteral("SELECT TOT.*, AI.Indetraibilita, AI.FlLiquidazione FROM BolleForTot TOT INNER "
                                          "JOIN AliquoteIva AI ON AI.IdIva = TOT.Codice AND AI.Indetraibilita <> 0 WHERE "
                                          "TOT.KBolleForT = 8 AND TOT.TipoRecord = N'IVA'")}));
}

TEST_F(IvaSQLServer, MargineEDogana)
{
    QString msg;
    // The list is rebuilt from its numbers, not passed through: " 5 , 07" reaches the server as
    // 5,7, without blanks or the leading zero.
    EXPECT_TRUE(Modulo.CheckMovMargine(2, 2, 0, msg, QStringLiteral(" 5 , 07")));
    EXPECT_FALSE(Modulo.CheckMovMargine(2, 3, 0, msg, QStringLiteral("5) OR (1=1")));
    EXPECT_TRUE(Modulo.IsFornitoreDogana(QStringLiteral("O'Hara"), QStringLiteral("FO"), QString(), 0) == false);
    // Exactly one statement is expected, so the list refused above was turned down before anything
    // was sent.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("RMAMovimenti")),
              QStringList{QStringLiteral("SELECT F.KFattCliR, R.IdScheda, R.DsScheda, M.DataDocumento, M.NumDocumento, "
                                         "M.IdContoTp, M.IdConto FROM FattureCliRighe F INNER JOIN RMAMovimenti M ON "
                                         "M.KOrigine = F.KFattCliR AND M.FlTipoOrigine = 2 INNER JOIN RMASchede R ON "
                                         "R.IdScheda = M.IdScheda WHERE F.KFattCliT IN ( 5,7 )")});
    // The apostrophe is doubled inside an N'' literal, so O'Hara stays a single value.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("FROM Fornitori")),
              QStringList{QStringLiteral("SELECT COUNT( * ) FROM Fornitori WHERE FlDogana = 1 AND IdConto = N'O''Hara'")});
}
