-- The demo company's serial numbers: the module's settings, three classes, the UPS units with their
-- serials (loaded by purchases, sold on every delivery note from the day serials are on, one sold
-- and returned, one unloaded twice, one reserved on an open packing list), the differential
-- switches with counter serials likewise, and a boiler on no document yet whose serials start next month. The delivery
-- note 495 carries one serial for three units, so that its check shows the report. The rows are
-- found by their documents, not by their keys.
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
    DataAttMatricole = datetime('now', 'localtime', 'start of month', '+1 months') WHERE IdProdotto = 'ZC-CAL24';
-- The days serials are on, and the first purchase of each product, whose load opens its numbers.
CREATE TEMP TABLE InizioMatDemo AS SELECT datetime('now', 'localtime', 'start of year', '-1 years') AS Data;
CREATE TEMP TABLE CarichiMatDemo AS
SELECT M.KMovMag, M.IdProdotto, CASE M.IdProdotto WHEN 'UPS-1000' THEN 20 ELSE 3 END AS Base
FROM MovMagazzino M
WHERE M.KMovMag IN (SELECT MIN(KMovMag) FROM MovMagazzino WHERE IdCausale = 'CA' AND FlTipoDocum = 99
                    AND IdProdotto IN ('UPS-1000', 'DIF-0425') GROUP BY IdProdotto);
-- The delivery-note rows that move them from the day serials are on: (row, serial numbers from, to,
-- the movement's direction, its warehouse). Set by hand: 495/1 carries one serial for three units,
-- 587/4 sells 5 and 6 and 306/1 returns 6 through the customer-return causal, 221/1 and 124/4 both
-- unload 7. The first twenty UPS units and the first three switches stay for these and in stock.
CREATE TEMP TABLE RighiMatDemo (KRigo INTEGER, KBolleCliT INTEGER, IdProdotto TEXT, Da INTEGER, A INTEGER,
    Segno INTEGER, KMovMag INTEGER, IdMagazzino INTEGER);
INSERT INTO RighiMatDemo
SELECT B.rowid, B.KBolleCliT, B.IdProdotto, D.column3, D.column4, D.column5, MM.KMovMag, MM.IdMagazzino1
FROM (VALUES (252, 1, 1, 1, -1), (900002, 1, 2, 3, -1), (495, 1, 4, 4, -1), (587, 4, 5, 6, -1), (306, 1, 6, 6, 1),
             (221, 1, 7, 7, -1), (124, 4, 7, 7, -1)) D
INNER JOIN BolleCliRighe B ON B.KBolleCliT = D.column1 AND B.NumOrdine = D.column2
INNER JOIN MovMagazzino MM ON MM.FlTipoDocum = 0 AND MM.KRigoDoc = B.rowid;
-- Every other row takes serials of its own, numbered after the product's first ones in the order of
-- the days. The units that come back were sold before serials were on: they come in by their return
-- alone, as the settings allow.
INSERT INTO RighiMatDemo
SELECT R.KRigo, R.KBolleCliT, R.IdProdotto, R.Base + R.Somma - R.Quantita + 1, R.Base + R.Somma, R.Segno, R.KMovMag,
    R.IdMagazzino1
FROM (SELECT B.rowid AS KRigo, B.KBolleCliT, B.IdProdotto, CAST(B.Quantita AS INTEGER) AS Quantita, C.Base,
          CASE WHEN K.FlTipoCausale = 0 THEN 1 ELSE -1 END AS Segno, MM.KMovMag, MM.IdMagazzino1,
          SUM(CAST(B.Quantita AS INTEGER)) OVER (PARTITION BY B.IdProdotto
                                                ORDER BY T.DataDocumento, T.KBolleCliT, B.NumOrdine) AS Somma
      FROM BolleCliRighe B INNER JOIN BolleCliTeste T ON T.KBolleCliT = B.KBolleCliT
      INNER JOIN MovMagazzino MM ON MM.FlTipoDocum = 0 AND MM.KRigoDoc = B.rowid
      INNER JOIN CausaliMagaz K ON K.IdCausale = MM.IdCausale
      INNER JOIN CarichiMatDemo C ON C.IdProdotto = B.IdProdotto
      WHERE T.DataDocumento >= (SELECT Data FROM InizioMatDemo) AND B.Quantita > 0
        AND B.rowid NOT IN (SELECT KRigo FROM RighiMatDemo)) R;
-- Each serial each row moves.
CREATE TEMP TABLE UsiMatDemo AS
WITH RECURSIVE u(KRigo, KBolleCliT, IdProdotto, N, A, Segno, KMovMag, IdMagazzino) AS (
    SELECT KRigo, KBolleCliT, IdProdotto, Da, A, Segno, KMovMag, IdMagazzino FROM RighiMatDemo WHERE Da <= A
    UNION ALL SELECT KRigo, KBolleCliT, IdProdotto, N + 1, A, Segno, KMovMag, IdMagazzino FROM u WHERE N < A)
SELECT KRigo, KBolleCliT, IdProdotto, N, Segno, KMovMag, IdMagazzino FROM u;
-- The serials: sold where their rows take out more than they give back (the one unloaded twice kept
-- as sold), 8 reserved on the open packing list. The product's first ones and those sold are loaded
-- by its purchases, taken in their order up to their quantities; the others by their return.
CREATE TEMP TABLE MatricoleDemo (N INTEGER, IdProdotto TEXT, IdMatricola TEXT, FlStato INTEGER, FlPrenotato INTEGER,
    Acquisto INTEGER, KMovMag INTEGER, PRIMARY KEY (IdProdotto, N));
WITH RECURSIVE n(IdProdotto, i, Fine) AS (
    SELECT C.IdProdotto, 1, MAX(C.Base, COALESCE((SELECT MAX(N) FROM UsiMatDemo U WHERE U.IdProdotto = C.IdProdotto), 0))
    FROM CarichiMatDemo C
    UNION ALL SELECT IdProdotto, i + 1, Fine FROM n WHERE i < Fine)
INSERT INTO MatricoleDemo (N, IdProdotto, FlStato, FlPrenotato, Acquisto, KMovMag)
SELECT n.i, n.IdProdotto, CASE WHEN U.Saldo < 0 THEN 2 ELSE 1 END,
    CASE WHEN n.IdProdotto = 'UPS-1000' AND n.i = 8 THEN 1 ELSE 0 END, n.i <= C.Base OR U.Uscite > 0, U.Reso
FROM n INNER JOIN CarichiMatDemo C ON C.IdProdotto = n.IdProdotto
LEFT JOIN (SELECT IdProdotto, N, SUM(Segno) AS Saldo, SUM(Segno < 0) AS Uscite,
               MAX(CASE WHEN Segno > 0 THEN KMovMag END) AS Reso
           FROM UsiMatDemo GROUP BY IdProdotto, N) U ON U.IdProdotto = n.IdProdotto AND U.N = n.i;
CREATE TEMP TABLE PostiMatDemo (IdProdotto TEXT, N INTEGER, KMovMag INTEGER, PRIMARY KEY (IdProdotto, N));
INSERT INTO PostiMatDemo
SELECT M.IdProdotto, M.N, P.KMovMag
FROM (SELECT IdProdotto, N, ROW_NUMBER() OVER (PARTITION BY IdProdotto ORDER BY N) AS Posto
      FROM MatricoleDemo WHERE Acquisto = 1) M
INNER JOIN (SELECT KMovMag, IdProdotto, Quantita,
                SUM(Quantita) OVER (PARTITION BY IdProdotto ORDER BY DataMovimento, KMovMag) AS Fino
            FROM MovMagazzino WHERE IdCausale = 'CA' AND FlTipoDocum = 99 AND IdProdotto IN ('UPS-1000', 'DIF-0425')) P
    ON P.IdProdotto = M.IdProdotto AND M.Posto > P.Fino - P.Quantita AND M.Posto <= P.Fino;
UPDATE MatricoleDemo SET KMovMag = (SELECT P.KMovMag FROM PostiMatDemo P
                                    WHERE P.IdProdotto = MatricoleDemo.IdProdotto AND P.N = MatricoleDemo.N)
WHERE Acquisto = 1;
-- Their codes: "SN", the load's year and a progressive within it; the switches the year and the
-- counter's number.
CREATE TEMP TABLE CodiciMatDemo (IdProdotto TEXT, N INTEGER, IdMatricola TEXT, PRIMARY KEY (IdProdotto, N));
INSERT INTO CodiciMatDemo
SELECT X.IdProdotto, X.N, CASE WHEN X.IdProdotto = 'UPS-1000' THEN 'SN' || substr(X.Anno, 3, 2) || printf('%04d', X.Progressivo)
                                ELSE X.Anno || printf('%05d', X.N) END
FROM (SELECT M.N, M.IdProdotto, strftime('%Y', L.DataMovimento) AS Anno,
          ROW_NUMBER() OVER (PARTITION BY M.IdProdotto, strftime('%Y', L.DataMovimento) ORDER BY M.N) AS Progressivo
      FROM MatricoleDemo M INNER JOIN MovMagazzino L ON L.KMovMag = M.KMovMag) X;
UPDATE MatricoleDemo SET IdMatricola = (SELECT C.IdMatricola FROM CodiciMatDemo C
                                        WHERE C.IdProdotto = MatricoleDemo.IdProdotto AND C.N = MatricoleDemo.N);
INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat, DataCreazione, DataScadenza, IdOperatore, FlOrigine,
    FlStato, FlPrenotato, IdMagazzino)
SELECT M.IdProdotto, M.IdMatricola, A.IdClasseMat, date(L.DataMovimento) || ' 00:00:00',
    CASE WHEN A.GGScadenzaMat > 0 THEN datetime(L.DataMovimento, '+' || A.GGScadenzaMat || ' days') ELSE '2100-12-31 00:00:00' END,
    1, 0, M.FlStato, M.FlPrenotato, L.IdMagazzino1
FROM MatricoleDemo M INNER JOIN Articoli A ON A.IdProdotto = M.IdProdotto
INNER JOIN MovMagazzino L ON L.KMovMag = M.KMovMag;
-- Their loads.
INSERT INTO MATDettMatricole (FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, FlTipoMovimento, IdProdotto, IdMagazzino,
    IdMatricola, Quantita)
SELECT 99, 0, L.KMovMag, 0, 1, M.IdProdotto, L.IdMagazzino1, M.IdMatricola, 1
FROM MatricoleDemo M INNER JOIN MovMagazzino L ON L.KMovMag = M.KMovMag WHERE M.Acquisto = 1 ORDER BY M.IdProdotto DESC, M.N;
-- The delivery notes' rows and the stock movements they wrote.
INSERT INTO MATDettMatricole (FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, FlTipoMovimento, IdProdotto, IdMagazzino,
    IdMatricola, Quantita)
SELECT 0, U.KBolleCliT, U.KRigo, 0, U.Segno, M.IdProdotto, U.IdMagazzino, M.IdMatricola, 1
FROM UsiMatDemo U INNER JOIN BolleCliTeste T ON T.KBolleCliT = U.KBolleCliT
INNER JOIN MatricoleDemo M ON M.IdProdotto = U.IdProdotto AND M.N = U.N
ORDER BY T.DataDocumento, U.KRigo, M.N;
INSERT INTO MATDettMatricole (FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, FlTipoMovimento, IdProdotto, IdMagazzino,
    IdMatricola, Quantita)
SELECT 99, 0, U.KMovMag, 0, U.Segno, M.IdProdotto, U.IdMagazzino, M.IdMatricola, 1
FROM UsiMatDemo U INNER JOIN BolleCliTeste T ON T.KBolleCliT = U.KBolleCliT
INNER JOIN MatricoleDemo M ON M.IdProdotto = U.IdProdotto AND M.N = U.N
ORDER BY T.DataDocumento, U.KRigo, M.N;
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
INSERT INTO MATProtocolli (IdClasseMat, IdProdotto, Protocollo)
SELECT '', 'DIF-0425', MAX(N) FROM MatricoleDemo WHERE IdProdotto = 'DIF-0425';
DROP TABLE RighiMatDemo;
DROP TABLE MatricoleDemo;
DROP TABLE CarichiMatDemo;
DROP TABLE InizioMatDemo;
DROP TABLE CodiciMatDemo;
DROP TABLE PostiMatDemo;
DROP TABLE UsiMatDemo;
