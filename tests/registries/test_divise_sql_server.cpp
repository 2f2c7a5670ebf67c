// The rate search, the withholding queries and the special offers' count as SQL Server receives
// them, through the tests' TDS stand-in, with the company context over the same connection.
#include "registries/dmib_bas.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/query.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Members are destroyed in reverse order of declaration, so the context and Proprietario go before
// Db, and Db before Server: what uses the connection must be declared after it. Modulo is a plain
// pointer that the fixture never deletes; it was created over Proprietario.
struct DiviseSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    TDMIBbas *Modulo = nullptr;

    DiviseSQLServer()
    {
        // The company context's datasets find the company by this name.
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Modulo = InizializzaDMIBbas(&Proprietario);
        // The module gets its connection by hand, while the context receives none and depends on
        // the name given above, so the connection must be set up before either.
        Modulo->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // The company's settings: none.
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{{QStringLiteral("Modulo"), TServerTDSFinto::tcTesto, 4},
                           {QStringLiteral("NumConfig"), TServerTDSFinto::tcTesto, 2},
                           {QStringLiteral("Opzioni"), TServerTDSFinto::tcTesto, 2000}},
                          {}});
    }
    // Resets the context while the module, the connection and the server still exist, whatever
    // order the members are declared in.
    ~DiviseSQLServer() override { Contesto.reset(); }

    QList<TServerTDSFinto::TRichiesta> Richieste(const QString &frammento) const
    {
        return Server.RichiesteUniformi(frammento);
    }
};

TServerTDSFinto::TColonna ColonnaData(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcDataOra};
}
// Rows give these columns as text, such as 1.081200 or 5000, and a null as an empty QVariant.
TServerTDSFinto::TColonna ColonnaNumero(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcDecimale, 50, 18, 6};
}

} // namespace

TEST_F(DiviseSQLServer, CercaCambioConIDueParametri)
{
    // The rate's day, 27 February, is earlier than the day asked for, 2 March, so a LeggiCambio
    // that merely returned its own argument as the date would fail.
    Server.Risultato(QStringLiteral("spCercaCambio"),
                     {{ColonnaData("Data"), ColonnaNumero("Cambio")},
                      {{QDateTime(QDate(2026, 2, 27), QTime()), QStringLiteral("1.081200")}}});
    TDateTime data = 0;
    double cambio = 0;
    // The apostrophe in the code shows that the value travels as a parameter: it must arrive as
    // US'D, neither doubled nor cutting a literal short.
    Modulo->LeggiCambio(QStringLiteral("US'D"), EncodeDate(2026, 3, 2), 1, data, cambio);
    EXPECT_DOUBLE_EQ(cambio, 1.0812);
    EXPECT_DOUBLE_EQ(data, EncodeDate(2026, 2, 27));
    const auto chiamate = Richieste(QStringLiteral("spCercaCambio"));
    ASSERT_EQ(chiamate.size(), 1);
    // A call of the procedure by its name, the currency and the date bound in the declared order.
    EXPECT_EQ(chiamate[0].Tipo, TServerTDSFinto::trRPC);
    EXPECT_EQ(chiamate[0].Testo, QStringLiteral("spCercaCambio"));
    ASSERT_EQ(chiamate[0].Parametri.size(), 2);
    EXPECT_EQ(chiamate[0].Parametri[0], QVariant(QStringLiteral("US'D")));
    EXPECT_EQ(chiamate[0].Parametri[1].toDateTime().date(), QDate(2026, 3, 2));
}

TEST_F(DiviseSQLServer, CercaCambioInErrore)
{
    // An error of the procedure leaves both at 0.
    TDateTime data = -1;
    // Starting from -1 proves that the zeros are written by LeggiCambio and not left over. The
    // call must also swallow the server's error, as an exception leaving it would fail the test.
    double cambio = -1;
    Server.Errore(QStringLiteral("spCercaCambio"), 50000, QStringLiteral("Divisa sconosciuta"));
    Modulo->LeggiCambio(QStringLiteral("XXX"), EncodeDate(2026, 3, 2), 1, data, cambio);
    EXPECT_EQ(cambio, 0);
    EXPECT_EQ(data, 0);
}

TEST_F(DiviseSQLServer, QueryDelleRitenuteEOfferteSpeciali)
{
    Server.Risultato(QStringLiteral("FROM AliquoteRDA"),
                     {{ColonnaData("DataValidita"),
                       ColonnaNumero("PercSoggettoRdA"),
                       ColonnaNumero("AliquotaRdA"),
                       ColonnaNumero("MassimaleRda"),
                       {QStringLiteral("flTipoCalcoloMassimale")}},
                      {{QDateTime(QDate(2026, 1, 1), QTime()), QStringLiteral("50"), QStringLiteral("23"),
                        QStringLiteral("5000"), 1}}});
    double perc = 0, rit = 0, massimale = 0;
    int tipo = 0;
    TDateTime data = 0;
    Modulo->RDAAttivaLeggiParametri(EncodeDate(2026, 3, 2), 2, perc, rit, massimale, tipo, data);
    EXPECT_DOUBLE_EQ(massimale, 5000);
    EXPECT_EQ(tipo, 1);
    const auto aliquote = Richieste(QStringLiteral("FROM AliquoteRDA"));
    ASSERT_EQ(aliquote.size(), 1);
    EXPECT_EQ(aliquote[0].Testo,
              QStringLiteral(
                  "SELECT TOP 1 DataValidita, PercSoggettoRdA, AliquotaRdA, MassimaleRda, "
                  "flTipoCalcoloMassimale FROM AliquoteRDA WHERE DataValidita <= ? AND FlTipo = ? ORDER BY "
                  "DataValidita DESC"));
    // value(1) gives an invalid QVariant when the list is too short, so the check fails instead of
    // reading out of range.
    EXPECT_EQ(aliquote[0].Parametri.value(1), QVariant(2));

    // The ceiling's query: the customer's code bound in both its places.
    Server.Risultato(QStringLiteral("AS ImponibileT1"),
                     {{ColonnaNumero("ImponibileT1"), ColonnaNumero("ImponibileT2")},
                      {{QStringLiteral("4000"), QVariant()}}});
    // The fragment reaches into the WHERE because the ceiling's query also reads FROM
    // FattureCliTeste, there followed by TF; a shorter one would fit both.
    Server.Risultato(QStringLiteral("FROM FattureCliTeste WHERE KFattCliT"),
                     {{{QStringLiteral("KFattCliT")},
                       {QStringLiteral("Anno")},
                       ColonnaData("DataDocumento"),
                       {QStringLiteral("IdCliente"), TServerTDSFinto::tcTesto, 8}},
                      {{10, 2026, QDateTime(QDate(2026, 3, 2), QTime()), QStringLiteral("O'K")}}});
    TXQuery testa;
    testa.SetDatabase(&Db);
    testa.SetSQL(QStringLiteral("SELECT * FROM FattureCliTeste WHERE KFattCliT = 10"));
    testa.Open();
    double imponibile = 1500;
    // Of the ceiling of 5000 the first sum has used 4000, so 1000 is left and the 1500 passed in
    // is cut to 1000. The amount is both input and result, which is why it is set to 1500 again
    // before the second call.
    Modulo->RDACalcolaImponibile(1, 5000, 2, 1, &testa, imponibile, 0, 1, EncodeDate(2026, 1, 1));
    EXPECT_DOUBLE_EQ(imponibile, 1000);
    imponibile = 1500;
    Modulo->RDACalcolaImponibile(2, 5000, 2, 0, &testa, imponibile, 0, 1, EncodeDate(2026, 1, 1));
    EXPECT_DOUBLE_EQ(imponibile, 1500); // a null used amount counts as 0
    const auto imponibili = Richieste(QStringLiteral("AS ImponibileT1"));
    ASSERT_EQ(imponibili.size(), 2);
    EXPECT_EQ(imponibili[0].Testo,
              QStringLiteral(
                  "SELECT SUM( ISNULL (T1.Controvalore1 * VT.FlSegno, 0 )) AS ImponibileT1, SUM( ISNULL "
                  "(T2.Controvalore1 * VT.FlSegno, 0 )) AS ImponibileT2 FROM FattureCliTeste TF INNER JOIN "
                  "Clienti CL ON CL.IdConto = TF.IdCliente INNER JOIN CausaliFattCli CF ON CF.IdCausale = "
                  "TF.IdCausale INNER JOIN vTipiDocumentoFatture VT ON VT.FlTipoDocumento = "
                  "CF.FlTipoDocumento LEFT JOIN FattureCliTot T1 ON T1.KFattCliT = TF.KFattCliT AND "
                  "T1.TipoRecord = 'TDN' AND T1.Progressivo = 2 LEFT JOIN FattureCliTot T2 ON T2.KFattCliT = "
                  "TF.KFattCliT AND T2.TipoRecord = 'TDN' AND T2.Progressivo = 3 WHERE TF.IdClienteTp = 'CL' "
                  "AND ( ? = '' OR TF.IdCliente = ?) AND TF.Anno = ? AND TF.DataDocumento <= ? AND "
                  "TF.DataDocumento >= ? AND TF.KFattCliT <> ? AND TF.FlTipoRda = ?"));
    const QVariantList p1 = imponibili[0].Parametri;
    ASSERT_EQ(p1.size(), 7);
    EXPECT_EQ(p1[0], QVariant(QStringLiteral("O'K")));
    EXPECT_EQ(p1[1], QVariant(QStringLiteral("O'K")));
    EXPECT_EQ(p1[2], QVariant(2026));
    EXPECT_EQ(p1[3].toDateTime().date(), QDate(2026, 3, 2));
    EXPECT_EQ(p1[4].toDateTime().date(), QDate(2026, 1, 1));
    // The head's own key is excluded with <>, so a document already stored does not use up its own
    // ceiling.
    EXPECT_EQ(p1[5], QVariant(10));
    EXPECT_EQ(p1[6], QVariant(1));
    // Over all customers the code is an empty text, not a null.
    EXPECT_EQ(imponibili[1].Parametri.value(0), QVariant(QStringLiteral("")));
    // A null QString compares equal to an empty one, so the equality alone would not tell them
    // apart. In SQL the difference matters: NULL = '' is not true, and the condition meant to let
    // every customer through would match none.
    EXPECT_FALSE(imponibili[1].Parametri.value(0).isNull());

    Server.Risultato(QStringLiteral("FROM OfferteSpeciali"), {{{QStringLiteral("N")}}, {{1}}});
    // Adding 0.5 makes it noon. The expected text holds the day alone, since with the time an
    // offer ending at midnight of 31 March would drop out on its last day. The product is a
    // literal here, so its apostrophe is doubled.
    EXPECT_TRUE(Modulo->CheckOfferteSpeciali(QStringLiteral("D'Angelo"), EncodeDate(2026, 3, 31) + 0.5));
    const auto offerte = Richieste(QStringLiteral("FROM OfferteSpeciali"));
    ASSERT_EQ(offerte.size(), 1);
    EXPECT_EQ(offerte[0].Testo,
              QStringLiteral("SELECT COUNT( * ) FROM OfferteSpeciali WHERE IdProdotto = N'D''Angelo' "
                             "AND '03/31/2026' BETWEEN DataInizio AND DataFine"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}
