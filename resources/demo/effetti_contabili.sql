-- The journal entries of the demo's bills 101 and 102 (effetti.sql), as posting them at generation
-- writes them: bills are posted when generated and without a transit account, so each entry
-- credits the customer for the bill, on the bills causal with its open item, against the bills
-- portfolio of the movement type, which is debited. Each entry is numbered after its year's last
-- and moves the balances; the bill rows take their entry's customer row with its descriptions, as
-- the generation copies them. The settled bill's outcome writes no entry: without a transit or
-- presentation account the outcome has no account to post on.
-- Journal keys 53000-53099. Read after the journal (movimenti_contabili.sql).

-- Each bill as the generation reads it: its customer and due date, its total, and its first
-- instalment row's open item, exchange rate, agents, code and document.
CREATE TEMP TABLE DemoEffCont AS
SELECT B.ProtocolloEP AS Numero, 53000 + B.ProtocolloEP - 100 AS KTesta,
       53000 + (B.ProtocolloEP - 100) * 10 AS KRighe, B.DataMovimento AS Data,
       CAST(strftime('%Y', B.DataMovimento) AS INTEGER) AS Anno, CAST(strftime('%m', B.DataMovimento) AS INTEGER) AS Mese,
       S.IdContoTp, S.IdConto, S.IdDivisa, S.Cambio, S.DataScadenza, S.Esercizio AS EsercizioPart,
       S.Protocollo AS ProtocolloPart, IFNULL(S.IdAgente1, '') AS IdAgente1, IFNULL(S.IdAgente2, '') AS IdAgente2,
       S.KEffetto, S.NumRegistro, S.NumDocumento, S.DataDocumento, T.IdContoEffetti,
       (SELECT SUM(R.Dare - R.Avere) FROM Scadenze R WHERE R.EsercizioEP = B.EsercizioEP AND R.ProtocolloEP = B.ProtocolloEP
          AND R.FlEffetto = 0 AND R.KScadenze BETWEEN 5000 AND 5999) AS Importo,
       (SELECT SUM(R.DareDiv - R.AvereDiv) FROM Scadenze R WHERE R.EsercizioEP = B.EsercizioEP
          AND R.ProtocolloEP = B.ProtocolloEP AND R.FlEffetto = 0 AND R.KScadenze BETWEEN 5000 AND 5999) AS ImportoDiv,
       0 AS Protocollo
FROM Scadenze B
INNER JOIN Scadenze S ON S.KScadenze = (SELECT R.KScadenze FROM Scadenze R WHERE R.EsercizioEP = B.EsercizioEP
                                          AND R.ProtocolloEP = B.ProtocolloEP AND R.FlEffetto = 0
                                          AND R.KScadenze BETWEEN 5000 AND 5999
                                        ORDER BY R.Esercizio, R.Protocollo, R.NumRata LIMIT 1)
INNER JOIN TipiMovScadenze T ON T.IdTipoMovimento = S.IdTipoMovimento
WHERE B.FlEffetto = 1 AND B.ProtocolloEP IN (101, 102) AND B.KScadenze BETWEEN 5000 AND 5999
  AND B.KScadenze = (SELECT MIN(R.KScadenze) FROM Scadenze R WHERE R.EsercizioEP = B.EsercizioEP
                       AND R.ProtocolloEP = B.ProtocolloEP AND R.FlEffetto = 1);
-- The journal numbers after each year's last, by date.
UPDATE DemoEffCont SET Protocollo = (SELECT Progressivo FROM ProtContabili P WHERE P.Esercizio = DemoEffCont.Anno) +
    (SELECT COUNT(*) FROM DemoEffCont E WHERE E.Anno = DemoEffCont.Anno AND (E.Data < DemoEffCont.Data
                                                                             OR (E.Data = DemoEffCont.Data AND E.Numero <= DemoEffCont.Numero)));
UPDATE ProtContabili SET Progressivo = (SELECT MAX(E.Protocollo) FROM DemoEffCont E WHERE E.Anno = ProtContabili.Esercizio)
WHERE Esercizio IN (SELECT Anno FROM DemoEffCont);

INSERT INTO MovContabiliT (KMovConT, Esercizio, Protocollo, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza,
                           IdCausale, NumRegistro, NumDocumento, DataDocumento, IdOperatore)
SELECT KTesta, Anno, Protocollo, Data, Data, Anno, Mese, 'EFF', NumRegistro, NumDocumento, DataDocumento, 1
FROM DemoEffCont;
-- The customer's row on the causal's side (credit), then the bills portfolio's on the other.
INSERT INTO MovContabili (KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, DataMovimento, IdCausale, Descrizione1,
                          Descrizione2, IdContoTp, IdConto, IdContropartitaTp, IdContropartita, Dare, Avere, DareDivisa,
                          AvereDivisa, IdDivisa, Cambio, DataValuta, EsercizioComp, NumRegistro, NumDocumento,
                          DataDocumento, IdOperatore, IdAgente1, IdAgente2, FlTipoPartita, EsercizioPart, ProtocolloPart,
                          KEffetto, FlMovSospeso, FlSaldoConto)
SELECT E.KRighe + N.N, E.KTesta, E.Anno, E.Protocollo, N.N * 1024, E.Data, 'EFF', C.DsCausale,
       'EFFETTI ' || substr(trim(E.NumDocumento), -10),
       CASE N.N WHEN 1 THEN E.IdContoTp ELSE 'SC' END, CASE N.N WHEN 1 THEN E.IdConto ELSE E.IdContoEffetti END,
       CASE N.N WHEN 1 THEN 'SC' ELSE E.IdContoTp END, CASE N.N WHEN 1 THEN E.IdContoEffetti ELSE E.IdConto END,
       CASE N.N WHEN 2 THEN E.Importo ELSE 0 END, CASE N.N WHEN 1 THEN E.Importo ELSE 0 END,
       CASE N.N WHEN 2 THEN E.ImportoDiv ELSE 0 END, CASE N.N WHEN 1 THEN E.ImportoDiv ELSE 0 END,
       E.IdDivisa, E.Cambio, E.DataScadenza, E.Anno, E.NumRegistro, E.NumDocumento, E.DataDocumento, 1,
       CASE N.N WHEN 1 THEN E.IdAgente1 ELSE '' END, CASE N.N WHEN 1 THEN E.IdAgente2 ELSE '' END,
       CASE N.N WHEN 1 THEN C.FlPartite ELSE 0 END, CASE N.N WHEN 1 THEN E.EsercizioPart ELSE 0 END,
       CASE N.N WHEN 1 THEN E.ProtocolloPart ELSE 0 END, CASE N.N WHEN 1 THEN E.KEffetto ELSE 0 END,
       IFNULL(C.FlMovSospeso, 0), 1
FROM DemoEffCont E
CROSS JOIN (SELECT 1 AS N UNION ALL SELECT 2) N
INNER JOIN CausaliContab C ON C.IdCausale = 'EFF';
INSERT INTO ContiSaldi (IdContoTp, IdConto, Esercizio, DareCorrente, AvereCorrente, SaldoCorrente)
SELECT IdContoTp, IdConto, EsercizioComp, SUM(Dare), SUM(Avere), SUM(Dare) - SUM(Avere) FROM MovContabili
WHERE KMovConT IN (SELECT KTesta FROM DemoEffCont)
GROUP BY IdContoTp, IdConto, EsercizioComp
ON CONFLICT (IdContoTp, IdConto, Esercizio) DO UPDATE SET
    DareCorrente = DareCorrente + excluded.DareCorrente, AvereCorrente = AvereCorrente + excluded.AvereCorrente,
    SaldoCorrente = SaldoCorrente + excluded.SaldoCorrente;

-- A bill over more than one instalment gathers its open item's journal rows under the item's code.
UPDATE MovContabili SET KEffetto = (SELECT E.EsercizioPart * 100000 + E.ProtocolloPart FROM DemoEffCont E
                                    WHERE E.EsercizioPart = MovContabili.EsercizioPart
                                      AND E.ProtocolloPart = MovContabili.ProtocolloPart)
WHERE FlTipoPartita = 1 AND EXISTS (SELECT 1 FROM DemoEffCont E WHERE E.EsercizioPart = MovContabili.EsercizioPart
                                      AND E.ProtocolloPart = MovContabili.ProtocolloPart
                                      AND (SELECT COUNT(*) FROM Scadenze R WHERE R.ProtocolloEP = E.Numero AND R.FlEffetto = 1
                                             AND R.KScadenze BETWEEN 5000 AND 5999) > 1);

-- The bill rows: their entry's customer row, its descriptions and value date.
UPDATE Scadenze SET KMovCon = M.KMovCon, Descrizione1 = M.Descrizione1, Descrizione2 = M.Descrizione2, Note = M.Note,
    DataValuta = M.DataValuta
FROM DemoEffCont E INNER JOIN MovContabili M ON M.KMovConT = E.KTesta AND M.NumOrdine = 1024
WHERE Scadenze.FlEffetto = 1 AND Scadenze.ProtocolloEP = E.Numero AND Scadenze.KScadenze BETWEEN 5000 AND 5999;
DROP TABLE DemoEffCont;

INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'MovContabiliT', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'MovContabiliT'), 0), MAX(KMovConT)) FROM MovContabiliT;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'MovContabili', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'MovContabili'), 0), MAX(KMovCon)) FROM MovContabili;
