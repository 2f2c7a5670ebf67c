// Exchange rates and conversions, the price-list rates, withholding parameters and ceiling, the
// row kinds without head discounts and special offers, on a test company with its rates.
#include "ditta_registri.h"

#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "data/formati.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"

#include <cmath>

namespace
{

// Fixture for a company with two accounting years, 1998 in lire and 2026 in euro. It fills the
// rate tables through the base class and then the global ApplConfig and DatiProtCont, which the
// conversions depend on. Tests may alter those globals, because the destructor resets them.
struct DivisePrezzi : DittaRegistri {
    DivisePrezzi()
    {
        // Some rows are there to be told apart. DEM has a daily rate of 9 that contradicts its
        // fixed parity, GBP has a price-list rate but no daily one, and XXX has a rate of 0 and no
        // row in Divise. The 1998 dollar rate is in lire, the 2026 ones are per euro.
        Esegui(QStringLiteral(R"(
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30),
    FlMonetaUE SMALLINT NOT NULL DEFAULT 0, CambioEuro FLOAT NOT NULL DEFAULT 0,
    DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 'Euro', 1, 1, 2, 4), ('LIT', 'Lire', 1, 1936.27, 0, 0),
('USD', 'Dollaro USA', 0, 0, 2, 4), ('GBP', 'Sterlina', 0, 0, 2, 3), ('JPY', 'Yen', 0, 0, 0, 0),
('DEM', 'Marco tedesco', 1, 1.95583, 2, 2);
CREATE TABLE Cambi (Data DATETIME NOT NULL, IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL, Cambio FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (Data, IdDivisa));
INSERT INTO Cambi VALUES ('2026-02-27 00:00:00', 'USD', 1.0812), ('2026-03-02 00:00:00', 'USD', 1.08),
('2026-03-02 00:00:00', 'JPY', 160), ('2026-03-02 00:00:00', 'DEM', 9), ('2026-03-02 00:00:00', 'XXX', 0),
('1998-06-30 00:00:00', 'USD', 1750);
CREATE TABLE ListiniCambi (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL, Data DATETIME NOT NULL,
    Cambio FLOAT NOT NULL DEFAULT 0, PRIMARY KEY (IdDivisa, Data));
INSERT INTO ListiniCambi VALUES ('USD', '2026-01-01 00:00:00', 1.05), ('USD', '2026-02-01 00:00:00', 1.08),
('GBP', '2026-01-01 00:00:00', 0.85), ('O''K', '2026-01-01 00:00:00', 2);
)"));
        // The company: accounts in euro from 2002, the lira and the mark at their fixed parities.
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.DivisaLire = QStringLiteral("LIT");
        ApplConfig.CambioEURO = 1936.27;
        // True means accounts kept in euro; the PariAImporto checks turn it off to get the lire
        // behaviour.
        ApplConfig.FlMonetaConto = true;
        ApplConfig.EsercizioEURO = 2002;
        ApplConfig.DiviseUE[0] = {QStringLiteral("LIT"), 1936.27};
        ApplConfig.DiviseUE[1] = {QStringLiteral("DEM"), 1.95583};
        // Must match the number of DiviseUE entries filled above.
        ApplConfig.MaxDiviseUE = 2;
        // The whole entry is cleared first, so that fields not set here keep nothing from an
        // earlier use of the array.
        DatiProtCont[0] = {};
        DatiProtCont[0].Esercizio = 1998;
        DatiProtCont[0].DataInizio = EncodeDate(1998, 1, 1);
        DatiProtCont[0].DataFine = EncodeDate(1998, 12, 31);
        DatiProtCont[0].IdDivisa = QStringLiteral("LIT");
        DatiProtCont[1] = {};
        DatiProtCont[1].Esercizio = 2026;
        DatiProtCont[1].DataInizio = EncodeDate(2026, 1, 1);
        DatiProtCont[1].DataFine = EncodeDate(2026, 12, 31);
        DatiProtCont[1].IdDivisa = QStringLiteral("EUR");
        // Counts the entries filled above. 2024 and 2030 are in neither of them, which the
        // ValLireEuro checks use.
        NumDatiProtCont = 2;
    }
    // The globals outlive the fixture. A count of 0 is enough to retire the year entries, whose
    // contents stay in the array.
    ~DivisePrezzi() override
    {
        ApplConfig = TApplConfig();
        NumDatiProtCont = 0;
    }
};

// A fixed day, so results don't depend on the clock. Cambi has rows for USD, JPY, DEM and XXX on
// it.
const TDateTime Oggi = EncodeDate(2026, 3, 2);

} // namespace

// The rate and its date come back through the last two arguments, and both are 0 when nothing is
// found. The variables are reused from call to call, so a zero after a successful read shows that
// they are cleared and not just left alone.
TEST_F(DivisePrezzi, LeggiCambio)
{
    TDateTime data = -1;
    double cambio = -1;
    // A fixed parity wins over the day's row and keeps the date asked, time included.
    Modulo->LeggiCambio(QStringLiteral("DEM"), Oggi + 0.5, 0, data, cambio);
    // The table's 9 for the same day would appear here if the parity were not tried first.
    EXPECT_DOUBLE_EQ(cambio, 1.95583);
    EXPECT_DOUBLE_EQ(data, Oggi + 0.5);
    // Kind 0: that day's row only.
    Modulo->LeggiCambio(QStringLiteral("USD"), Oggi + 0.5, 0, data, cambio);
    EXPECT_DOUBLE_EQ(cambio, 1.08);
    // The date returned is the row's midnight, not the noon that was asked for.
    EXPECT_DOUBLE_EQ(data, Oggi);
    // 3 March has no row, and kind 0 does not fall back to the rate of 2 March.
    Modulo->LeggiCambio(QStringLiteral("USD"), Oggi + 1, 0, data, cambio);
    EXPECT_EQ(cambio, 0);
    EXPECT_EQ(data, 0);
    // Any other kind: the procedure's row, the latest on or before the date.
    Modulo->LeggiCambio(QStringLiteral("USD"), EncodeDate(2026, 3, 1), 1, data, cambio);
    // 1 March lies between two rows, so the one of 27 February answers.
    EXPECT_DOUBLE_EQ(cambio, 1.0812);
    EXPECT_DOUBLE_EQ(data, EncodeDate(2026, 2, 27));
    // The pound has a rate only in ListiniCambi, which this lookup must not use.
    Modulo->LeggiCambio(QStringLiteral("GBP"), Oggi, 1, data, cambio);
    EXPECT_EQ(cambio, 0);
    EXPECT_EQ(data, 0);
    // The quote in the code must reach the database as text; a broken statement would fail here
    // instead of giving 0.
    Modulo->LeggiCambio(QStringLiteral("O'K"), 0, 2, data, cambio);
    EXPECT_EQ(cambio, 0);
    // Through the context's services, for the stock engine.
    ::LeggiCambio(QStringLiteral("JPY"), Oggi, 0, data, cambio);
    EXPECT_DOUBLE_EQ(cambio, 160);
}

// SQLite has no stored procedures of its own, so this checks that TXStoredProc still answers to
// the name spCercaCambio, with the latest row on or before the date.
TEST_F(DivisePrezzi, ProceduraCercaCambioSuSQLite)
{
    TXStoredProc sp;
    sp.SetDatabase(&Db);
    sp.SetStoredProcName(QStringLiteral("spCercaCambio"));
    // Created with the @ prefix and looked up below without it: both spellings must lead to the
    // same parameter.
    sp.Params().CreateParam(ftString, QStringLiteral("@IdDivisa"));
    sp.Params().CreateParam(ftDateTime, QStringLiteral("@Data"));
    const auto cerca = [&](const char *divisa, TDateTime data) {
        // Closed before the parameters change, so that Open runs the search again with the new
        // values.
        sp.Close();
        sp.ParamByName(QStringLiteral("IdDivisa"))->SetAsString(QLatin1String(divisa));
        sp.ParamByName(QStringLiteral("Data"))->SetAsDateTime(data);
        sp.Open();
        QStringList r;
        // All rows are collected, not just the first, so a search returning older rates as well
        // would fail the comparison.
        for (; !sp.Eof(); sp.Next())
            r << FormatDateTime(QStringLiteral("yyyy-mm-dd"),
                                sp.FieldByName(QStringLiteral("Data"))->AsDateTime()) +
                     QLatin1Char('=') + QString::number(sp.FieldByName(QStringLiteral("Cambio"))->AsFloat());
        return r.join(QLatin1Char('|'));
    };
    // Late in the day still finds that day's row, which is stored at midnight.
    EXPECT_EQ(cerca("USD", Oggi + 0.9), QStringLiteral("2026-03-02=1.08"));
    // Lower case matches because the IdDivisa column compares without case.
    EXPECT_EQ(cerca("usd", Oggi - 1), QStringLiteral("2026-02-27=1.0812"));
    EXPECT_EQ(cerca("USD", EncodeDate(1999, 1, 1)), QStringLiteral("1998-06-30=1750"));
    // Before the first rate there is no row at all, rather than a row with rate 0.
    EXPECT_EQ(cerca("USD", EncodeDate(1990, 1, 1)), QString());
    EXPECT_EQ(cerca("O'K", Oggi), QString());
}

// PariAEuro divides by the rate and PariALire multiplies by it, so a missing or zero rate has to
// be caught before the arithmetic. PariAImporto picks its target from the currency the accounts
// are kept in.
TEST_F(DivisePrezzi, PariAEuroLireEImporto)
{
    // The rate given, or the day's when negative; the currency's decimals when NumDec is negative.
    EXPECT_DOUBLE_EQ(Modulo->PariAEuro(100, QStringLiteral("USD"), Oggi, 1.1, 2), 90.91);
    // The day's rate is 1.08: 100 / 1.08 = 92.5926, rounded to the dollar's 2 decimals.
    EXPECT_DOUBLE_EQ(Modulo->PariAEuro(100, QStringLiteral("USD"), Oggi, -1, -1), 92.59);
    EXPECT_DOUBLE_EQ(Modulo->PariAEuro(100000, QStringLiteral("JPY"), Oggi, -1, -1), 625);
    // A currency absent from Divise still converts at the rate given, and gets 2 decimals.
    EXPECT_DOUBLE_EQ(Modulo->PariAEuro(100, QStringLiteral("???"), Oggi, 3, -1), 33.33);
    EXPECT_DOUBLE_EQ(Modulo->PariAEuro(1, QStringLiteral("USD"), Oggi, 3, 4), 0.3333);
    // No rate on that day, a rate of 0: 0.
    EXPECT_EQ(Modulo->PariAEuro(100, QStringLiteral("USD"), Oggi + 1, -1, 2), 0);
    // A rate of 0 is not negative, so it is taken as given and no lookup replaces it; the answer
    // is 0 instead of a division by zero.
    EXPECT_EQ(Modulo->PariAEuro(100, QStringLiteral("XXX"), Oggi, 0, 2), 0);
    EXPECT_EQ(Modulo->PariAEuro(100, QStringLiteral("USD"), 0, -1, 2), 0);
    // Huge amounts never give an infinity.
    const double grande = Modulo->PariAEuro(1e15, QStringLiteral("USD"), Oggi, 1e-300, 2);
    // 1e15 / 1e-300 would be 1e315, beyond what a double can hold.
    EXPECT_TRUE(std::isfinite(grande));

    EXPECT_DOUBLE_EQ(Modulo->PariALire(100, QStringLiteral("EUR"), Oggi, 1936.27), 193627);
    // 10.55 x 1.08 = 11.394, rounded to whole lire.
    EXPECT_DOUBLE_EQ(Modulo->PariALire(10.55, QStringLiteral("USD"), Oggi, -1), 11);
    EXPECT_EQ(Modulo->PariALire(10, QStringLiteral("USD"), Oggi + 1, -1), 0);

    // Accounts in euro: the euro gives 0, another currency goes to euro with 2 decimals.
    EXPECT_EQ(Modulo->PariAImporto(100, QStringLiteral("EUR"), Oggi, 1), 0);
    EXPECT_DOUBLE_EQ(Modulo->PariAImporto(100, QStringLiteral("USD"), Oggi, 1.08), 92.59);
    // Accounts in lire: the euro to lire at the parity.
    ApplConfig.FlMonetaConto = false;
    // The rate of 1 passed in is ignored for the euro: 100 x 1936.27 = 193627.
    EXPECT_DOUBLE_EQ(Modulo->PariAImporto(100, QStringLiteral("EUR"), Oggi, 1), 193627);
    // With accounts in lire the dollar still goes to euro, at the day's 1.08, as it does with
    // accounts in euro.
    EXPECT_DOUBLE_EQ(Modulo->PariAImporto(100, QStringLiteral("USD"), Oggi, -1), 92.59);
}

// PariADivisa takes the source currency and rate before the target's. From 1999 it divides by the
// source rate and multiplies by the target's; earlier, with both rates in lire, it multiplies by
// the source and divides by the target. The rate that must not be 0 therefore changes side with
// the date.
TEST_F(DivisePrezzi, PariADivisaEValLireEuro)
{
    // Zero and equal currencies come back as they are, unrounded.
    EXPECT_DOUBLE_EQ(
        Modulo->PariADivisa(Oggi, Oggi, QStringLiteral("USD"), QStringLiteral("USD"), 1.23456, 1.08, 2, 2),
        1.23456);
    EXPECT_EQ(Modulo->PariADivisa(Oggi, Oggi, QStringLiteral("USD"), QStringLiteral("GBP"), 0, 1.08, 0.85, 2),
              0);
    // From 1999 through the accounting currency: 100 USD at 1.08 into GBP at 0.85.
    EXPECT_DOUBLE_EQ(
        Modulo->PariADivisa(Oggi, Oggi, QStringLiteral("USD"), QStringLiteral("GBP"), 100, 1.08, 0.85, 2),
        78.70);
    // 108 / 1.08 = 100 euro, which the target rate of 1 leaves as it is.
    EXPECT_DOUBLE_EQ(
        Modulo->PariADivisa(Oggi, Oggi, QStringLiteral("USD"), QStringLiteral("EUR"), 108, 1.08, 1, 2), 100);
    // Here the source rate is the divisor, so its being 0 gives 0.
    EXPECT_EQ(Modulo->PariADivisa(Oggi, Oggi, QStringLiteral("USD"), QStringLiteral("GBP"), 100, 0, 0.85, 2),
              0);
    // Before 1999 by the two rates: 100 USD at 1750 lire into marks at 1000 lire.
    const TDateTime d98 = EncodeDate(1998, 6, 30);
    // 100 x 1750 = 175000 lire, and 175000 / 1000 = 175 marks.
    EXPECT_DOUBLE_EQ(
        Modulo->PariADivisa(d98, d98, QStringLiteral("USD"), QStringLiteral("DEM"), 100, 1750, 1000, 2), 175);
    // Before 1999 the target rate is the divisor, and 0 there also gives 0.
    EXPECT_EQ(Modulo->PariADivisa(d98, d98, QStringLiteral("USD"), QStringLiteral("DEM"), 100, 1750, 0, 2),
              0);

    // A lire year: into euro with 2 decimals; a euro year: into lire to units.
    EXPECT_DOUBLE_EQ(Modulo->ValLireEuro(100, 1998, 0, true), 0.05);
    // The last argument asks for euro when true and lire when false. A lire amount asked for in
    // lire comes back untouched, as does a euro amount asked for in euro on the next line.
    EXPECT_DOUBLE_EQ(Modulo->ValLireEuro(100, 1998, 0, false), 100);
    EXPECT_DOUBLE_EQ(Modulo->ValLireEuro(100, 2026, 0, true), 100);
    EXPECT_DOUBLE_EQ(Modulo->ValLireEuro(100, 2026, 0, false), 193627);
    // Year 0: the year of the date, closed ones too (2024 is closed).
    EXPECT_DOUBLE_EQ(Modulo->ValLireEuro(100, 0, EncodeDate(2024, 5, 1), false), 193627);
    // No warning so far: 2024 was recognised as a euro year although DatiProtCont does not hold
    // it.
    EXPECT_EQ(Messaggi(), QString());
    // No year for the date: a warning, and the amount taken as lire.
    EXPECT_DOUBLE_EQ(Modulo->ValLireEuro(1936.27, 0, EncodeDate(2030, 5, 1), true), 1);
    EXPECT_EQ(Messaggi(),
              QStringLiteral("Protocolli contabili non trovati per la data specificata (01/05/2030)"));
    EXPECT_DOUBLE_EQ(::ValLireEuro(100, 2026, 0, true), 100);
}

// Price-list rates have their own table and follow the same pattern as the daily ones: kind 0
// wants the exact day, kind 1 accepts the latest earlier row, and a fixed parity comes before
// both. CalcolaPrezzoCambioListini then converts prices with them, rounding at each step.
TEST_F(DivisePrezzi, CambiDeiListini)
{
    TDateTime data = -1;
    double cambio = -1;
    const TDateTime febbraio = EncodeDate(2026, 2, 15);
    // Both January's 1.05 and February's 1.08 precede 15 February; the later one must win.
    Modulo->LeggiCambioListini(QStringLiteral("USD"), febbraio, 1, data, cambio);
    EXPECT_DOUBLE_EQ(cambio, 1.08);
    EXPECT_DOUBLE_EQ(data, EncodeDate(2026, 2, 1));
    // Same day with kind 0: no row is dated 15 February, so rate and date are both cleared.
    Modulo->LeggiCambioListini(QStringLiteral("USD"), febbraio, 0, data, cambio);
    EXPECT_EQ(cambio, 0);
    EXPECT_EQ(data, 0);
    Modulo->LeggiCambioListini(QStringLiteral("USD"), EncodeDate(2026, 2, 1), 0, data, cambio);
    EXPECT_DOUBLE_EQ(cambio, 1.08);
    Modulo->LeggiCambioListini(QStringLiteral("USD"), EncodeDate(2025, 12, 31), 1, data, cambio);
    EXPECT_EQ(cambio, 0);
    // The mark has no row in ListiniCambi, so only the parity can give this rate, and the date
    // returned is the one asked for.
    Modulo->LeggiCambioListini(QStringLiteral("DEM"), febbraio, 0, data, cambio);
    EXPECT_DOUBLE_EQ(cambio, 1.95583);
    EXPECT_DOUBLE_EQ(data, febbraio);
    Modulo->LeggiCambioListini(QStringLiteral("O'K"), febbraio, 1, data, cambio);
    EXPECT_DOUBLE_EQ(cambio, 2);

    // The decimals of euro prices are read from the format settings, so the expected values below
    // follow them instead of assuming a number.
    const int dec = Formati().GetDecimali(fnPrezzoIT);
    const double f = std::pow(10.0, dec);
    // One currency: into the accounting currency at the price decimals.
    EXPECT_DOUBLE_EQ(
        Modulo->CalcolaPrezzoCambioListini(QStringLiteral("USD"), QStringLiteral("EUR"), febbraio, 100),
        std::round(100 / 1.08 * f) / f);
    // Out of it at the destination's price decimals (GBP: 3).
    EXPECT_DOUBLE_EQ(
        Modulo->CalcolaPrezzoCambioListini(QStringLiteral("EUR"), QStringLiteral("GBP"), febbraio, 10.1234),
        8.605);
    // Two currencies: two roundings.
    const double inEuro = std::round(100 / 1.08 * f) / f;
    // The middle amount in euro is rounded before the second conversion, so the expected value has
    // to round twice as well. With 4 price decimals, 100 USD gives 92.5926 euro, then 78.7037,
    // then 78.704 at the pound's 3 decimals.
    EXPECT_DOUBLE_EQ(
        Modulo->CalcolaPrezzoCambioListini(QStringLiteral("USD"), QStringLiteral("GBP"), febbraio, 100),
        std::round(inEuro * 0.85 * 1000) / 1000);
    // No rate before the date: only rounded; equal currencies without case: unchanged.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaPrezzoCambioListini(QStringLiteral("EUR"), QStringLiteral("GBP"),
                                                        EncodeDate(2025, 1, 1), 10.12345),
                     10.123);
    EXPECT_DOUBLE_EQ(
        Modulo->CalcolaPrezzoCambioListini(QStringLiteral("usd"), QStringLiteral("USD"), febbraio, 1.234567),
        1.234567);
}

// The parameters come from the latest AliquoteRDA row of the kind asked for that is already valid
// on the date. If there is none, the percentages come from the configuration, where kind 1 reads
// the plain pair of options and kind 2 the pair ending in Agg.
TEST_F(DivisePrezzi, ParametriRitenuta)
{
    Esegui(QStringLiteral(R"(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SBAS', '01', 'PercSoggettoRdA=20
AliquotaRdA=23
PercSoggettoRdAAgg=50
AliquotaRdAAgg=20');
CREATE TABLE AliquoteRDA (DataValidita DATETIME NOT NULL, FlTipo SMALLINT NOT NULL, PercSoggettoRdA FLOAT NOT NULL DEFAULT 0,
    AliquotaRdA FLOAT NOT NULL DEFAULT 0, MassimaleRda FLOAT NOT NULL DEFAULT 0,
    flTipoCalcoloMassimale SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (DataValidita, FlTipo));
INSERT INTO AliquoteRDA VALUES ('2025-01-01 00:00:00', 1, 100, 20, 5000, 0), ('2026-01-01 00:00:00', 1, 50, 23, 6000, 1);
)"));
    double perc = 0, rit = 0, massimale = -1;
    int tipo = -1;
    TDateTime data = -1;
    Modulo->RDAAttivaLeggiParametri(Oggi, 1, perc, rit, massimale, tipo, data);
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4").arg(perc).arg(rit).arg(massimale).arg(tipo),
              QStringLiteral("50 23 6000 1"));
    EXPECT_DOUBLE_EQ(data, EncodeDate(2026, 1, 1));
    // One day before the 2026 row takes effect, so the 2025 row still applies.
    Modulo->RDAAttivaLeggiParametri(EncodeDate(2025, 12, 31), 1, perc, rit, massimale, tipo, data);
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4").arg(perc).arg(rit).arg(massimale).arg(tipo),
              QStringLiteral("100 20 5000 0"));
    // Before any row: the configuration's percentages, the rest as the caller set it.
    massimale = -1;
    // Set to -1 again because the fallback must leave ceiling, calculation kind and date alone;
    // the values of the previous call would hide a stray write.
    tipo = -1;
    data = -1;
    Modulo->RDAAttivaLeggiParametri(EncodeDate(2024, 12, 31), 1, perc, rit, massimale, tipo, data);
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4 %5").arg(perc).arg(rit).arg(massimale).arg(tipo).arg(data),
              QStringLiteral("20 23 -1 -1 -1"));
    // Kind 2 has no rows at any date, so it takes 50 and 20 from the configuration even on a day
    // when kind 1 has a row.
    Modulo->RDAAttivaLeggiParametri(Oggi, 2, perc, rit, massimale, tipo, data);
    EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(perc).arg(rit).arg(massimale), QStringLiteral("50 20 -1"));
}

// RDACalcolaImponibile cuts the total down to what is left of the ceiling after the earlier
// invoices, with credit notes giving their amount back. The last date limits how far back invoices
// count, and the open query supplies the current invoice.
TEST_F(DivisePrezzi, MassimaleDellaRitenuta)
{
    // Invoices 1, 2 and 3 are the ones meant to count. The three totals of 9000 would exhaust any
    // ceiling used here if they slipped in: invoice 4 has another FlTipoRda, 5 belongs to 2025 and
    // 6 is later than the current invoice 10.
    Esegui(QStringLiteral(R"(
INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento) VALUES ('NC', 'Nota di credito', 3);
CREATE VIEW vTipiDocumentoFatture AS SELECT 1 AS FlTipoDocumento, 1 AS FlSegno UNION ALL SELECT 3, -1;
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Numero, DataDocumento, IdCliente, FlTipoRda) VALUES
(1, 'FV', 2026, 1, '2026-01-10 00:00:00', 'C1', 1), (2, 'FV', 2026, 2, '2026-01-20 00:00:00', 'C2', 1),
(3, 'NC', 2026, 3, '2026-02-01 00:00:00', 'C1', 1), (4, 'FV', 2026, 4, '2026-02-10 00:00:00', 'C1', 2),
(5, 'FV', 2025, 5, '2025-12-30 00:00:00', 'C1', 1), (6, 'FV', 2026, 6, '2026-04-01 00:00:00', 'C1', 1),
(10, 'FV', 2026, 10, '2026-03-02 00:00:00', 'C1', 1);
INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Controvalore1) VALUES
(1, 'TDN', 2, 3500), (1, 'TDN', 3, 700), (2, 'TDN', 2, 1000), (3, 'TDN', 2, 500), (4, 'TDN', 2, 9000),
(5, 'TDN', 2, 9000), (6, 'TDN', 2, 9000), (10, 'TDN', 2, 1500);
)"));
    TXQuery testa;
    testa.SetDatabase(&Db);
    testa.SetSQL(QStringLiteral("SELECT * FROM FattureCliTeste WHERE KFattCliT = 10"));
    testa.Open();
    // The total is passed by value and overwritten by the module through its own argument, so each
    // call starts from a fresh amount.
    const auto imponibile = [&](int tipoRda, double massimale, int tipoCalcolo, double totale) {
        Modulo->RDACalcolaImponibile(tipoRda, massimale, 2, tipoCalcolo, &testa, totale, 1, 1,
                                     EncodeDate(2026, 1, 1));
        return totale;
    };
    // All customers: 3500 + 1000 - 500 already used of 5000.
    EXPECT_DOUBLE_EQ(imponibile(1, 5000, 0, 1500), 1000);
    // 1000 is still free under the ceiling, so a total of 800 passes whole.
    EXPECT_DOUBLE_EQ(imponibile(1, 5000, 0, 800), 800);
    // The customer alone: 3000 used.
    EXPECT_DOUBLE_EQ(imponibile(1, 5000, 1, 1500), 1500);
    // The 4000 already used equals the ceiling, so nothing is left.
    EXPECT_DOUBLE_EQ(imponibile(1, 4000, 0, 1500), 0);
    // Usage above the ceiling gives 0, not a negative base.
    EXPECT_DOUBLE_EQ(imponibile(1, 3999.999, 0, 1500), 0);
    // Kind 2 reads the other total; any other kind counts nothing used.
    EXPECT_DOUBLE_EQ(imponibile(2, 1000, 0, 1500), 300);
    // Nothing counts as used, but the ceiling itself still caps 1500 at 1000.
    EXPECT_DOUBLE_EQ(imponibile(3, 1000, 0, 1500), 1000);
    // A ceiling dated after the invoices counts none of them.
    double totale = 1500;
    // Invoices 1 to 3 all precede 1 March, so the full 5000 is available.
    Modulo->RDACalcolaImponibile(1, 5000, 2, 0, &testa, totale, 0, 1, EncodeDate(2026, 3, 1));
    EXPECT_DOUBLE_EQ(totale, 1500);
}

// The flags of the row kinds are read once and kept in a list that outlives the call, so the steps
// here depend on their order. Only SvuotaListaTRRitDocs makes a filled list be read again.
TEST_F(DivisePrezzi, RighiSenzaScontiDiTestaTraDueDitte)
{
    // Kind 5 appears twice with opposite flags, to show which row decides.
    Esegui(QStringLiteral(R"(
CREATE TABLE AliquoteDocs (KAliquota INTEGER NOT NULL PRIMARY KEY, TipoRigoAliqDocs SMALLINT NOT NULL,
    FlNoScontiTesta SMALLINT NOT NULL DEFAULT 0);
INSERT INTO AliquoteDocs VALUES (1, 1, 0), (2, 3, 1), (3, 5, 0), (4, 5, 1);
)"));
    // The company computes no withholdings on documents.
    EXPECT_FALSE(Modulo->RitDocsTRScontiTesta(3));
    // The earlier false came from the missing option, not from the table. It must not be
    // remembered, since the next call is expected to answer true without the list being emptied.
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '00', "
                          "'FlRitenuteDocs=1')"));
    EXPECT_TRUE(Modulo->RitDocsTRScontiTesta(3));
    EXPECT_FALSE(Modulo->RitDocsTRScontiTesta(1));
    // A kind with no row in the table answers false.
    EXPECT_FALSE(Modulo->RitDocsTRScontiTesta(9));
    EXPECT_TRUE(Modulo->RitDocsTRScontiTesta(5)); // the flag read last
    // Read once: a change of the table is not seen...
    Esegui(QStringLiteral("UPDATE AliquoteDocs SET FlNoScontiTesta = 1 - FlNoScontiTesta"));
    // The table now says 0 for kind 3, and the kept list still says 1.
    EXPECT_TRUE(Modulo->RitDocsTRScontiTesta(3));
    // ...until another company is initialised.
    ServiziRegistri()->SvuotaListaTRRitDocs();
    // After emptying, the inverted flags are seen: kind 3 has become false and kind 1 true.
    EXPECT_FALSE(Modulo->RitDocsTRScontiTesta(3));
    EXPECT_TRUE(Modulo->RitDocsTRScontiTesta(1));
    // A company without rows answers false and reads again next time.
    ServiziRegistri()->SvuotaListaTRRitDocs();
    Esegui(QStringLiteral("DELETE FROM AliquoteDocs"));
    EXPECT_FALSE(Modulo->RitDocsTRScontiTesta(1));
    // The row is added without emptying the list, so it is found only if an empty result was not
    // kept as a finished reading.
    Esegui(QStringLiteral("INSERT INTO AliquoteDocs VALUES (1, 1, 1)"));
    EXPECT_TRUE(Modulo->RitDocsTRScontiTesta(1));
}

// An offer holds from its first to its last day, both included.
TEST_F(DivisePrezzi, OfferteSpeciali)
{
    Esegui(QStringLiteral(R"(
CREATE TABLE OfferteSpeciali (IdProdotto VARCHAR(22) NOT NULL, DataInizio DATETIME NOT NULL, DataFine DATETIME NOT NULL);
INSERT INTO OfferteSpeciali VALUES ('A1', '2026-03-01 00:00:00', '2026-03-31 00:00:00'),
('D''Angelo', '2026-01-01 00:00:00', '2026-12-31 00:00:00');
)"));
    EXPECT_TRUE(Modulo->CheckOfferteSpeciali(QStringLiteral("A1"), EncodeDate(2026, 3, 1)));
    // 18:00 on the last day still counts, although DataFine is stored as midnight: the time of day
    // must not end the offer early.
    EXPECT_TRUE(Modulo->CheckOfferteSpeciali(QStringLiteral("A1"), EncodeDate(2026, 3, 31) + 0.75));
    EXPECT_FALSE(Modulo->CheckOfferteSpeciali(QStringLiteral("A1"), EncodeDate(2026, 2, 28)));
    EXPECT_FALSE(Modulo->CheckOfferteSpeciali(QStringLiteral("A1"), EncodeDate(2026, 4, 1)));
    EXPECT_FALSE(Modulo->CheckOfferteSpeciali(QStringLiteral("A2"), EncodeDate(2026, 3, 10)));
    EXPECT_TRUE(Modulo->CheckOfferteSpeciali(QStringLiteral("D'Angelo"), EncodeDate(2026, 3, 10)));
}

// Needs no company, so it runs without the fixture. Every field is given a non-empty or positive
// value first, otherwise a field that Inizializza skipped could pass unnoticed.
TEST(RichiesteRicerche, InizializzaSvuotaTutto)
{
    TXParamLeggiPrezzoListino p;
    p.IdListino = QStringLiteral("L1");
    p.IdDestinazione = 3;
    p.DataTest = 46000;
    p.Cambio = 1.08;
    p.FlTipoRicerca = 2;
    p.Quantita = 5;
    p.FattConv = 2;
    p.IdUm = QStringLiteral("PZ");
    p.Inizializza();
    EXPECT_TRUE(p.IdListino.isEmpty() && p.IdUm.isEmpty());
    // Since the values set above are all positive, a single field left uncleared makes the sum
    // differ from 0.
    EXPECT_EQ(p.IdDestinazione + p.FlTipoRicerca, 0);
    EXPECT_EQ(p.DataTest + p.Cambio + p.Quantita + p.FattConv, 0);
    TXParamCercaContratto c;
    c.IdConto = QStringLiteral("C1");
    c.IdDestinazione = 2;
    c.DataDocumento = 46000;
    c.Inizializza();
    EXPECT_TRUE(c.IdConto.isEmpty());
    EXPECT_EQ(c.IdDestinazione, 0);
    EXPECT_EQ(c.DataDocumento, 0);
}
