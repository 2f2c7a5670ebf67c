-- The analytic movements of the demo's posted invoices, as posting them writes them: the goods row
-- of each entry (sales on 04010001, purchases on 03010001) split by its account's rules of the
-- document date, each share the rounded percentage of the document's rows, the last one taking
-- what the roundings left of the row's amount; the head carries the journal entry's year,
-- protocol and row and the row's own sides, the shares lie on the row's side. Then the centres'
-- balances as the rows add up, per centre, account, year and month. Loaded after the general
-- ledger (movimenti_contabili.sql). Keys: heads from 1001, rows from 10001.

-- Each posted invoice's goods row: the amount of the document's rows and of the journal row, in
-- cents.
CREATE TEMP TABLE DemoAnFatture AS
SELECT M.KMovCon, F.DataDocumento AS DataDoc,
       (SELECT CAST(ROUND(SUM(R.ControvaloreNN) * 100) AS INTEGER) FROM FattureCliRighe R WHERE R.KFattCliT = F.KFattCliT) AS Righe,
       CAST(ROUND((M.Dare + M.Avere) * 100) AS INTEGER) AS Riga, M.Dare <> 0 AS InDare
FROM FattureCliTeste F
INNER JOIN MovContabili D ON D.KMovCon = F.KMovConDoc
INNER JOIN MovContabili M ON M.KMovConT = D.KMovConT AND M.NumOrdine = 2048
WHERE F.FlContab = 1
UNION ALL
SELECT M.KMovCon, F.DataDocumento,
       (SELECT CAST(ROUND(SUM(R.ControvaloreNN) * 100) AS INTEGER) FROM FattureForRighe R WHERE R.KFattForT = F.KFattForT),
       CAST(ROUND((M.Dare + M.Avere) * 100) AS INTEGER), M.Dare <> 0
FROM FattureForTeste F
INNER JOIN MovContabili D ON D.KMovCon = F.KMovConDoc
INNER JOIN MovContabili M ON M.KMovConT = D.KMovConT AND M.NumOrdine = 2048
WHERE F.FlContab = 1;

-- The shares, in the rules' order (by centre within the period): each percentage of the rows'
-- amount rounded half away from zero to the cent.
CREATE TEMP TABLE DemoAnQuote AS
SELECT A.KMovCon, A.Riga, A.InDare,
       ROW_NUMBER() OVER (PARTITION BY A.KMovCon ORDER BY R.IdContoCCR) AS Ordine,
       COUNT(*) OVER (PARTITION BY A.KMovCon) AS Quote,
       R.IdContoCCR, R.IdVoceCR, R.Parametro, R.Percentuale,
       CASE WHEN A.Righe * CAST(ROUND(R.Percentuale * 100) AS INTEGER) >= 0
            THEN (A.Righe * CAST(ROUND(R.Percentuale * 100) AS INTEGER) + 5000) / 10000
            ELSE -((-A.Righe * CAST(ROUND(R.Percentuale * 100) AS INTEGER) + 5000) / 10000) END AS Centesimi
FROM DemoAnFatture A
INNER JOIN MovContabili M ON M.KMovCon = A.KMovCon
INNER JOIN RipContiCCR R ON R.IdConto = M.IdConto
INNER JOIN PeriodiRip P ON P.IdPeriodo = R.IdPeriodo AND P.DataInizio <= A.DataDoc AND P.DataFine >= A.DataDoc;
-- The shares of a row are read by the row: by key, or the remainder grows with the square of them.
CREATE INDEX DemoAnQuote_Riga ON DemoAnQuote (KMovCon, Ordine);
-- The last share takes the difference from the row's amount, unless the shares add up to nothing.
UPDATE DemoAnQuote SET Centesimi = Riga - (SELECT IFNULL(SUM(Q.Centesimi), 0) FROM DemoAnQuote Q
                                           WHERE Q.KMovCon = DemoAnQuote.KMovCon AND Q.Ordine < DemoAnQuote.Ordine)
WHERE Ordine = Quote AND (SELECT SUM(Q.Centesimi) FROM DemoAnQuote Q WHERE Q.KMovCon = DemoAnQuote.KMovCon) <> 0;
CREATE TEMP TABLE DemoAnTeste AS
SELECT KMovCon, 1000 + ROW_NUMBER() OVER (ORDER BY KMovCon) AS KMovComT FROM (SELECT DISTINCT KMovCon FROM DemoAnQuote);

INSERT INTO MovAnaliticaT (KMovComT, Esercizio, Protocollo, DataMovimento, DataDocumento, NumRegistro, NumDocumento,
                           Descrizione1, Descrizione2, Note, IdContoTp, IdConto, IdContropartitaTp, IdContropartita,
                           EsercizioComp, IdOperatore, KMovCon, Dare, Avere)
SELECT T.KMovComT, M.Esercizio, M.Protocollo, M.DataMovimento, M.DataDocumento, M.NumRegistro, M.NumDocumento,
       M.Descrizione1, M.Descrizione2, IFNULL(M.Note, ''), M.IdContoTp, M.IdConto, M.IdContropartitaTp, M.IdContropartita,
       M.EsercizioComp, M.IdOperatore, M.KMovCon, M.Dare, M.Avere
FROM DemoAnTeste T INNER JOIN MovContabili M ON M.KMovCon = T.KMovCon;
INSERT INTO MovAnaliticaR (KMovCom, KMovComT, NumOrdine, DataMovimento, DataCompetenza, IdContoTp, IdConto, Descrizione1,
                           Descrizione2, Note, IdContropartitaTp, IdContropartita, EsercizioComp, KMovCon, IdContoCCR,
                           IdVoceCR, IdCommessa, Parametro, Percentuale, Dare, Avere, DataInizioComp, DataFineComp,
                           FlRibaltamento, FlRipartizione)
SELECT 10000 + ROW_NUMBER() OVER (ORDER BY Q.KMovCon, Q.Ordine), T.KMovComT, Q.Ordine * 1024, M.DataMovimento,
       M.DataDocumento, M.IdContoTp, M.IdConto, M.Descrizione1, M.Descrizione2, IFNULL(M.Note, ''), M.IdContropartitaTp,
       M.IdContropartita, M.EsercizioComp, M.KMovCon, Q.IdContoCCR, Q.IdVoceCR, '', Q.Parametro, Q.Percentuale,
       CASE WHEN (Q.Centesimi >= 0) = (Q.InDare = 1) THEN abs(Q.Centesimi) / 100.0 ELSE 0 END,
       CASE WHEN (Q.Centesimi >= 0) = (Q.InDare = 1) THEN 0 ELSE abs(Q.Centesimi) / 100.0 END,
       M.DataInizioComp, M.DataFineComp, CASE WHEN C.FlTipo > 0 THEN 1 ELSE 0 END, C.FlTransitorio
FROM DemoAnQuote Q
INNER JOIN DemoAnTeste T ON T.KMovCon = Q.KMovCon
INNER JOIN MovContabili M ON M.KMovCon = Q.KMovCon
INNER JOIN ContiCCR C ON C.IdContoCCR = Q.IdContoCCR;
DROP TABLE DemoAnTeste;
DROP TABLE DemoAnQuote;
DROP TABLE DemoAnFatture;

-- The centres' balances: every analytic row of the demo, per centre, account, year and month.
DELETE FROM ContiCCRSaldi;
INSERT INTO ContiCCRSaldi (IdContoCCR, IdContoTp, IdConto, Esercizio, Mese, Dare, Avere)
SELECT IdContoCCR, IdContoTp, IdConto, EsercizioComp, CAST(strftime('%m', DataMovimento) AS INTEGER),
       SUM(CAST(ROUND(Dare * 100) AS INTEGER)) / 100.0, SUM(CAST(ROUND(Avere * 100) AS INTEGER)) / 100.0
FROM MovAnaliticaR GROUP BY IdContoCCR, IdContoTp, IdConto, EsercizioComp, CAST(strftime('%m', DataMovimento) AS INTEGER);

-- The tables' counters past the demo's keys.
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'MovAnaliticaT', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'MovAnaliticaT'), 0), IFNULL(MAX(KMovComT), 0))
FROM MovAnaliticaT;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'MovAnaliticaR', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'MovAnaliticaR'), 0), IFNULL(MAX(KMovCom), 0))
FROM MovAnaliticaR;
