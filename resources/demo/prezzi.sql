-- Prices of the demo: the products' own prices and discounts, sales lists in euro and in dollars, a
-- purchase list, lists derived by rules from the sales list and from a customer's special prices,
-- special prices of some customers, causals that work on net or on VAT-inclusive prices.
INSERT OR IGNORE INTO Articoli (IdProdotto, DsProdotto) VALUES ('ART001', 'Sedia ufficio'), ('ART002', 'Scrivania');
UPDATE Articoli SET Prezzo = 14.9, Sconto1 = 5, Sconto2 = 2, IdCategoriaP = 'ARR', IdCategoria = 'SED',
    IdFornitore = '00000001', IdUm2 = 'CF', FattConv2 = 12 WHERE IdProdotto = 'ART001';
UPDATE Articoli SET Prezzo = 52, IdCategoriaP = 'ARR', IdCategoria = 'SCR', IdFornitore = '00000002'
WHERE IdProdotto = 'ART002';
UPDATE Articoli SET Prezzo = 1890, Sconto1 = 3, IdCategoriaP = 'ELE', IdCategoria = 'CAL', IdFornitore = '00000003'
WHERE IdProdotto IN ('ZC-CAL24', 'ZC-CAL30');
UPDATE Articoli SET Prezzo = 39.5, IdCategoriaP = 'ELE', IdCategoria = 'REG', IdFornitore = '00000003', IdIva = '10'
WHERE IdProdotto = 'ZC-TERM01';

-- Special prices have a unit; the derived lists know their source and how they are made.
UPDATE ListiniCF SET IdUm = 'PZ';
INSERT INTO ListiniCF (IdContoTp, IdConto, IdProdotto, IdUm, DataValidita, DataFine, Prezzo, Sconto1) VALUES
('CL', '00000003', 'ZC-CAL24', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 1750, 2),
('CL', '00000004', 'ZC-TERM01', 'PZ', '2025-06-01 00:00:00', '2026-12-31 00:00:00', 36, 0);
CREATE TABLE ListiniRegole (
    KListino    INTEGER NOT NULL,
    FlTipoAgg   SMALLINT NOT NULL DEFAULT 0,
    IdCodiceAgg VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoAppl  SMALLINT NOT NULL DEFAULT 0,
    Valore      DOUBLE PRECISION NOT NULL DEFAULT 0,
    Percentuale DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlTipoArrot SMALLINT NOT NULL DEFAULT 0,
    ValoreArrot DOUBLE PRECISION NOT NULL DEFAULT 0
);
INSERT OR IGNORE INTO TipiListino VALUES ('L3', 'Listino rivenditori (derivato)', 'V', 0),
('L4', 'Listino al pubblico ivato (derivato)', 'V', 0), ('L5', 'Listino cliente Rossi (derivato)', 'V', 0);
INSERT INTO Listini (KListino, IdListino, DsListino, IdDivisa, IdListinoRif, IdDivisaRif, IdConto, FlOrigine,
    FlCompresoIVA, FlCopiaSconti) VALUES
(101, 'L1', 'Listino vendita base', 'EUR', '', '', '', 0, 0, 0),
(102, 'L1', 'Listino vendita base in dollari', 'USD', '', '', '', 0, 0, 0),
(103, 'A1', 'Listino acquisto', 'EUR', '', '', '', 0, 0, 0),
(104, 'L3', 'Rivenditori', 'EUR', 'L1', 'EUR', '', 0, 0, 0),
(105, 'L4', 'Pubblico ivato', 'EUR', 'L1', 'EUR', '', 0, 1, 1),
(106, 'L5', 'Cliente 00000001', 'EUR', '', 'EUR', '00000001', 5, 0, 1);
INSERT INTO ListiniD (KListino, IdProdotto, IdUm, DataInizio, DataFine, Prezzo, Sconto1) VALUES
(101, 'ART001', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 14.5, 0),
(101, 'ART002', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 49.9, 3),
(101, 'ZC-CAL24', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 1850, 0),
(101, 'ZC-TERM01', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 38.9, 0),
(102, 'ART001', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 15.9, 0),
(102, 'ZC-CAL24', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 1999, 0),
(103, 'ART001', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 8.2, 0),
(103, 'ZC-CAL24', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 1320, 5),
(104, 'ART001', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 13.05, 0),
(104, 'ART002', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 45.9, 0),
(104, 'ZC-CAL24', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 1665, 0),
(105, 'ART001', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 17.7, 0),
(106, 'ART001', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 12.5, 5);
-- Rules of each scope: the product, the price category, the category, the supplier, every product.
INSERT INTO ListiniRegole VALUES
(104, 3, 'ZC-CAL24', 3, 0, -10, 0, 5),
(104, 0, 'ARR', 3, 0, -10, 1, 0.05),
(104, 1, 'REG', 2, 0.92, 0, 0, 0.1),
(104, 2, '00000003', 3, 0, -8, 0, 0),
(105, 9, '', 3, 0, 0, 1, 0.1),
(106, 9, '', 2, 1, 0, 0, 0);

-- The documents' causals: prices net of VAT, or VAT-inclusive (retail invoices).
INSERT OR IGNORE INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento, FlScorporo) VALUES
('FC', 'Fattura a privati (prezzi ivati)', 1, 1);
