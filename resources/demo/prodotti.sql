-- Products on document rows: products in every state (active, obsolete with and without an
-- alternative, running out, under revision, a chain of revisions), a provisional product already
-- defined, the item codes and barcodes of the accounts, the in-store barcode kinds and a
-- supplier's own, the series of the causals, the fixed texts of the document names, the XML states
-- of invoices and orders with their recipients, the lot traceability register.

INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, FlStato, DataCreazione) VALUES
('PRD001', 'Cavo unipolare 1,5 mmq al metro', 'Cavo unipolare 1,5 mmq al metro', 0, datetime(date('now', 'localtime', '-200 days'))),
('PRD002', 'Interruttore magnetotermico 16 A', 'Interruttore magnetotermico 16 A', 1, datetime(date('now', 'localtime', '-400 days'))),
('PRD003', 'Interruttore magnetotermico 16 A serie Nova', 'Interruttore magnetotermico 16 A serie Nova', 0, datetime(date('now', 'localtime', '-60 days'))),
('PRD004', 'Lampada alogena 50 W', 'Lampada alogena 50 W', 1, datetime(date('now', 'localtime', '-500 days'))),
('PRD005', 'Plafoniera stagna 2x36 W', 'Plafoniera stagna 2x36 W', 2, datetime(date('now', 'localtime', '-300 days'))),
('PRD006', 'Quadro da parete 12 moduli', 'Quadro da parete 12 moduli', 3, datetime(date('now', 'localtime', '-100 days'))),
('PRD007', 'Pannello LED 60x60', 'Pannello LED 60x60', 0, datetime(date('now', 'localtime', '-700 days'))),
('PRD007-R1', 'Pannello LED 60x60 rev. 1', 'Pannello LED 60x60 rev. 1', 0, datetime(date('now', 'localtime', '-350 days'))),
('PRD007-R2', 'Pannello LED 60x60 rev. 2 (ritirata)', 'Pannello LED 60x60 rev. 2 (ritirata)', 1, datetime(date('now', 'localtime', '-90 days')));
-- Obsolete for a month, with its alternative; the halogen lamp only from two months ahead.
UPDATE Articoli SET DataCambioStato = datetime(date('now', 'localtime', '-30 days')), IdProdottoAlt = 'PRD003' WHERE IdProdotto = 'PRD002';
UPDATE Articoli SET DataCambioStato = datetime(date('now', 'localtime', '+60 days')) WHERE IdProdotto = 'PRD004';
UPDATE Articoli SET DataCambioStato = datetime(date('now', 'localtime', '-20 days')) WHERE IdProdotto = 'PRD007-R2';
UPDATE Articoli SET IdProdottoBase = 'PRD007', IndiceRevisione = 0 WHERE IdProdotto = 'PRD007';
UPDATE Articoli SET IdProdottoBase = 'PRD007', IndiceRevisione = 1 WHERE IdProdotto = 'PRD007-R1';
UPDATE Articoli SET IdProdottoBase = 'PRD007', IndiceRevisione = 2 WHERE IdProdotto = 'PRD007-R2';
-- An apparel product priced by its own sizes.
UPDATE Articoli SET FlTipoGestionePrezzo = 1 WHERE IdProdotto = 'ZC-SPLIT9';
UPDATE ArticoliProvv SET DataDefStato = datetime(date('now', 'localtime', '-5 days')) WHERE IdProdotto = 'PRV-LUB01';

-- Item codes (TipoCodice 0) and barcodes of customers, suppliers and the warehouse ("MG" without
-- an account); the obsolete product's barcodes out of use.
INSERT INTO ArticoliCliFor (IdContoTp, IdConto, IdProdotto, DsCodProdotto, DsProdottoCF, TipoCodice, FlUtilizzo, IdUmProdotto) VALUES
('CL', '00000001', 'PRD001', 'CAV-15-ROSSI', 'Cavo 1,5 (cod. cliente)', 0, 0, 'MT'),
('CL', '00000001', 'PRD003', 'MT16', 'Magnetotermico 16 A (cod. cliente)', 0, 0, 'PZ'),
('CL', '00000001', 'PRD002', 'MT16-OLD', 'Magnetotermico vecchia serie (cod. cliente)', 0, 1, 'PZ'),
('CL', '00000001', 'PRD001', '8012345000019', 'Cavo 1,5 (barcode cliente)', 1, 0, 'MT'),
('FO', '00000001', 'PRD001', 'FCU15', 'Cavo 1,5 (cod. fornitore)', 0, 0, 'MT'),
('FO', '00000001', 'PRD005', '8033333000052', 'Plafoniera (barcode fornitore)', 1, 0, 'PZ'),
('MG', '', 'PRD001', '8000000000011', 'Cavo 1,5', 1, 0, 'MT'),
('MG', '', 'PRD003', '8000000000035', 'Magnetotermico 16 A', 1, 0, 'PZ'),
('MG', '', 'PRD002', '8000000000028', 'Magnetotermico vecchia serie', 1, 1, 'PZ');

-- In-store barcodes: "21" + product (6) + quantity in thousandths (5); "22" + product (6) + price
-- with the value decimals (6); a supplier's own: his item code (5) and quantity (5).
CREATE TABLE TipiBarcode (
    IdTipoBarcode    SMALLINT NOT NULL PRIMARY KEY,
    DsTipoBarcode    VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    TipoCampo01 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo01 SMALLINT NOT NULL DEFAULT 0, LenCampo01 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo02 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo02 SMALLINT NOT NULL DEFAULT 0, LenCampo02 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo03 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo03 SMALLINT NOT NULL DEFAULT 0, LenCampo03 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo04 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo04 SMALLINT NOT NULL DEFAULT 0, LenCampo04 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo05 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo05 SMALLINT NOT NULL DEFAULT 0, LenCampo05 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo06 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo06 SMALLINT NOT NULL DEFAULT 0, LenCampo06 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo07 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo07 SMALLINT NOT NULL DEFAULT 0, LenCampo07 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo08 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo08 SMALLINT NOT NULL DEFAULT 0, LenCampo08 SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO TipiBarcode (IdTipoBarcode, DsTipoBarcode, TipoCampo01, PosizioneCampo01, LenCampo01, TipoCampo02,
PosizioneCampo02, LenCampo02) VALUES (1, 'Prodotto e quantità', 1, 3, 6, 7, 9, 5), (2, 'Prodotto e prezzo', 1, 3, 6, 8, 9, 6);
CREATE TABLE BPOSTipiBarcodeFor (
    IdFornitore VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    TipoCampo01 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo01 SMALLINT NOT NULL DEFAULT 0, LenCampo01 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo02 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo02 SMALLINT NOT NULL DEFAULT 0, LenCampo02 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo03 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo03 SMALLINT NOT NULL DEFAULT 0, LenCampo03 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo04 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo04 SMALLINT NOT NULL DEFAULT 0, LenCampo04 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo05 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo05 SMALLINT NOT NULL DEFAULT 0, LenCampo05 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo06 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo06 SMALLINT NOT NULL DEFAULT 0, LenCampo06 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo07 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo07 SMALLINT NOT NULL DEFAULT 0, LenCampo07 SMALLINT NOT NULL DEFAULT 0,
    TipoCampo08 SMALLINT NOT NULL DEFAULT 0, PosizioneCampo08 SMALLINT NOT NULL DEFAULT 0, LenCampo08 SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO BPOSTipiBarcodeFor (IdFornitore, TipoCampo01, PosizioneCampo01, LenCampo01, TipoCampo02, PosizioneCampo02,
LenCampo02) VALUES ('00000001', 3, 2, 5, 7, 7, 5);

-- The series of the causals: the register's series for invoices and self-invoices, the numbering
-- series for the others; a causal out of use does not count.
UPDATE CausaliBolleCli SET Serie = 2 WHERE IdCausale = 'DR';
UPDATE CausaliOrdCli SET Serie = 9 WHERE IdCausale = 'OW';
INSERT INTO CausaliOrdCli (IdCausale, DsCausale, FlTipoDocumento, Serie, FlUtilizzo) VALUES ('OX', 'Ordine vecchio listino', 0, 12, 1);
UPDATE CausaliBolleFor SET IdCausaleMaga = 'CAR' WHERE IdCausale = 'BF';
INSERT INTO CausaliPacking (IdCausale, DsCausale, Serie, FlUtilizzo) VALUES ('PL', 'Packing list', 1, 0);
CREATE TABLE CausaliPrevProd (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsCausale VARCHAR(40) COLLATE NOCASE,
    Serie SMALLINT NOT NULL DEFAULT 1, FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO CausaliPrevProd VALUES ('PP', 'Preventivo di produzione', 1, 0);
INSERT INTO CausaliVendita (IdCausale, DsCausale, Serie, FlUtilizzo) VALUES ('VB', 'Vendita al banco', 3, 0),
    ('VX', 'Vendita promozionale', 7, 1);
CREATE TABLE RDACausali (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsCausale VARCHAR(40) COLLATE NOCASE,
    Serie SMALLINT NOT NULL DEFAULT 1, FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO RDACausali VALUES ('RA', 'Richiesta di acquisto', 1, 0);
CREATE TABLE LPRCausali (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsCausale VARCHAR(40) COLLATE NOCASE,
    Serie SMALLINT NOT NULL DEFAULT 1, FlUtilizzo SMALLINT NOT NULL DEFAULT 0,
    -- 1: the lists of the causal reserve stock (LPRProgressivi).
    FlGesQtaPre SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE CLVCausaliBolle (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsCausale VARCHAR(40) COLLATE NOCASE,
    Serie SMALLINT NOT NULL DEFAULT 1, FlUtilizzo SMALLINT NOT NULL DEFAULT 0,
    IdCausaleMaga VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT ''
);
INSERT INTO CLVCausaliBolle (IdCausale, DsCausale, Serie, FlUtilizzo) VALUES ('CB', 'DDT conto lavoro', 4, 0);
CREATE TABLE CLVCausaliFatture (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsCausale VARCHAR(40) COLLATE NOCASE,
    SerieRegistro SMALLINT NOT NULL DEFAULT 1, FlUtilizzo SMALLINT NOT NULL DEFAULT 0,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 21,
    IdIva VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCausaleMaga VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCausaleCont VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    FlScorporo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO CLVCausaliFatture (IdCausale, DsCausale, SerieRegistro, FlUtilizzo) VALUES ('CF', 'Fattura conto lavoro', 5, 0);
CREATE TABLE CLVCausaliOrdini (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsCausale VARCHAR(40) COLLATE NOCASE,
    Serie SMALLINT NOT NULL DEFAULT 1, FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO CLVCausaliOrdini VALUES ('CO', 'Ordine conto lavoro', 1, 0);
CREATE TABLE PRDCausaliBP (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsCausale VARCHAR(40) COLLATE NOCASE,
    Serie SMALLINT NOT NULL DEFAULT 1, FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE PACausaliParcelleProforma (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale VARCHAR(40) COLLATE NOCASE, Serie SMALLINT NOT NULL DEFAULT 1, FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO PACausaliParcelleProforma VALUES ('PF', 'Parcella proforma', 2, 0);
-- A second series of the sales register and of the purchase delivery notes, with their names.
INSERT OR IGNORE INTO ProtIva (Anno, Serie, DsSerie) SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) - A.N, 2, 'Estero' FROM (SELECT 0 AS N UNION ALL SELECT 1) A;
INSERT OR IGNORE INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, DsSerie) SELECT 10, CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) - A.N, 1, 'Magazzino centrale' FROM (SELECT 0 AS N UNION ALL SELECT 1) A;

-- The names of the document kinds in report titles, in Italian and in English.
INSERT INTO VociFisse VALUES (161, 'Documento di trasporto'), (162, 'DDT a fornitore'), (163, 'Fattura'),
(164, 'Nota di credito'), (165, 'Nota di debito'), (166, 'Conferma d''ordine'), (167, 'Packing list'),
(168, 'Offerta'), (169, 'Preventivo di produzione'), (170, 'Vendita al banco'), (171, 'DDT di acquisto'),
(172, 'Fattura di acquisto'), (173, 'Ordine a fornitore'), (174, 'Autofattura'), (175, 'Offerta di fornitore'),
(176, 'Richiesta di acquisto'), (177, 'Lista di prelievo'), (178, 'DDT conto lavoro'), (179, 'Fattura conto lavoro'),
(180, 'Ordine conto lavoro'), (181, 'Documento esterno'), (182, 'Ordine di produzione'), (183, 'Ordine di lavoro'),
(184, 'Bolla di produzione'), (185, 'Bolla di lavorazione'), (186, 'Documento di carico'), (187, 'Documento di scarico'),
(188, 'Trasferimento'), (189, 'Movimento di magazzino'), (190, 'Parcella proforma'), (191, 'Movimento di fase');
INSERT INTO VociFisseLingua VALUES (161, 4, 'Delivery note'), (162, 4, 'Delivery note to supplier'),
(163, 4, 'Invoice'), (164, 4, 'Credit note'), (165, 4, 'Debit note'), (166, 4, 'Order confirmation'),
(167, 4, 'Packing list'), (168, 4, 'Quotation'), (171, 4, 'Goods received note'), (172, 4, 'Purchase invoice'),
(173, 4, 'Purchase order'), (189, 4, 'Stock movement');

-- Electronic invoices: states 0 to 7 of the first invoices, one not sent yet, one to a public
-- administration; an accounting invoice issued with the first; self-invoices; orders sent and
-- received; the recipients with their validity.
CREATE TABLE FEFattureXML (
    KFattXML       INTEGER NOT NULL PRIMARY KEY,
    KFattCliT      INTEGER NOT NULL DEFAULT 0,
    FlOrigine      SMALLINT NOT NULL DEFAULT 0,
    FlTipoCliente  SMALLINT NOT NULL DEFAULT 0,
    FlStatoFattura SMALLINT NOT NULL DEFAULT 0,
    FlInviata      SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX FEFattureXML_Fattura ON FEFattureXML (KFattCliT, FlOrigine);
INSERT INTO FEFattureXML VALUES (1, 1, 0, 0, 0, 0), (2, 2, 0, 0, 0, 1), (3, 3, 0, 0, 1, 1), (4, 4, 0, 0, 2, 1),
(5, 5, 0, 1, 3, 1), (6, 6, 0, 1, 4, 1), (7, 7, 0, 1, 5, 1), (8, 8, 0, 1, 6, 1), (9, 9, 0, 1, 7, 1), (10, 1, 1, 0, 2, 1);
INSERT INTO FELFattureTeste (KFatturaT, KFattXML, KFattCliT) VALUES (1, 4, 900001);
CREATE TABLE FEFattureCTXML (
    KFattAutT      INTEGER NOT NULL PRIMARY KEY,
    FlStatoFattura SMALLINT NOT NULL DEFAULT 0,
    FlInviata      SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO FEFattureCTXML VALUES (1, 2, 1), (2, 0, 0);
CREATE TABLE NSOOrdiniXML (
    KOrdiniCliT   INTEGER NOT NULL PRIMARY KEY,
    FlTipoOrdine  SMALLINT NOT NULL DEFAULT 0,
    FlStatoOrdine SMALLINT NOT NULL DEFAULT 0,
    FlInviato     SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO NSOOrdiniXML VALUES (1, 2, 2, 1), (2, 2, 0, 0), (3, 0, 5, 0);
CREATE TABLE NSORecapiti (
    IdContoTp      VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto        VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    DataInizio     DATETIME NOT NULL,
    DataFine       DATETIME NOT NULL,
    EndPointIDCL   VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdContoTp, IdConto, IdDestinazione, DataInizio)
);
INSERT INTO NSORecapiti VALUES ('CL', '00000001', 0, '2020-01-01 00:00:00', '2100-12-31 00:00:00', '0201:IT01234567897');
CREATE TABLE FERecapiti (
    IdContoTp      VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto        VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    Recapito       VARCHAR(7) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio     DATETIME NOT NULL,
    DataFine       DATETIME NOT NULL,
    PRIMARY KEY (IdContoTp, IdConto, IdDestinazione, DataInizio)
);
-- The company database's view of the recipients: here over the table above.
CREATE VIEW vFERecapiti AS SELECT IdContoTp, IdConto, IdDestinazione, Recapito, DataInizio, DataFine FROM FERecapiti;
INSERT INTO FERecapiti VALUES ('CL', '00000001', 0, 'M5UXCR1', '2019-01-01 00:00:00', datetime(date('now', 'localtime', '-91 days'))),
('CL', '00000001', 0, 'UFABCD', datetime(date('now', 'localtime', '-90 days')), '2100-12-31 00:00:00');

-- The lot traceability register: the loading causal registered, two lots of the cable.
INSERT OR IGNORE INTO CausaliMagaz (IdCausale, DsCausale) VALUES ('CAR', 'Carico da fornitore'), ('SCA', 'Scarico a cliente');
CREATE TABLE BLCCausaliMaga (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, FlTipoMovimento SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO BLCCausaliMaga VALUES ('CAR', 0), ('SCA', 1);
CREATE TABLE BLCElementi (
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdLotto    VARCHAR(20) COLLATE NOCASE NOT NULL,
    FlInviato  SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdLotto)
);
INSERT INTO BLCElementi VALUES ('PRD001', 'L2025-01', 1), ('PRD001', 'L2025-02', 0);
INSERT INTO VMVariantiBC (IdProdotto, IdVariante, DsBarcode) VALUES ('ZC-SPLIT9', 'ROSSO', '8055555000013'),
('ZC-SPLIT9', 'BLU', '8055555000020');
