/*
 * Builds on the base-registries fixture by running a second SQL script over its company and then
 * refreshing what the context had read before that script. The base constructor has to finish
 * first, because it creates and opens the database that the script alters. Tests then change
 * settings through Configura, which goes through Esegui so that the settings are dropped and read
 * again, and take editable rows from Apri, whose query stays tied to the fixture's connection. As
 * gtest constructs a new fixture for each test, changes to the company's tables do not carry over
 * to the next one.
 */
#pragma once
// The registries' test company with what the VAT, exemption, OSS and intent-letter rules read:
// VAT codes, nations of the EU and outside it, private customers of other EU countries, the
// countries' VAT codes, split-payment periods, intent letters and the documents that use them.

#include "ditta_registri.h"

#include "context/config/config_bbas05.h"
#include "context/record_condivisi.h"
#include "data/campi.h"
#include "data/query.h"

// Statement order matters: the existing articles get IdIva '22' before AZ and AX are inserted, so
// those two keep Z0 and QQ, and nothing here adds QQ to AliquoteIVA. SQLite accepts a NOT NULL
// column in ALTER TABLE only with a non-null default, hence the defaults. The rows come in
// contrasting sets: PFR, a French customer, has destinations in IT, DE and CH, one with a blank
// nation and a second DE one with FlUtilizzo 1. For nation FR and code 22, the row with a blank
// tariff gives FR, while the one for tariff 49019900 gives FRT.
inline const char *SchemaIva = R"(
UPDATE Nazioni SET FlMembroCEE = FlCEE;
INSERT INTO Nazioni (IdNazione, Descrizione, CodiceISO, FlCEE, IdIso, FlMembroCEE, FlUtilizzo)
    VALUES ('BE', 'Belgio', 'BE', 1, 'BE', 1, 1);
INSERT INTO AliquoteIVA (IdIva, Aliquota, IdIvaOmaggioImp, IdIvaOmaggioImpIva, FlUtilizzo, FlTipoEsportazione,
    FlTipoPlafond, FlLiquidazione) VALUES
('22', 22, '22O', '', 0, 0, 0, 0), ('10', 10, '', '10X', 0, 0, 0, 0), ('4', 4, '', '', 0, 0, 0, 0),
('N8', 0, '', '', 0, 1, 0, 0), ('N41', 0, '', '', 0, 2, 0, 0), ('NP', 0, '', '', 0, 0, 1, 0),
('Z0', 0, '', '', 0, 0, 0, 0), ('OB', 22, '', '', 1, 0, 0, 0), ('L2', 10, '', '', 0, 0, 0, 2),
('FR', 20, '', '', 0, 0, 0, 0), ('FRT', 5.5, '', '', 0, 0, 0, 0), ('DE', 19, '', '', 0, 0, 0, 0),
('X8', 0, '', '', 0, 0, 0, 0);
ALTER TABLE Articoli ADD COLUMN IdIva VARCHAR(3) NOT NULL DEFAULT '';
ALTER TABLE Articoli ADD COLUMN FlEsclAgIva SMALLINT NOT NULL DEFAULT 0;
UPDATE Articoli SET IdIva = '22';
UPDATE Articoli SET FlEsclAgIva = 1 WHERE IdProdotto = 'A0';
INSERT INTO Articoli (IdProdotto, DsProdotto, IdIva) VALUES ('AZ', 'Libro', 'Z0'), ('AX', 'Codice ignoto', 'QQ');
INSERT INTO TipiRigo VALUES (7, 'Omaggio'), (8, 'Sconto merce'), (9, 'Omaggio con rivalsa'), (10, 'Omaggio causale');
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo) VALUES (1, 7, 1), (1, 8, 4), (1, 9, 5);
INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo) VALUES (1, 'FV', 10, 1);

ALTER TABLE Clienti ADD COLUMN IdEsenzione VARCHAR(3) NOT NULL DEFAULT '';
ALTER TABLE Fornitori ADD COLUMN IdEsenzione VARCHAR(3) NOT NULL DEFAULT '';
ALTER TABLE Destinazioni ADD COLUMN IdEsenzione VARCHAR(3) NOT NULL DEFAULT '';
ALTER TABLE Destinazioni ADD COLUMN IdNazione VARCHAR(3) NOT NULL DEFAULT '';
ALTER TABLE PianoConti ADD COLUMN DataInizioIntento DATETIME;
ALTER TABLE PianoConti ADD COLUMN DataScadIntento DATETIME;
ALTER TABLE PianoConti ADD COLUMN DataRevIntento DATETIME;
UPDATE Clienti SET IdEsenzione = 'N8' WHERE IdConto IN ('C1', 'C2');
UPDATE Clienti SET IdEsenzione = 'N41' WHERE IdConto = 'C3';
UPDATE Fornitori SET IdEsenzione = 'NP' WHERE IdConto = 'F1';
INSERT INTO Clienti (IdConto, RagioneSociale, IdMastro, IdNazione, IdIso, FlPrivato) VALUES
('PFR', 'Martin Paul', '0210', 'FR', 'FR', 1), ('PBE', 'Peeters Jan', '0210', 'BE', 'BE', 1),
('PCH', 'Keller Hans', '0210', 'CH', 'CH', 1);
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale, IdNazione, IdEsenzione, FlUtilizzo) VALUES
('CL', 'PFR', 1, 'Casa al mare', 'IT', '', 0), ('CL', 'PFR', 2, 'Ufficio Berlino', 'DE', '', 0),
('CL', 'PFR', 3, 'Senza nazione', '', '', 0), ('CL', 'PFR', 4, 'Chalet', 'CH', '', 0),
('CL', 'PFR', 5, 'Dismessa', 'DE', '', 1), ('CL', 'C2', 1, 'Deposito', 'IT', 'N41', 0),
('CL', 'C2', 2, 'Magazzino', 'IT', 'N8', 0),
('CL', 'C1', 1, 'Cantiere', 'IT', 'N8', 0);
CREATE TABLE CodiciIvaNazione (IdNazione VARCHAR(3) NOT NULL, IdIva VARCHAR(3) NOT NULL, IdTariffa VARCHAR(8) NOT NULL DEFAULT '',
    FlTipoRegime SMALLINT NOT NULL, IdIvaNazione VARCHAR(3) NOT NULL, DataInizio DATETIME NOT NULL, DataFine DATETIME NOT NULL);
INSERT INTO CodiciIvaNazione VALUES ('FR', '22', '', 1, 'FR', '2021-07-01 00:00:00', '2100-12-31 00:00:00'),
('FR', '22', '49019900', 1, 'FRT', '2021-07-01 00:00:00', '2100-12-31 00:00:00'),
('DE', '22', '', 2, 'DE', '2021-07-01 00:00:00', '2100-12-31 00:00:00');
CREATE TABLE CfgContiSplitPayment (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL,
    DataInizio DATETIME NOT NULL, DataFine DATETIME NOT NULL);
INSERT INTO CfgContiSplitPayment VALUES ('CL', 'C1', '2025-01-01 00:00:00', '2026-06-30 00:00:00');
CREATE TABLE CausaliContabCF (IdCausale VARCHAR(4) NOT NULL, NomeCampo VARCHAR(40) NOT NULL,
    ValoreCampo VARCHAR(20) NOT NULL DEFAULT '', PRIMARY KEY (IdCausale, NomeCampo));
INSERT INTO CausaliContabCF VALUES ('VOSS', 'IdIvaVenditeOSS', '2205');
INSERT INTO CausaliFattFor (IdCausale, DsCausale, FlTipoDocumento, IdIva) VALUES ('FA', 'Acquisti', 11, ''),
('FP', 'Acquisti in plafond', 11, 'NP');
CREATE TABLE CausaliFattAut (IdCausale VARCHAR(3) NOT NULL PRIMARY KEY, FlTipoDocumento SMALLINT NOT NULL DEFAULT 13,
    IdIva VARCHAR(3) NOT NULL DEFAULT '');
INSERT INTO CausaliFattAut VALUES ('AU', 13, 'X8');
ALTER TABLE CLVCausaliFatture ADD COLUMN IdIva VARCHAR(3) NOT NULL DEFAULT '';
INSERT INTO CLVCausaliFatture (IdCausale, FlTipoDocumento, IdIva) VALUES ('CLV', 21, 'L2');

CREATE TABLE LettereIntento (KLettera INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) NOT NULL,
    IdConto VARCHAR(8) NOT NULL, IdDogana VARCHAR(8) NOT NULL DEFAULT '', Anno INTEGER NOT NULL,
    NumLettIntento INTEGER NOT NULL DEFAULT 0, DataLettIntento DATETIME, DataProtIntento DATETIME,
    FlTipoOperazione SMALLINT NOT NULL DEFAULT 1, Importo DECIMAL(18,2), DataInizioIntento DATETIME,
    DataScadIntento DATETIME, DataRevIntento DATETIME, IdEsenzione VARCHAR(3) NOT NULL DEFAULT '');
CREATE TABLE LettereIntentoDoc (KLettera INTEGER NOT NULL, FlTipoDocumento SMALLINT NOT NULL, KTestaDoc INTEGER NOT NULL,
    Importo DECIMAL(18,2) NOT NULL DEFAULT 0, PRIMARY KEY (KLettera, FlTipoDocumento, KTestaDoc));

INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento, FlProforma) VALUES ('PF', 'Proforma', 1, 1),
('PA', 'Parcella', 101, 0);
ALTER TABLE FattureCliTeste ADD COLUMN KLettera INTEGER NOT NULL DEFAULT 0;
INSERT INTO CausaliOrdCli (IdCausale, DsCausale, FlTipoDocumento, FlTipoEvasione, FlScorporo, FlAperto) VALUES
('OQ', 'Ordine a quantita', 2, 0, 1, 1), ('OV', 'Ordine a valore', 2, 1, 1, 1), ('OI', 'Ordine con IVA', 2, 0, 0, 1),
('OC', 'Ordine chiuso', 2, 0, 1, 0);
INSERT INTO CausaliOrdFor (IdCausale, DsCausale, FlTipoDocumento, FlTipoEvasione) VALUES ('OFQ', 'Ordine', 12, 0),
('OFV', 'Ordine a valore', 12, 1);
CREATE TABLE FattureAutTeste (KFattAutT INTEGER NOT NULL PRIMARY KEY, IdCausale VARCHAR(3) NOT NULL DEFAULT '',
    FlContab SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE FattureAutTot (KFattAutT INTEGER NOT NULL, TipoRecord VARCHAR(3) NOT NULL, Progressivo INTEGER NOT NULL,
    Codice VARCHAR(8) NOT NULL DEFAULT '', Controvalore1 DECIMAL(18,2) NOT NULL DEFAULT 0);
CREATE TABLE CLVFattureTeste (KFattureTT INTEGER NOT NULL PRIMARY KEY, IdCausale VARCHAR(3) NOT NULL DEFAULT '',
    FlContab SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE MovIvaT (KRegivaT INTEGER NOT NULL PRIMARY KEY, FlTipoDocumento SMALLINT NOT NULL DEFAULT 1);
CREATE VIEW vTipiDocumentoFatture AS SELECT 1 AS FlTipoDocumento UNION ALL SELECT 3 UNION ALL SELECT 11
    UNION ALL SELECT 13 UNION ALL SELECT 21 UNION ALL SELECT 101;
CREATE VIEW vTipiDocumentoContab AS SELECT 1 AS FlTipoDocumento UNION ALL SELECT 11;
)";

// The field's text on the current row; empty when the dataset lacks it.
inline QString CampoTesto(TDataSet *ds, const char *campo)
{
    // A null dataset takes the same path as a missing field, so callers may pass the result of a
    // failed search. The price is that neither case can be told from a field whose text is empty.
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f ? f->AsString() : QString();
}

// Tests that need the VAT tables derive from this. It adds no data members, so teardown is left
// wholly to the base destructor.
struct DittaIva : DittaRegistri {
    DittaIva()
    {
        // Esegui splits the script and runs the statements in order, so later rows can use columns
        // added a few lines earlier. It clears the settings but leaves the lookups and fixed codes
        // alone, which is why the steps below are needed.
        Esegui(QString::fromUtf8(SchemaIva));
        // The lookups and the fixed codes are read again over the new columns.
        for (const char *nome : {"lkAliquoteIva", "lkArticoli", "lkClienti", "lkFornitori", "lkDestinazioni",
                                 "lkPianoConti", "lkCausFattFor", "lkCausFattAut", "lkCLVCausaliFatture"})
            LookupContesto(nome).Close();
        // The base constructor already made this call, but before the script ran. It is repeated
        // last, once the lookups holding the old columns have been closed.
        Contesto->LeggiContiFissi(nullptr);
    }

    // Letters without their history: the suite's own correction of the settings keeps the history
    // always on, so a company that works without it replaces that class with the plain one.
    void SenzaStorico()
    {
        // ConfigDitta is used without the null test that Esegui makes, so it must already be set
        // when this is called.
        ConfigDitta->RegistraClasse(QStringLiteral("BBAS"), QStringLiteral("05"),
                                    TXKP7CustomConfigClass::Di<TXKP7ConfigBBAS05>());
        // Follows the registration on purpose: Configura ends up clearing the settings, so the
        // BBAS 05 row is next read with the plain class in place.
        Configura("BBAS", "05", QStringLiteral("FlStoricoLettIntento=0"));
    }

    // A client dataset over the company's rows, editable in memory (nothing is written back).
    std::unique_ptr<TXQuery> Apri(const QString &sql)
    {
        // Ownership passes to the caller, and every call returns a separate query with its own
        // rows and cursor.
        auto q = std::make_unique<TXQuery>();
        q->UsaDizionario = false;
        // The query is given the address of the fixture's own connection, so it must not outlive
        // the test that opened it.
        q->SetDatabase(&Db);
        q->SetSQL(sql);
        // Set before Open, so the dataset is already editable when the caller receives it.
        q->SetReadOnly(false);
        q->Open();
        return q;
    }

    // Replaces (or adds) a settings row of the company.
    void Configura(const char *modulo, const char *numero, const QString &opzioni)
    {
        // Deleting first lets the same code serve for a new row and an existing one. The whole
        // Opzioni text is replaced, not merged: setting BBAS 03 to one option drops
        // IdNazioneDef=IT and the others stored there. The three values are substituted in a
        // single arg call, so a %1 inside the options is left as it is. They are pasted between
        // SQL quotes, so an apostrophe in them must be doubled by the caller.
        Esegui(QStringLiteral(
                   "DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '%2';\n"
                   "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '%2', '%3');")
                   .arg(QLatin1String(modulo), QLatin1String(numero), opzioni));
        // Esegui drops the settings only. The context reads its fixed codes in a separate step, so
        // they are refreshed here to follow the new row.
        Contesto->LeggiContiFissi(nullptr);
    }
};
