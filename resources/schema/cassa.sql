-- What the cash-basis amounts read on the embedded company in place of the server's objects.

-- The journal row's document kind (0: not from a document), by which the re-issues of a posted
-- document's instalments are told from those of opening balances.
ALTER TABLE MovContabili ADD COLUMN FlTipoDocumento SMALLINT NOT NULL DEFAULT 0;

-- The document data of each open item (TipoScadenza, Esercizio, Protocollo): DataDocumento and
-- NumDocumento of its first row, the one its document opened it with.
CREATE VIEW vSaldiPartite AS
SELECT S.TipoScadenza, S.Esercizio, S.Protocollo, S.DataDocumento, S.NumDocumento
FROM (SELECT MIN(KScadenze) AS KPrima FROM Scadenze GROUP BY TipoScadenza, Esercizio, Protocollo) P
INNER JOIN Scadenze S ON S.KScadenze = P.KPrima;

-- The collection (or payment) date of each open-item row, for the server's function
-- fnScadenze_DataIncasso: a collection or payment movement (FlScadenza 4) on its DataMovimento,
-- a bill with a positive outcome on its DataEsito, an apportioned share (FlLibero01 1 of a kind
-- with FlScadenza 3) on its DataMovimento; NULL for any other row. The statements keep the rows
-- up to their date with "WHERE DataIncasso <= date", as the function does with its argument.
-- Columns: KScadenze, DataIncasso.
CREATE VIEW vScadenzeDataIncasso AS
SELECT S.KScadenze,
       CASE WHEN T.FlScadenza = 4 THEN S.DataMovimento
            WHEN S.FlEffetto = 1 AND S.EsitoEffetto = 1 THEN S.DataEsito
            WHEN S.FlLibero01 = 1 AND T.FlScadenza = 3 THEN S.DataMovimento
       END AS DataIncasso
FROM Scadenze S
INNER JOIN TipiMovScadenze T ON T.IdTipoMovimento = S.IdTipoMovimento;
