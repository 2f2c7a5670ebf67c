-- Analytic accounting: cost and revenue centres grouped in masters, items typed by kind, projects,
-- budgets, the rules that split a general-ledger account over centres in a period, the analytic
-- movements (head and rows) with their yearly protocol, the centres' balances by account, year and
-- month, the analytic split of a document row, and the simulated entries of the year-end
-- adjustments (accruals and deferrals) with their rows.
CREATE TABLE MastriCCR (
    IdMastroCCR VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsMastroCCR VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT ''
);
-- FlTipo above 0: movements on the centre are carried over; FlTransitorio: a transitory centre
-- whose amounts are split on; FlUtilizzo 1: obsolete.
CREATE TABLE ContiCCR (
    IdContoCCR    VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsContoCCR    VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMastroCCR   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipo        SMALLINT NOT NULL DEFAULT 0,
    FlTransitorio SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE TipiVociCR (
    IdTipoVoceCR VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoVoceCR VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE VociCR (
    IdVoceCR     VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsVoceCR     VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoVoceCR VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo   SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE Commesse (
    IdCommessa VARCHAR(15) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCommessa VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE Budget (
    IdBudget VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsBudget VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE BudgetCCR (
    IdBudget   VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdContoCCR VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdContoTp  VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Esercizio  INTEGER NOT NULL,
    Mese       SMALLINT NOT NULL,
    Dare       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Avere      DECIMAL(18,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (IdBudget, IdContoCCR, IdContoTp, IdConto, Esercizio, Mese)
);
CREATE TABLE PeriodiRip (
    IdPeriodo  VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsPeriodo  VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio DATETIME NOT NULL,
    DataFine   DATETIME NOT NULL
);
CREATE TABLE RipContiCCR (
    IdConto     VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdPeriodo   VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdContoCCR  VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdVoceCR    VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Parametro   FLOAT NOT NULL DEFAULT 0,
    Percentuale FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdConto, IdPeriodo, IdContoCCR)
);
CREATE TABLE ProtAnalitica (
    Esercizio   INTEGER NOT NULL PRIMARY KEY,
    Progressivo INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE ContiCCRSaldi (
    IdContoCCR VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdContoTp  VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Esercizio  INTEGER NOT NULL,
    Mese       SMALLINT NOT NULL,
    Dare       DECIMAL(18,2) NOT NULL DEFAULT 0,
    Avere      DECIMAL(18,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (IdContoCCR, IdContoTp, IdConto, Esercizio, Mese)
);
-- FlTipoMovimento 1 and FlTipo 1: a simulated movement; KMovCon the journal row, KMovSim the
-- simulated row it comes from, KMovComRif the analytic row a derived movement was made from.
CREATE TABLE MovAnaliticaT (
    KMovComT          INTEGER NOT NULL PRIMARY KEY,
    Esercizio         INTEGER NOT NULL DEFAULT 0,
    Protocollo        INTEGER NOT NULL DEFAULT 0,
    DataMovimento     DATETIME,
    DataDocumento     DATETIME,
    NumRegistro       SMALLINT NOT NULL DEFAULT 0,
    NumDocumento      VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione1      VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione2      VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    Note              VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp         VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto           VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContropartitaTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContropartita   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    EsercizioComp     INTEGER NOT NULL DEFAULT 0,
    IdOperatore       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    KMovCon           INTEGER NOT NULL DEFAULT 0,
    KMovSim           INTEGER NOT NULL DEFAULT 0,
    FlTipoMovimento   SMALLINT NOT NULL DEFAULT 0,
    FlTipo            SMALLINT NOT NULL DEFAULT 0,
    Dare              DECIMAL(18,2) NOT NULL DEFAULT 0,
    Avere             DECIMAL(18,2) NOT NULL DEFAULT 0,
    KMovComRif        INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MovAnaliticaT_Simulazione ON MovAnaliticaT (KMovSim);
CREATE INDEX MovAnaliticaT_Riferimento ON MovAnaliticaT (KMovComRif);
-- FlOriginario 1: the row of a carried-over movement, 2: of a split one.
CREATE TABLE MovAnaliticaR (
    KMovCom           INTEGER NOT NULL PRIMARY KEY,
    KMovComT          INTEGER NOT NULL DEFAULT 0,
    NumOrdine         INTEGER NOT NULL DEFAULT 0,
    DataMovimento     DATETIME,
    DataCompetenza    DATETIME,
    IdContoTp         VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto           VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione1      VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione2      VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    Note              VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContropartitaTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContropartita   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    EsercizioComp     INTEGER NOT NULL DEFAULT 0,
    KMovCon           INTEGER NOT NULL DEFAULT 0,
    IdContoCCR        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR          VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa        VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    Parametro         FLOAT NOT NULL DEFAULT 0,
    Percentuale       FLOAT NOT NULL DEFAULT 0,
    Dare              DECIMAL(18,2) NOT NULL DEFAULT 0,
    Avere             DECIMAL(18,2) NOT NULL DEFAULT 0,
    DataInizioComp    DATETIME,
    DataFineComp      DATETIME,
    FlRibaltamento    SMALLINT NOT NULL DEFAULT 0,
    FlRipartizione    SMALLINT NOT NULL DEFAULT 0,
    FlOriginario      SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX MovAnaliticaR_Testa ON MovAnaliticaR (KMovComT);
CREATE TABLE ContiCCRDetDoc (
    KContiCCRDetDoc INTEGER NOT NULL PRIMARY KEY,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    KTestaDoc       INTEGER NOT NULL DEFAULT 0,
    KRigoDoc        INTEGER NOT NULL DEFAULT 0,
    IdContoCCR      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa      VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo         DECIMAL(18,2) NOT NULL DEFAULT 0
);
-- FlOrigine 2: an accrual or deferral generated from the fixed accounts; KMovOrigine the movement
-- it comes from.
CREATE TABLE MovSimulazioneT (
    KMovSimT       INTEGER NOT NULL PRIMARY KEY,
    DataInizioComp DATETIME,
    DataFineComp   DATETIME,
    FlOrigine      SMALLINT NOT NULL DEFAULT 0,
    KMovOrigine    INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE MovSimulazione (
    KMovSim       INTEGER NOT NULL PRIMARY KEY,
    KMovSimT      INTEGER NOT NULL DEFAULT 0,
    DataMovimento DATETIME,
    EsercizioComp INTEGER NOT NULL DEFAULT 0,
    Descrizione1  VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione2  VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    Note          VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    Dare          DECIMAL(18,2) NOT NULL DEFAULT 0,
    Avere         DECIMAL(18,2) NOT NULL DEFAULT 0,
    IdContoTp     VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdOperatore   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    KMovSimOri    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MovSimulazione_Testa ON MovSimulazione (KMovSimT);
