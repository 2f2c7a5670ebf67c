/*
 * Gives each work-cycle test a company of its own: a SQLite file in a temporary directory, filled
 * from the schema scripts and a fixed set of rows. The fixture's constructor prepares the
 * database, the stock module, the context and the current user, but no cycle module; a test gets
 * that from ConProduzione or SenzaProduzione, which go through Crea. The current user and
 * ConfigDitta are global, so Crea and the destructor rewrite the former, and Esegui empties the
 * latter after it changes data. The counts and codes the tests expect rest on the rows inserted
 * here.
 */
#pragma once
// A temporary company for the work-cycle module: the embedded schema with the warehouse's and the
// cycles' tables, the phase registry, a few articles, phases per article, technical sheets with two
// alternatives of P1 and a customer's preferences, two production orders and a subcontracting
// order. The module is made by Crea once the modules of the test are set (the reader's source is
// fixed then), beside the stock module it asks the stock check of.

#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/dmib_mag.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline QString LeggiSchemaCicli(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    // Throwing makes the fixture fail with the script's name; an empty string returned instead
    // would only show later, as missing tables.
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Schema non trovato: ") + QLatin1String(nome));
    return QString::fromUtf8(f.readAll());
}

// The schema scripts come first and the rows last, since the inserts need their tables. The
// newlines between the scripts keep the last line of one from running into the first of the next,
// which matters when a script ends with a comment.
inline QString SchemaCicli()
{
    // P1 without variant has six phases in CLVArticoliFasi, three of them to be dropped for
    // different reasons: OBS is registered with FlUtilizzo 1, NOREG is missing from CLVFasi,
    // RIGAOFF has FlUtilizzo 1 on its own row. Sheet 1 ends with 2024 and sheet 2 runs to 2099, so
    // a date in 2025 tells the two alternatives apart. Opzioni holds one setting a line, hence the
    // line breaks inside the quotes, and O''K is stored as O'K.
    return LeggiSchemaCicli("/schema/azienda.sql") + QLatin1Char('\n') + LeggiSchemaCicli("/schema/magazzino.sql") +
           QLatin1Char('\n') + LeggiSchemaCicli("/schema/cicli.sql") + QStringLiteral(R"(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
('SPRB', '01', 'DataAttivazione=01/01/2024
FlTipoValFP=4'),
('SPRB', '02', 'FlGesAlternative=1
FlTipoAltPref=1'),
('SPRB', '03', 'FlCheckGiacenzaVER=2
FlScartaPrestazioni=1'),
('SCLV', '01', 'FlCheckGiacenzaRIE=1');
CREATE TABLE IF NOT EXISTS CLVFasi (IdFase VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsFase VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '', FlFaseEsterna SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0, FlFaseCapacita SMALLINT NOT NULL DEFAULT 0);
INSERT INTO CLVFasi (IdFase, DsFase, FlFaseEsterna, FlUtilizzo, FlFaseCapacita) VALUES
('TOR', 'Tornitura', 0, 0, 0), ('VER', 'Verniciatura', 0, 0, 1), ('EST', 'Zincatura esterna', 1, 0, 0),
('OBS', 'Saldatura obsoleta', 0, 1, 0), ('O''K', 'Fase con apice', 0, 0, 0);
INSERT INTO Articoli (IdProdotto, DsProdotto, FlTipoValFP, FlTipoCarico) VALUES ('P1', 'Prodotto uno', 0, 0),
('P2', 'Prodotto due', 2, 9), ('SERV', 'Servizio', 0, 10), ('O''K', 'Con apice', 0, 0);
INSERT INTO Magazzini (IdMagazzino, FlTipoMagazzino) VALUES (1, 0), (2, 1);
CREATE TABLE IF NOT EXISTS PRDCalendariChiusure (IdCalendario VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Data DATETIME NOT NULL, FlTipo SMALLINT NOT NULL DEFAULT 0, Ore FLOAT NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS PRDMaterialiTerzista (IdFornitore VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL, IdVariante VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdFornitore, IdProdotto, IdVariante));
INSERT INTO PRDMaterialiTerzista (IdFornitore, IdProdotto, IdVariante) VALUES ('F1', 'P1', ''), ('F1', 'P2', 'V1');
INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, Progressivo, FlChiusura) VALUES
(2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 0, 1),
(2025, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 0, 0),
(2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 0, 0);

INSERT INTO CLVArticoliFasi (IdProdotto, IdVariante, NumSequenza, IdFase, IdUm, Quantita, Costo, IdFasePrec, IdFaseSucc,
    FlControllaFase, FlTipoValFP, FlUtilizzo) VALUES
('P1', '', 10, 'TOR', 'PZ', 1, 2.5, '', 'VER', 0, 0, 0),
('P1', '', 20, 'VER', 'PZ', 1, 1.5, 'TOR', 'EST', 1, 3, 0),
('P1', '', 30, 'EST', 'PZ', 1, 4, 'VER', '', 1, 0, 0),
('P1', '', 40, 'OBS', 'PZ', 1, 0, 'EST', '', 1, 0, 0),
('P1', '', 50, 'NOREG', 'PZ', 1, 0, '', '', 0, 0, 0),
('P1', '', 60, 'RIGAOFF', 'PZ', 1, 0, '', '', 0, 0, 1),
('P1', 'V1', 10, 'TOR', 'PZ', 1, 2.5, '', '', 0, 0, 0);

INSERT INTO PRDSchedaTecnicaT (KSchedaTecT, DsScheda, IdCiclo) VALUES (1, 'Uno', 'C1'), (2, 'Due', 'C2'), (3, 'Tre', 'C3');
INSERT INTO PRDArticoliSchedeT (KSchedaTecT, IdProdotto, IdVariante, IdAlternativa, IdCostoProd, DataInizio, DataFine,
    FlAltPref) VALUES
(1, 'P1', '', 1, 'CP1', '2024-01-01 00:00:00', '2024-12-31 00:00:00', 1),
(2, 'P1', '', 2, 'CP2', '2024-01-01 00:00:00', '2099-12-31 00:00:00', 0),
(3, 'P2', '', 0, '', '2024-01-01 00:00:00', '2099-12-31 00:00:00', 1);
INSERT INTO PRDCicliFasi (IdCiclo, NumSequenza, IdFase, IdUm, Quantita, Costo, IdFasePrec, IdFaseSucc, FlFaseEsterna)
VALUES
('C1', 10, 'TOR', 'PZ', 1, 3, '', 'VER', 0), ('C1', 20, 'VER', 'PZ', 1, 2, 'TOR', 'EST', 0),
('C1', 30, 'EST', 'PZ', 1, 5, 'VER', 'OBS', 1), ('C1', 40, 'OBS', 'PZ', 1, 0, 'EST', '', 0),
('C1', 50, 'NOREG', 'PZ', 1, 0, '', '', 0),
('C2', 10, 'VER', 'PZ', 1, 2, '', 'EST', 0), ('C2', 20, 'EST', 'PZ', 1, 5, 'VER', '', 1),
('C3', 10, 'TOR', 'PZ', 1, 1, '', '', 0);
INSERT INTO PRDAltClienti (IdCliente, IdProdotto, IdVariante, DataInizio, IdAlternativa) VALUES
('C1', 'P1', '', '2024-01-01 00:00:00', 2), ('C1', 'P1', '', '2024-06-01 00:00:00', 1),
('C1', 'P1', '', '2030-01-01 00:00:00', 2);
INSERT INTO DistintaBase (KDistintaB, IdProdotto, IdVariante, IdScheda, IdCostoProd, DataInizio, DataFine) VALUES
(7, 'P1', '', 'SCH1', 'CPB', '2024-01-01 00:00:00', '2024-12-31 00:00:00');

INSERT INTO PRDODP (KODP, IdProdotto, Quantita) VALUES (1, 'P1', 5), (2, 'P2', 1);
INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, IdFase) VALUES (11, 1, 1, 'TOR'), (12, 1, 2, 'VER'), (13, 1, 3, 'EST'),
(21, 2, 1, 'TOR');
INSERT INTO CLVRichiesteLav (KRicLav, KOrdTR, FlTipoDoc, KRigoDoc) VALUES (1, 100, 32, 12), (2, 101, 5, 99);
INSERT INTO CLVOrdiniRighe (KOrdTR, KRicLav, IdAlternativa) VALUES (100, 1, 2), (101, 2, 0);
INSERT INTO CLVOrdiniDet (KOrdTD, KOrdTR) VALUES (500, 100), (501, 101);
INSERT INTO PRDODLComponenti (KODLC, KODL, IdComponente, IdVarianteComp, IdFase, FlMaterialeDaCliente, FlSfrido,
    FlMaterialeDaTerzista) VALUES
(1, 12, 'P2', '', '', 1, 0, 0), (2, 12, 'P2', 'V1', '', 0, 0, 0), (3, 12, 'P1', '', 'TOR', 0, 0, 0),
(4, 12, 'SERV', '', '', 0, 1, 0);
)");
}

// Members are destroyed in reverse order, and the order counts: Proprietario, the owner given to
// the stock module, goes before Db, and Db goes before Dir, which deletes the directory with the
// database file.
struct DittaCicli : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    TDMIBMag *Magazzino = nullptr;
    // Stays null after construction, until a test calls Crea.
    std::unique_ptr<TDMIBClv> Modulo;

    DittaCicli()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // Written before Db is pointed at it, so that Open finds tables and rows already there.
        CreaDatabaseSQLite(file, SchemaCicli());
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // A fixed date keeps the results independent of the day the tests run; it falls in the
        // 2026 row of ProtMagazzino.
        UtenteCorrente().Data = EncodeDate(2026, 5, 4);
    }
    ~DittaCicli() override
    {
        // The module goes first, while the context, the stock module and the database still live.
        // The user returns to its default because it outlives the fixture, and the next test would
        // inherit the module list and the date.
        Modulo.reset();
        UtenteCorrente() = TUtenteCorrente();
        Contesto.reset();
    }

    // The module with those modules active (production fixed from them).
    TDMIBClv *Crea(const QStringList &moduli)
    {
        // Without this the new module would be built while the old one still lives, and the old
        // one would be destroyed last; ServiziCicli and DMIBClv are expected to turn null when a
        // module dies.
        Modulo.reset();
        UtenteCorrente().Moduli = TStringList(moduli);
        Modulo.reset(CreaDataModule<TDMIBClv>(nullptr));
        Modulo->SetDatabase(&Db);
        // Only lent: the fixture keeps ownership, and the pointer dies at the next Crea.
        return Modulo.get();
    }
    TDMIBClv *ConProduzione() { return Crea({QStringLiteral("BBAS"), QStringLiteral("SPRB")}); }
    TDMIBClv *SenzaProduzione() { return Crea({QStringLiteral("BBAS"), QStringLiteral("SCLV")}); }

    void Esegui(const QString &sql)
    {
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
        // The settings already read would hide a change made to Configurazioni by the script; the
        // pointer may be null, hence the test.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    QString Valore(const QString &sql)
    {
        // First column of the first row. No row and a NULL value both give an empty string, so a
        // caller cannot tell them apart.
        QSqlQuery q = Db.Esegui(sql);
        return q.next() ? q.value(0).toString() : QString();
    }
    // The messages since the last call, one a line, each with its kind (A warning, I information,
    // D question).
    QString Messaggi()
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << (m.tipo == TTipoMessaggio::Informazione ? QStringLiteral("I:")
                  : m.tipo == TTipoMessaggio::Conferma   ? QStringLiteral("D:")
                                                         : QStringLiteral("A:")) +
                     m.testo;
        // Emptied here so that each check sees only what was said after the previous one.
        Ui.MessaggiPersonalizzati.clear();
        return r.join(QLatin1Char('\n'));
    }
};

// Year, month, day: GC(2024, 3, 1) is 1 March 2024.
inline TDateTime GC(int a, int m, int g) { return EncodeDate(a, m, g); }
