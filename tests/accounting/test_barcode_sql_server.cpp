// The barcode module's statements as SQL Server receives them, through the tests' TDS stand-in: the
// used codes of a prefix with the pattern as a literal, the running number raised only, the unit of
// a code with its TOP 1.
#include "accounting/barcode/dmib_pos.h"

#include "data/connection.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
using TDS = TServerTDSFinto;
}

// Runs three barcode operations against canned answers and compares the statements they send. A
// prefix containing a quote shows how the LIKE pattern is written, a normal numbering shows the
// sequence of reads and the counter update, and a unit lookup without matches shows the second
// search and the returned default. All three share one server and its log, so the log is cleared
// before the numbering, whose statements are compared as a complete list.
TEST(BarcodeSQLServer, IstruzioniComeTesto)
{
    UiScriptata ui;
    TDS server;
    TXDatabase db;
    ImpostaDittaSQLServer(db, server, QStringLiteral("DittaBarcodeTDS"));
    TDMIBPos m;
    m.SetDatabase(&db);
    const QList<TDS::TColonna> colonne{{QStringLiteral("NumLicenza"), TDS::tcTesto, 10}, {QStringLiteral("TipoCodice"), TDS::tcIntero},
                                       {QStringLiteral("NumOrdine"), TDS::tcIntero}, {QStringLiteral("Progressivo"), TDS::tcIntero}};
    // The numbering query contains both this fragment and the shorter one registered next, so the
    // narrower answer comes first; keep that order.
    server.Risultato(QStringLiteral("FROM ProtBarcode WHERE TipoCodice"), {colonne, {{QStringLiteral("8009999990"), 1, 3, 97}}});
    server.Risultato(QStringLiteral("FROM ProtBarcode"),
                     {colonne, {{QStringLiteral("8009'99999"), 1, 0, 97}, {QStringLiteral("8009999990"), 1, 3, 97}}});
    // No rows means that no code with the prefix is in use, so the next number is free.
    server.Risultato(QStringLiteral("SELECT DsCodProdotto"), {{{QStringLiteral("DsCodProdotto"), TDS::tcTesto, 40}}, {}});
    server.Risultato(QStringLiteral("UPDATE ProtBarcode"), {{}, {{}}});
    server.Risultato(QStringLiteral("SELECT TOP 1 IdUmProdotto"), {{{QStringLiteral("IdUmProdotto"), TDS::tcTesto, 3}}, {}});

    // A prefix with a quote reaches the server as a literal: no code can carry it, nothing numbered.
    EXPECT_EQ(m.CalcolaBarCodeSuLicenze(1, {QStringLiteral("8009'99999")}, {}), QString());
    // The pattern is part of the text, not a parameter, so the quote has to be doubled: a single
    // one would end the literal after 8009. UNION merges the codes of both tables without
    // duplicates.
    EXPECT_EQ(server.TestiUniformi(QStringLiteral("SELECT DsCodProdotto")),
              QStringList{QStringLiteral(
                  "SELECT DsCodProdotto FROM ArticoliCliFor WHERE IdContoTp = 'MG' AND IdConto = '' AND TipoCodice = 1 "
                  "AND DsCodProdotto LIKE N'8009''99999%' UNION SELECT DsCodProdotto FROM VMVariantiBC WHERE IdContoTp "
                  "= 'MG' AND IdConto = '' AND TipoCodice = 1 AND DsCodProdotto LIKE N'8009''99999%' ORDER BY "
                  "DsCodProdotto")});

    // Clears the logged requests but not the registered answers, which the next call still uses.
    server.AzzeraRegistro();
    // The stored number 97 becomes 98, and 8009999990 followed by 98 gives these twelve
    // characters; anything after them is not compared.
    EXPECT_EQ(m.CalcolaBarCode(1, {}).left(12), QStringLiteral("800999999098"));
    EXPECT_EQ(server.TestiUniformi(QStringLiteral("ProtBarcode")),
              (QStringList{QStringLiteral("SELECT * FROM ProtBarcode ORDER BY NumLicenza"),
                           QStringLiteral("SELECT * FROM ProtBarcode WHERE TipoCodice = ? AND NumOrdine <> 0 ORDER BY "
                                          "NumOrdine, NumLicenza"),
                           QStringLiteral("UPDATE ProtBarcode SET Progressivo = ? WHERE NumLicenza = ? AND Progressivo < ?")}));
    // 98 is bound both as the new value and as the guard: a row already at 98 or more does not
    // match and keeps its number.
    EXPECT_EQ(server.RichiesteUniformi(QStringLiteral("UPDATE ProtBarcode"))[0].Parametri,
              (QVariantList{98, QStringLiteral("8009999990"), 98}));

    // Neither search finds a unit, so the PZ passed in comes back.
    EXPECT_EQ(m.LeggiUMBarcode(QStringLiteral("CL"), QStringLiteral("00000001"), QStringLiteral("P1"),
                               QStringLiteral("BC'1"), QStringLiteral("PZ")),
              QStringLiteral("PZ"));
    const QList<TDS::TRichiesta> um = server.RichiesteUniformi(QStringLiteral("TOP 1 IdUmProdotto"));
    ASSERT_EQ(um.size(), 2);
    // Blank units and code types 0 and 100 are skipped, then the lowest KArtCF wins. Here the code
    // is a parameter, so its quote stays single.
    EXPECT_EQ(um[0].Testo, QStringLiteral("SELECT TOP 1 IdUmProdotto FROM ArticoliCliFor WHERE TipoCodice <> 0 AND TipoCodice "
                                          "<> 100 AND IdUmProdotto <> '' AND IdContoTp = ? AND IdConto = ? AND IdProdotto "
                                          "= ? AND DsCodProdotto = ? ORDER BY KArtCF"));
    EXPECT_EQ(um[0].Parametri, (QVariantList{QStringLiteral("CL"), QStringLiteral("00000001"), QStringLiteral("P1"),
                                             QStringLiteral("BC'1")}));
    // The second search repeats the first for account type MG with an empty account, keeping
    // product and code.
    EXPECT_EQ(um[1].Parametri, (QVariantList{QStringLiteral("MG"), QString(""), QStringLiteral("P1"), QStringLiteral("BC'1")}));
}
