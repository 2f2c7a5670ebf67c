/*
 * Checks how payment due dates are computed and how an amount is split into instalments, first on
 * bare values and then against a company database. The table-driven tests turn a Termine into the
 * arguments of CalcolaDateScadenze and compare the dates as text. The fixture builds a SQLite
 * company with small term, exclusion and account tables and calls CalcolaScadenzePagamento through
 * its own Calcola. On both levels the date array is filled with -1 before the call, so a slot
 * still holding -1 counts as not written.
 */
#include "context/scadenze_pagamento.h"

#include "data/azienda_prova.h"
#include "base/errori.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "ui_scriptata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

TDateTime D(int a, int m, int g) { return EncodeDate(a, m, g); }

std::string Testo(TDateTime d)
{
    // A date of 0 stays recognisable in a failure instead of printing as a calendar day. The value
    // -1 does not get here, since both callers skip it.
    return d == 0 ? std::string("0") : QDateDaData(d).toString(QStringLiteral("dd/MM/yyyy")).toStdString();
}

// The defaults describe one instalment 30 days after the start, so a case names only what differs.
// Designated initialisers must follow the declaration order, so moving a field breaks the tables
// below.
struct Termine {
    int rate = 1;
    int giorni1 = 30;
    TDateTime inizio = 0;
    int periodicita = 30;
    int giornoFisso = 0;
    bool fineMese = false;
    int modo = 0;
    bool civile = false;
    // Indexed by month from 0, so August is 7. All twelve distances are spelled out because a
    // short list would fill the rest with 0, and 0 already switches the check on while -1 leaves
    // it off.
    TValoriMesi tipo{}, giorno{}, distanza{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// Runs the date routine on one term and returns the written dates in array order, which lets a
// case compare a whole schedule at once.
std::vector<std::string> Calcola(const Termine &t)
{
    TIntervalliRate intervalli{};
    // The first entry counts from the start date, the later ones from the instalment before: 60
    // then -90 from 15/01/2023 gives 15/03/2023 and then 15/12/2022.
    intervalli[0] = t.giorni1;
    for (int i = 1; i < t.rate; ++i)
        intervalli[i] = t.periodicita;
    TDateRate date{};
    date.fill(-1);
    CalcolaDateScadenze(t.rate, t.giorni1, t.inizio, intervalli, t.giornoFisso, t.fineMese, t.tipo, t.giorno,
                        t.distanza, date, t.modo, t.civile);
    // The whole array is scanned rather than the first t.rate slots, so a date written beyond the
    // expected ones makes the comparison fail.
    std::vector<std::string> r;
    for (TDateTime d : date)
        if (d != -1)
            r.push_back(Testo(d));
    return r;
}

using Attese = std::vector<std::string>;

} // namespace

// A multiple of 30 days counts as whole months unless civile is set; other intervals count
// calendar days. From 15/03, 30 days give 15/04 commercially but 14/04 in civil days, and 45 days
// give 29/04 either way.
TEST(ScadenzeDate, MesiCommercialiECivili)
{
    // The adjustments come after the interval: end of month first, then the fixed day. From 15/03
    // plus a month, fineMese turns 15/04 into 30/04 and a fixed day of 10 then moves on to 10/05.
    // A fixed day past the month's end is cut to its last day. In the last two cases 2000000000 is
    // no multiple of 30 while 2000000010 is, so both ways of counting meet an out-of-range date.
    const struct {
        const char *caso;
        Termine t;
        Attese attese;
    } casi[] = {
        {"commerciale", {.inizio = D(2023, 3, 15)}, {"15/04/2023"}},
        {"30 gennaio, anno comune", {.inizio = D(2023, 1, 30)}, {"28/02/2023"}},
        {"30 gennaio, bisestile", {.inizio = D(2024, 1, 30)}, {"29/02/2024"}},
        {"29 gennaio, anno comune", {.inizio = D(2023, 1, 29)}, {"28/02/2023"}},
        {"31 gennaio conta 30", {.inizio = D(2023, 1, 31)}, {"28/02/2023"}},
        {"fine mese", {.inizio = D(2023, 3, 15), .fineMese = true}, {"30/04/2023"}},
        {"fine mese e giorno fisso", {.inizio = D(2023, 3, 15), .giornoFisso = 10, .fineMese = true}, {"10/05/2023"}},
        {"fine mese a dicembre", {.inizio = D(2023, 11, 15), .fineMese = true}, {"31/12/2023"}},
        {"fine mese, tre rate", {.rate = 3, .inizio = D(2023, 11, 15), .fineMese = true},
         {"31/12/2023", "31/01/2024", "29/02/2024"}},
        {"tre rate sull'anno nuovo", {.rate = 3, .inizio = D(2023, 11, 15)}, {"15/12/2023", "15/01/2024", "15/02/2024"}},
        {"giorno fisso dopo il giorno", {.inizio = D(2023, 3, 15), .giornoFisso = 20}, {"20/04/2023"}},
        {"giorno fisso prima del giorno", {.inizio = D(2023, 3, 15), .giornoFisso = 5}, {"05/05/2023"}},
        {"giorno fisso a dicembre passa a gennaio", {.inizio = D(2023, 11, 20), .giornoFisso = 5}, {"05/01/2024"}},
        {"giorno fisso oltre la fine del mese", {.inizio = D(2023, 3, 15), .giornoFisso = 31}, {"30/04/2023"}},
        {"giorno fisso oltre febbraio", {.inizio = D(2023, 1, 15), .giornoFisso = 31}, {"28/02/2023"}},
        {"giorno fisso fuori misura", {.inizio = D(2023, 3, 15), .giornoFisso = 45}, {"30/04/2023"}},
        {"oltre un anno", {.giorni1 = 390, .inizio = D(2023, 12, 15)}, {"15/01/2025"}},
        {"intervallo negativo", {.rate = 2, .giorni1 = 60, .inizio = D(2023, 1, 15), .periodicita = -90},
         {"15/03/2023", "15/12/2022"}},
        {"civile", {.inizio = D(2023, 3, 15), .civile = true}, {"14/04/2023"}},
        {"giorni non multipli di 30", {.giorni1 = 45, .inizio = D(2023, 3, 15)}, {"29/04/2023"}},
        {"civile a fine mese", {.rate = 2, .inizio = D(2023, 3, 15), .fineMese = true, .civile = true},
         {"30/04/2023", "31/05/2023"}},
        {"civile, giorno fisso e fine mese", {.inizio = D(2023, 3, 15), .giornoFisso = 10, .fineMese = true, .civile = true},
         {"10/05/2023"}},
        {"dalla fine del mese", {.inizio = D(2023, 3, 10), .modo = 1}, {"30/04/2023"}},
        {"dalla fine del mese, già l'ultimo giorno", {.inizio = D(2023, 3, 31), .modo = 1}, {"30/05/2023"}},
        {"altro modo, già l'ultimo giorno", {.inizio = D(2023, 3, 31), .modo = 2}, {"30/04/2023"}},
        {"nessuna rata", {.rate = 0, .inizio = D(2023, 3, 15)}, {}},
        // Dates outside the calendar are skipped, never written.
        {"intervallo enorme, civile", {.rate = 2, .giorni1 = 45, .inizio = D(2023, 3, 15), .periodicita = 2000000000},
         {"29/04/2023"}},
        {"intervallo enorme, commerciale", {.rate = 2, .inizio = D(2023, 3, 15), .periodicita = 2000000010},
         {"15/04/2023"}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Calcola(c.t), c.attese) << c.caso;
}

TEST(ScadenzeDate, Esclusioni)
{
    // With no days to the first instalment and civil counting, the date before exclusions is the
    // start date itself, so each case shows the effect of the exclusion alone. Months are passed
    // from 1 and stored from 0.
    const auto civile = [](TDateTime inizio, int mese, int tipo, int giorno) {
        Termine t{.giorni1 = 0, .inizio = inizio, .civile = true};
        t.tipo[mese - 1] = tipo;
        t.giorno[mese - 1] = giorno;
        return t;
    };
    // A moved date is tested again in its new month: 20/08 goes to 10/09 by type 1, and
    // September's type 2 with day 5 sends that on to 05/10.
    Termine catena = civile(D(2023, 8, 20), 8, 1, 10);
    catena.tipo[8] = 2;
    catena.giorno[8] = 5;
    // With every month excluded no move would ever settle, so the routine must stop and keep the
    // date it started from. The next term repeats this for type 2, where day 10 keeps landing in
    // the first half.
    Termine mai = civile(D(2023, 8, 20), 8, 1, 10);
    mai.tipo.fill(1);
    mai.giorno.fill(10);
    Termine metaMai = civile(D(2023, 8, 10), 8, 2, 10);
    metaMai.tipo.fill(2);
    metaMai.giorno.fill(10);
    // Fixed day 31 in April is cut to 30/04, which lies in the second half, so type 3 moves it to
    // 05/05. The start on the 10th alone would have stayed put.
    Termine fissoAprile = civile(D(2023, 4, 10), 4, 3, 5);
    fissoAprile.giornoFisso = 31;

    // Type 1 moves any date to the given day of the next month. Type 2 leaves the second half
    // alone and moves the first half to the given day, in the same month when that day is past the
    // 15th (20/08), otherwise in the next (05/09). Type 3 moves only the second half. A day of 40
    // is cut to the month's end, while a day of 0 yields no date at all.
    const struct {
        const char *caso;
        Termine t;
        Attese attese;
    } casi[] = {
        {"tipo 1", civile(D(2023, 8, 15), 8, 1, 10), {"10/09/2023"}},
        {"tipo 1 a dicembre", civile(D(2023, 12, 3), 12, 1, 10), {"10/01/2024"}},
        {"tipo 2, seconda metà", civile(D(2023, 8, 20), 8, 2, 5), {"20/08/2023"}},
        {"tipo 2, giorno oltre il 15", civile(D(2023, 8, 10), 8, 2, 20), {"20/08/2023"}},
        {"tipo 2, giorno entro il 15", civile(D(2023, 8, 10), 8, 2, 5), {"05/09/2023"}},
        {"tipo 3, seconda metà", civile(D(2023, 12, 20), 12, 3, 10), {"10/01/2024"}},
        {"tipo 3, prima metà", civile(D(2023, 12, 10), 12, 3, 10), {"10/12/2023"}},
        {"spostamenti in catena", catena, {"05/10/2023"}},
        {"tipo 1 ogni mese: la data resta", mai, {"20/08/2023"}},
        {"tipo 2 sempre entro il 15: la data resta", metaMai, {"10/08/2023"}},
        {"31 aprile vale per la seconda metà", fissoAprile, {"05/05/2023"}},
        {"giorno di esclusione fuori misura", civile(D(2023, 8, 15), 8, 1, 40), {"30/09/2023"}},
        {"giorno di esclusione nullo", civile(D(2023, 8, 15), 8, 1, 0), {}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Calcola(c.t), c.attese) << c.caso;
}

TEST(ScadenzeDate, DistanzaMinimaPrendeICandidatiInPiu)
{
    // The plain dates are 05/08 and 25/08, and August's type 1 sends both to 10/09.
    Termine t{.rate = 2, .giorni1 = 0, .inizio = D(2023, 8, 5), .periodicita = 20, .civile = true};
    t.tipo[7] = 1;
    t.giorno[7] = 10;
    // Without a check both August dates land on 10 September.
    EXPECT_EQ(Calcola(t), (Attese{"10/09/2023", "10/09/2023"}));
    // A distance of 0 still refuses a repeated date. The second 10/09 is dropped and the next
    // candidate, 25/08 plus 20 days, gives 14/09.
    t.distanza.fill(0);
    EXPECT_EQ(Calcola(t), (Attese{"10/09/2023", "14/09/2023"}));
    // The check goes by the month before exclusions: only August is checked.
    t.distanza.fill(-1);
    // Index 8 is September, where both dates land, yet it changes nothing because both started in
    // August.
    t.distanza[8] = 0;
    EXPECT_EQ(Calcola(t), (Attese{"10/09/2023", "10/09/2023"}));
    t.distanza[7] = 0;
    EXPECT_EQ(Calcola(t), (Attese{"10/09/2023", "14/09/2023"}));

    // Ten days at least: the 6th is too close to the 1st, the 11th comes instead.
    Termine vicine{.rate = 2, .giorni1 = 0, .inizio = D(2023, 9, 1), .periodicita = 5, .civile = true};
    // The candidates are 01/09, 06/09 and 11/09. A gap of exactly 10 days is enough.
    vicine.distanza.fill(10);
    EXPECT_EQ(Calcola(vicine), (Attese{"01/09/2023", "11/09/2023"}));
}

// Each split must add up to the total after rounding, with the difference placed on the first
// instalment: 100 in three parts gives 33.34, 33.33 and 33.33.
TEST(ScadenzeRipartizione, Casi)
{
    TImportiRate uguali{};
    // A first entry of -1 asks for equal parts, so the remaining entries can stay at zero.
    uguali[0] = -1;
    TImportiRate percentuali{};
    percentuali[0] = 30;
    percentuali[1] = 30;
    percentuali[2] = 40;
    const struct {
        const char *caso;
        int n, modo, decimali;
        double imponibile, iva;
        // A reference to the arrays above, so percentuali may be rewritten only once the loop is
        // over.
        const TImportiRate &perc;
        std::vector<double> attesi;
    } casi[] = {
        {"parti uguali", 3, 0, 2, 100, 0, uguali, {33.34, 33.33, 33.33}},
        {"modo 0 somma l'iva", 2, 0, 2, 100, 22, uguali, {61, 61}},
        {"modo 1, iva sulla prima", 2, 1, 2, 100, 22, uguali, {72, 50}},
        {"modo 2, rata dell'iva", 3, 2, 2, 100, 22, uguali, {22, 50, 50}},
        {"modo 2 senza iva", 2, 2, 2, 100, 0, uguali, {50, 50}},
        {"modo 2, rata unica", 1, 2, 2, 100, 22, uguali, {122}},
        {"percentuali", 3, 0, 2, 99.99, 0, percentuali, {29.99, 30, 40}},
        {"resto sulla prima", 3, 0, 0, 11, 0, percentuali, {4, 3, 4}},
        {"modo sconosciuto", 2, 7, 2, 100, 22, uguali, {0, 0}},
    };
    for (const auto &c : casi) {
        TImportiRate importi;
        // The marker -5 shows which entries the routine wrote: an unknown mode must overwrite them
        // with 0, and the entry after the last instalment must keep it.
        importi.fill(-5);
        RipartisciImportoRate(c.n, c.modo, c.decimali, c.imponibile, c.iva, c.perc, importi);
        for (size_t i = 0; i < c.attesi.size(); ++i)
            EXPECT_DOUBLE_EQ(importi[i], c.attesi[i]) << c.caso << ' ' << i;
        EXPECT_EQ(importi[c.attesi.size()], -5) << c.caso;
    }
    TImportiRate importi;
    // The leading 30 must be ignored: 40 and 60 alone make up 100 percent, and the tax of 22 fills
    // the first instalment.
    percentuali[0] = 30;
    percentuali[1] = 40;
    percentuali[2] = 60;
    // Mode 2 takes the percentages of the split from the second entry.
    RipartisciImportoRate(3, 2, 2, 100, 22, percentuali, importi);
    EXPECT_DOUBLE_EQ(importi[0], 22);
    EXPECT_DOUBLE_EQ(importi[1], 40);
    EXPECT_DOUBLE_EQ(importi[2], 60);
}

namespace
{

// Gives three columns for each month, numbered 01 to 12. The text starts with a comma because it
// is pasted right after the key column's definition.
QString ColonneEsclusioni()
{
    QString s;
    for (int m = 1; m <= 12; ++m) {
        const QString nn = QString::number(m).rightJustified(2, u'0');
        // One arg call replaces all three %1 markers with the same month number.
        s += QStringLiteral(", TipoEscl%1 INTEGER, GiornoEscl%1 INTEGER, FlControlloScadenza%1 INTEGER").arg(nn);
    }
    return s;
}

// Gives each test a fresh company file and lookup tables bound to it by database name.
class ScadenzePagamento : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The schema's terms give way to tables of the routine's columns alone, which may hold NULLs
        // as a company of the suite may.
        QString sql = QStringLiteral(R"(
DROP TABLE Pagamenti;
DROP TABLE PagamentiD;
CREATE TABLE Pagamenti (IdPagamento VARCHAR(4) NOT NULL PRIMARY KEY, DsPagamento VARCHAR(40),
  FlTipoScadenza INTEGER, GiornoFisso INTEGER, NumeroRate INTEGER, Periodicita INTEGER,
  Giorni1Scadenza INTEGER, FlCivile INTEGER);
CREATE TABLE PagamentiD (IdPagamento VARCHAR(4) NOT NULL, NumeroRata INTEGER NOT NULL, Decorrenza INTEGER,
  PRIMARY KEY (IdPagamento, NumeroRata));
CREATE TABLE PianoConti (IdContoTp VARCHAR(1) NOT NULL, IdConto VARCHAR(10) NOT NULL, RagioneSociale VARCHAR(40),
  GiornoFissoPag INTEGER, GiornoEsclAgosto INTEGER, GiornoEsclDicembre INTEGER, PRIMARY KEY (IdContoTp, IdConto));
INSERT INTO Pagamenti VALUES ('RD', 'Rimessa diretta 30', 0, 0, 1, 0, 30, 0);
INSERT INTO Pagamenti VALUES ('R3', 'Tre rate', 0, 0, 3, 30, 30, 0);
INSERT INTO Pagamenti VALUES ('DEC', 'Decorrenze', 0, 0, 3, 30, 90, 0);
INSERT INTO PagamentiD VALUES ('DEC', 3, 45);
INSERT INTO PagamentiD VALUES ('DEC', 1, 60);
INSERT INTO PagamentiD VALUES ('DEC', 2, 30);
INSERT INTO Pagamenti VALUES ('SEC', 'Dalla seconda data', 2, 0, 1, 0, 30, 0);
INSERT INTO Pagamenti VALUES ('A''B', 'Con apice', 0, 0, 1, 0, 60, 0);
INSERT INTO Pagamenti VALUES ('81', 'Troppe rate', 0, 0, 81, 30, 30, 0);
INSERT INTO Pagamenti VALUES ('80', 'Ottanta rate', 0, 0, 80, 30, 30, 0);
INSERT INTO Pagamenti VALUES ('82D', 'Troppe decorrenze', 0, 0, 2, 30, 30, 0);
INSERT INTO Pagamenti VALUES ('NUL', NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO PianoConti VALUES ('C', 'C1', 'Cliente senza giorni', 0, 0, 0);
INSERT INTO PianoConti VALUES ('C', 'C2', 'Cliente con giorni', 0, 10, 10);
INSERT INTO PianoConti VALUES ('C', 'C3', 'Cliente con giorno fisso', 25, 0, 0);
)");
        sql += QStringLiteral("CREATE TABLE PagamentiEscl (IdEsclusione VARCHAR(4) NOT NULL PRIMARY KEY%1);\n")
                   .arg(ColonneEsclusioni());
        // Every month checked with no least distance; April moves to the 5th of May.
        QStringList valori;
        // The values follow the column order type, day, distance, so April holds type 1, day 5,
        // distance 0.
        for (int m = 1; m <= 12; ++m)
            valori << (m == 4 ? QStringLiteral("1, 5, 0") : QStringLiteral("0, 0, 0"));
        sql += QStringLiteral("INSERT INTO PagamentiEscl VALUES ('APR', %1);\n").arg(valori.join(QStringLiteral(", ")));
        // One row more than the 81 the routine accepts, although the term itself declares only 2
        // instalments.
        for (int i = 1; i <= 82; ++i)
            sql += QStringLiteral("INSERT INTO PagamentiD VALUES ('82D', %1, 30);\n").arg(i);
        file = CreaAziendaDiProva(dir, sql);
        db.SetDatabaseName(QStringLiteral("AziendaScadenze"));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
        Prepara(lkPagamenti, "lkPagamenti", "Pagamenti");
        Prepara(lkPagamentiEscl, "lkPagamentiEscl", "PagamentiEscl");
        Prepara(lkPianoConti, "lkPianoConti", "PianoConti");
        qRateD.SetDatabaseName(db.DatabaseName());
        qRateD.UsaDizionario = false;
        date.fill(-1);
    }

    void Prepara(TXlkTable &lk, const char *nome, const char *tabella)
    {
        lk.setObjectName(QLatin1String(nome));
        lk.SetDatabaseName(db.DatabaseName());
        lk.SetTableName(QLatin1String(tabella));
    }

    // Refills the array first, so dates from an earlier call in the same test cannot pass for new
    // ones. The result is the number of instalments, or -1 on refusal.
    int Calcola(const char *pagamento, const char *esclusione = "", const char *conto = "C1",
                TDateTime prima = D(2023, 3, 15), TDateTime seconda = 0)
    {
        date.fill(-1);
        return CalcolaScadenzePagamento(lkPagamenti, lkPagamentiEscl, qRateD, lkPianoConti, prima, seconda,
                                        QString::fromUtf8(pagamento), QString::fromUtf8(esclusione),
                                        QStringLiteral("C"), QString::fromLatin1(conto), date, 0);
    }

    Attese Scritte() const
    {
        Attese r;
        for (TDateTime d : date)
            if (d != -1)
                r.push_back(Testo(d));
        return r;
    }

    UiScriptata ui;
    // Members are destroyed in reverse order, so the lookups, the query and the database go before
    // the directory that holds their file.
    QTemporaryDir dir;
    QString file;
    TXDatabase db;
    TXlkTable lkPagamenti, lkPagamentiEscl, lkPianoConti;
    TXQuery qRateD;
    TDateRate date;
};

} // namespace

TEST_F(ScadenzePagamento, TermineRateEDecorrenze)
{
    EXPECT_EQ(Calcola("RD"), 1);
    EXPECT_EQ(Scritte(), (Attese{"15/04/2023"}));
    EXPECT_EQ(Calcola("R3"), 3);
    EXPECT_EQ(Scritte(), (Attese{"15/04/2023", "15/05/2023", "15/06/2023"}));
    // The rows in key order: the first is the days to the first instalment.
    EXPECT_EQ(Calcola("DEC"), 3);
    // The rows went in as 3, 1, 2. By key, 60 days give 15/05 and 30 more give 15/06; the term's
    // own 90 days would have put the first date on 15/06.
    EXPECT_EQ(Scritte(), (Attese{"15/05/2023", "15/06/2023", "31/07/2023"}));
    // A quote in the code is data, not SQL.
    EXPECT_EQ(Calcola("A'B"), 1);
    EXPECT_EQ(Scritte(), (Attese{"15/05/2023"}));
    EXPECT_EQ(Calcola("80"), 80);
    EXPECT_EQ(Scritte().size(), 80u);
    // The largest accepted count: 79 months after 15/04/2023.
    EXPECT_EQ(Scritte().back(), "15/11/2029");
    // A row of nulls is a term of no instalments.
    EXPECT_EQ(Calcola("NUL"), 0);
    EXPECT_TRUE(Scritte().empty());
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

TEST_F(ScadenzePagamento, DateDiPartenzaContoEdEsclusioni)
{
    // Type 2 starts from the second date when there is one.
    EXPECT_EQ(Calcola("SEC", "", "C1", D(2023, 3, 15), D(2023, 6, 15)), 1);
    EXPECT_EQ(Scritte(), (Attese{"15/07/2023"}));
    EXPECT_EQ(Calcola("SEC", "", "C1", D(2023, 3, 15), 0), 1);
    EXPECT_EQ(Scritte(), (Attese{"15/04/2023"}));
    // The account's August and December days, without an exclusion code.
    EXPECT_EQ(Calcola("RD", "", "C2", D(2023, 7, 15)), 1);
    // One month from 15/07 is 15/08, which the account's August day 10 moves to 10/09.
    EXPECT_EQ(Scritte(), (Attese{"10/09/2023"}));
    EXPECT_EQ(Calcola("RD", "", "C2", D(2023, 11, 20)), 1);
    EXPECT_EQ(Scritte(), (Attese{"10/01/2024"}));
    EXPECT_EQ(Calcola("RD", "", "C2", D(2023, 11, 10)), 1);
    // December moves only its second half: 20/12 went to 10/01, while 10/12 stays.
    EXPECT_EQ(Scritte(), (Attese{"10/12/2023"}));
    // An exclusion code replaces the account's days.
    EXPECT_EQ(Calcola("RD", "APR", "C2", D(2023, 7, 15)), 1);
    // The APR code has no rule for August, so 15/08 stays although account C2 would move it.
    EXPECT_EQ(Scritte(), (Attese{"15/08/2023"}));
    EXPECT_EQ(Calcola("R3", "APR", "C1", D(2023, 2, 20)), 3);
    // Only the middle date, 20/04, falls in April and moves to 05/05. The third is still counted
    // from 20/04, not from the moved date.
    EXPECT_EQ(Scritte(), (Attese{"20/03/2023", "05/05/2023", "20/05/2023"}));
    // The account's fixed day replaces the term's.
    EXPECT_EQ(Calcola("RD", "", "C3"), 1);
    EXPECT_EQ(Scritte(), (Attese{"25/04/2023"}));
    // An unknown account is no account.
    EXPECT_EQ(Calcola("RD", "", "ZZ"), 1);
    EXPECT_EQ(Scritte(), (Attese{"15/04/2023"}));
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

// Each refusal returns -1, shows exactly one warning and writes no date. That keeps it apart from
// 0, the valid result for a term without instalments.
TEST_F(ScadenzePagamento, CodiciSconosciutiETerminiTroppoGrandi)
{
    const struct {
        const char *pagamento;
        const char *esclusione;
        const char *messaggio;
    } casi[] = {
        {"XX", "", "Errore in lettura pagamento <XX>"},
        {"", "", "Errore in lettura pagamento <>"},
        {"RD", "NO", "Errore in lettura esclusione <NO>"},
        {"81", "", "Il pagamento <81> prevede 81 rate: il numero di rate deve essere compreso tra 0 e 80"},
        {"82D", "", "Il pagamento <82D> ha più di 81 decorrenze: il pagamento non può essere utilizzato"},
    };
    for (const auto &c : casi) {
        // Cleared for each case, so the count of one below belongs to this call alone.
        ui.Messaggi.clear();
        EXPECT_EQ(Calcola(c.pagamento, c.esclusione), -1) << c.pagamento;
        // Fatal on purpose, since the next lines read the first message.
        ASSERT_EQ(ui.Messaggi.size(), 1) << c.pagamento;
        EXPECT_EQ(ui.Messaggi[0].testo, QString::fromUtf8(c.messaggio));
        EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
        EXPECT_TRUE(Scritte().empty()) << c.pagamento;
    }
}

// Even RD, which has no rows in PagamentiD, needs that table to be readable. A database fault
// reaches the caller as an exception instead of becoming a warning and -1.
TEST_F(ScadenzePagamento, GuastoDelDatabaseArrivaAlChiamante)
{
    db.Esegui(QStringLiteral("DROP TABLE PagamentiD"));
    EXPECT_THROW(Calcola("RD"), EXError);
    EXPECT_TRUE(Scritte().empty());
}
