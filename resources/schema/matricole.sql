-- The serial-number module's tables of the embedded company, read after cicli.sql. Text keys compare
-- without case, dates are ISO texts. The production and document tables that the serial rules read
-- get here the columns those rules name, where the earlier scripts lack them.

-- Serial classes: how a class builds its codes (FlTipoClasse 1: codes typed by hand), the step of
-- its progressives and whether a code is unique within the class.
CREATE TABLE MATClassi (
    IdClasseMat  VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsClasseMat  VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoClasse SMALLINT NOT NULL DEFAULT 0,
    FlUnivoca    SMALLINT NOT NULL DEFAULT 0,
    Incremento   SMALLINT NOT NULL DEFAULT 1,
    FlUtilizzo   SMALLINT NOT NULL DEFAULT 0
);

-- The pieces of a class's code, in NumOrdine order.
CREATE TABLE MATClassiD (
    IdClasseMat VARCHAR(3) COLLATE NOCASE NOT NULL,
    NumOrdine   SMALLINT NOT NULL,
    Criterio    SMALLINT NOT NULL DEFAULT 0,
    Lunghezza   SMALLINT DEFAULT 0,
    Valore      VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdClasseMat, NumOrdine)
);

-- One row per serial of a product, with its state, reservation and the position of its last load.
CREATE TABLE MATMatricole (
    IdProdotto     VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdMatricola    VARCHAR(40) COLLATE NOCASE NOT NULL,
    IdClasseMat    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataCreazione  DATETIME,
    DataScadenza   DATETIME,
    IdOperatore    SMALLINT NOT NULL DEFAULT 0,
    FlOrigine      SMALLINT NOT NULL DEFAULT 0,
    FlStato        SMALLINT NOT NULL DEFAULT 0,
    FlPrenotato    SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0,
    FlStatoTrf     SMALLINT NOT NULL DEFAULT 0,
    kPostIN        INTEGER NOT NULL DEFAULT 0,
    kTrasferimento INTEGER NOT NULL DEFAULT 0,
    IdFase         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo         VARCHAR(12) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto        VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino    INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdMatricola)
);
CREATE INDEX MATMatricole_Classe ON MATMatricole (IdClasseMat, IdMatricola);
CREATE INDEX MATMatricole_Matricola ON MATMatricole (IdMatricola);

-- One row per movement of a serial against a document, a warehouse movement or a production step.
CREATE TABLE MATDettMatricole (
    KDettMat        INTEGER NOT NULL PRIMARY KEY,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    KTestaDoc       INTEGER NOT NULL DEFAULT 0,
    KRigoDoc        INTEGER NOT NULL DEFAULT 0,
    KDettDoc        INTEGER NOT NULL DEFAULT 0,
    FlTipoMovimento SMALLINT NOT NULL DEFAULT 0,
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFase          VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino     INTEGER NOT NULL DEFAULT 0,
    IdVariante      VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo          VARCHAR(12) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto         VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMatricola     VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita        FLOAT,
    KDettMatEva     INTEGER NOT NULL DEFAULT 0,
    FlStatoTrf      SMALLINT NOT NULL DEFAULT 0,
    kPostIN         INTEGER NOT NULL DEFAULT 0,
    kTrasferimento  INTEGER NOT NULL DEFAULT 0,
    ZEVRowVersion   BLOB
);
CREATE INDEX MATDettMatricole_Matricola ON MATDettMatricole (IdProdotto, IdMatricola);
CREATE INDEX MATDettMatricole_Documento ON MATDettMatricole (FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc);
CREATE INDEX MATDettMatricole_Evasa ON MATDettMatricole (KDettMatEva);

-- The print kind of a row's serials, by document type and causal (-1 and no causal: the default).
CREATE TABLE MATCfgStampe (
    FlTipoDocumento SMALLINT NOT NULL,
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoStampa    SMALLINT NOT NULL DEFAULT 0,
    FlStatoTrf      SMALLINT NOT NULL DEFAULT 0,
    kPostIN         INTEGER NOT NULL DEFAULT 0,
    kTrasferimento  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (FlTipoDocumento, IdCausale)
);

-- The counters of the progressives (spMATGetProtocollo on this database): one per class and product,
-- either of which may be empty.
CREATE TABLE MATProtocolli (
    IdClasseMat VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProdotto  VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Protocollo  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (IdClasseMat, IdProdotto)
);

-- A phase movement written with a warehouse movement names it; its protocol orders the loads. Added
-- here, not in magazzino.sql: the warehouse's descriptor of the table lists the columns it makes.
ALTER TABLE CLVMovMagazzino ADD COLUMN KMovMag INTEGER NOT NULL DEFAULT 0;
ALTER TABLE CLVMovMagazzino ADD COLUMN Protocollo INTEGER NOT NULL DEFAULT 0;

-- The reserving documents' open states: FlGeneraDoc of PackingTeste, FlStato of PRDODP and PRDODLFasi.

-- Production requests: a product asked of a production order.
CREATE TABLE PRDRichieste (
    KPRDRichiesta  INTEGER NOT NULL PRIMARY KEY,
    KODP           INTEGER NOT NULL DEFAULT 0,
    DataDocumento  DATETIME,
    IdProdotto     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVariante     VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino    INTEGER NOT NULL DEFAULT 0,
    Quantita       FLOAT NOT NULL DEFAULT 0,
    IdUm           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConvProd   FLOAT NOT NULL DEFAULT 1,
    IdLottoRientro VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAlternativa  INTEGER NOT NULL DEFAULT 0,
    IdProgetto     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The customer-order row the request comes from (0 for none).
    KOrdiniCliR    INTEGER NOT NULL DEFAULT 0,
    LivPriorita    SMALLINT,
    -- The order row's quantity detail (0 none) and the date by which production is asked.
    KDettQta       INTEGER NOT NULL DEFAULT 0,
    DataRichiesta  DATETIME
);

-- Picking-list heads: the causal tells whether the list reserves stock.
CREATE TABLE LPRPrelieviT (
    KPrelieviT    INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          INTEGER NOT NULL DEFAULT 0,
    Serie         SMALLINT NOT NULL DEFAULT 1,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdCliente     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT ''
);

-- Picking rows, fulfilled when a delivery note, an invoice or a packing list row takes them.
CREATE TABLE LPRPrelieviR (
    KPrelieviR   INTEGER NOT NULL PRIMARY KEY,
    KPrelieviT   INTEGER NOT NULL DEFAULT 0,
    TipoRigo     INTEGER NOT NULL DEFAULT 1,
    IdProdotto   VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita     FLOAT NOT NULL DEFAULT 0,
    -- What the row reserves: warehouse, second quantity, unit and factor, the customer-order row.
    IdMagazzino  INTEGER NOT NULL DEFAULT 0,
    Quantita2    FLOAT NOT NULL DEFAULT 0,
    IdUM         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConvProd FLOAT NOT NULL DEFAULT 1,
    KOrdineR     INTEGER NOT NULL DEFAULT 0,
    KBolleCliR   INTEGER NOT NULL DEFAULT 0,
    KFattureCliR INTEGER NOT NULL DEFAULT 0,
    KPackingR    INTEGER NOT NULL DEFAULT 0,
    -- Packages, weights and volume of the row, as the document totals its head from them.
    IdImballo          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    QtaImballo         DOUBLE PRECISION NOT NULL DEFAULT 0,
    NumeroImballi      DOUBLE PRECISION NOT NULL DEFAULT 0,
    PesoLordo          DOUBLE PRECISION NOT NULL DEFAULT 0,
    PesoNetto          DOUBLE PRECISION NOT NULL DEFAULT 0,
    UmVolume           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Volume             DOUBLE PRECISION NOT NULL DEFAULT 0
);

-- Production estimates: rows (FlStato 0 open) and their components (QuantitaRie 0 not yet returned).
CREATE TABLE PrevProduzRighe (
    KPrevR       INTEGER NOT NULL PRIMARY KEY,
    KPrevT       INTEGER NOT NULL DEFAULT 0,
    IdProdotto   VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    QuantitaPrev FLOAT NOT NULL DEFAULT 0,
    FlStato      SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE PrevProduzDett (
    KPrevD       INTEGER NOT NULL PRIMARY KEY,
    KPrevR       INTEGER NOT NULL DEFAULT 0,
    IdComponente VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita     FLOAT NOT NULL DEFAULT 0,
    QuantitaRie  FLOAT NOT NULL DEFAULT 0,
    -- The load price a component returned to stock is valued at (1 last, 2 average; 0 none).
    FlTipoVal    SMALLINT NOT NULL DEFAULT 0,
    IdListino VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PercRicarico FLOAT NOT NULL DEFAULT 0
);

-- The loads of serials (FlTipoMovimento 1) by warehouse movements (99, KRigo the movement row) and by
-- phase movements (199, KRigo the phase row), with the movement's date, protocol and causal and the
-- position the serial row gives.
CREATE VIEW vMATMovMagazzinoCAR AS
    SELECT D.IdProdotto, D.IdMatricola, D.FlTipoDocumento, D.KRigoDoc AS KRigo, M.IdCausale, M.DataMovimento,
           M.Protocollo, D.IdFase, D.IdVariante, D.Gruppo, D.IdLotto, D.IdDimensioneD, D.IdMagazzino
    FROM MATDettMatricole D INNER JOIN MovMagazzino M ON M.KMovMag = D.KRigoDoc
    WHERE D.FlTipoDocumento = 99 AND D.FlTipoMovimento = 1
    UNION ALL
    SELECT D.IdProdotto, D.IdMatricola, D.FlTipoDocumento, D.KRigoDoc AS KRigo, M.IdCausale, M.DataMovimento,
           M.Protocollo, D.IdFase, D.IdVariante, D.Gruppo, D.IdLotto, D.IdDimensioneD, D.IdMagazzino
    FROM MATDettMatricole D INNER JOIN CLVMovMagazzino M ON M.KMagTR = D.KRigoDoc
    WHERE D.FlTipoDocumento = 199 AND D.FlTipoMovimento = 1;

-- The deposits of a work-order phase.
CREATE VIEW vPRDRifVersamenti AS
    SELECT KVersamento, KODL, IdProdotto, DataVersamento FROM PRDVersamenti WHERE KODL <> 0;
