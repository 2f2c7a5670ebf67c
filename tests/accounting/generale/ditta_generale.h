/*
 * Gives a test of the ledger module a company of its own: a temporary SQLite file built from the
 * schema script, an open connection, the registries' answers and the module wired to them. The
 * DittaGenerale constructor writes the database and the key dictionary, opens the connection,
 * reads the positions of the years and only then builds the module. The installed registries,
 * ContiFissi, ApplConfig, ConfigDitta and the current user are global and shared with the tested
 * code, so teardown restores or clears them.
 */
#pragma once
// A small company for the general-ledger module, on SQLite: fiscal years (one running July to
// June), a warehouse year, a chart of accounts with its kinds, balances, VAT codes with their list
// columns, document types, causals, journal and VAT rows and the invoices behind them. A stand-in
// of the registries answers the fiscal years' positions, the lire conversion and the year reading.
#include "accounting/generale/dmib_cge.h"
#include "base/string_list.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/servizi_registri.h"
#include "context/tipi_documento.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

// Arguments go year, month, day. The result is midnight, the time the script gives its dates, so
// Giorno(2024, 7, 1) equals the DataInizio of fiscal year 2025.
inline TDateTime Giorno(int a, int m, int g) { return EncodeDate(a, m, g); }

// What the general ledger asks of the registries: the positions of the years in start-date order
// (read from the company when asked to), a lire year converted at the fixed rate, the year reading.
struct RegistriFinti final : IServiziRegistri {
    // Not owned, and null until the DittaGenerale constructor has opened the connection;
    // LeggiPosizioni needs it set.
    TXDatabase *Db = nullptr;
    QList<int> Posizioni;
    QList<TDateTime> DateLette;
    // Construction alone makes this object the one that answers, and destruction leaves none
    // installed rather than the previous one, so keep one alive at a time.
    RegistriFinti() { InstallaServiziRegistri(this); }
    ~RegistriFinti() override { InstallaServiziRegistri(nullptr); }
    // Takes a snapshot: after a test adds or moves a fiscal year, the positions stay as they were
    // until this is called again.
    void LeggiPosizioni()
    {
        Posizioni.clear();
        QSqlQuery q = Db->Esegui(QStringLiteral("SELECT Esercizio FROM ProtContabili ORDER BY DataInizio"));
        while (q.next())
            Posizioni << q.value(0).toInt();
    }
    bool MBASTestProdotto(int, const QString &) override { return false; }
    // Positions count from 1. A year not in the list turns indexOf's -1 into 0; with the script's
    // years 2021 answers 1 and 2024 answers 4.
    int GetPosizioneEsercizio(int e) override { return int(Posizioni.indexOf(e)) + 1; }
    double ValLireEuro(double Importo, int Esercizio, TDateTime, bool FlEuro) override
    {
        if (Esercizio >= 2002 || !FlEuro)
            return Importo;
        // Rounds through whole cents: the 2001 bank balance of 3,872,540 lire divided by 1936.27
        // is 2000, which becomes 200000 cents and then 2000.00. The divisor 100.0 keeps the last
        // division in floating point; an integer one would drop the cents.
        return qRound64(Importo / 1936.27 * 100) / 100.0;
    }
    // Answers a year that the script's ProtContabili does not have, so a 77 in a result points to
    // this call; DateLette keeps the dates asked for, in order.
    int LeggiEsercizio(TDateTime vvData, bool, bool) override
    {
        DateLette << vvData;
        return 77;
    }
    // The customers under split payment, whatever the date.
    QStringList ClientiSplitPayment;
    bool CheckDataInSplitPayment(const QString &, const QString &IdConto, TDateTime) override
    {
        // Compares the account code alone, case included. The list starts empty, so no customer is
        // under split payment until a test fills it.
        return ClientiSplitPayment.contains(IdConto);
    }
};

// The rows hang together. A date in September 2023 belongs to fiscal year 2024, since 2023 stops
// at 30 June; EsercizioPrec and EsercizioSucc chain the years, with 0 at the two ends.
// SaldoCorrente is DareCorrente less AvereCorrente: 500 - 200 = 300 for cash in 2024, 0 - 800 =
// -800 for sales. Some inserts name no columns, so a column added to those tables needs a value
// there too. A closing parenthesis followed by a double quote would end the literal, so the SQL
// must not contain that pair.
inline const char *SchemaGenerale = R"(
CREATE TABLE ProtContabili (Esercizio INTEGER NOT NULL PRIMARY KEY, DataStGiornale DATETIME, DataInizio DATETIME NOT NULL,
  DataFine DATETIME NOT NULL, NumeroMesi SMALLINT NOT NULL DEFAULT 12, EsercizioPrec INTEGER NOT NULL DEFAULT 0,
  EsercizioSucc INTEGER NOT NULL DEFAULT 0, FlChiusura SMALLINT NOT NULL DEFAULT 0, FlApertura SMALLINT NOT NULL DEFAULT 0,
  ProtStGiornale INTEGER NOT NULL DEFAULT 0, Progressivo INTEGER NOT NULL DEFAULT 0);
CREATE TABLE ProtMagazzino (Esercizio INTEGER NOT NULL PRIMARY KEY, DataInizio DATETIME, DataFine DATETIME);
CREATE TABLE MovContabiliT (KMovConT INTEGER NOT NULL PRIMARY KEY, Esercizio INTEGER NOT NULL DEFAULT 0,
  Protocollo INTEGER NOT NULL DEFAULT 0, DataMovimento DATETIME, DataCompetenza DATETIME,
  AnnoCompetenza SMALLINT NOT NULL DEFAULT 0, MeseCompetenza SMALLINT NOT NULL DEFAULT 0,
  IdCausale VARCHAR(4) NOT NULL DEFAULT '', NumDocumento VARCHAR(40) NOT NULL DEFAULT '');
CREATE TABLE MovContabili (KMovCon INTEGER NOT NULL PRIMARY KEY, KMovConT INTEGER NOT NULL DEFAULT 0,
  Esercizio INTEGER NOT NULL DEFAULT 0, Protocollo INTEGER NOT NULL DEFAULT 0, DataMovimento DATETIME, DataCompetenza DATETIME,
  IdCausale VARCHAR(4) NOT NULL DEFAULT '', IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '',
  EsercizioComp INTEGER NOT NULL DEFAULT 0, Dare DOUBLE PRECISION NOT NULL DEFAULT 0, Avere DOUBLE PRECISION NOT NULL DEFAULT 0,
  Descrizione2 VARCHAR(30) NOT NULL DEFAULT '', NumDocumento VARCHAR(40) NOT NULL DEFAULT '', DataDocumento DATETIME,
  NumRegistro SMALLINT NOT NULL DEFAULT 0, FlTipoPartita SMALLINT NOT NULL DEFAULT 0, EsercizioPart INTEGER NOT NULL DEFAULT 0,
  ProtocolloPart INTEGER NOT NULL DEFAULT 0, KEffetto INTEGER NOT NULL DEFAULT 0, FlOrigine SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE MovIvaT (KRegIvaT INTEGER NOT NULL PRIMARY KEY, DataMovimento DATETIME, IdCausale VARCHAR(4) NOT NULL DEFAULT '',
  NumDocumento VARCHAR(40) NOT NULL DEFAULT '', Imponibile DOUBLE PRECISION NOT NULL DEFAULT 0,
  Imposta DOUBLE PRECISION NOT NULL DEFAULT 0, TotDocumento DOUBLE PRECISION NOT NULL DEFAULT 0,
  ImponibileDiv DOUBLE PRECISION NOT NULL DEFAULT 0, ImpostaDiv DOUBLE PRECISION NOT NULL DEFAULT 0,
  TotDocumentoDiv DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE MovIva (KRegiva INTEGER NOT NULL PRIMARY KEY, KRegIvaT INTEGER NOT NULL DEFAULT 0, Anno INTEGER NOT NULL DEFAULT 0,
  TipoRegistro SMALLINT NOT NULL DEFAULT 0, NumRegistro SMALLINT NOT NULL DEFAULT 0, NRegistrazione INTEGER NOT NULL DEFAULT 0,
  AnnoCompetenza INTEGER NOT NULL DEFAULT 0, MeseCompetenza SMALLINT NOT NULL DEFAULT 0, DataMovimento DATETIME,
  DataDocumento DATETIME, IdIva VARCHAR(4) NOT NULL DEFAULT '', Imponibile DOUBLE PRECISION, Imposta DOUBLE PRECISION,
  IdDivisa VARCHAR(3) NOT NULL DEFAULT 'EUR', FlTipoDocumento SMALLINT NOT NULL DEFAULT 0, FlLibero01 SMALLINT NOT NULL DEFAULT 0,
  IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '', FlProgrCliFor SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE ContiSaldi (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  Esercizio INTEGER NOT NULL, DareApertura DECIMAL(18,2) NOT NULL DEFAULT 0, AvereApertura DECIMAL(18,2) NOT NULL DEFAULT 0,
  DareCorrente DECIMAL(18,2) NOT NULL DEFAULT 0, AvereCorrente DECIMAL(18,2) NOT NULL DEFAULT 0,
  SaldoCorrente DECIMAL(18,2) NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto, Esercizio));
CREATE TABLE ProgrCliFor (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  Anno INTEGER NOT NULL, NumDocumenti INTEGER NOT NULL DEFAULT 0, Imponibile DECIMAL(18,2) NOT NULL DEFAULT 0,
  Iva DECIMAL(18,2) NOT NULL DEFAULT 0, Esenti DECIMAL(18,2) NOT NULL DEFAULT 0,
  NonImponibile DECIMAL(18,2) NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto, Anno));
CREATE TABLE ProgrCliForRic (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  Anno INTEGER NOT NULL, NumDocumenti INTEGER NOT NULL DEFAULT 0, Imponibile DECIMAL(18,2) NOT NULL DEFAULT 0,
  Iva DECIMAL(18,2) NOT NULL DEFAULT 0, Esenti DECIMAL(18,2) NOT NULL DEFAULT 0,
  NonImponibile DECIMAL(18,2) NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto, Anno));
CREATE TABLE PianoConti (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  RagioneSociale VARCHAR(80), FlTipoConto SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE AliquoteIva (IdIva VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY, DsIva VARCHAR(40),
  AllegatoCli SMALLINT NOT NULL DEFAULT 0, AllegatoFor SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE CausaliContab (IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY, DsCausale VARCHAR(40),
  FlTipoRegistro SMALLINT NOT NULL DEFAULT 0, FormatoDsRigo VARCHAR(80) NOT NULL DEFAULT '', Opzioni TEXT);
CREATE TABLE Configurazioni (Modulo VARCHAR(4) NOT NULL, NumConfig VARCHAR(2) NOT NULL, Opzioni TEXT,
  PRIMARY KEY (Modulo, NumConfig));
CREATE TABLE vTipiDocumentoContab (FlTipoDocumento SMALLINT NOT NULL PRIMARY KEY, DsTipoDocumento VARCHAR(40),
  FlSegno SMALLINT NOT NULL DEFAULT 1, FlFattura SMALLINT NOT NULL DEFAULT 0, FlNotaCredito SMALLINT NOT NULL DEFAULT 0,
  FlDifferita SMALLINT NOT NULL DEFAULT 0, FlSplitPay SMALLINT NOT NULL DEFAULT 0, FlStorno SMALLINT NOT NULL DEFAULT 0,
  FlTrasformaIva SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE FattureCliTeste (KFattCliT INTEGER NOT NULL PRIMARY KEY, KMovConDoc INTEGER NOT NULL DEFAULT 0);
CREATE TABLE FattureForTeste (KFattForT INTEGER NOT NULL PRIMARY KEY, KMovConDoc INTEGER NOT NULL DEFAULT 0);
CREATE TABLE CLVFattureTeste (KFattureTT INTEGER NOT NULL PRIMARY KEY, KMovConDoc INTEGER NOT NULL DEFAULT 0);

-- 2021 closed and printed; 2022 closed, printed to March; 2023 a half year printed to March; 2024 and
-- 2025 run July to June.
INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine, DataStGiornale, NumeroMesi, EsercizioPrec, EsercizioSucc,
  FlChiusura, FlApertura, ProtStGiornale, Progressivo) VALUES
  (2021, '2021-01-01 00:00:00', '2021-12-31 00:00:00', '2021-12-31 00:00:00', 12, 0, 2022, 1, 1, 410, 90),
  (2022, '2022-01-01 00:00:00', '2022-12-31 00:00:00', '2022-03-31 00:00:00', 12, 2021, 2023, 1, 1, 120, 95),
  (2023, '2023-01-01 00:00:00', '2023-06-30 00:00:00', '2023-03-31 00:00:00', 6, 2022, 2024, 0, 1, 33, 40),
  (2024, '2023-07-01 00:00:00', '2024-06-30 00:00:00', NULL, 12, 2023, 2025, 0, 0, 0, 7),
  (2025, '2024-07-01 00:00:00', '2025-06-30 00:00:00', NULL, 12, 2024, 0, 0, 0, 0, 0);
INSERT INTO ProtMagazzino VALUES (5, '2023-07-01 00:00:00', '2024-06-30 00:00:00'), (6, NULL, NULL);

INSERT INTO PianoConti VALUES ('SC', '01010001', 'Cassa', 1), ('SC', '05010001', 'Vendite', 3),
  ('SC', '06010001', 'Acquisti', 4), ('CL', '00000001', 'Cliente', 1), ('SC', '01020001', 'Banca', 0);
INSERT INTO ContiSaldi (IdContoTp, IdConto, Esercizio, DareCorrente, AvereCorrente, SaldoCorrente) VALUES
  ('SC', '01010001', 2024, 500, 200, 300), ('SC', '01010001', 2025, 100, 40, 60),
  ('SC', '05010001', 2024, 0, 800, -800), ('SC', '05010001', 2025, 0, 300, -300),
  ('SC', '06010001', 2025, 90, 0, 90), ('SC', '06010001', 2024, 70, 0, 70),
  ('SC', '01020001', 2001, 3872540, 0, 3872540), ('SC', '01020001', 2002, 10, 0, 10);
INSERT INTO AliquoteIva VALUES ('22', 'Imponibile 22%', 1, 1), ('N3', 'Non imponibile', 2, 2),
  ('E10', 'Esente', 3, 3), ('FC', 'Fuori campo', 0, 4), ('X', 'Solo vendite', 1, 0);
INSERT INTO vTipiDocumentoContab (FlTipoDocumento, DsTipoDocumento, FlSegno, FlStorno, FlTrasformaIva) VALUES
  (1, 'Fattura', 1, 0, 0), (2, 'Nota di credito', -1, 0, 0), (3, 'Storno fattura', -1, 1, 0),
  (4, 'Autofattura', 1, 0, 1);
INSERT INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, FormatoDsRigo, Opzioni) VALUES
  ('FV', 'Fattura di vendita', 1, 'FT [NUMDOCUMENTO] DEL [DataDocumento]', ''),
  ('FA', 'Fattura di acquisto', 4, '', ''), ('GI', 'Giroconto', 0, '', ''), ('AP', 'Apertura', 0, '', '');
)";

// Members are built from top to bottom and destroyed in reverse: Config, Tipi and Registri, which
// were given the address of Db, go before it, and Db goes before Dir deletes the folder holding
// its file. Keep this order when adding a member.
struct DittaGenerale {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    RegistriFinti Registri;
    std::unique_ptr<TDMIBCge> Modulo;
    std::unique_ptr<TXElencoTipiDocContab> Tipi;
    std::unique_ptr<TXKP7Config> Config;
    // Both copies are taken before the constructor body runs, so they hold the globals as they
    // were before this company touched them.
    TContiFissi ContiPrima = ContiFissi;
    TApplConfig ApplPrima = ApplConfig;

    // The extra SQL runs after the schema in the same script, so it can add rows or drop and
    // rebuild tables before the connection opens and the positions are read.
    explicit DittaGenerale(const QString &righe = QString())
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        CreaDatabaseSQLite(file, QString::fromUtf8(SchemaGenerale) + righe);
        // The heads' and rows' keys are the tables' counters, as the suite's dictionary has them.
        const QString diz = Dir.filePath(QStringLiteral("diz"));
        // QFile creates a file but not its folder, so the folder must exist before the first
        // scrivi.
        QDir().mkpath(diz);
        // The file closes when the lambda returns, so its text is written out before Db is given
        // the dictionary's path. The righe here is dictionary text, not the constructor's SQL.
        const auto scrivi = [&diz](const char *tabella, const char *righe) {
            QFile f(diz + QLatin1Char('/') + QLatin1String(tabella) + QStringLiteral(".deft"));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray("_VERSIONE_=1\n") + righe);
        };
        scrivi("MovContabiliT", "KMovConT=2|0|0|1|0|0|||0|0|0|0|0||+++|||KMovConT\n");
        scrivi("MovContabili", "KMovCon=2|0|0|1|0|0|||0|0|0|0|0||+++|||KMovCon\n");
        scrivi("MovIvaT", "KRegIvaT=2|0|0|1|0|0|||0|0|0|0|0||+++|||KRegIvaT\n");
        Db.SetDatabaseName(QStringLiteral("DittaGenerale"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(diz);
        Db.Open();
        Registri.Db = &Db;
        // Needs the open connection and the pointer set just above.
        Registri.LeggiPosizioni();
        Modulo = std::make_unique<TDMIBCge>();
        Modulo->SetDatabase(&Db);
        Tipi = std::make_unique<TXElencoTipiDocContab>(&Db);
        // The module receives a bare pointer while Tipi stays the owner, so the list has to
        // outlive the module.
        Modulo->SetTipiDocumento(Tipi.get());
        // Starts from a default object so that no earlier accounts remain, then fills slot 0 of
        // two parallel arrays: the name IdCausApertura goes with causal AP. Another account takes
        // the same index in both arrays and a higher MaxConti.
        ContiFissi = TContiFissi();
        ContiFissi.MaxConti = 1;
        ContiFissi.IdConto[0] = QStringLiteral("IdCausApertura");
        ContiFissi.VFConto[0] = QStringLiteral("AP");
    }
    ~DittaGenerale()
    {
        // Modulo is declared before Tipi, so the automatic order would destroy it after the list
        // it was given. Resetting it here ends it while Tipi, Registri and Db are still alive.
        Modulo.reset();
        // Config is freed right after this body, so the global must not keep its address. A
        // configuration that the test installed itself is left in place.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        ContiFissi = ContiPrima;
        ApplConfig = ApplPrima;
        // The user is not saved beforehand: it goes back to a default one, which also drops what
        // Moduli set.
        UtenteCorrente() = TUtenteCorrente();
    }
    void Moduli(const QStringList &m) { UtenteCorrente().Moduli = TStringList(m); }
    // Optional for a test: Config stays null until this is called. A second call replaces the
    // object and moves the global pointer to the new one.
    void Configura()
    {
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
    }
    QVariant Valore(const QString &sql) { return Db.ValoreSQL(sql); }
    void Esegui(const QString &sql) { EseguiScriptSQL(Db, sql); }
    // One line per row of the statement, its columns joined by blanks.
    QStringList Righe(const QString &sql)
    {
        QStringList r;
        // Rows come in the statement's own order, so comparing them with a fixed list needs an
        // ORDER BY.
        QSqlQuery q = Db.Esegui(sql);
        while (q.next()) {
            QStringList c;
            // A NULL becomes an empty string but keeps its separator: 5, NULL, 7 reads as 5, two
            // blanks and 7.
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }
    // A keyed table of the company, opened on its empty selection.
    std::unique_ptr<TXClientTable> Tabella(const QString &nome, const QString &chiave, const QString &vuoto)
    {
        // The caller owns the table, which works on this company's Db, so it has to be released
        // before the company is.
        auto t = std::make_unique<TXClientTable>();
        t->SetDBConnection(&Db);
        t->SetXTableName(nome);
        t->SetIndexFieldNames(chiave);
        t->SetXWhereVuoto(vuoto);
        t->Open();
        return t;
    }
};
