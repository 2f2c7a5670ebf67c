-- The demo's movements of this year that move more than the stock: a transfer from the main warehouse
-- to the branch with its mirror row, a purchase with its cost lines (the goods line under the goods
-- item of the sales settings, and the transport), a load that opens a batch and an unload to a
-- project; the stock balances move with them as the causals' flags say, and the batch and project
-- balances are those of every movement of the company. Read after the stock movements.

INSERT OR IGNORE INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SVEN', '01', 'IdCostoMerce=MERCE');
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'IdCostoMerce=MERCE'
WHERE Modulo = 'SVEN' AND NumConfig = '01' AND Opzioni NOT LIKE '%IdCostoMerce=%';

-- The year, the first key and protocol free, the day and the product: the main warehouse's
-- best-stocked product of the year that is kept without lots or details.
CREATE TEMP TABLE SaldiDemo AS
SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AS E,
       (SELECT IFNULL(MAX(KMovMag), 0) FROM MovMagazzino) AS K,
       (SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = CAST(strftime('%Y', 'now', 'localtime') AS INTEGER)) AS P,
       date('now', 'localtime', 'start of day') || ' 00:00:00' AS D,
       (SELECT E.IdProdotto FROM EsistenzeArt E WHERE E.IdMagazzino = 1
            AND E.Esercizio = CAST(strftime('%Y', 'now', 'localtime') AS INTEGER)
            AND E.IdProdotto NOT IN (SELECT IdProdotto FROM LottiSaldi)
        ORDER BY E.Esistenza DESC, E.IdProdotto LIMIT 1) AS Prodotto;

CREATE TEMP TABLE RigheSaldiDemo (N INTEGER, Prot INTEGER, Sub INTEGER, Causale TEXT, Mag1 INTEGER, Mag2 INTEGER,
    Quantita REAL, Prezzo REAL, Valore REAL, Partita TEXT, Progetto TEXT, ContoTp TEXT, Conto TEXT, Rif TEXT);
INSERT INTO RigheSaldiDemo VALUES
(1, 1, 0, 'TU', 1, 2, 6, 25, 150, '', '', '', '', 'Trasferimento alla filiale'),
(2, 1, 1, 'TE', 2, 1, 6, 25, 150, '', '', '', '', 'Trasferimento alla filiale'),
(3, 2, 0, 'CA', 1, 1, 12, 10.5, 126, '', '', 'FO', '00000025', 'Acquisto con spese di trasporto'),
(4, 3, 0, 'AP', 1, 1, 20, 0, 0, 'PA-' || strftime('%Y', 'now', 'localtime') || '-01', '', '', '', 'Apertura partita'),
(5, 4, 0, 'PR', 1, 1, 3, 25, 75, '', 'PRJ-CASEIF', '', '', 'Materiale al cantiere');

INSERT INTO MovMagazzinoT (Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza,
    DataDocumento, IdContoTp, IdConto, RifDocumento, IdMagazzino1, IdMagazzino2, InternalTS)
SELECT S.E, S.P + R.Prot, R.Causale, S.D, S.D, S.E, CAST(strftime('%m', S.D) AS INTEGER), S.D, R.ContoTp, R.Conto, R.Rif,
    R.Mag1, R.Mag2, 1
FROM RigheSaldiDemo R, SaldiDemo S WHERE R.Sub = 0;
INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, SubNumOrdine, NumOrdine, DataMovimento, DataCompetenza,
    AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, Partita, IdProgetto, RifDocumento, IdCausale,
    IdMagazzino1, IdMagazzino2, IdProdotto, Quantita, PrezzoMov, Valore, FlTipoDocum, IdUmDoc, QuantitaDoc, Prezzo)
SELECT S.K + R.N, S.E, S.P + R.Prot, R.Sub, 1, S.D, S.D, S.E, CAST(strftime('%m', S.D) AS INTEGER), S.D, R.ContoTp, R.Conto,
    R.Partita, R.Progetto, R.Rif, R.Causale, R.Mag1, R.Mag2, S.Prodotto, R.Quantita, R.Prezzo, R.Valore, 99,
    (SELECT IdUm1 FROM Articoli WHERE IdProdotto = S.Prodotto), R.Quantita, R.Prezzo
FROM RigheSaldiDemo R, SaldiDemo S;
UPDATE ProtMagazzino SET Progressivo = Progressivo + 4 WHERE Esercizio = (SELECT E FROM SaldiDemo);
UPDATE Contatori SET Contatore = (SELECT MAX(KMovMag) FROM MovMagazzino) WHERE Tabella = 'MovMagazzino';

-- The purchase's cost lines: its goods and its transport, adding up to its value.
INSERT INTO MovMagazzinoD (KMovMag, IdCosto, IdContoTp, IdConto, IdDivisa, Cambio, PrezzoDivisa, ImportoDivisa, Importo)
SELECT S.K + 3, 'MERCE', 'FO', '00000025', 'EUR', 1, 10, 120, 120 FROM SaldiDemo S
UNION ALL
SELECT S.K + 3, 'TRASPORTO', 'FO', '00000025', 'EUR', 1, 0, 6, 6 FROM SaldiDemo S;

-- The stock balances the new rows move, column by column as their causals' flags say; the branch
-- gets its balance row when it had none.
INSERT OR IGNORE INTO EsistenzeArt (IdProdotto, IdMagazzino, KLotto, Esercizio)
SELECT DISTINCT S.Prodotto, R.Mag1, 0, S.E FROM RigheSaldiDemo R, SaldiDemo S;
CREATE TEMP TABLE NuoviSaldiDemo AS
SELECT M.IdMagazzino1 AS Mag, SUM(C.FlEsistenza * M.Quantita) AS Esistenza, SUM(C.FlNumCarichi) AS NumCarichi,
    SUM(C.FlAcquistiQta * M.Quantita) AS AcquistiQta, SUM(C.FlAcquistiVal * M.Valore) AS AcquistiVal,
    SUM(C.FlScaricoLavQta * M.Quantita) AS ScaricoLavQta, SUM(C.FlScaricoLavVal * M.Valore) AS ScaricoLavVal
FROM MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale, SaldiDemo S
WHERE M.KMovMag > S.K GROUP BY M.IdMagazzino1;
-- The purchase is the last load: the one before becomes the penultimate.
UPDATE EsistenzeArt SET
    DataPenCarico = CASE WHEN PrezzoUltCar <> 0 THEN DataUltCarico ELSE DataPenCarico END,
    PrezzoPenCar = CASE WHEN PrezzoUltCar <> 0 AND (DataUltCarico IS NULL OR (SELECT D FROM SaldiDemo) >= DataUltCarico)
                        THEN PrezzoUltCar ELSE PrezzoPenCar END,
    PrezzoUltCar = CASE WHEN DataUltCarico IS NULL OR (SELECT D FROM SaldiDemo) >= DataUltCarico THEN 10.5 ELSE PrezzoUltCar END,
    DataUltCarico = CASE WHEN DataUltCarico IS NULL OR (SELECT D FROM SaldiDemo) > DataUltCarico THEN (SELECT D FROM SaldiDemo)
                         ELSE DataUltCarico END
WHERE IdProdotto = (SELECT Prodotto FROM SaldiDemo) AND IdMagazzino = 1 AND KLotto = 0 AND Esercizio = (SELECT E FROM SaldiDemo);
UPDATE EsistenzeArt SET
    Esistenza = Esistenza + (SELECT N.Esistenza FROM NuoviSaldiDemo N WHERE N.Mag = EsistenzeArt.IdMagazzino),
    NumCarichi = NumCarichi + (SELECT N.NumCarichi FROM NuoviSaldiDemo N WHERE N.Mag = EsistenzeArt.IdMagazzino),
    AcquistiQta = AcquistiQta + (SELECT N.AcquistiQta FROM NuoviSaldiDemo N WHERE N.Mag = EsistenzeArt.IdMagazzino),
    AcquistiVal = AcquistiVal + (SELECT N.AcquistiVal FROM NuoviSaldiDemo N WHERE N.Mag = EsistenzeArt.IdMagazzino),
    ScaricoLavQta = ScaricoLavQta + (SELECT N.ScaricoLavQta FROM NuoviSaldiDemo N WHERE N.Mag = EsistenzeArt.IdMagazzino),
    ScaricoLavVal = ScaricoLavVal + (SELECT N.ScaricoLavVal FROM NuoviSaldiDemo N WHERE N.Mag = EsistenzeArt.IdMagazzino)
WHERE IdProdotto = (SELECT Prodotto FROM SaldiDemo) AND KLotto = 0 AND Esercizio = (SELECT E FROM SaldiDemo)
    AND IdMagazzino IN (SELECT Mag FROM NuoviSaldiDemo);
UPDATE EsistenzeArt SET PrezzoMedio = CASE WHEN ROUND(AcquistiQta + CaricoLavQta + AcquistiNonV + CaricoLavNonV + RIQuantita, 6) <> 0
    THEN ROUND((AcquistiVal + CaricoLavVal + RIValore) / (AcquistiQta + CaricoLavQta + AcquistiNonV + CaricoLavNonV + RIQuantita), 4)
    ELSE 0 END
WHERE IdProdotto = (SELECT Prodotto FROM SaldiDemo) AND IdMagazzino = 1 AND KLotto = 0 AND Esercizio = (SELECT E FROM SaldiDemo);

-- Batches: what every movement under a batch causal loaded and unloaded, from the first day and in
-- the warehouse of the last movement that opened it.
DELETE FROM PartiteMaga;
INSERT INTO PartiteMaga (Partita, IdProdotto, DataInizio, IdMagazzino, QuantitaCarico, QuantitaScarico)
SELECT M.Partita, M.IdProdotto, MIN(CASE WHEN C.FlPartita = 1 THEN M.DataMovimento END),
    IFNULL((SELECT M2.IdMagazzino1 FROM MovMagazzino M2 INNER JOIN CausaliMagaz C2 ON C2.IdCausale = M2.IdCausale
            WHERE M2.Partita = M.Partita AND M2.IdProdotto = M.IdProdotto AND C2.FlPartita = 1
            ORDER BY M2.DataMovimento DESC, M2.KMovMag DESC LIMIT 1), 0),
    ROUND(SUM(CASE WHEN C.FlEsistenza > 0 THEN C.FlEsistenza * M.Quantita ELSE 0 END), 3),
    ROUND(SUM(CASE WHEN C.FlEsistenza < 0 THEN -C.FlEsistenza * M.Quantita ELSE 0 END), 3)
FROM MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale
WHERE C.FlPartita > 0 AND M.Partita <> ''
GROUP BY M.Partita, M.IdProdotto;

-- Projects: the stock every movement under a project causal holds for its project.
DELETE FROM EsistenzeProgetti;
INSERT INTO EsistenzeProgetti (IdProgetto, IdProdotto, Esercizio, IdMagazzino, Esistenza, QuantitaCarico, ValoreCarico,
    QuantitaScarico, ValoreScarico, PrezzoUltCarico, PrezzoMedio)
SELECT M.IdProgetto, M.IdProdotto, M.Esercizio,
    (SELECT M2.IdMagazzino1 FROM MovMagazzino M2 WHERE M2.IdProgetto = M.IdProgetto AND M2.IdProdotto = M.IdProdotto
        AND M2.Esercizio = M.Esercizio ORDER BY M2.DataMovimento, M2.KMovMag LIMIT 1),
    SUM(C.FlEsistenza * M.Quantita),
    SUM(CASE WHEN C.FlEsistenza = 1 THEN M.Quantita ELSE 0 END),
    SUM(CASE WHEN C.FlEsistenza = 1 THEN M.Valore ELSE 0 END),
    SUM(CASE WHEN C.FlEsistenza NOT IN (0, 1) THEN -C.FlEsistenza * M.Quantita ELSE 0 END),
    SUM(CASE WHEN C.FlEsistenza NOT IN (0, 1) THEN -C.FlEsistenza * M.Valore ELSE 0 END),
    IFNULL((SELECT M2.PrezzoMov FROM MovMagazzino M2 INNER JOIN CausaliMagaz C2 ON C2.IdCausale = M2.IdCausale
            WHERE M2.IdProgetto = M.IdProgetto AND M2.IdProdotto = M.IdProdotto AND M2.Esercizio = M.Esercizio
              AND C2.FlGesProgetti <> 0 AND C2.FlEsistenza = 1 AND ROUND(M2.PrezzoMov, 6) <> 0
            ORDER BY M2.DataMovimento DESC, M2.KMovMag DESC LIMIT 1), 0),
    CASE WHEN ROUND(SUM(CASE WHEN C.FlEsistenza = 1 THEN M.Quantita ELSE 0 END), 6) <> 0
         THEN ROUND(SUM(CASE WHEN C.FlEsistenza = 1 THEN M.Valore ELSE 0 END) /
                    SUM(CASE WHEN C.FlEsistenza = 1 THEN M.Quantita ELSE 0 END), 4) ELSE 0 END
FROM MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale
WHERE C.FlGesProgetti <> 0 AND M.IdProgetto <> ''
GROUP BY M.IdProgetto, M.IdProdotto, M.Esercizio;

DROP TABLE NuoviSaldiDemo;
DROP TABLE RigheSaldiDemo;
DROP TABLE SaldiDemo;
