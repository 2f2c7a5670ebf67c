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

-- Users of the suite's programs; passwords plain or scrambled as the policy says.
CREATE TABLE Utenti (
    IdUtente             INTEGER NOT NULL PRIMARY KEY,
    DsUtente             VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    PWDUtente            VARCHAR(1100) COLLATE NOCASE,
    FlAdmin              SMALLINT NOT NULL DEFAULT 0,
    NTUserName           VARCHAR(256) COLLATE NOCASE,
    FlNoPasswordPolicy   SMALLINT NOT NULL DEFAULT 0,
    UltimoAccesso        DATETIME,
    UltimoCambioPassword DATETIME,
    PasswordList         TEXT COLLATE NOCASE
);

-- The password policy: the row 0 is the one in force.
CREATE TABLE PasswordPolicy (
    IdPasswordPolicy INTEGER NOT NULL PRIMARY KEY,
    LunghezzaMinima  INTEGER NOT NULL DEFAULT 0,
    FlComplessita    SMALLINT NOT NULL DEFAULT 0,
    GiorniValidita   INTEGER NOT NULL DEFAULT 0,
    FlCriptate       SMALLINT NOT NULL DEFAULT 0,
    NumeroDiverse    INTEGER NOT NULL DEFAULT 0,
    GiorniLogon      INTEGER NOT NULL DEFAULT 0
);

-- Per application, company, group and user: menus, favourites and the user's settings
-- (the row with an empty company holds the settings texts).
CREATE TABLE UtentiDitte (
    IdApplicazione INTEGER NOT NULL,
    IdDitta        VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdGruppoUtenti INTEGER NOT NULL DEFAULT 0,
    IdUtente       INTEGER NOT NULL,
    Menu           TEXT COLLATE NOCASE,
    MenuP          TEXT COLLATE NOCASE,
    Opzioni        TEXT COLLATE NOCASE,
    OpzioniADM     TEXT COLLATE NOCASE,
    Griglie        TEXT COLLATE NOCASE,
    Posizioni      TEXT COLLATE NOCASE,
    PRIMARY KEY (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente)
);

-- The companies the users may log into: how to reach each company database, its modules per
-- application ("90;CODE" lines) and other settings (name=value lines, "90#Spool").
CREATE TABLE Ditte (
    IdDitta      VARCHAR(50) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsDitta      VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    DriverName   VARCHAR(50) COLLATE NOCASE,
    Params       TEXT COLLATE NOCASE,
    TipoDataBase SMALLINT NOT NULL DEFAULT 2,
    Moduli       TEXT COLLATE NOCASE,
    Varie        TEXT COLLATE NOCASE
);

-- User groups per application, with the menu IDs the group may not use.
CREATE TABLE GruppiUtenti (
    IdApplicazione INTEGER NOT NULL,
    IdGruppoUtenti INTEGER NOT NULL,
    DsGruppoUtenti VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Menu           TEXT COLLATE NOCASE,
    PRIMARY KEY (IdApplicazione, IdGruppoUtenti)
);

-- The dashboard's tiles: a notification script each (JSON in TileData), its area and menu choice.
CREATE TABLE TilesAree (
    IdTileArea INTEGER NOT NULL PRIMARY KEY,
    DsTileArea VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE Tiles (
    IdTile     VARCHAR(50) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTile     VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTileArea INTEGER NOT NULL DEFAULT 2,
    SceltaMenu VARCHAR(15) COLLATE NOCASE,
    TileData   TEXT COLLATE NOCASE
);

-- The report-export libraries: row 0 names the library serving each kind (empty: no such export).
CREATE TABLE ExportDevices (
    IdExportDevices INTEGER NOT NULL PRIMARY KEY,
    AcrobatLibrary  VARCHAR(255) COLLATE NOCASE,
    ExcelLibrary    VARCHAR(255) COLLATE NOCASE,
    WordLibrary     VARCHAR(255) COLLATE NOCASE,
    HTMLLibrary     VARCHAR(255) COLLATE NOCASE,
    TextLibrary     VARCHAR(255) COLLATE NOCASE
);

-- The template variants of a report per company (empty: every one) and user (0: every one): the
-- template name to use and the text the user chooses by.
CREATE TABLE ReportsUtenti (
    IdApplicazione INTEGER NOT NULL,
    IdReport       VARCHAR(50) COLLATE NOCASE NOT NULL,
    IdDitta        VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUtente       INTEGER NOT NULL DEFAULT 0,
    Progressivo    INTEGER NOT NULL DEFAULT 0,
    NomeFile       VARCHAR(255) COLLATE NOCASE,
    DsReport       VARCHAR(255) COLLATE NOCASE,
    PRIMARY KEY (IdApplicazione, IdReport, IdDitta, IdUtente, Progressivo)
);

-- The printer defaults of a report per company, user and computer (empty or 0: every one).
-- FlAnteprima: 0 print, 1 preview, 2 print at once.
CREATE TABLE ReportsStampanti (
    IdApplicazione   INTEGER NOT NULL,
    IdReport         VARCHAR(50) COLLATE NOCASE NOT NULL,
    IdDitta          VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUtente         SMALLINT NOT NULL DEFAULT 0,
    NomePC           VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    NomeStampante    VARCHAR(255) COLLATE NOCASE,
    FlAnteprima      SMALLINT,
    NumeroCopie      SMALLINT,
    IdTipoEmulazione SMALLINT,
    PRIMARY KEY (IdApplicazione, IdReport, IdDitta, IdUtente, NomePC)
);

-- The control sequences of character-mode printers, as hexadecimal text: reset, 10, 12 and 17
-- characters per inch, bold on and off, underline on and off.
CREATE TABLE Emulazioni (
    IdTipoEmulazione SMALLINT NOT NULL PRIMARY KEY,
    DsTipoEmulazione VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    SetBase          VARCHAR(255) COLLATE NOCASE,
    Set10            VARCHAR(255) COLLATE NOCASE,
    Set12            VARCHAR(255) COLLATE NOCASE,
    Set17            VARCHAR(255) COLLATE NOCASE,
    SetG             VARCHAR(255) COLLATE NOCASE,
    ResetG           VARCHAR(255) COLLATE NOCASE,
    SetS             VARCHAR(255) COLLATE NOCASE,
    ResetS           VARCHAR(255) COLLATE NOCASE
);
