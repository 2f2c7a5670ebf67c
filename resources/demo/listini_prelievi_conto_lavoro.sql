-- The upkeep of derived price lists, picking lists and customer-material work: a base list with two
-- lists derived from it by rules and a list derived from a supplier's prices, each derived list
-- left behind its source (a realignment brings them back); picking-list causals that reserve stock
-- and one that does not; the materials a customer sends in for work; the orderings of the
-- customers' incoming delivery notes (SCLA 01) and of the supplier orders read by barcode (BPOS 01).
INSERT OR IGNORE INTO TipiListino VALUES ('LB', 'Listino base conto lavoro', 'V', 0),
('LR', 'Conto lavoro rivenditori (derivato)', 'V', 0), ('LI', 'Conto lavoro installatori (derivato)', 'V', 0),
('LF', 'Listino da prezzi fornitore Bernardi (derivato)', 'V', 0);
INSERT INTO Listini (KListino, IdListino, DsListino, IdDivisa, IdListinoRif, IdDivisaRif, IdConto, FlOrigine,
    FlCompresoIVA, FlCopiaSconti) VALUES
(988301, 'LB', 'Listino base conto lavoro', 'EUR', '', '', '', 0, 0, 0),
(988302, 'LR', 'Conto lavoro rivenditori', 'EUR', 'LB', 'EUR', '', 0, 0, 1),
(988303, 'LI', 'Conto lavoro installatori', 'EUR', 'LB', 'EUR', '', 0, 0, 0),
(988304, 'LF', 'Rivendita cavi Bernardi', 'EUR', '', 'EUR', '00000003', 5, 0, 0);
INSERT INTO ListiniD (KListino, IdProdotto, IdUm, DataInizio, DataFine, Prezzo, Sconto1) VALUES
(988301, 'ART001', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 20, 2),
(988301, 'ART002', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 64.9, 0),
(988301, 'ZC-CAL24', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 1990, 0),
(988301, 'ZC-TERM01', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 41.37, 0),
-- Written before the base list's last change: an old price and a product the base list no longer has.
(988302, 'ART001', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 15, 0),
(988302, 'PRD004', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 3.1, 0),
(988304, 'PRD001', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 0.5, 0);
-- Resellers 12 % below the base price; installers 10 % above it, rounded to the half euro; the
-- supplier's prices with a 30 % mark-up.
INSERT INTO ListiniRegole VALUES
(988302, 9, '', 3, 0, -12, 0, 0),
(988303, 9, '', 2, 1.1, 0, 0, 0.5),
(988304, 9, '', 3, 0, 30, 0, 0);
INSERT INTO ListiniCF (IdContoTp, IdConto, IdProdotto, IdUm, DataValidita, DataFine, IdDivisa, Prezzo) VALUES
('FO', '00000003', 'PRD001', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 'EUR', 0.42),
('FO', '00000003', 'PRD006', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 'EUR', 18.5);

INSERT INTO LPRCausali (IdCausale, DsCausale, Serie, FlUtilizzo, FlGesQtaPre) VALUES
('LPP', 'Lista di prelievo con prenotazione', 1, 0, 1),
('LPS', 'Lista di prelievo da ordini con prenotazione', 2, 0, 1),
('LPN', 'Lista di prelievo senza prenotazione', 3, 0, 0);

-- Vernici Gatti sends in cable and panels for wiring; the spotlights it no longer sends.
INSERT INTO CLAMaterialiCliente VALUES ('00000005', 'PRD001', '', 0), ('00000005', 'PRD006', '', 0),
('00000005', 'PRD004', '', 1);

-- Incoming delivery notes by date, then by year, series and number from the latest.
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SCLA', '01', 'FlRicDdtIng1=1
FlRicDdtIng2=2
FlOrdRicDdtIng2=1');
-- Supplier orders read by barcode: by delivery date, then by year, series and number.
UPDATE Configurazioni SET Opzioni = Opzioni || '
FlRicOrdine1=1
FlRicOrdine2=3' WHERE Modulo = 'BPOS' AND NumConfig = '01';
