-- The barcode and delivery modules of the demo company: two EAN-13 prefixes (the automatic one's
-- running number at its highest code in use, the other kept out of automatic numbering) and an
-- EAN-8 one; the warehouse's barcodes of some products, one bound to the panels' box of 12; a
-- customer's own item code; barcodes bound to units; the administrator's own PDF folder; two
-- invoices already sent by e-mail; the business web shop's mail through a local SMTP server.
-- The variants' barcodes as the numbering and the uniqueness test read them: the code with its kind
-- and account, beside the products' own columns of the table.
UPDATE VMVariantiBC SET DsCodProdotto = DsBarcode, IdContoTp = 'MG', TipoCodice = 1;
INSERT INTO ProtBarcode (NumLicenza, TipoCodice, NumOrdine, Progressivo) VALUES
('8001234', 1, 1, 3),
('8005678', 1, 0, 0),
('2345', 2, 1, 1);
INSERT INTO ArticoliCliFor (IdContoTp, IdConto, IdProdotto, DsCodProdotto, DsProdottoCF, TipoCodice, FlUtilizzo, IdUmProdotto) VALUES
('MG', '', 'LED-P60', '8001234000011', 'Pannello LED 60 x 60', 1, 0, 'PZ'),
('MG', '', 'LED-P60', '8001234000028', 'Pannello LED 60 x 60 (confezione da 12)', 1, 0, 'CF'),
('MG', '', 'CAV-0150', '8001234000035', 'Cavo 1,5 al metro', 1, 0, 'MT'),
('MG', '', 'LED-STR5', '23450011', 'Striscia LED 5 m', 2, 0, ''),
('CL', '00000002', 'LED-P60', 'PAN60-MARINI', 'Pannello 60 (cod. cliente)', 0, 0, '');
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BPOS', '01', 'FlBarcodeUm=1'),
('EB2B', '01', 'FlTipoInvioEMail=1
SMTPHost=localhost
SMTPPort=25
IndirizzoEmail=negozio@lirra.demo.it');
INSERT INTO IDMCfgUtenti (IdUtente, PathTmpPdf, PathInvioFax) VALUES (1, 'DocsTemp/Amministratore/', '');
INSERT INTO IDMRegistroEmail (KRegistroEMail, FlTipoDocumento, KDocumentoT, DataInvio, Recapito, IdUtente) VALUES
(1, 1, 2, '2025-05-20 09:15:00', 'info@caseificiodangelo.demo.it', 1),
(2, 1, 3, '2025-07-22 11:40:00', 'info@caseificiodangelo.demo.it', 1);
