-- Company database of the embedded demo and of the tests.
-- Text columns compare without regard to case, as on the suite's SQL Server.

-- Tables kept in another database of the same server: one row per table.
CREATE TABLE ElencoView (
    Tabella VARCHAR(128) COLLATE NOCASE NOT NULL PRIMARY KEY,
    NomeDB  VARCHAR(128) COLLATE NOCASE NOT NULL DEFAULT ''
);

-- Last number handed out for each table. On the embedded company the live counters are kept in
-- a file of their own beside the company file, seeded from these rows when it is first made.
CREATE TABLE Contatori (
    Tabella   VARCHAR(128) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Contatore INTEGER NOT NULL DEFAULT 0
);

-- Records being worked on, each held by one client session.
CREATE TABLE Prenotazioni (
    Tabella  VARCHAR(128) COLLATE NOCASE NOT NULL,
    Gruppo   VARCHAR(50)  COLLATE NOCASE NOT NULL,
    Chiave   VARCHAR(255) COLLATE NOCASE NOT NULL,
    Sessione VARCHAR(128) COLLATE NOCASE NOT NULL,
    PRIMARY KEY (Tabella, Gruppo, Chiave)
);
CREATE INDEX Prenotazioni_Sessione ON Prenotazioni (Sessione);

-- Per user and form: the window layout (Progressivo -1) and the saved selections (from 1).
CREATE TABLE ParametriEsecuzione (
    Programma     VARCHAR(40)  COLLATE NOCASE NOT NULL,
    IdUtente      SMALLINT NOT NULL,
    Progressivo   SMALLINT NOT NULL,
    NomeSelezione VARCHAR(128) COLLATE NOCASE,
    Parametri     TEXT COLLATE NOCASE,
    PRIMARY KEY (Programma, IdUtente, Progressivo)
);
