-- The demo's warehouse: the settings of the stock rules, three warehouse years with their
-- counters, the warehouse causals and the document causals that move stock, the units of the
-- articles with their alternative, secondary and preferred units, and the projects.

UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlGesUmPref=1'
    WHERE Modulo = 'BBAS' AND NumConfig = '01';
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlGesGruppi=1' || char(13) || char(10) ||
    'GruppoBASE=BASE' || char(13) || char(10) || 'FlCtrlDetProd=1'
    WHERE Modulo = 'SBAS' AND NumConfig = '01';
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'IdVarianteBASE=BASE'
    WHERE Modulo = 'SVVA' AND NumConfig = '01';
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
('BMAG', '01', 'IdCausaleRimIniz=RI
FlGesPartite=2
FlRicalcolaCostoUltimoCS=3
FlGesScorte=1'),
('SLOT', '01', 'FlGesLotti=1
IdLottoBase=BASE'),
('SCOM', '01', 'FlSaldiProgetto=1');

-- Two years ago closed, last year and this year open; this year valued to the end of its first
-- month and its journal printed to the middle of it.
INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, Progressivo, FlChiusura, DataChiusura, DataValutazione,
                           DataStGiornale) VALUES
(CAST(strftime('%Y', 'now', 'localtime', '-2 years') AS INTEGER),
 date('now', 'localtime', 'start of year', '-2 years') || ' 00:00:00',
 date('now', 'localtime', 'start of year', '-1 year', '-1 day') || ' 00:00:00', 412, 1,
 date('now', 'localtime', 'start of year', '-1 year', '-1 day') || ' 00:00:00',
 date('now', 'localtime', 'start of year', '-1 year', '-1 day') || ' 00:00:00',
 date('now', 'localtime', 'start of year', '-1 year', '-1 day') || ' 00:00:00'),
(CAST(strftime('%Y', 'now', 'localtime', '-1 year') AS INTEGER),
 date('now', 'localtime', 'start of year', '-1 year') || ' 00:00:00',
 date('now', 'localtime', 'start of year', '-1 day') || ' 00:00:00', 538, 0, NULL, NULL, NULL),
(CAST(strftime('%Y', 'now', 'localtime') AS INTEGER),
 date('now', 'localtime', 'start of year') || ' 00:00:00',
 date('now', 'localtime', 'start of year', '+1 year', '-1 day') || ' 00:00:00', 219, 0, NULL,
 date('now', 'localtime', 'start of year', '+1 month', '-1 day') || ' 00:00:00',
 date('now', 'localtime', 'start of year', '+14 days') || ' 00:00:00');

-- FlTipoCausale 0 loads, 1 unloads; class 4 transfers (with the causal of their other side); the
-- flags move the balance columns of their positions.
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlTipoCausale, IdContropartita, FlEsistenza, FlRIQuantita,
    FlRIValore, FlNumCarichi, FlDataUltCarico, FlPrezzoUltCar, FlDataPenCarico, FlPrezzoPenCar, FlAcquistiQta,
    FlAcquistiVal, FlPrezzoMedio, FlCaricoLavQta, FlCaricoLavVal, FlResiCliQta, FlResiCliVal, FlNumScarichi,
    FlDataUltScaric, FlPrezzoScarico, FlVenditeQta, FlVenditeVal, FlScaricoLavQta, FlScaricoLavVal, FlResiForQta,
    FlResiForVal) VALUES
('CA', 'Carico da acquisto',             0, '',    1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
('SV', 'Scarico per vendita',            1, '',   -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0),
('TU', 'Trasferimento in uscita',        1, 'TE', -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
('TE', 'Trasferimento in entrata',       0, 'TU',  1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
('RC', 'Reso da cliente',                0, '',    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0),
('RI', 'Rimanenza iniziale',             0, '',    1, 1, 1, 0, 2, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
('IP', 'Rettifica inventariale positiva', 0, '',   1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
('IN', 'Rettifica inventariale negativa', 1, '',  -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
('CP', 'Carico da produzione',           0, '',    1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
('AP', 'Apertura partita',               0, '',    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
('PR', 'Scarico a progetto',             1, '',   -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0);
UPDATE CausaliMagaz SET FlClasse = 4 WHERE IdCausale IN ('TU', 'TE');
-- The batch-opening causal opens batches; the project one moves the projects' stock.
UPDATE CausaliMagaz SET FlPartita = 1 WHERE IdCausale = 'AP';
UPDATE CausaliMagaz SET FlGesProgetti = 1 WHERE IdCausale = 'PR';
-- The sales invoices' gift rows (kind 6) move stock by the project causal; their expense rows
-- (kind 3) by none.
INSERT INTO CausaliMagScar (FlTipoDocumento, IdCausale, TipoRigo, IdCausaleMaga) VALUES
(1, 'FV', 6, 'PR'), (1, 'FV', 3, '');
UPDATE CausaliFattCli SET IdCausaleMaga = 'SV' WHERE IdCausale = 'FV';
UPDATE CausaliFattCli SET IdCausaleMaga = 'RC' WHERE IdCausale = 'NC';
UPDATE CausaliBolleCli SET IdCausaleMaga = 'SV' WHERE IdCausale = 'DT';
UPDATE CausaliBolleCli SET IdCausaleMaga = 'RC' WHERE IdCausale = 'DR';
UPDATE CausaliFattFor SET IdCausaleMaga = 'CA' WHERE IdCausale = 'FA';
UPDATE CausaliBolleFor SET IdCausaleMaga = 'CA' WHERE IdCausale = 'BF';

INSERT INTO UnitaMisura (IdUm, DsUm, NumDec) VALUES ('PZ', 'Pezzi', 0), ('CF', 'Confezioni', 0),
('KG', 'Chilogrammi', 3), ('MT', 'Metri', 2), ('LT', 'Litri', 2);

-- The LED panels come in boxes of 12 and are weighed as a second quantity; the cables are sold
-- by the metre or by the kilo; the strips list their piece twice (the duplicates' check finds it).
UPDATE Articoli SET IdUmSec = 'KG' WHERE IdProdotto = 'LED-P60';
INSERT INTO ArticoliUm (IdProdotto, NumOrdine, IdUm, FattConv) VALUES
('LED-P60', 2, 'CF', 12),
('CAV-0150', 2, 'KG', 0.0667),
('CAV-0250', 2, 'KG', 0.0526),
('LED-STR5', 2, 'CF', 10),
('LED-STR5', 3, 'PZ', 1);
INSERT INTO ArticoliUmDoc (IdProdotto, FlAreaDocumento, FlTipoDocumento, IdUm) VALUES
('LED-P60', 1, -1, 'CF'),
('LED-P60', 0, 0, 'PZ'),
('CAV-0150', 1, -1, 'KG'),
('CAV-0150', -1, -1, 'MT');

-- Projects: open, closed at the end of last year, suspended, one without a main customer, one of
-- a customer in state 10.
INSERT INTO Progetti (IdProgetto, DsProgetto, IdClienteTP, IdCliente, FlStato, DataInizio, DataFine) VALUES
('PRJ-CASEIF', 'Impianto elettrico caseificio', 'CL', '00000001', 0,
 date('now', 'localtime', 'start of year', '-1 year') || ' 00:00:00', NULL),
('PRJ-MARINI', 'Illuminazione abitazione Marini', 'CL', '00000002', 1,
 date('now', 'localtime', 'start of year', '-1 year') || ' 00:00:00',
 date('now', 'localtime', 'start of year', '-1 day') || ' 00:00:00'),
('PRJ-SOSP', 'Quadri di cantiere sospesi', 'CL', '00000001', 2, NULL, NULL),
('PRJ-INTERNO', 'Magazzino interno', '', '', 0, NULL, NULL),
('PRJ-GATTI', 'Cabina di verniciatura Gatti', 'CL', '00000005', 0, NULL, NULL);

-- The stock-moving documents of the warehouse years carry their movement's protocol, numbered by
-- date within the year across delivery notes and invoices, and each year's counter stands past them.
CREATE TEMP TABLE ProtocolliDemo AS
SELECT Tipo, K, Esercizio, ROW_NUMBER() OVER (PARTITION BY Esercizio ORDER BY DataDocumento, Tipo, K) AS Protocollo
FROM (
    SELECT 0 AS Tipo, T.KBolleCliT AS K, T.DataDocumento FROM BolleCliTeste T
        INNER JOIN CausaliBolleCli C ON C.IdCausale = T.IdCausale WHERE C.IdCausaleMaga <> ''
    UNION ALL
    SELECT 1, T.KFattCliT, T.DataDocumento FROM FattureCliTeste T
        INNER JOIN CausaliFattCli C ON C.IdCausale = T.IdCausale WHERE C.IdCausaleMaga <> ''
    UNION ALL
    SELECT 10, T.KBolleForT, T.DataDocumento FROM BolleForTeste T
        INNER JOIN CausaliBolleFor C ON C.IdCausale = T.IdCausale WHERE C.IdCausaleMaga <> ''
    UNION ALL
    SELECT 11, T.KFattForT, T.DataDocumento FROM FattureForTeste T
        INNER JOIN CausaliFattFor C ON C.IdCausale = T.IdCausale WHERE C.IdCausaleMaga <> ''
) D
INNER JOIN ProtMagazzino P ON D.DataDocumento BETWEEN P.DataInizio AND P.DataFine;
CREATE INDEX ProtocolliDemo_Documento ON ProtocolliDemo (Tipo, K);
UPDATE BolleCliTeste SET ProtMagazzino = (SELECT Protocollo FROM ProtocolliDemo WHERE Tipo = 0 AND K = KBolleCliT)
    WHERE KBolleCliT IN (SELECT K FROM ProtocolliDemo WHERE Tipo = 0);
UPDATE FattureCliTeste SET ProtMagazzino = (SELECT Protocollo FROM ProtocolliDemo WHERE Tipo = 1 AND K = KFattCliT)
    WHERE KFattCliT IN (SELECT K FROM ProtocolliDemo WHERE Tipo = 1);
UPDATE BolleForTeste SET ProtMagazzino = (SELECT Protocollo FROM ProtocolliDemo WHERE Tipo = 10 AND K = KBolleForT)
    WHERE KBolleForT IN (SELECT K FROM ProtocolliDemo WHERE Tipo = 10);
UPDATE FattureForTeste SET ProtMagazzino = (SELECT Protocollo FROM ProtocolliDemo WHERE Tipo = 11 AND K = KFattForT)
    WHERE KFattForT IN (SELECT K FROM ProtocolliDemo WHERE Tipo = 11);
UPDATE ProtMagazzino SET Progressivo = MAX(Progressivo,
    IFNULL((SELECT MAX(Protocollo) FROM ProtocolliDemo D WHERE D.Esercizio = ProtMagazzino.Esercizio), 0) + 7);
DROP TABLE ProtocolliDemo;
