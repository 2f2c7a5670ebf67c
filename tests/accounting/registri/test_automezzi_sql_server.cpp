// The vehicle proposal's statement as SQL Server receives it, through the tests' TDS stand-in: its
// TOP 1, and the head's codes (a carrier with a quote among them) as Unicode literals.
#include "ditta_intrastat_nam.h"

#include "data/campi.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"

#include <gtest/gtest.h>

using namespace DittaIntrastatNam;

// The heads come from the SQLite company, while the module under test is a second one bound to the
// fake server, so only its own query goes there.
TEST(AutomezziSQLServer, PropostaComeTesto)
{
    using TDS = TServerTDSFinto;
    DittaIntraNam d;
    TDS server;
    TXDatabase db;
    ImpostaDittaSQLServer(db, server, QStringLiteral("DittaNamTDS"));
    TDMIBNam m;
    m.SetDatabase(&db);
    // The row is canned and no condition is evaluated: the two field checks prove only the copy
    // into the head, and the choice of vehicle rests on the statement's text.
    server.Risultato(
        QStringLiteral("FROM NAMAutomezzi"),
        {{{QStringLiteral("Nominativo"), TDS::tcTesto, 60}, {QStringLiteral("Targa"), TDS::tcTesto, 15}},
         {{QStringLiteral("Mario Rossi"), QStringLiteral("AB123CD")}}});

    auto t = d.Teste();
    t->Append();
    t->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QStringLiteral("CL"));
    t->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("00000001"));
    // Type 1 is the company's 'Corriere', with FlSpedizione 1; the expected text has the carrier's
    // branch, FlTipo = 2.
    t->FieldByName(QStringLiteral("IdTipoTrasporto"))->SetAsInteger(1);
    t->FieldByName(QStringLiteral("IdSpedizione1"))->SetAsString(QStringLiteral("B'R"));
    m.ProponiDatiAutomezzoDoc(t.get());
    EXPECT_EQ(t->FieldByName(QStringLiteral("NAMNominativo"))->AsString(), QStringLiteral("Mario Rossi"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("NAMTarga"))->AsString(), QStringLiteral("AB123CD"));
    // A list of one also fails on a repeated query. FlTipo DESC ranks the carrier's vehicles (2)
    // before the customer's (1) and the general ones (0), so TOP 1 takes the most specific.
    EXPECT_EQ(
        server.TestiUniformi(QStringLiteral("NAMAutomezzi")),
        QStringList{QStringLiteral(
            "SELECT TOP 1 Nominativo, Targa FROM NAMAutomezzi WHERE FlUtilizzo = 0 AND ( ( FlTipo = 0 ) OR ( "
            "FlTipo = 1 AND IdContoTp = N'CL' AND IdConto = N'00000001' ) OR ( FlTipo = 2 AND "
            "IdSpedizioniere "
            "= N'B''R' ) ) ORDER BY FlTipo DESC, FlPreferenziale DESC, IdSpedizioniere, IdContoTp, IdConto, "
            "IdAutomezzo")});
}
