-- The projects module's tables: the groups, the yearly numbering, the operators and their kinds,
-- the project states, and the valuation detail the last valuation wrote per document row. The
-- project's own counter and group are columns of Progetti (magazzino.sql).

CREATE TABLE GruppiProgetti (
    IdGruppo   VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsGruppo   VARCHAR(50) NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);

CREATE TABLE ProtProgetti (
    Anno        INTEGER NOT NULL PRIMARY KEY,
    Progressivo INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE StatiProgetto (
    FlStato  SMALLINT NOT NULL PRIMARY KEY,
    DsStato  VARCHAR(30) NOT NULL DEFAULT ''
);

CREATE TABLE TipiOperatore (
    IdTipoOperatore VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoOperatore VARCHAR(50) NOT NULL DEFAULT ''
);

-- FlUtilizzo 1: an operator no longer in use, which a form accepts only when the user goes on.
CREATE TABLE Operatori (
    IdOperatore     VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsOperatore     VARCHAR(50) NOT NULL DEFAULT '',
    IdTipoOperatore VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    CostoOrario     FLOAT NOT NULL DEFAULT 0,
    FlUtilizzo      SMALLINT NOT NULL DEFAULT 0
);

CREATE TABLE ValoriProgettiD (
    KProgettoD      INTEGER PRIMARY KEY AUTOINCREMENT,
    KProgetto       INTEGER NOT NULL DEFAULT 0,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    KRigoDoc        INTEGER NOT NULL DEFAULT 0,
    Prezzo          FLOAT NOT NULL DEFAULT 0,
    Valore          FLOAT NOT NULL DEFAULT 0,
    Quantita        FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX ValoriProgettiD_Rigo ON ValoriProgettiD (FlTipoDocumento, KRigoDoc);
