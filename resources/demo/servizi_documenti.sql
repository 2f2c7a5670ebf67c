-- What the document services read on the demo: the date checks of delivery notes and invoices and
-- the destinations check switched on; the products' weights and volumes (cubic metres for the bulky
-- ones, the small ones in the other unit), the packages and their weights; the rows of a delivery
-- note packed in boxes, two of them from a packing list made for that delivery; the print notes of
-- the documents; the expense-recovery items; the chart of accounts' country, VAT number and tax
-- code (the German private customer has no Italian tax code); the e-mail of the provisional
-- customers whose offers are printed (one has certified mail only). Runs before the numbering, so
-- that the packing list is numbered with the others.

UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlCheckDataDDT=1' || char(13) || char(10) ||
    'FlCheckDataFAT=1'
    WHERE Modulo = 'SVEN' AND NumConfig = '01';
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlCheckDestinazione=1'
    WHERE Modulo = 'SBAS' AND NumConfig = '01';

-- The rows of delivery notes: products (they go to the invoice), descriptions and expenses.
INSERT OR IGNORE INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, FlStampa, FlEsportaFat, FlProdotto,
    FlQuantita, FlProvvigioni) VALUES
    (0, '', 1, 0, 1, 1, 1, 1, 1), (0, '', 2, 2, 1, 0, 0, 0, 0), (0, '', 3, 0, 1, 1, 0, 0, 0);

INSERT INTO Imballi (IdImballo, DsImballo, Peso) VALUES
    ('SC', 'Scatola in cartone', 0.35), ('BUS', 'Busta imbottita', 0.05), ('CAS', 'Cassa in legno', 12),
    ('PAL', 'Pallet EPAL 80x120', 25);

-- Weights in kilograms per unit (per metre for cables and pipes); volumes in cubic metres ("MC")
-- for panels, UPS units, cables and pipes, in the other unit ("DMC", read by the totals in cubic
-- centimetres) for the small parts.
UPDATE Articoli SET PesoNetto = 3.8, PesoLordo = 4.3, UmVolume = 'DMC', Volume = 12000 WHERE IdProdotto = 'ATT-KIT';
UPDATE Articoli SET PesoNetto = 0.0195, PesoLordo = 0.021, UmVolume = 'MC', Volume = 0.00004 WHERE IdProdotto = 'CAV-0150';
UPDATE Articoli SET PesoNetto = 0.031, PesoLordo = 0.033, UmVolume = 'MC', Volume = 0.00006 WHERE IdProdotto = 'CAV-0250';
UPDATE Articoli SET PesoNetto = 0.42, PesoLordo = 0.5, UmVolume = 'DMC', Volume = 900 WHERE IdProdotto = 'DIF-0425';
UPDATE Articoli SET PesoNetto = 0.12, PesoLordo = 0.15, UmVolume = 'DMC', Volume = 250 WHERE IdProdotto = 'INT-MAG16';
UPDATE Articoli SET PesoNetto = 3.2, PesoLordo = 4.1, UmVolume = 'MC', Volume = 0.0216 WHERE IdProdotto = 'LED-P60';
UPDATE Articoli SET PesoNetto = 0.18, PesoLordo = 0.25, UmVolume = 'DMC', Volume = 600 WHERE IdProdotto = 'LED-STR5';
UPDATE Articoli SET PesoNetto = 0.06, PesoLordo = 0.08, UmVolume = 'DMC', Volume = 150 WHERE IdProdotto = 'PRE-SCH';
UPDATE Articoli SET PesoNetto = 1.1, PesoLordo = 1.4, UmVolume = 'DMC', Volume = 4800 WHERE IdProdotto = 'QDR-0412';
UPDATE Articoli SET PesoNetto = 0.15, PesoLordo = 0.19, UmVolume = 'DMC', Volume = 700 WHERE IdProdotto = 'SCA-DER';
UPDATE Articoli SET PesoNetto = 0.09, PesoLordo = 0.14, UmVolume = 'DMC', Volume = 400 WHERE IdProdotto = 'SEN-PIR';
UPDATE Articoli SET PesoNetto = 0.045, PesoLordo = 0.05, UmVolume = 'MC', Volume = 0.0003 WHERE IdProdotto = 'TUB-G20';
UPDATE Articoli SET PesoNetto = 11.5, PesoLordo = 12.9, UmVolume = 'MC', Volume = 0.036 WHERE IdProdotto = 'UPS-1000';
UPDATE Articoli SET PesoNetto = 2.6, PesoLordo = 3.3, UmVolume = 'DMC', Volume = 9000 WHERE IdProdotto = 'VID-KIT';

-- Delivery note 252: the UPS unit in its own box, the entry-phone kits in boxes of five, the LED
-- panels (two rows) from the packing list made the day before for the delivery, in boxes of 12.
INSERT INTO PackingTeste (KPackingT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, FlGeneraDoc,
    NumeroColli, PesoLordo, PesoNetto, TotaleVolume)
SELECT 953001, 'PL', B.Anno, 1,
    (SELECT COALESCE(MAX(P.Numero), 0) + 1 FROM PackingTeste P WHERE P.Anno = B.Anno AND P.Serie = 1),
    datetime(B.DataDocumento, '-1 day'), B.IdClienteTp, B.IdCliente, 1, 5, 184.5, 144, 0.972
FROM BolleCliTeste B WHERE B.KBolleCliT = 252;
INSERT INTO PackingRighe (KPackingT, NumOrdine, KPackingR, IdProdotto, Descrizione, Quantita, IdMagazzino)
SELECT 953001, R.NumOrdine / 2, 953100 + R.NumOrdine / 2, R.IdProdotto, R.Descrizione, R.Quantita, 1
FROM BolleCliRighe R WHERE R.KBolleCliT = 252 AND R.NumOrdine IN (2, 4);
UPDATE BolleCliRighe SET IdImballo = 'SC', QtaImballo = 1, NumeroImballi = 1, PesoNetto = 11.5, PesoLordo = 12.9,
    UmVolume = 'MC', Volume = 0.036
WHERE KBolleCliT = 252 AND NumOrdine = 1;
UPDATE BolleCliRighe SET KPackingR = 953101, IdImballo = 'SC', QtaImballo = 12, NumeroImballi = 3, PesoNetto = 80,
    PesoLordo = 102.5, UmVolume = 'MC', Volume = 0.54
WHERE KBolleCliT = 252 AND NumOrdine = 2;
UPDATE BolleCliRighe SET IdImballo = 'SC', QtaImballo = 5, NumeroImballi = 5, PesoNetto = 65, PesoLordo = 82.5,
    UmVolume = 'DMC', Volume = 225000
WHERE KBolleCliT = 252 AND NumOrdine = 3;
UPDATE BolleCliRighe SET KPackingR = 953102, IdImballo = 'SC', QtaImballo = 12, NumeroImballi = 2, PesoNetto = 64,
    PesoLordo = 82, UmVolume = 'MC', Volume = 0.432
WHERE KBolleCliT = 252 AND NumOrdine = 4;
UPDATE BolleCliTeste SET NumeroColli = 11, PesoLordo = 279.9 WHERE KBolleCliT = 252;

-- Notes printed on the documents: the bank details on every invoice of the year, the late-payment
-- interest on sales invoices, the credit notes' wording, the delivery days on every document until the end of next February, the
-- transport terms on delivery notes; last year's closing notice no longer prints.
INSERT INTO CfgNoteStampaDocs (FlTipoDocumento, IdCausale, DataInizio, DataFine, Progressivo, Note) VALUES
    (1, '', date('now', 'localtime', 'start of year') || ' 00:00:00',
     date('now', 'localtime', 'start of year', '+1 year', '-1 day') || ' 00:00:00', 1,
     'Pagamento con bonifico bancario: IBAN IT60X0542811101000000123456, indicando il numero della fattura.'),
    (1, 'FV', date('now', 'localtime', 'start of year') || ' 00:00:00',
     date('now', 'localtime', 'start of year', '+1 year', '-1 day') || ' 00:00:00', 2,
     'In caso di ritardato pagamento decorrono gli interessi di mora ai sensi del D.Lgs. 231/2002.'),
    (-1, '', date('now', 'localtime', '-90 days') || ' 00:00:00',
     date('now', 'localtime', 'start of year', '+1 year', '+2 months', '-1 day') || ' 00:00:00', 1,
     'Fino a nuova comunicazione le consegne si effettuano dal lunedì al giovedì.'),
    (0, '', date('now', 'localtime', 'start of year') || ' 00:00:00',
     date('now', 'localtime', 'start of year', '+1 year', '-1 day') || ' 00:00:00', 1,
     'La merce viaggia a rischio e pericolo del destinatario.'),
    (1, 'NC', date('now', 'localtime', 'start of year') || ' 00:00:00',
     date('now', 'localtime', 'start of year', '+1 year', '-1 day') || ' 00:00:00', 3,
     'Nota di credito emessa a storno della fattura indicata.'),
    (-1, '', date('now', 'localtime', 'start of year', '-1 year') || ' 00:00:00',
     date('now', 'localtime', 'start of year', '-1 day') || ' 00:00:00', 1,
     'Gli uffici resteranno chiusi per inventario il primo lunedì di gennaio.');

-- The expense-recovery items of the document expenses, the freight also in English.
INSERT INTO VociRecupero (IdVoceRecupero, DsVoceRecupero) VALUES
    ('TRA', 'Spese di trasporto'), ('IMB', 'Spese di imballo'), ('INC', 'Spese di incasso'),
    ('BOL', 'Rimborso imposta di bollo'), ('VAR', 'Spese varie'), ('CONAI', 'Contributo ambientale CONAI');
INSERT OR IGNORE INTO DescrLingua (Tabella, Codice, IdLingua, Descrizione) VALUES
    ('VociRecupero', 'TRA', 4, 'Freight charges'), ('VociRecupero', 'IMB', 4, 'Packing charges');

-- The chart of accounts knows where each customer and supplier is and its codes for invoicing. The
-- German private customer has no Italian tax code, so it cannot be invoiced until one is given.
UPDATE Clienti SET CodiceFiscale = '' WHERE IdContoTp = 'CL' AND IdConto = '00002906';
UPDATE PianoConti SET
    IdISO = COALESCE((SELECT C.IdIso FROM Clienti C WHERE C.IdContoTp = PianoConti.IdContoTp AND C.IdConto = PianoConti.IdConto), ''),
    PartitaIVA = COALESCE((SELECT C.PartitaIVA FROM Clienti C WHERE C.IdContoTp = PianoConti.IdContoTp AND C.IdConto = PianoConti.IdConto), ''),
    CodiceFiscale = COALESCE((SELECT C.CodiceFiscale FROM Clienti C WHERE C.IdContoTp = PianoConti.IdContoTp AND C.IdConto = PianoConti.IdConto), '')
WHERE IdContoTp = 'CL';
UPDATE PianoConti SET
    IdISO = COALESCE((SELECT F.IdIso FROM Fornitori F WHERE F.IdContoTp = PianoConti.IdContoTp AND F.IdConto = PianoConti.IdConto), ''),
    PartitaIVA = COALESCE((SELECT F.PartitaIVA FROM Fornitori F WHERE F.IdContoTp = PianoConti.IdContoTp AND F.IdConto = PianoConti.IdConto), ''),
    CodiceFiscale = COALESCE((SELECT F.CodiceFiscale FROM Fornitori F WHERE F.IdContoTp = PianoConti.IdContoTp AND F.IdConto = PianoConti.IdConto), '')
WHERE IdContoTp = 'FO';

-- Provisional customers whose offers are printed: one writes from certified mail only, another has
-- certified mail beside its ordinary address.
UPDATE ClientiProvv SET EMail = '', EMailPEC = 'padanaimpianti@pec.padanaimpiantielettrici.demo.it'
WHERE IdContoTp = 'CP' AND IdConto = '00000035';
UPDATE ClientiProvv SET EMailPEC = 'europalogistica@pec.europalogistica.demo.it'
WHERE IdContoTp = 'CP' AND IdConto = '00000023';
