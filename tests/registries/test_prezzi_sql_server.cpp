// The price search, the contract and discount procedures, the overlap checks of the price writers
// and the rules query of the derived lists as SQL Server receives them, through the TDS stand-in.
#include "registries/dmib_bas.h"

#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "context/elenco_modifiche_listino.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Each test runs the module against a scripted server: the constructor registers result sets keyed
// by a fragment of the SQL or by a procedure name, the test calls the module, and Richieste then
// hands back the recorded requests whose text and parameters are compared. Members are destroyed
// in reverse order of declaration, so Proprietario, which is handed to InizializzaDMIBbas, goes
// before Db, and Db before Server.
struct PrezziSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    TDMIBbas *Modulo = nullptr;

    PrezziSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // Columns without a row: the query succeeds and finds no configuration.
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{{QStringLiteral("Modulo"), TServerTDSFinto::tcTesto, 4},
                           {QStringLiteral("NumConfig"), TServerTDSFinto::tcTesto, 2},
                           {QStringLiteral("Opzioni"), TServerTDSFinto::tcTesto, 2000}},
                          {}});
        // EUR is the only currency the server knows, with 2 decimals both for values and for
        // prices. A test asking for another one would need its own row here.
        Server.Risultato(QStringLiteral("FROM Divise"),
                         {{{QStringLiteral("IdDivisa"), TServerTDSFinto::tcTesto, 3},
                           {QStringLiteral("DecValore"), TServerTDSFinto::tcIntero},
                           {QStringLiteral("DecPrezzo"), TServerTDSFinto::tcIntero}},
                          {{QStringLiteral("EUR"), 2, 2}}});
        // The contract and discount searches answer with their columns and no row.
        Server.Risultato(QStringLiteral("spCercaContratto"),
                         {{{QStringLiteral("KContrattoT"), TServerTDSFinto::tcIntero},
                           {QStringLiteral("IdContoTp"), TServerTDSFinto::tcTesto, 2},
                           {QStringLiteral("IdConto"), TServerTDSFinto::tcTesto, 8},
                           {QStringLiteral("IdZona"), TServerTDSFinto::tcTesto, 3},
                           {QStringLiteral("IdAttivita"), TServerTDSFinto::tcTesto, 3},
                           {QStringLiteral("IdAgente"), TServerTDSFinto::tcTesto, 3},
                           {QStringLiteral("FlQuantita"), TServerTDSFinto::tcIntero}},
                          {}});
        // ApplConfig is global, so what is set here outlives the fixture unless the destructor
        // puts it back.
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
    }
    ~PrezziSQLServer() override
    {
        // The context is released by hand so that it is gone before ApplConfig returns to its
        // defaults; left to the member destructors, it would go only after the reset.
        Contesto.reset();
        ApplConfig = TApplConfig();
    }

    QList<TServerTDSFinto::TRichiesta> Richieste(const QString &frammento) const
    {
        return Server.RichiesteUniformi(frammento);
    }
    // Flattens parameters into one string, so that a single comparison checks their values, number
    // and order. Null is tested first, otherwise a null date would print as an empty string and
    // look like an empty text. Dates lose their time of day: 2 March 2026 becomes 2026-03-02.
    static QString Valori(const QVariantList &v)
    {
        QStringList r;
        for (const QVariant &x : v)
            r << (x.isNull() ? QStringLiteral("null")
                  : x.metaType().id() == QMetaType::QDateTime ? x.toDateTime().date().toString(Qt::ISODate)
                                                               : x.toString());
        return r.join(QLatin1Char('|'));
    }
};

} // namespace

TEST_F(PrezziSQLServer, LeTreProcedureConIParametriInOrdine)
{
    TXParamLeggiPrezzoListino r;
    // Inizializza comes before the assignments, which overwrite its defaults. Fields the test
    // leaves alone therefore reach the server with their initial values, and the expected string
    // covers those too.
    r.Inizializza();
    r.IdListino = QStringLiteral("L'1");
    r.IdContoTp = QStringLiteral("CL");
    r.IdConto = QStringLiteral("C1");
    r.IdProdotto = QStringLiteral("P1");
    r.IdUm = QStringLiteral("PZ");
    r.FattConv = 1;
    r.IdDivisa = QStringLiteral("EUR");
    r.DataTest = EncodeDate(2026, 3, 2);
    r.Quantita = 3;
    r.IdAgente = QStringLiteral("001");
    r.FlClasse = 1;
    r.FlTipoRicerca = 1;
    TDatiListino d;
    Modulo->LeggiPrezzoSconti(r, d);
    auto chiamate = Richieste(QStringLiteral("spLeggiPrezzoSconti"));
    // ASSERT rather than EXPECT: with an empty list the test must stop here, since chiamate[0]
    // would be out of range.
    ASSERT_EQ(chiamate.size(), 1);
    // A remote procedure call carries the bare name as its text and the values apart from it, so
    // the quote in L'1 arrives single, not doubled. The date 1899-12-30 in the expected values is
    // a TDateTime of 0.
    EXPECT_EQ(chiamate[0].Tipo, TServerTDSFinto::trRPC);
    EXPECT_EQ(chiamate[0].Testo, QStringLiteral("spLeggiPrezzoSconti"));
    // The inputs, then the in-out parameters at their starting values.
    EXPECT_EQ(Valori(chiamate[0].Parametri),
              QStringLiteral("L'1|CL|C1|0|P1|PZ|1|EUR|EUR|2026-03-02|3|001|1|1|null|0|0|0|0|0|0|1899-12-30|-1|-1|0|0|"
                             "0|0|0|0|0|1899-12-30|null"));

    TXParamCercaContratto c;
    c.Inizializza();
    c.IdDivisa = QStringLiteral("EUR");
    c.IdContoTp = QStringLiteral("CL");
    c.IdConto = QStringLiteral("O'K");
    c.IdAgente = QStringLiteral("001");
    c.DataDocumento = EncodeDate(2026, 3, 2);
    // Starting from -1 shows that the search really writes the key: an answer without rows is a
    // success with key 0, not a failure.
    int k = -1, q = -1;
    EXPECT_TRUE(Modulo->CercaContrattoCliFor(c, k, q));
    EXPECT_EQ(k, 0);
    chiamate = Richieste(QStringLiteral("spCercaContratto"));
    ASSERT_EQ(chiamate.size(), 1);
    EXPECT_EQ(Valori(chiamate[0].Parametri), QStringLiteral("EUR|CL|O'K|0|001|2026-03-02"));

    double s1, s2, s3, s4, s5;
    int trovato = -2;
    Modulo->LeggiScontiSI(QStringLiteral("ING"), QStringLiteral("CL"), QStringLiteral("C1"), QStringLiteral("EUR"),
                          EncodeDate(2026, 3, 2), 1500, 2, s1, s2, s3, s4, s5, trovato);
    chiamate = Richieste(QStringLiteral("spLeggiScontiSI"));
    ASSERT_EQ(chiamate.size(), 1);
    // Six values travel; the 2 passed after 1500 is not among them.
    EXPECT_EQ(Valori(chiamate[0].Parametri), QStringLiteral("ING|CL|C1|EUR|2026-03-02|1500"));
}

TEST_F(PrezziSQLServer, ControlliDiSovrapposizioneERegole)
{
    // One record serves both writers: the special prices are looked up by account, the product
    // prices by list and currency. DataFine and the price fields stay empty.
    TXCustomClientDataSet dati;
    for (const char *c : {"IdProdotto", "IdUm", "IdContoTp", "IdConto", "IdDivisa", "IdListino"})
        dati.FieldDefs.Add(QLatin1String(c), ftWideString, 22);
    dati.FieldDefs.Add(QStringLiteral("DataInizio"), ftDateTime);
    dati.FieldDefs.Add(QStringLiteral("DataFine"), ftDateTime);
    for (const char *c : {"Prezzo", "Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5"})
        dati.FieldDefs.Add(QLatin1String(c), ftFloat);
    dati.CreateDataSet();
    dati.Append();
    dati.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("P'1"));
    dati.FieldByName(QStringLiteral("IdUm"))->SetAsString(QStringLiteral("PZ"));
    dati.FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("CL"));
    dati.FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("C1"));
    dati.FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
    dati.FieldByName(QStringLiteral("IdListino"))->SetAsString(QStringLiteral("L1"));
    dati.FieldByName(QStringLiteral("DataInizio"))->SetAsDateTime(EncodeDate(2026, 4, 1));
    dati.Post();
    // The head of the list is found; the tables themselves are the server's business here.
    Server.Risultato(QStringLiteral("SELECT KListino"),
                     {{{QStringLiteral("KListino"), TServerTDSFinto::tcIntero}}, {{QVariantList{4}}}});
    Modulo->RegistraPrezziListinoSpeciale(&dati);
    Modulo->RegistraPrezziListinoProdotto(&dati);
    // value(0) yields a default request when none was recorded, so a missing query fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(Richieste(QStringLiteral("IdProdotto, DataValidita, DataFine")).value(0).Testo,
              QStringLiteral("SELECT IdProdotto, DataValidita, DataFine FROM ListiniCF WHERE IdContoTp = ? AND "
                             "IdConto = ? AND IdProdotto = ? AND IdUm = ? ORDER BY DataValidita DESC, DataFine DESC"));
    // Here the values are written into the text: the quote in P'1 is doubled inside an N''
    // literal, and 1 April 2026 is spelled month first. The strict comparison leaves out periods
    // starting on that same day.
    EXPECT_EQ(Richieste(QStringLiteral("SELECT MAX( DataFine )")).value(0).Testo,
              QStringLiteral("SELECT MAX( DataFine ) FROM ListiniCF WHERE IdContoTp = N'CL' AND IdConto = N'C1' AND "
                             "IdProdotto = N'P''1' AND IdUm = N'PZ' AND IdDivisa = N'EUR' AND DataValidita < "
                             "'04/01/2026'"));
    // The period query for a list joins Listini because ListiniD holds only KListino, while the
    // record names the list by code and currency.
    EXPECT_EQ(Richieste(QStringLiteral("FROM ListiniD D")).value(0).Testo,
              QStringLiteral("SELECT D.DataInizio, D.DataFine FROM ListiniD D INNER JOIN Listini L ON ( L.KListino = "
                             "D.KListino ) WHERE L.IdListino = ? AND L.IdDivisa = ? AND D.IdProdotto = ? AND D.IdUm = ? "
                             "ORDER BY D.DataInizio DESC, D.DataFine DESC"));

    // The first code and currency end up in the reference list's conditions (IdListinoRif,
    // IdDivisaRif), the last pair in those of the derived list. The two empty strings between them
    // add no condition.
    TXElencoModificheListino elenco(nullptr, QStringLiteral("L'1"), QStringLiteral("EUR"), QString(), QString(),
                                    QStringLiteral("D1"), QStringLiteral("EUR"));
    elenco.Lista.append(new TXModificheListino);
    // No rules come back: nothing more is read or written.
    EXPECT_TRUE(Modulo->AggiornaPrezziDaRegole(&elenco, EncodeDate(2026, 3, 2)));
    EXPECT_EQ(Richieste(QStringLiteral("FROM ListiniRegole")).value(0).Testo,
              QStringLiteral("SELECT LR.*, L.FlCompresoIVA, L.FlCopiaSconti, L.IdDivisa FROM ListiniRegole LR INNER "
                             "JOIN Listini L ON ( L.KListino = LR.KListino ) WHERE L.IdDivisaRif = N'EUR' AND "
                             "L.IdListinoRif = N'L''1' AND L.FlOrigine = 0 AND L.IdListino = N'D1' AND L.IdDivisa = "
                             "N'EUR' ORDER BY LR.KListino, LR.FlTipoAgg DESC, LR.IdCodiceAgg"));
}
