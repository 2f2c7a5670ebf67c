-- The demo company's serial numbers: the module's settings, three classes, the UPS units with their
-- serials (loaded by a purchase, some sold on delivery notes, one returned, one unloaded twice,
-- one reserved on an open packing list), the differential switches with counter serials, and a
-- panel whose serials start next month. The delivery note 495 carries one serial for three units,
-- so that its check shows the report. The rows are found by their documents, not by their keys.
-- Serials are on from the first day of last year; codes unique in class where the class asks;
-- a delivery note's serials must agree with it; a customer return keeps a serial in stock.
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) SELECT 'SMAT', '01', 'FlGesMatricole=1
DataInizioGestione=' || strftime('%d/%m/%Y', 'now', 'localtime', 'start of year', '-1 years') || '
FlGesUnivoca=1
FlCheckMatricole=1
FlUsaMatNoCar=1';
-- SN: "SN", the year of the date in two digits, a progressive of 4 from the registered codes, unique
-- in class. LV: the fiscal year in four digits, a counter progressive of 5. MN: typed by hand.
INSERT INTO MATClassi (IdClasseMat, DsClasseMat, FlTipoClasse, FlUnivoca, Incremento, FlUtilizzo) VALUES
('SN', 'Numero di serie annuale', 0, 1, 1, 0),
('LV', 'Lotto di verifica con contatore', 0, 0, 1, 0),
('MN', 'Matricola manuale', 1, 0, 1, 0);
INSERT INTO MATClassiD (IdClasseMat, NumOrdine, Criterio, Lunghezza, Valore) VALUES
('SN', 1, 0, 0, 'SN'), ('SN', 2, 2, 2, ''), ('SN', 3, 11, 4, '0'),
('LV', 1, 1, 4, ''), ('LV', 2, 10, 5, '0');
UPDATE Articoli SET FlGesMatricole = 1, IdClasseMat = 'SN' WHERE IdProdotto = 'UPS-1000';
UPDATE Articoli SET FlGesMatricole = 1, IdClasseMat = 'LV', GGScadenzaMat = 730 WHERE IdProdotto = 'DIF-0425';
UPDATE Articoli SET FlGesMatricole = 1, IdClasseMat = 'SN',
    DataAttMatricole = datetime('now', 'localtime', 'start of month', '+1 months') WHERE IdProdotto = 'QDR-0412';
-- The loads: the UPS units' first purchase of the opening year, the switches' likewise.
CREATE TEMP TABLE CarichiMatDemo AS
SELECT M.KMovMag, M.IdProdotto, M.DataMovimento, M.IdMagazzino1 FROM MovMagazzino M
WHERE M.KMovMag IN (SELECT MIN(KMovMag) FROM MovMagazzino WHERE IdCausale = 'CA' AND FlTipoDocum = 99
                    AND IdProdotto IN ('UPS-1000', 'DIF-0425') GROUP BY IdProdotto);
-- Twenty UPS serials and three switch serials.
CREATE TEMP TABLE MatricoleDemo (N INTEGER, IdProdotto TEXT, IdMatricola TEXT, FlStato INTEGER, FlPrenotato INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
INSERT INTO MatricoleDemo SELECT i, 'UPS-1000', 'SN' || substr(strftime('%Y', C.DataMovimento), 3, 2) || printf('%04d', i), 1, 0
FROM n, CarichiMatDemo C WHERE C.IdProdotto = 'UPS-1000';
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3)
INSERT INTO MatricoleDemo SELECT i, 'DIF-0425', strftime('%Y', C.DataMovimento) || printf('%05d', i), 1, 0
FROM n, CarichiMatDemo C WHERE C.IdProdotto = 'DIF-0425';
-- The delivery-note rows that move them: (document, row, serial numbers from, to, the movement's
-- direction). Row 306/1 returns serial 6 through the customer-return causal.
CREATE TEMP TABLE RighiMatDemo (KBolleCliT INTEGER, NumOrdine INTEGER, Da INTEGER, A INTEGER, Segno INTEGER);
INSERT INTO RighiMatDemo VALUES
(252, 1, 1, 1, -1), (900002, 1, 2, 3, -1), (495, 1, 4, 4, -1), (587, 4, 5, 6, -1), (306, 1, 6, 6, 1),
(221, 1, 7, 7, -1), (124, 4, 7, 7, -1);
-- 1-5 sold; 6 sold and returned; 7 unloaded twice (more out than in, kept as sold); 8 reserved on
-- the open packing list.
UPDATE MatricoleDemo SET FlStato = 2 WHERE IdProdotto = 'UPS-1000' AND N IN (1, 2, 3, 4, 5, 7);
UPDATE MatricoleDemo SET FlPrenotato = 1 WHERE IdProdotto = 'UPS-1000' AND N = 8;
INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat, DataCreazione, DataScadenza, IdOperatore, FlOrigine,
    FlStato, FlPrenotato, IdMagazzino)
SELECT M.IdProdotto, M.IdMatricola, A.IdClasseMat, date(C.DataMovimento) || ' 00:00:00',
    CASE WHEN A.GGScadenzaMat > 0 THEN datetime(C.DataMovimento, '+' || A.GGScadenzaMat || ' days') ELSE '2100-12-31 00:00:00' END,
    1, 0, M.FlStato, M.FlPrenotato, C.IdMagazzino1
FROM MatricoleDemo M INNER JOIN Articoli A ON A.IdProdotto = M.IdProdotto
INNER JOIN CarichiMatDemo C ON C.IdProdotto = M.IdProdotto;
-- Their loads.
INSERT INTO MATDettMatricole (FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, FlTipoMovimento, IdProdotto, IdMagazzino,
    IdMatricola, Quantita)
SELECT 99, 0, C.KMovMag, 0, 1, M.IdProdotto, C.IdMagazzino1, M.IdMatricola, 1
FROM MatricoleDemo M INNER JOIN CarichiMatDemo C ON C.IdProdotto = M.IdProdotto ORDER BY M.IdProdotto DESC, M.N;
-- The delivery notes' rows and the stock movements they wrote.
INSERT INTO MATDettMatricole (FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, FlTipoMovimento, IdProdotto, IdMagazzino,
    IdMatricola, Quantita)
SELECT 0, R.KBolleCliT, B.rowid, 0, D.Segno, M.IdProdotto, MM.IdMagazzino1, M.IdMatricola, 1
FROM RighiMatDemo D INNER JOIN BolleCliRighe B ON B.KBolleCliT = D.KBolleCliT AND B.NumOrdine = D.NumOrdine
INNER JOIN BolleCliTeste R ON R.KBolleCliT = B.KBolleCliT
INNER JOIN MovMagazzino MM ON MM.FlTipoDocum = 0 AND MM.KRigoDoc = B.rowid
INNER JOIN MatricoleDemo M ON M.IdProdotto = B.IdProdotto AND M.N BETWEEN D.Da AND D.A
ORDER BY R.DataDocumento, M.N;
INSERT INTO MATDettMatricole (FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, FlTipoMovimento, IdProdotto, IdMagazzino,
    IdMatricola, Quantita)
SELECT 99, 0, MM.KMovMag, 0, D.Segno, M.IdProdotto, MM.IdMagazzino1, M.IdMatricola, 1
FROM RighiMatDemo D INNER JOIN BolleCliRighe B ON B.KBolleCliT = D.KBolleCliT AND B.NumOrdine = D.NumOrdine
INNER JOIN MovMagazzino MM ON MM.FlTipoDocum = 0 AND MM.KRigoDoc = B.rowid
INNER JOIN MatricoleDemo M ON M.IdProdotto = B.IdProdotto AND M.N BETWEEN D.Da AND D.A
ORDER BY MM.DataMovimento, M.N;
-- The open packing list that holds serial 8.
INSERT INTO PackingTeste (KPackingT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, FlGeneraDoc)
SELECT 1, 'PL', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 1, datetime('now', 'localtime', 'start of day', '-3 days'),
    'CL', '00000001', 0;
INSERT INTO MATDettMatricole (FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, FlTipoMovimento, IdProdotto, IdMagazzino,
    IdMatricola, Quantita)
SELECT 3, 1, 1, 0, 0, M.IdProdotto, 1, M.IdMatricola, 1 FROM MatricoleDemo M WHERE M.IdProdotto = 'UPS-1000' AND M.N = 8;
-- The print of the serials: groups by default, one per line on the delivery notes of causal DT.
INSERT INTO MATCfgStampe (FlTipoDocumento, IdCausale, FlTipoStampa) VALUES (-1, '', 1), (0, 'DT', 2);
-- The switches' counter stands past the numbers used.
INSERT INTO MATProtocolli (IdClasseMat, IdProdotto, Protocollo) VALUES ('', 'DIF-0425', 3);
DROP TABLE RighiMatDemo;
DROP TABLE MatricoleDemo;
DROP TABLE CarichiMatDemo;
