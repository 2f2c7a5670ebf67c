-- The reclassified balance: models group items; each item's values are kept per model and period
-- (the balance, the adjusted balance and the previous year's); indices are formulas over items,
-- "[" + item + "]", "[k#item]" for k periods of the same kind back, "@xxn" for the number of
-- periods available, at most n. Periods of one kind form a sequence by their start date.
CREATE TABLE RBModelli (
    IdModello        VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsModello        VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    FlNumeroDecimali SMALLINT NOT NULL DEFAULT 2,
    FlUtilizzo       SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE RBVoci (
    IdModello  VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdVoce     VARCHAR(15) COLLATE NOCASE NOT NULL,
    DsVoce     VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    NumOrdine  INTEGER NOT NULL DEFAULT 0,
    Livello    SMALLINT NOT NULL DEFAULT 1,
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdModello, IdVoce)
);
CREATE TABLE RBPeriodi (
    IdPeriodo     VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsPeriodo     VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio    DATETIME NOT NULL,
    DataFine      DATETIME NOT NULL,
    FlTipoPeriodo SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX RBPeriodi_Tipo ON RBPeriodi (FlTipoPeriodo, DataInizio);
CREATE TABLE RBValoriBil (
    IdModello VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdPeriodo VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdVoce    VARCHAR(15) COLLATE NOCASE NOT NULL,
    Dare      FLOAT NOT NULL DEFAULT 0,
    Avere     FLOAT NOT NULL DEFAULT 0,
    Saldo     FLOAT NOT NULL DEFAULT 0,
    DareRet   FLOAT NOT NULL DEFAULT 0,
    AvereRet  FLOAT NOT NULL DEFAULT 0,
    SaldoRet  FLOAT NOT NULL DEFAULT 0,
    DarePre   FLOAT NOT NULL DEFAULT 0,
    AverePre  FLOAT NOT NULL DEFAULT 0,
    SaldoPre  FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdModello, IdPeriodo, IdVoce)
);
CREATE TABLE RBIndici (
    IdModello VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdIndice  VARCHAR(15) COLLATE NOCASE NOT NULL,
    DsIndice  VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    Formula   VARCHAR(255) NOT NULL DEFAULT '',
    PRIMARY KEY (IdModello, IdIndice)
);
