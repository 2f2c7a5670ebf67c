-- The accounting causals: the description format of a journal row (names of head and row fields in
-- brackets), the option lines (name=value) and the VAT register type the causal posts to (1 to 3
-- sales, 4 and 5 purchases, 0 none).
CREATE TABLE CausaliContab (
    IdCausale      VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale      VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoRegistro SMALLINT NOT NULL DEFAULT 0,
    FormatoDsRigo  VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    Opzioni        TEXT,
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0,
    -- What a bill's posting reads: the side of the customer row ("D" or "A"), the open-item kind of
    -- the rows, the suspended-entry flag and, under cash-basis accounting, whether the causal moves
    -- transit amounts and on which kind of item.
    Segno          VARCHAR(1) NOT NULL DEFAULT 'D',
    FlPartite      SMALLINT NOT NULL DEFAULT 0,
    FlMovSospeso   SMALLINT NOT NULL DEFAULT 0,
    FlMovTransitorio SMALLINT NOT NULL DEFAULT 0,
    FlMovPartite   SMALLINT NOT NULL DEFAULT 0,
    -- Analytic accounting: 0 when the causal does not handle it; entries competent for the
    -- previous fiscal year.
    FlContCosto    SMALLINT NOT NULL DEFAULT 1,
    FlEsercizioPrec SMALLINT NOT NULL DEFAULT 0,
    -- VAT of a document: 1 keeps its sales out of split payment; the VAT document type it posts;
    -- 1 for an EU invoice.
    FlSplitPayment SMALLINT NOT NULL DEFAULT 0,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    FlFatturaCEE   SMALLINT NOT NULL DEFAULT 0,
    -- What the purchase posting reads of the causal: a withholding-tax payee, accruals and deferrals,
    -- competence dates for the budget, and the sales register of an EU invoice's second VAT entry.
    FlPercepente    SMALLINT NOT NULL DEFAULT 0,
    FlRateiRisconti SMALLINT NOT NULL DEFAULT 0,
    FlCompBudget    SMALLINT NOT NULL DEFAULT 0,
    NumRegistroCEE  SMALLINT NOT NULL DEFAULT 0,
    -- The retail posting: the series of the causal's VAT register, and the account its entries'
    -- head row goes to in place of the payment kind's.
    NumRegistro     SMALLINT NOT NULL DEFAULT 0,
    IdContropartitaTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContropartita VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT ''
);
