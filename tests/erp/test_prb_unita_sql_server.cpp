// The production rules module's unit checks and scheduled-activity barcode as SQL Server receives
// them, through the tests' TDS stand-in.
#include "erp/production/dmis_prb.h"

#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
// Sets up the module on a connection whose server is scripted: a test lays down result sets keyed
// by a piece of SQL, calls the module, then compares the statements and parameters the server
// recorded. A result must be laid down before the call that asks for it. The current user is
// shared beyond the fixture, so the destructor puts back an empty one.
struct PrbUnitaSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISPrb> Modulo;

    PrbUnitaSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaPrbUnitaTDS"));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~PrbUnitaSQLServer() override
    {
        Modulo.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        // One line per recorded request holding the fragment, its parameters in brackets after the
        // text, so that one comparison covers both.
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            r << q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        return r;
    }
};
} // namespace

TEST_F(PrbUnitaSQLServer, UnitaEAttivita)
{
    Server.Risultato(QStringLiteral("FROM PRDUnitaProdUtenti"), {{{QStringLiteral("N"), TServerTDSFinto::tcIntero}}, {{1}}});
    Server.Risultato(QStringLiteral("FROM PRDUnitaProdOperatori"), {{{QStringLiteral("N"), TServerTDSFinto::tcIntero}}, {{0}}});
    Server.Risultato(QStringLiteral("FROM PRDODLFasiSK"), {{{QStringLiteral("KODL"), TServerTDSFinto::tcIntero}}, {{4501}}});
    EXPECT_TRUE(Modulo->TestUtenteXUnitaProd(2, QStringLiteral("VR")));
    EXPECT_FALSE(Modulo->TestOperatoreXUnitaProd(10, QStringLiteral("VR")));
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SPRP")});
    int kodlsk = 0;
    // The last digit is the EAN-13 check digit (2 + 3 × (1 + 7) = 26, and 4 more make 30); the 7
    // before it comes back in kodlsk and is the query's parameter, while 4501 is the order the
    // server answers.
    EXPECT_EQ(Modulo->ControllaNumeroBarcodeODLSK(QStringLiteral("2100000000074"), kodlsk), QStringLiteral("4501"));
    EXPECT_EQ(kodlsk, 7);
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM PRD")),
              (QStringList{
                  QStringLiteral("SELECT COUNT( * ) FROM PRDUnitaProdUtenti WHERE IdUtente = ? AND IdUnitaProd = ? [2,VR]"),
                  QStringLiteral("SELECT COUNT( * ) FROM PRDUnitaProdOperatori WHERE IdOperatore = ? AND IdUnitaProd = ? [10,VR]"),
                  QStringLiteral("SELECT KODL FROM PRDODLFasiSK WHERE KODLSK = ? AND FlSchedulato = 1 [7]")}));
}
