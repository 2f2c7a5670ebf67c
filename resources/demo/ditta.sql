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

-- Fiscal years: the demo's creation writes ten years from the current one.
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
    ProtStGiornale INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE TipiMovScadenze (
    IdTipoMovimento VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoMovimento VARCHAR(40) COLLATE NOCASE,
    FlScadenza      SMALLINT NOT NULL DEFAULT 0,
    FlTipoPagamento VARCHAR(2) COLLATE NOCASE
);
INSERT INTO TipiMovScadenze (IdTipoMovimento, DsTipoMovimento, FlScadenza, FlTipoPagamento) VALUES
    ('RB', 'Ricevuta bancaria', 1, 'RB'), ('RD', 'Rimessa diretta', 1, 'RD'),
    ('BB', 'Bonifico bancario', 1, 'BB'), ('CO', 'Contanti', 0, 'CO');

CREATE TABLE CausaliFattCli (
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale     VARCHAR(40) COLLATE NOCASE,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 1,
    SerieRegistro SMALLINT NOT NULL DEFAULT 1,
    FlRicFiscale  SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento, SerieRegistro, FlRicFiscale) VALUES
    ('FV', 'Fattura di vendita', 1, 1, 0), ('NC', 'Nota di credito', 3, 1, 0);

CREATE TABLE ProtIva (
    Anno            INTEGER NOT NULL,
    Serie           SMALLINT NOT NULL,
    DsSerie         VARCHAR(40) COLLATE NOCASE,
    NumUltFattura   INTEGER NOT NULL DEFAULT 0,
    NumUltFatturaCR INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (Anno, Serie)
);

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
PercBolloItalia=0
MinBolloItalia=77,47
PercBolloEstero=0
MinBolloEstero=0'),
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
UrlPagina=');
