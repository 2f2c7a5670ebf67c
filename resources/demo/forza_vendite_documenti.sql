-- What agent Rizzi recorded on device D01 and the import has not taken yet: a delivery note of a
-- lot-kept cable (two lots, one unknown to the registry), an invoice paid on account with sealants of
-- different shelf lives, an order of a cable that has no base lot yet, an offer of a coloured LED
-- strip, a load and a return of the van (its waste to the waste warehouse), the van's count partly in
-- cartons, a delivery note the agent left without rows, and a delivery note to the Padua office the
-- agent registered on the device (the customers import makes it a destination of Delta Consulenze).
-- The agent numbers his documents from 7001 on, past the head office's own numbers of the year. Loaded after the sales force's settings.

-- The products the agent sold: copies of the presence sensor's registry row with their own codes.
CREATE TEMP TABLE ArticoliFvDemo AS SELECT * FROM Articoli WHERE IdProdotto = 'SEN-PIR';
UPDATE ArticoliFvDemo SET IdProdotto = 'CAV-0400', DsProdotto = 'Cavo unipolare 4 mmq (matassa 100 m)',
    DsProdotto1 = 'Cavo unipolare 4 mmq (matassa 100 m)', FlGesLotti = 1, FlGesVarianti = 0, FlDurata = 0;
INSERT INTO Articoli SELECT * FROM ArticoliFvDemo;
UPDATE ArticoliFvDemo SET IdProdotto = 'CAV-0600', DsProdotto = 'Cavo unipolare 6 mmq (matassa 100 m)',
    DsProdotto1 = 'Cavo unipolare 6 mmq (matassa 100 m)';
INSERT INTO Articoli SELECT * FROM ArticoliFvDemo;
UPDATE ArticoliFvDemo SET IdProdotto = 'SIG-PU300', DsProdotto = 'Sigillante poliuretanico grigio 300 ml',
    DsProdotto1 = 'Sigillante poliuretanico grigio 300 ml', FlGesLotti = 0, FlDurata = 2;
INSERT INTO Articoli SELECT * FROM ArticoliFvDemo;
UPDATE ArticoliFvDemo SET IdProdotto = 'SIG-MS290', DsProdotto = 'Sigillante ibrido MS bianco 290 ml',
    DsProdotto1 = 'Sigillante ibrido MS bianco 290 ml', FlDurata = 3;
INSERT INTO Articoli SELECT * FROM ArticoliFvDemo;
UPDATE ArticoliFvDemo SET IdProdotto = 'LMP-G9', DsProdotto = 'Lampadina LED G9 3 W luce calda',
    DsProdotto1 = 'Lampadina LED G9 3 W luce calda', FlDurata = 0;
INSERT INTO Articoli SELECT * FROM ArticoliFvDemo;
DROP TABLE ArticoliFvDemo;
-- The bulbs travel in cartons of twelve.
INSERT INTO ArticoliUm (IdProdotto, NumOrdine, IdUm, FattConv) VALUES ('LMP-G9', 2, 'CT', 12);
-- The 4 mmq cable's lot of this year's first delivery.
INSERT INTO Lotti (IdProdotto, IdLotto, DsLotto, FlTipoLotto, DataCreazione)
VALUES ('CAV-0400', 'CV2601', 'Matasse di gennaio', 'A', date('now', 'localtime', 'start of year') || ' 00:00:00');

-- The van ships what the agent sells on the road.
INSERT INTO MagSpedizione (FlTipoDoc, IdCausale, IdMagazzino) VALUES (0, 'DT', 61), (1, 'FV', 61);

-- The device marks the rows of waste goods it takes back with row kind 2.
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'TipoRigoResoScarto=2'
    WHERE Modulo = 'SFVB' AND NumConfig = '01';

-- The device's documents, all of today: heads, rows and lot details.
INSERT INTO FVTMPDocumentiT (IdDispositivo, KDocumentoT, FlTipoDocumento, Anno, Serie, Numero, DataDocumento, IdCausale,
                             IdCliente, IdClienteTp, IdDestinazione, Note, Acconto, NumDocAcconto, TotImponibile, TotIva,
                             TotDocumento, IdUGCN, IdMagazzino)
VALUES
    ('D01', 1, 0, strftime('%Y', 'now', 'localtime'), '1', '7101', date('now', 'localtime') || ' 10:12:00', '', '00000001',
     'CL', '0', 'Scaricare al magazzino sul retro', 0, '', 0, 0, 0, '', 0),
    ('D01', 2, 1, strftime('%Y', 'now', 'localtime'), '1', '7057', date('now', 'localtime') || ' 11:40:00', '', '00000003',
     'CL', '0', '', 100, '1', 82.30, 18.10, 100.40, '', 0),
    ('D01', 3, 2, strftime('%Y', 'now', 'localtime'), '1', '7012', date('now', 'localtime') || ' 12:05:00', '', '00000003',
     'CL', '0', 'Consegna entro fine mese', 0, '', 0, 0, 0, '', 0),
    ('D01', 4, 4, strftime('%Y', 'now', 'localtime'), '1', '7007', date('now', 'localtime') || ' 14:20:00', '', '00000001',
     'CL', '0', '', 0, '', 0, 0, 0, '', 0),
    ('D01', 5, 401, strftime('%Y', 'now', 'localtime'), '1', '3', date('now', 'localtime') || ' 07:30:00', 'TU', '', '',
     '0', '', 0, '', 0, 0, 0, '', 0),
    ('D01', 6, 405, strftime('%Y', 'now', 'localtime'), '1', '4', date('now', 'localtime') || ' 18:10:00', 'TU', '', '',
     '0', '', 0, '', 0, 0, 0, '', 0),
    ('D01', 7, 406, strftime('%Y', 'now', 'localtime'), '1', '5', date('now', 'localtime') || ' 18:30:00', '', '', '',
     '0', '', 0, '', 0, 0, 0, '', 0),
    ('D01', 8, 0, strftime('%Y', 'now', 'localtime'), '1', '7102', date('now', 'localtime') || ' 15:00:00', '', '00000002',
     'CL', '0', '', 0, '', 0, 0, 0, '', 0),
    ('D01', 9, 0, strftime('%Y', 'now', 'localtime'), '1', '7103', date('now', 'localtime') || ' 16:45:00', '', 'D0100003',
     'CN', '0', '', 0, '', 0, 0, 0, '6f1c2a40-0d01-4c11-9a01-000000000003', 0);

INSERT INTO FVTMPDocumentiR (IdDispositivo, KDocumentoR, KDocumentoT, NumRiga, TipoRigo, IdProdotto, Descrizione, IdUm,
                             Quantita, Prezzo, Sconto1, ImportoNN, ImportoNetto, IdIva, Note01, IdVariante, QuantitaDoc)
VALUES
    ('D01', 11, 1, 1, 1, 'CAV-0400', 'Cavo unipolare 4 mmq (matassa 100 m)', 'PZ', 3, 64.5, 0, 193.5, 193.5, '22', '', '', 3),
    ('D01', 12, 1, 2, 1, 'SEN-PIR', 'Sensore di presenza a infrarossi', 'PZ', 2, 31.2, 0, 62.4, 62.4, '22', 'Montare a 2,5 m',
     '', 2),
    ('D01', 21, 2, 1, 1, 'SEN-PIR', 'Sensore di presenza a infrarossi', 'PZ', 1, 31.2, 0, 31.2, 31.2, '22', '', '', 1),
    ('D01', 22, 2, 2, 1, 'SIG-PU300', 'Sigillante poliuretanico grigio 300 ml', 'PZ', 5, 6.9, 0, 34.5, 34.5, '22', '', '', 5),
    ('D01', 23, 2, 3, 1, 'SIG-MS290', 'Sigillante ibrido MS bianco 290 ml', 'PZ', 2, 8.3, 0, 16.6, 16.6, '22', '', '', 2),
    ('D01', 31, 3, 1, 1, 'CAV-0600', 'Cavo unipolare 6 mmq (matassa 100 m)', 'PZ', 4, 92.0, 0, 368.0, 368.0, '22',
     'Matasse intere', '', 4),
    ('D01', 41, 4, 1, 1, 'LED-STR5', 'Striscia LED 5 m luce calda', 'PZ', 10, 23.9, 0, 239.0, 239.0, '22', '', 'ROSSO', 10),
    ('D01', 51, 5, 1, 1, 'LMP-G9', 'Lampadina LED G9 3 W luce calda', 'PZ', 48, 0, 0, 0, 0, '22', '', '', 48),
    ('D01', 52, 5, 2, 1, 'SEN-PIR', 'Sensore di presenza a infrarossi', 'PZ', 6, 0, 0, 0, 0, '22', '', '', 6),
    ('D01', 61, 6, 1, 1, 'SEN-PIR', 'Sensore di presenza a infrarossi', 'PZ', 1, 0, 0, 0, 0, '22', '', '', 1),
    ('D01', 62, 6, 2, 2, 'LMP-G9', 'Lampadina LED G9 3 W luce calda', 'PZ', 3, 0, 0, 0, 0, '22', 'Vetro rotto', '', 3),
    ('D01', 71, 7, 1, 1, 'LMP-G9', 'Lampadina LED G9 3 W luce calda', 'CT', 3, 0, 0, 0, 0, '', '', '', 3),
    ('D01', 72, 7, 2, 1, 'LMP-G9', 'Lampadina LED G9 3 W luce calda', 'PZ', 7, 0, 0, 0, 0, '', '', '', 7),
    ('D01', 73, 7, 3, 1, 'SEN-PIR', 'Sensore di presenza a infrarossi', 'PZ', 3, 0, 0, 0, 0, '', '', '', 3),
    ('D01', 91, 9, 1, 1, 'SEN-PIR', 'Sensore di presenza a infrarossi', 'PZ', 2, 31.2, 0, 62.4, 62.4, '22', '', '', 2);

-- The cable of the delivery note came from two lots; the second the agent typed by hand.
INSERT INTO FVTMPDocumentiD (IdDispositivo, KDocumentoD, KDocumentoR, IdLotto, Quantita, QuantitaDoc) VALUES
    ('D01', 1, 11, 'CV2601', 2, 2),
    ('D01', 2, 11, 'CV2691', 1, 1);
