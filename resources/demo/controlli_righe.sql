-- The checks of document rows on the demo: the settings (customer orders' details managed, new lots
-- dated by their document, the lots of production orders listed for subcontracting), the products'
-- minimum quantities and lot days, two suppliers' own minimums, the causals' kinds of minimum check,
-- where a row's warehouse comes from, the operator's warehouse, and the lots one production order
-- made behind a subcontracting order row.

UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlGesOrdineCli=1'
    WHERE Modulo = 'SBAS' AND NumConfig = '01';
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlTipoDataCreazione=2'
    WHERE Modulo = 'SLOT' AND NumConfig = '01';
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlLottiODP=1'
    WHERE Modulo = 'SPRB' AND NumConfig = '01';

-- The cables (lots and locations) are sold by at least 50 metres and bought by 500, their lots last
-- five years; the LED panels (boxes of 12) are ordered by at least 6 pieces and bought by 24; the
-- tubes are kept by location, the LED strips by colour.
UPDATE Articoli SET QtaMinOrdine = 50, QtaMinAcquistabile = 500, GGScadenzaLotto = 1826
    WHERE IdProdotto IN ('CAV-0150', 'CAV-0250');
UPDATE Articoli SET QtaMinOrdine = 6, QtaMinAcquistabile = 24 WHERE IdProdotto = 'LED-P60';
UPDATE Articoli SET QtaMinOrdine = 10 WHERE IdProdotto = 'LED-STR5';
-- Gallo sells the thin cable by 1,000 metres; Bernardi takes the product's own minimum (0 here) and
-- sells the LED panels by 48.
INSERT INTO FornitoriPrefArt (IdProdotto, IdFornitore, IdCategoria, FlPreferenziale, QtaMinAcquistabile) VALUES
('CAV-0150', '00000002', '', 1, 1000),
('CAV-0150', '00000003', '', 0, 0),
('LED-P60', '00000003', '', 1, 48);

-- Customer orders tell a quantity below the minimum, the web orders do not check it, customer offers
-- refuse it; supplier orders tell it, supplier offers refuse it.
UPDATE CausaliOrdCli SET FlMinOrdine = 1 WHERE IdCausale = 'OC';
UPDATE CausaliOrdCli SET FlMinOrdine = 0 WHERE IdCausale = 'OW';
UPDATE CausaliOffCli SET FlMinOrdine = 2 WHERE IdCausale = 'OF';
UPDATE CausaliOrdFor SET FlMinAcquisto = 1 WHERE IdCausale = 'OA';
UPDATE CausaliOffFor SET FlMinAcquisto = 2 WHERE IdCausale = 'QF';

-- Every document: the user's warehouse, else the product's, else the head's; customer orders of
-- causal OC the causal's, else the company's default; the web orders' row is out of use.
INSERT INTO CfgSelMagazzino (FlTipoDocumento, IdCausale, FlLivello01, FlLivello02, FlLivello03, FlLivello04,
                             FlLivello05, FlUtilizzo) VALUES
(-1, '', 3, 1, 5, 0, 0, 0),
(2, 'OC', 2, 4, 0, 0, 0, 0),
(2, 'OW', 1, 0, 0, 0, 0, 1);
-- The operator works at the Verona branch.
INSERT INTO PreferenzeUtenti (IdUtente, IdMagazzino, IdDivisa, NumCopie, Sconto, DataRif)
VALUES (2, '2', 'EUR', 1, 0, NULL);

-- The turning of the boilers' production order is subcontracted on order row 901; the order made two
-- lots of boilers (and the base lot, which is no lot).
INSERT INTO CLVOrdiniRighe (KOrdTR, KRicLav, IdAlternativa) VALUES (901, 901, 1);
INSERT INTO CLVRichiesteLav (KRicLav, KOrdTR, FlTipoDoc, KRigoDoc) VALUES (901, 901, 32, 1);
INSERT INTO PRDODPLotti (KODP, IdLotto, Quantita) VALUES (1, 'CAL-2601', 3), (1, 'CAL-2602', 2), (1, 'BASE', 0);
