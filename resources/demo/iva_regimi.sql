-- The company's special VAT regimes: split payment for its public-body customers (from the date the
-- intent-letter data set), the margin scheme for used goods with a single register, the margin
-- sheets and their movements (none yet), the publishing-VAT configurations (none: the company sells
-- no publications) and the forwarder that stands for the customs office on import bills.
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlSplitPayment=1' || char(10) || 'FlRegimeMargine=1'
WHERE Modulo = 'BCGE' AND NumConfig = '01';

CREATE TABLE RMASchede (
    IdScheda   VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsScheda   VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE RMAMovimenti (
    KRMAMovimento INTEGER NOT NULL PRIMARY KEY,
    KOrigine      INTEGER NOT NULL DEFAULT 0,
    FlTipoOrigine SMALLINT NOT NULL DEFAULT 0,
    IdScheda      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocumento DATETIME,
    NumDocumento  VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp     VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE INDEX RMAMovimenti_Origine ON RMAMovimenti (KOrigine, FlTipoOrigine);
CREATE TABLE ParsIvaEditoria (
    NumCfg          SMALLINT NOT NULL PRIMARY KEY,
    IdIvaEditoriF   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIvaEditoriL   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdScontiEditori VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PercAbbEditoria DOUBLE PRECISION NOT NULL DEFAULT 0
);

UPDATE Fornitori SET FlDogana = 1 WHERE IdConto = '00000006';
