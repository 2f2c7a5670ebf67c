/*
 * Checks the row type cache, the loading of a document row from header and row datasets, and the
 * net price and value worked out from that row. The fixture builds a company database and a local
 * one in SQLite, then installs itself as the context through which the code under test finds its
 * query, lookup and databases. ApplConfig, the installed services and the cache are global, so
 * SetUp prepares them and TearDown puts them back. Expected amounts depend on the discount
 * settings, on the currency's decimals and on whether the product has quantity details.
 */
#include "context/righe_documento.h"

#include "base/errori.h"
#include "context/record_ditta.h"
#include "context/servizi_registri.h"
#include "data/azienda_prova.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "ui_scriptata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Stands in for the register services. A product counts as kept by detail when its code is in the
// list and the control asked for is type 1; another control type gets false.
class RegistriProva : public IServiziRegistri
{
  public:
    QStringList ProdottiADettaglio;
    bool MBASTestProdotto(int tipoCtrl, const QString &idProdotto) override
    {
        return tipoCtrl == 1 && ProdottiADettaglio.contains(idProdotto);
    }
};

// The fixture is its own IContestoRigheDoc: the four overrides below hand out its members, so what
// a test changes in them is what the code under test sees.
class RigheDocumento : public ::testing::Test, public IContestoRigheDoc
{
  protected:
    void SetUp() override
    {
        // Configuration rows with an empty IdCausale are the common ones, those with FV or XX
        // belong to one causal. Type 6 has both kinds, which shows which of them wins.
        // GestioneCampi of type 1 joins two names with CR LF, and the cache must split them into a
        // list.
        const QString file = CreaAziendaDiProva(dir, QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS TipiRigo (TipoRigo INTEGER NOT NULL PRIMARY KEY, DsTipoRigo VARCHAR(40));
INSERT INTO TipiRigo VALUES (1, 'Prodotto'), (2, 'Descrizione'), (3, 'Spesa'), (4, 'Omaggio'), (5, 'Non codificato'),
  (6, 'Prodotto bis');
CREATE TABLE IF NOT EXISTS TipiRigoCfg (FlTipoDocumento INTEGER, IdCausale VARCHAR(4), TipoRigo INTEGER, FlClasseRigo INTEGER,
  FlStampa INTEGER, FlEsportaOrd INTEGER, FlEsportaBol INTEGER, FlEsportaFat INTEGER, FlEsportaPak INTEGER,
  FlDistinta INTEGER, FlProdotto INTEGER, FlVociRecSpesa INTEGER, FlQuantita INTEGER, FlProvvigioni INTEGER,
  FlEscludiImporto INTEGER, BandaStampa INTEGER, TipoRigoD INTEGER, GestioneCampi TEXT);
INSERT INTO TipiRigoCfg VALUES (1, '', 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 'Prezzo' || char(13) || char(10) || 'Sconto1');
INSERT INTO TipiRigoCfg VALUES (1, '', 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 7, 0, NULL);
INSERT INTO TipiRigoCfg VALUES (1, '', 3, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, NULL);
INSERT INTO TipiRigoCfg VALUES (1, '', 4, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, NULL);
INSERT INTO TipiRigoCfg VALUES (1, '', 5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, NULL);
INSERT INTO TipiRigoCfg VALUES (1, '', 6, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, NULL);
INSERT INTO TipiRigoCfg VALUES (1, 'FV', 6, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 9, NULL);
INSERT INTO TipiRigoCfg VALUES (1, 'XX', 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO TipiRigoCfg VALUES (1, '', 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL);
CREATE TABLE Divise (IdDivisa VARCHAR(3) NOT NULL PRIMARY KEY, DecValore INTEGER, DecPrezzo INTEGER);
INSERT INTO Divise VALUES ('EUR', 2, 3), ('JPY', 0, 0);
CREATE TABLE DettQtaDoc (FlTipoDocumento INTEGER, KTestaDoc INTEGER, KRigoDoc INTEGER, Quantita DOUBLE PRECISION,
  QuantitaSpe DOUBLE PRECISION, QuantitaAnn DOUBLE PRECISION, QuantitaSal DOUBLE PRECISION, Prezzo DOUBLE PRECISION);
INSERT INTO DettQtaDoc VALUES (1, 5, 50, 2, 0, 0, 0, 10), (1, 5, 50, 3, 0, 0, 0, 20), (1, 5, 51, 9, 0, 0, 0, 99);
INSERT INTO DettQtaDoc VALUES (2, 6, 60, 10, 3, 1, 2, 10), (2, 6, 60, 5, 0, 0, 0, 20);
)"));
        azienda.SetDatabaseName(QStringLiteral("AziendaRighe"));
        azienda.SetTipoDataBase(tdbSQLite);
        azienda.Params().SetValues(QStringLiteral("Database"), file);
        azienda.Open();
        const QString fileLocale = dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(fileLocale, QStringLiteral(R"(
CREATE TABLE T_DETT (KRigoDoc INTEGER, Stato INTEGER, FlTipoDocumento INTEGER, KTestaDoc INTEGER,
  Quantita DOUBLE PRECISION, Prezzo DOUBLE PRECISION);
INSERT INTO T_DETT VALUES (50, 0, 1, 5, 1, 100), (50, 3, 1, 5, 1, 1000), (50, 2, 1, 5, 2, 10);
)"));
        locale.SetDatabaseName(QStringLiteral("LocaleRighe"));
        locale.SetTipoDataBase(tdbLocale);
        locale.Params().SetValues(QStringLiteral("Database"), fileLocale);
        locale.Open();
        qTipi.SetDatabase(&azienda);
        qTipi.UsaDizionario = false;
        // Counts the openings of the query, which is how the tests tell an answer from the cache
        // from one that cost a read.
        qTipi.AfterOpen = [this](TDataSet *) { ++letture; };
        lkDivise.SetDatabaseName(azienda.DatabaseName());
        lkDivise.SetTableName(QStringLiteral("Divise"));
        // Kept before the settings are changed, because ApplConfig is shared with the other tests
        // of the program.
        salvato = ApplConfig;
        ApplConfig.NumScontiR = 2;
        ApplConfig.NumScontiT = 2;
        ApplConfig.SegnoSconto = -1;
        ApplConfig.FlBaseSconti = 0;
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.DivisaLire = QStringLiteral("LIT");
        ApplConfig.FlMonetaConto = true;
        InstallaContestoRigheDoc(this);
        InstallaServiziRegistri(&registri);
    }
    void TearDown() override
    {
        // The installed pointers refer to this fixture and its members, so they are cleared before
        // the object goes away.
        InstallaContestoRigheDoc(nullptr);
        InstallaServiziRegistri(nullptr);
        // The cache outlives the fixture; left filled, it would break the test that expects no
        // answer before the initialisation.
        SvuotaCacheTipiRigoDoc();
        ApplConfig = salvato;
    }

    TXQuery &QTipiRigoDoc() override { return qTipi; }
    TDataSet *LkDivise() override { return &lkDivise; }
    TXDatabase *DatabaseAzienda() override { return &azienda; }
    TXDatabase *DatabaseLocale() override { return &locale; }

    // Builds a row of document type 1 in EUR, which has 3 price decimals in Divise. The product
    // code stays empty, so the value comes from the quantity and price given here until a test
    // sets a product kept by detail.
    TKRigoDoc Rigo(double quantita, double prezzo, double s1 = 0, double s2 = 0)
    {
        TKRigoDoc r;
        r.Quantita = quantita;
        r.Prezzo = prezzo;
        r.Sconto1R = s1;
        r.Sconto2R = s2;
        r.IdDivisa = QStringLiteral("EUR");
        r.FlTipoDocumento = 1;
        r.lkDivise = &lkDivise;
        return r;
    }

    UiScriptata ui;
    QTemporaryDir dir;
    TXDatabase azienda, locale;
    TXQuery qTipi;
    TXlkTable lkDivise;
    RegistriProva registri;
    TApplConfig salvato;
    int letture = 0;
};

} // namespace

TEST_F(RigheDocumento, CacheDeiTipiRigo)
{
    QString lista;
    // No cache before the company initialisation.
    EXPECT_EQ(LeggiTipoRigoDoc(1, QString(), 1), nullptr);
    EXPECT_EQ(TipoRigoProdotto(1, QString(), lista), -1);
    EXPECT_EQ(letture, 0);

    InizializzaCacheTipiRigoDoc();
    PTipoRigoDoc t = LeggiTipoRigoDoc(1, QStringLiteral("FV"), 1);  // no own entry: the common one
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IdCausale.isEmpty());
    EXPECT_EQ(t->FlTipoDocumento, 1);
    EXPECT_TRUE(t->FlProdotto && t->FlTrattaQta && t->FlProvvigioni && t->FlEsportaFat && t->FlStampa);
    EXPECT_FALSE(t->FlEsclusioneValore || t->FlDistinta);
    EXPECT_EQ(t->BandaStampa, 1);  // none configured: the row type
    EXPECT_EQ(t->GestioneCampi, (QStringList{QStringLiteral("Prezzo"), QStringLiteral("Sconto1")}));
    EXPECT_EQ(LeggiTipoRigoDoc(1, QString(), 2)->BandaStampa, 7);
    EXPECT_TRUE(LeggiTipoRigoDoc(1, QString(), 2)->FlEsclusioneValore);
    // The causal is matched without regard to case: fv finds the FV row with TipoRigoD 9, while AB
    // has no row and falls back on the common one with 0.
    EXPECT_EQ(LeggiTipoRigoDoc(1, QStringLiteral("fv"), 6)->TipoRigoD, 9);
    EXPECT_EQ(LeggiTipoRigoDoc(1, QStringLiteral("AB"), 6)->TipoRigoD, 0);
    EXPECT_EQ(LeggiTipoRigoDoc(1, QString(), 8), nullptr);
    // Several causals and row types of document type 1 have cost a single read, so one read serves
    // the whole document type.
    EXPECT_EQ(letture, 1);

    // The result is the first number of the list. Type 4 also has FlProdotto set, but its
    // FlClasseRigo is 1 and it is found as Omaggio, not among the products 1 and 6. Causal XX has
    // a row of its own, of class 5; as that is not descriptive, the search goes on to the common
    // rows and gives 2.
    const struct {
        int (*lookup)(int, const QString &, QString &);
        const char *causale;
        int atteso;
        const char *lista;
    } casi[] = {
        {TipoRigoProdotto, "", 1, "1, 6"},
        {TipoRigoProdotto, "FV", 6, "6"},  // the causal's group first
        {TipoRigoProdotto, "fv", 6, "6"},
        {TipoRigoDescrittivo, "FV", 2, "2"},
        {TipoRigoVoceSpesa, "", 3, "3"},
        {TipoRigoOmaggio, "", 4, "4"},
        {TipoRigoNonCodificato, "", 5, "5"},
        {TipoRigoDescrittivo, "XX", 2, "2"},
    };
    for (const auto &c : casi) {
        // Preset with other text to prove that the lookup replaces the list and does not append to
        // it.
        lista = QStringLiteral("prima");
        EXPECT_EQ(c.lookup(1, QLatin1String(c.causale), lista), c.atteso) << c.causale << ' ' << c.atteso;
        EXPECT_EQ(lista, QLatin1String(c.lista));
    }
    EXPECT_EQ(letture, 1);

    // A type without rows is not kept: every use reads it again.
    EXPECT_EQ(TipoRigoProdotto(2, QString(), lista), -1);
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_EQ(LeggiTipoRigoDoc(2, QString(), 1), nullptr);
    EXPECT_EQ(letture, 3);

    // A failed read is shown and keeps nothing; the next company starts from an empty cache.
    azienda.Esegui(QStringLiteral("DROP TABLE TipiRigoCfg"));
    // Document type 4 has not been asked for yet, so this call has to read the dropped table.
    EXPECT_EQ(LeggiTipoRigoDoc(4, QString(), 1), nullptr);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
    EXPECT_TRUE(ui.Messaggi[0].testo.contains(QLatin1String("TipiRigoCfg"))) << ui.Messaggi[0].testo.toStdString();
    // Type 1 still answers without its table because its rows were cached earlier. Once the cache
    // is initialised again, the same request has to read, fails and gives null.
    EXPECT_NE(LeggiTipoRigoDoc(1, QString(), 1), nullptr);
    InizializzaCacheTipiRigoDoc();
    EXPECT_EQ(LeggiTipoRigoDoc(1, QString(), 1), nullptr);
}

TEST_F(RigheDocumento, CaricaRigoDoc)
{
    TXCustomClientDataSet testa, riga;
    for (const char *c : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5", "Cambio", "ScontoPagamento",
                          "DataDocumento", "DataMovimento"})
        testa.FieldDefs.Add(QLatin1String(c), ftFloat);
    testa.FieldDefs.Add(QStringLiteral("IdDivisa"), ftWideString, 3);
    for (const char *c : {"Prezzo", "Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5", "Quantita", "QuantitaOrd",
                          "PrezzoMov"})
        riga.FieldDefs.Add(QLatin1String(c), ftFloat);
    for (const char *c : {"KOrdiniCliT", "KOrdiniCliR", "KMovMag"})
        riga.FieldDefs.Add(QLatin1String(c), ftInteger);
    riga.FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 20);
    testa.CreateDataSet();
    riga.CreateDataSet();
    // Values go in by position, in the order the fields were defined. Quantita 7 and QuantitaOrd 8
    // differ, as do the two dates and the three keys, so a field taken from the wrong place is
    // noticed.
    testa.AppendRecord({5, 0, 0, 0, 0, 1.5, 2, 45000.0, 45001.0, QStringLiteral("USD")});
    riga.AppendRecord({10, 1, 2, 3, 4, 5, 7, 8, 12.5, 100, 200, 300, QStringLiteral("P1")});

    TKRigoDoc r;
    ASSERT_TRUE(CaricaRigoDoc(2, testa, riga, r));
    EXPECT_EQ(r.FlTipoDocumento, 2);
    EXPECT_EQ(r.Quantita, 8);  // orders read the ordered quantity
    EXPECT_EQ(r.Prezzo, 10);
    EXPECT_EQ(r.Sconto5R, 5);
    EXPECT_EQ(r.Sconto1T, 5);
    EXPECT_EQ(r.ScontoPag, 2);
    EXPECT_EQ(r.Data, 45000);
    EXPECT_EQ(r.KTesta, 100);
    EXPECT_EQ(r.KRigo, 200);
    EXPECT_EQ(r.IdDivisa, QStringLiteral("USD"));
    EXPECT_EQ(r.Cambio, 1.5);
    EXPECT_EQ(r.IdProdotto, QStringLiteral("P1"));
    EXPECT_EQ(r.lkDivise, &lkDivise);
    // With -1 the price decimals are left to the currency; a number set here would take their
    // place.
    EXPECT_EQ(r.DecPrezzo, -1);

    // A movement: its own date, no payment discount; a price of 0 takes the movement's in the
    // accounting currency.
    riga.Edit();
    // One ten-millionth counts as 0: the test for a missing price works with a tolerance, not with
    // an exact comparison.
    riga.FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(0.0000001);
    riga.Post();
    ASSERT_TRUE(CaricaRigoDoc(99, testa, riga, r));
    EXPECT_EQ(r.Data, 45001);
    EXPECT_EQ(r.ScontoPag, 0);
    EXPECT_EQ(r.Quantita, 7);
    EXPECT_EQ(r.KTesta, 0);
    EXPECT_EQ(r.KRigo, 300);
    EXPECT_EQ(r.Prezzo, 12.5);
    // The header's USD and 1.5 no longer apply, since the price put in place of the missing one is
    // in EUR at a rate of 1.
    EXPECT_EQ(r.IdDivisa, QStringLiteral("EUR"));
    EXPECT_EQ(r.Cambio, 1);

    // The rows of an invoice have no such keys here.
    EXPECT_FALSE(CaricaRigoDoc(1, testa, riga, r));
}

TEST_F(RigheDocumento, PrezzoNettoEValoreDelRigo)
{
    // Discounts compound; SegnoSconto -1 makes them reduce.
    TKRigoDoc r = Rigo(1, 100, 10, 10);
    // 100 less 10% is 90, less 10% again is 81; adding the two discounts up would give 80.
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(r, 2, false, QString(), false, false, false, false), 81);

    r = Rigo(3, 10.555, 10);
    r.Sconto1T = 10;
    r.ScontoPag = 2;
    // The number modo tells how far the discounts go: 1 stops at quantity by price, 2 takes off
    // the row's discounts, 3 also the header's and the payment one; 0 and 7 give 0. With
    // prezzoValore the quantity is left out, so 10.555 is valued as 10.56 and not as 31.67.
    const struct {
        int modo;
        bool prezzoValore;
        bool base;
        double atteso;
    } casi[] = {
        {1, false, false, 31.67},  // 31.665
        {2, false, false, 28.5},   // 31.665 - 3.1665 = 28.4985
        {3, false, false, 25.14},  // 28.4985 - 2.84985 = 25.64865, less 2% = 25.136...
        {4, false, false, 31.67},
        {7, false, false, 0},
        {0, false, false, 0},
        {1, true, false, 10.56},
        {2, true, false, 9.5},
        // On the unit price: 10.555 less 10% is 9.4995, rounded to the price's 3 decimals 9.5.
        {2, false, true, 28.5},
        {2, true, true, 9.5},
        {3, false, true, 25.14},
    };
    const int decimaliValore = Formati().GetDecimali(fnValoreIT);
    // The expected figures have two decimals. The setting is shared, so the former number is put
    // back after the loop.
    Formati().SetDecimali(fnValoreIT, 2);
    for (const auto &c : casi) {
        ApplConfig.FlBaseSconti = c.base ? 1 : 0;
        EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(r, c.modo, c.prezzoValore, QString(), false, false, false, false), c.atteso)
            << c.modo << ' ' << c.prezzoValore << ' ' << c.base;
    }
    Formati().SetDecimali(fnValoreIT, decimaliValore);
    ApplConfig.FlBaseSconti = 0;
    // With 1 the net price stops at the row's discounts, 10.555 less 10% = 9.4995, or 9.5 at the 3
    // decimals of EUR. With 0 it goes on through the header and payment discounts.
    EXPECT_DOUBLE_EQ(PrezzoNettoRigoDoc(r, 1), 9.5);
    EXPECT_DOUBLE_EQ(PrezzoNettoRigoDoc(r, 0), 8.379);  // 9.4995 * 0.9 * 0.98 = 8.37855...
    r.DecPrezzo = 1;
    EXPECT_DOUBLE_EQ(PrezzoNettoRigoDoc(r, 1), 9.5);
    r.DecPrezzo = -1;
    r.IdDivisa = QStringLiteral("JPY");
    // JPY has no decimals for prices or values: 9.4995 becomes 9, and 3 x 10.555 = 31.665 becomes
    // 32.
    EXPECT_DOUBLE_EQ(PrezzoNettoRigoDoc(r, 1), 9);
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(r, 1, false, QString(), false, false, false, false), 32);
    r.IdDivisa = QStringLiteral("ZZZ");  // unknown: 6 decimals
    EXPECT_DOUBLE_EQ(PrezzoNettoRigoDoc(r, 1), 9.4995);

    // Rounding each discount on the row.
    TKRigoDoc a = Rigo(1, 10.005, 3.3333, 3.3333);
    // Unrounded, 10.005 goes to 9.6715 and then 9.3491, shown as 9.35. With the last flag the
    // discounts are rounded before they are taken off, 0.33 and 0.32, and the result is 9.36.
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(a, 2, false, QString(), false, false, false, false), 9.35);
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(a, 2, false, QString(), false, false, false, true), 9.36);
}

TEST_F(RigheDocumento, ValoreDaiDettagliQuantita)
{
    // Registering the code switches the calculation to the detail rows with the same document
    // type, header and row key. The row's own quantity and price, both 1 here, then no longer
    // count.
    registri.ProdottiADettaglio << QStringLiteral("TAGLIE");
    TKRigoDoc r = Rigo(1, 1, 10);
    r.IdProdotto = QStringLiteral("TAGLIE");
    r.KTesta = 5;
    r.KRigo = 50;
    // 2 x 10 + 3 x 20 = 80 from the company's details.
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(r, 1, false, QString(), false, false, false, false), 80);
    // The row's 10% discount applies to the total of the details: 80 less 8 is 72.
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(r, 2, false, QString(), false, false, false, false), 72);
    ApplConfig.FlBaseSconti = 1;
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(r, 1, false, QString(), false, false, false, false), 80);
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(r, 2, false, QString(), false, false, false, false), 72);
    // The local work table, by row: only the rows still open.
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(r, 1, false, QStringLiteral("T_DETT"), true, false, false, false), 120);
    ApplConfig.FlBaseSconti = 0;
    // Without the flag that row counts too, 120 + 1 x 1000 = 1120.
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(r, 1, false, QStringLiteral("T_DETT"), false, false, false, false), 1120);

    // Orders with the residual: (10 - 3 - 1 - 2) x 10 + 5 x 20 = 140.
    TKRigoDoc o = Rigo(1, 1);
    o.IdProdotto = QStringLiteral("TAGLIE");
    o.FlTipoDocumento = 2;
    o.KTesta = 6;
    o.KRigo = 60;
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(o, 1, false, QString(), false, true, false, false), 140);
    // Without the residual flag the ordered quantities count in full: 10 x 10 + 5 x 20 = 200.
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(o, 1, false, QString(), false, false, false, false), 200);
    ApplConfig.FlBaseSconti = 1;
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(o, 1, false, QString(), false, true, false, false), 140);

    // No details: the row's own quantity and price.
    o.KRigo = 61;
    o.Quantita = 4;
    o.Prezzo = 2.5;
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(o, 1, false, QString(), false, false, false, false), 10);
    ApplConfig.FlBaseSconti = 0;
    EXPECT_DOUBLE_EQ(CalcolaValoreRigoDoc(o, 1, false, QString(), false, false, false, false), 10);

    // A failed read is not a value of 0, and a table name is no SQL.
    EXPECT_THROW(CalcolaValoreRigoDoc(r, 1, false, QStringLiteral("T_DETT; DROP TABLE T_DETT"), false, false, false,
                                      false),
                 EXError);
    lkDivise.Close();  // an open reader keeps the tables from being dropped
    azienda.Esegui(QStringLiteral("DROP TABLE DettQtaDoc"));
    EXPECT_THROW(CalcolaValoreRigoDoc(r, 3, false, QString(), false, false, false, false), EXError);
    // An unknown mode gives 0 without reading the details, hence no exception although their table
    // is gone.
    EXPECT_EQ(CalcolaValoreRigoDoc(r, 9, false, QString(), false, false, false, false), 0);
    lkDivise.Close();
    azienda.Esegui(QStringLiteral("DROP TABLE Divise"));
    // Without a product code the details play no part; what is left to fail is reading the
    // decimals from Divise. An unknown currency falls back on 6 decimals, but a failed read must
    // throw.
    r.IdProdotto.clear();
    EXPECT_THROW(PrezzoNettoRigoDoc(r, 1), EXError);
}
