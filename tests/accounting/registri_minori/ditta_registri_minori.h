/*
 * Builds two SQLite databases in a temporary folder, the company's and the local one, and puts the
 * balance and courier modules to work on them. The constructor creates and fills the files, opens
 * the connections, hands them to the modules and then sets state shared by the whole process:
 * movement types, decimals and the current user's date. The destructor puts that state back or
 * clears it, so two of these companies should not live at the same time. Tests change data with
 * scripts, read rows back as text and look at the messages collected by the scripted interface.
 */
#pragma once
// A small company for the reclassified balance and the courier movements, on SQLite, with the
// program's own schema of those tables: a model of items (one out of use) with two decimals,
// quarterly periods of 2024 and 2025 and a yearly period, values, indices; carriers (one by post),
// transport types, payments (one cash on delivery), a carrier's tariffs with brackets 10, 20 and 50
// valid from two dates, the year's movement counter and the delivery notes' heads. The local work
// database has the print's work table.
#include "accounting/bilancio/dmib_abi.h"
#include "accounting/registri/dmib_cor.h"

#include "context/dmi_base.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>

// Reads the whole resource as UTF-8 text, so that several scripts can be joined into one before a
// database is created. The name starts with a slash, as in "/schema/locale.sql".
inline QString SchemaRisorsa(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// This script must run after the two schema scripts, because it fills tables they create; the
// tables it needs besides those it creates itself. Many values sit on a limit: head 2 weighs
// exactly 50 and fits the last bracket, head 5 weighs 50.001 and fits none, and head 6 is of 2024,
// a year without a movement counter. In the balance, CRESC for 25T1 divides the 1000 of 24T4 by
// 1250 and gives 0.8.
inline const char *DatiRegistriMinori = R"(
INSERT INTO RBModelli VALUES ('CEE', 'Conto economico', 2, 0), ('M0', 'Senza decimali', 0, 0);
INSERT INTO RBVoci (IdModello, IdVoce, DsVoce, NumOrdine, FlUtilizzo) VALUES
  ('CEE', 'RIC', 'Ricavi', 10, 0), ('CEE', 'COS', 'Costi', 20, 0), ('CEE', 'OLD', 'Voce dismessa', 30, 1),
  ('CEE', 'MOL', 'Margine', 40, 0), ('M0', 'RIC', 'Ricavi', 10, 0);
INSERT INTO RBPeriodi VALUES
  ('24T1', 'I trim. 2024', '2024-01-01 00:00:00', '2024-03-31 00:00:00', 1),
  ('24T2', 'II trim. 2024', '2024-04-01 00:00:00', '2024-06-30 00:00:00', 1),
  ('24T3', 'III trim. 2024', '2024-07-01 00:00:00', '2024-09-30 00:00:00', 1),
  ('24T4', 'IV trim. 2024', '2024-10-01 00:00:00', '2024-12-31 00:00:00', 1),
  ('25T1', 'I trim. 2025', '2025-01-01 00:00:00', '2025-03-31 00:00:00', 1),
  ('A2024', 'Anno 2024', '2024-01-01 00:00:00', '2024-12-31 00:00:00', 0),
  ('A2025', 'Anno 2025', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 0);
INSERT INTO RBValoriBil (IdModello, IdPeriodo, IdVoce, Saldo, SaldoRet, SaldoPre) VALUES
  ('CEE', '24T3', 'RIC', 800, 810, 700), ('CEE', '24T4', 'RIC', 1000, 1010, 900), ('CEE', '25T1', 'RIC', 1250, 1300, 1100),
  ('CEE', '25T1', 'COS', 500, 520, 450), ('CEE', 'A2024', 'RIC', 4000, 4100, 3900), ('CEE', 'A2025', 'RIC', 5000, 5100, 4800);
INSERT INTO RBIndici (IdModello, IdIndice, Formula) VALUES
  ('CEE', 'SOMMA', '[RIC]+[COS]'), ('CEE', 'CRESC', '[1#RIC]/[RIC]'), ('CEE', 'DUE', '[2#RIC]'),
  ('CEE', 'MEDIA', '([RIC]+[1#RIC]+[2#RIC])/@NP3'), ('CEE', 'DIV0', '[RIC]/([COS]-[COS])'),
  ('CEE', 'ROTTO', '[RIC]+*'), ('CEE', 'CHIUSA', ']x[RIC]'), ('CEE', 'APERTA', '[RIC][COS'),
  ('CEE', 'ZERO', '[0#RIC]+[x#COS]'), ('CEE', 'TIENI', '[RIC]+[0#COS]'),
  ('CEE', 'CONTA', '@@@'), ('CEE', 'CONTA9', '@NP9');

CREATE TABLE TipiTrasporto (IdTipoTrasporto SMALLINT NOT NULL PRIMARY KEY, DsTipoTrasporto VARCHAR(50),
  FlSpedizione SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE Pagamenti (IdPagamento VARCHAR(4) NOT NULL PRIMARY KEY, DsPagamento VARCHAR(40),
  IdTipoMovimento VARCHAR(3) NOT NULL DEFAULT '');
CREATE TABLE Spedizionieri (IdSpedizione VARCHAR(3) NOT NULL PRIMARY KEY, DsSpedizione VARCHAR(50),
  FlPosta SMALLINT NOT NULL DEFAULT 0);
INSERT INTO TipiTrasporto VALUES (1, 'Strada', 0), (4, 'Corriere', 1);
INSERT INTO Pagamenti VALUES ('RD', 'Rimessa diretta', 'RD'), ('CR', 'Contrassegno', 'CR');
INSERT INTO Spedizionieri VALUES ('BRT', 'Corriere', 0), ('PT', 'Poste', 1), ('O''K', 'Con apice', 0);
INSERT INTO TariffeSpedT (KTariffaSpedT, TipoOperatore, IdSpedizione, IdTariffa, DataValidita, PerContrassegno,
  ImpMinimoGar, ImpDirittoFisso) VALUES
  (1, 0, 'BRT', 'STD', '2024-01-01 00:00:00', 2, 25, 3),
  (2, 0, 'BRT', 'STD', '2025-01-01 00:00:00', 2, 25, 4),
  (3, 0, 'BRT', 'STD', '2026-01-01 00:00:00', 2, 25, 9),
  (4, 1, 'PT', 'STD', '2024-01-01 00:00:00', 1, 0, 1);
INSERT INTO TariffeSpedR VALUES (1, 10, 5, 1), (1, 20, 8, 1), (1, 50, 15, 2),
  (2, 10, 6, 1), (2, 20, 9, 1.5), (2, 50, 16, 2), (3, 10, 60, 0), (3, 20, 90, 0), (4, 30, 7, 0);
INSERT INTO ProtSpedizioni VALUES (2025, 40);
-- The delivery notes' heads as the documents hold them.
CREATE TABLE BolleCliTeste (KBolleCliT INTEGER NOT NULL PRIMARY KEY, Anno INTEGER, Serie INTEGER, Numero INTEGER,
  DataDocumento DATETIME, IdCliente VARCHAR(8), IdPagamento VARCHAR(4), IdDivisa VARCHAR(3) DEFAULT 'EUR',
  IdSpedizione1 VARCHAR(3) NOT NULL DEFAULT '', IdTariffa VARCHAR(3) NOT NULL DEFAULT '',
  IdTipoTrasporto SMALLINT NOT NULL DEFAULT 0, PesoLordo FLOAT, NumeroColli INTEGER NOT NULL DEFAULT 0,
  NumContrassegno VARCHAR(20) NOT NULL DEFAULT '');
INSERT INTO BolleCliTeste VALUES
  (1, 2025, 1, 7, '2025-03-10 00:00:00', '00000001', 'RD', 'EUR', 'BRT', 'STD', 4, 12.5, 3, ''),
  (2, 2025, 1, 8, '2025-03-10 00:00:00', '00000002', 'CR', 'EUR', 'BRT', 'STD', 4, 50, 1, 'C-18'),
  (3, 2025, 1, 9, '2025-03-10 00:00:00', '00000002', 'RD', 'EUR', '', 'STD', 4, 5, 1, ''),
  (4, 2025, 1, 10, '2025-03-10 00:00:00', '00000002', 'RD', 'EUR', 'BRT', 'STD', 1, 5, 1, ''),
  (5, 2025, 1, 11, '2025-03-10 00:00:00', '00000002', 'RD', 'EUR', 'BRT', 'STD', 4, 50.001, 1, ''),
  (6, 2024, 2, 1, '2024-06-10 00:00:00', '00000002', 'RD', 'EUR', 'BRT', 'STD', 4, 10, 1, ''),
  (7, 2025, 1, 12, '2025-03-10 00:00:00', '00000002', 'RD', 'EUR', 'O''K', 'S''T', 4, 1, 1, ''),
  (8, 2025, 1, 13, '2025-03-10 00:00:00', '00000002', 'RD', 'EUR', 'PT', 'STD', 4, 0, 1, '');

-- The print's selection as the balance print reads it: item, current (0) or reference (1) period.
CREATE TABLE SelezioneProva (Riga INTEGER NOT NULL PRIMARY KEY, IdModello VARCHAR(10), IdVoce VARCHAR(15),
  DsVoce VARCHAR(60), NumOrdine INTEGER, IdPeriodo VARCHAR(10), IndPer SMALLINT,
  Dare FLOAT, Avere FLOAT, Saldo FLOAT, DareRet FLOAT, AvereRet FLOAT, SaldoRet FLOAT,
  DarePre FLOAT, AverePre FLOAT, SaldoPre FLOAT);
)";

// The order of the members matters: they are destroyed from last to first, so both connections go
// before Dir, which removes the folder with their files.
struct DittaRegistriMinori {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    TXDatabase Locale;
    std::unique_ptr<TDMIBAbi> Abi;
    std::unique_ptr<TDMIBCor> Cor;
    // Read before the constructor's body runs, so it holds the setting found at the start and not
    // the 2 set later.
    int DecimaliPrima = Formati().GetDecimali(fnValoreIT);

    DittaRegistriMinori()
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // The file must exist with its tables and rows before Db is opened on it. The schemas come
        // first in the joined script, the data last.
        CreaDatabaseSQLite(file, SchemaRisorsa("/schema/bilancio_riclassificato.sql") +
                                     SchemaRisorsa("/schema/corrieri.sql") + QString::fromUtf8(DatiRegistriMinori));
        Db.SetDatabaseName(QStringLiteral("DittaRegistriMinori"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        const QString locale = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(locale, SchemaRisorsa("/schema/locale.sql"));
        Locale.SetDatabaseName(QStringLiteral("LocaleRegistriMinori"));
        // The local database is a SQLite file too, but it is declared with its own type,
        // tdbLocale.
        Locale.SetTipoDataBase(tdbLocale);
        Locale.Params().SetValues(QStringLiteral("Database"), locale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Open();
        // The modules are made only once both connections are open. The balance needs the two of
        // them, since it reads the company and writes the print's work table in the local
        // database; the courier module gets the company alone.
        Abi = std::make_unique<TDMIBAbi>();
        Abi->SetDatabase(&Db);
        Abi->SetDatabaseLocale(&Locale);
        Cor = std::make_unique<TDMIBCor>();
        Cor->SetDatabase(&Db);
        // The movement types of the payments as the login reads them.
        TipiMovScadenza().Clear();
        // These pairs cover the two values of IdTipoMovimento in Pagamenti. The list is shared, so
        // it is cleared first and holds nothing left by other tests.
        TipiMovScadenza().Add(QStringLiteral("RD=RD"));
        TipiMovScadenza().Add(QStringLiteral("CR=CR"));
        Formati().SetDecimali(fnValoreIT, 2);
        // A fixed working date keeps the results independent of the day the tests run. With 2025
        // as the working year, the index CONTA9 for an unknown period counts A2024 and A2025 and
        // gives 2.
        UtenteCorrente().Data = EncodeDate(2025, 5, 20);
    }
    // The modules go first, while the connections they point to are still open. The decimals
    // return to the value saved at the start, but the current user is reset to a default one, not
    // to the one found.
    ~DittaRegistriMinori()
    {
        Abi.reset();
        Cor.reset();
        TipiMovScadenza().Clear();
        Formati().SetDecimali(fnValoreIT, DecimaliPrima);
        UtenteCorrente() = TUtenteCorrente();
    }
    // Takes a script, so one call can hold several statements, such as a DELETE followed by an
    // INSERT.
    void Esegui(const QString &sql) { EseguiScriptSQL(Db, sql); }
    // Gives one string for each row, with the columns joined by a blank. An empty text and a NULL
    // both become nothing, so a row whose last column is empty ends with a blank. The rows keep
    // the order of the query, which needs an ORDER BY when more than one is expected. The database
    // is a parameter so that the local one can be read as well.
    static QStringList Righe(TXDatabase &db, const QString &sql)
    {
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
    // Copies the texts in the order they came and does not empty the list; a test that wants only
    // later messages must clear Ui.MessaggiPersonalizzati itself.
    QStringList Avvisi() const
    {
        QStringList t;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            t << m.testo;
        return t;
    }
    // Returns an open table that belongs to the caller and must be destroyed before this company,
    // whose connection it uses. The last parameter is a condition that no row meets, such as
    // "KMovCorrieri = -1"; Locate is still expected to find stored rows by key.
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
    // A query over the company, without the dictionary.
    std::unique_ptr<TXQuery> Query(const QString &sql)
    {
        auto q = std::make_unique<TXQuery>();
        q->SetDatabase(&Db);
        // Set before the SQL and the opening, so that columns made up in the query, such as 'CEE'
        // AS IdModello, are read without the dictionary.
        q->UsaDizionario = false;
        q->SetSQL(sql);
        q->Open();
        return q;
    }
};
