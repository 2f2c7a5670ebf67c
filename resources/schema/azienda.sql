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

-- Program rights: per user (0 for everybody) and program, module or "*"; the user's own row and
-- the most specific program win. TipoAccesso 3 or more denies.
CREATE TABLE Accessi (
    IdUtente    SMALLINT NOT NULL,
    Programma   VARCHAR(15) COLLATE NOCASE NOT NULL,
    TipoAccesso SMALLINT NOT NULL DEFAULT 0,
    Visibilita  SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdUtente, Programma)
);

-- Document archiving: one row per document type's configuration (its archive type and database,
-- and what a change or cancellation of a document is allowed in each archive state: 0 silently,
-- 1 with a message, 2 refused).
CREATE TABLE ADCfgDocs (
    NomeFileCFG              VARCHAR(50) COLLATE NOCASE NOT NULL PRIMARY KEY,
    TipoDocumento            VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    NomeDB                   VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlCheckVarErrore         SMALLINT NOT NULL DEFAULT 1,
    FlCheckVarArchiviazione  SMALLINT NOT NULL DEFAULT 1,
    FlCheckVarFirma          SMALLINT NOT NULL DEFAULT 1,
    FlCheckVarPreparazione   SMALLINT NOT NULL DEFAULT 1,
    FlCheckVarConservazione  SMALLINT NOT NULL DEFAULT 1,
    FlCheckCanErrore         SMALLINT NOT NULL DEFAULT 1,
    FlCheckCanArchiviazione  SMALLINT NOT NULL DEFAULT 1,
    FlCheckCanFirma          SMALLINT NOT NULL DEFAULT 1,
    FlCheckCanPreparazione   SMALLINT NOT NULL DEFAULT 1,
    FlCheckCanConservazione  SMALLINT NOT NULL DEFAULT 1
);

-- The outside archive's account of each user (IdUtente 0: every user without a row of their own).
CREATE TABLE ADXUtenti (
    IdUtente   SMALLINT NOT NULL PRIMARY KEY,
    AXIdUtente VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    AXPassword VARCHAR(100) NOT NULL DEFAULT ''
);

-- Per user, kind of movement (0: every kind) and causal ('': every causal), whether saving a
-- movement archives its document: 0 no, 1 yes, 2 after asking.
CREATE TABLE ADCfgCausali (
    IdUtente            SMALLINT NOT NULL,
    FlTipoMovimento     SMALLINT NOT NULL DEFAULT 0,
    IdCausale           VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoAggiornamento SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdUtente, FlTipoMovimento, IdCausale)
);

-- The documents archived from a file or a scanner, with when and by whom (OraArc: hh.mm).
CREATE TABLE ADDocArcDaFile (
    FlTipoDocumento SMALLINT NOT NULL,
    KTestaDoc       INTEGER NOT NULL,
    DataArc         DATETIME,
    OraArc          FLOAT,
    IdOperatore     SMALLINT,
    PRIMARY KEY (FlTipoDocumento, KTestaDoc)
);

-- Openings and closings of the data forms, logons and logouts.
CREATE TABLE LogAccessi (
    DataLog      DATETIME NOT NULL,
    IdUtente     INTEGER NOT NULL,
    Computer     VARCHAR(50) COLLATE NOCASE,
    NTUser       VARCHAR(50) COLLATE NOCASE,
    Operazione   VARCHAR(20) COLLATE NOCASE,
    Form         VARCHAR(100) COLLATE NOCASE,
    Titolo       VARCHAR(255) COLLATE NOCASE,
    DettagliForm VARCHAR(255) COLLATE NOCASE
);

-- Nations and provinces: the lookups of the customers' addresses (every province the demo
-- customers use).
CREATE TABLE Nazioni (
    IdNazione   VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Descrizione VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    CodiceISO   VARCHAR(2) COLLATE NOCASE,
    FlCEE       SMALLINT NOT NULL DEFAULT 0,
    IdIso       VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLingua    SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo  SMALLINT NOT NULL DEFAULT 0,
    FlMembroCEE SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO Nazioni (IdNazione, Descrizione, CodiceISO, FlCEE) VALUES ('IT', 'Italia', 'IT', 1);
INSERT INTO Nazioni (IdNazione, Descrizione, CodiceISO, FlCEE) VALUES ('SM', 'San Marino', 'SM', 0);
INSERT INTO Nazioni (IdNazione, Descrizione, CodiceISO, FlCEE) VALUES ('CH', 'Svizzera', 'CH', 0);
INSERT INTO Nazioni (IdNazione, Descrizione, CodiceISO, FlCEE) VALUES ('FR', 'Francia', 'FR', 1);
INSERT INTO Nazioni (IdNazione, Descrizione, CodiceISO, FlCEE) VALUES ('DE', 'Germania', 'DE', 1);
INSERT INTO Nazioni (IdNazione, Descrizione, CodiceISO, FlCEE) VALUES ('AT', 'Austria', 'AT', 1);
INSERT INTO Nazioni (IdNazione, Descrizione, CodiceISO, FlCEE) VALUES ('ES', 'Spagna', 'ES', 1);

CREATE TABLE Province (
    IdProvincia VARCHAR(2) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Descrizione VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Regione     VARCHAR(30) COLLATE NOCASE,
    IdNazione   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'IT'
);
INSERT INTO Province VALUES ('AL', 'Alessandria', 'Piemonte', 'IT');
INSERT INTO Province VALUES ('AN', 'Ancona', 'Marche', 'IT');
INSERT INTO Province VALUES ('AO', 'Aosta', 'Valle d''Aosta', 'IT');
INSERT INTO Province VALUES ('AQ', 'L''Aquila', 'Abruzzo', 'IT');
INSERT INTO Province VALUES ('AR', 'Arezzo', 'Toscana', 'IT');
INSERT INTO Province VALUES ('AT', 'Asti', 'Piemonte', 'IT');
INSERT INTO Province VALUES ('BA', 'Bari', 'Puglia', 'IT');
INSERT INTO Province VALUES ('BG', 'Bergamo', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('BL', 'Belluno', 'Veneto', 'IT');
INSERT INTO Province VALUES ('BO', 'Bologna', 'Emilia-Romagna', 'IT');
INSERT INTO Province VALUES ('BS', 'Brescia', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('BZ', 'Bolzano', 'Trentino-Alto Adige', 'IT');
INSERT INTO Province VALUES ('CA', 'Cagliari', 'Sardegna', 'IT');
INSERT INTO Province VALUES ('CE', 'Caserta', 'Campania', 'IT');
INSERT INTO Province VALUES ('CN', 'Cuneo', 'Piemonte', 'IT');
INSERT INTO Province VALUES ('CO', 'Como', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('CR', 'Cremona', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('CS', 'Cosenza', 'Calabria', 'IT');
INSERT INTO Province VALUES ('CT', 'Catania', 'Sicilia', 'IT');
INSERT INTO Province VALUES ('CZ', 'Catanzaro', 'Calabria', 'IT');
INSERT INTO Province VALUES ('FC', 'Forlì-Cesena', 'Emilia-Romagna', 'IT');
INSERT INTO Province VALUES ('FE', 'Ferrara', 'Emilia-Romagna', 'IT');
INSERT INTO Province VALUES ('FG', 'Foggia', 'Puglia', 'IT');
INSERT INTO Province VALUES ('FI', 'Firenze', 'Toscana', 'IT');
INSERT INTO Province VALUES ('GE', 'Genova', 'Liguria', 'IT');
INSERT INTO Province VALUES ('GR', 'Grosseto', 'Toscana', 'IT');
INSERT INTO Province VALUES ('LC', 'Lecco', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('LE', 'Lecce', 'Puglia', 'IT');
INSERT INTO Province VALUES ('LI', 'Livorno', 'Toscana', 'IT');
INSERT INTO Province VALUES ('LO', 'Lodi', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('LT', 'Latina', 'Lazio', 'IT');
INSERT INTO Province VALUES ('LU', 'Lucca', 'Toscana', 'IT');
INSERT INTO Province VALUES ('MB', 'Monza e della Brianza', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('MC', 'Macerata', 'Marche', 'IT');
INSERT INTO Province VALUES ('ME', 'Messina', 'Sicilia', 'IT');
INSERT INTO Province VALUES ('MI', 'Milano', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('MN', 'Mantova', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('MO', 'Modena', 'Emilia-Romagna', 'IT');
INSERT INTO Province VALUES ('NA', 'Napoli', 'Campania', 'IT');
INSERT INTO Province VALUES ('NO', 'Novara', 'Piemonte', 'IT');
INSERT INTO Province VALUES ('PA', 'Palermo', 'Sicilia', 'IT');
INSERT INTO Province VALUES ('PC', 'Piacenza', 'Emilia-Romagna', 'IT');
INSERT INTO Province VALUES ('PD', 'Padova', 'Veneto', 'IT');
INSERT INTO Province VALUES ('PE', 'Pescara', 'Abruzzo', 'IT');
INSERT INTO Province VALUES ('PG', 'Perugia', 'Umbria', 'IT');
INSERT INTO Province VALUES ('PI', 'Pisa', 'Toscana', 'IT');
INSERT INTO Province VALUES ('PN', 'Pordenone', 'Friuli-Venezia Giulia', 'IT');
INSERT INTO Province VALUES ('PO', 'Prato', 'Toscana', 'IT');
INSERT INTO Province VALUES ('PR', 'Parma', 'Emilia-Romagna', 'IT');
INSERT INTO Province VALUES ('PU', 'Pesaro e Urbino', 'Marche', 'IT');
INSERT INTO Province VALUES ('PV', 'Pavia', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('PZ', 'Potenza', 'Basilicata', 'IT');
INSERT INTO Province VALUES ('RA', 'Ravenna', 'Emilia-Romagna', 'IT');
INSERT INTO Province VALUES ('RC', 'Reggio Calabria', 'Calabria', 'IT');
INSERT INTO Province VALUES ('RE', 'Reggio Emilia', 'Emilia-Romagna', 'IT');
INSERT INTO Province VALUES ('RM', 'Roma', 'Lazio', 'IT');
INSERT INTO Province VALUES ('RN', 'Rimini', 'Emilia-Romagna', 'IT');
INSERT INTO Province VALUES ('RO', 'Rovigo', 'Veneto', 'IT');
INSERT INTO Province VALUES ('SA', 'Salerno', 'Campania', 'IT');
INSERT INTO Province VALUES ('SI', 'Siena', 'Toscana', 'IT');
INSERT INTO Province VALUES ('SO', 'Sondrio', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('SP', 'La Spezia', 'Liguria', 'IT');
INSERT INTO Province VALUES ('SR', 'Siracusa', 'Sicilia', 'IT');
INSERT INTO Province VALUES ('SS', 'Sassari', 'Sardegna', 'IT');
INSERT INTO Province VALUES ('SV', 'Savona', 'Liguria', 'IT');
INSERT INTO Province VALUES ('TA', 'Taranto', 'Puglia', 'IT');
INSERT INTO Province VALUES ('TN', 'Trento', 'Trentino-Alto Adige', 'IT');
INSERT INTO Province VALUES ('TO', 'Torino', 'Piemonte', 'IT');
INSERT INTO Province VALUES ('TP', 'Trapani', 'Sicilia', 'IT');
INSERT INTO Province VALUES ('TR', 'Terni', 'Umbria', 'IT');
INSERT INTO Province VALUES ('TS', 'Trieste', 'Friuli-Venezia Giulia', 'IT');
INSERT INTO Province VALUES ('TV', 'Treviso', 'Veneto', 'IT');
INSERT INTO Province VALUES ('UD', 'Udine', 'Friuli-Venezia Giulia', 'IT');
INSERT INTO Province VALUES ('VA', 'Varese', 'Lombardia', 'IT');
INSERT INTO Province VALUES ('VE', 'Venezia', 'Veneto', 'IT');
INSERT INTO Province VALUES ('VI', 'Vicenza', 'Veneto', 'IT');
INSERT INTO Province VALUES ('VR', 'Verona', 'Veneto', 'IT');
INSERT INTO Province VALUES ('VT', 'Viterbo', 'Lazio', 'IT');

-- The settings of the suite's modules: one row per module and configuration number, lines
-- Name=Value in Opzioni (kept complete from the dictionary's CFG_ definitions at every company
-- initialisation).
CREATE TABLE Configurazioni (
    Modulo         VARCHAR(4) COLLATE NOCASE NOT NULL,
    NumConfig      VARCHAR(2) COLLATE NOCASE NOT NULL,
    Opzioni        TEXT,
    FlStatoTrf     SMALLINT NOT NULL DEFAULT 0,
    kPostIN        INTEGER NOT NULL DEFAULT 0,
    kTrasferimento INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (Modulo, NumConfig)
);

-- The VAT codes. AliqVentilaz, when not 0, is the rate at which a VAT-inclusive amount is split
-- (ventilated takings); FlOmaggio is the gift kind (2: the seller bears the gift's VAT);
-- FlStDicOmaggi 1 prints the gift wording; FlBollo not 0: rows and exemptions under the code bear
-- stamp duty; Indetraibilita is the non-deductible percentage of purchases.
CREATE TABLE AliquoteIVA (
    IdIva      VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsIva      VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Aliquota   DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdIvaOmaggioImp    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIvaOmaggioImpIva VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0,
    FlTipoEsportazione SMALLINT NOT NULL DEFAULT 0,
    FlTipoPlafond SMALLINT NOT NULL DEFAULT 0,
    FlLiquidazione SMALLINT NOT NULL DEFAULT 0,
    AllegatoCli    SMALLINT NOT NULL DEFAULT 0,
    AllegatoFor    SMALLINT NOT NULL DEFAULT 0,
    Indetraibilita DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlOmaggio      SMALLINT NOT NULL DEFAULT 0,
    FlCalcoloPlafond SMALLINT NOT NULL DEFAULT 0,
    FlVolumeAffari SMALLINT NOT NULL DEFAULT 1,
    FlStampaRegistro SMALLINT NOT NULL DEFAULT 1,
    IdIvaMargine   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlVentilazione SMALLINT NOT NULL DEFAULT 0,
    AliqVentilaz   DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlStImportOroArg SMALLINT NOT NULL DEFAULT 0,
    FlProRata      SMALLINT NOT NULL DEFAULT 0,
    FlTipoAcqAgricolo SMALLINT NOT NULL DEFAULT 0,
    AliqCompensazione DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlTrattamentoAgenziaViaggi SMALLINT NOT NULL DEFAULT 0,
    PerCompetenza  SMALLINT NOT NULL DEFAULT 0,
    FlStDicOmaggi  SMALLINT NOT NULL DEFAULT 0,
    FlBollo        SMALLINT NOT NULL DEFAULT 0,
    IdTestoEsportazione INTEGER NOT NULL DEFAULT 0, -- the print text of the exemption's wording
    FlRiservatoOSS SMALLINT NOT NULL DEFAULT 0 -- 0 ordinary, 1 OSS, 2 IOSS
);

-- The fixed VAT codes by the date from which they hold: a document takes the latest row not after
-- its date, one column per code name.
CREATE TABLE CodiciIvaFissi (
    DataValidita         DATETIME NOT NULL PRIMARY KEY,
    IdIvaSpeseIncasso    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIvaSpeseTrasporto  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIvaSpeseImballo    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIvaSpeseVarie      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIvaRidottaRistr    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIvaCassaPrevidenza VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT ''
);

-- Post-it memos: one row per memo, shown to IdUtente, written or sent by IdUtenteDa. Ora is the
-- time of day as hh.mm; Colore a $00BBGGRR colour; FlCollegata 1 when a record carries its key.
CREATE TABLE PostIN (
    KPostIN     INTEGER NOT NULL PRIMARY KEY,
    IdUtente    SMALLINT NOT NULL DEFAULT 0,
    Data        DATETIME,
    Ora         FLOAT,
    IdUtenteDa  SMALLINT,
    Oggetto     VARCHAR(30) COLLATE NOCASE,
    Messaggio   TEXT COLLATE NOCASE,
    vTop        SMALLINT,
    vLeft       SMALLINT,
    vHeight     SMALLINT,
    vWidth      SMALLINT,
    Colore      INTEGER,
    FlAperta    SMALLINT NOT NULL DEFAULT 0,
    FlCollegata SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX PostIN_Utente ON PostIN (IdUtente, FlAperta, FlCollegata);

-- The files attached to a memo, by their full path (the files are not copied).
CREATE TABLE PostINAll (
    KPostIN   INTEGER NOT NULL,
    KAllegato INTEGER NOT NULL,
    Allegato  VARCHAR(255) COLLATE NOCASE,
    PRIMARY KEY (KPostIN, KAllegato)
);

-- The last result of each dashboard script, shared by every user and session of the company.
CREATE TABLE TileValues (
    IdTile      VARCHAR(50) COLLATE NOCASE NOT NULL PRIMARY KEY,
    LastUpdated DATETIME,
    Titolo      VARCHAR(255) COLLATE NOCASE,
    Valore      VARCHAR(255) COLLATE NOCASE,
    Hint        VARCHAR(2000) COLLATE NOCASE
);

-- How a document's reference reads, per document type and causal (an empty causal: every causal of
-- the type; type -1 with an empty causal: every document). FlTipoRifDoc: 1 causal/number, 2
-- number/series description, 3 series description/number, 4 number, 5 series/number, 6
-- number/series, 7 number/causal; 0 keeps the document's own text.
CREATE TABLE CfgRifDocs (
    FlTipoDocumento INTEGER NOT NULL,
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoRifDoc    INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (FlTipoDocumento, IdCausale)
);

-- The numbering of the documents other than sales invoices (those are numbered by the VAT
-- registers): the last number and date per type, year and series, and the series' description.
CREATE TABLE ProtDocumenti (
    FlTipoDocumento INTEGER NOT NULL,
    Anno            INTEGER NOT NULL,
    Serie           INTEGER NOT NULL,
    DsSerie         VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    Progressivo     INTEGER NOT NULL DEFAULT 0,
    DataUltDocum    DATETIME,
    PRIMARY KEY (FlTipoDocumento, Anno, Serie)
);

-- The sales invoices' VAT series of a year: the series' description and the last numbers issued.
CREATE TABLE ProtIva (
    Anno            INTEGER NOT NULL,
    Serie           SMALLINT NOT NULL,
    DsSerie         VARCHAR(40) COLLATE NOCASE,
    NumUltFattura   INTEGER NOT NULL DEFAULT 0,
    NumUltFatturaCR INTEGER NOT NULL DEFAULT 0,
    -- The last numbers of the sales register's invoices, of the second register kind's and the
    -- register protocols of the sales invoices and of the receipts.
    NumUltFatturaV  INTEGER NOT NULL DEFAULT 0,
    NumUltFatturaC  INTEGER NOT NULL DEFAULT 0,
    NUltFTRegistroV INTEGER NOT NULL DEFAULT 0,
    NumUltCorr      INTEGER NOT NULL DEFAULT 0,
    -- The last protocols of the two purchase registers (kinds 4 and 5), raised by the postings to the
    -- number used and never lowered.
    NumUltFatturaA  INTEGER NOT NULL DEFAULT 0,
    NumUltFattureF  INTEGER NOT NULL DEFAULT 0,
    -- The dates each register (sales, second kind, receipts, the two purchase ones) has been
    -- printed up to.
    DataStRegistroV DATETIME,
    DataStRegistroS DATETIME,
    DataStRegistroC DATETIME,
    DataStRegistroA DATETIME,
    DataStRegistroF DATETIME,
    -- The dates of the last invoice of each register kind and of the last receipt: a new invoice
    -- is not dated before them.
    DataUltFatturaV  DATETIME,
    DataUltFatturaS  DATETIME,
    DataUltFatturaCR DATETIME,
    PRIMARY KEY (Anno, Serie)
);

-- The schedule movement types: FlScadenza 1 makes due dates, FlTipoPagamento tells the payment type
-- ("TR" a bill of exchange, "CR" cash on delivery, ...), FlSpeseIncasso 1 the instalments that bear
-- the term's collection expenses.
CREATE TABLE TipiMovScadenze (
    IdTipoMovimento VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoMovimento VARCHAR(40) COLLATE NOCASE,
    FlScadenza      SMALLINT NOT NULL DEFAULT 0,
    FlTipoPagamento VARCHAR(2) COLLATE NOCASE,
    FlEffetto       SMALLINT NOT NULL DEFAULT 0,
    IdContoEffetti  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    FlSpeseIncasso  SMALLINT NOT NULL DEFAULT 0
);

-- Payment terms. The due dates come from the term's kind, fixed day, instalments, period and first
-- due date; IdTipoMovimento is the schedule movement type of its instalments. The totals read the
-- VAT treatment (FlTrattamIva 2: the first instalment carries the VAT alone), the collection
-- expenses per instalment in the term's currency, the alternative term (IdPagamentoAlt) a sales
-- invoice takes up to ValoreMinimo, and the payment discount.
CREATE TABLE Pagamenti (
    IdPagamento     VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsPagamento     VARCHAR(40) COLLATE NOCASE,
    FlTipoScadenza  SMALLINT NOT NULL DEFAULT 0,
    GiornoFisso     SMALLINT NOT NULL DEFAULT 0,
    NumeroRate      SMALLINT NOT NULL DEFAULT 1,
    Periodicita     SMALLINT NOT NULL DEFAULT 0,
    Giorni1Scadenza SMALLINT NOT NULL DEFAULT 0,
    FlCivile        SMALLINT NOT NULL DEFAULT 0,
    IdTipoMovimento VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTrattamIva    SMALLINT NOT NULL DEFAULT 0,
    IdDivisa        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    SpeseIncasso    FLOAT NOT NULL DEFAULT 0,
    ValoreMinimo    FLOAT NOT NULL DEFAULT 0,
    IdPagamentoAlt  VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    ScontoPagamento FLOAT NOT NULL DEFAULT 0
);
-- The payment that replaces a document's payment for products of a shelf-life class.
CREATE TABLE PagamentiDurate (
    IdPagamento        VARCHAR(4) COLLATE NOCASE NOT NULL,
    FlDurata           SMALLINT NOT NULL,
    IdPagamentoDurata  VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdPagamento, FlDurata)
);
-- The advances of an order: the advance invoice's row, the amount invoiced in advance and the part
-- already reversed on later invoices (AssOrdFatD: per reversing invoice).
CREATE TABLE AssOrdFat (
    KAssOrdFat   INTEGER NOT NULL PRIMARY KEY,
    KOrdiniCliT  INTEGER NOT NULL DEFAULT 0,
    KFattCliR    INTEGER NOT NULL DEFAULT 0,
    ImportoInc   FLOAT NOT NULL DEFAULT 0,
    ImportoFatt  FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX AssOrdFat_Ordine ON AssOrdFat (KOrdiniCliT);
CREATE TABLE AssOrdFatD (
    KAssOrdFat   INTEGER NOT NULL,
    KFattCliT    INTEGER NOT NULL,
    ImportoFatt  FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (KAssOrdFat, KFattCliT)
);
-- The instalments of a term, read in key order: the days from the previous due date (Decorrenza), the
-- instalment's movement type and its share of the amount.
CREATE TABLE PagamentiD (
    IdPagamento     VARCHAR(4) COLLATE NOCASE NOT NULL,
    NumeroRata      SMALLINT NOT NULL,
    Decorrenza      SMALLINT NOT NULL DEFAULT 0,
    IdTipoMovimento VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Percentuale     FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdPagamento, NumeroRata)
);

-- The stamp duty on documents exempt from VAT from a date on: the duty and the amount from which it
-- is due (configuration SVEN 01 gives them when no row applies).
CREATE TABLE SpeseBolli (
    DataInizio  DATETIME NOT NULL PRIMARY KEY,
    ImpBollo    FLOAT NOT NULL DEFAULT 0,
    MinimoBollo FLOAT NOT NULL DEFAULT 0
);

-- Retail sales' takings: the kinds of taking (FlBuonoPasto 1 the meal vouchers) and the takings of a
-- sale by kind: the payment kind of the line (FlTipoIncasso, as the sale's) and five column sets,
-- cash, cheques, debit card, credit card and tickets, each with its account, its amount in the sale's
-- currency and in the accounting currency, and its note.
CREATE TABLE VDTipiIncasso (
    IdTipoIncasso VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoIncasso VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    FlBuonoPasto  SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE VenditeDettInc (
    KVenditaDettT INTEGER NOT NULL,
    NumRiga       INTEGER NOT NULL DEFAULT 0,
    IdTipoIncasso VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IncassoTIKN   FLOAT NOT NULL DEFAULT 0,
    FlTipoIncasso SMALLINT NOT NULL DEFAULT 0,
    IdContoCont  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IncassoContN   FLOAT DEFAULT 0,
    CVLIncassoContN FLOAT DEFAULT 0,
    NotePagCont  VARCHAR(60) COLLATE NOCASE,
    IdContoAS    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IncassoASN   FLOAT DEFAULT 0,
    CVLIncassoASN FLOAT DEFAULT 0,
    NotePagAS    VARCHAR(60) COLLATE NOCASE,
    IdContoPOS   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IncassoPOSN   FLOAT DEFAULT 0,
    CVLIncassoPOSN FLOAT DEFAULT 0,
    NotePagPOS   VARCHAR(60) COLLATE NOCASE,
    IdContoCDC   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IncassoCDCN   FLOAT DEFAULT 0,
    CVLIncassoCDCN FLOAT DEFAULT 0,
    NotePagCDC   VARCHAR(60) COLLATE NOCASE,
    IdContoTIK   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    CVLIncassoTIKN FLOAT DEFAULT 0,
    NotePagTIK   VARCHAR(60) COLLATE NOCASE,
    PRIMARY KEY (KVenditaDettT, NumRiga)
);

-- The e-invoice hub's invoices as sent (FEL: sales, a hub invoice per sales invoice KFattCliT and XML
-- file KFattXML) and as received (FEA: purchases), each with its VAT summary per rate.
CREATE TABLE FELFattureTeste (
    KFatturaT INTEGER NOT NULL PRIMARY KEY,
    KFattXML  INTEGER NOT NULL DEFAULT 0,
    KFattCliT INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX FELFattureTeste_Fattura ON FELFattureTeste (KFattCliT);
CREATE INDEX FELFattureTeste_XML ON FELFattureTeste (KFattXML);
CREATE TABLE FELFattRiepilogoIva (
    KFatturaT      INTEGER NOT NULL,
    Progressivo    INTEGER NOT NULL,
    AliquotaIva    FLOAT NOT NULL DEFAULT 0,
    Natura         VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    Imponibile     FLOAT NOT NULL DEFAULT 0,
    Imposta        FLOAT NOT NULL DEFAULT 0,
    Arrotondamento FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (KFatturaT, Progressivo)
);
CREATE TABLE FEAFattureTeste (
    KFatturaT INTEGER NOT NULL PRIMARY KEY,
    KFattForT INTEGER NOT NULL DEFAULT 0,
    TipoDocumento VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '' -- the e-invoice kind (TipiDocumentoFE)
);
CREATE TABLE FEAFattRiepilogoIva (
    KFatturaT      INTEGER NOT NULL,
    Progressivo    INTEGER NOT NULL,
    AliquotaIva    FLOAT NOT NULL DEFAULT 0,
    Natura         VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    Imponibile     FLOAT NOT NULL DEFAULT 0,
    Imposta        FLOAT NOT NULL DEFAULT 0,
    Arrotondamento FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (KFatturaT, Progressivo)
);

-- The heads of the suite's documents, with the columns the CRM reads of them: the reference
-- (causal, year, series, number, date) and the counterpart account.
CREATE TABLE BolleCliTeste (
    KBolleCliT    INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          INTEGER NOT NULL DEFAULT 0,
    Serie         INTEGER NOT NULL DEFAULT 0,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdClienteTp   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    -- What the generator completes from the account, the destination and the rows: the delivery
    -- destination asked for, the marks, the carriage, the exchange date, the weights and volume.
    FlTipoDest        SMALLINT NOT NULL DEFAULT 0,
    IdDestinazioneAmm SMALLINT NOT NULL DEFAULT 0,
    IdConto           VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLingua          SMALLINT NOT NULL DEFAULT 0,
    IdBanca           INTEGER NOT NULL DEFAULT 0,
    IdAgenzia         INTEGER NOT NULL DEFAULT 0,
    IdSpedizione2     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdPorto           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdZona            VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Referente         VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoBonifici   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Marca1            VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Marca2            VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    MarcheEstese      TEXT COLLATE NOCASE,
    DataCambio        DATETIME,
    IdOperatore       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    PesoNetto         FLOAT NOT NULL DEFAULT 0,
    TotaleVolume      FLOAT NOT NULL DEFAULT 0,
    IdPagamento   VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    FlGenFattura  SMALLINT NOT NULL DEFAULT 0,
    FlContoLavoro SMALLINT NOT NULL DEFAULT 0,
    ProtMagazzino INTEGER NOT NULL DEFAULT 0, -- the protocol of the stock movement
    KLettera      INTEGER NOT NULL DEFAULT 0,
    IdEsenzione   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdZonaConsegna VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The shipment: carrier, its tariff, transport type, gross weight, parcels, cash-on-delivery number.
    IdSpedizione1   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTariffa       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoTrasporto SMALLINT NOT NULL DEFAULT 0,
    PesoLordo       FLOAT NOT NULL DEFAULT 0,
    NumeroColli     INTEGER NOT NULL DEFAULT 0,
    NumContrassegno VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    -- What the totals read of the head: exchange rate, payment start, discounts, expenses, agents, flags.
    Cambio           FLOAT NOT NULL DEFAULT 1,
    DataPagamento    DATETIME,
    Sconto1          FLOAT NOT NULL DEFAULT 0,
    Sconto2          FLOAT NOT NULL DEFAULT 0,
    Sconto3          FLOAT NOT NULL DEFAULT 0,
    Sconto4          FLOAT NOT NULL DEFAULT 0,
    Sconto5          FLOAT NOT NULL DEFAULT 0,
    ScontoPagamento  FLOAT NOT NULL DEFAULT 0,
    IdEsclusione     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    SpeseTrasporto   FLOAT NOT NULL DEFAULT 0,
    SpeseImballo     FLOAT NOT NULL DEFAULT 0,
    SpeseVarie       FLOAT NOT NULL DEFAULT 0,
    SpeseArt15       FLOAT NOT NULL DEFAULT 0,
    SpeseIncasso     FLOAT NOT NULL DEFAULT 0,
    Acconto          FLOAT NOT NULL DEFAULT 0,
    Abbuono          FLOAT NOT NULL DEFAULT 0,
    -- The note's down payment and allowance: FlContab 1 posts them, the two flags carry them
    -- without posting.
    FlContab          SMALLINT NOT NULL DEFAULT 0,
    FlNoContabAcconto SMALLINT NOT NULL DEFAULT 0,
    FlNoContabAbbuono SMALLINT NOT NULL DEFAULT 0,
    FlSpeseIncasso   SMALLINT NOT NULL DEFAULT 0,
    FlSpeseBolli     SMALLINT NOT NULL DEFAULT 0,
    FlSpeseBolliEse  SMALLINT NOT NULL DEFAULT 0,
    FlScadVariate    SMALLINT NOT NULL DEFAULT 0,
    IdListino        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente1        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione1     FLOAT NOT NULL DEFAULT 0,
    IdAgente2        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione2     FLOAT NOT NULL DEFAULT 0,
    TotaleManodopera FLOAT NOT NULL DEFAULT 0,
    DataInizioComp   DATETIME,
    DataFineComp     DATETIME,
    FlStato          SMALLINT NOT NULL DEFAULT 0,
    -- The month, the invoicing customer, the arrival warehouse of a transfer, the transport start
    -- (time as hh.mm), the date the down payment was taken, and whether the note is still to print.
    Mese             SMALLINT NOT NULL DEFAULT 0,
    IdClienteFattTp  VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdClienteFatt    VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagArrivo      INTEGER NOT NULL DEFAULT 0,
    DataTrasporto    DATETIME,
    OraTrasporto     FLOAT NOT NULL DEFAULT 0,
    DataAcconto      DATETIME,
    FlStampa         SMALLINT NOT NULL DEFAULT 0,
    -- What the sales-force import brings from a device: the device's own reference and date,
    -- the kind of its down payment and the cash account it was taken into.
    Note01            TEXT,
    NumDocEsterno     VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocEsterno    DATETIME,
    FlTipoAcconto     SMALLINT NOT NULL DEFAULT 0,
    IdContoIncasso    VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    UNIQUE (Anno, Serie, Numero)
);
CREATE INDEX BolleCliTeste_Conto ON BolleCliTeste (IdClienteTp, IdCliente, Anno);
CREATE TABLE FattureCliTeste (
    KFattCliT     INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          INTEGER NOT NULL DEFAULT 0,
    Serie         INTEGER NOT NULL DEFAULT 0,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdClienteTp   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    -- What the generator completes from the account, the destination and the rows: the delivery
    -- destination asked for, the marks, the carriage, the exchange date, the weights and volume.
    FlTipoDest      SMALLINT NOT NULL DEFAULT 0,
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLingua        SMALLINT NOT NULL DEFAULT 0,
    IdBanca         INTEGER NOT NULL DEFAULT 0,
    IdAgenzia       INTEGER NOT NULL DEFAULT 0,
    IdTipoTrasporto SMALLINT NOT NULL DEFAULT 0,
    IdSpedizione2   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdPorto         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdZona          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Referente       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoBonifici VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Marca1          VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Marca2          VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    MarcheEstese    TEXT COLLATE NOCASE,
    DataCambio      DATETIME,
    IdOperatore     VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    NumeroColli     INTEGER NOT NULL DEFAULT 0,
    PesoLordo       FLOAT NOT NULL DEFAULT 0,
    PesoNetto       FLOAT NOT NULL DEFAULT 0,
    TotaleVolume    FLOAT NOT NULL DEFAULT 0,
    IdPagamento   VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    FlTipoDoc     SMALLINT NOT NULL DEFAULT 0,
    FlContab      SMALLINT NOT NULL DEFAULT 0,
    ProtMagazzino INTEGER NOT NULL DEFAULT 0, -- the protocol of the stock movement
    -- The withholding kind of a customer invoice (none on the demo's).
    FlTipoRda     SMALLINT NOT NULL DEFAULT 0,
    KFattPFDef    INTEGER NOT NULL DEFAULT 0,
    -- The customer's row of the journal entry that posted the invoice.
    KMovConDoc    INTEGER NOT NULL DEFAULT 0,
    -- The invoice a credit note was assigned to.
    KFatturaRif   INTEGER NOT NULL DEFAULT 0,
    -- What the totals read of the head: exchange rate, payment start, discounts, expenses, agents, flags.
    Cambio            FLOAT NOT NULL DEFAULT 1,
    DataPagamento     DATETIME,
    Sconto1           FLOAT NOT NULL DEFAULT 0,
    Sconto2           FLOAT NOT NULL DEFAULT 0,
    Sconto3           FLOAT NOT NULL DEFAULT 0,
    Sconto4           FLOAT NOT NULL DEFAULT 0,
    Sconto5           FLOAT NOT NULL DEFAULT 0,
    ScontoPagamento   FLOAT NOT NULL DEFAULT 0,
    IdEsclusione      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdEsenzione       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdSpedizione1 VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdZonaConsegna VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    SpeseTrasporto    FLOAT NOT NULL DEFAULT 0,
    SpeseImballo      FLOAT NOT NULL DEFAULT 0,
    SpeseVarie        FLOAT NOT NULL DEFAULT 0,
    SpeseArt15        FLOAT NOT NULL DEFAULT 0,
    SpeseIncasso      FLOAT NOT NULL DEFAULT 0,
    Acconto           FLOAT NOT NULL DEFAULT 0,
    Abbuono           FLOAT NOT NULL DEFAULT 0,
    ValoreContributo  FLOAT NOT NULL DEFAULT 0,
    FlSpeseIncasso    SMALLINT NOT NULL DEFAULT 0,
    FlSpeseBolli      SMALLINT NOT NULL DEFAULT 0,
    FlSpeseBolliEse   SMALLINT NOT NULL DEFAULT 0,
    FlScadVariate     SMALLINT NOT NULL DEFAULT 0,
    IdListino         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente1         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione1      FLOAT NOT NULL DEFAULT 0,
    IdAgente2         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione2      FLOAT NOT NULL DEFAULT 0,
    FlDurata          SMALLINT NOT NULL DEFAULT 0,
    IdDestinazioneAmm SMALLINT NOT NULL DEFAULT 0,
    TotaleManodopera  FLOAT NOT NULL DEFAULT 0,
    DataInizioComp    DATETIME,
    DataFineComp      DATETIME,
    -- The month, the VAT competence period, the transport start (time as hh.mm), the OSS regime
    -- (1 OSS, 2 IOSS), and whether the invoice is still to print.
    Mese              SMALLINT NOT NULL DEFAULT 0,
    AnnoCompIVA       SMALLINT NOT NULL DEFAULT 0,
    MeseCompIVA       SMALLINT NOT NULL DEFAULT 0,
    DataTrasporto     DATETIME,
    OraTrasporto      FLOAT NOT NULL DEFAULT 0,
    FlTipoRegimeOSS   SMALLINT NOT NULL DEFAULT 0,
    FlStampa          SMALLINT NOT NULL DEFAULT 0,
    -- What the sales-force import brings from a device: the device's own reference and date,
    -- the kind of its down payment and the cash account it was taken into.
    Note01            TEXT,
    NumDocEsterno     VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocEsterno    DATETIME,
    FlTipoAcconto     SMALLINT NOT NULL DEFAULT 0,
    IdContoIncasso    VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    UNIQUE (Anno, Serie, Numero)
);
CREATE INDEX FattureCliTeste_Conto ON FattureCliTeste (IdClienteTp, IdCliente, Anno);
CREATE TABLE OrdiniCliTeste (
    KOrdiniCliT   INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          INTEGER NOT NULL DEFAULT 0,
    Serie         INTEGER NOT NULL DEFAULT 0,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdClienteTp   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    -- What the generator completes from the account, the destination and the rows: the delivery
    -- destination asked for, the marks, the carriage, the exchange date, the weights and volume.
    FlTipoDest      SMALLINT NOT NULL DEFAULT 0,
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdBanca         INTEGER NOT NULL DEFAULT 0,
    IdAgenzia       INTEGER NOT NULL DEFAULT 0,
    IdTipoTrasporto SMALLINT NOT NULL DEFAULT 0,
    IdSpedizione2   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdPorto         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdZona          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Referente       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoBonifici VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Marca1          VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Marca2          VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    MarcheEstese    TEXT COLLATE NOCASE,
    DataCambio      DATETIME,
    IdOperatore     VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    NumeroColli     INTEGER NOT NULL DEFAULT 0,
    PesoLordo       FLOAT NOT NULL DEFAULT 0,
    PesoNetto       FLOAT NOT NULL DEFAULT 0,
    TotaleVolume    FLOAT NOT NULL DEFAULT 0,
    IdPagamento   VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    FlStato       SMALLINT NOT NULL DEFAULT 0,
    FlContoLavoro SMALLINT NOT NULL DEFAULT 0,
    IdDestinazioneAmm SMALLINT NOT NULL DEFAULT 0,
    KLettera      INTEGER NOT NULL DEFAULT 0,
    -- The project of the whole order; a suspended order (1) makes its projects suspended.
    IdProgetto    VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    FlSospeso     SMALLINT NOT NULL DEFAULT 0,
    -- What the totals read of the head: exchange rate, payment start, discounts, expenses, agents, flags.
    Cambio           FLOAT NOT NULL DEFAULT 1,
    DataPagamento    DATETIME,
    Sconto1          FLOAT NOT NULL DEFAULT 0,
    Sconto2          FLOAT NOT NULL DEFAULT 0,
    Sconto3          FLOAT NOT NULL DEFAULT 0,
    Sconto4          FLOAT NOT NULL DEFAULT 0,
    Sconto5          FLOAT NOT NULL DEFAULT 0,
    ScontoPagamento  FLOAT NOT NULL DEFAULT 0,
    IdEsclusione     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdEsenzione      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdSpedizione1 VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdZonaConsegna VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The production priority the order's requests carry.
    LivPriorita    SMALLINT NOT NULL DEFAULT 0,
    SpeseTrasporto   FLOAT NOT NULL DEFAULT 0,
    SpeseImballo     FLOAT NOT NULL DEFAULT 0,
    SpeseVarie       FLOAT NOT NULL DEFAULT 0,
    SpeseArt15       FLOAT NOT NULL DEFAULT 0,
    SpeseIncasso     FLOAT NOT NULL DEFAULT 0,
    Acconto          FLOAT NOT NULL DEFAULT 0,
    Abbuono          FLOAT NOT NULL DEFAULT 0,
    FlSpeseIncasso   SMALLINT NOT NULL DEFAULT 0,
    FlSpeseBolli     SMALLINT NOT NULL DEFAULT 0,
    FlSpeseBolliEse  SMALLINT NOT NULL DEFAULT 0,
    FlScadVariate    SMALLINT NOT NULL DEFAULT 0,
    IdListino        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente1        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione1     FLOAT NOT NULL DEFAULT 0,
    IdAgente2        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione2     FLOAT NOT NULL DEFAULT 0,
    -- The delivery note or invoice that took the order's down payment and allowance; FlContab 1
    -- posts them, FlNoContabAcconto / FlNoContabAbbuono carry them without posting.
    KBolleCliT        INTEGER NOT NULL DEFAULT 0,
    KFattCliT         INTEGER NOT NULL DEFAULT 0,
    FlContab          SMALLINT NOT NULL DEFAULT 0,
    FlNoContabAcconto SMALLINT NOT NULL DEFAULT 0,
    FlNoContabAbbuono SMALLINT NOT NULL DEFAULT 0,
    TotaleManodopera FLOAT NOT NULL DEFAULT 0,
    -- Every product row of the order has picked goods.
    FlPrenotato       SMALLINT NOT NULL DEFAULT 0,
    -- Who approved the order and when (empty: it waits for approval), the invoicing customer, the
    -- order type of the causal, the delivery date, the month of the document, the customer's language.
    IdOpeApprovazione INTEGER NOT NULL DEFAULT 0,
    DataApprovazione  DATETIME,
    IdClienteFattTp   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdClienteFatt     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoOrdine      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataConsegna      DATETIME,
    Mese              SMALLINT NOT NULL DEFAULT 0,
    IdLingua          SMALLINT NOT NULL DEFAULT 0,
    Note01            TEXT,
    FlStampa          SMALLINT NOT NULL DEFAULT 0,
    UNIQUE (Anno, Serie, Numero)
);
CREATE INDEX OrdiniCliTeste_Conto ON OrdiniCliTeste (IdClienteTp, IdCliente, Anno);
CREATE TABLE PackingTeste (
    KPackingT     INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          INTEGER NOT NULL DEFAULT 0,
    Serie         INTEGER NOT NULL DEFAULT 0,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdClienteTp   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlGeneraDoc   SMALLINT NOT NULL DEFAULT 0,
    -- The totals of the packing list, added once to each document that takes its rows.
    NumeroColli   DOUBLE PRECISION NOT NULL DEFAULT 0,
    PesoLordo     DOUBLE PRECISION NOT NULL DEFAULT 0,
    PesoNetto     DOUBLE PRECISION NOT NULL DEFAULT 0,
    TotaleVolume  DOUBLE PRECISION NOT NULL DEFAULT 0,
    UNIQUE (Anno, Serie, Numero)
);
CREATE TABLE OfferteCliTeste (
    KOfferteCliT  INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          INTEGER NOT NULL DEFAULT 0,
    Serie         INTEGER NOT NULL DEFAULT 0,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdClienteTp   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    -- What the generator completes from the account, the destination and the rows: the delivery
    -- destination asked for, the marks, the carriage, the exchange date, the weights and volume.
    FlTipoDest        SMALLINT NOT NULL DEFAULT 0,
    IdDestinazioneAmm SMALLINT NOT NULL DEFAULT 0,
    IdConto           VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdBanca           INTEGER NOT NULL DEFAULT 0,
    IdAgenzia         INTEGER NOT NULL DEFAULT 0,
    IdTipoTrasporto   SMALLINT NOT NULL DEFAULT 0,
    IdSpedizione2     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdPorto           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdZona            VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Referente         VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoBonifici   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Marca1            VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Marca2            VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    MarcheEstese      TEXT COLLATE NOCASE,
    DataCambio        DATETIME,
    IdOperatore       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    NumeroColli       INTEGER NOT NULL DEFAULT 0,
    PesoLordo         FLOAT NOT NULL DEFAULT 0,
    PesoNetto         FLOAT NOT NULL DEFAULT 0,
    TotaleVolume      FLOAT NOT NULL DEFAULT 0,
    IdAgente1         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente2         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione1      FLOAT NOT NULL DEFAULT 0,
    Provvigione2      FLOAT NOT NULL DEFAULT 0,
    FlSpeseBolliEse   SMALLINT NOT NULL DEFAULT 0,
    IdPagamento   VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    -- What the totals read of the head: exchange rate, payment start, discounts, expenses, agents, flags.
    Cambio           FLOAT NOT NULL DEFAULT 1,
    DataPagamento    DATETIME,
    Sconto1          FLOAT NOT NULL DEFAULT 0,
    Sconto2          FLOAT NOT NULL DEFAULT 0,
    Sconto3          FLOAT NOT NULL DEFAULT 0,
    Sconto4          FLOAT NOT NULL DEFAULT 0,
    Sconto5          FLOAT NOT NULL DEFAULT 0,
    ScontoPagamento  FLOAT NOT NULL DEFAULT 0,
    IdEsclusione     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdEsenzione      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdSpedizione1 VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdZonaConsegna VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    SpeseTrasporto   FLOAT NOT NULL DEFAULT 0,
    SpeseImballo     FLOAT NOT NULL DEFAULT 0,
    SpeseArt15       FLOAT NOT NULL DEFAULT 0,
    SpeseIncasso     FLOAT NOT NULL DEFAULT 0,
    FlSpeseIncasso   SMALLINT NOT NULL DEFAULT 0,
    FlSpeseBolli     SMALLINT NOT NULL DEFAULT 0,
    IdListino        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    TotaleManodopera FLOAT NOT NULL DEFAULT 0,
    FlStato           SMALLINT NOT NULL DEFAULT 0,
    -- The first partial fulfilment accepts the offer: when and by whom.
    FlAccettazione    SMALLINT NOT NULL DEFAULT 0,
    DataAccettazione  DATETIME,
    IdOpeAccettazione INTEGER NOT NULL DEFAULT 0,
    -- What a generated offer is given: the internal referent (the user's name), the delivery and
    -- validity dates, the month of the document, the customer's language.
    RefInterno        VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    DataConsegna      DATETIME,
    DataValidita      DATETIME,
    Mese              SMALLINT NOT NULL DEFAULT 0,
    IdLingua          SMALLINT NOT NULL DEFAULT 0,
    Note01            TEXT,
    FlStampa          SMALLINT NOT NULL DEFAULT 0,
    UNIQUE (Anno, Serie, Numero)
);
CREATE INDEX OfferteCliTeste_Conto ON OfferteCliTeste (IdClienteTp, IdCliente, Anno);
CREATE TABLE BolleForTeste (
    KBolleForT    INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          INTEGER NOT NULL DEFAULT 0,
    Serie         INTEGER NOT NULL DEFAULT 0,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdFornitoreTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'FO',
    IdFornitore   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    IdPagamento   VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    FlGenFattura  SMALLINT NOT NULL DEFAULT 0,
    ProtMagazzino INTEGER NOT NULL DEFAULT 0, -- the protocol of the stock movement
    KLettera      INTEGER NOT NULL DEFAULT 0,
    IdEsenzione   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The date of the supplier's own document.
    DataDocEsterno DATETIME,
    -- What the totals read of the head: exchange rate, payment start, discounts, expenses, agents, flags.
    Cambio          FLOAT NOT NULL DEFAULT 1,
    DataPagamento   DATETIME,
    Sconto1         FLOAT NOT NULL DEFAULT 0,
    Sconto2         FLOAT NOT NULL DEFAULT 0,
    Sconto3         FLOAT NOT NULL DEFAULT 0,
    Sconto4         FLOAT NOT NULL DEFAULT 0,
    Sconto5         FLOAT NOT NULL DEFAULT 0,
    ScontoPagamento FLOAT NOT NULL DEFAULT 0,
    IdEsclusione    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    SpeseTrasporto  FLOAT NOT NULL DEFAULT 0,
    SpeseImballo    FLOAT NOT NULL DEFAULT 0,
    SpeseVarie      FLOAT NOT NULL DEFAULT 0,
    SpeseArt15      FLOAT NOT NULL DEFAULT 0,
    Acconto         FLOAT NOT NULL DEFAULT 0,
    Abbuono         FLOAT NOT NULL DEFAULT 0,
    IdClienteFatt   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE INDEX BolleForTeste_Conto ON BolleForTeste (IdFornitoreTp, IdFornitore, Anno);
CREATE TABLE FattureForTeste (
    KFattForT     INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          INTEGER NOT NULL DEFAULT 0,
    Serie         INTEGER NOT NULL DEFAULT 0,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdFornitoreTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'FO',
    IdFornitore   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    IdPagamento   VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    FlContab      SMALLINT NOT NULL DEFAULT 0,
    ProtMagazzino INTEGER NOT NULL DEFAULT 0,
    -- The date of the supplier's own document.
    DataDocEsterno DATETIME,
    -- The supplier's row of the journal entry that posted the invoice.
    KMovConDoc    INTEGER NOT NULL DEFAULT 0,
    -- What the totals read of the head: exchange rate, payment start, discounts, expenses, agents, flags.
    Cambio          FLOAT NOT NULL DEFAULT 1,
    DataPagamento   DATETIME,
    Sconto1         FLOAT NOT NULL DEFAULT 0,
    Sconto2         FLOAT NOT NULL DEFAULT 0,
    Sconto3         FLOAT NOT NULL DEFAULT 0,
    Sconto4         FLOAT NOT NULL DEFAULT 0,
    Sconto5         FLOAT NOT NULL DEFAULT 0,
    ScontoPagamento FLOAT NOT NULL DEFAULT 0,
    IdEsclusione    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdEsenzione     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    SpeseTrasporto  FLOAT NOT NULL DEFAULT 0,
    SpeseImballo    FLOAT NOT NULL DEFAULT 0,
    SpeseVarie      FLOAT NOT NULL DEFAULT 0,
    SpeseArt15      FLOAT NOT NULL DEFAULT 0,
    SpeseIncasso    FLOAT NOT NULL DEFAULT 0,
    Acconto         FLOAT NOT NULL DEFAULT 0,
    Abbuono         FLOAT NOT NULL DEFAULT 0,
    DataInizioComp  DATETIME,
    DataFineComp    DATETIME,
    -- What the posting to the accounts reads and writes on the head: the supplier's document number,
    -- the VAT protocols used, the open item, the entry rows of the advance and of the allowance, the
    -- credit note's invoice, the letter of intent, the VAT competence and the payment's bank.
    NRegistrazione  INTEGER NOT NULL DEFAULT 0,
    NRegistrazioneCEE INTEGER NOT NULL DEFAULT 0,
    ProtocolloPart  INTEGER NOT NULL DEFAULT 0,
    KEffetto        INTEGER NOT NULL DEFAULT 0,
    RifEffetti      VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    KFatturaRif     INTEGER NOT NULL DEFAULT 0,
    KMovconAcconto  INTEGER NOT NULL DEFAULT 0,
    KMovconAbbuono  INTEGER NOT NULL DEFAULT 0,
    FlTipoAcconto   SMALLINT NOT NULL DEFAULT 0,
    KLettera        INTEGER NOT NULL DEFAULT 0,
    AnnoCompIva     SMALLINT NOT NULL DEFAULT 0,
    MeseCompIva     SMALLINT NOT NULL DEFAULT 0,
    FlDetrazioneIva SMALLINT NOT NULL DEFAULT 0,
    DataCambio      DATETIME,
    IdContoPresent  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdBanca         INTEGER NOT NULL DEFAULT 0,
    IdAgenzia       INTEGER NOT NULL DEFAULT 0,
    NAMIdRiferimento INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX FattureForTeste_Conto ON FattureForTeste (IdFornitoreTp, IdFornitore, Anno);
-- The credit notes that refer to an invoice, looked up as the invoice is posted.
CREATE INDEX FattureForTeste_Rif ON FattureForTeste (KFatturaRif);
CREATE TABLE OrdiniForTeste (
    KOrdiniForT   INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          INTEGER NOT NULL DEFAULT 0,
    Serie         INTEGER NOT NULL DEFAULT 0,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdFornitoreTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'FO',
    IdFornitore   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    IdPagamento   VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    FlStato       SMALLINT NOT NULL DEFAULT 0,
    KLettera      INTEGER NOT NULL DEFAULT 0,
    -- What the totals read of the head: exchange rate, payment start, discounts, expenses, agents, flags.
    Cambio          FLOAT NOT NULL DEFAULT 1,
    DataPagamento   DATETIME,
    Sconto1         FLOAT NOT NULL DEFAULT 0,
    Sconto2         FLOAT NOT NULL DEFAULT 0,
    Sconto3         FLOAT NOT NULL DEFAULT 0,
    Sconto4         FLOAT NOT NULL DEFAULT 0,
    Sconto5         FLOAT NOT NULL DEFAULT 0,
    ScontoPagamento FLOAT NOT NULL DEFAULT 0,
    IdEsclusione    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdEsenzione     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    SpeseTrasporto  FLOAT NOT NULL DEFAULT 0,
    SpeseImballo    FLOAT NOT NULL DEFAULT 0,
    SpeseVarie      FLOAT NOT NULL DEFAULT 0,
    SpeseArt15      FLOAT NOT NULL DEFAULT 0,
    IdClienteFatt   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    -- Who entered the order and its approval: suspended until a purchasing user approves it.
    IdOperatore       INTEGER NOT NULL DEFAULT 0,
    FlSospeso         SMALLINT NOT NULL DEFAULT 0,
    IdOpeApprovazione INTEGER NOT NULL DEFAULT 0,
    DataApprovazione  DATETIME,
    -- Dates asked and promised, the period, print state, order kind and project of the order.
    DataRichiesta DATETIME,
    DataConsegna  DATETIME,
    Mese          SMALLINT NOT NULL DEFAULT 0,
    FlStampa      SMALLINT NOT NULL DEFAULT 0,
    IdTipoOrdine  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProgetto    VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    RifOrdine     VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    UNIQUE (Anno, Serie, Numero)
);
CREATE INDEX OrdiniForTeste_Conto ON OrdiniForTeste (IdFornitoreTp, IdFornitore, Anno);
CREATE TABLE OfferteForTeste (
    KOfferteForT  INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          INTEGER NOT NULL DEFAULT 0,
    Serie         INTEGER NOT NULL DEFAULT 0,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdFornitoreTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'FO',
    IdFornitore   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    IdPagamento   VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    -- What the totals read of the head: exchange rate, payment start, discounts, expenses, agents, flags.
    Cambio          FLOAT NOT NULL DEFAULT 1,
    DataPagamento   DATETIME,
    Sconto1         FLOAT NOT NULL DEFAULT 0,
    Sconto2         FLOAT NOT NULL DEFAULT 0,
    Sconto3         FLOAT NOT NULL DEFAULT 0,
    Sconto4         FLOAT NOT NULL DEFAULT 0,
    Sconto5         FLOAT NOT NULL DEFAULT 0,
    ScontoPagamento FLOAT NOT NULL DEFAULT 0,
    IdEsclusione    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdEsenzione     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    SpeseTrasporto  FLOAT NOT NULL DEFAULT 0,
    SpeseImballo    FLOAT NOT NULL DEFAULT 0,
    IdListino       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStato       SMALLINT NOT NULL DEFAULT 0,
    -- What an order made from the quotation takes of it: project, delivery date, the supplier's reference.
    IdProgetto    VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    DataConsegna  DATETIME,
    RifOrdine     VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    UNIQUE (Anno, Serie, Numero)
);
CREATE INDEX OfferteForTeste_Conto ON OfferteForTeste (IdFornitoreTp, IdFornitore, Anno);
CREATE TABLE RDATeste (
    KRDAT         INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          INTEGER NOT NULL DEFAULT 0,
    Serie         INTEGER NOT NULL DEFAULT 0,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdFornitoreTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'FO',
    IdFornitore   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStato       SMALLINT NOT NULL DEFAULT 0,
    UNIQUE (Anno, Serie, Numero)
);

-- The rows of the documents, in NumOrdine order: the product, quantities and amounts the CRM shows;
-- orders and offers also keep what was shipped (QuantitaSpe) and cancelled (QuantitaAnn).
CREATE TABLE BolleCliRighe (
    KBolleCliT    INTEGER NOT NULL,
    NumOrdine     INTEGER NOT NULL,
    TipoRigo      SMALLINT NOT NULL DEFAULT 1,
    IdProdotto    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The account, date and destination of the head, carried on the generated row.
    IdClienteTp    VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocumento  DATETIME,
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    Descrizione   VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita      FLOAT NOT NULL DEFAULT 0,
    Prezzo        FLOAT NOT NULL DEFAULT 0,
    ImportoNetto  FLOAT NOT NULL DEFAULT 0,
    KFatturaR     INTEGER NOT NULL DEFAULT 0,
    KOrdineR      INTEGER NOT NULL DEFAULT 0,
    KOffertaR     INTEGER NOT NULL DEFAULT 0,
    KPackingR     INTEGER NOT NULL DEFAULT 0,
    FlGenFattura  SMALLINT NOT NULL DEFAULT 0,
    ControvaloreNN FLOAT NOT NULL DEFAULT 0,
    IdIva         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    QuantitaSaldo DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- The row's own key, its project, the unit and factor of its quantity.
    KBolleCliR     INTEGER NOT NULL DEFAULT 0,
    IdProgetto     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConvProd   FLOAT NOT NULL DEFAULT 1,
    -- What the totals read of the row: VAT code, gross amount, discounts, account, centre, agents.
    ImportoLordo       FLOAT NOT NULL DEFAULT 0,
    ImportoNN          DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1            FLOAT NOT NULL DEFAULT 0,
    Sconto2            FLOAT NOT NULL DEFAULT 0,
    Sconto3            FLOAT NOT NULL DEFAULT 0,
    Sconto4            FLOAT NOT NULL DEFAULT 0,
    Sconto5            FLOAT NOT NULL DEFAULT 0,
    IdConto            VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa         VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCostituzione SMALLINT NOT NULL DEFAULT 0,
    IdListino          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente1          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione1       FLOAT NOT NULL DEFAULT 0,
    IdAgente2          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione2       FLOAT NOT NULL DEFAULT 0,
    DataInizioComp     DATETIME,
    DataFineComp       DATETIME,
    -- Packages, weights and volume of the row, as the document totals its head from them.
    IdImballo          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    QtaImballo         DOUBLE PRECISION NOT NULL DEFAULT 0,
    NumeroImballi      DOUBLE PRECISION NOT NULL DEFAULT 0,
    PesoLordo          DOUBLE PRECISION NOT NULL DEFAULT 0,
    PesoNetto          DOUBLE PRECISION NOT NULL DEFAULT 0,
    UmVolume           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Volume             DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- The labour share of the row's value the head totals.
    PercManodopera     DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlPrezzoForf       SMALLINT NOT NULL DEFAULT 0,
    -- What the generated rows (eco-tax, contribution, withholding, expenses) write besides the amounts:
    -- counter-values, revenue type and accounts, warehouse, the description's overflow, the
    -- recovery item of an expense row, the packaging weight of the contribution.
    ControvaloreL      FLOAT NOT NULL DEFAULT 0,
    ControvaloreN      FLOAT NOT NULL DEFAULT 0,
    IdTipoRicavo       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp          VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR           VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino        INTEGER NOT NULL DEFAULT 0,
    Note02             TEXT,
    DsCodProdotto      VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    PesoConai          DOUBLE PRECISION,
    IdTipoImballaggio  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- Fulfilment of the row by later documents, and what the row itself fulfils: the delivery
    -- note row, the picking row, the order row whose head collects the down payments, balancing.
    FlStato            SMALLINT NOT NULL DEFAULT 0,
    QuantitaEva        DOUBLE PRECISION NOT NULL DEFAULT 0,
    QuantitaSal        DOUBLE PRECISION NOT NULL DEFAULT 0,
    KBollaR            INTEGER NOT NULL DEFAULT 0,
    KPrelieviR         INTEGER NOT NULL DEFAULT 0,
    KOrdineRifR        INTEGER NOT NULL DEFAULT 0,
    FlSaldoRigo        SMALLINT NOT NULL DEFAULT 0,
    -- The product's notes carried on the row, and the stock batch the row moves.
    Note01             TEXT,
    Partita            VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (KBolleCliT, NumOrdine)
);
CREATE TABLE FattureCliRighe (
    KFattCliT     INTEGER NOT NULL,
    NumOrdine     INTEGER NOT NULL,
    TipoRigo      SMALLINT NOT NULL DEFAULT 1,
    IdProdotto    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The account, date and destination of the head, carried on the generated row.
    IdClienteTp    VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocumento  DATETIME,
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    Descrizione   VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita      FLOAT NOT NULL DEFAULT 0,
    Prezzo        FLOAT NOT NULL DEFAULT 0,
    ImportoNetto  FLOAT NOT NULL DEFAULT 0,
    KFattCliR     INTEGER,
    KOrdineR      INTEGER NOT NULL DEFAULT 0,
    KOffertaR     INTEGER NOT NULL DEFAULT 0,
    KPackingR     INTEGER NOT NULL DEFAULT 0,
    ControvaloreNN FLOAT NOT NULL DEFAULT 0,
    IdUm          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConvProd  FLOAT,
    Sconto1       FLOAT,
    Sconto2       FLOAT,
    Sconto3       FLOAT,
    Sconto4       FLOAT,
    Sconto5       FLOAT,
    QuantitaSaldo DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- The project the row is for.
    IdProgetto     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    -- What the totals read of the row: VAT code, gross amount, discounts, account, centre, agents.
    IdIva              VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    ImportoLordo       FLOAT NOT NULL DEFAULT 0,
    ImportoNN          DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdConto            VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa         VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCostituzione SMALLINT NOT NULL DEFAULT 0,
    IdListino          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlSospFattura      SMALLINT NOT NULL DEFAULT 0,
    IdAgente1          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione1       FLOAT NOT NULL DEFAULT 0,
    IdAgente2          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione2       FLOAT NOT NULL DEFAULT 0,
    DataInizioComp     DATETIME,
    DataFineComp       DATETIME,
    -- Packages, weights and volume of the row, as the document totals its head from them.
    IdImballo          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    QtaImballo         DOUBLE PRECISION NOT NULL DEFAULT 0,
    NumeroImballi      DOUBLE PRECISION NOT NULL DEFAULT 0,
    PesoLordo          DOUBLE PRECISION NOT NULL DEFAULT 0,
    PesoNetto          DOUBLE PRECISION NOT NULL DEFAULT 0,
    UmVolume           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Volume             DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- The labour share of the row's value the head totals.
    PercManodopera     DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlPrezzoForf       SMALLINT NOT NULL DEFAULT 0,
    -- What the generated rows (eco-tax, contribution, withholding, expenses) write besides the amounts:
    -- counter-values, revenue type and accounts, warehouse, the description's overflow, the
    -- recovery item of an expense row, the packaging weight of the contribution.
    ControvaloreL      FLOAT NOT NULL DEFAULT 0,
    ControvaloreN      FLOAT NOT NULL DEFAULT 0,
    IdTipoRicavo       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp          VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR           VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino        INTEGER NOT NULL DEFAULT 0,
    Note02             TEXT,
    DsCodProdotto      VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    PesoConai          DOUBLE PRECISION,
    IdTipoImballaggio  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- What the row fulfils besides its order row: the delivery note row, the picking row, the
    -- order row whose head collects the down payments, and whether it balances the row.
    KBollaR            INTEGER NOT NULL DEFAULT 0,
    KPrelieviR         INTEGER NOT NULL DEFAULT 0,
    KOrdineRifR        INTEGER NOT NULL DEFAULT 0,
    FlSaldoRigo        SMALLINT NOT NULL DEFAULT 0,
    -- The stock batch the row moves.
    Partita            VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Note01             TEXT,
    PRIMARY KEY (KFattCliT, NumOrdine)
);
CREATE TABLE OrdiniCliRighe (
    KOrdiniCliT   INTEGER NOT NULL,
    NumOrdine     INTEGER NOT NULL,
    TipoRigo      SMALLINT NOT NULL DEFAULT 1,
    IdProdotto    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The account, date and destination of the head, carried on the generated row.
    IdClienteTp    VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocumento  DATETIME,
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    IdListino      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione   VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    QuantitaOrd   FLOAT NOT NULL DEFAULT 0,
    QuantitaSpe   FLOAT NOT NULL DEFAULT 0,
    QuantitaAnn   FLOAT NOT NULL DEFAULT 0,
    Prezzo        FLOAT NOT NULL DEFAULT 0,
    ImportoNetto  FLOAT NOT NULL DEFAULT 0,
    DataConsegna  DATETIME,
    FlStato       SMALLINT NOT NULL DEFAULT 0,
    KOrdiniCliR   INTEGER,
    KOffertaR     INTEGER NOT NULL DEFAULT 0,
    ControvaloreNN FLOAT NOT NULL DEFAULT 0,
    ControvSpedito FLOAT NOT NULL DEFAULT 0,
    IdMagazzino   INTEGER NOT NULL DEFAULT 0,
    IdVariante    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIva         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    ImportoNN     DOUBLE PRECISION NOT NULL DEFAULT 0,
    QuantitaSal   DOUBLE PRECISION NOT NULL DEFAULT 0,
    KOrdineRigo   INTEGER NOT NULL DEFAULT 0,
    -- The project the row is for, the unit and factor of its quantity.
    IdProgetto     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConvProd   FLOAT NOT NULL DEFAULT 1,
    -- What the totals read of the row: VAT code, gross amount, discounts, account, centre, agents.
    ImportoLordo       FLOAT NOT NULL DEFAULT 0,
    Sconto1            FLOAT NOT NULL DEFAULT 0,
    Sconto2            FLOAT NOT NULL DEFAULT 0,
    Sconto3            FLOAT NOT NULL DEFAULT 0,
    Sconto4            FLOAT NOT NULL DEFAULT 0,
    Sconto5            FLOAT NOT NULL DEFAULT 0,
    IdConto            VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa         VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCostituzione SMALLINT NOT NULL DEFAULT 0,
    IdAgente1          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione1       FLOAT NOT NULL DEFAULT 0,
    IdAgente2          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione2       FLOAT NOT NULL DEFAULT 0,
    FlPrezzoForf       SMALLINT NOT NULL DEFAULT 0,
    -- Packages, weights and volume of the row, as the document totals its head from them.
    IdImballo          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    QtaImballo         DOUBLE PRECISION NOT NULL DEFAULT 0,
    NumeroImballi      DOUBLE PRECISION NOT NULL DEFAULT 0,
    PesoLordo          DOUBLE PRECISION NOT NULL DEFAULT 0,
    PesoNetto          DOUBLE PRECISION NOT NULL DEFAULT 0,
    UmVolume           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Volume             DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- The labour share of the row's value the head totals.
    PercManodopera     DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- What the generated rows (eco-tax, contribution, withholding, expenses) write besides the amounts:
    -- counter-values, revenue type and accounts, warehouse, the description's overflow, the
    -- recovery item of an expense row, the packaging weight of the contribution.
    ControvaloreL      FLOAT NOT NULL DEFAULT 0,
    ControvaloreN      FLOAT NOT NULL DEFAULT 0,
    IdTipoRicavo       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp          VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR           VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Note02             TEXT,
    DsCodProdotto      VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    PesoConai          DOUBLE PRECISION,
    IdTipoImballaggio  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    ImportoSpedito     DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- Fulfilment: the picked quantity, the fulfilled gross values, the balancing flag and the
    -- picking row of a row that fulfils another order.
    QuantitaPre        DOUBLE PRECISION NOT NULL DEFAULT 0,
    ImportoSpeditoL    DOUBLE PRECISION NOT NULL DEFAULT 0,
    ControvSpeditoL    DOUBLE PRECISION NOT NULL DEFAULT 0,
    QuantitaSaldo      DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlSaldoRigo        SMALLINT NOT NULL DEFAULT 0,
    -- The row's notes, the supplier of its product and whether it commits stock (from the causal).
    NoteOrdine         TEXT,
    IdFornitore        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlImpegnato        SMALLINT NOT NULL DEFAULT 1,
    Note01             TEXT,
    -- Production of the row: the date asked, the date production must end by, the unit that makes
    -- it and whether it is made on the customer's material.
    DataRichiesta      DATETIME,
    DataProduzione     DATETIME,
    IdUnitaProd        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlContoLavoro      SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (KOrdiniCliT, NumOrdine)
);
CREATE TABLE OfferteCliRighe (
    KOfferteCliT  INTEGER NOT NULL,
    NumOrdine     INTEGER NOT NULL,
    TipoRigo      SMALLINT NOT NULL DEFAULT 1,
    IdProdotto    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The account, date and destination of the head, carried on the generated row.
    DataDocumento  DATETIME,
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    IdListino      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente1      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente2      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione1   FLOAT NOT NULL DEFAULT 0,
    Provvigione2   FLOAT NOT NULL DEFAULT 0,
    Descrizione   VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    QuantitaOrd   FLOAT NOT NULL DEFAULT 0,
    QuantitaSpe   FLOAT NOT NULL DEFAULT 0,
    QuantitaAnn   FLOAT NOT NULL DEFAULT 0,
    Prezzo        FLOAT NOT NULL DEFAULT 0,
    ImportoNetto  FLOAT NOT NULL DEFAULT 0,
    DataConsegna  DATETIME,
    FlStato       SMALLINT NOT NULL DEFAULT 0,
    KOfferteCliR  INTEGER,
    IdClienteTp   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The project the row is for, its unit, factor, variant and value in the company's currency.
    IdProgetto     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConvProd   FLOAT NOT NULL DEFAULT 1,
    IdVariante     VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    ControvaloreNN FLOAT NOT NULL DEFAULT 0,
    -- What the totals read of the row: VAT code, gross amount, discounts, account, centre, agents.
    IdIva              VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    ImportoLordo       FLOAT NOT NULL DEFAULT 0,
    ImportoNN          DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1            FLOAT NOT NULL DEFAULT 0,
    Sconto2            FLOAT NOT NULL DEFAULT 0,
    Sconto3            FLOAT NOT NULL DEFAULT 0,
    Sconto4            FLOAT NOT NULL DEFAULT 0,
    Sconto5            FLOAT NOT NULL DEFAULT 0,
    IdConto            VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa         VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCostituzione SMALLINT NOT NULL DEFAULT 0,
    QuantitaSal        DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- Packages, weights and volume of the row, as the document totals its head from them.
    IdImballo          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    QtaImballo         DOUBLE PRECISION NOT NULL DEFAULT 0,
    NumeroImballi      DOUBLE PRECISION NOT NULL DEFAULT 0,
    PesoLordo          DOUBLE PRECISION NOT NULL DEFAULT 0,
    PesoNetto          DOUBLE PRECISION NOT NULL DEFAULT 0,
    UmVolume           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Volume             DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- The labour share of the row's value the head totals.
    PercManodopera     DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlPrezzoForf       SMALLINT NOT NULL DEFAULT 0,
    -- What the generated rows (eco-tax, contribution, withholding, expenses) write besides the amounts:
    -- counter-values, revenue type and accounts, warehouse, the description's overflow, the
    -- recovery item of an expense row, the packaging weight of the contribution.
    ControvaloreL      FLOAT NOT NULL DEFAULT 0,
    ControvaloreN      FLOAT NOT NULL DEFAULT 0,
    IdTipoRicavo       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp          VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR           VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino        INTEGER NOT NULL DEFAULT 0,
    Note02             TEXT,
    DsCodProdotto      VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    PesoConai          DOUBLE PRECISION,
    IdTipoImballaggio  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    ImportoSpedito     DOUBLE PRECISION NOT NULL DEFAULT 0,
    ControvSpedito     FLOAT NOT NULL DEFAULT 0,
    -- The row's notes and the supplier of its product.
    NoteVarie          TEXT,
    IdFornitore        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Note01             TEXT,
    NoteOrdine         TEXT,
    PRIMARY KEY (KOfferteCliT, NumOrdine)
);

-- The eco-tax on electrical and electronic equipment: the taxes with their amount per unit, VAT code
-- and accounts, the taxes of each product with the tax units per unit of the product, and the links
-- of every tax row of a document to the product row it was generated from.
CREATE TABLE RAETasse (
    IdTassa         VARCHAR(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTassa         VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    ImpTassa        DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdIva           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoRicavoTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoRicavo   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoRicavo    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCostoTp  VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCosto    VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoCosto     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE RAEArticoliTasse (
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdTassa    VARCHAR(20) COLLATE NOCASE NOT NULL,
    Quantita   DOUBLE PRECISION NOT NULL DEFAULT 1,
    PRIMARY KEY (IdProdotto, IdTassa)
);
CREATE TABLE RAEDatiDoc (
    FlTipoDocumento SMALLINT NOT NULL,
    KRigoDoc        INTEGER NOT NULL,
    KRigoRAE        INTEGER NOT NULL,
    KTestaDoc       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (FlTipoDocumento, KRigoRAE)
);
CREATE INDEX RAEDatiDoc_Rigo ON RAEDatiDoc (FlTipoDocumento, KRigoDoc);
CREATE TABLE BolleForRighe (
    KBolleForT    INTEGER NOT NULL,
    NumOrdine     INTEGER NOT NULL,
    TipoRigo      SMALLINT NOT NULL DEFAULT 1,
    IdProdotto    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione   VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita      FLOAT NOT NULL DEFAULT 0,
    Prezzo        FLOAT NOT NULL DEFAULT 0,
    ImportoNetto  FLOAT NOT NULL DEFAULT 0,
    KFatturaR     INTEGER NOT NULL DEFAULT 0,
    KOrdineR      INTEGER NOT NULL DEFAULT 0,
    FlGenFattura  SMALLINT NOT NULL DEFAULT 0,
    ControvaloreNN FLOAT NOT NULL DEFAULT 0,
    IdIva         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    QuantitaSaldo DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- The row's own key, its project and the unit of its quantity.
    KBolleForR     INTEGER NOT NULL DEFAULT 0,
    IdProgetto     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- What the totals read of the row: VAT code, gross amount, discounts, account, centre, agents.
    ImportoLordo       FLOAT NOT NULL DEFAULT 0,
    ImportoNN          DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1            FLOAT NOT NULL DEFAULT 0,
    Sconto2            FLOAT NOT NULL DEFAULT 0,
    Sconto3            FLOAT NOT NULL DEFAULT 0,
    Sconto4            FLOAT NOT NULL DEFAULT 0,
    Sconto5            FLOAT NOT NULL DEFAULT 0,
    IdConto            VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa         VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCostituzione SMALLINT NOT NULL DEFAULT 0,
    -- Packaging weight per unit and packaging kind the contribution rows are computed from.
    PesoConai          DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdTipoImballaggio  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (KBolleForT, NumOrdine)
);
CREATE TABLE FattureForRighe (
    KFattForT     INTEGER NOT NULL,
    NumOrdine     INTEGER NOT NULL,
    TipoRigo      SMALLINT NOT NULL DEFAULT 1,
    IdProdotto    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione   VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita      FLOAT NOT NULL DEFAULT 0,
    Prezzo        FLOAT NOT NULL DEFAULT 0,
    ImportoNetto  FLOAT NOT NULL DEFAULT 0,
    KFattForR     INTEGER,
    KOrdineR      INTEGER NOT NULL DEFAULT 0,
    ControvaloreNN FLOAT NOT NULL DEFAULT 0,
    IdUm          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConvProd  FLOAT,
    Sconto1       FLOAT,
    Sconto2       FLOAT,
    Sconto3       FLOAT,
    Sconto4       FLOAT,
    Sconto5       FLOAT,
    QuantitaSaldo DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- The project, the end of the cost's competence, the labour row the invoice row was made from.
    IdProgetto     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    DataFineComp   DATETIME,
    KMovManodoperaR INTEGER NOT NULL DEFAULT 0,
    -- What the totals read of the row: VAT code, gross amount, discounts, account, centre, agents.
    IdIva              VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    ImportoLordo       FLOAT NOT NULL DEFAULT 0,
    ImportoNN          DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdConto            VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa         VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCostituzione SMALLINT NOT NULL DEFAULT 0,
    FlSospFattura      SMALLINT NOT NULL DEFAULT 0,
    DataInizioComp     DATETIME,
    -- Packaging weight per unit and packaging kind the contribution rows are computed from.
    PesoConai          DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdTipoImballaggio  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The cost item of the row's analytic data, as the posting reads it.
    IdVoceCR           VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (KFattForT, NumOrdine)
);
CREATE TABLE OrdiniForRighe (
    KOrdiniForT   INTEGER NOT NULL,
    NumOrdine     INTEGER NOT NULL,
    TipoRigo      SMALLINT NOT NULL DEFAULT 1,
    IdProdotto    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione   VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    QuantitaOrd   FLOAT NOT NULL DEFAULT 0,
    QuantitaSpe   FLOAT NOT NULL DEFAULT 0,
    QuantitaAnn   FLOAT NOT NULL DEFAULT 0,
    Prezzo        FLOAT NOT NULL DEFAULT 0,
    ImportoNetto  FLOAT NOT NULL DEFAULT 0,
    DataConsegna  DATETIME,
    FlStato       SMALLINT NOT NULL DEFAULT 0,
    KOrdiniForR   INTEGER,
    KOffertaR     INTEGER NOT NULL DEFAULT 0,
    KRDARifR      INTEGER NOT NULL DEFAULT 0,
    ControvaloreNN FLOAT NOT NULL DEFAULT 0,
    ControvSpedito FLOAT NOT NULL DEFAULT 0,
    IdMagazzino   INTEGER NOT NULL DEFAULT 0,
    IdVariante    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIva         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    ImportoNN     DOUBLE PRECISION NOT NULL DEFAULT 0,
    QuantitaSal   DOUBLE PRECISION NOT NULL DEFAULT 0,
    KOrdineRigo   INTEGER NOT NULL DEFAULT 0,
    -- The project the row is for and the unit of its quantity.
    IdProgetto     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- What the totals read of the row: VAT code, gross amount, discounts, account, centre, agents.
    ImportoLordo       FLOAT NOT NULL DEFAULT 0,
    Sconto1            FLOAT NOT NULL DEFAULT 0,
    Sconto2            FLOAT NOT NULL DEFAULT 0,
    Sconto3            FLOAT NOT NULL DEFAULT 0,
    Sconto4            FLOAT NOT NULL DEFAULT 0,
    Sconto5            FLOAT NOT NULL DEFAULT 0,
    IdConto            VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa         VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCostituzione SMALLINT NOT NULL DEFAULT 0,
    -- Packaging weight per unit and packaging kind the contribution rows are computed from.
    PesoConai          DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdTipoImballaggio  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- Fulfilled gross values of the order line.
    ControvaloreL   DOUBLE PRECISION NOT NULL DEFAULT 0,
    ImportoSpedito  DOUBLE PRECISION NOT NULL DEFAULT 0,
    ImportoSpeditoL DOUBLE PRECISION NOT NULL DEFAULT 0,
    ControvSpeditoL DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- 0 while the row does not count as ordered quantity (its order waits for an approval).
    FlOrdinato         SMALLINT NOT NULL DEFAULT 1,
    -- The head's fields repeated on the line, the dates asked and promised, closing and cost kind.
    DataDocumento  DATETIME,
    IdFornitoreTp  VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'FO',
    IdFornitore    VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    DataRichiesta  DATETIME,
    AnnoConsegna   SMALLINT NOT NULL DEFAULT 0,
    MeseConsegna   SMALLINT NOT NULL DEFAULT 0,
    FlSaldoRigo    SMALLINT NOT NULL DEFAULT 0,
    NoteVarie      VARCHAR(255) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoCosto    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DsCodProdotto  VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    ControvaloreN  DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- The cost centre's item the row's accounts give it.
    IdVoceCR       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (KOrdiniForT, NumOrdine)
);
-- The purchasing staff: whom each user answers to, whether they may approve orders and the total
-- above which their own orders need an approval (0: none). Only rows with FlUtilizzo 0 count.
CREATE TABLE OrdiniForAddetti (
    IdUtente       INTEGER NOT NULL PRIMARY KEY,
    IdResponsabile INTEGER NOT NULL DEFAULT 0,
    FlApprovazione SMALLINT NOT NULL DEFAULT 0,
    ImportoMin     DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0
);
-- Cancellations of order rows: FlTipoDocumento 2 customer orders, 12 supplier orders; KOrdineR the
-- row cancelled.
CREATE TABLE AnnullamentiOrdini (
    KAnnullamento    INTEGER NOT NULL PRIMARY KEY,
    FlTipoDocumento  SMALLINT NOT NULL,
    KOrdineR         INTEGER NOT NULL,
    DataAnnullamento DATETIME,
    QuantitaAnn      FLOAT NOT NULL DEFAULT 0,
    Note             VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE INDEX AnnullamentiOrdini_Rigo ON AnnullamentiOrdini (FlTipoDocumento, KOrdineR);
-- The kinds of e-invoice document with what each counts as.
CREATE TABLE TipiDocumentoFE (
    TipoDocumento VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoDocumento VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    FlFattura     SMALLINT NOT NULL DEFAULT 0,
    FlNotaCredito SMALLINT NOT NULL DEFAULT 0,
    FlNotaDebito  SMALLINT NOT NULL DEFAULT 0
);
CREATE VIEW VTipiDocumentoFE AS
    SELECT TipoDocumento, DsTipoDocumento, FlFattura, FlNotaCredito, FlNotaDebito FROM TipiDocumentoFE;
INSERT INTO TipiDocumentoFE (TipoDocumento, DsTipoDocumento, FlFattura, FlNotaCredito, FlNotaDebito) VALUES
    ('TD01', 'Fattura', 1, 0, 0),
    ('TD02', 'Acconto/anticipo su fattura', 1, 0, 0),
    ('TD04', 'Nota di credito', 0, 1, 0),
    ('TD05', 'Nota di debito', 0, 0, 1),
    ('TD06', 'Parcella', 1, 0, 0),
    ('TD24', 'Fattura differita', 1, 0, 0);
CREATE TABLE OfferteForRighe (
    KOfferteForT  INTEGER NOT NULL,
    NumOrdine     INTEGER NOT NULL,
    TipoRigo      SMALLINT NOT NULL DEFAULT 1,
    IdProdotto    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione   VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    QuantitaOrd   FLOAT NOT NULL DEFAULT 0,
    QuantitaSpe   FLOAT NOT NULL DEFAULT 0,
    QuantitaAnn   FLOAT NOT NULL DEFAULT 0,
    Prezzo        FLOAT NOT NULL DEFAULT 0,
    ImportoNetto  FLOAT NOT NULL DEFAULT 0,
    DataConsegna  DATETIME,
    FlStato       SMALLINT NOT NULL DEFAULT 0,
    KOfferteForR  INTEGER,
    KOrdineR      INTEGER NOT NULL DEFAULT 0,
    KRDARifR      INTEGER NOT NULL DEFAULT 0,
    IdFornitoreTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'FO',
    IdFornitore   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    -- What the totals read of the row: VAT code, gross amount, discounts, account, centre, agents.
    IdIva              VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    ImportoLordo       FLOAT NOT NULL DEFAULT 0,
    ImportoNN          DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1            FLOAT NOT NULL DEFAULT 0,
    Sconto2            FLOAT NOT NULL DEFAULT 0,
    Sconto3            FLOAT NOT NULL DEFAULT 0,
    Sconto4            FLOAT NOT NULL DEFAULT 0,
    Sconto5            FLOAT NOT NULL DEFAULT 0,
    FlTipoCostituzione SMALLINT NOT NULL DEFAULT 0,
    -- Fulfilment of the quotation line by supplier orders.
    QuantitaSal   DOUBLE PRECISION NOT NULL DEFAULT 0,
    ImportoSpedito DOUBLE PRECISION NOT NULL DEFAULT 0,
    ControvaloreNN DOUBLE PRECISION NOT NULL DEFAULT 0,
    ControvSpedito DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlDefinito    SMALLINT NOT NULL DEFAULT 0,
    -- Carried onto the order line made from the quotation line.
    IdProgetto    VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino   INTEGER NOT NULL DEFAULT 0,
    IdVariante    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DsCodProdotto VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoCosto   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    NoteVarie     VARCHAR(255) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (KOfferteForT, NumOrdine)
);

-- How document rows derive from one another. Each row that can be the origin of another has a
-- row key of its own (NULL on rows that nothing refers to); a later row names its origin row in
-- its K...R link columns, 0 for none. Supplier orders bought for customer orders and purchase
-- requests raised for them are linked row to row through RifOrdCliFor and RDARifOrdCli.
CREATE TABLE PackingRighe (
    KPackingT     INTEGER NOT NULL,
    NumCollo      INTEGER NOT NULL DEFAULT 0,
    NumOrdine     INTEGER NOT NULL,
    KPackingR     INTEGER,
    IdProdotto    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione   VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita      FLOAT NOT NULL DEFAULT 0,
    KOrdineR      INTEGER NOT NULL DEFAULT 0,
    IdMagazzino   INTEGER NOT NULL DEFAULT 0,
    IdVariante    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DataConsegna  DATETIME,
    PRIMARY KEY (KPackingT, NumOrdine)
);
CREATE TABLE RDARighe (
    KRDAT         INTEGER NOT NULL,
    NumOrdine     INTEGER NOT NULL,
    KRDAR         INTEGER,
    IdProdotto    VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione   VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita      FLOAT NOT NULL DEFAULT 0,
    -- Fulfilment and purchasing process of the request line.
    TipoRigo      SMALLINT NOT NULL DEFAULT 1,
    QuantitaOrd   FLOAT NOT NULL DEFAULT 0,
    QuantitaSpe   FLOAT NOT NULL DEFAULT 0,
    QuantitaSal   FLOAT NOT NULL DEFAULT 0,
    QuantitaAnn   FLOAT NOT NULL DEFAULT 0,
    QuantitaRic   FLOAT NOT NULL DEFAULT 0,
    FlStato       SMALLINT NOT NULL DEFAULT 0,
    FlIter        SMALLINT NOT NULL DEFAULT 0,
    DataAccettazione DATETIME,
    DataConsegna  DATETIME,
    IdUtenteAcq   INTEGER NOT NULL DEFAULT 0,
    IdProgetto    VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    RifCommProd   VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (KRDAT, NumOrdine)
);
CREATE TABLE RifOrdCliFor (
    KOrdCliR      INTEGER NOT NULL,
    KOrdForR      INTEGER NOT NULL,
    PRIMARY KEY (KOrdCliR, KOrdForR)
);
CREATE INDEX RifOrdCliFor_For ON RifOrdCliFor (KOrdForR);
CREATE TABLE RDARifOrdCli (
    KRDAR         INTEGER NOT NULL,
    KOrdCliR      INTEGER NOT NULL,
    PRIMARY KEY (KRDAR, KOrdCliR)
);
CREATE INDEX RDARifOrdCli_Cli ON RDARifOrdCli (KOrdCliR);
CREATE UNIQUE INDEX FattureCliRighe_Rigo ON FattureCliRighe (KFattCliR);
CREATE UNIQUE INDEX OrdiniCliRighe_Rigo ON OrdiniCliRighe (KOrdiniCliR);
CREATE UNIQUE INDEX OfferteCliRighe_Rigo ON OfferteCliRighe (KOfferteCliR);
CREATE INDEX OfferteCliRighe_Prodotto ON OfferteCliRighe (IdProdotto, TipoRigo);
CREATE UNIQUE INDEX FattureForRighe_Rigo ON FattureForRighe (KFattForR);
CREATE UNIQUE INDEX OrdiniForRighe_Rigo ON OrdiniForRighe (KOrdiniForR);
CREATE UNIQUE INDEX OfferteForRighe_Rigo ON OfferteForRighe (KOfferteForR);
CREATE INDEX OfferteForRighe_Prodotto ON OfferteForRighe (IdProdotto, TipoRigo);
CREATE UNIQUE INDEX PackingRighe_Rigo ON PackingRighe (KPackingR);
CREATE UNIQUE INDEX RDARighe_Rigo ON RDARighe (KRDAR);

-- The totals of the documents, one record per total: TipoRecord "TDC" is the document's total,
-- "TII" its taxable amount (Importo2 the VAT); Progressivo 1 the document as computed, 101 and up
-- what remains to deliver. Importo* in the document's currency, Controvalore* in the accounting one.
CREATE TABLE BolleCliTot (
    KBolleCliT    INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    DataInizio    DATETIME,
    DataFine      DATETIME,
    PRIMARY KEY (KBolleCliT, TipoRecord, Progressivo)
);
CREATE TABLE FattureCliTot (
    KFattCliT     INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    DataInizio    DATETIME,
    DataFine      DATETIME,
    PRIMARY KEY (KFattCliT, TipoRecord, Progressivo)
);
CREATE TABLE OrdiniCliTot (
    KOrdiniCliT   INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (KOrdiniCliT, TipoRecord, Progressivo)
);
CREATE TABLE OfferteCliTot (
    KOfferteCliT  INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (KOfferteCliT, TipoRecord, Progressivo)
);
CREATE TABLE BolleForTot (
    KBolleForT    INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    DataInizio    DATETIME,
    DataFine      DATETIME,
    PRIMARY KEY (KBolleForT, TipoRecord, Progressivo)
);
CREATE TABLE FattureForTot (
    KFattForT     INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    DataInizio    DATETIME,
    DataFine      DATETIME,
    Scadenzario   TEXT,
    PRIMARY KEY (KFattForT, TipoRecord, Progressivo)
);
CREATE TABLE OrdiniForTot (
    KOrdiniForT   INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (KOrdiniForT, TipoRecord, Progressivo)
);
CREATE TABLE OfferteForTot (
    KOfferteForT  INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (KOfferteForT, TipoRecord, Progressivo)
);
CREATE TABLE VenditeDettTot (
    KVenditaDettT INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (KVenditaDettT, TipoRecord, Progressivo)
);
CREATE TABLE CLVBolleTot (
    KBolleTT      INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (KBolleTT, TipoRecord, Progressivo)
);
CREATE TABLE CLVFattureTot (
    KFattureTT    INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    DataInizio    DATETIME,
    DataFine      DATETIME,
    PRIMARY KEY (KFattureTT, TipoRecord, Progressivo)
);
CREATE TABLE CLVOrdiniTot (
    KOrdTT        INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (KOrdTT, TipoRecord, Progressivo)
);

-- The row types of the documents and their configuration per document type (an empty causal: every
-- causal of the type). FlClasseRigo: 0 valued row, 1, 4 and 5 kinds of gift, 2 descriptive, 3 transfer;
-- FlEscludiImporto 1: the row's value stays out of the totals, its commission base does not.
CREATE TABLE TipiRigo (
    TipoRigo   SMALLINT NOT NULL PRIMARY KEY,
    DsTipoRigo VARCHAR(40) COLLATE NOCASE
);
CREATE TABLE TipiRigoCfg (
    FlTipoDocumento SMALLINT NOT NULL, IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    TipoRigo SMALLINT NOT NULL, FlClasseRigo SMALLINT NOT NULL DEFAULT 0, FlStampa SMALLINT NOT NULL DEFAULT 1,
    FlEsportaOrd SMALLINT NOT NULL DEFAULT 0, FlEsportaBol SMALLINT NOT NULL DEFAULT 0,
    FlEsportaFat SMALLINT NOT NULL DEFAULT 0, FlEsportaPak SMALLINT NOT NULL DEFAULT 0,
    FlDistinta SMALLINT NOT NULL DEFAULT 0, FlProdotto SMALLINT NOT NULL DEFAULT 0,
    FlVociRecSpesa SMALLINT NOT NULL DEFAULT 0, FlQuantita SMALLINT NOT NULL DEFAULT 0,
    FlProvvigioni SMALLINT NOT NULL DEFAULT 0, FlEscludiImporto SMALLINT NOT NULL DEFAULT 0,
    BandaStampa SMALLINT NOT NULL DEFAULT 0, TipoRigoD SMALLINT NOT NULL DEFAULT 0, GestioneCampi TEXT,
    PRIMARY KEY (FlTipoDocumento, IdCausale, TipoRigo)
);

-- The causals of the documents. FlTipoDocumento: the kind of invoice (1 invoice, 3 credit note, 12
-- credit note of a fee; on the suppliers' side 1 invoice, 3 credit note, other kinds debit notes);
-- FlGesRettifiche 1 on a delivery note's causal: it adjusts quantities delivered before; FlMinOrdine
-- (orders and offers of customers) and FlMinAcquisto (of suppliers) the check of the products'
-- minimum quantities: 0 none, 1 told, 2 binding.
CREATE TABLE CausaliFattCli (
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale     VARCHAR(40) COLLATE NOCASE,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 1,
    SerieRegistro SMALLINT NOT NULL DEFAULT 1,
    FlRicFiscale  SMALLINT NOT NULL DEFAULT 0,
    FlTipoRegistro SMALLINT NOT NULL DEFAULT 1, -- the VAT register kind the invoices go to (3: receipts)
    IdCausaleMaga VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', -- the warehouse causal the stock moves by (empty: none)
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0,
    FlProforma    SMALLINT NOT NULL DEFAULT 0,
    FlScorporo    SMALLINT NOT NULL DEFAULT 0,
    -- An invoice of the causal goes to a destination other than the account's own: a public-contract
    -- reference quoted on it must be the destination's.
    FlRichiediDestDiversa SMALLINT NOT NULL DEFAULT 0,
    -- VAT-inclusive prices, reduced VAT on labour, the accounting causal, the e-invoice kind.
    FlIvaManodopera SMALLINT NOT NULL DEFAULT 0,
    IdCausaleCont   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoEmissione SMALLINT NOT NULL DEFAULT 0,
    FlFatturaXML    SMALLINT NOT NULL DEFAULT 0,
    -- The accounts a generated withholding row of an invoice of the causal goes to.
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa      VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The warehouse the goods leave from, and whether the transport starts on the document's date.
    IdMagSpedizione INTEGER NOT NULL DEFAULT 0,
    FlDataPartenza  SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE CausaliBolleCli (
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale     VARCHAR(40) COLLATE NOCASE,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 1,
    FlGesRettifiche SMALLINT NOT NULL DEFAULT 0,
    FlGeneraFattura SMALLINT NOT NULL DEFAULT 1,
    IdCausaleMaga VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', -- the warehouse causal the stock moves by (empty: none)
    Serie         SMALLINT NOT NULL DEFAULT 1,
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0,
    FlScorporo    SMALLINT NOT NULL DEFAULT 0,
    -- VAT-inclusive prices, reduced VAT on labour, the accounting causal, the e-invoice kind.
    FlIvaManodopera SMALLINT NOT NULL DEFAULT 0,
    -- The accounts a generated eco-tax row of a delivery note of the causal goes to.
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa      VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The warehouses the goods leave from and arrive at, a transfer between warehouses (to a
    -- processor's own with FlLavorazione), the transport starting on the document's date, whether
    -- a supplier's note is priced (with FlGeneraFattura), and the account kind (0 customers,
    -- otherwise suppliers).
    IdMagSpedizione INTEGER NOT NULL DEFAULT 0,
    IdMagDestino    INTEGER NOT NULL DEFAULT 0,
    FlTrasferimento SMALLINT NOT NULL DEFAULT 0,
    FlLavorazione   SMALLINT NOT NULL DEFAULT 0,
    FlDataPartenza  SMALLINT NOT NULL DEFAULT 0,
    FlGesPrezzo     SMALLINT NOT NULL DEFAULT 1,
    TipoAnagrafica  SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE CausaliOrdCli (
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    FlMinOrdine   SMALLINT NOT NULL DEFAULT 0,
    DsCausale     VARCHAR(40) COLLATE NOCASE,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 1,
    Serie         SMALLINT NOT NULL DEFAULT 1,
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0,
    FlTipoEvasione SMALLINT NOT NULL DEFAULT 0,
    FlScorporo    SMALLINT NOT NULL DEFAULT 0,
    FlAperto      SMALLINT NOT NULL DEFAULT 1,
    -- VAT-inclusive prices, reduced VAT on labour, the accounting causal, the e-invoice kind.
    FlIvaManodopera SMALLINT NOT NULL DEFAULT 0,
    -- The order type the causal gives its orders and whether their rows commit stock.
    IdTipoOrdine  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlImpegnato   SMALLINT NOT NULL DEFAULT 1,
    -- 1: the causal's orders raise no production requests.
    FlEscludiProd SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE CausaliOffCli (
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    FlMinOrdine   SMALLINT NOT NULL DEFAULT 0,
    DsCausale     VARCHAR(40) COLLATE NOCASE,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 1,
    Serie         SMALLINT NOT NULL DEFAULT 1,
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0,
    FlScorporo    SMALLINT NOT NULL DEFAULT 0,
    -- VAT-inclusive prices, reduced VAT on labour, the accounting causal, the e-invoice kind.
    FlIvaManodopera SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE CausaliFattFor (
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale     VARCHAR(40) COLLATE NOCASE,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 1,
    IdCausaleMaga VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', -- the warehouse causal the stock moves by (empty: none)
    SerieRegistro SMALLINT NOT NULL DEFAULT 1,
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0,
    IdIva         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlScorporo    SMALLINT NOT NULL DEFAULT 0,
    -- The centre, item and project the expenses of a purchase invoice of the causal go to.
    IdContoCCR VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The accounting causal a purchase invoice of the causal is posted with (its EU-invoice flag
    -- classifies the supplier's delivery notes and orders).
    IdCausaleCont VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    -- How the posting takes the causal's documents: the register type (0 none, 4 purchases, 5 purchases
    -- under reverse charge) and whether they make open items.
    FlTipoRegistro  SMALLINT NOT NULL DEFAULT 4,
    FlGenPartite    SMALLINT NOT NULL DEFAULT 1
);
CREATE TABLE CausaliBolleFor (
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale     VARCHAR(40) COLLATE NOCASE,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 1,
    FlGeneraFattura SMALLINT NOT NULL DEFAULT 1,
    IdCausaleMaga VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', -- the warehouse causal the stock moves by (empty: none)
    Serie         SMALLINT NOT NULL DEFAULT 1,
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0,
    FlScorporo    SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE CausaliOrdFor (
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    FlMinAcquisto SMALLINT NOT NULL DEFAULT 0,
    DsCausale     VARCHAR(40) COLLATE NOCASE,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 1,
    Serie         SMALLINT NOT NULL DEFAULT 1,
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0,
    FlTipoEvasione SMALLINT NOT NULL DEFAULT 0,
    FlAperto      SMALLINT NOT NULL DEFAULT 1,
    -- The order kind of its orders and whether their lines count as ordered quantity.
    IdTipoOrdine  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlOrdinato    SMALLINT NOT NULL DEFAULT 1
);
CREATE TABLE CausaliOffFor (
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    FlMinAcquisto SMALLINT NOT NULL DEFAULT 0,
    DsCausale     VARCHAR(40) COLLATE NOCASE,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 1,
    Serie         SMALLINT NOT NULL DEFAULT 1,
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0
);

-- The suite's fixed texts, which the memos append or put in place of their text.
CREATE TABLE TestiFissi (
    IdTesto    VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTesto    VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Testo      TEXT COLLATE NOCASE,
    FlUtilizzo INTEGER NOT NULL DEFAULT 0
);

-- The print texts of the documents by code and language (0 the base text); an exemption's wording
-- on the documents is its head note.
CREATE TABLE TestiStampe (
    CodStampa  INTEGER NOT NULL,
    IdLingua   INTEGER NOT NULL DEFAULT 0,
    DsTesto    VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    NoteTesta  TEXT COLLATE NOCASE,
    PRIMARY KEY (CodStampa, IdLingua)
);

-- The suite's brands, shared by its articles and the CRM's competitor products.
-- The marks printed on the documents of a customer, for its main seat (destination 0) or one of its
-- destinations.
CREATE TABLE Marche (
    IdCliente      VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    Marca1         VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Marca2         VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    MarcheEstese   TEXT COLLATE NOCASE,
    PRIMARY KEY (IdCliente, IdDestinazione)
);
CREATE TABLE Marchi (
    IdMarchio      VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsMarchio      VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0 CHECK (FlUtilizzo <= 1),
    FlStatoTrf     SMALLINT NOT NULL DEFAULT 0 CHECK (FlStatoTrf <= 1),
    kPostIN        INTEGER NOT NULL DEFAULT 0,
    kTrasferimento INTEGER NOT NULL DEFAULT 0
);

-- The sales sectors of the articles.
CREATE TABLE VMSettori (
    IdSettore      VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsSettore      VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneT  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0,
    FlStatoTrf     SMALLINT NOT NULL DEFAULT 0,
    kPostIN        INTEGER NOT NULL DEFAULT 0,
    kTrasferimento INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE VMCollezioni (
    IdCollezione   VARCHAR(6) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCollezione   VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0,
    FlStatoTrf     SMALLINT NOT NULL DEFAULT 0,
    kPostIN        INTEGER NOT NULL DEFAULT 0,
    kTrasferimento INTEGER NOT NULL DEFAULT 0
);

-- Apparel (module "MBAS"): dimension types (FlTipoStruttura 0 a part of variant codes, 1 a size
-- grid), their values (for a size-grid type, the grids), the sizes of a grid in sequence, the size
-- details and their national equivalents, a sector's types in sequence, a variant's values in
-- sequence, a product's variants, barcodes by variant and size, prices by variant and by size (a
-- size price is of a dimension value of the variants, or of every one with IdDimensioneT empty, and
-- of one size detail, or of every one with IdDimensioneD empty), seasons, supplier prefixes.
CREATE TABLE VMDimensioniT (
    IdDimensioneT   VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsDimensioneT   VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoStruttura SMALLINT NOT NULL DEFAULT 0,
    Lunghezza       SMALLINT NOT NULL DEFAULT 0,
    Titolo          VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo      SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE VMDimensioni (
    IdDimensioneT  VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdDimensione   VARCHAR(10) COLLATE NOCASE NOT NULL,
    DsDimensione   VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Barcode        VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdDimensioneT, IdDimensione)
);
CREATE TABLE VMDimensioniD (
    IdDimensioneT  VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdDimensione   VARCHAR(10) COLLATE NOCASE NOT NULL,
    NumSequenza    SMALLINT NOT NULL,
    IdDimensioneD  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdDimensioneT, IdDimensione, NumSequenza)
);
CREATE TABLE VMDimensioniDSC (
    IdDimensioneD  VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsDimensioneD  VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Barcode        VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE VMNazioniTaglie (
    IdNazioneTaglia VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsNazioneTaglia VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE VMDimensioniDC (
    IdDimensioneD   VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdNazioneTaglia VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdDimensioneDC  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdDimensioneD, IdNazioneTaglia)
);
CREATE TABLE VMSettoriD (
    IdSettore      VARCHAR(3) COLLATE NOCASE NOT NULL,
    NumSequenza    SMALLINT NOT NULL,
    IdDimensioneT  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdSettore, NumSequenza)
);
CREATE TABLE VMVariantiStr (
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL,
    NumSequenza    SMALLINT NOT NULL,
    IdDimensioneT  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensione   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdVariante, NumSequenza)
);
CREATE TABLE VariantiArticoli (
    IdProdotto     VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL,
    DsVariante     VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdVariante)
);
CREATE TABLE VMVariantiBC (
    KVMVariantiBC  INTEGER PRIMARY KEY,
    IdProdotto     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp      VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    TipoCodice     SMALLINT NOT NULL DEFAULT 0,
    DsCodProdotto  VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    DsBarcode      VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStampa       SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX VMVariantiBC_Codice ON VMVariantiBC (DsCodProdotto);
CREATE INDEX VMVariantiBC_Prodotto ON VMVariantiBC (IdProdotto, IdVariante, IdDimensioneD);
CREATE TABLE VMVariantiSCM (
    IdProdotto     VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdListino      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Prezzo         DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdVariante, IdListino)
);
CREATE TABLE VMDimensioniSCM (
    IdProdotto     VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdDimensioneT  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensione   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDimensioneD  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdListino      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Prezzo         DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdDimensioneT, IdDimensione, IdDimensioneD, IdListino)
);
CREATE TABLE VMStagioniTipi (
    IdStagioneTipo VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsStagioneTipo VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE VMStagioni (
    IdStagione          INTEGER NOT NULL PRIMARY KEY,
    DsStagione          VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdStagioneTipo      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo          SMALLINT NOT NULL DEFAULT 0,
    FlRiordino          SMALLINT NOT NULL DEFAULT 0,
    DataInizio          TIMESTAMP,
    DataFine            TIMESTAMP,
    DataInizioOrdini    TIMESTAMP,
    DataFineOrdini      TIMESTAMP,
    DataInizioOrdiniFor TIMESTAMP,
    DataFineOrdiniFor   TIMESTAMP
);
CREATE TABLE VMMateriali (
    IdMateriale    VARCHAR(6) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsMateriale    VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE VMComposizioni (
    IdComposizione VARCHAR(6) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsComposizione VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE VMFornitoriSigle (
    IdConto        VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    Sigla          VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCalcolo  SMALLINT NOT NULL DEFAULT 0,
    Progressivo    INTEGER NOT NULL DEFAULT 0,
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0
);
-- The size-grid rows of the documents: per document row and variant the quantities by size
-- position (Qta01 the grid's first size), rebuilt from the rows' quantity details.
CREATE TABLE VMBolleCliRigheDTG (
    KBolleCliT INTEGER NOT NULL,
    KBolleCliR INTEGER NOT NULL DEFAULT 0,
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTaglia       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Qta01          FLOAT NOT NULL DEFAULT 0,
    Qta02          FLOAT NOT NULL DEFAULT 0,
    Qta03          FLOAT NOT NULL DEFAULT 0,
    Qta04          FLOAT NOT NULL DEFAULT 0,
    Qta05          FLOAT NOT NULL DEFAULT 0,
    Qta06          FLOAT NOT NULL DEFAULT 0,
    Qta07          FLOAT NOT NULL DEFAULT 0,
    Qta08          FLOAT NOT NULL DEFAULT 0,
    Qta09          FLOAT NOT NULL DEFAULT 0,
    Qta10          FLOAT NOT NULL DEFAULT 0,
    Qta11          FLOAT NOT NULL DEFAULT 0,
    Qta12          FLOAT NOT NULL DEFAULT 0,
    Qta13          FLOAT NOT NULL DEFAULT 0,
    Qta14          FLOAT NOT NULL DEFAULT 0,
    Qta15          FLOAT NOT NULL DEFAULT 0,
    Qta16          FLOAT NOT NULL DEFAULT 0,
    Qta17          FLOAT NOT NULL DEFAULT 0,
    Qta18          FLOAT NOT NULL DEFAULT 0,
    Qta19          FLOAT NOT NULL DEFAULT 0,
    Qta20          FLOAT NOT NULL DEFAULT 0,
    QtaTotale      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX VMBolleCliRigheDTG_Testa ON VMBolleCliRigheDTG (KBolleCliT);
CREATE TABLE VMFattureCliRigheDTG (
    KFattCliT INTEGER NOT NULL,
    KFattCliR INTEGER NOT NULL DEFAULT 0,
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTaglia       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Qta01          FLOAT NOT NULL DEFAULT 0,
    Qta02          FLOAT NOT NULL DEFAULT 0,
    Qta03          FLOAT NOT NULL DEFAULT 0,
    Qta04          FLOAT NOT NULL DEFAULT 0,
    Qta05          FLOAT NOT NULL DEFAULT 0,
    Qta06          FLOAT NOT NULL DEFAULT 0,
    Qta07          FLOAT NOT NULL DEFAULT 0,
    Qta08          FLOAT NOT NULL DEFAULT 0,
    Qta09          FLOAT NOT NULL DEFAULT 0,
    Qta10          FLOAT NOT NULL DEFAULT 0,
    Qta11          FLOAT NOT NULL DEFAULT 0,
    Qta12          FLOAT NOT NULL DEFAULT 0,
    Qta13          FLOAT NOT NULL DEFAULT 0,
    Qta14          FLOAT NOT NULL DEFAULT 0,
    Qta15          FLOAT NOT NULL DEFAULT 0,
    Qta16          FLOAT NOT NULL DEFAULT 0,
    Qta17          FLOAT NOT NULL DEFAULT 0,
    Qta18          FLOAT NOT NULL DEFAULT 0,
    Qta19          FLOAT NOT NULL DEFAULT 0,
    Qta20          FLOAT NOT NULL DEFAULT 0,
    QtaTotale      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX VMFattureCliRigheDTG_Testa ON VMFattureCliRigheDTG (KFattCliT);
CREATE TABLE VMOrdiniCliRigheDTG (
    KOrdiniCliT INTEGER NOT NULL,
    KOrdiniCliR INTEGER NOT NULL DEFAULT 0,
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTaglia       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Qta01          FLOAT NOT NULL DEFAULT 0,
    Qta02          FLOAT NOT NULL DEFAULT 0,
    Qta03          FLOAT NOT NULL DEFAULT 0,
    Qta04          FLOAT NOT NULL DEFAULT 0,
    Qta05          FLOAT NOT NULL DEFAULT 0,
    Qta06          FLOAT NOT NULL DEFAULT 0,
    Qta07          FLOAT NOT NULL DEFAULT 0,
    Qta08          FLOAT NOT NULL DEFAULT 0,
    Qta09          FLOAT NOT NULL DEFAULT 0,
    Qta10          FLOAT NOT NULL DEFAULT 0,
    Qta11          FLOAT NOT NULL DEFAULT 0,
    Qta12          FLOAT NOT NULL DEFAULT 0,
    Qta13          FLOAT NOT NULL DEFAULT 0,
    Qta14          FLOAT NOT NULL DEFAULT 0,
    Qta15          FLOAT NOT NULL DEFAULT 0,
    Qta16          FLOAT NOT NULL DEFAULT 0,
    Qta17          FLOAT NOT NULL DEFAULT 0,
    Qta18          FLOAT NOT NULL DEFAULT 0,
    Qta19          FLOAT NOT NULL DEFAULT 0,
    Qta20          FLOAT NOT NULL DEFAULT 0,
    QtaTotale      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX VMOrdiniCliRigheDTG_Testa ON VMOrdiniCliRigheDTG (KOrdiniCliT);
CREATE TABLE VMPackingRigheDTG (
    KPackingT INTEGER NOT NULL,
    KPackingR INTEGER NOT NULL DEFAULT 0,
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTaglia       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Qta01          FLOAT NOT NULL DEFAULT 0,
    Qta02          FLOAT NOT NULL DEFAULT 0,
    Qta03          FLOAT NOT NULL DEFAULT 0,
    Qta04          FLOAT NOT NULL DEFAULT 0,
    Qta05          FLOAT NOT NULL DEFAULT 0,
    Qta06          FLOAT NOT NULL DEFAULT 0,
    Qta07          FLOAT NOT NULL DEFAULT 0,
    Qta08          FLOAT NOT NULL DEFAULT 0,
    Qta09          FLOAT NOT NULL DEFAULT 0,
    Qta10          FLOAT NOT NULL DEFAULT 0,
    Qta11          FLOAT NOT NULL DEFAULT 0,
    Qta12          FLOAT NOT NULL DEFAULT 0,
    Qta13          FLOAT NOT NULL DEFAULT 0,
    Qta14          FLOAT NOT NULL DEFAULT 0,
    Qta15          FLOAT NOT NULL DEFAULT 0,
    Qta16          FLOAT NOT NULL DEFAULT 0,
    Qta17          FLOAT NOT NULL DEFAULT 0,
    Qta18          FLOAT NOT NULL DEFAULT 0,
    Qta19          FLOAT NOT NULL DEFAULT 0,
    Qta20          FLOAT NOT NULL DEFAULT 0,
    QtaTotale      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX VMPackingRigheDTG_Testa ON VMPackingRigheDTG (KPackingT);
CREATE TABLE VMPackingColliDTG (
    KPackingT INTEGER NOT NULL,
    KPackingR INTEGER NOT NULL DEFAULT 0,
    NumCollo INTEGER NOT NULL DEFAULT 0,
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTaglia       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Qta01          FLOAT NOT NULL DEFAULT 0,
    Qta02          FLOAT NOT NULL DEFAULT 0,
    Qta03          FLOAT NOT NULL DEFAULT 0,
    Qta04          FLOAT NOT NULL DEFAULT 0,
    Qta05          FLOAT NOT NULL DEFAULT 0,
    Qta06          FLOAT NOT NULL DEFAULT 0,
    Qta07          FLOAT NOT NULL DEFAULT 0,
    Qta08          FLOAT NOT NULL DEFAULT 0,
    Qta09          FLOAT NOT NULL DEFAULT 0,
    Qta10          FLOAT NOT NULL DEFAULT 0,
    Qta11          FLOAT NOT NULL DEFAULT 0,
    Qta12          FLOAT NOT NULL DEFAULT 0,
    Qta13          FLOAT NOT NULL DEFAULT 0,
    Qta14          FLOAT NOT NULL DEFAULT 0,
    Qta15          FLOAT NOT NULL DEFAULT 0,
    Qta16          FLOAT NOT NULL DEFAULT 0,
    Qta17          FLOAT NOT NULL DEFAULT 0,
    Qta18          FLOAT NOT NULL DEFAULT 0,
    Qta19          FLOAT NOT NULL DEFAULT 0,
    Qta20          FLOAT NOT NULL DEFAULT 0,
    QtaTotale      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX VMPackingColliDTG_Testa ON VMPackingColliDTG (KPackingT);
CREATE TABLE VMOfferteCliRigheDTG (
    KOfferteCliT INTEGER NOT NULL,
    KOfferteCliR INTEGER NOT NULL DEFAULT 0,
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTaglia       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Qta01          FLOAT NOT NULL DEFAULT 0,
    Qta02          FLOAT NOT NULL DEFAULT 0,
    Qta03          FLOAT NOT NULL DEFAULT 0,
    Qta04          FLOAT NOT NULL DEFAULT 0,
    Qta05          FLOAT NOT NULL DEFAULT 0,
    Qta06          FLOAT NOT NULL DEFAULT 0,
    Qta07          FLOAT NOT NULL DEFAULT 0,
    Qta08          FLOAT NOT NULL DEFAULT 0,
    Qta09          FLOAT NOT NULL DEFAULT 0,
    Qta10          FLOAT NOT NULL DEFAULT 0,
    Qta11          FLOAT NOT NULL DEFAULT 0,
    Qta12          FLOAT NOT NULL DEFAULT 0,
    Qta13          FLOAT NOT NULL DEFAULT 0,
    Qta14          FLOAT NOT NULL DEFAULT 0,
    Qta15          FLOAT NOT NULL DEFAULT 0,
    Qta16          FLOAT NOT NULL DEFAULT 0,
    Qta17          FLOAT NOT NULL DEFAULT 0,
    Qta18          FLOAT NOT NULL DEFAULT 0,
    Qta19          FLOAT NOT NULL DEFAULT 0,
    Qta20          FLOAT NOT NULL DEFAULT 0,
    QtaTotale      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX VMOfferteCliRigheDTG_Testa ON VMOfferteCliRigheDTG (KOfferteCliT);
CREATE TABLE VMVenditeDettRDTG (
    KVenditaDettT INTEGER NOT NULL,
    KVenditaDettR INTEGER NOT NULL DEFAULT 0,
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTaglia       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Qta01          FLOAT NOT NULL DEFAULT 0,
    Qta02          FLOAT NOT NULL DEFAULT 0,
    Qta03          FLOAT NOT NULL DEFAULT 0,
    Qta04          FLOAT NOT NULL DEFAULT 0,
    Qta05          FLOAT NOT NULL DEFAULT 0,
    Qta06          FLOAT NOT NULL DEFAULT 0,
    Qta07          FLOAT NOT NULL DEFAULT 0,
    Qta08          FLOAT NOT NULL DEFAULT 0,
    Qta09          FLOAT NOT NULL DEFAULT 0,
    Qta10          FLOAT NOT NULL DEFAULT 0,
    Qta11          FLOAT NOT NULL DEFAULT 0,
    Qta12          FLOAT NOT NULL DEFAULT 0,
    Qta13          FLOAT NOT NULL DEFAULT 0,
    Qta14          FLOAT NOT NULL DEFAULT 0,
    Qta15          FLOAT NOT NULL DEFAULT 0,
    Qta16          FLOAT NOT NULL DEFAULT 0,
    Qta17          FLOAT NOT NULL DEFAULT 0,
    Qta18          FLOAT NOT NULL DEFAULT 0,
    Qta19          FLOAT NOT NULL DEFAULT 0,
    Qta20          FLOAT NOT NULL DEFAULT 0,
    QtaTotale      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX VMVenditeDettRDTG_Testa ON VMVenditeDettRDTG (KVenditaDettT);
CREATE TABLE VMBolleForRigheDTG (
    KBolleForT INTEGER NOT NULL,
    KBolleForR INTEGER NOT NULL DEFAULT 0,
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTaglia       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Qta01          FLOAT NOT NULL DEFAULT 0,
    Qta02          FLOAT NOT NULL DEFAULT 0,
    Qta03          FLOAT NOT NULL DEFAULT 0,
    Qta04          FLOAT NOT NULL DEFAULT 0,
    Qta05          FLOAT NOT NULL DEFAULT 0,
    Qta06          FLOAT NOT NULL DEFAULT 0,
    Qta07          FLOAT NOT NULL DEFAULT 0,
    Qta08          FLOAT NOT NULL DEFAULT 0,
    Qta09          FLOAT NOT NULL DEFAULT 0,
    Qta10          FLOAT NOT NULL DEFAULT 0,
    Qta11          FLOAT NOT NULL DEFAULT 0,
    Qta12          FLOAT NOT NULL DEFAULT 0,
    Qta13          FLOAT NOT NULL DEFAULT 0,
    Qta14          FLOAT NOT NULL DEFAULT 0,
    Qta15          FLOAT NOT NULL DEFAULT 0,
    Qta16          FLOAT NOT NULL DEFAULT 0,
    Qta17          FLOAT NOT NULL DEFAULT 0,
    Qta18          FLOAT NOT NULL DEFAULT 0,
    Qta19          FLOAT NOT NULL DEFAULT 0,
    Qta20          FLOAT NOT NULL DEFAULT 0,
    QtaTotale      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX VMBolleForRigheDTG_Testa ON VMBolleForRigheDTG (KBolleForT);
CREATE TABLE VMFattureForRigheDTG (
    KFattForT INTEGER NOT NULL,
    KFattForR INTEGER NOT NULL DEFAULT 0,
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTaglia       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Qta01          FLOAT NOT NULL DEFAULT 0,
    Qta02          FLOAT NOT NULL DEFAULT 0,
    Qta03          FLOAT NOT NULL DEFAULT 0,
    Qta04          FLOAT NOT NULL DEFAULT 0,
    Qta05          FLOAT NOT NULL DEFAULT 0,
    Qta06          FLOAT NOT NULL DEFAULT 0,
    Qta07          FLOAT NOT NULL DEFAULT 0,
    Qta08          FLOAT NOT NULL DEFAULT 0,
    Qta09          FLOAT NOT NULL DEFAULT 0,
    Qta10          FLOAT NOT NULL DEFAULT 0,
    Qta11          FLOAT NOT NULL DEFAULT 0,
    Qta12          FLOAT NOT NULL DEFAULT 0,
    Qta13          FLOAT NOT NULL DEFAULT 0,
    Qta14          FLOAT NOT NULL DEFAULT 0,
    Qta15          FLOAT NOT NULL DEFAULT 0,
    Qta16          FLOAT NOT NULL DEFAULT 0,
    Qta17          FLOAT NOT NULL DEFAULT 0,
    Qta18          FLOAT NOT NULL DEFAULT 0,
    Qta19          FLOAT NOT NULL DEFAULT 0,
    Qta20          FLOAT NOT NULL DEFAULT 0,
    QtaTotale      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX VMFattureForRigheDTG_Testa ON VMFattureForRigheDTG (KFattForT);
CREATE TABLE VMOrdiniForRigheDTG (
    KOrdiniForT INTEGER NOT NULL,
    KOrdiniForR INTEGER NOT NULL DEFAULT 0,
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTaglia       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Qta01          FLOAT NOT NULL DEFAULT 0,
    Qta02          FLOAT NOT NULL DEFAULT 0,
    Qta03          FLOAT NOT NULL DEFAULT 0,
    Qta04          FLOAT NOT NULL DEFAULT 0,
    Qta05          FLOAT NOT NULL DEFAULT 0,
    Qta06          FLOAT NOT NULL DEFAULT 0,
    Qta07          FLOAT NOT NULL DEFAULT 0,
    Qta08          FLOAT NOT NULL DEFAULT 0,
    Qta09          FLOAT NOT NULL DEFAULT 0,
    Qta10          FLOAT NOT NULL DEFAULT 0,
    Qta11          FLOAT NOT NULL DEFAULT 0,
    Qta12          FLOAT NOT NULL DEFAULT 0,
    Qta13          FLOAT NOT NULL DEFAULT 0,
    Qta14          FLOAT NOT NULL DEFAULT 0,
    Qta15          FLOAT NOT NULL DEFAULT 0,
    Qta16          FLOAT NOT NULL DEFAULT 0,
    Qta17          FLOAT NOT NULL DEFAULT 0,
    Qta18          FLOAT NOT NULL DEFAULT 0,
    Qta19          FLOAT NOT NULL DEFAULT 0,
    Qta20          FLOAT NOT NULL DEFAULT 0,
    QtaTotale      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX VMOrdiniForRigheDTG_Testa ON VMOrdiniForRigheDTG (KOrdiniForT);
CREATE TABLE VMMovMagazzinoDTG (
    Esercizio      INTEGER NOT NULL,
    Protocollo     INTEGER NOT NULL,
    KMovMag        INTEGER NOT NULL DEFAULT 0,
    IdVariante     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTaglia       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    Qta01          FLOAT NOT NULL DEFAULT 0,
    Qta02          FLOAT NOT NULL DEFAULT 0,
    Qta03          FLOAT NOT NULL DEFAULT 0,
    Qta04          FLOAT NOT NULL DEFAULT 0,
    Qta05          FLOAT NOT NULL DEFAULT 0,
    Qta06          FLOAT NOT NULL DEFAULT 0,
    Qta07          FLOAT NOT NULL DEFAULT 0,
    Qta08          FLOAT NOT NULL DEFAULT 0,
    Qta09          FLOAT NOT NULL DEFAULT 0,
    Qta10          FLOAT NOT NULL DEFAULT 0,
    Qta11          FLOAT NOT NULL DEFAULT 0,
    Qta12          FLOAT NOT NULL DEFAULT 0,
    Qta13          FLOAT NOT NULL DEFAULT 0,
    Qta14          FLOAT NOT NULL DEFAULT 0,
    Qta15          FLOAT NOT NULL DEFAULT 0,
    Qta16          FLOAT NOT NULL DEFAULT 0,
    Qta17          FLOAT NOT NULL DEFAULT 0,
    Qta18          FLOAT NOT NULL DEFAULT 0,
    Qta19          FLOAT NOT NULL DEFAULT 0,
    Qta20          FLOAT NOT NULL DEFAULT 0,
    QtaTotale      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX VMMovMagazzinoDTG_Testa ON VMMovMagazzinoDTG (Esercizio, Protocollo);

-- Professional-fee invoicing: the service types (0 fee, 1 expense, 2 advance) the products are,
-- the customers' social-security fund rates by date, and the fee notes with their rows and totals.
CREATE TABLE PATipiPrestazioni (
    IdTipoPrestazione VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoPrestazione VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    FlClasse          SMALLINT NOT NULL DEFAULT 0,
    FlSoggettoRA      SMALLINT NOT NULL DEFAULT 0,
    FlSoggettoCP      SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE PAAliquoteCPCli (
    IdConto      VARCHAR(10) COLLATE NOCASE NOT NULL,
    DataValidita DATETIME NOT NULL,
    FlUtilizzo   SMALLINT NOT NULL DEFAULT 0,
    Aliquota     DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (IdConto, DataValidita)
);
CREATE TABLE PAParcelleTeste (
    KParcellaT      INTEGER NOT NULL PRIMARY KEY,
    Anno            SMALLINT NOT NULL DEFAULT 0,
    Numero          INTEGER NOT NULL DEFAULT 0,
    DataDocumento   DATETIME,
    IdClienteTp     VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Cambio          DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdPagamento     VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdEsenzione     VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    Sconto1         DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto2         DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3         DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto4         DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5         DOUBLE PRECISION NOT NULL DEFAULT 0,
    ScontoPagamento DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdIva01       VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    Imponibile01  DOUBLE PRECISION NOT NULL DEFAULT 0,
    Iva01         DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdIva02       VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    Imponibile02  DOUBLE PRECISION NOT NULL DEFAULT 0,
    Iva02         DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdIva03       VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    Imponibile03  DOUBLE PRECISION NOT NULL DEFAULT 0,
    Iva03         DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdIva04       VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    Imponibile04  DOUBLE PRECISION NOT NULL DEFAULT 0,
    Iva04         DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdIva05       VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    Imponibile05  DOUBLE PRECISION NOT NULL DEFAULT 0,
    Iva05         DOUBLE PRECISION NOT NULL DEFAULT 0,
    TotImponibile   DOUBLE PRECISION NOT NULL DEFAULT 0,
    TotIVA          DOUBLE PRECISION NOT NULL DEFAULT 0,
    TotDocumento    DOUBLE PRECISION NOT NULL DEFAULT 0,
    Onorari         DOUBLE PRECISION NOT NULL DEFAULT 0,
    Spese           DOUBLE PRECISION NOT NULL DEFAULT 0,
    Anticipazioni   DOUBLE PRECISION NOT NULL DEFAULT 0,
    Bollo           DOUBLE PRECISION NOT NULL DEFAULT 0,
    CP              DOUBLE PRECISION NOT NULL DEFAULT 0,
    DsCP            VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    TotRA           DOUBLE PRECISION NOT NULL DEFAULT 0,
    DsRA            VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    DsIVA           VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    NettoPagare     DOUBLE PRECISION NOT NULL DEFAULT 0,
    Rata01        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Rata02        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Rata03        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Rata04        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Rata05        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Rata06        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Rata07        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Rata08        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Rata09        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Rata10        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Rata11        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Rata12        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Scadenzario     TEXT,
    FlStato         SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE PAParcelleRighe (
    KParcellaT  INTEGER NOT NULL,
    NumRiga     INTEGER NOT NULL,
    IdProdotto  VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    DsProdotto  VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    QuantitaOrd DOUBLE PRECISION NOT NULL DEFAULT 0,
    Prezzo      DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1     DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto2     DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3     DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto4     DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5     DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdIva       VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    ImportoNN   DOUBLE PRECISION NOT NULL DEFAULT 0,
    -- Fulfilment of the fee-note line by the documents it is carried into.
    KParcellaR  INTEGER,
    TipoRigo    SMALLINT NOT NULL DEFAULT 1,
    QuantitaSpe DOUBLE PRECISION NOT NULL DEFAULT 0,
    QuantitaSal DOUBLE PRECISION NOT NULL DEFAULT 0,
    QuantitaAnn DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlStato     SMALLINT NOT NULL DEFAULT 0,
    ImportoSpedito DOUBLE PRECISION NOT NULL DEFAULT 0,
    ControvaloreNN DOUBLE PRECISION NOT NULL DEFAULT 0,
    ControvSpedito DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (KParcellaT, NumRiga)
);
CREATE TABLE PAParcelleTot (
    KParcellaT    INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (KParcellaT, TipoRecord, Progressivo)
);

-- The application event log: the event codes and their entries.
CREATE TABLE EventiAppl (
    IdEvento VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsEvento VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE EventiLog (
    kEventiLog INTEGER PRIMARY KEY AUTOINCREMENT,
    IdEvento   VARCHAR(5) COLLATE NOCASE NOT NULL,
    FlStato    SMALLINT NOT NULL DEFAULT 0,
    Log        TEXT,
    DataOra    TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP
);

-- Packages: the empty package's weight goes into a row's gross weight.
CREATE TABLE Imballi (
    IdImballo  VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsImballo  VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    Peso       DOUBLE PRECISION NOT NULL DEFAULT 0
);
-- Notes printed on documents: per type (-1 every type) and causal ('' every causal), within a period.
CREATE TABLE CfgNoteStampaDocs (
    FlTipoDocumento INTEGER NOT NULL,
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio      DATETIME NOT NULL,
    DataFine        DATETIME NOT NULL,
    Progressivo     INTEGER NOT NULL DEFAULT 0,
    Note            TEXT,
    PRIMARY KEY (FlTipoDocumento, IdCausale, DataInizio, Progressivo)
);
-- Expense-recovery items the expense rows of a document name.
CREATE TABLE VociRecupero (
    IdVoceRecupero VARCHAR(6) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsVoceRecupero VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    -- What an expense row of the item carries: VAT code, revenue type, account, centre, item, job.
    IdIva          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoRicavo   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT ''
);
-- The expenses billed on sales documents. FlTipoSpesa: 0 transport, 1 packing, 2 collection (head
-- fields), 9 a row of the recovery item IdVoceSpesaGen. FlApplPerc, the total a percentage applies to:
-- 0 document, 1 taxable, 2 gross goods, 3 net goods.
CREATE TABLE SPECfgSpese (
    IdSpesa         VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsSpesa         VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoSpesa     SMALLINT NOT NULL DEFAULT 0,
    IdVoceSpesaGen  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo         FLOAT NOT NULL DEFAULT 0,
    Percentuale     FLOAT NOT NULL DEFAULT 0,
    FlApplPerc      SMALLINT NOT NULL DEFAULT 0,
    FlStatoTrf      SMALLINT NOT NULL DEFAULT 0,
    kPostIN         INTEGER NOT NULL DEFAULT 0,
    kTrasferimento  INTEGER NOT NULL DEFAULT 0,
    ZEVRowVersion   BLOB,
    FlForzaCalcolo  SMALLINT NOT NULL DEFAULT 0,
    FlDocDaEvasione SMALLINT NOT NULL DEFAULT 0
);
-- The bands of an expense: each whose measure (FlTipoScaglione: 0-3 the document's counter-values of
-- total, taxable, gross and net goods, 4 gross and 5 net weight, 6 parcels, 7 volume) lies above
-- ValoreMin and up to ValoreMax adds its amount and percentage.
CREATE TABLE SPECfgSpeseD (
    IdSpesa         VARCHAR(10) COLLATE NOCASE NOT NULL,
    FlTipoScaglione SMALLINT NOT NULL DEFAULT 0,
    ValoreMin       FLOAT NOT NULL DEFAULT 0,
    ValoreMax       FLOAT NOT NULL DEFAULT 0,
    Importo         FLOAT NOT NULL DEFAULT 0,
    Percentuale     FLOAT NOT NULL DEFAULT 0,
    FlApplPerc      SMALLINT NOT NULL DEFAULT 0,
    FlStatoTrf      SMALLINT NOT NULL DEFAULT 0,
    kPostIN         INTEGER NOT NULL DEFAULT 0,
    kTrasferimento  INTEGER NOT NULL DEFAULT 0,
    ZEVRowVersion   BLOB,
    PRIMARY KEY (IdSpesa, FlTipoScaglione, ValoreMin, ValoreMax)
);
-- Which documents an expense applies to: an empty code, destination 0 and kind -1 stand for any; a
-- causal counts only with a kind. Valid from DataInizio to DataFine, both included.
CREATE TABLE SPEAssSpese (
    IdSpesa         VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdSpedizione    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdZonaConsegna  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp       VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione  INTEGER NOT NULL DEFAULT 0,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT -1,
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio      DATETIME NOT NULL,
    DataFine        DATETIME NOT NULL,
    NumOrdine       INTEGER NOT NULL DEFAULT 0,
    FlForzaCalcolo  SMALLINT NOT NULL DEFAULT 0,
    FlDocDaEvasione SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdSpesa, IdSpedizione, IdZonaConsegna, IdContoTp, IdConto, IdDestinazione, FlTipoDocumento, IdCausale,
                 DataInizio)
);
-- Descriptions of codes in the customers' languages, and a product's print notes in them.
CREATE TABLE DescrLingua (
    Tabella     VARCHAR(30) COLLATE NOCASE NOT NULL,
    Codice      VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdLingua    SMALLINT NOT NULL,
    Descrizione VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    Note        TEXT,
    PRIMARY KEY (Tabella, Codice, IdLingua)
);
-- Packaging contribution: packaging kinds, material types and their materials with the accounts
-- their rows take, the materials of a product with their share of its packaging weight.
CREATE TABLE CPTipiImballaggi (
    IdTipoImballaggio  VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoImballaggio  VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE CPMaterialiT (
    IdTipoMateriale  VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoMateriale  VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE CPMaterialiD (
    IdMateriale      VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsMateriale      VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoMateriale  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIva            VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoRicavoTp  VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoRicavo    VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoRicavo     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCostoTp   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCosto     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoCosto      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE CPArticoliConai (
    IdProdotto   VARCHAR(20) COLLATE NOCASE NOT NULL,
    IdMateriale  VARCHAR(10) COLLATE NOCASE NOT NULL,
    Percentuale  DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlUtilizzo   SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdMateriale)
);
-- The contribution per weight unit of a material type in a country and currency, over a period.
CREATE TABLE CPContributiNazione (
    IdNazione        VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdDivisa         VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdTipoMateriale  VARCHAR(3) COLLATE NOCASE NOT NULL,
    DataInizio       DATETIME NOT NULL,
    DataFine         DATETIME NOT NULL,
    Contributo       DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (IdNazione, IdDivisa, IdTipoMateriale, DataInizio)
);
-- An account's exemption for a material type ('' every type), until its expiry plus the extension.
CREATE TABLE CPEsenzioniConai (
    IdContoTp        VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto          VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdTipoMateriale  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataScadenza     DATETIME,
    GiorniProroga    INTEGER NOT NULL DEFAULT 0,
    PercEsenzione    DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (IdContoTp, IdConto, IdTipoMateriale)
);
-- Whether a document kind (-1 every kind) with a causal ('' every causal) gets contribution rows.
CREATE TABLE CPConfigCausali (
    FlTipoDocumento   INTEGER NOT NULL,
    IdCausale         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlAttivaGestione  SMALLINT NOT NULL DEFAULT 1,
    PRIMARY KEY (FlTipoDocumento, IdCausale)
);
-- The link of a contribution row to the row it came from (KRigoDoc -1: a grouped row).
CREATE TABLE CPConaiDatiDoc (
    FlTipoDocumento  INTEGER NOT NULL,
    KRigoDoc         INTEGER NOT NULL,
    KRigoCONAI       INTEGER NOT NULL,
    KTestaDoc        INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (FlTipoDocumento, KRigoCONAI)
);
CREATE INDEX CPConaiDatiDoc_Rigo ON CPConaiDatiDoc (FlTipoDocumento, KRigoDoc);
-- The years whose contribution declarations were exported.
CREATE TABLE CPExportProgressivi (
    Anno         INTEGER NOT NULL PRIMARY KEY,
    DataExport   DATETIME
);

-- The retail sales heads and the documents they generated (delivery note, invoice of the retail
-- program, receipt, invoice).
CREATE TABLE VenditeDettT (
    KVenditaDettT INTEGER NOT NULL PRIMARY KEY,
    Anno          INTEGER NOT NULL DEFAULT 0,
    Serie         INTEGER NOT NULL DEFAULT 0,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    FlGenDDT      SMALLINT NOT NULL DEFAULT 0,
    KDDTRif       INTEGER NOT NULL DEFAULT 0,
    FlGenFTV      SMALLINT NOT NULL DEFAULT 0,
    KFTVRif       INTEGER NOT NULL DEFAULT 0,
    FlGenRicevuta SMALLINT NOT NULL DEFAULT 0,
    KRicevutaRif  INTEGER NOT NULL DEFAULT 0,
    FlGenFattura  SMALLINT NOT NULL DEFAULT 0,
    KFatturaRif   INTEGER NOT NULL DEFAULT 0,
    IdCassa       INTEGER NOT NULL DEFAULT 0,
    IdOperatore   INTEGER NOT NULL DEFAULT 0,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdLingua      INTEGER NOT NULL DEFAULT 0,
    IdClienteTp   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Cambio        FLOAT NOT NULL DEFAULT 1,
    Sconto1       FLOAT NOT NULL DEFAULT 0,
    Sconto2       FLOAT NOT NULL DEFAULT 0,
    Sconto3       FLOAT NOT NULL DEFAULT 0,
    Sconto4       FLOAT NOT NULL DEFAULT 0,
    Sconto5       FLOAT NOT NULL DEFAULT 0,
    Arrotondamento FLOAT NOT NULL DEFAULT 0,
    ValoreVoucher FLOAT NOT NULL DEFAULT 0,
    ScontoAPagare FLOAT NOT NULL DEFAULT 0,
    Acconto       FLOAT NOT NULL DEFAULT 0,
    Resto         FLOAT NOT NULL DEFAULT 0,
    FlStatoTRF    SMALLINT NOT NULL DEFAULT 0,
    IdDestinazione INTEGER NOT NULL DEFAULT 0,
    IdPagamento   VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    DataPagamento DATETIME,
    FlDurata      SMALLINT NOT NULL DEFAULT 0,
    FlScadVariate SMALLINT NOT NULL DEFAULT 0,
    FlTipoDoc     SMALLINT NOT NULL DEFAULT 0,
    IdListino     VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdEsclusione  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente1     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente2     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgenteAddetto VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione1  FLOAT NOT NULL DEFAULT 0,
    Provvigione2  FLOAT NOT NULL DEFAULT 0,
    ProvvigioneAddetto FLOAT NOT NULL DEFAULT 0,
    SpeseTrasporto FLOAT NOT NULL DEFAULT 0,
    SpeseImballo  FLOAT NOT NULL DEFAULT 0,
    SpeseIncasso  FLOAT NOT NULL DEFAULT 0,
    SpeseVarie    FLOAT NOT NULL DEFAULT 0,
    SpeseArt15    FLOAT NOT NULL DEFAULT 0,
    ValoreContributo FLOAT NOT NULL DEFAULT 0,
    NumeroScontrino INTEGER,
    NumeroChiusura  INTEGER,
    FlTipoIncasso SMALLINT NOT NULL DEFAULT 0,
    Abbuono       FLOAT NOT NULL DEFAULT 0,
    ScontoPagamento FLOAT NOT NULL DEFAULT 0,
    IncBonusP     FLOAT NOT NULL DEFAULT 0,
    IncBonusV     FLOAT NOT NULL DEFAULT 0,
    FlContab      SMALLINT NOT NULL DEFAULT 0,
    KMovconDoc    INTEGER NOT NULL DEFAULT 0,
    FlTipoRegimeOSS INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX VenditeDettT_Cassa ON VenditeDettT (IdCassa, DataDocumento);
-- The posting selects the sales not yet posted among all the posted ones.
CREATE INDEX VenditeDettT_Contab ON VenditeDettT (FlContab, DataDocumento);

-- Loyalty-card campaigns with the extra bonus of each day of the week (ValoreInc/FlTipoInc 1 Monday to
-- 7 Sunday: 1 fixed, 2 percentage), and their rules: per product, or on the sale's total when no product
-- is named (FlTipoBonus 0 points, 1 value; FlBonusFisso 1 once per threshold reached; FlTipoCalcolo 1 a
-- percentage granted as payment discount).
CREATE TABLE Tessere (
    IdTessera      VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTessera      VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoTessera  SMALLINT NOT NULL DEFAULT 0,
    PuntiXUnEuro   FLOAT NOT NULL DEFAULT 0,
    FlUsaValore    SMALLINT NOT NULL DEFAULT 0,
    DataInizio     DATETIME,
    DataFine       DATETIME,
    ValoreInc1     FLOAT NOT NULL DEFAULT 0,
    FlTipoInc1     SMALLINT NOT NULL DEFAULT 0,
    ValoreInc2     FLOAT NOT NULL DEFAULT 0,
    FlTipoInc2     SMALLINT NOT NULL DEFAULT 0,
    ValoreInc3     FLOAT NOT NULL DEFAULT 0,
    FlTipoInc3     SMALLINT NOT NULL DEFAULT 0,
    ValoreInc4     FLOAT NOT NULL DEFAULT 0,
    FlTipoInc4     SMALLINT NOT NULL DEFAULT 0,
    ValoreInc5     FLOAT NOT NULL DEFAULT 0,
    FlTipoInc5     SMALLINT NOT NULL DEFAULT 0,
    ValoreInc6     FLOAT NOT NULL DEFAULT 0,
    FlTipoInc6     SMALLINT NOT NULL DEFAULT 0,
    ValoreInc7     FLOAT NOT NULL DEFAULT 0,
    FlTipoInc7     SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE TessereArticoli (
    KTesseraArt    INTEGER NOT NULL PRIMARY KEY,
    IdTessera      VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProdotto     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio     DATETIME,
    DataFine       DATETIME,
    FlTipoBonus    SMALLINT NOT NULL DEFAULT 0,
    ScaglioneBonus FLOAT NOT NULL DEFAULT 0,
    ValoreBonus    FLOAT NOT NULL DEFAULT 0,
    FlBonusFisso   SMALLINT NOT NULL DEFAULT 0,
    FlTipoCalcolo  SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0,
    FlStatoTrf     SMALLINT NOT NULL DEFAULT 0,
    kPostIN        INTEGER NOT NULL DEFAULT 0,
    kTrasferimento INTEGER NOT NULL DEFAULT 0,
    ImpMinVendita  FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX TessereArticoli_Tessera ON TessereArticoli (IdTessera, IdProdotto);

-- Vouchers and gift cards of the tills (FlTipo 0 to the bearer, 1 personal to IdCliente; valid while
-- DataValidita is later than the day; VenditaMin 0 without a minimum sale) and their uses.
CREATE TABLE VDVoucher (
    KVoucher        INTEGER NOT NULL PRIMARY KEY,
    BarcodeGiftCard VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipo          SMALLINT NOT NULL DEFAULT 0,
    IdCliente       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataEmissione   DATETIME,
    DataValidita    DATETIME,
    VenditaMin      FLOAT NOT NULL DEFAULT 0,
    Valore          FLOAT NOT NULL DEFAULT 0,
    DsVoucher       VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE INDEX VDVoucher_GiftCard ON VDVoucher (BarcodeGiftCard);
CREATE TABLE VDVoucherUtil (
    KVoucherUtil  INTEGER NOT NULL PRIMARY KEY,
    KVoucher      INTEGER NOT NULL DEFAULT 0,
    KVenditaDettT INTEGER NOT NULL DEFAULT 0,
    DataUtilizzo  DATETIME,
    Valore        FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX VDVoucherUtil_Voucher ON VDVoucherUtil (KVoucher);

-- The rows of a retail sale.
CREATE TABLE VenditeDettR (
    KVenditaDettR  INTEGER NOT NULL PRIMARY KEY,
    KVenditaDettT  INTEGER NOT NULL DEFAULT 0,
    NumOrdine      INTEGER NOT NULL DEFAULT 0,
    TipoRigo       SMALLINT NOT NULL DEFAULT 0,
    IdProdotto     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino    INTEGER NOT NULL DEFAULT 0,
    Descrizione    VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    DsCodProdotto  VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUM           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConvProd   FLOAT NOT NULL DEFAULT 1,
    IdIva          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoRicavo   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto        VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR       VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdListino      VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente1      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente2      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgenteAddetto VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione1   FLOAT NOT NULL DEFAULT 0,
    Provvigione2   FLOAT NOT NULL DEFAULT 0,
    ProvvigioneAddetto FLOAT NOT NULL DEFAULT 0,
    Quantita       FLOAT NOT NULL DEFAULT 0,
    Prezzo         FLOAT NOT NULL DEFAULT 0,
    Sconto1        FLOAT NOT NULL DEFAULT 0,
    Sconto2        FLOAT NOT NULL DEFAULT 0,
    Sconto3        FLOAT NOT NULL DEFAULT 0,
    Sconto4        FLOAT NOT NULL DEFAULT 0,
    Sconto5        FLOAT NOT NULL DEFAULT 0,
    ImportoLordo   FLOAT NOT NULL DEFAULT 0,
    ImportoNetto   FLOAT NOT NULL DEFAULT 0,
    ImportoNN      FLOAT NOT NULL DEFAULT 0,
    ControValoreL  FLOAT NOT NULL DEFAULT 0,
    ControValoreN  FLOAT NOT NULL DEFAULT 0,
    ControValoreNN FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX VenditeDettR_Testa ON VenditeDettR (KVenditaDettT, NumOrdine);

-- The causals of retail sales: the numbering series, prices VAT included (FlScorporo 1), the
-- accounting causal of the posting, the warehouse and stock causal the rows take.
CREATE TABLE CausaliVendita (
    IdCausale      VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale      VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    Serie          SMALLINT NOT NULL DEFAULT 1,
    FlScorporo     SMALLINT NOT NULL DEFAULT 0,
    IdMagazzino    INTEGER NOT NULL DEFAULT 0,
    IdCausaleMaga  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCausaleCont  VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    FlGenPartite   SMALLINT NOT NULL DEFAULT 0,
    FlIvaManodopera SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0
);

-- The tills of the point of sale with their operators, the departments and VAT codes of the fiscal
-- printer, promotions, the customers' cards, the prize catalogue and the till's devices.
CREATE TABLE VDCasse (
    IdCassa       INTEGER NOT NULL PRIMARY KEY,
    DsCassa       VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino   INTEGER NOT NULL DEFAULT 0,
    IdTipoDispositivo VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    Matricola     VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE VDOperatori (
    IdOperatore   INTEGER NOT NULL PRIMARY KEY,
    DsOperatore   VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCassa       INTEGER NOT NULL DEFAULT 0,
    IdAgenteAddetto VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE RepartiVendita (
    IdReparto     VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsReparto     VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    NumReparto    INTEGER NOT NULL DEFAULT 0,
    IdIva         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE CodiciIvaCassa (
    IdIva         VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    CodiceCassa   VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE PromozioniT (
    IdPromozione  VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsPromozione  VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio    DATETIME,
    DataFine      DATETIME,
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE TessereClienti (
    IdTesseraCliente VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY,
    IdTessera     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdClienteTp   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'CL',
    IdCliente     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    TotTesseraP   FLOAT NOT NULL DEFAULT 0,
    TotTesseraV   FLOAT NOT NULL DEFAULT 0,
    DataEmissione DATETIME,
    FlUtilizzo    SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE CatalogoPremiT (
    IdCatalogo    VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCatalogo    VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTessera     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio    DATETIME,
    DataFine      DATETIME
);
CREATE TABLE TipiDispositivi (
    IdTipoDispositivo VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoDispositivo VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT ''
);

-- The rounding of a retail sale's total from a start date on: FlTipoArrot -1 down, 0 nearest, 1 up,
-- to a multiple ValoreArrot (0: only to the currency's decimals).
CREATE TABLE VDCfgArrTotVendita (
    DataInizio     DATETIME NOT NULL PRIMARY KEY,
    FlTipoArrot    SMALLINT NOT NULL DEFAULT 0,
    ValoreArrot    FLOAT NOT NULL DEFAULT 0,
    FlStatoTrf     SMALLINT NOT NULL DEFAULT 0,
    kPostIN        INTEGER NOT NULL DEFAULT 0,
    kTrasferimento INTEGER NOT NULL DEFAULT 0
);

-- The sales users of customer orders: who approves (FlApprovazione) orders from which amount
-- (ImportoMin), and whose orders a responsible (IdResponsabile) approves. FlUtilizzo 0: in use.
CREATE TABLE OrdiniCliAddetti (
    IdUtente       INTEGER NOT NULL PRIMARY KEY,
    IdResponsabile INTEGER NOT NULL DEFAULT 0,
    FlApprovazione SMALLINT NOT NULL DEFAULT 0,
    ImportoMin     DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0
);

-- The causals of packing lists (their numbering series, out of use when FlUtilizzo is not 0);
-- FlImpegnatoDoc 1: the packing list's rows keep the goods
-- committed until the document that takes them.
CREATE TABLE CausaliPacking (
    IdCausale      VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale      VARCHAR(40) COLLATE NOCASE,
    Serie          SMALLINT NOT NULL DEFAULT 1,
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0,
    FlImpegnatoDoc SMALLINT NOT NULL DEFAULT 0
);

-- The sales force: the agents' mobile devices (PrefissoNuoviClienti: the code prefix of customers
-- created on the device), the agents with their vehicle, cash account and collections causal, the
-- vehicles and their warehouses, the document causal of an agent per document type.
CREATE TABLE FVDispositivi (
    IdDispositivo        VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsDispositivo        VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente             VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PrefissoNuoviClienti VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE FVAgenti (
    IdAgente        VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    IdAutomezzo     VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoIncassi  VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCausaleRegInc VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE FVAutomezzi (
    IdAutomezzo VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsAutomezzo VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE FVAgentiCausali (
    IdAgente        VARCHAR(3) COLLATE NOCASE NOT NULL,
    FlTipoDocumento SMALLINT NOT NULL,
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdAgente, FlTipoDocumento)
);

-- The sales-force data of a customer (IdDestinazione 0) or of one of its destinations; IdUG is the
-- device's own identifier of the customer, through which the device's documents find it.
CREATE TABLE FVClienti (
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdDestinazione  INTEGER NOT NULL DEFAULT 0,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoStampaDoc VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT '',
    FlContoCessioni SMALLINT NOT NULL DEFAULT 0,
    FlVariaPrezzi   SMALLINT NOT NULL DEFAULT 0,
    FlVariaSconti   SMALLINT NOT NULL DEFAULT 0,
    FlDocAbituale   SMALLINT NOT NULL DEFAULT 0,
    OraVisita01Da   INTEGER NOT NULL DEFAULT 0,
    OraVisita01A    INTEGER NOT NULL DEFAULT 0,
    OraVisita02Da   INTEGER NOT NULL DEFAULT 0,
    OraVisita02A    INTEGER NOT NULL DEFAULT 0,
    FlChiusura      VARCHAR(7) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStLotti       SMALLINT NOT NULL DEFAULT 0,
    IdUG            VARCHAR(36) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdConto, IdDestinazione)
);
-- The device numbers of the documents and movements generated from a device.
CREATE TABLE FVDocumentiElab (
    IdDispositivo   VARCHAR(3) COLLATE NOCASE NOT NULL,
    FlTipoDocumento INTEGER NOT NULL,
    Anno            INTEGER NOT NULL,
    Serie           INTEGER NOT NULL,
    Numero          INTEGER NOT NULL,
    PRIMARY KEY (IdDispositivo, FlTipoDocumento, Anno, Serie, Numero)
);

-- What the devices staged for the import, one row set per device (IdDispositivo), filled by the
-- transfer from the devices and emptied by the import as it goes: the values are the device's, so
-- every column but the device code may be null.
CREATE TABLE FVTMPClienti (
    IdDispositivo   VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdContoTp       VARCHAR(2) COLLATE NOCASE,
    IdConto         VARCHAR(8) COLLATE NOCASE,
    IdDestinazione  INTEGER,
    RagioneSociale  VARCHAR(50) COLLATE NOCASE,
    DatiAggiuntivi  VARCHAR(50) COLLATE NOCASE,
    Indirizzo       VARCHAR(50) COLLATE NOCASE,
    Indirizzo2      VARCHAR(50) COLLATE NOCASE,
    IdCap           VARCHAR(10) COLLATE NOCASE,
    Localita        VARCHAR(50) COLLATE NOCASE,
    IdProvincia     VARCHAR(2) COLLATE NOCASE,
    IdNazione       VARCHAR(3) COLLATE NOCASE,
    IdIso           VARCHAR(2) COLLATE NOCASE,
    PartitaIVA      VARCHAR(30) COLLATE NOCASE,
    CodiceFiscale   VARCHAR(16) COLLATE NOCASE,
    IdStato         INTEGER,
    Telefono1       VARCHAR(25) COLLATE NOCASE,
    Telefono2       VARCHAR(25) COLLATE NOCASE,
    TelCellulare    VARCHAR(25) COLLATE NOCASE,
    TelFax          VARCHAR(25) COLLATE NOCASE,
    EMail           VARCHAR(50) COLLATE NOCASE,
    Referente       VARCHAR(50) COLLATE NOCASE,
    IdLingua        INTEGER,
    IdPagamento     VARCHAR(3) COLLATE NOCASE,
    IdDivisa        VARCHAR(3) COLLATE NOCASE,
    IdZona          VARCHAR(3) COLLATE NOCASE,
    IdListino       VARCHAR(3) COLLATE NOCASE,
    FlStPrezzoBolla SMALLINT,
    FlStProdotto    SMALLINT,
    IdEsenzione     VARCHAR(3) COLLATE NOCASE,
    Sconto1         FLOAT,
    Sconto2         FLOAT,
    Sconto3         FLOAT,
    Sconto4         FLOAT,
    Sconto5         FLOAT,
    ScontoRigo1     FLOAT,
    ScontoRigo2     FLOAT,
    ScontoRigo3     FLOAT,
    ScontoRigo4     FLOAT,
    ScontoRigo5     FLOAT,
    Note01          TEXT,
    FlTipoDocumento SMALLINT,
    IdCausale       VARCHAR(3) COLLATE NOCASE,
    FlTipoStampaDoc VARCHAR(1) COLLATE NOCASE,
    FlContoCessioni SMALLINT,
    FlVariaPrezzi   SMALLINT,
    FlVariaSconti   SMALLINT,
    OraVisita01Da   INTEGER,
    OraVisita01A    INTEGER,
    OraVisita02Da   INTEGER,
    OraVisita02A    INTEGER,
    FlChiusura      VARCHAR(7) COLLATE NOCASE,
    FlStLotti       SMALLINT,
    IdUG            VARCHAR(36) COLLATE NOCASE
);
-- The import reads a device's rows and deletes them one by one by their code.
CREATE INDEX FVTMPClienti_Dispositivo ON FVTMPClienti (IdDispositivo, IdConto);
CREATE TABLE FVTMPDocumentiT (
    IdDispositivo      VARCHAR(3) COLLATE NOCASE NOT NULL,
    KDocumentoT        INTEGER NOT NULL,
    FlTipoDocumento    INTEGER,
    Anno               VARCHAR(4) COLLATE NOCASE,
    Serie              VARCHAR(3) COLLATE NOCASE,
    Numero             VARCHAR(10) COLLATE NOCASE,
    DataDocumento      DATETIME,
    IdCausale          VARCHAR(3) COLLATE NOCASE,
    IdCliente          VARCHAR(36) COLLATE NOCASE,
    IdClienteTp        VARCHAR(2) COLLATE NOCASE,
    IdClienteFatt      VARCHAR(36) COLLATE NOCASE,
    IdDestinazione     VARCHAR(36) COLLATE NOCASE,
    FlTipoDest         SMALLINT,
    ConsegnaMerce      VARCHAR(255) COLLATE NOCASE,
    IdDivisa           VARCHAR(3) COLLATE NOCASE,
    IdPagamento        VARCHAR(3) COLLATE NOCASE,
    ScontoPagamento    FLOAT,
    IdEsenzione        VARCHAR(3) COLLATE NOCASE,
    Sconto1            FLOAT,
    Sconto2            FLOAT,
    Sconto3            FLOAT,
    Sconto4            FLOAT,
    Sconto5            FLOAT,
    DataConsegna       DATETIME,
    Note               TEXT,
    SpeseTrasporto     FLOAT,
    SpeseImballo       FLOAT,
    SpeseVarie         FLOAT,
    SpeseIncasso       FLOAT,
    Acconto            FLOAT,
    NumDocAcconto      VARCHAR(20) COLLATE NOCASE,
    TotImponibile      FLOAT,
    TotIva             FLOAT,
    TotDocumento       FLOAT,
    IdUGCN             VARCHAR(36) COLLATE NOCASE,
    Targa              VARCHAR(10) COLLATE NOCASE,
    IdMagazzino        INTEGER,
    TargaOrigine       VARCHAR(10) COLLATE NOCASE,
    IdMagazzinoOrigine INTEGER,
    DataTrasporto      DATETIME,
    OraTrasporto       VARCHAR(5) COLLATE NOCASE,
    PRIMARY KEY (IdDispositivo, KDocumentoT)
);
CREATE TABLE FVTMPDocumentiR (
    IdDispositivo VARCHAR(3) COLLATE NOCASE NOT NULL,
    KDocumentoR   INTEGER NOT NULL,
    KDocumentoT   INTEGER NOT NULL,
    NumRiga       INTEGER,
    TipoRigo      INTEGER,
    IdProdotto    VARCHAR(22) COLLATE NOCASE,
    Descrizione   VARCHAR(255) COLLATE NOCASE,
    IdUm          VARCHAR(3) COLLATE NOCASE,
    Quantita      FLOAT,
    Prezzo        FLOAT,
    Sconto1       FLOAT,
    Sconto2       FLOAT,
    Sconto3       FLOAT,
    Sconto4       FLOAT,
    Sconto5       FLOAT,
    ImportoNN     FLOAT,
    ImportoNetto  FLOAT,
    IdIva         VARCHAR(3) COLLATE NOCASE,
    DataConsegna  DATETIME,
    Note01        TEXT,
    IdVariante    VARCHAR(20) COLLATE NOCASE,
    QuantitaDoc   FLOAT,
    PRIMARY KEY (IdDispositivo, KDocumentoR)
);
CREATE TABLE FVTMPDocumentiD (
    IdDispositivo VARCHAR(3) COLLATE NOCASE NOT NULL,
    KDocumentoD   INTEGER NOT NULL,
    KDocumentoR   INTEGER NOT NULL,
    IdLotto       VARCHAR(20) COLLATE NOCASE,
    Quantita      FLOAT,
    QuantitaDoc   FLOAT,
    PRIMARY KEY (IdDispositivo, KDocumentoD)
);
-- A document's rows and a row's details are read and deleted by their parent's key.
CREATE INDEX FVTMPDocumentiR_Testa ON FVTMPDocumentiR (IdDispositivo, KDocumentoT);
CREATE INDEX FVTMPDocumentiD_Rigo ON FVTMPDocumentiD (IdDispositivo, KDocumentoR);
CREATE TABLE FVTMPIncassi (
    IdDispositivo   VARCHAR(3) COLLATE NOCASE NOT NULL,
    KIncasso        INTEGER NOT NULL,
    KIncassoDoc     INTEGER,
    FlTipoOrigine   SMALLINT,
    KRigo           INTEGER,
    DataDocumento   DATETIME,
    DataScadenza    DATETIME,
    ImportoIncasso  FLOAT,
    IdTipoMovimento VARCHAR(2) COLLATE NOCASE,
    PRIMARY KEY (IdDispositivo, KIncasso)
);
CREATE TABLE FVTMPIncassiDoc (
    IdDispositivo  VARCHAR(3) COLLATE NOCASE NOT NULL,
    KIncassoDoc    INTEGER NOT NULL,
    IdConto        VARCHAR(8) COLLATE NOCASE,
    NumDocIncasso  VARCHAR(20) COLLATE NOCASE,
    DataIncasso    DATETIME,
    ImportoAssegno FLOAT,
    Note           TEXT,
    PRIMARY KEY (IdDispositivo, KIncassoDoc)
);

-- The history of a purchase request line and its event types.
CREATE TABLE RDACronologia (
    KCronologia        INTEGER NOT NULL PRIMARY KEY,
    KRDAR              INTEGER NOT NULL DEFAULT 0,
    KRDAT              INTEGER NOT NULL DEFAULT 0,
    DataOperazione     DATETIME,
    OraOperazione      FLOAT NOT NULL DEFAULT 0,
    IdUtenteOperazione INTEGER NOT NULL DEFAULT 0,
    FlTipoMovCrono     SMALLINT NOT NULL DEFAULT 0,
    DsOperazione       VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    NoteOperazione     TEXT
);

CREATE TABLE RDATipiCronologia (
    FlTipoMovCrono   SMALLINT NOT NULL PRIMARY KEY,
    DsTipoMovCrono   VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    NoteTipoMovCrono TEXT
);

-- The purchasing office's users to whom request lines are assigned.
CREATE TABLE RDAUtentiAcq (
    IdUtente INTEGER NOT NULL PRIMARY KEY,
    DsUtente VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT ''
);

-- The measures of a document line, matched by the search of requested quantities.
CREATE TABLE MisureDocumenti (
    FlTipoDocumento SMALLINT NOT NULL,
    KTestaDoc       INTEGER NOT NULL,
    KRigoDoc        INTEGER NOT NULL,
    FlUmPSpecifico  SMALLINT NOT NULL DEFAULT 0,
    PesoSpecifico   DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlUmMisure      SMALLINT NOT NULL DEFAULT 0,
    Larghezza       DOUBLE PRECISION NOT NULL DEFAULT 0,
    Lunghezza       DOUBLE PRECISION NOT NULL DEFAULT 0,
    Altezza         DOUBLE PRECISION NOT NULL DEFAULT 0,
    Diametro        DOUBLE PRECISION NOT NULL DEFAULT 0,
    Spessore        DOUBLE PRECISION NOT NULL DEFAULT 0,
    ChiaveEsagonale DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (FlTipoDocumento, KTestaDoc, KRigoDoc)
);

-- The production orders a request line (or one of its details) is for.
CREATE TABLE RDADettComPrd (
    KRDAR       INTEGER NOT NULL,
    KDettQta    INTEGER NOT NULL DEFAULT 0,
    RifCommProd VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita    DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (KRDAR, KDettQta, RifCommProd)
);
