-- The documents behind a bill or a payment, for the bill screens' document lists.
-- One row per bill or payment (TipoScadenza, EsercizioEP, ProtocolloEP) and document: the bill's
-- rows (FlEffetto 1) and the instalment rows stamped with its number lead to the instalments they
-- cover; each instalment's document row (its movement type's FlScadenza 1) gives the document's
-- DataDocumento, NumRegistro and NumDocumento, and its side the document's kind: a credit note (3)
-- stands on the side opposite to the item's invoices (credit for customers, debit for suppliers),
-- an invoice (1) otherwise. The view reads the open items alone, so it answers on every company.
CREATE VIEW vElencoDocumenti_EffPag AS
SELECT DISTINCT E.TipoScadenza, E.EsercizioEP, E.ProtocolloEP, D.DataDocumento, D.NumRegistro, D.NumDocumento,
       CASE WHEN (D.TipoScadenza = 2 AND IFNULL(D.Dare, 0) > IFNULL(D.Avere, 0))
              OR (D.TipoScadenza <> 2 AND IFNULL(D.Avere, 0) > IFNULL(D.Dare, 0)) THEN 3 ELSE 1 END AS FlTipoDocumento
FROM Scadenze E
INNER JOIN Scadenze D ON D.TipoScadenza = E.TipoScadenza AND D.Esercizio = E.Esercizio
                     AND D.Protocollo = E.Protocollo AND D.NumRata = E.NumRata
INNER JOIN TipiMovScadenze T ON T.IdTipoMovimento = D.IdTipoMovimento AND T.FlScadenza = 1
WHERE E.EsercizioEP <> 0 AND D.FlEffetto = 0;

-- The bank lists customer bills are presented with (TipoDistinta 1) and supplier payments are sent
-- with (2): year and number (ProtPartite's ProgrDistCli, ProgrDistFor), date, the presentation
-- account, whether printed and posted. A bill row names its list in Scadenze.KDistinta.
CREATE TABLE DistinteEffetti (
    KDistinta        INTEGER NOT NULL PRIMARY KEY,
    TipoDistinta     SMALLINT NOT NULL DEFAULT 1,
    Esercizio        INTEGER NOT NULL DEFAULT 0,
    Numero           INTEGER NOT NULL DEFAULT 0,
    DataDistinta     DATETIME,
    IdContoPres      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione      VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStampata       SMALLINT NOT NULL DEFAULT 0,
    FlContabilizzata SMALLINT NOT NULL DEFAULT 0,
    -- Supplier lists: 1 payment of invoices, 3 payment of advances, others without withholding.
    TipoDistintaPag  SMALLINT NOT NULL DEFAULT 0
);
