-- What the costing of bills of materials reads beside the tables it shares, read after
-- costi_produzione.sql: the mark-up bounds of a product, the code, revision and description under
-- which a technical sheet is costed by itself, and the valuation a forecast component takes.
ALTER TABLE Articoli ADD COLUMN RicaricoMin DOUBLE PRECISION NOT NULL DEFAULT 0;
ALTER TABLE Articoli ADD COLUMN RicaricoMax DOUBLE PRECISION NOT NULL DEFAULT 0;
ALTER TABLE PRDSchedaTecnicaT ADD COLUMN IdScheda VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE PRDSchedaTecnicaT ADD COLUMN IndiceRevisione SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE PRDSchedaTecnicaT ADD COLUMN Descrizione VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE PrevProduzDett ADD COLUMN IdListino VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE PrevProduzDett ADD COLUMN PercRicarico FLOAT NOT NULL DEFAULT 0;
