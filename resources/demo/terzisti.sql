-- The demo's phase warehouse and subcontracting: the settings (price lists per quantity step, customer
-- orders fulfilled by delivery date then by number), the delivery-note causals moving the phase stock
-- (one of them a transfer) and an invoice causal moving nothing, the phase causals, two
-- subcontracting delivery notes of this year with their phase movements (a kit in turning with two
-- lots, a valve sent from the main warehouse to the subcontractor's in a transfer), the phase
-- balances exactly as those movements give them, the price lists of two subcontractors (one
-- open-ended series, one per quantity step), four subcontracting orders in states 0 to 3 and three
-- returns invoiced, partly invoiced and not.

INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
('SCLV', '01', 'FlListiniQta=1
FlRicOrdine1=1
FlOrdRicOrdine1=0
FlRicOrdine2=3');

INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlGesFase, FlClasse, IdContropartita, FlCaricoLavQta,
                          FlCaricoLavVal) VALUES
('FCL', 'Carico in fase da conto lavoro', 1, 1, 0, '', 1, 1),
('FTR', 'Trasferimento di fase a terzista', -1, 1, 4, 'FTA', 0, 0),
('FTA', 'Arrivo di fase da trasferimento', 1, 1, 0, '', 0, 0);
UPDATE CLVCausaliBolle SET IdCausaleMaga = 'FCL' WHERE IdCausale = 'CB';
INSERT INTO CLVCausaliBolle (IdCausale, DsCausale, Serie, FlUtilizzo, IdCausaleMaga) VALUES
('CT', 'DDT trasferimento a terzista', 4, 0, 'FTR');

-- The heads (protocols 1 and 2 of this year) and their rows.
UPDATE ProtMagazzino SET CLVProgressivo = 2 WHERE Esercizio = CAST(strftime('%Y', 'now', 'localtime') AS INTEGER);
INSERT INTO CLVMovMagazzinoT (Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, AnnoCompetenza,
                              MeseCompetenza, DataDocumento, RifDocumento, IdContoTp, IdConto, FlOrigine, IdMagazzino1,
                              IdMagazzino2, InternalTS, FlEsterna) VALUES
(CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 'FCL', date('now', 'localtime', 'start of year', '+9 days') || ' 00:00:00',
 date('now', 'localtime', 'start of year', '+9 days') || ' 00:00:00', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1,
 date('now', 'localtime', 'start of year', '+9 days') || ' 00:00:00', 'CB-000001', 'FO', '00000002', 1, 1, 0, 1, 1),
(CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 2, 'FTR', date('now', 'localtime', 'start of year', '+14 days') || ' 00:00:00',
 date('now', 'localtime', 'start of year', '+14 days') || ' 00:00:00', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1,
 date('now', 'localtime', 'start of year', '+14 days') || ' 00:00:00', 'CT-000002', 'FO', '00000001', 1, 1, 3, 1, 1);
INSERT INTO CLVMovMagazzino (KMagTR, Esercizio, Protocollo, SubNumOrdine, NumOrdine, DataMovimento, DataCompetenza,
                             AnnoCompetenza, MeseCompetenza, DataDocumento, RifDocumento, IdContoTp, IdConto, IdCausale,
                             IdMagazzino1, IdMagazzino2, IdProdotto, IdFase, Quantita, QuantitaDoc, PrezzoMov, Valore,
                             FlTipoDocum, KRigoDoc, IdUmDoc, Prezzo) VALUES
(1, CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 0, 1, date('now', 'localtime', 'start of year', '+9 days') || ' 00:00:00',
 date('now', 'localtime', 'start of year', '+9 days') || ' 00:00:00', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1,
 date('now', 'localtime', 'start of year', '+9 days') || ' 00:00:00', 'CB-000001', 'FO', '00000002', 'FCL', 1, 0,
 'ZC-KITRAC', 'TOR', 30, 30, 0.8, 24, 20, 1, 'PZ', 0.8),
(2, CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 2, 0, 1, date('now', 'localtime', 'start of year', '+14 days') || ' 00:00:00',
 date('now', 'localtime', 'start of year', '+14 days') || ' 00:00:00', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1,
 date('now', 'localtime', 'start of year', '+14 days') || ' 00:00:00', 'CT-000002', 'FO', '00000001', 'FTR', 1, 3,
 'ZC-VALV12', 'TOR', 12, 12, 1.1, 13.2, 20, 2, 'PZ', 1.1),
(3, CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 2, 1, 1, date('now', 'localtime', 'start of year', '+14 days') || ' 00:00:00',
 date('now', 'localtime', 'start of year', '+14 days') || ' 00:00:00', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1,
 date('now', 'localtime', 'start of year', '+14 days') || ' 00:00:00', 'CT-000002', 'FO', '00000001', 'FTA', 3, 1,
 'ZC-VALV12', 'TOR', 12, 12, 1.1, 13.2, 20, 2, 'PZ', 1.1);
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Quantita)
SELECT (SELECT IFNULL(MAX(KDettQta), 0) FROM DettQtaDoc) + 1, 199, 0, 1, 'KR-A', 18
UNION ALL SELECT (SELECT IFNULL(MAX(KDettQta), 0) FROM DettQtaDoc) + 2, 199, 0, 1, 'KR-B', 12;
UPDATE Contatori SET Contatore = (SELECT MAX(KDettQta) FROM DettQtaDoc) WHERE Tabella = 'DettQtaDoc';
-- The phase load's causal writes cost details of the production group: the kit's materials at its value.
UPDATE CausaliMagaz SET IdGruppoVoci = 'PROD' WHERE IdCausale = 'FCL';
INSERT INTO CLVMovMagazzinoD (KMagTR, IdCosto, IdDivisa, DataCambio, Cambio, PrezzoDivisa, ImportoDivisa, Importo)
VALUES (1, 'MAT', 'EUR', date('now', 'localtime', 'start of year', '+9 days') || ' 00:00:00', 1, 0.8, 24, 24);
INSERT INTO Contatori (Tabella, Contatore) SELECT 'CLVMovMagazzino', (SELECT MAX(KMagTR) FROM CLVMovMagazzino)
WHERE NOT EXISTS (SELECT 1 FROM Contatori WHERE Tabella = 'CLVMovMagazzino');

-- The phase balances as the movements give them: each detail (or the whole row) by its causal's sign.
INSERT INTO CLVEsistenzeArtFase (IdProdotto, IdVariante, Gruppo, IdLotto, IdFase, IdMagazzino, Esercizio, Esistenza)
SELECT M.IdProdotto, COALESCE(D.IdVariante, ''), COALESCE(D.Gruppo, ''), COALESCE(D.IdLotto, ''), M.IdFase,
       M.IdMagazzino1, M.Esercizio, SUM(C.FlEsistenza * COALESCE(D.Quantita, M.Quantita))
FROM CLVMovMagazzino M
INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale
LEFT JOIN DettQtaDoc D ON D.FlTipoDocumento = 199 AND D.KTestaDoc = 0 AND D.KRigoDoc = M.KMagTR
WHERE M.IdFase <> '' AND C.FlGesFase = 1
GROUP BY M.IdProdotto, COALESCE(D.IdVariante, ''), COALESCE(D.Gruppo, ''), COALESCE(D.IdLotto, ''), M.IdFase,
         M.IdMagazzino1, M.Esercizio;

-- Price lists: supplier 00000002 zinc-plates the kit, its last price open-ended; supplier 00000001
-- turns the valve per quantity step.
INSERT INTO CLVListini (IdFornitore, IdDivisa, IdProdotto, IdVariante, IdFase, IdUm, Quantita, DataInizio, DataFine,
                        Costo, CostoForfait, Sconto1) VALUES
('00000002', 'EUR', 'ZC-KITRAC', '', 'ZIN', 'PZ', 0, date('now', 'localtime', 'start of year', '-1 year') || ' 00:00:00',
 date('now', 'localtime', 'start of year', '-1 day') || ' 00:00:00', 0.33, 0, 0),
('00000002', 'EUR', 'ZC-KITRAC', '', 'ZIN', 'PZ', 0, date('now', 'localtime', 'start of year') || ' 00:00:00',
 '2100-12-31 00:00:00', 0.35, 0, 2),
('00000001', 'EUR', 'ZC-VALV12', '', 'TOR', 'PZ', 0, date('now', 'localtime', 'start of year') || ' 00:00:00',
 '2100-12-31 00:00:00', 1.10, 0, 0),
('00000001', 'EUR', 'ZC-VALV12', '', 'TOR', 'PZ', 100, date('now', 'localtime', 'start of year') || ' 00:00:00',
 '2100-12-31 00:00:00', 0.95, 0, 0),
('00000001', 'EUR', 'ZC-VALV12', '', 'TOR', 'PZ', 500, date('now', 'localtime', 'start of year') || ' 00:00:00',
 '2100-12-31 00:00:00', 0.85, 0, 0);

-- Subcontracting orders in each state, their goods rows and a description row printed on the delivery
-- notes (type 22 row kinds).
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlProdotto, FlQuantita, FlEsportaBol) VALUES
(22, 1, 0, 1, 1, 1), (22, 2, 2, 0, 0, 1);
INSERT INTO CLVOrdiniTeste (KOrdTT, IdCausale, FlStato) VALUES (1, '', 0), (2, '', 1), (3, '', 2), (4, '', 3);
INSERT INTO CLVOrdiniRighe (KOrdTR, KRicLav, IdAlternativa, KOrdTT, TipoRigo, FlStato, QuantitaOrd, QuantitaSpe,
                            ImportoNN, ControValoreNN, ImportoSpedito, ControvSpedito) VALUES
(11, 0, 0, 1, 1, 0, 50, 0, 17.5, 17.5, 0, 0),
(12, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0),
(21, 0, 0, 2, 1, 1, 40, 30, 14, 14, 10.5, 10.5),
(22, 0, 0, 2, 1, 0, 20, 0, 7, 7, 0, 0),
(31, 0, 0, 3, 1, 2, 12, 12, 13.2, 13.2, 13.2, 13.2),
(41, 0, 0, 4, 1, 3, 10, 4, 11, 11, 4.4, 4.4);

-- Returns from subcontractors: 1 invoiced, 2 partly, 3 not yet.
INSERT INTO CLVMovRientro (KMovRie, IdProdotto, DataMovimento, KMovRieT, FlGenFattura) VALUES
(9001, 'ZC-KITRAC', date('now', 'localtime', 'start of year', '+20 days') || ' 00:00:00', 1, 1),
(9002, 'ZC-KITRAC', date('now', 'localtime', 'start of year', '+25 days') || ' 00:00:00', 2, 1),
(9003, 'ZC-VALV12', date('now', 'localtime', 'start of year', '+25 days') || ' 00:00:00', 2, 0),
(9004, 'ZC-VALV12', date('now', 'localtime', 'start of year', '+28 days') || ' 00:00:00', 3, 0);
