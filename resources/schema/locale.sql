-- The local work database every client copies from "DBTemp.Empty" at the start of a session: the
-- work tables of the accounting screens, one row per item of the work in hand. Plain SQL, read by
-- the build (cmake/crea_dbtemp.cmake); a table missing from an older copy is made from its
-- dictionary file on first use.

-- Bill generation: the instalment rows selected (every column of Scadenze), their movement type's
-- FlScadenza, whether it is a bill type (FlgEffetto) and whether its bill configuration gives
-- exposure (FlgEsposizione); EsercizioEP, ProtocolloEP the provisional number of the bill the row
-- goes into (0 for none). CONTATORE numbers the rows.
CREATE TABLE t_GenEffetti (
    CONTATORE          INTEGER NOT NULL PRIMARY KEY,
    KScadenze          INTEGER NOT NULL DEFAULT 0,
    TipoScadenza       SMALLINT NOT NULL DEFAULT 1,
    Esercizio          INTEGER NOT NULL,
    Protocollo         INTEGER NOT NULL,
    NumRata            SMALLINT NOT NULL DEFAULT 1,
    IdContoTp          VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto            VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdTipoMovimento    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataScadenza       DATETIME,
    Dare               FLOAT,
    Avere              FLOAT,
    Esposizione        FLOAT,
    DareDiv            FLOAT,
    AvereDiv           FLOAT,
    EsposizioneDiv     FLOAT,
    IdDivisa           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    DataCambio         DATETIME,
    Cambio             FLOAT NOT NULL DEFAULT 1,
    NumRegistro        SMALLINT NOT NULL DEFAULT 0,
    NumDocumento       VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocumento      DATETIME,
    Descrizione1       VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione2       VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Note               TEXT,
    DataValuta         DATETIME,
    IdContoPres        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdBanca            INTEGER NOT NULL DEFAULT 0,
    IdAgenzia          INTEGER NOT NULL DEFAULT 0,
    FlScadVista        SMALLINT NOT NULL DEFAULT 0,
    EsercizioEP        INTEGER NOT NULL DEFAULT 0,
    ProtocolloEP       INTEGER NOT NULL DEFAULT 0,
    EsitoEffetto       SMALLINT,
    FlStDistintaEP     SMALLINT NOT NULL DEFAULT 0,
    Cessionario1       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Cessionario2       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlEsito            SMALLINT NOT NULL DEFAULT 0,
    IdPagamento        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    LivSollecito       SMALLINT NOT NULL DEFAULT 0,
    FlEffetto          SMALLINT NOT NULL DEFAULT 0,
    KMovCon            INTEGER NOT NULL DEFAULT 0,
    KMovIva            INTEGER NOT NULL DEFAULT 0,
    KDistinta          INTEGER NOT NULL DEFAULT 0,
    KEffetto           INTEGER NOT NULL DEFAULT 0,
    FlStato            SMALLINT NOT NULL DEFAULT 0,
    FlEsposizione      SMALLINT NOT NULL DEFAULT 0,
    FlGenProvv         SMALLINT NOT NULL DEFAULT 0,
    FlLibero01         SMALLINT NOT NULL DEFAULT 0,
    FlStatoTrf         SMALLINT NOT NULL DEFAULT 0,
    DataMovimento      DATETIME,
    DataEsito          DATETIME,
    FlPagSospeso       SMALLINT NOT NULL DEFAULT 0,
    EstremiPag         VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente1          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente2          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    kTrasferimento     INTEGER NOT NULL DEFAULT 0,
    kPostIN            INTEGER NOT NULL DEFAULT 0,
    NAMIdRiferimento   INTEGER NOT NULL DEFAULT 0,
    FlOrigine          SMALLINT NOT NULL DEFAULT 0,
    ImportoRit         FLOAT NOT NULL DEFAULT 0,
    CValoreRit         FLOAT NOT NULL DEFAULT 0,
    ProgRifBanca       INTEGER NOT NULL DEFAULT 0,
    IdCausaleCVS       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCVS          SMALLINT NOT NULL DEFAULT 0,
    CausaleIP          VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    FlAddebitoSpesePag SMALLINT NOT NULL DEFAULT 0,
    ImportoSpese       FLOAT NOT NULL DEFAULT 0,
    CValoreSpese       FLOAT NOT NULL DEFAULT 0,
    FlScadenza         SMALLINT,
    FlgEffetto         SMALLINT,
    FlgEsposizione     SMALLINT
);
CREATE INDEX t_GenEffetti_Effetto ON t_GenEffetti (EsercizioEP, ProtocolloEP);

-- Supplier payment lists for printing: one row per paid instalment (every column of Scadenze) and
-- per related movement of a payment (EsercizioEP, ProtocolloEP), the list's year and number;
-- Progressivo 0, 1, 2 ... for the instalment rows of a payment, 10000 ... for the related
-- movements. The payment's first row (Progressivo 0) carries its totals, the discount taken and
-- the withholding tax and contributions in proportion to what was paid. CONTATORE numbers the rows.
CREATE TABLE t_StDistintePag (
    CONTATORE          INTEGER NOT NULL PRIMARY KEY,
    KScadenze          INTEGER NOT NULL DEFAULT 0,
    TipoScadenza       SMALLINT NOT NULL DEFAULT 1,
    Esercizio          INTEGER NOT NULL,
    Protocollo         INTEGER NOT NULL,
    NumRata            SMALLINT NOT NULL DEFAULT 1,
    IdContoTp          VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto            VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdTipoMovimento    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataScadenza       DATETIME,
    Dare               FLOAT,
    Avere              FLOAT,
    Esposizione        FLOAT,
    DareDiv            FLOAT,
    AvereDiv           FLOAT,
    EsposizioneDiv     FLOAT,
    IdDivisa           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    DataCambio         DATETIME,
    Cambio             FLOAT NOT NULL DEFAULT 1,
    NumRegistro        SMALLINT NOT NULL DEFAULT 0,
    NumDocumento       VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocumento      DATETIME,
    Descrizione1       VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione2       VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Note               TEXT,
    DataValuta         DATETIME,
    IdContoPres        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdBanca            INTEGER NOT NULL DEFAULT 0,
    IdAgenzia          INTEGER NOT NULL DEFAULT 0,
    FlScadVista        SMALLINT NOT NULL DEFAULT 0,
    EsercizioEP        INTEGER NOT NULL DEFAULT 0,
    ProtocolloEP       INTEGER NOT NULL DEFAULT 0,
    EsitoEffetto       SMALLINT,
    FlStDistintaEP     SMALLINT NOT NULL DEFAULT 0,
    Cessionario1       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Cessionario2       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlEsito            SMALLINT NOT NULL DEFAULT 0,
    IdPagamento        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    LivSollecito       SMALLINT NOT NULL DEFAULT 0,
    FlEffetto          SMALLINT NOT NULL DEFAULT 0,
    KMovCon            INTEGER NOT NULL DEFAULT 0,
    KMovIva            INTEGER NOT NULL DEFAULT 0,
    KDistinta          INTEGER NOT NULL DEFAULT 0,
    KEffetto           INTEGER NOT NULL DEFAULT 0,
    FlStato            SMALLINT NOT NULL DEFAULT 0,
    FlEsposizione      SMALLINT NOT NULL DEFAULT 0,
    FlGenProvv         SMALLINT NOT NULL DEFAULT 0,
    FlLibero01         SMALLINT NOT NULL DEFAULT 0,
    FlStatoTrf         SMALLINT NOT NULL DEFAULT 0,
    DataMovimento      DATETIME,
    DataEsito          DATETIME,
    FlPagSospeso       SMALLINT NOT NULL DEFAULT 0,
    EstremiPag         VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente1          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente2          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    kTrasferimento     INTEGER NOT NULL DEFAULT 0,
    kPostIN            INTEGER NOT NULL DEFAULT 0,
    NAMIdRiferimento   INTEGER NOT NULL DEFAULT 0,
    FlOrigine          SMALLINT NOT NULL DEFAULT 0,
    ImportoRit         FLOAT NOT NULL DEFAULT 0,
    CValoreRit         FLOAT NOT NULL DEFAULT 0,
    ProgRifBanca       INTEGER NOT NULL DEFAULT 0,
    IdCausaleCVS       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCVS          SMALLINT NOT NULL DEFAULT 0,
    CausaleIP          VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    FlAddebitoSpesePag SMALLINT NOT NULL DEFAULT 0,
    ImportoSpese       FLOAT NOT NULL DEFAULT 0,
    CValoreSpese       FLOAT NOT NULL DEFAULT 0,
    EsercizioDistinta  INTEGER NOT NULL DEFAULT 0,
    NumeroDistinta     INTEGER NOT NULL DEFAULT 0,
    Progressivo        INTEGER NOT NULL DEFAULT 0,
    TotaleImp          FLOAT NOT NULL DEFAULT 0,
    TotaleImpMC        FLOAT NOT NULL DEFAULT 0,
    NumEffetti         INTEGER NOT NULL DEFAULT 0,
    Abbuono            FLOAT NOT NULL DEFAULT 0,
    AbbuonoDiv         FLOAT NOT NULL DEFAULT 0,
    ImportoRDA         FLOAT NOT NULL DEFAULT 0,
    ImportoInpsC       FLOAT NOT NULL DEFAULT 0,
    ImportoInailC      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX t_StDistintePag_Pagamento ON t_StDistintePag (EsercizioEP, ProtocolloEP, Progressivo);
-- The reclassified balance's print: one row per item with the selection's columns, the current
-- period's amounts (Dare, Avere, Saldo) and the reference period's (DareP, AvereP, SaldoP).
CREATE TABLE t_StBilancioRicl (
    IdModello VARCHAR(10) NOT NULL DEFAULT '',
    IdVoce    VARCHAR(15) NOT NULL PRIMARY KEY,
    DsVoce    VARCHAR(60) NOT NULL DEFAULT '',
    NumOrdine INTEGER NOT NULL DEFAULT 0,
    Livello   SMALLINT NOT NULL DEFAULT 1,
    IdPeriodo VARCHAR(10) NOT NULL DEFAULT '',
    Dare      FLOAT NOT NULL DEFAULT 0,
    Avere     FLOAT NOT NULL DEFAULT 0,
    Saldo     FLOAT NOT NULL DEFAULT 0,
    DareP     FLOAT NOT NULL DEFAULT 0,
    AvereP    FLOAT NOT NULL DEFAULT 0,
    SaldoP    FLOAT NOT NULL DEFAULT 0
);

-- Apparel documents in work: the supplier documents' rows (Stato 3: rigo eliminato) and the
-- quantity details of every document's rows by variant, location, batch and size (KRigoDoc the
-- row's key), which the price check of the details reads.
CREATE TABLE t_RigheBolleFor (
    KBolleForT         INTEGER NOT NULL DEFAULT 0,
    NumOrdine          INTEGER NOT NULL DEFAULT 0,
    KBolleForR         INTEGER NOT NULL DEFAULT 0,
    TipoRigo           SMALLINT NOT NULL DEFAULT 0,
    IdProdotto         VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione        VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita           FLOAT NOT NULL DEFAULT 0,
    Prezzo             FLOAT NOT NULL DEFAULT 0,
    Stato              SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE t_RigheFattFor (
    KFattForT         INTEGER NOT NULL DEFAULT 0,
    NumOrdine          INTEGER NOT NULL DEFAULT 0,
    KFattForR         INTEGER NOT NULL DEFAULT 0,
    TipoRigo           SMALLINT NOT NULL DEFAULT 0,
    IdProdotto         VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione        VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita           FLOAT NOT NULL DEFAULT 0,
    Prezzo             FLOAT NOT NULL DEFAULT 0,
    Stato              SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE t_RigheOrdFor (
    KOrdiniForT         INTEGER NOT NULL DEFAULT 0,
    NumOrdine          INTEGER NOT NULL DEFAULT 0,
    KOrdiniForR         INTEGER NOT NULL DEFAULT 0,
    TipoRigo           SMALLINT NOT NULL DEFAULT 0,
    IdProdotto         VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione        VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita           FLOAT NOT NULL DEFAULT 0,
    Prezzo             FLOAT NOT NULL DEFAULT 0,
    Stato              SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE t_BolleCliDet (
    KDettQta           INTEGER NOT NULL DEFAULT 0,
    KRigoDoc           INTEGER NOT NULL DEFAULT 0,
    IdVariante         VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo             VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto            VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita           FLOAT NOT NULL DEFAULT 0,
    Prezzo             FLOAT NOT NULL DEFAULT 0,
    Stato              SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX t_BolleCliDet_Rigo ON t_BolleCliDet (KRigoDoc);
CREATE TABLE t_FattCliDet (
    KDettQta           INTEGER NOT NULL DEFAULT 0,
    KRigoDoc           INTEGER NOT NULL DEFAULT 0,
    IdVariante         VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo             VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto            VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita           FLOAT NOT NULL DEFAULT 0,
    Prezzo             FLOAT NOT NULL DEFAULT 0,
    Stato              SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX t_FattCliDet_Rigo ON t_FattCliDet (KRigoDoc);
CREATE TABLE t_OrdCliDet (
    KDettQta           INTEGER NOT NULL DEFAULT 0,
    KRigoDoc           INTEGER NOT NULL DEFAULT 0,
    IdVariante         VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo             VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto            VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita           FLOAT NOT NULL DEFAULT 0,
    Prezzo             FLOAT NOT NULL DEFAULT 0,
    Stato              SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX t_OrdCliDet_Rigo ON t_OrdCliDet (KRigoDoc);
CREATE TABLE t_OffCliDet (
    KDettQta           INTEGER NOT NULL DEFAULT 0,
    KRigoDoc           INTEGER NOT NULL DEFAULT 0,
    IdVariante         VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo             VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto            VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita           FLOAT NOT NULL DEFAULT 0,
    Prezzo             FLOAT NOT NULL DEFAULT 0,
    Stato              SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX t_OffCliDet_Rigo ON t_OffCliDet (KRigoDoc);
CREATE TABLE t_VenditeDDet (
    KDettQta           INTEGER NOT NULL DEFAULT 0,
    KRigoDoc           INTEGER NOT NULL DEFAULT 0,
    IdVariante         VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo             VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto            VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita           FLOAT NOT NULL DEFAULT 0,
    Prezzo             FLOAT NOT NULL DEFAULT 0,
    Stato              SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX t_VenditeDDet_Rigo ON t_VenditeDDet (KRigoDoc);
CREATE TABLE t_BolleForDet (
    KDettQta           INTEGER NOT NULL DEFAULT 0,
    KRigoDoc           INTEGER NOT NULL DEFAULT 0,
    IdVariante         VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo             VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto            VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita           FLOAT NOT NULL DEFAULT 0,
    Prezzo             FLOAT NOT NULL DEFAULT 0,
    Stato              SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX t_BolleForDet_Rigo ON t_BolleForDet (KRigoDoc);
CREATE TABLE t_FattForDet (
    KDettQta           INTEGER NOT NULL DEFAULT 0,
    KRigoDoc           INTEGER NOT NULL DEFAULT 0,
    IdVariante         VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo             VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto            VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita           FLOAT NOT NULL DEFAULT 0,
    Prezzo             FLOAT NOT NULL DEFAULT 0,
    Stato              SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX t_FattForDet_Rigo ON t_FattForDet (KRigoDoc);
CREATE TABLE t_OrdForDet (
    KDettQta           INTEGER NOT NULL DEFAULT 0,
    KRigoDoc           INTEGER NOT NULL DEFAULT 0,
    IdVariante         VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo             VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLotto            VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita           FLOAT NOT NULL DEFAULT 0,
    Prezzo             FLOAT NOT NULL DEFAULT 0,
    Stato              SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX t_OrdForDet_Rigo ON t_OrdForDet (KRigoDoc);
