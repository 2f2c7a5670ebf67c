-- The demo's balances and last sales, written by scripts/genera_demo_saldi.py: do not edit.
-- The articles of the documents, with their extra descriptions and base unit; the dollar.
INSERT OR IGNORE INTO Articoli (IdProdotto, DsProdotto) SELECT DISTINCT IdProdotto, Descrizione FROM FattureCliRighe WHERE IdProdotto <> '';
UPDATE Articoli SET DsProdotto1 = 'Sezione 1,5 mmq', DsProdotto2 = 'Matassa da 100 m', IdUm1 = 'MT' WHERE IdProdotto = 'CAV-0150';
UPDATE Articoli SET DsProdotto1 = 'Sezione 2,5 mmq', DsProdotto2 = 'Matassa da 100 m', IdUm1 = 'MT' WHERE IdProdotto = 'CAV-0250';
UPDATE Articoli SET DsProdotto1 = 'Grado IP40', DsProdotto2 = 'Portella trasparente', IdUm1 = 'PZ' WHERE IdProdotto = 'QDR-0412';
UPDATE Articoli SET DsProdotto1 = 'Curva C', DsProdotto2 = 'Potere di interruzione 6 kA', IdUm1 = 'PZ' WHERE IdProdotto = 'INT-MAG16';
UPDATE Articoli SET DsProdotto1 = 'Classe A', DsProdotto2 = 'Sensibilità 30 mA', IdUm1 = 'PZ' WHERE IdProdotto = 'DIF-0425';
UPDATE Articoli SET DsProdotto1 = '4000 K', DsProdotto2 = 'Driver incluso', IdUm1 = 'PZ' WHERE IdProdotto = 'LED-P60';
UPDATE Articoli SET DsProdotto1 = '3000 K', DsProdotto2 = 'Alimentatore escluso', IdUm1 = 'PZ' WHERE IdProdotto = 'LED-STR5';
UPDATE Articoli SET DsProdotto1 = 'Colore grigio', DsProdotto2 = 'Rotolo da 50 m', IdUm1 = 'MT' WHERE IdProdotto = 'TUB-G20';
UPDATE Articoli SET DsProdotto1 = 'IP55', DsProdotto2 = '100 x 100 mm', IdUm1 = 'PZ' WHERE IdProdotto = 'SCA-DER';
UPDATE Articoli SET DsProdotto1 = 'Serie civile bianca', DsProdotto2 = '', IdUm1 = 'PZ' WHERE IdProdotto = 'PRE-SCH';
UPDATE Articoli SET DsProdotto1 = 'Portata 8 m', DsProdotto2 = 'Montaggio a soffitto', IdUm1 = 'PZ' WHERE IdProdotto = 'SEN-PIR';
UPDATE Articoli SET DsProdotto1 = 'Due famiglie', DsProdotto2 = 'Monitor a colori 7 pollici', IdUm1 = 'PZ' WHERE IdProdotto = 'VID-KIT';
UPDATE Articoli SET DsProdotto1 = 'Line interactive', DsProdotto2 = 'Autonomia 10 minuti', IdUm1 = 'PZ' WHERE IdProdotto = 'UPS-1000';
UPDATE Articoli SET DsProdotto1 = 'Valigetta rigida', DsProdotto2 = '', IdUm1 = 'PZ' WHERE IdProdotto = 'ATT-KIT';
INSERT INTO Divise (IdDivisa, DsDivisa, SiglaDivisa, FlMonetaUE, CambioEuro, DecValore, DecPrezzo) VALUES ('USD', 'Dollaro USA', '$', 0, 1.08, 2, 4);
-- Rows: their value in the accounting currency, and what of an order row is shipped.
UPDATE BolleCliRighe SET ControvaloreNN = ImportoNetto;
UPDATE BolleForRighe SET ControvaloreNN = ImportoNetto;
UPDATE FattureCliRighe SET ControvaloreNN = ImportoNetto;
UPDATE FattureForRighe SET ControvaloreNN = ImportoNetto;
UPDATE OrdiniCliRighe SET ControvaloreNN = ImportoNetto, ControvSpedito = CASE WHEN QuantitaOrd = 0 THEN 0 ELSE ROUND(ImportoNetto * QuantitaSpe / QuantitaOrd, 2) END;
UPDATE OrdiniForRighe SET ControvaloreNN = ImportoNetto, ControvSpedito = CASE WHEN QuantitaOrd = 0 THEN 0 ELSE ROUND(ImportoNetto * QuantitaSpe / QuantitaOrd, 2) END;
UPDATE FattureCliRighe SET IdUm = (SELECT A.IdUm1 FROM Articoli A WHERE A.IdProdotto = FattureCliRighe.IdProdotto), FattConvProd = 1 WHERE IdProdotto <> '';
UPDATE FattureForRighe SET IdUm = (SELECT A.IdUm1 FROM Articoli A WHERE A.IdProdotto = FattureForRighe.IdProdotto), FattConvProd = 1 WHERE IdProdotto <> '';
-- Delivery notes: invoiced but the last month's; a causal that makes no invoice.
INSERT INTO CausaliBolleCli (IdCausale, DsCausale, FlTipoDocumento, FlGesRettifiche, FlGeneraFattura) VALUES ('DV', 'DDT in conto visione', 0, 0, 0);
UPDATE BolleCliTeste SET FlGenFattura = 1 WHERE DataDocumento < datetime(date('now', 'localtime', '-30 days'));
UPDATE BolleCliRighe SET FlGenFattura = 1 WHERE KBolleCliT IN (SELECT KBolleCliT FROM BolleCliTeste WHERE FlGenFattura = 1);
UPDATE BolleForTeste SET FlGenFattura = 1 WHERE DataDocumento < datetime(date('now', 'localtime', '-30 days'));
UPDATE BolleForRighe SET FlGenFattura = 1 WHERE KBolleForT IN (SELECT KBolleForT FROM BolleForTeste WHERE FlGenFattura = 1);
-- Invoices: posted but the last six weeks'.
UPDATE FattureCliTeste SET FlContab = 1 WHERE DataDocumento < datetime(date('now', 'localtime', '-42 days'));
UPDATE FattureForTeste SET FlContab = 1 WHERE DataDocumento < datetime(date('now', 'localtime', '-42 days'));
-- The documents of customer and supplier 00000001 that show every case.
INSERT INTO CausaliFattAut (IdCausale, DsCausale, FlTipoDocumento) VALUES ('AF', 'Autofattura', 1);
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, IdPagamento)
SELECT 900001, 'DV', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9001,
       datetime(date('now', 'localtime', '-5 days')), 'CL', '00000001', 'RB';
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, IdPagamento)
SELECT 900002, 'DT', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9002,
       datetime(date('now', 'localtime', '-4 days')), 'CL', '00000001', 'RB';
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto, ControvaloreNN)
VALUES (900001, 1, 1, 'VID-KIT', 'Kit videocitofono bifamiliare', 1, 289, 289, 289),
       (900002, 1, 1, 'UPS-1000', 'Gruppo di continuità 1000 VA', 2, 215, 430, 430),
       (900002, 2, 1, 'PRE-SCH', 'Presa schuko da incasso', 20, 6.8, 136, 136);
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, IdPagamento,
                             IdDivisa, FlContab)
SELECT 900001, 'NC', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9001,
       datetime(date('now', 'localtime', '-3 days')), 'CL', '00000001', 'RD', 'EUR', 0
UNION ALL
SELECT 900002, 'FV', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9002,
       datetime(date('now', 'localtime', '-2 days')), 'CL', '00000001', 'RB', 'USD', 0;
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto,
                             ControvaloreNN, IdUm, FattConvProd, Sconto1, Sconto2)
VALUES (900001, 1, 1, 'LED-P60', 'Pannello LED 60x60 40 W - reso', 2, 42, 84, 84, 'PZ', 1, NULL, NULL),
       (900002, 1, 1, 'SCA-DER', 'Scatola di derivazione stagna', 3, 55.2, 141.59, 131.10, 'CF', 12, -10, -5),
       (900002, 2, 1, 'INT-MAG16', 'Interruttore magnetotermico 16 A', 10, 20.1234, 172.06, 159.31, 'PZ', 1, -10, -5);
INSERT INTO FattureAutTeste (KFattAutT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                             IdPagamento, FlContab)
SELECT 900000 + N, 'AF', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9000 + N,
       datetime(date('now', 'localtime', '-' || (N * 6) || ' days')), 'FO', '00000001', 'RD', 0
FROM (SELECT 1 AS N UNION ALL SELECT 2);
INSERT INTO FattureAutRighe (KFattAutT, NumOrdine, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto, ControvaloreNN)
VALUES (900001, 1, 1, 'CAV-0150', 'Cavo unipolare 1,5 mmq (matassa 100 m)', 4, 38.5, 154, 154),
       (900002, 1, 1, 'TUB-G20', 'Tubo corrugato 20 mm (rotolo 50 m)', 10, 17.3, 173, 173);
-- Two open orders: one to be paid in advance in full, one half shipped.
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, IdPagamento, FlStato)
SELECT 900000 + N, 'OC', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9000 + N,
       datetime(date('now', 'localtime', '-' || (30 - N * 10) || ' days')), 'CL', '00000001', 'RB', N - 1
FROM (SELECT 1 AS N UNION ALL SELECT 2);
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, QuantitaSpe, QuantitaAnn,
                            Prezzo, ImportoNetto, FlStato, ControvaloreNN, ControvSpedito)
VALUES (900001, 1, 1, 'LED-P60', 'Pannello LED 60x60 40 W', 10, 0, 0, 42, 420, 0, 420, 0),
       (900002, 1, 1, 'DIF-0425', 'Differenziale puro 4 poli 25 A', 4, 2, 0, 96.4, 385.6, 1, 385.6, 192.8),
       (900002, 2, 1, 'SEN-PIR', 'Sensore di presenza a infrarossi', 2, 2, 0, 31.2, 62.4, 2, 62.4, 62.4);

-- What the totals read of these documents.
UPDATE BolleCliRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE BolleCliTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE FattureCliRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE FattureCliTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE OrdiniCliRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE OrdiniCliTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE OfferteCliRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE OfferteCliTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE BolleForRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE BolleForTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE FattureForRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE FattureForTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE OrdiniForRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE OrdiniForTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE OfferteForRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE OfferteForTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
UPDATE FattureAutRighe SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';
UPDATE FattureAutTeste SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;
