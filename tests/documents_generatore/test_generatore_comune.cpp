// The generator's shared operations on a head and its rows: completion from the account and the
// product, the checks with their warnings, the head's totals and weights.
#include "ditta_generatore.h"
#include "stampa_qt.h"

#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "data/lookup_table.h"
#include "documents/totals/totali_docs.h"
#include "warehouse/stock/dmib_mag.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace
{
// The shared operations within reach of the tests.
class TGeneraComuneProva : public TDMIGeneraDocumenti
{
  public:
    using TDMIGeneraDocumenti::AggiornaTestaDoc;
    using TDMIGeneraDocumenti::CompletaRigoDoc;
    using TDMIGeneraDocumenti::CompletaTestaDoc;
    using TDMIGeneraDocumenti::ControllaRigoDoc;
    using TDMIGeneraDocumenti::ControllaTestaDoc;
};

// The registries of the fixture, whose pricing fails on the product "GUASTO".
class TRegistriComuneProva : public TLottiProva
{
  public:
    // Stands in for price-list lookup when a row is completed with pricing asked for. It reads the
    // product from the row being completed and writes the price back into that same row; the
    // output references and the price-list data stay as the caller passed them.
    bool AssegnaPrezzoRigoDoc(TDataSet *, TDataSet *TRighe, TDataSet *, int, int, int, int &, int &,
                              TDatiListino &) override
    {
        // Thrown before the price is written, so a failing row keeps the price it came with. The
        // price test relies on this: "GUASTO" starts at 0 and must still be at 0 after the
        // warning.
        if (TRighe->FieldByName(QStringLiteral("IdProdotto"))->AsString() == QLatin1String("GUASTO"))
            throw EXError(QStringLiteral("Listino non leggibile"));
        // One fixed price for all other products makes the amounts predictable: a quantity of 2
        // gives 15.
        TRighe->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(7.5);
        return true;
    }
};

// The CREATE statements of a demo script, without its rows.
QString SchemaComuneDemo(const char *file)
{
    // Comments go first because the statement pattern below stops at the first semicolon, and one
    // inside a comment would cut a CREATE short.
    static const QRegularExpression commento(QStringLiteral("--[^\n]*"));
    const QString sql = RisorsaGeneratore(file).remove(commento);
    QString schema;
    // The negated class also matches line ends, so a statement spread over several lines is taken
    // whole up to its semicolon. INSERT statements do not match and are left out.
    static const QRegularExpression crea(QStringLiteral("CREATE TABLE [^;]*;"));
    for (auto it = crea.globalMatch(sql); it.hasNext();)
        schema += it.next().captured(0) + QLatin1Char('\n');
    // Empty when the script creates no table; the caller then has no statement to run from it.
    return schema;
}

// Common ground of the tests on heads: the account, payment, agent and carriage tables with a few
// known rows, the pricing replaced by Registri, and a fixed user and date. The expected values in
// the tests are read off the rows inserted here, so changing one of these rows changes the results
// of several tests.
struct GeneratoreComune : DittaGeneratore {
    TGeneraComuneProva Comune;
    TRegistriComuneProva Registri;
    QObject Proprietario;
    // A copy taken before the constructor's body runs, since member initializers come first. The
    // body then changes the global configuration, and the destructor puts this copy back.
    TApplConfig Prima = ApplConfig;

    GeneratoreComune()
    {
        // The configuration is global, so these two settings hold for the whole life of the
        // fixture. The euro code must match the currency row inserted below, which the heads and
        // the accounts refer to.
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        // The account tables as the demo makes them; those the schema already has are kept.
        for (const char *file :
             {"/demo/clienti.sql", "/demo/tabelle_conti.sql", "/demo/ditta.sql", "/demo/registri.sql"})
            for (const QString &s : DividiScriptSQL(SchemaComuneDemo(file)))
                try {
                    // The try block encloses a single statement, so a table that already exists
                    // does not keep the later ones of the same script from being created.
                    Esegui(s);
                } catch (const std::exception &) {
                }
        // A reduced chart of accounts: the code and the flag for analytic accounting. The flag
        // defaults to 0, so an account inserted without it stays outside analytic accounting.
        Esegui(QStringLiteral("CREATE TABLE IF NOT EXISTS Conti (IdConto VARCHAR(8) NOT NULL PRIMARY KEY, "
                              "FlContAnalitica SMALLINT NOT NULL DEFAULT 0)"));
        Esegui(QStringLiteral("INSERT INTO Divise (IdDivisa, DecValore, DecPrezzo) VALUES ('EUR', 2, 4)"));
        // Two payments, so that a result tells where it came from: RB belongs to the customer, BB
        // to the supplier and to destination 3.
        Esegui(QStringLiteral("INSERT INTO Pagamenti (IdPagamento) VALUES ('RB'), ('BB')"));
        // The commission follows the agent: A1 of the customer brings 5, A3 of the destination
        // brings 3.
        Esegui(QStringLiteral("INSERT INTO Agenti (IdAgente, PercProvvigione) VALUES ('A1', 5), ('A3', 3)"));
        Esegui(QStringLiteral(
            "INSERT INTO Clienti (IdConto, IdPagamento, IdAgente1, IdListino, IdTipoTrasporto, IdDivisa) "
            "VALUES ('C001', 'RB', 'A1', 'L1', 1, 'EUR')"));
        Esegui(QStringLiteral(
            "INSERT INTO Fornitori (IdConto, IdPagamento, IdDivisa) VALUES ('F001', 'BB', 'EUR')"));
        // Destination 3 differs from customer C001 in agent, payment and price list, so a
        // completed head shows at once which of the two its values were taken from.
        Esegui(QStringLiteral(
            "INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, FlTipo, IdAgente1, IdPagamento, "
            "IdListino) VALUES ('CL', 'C001', 3, 0, 'A3', 'BB', 'L2'), ('CL', 'C001', 4, 2, '', '', '')"));
        // Type 2 exists but is flagged as not usable, as is the carrier OLD below. With the codes
        // 9 and XX, which have no row at all, they cover both ways a code can be refused.
        Esegui(
            QStringLiteral("INSERT INTO TipiTrasporto (IdTipoTrasporto, FlUtilizzo) VALUES (1, 0), (2, 1)"));
        Esegui(QStringLiteral(
            "INSERT INTO Spedizionieri (IdSpedizione, FlUtilizzo) VALUES ('BRT', 0), ('OLD', 1)"));
        Esegui(QStringLiteral("INSERT INTO Porti (IdPorto) VALUES ('FR')"));
        Comune.SetDatabase(&Db);
        // From here on the pricing of a row goes through Registri. It is a member of the fixture,
        // so it lives as long as the tests that need it.
        InstallaServiziRegistri(&Registri);
        // Head completion takes the document date from the user when the head has none, and the
        // operator from the user's code; the tests expect 05/03/2024 and 4.
        UtenteCorrente().Data = EncodeDate(2024, 3, 5);
        UtenteCorrente().Codice = 4;
    }
    // Without this the euro settings would stay in the global configuration for the tests that
    // follow.
    ~GeneratoreComune() override { ApplConfig = Prima; }

    // A head of the fields the shared operations read, of a customer C001 on 5 March 2024.
    struct Testa {
        TXCustomClientDataSet Ds;
        // Leaves the record in insertion, not posted, so that a test can go on writing fields and
        // the shared operations can change them in place.
        Testa()
        {
            for (const char *c :
                 {"KFattCliT", "Anno", "IdDestinazione", "FlTipoDest", "IdDestinazioneAmm", "IdTipoTrasporto",
                  "IdOperatore", "FlSpeseIncasso", "FlSpeseBolli", "FlSpeseBolliEse", "IdLingua"})
                Ds.FieldDefs.Add(QLatin1String(c), ftInteger);
            for (const char *c :
                 {"IdClienteTp", "IdCliente", "IdEsenzione", "IdDivisa", "IdPagamento", "IdListino",
                  "IdSpedizione1", "IdSpedizione2", "IdPorto", "IdAgente1", "IdAgente2", "IdZonaConsegna"})
                Ds.FieldDefs.Add(QLatin1String(c), ftWideString, 8);
            for (const char *c : {"DataDocumento", "DataCambio", "DataPagamento"})
                Ds.FieldDefs.Add(QLatin1String(c), ftDateTime);
            for (const char *c : {"Cambio", "Provvigione1", "Provvigione2", "SpeseIncasso", "Sconto1",
                                  "Sconto2", "Sconto3", "Sconto4", "Sconto5", "ScontoPagamento"})
                Ds.FieldDefs.Add(QLatin1String(c), ftFloat);
            // The field definitions must be complete before this call, which builds the data set
            // from them; a field the shared operations write has to be in the lists above.
            Ds.CreateDataSet();
            Ds.Append();
            Scrivi("IdCliente", QStringLiteral("C001"));
            Scrivi("DataDocumento", EncodeDate(2024, 3, 5));
        }
        // An invalid QVariant empties the field. The tests use it for a missing date or carriage
        // type, which is a different case from a zero.
        void Scrivi(const char *campo, const QVariant &v)
        {
            Ds.FieldByName(QLatin1String(campo))->SetAsVariant(v);
        }
        // Reads through AsString, so expected values are written in display form: dates as
        // 05/03/2024, decimals with a comma, an empty field as an empty string.
        QString Leggi(const char *campo) { return Ds.FieldByName(QLatin1String(campo))->AsString(); }
    };

    // A head that passes every rule.
    void Valida(Testa &t)
    {
        t.Scrivi("Anno", 2024);
        t.Scrivi("IdClienteTp", QStringLiteral("CL"));
        t.Scrivi("IdDivisa", QStringLiteral("EUR"));
        t.Scrivi("IdPagamento", QStringLiteral("RB"));
        // The exchange date is given but the rate is left empty; for a head in euro the check
        // accepts this. The foreign currency test empties this date again to bring out its
        // warning.
        t.Scrivi("DataCambio", EncodeDate(2024, 3, 5));
        t.Scrivi("IdTipoTrasporto", 1);
    }

    // Reading also empties the list, so an expectation sees just the messages shown since the last
    // reading. Calling it twice in a row gives an empty list the second time; in an ASSERT it is
    // evaluated only on failure.
    QStringList Avvisi()
    {
        const QStringList r = Mostrati();
        Ui.MessaggiPersonalizzati.clear();
        return r;
    }
};
} // namespace

// Tells apart what stops a head from what is merely repaired. A year outside 1980 to 2050 makes
// the check fail, while a bad carriage type, carrier or delivery term gives a warning, is changed
// in the head itself, and leaves the result true.
TEST_F(GeneratoreComune, ControlloTestaAnnoETrasporto)
{
    // The first four fields are written to the head, the next two are the expected result and
    // warnings, and the last three are what the codes must read after the check.
    struct Caso {
        int Anno;
        QVariant Trasporto;
        QString Spedizioniere, Porto;
        bool Esito;
        QStringList Avvisi;
        QString TrasportoFinale, SpedizioniereFinale, PortoFinale;
    };
    const auto anno = [](int a) { return QStringLiteral("Anno documento <%1> non valido").arg(a); };
    // The check uses the same wording for a code that does not exist and for one that exists but
    // is flagged as not usable, so one helper builds both.
    const auto inutile = [](const char *cosa, const char *codice) {
        return QStringLiteral("%1 <%2> non valido o non utilizzabile")
            .arg(QLatin1String(cosa), QLatin1String(codice));
    };
    // The years sit on both sides of each limit: 1979 and 2051 fail, 1980 and 2050 pass, and 0
    // fails like any year out of range. A null carriage type is reported as <0>. A refused type
    // becomes 1, which is both the customer's own and the one usable type in the table; a refused
    // carrier or delivery term is emptied.
    const QList<Caso> casi = {
        {1979, 1, "BRT", "FR", false, {anno(1979)}, "1", "BRT", "FR"},
        {1980, 1, "", "", true, {}, "1", "", ""},
        {2050, 1, "", "", true, {}, "1", "", ""},
        {2051, 1, "", "", false, {anno(2051)}, "1", "", ""},
        {0, 1, "", "", false, {anno(0)}, "1", "", ""},
        // Codes that cannot be used are replaced or dropped with a warning; the head stays valid.
        {2024, 9, "", "", true, {inutile("Tipo trasporto", "9")}, "1", "", ""},
        {2024, QVariant(), "", "", true, {inutile("Tipo trasporto", "0")}, "1", "", ""},
        {2024,
         2,
         "OLD",
         "XX",
         true,
         {inutile("Tipo trasporto", "2"), inutile("Spedizioniere 1", "OLD"), inutile("Porto", "XX")},
         "1",
         "",
         ""},
    };
    for (const Caso &c : casi) {
        // A new head for each case, because the check writes its corrections into the head and
        // they would carry over to the next one.
        Testa t;
        Valida(t);
        t.Scrivi("Anno", c.Anno);
        t.Scrivi("IdTipoTrasporto", c.Trasporto);
        t.Scrivi("IdSpedizione1", c.Spedizioniere);
        t.Scrivi("IdPorto", c.Porto);
        Ui.MessaggiPersonalizzati.clear();
        EXPECT_EQ(Comune.ControllaTestaDoc(0, &t.Ds), c.Esito) << c.Anno;
        EXPECT_EQ(Avvisi(), c.Avvisi) << c.Anno;
        // Read after the check on purpose: the codes are compared as corrected, not as the case
        // wrote them.
        EXPECT_EQ(QStringList({t.Leggi("IdTipoTrasporto"), t.Leggi("IdSpedizione1"), t.Leggi("IdPorto")}),
                  QStringList({c.TrasportoFinale, c.SpedizioniereFinale, c.PortoFinale}))
            << c.Anno;
    }
}

// Shows which source wins when a head is completed: the destination if it is in use, otherwise the
// account. The values that depend on the user and on the date are compared in each case as well.
TEST_F(GeneratoreComune, CompletamentoTestaDaContoEDestinazione)
{
    struct Caso {
        // The kind of account: 0 looks among the customers and writes CL into the head, 2 looks
        // among the suppliers and writes FO.
        int TipoAnagrafica;
        const char *Conto;
        int Destinazione, TipoDest;
        // IdDestinazione, FlTipoDest, IdAgente1, IdPagamento, IdListino, Provvigione1
        QStringList Attesi;
    };
    // In the second case type 1 keeps destination 3, so the agent is A3, whose 3 percent becomes
    // the commission, with payment BB and list L2. In the third, type 1 without a destination
    // number falls back to the account and the type itself returns to 0. For the supplier,
    // destination 3 is dropped although it was asked for.
    const QList<Caso> casi = {
        // A destination not asked for is dropped: the account's data.
        {0, "C001", 3, 0, {"0", "0", "A1", "RB", "L1", "5"}},
        // A destination asked for is kept and comes before the account.
        {0, "C001", 3, 1, {"3", "1", "A3", "BB", "L2", "3"}},
        {0, "C001", 0, 1, {"0", "0", "A1", "RB", "L1", "5"}},
        // A supplier keeps no agents, destinations or commissions of its own.
        {2, "F001", 3, 1, {"0", "0", "", "BB", "", ""}},
    };
    for (const Caso &c : casi) {
        Testa t;
        t.Scrivi("IdCliente", QLatin1String(c.Conto));
        t.Scrivi("IdDestinazione", c.Destinazione);
        t.Scrivi("FlTipoDest", c.TipoDest);
        // The head's constructor writes a date; it is emptied here so that the date expected below
        // can come only from the user's.
        t.Scrivi("DataDocumento", QVariant());
        ASSERT_TRUE(Comune.CompletaTestaDoc(c.TipoAnagrafica, &t.Ds, false, false))
            << Avvisi().join('\n').toStdString();
        QStringList valori;
        // The order must be that of the expected lists, which are compared by position.
        for (const char *campo :
             {"IdDestinazione", "FlTipoDest", "IdAgente1", "IdPagamento", "IdListino", "Provvigione1"})
            valori << t.Leggi(campo);
        EXPECT_EQ(valori, c.Attesi) << c.Conto << ' ' << c.TipoDest;
        // The user's date, its year, the euro at 1 from that date, the paying date and the operator.
        EXPECT_EQ(
            QStringList({t.Leggi("DataDocumento"), t.Leggi("Anno"), t.Leggi("Cambio"), t.Leggi("DataCambio"),
                         t.Leggi("DataPagamento"), t.Leggi("IdOperatore"), t.Leggi("IdClienteTp")}),
            QStringList({"05/03/2024", "2024", "1", "05/03/2024", "05/03/2024", "4",
                         c.TipoAnagrafica == 0 ? "CL" : "FO"}));
    }
}

namespace
{
// Adds what a row needs to the fixture for heads: row types with their rules, VAT codes, units of
// measure, a warehouse, and a row data set in memory. The base constructor has already run, so the
// account tables exist when the inserts here are made.
struct GeneratoreComuneRighe : GeneratoreComune {
    std::unique_ptr<TDMISBas> Servizi;
    TDMIBMag *Magazzino = nullptr;
    TXCustomClientDataSet Righe;

    GeneratoreComuneRighe()
    {
        // Created without an owner and therefore held by the unique pointer. The warehouse module
        // below is handed Proprietario as its owner instead, which is why a plain pointer is
        // enough for it.
        Servizi.reset(CreaDataModule<TDMISBas>(nullptr));
        Servizi->SetDatabase(&Db);
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Esegui(QStringLiteral("INSERT INTO TipiRigo (TipoRigo) VALUES (1), (2), (3), (4), (5)"));
        // The flags say what each row type of document 1 carries. Type 1 is goods with product and
        // quantity, 2 a description with neither, 3 an expense item, 4 a gift with product and
        // quantity, 5 goods with a quantity but no product code. Completion picks the type of a
        // row among these.
        Esegui(QStringLiteral(
            "INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlProdotto, FlQuantita, "
            "FlVociRecSpesa) VALUES (1, 1, 0, 1, 1, 0), (1, 2, 2, 0, 0, 0), (1, 3, 0, 0, 0, 1), "
            "(1, 4, 1, 1, 1, 0), (1, 5, 0, 0, 1, 0)"));
        // Must follow the two inserts above: row types added to the tables after this point would
        // not be in the cache it fills.
        InizializzaCacheTipiRigoDoc();
        // Both codes have the same rate; OM differs in the gift flag alone, so a refusal of OM on
        // a goods row comes from the flag and not from the rate.
        Esegui(QStringLiteral(
            "INSERT INTO AliquoteIVA (IdIva, Aliquota, FlOmaggio) VALUES ('22', 22, 0), ('OM', 22, 1)"));
        Esegui(QStringLiteral("INSERT INTO Magazzini (IdMagazzino) VALUES (1)"));
        Esegui(QStringLiteral("INSERT INTO UnitaMisura (IdUm) VALUES ('PZ'), ('CF')"));
        Esegui(QStringLiteral(
            "UPDATE Articoli SET IdUM1 = 'PZ', DsProdotto = 'Vite a testa piana' WHERE IdProdotto = 'VITE'"));
        Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, IdUM1) VALUES ('GUASTO', 'PZ')"));
        // CF counts 12 of the first unit PZ. The factor test expects this 12 on a row that names
        // CF.
        Esegui(QStringLiteral(
            "INSERT INTO ArticoliUm (IdProdotto, IdUm, FattConv, NumOrdine) VALUES ('VITE', 'CF', 12, 2)"));
        // Inserted here and not in the base fixture: the analytic test runs on the base one and
        // inserts the same key itself.
        Esegui(QStringLiteral("INSERT INTO Conti (IdConto) VALUES ('0701001')"));
        for (const char *c : {"KFattCliT", "KFattCliR", "TipoRigo", "IdDestinazione", "IdMagazzino"})
            Righe.FieldDefs.Add(QLatin1String(c), ftInteger);
        for (const char *c :
             {"IdProdotto", "DsCodProdotto", "Descrizione", "IdListino", "IdUM", "IdIva", "IdTipoRicavo",
              "IdImballo", "IdClienteTp", "IdCliente", "IdAgente1", "IdAgente2", "IdConto", "UmVolume"})
            Righe.FieldDefs.Add(QLatin1String(c), ftWideString, 40);
        for (const char *c :
             {"Quantita",       "Prezzo",       "FattConvProd", "PercManodopera", "QtaImballo",
              "Sconto1",        "Sconto2",      "Sconto3",      "Sconto4",        "Sconto5",
              "ImportoLordo",   "ImportoNetto", "ImportoNN",    "ControvaloreL",  "ControvaloreN",
              "ControvaloreNN", "Provvigione1", "Provvigione2", "NumeroImballi",  "PesoLordo",
              "PesoNetto",      "Volume"})
            Righe.FieldDefs.Add(QLatin1String(c), ftFloat);
        Righe.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        Righe.CreateDataSet();
    }
    // The cache is not a member of the fixture, so it would otherwise keep these row types after
    // their tables are gone.
    ~GeneratoreComuneRighe() override { SvuotaCacheTipiRigoDoc(); }

    // A new row of the invoice, with its VAT code and account already given.
    void NuovoRigo(const QString &prodotto, double quantita, double prezzo, double fattore = 0)
    {
        // The row stays in insertion and the tests drop it with Cancel, so the data set holds no
        // posted row and each case starts from an empty record. Fields not written here, such as
        // the row type and the unit, are left for the operation under test or for the test itself.
        Righe.Append();
        Righe.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(prodotto);
        Righe.FieldByName(QStringLiteral("Quantita"))->SetAsFloat(quantita);
        Righe.FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(prezzo);
        Righe.FieldByName(QStringLiteral("FattConvProd"))->SetAsFloat(fattore);
        Righe.FieldByName(QStringLiteral("IdIva"))->SetAsString(QStringLiteral("22"));
        Righe.FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("0701001"));
        Righe.FieldByName(QStringLiteral("IdMagazzino"))->SetAsInteger(1);
    }
    QString Rigo(const char *campo) { return Righe.FieldByName(QLatin1String(campo))->AsString(); }
};
} // namespace

// Follows how completion derives the row type from three facts: whether there is a product, a
// quantity and a price. It then looks at the conversion factor, at the fields copied from the head
// and the product, and at the net amount.
TEST_F(GeneratoreComuneRighe, TipoRigoEFattoreDaProdottoQuantitaPrezzo)
{
    struct Caso {
        const char *Prodotto;
        double Quantita, Prezzo, Fattore;
        int TipoRigo;
        QString FattoreFinale;
    };
    // The same product with quantity 5 is type 1 at price 9 and type 4 at price 0. A factor of 0
    // becomes 1 on a row with a product and stays 0 on one without. With a product and a price but
    // no quantity, the type stays 0 and completion still returns true; refusing a type is left to
    // the row check.
    const QList<Caso> casi = {
        {"VITE", 5, 9, 1, 1, "1"},     // coded product; "PZ" is the first unit
        {"VITE", 5, 0, 0, 4, "1"},     // a product without price is a gift
        {"", 0, 0, 0, 2, "0"},         // description
        {"", 0, 9, 0, 3, "0"},         // expense item
        {"", 2, 9, 0, 5, "0"},         // uncoded goods
        {"VITE", 0, 9, 2.5, 0, "2,5"}, // no type fits; a factor of its own stays
    };
    Testa t;
    Valida(t);
    // An arbitrary key that must reappear on each completed row, which shows that the row is tied
    // to its head.
    t.Scrivi("KFattCliT", 77);
    for (const Caso &c : casi) {
        NuovoRigo(QLatin1String(c.Prodotto), c.Quantita, c.Prezzo, c.Fattore);
        ASSERT_TRUE(Comune.CompletaRigoDoc(1, 0, &t.Ds, &Righe, false)) << Avvisi().join('\n').toStdString();
        EXPECT_EQ(Righe.FieldByName(QStringLiteral("TipoRigo"))->AsInteger(), c.TipoRigo)
            << c.Prodotto << ' ' << c.Prezzo;
        EXPECT_EQ(Rigo("FattConvProd"), c.FattoreFinale) << c.Prodotto;
        EXPECT_EQ(Rigo("KFattCliT"), QStringLiteral("77"));
        // Drops the completed row, so nothing filled in for one case is there when the next one
        // appends.
        Righe.Cancel();
    }
    // A unit of its own brings its factor when the row's is 1.
    NuovoRigo(QStringLiteral("VITE"), 2, 3, 1);
    // The row's factor of 1 gives way to the 12 of CF. The amount is still quantity by price in
    // the row's own unit: 2 by 3 gives 6, not 72.
    Righe.FieldByName(QStringLiteral("IdUM"))->SetAsString(QStringLiteral("CF"));
    ASSERT_TRUE(Comune.CompletaRigoDoc(1, 0, &t.Ds, &Righe, false));
    // The product has no code of the customer's own yet, so the customer's product code falls back
    // to VITE.
    EXPECT_EQ(QStringList({Rigo("FattConvProd"), Rigo("Descrizione"), Rigo("DsCodProdotto"),
                           Rigo("IdCliente"), Rigo("ImportoNetto")}),
              QStringList({"12", "Vite a testa piana", "VITE", "C001", "6"}));
    Righe.Cancel();
    // The customer's own code of the product.
    Esegui(
        QStringLiteral("INSERT INTO ArticoliCliFor (KArtCF, IdContoTp, IdConto, IdProdotto, DsCodProdotto) "
                       "VALUES (1, 'CL', 'C001', 'VITE', 'V-77')"));
    // The same completion as before, now with a row in ArticoliCliFor for this customer: V-77
    // takes the place of the fallback.
    NuovoRigo(QStringLiteral("VITE"), 2, 3);
    ASSERT_TRUE(Comune.CompletaRigoDoc(1, 0, &t.Ds, &Righe, false));
    EXPECT_EQ(Rigo("DsCodProdotto"), QStringLiteral("V-77"));
    Righe.Cancel();
}

// A price that cannot be worked out must not stop the generation: the row is completed at price 0,
// with a warning in place of the exception.
TEST_F(GeneratoreComuneRighe, PrezzoNonCalcolabileAvvisaEProseguePrezzoZero)
{
    Testa t;
    Valida(t);
    NuovoRigo(QStringLiteral("VITE"), 2, 0);
    // With the last argument true completion asks for the price: 7.5 by 2 gives the net amount of
    // 15. The tests that pass false keep the price they wrote.
    ASSERT_TRUE(Comune.CompletaRigoDoc(1, 0, &t.Ds, &Righe, true));
    EXPECT_EQ(QStringList({Rigo("Prezzo"), Rigo("ImportoNetto")}), QStringList({"7,5", "15"}));
    EXPECT_EQ(Avvisi(), QStringList());
    Righe.Cancel();

    // The exception raised by the pricing is caught inside completion. Its text ends up in the
    // warning after the product code, and the amount is still calculated: 2 by 0 is 0.
    NuovoRigo(QStringLiteral("GUASTO"), 2, 0);
    EXPECT_TRUE(Comune.CompletaRigoDoc(1, 0, &t.Ds, &Righe, true));
    EXPECT_EQ(Avvisi(), QStringList({QStringLiteral(
                            "Errore in assegnazione prezzo del prodotto <GUASTO>: Listino non leggibile")}));
    EXPECT_EQ(QStringList({Rigo("Prezzo"), Rigo("ImportoNetto")}), QStringList({"0", "0"}));
    Righe.Cancel();
}

// Runs the row check alone, without completion before it, so the type and the unit have to be
// written by hand for the VAT and account rules to be what decides.
TEST_F(GeneratoreComuneRighe, ControlloRigoIvaOmaggiERegoleContabili)
{
    struct Caso {
        int TipoDocumento, TipoAnagrafica;
        const char *Iva, *Conto;
        QStringList Avvisi;
    };
    // Warnings add up instead of stopping at the first: the unknown code XX with an empty account
    // gives three, compared in this order. Document type 991 accepts the gift code that type 1
    // refuses. Account kind 2 in document type 1 passes even with XX and no account.
    const QList<Caso> casi = {
        {1, 0, "22", "0701001", {}},
        // A gift VAT code on a goods row, unless the invoice skips the goods rows' VAT rule.
        {1,
         0,
         "OM",
         "0701001",
         {QStringLiteral("Codice Iva non coerente (valido solo per righe omaggio) <OM>")}},
        {991, 0, "OM", "0701001", {}},
        {1,
         0,
         "XX",
         "",
         {QStringLiteral("Codice Iva errato <XX>"), QStringLiteral("Conto di ricavo non valido <>"),
          QStringLiteral("Codice Iva non coerente (valido solo per righe omaggio) <XX>")}},
        // A supplier in a customer document has no accounting rules.
        {1, 2, "XX", "", {}},
    };
    Testa t;
    Valida(t);
    for (const Caso &c : casi) {
        NuovoRigo(QStringLiteral("VITE"), 3, 2);
        Righe.FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(1);
        Righe.FieldByName(QStringLiteral("IdUM"))->SetAsString(QStringLiteral("PZ"));
        Righe.FieldByName(QStringLiteral("IdIva"))->SetAsString(QLatin1String(c.Iva));
        Righe.FieldByName(QStringLiteral("IdConto"))->SetAsString(QLatin1String(c.Conto));
        Ui.MessaggiPersonalizzati.clear();
        // The check returns true exactly when the case expects no warning, so an empty list
        // doubles as the expected result.
        EXPECT_EQ(Comune.ControllaRigoDoc(c.TipoDocumento, c.TipoAnagrafica, &t.Ds, &Righe),
                  c.Avvisi.isEmpty())
            << c.TipoDocumento << ' ' << c.Iva;
        EXPECT_EQ(Avvisi(), c.Avvisi) << c.TipoDocumento << ' ' << c.Iva;
        Righe.Cancel();
    }
    // A row type the document does not have ends the check at once.
    NuovoRigo(QStringLiteral("VITE"), 0, 0);
    // Type 9 is not configured for document 1. The row also lacks quantity, price and unit, yet a
    // single warning is expected, since the other rules are not reached.
    Righe.FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(9);
    EXPECT_FALSE(Comune.ControllaRigoDoc(1, 0, &t.Ds, &Righe));
    EXPECT_EQ(Avvisi(), QStringList({QStringLiteral("Tipo rigo non valido <9>")}));
    Righe.Cancel();
}

// Totals are worked out from rows stored in the table, while the head is a data set in memory. The
// point to watch is that weights already present in the head are kept and the others are summed
// from the rows.
TEST_F(GeneratoreComuneRighe, TotaliTestaConPesiEVolumi)
{
    // The invoice head as the company stores it, with the weights of a document that carries them.
    TXCustomClientDataSet testa;
    // SQLite lists one record per column, with the name at index 1 and the declared type at index
    // 2. The head therefore follows the real table, and a column added there needs no change here.
    QSqlQuery colonne = Db.Esegui(QStringLiteral("PRAGMA table_info(FattureCliTeste)"));
    while (colonne.next()) {
        const QString nome = colonne.value(1).toString();
        const QString tipo = colonne.value(2).toString().toUpper();
        // Compared by prefix because the declared type may carry a length, as in VARCHAR(8); DATE
        // likewise covers DATETIME. A type that matches none of the prefixes is taken as an
        // integer.
        if (tipo.startsWith(QLatin1String("VARCHAR")) || tipo.startsWith(QLatin1String("TEXT")))
            testa.FieldDefs.Add(nome, ftWideString, 200);
        else if (tipo.startsWith(QLatin1String("DATE")))
            testa.FieldDefs.Add(nome, ftDateTime);
        else if (tipo.startsWith(QLatin1String("FLOAT")) || tipo.startsWith(QLatin1String("DOUBLE")))
            testa.FieldDefs.Add(nome, ftFloat);
        else
            testa.FieldDefs.Add(nome, ftInteger);
    }
    for (const char *c : {"NumeroColli", "PesoLordo", "PesoNetto", "TotaleVolume"})
        testa.FieldDefs.Add(QLatin1String(c), ftFloat);
    testa.CreateDataSet();
    testa.Append();
    const auto scrivi = [&testa](const char *campo, const QVariant &v) {
        testa.FieldByName(QLatin1String(campo))->SetAsVariant(v);
    };
    // The same key as in the two rows inserted below; it is what links the stored rows to this
    // head.
    scrivi("KFattCliT", 500);
    scrivi("Anno", 2024);
    scrivi("IdCliente", QStringLiteral("C001"));
    scrivi("IdClienteTp", QStringLiteral("CL"));
    scrivi("DataDocumento", EncodeDate(2024, 3, 5));
    scrivi("IdDivisa", QStringLiteral("EUR"));
    scrivi("IdPagamento", QStringLiteral("RB"));
    scrivi("Cambio", 1.0);
    // Not zero, so it must survive: the rows add up to 3 + 4 = 7, but the head is expected to keep
    // 12,5. The three fields written as 0 below are the ones to be filled in.
    scrivi("PesoLordo", 12.5);
    for (const char *c : {"NumeroColli", "PesoNetto", "TotaleVolume"})
        scrivi(c, 0.0);
    // Packages give 1 + 2 = 3 and net weight 2 + 3 = 5. The volumes have different units: 2 mc
    // plus 500000 CM3, which is half a cubic metre, make 2,5. The unit is written once in lower
    // case and once in upper case.
    Esegui(QStringLiteral(
        "INSERT INTO FattureCliRighe (KFattCliR, KFattCliT, NumOrdine, TipoRigo, IdProdotto, Quantita, "
        "Prezzo, "
        "ImportoNetto, ImportoNN, ImportoLordo, ControvaloreNN, ControvaloreN, ControvaloreL, IdIva, "
        "NumeroImballi, PesoLordo, PesoNetto, Volume, UmVolume) VALUES "
        "(1, 500, 1024, 1, 'VITE', 2, 5, 10, 10, 10, 10, 10, 10, '22', 1, 3, 2, 2, 'mc'), "
        "(2, 500, 2048, 1, 'VITE', 1, 5, 5, 5, 5, 5, 5, 5, '22', 2, 4, 3, 500000, 'CM3')"));
    ASSERT_TRUE(Comune.AggiornaTestaDoc(1, &testa)) << Avvisi().join('\n').toStdString();
    QStringList pesi;
    for (const char *c : {"NumeroColli", "PesoLordo", "PesoNetto", "TotaleVolume"})
        pesi << testa.FieldByName(QLatin1String(c))->AsString();
    EXPECT_EQ(pesi, QStringList({"3", "12,5", "5", "2,5"}));
    // The totals are stored for the head, its VAT summary among them.
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM FattureCliTot WHERE KFattCliT = 500")).toInt(), 0);
    // Written straight into the table for the generator alone: a form's calculation afterwards writes
    // through its own table again.
    EXPECT_FALSE(IstanzaTotali()->ScritturaDiretta());
}

// A warehouse movement generated from start to end by the module's own steps.
TEST_F(GeneratoreComuneRighe, MovimentoGeneratoDaiPassiDelModulo)
{
    // The module is a shared instance, so one left from earlier is released first, and the class
    // is registered before Instance() is called. The test then works on an instance of its own,
    // bound to this fixture's database.
    TDMIGeneraDocumenti::RilasciaIstanza();
    RegistraClasseKP7DataModule(QStringLiteral("TDMIGENERADOCUMENTI"), TDMIGeneraDocumenti::staticMetaObject);
    TDMIGeneraDocumenti *modulo = TDMIGeneraDocumenti::Instance();
    modulo->SetDatabase(&Db);
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    // The year's last protocol used is 6, so the movement must get 7 and leave 7 here.
    Esegui(QStringLiteral("INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, Progressivo) VALUES "
                          "(2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 6)"));
    // The stock flag of 1 makes this reason a load: the quantity of 4 is expected to raise the
    // stock by 4.
    Esegui(QStringLiteral(
        "INSERT INTO CausaliMagaz (IdCausale, FlClasse, FlEsistenza, FlTipoPrezzo) VALUES ('CAR', 0, 1, 0)"));
    // Head, rows and details as ElaboraDocumenti takes them. The details stay empty here, so the
    // movement is made from the head and the row alone.
    TXCustomClientDataSet t, r, d;
    // The order of the definitions matters, because the record is appended by position: the values
    // 99, 0, 1, 0, 0, 1 and a null go to these seven fields, then the reason and the two dates.
    for (const char *c :
         {"TipoDocumento", "Serie", "Numero", "Esercizio", "Protocollo", "IdMagazzino1", "KTesta"})
        t.FieldDefs.Add(QLatin1String(c), ftInteger);
    t.FieldDefs.Add(QStringLiteral("IdCausale"), ftWideString, 3);
    t.FieldDefs.Add(QStringLiteral("DataMovimento"), ftDateTime);
    t.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
    t.CreateDataSet();
    for (const char *c : {"Esercizio", "Protocollo", "KMovMag", "KRiga"})
        r.FieldDefs.Add(QLatin1String(c), ftInteger);
    r.FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
    r.FieldDefs.Add(QStringLiteral("IdUm"), ftWideString, 3);
    r.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
    r.FieldDefs.Add(QStringLiteral("PrezzoMov"), ftFloat);
    r.CreateDataSet();
    for (const char *c : {"KTestaDoc", "KRigoDoc", "KDettaglio"})
        d.FieldDefs.Add(QLatin1String(c), ftInteger);
    d.FieldDefs.Add(QStringLiteral("IdLotto"), ftWideString, 20);
    d.FieldDefs.Add(QStringLiteral("QuantitaDoc"), ftFloat);
    d.CreateDataSet();
    // The prepared head has no number yet: the movement's year and protocol come from its date.
    t.AppendRecord({99, 0, 1, 0, 0, 1, QVariant(), QStringLiteral("CAR"), EncodeDate(2024, 3, 5),
                    EncodeDate(2024, 3, 5)});
    // Year and protocol are 0 as in the head, and the row's own key is null. The value to be
    // stored is 4 by 2.5, which is 10.
    r.AppendRecord({0, 0, 601, QVariant(), QStringLiteral("VITE"), QStringLiteral("PZ"), 4.0, 2.5});
    ASSERT_TRUE(modulo->ElaboraDocumenti(&t, &r, &d)) << Avvisi().join('\n').toStdString();
    // The year 2024 comes from the movement date and 7 is the number after the stored 6; reason
    // and warehouse are those of the prepared head.
    EXPECT_EQ(Colonna(QStringLiteral(
                  "SELECT Esercizio || '/' || Protocollo || ':' || IdCausale || ':' || IdMagazzino1 "
                  "FROM MovMagazzinoT")),
              QStringList({QStringLiteral("2024/7:CAR:1")}));
    // Quantity and value are joined to text by the database, hence "4.0" and "10.0" with a point,
    // unlike the comma of the data set's own strings. The first row gets order number 1024.
    EXPECT_EQ(
        Colonna(QStringLiteral(
            "SELECT NumOrdine || ':' || IdProdotto || ':' || Quantita || ':' || Valore FROM MovMagazzino")),
        QStringList({QStringLiteral("1024:VITE:4.0:10.0")}));
    EXPECT_EQ(Valore(QStringLiteral(
                         "SELECT Esistenza FROM EsistenzeArt WHERE IdProdotto = 'VITE' AND IdMagazzino = 1"))
                  .toDouble(),
              4.0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = 2024")).toInt(),
              7);
    // The instance points at this fixture's database, which does not outlive the test, so a later
    // test must not be handed the same one.
    TDMIGeneraDocumenti::RilasciaIstanza();
}

// The details of a row must add up to its amount; the configuration decides whether a difference
// refuses the row, merely warns, or is not looked at. The second half goes through the check of
// the whole row, which first asks whether the account needs analytic data.
TEST_F(GeneratoreComune, DettaglioAnaliticaCheNonQuadra)
{
    TXCustomClientDataSet dettagli;
    dettagli.FieldDefs.Add(QStringLiteral("KRigoDoc"), ftInteger);
    dettagli.FieldDefs.Add(QStringLiteral("Importo"), ftFloat);
    dettagli.CreateDataSet();
    dettagli.AppendRecord({10, 60.0});
    // With the 60 above it makes 100.004, which must count as equal to 100: thousandths are not a
    // difference, and the message shows the total as <100>.
    dettagli.AppendRecord({10, 40.004});
    // Belongs to another row and must stay out of the sum; counted in, it would give 105 and the
    // first case would fail.
    dettagli.AppendRecord({11, 5.0});
    struct Caso {
        const char *Config;
        int Rigo;
        double Importo;
        bool Esito;
        QStringList Avvisi;
    };
    const QString differenza =
        QStringLiteral("Il totale del dettaglio dell'analitica <100> non quadra con l'importo del rigo <90>");
    // Squaring type 2 refuses the difference between 100 and 90, type 1 reports it and returns
    // true, type 0 says nothing. Job setting 2 also skips the comparison, even with squaring type
    // 2. Row 12 has no details, and its sum of 0 is not held against the amount of 90.
    const QList<Caso> casi = {
        {"FlGesCommesse=1\nFlDetCCR=1\nFlTipoQuadratura=2", 10, 100, true, {}},
        {"FlGesCommesse=1\nFlDetCCR=1\nFlTipoQuadratura=2", 10, 90, false, {differenza}},
        // The squaring only warns, or is not asked for.
        {"FlGesCommesse=3\nFlDetCCR=1\nFlTipoQuadratura=1", 10, 90, true, {differenza}},
        {"FlGesCommesse=1\nFlDetCCR=1\nFlTipoQuadratura=0", 10, 90, true, {}},
        {"FlGesCommesse=2\nFlDetCCR=1\nFlTipoQuadratura=2", 10, 90, true, {}},
        // A row without details has nothing to square.
        {"FlGesCommesse=1\nFlDetCCR=1\nFlTipoQuadratura=2", 12, 90, true, {}},
    };
    // Places the data set on the record of row 11. The check has to go through the records of row
    // 10, so finding 11 again afterwards shows that it went back to where it was.
    dettagli.Last();
    for (const Caso &c : casi) {
        Config(QStringLiteral("BCAN"), QStringLiteral("01"), QLatin1String(c.Config));
        Ui.MessaggiPersonalizzati.clear();
        EXPECT_EQ(ControllaDettaglioAnalitica(&dettagli, true, c.Rigo, c.Importo), c.Esito)
            << c.Config << ' ' << c.Importo;
        EXPECT_EQ(Avvisi(), c.Avvisi) << c.Config;
        // The caller's position is kept.
        EXPECT_EQ(dettagli.FieldByName(QStringLiteral("KRigoDoc"))->AsInteger(), 11);
    }
    // A row of an account outside analytic accounting needs no analytic data; one inside goes
    // through the details.
    Esegui(
        QStringLiteral("INSERT INTO Conti (IdConto, FlContAnalitica) VALUES ('0701001', 0), ('0701002', 1)"));
    // Sets the refusing configuration explicitly, so that this part does not depend on which case
    // the loop ended with.
    Config(QStringLiteral("BCAN"), QStringLiteral("01"),
           QStringLiteral("FlGesCommesse=1\nFlDetCCR=1\nFlTipoQuadratura=2"));
    TXCustomClientDataSet rigo;
    rigo.FieldDefs.Add(QStringLiteral("IdConto"), ftWideString, 8);
    rigo.FieldDefs.Add(QStringLiteral("IdContoCCR"), ftWideString, 8);
    rigo.CreateDataSet();
    // The flag of this account is 0, so the result is true although the same details, 100 against
    // 90, do not square.
    rigo.AppendRecord({QStringLiteral("0701001"), QString()});
    EXPECT_TRUE(ControllaAnaliticaRigo(&rigo, false, true, &dettagli, 10, 90));
    // The appended record becomes the current one, so the next check reads the account flagged 1
    // and reaches the details.
    rigo.AppendRecord({QStringLiteral("0701002"), QString()});
    EXPECT_FALSE(ControllaAnaliticaRigo(&rigo, true, true, &dettagli, 10, 90));
    // One message for two calls: the first, on the account outside analytic accounting, must not
    // have added any.
    EXPECT_EQ(Avvisi(), QStringList({differenza}));
}

// The shared operations on the company's own invoice tables: a head and a row completed, checked,
// written and totalled as an invoice step runs them.
TEST_F(GeneratoreComuneRighe, FatturaSulleTabelleDellaDitta)
{
    Esegui(
        QStringLiteral("INSERT INTO Marche (IdCliente, IdDestinazione, Marca1) VALUES ('C001', 0, 'ROSSI')"));
    // These data sets come from the module and write to the company's tables, unlike the in-memory
    // ones of the other tests; the column types and the generated key are therefore the real ones.
    TDataSet *testa = Comune.DataSetModulo(QStringLiteral("TRSFattureTC"));
    TDataSet *righe = Comune.DataSetModulo(QStringLiteral("TRSFattureRC"));
    ApriAggiornaDataSet(*testa);
    ApriAggiornaDataSet(*righe);
    // Head, row and totals are written in one transaction, closed after the head is posted, so an
    // invoice is not stored in part.
    Db.StartTransaction();
    testa->Append();
    testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("C001"));
    testa->FieldByName(QStringLiteral("Numero"))->SetAsInteger(1);
    // A rate of 0 counts as not given: for a head in euro, completion turns it into 1, which is
    // read back below as 1.0.
    testa->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(0);
    ASSERT_TRUE(Comune.CompletaTestaDoc(0, testa, true, true)) << Avvisi().join('\n').toStdString();
    ASSERT_TRUE(Comune.ControllaTestaDoc(0, testa)) << Avvisi().join('\n').toStdString();
    // The head is still in insertion here. It must already be completed, because the row takes its
    // key, customer, price list, agent and date from it.
    righe->Append();
    righe->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("VITE"));
    righe->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(2);
    righe->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("0701001"));
    righe->FieldByName(QStringLiteral("IdMagazzino"))->SetAsInteger(1);
    righe->FieldByName(QStringLiteral("NumOrdine"))->SetAsInteger(1024);
    // A row left to the price list names its type: without a price it would be taken for a gift.
    righe->FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(1);
    ASSERT_TRUE(Comune.CompletaRigoDoc(1, 0, testa, righe, true)) << Avvisi().join('\n').toStdString();
    // Written after completion and before the check, which refuses a goods row whose VAT code is
    // not in the table.
    righe->FieldByName(QStringLiteral("IdIva"))->SetAsString(QStringLiteral("22"));
    ASSERT_TRUE(Comune.ControllaRigoDoc(1, 0, testa, righe)) << Avvisi().join('\n').toStdString();
    // The row goes to the table before the head is totalled, since AggiornaTestaDoc receives the
    // head alone and works from the stored rows. The head is posted last, after the totals have
    // been written into it.
    righe->Post();
    ASSERT_TRUE(Comune.AggiornaTestaDoc(1, testa)) << Avvisi().join('\n').toStdString();
    testa->Post();
    Db.Commit();
    // The test never writes this key; it is read back from the head and used to find the row and
    // the totals.
    const QString chiave = testa->FieldByName(QStringLiteral("KFattCliT"))->AsString();
    // The year comes from the user's date, RB, L1, carriage type 1 and A1 from the customer, 4
    // from the user, and ROSSI from the Marche row for this customer with destination 0.
    EXPECT_EQ(
        Valore(
            QStringLiteral(
                "SELECT Anno || ':' || IdPagamento || ':' || IdListino || ':' || IdTipoTrasporto || ':' || "
                "IdOperatore || ':' || Marca1 || ':' || Cambio || ':' || IdAgente1 FROM FattureCliTeste"))
            .toString(),
        QStringLiteral("2024:RB:L1:1:4:ROSSI:1.0:A1"));
    // The price is the 7.5 of the replaced pricing, and 2 by 7.5 gives 15.0. The key in front
    // proves that the row carries the one generated for the head.
    EXPECT_EQ(Valore(QStringLiteral(
                         "SELECT KFattCliT || ':' || TipoRigo || ':' || IdCliente || ':' || Prezzo || ':' || "
                         "ImportoNN || ':' || IdListino || ':' || IdAgente1 || ':' || DataDocumento FROM "
                         "FattureCliRighe"))
                  .toString(),
              chiave + QStringLiteral(":1:C001:7.5:15.0:L1:A1:2024-03-05 00:00:00"));
    EXPECT_GT(
        Valore(QStringLiteral("SELECT COUNT(*) FROM FattureCliTot WHERE KFattCliT = ") + chiave).toInt(), 0);
}

// Completion and check share the work: completion returns true and leaves the rate at 0 because it
// has none to give, and the check then refuses the head. Only the missing date is reported,
// although the rate is missing as well.
TEST_F(GeneratoreComune, DivisaEsteraSenzaCambioRifiutata)
{
    Esegui(QStringLiteral("INSERT INTO Divise (IdDivisa, DecValore, DecPrezzo) VALUES ('USD', 2, 4)"));
    Testa t;
    Valida(t);
    t.Scrivi("IdDivisa", QStringLiteral("USD"));
    // The valid head comes with an exchange date, which would hide the case under test.
    t.Scrivi("DataCambio", QVariant());
    ASSERT_TRUE(Comune.CompletaTestaDoc(0, &t.Ds, false, false));
    EXPECT_EQ(QStringList({t.Leggi("Cambio"), t.Leggi("DataCambio")}), QStringList({"0", ""}));
    EXPECT_FALSE(Comune.ControllaTestaDoc(0, &t.Ds));
    EXPECT_EQ(Avvisi(), QStringList({QStringLiteral("Data cambio non presente")}));
}

// A head of a table without carriage, agents or exchange date of its own, as the prepared data
// bring it: a rate of 1 and no exchange date.
TEST_F(GeneratoreComune, TestaConLeSoleColonneDellaSuaTabella)
{
    TXCustomClientDataSet t;
    t.FieldDefs.Add(QStringLiteral("Anno"), ftInteger);
    for (const char *c : {"IdClienteTp", "IdCliente", "IdDivisa", "IdPagamento"})
        t.FieldDefs.Add(QLatin1String(c), ftWideString, 8);
    t.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
    t.FieldDefs.Add(QStringLiteral("DataCambio"), ftDateTime);
    t.FieldDefs.Add(QStringLiteral("Cambio"), ftFloat);
    t.CreateDataSet();
    // The values follow the order of the definitions above: year 0, no account kind, the customer,
    // no currency, no payment, the date, no exchange date, rate 1.
    t.AppendRecord({0, QString(), QStringLiteral("C001"), QString(), QString(), EncodeDate(2024, 3, 8),
                    QVariant(), 1.0});
    // AppendRecord has already posted the record, so it must be put back into editing before
    // completion can write to it.
    t.Edit();
    ASSERT_TRUE(Comune.CompletaTestaDoc(0, &t, true, true)) << Avvisi().join('\n').toStdString();
    EXPECT_TRUE(Comune.ControllaTestaDoc(0, &t)) << Avvisi().join('\n').toStdString();
    QStringList valori;
    for (const char *c : {"Anno", "IdDivisa", "IdPagamento", "Cambio", "DataCambio"})
        valori << t.FieldByName(QLatin1String(c))->AsString();
    // The document is dated 8 March and the user's date is the 5th, so 08/03/2024 shows that the
    // exchange date follows the document and not the user. Currency and payment come from the
    // customer, and the year replaces the 0.
    EXPECT_EQ(valori, QStringList({"2024", "EUR", "RB", "1", "08/03/2024"}));
}
