// The dates of a VAT line, tried without a database: the previous month and quarter of purchases,
// the operation date, the settlement check, the accounting competence of entries and the competence
// written on a line, over the settings and lookups a company would hand in.
#include "accounting/iva/date_iva.h"

#include "data/client_dataset.h"
#include "data/campi.h"

#include <QMap>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Checks the VAT date rules as plain functions over a TRegoleDateIva, whose settings are fields
// and whose lookups are lambdas over small fixed tables. Regole builds a fresh set of rules, and a
// test changes single fields to try a setting. The first tests pass dates and periods directly;
// the later ones fill a one-row dataset from Riga, call the rule and read back the fields it
// wrote. Most expectations rest on the settlement table in Regole, so changing a year there shifts
// results in several tests.
TDateTime D(int a, int m, int g) { return EncodeDate(a, m, g); }

// Dates are compared as text so that a failure prints a readable day; "0" stands for no date,
// which many rules return when nothing applies.
QString Testo(TDateTime d)
{
    return d == 0 ? QStringLiteral("0") : QDateDaData(d).toString(QStringLiteral("yyyy-MM-dd"));
}

// Monthly settlement, the previous-month rule on; 2024 settled up to 31 January, 2023 to
// 30 September; no other year has its row.
TRegoleDateIva Regole(bool trimestrale = false)
{
    TRegoleDateIva r;
    r.FlCompIvaAcqMesePrec = true;
    r.LiquidazioneTrimestrale = trimestrale;
    // Three answers must stay distinct: no value when the year has no row, 0 when the row exists
    // but was never settled (2018, 2025, 1850), and otherwise the last settled day.
    r.UltimaLiquidazione = [](int anno) -> std::optional<TDateTime> {
        static const QMap<int, TDateTime> righe{{2018, 0}, {2023, D(2023, 9, 30)}, {2024, D(2024, 1, 31)},
                                                {2025, 0}, {1850, 0}};
        if (!righe.contains(anno))
            return std::nullopt;
        return righe.value(anno);
    };
    // Gives the days attached to a VAT code: "22" exists with 0 days, while an unknown code such
    // as "XX" gives no value. PNEG carries a negative number to try that edge.
    r.PerCompetenza = [](const QString &id) -> std::optional<int> {
        static const QMap<QString, int> codici{{QStringLiteral("22"), 0}, {QStringLiteral("P60"), 60},
                                               {QStringLiteral("P45"), 45}, {QStringLiteral("P400"), 400},
                                               {QStringLiteral("PNEG"), -30}};
        if (!codici.contains(id))
            return std::nullopt;
        return codici.value(id);
    };
    // Document type 7 plays the deferred one and type 8 the one that transforms the VAT; the
    // tables below rely on these two numbers.
    r.TipoDifferito = [](int tipo) { return tipo == 7; };
    r.TipoTrasformaIva = [](int tipo) { return tipo == 8; };
    return r;
}

TEST(DateIva, MesiETrimestri)
{
    // Only the month directly before counts, also across the turn of the year: January 2024
    // follows December 2023, but January 2025 does not.
    EXPECT_TRUE(TestMesePrecedente(2024, 1, 2023, 12));
    EXPECT_TRUE(TestMesePrecedente(2024, 4, 2024, 3));
    EXPECT_FALSE(TestMesePrecedente(2024, 3, 2024, 3));
    EXPECT_FALSE(TestMesePrecedente(2024, 5, 2024, 3));
    EXPECT_FALSE(TestMesePrecedente(2025, 1, 2023, 12));

    // The limit is the 15th of the second month after the quarter: the first quarter ends in
    // March, so 15 May.
    EXPECT_EQ(Testo(DataLimiteTrimestre(2024, 1)), "2024-05-15");
    EXPECT_EQ(Testo(DataLimiteTrimestre(2024, 2)), "2024-08-15");
    EXPECT_EQ(Testo(DataLimiteTrimestre(2024, 3)), "2024-11-15");
    // The fourth quarter, a quarter out of range and year 0 all give 0, meaning no limit date.
    EXPECT_EQ(DataLimiteTrimestre(2024, 4), 0);
    EXPECT_EQ(DataLimiteTrimestre(2024, -1), 0);
    EXPECT_EQ(DataLimiteTrimestre(0, 1), 0);

    // Registered in the next quarter by the limit; the same quarter never; the fourth quarter
    // has no limit, whatever the registration date.
    EXPECT_TRUE(TestTrimestrePrecedente(2024, 5, 2024, 2, D(2024, 5, 15)));
    // The limit day itself is still in time; 16 May is one day late.
    EXPECT_FALSE(TestTrimestrePrecedente(2024, 5, 2024, 2, D(2024, 5, 16)));
    EXPECT_FALSE(TestTrimestrePrecedente(2024, 3, 2024, 2, D(2024, 3, 1)));
    EXPECT_FALSE(TestTrimestrePrecedente(2025, 1, 2024, 11, D(2025, 1, 10)));
    EXPECT_FALSE(TestTrimestrePrecedente(2025, 1, 2024, 11, 0));

    int a = 2024, m = 11;
    // Year and month are changed in place. From November 2024, 60 days lead to January 2025, and
    // so do 45, so a part of a month counts as a whole one.
    SpostaMesePerGiorni(a, m, 60);
    // Packs the period into one number, 2025 * 100 + 1 = 202501, so year and month are checked
    // together.
    EXPECT_EQ(a * 100 + m, 202501);
    a = 2024, m = 11;
    SpostaMesePerGiorni(a, m, 45);
    EXPECT_EQ(a * 100 + m, 202501);
    a = 2024, m = 12;
    // A single day is enough to move December into the next year, while 0 days leave the month
    // alone.
    SpostaMesePerGiorni(a, m, 1);
    EXPECT_EQ(a * 100 + m, 202501);
    a = 2024, m = 3;
    SpostaMesePerGiorni(a, m, 0);
    EXPECT_EQ(a * 100 + m, 202403);
}

// One purchase: its dates and competence, the operation date, whether it counts in the previous
// month and in the previous quarter.
struct TCasoAcquisto {
    const char *Nome;
    bool Trimestrale;
    TDateTime Documento, Movimento;
    // Year and month 0 mean that no competence was given. A CEE of 1 keeps the purchase out of the
    // previous period without changing its operation date.
    int AnnoComp, MeseComp, CEE;
    // Written as Testo prints it, so "0" means no operation date.
    const char *Operazione;
    bool MesePrec, TrimPrec;
};

TEST(DateIva, AcquistiNelPeriodoPrecedente)
{
    // For monthly settlement a March invoice keeps its document date when registered by 15 April;
    // on the 16th it has none, unless a competence month is given, which yields that month's last
    // day (April gives 2024-04-30). Quarterly settlement extends the limit to 15 May. Having an
    // operation date is not enough to count in the previous period: the rows of 2018 before 24
    // October, the 1850 row and the CEE row have the date but false in both flags.
    const TCasoAcquisto casi[] = {
        {"28 marzo registrata il 10 aprile", false, D(2024, 3, 28), D(2024, 4, 10), 0, 0, 0, "2024-03-28", true, true},
        {"registrata il 15 aprile", false, D(2024, 3, 28), D(2024, 4, 15), 0, 0, 0, "2024-03-28", true, true},
        {"registrata il 16 aprile", false, D(2024, 3, 28), D(2024, 4, 16), 0, 0, 0, "0", false, false},
        {"16 aprile con competenza aprile", false, D(2024, 3, 28), D(2024, 4, 16), 2024, 4, 0, "2024-04-30", false,
         false},
        {"competenza marzo registrata il 20 aprile", false, D(2024, 2, 1), D(2024, 4, 20), 2024, 3, 0, "2024-03-31",
         false, true},
        {"fattura comunitaria", false, D(2024, 3, 28), D(2024, 4, 10), 0, 0, 1, "2024-03-28", false, false},
        {"a cavallo d'anno", false, D(2023, 12, 20), D(2024, 1, 10), 0, 0, 0, "0", false, false},
        {"31 dicembre registrata il primo gennaio", false, D(2023, 12, 31), D(2024, 1, 1), 2024, 1, 0, "0", false,
         false},
        {"registrata il 10 ottobre 2018", false, D(2018, 9, 28), D(2018, 10, 10), 0, 0, 0, "2018-09-28", false, false},
        {"trimestrale: registrata il 23 ottobre 2018", true, D(2018, 9, 10), D(2018, 10, 23), 0, 0, 0, "2018-09-10",
         false, false},
        {"trimestrale: registrata il 24 ottobre 2018", true, D(2018, 9, 10), D(2018, 10, 24), 0, 0, 0, "2018-09-10",
         true, true},
        {"trimestrale: 10 febbraio registrata il 10 maggio", true, D(2024, 2, 10), D(2024, 5, 10), 0, 0, 0,
         "2024-02-10", true, true},
        {"trimestrale: registrata il 16 maggio", true, D(2024, 2, 10), D(2024, 5, 16), 0, 0, 0, "0", false, false},
        {"mensile: 10 febbraio registrata il 10 maggio", false, D(2024, 2, 10), D(2024, 5, 10), 0, 0, 0, "0", false,
         false},
        {"competenza senza mese", false, D(2024, 3, 1), D(2024, 4, 20), 2024, 0, 0, "0", false, false},
        {"mese di competenza 13", false, D(2024, 3, 1), D(2024, 4, 20), 2024, 13, 0, "0", false, false},
        {"date a zero", false, 0, 0, 0, 0, 0, "0", false, false},
        {"documento a zero", false, 0, D(2024, 4, 10), 0, 0, 0, "0", false, false},
        {"prima del 1900", false, D(1850, 3, 28), D(1850, 4, 10), 0, 0, 0, "1850-03-28", false, false},
    };
    for (const TCasoAcquisto &c : casi) {
        // Adds the row's name to any failure inside the loop.
        SCOPED_TRACE(c.Nome);
        // Rebuilt for each row because the settlement frequency is part of the case.
        const TRegoleDateIva r = Regole(c.Trimestrale);
        EXPECT_EQ(Testo(GetDataEffettuazioneOperazione(r, c.Documento, c.Movimento, c.AnnoComp, c.MeseComp)),
                  QLatin1String(c.Operazione));
        EXPECT_EQ(TestAcquistoMesePrecedente(r, c.Documento, c.Movimento, c.AnnoComp, c.MeseComp, c.CEE), c.MesePrec);
        EXPECT_EQ(TestAcquistoTrimestrePrecedente(r, c.Documento, c.Movimento, c.AnnoComp, c.MeseComp, c.CEE),
                  c.TrimPrec);
    }
    // Without the setting nothing counts in the previous period.
    TRegoleDateIva spento = Regole(true);
    // The same dates as the table's first row, which counts in both periods while the setting is
    // on.
    spento.FlCompIvaAcqMesePrec = false;
    EXPECT_FALSE(TestAcquistoMesePrecedente(spento, D(2024, 3, 28), D(2024, 4, 10), 0, 0, 0));
    EXPECT_FALSE(TestAcquistoTrimestrePrecedente(spento, D(2024, 3, 28), D(2024, 4, 10), 0, 0, 0));

    // Takes no rules, only the two dates. A December purchase registered in January counts from
    // 2017 into 2018 but not from 2016 into 2017, and a missing document date never does.
    EXPECT_FALSE(TestAcquistoAnnoPrecedente(D(2016, 12, 20), D(2017, 1, 10)));
    EXPECT_TRUE(TestAcquistoAnnoPrecedente(D(2017, 12, 20), D(2018, 1, 10)));
    EXPECT_FALSE(TestAcquistoAnnoPrecedente(D(2018, 3, 20), D(2018, 4, 10)));
    EXPECT_FALSE(TestAcquistoAnnoPrecedente(0, D(2018, 4, 10)));
}

TEST(DateIva, Liquidazione)
{
    const TRegoleDateIva r = Regole();
    // A zero date passes, as does a zero year and month further down: there is nothing to compare
    // with the settlement.
    EXPECT_TRUE(ControllaDataLiquidazione(r, 2024, TDateTime(0)));
    EXPECT_FALSE(ControllaDataLiquidazione(r, 2024, D(2024, 1, 31))); // the settlement day itself
    EXPECT_TRUE(ControllaDataLiquidazione(r, 2024, D(2024, 2, 1)));
    EXPECT_FALSE(ControllaDataLiquidazione(r, 2022, D(2022, 6, 1))); // no row for the year
    EXPECT_TRUE(ControllaDataLiquidazione(r, 2025, D(2025, 1, 1)));  // a row never settled
    EXPECT_TRUE(ControllaDataLiquidazione(r, 2024, 0, 0));
    // The form with year and month follows the same table: January 2024 is settled, February is
    // open, and month 13 is refused as no real month.
    EXPECT_FALSE(ControllaDataLiquidazione(r, 2024, 2024, 1));
    EXPECT_TRUE(ControllaDataLiquidazione(r, 2024, 2024, 2));
    EXPECT_FALSE(ControllaDataLiquidazione(r, 2024, 2024, 13));
    TRegoleDateIva senzaTabella = Regole();
    // With no lookup at all the check refuses the date, just as it does for a year without a row.
    senzaTabella.UltimaLiquidazione = nullptr;
    EXPECT_FALSE(ControllaDataLiquidazione(senzaTabella, 2024, D(2024, 6, 1)));

    // An operation date in a settled period is none.
    EXPECT_EQ(Testo(AssegnaDataEffettuazioneOperazione(r, D(2024, 1, 28), D(2024, 2, 10), 0, 0)), "0");
    // February lies after the last settled day, 31 January, so the operation date is kept.
    EXPECT_EQ(Testo(AssegnaDataEffettuazioneOperazione(r, D(2024, 2, 28), D(2024, 3, 10), 0, 0)), "2024-02-28");
    // 2022 has no row, so the settlement check refuses the date and the result is none.
    EXPECT_EQ(Testo(AssegnaDataEffettuazioneOperazione(r, D(2022, 2, 28), D(2022, 3, 10), 0, 0)), "0");
}

TEST(DateIva, CompetenzaContabile)
{
    TRegoleDateIva r = Regole();
    // An in-time pair: registered before 15 April, so the operation date falls in March.
    const TDateTime doc = D(2024, 3, 28), reg = D(2024, 4, 10);
    // The setting off: the registration date.
    EXPECT_EQ(Testo(AssegnaDataCompetenzaAcquisti(r, doc, reg, 0, 0, 0)), "2024-04-10");
    // With the setting at 1 the entry takes the first day of the operation's month, here 1 March.
    // A CEE purchase, a late registration or a missing document date falls back to the
    // registration date.
    r.FlCompetenzaContDaIVAAcq = 1;
    EXPECT_EQ(Testo(AssegnaDataCompetenzaAcquisti(r, doc, reg, 0, 0, 0)), "2024-03-01");
    EXPECT_EQ(Testo(AssegnaDataCompetenzaAcquisti(r, doc, reg, 0, 0, 1)), "2024-04-10");
    EXPECT_EQ(Testo(AssegnaDataCompetenzaAcquisti(r, doc, D(2024, 4, 16), 0, 0, 0)), "2024-04-16");
    EXPECT_EQ(Testo(AssegnaDataCompetenzaAcquisti(r, 0, reg, 0, 0, 0)), "2024-04-10");
    // A settled month keeps the registration date.
    EXPECT_EQ(Testo(AssegnaDataCompetenzaAcquisti(r, D(2024, 1, 28), D(2024, 2, 10), 0, 0, 0)), "2024-02-10");
    // Setting 2 differs from 1 in that CEE purchases are moved to the operation's month as well.
    r.FlCompetenzaContDaIVAAcq = 2;
    EXPECT_EQ(Testo(AssegnaDataCompetenzaAcquisti(r, doc, reg, 0, 0, 1)), "2024-03-01");
    // The accounting setting depends on the previous-month rule: with that off, even setting 2
    // gives the registration date.
    r.FlCompIvaAcqMesePrec = false;
    EXPECT_EQ(Testo(AssegnaDataCompetenzaAcquisti(r, doc, reg, 0, 0, 0)), "2024-04-10");

    TRegoleDateIva v = Regole();
    EXPECT_EQ(Testo(AssegnaDataCompetenzaVendite(v, doc, reg, 0, 0)), "2024-04-10");
    // Sales have a switch of their own, on or off, and no CEE argument.
    v.FlCompetenzaContDaIVAVen = true;
    EXPECT_EQ(Testo(AssegnaDataCompetenzaVendite(v, doc, reg, 0, 0)), "2024-03-01");
    EXPECT_EQ(Testo(AssegnaDataCompetenzaVendite(v, doc, D(2024, 4, 20), 0, 0)), "2024-04-20");
    // A competence given explicitly wins over the late registration: May 2024 gives its first day.
    EXPECT_EQ(Testo(AssegnaDataCompetenzaVendite(v, doc, D(2024, 4, 20), 2024, 5)), "2024-05-01");
    // December into January is not carried back, so the registration date stays.
    EXPECT_EQ(Testo(AssegnaDataCompetenzaVendite(v, D(2023, 12, 20), D(2024, 1, 10), 0, 0)), "2024-01-10");
}

// A VAT line in memory with the columns the rules read and write.
std::unique_ptr<TXCustomClientDataSet> Riga()
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const char *c : {"TipoRegistro", "AnnoCompetenza", "MeseCompetenza", "FlLibero01", "FlTipoDocumento"})
        ds->FieldDefs.Add(QLatin1String(c), ftInteger);
    for (const char *c : {"DataDocumento", "DataMovimento", "DataCompetenza"})
        ds->FieldDefs.Add(QLatin1String(c), ftDateTime);
    ds->FieldDefs.Add(QStringLiteral("IdIva"), ftWideString, 3);
    ds->CreateDataSet();
    // The new row is left in insert state, so callers can set fields without Edit; posting it is
    // how a later test gets a row that is not being edited.
    ds->Append();
    return ds;
}

struct TCasoRiga {
    const char *Nome;
    int Tipo;
    TDateTime Documento, Movimento;
    // CEE is written to FlLibero01 and TipoDoc to FlTipoDocumento.
    int AnnoComp, MeseComp, CEE, TipoDoc;
    const char *IdIva;
    // Goes into FlStRegistroComp; the deferred rows need it true for their date to be written.
    bool RegistroComp;
    const char *Competenza; // "-" when the line is left as it was, "null" when cleared
};

TEST(DateIva, DataCompetenzaDellaRiga)
{
    // Register types 4 and 5 are tried as purchases, 1 and 2 as sales; 0, 3 and 6 leave the line
    // alone. A sale with a competence month keeps the document's day, cut to the month's length:
    // 31 January moved to February 2024 gives the 29th. A deferred sale moves its document date by
    // the code's days counted in months: 30 November with 60 days gives 30 January, 31 December
    // with 45 gives 28 February. A known code with 0 days gives the document date, an unknown one
    // writes nothing.
    const TCasoRiga casi[] = {
        {"acquisto del mese prima", 4, D(2024, 3, 28), D(2024, 4, 10), 2024, 3, 0, 1, "22", false, "2024-03-28"},
        {"acquisto senza competenza", 4, D(2024, 3, 28), D(2024, 4, 10), 0, 0, 0, 1, "22", false, "null"},
        {"acquisto registrato il 16", 5, D(2024, 3, 28), D(2024, 4, 16), 2024, 4, 0, 1, "22", false, "null"},
        {"vendita comunitaria", 1, D(2024, 3, 28), D(2024, 4, 2), 0, 0, 1, 1, "22", false, "2024-04-02"},
        {"vendita con flag 2", 1, D(2024, 3, 28), D(2024, 4, 2), 2024, 3, 2, 1, "22", false, "-"},
        {"giorno del documento nel mese di competenza", 2, D(2024, 1, 31), D(2024, 3, 2), 2024, 2, 0, 1, "22", false,
         "2024-02-29"},
        {"differita con PerCompetenza 60", 1, D(2024, 11, 30), D(2024, 11, 30), 0, 0, 0, 7, "P60", true,
         "2025-01-30"},
        {"differita con 45 giorni", 1, D(2024, 12, 31), D(2024, 12, 31), 0, 0, 0, 7, "P45", true, "2025-02-28"},
        {"differita senza giorni", 1, D(2024, 11, 30), D(2024, 12, 2), 0, 0, 0, 7, "22", true, "2024-11-30"},
        {"differita con codice mancante", 1, D(2024, 11, 30), D(2024, 12, 2), 0, 0, 0, 7, "XX", true, "-"},
        {"non differita", 1, D(2024, 11, 30), D(2024, 12, 2), 0, 0, 0, 1, "P60", true, "-"},
        {"registri per data di registrazione", 1, D(2024, 11, 30), D(2024, 12, 2), 0, 0, 0, 7, "P60", false, "-"},
        {"registro dei corrispettivi", 3, D(2024, 3, 28), D(2024, 4, 10), 2024, 3, 0, 1, "22", false, "-"},
        {"tipo di registro 0", 0, D(2024, 3, 28), D(2024, 4, 10), 2024, 3, 0, 1, "22", false, "-"},
        {"tipo di registro 6", 6, D(2024, 3, 28), D(2024, 4, 10), 2024, 3, 0, 1, "22", false, "-"},
        {"mese di competenza 13", 1, D(2024, 3, 28), D(2024, 4, 10), 2024, 13, 0, 1, "22", false, "-"},
    };
    // A marker date that no case expects, so an untouched field can be told from a rewritten one
    // and from a cleared one.
    const TDateTime prima = D(2000, 1, 1);
    for (const TCasoRiga &c : casi) {
        SCOPED_TRACE(c.Nome);
        TRegoleDateIva r = Regole();
        r.FlStRegistroComp = c.RegistroComp;
        auto ds = Riga();
        ds->FieldByName(QStringLiteral("TipoRegistro"))->SetAsInteger(c.Tipo);
        ds->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(c.Documento);
        ds->FieldByName(QStringLiteral("DataMovimento"))->SetAsDateTime(c.Movimento);
        ds->FieldByName(QStringLiteral("AnnoCompetenza"))->SetAsInteger(c.AnnoComp);
        ds->FieldByName(QStringLiteral("MeseCompetenza"))->SetAsInteger(c.MeseComp);
        ds->FieldByName(QStringLiteral("FlLibero01"))->SetAsInteger(c.CEE);
        ds->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(c.TipoDoc);
        ds->FieldByName(QStringLiteral("IdIva"))->SetAsString(QLatin1String(c.IdIva));
        TField *comp = ds->FieldByName(QStringLiteral("DataCompetenza"));
        // Set before the call: on an empty field, "left as it was" and "cleared" would look the
        // same.
        comp->SetAsDateTime(prima);
        CalcolaDataCompetenzaIva(r, ds.get());
        const QString atteso = QLatin1String(c.Competenza);
        if (atteso == QLatin1String("-"))
            EXPECT_EQ(Testo(comp->AsDateTime()), Testo(prima));
        else if (atteso == QLatin1String("null"))
            EXPECT_TRUE(comp->IsNull());
        else
            EXPECT_EQ(Testo(comp->AsDateTime()), atteso);
    }
}

TEST(DateIva, PeriodoDiCompetenzaDellaRiga)
{
    // Days move the period only for documents that are neither deferred nor transforming: 60 days
    // take November 2024 to 202501, and 400 take it fourteen months on, to 202601. Zero or
    // negative days and an unknown code keep the starting period.
    struct {
        const char *Nome, *IdIva;
        int TipoDoc;
        TDateTime Movimento;
        int Atteso;
    } casi[] = {
        {"PerCompetenza 60 a novembre", "P60", 1, D(2024, 11, 10), 202501},
        {"PerCompetenza oltre l'anno", "P400", 1, D(2024, 11, 10), 202601},
        {"documento differito", "P60", 7, D(2024, 11, 10), 202411},
        {"documento che trasforma l'Iva", "P60", 8, D(2024, 11, 10), 202411},
        {"codice senza giorni", "22", 1, D(2024, 11, 10), 202411},
        {"codice mancante", "XX", 1, D(2024, 11, 10), 202411},
        {"giorni negativi", "PNEG", 1, D(2024, 11, 10), 202411},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Nome);
        auto ds = Riga();
        ds->FieldByName(QStringLiteral("IdIva"))->SetAsString(QLatin1String(c.IdIva));
        ds->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(c.TipoDoc);
        ds->FieldByName(QStringLiteral("DataMovimento"))->SetAsDateTime(c.Movimento);
        // The starting period comes in as arguments and the row's own fields are still empty, so
        // even the cases expecting 202411 require the rule to write it.
        CalcolaPeriodoCompetenzaIva(Regole(), ds.get(), 2024, 11);
        EXPECT_EQ(ds->FieldByName(QStringLiteral("AnnoCompetenza"))->AsInteger() * 100 +
                      ds->FieldByName(QStringLiteral("MeseCompetenza"))->AsInteger(),
                  c.Atteso);
    }
}

TEST(DateIva, CompetenzaDellaTestataAcquisti)
{
    // Each row starts with competence 2024/4, so 202404 means the header was not changed. Only the
    // first case moves, to the month of its operation date; the others have no usable operation
    // date, or a row that is not being edited.
    struct {
        const char *Nome;
        TDateTime Documento, Movimento;
        bool InModifica;
        int Atteso;
    } casi[] = {
        {"28 marzo registrata il 10 aprile", D(2024, 3, 28), D(2024, 4, 10), true, 202403},
        {"testata non in modifica", D(2024, 3, 28), D(2024, 4, 10), false, 202404},
        {"20 dicembre 2023 registrata il 10 gennaio", D(2023, 12, 20), D(2024, 1, 10), true, 202404},
        {"mese già liquidato", D(2024, 1, 28), D(2024, 2, 10), true, 202404},
        {"anno senza protocolli", D(2022, 1, 28), D(2022, 2, 10), true, 202404},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Nome);
        auto ds = Riga();
        ds->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(c.Documento);
        ds->FieldByName(QStringLiteral("AnnoCompetenza"))->SetAsInteger(2024);
        ds->FieldByName(QStringLiteral("MeseCompetenza"))->SetAsInteger(4);
        // Post ends the insert state, and the rule must then leave the posted row as it is.
        if (!c.InModifica)
            ds->Post();
        // The registration date is passed as an argument; the row's DataMovimento is not filled in
        // here.
        ImpostaCompetenzaAcquistiPerDocumento(Regole(), ds.get(), c.Movimento);
        EXPECT_EQ(ds->FieldByName(QStringLiteral("AnnoCompetenza"))->AsInteger() * 100 +
                      ds->FieldByName(QStringLiteral("MeseCompetenza"))->AsInteger(),
                  c.Atteso);
    }
}

TEST(DateIva, TestiDellaDetrazione)
{
    EXPECT_EQ(FlDetrazioneIvaTesto(0), "Detrazione in liquidazione (esigibilità anno corr.)");
    EXPECT_EQ(FlDetrazioneIvaTesto(1), "Detrazione in liquidazione (esigibilità anno prec.)");
    EXPECT_EQ(FlDetrazioneIvaTesto(2), "Detrazione in dichiarazione");
    EXPECT_EQ(FlDetrazioneIvaTesto(3), "Detrazione non operata");
    // A value below the range falls back to the text of 0.
    EXPECT_EQ(FlDetrazioneIvaTesto(-1), "Detrazione in liquidazione (esigibilità anno corr.)");
}

} // namespace
