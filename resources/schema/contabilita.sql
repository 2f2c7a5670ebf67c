-- The accounting modules' own tables: the company's GS1 prefixes with their running numbers, the
-- users' own folders of the document e-mail delivery and its register of sent documents (a deleted
-- document's key negated).
CREATE TABLE ProtBarcode (
    NumLicenza     VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    TipoCodice     SMALLINT NOT NULL DEFAULT 1,
    NumOrdine      SMALLINT NOT NULL DEFAULT 0,
    Progressivo    INTEGER NOT NULL DEFAULT 0,
    FlStatoTrf     SMALLINT NOT NULL DEFAULT 0,
    kPostIN        INTEGER NOT NULL DEFAULT 0,
    kTrasferimento INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IDMCfgUtenti (
    IdUtente       INTEGER NOT NULL PRIMARY KEY,
    PathTmpPdf     VARCHAR(255) COLLATE NOCASE NOT NULL DEFAULT '',
    PathInvioFax   VARCHAR(255) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE IDMRegistroEmail (
    KRegistroEMail  INTEGER NOT NULL PRIMARY KEY,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    KDocumentoT     INTEGER NOT NULL DEFAULT 0,
    DataInvio       DATETIME,
    Recapito        VARCHAR(255) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUtente        INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IDMRegistroEmail_Documento ON IDMRegistroEmail (FlTipoDocumento, KDocumentoT);
