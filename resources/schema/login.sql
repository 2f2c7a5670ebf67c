-- Login database of the embedded demo: applications configured for the client.
CREATE TABLE Applicazioni (
    IdApplicazione       INTEGER NOT NULL PRIMARY KEY,
    DsApplicazione       VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    Menu                 TEXT COLLATE NOCASE,
    AliasMenu            TEXT COLLATE NOCASE,
    Moduli               TEXT COLLATE NOCASE,
    TipoMaiuscole        SMALLINT NOT NULL DEFAULT 0,
    FlRicercheSuDatabase SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO Applicazioni (IdApplicazione, DsApplicazione) VALUES (90, 'KP7 Lirra CRM');

-- Lookup descriptors customised by the users, when the application keeps them in the database.
CREATE TABLE CustomZoom (
    IdApplicazione INTEGER NOT NULL,
    IdRicerca      VARCHAR(50) COLLATE NOCASE NOT NULL,
    NomeZoom       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlPrivato      SMALLINT NOT NULL DEFAULT 0,
    IdUtente       INTEGER NOT NULL DEFAULT 0,
    Ricerca        TEXT COLLATE NOCASE,
    PRIMARY KEY (IdApplicazione, IdRicerca, NomeZoom, FlPrivato, IdUtente)
);
