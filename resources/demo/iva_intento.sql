-- VAT codes, exemptions, split payment, the EU one-stop-shop regimes and intent letters: the nations'
-- EU membership, the purchases-ceiling, gift and obsolete VAT codes, private customers of other EU
-- countries with their countries' VAT codes, customers and suppliers with exemptions and their letters
-- of this year, the documents that use them, and the company's settings and fixed codes.

UPDATE Nazioni SET FlMembroCEE = FlCEE;

INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlUtilizzo, FlTipoEsportazione, FlTipoPlafond) VALUES
('NP', 'Non imponibile art. 8 c.1 lett. c (plafond)', 0, 0, 0, 1),
('OM', 'Omaggio imponibile senza rivalsa', 22, 0, 0, 0), ('OMR', 'Omaggio imponibile con rivalsa', 22, 0, 0, 0),
('20', 'Aliquota 20% (soppressa)', 20, 1, 0, 0),
('FR', 'TVA France 20%', 20, 0, 0, 0), ('FR5', 'TVA France 5,5%', 5.5, 0, 0, 0),
('DE', 'MwSt Deutschland 19%', 19, 0, 0, 0), ('DE7', 'MwSt Deutschland 7%', 7, 0, 0, 0);
UPDATE AliquoteIVA SET IdIvaOmaggioImp = 'OM', IdIvaOmaggioImpIva = 'OMR' WHERE IdIva = '22';
-- Gifts print their wording; without recharge the seller bears the gift's VAT.
UPDATE AliquoteIVA SET FlOmaggio = 2, FlStDicOmaggi = 1 WHERE IdIva = 'OM';
UPDATE AliquoteIVA SET FlOmaggio = 1, FlStDicOmaggi = 1 WHERE IdIva = 'OMR';

-- Two private customers of other EU countries; the German one also has a destination in Italy.
UPDATE Clienti SET IdNazione = 'FR', IdIso = 'FR', Localita = 'Lyon', IdProvincia = '', IdCap = '69002'
WHERE IdConto = '00002904';
UPDATE Clienti SET IdNazione = 'DE', IdIso = 'DE', Localita = 'München', IdProvincia = '', IdCap = '80331'
WHERE IdConto = '00002906';
-- They speak their nation's language, as a customer made in the form does.
UPDATE Clienti SET IdLingua = (SELECT N.IdLingua FROM Nazioni N WHERE N.IdNazione = Clienti.IdNazione)
WHERE IdConto IN ('00002904', '00002906')
  AND (SELECT N.IdLingua FROM Nazioni N WHERE N.IdNazione = Clienti.IdNazione) > 0;
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale, DatiAggiuntivi, Indirizzo, IdCap, Localita,
    IdProvincia, IdNazione, FlUtilizzo) VALUES
('CL', '00002906', 1, 'Martino Bruno', 'Casa per le vacanze', 'Via del Lago, 12', '38066', 'Riva del Garda', 'TN', 'IT', 0);
CREATE TABLE CodiciIvaNazione (
    IdNazione    VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdIva        VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdTariffa    VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoRegime SMALLINT NOT NULL DEFAULT 1,
    IdIvaNazione VARCHAR(3) COLLATE NOCASE NOT NULL,
    DataInizio   DATETIME NOT NULL,
    DataFine     DATETIME NOT NULL,
    PRIMARY KEY (IdNazione, IdIva, IdTariffa, FlTipoRegime, DataInizio)
);
INSERT INTO CodiciIvaNazione VALUES
('FR', '22', '', 1, 'FR', '2021-07-01 00:00:00', '2100-12-31 00:00:00'),
('FR', '22', '49019900', 1, 'FR5', '2021-07-01 00:00:00', '2100-12-31 00:00:00'),
('FR', '22', '', 2, 'FR', '2021-07-01 00:00:00', '2100-12-31 00:00:00'),
('DE', '22', '', 1, 'DE', '2021-07-01 00:00:00', '2100-12-31 00:00:00'),
('DE', '10', '', 1, 'DE7', '2021-07-01 00:00:00', '2100-12-31 00:00:00'),
('DE', '22', '', 2, 'DE', '2021-07-01 00:00:00', '2100-12-31 00:00:00');

-- Split payment for the public body among the customers.
CREATE TABLE CfgContiSplitPayment (
    IdContoTp  VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto    VARCHAR(8) COLLATE NOCASE NOT NULL,
    DataInizio DATETIME NOT NULL,
    DataFine   DATETIME NOT NULL,
    PRIMARY KEY (IdContoTp, IdConto, DataInizio)
);
INSERT INTO CfgContiSplitPayment VALUES ('CL', '00000023', '2017-07-01 00:00:00', '2100-12-31 00:00:00');

-- Customers and suppliers with exemptions; a destination with an exemption of its own.
UPDATE Clienti SET IdEsenzione = 'N8' WHERE IdConto IN ('00000001', '00000005');
UPDATE Clienti SET IdEsenzione = 'N41' WHERE IdConto = '00000008';
UPDATE Destinazioni SET IdEsenzione = 'N1' WHERE IdContoTp = 'CL' AND IdConto = '00000008' AND IdDestinazione = 1;
UPDATE Fornitori SET IdEsenzione = 'NP' WHERE IdConto = '00000002';

-- Causals: a proforma, a purchases causal with the ceiling's code; the tables of the other purchase
-- documents the single-operation check reads (the VAT registers are in the company schema).
INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento, FlProforma) VALUES ('PF', 'Fattura proforma', 1, 1);
INSERT INTO CausaliFattFor (IdCausale, DsCausale, FlTipoDocumento, IdIva) VALUES ('FP', 'Acquisto in plafond', 1, 'NP');
CREATE TABLE CLVFattureTeste (
    KFattureTT    INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          INTEGER NOT NULL DEFAULT 0,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdFornitore   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlContab      SMALLINT NOT NULL DEFAULT 0,
    KMovConDoc    INTEGER NOT NULL DEFAULT 0,
    -- The subcontractor invoice as the posting reads it, as a supplier invoice's head; KRifFattAcq is
    -- the supplier invoice it was carried into (such a one is posted there, not here).
    Serie           INTEGER NOT NULL DEFAULT 0,
    IdFornitoreTp   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'FO',
    IdPagamento     VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    Cambio          FLOAT NOT NULL DEFAULT 1,
    DataDocEsterno  DATETIME,
    Acconto         FLOAT NOT NULL DEFAULT 0,
    Abbuono         FLOAT NOT NULL DEFAULT 0,
    DataInizioComp  DATETIME,
    DataFineComp    DATETIME,
    KRifFattAcq     INTEGER NOT NULL DEFAULT 0,
    -- What the posting to the accounts reads and writes on the head: the supplier's document number,
    -- the VAT protocols used, the open item, the entry rows of the advance and of the allowance, the
    -- credit note's invoice, the letter of intent, the VAT competence and the payment's bank.
    NumDocEsterno   VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    NRegistrazione  INTEGER NOT NULL DEFAULT 0,
    NRegistrazioneCEE INTEGER NOT NULL DEFAULT 0,
    ProtocolloPart  INTEGER NOT NULL DEFAULT 0,
    KEffetto        INTEGER NOT NULL DEFAULT 0,
    RifEffetti      VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    KFatturaRif     INTEGER NOT NULL DEFAULT 0,
    KMovconAcconto  INTEGER NOT NULL DEFAULT 0,
    KMovconAbbuono  INTEGER NOT NULL DEFAULT 0,
    FlTipoAcconto   SMALLINT NOT NULL DEFAULT 0,
    KLettera        INTEGER NOT NULL DEFAULT 0,
    AnnoCompIva     SMALLINT NOT NULL DEFAULT 0,
    MeseCompIva     SMALLINT NOT NULL DEFAULT 0,
    FlDetrazioneIva SMALLINT NOT NULL DEFAULT 0,
    DataCambio      DATETIME,
    IdContoPresent  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdBanca         INTEGER NOT NULL DEFAULT 0,
    IdAgenzia       INTEGER NOT NULL DEFAULT 0,
    NAMIdRiferimento INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE CausaliContabCF (
    IdCausale   VARCHAR(4) COLLATE NOCASE NOT NULL,
    NomeCampo   VARCHAR(40) COLLATE NOCASE NOT NULL,
    ValoreCampo VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdCausale, NomeCampo)
);

-- The letter a document draws on, and what the used amounts and the order valuation read.
UPDATE BolleCliRighe SET IdIva = '22';
UPDATE OrdiniCliRighe SET IdIva = '22', ImportoNN = ImportoNetto;
UPDATE BolleForRighe SET IdIva = '22';
UPDATE OrdiniForRighe SET IdIva = '22', ImportoNN = ImportoNetto;

-- The letters of this year: Vernici Gatti's (a single operation, one up to an amount and one revoked),
-- Caseificio D'Angelo's for a period, the letter to Cavi Elettrici Gallo and one to customs.
CREATE TABLE LettereIntento (
    KLettera          INTEGER NOT NULL PRIMARY KEY,
    IdContoTp         VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto           VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDogana          VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno              INTEGER NOT NULL,
    NumLettIntento    INTEGER NOT NULL DEFAULT 0,
    DataLettIntento   DATETIME,
    DataProtIntento   DATETIME,
    FlTipoOperazione  SMALLINT NOT NULL DEFAULT 1,
    Importo           DOUBLE PRECISION,
    DataInizioIntento DATETIME,
    DataScadIntento   DATETIME,
    DataRevIntento    DATETIME,
    IdEsenzione       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlSpeseBolliEse SMALLINT NOT NULL DEFAULT 0,
    NumProtIntento INTEGER NOT NULL DEFAULT 0,
    Descrizione VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    DsOperazione1 VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    DsOperazione2 VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStRegistro SMALLINT NOT NULL DEFAULT 0,
    DINProtTelematico VARCHAR(17) COLLATE NOCASE NOT NULL DEFAULT '',
    DINProtDocumento VARCHAR(6) COLLATE NOCASE NOT NULL DEFAULT '',
    DINDataRicevuta DATETIME,
    ZEVRowVersion BLOB
);
INSERT INTO LettereIntento (KLettera, IdContoTp, IdConto, IdDogana, Anno, NumLettIntento, DataLettIntento,
    DataProtIntento, FlTipoOperazione, Importo, DataInizioIntento, DataScadIntento, DataRevIntento, IdEsenzione) VALUES
(1, 'CL', '00000005', '', CAST(strftime('%Y', 'now') AS INTEGER), 1, datetime(date('now', 'start of year', '+9 days')),
    datetime(date('now', 'start of year', '+11 days')), 1, 20000, NULL, NULL, NULL, 'N8'),
(2, 'CL', '00000005', '', CAST(strftime('%Y', 'now') AS INTEGER), 2, datetime(date('now', 'start of year', '+31 days')),
    datetime(date('now', 'start of year', '+32 days')), 0, 3000, NULL, NULL, NULL, 'N8'),
(3, 'CL', '00000005', '', CAST(strftime('%Y', 'now') AS INTEGER), 3, datetime(date('now', 'start of year', '+4 days')),
    datetime(date('now', 'start of year', '+4 days')), 1, 5000, NULL, NULL, datetime(date('now', 'start of year', '+59 days')), 'N8'),
(4, 'CL', '00000001', '', CAST(strftime('%Y', 'now') AS INTEGER), 1, datetime(date('now', 'start of year', '+14 days')),
    datetime(date('now', 'start of year', '+14 days')), 2, NULL, datetime(date('now', 'start of year')),
    datetime(date('now', 'start of year', '+1 year', '-1 day')), NULL, 'N8'),
(5, 'FO', '00000002', '', CAST(strftime('%Y', 'now') AS INTEGER), 1, datetime(date('now', 'start of year', '+6 days')),
    NULL, 1, 50000, NULL, NULL, NULL, 'NP'),
(6, 'FO', '', 'DOG01', CAST(strftime('%Y', 'now') AS INTEGER), 2, datetime(date('now', 'start of year', '+6 days')),
    NULL, 1, 80000, NULL, NULL, NULL, 'NP');
CREATE TABLE LettereIntentoDoc (
    KLettera        INTEGER NOT NULL,
    FlTipoDocumento SMALLINT NOT NULL,
    KTestaDoc       INTEGER NOT NULL,
    Importo         DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (KLettera, FlTipoDocumento, KTestaDoc)
);
-- Vernici Gatti's unposted invoice draws on the letter up to an amount; its open order and its latest
-- delivery note carry it.
INSERT INTO LettereIntentoDoc VALUES (1, 1, 57, 1200), (5, 11, 950001, 4000);
UPDATE BolleCliTeste SET KLettera = 1, IdEsenzione = 'N8' WHERE KBolleCliT = 27;
UPDATE BolleCliRighe SET IdIva = 'N8' WHERE KBolleCliT = 27;
UPDATE OrdiniCliTeste SET KLettera = 1 WHERE KOrdiniCliT = 26;
UPDATE OrdiniCliRighe SET IdIva = 'N8' WHERE KOrdiniCliT = 26;

-- The settings: letters kept in their history, the OSS and IOSS regimes, split payment for suppliers;
-- the fixed codes of the exemptions and the OSS VAT accounts.
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '05', 'FlStoricoLettIntento=1
FlBloccaImporto=0
FlAssegnaMulti=0
IdIva=NP');
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SBAS', '03', 'DataInizioOSS=01/07/2021
DataInizioIOSS=01/07/2021');
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'DataInizioSplitPayment=01/07/2017'
WHERE Modulo = 'BCGE' AND NumConfig = '01';
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) SELECT 'BCGE', '01', 'DataInizioSplitPayment=01/07/2017'
WHERE NOT EXISTS (SELECT 1 FROM Configurazioni WHERE Modulo = 'BCGE' AND NumConfig = '01');
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'IdIvaArt82=N8' || char(10) || 'IdIvaArt41=N41' ||
    char(10) || 'IdIvaVenditeOSS=0503' || char(10) || 'IdIvaVenditeIOSS=0504'
WHERE Modulo = 'BBAS' AND NumConfig = '03';
