-- Intrastat: the transaction types of the rules before 2022 and of those after (with their
-- details), the Intrastat movements with their rows, their yearly protocols, the payment codes'
-- modes of collection and the front pages of the lists. A transaction type's per-field columns hold
-- a field management (0 not used, 1 required, 2 optional) or -1 to keep the configuration's.
CREATE TABLE TipiTransazioni (
    IdTipoTransazione  VARCHAR(1) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoTransazione  VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo         SMALLINT NOT NULL DEFAULT 0,
    FlTransazioneCes   SMALLINT NOT NULL DEFAULT -1,
    FlNomenclaturaCes  SMALLINT NOT NULL DEFAULT -1,
    FlMassaCes         SMALLINT NOT NULL DEFAULT -1,
    FlValoreStatCes    SMALLINT NOT NULL DEFAULT -1,
    FlRegimeCes        SMALLINT NOT NULL DEFAULT -1,
    FlModoTrasportoCes SMALLINT NOT NULL DEFAULT -1,
    FlPaeseDestCes     SMALLINT NOT NULL DEFAULT -1,
    FlProvvOrigineCes  SMALLINT NOT NULL DEFAULT -1,
    FlTransazioneAcq   SMALLINT NOT NULL DEFAULT -1,
    FlNomenclaturaAcq  SMALLINT NOT NULL DEFAULT -1,
    FlMassaAcq         SMALLINT NOT NULL DEFAULT -1,
    FlValoreStatAcq    SMALLINT NOT NULL DEFAULT -1,
    FlRegimeAcq        SMALLINT NOT NULL DEFAULT -1,
    FlModoTrasportoAcq SMALLINT NOT NULL DEFAULT -1,
    FlPaeseProvAcq     SMALLINT NOT NULL DEFAULT -1,
    FlPaeseOrigAcq     SMALLINT NOT NULL DEFAULT -1,
    FlProvvDestAcq     SMALLINT NOT NULL DEFAULT -1,
    FlImportoDivisaAcq SMALLINT NOT NULL DEFAULT -1
);
CREATE TABLE IntraTipiTransazioniT (
    IdTipoTransazioneT VARCHAR(1) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoTransazione  VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo         SMALLINT NOT NULL DEFAULT 0,
    FlTransazioneCes   SMALLINT NOT NULL DEFAULT -1,
    FlNomenclaturaCes  SMALLINT NOT NULL DEFAULT -1,
    FlMassaCes         SMALLINT NOT NULL DEFAULT -1,
    FlValoreStatCes    SMALLINT NOT NULL DEFAULT -1,
    FlRegimeCes        SMALLINT NOT NULL DEFAULT -1,
    FlModoTrasportoCes SMALLINT NOT NULL DEFAULT -1,
    FlPaeseDestCes     SMALLINT NOT NULL DEFAULT -1,
    FlProvvOrigineCes  SMALLINT NOT NULL DEFAULT -1,
    FlPaeseOrigCes     SMALLINT NOT NULL DEFAULT -1,
    FlTransazioneAcq   SMALLINT NOT NULL DEFAULT -1,
    FlNomenclaturaAcq  SMALLINT NOT NULL DEFAULT -1,
    FlMassaAcq         SMALLINT NOT NULL DEFAULT -1,
    FlValoreStatAcq    SMALLINT NOT NULL DEFAULT -1,
    FlRegimeAcq        SMALLINT NOT NULL DEFAULT -1,
    FlModoTrasportoAcq SMALLINT NOT NULL DEFAULT -1,
    FlPaeseProvAcq     SMALLINT NOT NULL DEFAULT -1,
    FlPaeseOrigAcq     SMALLINT NOT NULL DEFAULT -1,
    FlProvvDestAcq     SMALLINT NOT NULL DEFAULT -1,
    FlImportoDivisaAcq SMALLINT NOT NULL DEFAULT -1
);
CREATE TABLE IntraTipiTransazioniD (
    IdTipoTransazioneT VARCHAR(1) COLLATE NOCASE NOT NULL,
    IdTipoTransazioneD VARCHAR(1) COLLATE NOCASE NOT NULL,
    DsTipoTransazioneD VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo         SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdTipoTransazioneT, IdTipoTransazioneD)
);
-- FlTipoIntra 1 sales, 2 purchases; FlTipoCodice 0 goods, 1 services.
CREATE TABLE MovIntraT (
    KMovIntraT      INTEGER NOT NULL PRIMARY KEY,
    FlTipoIntra     SMALLINT NOT NULL DEFAULT 1,
    FlTipoCodice    SMALLINT NOT NULL DEFAULT 0,
    Anno            SMALLINT NOT NULL DEFAULT 0,
    Protocollo      INTEGER NOT NULL DEFAULT 0,
    DataCompetenza  DATETIME,
    IdContoTp       VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIso           VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    PartitaIvaCEE   VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    KDocumentoT     INTEGER NOT NULL DEFAULT 0,
    NumDocumento    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocumento   DATETIME,
    FlRettifica     SMALLINT NOT NULL DEFAULT 0,
    KFrontespizio   INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE MovIntraR (
    KMovIntraR         INTEGER NOT NULL PRIMARY KEY,
    KMovIntraT         INTEGER NOT NULL,
    NumRigo            SMALLINT NOT NULL DEFAULT 0,
    IdNomenclatura     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    ImportoEuro        FLOAT NOT NULL DEFAULT 0,
    ImportoDivisa      FLOAT NOT NULL DEFAULT 0,
    IdTipoTransazione  VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoTransazioneT VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoTransazioneD VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    MassaNetta         FLOAT NOT NULL DEFAULT 0,
    QtaUMSupplementare FLOAT NOT NULL DEFAULT 0,
    ValoreStatistico   FLOAT NOT NULL DEFAULT 0,
    IdRegime           VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    IdModoTrasporto    VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIsoDes           VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIsoProv          VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProvincia        VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    NumFatturaRif      VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    DataFatturaRif     DATETIME,
    FlModoErogazione   VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    FlModoIncasso      VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIsoPagamento     VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE ProtIntra (
    FlTipoIntra SMALLINT NOT NULL,
    Anno        SMALLINT NOT NULL,
    Protocollo  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (FlTipoIntra, Anno)
);
-- The mode of collection each of the company's payment codes declares on service rows.
CREATE TABLE IntraPagamenti (
    IdPagamento   VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    FlModoIncasso VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT ''
);
-- FlTipoPeriodo "M" monthly, "T" quarterly.
CREATE TABLE IntraFrontespizio (
    KFrontespizio     INTEGER NOT NULL PRIMARY KEY,
    FlTipoIntra       SMALLINT NOT NULL DEFAULT 1,
    Anno              SMALLINT NOT NULL DEFAULT 0,
    Periodo           SMALLINT NOT NULL DEFAULT 0,
    FlTipoPeriodo     VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT 'M',
    ProgressivoElenco INTEGER NOT NULL DEFAULT 0,
    DataPresentazione DATETIME
);

-- Public-contract references: FlTipoRif 0 CUP only, 1 CIG only, 2 both; IdContoTp "NN" when bound to
-- no account; IdDestinazione 0 none; FlStato 0 open, 1 closed, 2 suspended.
CREATE TABLE NAMRiferimenti (
    IdRiferimento  INTEGER NOT NULL PRIMARY KEY,
    DsRiferimento  VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoRif      SMALLINT NOT NULL DEFAULT 0,
    CodiceCUP      VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    CodiceCIG      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp      VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'NN',
    IdConto        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    FlStato        SMALLINT NOT NULL DEFAULT 0,
    DataApertura   DATETIME,
    DataChiusura   DATETIME
);
-- Vehicles: FlTipo 0 the company's, 1 an account's, 2 a carrier's; FlUtilizzo 0 in use.
CREATE TABLE NAMAutomezzi (
    IdAutomezzo     VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Nominativo      VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    Targa           VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipo          SMALLINT NOT NULL DEFAULT 0,
    IdContoTp       VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdSpedizioniere VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlPreferenziale SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo      SMALLINT NOT NULL DEFAULT 0
);
