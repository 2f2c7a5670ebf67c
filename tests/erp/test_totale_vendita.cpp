// Bringing a retail sale to the amount collected: voucher rows, lowered prices, the refusals that
// change nothing and the failures that put everything back.
#include "ditta_erp.h"
#include "stampa_qt.h"

#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "data/client_dataset.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "context/servizi_registri.h"
#include "documents/services/dmis_bas.h"
#include "erp/retail/dmis_ved.h"
#include "warehouse/stock/dmib_mag.h"

namespace
{
// Prepares the company tables and three in-memory datasets, for the head, the rows and the totals
// of one sale. A test fills them with Vendita, calls ModificaTotaleVendita, then compares the text
// from ElencoRighe and Testata with the expected result or with a copy taken before the call.
struct TotaleVendita : DittaErp {
    std::unique_ptr<TDMISVed> Modulo;
    std::unique_ptr<TXCustomClientDataSet> Testa, Righe, Totali;

    TotaleVendita()
    {
        // The expected cents in the tests rest on these two settings: new unit prices and row
        // values are both rounded to two decimals.
        Formati().SetDecimali(fnPrezzoES, 2);
        Formati().SetDecimali(fnValoreES, 2);
        // TipoRigoBuono must match a row type configured below for document type 6, and
        // IdProdottoBuono a product in Articoli. RifiutiCheNonToccanoNulla replaces this text to
        // provoke the product refusals.
        Config(QStringLiteral("SVED"), QStringLiteral("TipoRigoBuono=5\nIdProdottoBuono=BUONO"));
        Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, DsProdotto, IdTipoRicavo) VALUES "
                              "('BUONO', 'Buono sconto cassa', 'R01'), ('BORSA', 'Borsa in tela', 'R01')"));
        Esegui(QStringLiteral("INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('22', 'Iva 22%', 22), "
                              "('10', 'Iva 10%', 10)"));
        // The two causals differ in FlScorporo: VEN has prices without VAT, VIC prices that
        // include it. This decides whether a voucher row carries the net or the gross share.
        Esegui(QStringLiteral("INSERT INTO CausaliVendita (IdCausale, DsCausale, FlScorporo) VALUES "
                              "('VEN', 'Vendita al banco', 0), ('VIC', 'Vendita iva compresa', 1)"));
        Esegui(QStringLiteral("INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, FlProdotto, "
                              "FlQuantita) VALUES (6, '', 1, 0, 1, 1), (6, '', 5, 0, 0, 1), (6, '', 2, 2, 0, 0)"));
        Esegui(QStringLiteral("INSERT INTO TipiRigo (TipoRigo, DsTipoRigo) VALUES (1, 'Prodotto'), (2, 'Descrizione'), "
                              "(5, 'Buono')"));
        // Called once the row type tables are filled. The destructor empties the cache again, so
        // these types do not reach the next test.
        InizializzaCacheTipiRigoDoc();
        // The accounts' own codes, as the company keeps them.
        Esegui(QStringLiteral("CREATE TABLE ArticoliCliFor (KArtCF INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) NOT NULL, "
                              "IdConto VARCHAR(8) NOT NULL DEFAULT '', IdProdotto VARCHAR(22) NOT NULL, DsCodProdotto "
                              "VARCHAR(40) NOT NULL DEFAULT '', DsProdottoCF VARCHAR(100) NOT NULL DEFAULT '', TipoCodice "
                              "SMALLINT NOT NULL DEFAULT 0, FlUtilizzo SMALLINT NOT NULL DEFAULT 0, IdUmProdotto VARCHAR(3) "
                              "NOT NULL DEFAULT '')"));
        // Only account 00000009 has its own code for the voucher. Vendita uses customer 00000001,
        // so a test must change the customer to get B-09.
        Esegui(QStringLiteral("INSERT INTO ArticoliCliFor (IdProdotto, IdContoTp, IdConto, DsCodProdotto, DsProdottoCF) "
                              "VALUES ('BUONO', 'CL', '00000009', 'B-09', 'Buono fedeltà')"));
        Modulo.reset(CreaDataModule<TDMISVed>(nullptr));
        Modulo->SetDatabase(&Db);
        // ApplConfig is shared by the whole program, so it is copied before the changes below and
        // put back by the destructor.
        ApplPrima = ApplConfig;
        ApplConfig.SegnoSconto = -1;
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.EsercizioEURO = 2002;
        // Five discounts, matching the fields Sconto1 to Sconto5 defined for both the head and the
        // rows.
        ApplConfig.NumScontiR = 5;
        ApplConfig.NumScontiT = 5;

        Testa = std::make_unique<TXCustomClientDataSet>();
        for (const char *c : {"Abbuono", "Arrotondamento", "ValoreVoucher", "ScontoAPagare", "Acconto", "Resto", "Sconto1",
                              "Sconto2", "Sconto3", "Sconto4", "Sconto5", "Scontopagamento", "Cambio"})
            Testa->FieldDefs.Add(QLatin1String(c), ftFloat);
        for (const char *c : {"IdCausale", "IdClienteTp", "IdCliente", "IdDivisa"})
            Testa->FieldDefs.Add(QLatin1String(c), ftWideString, 8);
        for (const char *c : {"IdOperatore", "IdLingua", "FlStatoTRF", "KVenditaDettT"})
            Testa->FieldDefs.Add(QLatin1String(c), ftInteger);
        Testa->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        Testa->CreateDataSet();

        Righe = std::make_unique<TXCustomClientDataSet>();
        for (const char *c : {"TipoRigo", "IdMagazzino", "KVenditaDettT", "KVenditaDettR"})
            Righe->FieldDefs.Add(QLatin1String(c), ftInteger);
        for (const char *c : {"IdProdotto", "Descrizione", "DsCodProdotto", "IdUM", "IdIva", "IdTipoRicavo", "IdConto",
                              "IdContoCCR", "IdVoceCR", "IdCommessa"})
            Righe->FieldDefs.Add(QLatin1String(c), ftWideString, 40);
        for (const char *c : {"FattConvProd", "Quantita", "Prezzo", "Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5",
                              "ImportoLordo", "ImportoNetto", "ImportoNN", "ControValoreL", "ControValoreN",
                              "ControValoreNN"})
            Righe->FieldDefs.Add(QLatin1String(c), ftFloat);
        Righe->CreateDataSet();

        Totali = std::make_unique<TXCustomClientDataSet>();
        Totali->FieldDefs.Add(QStringLiteral("TotDocumento"), ftFloat);
        for (int i = 1; i <= 10; ++i) {
            // Pads the number to two digits, so the ten groups of fields run from IdIva01 to
            // IdIva10. Vendita builds the names in the same way.
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            Totali->FieldDefs.Add(QStringLiteral("IdIva") + n, ftWideString, 3);
            Totali->FieldDefs.Add(QStringLiteral("Imponibile") + n, ftFloat);
            Totali->FieldDefs.Add(QStringLiteral("Iva") + n, ftFloat);
        }
        Totali->CreateDataSet();
    }
    ~TotaleVendita() override
    {
        SvuotaCacheTipiRigoDoc();
        // The module is destroyed while the test's ApplConfig is still in force; the old settings
        // come back after that.
        Modulo.reset();
        ApplConfig = ApplPrima;
    }
    decltype(ApplConfig) ApplPrima;

    // A sale of causal VEN: a product at 100 + 22 % and two at 50 + 10 %, total 232; the head posted.
    void Vendita(const char *causale = "VEN", std::initializer_list<std::tuple<int, const char *, double, double, const char *>> righe =
                                                  {{1, "ART-1", 1, 100, "22"}, {1, "ART-2", 2, 50, "10"}})
    {
        // The head gets non-zero rounding, discount and change on purpose, so that a reset to 0
        // shows up in Testata. The voucher value of 10 explains the later Acconto: 200 collected
        // less 10 is 190.
        Testa->Append();
        Testa->FieldByName(QStringLiteral("IdCausale"))->SetAsString(QLatin1String(causale));
        Testa->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
        Testa->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(1);
        Testa->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QStringLiteral("CL"));
        Testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("00000001"));
        Testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(DataDaQDate(QDate(2024, 5, 14)));
        Testa->FieldByName(QStringLiteral("Arrotondamento"))->SetAsFloat(0.5);
        Testa->FieldByName(QStringLiteral("Sconto1"))->SetAsFloat(3);
        Testa->FieldByName(QStringLiteral("Resto"))->SetAsFloat(7);
        Testa->FieldByName(QStringLiteral("ValoreVoucher"))->SetAsFloat(10);
        Testa->FieldByName(QStringLiteral("FlStatoTRF"))->SetAsInteger(2);
        // Posting leaves the head in dsBrowse. The tests rely on this to tell a refused change,
        // which stays in dsBrowse, from a successful one, which ends in dsEdit.
        Testa->Post();
        int k = 0;
        // Taxable amounts are summed by rate code, so rows with the same rate end up in one group
        // of the totals. The map keeps the codes in text order.
        std::map<QString, std::pair<double, double>> iva;
        for (const auto &[tipo, prodotto, qta, prezzo, idIva] : righe) {
            Righe->Append();
            Righe->FieldByName(QStringLiteral("KVenditaDettR"))->SetAsInteger(++k);
            Righe->FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(tipo);
            Righe->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QLatin1String(prodotto));
            Righe->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(qta);
            Righe->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(prezzo);
            Righe->FieldByName(QStringLiteral("IdIva"))->SetAsString(QLatin1String(idIva));
            // The rows carry no discounts, so gross, net and final amount are all quantity times
            // price.
            for (const char *c : {"ImportoLordo", "ImportoNetto", "ImportoNN"})
                Righe->FieldByName(QLatin1String(c))->SetAsFloat(qta * prezzo);
            Righe->Post();
            // A row with an empty rate, such as a description, stays out of the totals.
            if (*idIva)
                iva[QLatin1String(idIva)].first += qta * prezzo;
        }
        Totali->Append();
        double totale = 0;
        int i = 0;
        // The totals list the rates from the highest.
        for (auto it = iva.rbegin(); it != iva.rend(); ++it) {
            // Reading the map backwards puts 22 before 10, so group 01 holds the highest rate.
            // Text order is enough here because both codes have two digits.
            const QString n = QStringLiteral("%1").arg(++i, 2, 10, QLatin1Char('0'));
            // Tax is added on top whatever the causal, so a VIC sale with the default rows also
            // totals 232: 100 + 22 and 100 + 10.
            const double imposta = it->second.first * it->first.toDouble() / 100;
            Totali->FieldByName(QStringLiteral("IdIva") + n)->SetAsString(it->first);
            Totali->FieldByName(QStringLiteral("Imponibile") + n)->SetAsFloat(it->second.first);
            Totali->FieldByName(QStringLiteral("Iva") + n)->SetAsFloat(imposta);
            totale += it->second.first + imposta;
        }
        Totali->FieldByName(QStringLiteral("TotDocumento"))->SetAsFloat(totale);
        Totali->Post();
    }
    double T(const char *c) { return Testa->FieldByName(QLatin1String(c))->AsFloat(); }
    // The rows as "product qty price NN", in order.
    QStringList ElencoRighe()
    {
        QStringList r;
        // The walk moves the row cursor and leaves it on the last row, which some tests then read
        // directly.
        Righe->First();
        while (!Righe->Eof()) {
            // Numbers use Qt's default format, without trailing zeros: -13.80 appears as -13.8. A
            // row without a product starts with a space, as in " 0 0 0".
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(Righe->FieldByName(QStringLiteral("IdProdotto"))->AsString())
                     .arg(Righe->FieldByName(QStringLiteral("Quantita"))->AsFloat())
                     .arg(Righe->FieldByName(QStringLiteral("Prezzo"))->AsFloat())
                     .arg(Righe->FieldByName(QStringLiteral("ImportoNN"))->AsFloat());
            Righe->Next();
        }
        return r;
    }
    // The head's values the change resets, as text.
    QString Testata()
    {
        QStringList r;
        for (const char *c : {"Acconto", "Resto", "Abbuono", "Sconto1", "Arrotondamento"})
            r << QStringLiteral("%1=%2").arg(QLatin1String(c)).arg(T(c));
        return r.join(QLatin1Char(' '));
    }
};
}  // namespace

// The 32 to take off is shared by each rate's gross amount: 122 × 32/232 = 16.83 and 110 × 32/232
// = 15.17. Without VAT these become 13.80 and 13.79, the prices of the two rows.
TEST_F(TotaleVendita, RighiBuonoPerAliquota)
{
    Vendita();
    // 200.50 collected with 0.50 of rounding: 200 is the new total, 32 comes off.
    EXPECT_TRUE(Modulo->ModificaTotaleVendita(200.5, Testa.get(), Righe.get(), Totali.get(), nullptr, 1, false));
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // One voucher row per rate, net of VAT: 16.83 gross at 22 % and 15.17 at 10 %; their VAT-inclusive sum 32.01.
    EXPECT_EQ(ElencoRighe(), (QStringList{"ART-1 1 100 100", "ART-2 2 50 100", "BUONO 1 -13.8 -13.8", "BUONO 1 -13.79 -13.79"}));
    // The rows take off 13.80 + 3.04 and 13.79 + 1.38, which is 32.01 against the 32 wanted, and
    // the extra cent goes to Abbuono. Acconto is 200 less the voucher value of 10.
    EXPECT_EQ(Testata(), QStringLiteral("Acconto=190 Resto=0 Abbuono=0.01 Sconto1=0 Arrotondamento=0"));
    // On success the head is left in edit, with its new values not yet posted.
    EXPECT_EQ(Testa->State(), dsEdit);
    Righe->Last();
    EXPECT_EQ(Righe->FieldByName(QStringLiteral("TipoRigo"))->AsInteger(), 5);
    // Voucher rows follow the order of the totals, 22 first, so the last row belongs to the 10 %
    // rate.
    EXPECT_EQ(Righe->FieldByName(QStringLiteral("IdIva"))->AsString(), QStringLiteral("10"));
    EXPECT_EQ(Righe->FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Buono sconto cassa"));
    // Customer 00000001 has no code of its own for the voucher, so the row shows the product's
    // code and description.
    EXPECT_EQ(Righe->FieldByName(QStringLiteral("DsCodProdotto"))->AsString(), QStringLiteral("BUONO"));
    EXPECT_EQ(Righe->FieldByName(QStringLiteral("IdTipoRicavo"))->AsString(), QStringLiteral("R01"));
    // Disabled controls must be enabled again on the successful path too, not just after a
    // failure.
    EXPECT_FALSE(Righe->ControlsDisabled());
}

TEST_F(TotaleVendita, RighiBuonoIvaCompresaECodiceCliente)
{
    Vendita("VIC");
    // Vendita has already posted the head, so it is reopened to change the customer.
    Testa->Edit();
    Testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("00000009"));
    Testa->Post();
    EXPECT_TRUE(Modulo->ModificaTotaleVendita(200.5, Testa.get(), Righe.get(), Totali.get(), nullptr, 1, false));
    // Prices with VAT: the voucher rows keep the gross share, which adds up to the reduction.
    EXPECT_EQ(ElencoRighe(), (QStringList{"ART-1 1 100 100", "ART-2 2 50 100", "BUONO 1 -16.83 -16.83", "BUONO 1 -15.17 -15.17"}));
    // The shares 16.83 and 15.17 add up to exactly 32, so there is no cent left for Abbuono.
    EXPECT_EQ(Testata(), QStringLiteral("Acconto=190 Resto=0 Abbuono=0 Sconto1=0 Arrotondamento=0"));
    // No Last() is needed: ElencoRighe has walked to the end and the cursor is still on the 10 %
    // voucher row.
    EXPECT_EQ(Righe->FieldByName(QStringLiteral("DsCodProdotto"))->AsString(), QStringLiteral("B-09"));
    EXPECT_EQ(Righe->FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Buono fedeltà"));
}

TEST_F(TotaleVendita, PrezziRidottiEZeroLasciati)
{
    // ART-3 is worth 1000 × 0.001 = 1, but its unit price times 200/232 is about 0.0009, which is
    // 0 at two decimals.
    Vendita("VEN", {{1, "ART-1", 1, 100, "22"}, {1, "ART-2", 2, 50, "10"}, {2, "", 0, 0, ""}, {1, "ART-3", 1000, 0.001, "10"}});
    // The last row's new price rounds to 0: left as it was and not counted.
    Totali->Edit();
    // ART-3 would bring the computed total to 233.10. Setting 232 keeps the ratio at 200/232, as
    // in the other tests.
    Totali->FieldByName(QStringLiteral("TotDocumento"))->SetAsFloat(232);
    Totali->Post();
    // Mode 2 lowers the prices of the existing rows, where mode 1 adds voucher rows.
    EXPECT_TRUE(Modulo->ModificaTotaleVendita(200.5, Testa.get(), Righe.get(), Totali.get(), nullptr, 2, false));
    // 122 × 200/232 = 105.17 less its VAT 18.97 is 86.20; 110 × 200/232 = 94.83 less 8.62 is 86.21, 43.10 each.
    EXPECT_EQ(ElencoRighe(), (QStringList{"ART-1 1 86.2 86.2", "ART-2 2 43.1 86.2", " 0 0 0", "ART-3 1000 0.001 1"}));
    // 86.20 + 18.96 + 86.20 + 8.62 = 199.98 against 200: the allowance takes the sign of the difference.
    EXPECT_EQ(Testata(), QStringLiteral("Acconto=190 Resto=0 Abbuono=-0.02 Sconto1=0 Arrotondamento=0"));
}

TEST_F(TotaleVendita, SenzaRighiProdottoDiventanoBuoni)
{
    // A lone description row has no rate, so Vendita leaves the totals at 0. They are written by
    // hand below as 100 + 22.
    Vendita("VEN", {{2, "", 0, 0, ""}});
    Totali->Edit();
    Totali->FieldByName(QStringLiteral("IdIva01"))->SetAsString(QStringLiteral("22"));
    Totali->FieldByName(QStringLiteral("Imponibile01"))->SetAsFloat(100);
    Totali->FieldByName(QStringLiteral("Iva01"))->SetAsFloat(22);
    Totali->FieldByName(QStringLiteral("TotDocumento"))->SetAsFloat(122);
    Totali->Post();
    EXPECT_TRUE(Modulo->ModificaTotaleVendita(100.5, Testa.get(), Righe.get(), Totali.get(), nullptr, 2, false));
    // Mode 2 was asked for, but with no product row to lower the reduction becomes a voucher row.
    // From 122 to 100 is 22 gross, and 22 / 1.22 = 18.03 net.
    EXPECT_EQ(ElencoRighe(), (QStringList{" 0 0 0", "BUONO 1 -18.03 -18.03"}));
}

TEST_F(TotaleVendita, RifiutiCheNonToccanoNulla)
{
    Vendita();
    const QString testaPrima = Testata();
    const QStringList righePrima = ElencoRighe();
    // One refusal: the mode passed to the call, the SVED settings, the document total and the
    // single message expected.
    struct Caso {
        int cfg;
        const char *config;
        double totale;
        const char *messaggio;
    };
    const Caso casi[] = {
        {0, "TipoRigoBuono=5\nIdProdottoBuono=BUONO", 232, "Modalità di modifica del totale <0> non gestita"},
        {3, "TipoRigoBuono=5\nIdProdottoBuono=BUONO", 232, "Modalità di modifica del totale <3> non gestita"},
        {1, "TipoRigoBuono=5\nIdProdottoBuono=BUONO", 0, "Il totale della vendita è zero: impossibile modificarlo"},
        {1, "TipoRigoBuono=5", 232, "Codice prodotto <> non valido"},
        {1, "TipoRigoBuono=5\nIdProdottoBuono=NONCE", 232, "Codice prodotto <NONCE> non valido"},
    };
    for (const Caso &c : casi) {
        Config(QStringLiteral("SVED"), QLatin1String(c.config));
        Totali->Edit();
        Totali->FieldByName(QStringLiteral("TotDocumento"))->SetAsFloat(c.totale);
        Totali->Post();
        // Messages pile up from case to case; without this the comparison with a one-item list
        // would fail from the second case on.
        Ui.MessaggiPersonalizzati.clear();
        EXPECT_FALSE(Modulo->ModificaTotaleVendita(200.5, Testa.get(), Righe.get(), Totali.get(), nullptr, c.cfg, false));
        EXPECT_EQ(Mostrati(), QStringList{QString::fromUtf8(c.messaggio)});
        EXPECT_EQ(Testata(), testaPrima);
        EXPECT_EQ(ElencoRighe(), righePrima);
        // Still in dsBrowse: the checks come before the head is put in edit.
        EXPECT_EQ(Testa->State(), dsBrowse);
    }
    // Lowering prices needs no voucher product while a row can take the reduction.
    Totali->Edit();
    Totali->FieldByName(QStringLiteral("TotDocumento"))->SetAsFloat(232);
    Totali->Post();
    // The settings still name the unknown product NONCE from the last case, and the call succeeds
    // all the same because ART-1 and ART-2 can be lowered.
    EXPECT_TRUE(Modulo->ModificaTotaleVendita(200.5, Testa.get(), Righe.get(), Totali.get(), nullptr, 2, false));
}

TEST_F(TotaleVendita, DomandaEFallimentoCheRipristina)
{
    Vendita();
    const QString testaPrima = Testata();
    const QStringList righePrima = ElencoRighe();
    // Declined: nothing changes.
    Ui.RispondiIndice(1);
    // The last argument asks for confirmation first. Answer 1, queued above, is the refusal.
    EXPECT_FALSE(Modulo->ModificaTotaleVendita(200.5, Testa.get(), Righe.get(), Totali.get(), nullptr, 1, true));
    ASSERT_EQ(Mostrati().size(), 1);
    EXPECT_EQ(Mostrati().first(), QStringLiteral("L'incasso è inferiore al totale, modifico il totale della vendita ?"));
    EXPECT_EQ(Testata(), testaPrima);

    // The second voucher row refused: the first goes, the head comes back; the controls and the
    // allowance's handlers are restored, the transfer state assigned again.
    int posti = 0;
    // Counts the posts and fails only on the second. The first is the 22 % voucher row, so one row
    // is already in place when the 10 % row is refused and has to be removed again.
    Righe->BeforePost = [&](TDataSet *) {
        if (++posti == 2)
            throw EXError(QStringLiteral("Rigo rifiutato"));
    };
    int cambi = 0;
    // Counts the changes that reach the handler of Abbuono. A count of 0 at the end shows that
    // neither the change nor its undoing fired it.
    Testa->FieldByName(QStringLiteral("Abbuono"))->OnChange = [&](TField *) { ++cambi; };
    Ui.MessaggiPersonalizzati.clear();
    // No answer is queued this time and the change goes ahead. The exception does not leave the
    // call: it comes back as false, with its text shown as a message.
    EXPECT_FALSE(Modulo->ModificaTotaleVendita(200.5, Testa.get(), Righe.get(), Totali.get(), nullptr, 1, true));
    EXPECT_EQ(Mostrati().last(), QStringLiteral("Rigo rifiutato"));
    // The handler refers to a local counter and is taken off as soon as the call is over.
    Righe->BeforePost = nullptr;
    EXPECT_EQ(ElencoRighe(), righePrima);
    EXPECT_EQ(Testata(), testaPrima);
    EXPECT_EQ(cambi, 0);
    EXPECT_FALSE(Righe->ControlsDisabled());
    // The handler must be attached again after the failure; a count of 0 alone would also fit one
    // that had been lost.
    ASSERT_TRUE(Testa->FieldByName(QStringLiteral("Abbuono"))->OnChange);
    EXPECT_EQ(Testa->FieldByName(QStringLiteral("FlStatoTRF"))->AsInteger(), 2);

    // The same on lowered prices: the first row's price and amounts come back.
    posti = 0;
    Righe->BeforePost = [&](TDataSet *) {
        // Here the first post is ART-1 at its lowered price and the second is ART-2. Only the
        // second throws, so posting ART-1 again with its old price of 100 is not blocked.
        if (++posti == 2)
            throw EXError(QStringLiteral("Rigo rifiutato"));
    };
    EXPECT_FALSE(Modulo->ModificaTotaleVendita(200.5, Testa.get(), Righe.get(), Totali.get(), nullptr, 2, false));
    Righe->BeforePost = nullptr;
    EXPECT_EQ(ElencoRighe(), righePrima);
    EXPECT_EQ(Testata(), testaPrima);
}

namespace
{
// The registries' answers the voucher rows ask for: the product's warehouse, else the causal's, and
// one revenue account.
class TRegistriVendita : public IServiziRegistri {
public:
    bool MBASTestProdotto(int, const QString &) override { return true; }
    void AssegnaMagazzinoRigo(int, int IdUtente, const QString &, int, int IdMagCausale, int IdMagProdotto,
                              TField *CampoMagazzino) override
    {
        Utente = IdUtente;
        // A product warehouse of 0 counts as not set, and the causal's is used instead.
        CampoMagazzino->SetAsInteger(IdMagProdotto != 0 ? IdMagProdotto : IdMagCausale);
    }
    bool CalcolaContiRigo(int TipoDoc, TDataSet *, TDataSet *, QString &IdConto, QString &, QString &, QString &) override
    {
        // The account is given only for document type 6, the type used for sales in TipiRigoCfg. A
        // call with another type would leave the row without an account and fail the test.
        IdConto = TipoDoc == 6 ? QStringLiteral("58010001") : QString();
        return true;
    }
    // Starts at -1, so the check for user 7 also fails if the warehouse is never asked for.
    int Utente = -1;
};
}  // namespace

TEST_F(TotaleVendita, RigoBuonoConMagazzinoUnitaEConti)
{
    TRegistriVendita registri;
    // The registry is a local object installed for the whole program, so it must be removed before
    // the test ends.
    InstallaServiziRegistri(&registri);
    // This module and the next are not passed to the call; they are kept alive on the test
    // database while it runs.
    std::unique_ptr<TDMIBMag> magazzino(CreaDataModule<TDMIBMag>(nullptr));
    magazzino->SetDatabase(&Db);
    std::unique_ptr<TDMISBas> servizi(CreaDataModule<TDMISBas>(nullptr));
    servizi->SetDatabase(&Db);
    Esegui(QStringLiteral("UPDATE Articoli SET IdUm1 = 'NR' WHERE IdProdotto = 'BUONO'"));
    // The voucher product gets no warehouse here, so the row should end up with 4, the causal's.
    Esegui(QStringLiteral("UPDATE CausaliVendita SET IdMagazzino = 4 WHERE IdCausale = 'VEN'"));
    Vendita();
    Testa->Edit();
    // The operator on the head is the user that must reach AssegnaMagazzinoRigo.
    Testa->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(7);
    Testa->Post();
    // The result is kept and checked only after the registry has been removed.
    const bool esito = Modulo->ModificaTotaleVendita(200.5, Testa.get(), Righe.get(), Totali.get(), nullptr, 1, false);
    InstallaServiziRegistri(nullptr);
    EXPECT_TRUE(esito) << Mostrati().join(QLatin1Char('\n')).toStdString();
    Righe->Last();
    EXPECT_EQ(registri.Utente, 7);
    EXPECT_EQ(Righe->FieldByName(QStringLiteral("IdMagazzino"))->AsInteger(), 4);
    // The unit comes from the product's IdUm1, set to NR above, and goes with a FattConvProd of 1.
    EXPECT_EQ(Righe->FieldByName(QStringLiteral("IdUM"))->AsString(), QStringLiteral("NR"));
    EXPECT_DOUBLE_EQ(Righe->FieldByName(QStringLiteral("FattConvProd"))->AsFloat(), 1);
    EXPECT_EQ(Righe->FieldByName(QStringLiteral("IdConto"))->AsString(), QStringLiteral("58010001"));
}
