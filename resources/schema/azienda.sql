-- Company database of the embedded demo and of the tests.
-- Text columns compare without regard to case, as on the suite's SQL Server.

-- Tables kept in another database of the same server: one row per table.
CREATE TABLE ElencoView (
    Tabella VARCHAR(128) COLLATE NOCASE NOT NULL PRIMARY KEY,
    NomeDB  VARCHAR(128) COLLATE NOCASE NOT NULL DEFAULT ''
);
