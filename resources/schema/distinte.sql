-- The rows of the bills of materials (DistintaBase holds the heads) and the substitutes a product's
-- technical-sheet assignment puts in place of the sheet's placeholder rows.
CREATE TABLE DistintaBaseD (
    KDistintaD     INTEGER NOT NULL PRIMARY KEY,
    KDistintaB     INTEGER NOT NULL,
    NumOrdine      INTEGER NOT NULL DEFAULT 0,
    IdComponente   VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVarianteComp VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita       FLOAT NOT NULL DEFAULT 0,
    PercValore     FLOAT NOT NULL DEFAULT 0,
    Descrizione    VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    Note           TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoVal      SMALLINT NOT NULL DEFAULT 0,
    IdListino      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PercRicarico   FLOAT NOT NULL DEFAULT 0,
    FlCompVar      SMALLINT NOT NULL DEFAULT 0,
    FlSfrido       SMALLINT NOT NULL DEFAULT 0,
    IdFase         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    PercConsAgg    FLOAT NOT NULL DEFAULT 0,
    TipoArrConsAgg SMALLINT NOT NULL DEFAULT 0,
    NumDecConsAgg  SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX DistintaBaseD_KDistintaB ON DistintaBaseD (KDistintaB, NumOrdine);

CREATE TABLE PRDArticoliSchedeTSP (
    KArtSktT       INTEGER NOT NULL,
    IdSegnaposto   VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdComponente   VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVarianteComp VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita       FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (KArtSktT, IdSegnaposto)
);
