-- The demo's stock levels: the products' own, those of the warehouses that set their own (the main
-- one asks no minimum of the LED panel, whose own is 10; -1 leaves a level to the product) and the
-- LED strip's colours, in every warehouse and in one.
UPDATE Articoli SET ScortaMinima = 10, ScortaMassima = 60, LottoRiordino = 24, LottoProduzione = 0
    WHERE IdProdotto = 'LED-P60';
UPDATE Articoli SET ScortaMinima = 200, ScortaMassima = 1500, LottoRiordino = 500, LottoProduzione = 0
    WHERE IdProdotto = 'CAV-0150';
UPDATE Articoli SET ScortaMinima = 20, ScortaMassima = 100, LottoRiordino = 25, LottoProduzione = 50
    WHERE IdProdotto = 'LED-STR5';
UPDATE Articoli SET ScortaMinima = 5, ScortaMassima = 30, LottoRiordino = 10, LottoProduzione = 0
    WHERE IdProdotto IN ('QDR-0412', 'INT-MAG16');
INSERT INTO DettScorte (IdProdotto, IdMagazzino, ScortaMinima, ScortaMassima, DispMinima) VALUES
('LED-P60', 1, 0, 40, 0),
('LED-P60', 2, 4, 20, 2),
('CAV-0150', 2, 50, 300, 0),
('INT-MAG16', 2, -1, 12, 0);
INSERT INTO DettScorteVar (IdProdotto, IdVariante, IdMagazzino, ScortaMinima, ScortaMassima, LottoRiordino,
    LottoProduzione) VALUES
('LED-STR5', 'ROSSO', 0, 10, 60, 20, -1),
('LED-STR5', 'ROSSO', 2, 0, 15, -1, -1),
('LED-STR5', 'BLU', 1, 8, -1, -1, -1);
-- The loads that value the average cost (purchases, production and the opening stock) move it.
UPDATE CausaliMagaz SET FlPrezzoMedio = 1 WHERE IdCausale IN ('CA', 'CP', 'RI');
