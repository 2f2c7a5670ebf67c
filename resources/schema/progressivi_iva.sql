-- The monthly VAT totals per code and register (kept in step with the VAT rows), the VAT
-- settlements with the plafond left after each, the plafond's way of computing by validity date, the
-- VAT activity of each register with its yearly plafond, the uses of the VAT credit, and each year's
-- general VAT dates: the last settlement made, the plafond, and how far the margin registers are
-- printed for good.
CREATE TABLE ProgressiviIva (
    Anno           INTEGER NOT NULL,
    Mese           SMALLINT NOT NULL,
    IdIva          VARCHAR(3) COLLATE NOCASE NOT NULL,
    TipoRegistro   SMALLINT NOT NULL,
    NumRegistro    SMALLINT NOT NULL,
    Imponibile     DECIMAL(18,2) NOT NULL DEFAULT 0,
    Imposta        DECIMAL(18,2) NOT NULL DEFAULT 0,
    ImponibileInd  DECIMAL(18,2) NOT NULL DEFAULT 0,
    ImpostaInd     DECIMAL(18,2) NOT NULL DEFAULT 0,
    ImponibileComp DECIMAL(18,2) NOT NULL DEFAULT 0,
    ImpostaComp    DECIMAL(18,2) NOT NULL DEFAULT 0,
    DsIva          VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Aliquota       DOUBLE PRECISION NOT NULL DEFAULT 0,
    Indetraibilita DOUBLE PRECISION NOT NULL DEFAULT 0,
    AllegatoCli    SMALLINT NOT NULL DEFAULT 0,
    AllegatoFor    SMALLINT NOT NULL DEFAULT 0,
    FlVentilazione SMALLINT NOT NULL DEFAULT 0,
    AliqVentilaz   DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlOmaggio      SMALLINT NOT NULL DEFAULT 0,
    FlTipoPlafond  SMALLINT NOT NULL DEFAULT 0,
    FlLiquidazione SMALLINT NOT NULL DEFAULT 0,
    FlStImportOroArg SMALLINT NOT NULL DEFAULT 0,
    FlStampaRegistro SMALLINT NOT NULL DEFAULT 0,
    FlVolumeAffari SMALLINT NOT NULL DEFAULT 0,
    FlProRata      SMALLINT NOT NULL DEFAULT 0,
    FlTipoEsportazione SMALLINT NOT NULL DEFAULT 0,
    FlTipoAcqAgricolo SMALLINT NOT NULL DEFAULT 0,
    AliqCompensazione DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlTrattamentoAgenziaViaggi SMALLINT NOT NULL DEFAULT 0,
    IdAttivitaIva  VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (Anno, Mese, IdIva, TipoRegistro, NumRegistro)
);
CREATE TABLE LiquidazioniIVA (
    Anno           INTEGER NOT NULL,
    Mese           SMALLINT NOT NULL,
    FlProvvisoria  SMALLINT NOT NULL DEFAULT 0,
    IvaDebito      DECIMAL(18,2) NOT NULL DEFAULT 0,
    IvaCredito     DECIMAL(18,2) NOT NULL DEFAULT 0,
    PlafResiduo    DECIMAL(18,2) NOT NULL DEFAULT 0,
    CreditoCompArr DECIMAL(18,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (Anno, Mese)
);
CREATE TABLE PlafondParametri (
    DataValidita         DATETIME NOT NULL PRIMARY KEY,
    FlPlafondTipoCalcolo SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE AttivitaIvaD (
    TipoRegistro  SMALLINT NOT NULL,
    NumRegistro   SMALLINT NOT NULL,
    IdAttivitaIva VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (TipoRegistro, NumRegistro)
);
CREATE TABLE ProtIvaAttivita (
    IdAttivitaIva VARCHAR(8) COLLATE NOCASE NOT NULL,
    Anno          INTEGER NOT NULL,
    Plafond       DECIMAL(18,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (IdAttivitaIva, Anno)
);
CREATE TABLE CreditiIva (
    Anno           INTEGER NOT NULL,
    Mese           SMALLINT NOT NULL,
    FlTipoUtilizzo SMALLINT NOT NULL DEFAULT 0,
    Importo        DECIMAL(18,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (Anno, Mese, FlTipoUtilizzo)
);
CREATE TABLE ProtIVABase (
    Anno                           INTEGER NOT NULL PRIMARY KEY,
    DataUltLiquid                  DATETIME,
    Plafond                        DECIMAL(18,2) NOT NULL DEFAULT 0,
    DataUltRegMargineCaricoScarico DATETIME,
    DataUltRegMargineCarico        DATETIME,
    DataUltRegMargineScarico       DATETIME
);
