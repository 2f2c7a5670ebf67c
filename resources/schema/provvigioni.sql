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

-- The agents' commissions on the open items: one head per open item and agent (TipoMovimento "FT"
-- or "NC"), with its rows when commissions are kept per row.
CREATE TABLE ProvvigioniT (
    KProvviT       INTEGER NOT NULL PRIMARY KEY,
    KScadenze      INTEGER NOT NULL DEFAULT 0,
    IdAgente       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Percentuale    FLOAT NOT NULL DEFAULT 0,
    IdContoTp      VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto        VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataCambio     DATETIME,
    Cambio         FLOAT NOT NULL DEFAULT 1,
    NumRegistro    SMALLINT NOT NULL DEFAULT 0,
    NumDocumento   VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocumento  DATETIME,
    DataMovimento  DATETIME,
    DataScadenza   DATETIME,
    TipoMovimento  VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    Imponibile     FLOAT NOT NULL DEFAULT 0,
    Provvigioni    FLOAT NOT NULL DEFAULT 0,
    ImponibileDiv  FLOAT NOT NULL DEFAULT 0,
    ProvvigioniDiv FLOAT NOT NULL DEFAULT 0,
    ImpRecupero    FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX ProvvigioniT_Scadenza ON ProvvigioniT (KScadenze, IdAgente);
CREATE TABLE ProvvigioniR (
    KProvviR       INTEGER NOT NULL PRIMARY KEY,
    KProvviT       INTEGER NOT NULL DEFAULT 0,
    KScadenze      INTEGER NOT NULL DEFAULT 0,
    Percentuale    FLOAT NOT NULL DEFAULT 0,
    Imponibile     FLOAT NOT NULL DEFAULT 0,
    Provvigioni    FLOAT NOT NULL DEFAULT 0,
    ImponibileDiv  FLOAT NOT NULL DEFAULT 0,
    ProvvigioniDiv FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX ProvvigioniR_Testa ON ProvvigioniR (KProvviT);
