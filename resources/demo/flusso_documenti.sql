-- The demo company's document chains, written by scripts/genera_demo_flusso.py: do not edit.
INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (950001, 'OF', CAST(strftime('%Y', datetime(date('now', 'localtime', '-60 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-60 days')), '00000001');
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (950001, 'OC', CAST(strftime('%Y', datetime(date('now', 'localtime', '-52 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-52 days')), '00000001');
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (950002, 'OC', CAST(strftime('%Y', datetime(date('now', 'localtime', '-5 days'))) AS INTEGER), 9, 2, datetime(date('now', 'localtime', '-5 days')), '00000001');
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
INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, KOfferteCliR, IdProdotto, Descrizione, QuantitaOrd, QuantitaSpe, Prezzo, FlStato) VALUES
(950001, 1, 950101, 'LED-P60', 'Pannello LED 60x60 40 W', 10, 10, 42.0, 2),
(950001, 2, 950102, 'UPS-1000', 'Gruppo di continuità 1000 VA', 2, 2, 215.0, 2);
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, KOffertaR, IdProdotto, Descrizione, QuantitaOrd, QuantitaSpe, QuantitaSal, Prezzo, IdProgetto) VALUES
(950001, 1, 950201, 950101, 'LED-P60', 'Pannello LED 60x60 40 W', 10, 4, 0, 42.0, 'PRJ-QUADRI'),
(950001, 2, 950202, 950102, 'UPS-1000', 'Gruppo di continuità 1000 VA', 2, 2, 0, 215.0, 'PRJ-QUADRI'),
(950001, 3, 950203, 0, 'VID-KIT', 'Kit videocitofono bifamiliare', 2, 1, 1, 289.0, 'PRJ-QUADRI'),
(950002, 1, 950204, 0, 'CAV-0150', 'Cavo unipolare 1,5 mmq (matassa 100 m)', 12, 0, 0, 38.5, '');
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
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, KBolleCliR, KPackingR, KOrdineR, KFatturaR, IdProdotto, Descrizione, Quantita, QuantitaSaldo, FlSaldoRigo, QuantitaEva, Prezzo, FlStato) VALUES
(950001, 1, 950901, 950301, 950201, 950401, 'LED-P60', 'Pannello LED 60x60 40 W', 4, 0, 0, 4, 42.0, 2),
(950001, 2, 950902, 950302, 950202, 950402, 'UPS-1000', 'Gruppo di continuità 1000 VA', 2, 0, 0, 2, 215.0, 2),
(950002, 1, 950903, 0, 950203, 950403, 'VID-KIT', 'Kit videocitofono bifamiliare', 1, 1, 1, 1, 289.0, 2);
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, KBollaR, IdProdotto, Descrizione, Quantita, Prezzo) VALUES
(950001, 1, 950401, 950901, 'LED-P60', 'Pannello LED 60x60 40 W', 4, 42.0),
(950001, 2, 950402, 950902, 'UPS-1000', 'Gruppo di continuità 1000 VA', 2, 215.0),
(950001, 3, 950403, 950903, 'VID-KIT', 'Kit videocitofono bifamiliare', 1, 289.0);
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Quantita) VALUES
(970001, 2, 950002, 950204, 'L-2401', 8),
(970002, 2, 950002, 950204, 'L-2402', 4);
INSERT INTO CausaliPacking (IdCausale, DsCausale, FlImpegnatoDoc) VALUES
('PK', 'Packing list', 1),
('PS', 'Packing list senza impegno', 0);
INSERT INTO OrdiniCliAddetti (IdUtente, IdResponsabile, FlApprovazione, ImportoMin, FlUtilizzo) VALUES
(1, 0, 1, 1000.0, 0),
(2, 1, 0, 0.0, 0),
(3, 1, 0, 0.0, 0);
INSERT INTO RifOrdCliFor (KOrdCliR, KOrdForR) VALUES
(950203, 950701);
INSERT INTO RDARifOrdCli (KRDAR, KOrdCliR) VALUES
(950501, 950203),
(950502, 950203);
-- The chain's amounts, the fulfilled values of its order and offer rows, and the heads' states.
UPDATE OfferteCliRighe SET ImportoNetto = ROUND(QuantitaOrd * Prezzo, 2), ImportoNN = ROUND(QuantitaOrd * Prezzo, 2), ControvaloreNN = ROUND(QuantitaOrd * Prezzo, 2), ImportoLordo = ROUND(QuantitaOrd * Prezzo, 2), ControvaloreL = ROUND(QuantitaOrd * Prezzo, 2) WHERE Prezzo <> 0 AND KOfferteCliR BETWEEN 950001 AND 950999;
UPDATE OrdiniCliRighe SET ImportoNetto = ROUND(QuantitaOrd * Prezzo, 2), ImportoNN = ROUND(QuantitaOrd * Prezzo, 2), ControvaloreNN = ROUND(QuantitaOrd * Prezzo, 2), ImportoLordo = ROUND(QuantitaOrd * Prezzo, 2), ControvaloreL = ROUND(QuantitaOrd * Prezzo, 2) WHERE Prezzo <> 0 AND KOrdiniCliR BETWEEN 950001 AND 950999;
UPDATE BolleCliRighe SET ImportoNetto = ROUND(Quantita * Prezzo, 2), ImportoNN = ROUND(Quantita * Prezzo, 2), ControvaloreNN = ROUND(Quantita * Prezzo, 2), ImportoLordo = ROUND(Quantita * Prezzo, 2), ControvaloreL = ROUND(Quantita * Prezzo, 2) WHERE Prezzo <> 0 AND KBolleCliR BETWEEN 950001 AND 950999;
UPDATE FattureCliRighe SET ImportoNetto = ROUND(Quantita * Prezzo, 2), ImportoNN = ROUND(Quantita * Prezzo, 2), ControvaloreNN = ROUND(Quantita * Prezzo, 2), ImportoLordo = ROUND(Quantita * Prezzo, 2), ControvaloreL = ROUND(Quantita * Prezzo, 2) WHERE Prezzo <> 0 AND KFattCliR BETWEEN 950001 AND 950999;
UPDATE OfferteCliRighe SET FlStato = 2, ImportoSpedito = 420.0, ControvSpedito = 420.0 WHERE KOfferteCliR = 950101;
UPDATE OfferteCliRighe SET FlStato = 2, ImportoSpedito = 430.0, ControvSpedito = 430.0 WHERE KOfferteCliR = 950102;
UPDATE OrdiniCliRighe SET FlStato = 1, ImportoSpedito = 168.0, ControvSpedito = 168.0, ImportoSpeditoL = 168.0, ControvSpeditoL = 168.0 WHERE KOrdiniCliR = 950201;
UPDATE OrdiniCliRighe SET FlStato = 2, ImportoSpedito = 430.0, ControvSpedito = 430.0, ImportoSpeditoL = 430.0, ControvSpeditoL = 430.0 WHERE KOrdiniCliR = 950202;
UPDATE OrdiniCliRighe SET FlStato = 2, ImportoSpedito = 578.0, ControvSpedito = 578.0, ImportoSpeditoL = 578.0, ControvSpeditoL = 578.0 WHERE KOrdiniCliR = 950203;
UPDATE OrdiniCliRighe SET FlStato = 0, ImportoSpedito = 0.0, ControvSpedito = 0.0, ImportoSpeditoL = 0.0, ControvSpeditoL = 0.0 WHERE KOrdiniCliR = 950204;
UPDATE OfferteCliTeste SET FlStato = 2 WHERE KOfferteCliT = 950001;
UPDATE OrdiniCliTeste SET FlStato = 1 WHERE KOrdiniCliT = 950001;
UPDATE OrdiniCliTeste SET FlStato = 0 WHERE KOrdiniCliT = 950002;
UPDATE BolleCliTeste SET FlStato = 2 WHERE KBolleCliT = 950001;
UPDATE BolleCliTeste SET FlStato = 2 WHERE KBolleCliT = 950002;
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
