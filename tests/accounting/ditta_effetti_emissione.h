/*
 * Prepares two SQLite databases, the company's and the local work one, and joins a real open-items
 * module to a real general-ledger module, so that issuing bills can be checked down to the journal
 * rows. Besides the tables, the code under test reads global state: fixed accounts, application
 * settings, the fiscal years in memory, the current user and the configuration. The constructor
 * fills all of these and the destructor undoes them, so two companies should not be alive at once.
 * A test adds its rows, sets options with Configura(), passes the table from TabellaLavoro() to
 * the module and compares Righe() and Avvisi().
 */
#pragma once
// A small company for customer bills, on SQLite: one fiscal year (2024) with its journal and
// open-item counters, movement types "RB" and "RI" (bills, the latter without a bills account),
// "RD" (not a bill) and "AC" (a collection), their configuration, causals, customers grouping
// their bills (C1) or not (C2), the fixed accounts, and the local work database with the work
// table. The open-items module posts through a real general-ledger module.
#include "accounting/generale/dmib_cge.h"
#include "accounting/partite/dmib_pcf.h"
#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "stampa_qt.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>

namespace Effetti
{
inline QString Risorsa(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    // A missing resource raises an error naming the file, so the set-up does not go on with an
    // incomplete schema.
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("File di prova non trovato: ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

// The registries' account check: every account but "99999999" is accepted.
struct RegistriEffetti final : IServiziRegistri {
    // The object installs itself for as long as it lives. As a member of Ditta it is in place
    // before the constructor body creates the modules, and it is removed after the destructor body
    // has released them. Removal leaves no registries installed; it does not bring back an earlier
    // one.
    RegistriEffetti() { InstallaServiziRegistri(this); }
    ~RegistriEffetti() override { InstallaServiziRegistri(nullptr); }
    bool MBASTestProdotto(int, const QString &) override { return false; }
    bool TestCodiceConto(const QString &, const QString &Codice, bool) override
    {
        // The account type and the flag are ignored, so a test gets a rejected account simply by
        // using "99999999" with any type.
        return Codice != QLatin1String("99999999");
    }
};

// This script must run after the resource scripts, whose tables CfgMovScadenze, ProtPartite and
// CausaliContab it fills. The counters start above the fixtures' keys, so rows that tests insert
// by hand should keep their keys at or below them: 100 for Scadenze, 500 for MovContabili, 50 for
// MovContabiliT. The two suspended rows of protocol 10 balance, 220 on each side.
inline constexpr const char *kSchema = R"(
CREATE TABLE ProtContabili (Esercizio INTEGER NOT NULL PRIMARY KEY, DataStGiornale DATETIME, DataInizio DATETIME NOT NULL,
  DataFine DATETIME NOT NULL, NumeroMesi SMALLINT NOT NULL DEFAULT 12, EsercizioPrec INTEGER NOT NULL DEFAULT 0,
  EsercizioSucc INTEGER NOT NULL DEFAULT 0, FlChiusura SMALLINT NOT NULL DEFAULT 0, FlApertura SMALLINT NOT NULL DEFAULT 0,
  ProtStGiornale INTEGER NOT NULL DEFAULT 0, Progressivo INTEGER NOT NULL DEFAULT 0);
CREATE TABLE MovContabiliT (KMovConT INTEGER NOT NULL PRIMARY KEY, Esercizio INTEGER NOT NULL DEFAULT 0,
  Protocollo INTEGER NOT NULL DEFAULT 0, DataMovimento DATETIME, DataCompetenza DATETIME,
  AnnoCompetenza SMALLINT NOT NULL DEFAULT 0, MeseCompetenza SMALLINT NOT NULL DEFAULT 0,
  IdCausale VARCHAR(4) NOT NULL DEFAULT '', NumDocumento VARCHAR(20) NOT NULL DEFAULT '', DataDocumento DATETIME,
  NumRegistro SMALLINT NOT NULL DEFAULT 0, IdOperatore INTEGER NOT NULL DEFAULT 0);
CREATE TABLE MovContabili (KMovCon INTEGER NOT NULL PRIMARY KEY, KMovConT INTEGER NOT NULL DEFAULT 0,
  Esercizio INTEGER NOT NULL DEFAULT 0, Protocollo INTEGER NOT NULL DEFAULT 0, NumOrdine INTEGER NOT NULL DEFAULT 0,
  DataMovimento DATETIME, DataCompetenza DATETIME, IdCausale VARCHAR(4) NOT NULL DEFAULT '',
  Descrizione1 VARCHAR(40) NOT NULL DEFAULT '', Descrizione2 VARCHAR(40) NOT NULL DEFAULT '', Note TEXT,
  Dare FLOAT NOT NULL DEFAULT 0, Avere FLOAT NOT NULL DEFAULT 0, DareDivisa FLOAT NOT NULL DEFAULT 0,
  AvereDivisa FLOAT NOT NULL DEFAULT 0, IdDivisa VARCHAR(3) NOT NULL DEFAULT '', Cambio FLOAT NOT NULL DEFAULT 1,
  IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '',
  IdContropartitaTp VARCHAR(2) NOT NULL DEFAULT '', IdContropartita VARCHAR(8) NOT NULL DEFAULT '', DataValuta DATETIME,
  EsercizioComp INTEGER NOT NULL DEFAULT 0, IdOperatore INTEGER NOT NULL DEFAULT 0, FlMovSospeso SMALLINT NOT NULL DEFAULT 0,
  NumRegistro SMALLINT NOT NULL DEFAULT 0, NumDocumento VARCHAR(20) NOT NULL DEFAULT '', DataDocumento DATETIME,
  FlSaldoConto SMALLINT NOT NULL DEFAULT 0, IdAgente1 VARCHAR(3) NOT NULL DEFAULT '', IdAgente2 VARCHAR(3) NOT NULL DEFAULT '',
  FlTipoPartita SMALLINT NOT NULL DEFAULT 0, EsercizioPart INTEGER NOT NULL DEFAULT 0, ProtocolloPart INTEGER NOT NULL DEFAULT 0,
  KEffetto INTEGER NOT NULL DEFAULT 0, FlTipoDocumento SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE ContiSaldi (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  Esercizio INTEGER NOT NULL, DareApertura FLOAT NOT NULL DEFAULT 0, AvereApertura FLOAT NOT NULL DEFAULT 0,
  DareCorrente FLOAT NOT NULL DEFAULT 0, AvereCorrente FLOAT NOT NULL DEFAULT 0, SaldoCorrente FLOAT NOT NULL DEFAULT 0,
  PRIMARY KEY (IdContoTp, IdConto, Esercizio));
CREATE TABLE TipiMovScadenze (IdTipoMovimento VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsTipoMovimento VARCHAR(40),
  FlScadenza SMALLINT NOT NULL DEFAULT 0, FlTipoPagamento VARCHAR(2), FlEffetto SMALLINT NOT NULL DEFAULT 0,
  IdContoEffetti VARCHAR(10) NOT NULL DEFAULT '');
CREATE TABLE Clienti (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  FlRaggEffetti SMALLINT NOT NULL DEFAULT 0, IdBanca INTEGER NOT NULL DEFAULT 0, IdAgenzia INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE Fornitori (IdContoTp VARCHAR(2), IdConto VARCHAR(8), IdBanca INTEGER, IdAgenzia INTEGER);
CREATE TABLE Conti (IdConto VARCHAR(8) PRIMARY KEY, FlTipoConto SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE Configurazioni (Modulo VARCHAR(4) NOT NULL, NumConfig VARCHAR(2) NOT NULL, Opzioni TEXT,
  PRIMARY KEY (Modulo, NumConfig));
CREATE TABLE CSMovimentiTransitori (Esercizio INTEGER NOT NULL, Protocollo INTEGER NOT NULL, TipoPartita SMALLINT NOT NULL,
  Riga INTEGER NOT NULL, Descrizione1 VARCHAR(40), Descrizione2 VARCHAR(40), Note TEXT, Dare FLOAT, Avere FLOAT,
  IdContoTp VARCHAR(2), IdConto VARCHAR(8), PRIMARY KEY (Esercizio, Protocollo, TipoPartita, Riga));

-- The company's counters, which the counters file starts from: new rows after the fixtures'.
CREATE TABLE Contatori (Tabella TEXT COLLATE NOCASE PRIMARY KEY, Contatore INTEGER);
INSERT INTO Contatori VALUES ('Scadenze', 100), ('MovContabili', 500), ('MovContabiliT', 50);
INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine, Progressivo) VALUES
  (2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 40);
INSERT INTO ProtPartite (Esercizio, ProgrClienti, ProgrEffettoCli) VALUES (2024, 30, 14);
INSERT INTO TipiMovScadenze VALUES ('RB', 'Ricevuta bancaria', 1, 'RB', 1, '01030001'),
  ('RI', 'RID', 1, 'RI', 1, ''), ('RD', 'Rimessa diretta', 1, 'RD', 0, ''), ('AC', 'Acconto', 2, 'AC', 0, ''),
  ('TR', 'Tratta', 1, 'TR', 1, '01030002');
INSERT INTO CfgMovScadenze VALUES ('RB', 1, 0, 1, 0, 0), ('RB', 1, 1, 0, 1, 1), ('RI', 1, 0, 1, 0, 0),
  ('RI', 1, 1, 0, 1, 1), ('RD', 1, 0, 1, 0, 0), ('AC', 1, 0, 0, 1, 0), ('TR', 1, 0, 1, 0, 0), ('TR', 1, 1, 0, 1, 0);
INSERT INTO CausaliContab (IdCausale, DsCausale, Segno, FlPartite, FormatoDsRigo, FlMovTransitorio, FlMovPartite) VALUES
  ('EF', 'Emissione effetti', 'A', 1, '', 0, 0), ('EFD', 'Effetti in dare', 'D', 1, '[Descrizione2] DOC [NumDocumento]', 0, 0),
  ('EFT', 'Effetti per cassa', 'A', 1, '', 1, 3);
INSERT INTO Clienti VALUES ('CL', 'C1', 1, 5, 7), ('CL', 'C2', 0, 6, 8);
INSERT INTO CSMovimentiTransitori VALUES (2024, 10, 1, 1, 'IVA SOSPESA', 'GIRO', 'nota', 0, 220, 'SC', '02060001'),
  (2024, 10, 1, 2, 'IVA SOSPESA', 'GIRO', NULL, 220, 0, 'SC', '02070001');
)";

// Declaration order matters here: members are destroyed from the last to the first, so the
// configuration goes before the databases it reads, and the databases go before the temporary
// directory holding their files.
struct Ditta {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    TXDatabase Locale;
    RegistriEffetti Registri;
    std::unique_ptr<TDMIBCge> Cge;
    std::unique_ptr<TDMIBPCF> Modulo;
    std::unique_ptr<TXKP7Config> Config;
    // The globals are copied here, before the constructor body changes them, so that the
    // destructor can put them back.
    TContiFissi ContiPrima = ContiFissi;
    TApplConfig ApplPrima = ApplConfig;

    explicit Ditta(const QString &righe = QString())
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // The test's own rows are appended after every table and fixture row exists, so they can
        // refer to or update any of them.
        CreaDatabaseSQLite(file, Risorsa("/schema/saldi_conti.sql") + QLatin1Char('\n') + Risorsa("/schema/partite.sql") +
                                     QLatin1Char('\n') + Risorsa("/schema/causali_contabili.sql") + QLatin1Char('\n') +
                                     Risorsa("/schema/effetti.sql") + QLatin1Char('\n') +
                                     QLatin1String(kSchema) + righe);
        // The company database gets a small dictionary of its own, written here for the three
        // tables that receive new journal and open-item rows. The local database uses the
        // dictionary from the resources instead.
        const QString diz = Dir.filePath(QStringLiteral("diz"));
        QDir().mkpath(diz);
        const auto scrivi = [&diz](const char *tabella, const char *riga) {
            QFile f(diz + QLatin1Char('/') + QLatin1String(tabella) + QStringLiteral(".deft"));
            f.open(QIODevice::WriteOnly);
            // Each file is a version line followed by the given line for the table's key field.
            // The files are written before Db is given their directory and opened.
            f.write(QByteArray("_VERSIONE_=1\n") + riga);
        };
        scrivi("MovContabiliT", "KMovConT=2|0|0|1|0|0|||0|0|0|0|0||+++|||KMovConT\n");
        scrivi("MovContabili", "KMovCon=2|0|0|1|0|0|||0|0|0|0|0||+++|||KMovCon\n");
        scrivi("Scadenze", "KScadenze=2|0|0|1|0|0|||0|0|0|0|0||+++|||KScadenze\n");
        Db.SetDatabaseName(QStringLiteral("DittaEffetti"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(diz);
        Db.Open();

        const QString locale = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(locale, Risorsa("/schema/locale.sql"));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.Params().SetValues(QStringLiteral("Database"), locale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Open();

        Cge = std::make_unique<TDMIBCge>();
        Cge->SetDatabase(&Db);
        Modulo = std::make_unique<TDMIBPCF>();
        Modulo->SetDatabase(&Db);
        // The general-ledger module is handed over directly, as a borrowed pointer, so Cge has to
        // outlive Modulo.
        Modulo->SetCge(Cge.get());
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();

        ContiFissi = TContiFissi();
        const QList<std::pair<const char *, const char *>> fissi{
            {"IdCausContEff", "EF"},           {"IdCliContoEffetti", "01040001"}, {"IdDiffCambiAtt", "08010001"},
            {"IdDiffCambiPas", "08020001"},    {"IdErarioRASubite", "02050001"},  {"IdErarioRASubiteAgg", "02050002"}};
        // MaxConti is both the next free index and the number of entries, so name and account are
        // stored at the same index before it grows. Starting from 0, the six pairs fill indexes 0
        // to 5 and leave MaxConti at 6. A further fixed account can be added by a test in the same
        // way.
        for (const auto &[nome, conto] : fissi) {
            ContiFissi.IdConto[ContiFissi.MaxConti] = QLatin1String(nome);
            ContiFissi.VFConto[ContiFissi.MaxConti] = QLatin1String(conto);
            ++ContiFissi.MaxConti;
        }
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.DivisaLire = QStringLiteral("LIT");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.EsercizioEURO = 2002;
        // The slot is cleared first so that no field of an earlier company survives. Its year and
        // dates repeat the ProtContabili row of the database, and a test that changes one should
        // change the other.
        DatiProtCont[0] = {};
        DatiProtCont[0].Esercizio = 2024;
        DatiProtCont[0].DataInizio = EncodeDate(2024, 1, 1);
        DatiProtCont[0].DataFine = EncodeDate(2024, 12, 31);
        DatiProtCont[0].IdDivisa = QStringLiteral("EUR");
        NumDatiProtCont = 1;
        UtenteCorrente().Codice = 3;
        // The working date, 10 March 2024, falls inside the single fiscal year set up above.
        UtenteCorrente().Data = EncodeDate(2024, 3, 10);
    }
    ~Ditta()
    {
        // The open-items module goes first because it holds the pointer to the general-ledger
        // module.
        Modulo.reset();
        Cge.reset();
        // Config itself is deleted later with the members, so the global must stop pointing to it
        // now. A different configuration set by a test is left in place.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        ContiFissi = ContiPrima;
        ApplConfig = ApplPrima;
        // The fiscal years and the current user are reset to empty values, not to what they were
        // before, unlike the fixed accounts and the application settings.
        DatiProtCont[0] = {};
        NumDatiProtCont = 0;
        UtenteCorrente() = TUtenteCorrente();
    }

    void Esegui(const QString &sql) { EseguiScriptSQL(Db, sql); }
    // A module's settings, lines Name=Value.
    void Configura(const QString &modulo, const QString &opzioni)
    {
        // The number is always '01', and the same module's earlier options are replaced as a
        // whole, so a call must list every option the test still needs. Several options go on
        // separate lines in one string.
        Esegui(QStringLiteral("INSERT OR REPLACE INTO Configurazioni VALUES ('%1', '01', '%2');").arg(modulo, opzioni));
        // The object is cleared after the new row is written and is not recreated, so ConfigDitta
        // stays valid.
        Config->Clear();
    }
    QVariant Valore(const QString &sql) { return Db.ValoreSQL(sql); }
    // One line per row, its columns joined by blanks.
    static QStringList Righe(TXDatabase &db, const QString &sql)
    {
        // Taking the database as a parameter lets a test read Locale as well as Db. Empty and NULL
        // columns still add their separator: the values 'RB', NULL and 5 give "RB  5" with two
        // blanks. A query without rows gives an empty list.
        QStringList r;
        QSqlQuery q = db.Esegui(sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }
    QStringList Righe(const QString &sql) { return Righe(Db, sql); }
    QStringList Avvisi() const
    {
        // The messages are not removed, so each call returns everything shown since the company
        // was made, earlier steps included.
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
    // The work table as the bill screen hands it over.
    std::unique_ptr<TXTable> TabellaLavoro()
    {
        // The table is bound to the local database, not the company's, and is returned without
        // being opened here. The caller owns it and must release it before the company, since it
        // uses Locale.
        auto t = std::make_unique<TXTable>();
        t->SetDatabase(&Locale);
        t->SetTableName(QStringLiteral("t_GenEffetti"));
        return t;
    }
};
} // namespace Effetti
