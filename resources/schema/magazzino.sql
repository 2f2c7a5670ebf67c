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

-- Warehouse causals: FlTipoCausale (0 load, 1 unload, 4 transfer, with IdCausaleCollegata its other
-- side), then one flag per stock balance column, in the order of src/warehouse/stock/posizioni_saldi.cpp.
CREATE TABLE CausaliMagaz (
    IdCausale          VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale          VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCausale      SMALLINT NOT NULL DEFAULT 0,
    IdCausaleCollegata VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlEsistenza       SMALLINT NOT NULL DEFAULT 0,
    FlCostoMercato    SMALLINT NOT NULL DEFAULT 0,
    FlIdContoUltCar   SMALLINT NOT NULL DEFAULT 0,
    FlRIQuantita      SMALLINT NOT NULL DEFAULT 0,
    FlRIValore        SMALLINT NOT NULL DEFAULT 0,
    FlNumCarichi      SMALLINT NOT NULL DEFAULT 0,
    FlDataUltCarico   SMALLINT NOT NULL DEFAULT 0,
    FlPrezzoUltCar    SMALLINT NOT NULL DEFAULT 0,
    FlIdContoPenCar   SMALLINT NOT NULL DEFAULT 0,
    FlDataPenCarico   SMALLINT NOT NULL DEFAULT 0,
    FlPrezzoPenCar    SMALLINT NOT NULL DEFAULT 0,
    FlAcquistiQta     SMALLINT NOT NULL DEFAULT 0,
    FlAcquistiVal     SMALLINT NOT NULL DEFAULT 0,
    FlPrezzoMedio     SMALLINT NOT NULL DEFAULT 0,
    FlAcquistiNonV    SMALLINT NOT NULL DEFAULT 0,
    FlCaricoLavQta    SMALLINT NOT NULL DEFAULT 0,
    FlCaricoLavVal    SMALLINT NOT NULL DEFAULT 0,
    FlCaricoLavNonV   SMALLINT NOT NULL DEFAULT 0,
    FlResiCliQta      SMALLINT NOT NULL DEFAULT 0,
    FlResiCliVal      SMALLINT NOT NULL DEFAULT 0,
    FlNumScarichi     SMALLINT NOT NULL DEFAULT 0,
    FlDataUltScaric   SMALLINT NOT NULL DEFAULT 0,
    FlPrezzoScarico   SMALLINT NOT NULL DEFAULT 0,
    FlVenditeQta      SMALLINT NOT NULL DEFAULT 0,
    FlVenditeVal      SMALLINT NOT NULL DEFAULT 0,
    FlVenditeNonV     SMALLINT NOT NULL DEFAULT 0,
    FlScaricoLavQta   SMALLINT NOT NULL DEFAULT 0,
    FlScaricoLavVal   SMALLINT NOT NULL DEFAULT 0,
    FlScaricoLavNonV  SMALLINT NOT NULL DEFAULT 0,
    FlResiForQta      SMALLINT NOT NULL DEFAULT 0,
    FlResiForVal      SMALLINT NOT NULL DEFAULT 0,
    FlResiForNonV     SMALLINT NOT NULL DEFAULT 0,
    FlLibero1         SMALLINT NOT NULL DEFAULT 0,
    FlLibero2         SMALLINT NOT NULL DEFAULT 0,
    FlLibero3         SMALLINT NOT NULL DEFAULT 0,
    FlLibero4         SMALLINT NOT NULL DEFAULT 0,
    FlLibero5         SMALLINT NOT NULL DEFAULT 0,
    FlLibero6         SMALLINT NOT NULL DEFAULT 0,
    FlLibero7         SMALLINT NOT NULL DEFAULT 0,
    FlLibero8         SMALLINT NOT NULL DEFAULT 0,
    FlLibero9         SMALLINT NOT NULL DEFAULT 0,
    FlLibero10        SMALLINT NOT NULL DEFAULT 0,
    FlGesFase          SMALLINT NOT NULL DEFAULT 0
);

-- The document causal and row kind whose stock moves by another warehouse causal (an empty one:
-- none moves).
CREATE TABLE CausaliMagScar (
    FlTipoDocumento SMALLINT NOT NULL,
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL,
    TipoRigo        SMALLINT NOT NULL,
    IdCausaleMaga   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (FlTipoDocumento, IdCausale, TipoRigo)
);

-- The stock balance of a product per warehouse, lot key and warehouse year: from Esistenza on, the
-- columns the causal flags move, at their positions.
CREATE TABLE EsistenzeArt (
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdMagazzino     INTEGER NOT NULL,
    KLotto          INTEGER NOT NULL DEFAULT 0,
    Esercizio       INTEGER NOT NULL,
    Esistenza       FLOAT NOT NULL DEFAULT 0,
    CostoMercato    FLOAT NOT NULL DEFAULT 0,
    IdContoUltCar   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    RIQuantita      FLOAT NOT NULL DEFAULT 0,
    RIValore        FLOAT NOT NULL DEFAULT 0,
    NumCarichi      INTEGER NOT NULL DEFAULT 0,
    DataUltCarico   DATETIME,
    PrezzoUltCar    FLOAT NOT NULL DEFAULT 0,
    IdContoPenCar   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DataPenCarico   DATETIME,
    PrezzoPenCar    FLOAT NOT NULL DEFAULT 0,
    AcquistiQta     FLOAT NOT NULL DEFAULT 0,
    AcquistiVal     FLOAT NOT NULL DEFAULT 0,
    PrezzoMedio     FLOAT NOT NULL DEFAULT 0,
    AcquistiNonV    FLOAT NOT NULL DEFAULT 0,
    CaricoLavQta    FLOAT NOT NULL DEFAULT 0,
    CaricoLavVal    FLOAT NOT NULL DEFAULT 0,
    CaricoLavNonV   FLOAT NOT NULL DEFAULT 0,
    ResiCliQta      FLOAT NOT NULL DEFAULT 0,
    ResiCliVal      FLOAT NOT NULL DEFAULT 0,
    NumScarichi     INTEGER NOT NULL DEFAULT 0,
    DataUltScaric   DATETIME,
    PrezzoScarico   FLOAT NOT NULL DEFAULT 0,
    VenditeQta      FLOAT NOT NULL DEFAULT 0,
    VenditeVal      FLOAT NOT NULL DEFAULT 0,
    VenditeNonV     FLOAT NOT NULL DEFAULT 0,
    ScaricoLavQta   FLOAT NOT NULL DEFAULT 0,
    ScaricoLavVal   FLOAT NOT NULL DEFAULT 0,
    ScaricoLavNonV  FLOAT NOT NULL DEFAULT 0,
    ResiForQta      FLOAT NOT NULL DEFAULT 0,
    ResiForVal      FLOAT NOT NULL DEFAULT 0,
    ResiForNonV     FLOAT NOT NULL DEFAULT 0,
    Libero1         FLOAT NOT NULL DEFAULT 0,
    Libero2         FLOAT NOT NULL DEFAULT 0,
    Libero3         FLOAT NOT NULL DEFAULT 0,
    Libero4         FLOAT NOT NULL DEFAULT 0,
    Libero5         FLOAT NOT NULL DEFAULT 0,
    Libero6         FLOAT NOT NULL DEFAULT 0,
    Libero7         FLOAT NOT NULL DEFAULT 0,
    Libero8         FLOAT NOT NULL DEFAULT 0,
    Libero9         FLOAT NOT NULL DEFAULT 0,
    Libero10        FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdMagazzino, KLotto, Esercizio)
);

-- The balances of a product per variant, location, lot and dimension detail, per year and warehouse.
CREATE TABLE LottiSaldi (
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL,
    Variante        VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo          VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto         VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Esercizio       INTEGER NOT NULL,
    IdMagazzino     INTEGER NOT NULL,
    Esistenza       FLOAT NOT NULL DEFAULT 0,
    RIQta           FLOAT NOT NULL DEFAULT 0,
    RIValore        FLOAT NOT NULL DEFAULT 0,
    QtaCarico       FLOAT NOT NULL DEFAULT 0,
    ProgrCaricoVal  FLOAT NOT NULL DEFAULT 0,
    QtaScarico      FLOAT NOT NULL DEFAULT 0,
    ProgrScaricoVal FLOAT NOT NULL DEFAULT 0,
    DataUltCarico   DATETIME,
    PrezzoUltCarico FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, Variante, Gruppo, IdLotto, IdDimensioneD, Esercizio, IdMagazzino)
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
