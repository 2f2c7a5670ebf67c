// The statements of the product search, the series, the invoice states and the print selections by
// XML state as SQL Server receives them, through the tests' TDS stand-in.
#include "registries/dmib_bas.h"

#include "context/dmi_base.h"
#include "context/parametri_config_auto.h"
#include "data/connection.h"
#include "data/query.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

struct ProdottiSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    QObject Proprietario;
    // Created with Proprietario as its owner and not deleted by the fixture.
    TDMIBbas *Modulo = nullptr;

    ProdottiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaProdottiTDS"));
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
    }

    // The statements that arrived holding the fragment, blanks and placeholders made uniform.
    QStringList Testi(const QString &frammento) const
    {
        return Server.TestiUniformi(frammento);
    }
    // Gives whole requests, with their bound values, where Testi gives only the text. The fragment
    // is matched regardless of case and the requests keep the order in which they arrived.
    QList<TServerTDSFinto::TRichiesta> Richieste(const QString &frammento) const
    {
        QList<TServerTDSFinto::TRichiesta> r;
        for (const TServerTDSFinto::TRichiesta &q : Server.Richieste())
            if (q.Testo.contains(frammento, Qt::CaseInsensitive))
                r << q;
        return r;
    }
};

// Describes a text column of width 20 for a prepared result; the values used in these tests are
// all shorter.
TServerTDSFinto::TColonna ColonnaTesto(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcTesto, 20};
}
TServerTDSFinto::TColonna ColonnaIntero(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcIntero};
}

} // namespace

// With the order 4, 3, 2, 1 the search asks for the account's barcode, the general one, any
// supplier's and last the account's item code. Only the last gets a row, so all four statements
// have to arrive, and kind 1 is never reached.
TEST_F(ProdottiSQLServer, RicercaDeiCodiciDelConto)
{
    // The statement for the item code holds this fragment and also the wider one registered next;
    // the test counts on it getting this row and not the empty result.
    Server.Risultato(QStringLiteral("TipoCodice = 0"),
                     {{ColonnaTesto("IdProdotto"), ColonnaIntero("FlUtilizzo")}, {{QStringLiteral("A'1"), 0}}});
    Server.Risultato(QStringLiteral("FROM ArticoliCliFor"), {{ColonnaTesto("IdProdotto"), ColonnaIntero("FlUtilizzo")}, {}});
    TXQuery q;
    q.SetDatabase(&Db);
    // The lookup table is null, so the answer can come only from the query. The quotes in the
    // code, in the account and in the product returned show that none of them is lost on the way.
    EXPECT_EQ(Modulo->CercaProdotto(nullptr, nullptr, &q, QStringLiteral("X'1%"), QStringLiteral("CL"),
                                    QStringLiteral("D'Angelo"), {4, 3, 2, 1}, nullptr),
              QStringLiteral("A'1"));
    // The quote is doubled and the percent sign is left alone, because the comparison is an
    // equality and not a LIKE.
    const QString inizio = QStringLiteral("SELECT IdProdotto, FlUtilizzo FROM ArticoliCliFor WHERE DsCodProdotto = N'X''1%'");
    // The list is in order of arrival, which makes it a check on the order of the kinds too. Kind
    // 3 accounts for two statements, first MG with an empty account and then FO without any
    // account condition.
    EXPECT_EQ(Testi(QStringLiteral("FROM ArticoliCliFor")),
              (QStringList{inizio + QStringLiteral(" AND IdContoTp = N'CL' AND IdConto = N'D''Angelo' AND TipoCodice <> 0"),
                           inizio + QStringLiteral(" AND IdContoTp = N'MG' AND IdConto = '' AND TipoCodice <> 0"),
                           inizio + QStringLiteral(" AND IdContoTp = 'FO' AND TipoCodice <> 0"),
                           inizio + QStringLiteral(" AND IdContoTp = N'CL' AND IdConto = N'D''Angelo' AND TipoCodice = 0")}));

    // A barcode: its structure and the one check that it is no code already, with bound values.
    Server.AzzeraRegistro();
    // The row has only the first of the eight fields; the columns missing from the result have to
    // be taken as unused fields.
    Server.Risultato(QStringLiteral("FROM TipiBarcode"),
                     {{ColonnaIntero("IdTipoBarcode"), ColonnaIntero("TipoCampo01"), ColonnaIntero("PosizioneCampo01"), ColonnaIntero("LenCampo01")},
                      {{1, 1, 3, 5}}});
    // Zero means the code isn't registered yet, the condition for decoding it.
    Server.Risultato(QStringLiteral("AS Registrato"), {{ColonnaIntero("Registrato")}, {{0}}});
    TDatiBarcode dati;
    Modulo->CercaProdotto(nullptr, nullptr, &q, QStringLiteral("21PR00101500"), QStringLiteral("CL"), QString(),
                          {2, 0, 0, 0}, &dati);
    EXPECT_EQ(dati.CodArticolo, QStringLiteral("PR001"));
    EXPECT_EQ(Testi(QStringLiteral("FROM TipiBarcode")),
              QStringList{QStringLiteral("SELECT * FROM TipiBarcode WHERE IdTipoBarcode = ?")});
    // Taken with Richieste because the statement's text alone doesn't show the bound values.
    const auto controllo = Richieste(QStringLiteral("AS Registrato"));
    // An assertion that stops the test, since the next line reads the first element.
    ASSERT_EQ(controllo.size(), 1);
    // The code is bound twice, then come the account's type and the account.
    EXPECT_EQ(controllo[0].Parametri, (QVariantList{QStringLiteral("21PR00101500"), QStringLiteral("21PR00101500"),
                                                    QStringLiteral("CL"), QString()}));
    // After decoding, the search goes on with PR001 and no longer with the full barcode; kind 2
    // alone makes a single statement.
    EXPECT_EQ(Testi(QStringLiteral("DsCodProdotto = N'PR001'")).size(), 1);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

// Both tables get the same prepared answer, 4, so it is the statements that show which table and
// column belong to each type: 11 reads SerieRegistro from CausaliFattFor, 12 reads Serie from
// CausaliOrdFor. Type 7 returns 0 without asking the server, hence two statements for three calls.
TEST_F(ProdottiSQLServer, SerieMassimaDeiDocumenti)
{
    Server.Risultato(QStringLiteral("AS Serie"), {{ColonnaIntero("Serie")}, {{4}}});
    EXPECT_EQ(Modulo->SerieMaxDocumenti(11), 4);
    EXPECT_EQ(Modulo->SerieMaxDocumenti(12), 4);
    EXPECT_EQ(Modulo->SerieMaxDocumenti(7), 0);
    EXPECT_EQ(Testi(QStringLiteral("AS Serie")),
              (QStringList{QStringLiteral("SELECT MAX( SerieRegistro ) AS Serie FROM CausaliFattFor WHERE FlUtilizzo = 0"),
                           QStringLiteral("SELECT MAX( Serie ) AS Serie FROM CausaliOrdFor WHERE FlUtilizzo = 0")}));
}

// Covers two checks: the state of an invoice, read into three output values, and whether an order
// belongs to a print selection given as a signed number.
TEST_F(ProdottiSQLServer, StatiXmlESelezioniDiStampa)
{
    // Stays alive until the end of the test, because the module reads the configuration parameters
    // from this context.
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    contesto->ParametriConfigAuto = CreaParametriConfigAuto();
    // Has to be set before the check is called; the statement expected below is the one for this
    // value.
    contesto->ParametriConfigAuto->TorvaFattureVersione = 130;
    // The columns come as customer type, state and sent flag, while the method returns state, sent
    // flag and type, so 1, 6, 1 becomes 6 1 1.
    Server.Risultato(QStringLiteral("FROM FEFattureXML"),
                     {{ColonnaIntero("FlTipoCliente"), ColonnaIntero("FlStatoFattura"), ColonnaIntero("FlInviata")}, {{1, 6, 1}}});
    int stato = 0, inviata = 0, tipo = 0;
    EXPECT_TRUE(Modulo->CheckStatoFattureXML(odKP7Con, 30, stato, inviata, tipo));
    EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(stato).arg(inviata).arg(tipo), QStringLiteral("6 1 1"));
    // An invoice can be linked to its XML directly, by key and origin, or through FELFattureTeste;
    // the UNION covers both in one request.
    EXPECT_EQ(Testi(QStringLiteral("FROM FEFattureXML")),
              QStringList{QStringLiteral(
                  "SELECT FlTipoCliente, FlStatoFattura, FlInviata FROM FEFattureXML WHERE KFattCliT = ? AND FlOrigine = ? "
                  "UNION SELECT F.FlTipoCliente, F.FlStatoFattura, F.FlInviata FROM FELFattureTeste FA INNER JOIN "
                  "FEFattureXML F ON ( F.FlOrigine = 0 AND F.KFattXML = FA.KFattXML ) WHERE FA.KFattCliT = ?")});
    const auto fattura = Richieste(QStringLiteral("FROM FEFattureXML"));
    ASSERT_EQ(fattura.size(), 1);
    // The key 30 is bound once for each half of the UNION, with 2 between them as the origin that
    // goes with odKP7Con.
    EXPECT_EQ(fattura[0].Parametri, (QVariantList{30, 2, 30}));

    // No XML row exists for the order, while its header is found with a recipient. That is why
    // selection -3 is true and selections 3 and -1, which need an XML row, are false.
    Server.Risultato(QStringLiteral("FROM NSOOrdiniXML"), {{ColonnaIntero("KOrdiniCliT"), ColonnaIntero("FlTipoOrdine")}, {}});
    Server.Risultato(QStringLiteral("FROM OrdiniCliTeste"), {{ColonnaIntero("KOrdiniCliT")}, {{5}}});
    EXPECT_TRUE(Modulo->CheckStatoOrdineXMLStampa(5, -3));
    EXPECT_FALSE(Modulo->CheckStatoOrdineXMLStampa(5, 3));
    EXPECT_FALSE(Modulo->CheckStatoOrdineXMLStampa(5, -1));
    // True although no XML row exists; this selection adds no statement to the lists below.
    EXPECT_TRUE(Modulo->CheckStatoOrdineXMLStampa(5, -5));
    const QString selezione = QStringLiteral("SELECT KOrdiniCliT, FlTipoOrdine FROM NSOOrdiniXML WHERE KOrdiniCliT = 5");
    // The three texts follow the calls with -3, 3 and -1. Selection 3 asks for orders sent and in
    // state 3, selection -1 for those in state 0 and not sent.
    EXPECT_EQ(Testi(QStringLiteral("FROM NSOOrdiniXML")),
              (QStringList{selezione, selezione + QStringLiteral(" AND FlInviato = 1 AND FlStatoOrdine = 3"),
                           selezione + QStringLiteral(" AND FlStatoOrdine = 0 AND FlInviato = 0")}));
    // Only -3 gets as far as this statement. The recipient is matched on the administrative
    // destination when it isn't 0, otherwise on the ordinary one, and the document's date has to
    // fall within the recipient's period. Here the key is bound, whereas the statements above
    // carry it as a literal.
    EXPECT_EQ(Testi(QStringLiteral("FROM OrdiniCliTeste")),
              QStringList{QStringLiteral(
                  "SELECT T.KOrdiniCliT FROM OrdiniCliTeste T INNER JOIN NSORecapiti R ON ( R.IdContoTp = "
                  "T.IdClienteTp AND R.IdConto = T.IdCliente AND R.IdDestinazione = ( CASE WHEN T.IdDestinazioneAmm "
                  "<> 0 THEN T.IdDestinazioneAmm ELSE T.IdDestinazione END ) AND T.DataDocumento BETWEEN "
                  "R.DataInizio AND R.DataFine ) WHERE T.KOrdiniCliT = ?")});
}
