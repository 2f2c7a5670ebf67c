-- The demo company's document chains, written by scripts/genera_demo_flusso.py: do not edit.
INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (900001, 'OF', CAST(strftime('%Y', datetime(date('now', 'localtime', '-60 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-60 days')), '00000001');
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (900001, 'OC', CAST(strftime('%Y', datetime(date('now', 'localtime', '-52 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-52 days')), '00000001');
INSERT INTO RDATeste (KRDAT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES (900001, 'RA', CAST(strftime('%Y', datetime(date('now', 'localtime', '-50 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-50 days')));
INSERT INTO OfferteForTeste (KOfferteForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES (900001, 'QF', CAST(strftime('%Y', datetime(date('now', 'localtime', '-47 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-47 days')), '00000002');
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES (900001, 'OA', CAST(strftime('%Y', datetime(date('now', 'localtime', '-44 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-44 days')), '00000002');
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES (900002, 'OA', CAST(strftime('%Y', datetime(date('now', 'localtime', '-44 days'))) AS INTEGER), 9, 2, datetime(date('now', 'localtime', '-44 days')), '00000002');
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES (900003, 'OA', CAST(strftime('%Y', datetime(date('now', 'localtime', '-42 days'))) AS INTEGER), 9, 3, datetime(date('now', 'localtime', '-42 days')), '00000003');
INSERT INTO BolleForTeste (KBolleForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES (900001, 'BF', CAST(strftime('%Y', datetime(date('now', 'localtime', '-35 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-35 days')), '00000002');
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES (900001, 'FA', CAST(strftime('%Y', datetime(date('now', 'localtime', '-30 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-30 days')), '00000002');
INSERT INTO PackingTeste (KPackingT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (900001, 'PK', CAST(strftime('%Y', datetime(date('now', 'localtime', '-28 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-28 days')), '00000001');
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (900001, 'DT', CAST(strftime('%Y', datetime(date('now', 'localtime', '-27 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-27 days')), '00000001');
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (900002, 'DT', CAST(strftime('%Y', datetime(date('now', 'localtime', '-25 days'))) AS INTEGER), 9, 2, datetime(date('now', 'localtime', '-25 days')), '00000001');
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES (900001, 'FV', CAST(strftime('%Y', datetime(date('now', 'localtime', '-20 days'))) AS INTEGER), 9, 1, datetime(date('now', 'localtime', '-20 days')), '00000001');
INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, KOfferteCliR, IdProdotto, Descrizione) VALUES
(900001, 1, 900101, 'LED-P60', 'Pannello LED 60x60 40 W'),
(900001, 2, 900102, 'UPS-1000', 'Gruppo di continuità 1000 VA');
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, KOffertaR, IdProdotto, Descrizione) VALUES
(900001, 1, 900201, 900101, 'LED-P60', 'Pannello LED 60x60 40 W'),
(900001, 2, 900202, 900102, 'UPS-1000', 'Gruppo di continuità 1000 VA'),
(900001, 3, 900203, 0, 'VID-KIT', 'Kit videocitofono bifamiliare');
INSERT INTO RDARighe (KRDAT, NumOrdine, KRDAR, IdProdotto, Descrizione) VALUES
(900001, 1, 900501, 'VID-KIT', 'Kit videocitofono bifamiliare'),
(900001, 2, 900502, 'SCA-DER', 'Scatola di derivazione stagna');
INSERT INTO OfferteForRighe (KOfferteForT, NumOrdine, KOfferteForR, KRDARifR, KOrdineR, IdProdotto, Descrizione) VALUES
(900001, 1, 900601, 900501, 900203, 'VID-KIT', 'Kit videocitofono bifamiliare'),
(900001, 2, 900602, 900502, 0, 'SCA-DER', 'Scatola di derivazione stagna');
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, KOrdiniForR, KOffertaR, KRDARifR, IdProdotto, Descrizione) VALUES
(900001, 1, 900701, 900601, 0, 'VID-KIT', 'Kit videocitofono bifamiliare'),
(900002, 1, 900702, 900602, 0, 'SCA-DER', 'Scatola di derivazione stagna'),
(900003, 1, 900703, 0, 900502, 'SCA-DER', 'Scatola di derivazione stagna');
INSERT INTO BolleForRighe (KBolleForT, NumOrdine, KOrdineR, KFatturaR, IdProdotto, Descrizione) VALUES
(900001, 1, 900701, 900801, 'VID-KIT', 'Kit videocitofono bifamiliare');
INSERT INTO FattureForRighe (KFattForT, NumOrdine, KFattForR, KOrdineR, IdProdotto, Descrizione) VALUES
(900001, 1, 900801, 900701, 'VID-KIT', 'Kit videocitofono bifamiliare');
INSERT INTO PackingRighe (KPackingT, NumOrdine, KPackingR, KOrdineR, IdProdotto, Descrizione) VALUES
(900001, 1, 900301, 900201, 'LED-P60', 'Pannello LED 60x60 40 W'),
(900001, 2, 900302, 900202, 'UPS-1000', 'Gruppo di continuità 1000 VA');
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, KPackingR, KOrdineR, KFatturaR, IdProdotto, Descrizione) VALUES
(900001, 1, 900301, 900201, 900401, 'LED-P60', 'Pannello LED 60x60 40 W'),
(900001, 2, 900302, 900202, 900402, 'UPS-1000', 'Gruppo di continuità 1000 VA'),
(900002, 1, 0, 900203, 900403, 'VID-KIT', 'Kit videocitofono bifamiliare');
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, IdProdotto, Descrizione) VALUES
(900001, 1, 900401, 'LED-P60', 'Pannello LED 60x60 40 W'),
(900001, 2, 900402, 'UPS-1000', 'Gruppo di continuità 1000 VA'),
(900001, 3, 900403, 'VID-KIT', 'Kit videocitofono bifamiliare');
INSERT INTO RifOrdCliFor (KOrdCliR, KOrdForR) VALUES
(900203, 900701);
INSERT INTO RDARifOrdCli (KRDAR, KOrdCliR) VALUES
(900501, 900203),
(900502, 900203);
-- The VAT register of series 9 in the years of these invoices, as the other series have theirs.
INSERT OR IGNORE INTO ProtIva (Anno, Serie, DsSerie) SELECT DISTINCT Anno, 9, 'Italia' FROM FattureCliTeste WHERE Serie = 9 UNION SELECT Anno, 9, 'Italia' FROM FattureForTeste WHERE Serie = 9;
