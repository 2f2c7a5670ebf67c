-- The demo's production costs and what the stock engine's later rules find on the demo's stock; read
-- after the cycles and the lots. The boiler's and the air conditioner's technical sheets get a
-- production cost group of two levels (overheads on the cost, administration on the cost with the
-- overheads), the boiler's turning and assembly a resource with its hourly rate and two operators;
-- a work sheet with a fixed cost and its processings (the own work, and a subcontractor's price for
-- the drilling); the company's inventory adjustments are a physical count already adjusted
-- (headers of origin 3); the transfer's mirror row is a row generated from its base row; movements
-- show the description the document gave the product; the cables' lots loaded by a purchase record
-- that purchase as their origin; the cost items of materials, processing and production markups,
-- one group, named by the warehouse settings.

UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlMovDaDbRif=1' || char(10) || 'FlVisDesDoc=1'
    || char(10) || 'IdVoceCostoMat=MAT' || char(10) || 'IdVoceCostoLav=LAV' || char(10) || 'IdVoceCostoPrd=RIC'
WHERE Modulo = 'BMAG' AND NumConfig = '01';
INSERT INTO VociCosto (IdVoceCosto, DsVoceCosto, IdGruppoVoci) VALUES
('MAT', 'Materiali', 'PROD'), ('LAV', 'Lavorazioni', 'PROD'), ('RIC', 'Ricarichi di produzione', 'PROD');

INSERT INTO VociCostiProd (IdVoceCostoProd, DsVoceCostoProd, FlValoreCosto) VALUES
('SPGEN', 'Spese generali di produzione', 1),
('AMMIN', 'Costi amministrativi', 0);
INSERT INTO CostiProduzione (IdCostoProd, IdVoceCostoProd, Livello, TipoCosto, Costo, DataInizio, DataFine,
                             IdStabilimento) VALUES
('CP-STD', 'SPGEN', 1, 0, 12, date('now', 'localtime', 'start of year') || ' 00:00:00', '2099-12-31 00:00:00', ''),
('CP-STD', 'AMMIN', 2, 0, 4, date('now', 'localtime', 'start of year') || ' 00:00:00', '2099-12-31 00:00:00', '');
UPDATE PRDArticoliSchedeT SET IdCostoProd = 'CP-STD' WHERE KSchedaTecT IN (1, 3);

INSERT INTO PRDRisorseCosti (IdRisorsa, DataInizio, DataFine, CostoOrario) VALUES
('TORNIO-1', date('now', 'localtime', 'start of year') || ' 00:00:00', '2099-12-31 00:00:00', 38);
INSERT INTO PRDTipiAttivitaD (IdTipoAttivita, IdFasciaOraria, DataInizio, DataFine, CostoOrario) VALUES
('OPERAIO', 0, date('now', 'localtime', 'start of year') || ' 00:00:00', '2099-12-31 00:00:00', 26);
INSERT INTO PRDRisorseAttivita (IdRisorsa, IdTipoAttivita, NumAddetti, Percentuale) VALUES ('TORNIO-1', 'OPERAIO', 2, 50);
UPDATE PRDCicliFasi SET IdRisorsaPref = 'TORNIO-1', CostoAggiuntivo = 24
WHERE IdCiclo = 'CAL24-A' AND IdFase IN ('TOR', 'MON');

INSERT INTO Lavorazioni (IdLavorazione, DsLavorazione, IdUM) VALUES
('TAGLIO', 'Taglio a misura', 'PZ'),
('FORATURA', 'Foratura', 'PZ'),
('FILETTO', 'Filettatura', 'PZ');
INSERT INTO SchedaLavT (KSchedaT, IdScheda, DsScheda, CostoFisso) VALUES (1, 'SL-KITRAC', 'Kit raccordi', 15);
INSERT INTO SchedaLav (KSchedaT, IdLavorazione, IdConto, NumOrdine, Quantita, CostoBase, CostoAggiuntivo) VALUES
(1, 'TAGLIO', '', 1, 2, 0.40, 0),
(1, 'FORATURA', '', 2, 4, 0.25, 0.10),
(1, 'FORATURA', '00000002', 2, 4, 0.18, 0),
(1, 'FILETTO', '', 3, 4, 0.30, 0);

UPDATE MovMagazzinoT SET FlOrigine = 3
WHERE EXISTS (SELECT 1 FROM MovMagazzino M WHERE M.Esercizio = MovMagazzinoT.Esercizio
                  AND M.Protocollo = MovMagazzinoT.Protocollo AND M.IdCausale IN ('IP', 'IN'))
  AND NOT EXISTS (SELECT 1 FROM MovMagazzino M WHERE M.Esercizio = MovMagazzinoT.Esercizio
                  AND M.Protocollo = MovMagazzinoT.Protocollo AND M.IdCausale NOT IN ('IP', 'IN'));

UPDATE MovMagazzino SET KMovMagRif = (SELECT B.KMovMag FROM MovMagazzino B WHERE B.Esercizio = MovMagazzino.Esercizio
                                      AND B.Protocollo = MovMagazzino.Protocollo AND B.SubNumOrdine = 0)
WHERE IdCausale = 'TE' AND SubNumOrdine = 1;

UPDATE Lotti SET NumDocumento = (SELECT MIN( M.Protocollo ) FROM MovMagazzino M
                                 INNER JOIN DettQtaDoc D ON D.FlTipoDocumento = 99 AND D.KTestaDoc = 0 AND D.KRigoDoc = M.KMovMag
                                 WHERE M.IdProdotto = Lotti.IdProdotto AND D.IdLotto = Lotti.IdLotto AND M.IdContoTp = 'FO'),
                 FlTipoDocumento = 99
WHERE IdFornitore <> '' AND EXISTS (SELECT 1 FROM MovMagazzino M
                                    INNER JOIN DettQtaDoc D ON D.FlTipoDocumento = 99 AND D.KTestaDoc = 0 AND D.KRigoDoc = M.KMovMag
                                    WHERE M.IdProdotto = Lotti.IdProdotto AND D.IdLotto = Lotti.IdLotto AND M.IdContoTp = 'FO');
