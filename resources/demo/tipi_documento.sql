-- The document types of the demo company, as accounting and as invoicing see them.
CREATE VIEW vTipiDocumentoContab AS
SELECT 1 AS FlTipoDocumento, 'Fattura vendita' AS DsTipoDocumento, 1 AS FlFattura, 0 AS FlNotaCredito,
       1 AS FlSegno, 0 AS FlDifferita, 0 AS FlSplitPay, 0 AS FlStorno, 0 AS FlTrasformaIva
UNION ALL SELECT 3, 'Nota di credito vendita', 0, 1, -1, 0, 0, 0, 0
UNION ALL SELECT 7, 'Corrispettivi', 0, 0, 1, 0, 0, 0, 0
UNION ALL SELECT 11, 'Fattura acquisto', 1, 0, 1, 0, 0, 0, 0
UNION ALL SELECT 12, 'Nota di credito acquisto', 0, 1, -1, 0, 0, 0, 0
UNION ALL SELECT 13, 'Autofattura', 1, 0, 1, 0, 0, 0, 1
UNION ALL SELECT 101, 'Parcella', 1, 0, 1, 0, 0, 0, 0;

CREATE VIEW vTipiDocumentoFatture AS
SELECT 1 AS FlTipoDocumento, 'Fattura vendita' AS DsTipoDocumento, 1 AS FlFattura, 0 AS FlNotaCredito,
       0 AS FlNotaDebito, 1 AS FlSegno, 0 AS FlDifferita
UNION ALL SELECT 3, 'Nota di credito vendita', 0, 1, 0, -1, 0
UNION ALL SELECT 101, 'Parcella', 1, 0, 0, 1, 0;
