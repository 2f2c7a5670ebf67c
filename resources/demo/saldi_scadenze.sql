-- What derives from the totals of the demo's documents, written by scripts/genera_demo_saldi.py: do not edit.
-- It runs after the totals engine has computed them (shell/demo_documenti.cpp).
-- Advances on every seventh open customer order, a third of what is left.
INSERT INTO AnticipiOrdini (KOrdiniCliT, NumAnticipo, DataIncasso, IncassatoNetto) SELECT T.KOrdiniCliT, 1, T.DataDocumento, ROUND(R.Controvalore1 / 3, 2) FROM OrdiniCliTeste T INNER JOIN OrdiniCliTot R ON R.KOrdiniCliT = T.KOrdiniCliT AND R.TipoRecord = 'TDC' AND R.Progressivo = 101 WHERE T.FlStato < 2 AND T.KOrdiniCliT % 7 = 0 AND R.Controvalore1 <> 0;
-- The two open orders of customer 00000001: one paid in advance in full, one half shipped with an advance.
INSERT INTO AnticipiOrdini (KOrdiniCliT, NumAnticipo, DataIncasso, IncassatoNetto)
SELECT T.KOrdiniCliT, 1, T.DataDocumento, R.Controvalore1 FROM OrdiniCliTeste T
INNER JOIN OrdiniCliTot R ON R.KOrdiniCliT = T.KOrdiniCliT AND R.TipoRecord = 'TDC' AND R.Progressivo = 1
WHERE T.KOrdiniCliT = 900001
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
