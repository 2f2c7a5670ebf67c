// The purchasing staff's approval of supplier orders on a fixture company: who suspends whose
// orders at which totals, the save hook on real heads with and without a totals row, the ordered
// flag by the company's settings, and the statements as SQL Server receives them.
#include "erp/support/ditta_contabile_erp.h"

#include "context/config/config_ditta.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "erp/purchasing/dmis_orf.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"
#include "data/xdataset.h"

namespace
{
struct ApprovazioneOrdini : DittaContabileErp {
    std::unique_ptr<TDMISOrf> Modulo;
    std::unique_ptr<TXKP7Config> Config;
    TXKP7Config *ConfigSalvata = ConfigDitta;

    ApprovazioneOrdini()
    {
        Modulo.reset(CreaDataModule<TDMISOrf>(nullptr));
        Modulo->SetDatabase(&Db);
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
        // 1 approves up to 1,000; 2 and 8 answer to 1; 3 approves without limit; 4 answers to 3;
        // 6 may not approve but 7 answers to them up to 500; 5's row is not in use; 10 approves up to
        // 500 and names themselves as the one they answer to.
        Esegui(QStringLiteral(R"SQL(
INSERT INTO OrdiniForAddetti (IdUtente, IdResponsabile, FlApprovazione, ImportoMin, FlUtilizzo) VALUES
    (1, 0, 1, 1000, 0), (2, 1, 0, 0, 0), (8, 1, 1, 0, 0), (3, 0, 1, 0, 0), (4, 3, 0, 0, 0),
    (6, 0, 0, 500, 0), (7, 6, 0, 0, 0), (5, 0, 1, 0, 1), (10, 10, 1, 500, 0);
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, IdFornitore, IdOperatore, FlSospeso,
                            IdOpeApprovazione, DataApprovazione) VALUES
    (10, 'OF', 2026, 1, 1, 'F001', 2, 0, 1, '2026-01-10 00:00:00'),
    (11, 'OF', 2026, 1, 2, 'F001', 2, 1, 9, '2026-01-11 00:00:00'),
    (12, 'OF', 2026, 1, 3, 'F001', 1, 0, 0, NULL);
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, IdProdotto, QuantitaOrd, FlOrdinato) VALUES
    (10, 1024, 'A1', 5, 1), (10, 2048, 'A2', 3, 1), (11, 1024, 'A1', 1, 1), (12, 1024, 'A1', 1, 1);
INSERT INTO OrdiniForTot (KOrdiniForT, TipoRecord, Progressivo, Importo1, Controvalore1) VALUES
    (10, 'TDC', 1, 1500, 1500), (10, 'TDC', 2, 0, 0), (12, 'TDC', 1, 1000, 1000), (12, 'IVA', 1, 5000, 5000);
)SQL"));
    }
    ~ApprovazioneOrdini() override
    {
        Modulo.reset();
        ConfigDitta = ConfigSalvata;
    }
    void Impostazioni(const QString &opzioni)
    {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'SORF';\n"
                              "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SORF', '01', '%1')")
                   .arg(opzioni));
        Config->Clear();
    }
    // Saves head k as the logged-in user and returns its approval fields and its rows still counted
    // as ordered.
    QString Salva(int k)
    {
        TXClientTable *t = Modulo->Datasets().TabellaClient(QStringLiteral("tOrdiniForTeste"));
        EXPECT_TRUE(t->Locate(QStringLiteral("KOrdiniForT"), k, {}));
        Modulo->AggiornaSospensioneSalvataggio(t);
        return Db.ValoreSQL(QStringLiteral("SELECT FlSospeso || '/' || IdOpeApprovazione || '/' || "
                                           "COALESCE(DataApprovazione, '-') || '/' || "
                                           "(SELECT SUM(FlOrdinato) FROM OrdiniForRighe R WHERE R.KOrdiniForT = T.KOrdiniForT) "
                                           "FROM OrdiniForTeste T WHERE KOrdiniForT = %1")
                                .arg(k))
            .toString();
    }
};

TEST_F(ApprovazioneOrdini, SospensionePerUtenteResponsabileESoglia)
{
    struct Caso {
        int Utente, Operatore;
        double Totale;
        int Atteso;
    };
    static constexpr Caso casi[] = {
        {1, 1, 1000, 0},    {1, 1, 1000.004, 0}, {1, 1, 1000.01, 1}, {1, 0, 1000.01, 1}, // at value decimals
        {3, 3, 1e9, 0},     {3, 0, 1e9, 0},                                              // no threshold
        {9, 9, 1, 1},       {5, 5, 1, 1},        {2, 2, 1, 1},                           // no row, not in use, no right
        {1, 2, 999, 0},     {1, 2, 1000.01, 1},  {1, 8, 10, 0},                          // colleague answering to 1
        {1, 4, 10, 1},      {3, 2, 10, 1},       {6, 7, 500, 0}, {6, 7, 500.01, 1},      // threshold read for the approver
        {6, 6, 1, 1},       {6, 5, 1, 1},
        {10, 10, 500, 0},   {10, 10, 500.01, 1}, {10, 2, 1, 1},  {1, 10, 1, 1},          // answering to themselves
    };
    for (const Caso &c : casi) {
        UtenteCorrente().Codice = c.Utente;
        EXPECT_EQ(Modulo->SetSospensioneOrdine(c.Operatore, c.Totale), c.Atteso)
            << c.Utente << " " << c.Operatore << " " << c.Totale;
    }
    double soglia = -1;
    EXPECT_EQ(Modulo->CheckUtenteCommerciale(6, 7, soglia), 1);
    EXPECT_EQ(soglia, 500);
    EXPECT_EQ(Modulo->CheckUtenteCommerciale(9, 9, soglia), 0);
    EXPECT_EQ(soglia, 0);
    EXPECT_FALSE(Modulo->TestNessunUtenteComm());

    // With no row in use nobody's orders wait, whatever the user.
    Esegui(QStringLiteral("UPDATE OrdiniForAddetti SET FlUtilizzo = 2"));
    EXPECT_TRUE(Modulo->TestNessunUtenteComm());
    UtenteCorrente().Codice = 9;
    EXPECT_EQ(Modulo->SetSospensioneOrdine(9, 1e9), 0);
}

TEST_F(ApprovazioneOrdini, SalvataggioSospendeSenzaMaiRiattivare)
{
    UtenteCorrente().Codice = 1;
    // Suspended orders keep counting as ordered unless the company says otherwise.
    EXPECT_EQ(Salva(10), QStringLiteral("1/0/-/2"));
    // No "TDC" row: a total of 0, under the threshold; a suspended order stays suspended.
    EXPECT_EQ(Salva(11), QStringLiteral("1/9/2026-01-11 00:00:00/1"));
    // Exactly the threshold, the other totals rows not counted.
    EXPECT_EQ(Salva(12), QStringLiteral("0/0/-/1"));

    Esegui(QStringLiteral("UPDATE OrdiniForTeste SET FlSospeso = 0 WHERE KOrdiniForT = 10"));
    Impostazioni(QStringLiteral("FlOrdiniSospesi=1\r\nFlOrdinatoSospesi=1"));
    EXPECT_EQ(Salva(10), QStringLiteral("1/0/-/2"));
    Impostazioni(QStringLiteral("FlOrdiniSospesi=1\r\nFlOrdinatoSospesi=0"));
    EXPECT_EQ(Salva(10), QStringLiteral("1/0/-/0"));
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT SUM(FlOrdinato) FROM OrdiniForRighe WHERE KOrdiniForT <> 10")).toInt(), 2);
}

TEST_F(ApprovazioneOrdini, ErroreDiSalvataggioArrivaAlChiamante)
{
    UtenteCorrente().Codice = 9;
    Esegui(QStringLiteral("DROP TABLE OrdiniForRighe"));
    Impostazioni(QStringLiteral("FlOrdiniSospesi=1\r\nFlOrdinatoSospesi=0"));
    TXClientTable *t = Modulo->Datasets().TabellaClient(QStringLiteral("tOrdiniForTeste"));
    ASSERT_TRUE(t->Locate(QStringLiteral("KOrdiniForT"), 12, {}));
    EXPECT_ANY_THROW(Modulo->AggiornaSospensioneSalvataggio(t));
    // The head was posted before the failing statement and stays so.
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT FlSospeso FROM OrdiniForTeste WHERE KOrdiniForT = 12")).toInt(), 1);
}

// The order's own fulfilment members run the shared engines with the module's datasets: every
// counted line fulfilled closes the head and takes the lines carried into no document with it.
TEST_F(ApprovazioneOrdini, TestaEvasaConRigheNonEsportate)
{
    Esegui(QStringLiteral(R"SQL(
DELETE FROM TipiRigoCfg WHERE FlTipoDocumento = 12;
INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, FlEsportaOrd, FlEsportaBol, FlEsportaFat) VALUES
    (12, '', 1, 0, 0, 1, 1), (12, '', 101, 2, 0, 0, 0);
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, IdFornitore, FlStato) VALUES
    (20, 'OF', 2026, 1, 20, 'F001', 0);
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, TipoRigo, IdProdotto, QuantitaOrd, QuantitaSpe, FlStato) VALUES
    (20, 1024, 1, 'A1', 5, 5, 2), (20, 2048, 101, '', 0, 0, 0), (20, 3072, 1, 'A2', 2, 2, 2);
)SQL"));
    TXClientTable *t = Modulo->Datasets().TabellaClient(QStringLiteral("tOrdiniForTeste"));
    EXPECT_TRUE(Modulo->AggiornaStatoTestaOrdineFor(20, t, false));
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT FlStato FROM OrdiniForTeste WHERE KOrdiniForT = 20")).toInt(), 2);
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT FlStato FROM OrdiniForRighe WHERE KOrdiniForT = 20 AND NumOrdine = 2048")).toInt(), 2);

    // A line open again reopens the head partly and the description line with it.
    Esegui(QStringLiteral("UPDATE OrdiniForRighe SET FlStato = 0 WHERE KOrdiniForT = 20 AND NumOrdine = 3072"));
    EXPECT_TRUE(Modulo->AggiornaStatoTestaOrdineFor(20, t, false));
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT FlStato FROM OrdiniForTeste WHERE KOrdiniForT = 20")).toInt(), 1);
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT FlStato FROM OrdiniForRighe WHERE KOrdiniForT = 20 AND NumOrdine = 2048")).toInt(), 0);
}

// The staff statements and the ordered-flag update as SQL Server receives them.
struct ApprovazioneOrdiniSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISOrf> Modulo;

    ApprovazioneOrdiniSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Modulo.reset(CreaDataModule<TDMISOrf>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~ApprovazioneOrdiniSQLServer() override { UtenteCorrente() = TUtenteCorrente(); }
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            r << (valori.isEmpty() ? q.Testo : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
};

TEST_F(ApprovazioneOrdiniSQLServer, TestiDegliAddetti)
{
    using C = TServerTDSFinto;
    Server.Risultato(QStringLiteral("SELECT COUNT( * )"), {{{QStringLiteral("N"), C::tcIntero}}, {{3}}});
    Server.Risultato(QStringLiteral("SELECT FlApprovazione"),
                     {{{QStringLiteral("FlApprovazione"), C::tcIntero}, {QStringLiteral("ImportoMin"), C::tcIntero}},
                      {{0, 700}}});
    Server.Risultato(QStringLiteral("SELECT IdUtente"), {{{QStringLiteral("IdUtente"), C::tcIntero}}, {{4}, {7}}});
    UtenteCorrente().Codice = 6;
    EXPECT_EQ(Modulo->SetSospensioneOrdine(7, 10), 0);
    EXPECT_EQ(Istruzioni(QStringLiteral("OrdiniForAddetti")),
              (QStringList{QStringLiteral("SELECT COUNT( * ) FROM OrdiniForAddetti WHERE FlUtilizzo = 0"),
                           QStringLiteral("SELECT FlApprovazione, ImportoMin FROM OrdiniForAddetti WHERE IdUtente = ? "
                                          "AND FlUtilizzo = 0 [6]"),
                           QStringLiteral("SELECT IdUtente FROM OrdiniForAddetti WHERE IdResponsabile = ? AND "
                                          "FlUtilizzo = 0 [6]")}));
    TXSQLDataSet *q = Modulo->Datasets().SQL(QStringLiteral("XSQLAggiornaOrdinato"));
    q->Params.ParamByName(QStringLiteral("KOrdineT")).SetAsInteger(42);
    q->ExecSQL();
    EXPECT_EQ(Istruzioni(QStringLiteral("SET FlOrdinato")),
              QStringList{QStringLiteral("UPDATE OrdiniForRighe SET FlOrdinato = 0 WHERE KOrdiniForT =? [42]")});
}
} // namespace
