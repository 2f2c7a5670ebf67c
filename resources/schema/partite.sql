-- The open items' counters and configuration.

-- One row per fiscal year with the year's counters: the open items of customers, suppliers and
-- general-ledger accounts, customer bills, supplier payments, bank lists, advances.
CREATE TABLE ProtPartite (
    Esercizio       INTEGER NOT NULL PRIMARY KEY,
    ProgrClienti    INTEGER NOT NULL DEFAULT 0,
    ProgrFornitori  INTEGER NOT NULL DEFAULT 0,
    ProgrConti      INTEGER NOT NULL DEFAULT 0,
    ProgrEffettoCli INTEGER NOT NULL DEFAULT 0,
    ProgrPagamFor   INTEGER NOT NULL DEFAULT 0,
    ProgrDistCli    INTEGER NOT NULL DEFAULT 0,
    ProgrDistFor    INTEGER NOT NULL DEFAULT 0,
    ProgrAntCli     INTEGER NOT NULL DEFAULT 0,
    ProgrAntFor     INTEGER NOT NULL DEFAULT 0,
    FlStatoTrf      SMALLINT NOT NULL DEFAULT 0
);

-- On which side an amount of a movement goes: per movement type (IdTipoPagamento), item kind
-- (TipoPartita: 1 customer, 2 supplier, 0 other) and bill flag, the multipliers of debit, credit
-- and exposure (1, 0 or -1).
CREATE TABLE CfgMovScadenze (
    IdTipoPagamento VARCHAR(3) COLLATE NOCASE NOT NULL,
    TipoPartita     SMALLINT NOT NULL,
    FlEffetto       SMALLINT NOT NULL DEFAULT 0,
    FlDare          SMALLINT NOT NULL DEFAULT 0,
    FlAvere         SMALLINT NOT NULL DEFAULT 0,
    FlEsposizione   SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdTipoPagamento, TipoPartita, FlEffetto)
);

-- The banks of an account (customers' and suppliers' own bank, one each, preferred).
CREATE VIEW vBancheCF AS
SELECT IdContoTp, IdConto, 1 AS FlPreferenziale, 1 AS Progressivo, IdBanca, IdAgenzia
FROM Clienti WHERE IdBanca <> 0
UNION ALL
SELECT IdContoTp, IdConto, 1 AS FlPreferenziale, 1 AS Progressivo, IdBanca, IdAgenzia
FROM Fornitori WHERE IdBanca <> 0;

