-- The reclassified balance: an income-statement model of six items (one out of use) in euro and
-- cents, the quarters of last year and this year, each quarter's balance, adjusted and previous
-- values, and indices over them: the margin on revenue, the growth on the previous quarter
-- ("[1#RIC]/[RIC]") and the average revenue of the last four quarters ("@NP4").
INSERT INTO RBModelli VALUES ('CEE', 'Conto economico riclassificato', 2, 0);
INSERT INTO RBVoci (IdModello, IdVoce, DsVoce, NumOrdine, Livello, FlUtilizzo) VALUES
  ('CEE', 'RIC', 'Ricavi delle vendite', 10, 1, 0),
  ('CEE', 'ACQ', 'Acquisti di materie', 20, 1, 0),
  ('CEE', 'SER', 'Servizi', 30, 1, 0),
  ('CEE', 'PER', 'Costo del personale', 40, 1, 0),
  ('CEE', 'AMM', 'Ammortamenti', 50, 1, 0),
  ('CEE', 'ONE', 'Oneri straordinari (non più usata)', 60, 1, 1);
INSERT INTO RBPeriodi (IdPeriodo, DsPeriodo, DataInizio, DataFine, FlTipoPeriodo)
SELECT CAST(A.Anno AS TEXT) || 'T' || Q.N, Q.N || '° trimestre ' || A.Anno,
       printf('%04d-%02d-01 00:00:00', A.Anno, Q.N * 3 - 2),
       datetime(printf('%04d-%02d-01', A.Anno, Q.N * 3 - 2), '+3 months', '-1 day'), 1
FROM (SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) - 1 AS Anno
      UNION ALL SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER)) A,
     (SELECT 1 AS N UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) Q;
-- Revenue grows quarter by quarter; the costs follow it.
INSERT INTO RBValoriBil (IdModello, IdPeriodo, IdVoce, Dare, Avere, Saldo, DareRet, AvereRet, SaldoRet, DarePre, AverePre, SaldoPre)
SELECT 'CEE', P.IdPeriodo, V.IdVoce,
       CASE WHEN V.IdVoce = 'RIC' THEN 0 ELSE ROUND(B.Base * V.Quota, 2) END,
       CASE WHEN V.IdVoce = 'RIC' THEN B.Base ELSE 0 END,
       CASE WHEN V.IdVoce = 'RIC' THEN B.Base ELSE -ROUND(B.Base * V.Quota, 2) END,
       CASE WHEN V.IdVoce = 'RIC' THEN 0 ELSE ROUND(B.Base * V.Quota * 1.02, 2) END,
       CASE WHEN V.IdVoce = 'RIC' THEN ROUND(B.Base * 0.98, 2) ELSE 0 END,
       CASE WHEN V.IdVoce = 'RIC' THEN ROUND(B.Base * 0.98, 2) ELSE -ROUND(B.Base * V.Quota * 1.02, 2) END,
       CASE WHEN V.IdVoce = 'RIC' THEN 0 ELSE ROUND(B.Base * V.Quota * 0.9, 2) END,
       CASE WHEN V.IdVoce = 'RIC' THEN ROUND(B.Base * 0.9, 2) ELSE 0 END,
       CASE WHEN V.IdVoce = 'RIC' THEN ROUND(B.Base * 0.9, 2) ELSE -ROUND(B.Base * V.Quota * 0.9, 2) END
FROM RBPeriodi P
INNER JOIN (SELECT IdPeriodo, 120000 + 7500 * (ROW_NUMBER() OVER (ORDER BY DataInizio) - 1) AS Base FROM RBPeriodi) B
  ON B.IdPeriodo = P.IdPeriodo,
     (SELECT 'RIC' AS IdVoce, 1.0 AS Quota UNION ALL SELECT 'ACQ', 0.42 UNION ALL SELECT 'SER', 0.18
      UNION ALL SELECT 'PER', 0.22 UNION ALL SELECT 'AMM', 0.05) V;
INSERT INTO RBIndici (IdModello, IdIndice, DsIndice, Formula) VALUES
  ('CEE', 'MOL', 'Margine operativo lordo su ricavi %', '([RIC]+[ACQ]+[SER]+[PER])/[RIC]*100'),
  ('CEE', 'CRESC', 'Ricavi del trimestre precedente su quelli del trimestre', '[1#RIC]/[RIC]'),
  ('CEE', 'MEDIA4', 'Ricavi medi degli ultimi quattro trimestri', '([RIC]+[1#RIC]+[2#RIC]+[3#RIC])/@NP4');
