-- The accounting causals: the description format of a journal row (names of head and row fields in
-- brackets), the option lines (name=value) and the VAT register type the causal posts to (1 to 3
-- sales, 4 and 5 purchases, 0 none).
CREATE TABLE CausaliContab (
    IdCausale      VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale      VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoRegistro SMALLINT NOT NULL DEFAULT 0,
    FormatoDsRigo  VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    Opzioni        TEXT,
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0
);
