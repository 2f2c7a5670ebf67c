-- The fulfilment state of the purchasing documents as their lines' quantities give it, once the
-- requests, quotations, orders and fee notes are written (before their totals): a line is open while something is
-- left after what was fulfilled, closed (and cancelled, for orders and fee notes), partly fulfilled
-- once something was fulfilled, else fulfilled; its fulfilled values are the fulfilled share of its
-- values, the whole values once fulfilled. Lines in state 3 were closed by the document maintenance
-- and stay as they are. A head is 0 without lines that count, 3 when they all are, 2 when none is
-- open or partly fulfilled, else 1 when something was fulfilled (an order also counts its lines in
-- state 3); an order's lines that go into no other document follow its head: 2 with it, else 0.
-- The levy lines (CONAI 36 and 37, RAEE 40) follow the lines they were generated for.

-- Supplier orders.
UPDATE OrdiniForRighe
SET FlStato = CASE WHEN ROUND(QuantitaOrd - QuantitaSpe - QuantitaAnn - QuantitaSal, 3) > 0
                   THEN CASE WHEN ROUND(QuantitaSpe, 3) > 0 THEN 1 ELSE 0 END ELSE 2 END
WHERE FlStato IN (0, 1, 2) AND TipoRigo NOT IN (36, 37, 40)
  AND TipoRigo IN (SELECT TipoRigo FROM TipiRigoCfg WHERE FlTipoDocumento = 12 AND IdCausale = '' AND FlClasseRigo <> 2
                   AND (FlEsportaOrd = 1 OR FlEsportaBol = 1 OR FlEsportaFat = 1));
UPDATE OrdiniForRighe
SET ImportoSpedito = CASE WHEN FlStato = 2 THEN ImportoNN
                          ELSE ROUND(ImportoNN * (QuantitaSpe + QuantitaSal) / QuantitaOrd, 2) END,
    ControvSpedito = CASE WHEN FlStato = 2 THEN ControvaloreNN
                          ELSE ROUND(ControvaloreNN * (QuantitaSpe + QuantitaSal) / QuantitaOrd, 2) END,
    ImportoSpeditoL = CASE WHEN FlStato = 2 THEN ImportoLordo
                           ELSE ROUND(ImportoLordo * (QuantitaSpe + QuantitaSal) / QuantitaOrd, 2) END,
    ControvSpeditoL = CASE WHEN FlStato = 2 THEN ControvaloreL
                           ELSE ROUND(ControvaloreL * (QuantitaSpe + QuantitaSal) / QuantitaOrd, 2) END
WHERE FlStato IN (0, 1, 2) AND TipoRigo NOT IN (36, 37, 40)
  AND TipoRigo IN (SELECT TipoRigo FROM TipiRigoCfg WHERE FlTipoDocumento = 12 AND IdCausale = '' AND FlClasseRigo <> 2
                   AND (FlEsportaOrd = 1 OR FlEsportaBol = 1 OR FlEsportaFat = 1));
UPDATE OrdiniForTeste
SET FlStato = (SELECT CASE WHEN COUNT(*) = 0 THEN 0 WHEN SUM(R.FlStato IN (0, 1, 2)) = 0 THEN 3
                           WHEN SUM(R.FlStato IN (0, 1)) = 0 THEN 2 WHEN SUM(R.FlStato IN (1, 2, 3)) > 0 THEN 1 ELSE 0 END
               FROM OrdiniForRighe R
               INNER JOIN TipiRigoCfg C ON C.TipoRigo = R.TipoRigo AND C.FlTipoDocumento = 12 AND C.IdCausale = ''
               WHERE R.KOrdiniForT = OrdiniForTeste.KOrdiniForT AND R.TipoRigo NOT IN (36, 37, 40)
                 AND (C.FlEsportaOrd = 1 OR C.FlEsportaBol = 1 OR C.FlEsportaFat = 1) AND R.FlStato IN (0, 1, 2, 3));
UPDATE OrdiniForRighe
SET FlStato = CASE WHEN (SELECT T.FlStato FROM OrdiniForTeste T WHERE T.KOrdiniForT = OrdiniForRighe.KOrdiniForT) = 2
                   THEN 2 ELSE 0 END
WHERE TipoRigo NOT IN (36, 37, 40)
  AND TipoRigo IN (SELECT TipoRigo FROM TipiRigoCfg WHERE FlTipoDocumento = 12 AND IdCausale = '' AND FlEsportaOrd = 0
                   AND FlEsportaBol = 0 AND FlEsportaFat = 0);

-- Supplier quotations: only the lines that go into orders count, of whatever approval.
UPDATE OfferteForRighe
SET FlStato = CASE WHEN ROUND(QuantitaOrd - QuantitaSpe - QuantitaSal, 3) > 0
                   THEN CASE WHEN ROUND(QuantitaSpe, 3) > 0 THEN 1 ELSE 0 END ELSE 2 END
WHERE FlStato IN (0, 1, 2)
  AND TipoRigo IN (SELECT TipoRigo FROM TipiRigoCfg WHERE FlTipoDocumento = 14 AND IdCausale = '' AND FlClasseRigo <> 2
                   AND FlEsportaOrd = 1);
UPDATE OfferteForRighe
SET ImportoSpedito = CASE WHEN FlStato = 2 THEN ImportoNN
                          ELSE ROUND(ImportoNN * (QuantitaSpe + QuantitaSal) / QuantitaOrd, 2) END,
    ControvSpedito = CASE WHEN FlStato = 2 THEN ControvaloreNN
                          ELSE ROUND(ControvaloreNN * (QuantitaSpe + QuantitaSal) / QuantitaOrd, 2) END
WHERE FlStato IN (0, 1, 2)
  AND TipoRigo IN (SELECT TipoRigo FROM TipiRigoCfg WHERE FlTipoDocumento = 14 AND IdCausale = '' AND FlClasseRigo <> 2
                   AND FlEsportaOrd = 1);
UPDATE OfferteForTeste
SET FlStato = (SELECT CASE WHEN COUNT(*) = 0 THEN 0 WHEN SUM(R.FlStato IN (0, 1, 2)) = 0 THEN 3
                           WHEN SUM(R.FlStato IN (0, 1)) = 0 THEN 2 WHEN SUM(R.FlStato IN (1, 2)) > 0 THEN 1 ELSE 0 END
               FROM OfferteForRighe R
               INNER JOIN TipiRigoCfg C ON C.TipoRigo = R.TipoRigo AND C.FlTipoDocumento = 14 AND C.IdCausale = ''
               WHERE R.KOfferteForT = OfferteForTeste.KOfferteForT AND R.FlDefinito IN (0, 1, 2) AND C.FlEsportaOrd = 1
                 AND R.FlStato IN (0, 1, 2, 3));

-- Purchase requests: what was cancelled stays to order; every line but the descriptions counts.
UPDATE RDARighe
SET FlStato = CASE WHEN ROUND(QuantitaOrd - QuantitaSpe - QuantitaSal, 3) > 0
                   THEN CASE WHEN QuantitaSpe > 0 THEN 1 ELSE 0 END ELSE 2 END
WHERE FlStato IN (0, 1, 2)
  AND TipoRigo IN (SELECT TipoRigo FROM TipiRigoCfg WHERE FlTipoDocumento = 15 AND IdCausale = '' AND FlClasseRigo <> 2);
UPDATE RDATeste
SET FlStato = (SELECT CASE WHEN COUNT(*) = 0 THEN 0 WHEN SUM(R.FlStato IN (0, 1, 2)) = 0 THEN 3
                           WHEN SUM(R.FlStato IN (0, 1)) = 0 THEN 2 WHEN SUM(R.FlStato IN (1, 2)) > 0 THEN 1 ELSE 0 END
               FROM RDARighe R
               INNER JOIN TipiRigoCfg C ON C.TipoRigo = R.TipoRigo AND C.FlTipoDocumento = 15 AND C.IdCausale = ''
               WHERE R.KRDAT = RDATeste.KRDAT AND (C.FlClasseRigo <> 2 OR C.FlEsportaOrd = 1)
                 AND R.FlStato IN (0, 1, 2, 3));

-- Fee notes: their fulfilled value is the fulfilled quantity's share alone.
UPDATE PAParcelleRighe
SET FlStato = CASE WHEN ROUND(QuantitaOrd - QuantitaSpe - QuantitaAnn - QuantitaSal, 3) > 0
                   THEN CASE WHEN ROUND(QuantitaSpe, 3) > 0 THEN 1 ELSE 0 END ELSE 2 END
WHERE FlStato IN (0, 1, 2)
  AND TipoRigo IN (SELECT TipoRigo FROM TipiRigoCfg WHERE FlTipoDocumento = 101 AND IdCausale = '' AND FlClasseRigo <> 2);
UPDATE PAParcelleRighe
SET ImportoSpedito = CASE WHEN FlStato = 2 THEN ImportoNN ELSE ROUND(ImportoNN * QuantitaSpe / QuantitaOrd, 2) END,
    ControvSpedito = CASE WHEN FlStato = 2 THEN ControvaloreNN ELSE ROUND(ControvaloreNN * QuantitaSpe / QuantitaOrd, 2) END
WHERE FlStato IN (0, 1, 2)
  AND TipoRigo IN (SELECT TipoRigo FROM TipiRigoCfg WHERE FlTipoDocumento = 101 AND IdCausale = '' AND FlClasseRigo <> 2);
UPDATE PAParcelleTeste
SET FlStato = (SELECT CASE WHEN COUNT(*) = 0 THEN 0 WHEN SUM(R.FlStato IN (0, 1, 2)) = 0 THEN 3
                           WHEN SUM(R.FlStato IN (0, 1)) = 0 THEN 2 WHEN SUM(R.FlStato IN (1, 2)) > 0 THEN 1 ELSE 0 END
               FROM PAParcelleRighe R
               INNER JOIN TipiRigoCfg C ON C.TipoRigo = R.TipoRigo AND C.FlTipoDocumento = 101 AND C.IdCausale = ''
               WHERE R.KParcellaT = PAParcelleTeste.KParcellaT
                 AND (C.FlClasseRigo <> 2 OR C.FlEsportaBol = 1 OR C.FlEsportaFat = 1 OR C.FlEsportaPak = 1)
                 AND R.FlStato IN (0, 1, 2, 3));

-- The next quantity detail, history row, supplier order and order line take keys after these.
UPDATE Contatori SET Contatore = MAX(Contatore, (SELECT MAX(KDettQta) FROM DettQtaDoc)) WHERE Tabella = 'DettQtaDoc';
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'RDACronologia', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'RDACronologia'), 0),
                            IFNULL(MAX(KCronologia), 0)) FROM RDACronologia;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'OrdiniForTeste', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'OrdiniForTeste'), 0),
                             IFNULL(MAX(KOrdiniForT), 0)) FROM OrdiniForTeste;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'OrdiniForRighe', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'OrdiniForRighe'), 0),
                             IFNULL(MAX(KOrdiniForR), 0)) FROM OrdiniForRighe;
