-- The costing of the demo's electrical panel: a cost group of three voices (overheads as a share of
-- the materials, packing per unit, then the sales margin as a divisor of the level-1 total), a
-- work sheet with a fixed cost and a processing that carries an additional cost, and the mark-up
-- bounds its selling price is judged against.

INSERT INTO VociCostiProd (IdVoceCostoProd, DsVoceCostoProd, FlValoreCosto) VALUES
('ZD-SPGEN', 'Spese generali quadri', 1),
('ZD-IMBAL', 'Imballo', 1),
('ZD-MARG', 'Margine commerciale', 0);
INSERT INTO CostiProduzione (IdCostoProd, IdVoceCostoProd, Livello, TipoCosto, Costo, DataInizio, DataFine,
                             IdStabilimento) VALUES
('CP-QUADRI', 'ZD-SPGEN', 1, 0, 10, '2020-01-01 00:00:00', '2099-12-31 00:00:00', ''),
('CP-QUADRI', 'ZD-IMBAL', 1, 1, 2.5, '2020-01-01 00:00:00', '2099-12-31 00:00:00', ''),
('CP-QUADRI', 'ZD-MARG', 2, 2, 80, '2020-01-01 00:00:00', '2099-12-31 00:00:00', '');

INSERT INTO Lavorazioni (IdLavorazione, DsLavorazione, IdUM) VALUES
('ZD-CABL', 'Cablaggio del quadro', 'H.'),
('ZD-COLL', 'Collaudo', 'H.');
INSERT INTO SchedaLavT (KSchedaT, IdScheda, DsScheda, CostoFisso) VALUES (2, 'SL-QUADRI', 'Montaggio quadri', 8);
INSERT INTO SchedaLav (KSchedaT, IdLavorazione, IdConto, NumOrdine, Quantita, CostoBase, CostoAggiuntivo) VALUES
(2, 'ZD-CABL', '', 1, 1.5, 22, 0),
(2, 'ZD-COLL', '', 2, 0.5, 30, 3);

UPDATE DistintaBase SET IdCostoProd = 'CP-QUADRI', IdScheda = 'SL-QUADRI' WHERE IdProdotto = 'ZD-QUADRO';
UPDATE Articoli SET RicaricoMin = 20, RicaricoMax = 60 WHERE IdProdotto = 'ZD-QUADRO';
