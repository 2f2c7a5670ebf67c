-- The phase warehouse and subcontracting of the embedded company, read after matricole.sql: the
-- heads of the phase movements, their rows' indexes and cost details, the subcontractors' price
-- lists and the heads of the subcontracting orders.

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

-- A document row's phase rows are found by (FlTipoDocum, KRigoDoc, SubNumOrdine), 1 being a
-- transfer's counterpart row.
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
-- the rows and details (cicli.sql) carry their shipped, cancelled and settled quantities.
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
