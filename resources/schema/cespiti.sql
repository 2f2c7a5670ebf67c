-- Fixed assets: the fiscal and management categories, the meaning of the twenty totals, the
-- movement causals with the factor by which each moves every total, the asset cards, their fiscal
-- and civil totals per fiscal year, the movements, and the asset book's register per fiscal year.
CREATE TABLE CategorieFisc (
    IdCategoriaFisc VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCategoriaFisc VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    PercAmmOrd      DECIMAL(8,4) NOT NULL DEFAULT 0,
    PercAmmAnt      DECIMAL(8,4) NOT NULL DEFAULT 0
);
CREATE TABLE CategorieGest (
    IdCategoriaGest VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCategoriaGest VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT ''
);
-- What each of the twenty totals holds (NumTotale 1 to 20).
CREATE TABLE CfgTotaliSchede (
    NumTotale SMALLINT NOT NULL PRIMARY KEY,
    DsTotale  VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT ''
);
-- FlClasse: 1 purchase, 2 sale, 3 depreciation, 4 and 9 revaluations, 6 disposal; FlTipoTotali: 0
-- fiscal and civil totals, 1 fiscal only, 2 civil only; FlTotaleNN: the factor of TotaleNN, 0 none;
-- FlDataInizio 1: sets the start of depreciation; FlDataCessione 1: sets the sale or disposal.
CREATE TABLE CausaliCespiti (
    IdCausale      VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale      VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    FlClasse       SMALLINT NOT NULL DEFAULT 0,
    FlTipoTotali   SMALLINT NOT NULL DEFAULT 0,
    FlTotale01     SMALLINT NOT NULL DEFAULT 0,
    FlTotale02     SMALLINT NOT NULL DEFAULT 0,
    FlTotale03     SMALLINT NOT NULL DEFAULT 0,
    FlTotale04     SMALLINT NOT NULL DEFAULT 0,
    FlTotale05     SMALLINT NOT NULL DEFAULT 0,
    FlTotale06     SMALLINT NOT NULL DEFAULT 0,
    FlTotale07     SMALLINT NOT NULL DEFAULT 0,
    FlTotale08     SMALLINT NOT NULL DEFAULT 0,
    FlTotale09     SMALLINT NOT NULL DEFAULT 0,
    FlTotale10     SMALLINT NOT NULL DEFAULT 0,
    FlTotale11     SMALLINT NOT NULL DEFAULT 0,
    FlTotale12     SMALLINT NOT NULL DEFAULT 0,
    FlTotale13     SMALLINT NOT NULL DEFAULT 0,
    FlTotale14     SMALLINT NOT NULL DEFAULT 0,
    FlTotale15     SMALLINT NOT NULL DEFAULT 0,
    FlTotale16     SMALLINT NOT NULL DEFAULT 0,
    FlTotale17     SMALLINT NOT NULL DEFAULT 0,
    FlTotale18     SMALLINT NOT NULL DEFAULT 0,
    FlTotale19     SMALLINT NOT NULL DEFAULT 0,
    FlTotale20     SMALLINT NOT NULL DEFAULT 0,
    FlDataInizio   SMALLINT NOT NULL DEFAULT 0,
    FlDataCessione SMALLINT NOT NULL DEFAULT 0
);
-- FlStato: 0 in use, 1 sold, 2 disposed, 3 ceased in an earlier year; EsercizioAmmFis: the last
-- year of fiscal depreciation (0 never); FlTipoAmm 1: anticipated depreciation allowed, taken for
-- NumEserciziAnt years; FlBeneUsato 1: second-hand; PercCreditoImposta: the tax credit of the
-- purchase, whose use is required from AnnoInizioUtilizzo for AnniUtilizzo years.
CREATE TABLE SchedeCespiti (
    IdScheda           INTEGER NOT NULL PRIMARY KEY,
    DsScheda           VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCategoriaFisc    VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCategoriaGest    VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStato            SMALLINT NOT NULL DEFAULT 0,
    DataCessione       DATETIME,
    DataInizioAmm      DATETIME,
    IdFornitoreTp      VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFornitore        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    EsercizioAmmFis    INTEGER NOT NULL DEFAULT 0,
    FlTipoAmm          SMALLINT NOT NULL DEFAULT 0,
    NumEserciziAnt     SMALLINT NOT NULL DEFAULT 0,
    FlBeneUsato        SMALLINT NOT NULL DEFAULT 0,
    PercCreditoImposta DECIMAL(8,4) NOT NULL DEFAULT 0,
    AnnoInizioUtilizzo INTEGER NOT NULL DEFAULT 0,
    AnniUtilizzo       SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE TotaliCespiti (
    IdScheda  INTEGER NOT NULL,
    Esercizio INTEGER NOT NULL,
    Totale01       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale02       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale03       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale04       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale05       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale06       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale07       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale08       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale09       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale10       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale11       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale12       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale13       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale14       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale15       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale16       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale17       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale18       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale19       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale20       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale01C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale02C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale03C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale04C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale05C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale06C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale07C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale08C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale09C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale10C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale11C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale12C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale13C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale14C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale15C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale16C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale17C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale18C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale19C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    Totale20C      DECIMAL(18,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (IdScheda, Esercizio)
);
-- Importo: the fiscal amount, ImportoC the civil one; IdContoTp and IdConto: the supplier of a
-- purchase; FlLibero02: the kind of a revaluation (1 real estate).
CREATE TABLE MovCespiti (
    KMovCes       INTEGER NOT NULL PRIMARY KEY,
    IdScheda      INTEGER NOT NULL,
    Esercizio     INTEGER NOT NULL DEFAULT 0,
    IdCausale     VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    DataMovimento DATETIME,
    Descrizione   VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo       DECIMAL(18,2) NOT NULL DEFAULT 0,
    ImportoC      DECIMAL(18,2) NOT NULL DEFAULT 0,
    DataInizioAmm DATETIME,
    IdContoTp     VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlLibero02    SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX IX_MovCespiti_Scheda ON MovCespiti (IdScheda, IdCausale);
-- DataStampaLibro: the day the year's asset book was printed, NULL until then.
CREATE TABLE ProtCespiti (
    Esercizio       INTEGER NOT NULL PRIMARY KEY,
    Progressivo     INTEGER NOT NULL DEFAULT 0,
    DataStampaLibro DATETIME,
    FlStatoTrf      SMALLINT NOT NULL DEFAULT 0
);
