-- The packaging contribution (CONAI): on for the sales documents, with one grouped row per material
-- type on the invoices; the rows' unit is the kilogram. Three material types with one material
-- each, charged on the packaging-refund revenue account; the Italian contributions in euro per
-- kilogram; a power supply packed 70 % in cardboard and 30 % in film, a LED panel in cardboard and
-- film, a wall cabinet delivered on a pallet whose whole weight counts as wood; the packaging weight
-- per unit on the rows of those products in the documents of three customers (not in the documents
-- written by hand, keys from 900000, whose totals stay as written). Customer 00001777 is
-- exempt for 40 % until the end of next month, customer 00002269 is not charged (its rows carry the
-- contribution without charge), and the credit notes get no contribution rows.
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SCON', '01',
    'FlGesConai=1' || char(13) || char(10) || 'FlGesConaiSVEN=1' || char(13) || char(10) || 'FlGesConaiSORC=1' ||
    char(13) || char(10) || 'FlGesConaiSOFC=1' || char(13) || char(10) || 'FlGenRigoRag=1' || char(13) || char(10) ||
    'FlDicPesoUni=1' || char(13) || char(10) || 'FlDescMateriale=1' || char(13) || char(10) || 'IdUm=KG' ||
    char(13) || char(10) || 'TipoRigoConai=36' || char(13) || char(10) || 'TipoRigoConaiSA=37');

INSERT INTO CPTipiImballaggi (IdTipoImballaggio, DsTipoImballaggio) VALUES
    ('SCA', 'Scatola in cartone'), ('FIL', 'Film termoretraibile'), ('PAL', 'Pallet');
INSERT INTO CPMaterialiT (IdTipoMateriale, DsTipoMateriale) VALUES
    ('PL', 'Plastica'), ('CA', 'Carta e cartone'), ('LE', 'Legno');
INSERT INTO CPMaterialiD (IdMateriale, DsMateriale, IdTipoMateriale, IdIva, IdContoRicavoTp, IdContoRicavo, IdTipoRicavo)
VALUES ('PL-FILM', 'Film in polietilene', 'PL', '22', 'SC', '0799004', 'MER'),
    ('CA-ONDA', 'Cartone ondulato', 'CA', '22', 'SC', '0799004', 'MER'),
    ('LE-PAL', 'Pallet in legno', 'LE', '22', 'SC', '0799004', 'MER');
INSERT INTO CPContributiNazione (IdNazione, IdDivisa, IdTipoMateriale, DataInizio, DataFine, Contributo) VALUES
    ('IT', 'EUR', 'PL', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0.15),
    ('IT', 'EUR', 'CA', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0.055),
    ('IT', 'EUR', 'LE', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0.01);
INSERT INTO CPArticoliConai (IdProdotto, IdMateriale, Percentuale, FlUtilizzo) VALUES
    ('UPS-1000', 'CA-ONDA', 70, 0), ('UPS-1000', 'PL-FILM', 30, 0),
    ('LED-P60', 'CA-ONDA', 85, 0), ('LED-P60', 'PL-FILM', 15, 0),
    ('QDR-0412', 'LE-PAL', 90, 0), ('QDR-0412', 'PL-FILM', 10, 0);
UPDATE Articoli SET FlGesConai = 1 WHERE IdProdotto IN ('UPS-1000', 'LED-P60', 'QDR-0412');
UPDATE Articoli SET FlTipoImballaggio = 1 WHERE IdProdotto = 'QDR-0412';

UPDATE BolleCliRighe SET PesoConai = CASE IdProdotto WHEN 'UPS-1000' THEN 1.2 WHEN 'LED-P60' THEN 0.45 ELSE 8.5 END,
    IdTipoImballaggio = CASE IdProdotto WHEN 'QDR-0412' THEN 'PAL' ELSE 'SCA' END
WHERE IdProdotto IN ('UPS-1000', 'LED-P60', 'QDR-0412')
    AND KBolleCliT < 900000 AND KBolleCliT IN (SELECT KBolleCliT FROM BolleCliTeste WHERE IdCliente IN ('00000001', '00001777', '00002269'));
UPDATE FattureCliRighe SET PesoConai = CASE IdProdotto WHEN 'UPS-1000' THEN 1.2 WHEN 'LED-P60' THEN 0.45 ELSE 8.5 END,
    IdTipoImballaggio = CASE IdProdotto WHEN 'QDR-0412' THEN 'PAL' ELSE 'SCA' END
WHERE IdProdotto IN ('UPS-1000', 'LED-P60', 'QDR-0412')
    AND KFattCliT < 900000 AND KFattCliT IN (SELECT KFattCliT FROM FattureCliTeste WHERE IdCliente IN ('00000001', '00001777', '00002269'));
UPDATE OrdiniCliRighe SET PesoConai = CASE IdProdotto WHEN 'UPS-1000' THEN 1.2 WHEN 'LED-P60' THEN 0.45 ELSE 8.5 END,
    IdTipoImballaggio = CASE IdProdotto WHEN 'QDR-0412' THEN 'PAL' ELSE 'SCA' END
WHERE IdProdotto IN ('UPS-1000', 'LED-P60', 'QDR-0412')
    AND KOrdiniCliT < 900000 AND KOrdiniCliT IN (SELECT KOrdiniCliT FROM OrdiniCliTeste WHERE IdCliente IN ('00000001', '00001777', '00002269'));
UPDATE OfferteCliRighe SET PesoConai = CASE IdProdotto WHEN 'UPS-1000' THEN 1.2 WHEN 'LED-P60' THEN 0.45 ELSE 8.5 END,
    IdTipoImballaggio = CASE IdProdotto WHEN 'QDR-0412' THEN 'PAL' ELSE 'SCA' END
WHERE IdProdotto IN ('UPS-1000', 'LED-P60', 'QDR-0412')
    AND KOfferteCliT < 900000 AND KOfferteCliT IN (SELECT KOfferteCliT FROM OfferteCliTeste WHERE IdCliente IN ('00000001', '00001777', '00002269'));

INSERT INTO CPEsenzioniConai (IdContoTp, IdConto, IdTipoMateriale, DataScadenza, GiorniProroga, PercEsenzione)
VALUES ('CL', '00001777', '', date('now', 'localtime', 'start of month', '+2 months', '-1 day') || ' 00:00:00', 0, 40);
UPDATE Clienti SET FlAddebitoConai = 0 WHERE IdContoTp = 'CL' AND IdConto = '00002269';
INSERT INTO CPConfigCausali (FlTipoDocumento, IdCausale, FlAttivaGestione) VALUES (1, 'NC', 0);
