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
-- The demo's years: their first day and their number, read once.
CREATE TEMP TABLE AnniDemo (A INTEGER PRIMARY KEY, Inizio TEXT, Anno TEXT);
INSERT INTO AnniDemo (A, Inizio) VALUES (-2, date('now', 'localtime', 'start of year', '-2 years')), (-1, date('now', 'localtime', 'start of year', '-1 years')), (0, date('now', 'localtime', 'start of year', '0 years'));
UPDATE AnniDemo SET Anno = strftime('%Y', Inizio);
-- The cables' lots, one a quarter, each expiring (for the insulation's warranty) five years on.
CREATE TEMP TABLE LottiDemo (Prodotto TEXT, LA INTEGER, LN INTEGER, A INTEGER, G INTEGER, Fornitore TEXT, Priorita INTEGER);
INSERT INTO LottiDemo VALUES
('CAV-0150', -2, 0, -2, 0, '', 0),
('CAV-0250', -2, 0, -2, 0, '', 1),
('CAV-0150', -2, 1, -2, 0, '00000025', 2),
('CAV-0250', -2, 1, -2, 0, '00000025', 0),
('CAV-0150', -2, 2, -2, 86, '00000014', 1),
('CAV-0250', -2, 2, -2, 86, '00000014', 2),
('CAV-0150', -2, 3, -2, 179, '00000025', 0),
('CAV-0250', -2, 3, -2, 179, '00000025', 1),
('CAV-0150', -2, 4, -2, 269, '00000025', 2),
('CAV-0250', -2, 4, -2, 269, '00000025', 0),
('CAV-0150', -1, 1, -1, 0, '00000025', 1),
('CAV-0250', -1, 1, -1, 0, '00000025', 2),
('CAV-0150', -1, 2, -1, 88, '00000004', 0),
('CAV-0250', -1, 2, -1, 88, '00000004', 1),
('CAV-0150', -1, 3, -1, 178, '00000014', 2),
('CAV-0250', -1, 3, -1, 178, '00000014', 0),
('CAV-0150', -1, 4, -1, 271, '00000025', 1),
('CAV-0250', -1, 4, -1, 271, '00000025', 2),
('CAV-0150', 0, 1, 0, 0, '00000014', 0),
('CAV-0250', 0, 1, 0, 0, '00000014', 1),
('CAV-0150', 0, 2, 0, 88, '00000037', 2),
('CAV-0250', 0, 2, 0, 88, '00000037', 0),
('CAV-0150', 0, 3, 0, 181, '00000025', 1),
('CAV-0250', 0, 3, 0, 181, '00000025', 2),
('CAV-0150', 0, 4, 0, 272, '00000037', 0),
('CAV-0250', 0, 4, 0, 272, '00000037', 1);
INSERT INTO Lotti (IdProdotto, IdLotto, DsLotto, FlTipoLotto, FlTipoDocumento, DataDocumento, IdFornitore, DataCreazione, DataScadenza, FlPriorita)
SELECT L.Prodotto, substr(L.Prodotto, 5) || '-' || YL.Anno || '-' || L.LN, 'Matassa ' || L.Prodotto, 'A', CASE WHEN L.Fornitore <> '' THEN 99 ELSE 0 END, datetime(Y.Inizio, L.G || ' days'), L.Fornitore, datetime(Y.Inizio, L.G || ' days'), datetime(Y.Inizio, L.G || ' days', '+5 years'), L.Priorita
FROM LottiDemo L INNER JOIN AnniDemo Y ON Y.A = L.A INNER JOIN AnniDemo YL ON YL.A = L.LA;
-- The movements without a document: opening stock, purchases, inventory adjustments.
CREATE TEMP TABLE MovimentiDemo (K INTEGER PRIMARY KEY, A INTEGER, G INTEGER, Causale TEXT, Magazzino INTEGER, Prodotto TEXT, Quantita FLOAT, Prezzo FLOAT, Conto TEXT);
INSERT INTO MovimentiDemo VALUES
(1, -2, 0, 'RI', 1, 'CAV-0150', 40.0, 23.87, ''),
(2, -2, 0, 'RI', 2, 'CAV-0150', 10.0, 23.87, ''),
(3, -2, 0, 'RI', 3, 'CAV-0150', 6.0, 23.87, ''),
(4, -2, 0, 'RI', 1, 'CAV-0250', 40.0, 34.04, ''),
(5, -2, 0, 'RI', 2, 'CAV-0250', 15.0, 34.04, ''),
(6, -2, 0, 'RI', 1, 'QDR-0412', 20.0, 39.68, ''),
(7, -2, 0, 'RI', 2, 'QDR-0412', 10.0, 39.68, ''),
(8, -2, 0, 'RI', 3, 'QDR-0412', 6.0, 39.68, ''),
(9, -2, 0, 'RI', 1, 'INT-MAG16', 20.0, 11.59, ''),
(10, -2, 0, 'RI', 2, 'INT-MAG16', 10.0, 11.59, ''),
(11, -2, 0, 'RI', 1, 'DIF-0425', 30.0, 59.77, ''),
(12, -2, 0, 'RI', 2, 'DIF-0425', 5.0, 59.77, ''),
(13, -2, 0, 'RI', 3, 'DIF-0425', 4.0, 59.77, ''),
(14, -2, 0, 'RI', 1, 'LED-P60', 20.0, 26.04, ''),
(15, -2, 0, 'RI', 2, 'LED-P60', 15.0, 26.04, ''),
(16, -2, 0, 'RI', 1, 'LED-STR5', 20.0, 15.44, ''),
(17, -2, 0, 'RI', 2, 'LED-STR5', 5.0, 15.44, ''),
(18, -2, 0, 'RI', 3, 'LED-STR5', 6.0, 15.44, ''),
(19, -2, 0, 'RI', 1, 'TUB-G20', 30.0, 10.73, ''),
(20, -2, 0, 'RI', 2, 'TUB-G20', 15.0, 10.73, ''),
(21, -2, 0, 'RI', 1, 'SCA-DER', 40.0, 2.85, ''),
(22, -2, 0, 'RI', 2, 'SCA-DER', 10.0, 2.85, ''),
(23, -2, 0, 'RI', 1, 'PRE-SCH', 60.0, 4.22, ''),
(24, -2, 0, 'RI', 2, 'PRE-SCH', 5.0, 4.22, ''),
(25, -2, 0, 'RI', 3, 'PRE-SCH', 4.0, 4.22, ''),
(26, -2, 0, 'RI', 1, 'SEN-PIR', 60.0, 19.34, ''),
(27, -2, 0, 'RI', 2, 'SEN-PIR', 15.0, 19.34, ''),
(28, -2, 0, 'RI', 1, 'VID-KIT', 60.0, 179.18, ''),
(29, -2, 0, 'RI', 2, 'VID-KIT', 10.0, 179.18, ''),
(30, -2, 0, 'RI', 3, 'VID-KIT', 6.0, 179.18, ''),
(31, -2, 0, 'RI', 1, 'UPS-1000', 60.0, 133.3, ''),
(32, -2, 0, 'RI', 2, 'UPS-1000', 15.0, 133.3, ''),
(33, -2, 0, 'RI', 1, 'ATT-KIT', 60.0, 80.29, ''),
(34, -2, 0, 'RI', 2, 'ATT-KIT', 5.0, 80.29, ''),
(35, -2, 0, 'RI', 3, 'ATT-KIT', 6.0, 80.29, ''),
(36, -2, 0, 'CA', 1, 'CAV-0150', 240.0, 23.87, '00000025'),
(37, -2, 0, 'CA', 2, 'CAV-0150', 50.0, 23.87, '00000025'),
(38, -2, 0, 'CA', 1, 'CAV-0250', 80.0, 34.04, '00000025'),
(39, -2, 0, 'CA', 1, 'QDR-0412', 460.0, 39.68, '00000025'),
(40, -2, 0, 'CA', 1, 'INT-MAG16', 280.0, 11.59, '00000025'),
(41, -2, 0, 'CA', 2, 'INT-MAG16', 30.0, 11.59, '00000025'),
(42, -2, 0, 'CA', 1, 'DIF-0425', 240.0, 59.77, '00000025'),
(43, -2, 0, 'CA', 2, 'DIF-0425', 70.0, 59.77, '00000025'),
(44, -2, 0, 'CA', 1, 'LED-P60', 180.0, 26.04, '00000025'),
(45, -2, 0, 'CA', 2, 'LED-P60', 70.0, 26.04, '00000025'),
(46, -2, 0, 'CA', 1, 'LED-STR5', 160.0, 15.44, '00000025'),
(47, -2, 0, 'CA', 1, 'TUB-G20', 230.0, 10.73, '00000025'),
(48, -2, 0, 'CA', 2, 'TUB-G20', 70.0, 10.73, '00000025'),
(49, -2, 0, 'CA', 1, 'SCA-DER', 510.0, 2.85, '00000025'),
(50, -2, 0, 'CA', 2, 'SCA-DER', 70.0, 2.85, '00000025'),
(51, -2, 0, 'CA', 1, 'PRE-SCH', 170.0, 4.22, '00000025'),
(52, -2, 0, 'CA', 2, 'PRE-SCH', 220.0, 4.22, '00000025'),
(53, -2, 0, 'CA', 1, 'SEN-PIR', 200.0, 19.34, '00000025'),
(54, -2, 0, 'CA', 2, 'SEN-PIR', 40.0, 19.34, '00000025'),
(55, -2, 0, 'CA', 1, 'VID-KIT', 190.0, 179.18, '00000025'),
(56, -2, 0, 'CA', 2, 'VID-KIT', 70.0, 179.18, '00000025'),
(57, -2, 0, 'CA', 1, 'UPS-1000', 320.0, 133.3, '00000025'),
(58, -2, 0, 'CA', 2, 'UPS-1000', 20.0, 133.3, '00000025'),
(59, -2, 0, 'CA', 1, 'ATT-KIT', 130.0, 80.29, '00000025'),
(60, -2, 0, 'CA', 2, 'ATT-KIT', 30.0, 80.29, '00000025'),
(61, -2, 86, 'CA', 1, 'CAV-0150', 310.0, 23.87, '00000014'),
(62, -2, 86, 'CA', 2, 'CAV-0150', 20.0, 23.87, '00000014'),
(63, -2, 86, 'CA', 1, 'CAV-0250', 200.0, 34.04, '00000014'),
(64, -2, 86, 'CA', 2, 'CAV-0250', 70.0, 34.04, '00000014'),
(65, -2, 86, 'CA', 2, 'QDR-0412', 110.0, 39.68, '00000014'),
(66, -2, 86, 'CA', 1, 'INT-MAG16', 270.0, 11.59, '00000014'),
(67, -2, 86, 'CA', 2, 'INT-MAG16', 150.0, 11.59, '00000014'),
(68, -2, 86, 'CA', 1, 'DIF-0425', 120.0, 59.77, '00000014'),
(69, -2, 86, 'CA', 2, 'DIF-0425', 80.0, 59.77, '00000014'),
(70, -2, 86, 'CA', 1, 'LED-P60', 290.0, 26.04, '00000014'),
(71, -2, 86, 'CA', 2, 'LED-P60', 20.0, 26.04, '00000014'),
(72, -2, 86, 'CA', 1, 'LED-STR5', 210.0, 15.44, '00000014'),
(73, -2, 86, 'CA', 2, 'LED-STR5', 50.0, 15.44, '00000014'),
(74, -2, 86, 'CA', 2, 'TUB-G20', 160.0, 10.73, '00000014'),
(75, -2, 86, 'CA', 1, 'SCA-DER', 360.0, 2.85, '00000014'),
(76, -2, 86, 'CA', 2, 'SCA-DER', 100.0, 2.85, '00000014'),
(77, -2, 86, 'CA', 1, 'PRE-SCH', 50.0, 4.22, '00000014'),
(78, -2, 86, 'CA', 2, 'PRE-SCH', 20.0, 4.22, '00000014'),
(79, -2, 86, 'CA', 1, 'SEN-PIR', 180.0, 19.34, '00000014'),
(80, -2, 86, 'CA', 2, 'SEN-PIR', 90.0, 19.34, '00000014'),
(81, -2, 86, 'CA', 1, 'VID-KIT', 50.0, 179.18, '00000014'),
(82, -2, 86, 'CA', 2, 'VID-KIT', 70.0, 179.18, '00000014'),
(83, -2, 86, 'CA', 1, 'UPS-1000', 250.0, 133.3, '00000014'),
(84, -2, 86, 'CA', 2, 'UPS-1000', 110.0, 133.3, '00000014'),
(85, -2, 86, 'CA', 1, 'ATT-KIT', 40.0, 80.29, '00000014'),
(86, -2, 179, 'CA', 1, 'CAV-0150', 240.0, 23.87, '00000025'),
(87, -2, 179, 'CA', 2, 'CAV-0250', 40.0, 34.04, '00000025'),
(88, -2, 179, 'CA', 1, 'QDR-0412', 270.0, 39.68, '00000025'),
(89, -2, 179, 'CA', 2, 'QDR-0412', 20.0, 39.68, '00000025'),
(90, -2, 179, 'CA', 1, 'INT-MAG16', 210.0, 11.59, '00000025'),
(91, -2, 179, 'CA', 2, 'INT-MAG16', 40.0, 11.59, '00000025'),
(92, -2, 179, 'CA', 1, 'DIF-0425', 20.0, 59.77, '00000025'),
(93, -2, 179, 'CA', 2, 'DIF-0425', 80.0, 59.77, '00000025'),
(94, -2, 179, 'CA', 1, 'LED-P60', 280.0, 26.04, '00000025'),
(95, -2, 179, 'CA', 2, 'LED-P60', 40.0, 26.04, '00000025'),
(96, -2, 179, 'CA', 1, 'LED-STR5', 210.0, 15.44, '00000025'),
(97, -2, 179, 'CA', 2, 'LED-STR5', 80.0, 15.44, '00000025'),
(98, -2, 179, 'CA', 1, 'TUB-G20', 290.0, 10.73, '00000025'),
(99, -2, 179, 'CA', 2, 'TUB-G20', 120.0, 10.73, '00000025'),
(100, -2, 179, 'CA', 1, 'SCA-DER', 70.0, 2.85, '00000025'),
(101, -2, 179, 'CA', 2, 'PRE-SCH', 70.0, 4.22, '00000025'),
(102, -2, 179, 'CA', 1, 'SEN-PIR', 320.0, 19.34, '00000025'),
(103, -2, 179, 'CA', 2, 'SEN-PIR', 70.0, 19.34, '00000025'),
(104, -2, 179, 'CA', 1, 'VID-KIT', 60.0, 179.18, '00000025'),
(105, -2, 179, 'CA', 2, 'VID-KIT', 10.0, 179.18, '00000025'),
(106, -2, 179, 'CA', 1, 'UPS-1000', 290.0, 133.3, '00000025'),
(107, -2, 179, 'CA', 1, 'ATT-KIT', 300.0, 80.29, '00000025'),
(108, -2, 179, 'CA', 2, 'ATT-KIT', 20.0, 80.29, '00000025'),
(109, -2, 269, 'CA', 1, 'CAV-0150', 160.0, 23.87, '00000025'),
(110, -2, 269, 'CA', 2, 'CAV-0150', 80.0, 23.87, '00000025'),
(111, -2, 269, 'CA', 1, 'CAV-0250', 260.0, 34.04, '00000025'),
(112, -2, 269, 'CA', 2, 'CAV-0250', 50.0, 34.04, '00000025'),
(113, -2, 269, 'CA', 1, 'QDR-0412', 300.0, 39.68, '00000025'),
(114, -2, 269, 'CA', 2, 'QDR-0412', 20.0, 39.68, '00000025'),
(115, -2, 269, 'CA', 1, 'INT-MAG16', 310.0, 11.59, '00000025'),
(116, -2, 269, 'CA', 2, 'INT-MAG16', 90.0, 11.59, '00000025'),
(117, -2, 269, 'CA', 1, 'DIF-0425', 180.0, 59.77, '00000025'),
(118, -2, 269, 'CA', 2, 'DIF-0425', 30.0, 59.77, '00000025'),
(119, -2, 269, 'CA', 1, 'LED-P60', 180.0, 26.04, '00000025'),
(120, -2, 269, 'CA', 2, 'LED-P60', 80.0, 26.04, '00000025'),
(121, -2, 269, 'CA', 1, 'LED-STR5', 380.0, 15.44, '00000025'),
(122, -2, 269, 'CA', 2, 'LED-STR5', 30.0, 15.44, '00000025'),
(123, -2, 269, 'CA', 1, 'TUB-G20', 200.0, 10.73, '00000025'),
(124, -2, 269, 'CA', 2, 'TUB-G20', 20.0, 10.73, '00000025'),
(125, -2, 269, 'CA', 1, 'SCA-DER', 70.0, 2.85, '00000025'),
(126, -2, 269, 'CA', 2, 'SCA-DER', 40.0, 2.85, '00000025'),
(127, -2, 269, 'CA', 1, 'PRE-SCH', 150.0, 4.22, '00000025'),
(128, -2, 269, 'CA', 2, 'PRE-SCH', 110.0, 4.22, '00000025'),
(129, -2, 269, 'CA', 1, 'SEN-PIR', 70.0, 19.34, '00000025'),
(130, -2, 269, 'CA', 2, 'SEN-PIR', 150.0, 19.34, '00000025'),
(131, -2, 269, 'CA', 1, 'VID-KIT', 330.0, 179.18, '00000025'),
(132, -2, 269, 'CA', 2, 'VID-KIT', 160.0, 179.18, '00000025'),
(133, -2, 269, 'CA', 1, 'UPS-1000', 240.0, 133.3, '00000025'),
(134, -2, 269, 'CA', 2, 'UPS-1000', 70.0, 133.3, '00000025'),
(135, -2, 269, 'CA', 1, 'ATT-KIT', 260.0, 80.29, '00000025'),
(136, -2, 269, 'CA', 2, 'ATT-KIT', 20.0, 80.29, '00000025'),
(137, -1, 0, 'CA', 1, 'CAV-0150', 250.0, 23.87, '00000025'),
(138, -1, 0, 'CA', 1, 'CAV-0250', 370.0, 34.04, '00000025'),
(139, -1, 0, 'CA', 1, 'QDR-0412', 170.0, 39.68, '00000025'),
(140, -1, 0, 'CA', 1, 'INT-MAG16', 60.0, 11.59, '00000025'),
(141, -1, 0, 'CA', 2, 'INT-MAG16', 10.0, 11.59, '00000025'),
(142, -1, 0, 'CA', 1, 'LED-P60', 80.0, 26.04, '00000025'),
(143, -1, 0, 'CA', 2, 'LED-P60', 40.0, 26.04, '00000025'),
(144, -1, 0, 'CA', 1, 'LED-STR5', 370.0, 15.44, '00000025'),
(145, -1, 0, 'CA', 2, 'LED-STR5', 80.0, 15.44, '00000025'),
(146, -1, 0, 'CA', 1, 'TUB-G20', 240.0, 10.73, '00000025'),
(147, -1, 0, 'CA', 2, 'TUB-G20', 80.0, 10.73, '00000025'),
(148, -1, 0, 'CA', 2, 'SCA-DER', 10.0, 2.85, '00000025'),
(149, -1, 0, 'CA', 1, 'PRE-SCH', 190.0, 4.22, '00000025'),
(150, -1, 0, 'CA', 1, 'SEN-PIR', 160.0, 19.34, '00000025'),
(151, -1, 0, 'CA', 2, 'SEN-PIR', 20.0, 19.34, '00000025'),
(152, -1, 0, 'CA', 1, 'VID-KIT', 400.0, 179.18, '00000025'),
(153, -1, 0, 'CA', 1, 'UPS-1000', 210.0, 133.3, '00000025'),
(154, -1, 0, 'CA', 2, 'UPS-1000', 90.0, 133.3, '00000025'),
(155, -1, 0, 'CA', 1, 'ATT-KIT', 270.0, 80.29, '00000025'),
(156, -1, 0, 'CA', 2, 'ATT-KIT', 70.0, 80.29, '00000025'),
(157, -1, 88, 'CA', 1, 'CAV-0150', 270.0, 23.87, '00000004'),
(158, -1, 88, 'CA', 2, 'CAV-0150', 50.0, 23.87, '00000004'),
(159, -1, 88, 'CA', 2, 'CAV-0250', 150.0, 34.04, '00000004'),
(160, -1, 88, 'CA', 1, 'QDR-0412', 160.0, 39.68, '00000004'),
(161, -1, 88, 'CA', 2, 'QDR-0412', 30.0, 39.68, '00000004'),
(162, -1, 88, 'CA', 1, 'INT-MAG16', 110.0, 11.59, '00000004'),
(163, -1, 88, 'CA', 2, 'INT-MAG16', 10.0, 11.59, '00000004'),
(164, -1, 88, 'CA', 1, 'DIF-0425', 160.0, 59.77, '00000004'),
(165, -1, 88, 'CA', 1, 'LED-P60', 160.0, 26.04, '00000004'),
(166, -1, 88, 'CA', 2, 'LED-P60', 20.0, 26.04, '00000004'),
(167, -1, 88, 'CA', 1, 'LED-STR5', 320.0, 15.44, '00000004'),
(168, -1, 88, 'CA', 2, 'LED-STR5', 60.0, 15.44, '00000004'),
(169, -1, 88, 'CA', 2, 'TUB-G20', 50.0, 10.73, '00000004'),
(170, -1, 88, 'CA', 1, 'SCA-DER', 380.0, 2.85, '00000004'),
(171, -1, 88, 'CA', 2, 'SCA-DER', 30.0, 2.85, '00000004'),
(172, -1, 88, 'CA', 1, 'PRE-SCH', 220.0, 4.22, '00000004'),
(173, -1, 88, 'CA', 2, 'PRE-SCH', 100.0, 4.22, '00000004'),
(174, -1, 88, 'CA', 1, 'SEN-PIR', 260.0, 19.34, '00000004'),
(175, -1, 88, 'CA', 2, 'SEN-PIR', 20.0, 19.34, '00000004'),
(176, -1, 88, 'CA', 1, 'VID-KIT', 60.0, 179.18, '00000004'),
(177, -1, 88, 'CA', 2, 'VID-KIT', 90.0, 179.18, '00000004'),
(178, -1, 88, 'CA', 1, 'UPS-1000', 440.0, 133.3, '00000004'),
(179, -1, 88, 'CA', 2, 'UPS-1000', 10.0, 133.3, '00000004'),
(180, -1, 88, 'CA', 1, 'ATT-KIT', 260.0, 80.29, '00000004'),
(181, -1, 88, 'CA', 2, 'ATT-KIT', 80.0, 80.29, '00000004'),
(182, -1, 178, 'CA', 1, 'CAV-0150', 280.0, 23.87, '00000014'),
(183, -1, 178, 'CA', 2, 'CAV-0150', 20.0, 23.87, '00000014'),
(184, -1, 178, 'CA', 1, 'CAV-0250', 230.0, 34.04, '00000014'),
(185, -1, 178, 'CA', 2, 'CAV-0250', 60.0, 34.04, '00000014'),
(186, -1, 178, 'CA', 1, 'QDR-0412', 170.0, 39.68, '00000014'),
(187, -1, 178, 'CA', 2, 'QDR-0412', 40.0, 39.68, '00000014'),
(188, -1, 178, 'CA', 1, 'INT-MAG16', 140.0, 11.59, '00000014'),
(189, -1, 178, 'CA', 2, 'INT-MAG16', 20.0, 11.59, '00000014'),
(190, -1, 178, 'CA', 1, 'DIF-0425', 180.0, 59.77, '00000014'),
(191, -1, 178, 'CA', 2, 'DIF-0425', 20.0, 59.77, '00000014'),
(192, -1, 178, 'CA', 1, 'LED-P60', 170.0, 26.04, '00000014'),
(193, -1, 178, 'CA', 2, 'LED-P60', 50.0, 26.04, '00000014'),
(194, -1, 178, 'CA', 1, 'LED-STR5', 260.0, 15.44, '00000014'),
(195, -1, 178, 'CA', 1, 'TUB-G20', 490.0, 10.73, '00000014'),
(196, -1, 178, 'CA', 2, 'TUB-G20', 10.0, 10.73, '00000014'),
(197, -1, 178, 'CA', 1, 'SCA-DER', 170.0, 2.85, '00000014'),
(198, -1, 178, 'CA', 2, 'SCA-DER', 100.0, 2.85, '00000014'),
(199, -1, 178, 'CA', 1, 'PRE-SCH', 350.0, 4.22, '00000014'),
(200, -1, 178, 'CA', 2, 'PRE-SCH', 30.0, 4.22, '00000014'),
(201, -1, 178, 'CA', 1, 'SEN-PIR', 230.0, 19.34, '00000014'),
(202, -1, 178, 'CA', 2, 'SEN-PIR', 100.0, 19.34, '00000014'),
(203, -1, 178, 'CA', 1, 'VID-KIT', 60.0, 179.18, '00000014'),
(204, -1, 178, 'CA', 2, 'VID-KIT', 40.0, 179.18, '00000014'),
(205, -1, 178, 'CA', 1, 'UPS-1000', 320.0, 133.3, '00000014'),
(206, -1, 178, 'CA', 2, 'UPS-1000', 80.0, 133.3, '00000014'),
(207, -1, 178, 'CA', 1, 'ATT-KIT', 250.0, 80.29, '00000014'),
(208, -1, 178, 'CA', 2, 'ATT-KIT', 30.0, 80.29, '00000014'),
(209, -1, 271, 'CA', 1, 'CAV-0150', 70.0, 23.87, '00000025'),
(210, -1, 271, 'CA', 2, 'CAV-0150', 30.0, 23.87, '00000025'),
(211, -1, 271, 'CA', 1, 'CAV-0250', 230.0, 34.04, '00000025'),
(212, -1, 271, 'CA', 2, 'CAV-0250', 120.0, 34.04, '00000025'),
(213, -1, 271, 'CA', 1, 'QDR-0412', 220.0, 39.68, '00000025'),
(214, -1, 271, 'CA', 2, 'QDR-0412', 20.0, 39.68, '00000025'),
(215, -1, 271, 'CA', 1, 'INT-MAG16', 210.0, 11.59, '00000025'),
(216, -1, 271, 'CA', 1, 'DIF-0425', 100.0, 59.77, '00000025'),
(217, -1, 271, 'CA', 2, 'DIF-0425', 20.0, 59.77, '00000025'),
(218, -1, 271, 'CA', 1, 'LED-P60', 230.0, 26.04, '00000025'),
(219, -1, 271, 'CA', 1, 'LED-STR5', 110.0, 15.44, '00000025'),
(220, -1, 271, 'CA', 2, 'LED-STR5', 30.0, 15.44, '00000025'),
(221, -1, 271, 'CA', 1, 'TUB-G20', 140.0, 10.73, '00000025'),
(222, -1, 271, 'CA', 1, 'SCA-DER', 120.0, 2.85, '00000025'),
(223, -1, 271, 'CA', 2, 'SCA-DER', 40.0, 2.85, '00000025'),
(224, -1, 271, 'CA', 1, 'PRE-SCH', 50.0, 4.22, '00000025'),
(225, -1, 271, 'CA', 2, 'PRE-SCH', 40.0, 4.22, '00000025'),
(226, -1, 271, 'CA', 2, 'SEN-PIR', 20.0, 19.34, '00000025'),
(227, -1, 271, 'CA', 1, 'VID-KIT', 150.0, 179.18, '00000025'),
(228, -1, 271, 'CA', 2, 'VID-KIT', 20.0, 179.18, '00000025'),
(229, -1, 271, 'CA', 1, 'UPS-1000', 50.0, 133.3, '00000025'),
(230, -1, 271, 'CA', 2, 'UPS-1000', 30.0, 133.3, '00000025'),
(231, -1, 271, 'CA', 1, 'ATT-KIT', 60.0, 80.29, '00000025'),
(232, -1, 271, 'CA', 2, 'ATT-KIT', 110.0, 80.29, '00000025'),
(233, 0, 0, 'CA', 1, 'CAV-0150', 150.0, 23.87, '00000014'),
(234, 0, 0, 'CA', 2, 'CAV-0150', 50.0, 23.87, '00000014'),
(235, 0, 0, 'CA', 1, 'CAV-0250', 90.0, 34.04, '00000014'),
(236, 0, 0, 'CA', 2, 'CAV-0250', 50.0, 34.04, '00000014'),
(237, 0, 0, 'CA', 1, 'QDR-0412', 230.0, 39.68, '00000014'),
(238, 0, 0, 'CA', 2, 'QDR-0412', 10.0, 39.68, '00000014'),
(239, 0, 0, 'CA', 1, 'INT-MAG16', 80.0, 11.59, '00000014'),
(240, 0, 0, 'CA', 2, 'INT-MAG16', 40.0, 11.59, '00000014'),
(241, 0, 0, 'CA', 1, 'DIF-0425', 330.0, 59.77, '00000014'),
(242, 0, 0, 'CA', 1, 'LED-P60', 280.0, 26.04, '00000014'),
(243, 0, 0, 'CA', 2, 'LED-P60', 50.0, 26.04, '00000014'),
(244, 0, 0, 'CA', 1, 'LED-STR5', 430.0, 15.44, '00000014'),
(245, 0, 0, 'CA', 1, 'TUB-G20', 180.0, 10.73, '00000014'),
(246, 0, 0, 'CA', 2, 'TUB-G20', 60.0, 10.73, '00000014'),
(247, 0, 0, 'CA', 1, 'SCA-DER', 340.0, 2.85, '00000014'),
(248, 0, 0, 'CA', 2, 'SCA-DER', 100.0, 2.85, '00000014'),
(249, 0, 0, 'CA', 1, 'PRE-SCH', 260.0, 4.22, '00000014'),
(250, 0, 0, 'CA', 2, 'PRE-SCH', 30.0, 4.22, '00000014'),
(251, 0, 0, 'CA', 1, 'SEN-PIR', 280.0, 19.34, '00000014'),
(252, 0, 0, 'CA', 2, 'SEN-PIR', 40.0, 19.34, '00000014'),
(253, 0, 0, 'CA', 1, 'VID-KIT', 210.0, 179.18, '00000014'),
(254, 0, 0, 'CA', 2, 'VID-KIT', 70.0, 179.18, '00000014'),
(255, 0, 0, 'CA', 1, 'UPS-1000', 360.0, 133.3, '00000014'),
(256, 0, 0, 'CA', 2, 'UPS-1000', 60.0, 133.3, '00000014'),
(257, 0, 0, 'CA', 1, 'ATT-KIT', 140.0, 80.29, '00000014'),
(258, 0, 0, 'CA', 2, 'ATT-KIT', 30.0, 80.29, '00000014'),
(259, 0, 88, 'CA', 1, 'CAV-0150', 210.0, 23.87, '00000037'),
(260, 0, 88, 'CA', 2, 'CAV-0150', 100.0, 23.87, '00000037'),
(261, 0, 88, 'CA', 1, 'CAV-0250', 180.0, 34.04, '00000037'),
(262, 0, 88, 'CA', 2, 'CAV-0250', 110.0, 34.04, '00000037'),
(263, 0, 88, 'CA', 1, 'QDR-0412', 230.0, 39.68, '00000037'),
(264, 0, 88, 'CA', 2, 'QDR-0412', 30.0, 39.68, '00000037'),
(265, 0, 88, 'CA', 1, 'INT-MAG16', 150.0, 11.59, '00000037'),
(266, 0, 88, 'CA', 2, 'INT-MAG16', 30.0, 11.59, '00000037'),
(267, 0, 88, 'CA', 2, 'DIF-0425', 90.0, 59.77, '00000037'),
(268, 0, 88, 'CA', 1, 'LED-P60', 180.0, 26.04, '00000037'),
(269, 0, 88, 'CA', 2, 'LED-P60', 40.0, 26.04, '00000037'),
(270, 0, 88, 'CA', 1, 'LED-STR5', 130.0, 15.44, '00000037'),
(271, 0, 88, 'CA', 2, 'LED-STR5', 70.0, 15.44, '00000037'),
(272, 0, 88, 'CA', 1, 'TUB-G20', 110.0, 10.73, '00000037'),
(273, 0, 88, 'CA', 2, 'TUB-G20', 30.0, 10.73, '00000037'),
(274, 0, 88, 'CA', 1, 'SCA-DER', 110.0, 2.85, '00000037'),
(275, 0, 88, 'CA', 2, 'SCA-DER', 30.0, 2.85, '00000037'),
(276, 0, 88, 'CA', 1, 'PRE-SCH', 60.0, 4.22, '00000037'),
(277, 0, 88, 'CA', 2, 'PRE-SCH', 50.0, 4.22, '00000037'),
(278, 0, 88, 'CA', 1, 'SEN-PIR', 190.0, 19.34, '00000037'),
(279, 0, 88, 'CA', 2, 'SEN-PIR', 30.0, 19.34, '00000037'),
(280, 0, 88, 'CA', 1, 'VID-KIT', 240.0, 179.18, '00000037'),
(281, 0, 88, 'CA', 2, 'VID-KIT', 60.0, 179.18, '00000037'),
(282, 0, 88, 'CA', 1, 'UPS-1000', 80.0, 133.3, '00000037'),
(283, 0, 88, 'CA', 2, 'UPS-1000', 20.0, 133.3, '00000037'),
(284, 0, 88, 'CA', 1, 'ATT-KIT', 150.0, 80.29, '00000037'),
(285, 0, 88, 'CA', 2, 'ATT-KIT', 100.0, 80.29, '00000037'),
(286, 0, 181, 'CA', 1, 'CAV-0150', 40.0, 23.87, '00000025'),
(287, 0, 181, 'CA', 1, 'CAV-0250', 170.0, 34.04, '00000025'),
(288, 0, 181, 'CA', 2, 'CAV-0250', 80.0, 34.04, '00000025'),
(289, 0, 181, 'CA', 1, 'QDR-0412', 150.0, 39.68, '00000025'),
(290, 0, 181, 'CA', 2, 'QDR-0412', 130.0, 39.68, '00000025'),
(291, 0, 181, 'CA', 1, 'INT-MAG16', 290.0, 11.59, '00000025'),
(292, 0, 181, 'CA', 2, 'INT-MAG16', 30.0, 11.59, '00000025'),
(293, 0, 181, 'CA', 1, 'DIF-0425', 180.0, 59.77, '00000025'),
(294, 0, 181, 'CA', 1, 'LED-P60', 190.0, 26.04, '00000025'),
(295, 0, 181, 'CA', 2, 'LED-P60', 40.0, 26.04, '00000025'),
(296, 0, 181, 'CA', 1, 'LED-STR5', 120.0, 15.44, '00000025'),
(297, 0, 181, 'CA', 2, 'LED-STR5', 30.0, 15.44, '00000025'),
(298, 0, 181, 'CA', 1, 'TUB-G20', 330.0, 10.73, '00000025'),
(299, 0, 181, 'CA', 2, 'TUB-G20', 40.0, 10.73, '00000025'),
(300, 0, 181, 'CA', 1, 'SCA-DER', 180.0, 2.85, '00000025'),
(301, 0, 181, 'CA', 2, 'SCA-DER', 90.0, 2.85, '00000025'),
(302, 0, 181, 'CA', 1, 'PRE-SCH', 220.0, 4.22, '00000025'),
(303, 0, 181, 'CA', 2, 'PRE-SCH', 50.0, 4.22, '00000025'),
(304, 0, 181, 'CA', 2, 'SEN-PIR', 60.0, 19.34, '00000025'),
(305, 0, 181, 'CA', 1, 'VID-KIT', 240.0, 179.18, '00000025'),
(306, 0, 181, 'CA', 2, 'VID-KIT', 50.0, 179.18, '00000025'),
(307, 0, 181, 'CA', 1, 'UPS-1000', 240.0, 133.3, '00000025'),
(308, 0, 181, 'CA', 2, 'UPS-1000', 100.0, 133.3, '00000025'),
(309, 0, 181, 'CA', 1, 'ATT-KIT', 100.0, 80.29, '00000025'),
(310, 0, 181, 'CA', 2, 'ATT-KIT', 70.0, 80.29, '00000025'),
(311, 0, 272, 'CA', 1, 'CAV-0150', 300.0, 23.87, '00000037'),
(312, 0, 272, 'CA', 2, 'CAV-0150', 120.0, 23.87, '00000037'),
(313, 0, 272, 'CA', 1, 'CAV-0250', 240.0, 34.04, '00000037'),
(314, 0, 272, 'CA', 2, 'CAV-0250', 60.0, 34.04, '00000037'),
(315, 0, 272, 'CA', 1, 'QDR-0412', 40.0, 39.68, '00000037'),
(316, 0, 272, 'CA', 2, 'QDR-0412', 160.0, 39.68, '00000037'),
(317, 0, 272, 'CA', 1, 'INT-MAG16', 510.0, 11.59, '00000037'),
(318, 0, 272, 'CA', 2, 'INT-MAG16', 10.0, 11.59, '00000037'),
(319, 0, 272, 'CA', 1, 'DIF-0425', 240.0, 59.77, '00000037'),
(320, 0, 272, 'CA', 2, 'DIF-0425', 170.0, 59.77, '00000037'),
(321, 0, 272, 'CA', 1, 'LED-P60', 270.0, 26.04, '00000037'),
(322, 0, 272, 'CA', 2, 'LED-P60', 170.0, 26.04, '00000037'),
(323, 0, 272, 'CA', 1, 'LED-STR5', 70.0, 15.44, '00000037'),
(324, 0, 272, 'CA', 2, 'LED-STR5', 60.0, 15.44, '00000037'),
(325, 0, 272, 'CA', 1, 'TUB-G20', 320.0, 10.73, '00000037'),
(326, 0, 272, 'CA', 2, 'TUB-G20', 100.0, 10.73, '00000037'),
(327, 0, 272, 'CA', 1, 'SCA-DER', 370.0, 2.85, '00000037'),
(328, 0, 272, 'CA', 2, 'SCA-DER', 90.0, 2.85, '00000037'),
(329, 0, 272, 'CA', 1, 'PRE-SCH', 220.0, 4.22, '00000037'),
(330, 0, 272, 'CA', 2, 'PRE-SCH', 110.0, 4.22, '00000037'),
(331, 0, 272, 'CA', 1, 'SEN-PIR', 220.0, 19.34, '00000037'),
(332, 0, 272, 'CA', 2, 'SEN-PIR', 150.0, 19.34, '00000037'),
(333, 0, 272, 'CA', 1, 'VID-KIT', 410.0, 179.18, '00000037'),
(334, 0, 272, 'CA', 2, 'VID-KIT', 100.0, 179.18, '00000037'),
(335, 0, 272, 'CA', 1, 'UPS-1000', 350.0, 133.3, '00000037'),
(336, 0, 272, 'CA', 2, 'UPS-1000', 50.0, 133.3, '00000037'),
(337, 0, 272, 'CA', 1, 'ATT-KIT', 260.0, 80.29, '00000037'),
(338, 0, 272, 'CA', 2, 'ATT-KIT', 60.0, 80.29, '00000037'),
(339, -2, 317, 'IP', 1, 'TUB-G20', 2.0, 10.73, ''),
(340, -2, 303, 'IN', 1, 'TUB-G20', 3.0, 10.73, ''),
(341, -1, 327, 'IP', 1, 'LED-STR5', 3.0, 15.44, ''),
(342, -1, 300, 'IN', 1, 'SEN-PIR', 1.0, 19.34, ''),
(343, 0, 310, 'IP', 1, 'QDR-0412', 2.0, 39.68, ''),
(344, 0, 320, 'IN', 1, 'UPS-1000', 3.0, 133.3, '');
INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, DataMovimento, DataDocumento, IdCausale, IdMagazzino1, IdMagazzino2, IdProdotto, IdContoTp, Quantita, PrezzoMov, Valore, IdConto, FlTipoDocum, RifDocumento)
SELECT M.K, 0, 0, datetime(Y.Inizio, M.G || ' days'), datetime(Y.Inizio, M.G || ' days'), M.Causale, M.Magazzino, M.Magazzino, M.Prodotto, CASE WHEN M.Conto <> '' THEN 'FO' ELSE '' END, M.Quantita, M.Prezzo, ROUND(M.Quantita * M.Prezzo, 2), M.Conto, 99, M.Causale || ' ' || M.K
FROM MovimentiDemo M INNER JOIN AnniDemo Y ON Y.A = M.A;
CREATE TEMP TABLE DettagliDemo (K INTEGER, Variante TEXT, Gruppo TEXT, LA INTEGER, LN INTEGER, Quantita FLOAT);
INSERT INTO DettagliDemo VALUES
(1, '', 'A01', -2, 0, 40.0),
(2, '', '', -2, 0, 10.0),
(3, '', '', -2, 0, 6.0),
(4, '', 'A02', -2, 0, 40.0),
(5, '', '', -2, 0, 15.0),
(6, '', 'B02', NULL, NULL, 20.0),
(16, 'ROSSO', '', NULL, NULL, 10.0),
(16, 'BLU', '', NULL, NULL, 10.0),
(17, 'ROSSO', '', NULL, NULL, 3.0),
(17, 'BLU', '', NULL, NULL, 2.0),
(18, 'ROSSO', '', NULL, NULL, 3.0),
(18, 'BLU', '', NULL, NULL, 3.0),
(19, '', 'B01', NULL, NULL, 30.0),
(36, '', 'A01', -2, 1, 240.0),
(37, '', '', -2, 1, 50.0),
(38, '', 'A02', -2, 1, 80.0),
(39, '', 'B02', NULL, NULL, 460.0),
(46, 'ROSSO', '', NULL, NULL, 80.0),
(46, 'BLU', '', NULL, NULL, 80.0),
(47, '', 'B01', NULL, NULL, 230.0),
(61, '', 'A01', -2, 2, 310.0),
(62, '', '', -2, 2, 20.0),
(63, '', 'A02', -2, 2, 200.0),
(64, '', '', -2, 2, 70.0),
(72, 'ROSSO', '', NULL, NULL, 105.0),
(72, 'BLU', '', NULL, NULL, 105.0),
(73, 'ROSSO', '', NULL, NULL, 25.0),
(73, 'BLU', '', NULL, NULL, 25.0),
(86, '', 'A01', -2, 3, 240.0),
(87, '', '', -2, 3, 40.0),
(88, '', 'B02', NULL, NULL, 270.0),
(96, 'ROSSO', '', NULL, NULL, 105.0),
(96, 'BLU', '', NULL, NULL, 105.0),
(97, 'ROSSO', '', NULL, NULL, 40.0),
(97, 'BLU', '', NULL, NULL, 40.0),
(98, '', 'B01', NULL, NULL, 290.0),
(109, '', 'A01', -2, 4, 160.0),
(110, '', '', -2, 4, 80.0),
(111, '', 'A02', -2, 4, 260.0),
(112, '', '', -2, 4, 50.0),
(113, '', 'B02', NULL, NULL, 300.0),
(121, 'ROSSO', '', NULL, NULL, 190.0),
(121, 'BLU', '', NULL, NULL, 190.0),
(122, 'ROSSO', '', NULL, NULL, 15.0),
(122, 'BLU', '', NULL, NULL, 15.0),
(123, '', 'B01', NULL, NULL, 200.0),
(137, '', 'A01', -1, 1, 250.0),
(138, '', 'A02', -1, 1, 370.0),
(139, '', 'B02', NULL, NULL, 170.0),
(144, 'ROSSO', '', NULL, NULL, 185.0),
(144, 'BLU', '', NULL, NULL, 185.0),
(145, 'ROSSO', '', NULL, NULL, 40.0),
(145, 'BLU', '', NULL, NULL, 40.0),
(146, '', 'B01', NULL, NULL, 240.0),
(157, '', 'A01', -1, 2, 270.0),
(158, '', '', -1, 2, 50.0),
(159, '', '', -1, 2, 150.0),
(160, '', 'B02', NULL, NULL, 160.0),
(167, 'ROSSO', '', NULL, NULL, 160.0),
(167, 'BLU', '', NULL, NULL, 160.0),
(168, 'ROSSO', '', NULL, NULL, 30.0),
(168, 'BLU', '', NULL, NULL, 30.0),
(182, '', 'A01', -1, 3, 280.0),
(183, '', '', -1, 3, 20.0),
(184, '', 'A02', -1, 3, 230.0),
(185, '', '', -1, 3, 60.0),
(186, '', 'B02', NULL, NULL, 170.0),
(194, 'ROSSO', '', NULL, NULL, 130.0),
(194, 'BLU', '', NULL, NULL, 130.0),
(195, '', 'B01', NULL, NULL, 490.0),
(209, '', 'A01', -1, 4, 70.0),
(210, '', '', -1, 4, 30.0),
(211, '', 'A02', -1, 4, 230.0),
(212, '', '', -1, 4, 120.0),
(213, '', 'B02', NULL, NULL, 220.0),
(219, 'ROSSO', '', NULL, NULL, 55.0),
(219, 'BLU', '', NULL, NULL, 55.0),
(220, 'ROSSO', '', NULL, NULL, 15.0),
(220, 'BLU', '', NULL, NULL, 15.0),
(221, '', 'B01', NULL, NULL, 140.0),
(233, '', 'A01', 0, 1, 150.0),
(234, '', '', 0, 1, 50.0),
(235, '', 'A02', 0, 1, 90.0),
(236, '', '', 0, 1, 50.0),
(237, '', 'B02', NULL, NULL, 230.0),
(244, 'ROSSO', '', NULL, NULL, 215.0),
(244, 'BLU', '', NULL, NULL, 215.0),
(245, '', 'B01', NULL, NULL, 180.0),
(259, '', 'A01', 0, 2, 210.0),
(260, '', '', 0, 2, 100.0),
(261, '', 'A02', 0, 2, 180.0),
(262, '', '', 0, 2, 110.0),
(263, '', 'B02', NULL, NULL, 230.0),
(270, 'ROSSO', '', NULL, NULL, 65.0),
(270, 'BLU', '', NULL, NULL, 65.0),
(271, 'ROSSO', '', NULL, NULL, 35.0),
(271, 'BLU', '', NULL, NULL, 35.0),
(272, '', 'B01', NULL, NULL, 110.0),
(286, '', 'A01', 0, 3, 40.0),
(287, '', 'A02', 0, 3, 170.0),
(288, '', '', 0, 3, 80.0),
(289, '', 'B02', NULL, NULL, 150.0),
(296, 'ROSSO', '', NULL, NULL, 60.0),
(296, 'BLU', '', NULL, NULL, 60.0),
(297, 'ROSSO', '', NULL, NULL, 15.0),
(297, 'BLU', '', NULL, NULL, 15.0),
(298, '', 'B01', NULL, NULL, 330.0),
(311, '', 'A01', 0, 4, 300.0),
(312, '', '', 0, 4, 120.0),
(313, '', 'A02', 0, 4, 240.0),
(314, '', '', 0, 4, 60.0),
(315, '', 'B02', NULL, NULL, 40.0),
(323, 'ROSSO', '', NULL, NULL, 35.0),
(323, 'BLU', '', NULL, NULL, 35.0),
(324, 'ROSSO', '', NULL, NULL, 30.0),
(324, 'BLU', '', NULL, NULL, 30.0),
(325, '', 'B01', NULL, NULL, 320.0),
(339, '', 'B01', NULL, NULL, 2.0),
(340, '', 'B01', NULL, NULL, 3.0),
(341, 'ROSSO', '', NULL, NULL, 2.0),
(341, 'BLU', '', NULL, NULL, 1.0),
(343, '', 'B02', NULL, NULL, 2.0);
INSERT INTO DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Gruppo, IdLotto, Quantita)
SELECT 99, 0, D.K, D.Variante, D.Gruppo, CASE WHEN D.LA IS NULL THEN '' ELSE substr(M.Prodotto, 5) || '-' || YL.Anno || '-' || D.LN END, D.Quantita
FROM DettagliDemo D INNER JOIN MovimentiDemo M ON M.K = D.K LEFT JOIN AnniDemo YL ON YL.A = D.LA;
DROP TABLE LottiDemo;
DROP TABLE MovimentiDemo;
DROP TABLE DettagliDemo;
DROP TABLE AnniDemo;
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
