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

-- Nations and provinces: the lookups of the customers' addresses.
CREATE TABLE Nazioni (
    IdNazione   VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Descrizione VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    CodiceISO   VARCHAR(2) COLLATE NOCASE,
    FlCEE       SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO Nazioni VALUES ('IT', 'Italia', 'IT', 1);
INSERT INTO Nazioni VALUES ('SM', 'San Marino', 'SM', 0);
INSERT INTO Nazioni VALUES ('CH', 'Svizzera', 'CH', 0);
INSERT INTO Nazioni VALUES ('FR', 'Francia', 'FR', 1);
INSERT INTO Nazioni VALUES ('DE', 'Germania', 'DE', 1);
INSERT INTO Nazioni VALUES ('AT', 'Austria', 'AT', 1);
INSERT INTO Nazioni VALUES ('ES', 'Spagna', 'ES', 1);

CREATE TABLE Province (
    IdProvincia VARCHAR(2) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Descrizione VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Regione     VARCHAR(30) COLLATE NOCASE,
    IdNazione   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'IT'
);
INSERT INTO Province VALUES ('MI', 'Milano', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('BG', 'Bergamo', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('BS', 'Brescia', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('TO', 'Torino', 'Piemonte', 'IT');
INSERT INTO Province VALUES ('VR', 'Verona', 'Veneto', 'IT');
INSERT INTO Province VALUES ('VE', 'Venezia', 'Veneto', 'IT');
INSERT INTO Province VALUES ('BO', 'Bologna', 'Emilia-Romagna', 'IT');
INSERT INTO Province VALUES ('FI', 'Firenze', 'Toscana', 'IT');
INSERT INTO Province VALUES ('RM', 'Roma', 'Lazio', 'IT');
INSERT INTO Province VALUES ('NA', 'Napoli', 'Campania', 'IT');
INSERT INTO Province VALUES ('BA', 'Bari', 'Puglia', 'IT');
INSERT INTO Province VALUES ('PA', 'Palermo', 'Sicilia', 'IT');
