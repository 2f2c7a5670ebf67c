-- The demo's lot codes and the spreading of rows over lots: the lot classes (a fixed text with the
-- year, the month and the yearly counter; the ISO week with the progressive after the highest code;
-- one no longer in use), the cables' classes, the yearly lot counter, the company's own lot code
-- for products without class, an expired and a blocked lot, a reservation on one lot, the order of
-- the lots by product, and the return rows that put goods back by a causal of their own.

INSERT INTO LottiClassi (IdClasseLotto, DsClasseLotto, FlUtilizzo) VALUES
('CAVI', 'Cavi: anno, mese e progressivo annuo', 0),
('SETT', 'Settimana e progressivo sul lotto maggiore', 0),
('VECCHIA', 'Classe dismessa', 1);
INSERT INTO LottiClassiD (IdClasseLotto, NumOrdine, Criterio, Lunghezza, Valore) VALUES
('CAVI', 1, 0, 0, 'CV'),
('CAVI', 2, 2, 2, ''),
('CAVI', 3, 3, 0, ''),
('CAVI', 4, 10, 3, ''),
('SETT', 1, 0, 0, 'W'),
('SETT', 2, 2, 4, ''),
('SETT', 3, 4, 0, ''),
('SETT', 4, 11, 2, ''),
('VECCHIA', 1, 0, 0, 'OLD'),
('VECCHIA', 2, 10, 4, '');
UPDATE Articoli SET IdClasseLotto = 'CAVI' WHERE IdProdotto = 'CAV-0150';
UPDATE Articoli SET IdClasseLotto = 'SETT' WHERE IdProdotto = 'CAV-0250';
-- This year's counter; the lots of last year were numbered up to 57.
INSERT INTO ProtLotti (Esercizio, Progressivo) VALUES
(CAST(strftime('%Y', 'now', 'localtime', '-1 year') AS INTEGER), 57),
(CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 12);
-- A product without class: its year in two digits and the progressive after the highest code, in
-- four digits.
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlCalcoloLotto=2' || char(13) || char(10) ||
    'CodLottoC1=2' || char(13) || char(10) || 'DimLottoEA=2' || char(13) || char(10) || 'DimLottoProt=4'
    WHERE Modulo = 'SLOT' AND NumConfig = '01';

-- The first cable lot expired at the end of last year; one of this year's is blocked.
UPDATE Lotti SET DataScadenza = date('now', 'localtime', 'start of year', '-1 day') || ' 00:00:00'
    WHERE IdProdotto = 'CAV-0150' AND IdLotto = (SELECT MIN(IdLotto) FROM Lotti WHERE IdProdotto = 'CAV-0150');
UPDATE Lotti SET FlStato = 1
    WHERE IdProdotto = 'CAV-0150' AND IdLotto = (SELECT MAX(IdLotto) FROM Lotti WHERE IdProdotto = 'CAV-0150');
-- Three metres of this year's first cable lot are set aside in the main warehouse.
INSERT INTO LPRProgressivi (IdProdotto, IdMagazzino, IdVariante, Gruppo, IdLotto, IdDimensioneD, QtaPrenotata)
SELECT 'CAV-0150', 1, '', 'A01', MIN(IdLotto), '', 3 FROM Lotti
    WHERE IdProdotto = 'CAV-0150' AND IdLotto LIKE '%-' || strftime('%Y', 'now', 'localtime') || '-%';

-- The order of the lots taken: by code, expiry, priority, creation.
UPDATE Articoli SET FlOrdLotti = 0 WHERE IdProdotto = 'QDR-0412';
UPDATE Articoli SET FlOrdLotti = 2 WHERE IdProdotto = 'CAV-0250';
UPDATE Articoli SET FlOrdLotti = 3 WHERE IdProdotto = 'TUB-G20';

-- Goods given back on a delivery note or an invoice come in by the return causal.
INSERT INTO TipiRigo VALUES (7, 'Reso merce');
INSERT INTO CausaliMagScar (FlTipoDocumento, IdCausale, TipoRigo, IdCausaleMaga) VALUES
(0, 'DT', 7, 'RC'), (1, 'FV', 7, 'RC');
