-- The demo's bills of materials: an electrical panel built from two sub-assemblies, the wiring
-- (marked for expansion wherever it is a component, so it is valued through its own components)
-- and the frame (not marked: valued at its own cost), with a scrap line of cable offcuts. The
-- bills hold from 2020 on; with production active the technical sheets apply from their
-- activation date.

INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, IdUm1, FlDistintaBase, CostoStandard, Prezzo, DataCreazione)
VALUES
('ZD-QUADRO', 'Quadro elettrico 12 moduli', 'Quadro elettrico', 'PZ', 0, 0, 180.00, '2020-01-01 00:00:00'),
('ZD-CABLAGGIO', 'Cablaggio del quadro', 'Cablaggio', 'PZ', 1, 0, 0, '2020-01-01 00:00:00'),
('ZD-TELAIO', 'Telaio in lamiera', 'Telaio', 'PZ', 0, 24.00, 0, '2020-01-01 00:00:00'),
('ZD-CAVO', 'Cavo unipolare 2,5 mm²', 'Cavo', 'MT', 0, 0.45, 0, '2020-01-01 00:00:00'),
('ZD-MORSETTO', 'Morsetto a vite', 'Morsetto', 'PZ', 0, 0.60, 0, '2020-01-01 00:00:00'),
('ZD-LAMIERA', 'Lamiera zincata 1 mm', 'Lamiera', 'KG', 0, 2.10, 0, '2020-01-01 00:00:00'),
('ZD-INTERR', 'Interruttore magnetotermico', 'Interruttore', 'PZ', 0, 11.50, 0, '2020-01-01 00:00:00'),
('ZD-SFRIDO', 'Sfridi di cavo', 'Sfridi', 'MT', 0, 0, 0, '2020-01-01 00:00:00');

INSERT INTO DistintaBase (KDistintaB, IdProdotto, IdVariante, IdScheda, IdCostoProd, DataInizio, DataFine) VALUES
(1, 'ZD-QUADRO', '', '', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00'),
(2, 'ZD-CABLAGGIO', '', '', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00'),
(3, 'ZD-TELAIO', '', '', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00');

INSERT INTO DistintaBaseD (KDistintaD, KDistintaB, NumOrdine, IdComponente, IdUm, Quantita, FlTipoVal, FlSfrido,
                           Descrizione) VALUES
(1, 1, 10, 'ZD-CABLAGGIO', 'PZ', 1, 1, 0, 'Cablaggio'),
(2, 1, 20, 'ZD-TELAIO', 'PZ', 1, 1, 0, 'Telaio'),
(3, 1, 30, 'ZD-INTERR', 'PZ', 4, 1, 0, 'Interruttori'),
(4, 1, 40, 'ZD-SFRIDO', 'MT', 1.5, 1, 1, 'Sfridi di cavo'),
(5, 2, 10, 'ZD-CAVO', 'MT', 12, 1, 0, 'Cavo'),
(6, 2, 20, 'ZD-MORSETTO', 'PZ', 24, 1, 0, 'Morsetti'),
(7, 3, 10, 'ZD-LAMIERA', 'KG', 6.5, 1, 0, 'Lamiera');
