-- Withholding taxes on fees and commissions paid to self-employed payees and agents: the
-- withholding movements of the supplier documents, the payees' yearly progressives (income tax and
-- INPS by account, year and collaboration type; INAIL also by position and code), the
-- collaboration types and the social-security codes (FlTipoEnte 1: the agents' Enasarco fund)
-- with their yearly rates, brackets and minimum contribution (PeriodicitaMinimale: periods per
-- year, 1, 4 or 12).

CREATE TABLE CodiciInps (
    IdCodiceInps VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCodiceInps VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoEnte   SMALLINT NOT NULL DEFAULT 0,
    IdTributoInps VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    PercAzienda  FLOAT NOT NULL DEFAULT 0
);

CREATE TABLE AliquoteInps (
    IdCodiceInps        VARCHAR(5) COLLATE NOCASE NOT NULL,
    Anno                INTEGER NOT NULL,
    ImportoDa           FLOAT NOT NULL DEFAULT 0,
    ImportoA            FLOAT NOT NULL DEFAULT 0,
    PercSoggetto        FLOAT NOT NULL DEFAULT 0,
    Aliquota            FLOAT NOT NULL DEFAULT 0,
    Minimale            FLOAT NOT NULL DEFAULT 0,
    PeriodicitaMinimale SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdCodiceInps, Anno, ImportoDa)
);

CREATE TABLE TipiCollab (
    IdTipoCollab VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoCollab VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCodiceInps VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTributo    VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCausalePag VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAttivitaInps VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT ''
);

-- The income-tax codes of the withholdings, their yearly share and rate, the summary codes of the
-- yearly return with their section, and the payees' own data (their INPS office).
CREATE TABLE CodiciTributo (
    IdTributo    VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTributo    VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTributoMin VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE AliquoteTributo (
    IdTributo    VARCHAR(5) COLLATE NOCASE NOT NULL,
    Anno         INTEGER NOT NULL,
    PercSoggetto FLOAT NOT NULL DEFAULT 0,
    Aliquota     FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdTributo, Anno)
);
CREATE TABLE TributiMin (
    IdTributoMin VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTributoMin VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdQuadro     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE DatiPercepenti (
    IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'FO',
    IdConto   VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdSede    VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdContoTp, IdConto)
);

-- One withholding movement of a payee: FlTipoMovimento 0 a fee invoice, 1 an advance (linked to
-- its instalment row by KScadenze), others subtracted from the document's sums. DataFineComp is
-- when the fees' accrual ends.
CREATE TABLE MovRitenute (
    KMovRit         INTEGER NOT NULL PRIMARY KEY,
    IdContoTp       VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'FO',
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno            INTEGER NOT NULL DEFAULT 0,
    IdTipoCollab    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdQuadro        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTributoMin    VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCausalePag    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTributoInps   VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAttivitaInps  VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdSede          VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    PercSoggIrpef   FLOAT,
    AliquotaIrpef   FLOAT,
    PercSoggInps    FLOAT,
    AliquotaInps    FLOAT,
    ImpSoggetto     FLOAT,
    NonSoggetto     FLOAT,
    ImponibileSogg  FLOAT,
    ImportoRda      FLOAT,
    CompensoInps    FLOAT,
    ImponibileInps  FLOAT,
    ImportoInps     FLOAT,
    ImportoInpsC    FLOAT,
    ImportoInpsA    FLOAT,
    IdPosInail      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCodiceInail   VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    PercSoggInail   FLOAT,
    AliquotaInail   FLOAT,
    CompensoInail   FLOAT,
    ImponibileInail FLOAT,
    ImportoInail    FLOAT,
    ImportoInailC   FLOAT,
    ImportoInailA   FLOAT,
    IdCodiceInps    VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    NumDocumento    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocumento   DATETIME,
    DataFineComp    DATETIME,
    NettoDaPagare   FLOAT,
    TotaleDocumento FLOAT,
    FlTipoMovimento SMALLINT NOT NULL DEFAULT 0,
    KScadenze       INTEGER NOT NULL DEFAULT 0,
    KMovCon         INTEGER NOT NULL DEFAULT 0,
    -- What the posting of a self-invoice writes besides: the number of the year's withholding
    -- protocol and its date, the kind of document, the first day of the accrual, who posted it, the
    -- document's VAT and the collaboration type's tax code.
    Protocollo      INTEGER NOT NULL DEFAULT 0,
    DataMovimento   DATETIME,
    TipoDocumento   SMALLINT NOT NULL DEFAULT 0,
    DataInizioComp  DATETIME,
    IdOperatore     INTEGER NOT NULL DEFAULT 0,
    Iva             FLOAT,
    IdTributo       VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE INDEX MovRitenute_Documento ON MovRitenute (IdConto, NumDocumento, DataDocumento);
CREATE INDEX MovRitenute_Scadenza ON MovRitenute (KScadenze);

-- The withholding protocol of a year: the last number given to a withholding movement.
CREATE TABLE ProtRitenute (
    Anno            INTEGER NOT NULL PRIMARY KEY,
    ProgrRitenute   INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE ProgrPercepente (
    IdContoTp       VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'FO',
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL,
    Anno            INTEGER NOT NULL,
    IdTipoCollab    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdQuadro        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTributoMin    VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCausalePag    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTributoInps   VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAttivitaInps  VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdSede          VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    PercSoggIrpef   FLOAT NOT NULL DEFAULT 0,
    AliquotaIrpef   FLOAT NOT NULL DEFAULT 0,
    PercSoggInps    FLOAT NOT NULL DEFAULT 0,
    AliquotaInps    FLOAT NOT NULL DEFAULT 0,
    ImpSoggetto     FLOAT NOT NULL DEFAULT 0,
    NonSoggetto     FLOAT NOT NULL DEFAULT 0,
    ImponibileIrpef FLOAT NOT NULL DEFAULT 0,
    ImpRitenute     FLOAT NOT NULL DEFAULT 0,
    SoggettoInps    FLOAT NOT NULL DEFAULT 0,
    ImponibileInps  FLOAT NOT NULL DEFAULT 0,
    ImportoInps     FLOAT NOT NULL DEFAULT 0,
    ImportoInpsC    FLOAT NOT NULL DEFAULT 0,
    ImportoInpsA    FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdConto, Anno, IdTipoCollab)
);

CREATE TABLE ProgrINAIL (
    IdContoTp       VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'FO',
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL,
    Anno            INTEGER NOT NULL,
    IdTipoCollab    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdPosInail      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCodiceInail   VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    PercSoggInail   FLOAT NOT NULL DEFAULT 0,
    AliquotaInail   FLOAT NOT NULL DEFAULT 0,
    CompensoInail   FLOAT NOT NULL DEFAULT 0,
    ImponibileInail FLOAT NOT NULL DEFAULT 0,
    ImportoInail    FLOAT NOT NULL DEFAULT 0,
    ImportoInailC   FLOAT NOT NULL DEFAULT 0,
    ImportoInailA   FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdConto, Anno, IdTipoCollab, IdPosInail, IdCodiceInail)
);

-- The withholding some customers are subject to on their sales invoices: a rate on a share of the
-- invoice's taxable amount, its wording, the recovery item that gives the row its VAT code and
-- accounts, whether the base is taken before the head discounts, and the row type of the
-- withholding row; and the rate each account has in a period (both ends included).
CREATE TABLE AliquoteDocs (
    IdAliqDocs             VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsAliqDocs             VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    AliquotaRitDocs        FLOAT NOT NULL DEFAULT 0,
    PercSoggettoAliqDocs   FLOAT NOT NULL DEFAULT 0,
    IdVoceRecuperoAliqDocs VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlNoScontiTesta        SMALLINT NOT NULL DEFAULT 0,
    TipoRigoAliqDocs       SMALLINT NOT NULL DEFAULT 0
);

CREATE TABLE AliquoteDocsCF (
    IdAliqDocs VARCHAR(5) COLLATE NOCASE NOT NULL,
    IdContoTp  VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto    VARCHAR(8) COLLATE NOCASE NOT NULL,
    DataInizio DATETIME NOT NULL,
    DataFine   DATETIME NOT NULL,
    PRIMARY KEY (IdAliqDocs, IdContoTp, IdConto, DataInizio)
);
