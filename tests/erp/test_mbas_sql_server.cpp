// The fashion-variants module's statements as SQL Server receives them, through the tests' TDS
// stand-in: the size-grid procedures as remote calls with the head's key, the deletes as text.
#include "erp/apparel/dmis_mbas.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
// Every column is declared as text, so the rows given with it hold plain strings, numbers
// included, as "01" in the configuration's answer.
TServerTDSFinto::TColonna ColTMBas(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }

// Joins a module to a scripted server: a test calls the module, then reads in Server what arrived
// and in Ui what was shown. The current user and ConfigDitta are shared by the whole program, so
// the destructor has to put both back.
struct MBasSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMIMBas> Modulo;
    std::unique_ptr<TXKP7Config> Config;
    TXCustomClientDataSet Testa;

    MBasSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaModaTDS"));
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("MBAS")});
        // Registered before the configuration object is built on Db, so a read of Configurazioni
        // during its construction already finds this row.
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{ColTMBas("Modulo"), ColTMBas("NumConfig"), ColTMBas("Opzioni")},
                          {{QStringLiteral("SPKG"), QStringLiteral("01"), QStringLiteral("FlPackingPerCollo=1")}}});
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
        Modulo = std::make_unique<TDMIMBas>();
        Modulo->SetDatabase(&Db);
        // One head row carries the keys of all the document types tested, each with a different
        // value, so a call that took the wrong key would show in the expected text.
        for (const char *c : {"KBolleCliT", "KPackingT", "Esercizio", "Protocollo"})
            Testa.FieldDefs.Add(QLatin1String(c), ftInteger);
        Testa.CreateDataSet();
        Testa.Append();
        Testa.FieldByName(QStringLiteral("KBolleCliT"))->SetAsInteger(4101);
        Testa.FieldByName(QStringLiteral("KPackingT"))->SetAsInteger(4303);
        Testa.FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(2026);
        Testa.FieldByName(QStringLiteral("Protocollo"))->SetAsInteger(815);
        Testa.Post();
    }
    ~MBasSQLServer() override
    {
        // The module goes first, while the configuration and the database it was given still
        // exist. ConfigDitta is cleared before its object is freed, and only if it still points to
        // this fixture's own.
        Modulo.reset();
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // The remote calls of the procedures whose names hold the fragment: name [values].
    QStringList Chiamate(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.Richieste()) {
            // Statements sent as text are skipped, so a procedure run as a text batch would be
            // absent from the list and fail the comparison.
            if (q.Tipo != TServerTDSFinto::trRPC || !q.Testo.contains(frammento))
                continue;
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            r << q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        return r;
    }
};
}  // namespace

// The document type picks procedure and key: 0 sends KBolleCliT, 3 calls two procedures with the
// same KPackingT, 99 sends Esercizio and Protocollo in that order.
TEST_F(MBasSQLServer, ProcedureDelleTaglieComeChiamateRemote)
{
    EXPECT_TRUE(Modulo->VMRegistraDettaglioMulti(0, 1, &Testa)) << Ui.MessaggiPersonalizzati.size();
    EXPECT_TRUE(Modulo->VMRegistraDettaglioMulti(3, 1, &Testa));
    EXPECT_TRUE(Modulo->VMRegistraDettaglioMulti(99, 1, &Testa));
    EXPECT_EQ(Chiamate(QStringLiteral("DTG_Crea")),
              (QStringList{QStringLiteral("spVMBolleCliRigheDTG_Crea [4101]"), QStringLiteral("spVMPackingRigheDTG_Crea [4303]"),
                           QStringLiteral("spVMPackingColliDTG_Crea [4303]"),
                           QStringLiteral("spVMMovMagazzinoDTG_Crea [2026,815]")}));
    // The server's error is the message and false.
    Server.Errore(QStringLiteral("spVMBolleCliRigheDTG_Crea"), 50000, QStringLiteral("Riga bloccata"));
    EXPECT_FALSE(Modulo->VMRegistraDettaglioMulti(0, 1, &Testa));
    // Exactly one message also proves that the three successful calls before showed none.
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati[0].testo.startsWith(
        QStringLiteral("Errore in esecuzione stored procedure spVMBolleCliRigheDTG_Crea. Errore: ")));
    EXPECT_TRUE(Ui.MessaggiPersonalizzati[0].testo.contains(QStringLiteral("Riga bloccata")));
}

// Here the key values stand inside the statement, and type 99 needs both fields in its WHERE. The
// list is compared in order, so for type 3 the rows must go before the packages.
TEST_F(MBasSQLServer, EliminazioniComeTesto)
{
    Modulo->VMEliminaDettaglioMulti(0, &Testa);
    Modulo->VMEliminaDettaglioMulti(3, &Testa);
    Modulo->VMEliminaDettaglioMulti(99, &Testa);
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("DELETE")),
              (QStringList{QStringLiteral("DELETE FROM VMBolleCliRigheDTG WHERE KBolleCliT = 4101"),
                           QStringLiteral("DELETE FROM VMPackingRigheDTG WHERE KPackingT = 4303"),
                           QStringLiteral("DELETE FROM VMPackingColliDTG WHERE KPackingT = 4303"),
                           QStringLiteral("DELETE FROM VMMovMagazzinoDTG WHERE Esercizio = 2026 AND Protocollo = 815")}));
}
