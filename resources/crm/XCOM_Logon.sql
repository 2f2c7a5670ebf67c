-- The web application's membership database "XCOM_Logon" as an embedded SQLite file beside an
-- embedded company ("XCOM_Logon.db"): the tables the CRM's web users are written to, and the
-- two roles the CRM gives.
CREATE TABLE aspnet_Applications (
    ApplicationName        VARCHAR(256) COLLATE NOCASE NOT NULL,
    LoweredApplicationName VARCHAR(256) COLLATE NOCASE NOT NULL,
    ApplicationId          VARCHAR(36) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Description            VARCHAR(256) COLLATE NOCASE
);
CREATE TABLE aspnet_Users (
    ApplicationId    VARCHAR(36) COLLATE NOCASE NOT NULL,
    UserId           VARCHAR(36) COLLATE NOCASE NOT NULL PRIMARY KEY,
    UserName         VARCHAR(256) COLLATE NOCASE NOT NULL,
    LoweredUserName  VARCHAR(256) COLLATE NOCASE NOT NULL,
    MobileAlias      VARCHAR(16) COLLATE NOCASE,
    IsAnonymous      SMALLINT NOT NULL DEFAULT 0,
    LastActivityDate DATETIME NOT NULL
);
CREATE UNIQUE INDEX aspnet_Users_Index ON aspnet_Users (ApplicationId, LoweredUserName);
CREATE TABLE aspnet_Membership (
    ApplicationId           VARCHAR(36) COLLATE NOCASE NOT NULL,
    UserId                  VARCHAR(36) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Password                VARCHAR(128) NOT NULL,
    PasswordFormat          INTEGER NOT NULL DEFAULT 0,
    PasswordSalt            VARCHAR(128) NOT NULL,
    MobilePIN               VARCHAR(16),
    Email                   VARCHAR(256) COLLATE NOCASE,
    LoweredEmail            VARCHAR(256) COLLATE NOCASE,
    PasswordQuestion        VARCHAR(256) COLLATE NOCASE,
    PasswordAnswer          VARCHAR(128) COLLATE NOCASE,
    IsApproved              SMALLINT NOT NULL,
    IsLockedOut             SMALLINT NOT NULL DEFAULT 0,
    CreateDate              DATETIME NOT NULL,
    LastLoginDate           DATETIME NOT NULL,
    LastPasswordChangedDate DATETIME NOT NULL,
    Comment                 TEXT
);
CREATE TABLE aspnet_Roles (
    ApplicationId   VARCHAR(36) COLLATE NOCASE NOT NULL,
    RoleId          VARCHAR(36) COLLATE NOCASE NOT NULL PRIMARY KEY,
    RoleName        VARCHAR(256) COLLATE NOCASE NOT NULL,
    LoweredRoleName VARCHAR(256) COLLATE NOCASE NOT NULL,
    Description     VARCHAR(256) COLLATE NOCASE
);
CREATE TABLE aspnet_UsersInRoles (
    UserId VARCHAR(36) COLLATE NOCASE NOT NULL,
    RoleId VARCHAR(36) COLLATE NOCASE NOT NULL,
    PRIMARY KEY (UserId, RoleId)
);
CREATE TABLE lirraweb_User_Operatore (
    IdOperatore   INTEGER NOT NULL PRIMARY KEY,
    Id_AspNetUser VARCHAR(36) COLLATE NOCASE NOT NULL
);
INSERT INTO aspnet_Applications (ApplicationName, LoweredApplicationName, ApplicationId)
VALUES ('/', '/', 'A0000000-0000-0000-0000-000000000001');
INSERT INTO aspnet_Roles (ApplicationId, RoleId, RoleName, LoweredRoleName)
VALUES ('A0000000-0000-0000-0000-000000000001', 'B0000000-0000-0000-0000-000000000001', 'Amministratore', 'amministratore'),
       ('A0000000-0000-0000-0000-000000000001', 'B0000000-0000-0000-0000-000000000002', 'Agente', 'agente');
