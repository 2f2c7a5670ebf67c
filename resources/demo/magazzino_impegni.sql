-- The demo's commitments and availability: the stock and availability checks the documents run,
-- where the order rows take their goods from, the commitment movements of the open customer and
-- supplier orders, written by the same rule as the company database's procedures (what each open
-- row still has to deliver, by its delivery date), the reservations, a service and a kit that hold
-- no stock and a product with a minimum available quantity.

UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlCheckGiacenza=1' || char(13) || char(10) ||
    'FlCheckDisponibilita=1'
    WHERE Modulo = 'BMAG' AND NumConfig = '01';
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlGesImpegnatoC=1' || char(13) || char(10) ||
    'FlGesOrdinatoF=1' || char(13) || char(10) || 'FlCalcolaScorta=3'
    WHERE Modulo = 'SBAS' AND NumConfig = '01';

INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, FlTipoCarico, DataCreazione) VALUES
('SRV-POSA', 'Posa in opera (servizio)', 'Posa in opera (servizio)', 20, datetime(date('now', 'localtime', '-90 days'))),
('KIT-QDR', 'Kit quadro elettrico da assemblare', 'Kit quadro elettrico da assemblare', 11,
 datetime(date('now', 'localtime', '-90 days')));
UPDATE Articoli SET DispMinima = 5 WHERE IdProdotto = 'SEN-PIR';

-- The main warehouse serves the orders; every third order goes through the Verona branch.
UPDATE OrdiniCliRighe SET IdMagazzino = CASE WHEN KOrdiniCliT % 3 = 0 THEN 2 ELSE 1 END WHERE IdProdotto <> '';
UPDATE OrdiniForRighe SET IdMagazzino = CASE WHEN KOrdiniForT % 3 = 0 THEN 2 ELSE 1 END WHERE IdProdotto <> '';
UPDATE PackingRighe SET IdMagazzino = 1 WHERE IdProdotto <> '';

-- The commitments name their order rows by key: rows the generator left without one get theirs now,
-- as the generated rows' passes would give them later.
UPDATE OrdiniCliRighe SET KOrdiniCliR = (SELECT IFNULL(MAX(KOrdiniCliR), 0) FROM OrdiniCliRighe) + rowid
WHERE IFNULL(KOrdiniCliR, 0) = 0;

INSERT INTO MovImpegno (FlTipoDoc, KTestaDoc, KRigoDoc, FlFamiglia, IdProdotto, IdMagazzino, IdVariante, DataConsegna,
                        ImpegnatoCli)
SELECT 2, R.KOrdiniCliT, COALESCE( R.KOrdiniCliR, R.NumOrdine ), 0, R.IdProdotto, R.IdMagazzino, R.IdVariante,
    COALESCE( R.DataConsegna, T.DataDocumento ), ROUND( R.QuantitaOrd - R.QuantitaSpe - R.QuantitaAnn, 6 )
FROM OrdiniCliRighe R INNER JOIN OrdiniCliTeste T ON ( T.KOrdiniCliT = R.KOrdiniCliT )
WHERE T.FlStato < 2 AND R.FlStato < 2 AND R.IdProdotto <> '' AND ROUND( R.QuantitaOrd - R.QuantitaSpe - R.QuantitaAnn, 6 ) > 0;
INSERT INTO MovImpegno (FlTipoDoc, KTestaDoc, KRigoDoc, FlFamiglia, IdProdotto, IdMagazzino, IdVariante, DataConsegna,
                        ImpegnatoCli)
SELECT 3, R.KPackingT, COALESCE( R.KPackingR, R.NumOrdine ), 0, R.IdProdotto, R.IdMagazzino, R.IdVariante,
    COALESCE( R.DataConsegna, T.DataDocumento ), R.Quantita
FROM PackingRighe R INNER JOIN PackingTeste T ON ( T.KPackingT = R.KPackingT )
WHERE R.IdProdotto <> '' AND ROUND( R.Quantita, 6 ) > 0;
INSERT INTO MovImpegno (FlTipoDoc, KTestaDoc, KRigoDoc, FlFamiglia, IdProdotto, IdMagazzino, IdVariante, DataConsegna,
                        OrdinatoFor)
SELECT 12, R.KOrdiniForT, COALESCE( R.KOrdiniForR, R.NumOrdine ), 1, R.IdProdotto, R.IdMagazzino, R.IdVariante,
    COALESCE( R.DataConsegna, T.DataDocumento ), ROUND( R.QuantitaOrd - R.QuantitaSpe - R.QuantitaAnn, 6 )
FROM OrdiniForRighe R INNER JOIN OrdiniForTeste T ON ( T.KOrdiniForT = R.KOrdiniForT )
WHERE T.FlStato < 2 AND R.FlStato < 2 AND R.IdProdotto <> '' AND ROUND( R.QuantitaOrd - R.QuantitaSpe - R.QuantitaAnn, 6 ) > 0;

-- Goods set aside in the main warehouse for customers who will collect them.
INSERT INTO LPRProgressivi (IdProdotto, IdMagazzino, QtaPrenotata) VALUES
('LED-STR5', 1, 2), ('CAV-0150', 1, 5), ('SEN-PIR', 1, 1);

-- The row kinds of the orders: a product's rows carry goods, the descriptions none.
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlProdotto, FlQuantita) VALUES
(2, 1, 0, 1, 1), (2, 2, 2, 0, 0), (12, 1, 0, 1, 1), (12, 2, 2, 0, 0);
