-- Bills outside bill generation and an apportioned credit note, on open items of their own this
-- year (protocols 99001 to 99101, bills 200 to 202, row keys from 6000):
-- - a manual bill (origin 2) of 1,000 of customer 00000002, due in twenty days, entered before the
--   invoice it pays and then linked by two re-issue rows to the invoice's instalments of 600 and 400,
--   which carry it as exposure; invoice and bill regrouped under the invoice's code;
-- - an unpaid bill of customer 00000001 re-issued: the re-issue row points at the new bill, whose
--   outcome was positive, so that the collected amount of the re-issue is 500;
-- - a credit note of 450 of supplier 00000001 assigned to an invoice of three instalments of 300 and
--   apportioned in instalment order: 300 on the first (settled), 150 on the second.
-- Loaded after the open items (partite.sql): the counters are raised past these protocols.

-- A re-issue row ("RS", not a bill row) stands for a bill on the customer's instalment: it credits the
-- instalment and carries the bill as exposure until the outcome, as the rows below and those the
-- manual bills' assignment writes do.
UPDATE CfgMovScadenze SET FlDare = 0, FlAvere = 1, FlEsposizione = 1
WHERE IdTipoPagamento = 'RS' AND TipoPartita = 1 AND FlEffetto = 0;

-- A manual bill and the invoice it was linked to.
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      DataScadenza, DataDocumento, DataMovimento, NumDocumento, Descrizione1, Dare, Avere, Esposizione,
                      DareDiv, AvereDiv, EsposizioneDiv, EsercizioEP, ProtocolloEP, FlEffetto, FlOrigine, EsitoEffetto,
                      KEffetto, FlStato, FlEsposizione)
SELECT 6000, 1, A.Anno, 99001, 1, 'CL', '00000002', 'RB', A.Scadenza, A.Oggi, A.Oggi, 'M200', 'EFFETTO MANUALE', 1000, 0,
       0, 1000, 0, 0, A.Anno, 200, 0, 2, 2, A.Codice, 0, 1
FROM (SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AS Anno,
             datetime(date('now', 'localtime', '+20 days')) AS Scadenza,
             datetime(date('now', 'localtime', '-10 days')) AS Oggi,
             CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) * 100000 + 99002 AS Codice) A
UNION ALL
SELECT 6001, 1, A.Anno, 99001, 1, 'CL', '00000002', 'RB', A.Scadenza, A.Oggi, A.Oggi, 'M200', 'EFFETTO MANUALE', 0, 1000,
       1000, 0, 1000, 1000, A.Anno, 200, 1, 2, 2, A.Codice, 0, 1
FROM (SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AS Anno,
             datetime(date('now', 'localtime', '+20 days')) AS Scadenza,
             datetime(date('now', 'localtime', '-10 days')) AS Oggi,
             CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) * 100000 + 99002 AS Codice) A;
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      DataScadenza, DataDocumento, DataMovimento, NumDocumento, Descrizione1, Dare, Avere, Esposizione,
                      DareDiv, AvereDiv, EsposizioneDiv, EsercizioEP, ProtocolloEP, FlEffetto, FlOrigine, EsitoEffetto,
                      KEffetto, FlStato, FlEsposizione)
SELECT 6002 + R.N * 2 - 2, 1, A.Anno, 99002, R.N, 'CL', '00000002', 'RB', R.Scadenza, A.Oggi, A.Oggi, '9902', '',
       R.Importo, 0, 0, R.Importo, 0, 0, 0, 0, 0, 0, 0, A.Codice, 0, 1
FROM (SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AS Anno,
             datetime(date('now', 'localtime', '-2 days')) AS Oggi,
             CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) * 100000 + 99002 AS Codice) A
CROSS JOIN (SELECT 1 AS N, 600 AS Importo, datetime(date('now', 'localtime', '+28 days')) AS Scadenza
            UNION ALL SELECT 2, 400, datetime(date('now', 'localtime', '+58 days'))) R
UNION ALL
SELECT 6003 + R.N * 2 - 2, 1, A.Anno, 99002, R.N, 'CL', '00000002', 'RS', A.Scadenza, A.Oggi, A.Oggi, '9902',
       'EFFETTO MANUALE', 0, R.Importo, R.Importo, 0, R.Importo, R.Importo, A.Anno, 200, 0, 2, 0, A.Codice, 0, 1
FROM (SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AS Anno,
             datetime(date('now', 'localtime', '+20 days')) AS Scadenza,
             datetime(date('now', 'localtime', '-2 days')) AS Oggi,
             CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) * 100000 + 99002 AS Codice) A
CROSS JOIN (SELECT 1 AS N, 600 AS Importo UNION ALL SELECT 2, 400) R;

-- A bill re-issued: the instalment closed by its re-issue row; the new bill collected.
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      DataScadenza, DataDocumento, DataMovimento, NumDocumento, Descrizione1, Dare, Avere, Esposizione,
                      DareDiv, AvereDiv, EsposizioneDiv, EsercizioEP, ProtocolloEP, FlEffetto, FlOrigine, EsitoEffetto,
                      DataEsito, FlStato, FlEsposizione)
SELECT 6010 + R.N, 1, A.Anno, R.Protocollo, 1, 'CL', '00000001', R.Movimento, R.Scadenza, A.Documento, R.Movimento2,
       R.Numero, R.Descrizione, R.Dare, R.Avere, 0, R.Dare, R.Avere, 0,
       CASE WHEN R.Effetto = 0 THEN 0 ELSE A.Anno END, R.Effetto, R.Bill, R.Origine, R.Esito,
       R.DataEsito, 1, 0
FROM (SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AS Anno,
             datetime(date('now', 'localtime', '-75 days')) AS Documento) A
CROSS JOIN (
    -- The invoice's instalment, the unpaid bill's row and the re-issue row on it.
    SELECT 0 AS N, 99003 AS Protocollo, 'RB' AS Movimento, datetime(date('now', 'localtime', '-45 days')) AS Scadenza,
           datetime(date('now', 'localtime', '-75 days')) AS Movimento2, '9903' AS Numero, '' AS Descrizione,
           500 AS Dare, 0 AS Avere, 0 AS Effetto, 0 AS Bill, 0 AS Origine, 0 AS Esito, NULL AS DataEsito
    UNION ALL SELECT 1, 99003, 'RB', datetime(date('now', 'localtime', '-45 days')),
           datetime(date('now', 'localtime', '-60 days')), '9903', 'EFFETTO INSOLUTO', 0, 0, 201, 1, 0, 3,
           datetime(date('now', 'localtime', '-40 days'))
    UNION ALL SELECT 2, 99003, 'RS', datetime(date('now', 'localtime', '-15 days')),
           datetime(date('now', 'localtime', '-40 days')), '9903', 'RIEMISSIONE', 0, 500, 202, 0, 0, 0, NULL
    -- The new bill on an item of its own: the customer's row and the bill row, settled by its outcome.
    UNION ALL SELECT 3, 99004, 'RB', datetime(date('now', 'localtime', '-15 days')),
           datetime(date('now', 'localtime', '-40 days')), 'R202', 'RIEMISSIONE', 500, 0, 202, 0, 0, 0, NULL
    UNION ALL SELECT 4, 99004, 'RB', datetime(date('now', 'localtime', '-15 days')),
           datetime(date('now', 'localtime', '-40 days')), 'R202', 'RIEMISSIONE', 0, 500, 202, 1, 0, 1,
           datetime(date('now', 'localtime', '-14 days'))) R;

-- A supplier's credit note apportioned over the first two of three instalments.
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      DataScadenza, DataDocumento, DataMovimento, NumDocumento, Dare, Avere, Esposizione, DareDiv,
                      AvereDiv, EsposizioneDiv, FlLibero01, FlStato, FlEsposizione)
SELECT 6020 + R.N, 2, A.Anno, 99101, R.Rata, 'FO', '00000001', R.Movimento, R.Scadenza, R.Documento, R.Documento,
       R.Numero, R.Dare, R.Avere, 0, R.Dare, R.Avere, 0, R.Quota, R.Stato, 0
FROM (SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AS Anno) A
CROSS JOIN (
    SELECT 0 AS N, 1 AS Rata, 'BB' AS Movimento, datetime(date('now', 'localtime', '+10 days')) AS Scadenza,
           datetime(date('now', 'localtime', '-20 days')) AS Documento, 'F99' AS Numero, 0 AS Dare, 300 AS Avere,
           0 AS Quota, 1 AS Stato
    UNION ALL SELECT 1, 2, 'BB', datetime(date('now', 'localtime', '+40 days')),
           datetime(date('now', 'localtime', '-20 days')), 'F99', 0, 300, 0, 0
    UNION ALL SELECT 2, 3, 'BB', datetime(date('now', 'localtime', '+70 days')),
           datetime(date('now', 'localtime', '-20 days')), 'F99', 0, 300, 0, 0
    UNION ALL SELECT 3, 1, 'NC', datetime(date('now', 'localtime', '-5 days')),
           datetime(date('now', 'localtime', '-5 days')), 'NC7', 300, 0, 1, 1
    UNION ALL SELECT 4, 2, 'NC', datetime(date('now', 'localtime', '-5 days')),
           datetime(date('now', 'localtime', '-5 days')), 'NC7', 150, 0, 1, 0) R;

-- The counters past the new protocols and bills.
UPDATE ProtPartite SET
    ProgrClienti = MAX(ProgrClienti, IFNULL((SELECT MAX(Protocollo) FROM Scadenze S WHERE S.TipoScadenza = 1
                                             AND S.Esercizio = ProtPartite.Esercizio), 0)),
    ProgrFornitori = MAX(ProgrFornitori, IFNULL((SELECT MAX(Protocollo) FROM Scadenze S WHERE S.TipoScadenza = 2
                                                 AND S.Esercizio = ProtPartite.Esercizio), 0)),
    ProgrEffettoCli = MAX(ProgrEffettoCli, IFNULL((SELECT MAX(ProtocolloEP) FROM Scadenze S WHERE S.TipoScadenza = 1
                                                   AND S.EsercizioEP = ProtPartite.Esercizio), 0));
-- The two customers' balances as the analysis adds them up, with these rows.
UPDATE SaldiCliFor SET
    Scoperto = IFNULL((SELECT SUM(IFNULL(S.Dare, 0) - IFNULL(S.Avere, 0) + IFNULL(S.Esposizione, 0)) FROM Scadenze S
                       WHERE S.IdContoTp = SaldiCliFor.IdContoTp AND S.IdConto = SaldiCliFor.IdConto
                         AND S.FlStato = 0 AND S.TipoScadenza = 1), 0),
    Scaduto = IFNULL((SELECT SUM(IFNULL(S.Dare, 0) - IFNULL(S.Avere, 0)) FROM Scadenze S
                      WHERE S.IdContoTp = SaldiCliFor.IdContoTp AND S.IdConto = SaldiCliFor.IdConto
                        AND S.FlStato = 0 AND S.TipoScadenza = 1 AND S.DataScadenza < datetime(date('now', 'localtime'))), 0)
WHERE IdContoTp = 'CL' AND IdConto IN ('00000001', '00000002');

-- The next instalment row a client appends takes a key past every row of the demo.
INSERT OR REPLACE INTO Contatori (Tabella, Contatore) SELECT 'Scadenze', IFNULL(MAX(KScadenze), 0) FROM Scadenze;
