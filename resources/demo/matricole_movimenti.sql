-- The serial rows of the demo's own stock movements of today (those the stock balances' script
-- writes) for the products that keep serials: each load brings new serials, numbered after the
-- product's highest code of the year; a transfer takes serials loaded before today out of its
-- warehouse and its mirror row brings the same into the other one; any other unload takes the
-- newest serials in stock, today's loads included. The serials' stored state and warehouse follow.
-- The counter of the serial rows stands past the rows written, so that the rows a client writes
-- later take numbers of their own. Read after the serials' script.

CREATE TEMP TABLE MovMatDemo AS
SELECT M.KMovMag, M.Protocollo, M.SubNumOrdine, M.IdProdotto, CAST(M.Quantita AS INTEGER) AS Quantita,
    M.IdMagazzino1, M.DataMovimento, C.FlTipoCausale,
    CASE WHEN C.FlClasse = 4 OR C.IdContropartita <> '' OR M.SubNumOrdine = 1 THEN 1 ELSE 0 END AS Trasferimento,
    A.IdClasseMat, A.GGScadenzaMat
FROM MovMagazzino M INNER JOIN Articoli A ON A.IdProdotto = M.IdProdotto AND A.FlGesMatricole = 1
INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale
WHERE M.FlTipoDocum = 99 AND M.DataMovimento = date('now', 'localtime', 'start of day') || ' 00:00:00'
  AND (A.DataAttMatricole IS NULL OR A.DataAttMatricole <= M.DataMovimento)
  AND NOT EXISTS (SELECT 1 FROM MATDettMatricole D WHERE D.FlTipoDocumento = 99 AND D.KRigoDoc = M.KMovMag);

-- The loads' new serials: "SN", the year in two digits and a progressive of 4 for the yearly class,
-- the year and a progressive of 5 otherwise.
CREATE TEMP TABLE NuoveMatDemo (IdProdotto TEXT, IdMatricola TEXT, KMovMag INTEGER, Protocollo INTEGER,
    IdMagazzino INTEGER, DataMovimento TEXT, IdClasseMat TEXT, GGScadenzaMat INTEGER);
WITH RECURSIVE c(KMovMag, Protocollo, IdProdotto, IdMagazzino, DataMovimento, IdClasseMat, GGScadenzaMat, i, Quantita) AS (
    SELECT KMovMag, Protocollo, IdProdotto, IdMagazzino1, DataMovimento, IdClasseMat, GGScadenzaMat, 1, Quantita
    FROM MovMatDemo WHERE FlTipoCausale = 0 AND Trasferimento = 0 AND Quantita > 0
    UNION ALL SELECT KMovMag, Protocollo, IdProdotto, IdMagazzino, DataMovimento, IdClasseMat, GGScadenzaMat, i + 1,
        Quantita FROM c WHERE i < Quantita)
INSERT INTO NuoveMatDemo
SELECT c.IdProdotto,
    CASE WHEN c.IdClasseMat = 'SN'
         THEN 'SN' || substr(strftime('%Y', c.DataMovimento), 3, 2) || printf('%04d', IFNULL((SELECT MAX(CAST(substr(M.IdMatricola, 5) AS INTEGER))
              FROM MATMatricole M WHERE M.IdProdotto = c.IdProdotto AND length(M.IdMatricola) = 8
                AND M.IdMatricola LIKE 'SN' || substr(strftime('%Y', c.DataMovimento), 3, 2) || '%'), 0)
              + ROW_NUMBER() OVER (PARTITION BY c.IdProdotto ORDER BY c.Protocollo, c.i))
         ELSE strftime('%Y', c.DataMovimento) || printf('%05d', IFNULL((SELECT MAX(CAST(substr(M.IdMatricola, 5) AS INTEGER))
              FROM MATMatricole M WHERE M.IdProdotto = c.IdProdotto AND length(M.IdMatricola) = 9
                AND M.IdMatricola LIKE strftime('%Y', c.DataMovimento) || '%'), 0)
              + ROW_NUMBER() OVER (PARTITION BY c.IdProdotto ORDER BY c.Protocollo, c.i)) END,
    c.KMovMag, c.Protocollo, c.IdMagazzino, c.DataMovimento, c.IdClasseMat, c.GGScadenzaMat
FROM c;
INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat, DataCreazione, DataScadenza, IdOperatore, FlOrigine,
    FlStato, FlPrenotato, IdMagazzino)
SELECT IdProdotto, IdMatricola, IdClasseMat, DataMovimento,
    CASE WHEN GGScadenzaMat > 0 THEN datetime(DataMovimento, '+' || GGScadenzaMat || ' days') ELSE '2100-12-31 00:00:00' END,
    1, 0, 1, 0, IdMagazzino
FROM NuoveMatDemo;
INSERT INTO MATDettMatricole (FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, FlTipoMovimento, IdProdotto, IdMagazzino,
    IdMatricola, Quantita)
SELECT 99, 0, KMovMag, 0, 1, IdProdotto, IdMagazzino, IdMatricola, 1 FROM NuoveMatDemo ORDER BY Protocollo, IdMatricola;
-- The counter of a product whose codes come from it stands past the codes used.
UPDATE MATProtocolli SET Protocollo = MAX(Protocollo, (SELECT MAX(CAST(substr(N.IdMatricola, 5) AS INTEGER)) FROM NuoveMatDemo N
                                                      WHERE N.IdProdotto = MATProtocolli.IdProdotto))
WHERE IdProdotto IN (SELECT IdProdotto FROM NuoveMatDemo WHERE IdClasseMat <> 'SN');

-- The serials each unload takes: (movement, its mirror, the serial).
CREATE TEMP TABLE UsciteMatDemo (KMovMag INTEGER, KSpecchio INTEGER, IdArrivo INTEGER, IdProdotto TEXT, IdMagazzino INTEGER,
    IdMatricola TEXT);
-- Transfers, in their order, out of the serials in stock at their warehouse loaded before today,
-- newest code first.
INSERT INTO UsciteMatDemo
SELECT T.KMovMag, T.KSpecchio, T.IdArrivo, T.IdProdotto, T.IdMagazzino1, S.IdMatricola
FROM (SELECT M.KMovMag, M.IdProdotto, M.IdMagazzino1, M.Quantita, X.KMovMag AS KSpecchio, X.IdMagazzino1 AS IdArrivo,
          SUM(M.Quantita) OVER (PARTITION BY M.IdProdotto, M.IdMagazzino1 ORDER BY M.Protocollo) AS Fino
      FROM MovMatDemo M INNER JOIN MovMatDemo X ON X.Protocollo = M.Protocollo AND X.IdProdotto = M.IdProdotto
          AND X.SubNumOrdine = 1
      WHERE M.SubNumOrdine = 0 AND M.Trasferimento = 1 AND M.FlTipoCausale = 1) T
INNER JOIN (SELECT IdProdotto, IdMagazzino, IdMatricola,
                ROW_NUMBER() OVER (PARTITION BY IdProdotto, IdMagazzino ORDER BY IdMatricola DESC) AS Posto
            FROM MATMatricole WHERE FlStato = 1 AND FlPrenotato = 0
              AND IdMatricola NOT IN (SELECT IdMatricola FROM NuoveMatDemo)) S
    ON S.IdProdotto = T.IdProdotto AND S.IdMagazzino = T.IdMagazzino1 AND S.Posto > T.Fino - T.Quantita AND S.Posto <= T.Fino;
-- The other unloads, in their order, out of the newest serials in stock at their warehouse that no
-- transfer took and that were loaded before them.
INSERT INTO UsciteMatDemo
SELECT U.KMovMag, NULL, NULL, U.IdProdotto, U.IdMagazzino1, S.IdMatricola
FROM (SELECT M.KMovMag, M.Protocollo, M.IdProdotto, M.IdMagazzino1, M.Quantita,
          SUM(M.Quantita) OVER (PARTITION BY M.IdProdotto, M.IdMagazzino1 ORDER BY M.Protocollo) AS Fino
      FROM MovMatDemo M WHERE M.Trasferimento = 0 AND M.FlTipoCausale = 1) U
INNER JOIN (SELECT M.IdProdotto, M.IdMagazzino, M.IdMatricola,
                ROW_NUMBER() OVER (PARTITION BY M.IdProdotto, M.IdMagazzino ORDER BY M.IdMatricola DESC) AS Posto
            FROM MATMatricole M LEFT JOIN NuoveMatDemo N ON N.IdProdotto = M.IdProdotto AND N.IdMatricola = M.IdMatricola
            WHERE M.FlStato = 1 AND M.FlPrenotato = 0
              AND (N.IdMatricola IS NULL
                   OR N.Protocollo < (SELECT MIN(Protocollo) FROM MovMatDemo WHERE Trasferimento = 0 AND FlTipoCausale = 1))
              AND M.IdMatricola NOT IN (SELECT IdMatricola FROM UsciteMatDemo)) S
    ON S.IdProdotto = U.IdProdotto AND S.IdMagazzino = U.IdMagazzino1 AND S.Posto > U.Fino - U.Quantita AND S.Posto <= U.Fino;
INSERT INTO MATDettMatricole (FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, FlTipoMovimento, IdProdotto, IdMagazzino,
    IdMatricola, Quantita)
SELECT 99, 0, KMovMag, 0, -1, IdProdotto, IdMagazzino, IdMatricola, 1 FROM UsciteMatDemo ORDER BY KMovMag, IdMatricola;
INSERT INTO MATDettMatricole (FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, FlTipoMovimento, IdProdotto, IdMagazzino,
    IdMatricola, Quantita)
SELECT 99, 0, KSpecchio, 0, 1, IdProdotto, IdArrivo, IdMatricola, 1 FROM UsciteMatDemo WHERE KSpecchio IS NOT NULL
ORDER BY KSpecchio, IdMatricola;
-- A transferred serial stands in the other warehouse; one unloaded otherwise is gone.
UPDATE MATMatricole SET IdMagazzino = (SELECT U.IdArrivo FROM UsciteMatDemo U WHERE U.IdProdotto = MATMatricole.IdProdotto
                                       AND U.IdMatricola = MATMatricole.IdMatricola)
WHERE EXISTS (SELECT 1 FROM UsciteMatDemo U WHERE U.IdProdotto = MATMatricole.IdProdotto
              AND U.IdMatricola = MATMatricole.IdMatricola AND U.KSpecchio IS NOT NULL);
UPDATE MATMatricole SET FlStato = 2
WHERE EXISTS (SELECT 1 FROM UsciteMatDemo U WHERE U.IdProdotto = MATMatricole.IdProdotto
              AND U.IdMatricola = MATMatricole.IdMatricola AND U.KSpecchio IS NULL);

INSERT OR REPLACE INTO Contatori (Tabella, Contatore) SELECT 'MATDettMatricole', IFNULL(MAX(KDettMat), 0) FROM MATDettMatricole;

DROP TABLE UsciteMatDemo;
DROP TABLE NuoveMatDemo;
DROP TABLE MovMatDemo;
