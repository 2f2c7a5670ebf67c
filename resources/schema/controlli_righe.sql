-- The tables the checks of document rows read beside the products and the causals, read after
-- cicli.sql (whose production and subcontracting tables the lots' view joins).

-- A supplier's preferred products: IdCategoria empty for the product itself; QtaMinAcquistabile the
-- least quantity the supplier takes (0: the product's own applies).
CREATE TABLE FornitoriPrefArt (
    IdProdotto         VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdFornitore        VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdCategoria        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlPreferenziale    SMALLINT NOT NULL DEFAULT 0,
    QtaMinAcquistabile FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdFornitore, IdCategoria)
);

-- Where a row's warehouse comes from, by document type and causal (IdCausale empty: every causal of
-- the type; FlTipoDocumento -1: every type): the levels in order, 1 the product's, 2 the causal's,
-- 3 the user's, 4 the company's default, 5 the head's (0 none); FlUtilizzo 1 out of use.
CREATE TABLE CfgSelMagazzino (
    FlTipoDocumento SMALLINT NOT NULL,
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlLivello01     SMALLINT NOT NULL DEFAULT 0,
    FlLivello02     SMALLINT NOT NULL DEFAULT 0,
    FlLivello03     SMALLINT NOT NULL DEFAULT 0,
    FlLivello04     SMALLINT NOT NULL DEFAULT 0,
    FlLivello05     SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo      SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (FlTipoDocumento, IdCausale)
);

-- The lots a production order makes of its finished product, and the database's view of them that
-- the subcontracting rows read (the production module, which keeps them on the suite's servers, is
-- not part of this program).
CREATE TABLE PRDODPLotti (
    KODP     INTEGER NOT NULL,
    IdLotto  VARCHAR(20) COLLATE NOCASE NOT NULL,
    Quantita FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (KODP, IdLotto)
);
CREATE VIEW vPRDODPLottiPF AS SELECT KODP, IdLotto FROM PRDODPLotti;
