-- Public-contract references of supplier documents (module BNAP).

-- Per account, whether it must deliver a certificate before its invoices are paid.
CREATE TABLE NAPCliFor (
    IdContoTp        VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto          VARCHAR(8) COLLATE NOCASE NOT NULL,
    FlCertificazione SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdContoTp, IdConto)
);

-- The contracts of an account; FlUtilizzo 0 while not yet used.
CREATE TABLE NAPContratti (
    IdContoTP   VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto     VARCHAR(8) COLLATE NOCASE NOT NULL,
    Progressivo INTEGER NOT NULL,
    DsContratto VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo  SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdContoTP, IdConto, Progressivo)
);

-- A reference: an account's month under a contract; DataCertificazione empty until the certificate
-- arrives, FlBloccato 1 while its documents may not be paid, IdOperatoreB the user who blocked it.
CREATE TABLE NAPMovimentiT (
    KRifAppalto        INTEGER NOT NULL PRIMARY KEY,
    IdContoTP          VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto            VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno               INTEGER NOT NULL DEFAULT 0,
    Mese               SMALLINT NOT NULL DEFAULT 0,
    ProgrContratto     INTEGER NOT NULL DEFAULT 0,
    DataCertificazione DATETIME,
    FlBloccato         SMALLINT NOT NULL DEFAULT 0,
    IdOperatoreB       SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX NAPMovimentiT_Conto ON NAPMovimentiT (IdContoTP, IdConto, Anno, Mese);

-- The documents of a reference: FlTipoDocumento 11 supplier invoice, 13 self-invoice, 21
-- subcontracting invoice, 999 journal entry; KTestaDoc the head key of that document or entry.
CREATE TABLE NAPMovimentiD (
    KRifAppalto     INTEGER NOT NULL,
    FlTipoDocumento SMALLINT NOT NULL,
    KTestaDoc       INTEGER NOT NULL,
    PRIMARY KEY (KRifAppalto, FlTipoDocumento, KTestaDoc)
);
CREATE INDEX NAPMovimentiD_Documento ON NAPMovimentiD (FlTipoDocumento, KTestaDoc);

-- The supplier's own number and date of the document, shown when the block is asked.
ALTER TABLE FattureForTeste ADD COLUMN NumDocEsterno VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE FattureAutTeste ADD COLUMN NumDocEsterno VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE FattureAutTeste ADD COLUMN DataDocEsterno DATETIME;
