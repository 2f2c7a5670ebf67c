/*
 * Builds a SQLite company in a temporary folder from the schema resources and a script of sample
 * rows, and wraps it in a GoogleTest fixture. The constructor writes the file, opens the
 * connection, creates the stock module and the context, and then changes process-wide settings:
 * the current user, the production test and the number formats. The destructor puts these back so
 * that one test does not affect the next. Tests switch between bills and technical sheets with
 * Produzione and alter rows with Esegui, and both discard configuration already read.
 */
#pragma once
// A temporary company with bills of materials and technical sheets, the company context over it,
// the stock module on its connection and the expander installed as the start-up installs it.
//
// Bills (valid from 2020 on): PF (KDistintaB 1) holds the semi-finished SL1 (phase F1), C1 in its
// second unit CF (factor 2.5), the aggregate AG (phase F2), the variable C3 at quantity 0, C2 at
// quantity 0 (not variable, dropped), the scrap SCR and T10 (load type 10, with a bill of its own);
// SL1 (2) holds 3.333 of C2 with 10 % more at 2 decimals; AG (3) and T10 (4) one row each; SELF (5)
// contains itself; RIF (6) holds C1 and takes the rows of SL1's bill besides. From 1 March 2026,
// with production, PF is a technical sheet (10) with C1 and a placeholder its assignment replaces
// with 5 of C2.

#include "base/errori.h"
#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "projects/distinta/espandi_distinta.h"
#include "ui_scriptata.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Throws when the resource cannot be opened, so a missing schema is reported by name and does not
// surface later as a missing table.
inline QString LeggiSchemaDistinte(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Schema non trovato: ") + QLatin1String(nome));
    return QString::fromUtf8(f.readAll());
}

inline QString SchemaDistinte()
{
    QString s;
    // The newline after each file keeps a last line that is a comment from swallowing the first
    // statement of the next file.
    for (const char *nome : {"/schema/azienda.sql", "/schema/magazzino.sql", "/schema/cicli.sql", "/schema/distinte.sql",
                             "/schema/matricole.sql"})
        s += LeggiSchemaDistinte(nome) + QLatin1Char('\n');
    // The hundreds of a row's KDistintaD repeat its KDistintaB, so 201 belongs to bill 2 and 601
    // to bill 6. The activation date in the options is written day first, while the date columns
    // use year, month, day: both 01/03/2026 and 2026-03-01 mean 1 March. The sample tables that
    // use IF NOT EXISTS may already come from the schema files, but their inserted keys must not
    // be there yet.
    return s + QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS Varianti (IdVariante VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsVariante VARCHAR(50) NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS CLVFasi (IdFase VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsFase VARCHAR(50) NOT NULL DEFAULT '');
INSERT INTO Varianti VALUES ('ROSSO', 'Colore rosso');
INSERT INTO CLVFasi VALUES ('F1', 'Taglio'), ('F2', 'Montaggio');
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SPRB', '01', 'DataAttivazione=01/03/2026'),
('SDBA', '01', 'MaxLivello=10'),
('BMAG', '01', 'FlGesMagazzino=1');
INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, Progressivo, FlChiusura) VALUES
(2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 1, 0);
INSERT INTO Articoli (IdProdotto, DsProdotto, IdUm1, IdUm2, FattConv12, FlDistintaBase, FlTipoCarico, CostoStandard,
    Prezzo) VALUES
('PF', 'Prodotto finito', 'PZ', '', 1, 0, 0, 0, 100),
('SL1', 'Semilavorato', 'PZ', '', 1, 0, 0, 7, 0),
('AG', 'Aggregato', 'PZ', '', 1, 1, 0, 0, 0),
('C1', 'Componente in confezioni', 'PZ', 'CF', 2.5, 0, 0, 2, 0),
('C2', 'Componente', 'KG', '', 1, 0, 0, 1.5, 0),
('C3', 'Componente variabile', 'PZ', '', 1, 0, 0, 0, 0),
('SCR', 'Sfrido', 'KG', '', 1, 0, 0, 5, 0),
('T10', 'Conto lavoro', 'PZ', '', 1, 0, 10, 0, 0),
('SELF', 'Distinta ricorsiva', 'PZ', '', 1, 0, 0, 0, 0),
('RIF', 'Distinta riferita', 'PZ', '', 1, 0, 0, 0, 0);
INSERT INTO DistintaBase (KDistintaB, IdProdotto, IdVariante, DataInizio, DataFine, KDistintaRif) VALUES
(1, 'PF', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0),
(2, 'SL1', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0),
(3, 'AG', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0),
(4, 'T10', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0),
(5, 'SELF', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0),
(6, 'RIF', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 2);
INSERT INTO DistintaBaseD (KDistintaD, KDistintaB, NumOrdine, IdComponente, IdUm, Quantita, IdFase, FlCompVar,
    FlSfrido, PercConsAgg, TipoArrConsAgg, NumDecConsAgg, Descrizione, Note, FlTipoVal, IdListino, PercRicarico) VALUES
(101, 1, 10, 'SL1', 'PZ', 2, 'F1', 0, 0, 0, 0, 0, 'Semilavorato', 'Nota lunga che supera i trenta caratteri ammessi', 1, '', 0),
(102, 1, 20, 'C1', 'CF', 3, '', 0, 0, 0, 0, 0, '', '', 1, '', 0),
(103, 1, 30, 'AG', 'PZ', 1, 'F2', 0, 0, 0, 0, 0, '', '', 1, '', 0),
(104, 1, 40, 'C3', 'PZ', 0, '', 1, 0, 0, 0, 0, '', '', 1, '', 0),
(105, 1, 50, 'C2', 'KG', 0, '', 0, 0, 0, 0, 0, '', '', 1, '', 0),
(106, 1, 60, 'SCR', 'KG', 1, '', 0, 1, 0, 0, 0, '', '', 1, '', 0),
(107, 1, 70, 'T10', 'PZ', 1, '', 0, 0, 0, 0, 0, '', '', 1, '', 0),
(201, 2, 10, 'C2', 'KG', 3.333, '', 0, 0, 10, 0, 2, '', '', 1, '', 0),
(301, 3, 10, 'C2', 'KG', 1, '', 0, 0, 0, 0, 0, '', '', 1, '', 0),
(401, 4, 10, 'C1', 'PZ', 1, '', 0, 0, 0, 0, 0, '', '', 1, '', 0),
(501, 5, 10, 'SELF', 'PZ', 1, '', 0, 0, 0, 0, 0, '', '', 1, '', 0),
(601, 6, 5, 'C1', 'PZ', 1, '', 0, 0, 0, 0, 0, '', '', 1, '', 0);
INSERT INTO PRDSchedaTecnicaT (KSchedaTecT, DsScheda) VALUES (10, 'Scheda del prodotto finito');
INSERT INTO PRDArticoliSchedeT (KSchedaTecT, KArtSktT, IdProdotto, IdVariante, IdAlternativa, DataInizio, DataFine,
    FlAltPref) VALUES (10, 100, 'PF', '', 0, '2026-03-01 00:00:00', '2099-12-31 00:00:00', 1);
INSERT INTO PRDSchedaTecnicaD (KSchedaTecD, KSchedaTecT, NumOrdine, IdComponente, IdUm, Quantita, IdSegnaposto) VALUES
(1001, 10, 10, 'C1', 'CF', 2, ''), (1002, 10, 20, '', '', 1, 'SP1'), (1003, 10, 30, 'C3', 'PZ', 0, '');
INSERT INTO PRDArticoliSchedeTSP (KArtSktT, IdSegnaposto, IdComponente, IdUm, Quantita) VALUES (100, 'SP1', 'C2', 'KG', 5);
)");
}

// Members are destroyed in reverse order, so the declaration order matters: Proprietario goes
// before Db, and Db goes before Dir deletes the folder with the database file.
struct DittaDistinte : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    // Created without an owner, so the fixture frees it itself, explicitly in the destructor.
    std::unique_ptr<TDMIBase> Contesto;
    // Created with Proprietario as owner, so it must not be deleted here.
    TDMIBMag *Magazzino = nullptr;
    // The production test that was in force before the fixture; meaningful only once
    // TestSostituito is true.
    TTestModuloProduzione TestPrecedente;
    bool TestSostituito = false;
    // Filled and read back by position, so the list of formats in the constructor and the one in
    // the destructor must stay in the same order.
    QList<int> DecimaliPrecedenti;

    DittaDistinte()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // The file has to exist with its tables before Db opens it, and the modules created below
        // work on that open connection.
        CreaDatabaseSQLite(file, SchemaDistinte());
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
        InstallaEspandiDistintaBase();
        // Tests start with production off and so expand the bills, unless they ask for the sheets.
        // This first call also records the previous production test that the destructor restores.
        Produzione(false);
        for (TFormatoNumero f : {fnPrezzoIT, fnValoreIT, fnQuantita}) {
            DecimaliPrecedenti.append(Formati().GetDecimali(f));
            // The old number of decimals is saved on the line before being overwritten. Quantities
            // get three decimals, enough for the 3.333 in the sample rows, while prices and values
            // get two.
            Formati().SetDecimali(f, f == fnQuantita ? 3 : 2);
        }
    }
    ~DittaDistinte() override
    {
        int i = 0;
        for (TFormatoNumero f : {fnPrezzoIT, fnValoreIT, fnQuantita})
            Formati().SetDecimali(f, DecimaliPrecedenti.at(i++));
        ImpostaTestModuloProduzione(TestPrecedente);
        TXDistintaBaseConfig::Azzera();
        UtenteCorrente() = TUtenteCorrente();
        // Freed while Db and the stock module are still alive, since members are destroyed only
        // after this body.
        Contesto.reset();
    }
    // The production module on or off, read again by the expander.
    void Produzione(bool attiva)
    {
        // The flag is captured by value because the installed function outlives this call.
        TTestModuloProduzione t = ImpostaTestModuloProduzione([attiva] { return attiva; });
        // Only the first call returns the outside test. A later one returns the function installed
        // by the call before, and saving that would make the destructor restore the fixture's own
        // function.
        if (!TestSostituito)
            TestPrecedente = t;
        TestSostituito = true;
        TXDistintaBaseConfig::Azzera();
    }
    // Runs a script one statement at a time. The company configuration is then cleared, because
    // the script may have changed Configurazioni; the pointer is checked as it may be null.
    void Esegui(const QString &sql)
    {
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
};

// Takes year, month, day, so G(2026, 3, 1) is the day the technical sheet of PF comes into force.
inline TDateTime G(int a, int m, int g) { return EncodeDate(a, m, g); }
