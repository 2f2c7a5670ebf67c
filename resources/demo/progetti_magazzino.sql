-- The demo's projects where they move stock or come from production and subcontracting: warehouse
-- movements of this year under causals that charge a project (an unload costed at the last load price
-- that also counts as revenue, a return from the site that lowers the cost, an unload valued at its
-- own value), an offer row of the boiler with its preferred technical sheet, a pro-forma invoice not
-- yet turned into an invoice, a subcontracting order row still to come back, an external phase
-- movement with its processing cost, a phase movement leaving the phase chain with its copy in the
-- base warehouse, and a production deposit of the boiler order. The stock, project and phase
-- balances, the protocols and the counters stay those the movements make. Read after the stock,
-- phase warehouse and project scripts.

INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlTipoCausale, FlEsistenza, FlGesProgetti, FlCostiConsMat,
    FlRicaviConsMat, FlTipoValMatCC, FlTipoValMatRC, ModalitaValutaz, FlGesFase, FlClasse) VALUES
('PJS', 'Scarico al cantiere di progetto', 1, -1, 1, 1, 1, 1, 3, 0, 0, 0),
('PJR', 'Reso dal cantiere di progetto', 0, 1, 1, -1, 0, 1, 0, 0, 0, 0),
('PJV', 'Scarico a progetto a valore', 1, -1, 1, 1, 0, 99, 0, 1, 0, 0),
('FRB', 'Rientro da fase in sede per progetto', 0, 1, 1, 1, 0, 3, 0, 0, 1, 0);
UPDATE CausaliMagaz SET IdGruppoVoci = 'PROD' WHERE IdCausale = 'FRB';
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlAttProgetto=1'
    WHERE Modulo = 'SCLV' AND NumConfig = '01';

-- The year, the first free movement key, base protocol, phase protocol and phase row key, today and
-- the product: the main warehouse's best-stocked product of the year with a last load price, kept
-- without lots, details or serial numbers.
CREATE TEMP TABLE ProgettiMagDemo AS
SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AS E,
       (SELECT IFNULL(MAX(KMovMag), 0) FROM MovMagazzino) AS K,
       (SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = CAST(strftime('%Y', 'now', 'localtime') AS INTEGER)) AS P,
       (SELECT CLVProgressivo FROM ProtMagazzino WHERE Esercizio = CAST(strftime('%Y', 'now', 'localtime') AS INTEGER)) AS PF,
       (SELECT IFNULL(MAX(KMagTR), 0) FROM CLVMovMagazzino) AS KF,
       date('now', 'localtime', 'start of day') || ' 00:00:00' AS D,
       (SELECT E.IdProdotto FROM EsistenzeArt E INNER JOIN Articoli A ON A.IdProdotto = E.IdProdotto
        WHERE E.IdMagazzino = 1 AND E.Esercizio = CAST(strftime('%Y', 'now', 'localtime') AS INTEGER)
          AND A.FlTipoCarico < 10 AND A.FlGesLotti = 0 AND A.FlGesMatricole = 0 AND E.PrezzoUltCar > 0
          AND E.IdProdotto NOT IN (SELECT IdProdotto FROM LottiSaldi)
          AND E.IdProdotto NOT IN (SELECT IdProdotto FROM MATMatricole)
        ORDER BY E.Esistenza DESC, E.IdProdotto LIMIT 1) AS Prodotto;

-- Project PRJ-CABINA's movements: 4 to the site, 1 back, 2 valued at their own 30.
CREATE TEMP TABLE RigheProgettiMagDemo (N INTEGER, Causale TEXT, Quantita REAL, Prezzo REAL, Valore REAL, Rif TEXT);
INSERT INTO RigheProgettiMagDemo VALUES
(1, 'PJS', 4, 0, 0, 'Materiale al cantiere della cabina'),
(2, 'PJR', 1, 0, 0, 'Rientro dal cantiere della cabina'),
(3, 'PJV', 2, 15, 30, 'Materiale della cabina a valore');
INSERT INTO MovMagazzinoT (Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza,
    DataDocumento, IdContoTp, IdConto, RifDocumento, IdMagazzino1, IdMagazzino2, InternalTS)
SELECT S.E, S.P + R.N, R.Causale, S.D, S.D, S.E, CAST(strftime('%m', S.D) AS INTEGER), S.D, '', '', R.Rif, 1, 0, 1
FROM RigheProgettiMagDemo R, ProgettiMagDemo S;
INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, SubNumOrdine, NumOrdine, DataMovimento, DataCompetenza,
    AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, Partita, IdProgetto, RifDocumento, IdCausale,
    IdMagazzino1, IdMagazzino2, IdProdotto, Quantita, PrezzoMov, Valore, FlTipoDocum, IdUmDoc, QuantitaDoc, Prezzo)
SELECT S.K + R.N, S.E, S.P + R.N, 0, 1, S.D, S.D, S.E, CAST(strftime('%m', S.D) AS INTEGER), S.D, '', '', '', 'PRJ-CABINA',
    R.Rif, R.Causale, 1, 0, S.Prodotto, R.Quantita, R.Prezzo, R.Valore, 99,
    (SELECT IdUm1 FROM Articoli WHERE IdProdotto = S.Prodotto), R.Quantita, R.Prezzo
FROM RigheProgettiMagDemo R, ProgettiMagDemo S;

-- The phase warehouse: the subcontractor turns 4 more valves in phase TOR at its price (processing
-- cost LAV), and 5 valves come back from the phase chain to the main warehouse for PRJ-CABINA, copied
-- into the base warehouse under the next base protocol (its cost line with it).
INSERT INTO CLVMovMagazzinoT (Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, AnnoCompetenza,
    MeseCompetenza, DataDocumento, RifDocumento, IdContoTp, IdConto, FlOrigine, IdMagazzino1, IdMagazzino2, InternalTS,
    FlEsterna)
SELECT S.E, S.PF + 1, 'FCL', S.D, S.D, S.E, CAST(strftime('%m', S.D) AS INTEGER), S.D, 'CB-000003', 'FO', '00000001', 1, 3, 0,
    1, 1 FROM ProgettiMagDemo S
UNION ALL
SELECT S.E, S.PF + 2, 'FRB', S.D, S.D, S.E, CAST(strftime('%m', S.D) AS INTEGER), S.D, 'RF-000004', '', '', 1, 1, 0, 1, 0
FROM ProgettiMagDemo S;
INSERT INTO CLVMovMagazzino (KMagTR, Esercizio, Protocollo, SubNumOrdine, NumOrdine, DataMovimento, DataCompetenza,
    AnnoCompetenza, MeseCompetenza, DataDocumento, RifDocumento, IdContoTp, IdConto, IdCausale, IdMagazzino1, IdMagazzino2,
    IdProdotto, IdFase, Quantita, QuantitaDoc, PrezzoMov, Valore, FlTipoDocum, KRigoDoc, IdUmDoc, Prezzo, IdProgetto, KMovMag)
SELECT S.KF + 1, S.E, S.PF + 1, 0, 1, S.D, S.D, S.E, CAST(strftime('%m', S.D) AS INTEGER), S.D, 'CB-000003', 'FO', '00000001',
    'FCL', 3, 0, 'ZC-VALV12', 'TOR', 4, 4, 1.1, 4.4, 20, 3, 'PZ', 1.1, 'PRJ-CABINA', 0 FROM ProgettiMagDemo S
UNION ALL
SELECT S.KF + 2, S.E, S.PF + 2, 0, 1, S.D, S.D, S.E, CAST(strftime('%m', S.D) AS INTEGER), S.D, 'RF-000004', '', '',
    'FRB', 1, 0, 'ZC-VALV12', '', 5, 5, 2, 10, 199, 0, 'PZ', 2, 'PRJ-CABINA', S.K + 4 FROM ProgettiMagDemo S;
INSERT INTO CLVMovMagazzinoD (KMagTR, IdCosto, IdDivisa, DataCambio, Cambio, PrezzoDivisa, ImportoDivisa, Importo)
SELECT S.KF + 1, 'LAV', 'EUR', S.D, 1, 1.1, 4.4, 4.4 FROM ProgettiMagDemo S
UNION ALL
SELECT S.KF + 2, 'MAT', 'EUR', S.D, 1, 2, 10, 10 FROM ProgettiMagDemo S;
INSERT INTO MovMagazzinoT (Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza,
    DataDocumento, IdContoTp, IdConto, RifDocumento, IdMagazzino1, IdMagazzino2, InternalTS, FlOrigine)
SELECT S.E, S.P + 4, 'FRB', S.D, S.D, S.E, CAST(strftime('%m', S.D) AS INTEGER), S.D, '', '', 'RF-000004', 1, 0, 1, 2
FROM ProgettiMagDemo S;
INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, SubNumOrdine, NumOrdine, DataMovimento, DataCompetenza,
    AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, Partita, IdProgetto, RifDocumento, IdCausale,
    IdMagazzino1, IdMagazzino2, IdProdotto, Quantita, PrezzoMov, Valore, FlTipoDocum, KRigoDoc, IdUmDoc, QuantitaDoc, Prezzo)
SELECT S.K + 4, S.E, S.P + 4, 0, 1, S.D, S.D, S.E, CAST(strftime('%m', S.D) AS INTEGER), S.D, '', '', '', 'PRJ-CABINA',
    'RF-000004', 'FRB', 1, 0, 'ZC-VALV12', 5, 2, 10, 199, S.KF + 2, 'PZ', 5, 2
FROM ProgettiMagDemo S;
INSERT INTO MovMagazzinoD (KMovMag, IdCosto, IdContoTp, IdConto, IdDivisa, Cambio, PrezzoDivisa, ImportoDivisa, Importo)
SELECT S.K + 4, 'MAT', '', '', 'EUR', 1, 2, 10, 10 FROM ProgettiMagDemo S;

UPDATE ProtMagazzino SET Progressivo = Progressivo + 4, CLVProgressivo = CLVProgressivo + 2
    WHERE Esercizio = (SELECT E FROM ProgettiMagDemo);
UPDATE Contatori SET Contatore = (SELECT MAX(KMovMag) FROM MovMagazzino) WHERE Tabella = 'MovMagazzino';
UPDATE Contatori SET Contatore = (SELECT MAX(KMagTR) FROM CLVMovMagazzino) WHERE Tabella = 'CLVMovMagazzino';

-- The stock balances the new base rows move (their causals move the stock only); the valve gets its
-- balance row in the main warehouse when it had none.
INSERT OR IGNORE INTO EsistenzeArt (IdProdotto, IdMagazzino, KLotto, Esercizio)
SELECT DISTINCT M.IdProdotto, M.IdMagazzino1, 0, M.Esercizio FROM MovMagazzino M, ProgettiMagDemo S WHERE M.KMovMag > S.K;
UPDATE EsistenzeArt SET Esistenza = Esistenza + (
    SELECT SUM(C.FlEsistenza * M.Quantita) FROM MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale,
        ProgettiMagDemo S
    WHERE M.KMovMag > S.K AND M.IdProdotto = EsistenzeArt.IdProdotto AND M.IdMagazzino1 = EsistenzeArt.IdMagazzino
      AND M.Esercizio = EsistenzeArt.Esercizio)
WHERE KLotto = 0 AND EXISTS (SELECT 1 FROM MovMagazzino M, ProgettiMagDemo S WHERE M.KMovMag > S.K
    AND M.IdProdotto = EsistenzeArt.IdProdotto AND M.IdMagazzino1 = EsistenzeArt.IdMagazzino AND M.Esercizio = EsistenzeArt.Esercizio);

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

-- The phase balances as the movements give them: each detail (or the whole row) by its causal's sign.
DELETE FROM CLVEsistenzeArtFase;
INSERT INTO CLVEsistenzeArtFase (IdProdotto, IdVariante, Gruppo, IdLotto, IdFase, IdMagazzino, Esercizio, Esistenza)
SELECT M.IdProdotto, COALESCE(D.IdVariante, ''), COALESCE(D.Gruppo, ''), COALESCE(D.IdLotto, ''), M.IdFase,
       M.IdMagazzino1, M.Esercizio, SUM(C.FlEsistenza * COALESCE(D.Quantita, M.Quantita))
FROM CLVMovMagazzino M
INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale
LEFT JOIN DettQtaDoc D ON D.FlTipoDocumento = 199 AND D.KTestaDoc = 0 AND D.KRigoDoc = M.KMagTR
WHERE M.IdFase <> '' AND C.FlGesFase = 1
GROUP BY M.IdProdotto, COALESCE(D.IdVariante, ''), COALESCE(D.Gruppo, ''), COALESCE(D.IdLotto, ''), M.IdFase,
         M.IdMagazzino1, M.Esercizio;

-- A subcontracting order row of the project still to come back: 20 kits to zinc-plate.
INSERT INTO CLVOrdiniRighe (KOrdTR, KRicLav, IdAlternativa, KOrdTT, NumOrdine, TipoRigo, FlStato, IdProdotto, IdProgetto,
    QuantitaOrd, QuantitaSpe, Prezzo, ImportoNN, ControValoreNN, ImportoSpedito, ControvSpedito)
VALUES (13, 0, 0, 1, 3, 1, 0, 'ZC-KITRAC', 'PRJ-CABINA', 20, 0, 0.35, 7, 7, 0, 0);

-- The boiler offered for the project of its production order: costed through its technical sheet.
INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente,
    IdDestinazione, IdPagamento)
SELECT 951001, 'OF', E, 1, 951, date('now', 'localtime', 'start of month') || ' 00:00:00', 'CL', P.IdCliente, 0, 'RB'
FROM ProgettiMagDemo, Progetti P WHERE P.IdProgetto = 'PRJ-CASEIF';
INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, QuantitaSpe,
    QuantitaAnn, Prezzo, ImportoNetto, FlStato, KOfferteCliR, IdProgetto, IdUm, FattConvProd, ControvaloreNN) VALUES
(951001, 1, 1, 'ZC-CAL24', 'Caldaia a condensazione 24 kW', 5, 0, 0, 1450, 7250, 0, 951001, 'PRJ-CASEIF', 'PZ', 1, 7250);

-- A pro-forma invoice of the project, two months old and not yet turned into an invoice: it moves no
-- stock and is not posted.
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, KFattPFDef,
    IdPagamento, DataPagamento)
SELECT 951001, 'PF', A, 8, (SELECT IFNULL(MAX(Numero), 0) + 1 FROM FattureCliTeste WHERE Anno = A AND Serie = 8),
    D, 'CL', '00000001', 0, 'RB', D
FROM (SELECT date('now', 'localtime', '-60 days') || ' 00:00:00' AS D,
             CAST(strftime('%Y', date('now', 'localtime', '-60 days')) AS INTEGER) AS A);
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, KFattCliR, IdProdotto, Descrizione, Quantita, Prezzo,
    ControvaloreNN, IdProgetto, IdIva) VALUES
(951001, 1, 1, 951001, 'ORE-TEC', 'Acconto sul collaudo', 10, 48, 480, 'PRJ-CABINA', '22');
INSERT OR IGNORE INTO ProtIva (Anno, Serie, DsSerie) SELECT Anno, 8, 'Italia' FROM FattureCliTeste WHERE KFattCliT = 951001;

-- The boilers' deposit from the last phase of their production order: work and setup time and what
-- the operators and the lathe cost.
INSERT INTO PRDVersamenti (KVersamento, DataVersamento, KODL, IdProdotto, IdMagazzino, TempoLavorazione, TempoSetup,
    CostoForfait, CostoAggiuntivo, CostoOperatori, CostoRisorsa, ValoreOperatori, ValoreRisorsa)
SELECT 1, D, 3, 'ZC-CAL24', 1, 7200, 900, 0, 0, 30, 38, 60, 85.5 FROM ProgettiMagDemo;

DROP TABLE RigheProgettiMagDemo;
DROP TABLE ProgettiMagDemo;
