-- The self-invoices waiting for the purchase posting, and what posting them reads: the accounting
-- causals of self-invoices (one for payees of withholding tax), the self-invoice causals that point
-- at them, gifts in a self-invoice as taxable gifts, a VAT code out of the scope of VAT, the cost
-- accounts, the withholding payees with their movements numbered and every year's withholding
-- protocol. Three self-invoices of the last days, keys 988001-988003, with rows of the ordinary,
-- the out-of-scope and the non-deductible VAT codes, a gift and a description, centres, items and
-- a job (one centre no longer in use), transport and packing expenses and their instalments. Like
-- the two of saldi.sql they wait with FlContab 0: the purchase posting selects "T.FlContab = 0",
-- the balance analysis lists them, and the self-invoice module's own "FlContab = -1" only stands
-- until the posting puts its selection in its place. Their totals are the totals engine's, computed
-- once the scripts after the documents' step are written, but for the gifts' one (see below).
-- Loaded after the analytic codes (analitica.sql) and the withholding payees
-- (ritenute.sql), before the documents' numbering (numerazione_documenti.sql), which so follows
-- them.

INSERT OR IGNORE INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, FormatoDsRigo, Opzioni, Segno, FlPartite,
                                     FlTipoDocumento, FlPercepente) VALUES
    ('AUT', 'Autofattura', 4, 'AUTOFT. [NUMDOCUMENTO] DEL [DataDocumento]', '', 'A', 2, 11, 0),
    ('AUP', 'Autofattura compenso a percipiente', 4, 'COMPENSO [NUMDOCUMENTO] DEL [DataDocumento]', '', 'A', 2, 11,
     1);
UPDATE CausaliFattAut SET IdCausaleCont = 'AUT' WHERE IdCausale = 'AF';
-- Gifts to customers carry no payable; an occasional service is paid to its payee.
INSERT INTO CausaliFattAut (IdCausale, DsCausale, FlTipoDocumento, SerieRegistro, IdIva, FlScorporo, IdCausaleCont,
                            FlTipoRegistro, FlGenPartite) VALUES
    ('AO', 'Autofattura per omaggi', 1, 1, 'OM', 0, 'AUT', 4, 0),
    ('AP', 'Autofattura compenso occasionale', 1, 1, 'FC5', 0, 'AUP', 4, 1);
-- A gift in a self-invoice is a taxable gift whose VAT the company bears: its analytic rows count it.
UPDATE TipiRigoCfg SET FlClasseRigo = 4 WHERE FlTipoDocumento = 13 AND IdCausale = '' AND TipoRigo = 4;
INSERT OR IGNORE INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlLiquidazione, FlVolumeAffari) VALUES
    ('FC5', 'Fuori campo IVA art. 5 (prestazione occasionale)', 0, 0, 0);

INSERT OR IGNORE INTO Conti (IdConto, DsConto, IdMastro, FlTipoConto, FlContAnalitica) VALUES
    ('03070001', 'Servizi e prestazioni di terzi', '0307', 3, 1),
    ('03080001', 'Spese di trasporto e imballo su acquisti', '0308', 3, 0),
    ('03090001', 'Omaggi a clienti', '0309', 3, 1);
INSERT OR IGNORE INTO PianoConti (IdContoTp, IdConto, RagioneSociale, FlTipoConto, FlContAnalitica)
SELECT 'SC', IdConto, DsConto, FlTipoConto, FlContAnalitica FROM Conti WHERE IdConto IN ('03070001', '03080001', '03090001');

-- The demo's two withholding payees; their movements numbered in the withholding protocol of
-- their year, dated by their document, and every fiscal year's protocol at its last number.
UPDATE Fornitori SET FlPercepente = 1 WHERE IdConto IN ('00000901', '00000902');
UPDATE MovRitenute SET
    Protocollo = (SELECT COUNT(*) FROM MovRitenute M WHERE M.Anno = MovRitenute.Anno AND M.KMovRit <= MovRitenute.KMovRit),
    DataMovimento = DataDocumento
WHERE Protocollo = 0;
INSERT OR IGNORE INTO ProtRitenute (Anno, ProgrRitenute)
SELECT P.Esercizio, (SELECT IFNULL(MAX(M.Protocollo), 0) FROM MovRitenute M WHERE M.Anno = P.Esercizio)
FROM ProtContabili P;

-- Goods and a van's hire (non-deductible 40 %) from a supplier abroad, a gift to the customers of
-- the agents' network, the occasional service of the engineer with withholding tax.
CREATE TEMP TABLE DemoAutofatture (K INTEGER, Causale TEXT, Fornitore TEXT, Giorni INTEGER, Pagamento TEXT,
                                   NumEsterno TEXT, Trasporto REAL, Imballo REAL, Rata INTEGER);
INSERT INTO DemoAutofatture VALUES
    (988001, 'AF', '00000280', 3, 'BB60', 'A-1230', 25, 10, 60),
    (988002, 'AO', '00000280', 2, 'RD', '', 0, 0, 0),
    (988003, 'AP', '00000901', 1, 'BB', 'R-07', 0, 0, 30);
INSERT INTO FattureAutTeste (KFattAutT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                             IdPagamento, IdDivisa, Cambio, DataCambio, DataPagamento, NumDocEsterno, DataDocEsterno,
                             SpeseTrasporto, SpeseImballo, FlContab)
SELECT K, Causale, CAST(strftime('%Y', date('now', 'localtime', '-' || Giorni || ' days')) AS INTEGER), 1, K - 978998,
       datetime(date('now', 'localtime', '-' || Giorni || ' days')), 'FO', Fornitore, Pagamento, 'EUR', 1,
       datetime(date('now', 'localtime', '-' || Giorni || ' days')),
       datetime(date('now', 'localtime', '-' || Giorni || ' days')), NumEsterno,
       CASE WHEN NumEsterno = '' THEN NULL ELSE datetime(date('now', 'localtime', '-' || (Giorni + 2) || ' days')) END,
       Trasporto, Imballo, 0
FROM DemoAutofatture;
INSERT INTO FattureAutRighe (KFattAutT, NumOrdine, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto,
                             ImportoLordo, ImportoNN, ControvaloreNN, IdIva, IdConto, IdContoCCR, IdVoceCR, IdCommessa)
VALUES
    (988001, 1, 1, 'CAV-0150', 'Cavo unipolare 1,5 mmq (matassa 100 m)', 10, 38.5, 385, 385, 385, 385, '22',
     '03010001', 'PROD', 'MAT', ''),
    (988001, 2, 1, 'TUB-G20', 'Tubo corrugato 20 mm (rotolo 50 m)', 5, 17.3, 86.5, 86.5, 86.5, 86.5, '22',
     '03010001', 'LOG', 'MAT', ''),
    (988001, 3, 1, '', 'Noleggio furgone per consegne in cantiere', 1, 240, 240, 240, 240, 240, '22I', '03070001',
     'MAGV', 'SERV', ''),
    (988002, 1, 2, '', 'Omaggi di fine anno ai clienti della rete agenti', 0, 0, 0, 0, 0, 0, '', '', '', '', ''),
    (988002, 2, 4, 'LED-P60', 'Pannello LED 60x60 40 W', 3, 42, 126, 126, 126, 126, 'OM', '03090001', 'COMM', '',
     ''),
    (988003, 1, 1, '', 'Sopralluogo tecnico e relazione di collaudo', 1, 600, 600, 600, 600, 600, 'FC5', '03070001',
     'AMM', 'SERV', '2025-FIERA');
-- The gifts' self-invoice keeps the totals written here, those the posting of a taxable gift reads:
-- its value taxable, its VAT, the gifts' cost account 03090001, a total of 153.72. Its row is of the
-- gift class (4, above) so that the posting's analytic rows take it as a taxable gift; the totals
-- engine takes a row of that class as a gift whose value is not charged: a total of 0, the value and
-- the VAT against the company's gift accounts (IdContoOmaggi 0799002, IdIvaOmaggi 0699002) and a
-- cost-centre record, which is not the self-invoice of gifts this case shows.
INSERT INTO FattureAutTot (KFattAutT, TipoRecord, Progressivo, Codice, Importo1, Importo2, Controvalore1, Controvalore2,
                           NumRata, Data)
VALUES
    (988002, 'TDC', 1, '', 153.72, 0, 153.72, 0, 0, NULL),
    (988002, 'TII', 1, '', 126, 27.72, 126, 27.72, 0, NULL),
    (988002, 'IVA', 1, 'OM', 126, 27.72, 126, 27.72, 0, NULL),
    (988002, 'PNC', 1, '03090001', 126, 0, 126, 0, 0, NULL);
DROP TABLE DemoAutofatture;
