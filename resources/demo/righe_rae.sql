-- The eco-tax on electrical equipment (RAEE): on for sales delivery notes, invoices, orders and offers,
-- with its rows of type 40 (configured in righe_generate.sql). Two taxes, both charged on the warm
-- LED strip: the collective scheme's contribution for small appliances (its power supply) and the one
-- for light sources (its two LED sections).
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
    ('BBAS', '08', 'FlGesRae=1' || char(13) || char(10) || 'FlGesRaeSVEN=1' || char(13) || char(10) || 'FlGesRaeSORC=1' ||
     char(13) || char(10) || 'FlGesRaeSOFC=1' || char(13) || char(10) || 'TipoRigoRAE=40');
INSERT INTO RAETasse (IdTassa, DsTassa, ImpTassa, IdIva, IdContoRicavoTp, IdContoRicavo) VALUES
    ('RAEE-R4', 'Eco-contributo RAEE R4 piccoli apparecchi', 0.5, '22', 'SC', '0701001'),
    ('RAEE-R5', 'Eco-contributo RAEE R5 sorgenti luminose', 0.2, '22', 'SC', '0701001');
INSERT INTO RAEArticoliTasse (IdProdotto, IdTassa, Quantita) VALUES ('LED-STR5', 'RAEE-R4', 1), ('LED-STR5', 'RAEE-R5', 2);
UPDATE Articoli SET FlGesRAE = 1 WHERE IdProdotto = 'LED-STR5';
