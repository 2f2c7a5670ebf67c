/*
 * Creates a complete SQLite company in a temporary directory for each test and connects the
 * context and the rules module to it. The constructor writes the file from the script, opens the
 * connection under the name the context expects, and only then creates the module and the context,
 * since both work on an open database. Tests change data with Esegui, read it back as compact text
 * with Righe, and collect what the user would have seen with Messaggi or ErroreDi. The current
 * user is global state, set at the start and reset at the end. Derived fixtures extend the company
 * by running their own script after this constructor.
 */
#pragma once
// A temporary company for the base-registries rules: the embedded schema, the registry tables the
// rules read and copy with a few rows each, the company context over it (its lookups, settings and
// fixed codes) and the rules module on its connection. Messages and questions go to a scripted UI.

#include "registries/dmib_bas.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Joins the embedded company schema with the tables and rows added below. The embedded part has to
// come first, because the added text updates or fills tables it does not create, such as Nazioni,
// Configurazioni, Contatori, CausaliFattCli and DescrLingua. TipiRigo and TipiRigoCfg are created
// only if absent, so either part may define them. Several inserts, among them those for Mastri,
// Articoli and Contropartite, name no columns: a column added to one of those tables needs a value
// in each such row.
inline QString SchemaRegistri()
{
    // The script is looked up under the test resources folder, so it does not depend on the
    // directory the tests are started from.
    QFile f(PercorsoProva(ppRisorse, "/schema/azienda.sql"));
    // Throws rather than going on with an empty schema, which would fail later at the first UPDATE
    // with a far less clear message.
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Schema dell'azienda non trovato"));
    // The counterpart rows R1 to R8 cover every mix of master 0200 or blank, activity ING or
    // blank, and warehouse 3 or 0. Customer C1 has 0200 and ING, so with warehouse 3 it fits all
    // eight, and deleting rows shows which one is tried next. X1 to X4 each differ in one key and
    // must not be picked. Code C1 is both a customer and a supplier, so a search needs IdContoTp
    // too. Codes containing an apostrophe exercise quoting. Option lines start at the margin
    // because leading spaces would be stored in Opzioni.
    return QString::fromUtf8(f.readAll()) + QStringLiteral(R"(
UPDATE Nazioni SET IdIso = CodiceISO;
UPDATE Nazioni SET IdIso = 'it' WHERE IdNazione = 'SM';
INSERT INTO Nazioni (IdNazione, Descrizione, CodiceISO, FlCEE, IdIso) VALUES ('XX', 'Senza ISO', NULL, 0, '');
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
('BBAS', '01', 'FlGesSaldiCliFor=2
FlMostraStati=1'),
('BBAS', '03', 'IdNazioneDef=IT
IdRicavoForfait=0799001
IdCostoForfait=0699001
IdContoCCR=CCR-F
IdVoceCR=V-F
IdCommessa=J-F'),
('SBAS', '02', 'FlOrdiniC=1
FlDdtC=1
FlFattureC=1
FlScopertoC=1
FlOrdiniF=0
FlDdtF=0
FlFattureF=1
FlScopertoF=0'),
('BPRA', '01', 'FlCapoArea=1'),
('SOFC', '01', 'TipoRigoProdPN=5
TipoRigoProdPO=6');

CREATE TABLE Mastri (IdMastro VARCHAR(8) NOT NULL PRIMARY KEY, DsMastro VARCHAR(50) NOT NULL DEFAULT '',
    FlTipoMastro SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Mastri VALUES ('0200', 'Clienti Italia', 1), ('0210', 'Clienti estero', 2), ('0400', 'Fornitori', 5);
CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', IdMastro VARCHAR(8) NOT NULL DEFAULT '',
    IdAttivita VARCHAR(3) NOT NULL DEFAULT '', IdNazione VARCHAR(3) NOT NULL DEFAULT 'IT',
    IdIso VARCHAR(2) NOT NULL DEFAULT 'IT', PartitaIva VARCHAR(30) NOT NULL DEFAULT '',
    FlPrivato SMALLINT NOT NULL DEFAULT 0, FlEntePubblico SMALLINT NOT NULL DEFAULT 0,
    FlSoggettoRdA SMALLINT NOT NULL DEFAULT 0, FlRipartizione SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Clienti (IdConto, RagioneSociale, IdMastro, IdAttivita, PartitaIva, FlEntePubblico, FlSoggettoRdA,
    FlRipartizione) VALUES ('C1', 'Elettrica Rossi S.r.l.', '0200', 'ING', '01234567897', 1, 1, 0);
INSERT INTO Clienti (IdConto, RagioneSociale, IdMastro) VALUES ('C2', 'Bianchi Mario', '0200');
INSERT INTO Clienti (IdConto, RagioneSociale, IdMastro, IdNazione, IdIso) VALUES ('C3', 'Dupont SARL', '0210', 'FR', 'FR');
INSERT INTO Clienti (IdConto, RagioneSociale, IdMastro, IdNazione, IdIso, FlPrivato, FlRipartizione)
    VALUES ('C4', 'Condominio Verdi', '0210', 'IT', 'IT', 1, 1);
INSERT INTO Clienti (IdConto, RagioneSociale, IdMastro) VALUES ('D''Angelo', 'D''Angelo Impianti', 'XXXX');
CREATE TABLE Fornitori (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'FO', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', IdMastro VARCHAR(8) NOT NULL DEFAULT '',
    IdAttivita VARCHAR(3) NOT NULL DEFAULT '', IdNazione VARCHAR(3) NOT NULL DEFAULT 'IT',
    IdIso VARCHAR(2) NOT NULL DEFAULT 'IT', PartitaIva VARCHAR(30) NOT NULL DEFAULT '',
    FlPrivato SMALLINT NOT NULL DEFAULT 0, FlEntePubblico SMALLINT NOT NULL DEFAULT 0,
    FlPercepente SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Fornitori (IdConto, RagioneSociale, IdMastro, IdAttivita, PartitaIva, FlPercepente)
    VALUES ('F1', 'Studio Neri', '0400', 'IND', '09876543217', 1);
INSERT INTO Fornitori (IdConto, RagioneSociale, IdMastro) VALUES ('C1', 'Elettrica Rossi S.r.l.', '0400');
CREATE TABLE ClientiProvv (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CP', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', IdMastro VARCHAR(8) NOT NULL DEFAULT '',
    IdAttivita VARCHAR(3) NOT NULL DEFAULT '');
INSERT INTO ClientiProvv (IdConto, RagioneSociale, IdMastro, IdAttivita) VALUES ('P1', 'Prospetto', '', 'ING');

CREATE TABLE PianoConti (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(10) COLLATE NOCASE NOT NULL,
    RagioneSociale VARCHAR(80), IdStato SMALLINT NOT NULL DEFAULT 0, DataObsoleto DATETIME,
    IdContoAlter VARCHAR(10) NOT NULL DEFAULT '', IdContropartita VARCHAR(10) NOT NULL DEFAULT '',
    PRIMARY KEY (IdContoTp, IdConto));
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale, IdStato, IdContropartita) VALUES
('CL', 'C1', 'Elettrica Rossi S.r.l.', 0, '0701009'), ('FO', 'C1', 'Elettrica Rossi S.r.l.', 0, ''),
('CL', 'C2', 'Bianchi Mario', 9, ''), ('CL', 'C3', 'Dupont SARL', 10, ''), ('FO', 'F1', 'Studio Neri', 0, '0601001'),
('CL', 'D''Angelo', 'D''Angelo Impianti', 0, ''), ('SC', '0701001', 'Vendite', 0, '');
CREATE TABLE Conti (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'SC', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
    DsConto VARCHAR(50) NOT NULL DEFAULT '', IdStato SMALLINT NOT NULL DEFAULT 0, DataObsoleto DATETIME,
    IdContoAlter VARCHAR(8) NOT NULL DEFAULT '', PRIMARY KEY (IdContoTp, IdConto));
INSERT INTO Conti (IdConto, DsConto, IdStato, DataObsoleto, IdContoAlter) VALUES
('0701001', 'Vendite', 0, NULL, ''), ('0701002', 'Vendite obsolete', 10, '2026-01-31 00:00:00', '0701001'),
('0701003', 'Vendite sorvegliate', 3, NULL, ''), ('0701004', 'Vendite riservate', 6, NULL, ''),
('0701005', 'Vendite in chiusura', 8, NULL, '0701001'), ('0701006', 'Vendite stato ignoto', 11, NULL, ''),
('0701007', 'Vendite obsolete da sempre', 10, NULL, ''), ('0701009', 'Vendite Rossi', 0, NULL, ''),
('0799001', 'Ricavi forfettari', 0, NULL, ''), ('0601001', 'Acquisti', 0, NULL, ''),
('0604001', 'Tornitura', 0, NULL, ''), ('0699001', 'Costi forfettari', 0, NULL, ''), ('R1', 'Merci', 0, NULL, ''),
('S1', 'Resi', 0, NULL, '');
CREATE TABLE StatoConti (IdStato SMALLINT NOT NULL PRIMARY KEY, DsStato VARCHAR(50) NOT NULL DEFAULT '',
    Messaggio VARCHAR(100) NOT NULL DEFAULT '', FlContoAlter SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0);
INSERT INTO StatoConti (IdStato, DsStato, Messaggio, FlContoAlter) VALUES (0, 'Normale', '', 0),
(3, 'Fido superato', 'Fido superato: pagamento anticipato', 0), (6, 'Riservato', '', 0),
(8, 'In chiusura', 'Conto in chiusura', 1), (9, 'Bloccato', 'Conto bloccato', 0), (10, 'Obsoleto', 'Obsoleto', 1);

CREATE TABLE Contropartite (IdTipo VARCHAR(3) NOT NULL, IdMastro VARCHAR(8) NOT NULL DEFAULT '',
    IdAttivita VARCHAR(3) NOT NULL DEFAULT '', IdMagazzino INTEGER NOT NULL DEFAULT 0,
    IdConto VARCHAR(8) NOT NULL DEFAULT '', IdContoStorno VARCHAR(8) NOT NULL DEFAULT '',
    IdContoCCR VARCHAR(8) NOT NULL DEFAULT '', IdVoceCR VARCHAR(8) NOT NULL DEFAULT '',
    IdCommessa VARCHAR(10) NOT NULL DEFAULT '', PRIMARY KEY (IdTipo, IdMastro, IdAttivita, IdMagazzino));
INSERT INTO Contropartite VALUES ('MER', '0200', 'ING', 3, 'R1', 'S1', 'CCR1', 'V1', 'J1'),
('MER', '0200', '', 3, 'R2', 'S2', 'CCR2', 'V2', ''), ('MER', '0200', 'ING', 0, 'R3', 'S3', '', '', ''),
('MER', '0200', '', 0, 'R4', 'S4', '', '', ''), ('MER', '', 'ING', 3, 'R5', 'S5', '', '', ''),
('MER', '', 'ING', 0, 'R6', 'S6', '', '', ''), ('MER', '', '', 3, 'R7', 'S7', '', '', ''),
('MER', '', '', 0, 'R8', 'S8', '', '', ''),
('MER', '0400', '', 0, 'X1', '', '', '', ''), ('MER', '', 'IND', 0, 'X2', '', '', '', ''),
('MER', '', '', 5, 'X3', '', '', '', ''), ('SER', '', '', 0, 'X4', '', '', '', '');
CREATE TABLE ContiCosto (IdTipo VARCHAR(3) NOT NULL, IdMastro VARCHAR(8) NOT NULL DEFAULT '',
    IdAttivita VARCHAR(3) NOT NULL DEFAULT '', IdMagazzino INTEGER NOT NULL DEFAULT 0,
    IdConto VARCHAR(8) NOT NULL DEFAULT '', IdContoStorno VARCHAR(8) NOT NULL DEFAULT '',
    IdContoCCR VARCHAR(8) NOT NULL DEFAULT '', IdVoceCR VARCHAR(8) NOT NULL DEFAULT '',
    IdCommessa VARCHAR(10) NOT NULL DEFAULT '', PRIMARY KEY (IdTipo, IdMastro, IdAttivita, IdMagazzino));
INSERT INTO ContiCosto VALUES ('CON', '0400', 'IND', 0, 'K1', 'KS1', 'CCRK', 'VK', ''),
('CON', '', '', 0, 'K8', 'KS8', '', '', '');

INSERT INTO Contatori (Tabella, Contatore) VALUES ('Ordini', 41);
CREATE TABLE VociFisse (IdVoceFissa INTEGER NOT NULL PRIMARY KEY, DsVoceFissa VARCHAR(80) NOT NULL DEFAULT '');
INSERT INTO VociFisse VALUES (1, 'Fattura'), (2, 'Pagina');
CREATE TABLE VociFisseLingua (IdVoceFissa INTEGER NOT NULL, IdLingua SMALLINT NOT NULL,
    DsVoceFissa VARCHAR(80) NOT NULL DEFAULT '', PRIMARY KEY (IdVoceFissa, IdLingua));
INSERT INTO VociFisseLingua VALUES (1, 4, 'Invoice'), (3, 4, 'Orphan');
CREATE TABLE ProtContabili (Esercizio INTEGER NOT NULL PRIMARY KEY, DataStGiornale DATETIME,
    DataInizio DATETIME NOT NULL, DataFine DATETIME NOT NULL, NumeroMesi SMALLINT NOT NULL DEFAULT 12,
    EsercizioPrec INTEGER NOT NULL DEFAULT 0, EsercizioSucc INTEGER NOT NULL DEFAULT 0,
    FlChiusura SMALLINT NOT NULL DEFAULT 0, FlApertura SMALLINT NOT NULL DEFAULT 0,
    ProtStGiornale INTEGER NOT NULL DEFAULT 0);
INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine, FlChiusura) VALUES
(2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 1), (2025, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 0),
(2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 0);

CREATE TABLE IF NOT EXISTS TipiRigo (TipoRigo SMALLINT NOT NULL PRIMARY KEY, DsTipoRigo VARCHAR(40));
INSERT INTO TipiRigo VALUES (1, 'Prodotto'), (2, 'Descrizione'), (3, 'Spesa'), (5, 'Prodotto provvisorio'),
(6, 'Omaggio provvisorio');
CREATE TABLE IF NOT EXISTS TipiRigoCfg (FlTipoDocumento SMALLINT NOT NULL, IdCausale VARCHAR(4) NOT NULL DEFAULT '',
    TipoRigo SMALLINT NOT NULL, FlClasseRigo SMALLINT NOT NULL DEFAULT 0, FlStampa SMALLINT NOT NULL DEFAULT 1,
    FlEsportaOrd SMALLINT NOT NULL DEFAULT 0, FlEsportaBol SMALLINT NOT NULL DEFAULT 0,
    FlEsportaFat SMALLINT NOT NULL DEFAULT 0, FlEsportaPak SMALLINT NOT NULL DEFAULT 0,
    FlDistinta SMALLINT NOT NULL DEFAULT 0, FlProdotto SMALLINT NOT NULL DEFAULT 0,
    FlVociRecSpesa SMALLINT NOT NULL DEFAULT 0, FlQuantita SMALLINT NOT NULL DEFAULT 0,
    FlProvvigioni SMALLINT NOT NULL DEFAULT 0, FlEscludiImporto SMALLINT NOT NULL DEFAULT 0,
    BandaStampa SMALLINT NOT NULL DEFAULT 0, TipoRigoD SMALLINT NOT NULL DEFAULT 0, GestioneCampi TEXT,
    PRIMARY KEY (FlTipoDocumento, IdCausale, TipoRigo));
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlProdotto) VALUES
(1, 1, 0, 1), (1, 2, 2, 0), (1, 3, 0, 0), (4, 1, 0, 1), (4, 5, 0, 1), (4, 6, 1, 1), (21, 1, 0, 1);
INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento, IdConto, IdContoCCR, IdVoceCR, IdCommessa)
    VALUES ('FV', 'Fattura di vendita', 1, '0701001', 'CCR-C', 'V-C', 'J-C');
CREATE TABLE CLVCausaliFatture (IdCausale VARCHAR(3) NOT NULL PRIMARY KEY, FlTipoDocumento SMALLINT NOT NULL DEFAULT 21,
    IdConto VARCHAR(8) NOT NULL DEFAULT '');
CREATE TABLE ConfigContiCR (FlTipoDocumento SMALLINT NOT NULL, IdCausale VARCHAR(3) NOT NULL DEFAULT '',
    FlLivello01 SMALLINT NOT NULL DEFAULT 0, FlLivello02 SMALLINT NOT NULL DEFAULT 0,
    FlLivello03 SMALLINT NOT NULL DEFAULT 0, FlLivello04 SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (FlTipoDocumento, IdCausale));
CREATE TABLE CLVFasi (IdFase VARCHAR(8) NOT NULL PRIMARY KEY, DsFase VARCHAR(50) NOT NULL DEFAULT '',
    IdContoCosto VARCHAR(8) NOT NULL DEFAULT '');
INSERT INTO CLVFasi VALUES ('TOR', 'Tornitura', '0604001'), ('ZIN', 'Zincatura', '');
CREATE TABLE Articoli (IdProdotto VARCHAR(22) NOT NULL PRIMARY KEY, DsProdotto VARCHAR(100) NOT NULL DEFAULT '',
    IdContoCosto VARCHAR(8) NOT NULL DEFAULT '', IdContoRicavo VARCHAR(8) NOT NULL DEFAULT '');
INSERT INTO Articoli VALUES ('A1', 'Cavo', '0601001', '0701009'), ('A0', 'Senza conti', '', ''),
('A2', 'Cavo obsoleto', '', '0701002');
CREATE TABLE ArticoliProvv (IdProdotto VARCHAR(22) NOT NULL PRIMARY KEY, IdContoCosto VARCHAR(8) NOT NULL DEFAULT '',
    IdContoRicavo VARCHAR(8) NOT NULL DEFAULT '');
INSERT INTO ArticoliProvv VALUES ('PP1', '', '0701009');

CREATE TABLE TariffeDogana (IdTariffa VARCHAR(10) NOT NULL PRIMARY KEY, DsTariffa VARCHAR(80) NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0);
INSERT INTO TariffeDogana VALUES ('85444993', 'Conduttori elettrici', 0);
CREATE TABLE Agenti (IdAgente VARCHAR(3) NOT NULL PRIMARY KEY, DsAgente VARCHAR(50) NOT NULL DEFAULT '',
    FlTipoAgente SMALLINT NOT NULL DEFAULT 0, FlUtilizzo SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Agenti VALUES ('001', 'Colombo Alberto', 1, 0), ('011', 'Rinaldi Fabio', 2, 0);
INSERT INTO DescrLingua (Tabella, Codice, IdLingua, Descrizione) VALUES ('Pagamenti', 'RD', 4, 'Direct remittance'), ('Porti', 'D''A', 4, 'Quoted');
CREATE TABLE SaldiCliFor (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL,
    Fido DECIMAL(18,2) NOT NULL DEFAULT 0, MonteOrdini DECIMAL(18,2) NOT NULL DEFAULT 0,
    DaFatturare DECIMAL(18,2) NOT NULL DEFAULT 0, Fatturato DECIMAL(18,2) NOT NULL DEFAULT 0,
    Scoperto DECIMAL(18,2) NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto));

CREATE TABLE Contatti (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, Progressivo SMALLINT NOT NULL,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', EMail VARCHAR(50) NOT NULL DEFAULT '', DataCreazione DATETIME,
    DataObsoleto DATETIME, PRIMARY KEY (IdContoTp, IdConto, Progressivo));
CREATE TABLE Destinazioni (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdDestinazione SMALLINT NOT NULL,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', FlTipo SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0, DataCreazione DATETIME, DataObsoleto DATETIME,
    PRIMARY KEY (IdContoTp, IdConto, IdDestinazione));
CREATE TABLE IDMCliFor (IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0, FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    Nominativo VARCHAR(80) NOT NULL DEFAULT '', FlTipoInvio SMALLINT NOT NULL DEFAULT 0,
    Recapito VARCHAR(80) NOT NULL DEFAULT '', ElencoCC TEXT, IdTesto VARCHAR(8) NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0, FlRecapitoDefault SMALLINT NOT NULL DEFAULT 0,
    kPostIN INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento));
CREATE TABLE PAPrestazioniRicorrenti (KPrestazione INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) NOT NULL DEFAULT '',
    IdConto VARCHAR(8) NOT NULL DEFAULT '', NumOrdine SMALLINT NOT NULL DEFAULT 0,
    IdPrestazione VARCHAR(22) NOT NULL DEFAULT '', DsPrestazione VARCHAR(100) NOT NULL DEFAULT '',
    Quantita DECIMAL(18,3) NOT NULL DEFAULT 0, Prezzo DECIMAL(18,4) NOT NULL DEFAULT 0,
    FlPeriodicita SMALLINT NOT NULL DEFAULT 0, DataInizio DATETIME, DataObsolescenza DATETIME,
    KPrestazioneR INTEGER NOT NULL DEFAULT 0, KMovManodoperaR INTEGER NOT NULL DEFAULT 0, Note TEXT);
CREATE TABLE CLAMaterialiCliente (IdCliente VARCHAR(8) NOT NULL, IdProdotto VARCHAR(22) NOT NULL,
    IdVariante VARCHAR(10) NOT NULL DEFAULT '', FlUtilizzo SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdCliente, IdProdotto, IdVariante));
CREATE TABLE PRDMaterialiTerzista (IdFornitore VARCHAR(8) NOT NULL, IdProdotto VARCHAR(22) NOT NULL,
    IdVariante VARCHAR(10) NOT NULL DEFAULT '', FlUtilizzo SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdFornitore, IdProdotto, IdVariante));
CREATE TABLE CTM_Impegni (KImpegno INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) NOT NULL DEFAULT '',
    IdConto VARCHAR(8) NOT NULL DEFAULT '');
CREATE TABLE CTM_Opportunita (KOpportunita INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) NOT NULL DEFAULT '',
    IdConto VARCHAR(8) NOT NULL DEFAULT '');
CREATE TABLE CTM_Profilazione (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdProfilo VARCHAR(10) NOT NULL,
    PRIMARY KEY (IdContoTp, IdConto, IdProfilo));
CREATE TABLE CTM_ProfilazioneAss (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL,
    IdProfilo VARCHAR(10) NOT NULL, PRIMARY KEY (IdContoTp, IdConto, IdProfilo));
CREATE TABLE CTM_ProfilazioneCont (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL,
    IdProfilo VARCHAR(10) NOT NULL, PRIMARY KEY (IdContoTp, IdConto, IdProfilo));
)");
}

// The message of what the call raised; empty when it raised nothing.
inline QString ErroreDi(const std::function<void()> &f)
{
    // Turns an exception into text, so a test can compare the message directly and one check
    // covers both the raising and the wording.
    try {
        // An empty function object is also reported as text, since calling it throws
        // std::bad_function_call, which derives from std::exception.
        f();
    } catch (const std::exception &e) {
        // Caught by reference, so TestoEccezione receives the exception with its full type.
        // Anything not derived from std::exception passes through to the test framework.
        return TestoEccezione(e);
    }
    // Reached only when the call completed, so comparing with an empty string checks that nothing
    // was raised.
    return QString();
}

// Members are destroyed in reverse order of declaration, and the order here relies on that: the
// context goes first, then the owner object, then the connection, then the directory with the
// database file. Keep it when adding members that use the connection, and declare them after Db.
struct DittaRegistri : ::testing::Test {
    // Declared first, so it exists before anything that might show a message during setup and is
    // still there while the rest is torn down.
    UiScriptata Ui;
    // Removes its directory when destroyed. Being declared before Db, it goes after the
    // connection, so the file is no longer held open when it is deleted.
    QTemporaryDir Dir;
    TXDatabase Db;
    // Serves as owner for the module created in the constructor. It comes after Db, so what it
    // owns is destroyed while the connection still exists.
    QObject Proprietario;
    // Created with a null owner, so this pointer alone is responsible for deleting it, and the
    // destructor can choose the moment.
    std::unique_ptr<TDMIBase> Contesto;
    // A plain pointer to an object created with Proprietario as its owner, so it must not be
    // deleted through this member.
    TDMIBbas *Modulo = nullptr;

    // The steps build on each other: file, connection, module, context, fixed codes, then the
    // user. A derived constructor starts with all of this in place and must refresh whatever its
    // own script makes out of date.
    DittaRegistri()
    {
        // The directory is unique to this fixture, so tests running in parallel processes do not
        // share a company even though the file name is fixed.
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // The file is created and filled before Db is opened on it, so the connection finds the
        // complete schema from the start.
        CreaDatabaseSQLite(file, SchemaRegistri());
        // The company context's datasets find the company by this name.
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        // The type, the file and the dictionary folder are all set before Open, so the connection
        // is fully described when it is made.
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Modulo = InizializzaDMIBbas(&Proprietario);
        // The module is given the connection explicitly, while the context finds it by name.
        Modulo->SetDatabase(&Db);
        // Comes after Db has been named and opened, because the context's datasets look for the
        // company by that name.
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // Reads the fixed codes from the rows just created. Later changes to settings do not
        // repeat this by themselves, so Configura in the VAT fixture calls it again.
        Contesto->LeggiContiFissi(nullptr);
        InizializzaCacheTipiRigoDoc();
        // The user is process-wide, so each test starts from the same code, name and date whatever
        // ran before it.
        UtenteCorrente().Codice = 7;
        UtenteCorrente().Nome = QStringLiteral("Mario Rossi");
        // A fixed working date keeps date rules independent of the machine's clock. It lies in
        // 2026, a year with FlChiusura 0, and after 31 January 2026, the date on which account
        // 0701002 becomes obsolete. Moving it changes which of the dated rows apply.
        UtenteCorrente().Data = EncodeDate(2026, 3, 2);
    }
    // Runs for derived fixtures after their own destructor has finished, so their globals are
    // already restored here.
    ~DittaRegistri() override
    {
        // Assigning a fresh value clears every field, including any that a test set for itself,
        // such as the list of modules.
        UtenteCorrente() = TUtenteCorrente();
        // Deletes the context explicitly while every member of the fixture is still alive. Nothing
        // may use a reference obtained from LookupContesto after this point.
        Contesto.reset();
    }

    // The result of the search is dereferenced without a test, so the name must be one the context
    // knows. The reference belongs to the context and must not be kept beyond it.
    TXlkTable &LookupContesto(const char *nome) { return *Contesto->Lookup(QLatin1String(nome)); }

    // Changes the company and drops the settings held in memory. Lookups already open and the
    // fixed codes are not touched: after changing their tables a test must close the lookups or
    // call LeggiContiFissi, as DittaIva does.
    void Esegui(const QString &sql)
    {
        // Statements run one at a time in the order written, so one can rely on a table or row
        // made by an earlier one in the same text.
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
        // The settings are read again after a change.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    // Flattens a result into one string for a single comparison: columns are joined by commas and
    // rows by vertical bars. On the initial data, SELECT IdConto, IdMastro FROM Fornitori ORDER BY
    // IdConto gives C1,0400|F1,0400. Without ORDER BY the row order is up to SQLite, so a query
    // returning several rows should have one.
    QString Righe(const QString &sql)
    {
        QStringList r;
        // Goes straight through the connection, not through a lookup or dataset, so it shows what
        // is really stored in the tables and not what the context remembers.
        QSqlQuery q = Db.Esegui(sql);
        // A new query stands before its first row, so next is called before any value is read.
        // With no rows the loop is skipped and the result is an empty string.
        while (q.next()) {
            // Started afresh for each row, so columns do not run on from one row to the next. A
            // NULL becomes an empty string, just like a stored '', and a test that must tell them
            // apart has to ask for it in SQL.
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            // Values are not escaped, so text containing a comma or a vertical bar blurs the
            // column and row limits.
            r << c.join(QLatin1Char(','));
        }
        return r.join(QLatin1Char('|'));
    }
    // The messages shown since the last call, one per line.
    QString Messaggi()
    {
        QStringList r;
        // Keeps only the text of each message, in the order shown. A test that needs other details
        // must read Ui.Messaggi before calling this.
        for (const MessaggioRegistrato &m : Ui.Messaggi)
            r << m.testo;
        // Emptying the list is what limits the next call to new messages. A test can call Messaggi
        // once just to discard those from its preparation, then check only the step that follows.
        Ui.Messaggi.clear();
        // No messages gives an empty string. A message that itself contains a line break takes up
        // several lines, so counting lines does not always count messages.
        return r.join(QLatin1Char('\n'));
    }
};
