-- The stock module's tables of the embedded company, read after azienda.sql (whose document
-- causals and heads it extends). Text keys compare without case, dates are ISO texts.

-- One row per warehouse fiscal year: its span, the last protocol given, whether it is closed, the
-- last stock valuation and the last print of the warehouse journal.
CREATE TABLE ProtMagazzino (
    Esercizio       INTEGER NOT NULL PRIMARY KEY,
    DataInizio      DATETIME NOT NULL,
    DataFine        DATETIME NOT NULL,
    Progressivo     INTEGER DEFAULT 0,
    FlChiusura      SMALLINT NOT NULL DEFAULT 0,
    DataChiusura    DATETIME,
    DataValutazione DATETIME,
    DataStGiornale  DATETIME
);

-- Warehouse causals, as far as the company initialisation and the protocols read them.
CREATE TABLE CausaliMagaz (
    IdCausale      VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale      VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCausale  SMALLINT NOT NULL DEFAULT 0,
    FlRIQuantita   SMALLINT NOT NULL DEFAULT 0,
    FlAcquistiQta  SMALLINT NOT NULL DEFAULT 0,
    FlAcquistiVal  SMALLINT NOT NULL DEFAULT 0,
    FlCaricoLavQta SMALLINT NOT NULL DEFAULT 0,
    FlCaricoLavVal SMALLINT NOT NULL DEFAULT 0
);

-- The document causals name the warehouse causal their stock moves by (empty: none moves); the
-- stock-moving heads carry the protocol of their movement.
ALTER TABLE CausaliFattCli ADD COLUMN IdCausaleMaga VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE CausaliBolleCli ADD COLUMN IdCausaleMaga VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE CausaliFattFor ADD COLUMN IdCausaleMaga VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE CausaliBolleFor ADD COLUMN IdCausaleMaga VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE BolleCliTeste ADD COLUMN ProtMagazzino INTEGER NOT NULL DEFAULT 0;
ALTER TABLE FattureCliTeste ADD COLUMN ProtMagazzino INTEGER NOT NULL DEFAULT 0;
ALTER TABLE BolleForTeste ADD COLUMN ProtMagazzino INTEGER NOT NULL DEFAULT 0;
ALTER TABLE FattureForTeste ADD COLUMN ProtMagazzino INTEGER NOT NULL DEFAULT 0;

-- Units of measure.
CREATE TABLE UnitaMisura (
    IdUm       VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsUm       VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    NumDec     SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);

-- A product's alternative units, each with its factor to the primary unit (IdUm1 of Articoli);
-- NumOrdine from 2, the primary unit being the first.
CREATE TABLE ArticoliUm (
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    NumOrdine  SMALLINT NOT NULL,
    IdUm       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConv   FLOAT DEFAULT 1,
    PRIMARY KEY (IdProdotto, NumOrdine)
);
CREATE INDEX ArticoliUm_Um ON ArticoliUm (IdProdotto, IdUm);

-- Every unit of a product: the primary one (NumOrdine 1, factor 1) and the alternative ones. It
-- reads Articoli, which the company gets from its products' own script.
CREATE VIEW vArticoliUm AS
    SELECT IdProdotto, IdUm1 AS IdUm, CAST(1 AS FLOAT) AS FattConv, 1 AS NumOrdine FROM Articoli WHERE IdUm1 <> ''
    UNION ALL
    SELECT IdProdotto, IdUm, FattConv, NumOrdine FROM ArticoliUm;

-- The preferred unit of a product by document area and type (-1: any).
CREATE TABLE ArticoliUmDoc (
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL,
    FlAreaDocumento SMALLINT NOT NULL DEFAULT -1,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT -1,
    IdUm            VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdProdotto, FlAreaDocumento, FlTipoDocumento)
);

-- Projects (job orders): the main customer when IdClienteTP is "CL"; FlStato 0 open, 1 closed,
-- 2 suspended.
CREATE TABLE Progetti (
    IdProgetto  VARCHAR(15) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsProgetto  VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdClienteTP VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStato     SMALLINT DEFAULT 0,
    DataInizio  DATETIME,
    DataFine    DATETIME
);
