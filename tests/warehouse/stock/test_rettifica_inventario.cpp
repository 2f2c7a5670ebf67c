// Physical inventory adjustment: the tests play the inventory processing, handing counted lines one
// at a time with their own client tables and keeping the header's protocol and row count.
#include "matricole_nulle.h"
#include "ditta_movimenti.h"

#include "base/string_list.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "data/formati.h"

namespace
{

// Causals: RI a counted adjustment (stock by the quantity's sign) valued from the price list LIS,
// RN one that never values (class 1). VITE is kept by lot, CAVO by nothing; NOMAT has no serials.
const char *DatiInventario = R"(
UPDATE Articoli SET FlGesLotti = 1 WHERE IdProdotto = 'VITE';
INSERT INTO Articoli (IdProdotto, DsProdotto) VALUES ('NOMAT', 'Senza matricole');
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlClasse, FlTipoPrezzo, IdListino) VALUES
    ('RI', 'Rettifica inventario', 1, 0, 5, 'LIS'), ('RN', 'Rettifica non valorizzata', 1, 1, 5, 'LIS');
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30),
    DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 'Euro', 2, 2);
)";

// The registries' locations of the company and a price list that answers 2.5 with two discounts.
struct RegistriListino : SaldiMovimenti::RegistriUbicazioni {
    // Records each discount assignment, so a test can check that it happened once and with which
    // field prefix.
    QStringList Sconti;
    double Prezzo = 2.5;
    // The price is given only for list LIS asked with class 3 and search type 1. Any other request
    // gets 0, so a wrong lookup shows up as an unvalued row.
    void LeggiPrezzoSconti(const TXParamLeggiPrezzoListino &r, TDatiListino &d) override
    {
        d.Prezzo = r.IdListino == QLatin1String("LIS") && r.FlClasse == 3 && r.FlTipoRicerca == 1 ? Prezzo : 0;
        d.Sconto1 = 10;
        d.Sconto2 = 5;
    }
    // Writes the first two discounts into the fields named by the prefix plus 1 and 2. Prefix
    // Sconto with 10 and 5 fills Sconto1 and Sconto2 and logs Sconto10/5.
    void AssegnaSconti(TDataSet *DS, const QString &Prefisso, double s1, double s2, double, double, double,
                       bool) override
    {
        Sconti << QStringLiteral("%1%2/%3").arg(Prefisso).arg(s1).arg(s2);
        DS->FieldByName(Prefisso + QLatin1Char('1'))->SetAsFloat(s1);
        DS->FieldByName(Prefisso + QLatin1Char('2'))->SetAsFloat(s2);
    }
};

struct MatricoleInventario : TMatricoleNulle {
    // Product and serial of each state update, in call order.
    QStringList Stati;
    bool CheckProdottoMatricole(const QString &IdProdotto, TDateTime) override { return IdProdotto != "NOMAT"; }
    void AggiornaStatoMatricole(int, const QString &IdProdotto, const QString &IdMatricola, const QString &, int,
                                bool) override
    {
        Stati << IdProdotto + QLatin1Char(':') + IdMatricola;
    }
    // Causal RI loads.
    int CalcolaTipoMovimento(int, int, const QString &IdCausale) override { return IdCausale == "RI" ? 0 : 1; }
};

// Plays the caller of the adjustment across several counted lines. The client tables, Sezione and
// Protocollo live as long as the test, so each Conta continues from where the previous one
// stopped.
struct RettificaInventario : SaldiMovimenti {
    TXClientTable MovT, Det, Prot;
    RegistriListino Listino;
    // Member initialisers run before the constructor body, so this and the two decimal counts
    // below capture the global settings before they are changed. The destructor needs them to
    // restore the state for other tests.
    TApplConfig Prima = ApplConfig;
    // Passed to every call and updated by it: the rows written under the current header and that
    // header's protocol. Both at 0 mean no header yet.
    int Sezione = 0, Protocollo = 0;
    int DecPrezzo = Formati().GetDecimali(fnPrezzoIT);
    int DecValore = Formati().GetDecimali(fnValoreIT);

    RettificaInventario()
    {
        // The schemas come first because the test data that follows adds rows to existing tables.
        Esegui(LeggiSchema("/schema/cicli.sql") + QLatin1Char('\n') + LeggiSchema("/schema/matricole.sql") +
               QLatin1Char('\n') + LeggiSchema("/schema/costi_produzione.sql") + QLatin1Char('\n') +
               QString::fromUtf8(DatiInventario));
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.EsercizioEURO = 2002;
        ApplConfig.FlMonetaConto = true;
        ApplConfig.NumScontiR = 5;
        ApplConfig.SegnoSconto = -1;
        // Two decimals for prices and values are what the rounded amounts in the valuation tests
        // depend on.
        Formati().SetDecimali(fnPrezzoIT, 2);
        Formati().SetDecimali(fnValoreIT, 2);
        Listino.Db = &Db;
        InstallaServiziRegistri(&Listino);
        // Opens a client table on a condition that no row of the test data meets, so it starts
        // empty and fills only with what the adjustments write.
        auto apri = [this](TXClientTable &t, const char *tabella, const char *vuoto) {
            t.SetDBConnection(&Db);
            t.SetXTableName(QString::fromLatin1(tabella));
            t.SetXWhereVuoto(QString::fromLatin1(vuoto));
            t.Open();
        };
        apri(MovT, "MovMagazzinoT", "Esercizio = -1");
        apri(Det, "DettQtaDoc", "KDettQta = -1");
        apri(Prot, "ProtMagazzino", "Esercizio = -1");
    }
    ~RettificaInventario() override
    {
        ApplConfig = Prima;
        Formati().SetDecimali(fnPrezzoIT, DecPrezzo);
        Formati().SetDecimali(fnValoreIT, DecValore);
    }

    // Defaults describe a line of VITE without a lot. Tests name only the fields they change, and
    // designated initialisers must follow the declaration order, so a reordered field breaks the
    // callers.
    struct Riga {
        const char *Prodotto = "VITE";
        const char *Lotto = "";
        double Libro = 0, Contata = 0;
        const char *Causale = "RI";
        const char *Inventario = "INV1";
        bool IgnoraVal = false;
        TStringList *Matricole = nullptr;
    };
    // Hands over one counted line for warehouse 1 on 31 March 2026. The movement is the counted
    // quantity less the book one: 5 on the books and 7 counted give +2, 4 and 3 give -1.
    bool Conta(const Riga &r, bool dettAuto = false)
    {
        TParamMovRetInvFis p;
        p.IdInventario = QString::fromLatin1(r.Inventario);
        p.IdProdotto = QString::fromLatin1(r.Prodotto);
        p.Lotto = QString::fromLatin1(r.Lotto);
        p.Magazzino = 1;
        p.QtaMov = r.Libro;
        p.QtaFis = r.Contata;
        p.DataMov = G(2026, 3, 31);
        p.IdCausaleMov = QString::fromLatin1(r.Causale);
        p.Anno = 2026;
        p.FlIgnoraVal = r.IgnoraVal;
        // The fixture lends its own tables and keeps owning them. Passing the same ones each time
        // is what lets a later line join a row written by an earlier one.
        p.TRSMovMagazzino = &Mov;
        p.TRSMovMagazzinoT = &MovT;
        p.TRSDettQtaDoc = &Det;
        p.TRSProtMaga = &Prot;
        p.TRSEsistenze = &Esist;
        p.TRSLottiSaldi = &Lotti;
        p.ElencoMatricole = r.Matricole;
        return Modulo->CreaMovRettificaInvFisico(dettAuto, p, Sezione, Protocollo);
    }
    // Replaces the whole BMAG configuration, so only the options passed here are in force.
    void Opzione(const char *opzioni)
    {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'BMAG'; INSERT INTO Configurazioni (Modulo, "
                              "NumConfig, Opzioni) VALUES ('BMAG', '01', '%1')")
                   .arg(QLatin1String(opzioni)));
    }
};

TEST_F(RettificaInventario, QuantitaUgualiEProdottoSconosciuto)
{
    // Nothing to adjust counts as success: no movement is written and no header is started, so
    // Sezione stays 0.
    EXPECT_TRUE(Conta({.Libro = 4, .Contata = 4}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT( * ) FROM MovMagazzino")), QStringLiteral("0"));
    EXPECT_EQ(Sezione, 0);
    EXPECT_FALSE(Conta({.Prodotto = "NESSUNO", .Contata = 1}));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Errore in generazione movimento magazzino: \nNESSUNO: Articolo non valido"));
}

TEST_F(RettificaInventario, LottiSulloStessoRigoOSuRigheDiverse)
{
    // Two lots of one product and one count reference gather on a single movement row. L1 gives 7
    // - 5 = 2 and L2 gives 3 - 4 = -1, so the row holds 1 and each lot keeps its own detail.
    ASSERT_TRUE(Conta({.Lotto = "L1", .Libro = 5, .Contata = 7}));
    ASSERT_TRUE(Conta({.Lotto = "L2", .Libro = 4, .Contata = 3}));
    EXPECT_EQ(Valori(QStringLiteral("SELECT COUNT( * ), SUM( Quantita ), MIN( NumOrdine ) FROM MovMagazzino")),
              QStringLiteral("1/1/1024"));
    EXPECT_EQ(Valori(QStringLiteral("SELECT GROUP_CONCAT( IdLotto || ':' || Quantita ) FROM DettQtaDoc WHERE "
                                    "FlTipoDocumento = 99")),
              QStringLiteral("L1:2.0,L2:-1.0"));
    EXPECT_EQ(Saldo("Esistenza"), QStringLiteral("1"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Esistenza FROM LottiSaldi WHERE IdLotto = 'L2'")), QStringLiteral("-1"));
    EXPECT_EQ(Valori(QStringLiteral("SELECT Protocollo, FlOrigine FROM MovMagazzinoT")), QStringLiteral("42/3"));

    // Another count reference gathers only with FlChDettInvGiac 0.
    Opzione("FlChDettInvGiac=1");
    ASSERT_TRUE(Conta({.Lotto = "L3", .Contata = 1, .Inventario = "INV2"}));
    // With 2 even a line with the first count reference and a lot already present gets a row of
    // its own.
    Opzione("FlChDettInvGiac=2");
    ASSERT_TRUE(Conta({.Lotto = "L1", .Contata = 1}));
    // One gathered row plus one for each option tried makes 3 rows; the details are 2 + 1 + 1 = 4,
    // and the stock is 1 + 1 + 1 = 3.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT( * ) FROM MovMagazzino")), QStringLiteral("3"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT( * ) FROM DettQtaDoc")), QStringLiteral("4"));
    EXPECT_EQ(Saldo("Esistenza"), QStringLiteral("3"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(RettificaInventario, CentoduesimaRigaNuovoProtocollo)
{
    // CAVO has no details to gather, so each count writes its own row. Order numbers go up by
    // 1024, and the 101st row gets 101 * 1024 = 103424. The next one opens protocol 43 and starts
    // again from 1024.
    for (int i = 0; i < 102; ++i)
        ASSERT_TRUE(Conta({.Prodotto = "CAVO", .Contata = double(i + 1)})) << i;
    EXPECT_EQ(Valori(QStringLiteral("SELECT COUNT( * ), MIN( NumOrdine ), MAX( NumOrdine ) FROM MovMagazzino WHERE "
                                    "Protocollo = 42")),
              QStringLiteral("101/1024/103424"));
    EXPECT_EQ(Valori(QStringLiteral("SELECT COUNT( * ), MIN( NumOrdine ) FROM MovMagazzino WHERE Protocollo = 43")),
              QStringLiteral("1/1024"));
    EXPECT_EQ(Valori(QStringLiteral("SELECT COUNT( * ), MIN( FlOrigine ) FROM MovMagazzinoT")), QStringLiteral("2/3"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = 2026")), QStringLiteral("43"));
    // The row count restarts with the new header, so it is 1 and not 102.
    EXPECT_EQ(Sezione, 1);
    EXPECT_EQ(Protocollo, 43);
}

TEST_F(RettificaInventario, Valorizzazione)
{
    // The discounts apply one after the other: 2.5 * 0.9 * 0.95 = 2.1375, rounded to 2.14. The
    // value uses the rounded price, 4 * 2.14 = 8.56; the unrounded one would give 8.55.
    ASSERT_TRUE(Conta({.Prodotto = "CAVO", .Contata = 4}));
    // The list's 2.5 with its discounts: 2.5 less 10% less 5%.
    EXPECT_EQ(Valori(QStringLiteral("SELECT Prezzo, Sconto1, Sconto2, PrezzoMov, Valore FROM MovMagazzino")),
              QStringLiteral("2.5/10/5/2.14/8.56"));
    EXPECT_EQ(Listino.Sconti, QStringList{QStringLiteral("Sconto10/5")});
    // Two separate ways to leave a row unvalued although the list has a price: the caller's flag,
    // and a causal of class 1.
    const struct {
        Riga R;
    } casi[] = {{{.Prodotto = "CAVO", .Contata = 4, .IgnoraVal = true}},
                {{.Prodotto = "CAVO", .Contata = 4, .Causale = "RN"}}};
    for (const auto &c : casi) {
        // The check below reads the table without a condition, so the earlier row has to go first.
        Esegui(QStringLiteral("DELETE FROM MovMagazzino"));
        ASSERT_TRUE(Conta(c.R));
        EXPECT_EQ(Valori(QStringLiteral("SELECT Prezzo, Valore FROM MovMagazzino")), QStringLiteral("0/0"));
    }
    // A price of 0 leaves the row unvalued.
    Listino.Prezzo = 0;
    Esegui(QStringLiteral("DELETE FROM MovMagazzino"));
    ASSERT_TRUE(Conta({.Prodotto = "CAVO", .Contata = 4}));
    EXPECT_EQ(Valori(QStringLiteral("SELECT Prezzo, Valore FROM MovMagazzino")), QStringLiteral("0/0"));
}

// Every price kind but a named list goes through the component valuation at the row's date and
// warehouse: CAVO has loads, a market cost and a sale price in warehouse 1; NOMAT only a standard cost.
TEST_F(RettificaInventario, ValorizzazionePerTipoDiPrezzo)
{
    // Every source has its own figure, so the result tells which one was used: last load 2,
    // average 30 / 10 = 3, market cost 4, sale price 5, standard cost 12. The 9s of warehouse 2
    // would show up if the warehouse were ignored.
    Esegui(QStringLiteral(R"(
UPDATE Articoli SET CostoStandard = 12, Prezzo = 5 WHERE IdProdotto = 'CAVO';
UPDATE Articoli SET CostoStandard = 12, Prezzo = 0 WHERE IdProdotto = 'NOMAT';
INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, Esercizio, PrezzoUltCar, DataUltCarico, AcquistiQta, AcquistiVal,
    CostoMercato) VALUES ('CAVO', 1, 2026, 2, '2026-01-05 00:00:00', 10, 30, 4),
    ('CAVO', 2, 2026, 9, '2026-01-06 00:00:00', 10, 90, 9);
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlClasse, FlTipoPrezzo) VALUES
    ('V1', 'Ultimo carico', 1, 0, 1), ('V2', 'Prezzo medio', 1, 0, 2), ('V3', 'Costo di mercato', 1, 0, 3),
    ('V4', 'Prezzo di vendita', 1, 0, 4), ('V5', 'Listino non indicato', 1, 0, 5), ('V6', 'Tipo ignoto', 1, 0, 6);
)"));
    // NOMAT has no stock row, so the last load and the market cost fall back on its standard cost,
    // 12 * 4 = 48. V5 asks for a list but names none and ends on the sale price; V6 has an unknown
    // kind and stays at 0.
    const struct {
        const char *Causale, *Prodotto;
        const char *Atteso; // Prezzo/PrezzoMov/Valore for 4 counted
    } casi[] = {
        {"V1", "CAVO", "2/2/8"},    {"V1", "NOMAT", "12/12/48"}, {"V2", "CAVO", "3/3/12"},
        {"V3", "CAVO", "4/4/16"},   {"V3", "NOMAT", "12/12/48"}, {"V4", "CAVO", "5/5/20"},
        {"V5", "CAVO", "5/5/20"},   {"V6", "CAVO", "0/0/0"},
    };
    for (const auto &c : casi) {
        Esegui(QStringLiteral("DELETE FROM MovMagazzino"));
        ASSERT_TRUE(Conta({.Prodotto = c.Prodotto, .Contata = 4, .Causale = c.Causale})) << c.Causale;
        EXPECT_EQ(Valori(QStringLiteral("SELECT Prezzo, PrezzoMov, Valore FROM MovMagazzino")),
                  QString::fromLatin1(c.Atteso))
            << c.Causale << " " << c.Prodotto;
    }
    // Even the unknown price kind passes without a message.
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(RettificaInventario, MatricoleContate)
{
    // Serial handling is switched on from 1 January 2026, which comes before the date of the
    // counted lines.
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SMAT', '01', "
                          "'FlGesMatricole=1\nDataInizioGestione=01/01/2026')"));
    MatricoleInventario matricole;
    InstallaServiziMatricole(&matricole);
    // The entries are serial=quantity. M2 has no readable quantity and is skipped, while M3's -1
    // is recorded as 1: the direction comes from the movement, not from the list.
    TStringList elenco(QStringList{QStringLiteral("M1=1"), QStringLiteral("M2=abc"), QStringLiteral("M3=-1")});
    // Serials on the row of a product without details; a negative adjustment of a loading causal
    // unloads them.
    ASSERT_TRUE(Conta({.Prodotto = "CAVO", .Libro = 5, .Contata = 3, .Matricole = &elenco}));
    // The key of the movement row is needed to check that the serials point to the row itself,
    // with 0 as the detail key.
    const int k = Valore(QStringLiteral("SELECT KMovMag FROM MovMagazzino")).toInt();
    EXPECT_EQ(Valori(QStringLiteral("SELECT GROUP_CONCAT( IdMatricola || ':' || Quantita || ':' || FlTipoMovimento || ':' "
                                    "|| KRigoDoc || ':' || KDettDoc ) FROM MATDettMatricole")),
              QStringLiteral("M1:1.0:-1:%1:0,M3:1.0:-1:%1:0").arg(k));
    // The state is updated once for each serial recorded, so M2 does not appear.
    EXPECT_EQ(matricole.Stati, (QStringList{QStringLiteral("CAVO:M1"), QStringLiteral("CAVO:M3")}));
    // With details the serials go on the detail; a product without serials records none.
    Esegui(QStringLiteral("DELETE FROM MATDettMatricole"));
    // VITE is kept by lot, so the row has a detail: the serials carry its lot and a detail key
    // above 0.
    ASSERT_TRUE(Conta({.Lotto = "L1", .Contata = 1, .Matricole = &elenco}));
    EXPECT_EQ(Valori(QStringLiteral("SELECT COUNT( * ), MIN( IdLotto ), MIN( KDettDoc ) > 0 FROM MATDettMatricole")),
              QStringLiteral("2/L1/1"));
    // The same list is passed, but the services say NOMAT has no serials. The line still succeeds
    // and the count stays at the 2 recorded for VITE.
    ASSERT_TRUE(Conta({.Prodotto = "NOMAT", .Contata = 1, .Matricole = &elenco})) << Messaggi().toStdString();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT( * ) FROM MATDettMatricole")), QStringLiteral("2"));
    // The installed pointer refers to a local of this test, so it must be withdrawn before that
    // object goes out of scope.
    InstallaServiziMatricole(nullptr);
}

} // namespace
