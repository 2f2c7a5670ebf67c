-- Courier shipments: a carrier's tariffs by operator kind (the carrier's FlPosta), code and
-- validity date, each with its weight brackets (Quantita the bracket's upper weight), and the
-- courier movement of each delivery note shipped, numbered per year in ProtSpedizioni.
CREATE TABLE TariffeSpedT (
    KTariffaSpedT   INTEGER NOT NULL PRIMARY KEY,
    TipoOperatore   SMALLINT NOT NULL DEFAULT 0,
    IdSpedizione    VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdTariffa       VARCHAR(3) COLLATE NOCASE NOT NULL,
    DsTariffa       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    DataValidita    DATETIME NOT NULL,
    ImpContrassegno FLOAT NOT NULL DEFAULT 0,
    PerContrassegno FLOAT NOT NULL DEFAULT 0,
    ImpMinimoGar    FLOAT NOT NULL DEFAULT 0,
    ImpDirittoFisso FLOAT NOT NULL DEFAULT 0,
    UNIQUE (TipoOperatore, IdSpedizione, IdTariffa, DataValidita)
);
CREATE TABLE TariffeSpedR (
    KTariffaSpedT INTEGER NOT NULL,
    Quantita      FLOAT NOT NULL,
    Tariffa       FLOAT NOT NULL DEFAULT 0,
    Inoltro       FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (KTariffaSpedT, Quantita)
);
CREATE TABLE MovCorrieri (
    KMovCorrieri    INTEGER NOT NULL PRIMARY KEY,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    Anno            INTEGER NOT NULL DEFAULT 0,
    Serie           INTEGER NOT NULL DEFAULT 0,
    Numero          INTEGER NOT NULL DEFAULT 0,
    KBolleCliT      INTEGER NOT NULL DEFAULT 0,
    AnnoMovimento   INTEGER NOT NULL DEFAULT 0,
    NumMovimento    INTEGER NOT NULL DEFAULT 0,
    DataDocumento   DATETIME,
    NumContrassegno VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCliente       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdSpedizione    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTariffa       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    NumeroColli     INTEGER NOT NULL DEFAULT 0,
    PesoLordo       FLOAT NOT NULL DEFAULT 0,
    ImpDirittoFisso FLOAT NOT NULL DEFAULT 0,
    Tariffa         FLOAT NOT NULL DEFAULT 0,
    Inoltro         FLOAT NOT NULL DEFAULT 0,
    ImpContrassegno FLOAT NOT NULL DEFAULT 0,
    PercIncasso     FLOAT NOT NULL DEFAULT 0,
    DirittoIncasso  FLOAT NOT NULL DEFAULT 0,
    ImpMinimoGar    FLOAT NOT NULL DEFAULT 0,
    DataIncasso     DATETIME,
    UNIQUE (FlTipoDocumento, Anno, Serie, Numero)
);
CREATE TABLE ProtSpedizioni (
    Anno        INTEGER NOT NULL PRIMARY KEY,
    Progressivo INTEGER NOT NULL DEFAULT 0
);
