// The fee totals' VAT-codes reading as SQL Server receives it: the text with its ISNULLs as written,
// the document's key in decimal.
#include "documents/totals/totali_docs.h"

#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/query.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>
#include <memory>

// A canned result set stands in for the VAT rows of the totals table. SPAR_LeggiCodiciIva reads it
// into the numbered fields of the module, and the statement the server received is then compared
// whole.
TEST(TotaliParcelleSQLServer, CodiciIvaDeiTotali)
{
    UiScriptata ui;
    TServerTDSFinto server;
    TXDatabase db;
    ImpostaDittaSQLServer(db, server, QStringLiteral("GlobalDataBase"));
    db.Open();
    auto totali = std::make_unique<TDMICalcoloTotaliDocs>();
    totali->SetDatabase(&db);
    totali->NomeTabellaTotali = QStringLiteral("FattureCliTot");
    totali->NomeRifTeste = QStringLiteral("KFattCliT");
    // The header is a dataset in memory with one posted record. Its KFattCliT of 345 is the key
    // expected at the end of the WHERE clause, under the field name given in NomeRifTeste.
    TXCustomClientDataSet testa;
    testa.FieldDefs.Add(QStringLiteral("KFattCliT"), ftInteger);
    testa.CreateDataSet();
    testa.Append();
    testa.FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(345);
    testa.Post();
    TXQuery q;
    q.SetDatabase(&db);
    TXParam_TotaliDocs p;
    p.FlTipoDocumento = 1;
    p.DST = &testa;
    p.QAppo = &q;

    // This has to be registered before the reading starts, since the answer is chosen by this
    // piece of the statement. The two rows fill the slots in order: 22 goes to the first, N1 to
    // the second.
    server.Risultato(QStringLiteral("TipoRecord = 'IVA'"),
                     {{{QStringLiteral("IdIva"), TServerTDSFinto::tcTesto},
                       {QStringLiteral("ImponibileIva"), TServerTDSFinto::tcDecimale},
                       {QStringLiteral("ImportoIva"), TServerTDSFinto::tcDecimale},
                       {QStringLiteral("Aliquota"), TServerTDSFinto::tcDecimale},
                       {QStringLiteral("DsIva"), TServerTDSFinto::tcTesto}},
                      {{QStringLiteral("22"), QStringLiteral("1000.00"), QStringLiteral("220.00"),
                        QStringLiteral("22.00"), QStringLiteral("Iva 22%")},
                       {QStringLiteral("N1"), QStringLiteral("16.00"), QStringLiteral("0.00"), QStringLiteral("0.00"),
                        QStringLiteral("Non imponibile")}}});
    QString m;
    // On failure the message filled in by the call is printed, and the checks below are skipped.
    ASSERT_TRUE(totali->SPAR_LeggiCodiciIva(m, p)) << m.toStdString();
    EXPECT_EQ(totali->IdIva1, QStringLiteral("22"));
    EXPECT_DOUBLE_EQ(totali->Aliquota1, 22);
    EXPECT_DOUBLE_EQ(totali->ImponibileIva1, 1000);
    EXPECT_EQ(totali->IdIva2, QStringLiteral("N1"));
    EXPECT_DOUBLE_EQ(totali->ImponibileIva2, 16);
    const QStringList testi = server.TestiUniformi(QStringLiteral("TipoRecord = 'IVA'"));
    // Taking last() from an empty list is undefined, so the test stops here if no statement
    // matched.
    ASSERT_FALSE(testi.isEmpty());
    EXPECT_EQ(testi.last(),
              QStringLiteral("SELECT ISNULL( T.Codice, '' ) IdIva, ISNULL( T.Importo1, 0 ) ImponibileIva, "
                             "ISNULL( T.Importo2, 0) ImportoIva, ISNULL( A.Aliquota,0 ) Aliquota, ISNULL( A.DsIva, '' ) "
                             "DsIva FROM FattureCliTot T LEFT JOIN AliquoteIva A ON T.Codice = A.IdIva WHERE "
                             "TipoRecord = 'IVA' AND KFattCliT = 345"));
}
