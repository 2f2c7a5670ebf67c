-- Courier shipments: the express courier and the post office (a carrier by post, FlPosta 1), the
-- transport by courier, a cash-on-delivery payment ("CR"), the courier's standard tariff with
-- brackets of 10, 20 and 50 kg from three years ago and a later one from the first of this year,
-- the post's tariff, this year's and last year's movement counters, and the courier movements of
-- this year's delivery notes shipped by courier, worked out as the courier module writes them.
UPDATE Spedizionieri SET FlPosta = 0;
INSERT INTO Spedizionieri (IdSpedizione, DsSpedizione, FlUtilizzo, FlPosta) VALUES ('PT', 'Poste Italiane', 0, 1);
INSERT INTO TipiTrasporto (IdTipoTrasporto, DsTipoTrasporto, FlUtilizzo, FlSpedizione) VALUES (4, 'Corriere', 0, 1);
INSERT INTO TipiMovScadenze (IdTipoMovimento, DsTipoMovimento, FlScadenza, FlTipoPagamento) VALUES ('CR', 'Contrassegno', 1, 'CR');
UPDATE Pagamenti SET IdTipoMovimento = CASE IdPagamento WHEN 'RD' THEN 'RD' WHEN 'RD30' THEN 'RD' WHEN 'RB' THEN 'RB'
  WHEN 'BB60' THEN 'BB' ELSE IdTipoMovimento END;
INSERT INTO Pagamenti (IdPagamento, DsPagamento, FlTipoScadenza, GiornoFisso, NumeroRate, Periodicita, Giorni1Scadenza,
  FlCivile, IdTipoMovimento) VALUES ('CONT', 'Contrassegno', 0, 0, 1, 0, 0, 0, 'CR');
INSERT INTO TariffeSpedT (KTariffaSpedT, TipoOperatore, IdSpedizione, IdTariffa, DsTariffa, DataValidita, ImpContrassegno,
  PerContrassegno, ImpMinimoGar, ImpDirittoFisso) VALUES
  (1, 0, 'BRT', 'STD', 'Standard', datetime(date('now', 'localtime', 'start of year', '-3 years')), 0, 2, 25, 3),
  (2, 0, 'BRT', 'STD', 'Standard', datetime(date('now', 'localtime', 'start of year')), 0, 2, 15, 3.5),
  (3, 1, 'PT', 'PAC', 'Pacco ordinario', datetime(date('now', 'localtime', 'start of year', '-3 years')), 0, 1.5, 5, 1);
INSERT INTO TariffeSpedR (KTariffaSpedT, Quantita, Tariffa, Inoltro) VALUES
  (1, 10, 7.5, 1), (1, 20, 11, 1.5), (1, 50, 19, 2.5),
  (2, 10, 8, 1), (2, 20, 12, 1.5), (2, 50, 21, 2.5),
  (3, 20, 9.9, 0), (3, 30, 14.5, 0);
-- This year's delivery notes of the courier: weights in each bracket, one by cash on delivery.
UPDATE BolleCliTeste SET IdSpedizione1 = 'BRT', IdTariffa = 'STD', IdTipoTrasporto = 4,
  PesoLordo = CASE KBolleCliT WHEN 1 THEN 8.4 WHEN 2 THEN 12.5 WHEN 9 THEN 33 ELSE 17.25 END,
  NumeroColli = CASE KBolleCliT WHEN 9 THEN 3 ELSE 1 END
WHERE KBolleCliT IN (1, 2, 9, 10);
UPDATE BolleCliTeste SET IdPagamento = 'CONT', NumContrassegno = 'CR-' || Numero WHERE KBolleCliT = 10;
INSERT INTO ProtSpedizioni (Anno, Progressivo) VALUES
  (CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) - 1, 0), (CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 0);
INSERT INTO MovCorrieri (KMovCorrieri, FlTipoDocumento, Anno, Serie, Numero, KBolleCliT, AnnoMovimento, NumMovimento,
  DataDocumento, NumContrassegno, IdCliente, IdSpedizione, IdTariffa, IdDivisa, NumeroColli, PesoLordo, ImpDirittoFisso,
  Tariffa, Inoltro, ImpContrassegno, PercIncasso, DirittoIncasso, ImpMinimoGar)
SELECT B.KBolleCliT, 0, B.Anno, B.Serie, B.Numero, B.KBolleCliT, B.Anno,
       ROW_NUMBER() OVER (PARTITION BY B.Anno ORDER BY B.KBolleCliT), B.DataDocumento, B.NumContrassegno, B.IdCliente,
       B.IdSpedizione1, B.IdTariffa, B.IdDivisa, B.NumeroColli, B.PesoLordo, T.ImpDirittoFisso, R.Tariffa, R.Inoltro,
       CASE WHEN B.IdPagamento = 'CONT' THEN 1000 ELSE 0 END,
       CASE WHEN B.IdPagamento = 'CONT' THEN T.PerContrassegno ELSE 0 END,
       CASE WHEN B.IdPagamento = 'CONT' AND 1000 * T.PerContrassegno / 100 >= T.ImpMinimoGar
            THEN ROUND(1000 * T.PerContrassegno / 100, 2) ELSE 0 END,
       CASE WHEN B.IdPagamento = 'CONT' AND 1000 * T.PerContrassegno / 100 < T.ImpMinimoGar THEN T.ImpMinimoGar ELSE 0 END
FROM BolleCliTeste B
INNER JOIN TariffeSpedT T ON T.KTariffaSpedT = (SELECT T2.KTariffaSpedT FROM TariffeSpedT T2 WHERE T2.TipoOperatore = 0
  AND T2.IdSpedizione = B.IdSpedizione1 AND T2.IdTariffa = B.IdTariffa AND T2.DataValidita <= B.DataDocumento
  ORDER BY T2.DataValidita DESC LIMIT 1)
INNER JOIN TariffeSpedR R ON R.KTariffaSpedT = T.KTariffaSpedT AND R.Quantita = (SELECT MIN(R2.Quantita) FROM TariffeSpedR R2
  WHERE R2.KTariffaSpedT = T.KTariffaSpedT AND R2.Quantita >= B.PesoLordo)
WHERE B.IdTipoTrasporto = 4 AND B.IdSpedizione1 <> '';
UPDATE ProtSpedizioni SET Progressivo = (SELECT COUNT(*) FROM MovCorrieri M WHERE M.AnnoMovimento = ProtSpedizioni.Anno);
-- The cash on delivery was collected.
UPDATE MovCorrieri SET DataIncasso = datetime(DataDocumento, '+5 days') WHERE KBolleCliT = 10 AND ImpContrassegno > 0;
