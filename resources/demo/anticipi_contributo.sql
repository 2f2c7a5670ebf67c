-- An order invoiced in advance whose final invoice is still to make, the payments products of a
-- shelf-life class impose, and the contribution charged on the invoices of two customers.

-- The advances are reversed on the final invoice through the recovery item ANT.
INSERT INTO VociRecupero (IdVoceRecupero, DsVoceRecupero, IdIva, IdConto) VALUES
    ('ANT', 'Storno fatture di anticipo', '22', '0702001');
INSERT OR IGNORE INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SVEN', '01', '');
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'IdVoceRecAnticipi=ANT'
WHERE Modulo = 'SVEN' AND NumConfig = '01';
INSERT OR IGNORE INTO VociFisse VALUES (157, 'Storno fattura di anticipo n.'), (158, 'del');
INSERT OR IGNORE INTO VociFisseLingua VALUES (157, 4, 'Reversal of advance invoice no.'), (158, 4, 'of');

-- Their totals, and the balances that count them, are the demo's own calculation.
-- Order 990601 of Rossi Impianti: 8 UPS of 215 each, 1,000 invoiced in advance by invoice 990601
-- (before VAT, the series' last invoice); nothing delivered or billed yet.
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, IdPagamento,
                            FlStato)
SELECT 990601, 'OC', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9601,
       datetime(date('now', 'localtime', '-20 days')), 'CL', '00000001', 'RB', 0;
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, QuantitaSpe,
                            QuantitaAnn, Prezzo, ImportoNetto, FlStato, ControvaloreNN, ControvSpedito, IdIva)
VALUES (990601, 1, 990601, 1, 'UPS-1000', 'Gruppo di continuità 1000 VA', 8, 0, 0, 215, 1720, 0, 1720, 0, '22');
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, IdPagamento,
                             IdDivisa, FlContab)
SELECT 990601, 'FV', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9003,
       datetime(date('now', 'localtime', '-1 days')), 'CL', '00000001', 'RD', 'EUR', 0;
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, TipoRigo, Descrizione, Quantita, Prezzo, ImportoNetto,
                             ImportoLordo, ImportoNN, ControvaloreNN, IdIva)
VALUES (990601, 1, 990601, 1, 'Anticipo su ordine n. 9601', 1, 1000, 1000, 1000, 1000, 1000, '22');
INSERT INTO AssOrdFat (KAssOrdFat, KOrdiniCliT, KFattCliR, ImportoInc, ImportoFatt) VALUES (990601, 990601, 990601, 1000, 0);

-- Products of a shelf-life class impose their payment (art. 62): 60 days for the sealants.
INSERT OR IGNORE INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '00', '');
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlNormativaArt62=1'
WHERE Modulo = 'BBAS' AND NumConfig = '00';
INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, FlDurata) VALUES
    ('SIG-SIL310', 'Sigillante siliconico trasparente 310 ml', 'Sigillante siliconico trasparente 310 ml', 60),
    ('SIG-ACR310', 'Sigillante acrilico bianco 310 ml', 'Sigillante acrilico bianco 310 ml', 60);
INSERT INTO PagamentiDurate (IdPagamento, FlDurata, IdPagamentoDurata) VALUES
    ('RB', 60, 'RB60'), ('RB3', 60, 'RB60'), ('BB60', 60, 'RD30');

-- The contribution on batteries and lamps: per unit on the UPS and flat per row on the LED panels,
-- each with its printed text; text 50 for the others.
UPDATE Articoli SET ImportoContributo = 1.2, FlContributoForf = 0, IdTestoContributo = 51 WHERE IdProdotto = 'UPS-1000';
UPDATE Articoli SET ImportoContributo = 0.5, FlContributoForf = 1, IdTestoContributo = 52 WHERE IdProdotto = 'LED-P60';
UPDATE Clienti SET FlApplicaContributo = 1 WHERE IdConto IN ('00000001', '00000002');
INSERT OR IGNORE INTO TestiStampe (CodStampa, IdLingua, DsTesto, NoteTesta) VALUES
(50, 0, 'Contributo ambientale', 'Contributo ambientale assolto ove dovuto'),
(51, 0, 'Contributo pile e accumulatori', 'Contributo pile e accumulatori assolto ai sensi del D.Lgs. 188/2008'),
(52, 0, 'Contributo RAEE', 'Contributo RAEE assolto ai sensi del D.Lgs. 49/2014');
