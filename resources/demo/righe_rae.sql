-- The eco-tax on electrical equipment (RAEE): on for sales delivery notes, invoices, orders and offers,
-- with its rows of type 40 (configured in righe_generate.sql). Two taxes, both charged on the
-- uninterruptible power supply: the collective scheme's contribution for small appliances and the
-- one for the batteries it carries.
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
    ('BBAS', '08', 'FlGesRae=1' || char(13) || char(10) || 'FlGesRaeSVEN=1' || char(13) || char(10) || 'FlGesRaeSORC=1' ||
     char(13) || char(10) || 'FlGesRaeSOFC=1' || char(13) || char(10) || 'TipoRigoRAE=40');
INSERT INTO RAETasse (IdTassa, DsTassa, ImpTassa, IdIva, IdContoRicavoTp, IdContoRicavo) VALUES
    ('RAEE-R4', 'Eco-contributo RAEE R4 piccoli elettrodomestici', 2.44, '22', 'SC', '0701001'),
    ('RAEE-PA', 'Eco-contributo pile e accumulatori', 0.35, '22', 'SC', '0701001');
INSERT INTO RAEArticoliTasse (IdProdotto, IdTassa, Quantita) VALUES ('UPS-1000', 'RAEE-R4', 1), ('UPS-1000', 'RAEE-PA', 2);
UPDATE Articoli SET FlGesRAE = 1 WHERE IdProdotto = 'UPS-1000';
