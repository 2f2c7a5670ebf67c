-- The registry tables the customer and supplier rules read, with the demo's rows. Loaded after the
-- accounts (clienti.sql) and the company's own tables (ditta.sql).

-- Nations carry their ISO code, currency and language for the nation rule of the account forms.
UPDATE Nazioni SET IdIso = COALESCE(CodiceISO, '');
UPDATE Nazioni SET IdDivisa = 'EUR' WHERE FlCEE = 1;
UPDATE Nazioni SET IdLingua = 1 WHERE IdNazione IN ('IT', 'SM');
UPDATE Nazioni SET IdLingua = 2 WHERE IdNazione IN ('FR');
UPDATE Nazioni SET IdLingua = 3 WHERE IdNazione IN ('DE', 'AT');
INSERT INTO Nazioni (IdNazione, Descrizione, CodiceISO, FlCEE, IdIso, IdDivisa, IdLingua)
VALUES ('USA', 'Stati Uniti', 'US', 0, 'US', 'USD', 4);
-- The accounts speak the language the nation rule gives an account made in its form: Italian for the
-- Italian ones, by nation for the others; a language already chosen stays.
UPDATE Clienti SET IdLingua = COALESCE((SELECT N.IdLingua FROM Nazioni N WHERE N.IdNazione = Clienti.IdNazione), 0)
WHERE IdLingua = 0;
UPDATE Fornitori SET IdLingua = COALESCE((SELECT N.IdLingua FROM Nazioni N WHERE N.IdNazione = Fornitori.IdNazione), 0)
WHERE IdLingua = 0;
UPDATE ClientiProvv SET IdLingua = COALESCE((SELECT N.IdLingua FROM Nazioni N WHERE N.IdNazione = ClientiProvv.IdNazione), 0)
WHERE IdLingua = 0;
UPDATE FornitoriProvv SET IdLingua = COALESCE((SELECT N.IdLingua FROM Nazioni N WHERE N.IdNazione = FornitoriProvv.IdNazione), 0)
WHERE IdLingua = 0;

-- General-ledger masters: kinds 1-4 customers, 5-8 suppliers; one of each for new accounts.
CREATE TABLE Mastri (
    IdMastro        VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsMastro        VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoMastro    SMALLINT NOT NULL DEFAULT 0,
    FlClasseMastro  SMALLINT NOT NULL DEFAULT 0,
    IdContoCEEDare  VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCEEAvere VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo      SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO Mastri VALUES
('0100', 'Immobilizzazioni', 0, 1, 'CEE0100', 'CEE0100', 0),
('0200', 'Clienti', 1, 1, 'CEE0200', 'CEE0201', 0),
('0400', 'Fornitori', 5, 2, 'CEE0400', 'CEE0401', 0);

-- Postal codes (the accounts' script makes the table): every town of the demo accounts, and one code
-- shared by two towns.
INSERT OR IGNORE INTO Cap (IdCap, Localita, IdProvincia)
SELECT IdCap, MIN(Localita), MIN(IdProvincia) FROM Clienti WHERE IdCap <> '' GROUP BY IdCap;
INSERT OR IGNORE INTO Cap (IdCap, Localita, IdProvincia) VALUES
('31030', 'Arcade', 'TV'), ('31030', 'Breda di Piave', 'TV');

CREATE TABLE Lingue (
    IdLingua   SMALLINT NOT NULL PRIMARY KEY,
    DsLingua   VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO Lingue VALUES (1, 'Italiano', 0), (2, 'Francese', 0), (3, 'Tedesco', 0), (4, 'Inglese', 0);

CREATE TABLE Banche (
    IdBanca    INTEGER NOT NULL PRIMARY KEY,
    DsBanca    VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    ABI        VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO Banche VALUES (1, 'Banca Demo del Nord', '03069', 0), (2, 'Cassa Rurale Demo', '08327', 0);

CREATE TABLE Agenzie (
    IdBanca    INTEGER NOT NULL,
    IdAgenzia  INTEGER NOT NULL,
    DsAgenzia  VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    CAB        VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdBanca, IdAgenzia)
);
INSERT INTO Agenzie VALUES (1, 1, 'Sede di Milano', '01600', 0), (1, 2, 'Filiale di Verona', '11701', 0),
(2, 1, 'Sede di Trento', '01801', 0);

CREATE TABLE Zone (
    IdZona     VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsZona     VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO Zone VALUES ('NO', 'Nord Ovest', 0), ('NE', 'Nord Est', 0), ('CE', 'Centro', 0), ('SU', 'Sud e isole', 0);

CREATE TABLE ZoneConsegna (
    IdZonaConsegna VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsZonaConsegna VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO ZoneConsegna VALUES ('G1', 'Giro del lunedì', 0), ('G2', 'Giro del giovedì', 0);

CREATE TABLE Spedizionieri (
    IdSpedizione VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsSpedizione VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo   SMALLINT NOT NULL DEFAULT 0,
    -- The carrier's operator kind: 1 the post office; its tariffs are those of that kind.
    FlPosta      SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO Spedizionieri (IdSpedizione, DsSpedizione, FlUtilizzo) VALUES ('BRT', 'Corriere Espresso Demo', 0),
('MIT', 'Mittente', 0), ('DES', 'Destinatario', 0);

CREATE TABLE Porti (
    IdPorto    VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsPorto    VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO Porti VALUES ('FR', 'Franco', 0), ('AS', 'Assegnato', 0);

CREATE TABLE TipiTrasporto (
    IdTipoTrasporto SMALLINT NOT NULL PRIMARY KEY,
    DsTipoTrasporto VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo      SMALLINT NOT NULL DEFAULT 0,
    -- 1: the goods leave with a carrier, and the delivery note gets a courier movement.
    FlSpedizione    SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO TipiTrasporto (IdTipoTrasporto, DsTipoTrasporto, FlUtilizzo) VALUES (1, 'Strada', 0), (2, 'Ferrovia', 0),
(3, 'Mare', 0);

CREATE TABLE GruppiSocieta (
    IdGruppo   VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsGruppo   VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO GruppiSocieta VALUES ('GR1', 'Gruppo Demo Holding', 0);

-- Price lists (the accounts' script makes the table): "V" sales, "A" purchases.
INSERT OR IGNORE INTO TipiListino VALUES ('L1', 'Listino vendita base', 'V', 0), ('L2', 'Listino vendita rivenditori', 'V', 0),
('A1', 'Listino acquisto', 'A', 0);

CREATE TABLE AliquoteIVA (
    IdIva      VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsIva      VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Aliquota   DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdIvaOmaggioImp    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIvaOmaggioImpIva VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0,
    FlTipoEsportazione SMALLINT NOT NULL DEFAULT 0,
    IdTestoEsportazione INTEGER NOT NULL DEFAULT 0, -- the print text of the exemption's wording
    FlRiservatoOSS SMALLINT NOT NULL DEFAULT 0, -- 0 ordinary, 1 OSS, 2 IOSS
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
    PerCompetenza  SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('22', 'Aliquota ordinaria', 22), ('10', 'Aliquota ridotta', 10),
('N1', 'Non imponibile', 0);
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlTipoEsportazione) VALUES
('N8', 'Non imponibile art. 8 c.2 (lettera d''intento)', 0, 1), ('N41', 'Non imponibile art. 41', 0, 2);

CREATE TABLE Attivita (
    IdAttivita VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsAttivita VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO Attivita VALUES ('ING', 'Ingrosso', 0), ('DET', 'Dettaglio', 0), ('IND', 'Industria', 0),
('OLD', 'Attività dismessa', 1);

CREATE TABLE CodiciISO (
    IdIso      VARCHAR(2) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsIso      VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO CodiciISO (IdIso, DsIso) SELECT IdIso, Descrizione FROM Nazioni WHERE IdIso <> '';

-- The company's own bank accounts.
CREATE TABLE ContiCorrenti (
    IdContoCC  VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsContoCC  VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdBanca    INTEGER NOT NULL DEFAULT 0,
    IdAgenzia  INTEGER NOT NULL DEFAULT 0,
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO ContiCorrenti VALUES ('CC01', 'Conto ordinario', 1, 1, 0);

-- The demo customers under the customers' master, a few with zone, activity and bank filled.
UPDATE Clienti SET IdMastro = '0200', FlTipoConto = 1, IdContoCEEDare = 'CEE0200', IdContoCEEAvere = 'CEE0201'
WHERE IdMastro = '';
UPDATE Clienti SET IdZona = 'NE', IdAttivita = 'ING', IdLingua = 1, IdBanca = 1, IdAgenzia = 2, IdPorto = 'FR',
IdSpedizione1 = 'BRT', IdTipoTrasporto = 1, IdListino = 'L1', IdZonaConsegna = 'G1'
WHERE IdConto IN ('00000001', '00000003', '00000004');

-- Settings the customer form reads: numbered codes, management balances, variants.
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlTipoCodifica=1' || char(13) || char(10) ||
'FlTipoCodificaCC=2' WHERE Modulo = 'BBAS' AND NumConfig = '01';
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'IdMastroCli=' || char(13) || char(10) ||
'IdMastroFor=' || char(13) || char(10) || 'FlRaggFattura=1' WHERE Modulo = 'BBAS' AND NumConfig = '02';
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
('BBAS', '04', 'NumCopieBolla=2
NumCopieOrdCli=1
NumCopieFattura=2
NumCopiePacking=1
NumCopieOffCli=1
NumCopieOrdFor=1
NumCopieOffFor=1'),
('SVVA', '01', 'FlGesVarianti=1');

-- The general ledger's accounts a supplier's purchases go to, and the CEE balance-sheet items.
CREATE TABLE IF NOT EXISTS Conti (
    IdConto         VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsConto         VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMastro        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoConto     SMALLINT NOT NULL DEFAULT 0,
    FlContAnalitica SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo      SMALLINT NOT NULL DEFAULT 0,
    IdContoTp       VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'SC',
    IdStato         SMALLINT NOT NULL DEFAULT 0,
    DataObsoleto    DATETIME,
    IdContoAlter    VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT ''
);
INSERT OR IGNORE INTO Conti (IdConto, DsConto, IdMastro, FlTipoConto) VALUES
('0601001', 'Acquisti di merci', '0600', 5), ('0601002', 'Acquisti di materie prime', '0600', 5),
('0602001', 'Servizi di trasporto', '0600', 5), ('0699999', 'Acquisti (non più usato)', '0600', 5);
UPDATE Conti SET FlUtilizzo = 1 WHERE IdConto = '0699999';
CREATE TABLE IF NOT EXISTS ContiCEE (
    IdContoCEE VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsContoCEE VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT OR IGNORE INTO ContiCEE (IdContoCEE, DsContoCEE) VALUES ('CEE0100', 'B) Immobilizzazioni'),
('CEE0200', 'C.II.1) Crediti verso clienti'), ('CEE0201', 'C.II.1) Crediti verso clienti (avere)'),
('CEE0400', 'D.7) Debiti verso fornitori (dare)'), ('CEE0401', 'D.7) Debiti verso fornitori');
INSERT OR IGNORE INTO ContiCorrenti VALUES ('CC02', 'Conto anticipi fatture', 2, 1, 0);

-- The demo suppliers under the suppliers' master, purchases to a ledger account; some pay by bank
-- transfer to their account, through the bank and agency that transfer goes through.
UPDATE Fornitori SET IdMastro = '0400', FlTipoConto = 2, IdContoCEEDare = 'CEE0400', IdContoCEEAvere = 'CEE0401',
IdContropartita = '0601001' WHERE IdMastro = '';
UPDATE Fornitori SET IdContropartita = '0601002', IdZona = 'NE', IdAttivita = 'IND', IdLingua = 1, IdPorto = 'AS',
IdSpedizione1 = 'MIT', IdTipoTrasporto = 1, IdListino = 'A1', IdContoPresent = 'CC01', IdStatoIBAN = 'IT',
CkDgtIBAN = '60', CCFornitoreCIN = 'X', CCFornitore = '000000123456', IdBanca = 1, IdAgenzia = 1
WHERE IdConto IN ('00000001', '00000002', '00000003');
UPDATE Fornitori SET IdContropartita = '0602001', IdStatoIBAN = 'IT', CkDgtIBAN = '02', CCFornitoreCIN = 'L',
CCFornitore = '000000654321', IdBanca = 2, IdAgenzia = 1 WHERE IdConto = '00000006';
UPDATE Fornitori SET IdStatoIBAN = 'IT' WHERE IdNazione = 'IT' AND IdStatoIBAN = '';

-- The suppliers' counter goes on past the highest demo code.
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'Fornitori_CP', MAX(CAST(IdConto AS INTEGER)) FROM Fornitori;

-- The customers' counter goes on past the highest demo code.
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'Clienti_CP', MAX(CAST(IdConto AS INTEGER)) FROM Clienti;

-- Price lists, discounts and contracts of the customers.
CREATE TABLE CategorieVen (
    IdCategoriaP VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCategoriaP VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo   SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO CategorieVen VALUES ('ARR', 'Arredo', 0), ('ELE', 'Elettronica', 0);

CREATE TABLE ListiniCF (
    IdContoTp    VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto      VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdProdotto   VARCHAR(22) COLLATE NOCASE NOT NULL,
    DataValidita DATETIME NOT NULL,
    DataFine     DATETIME,
    IdDivisa     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    Prezzo       DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdUm         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdContoTp, IdConto, IdProdotto, DataValidita)
);
INSERT INTO ListiniCF (IdContoTp, IdConto, IdProdotto, DataValidita, DataFine, Prezzo, Sconto1) VALUES
('CL', '00000001', 'ART001', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 12.5, 5),
('CL', '00000001', 'ART002', '2025-01-01 00:00:00', '2026-12-31 00:00:00', 48.9, 0);

CREATE TABLE ScontiCM (
    IdContoTp    VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto      VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdCategoriaP VARCHAR(3) COLLATE NOCASE NOT NULL,
    DataV        DATETIME NOT NULL,
    DataFine     DATETIME,
    Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdAttivita   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdContoTp, IdConto, IdCategoriaP, DataV)
);
INSERT INTO ScontiCM (IdContoTp, IdConto, IdCategoriaP, DataV, DataFine, Sconto1, Sconto2) VALUES
('CL', '00000001', 'ARR', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 10, 2);

CREATE TABLE ScontiSI (
    IdContoTp   VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto     VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdDivisa    VARCHAR(3) COLLATE NOCASE NOT NULL,
    DataV       DATETIME NOT NULL,
    DataFine    DATETIME,
    ScaglioneDa DOUBLE PRECISION NOT NULL DEFAULT 0,
    ScaglioneA  DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdAttivita  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdContoTp, IdConto, IdDivisa, DataV, ScaglioneDa)
);
INSERT INTO ScontiSI (IdContoTp, IdConto, IdDivisa, DataV, DataFine, ScaglioneDa, ScaglioneA, Sconto1) VALUES
('CL', '00000001', 'EUR', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 0, 1000, 0),
('CL', '00000001', 'EUR', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 1000, 999999, 3);

CREATE TABLE ContrattiT (
    KContrattoT INTEGER NOT NULL PRIMARY KEY,
    IdContratto VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DsContratto VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    DataInizio  DATETIME NOT NULL,
    DataFine    DATETIME NOT NULL,
    FlQuantita  SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE ContrattiD (
    KContrattoD  INTEGER NOT NULL PRIMARY KEY,
    KContrattoT  INTEGER NOT NULL,
    IdProdotto   VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCategoriaP VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio   DATETIME,
    DataFine     DATETIME,
    Prezzo       DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Provvigione  DOUBLE PRECISION NOT NULL DEFAULT 0
);
CREATE TABLE ContrattiQ (
    KContrattoD INTEGER NOT NULL,
    QuantitaMin DOUBLE PRECISION NOT NULL DEFAULT 0,
    Quantita    DOUBLE PRECISION NOT NULL DEFAULT 0,
    Prezzo      DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Provvigione DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (KContrattoD, Quantita)
);
CREATE TABLE ContrattiR (
    KContrattoT INTEGER NOT NULL,
    IdContoTp   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdZona      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAttivita  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT ''
);
INSERT INTO ContrattiT VALUES (1, 'C2025-01', 'Contratto quadro arredo', 'EUR', '2025-01-01 00:00:00',
'2100-12-31 00:00:00', 1);
INSERT INTO ContrattiD (KContrattoD, KContrattoT, IdProdotto, IdCategoriaP, DataInizio, DataFine, Prezzo, Sconto1,
Provvigione) VALUES (1, 1, 'ART001', '', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 11.9, 2, 3),
(2, 1, '', 'ARR', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 0, 8, 2);
INSERT INTO ContrattiQ (KContrattoD, Quantita, Prezzo, Sconto1, Provvigione) VALUES (1, 100, 10.5, 4, 2.5);
INSERT INTO ContrattiR (KContrattoT, IdContoTp, IdConto) VALUES (1, 'CL', '00000001');

-- Accounting balances and VAT totals of some customers.
CREATE TABLE ContiSaldi (
    IdContoTp     VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto       VARCHAR(8) COLLATE NOCASE NOT NULL,
    Esercizio     INTEGER NOT NULL,
    DareApertura  DECIMAL(18,2) NOT NULL DEFAULT 0, AvereApertura DECIMAL(18,2) NOT NULL DEFAULT 0,
    DareCorrente  DECIMAL(18,2) NOT NULL DEFAULT 0, AvereCorrente DECIMAL(18,2) NOT NULL DEFAULT 0,
    SaldoCorrente DECIMAL(18,2) NOT NULL DEFAULT 0,
    DareChiusura  DECIMAL(18,2) NOT NULL DEFAULT 0, AvereChiusura DECIMAL(18,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (IdContoTp, IdConto, Esercizio)
);
INSERT INTO ContiSaldi (IdContoTp, IdConto, Esercizio, DareApertura, DareCorrente, AvereCorrente, SaldoCorrente)
SELECT 'CL', IdConto, Esercizio, 1200, 15400.5, 13100, 3500.5
FROM Clienti, ProtContabili WHERE IdConto IN ('00000001', '00000003') AND Esercizio <= CAST(strftime('%Y', 'now') AS INTEGER);

CREATE TABLE ProgrCliFor (
    IdContoTp     VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto       VARCHAR(8) COLLATE NOCASE NOT NULL,
    Anno          INTEGER NOT NULL,
    NumDocumenti  INTEGER NOT NULL DEFAULT 0,
    Imponibile    DECIMAL(18,2) NOT NULL DEFAULT 0, Iva DECIMAL(18,2) NOT NULL DEFAULT 0,
    Esenti        DECIMAL(18,2) NOT NULL DEFAULT 0, NonImponibile DECIMAL(18,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (IdContoTp, IdConto, Anno)
);
INSERT INTO ProgrCliFor VALUES ('CL', '00000001', 2025, 14, 12500, 2750, 0, 300),
('CL', '00000001', 2024, 11, 9800, 2156, 0, 0);

-- The accounts' own codes of articles (TipoCodice 0) and their barcodes (other kinds), several per
-- product; "MG" without an account holds the warehouse's barcodes; FlUtilizzo 1: out of use.
CREATE TABLE ArticoliCliFor (
    KArtCF         INTEGER NOT NULL PRIMARY KEY,
    IdContoTp      VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProdotto     VARCHAR(22) COLLATE NOCASE NOT NULL,
    DsCodProdotto  VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    DsProdottoCF   VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    TipoCodice     SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0,
    IdUmProdotto   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE INDEX ArticoliCliFor_Codice ON ArticoliCliFor (DsCodProdotto, IdContoTp, IdConto);
CREATE INDEX ArticoliCliFor_Prodotto ON ArticoliCliFor (IdProdotto);
CREATE INDEX ArticoliCliFor_Conto ON ArticoliCliFor (IdContoTp, IdConto);
INSERT INTO ArticoliCliFor (IdContoTp, IdConto, IdProdotto, DsCodProdotto, DsProdottoCF, TipoCodice) VALUES
('CL', '00000001', 'ART001', 'DA-1001', 'Sedia ufficio (cod. cliente)', 1);
CREATE TABLE Varianti (
    IdVariante VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsVariante VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO Varianti VALUES ('ROSSO', 'Colore rosso', 0), ('BLU', 'Colore blu', 0);
CREATE TABLE VariantiCliFor (
    IdContoTp    VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto      VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdVariante   VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdVarianteCF VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DsVarianteCF VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdContoTp, IdConto, IdVariante)
);
INSERT INTO VariantiCliFor VALUES ('CL', '00000001', 'ROSSO', 'R01', 'Rosso cliente');

-- The first demo supplier's purchase prices, category discount, contract and own article code.
INSERT INTO ListiniCF (IdContoTp, IdConto, IdProdotto, DataValidita, DataFine, Prezzo, Sconto1, Sconto2) VALUES
('FO', '00000001', 'ART001', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 7.8, 3, 2);
INSERT INTO ScontiCM (IdContoTp, IdConto, IdCategoriaP, DataV, DataFine, Sconto1) VALUES
('FO', '00000001', 'ARR', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 5);
INSERT INTO ContrattiT VALUES (2, 'A2025-01', 'Accordo acquisti sedute', 'EUR', '2025-01-01 00:00:00',
'2100-12-31 00:00:00', 0);
INSERT INTO ContrattiD (KContrattoD, KContrattoT, IdProdotto, IdCategoriaP, DataInizio, DataFine, Prezzo, Sconto1,
Provvigione) VALUES (3, 2, 'ART001', '', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 7.5, 1, 0);
INSERT INTO ContrattiR (KContrattoT, IdContoTp, IdConto) VALUES (2, 'FO', '00000001');
INSERT INTO ArticoliCliFor (IdContoTp, IdConto, IdProdotto, DsCodProdotto, DsProdottoCF, TipoCodice) VALUES
('FO', '00000001', 'ART001', 'MF-77', 'Sedia ufficio (cod. fornitore)', 1);

-- The provisional suppliers under the suppliers' master, as the form wants it before a save; the
-- first ones with their commercial and shipping codes and discounts filled.
UPDATE FornitoriProvv SET IdMastro = '0400', FlTipoConto = 2, IdContoCEEDare = 'CEE0400',
IdContoCEEAvere = 'CEE0401' WHERE IdMastro = '';
UPDATE FornitoriProvv SET IdZona = 'NE', IdAttivita = 'IND', IdLingua = 1, IdPorto = 'AS', IdSpedizione1 = 'MIT',
IdTipoTrasporto = 1, IdListino = 'A1', IdBanca = 1, IdAgenzia = 1, Sconto1 = 2, ScontoRigo1 = 3, IdContoPresent = 'CC01'
WHERE IdConto IN ('00000001', '00000002', '00000003');
