-- The journal and the VAT registers.

-- A journal entry: one head per fiscal year and protocol, with its registration and competence
-- dates and its causal; the document it records when it records one.
CREATE TABLE MovContabiliT (
    KMovConT        INTEGER NOT NULL PRIMARY KEY,
    Esercizio       INTEGER NOT NULL DEFAULT 0,
    Protocollo      INTEGER NOT NULL DEFAULT 0,
    DataMovimento   DATETIME,
    DataCompetenza  DATETIME,
    AnnoCompetenza  SMALLINT NOT NULL DEFAULT 0,
    MeseCompetenza  SMALLINT NOT NULL DEFAULT 0,
    IdCausale       VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    NumRegistro     SMALLINT NOT NULL DEFAULT 0,
    NumDocumento    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocumento   DATETIME,
    IdOperatore     SMALLINT NOT NULL DEFAULT 0,
    FlOrigine       SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX MovContabiliT_Protocollo ON MovContabiliT (Esercizio, Protocollo);

-- The rows of an entry: the account (type and code), debit and credit in the company's currency
-- and in the document's, the year whose balance the row moves (EsercizioComp), the open item it
-- belongs to (kind, year, protocol) and the bill it is grouped under (KEffetto), the competence
-- period of accruals, where the row comes from (FlOrigine: 7 opening, 9 withholdings).
CREATE TABLE MovContabili (
    KMovCon           INTEGER NOT NULL PRIMARY KEY,
    KMovConT          INTEGER NOT NULL DEFAULT 0,
    Esercizio         INTEGER NOT NULL DEFAULT 0,
    Protocollo        INTEGER NOT NULL DEFAULT 0,
    NumOrdine         INTEGER NOT NULL DEFAULT 0,
    DataMovimento     DATETIME,
    DataCompetenza    DATETIME,
    IdCausale         VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione1      VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione2      VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Note              TEXT,
    IdContoTp         VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto           VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContropartitaTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContropartita   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Dare              DOUBLE PRECISION NOT NULL DEFAULT 0,
    Avere             DOUBLE PRECISION NOT NULL DEFAULT 0,
    DareDivisa        DOUBLE PRECISION NOT NULL DEFAULT 0,
    AvereDivisa       DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdDivisa          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataCambio        DATETIME,
    Cambio            DOUBLE PRECISION NOT NULL DEFAULT 0,
    DataValuta        DATETIME,
    EsercizioComp     INTEGER NOT NULL DEFAULT 0,
    DataInizioComp    DATETIME,
    DataFineComp      DATETIME,
    NumRegistro       SMALLINT NOT NULL DEFAULT 0,
    NumDocumento      VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocumento     DATETIME,
    IdOperatore       SMALLINT NOT NULL DEFAULT 0,
    IdAgente1         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente2         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoPartita     SMALLINT NOT NULL DEFAULT 0,
    EsercizioPart     INTEGER NOT NULL DEFAULT 0,
    ProtocolloPart    INTEGER NOT NULL DEFAULT 0,
    KEffetto          INTEGER NOT NULL DEFAULT 0,
    KMovSimT          INTEGER NOT NULL DEFAULT 0,
    FlOrigine         SMALLINT NOT NULL DEFAULT 0,
    FlRigoMod         SMALLINT NOT NULL DEFAULT 0,
    FlMovSospeso      SMALLINT NOT NULL DEFAULT 0,
    FlSaldoConto      SMALLINT NOT NULL DEFAULT 0,
    IdStagione        VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE INDEX MovContabili_Testa ON MovContabili (KMovConT);
CREATE INDEX MovContabili_Protocollo ON MovContabili (Esercizio, Protocollo);
CREATE INDEX MovContabili_Conto ON MovContabili (IdContoTp, IdConto, EsercizioComp);
CREATE INDEX MovContabili_Partita ON MovContabili (FlTipoPartita, EsercizioPart, ProtocolloPart);

-- A VAT registration: the register (type: 1 to 3 sales, 4 and 5 purchases; number) and its
-- number in the year, the document, the customer or supplier, the entry that posted it, and the
-- document's totals in the company's currency and in the document's.
CREATE TABLE MovIvaT (
    KRegIvaT        INTEGER NOT NULL PRIMARY KEY,
    KMovConT        INTEGER NOT NULL DEFAULT 0,
    Anno            INTEGER NOT NULL DEFAULT 0,
    TipoRegistro    SMALLINT NOT NULL DEFAULT 0,
    NumRegistro     SMALLINT NOT NULL DEFAULT 0,
    NRegistrazione  INTEGER NOT NULL DEFAULT 0,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 1,
    DataMovimento   DATETIME,
    AnnoCompetenza  INTEGER NOT NULL DEFAULT 0,
    MeseCompetenza  SMALLINT NOT NULL DEFAULT 0,
    IdCausale       VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    NumDocumento    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocumento   DATETIME,
    IdContoTp       VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Imponibile      DOUBLE PRECISION NOT NULL DEFAULT 0,
    Imposta         DOUBLE PRECISION NOT NULL DEFAULT 0,
    TotDocumento    DOUBLE PRECISION NOT NULL DEFAULT 0,
    ImponibileDiv   DOUBLE PRECISION NOT NULL DEFAULT 0,
    ImpostaDiv      DOUBLE PRECISION NOT NULL DEFAULT 0,
    TotDocumentoDiv DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlDetrazioneIva SMALLINT NOT NULL DEFAULT 0,
    -- An EU invoice's protocol in the sales register, the exchange of the document, its letter of
    -- intent and its exemption.
    NRegistrazioneCEE INTEGER NOT NULL DEFAULT 0,
    DataCambio      DATETIME,
    Cambio          DOUBLE PRECISION NOT NULL DEFAULT 0,
    KLettera        INTEGER NOT NULL DEFAULT 0,
    IdEsenzione     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE INDEX MovIvaT_Testa ON MovIvaT (KMovConT);
CREATE INDEX MovIvaT_Registro ON MovIvaT (Anno, TipoRegistro, NumRegistro, NRegistrazione);

-- The lines of a VAT registration, one per VAT code, repeating the head's register, dates,
-- document type and account; FlLibero01 marks an EU invoice, FlProgrCliFor and FlProgrIva the
-- lines already counted in the customers' and suppliers' and in the monthly VAT totals.
CREATE TABLE MovIva (
    KRegiva         INTEGER NOT NULL PRIMARY KEY,
    KRegIvaT        INTEGER NOT NULL DEFAULT 0,
    Anno            INTEGER NOT NULL DEFAULT 0,
    TipoRegistro    SMALLINT NOT NULL DEFAULT 0,
    NumRegistro     SMALLINT NOT NULL DEFAULT 0,
    NRegistrazione  INTEGER NOT NULL DEFAULT 0,
    AnnoCompetenza  INTEGER NOT NULL DEFAULT 0,
    MeseCompetenza  SMALLINT NOT NULL DEFAULT 0,
    DataMovimento   DATETIME,
    DataDocumento   DATETIME,
    NumDocumento    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIva           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Imponibile      DOUBLE PRECISION,
    Imposta         DOUBLE PRECISION,
    ImponibileDiv   DOUBLE PRECISION,
    ImpostaDiv      DOUBLE PRECISION,
    IdDivisa        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    FlLibero01      SMALLINT NOT NULL DEFAULT 0,
    IdContoTp       VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlProgrCliFor   SMALLINT NOT NULL DEFAULT 0,
    FlProgrIva      SMALLINT NOT NULL DEFAULT 0,
    -- The journal row of the account the line belongs to, its order in the registration, the
    -- exchange rate and the operator who wrote it.
    KMovCon         INTEGER NOT NULL DEFAULT 0,
    NumOrdine       INTEGER NOT NULL DEFAULT 0,
    Cambio          DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdOperatore     SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX MovIva_Testa ON MovIva (KRegIvaT);
CREATE INDEX MovIva_Data ON MovIva (DataMovimento, TipoRegistro, NumRegistro, NRegistrazione);
CREATE INDEX MovIva_Documento ON MovIva (IdContoTp, IdConto, NumDocumento, DataDocumento);
-- The last registration date of a VAT register, asked before every purchase registration.
CREATE INDEX MovIvaT_DataRegistro ON MovIvaT (Anno, TipoRegistro, NumRegistro, DataMovimento);

-- Simplified cash accounting: what a posted purchase moves off the suspended-cost account once it is
-- paid, one row per account, with the open item of the entry it belongs to.
CREATE TABLE CSMovimentiTransitori (
    KCosti       INTEGER NOT NULL PRIMARY KEY,
    KMovConT     INTEGER NOT NULL DEFAULT 0,
    NumOrdine    INTEGER NOT NULL DEFAULT 0,
    IdContoTp    VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    TipoPartita  SMALLINT NOT NULL DEFAULT 0,
    Esercizio    INTEGER NOT NULL DEFAULT 0,
    Protocollo   INTEGER NOT NULL DEFAULT 0,
    Descrizione2 VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    Note         TEXT,
    Dare         FLOAT NOT NULL DEFAULT 0,
    Avere        FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX CSMovimentiTransitori_Testa ON CSMovimentiTransitori (KMovConT);
