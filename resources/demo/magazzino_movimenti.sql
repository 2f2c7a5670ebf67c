-- The demo company's stock, written by scripts/genera_demo_magazzino.py: do not edit.
-- Warehouses and the main one's storage locations; the consignment stock counts neither in the
-- availability nor in the stock levels; the consumables' warehouse holds no stock.
UPDATE Magazzini SET FlEscludiGiacDisp = 1, FlEscludiScorta = 1 WHERE IdMagazzino = 3;
INSERT INTO Magazzini (IdMagazzino, DsMagazzino, FlUbicazioni, FlTipoMagazzino, FlEscludiGiacDisp, FlEscludiScorta) VALUES
(4, 'Materiale di consumo', 0, 1, 0, 0);
INSERT INTO Collocazioni (IdCollocazione, DsCollocazione, IdMagazzino, FlPriorita) VALUES
('BASE', 'Nessuna collocazione', 1, 0),
('A01', 'Scaffale A ripiano 1', 1, 1),
('A02', 'Scaffale A ripiano 2', 1, 2),
('B01', 'Scaffale B ripiano 1', 1, 3),
('B02', 'Scaffale B ripiano 2', 1, 4),
('BANCO', 'Banco di carico', 1, 9);
-- The LED strip comes in colours.
UPDATE Articoli SET FlGesVarianti = 1 WHERE IdProdotto IN ('LED-STR5');
-- The cables' lots, one a quarter, each expiring (for the insulation's warranty) five years on.
INSERT INTO Lotti (IdProdotto, IdLotto, DsLotto, FlTipoLotto, FlTipoDocumento, DataDocumento, IdFornitore, DataCreazione, DataScadenza, FlPriorita) VALUES
('CAV-0150', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-0', 'Matassa CAV-0150', 'A', 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), '', datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), '+5 years'), 0),
('CAV-0250', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-0', 'Matassa CAV-0250', 'A', 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), '', datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), '+5 years'), 1),
('CAV-0150', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-1', 'Matassa CAV-0150', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), '00000025', datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), '+5 years'), 2),
('CAV-0250', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-1', 'Matassa CAV-0250', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), '00000025', datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), '+5 years'), 0),
('CAV-0150', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-2', 'Matassa CAV-0150', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), '00000014', datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), '+5 years'), 1),
('CAV-0250', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-2', 'Matassa CAV-0250', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), '00000014', datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), '+5 years'), 2),
('CAV-0150', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-3', 'Matassa CAV-0150', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), '00000025', datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), '+5 years'), 0),
('CAV-0250', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-3', 'Matassa CAV-0250', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), '00000025', datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), '+5 years'), 1),
('CAV-0150', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-4', 'Matassa CAV-0150', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), '00000025', datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), '+5 years'), 2),
('CAV-0250', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-4', 'Matassa CAV-0250', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), '00000025', datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), '+5 years'), 0),
('CAV-0150', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-1', 'Matassa CAV-0150', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), '00000025', datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), '+5 years'), 1),
('CAV-0250', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-1', 'Matassa CAV-0250', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), '00000025', datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), '+5 years'), 2),
('CAV-0150', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-2', 'Matassa CAV-0150', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), '00000004', datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), '+5 years'), 0),
('CAV-0250', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-2', 'Matassa CAV-0250', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), '00000004', datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), '+5 years'), 1),
('CAV-0150', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-3', 'Matassa CAV-0150', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), '00000014', datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), '+5 years'), 2),
('CAV-0250', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-3', 'Matassa CAV-0250', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), '00000014', datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), '+5 years'), 0),
('CAV-0150', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-4', 'Matassa CAV-0150', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), '00000025', datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), '+5 years'), 1),
('CAV-0250', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-4', 'Matassa CAV-0250', 'A', 99, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), '00000025', datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), '+5 years'), 2),
('CAV-0150', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-1', 'Matassa CAV-0150', 'A', 99, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), '00000014', datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), '+5 years'), 0),
('CAV-0250', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-1', 'Matassa CAV-0250', 'A', 99, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), '00000014', datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), '+5 years'), 1),
('CAV-0150', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-2', 'Matassa CAV-0150', 'A', 99, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), '00000037', datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), '+5 years'), 2),
('CAV-0250', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-2', 'Matassa CAV-0250', 'A', 99, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), '00000037', datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), '+5 years'), 0),
('CAV-0150', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-3', 'Matassa CAV-0150', 'A', 99, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), '00000025', datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), '+5 years'), 1),
('CAV-0250', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-3', 'Matassa CAV-0250', 'A', 99, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), '00000025', datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), '+5 years'), 2),
('CAV-0150', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-4', 'Matassa CAV-0150', 'A', 99, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), '00000037', datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), '+5 years'), 0),
('CAV-0250', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-4', 'Matassa CAV-0250', 'A', 99, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), '00000037', datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), '+5 years'), 1);
-- The movements without a document: opening stock, purchases, inventory adjustments.
INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, DataMovimento, DataDocumento, IdCausale, IdMagazzino1, IdMagazzino2, IdProdotto, IdContoTp, Quantita, PrezzoMov, Valore, IdConto, FlTipoDocum, RifDocumento) VALUES
(1, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'CAV-0150', '', 40.0, 23.87, 954.8, '', 99, 'RI 1'),
(2, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'CAV-0150', '', 10.0, 23.87, 238.7, '', 99, 'RI 2'),
(3, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 3, 3, 'CAV-0150', '', 6.0, 23.87, 143.22, '', 99, 'RI 3'),
(4, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'CAV-0250', '', 40.0, 34.04, 1361.6, '', 99, 'RI 4'),
(5, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'CAV-0250', '', 15.0, 34.04, 510.6, '', 99, 'RI 5'),
(6, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'QDR-0412', '', 20.0, 39.68, 793.6, '', 99, 'RI 6'),
(7, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'QDR-0412', '', 10.0, 39.68, 396.8, '', 99, 'RI 7'),
(8, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 3, 3, 'QDR-0412', '', 6.0, 39.68, 238.08, '', 99, 'RI 8'),
(9, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'INT-MAG16', '', 20.0, 11.59, 231.8, '', 99, 'RI 9'),
(10, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'INT-MAG16', '', 10.0, 11.59, 115.9, '', 99, 'RI 10'),
(11, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'DIF-0425', '', 30.0, 59.77, 1793.1, '', 99, 'RI 11'),
(12, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'DIF-0425', '', 5.0, 59.77, 298.85, '', 99, 'RI 12'),
(13, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 3, 3, 'DIF-0425', '', 4.0, 59.77, 239.08, '', 99, 'RI 13'),
(14, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'LED-P60', '', 20.0, 26.04, 520.8, '', 99, 'RI 14'),
(15, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'LED-P60', '', 15.0, 26.04, 390.6, '', 99, 'RI 15'),
(16, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'LED-STR5', '', 20.0, 15.44, 308.8, '', 99, 'RI 16'),
(17, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'LED-STR5', '', 5.0, 15.44, 77.2, '', 99, 'RI 17'),
(18, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 3, 3, 'LED-STR5', '', 6.0, 15.44, 92.64, '', 99, 'RI 18'),
(19, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'TUB-G20', '', 30.0, 10.73, 321.9, '', 99, 'RI 19'),
(20, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'TUB-G20', '', 15.0, 10.73, 160.95, '', 99, 'RI 20'),
(21, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'SCA-DER', '', 40.0, 2.85, 114.0, '', 99, 'RI 21'),
(22, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'SCA-DER', '', 10.0, 2.85, 28.5, '', 99, 'RI 22'),
(23, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'PRE-SCH', '', 60.0, 4.22, 253.2, '', 99, 'RI 23'),
(24, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'PRE-SCH', '', 5.0, 4.22, 21.1, '', 99, 'RI 24'),
(25, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 3, 3, 'PRE-SCH', '', 4.0, 4.22, 16.88, '', 99, 'RI 25'),
(26, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'SEN-PIR', '', 60.0, 19.34, 1160.4, '', 99, 'RI 26'),
(27, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'SEN-PIR', '', 15.0, 19.34, 290.1, '', 99, 'RI 27'),
(28, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'VID-KIT', '', 60.0, 179.18, 10750.8, '', 99, 'RI 28'),
(29, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'VID-KIT', '', 10.0, 179.18, 1791.8, '', 99, 'RI 29'),
(30, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 3, 3, 'VID-KIT', '', 6.0, 179.18, 1075.08, '', 99, 'RI 30'),
(31, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'UPS-1000', '', 60.0, 133.3, 7998.0, '', 99, 'RI 31'),
(32, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'UPS-1000', '', 15.0, 133.3, 1999.5, '', 99, 'RI 32'),
(33, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 1, 1, 'ATT-KIT', '', 60.0, 80.29, 4817.4, '', 99, 'RI 33'),
(34, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 2, 2, 'ATT-KIT', '', 5.0, 80.29, 401.45, '', 99, 'RI 34'),
(35, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'RI', 3, 3, 'ATT-KIT', '', 6.0, 80.29, 481.74, '', 99, 'RI 35'),
(36, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'CAV-0150', 'FO', 240.0, 23.87, 5728.8, '00000025', 99, 'CA 36'),
(37, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 2, 2, 'CAV-0150', 'FO', 50.0, 23.87, 1193.5, '00000025', 99, 'CA 37'),
(38, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'CAV-0250', 'FO', 80.0, 34.04, 2723.2, '00000025', 99, 'CA 38'),
(39, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'QDR-0412', 'FO', 460.0, 39.68, 18252.8, '00000025', 99, 'CA 39'),
(40, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'INT-MAG16', 'FO', 280.0, 11.59, 3245.2, '00000025', 99, 'CA 40'),
(41, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 2, 2, 'INT-MAG16', 'FO', 30.0, 11.59, 347.7, '00000025', 99, 'CA 41'),
(42, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'DIF-0425', 'FO', 240.0, 59.77, 14344.8, '00000025', 99, 'CA 42'),
(43, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 2, 2, 'DIF-0425', 'FO', 70.0, 59.77, 4183.9, '00000025', 99, 'CA 43'),
(44, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'LED-P60', 'FO', 180.0, 26.04, 4687.2, '00000025', 99, 'CA 44'),
(45, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 2, 2, 'LED-P60', 'FO', 70.0, 26.04, 1822.8, '00000025', 99, 'CA 45'),
(46, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'LED-STR5', 'FO', 160.0, 15.44, 2470.4, '00000025', 99, 'CA 46'),
(47, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'TUB-G20', 'FO', 230.0, 10.73, 2467.9, '00000025', 99, 'CA 47'),
(48, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 2, 2, 'TUB-G20', 'FO', 70.0, 10.73, 751.1, '00000025', 99, 'CA 48'),
(49, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'SCA-DER', 'FO', 510.0, 2.85, 1453.5, '00000025', 99, 'CA 49'),
(50, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 2, 2, 'SCA-DER', 'FO', 70.0, 2.85, 199.5, '00000025', 99, 'CA 50'),
(51, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'PRE-SCH', 'FO', 170.0, 4.22, 717.4, '00000025', 99, 'CA 51'),
(52, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 2, 2, 'PRE-SCH', 'FO', 220.0, 4.22, 928.4, '00000025', 99, 'CA 52'),
(53, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'SEN-PIR', 'FO', 200.0, 19.34, 3868.0, '00000025', 99, 'CA 53'),
(54, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 2, 2, 'SEN-PIR', 'FO', 40.0, 19.34, 773.6, '00000025', 99, 'CA 54'),
(55, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'VID-KIT', 'FO', 190.0, 179.18, 34044.2, '00000025', 99, 'CA 55'),
(56, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 2, 2, 'VID-KIT', 'FO', 70.0, 179.18, 12542.6, '00000025', 99, 'CA 56'),
(57, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'UPS-1000', 'FO', 320.0, 133.3, 42656.0, '00000025', 99, 'CA 57'),
(58, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 2, 2, 'UPS-1000', 'FO', 20.0, 133.3, 2666.0, '00000025', 99, 'CA 58'),
(59, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 1, 1, 'ATT-KIT', 'FO', 130.0, 80.29, 10437.7, '00000025', 99, 'CA 59'),
(60, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (0) || ' days')), 'CA', 2, 2, 'ATT-KIT', 'FO', 30.0, 80.29, 2408.7, '00000025', 99, 'CA 60'),
(61, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 1, 1, 'CAV-0150', 'FO', 310.0, 23.87, 7399.7, '00000014', 99, 'CA 61'),
(62, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 2, 2, 'CAV-0150', 'FO', 20.0, 23.87, 477.4, '00000014', 99, 'CA 62'),
(63, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 1, 1, 'CAV-0250', 'FO', 200.0, 34.04, 6808.0, '00000014', 99, 'CA 63'),
(64, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 2, 2, 'CAV-0250', 'FO', 70.0, 34.04, 2382.8, '00000014', 99, 'CA 64'),
(65, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 2, 2, 'QDR-0412', 'FO', 110.0, 39.68, 4364.8, '00000014', 99, 'CA 65'),
(66, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 1, 1, 'INT-MAG16', 'FO', 270.0, 11.59, 3129.3, '00000014', 99, 'CA 66'),
(67, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 2, 2, 'INT-MAG16', 'FO', 150.0, 11.59, 1738.5, '00000014', 99, 'CA 67'),
(68, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 1, 1, 'DIF-0425', 'FO', 120.0, 59.77, 7172.4, '00000014', 99, 'CA 68'),
(69, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 2, 2, 'DIF-0425', 'FO', 80.0, 59.77, 4781.6, '00000014', 99, 'CA 69'),
(70, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 1, 1, 'LED-P60', 'FO', 290.0, 26.04, 7551.6, '00000014', 99, 'CA 70'),
(71, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 2, 2, 'LED-P60', 'FO', 20.0, 26.04, 520.8, '00000014', 99, 'CA 71'),
(72, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 1, 1, 'LED-STR5', 'FO', 210.0, 15.44, 3242.4, '00000014', 99, 'CA 72'),
(73, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 2, 2, 'LED-STR5', 'FO', 50.0, 15.44, 772.0, '00000014', 99, 'CA 73'),
(74, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 2, 2, 'TUB-G20', 'FO', 160.0, 10.73, 1716.8, '00000014', 99, 'CA 74'),
(75, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 1, 1, 'SCA-DER', 'FO', 360.0, 2.85, 1026.0, '00000014', 99, 'CA 75'),
(76, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 2, 2, 'SCA-DER', 'FO', 100.0, 2.85, 285.0, '00000014', 99, 'CA 76'),
(77, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 1, 1, 'PRE-SCH', 'FO', 50.0, 4.22, 211.0, '00000014', 99, 'CA 77'),
(78, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 2, 2, 'PRE-SCH', 'FO', 20.0, 4.22, 84.4, '00000014', 99, 'CA 78'),
(79, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 1, 1, 'SEN-PIR', 'FO', 180.0, 19.34, 3481.2, '00000014', 99, 'CA 79'),
(80, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 2, 2, 'SEN-PIR', 'FO', 90.0, 19.34, 1740.6, '00000014', 99, 'CA 80'),
(81, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 1, 1, 'VID-KIT', 'FO', 50.0, 179.18, 8959.0, '00000014', 99, 'CA 81'),
(82, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 2, 2, 'VID-KIT', 'FO', 70.0, 179.18, 12542.6, '00000014', 99, 'CA 82'),
(83, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 1, 1, 'UPS-1000', 'FO', 250.0, 133.3, 33325.0, '00000014', 99, 'CA 83'),
(84, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 2, 2, 'UPS-1000', 'FO', 110.0, 133.3, 14663.0, '00000014', 99, 'CA 84'),
(85, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (86) || ' days')), 'CA', 1, 1, 'ATT-KIT', 'FO', 40.0, 80.29, 3211.6, '00000014', 99, 'CA 85'),
(86, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 1, 1, 'CAV-0150', 'FO', 240.0, 23.87, 5728.8, '00000025', 99, 'CA 86'),
(87, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 2, 2, 'CAV-0250', 'FO', 40.0, 34.04, 1361.6, '00000025', 99, 'CA 87'),
(88, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 1, 1, 'QDR-0412', 'FO', 270.0, 39.68, 10713.6, '00000025', 99, 'CA 88'),
(89, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 2, 2, 'QDR-0412', 'FO', 20.0, 39.68, 793.6, '00000025', 99, 'CA 89'),
(90, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 1, 1, 'INT-MAG16', 'FO', 210.0, 11.59, 2433.9, '00000025', 99, 'CA 90'),
(91, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 2, 2, 'INT-MAG16', 'FO', 40.0, 11.59, 463.6, '00000025', 99, 'CA 91'),
(92, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 1, 1, 'DIF-0425', 'FO', 20.0, 59.77, 1195.4, '00000025', 99, 'CA 92'),
(93, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 2, 2, 'DIF-0425', 'FO', 80.0, 59.77, 4781.6, '00000025', 99, 'CA 93'),
(94, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 1, 1, 'LED-P60', 'FO', 280.0, 26.04, 7291.2, '00000025', 99, 'CA 94'),
(95, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 2, 2, 'LED-P60', 'FO', 40.0, 26.04, 1041.6, '00000025', 99, 'CA 95'),
(96, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 1, 1, 'LED-STR5', 'FO', 210.0, 15.44, 3242.4, '00000025', 99, 'CA 96'),
(97, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 2, 2, 'LED-STR5', 'FO', 80.0, 15.44, 1235.2, '00000025', 99, 'CA 97'),
(98, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 1, 1, 'TUB-G20', 'FO', 290.0, 10.73, 3111.7, '00000025', 99, 'CA 98'),
(99, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 2, 2, 'TUB-G20', 'FO', 120.0, 10.73, 1287.6, '00000025', 99, 'CA 99'),
(100, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 1, 1, 'SCA-DER', 'FO', 70.0, 2.85, 199.5, '00000025', 99, 'CA 100'),
(101, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 2, 2, 'PRE-SCH', 'FO', 70.0, 4.22, 295.4, '00000025', 99, 'CA 101'),
(102, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 1, 1, 'SEN-PIR', 'FO', 320.0, 19.34, 6188.8, '00000025', 99, 'CA 102'),
(103, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 2, 2, 'SEN-PIR', 'FO', 70.0, 19.34, 1353.8, '00000025', 99, 'CA 103'),
(104, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 1, 1, 'VID-KIT', 'FO', 60.0, 179.18, 10750.8, '00000025', 99, 'CA 104'),
(105, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 2, 2, 'VID-KIT', 'FO', 10.0, 179.18, 1791.8, '00000025', 99, 'CA 105'),
(106, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 1, 1, 'UPS-1000', 'FO', 290.0, 133.3, 38657.0, '00000025', 99, 'CA 106'),
(107, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 1, 1, 'ATT-KIT', 'FO', 300.0, 80.29, 24087.0, '00000025', 99, 'CA 107'),
(108, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (179) || ' days')), 'CA', 2, 2, 'ATT-KIT', 'FO', 20.0, 80.29, 1605.8, '00000025', 99, 'CA 108'),
(109, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'CAV-0150', 'FO', 160.0, 23.87, 3819.2, '00000025', 99, 'CA 109'),
(110, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'CAV-0150', 'FO', 80.0, 23.87, 1909.6, '00000025', 99, 'CA 110'),
(111, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'CAV-0250', 'FO', 260.0, 34.04, 8850.4, '00000025', 99, 'CA 111'),
(112, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'CAV-0250', 'FO', 50.0, 34.04, 1702.0, '00000025', 99, 'CA 112'),
(113, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'QDR-0412', 'FO', 300.0, 39.68, 11904.0, '00000025', 99, 'CA 113'),
(114, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'QDR-0412', 'FO', 20.0, 39.68, 793.6, '00000025', 99, 'CA 114'),
(115, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'INT-MAG16', 'FO', 310.0, 11.59, 3592.9, '00000025', 99, 'CA 115'),
(116, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'INT-MAG16', 'FO', 90.0, 11.59, 1043.1, '00000025', 99, 'CA 116'),
(117, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'DIF-0425', 'FO', 180.0, 59.77, 10758.6, '00000025', 99, 'CA 117'),
(118, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'DIF-0425', 'FO', 30.0, 59.77, 1793.1, '00000025', 99, 'CA 118'),
(119, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'LED-P60', 'FO', 180.0, 26.04, 4687.2, '00000025', 99, 'CA 119'),
(120, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'LED-P60', 'FO', 80.0, 26.04, 2083.2, '00000025', 99, 'CA 120'),
(121, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'LED-STR5', 'FO', 380.0, 15.44, 5867.2, '00000025', 99, 'CA 121'),
(122, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'LED-STR5', 'FO', 30.0, 15.44, 463.2, '00000025', 99, 'CA 122'),
(123, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'TUB-G20', 'FO', 200.0, 10.73, 2146.0, '00000025', 99, 'CA 123'),
(124, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'TUB-G20', 'FO', 20.0, 10.73, 214.6, '00000025', 99, 'CA 124'),
(125, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'SCA-DER', 'FO', 70.0, 2.85, 199.5, '00000025', 99, 'CA 125'),
(126, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'SCA-DER', 'FO', 40.0, 2.85, 114.0, '00000025', 99, 'CA 126'),
(127, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'PRE-SCH', 'FO', 150.0, 4.22, 633.0, '00000025', 99, 'CA 127'),
(128, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'PRE-SCH', 'FO', 110.0, 4.22, 464.2, '00000025', 99, 'CA 128'),
(129, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'SEN-PIR', 'FO', 70.0, 19.34, 1353.8, '00000025', 99, 'CA 129'),
(130, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'SEN-PIR', 'FO', 150.0, 19.34, 2901.0, '00000025', 99, 'CA 130'),
(131, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'VID-KIT', 'FO', 330.0, 179.18, 59129.4, '00000025', 99, 'CA 131'),
(132, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'VID-KIT', 'FO', 160.0, 179.18, 28668.8, '00000025', 99, 'CA 132'),
(133, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'UPS-1000', 'FO', 240.0, 133.3, 31992.0, '00000025', 99, 'CA 133'),
(134, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'UPS-1000', 'FO', 70.0, 133.3, 9331.0, '00000025', 99, 'CA 134'),
(135, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 1, 1, 'ATT-KIT', 'FO', 260.0, 80.29, 20875.4, '00000025', 99, 'CA 135'),
(136, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (269) || ' days')), 'CA', 2, 2, 'ATT-KIT', 'FO', 20.0, 80.29, 1605.8, '00000025', 99, 'CA 136'),
(137, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 1, 1, 'CAV-0150', 'FO', 250.0, 23.87, 5967.5, '00000025', 99, 'CA 137'),
(138, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 1, 1, 'CAV-0250', 'FO', 370.0, 34.04, 12594.8, '00000025', 99, 'CA 138'),
(139, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 1, 1, 'QDR-0412', 'FO', 170.0, 39.68, 6745.6, '00000025', 99, 'CA 139'),
(140, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 1, 1, 'INT-MAG16', 'FO', 60.0, 11.59, 695.4, '00000025', 99, 'CA 140'),
(141, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 2, 2, 'INT-MAG16', 'FO', 10.0, 11.59, 115.9, '00000025', 99, 'CA 141'),
(142, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 1, 1, 'LED-P60', 'FO', 80.0, 26.04, 2083.2, '00000025', 99, 'CA 142'),
(143, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 2, 2, 'LED-P60', 'FO', 40.0, 26.04, 1041.6, '00000025', 99, 'CA 143'),
(144, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 1, 1, 'LED-STR5', 'FO', 370.0, 15.44, 5712.8, '00000025', 99, 'CA 144'),
(145, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 2, 2, 'LED-STR5', 'FO', 80.0, 15.44, 1235.2, '00000025', 99, 'CA 145'),
(146, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 1, 1, 'TUB-G20', 'FO', 240.0, 10.73, 2575.2, '00000025', 99, 'CA 146'),
(147, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 2, 2, 'TUB-G20', 'FO', 80.0, 10.73, 858.4, '00000025', 99, 'CA 147'),
(148, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 2, 2, 'SCA-DER', 'FO', 10.0, 2.85, 28.5, '00000025', 99, 'CA 148'),
(149, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 1, 1, 'PRE-SCH', 'FO', 190.0, 4.22, 801.8, '00000025', 99, 'CA 149'),
(150, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 1, 1, 'SEN-PIR', 'FO', 160.0, 19.34, 3094.4, '00000025', 99, 'CA 150'),
(151, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 2, 2, 'SEN-PIR', 'FO', 20.0, 19.34, 386.8, '00000025', 99, 'CA 151'),
(152, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 1, 1, 'VID-KIT', 'FO', 400.0, 179.18, 71672.0, '00000025', 99, 'CA 152'),
(153, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 1, 1, 'UPS-1000', 'FO', 210.0, 133.3, 27993.0, '00000025', 99, 'CA 153'),
(154, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 2, 2, 'UPS-1000', 'FO', 90.0, 133.3, 11997.0, '00000025', 99, 'CA 154'),
(155, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 1, 1, 'ATT-KIT', 'FO', 270.0, 80.29, 21678.3, '00000025', 99, 'CA 155'),
(156, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (0) || ' days')), 'CA', 2, 2, 'ATT-KIT', 'FO', 70.0, 80.29, 5620.3, '00000025', 99, 'CA 156'),
(157, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 1, 1, 'CAV-0150', 'FO', 270.0, 23.87, 6444.9, '00000004', 99, 'CA 157'),
(158, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 2, 2, 'CAV-0150', 'FO', 50.0, 23.87, 1193.5, '00000004', 99, 'CA 158'),
(159, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 2, 2, 'CAV-0250', 'FO', 150.0, 34.04, 5106.0, '00000004', 99, 'CA 159'),
(160, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 1, 1, 'QDR-0412', 'FO', 160.0, 39.68, 6348.8, '00000004', 99, 'CA 160'),
(161, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 2, 2, 'QDR-0412', 'FO', 30.0, 39.68, 1190.4, '00000004', 99, 'CA 161'),
(162, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 1, 1, 'INT-MAG16', 'FO', 110.0, 11.59, 1274.9, '00000004', 99, 'CA 162'),
(163, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 2, 2, 'INT-MAG16', 'FO', 10.0, 11.59, 115.9, '00000004', 99, 'CA 163'),
(164, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 1, 1, 'DIF-0425', 'FO', 160.0, 59.77, 9563.2, '00000004', 99, 'CA 164'),
(165, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 1, 1, 'LED-P60', 'FO', 160.0, 26.04, 4166.4, '00000004', 99, 'CA 165'),
(166, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 2, 2, 'LED-P60', 'FO', 20.0, 26.04, 520.8, '00000004', 99, 'CA 166'),
(167, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 1, 1, 'LED-STR5', 'FO', 320.0, 15.44, 4940.8, '00000004', 99, 'CA 167'),
(168, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 2, 2, 'LED-STR5', 'FO', 60.0, 15.44, 926.4, '00000004', 99, 'CA 168'),
(169, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 2, 2, 'TUB-G20', 'FO', 50.0, 10.73, 536.5, '00000004', 99, 'CA 169'),
(170, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 1, 1, 'SCA-DER', 'FO', 380.0, 2.85, 1083.0, '00000004', 99, 'CA 170'),
(171, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 2, 2, 'SCA-DER', 'FO', 30.0, 2.85, 85.5, '00000004', 99, 'CA 171'),
(172, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 1, 1, 'PRE-SCH', 'FO', 220.0, 4.22, 928.4, '00000004', 99, 'CA 172'),
(173, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 2, 2, 'PRE-SCH', 'FO', 100.0, 4.22, 422.0, '00000004', 99, 'CA 173'),
(174, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 1, 1, 'SEN-PIR', 'FO', 260.0, 19.34, 5028.4, '00000004', 99, 'CA 174'),
(175, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 2, 2, 'SEN-PIR', 'FO', 20.0, 19.34, 386.8, '00000004', 99, 'CA 175'),
(176, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 1, 1, 'VID-KIT', 'FO', 60.0, 179.18, 10750.8, '00000004', 99, 'CA 176'),
(177, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 2, 2, 'VID-KIT', 'FO', 90.0, 179.18, 16126.2, '00000004', 99, 'CA 177'),
(178, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 1, 1, 'UPS-1000', 'FO', 440.0, 133.3, 58652.0, '00000004', 99, 'CA 178'),
(179, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 2, 2, 'UPS-1000', 'FO', 10.0, 133.3, 1333.0, '00000004', 99, 'CA 179'),
(180, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 1, 1, 'ATT-KIT', 'FO', 260.0, 80.29, 20875.4, '00000004', 99, 'CA 180'),
(181, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (88) || ' days')), 'CA', 2, 2, 'ATT-KIT', 'FO', 80.0, 80.29, 6423.2, '00000004', 99, 'CA 181'),
(182, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'CAV-0150', 'FO', 280.0, 23.87, 6683.6, '00000014', 99, 'CA 182'),
(183, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 2, 2, 'CAV-0150', 'FO', 20.0, 23.87, 477.4, '00000014', 99, 'CA 183'),
(184, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'CAV-0250', 'FO', 230.0, 34.04, 7829.2, '00000014', 99, 'CA 184'),
(185, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 2, 2, 'CAV-0250', 'FO', 60.0, 34.04, 2042.4, '00000014', 99, 'CA 185'),
(186, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'QDR-0412', 'FO', 170.0, 39.68, 6745.6, '00000014', 99, 'CA 186'),
(187, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 2, 2, 'QDR-0412', 'FO', 40.0, 39.68, 1587.2, '00000014', 99, 'CA 187'),
(188, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'INT-MAG16', 'FO', 140.0, 11.59, 1622.6, '00000014', 99, 'CA 188'),
(189, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 2, 2, 'INT-MAG16', 'FO', 20.0, 11.59, 231.8, '00000014', 99, 'CA 189'),
(190, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'DIF-0425', 'FO', 180.0, 59.77, 10758.6, '00000014', 99, 'CA 190'),
(191, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 2, 2, 'DIF-0425', 'FO', 20.0, 59.77, 1195.4, '00000014', 99, 'CA 191'),
(192, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'LED-P60', 'FO', 170.0, 26.04, 4426.8, '00000014', 99, 'CA 192'),
(193, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 2, 2, 'LED-P60', 'FO', 50.0, 26.04, 1302.0, '00000014', 99, 'CA 193'),
(194, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'LED-STR5', 'FO', 260.0, 15.44, 4014.4, '00000014', 99, 'CA 194'),
(195, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'TUB-G20', 'FO', 490.0, 10.73, 5257.7, '00000014', 99, 'CA 195'),
(196, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 2, 2, 'TUB-G20', 'FO', 10.0, 10.73, 107.3, '00000014', 99, 'CA 196'),
(197, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'SCA-DER', 'FO', 170.0, 2.85, 484.5, '00000014', 99, 'CA 197'),
(198, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 2, 2, 'SCA-DER', 'FO', 100.0, 2.85, 285.0, '00000014', 99, 'CA 198'),
(199, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'PRE-SCH', 'FO', 350.0, 4.22, 1477.0, '00000014', 99, 'CA 199'),
(200, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 2, 2, 'PRE-SCH', 'FO', 30.0, 4.22, 126.6, '00000014', 99, 'CA 200'),
(201, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'SEN-PIR', 'FO', 230.0, 19.34, 4448.2, '00000014', 99, 'CA 201'),
(202, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 2, 2, 'SEN-PIR', 'FO', 100.0, 19.34, 1934.0, '00000014', 99, 'CA 202'),
(203, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'VID-KIT', 'FO', 60.0, 179.18, 10750.8, '00000014', 99, 'CA 203'),
(204, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 2, 2, 'VID-KIT', 'FO', 40.0, 179.18, 7167.2, '00000014', 99, 'CA 204'),
(205, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'UPS-1000', 'FO', 320.0, 133.3, 42656.0, '00000014', 99, 'CA 205'),
(206, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 2, 2, 'UPS-1000', 'FO', 80.0, 133.3, 10664.0, '00000014', 99, 'CA 206'),
(207, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 1, 1, 'ATT-KIT', 'FO', 250.0, 80.29, 20072.5, '00000014', 99, 'CA 207'),
(208, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (178) || ' days')), 'CA', 2, 2, 'ATT-KIT', 'FO', 30.0, 80.29, 2408.7, '00000014', 99, 'CA 208'),
(209, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 1, 1, 'CAV-0150', 'FO', 70.0, 23.87, 1670.9, '00000025', 99, 'CA 209'),
(210, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 2, 2, 'CAV-0150', 'FO', 30.0, 23.87, 716.1, '00000025', 99, 'CA 210'),
(211, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 1, 1, 'CAV-0250', 'FO', 230.0, 34.04, 7829.2, '00000025', 99, 'CA 211'),
(212, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 2, 2, 'CAV-0250', 'FO', 120.0, 34.04, 4084.8, '00000025', 99, 'CA 212'),
(213, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 1, 1, 'QDR-0412', 'FO', 220.0, 39.68, 8729.6, '00000025', 99, 'CA 213'),
(214, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 2, 2, 'QDR-0412', 'FO', 20.0, 39.68, 793.6, '00000025', 99, 'CA 214'),
(215, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 1, 1, 'INT-MAG16', 'FO', 210.0, 11.59, 2433.9, '00000025', 99, 'CA 215'),
(216, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 1, 1, 'DIF-0425', 'FO', 100.0, 59.77, 5977.0, '00000025', 99, 'CA 216'),
(217, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 2, 2, 'DIF-0425', 'FO', 20.0, 59.77, 1195.4, '00000025', 99, 'CA 217'),
(218, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 1, 1, 'LED-P60', 'FO', 230.0, 26.04, 5989.2, '00000025', 99, 'CA 218'),
(219, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 1, 1, 'LED-STR5', 'FO', 110.0, 15.44, 1698.4, '00000025', 99, 'CA 219'),
(220, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 2, 2, 'LED-STR5', 'FO', 30.0, 15.44, 463.2, '00000025', 99, 'CA 220'),
(221, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 1, 1, 'TUB-G20', 'FO', 140.0, 10.73, 1502.2, '00000025', 99, 'CA 221'),
(222, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 1, 1, 'SCA-DER', 'FO', 120.0, 2.85, 342.0, '00000025', 99, 'CA 222'),
(223, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 2, 2, 'SCA-DER', 'FO', 40.0, 2.85, 114.0, '00000025', 99, 'CA 223'),
(224, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 1, 1, 'PRE-SCH', 'FO', 50.0, 4.22, 211.0, '00000025', 99, 'CA 224'),
(225, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 2, 2, 'PRE-SCH', 'FO', 40.0, 4.22, 168.8, '00000025', 99, 'CA 225'),
(226, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 2, 2, 'SEN-PIR', 'FO', 20.0, 19.34, 386.8, '00000025', 99, 'CA 226'),
(227, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 1, 1, 'VID-KIT', 'FO', 150.0, 179.18, 26877.0, '00000025', 99, 'CA 227'),
(228, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 2, 2, 'VID-KIT', 'FO', 20.0, 179.18, 3583.6, '00000025', 99, 'CA 228'),
(229, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 1, 1, 'UPS-1000', 'FO', 50.0, 133.3, 6665.0, '00000025', 99, 'CA 229'),
(230, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 2, 2, 'UPS-1000', 'FO', 30.0, 133.3, 3999.0, '00000025', 99, 'CA 230'),
(231, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 1, 1, 'ATT-KIT', 'FO', 60.0, 80.29, 4817.4, '00000025', 99, 'CA 231'),
(232, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (271) || ' days')), 'CA', 2, 2, 'ATT-KIT', 'FO', 110.0, 80.29, 8831.9, '00000025', 99, 'CA 232'),
(233, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'CAV-0150', 'FO', 150.0, 23.87, 3580.5, '00000014', 99, 'CA 233'),
(234, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 2, 2, 'CAV-0150', 'FO', 50.0, 23.87, 1193.5, '00000014', 99, 'CA 234'),
(235, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'CAV-0250', 'FO', 90.0, 34.04, 3063.6, '00000014', 99, 'CA 235'),
(236, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 2, 2, 'CAV-0250', 'FO', 50.0, 34.04, 1702.0, '00000014', 99, 'CA 236'),
(237, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'QDR-0412', 'FO', 230.0, 39.68, 9126.4, '00000014', 99, 'CA 237'),
(238, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 2, 2, 'QDR-0412', 'FO', 10.0, 39.68, 396.8, '00000014', 99, 'CA 238'),
(239, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'INT-MAG16', 'FO', 80.0, 11.59, 927.2, '00000014', 99, 'CA 239'),
(240, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 2, 2, 'INT-MAG16', 'FO', 40.0, 11.59, 463.6, '00000014', 99, 'CA 240'),
(241, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'DIF-0425', 'FO', 330.0, 59.77, 19724.1, '00000014', 99, 'CA 241'),
(242, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'LED-P60', 'FO', 280.0, 26.04, 7291.2, '00000014', 99, 'CA 242'),
(243, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 2, 2, 'LED-P60', 'FO', 50.0, 26.04, 1302.0, '00000014', 99, 'CA 243'),
(244, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'LED-STR5', 'FO', 430.0, 15.44, 6639.2, '00000014', 99, 'CA 244'),
(245, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'TUB-G20', 'FO', 180.0, 10.73, 1931.4, '00000014', 99, 'CA 245'),
(246, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 2, 2, 'TUB-G20', 'FO', 60.0, 10.73, 643.8, '00000014', 99, 'CA 246'),
(247, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'SCA-DER', 'FO', 340.0, 2.85, 969.0, '00000014', 99, 'CA 247'),
(248, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 2, 2, 'SCA-DER', 'FO', 100.0, 2.85, 285.0, '00000014', 99, 'CA 248'),
(249, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'PRE-SCH', 'FO', 260.0, 4.22, 1097.2, '00000014', 99, 'CA 249'),
(250, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 2, 2, 'PRE-SCH', 'FO', 30.0, 4.22, 126.6, '00000014', 99, 'CA 250'),
(251, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'SEN-PIR', 'FO', 280.0, 19.34, 5415.2, '00000014', 99, 'CA 251'),
(252, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 2, 2, 'SEN-PIR', 'FO', 40.0, 19.34, 773.6, '00000014', 99, 'CA 252'),
(253, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'VID-KIT', 'FO', 210.0, 179.18, 37627.8, '00000014', 99, 'CA 253'),
(254, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 2, 2, 'VID-KIT', 'FO', 70.0, 179.18, 12542.6, '00000014', 99, 'CA 254'),
(255, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'UPS-1000', 'FO', 360.0, 133.3, 47988.0, '00000014', 99, 'CA 255'),
(256, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 2, 2, 'UPS-1000', 'FO', 60.0, 133.3, 7998.0, '00000014', 99, 'CA 256'),
(257, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 1, 1, 'ATT-KIT', 'FO', 140.0, 80.29, 11240.6, '00000014', 99, 'CA 257'),
(258, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (0) || ' days')), 'CA', 2, 2, 'ATT-KIT', 'FO', 30.0, 80.29, 2408.7, '00000014', 99, 'CA 258'),
(259, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 1, 1, 'CAV-0150', 'FO', 210.0, 23.87, 5012.7, '00000037', 99, 'CA 259'),
(260, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'CAV-0150', 'FO', 100.0, 23.87, 2387.0, '00000037', 99, 'CA 260'),
(261, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 1, 1, 'CAV-0250', 'FO', 180.0, 34.04, 6127.2, '00000037', 99, 'CA 261'),
(262, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'CAV-0250', 'FO', 110.0, 34.04, 3744.4, '00000037', 99, 'CA 262'),
(263, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 1, 1, 'QDR-0412', 'FO', 230.0, 39.68, 9126.4, '00000037', 99, 'CA 263'),
(264, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'QDR-0412', 'FO', 30.0, 39.68, 1190.4, '00000037', 99, 'CA 264'),
(265, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 1, 1, 'INT-MAG16', 'FO', 150.0, 11.59, 1738.5, '00000037', 99, 'CA 265'),
(266, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'INT-MAG16', 'FO', 30.0, 11.59, 347.7, '00000037', 99, 'CA 266'),
(267, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'DIF-0425', 'FO', 90.0, 59.77, 5379.3, '00000037', 99, 'CA 267'),
(268, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 1, 1, 'LED-P60', 'FO', 180.0, 26.04, 4687.2, '00000037', 99, 'CA 268'),
(269, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'LED-P60', 'FO', 40.0, 26.04, 1041.6, '00000037', 99, 'CA 269'),
(270, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 1, 1, 'LED-STR5', 'FO', 130.0, 15.44, 2007.2, '00000037', 99, 'CA 270'),
(271, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'LED-STR5', 'FO', 70.0, 15.44, 1080.8, '00000037', 99, 'CA 271'),
(272, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 1, 1, 'TUB-G20', 'FO', 110.0, 10.73, 1180.3, '00000037', 99, 'CA 272'),
(273, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'TUB-G20', 'FO', 30.0, 10.73, 321.9, '00000037', 99, 'CA 273'),
(274, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 1, 1, 'SCA-DER', 'FO', 110.0, 2.85, 313.5, '00000037', 99, 'CA 274'),
(275, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'SCA-DER', 'FO', 30.0, 2.85, 85.5, '00000037', 99, 'CA 275'),
(276, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 1, 1, 'PRE-SCH', 'FO', 60.0, 4.22, 253.2, '00000037', 99, 'CA 276'),
(277, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'PRE-SCH', 'FO', 50.0, 4.22, 211.0, '00000037', 99, 'CA 277'),
(278, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 1, 1, 'SEN-PIR', 'FO', 190.0, 19.34, 3674.6, '00000037', 99, 'CA 278'),
(279, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'SEN-PIR', 'FO', 30.0, 19.34, 580.2, '00000037', 99, 'CA 279'),
(280, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 1, 1, 'VID-KIT', 'FO', 240.0, 179.18, 43003.2, '00000037', 99, 'CA 280'),
(281, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'VID-KIT', 'FO', 60.0, 179.18, 10750.8, '00000037', 99, 'CA 281'),
(282, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 1, 1, 'UPS-1000', 'FO', 80.0, 133.3, 10664.0, '00000037', 99, 'CA 282'),
(283, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'UPS-1000', 'FO', 20.0, 133.3, 2666.0, '00000037', 99, 'CA 283'),
(284, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 1, 1, 'ATT-KIT', 'FO', 150.0, 80.29, 12043.5, '00000037', 99, 'CA 284'),
(285, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (88) || ' days')), 'CA', 2, 2, 'ATT-KIT', 'FO', 100.0, 80.29, 8029.0, '00000037', 99, 'CA 285'),
(286, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 1, 1, 'CAV-0150', 'FO', 40.0, 23.87, 954.8, '00000025', 99, 'CA 286'),
(287, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 1, 1, 'CAV-0250', 'FO', 170.0, 34.04, 5786.8, '00000025', 99, 'CA 287'),
(288, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 2, 2, 'CAV-0250', 'FO', 80.0, 34.04, 2723.2, '00000025', 99, 'CA 288'),
(289, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 1, 1, 'QDR-0412', 'FO', 150.0, 39.68, 5952.0, '00000025', 99, 'CA 289'),
(290, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 2, 2, 'QDR-0412', 'FO', 130.0, 39.68, 5158.4, '00000025', 99, 'CA 290'),
(291, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 1, 1, 'INT-MAG16', 'FO', 290.0, 11.59, 3361.1, '00000025', 99, 'CA 291'),
(292, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 2, 2, 'INT-MAG16', 'FO', 30.0, 11.59, 347.7, '00000025', 99, 'CA 292'),
(293, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 1, 1, 'DIF-0425', 'FO', 180.0, 59.77, 10758.6, '00000025', 99, 'CA 293'),
(294, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 1, 1, 'LED-P60', 'FO', 190.0, 26.04, 4947.6, '00000025', 99, 'CA 294'),
(295, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 2, 2, 'LED-P60', 'FO', 40.0, 26.04, 1041.6, '00000025', 99, 'CA 295'),
(296, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 1, 1, 'LED-STR5', 'FO', 120.0, 15.44, 1852.8, '00000025', 99, 'CA 296'),
(297, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 2, 2, 'LED-STR5', 'FO', 30.0, 15.44, 463.2, '00000025', 99, 'CA 297'),
(298, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 1, 1, 'TUB-G20', 'FO', 330.0, 10.73, 3540.9, '00000025', 99, 'CA 298'),
(299, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 2, 2, 'TUB-G20', 'FO', 40.0, 10.73, 429.2, '00000025', 99, 'CA 299'),
(300, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 1, 1, 'SCA-DER', 'FO', 180.0, 2.85, 513.0, '00000025', 99, 'CA 300'),
(301, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 2, 2, 'SCA-DER', 'FO', 90.0, 2.85, 256.5, '00000025', 99, 'CA 301'),
(302, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 1, 1, 'PRE-SCH', 'FO', 220.0, 4.22, 928.4, '00000025', 99, 'CA 302'),
(303, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 2, 2, 'PRE-SCH', 'FO', 50.0, 4.22, 211.0, '00000025', 99, 'CA 303'),
(304, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 2, 2, 'SEN-PIR', 'FO', 60.0, 19.34, 1160.4, '00000025', 99, 'CA 304'),
(305, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 1, 1, 'VID-KIT', 'FO', 240.0, 179.18, 43003.2, '00000025', 99, 'CA 305'),
(306, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 2, 2, 'VID-KIT', 'FO', 50.0, 179.18, 8959.0, '00000025', 99, 'CA 306'),
(307, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 1, 1, 'UPS-1000', 'FO', 240.0, 133.3, 31992.0, '00000025', 99, 'CA 307'),
(308, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 2, 2, 'UPS-1000', 'FO', 100.0, 133.3, 13330.0, '00000025', 99, 'CA 308'),
(309, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 1, 1, 'ATT-KIT', 'FO', 100.0, 80.29, 8029.0, '00000025', 99, 'CA 309'),
(310, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (181) || ' days')), 'CA', 2, 2, 'ATT-KIT', 'FO', 70.0, 80.29, 5620.3, '00000025', 99, 'CA 310'),
(311, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'CAV-0150', 'FO', 300.0, 23.87, 7161.0, '00000037', 99, 'CA 311'),
(312, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'CAV-0150', 'FO', 120.0, 23.87, 2864.4, '00000037', 99, 'CA 312'),
(313, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'CAV-0250', 'FO', 240.0, 34.04, 8169.6, '00000037', 99, 'CA 313'),
(314, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'CAV-0250', 'FO', 60.0, 34.04, 2042.4, '00000037', 99, 'CA 314'),
(315, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'QDR-0412', 'FO', 40.0, 39.68, 1587.2, '00000037', 99, 'CA 315'),
(316, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'QDR-0412', 'FO', 160.0, 39.68, 6348.8, '00000037', 99, 'CA 316'),
(317, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'INT-MAG16', 'FO', 510.0, 11.59, 5910.9, '00000037', 99, 'CA 317'),
(318, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'INT-MAG16', 'FO', 10.0, 11.59, 115.9, '00000037', 99, 'CA 318'),
(319, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'DIF-0425', 'FO', 240.0, 59.77, 14344.8, '00000037', 99, 'CA 319'),
(320, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'DIF-0425', 'FO', 170.0, 59.77, 10160.9, '00000037', 99, 'CA 320'),
(321, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'LED-P60', 'FO', 270.0, 26.04, 7030.8, '00000037', 99, 'CA 321'),
(322, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'LED-P60', 'FO', 170.0, 26.04, 4426.8, '00000037', 99, 'CA 322'),
(323, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'LED-STR5', 'FO', 70.0, 15.44, 1080.8, '00000037', 99, 'CA 323'),
(324, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'LED-STR5', 'FO', 60.0, 15.44, 926.4, '00000037', 99, 'CA 324'),
(325, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'TUB-G20', 'FO', 320.0, 10.73, 3433.6, '00000037', 99, 'CA 325'),
(326, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'TUB-G20', 'FO', 100.0, 10.73, 1073.0, '00000037', 99, 'CA 326'),
(327, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'SCA-DER', 'FO', 370.0, 2.85, 1054.5, '00000037', 99, 'CA 327'),
(328, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'SCA-DER', 'FO', 90.0, 2.85, 256.5, '00000037', 99, 'CA 328'),
(329, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'PRE-SCH', 'FO', 220.0, 4.22, 928.4, '00000037', 99, 'CA 329'),
(330, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'PRE-SCH', 'FO', 110.0, 4.22, 464.2, '00000037', 99, 'CA 330'),
(331, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'SEN-PIR', 'FO', 220.0, 19.34, 4254.8, '00000037', 99, 'CA 331'),
(332, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'SEN-PIR', 'FO', 150.0, 19.34, 2901.0, '00000037', 99, 'CA 332'),
(333, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'VID-KIT', 'FO', 410.0, 179.18, 73463.8, '00000037', 99, 'CA 333'),
(334, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'VID-KIT', 'FO', 100.0, 179.18, 17918.0, '00000037', 99, 'CA 334'),
(335, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'UPS-1000', 'FO', 350.0, 133.3, 46655.0, '00000037', 99, 'CA 335'),
(336, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'UPS-1000', 'FO', 50.0, 133.3, 6665.0, '00000037', 99, 'CA 336'),
(337, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 1, 1, 'ATT-KIT', 'FO', 260.0, 80.29, 20875.4, '00000037', 99, 'CA 337'),
(338, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (272) || ' days')), 'CA', 2, 2, 'ATT-KIT', 'FO', 60.0, 80.29, 4817.4, '00000037', 99, 'CA 338'),
(339, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (317) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (317) || ' days')), 'IP', 1, 1, 'TUB-G20', '', 2.0, 10.73, 21.46, '', 99, 'IP 339'),
(340, 0, 0, datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (303) || ' days')), datetime(date('now', 'localtime', 'start of year', (-2) || ' years', (303) || ' days')), 'IN', 1, 1, 'TUB-G20', '', 3.0, 10.73, 32.19, '', 99, 'IN 340'),
(341, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (327) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (327) || ' days')), 'IP', 1, 1, 'LED-STR5', '', 3.0, 15.44, 46.32, '', 99, 'IP 341'),
(342, 0, 0, datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (300) || ' days')), datetime(date('now', 'localtime', 'start of year', (-1) || ' years', (300) || ' days')), 'IN', 1, 1, 'SEN-PIR', '', 1.0, 19.34, 19.34, '', 99, 'IN 342'),
(343, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (310) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (310) || ' days')), 'IP', 1, 1, 'QDR-0412', '', 2.0, 39.68, 79.36, '', 99, 'IP 343'),
(344, 0, 0, datetime(date('now', 'localtime', 'start of year', (0) || ' years', (320) || ' days')), datetime(date('now', 'localtime', 'start of year', (0) || ' years', (320) || ' days')), 'IN', 1, 1, 'UPS-1000', '', 3.0, 133.3, 399.9, '', 99, 'IN 344');
INSERT INTO DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Gruppo, IdLotto, Quantita) VALUES
(99, 0, 1, '', 'A01', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-0', 40.0),
(99, 0, 2, '', '', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-0', 10.0),
(99, 0, 3, '', '', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-0', 6.0),
(99, 0, 4, '', 'A02', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-0', 40.0),
(99, 0, 5, '', '', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-0', 15.0),
(99, 0, 6, '', 'B02', '', 20.0),
(99, 0, 16, 'ROSSO', '', '', 10.0),
(99, 0, 16, 'BLU', '', '', 10.0),
(99, 0, 17, 'ROSSO', '', '', 3.0),
(99, 0, 17, 'BLU', '', '', 2.0),
(99, 0, 18, 'ROSSO', '', '', 3.0),
(99, 0, 18, 'BLU', '', '', 3.0),
(99, 0, 19, '', 'B01', '', 30.0),
(99, 0, 36, '', 'A01', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-1', 240.0),
(99, 0, 37, '', '', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-1', 50.0),
(99, 0, 38, '', 'A02', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-1', 80.0),
(99, 0, 39, '', 'B02', '', 460.0),
(99, 0, 46, 'ROSSO', '', '', 80.0),
(99, 0, 46, 'BLU', '', '', 80.0),
(99, 0, 47, '', 'B01', '', 230.0),
(99, 0, 61, '', 'A01', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-2', 310.0),
(99, 0, 62, '', '', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-2', 20.0),
(99, 0, 63, '', 'A02', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-2', 200.0),
(99, 0, 64, '', '', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-2', 70.0),
(99, 0, 72, 'ROSSO', '', '', 105.0),
(99, 0, 72, 'BLU', '', '', 105.0),
(99, 0, 73, 'ROSSO', '', '', 25.0),
(99, 0, 73, 'BLU', '', '', 25.0),
(99, 0, 86, '', 'A01', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-3', 240.0),
(99, 0, 87, '', '', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-3', 40.0),
(99, 0, 88, '', 'B02', '', 270.0),
(99, 0, 96, 'ROSSO', '', '', 105.0),
(99, 0, 96, 'BLU', '', '', 105.0),
(99, 0, 97, 'ROSSO', '', '', 40.0),
(99, 0, 97, 'BLU', '', '', 40.0),
(99, 0, 98, '', 'B01', '', 290.0),
(99, 0, 109, '', 'A01', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-4', 160.0),
(99, 0, 110, '', '', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-4', 80.0),
(99, 0, 111, '', 'A02', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-4', 260.0),
(99, 0, 112, '', '', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-2 years')) || '-4', 50.0),
(99, 0, 113, '', 'B02', '', 300.0),
(99, 0, 121, 'ROSSO', '', '', 190.0),
(99, 0, 121, 'BLU', '', '', 190.0),
(99, 0, 122, 'ROSSO', '', '', 15.0),
(99, 0, 122, 'BLU', '', '', 15.0),
(99, 0, 123, '', 'B01', '', 200.0),
(99, 0, 137, '', 'A01', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-1', 250.0),
(99, 0, 138, '', 'A02', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-1', 370.0),
(99, 0, 139, '', 'B02', '', 170.0),
(99, 0, 144, 'ROSSO', '', '', 185.0),
(99, 0, 144, 'BLU', '', '', 185.0),
(99, 0, 145, 'ROSSO', '', '', 40.0),
(99, 0, 145, 'BLU', '', '', 40.0),
(99, 0, 146, '', 'B01', '', 240.0),
(99, 0, 157, '', 'A01', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-2', 270.0),
(99, 0, 158, '', '', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-2', 50.0),
(99, 0, 159, '', '', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-2', 150.0),
(99, 0, 160, '', 'B02', '', 160.0),
(99, 0, 167, 'ROSSO', '', '', 160.0),
(99, 0, 167, 'BLU', '', '', 160.0),
(99, 0, 168, 'ROSSO', '', '', 30.0),
(99, 0, 168, 'BLU', '', '', 30.0),
(99, 0, 182, '', 'A01', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-3', 280.0),
(99, 0, 183, '', '', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-3', 20.0),
(99, 0, 184, '', 'A02', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-3', 230.0),
(99, 0, 185, '', '', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-3', 60.0),
(99, 0, 186, '', 'B02', '', 170.0),
(99, 0, 194, 'ROSSO', '', '', 130.0),
(99, 0, 194, 'BLU', '', '', 130.0),
(99, 0, 195, '', 'B01', '', 490.0),
(99, 0, 209, '', 'A01', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-4', 70.0),
(99, 0, 210, '', '', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-4', 30.0),
(99, 0, 211, '', 'A02', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-4', 230.0),
(99, 0, 212, '', '', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '-1 years')) || '-4', 120.0),
(99, 0, 213, '', 'B02', '', 220.0),
(99, 0, 219, 'ROSSO', '', '', 55.0),
(99, 0, 219, 'BLU', '', '', 55.0),
(99, 0, 220, 'ROSSO', '', '', 15.0),
(99, 0, 220, 'BLU', '', '', 15.0),
(99, 0, 221, '', 'B01', '', 140.0),
(99, 0, 233, '', 'A01', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-1', 150.0),
(99, 0, 234, '', '', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-1', 50.0),
(99, 0, 235, '', 'A02', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-1', 90.0),
(99, 0, 236, '', '', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-1', 50.0),
(99, 0, 237, '', 'B02', '', 230.0),
(99, 0, 244, 'ROSSO', '', '', 215.0),
(99, 0, 244, 'BLU', '', '', 215.0),
(99, 0, 245, '', 'B01', '', 180.0),
(99, 0, 259, '', 'A01', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-2', 210.0),
(99, 0, 260, '', '', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-2', 100.0),
(99, 0, 261, '', 'A02', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-2', 180.0),
(99, 0, 262, '', '', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-2', 110.0),
(99, 0, 263, '', 'B02', '', 230.0),
(99, 0, 270, 'ROSSO', '', '', 65.0),
(99, 0, 270, 'BLU', '', '', 65.0),
(99, 0, 271, 'ROSSO', '', '', 35.0),
(99, 0, 271, 'BLU', '', '', 35.0),
(99, 0, 272, '', 'B01', '', 110.0),
(99, 0, 286, '', 'A01', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-3', 40.0),
(99, 0, 287, '', 'A02', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-3', 170.0),
(99, 0, 288, '', '', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-3', 80.0),
(99, 0, 289, '', 'B02', '', 150.0),
(99, 0, 296, 'ROSSO', '', '', 60.0),
(99, 0, 296, 'BLU', '', '', 60.0),
(99, 0, 297, 'ROSSO', '', '', 15.0),
(99, 0, 297, 'BLU', '', '', 15.0),
(99, 0, 298, '', 'B01', '', 330.0),
(99, 0, 311, '', 'A01', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-4', 300.0),
(99, 0, 312, '', '', '0150-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-4', 120.0),
(99, 0, 313, '', 'A02', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-4', 240.0),
(99, 0, 314, '', '', '0250-' || strftime('%Y', date('now', 'localtime', 'start of year', '0 years')) || '-4', 60.0),
(99, 0, 315, '', 'B02', '', 40.0),
(99, 0, 323, 'ROSSO', '', '', 35.0),
(99, 0, 323, 'BLU', '', '', 35.0),
(99, 0, 324, 'ROSSO', '', '', 30.0),
(99, 0, 324, 'BLU', '', '', 30.0),
(99, 0, 325, '', 'B01', '', 320.0),
(99, 0, 339, '', 'B01', '', 2.0),
(99, 0, 340, '', 'B01', '', 3.0),
(99, 0, 341, 'ROSSO', '', '', 2.0),
(99, 0, 341, 'BLU', '', '', 1.0),
(99, 0, 343, '', 'B02', '', 2.0);
-- Nothing after the day the demo is made; the generated movements take their warehouse year.
DELETE FROM MovMagazzino WHERE DataMovimento > datetime(date('now', 'localtime'));
DELETE FROM Lotti WHERE DataCreazione > datetime(date('now', 'localtime'));
UPDATE MovMagazzino SET Esercizio = (SELECT P.Esercizio FROM ProtMagazzino P WHERE MovMagazzino.DataMovimento BETWEEN P.DataInizio AND P.DataFine);
-- A movement row for each product row of the stock-moving documents: the warehouse causal of the
-- document's causal, or of its row kind; the branch's delivery notes move the branch's warehouse.
INSERT INTO MovMagazzino (Esercizio, Protocollo, NumOrdine, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, IdDestinazione, RifDocumento, IdCausale, IdMagazzino1, IdMagazzino2, IdProdotto, FattConvProd, Quantita, PrezzoMov, Valore, IdDivisa, FlTipoDocum, KRigoDoc, IdUmDoc, QuantitaDoc, Prezzo)
SELECT P.Esercizio, T.ProtMagazzino, R.NumOrdine, T.DataDocumento, T.DataDocumento, CAST(strftime('%Y', T.DataDocumento) AS INTEGER), CAST(strftime('%m', T.DataDocumento) AS INTEGER), T.DataDocumento, T.IdClienteTp, T.IdCliente, T.IdDestinazione, T.IdCausale || '-' || printf('%06d', T.Numero), COALESCE(S.IdCausaleMaga, C.IdCausaleMaga), CASE WHEN T.Serie = 2 THEN 2 ELSE 1 END, CASE WHEN T.Serie = 2 THEN 2 ELSE 1 END, R.IdProdotto, 1, R.Quantita, CASE WHEN R.Quantita <> 0 THEN ROUND(R.ImportoNetto / R.Quantita, 4) ELSE R.Prezzo END, R.ImportoNetto, T.IdDivisa, 0, R.rowid, A.IdUm1, R.Quantita, R.Prezzo
FROM BolleCliRighe R INNER JOIN BolleCliTeste T ON T.KBolleCliT = R.KBolleCliT
INNER JOIN CausaliBolleCli C ON C.IdCausale = T.IdCausale
INNER JOIN ProtMagazzino P ON T.DataDocumento BETWEEN P.DataInizio AND P.DataFine
INNER JOIN Articoli A ON A.IdProdotto = R.IdProdotto
LEFT JOIN CausaliMagScar S ON S.FlTipoDocumento = 0 AND S.IdCausale = T.IdCausale AND S.TipoRigo = R.TipoRigo
WHERE T.ProtMagazzino > 0 AND R.IdProdotto <> '' AND COALESCE(S.IdCausaleMaga, C.IdCausaleMaga) <> '' AND R.Quantita <> 0
ORDER BY T.DataDocumento, T.KBolleCliT, R.NumOrdine;
INSERT INTO MovMagazzinoT (Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, IdDestinazione, RifDocumento, IdDivisa, IdMagazzino1, IdMagazzino2, InternalTS)
SELECT P.Esercizio, T.ProtMagazzino, C.IdCausaleMaga, T.DataDocumento, T.DataDocumento, CAST(strftime('%Y', T.DataDocumento) AS INTEGER), CAST(strftime('%m', T.DataDocumento) AS INTEGER), T.DataDocumento, T.IdClienteTp, T.IdCliente, T.IdDestinazione, T.IdCausale || '-' || printf('%06d', T.Numero), T.IdDivisa, CASE WHEN T.Serie = 2 THEN 2 ELSE 1 END, CASE WHEN T.Serie = 2 THEN 2 ELSE 1 END, 1
FROM BolleCliTeste T INNER JOIN CausaliBolleCli C ON C.IdCausale = T.IdCausale
INNER JOIN ProtMagazzino P ON T.DataDocumento BETWEEN P.DataInizio AND P.DataFine
WHERE T.ProtMagazzino > 0;
INSERT INTO MovMagazzino (Esercizio, Protocollo, NumOrdine, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, IdDestinazione, RifDocumento, IdCausale, IdMagazzino1, IdMagazzino2, IdProdotto, FattConvProd, Quantita, PrezzoMov, Valore, IdDivisa, FlTipoDocum, KRigoDoc, IdUmDoc, QuantitaDoc, Prezzo)
SELECT P.Esercizio, T.ProtMagazzino, R.NumOrdine, T.DataDocumento, T.DataDocumento, CAST(strftime('%Y', T.DataDocumento) AS INTEGER), CAST(strftime('%m', T.DataDocumento) AS INTEGER), T.DataDocumento, T.IdClienteTp, T.IdCliente, T.IdDestinazione, T.IdCausale || '-' || printf('%06d', T.Numero), COALESCE(S.IdCausaleMaga, C.IdCausaleMaga), 1, 1, R.IdProdotto, 1, R.Quantita, CASE WHEN R.Quantita <> 0 THEN ROUND(R.ImportoNetto / R.Quantita, 4) ELSE R.Prezzo END, R.ImportoNetto, T.IdDivisa, 1, R.rowid, A.IdUm1, R.Quantita, R.Prezzo
FROM FattureCliRighe R INNER JOIN FattureCliTeste T ON T.KFattCliT = R.KFattCliT
INNER JOIN CausaliFattCli C ON C.IdCausale = T.IdCausale
INNER JOIN ProtMagazzino P ON T.DataDocumento BETWEEN P.DataInizio AND P.DataFine
INNER JOIN Articoli A ON A.IdProdotto = R.IdProdotto
LEFT JOIN CausaliMagScar S ON S.FlTipoDocumento = 1 AND S.IdCausale = T.IdCausale AND S.TipoRigo = R.TipoRigo
WHERE T.ProtMagazzino > 0 AND R.IdProdotto <> '' AND COALESCE(S.IdCausaleMaga, C.IdCausaleMaga) <> '' AND R.Quantita <> 0
ORDER BY T.DataDocumento, T.KFattCliT, R.NumOrdine;
INSERT INTO MovMagazzinoT (Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, IdDestinazione, RifDocumento, IdDivisa, IdMagazzino1, IdMagazzino2, InternalTS)
SELECT P.Esercizio, T.ProtMagazzino, C.IdCausaleMaga, T.DataDocumento, T.DataDocumento, CAST(strftime('%Y', T.DataDocumento) AS INTEGER), CAST(strftime('%m', T.DataDocumento) AS INTEGER), T.DataDocumento, T.IdClienteTp, T.IdCliente, T.IdDestinazione, T.IdCausale || '-' || printf('%06d', T.Numero), T.IdDivisa, 1, 1, 1
FROM FattureCliTeste T INNER JOIN CausaliFattCli C ON C.IdCausale = T.IdCausale
INNER JOIN ProtMagazzino P ON T.DataDocumento BETWEEN P.DataInizio AND P.DataFine
WHERE T.ProtMagazzino > 0;
INSERT INTO MovMagazzino (Esercizio, Protocollo, NumOrdine, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, IdDestinazione, RifDocumento, IdCausale, IdMagazzino1, IdMagazzino2, IdProdotto, FattConvProd, Quantita, PrezzoMov, Valore, IdDivisa, FlTipoDocum, KRigoDoc, IdUmDoc, QuantitaDoc, Prezzo)
SELECT P.Esercizio, T.ProtMagazzino, R.NumOrdine, T.DataDocumento, T.DataDocumento, CAST(strftime('%Y', T.DataDocumento) AS INTEGER), CAST(strftime('%m', T.DataDocumento) AS INTEGER), T.DataDocumento, T.IdFornitoreTp, T.IdFornitore, 0, T.IdCausale || '-' || printf('%06d', T.Numero), COALESCE(S.IdCausaleMaga, C.IdCausaleMaga), 1, 1, R.IdProdotto, 1, R.Quantita, CASE WHEN R.Quantita <> 0 THEN ROUND(R.ImportoNetto / R.Quantita, 4) ELSE R.Prezzo END, R.ImportoNetto, T.IdDivisa, 10, R.rowid, A.IdUm1, R.Quantita, R.Prezzo
FROM BolleForRighe R INNER JOIN BolleForTeste T ON T.KBolleForT = R.KBolleForT
INNER JOIN CausaliBolleFor C ON C.IdCausale = T.IdCausale
INNER JOIN ProtMagazzino P ON T.DataDocumento BETWEEN P.DataInizio AND P.DataFine
INNER JOIN Articoli A ON A.IdProdotto = R.IdProdotto
LEFT JOIN CausaliMagScar S ON S.FlTipoDocumento = 10 AND S.IdCausale = T.IdCausale AND S.TipoRigo = R.TipoRigo
WHERE T.ProtMagazzino > 0 AND R.IdProdotto <> '' AND COALESCE(S.IdCausaleMaga, C.IdCausaleMaga) <> '' AND R.Quantita <> 0
ORDER BY T.DataDocumento, T.KBolleForT, R.NumOrdine;
INSERT INTO MovMagazzinoT (Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, IdDestinazione, RifDocumento, IdDivisa, IdMagazzino1, IdMagazzino2, InternalTS)
SELECT P.Esercizio, T.ProtMagazzino, C.IdCausaleMaga, T.DataDocumento, T.DataDocumento, CAST(strftime('%Y', T.DataDocumento) AS INTEGER), CAST(strftime('%m', T.DataDocumento) AS INTEGER), T.DataDocumento, T.IdFornitoreTp, T.IdFornitore, 0, T.IdCausale || '-' || printf('%06d', T.Numero), T.IdDivisa, 1, 1, 1
FROM BolleForTeste T INNER JOIN CausaliBolleFor C ON C.IdCausale = T.IdCausale
INNER JOIN ProtMagazzino P ON T.DataDocumento BETWEEN P.DataInizio AND P.DataFine
WHERE T.ProtMagazzino > 0;
INSERT INTO MovMagazzino (Esercizio, Protocollo, NumOrdine, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, IdDestinazione, RifDocumento, IdCausale, IdMagazzino1, IdMagazzino2, IdProdotto, FattConvProd, Quantita, PrezzoMov, Valore, IdDivisa, FlTipoDocum, KRigoDoc, IdUmDoc, QuantitaDoc, Prezzo)
SELECT P.Esercizio, T.ProtMagazzino, R.NumOrdine, T.DataDocumento, T.DataDocumento, CAST(strftime('%Y', T.DataDocumento) AS INTEGER), CAST(strftime('%m', T.DataDocumento) AS INTEGER), T.DataDocumento, T.IdFornitoreTp, T.IdFornitore, 0, T.IdCausale || '-' || printf('%06d', T.Numero), COALESCE(S.IdCausaleMaga, C.IdCausaleMaga), 1, 1, R.IdProdotto, 1, R.Quantita, CASE WHEN R.Quantita <> 0 THEN ROUND(R.ImportoNetto / R.Quantita, 4) ELSE R.Prezzo END, R.ImportoNetto, T.IdDivisa, 11, R.rowid, A.IdUm1, R.Quantita, R.Prezzo
FROM FattureForRighe R INNER JOIN FattureForTeste T ON T.KFattForT = R.KFattForT
INNER JOIN CausaliFattFor C ON C.IdCausale = T.IdCausale
INNER JOIN ProtMagazzino P ON T.DataDocumento BETWEEN P.DataInizio AND P.DataFine
INNER JOIN Articoli A ON A.IdProdotto = R.IdProdotto
LEFT JOIN CausaliMagScar S ON S.FlTipoDocumento = 11 AND S.IdCausale = T.IdCausale AND S.TipoRigo = R.TipoRigo
WHERE T.ProtMagazzino > 0 AND R.IdProdotto <> '' AND COALESCE(S.IdCausaleMaga, C.IdCausaleMaga) <> '' AND R.Quantita <> 0
ORDER BY T.DataDocumento, T.KFattForT, R.NumOrdine;
INSERT INTO MovMagazzinoT (Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, IdDestinazione, RifDocumento, IdDivisa, IdMagazzino1, IdMagazzino2, InternalTS)
SELECT P.Esercizio, T.ProtMagazzino, C.IdCausaleMaga, T.DataDocumento, T.DataDocumento, CAST(strftime('%Y', T.DataDocumento) AS INTEGER), CAST(strftime('%m', T.DataDocumento) AS INTEGER), T.DataDocumento, T.IdFornitoreTp, T.IdFornitore, 0, T.IdCausale || '-' || printf('%06d', T.Numero), T.IdDivisa, 1, 1, 1
FROM FattureForTeste T INNER JOIN CausaliFattFor C ON C.IdCausale = T.IdCausale
INNER JOIN ProtMagazzino P ON T.DataDocumento BETWEEN P.DataInizio AND P.DataFine
WHERE T.ProtMagazzino > 0;
-- The movements without a document take the next protocols of their year, and the counters stand past them.
CREATE TEMP TABLE ProtocolliMovimenti AS SELECT M.KMovMag, P.Progressivo + ROW_NUMBER() OVER (PARTITION BY M.Esercizio ORDER BY M.DataMovimento, M.KMovMag) AS Protocollo FROM MovMagazzino M INNER JOIN ProtMagazzino P ON P.Esercizio = M.Esercizio WHERE M.FlTipoDocum = 99;
UPDATE MovMagazzino SET Protocollo = (SELECT Protocollo FROM ProtocolliMovimenti P WHERE P.KMovMag = MovMagazzino.KMovMag) WHERE FlTipoDocum = 99;
DROP TABLE ProtocolliMovimenti;
UPDATE ProtMagazzino SET Progressivo = Progressivo + (SELECT COUNT(*) FROM MovMagazzino M WHERE M.Esercizio = ProtMagazzino.Esercizio AND M.FlTipoDocum = 99);
-- The documents' movements of a product kept by detail: the newest lot made by the day of the
-- movement, the product's location in the main warehouse, the colour by the row.
INSERT INTO DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Gruppo, IdLotto, Quantita)
SELECT 99, 0, M.KMovMag, CASE WHEN A.FlGesVarianti = 1 THEN CASE WHEN M.KMovMag % 2 = 0 THEN 'ROSSO' ELSE 'BLU' END ELSE '' END, CASE WHEN A.FlGesGruppi = 1 AND G.FlUbicazioni = 1 THEN CASE M.IdProdotto WHEN 'CAV-0150' THEN 'A01' WHEN 'CAV-0250' THEN 'A02' WHEN 'TUB-G20' THEN 'B01' WHEN 'QDR-0412' THEN 'B02' END ELSE '' END, CASE WHEN A.FlGesLotti = 1 THEN COALESCE((SELECT L.IdLotto FROM Lotti L WHERE L.IdProdotto = M.IdProdotto AND L.DataCreazione <= M.DataMovimento ORDER BY L.DataCreazione DESC, L.IdLotto DESC LIMIT 1), '') ELSE '' END, M.Quantita
FROM MovMagazzino M INNER JOIN Articoli A ON A.IdProdotto = M.IdProdotto INNER JOIN Magazzini G ON G.IdMagazzino = M.IdMagazzino1
WHERE M.FlTipoDocum <> 99 AND (A.FlGesVarianti = 1 OR A.FlGesLotti = 1 OR (A.FlGesGruppi = 1 AND G.FlUbicazioni = 1));
DELETE FROM DettQtaDoc WHERE FlTipoDocumento = 99 AND KRigoDoc NOT IN (SELECT KMovMag FROM MovMagazzino);
-- The opening stock of each later year: what the year before left, at its average load price.
CREATE TEMP TABLE Riporti (KMovMag INTEGER PRIMARY KEY, Esercizio INTEGER, IdProdotto TEXT, IdMagazzino INTEGER, Quantita FLOAT, Valore FLOAT);
CREATE TEMP TABLE RiportiDett (KMovMag INTEGER, IdVariante TEXT, Gruppo TEXT, IdLotto TEXT, Quantita FLOAT);
INSERT INTO Riporti (KMovMag, Esercizio, IdProdotto, IdMagazzino, Quantita, Valore)
SELECT (SELECT MAX(KMovMag) FROM MovMagazzino) + ROW_NUMBER() OVER (ORDER BY M.IdProdotto, M.IdMagazzino1), CAST(strftime('%Y', 'now', 'localtime', 'start of year', '-1 years') AS INTEGER), M.IdProdotto, M.IdMagazzino1, SUM(C.FlEsistenza * M.Quantita), ROUND(SUM(C.FlEsistenza * M.Quantita) * COALESCE(SUM(CASE WHEN C.FlEsistenza > 0 THEN M.Valore END) / NULLIF(SUM(CASE WHEN C.FlEsistenza > 0 THEN M.Quantita END), 0), 0), 2)
FROM MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale
WHERE M.Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '-1 years') AS INTEGER) - 1
GROUP BY M.IdProdotto, M.IdMagazzino1 HAVING ROUND(SUM(C.FlEsistenza * M.Quantita), 3) > 0;
INSERT INTO RiportiDett (KMovMag, IdVariante, Gruppo, IdLotto, Quantita)
SELECT R.KMovMag, D.IdVariante, D.Gruppo, D.IdLotto, SUM(C.FlEsistenza * D.Quantita)
FROM DettQtaDoc D INNER JOIN MovMagazzino M ON D.FlTipoDocumento = 99 AND D.KTestaDoc = 0 AND D.KRigoDoc = M.KMovMag
INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale
INNER JOIN Riporti R ON R.Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '-1 years') AS INTEGER) AND R.IdProdotto = M.IdProdotto AND R.IdMagazzino = M.IdMagazzino1
WHERE M.Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '-1 years') AS INTEGER) - 1
GROUP BY R.KMovMag, D.IdVariante, D.Gruppo, D.IdLotto HAVING ROUND(SUM(C.FlEsistenza * D.Quantita), 3) > 0;
INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza, DataDocumento, IdCausale, IdMagazzino1, IdMagazzino2, IdProdotto, Quantita, PrezzoMov, Valore, FlTipoDocum, RifDocumento)
SELECT R.KMovMag, R.Esercizio, P.Progressivo + ROW_NUMBER() OVER (ORDER BY R.KMovMag), P.DataInizio, P.DataInizio, R.Esercizio, 1, P.DataInizio, 'RI', R.IdMagazzino, R.IdMagazzino, R.IdProdotto, R.Quantita, ROUND(R.Valore / R.Quantita, 4), R.Valore, 99, 'Riporto ' || (R.Esercizio - 1)
FROM Riporti R INNER JOIN ProtMagazzino P ON P.Esercizio = R.Esercizio WHERE R.Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '-1 years') AS INTEGER);
INSERT INTO DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Gruppo, IdLotto, Quantita)
SELECT 99, 0, D.KMovMag, D.IdVariante, D.Gruppo, D.IdLotto, D.Quantita FROM RiportiDett D INNER JOIN Riporti R ON R.KMovMag = D.KMovMag WHERE R.Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '-1 years') AS INTEGER);
UPDATE ProtMagazzino SET Progressivo = Progressivo + (SELECT COUNT(*) FROM Riporti WHERE Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '-1 years') AS INTEGER)) WHERE Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '-1 years') AS INTEGER);
INSERT INTO Riporti (KMovMag, Esercizio, IdProdotto, IdMagazzino, Quantita, Valore)
SELECT (SELECT MAX(KMovMag) FROM MovMagazzino) + ROW_NUMBER() OVER (ORDER BY M.IdProdotto, M.IdMagazzino1), CAST(strftime('%Y', 'now', 'localtime', 'start of year', '0 years') AS INTEGER), M.IdProdotto, M.IdMagazzino1, SUM(C.FlEsistenza * M.Quantita), ROUND(SUM(C.FlEsistenza * M.Quantita) * COALESCE(SUM(CASE WHEN C.FlEsistenza > 0 THEN M.Valore END) / NULLIF(SUM(CASE WHEN C.FlEsistenza > 0 THEN M.Quantita END), 0), 0), 2)
FROM MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale
WHERE M.Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '0 years') AS INTEGER) - 1
GROUP BY M.IdProdotto, M.IdMagazzino1 HAVING ROUND(SUM(C.FlEsistenza * M.Quantita), 3) > 0;
INSERT INTO RiportiDett (KMovMag, IdVariante, Gruppo, IdLotto, Quantita)
SELECT R.KMovMag, D.IdVariante, D.Gruppo, D.IdLotto, SUM(C.FlEsistenza * D.Quantita)
FROM DettQtaDoc D INNER JOIN MovMagazzino M ON D.FlTipoDocumento = 99 AND D.KTestaDoc = 0 AND D.KRigoDoc = M.KMovMag
INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale
INNER JOIN Riporti R ON R.Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '0 years') AS INTEGER) AND R.IdProdotto = M.IdProdotto AND R.IdMagazzino = M.IdMagazzino1
WHERE M.Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '0 years') AS INTEGER) - 1
GROUP BY R.KMovMag, D.IdVariante, D.Gruppo, D.IdLotto HAVING ROUND(SUM(C.FlEsistenza * D.Quantita), 3) > 0;
INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza, DataDocumento, IdCausale, IdMagazzino1, IdMagazzino2, IdProdotto, Quantita, PrezzoMov, Valore, FlTipoDocum, RifDocumento)
SELECT R.KMovMag, R.Esercizio, P.Progressivo + ROW_NUMBER() OVER (ORDER BY R.KMovMag), P.DataInizio, P.DataInizio, R.Esercizio, 1, P.DataInizio, 'RI', R.IdMagazzino, R.IdMagazzino, R.IdProdotto, R.Quantita, ROUND(R.Valore / R.Quantita, 4), R.Valore, 99, 'Riporto ' || (R.Esercizio - 1)
FROM Riporti R INNER JOIN ProtMagazzino P ON P.Esercizio = R.Esercizio WHERE R.Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '0 years') AS INTEGER);
INSERT INTO DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Gruppo, IdLotto, Quantita)
SELECT 99, 0, D.KMovMag, D.IdVariante, D.Gruppo, D.IdLotto, D.Quantita FROM RiportiDett D INNER JOIN Riporti R ON R.KMovMag = D.KMovMag WHERE R.Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '0 years') AS INTEGER);
UPDATE ProtMagazzino SET Progressivo = Progressivo + (SELECT COUNT(*) FROM Riporti WHERE Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '0 years') AS INTEGER)) WHERE Esercizio = CAST(strftime('%Y', 'now', 'localtime', 'start of year', '0 years') AS INTEGER);
DROP TABLE Riporti;
DROP TABLE RiportiDett;
UPDATE MovMagazzino SET DataCompetenza = DataMovimento, AnnoCompetenza = CAST(strftime('%Y', DataMovimento) AS INTEGER), MeseCompetenza = CAST(strftime('%m', DataMovimento) AS INTEGER), DataDocumento = COALESCE(DataDocumento, DataMovimento), IdUmDoc = (SELECT A.IdUm1 FROM Articoli A WHERE A.IdProdotto = MovMagazzino.IdProdotto), QuantitaDoc = Quantita, Prezzo = PrezzoMov WHERE FlTipoDocum = 99;
INSERT INTO MovMagazzinoT (Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, RifDocumento, IdMagazzino1, IdMagazzino2, FlEsterna, InternalTS)
SELECT Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, RifDocumento, IdMagazzino1, IdMagazzino2, 1, 1 FROM MovMagazzino WHERE FlTipoDocum = 99;
-- The stock balances: each column moved by its flag, as the positions say.
INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, KLotto, Esercizio, Esistenza, CostoMercato, IdContoUltCar, RIQuantita, RIValore, NumCarichi, DataUltCarico, PrezzoUltCar, IdContoPenCar, DataPenCarico, PrezzoPenCar, AcquistiQta, AcquistiVal, AcquistiNonV, CaricoLavQta, CaricoLavVal, CaricoLavNonV, ResiCliQta, ResiCliVal, NumScarichi, DataUltScaric, PrezzoScarico, VenditeQta, VenditeVal, VenditeNonV, ScaricoLavQta, ScaricoLavVal, ScaricoLavNonV, ResiForQta, ResiForVal, ResiForNonV)
SELECT M.IdProdotto, M.IdMagazzino1, M.KLotto, M.Esercizio,
    SUM(C.FlEsistenza * M.Quantita),
    IFNULL((SELECT M2.PrezzoMov FROM MovMagazzino M2 INNER JOIN CausaliMagaz C2 ON C2.IdCausale = M2.IdCausale WHERE M2.IdProdotto = M.IdProdotto AND M2.IdMagazzino1 = M.IdMagazzino1 AND M2.Esercizio = M.Esercizio AND M2.KLotto = M.KLotto AND C2.FlCostoMercato > 0 AND ROUND(M2.PrezzoMov, 6) <> 0 ORDER BY M2.DataMovimento DESC, M2.Protocollo DESC, M2.KMovMag DESC LIMIT 1 OFFSET 0), 0),
    IFNULL((SELECT M2.IdConto FROM MovMagazzino M2 INNER JOIN CausaliMagaz C2 ON C2.IdCausale = M2.IdCausale WHERE M2.IdProdotto = M.IdProdotto AND M2.IdMagazzino1 = M.IdMagazzino1 AND M2.Esercizio = M.Esercizio AND M2.KLotto = M.KLotto AND C2.FlIdContoUltCar <> 0 ORDER BY M2.DataMovimento DESC, M2.Protocollo DESC, M2.KMovMag DESC LIMIT 1 OFFSET 0), ''),
    SUM(C.FlRIQuantita * M.Quantita),
    SUM(C.FlRIValore * M.Valore),
    SUM(C.FlNumCarichi),
    MAX(CASE WHEN C.FlDataUltCarico = 2 OR (C.FlDataUltCarico = 1 AND ROUND(M.PrezzoMov, 6) <> 0) THEN M.DataMovimento END),
    IFNULL((SELECT M2.PrezzoMov FROM MovMagazzino M2 INNER JOIN CausaliMagaz C2 ON C2.IdCausale = M2.IdCausale WHERE M2.IdProdotto = M.IdProdotto AND M2.IdMagazzino1 = M.IdMagazzino1 AND M2.Esercizio = M.Esercizio AND M2.KLotto = M.KLotto AND C2.FlPrezzoUltCar > 0 AND ROUND(M2.PrezzoMov, 6) <> 0 ORDER BY M2.DataMovimento DESC, M2.Protocollo DESC, M2.KMovMag DESC LIMIT 1 OFFSET 0), 0),
    IFNULL((SELECT M2.IdConto FROM MovMagazzino M2 INNER JOIN CausaliMagaz C2 ON C2.IdCausale = M2.IdCausale WHERE M2.IdProdotto = M.IdProdotto AND M2.IdMagazzino1 = M.IdMagazzino1 AND M2.Esercizio = M.Esercizio AND M2.KLotto = M.KLotto AND C2.FlIdContoPenCar <> 0 ORDER BY M2.DataMovimento DESC, M2.Protocollo DESC, M2.KMovMag DESC LIMIT 1 OFFSET 0), ''),
    (SELECT M2.DataMovimento FROM MovMagazzino M2 INNER JOIN CausaliMagaz C2 ON C2.IdCausale = M2.IdCausale WHERE M2.IdProdotto = M.IdProdotto AND M2.IdMagazzino1 = M.IdMagazzino1 AND M2.Esercizio = M.Esercizio AND M2.KLotto = M.KLotto AND (C2.FlDataUltCarico = 2 OR (C2.FlDataUltCarico = 1 AND ROUND(M2.PrezzoMov, 6) <> 0)) AND C2.FlDataPenCarico <> 0 ORDER BY M2.DataMovimento DESC, M2.Protocollo DESC, M2.KMovMag DESC LIMIT 1 OFFSET 1),
    IFNULL((SELECT M2.PrezzoMov FROM MovMagazzino M2 INNER JOIN CausaliMagaz C2 ON C2.IdCausale = M2.IdCausale WHERE M2.IdProdotto = M.IdProdotto AND M2.IdMagazzino1 = M.IdMagazzino1 AND M2.Esercizio = M.Esercizio AND M2.KLotto = M.KLotto AND C2.FlPrezzoPenCar > 0 AND C2.FlPrezzoUltCar > 0 AND ROUND(M2.PrezzoMov, 6) <> 0 ORDER BY M2.DataMovimento DESC, M2.Protocollo DESC, M2.KMovMag DESC LIMIT 1 OFFSET 1), 0),
    SUM(C.FlAcquistiQta * M.Quantita),
    SUM(C.FlAcquistiVal * M.Valore),
    SUM(C.FlAcquistiNonV * M.Quantita),
    SUM(C.FlCaricoLavQta * M.Quantita),
    SUM(C.FlCaricoLavVal * M.Valore),
    SUM(C.FlCaricoLavNonV * M.Quantita),
    SUM(C.FlResiCliQta * M.Quantita),
    SUM(C.FlResiCliVal * M.Valore),
    SUM(C.FlNumScarichi),
    MAX(CASE WHEN C.FlDataUltScaric = 2 OR (C.FlDataUltScaric = 1 AND ROUND(M.PrezzoMov, 6) <> 0) THEN M.DataMovimento END),
    IFNULL((SELECT M2.PrezzoMov FROM MovMagazzino M2 INNER JOIN CausaliMagaz C2 ON C2.IdCausale = M2.IdCausale WHERE M2.IdProdotto = M.IdProdotto AND M2.IdMagazzino1 = M.IdMagazzino1 AND M2.Esercizio = M.Esercizio AND M2.KLotto = M.KLotto AND C2.FlPrezzoScarico > 0 AND ROUND(M2.PrezzoMov, 6) <> 0 ORDER BY M2.DataMovimento DESC, M2.Protocollo DESC, M2.KMovMag DESC LIMIT 1 OFFSET 0), 0),
    SUM(C.FlVenditeQta * M.Quantita),
    SUM(C.FlVenditeVal * M.Valore),
    SUM(C.FlVenditeNonV * M.Quantita),
    SUM(C.FlScaricoLavQta * M.Quantita),
    SUM(C.FlScaricoLavVal * M.Valore),
    SUM(C.FlScaricoLavNonV * M.Quantita),
    SUM(C.FlResiForQta * M.Quantita),
    SUM(C.FlResiForVal * M.Valore),
    SUM(C.FlResiForNonV * M.Quantita)
FROM MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale
GROUP BY M.IdProdotto, M.IdMagazzino1, M.KLotto, M.Esercizio;
-- The average load price where a causal asks for it: loads and opening stock, value over quantity.
UPDATE EsistenzeArt SET PrezzoMedio = CASE WHEN ROUND(AcquistiQta + CaricoLavQta + AcquistiNonV + CaricoLavNonV + RIQuantita, 6) <> 0 THEN ROUND((AcquistiVal + CaricoLavVal + RIValore) / (AcquistiQta + CaricoLavQta + AcquistiNonV + CaricoLavNonV + RIQuantita), 4) ELSE 0 END WHERE EXISTS (SELECT 1 FROM MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale WHERE C.FlPrezzoMedio > 0 AND M.IdProdotto = EsistenzeArt.IdProdotto AND M.IdMagazzino1 = EsistenzeArt.IdMagazzino AND M.Esercizio = EsistenzeArt.Esercizio);
-- The lot balances: each detail with its share of the movement's value, moved by the same flags.
CREATE TEMP TABLE DettagliValorizzati AS SELECT D.KDettQta, M.KMovMag, M.IdProdotto, D.IdVariante, D.Gruppo, D.IdLotto, M.IdMagazzino1 AS IdMagazzino, M.Esercizio, M.DataMovimento, C.FlPrezzoUltCar, CASE WHEN ROUND(M.Quantita, 3) <> 0 THEN ROUND(M.Valore / M.Quantita, 4) ELSE 0 END AS Prezzo, CASE WHEN ROUND(M.Quantita, 3) <> 0 THEN ROUND(D.Quantita * M.Valore / M.Quantita, 2) ELSE 0 END AS Valore FROM DettQtaDoc D INNER JOIN MovMagazzino M ON D.FlTipoDocumento = 99 AND D.KTestaDoc = 0 AND D.KRigoDoc = M.KMovMag INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale;
CREATE INDEX DettagliValorizzati_Saldo ON DettagliValorizzati (IdProdotto, IdVariante, Gruppo, IdLotto, IdMagazzino, Esercizio, DataMovimento, KMovMag);
INSERT INTO LottiSaldi (IdProdotto, Variante, Gruppo, IdLotto, IdDimensioneD, Esercizio, IdMagazzino, Esistenza, RIQta, RIValore, QtaCarico, ProgrCaricoVal, QtaScarico, ProgrScaricoVal, DataUltCarico, PrezzoUltCarico)
SELECT M.IdProdotto, D.IdVariante, D.Gruppo, D.IdLotto, '', M.Esercizio, M.IdMagazzino1,
    SUM(C.FlEsistenza * D.Quantita),
    SUM(C.FlRIQuantita * D.Quantita),
    SUM(C.FlRIValore * V.Valore),
    SUM(C.FlAcquistiQta * D.Quantita + C.FlCaricoLavQta * D.Quantita + CASE WHEN C.FlAcquistiQta = 0 THEN -C.FlResiForQta * D.Quantita ELSE 0 END),
    SUM(C.FlAcquistiVal * V.Valore + C.FlCaricoLavVal * V.Valore + CASE WHEN C.FlAcquistiVal = 0 THEN -C.FlResiForVal * V.Valore ELSE 0 END),
    SUM(C.FlVenditeQta * D.Quantita + C.FlScaricoLavQta * D.Quantita),
    SUM(C.FlVenditeVal * V.Valore + C.FlScaricoLavVal * V.Valore),
    MAX(CASE WHEN C.FlDataUltCarico = 2 OR (C.FlDataUltCarico = 1 AND ROUND(V.Prezzo, 6) <> 0) THEN M.DataMovimento END),
    IFNULL((SELECT V2.Prezzo FROM DettagliValorizzati V2 WHERE V2.IdProdotto = M.IdProdotto AND V2.IdVariante = D.IdVariante AND V2.Gruppo = D.Gruppo AND V2.IdLotto = D.IdLotto AND V2.IdMagazzino = M.IdMagazzino1 AND V2.Esercizio = M.Esercizio AND V2.FlPrezzoUltCar > 0 AND ROUND(V2.Prezzo, 6) <> 0 ORDER BY V2.DataMovimento DESC, V2.KMovMag DESC LIMIT 1), 0)
FROM DettQtaDoc D INNER JOIN MovMagazzino M ON D.FlTipoDocumento = 99 AND D.KTestaDoc = 0 AND D.KRigoDoc = M.KMovMag
INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale
INNER JOIN DettagliValorizzati V ON V.KDettQta = D.KDettQta
GROUP BY M.IdProdotto, D.IdVariante, D.Gruppo, D.IdLotto, M.Esercizio, M.IdMagazzino1;
DROP TABLE DettagliValorizzati;
-- The counters of the movement rows and the details stand past the demo's rows.
INSERT INTO Contatori (Tabella, Contatore) SELECT 'MovMagazzino', IFNULL(MAX(KMovMag), 0) FROM MovMagazzino;
INSERT INTO Contatori (Tabella, Contatore) SELECT 'DettQtaDoc', IFNULL(MAX(KDettQta), 0) FROM DettQtaDoc;
