-- The projects module's tables: the groups, the yearly numbering, the operators and their kinds,
-- the project states, and the valuation detail the last valuation wrote per document row. The
-- project's own counter and group are columns of Progetti (magazzino.sql).

CREATE TABLE GruppiProgetti (
    IdGruppoProgetto VARCHAR(15) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsGruppoProgetto VARCHAR(80) NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);

CREATE TABLE ProtProgetti (
    Anno        INTEGER NOT NULL PRIMARY KEY,
    ProgProgetto INTEGER NOT NULL DEFAULT 0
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

-- One row per source row the valuation counted: FlCostoRicavo 0 cost, 1 revenue; FlVoce 3 x class
-- (materials, labour, processing, miscellaneous) + kind (forecast, actual, expected), 12 invoiced;
-- NumOrdine the position within the voice.
CREATE TABLE ValoriProgettiD (
    KProgettoD      INTEGER PRIMARY KEY AUTOINCREMENT,
    KProgetto       INTEGER NOT NULL DEFAULT 0,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    KRigoDoc        INTEGER NOT NULL DEFAULT 0,
    Prezzo          FLOAT NOT NULL DEFAULT 0,
    Valore          FLOAT NOT NULL DEFAULT 0,
    Quantita        FLOAT NOT NULL DEFAULT 0,
    FlCostoRicavo   SMALLINT NOT NULL DEFAULT 0,
    FlVoce          SMALLINT NOT NULL DEFAULT 0,
    NumOrdine       INTEGER NOT NULL DEFAULT 0,
    RifDocumento    VARCHAR(50) NOT NULL DEFAULT '',
    DataDocumento   DATETIME,
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm            VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE INDEX ValoriProgettiD_Voce ON ValoriProgettiD (KProgetto, FlCostoRicavo, FlVoce, NumOrdine);
CREATE INDEX ValoriProgettiD_Rigo ON ValoriProgettiD (FlTipoDocumento, KRigoDoc);

-- Per customer-order causal, the ordered segments of the code of a project made from an order:
-- Criterio 0 fixed text, 1 year, 2 series, 3 series description, 4 causal, 5 number.
CREATE TABLE CausaliOrdCliDP (
    IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL,
    NumOrdine SMALLINT NOT NULL,
    Criterio  SMALLINT NOT NULL DEFAULT 0,
    Lunghezza SMALLINT NOT NULL DEFAULT 0,
    Valore    VARCHAR(5) NOT NULL DEFAULT '',
    PRIMARY KEY (IdCausale, NumOrdine)
);
