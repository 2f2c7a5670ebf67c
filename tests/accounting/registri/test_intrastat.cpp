// The Intrastat field management as plain functions over the configuration and a transaction
// type, then the module on a small company: the rule set by date, the transaction checks, the
// supplementary unit and the country code.
#include "ditta_intrastat_nam.h"

#include "accounting/registra_contabilita.h"
#include "context/servizi_contabilita.h"
#include "data/query.h"

#include <gtest/gtest.h>

using namespace DittaIntrastatNam;

namespace
{
std::string Testo(const TConfCampiIntra &c)
{
    return QStringLiteral(
               "Trasp %1 Reg %2 Massa %3 Trans %4 TransT %5 ValStat %6 Nom %7 IsoDes %8 IsoProv %9 ")
               .arg(c.FlModoTrasporto)
               .arg(c.FlRegime)
               .arg(c.FlMassa)
               .arg(c.FlTransazione)
               .arg(c.FlTransazioneT)
               .arg(c.FlValoreStat)
               .arg(c.FlNomenclatura)
               .arg(c.FlIsoDes)
               .arg(c.FlIsoProv)
               .toStdString() +
           QStringLiteral("Provv %1 Divisa %2 RifFatt %3 Erog %4 Incasso %5 IsoPag %6")
               .arg(c.FlProvv)
               .arg(c.FlImportoDivisa)
               .arg(c.FlRifFattura)
               .arg(c.FlModoErogazione)
               .arg(c.FlModoIncasso)
               .arg(c.FlIsoPagamento)
               .toStdString();
}

// Every key a value of its own where it can, so that a field read from the wrong key shows.
const TValoriIntra ConfigProva = {
    {"FlModoTrasportoCes", 1},     {"FlRegimeCes", 2},          {"FlMassaCes", 1},
    {"FlTransazioneCes", 1},       {"FlValoreStatCes", 2},      {"FlNomenclaturaCes", 1},
    {"FlPaeseDestCes", 1},         {"FlProvvOrigineCes", 2},    {"FlPaeseOrigCes", 1},
    {"FlModoTrasportoAcq", 2},     {"FlRegimeAcq", 1},          {"FlMassaAcq", 2},
    {"FlTransazioneAcq", 2},       {"FlValoreStatAcq", 1},      {"FlNomenclaturaAcq", 2},
    {"FlPaeseOrigAcq", 1},         {"FlPaeseProvAcq", 2},       {"FlProvvDestAcq", 1},
    {"FlImportoDivisaAcq", 2},     {"FlRifFatturaServRes", 1},  {"FlCodServizioServRes", 2},
    {"FlModErogazioneServRes", 1}, {"FlModIncassoServRes", 2},  {"FlPaesePagServRes", 1},
    {"FlRifFatturaServRic", 2},    {"FlCodServizioServRic", 1}, {"FlModErogazioneServRic", 2},
    {"FlModIncassoServRic", 1},    {"FlPaesePagServRic", 2},    {"FlImportoDivisaServRic", 1},
};

// Field order: Trasporto, Regime, Massa, Transazione, TransazioneT, ValoreStat, Nomenclatura,
// IsoDes, IsoProv, Provv, ImportoDivisa, RifFattura, ModoErogazione, ModoIncasso, IsoPagamento.
TConfCampiIntra Campi(std::initializer_list<int> v)
{
    TConfCampiIntra c;
    int *campi[] = {&c.FlModoTrasporto,  &c.FlRegime,      &c.FlMassa,         &c.FlTransazione,
                    &c.FlTransazioneT,   &c.FlValoreStat,  &c.FlNomenclatura,  &c.FlIsoDes,
                    &c.FlIsoProv,        &c.FlProvv,       &c.FlImportoDivisa, &c.FlRifFattura,
                    &c.FlModoErogazione, &c.FlModoIncasso, &c.FlIsoPagamento};
    int i = 0;
    for (int x : v)
        *campi[i++] = x;
    return c;
}
} // namespace

TEST(CampiIntra, BeniPerFlussoRegoleETipoTransazione)
{
    // A type that keeps the mass (-1), turns the regime off (0), asks the transaction as optional
    // and the country of origin off; a purchase type likewise on its own columns.
    const TValoriIntra tipoCes = {
        {"FlMassaCes", -1}, {"FlRegimeCes", 0}, {"FlTransazioneCes", 2}, {"FlPaeseOrigCes", 0}};
    const TValoriIntra tipoAcq = {
        {"FlImportoDivisaAcq", 0}, {"FlPaeseProvAcq", -1}, {"FlTransazioneAcq", 1}, {"FlRegimeCes", 0}};
    struct {
        bool cessioni, nuove;
        std::optional<TValoriIntra> tipo;
        TConfCampiIntra atteso;
    } casi[] = {
        // Before 2022 a sale has no country of origin, whatever the configuration says.
        {true, false, std::nullopt, Campi({1, 2, 1, 1, 0, 2, 1, 1, 0, 2, 0})},
        {true, true, std::nullopt, Campi({1, 2, 1, 0, 1, 2, 1, 1, 1, 2, 0})},
        {false, false, std::nullopt, Campi({2, 1, 2, 2, 0, 1, 2, 1, 2, 1, 2})},
        {false, true, std::nullopt, Campi({2, 1, 2, 0, 2, 1, 2, 1, 2, 1, 2})},
        {true, true, tipoCes, Campi({1, 0, 1, 0, 2, 2, 1, 1, 0, 2, 0})},
        // The country of origin's column counts only under the new rules.
        {true, false, TValoriIntra{{"FlPaeseOrigCes", 2}, {"FlTransazioneCes", 0}},
         Campi({1, 2, 1, 0, 0, 2, 1, 1, 0, 2, 0})},
        // A sales column never touches a purchase.
        {false, false, tipoAcq, Campi({2, 1, 2, 1, 0, 1, 2, 1, 2, 1, 0})},
        {false, true, tipoAcq, Campi({2, 1, 2, 0, 1, 1, 2, 1, 2, 1, 0})},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Testo(CampiIntraBeni(c.cessioni, c.nuove, ConfigProva, c.tipo)), Testo(c.atteso))
            << c.cessioni << c.nuove << c.tipo.has_value();
    // Without a configuration every field is off.
    EXPECT_EQ(Testo(CampiIntraBeni(true, true, {}, std::nullopt)), Testo(TConfCampiIntra()));
}

TEST(CampiIntra, ServiziSenzaCampiDeiBeni)
{
    EXPECT_EQ(Testo(CampiIntraServizi(true, ConfigProva)),
              Testo(Campi({0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 1, 2, 1})));
    EXPECT_EQ(Testo(CampiIntraServizi(false, ConfigProva)),
              Testo(Campi({0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 2, 2, 1, 2})));
}

TEST(CampiIntra, MassaNettaInUnitaSupplementare)
{
    struct {
        const char *um;
        int tipo;
        int tipoUM;
        double atteso;
    } casi[] = {
        // Quantity 10, net mass 4, tariff factor 3, product factor 2.
        {"KG", 0, 0, 12}, {"KG", 0, 1, 12}, {"KG", 1, 0, 30}, {"KG", 1, 1, 0.03},
        {"KG", 2, 0, 8},  {"KG", 2, 1, 8},  {"KG", 3, 0, 20}, {"KG", 3, 1, 0.02},
        {"KG", 4, 0, 0},  {"KG", -1, 0, 0}, {"", 3, 0, 0},
    };
    for (const auto &c : casi)
        EXPECT_DOUBLE_EQ(MassaNettaUMAlt(QLatin1String(c.um), c.tipo, 10, 4, 3, 2, c.tipoUM), c.atteso)
            << c.um << " " << c.tipo << " " << c.tipoUM;
    // Factors 0 and negative quantities give what the arithmetic gives, never a fault.
    EXPECT_DOUBLE_EQ(MassaNettaUMAlt(QStringLiteral("NR"), 3, 10, 4, 0, 0, 1), 0);
    EXPECT_DOUBLE_EQ(MassaNettaUMAlt(QStringLiteral("NR"), 3, -10, 4, 0, 2, 0), -20);
}

namespace
{
// Two rule sets that disagree on the transaction of type "1"/"A", and one obsolete of each kind.
constexpr const char *kTipi = R"(
INSERT INTO TipiTransazioni (IdTipoTransazione, DsTipoTransazione, FlTransazioneCes, FlMassaCes, FlMassaAcq)
  VALUES ('1', 'Acquisto o vendita', 2, 0, 0);
INSERT INTO IntraTipiTransazioniT (IdTipoTransazioneT, DsTipoTransazione, FlUtilizzo, FlTransazioneCes, FlMassaCes,
  FlPaeseOrigCes) VALUES ('1', 'Vecchia natura 1', 1, 1, -1, 0), ('A', 'Trasferimento di proprieta', 0, 2, 0, 2),
  ('K', 'Obsoleto', 1, -1, -1, -1);
INSERT INTO IntraTipiTransazioniD VALUES ('A', '1', 'Acquisto o vendita definitivi', 0), ('A', '2', 'Fornitura', 0),
  ('A', '3', 'Vecchio dettaglio', 1);
)";
const QString Bmin =
    QStringLiteral("FlTransazioneCes=1\nFlMassaCes=1\nFlPaeseOrigCes=1\nFlTransazioneAcq=1\n"
                   "FlMassaAcq=2\nFlRifFatturaServRes=1\nFlImportoDivisaServRic=1\nFlTipoUM=1");
} // namespace

TEST(Intrastat, RegoleDaDataEDaTabellaDelPeriodo)
{
    DittaIntraNam d{QLatin1String(kTipi)};
    d.Configura("BMIN", "01", Bmin);
    const auto campi = [&d](const char *tipo, int intra, int codice, TDateTime data) {
        TConfCampiIntra c;
        // Values left from a previous row must not survive.
        c.FlRifFattura = c.FlTransazioneT = c.FlImportoDivisa = 9;
        d.Min->ImpostaCampiIntra({QLatin1String(tipo), intra, codice, data}, c);
        return Testo(c);
    };
    const TDateTime fine2021 = EncodeDate(2021, 12, 31), inizio2022 = EncodeDate(2022, 1, 1);
    EXPECT_FALSE(d.Min->IsIntra2022(fine2021 + 0.99));
    EXPECT_TRUE(d.Min->IsIntra2022(inizio2022));
    // "1" before 2022 is the old table's (transaction optional, no mass); from 2022 the new table's,
    // whose row keeps the mass and moves the transaction to the first level.
    EXPECT_EQ(campi("1", 1, 0, fine2021), Testo(Campi({0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(campi("1", 1, 0, inizio2022), Testo(Campi({0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(campi("A", 1, 0, inizio2022), Testo(Campi({0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0})));
    // Codes of no type keep the configuration: lower case is not the code, a quote is only a code.
    for (const char *codice : {"", "99", "a", "A'--"})
        EXPECT_EQ(campi(codice, 1, 0, inizio2022), Testo(Campi({0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0}))) << codice;
    EXPECT_EQ(campi("A", 2, 0, inizio2022), Testo(Campi({0, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0})));
    // A service sale: every goods field and the currency amount off, whatever the type.
    EXPECT_EQ(campi("A", 1, 1, inizio2022), Testo(Campi({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0})));
    EXPECT_EQ(campi("", 2, 1, inizio2022), Testo(Campi({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0})));

    // A configured start moves the boundary.
    d.Configura("BMIN", "01", Bmin + QStringLiteral("\nDataIntra2022=01/07/2022"));
    EXPECT_FALSE(d.Min->IsIntra2022(EncodeDate(2022, 6, 30)));
    EXPECT_TRUE(d.Min->IsIntra2022(EncodeDate(2022, 7, 1)));
    EXPECT_EQ(campi("1", 1, 0, EncodeDate(2022, 6, 30)), Testo(Campi({0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0})));
}

TEST(Intrastat, ControlliTipoTransazioneEDettaglio)
{
    DittaIntraNam d{QLatin1String(kTipi)};
    struct {
        const char *tipo;
        int gestione;
        const char *errore;
    } tipi[] = {
        {"", 0, ""},
        {"", 2, ""},
        {"", 1, "Tipo transazione <> non valido"},
        {"99", 0, ""},
        {"99", 2, "Tipo transazione <99> non valido"},
        {"A'; DELETE FROM IntraTipiTransazioniT --", 1,
         "Tipo transazione <A'; DELETE FROM IntraTipiTransazioniT --> non valido"},
        {"A", 1, ""},
        {"a", 2, "Tipo transazione <a> non valido"},
        {"K", 1, "Tipo transazione <K> obsoleto non utilizzabile"},
        {"K", 0, ""},
    };
    for (const auto &c : tipi) {
        QString errore;
        try {
            d.Min->ValidaTipoTransazioneT(QLatin1String(c.tipo), c.gestione);
        } catch (const EXError &e) {
            errore = e.Message();
        }
        EXPECT_EQ(errore, QLatin1String(c.errore)) << c.tipo << " " << c.gestione;
    }
    struct {
        const char *tipo, *dettaglio;
        int gestione;
        const char *errore;
    } dettagli[] = {
        {"A", "1", 1, ""},
        {"A", "", 1, ""},
        {"A", "9", 0, ""},
        {"A", "9", 2, "Dettaglio <9> non valido per tipo transazione <A>"},
        {"K", "1", 1, "Dettaglio <1> non valido per tipo transazione <K>"},
        {"A", "3", 1, "Dettaglio tipo transazione <3> obsoleto non utilizzabile"},
    };
    for (const auto &c : dettagli) {
        QString errore;
        try {
            d.Min->ValidaTipoTransazioneD(QLatin1String(c.tipo), QLatin1String(c.dettaglio), c.gestione);
        } catch (const EXError &e) {
            errore = e.Message();
        }
        EXPECT_EQ(errore, QLatin1String(c.errore)) << c.tipo << " " << c.dettaglio;
    }
    EXPECT_EQ(d.Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM IntraTipiTransazioniT")).toInt(), 3);
}

TEST(Intrastat, UnitaSupplementarePaeseELookup)
{
    DittaIntraNam d{QLatin1String(kTipi)};
    // Quantity 10, product factor 2, conversion 3: grams with FlTipoUM 1.
    d.Configura("BMIN", "01", QStringLiteral("FlTipoUM=1"));
    EXPECT_DOUBLE_EQ(d.Min->CalcolaMassaNettaUMAlt(QStringLiteral("NR"), 3, 10, 0, 0, 2), 0.02);
    d.Configura("BMIN", "01", QStringLiteral("FlTipoUM=0"));
    EXPECT_DOUBLE_EQ(d.Min->CalcolaMassaNettaUMAlt(QStringLiteral("NR"), 3, 10, 0, 0, 2), 20);

    for (const auto &[da, a] : {std::pair{"EL", "GR"}, {"GR", "GR"}, {"DE", "DE"}, {"el", "el"}, {"", ""}})
        EXPECT_EQ(d.Min->ControllaPaeseOrigine(QLatin1String(da)), QLatin1String(a)) << da;

    EXPECT_NE(d.Min->Lookup(QStringLiteral("lkFrontespizi")), nullptr);
    EXPECT_EQ(d.Min->Lookup(QStringLiteral("lkIntraTipiTransazioniT")), nullptr);
    // The credit notes' query takes the caller's condition and starts from its base text again.
    d.Esegui(
        QStringLiteral("INSERT INTO MovIntraT (KMovIntraT, FlRettifica) VALUES (1, 0), (2, 1);"
                       "INSERT INTO MovIntraR (KMovIntraR, KMovIntraT) VALUES (10, 1), (20, 2), (21, 2);"));
    for (int giro = 0; giro < 2; ++giro) {
        TXQuery *q = d.Min->qControllaNC();
        q->AggiungiSQL(QStringLiteral("WHERE T.FlRettifica = 1"));
        q->Open();
        EXPECT_EQ(q->RecordCount(), 2);
        q->Close();
    }
}

// The other folders reach both modules made at start-up through the context's services.
TEST(Intrastat, ServiziDelContesto)
{
    RegistraClassiContabilita();
    DittaIntraNam d;
    ASSERT_NE(ServiziContabilita(), nullptr);
    ASSERT_EQ(ServiziContabilita()->Min(), d.Min.get());
    ASSERT_EQ(ServiziContabilita()->Nam(), d.Nam.get());
    EXPECT_EQ(d.Min->objectName(), QStringLiteral("DMIBMin"));
    EXPECT_EQ(d.Nam->objectName(), QStringLiteral("DMIBNam"));
    EXPECT_EQ(ServiziContabilita()->Min()->ControllaPaeseOrigine(QStringLiteral("EL")), QStringLiteral("GR"));
    d.Min.reset();
    d.Nam.reset();
    EXPECT_EQ(ServiziContabilita()->Min(), nullptr);
    EXPECT_EQ(ServiziContabilita()->Nam(), nullptr);
}
