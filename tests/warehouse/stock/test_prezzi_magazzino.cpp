// Load and unload prices: the movement price of a document row, the weighted average, the load
// price procedure on the embedded company and the unload prices over the balances.
#include "ditta_magazzino.h"

#include "warehouse/stock/dmib_mag_interno.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/formati.h"
#include "data/procedure_sqlite.h"

#include <cmath>

namespace
{

// The registries as the prices see them: one apparel product priced by its details, and a year
// kept in another currency whose amounts halve in euro.
class RegistriPrezzi : public IServiziRegistri
{
  public:
    // Answers yes for type 1 and ABITO alone, which sends CalcoloPrezzoMovMagazzino to divide an
    // amount by a quantity instead of reading Prezzo. In the "valore" case the row carries Prezzo
    // 99 and still yields 50 / 4 = 12.5.
    bool MBASTestProdotto(int tipo, const QString &prodotto) override
    {
        return tipo == 1 && prodotto == QLatin1String("ABITO");
    }
    // Both conditions are needed to halve: 40 kept in 2024 becomes 20 when euro is asked, and
    // stays 40 otherwise. The date plays no part.
    double ValLireEuro(double importo, int esercizio, TDateTime, bool euro) override
    {
        ++Chiamate;
        return esercizio == 2024 && euro ? importo / 2 : importo;
    }
    int Chiamate = 0;
};

// One row of named values, as a document head or row offers them.
struct RigaProva {
    TXCustomClientDataSet Ds;
    // The type of each column follows its value: text of 20 characters, date and time, or a
    // floating number for anything else. A name left out of the list gives no field at all, which
    // is different from a field holding zero, and several cases below depend on that difference.
    RigaProva(std::initializer_list<std::pair<const char *, QVariant>> valori)
    {
        for (const auto &v : valori)
            Ds.FieldDefs.Add(QLatin1String(v.first),
                             v.second.typeId() == QMetaType::QString     ? ftString
                             : v.second.typeId() == QMetaType::QDateTime ? ftDateTime
                                                                         : ftFloat,
                             v.second.typeId() == QMetaType::QString ? 20 : 0);
        // The data set can be created only once all the fields are defined, hence the two passes
        // over the same list.
        Ds.CreateDataSet();
        Ds.Append();
        for (const auto &v : valori)
            Ds.FieldByName(QLatin1String(v.first))->SetValue(v.second);
        Ds.Post();
    }
};

// Base of the price tests. It adds currencies, VAT rates, warehouses and the apparel product to
// the test company, then sets the global configuration, number formats, accounting years and
// registry services that the price code reads. All of those outlive the object, so whatever the
// constructor changes the destructor must put back.
struct PrezziMagazzino : DittaMagazzino {
    RegistriPrezzi Registri;
    int DecPrezzo = 0, DecQuantita = 0;

    PrezziMagazzino()
    {
        // The dollar's three price decimals and the euro's two drive the rounding of the movement
        // prices. Warehouse 9 has a non-zero type, which keeps it out of the unload prices.
        Esegui(QStringLiteral(R"(
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30),
    DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 'Euro', 2, 2), ('USD', 'Dollaro USA', 2, 3);
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('22', 'Ordinaria', 22), ('N1', 'Non imponibile', 0);
INSERT INTO Magazzini (IdMagazzino, DsMagazzino, FlTipoMagazzino) VALUES (1, 'Sede', 0), (2, 'Filiale', 0),
    (9, 'Conto lavoro', 1);
INSERT INTO Articoli (IdProdotto, DsProdotto) VALUES ('ABITO', 'Abito a taglie');
)"));
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.DivisaLire = QStringLiteral("LIT");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.EsercizioEURO = 2002;
        // With this sign a positive discount lowers the price: 10 on 100 gives 90.
        ApplConfig.SegnoSconto = -1;
        // The decimals in force are read before they are overwritten below, otherwise the
        // destructor would restore the test's own values.
        DecPrezzo = Formati().GetDecimali(fnPrezzoIT);
        DecQuantita = Formati().GetDecimali(fnQuantita);
        Formati().SetDecimali(fnPrezzoIT, 4);
        Formati().SetDecimali(fnQuantita, 3);
        // A single accounting year is loaded, wide enough, from 2020 to 2030, to contain the dates
        // used in these tests. The count must agree with the entries filled in.
        DatiProtCont[0] = {};
        DatiProtCont[0].Esercizio = 2026;
        DatiProtCont[0].DataInizio = G(2020, 1, 1);
        DatiProtCont[0].DataFine = G(2030, 12, 31);
        DatiProtCont[0].IdDivisa = QStringLiteral("EUR");
        NumDatiProtCont = 1;
        // The registry keeps a pointer to a member of this fixture, so it must be cleared before
        // the member is destroyed.
        InstallaServiziRegistri(&Registri);
        // The unload price date of type 1 is expected to be this day, whatever date is passed.
        UtenteCorrente().Data = G(2026, 3, 10);
    }
    // This body runs before the members are destroyed, so the services are detached while Registri
    // still exists.
    ~PrezziMagazzino() override
    {
        DatiProtCont[0] = {};
        NumDatiProtCont = 0;
        InstallaServiziRegistri(nullptr);
        Formati().SetDecimali(fnPrezzoIT, DecPrezzo);
        Formati().SetDecimali(fnQuantita, DecQuantita);
        ApplConfig = TApplConfig();
        // Some tests switch this on and leave it so; without the reset, later averages would leave
        // out the opening stock.
        FlCausaleRimInizCarico = false;
    }
    // The messages shown since the last call, plain or through the message box, with their kind.
    QString Messaggi()
    {
        QString r = DittaMagazzino::Messaggi();
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r += (r.isEmpty() ? QString() : QStringLiteral("\n")) +
                 (m.tipo == TTipoMessaggio::Informazione ? QStringLiteral("I:") : QStringLiteral("A:")) +
                 m.testo;
        // Emptying the list lets each case of a table check its own messages; otherwise one
        // warning would reappear in all the following comparisons.
        Ui.MessaggiPersonalizzati.clear();
        return r;
    }
};

TEST_F(PrezziMagazzino, PrezzoDelMovimentoDaUnRigo)
{
    struct Caso {
        const char *nome;
        int scontiR, scontiT;
        // The cases point to rows declared in the test body, which outlive the table, so the same
        // head or row can serve several cases.
        RigaProva *testa, *rigo;
        bool scorporo, inDivisa;
        double prezzo;
        const char *messaggio;
    };
    // The second discount of 50 is there to be ignored: with one head discount in use only the 10
    // counts, and then the payment discount of 2.
    RigaProva euro{{"IdDivisa", QStringLiteral("EUR")},
                   {"Cambio", 1.0},
                   {"Sconto1", 10.0},
                   {"Sconto2", 50.0},
                   {"ScontoPagamento", 2.0}};
    RigaProva senzaSconti{{"IdDivisa", QStringLiteral("EUR")}, {"Cambio", 1.0}};
    // The rate is in dollars per euro, so the conversion divides: 10.1234 / 1.08 = 9.37352, which
    // becomes 9.3735 at four decimals.
    RigaProva dollari{{"IdDivisa", QStringLiteral("USD")},
                      {"Cambio", 1.08},
                      {"DataCambio", QDateTimeDaData(G(2026, 3, 2))}};
    RigaProva ignota{{"IdDivisa", QStringLiteral("XYZ")}, {"Cambio", 1.0}};
    // With two discounts in use 100 becomes 90 and then 81. When seven are configured the third
    // applies as well, and halves it to 40.5.
    RigaProva treSconti{{"IdProdotto", QStringLiteral("VITE")},
                        {"Prezzo", 100.0},
                        {"Sconto1", 10.0},
                        {"Sconto2", 10.0},
                        {"Sconto3", 50.0},
                        {"FattConvProd", 1.0}};
    // The price refers to a unit of twelve pieces, so the movement price is 24 / 12 = 2.
    RigaProva perDodici{{"IdProdotto", QStringLiteral("VITE")}, {"Prezzo", 24.0}, {"FattConvProd", 12.0}};
    // There is no factor field here, and the price must stay 24 instead of being divided by zero.
    RigaProva senzaFattore{{"IdProdotto", QStringLiteral("VITE")}, {"Prezzo", 24.0}};
    // Taking out the 22% VAT gives 122 / 1.22 = 100, but only when the caller asks for it.
    RigaProva ivato{{"IdProdotto", QStringLiteral("VITE")},
                    {"Prezzo", 122.0},
                    {"FattConvProd", 1.0},
                    {"IdIva", QStringLiteral("22")}};
    // The code ZZ has no row among the VAT rates, so nothing can be taken out and the price stays
    // 122 without a warning.
    RigaProva ivaIgnota{
        {"IdProdotto", QStringLiteral("VITE")}, {"Prezzo", 122.0}, {"IdIva", QStringLiteral("ZZ")}};
    RigaProva senzaIva{{"IdProdotto", QStringLiteral("VITE")}, {"Prezzo", 122.0}, {"FattConvProd", 1.0}};
    RigaProva inDollari{{"IdProdotto", QStringLiteral("VITE")}, {"Prezzo", 10.1234}, {"FattConvProd", 1.0}};
    // The ordered quantity prevails over the other one: 100 / 3 less 10% is 30, where dividing by
    // 4 would have given 22.5.
    RigaProva lordoOrdinato{{"IdProdotto", QStringLiteral("ABITO")},
                            {"ImportoLordo", 100.0},
                            {"QuantitaOrd", 3.0},
                            {"Quantita", 4.0},
                            {"FattConvProd", 1.0},
                            {"Sconto1", 10.0}};
    // Without an ordered quantity field the division falls back on Quantita: 100 / 4 = 25.
    RigaProva lordo{{"IdProdotto", QStringLiteral("ABITO")}, {"ImportoLordo", 100.0}, {"Quantita", 4.0}};
    // A field that is present but zero does not trigger that fallback: the 4 is not used, the
    // price is 0 and the user is warned.
    RigaProva lordoNullo{{"IdProdotto", QStringLiteral("ABITO")},
                         {"ImportoLordo", 100.0},
                         {"QuantitaOrd", 0.0},
                         {"Quantita", 4.0}};
    RigaProva valore{{"IdProdotto", QStringLiteral("ABITO")},
                     {"Valore", 50.0},
                     {"Quantita", 4.0},
                     {"Sconto1", 10.0},
                     {"FattConvProd", 2.0},
                     {"Prezzo", 99.0}};
    // A zero quantity gives 0 here too, but silently, unlike the gross amount.
    RigaProva valoreNullo{{"IdProdotto", QStringLiteral("ABITO")}, {"Valore", 50.0}, {"Quantita", 0.0}};
    const Caso casi[] = {
        // The third row discount is beyond the two in use.
        {"tre sconti", 2, 0, &senzaSconti, &treSconti, false, true, 81, ""},
        // More in use than a row has: five at most.
        {"sette sconti", 7, 7, &senzaSconti, &treSconti, false, true, 40.5, ""},
        {"fattore 12", 0, 0, &senzaSconti, &perDodici, false, true, 2, ""},
        {"senza fattore", 0, 0, &senzaSconti, &senzaFattore, false, true, 24, ""},
        // One head discount in use, then the payment discount: 100 x 0.9 x 0.9 x 0.9 x 0.98, at two decimals.
        {"sconti di testa", 2, 1, &euro, &treSconti, false, true, 71.44, ""},
        {"iva scorporata", 0, 0, &senzaSconti, &ivato, true, true, 100, ""},
        {"iva non chiesta", 0, 0, &senzaSconti, &ivato, false, true, 122, ""},
        {"aliquota ignota", 0, 0, &senzaSconti, &ivaIgnota, true, true, 122, ""},
        {"rigo senza iva", 0, 0, &senzaSconti, &senzaIva, true, true, 122, ""},
        // Three decimals of the dollar's prices; in euro at the price format's four.
        {"in divisa", 0, 0, &dollari, &inDollari, false, true, 10.123, ""},
        {"in moneta di conto", 0, 0, &dollari, &inDollari, false, false, 9.3735, ""},
        {"divisa ignota", 0, 0, &ignota, &treSconti, false, true, 0, "A:Divisa <XYZ> non definita"},
        // The apparel product: the row's amount over the ordered quantity, then the discounts.
        {"importo lordo", 1, 0, &senzaSconti, &lordoOrdinato, false, true, 30, ""},
        {"importo lordo sulla quantità", 0, 0, &senzaSconti, &lordo, false, true, 25, ""},
        {"importo lordo a quantità 0", 0, 0, &senzaSconti, &lordoNullo, false, true, 0,
         "A:Quantità nulla: impossibile calcolare il prezzo del movimento del prodotto <ABITO>"},
        // Its value over the quantity, with neither discounts nor factor.
        {"valore", 2, 0, &senzaSconti, &valore, false, true, 12.5, ""},
        {"valore a quantità 0", 0, 0, &senzaSconti, &valoreNullo, false, true, 0, ""},
    };
    for (const Caso &c : casi) {
        // The numbers of discounts are global settings read during the calculation, so they are
        // set again for each case before the call.
        ApplConfig.NumScontiR = c.scontiR;
        ApplConfig.NumScontiT = c.scontiT;
        const double p = Modulo->CalcoloPrezzoMovMagazzino(&c.testa->Ds, &c.rigo->Ds, QStringLiteral("XX"),
                                                           c.scorporo, c.inDivisa);
        EXPECT_TRUE(std::isfinite(p)) << c.nome;
        EXPECT_NEAR(p, c.prezzo, 1e-9) << c.nome;
        // Cases with an empty text also check that nothing was shown.
        EXPECT_EQ(Messaggi(), QString::fromUtf8(c.messaggio)) << c.nome;
    }
}

TEST_F(PrezziMagazzino, SenzaRigoNessunPrezzo)
{
    RigaProva testa{{"IdDivisa", QStringLiteral("EUR")}};
    // A null row must be caught before its fields are read: the result is 0 with a warning.
    EXPECT_EQ(Modulo->CalcoloPrezzoMovMagazzino(&testa.Ds, nullptr, QString(), false, true), 0);
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Testata o riga del documento non disponibile per il calcolo del prezzo"));
}

TEST_F(PrezziMagazzino, PrezzoMedioConESenzaRimanenzaIniziale)
{
    // With no quantity at all the divisor is zero, and the method must return 0 rather than an
    // invalid number.
    EXPECT_EQ(Modulo->CalcolaPrezzoMedio(0, 0, 0, 0, 0, 0, 0, 0), 0);
    // Loads 10 for 100 and 5 for 80, opening stock 5 for 20: 200 / 20.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaPrezzoMedio(10, 100, 5, 80, 5, 20, 0, 0), 10);
    // Quantities loaded without a value weigh on the quantity only.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaPrezzoMedio(10, 100, 5, 80, 5, 20, 3, 2), 8);
    // Unrounded.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaPrezzoMedio(3, 10, 0, 0, 0, 0, 0, 0), 10.0 / 3);
    // The causal of the opening stock also loads purchases: it would count twice.
    FlCausaleRimInizCarico = true;
    // The 5 pieces worth 20 drop out of both sums: 180 / 15 = 12 instead of 200 / 20 = 10.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaPrezzoMedio(10, 100, 5, 80, 5, 20, 0, 0), 12);
    // Once the opening stock is left out nothing remains to divide by, so the price is 0 and not
    // 20 / 5 = 4.
    EXPECT_EQ(Modulo->CalcolaPrezzoMedio(0, 0, 0, 0, 5, 20, 0, 0), 0);
}

// Adds data for both sources of a load price. VITE and CAVO have balances, while DADO has only
// movements, so a price for DADO proves that the movements were read.
struct PrezziCarico : PrezziMagazzino {
    PrezziCarico()
    {
        // The flags decide what each causal feeds: CA the purchases and the last load, RI the
        // opening stock alone. The prices of CAVO differ on purpose, 2.00 for the product and 2.5
        // for lot L1, to show which balance was used.
        Esegui(QStringLiteral(R"(
UPDATE CausaliMagaz SET FlPrezzoUltCar = 1, FlAcquistiQta = 1, FlAcquistiVal = 1, FlDataUltCarico = 1 WHERE IdCausale = 'CA';
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlRIQuantita, FlRIValore) VALUES ('RI', 'Rimanenza iniziale', 1, 1);
INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, Esercizio, PrezzoUltCar, DataUltCarico, AcquistiQta, AcquistiVal,
    RIQuantita, RIValore) VALUES
('VITE', 1, 2025, 1.10, '2025-11-10 00:00:00', 100, 110, 0, 0),
('VITE', 1, 2026, 1.30, '2026-02-10 00:00:00', 50, 60, 50, 50),
('VITE', 2, 2026, 1.25, '2026-03-01 00:00:00', 10, 12.5, 0, 0),
('CAVO', 1, 2026, 2.00, '2026-01-05 00:00:00', 10, 20, 0, 0);
INSERT INTO LottiSaldi (IdProdotto, IdLotto, Esercizio, IdMagazzino, PrezzoUltCarico, DataUltCarico, QtaCarico,
    ProgrCaricoVal) VALUES ('CAVO', 'L1', 2026, 1, 2.5, '2026-01-20 00:00:00', 4, 12);
INSERT INTO EsistenzeProgetti (IdProgetto, IdProdotto, Esercizio, IdMagazzino, PrezzoMedio) VALUES
('APERTO', 'VITE', 2025, 1, 1.7);
INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, IdCausale, IdProdotto, IdMagazzino1, DataMovimento,
    Quantita, Valore, PrezzoMov) VALUES
(1, 2026, 1, 'CA', 'DADO', 1, '2026-01-10 00:00:00', 10, 12, 1.2),
(2, 2026, 2, 'CA', 'DADO', 1, '2026-02-15 00:00:00', 10, 14, 1.4),
(3, 2026, 3, 'CA', 'DADO', 1, '2026-04-01 00:00:00', 10, 20, 2.0),
(4, 2026, 4, 'RI', 'DADO', 1, '2026-01-01 00:00:00', 20, 10, 0.5),
(5, 2026, 5, 'SV', 'DADO', 1, '2026-02-20 00:00:00', 7, 70, 10);
)"));
    }
    // The request is initialised first, because doing it after the assignments would wipe them.
    // What is not set here keeps its default: earlier years allowed, amounts in euro, balances
    // instead of movements.
    TXParamCalcoloPrezzoCarico Richiesta(const char *prodotto, int tipo, TDateTime data, int esercizio = 2026)
    {
        TXParamCalcoloPrezzoCarico p;
        p.Inizializza();
        p.IdProdotto = QString::fromUtf8(prodotto);
        p.TipoPrezzo = tipo;
        p.DataTest = data;
        p.Esercizio = esercizio;
        return p;
    }
};

TEST_F(PrezziCarico, LaRichiestaInizializzata)
{
    // The fields are first given values other than the defaults, so the checks prove that they are
    // really reset.
    TXParamCalcoloPrezzoCarico p;
    p.IdProdotto = QStringLiteral("X");
    p.FlValoriPrec = false;
    p.FlRicMagazzino = 1;
    p.DataTest = 5;
    p.Inizializza();
    EXPECT_TRUE(p.IdProdotto.isEmpty());
    EXPECT_TRUE(p.FlValoriPrec);
    EXPECT_TRUE(p.FlEuro);
    EXPECT_EQ(p.FlRicMagazzino, 0);
    EXPECT_EQ(p.DataTest, 0);
}

TEST_F(PrezziCarico, UltimoPrezzoEMediaDaiSaldi)
{
    struct Caso {
        const char *nome;
        TXParamCalcoloPrezzoCarico p;
        double prezzo;
        TDateTime data;
    };
    // The request is taken by value, changed and returned, so a case can adjust one setting inside
    // the table.
    const auto con = [](TXParamCalcoloPrezzoCarico p, auto f) {
        f(p);
        return p;
    };
    // On 20 February the load of 1 March in warehouse 2 is still to come, so warehouse 1 gives
    // 1.30; by 5 March the newer 1.25 wins. On 15 January both loads of 2026 lie ahead, and the
    // search goes back to 1.10 of 2025 unless earlier years are excluded.
    const Caso casi[] = {
        {"ultimo carico alla data", Richiesta("VITE", 1, G(2026, 2, 20)), 1.30, G(2026, 2, 10)},
        {"ultimo carico più recente", Richiesta("VITE", 1, G(2026, 3, 5)), 1.25, G(2026, 3, 1)},
        {"nel magazzino", con(Richiesta("VITE", 1, G(2026, 3, 5)), [](auto &p) { p.IdMagazzino = 1; }), 1.30,
         G(2026, 2, 10)},
        {"dall'anno prima", Richiesta("VITE", 1, G(2026, 1, 15)), 1.10, G(2025, 11, 10)},
        {"solo nell'anno", con(Richiesta("VITE", 1, G(2026, 1, 15)), [](auto &p) { p.FlValoriPrec = false; }),
         0, 0},
        // The year of the date when none is given.
        {"anno della data", Richiesta("VITE", 1, G(2026, 2, 20), 0), 1.30, G(2026, 2, 10)},
        // (60 + 50 + 12.5) / (50 + 50 + 10)
        {"media dell'anno", Richiesta("VITE", 2, G(2026, 3, 5)), 122.5 / 110, G(2026, 3, 1)},
        {"media nel magazzino", con(Richiesta("VITE", 2, G(2026, 3, 5)), [](auto &p) { p.IdMagazzino = 2; }),
         1.25, G(2026, 3, 1)},
        {"media senza carichi", con(Richiesta("VITE", 2, G(2026, 3, 5)), [](auto &p) { p.IdMagazzino = 9; }),
         0, 0},
        {"media del progetto",
         con(Richiesta("VITE", 2, G(2026, 3, 5)), [](auto &p) { p.IdProgetto = QStringLiteral("APERTO"); }),
         1.7, 0},
        // Without lot-level averages the lot is not passed: the product's price.
        {"lotto non gestito",
         con(Richiesta("CAVO", 1, G(2026, 3, 5)), [](auto &p) { p.IdLotto = QStringLiteral("L1"); }), 2.0,
         G(2026, 1, 5)},
        // From the movements up to the date: the load of 15/02, and (12 + 14 + 10) / (10 + 10 + 20)
        // with the opening stock; the unload and the load after the date do not count.
        {"ultimo dai movimenti",
         con(Richiesta("DADO", 1, G(2026, 3, 1)), [](auto &p) { p.FlRicMagazzino = 1; }), 1.4,
         G(2026, 2, 15)},
        {"media dai movimenti",
         con(Richiesta("DADO", 2, G(2026, 3, 1)), [](auto &p) { p.FlRicMagazzino = 1; }), 36.0 / 40,
         G(2026, 2, 15)},
        {"altro tipo", Richiesta("VITE", 3, G(2026, 3, 5)), 0, 0},
        {"prodotto ignoto", Richiesta("NESSUNO", 1, G(2026, 3, 5)), 0, 0},
    };
    for (const Caso &c : casi) {
        EXPECT_NEAR(Modulo->CalcoloPrezzoCarico(c.p), c.prezzo, 1e-9) << c.nome;
        // The date is computed with its own fixed flags, so it can be compared only where the
        // request does not change them.
        if (!c.p.FlRicMagazzino && c.p.FlValoriPrec)
            EXPECT_EQ(Modulo->CalcoloDataPrezzoCarico(c.p), c.data) << c.nome;
    }
    // Unknown products, unknown types and empty warehouses gave 0 above without any message.
    EXPECT_EQ(Messaggi(), QString());

    // Lot-level averages: the lot's own balance.
    Esegui(QStringLiteral(
        "UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlGesCMULot=1' WHERE Modulo = 'SLOT'"));
    // The same request gave 2.0 while the option was off; now the lot's own row supplies 2.5.
    TXParamCalcoloPrezzoCarico lotto = Richiesta("CAVO", 1, G(2026, 3, 5));
    lotto.IdLotto = QStringLiteral("L1");
    EXPECT_DOUBLE_EQ(Modulo->CalcoloPrezzoCarico(lotto), 2.5);
    lotto.TipoPrezzo = 2;
    // The average of the lot is its loaded value over its loaded quantity: 12 / 4 = 3.
    EXPECT_DOUBLE_EQ(Modulo->CalcoloPrezzoCarico(lotto), 3);

    // The opening stock left out when its causal also loads purchases.
    FlCausaleRimInizCarico = true;
    // The opening 50 pieces worth 50 are gone from both sums: (60 + 12.5) / (50 + 10).
    EXPECT_NEAR(Modulo->CalcoloPrezzoCarico(Richiesta("VITE", 2, G(2026, 3, 5))), 72.5 / 60, 1e-9);
    TXParamCalcoloPrezzoCarico mov = Richiesta("DADO", 2, G(2026, 3, 1));
    mov.FlRicMagazzino = 1;
    // The same rule holds for the movements: without the 20 pieces worth 10 of RI, (12 + 14) / (10
    // + 10) remains.
    EXPECT_NEAR(Modulo->CalcoloPrezzoCarico(mov), 26.0 / 20, 1e-9);
}

// The date is asked with the flags fixed: earlier years and euro, never recomputed.
TEST_F(PrezziCarico, LaDataIgnoraIFlagDellaRichiesta)
{
    // Both loads of 2026 come after this date. The price, confined to the year, is 0, while the
    // date is still found in 2025.
    TXParamCalcoloPrezzoCarico p = Richiesta("VITE", 1, G(2026, 1, 15));
    p.FlValoriPrec = false;
    p.FlEuro = false;
    EXPECT_EQ(Modulo->CalcoloPrezzoCarico(p), 0);
    EXPECT_EQ(Modulo->CalcoloDataPrezzoCarico(p), G(2025, 11, 10));
    p = Richiesta("DADO", 1, G(2026, 3, 1));
    p.FlRicMagazzino = 1;
    EXPECT_DOUBLE_EQ(Modulo->CalcoloPrezzoCarico(p), 1.4);
    // No balance row of DADO: the date from the balances is none.
    EXPECT_EQ(Modulo->CalcoloDataPrezzoCarico(p), 0);
}

TEST_F(PrezziCarico, UnErroreDellaProceduraDaZeroEUnAvviso)
{
    // Removing the procedure makes both calls fail at the same point, and each must answer 0 and
    // warn once, hence the count of two below.
    RimuoviProceduraSQLite(QStringLiteral("spCalcoloPrezzoCarico"));
    EXPECT_EQ(Modulo->CalcoloPrezzoCarico(Richiesta("VITE", 1, G(2026, 3, 5))), 0);
    EXPECT_EQ(Modulo->CalcoloDataPrezzoCarico(Richiesta("VITE", 1, G(2026, 3, 5))), 0);
    const QString m = Messaggi();
    EXPECT_EQ(m.count(QStringLiteral("A:La stored procedure \"spCalcoloPrezzoCarico\" non è disponibile")), 2)
        << m.toStdString();
    // The registration is not tied to the fixture, so it is put back here; the price of 1.25 shows
    // that it works again.
    RegistraPrezziMagazzinoSQLite();
    EXPECT_DOUBLE_EQ(Modulo->CalcoloPrezzoCarico(Richiesta("VITE", 1, G(2026, 3, 5))), 1.25);
    // A failing read inside the procedure is said the same way.
    Esegui(QStringLiteral("DROP TABLE EsistenzeArt"));
    EXPECT_EQ(Modulo->CalcoloPrezzoCarico(Richiesta("VITE", 2, G(2026, 3, 5))), 0);
    EXPECT_TRUE(Messaggi().startsWith(QStringLiteral("A:")));
}

// Adds unload balances over three years and three warehouses, with rows that a wrong filter would
// pick up.
struct PrezziScarico : PrezziMagazzino {
    PrezziScarico()
    {
        // Two rows are traps for the last price: warehouse 2 has a later date in 2025 but price 0,
        // and warehouse 9 has the newest date of all but is not a stock warehouse. The returns of
        // O'NEIL equal its sales, so its net quantity is zero, and its apostrophe tests the
        // quoting.
        Esegui(QStringLiteral(R"(
INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, Esercizio, VenditeQta, VenditeVal, ResiCliQta, ResiCliVal,
    DataUltScaric, PrezzoScarico) VALUES
('VITE', 1, 2024, 10, 40, 0, 0, '2024-12-01 00:00:00', 4),
('VITE', 1, 2025, 10, 30, 2, 6, '2025-10-01 00:00:00', 3),
('VITE', 2, 2025, 5, 20, 0, 0, '2025-12-20 00:00:00', 0),
('VITE', 2, 2026, 4, 20, 0, 0, '2026-02-01 00:00:00', 5),
('VITE', 9, 2026, 100, 1, 0, 0, '2026-03-01 00:00:00', 0.01),
('O''NEIL', 1, 2026, 3, 30, 3, 30, '2026-01-10 00:00:00', 10);
)"));
    }
};

TEST_F(PrezziScarico, PrezzoMedioDiVenditaEUltimoScarico)
{
    struct Caso {
        const char *nome;
        int tipo, daAnno, aAnno, daMag, aMag;
        const char *prodotto;
        TDateTime data;
        double prezzo;
    };
    // A year or warehouse limit of 0 leaves that side open. Returns are subtracted, so 2025 in
    // warehouse 1 counts 30 - 6 = 24 over 10 - 2 = 8 pieces, and from 2025 on the average is (24 +
    // 20 + 20) / (8 + 5 + 4). Up to 2024 the last price is 4, halved to 2 in euro.
    const Caso casi[] = {
        // 2024's 40 are 20 in euro; the non-stock warehouse never counts: (20 + 24 + 20 + 20) / 27.
        {"tutto", 1, 0, 0, 0, 0, "VITE", 0, 84.0 / 27},
        {"dal 2025", 1, 2025, 0, 0, 0, "VITE", 0, 64.0 / 17},
        {"fino al 2025", 1, 0, 2025, 0, 0, "VITE", 0, 64.0 / 23},
        {"magazzino 2", 1, 0, 0, 2, 0, "VITE", 0, 40.0 / 9},
        {"magazzino 1", 1, 0, 0, 0, 1, "VITE", 0, 44.0 / 18},
        {"vendite pari ai resi", 1, 0, 0, 0, 0, "O'NEIL", 0, 0},
        {"nessuna riga", 1, 0, 0, 0, 0, "NESSUNO", 0, 0},
        // The newest non-zero price of a stock warehouse on or before the date, in the years up to.
        {"ultimo", 2, 0, 2026, 0, 0, "VITE", G(2026, 3, 5), 5},
        {"ultimo a fine 2025", 2, 0, 2026, 0, 0, "VITE", G(2025, 12, 31), 3},
        {"ultimo fino al 2024", 2, 0, 2024, 0, 0, "VITE", G(2026, 3, 5), 2},
        {"ultimo senza righe", 2, 0, 2026, 0, 0, "VITE", G(2024, 1, 1), 0},
        {"altro tipo", 3, 0, 0, 0, 0, "VITE", G(2026, 3, 5), 0},
    };
    for (const Caso &c : casi)
        EXPECT_NEAR(Modulo->CalcolaPrezzoScarico(c.tipo, c.daAnno, c.aAnno, c.daMag, c.aMag,
                                                 QString::fromUtf8(c.prodotto), c.data, true),
                    c.prezzo, 1e-9)
            << c.nome;
    // Without euro the amounts stay as the years keep them.
    EXPECT_NEAR(Modulo->CalcolaPrezzoScarico(1, 0, 0, 0, 0, QStringLiteral("VITE"), 0, false), 104.0 / 27,
                1e-9);
    // Even the cases without rows or with a net quantity of zero end in 0 without a message.
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(PrezziScarico, UnErroreDaZeroInSilenzio)
{
    // With the table gone both kinds of price fail while reading; the caller gets 0 and cannot
    // tell it from a product without unloads.
    Esegui(QStringLiteral("DROP TABLE EsistenzeArt"));
    EXPECT_EQ(Modulo->CalcolaPrezzoScarico(1, 0, 0, 0, 0, QStringLiteral("VITE"), 0, true), 0);
    EXPECT_EQ(Modulo->CalcolaPrezzoScarico(2, 0, 2026, 0, 0, QStringLiteral("VITE"), G(2026, 3, 5), true), 0);
    EXPECT_EQ(Messaggi(), QString());
    // The date's error is said.
    EXPECT_EQ(Modulo->CalcoloDataPrezzoScarico(QString(), QString(), QStringLiteral("VITE"), QString(),
                                               G(2026, 3, 5), 2, 2026),
              0);
    EXPECT_TRUE(Messaggi().startsWith(QStringLiteral("A:")));
}

TEST_F(PrezziScarico, DataDelPrezzoDiScarico)
{
    const auto data = [this](int tipo, TDateTime d, int esercizio) {
        return Modulo->CalcoloDataPrezzoScarico(QStringLiteral("X"), QStringLiteral("1"),
                                                QStringLiteral("VITE"), QStringLiteral("V"), d, tipo,
                                                esercizio);
    };
    // Type 1 is an average with no unload of its own to date, so the answer is the current user's
    // date, not the one passed.
    EXPECT_EQ(data(1, G(2025, 1, 1), 2025), G(2026, 3, 10));
    // The row of 1 March belongs to warehouse 9 and is skipped, leaving 1 February.
    EXPECT_EQ(data(2, G(2026, 3, 5), 2026), G(2026, 2, 1));
    // The unload of 20 December has price 0, so the date goes back to 1 October, the same row that
    // gives the price of 3.
    EXPECT_EQ(data(2, G(2025, 12, 31), 2025), G(2025, 10, 1));
    // No unload precedes this day, and the answer is the zero date.
    EXPECT_EQ(data(2, G(2024, 1, 1), 2026), 0);
    EXPECT_EQ(data(0, G(2026, 3, 5), 2026), 0);
    EXPECT_EQ(Messaggi(), QString());
}

} // namespace
