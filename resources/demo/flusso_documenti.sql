-- The demo company's document chains, written by scripts/genera_demo_flusso.py: do not edit.
INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (950001, 'OF', CAST(strftime('%Y', datetime(date('now', 'localtime', '-60 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-60 days')), '00000001');
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (950001, 'OC', CAST(strftime('%Y', datetime(date('now', 'localtime', '-52 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-52 days')), '00000001');
INSERT INTO RDATeste (KRDAT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES (950001, 'RA', CAST(strftime('%Y', datetime(date('now', 'localtime', '-50 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-50 days')));
INSERT INTO OfferteForTeste (KOfferteForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES (950001, 'QF', CAST(strftime('%Y', datetime(date('now', 'localtime', '-47 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-47 days')), '00000002');
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES (950001, 'OA', CAST(strftime('%Y', datetime(date('now', 'localtime', '-44 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-44 days')), '00000002');
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES (950002, 'OA', CAST(strftime('%Y', datetime(date('now', 'localtime', '-44 days'))) AS INTEGER), 9, 2, datetime(date('now', 'localtime', '-44 days')), '00000002');
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES (950003, 'OA', CAST(strftime('%Y', datetime(date('now', 'localtime', '-42 days'))) AS INTEGER), 9, 3, datetime(date('now', 'localtime', '-42 days')), '00000003');
INSERT INTO BolleForTeste (KBolleForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES (950001, 'BF', CAST(strftime('%Y', datetime(date('now', 'localtime', '-35 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-35 days')), '00000002');
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES (950001, 'FA', CAST(strftime('%Y', datetime(date('now', 'localtime', '-30 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-30 days')), '00000002');
INSERT INTO PackingTeste (KPackingT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (950001, 'PK', CAST(strftime('%Y', datetime(date('now', 'localtime', '-28 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-28 days')), '00000001');
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (950001, 'DT', CAST(strftime('%Y', datetime(date('now', 'localtime', '-27 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-27 days')), '00000001');
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (950002, 'DT', CAST(strftime('%Y', datetime(date('now', 'localtime', '-25 days'))) AS INTEGER), 9, 2, datetime(date('now', 'localtime', '-25 days')), '00000001');
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (950001, 'FV', CAST(strftime('%Y', datetime(date('now', 'localtime', '-20 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-20 days')), '00000001');
INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, KOfferteCliR, IdProdotto, Descrizione) VALUES
(950001, 1, 950101, 'LED-P60', 'Pannello LED 60x60 40 W'),
(950001, 2, 950102, 'UPS-1000', 'Gruppo di continuità 1000 VA');
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, KOffertaR, IdProdotto, Descrizione) VALUES
(950001, 1, 950201, 950101, 'LED-P60', 'Pannello LED 60x60 40 W'),
(950001, 2, 950202, 950102, 'UPS-1000', 'Gruppo di continuità 1000 VA'),
(950001, 3, 950203, 0, 'VID-KIT', 'Kit videocitofono bifamiliare');
INSERT INTO RDARighe (KRDAT, NumOrdine, KRDAR, IdProdotto, Descrizione) VALUES
(950001, 1, 950501, 'VID-KIT', 'Kit videocitofono bifamiliare'),
(950001, 2, 950502, 'SCA-DER', 'Scatola di derivazione stagna');
INSERT INTO OfferteForRighe (KOfferteForT, NumOrdine, KOfferteForR, KRDARifR, KOrdineR, IdProdotto, Descrizione) VALUES
(950001, 1, 950601, 950501, 950203, 'VID-KIT', 'Kit videocitofono bifamiliare'),
(950001, 2, 950602, 950502, 0, 'SCA-DER', 'Scatola di derivazione stagna');
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, KOrdiniForR, KOffertaR, KRDARifR, IdProdotto, Descrizione) VALUES
(950001, 1, 950701, 950601, 0, 'VID-KIT', 'Kit videocitofono bifamiliare'),
(950002, 1, 950702, 950602, 0, 'SCA-DER', 'Scatola di derivazione stagna'),
(950003, 1, 950703, 0, 950502, 'SCA-DER', 'Scatola di derivazione stagna');
INSERT INTO BolleForRighe (KBolleForT, NumOrdine, KOrdineR, KFatturaR, IdProdotto, Descrizione) VALUES
(950001, 1, 950701, 950801, 'VID-KIT', 'Kit videocitofono bifamiliare');
INSERT INTO FattureForRighe (KFattForT, NumOrdine, KFattForR, KOrdineR, IdProdotto, Descrizione) VALUES
(950001, 1, 950801, 950701, 'VID-KIT', 'Kit videocitofono bifamiliare');
INSERT INTO PackingRighe (KPackingT, NumOrdine, KPackingR, KOrdineR, IdProdotto, Descrizione) VALUES
(950001, 1, 950301, 950201, 'LED-P60', 'Pannello LED 60x60 40 W'),
(950001, 2, 950302, 950202, 'UPS-1000', 'Gruppo di continuità 1000 VA');
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, KPackingR, KOrdineR, KFatturaR, IdProdotto, Descrizione) VALUES
(950001, 1, 950301, 950201, 950401, 'LED-P60', 'Pannello LED 60x60 40 W'),
(950001, 2, 950302, 950202, 950402, 'UPS-1000', 'Gruppo di continuità 1000 VA'),
(950002, 1, 0, 950203, 950403, 'VID-KIT', 'Kit videocitofono bifamiliare');
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, IdProdotto, Descrizione) VALUES
(950001, 1, 950401, 'LED-P60', 'Pannello LED 60x60 40 W'),
(950001, 2, 950402, 'UPS-1000', 'Gruppo di continuità 1000 VA'),
(950001, 3, 950403, 'VID-KIT', 'Kit videocitofono bifamiliare');
INSERT INTO RifOrdCliFor (KOrdCliR, KOrdForR) VALUES
(950203, 950701);
INSERT INTO RDARifOrdCli (KRDAR, KOrdCliR) VALUES
(950501, 950203),
(950502, 950203);
-- What the totals read of these documents.
UPDATE BolleCliRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE BolleCliTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE BolleCliTeste SET IdPagamento = 'RD' WHERE IdPagamento = '';
UPDATE FattureCliRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE FattureCliTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE FattureCliTeste SET IdPagamento = 'RD' WHERE IdPagamento = '';
UPDATE OrdiniCliRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE OrdiniCliTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE OrdiniCliTeste SET IdPagamento = 'RD' WHERE IdPagamento = '';
UPDATE OfferteCliRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE OfferteCliTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE OfferteCliTeste SET IdPagamento = 'RD' WHERE IdPagamento = '';
UPDATE BolleForRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE BolleForTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE BolleForTeste SET IdPagamento = 'RD' WHERE IdPagamento = '';
UPDATE FattureForRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE FattureForTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE FattureForTeste SET IdPagamento = 'RD' WHERE IdPagamento = '';
UPDATE OrdiniForRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE OrdiniForTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE OrdiniForTeste SET IdPagamento = 'RD' WHERE IdPagamento = '';
UPDATE OfferteForRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE OfferteForTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE OfferteForTeste SET IdPagamento = 'RD' WHERE IdPagamento = '';
-- The VAT register of series 9 in the years of these invoices, as the other series have theirs.
INSERT OR IGNORE INTO ProtIva (Anno, Serie, DsSerie) SELECT DISTINCT Anno, 9, 'Italia' FROM FattureCliTeste WHERE Serie = 9 UNION SELECT Anno, 9, 'Italia' FROM FattureForTeste WHERE Serie = 9;
