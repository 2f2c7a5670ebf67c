/*
 * Builds a throwaway company for a test: two SQLite files in a temporary directory, the two
 * modules under test and the services through which they find each other. The constructor runs the
 * schema scripts and the test's rows, opens both connections, then creates the modules and
 * publishes services and configuration through process-wide pointers. Because of those pointers
 * and the shared number formats, only one company at a time may be alive; the destructor puts them
 * back. Tests then call the modules and compare the rows and messages read back as text.
 */
#pragma once
// A small company for the withholding module and the supplier payment lists, on SQLite: the open
// items' and bank lists' schema, the withholding tables, movement types ("BB" instalments, "AC"
// payments, "SC" discounts, "AN" advances), a chart of accounts with a cost account of kind 3, the
// journal rows the Enasarco is read from, the configuration table and the local work database.
// Each test adds its own rows.
#include "accounting/partite/dmib_pcf.h"
#include "accounting/ritenute/dmib_rda.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/servizi_contabilita.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "percorsi_prova.h"
#include "stampa_qt.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>

namespace Ritenute
{
// Throws when the file is missing, so a test stops at the setup and not later on an SQL error
// about an absent table.
inline QString Risorsa(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("File di prova non trovato: ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

// Runs after the resource scripts, because it fills CodiciInps and TipiCollab without creating
// them. Type CO names the code XXX, which gets no row here, so that a lookup with no match can be
// tested.
inline constexpr const char *kSchema = R"(
CREATE TABLE TipiMovScadenze (IdTipoMovimento VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
  FlScadenza SMALLINT NOT NULL DEFAULT 0, FlTipoPagamento VARCHAR(2), FlEffetto SMALLINT NOT NULL DEFAULT 0);
INSERT INTO TipiMovScadenze VALUES ('BB', 1, 'BB', 0), ('AC', 2, 'AC', 0), ('SC', 3, 'SC', 0), ('AN', 5, 'AN', 0);
CREATE TABLE Configurazioni (Modulo VARCHAR(4) NOT NULL, NumConfig VARCHAR(2) NOT NULL, Opzioni TEXT,
  PRIMARY KEY (Modulo, NumConfig));
CREATE TABLE PianoConti (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(10) COLLATE NOCASE NOT NULL,
  FlTipoConto SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto));
INSERT INTO PianoConti VALUES ('FO', 'F1', 2), ('FO', 'F2', 2), ('FO', 'AG', 2), ('SC', '06010001', 3),
  ('SC', '02040001', 2);
CREATE TABLE MovContabili (KMovCon INTEGER PRIMARY KEY, Esercizio INTEGER NOT NULL DEFAULT 0,
  Protocollo INTEGER NOT NULL DEFAULT 0, IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '',
  Dare FLOAT NOT NULL DEFAULT 0, Avere FLOAT NOT NULL DEFAULT 0, NumDocumento VARCHAR(20) NOT NULL DEFAULT '',
  DataDocumento DATETIME, FlOrigine SMALLINT NOT NULL DEFAULT 0);
INSERT INTO CodiciInps (IdCodiceInps, DsCodiceInps, FlTipoEnte) VALUES ('ENA', 'Enasarco', 1), ('INPS', 'Gestione separata', 0);
INSERT INTO TipiCollab (IdTipoCollab, DsTipoCollab, IdCodiceInps) VALUES ('AGE', 'Agente', 'ENA'), ('AG2', 'Agente plurimandatario', 'ENA'),
  ('PRO', 'Professionista', ''), ('CO', 'Collaboratore', 'XXX');
)";

// The services the modules reach: each other.
class TServizi final : public IServiziContabilita {
public:
    // Not owned, and null until the company has built its modules; a test sets RdaModulo back to
    // null to play a missing module.
    IDMIBPCF *Pcf = nullptr;
    IDMIBrda *RdaModulo = nullptr;
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return Pcf; }
    IDMIBrda *Rda() override { return RdaModulo; }
};

struct DittaRitenute {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    TXDatabase Locale;
    std::unique_ptr<TDMIBrda> Rda;
    std::unique_ptr<TDMIBPCF> Pcf;
    std::unique_ptr<TXKP7Config> Config;
    TServizi Servizi;
    // Member initialisers run before the constructor's body, so this keeps the value from before
    // it is set to 2.
    int DecimaliPrima = Formati().GetDecimali(fnValoreIT);

    explicit DittaRitenute(const QString &righe = QString())
    {
        Formati().SetDecimali(fnValoreIT, 2);
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // Later scripts insert into tables made by earlier ones, so the test's rows come last; the
        // newlines keep the last line of one from joining the first of the next.
        CreaDatabaseSQLite(file, Risorsa("/schema/saldi_conti.sql") + QLatin1Char('\n') + Risorsa("/schema/partite.sql") +
                                     QLatin1Char('\n') + Risorsa("/schema/effetti.sql") + QLatin1Char('\n') +
                                     Risorsa("/schema/ritenute.sql") + QLatin1Char('\n') + QLatin1String(kSchema) +
                                     righe);
        Db.SetDatabaseName(QStringLiteral("DittaRitenute"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();

        const QString locale = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(locale, Risorsa("/schema/locale.sql"));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.Params().SetValues(QStringLiteral("Database"), locale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Open();

        Rda = std::make_unique<TDMIBrda>();
        Rda->SetDatabase(&Db);
        Pcf = std::make_unique<TDMIBPCF>();
        Pcf->SetDatabase(&Db);
        // The module is reachable in two ways, through this pointer and through Servizi; a test
        // that wants it missing must clear both.
        Pcf->SetRda(Rda.get());
        Servizi.Pcf = Pcf.get();
        Servizi.RdaModulo = Rda.get();
        InstallaServiziContabilita(&Servizi);
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
    }
    ~DittaRitenute()
    {
        // The services go first, so that no module is reached through them while it is being
        // destroyed; then Pcf goes before Rda, to which it holds a plain pointer.
        InstallaServiziContabilita(nullptr);
        Pcf.reset();
        Rda.reset();
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Formati().SetDecimali(fnValoreIT, DecimaliPrima);
    }

    void Esegui(const QString &sql) { EseguiScriptSQL(Db, sql); }
    // A module's settings (number "01"), lines Name=Value.
    void Configura(const QString &modulo, const QString &opzioni)
    {
        // The key is module and number, so a second call replaces the row: FlSplitPayment=2 and
        // then 0 leaves only 0.
        Esegui(QStringLiteral("INSERT OR REPLACE INTO Configurazioni VALUES ('%1', '01', '%2');").arg(modulo, opzioni));
        Config->Clear();
    }
    // One line per row, its columns joined by blanks.
    static QStringList Righe(TXDatabase &db, const QString &sql)
    {
        QStringList r;
        QSqlQuery q = db.Esegui(sql);
        while (q.next()) {
            QStringList c;
            // A NULL becomes an empty text but keeps its blank: 902 followed by NULL reads as 902
            // with a trailing blank, and expected rows must show it.
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }
    QStringList Righe(const QString &sql) { return Righe(Db, sql); }
    QStringList Messaggi() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
    std::unique_ptr<TXClientTable> Tabella(const QString &nome, const QString &chiave, const QString &vuoto)
    {
        auto t = std::make_unique<TXClientTable>();
        // The table is given the address of Db, so the caller, who owns it, must let it go before
        // the company.
        t->SetDBConnection(&Db);
        t->SetXTableName(nome);
        t->SetIndexFieldNames(chiave);
        t->SetXWhereVuoto(vuoto);
        t->Open();
        return t;
    }
    // The payment lists' work table as the list print hands it over.
    std::unique_ptr<TXTable> TabellaLavoro()
    {
        // Handed over without being opened; LeggiPagamenti leaves it active when it succeeds.
        auto t = std::make_unique<TXTable>();
        t->SetDatabase(&Locale);
        t->SetTableName(QStringLiteral("t_StDistintePag"));
        return t;
    }
};
} // namespace Ritenute
