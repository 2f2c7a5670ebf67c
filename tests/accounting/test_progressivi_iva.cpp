// The monthly VAT totals on a small company: one line into its registration and competence
// records, a change, a deletion, the codes and documents that count nothing, the previous-month
// purchases; the rebuild from the VAT rows agreeing with the totals kept line by line, month by
// month and over a range, and what it finds when they differ.
#include "accounting/iva/progressivi_iva.h"

#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/valori_campo.h"
#include "ui_scriptata.h"

#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{

TDateTime GgProgr(int a, int m, int g) { return EncodeDate(a, m, g); }

// The stored totals and the rebuilt ones share this text, so the two tables have the same columns
// and key. The key allows one record for each year, month, code, register and series, and codes
// that differ only in case are the same code. DsIva may be null, which lets a record exist without
// its attributes.
const char *const ColonneProgr =
    "(Anno INTEGER NOT NULL, Mese SMALLINT NOT NULL, IdIva VARCHAR(4) COLLATE NOCASE NOT NULL, "
    "TipoRegistro SMALLINT NOT NULL, NumRegistro SMALLINT NOT NULL, Imponibile DECIMAL(18,2) NOT NULL DEFAULT 0, "
    "Imposta DECIMAL(18,2) NOT NULL DEFAULT 0, ImponibileInd DECIMAL(18,2) NOT NULL DEFAULT 0, "
    "ImpostaInd DECIMAL(18,2) NOT NULL DEFAULT 0, ImponibileComp DECIMAL(18,2) NOT NULL DEFAULT 0, "
    "ImpostaComp DECIMAL(18,2) NOT NULL DEFAULT 0, DsIva VARCHAR(40), Aliquota DOUBLE PRECISION NOT NULL DEFAULT 0, "
    "Indetraibilita DOUBLE PRECISION NOT NULL DEFAULT 0, FlLiquidazione SMALLINT NOT NULL DEFAULT 0, "
    "FlTipoPlafond SMALLINT NOT NULL DEFAULT 0, IdAttivitaIva VARCHAR(8) NOT NULL DEFAULT '', "
    "PRIMARY KEY (Anno, Mese, IdIva, TipoRegistro, NumRegistro))";

// A company with its totals, its rules and the documents it knows. The callbacks in R capture this
// and look up Tipi and Detrazioni at each call, so a test can change those after construction.
struct DittaProgressivi {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    TRegoleProgressiviIva R;
    QHash<int, TXTipoDocumentoContab> Tipi;
    // These are declared after Db and so are destroyed before the connection they use.
    std::unique_ptr<TXClientTable> Progr, Ric, MovIva, Aliquote;
    QHash<int, int> Detrazioni; // MovIvaT.FlDetrazioneIva by head

    DittaProgressivi()
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // One column list is pasted into both CREATE TABLE statements, which keeps the tables
        // alike when a column changes.
        CreaDatabaseSQLite(file, QStringLiteral("CREATE TABLE ProgressiviIva ") + QLatin1String(ColonneProgr) +
                                     QStringLiteral(";\nCREATE TABLE ProgressiviIvaRic ") + QLatin1String(ColonneProgr) +
                                     QStringLiteral(R"(;
CREATE TABLE AliquoteIva (IdIva VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY, DsIva VARCHAR(40),
  Aliquota DOUBLE PRECISION NOT NULL DEFAULT 0, Indetraibilita DOUBLE PRECISION NOT NULL DEFAULT 0,
  FlOmaggio SMALLINT NOT NULL DEFAULT 0, FlLiquidazione SMALLINT NOT NULL DEFAULT 0,
  FlTipoPlafond SMALLINT NOT NULL DEFAULT 0, AliqCompensazione DOUBLE PRECISION NOT NULL DEFAULT 0,
  IdIvaMargine VARCHAR(4) NOT NULL DEFAULT '');
CREATE TABLE MovIva (KRegiva INTEGER NOT NULL PRIMARY KEY, KRegIvaT INTEGER NOT NULL DEFAULT 0, Anno INTEGER NOT NULL DEFAULT 0,
  TipoRegistro SMALLINT NOT NULL DEFAULT 0, NumRegistro SMALLINT NOT NULL DEFAULT 0,
  AnnoCompetenza INTEGER NOT NULL DEFAULT 0, MeseCompetenza SMALLINT NOT NULL DEFAULT 0, DataMovimento DATETIME,
  DataDocumento DATETIME, IdIva VARCHAR(4) NOT NULL DEFAULT '', Imponibile DOUBLE PRECISION, Imposta DOUBLE PRECISION,
  FlTipoDocumento SMALLINT NOT NULL DEFAULT 1, FlLibero01 SMALLINT NOT NULL DEFAULT 0, FlProgrIva SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE ParsIvaEditoria (IdIvaEditoriL VARCHAR(4) NOT NULL DEFAULT '');
INSERT INTO AliquoteIva (IdIva, DsIva, Aliquota, Indetraibilita, FlLiquidazione, FlTipoPlafond) VALUES
  ('22', 'Ordinaria 22%', 22, 0, 1, 0), ('40', 'Indetraibile 40%', 22, 40, 1, 0), ('FL0', 'Fuori liquidazione', 22, 0, 0, 0),
  ('N8', 'Non imponibile esportatori', 0, 0, 1, 1);
)"));
        Db.SetDatabaseName(QStringLiteral("DittaProgressivi"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        // Invoice, credit note, deferred-VAT invoice, a document that only changes another's VAT.
        Tipi[1] = {1, QStringLiteral("Fattura"), true, false, 1};
        // The last value is the sign of the document: a credit note of 100.00 goes into the totals
        // as -100.00.
        Tipi[3] = {3, QStringLiteral("Nota di credito"), false, true, -1};
        TXTipoDocumentoContab differita{5, QStringLiteral("Fattura differita"), true, false, 1};
        // This flag keeps a line out of the competence records, while its registration amounts are
        // still counted.
        differita.FlDifferita = true;
        Tipi[5] = differita;
        TXTipoDocumentoContab trasforma{7, QStringLiteral("Integrazione"), false, false, 1};
        // This flag works the other way round: the registration amounts stay at 0 and the
        // competence ones are written.
        trasforma.FlTrasformaIva = true;
        Tipi[7] = trasforma;
        // An unknown type gives a default-constructed document, not a failure.
        R.TipoDocumento = [this](int t) { return Tipi.value(t); };
        // A head that is not in the hash gives 0, an ordinary deduction.
        R.DetrazioneIvaTesta = [this](int k) { return Detrazioni.value(k); };
        // The name is made of register and series, so register 4 and series 1 give ATT41.
        R.AttivitaIva = [](int tipo, int numero) { return QStringLiteral("ATT%1%2").arg(tipo).arg(numero); };
        Progr = Tabella(QStringLiteral("ProgressiviIva"));
        Ric = Tabella(QStringLiteral("ProgressiviIvaRic"));
        // MovIva is opened while it has no rows; a test that inserts some through the connection
        // must close it and open it again.
        MovIva = std::make_unique<TXClientTable>();
        MovIva->SetDBConnection(&Db);
        MovIva->SetXTableName(QStringLiteral("MovIva"));
        MovIva->SetIndexFieldNames(QStringLiteral("KRegiva"));
        MovIva->Open();
        Aliquote = std::make_unique<TXClientTable>();
        Aliquote->SetDBConnection(&Db);
        Aliquote->SetXTableName(QStringLiteral("AliquoteIva"));
        Aliquote->SetIndexFieldNames(QStringLiteral("IdIva"));
        Aliquote->Open();
    }
    std::unique_ptr<TXClientTable> Tabella(const QString &nome)
    {
        auto t = std::make_unique<TXClientTable>();
        t->SetDBConnection(&Db);
        t->SetXTableName(nome);
        // The index follows the primary key of the two tables, and Record searches on the same
        // five fields.
        t->SetIndexFieldNames(QStringLiteral("Anno;Mese;IdIva;TipoRegistro;NumRegistro"));
        t->Open();
        return t;
    }
    // Being static, it can build the lines of a case table before any company exists. The
    // competence year and month stay as InitValori leaves them, so the dates decide unless a test
    // sets them.
    static TDatiIva Linea(int tipoReg, const char *iva, TDateTime reg, TDateTime doc, double imp, double imposta,
                          int tipoDoc = 1)
    {
        TDatiIva d;
        d.InitValori(false);
        // The year comes from the registration date, not from the document's: a document of
        // December registered in January belongs to the new year.
        d.Anno = QDateDaData(reg).year();
        d.TipoRegistro = tipoReg;
        d.NumRegistro = 1;
        d.DataMovimento = reg;
        d.DataDocumento = doc;
        d.IdIva = QLatin1String(iva);
        d.Imponibile = imp;
        d.Imposta = imposta;
        d.FlTipoDocumento = tipoDoc;
        return d;
    }
    // Modes are 0 for a new line, 1 for a change and 2 for a deletion. A change needs the old line
    // too, since its amounts are taken out before the new ones go in. The two zeros leave the date
    // range open, and the last argument asks for the attributes of a record being created.
    bool Scrivi(const TDatiIva &d, int modo = 0, const TDatiIva *vecchia = nullptr)
    {
        TDatiIva vuota;
        vuota.InitValori(false);
        return AggiornaProgressiviIva(R, Progr.get(), Aliquote.get(), vecchia ? *vecchia : vuota, d, modo, 0, 0, true);
    }
    // "Imponibile Imposta ImponibileInd ImpostaInd ImponibileComp ImpostaComp" of a record, "-" when missing.
    QString Record(TXClientTable *t, int anno, int mese, const QString &iva, int tipo = 1)
    {
        // The dash tells a record that is missing from one that exists with its amounts at 0, a
        // difference several tests rely on. The series is fixed at 1, as in Linea.
        if (!t->Locate(QStringLiteral("Anno;Mese;IdIva;TipoRegistro;NumRegistro"), QVariantList{anno, mese, iva, tipo, 1}, {}))
            return QStringLiteral("-");
        QStringList v;
        for (const char *c : {"Imponibile", "Imposta", "ImponibileInd", "ImpostaInd", "ImponibileComp", "ImpostaComp"})
            v << QString::number(NumeroCampo(t, QLatin1String(c)), 'f', 2);
        return v.join(QLatin1Char(' '));
    }
    QString Record(int anno, int mese, const char *iva, int tipo = 1)
    {
        return Record(Progr.get(), anno, mese, QLatin1String(iva), tipo);
    }
};

// A line may touch two records: the one of its registration month, with the deductible and
// non-deductible amounts, and the one of its competence month. When both fall in the same month
// one record holds them. At 40%, 220.01 of VAT splits into 88.00, rounded from 88.004, and 132.01,
// so the two parts still add up to the whole.
TEST(ProgressiviIva, UnaLineaNeiSuoiMesi)
{
    struct {
        const char *Nome;
        TDatiIva Linea;
        // With this on, purchases fill the competence amounts too, and with the deductible part
        // alone: 600.00 and 132.00 out of 1000.00 and 220.00.
        bool DifferitaAcquisti;
        const char *Marzo;    // record of the registration month, register of the line
        const char *Febbraio; // record of February
    } casi[] = {
        {"vendita 1.000,00/220,00 registrata e di competenza marzo",
         DittaProgressivi::Linea(1, "22", GgProgr(2024, 3, 12), GgProgr(2024, 3, 10), 1000, 220), false,
         "1000.00 220.00 0.00 0.00 1000.00 220.00", "-"},
        {"acquisto indetraibile al 40%", DittaProgressivi::Linea(4, "40", GgProgr(2024, 3, 12), GgProgr(2024, 3, 10), 1000, 220.01),
         false, "600.00 132.01 400.00 88.00 0.00 0.00", "-"},
        {"acquisto indetraibile con competenza sugli acquisti",
         DittaProgressivi::Linea(4, "40", GgProgr(2024, 3, 12), GgProgr(2024, 3, 10), 1000, 220), true,
         "600.00 132.00 400.00 88.00 600.00 132.00", "-"},
        {"nota di credito", DittaProgressivi::Linea(1, "22", GgProgr(2024, 3, 12), GgProgr(2024, 3, 10), 100, 22, 3), false,
         "-100.00 -22.00 0.00 0.00 -100.00 -22.00", "-"},
        {"competenza febbraio registrata a marzo",
         DittaProgressivi::Linea(1, "22", GgProgr(2024, 3, 5), GgProgr(2024, 2, 27), 500, 110), false,
         "500.00 110.00 0.00 0.00 0.00 0.00", "0.00 0.00 0.00 0.00 500.00 110.00"},
        {"Iva differita: nessuna competenza",
         DittaProgressivi::Linea(1, "22", GgProgr(2024, 3, 5), GgProgr(2024, 2, 27), 500, 110, 5), false,
         "500.00 110.00 0.00 0.00 0.00 0.00", "-"},
        {"documento che trasforma l'Iva", DittaProgressivi::Linea(1, "22", GgProgr(2024, 3, 12), GgProgr(2024, 3, 10), 500, 110, 7),
         false, "0.00 0.00 0.00 0.00 500.00 110.00", "-"},
        {"competenza senza mese: contano le date", [] {
             TDatiIva l = DittaProgressivi::Linea(1, "22", GgProgr(2024, 3, 5), GgProgr(2024, 2, 27), 500, 110);
             // The year is set but the month is not. Half a competence is not used, and the
             // document date of 27 February decides.
             l.AnnoCompetenza = 2024;
             return l;
         }(),
         false, "500.00 110.00 0.00 0.00 0.00 0.00", "0.00 0.00 0.00 0.00 500.00 110.00"},
        {"competenza nel mese 13: contano le date", [] {
             TDatiIva l = DittaProgressivi::Linea(1, "22", GgProgr(2024, 3, 5), GgProgr(2024, 3, 1), 500, 110);
             l.AnnoCompetenza = 2024;
             // A month outside the calendar is dropped in the same way, and both dates then lead
             // to March.
             l.MeseCompetenza = 13;
             return l;
         }(),
         false, "500.00 110.00 0.00 0.00 500.00 110.00", "-"},
        {"codice fuori liquidazione", DittaProgressivi::Linea(1, "FL0", GgProgr(2024, 3, 12), GgProgr(2024, 3, 10), 500, 110), false,
         "-", "-"},
        {"codice mancante", DittaProgressivi::Linea(1, "ZZ", GgProgr(2024, 3, 12), GgProgr(2024, 3, 10), 500, 110), false, "-", "-"},
    };
    for (auto &c : casi) {
        SCOPED_TRACE(c.Nome);
        // Each case has a new company, because the totals add up and one case would show in the
        // next.
        DittaProgressivi d;
        d.R.FlIvaDifferitaAcquisti = c.DifferitaAcquisti;
        // A code that is missing or outside the settlement also returns true: the line counts
        // nothing, and that is not an error.
        EXPECT_TRUE(d.Scrivi(c.Linea));
        // The code and register are taken from the line itself, so sales and purchases share these
        // two checks.
        EXPECT_EQ(d.Record(d.Progr.get(), 2024, 3, c.Linea.IdIva, c.Linea.TipoRegistro), QLatin1String(c.Marzo));
        EXPECT_EQ(d.Record(d.Progr.get(), 2024, 2, c.Linea.IdIva, c.Linea.TipoRegistro), QLatin1String(c.Febbraio));
        EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());
    }
}

// VAT deducted in the annual return stays out of the monthly settlements, but its records are
// created all the same.
TEST(ProgressiviIva, DetrazioneAnnualeCreaIRecordAZero)
{
    DittaProgressivi d;
    TDatiIva l = DittaProgressivi::Linea(4, "22", GgProgr(2024, 3, 12), GgProgr(2024, 2, 10), 1000, 220);
    l.AnnoCompetenza = 2024;
    l.MeseCompetenza = 2;
    // On a purchase the value 2 takes the line out of the periodic settlement.
    l.FlDetrazioneIva = 2;
    EXPECT_FALSE(IvaInLiquidazionePeriodica(l));
    EXPECT_TRUE(d.Scrivi(l));
    // Both months, registration and competence, get a record at 0. The rebuild must produce the
    // same empty records.
    EXPECT_EQ(d.Record(2024, 3, "22", 4), QStringLiteral("0.00 0.00 0.00 0.00 0.00 0.00"));
    EXPECT_EQ(d.Record(2024, 2, "22", 4), QStringLiteral("0.00 0.00 0.00 0.00 0.00 0.00"));
    l.TipoRegistro = 5; // only the purchases register defers its deduction
    EXPECT_TRUE(IvaInLiquidazionePeriodica(l));
}

// The steps run on one company and each starts from the totals left by the one before, so they
// cannot be reordered.
TEST(ProgressiviIva, ModificaECancellazione)
{
    DittaProgressivi d;
    const TDatiIva a = DittaProgressivi::Linea(1, "22", GgProgr(2024, 3, 12), GgProgr(2024, 3, 10), 1000, 220);
    // Everything below changes this first line, so the test stops here if it was not written.
    ASSERT_TRUE(d.Scrivi(a));
    // Only the amount changes: the same record moves by the difference.
    TDatiIva b = a;
    b.Imponibile = 1500;
    b.Imposta = 330;
    EXPECT_TRUE(d.Scrivi(b, 1, &a));
    EXPECT_EQ(d.Record(2024, 3, "22"), QStringLiteral("1500.00 330.00 0.00 0.00 1500.00 330.00"));
    // Moved to February competence: March keeps the registration, February takes the competence.
    TDatiIva c = b;
    c.AnnoCompetenza = 2024;
    c.MeseCompetenza = 2;
    // The old line must be the one last stored, b and not a: the change subtracts its amounts, and
    // those of a would leave 500.00 behind.
    EXPECT_TRUE(d.Scrivi(c, 1, &b));
    EXPECT_EQ(d.Record(2024, 3, "22"), QStringLiteral("1500.00 330.00 0.00 0.00 0.00 0.00"));
    EXPECT_EQ(d.Record(2024, 2, "22"), QStringLiteral("0.00 0.00 0.00 0.00 1500.00 330.00"));
    // Hundreds: 100 leaves the registration amounts, 200 the competence records.
    TDatiIva vuota;
    vuota.InitValori(false);
    // The units digit is the mode, here 2, and a deletion passes the line as the old one with an
    // empty new one. With 1 in the hundreds, February's competence goes to 0 and March's
    // registration stays.
    EXPECT_TRUE(AggiornaProgressiviIva(d.R, d.Progr.get(), d.Aliquote.get(), c, vuota, 102, 0, 0, false));
    EXPECT_EQ(d.Record(2024, 3, "22"), QStringLiteral("1500.00 330.00 0.00 0.00 0.00 0.00"));
    EXPECT_EQ(d.Record(2024, 2, "22"), QStringLiteral("0.00 0.00 0.00 0.00 0.00 0.00"));
    // This is the other half of the same deletion. The two calls together remove the line once,
    // and both records remain, at 0.
    EXPECT_TRUE(AggiornaProgressiviIva(d.R, d.Progr.get(), d.Aliquote.get(), c, vuota, 202, 0, 0, false));
    EXPECT_EQ(d.Record(2024, 3, "22"), QStringLiteral("0.00 0.00 0.00 0.00 0.00 0.00"));
    EXPECT_EQ(d.Record(2024, 2, "22"), QStringLiteral("0.00 0.00 0.00 0.00 0.00 0.00"));
    // A mode outside 0-2 changes nothing; 300 is mode 0 with every amount.
    EXPECT_TRUE(AggiornaProgressiviIva(d.R, d.Progr.get(), d.Aliquote.get(), vuota, a, -1, 0, 0, false));
    EXPECT_EQ(d.Record(2024, 3, "22"), QStringLiteral("0.00 0.00 0.00 0.00 0.00 0.00"));
    // The same line goes in whole, registration and competence in March, so 3 in the hundreds
    // holds nothing back.
    EXPECT_TRUE(AggiornaProgressiviIva(d.R, d.Progr.get(), d.Aliquote.get(), vuota, a, 300, 0, 0, false));
    EXPECT_EQ(d.Record(2024, 3, "22"), QStringLiteral("1000.00 220.00 0.00 0.00 1000.00 220.00"));
    // Outside the date range: nothing.
    EXPECT_TRUE(AggiornaProgressiviIva(d.R, d.Progr.get(), d.Aliquote.get(), vuota, a, 0, GgProgr(2024, 3, 13), 0, false));
    // The line is registered on the 12th and its document is dated the 10th. An upper limit of the
    // 11th leaves it out, so the range is applied to the registration date.
    EXPECT_TRUE(AggiornaProgressiviIva(d.R, d.Progr.get(), d.Aliquote.get(), vuota, a, 0, 0, GgProgr(2024, 3, 11), false));
    EXPECT_EQ(d.Record(2024, 3, "22"), QStringLiteral("1000.00 220.00 0.00 0.00 1000.00 220.00"));
    // The list must still be empty here for the single message below to belong to the failed
    // deletion.
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());

    // Deleting a line of a month without its record: told, false, nothing left in edit.
    const TDatiIva aprile = DittaProgressivi::Linea(1, "22", GgProgr(2024, 4, 2), GgProgr(2024, 4, 1), 10, 2.2);
    // A deletion does not create the record it should subtract from, as a negative total would
    // hide that the line was never counted.
    EXPECT_FALSE(AggiornaProgressiviIva(d.R, d.Progr.get(), d.Aliquote.get(), aprile, vuota, 2, 0, 0, false));
    ASSERT_EQ(d.Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(d.Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Errore in lettura progressivi mensili Iva: Anno <2024> Mese <4> "
                                                     "Tipo registro <1> Serie registro <1> Codice Iva <22>"));
    // The table is back in browse, so the next update can start from a clean state.
    EXPECT_EQ(d.Progr->State(), dsBrowse);
}

// DsIva and FlTipoPlafond are copied from AliquoteIva into the record as it is created, and the
// activity comes from the rules.
TEST(ProgressiviIva, AttributiEAttivitaSoloAllaCreazione)
{
    DittaProgressivi d;
    // With several activities in use, the record stores the one that the callback gives for its
    // register and series.
    d.R.FlMultiAttIva = true;
    ASSERT_TRUE(d.Scrivi(DittaProgressivi::Linea(4, "N8", GgProgr(2024, 3, 12), GgProgr(2024, 3, 10), 1000, 0)));
    // Three of the five key fields are enough, since this code has a single register and series in
    // the month.
    ASSERT_TRUE(d.Progr->Locate(QStringLiteral("Anno;Mese;IdIva"), QVariantList{2024, 3, QStringLiteral("N8")}, {}));
    EXPECT_EQ(TestoCampo(d.Progr.get(), QStringLiteral("DsIva")), QStringLiteral("Non imponibile esportatori"));
    EXPECT_EQ(InteroCampo(d.Progr.get(), QStringLiteral("FlTipoPlafond")), 1);
    EXPECT_EQ(TestoCampo(d.Progr.get(), QStringLiteral("IdAttivitaIva")), QStringLiteral("ATT41"));
    // Without the request the record keeps its key and amounts only.
    TDatiIva vuota;
    vuota.InitValori(false);
    // April has no record yet, so this call creates one, with the last argument false.
    ASSERT_TRUE(AggiornaProgressiviIva(d.R, d.Progr.get(), d.Aliquote.get(), vuota,
                                       DittaProgressivi::Linea(4, "N8", GgProgr(2024, 4, 12), GgProgr(2024, 4, 10), 5, 0), 0, 0, 0,
                                       false));
    ASSERT_TRUE(d.Progr->Locate(QStringLiteral("Anno;Mese;IdIva"), QVariantList{2024, 4, QStringLiteral("N8")}, {}));
    EXPECT_EQ(TestoCampo(d.Progr.get(), QStringLiteral("DsIva")), QString());
    // The activity is left out as well, even though FlMultiAttIva is still on.
    EXPECT_EQ(TestoCampo(d.Progr.get(), QStringLiteral("IdAttivitaIva")), QString());
}

// Each case expects its registration amounts in one month only, which depends on the day of
// registration and on the year of the two dates.
TEST(ProgressiviIva, AcquistiDelMesePrecedenteESplitPayment)
{
    // Invoices of 28 March registered on 10 and on 16 April, their competence in March; 20 December
    // 2023 registered on 10 January 2024.
    struct {
        const char *Nome;
        TDateTime Doc, Reg;
        // The competence is written on the line as a posting would do. It is the previous month in
        // each case, yet it moves the registration amounts in the first case only.
        int AnnoComp, MeseComp;
        int AnnoRec, MeseRec; // where the registration amounts go
    } casi[] = {
        {"registrata il 10 aprile", GgProgr(2024, 3, 28), GgProgr(2024, 4, 10), 2024, 3, 2024, 3},
        {"registrata il 16 aprile", GgProgr(2024, 3, 28), GgProgr(2024, 4, 16), 2024, 3, 2024, 4},
        {"tra due anni", GgProgr(2023, 12, 20), GgProgr(2024, 1, 10), 2023, 12, 2024, 1},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Nome);
        DittaProgressivi d;
        TDatiIva l = DittaProgressivi::Linea(4, "22", c.Reg, c.Doc, 100, 22);
        // The option travels on the line here, while the rebuild reads the one in the rules.
        l.FlCompIvaAcqMesePrec = true;
        l.AnnoCompetenza = c.AnnoComp;
        l.MeseCompetenza = c.MeseComp;
        ASSERT_TRUE(d.Scrivi(l));
        // The 10th still goes back to March and the 16th does not. December's document stays in
        // January, as the amounts do not move into another year. The competence amounts are 0
        // because FlIvaDifferitaAcquisti is off.
        EXPECT_EQ(d.Record(c.AnnoRec, c.MeseRec, "22", 4), QStringLiteral("100.00 22.00 0.00 0.00 0.00 0.00"));
    }
    // A line the customer pays the VAT of is not settled in its period: no competence record.
    DittaProgressivi d;
    // The rule receives the rate of the code as well as the line, so it can depend on both: here
    // the customer must be PA and the rate above 0.
    d.R.IsCodiceSplitPayment = [](const TDatiIva &l, int, double aliquota, int) {
        return l.IdConto == QLatin1String("PA") && aliquota > 0;
    };
    // Without the customer this same line gives February 500.00 and 110.00 of competence, as the
    // first test shows.
    TDatiIva l = DittaProgressivi::Linea(1, "22", GgProgr(2024, 3, 5), GgProgr(2024, 2, 27), 500, 110);
    l.IdConto = QStringLiteral("PA");
    ASSERT_TRUE(d.Scrivi(l));
    EXPECT_EQ(d.Record(2024, 3, "22"), QStringLiteral("500.00 110.00 0.00 0.00 0.00 0.00"));
    EXPECT_EQ(d.Record(2024, 2, "22"), QStringLiteral("-"));
}

// If the non-deductible 400.00 were taken off in both records, March would hold -400.00 of
// competence beside February's 600.00.
TEST(ProgressiviIva, IndetraibileFuoriPeriodoTolttoUnaVolta)
{
    // A purchase of February competence registered in March with competence amounts kept for
    // purchases: the competence amounts of both records together are the deductible part.
    DittaProgressivi d;
    d.R.FlIvaDifferitaAcquisti = true;
    TDatiIva l = DittaProgressivi::Linea(4, "40", GgProgr(2024, 3, 20), GgProgr(2024, 2, 10), 1000, 220);
    l.AnnoCompetenza = 2024;
    l.MeseCompetenza = 2;
    ASSERT_TRUE(d.Scrivi(l));
    // March shows the split of the registration and no competence; the deductible 600.00 and
    // 132.00 is in February alone.
    EXPECT_EQ(d.Record(2024, 3, "40", 4), QStringLiteral("600.00 132.00 400.00 88.00 0.00 0.00"));
    EXPECT_EQ(d.Record(2024, 2, "40", 4), QStringLiteral("0.00 0.00 0.00 0.00 600.00 132.00"));
}

// VAT rows of February to April 2024 as the postings write them.
const char *const RigheIva = R"(
INSERT INTO MovIva (KRegiva, KRegIvaT, Anno, TipoRegistro, NumRegistro, AnnoCompetenza, MeseCompetenza, DataMovimento,
  DataDocumento, IdIva, Imponibile, Imposta, FlTipoDocumento) VALUES
  (1, 1, 2024, 1, 1, 0, 0, '2024-02-10 00:00:00', '2024-02-10 00:00:00', '22', 1000, 220, 1),
  (2, 2, 2024, 1, 1, 2024, 2, '2024-03-05 00:00:00', '2024-02-27 00:00:00', '22', 500, 110, 1),
  (3, 3, 2024, 1, 1, 0, 0, '2024-03-12 00:00:00', '2024-03-12 00:00:00', '22', 200, 44, 3),
  (4, 4, 2024, 4, 1, 2024, 3, '2024-04-10 00:00:00', '2024-03-28 00:00:00', '22', 300, 66, 1),
  (5, 5, 2024, 4, 1, 2024, 3, '2024-04-16 00:00:00', '2024-03-28 00:00:00', '40', 100, 22, 1),
  (6, 6, 2024, 4, 1, 0, 0, '2024-04-20 00:00:00', '2024-04-18 00:00:00', '22', 50, 11, 1),
  (7, 7, 2024, 1, 1, 2024, 5, '2024-04-22 00:00:00', '2024-04-22 00:00:00', '22', 80, 17.6, 1),
  (8, 8, 2024, 1, 1, 0, 0, '2024-04-23 00:00:00', '2024-04-23 00:00:00', 'FL0', 70, 15.4, 1);
)";

// The same rows are counted twice by separate paths: line by line here, into ProgressiviIva, and
// from MovIva by the rebuild, into ProgressiviIvaRic. The tests then compare the two.
struct DittaRicalcolo : DittaProgressivi {
    DittaRicalcolo()
    {
        // The two rules must match what the lines below carry, otherwise the rebuild would place
        // purchases in other months than the postings did.
        R.FlCompIvaAcqMesePrec = true;
        R.FlIvaDifferitaAcquisti = true;
        // The hash is filled before the loop because the loop reads it for each line, and the
        // rebuild asks for it by head.
        Detrazioni[6] = 2; // deducted in the annual return
        EseguiScriptSQL(Db, QLatin1String(RigheIva));
        // The base constructor opened the table before the rows were inserted, so it is opened
        // again to load them.
        MovIva->Close();
        MovIva->Open();
        // The totals as the postings kept them, line by line.
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT KRegiva, TipoRegistro, DataMovimento, DataDocumento, Imponibile, "
                                               "Imposta, FlTipoDocumento, IdIva, AnnoCompetenza, MeseCompetenza FROM MovIva "
                                               "ORDER BY KRegiva"));
        while (q.next()) {
            const auto data = [&q](int i) {
                // The dates come back as text; the first ten characters are the day, and the time
                // after them is dropped.
                const QDate g = QDate::fromString(q.value(i).toString().left(10), Qt::ISODate);
                return EncodeDate(g.year(), g.month(), g.day());
            };
            // The code is passed empty and set afterwards, since Linea takes a plain C string. The
            // series is not read, as it is 1 in these rows, like the one Linea sets.
            TDatiIva l = DittaProgressivi::Linea(q.value(1).toInt(), "", data(2), data(3), q.value(4).toDouble(),
                                                 q.value(5).toDouble(), q.value(6).toInt());
            l.IdIva = q.value(7).toString();
            l.AnnoCompetenza = q.value(8).toInt();
            l.MeseCompetenza = q.value(9).toInt();
            l.FlCompIvaAcqMesePrec = true;
            // The hash is keyed by head but searched with the row number; this works because the
            // two are equal in each of these rows.
            l.FlDetrazioneIva = Detrazioni.value(q.value(0).toInt());
            EXPECT_TRUE(Scrivi(l));
        }
    }
    // The result is 1 when the rebuilt totals agree with the stored ones, 0 when they differ and
    // -1 when the check could not be done.
    int Ricalcola(int da, int a, bool def = false)
    {
        // The records of the previous run are removed, and the table is opened again so that its
        // loaded copy is empty too; otherwise the new amounts would meet the old ones.
        Db.Esegui(QStringLiteral("DELETE FROM ProgressiviIvaRic"));
        Ric->Close();
        Ric->Open();
        return RicalcoloProgressiviIva(R, &Db, def, MovIva.get(), Ric.get(), Aliquote.get(), 2024, da, a);
    }
};

// The explicit records come first, so that agreement is not reached by two paths making the same
// mistake.
TEST(ProgressiviIva, RicalcoloUgualeAgliAggiornamenti)
{
    DittaRicalcolo d;
    // The purchase of 28 March registered on 10 April counts in March; the one of 16 April in
    // April; the annual-deduction purchase creates April's record at 0.
    EXPECT_EQ(d.Record(2024, 3, "22", 4), QStringLiteral("300.00 66.00 0.00 0.00 300.00 66.00"));
    // The purchase of 100.00 at 40% splits into 60.00 and 40.00, with VAT of 13.20 and 8.80.
    EXPECT_EQ(d.Record(2024, 4, "40", 4), QStringLiteral("60.00 13.20 40.00 8.80 0.00 0.00"));
    EXPECT_EQ(d.Record(2024, 3, "40", 4), QStringLiteral("0.00 0.00 0.00 0.00 60.00 13.20"));
    EXPECT_EQ(d.Record(2024, 4, "22", 4), QStringLiteral("0.00 0.00 0.00 0.00 0.00 0.00"));
    // Months without rows must agree too: nothing rebuilt against nothing stored is a match.
    for (int mese = 1; mese <= 12; ++mese) {
        SCOPED_TRACE(mese);
        EXPECT_EQ(d.Ricalcola(mese, mese), 1);
    }
    EXPECT_EQ(d.Ricalcola(2, 4), 1);
    EXPECT_EQ(d.Ricalcola(1, 12), 1);
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());
    // The title is the one of the last month worked on, December, as the last range ran to month
    // 12.
    EXPECT_EQ(d.Ui.ProgressoTitolo, QStringLiteral("Controllo progressivi Iva dicembre 2024 in corso. Attendere..."));
    EXPECT_TRUE(d.Ui.ProgressoChiuso);

    // With FlDef the rows read are marked as counted.
    EXPECT_EQ(d.Ricalcola(3, 3, true), 1);
    // Row 1 is not in the list, so the earlier runs without the argument marked nothing.
    EXPECT_EQ(d.Db.ValoreSQL(QStringLiteral("SELECT GROUP_CONCAT(KRegiva) FROM MovIva WHERE FlProgrIva = 1")).toString(),
              QStringLiteral("2,3,4,5"));
}

// Each check rebuilds from the same rows, so a changed verdict comes from the stored totals alone.
TEST(ProgressiviIva, RicalcoloTrovaLeDifferenze)
{
    DittaRicalcolo d;
    // A wrong April total: April and any range holding it differ, March alone and a range ending
    // before April do not, whatever comes after in the table.
    d.Db.Esegui(QStringLiteral("UPDATE ProgressiviIva SET Imposta = Imposta + 0.01 WHERE Mese = 4 AND IdIva = '40'"));
    // One cent is enough to make a month differ.
    EXPECT_EQ(d.Ricalcola(4, 4), 0);
    EXPECT_EQ(d.Ricalcola(2, 4), 0);
    EXPECT_EQ(d.Ricalcola(3, 3), 1);
    EXPECT_EQ(d.Ricalcola(2, 3), 1);
    // A stored month without any VAT row differs; one stored at 0 does not.
    d.Db.Esegui(QStringLiteral("INSERT INTO ProgressiviIva (Anno, Mese, IdIva, TipoRegistro, NumRegistro, Imponibile) "
                               "VALUES (2024, 7, '22', 1, 1, 5), (2024, 8, '22', 1, 1, 0)"));
    // No row leads to July, so the 5 can be found only by going through the stored records as well
    // as the rebuilt ones.
    EXPECT_EQ(d.Ricalcola(7, 7), 0);
    EXPECT_EQ(d.Ricalcola(8, 8), 1);
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());
}

// A result of -1 comes with exactly one message, whether the months are wrong or the work fails
// halfway.
TEST(ProgressiviIva, RicalcoloConDatiErrati)
{
    DittaRicalcolo d;
    struct {
        int Da, A;
        const char *Msg;
    } casi[] = {
        {0, 3, "Mesi non validi per il controllo dei progressivi Iva <0-3>"},
        {3, 13, "Mesi non validi per il controllo dei progressivi Iva <3-13>"},
        {5, 4, "Mesi non validi per il controllo dei progressivi Iva <5-4>"},
    };
    for (const auto &c : casi) {
        d.Ui.MessaggiPersonalizzati.clear();
        // The months must lie between 1 and 12 and be in order; the message repeats the pair as it
        // was given.
        EXPECT_EQ(d.Ricalcola(c.Da, c.A), -1);
        ASSERT_EQ(d.Ui.MessaggiPersonalizzati.size(), 1);
        EXPECT_EQ(d.Ui.MessaggiPersonalizzati[0].testo, QLatin1String(c.Msg));
    }
    // A failure in a later month is the range's verdict, not the earlier months' agreement.
    d.Ui.MessaggiPersonalizzati.clear();
    // Marking the rows as counted writes FlProgrIva, so renaming the column makes that step fail
    // while the rest of the reading still works.
    d.Db.Esegui(QStringLiteral("ALTER TABLE MovIva RENAME COLUMN FlProgrIva TO FlAltro"));
    // The company's own MovIva was opened with the old column, so a new table is opened after the
    // change.
    auto mov = std::make_unique<TXClientTable>();
    mov->SetDBConnection(&d.Db);
    mov->SetXTableName(QStringLiteral("MovIva"));
    mov->SetIndexFieldNames(QStringLiteral("KRegiva"));
    mov->Open();
    // January has no rows and passes, then February has rows to mark and fails. The range starts
    // at 1 so that a good month comes before the bad one.
    EXPECT_EQ(RicalcoloProgressiviIva(d.R, &d.Db, true, mov.get(), d.Ric.get(), d.Aliquote.get(), 2024, 1, 2), -1);
    EXPECT_EQ(d.Ui.MessaggiPersonalizzati.size(), 1);
    // The failed marking must not leave a row open for editing.
    EXPECT_EQ(mov->State(), dsBrowse);
}

// The totals that the rebuild does not produce from single rows have to be left out of the
// comparison, or they would count as differences.
TEST(ProgressiviIva, IstruzioneDeiTotaliDaConfrontare)
{
    TRegoleProgressiviIva r;
    // With the rules at their defaults the statement ends at the range of months, without
    // exclusions.
    EXPECT_EQ(SQLProgressiviIvaDaConfrontare(r, 2024, 1, 3),
              QStringLiteral("SELECT P.* FROM ProgressiviIva P\nINNER JOIN AliquoteIva A ON A.IdIva = P.IdIva\n"
                             "WHERE P.Anno = 2024 AND P.Mese >= 1 AND P.Mese <= 3"));
    r.FlCorrVentilati = r.IvaEditoria = r.FlTipoAziendaAgricola = r.FlRegimeMargine = true;
    // The apostrophe is part of the test: it must be doubled inside the quoted text, or it would
    // end the literal early.
    r.IdIvaAgenzieViaggio = QStringLiteral("74'T");
    // The register in the condition on the margin codes comes from here, hence the 2 in the last
    // exclusion.
    r.TipoRegistroLiq = 2;
    // The first three lines, already checked above, are skipped; what is left is one exclusion for
    // each setting, in a fixed order.
    EXPECT_EQ(SQLProgressiviIvaDaConfrontare(r, 2024, 1, 3).section(QLatin1Char('\n'), 3),
              QStringLiteral(" AND NOT ( P.TipoRegistro = 3 AND P.NumRegistro = 0 )\n"
                             " AND NOT ( P.TipoRegistro = 1 AND P.NumRegistro = 0 AND P.IdIva IN ( SELECT IdIvaEditoriL "
                             "FROM ParsIvaEditoria WHERE IdIvaEditoriL <> '' ))\n"
                             " AND NOT ( P.TipoRegistro = 4 AND A.AliqCompensazione <> 0 ) \n"
                             " AND NOT ( P.TipoRegistro = 3 AND P.NumRegistro = 0 AND P.IdIva = N'74''T')\n"
                             " AND NOT ( P.TipoRegistro = 2 AND P.IdIva IN ( SELECT DISTINCT IdIvaMargine FROM "
                             "AliquoteIva WHERE IdIvaMargine <> '' ))"));
}

} // namespace
