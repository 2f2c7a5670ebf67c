-- The phase warehouse and subcontracting of the embedded company, read after matricole.sql: the
-- phase counter of a warehouse year, the heads and the rest of the phase movement rows, their cost
-- details, the subcontractors' price lists, the subcontracting orders and the invoicing of returns.

-- The last protocol given to a phase-movement head in the year.
ALTER TABLE ProtMagazzino ADD COLUMN CLVProgressivo INTEGER NOT NULL DEFAULT 0;

-- What a warehouse causal brings to the phase movements: the cost-item group of the cost details,
-- the price kind (0 none, else the stock valuation kind + 1) and price list an adjustment is valued at.
ALTER TABLE CausaliMagaz ADD COLUMN IdGruppoVoci VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '';

-- What production has committed and ordered of a phase balance.
ALTER TABLE CLVEsistenzeArtFase ADD COLUMN ImpegnatoProd FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVEsistenzeArtFase ADD COLUMN OrdinatoProd FLOAT NOT NULL DEFAULT 0;

-- Where a base-warehouse head comes from (2 the replica of phase movements).

-- The heads of the phase movements, by year and protocol; FlOrigine 1 a subcontracting delivery
-- note, 2 a return, 3 an inventory adjustment.
CREATE TABLE CLVMovMagazzinoT (
    Esercizio       INTEGER NOT NULL,
    Protocollo      INTEGER NOT NULL,
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataMovimento   DATETIME,
    DataCompetenza  DATETIME,
    AnnoCompetenza  INTEGER NOT NULL DEFAULT 0,
    MeseCompetenza  SMALLINT NOT NULL DEFAULT 0,
    DataDocumento   DATETIME,
    RifDocumento    VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    RifFornitore    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp       VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione  SMALLINT NOT NULL DEFAULT 0,
    FlOrigine       SMALLINT NOT NULL DEFAULT 0,
    IdDivisa        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    Cambio          FLOAT NOT NULL DEFAULT 1,
    Datacambio      DATETIME,
    Sconto1         FLOAT NOT NULL DEFAULT 0,
    Sconto2         FLOAT NOT NULL DEFAULT 0,
    Sconto3         FLOAT NOT NULL DEFAULT 0,
    Sconto4         FLOAT NOT NULL DEFAULT 0,
    Sconto5         FLOAT NOT NULL DEFAULT 0,
    ScontoPagamento FLOAT NOT NULL DEFAULT 0,
    IdOperatore     VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino1    INTEGER NOT NULL DEFAULT 0,
    IdMagazzino2    INTEGER NOT NULL DEFAULT 0,
    InternalTS      INTEGER NOT NULL DEFAULT 0,
    FlEsterna       SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (Esercizio, Protocollo)
);

-- The rest of a phase movement row: a document row's rows are found by (FlTipoDocum, KRigoDoc,
-- SubNumOrdine), 1 being a transfer's counterpart row; quantities in the product's primary unit.
ALTER TABLE CLVMovMagazzino ADD COLUMN SubNumOrdine SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN DataCompetenza DATETIME;
ALTER TABLE CLVMovMagazzino ADD COLUMN AnnoCompetenza INTEGER NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN MeseCompetenza SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN DataDocumento DATETIME;
ALTER TABLE CLVMovMagazzino ADD COLUMN RifDocumento VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE CLVMovMagazzino ADD COLUMN RifFornitore VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE CLVMovMagazzino ADD COLUMN IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE CLVMovMagazzino ADD COLUMN IdConto VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE CLVMovMagazzino ADD COLUMN IdDestinazione SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN IdImballo VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE CLVMovMagazzino ADD COLUMN RifCommProd VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE CLVMovMagazzino ADD COLUMN FlTipoDDT SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN KRifDDT INTEGER NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN OrdineValutaz INTEGER NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN IdStabilimento VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE CLVMovMagazzino ADD COLUMN IdMagazzino2 INTEGER NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN IdReparto INTEGER NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN Quantita2 FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN ValoreMerce FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN ValoreSecondari FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR';
ALTER TABLE CLVMovMagazzino ADD COLUMN Cambio FLOAT NOT NULL DEFAULT 1;
ALTER TABLE CLVMovMagazzino ADD COLUMN Datacambio DATETIME;
ALTER TABLE CLVMovMagazzino ADD COLUMN IdOperatore VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE CLVMovMagazzino ADD COLUMN FlValutazione SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN LivelloDB SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN Sconto1 FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN Sconto2 FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN Sconto3 FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN Sconto4 FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN Sconto5 FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN IdAlternativa INTEGER NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN IdProgetto VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '';
CREATE INDEX CLVMovMagazzino_Documento ON CLVMovMagazzino (FlTipoDocum, KRigoDoc, SubNumOrdine);
CREATE INDEX CLVMovMagazzino_Testa ON CLVMovMagazzino (Esercizio, Protocollo);

-- The cost details of a phase movement row, copied to its base replica.
CREATE TABLE CLVMovMagazzinoD (
    KMagTR        INTEGER NOT NULL,
    IdCosto       VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdContoTp     VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    DataCambio    DATETIME,
    Cambio        FLOAT NOT NULL DEFAULT 1,
    PrezzoDivisa  FLOAT NOT NULL DEFAULT 0,
    ImportoDivisa FLOAT NOT NULL DEFAULT 0,
    Importo       FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (KMagTR, IdCosto)
);

-- The subcontractors' prices of a phase: per supplier, currency, product, variant, phase and
-- quantity step, valid between two dates (31/12/2100 open-ended).
CREATE TABLE CLVListini (
    IdFornitore  VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdDivisa     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    IdProdotto   VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFase       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm2        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm3        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita     FLOAT NOT NULL DEFAULT 0,
    DataInizio   DATETIME NOT NULL,
    DataFine     DATETIME NOT NULL,
    Costo        FLOAT NOT NULL DEFAULT 0,
    CostoUM2     FLOAT NOT NULL DEFAULT 0,
    CostoUM3     FLOAT NOT NULL DEFAULT 0,
    CostoForfait FLOAT NOT NULL DEFAULT 0,
    Sconto1      FLOAT NOT NULL DEFAULT 0,
    Sconto2      FLOAT NOT NULL DEFAULT 0,
    Sconto3      FLOAT NOT NULL DEFAULT 0,
    Sconto4      FLOAT NOT NULL DEFAULT 0,
    Sconto5      FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdFornitore, IdDivisa, IdProdotto, IdVariante, IdFase, IdUm, Quantita, DataInizio)
);

-- Subcontracting orders: the head and its state (0 open, 1 partly shipped, 2 completed, 3 closed);
-- the rows' and details' shipped, cancelled and settled quantities.
CREATE TABLE CLVOrdiniTeste (
    KOrdTT  INTEGER NOT NULL PRIMARY KEY,
    IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStato SMALLINT NOT NULL DEFAULT 0,
    -- The order's number and date, its head and payment discounts, currency and rate.
    Anno           INTEGER NOT NULL DEFAULT 0,
    Serie          INTEGER NOT NULL DEFAULT 0,
    Numero         INTEGER NOT NULL DEFAULT 0,
    DataDocumento  DATETIME,
    Sconto1        FLOAT NOT NULL DEFAULT 0,
    Sconto2        FLOAT NOT NULL DEFAULT 0,
    Sconto3        FLOAT NOT NULL DEFAULT 0,
    Sconto4        FLOAT NOT NULL DEFAULT 0,
    Sconto5        FLOAT NOT NULL DEFAULT 0,
    ScontoPagamento FLOAT NOT NULL DEFAULT 0,
    IdDivisa       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    Cambio         FLOAT NOT NULL DEFAULT 1
);
ALTER TABLE CLVOrdiniRighe ADD COLUMN KOrdTT INTEGER NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniRighe ADD COLUMN TipoRigo SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniRighe ADD COLUMN FlStato SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniRighe ADD COLUMN QuantitaOrd FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniRighe ADD COLUMN QuantitaSpe FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniRighe ADD COLUMN QuantitaAnn FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniRighe ADD COLUMN QuantitaSal FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniRighe ADD COLUMN ImportoNN FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniRighe ADD COLUMN ControValoreNN FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniRighe ADD COLUMN ImportoSpedito FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniRighe ADD COLUMN ControvSpedito FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniRighe ADD COLUMN IdMagazzinoDDT INTEGER NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniRighe ADD COLUMN FlOrdinatoDDT SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniRighe ADD COLUMN FlImpegnatoDDT SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniDet ADD COLUMN KOrdTT INTEGER NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniDet ADD COLUMN QuantitaEva FLOAT NOT NULL DEFAULT 0;
ALTER TABLE CLVOrdiniDet ADD COLUMN QuantitaSal FLOAT NOT NULL DEFAULT 0;

-- A return's head key and whether each of its rows was invoiced (0 no, 1 yes, -1 not to invoice).
ALTER TABLE CLVMovRientro ADD COLUMN KMovRieT INTEGER NOT NULL DEFAULT 0;
ALTER TABLE CLVMovRientro ADD COLUMN FlGenFattura SMALLINT NOT NULL DEFAULT 0;
