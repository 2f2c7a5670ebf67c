-- What the company context reads of the demo company at start-up.
CREATE TABLE Versione (
    IdVersione  INTEGER NOT NULL PRIMARY KEY,
    VersionePGM INTEGER NOT NULL DEFAULT 0
);
INSERT INTO Versione (IdVersione, VersionePGM) VALUES (0, 50405);

CREATE TABLE Ditta (
    IdDitta               VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    RagioneSociale        VARCHAR(80) COLLATE NOCASE,
    DatiAggiuntivi        VARCHAR(80) COLLATE NOCASE,
    RagioneSocialeBollati VARCHAR(80) COLLATE NOCASE,
    DatiAggiuntiviBollati VARCHAR(80) COLLATE NOCASE,
    Indirizzo             VARCHAR(80) COLLATE NOCASE,
    Localita              VARCHAR(60) COLLATE NOCASE,
    PartitaIva            VARCHAR(16) COLLATE NOCASE
);
INSERT INTO Ditta (IdDitta, RagioneSociale, DatiAggiuntivi, Indirizzo, Localita, PartitaIva)
VALUES ('DEMO', 'Lirra Dimostrativa S.r.l.', 'Ditta di prova', 'Via dei Mille 12', 'Brescia', '01234567897');

CREATE TABLE FormatiCampo (
    IdFormato      SMALLINT NOT NULL PRIMARY KEY,
    NumDecimali    SMALLINT,
    FormatoEdit    VARCHAR(30) COLLATE NOCASE,
    FormatoDisplay VARCHAR(30) COLLATE NOCASE
);
INSERT INTO FormatiCampo (IdFormato, NumDecimali, FormatoEdit, FormatoDisplay) VALUES
    (1, 0, '', ''), (2, 2, '', ''), (3, 4, '', ''), (4, 2, '', ''), (5, 4, '', ''),
    (6, 6, '', ''), (7, 3, '', ''), (8, 3, '', ''), (9, 3, '', '');

CREATE TABLE PreferenzeUtenti (
    IdUtente      INTEGER NOT NULL PRIMARY KEY,
    IdMagazzino   VARCHAR(3) COLLATE NOCASE,
    IdDivisa      VARCHAR(3) COLLATE NOCASE,
    NumCopie      INTEGER,
    Sconto        FLOAT,
    DataRif       DATETIME,
    ZEVRowVersion INTEGER
);
INSERT INTO PreferenzeUtenti (IdUtente, IdMagazzino, IdDivisa, NumCopie, Sconto, DataRif)
VALUES (1, 'SED', 'EUR', 2, 0, NULL);

CREATE TABLE Divise (
    IdDivisa    VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsDivisa    VARCHAR(30) COLLATE NOCASE,
    SiglaDivisa VARCHAR(5) COLLATE NOCASE,
    FlMonetaUE  SMALLINT NOT NULL DEFAULT 0,
    CambioEuro  FLOAT NOT NULL DEFAULT 0,
    DecValore   SMALLINT NOT NULL DEFAULT 2,
    DecPrezzo   SMALLINT NOT NULL DEFAULT 2
);
INSERT INTO Divise (IdDivisa, DsDivisa, SiglaDivisa, FlMonetaUE, CambioEuro, DecValore, DecPrezzo) VALUES
    ('EUR', 'Euro', '€', 1, 1, 2, 4),
    ('LIT', 'Lire italiane', 'L.', 1, 1936.27, 0, 0);

-- Fiscal years: the demo's creation writes them from three years back to ten years ahead; Progressivo
-- is the year's journal-entry counter.
CREATE TABLE ProtContabili (
    Esercizio      INTEGER NOT NULL PRIMARY KEY,
    DataStGiornale DATETIME,
    DataInizio     DATETIME NOT NULL,
    DataFine       DATETIME NOT NULL,
    NumeroMesi     SMALLINT NOT NULL DEFAULT 12,
    EsercizioPrec  INTEGER NOT NULL DEFAULT 0,
    EsercizioSucc  INTEGER NOT NULL DEFAULT 0,
    FlChiusura     SMALLINT NOT NULL DEFAULT 0,
    FlApertura     SMALLINT NOT NULL DEFAULT 0,
    ProtStGiornale INTEGER NOT NULL DEFAULT 0,
    Progressivo    INTEGER NOT NULL DEFAULT 0
);

-- Bank receipts and bills bear the term's collection expenses.
INSERT INTO TipiMovScadenze (IdTipoMovimento, DsTipoMovimento, FlScadenza, FlTipoPagamento, FlSpeseIncasso) VALUES
    ('RB', 'Ricevuta bancaria', 1, 'RB', 1), ('RD', 'Rimessa diretta', 1, 'RD', 0),
    ('BB', 'Bonifico bancario', 1, 'BB', 0), ('CO', 'Contanti', 0, 'CO', 0),
    ('TR', 'Tratta', 1, 'TR', 1);

INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento, SerieRegistro, FlRicFiscale) VALUES
    ('FV', 'Fattura di vendita', 1, 1, 0), ('NC', 'Nota di credito', 3, 1, 0);

INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
    ('BBAS', '01', 'FlMonetaConto=1
EsercizioEuro=0
FlLingue=0
FlTipoMagazzini=0
FlTipoSconti=1
FlNumScontiT=2
FlNumScontiR=3
FlLivelliConto=3
FlScadVariabili=0
FlGesSaldiCliFor=1
FlConferma=1
FlBaseSconti=0
PercBolloItalia=12
MinBolloItalia=1,5
PercBolloEstero=12
MinBolloEstero=1'),
    ('BBAS', '02', 'IdDivisa=EUR
IdNazione=IT'),
    ('BBAS', '03', 'IdDivisaLire=LIT
IdDivisaEuro=EUR
IdNazioneDef=IT
IdContoCassa=0101
IdContoIvaVendite=0501
IdContoIvaAcquisti=0502'),
    ('BBAS', '07', 'MaxRecDoc=500
MaxRecZoom=1000
FlUsaRicercaEstesa=1'),
    ('BBAS', '12', 'AbilitaPagina=0
UrlPagina='),
    -- The company archives in the file store scripts/run serves on this computer (FlTipoApplicazione
    -- 3); a client started without the store starts all the same and says the archive does not answer.
    ('BARC', '01', 'FlTipoApplicazione=3
FlTipoBarcode=0'),
    ('BAFS', '01', 'NomeServer=127.0.0.1
Port=7331
FlCompressione=1
FlScanInPdf=1'),
    -- The stamp duty on invoices exempt from VAT and the amount from which it is due.
    ('SVEN', '01', 'ImpBolloEuro=2
MinimoBolloEuro=77,47');
-- The same duty by date, as the stamp-duty table keeps it.
INSERT INTO SpeseBolli (DataInizio, ImpBollo, MinimoBollo) VALUES ('2013-01-01 00:00:00', 2, 77.47);

-- Payment terms. "RB" splits 30/30/40 by its instalment rows, "RB3" in equal thirds, "RBIV" puts the
-- VAT on a first instalment of its own, "TR2" is paid by two bills, and "RB60" turns into a direct
-- remittance for invoices up to 100.00.
INSERT INTO Pagamenti (IdPagamento, DsPagamento, FlTipoScadenza, GiornoFisso, NumeroRate, Periodicita, Giorni1Scadenza,
    FlCivile, IdTipoMovimento, FlTrattamIva, SpeseIncasso, ValoreMinimo, IdPagamentoAlt) VALUES
    ('RD', 'Rimessa diretta', 0, 0, 1, 0, 0, 0, 'RD', 0, 0, 0, ''),
    ('RD30', 'Rimessa diretta 30 gg', 0, 0, 1, 0, 30, 0, 'RD', 0, 0, 0, ''),
    ('RB', 'Ricevuta bancaria 30-60-90 gg', 0, 0, 3, 30, 30, 0, 'RB', 0, 2.5, 0, ''),
    ('BB60', 'Bonifico 60 gg fine mese', 1, 0, 1, 0, 60, 0, 'BB', 0, 0, 0, ''),
    ('RB3', 'Ricevuta bancaria 3 rate uguali', 0, 0, 3, 30, 30, 0, 'RB', 0, 2.5, 0, ''),
    ('RBIV', 'Ricevuta bancaria IVA a vista', 0, 0, 3, 30, 0, 0, 'RB', 2, 2.5, 0, ''),
    ('TR2', 'Tratta 30-60 gg', 0, 0, 2, 30, 30, 0, 'TR', 0, 0, 0, ''),
    ('RB60', 'Ricevuta bancaria 60 gg', 0, 0, 1, 0, 60, 0, 'RB', 0, 2.5, 100, 'RD');
INSERT INTO PagamentiD (IdPagamento, NumeroRata, Decorrenza, IdTipoMovimento, Percentuale) VALUES
    ('RB', 1, 30, 'RB', 30), ('RB', 2, 30, 'RB', 30), ('RB', 3, 30, 'RB', 40),
    ('TR2', 1, 30, 'TR', 50), ('TR2', 2, 30, 'TR', 50);

CREATE TABLE PagamentiEscl (
    IdEsclusione VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY, TipoEscl01 SMALLINT NOT NULL DEFAULT 0, GiornoEscl01 SMALLINT NOT NULL DEFAULT 0, FlControlloScadenza01 SMALLINT NOT NULL DEFAULT 0, TipoEscl02 SMALLINT NOT NULL DEFAULT 0, GiornoEscl02 SMALLINT NOT NULL DEFAULT 0, FlControlloScadenza02 SMALLINT NOT NULL DEFAULT 0, TipoEscl03 SMALLINT NOT NULL DEFAULT 0, GiornoEscl03 SMALLINT NOT NULL DEFAULT 0, FlControlloScadenza03 SMALLINT NOT NULL DEFAULT 0, TipoEscl04 SMALLINT NOT NULL DEFAULT 0, GiornoEscl04 SMALLINT NOT NULL DEFAULT 0, FlControlloScadenza04 SMALLINT NOT NULL DEFAULT 0, TipoEscl05 SMALLINT NOT NULL DEFAULT 0, GiornoEscl05 SMALLINT NOT NULL DEFAULT 0, FlControlloScadenza05 SMALLINT NOT NULL DEFAULT 0, TipoEscl06 SMALLINT NOT NULL DEFAULT 0, GiornoEscl06 SMALLINT NOT NULL DEFAULT 0, FlControlloScadenza06 SMALLINT NOT NULL DEFAULT 0, TipoEscl07 SMALLINT NOT NULL DEFAULT 0, GiornoEscl07 SMALLINT NOT NULL DEFAULT 0, FlControlloScadenza07 SMALLINT NOT NULL DEFAULT 0, TipoEscl08 SMALLINT NOT NULL DEFAULT 0, GiornoEscl08 SMALLINT NOT NULL DEFAULT 0, FlControlloScadenza08 SMALLINT NOT NULL DEFAULT 0, TipoEscl09 SMALLINT NOT NULL DEFAULT 0, GiornoEscl09 SMALLINT NOT NULL DEFAULT 0, FlControlloScadenza09 SMALLINT NOT NULL DEFAULT 0, TipoEscl10 SMALLINT NOT NULL DEFAULT 0, GiornoEscl10 SMALLINT NOT NULL DEFAULT 0, FlControlloScadenza10 SMALLINT NOT NULL DEFAULT 0, TipoEscl11 SMALLINT NOT NULL DEFAULT 0, GiornoEscl11 SMALLINT NOT NULL DEFAULT 0, FlControlloScadenza11 SMALLINT NOT NULL DEFAULT 0, TipoEscl12 SMALLINT NOT NULL DEFAULT 0, GiornoEscl12 SMALLINT NOT NULL DEFAULT 0, FlControlloScadenza12 SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO PagamentiEscl (IdEsclusione, TipoEscl08, GiornoEscl08, TipoEscl12, GiornoEscl12)
VALUES ('AGDI', 1, 10, 1, 10);

-- The chart of accounts: the general accounts and every customer and supplier, with its place (the
-- document-delivery recipients are named from here).
CREATE TABLE PianoConti (
    IdContoTp          VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto            VARCHAR(10) COLLATE NOCASE NOT NULL,
    RagioneSociale     VARCHAR(80) COLLATE NOCASE,
    DatiAggiuntivi     VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Localita           VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    GiornoFissoPag     SMALLINT NOT NULL DEFAULT 0,
    GiornoEsclAgosto   SMALLINT NOT NULL DEFAULT 0,
    GiornoEsclDicembre SMALLINT NOT NULL DEFAULT 0,
    IdStato            SMALLINT NOT NULL DEFAULT 0,
    DataObsoleto       DATETIME,
    IdContoAlter       VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContropartita    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The kind of account (3 costs and 4 revenues start every year from nothing), whether it takes
    -- analytic entries, and its mail addresses.
    FlTipoConto        SMALLINT NOT NULL DEFAULT 0,
    FlContAnalitica    SMALLINT NOT NULL DEFAULT 0,
    EMail              VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    EMailPEC           VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    -- Where the account is, as the agents' commissions read it.
    IdNazione          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdZona             VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAttivita         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- The country and the codes an invoice to the account needs (a foreign account may lack both).
    IdISO              VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    PartitaIVA         VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    CodiceFiscale      VARCHAR(16) COLLATE NOCASE NOT NULL DEFAULT '',
    -- What an open item of the account takes: the presenting account, bank and agency of its bills,
    -- its agents and its payment.
    IdContoPresent     VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdBanca            INTEGER NOT NULL DEFAULT 0,
    IdAgenzia          INTEGER NOT NULL DEFAULT 0,
    IdAgente1          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente2          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdPagamento        VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdContoTp, IdConto)
);
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale) VALUES
    ('G', '0101', 'Cassa'), ('G', '0501', 'IVA su vendite'), ('G', '0502', 'IVA su acquisti');

-- Row types of the documents.
INSERT INTO TipiRigo VALUES (1, 'Prodotto'), (2, 'Descrizione'), (3, 'Spesa'), (4, 'Omaggio');

INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlEsportaFat, FlProdotto, FlQuantita, FlProvvigioni)
VALUES (1, 1, 0, 1, 1, 1, 1), (1, 2, 2, 0, 0, 0, 0), (1, 3, 0, 0, 0, 0, 0), (1, 4, 1, 0, 1, 1, 0);
