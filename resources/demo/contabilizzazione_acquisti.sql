-- What posting the supplier invoices to the accounts needs, and the invoices that show its cases.
-- Loaded after the general ledger (movimenti_contabili.sql): the unposted supplier invoices are the
-- last six weeks' of the demo, joined here by one invoice per case, keys 961001-961009.

-- The purchase causals post to the purchases register 1 and make the supplier's open items; the
-- supplier stands on the credit side of an invoice, and a credit note's negative totals turn him
-- to the debit side.
UPDATE CausaliContab SET Segno = 'A', FlPartite = 2, FlTipoDocumento = 11 WHERE IdCausale = 'FA';
UPDATE CausaliContab SET Segno = 'A', FlPartite = 2, FlTipoDocumento = 12 WHERE IdCausale = 'NCA';
-- An EU purchase and a reverse-charge purchase are registered in the purchases register and, for
-- the VAT the company owes, in the EU sales register 7.
INSERT INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, FormatoDsRigo, Opzioni, Segno, FlPartite, FlTipoDocumento,
                           FlFatturaCEE, NumRegistroCEE, FlContCosto) VALUES
    ('FAE', 'Fattura di acquisto intracomunitaria', 4, 'FT [NUMDOCUMENTO] DEL [DataDocumento]', '', 'A', 2, 11, 1, 7, 0),
    ('FRC', 'Fattura di acquisto in reverse charge', 4, 'FT [NUMDOCUMENTO] DEL [DataDocumento]', '', 'A', 2, 11, 2, 7, 0);
UPDATE CausaliFattFor SET IdCausaleCont = CASE IdCausale WHEN 'NA' THEN 'NCA' ELSE 'FA' END, FlTipoRegistro = 4,
                          SerieRegistro = 1, FlGenPartite = 1;
INSERT INTO CausaliFattFor (IdCausale, DsCausale, FlTipoDocumento, SerieRegistro, IdIva, IdCausaleCont, FlTipoRegistro,
                            FlGenPartite) VALUES
    ('FE', 'Fattura fornitore intracomunitario', 1, 1, '22', 'FAE', 4, 1),
    ('FR', 'Fattura fornitore in reverse charge', 1, 1, 'RC', 'FRC', 4, 1),
    ('FT', 'Fattura terzista', 1, 1, '22', 'FA', 4, 1);

-- The EU sales register of every year; the purchases register numbered past the registrations the
-- demo already has.
INSERT OR IGNORE INTO ProtIva (Anno, Serie, DsSerie) SELECT Anno, 7, 'Integrazione Iva acquisti UE' FROM ProtIva WHERE Serie = 1;
UPDATE ProtIva SET NumUltFatturaA = IFNULL((SELECT MAX(T.NRegistrazione) FROM MovIvaT T WHERE T.Anno = ProtIva.Anno
                                            AND T.TipoRegistro = 4 AND T.NumRegistro = ProtIva.Serie), 0);

-- Every VAT line points at its registration's row of the customer or supplier, as the posting
-- looks a supplier's document up by it.
UPDATE MovIva SET KMovCon = IFNULL((SELECT M.KMovCon FROM MovIvaT T INNER JOIN MovContabili M ON M.KMovConT = T.KMovConT
                                    AND M.IdContoTp = MovIva.IdContoTp AND M.IdConto = MovIva.IdConto
                                    WHERE T.KRegIvaT = MovIva.KRegIvaT ORDER BY M.NumOrdine LIMIT 1), 0)
WHERE KMovCon = 0;

-- Reverse charge by VAT code: the code settles on both registers.
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlLiquidazione) VALUES ('RC', 'Reverse charge art. 17 c.6', 22, 2);

-- The accounts of the purchase entries: VAT on purchases and sales, cash, allowances, the
-- purchases without an account of their own.
INSERT OR IGNORE INTO Conti (IdConto, DsConto, IdMastro, FlTipoConto, FlContAnalitica) VALUES
    ('03030001', 'Abbuoni passivi', '0303', 3, 0),
    ('04030001', 'Abbuoni attivi', '0403', 4, 0);
INSERT OR IGNORE INTO PianoConti (IdContoTp, IdConto, RagioneSociale, FlTipoConto) VALUES
    ('SC', '03030001', 'Abbuoni passivi', 3),
    ('SC', '04030001', 'Abbuoni attivi', 4),
    ('SC', '0699001', 'Acquisti diversi', 3);
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'IdIvaAcquisti=01050001' || char(10) ||
    'IdIvaVendite=02020001' || char(10) || 'IdCassa=01010001' || char(10) ||
    'IdAbbuoniPas=03030001' || char(10) || 'IdAbbuoniAtt=04030001'
WHERE Modulo = 'BBAS' AND NumConfig = '03';

-- The VAT protocol dates are listed when they do not follow the registrations; the supplier's open
-- credit notes and advances are offered to every invoice posted.
INSERT OR IGNORE INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BCGE', '01', '');
UPDATE Configurazioni SET Opzioni = CASE WHEN IFNULL(Opzioni, '') = '' THEN '' ELSE Opzioni || char(10) END ||
    'FlControlloProtIva=1' WHERE Modulo = 'BCGE' AND NumConfig = '01';
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlAssegnaNCANContabFattura=3'
WHERE Modulo = 'BPCF' AND NumConfig = '01';

-- The open items' movements of a credit note, an advance and an allowance.
INSERT OR IGNORE INTO TipiMovScadenze (IdTipoMovimento, DsTipoMovimento, FlScadenza, FlTipoPagamento) VALUES
    ('NC', 'Nota di credito', 2, 'NC'), ('AN', 'Anticipo', 3, 'AN'), ('SC', 'Abbuono', 1, 'SC');

-- The suppliers of the cases: a German one, an American one paid in dollars, a subcontractor and
-- one blocked.
INSERT INTO Fornitori (IdContoTp, IdConto, RagioneSociale, Indirizzo, Localita, IdNazione, IdIso, PartitaIVA, IdStato,
                       IdPagamento, IdDivisa) VALUES
    ('FO', '00000990', 'Impianti Rinaldi S.n.c.', 'Via Roma, 4', 'Lucca', 'IT', 'IT', '01874520463', 9, 'BB60', 'EUR'),
    ('FO', '00000991', 'Schaltwerk Komponenten GmbH', 'Industriestraße 18', 'Stuttgart', 'DE', 'DE', '281734566', 0,
     'BB60', 'EUR'),
    ('FO', '00000992', 'Pacific Lighting Inc.', '1200 Harbor Blvd', 'Long Beach', 'US', 'US', '', 0, 'BB60', 'USD'),
    ('FO', '00000993', 'Lavorazioni Meccaniche Conti S.r.l.', 'Via dell''Artigianato, 9', 'Prato', 'IT', 'IT',
     '02256980974', 0, 'BB60', 'EUR');
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale, Localita, IdStato, FlTipoConto)
SELECT IdContoTp, IdConto, RagioneSociale, Localita, IdStato, 2 FROM Fornitori WHERE IdConto BETWEEN '00000990' AND '00000993';
-- The suppliers' counter stays on the highest code, so the next supplier made by the forms follows them.
UPDATE Contatori SET Contatore = (SELECT MAX(CAST(IdConto AS INTEGER)) FROM Fornitori)
WHERE Tabella = 'Fornitori_CP' AND Contatore < (SELECT MAX(CAST(IdConto AS INTEGER)) FROM Fornitori);

-- The cases, dated in the last days. Amounts: taxable, VAT, total in the document's currency and
-- in euro (their totals are the totals engine's, computed once the scripts after the documents'
-- step are written: they give these back), the advance and the allowance.
CREATE TEMP TABLE DemoCasiAcq (K INTEGER, Causale TEXT, Fornitore TEXT, Giorni INTEGER, Pagamento TEXT, Divisa TEXT,
                               Cambio REAL, Iva TEXT, Imp REAL, Imposta REAL, Tot REAL, ImpE REAL, ImpostaE REAL, TotE REAL,
                               Rate INTEGER, Acconto REAL, Abbuono REAL, NumEsterno TEXT);
INSERT INTO DemoCasiAcq VALUES
    (961001, 'FA', '00000280', 9, 'RB', 'EUR', 1, '22', 1000, 220, 1220, 1000, 220, 1220, 2, 0, 0, 'A-1187'),
    (961002, 'FE', '00000991', 8, 'BB60', 'EUR', 1, '22', 800, 176, 800, 800, 176, 800, 1, 0, 0, 'RE-2026-0418'),
    (961003, 'FR', '00000280', 7, 'BB60', 'EUR', 1, 'RC', 500, 110, 500, 500, 110, 500, 1, 0, 0, 'A-1203'),
    (961004, 'FA', '00000280', 6, 'BB60', 'EUR', 1, '22', 400, 88, 488, 400, 88, 488, 1, 100, 5, 'A-1211'),
    (961005, 'NA', '00000280', 5, 'BB60', 'EUR', 1, '22', -50, -11, -61, -50, -11, -61, 1, 0, 0, 'NC-77'),
    (961006, 'FA', '00000280', 4, 'BB60', 'EUR', 1, '22', 300, 66, 366, 300, 66, 366, 1, 0, 0, ''),
    (961007, 'FA', '00000990', 3, 'BB60', 'EUR', 1, '22', 150, 33, 183, 150, 33, 183, 1, 0, 0, 'F-311'),
    (961008, 'FA', '00000992', 2, 'BB60', 'USD', 1.08, '22', 1080, 237.6, 1317.6, 1000, 220, 1220, 1, 0, 0, 'INV-5521');
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore, IdPagamento,
                             IdDivisa, Cambio, DataCambio, DataDocEsterno, NumDocEsterno, DataPagamento, FlContab, Acconto,
                             Abbuono)
SELECT K, Causale, CAST(strftime('%Y', date('now', 'localtime', '-' || Giorni || ' days')) AS INTEGER), 1, K - 952000,
       datetime(date('now', 'localtime', '-' || Giorni || ' days')), 'FO', Fornitore, Pagamento, Divisa, Cambio,
       datetime(date('now', 'localtime', '-' || Giorni || ' days')), datetime(date('now', 'localtime', '-' || (Giorni + 2) || ' days')),
       NumEsterno, datetime(date('now', 'localtime', '-' || Giorni || ' days')), 0, Acconto, Abbuono
FROM DemoCasiAcq;
-- The credit note refers to the supplier's last posted invoice; the sixth case is a document the
-- VAT register already holds.
UPDATE FattureForTeste SET KFatturaRif = (SELECT MAX(F.KFattForT) FROM FattureForTeste F WHERE F.FlContab = 1
                                          AND F.KMovConDoc <> 0 AND F.IdFornitore = '00000280')
WHERE KFattForT = 961005;
UPDATE FattureForTeste SET
    NumDocEsterno = (SELECT M.NumDocumento FROM MovIva M WHERE M.IdContoTp = 'FO' AND M.IdConto = '00000280'
                     ORDER BY M.KRegiva DESC LIMIT 1),
    DataDocEsterno = (SELECT M.DataDocumento FROM MovIva M WHERE M.IdContoTp = 'FO' AND M.IdConto = '00000280'
                      ORDER BY M.KRegiva DESC LIMIT 1)
WHERE KFattForT = 961006;
INSERT INTO FattureForRighe (KFattForT, NumOrdine, TipoRigo, Descrizione, Quantita, Prezzo, ImportoNetto, ControvaloreNN,
                             IdIva, ImportoLordo)
SELECT K, 1, 1, CASE WHEN Causale = 'NA' THEN 'Reso merce difettosa' ELSE 'Materiale elettrico' END, 1, ABS(Imp), Imp, ImpE,
       Iva, Imp
FROM DemoCasiAcq;
DROP TABLE DemoCasiAcq;

-- The purchase invoices' numbering goes on after the cases.
UPDATE ProtDocumenti SET
    Progressivo = MAX(Progressivo, IFNULL((SELECT MAX(F.Numero) FROM FattureForTeste F WHERE F.Anno = ProtDocumenti.Anno
                                           AND F.Serie = ProtDocumenti.Serie), 0)),
    DataUltDocum = (SELECT MAX(D) FROM (SELECT ProtDocumenti.DataUltDocum AS D UNION ALL
                                        SELECT F.DataDocumento FROM FattureForTeste F
                                        WHERE F.Anno = ProtDocumenti.Anno AND F.Serie = ProtDocumenti.Serie))
WHERE FlTipoDocumento = 11;

-- A subcontractor's invoice for the machining of the month, not yet carried into a purchase invoice.
-- Its totals are written here: the demo's subcontractor invoice tables (CLVFattureTeste of
-- iva_intento.sql, CLVFattureRighe of the project values) hold what the posting and the projects
-- read, not the rows' columns a totals calculation reads (row number, row type, VAT code, amounts).
INSERT INTO CLVFattureTeste (KFattureTT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                             IdPagamento, IdDivisa, Cambio, DataCambio, DataDocEsterno, NumDocEsterno, FlContab)
SELECT 961009, 'FT', CAST(strftime('%Y', date('now', 'localtime', '-1 days')) AS INTEGER), 1, 9009,
       datetime(date('now', 'localtime', '-1 days')), 'FO', '00000993', 'BB60', 'EUR', 1,
       datetime(date('now', 'localtime', '-1 days')), datetime(date('now', 'localtime', '-3 days')), 'CL-482', 0;
INSERT INTO CLVFattureTot (KFattureTT, TipoRecord, Progressivo, Codice, Importo1, Importo2, Controvalore1, Controvalore2,
                           NumRata, Data) VALUES
    (961009, 'TDC', 1, '', 610, 0, 610, 0, 0, NULL),
    (961009, 'TII', 1, '', 500, 110, 500, 110, 0, NULL),
    (961009, 'IVA', 1, '22', 500, 110, 500, 110, 0, NULL),
    (961009, 'PNC', 1, '0699001', 500, 0, 500, 0, 0, NULL),
    (961009, 'SCD', 1, 'BB', 610, 0, 610, 0, 1, datetime(date('now', 'localtime', '+29 days')));
