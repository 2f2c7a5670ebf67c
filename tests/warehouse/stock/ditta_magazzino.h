/*
 * Gives each test its own SQLite file, filled from two schema files and fixed rows, with the stock
 * module connected to it. The constructor writes the file, opens the connection, hands it to the
 * module, then creates the context and sets the active modules. Tests change data with Esegui,
 * read one value back with Valore and drain the shown messages with Messaggi. The active modules
 * and the unit flag are global state, so the destructor puts them back for the next test.
 */
#pragma once
// A temporary company for the stock module: the embedded schema with the warehouse's tables, the
// few registry rows the rules read, the company context over it (lookups, settings) and the module
// on its connection. Messages go to a scripted UI; the warehouse module is active unless a test
// takes it away.

#include "warehouse/stock/dmib_mag.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/client_table.h"
#include "data/script_sql.h"
#include "data/xdataset.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Throws with the file's name when it can't be opened, so a test stops here and not later on a
// missing table. Callers pass nome with its leading slash.
inline QString LeggiSchema(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Schema non trovato: ") + QLatin1String(nome));
    return QString::fromUtf8(f.readAll());
}

// Years: 2024 closed, 2025 and 2026 open; 2026 valued up to 31/03 and its journal printed up to
// 28/02; the product list with alternative, secondary and duplicated units; projects in each state.
inline QString SchemaMagazzino()
{
    // Both schemas come before the rows that fill their tables; the newline keeps one file's last
    // line apart from the next one's first.
    return LeggiSchema("/schema/azienda.sql") + QLatin1Char('\n') + LeggiSchema("/schema/magazzino.sql") +
           QStringLiteral(R"(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
('SBAS', '01', 'FlCtrlDetProd=1
GruppoBASE=BASE'),
('SLOT', '01', 'FlGesLotti=1
IdLottoBase=LBASE'),
('SVVA', '01', 'FlGesVarianti=1
IdVarianteBASE=VBASE');
INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, Progressivo, FlChiusura, DataValutazione, DataStGiornale)
VALUES (2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 310, 1, '2024-12-31 00:00:00', '2024-12-31 00:00:00'),
(2025, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 120, 0, NULL, NULL),
(2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 41, 0, '2026-03-31 00:00:00', '2026-02-28 00:00:00');
INSERT INTO CausaliMagaz (IdCausale, DsCausale) VALUES ('CA', 'Carico da acquisto'), ('SV', 'Scarico per vendita');
INSERT INTO CausaliFattCli (IdCausale, DsCausale, IdCausaleMaga) VALUES ('FV', 'Fattura di vendita', 'SV'),
('FS', 'Fattura di servizi', '');
INSERT INTO CausaliBolleCli (IdCausale, DsCausale, IdCausaleMaga) VALUES ('DT', 'Documento di trasporto', 'SV');
INSERT INTO UnitaMisura (IdUm, DsUm) VALUES ('PZ', 'Pezzi'), ('CF', 'Confezioni'), ('KG', 'Chilogrammi'),
('MT', 'Metri'), ('LT', 'Litri');
INSERT INTO Articoli (IdProdotto, DsProdotto, IdUm1, IdUmSec) VALUES
('VITE', 'Vite 4x20', 'PZ', 'KG'), ('CAVO', 'Cavo unipolare', 'MT', ''), ('O''NEIL', 'Raccordo O''Neil', 'PZ', ''),
('DOPPIO', 'Nastro con unità doppia', 'PZ', ''), ('SENZAUM', 'Prodotto senza unità', '', '');
INSERT INTO ArticoliUm (IdProdotto, NumOrdine, IdUm, FattConv) VALUES ('VITE', 2, 'CF', 12), ('CAVO', 2, 'KG', 0),
('DOPPIO', 2, 'CF', 10), ('DOPPIO', 3, 'PZ', 1), ('O''NEIL', 2, 'CF', NULL);
INSERT INTO ArticoliUmDoc (IdProdotto, FlAreaDocumento, FlTipoDocumento, IdUm) VALUES
('VITE', 0, 1, 'CF'), ('VITE', 1, -1, 'KG'), ('VITE', -1, -1, 'PZ'), ('VITE', 2, 16, ''), ('CAVO', -1, 7, 'KG');
CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', IdStato SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Clienti (IdConto, RagioneSociale, IdStato) VALUES ('C1', 'Rossi', 0), ('C2', 'Bianchi', 10), ('C3', 'Verdi', 3);
INSERT INTO Progetti (IdProgetto, DsProgetto, IdClienteTP, IdCliente, FlStato, DataFine) VALUES
('APERTO', 'Aperto', 'CL', 'C1', 0, NULL),
('CHIUSO', 'Chiuso a fine 2023', 'CL', 'C1', 1, '2023-12-31 00:00:00'),
('CHIUSOND', 'Chiuso senza data', 'CL', 'C1', 1, NULL),
('SOSPESO', 'Sospeso', 'CL', 'C1', 2, NULL),
('STRANO', 'Stato sconosciuto', 'CL', 'C1', 7, NULL),
('NULLO', 'Stato nullo', 'CL', 'C1', NULL, NULL),
('FORN', 'Di un fornitore', 'FO', 'F1', 0, NULL),
('O''NEIL', 'Progetto O''Neil', 'CL', 'C2', 0, NULL);
)");
}

// Member order matters: destruction runs backwards, so Proprietario, the owner given to the
// module, goes before Db, and Db before Dir, which removes the folder holding the database file.
struct DittaMagazzino : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    TDMIBMag *Modulo = nullptr;

    DittaMagazzino()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        CreaDatabaseSQLite(file, SchemaMagazzino());
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Modulo = CreaDataModule<TDMIBMag>(&Proprietario);
        Modulo->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // A test that replaces this list need not restore it, since the destructor does.
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    }
    ~DittaMagazzino() override
    {
        // FlGesUmPref is cleared although the constructor never sets it, so a test can turn it on
        // without leaking it into the next.
        UtenteCorrente() = TUtenteCorrente();
        ApplConfig.FlGesUmPref = false;
        Contesto.reset();
    }

    void Esegui(const QString &sql)
    {
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
        // The script may have written to Configurazioni, so settings already held are dropped;
        // there may be no ConfigDitta to clear.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    // First column of the first row, as text. No row and a NULL both give an empty string, so a
    // test can't tell them apart by this.
    QString Valore(const QString &sql)
    {
        QSqlQuery q = Db.Esegui(sql);
        return q.next() ? q.value(0).toString() : QString();
    }
    // The messages shown since the last call, one per line, each with its kind (A warning,
    // I information).
    QString Messaggi()
    {
        QStringList r;
        // Every kind other than Informazione gets the A prefix.
        for (const MessaggioRegistrato &m : Ui.Messaggi)
            r << (m.tipo == TTipoMessaggio::Informazione ? QStringLiteral("I:") : QStringLiteral("A:")) + m.testo;
        // Emptied so that the next call, often the next case of a loop, sees only its own
        // messages.
        Ui.Messaggi.clear();
        return r.join(QLatin1Char('\n'));
    }
};

// Takes year, month, day: G(2026, 3, 31) is 31/03/2026.
inline TDateTime G(int a, int m, int g) { return EncodeDate(a, m, g); }
