/*
 * Builds a throwaway SQLite database with its own company data and hangs the analytic and general
 * accounting modules on it, so that a posting can be generated and its rows read back. A test
 * makes a DittaAnalitica first, which creates and opens the database, installs the service objects
 * and sets the process-wide settings. It then makes a RichiestaAnalitica on it, whose P gathers
 * the parameters and the addresses of the tables a generation works with. RigoContabile puts a
 * journal row into the table that P points to, and Valore and Righe read the database afterwards.
 * The request has to be destroyed before the company, because its tables and queries keep the
 * address of the company's connection. The settings and the installed services are global, so only
 * one company can be alive at a time.
 */
#pragma once
// A small company for the analytic module and the adjustments' posting, on SQLite: fiscal years
// (2023 closed, 2024 printed to March, 2025 open), causals with their analytic and previous-year
// flags, accounts with and without analytic accounting, centres (one carried over, one transitory,
// one obsolete), items, projects, split periods and rules, analytic protocols, a purchase
// invoice's rows and non-deductible VAT, and a simulated adjustment with its analytic movement.
// The company context answers the fixed codes and the causal lookups; a stand-in of the
// registries reads the fiscal year of a date.
#include "accounting/analitica/dmib_can.h"
#include "accounting/generale/dmib_cge.h"

#include "base/formato.h"
#include "base/string_list.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ui/forms/registri_classi.h"
#include "stampa_qt.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>

// Year, month, day in that order. The result is also passed to SetAsFloat, since a date field
// takes its value as a number.
inline TDateTime GiornoAn(int a, int m, int g) { return EncodeDate(a, m, g); }

// The texts of the boxes shown, in order.
inline QStringList AvvisiAnalitica(const UiScriptata &ui)
{
    // Copies the texts and leaves the list in ui as it is, so a second call returns the earlier
    // texts again, followed by the newer ones.
    QStringList t;
    for (const auto &m : ui.MessaggiPersonalizzati)
        t << m.testo;
    return t;
}

// The fiscal year of a date as the registries read it: none outside every year, and with the
// check none for a closed year.
struct RegistriAnalitica final : IServiziRegistri {
    // Not owned, and null until DittaAnalitica has opened its connection. LeggiEsercizio uses it
    // without a test, so no date may be looked up before that.
    TXDatabase *Db = nullptr;
    // Being constructed is enough to become the process's registry service. The destructor leaves
    // null there, not the service installed before, so two of these must not overlap in time.
    RegistriAnalitica() { InstallaServiziRegistri(this); }
    ~RegistriAnalitica() override { InstallaServiziRegistri(nullptr); }
    // The same answer for every product: the fixture has no product table to look into.
    bool MBASTestProdotto(int, const QString &) override { return false; }
    int LeggiEsercizio(TDateTime vvData, bool FlCheck, bool) override
    {
        // The bounds are stored as text with a midnight time, so the date is written in the same
        // form and the comparison follows the calendar. The time of day is dropped on purpose:
        // 31/12/2024 at 15:30 becomes '2024-12-31 00:00:00', equals DataFine and still falls in
        // 2024. With the real time it would lie past the end of every row. The years do not
        // overlap, so at most one row comes back.
        QSqlQuery q = Db->Esegui(QStringLiteral("SELECT Esercizio, FlChiusura FROM ProtContabili WHERE DataInizio <= '%1' "
                                                "AND DataFine >= '%1'")
                                     .arg(FormatDateTime(QStringLiteral("yyyy-mm-dd"), vvData) + QStringLiteral(" 00:00:00")));
        // A date in 2022 or 2026 finds no row and gives -1.
        if (!q.next())
            return -1;
        // For a date in 2023, whose FlChiusura is 1, the result is -1 with FlCheck and 2023
        // without it. The third argument plays no part.
        if (FlCheck && q.value(1).toInt() != 0)
            return -1;
        return q.value(0).toInt();
    }
};

// The accounting services as start-up installs them, on the test's two modules.
struct ServiziAnalitica final : IServiziContabilita {
    // Both pointers are borrowed from DittaAnalitica, which owns the modules and fills them in
    // once these exist. Until then Can() and Cge() answer null.
    TDMIBCan *Can_ = nullptr;
    TDMIBCge *Cge_ = nullptr;
    // Installed on construction and replaced by null on destruction, in the same way as
    // RegistriAnalitica.
    ServiziAnalitica() { InstallaServiziContabilita(this); }
    ~ServiziAnalitica() override { InstallaServiziContabilita(nullptr); }
    // The four services that answer null have no module in this fixture, so code run on it must
    // not depend on them. Only Cge and Can lead to a real object.
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }
    IDMIBCge *Cge() override { return Cge_; }
    IDMIBCan *Can() override { return Can_; }
};

inline const char *SchemaAnalitica = R"(
CREATE TABLE ProtContabili (Esercizio INTEGER NOT NULL PRIMARY KEY, DataStGiornale DATETIME, DataInizio DATETIME NOT NULL,
  DataFine DATETIME NOT NULL, NumeroMesi SMALLINT NOT NULL DEFAULT 12, EsercizioPrec INTEGER NOT NULL DEFAULT 0,
  EsercizioSucc INTEGER NOT NULL DEFAULT 0, FlChiusura SMALLINT NOT NULL DEFAULT 0, FlApertura SMALLINT NOT NULL DEFAULT 0,
  ProtStGiornale INTEGER NOT NULL DEFAULT 0, Progressivo INTEGER NOT NULL DEFAULT 0);
CREATE TABLE Configurazioni (Modulo VARCHAR(4) NOT NULL, NumConfig VARCHAR(2) NOT NULL, Opzioni TEXT,
  PRIMARY KEY (Modulo, NumConfig));
CREATE TABLE CausaliContab (IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY, DsCausale VARCHAR(40),
  FlTipoRegistro SMALLINT NOT NULL DEFAULT 0, FormatoDsRigo VARCHAR(80) NOT NULL DEFAULT '', Opzioni TEXT,
  FlEsercizioPrec SMALLINT NOT NULL DEFAULT 0, FlContCosto SMALLINT NOT NULL DEFAULT 1);
CREATE TABLE CausaliContabCF (IdCausale VARCHAR(4) NOT NULL, NomeCampo VARCHAR(40) NOT NULL, ValoreCampo VARCHAR(40),
  PRIMARY KEY (IdCausale, NomeCampo));
CREATE TABLE CausaliFattFor (IdCausale VARCHAR(4) NOT NULL PRIMARY KEY, IdContoCCR VARCHAR(12) NOT NULL DEFAULT '',
  IdVoceCR VARCHAR(12) NOT NULL DEFAULT '', IdCommessa VARCHAR(12) NOT NULL DEFAULT '');
CREATE TABLE Conti (IdConto VARCHAR(8) NOT NULL PRIMARY KEY, DsConto VARCHAR(50), FlContAnalitica SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE ContiSaldi (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, Esercizio INTEGER NOT NULL,
  DareCorrente DECIMAL(18,2) NOT NULL DEFAULT 0, AvereCorrente DECIMAL(18,2) NOT NULL DEFAULT 0,
  SaldoCorrente DECIMAL(18,2) NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto, Esercizio));
CREATE TABLE MovContabiliT (KMovConT INTEGER NOT NULL PRIMARY KEY, Esercizio INTEGER NOT NULL DEFAULT 0,
  Protocollo INTEGER NOT NULL DEFAULT 0, DataMovimento DATETIME, DataCompetenza DATETIME,
  AnnoCompetenza SMALLINT NOT NULL DEFAULT 0, MeseCompetenza SMALLINT NOT NULL DEFAULT 0,
  IdCausale VARCHAR(4) NOT NULL DEFAULT '');
CREATE TABLE MovContabili (KMovCon INTEGER NOT NULL PRIMARY KEY, KMovConT INTEGER NOT NULL DEFAULT 0,
  Esercizio INTEGER NOT NULL DEFAULT 0, Protocollo INTEGER NOT NULL DEFAULT 0, NumOrdine INTEGER NOT NULL DEFAULT 0,
  DataMovimento DATETIME, IdCausale VARCHAR(4) NOT NULL DEFAULT '', Descrizione1 VARCHAR(40) NOT NULL DEFAULT '',
  Descrizione2 VARCHAR(40) NOT NULL DEFAULT '', Note VARCHAR(80) NOT NULL DEFAULT '',
  Dare DOUBLE PRECISION NOT NULL DEFAULT 0, Avere DOUBLE PRECISION NOT NULL DEFAULT 0,
  DareDivisa DOUBLE PRECISION NOT NULL DEFAULT 0, AvereDivisa DOUBLE PRECISION NOT NULL DEFAULT 0,
  IdDivisa VARCHAR(3) NOT NULL DEFAULT '', DataCambio DATETIME, Cambio DOUBLE PRECISION NOT NULL DEFAULT 0,
  IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '', IdOperatore VARCHAR(10) NOT NULL DEFAULT '',
  EsercizioComp INTEGER NOT NULL DEFAULT 0, DataInizioComp DATETIME, DataFineComp DATETIME,
  FlRigoMod SMALLINT NOT NULL DEFAULT 0, KMovSimT INTEGER NOT NULL DEFAULT 0,
  IdContropartitaTp VARCHAR(2) NOT NULL DEFAULT '', IdContropartita VARCHAR(8) NOT NULL DEFAULT '',
  DataDocumento DATETIME, NumRegistro SMALLINT NOT NULL DEFAULT 0, NumDocumento VARCHAR(40) NOT NULL DEFAULT '');
CREATE TABLE MovSimulazioneT (KMovSimT INTEGER NOT NULL PRIMARY KEY, DataInizioComp DATETIME, DataFineComp DATETIME,
  FlOrigine SMALLINT NOT NULL DEFAULT 0, KMovOrigine INTEGER NOT NULL DEFAULT 0);
CREATE TABLE MovSimulazione (KMovSim INTEGER NOT NULL PRIMARY KEY, KMovSimT INTEGER NOT NULL DEFAULT 0,
  DataMovimento DATETIME, EsercizioComp INTEGER NOT NULL DEFAULT 0, Descrizione1 VARCHAR(40) NOT NULL DEFAULT '',
  Descrizione2 VARCHAR(40) NOT NULL DEFAULT '', Note VARCHAR(80) NOT NULL DEFAULT '',
  Dare DOUBLE PRECISION NOT NULL DEFAULT 0, Avere DOUBLE PRECISION NOT NULL DEFAULT 0,
  IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '', IdOperatore VARCHAR(10) NOT NULL DEFAULT '',
  KMovSimOri INTEGER NOT NULL DEFAULT 0);
CREATE TABLE ContiCCR (IdContoCCR VARCHAR(12) NOT NULL PRIMARY KEY, DsContoCCR VARCHAR(40),
  FlUtilizzo SMALLINT NOT NULL DEFAULT 0, FlTipo SMALLINT NOT NULL DEFAULT 0, FlTransitorio SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE VociCR (IdVoceCR VARCHAR(12) NOT NULL PRIMARY KEY, FlUtilizzo SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE Commesse (IdCommessa VARCHAR(12) NOT NULL PRIMARY KEY, FlUtilizzo SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE PeriodiRip (IdPeriodo VARCHAR(8) NOT NULL PRIMARY KEY, DataInizio DATETIME, DataFine DATETIME);
CREATE TABLE RipContiCCR (IdConto VARCHAR(8) NOT NULL, IdPeriodo VARCHAR(8) NOT NULL, IdContoCCR VARCHAR(12) NOT NULL,
  IdVoceCR VARCHAR(12) NOT NULL DEFAULT '', Parametro DOUBLE PRECISION NOT NULL DEFAULT 0,
  Percentuale DOUBLE PRECISION NOT NULL DEFAULT 0, PRIMARY KEY (IdConto, IdPeriodo, IdContoCCR));
CREATE TABLE ProtAnalitica (Esercizio INTEGER NOT NULL PRIMARY KEY, Progressivo INTEGER NOT NULL DEFAULT 0);
CREATE TABLE ContiCCRSaldi (IdContoCCR VARCHAR(12) NOT NULL, IdContoTp VARCHAR(2) NOT NULL DEFAULT '',
  IdConto VARCHAR(8) NOT NULL DEFAULT '', Esercizio INTEGER NOT NULL, Mese SMALLINT NOT NULL,
  Dare DECIMAL(18,2) NOT NULL DEFAULT 0, Avere DECIMAL(18,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (IdContoCCR, IdContoTp, IdConto, Esercizio, Mese));
CREATE TABLE MovAnaliticaT (KMovComT INTEGER NOT NULL PRIMARY KEY, Esercizio INTEGER NOT NULL DEFAULT 0,
  Protocollo INTEGER NOT NULL DEFAULT 0, DataMovimento DATETIME, DataDocumento DATETIME,
  NumRegistro SMALLINT NOT NULL DEFAULT 0, NumDocumento VARCHAR(40) NOT NULL DEFAULT '',
  Descrizione1 VARCHAR(40) NOT NULL DEFAULT '', Descrizione2 VARCHAR(40) NOT NULL DEFAULT '',
  Note VARCHAR(80) NOT NULL DEFAULT '', IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '',
  IdContropartitaTp VARCHAR(2) NOT NULL DEFAULT '', IdContropartita VARCHAR(8) NOT NULL DEFAULT '',
  EsercizioComp INTEGER NOT NULL DEFAULT 0, IdOperatore VARCHAR(10) NOT NULL DEFAULT '', KMovCon INTEGER NOT NULL DEFAULT 0,
  KMovSim INTEGER NOT NULL DEFAULT 0, FlTipoMovimento SMALLINT NOT NULL DEFAULT 0, FlTipo SMALLINT NOT NULL DEFAULT 0,
  Dare DOUBLE PRECISION NOT NULL DEFAULT 0, Avere DOUBLE PRECISION NOT NULL DEFAULT 0,
  KMovComRif INTEGER NOT NULL DEFAULT 0);
CREATE TABLE MovAnaliticaR (KMovCom INTEGER NOT NULL PRIMARY KEY, KMovComT INTEGER NOT NULL DEFAULT 0,
  NumOrdine INTEGER NOT NULL DEFAULT 0, DataMovimento DATETIME, DataCompetenza DATETIME,
  IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '',
  Descrizione1 VARCHAR(40) NOT NULL DEFAULT '', Descrizione2 VARCHAR(40) NOT NULL DEFAULT '',
  Note VARCHAR(80) NOT NULL DEFAULT '', IdContropartitaTp VARCHAR(2) NOT NULL DEFAULT '',
  IdContropartita VARCHAR(8) NOT NULL DEFAULT '', EsercizioComp INTEGER NOT NULL DEFAULT 0,
  KMovCon INTEGER NOT NULL DEFAULT 0, IdContoCCR VARCHAR(12) NOT NULL DEFAULT '', IdVoceCR VARCHAR(12) NOT NULL DEFAULT '',
  IdCommessa VARCHAR(12) NOT NULL DEFAULT '', Parametro DOUBLE PRECISION NOT NULL DEFAULT 0,
  Percentuale DOUBLE PRECISION NOT NULL DEFAULT 0, Dare DOUBLE PRECISION NOT NULL DEFAULT 0,
  Avere DOUBLE PRECISION NOT NULL DEFAULT 0, DataInizioComp DATETIME, DataFineComp DATETIME,
  FlRibaltamento SMALLINT NOT NULL DEFAULT 0, FlRipartizione SMALLINT NOT NULL DEFAULT 0,
  FlOriginario SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE ContiCCRDetDoc (KContiCCRDetDoc INTEGER NOT NULL PRIMARY KEY, FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
  KTestaDoc INTEGER NOT NULL DEFAULT 0, KRigoDoc INTEGER NOT NULL DEFAULT 0, IdContoCCR VARCHAR(12) NOT NULL DEFAULT '',
  IdVoceCR VARCHAR(12) NOT NULL DEFAULT '', IdCommessa VARCHAR(12) NOT NULL DEFAULT '',
  Importo DOUBLE PRECISION NOT NULL DEFAULT 0);
-- The rows of the test's purchase invoices and delivery notes, as the postings' queries deliver them.
CREATE TABLE RigheProva (KTesta INTEGER NOT NULL, TipoDocumento SMALLINT NOT NULL DEFAULT 11,
  IdConto VARCHAR(8) NOT NULL DEFAULT '', FlClasse SMALLINT NOT NULL DEFAULT 0, IdContoCCR VARCHAR(12),
  IdVoceCR VARCHAR(12), IdCommessa VARCHAR(12), Importo DOUBLE PRECISION, ImportoScorporato DOUBLE PRECISION,
  ImportoIva DOUBLE PRECISION, DataInizioComp DATETIME, DataFineComp DATETIME);
CREATE TABLE IvaIndProva (KTesta INTEGER NOT NULL, IdConto VARCHAR(8) NOT NULL DEFAULT '',
  IdContoCCR VARCHAR(12) NOT NULL DEFAULT '', IdVoceCR VARCHAR(12) NOT NULL DEFAULT '',
  IdCommessa VARCHAR(12) NOT NULL DEFAULT '', DataInizioComp DATETIME, DataFineComp DATETIME,
  IVA_Ind DOUBLE PRECISION NOT NULL DEFAULT 0);

INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine, DataStGiornale, EsercizioPrec, EsercizioSucc, FlChiusura,
  Progressivo) VALUES
  (2023, '2023-01-01 00:00:00', '2023-12-31 00:00:00', '2023-12-31 00:00:00', 0, 2024, 1, 300),
  (2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', '2024-03-31 00:00:00', 2023, 2025, 0, 40),
  (2025, '2025-01-01 00:00:00', '2025-12-31 00:00:00', NULL, 2024, 0, 0, 7);
INSERT INTO Configurazioni VALUES ('BCAN', '01', 'FlGesContoCCR=1
FlGesVociCR=1
FlGesCommesse=0
FlDetCCR=0
LimRiallinea=0.01
FlGesCompetenza=1');
INSERT INTO CausaliContab (IdCausale, DsCausale, FlEsercizioPrec, FlContCosto) VALUES
  ('RR', 'Ratei e risconti', 0, 1), ('RP', 'Rettifiche anno prima', 1, 1), ('RN', 'Rettifiche senza analitica', 0, 0),
  ('FA', 'Fattura di acquisto', 0, 1);
INSERT INTO CausaliContabCF VALUES ('RR', 'IdRiscontiA', '01080002');
INSERT INTO CausaliFattFor VALUES ('ACQ', 'AMM', 'SPESE', ''), ('NUD', '', '', '');
INSERT INTO Conti (IdConto, DsConto, FlContAnalitica) VALUES ('06010001', 'Acquisti', 1), ('06020001', 'Trasporti', 1),
  ('01010001', 'Cassa', 0), ('01080001', 'Risconti attivi', 0), ('01080002', 'Risconti attivi RR', 0),
  ('06030001', 'Affitti', 1), ('06040001', 'Consulenze', 1);
INSERT INTO ContiCCR (IdContoCCR, DsContoCCR, FlUtilizzo, FlTipo, FlTransitorio) VALUES
  ('PROD', 'Produzione', 0, 0, 0), ('VEND', 'Vendite', 0, 0, 0), ('AMM', 'Amministrazione', 0, 1, 0),
  ('TRANS', 'Transitorio', 0, 0, 1), ('VECCHIO', 'Obsoleto', 1, 0, 0), ('O''BRIEN', 'Con apice', 0, 0, 0);
INSERT INTO VociCR VALUES ('SPESE', 0), ('MAT', 0), ('OLD', 1);
INSERT INTO Commesse VALUES ('C1', 0), ('CX', 1);
INSERT INTO PeriodiRip VALUES ('P2025', '2025-01-01 00:00:00', '2025-12-31 00:00:00'),
  ('P2024', '2024-01-01 00:00:00', '2024-12-31 00:00:00');
INSERT INTO RipContiCCR VALUES ('06010001', 'P2025', 'AMM', '', 1, 33.33), ('06010001', 'P2025', 'PROD', 'MAT', 2, 33.33),
  ('06010001', 'P2025', 'VEND', '', 3, 33.33),
  ('06020001', 'P2025', 'PROD', 'MAT', 1, 50), ('06020001', 'P2025', 'VEND', '', 1, 50),
  ('06040001', 'P2025', 'PROD', '', 1, 33.33), ('06040001', 'P2025', 'VEND', '', 1, 66.66);
INSERT INTO ProtAnalitica VALUES (2024, 10), (2025, 3);
)";

// The order of the members matters, as they are built from top to bottom and destroyed in reverse.
// The connection therefore goes before the temporary directory holding its file, and the two
// service objects go before the connection they rely on.
struct DittaAnalitica {
    UiScriptata Ui;
    // Removes itself with all its content on destruction, so each company starts from a new
    // database file and new dictionary files.
    QTemporaryDir Dir;
    TXDatabase Db;
    RegistriAnalitica Registri;
    ServiziAnalitica Servizi;
    // The destructor releases these by hand in an order of its own, different from the one the
    // declarations would give, except for Config, which is left to the members' destruction.
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBCan> Can;
    std::unique_ptr<TDMIBCge> Cge;
    std::unique_ptr<TXKP7Config> Config;
    // The initialisers of these three members run before the constructor's body, so they hold the
    // process's values from before the fixture changes them. The destructor puts them back.
    TContiFissi ContiPrima = ContiFissi;
    TApplConfig ApplPrima = ApplConfig;
    int DecimaliPrima = Formati().GetDecimali(fnValoreIT);

    // righe is SQL appended to the schema text, for the rows a single test needs, such as those of
    // RigheProva and IvaIndProva, which start empty.
    explicit DittaAnalitica(const QString &righe = QString())
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // The file is created and filled before the connection opens it below.
        CreaDatabaseSQLite(file, QString::fromUtf8(SchemaAnalitica) + righe);
        const QString diz = Dir.filePath(QStringLiteral("diz"));
        QDir().mkpath(diz);
        // Writes a one-key dictionary file for a table, named after it, with the key field at the
        // start and at the end of the entry. The file closes when the lambda returns, so its text
        // is on disk before the connection is opened.
        const auto contatore = [&diz](const char *tabella, const char *chiave) {
            QFile f(diz + QLatin1Char('/') + QLatin1String(tabella) + QStringLiteral(".deft"));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray("_VERSIONE_=1\n") + chiave + "=2|0|0|1|0|0|||0|0|0|0|0||+++|||" + chiave + "\n");
        };
        // Four tables get a dictionary entry for their key: the heads and rows of the general
        // movements and those of the analytic ones.
        contatore("MovContabiliT", "KMovConT");
        contatore("MovContabili", "KMovCon");
        contatore("MovAnaliticaT", "KMovComT");
        contatore("MovAnaliticaR", "KMovCom");
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        // Type, file and dictionary directory are all set before Open.
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(diz);
        Db.Open();
        // From here on the registry service can answer. It is connected before the context and the
        // modules are made, in case they look up a date.
        Registri.Db = &Db;
        // Made without an owner, so the unique_ptr alone deletes it.
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Can = std::make_unique<TDMIBCan>();
        Can->SetDatabase(&Db);
        Cge = std::make_unique<TDMIBCge>();
        Cge->SetDatabase(&Db);
        // The services get plain addresses. A test that replaced Can or Cge would have to set
        // these again.
        Servizi.Can_ = Can.get();
        Servizi.Cge_ = Cge.get();
        Config = std::make_unique<TXKP7Config>(&Db);
        // The process-wide pointer now refers to an object owned by this fixture, which is why the
        // destructor has to detach it before the context goes.
        ConfigDitta = Config.get();
        ContiFissi = TContiFissi();
        // IdRiscontiA is 01080001 for the company, while causal RR has 01080002 in
        // CausaliContabCF, so a test can tell from the account which of the two was used.
        FissiDitta({{"IdContoCCR", ""}, {"IdVoceCR", ""}, {"IdCommessa", ""}, {"IdRiscontiA", "01080001"}});
        ApplConfig.EsercizioEURO = 2002;
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        // Amounts in euro and cents.
        Formati().SetDecimali(fnValoreIT, 2);
    }
    ~DittaAnalitica()
    {
        // The modules are released first, while the context, the services and the connection still
        // exist. The connection is a plain member and outlives this whole body.
        Can.reset();
        Cge.reset();
        // The context frees the process's configuration store: ours is freed here.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        // Comes after the detachment above. Config itself is destroyed later with the other
        // members, still ahead of the connection it was built on.
        Contesto.reset();
        ContiFissi = ContiPrima;
        ApplConfig = ApplPrima;
        Formati().SetDecimali(fnValoreIT, DecimaliPrima);
        // Reset to a default user rather than to a saved one, so a user set by a test does not
        // reach the next.
        UtenteCorrente() = TUtenteCorrente();
    }
    // The company's fixed codes, replacing those set before.
    void FissiDitta(std::initializer_list<std::pair<const char *, const char *>> fissi)
    {
        // Starting from an empty set means that a call drops every earlier code. A test that
        // changes one code must list again all those it still needs, IdRiscontiA included.
        ContiFissi = TContiFissi();
        int i = 0;
        for (const auto &[nome, valore] : fissi) {
            // Name and value sit at the same index of two parallel arrays, and the list must fit
            // in them.
            ContiFissi.IdConto[i] = QLatin1String(nome);
            ContiFissi.VFConto[i] = QLatin1String(valore);
            ++i;
        }
        // A count, not the last index: the four codes set by the constructor occupy 0 to 3 and
        // give 4.
        ContiFissi.MaxConti = i;
    }
    // One line of BCAN 01 changed.
    void Bcan(const QString &chiave, const QString &valore)
    {
        // Reads the whole option text, which is changed in memory and written back as one value.
        QString opzioni = Db.ValoreSQL(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'BCAN'")).toString();
        QStringList righe = opzioni.split(QLatin1Char('\n'));
        // The equals sign is part of the match, so a key that is only the beginning of another
        // does not hit it. Bcan("FlGesVociCR", "0") turns "FlGesVociCR=1" into "FlGesVociCR=0" and
        // leaves the other lines alone. A key that is absent is not added.
        for (QString &r : righe)
            if (r.startsWith(chiave + QLatin1Char('=')))
                r = chiave + QLatin1Char('=') + valore;
        // The text goes between single quotes in the statement, so valore must not contain an
        // apostrophe.
        Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = '%1' WHERE Modulo = 'BCAN'").arg(righe.join(QLatin1Char('\n'))));
        // Has to follow the update: options already read through Config would otherwise outlast
        // the change.
        Config->Clear();
    }
    // Runs a script, so one call can hold several statements.
    void Esegui(const QString &sql) { EseguiScriptSQL(Db, sql); }
    QVariant Valore(const QString &sql) { return Db.ValoreSQL(sql); }
    QStringList Righe(const QString &sql)
    {
        // Gives one string per row, with the columns joined by a single space, ready to compare
        // with an expected list. A null or empty column leaves nothing between its separators, so
        // AMM, null and 5 read as "AMM  5" with two spaces. A query without rows gives an empty
        // list.
        QStringList r;
        QSqlQuery q = Db.Esegui(sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }
    // chiave lists the index fields separated by semicolons, and vuoto is a condition set before
    // opening. The callers pass one that no row of the fixture meets, such as KMovCom = -1. The
    // table keeps the address of Db, so the caller, who owns it, must release it before the
    // company.
    std::unique_ptr<TXClientTable> Tabella(const QString &nome, const QString &chiave, const QString &vuoto)
    {
        auto t = std::make_unique<TXClientTable>();
        t->SetDBConnection(&Db);
        t->SetXTableName(nome);
        t->SetIndexFieldNames(chiave);
        t->SetXWhereVuoto(vuoto);
        t->Open();
        return t;
    }
};

// The caller's side of a generation: the movement and balance tables, the accounting row and head,
// the document rows' query and the non-deductible VAT.
struct RichiestaAnalitica {
    // P points into this object, at the tables, the query and the dataset declared here, so it
    // must not be used once the object is gone.
    std::unique_ptr<TXClientTable> Teste, Righe, Saldi, RigoCont, TestaCont;
    TXQuery Documento;
    TXClientDataSet IvaInd;
    TParametriGenAnalitica P;
    QStringList Risultato;

    explicit RichiestaAnalitica(DittaAnalitica &d)
    {
        // The five tables are opened here, before their addresses are copied into P below.
        Teste = d.Tabella(QStringLiteral("MovAnaliticaT"), QStringLiteral("KMovComT"), QStringLiteral("KMovComT = -1"));
        Righe = d.Tabella(QStringLiteral("MovAnaliticaR"), QStringLiteral("KMovCom"), QStringLiteral("KMovCom = -1"));
        Saldi = d.Tabella(QStringLiteral("ContiCCRSaldi"), QStringLiteral("IdContoCCR;IdContoTp;IdConto;Esercizio;Mese"),
                          QStringLiteral("Esercizio = -1"));
        RigoCont = d.Tabella(QStringLiteral("MovContabili"), QStringLiteral("KMovCon"), QStringLiteral("KMovCon = -1"));
        TestaCont = d.Tabella(QStringLiteral("MovContabiliT"), QStringLiteral("KMovConT"), QStringLiteral("KMovConT = -1"));
        Documento.SetDatabase(&d.Db);
        Documento.UsaDizionario = false;
        // Delivers one row for each combination of centre, item, project and accrual dates: two
        // rows of 100 and 50 on AMM with the rest equal arrive as one of 150. MIN(rowid) keeps the
        // groups in the order in which their first rows were inserted, so results are predictable.
        // An empty :IdConto takes the rows of all accounts. Document type 11 is fixed in the text,
        // so rows stored with another type stay out. The parameters are left for the user of the
        // query to set.
        Documento.SetSQL(QStringLiteral(
            "SELECT IdContoCCR, IdVoceCR, IdCommessa, DataInizioComp, DataFineComp, SUM(Importo) AS Importo, "
            "SUM(ImportoScorporato) AS ImportoScorporato, SUM(ImportoIva) AS ImportoIva FROM RigheProva "
            "WHERE KTesta = :KFattForT AND TipoDocumento = 11 AND (IdConto = :IdConto OR :IdConto = '') AND "
            "FlClasse IN (:FlNormali, :FlOmaggioImp, :FlOmaggioIva) "
            "GROUP BY IdContoCCR, IdVoceCR, IdCommessa, DataInizioComp, DataFineComp ORDER BY MIN(rowid)"));
        IvaInd.SetDBConnection(&d.Db);
        IvaInd.UsaDizionario = false;
        // Takes every row of the table, with no condition on KTesta, so a test should insert only
        // the amounts meant for its own document. The dataset is not opened here.
        IvaInd.SetCommandText(QStringLiteral("SELECT * FROM IvaIndProva"));
        // A default request that fits the company's data; a test changes single fields of P before
        // using it. Type 11 and key 1 select the RigheProva rows inserted with KTesta 1, since 11
        // is also that table's default type.
        P.TipoDoc = 11;
        P.KTesta = 1;
        P.Anno = 2025;
        // ACQ has centre AMM and item SPESE in CausaliFattFor, whereas NUD has neither, so
        // switching to NUD gives the case without defaults.
        P.Causale = QStringLiteral("ACQ");
        P.Numero = 15;
        P.DataDoc = GiornoAn(2025, 3, 10);
        P.IdCausaleCont = QStringLiteral("FA");
        // The account with the three-way 33.33 split for 2025, hence the one that leaves a
        // remainder.
        P.IdConto = QStringLiteral("06010001");
        // From here on P receives addresses only, and ownership stays with the members.
        P.qDatiRighe = &Documento;
        P.TRigheCont = RigoCont.get();
        P.TTesteCont = TestaCont.get();
        P.cdsTotIvaInd = &IvaInd;
        P.FlDefinitiva = true;
        P.FlAvere = true;
        P.TRSSaldiCom = Saldi.get();
        P.TRSMovComm = Righe.get();
        P.TRSMovComT = Teste.get();
    }
    // The journal row the generation reads, in insert as the posting holds it.
    void RigoContabile(const QString &conto, double dare, double avere, int kMovCon = 900)
    {
        // Discards a row still pending from an earlier call, so the method can be repeated with
        // other amounts and the same key without leaving two rows.
        if (RigoCont->State() == dsInsert || RigoCont->State() == dsEdit)
            RigoCont->Cancel();
        RigoCont->Append();
        // The key is given by the caller and not drawn from a counter, so a test knows in advance
        // which KMovCon to look for in the analytic rows.
        RigoCont->FieldByName(QStringLiteral("KMovCon"))->SetAsInteger(kMovCon);
        RigoCont->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(2025);
        RigoCont->FieldByName(QStringLiteral("Protocollo"))->SetAsInteger(77);
        // Two days after the document date, so a test can see which of the two dates a generated
        // row has taken.
        RigoCont->FieldByName(QStringLiteral("DataMovimento"))->SetAsFloat(GiornoAn(2025, 3, 12));
        RigoCont->FieldByName(QStringLiteral("DataDocumento"))->SetAsFloat(GiornoAn(2025, 3, 10));
        RigoCont->FieldByName(QStringLiteral("EsercizioComp"))->SetAsInteger(2025);
        RigoCont->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("SC"));
        RigoCont->FieldByName(QStringLiteral("IdConto"))->SetAsString(conto);
        RigoCont->FieldByName(QStringLiteral("IdContropartitaTp"))->SetAsString(QStringLiteral("FO"));
        RigoCont->FieldByName(QStringLiteral("IdContropartita"))->SetAsString(QStringLiteral("00000009"));
        // The amounts are stored as passed, with no check that only one side is filled.
        RigoCont->FieldByName(QStringLiteral("Dare"))->SetAsFloat(dare);
        RigoCont->FieldByName(QStringLiteral("Avere"))->SetAsFloat(avere);
        // The accrual period covers January to June 2025, six months or 181 days, all inside one
        // fiscal year. The method ends without a Post, so the row stays in insert and is not in
        // the database.
        RigoCont->FieldByName(QStringLiteral("DataInizioComp"))->SetAsFloat(GiornoAn(2025, 1, 1));
        RigoCont->FieldByName(QStringLiteral("DataFineComp"))->SetAsFloat(GiornoAn(2025, 6, 30));
    }
};
