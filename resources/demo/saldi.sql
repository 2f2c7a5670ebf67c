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
-- Open orders: what is left to deliver, VAT included, as their totals 101.
INSERT INTO OrdiniCliTot (KOrdiniCliT, TipoRecord, Progressivo, Importo1, Controvalore1) SELECT T.KOrdiniCliT, 'TDC', 101, ROUND(SUM(R.ControvaloreNN - R.ControvSpedito) * 1.22, 2), ROUND(SUM(R.ControvaloreNN - R.ControvSpedito) * 1.22, 2) FROM OrdiniCliTeste T INNER JOIN OrdiniCliRighe R ON R.KOrdiniCliT = T.KOrdiniCliT WHERE T.FlStato < 2 AND R.FlStato < 2 GROUP BY T.KOrdiniCliT;
INSERT INTO OrdiniForTot (KOrdiniForT, TipoRecord, Progressivo, Importo1, Controvalore1) SELECT T.KOrdiniForT, 'TDC', 101, ROUND(SUM(R.ControvaloreNN - R.ControvSpedito) * 1.22, 2), ROUND(SUM(R.ControvaloreNN - R.ControvSpedito) * 1.22, 2) FROM OrdiniForTeste T INNER JOIN OrdiniForRighe R ON R.KOrdiniForT = T.KOrdiniForT WHERE T.FlStato < 2 AND R.FlStato < 2 GROUP BY T.KOrdiniForT;
-- Advances on every seventh open customer order, a third of what is left.
INSERT INTO AnticipiOrdini (KOrdiniCliT, NumAnticipo, DataIncasso, IncassatoNetto) SELECT T.KOrdiniCliT, 1, T.DataDocumento, ROUND(R.Controvalore1 / 3, 2) FROM OrdiniCliTeste T INNER JOIN OrdiniCliTot R ON R.KOrdiniCliT = T.KOrdiniCliT AND R.TipoRecord = 'TDC' AND R.Progressivo = 101 WHERE T.FlStato < 2 AND T.KOrdiniCliT % 7 = 0 AND R.Controvalore1 <> 0;
-- Delivery notes: invoiced but the last month's; a causal that makes no invoice.
INSERT INTO CausaliBolleCli (IdCausale, DsCausale, FlTipoDocumento, FlGesRettifiche, FlGeneraFattura) VALUES ('DV', 'DDT in conto visione', 0, 0, 0);
UPDATE BolleCliTeste SET FlGenFattura = 1 WHERE DataDocumento < datetime(date('now', 'localtime', '-30 days'));
UPDATE BolleCliRighe SET FlGenFattura = 1 WHERE KBolleCliT IN (SELECT KBolleCliT FROM BolleCliTeste WHERE FlGenFattura = 1);
INSERT INTO BolleCliTot (KBolleCliT, TipoRecord, Progressivo, Importo1, Controvalore1) SELECT KBolleCliT, 'TDC', 101, Importo1, Controvalore1 FROM BolleCliTot WHERE TipoRecord = 'TDC' AND Progressivo = 1 AND KBolleCliT IN (SELECT KBolleCliT FROM BolleCliTeste WHERE FlGenFattura = 0);
UPDATE BolleForTeste SET FlGenFattura = 1 WHERE DataDocumento < datetime(date('now', 'localtime', '-30 days'));
UPDATE BolleForRighe SET FlGenFattura = 1 WHERE KBolleForT IN (SELECT KBolleForT FROM BolleForTeste WHERE FlGenFattura = 1);
INSERT INTO BolleForTot (KBolleForT, TipoRecord, Progressivo, Importo1, Controvalore1) SELECT KBolleForT, 'TDC', 101, Importo1, Controvalore1 FROM BolleForTot WHERE TipoRecord = 'TDC' AND Progressivo = 1 AND KBolleForT IN (SELECT KBolleForT FROM BolleForTeste WHERE FlGenFattura = 0);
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
INSERT INTO BolleCliTot (KBolleCliT, TipoRecord, Progressivo, Importo1, Controvalore1)
VALUES (900001, 'TDC', 1, 352.58, 352.58), (900001, 'TDC', 101, 352.58, 352.58),
       (900002, 'TDC', 1, 690.52, 690.52), (900002, 'TDC', 101, 690.52, 690.52);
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
       (900002, 2, 1, 'INT-MAG16', 'Interruttore magnetotermico 16 A', 10, 20.1234, 171.86, 159.13, 'PZ', 1, -10, -5);
INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Importo1, Controvalore1)
VALUES (900001, 'TDC', 1, 102.48, 102.48), (900002, 'TDC', 1, 382.42, 354.09);
INSERT INTO FattureAutTeste (KFattAutT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore, FlContab)
SELECT 900000 + N, 'AF', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9000 + N,
       datetime(date('now', 'localtime', '-' || (N * 6) || ' days')), 'FO', '00000001', 0
FROM (SELECT 1 AS N UNION ALL SELECT 2);
INSERT INTO FattureAutRighe (KFattAutT, NumOrdine, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto, ControvaloreNN)
VALUES (900001, 1, 1, 'CAV-0150', 'Cavo unipolare 1,5 mmq (matassa 100 m)', 4, 38.5, 154, 154),
       (900002, 1, 1, 'TUB-G20', 'Tubo corrugato 20 mm (rotolo 50 m)', 10, 17.3, 173, 173);
INSERT INTO FattureAutTot (KFattAutT, TipoRecord, Progressivo, Importo1, Controvalore1)
VALUES (900001, 'TDC', 1, 187.88, 187.88), (900002, 'TDC', 1, 211.06, 211.06);
-- Two open orders: one paid in advance in full, one half shipped with an advance.
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, IdPagamento, FlStato)
SELECT 900000 + N, 'OC', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9000 + N,
       datetime(date('now', 'localtime', '-' || (30 - N * 10) || ' days')), 'CL', '00000001', 'RB', N - 1
FROM (SELECT 1 AS N UNION ALL SELECT 2);
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, QuantitaSpe, QuantitaAnn,
                            Prezzo, ImportoNetto, FlStato, ControvaloreNN, ControvSpedito)
VALUES (900001, 1, 1, 'LED-P60', 'Pannello LED 60x60 40 W', 10, 0, 0, 42, 420, 0, 420, 0),
       (900002, 1, 1, 'DIF-0425', 'Differenziale puro 4 poli 25 A', 4, 2, 0, 96.4, 385.6, 1, 385.6, 192.8),
       (900002, 2, 1, 'SEN-PIR', 'Sensore di presenza a infrarossi', 2, 2, 0, 31.2, 62.4, 2, 62.4, 62.4);
INSERT INTO OrdiniCliTot (KOrdiniCliT, TipoRecord, Progressivo, Importo1, Controvalore1)
VALUES (900001, 'TDC', 1, 512.4, 512.4), (900001, 'TDC', 101, 512.4, 512.4),
       (900002, 'TDC', 1, 546.56, 546.56), (900002, 'TDC', 101, 235.22, 235.22);
INSERT INTO AnticipiOrdini (KOrdiniCliT, NumAnticipo, DataIncasso, IncassatoNetto)
SELECT 900001, 1, DataDocumento, 512.4 FROM OrdiniCliTeste WHERE KOrdiniCliT = 900001
UNION ALL SELECT 900002, 1, DataDocumento, 100 FROM OrdiniCliTeste WHERE KOrdiniCliT = 900002;
-- Open items of the invoices posted in the last four months: customers' receipts in two instalments at 30 and 60 days, the bills presented with outcome 2; suppliers' at 60 days. Instalments due more than a fortnight ago are paid, but every fifth invoice's.
CREATE TEMP TABLE DemoRate (N INTEGER PRIMARY KEY, Giorni INTEGER, Quota REAL);
INSERT INTO DemoRate VALUES (1, 30, 0.5), (2, 60, 0.5);
INSERT INTO Scadenze (IdContoTp, IdConto, Esercizio, Protocollo, NumRata, TipoScadenza, FlStato, DataDocumento, NumDocumento,
                      DataScadenza, IdTipoMovimento, Dare, Avere, Esposizione, EsitoEffetto, IdDivisa)
SELECT F.IdClienteTp, F.IdCliente, F.Anno, F.KFattCliT, R.N, 1,
       CASE WHEN F.KFattCliT % 5 <> 0 AND date(F.DataDocumento, '+' || R.Giorni || ' days') < date('now', 'localtime', '-15 days')
            THEN 1 ELSE 0 END,
       F.DataDocumento, CAST(F.Numero AS TEXT), datetime(date(F.DataDocumento, '+' || R.Giorni || ' days')),
       CASE WHEN F.IdPagamento LIKE 'RB%' THEN 'RB' ELSE 'RD' END,
       CASE WHEN C.FlTipoDocumento = 3 THEN 0 ELSE ROUND(T.Controvalore1 * R.Quota, 2) END,
       CASE WHEN C.FlTipoDocumento = 3 THEN ROUND(T.Controvalore1 * R.Quota, 2) ELSE 0 END,
       0,
       CASE WHEN F.IdPagamento LIKE 'RB%' AND date(F.DataDocumento, '+' || R.Giorni || ' days') >= date('now', 'localtime')
            THEN 2 ELSE 0 END,
       'EUR'
FROM FattureCliTeste F
INNER JOIN FattureCliTot T ON T.KFattCliT = F.KFattCliT AND T.TipoRecord = 'TDC' AND T.Progressivo = 1
LEFT JOIN CausaliFattCli C ON C.IdCausale = F.IdCausale
CROSS JOIN DemoRate R
WHERE F.FlContab = 1 AND F.DataDocumento >= datetime(date('now', 'localtime', '-120 days'));
INSERT INTO Scadenze (IdContoTp, IdConto, Esercizio, Protocollo, NumRata, TipoScadenza, FlStato, DataDocumento, NumDocumento,
                      DataScadenza, IdTipoMovimento, Dare, Avere, Esposizione, EsitoEffetto, IdDivisa)
SELECT F.IdFornitoreTp, F.IdFornitore, F.Anno, 100000 + F.KFattForT, 1, 2,
       CASE WHEN F.KFattForT % 5 <> 0 AND date(F.DataDocumento, '+60 days') < date('now', 'localtime', '-15 days')
            THEN 1 ELSE 0 END,
       F.DataDocumento, CAST(F.Numero AS TEXT), datetime(date(F.DataDocumento, '+60 days')), 'BB',
       CASE WHEN C.FlTipoDocumento = 3 THEN T.Controvalore1 ELSE 0 END,
       CASE WHEN C.FlTipoDocumento = 3 THEN 0 ELSE T.Controvalore1 END, 0, 0, 'EUR'
FROM FattureForTeste F
INNER JOIN FattureForTot T ON T.KFattForT = F.KFattForT AND T.TipoRecord = 'TDC' AND T.Progressivo = 1
LEFT JOIN CausaliFattFor C ON C.IdCausale = F.IdCausale
WHERE F.FlContab = 1 AND F.DataDocumento >= datetime(date('now', 'localtime', '-120 days'));
-- A bill presented and not yet due is credited to the customer and stays as his exposure.
UPDATE Scadenze SET Avere = Dare, Esposizione = Dare WHERE TipoScadenza = 1 AND FlStato = 0 AND EsitoEffetto = 2;
DROP TABLE DemoRate;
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
-- The customers' balances as the analysis adds them up.
UPDATE SaldiCliFor SET
    MonteOrdini = IFNULL((SELECT SUM(R.Controvalore1) FROM OrdiniCliTeste T INNER JOIN OrdiniCliTot R
                          ON R.KOrdiniCliT = T.KOrdiniCliT AND R.TipoRecord = 'TDC' AND R.Progressivo = 101
                          WHERE T.IdClienteTp = SaldiCliFor.IdContoTp AND T.IdCliente = SaldiCliFor.IdConto
                            AND T.FlStato < 2), 0)
                - IFNULL((SELECT SUM(A.IncassatoNetto) FROM AnticipiOrdini A INNER JOIN OrdiniCliTeste T
                          ON T.KOrdiniCliT = A.KOrdiniCliT
                          WHERE T.IdClienteTp = SaldiCliFor.IdContoTp AND T.IdCliente = SaldiCliFor.IdConto
                            AND T.FlStato < 2
                            AND EXISTS (SELECT 1 FROM OrdiniCliTot R WHERE R.KOrdiniCliT = T.KOrdiniCliT
                                        AND R.TipoRecord = 'TDC' AND R.Progressivo = 101)), 0),
    DaFatturare = IFNULL((SELECT SUM(R.Controvalore1) FROM BolleCliTeste T
                          INNER JOIN CausaliBolleCli C ON C.IdCausale = T.IdCausale
                          INNER JOIN BolleCliTot R ON R.KBolleCliT = T.KBolleCliT AND R.TipoRecord = 'TDC'
                                                  AND R.Progressivo = 101
                          WHERE T.IdClienteTp = SaldiCliFor.IdContoTp AND T.IdCliente = SaldiCliFor.IdConto
                            AND T.FlGenFattura = 0 AND C.FlGeneraFattura <> 0), 0),
    Fatturato = IFNULL((SELECT SUM(R.Controvalore1 * IFNULL(V.FlSegno, 1)) FROM FattureCliTeste T
                        LEFT JOIN CausaliFattCli C ON C.IdCausale = T.IdCausale
                        LEFT JOIN vTipiDocumentoFatture V ON V.FlTipoDocumento = IFNULL(C.FlTipoDocumento, 1)
                        INNER JOIN FattureCliTot R ON R.KFattCliT = T.KFattCliT AND R.TipoRecord = 'TDC'
                                                  AND R.Progressivo = 1
                        WHERE T.IdClienteTp = SaldiCliFor.IdContoTp AND T.IdCliente = SaldiCliFor.IdConto
                          AND T.FlContab = 0), 0),
    Scoperto = IFNULL((SELECT SUM(IFNULL(S.Dare, 0) - IFNULL(S.Avere, 0) + IFNULL(S.Esposizione, 0)) FROM Scadenze S
                       WHERE S.IdContoTp = SaldiCliFor.IdContoTp AND S.IdConto = SaldiCliFor.IdConto
                         AND S.FlStato = 0 AND S.TipoScadenza = 1), 0),
    Scaduto = IFNULL((SELECT SUM(IFNULL(S.Dare, 0) - IFNULL(S.Avere, 0)) FROM Scadenze S
                      WHERE S.IdContoTp = SaldiCliFor.IdContoTp AND S.IdConto = SaldiCliFor.IdConto
                        AND S.FlStato = 0 AND S.TipoScadenza = 1 AND S.DataScadenza < datetime(date('now', 'localtime'))), 0)
WHERE IdContoTp = 'CL';
