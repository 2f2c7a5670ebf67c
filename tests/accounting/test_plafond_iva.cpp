// The plafond, the volume of business and the VAT credit set aside, on a small company with two
// years of monthly VAT totals: the fixed plafond from the year, the settlements and the months
// after them, by activity; the rolling plafond; the purchases by document date; the margin VAT;
// the statements as SQL Server receives them; the module's operations over the company settings.
#include "accounting/iva/plafond_iva.h"

#include "data/connection.h"
#include "data/script_sql.h"
#include "ditta_sql_server_finta.h"
#include "generale/ditta_generale.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The amounts are picked so that a wrong filter shows in the totals: 9999 under N8X and 77777 of
// purchases under 22 fall in months the tests read, and series 2 has amounts of its own, so
// activity B can be told from the whole company. The tests share these rows, so changing one moves
// expected values in several of them.
const char *const SchemaPlafond = R"(
CREATE TABLE ProgressiviIva (Anno INTEGER NOT NULL, Mese SMALLINT NOT NULL, IdIva VARCHAR(4) NOT NULL,
  TipoRegistro SMALLINT NOT NULL, NumRegistro SMALLINT NOT NULL, Imponibile DECIMAL(18,2) NOT NULL DEFAULT 0,
  Imposta DECIMAL(18,2) NOT NULL DEFAULT 0, ImponibileInd DECIMAL(18,2) NOT NULL DEFAULT 0,
  ImpostaInd DECIMAL(18,2) NOT NULL DEFAULT 0, ImponibileComp DECIMAL(18,2) NOT NULL DEFAULT 0,
  ImpostaComp DECIMAL(18,2) NOT NULL DEFAULT 0, PRIMARY KEY (Anno, Mese, IdIva, TipoRegistro, NumRegistro));
CREATE TABLE AliquoteIva (IdIva VARCHAR(4) NOT NULL PRIMARY KEY, FlCalcoloPlafond SMALLINT NOT NULL DEFAULT 0,
  FlTipoPlafond SMALLINT NOT NULL DEFAULT 0, FlVolumeAffari SMALLINT NOT NULL DEFAULT 0,
  FlStampaRegistro SMALLINT NOT NULL DEFAULT 1, IdIvaMargine VARCHAR(4) NOT NULL DEFAULT '');
CREATE TABLE AttivitaIvaD (TipoRegistro SMALLINT NOT NULL, NumRegistro SMALLINT NOT NULL, IdAttivitaIva VARCHAR(8) NOT NULL,
  PRIMARY KEY (TipoRegistro, NumRegistro));
CREATE TABLE ProtIvaAttivita (IdAttivitaIva VARCHAR(8) NOT NULL, Anno INTEGER NOT NULL, Plafond DECIMAL(18,2) NOT NULL DEFAULT 0);
CREATE TABLE ProtIVABase (Anno INTEGER NOT NULL PRIMARY KEY, Plafond DECIMAL(18,2) NOT NULL DEFAULT 0);
CREATE TABLE LiquidazioniIva (Anno INTEGER NOT NULL, Mese SMALLINT NOT NULL, PlafResiduo DECIMAL(18,2) NOT NULL DEFAULT 0,
  CreditoCompArr DECIMAL(18,2) NOT NULL DEFAULT 0, PRIMARY KEY (Anno, Mese));
CREATE TABLE CreditiIva (Anno INTEGER NOT NULL, Mese SMALLINT NOT NULL, FlTipoUtilizzo SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE PlafondParametri (DataValidita DATETIME NOT NULL PRIMARY KEY, FlPlafondTipoCalcolo SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE MovIva (KRegiva INTEGER PRIMARY KEY, TipoRegistro SMALLINT NOT NULL, NumRegistro SMALLINT NOT NULL,
  DataDocumento DATETIME, IdIva VARCHAR(4) NOT NULL, Imponibile DOUBLE PRECISION, FlTipoDocumento SMALLINT NOT NULL);
CREATE TABLE vTipiDocumentoContab (FlTipoDocumento SMALLINT NOT NULL PRIMARY KEY, FlSegno SMALLINT NOT NULL);

-- Export sales build the plafond (NI), purchases from exporters use it (N8; N8X is never printed);
-- 22 and the margin code MRG count in the volume of business, M22 carries MRG's margin VAT.
INSERT INTO AliquoteIva (IdIva, FlCalcoloPlafond, FlTipoPlafond, FlVolumeAffari, FlStampaRegistro, IdIvaMargine) VALUES
  ('NI', 1, 0, 1, 1, ''), ('N8', 0, 1, 0, 1, ''), ('N8X', 0, 1, 0, 0, ''), ('22', 0, 0, 1, 1, ''),
  ('MRG', 0, 0, 1, 1, 'M22'), ('M22', 0, 0, 0, 1, '');
-- Series 2 of sales and purchases belongs to activity B.
INSERT INTO AttivitaIvaD VALUES (1, 2, 'B'), (4, 2, 'B');
INSERT INTO ProtIvaAttivita VALUES ('B', 2024, 30000);
INSERT INTO ProtIVABase VALUES (2023, 50000), (2024, 100000);
WITH RECURSIVE m(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM m WHERE n < 12)
INSERT INTO ProgressiviIva (Anno, Mese, IdIva, TipoRegistro, NumRegistro, Imponibile) SELECT 2023, n, 'NI', 1, 1, 1000 FROM m;
INSERT INTO ProgressiviIva (Anno, Mese, IdIva, TipoRegistro, NumRegistro, Imponibile, ImponibileInd, Imposta) VALUES
  (2023, 6, 'NI', 3, 1, 400, 100, 0), (2023, 2, 'NI', 1, 2, 2500, 0, 0), (2023, 12, 'NI', 1, 2, 1200, 0, 0),
  (2024, 1, 'NI', 1, 1, 2000, 0, 0), (2024, 2, 'NI', 1, 1, 2000, 0, 0), (2024, 3, 'NI', 1, 1, 2000, 0, 0),
  (2023, 2, 'N8', 4, 1, 1500, 0, 0),
  (2024, 1, 'N8', 4, 1, 3000, 0, 0), (2024, 2, 'N8', 4, 1, 4000, 0, 0), (2024, 3, 'N8', 4, 1, 5000, 0, 0),
  (2024, 4, 'N8', 4, 1, 6000, 0, 0), (2024, 2, 'N8', 4, 2, 700, 0, 0), (2024, 2, 'N8X', 4, 1, 9999, 0, 0),
  (2024, 1, '22', 1, 1, 10000, 0, 2200), (2024, 1, 'MRG', 1, 1, 800, 0, 0), (2024, 1, 'M22', 1, 1, 0, 0, 44),
  (2024, 1, '22', 4, 1, 77777, 0, 0);
INSERT INTO LiquidazioniIva VALUES (2024, 1, 97000, -150.25), (2024, 3, 88000, -300), (2024, 4, 81000, 50);
INSERT INTO CreditiIva VALUES (2024, 1, -1), (2024, 3, 0), (2024, 4, -1);
INSERT INTO vTipiDocumentoContab VALUES (1, 1), (3, -1);
-- February 2024 by document date: one on its last day in the afternoon, a credit note, one of March.
INSERT INTO MovIva VALUES (1, 4, 1, '2024-02-29 15:30:00', 'N8', 1000, 1), (2, 4, 1, '2024-02-10 00:00:00', 'N8', 200, 3),
  (3, 4, 1, '2024-03-01 00:00:00', 'N8', 5000, 1), (4, 4, 1, '2024-02-12 00:00:00', '22', 800, 1),
  (5, 1, 1, '2024-02-12 00:00:00', 'N8', 300, 1), (6, 4, 2, '2024-02-13 00:00:00', 'N8', 60, 1);
)";

// Members are destroyed in reverse order, so Db goes before the directory that holds its file. The
// callback kept in Imp captures this and reads Db, so it must not be used once this object is
// gone.
struct DittaPlafond {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    TImpostazioniPlafond Imp;

    DittaPlafond()
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // The script fills the file before Db opens it, so the connection finds the tables and
        // rows already there.
        CreaDatabaseSQLite(file, QLatin1String(SchemaPlafond));
        Db.SetDatabaseName(QStringLiteral("DittaPlafond"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        // This date stands in as the validity date when no PlafondParametri row applies. It is
        // later than the months computed with the rolling plafond, so in that case no month's use
        // is taken off.
        Imp.DataLavoro = EncodeDate(2026, 12, 17);
        // The company's yearly plafond reaches the calculation through this callback. A year
        // without a row, such as 2030, ends as 0 and gives no message.
        Imp.PlafondAnno = [this](int anno) {
            return Db.ValoreSQL(QStringLiteral("SELECT Plafond FROM ProtIVABase WHERE Anno = %1").arg(anno)).toDouble();
        };
    }
    double Disponibile(int anno, int mese, const char *attivita = "", bool liquidazione = true)
    {
        // The calculation type that comes back is dropped here; a test that checks it calls the
        // function directly.
        int tipo = -1;
        return CalcolaPlafondDisponibile(&Db, Imp, anno, mese, tipo, QLatin1String(attivita), liquidazione);
    }
};

// The fixed plafond is a starting amount less the use of the months after it. The start is the
// residue of the last settlement before the month asked for, or the year's plafond when there is
// none. March monthly starts from January's 97000, since February has no settlement, and loses
// February's 4000 + 700. An activity starts from its row in ProtIvaAttivita, so B in April is
// 30000 - 700 and the company's 88000 of March does not enter.
TEST(PlafondIva, PlafondFissoAnnuale)
{
    DittaPlafond d;
    struct {
        const char *Nome;
        // A quarterly company looks back to the last closed quarter: June gives March's 88000,
        // although April has a settlement of 81000 and 6000 of use.
        bool Trimestrale;
        int Anno, Mese;
        const char *Attivita;
        double Atteso;
    } casi[] = {
        {"gennaio, liquidazione mensile: il plafond dell'anno", false, 2024, 1, "", 100000},
        {"marzo, liquidazione trimestrale: nessun mese chiuso", true, 2024, 3, "", 100000},
        {"febbraio, liquidazione trimestrale", true, 2024, 2, "", 100000},
        {"giugno trimestrale: la liquidazione di marzo", true, 2024, 6, "", 88000},
        {"aprile mensile: la liquidazione di marzo", false, 2024, 4, "", 88000},
        {"marzo mensile: gennaio e l'utilizzo di febbraio", false, 2024, 3, "", 97000 - 4700},
        {"anno senza liquidazioni: il plafond meno l'utilizzo", false, 2023, 4, "", 50000 - 1500},
        {"attività B ad aprile", false, 2024, 4, "B", 30000 - 700},
        {"attività B a gennaio", false, 2024, 1, "B", 30000},
        {"attività senza plafond", false, 2024, 4, "Z", 0},
        {"anno senza dati", false, 2030, 5, "", 0},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Nome);
        d.Imp.LiquidazioneTrimestrale = c.Trimestrale;
        // The type starts at a value that no case expects, so the check for 0 proves that the call
        // wrote it.
        int tipo = -1;
        EXPECT_DOUBLE_EQ(CalcolaPlafondDisponibile(&d.Db, d.Imp, c.Anno, c.Mese, tipo, QLatin1String(c.Attivita), true),
                         c.Atteso);
        EXPECT_EQ(tipo, 0);
    }
    // Without the settlement flag the quarterly company counts as monthly.
    d.Imp.LiquidazioneTrimestrale = true;
    // The same month gives 100000 in the quarterly case of the table, so the last argument alone
    // makes the difference.
    EXPECT_DOUBLE_EQ(d.Disponibile(2024, 3, "", false), 97000 - 4700);
    // An activity without a plafond and a year without data are plain zeros, not errors told to
    // the user.
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());
}

// Type 1 adds the plafond sales of the twelve months before the month asked for. It then takes
// off, for each of those months from the validity date on, the use that exceeds the sales of the
// same month a year earlier.
TEST(PlafondIva, PlafondMobile)
{
    DittaPlafond d;
    // Both outputs start at values that no check expects, so a call that left them alone would be
    // noticed.
    TDateTime data = 1;
    int tipo = -1;
    // No row applies: the setting and the working date.
    d.Imp.FlPlafondTipoCalcolo = 1;
    // False means that no row was found, yet the type and the date are filled in all the same, so
    // a caller can go on with them.
    EXPECT_FALSE(CalcolaPlafondParametri(&d.Db, d.Imp, 2024, 4, tipo, data));
    EXPECT_EQ(tipo, 1);
    EXPECT_EQ(data, d.Imp.DataLavoro);
    // A validity after every month: the plafond sales of the twelve months before.
    EXPECT_DOUBLE_EQ(d.Disponibile(2024, 2), 11000 + 500 + 2500 + 1200 + 2000);

    // The setting goes back to 0, so the type 1 found below can come only from the table.
    d.Imp.FlPlafondTipoCalcolo = 0;
    // The second row also limits what April loses: January used 3000 against 1000 of sales in
    // January 2023, and the excess of 2000 would come off too if the validity started a month
    // earlier.
    EseguiScriptSQL(d.Db, QStringLiteral("INSERT INTO PlafondParametri VALUES ('2023-06-01 00:00:00', 0), "
                                         "('2024-02-01 00:00:00', 1);"));
    // The row taken is the latest one already valid in the month: a validity of 1 February counts
    // for February itself, January falls back to the row of June 2023, and May 2023 comes before
    // both.
    EXPECT_TRUE(CalcolaPlafondParametri(&d.Db, d.Imp, 2024, 2, tipo, data));
    EXPECT_EQ(tipo, 1);
    EXPECT_EQ(data, EncodeDate(2024, 2, 1));
    EXPECT_TRUE(CalcolaPlafondParametri(&d.Db, d.Imp, 2024, 1, tipo, data));
    EXPECT_EQ(tipo, 0);
    EXPECT_EQ(data, EncodeDate(2023, 6, 1));
    EXPECT_FALSE(CalcolaPlafondParametri(&d.Db, d.Imp, 2023, 5, tipo, data));

    // April: twelve months of sales to March (16,700) less February's and March's use beyond the
    // sales of the same months a year before ((4,700 - 3,500) + (5,000 - 1,000)).
    EXPECT_DOUBLE_EQ(d.Disponibile(2024, 4), 16700 - 5200);
    // February: the validity starts after January, so nothing is taken off.
    EXPECT_DOUBLE_EQ(d.Disponibile(2024, 2), 17200);
    // Activity B in March: used 700 against last February's 2,500 of sales never goes below 0.
    EXPECT_DOUBLE_EQ(d.Disponibile(2024, 3, "B"), 1200);
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());
}

// One company serves the whole test and its settings are switched between the checks, so their
// order matters.
TEST(PlafondIva, UtilizzatoVenditeVolumeCredito)
{
    DittaPlafond d;
    // February's 9999 under N8X stays out because that code is not printed, and January's 77777
    // because code 22 has no plafond type.
    EXPECT_DOUBLE_EQ(CalcolaPlafondUtilizzato(&d.Db, d.Imp, 2024, 1, 4, QString()), 3000 + 4000 + 5000 + 6000 + 700);
    // The totals hold no activity in this schema: series 2 of register 4 leads to B through
    // AttivitaIvaD.
    EXPECT_DOUBLE_EQ(CalcolaPlafondUtilizzato(&d.Db, d.Imp, 2024, 2, 2, QStringLiteral("B")), 700);
    // No total exists for these months, and the empty sum becomes 0.
    EXPECT_DOUBLE_EQ(CalcolaPlafondUtilizzato(&d.Db, d.Imp, 2024, 7, 9, QString()), 0);
    // By document date from the VAT rows, signed by the document type; the afternoon of the last
    // day counts.
    d.Imp.FlPlafondTipoData = true;
    // The monthly totals give 4700 for the same month, so 860 shows that the source has changed.
    // The row of 1 March, the one under code 22 and the one in the sales register stay out.
    EXPECT_DOUBLE_EQ(CalcolaPlafondUtilizzato(&d.Db, d.Imp, 2024, 2, 2, QString()), 1000 - 200 + 60);
    EXPECT_DOUBLE_EQ(CalcolaPlafondUtilizzato(&d.Db, d.Imp, 2024, 2, 2, QStringLiteral("B")), 60);
    d.Imp.FlPlafondTipoData = false;

    // The 500 is the row of register 3, where Imponibile 400 and ImponibileInd 100 are added
    // together.
    EXPECT_DOUBLE_EQ(CalcolaPlafondVendite(&d.Db, d.Imp, 2023, 1, 2023, 12, QString()), 12000 + 500 + 2500 + 1200);
    // Months are compared as year * 12 + month, so a range can cross the year: December 2023 is
    // 24288 and February 2024 is 24290. The same count lets a month run past 12.
    EXPECT_DOUBLE_EQ(CalcolaPlafondVendite(&d.Db, d.Imp, 2023, 12, 2024, 2, QString()), 1000 + 1200 + 4000);
    EXPECT_DOUBLE_EQ(CalcolaPlafondVendite(&d.Db, d.Imp, 2023, 1, 2023, 12, QStringLiteral("B")), 3700);
    // Month 13 of 2023 is January 2024.
    EXPECT_DOUBLE_EQ(CalcolaPlafondVendite(&d.Db, d.Imp, 2023, 13, 2023, 13, QString()), 2000);

    // Margin codes' VAT comes off only under the margin scheme.
    EXPECT_DOUBLE_EQ(CalcolaVolumeAffari(&d.Db, d.Imp, 2024, 1, 2024, 1), 12800);
    // The 12800 is 2000 of NI, 10000 of 22 and 800 of MRG. The switch takes off the 44 of VAT
    // booked under M22, which is reached through MRG's IdIvaMargine; the 2200 under 22 is not
    // touched.
    d.Imp.FlRegimeMargine = true;
    EXPECT_DOUBLE_EQ(CalcolaVolumeAffari(&d.Db, d.Imp, 2024, 1, 2024, 1), 12756);
    EXPECT_DOUBLE_EQ(CalcolaVolumeAffari(&d.Db, d.Imp, 2025, 1, 2025, 12), 0);

    EXPECT_DOUBLE_EQ(CalcolaCreditoIvaEstromesso(&d.Db, d.Imp, 2024, 1, 4), 0);
    // Under this value a month counts when its CreditoCompArr is negative and CreditiIva marks it
    // with -1. January meets both; March has -300 but a mark of 0, and April has the mark but a
    // positive amount.
    d.Imp.FlCreditoIvaCompDaDich = 1;
    EXPECT_DOUBLE_EQ(CalcolaCreditoIvaEstromesso(&d.Db, d.Imp, 2024, 1, 4), 150.25);
    EXPECT_DOUBLE_EQ(CalcolaCreditoIvaEstromesso(&d.Db, d.Imp, 2024, 2, 12), 0);
    // The value 2 gives 0 just as 0 does, so the setting must be compared with 1 and not merely
    // tested for being set.
    d.Imp.FlCreditoIvaCompDaDich = 2;
    EXPECT_DOUBLE_EQ(CalcolaCreditoIvaEstromesso(&d.Db, d.Imp, 2024, 1, 4), 0);
}

// The results come from prepared answers, so this test fixes the text and the parameters of each
// statement. A change of wording in the queries must be carried over here.
TEST(PlafondIva, IstruzioniSQLServer)
{
    UiScriptata ui;
    TServerTDSFinto server;
    TXDatabase db;
    ImpostaDittaSQLServer(db, server, QStringLiteral("DittaPlafondTDS"));
    // The fragment includes the SUM because the statement by document date also ends its column
    // with AS Utilizzato; the shorter text would match both.
    server.Risultato(QStringLiteral("SUM( P.Imponibile ) AS Utilizzato"), {{{QStringLiteral("Utilizzato")}}, {{700}}});
    // A sum over no rows is null on the server, and the sales must then read as 0.
    server.Risultato(QStringLiteral("AS Vendite"), {{{QStringLiteral("Vendite")}}, {{QVariant()}}});
    server.Risultato(QStringLiteral("AS Volume"), {{{QStringLiteral("Volume")}}, {{12800}}});
    server.Risultato(QStringLiteral("AS IvaMargine"), {{{QStringLiteral("IvaMargine")}}, {{44}}});
    server.Risultato(QStringLiteral("AS Credito"), {{{QStringLiteral("Credito")}}, {{150}}});
    TImpostazioniPlafond imp;
    // With both settings on, the margin VAT and the credit enter the results: 12800 - 44 and 150.
    imp.FlRegimeMargine = true;
    imp.FlCreditoIvaCompDaDich = 1;
    EXPECT_DOUBLE_EQ(CalcolaPlafondUtilizzato(&db, imp, 2024, 2, 3, QStringLiteral("B")), 700);
    EXPECT_DOUBLE_EQ(CalcolaPlafondVendite(&db, imp, 2023, 12, 2024, 2, QString()), 0);
    EXPECT_DOUBLE_EQ(CalcolaVolumeAffari(&db, imp, 2024, 1, 2024, 3), 12756);
    EXPECT_DOUBLE_EQ(CalcolaCreditoIvaEstromesso(&db, imp, 2024, 1, 3), 150);
    imp.FlPlafondTipoData = true;
    // The result is not checked; the call is made for the text and the dates it sends.
    CalcolaPlafondUtilizzato(&db, imp, 2024, 2, 2, QString());

    auto uno = [&](const char *frammento) {
        const auto r = server.RichiesteUniformi(QLatin1String(frammento));
        // Exactly one request must match, so a statement sent twice fails as well as one never
        // sent.
        EXPECT_EQ(r.size(), 1) << frammento;
        return r.value(0);
    };
    const auto usato = uno("SUM( P.Imponibile ) AS Utilizzato");
    // The join to AttivitaIvaD appears because an activity was asked for; the sales statement
    // below, without one, does not have it.
    EXPECT_EQ(usato.Testo,
              QStringLiteral("SELECT SUM( P.Imponibile ) AS Utilizzato FROM ProgressiviIva P LEFT JOIN AttivitaIvaD D ON "
                             "D.TipoRegistro = P.TipoRegistro AND D.NumRegistro = P.NumRegistro INNER JOIN AliquoteIva A "
                             "ON A.IdIva = P.IdIva WHERE P.TipoRegistro = 4 AND P.Anno * 12 + P.Mese >= ? AND P.Anno * "
                             "12 + P.Mese <= ? AND A.FlTipoPlafond <> 0 AND A.FlStampaRegistro = 1 AND COALESCE( "
                             "D.IdAttivitaIva, '' ) = ?"));
    // The bounds are 24290 and 24291, and the activity comes last, in the order of the question
    // marks.
    EXPECT_EQ(usato.Parametri, (QVariantList{2024 * 12 + 2, 2024 * 12 + 3, QStringLiteral("B")}));
    const auto vendite = uno("AS Vendite");
    EXPECT_EQ(vendite.Testo,
              QStringLiteral("SELECT SUM( P.Imponibile + P.ImponibileInd ) AS Vendite FROM ProgressiviIva P INNER JOIN "
                             "AliquoteIva A ON A.IdIva = P.IdIva WHERE P.TipoRegistro IN ( 1, 3 ) AND P.Anno * 12 + "
                             "P.Mese >= ? AND P.Anno * 12 + P.Mese <= ? AND A.FlCalcoloPlafond = 1 AND "
                             "A.FlStampaRegistro = 1"));
    // These are 24288 and 24290, three months from December to February, both ends included.
    EXPECT_EQ(vendite.Parametri, (QVariantList{2023 * 12 + 12, 2024 * 12 + 2}));
    EXPECT_EQ(uno("AS Volume").Testo,
              QStringLiteral("SELECT SUM( P.Imponibile + P.ImponibileInd ) AS Volume FROM ProgressiviIva P INNER JOIN "
                             "AliquoteIva A ON A.IdIva = P.IdIva WHERE P.TipoRegistro IN ( 1, 3 ) AND P.Anno * 12 + "
                             "P.Mese >= ? AND P.Anno * 12 + P.Mese <= ? AND A.FlVolumeAffari = 1 AND "
                             "A.FlStampaRegistro = 1"));
    // The margin codes are matched with IN and not with a join, so a code named by several rows of
    // AliquoteIva is still summed once.
    EXPECT_EQ(uno("AS IvaMargine").Testo,
              QStringLiteral("SELECT SUM( P.Imposta ) AS IvaMargine FROM ProgressiviIva P WHERE P.TipoRegistro IN ( 1, 3 "
                             ") AND P.Anno * 12 + P.Mese >= ? AND P.Anno * 12 + P.Mese <= ? AND P.IdIva IN ( SELECT "
                             "A.IdIvaMargine FROM AliquoteIva A WHERE A.IdIvaMargine <> '' AND A.FlVolumeAffari = 1 "
                             "AND A.FlStampaRegistro = 1 )"));
    const auto credito = uno("AS Credito");
    // EXISTS keeps a settlement from being added twice when its month has several rows in
    // CreditiIva. The rounding to 6 decimals leaves out a negative remainder too small to be an
    // amount.
    EXPECT_EQ(credito.Testo,
              QStringLiteral("SELECT ABS( SUM( L.CreditoCompArr )) AS Credito FROM LiquidazioniIva L WHERE L.Anno = ? "
                             "AND L.Mese >= ? AND L.Mese <= ? AND ROUND( L.CreditoCompArr, 6 ) < 0 AND EXISTS ( SELECT "
                             "* FROM CreditiIva C WHERE C.Anno = L.Anno AND C.Mese = L.Mese AND C.FlTipoUtilizzo = -1 )"));
    EXPECT_EQ(credito.Parametri, (QVariantList{2024, 1, 3}));
    const auto data = uno("FROM MovIva M");
    // The upper bound is excluded and falls on the first day of the next month, which is how a
    // document dated in the afternoon of 29 February is still counted.
    EXPECT_EQ(data.Testo,
              QStringLiteral("SELECT SUM( M.Imponibile * TC.FlSegno ) AS Utilizzato FROM MovIva M INNER JOIN AliquoteIva "
                             "A ON A.IdIva = M.IdIva INNER JOIN vTipiDocumentoContab TC ON TC.FlTipoDocumento = "
                             "M.FlTipoDocumento WHERE M.TipoRegistro = 4 AND M.DataDocumento >= ? AND M.DataDocumento < "
                             "? AND A.FlTipoPlafond > 0 AND A.FlStampaRegistro = 1"));
    // The size is asserted because the next lines index the list.
    ASSERT_EQ(data.Parametri.size(), 2);
    EXPECT_EQ(data.Parametri[0].toDateTime().date(), QDate(2024, 2, 1));
    EXPECT_EQ(data.Parametri[1].toDateTime().date(), QDate(2024, 3, 1));
}

TEST(PlafondIva, OperazioniDelModulo)
{
    // The settings sit in one text with a line for each, so the line break inside the quoted value
    // is part of the data.
    DittaGenerale d(QString::fromUtf8(R"(
CREATE TABLE LiquidazioniIva (Anno INTEGER NOT NULL, Mese SMALLINT NOT NULL, PlafResiduo DECIMAL(18,2) NOT NULL DEFAULT 0,
  CreditoCompArr DECIMAL(18,2) NOT NULL DEFAULT 0);
CREATE TABLE CreditiIva (Anno INTEGER NOT NULL, Mese SMALLINT NOT NULL, FlTipoUtilizzo SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE ProtIVABase (Anno INTEGER NOT NULL PRIMARY KEY, Plafond DECIMAL(18,2) NOT NULL DEFAULT 0);
CREATE TABLE PlafondParametri (DataValidita DATETIME NOT NULL, FlPlafondTipoCalcolo SMALLINT NOT NULL DEFAULT 0);
INSERT INTO LiquidazioniIva VALUES (2024, 2, 61000, -10.5);
INSERT INTO CreditiIva VALUES (2024, 2, -1);
INSERT INTO ProtIVABase VALUES (2024, 65000);
INSERT INTO Configurazioni VALUES ('BCGE', '01', 'FlTipoLiqIva=1
FlCreditoIvaCompDaDich=1');
)"));
    // The settings are read after the script has stored them; the results below depend on both.
    d.Configura();
    int tipo = -1;
    // Quarterly: March has no closed month, the yearly plafond; monthly reading, February's.
    EXPECT_DOUBLE_EQ(d.Modulo->CalcolaPlafondDisponibile(2024, 3, tipo, QString(), true), 65000);
    // February's 61000 is taken whole, as March is the next month and nothing lies between them.
    EXPECT_DOUBLE_EQ(d.Modulo->CalcolaPlafondDisponibile(2024, 3, tipo, QString(), false), 61000);
    // PlafondParametri is empty here, so the type is the fixed one.
    EXPECT_EQ(tipo, 0);
    // February's -10.5 is marked with -1 in CreditiIva and comes back as a positive amount.
    EXPECT_DOUBLE_EQ(d.Modulo->CalcolaCreditoIvaEstromesso(2024, 1, 12), 10.5);
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());
}

} // namespace
