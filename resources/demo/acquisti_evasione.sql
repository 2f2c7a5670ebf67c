-- The purchasing office of the installation jobs ("Commesse impianti", series 9): purchase requests
-- taken through supplier quotations into supplier orders, the request lines' history, the quotation
-- lines approved and still to order, and two fee notes of the technical consultancy. The rows' states
-- are those the fulfilment rules give them (acquisti_stati.sql brings every purchasing document there).

-- What the rules read: which line types count and where they go. A request's products go into
-- orders; a quotation's goods, expenses and gifts into orders; an order's into delivery notes and
-- invoices; a fee note's services and expenses into invoices. Descriptions, the levy lines (CONAI 36
-- and 37, RAEE 40) and the internal notes (type 8) go nowhere.
INSERT OR IGNORE INTO TipiRigo (TipoRigo, DsTipoRigo) VALUES (8, 'Nota interna');
UPDATE TipiRigoCfg SET FlEsportaBol = 1, FlEsportaFat = 1
WHERE FlTipoDocumento = 12 AND IdCausale = '' AND TipoRigo IN (1, 3, 4, 5, 6);
UPDATE TipiRigoCfg SET FlEsportaOrd = 1
WHERE FlTipoDocumento = 14 AND IdCausale = '' AND TipoRigo IN (1, 3, 4, 5, 6);
INSERT OR IGNORE INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlProdotto, FlQuantita, FlEsportaOrd,
                                   FlEsportaBol, FlEsportaFat) VALUES
(12, 8, 0, 0, 0, 0, 0, 0), (12, 36, 0, 0, 1, 0, 1, 1), (12, 37, 0, 0, 1, 0, 1, 1), (12, 40, 0, 0, 1, 0, 1, 1),
(14, 8, 0, 0, 0, 0, 0, 0), (14, 36, 0, 0, 1, 0, 0, 0), (14, 37, 0, 0, 1, 0, 0, 0), (14, 40, 0, 0, 1, 0, 0, 0),
(15, 1, 0, 1, 1, 1, 0, 0), (15, 2, 2, 0, 0, 0, 0, 0), (15, 8, 0, 0, 0, 0, 0, 0),
(15, 36, 0, 0, 1, 0, 0, 0), (15, 37, 0, 0, 1, 0, 0, 0), (15, 40, 0, 0, 1, 0, 0, 0),
(101, 1, 0, 1, 1, 0, 0, 1), (101, 2, 2, 0, 0, 0, 0, 0), (101, 3, 0, 0, 1, 0, 0, 1), (101, 8, 0, 0, 0, 0, 0, 0),
(101, 36, 0, 0, 1, 0, 0, 0), (101, 37, 0, 0, 1, 0, 0, 0), (101, 40, 0, 0, 1, 0, 0, 0);

-- Requests count once accepted, approved or sent for quotations; their history is kept. Generated
-- orders carry a description line with the quotation's reference, date and supplier reference.
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SRAF', '01', 'FlGesApprovato=1
FlGesAccettato=1
FlGesGenRDO=1
FlGesCronologia=1');
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlStRifOfferta=3' || char(10) ||
    'DescDocumento=Rif. Vs. offerta' WHERE Modulo = 'SOFF' AND NumConfig = '01';

-- The purchasing office's users and the events of a request line's history.
INSERT INTO RDAUtentiAcq (IdUtente, DsUtente) VALUES (1, 'Giulia Ferraris'), (2, 'Marco Bellini');
INSERT INTO RDATipiCronologia (FlTipoMovCrono, DsTipoMovCrono, NoteTipoMovCrono) VALUES
(4, 'Generato ordine a fornitore', 'Riga ordinata al fornitore'),
(24, 'Eliminato ordine a fornitore', 'Riga d''ordine eliminata'),
(5, 'Ricevimento merce', 'Merce ricevuta dal fornitore'),
(25, 'Annullato ricevimento merce', 'Ricevimento stornato'),
(6, 'Generata richiesta di offerta', 'Richiesta di offerta inviata al fornitore'),
(26, 'Eliminata richiesta di offerta', 'Riga della richiesta di offerta eliminata'),
(30, 'Assegnazione ufficio acquisti', ''),
(31, 'Cambio assegnatario', '');

-- Supplier orders from quotations: the cable supplier gathers the lines of its quotations in one order
-- (order causal "OA"), the metalwork one takes an order per quotation with its own causal and series.
INSERT INTO CausaliOrdFor (IdCausale, DsCausale, FlTipoDocumento, Serie) VALUES ('OQ', 'Ordine da offerta fornitore', 1, 3);
INSERT OR IGNORE INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, DsSerie)
SELECT 12, CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) - A.N, 3, 'Ordini da offerte'
FROM (SELECT 0 AS N UNION ALL SELECT 1 UNION ALL SELECT 2) A;
UPDATE Fornitori SET IdCausOrdine = 'OA' WHERE IdConto IN ('00000002', '00000003');
UPDATE Fornitori SET IdCausOrdine = 'OQ', FlRaggOrdini = 0 WHERE IdConto = '00000005';

-- The requests, quotations and orders of the jobs' office, each numbered after the last of its year
-- and series.
CREATE TEMP TABLE TesteAcq (K INTEGER, Tipo INTEGER, Causale TEXT, Giorni INTEGER, Conto TEXT, Pagamento TEXT);
INSERT INTO TesteAcq VALUES
(991003, 15, 'RA', 40, '', ''), (991004, 15, 'RA', 25, '', ''), (991005, 15, 'RA', 6, '', ''),
(991021, 14, 'QF', 35, '00000002', 'RB'), (991022, 14, 'QF', 8, '00000002', 'RB'),
(991023, 14, 'QF', 20, '00000005', 'RB'), (991024, 14, 'QF', 4, '00000005', 'RB'),
(991041, 12, 'OA', 30, '00000002', 'RB'), (991042, 12, 'OA', 20, '00000003', 'RD');
INSERT INTO RDATeste (KRDAT, IdCausale, Anno, Serie, Numero, DataDocumento)
SELECT T.K, T.Causale, CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER), 9,
       COALESCE((SELECT MAX(R.Numero) FROM RDATeste R WHERE R.Serie = 9 AND R.Anno =
                 CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER)), 0) + 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days'))
FROM TesteAcq T WHERE T.K = 991003;
INSERT INTO RDATeste (KRDAT, IdCausale, Anno, Serie, Numero, DataDocumento)
SELECT T.K, T.Causale, CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER), 9,
       COALESCE((SELECT MAX(R.Numero) FROM RDATeste R WHERE R.Serie = 9 AND R.Anno =
                 CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER)), 0) + 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days'))
FROM TesteAcq T WHERE T.K = 991004;
INSERT INTO RDATeste (KRDAT, IdCausale, Anno, Serie, Numero, DataDocumento)
SELECT T.K, T.Causale, CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER), 9,
       COALESCE((SELECT MAX(R.Numero) FROM RDATeste R WHERE R.Serie = 9 AND R.Anno =
                 CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER)), 0) + 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days'))
FROM TesteAcq T WHERE T.K = 991005;
-- The quotations of the job's materials, from the two suppliers.
INSERT INTO OfferteForTeste (KOfferteForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                             IdPagamento, IdDivisa, Cambio, DataPagamento)
SELECT T.K, T.Causale, CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER), 9,
       COALESCE((SELECT MAX(O.Numero) FROM OfferteForTeste O WHERE O.Serie = 9 AND O.Anno =
                 CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER)), 0) + 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days')), 'FO', T.Conto, T.Pagamento, 'EUR', 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days'))
FROM TesteAcq T WHERE T.K = 991021;
INSERT INTO OfferteForTeste (KOfferteForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                             IdPagamento, IdDivisa, Cambio, DataPagamento)
SELECT T.K, T.Causale, CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER), 9,
       COALESCE((SELECT MAX(O.Numero) FROM OfferteForTeste O WHERE O.Serie = 9 AND O.Anno =
                 CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER)), 0) + 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days')), 'FO', T.Conto, T.Pagamento, 'EUR', 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days'))
FROM TesteAcq T WHERE T.K = 991023;
INSERT INTO OfferteForTeste (KOfferteForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                             IdPagamento, IdDivisa, Cambio, DataPagamento)
SELECT T.K, T.Causale, CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER), 9,
       COALESCE((SELECT MAX(O.Numero) FROM OfferteForTeste O WHERE O.Serie = 9 AND O.Anno =
                 CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER)), 0) + 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days')), 'FO', T.Conto, T.Pagamento, 'EUR', 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days'))
FROM TesteAcq T WHERE T.K = 991022;
INSERT INTO OfferteForTeste (KOfferteForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                             IdPagamento, IdDivisa, Cambio, DataPagamento)
SELECT T.K, T.Causale, CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER), 9,
       COALESCE((SELECT MAX(O.Numero) FROM OfferteForTeste O WHERE O.Serie = 9 AND O.Anno =
                 CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER)), 0) + 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days')), 'FO', T.Conto, T.Pagamento, 'EUR', 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days'))
FROM TesteAcq T WHERE T.K = 991024;
-- The suppliers' own references of their quotations and the delivery they promise.
UPDATE OfferteForTeste SET RifOrdine = CASE KOfferteForT WHEN 991021 THEN 'Off. 1452/GA' WHEN 991022 THEN 'Off. 1530/GA'
                                         WHEN 991023 THEN 'Prev. 88/NC' ELSE 'Prev. 97/NC' END,
                           DataConsegna = datetime(DataDocumento, '+40 days')
WHERE KOfferteForT BETWEEN 991021 AND 991024;
-- The orders placed so far: the first quotation's cable, and half the conduit straight from its request.
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                            IdPagamento, IdDivisa, Cambio, DataPagamento, IdOperatore)
SELECT T.K, T.Causale, CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER), 9,
       COALESCE((SELECT MAX(O.Numero) FROM OrdiniForTeste O WHERE O.Serie = 9 AND O.Anno =
                 CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER)), 0) + 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days')), 'FO', T.Conto, T.Pagamento, 'EUR', 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days')), 1
FROM TesteAcq T WHERE T.K = 991041;
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                            IdPagamento, IdDivisa, Cambio, DataPagamento, IdOperatore)
SELECT T.K, T.Causale, CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER), 9,
       COALESCE((SELECT MAX(O.Numero) FROM OrdiniForTeste O WHERE O.Serie = 9 AND O.Anno =
                 CAST(strftime('%Y', date('now', 'localtime', '-' || T.Giorni || ' days')) AS INTEGER)), 0) + 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days')), 'FO', T.Conto, T.Pagamento, 'EUR', 1,
       datetime(date('now', 'localtime', '-' || T.Giorni || ' days')), 1
FROM TesteAcq T WHERE T.K = 991042;

-- The request lines: cable wholly ordered through a quotation, a description, the switchboards quoted
-- and still to order, conduit ordered for 6 of 10, cable accepted and boxes approved, not yet bought.
INSERT INTO RDARighe (KRDAT, NumOrdine, KRDAR, TipoRigo, IdProdotto, Descrizione, Quantita, QuantitaOrd, QuantitaSpe,
                      FlStato, FlIter, DataAccettazione, DataConsegna, IdUtenteAcq) VALUES
(991003, 1024, 991011, 1, 'CAV-0150', 'Cavo unipolare 1,5 mmq (matassa 100 m)', 20, 20, 20, 2, 4,
 datetime(date('now', 'localtime', '-39 days')), datetime(date('now', 'localtime', '+5 days')), 1),
(991003, 2048, 991012, 2, '', 'Materiale per il quadro del cantiere di via Manzoni', 0, 0, 0, 0, 0, NULL, NULL, 0),
(991004, 1024, 991013, 1, 'QDR-0412', 'Quadro elettrico da parete 12 moduli', 4, 4, 0, 0, 6,
 datetime(date('now', 'localtime', '-24 days')), datetime(date('now', 'localtime', '+10 days')), 2),
(991004, 2048, 991014, 1, 'TUB-G20', 'Tubo corrugato 20 mm (rotolo 50 m)', 10, 10, 6, 1, 4,
 datetime(date('now', 'localtime', '-24 days')), datetime(date('now', 'localtime', '+3 days')), 1),
(991005, 1024, 991015, 1, 'CAV-0400', 'Cavo unipolare 4 mmq (matassa 100 m)', 5, 5, 0, 0, 3,
 datetime(date('now', 'localtime', '-5 days')), datetime(date('now', 'localtime', '+20 days')), 2),
(991005, 2048, 991016, 1, 'SCA-DER', 'Scatola di derivazione stagna', 30, 30, 0, 0, 2, NULL,
 datetime(date('now', 'localtime', '+20 days')), 0);
-- Quotation lines approved (FlDefinito 2): the first one ordered, the others still to order; a line
-- still under evaluation, a description and a provisional product the order generation leaves out.
INSERT INTO OfferteForRighe (KOfferteForT, NumOrdine, KOfferteForR, TipoRigo, IdProdotto, Descrizione, QuantitaOrd,
                             QuantitaSpe, Prezzo, ImportoNetto, ImportoNN, ImportoLordo, ControvaloreNN, IdIva,
                             DataConsegna, KRDARifR, FlDefinito, FlStato, IdFornitoreTp, IdFornitore) VALUES
(991021, 1024, 991031, 1, 'CAV-0150', 'Cavo unipolare 1,5 mmq (matassa 100 m)', 20, 20, 27.8, 556, 556, 556, 556, '22',
 datetime(date('now', 'localtime', '+5 days')), 991011, 2, 2, 'FO', '00000002'),
(991021, 2048, 991032, 1, 'CAV-0150', 'Cavo unipolare 1,5 mmq (matassa 100 m)', 10, 0, 27.8, 278, 278, 278, 278, '22',
 datetime(date('now', 'localtime', '+12 days')), 0, 2, 0, 'FO', '00000002'),
(991022, 1024, 991033, 1, 'TUB-G20', 'Tubo corrugato 20 mm (rotolo 50 m)', 15, 0, 17.6, 264, 264, 264, 264, '22',
 datetime(date('now', 'localtime', '+15 days')), 0, 2, 0, 'FO', '00000002'),
(991022, 2048, 991034, 2, '', 'Consegna in cantiere, scarico a cura del fornitore', 0, 0, 0, 0, 0, 0, 0, '',
 NULL, 0, 2, 0, 'FO', '00000002'),
(991022, 3072, 991035, 1, 'CAV-0400', 'Cavo unipolare 4 mmq (matassa 100 m)', 5, 0, 61.9, 309.5, 309.5, 309.5, 309.5,
 '22', datetime(date('now', 'localtime', '+15 days')), 0, 0, 0, 'FO', '00000002'),
(991022, 4096, 991036, 5, 'PRV-BUL01', 'Bullone testa esagonale M8x40 inox', 200, 0, 0.22, 44, 44, 44, 44, '22',
 datetime(date('now', 'localtime', '+15 days')), 0, 2, 0, 'FO', '00000002'),
(991023, 1024, 991037, 1, 'QDR-0412', 'Quadro elettrico da parete 12 moduli', 4, 0, 44.5, 178, 178, 178, 178, '22',
 datetime(date('now', 'localtime', '+10 days')), 991013, 2, 0, 'FO', '00000005'),
(991024, 1024, 991038, 1, 'SCA-DER', 'Scatola di derivazione stagna', 40, 0, 3.15, 126, 126, 126, 126, '22',
 datetime(date('now', 'localtime', '+18 days')), 0, 2, 0, 'FO', '00000005');
-- Their units are the products' own; the goods are delivered to the main warehouse.
UPDATE OfferteForRighe SET IdUm = COALESCE((SELECT A.IdUm1 FROM Articoli A WHERE A.IdProdotto = OfferteForRighe.IdProdotto),
                                           'PZ'), IdMagazzino = 1
WHERE KOfferteForR BETWEEN 991031 AND 991038 AND IdProdotto <> '';
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, KOrdiniForR, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, Prezzo,
                            ImportoNetto, ImportoNN, ImportoLordo, ControvaloreNN, ControvaloreL, IdIva, IdUm,
                            IdMagazzino, DataConsegna, KOffertaR, KRDARifR, FlStato) VALUES
(991041, 1024, 991051, 1, 'CAV-0150', 'Cavo unipolare 1,5 mmq (matassa 100 m)', 20, 27.8, 556, 556, 556, 556, 556,
 '22', 'MT', 1, datetime(date('now', 'localtime', '+5 days')), 991031, 991011, 0),
(991042, 1024, 991052, 1, 'TUB-G20', 'Tubo corrugato 20 mm (rotolo 50 m)', 6, 18.4, 110.4, 110.4, 110.4, 110.4, 110.4,
 '22', 'MT', 1, datetime(date('now', 'localtime', '+3 days')), 0, 991014, 0);

-- The quantity details by lot and group: the request's cable (all ordered), the conduit by location
-- (the ordered part), the quotations' cable by lot (the first line's lots passed to the order).
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Gruppo, KDettDocEva, Quantita,
                        QuantitaSpe) VALUES
(991201, 15, 991003, 991011, '', 'A01', 0, 20, 20),
(991202, 15, 991004, 991014, '', 'A01', 0, 6, 6),
(991203, 15, 991004, 991014, '', 'B01', 0, 4, 0),
(991211, 14, 991021, 991031, '0150-2026-1', 'A01', 0, 12, 12),
(991212, 14, 991021, 991031, '0150-2026-2', 'A01', 0, 8, 8),
(991213, 14, 991021, 991032, '0150-2026-3', 'A01', 0, 6, 0),
(991214, 14, 991021, 991032, '0150-2026-4', 'A01', 0, 4, 0),
(991221, 12, 991041, 991051, '0150-2026-1', 'A01', 991211, 12, 0),
(991222, 12, 991041, 991051, '0150-2026-2', 'A01', 991212, 8, 0),
(991223, 12, 991042, 991052, '', 'A01', 991202, 6, 0);

-- The request lines' history: assignments to the purchasing office, quotations and orders made.
CREATE TEMP TABLE CronoAcq (K INTEGER, KRDAR INTEGER, KRDAT INTEGER, Giorni INTEGER, Ora REAL, Utente INTEGER,
                            Tipo INTEGER, Nota TEXT);
INSERT INTO CronoAcq VALUES
(991101, 991011, 991003, 39, 9.15, 1, 30, 'Assegnato utente ufficio acquisti. Assegnatario: Giulia Ferraris'),
(991102, 991011, 991003, 35, 10.4, 1, 6, 'Q991021/991031'),
(991103, 991011, 991003, 30, 11.05, 1, 4, 'O991041/991051'),
(991104, 991013, 991004, 24, 8.5, 1, 30, 'Assegnato utente ufficio acquisti. Assegnatario: Marco Bellini'),
(991105, 991013, 991004, 20, 14.2, 2, 6, 'Q991023/991037'),
(991106, 991014, 991004, 24, 8.55, 1, 30, 'Assegnato utente ufficio acquisti. Assegnatario: Giulia Ferraris'),
(991107, 991014, 991004, 20, 15.3, 1, 4, 'O991042/991052'),
(991108, 991015, 991005, 5, 9.45, 1, 30, 'Assegnato utente ufficio acquisti. Assegnatario: Giulia Ferraris'),
(991109, 991015, 991005, 4, 16.1, 1, 31, 'Sostituito utente assegnatario. Nuovo assegnatario: Marco Bellini');
-- A quotation's or order's note names it as year/causal/number, its date and the line's quantity.
UPDATE CronoAcq SET Nota = (SELECT 'Richiesta di offerta ' || T.Anno || '/' || T.IdCausale || '/' || T.Numero || ' del ' ||
                                   strftime('%d/%m/%Y', T.DataDocumento) || ' - Quantità: ' ||
                                   REPLACE(printf('%.3f', R.QuantitaOrd), '.', ',')
                            FROM OfferteForTeste T INNER JOIN OfferteForRighe R ON R.KOfferteForT = T.KOfferteForT
                            WHERE R.KOfferteForR = CAST(substr(CronoAcq.Nota, 9) AS INTEGER))
WHERE Tipo = 6;
UPDATE CronoAcq SET Nota = (SELECT 'Ordine ' || T.Anno || '/' || T.IdCausale || '/' || T.Numero || ' del ' ||
                                   strftime('%d/%m/%Y', T.DataDocumento) || ' - Quantità: ' ||
                                   REPLACE(printf('%.3f', R.QuantitaOrd), '.', ',')
                            FROM OrdiniForTeste T INNER JOIN OrdiniForRighe R ON R.KOrdiniForT = T.KOrdiniForT
                            WHERE R.KOrdiniForR = CAST(substr(CronoAcq.Nota, 9) AS INTEGER))
WHERE Tipo = 4;
INSERT INTO RDACronologia (KCronologia, KRDAR, KRDAT, DataOperazione, OraOperazione, IdUtenteOperazione,
                           FlTipoMovCrono, DsOperazione, NoteOperazione)
SELECT C.K, C.KRDAR, C.KRDAT, datetime(date('now', 'localtime', '-' || C.Giorni || ' days')), C.Ora, C.Utente, C.Tipo,
       M.DsTipoMovCrono, CASE WHEN M.NoteTipoMovCrono = '' THEN C.Nota ELSE M.NoteTipoMovCrono || char(13) || char(10) ||
       C.Nota END
FROM CronoAcq C INNER JOIN RDATipiCronologia M ON M.FlTipoMovCrono = C.Tipo;
DROP TABLE CronoAcq;
DROP TABLE TesteAcq;

-- Two fee notes of the technical consultancy to Delta Consulenze: the first invoiced, the second for
-- a third of its design hours, its expenses still to invoice. Their totals are in their heads, with
-- no totals records: the fee notes' rows table holds what their fulfilment reads (rows numbered by
-- NumRiga, ImportoNN), not the columns a totals calculation reads (NumOrdine, ImportoNetto,
-- ImportoLordo, Quantita, the accounts).
INSERT INTO PAParcelleTeste (KParcellaT, Anno, Numero, DataDocumento, IdClienteTp, IdCliente, IdDivisa, Cambio,
                             IdPagamento, IdIva01, Imponibile01, Iva01, TotImponibile, TotIVA, TotDocumento, Onorari,
                             Spese, NettoPagare)
SELECT 991071, CAST(strftime('%Y', date('now', 'localtime', '-50 days')) AS INTEGER),
       COALESCE((SELECT MAX(P.Numero) FROM PAParcelleTeste P WHERE P.Anno =
                 CAST(strftime('%Y', date('now', 'localtime', '-50 days')) AS INTEGER)), 0) + 1,
       datetime(date('now', 'localtime', '-50 days')), 'CL', '00000003', 'EUR', 1, 'RD', '22', 700, 154, 700, 154, 854,
       700, 0, 854;
INSERT INTO PAParcelleTeste (KParcellaT, Anno, Numero, DataDocumento, IdClienteTp, IdCliente, IdDivisa, Cambio,
                             IdPagamento, IdIva01, Imponibile01, Iva01, TotImponibile, TotIVA, TotDocumento, Onorari,
                             Spese, NettoPagare)
SELECT 991072, CAST(strftime('%Y', date('now', 'localtime', '-12 days')) AS INTEGER),
       COALESCE((SELECT MAX(P.Numero) FROM PAParcelleTeste P WHERE P.Anno =
                 CAST(strftime('%Y', date('now', 'localtime', '-12 days')) AS INTEGER)), 0) + 1,
       datetime(date('now', 'localtime', '-12 days')), 'CL', '00000003', 'EUR', 1, 'RD', '22', 825, 181.5, 825, 181.5,
       1006.5, 780, 45, 1006.5;
INSERT INTO PAParcelleRighe (KParcellaT, NumRiga, KParcellaR, TipoRigo, IdProdotto, DsProdotto, QuantitaOrd, Prezzo,
                             IdIva, ImportoNN, ControvaloreNN, QuantitaSpe, FlStato, ImportoSpedito, ControvSpedito) VALUES
(991071, 1, 991081, 1, 'ORE-TEC', 'Consulenza tecnica sull''impianto elettrico', 8, 65, '22', 520, 520, 8, 2, 520, 520),
(991071, 2, 991082, 1, 'ORE-TEC', 'Sopralluogo e rilievi in cantiere', 1, 180, '22', 180, 180, 1, 2, 180, 180),
(991072, 1, 991083, 2, '', 'Rif. incarico del mese scorso', 0, 0, '', 0, 0, 0, 0, 0, 0),
(991072, 2, 991084, 1, 'ORE-TEC', 'Progettazione dell''impianto di illuminazione', 12, 65, '22', 780, 780, 4, 1, 260,
 260),
(991072, 3, 991085, 3, '', 'Spese di trasferta', 1, 45, '22', 45, 45, 0, 0, 0, 0);
UPDATE PAParcelleTeste SET FlStato = CASE KParcellaT WHEN 991071 THEN 2 ELSE 1 END WHERE KParcellaT IN (991071, 991072);
