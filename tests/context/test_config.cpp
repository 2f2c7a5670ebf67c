/*
 * Tests the path of a configuration value from its text to a typed object and back. Lines of the
 * form key=value, kept in the Opzioni column of the Configurazioni table, are parsed into classes
 * whose missing or unreadable values fall back to defaults. TXKP7Config reads the table, builds
 * those objects and keeps them until Clear, so a test that changes rows, modules or registered
 * classes must call Clear before it looks again. The last group runs AllineaConfigurazioni, which
 * completes the rows from definition files. Modules, forced values, user defaults and ConfigDitta
 * are process-wide, so the store fixture resets them before and after each test.
 */
#include "base/errori.h"
#include "base/formato.h"
#include "context/config/allinea_config.h"
#include "context/config/config_barc01.h"
#include "context/config/config_bbas01.h"
#include "context/config/config_bbas05.h"
#include "context/config/config_bbas08.h"
#include "context/config/config_bcsp01.h"
#include "context/config/config_bnam01.h"
#include "context/config/config_bpcf01.h"
#include "context/config/config_bpco01.h"
#include "context/config/config_bpra01.h"
#include "context/config/config_conversioni.h"
#include "context/config/config_correzioni.h"
#include "context/config/config_ditta.h"
#include "context/config/config_eb2b01.h"
#include "context/config/config_sbas01.h"
#include "context/config/config_scom01.h"
#include "context/config/config_scon01.h"
#include "context/config/config_sdba01.h"
#include "context/config/config_sorc01.h"
#include "context/config/config_spar01.h"
#include "context/config/config_sved01.h"
#include "context/config/config_tfis01.h"
#include "context/moduli.h"
#include "data/azienda_prova.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/data_events.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "context/elenco_config.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// Splitting is left to SetText, so one literal may mix line ends, as the tests below do. Inside
// the ConfigStore tests this name is hidden by the member Righe(), which counts table rows.
TStringList Righe(const QString &testo)
{
    TStringList l;
    l.SetText(testo);
    return l;
}

// The process-wide state the store reads, emptied around every test.
void AzzeraStatoGlobale()
{
    UtenteCorrente().Moduli.Clear();
    ValoriConfigForzati().Clear();
    DefaultUtente().Clear();
    // An empty function uninstalls the replacement test, and the production check goes back to
    // looking at the user's modules.
    ImpostaTestModuloProduzione({});
    // Tests point this at a store that is local to their body; left set, it would carry a dead
    // address into the next test.
    ConfigDitta = nullptr;
}

// Replaces the whole list and does not add to it, so passing an empty list leaves the user with no
// module.
void Moduli(const QStringList &m)
{
    UtenteCorrente().Moduli = TStringList(m);
}

// --------------------------------------------------------------------------- the classes

TEST(ClassiConfig, OttantanoveClassiDaUnaListaVuotaDannoIPredefinitiDellaTabella)
{
    // Module, number and key count of each class, in the store's order.
    const std::vector<std::pair<const char *, int>> attese = {
        {"BABI01", 6}, {"BAFC01", 5}, {"BAFS01", 4}, {"BARC01", 17}, {"BARX01", 2}, {"BARX02", 3}, {"BBAS00", 4},
        {"BBAS01", 26}, {"BBAS02", 23}, {"BBAS03", 108}, {"BBAS04", 28}, {"BBAS05", 12}, {"BBAS06", 8}, {"BBAS07", 5},
        {"BBAS08", 13}, {"BBAS10", 4}, {"BBAS11", 3}, {"BBAS12", 2}, {"BCAN01", 15}, {"BCCB01", 2}, {"BCES01", 42},
        {"BCGE01", 62}, {"BCGE02", 12}, {"BCGE03", 53}, {"BCOR01", 11}, {"BCSP01", 18}, {"BEAN01", 2}, {"BFIF01", 2},
        {"BLIF01", 4}, {"BMAG01", 37}, {"BMAR01", 3}, {"BMIN01", 84}, {"BNAM01", 9}, {"BNAP01", 3}, {"BPCF01", 28},
        {"BPCF02", 6}, {"BPCO01", 3}, {"BPGF01", 3}, {"BPOS01", 29}, {"BPOS02", 10}, {"BPRA01", 16}, {"BRDA01", 3},
        {"BRTS01", 21}, {"EB2B01", 34}, {"EB2C01", 40}, {"MBAS01", 28}, {"MBAS02", 6}, {"SACQ01", 9}, {"SAFT01", 2},
        {"SBAS01", 57}, {"SBAS02", 9}, {"SBAS03", 23}, {"SBAS04", 2}, {"SBAS06", 1}, {"SCLA01", 15}, {"SCLV01", 34},
        {"SCOM01", 30}, {"SCON01", 22}, {"SDBA01", 8}, {"SDMG01", 1}, {"SFVB01", 43}, {"SFVR01", 5}, {"SFVT01", 10},
        {"SLOT01", 18}, {"SLPR01", 7}, {"SMAT01", 12}, {"SOFC01", 21}, {"SOFF01", 13}, {"SORC01", 20}, {"SORF01", 17},
        {"SPAR01", 30}, {"SPKG01", 11}, {"SPRB01", 18}, {"SPRB02", 21}, {"SPRB03", 33}, {"SPRB04", 18}, {"SPRC01", 7},
        {"SPRL01", 11}, {"SPRP01", 1}, {"SPVP01", 9}, {"SRAF01", 9}, {"SSTA01", 2}, {"SVED01", 51}, {"SVEN01", 55},
        {"SVVA01", 2}, {"TFIS01", 8}, {"TIWR01", 3}, {"TSWP01", 1}, {"TZIP01", 22}};

    // The key table read here on its own: type and default of every key.
    QFile f(PercorsoProva(ppRisorse, "/config/chiavi_config.csv"));
    // Fatal on purpose: without the table there is nothing to compare the classes with.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Rows are grouped by module plus number and stay in file order inside each group, because the
    // k-th row is later compared with the k-th key of the class.
    std::map<QString, QList<QStringList>> tabella;
    for (const QString &riga : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        // The text after the last line feed comes out of the split as an empty string, so empty
        // entries must be passed over like the # lines.
        if (riga.isEmpty() || riga.startsWith(QLatin1Char('#')))
            continue;
        const QStringList p = riga.split(QLatin1Char(';'));
        // Fields 0 and 1 form the class name, 2 is the type, 3 the key and 4 the default. A
        // default holding a semicolon would give more than six parts and stop the test here.
        ASSERT_EQ(p.size(), 6) << riga.toStdString();
        tabella[p[0] + p[1]].append(p);
    }

    const QList<TClasseElenco> &elenco = ElencoClassiConfig();
    // Must be fatal: the loop indexes attese with the same i, and a longer list would run past its
    // 89 entries.
    ASSERT_EQ(elenco.size(), 89);
    int totale = 0;
    for (int i = 0; i < elenco.size(); ++i) {
        const TClasseElenco &c = elenco[i];
        const QString nome = QLatin1String(c.Modulo) + QLatin1String(c.Numero);
        SCOPED_TRACE(nome.toStdString());
        EXPECT_EQ(nome, QLatin1String(attese[static_cast<size_t>(i)].first));
        EXPECT_EQ(c.NumeroChiavi, attese[static_cast<size_t>(i)].second);
        // An object built from no lines can only show its defaults, which is what the csv is
        // checked against.
        const auto oggetto = c.Crea(TStringList());
        const QList<TChiaveLetta> chiavi = c.Leggi(*oggetto);
        const QList<QStringList> &righe = tabella[nome];
        // Both sizes are asserted before the inner loop, since it uses one index k for the keys
        // and for the csv rows.
        ASSERT_EQ(chiavi.size(), c.NumeroChiavi);
        ASSERT_EQ(righe.size(), c.NumeroChiavi);
        totale += c.NumeroChiavi;
        for (int k = 0; k < chiavi.size(); ++k) {
            const QStringList &r = righe[k];
            // The value is compared as a QVariant of the key's own type, so each branch converts
            // the csv text first: bool, int, double or plain text. Dates ignore the csv default
            // and must be 0.0.
            const QVariant &v = chiavi[k].Valore;
            EXPECT_EQ(chiavi[k].Nome, r[3]);
            if (r[2] == QLatin1String("flag"))
                EXPECT_EQ(v, QVariant(r[4] == QLatin1String("1"))) << r[3].toStdString();
            else if (r[2] == QLatin1String("integer"))
                EXPECT_EQ(v, QVariant(r[4].toInt())) << r[3].toStdString();
            else if (r[2] == QLatin1String("number"))
                EXPECT_EQ(v, QVariant(r[4].toDouble())) << r[3].toStdString();
            else if (r[2] == QLatin1String("date"))
                EXPECT_EQ(v, QVariant(0.0)) << r[3].toStdString();
            else
                EXPECT_EQ(v, QVariant(r[4])) << r[3].toStdString();
        }
    }
    // Catches a key count changed both in the class list and in attese, which the checks inside
    // the loop would accept if the csv had changed too.
    EXPECT_EQ(totale, 1550);

    const TStringList vuota;
    // From here the expected values are written by hand and not taken from the csv, so an error
    // shared by the csv and the classes would still show up for these keys.
    const TXKP7ConfigBBAS01 bbas01(vuota);
    EXPECT_TRUE(bbas01.FlConferma());
    EXPECT_EQ(bbas01.FlLivelliConto(), 2);
    EXPECT_EQ(bbas01.FlNumScontiT(), 2);
    EXPECT_EQ(bbas01.FlTipoSconti(), 1);
    EXPECT_FALSE(bbas01.FlLingue());
    EXPECT_EQ(TXKP7ConfigBARC01(vuota).IdBarcodeDitta(), -1);
    EXPECT_EQ(TXKP7ConfigSVED01(vuota).FormatoData(), QStringLiteral("mm/dd/yyyy"));
    EXPECT_EQ(TXKP7ConfigSVED01(vuota).ImpMaxFatSemp(), 100.0);
    EXPECT_EQ(TXKP7ConfigEB2B01(vuota).SMTPPassword(), QStringLiteral("***"));
    EXPECT_EQ(TXKP7ConfigSBAS01(vuota).AliquotaRdA(), 4.0);
    EXPECT_EQ(TXKP7ConfigSCON01(vuota).DicituraRigo(), QStringLiteral("Contributo ambientale CONAI"));
    EXPECT_EQ(TXKP7ConfigTFIS01(vuota).FilePath(), QStringLiteral("C:\\TFIS\\"));
}

TEST(ClassiConfig, TestiConTestoFissoEChiaviLetteComeNellaRiga)
{
    // Nothing, blanks and a tab all trim to an empty value, which yields the fixed text of the
    // key. The last value has content, so it is only trimmed, from " Altro " to "Altro".
    const TXKP7ConfigSCOM01 vuoti(Righe(QStringLiteral("DsManodopera=\nDsMateriali=   \nDsLavorazioni=\t\nDsVarie= Altro ")));
    EXPECT_EQ(vuoti.DsManodopera(), QStringLiteral("Manodopera"));
    EXPECT_EQ(vuoti.DsMateriali(), QStringLiteral("Materiali"));
    EXPECT_EQ(vuoti.DsLavorazioni(), QStringLiteral("Lavorazioni"));
    EXPECT_EQ(vuoti.DsVarie(), QStringLiteral("Altro"));

    // Names in any case, the first of two lines, lines without "=", any line end, "=" in a value.
    const TXKP7ConfigBBAS01 b(Righe(QStringLiteral("senza uguale\r\nflconferma=0\rFLCONFERMA=1\nFlLivelliConto=4\r\n"
                                                   "FlLingue\r\nPercBolloItalia=1,5=2\r\nMinBolloItalia=0,01")));
    // A lone carriage return separates the two spellings of this key. The first line wins, so the
    // 0 holds and the later 1 is ignored.
    EXPECT_FALSE(b.FlConferma());
    EXPECT_EQ(b.FlLivelliConto(), 4);
    // The line is just the name, with no equals sign, so it does not count as the key and the
    // default false stays.
    EXPECT_FALSE(b.FlLingue());
    // The value starts after the first equals sign and runs to the end of the line: "1,5=2" is not
    // a number, so the default 0.0 comes back. Cutting at the second sign would have given 1.5.
    EXPECT_EQ(b.PercBolloItalia(), 0.0);
    EXPECT_DOUBLE_EQ(b.MinBolloItalia(), 0.01);

    const TXKP7ConfigTFIS01 t(Righe(QStringLiteral("FilePath= /srv/fisco \r\nTipoSoggetto=x")));
    EXPECT_EQ(t.FilePath(), QStringLiteral("/srv/fisco"));
    // "x" is not an integer, so the class default 6 is used.
    EXPECT_EQ(t.TipoSoggetto(), 6);
}

TEST(ConversioniConfig, OgniTipoDiValore)
{
    enum Tipo { Flag, Intero, Numero, Data, Testo };
    // One line to parse: the text after the equals sign, the default handed to the reader and the
    // result wanted. For Data the default is not passed on, because ConfigData takes none and
    // gives 0.0 on failure.
    struct Caso {
        Tipo tipo;
        const char *valore;
        QVariant predefinito;
        QVariant atteso;
    };
    const double data = EncodeDate(2024, 3, 15);
    // Leading blanks are accepted in numbers but trailing ones are not: "  12" gives 12, "12 "
    // gives the default 7. Hexadecimal works with $ or 0x, and a value past 32 bits, such as
    // 2147483648, falls back to the default. A flag is true for any non-zero number, -3 included.
    // Decimals take a comma or a point but no thousands separator, so "1.000,50" is refused. Dates
    // must be day/month/year with an optional time and nothing after it. Text loses blanks and
    // control characters at both ends only.
    const QList<Caso> casi = {
        {Flag, "", true, true},
        {Flag, "0", true, false},
        {Flag, " 1", false, true},
        {Flag, "-3", false, true},
        {Flag, "yes", true, true},
        {Flag, "1 ", false, false},
        {Flag, "$10", false, true},
        {Flag, "2147483648", true, true},
        {Intero, "", 7, 7},
        {Intero, "  12", 7, 12},
        {Intero, "12 ", 7, 7},
        {Intero, "$1F", 7, 31},
        {Intero, "0x10", 7, 16},
        {Intero, "-5", 7, -5},
        {Intero, "2147483647", 7, 2147483647},
        {Intero, "2147483648", 7, 7},
        {Intero, "-2147483648", 7, int(-2147483647 - 1)},
        {Intero, "1.000", 7, 7},
        {Intero, "1e3", 7, 7},
        {Numero, "0,01", 9.0, 0.01},
        {Numero, "0.01", 9.0, 0.01},
        {Numero, "1.5", 9.0, 1.5},
        {Numero, "1.000,50", 9.0, 9.0},
        {Numero, "1.234,5", 9.0, 9.0},
        {Numero, "-2,25", 9.0, -2.25},
        {Numero, "abc", 9.0, 9.0},
        {Numero, "", 9.0, 9.0},
        {Data, "15/03/2024", 0.0, data},
        {Data, "15/03/2024 10:30", 0.0, data + EncodeTime(10, 30, 0, 0)},
        {Data, "2024-03-15", 0.0, 0.0},
        {Data, "31/02/2024", 0.0, 0.0},
        {Data, "15/03/2024 ore 10", 0.0, 0.0},
        {Testo, "  ciao \t", QString(), QStringLiteral("ciao")},
        {Testo, "\x01" "a b\x1f", QString(), QStringLiteral("a b")},
        {Testo, "", QStringLiteral("C:\\"), QStringLiteral("C:\\")},
        {Testo, "   ", QStringLiteral("C:\\"), QStringLiteral("C:\\")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.valore) + " tipo " + std::to_string(c.tipo));
        // The line holds "Chiave" while the readers below ask for "chiave", "CHIAVE" and "Chiave",
        // so every case also depends on the name being matched without regard to case.
        const TStringList l(QStringList{QStringLiteral("Chiave=") + QString::fromUtf8(c.valore)});
        switch (c.tipo) {
        case Flag: EXPECT_EQ(ConfigFlag(l, "chiave", c.predefinito.toBool()), c.atteso.toBool()); break;
        case Intero: EXPECT_EQ(ConfigIntero(l, "CHIAVE", c.predefinito.toInt()), c.atteso.toInt()); break;
        case Numero: EXPECT_DOUBLE_EQ(ConfigNumero(l, "Chiave", c.predefinito.toDouble()), c.atteso.toDouble()); break;
        case Data: EXPECT_DOUBLE_EQ(ConfigData(l, "Chiave"), c.atteso.toDouble()); break;
        case Testo: {
            // Kept in a named variable because constData() points into it and must stay valid
            // during the call. A null pointer stands for a key that has no fixed text.
            const QByteArray fisso = c.predefinito.toString().toUtf8();
            EXPECT_EQ(ConfigTesto(l, "Chiave", fisso.isEmpty() ? nullptr : fisso.constData()), c.atteso.toString());
            break;
        }
        }
    }
    // Another key's line and a line without "=" are not this key.
    const TStringList altre(QStringList{QStringLiteral("ChiaveLunga=5"), QStringLiteral("Chiave")});
    EXPECT_EQ(ConfigIntero(altre, "Chiave", 7), 7);
}

// --------------------------------------------------------------------------- the store

class ConfigStore : public ::testing::Test {
protected:
    // Each test gets its own folder with a fresh SQLite company and a copy of the table's
    // definition. A failed ASSERT here makes GoogleTest skip the test body, so no test runs on a
    // half-built company.
    void SetUp() override
    {
        AzzeraStatoGlobale();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("diz")));
        ASSERT_TRUE(QFile::copy(PercorsoProva(ppRisorse, "/dictionary/Configurazioni.deft"),
                                dir.filePath(QStringLiteral("diz/Configurazioni.deft"))));
        file = CreaAziendaDiProva(dir, QString());
        // Queries and tables in the tests find this database through its name, so the name given
        // here and the one they use both come from NomeDb().
        db.SetDatabaseName(NomeDb());
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), file);
        // This is the same folder that ScriviDefinizione writes to, so definition files added by a
        // test are found by AllineaConfigurazioni.
        db.SetPathDizionario(dir.filePath(QStringLiteral("diz")) + QLatin1Char('/'));
        db.Open();
    }
    void TearDown() override { AzzeraStatoGlobale(); }

    QString NomeDb() const { return QStringLiteral("ConfigStore"); }

    // Writes straight to the table, behind the store's back. A store that has already read the
    // table shows the new row only after Clear.
    void Riga(const QString &modulo, const QString &numero, const QString &opzioni)
    {
        // The three values go in through a single arg call, which replaces all markers in one
        // pass; with chained calls a %2 inside the options text would be replaced as well.
        db.ExecuteDirect(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES (%1, %2, %3)")
                             .arg(QuotedStrN(modulo), QuotedStrN(numero), QuotedStrN(opzioni)));
    }
    QString Opzioni(const QString &modulo, const QString &numero)
    {
        return db.ValoreSQL(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = %1 AND NumConfig = %2")
                                    .arg(QuotedStrN(modulo), QuotedStrN(numero)))
            .toString();
    }
    // Counts what is in the table at this moment with its own statement, so neither the store's
    // cache nor a dataset opened earlier can influence the result.
    int Righe()
    {
        return db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Configurazioni")).toInt();
    }
    // The ASSERT leaves only this helper, so after a failed open the calling test still goes on.
    // The file is closed when f goes out of scope, which guarantees that its content is on disk
    // before the caller reads it.
    void ScriviDefinizione(const QString &nome, const QByteArray &testo)
    {
        QFile f(dir.filePath(QStringLiteral("diz/") + nome + QStringLiteral(".defm")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }

    UiScriptata ui;
    // Declared before db, hence destroyed after it: the database goes away before the folder that
    // holds its file is removed.
    QTemporaryDir dir;
    QString file;
    TXDatabase db;
};

TEST_F(ConfigStore, SenzaRigaTuttoPredefinito)
{
    TXKP7Config store(&db);
    ConfigDitta = &store;
    EXPECT_TRUE(store.BBAS01().FlConferma());
    // With no row the caller's own default is returned, here 5, and not the default that the typed
    // class has for the same key.
    EXPECT_EQ(store.GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlConferma"), 5), 5);
    // Starts with a line in it to show that LeggiConfig empties the caller's list even when the
    // row does not exist.
    TStringList l(QStringList{QStringLiteral("vecchia=1")});
    store.LeggiConfig(QStringLiteral("BBAS"), QStringLiteral("01"), l);
    EXPECT_TRUE(l.IsEmpty());

    TXQuery q;
    q.SetDatabaseName(NomeDb());
    q.SetSQL(QStringLiteral("SELECT Modulo, NumConfig, Opzioni FROM Configurazioni"));
    // Starts non-empty so that the check below proves the variable is cleared when the key is not
    // found.
    QString v = QStringLiteral("x");
    EXPECT_FALSE(TXKP7Config::LeggiConfigVar(&q, QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlConferma"), v));
    EXPECT_TRUE(v.isEmpty());
    // The query was handed over closed: LeggiConfigVar opens it and leaves it open for the caller.
    EXPECT_TRUE(q.Active());
}

TEST_F(ConfigStore, FormeDiGetConfigVarELeggiConfigVarSullaStessaRiga)
{
    // One row with a value for each rule: surrounding blanks, a word where a flag is expected, an
    // empty value, a single blank, a repeated name and a hexadecimal number.
    Riga(QStringLiteral("BBAS"), QStringLiteral("01"),
         QStringLiteral("Testo=  a b  \r\nFlConferma=yes\r\nIntero= 7\r\nVuoto=\r\nflag=1\r\nFLAG=0\r\nBlank= \r\nHex=$A"));
    TXKP7Config store(&db);
    ConfigDitta = &store;
    const QString m = QStringLiteral("BBAS"), n = QStringLiteral("01");
    // The text form returns the value untrimmed, unlike the typed classes and LeggiConfigVar,
    // which gives "a b" for this same key further down.
    EXPECT_EQ(store.GetConfigVar(m, n, QStringLiteral("Testo"), QStringLiteral("d")), QStringLiteral("  a b  "));
    // An empty value counts as a missing one, so the default is returned in both cases.
    EXPECT_EQ(store.GetConfigVar(m, n, QStringLiteral("Vuoto"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(store.GetConfigVar(m, n, QStringLiteral("Manca"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(store.GetConfigVar(m, n, QStringLiteral("intero"), 3), 7);
    // The value exists but is not an integer, so the integer form gives back its default 3.
    EXPECT_EQ(store.GetConfigVar(m, n, QStringLiteral("Testo"), 3), 3);
    EXPECT_EQ(store.GetConfigVar(m, n, QStringLiteral("Hex"), 3), 10);
    // The flag form gives false for a value that is not a number; the typed object its default.
    EXPECT_FALSE(store.GetConfigVar(m, n, QStringLiteral("FlConferma"), true));
    EXPECT_TRUE(store.BBAS01().FlConferma());
    // A single blank is not empty, so the default true is not used; it is not a number either, so
    // the flag is false. The next check has a truly empty value and does get the default.
    EXPECT_FALSE(store.GetConfigVar(m, n, QStringLiteral("Blank"), true));
    EXPECT_TRUE(store.GetConfigVar(m, n, QStringLiteral("Vuoto"), true));
    // The row holds flag=1 before FLAG=0. The first match in any case wins, even though the second
    // is spelled exactly as asked.
    EXPECT_TRUE(store.GetConfigVar(m, n, QStringLiteral("FLAG"), false));

    TXQuery q;
    q.SetDatabaseName(NomeDb());
    q.SetSQL(QStringLiteral("SELECT Modulo, NumConfig, Opzioni FROM Configurazioni"));
    QString v;
    EXPECT_TRUE(TXKP7Config::LeggiConfigVar(&q, m, n, QStringLiteral("testo"), v));
    EXPECT_EQ(v, QStringLiteral("a b"));
    // Here the value is trimmed first, so a single blank ends up empty and is reported as not
    // found.
    EXPECT_FALSE(LeggiVariabileConfig(&q, m, n, QStringLiteral("Blank"), v));
    EXPECT_TRUE(v.isEmpty());
    // Exact codes for the caller's dataset, which the store does not share.
    EXPECT_FALSE(LeggiVariabileConfig(&q, QStringLiteral("bbas"), n, QStringLiteral("Testo"), v));
}

TEST_F(ConfigStore, CodiciInAltreMaiuscoleTrovanoLaRiga)
{
    // The code is stored in lower case while BBAS01() asks for it in upper case; finding the 5
    // proves that the store ignores case on both sides.
    Riga(QStringLiteral("bbas"), QStringLiteral("01"), QStringLiteral("FlLivelliConto=5"));
    Riga(QStringLiteral("SVED"), QStringLiteral("01"), QStringLiteral("FormatoData=dd/mm/yyyy"));
    TXKP7Config store(&db);
    ConfigDitta = &store;
    EXPECT_EQ(store.BBAS01().FlLivelliConto(), 5);
    // A first read in lower case caches the row, not an empty list, for every later reader.
    EXPECT_EQ(store.GetConfigVar(QStringLiteral("sved"), QStringLiteral("01"), QStringLiteral("FormatoData"), QString()),
              QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(store.SVED01().FormatoData(), QStringLiteral("dd/mm/yyyy"));
}

TEST_F(ConfigStore, ValoriForzatiSoloConMBASESoloSulleChiaviDellaRiga)
{
    const QString opzioni = QStringLiteral("FlArtEquivalenti=1\r\nFlLivelliConto=5\r\nsenza uguale");
    Riga(QStringLiteral("BBAS"), QStringLiteral("01"), opzioni);
    // Each entry is MODULE.NUMBER.KEY=V followed by the forced value, so V0 forces 0 and a bare V
    // forces an empty value. The third entry names a key that the row lacks, and the last one has
    // no key name, to check that it does not touch the line without an equals sign.
    ValoriConfigForzati().SetText(QStringLiteral("BBAS.01.FLARTEQUIVALENTI=V0\r\nBBAS.01.FLLIVELLICONTO=V\r\n"
                                                 "BBAS.01.FLCONFERMA=V0\r\nBBAS.01.=V9"));
    TXKP7Config store(&db);
    ConfigDitta = &store;
    // MBAS is not among the modules yet, so the row's own values 1 and 5 are returned and the
    // forced ones have no effect.
    EXPECT_TRUE(store.BBAS01().FlArtEquivalenti());
    EXPECT_EQ(store.BBAS01().FlLivelliConto(), 5);

    Moduli({QStringLiteral("mbas")});
    // The object built a few lines above would otherwise be returned again with the unforced
    // values.
    store.Clear();
    EXPECT_FALSE(store.BBAS01().FlArtEquivalenti());
    EXPECT_EQ(store.BBAS01().FlLivelliConto(), 2);  // one blank reads as empty
    EXPECT_TRUE(store.BBAS01().FlConferma());       // the row has no such key: nothing added
    TStringList l;
    store.LeggiConfig(QStringLiteral("BBAS"), QStringLiteral("01"), l);
    // Forced values replace the text in place, keeping the order and spelling of the row. The
    // emptied key keeps one blank after the equals sign, the line without a sign is untouched and
    // no line is added for FlConferma.
    EXPECT_EQ(l.Lista(), QStringList({QStringLiteral("FlArtEquivalenti=0"), QStringLiteral("FlLivelliConto= "),
                                      QStringLiteral("senza uguale")}));

    TXQuery q;
    q.SetDatabaseName(NomeDb());
    q.SetSQL(QStringLiteral("SELECT Modulo, NumConfig, Opzioni FROM Configurazioni"));
    QString v;
    // The forced values also reach callers that bring their own dataset. FlLivelliConto is forced
    // to a blank, which trims to nothing and so counts as not found.
    EXPECT_FALSE(LeggiVariabileConfig(&q, QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlLivelliConto"), v));
    EXPECT_TRUE(LeggiVariabileConfig(&q, QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlArtEquivalenti"), v));
    EXPECT_EQ(v, QStringLiteral("0"));
}

// The base constructor reads the lines first and the body then overwrites the field, so 5 wins
// over whatever the row holds.
class ConfigBBAS01Cinque : public TXKP7ConfigBBAS01 {
public:
    explicit ConfigBBAS01Cinque(const TStringList &l) : TXKP7ConfigBBAS01(l) { FFlLivelliConto = 5; }
};
// Differs from the class above only in the number, which lets a test tell which of the two the
// store has created.
class ConfigBBAS01Sette : public TXKP7ConfigBBAS01 {
public:
    explicit ConfigBBAS01Sette(const TStringList &l) : TXKP7ConfigBBAS01(l) { FFlLivelliConto = 7; }
};

TEST_F(ConfigStore, RegistraClasse)
{
    TXKP7Config store(&db);
    ConfigDitta = &store;
    // Two registrations for the same configuration, written in different case: the second replaces
    // the first, so the object built below gives 7 and not 5.
    store.RegistraClasse(QStringLiteral("bbas"), QStringLiteral("01"), TXKP7CustomConfigClass::Di<ConfigBBAS01Cinque>());
    store.RegistraClasse(QStringLiteral("BBAS"), QStringLiteral("01"), TXKP7CustomConfigClass::Di<ConfigBBAS01Sette>());
    EXPECT_EQ(store.BBAS01().FlLivelliConto(), 7);
    EXPECT_NE(dynamic_cast<const ConfigBBAS01Sette *>(&store.BBAS01()), nullptr);

    // Registering does not touch an object that is already built: the value stays 7 until Clear,
    // after which the new class gives 5.
    store.RegistraClasse(QStringLiteral("BBAS"), QStringLiteral("01"), TXKP7CustomConfigClass::Di<ConfigBBAS01Cinque>());
    EXPECT_EQ(store.BBAS01().FlLivelliConto(), 7);
    store.Clear();
    EXPECT_EQ(store.BBAS01().FlLivelliConto(), 5);

    // A class of another configuration is refused, naming module and number only.
    try {
        // The class derives from that of BBAS 01, so it does not fit number 02 and the call must
        // throw.
        store.RegistraClasse(QStringLiteral("BBAS"), QStringLiteral("02"), TXKP7CustomConfigClass::Di<ConfigBBAS01Sette>());
        // Reached only when no exception was thrown.
        FAIL();
    } catch (const EXError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("BBAS 02"))) << e.Message().toStdString();
    }
    // ZZZZ is not a known configuration, so there is no class to replace and the call is refused
    // as well.
    EXPECT_THROW(store.RegistraClasse(QStringLiteral("ZZZZ"), QStringLiteral("01"),
                                      TXKP7CustomConfigClass::Di<TXKP7ConfigBBAS01>()),
                 EXError);
    store.Clear();
    // The refused registrations changed nothing: after a Clear the last accepted class is still
    // the one created.
    EXPECT_EQ(store.BBAS01().FlLivelliConto(), 5);
}

TEST_F(ConfigStore, RegoleDelleDodiciClassiCorrettive)
{
    // One scenario: the user's modules, the rows in the table and the checks on the resulting
    // objects. The name is shown with any failure.
    struct Caso {
        const char *nome;
        QStringList moduli;
        // The key joins a four-letter module and the number, and the loop below splits it again at
        // the fourth character.
        std::map<QString, QString> righe;  // "BBAS08" -> lines
        std::function<void(TXKP7Config &)> verifica;
    };
    const QString prod = QStringLiteral("SPRB");
    // The rules depend on modules or on other configurations, not only on the row. Without BCGE, a
    // FlTipoQuad of 1 in the row becomes 0. With SPRB, MaxLivello of SDBA01 comes from SPRB02: 4
    // when its row says so, 10 when there is none, and the 3 in SDBA01 counts only without
    // production. BPRA01 takes FlProvvRigo from SVED01 when SVED is present, BPRA is not and
    // FlProvAddetti is on. BBAS05 turns its flag on even when the row says 0.
    const QList<Caso> casi = {
        {"BPCF01 senza BCGE", {}, {{"BPCF01", "FlTipoQuad=1"}}, [](TXKP7Config &s) { EXPECT_EQ(s.BPCF01().FlTipoQuad(), 0); }},
        {"BPCF01 con BCGE", {"BCGE"}, {}, [](TXKP7Config &s) { EXPECT_EQ(s.BPCF01().FlTipoQuad(), 2); }},
        {"BPCO01 senza BCGE", {}, {}, [](TXKP7Config &s) { EXPECT_EQ(s.BPCO01().FlTipoQuad(), 0); }},
        {"BPCO01 con BCGE", {"bcge"}, {}, [](TXKP7Config &s) { EXPECT_EQ(s.BPCO01().FlTipoQuad(), 2); }},
        {"BCSP01 1 senza BPCF", {}, {{"BCSP01", "FlTipoCont=1\nFlRegimeContProf=3"}},
         [](TXKP7Config &s) {
             // Value 1 needs the BPCF module and drops to 0 without it. FlRegimeContProf then
             // follows to 0 although the row holds 3, while value 2 in a later case keeps the 3
             // without any module.
             EXPECT_EQ(s.BCSP01().FlTipoCont(), 0);
             EXPECT_EQ(s.BCSP01().FlRegimeContProf(), 0);
         }},
        {"BCSP01 1 con BPCF", {"BPCF"}, {{"BCSP01", "FlTipoCont=1\nFlRegimeContProf=3"}},
         [](TXKP7Config &s) {
             EXPECT_EQ(s.BCSP01().FlTipoCont(), 1);
             EXPECT_EQ(s.BCSP01().FlRegimeContProf(), 3);
         }},
        {"BCSP01 2", {}, {{"BCSP01", "FlTipoCont=2\nFlRegimeContProf=3"}},
         [](TXKP7Config &s) { EXPECT_EQ(s.BCSP01().FlRegimeContProf(), 3); }},
        {"BCSP01 -1", {"BPCF"}, {{"BCSP01", "FlTipoCont=-1\nFlRegimeContProf=3"}},
         [](TXKP7Config &s) { EXPECT_EQ(s.BCSP01().FlRegimeContProf(), 0); }},
        {"SPAR01 senza SPAR", {}, {{"SPAR01", "FlParcellazione=1"}},
         [](TXKP7Config &s) { EXPECT_FALSE(s.SPAR01().FlParcellazione()); }},
        {"SPAR01 con SPAR", {"SPAR"}, {{"SPAR01", "FlParcellazione=1"}},
         [](TXKP7Config &s) { EXPECT_TRUE(s.SPAR01().FlParcellazione()); }},
        {"BBAS08 senza RAE", {}, {{"BBAS08", "FlGesRae=0\nFlGesRaeSVEN=1\nFlIvaSuTasse=1"}},
         [](TXKP7Config &s) {
             // The row sets both flags to 1, but they depend on FlGesRae, which is 0 here.
             EXPECT_FALSE(s.BBAS08().FlGesRaeSVEN());
             EXPECT_FALSE(s.BBAS08().FlIvaSuTasse());
         }},
        {"BBAS08 con RAE", {}, {{"BBAS08", "FlGesRae=1\nFlGesRaeSVEN=1\nFlIvaSuTasse=1"}},
         [](TXKP7Config &s) {
             EXPECT_TRUE(s.BBAS08().FlGesRaeSVEN());
             EXPECT_TRUE(s.BBAS08().FlIvaSuTasse());
         }},
        {"SCON01 senza SCON", {}, {{"SCON01", "FlGesConai=1\nFlGesConaiSVEN=1\nFlGenRigoRag=1"}},
         [](TXKP7Config &s) {
             // Without the module the three CONAI flags checked first are off whatever the row
             // says, while FlGenRigoRag does not depend on it and keeps its 1.
             EXPECT_FALSE(s.SCON01().FlGesConai());
             EXPECT_FALSE(s.SCON01().FlGesConaiSVEN());
             EXPECT_FALSE(s.SCON01().FlDicPesoUni());
             EXPECT_TRUE(s.SCON01().FlGenRigoRag());
         }},
        {"SCON01 con SCON", {"SCON"}, {{"SCON01", "FlGesConai=1\nFlGesConaiSVEN=1"}},
         [](TXKP7Config &s) {
             EXPECT_TRUE(s.SCON01().FlGesConai());
             EXPECT_TRUE(s.SCON01().FlGesConaiSVEN());
             EXPECT_TRUE(s.SCON01().FlDicPesoUni());
         }},
        {"BNAM01 attivo", {"BNAM"}, {{"BBAS00", "FlGesNAM=1"}},
         [](TXKP7Config &s) { EXPECT_TRUE(s.BNAM01().FlGesNAMSVEN()); }},
        {"BNAM01 senza FlGesNAM", {"BNAM"}, {{"BNAM01", "FlUtilizzaDestBase=1\nFlRaggrNAM=1"}},
         [](TXKP7Config &s) {
             // BNAM is present but there is no BBAS00 row to switch FlGesNAM on, so the dependent
             // flags go off; FlUtilizzaDestBase keeps the value of its row.
             EXPECT_FALSE(s.BNAM01().FlGesNAMSVEN());
             EXPECT_FALSE(s.BNAM01().FlRaggrNAM());
             EXPECT_TRUE(s.BNAM01().FlUtilizzaDestBase());
         }},
        {"BNAM01 senza modulo", {}, {{"BBAS00", "FlGesNAM=1"}},
         [](TXKP7Config &s) { EXPECT_FALSE(s.BNAM01().FlGesNAMSVEN()); }},
        {"SBAS01 con produzione", {prod}, {},
         [](TXKP7Config &s) {
             // There is no row in this case: the production module alone turns both flags on.
             EXPECT_TRUE(s.SBAS01().FlGesImpegnatoC());
             EXPECT_TRUE(s.SBAS01().FlGesOrdinatoP());
         }},
        {"SBAS01 senza produzione", {}, {}, [](TXKP7Config &s) { EXPECT_FALSE(s.SBAS01().FlGesImpegnatoC()); }},
        {"SORC01 con produzione", {prod}, {}, [](TXKP7Config &s) { EXPECT_TRUE(s.SORC01().DataPR()); }},
        {"SORC01 senza produzione", {}, {}, [](TXKP7Config &s) { EXPECT_FALSE(s.SORC01().DataPR()); }},
        {"BPRA01 dal punto vendita", {"SVED"}, {{"SVED01", "FlProvAddetti=1\nFlProvvRigo=1"}, {"BPRA01", "FlProvvRigo=0"}},
         [](TXKP7Config &s) { EXPECT_TRUE(s.BPRA01().FlProvvRigo()); }},
        {"BPRA01 con BPRA", {"SVED", "BPRA"}, {{"SVED01", "FlProvAddetti=1\nFlProvvRigo=1"}},
         [](TXKP7Config &s) { EXPECT_FALSE(s.BPRA01().FlProvvRigo()); }},
        {"BPRA01 senza addetti", {"SVED"}, {{"SVED01", "FlProvvRigo=1"}},
         [](TXKP7Config &s) { EXPECT_FALSE(s.BPRA01().FlProvvRigo()); }},
        {"SDBA01 con produzione", {prod}, {{"SDBA01", "MaxLivello=3"}},
         [](TXKP7Config &s) { EXPECT_EQ(s.SDBA01().MaxLivello(), 10); }},
        {"SDBA01 da SPRB02", {prod}, {{"SDBA01", "MaxLivello=3"}, {"SPRB02", "MaxLivello=4"}},
         [](TXKP7Config &s) { EXPECT_EQ(s.SDBA01().MaxLivello(), 4); }},
        {"SDBA01 senza produzione", {}, {{"SDBA01", "MaxLivello=3"}},
         [](TXKP7Config &s) { EXPECT_EQ(s.SDBA01().MaxLivello(), 3); }},
        {"BBAS05", {}, {{"BBAS05", "FlStoricoLettIntento=0"}},
         [](TXKP7Config &s) { EXPECT_TRUE(s.BBAS05().FlStoricoLettIntento()); }},
    };
    TXKP7Config store(&db);
    ConfigDitta = &store;
    // Done once for all cases, because registered classes survive the Clear in the loop.
    RegistraClassiConfigDitta(store);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        db.ExecuteDirect(QStringLiteral("DELETE FROM Configurazioni"));
        for (const auto &[chiave, righe] : c.righe)
            Riga(chiave.left(4), chiave.mid(4), righe);
        Moduli(c.moduli);
        // Needed after both the rows and the modules have changed; otherwise objects corrected for
        // the previous case would be handed to this one.
        store.Clear();
        c.verifica(store);
    }
}

TEST_F(ConfigStore, IlTestDiProduzioneInstallatoSostituisceQuelloDelModulo)
{
    TXKP7Config store(&db);
    ConfigDitta = &store;
    RegistraClassiConfigDitta(store);
    Moduli({QStringLiteral("SPRB")});
    EXPECT_TRUE(ModuloProduzioneAttivo());
    // An installed test takes the place of the module check: SPRB is still in the list, yet
    // production counts as not active.
    ImpostaTestModuloProduzione([] { return false; });
    EXPECT_FALSE(store.SORC01().DataPR());
    ImpostaTestModuloProduzione({});
    // SORC01 was built while production was off and is cached that way, so removing the test is
    // not enough to change it.
    store.Clear();
    EXPECT_TRUE(store.SORC01().DataPR());
}

TEST_F(ConfigStore, LetturaFallitaNonMemorizzaERiprova)
{
    // Without the table the first read has to fail, which is the situation this test needs.
    db.ExecuteDirect(QStringLiteral("DROP TABLE Configurazioni"));
    TXKP7Config store(&db);
    ConfigDitta = &store;
    EXPECT_ANY_THROW(store.BBAS01());
    // The second attempt must fail too. If the first failure had been cached as an empty table,
    // this call would quietly return its default 0.
    EXPECT_ANY_THROW(store.GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlLivelliConto"), 0));
    db.ExecuteDirect(QStringLiteral("CREATE TABLE Configurazioni (Modulo VARCHAR(4), NumConfig VARCHAR(2), Opzioni TEXT)"));
    Riga(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlLivelliConto=4"));
    // No Clear comes before this call: the store reads again by itself as soon as the table
    // exists.
    EXPECT_EQ(store.BBAS01().FlLivelliConto(), 4);
}

TEST_F(ConfigStore, LeOttantanoveConfigurazioniLeggonoLaTabellaUnaVoltaPerClear)
{
    Riga(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlLivelliConto=4"));
    // Modules for forced values, point of sale and production are switched on together, so that
    // the corrections depending on them run as well and still cause no extra opening.
    Moduli({QStringLiteral("MBAS"), QStringLiteral("SVED"), QStringLiteral("SPRB")});
    TXKP7Config store(&db);
    ConfigDitta = &store;
    RegistraClassiConfigDitta(store);

    struct Contatore {
        int aperture = 0;
        void Conta(TDataSet *) { ++aperture; }
    } contatore;
    const TDataSetNotifyHandler gestore = Gestore(&contatore, &Contatore::Conta);
    // The event is shared by the whole process and the handler counts the opening of any dataset,
    // so a stray query anywhere in the store would show up.
    DataEvents().BeforeOpen().Add(gestore);
    for (int giro = 1; giro <= 2; ++giro) {
        for (const TClasseElenco &c : ElencoClassiConfig())
            c.DalloStore(store);
        // Comparing addresses proves that a second request returns the same object and not an
        // equal new one.
        for (const TClasseElenco &c : ElencoClassiConfig())
            EXPECT_EQ(&c.DalloStore(store), &c.DalloStore(store));
        // Exactly one opening per round, so the total is 1 after the first and 2 after the second.
        // What causes the second one is the Clear at the end of the loop.
        EXPECT_EQ(contatore.aperture, giro);
        EXPECT_EQ(store.BBAS01().FlLivelliConto(), 4);
        store.Clear();
    }
    // The handler refers to a counter local to this test and has to be removed before the counter
    // disappears.
    DataEvents().BeforeOpen().Remove(gestore);
}

TEST_F(ConfigStore, DefaultUtente)
{
    // The name is found in any case and the value is trimmed, so " 3 " comes back as "3". A name
    // that is not in the list gives an empty string.
    DefaultUtente().SetText(QStringLiteral("IDMAGAZZINO= 3 \r\nVUOTO="));
    EXPECT_EQ(LeggiDefaultUtente(QStringLiteral("IdMagazzino")), QStringLiteral("3"));
    EXPECT_EQ(LeggiDefaultUtente(QStringLiteral("Manca")), QString());
}

// --------------------------------------------------------------------------- synchronisation

class AllineaConfig : public ConfigStore {
protected:
    // The base part comes first because it creates and opens the database that the table refers to
    // by name.
    void SetUp() override
    {
        ConfigStore::SetUp();
        tabella.SetDatabaseName(NomeDb());
        tabella.SetTableName(QStringLiteral("Configurazioni"));
    }
    // Handed to AllineaConfigurazioni closed; the tests expect it closed again after a normal run
    // and not left in insert state after a failed one.
    TXTable tabella;
};

TEST_F(AllineaConfig, AggiungeInCodaSoloLeChiaviMancanti)
{
    // The first field of a definition is not a key and is skipped; each later one is a key that
    // the row should have. Only FlConferma, Parola and Altro carry a default here. A default of
    // *** is written as an empty value, and a key with no default gets 0 or nothing, depending on
    // its type.
    ScriviDefinizione(QStringLiteral("CFG_BBAS01"), "_VERSIONE_=1\n"
                                                     "Configurazione=0|6|0|0|0|0|||0|0|0|0|0|||||\n"
                                                     "FlConferma=1|0|0|1|1|0|||0|0|0|0|0||1|||\n"
                                                     "FlLivelliConto=2|0|0|1|1|0|||0|0|0|0|0|||||\n"
                                                     "PercBollo=8|0|2|1|1|0|||0|0|0|0|0|||||\n"
                                                     "Descrizione=0|30|0|1|1|0|||0|0|0|0|0|||||\n"
                                                     "Parola=0|30|0|1|1|0|||0|0|0|0|0||***|||\n"
                                                     "Altro=0|30|0|1|1|0|||0|0|0|0|0||A B|||\n");
    // Every key already there, lines ended by LF only: not written again.
    ScriviDefinizione(QStringLiteral("CFG_BBAS07"), "_VERSIONE_=1\n"
                                                     "Configurazione=0|6|0|0|0|0|||0|0|0|0|0|||||\n"
                                                     "MaxRecDoc=2|0|0|1|1|0|||0|0|0|0|0||100|||\n");
    // Nothing after the first field: no row.
    ScriviDefinizione(QStringLiteral("CFG_BBAS12"), "_VERSIONE_=1\nConfigurazione=0|6|0|0|0|0|||0|0|0|0|0|||||\n");
    // Not a module and number: skipped.
    ScriviDefinizione(QStringLiteral("CFG_BBAS1"), "_VERSIONE_=1\nC=0|6|0|0|0|0|||0|0|0|0|0|||||\nX=2|0|0|1|1|0|||0|0|0|0|0|||||\n");
    ScriviDefinizione(QStringLiteral("CFG_BBAS011"), "_VERSIONE_=1\nC=0|6|0|0|0|0|||0|0|0|0|0|||||\nX=2|0|0|1|1|0|||0|0|0|0|0|||||\n");
    // The table has no row for this code, so a whole new one has to be inserted, with the default
    // 12.
    ScriviDefinizione(QStringLiteral("CFG_BCGE02"), "_VERSIONE_=1\n"
                                                     "Configurazione=0|6|0|0|0|0|||0|0|0|0|0|||||\n"
                                                     "NumMesiScad=2|0|0|1|1|0|||0|0|0|0|0||12|||\n");
    // FlConferma is present in other letters and Altro with an empty value: both count as present
    // and stay as they are. The last line has neither an equals sign nor a line end, so a line
    // break must be added before the new keys.
    Riga(QStringLiteral("bbas"), QStringLiteral("01"), QStringLiteral("flconferma=0\r\nAltro=\r\nnessun uguale"));
    Riga(QStringLiteral("BBAS"), QStringLiteral("07"), QStringLiteral("MaxRecDoc=50\nAltra=1\n"));

    // Opened before the run with two rows, so the count of three at the end shows that
    // AllineaConfigurazioni refreshed the caller's dataset.
    TXQuery lettura;
    lettura.SetDatabaseName(NomeDb());
    lettura.SetSQL(QStringLiteral("SELECT Modulo, NumConfig, Opzioni FROM Configurazioni"));
    lettura.Open();
    ASSERT_EQ(lettura.RecordCount(), 2);

    AllineaConfigurazioni(&db, &tabella, &lettura);

    // The original text is unchanged at the front, and the four missing keys follow in the order
    // of the definition, each ended by CR LF.
    EXPECT_EQ(Opzioni(QStringLiteral("BBAS"), QStringLiteral("01")),
              QStringLiteral("flconferma=0\r\nAltro=\r\nnessun uguale\r\nFlLivelliConto=0\r\nPercBollo=0\r\n"
                             "Descrizione=\r\nParola=\r\n"));
    // The user's 50 is not replaced by the definition's 100, the extra key Altra is not removed
    // and the bare line feeds are not converted.
    EXPECT_EQ(Opzioni(QStringLiteral("BBAS"), QStringLiteral("07")), QStringLiteral("MaxRecDoc=50\nAltra=1\n"));
    EXPECT_EQ(Opzioni(QStringLiteral("BCGE"), QStringLiteral("02")), QStringLiteral("NumMesiScad=12\r\n"));
    // The two rows already there plus the new one for BCGE 02; the definitions with a wrong name
    // or without keys created none.
    EXPECT_EQ(Righe(), 3);
    EXPECT_FALSE(tabella.Active());
    EXPECT_TRUE(lettura.Active());
    EXPECT_EQ(lettura.RecordCount(), 3);

    // A second run finds nothing to add.
    AllineaConfigurazioni(&db, &tabella, &lettura);
    EXPECT_EQ(Opzioni(QStringLiteral("BCGE"), QStringLiteral("02")), QStringLiteral("NumMesiScad=12\r\n"));
    EXPECT_EQ(Righe(), 3);
}

// A company opened read-only is left as it is: no row completed, no error.
TEST_F(AllineaConfig, DittaInSolaLetturaNonSiTocca)
{
    ScriviDefinizione(QStringLiteral("CFG_BCGE02"), "_VERSIONE_=1\n"
                                                     "Configurazione=0|6|0|0|0|0|||0|0|0|0|0|||||\n"
                                                     "NumMesiScad=2|0|0|1|1|0|||0|0|0|0|0||12|||\n");
    Riga(QStringLiteral("BBAS"), QStringLiteral("07"), QStringLiteral("MaxRecDoc=50\n"));
    TXQuery lettura;
    lettura.SetDatabaseName(NomeDb());
    lettura.SetSQL(QStringLiteral("SELECT Modulo, NumConfig, Opzioni FROM Configurazioni"));
    lettura.Open();
    // Switched on only now, because the row above had to be inserted first.
    db.SetReadOnly(true);
    EXPECT_NO_THROW(AllineaConfigurazioni(&db, &tabella, &lettura));
    db.SetReadOnly(false);
    // Still just the row inserted by the test: the one for BCGE 02, which the definition would
    // call for, was not created.
    EXPECT_EQ(Righe(), 1);
}

TEST_F(AllineaConfig, UnaDefinizioneIllegibileFermaIlLavoroNominandola)
{
    // The three names sort as one good definition, one unreadable and one good, so the result
    // shows what is done before the failure and what is left out after it.
    ScriviDefinizione(QStringLiteral("CFG_AAAA01"), "_VERSIONE_=1\n"
                                                     "Configurazione=0|6|0|0|0|0|||0|0|0|0|0|||||\n"
                                                     "Chiave=2|0|0|1|1|0|||0|0|0|0|0||1|||\n");
    ScriviDefinizione(QStringLiteral("CFG_MMMM01"), "non un descrittore\n");
    ScriviDefinizione(QStringLiteral("CFG_ZZZZ01"), "_VERSIONE_=1\n"
                                                     "Configurazione=0|6|0|0|0|0|||0|0|0|0|0|||||\n"
                                                     "Chiave=2|0|0|1|1|0|||0|0|0|0|0||1|||\n");
    try {
        // The dataset to refresh is optional; null means that the caller has none open.
        AllineaConfigurazioni(&db, &tabella, nullptr);
        FAIL();
    } catch (const EXError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("CFG_MMMM01"))) << e.Message().toStdString();
    }
    // Work finished before the error is kept: the row of the first definition is not rolled back.
    EXPECT_EQ(Opzioni(QStringLiteral("AAAA"), QStringLiteral("01")), QStringLiteral("Chiave=1\r\n"));
    // One row only, so the run stopped at the bad definition and did not go on to CFG_ZZZZ01.
    EXPECT_EQ(Righe(), 1);
    // An insert left pending would get in the way of the next use of the caller's table.
    EXPECT_NE(tabella.State(), dsInsert);
}

}  // namespace

namespace {
// Closes the circle between definitions and classes: rows created from the definition files are
// read back through the store and must give the same values as objects built from no lines at all.
TEST_F(AllineaConfig, LeDefinizioniDellaDemoScrivonoIPredefinitiDelleClassi)
{
    for (const char *nome : {"CFG_BBAS01", "CFG_BBAS07", "CFG_BBAS12"})
        ASSERT_TRUE(QFile::copy(PercorsoProva(ppRisorse, "/dictionary/") + QLatin1String(nome) +
                                    QStringLiteral(".defm"),
                                dir.filePath(QStringLiteral("diz/") + QLatin1String(nome) + QStringLiteral(".defm"))));
    // The table is empty at this point, so every key of the three rows comes from a definition and
    // none from existing data.
    AllineaConfigurazioni(&db, &tabella, nullptr);
    EXPECT_EQ(Righe(), 3);
    TXKP7Config store(&db);
    ConfigDitta = &store;
    int confrontate = 0;
    for (const TClasseElenco &c : ElencoClassiConfig()) {
        const QString nome = QLatin1String(c.Modulo) + QLatin1String(c.Numero);
        // Only the three configurations whose definitions were copied have a row; for the others
        // the comparison would just set defaults against defaults.
        if (nome != QLatin1String("BBAS01") && nome != QLatin1String("BBAS07") && nome != QLatin1String("BBAS12"))
            continue;
        SCOPED_TRACE(nome.toStdString());
        TStringList righe;
        store.LeggiConfig(QLatin1String(c.Modulo), QLatin1String(c.Numero), righe);
        // One line for each key of the class. A key missing from the definition would go unnoticed
        // in the value comparison, since its default would fill the gap.
        EXPECT_EQ(righe.Count(), c.NumeroChiavi);
        const auto daTabella = c.Leggi(c.DalloStore(store));
        const auto predefiniti = c.Leggi(*c.Crea(TStringList()));
        for (int k = 0; k < predefiniti.size(); ++k)
            EXPECT_EQ(daTabella[k].Valore, predefiniti[k].Valore) << predefiniti[k].Nome.toStdString();
        ++confrontate;
    }
    // Makes sure that the name filter above really let all three through; with no match the loop
    // would pass without comparing anything.
    EXPECT_EQ(confrontate, 3);
}
}  // namespace
