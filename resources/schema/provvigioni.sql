-- Agents' commissions: the commission table by agent, band and criteria, the allocation of agents
-- to customers and products, and the area managers' shares of an agent's commission.
CREATE TABLE PercProvvigioni (
    KPercProvvigioni INTEGER NOT NULL PRIMARY KEY,
    IdAgente         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Fascia           SMALLINT NOT NULL DEFAULT 1,
    DataInizioVal    DATETIME NOT NULL,
    IdNazione        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdZona           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCategoriaP     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProdotto       VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdListino        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto          VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAttivita       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdGruppoPrv      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    ImportoMin       DECIMAL(18,2) NOT NULL DEFAULT 0,
    ImportoMax       DECIMAL(18,2) NOT NULL DEFAULT 0,
    ScontoMin        DOUBLE PRECISION NOT NULL DEFAULT 0,
    ScontoMax        DOUBLE PRECISION NOT NULL DEFAULT 0,
    PercProvvigione  DOUBLE PRECISION NOT NULL DEFAULT 0
);
-- A row's search reads one agent's rows of one band.
CREATE INDEX PercProvvigioni_Agente ON PercProvvigioni (IdAgente, Fascia, IdProdotto);
CREATE TABLE AgentiAttrib (
    KAgentiAttrib INTEGER NOT NULL PRIMARY KEY,
    IdAttivita    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdNazione     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdZona        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCategoriaP  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProdotto    VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Fascia        SMALLINT NOT NULL DEFAULT 1,
    DataInizioVal DATETIME NOT NULL,
    IdAgente      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE PercCapoArea (
    IdAgente        VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdAgenteC       VARCHAR(3) COLLATE NOCASE NOT NULL,
    DataInizio      DATETIME NOT NULL,
    DataFine        DATETIME NOT NULL,
    PercImponibile  DOUBLE PRECISION NOT NULL DEFAULT 0,
    PercProvvigione DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (IdAgente, IdAgenteC, DataInizio)
);
