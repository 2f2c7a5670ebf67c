-- The documents behind a bill or a payment, for the bill screens' document lists.
-- One row per bill or payment (TipoScadenza, EsercizioEP, ProtocolloEP) and document: the bill's
-- rows (FlEffetto 1) and the instalment rows stamped with its number lead to the instalments they
-- cover; each instalment's document row (its movement type's FlScadenza 1) gives the document's
-- DataDocumento, NumRegistro and NumDocumento, and the journal row behind it (KMovCon) its
-- FlTipoDocumento (0 when the document was not posted).
CREATE VIEW vElencoDocumenti_EffPag AS
SELECT DISTINCT E.TipoScadenza, E.EsercizioEP, E.ProtocolloEP, D.DataDocumento, D.NumRegistro, D.NumDocumento,
       IFNULL(M.FlTipoDocumento, 0) AS FlTipoDocumento
FROM Scadenze E
INNER JOIN Scadenze D ON D.TipoScadenza = E.TipoScadenza AND D.Esercizio = E.Esercizio
                     AND D.Protocollo = E.Protocollo AND D.NumRata = E.NumRata
INNER JOIN TipiMovScadenze T ON T.IdTipoMovimento = D.IdTipoMovimento AND T.FlScadenza = 1
LEFT OUTER JOIN MovContabili M ON M.KMovCon = D.KMovCon AND D.KMovCon <> 0
WHERE E.EsercizioEP <> 0 AND D.FlEffetto = 0;
