-- The production costs of the embedded company, and what the stock engine's quantity details,
-- inventory adjustments and linked rows read beside them; read after cicli.sql. Text keys compare
-- without case, dates are ISO texts.

-- A resource's hourly cost by period; its activities (operators, how many and for what share of
-- their time) and the hourly cost of each kind of activity by time band and period.
CREATE TABLE PRDRisorseCosti (
    IdRisorsa   VARCHAR(10) COLLATE NOCASE NOT NULL,
    DataInizio  DATETIME NOT NULL,
    DataFine    DATETIME NOT NULL,
    CostoOrario FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdRisorsa, DataInizio)
);
CREATE TABLE PRDRisorseAttivita (
    IdRisorsa      VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdTipoAttivita VARCHAR(10) COLLATE NOCASE NOT NULL,
    NumAddetti     FLOAT NOT NULL DEFAULT 0,
    Percentuale    FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdRisorsa, IdTipoAttivita)
);
CREATE TABLE PRDTipiAttivitaD (
    IdTipoAttivita VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdFasciaOraria INTEGER NOT NULL DEFAULT 0,
    DataInizio     DATETIME NOT NULL,
    DataFine       DATETIME NOT NULL,
    CostoOrario    FLOAT NOT NULL DEFAULT 0,
    -- Saturday's and Sunday's own hourly costs (0: not given) and their surcharges on the weekday's.
    CostoOrarioS   FLOAT NOT NULL DEFAULT 0,
    CostoOrarioDF  FLOAT NOT NULL DEFAULT 0,
    PercMagS       FLOAT NOT NULL DEFAULT 0,
    PercMagDF      FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdTipoAttivita, IdFasciaOraria, DataInizio)
);

-- Work sheets (the processings of a product made without the phase warehouse): a fixed cost and the
-- processings, each of them for a subcontractor (IdConto) or for the company's own work (empty).
CREATE TABLE Lavorazioni (
    IdLavorazione VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsLavorazione VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUM          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE SchedaLavT (
    KSchedaT   INTEGER NOT NULL PRIMARY KEY,
    IdScheda   VARCHAR(15) COLLATE NOCASE NOT NULL UNIQUE,
    DsScheda   VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    CostoFisso FLOAT NOT NULL DEFAULT 0
);
CREATE TABLE SchedaLav (
    KSchedaT        INTEGER NOT NULL,
    IdLavorazione   VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    NumOrdine       INTEGER NOT NULL DEFAULT 0,
    Quantita        FLOAT NOT NULL DEFAULT 0,
    CostoBase       FLOAT NOT NULL DEFAULT 0,
    CostoAggiuntivo FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (KSchedaT, IdLavorazione, IdConto)
);

-- Production cost groups: their surcharges by level (TipoCosto 0 a percentage of the level's base,
-- 1 an amount per unit, 2 the base over the cost, as a percentage), by period and plant; the cost
-- items say whether their surcharge counts in the value (FlValoreCosto).
CREATE TABLE VociCostiProd (
    IdVoceCostoProd VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsVoceCostoProd VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlValoreCosto   SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE CostiProduzione (
    IdCostoProd     VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdVoceCostoProd VARCHAR(10) COLLATE NOCASE NOT NULL,
    Livello         SMALLINT NOT NULL DEFAULT 0,
    TipoCosto       SMALLINT NOT NULL DEFAULT 0,
    Costo           FLOAT NOT NULL DEFAULT 0,
    DataInizio      DATETIME NOT NULL,
    DataFine        DATETIME NOT NULL,
    IdStabilimento  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdCostoProd, IdVoceCostoProd, DataInizio, IdStabilimento)
);

-- The variants a product may take.
CREATE TABLE ArticoliVarianti (
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante VARCHAR(10) COLLATE NOCASE NOT NULL,
    DsVariante VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdProdotto, IdVariante)
);

-- The cost items of the movements' cost details, by group (a warehouse causal's IdGruppoVoci);
-- BMAG01 names the items of materials, processing and production markups.
CREATE TABLE VociCosto (
    IdVoceCosto  VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsVoceCosto  VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdGruppoVoci VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT ''
);

-- A movement row's product with the description the document row it came from gave it: the invoice
-- rows of customers and suppliers, whose rows have a key of their own that movements keep.
CREATE VIEW vDescrDocMaga AS
SELECT M.KMovMag, M.IdProdotto, R.Descrizione
FROM MovMagazzino M
INNER JOIN FattureCliRighe R ON M.FlTipoDocum = 1 AND R.KFattCliR = M.KRigoDoc
UNION ALL
SELECT M.KMovMag, M.IdProdotto, R.Descrizione
FROM MovMagazzino M
INNER JOIN FattureForRighe R ON M.FlTipoDocum = 11 AND R.KFattForR = M.KRigoDoc;
