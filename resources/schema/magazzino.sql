-- The stock module's tables of the embedded company, read after azienda.sql (whose document
-- causals and heads it extends). Text keys compare without case, dates are ISO texts.

-- One row per warehouse fiscal year: its span, the last protocol given, whether it is closed, the
-- last stock valuation and the last print of the warehouse journal.
CREATE TABLE ProtMagazzino (
    Esercizio       INTEGER NOT NULL PRIMARY KEY,
    DataInizio      DATETIME NOT NULL,
    DataFine        DATETIME NOT NULL,
    Progressivo     INTEGER DEFAULT 0,
    FlChiusura      SMALLINT NOT NULL DEFAULT 0,
    DataChiusura    DATETIME,
    DataValutazione DATETIME,
    DataStGiornale  DATETIME,
    -- The last protocol given to a phase-movement head in the year.
    CLVProgressivo  INTEGER NOT NULL DEFAULT 0
);

-- Warehouses: FlUbicazioni (kept by storage location), FlTipoMagazzino (0 a stock warehouse, 1 one
-- whose goods are not stock), FlEscludiGiacDisp (left out of availability), FlEscludiScorta (no
-- stock levels).
CREATE TABLE Magazzini (
    IdMagazzino       INTEGER NOT NULL PRIMARY KEY,
    DsMagazzino       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUbicazioni      SMALLINT NOT NULL DEFAULT 0,
    FlTipoMagazzino   SMALLINT NOT NULL DEFAULT 0,
    FlEscludiGiacDisp SMALLINT NOT NULL DEFAULT 0,
    FlEscludiScorta   SMALLINT NOT NULL DEFAULT 0,
    -- The customer or supplier whose premises the warehouse is (goods sent for processing).
    IdCliente         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFornitore       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT ''
);

-- The warehouses a delivery note (FlTipoDoc 0) or invoice (1) of a causal may ship from; a causal
-- without rows here ships from any.
CREATE TABLE MagSpedizione (
    FlTipoDoc   SMALLINT NOT NULL DEFAULT 0,
    IdCausale   VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdMagazzino INTEGER NOT NULL,
    PRIMARY KEY (FlTipoDoc, IdCausale, IdMagazzino)
);

-- Storage locations (the Gruppo of details and lot balances), each in its warehouse; FlPriorita
-- orders them when stock is taken.
CREATE TABLE Collocazioni (
    IdCollocazione VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCollocazione VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino    INTEGER NOT NULL DEFAULT 0,
    FlPriorita     SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX Collocazioni_Magazzino ON Collocazioni (IdMagazzino, IdCollocazione);

-- Warehouse causals: FlTipoCausale (0 load, 1 unload), FlClasse (4 a transfer, with IdContropartita
-- the causal of its other side), FlPartita (0 no batches, 1 opens them, 2 needs an existing one),
-- FlGesProgetti (moves project stock), then one flag per stock balance column, in the order of
-- src/warehouse/stock/posizioni_saldi.cpp, and FlGesFase (moves phase stock).
CREATE TABLE CausaliMagaz (
    IdCausale          VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale          VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCausale      SMALLINT NOT NULL DEFAULT 0,
    FlClasse           SMALLINT NOT NULL DEFAULT 0,
    IdContropartita    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlPartita          SMALLINT NOT NULL DEFAULT 0,
    FlGesProgetti      SMALLINT NOT NULL DEFAULT 0,
    FlEsistenza       SMALLINT NOT NULL DEFAULT 0,
    FlCostoMercato    SMALLINT NOT NULL DEFAULT 0,
    FlIdContoUltCar   SMALLINT NOT NULL DEFAULT 0,
    FlRIQuantita      SMALLINT NOT NULL DEFAULT 0,
    FlRIValore        SMALLINT NOT NULL DEFAULT 0,
    FlNumCarichi      SMALLINT NOT NULL DEFAULT 0,
    FlDataUltCarico   SMALLINT NOT NULL DEFAULT 0,
    FlPrezzoUltCar    SMALLINT NOT NULL DEFAULT 0,
    FlIdContoPenCar   SMALLINT NOT NULL DEFAULT 0,
    FlDataPenCarico   SMALLINT NOT NULL DEFAULT 0,
    FlPrezzoPenCar    SMALLINT NOT NULL DEFAULT 0,
    FlAcquistiQta     SMALLINT NOT NULL DEFAULT 0,
    FlAcquistiVal     SMALLINT NOT NULL DEFAULT 0,
    FlPrezzoMedio     SMALLINT NOT NULL DEFAULT 0,
    FlAcquistiNonV    SMALLINT NOT NULL DEFAULT 0,
    FlCaricoLavQta    SMALLINT NOT NULL DEFAULT 0,
    FlCaricoLavVal    SMALLINT NOT NULL DEFAULT 0,
    FlCaricoLavNonV   SMALLINT NOT NULL DEFAULT 0,
    FlResiCliQta      SMALLINT NOT NULL DEFAULT 0,
    FlResiCliVal      SMALLINT NOT NULL DEFAULT 0,
    FlNumScarichi     SMALLINT NOT NULL DEFAULT 0,
    FlDataUltScaric   SMALLINT NOT NULL DEFAULT 0,
    FlPrezzoScarico   SMALLINT NOT NULL DEFAULT 0,
    FlVenditeQta      SMALLINT NOT NULL DEFAULT 0,
    FlVenditeVal      SMALLINT NOT NULL DEFAULT 0,
    FlVenditeNonV     SMALLINT NOT NULL DEFAULT 0,
    FlScaricoLavQta   SMALLINT NOT NULL DEFAULT 0,
    FlScaricoLavVal   SMALLINT NOT NULL DEFAULT 0,
    FlScaricoLavNonV  SMALLINT NOT NULL DEFAULT 0,
    FlResiForQta      SMALLINT NOT NULL DEFAULT 0,
    FlResiForVal      SMALLINT NOT NULL DEFAULT 0,
    FlResiForNonV     SMALLINT NOT NULL DEFAULT 0,
    FlLibero1         SMALLINT NOT NULL DEFAULT 0,
    FlLibero2         SMALLINT NOT NULL DEFAULT 0,
    FlLibero3         SMALLINT NOT NULL DEFAULT 0,
    FlLibero4         SMALLINT NOT NULL DEFAULT 0,
    FlLibero5         SMALLINT NOT NULL DEFAULT 0,
    FlLibero6         SMALLINT NOT NULL DEFAULT 0,
    FlLibero7         SMALLINT NOT NULL DEFAULT 0,
    FlLibero8         SMALLINT NOT NULL DEFAULT 0,
    FlLibero9         SMALLINT NOT NULL DEFAULT 0,
    FlLibero10        SMALLINT NOT NULL DEFAULT 0,
    FlGesFase          SMALLINT NOT NULL DEFAULT 0,
    -- The causal's place among loads of one day (the latest load of a serial), and its movement kind.
    OrdineCarMat       SMALLINT NOT NULL DEFAULT 0,
    FlTipoMovimento    SMALLINT NOT NULL DEFAULT 0,
    -- How the causal values the rows of a physical count's adjustment: 0 not at all, otherwise the
    -- valuation kind plus one (5: by the price list IdListino).
    FlTipoPrezzo       SMALLINT NOT NULL DEFAULT 0,
    IdListino          VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The cost-item group of the phase movements' cost details.
    IdGruppoVoci       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    -- How a movement of a project counts in its valuation: the sign of its cost and revenue (0 not at all), the value kind and price list of each, 1 the movement's own value.
    FlCostiConsMat SMALLINT NOT NULL DEFAULT 0,
    FlRicaviConsMat SMALLINT NOT NULL DEFAULT 0,
    FlTipoValMatCC SMALLINT NOT NULL DEFAULT 0,
    IdListinoValMatCC VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoValMatRC SMALLINT NOT NULL DEFAULT 0,
    IdListinoValMatRC VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    ModalitaValutaz SMALLINT NOT NULL DEFAULT 0
);

-- The document causal and row kind whose stock moves by another warehouse causal (an empty one:
-- none moves).
CREATE TABLE CausaliMagScar (
    FlTipoDocumento SMALLINT NOT NULL,
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL,
    TipoRigo        SMALLINT NOT NULL,
    IdCausaleMaga   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (FlTipoDocumento, IdCausale, TipoRigo)
);

-- The stock balance of a product per warehouse, lot key and warehouse year: from Esistenza on, the
-- columns the causal flags move, at their positions.
CREATE TABLE EsistenzeArt (
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdMagazzino     INTEGER NOT NULL,
    KLotto          INTEGER NOT NULL DEFAULT 0,
    Esercizio       INTEGER NOT NULL,
    Esistenza       FLOAT NOT NULL DEFAULT 0,
    CostoMercato    FLOAT NOT NULL DEFAULT 0,
    IdContoUltCar   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    RIQuantita      FLOAT NOT NULL DEFAULT 0,
    RIValore        FLOAT NOT NULL DEFAULT 0,
    NumCarichi      INTEGER NOT NULL DEFAULT 0,
    DataUltCarico   DATETIME,
    PrezzoUltCar    FLOAT NOT NULL DEFAULT 0,
    IdContoPenCar   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DataPenCarico   DATETIME,
    PrezzoPenCar    FLOAT NOT NULL DEFAULT 0,
    AcquistiQta     FLOAT NOT NULL DEFAULT 0,
    AcquistiVal     FLOAT NOT NULL DEFAULT 0,
    PrezzoMedio     FLOAT NOT NULL DEFAULT 0,
    AcquistiNonV    FLOAT NOT NULL DEFAULT 0,
    CaricoLavQta    FLOAT NOT NULL DEFAULT 0,
    CaricoLavVal    FLOAT NOT NULL DEFAULT 0,
    CaricoLavNonV   FLOAT NOT NULL DEFAULT 0,
    ResiCliQta      FLOAT NOT NULL DEFAULT 0,
    ResiCliVal      FLOAT NOT NULL DEFAULT 0,
    NumScarichi     INTEGER NOT NULL DEFAULT 0,
    DataUltScaric   DATETIME,
    PrezzoScarico   FLOAT NOT NULL DEFAULT 0,
    VenditeQta      FLOAT NOT NULL DEFAULT 0,
    VenditeVal      FLOAT NOT NULL DEFAULT 0,
    VenditeNonV     FLOAT NOT NULL DEFAULT 0,
    ScaricoLavQta   FLOAT NOT NULL DEFAULT 0,
    ScaricoLavVal   FLOAT NOT NULL DEFAULT 0,
    ScaricoLavNonV  FLOAT NOT NULL DEFAULT 0,
    ResiForQta      FLOAT NOT NULL DEFAULT 0,
    ResiForVal      FLOAT NOT NULL DEFAULT 0,
    ResiForNonV     FLOAT NOT NULL DEFAULT 0,
    Libero1         FLOAT NOT NULL DEFAULT 0,
    Libero2         FLOAT NOT NULL DEFAULT 0,
    Libero3         FLOAT NOT NULL DEFAULT 0,
    Libero4         FLOAT NOT NULL DEFAULT 0,
    Libero5         FLOAT NOT NULL DEFAULT 0,
    Libero6         FLOAT NOT NULL DEFAULT 0,
    Libero7         FLOAT NOT NULL DEFAULT 0,
    Libero8         FLOAT NOT NULL DEFAULT 0,
    Libero9         FLOAT NOT NULL DEFAULT 0,
    Libero10        FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdMagazzino, KLotto, Esercizio)
);

-- The balances of a product per variant, location, lot and dimension detail, per year and warehouse.
CREATE TABLE LottiSaldi (
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL,
    Variante        VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo          VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto         VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Esercizio       INTEGER NOT NULL,
    IdMagazzino     INTEGER NOT NULL,
    Esistenza       FLOAT NOT NULL DEFAULT 0,
    RIQta           FLOAT NOT NULL DEFAULT 0,
    RIValore        FLOAT NOT NULL DEFAULT 0,
    QtaCarico       FLOAT NOT NULL DEFAULT 0,
    ProgrCaricoVal  FLOAT NOT NULL DEFAULT 0,
    QtaScarico      FLOAT NOT NULL DEFAULT 0,
    ProgrScaricoVal FLOAT NOT NULL DEFAULT 0,
    DataUltCarico   DATETIME,
    PrezzoUltCarico FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, Variante, Gruppo, IdLotto, IdDimensioneD, Esercizio, IdMagazzino)
);

-- The phase balances of work cycles: LottiSaldi's columns per variant, location, lot and work phase.
CREATE TABLE CLVEsistenzeArtFase (
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo          VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto         VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFase          VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino     INTEGER NOT NULL,
    Esercizio       INTEGER NOT NULL,
    Esistenza       FLOAT NOT NULL DEFAULT 0,
    RIQta           FLOAT NOT NULL DEFAULT 0,
    RIValore        FLOAT NOT NULL DEFAULT 0,
    QtaCarico       FLOAT NOT NULL DEFAULT 0,
    ProgrCaricoVal  FLOAT NOT NULL DEFAULT 0,
    QtaScarico      FLOAT NOT NULL DEFAULT 0,
    ProgrScaricoVal FLOAT NOT NULL DEFAULT 0,
    DataUltCarico   DATETIME,
    PrezzoUltCarico FLOAT NOT NULL DEFAULT 0,
    -- What production has committed and ordered of the balance.
    ImpegnatoProd   FLOAT NOT NULL DEFAULT 0,
    OrdinatoProd    FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdVariante, Gruppo, IdLotto, IdFase, IdMagazzino, Esercizio)
);

-- The lots of a product: where they came from (FlTipoLotto "A" bought, "P" produced, with the
-- document), when they were made and expire, their priority and whether they are blocked (FlStato 1).
CREATE TABLE Lotti (
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdLotto         VARCHAR(20) COLLATE NOCASE NOT NULL,
    DsLotto         VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoLotto     VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT 'A',
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    NumDocumento    INTEGER NOT NULL DEFAULT 0,
    DataDocumento   DATETIME,
    IdFornitore     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DataCreazione   DATETIME,
    DataScadenza    DATETIME,
    FlPriorita      SMALLINT NOT NULL DEFAULT 0,
    FlStato         SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdLotto)
);

-- The lot classes: each a structure of parts (LottiClassiD, in NumOrdine order: Criterio 0 fixed
-- text, 1 to 9 date parts, 10 the yearly counter's progressive, 11 the progressive after the
-- highest code of the beginning) that new lots' codes are made of; FlUtilizzo 0 in use.
CREATE TABLE LottiClassi (
    IdClasseLotto VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsClasseLotto VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE LottiClassiD (
    IdClasseLotto VARCHAR(10) COLLATE NOCASE NOT NULL,
    NumOrdine     SMALLINT NOT NULL,
    Criterio      SMALLINT NOT NULL DEFAULT 0,
    Lunghezza     SMALLINT NOT NULL DEFAULT 0,
    Valore        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdClasseLotto, NumOrdine)
);
-- The yearly lot counter, by fiscal year.
CREATE TABLE ProtLotti (
    Esercizio   INTEGER NOT NULL PRIMARY KEY,
    Progressivo INTEGER NOT NULL DEFAULT 0
);

-- Batches: what was loaded and unloaded of a product under a batch code.
CREATE TABLE PartiteMaga (
    Partita         VARCHAR(20) COLLATE NOCASE NOT NULL,
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL,
    DataInizio      DATETIME,
    IdMagazzino     INTEGER NOT NULL DEFAULT 0,
    QuantitaCarico  FLOAT NOT NULL DEFAULT 0,
    QuantitaScarico FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (Partita, IdProdotto)
);

-- The stock of a product held for a project, per warehouse year.
CREATE TABLE EsistenzeProgetti (
    IdProgetto      VARCHAR(15) COLLATE NOCASE NOT NULL,
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL,
    Esercizio       INTEGER NOT NULL,
    IdMagazzino     INTEGER NOT NULL DEFAULT 0,
    Esistenza       FLOAT NOT NULL DEFAULT 0,
    QuantitaCarico  FLOAT NOT NULL DEFAULT 0,
    ValoreCarico    FLOAT NOT NULL DEFAULT 0,
    QuantitaScarico FLOAT NOT NULL DEFAULT 0,
    ValoreScarico   FLOAT NOT NULL DEFAULT 0,
    PrezzoUltCarico FLOAT NOT NULL DEFAULT 0,
    PrezzoMedio     FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProgetto, IdProdotto, Esercizio)
);

-- A movement's header: one per stock-moving document, keyed by warehouse year and protocol; FlOrigine
-- 3 marks the headers of a physical count's adjustments.
CREATE TABLE MovMagazzinoT (
    Esercizio       INTEGER NOT NULL,
    Protocollo      INTEGER NOT NULL,
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataMovimento   DATETIME,
    DataCompetenza  DATETIME,
    AnnoCompetenza  INTEGER NOT NULL DEFAULT 0,
    MeseCompetenza  SMALLINT NOT NULL DEFAULT 0,
    DataDocumento   DATETIME,
    RifFornitore    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp       VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione  SMALLINT NOT NULL DEFAULT 0,
    IdAgente1       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente2       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProgetto      VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdStagione      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    RifDocumento    VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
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
    FlEsterna       SMALLINT NOT NULL DEFAULT 0,
    InternalTS      INTEGER NOT NULL DEFAULT 0,
    FlOrigine       SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (Esercizio, Protocollo)
);

-- Movement rows: KMovMag is the row's own key (a counter); a document row's rows are found by
-- (FlTipoDocum, KRigoDoc, SubNumOrdine), 1 being a transfer's mirror row. Quantities are in the
-- product's primary unit, QuantitaDoc and IdUmDoc as on the document; KMovMagRif is the base row a
-- row was generated from (0: none).
CREATE TABLE MovMagazzino (
    KMovMag         INTEGER NOT NULL PRIMARY KEY,
    Esercizio       INTEGER NOT NULL,
    Protocollo      INTEGER NOT NULL,
    SubNumOrdine    SMALLINT NOT NULL DEFAULT 0,
    NumOrdine       INTEGER NOT NULL DEFAULT 0,
    DataMovimento   DATETIME,
    DataCompetenza  DATETIME,
    AnnoCompetenza  INTEGER NOT NULL DEFAULT 0,
    MeseCompetenza  SMALLINT NOT NULL DEFAULT 0,
    DataDocumento   DATETIME,
    RifFornitore    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp       VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione  SMALLINT NOT NULL DEFAULT 0,
    IdAgente1       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente2       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    KLotto          INTEGER NOT NULL DEFAULT 0,
    IdImballo       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Partita         VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProgetto      VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensione    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdStagione      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    RifDocumento    VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    OrdineValutaz   INTEGER NOT NULL DEFAULT 0,
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdStabilimento  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino1    INTEGER NOT NULL DEFAULT 0,
    IdMagazzino2    INTEGER NOT NULL DEFAULT 0,
    IdReparto       INTEGER NOT NULL DEFAULT 0,
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConvProd    FLOAT NOT NULL DEFAULT 1,
    Quantita        FLOAT NOT NULL DEFAULT 0,
    Quantita2       FLOAT NOT NULL DEFAULT 0,
    PrezzoMov       FLOAT NOT NULL DEFAULT 0,
    Valore          FLOAT NOT NULL DEFAULT 0,
    ValoreMerce     FLOAT NOT NULL DEFAULT 0,
    ValoreSecondari FLOAT NOT NULL DEFAULT 0,
    IdDivisa        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    Cambio          FLOAT NOT NULL DEFAULT 1,
    Datacambio      DATETIME,
    FlTipoDocum     SMALLINT NOT NULL DEFAULT 99,
    KRigoDoc        INTEGER NOT NULL DEFAULT 0,
    IdUmDoc         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    QuantitaDoc     FLOAT NOT NULL DEFAULT 0,
    IdOperatore     VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    FlValutazione   SMALLINT NOT NULL DEFAULT 0,
    LivelloDB       SMALLINT NOT NULL DEFAULT 0,
    Prezzo          FLOAT NOT NULL DEFAULT 0,
    Sconto1         FLOAT NOT NULL DEFAULT 0,
    Sconto2         FLOAT NOT NULL DEFAULT 0,
    Sconto3         FLOAT NOT NULL DEFAULT 0,
    Sconto4         FLOAT NOT NULL DEFAULT 0,
    Sconto5         FLOAT NOT NULL DEFAULT 0,
    KMovMagRif      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MovMagazzino_Protocollo ON MovMagazzino (Esercizio, Protocollo);
CREATE INDEX MovMagazzino_Documento ON MovMagazzino (FlTipoDocum, KRigoDoc, SubNumOrdine);
CREATE INDEX MovMagazzino_Prodotto ON MovMagazzino (IdProdotto, IdMagazzino1, Esercizio, DataMovimento, Protocollo);
-- The last loads and unloads left in a year, recomputed when a movement is taken out.
CREATE INDEX MovMagazzino_Esercizio ON MovMagazzino (Esercizio, IdProdotto, IdMagazzino1, DataMovimento);

-- A movement row's cost lines (the goods line and the document's costs).
CREATE TABLE MovMagazzinoD (
    KMovMag       INTEGER NOT NULL,
    IdCosto       VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdContoTp     VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    DataCambio    DATETIME,
    Cambio        FLOAT NOT NULL DEFAULT 1,
    PrezzoDivisa  FLOAT NOT NULL DEFAULT 0,
    ImportoDivisa FLOAT NOT NULL DEFAULT 0,
    Importo       FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (KMovMag, IdCosto)
);

-- The quantity details of a document row or of a movement row (FlTipoDocumento 99, KTestaDoc 0,
-- KRigoDoc its KMovMag): variant, location, lot and dimension, with the quantities shipped and
-- left; KDettQta is the detail's own key (a counter), KDettDocEva the detail it fulfils.
CREATE TABLE DettQtaDoc (
    KDettQta        INTEGER NOT NULL PRIMARY KEY,
    FlTipoDocumento SMALLINT NOT NULL,
    KTestaDoc       INTEGER NOT NULL DEFAULT 0,
    KRigoDoc        INTEGER NOT NULL,
    IdVariante      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo          VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto         VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    KDettDocEva     INTEGER NOT NULL DEFAULT 0,
    Quantita        FLOAT NOT NULL DEFAULT 0,
    Quantita2       FLOAT NOT NULL DEFAULT 0,
    QuantitaSpe     FLOAT NOT NULL DEFAULT 0,
    Quantita2Spe    FLOAT NOT NULL DEFAULT 0,
    QuantitaSal     FLOAT NOT NULL DEFAULT 0,
    Quantita2Sal    FLOAT NOT NULL DEFAULT 0,
    QuantitaORI     FLOAT NOT NULL DEFAULT 0,
    QuantitaMag     FLOAT NOT NULL DEFAULT 0,
    QuantitaAnn     FLOAT NOT NULL DEFAULT 0,
    QuantitaSaldo   FLOAT NOT NULL DEFAULT 0,
    QuantitaRie     FLOAT NOT NULL DEFAULT 0,
    QuantitaRieSal  FLOAT NOT NULL DEFAULT 0,
    Prezzo          FLOAT NOT NULL DEFAULT 0,
    QuantitaPre     FLOAT NOT NULL DEFAULT 0,
    QuantitaPrd     FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX DettQtaDoc_Rigo ON DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc);

-- The cost lines of a document row, copied to its movement rows.
CREATE TABLE DettCostiDoc (
    FlTipoDocumento SMALLINT NOT NULL,
    KRigoDoc        INTEGER NOT NULL,
    IdCosto         VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    DataCambio      DATETIME,
    Cambio          FLOAT NOT NULL DEFAULT 1,
    ImportoDivisa   FLOAT NOT NULL DEFAULT 0,
    Importo         FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (FlTipoDocumento, KRigoDoc, IdCosto)
);

-- The phase warehouse's movement rows (work cycles), KMagTR their own key (a counter).
CREATE TABLE CLVMovMagazzino (
    KMagTR        INTEGER NOT NULL PRIMARY KEY,
    Esercizio     INTEGER NOT NULL DEFAULT 0,
    DataMovimento DATETIME,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino1  INTEGER NOT NULL DEFAULT 0,
    IdProdotto    VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFase        VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita      FLOAT NOT NULL DEFAULT 0,
    Valore        FLOAT NOT NULL DEFAULT 0,
    FlTipoDocum   SMALLINT NOT NULL DEFAULT 199,
    KRigoDoc      INTEGER NOT NULL DEFAULT 0,
    -- The row's place, its unit price and the phase price, and its quantity in the document's unit.
    NumOrdine     INTEGER NOT NULL DEFAULT 0,
    PrezzoMov     FLOAT NOT NULL DEFAULT 0,
    Prezzo        FLOAT NOT NULL DEFAULT 0,
    IdUmDoc       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    QuantitaDoc   FLOAT NOT NULL DEFAULT 0,
    FattConvProd  FLOAT NOT NULL DEFAULT 1,
    -- 1 a transfer's counterpart row, 0 the main row of the document row.
    SubNumOrdine SMALLINT NOT NULL DEFAULT 0,
    DataCompetenza DATETIME,
    AnnoCompetenza INTEGER NOT NULL DEFAULT 0,
    MeseCompetenza SMALLINT NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    RifDocumento VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    RifFornitore VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    IdImballo VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    RifCommProd VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoDDT SMALLINT NOT NULL DEFAULT 0,
    KRifDDT INTEGER NOT NULL DEFAULT 0,
    OrdineValutaz INTEGER NOT NULL DEFAULT 0,
    IdStabilimento VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino2 INTEGER NOT NULL DEFAULT 0,
    IdReparto INTEGER NOT NULL DEFAULT 0,
    Quantita2 FLOAT NOT NULL DEFAULT 0,
    ValoreMerce FLOAT NOT NULL DEFAULT 0,
    ValoreSecondari FLOAT NOT NULL DEFAULT 0,
    IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    Cambio FLOAT NOT NULL DEFAULT 1,
    Datacambio DATETIME,
    IdOperatore VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    FlValutazione SMALLINT NOT NULL DEFAULT 0,
    LivelloDB SMALLINT NOT NULL DEFAULT 0,
    Sconto1 FLOAT NOT NULL DEFAULT 0,
    Sconto2 FLOAT NOT NULL DEFAULT 0,
    Sconto3 FLOAT NOT NULL DEFAULT 0,
    Sconto4 FLOAT NOT NULL DEFAULT 0,
    Sconto5 FLOAT NOT NULL DEFAULT 0,
    IdAlternativa INTEGER NOT NULL DEFAULT 0,
    IdProgetto VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE INDEX CLVMovMagazzino_Prodotto ON CLVMovMagazzino (IdProdotto, IdFase);

-- Units of measure.
CREATE TABLE UnitaMisura (
    IdUm       VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsUm       VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    NumDec     SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);

-- The company's products: the CRM's columns (descriptions, brand, sector, collection, publication on
-- the web, state) and the stock's: the primary and secondary units, whether variants, locations and
-- lots are kept, the order lots are taken in (FlOrdLotti 1 expiry, 2 priority, 3 creation), the days
-- a new lot lasts (0: it never expires), the least quantity orderable by customers (NULL: none) and
-- purchasable from suppliers, and its own stock levels (minimum and maximum stock, reorder and
-- production lots; -1 not set). The modules of the other areas add their own columns.
CREATE TABLE Articoli (
    IdProdotto    VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsProdotto    VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    DsProdotto1   VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    DsProdotto2   VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMarchio     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdSettore     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCollezione  VARCHAR(6) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensione  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdStagione    INTEGER NOT NULL DEFAULT 0,
    FlStagionale  SMALLINT NOT NULL DEFAULT 0,
    FlPubblicaWeb SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0,
    FlStato       SMALLINT NOT NULL DEFAULT 0,
    DataCreazione DATETIME,
    IdUm1         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'PZ',
    IdUmSec       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlGesVarianti SMALLINT NOT NULL DEFAULT 0,
    FlGesGruppi   SMALLINT NOT NULL DEFAULT 0,
    FlGesLotti    SMALLINT NOT NULL DEFAULT 0,
    FlOrdLotti    SMALLINT NOT NULL DEFAULT 0,
    IdClasseLotto VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    GGScadenzaLotto    INTEGER NOT NULL DEFAULT 0,
    QtaMinOrdine       FLOAT,
    QtaMinAcquistabile FLOAT NOT NULL DEFAULT 0,
    FlTipoValFP   SMALLINT NOT NULL DEFAULT 0,
    FlTipoCarico  SMALLINT NOT NULL DEFAULT 0,
    ScortaMinima    FLOAT NOT NULL DEFAULT 0,
    ScortaMassima   FLOAT NOT NULL DEFAULT 0,
    LottoRiordino   FLOAT NOT NULL DEFAULT 0,
    LottoProduzione FLOAT NOT NULL DEFAULT 0,
    DispMinima    FLOAT NOT NULL DEFAULT 0,
    -- The product's serials: whether it has them, its class, the days a new serial is valid and the day
    -- from which its serials are managed.
    FlGesMatricole SMALLINT NOT NULL DEFAULT 0,
    IdClasseMat   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    GGScadenzaMat INTEGER NOT NULL DEFAULT 0,
    DataAttMatricole DATETIME,
    IdTipoRicavo  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoCosto   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCosto  VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoRicavo VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DataCambioStato DATETIME,
    IdProdottoAlt VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProdottoBase VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IndiceRevisione SMALLINT NOT NULL DEFAULT 0,
    FlTipoGestionePrezzo SMALLINT NOT NULL DEFAULT 0,
    Prezzo        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1       DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto2       DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3       DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto4       DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5       DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdIva         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '22',
    -- Reverse charge: whether the product is subject to it and the codes of purchases and sales
    -- under it; the customs tariff the EU private customers' rates go by.
    FlIvaRC       SMALLINT NOT NULL DEFAULT 0,
    IdIvaRCAcq    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIvaRCVen    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTariffa     VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCategoriaP  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCategoria   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- Days production of the product takes.
    LeadTimeProd  SMALLINT NOT NULL DEFAULT 0,
    IdFornitore   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm2         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConv2     DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- What bills of materials read: the third unit, the factors of the second and third units to the
    -- first, the mark that expands the product where it is a component, the cost-only flag and the
    -- standard cost.
    IdUM3         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConv12    DOUBLE PRECISION NOT NULL DEFAULT 1,
    FattConv13    DOUBLE PRECISION NOT NULL DEFAULT 1,
    FlDistintaBase SMALLINT NOT NULL DEFAULT 0,
    FlArticoloSoloCosto SMALLINT NOT NULL DEFAULT 0,
    CostoStandard DOUBLE PRECISION NOT NULL DEFAULT 0,
    RicaricoMin DOUBLE PRECISION NOT NULL DEFAULT 0,
    RicaricoMax DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- The commission group the agents' table may rank, and the product's own commission.
    IdGruppoPrv   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione   DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- 1: the product's sales bear withholding tax for customers subject to it.
    FlApplicaRdA  SMALLINT NOT NULL DEFAULT 0,
    -- The professional service type a fee invoice's row of the product is (PATipiPrestazioni).
    IdTipoPrestazione VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    -- Unit weights and volume (NULL while unknown), the print notes and whether they are fixed.
    PesoLordo     DOUBLE PRECISION,
    PesoNetto     DOUBLE PRECISION,
    UmVolume      VARCHAR(3) COLLATE NOCASE,
    Volume        DOUBLE PRECISION,
    Note          TEXT,
    FlNoteFisse   SMALLINT NOT NULL DEFAULT 0,
    -- The eco-tax on electrical equipment: 0 none, otherwise the constitution kind its tax rows carry.
    FlGesRAE      SMALLINT NOT NULL DEFAULT 0,
    -- Subject to the packaging contribution; FlTipoImballaggio 1: the whole packaging weight is
    -- charged on its first material.
    FlGesConai        SMALLINT NOT NULL DEFAULT 0,
    FlTipoImballaggio SMALLINT NOT NULL DEFAULT 0,
    -- The packaging a supplier order line carries for the contribution: unit weight, kind, constitution.
    PesoConai          DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdTipoImballaggio  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCostituzione SMALLINT NOT NULL DEFAULT 0,
    -- The shelf-life class in days (0 none) that imposes the document's payment terms.
    FlDurata      SMALLINT NOT NULL DEFAULT 0,
    -- The contribution charged on invoices: flat per row (FlContributoForf 1) or per unit, and the
    -- print text (CodStampa) that explains it.
    ImportoContributo FLOAT NOT NULL DEFAULT 0,
    FlContributoForf  SMALLINT NOT NULL DEFAULT 0,
    IdTestoContributo INTEGER NOT NULL DEFAULT 0
);

-- A product's stock levels in one warehouse (-1: not set there, the product's own apply); DispMinima
-- the least quantity that must stay available.
CREATE TABLE DettScorte (
    IdProdotto    VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdMagazzino   INTEGER NOT NULL,
    ScortaMinima  FLOAT NOT NULL DEFAULT -1,
    ScortaMassima FLOAT NOT NULL DEFAULT -1,
    DispMinima    FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdMagazzino)
);

-- A variant's stock levels, in every warehouse (IdMagazzino 0) or in one (-1: not set).
CREATE TABLE DettScorteVar (
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante      VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdMagazzino     INTEGER NOT NULL DEFAULT 0,
    ScortaMinima    FLOAT NOT NULL DEFAULT -1,
    ScortaMassima   FLOAT NOT NULL DEFAULT -1,
    LottoRiordino   FLOAT NOT NULL DEFAULT -1,
    LottoProduzione FLOAT NOT NULL DEFAULT -1,
    PRIMARY KEY (IdProdotto, IdVariante, IdMagazzino)
);

-- Physical stock counts: a head per count code (FlChiusura 1 once closed; DataGenRet and OraGenRet,
-- as hh.mm, when the adjustments were generated) and the counted stock of each warehouse, product,
-- variant and lot.
CREATE TABLE InventarioGiacT (
    IdCodInventario VARCHAR(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCodInventario VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Note            TEXT,
    Data            DATETIME,
    FlChiusura      SMALLINT NOT NULL DEFAULT 0,
    DataGenRet      DATETIME,
    OraGenRet       FLOAT NOT NULL DEFAULT 0
);
CREATE TABLE InventarioGiac (
    IdCodInventario VARCHAR(20) COLLATE NOCASE NOT NULL,
    Data            DATETIME,
    IdMagazzino     INTEGER NOT NULL DEFAULT 0,
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante      VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto         VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Esistenza       FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdCodInventario, IdMagazzino, IdProdotto, IdVariante, IdLotto)
);

-- A product's alternative units, each with its factor to the primary unit (IdUm1 of Articoli);
-- NumOrdine from 2, the primary unit being the first.
CREATE TABLE ArticoliUm (
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    NumOrdine  SMALLINT NOT NULL,
    IdUm       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConv   FLOAT DEFAULT 1,
    PRIMARY KEY (IdProdotto, NumOrdine)
);
CREATE INDEX ArticoliUm_Um ON ArticoliUm (IdProdotto, IdUm);

-- Every unit of a product: the primary one (NumOrdine 1, factor 1) and the alternative ones.
CREATE VIEW vArticoliUm AS
    SELECT IdProdotto, IdUm1 AS IdUm, CAST(1 AS FLOAT) AS FattConv, 1 AS NumOrdine FROM Articoli WHERE IdUm1 <> ''
    UNION ALL
    SELECT IdProdotto, IdUm, FattConv, NumOrdine FROM ArticoliUm;

-- The preferred unit of a product by document area and type (-1: any).
CREATE TABLE ArticoliUmDoc (
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL,
    FlAreaDocumento SMALLINT NOT NULL DEFAULT -1,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT -1,
    IdUm            VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdProdotto, FlAreaDocumento, FlTipoDocumento)
);

-- Projects (job orders): the main customer when IdClienteTP is "CL"; FlStato 0 open, 1 closed,
-- 2 suspended.
CREATE TABLE Progetti (
    IdProgetto  VARCHAR(15) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsProgetto  VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdClienteTP VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStato     SMALLINT DEFAULT 0,
    DataInizio  DATETIME,
    DataFine    DATETIME,
    -- The projects module's: the project's own counter and group, what a project made from a
    -- customer order takes from it (year, creation date, product and quantity of a row, the yearly
    -- number), its state code and the working date of its last stored valuation.
    KProgetto   INTEGER NOT NULL DEFAULT 0,
    IdGruppoProgetto VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno        INTEGER NOT NULL DEFAULT 0,
    DataCreazione DATETIME,
    IdProdotto  VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita    FLOAT NOT NULL DEFAULT 0,
    Numero      INTEGER NOT NULL DEFAULT 0,
    IdStatoProgetto VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DataAggValori DATETIME
);

-- --- Commitments and availability
-- A product's minimum available quantity beside its minimum stock (Articoli.DispMinima, 0: none);
-- the warehouse's lives in DettScorte. Where an order row's goods are taken from or arrive, and its
-- variant (IdMagazzino, IdVariante of the order and packing rows): the commitments and orders of
-- MovImpegno are written per warehouse and variant.

-- The commitment movements: what a document's open rows still commit (customers, production) or
-- still bring (suppliers, production), per product, warehouse, detail and phase, by delivery
-- date. A document's rows of one family are rebuilt together (FlTipoDoc, KTestaDoc, FlFamiglia:
-- 0 customer commitments, 1 supplier orders, 2 production commitments, 3 production orders);
-- provisional rows (FlStatoProvvisorio 1) count for nothing.
CREATE TABLE MovImpegno (
    KMovImpegno        INTEGER NOT NULL PRIMARY KEY,
    FlTipoDoc          SMALLINT NOT NULL DEFAULT 0,
    KTestaDoc          INTEGER NOT NULL DEFAULT 0,
    KRigoDoc           INTEGER NOT NULL DEFAULT 0,
    FlFamiglia         SMALLINT NOT NULL DEFAULT 0,
    IdProdotto         VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino        INTEGER NOT NULL DEFAULT 0,
    IdVariante         VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo             VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto            VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFase             VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD      VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStatoProvvisorio SMALLINT NOT NULL DEFAULT 0,
    DataConsegna       DATETIME,
    ImpegnatoCli       FLOAT NOT NULL DEFAULT 0,
    OrdinatoFor        FLOAT NOT NULL DEFAULT 0,
    ImpegnatoPrd       FLOAT NOT NULL DEFAULT 0,
    OrdinatoPrd        FLOAT NOT NULL DEFAULT 0,
    -- The document behind the row, as the availability analysis shows it (its kind is FlTipoDoc).
    DataMovimento      DATETIME,
    Anno               INTEGER NOT NULL DEFAULT 0,
    Serie              INTEGER NOT NULL DEFAULT 0,
    Protocollo         INTEGER NOT NULL DEFAULT 0,
    IdCausale          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp          VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto            VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProgetto         VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The detail row behind the movement: a work order's component (KODLC) for production's type 33.
    KDettaglio         INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MovImpegno_Prodotto ON MovImpegno (IdProdotto, IdMagazzino, DataConsegna);
CREATE INDEX MovImpegno_Documento ON MovImpegno (FlTipoDoc, KTestaDoc, FlFamiglia);

-- Reservations of stock per product, warehouse and detail (the quantity set aside and not yet
-- shipped).
CREATE TABLE LPRProgressivi (
    IdProdotto    VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdMagazzino   INTEGER NOT NULL DEFAULT 0,
    IdVariante    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo        VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto       VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    QtaPrenotata  FLOAT NOT NULL DEFAULT 0,
    -- The part of it no order covers yet (what the availability analysis counts as booked).
    QtaPrenotataNoOrd FLOAT NOT NULL DEFAULT 0,
    -- The part reserved by rows that come from customer orders, and the same in the second unit.
    QtaPrenotataDaOrd  FLOAT NOT NULL DEFAULT 0,
    QtaPrenotata2      FLOAT NOT NULL DEFAULT 0,
    QtaPrenotata2DaOrd FLOAT NOT NULL DEFAULT 0,
    QtaPrenotata2NoOrd FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdMagazzino, IdVariante, Gruppo, IdLotto, IdDimensioneD)
);

-- The locations of each warehouse, as the location check reads them.
CREATE VIEW vCollocazioniMag AS
    SELECT IdMagazzino, IdCollocazione, FlPriorita FROM Collocazioni;
