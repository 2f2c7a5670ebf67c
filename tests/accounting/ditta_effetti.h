/*
 * Gives each test a fresh SQLite company with the open-items and general-ledger modules working on
 * the same connection. The modules find each other through the installed accounting services,
 * which point back at the two objects the fixture owns. Currency settings, value decimals,
 * services and configuration are process-wide: the constructor sets them, and the destructor
 * restores the first two and removes the others. Tests then add rows with Esegui(), change
 * settings with Configura() and compare results as text through Righe() and Avvisi().
 */
#pragma once
// A small company for the customer-bill and apportioning operations of the open-items module: the
// open items' schema, the movement types and their sides, currencies, commissions, withholding
// and VAT rows, journal rows with their bill code, and the configuration table. Each test adds its
// own rows; the module, the general-ledger module (regrouping of journal rows) and the company's
// configuration are made on it.
#include "accounting/generale/dmib_cge.h"
#include "accounting/partite/dmib_pcf.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/record_ditta.h"
#include "context/servizi_contabilita.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/script_sql.h"
#include "percorsi_prova.h"
#include "stampa_qt.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace DittaEffetti
{
inline QString Risorsa(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    // A resource that cannot be opened stops the set-up with the file's name, rather than leaving
    // a database without its tables.
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("File di prova non trovato: ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

// A re-issue row takes the amount off the customer and leaves it as exposure until the bill's
// outcome; a bill row credits with exposure; a collection credits.
constexpr const char *kSchema = R"(
CREATE TABLE TipiMovScadenze (IdTipoMovimento VARCHAR(3) PRIMARY KEY, FlScadenza SMALLINT, FlTipoPagamento VARCHAR(2),
  FlEffetto SMALLINT NOT NULL DEFAULT 0);
INSERT INTO TipiMovScadenze VALUES ('RB', 1, 'RB', 1), ('FT', 1, 'RD', 0), ('AC', 2, 'AC', 0), ('SC', 3, 'SC', 0),
  ('NC', 4, 'NC', 0), ('AN', 5, 'AN', 0), ('RS', 4, 'RB', 1), ('BB', 1, 'BB', 0);
INSERT INTO CfgMovScadenze VALUES ('RB', 1, 0, 1, 0, 0), ('RB', 1, 1, 0, 1, 1), ('FT', 1, 0, 1, 0, 0),
  ('FT', 2, 0, 0, 1, 0), ('AC', 1, 0, 0, 1, 0), ('SC', 1, 0, 0, 1, 0), ('NC', 1, 0, 0, 1, 0), ('NC', 2, 0, 1, 0, 0),
  ('AN', 1, 0, 0, 1, 0), ('RS', 1, 0, 0, 1, 1), ('RS', 1, 1, 0, 1, 1), ('BB', 2, 0, 0, 1, 0), ('NC', 0, 0, 1, 0, 0);
CREATE TABLE Divise (IdDivisa VARCHAR(3) PRIMARY KEY, DecValore SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 2), ('JPY', 0);
CREATE TABLE Configurazioni (Modulo VARCHAR(4), NumConfig VARCHAR(2), Opzioni TEXT, PRIMARY KEY (Modulo, NumConfig));
CREATE TABLE MovContabili (KMovCon INTEGER PRIMARY KEY, KMovConT INTEGER NOT NULL DEFAULT 0,
  FlTipoPartita SMALLINT NOT NULL DEFAULT 0, EsercizioPart INTEGER NOT NULL DEFAULT 0,
  ProtocolloPart INTEGER NOT NULL DEFAULT 0, KEffetto INTEGER NOT NULL DEFAULT 0);
CREATE TABLE MovIvaT (KRegIvaT INTEGER PRIMARY KEY, KMovConT INTEGER, FlTipoDocumento SMALLINT);
CREATE TABLE MovIva (KRegiva INTEGER PRIMARY KEY, KRegIvaT INTEGER, IdIva VARCHAR(5));
CREATE TABLE ProvvigioniT (KProvviT INTEGER PRIMARY KEY, KScadenze INTEGER NOT NULL DEFAULT 0,
  IdAgente VARCHAR(3) NOT NULL DEFAULT '', Imponibile FLOAT NOT NULL DEFAULT 0, Provvigioni FLOAT NOT NULL DEFAULT 0,
  ImponibileDiv FLOAT NOT NULL DEFAULT 0, ProvvigioniDiv FLOAT NOT NULL DEFAULT 0, ImpRecupero FLOAT NOT NULL DEFAULT 0,
  Percentuale FLOAT NOT NULL DEFAULT 0);
CREATE TABLE ProvvigioniR (KProvviR INTEGER PRIMARY KEY, KProvviT INTEGER NOT NULL DEFAULT 0,
  KScadenze INTEGER NOT NULL DEFAULT 0, Imponibile FLOAT NOT NULL DEFAULT 0, Provvigioni FLOAT NOT NULL DEFAULT 0,
  ImponibileDiv FLOAT NOT NULL DEFAULT 0, ProvvigioniDiv FLOAT NOT NULL DEFAULT 0, Percentuale FLOAT NOT NULL DEFAULT 0);
CREATE TABLE MovRitenute (KMovRit INTEGER PRIMARY KEY, KScadenze INTEGER NOT NULL DEFAULT 0,
  KMovCon INTEGER NOT NULL DEFAULT 0);
INSERT INTO ProtPartite (Esercizio, ProgrClienti, ProgrFornitori) VALUES (2024, 100, 100);
CREATE TABLE Contatori (Tabella VARCHAR(128) COLLATE NOCASE NOT NULL PRIMARY KEY, Contatore INTEGER NOT NULL DEFAULT 0);
INSERT INTO Contatori VALUES ('Scadenze', 5000), ('ProvvigioniT', 500), ('ProvvigioniR', 500);
)";

// The services the module reaches: itself and the general-ledger module of the test.
class TServizi final : public IServiziContabilita {
public:
    // Both pointers are borrowed from the fixture, which fills them before installing the services
    // and uninstalls the services before deleting the modules.
    IDMIBPCF *Pcf = nullptr;
    IDMIBCge *CgeModulo = nullptr;
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return Pcf; }
    IDMIBCge *Cge() override { return CgeModulo; }
};

// GoogleTest builds a new object for each test, so no rows carry over. A derived fixture can pass
// its own SQL to the constructor.
struct Ditta : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBPCF> Modulo;
    std::unique_ptr<TDMIBCge> Cge;
    std::unique_ptr<TXKP7Config> Config;
    TServizi Servizi;
    // Member initialisers run before the constructor body, so this and the decimals below are
    // saved before the body overwrites the globals.
    TApplConfig ApplConfigSalvata = ApplConfig;
    int DecimaliSalvati = Formati().GetDecimali(fnValoreIT);

    explicit Ditta(const char *righe = "")
    {
        // The accounting currency is the euro.
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        Formati().SetDecimali(fnValoreIT, 2);
        const QString file = Dir.filePath(QStringLiteral("d.db"));
        // The order matters: kSchema inserts into CfgMovScadenze and ProtPartite, which the
        // resource scripts create, and the test's own rows come last because they may use any of
        // the tables.
        CreaDatabaseSQLite(file, Risorsa("/schema/saldi_conti.sql") + QLatin1Char('\n') +
                                     Risorsa("/schema/partite.sql") + QLatin1Char('\n') + QLatin1String(kSchema) +
                                     QLatin1Char('\n') + QString::fromUtf8(righe));
        Db.SetDatabaseName(QStringLiteral("DittaEffetti"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Modulo = std::make_unique<TDMIBPCF>();
        Modulo->SetDatabase(&Db);
        Cge = std::make_unique<TDMIBCge>();
        Cge->SetDatabase(&Db);
        Servizi.Pcf = Modulo.get();
        Servizi.CgeModulo = Cge.get();
        InstallaServiziContabilita(&Servizi);
        // An empty module name writes no row and just creates the configuration object.
        Configura("");
    }
    ~Ditta() override
    {
        // The services go first, while the modules they point to still exist. The configuration
        // and both modules are then released before Db, whose address they were given, is
        // destroyed with the members.
        InstallaServiziContabilita(nullptr);
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config.reset();
        Cge.reset();
        Modulo.reset();
        ApplConfig = ApplConfigSalvata;
        Formati().SetDecimali(fnValoreIT, DecimaliSalvati);
    }
    // The company's configuration rows ("BPCF", "01", "GiorniScadenza=10"), read afresh.
    void Configura(const char *modulo, const char *numero = "", const char *opzioni = "")
    {
        // The primary key is (Modulo, NumConfig), so a second call for "BPCF", "01" replaces all
        // its options instead of adding to them. The options are placed between single quotes, so
        // a quote inside them has to be doubled.
        if (*modulo)
            Esegui(QStringLiteral("INSERT OR REPLACE INTO Configurazioni VALUES ('%1', '%2', '%3')")
                       .arg(QLatin1String(modulo), QLatin1String(numero), QString::fromUtf8(opzioni)));
        // The assignment below deletes the old object, so the global is cleared first and never
        // points to a deleted configuration. A configuration installed by someone else is not
        // cleared here, but it is replaced below.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
    }
    void Esegui(const QString &sql)
    {
        // The script is split and its statements run one by one, so one call may hold several.
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
    }
    QVariant Valore(const QString &sql) { return Db.ValoreSQL(sql); }
    // The rows of a query, one a line, columns joined by "|".
    QString Righe(const QString &sql)
    {
        // Rows keep the order of the query, so a comparison needs an ORDER BY where order matters.
        // A NULL reads as an empty string: the values 1, NULL and 'RB' give "1||RB". No rows give
        // an empty string.
        QStringList r;
        QSqlQuery q = Db.Esegui(sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char('|'));
        }
        return r.join(QLatin1Char('\n'));
    }
    QStringList Avvisi()
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        // The messages are emptied once read, so each call returns just those shown since the
        // previous one.
        Ui.MessaggiPersonalizzati.clear();

        return r;
    }
    // A keyed table on Scadenze (or another table) as the posting modules hold one.
    std::unique_ptr<TXClientTable> Tabella(const char *tabella, const char *chiave)
    {
        auto t = std::make_unique<TXClientTable>();
        t->SetDatabase(&Db);
        t->SetXTableName(QLatin1String(tabella));
        t->SetIndexFieldNames(QLatin1String(chiave));
        // For the key KScadenze the condition becomes "KScadenze = -1", which no row with a
        // positive key meets. The caller owns the returned table and must release it before the
        // fixture, because it uses Db.
        t->SetXWhereVuoto(QLatin1String(chiave) + QStringLiteral(" = -1"));
        t->Open();
        return t;
    }
};
} // namespace DittaEffetti
