-- What the valuation of a project reads and writes beside the documents: the totals per project,
-- the technical-sheet values kept per project and product, the manual project movements, the
-- labour movements, the rows of subcontractors' invoices, and the description of every document row
-- the valuation counts.

-- The last computed value of each kind per project and class (PC/PR forecast, CC/CR actual,
-- PrC/PrR expected costs and revenues) with the date of the valuation.
CREATE TABLE ValoriProgetti (
    KProgetto         INTEGER NOT NULL PRIMARY KEY,
    ValMaterialiPC    FLOAT NOT NULL DEFAULT 0,
    ValManodoperaPC   FLOAT NOT NULL DEFAULT 0,
    ValLavorazioniPC  FLOAT NOT NULL DEFAULT 0,
    ValVariePC        FLOAT NOT NULL DEFAULT 0,
    ValMaterialiPR    FLOAT NOT NULL DEFAULT 0,
    ValManodoperaPR   FLOAT NOT NULL DEFAULT 0,
    ValLavorazioniPR  FLOAT NOT NULL DEFAULT 0,
    ValVariePR        FLOAT NOT NULL DEFAULT 0,
    ValMaterialiCC    FLOAT NOT NULL DEFAULT 0,
    ValManodoperaCC   FLOAT NOT NULL DEFAULT 0,
    ValLavorazioniCC  FLOAT NOT NULL DEFAULT 0,
    ValVarieCC        FLOAT NOT NULL DEFAULT 0,
    ValMaterialiCR    FLOAT NOT NULL DEFAULT 0,
    ValManodoperaCR   FLOAT NOT NULL DEFAULT 0,
    ValLavorazioniCR  FLOAT NOT NULL DEFAULT 0,
    ValVarieCR        FLOAT NOT NULL DEFAULT 0,
    ValMaterialiPrC   FLOAT NOT NULL DEFAULT 0,
    ValManodoperaPrC  FLOAT NOT NULL DEFAULT 0,
    ValLavorazioniPrC FLOAT NOT NULL DEFAULT 0,
    ValVariePrC       FLOAT NOT NULL DEFAULT 0,
    ValMaterialiPrR   FLOAT NOT NULL DEFAULT 0,
    ValManodoperaPrR  FLOAT NOT NULL DEFAULT 0,
    ValLavorazioniPrR FLOAT NOT NULL DEFAULT 0,
    ValVariePrR       FLOAT NOT NULL DEFAULT 0,
    ValFatturato      FLOAT NOT NULL DEFAULT 0,
    DataAgg           DATETIME
);

-- The costing of a product's technical sheet kept for the project, head and rows.
CREATE TABLE PRDValoriSKProgettoT (
    KValoreSKT         INTEGER PRIMARY KEY AUTOINCREMENT,
    IdProgetto         VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProdotto         VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVariante         VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAlternativa      INTEGER NOT NULL DEFAULT 0,
    Quantita           FLOAT NOT NULL DEFAULT 0,
    TotMateriali       FLOAT NOT NULL DEFAULT 0,
    TotRisorse         FLOAT NOT NULL DEFAULT 0,
    TotOperatori       FLOAT NOT NULL DEFAULT 0,
    TotLavorazioni     FLOAT NOT NULL DEFAULT 0,
    TotCostiProd       FLOAT NOT NULL DEFAULT 0,
    DataValorizzazione DATETIME
);
CREATE INDEX PRDValoriSKProgettoT_Progetto ON PRDValoriSKProgettoT (IdProgetto);
CREATE TABLE PRDValoriSKProgettoD (
    KValoreSKD  INTEGER PRIMARY KEY AUTOINCREMENT,
    KValoreSKT  INTEGER NOT NULL DEFAULT 0,
    Contatore   INTEGER NOT NULL DEFAULT 0,
    Livello     SMALLINT NOT NULL DEFAULT 0,
    FlFormato   SMALLINT NOT NULL DEFAULT 0,
    TipoRecord  SMALLINT NOT NULL DEFAULT 0,
    FlTipoCosto SMALLINT NOT NULL DEFAULT 0,
    IdProdotto  VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVariante  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione VARCHAR(80) NOT NULL DEFAULT '',
    IdUmRigo    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita    FLOAT NOT NULL DEFAULT 0,
    Importo     FLOAT NOT NULL DEFAULT 0,
    IdRigo      VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    DsRigo      VARCHAR(100) NOT NULL DEFAULT '',
    IdVarianteRigo VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Prezzo      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX PRDValoriSKProgettoD_Testa ON PRDValoriSKProgettoD (KValoreSKT);

-- Manual project movements: FlTipoValore 0-2 forecast, actual, expected cost, 3-5 the revenues;
-- FlTipoCarico 1 materials, 11 labour, 12 processing, 13 miscellaneous.
CREATE TABLE MovProgetti (
    KMovProgetti      INTEGER PRIMARY KEY AUTOINCREMENT,
    IdProgetto        VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoValore      SMALLINT NOT NULL DEFAULT 0,
    FlTipoCarico      SMALLINT NOT NULL DEFAULT 1,
    DataRegistrazione DATETIME,
    DataDocumento     DATETIME,
    NumDocumento      VARCHAR(20) NOT NULL DEFAULT '',
    IdProdotto        VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione       VARCHAR(80) NOT NULL DEFAULT '',
    Quantita          FLOAT NOT NULL DEFAULT 0,
    Prezzo            FLOAT NOT NULL DEFAULT 0,
    Valore            FLOAT NOT NULL DEFAULT 0,
    KMovCon           INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MovProgetti_Progetto ON MovProgetti (IdProgetto);

-- Labour movements: a head per operator's sheet, a row per service with its hours, cost and
-- revenue; FlGenFatFor 1 once a supplier invoiced it, KFattCliR the customer invoice row.
CREATE TABLE MovManodoperaT (
    KMovManodoperaT INTEGER NOT NULL PRIMARY KEY,
    Esercizio       INTEGER NOT NULL DEFAULT 0,
    Protocollo      INTEGER NOT NULL DEFAULT 0,
    DataMovimento   DATETIME,
    IdOperatore     VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE MovManodoperaR (
    KMovManodoperaR INTEGER NOT NULL PRIMARY KEY,
    KMovManodoperaT INTEGER NOT NULL DEFAULT 0,
    IdProgetto      VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione     VARCHAR(80) NOT NULL DEFAULT '',
    DataMovimento   DATETIME,
    DataDocumento   DATETIME,
    OreLavoro       FLOAT NOT NULL DEFAULT 0,
    Costo           FLOAT NOT NULL DEFAULT 0,
    ImportoCosto    FLOAT NOT NULL DEFAULT 0,
    Prezzo          FLOAT NOT NULL DEFAULT 0,
    Controvalore    FLOAT NOT NULL DEFAULT 0,
    FlGenFatFor     SMALLINT NOT NULL DEFAULT 0,
    KFattCliR       INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MovManodoperaR_Progetto ON MovManodoperaR (IdProgetto);

-- The rows of subcontractors' invoices (their heads are CLVFattureTeste), not (yet) turned into a
-- supplier invoice while FlGenFattura is 0.
CREATE TABLE CLVFattureRighe (
    KFattTR        INTEGER NOT NULL PRIMARY KEY,
    KFattureTT     INTEGER NOT NULL DEFAULT 0,
    IdProgetto     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProdotto     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione    VARCHAR(80) NOT NULL DEFAULT '',
    Quantita       FLOAT NOT NULL DEFAULT 0,
    Prezzo         FLOAT NOT NULL DEFAULT 0,
    ControvaloreNN FLOAT NOT NULL DEFAULT 0,
    DataFineComp   DATETIME,
    FlGenFattura   SMALLINT NOT NULL DEFAULT 0
);

-- The description of every document row the valuation counts, by its source kind and row key
-- (one branch per kind): what a simulated detail row shows before the product's own description.
CREATE VIEW vValoriProgettiD_DatiAgg AS
SELECT 4 AS FlTipoDocumento, KOfferteCliR AS KRigoDoc, Descrizione FROM OfferteCliRighe
UNION ALL SELECT 2, KOrdiniCliR, Descrizione FROM OrdiniCliRighe
UNION ALL SELECT 0, KBolleCliR, Descrizione FROM BolleCliRighe
UNION ALL SELECT 1, KFattCliR, Descrizione FROM FattureCliRighe
UNION ALL SELECT 12, KOrdiniForR, Descrizione FROM OrdiniForRighe
UNION ALL SELECT 11, KFattForR, Descrizione FROM FattureForRighe
UNION ALL SELECT 10, KBolleForR, Descrizione FROM BolleForRighe
UNION ALL SELECT 21, KFattTR, Descrizione FROM CLVFattureRighe
UNION ALL SELECT 90, KMovManodoperaR, Descrizione FROM MovManodoperaR
UNION ALL SELECT 91, KMovProgetti, Descrizione FROM MovProgetti
UNION ALL SELECT 999, KProgetto, DsProgetto FROM Progetti;
