-- The fulfilment state of the sales documents: the row kinds later documents take, the states of
-- the order rows and heads as their quantities give them, the cancellations of the cancelled order
-- rows, and two calls of today that link an order's progress and an invoice with eco-tax and
-- contribution rows.

-- Goods, gifts, provisional goods and expenses of an order go to delivery notes and invoices; those
-- of an offer also to orders; a delivery note's goods count for its own state. Descriptions and the
-- generated rows (eco-tax, contribution, document expenses) go nowhere: they follow the head.
UPDATE TipiRigoCfg SET FlEsportaBol = 1, FlEsportaFat = 1
WHERE FlTipoDocumento = 2 AND IdCausale = '' AND TipoRigo IN (1, 3, 4, 5, 6);
UPDATE TipiRigoCfg SET FlEsportaOrd = 1, FlEsportaBol = 1, FlEsportaFat = 1
WHERE FlTipoDocumento = 4 AND IdCausale = '' AND TipoRigo IN (1, 3, 4, 5, 6);
UPDATE TipiRigoCfg SET FlEsportaBol = 1
WHERE FlTipoDocumento = 0 AND IdCausale = '' AND TipoRigo IN (1, 4, 5, 6);

-- An order row is open while something is left after shipped, cancelled and balanced quantities,
-- partly fulfilled only once something is shipped (a row balanced in part and not shipped is open).
UPDATE OrdiniCliRighe
SET FlStato = CASE WHEN ROUND(QuantitaOrd - QuantitaSpe - QuantitaAnn - QuantitaSal, 3) > 0
                   THEN CASE WHEN QuantitaSpe > 0 THEN 1 ELSE 0 END ELSE 2 END
WHERE FlStato IN (0, 1, 2)
  AND TipoRigo IN (SELECT TipoRigo FROM TipiRigoCfg WHERE FlTipoDocumento = 2 AND IdCausale = '' AND FlClasseRigo <> 2
                   AND (FlEsportaOrd = 1 OR FlEsportaBol = 1 OR FlEsportaFat = 1 OR FlEsportaPak = 1));
-- The rows of the first installation job's order (1 of the "Commesse impianti") are worth their
-- quantity at their price, and have fulfilled the share shipped and balanced (all once done).
UPDATE OrdiniCliRighe
SET ImportoNetto = QuantitaOrd * Prezzo, ImportoNN = QuantitaOrd * Prezzo, ImportoLordo = QuantitaOrd * Prezzo,
    ControvaloreNN = QuantitaOrd * Prezzo, ControValoreL = QuantitaOrd * Prezzo
WHERE KOrdiniCliR IN (950201, 950202, 950203);
UPDATE OrdiniCliRighe
SET ImportoSpedito = CASE WHEN FlStato = 2 THEN ImportoNN ELSE ROUND(ImportoNN * (QuantitaSpe + QuantitaSal) / QuantitaOrd, 2) END,
    ControvSpedito = CASE WHEN FlStato = 2 THEN ControvaloreNN
                          ELSE ROUND(ControvaloreNN * (QuantitaSpe + QuantitaSal) / QuantitaOrd, 2) END,
    ImportoSpeditoL = CASE WHEN FlStato = 2 THEN ImportoLordo
                           ELSE ROUND(ImportoLordo * (QuantitaSpe + QuantitaSal) / QuantitaOrd, 2) END,
    ControvSpeditoL = CASE WHEN FlStato = 2 THEN ControValoreL
                           ELSE ROUND(ControValoreL * (QuantitaSpe + QuantitaSal) / QuantitaOrd, 2) END
WHERE KOrdiniCliR IN (950201, 950202, 950203);
-- Offer rows closed with less than offered were closed for the rest.
UPDATE OfferteCliRighe SET QuantitaSal = QuantitaOrd - QuantitaSpe
WHERE FlStato = 2 AND ROUND(QuantitaOrd - QuantitaSpe - QuantitaSal, 3) > 0;

-- The head of an order from its rows' states: only cancelled rows 3, every row done 2, something
-- done 1 (a cancelled row counts as done), else 0.
UPDATE OrdiniCliTeste
SET FlStato = (SELECT CASE WHEN COUNT(*) = 0 THEN 0
                           WHEN SUM(R.FlStato IN (0, 1, 2)) = 0 THEN 3
                           WHEN SUM(R.FlStato IN (0, 1)) = 0 THEN 2
                           WHEN SUM(R.FlStato IN (1, 2, 3)) > 0 THEN 1 ELSE 0 END
               FROM OrdiniCliRighe R
               INNER JOIN TipiRigoCfg C ON C.TipoRigo = R.TipoRigo AND C.FlTipoDocumento = 2 AND C.IdCausale = ''
               WHERE R.KOrdiniCliT = OrdiniCliTeste.KOrdiniCliT AND R.FlStato BETWEEN 0 AND 3
                 AND (C.FlEsportaOrd = 1 OR C.FlEsportaBol = 1 OR C.FlEsportaFat = 1 OR C.FlEsportaPak = 1));

-- Each cancelled quantity of an order row has its cancellation, ten days after the order at most
-- today.
INSERT INTO AnnullamentiOrdini (KAnnullamento, FlTipoDocumento, KOrdineR, DataAnnullamento, QuantitaAnn, Note)
SELECT 983000 + ROW_NUMBER() OVER (ORDER BY R.KOrdiniCliR), 2, R.KOrdiniCliR,
       MIN(datetime(T.DataDocumento, '+10 days'), datetime(date('now', 'localtime'))), R.QuantitaAnn,
       'Annullato su richiesta del cliente'
FROM OrdiniCliRighe R
INNER JOIN OrdiniCliTeste T ON T.KOrdiniCliT = R.KOrdiniCliT
WHERE R.QuantitaAnn > 0;

-- Two calls of today with the customer 00000001, the newest movements: the progress of its orders
-- (one open, two partly shipped, one done, one cancelled) and its invoice 389 of 2024, whose rows
-- carry eco-tax and contribution rows, grouped by material.
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataUltMod, OraIns, IdContoTp, IdConto, IdDestinazione,
    IdContatto, Referente, IdTipoAttivita, IdTipologiaAtt, IdGruppoAttivita, Descrizione, Note, IdOperatore,
    DataInizio, OraIni, DataFine, OraFin, FlStato, FlPriorita, IdDivisa)
SELECT (SELECT MAX(KMovimenti) FROM xcom_Movimenti) + N.N, CAST(strftime('%Y', 'now', 'localtime') AS INTEGER),
       (SELECT IFNULL(MAX(Numero), 0) FROM xcom_Movimenti
        WHERE Anno = CAST(strftime('%Y', 'now', 'localtime') AS INTEGER)) + N.N,
       datetime(date('now', 'localtime')), datetime(date('now', 'localtime')), N.Ora, 'CL', '00000001', 0,
       IFNULL(C.Progressivo, 0), IFNULL(C.RagioneSociale, ''), 'TELIN', 1, 'COMM', N.Descrizione, N.Note, 3,
       datetime(date('now', 'localtime')), N.Ora, datetime(date('now', 'localtime')), N.Ora + 0.15, 0, 0, ''
FROM (SELECT 1 AS N, 9.10 AS Ora, 'Stato delle consegne degli ordini' AS Descrizione,
             'Chiede quando arriva il resto dei gruppi di continuità e dei diffusori.' AS Note
      UNION ALL
      SELECT 2, 9.40, 'Chiarimenti sui contributi in fattura',
             'Chiede il dettaglio dei contributi RAEE e CONAI della fattura 389 del 2024.') N
LEFT JOIN (SELECT Progressivo, RagioneSociale FROM Contatti WHERE IdContoTp = 'CL' AND IdConto = '00000001'
           ORDER BY Progressivo LIMIT 1) C ON 1 = 1
ORDER BY N.N;
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo)
SELECT KMovimenti, 3, 0 FROM xcom_Movimenti WHERE KMovimenti > (SELECT MAX(KMovimenti) - 2 FROM xcom_Movimenti);
INSERT INTO xcom_MovimentiDoc (KMovimenti, FlTipoDocumento, KTestaDoc)
SELECT (SELECT MAX(KMovimenti) - 1 FROM xcom_Movimenti), 2, T.KOrdiniCliT
FROM OrdiniCliTeste T WHERE T.KOrdiniCliT IN (950002, 900002, 950001, 1, 2)
UNION ALL
SELECT (SELECT MAX(KMovimenti) FROM xcom_Movimenti), 1, F.KFattCliT
FROM FattureCliTeste F WHERE F.KFattCliT = 17;
UPDATE xcom_Progressivi SET Numero = (SELECT MAX(Numero) FROM xcom_Movimenti WHERE Anno = xcom_Progressivi.Anno)
WHERE TipoNumero = 0 AND Anno = CAST(strftime('%Y', 'now', 'localtime') AS INTEGER);
UPDATE Contatori SET Contatore = (SELECT MAX(KMovimenti) FROM xcom_Movimenti) WHERE Tabella = 'xcom_Movimenti';
