-- The payments agent Rizzi collected on device D01 and the collections import has not taken yet,
-- with the documents and the instalment they were collected on: a delivery note paid on delivery
-- (its 0.30 short written off), this week's invoice paid on account and an open instalment of
-- 245.50 paid 245.00, both with one cheque; and what the import must refuse: an invoice already
-- posted, a credit note already assigned to an invoice, a payment the agent tied to no document.
-- The write-offs stay within one euro; the collections post under the agent's causal "INC" on his
-- cash account. Loaded after the sales force and before the documents' totals, which it relies on.

UPDATE Configurazioni SET Opzioni = replace(Opzioni, 'MaxAbbuono=0,5', 'MaxAbbuono=1')
WHERE Modulo = 'SFVB' AND NumConfig = '01';

-- The documents, three days old: the delivery note and the three invoices of the agent's round.
CREATE TEMP TABLE DataIncassiFvDemo AS SELECT datetime(date('now', 'localtime', '-3 days')) AS D;

INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, DataPagamento, IdClienteTp, IdCliente,
                           IdPagamento, IdDivisa, Cambio, IdAgente1)
SELECT 988501, 'DT', CAST(strftime('%Y', D) AS INTEGER), 1, 8851, D, D, 'CL', '00000001', 'RD', 'EUR', 1, 'A01'
FROM DataIncassiFvDemo;
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, KBolleCliR, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo,
                           ImportoNetto, ImportoLordo, ImportoNN, ControvaloreNN, IdIva, IdUm, FattConvProd, IdMagazzino)
VALUES (988501, 1, 988521, 1, 'SEN-PIR', 'Sensore di presenza a infrarossi', 2, 31.2, 62.4, 62.4, 62.4, 62.4, '22', 'PZ',
        1, 61);

-- The open invoice paid on account, the one the head office has already posted, and a credit note
-- already assigned to the open invoice.
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, DataPagamento, IdClienteTp, IdCliente,
                             IdPagamento, IdDivisa, Cambio, FlContab, IdAgente1, KFatturaRif)
SELECT 988511 + N, C, CAST(strftime('%Y', D) AS INTEGER), 1, 8851 + N, D, D, 'CL', Cliente, 'RD', 'EUR', 1, Contab, 'A01',
       Rif
FROM DataIncassiFvDemo,
     (SELECT 0 AS N, 'FV' AS C, '00000003' AS Cliente, 0 AS Contab, 0 AS Rif
      UNION ALL SELECT 1, 'FV', '00000001', 1, 0
      UNION ALL SELECT 2, 'NC', '00000003', 0, 988511);
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo,
                             ImportoNetto, ImportoLordo, ImportoNN, ControvaloreNN, IdIva, IdUm, FattConvProd, IdMagazzino)
VALUES
(988511, 1, 988531, 1, 'LED-STR5', 'Striscia LED 5 m luce calda', 4, 24.9, 99.6, 99.6, 99.6, 99.6, '22', 'PZ', 1, 61),
(988512, 1, 988532, 1, 'PRE-SCH', 'Presa schuko da incasso', 6, 6.8, 40.8, 40.8, 40.8, 40.8, '22', 'PZ', 1, 61),
(988513, 1, 988533, 1, 'LED-STR5', 'Striscia LED 5 m luce calda - reso', 1, 24.9, 24.9, 24.9, 24.9, 24.9, '22', 'PZ', 1,
 61);
DROP TABLE DataIncassiFvDemo;

-- The instalment of this year's invoice 9103 to Mariani Costruzioni, due at the end of the month.
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      DataScadenza, Dare, Avere, DareDiv, AvereDiv, IdDivisa, Cambio, NumDocumento, DataDocumento,
                      DataMovimento, IdAgente1, IdPagamento)
SELECT 988601, 1, CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 9103, 1, 'CL', '00000003', 'RB',
       date('now', 'localtime', 'start of month', '+1 month', '-1 day') || ' 00:00:00', 245.5, 0, 245.5, 0, 'EUR', 1,
       '9103', date('now', 'localtime', 'start of year') || ' 00:00:00',
       date('now', 'localtime', 'start of year') || ' 00:00:00', 'A01', 'RB';

-- What the device staged: the payment documents (cash, or the cheque with its number) and the
-- payments, collected today. The delivery note of 76.13 is paid 75.83.
INSERT INTO FVTMPIncassiDoc (IdDispositivo, KIncassoDoc, IdConto, NumDocIncasso, DataIncasso, ImportoAssegno, Note) VALUES
    ('D01', 988501, '00000001', '', date('now', 'localtime') || ' 00:00:00', 0, 'Pagato alla consegna'),
    ('D01', 988502, '00000003', 'ASS 77120', date('now', 'localtime') || ' 00:00:00', 345, 'Assegno BCC Veronese'),
    ('D01', 988503, '00000001', '', date('now', 'localtime') || ' 00:00:00', 0, ''),
    ('D01', 988504, '00000003', '', date('now', 'localtime') || ' 00:00:00', 0, ''),
    ('D01', 988505, '00000001', '', date('now', 'localtime') || ' 00:00:00', 0, 'Acconto senza documento');
INSERT INTO FVTMPIncassi (IdDispositivo, KIncasso, KIncassoDoc, FlTipoOrigine, KRigo, DataDocumento, DataScadenza,
                          ImportoIncasso, IdTipoMovimento)
SELECT 'D01', 988500 + N, Doc, Origine, Rigo, datetime(date('now', 'localtime', '-3 days')), NULL, Importo, Tipo
FROM (SELECT 1 AS N, 988501 AS Doc, 2 AS Origine, 988501 AS Rigo, 75.83 AS Importo, 'AC' AS Tipo
      UNION ALL SELECT 2, 988502, 1, 988511, 100, 'AC'
      UNION ALL SELECT 3, 988502, 0, 988601, 245, 'AC'
      UNION ALL SELECT 4, 988503, 1, 988512, 49.78, 'AC'
      UNION ALL SELECT 5, 988504, 1, 988513, 30.38, 'NC'
      UNION ALL SELECT 6, 988505, 0, 0, 15, 'AC');
